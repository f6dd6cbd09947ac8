#pragma once
// The level histogram and mapping table that the PE and LDX renderers equalise through,
// and the conversions both use to put pixel values and bounds onto the levels.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "zvk/TypedData.h"

namespace zvk::ir::detail {

/// Calls `direct` with a null pointer of the element type for the integer types up to 32
/// bits, whose values index the levels as they are, and `rescaled` for int64 and the
/// floating types, whose values are rescaled onto the levels first; nothing for the rest.
template <typename FDirect, typename FRescaled>
void DispatchByLevels(EDataType type, FDirect&& direct, FRescaled&& rescaled) {
  switch (type) {
    case Int8: direct(static_cast<int8_t*>(nullptr)); break;
    case UInt8: direct(static_cast<uint8_t*>(nullptr)); break;
    case Int16: direct(static_cast<int16_t*>(nullptr)); break;
    case UInt16: direct(static_cast<uint16_t*>(nullptr)); break;
    case Int32: direct(static_cast<int32_t*>(nullptr)); break;
    case UInt32: direct(static_cast<uint32_t*>(nullptr)); break;
    case Int64: rescaled(static_cast<int64_t*>(nullptr)); break;
    case Flt32: rescaled(static_cast<float*>(nullptr)); break;
    case Flt64: rescaled(static_cast<double*>(nullptr)); break;
    default: break;
  }
}

/// Level count for an A/D bit depth: 2^bits for 9 to 16 bits, 256 for anything else.
uint32_t LevelCountForBits(uint16_t bits);

/// Occupied bins [first, last] of a histogram; empty when first > last.
struct SBinRange {
  uint32_t first = UINT32_MAX;
  uint32_t last = 0;
  bool empty() const { return first > last; }
  void Add(const SBinRange& other) {
    if (other.first < first) first = other.first;
    if (other.last > last) last = other.last;
  }
};

/// Histogram and mapping table over `levels` levels.
class CPlateauTable {
 public:
  /// Allocates the histogram and the mapping table for `levels` levels.
  void Allocate(uint32_t levels);
  void Release();
  bool allocated() const { return !m_table.empty(); }

  uint32_t levels() const { return m_levels; }
  uint32_t top() const { return m_levels - 1; }
  uint32_t* histogram() { return m_histogram.data(); }
  /// The colour of every level (colours never exceed 255).
  const uint8_t* table() const { return m_table.data(); }

  /// Clears the histogram; only the levels the last equalisation was told of can hold counts.
  void ClearHistogram();
  /// Plateau equalisation of the histogram into the mapping table: each level's colour is
  /// its share of the clipped counts strictly below it, spread over `colours`. Counts may
  /// lie only in `used` (an empty range: none at all).
  void Equalise(uint32_t plateau, uint32_t colours, SBinRange used);
  void Equalise(uint32_t plateau, uint32_t colours) { Equalise(plateau, colours, {0, top()}); }

 private:
  std::vector<uint8_t> m_table;
  std::vector<uint32_t> m_histogram;
  SBinRange m_dirty;
  uint32_t m_levels = 0;
  // What the table holds outside the levels the last equalisation wrote one by one:
  // colour 0 below m_zeroTo, m_fill from m_fillFrom on.
  uint32_t m_zeroTo = 0;
  uint32_t m_fillFrom = 0;
  uint8_t m_fill = 0;
};

/// `v` truncated toward zero into [lo, hi]; NaN gives 0 clamped into the range.
inline int64_t TruncateSaturated(double v, int64_t lo, int64_t hi) {
  if (!(v == v)) v = 0;
  if (v <= static_cast<double>(lo)) return lo;
  if (v >= static_cast<double>(hi)) return hi;
  return static_cast<int64_t>(v);
}

/// `v` converted to T the way a bound is held in the pixel type: integers truncated toward
/// zero and saturated at the limits of T (NaN gives 0), floating types rounded.
template <typename T>
inline T BoundToType(double v) {
  if constexpr (std::is_floating_point_v<T>) {
    if (std::is_same_v<T, float> && std::isfinite(v)) {
      const double limit = std::numeric_limits<float>::max();
      if (v > limit) return std::numeric_limits<float>::max();
      if (v < -limit) return std::numeric_limits<float>::lowest();
    }
    return static_cast<T>(v);
  } else {
    return static_cast<T>(TruncateSaturated(v, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                            static_cast<int64_t>(std::numeric_limits<T>::max())));
  }
}

/// A level product truncated toward zero and saturated into 0..top; a product that is not
/// a number, or negative, gives level 0.
template <typename F>
inline uint32_t LevelOf(F product, uint32_t top) {
  if (!(product >= F(0))) return 0;
  if (product >= static_cast<F>(top)) return top;
  return static_cast<uint32_t>(product);
}

/// Maps pixel values of a rescaled type (int64, float, double) linearly or through natural
/// logarithms onto the levels 0..top, in the arithmetic of the type: float in single
/// precision, double in double with the factor widened, int64 with exact integer
/// clamping and differences and the product in single precision.
template <typename T>
struct SRescaler {
  using TLog = std::conditional_t<std::is_same_v<T, float>, float, double>;
  T lo{};
  T hi{};
  TLog lnLo{};
  TLog lnHi{};
  float factor = 1.0f;
  bool log = false;
  /// Logarithms truncated to whole numbers (the adaptive renderer's int64 member).
  bool wholeLogs = false;
  uint32_t top = 0;

