#pragma once
// Arithmetic of the batch statistics: one pass over a band of rows of a typed image, and
// the combination of band results in row order. No validation, allocation or threading.

#include <algorithm>
#include <climits>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>

#include "zvk/reduce/Stats.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZVK_STATS_AVX2 1
#include "zvk/CpuFeatures.h"
#else
#define ZVK_STATS_AVX2 0
#endif

namespace zvk::reduce::stats {

// Bands of whole rows of about 64k pixels, at most 64, combined in row order, so the
// result does not depend on how the scheduler runs them.
constexpr size_t kBandPixels = 65536;
constexpr size_t kMaxBands = 64;

// What one band of rows contributes. Indices are pixel indices; -1 while nothing was found.
struct SBand {
  double sum = 0.0;
  double squares = 0.0;
  uint32_t count = 0;
  double minValue = 0.0, maxValue = 0.0;
  int64_t minIndex = -1, maxIndex = -1;
  uint8_t minStatus = 0, maxStatus = 0;
  double rawMin = 0.0, rawMax = 0.0;
  int64_t rawMinIndex = -1, rawMaxIndex = -1;
  uint8_t statusOr = 0;
  int32_t left = INT32_MAX, top = INT32_MAX, right = -1, bottom = -1;  // selected pixels
  // The row of the fast pass where an extreme was last beaten, searched for its first pixel
  // once the band is done (ResolveExtremes): a scene that rises along its rows beats the
  // maximum on every row, and each search would read the row again.
  struct SPending {
    int64_t base = -1;  // the row's first pixel index; -1: none
    size_t begin = 0, end = 0;
  };
  SPending maxAt, minAt, rawMaxAt, rawMinAt;
};

// A region of RegionStats: its record, mask and the rows and columns its mask may select.
struct SRegionJob {
  CStats* stats = nullptr;
  const uint8_t* mask = nullptr;
  size_t stride = 0;
  size_t left = 0, top = 0, right = 0, bottom = 0;
};

// One row by the rules exactly as stated, one pixel after the other. With kMask only
// pixels whose mask byte is non-zero are selected; with kStatus a selected pixel counts
// only when its status byte has neither excluded bit. Raw extremes are tracked only with
// kStatus: otherwise every selected pixel counts and they equal the valid ones.
template <typename T, bool kMask, bool kStatus>
void StatsRowExact(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t width,
                   int64_t base, SBand& b, int64_t& rowFirst, int64_t& rowLast) {
  for (size_t x = 0; x < width; ++x) {
    if constexpr (kMask) {
      if (!maskRow[x]) continue;
      if (rowFirst < 0) rowFirst = static_cast<int64_t>(x);
      rowLast = static_cast<int64_t>(x);
    }
    const double v = static_cast<double>(row[x]);
    const int64_t index = base + static_cast<int64_t>(x);
    uint8_t s = 0;
    if constexpr (kStatus) {
      if (b.rawMinIndex < 0) {
        b.rawMin = b.rawMax = v;
        b.rawMinIndex = b.rawMaxIndex = index;
      } else {
        if (v > b.rawMax) b.rawMax = v, b.rawMaxIndex = index;
        if (v < b.rawMin) b.rawMin = v, b.rawMinIndex = index;
      }
      s = statusRow[x];
      if (s & 0x18) continue;
      b.statusOr |= s;
    }
    if (b.count == 0) {
      b.minValue = b.maxValue = v;
      b.minIndex = b.maxIndex = index;
      b.minStatus = b.maxStatus = s;
    } else {
      if (v > b.maxValue) b.maxValue = v, b.maxIndex = index, b.maxStatus = s;
      if (v < b.minValue) b.minValue = v, b.minIndex = index, b.minStatus = s;
    }
    b.sum += v;
    b.squares += v * v;
    ++b.count;
  }
}

// Sums of small integers are exact in 64-bit integers (a row of 65535 uint16 squares stays
// below 2^48), which also lets the loop run in vector lanes; larger types sum in double.
template <typename T>
using TRowSum = std::conditional_t<std::is_integral_v<T> && sizeof(T) <= 2, int64_t, double>;
template <typename T>
using TRowSquares = std::conditional_t<std::is_integral_v<T> && sizeof(T) <= 2, uint64_t, double>;
// Extremes compare as the doubles the record holds (64-bit integers round).
template <typename T>
using TRowValue = std::conditional_t<std::is_integral_v<T> && sizeof(T) == 8, double, T>;

#if ZVK_STATS_AVX2
namespace avx2 {
// StatsAvx2.cpp: the groups of four lanes in AVX2, for float, double and 32- and 64-bit
// integer frames (V: the type the extremes compare in).
template <typename T, typename V, bool kMask, bool kStatus>
size_t LaneGroups(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x, size_t groupsEnd,
                  double* sums, double* squareSums, V* los, V* his, V* rawLos, V* rawHis, uint32_t& count,
                  uint32_t& selected, uint8_t& statusOr, uint32_t& nans);
template <typename T, bool kMask, bool kStatus>
size_t IntegerGroups(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x, size_t end,
                     int64_t& sum, uint64_t& squares, T& lo, T& hi, T& rawLo, T& rawHi, uint32_t& count,
                     uint32_t& selected, uint8_t& statusOr);
template <typename T, typename V>
size_t FirstMatch(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x, size_t end, V target);
}  // namespace avx2
#endif

// Whether the AVX2 groups of four lanes serve T.
template <typename T>
constexpr bool kAvx2Lanes = ZVK_STATS_AVX2 && (std::is_same_v<T, float> || std::is_same_v<T, double> ||
                                               std::is_same_v<T, int32_t> || std::is_same_v<T, uint32_t> ||
                                               std::is_same_v<T, int64_t>);
// Whether the AVX2 search for an extreme's first pixel serves T.
template <typename T>
constexpr bool kAvx2Search = kAvx2Lanes<T> || (ZVK_STATS_AVX2 && std::is_integral_v<T> && sizeof(T) <= 2);

#if defined(__SSE2__)
// Four float pixels at a time, each in its own lane of the row pass: lanes 0-1 and 2-3 of
// the double sums sit in two registers, and every lane sees the same additions in the same
// order as the scalar step, so the sums agree bit for bit. Groups [x, groupsEnd); returns
// groupsEnd.
template <bool kMask, bool kStatus>
size_t FloatGroups(const float* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t x,
                   size_t groupsEnd, double* sums, double* squareSums, float* los, float* his,
                   float* rawLos, float* rawHis, uint32_t& count, uint32_t& selected, uint8_t& statusOr,
                   uint32_t& nans) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i excluded = _mm_set1_epi32(0x18);
  auto widen = [&](const uint8_t* bytes) {
    int32_t four;
    std::memcpy(&four, bytes, sizeof four);
    return _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(four), zero), zero);
  };
  auto pick = [](__m128 take, __m128 a, __m128 b) { return _mm_or_ps(_mm_and_ps(take, a), _mm_andnot_ps(take, b)); };
  __m128d sumLo = _mm_loadu_pd(sums), sumHi = _mm_loadu_pd(sums + 2);
  __m128d sqLo = _mm_loadu_pd(squareSums), sqHi = _mm_loadu_pd(squareSums + 2);
  __m128 lo = _mm_loadu_ps(los), hi = _mm_loadu_ps(his), rawLo = _mm_loadu_ps(rawLos), rawHi = _mm_loadu_ps(rawHis);
  __m128i counts = zero, selects = zero, ors = zero, nanCounts = zero;
  for (; x < groupsEnd; x += 4) {
    const __m128 v = _mm_loadu_ps(row + x);
    __m128i sel = _mm_set1_epi32(-1);
    if constexpr (kMask) sel = _mm_xor_si128(_mm_cmpeq_epi32(widen(maskRow + x), zero), sel);
    __m128i val = sel, st = zero;
    if constexpr (kStatus) {
      st = widen(statusRow + x);
      val = _mm_and_si128(sel, _mm_cmpeq_epi32(_mm_and_si128(st, excluded), zero));
    }
    const __m128 valF = _mm_castsi128_ps(val);
    const __m128d dLo = _mm_cvtps_pd(v), dHi = _mm_cvtps_pd(_mm_movehl_ps(v, v));
    const __m128d mLo = _mm_castsi128_pd(_mm_unpacklo_epi32(val, val));
    const __m128d mHi = _mm_castsi128_pd(_mm_unpackhi_epi32(val, val));
    counts = _mm_sub_epi32(counts, val);
    sumLo = _mm_add_pd(sumLo, _mm_and_pd(mLo, dLo));
    sumHi = _mm_add_pd(sumHi, _mm_and_pd(mHi, dHi));
    sqLo = _mm_add_pd(sqLo, _mm_and_pd(mLo, _mm_mul_pd(dLo, dLo)));
    sqHi = _mm_add_pd(sqHi, _mm_and_pd(mHi, _mm_mul_pd(dHi, dHi)));
    lo = pick(_mm_and_ps(valF, _mm_cmplt_ps(v, lo)), v, lo);
    hi = pick(_mm_and_ps(valF, _mm_cmpgt_ps(v, hi)), v, hi);
    const __m128 selF = _mm_castsi128_ps(sel);
    if constexpr (kStatus) {
      selects = _mm_sub_epi32(selects, sel);
      ors = _mm_or_si128(ors, _mm_and_si128(val, st));
      rawLo = pick(_mm_and_ps(selF, _mm_cmplt_ps(v, rawLo)), v, rawLo);
      rawHi = pick(_mm_and_ps(selF, _mm_cmpgt_ps(v, rawHi)), v, rawHi);
    }
    nanCounts = _mm_sub_epi32(nanCounts, _mm_castps_si128(_mm_and_ps(kStatus ? selF : valF, _mm_cmpunord_ps(v, v))));
  }
  _mm_storeu_pd(sums, sumLo), _mm_storeu_pd(sums + 2, sumHi);
  _mm_storeu_pd(squareSums, sqLo), _mm_storeu_pd(squareSums + 2, sqHi);
  _mm_storeu_ps(los, lo), _mm_storeu_ps(his, hi), _mm_storeu_ps(rawLos, rawLo), _mm_storeu_ps(rawHis, rawHi);
  alignas(16) uint32_t lane[4];
  auto total = [&](__m128i a) {
    _mm_store_si128(reinterpret_cast<__m128i*>(lane), a);
    return lane[0] + lane[1] + lane[2] + lane[3];
  };
  count += total(counts);
  selected += total(selects);
  nans += total(nanCounts);
  _mm_store_si128(reinterpret_cast<__m128i*>(lane), ors);
  statusOr |= static_cast<uint8_t>(lane[0] | lane[1] | lane[2] | lane[3]);
  return groupsEnd;
}
#endif

