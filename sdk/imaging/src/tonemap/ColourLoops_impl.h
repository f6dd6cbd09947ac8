#pragma once
// The colour pass's and the palette render's loops, for the build this unit is compiled
// for (see ColourLoops.h).

#include <cstring>

#include "tonemap/ColourLoops.h"

#if defined(__AVX2__)
#include <immintrin.h>
#endif

namespace zvk::ir::colourloops {
namespace {

#if defined(__AVX2__)
// For each 8-bit mask, the positions of its set bits in increasing order, packed one to a
// byte: what a branch per flagged pixel would find, without the branch.
struct SCompress {
  uint64_t positions[256];
  constexpr SCompress() : positions() {
    for (unsigned m = 0; m < 256; ++m) {
      uint64_t p = 0;
      unsigned k = 0;
      for (unsigned b = 0; b < 8; ++b)
        if (m & (1u << b)) p |= uint64_t{b} << (8 * k++);
      positions[m] = p;
    }
  }
};
constexpr SCompress kCompress;
#endif

size_t ColoursAndTops(uint8_t* out, const uint16_t* levels, const uint16_t* marks, size_t n, uint32_t* tops) {
  size_t i = 0, count = 0;
#if defined(__AVX2__)
  // Each lane gathers 32 bits at its level's mark: the mark below, the next one above,
  // which is why the marks hold one entry past the largest level.
  const auto* table = reinterpret_cast<const int*>(marks);
  // The low byte of each 32-bit lane to the lane's first four bytes, then both lanes'.
  const __m256i lowBytes = _mm256_setr_epi8(0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1,  //
                                            0, 4, 8, 12, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1);
  const __m256i joined = _mm256_setr_epi32(0, 4, 1, 1, 1, 1, 1, 1);
  for (; i + 8 <= n; i += 8) {
    const __m256i level = _mm256_cvtepu16_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i)));
    const __m256i mark = _mm256_i32gather_epi32(table, level, 2);
    const __m256i colours = _mm256_permutevar8x32_epi32(_mm256_shuffle_epi8(mark, lowBytes), joined);
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out + i), _mm256_castsi256_si128(colours));
    // kTopMark is bit 8: moved to each lane's sign bit.
    const auto top = static_cast<unsigned>(_mm256_movemask_ps(_mm256_castsi256_ps(_mm256_slli_epi32(mark, 23))));
    // All eight slots are written; the count keeps the flagged ones.
    const __m256i at = _mm256_add_epi32(_mm256_set1_epi32(static_cast<int>(i)),
                                        _mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(kCompress.positions[top]))));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(tops + count), at);
    count += static_cast<size_t>(__builtin_popcount(top));
  }
#endif
  for (; i < n; ++i) {
    const uint16_t mark = marks[levels[i]];
    out[i] = static_cast<uint8_t>(mark);
    // Written always and kept only when flagged: no branch on a pixel's level.
    tops[count] = static_cast<uint32_t>(i);
    count += (mark & kTopMark) != 0;
  }
  return count;
}

void PaletteRow(uint8_t* dst, const uint8_t* index, const uint32_t* packed, uint32_t w) {
  if (w == 0) return;
  uint32_t c = 0;
  // No AVX2 form: gathering eight words from the 1 KiB table and shuffling them into 24
  // bytes took 1.4 times these scalar loads and stores (bench/imaging/tonemap).
  // One four-byte store a pixel (little-endian) instead of three byte stores: the fourth
  // byte is the next pixel's first, which that pixel's store writes over; the last
  // pixel's three bytes end the row.
  for (; c + 1 < w; ++c) std::memcpy(dst + 3 * c, &packed[index[c]], sizeof(uint32_t));
  const uint32_t last = packed[index[c]];
  dst[3 * c] = static_cast<uint8_t>(last);
  dst[3 * c + 1] = static_cast<uint8_t>(last >> 8);
  dst[3 * c + 2] = static_cast<uint8_t>(last >> 16);
}

constexpr SColourLoops kLoops{&ColoursAndTops, &PaletteRow};

}  // namespace
}  // namespace zvk::ir::colourloops