  TLog Log(double v) const {
    const double l = std::log(v);
    return static_cast<TLog>(wholeLogs ? std::trunc(l) : l);
  }

  /// Sets the bounds and the factor: the log factor when `useLog`, else `fixedFactor`
  /// when `hasFixed`, else (top - 1) / (hi - lo).
  void Setup(T lower, T upper, bool useLog, bool hasFixed, float fixedFactor, uint32_t topLevel) {
    lo = lower;
    hi = upper;
    log = useLog;
    top = topLevel;
    const double steps = static_cast<double>(topLevel) - 1.0;
    if (useLog) {
      lnLo = Log(static_cast<double>(lo));
      lnHi = Log(static_cast<double>(hi));
      factor = static_cast<float>(steps / static_cast<double>(lnHi - lnLo));
    } else if (hasFixed) {
      factor = fixedFactor;
    } else {
      factor = static_cast<float>(steps / Difference(hi, lo));
    }
  }

  static double Difference(T a, T b) {
    if constexpr (std::is_integral_v<T>)
      return static_cast<double>(static_cast<__int128>(a) - static_cast<__int128>(b));
    else
      return static_cast<double>(a - b);
  }

  uint32_t operator()(T v) const {
    if (log) {
      TLog u = Log(static_cast<double>(v));
      if (!(u >= lnLo)) u = lnLo;
      if (u > lnHi) u = lnHi;
      if constexpr (std::is_same_v<T, double>)
        return LevelOf((u - lnLo) * static_cast<double>(factor), top);
      else
        return LevelOf(static_cast<float>(u - lnLo) * factor, top);
    }
    T x = v;
    if (!(x >= lo)) x = lo;
    if (x > hi) x = hi;
    if constexpr (std::is_same_v<T, double>)
      return LevelOf((x - lo) * static_cast<double>(factor), top);
    else if constexpr (std::is_same_v<T, float>)
      return LevelOf((x - lo) * factor, top);
    else
      return LevelOf(static_cast<float>(static_cast<__int128>(x) - lo) * factor, top);
  }

  /// levels[i] = (*this)(px[i]) for i < count (levels never exceed 65535).
  void Levels(const T* px, size_t count, uint16_t* levels) const {
    size_t i = 0;
#if defined(__SSE2__)
    if (!log) i = LinearLevels(px, count, levels);
#endif
    for (; i < count; ++i) levels[i] = static_cast<uint16_t>((*this)(px[i]));
  }