// The same row in two steps: a branch-free pass for the count, sums and the row's
// extremes, then, only when a row extreme beats the band's, a search for its first pixel.
// The result equals the exact pass but for the order in which sums of doubles are added.
// False, with nothing changed, for a floating row with a counted NaN: the exact pass then
// keeps the rule that a NaN first value holds the extreme.
//
// Only columns [begin, end) are visited: with kMask the caller passes the span of the row's
// selected pixels, whose first and last columns they are. Every pixel keeps the lane it
// has in a pass over the whole row, and a pixel outside the span adds nothing, so the sums
// are those of the whole row bit for bit.
template <typename T, bool kMask, bool kStatus>
bool StatsRowFast(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t width,
                  size_t begin, size_t end, int64_t base, SBand& b, int64_t& rowFirst,
                  int64_t& rowLast) {
  using V = TRowValue<T>;
  using L = std::numeric_limits<V>;
  constexpr V kHigh = L::has_infinity ? L::infinity() : L::max();
  constexpr V kLow = L::has_infinity ? -L::infinity() : L::lowest();
  TRowSum<T> sum = 0;
  TRowSquares<T> squares = 0;
  uint32_t count = 0, selected = 0, nans = 0;
  V lo = kHigh, hi = kLow, rawLo = kHigh, rawHi = kLow;
  uint8_t statusOr = 0;
  // Sums of doubles are a chain of dependent additions: four interleaved lanes let them
  // overlap (the order of the additions stays fixed, so results do not vary).
  constexpr size_t kLanes = std::is_same_v<TRowSum<T>, double> ? 4 : 1;
  TRowSum<T> sums[kLanes] = {};
  TRowSquares<T> squareSums[kLanes] = {};
  V los[kLanes], his[kLanes], rawLos[kLanes], rawHis[kLanes];
  for (size_t k = 0; k < kLanes; ++k) los[k] = rawLos[k] = kHigh, his[k] = rawHis[k] = kLow;
  auto step = [&](size_t x, size_t k) {
    const bool sel = kMask ? maskRow[x] != 0 : true;
    const uint8_t st = kStatus ? statusRow[x] : 0;
    const bool val = sel && (st & 0x18) == 0;
    const V v = static_cast<V>(row[x]);
    const TRowSum<T> w = static_cast<TRowSum<T>>(row[x]);
    count += val;
    sums[k] += val ? w : 0;
    squareSums[k] += val ? static_cast<TRowSquares<T>>(w * w) : 0;
    los[k] = (val && v < los[k]) ? v : los[k];
    his[k] = (val && v > his[k]) ? v : his[k];
    if constexpr (kStatus) {
      selected += sel;
      statusOr |= val ? st : 0;
      rawLos[k] = (sel && v < rawLos[k]) ? v : rawLos[k];
      rawHis[k] = (sel && v > rawHis[k]) ? v : rawHis[k];
    }
    if constexpr (std::is_floating_point_v<T>) nans += (kStatus ? sel : val) && v != v;
  };
  // Pixels past the last whole group of lanes go to lane 0, as in the whole-row pass.
  const size_t whole = width - width % kLanes;
  size_t x = begin - begin % kLanes;
  const size_t groupsEnd = std::min(whole, (end + kLanes - 1) / kLanes * kLanes);
#if ZVK_STATS_AVX2
  if constexpr (kAvx2Lanes<T>) {
    if (StatsAvx2().enabled())
      x = avx2::LaneGroups<T, V, kMask, kStatus>(row, maskRow, statusRow, x, groupsEnd, sums, squareSums, los, his,
                                              rawLos, rawHis, count, selected, statusOr, nans);
  }
#endif
#if defined(__SSE2__)
  if constexpr (std::is_same_v<T, float>)
    x = FloatGroups<kMask, kStatus>(row, maskRow, statusRow, x, groupsEnd, sums, squareSums, los, his, rawLos,
                                    rawHis, count, selected, statusOr, nans);
#endif
#if ZVK_STATS_AVX2
  if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
    if (StatsAvx2().enabled())
      x = avx2::IntegerGroups<T, kMask, kStatus>(row, maskRow, statusRow, x, groupsEnd, sums[0], squareSums[0],
                                                 los[0], his[0], rawLos[0], rawHis[0], count, selected, statusOr);
  }
