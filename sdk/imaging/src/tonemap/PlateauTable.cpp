#include "tonemap/PlateauTable.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace zvk::ir::detail {

uint32_t LevelCountForBits(uint16_t bits) {
  return (bits >= 9 && bits <= 16) ? (1u << bits) : 256u;
}

void CPlateauTable::Allocate(uint32_t levels) {
  m_levels = levels;
  m_table.assign(levels, 0);
  m_histogram.assign(levels, 0);
  m_dirty = {};
  m_zeroTo = m_fillFrom = levels;
  m_fill = 0;
}

void CPlateauTable::Release() {
  m_table = {};
  m_histogram = {};
  m_dirty = {};
}

void CPlateauTable::ClearHistogram() {
  if (!m_dirty.empty())
    std::memset(m_histogram.data() + m_dirty.first, 0, (size_t{m_dirty.last} - m_dirty.first + 1) * sizeof(uint32_t));
  m_dirty = {};
}

namespace {

#if defined(__SSE2__)
// Unsigned 32-bit minimum, which SSE2 lacks: the signed one with the sign bits flipped.
inline __m128i MinU32(__m128i a, __m128i b) {
  const __m128i flip = _mm_set1_epi32(INT32_MIN);
  const __m128i aAbove = _mm_cmpgt_epi32(_mm_xor_si128(a, flip), _mm_xor_si128(b, flip));
  return _mm_or_si128(_mm_and_si128(aAbove, b), _mm_andnot_si128(aAbove, a));
}

// The unsigned 32-bit lanes as floats, each rounded once as a scalar conversion rounds it:
// both halves convert exactly, and their sum is the one rounding.
inline __m128 U32ToFloat(__m128i v) {
  const __m128 high = _mm_cvtepi32_ps(_mm_srli_epi32(v, 16));
  const __m128 low = _mm_cvtepi32_ps(_mm_and_si128(v, _mm_set1_epi32(0xFFFF)));
  return _mm_add_ps(_mm_mul_ps(high, _mm_set1_ps(65536.0f)), low);
}
#endif

}  // namespace

void CPlateauTable::Equalise(uint32_t plateau, uint32_t colours, SBinRange used) {
  m_dirty = used;
  uint8_t* table = m_table.data();
  const uint32_t* hist = m_histogram.data();
  const uint32_t topLevel = top();
  // The divisor counts the clipped pixels below the top level; the sums wrap in 32 bits.
  // Both loops run on the caller's thread between the count and the colour pass, while
  // the workers wait: four levels at a time where the vector registers allow.
  uint32_t below = 0;
  if (!used.empty() && used.first < topLevel) {
    const uint32_t end = std::min(used.last + 1, topLevel);
    uint32_t i = used.first;
#if defined(__SSE2__)
    const __m128i clip = _mm_set1_epi32(static_cast<int32_t>(plateau));
    __m128i sums = _mm_setzero_si128();
    for (; i + 4 <= end; i += 4)
      sums = _mm_add_epi32(sums, MinU32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hist + i)), clip));
    alignas(16) uint32_t lanes[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanes), sums);
    below = lanes[0] + lanes[1] + lanes[2] + lanes[3];
#endif
    for (; i < end; ++i) below += std::min(hist[i], plateau);
  }
  if (below == 0) {
    std::memset(table, 0, m_levels);
    m_zeroTo = m_fillFrom = m_levels;
    m_fill = 0;
    return;
  }
  const float q = static_cast<float>(colours) / static_cast<float>(below);
  const uint32_t last = colours - 1;
  auto colourOf = [&](uint32_t cumulative) {
    const uint32_t c = static_cast<uint32_t>(static_cast<float>(cumulative) * q);
    return static_cast<uint8_t>(c < colours ? c : last);
  };
  // No count lies below the first used level, so every level up to it has colour 0; the
  // levels above the last used one all see the whole sum. Of those two runs only what the
  // last equalisation left otherwise is written: from frame to frame the used levels move
  // little, and the run above them is most of a 16-bit table.
  if (m_zeroTo < used.first) std::memset(table + m_zeroTo, 0, used.first - m_zeroTo);
  uint32_t running = 0;
  uint32_t i = used.first;
#if defined(__SSE2__)
  {
    const __m128i clip = _mm_set1_epi32(static_cast<int32_t>(plateau));
    const __m128 vq = _mm_set1_ps(q);
    const __m128i vcolours = _mm_set1_epi32(static_cast<int32_t>(colours));
    const __m128i vlast = _mm_set1_epi32(static_cast<int32_t>(last));
    const __m128i outOfRange = _mm_set1_epi32(INT32_MIN);
    // Colours above 256 wrap in the scalar byte store, where the packing saturates.
    for (; colours <= 256 && i + 4 <= used.last + 1; i += 4) {
      const __m128i clipped = MinU32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(hist + i)), clip);
      // The sums strictly below each of the four levels, from the running sum.
      __m128i inclusive = _mm_add_epi32(clipped, _mm_slli_si128(clipped, 4));
      inclusive = _mm_add_epi32(inclusive, _mm_slli_si128(inclusive, 8));
      const __m128i cumulative =
          _mm_add_epi32(_mm_set1_epi32(static_cast<int32_t>(running)), _mm_sub_epi32(inclusive, clipped));
      // Products of 2^31 and more truncate differently in the vector conversion: those
      // four levels go the scalar way (a sum of clipped counts never reaches that far).
      const __m128i c = _mm_cvttps_epi32(_mm_mul_ps(U32ToFloat(cumulative), vq));
      if (_mm_movemask_epi8(_mm_cmpeq_epi32(c, outOfRange)) != 0) {
        for (uint32_t k = i; k < i + 4; ++k) {
          table[k] = colourOf(running);
          running += std::min(hist[k], plateau);
        }
        continue;
      }
      const __m128i inside = _mm_cmplt_epi32(c, vcolours);
      const __m128i colour = _mm_or_si128(_mm_and_si128(inside, c), _mm_andnot_si128(inside, vlast));
      const __m128i words = _mm_packs_epi32(colour, colour);
      const auto bytes = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_packus_epi16(words, words)));
      std::memcpy(table + i, &bytes, sizeof bytes);
      running += static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_shuffle_epi32(inclusive, 0xFF)));
    }
  }
#endif
  for (; i <= used.last; ++i) {
    table[i] = colourOf(running);
    running += std::min(hist[i], plateau);
  }
  const uint8_t fill = colourOf(running);
  if (used.last < topLevel) {
    const uint32_t from = used.last + 1;
    const uint32_t to = fill == m_fill ? std::max(from, std::min(m_fillFrom, m_levels)) : m_levels;
    if (to > from) std::memset(table + from, fill, to - from);
  }
  m_zeroTo = used.first;
  m_fillFrom = used.last + 1;
  m_fill = fill;
}

CScaleCollector::CScaleCollector(double lower, double upper) : m_lower(lower), m_upper(upper) {
  std::fill(m_entries, m_entries + 256, lower);
  m_entries[256] = upper;
}

void CScaleCollector::Finish(double* scale, bool resetEnds) {
  if (resetEnds) {
    m_entries[0] = m_lower;
    m_entries[256] = m_upper;
  }
  for (int k = 1; k <= 255; ++k)
    if (!m_drawn[k - 1]) m_entries[k] = m_entries[k - 1];
  std::memcpy(scale, m_entries, sizeof(m_entries));
}

}  // namespace zvk::ir::detail
