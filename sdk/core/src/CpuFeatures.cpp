#include "zvk/CpuFeatures.h"

namespace zvk {

bool ProcessorHasAvx2() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
  static const bool kHasAvx2 = __builtin_cpu_supports("avx2");
  return kHasAvx2;
#else
  return false;
#endif
}

}  // namespace zvk