#endif
  for (; x < groupsEnd; x += kLanes)
    for (size_t k = 0; k < kLanes; ++k) step(x + k, k);
  for (x = std::max(x, whole); x < end; ++x) step(x, 0);
  for (size_t k = 0; k < kLanes; ++k) {
    sum += sums[k];
    squares += squareSums[k];
    lo = los[k] < lo ? los[k] : lo;
    hi = his[k] > hi ? his[k] : hi;
    rawLo = rawLos[k] < rawLo ? rawLos[k] : rawLo;
    rawHi = rawHis[k] > rawHi ? rawHis[k] : rawHi;
  }
  if (nans) return false;
  if constexpr (!kStatus) selected = count;
  const SBand::SPending here{base, begin, end};
  if (count > 0) {
    if (b.count == 0 || static_cast<double>(hi) > b.maxValue) b.maxValue = static_cast<double>(hi), b.maxAt = here;
    if (b.count == 0 || static_cast<double>(lo) < b.minValue) b.minValue = static_cast<double>(lo), b.minAt = here;
  }
  if constexpr (kStatus) {
    if (selected > 0) {
      const bool none = b.rawMinIndex < 0 && b.rawMaxAt.base < 0;
      if (none || static_cast<double>(rawHi) > b.rawMax) b.rawMax = static_cast<double>(rawHi), b.rawMaxAt = here;
      if (none || static_cast<double>(rawLo) < b.rawMin) b.rawMin = static_cast<double>(rawLo), b.rawMinAt = here;
    }
  }
  if (kMask && selected > 0) {
    rowFirst = static_cast<int64_t>(begin);
    rowLast = static_cast<int64_t>(end) - 1;
  }
  b.sum += static_cast<double>(sum);
  b.squares += static_cast<double>(squares);
  b.count += count;
  b.statusOr |= statusOr;
  return true;
}

