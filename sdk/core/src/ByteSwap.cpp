/*
 * Reverses the bytes of each element and then XORs it with a pattern. SwapBytes picks a vector
 * kernel by element width when one is available, and the portable loop finishes what the kernel
 * leaves. The one mutable shared state is an atomic switch that turns the kernels off.
 */
#include "zvk/ByteSwap.h"

#include <atomic>
#include <cstring>

#include "ByteSwapKernels.h"
#include "zvk/CpuFeatures.h"

namespace zvk {
namespace byteswap {
namespace {

std::atomic<bool> g_portableOnly{false};

// The processor is checked once, on the first call, but the switch is read each time, so changing
// it affects later calls.
const SSwapKernels* VectorKernels() {
  static const SSwapKernels* const kernels = ProcessorHasAvx2() ? kAvx2SwapKernels : nullptr;
  return g_portableOnly.load(std::memory_order_relaxed) ? nullptr : kernels;
}

template <class T>
inline T Reverse(T v) {
  if constexpr (sizeof(T) == 2) return static_cast<T>(__builtin_bswap16(v));
  if constexpr (sizeof(T) == 4) return static_cast<T>(__builtin_bswap32(v));
  if constexpr (sizeof(T) == 8) return static_cast<T>(__builtin_bswap64(v));
  return v;
}

// Element by element through memcpy, so that any alignment and the caller's element type
// (floats, signed values) are fine to reach through these bytes.
template <class T>
void SwapLoop(const uint8_t* src, uint8_t* dst, uint64_t count, uint64_t flip) {
  const T pattern = static_cast<T>(flip);
  for (uint64_t i = 0; i < count; ++i) {
    T v;
    std::memcpy(&v, src + i * sizeof(T), sizeof(T));
    // The pattern applies to the reversed value: 0x1234 with flip 0x8000 becomes 0x3412, then
    // 0xB412.
    v = static_cast<T>(Reverse<T>(v) ^ pattern);
    std::memcpy(dst + i * sizeof(T), &v, sizeof(T));
  }
}

template <class T>
void Swap(uint64_t (*vector)(const uint8_t*, uint8_t*, uint64_t, uint64_t), const uint8_t* src, uint8_t* dst,
          uint64_t count, uint64_t flip) {
  // For 35 two-byte elements a kernel converts the 32 that fill whole 32-byte blocks, leaving 3 to
  // the loop; a null kernel leaves all 35.
  const uint64_t done = vector ? vector(src, dst, count, flip) : 0;
  SwapLoop<T>(src + done * sizeof(T), dst + done * sizeof(T), count - done, flip);
}

}  // namespace

void UsePortableSwapOnly(bool portableOnly) noexcept { g_portableOnly.store(portableOnly, std::memory_order_relaxed); }

}  // namespace byteswap

// Width 1 only applies the flip. An unsupported width returns false with dst untouched.
bool SwapBytes(const void* src, void* dst, uint64_t count, unsigned width, uint64_t flip) noexcept {
  using namespace byteswap;
  const SSwapKernels* kernels = VectorKernels();
  const auto* in = static_cast<const uint8_t*>(src);
  auto* out = static_cast<uint8_t*>(dst);
  switch (width) {
    case 1: Swap<uint8_t>(kernels ? kernels->swap1 : nullptr, in, out, count, flip); return true;
    case 2: Swap<uint16_t>(kernels ? kernels->swap2 : nullptr, in, out, count, flip); return true;
    case 4: Swap<uint32_t>(kernels ? kernels->swap4 : nullptr, in, out, count, flip); return true;
    case 8: Swap<uint64_t>(kernels ? kernels->swap8 : nullptr, in, out, count, flip); return true;
    default: return false;
  }
}

}  // namespace zvk
