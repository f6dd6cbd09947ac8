#pragma once
// The level histogram and mapping table that the PE and LDX renderers equalise through,
// and the conversions both use to put pixel values and bounds onto the levels.

#include <cmath>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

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

/// Histogram, cumulative clipped counts and mapping table over `levels` levels.
class CPlateauTable {
 public:
  /// Allocates the three tables for `levels` levels (the mapping table with two sentinel
  /// entries holding 256 and 257 beyond the last level).
  void Allocate(uint32_t levels);
  void Release();
  bool allocated() const { return !m_table.empty(); }

  uint32_t levels() const { return m_levels; }
  uint32_t top() const { return m_levels - 1; }
  uint32_t* histogram() { return m_histogram.data(); }
  const uint32_t* table() const { return m_table.data(); }

  void ClearHistogram();
  /// Plateau equalisation of the histogram into the mapping table: each level's colour is
  /// its share of the clipped counts strictly below it, spread over `colours`.
  void Equalise(uint32_t plateau, uint32_t colours);

 private:
  std::vector<uint32_t> m_table;
  std::vector<uint32_t> m_histogram;
  std::vector<uint32_t> m_cumulative;
  uint32_t m_levels = 0;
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
};

/// Smallest and largest pixel of `n` values; NaN pixels never win. False when no pixel is
/// a number (or n is 0), leaving lo and hi as they are.
template <typename T>
bool FindExtremes(const T* px, uint64_t n, T& lo, T& hi) {
  uint64_t i = 0;
  while (i < n && !(px[i] == px[i])) ++i;
  if (i == n) return false;
  T a = px[i], b = px[i];
  for (; i < n; ++i) {
    const T v = px[i];
    if (v < a) a = v;
    if (v > b) b = v;
  }
  lo = a;
  hi = b;
  return true;
}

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
  /// Marks a colour drawn and stores the value it keeps (used where the comparison is done
  /// in the pixel type by the caller).
  double& Entry(uint8_t colour) {
    m_drawn[colour] = true;
    return m_entries[colour + 1];
  }
  /// Takes the larger entry of each colour and the drawn flags of another collector that
  /// started from the same ends.
  void Merge(const CScaleCollector& other) {
    for (int k = 0; k < 256; ++k) {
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