// The first pixel of columns [begin, end) of a row whose value is `target` and which the
// mask selects and, when `valid`, whose status keeps it; the caller knows there is one.
template <typename T, bool kMask, bool kStatus>
size_t FirstPixel(const T* row, const uint8_t* maskRow, const uint8_t* statusRow, size_t begin, size_t end,
                  TRowValue<T> target, bool valid) {
  using V = TRowValue<T>;
  size_t x = begin;
#if ZVK_STATS_AVX2
  if constexpr (kAvx2Search<T>) {
    if (StatsAvx2().enabled())
      x = avx2::FirstMatch<T, V>(row, kMask ? maskRow : nullptr, kStatus && valid ? statusRow : nullptr, x, end,
                                 target);
  }
#endif
  auto take = [&](size_t c) {
    return (!kMask || maskRow[c] != 0) && (!kStatus || !valid || (statusRow[c] & 0x18) == 0);
  };
  while (!(take(x) && static_cast<V>(row[x]) == target)) ++x;
  return x;
}

// The pixels of the extremes the fast pass left pending in `b`, each the first of its row
// that holds the extreme (the row where the band's extreme was first reached).
template <typename T, bool kMask, bool kStatus>
void ResolveExtremes(const T* image, size_t width, const uint8_t* mask, size_t maskStride, const uint8_t* status,
                     SBand& b) {
  using V = TRowValue<T>;
  auto resolve = [&](SBand::SPending& p, double& value, int64_t& index, uint8_t* pixelStatus, bool valid) {
    if (p.base < 0) return;
    const auto base = static_cast<size_t>(p.base);
    const T* row = image + base;
    const uint8_t* maskRow = kMask ? mask + base / width * maskStride : nullptr;
    const uint8_t* statusRow = kStatus ? status + base : nullptr;
    const size_t x = FirstPixel<T, kMask, kStatus>(row, maskRow, statusRow, p.begin, p.end, static_cast<V>(value),
                                                   valid);
    value = static_cast<double>(row[x]);
    index = p.base + static_cast<int64_t>(x);
    if (pixelStatus) *pixelStatus = kStatus ? statusRow[x] : 0;
    p.base = -1;
  };
  resolve(b.maxAt, b.maxValue, b.maxIndex, &b.maxStatus, true);
  resolve(b.minAt, b.minValue, b.minIndex, &b.minStatus, true);
  if constexpr (kStatus) {
    resolve(b.rawMaxAt, b.rawMax, b.rawMaxIndex, nullptr, false);
    resolve(b.rawMinAt, b.rawMin, b.rawMinIndex, nullptr, false);
  }
}