 private:
#if defined(__SSE2__)
  // The linear float and double levels eight at a time, each step the scalar one: the
  // comparisons are false for NaN as there, and a product out of range or NaN is masked
  // to its level after the truncating conversion.
  static __m128i Select(__m128i mask, __m128i a, __m128i b) {
    return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b));
  }
  static __m128i Narrow(__m128i a, __m128i b) {
    // Levels 0..65535 through the signed pack: shifted down by 32768 and back.
    const __m128i bias = _mm_set1_epi32(32768);
    const __m128i packed = _mm_packs_epi32(_mm_sub_epi32(a, bias), _mm_sub_epi32(b, bias));
    return _mm_add_epi16(packed, _mm_set1_epi16(-32768));
  }
  size_t LinearLevels(const T* px, size_t count, uint16_t* levels) const {
    if constexpr (std::is_same_v<T, float>) {
      const __m128 vlo = _mm_set1_ps(lo), vhi = _mm_set1_ps(hi), vf = _mm_set1_ps(factor);
      const __m128 vtop = _mm_set1_ps(static_cast<float>(top));
      const __m128i itop = _mm_set1_epi32(static_cast<int>(top));
      auto four = [&](const float* p) {
        __m128 x = _mm_loadu_ps(p);
        const __m128 ge = _mm_cmpge_ps(x, vlo);
        x = _mm_or_ps(_mm_and_ps(ge, x), _mm_andnot_ps(ge, vlo));
        const __m128 gt = _mm_cmpgt_ps(x, vhi);
        x = _mm_or_ps(_mm_and_ps(gt, vhi), _mm_andnot_ps(gt, x));
        const __m128 product = _mm_mul_ps(_mm_sub_ps(x, vlo), vf);
        const __m128i pos = _mm_castps_si128(_mm_cmpge_ps(product, _mm_setzero_ps()));
        const __m128i big = _mm_castps_si128(_mm_cmpge_ps(product, vtop));
        return Select(big, itop, _mm_and_si128(pos, _mm_cvttps_epi32(product)));
      };
      size_t i = 0;
      for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + i), Narrow(four(px + i), four(px + i + 4)));
      return i;
    } else if constexpr (std::is_same_v<T, double>) {
      const __m128d vlo = _mm_set1_pd(lo), vhi = _mm_set1_pd(hi), vf = _mm_set1_pd(static_cast<double>(factor));
      const __m128d vtop = _mm_set1_pd(static_cast<double>(top));
      const __m128i itop = _mm_set1_epi32(static_cast<int>(top));
      auto two = [&](const double* p) {
        __m128d x = _mm_loadu_pd(p);
        const __m128d ge = _mm_cmpge_pd(x, vlo);
        x = _mm_or_pd(_mm_and_pd(ge, x), _mm_andnot_pd(ge, vlo));
        const __m128d gt = _mm_cmpgt_pd(x, vhi);
        x = _mm_or_pd(_mm_and_pd(gt, vhi), _mm_andnot_pd(gt, x));
        const __m128d product = _mm_mul_pd(_mm_sub_pd(x, vlo), vf);
        // Each 64-bit mask narrowed to the 32-bit lane the conversion fills.
        const __m128i pos = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(product, _mm_setzero_pd())), 0x08);
        const __m128i big = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(product, vtop)), 0x08);
        return Select(big, itop, _mm_and_si128(pos, _mm_cvttpd_epi32(product)));
      };
      auto four = [&](const double* p) { return _mm_unpacklo_epi64(two(p), two(p + 2)); };
      size_t i = 0;
      for (; i + 8 <= count; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(levels + i), Narrow(four(px + i), four(px + i + 4)));
      return i;
    } else {
      (void)px, (void)count, (void)levels;
      return 0;
    }
  }
#endif
};

/// Fills the 257-entry scale array after the colours are known: entries 0..255 start at
/// `lower`, entry 256 at `upper`; each drawn colour k raises entry k + 1 to the largest
/// value drawn with it; undrawn colours inherit the entry below.
class CScaleCollector {
 public:
  CScaleCollector(double lower, double upper);
  void Add(uint8_t colour, double value) {
    m_drawn[colour] = true;
    if (value > m_entries[colour + 1]) m_entries[colour + 1] = value;
  }
  /// The entry that colour k raises (k + 1), as it stands.
  double Value(uint8_t colour) const { return m_entries[colour + 1]; }
  /// Marks a colour drawn and stores the value it keeps (used where the comparison is done
  /// in the pixel type by the caller).
  double& Entry(uint8_t colour) {
    m_drawn[colour] = true;
    return m_entries[colour + 1];
  }
  /// Takes the larger entry of each colour and the drawn flags of another collector that
  /// started from the same ends.
  void Merge(const CScaleCollector& other) {
    int k = 0;
#if defined(__SSE2__)
    // A pass merges up to 32 collectors on the caller's thread, while the workers wait:
    // two entries at a time, where maxpd(a, b) is a > b ? a : b, NaN and zeros of either
    // sign included, as the comparison below.
    for (; k + 16 <= 256; k += 16) {
      auto* drawn = reinterpret_cast<__m128i*>(m_drawn + k);
      _mm_storeu_si128(drawn, _mm_or_si128(_mm_loadu_si128(drawn),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(other.m_drawn + k))));
      for (int j = k; j < k + 16; j += 2)
        _mm_storeu_pd(m_entries + j + 1,
                      _mm_max_pd(_mm_loadu_pd(other.m_entries + j + 1), _mm_loadu_pd(m_entries + j + 1)));
    }
#endif
    for (; k < 256; ++k) {
      m_drawn[k] = m_drawn[k] || other.m_drawn[k];
      if (other.m_entries[k + 1] > m_entries[k + 1]) m_entries[k + 1] = other.m_entries[k + 1];
    }
  }
  /// Writes the finished array; `resetEnds` sets entries 0 and 256 back to the ends first.
  void Finish(double* scale, bool resetEnds);

 private:
  double m_entries[257];
  bool m_drawn[256] = {};
  double m_lower;
  double m_upper;
};

}  // namespace zvk::ir::detail
