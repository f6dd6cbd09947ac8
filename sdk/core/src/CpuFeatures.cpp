#include "zvk/CpuFeatures.h"

#include <cstdlib>
#include <cstring>

namespace zvk {

bool ProcessorHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  // ZVK_NO_AVX2 (set, not "0") holds every family to its portable loops, so that whole test
  // programs can run both builds on one machine.
  static const bool kHasAvx2 = [] {
    const char* off = std::getenv("ZVK_NO_AVX2");
    if (off != nullptr && *off != '\0' && std::strcmp(off, "0") != 0) return false;
    return __builtin_cpu_supports("avx2") != 0;
  }();
  return kHasAvx2;
#else
  return false;
#endif
}

bool ProcessorHasAvx2Fma() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool kHasFma = __builtin_cpu_supports("fma") != 0;
  return ProcessorHasAvx2() && kHasFma;
#else
  return false;
#endif
}

}  // namespace zvk