// Columns [begin, end) from the first to the last non-zero byte of a mask row; false when
// the row has none. Eight bytes at a time, since most rows of most masks are empty.
inline bool MaskSpan(const uint8_t* m, size_t width, size_t& begin, size_t& end) {
  auto word = [m](size_t x) {
    uint64_t w;
    std::memcpy(&w, m + x, sizeof w);
    return w;
  };
  size_t l = 0;
  while (l + 8 <= width && word(l) == 0) l += 8;
  while (l < width && !m[l]) ++l;
  if (l == width) return false;
  size_t r = width;
  while (r >= l + 8 && word(r - 8) == 0) r -= 8;
  while (!m[r - 1]) --r;
  begin = l;
  end = r;
  return true;
}

// Whether none of `n` mask bytes is zero, eight at a time.
inline bool AllSet(const uint8_t* m, size_t n) {
  constexpr uint64_t kOnes = 0x0101010101010101ull, kHighs = 0x8080808080808080ull;
  size_t i = 0;
  for (; i + 8 <= n; i += 8) {
    uint64_t w;
    std::memcpy(&w, m + i, sizeof w);
    if ((w - kOnes) & ~w & kHighs) return false;  // some byte of w is zero
  }
  for (; i < n; ++i)
    if (!m[i]) return false;
  return true;
}

// Element types whose row pass sums exactly, one lane for all columns: a row measured over
// part of its columns adds what a pass over the whole row adds for them.
template <typename T>
constexpr bool kExactLanes = std::is_integral_v<T> && sizeof(T) <= 2;

// Rows [rowBegin, rowEnd) of an image of `width` packed elements. With kMask the mask is
// searched only within columns [colBegin, colEnd), outside which the caller knows it clear.
// The row's span of the mask, as MaskSpan and AllSet find it within [colBegin, colEnd).
inline CBandedStats::SMaskRow MaskRowOf(const uint8_t* maskRow, size_t colBegin, size_t colEnd) {
  CBandedStats::SMaskRow r;
  size_t begin = 0, end = 0;
  if (colBegin >= colEnd || !MaskSpan(maskRow + colBegin, colEnd - colBegin, begin, end)) return r;
  r.begin = static_cast<uint32_t>(begin + colBegin);
  r.end = static_cast<uint32_t>(end + colBegin);
  r.full = AllSet(maskRow + r.begin, r.end - r.begin);
  return r;
}

