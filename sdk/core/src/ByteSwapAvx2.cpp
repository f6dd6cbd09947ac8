// The byte-swap loops on 32-byte vectors. This unit alone is built with -mavx2, and
// ByteSwap.cpp calls it only after checking the processor, so it includes no library
// templates whose AVX2 copies the linker could pick for other callers.

#include "ByteSwapKernels.h"

#if defined(__AVX2__)

#include <immintrin.h>

namespace zvk::byteswap {
namespace {

// The byte order of one element of `width` bytes reversed within each 16-byte lane
// (vpshufb shuffles within lanes, which suits every width here).
template <unsigned width>
__m256i ReverseControl() {
  alignas(32) int8_t control[32];
  for (int i = 0; i < 32; ++i) control[i] = static_cast<int8_t>((i & 15) / width * width + (width - 1 - i % width));
  return _mm256_load_si256(reinterpret_cast<const __m256i*>(control));
}

template <unsigned width>
__m256i Broadcast(uint64_t flip) {
  if constexpr (width == 1) return _mm256_set1_epi8(static_cast<char>(flip));
  if constexpr (width == 2) return _mm256_set1_epi16(static_cast<short>(flip));
  if constexpr (width == 4) return _mm256_set1_epi32(static_cast<int>(flip));
  return _mm256_set1_epi64x(static_cast<long long>(flip));
}

template <unsigned width>
inline __m256i Convert(__m256i v, __m256i control, __m256i flip) {
  if constexpr (width > 1) v = _mm256_shuffle_epi8(v, control);
  return _mm256_xor_si256(v, flip);
}

inline __m256i Load(const uint8_t* p) { return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p)); }
inline void Store(uint8_t* p, __m256i v) { _mm256_storeu_si256(reinterpret_cast<__m256i*>(p), v); }

// Four vectors a step: loads before stores, so that src == dst is safe, and enough work in
// flight that the loop runs at the speed of the caches rather than of its own latency.
template <unsigned width>
uint64_t SwapAvx2(const uint8_t* src, uint8_t* dst, uint64_t count, uint64_t flip) {
  const __m256i control = ReverseControl<width>();
  const __m256i pattern = Broadcast<width>(flip);
  const uint64_t bytes = count * width;
  uint64_t i = 0;
  for (; i + 128 <= bytes; i += 128) {
    const __m256i a = Load(src + i), b = Load(src + i + 32), c = Load(src + i + 64), d = Load(src + i + 96);
    Store(dst + i, Convert<width>(a, control, pattern));
    Store(dst + i + 32, Convert<width>(b, control, pattern));
    Store(dst + i + 64, Convert<width>(c, control, pattern));
    Store(dst + i + 96, Convert<width>(d, control, pattern));
  }
  for (; i + 32 <= bytes; i += 32) Store(dst + i, Convert<width>(Load(src + i), control, pattern));
  return i / width;
}

constexpr SSwapKernels kKernels{&SwapAvx2<1>, &SwapAvx2<2>, &SwapAvx2<4>, &SwapAvx2<8>};

}  // namespace

const SSwapKernels* const kAvx2SwapKernels = &kKernels;

}  // namespace zvk::byteswap

#else

namespace zvk::byteswap {
const SSwapKernels* const kAvx2SwapKernels = nullptr;
}  // namespace zvk::byteswap

#endif
