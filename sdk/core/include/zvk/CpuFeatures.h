#pragma once
/// \file
/// The run-time choice between a kernel family's portable loops and its AVX2 build, made
/// once per process so that one binary serves every x86-64 processor.

#include <atomic>

namespace zvk {

/// Whether this processor runs AVX2 code; always false off x86-64, and false while the
/// environment variable ZVK_NO_AVX2 is set to anything but "0" when first asked.
bool ProcessorHasAvx2();

/// Whether this processor runs AVX2 code with fused multiply-adds: ProcessorHasAvx2() and
/// FMA, which nearly every AVX2 processor has.
bool ProcessorHasAvx2Fma();

/// One family's switch: its AVX2 loops run while the processor has them and the switch is
/// on. Tests turn it off to hold the portable loops to the same reference.
class CAvx2Switch {
 public:
  bool enabled() const { return ProcessorHasAvx2() && allowed_.load(std::memory_order_relaxed); }
  void enable(bool on) { allowed_.store(on, std::memory_order_relaxed); }

 private:
  std::atomic<bool> allowed_{true};
};

}  // namespace zvk