template <typename T, bool kMask, bool kStatus>
void StatsBand(const T* image, size_t width, size_t rowBegin, size_t rowEnd,
               const uint8_t* mask, size_t maskStride, const uint8_t* status, SBand& b,
               size_t colBegin = 0, size_t colEnd = SIZE_MAX, const CBandedStats::SMaskRow* rows = nullptr) {
  colEnd = std::min(colEnd, width);
  for (size_t y = rowBegin; y < rowEnd; ++y) {
    const T* row = image + y * width;
    const uint8_t* maskRow = kMask ? mask + y * maskStride : nullptr;
    const uint8_t* statusRow = kStatus ? status + y * width : nullptr;
    int64_t rowFirst = -1, rowLast = -1;
    const int64_t base = static_cast<int64_t>(y * width);
    size_t begin = 0, end = width;
    bool full = false;
    // A region covers a small part of most frames: rows without a selected pixel add
    // nothing, and the rest are measured only between their first and last one.
    if constexpr (kMask) {
      if (rows != nullptr) {
        const CBandedStats::SMaskRow& r = rows[y];
        if (r.begin >= r.end) continue;
        begin = r.begin, end = r.end, full = r.full;
      } else {
        if (colBegin >= colEnd || !MaskSpan(maskRow + colBegin, colEnd - colBegin, begin, end)) continue;
        begin += colBegin, end += colBegin;
      }
    }
    // A span the mask selects whole (every row of a rectangle) is measured as a row without
    // a mask, which reads no mask byte again: for small integers, whose sums are exact and
    // whose lanes are not tied to columns, that gives the same record.
    if constexpr (kMask && kExactLanes<T>) {
      if (rows != nullptr ? full : AllSet(maskRow + begin, end - begin)) {
        StatsRowFast<T, false, kStatus>(row, nullptr, statusRow, width, begin, end, base, b, rowFirst, rowLast);
        b.left = std::min<int32_t>(b.left, static_cast<int32_t>(begin));
        b.right = std::max<int32_t>(b.right, static_cast<int32_t>(end - 1));
        if (b.top == INT32_MAX) b.top = static_cast<int32_t>(y);
        b.bottom = static_cast<int32_t>(y);
        continue;
      }
    }
    if (!StatsRowFast<T, kMask, kStatus>(row, maskRow, statusRow, width, begin, end, base, b, rowFirst,
                                         rowLast)) {
      // The exact pass takes the extremes' pixels as it goes.
      ResolveExtremes<T, kMask, kStatus>(image, width, mask, maskStride, status, b);
      StatsRowExact<T, kMask, kStatus>(row, maskRow, statusRow, width, base, b, rowFirst, rowLast);
    }
    if (kMask && rowFirst >= 0) {
      b.left = std::min<int32_t>(b.left, static_cast<int32_t>(rowFirst));
      b.right = std::max<int32_t>(b.right, static_cast<int32_t>(rowLast));
      if (b.top == INT32_MAX) b.top = static_cast<int32_t>(y);
      b.bottom = static_cast<int32_t>(y);
    }
  }
  ResolveExtremes<T, kMask, kStatus>(image, width, mask, maskStride, status, b);
}

// Appends band `n` (later rows) to `a`: strict comparisons keep the earlier of equal
// extremes, as one pass in row order would.
inline void CombineBands(SBand& a, const SBand& n) {
  a.sum += n.sum;
  a.squares += n.squares;
  a.statusOr |= n.statusOr;
  if (n.count > 0) {
    if (a.count == 0) {
      a.minValue = n.minValue, a.minIndex = n.minIndex, a.minStatus = n.minStatus;
      a.maxValue = n.maxValue, a.maxIndex = n.maxIndex, a.maxStatus = n.maxStatus;
    } else {
      if (n.maxValue > a.maxValue) a.maxValue = n.maxValue, a.maxIndex = n.maxIndex, a.maxStatus = n.maxStatus;
      if (n.minValue < a.minValue) a.minValue = n.minValue, a.minIndex = n.minIndex, a.minStatus = n.minStatus;
    }
  }
  a.count += n.count;
  if (n.rawMinIndex >= 0) {
    if (a.rawMinIndex < 0) {
      a.rawMin = n.rawMin, a.rawMinIndex = n.rawMinIndex;
      a.rawMax = n.rawMax, a.rawMaxIndex = n.rawMaxIndex;
    } else {
      if (n.rawMax > a.rawMax) a.rawMax = n.rawMax, a.rawMaxIndex = n.rawMaxIndex;
      if (n.rawMin < a.rawMin) a.rawMin = n.rawMin, a.rawMinIndex = n.rawMinIndex;
    }
  }
  if (n.right >= 0) {
    a.left = std::min(a.left, n.left);
    a.right = std::max(a.right, n.right);
    a.top = std::min(a.top, n.top);
    a.bottom = std::max(a.bottom, n.bottom);
  }
}

}  // namespace zvk::reduce::stats
