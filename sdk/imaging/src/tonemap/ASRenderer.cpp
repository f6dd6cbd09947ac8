#include "zvk/imaging/ASRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>

#include "tonemap/Parallel.h"
#include "tonemap/PlateauTable.h"

namespace zvk::ir {
namespace {

template <typename T, typename S>
T& As(S& s) {
  if constexpr (std::is_same_v<T, int8_t>) return s.i8;
  else if constexpr (std::is_same_v<T, uint8_t>) return s.u8;
  else if constexpr (std::is_same_v<T, int16_t>) return s.i16;
  else if constexpr (std::is_same_v<T, uint16_t>) return s.u16;
  else if constexpr (std::is_same_v<T, int32_t>) return s.i32;
  else if constexpr (std::is_same_v<T, uint32_t>) return s.u32;
  else if constexpr (std::is_same_v<T, int64_t>) return s.i64;
  else if constexpr (std::is_same_v<T, float>) return s.f32;
  else return s.f64;
}

// Inserts v into a sorted list whose slot 0 is the one to drop: `before(a, b)` says a
// belongs below b. Slots 1..h move down by one and v takes slot h.
template <typename T, typename S, typename Before>
void Insert(S* slots, size_t count, T v, Before before) {
  size_t h = 0;
  while (h + 1 < count && before(As<T>(slots[h + 1]), v)) ++h;
  for (size_t i = 0; i < h; ++i) As<T>(slots[i]) = As<T>(slots[i + 1]);
  As<T>(slots[h]) = v;
}

// The linear and logarithmic index of one value, in the precision of the element type.
template <typename T>
struct SLinearMap {
  using F = std::conditional_t<std::is_same_v<T, double>, double, float>;
  T lower{};
  F span{};
  bool log = false;
  double lnMin = 0;
  F factor{};

  void Setup(T lo, T hi, bool useLog) {
    lower = lo;
    log = useLog;
    if constexpr (std::is_integral_v<T>)
      span = static_cast<F>(static_cast<double>(static_cast<__int128>(hi) - static_cast<__int128>(lo)));
    else
      span = static_cast<F>(hi - lo);
    if (useLog) {
      const T lmin = detail::BoundToType<T>(std::log(static_cast<double>(lo)));
      const T lmax = detail::BoundToType<T>(std::log(static_cast<double>(hi)));
      lnMin = static_cast<double>(lmin);
      const double diff = static_cast<double>(lmax) - static_cast<double>(lmin);
      factor = diff == 0 ? F(0) : static_cast<float>(255.0 / diff);
    }
  }
  static uint8_t Clamp(F q) {
    if (!(q >= F(0))) return 0;
    if (q >= F(255)) return 255;
    return static_cast<uint8_t>(q);
  }
  uint8_t operator()(double v) const {
    if (log) {
      if (factor == F(0)) return 0;
      return Clamp(static_cast<F>(static_cast<F>(std::log(v) - lnMin) * factor));
    }
    if (span == F(0)) return 0;
    return Clamp(static_cast<F>(static_cast<F>(v - static_cast<double>(lower)) / span) * F(255));
  }
  uint8_t Pixel(T v) const {
    if constexpr (std::is_integral_v<T>) {
      if (!log) {
        if (span == F(0)) return 0;
        const F diff = static_cast<F>(static_cast<double>(static_cast<__int128>(v) - static_cast<__int128>(lower)));
        return Clamp(static_cast<F>(diff / span) * F(255));
      }
    } else if constexpr (std::is_same_v<T, float>) {
      if (!log) {
        if (span == F(0)) return 0;
        return Clamp(static_cast<F>((v - lower) / span) * F(255));
      }
    }
    return (*this)(static_cast<double>(v));
  }
};

template <typename T>
constexpr T SmallestPositive() {
  if constexpr (std::is_integral_v<T>) return T(1);
  else return std::numeric_limits<T>::min();
}

}  // namespace

bool CASRenderer::Init(int ignoreMax, int ignoreMin) {
  Fini();
  std::lock_guard<std::mutex> guard(m_lock);
  m_ignoreMax = std::max(ignoreMax, 0);
  m_ignoreMin = std::max(ignoreMin, 0);
  SizeLists();
  return true;
}

void CASRenderer::Fini() {
  std::lock_guard<std::mutex> guard(m_lock);
  m_largest = {};
  m_smallest = {};
}

// Both lists exist exactly when a count is non-zero, sized count + 1.
void CASRenderer::SizeLists() {
  if (m_ignoreMax == 0 && m_ignoreMin == 0) {
    m_largest = {};
    m_smallest = {};
    return;
  }
  m_largest.assign(size_t(m_ignoreMax) + 1, USlot{});
  m_smallest.assign(size_t(m_ignoreMin) + 1, USlot{});
}

void CASRenderer::setIgnoreMin(int count) {
  count = std::max(count, 0);
  std::lock_guard<std::mutex> guard(m_lock);
  if (count == m_ignoreMin) return;
  m_ignoreMin = count;
  SizeLists();
}

void CASRenderer::setIgnoreMax(int count) {
  count = std::max(count, 0);
  std::lock_guard<std::mutex> guard(m_lock);
  if (count == m_ignoreMax) return;
  m_ignoreMax = count;
  SizeLists();
}

template <typename T>
bool CASRenderer::Refine(const T* px, uint64_t n, T& lower, T& upper) {
  if (m_largest.empty() || m_smallest.empty()) return false;
  USlot* largest = m_largest.data();
  USlot* smallest = m_smallest.data();
  const size_t nLargest = m_largest.size(), nSmallest = m_smallest.size();
  for (size_t i = 0; i < nLargest; ++i) As<T>(largest[i]) = lower;
  for (size_t i = 0; i < nSmallest; ++i) As<T>(smallest[i]) = upper;
  uint64_t inRange = 0;
  for (uint64_t i = 0; i < n; ++i) {
    const T v = px[i];
    if (!(v >= lower && v <= upper)) continue;
    ++inRange;
    if (v > As<T>(largest[0])) Insert(largest, nLargest, v, [](T a, T b) { return a < b; });
    if (v < As<T>(smallest[0])) Insert(smallest, nSmallest, v, [](T a, T b) { return a > b; });
  }
  // An end keeps its value when too few pixels lie in range to leave its count out, and
  // both keep theirs when the refined ends would cross: the mapping never inverts.
  const T refinedLower = inRange >= nSmallest ? As<T>(smallest[0]) : lower;
  const T refinedUpper = inRange >= nLargest ? As<T>(largest[0]) : upper;
  if (refinedLower > refinedUpper) return false;
  lower = refinedLower;
  upper = refinedUpper;
  return true;
}

void CASRenderer::BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                                      const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                      bool useRange, double lower, double upper, double* scale) {
#define ZVK_AS_CASE(code, T)                                                                            \
  case code:                                                                                            \
    BuildPaletteIndexes<T>(out, static_cast<const T*>(data.data), width, height, values, valueIndexes, \
                           useRange, lower, upper, scale);                                              \
    break;
  switch (data.type) {
    ZVK_AS_CASE(Int8, int8_t)
    ZVK_AS_CASE(UInt8, uint8_t)
    ZVK_AS_CASE(Int16, int16_t)
    ZVK_AS_CASE(UInt16, uint16_t)
    ZVK_AS_CASE(Int32, int32_t)
    ZVK_AS_CASE(UInt32, uint32_t)
    ZVK_AS_CASE(Int64, int64_t)
    ZVK_AS_CASE(Flt32, float)
    ZVK_AS_CASE(Flt64, double)
    default: break;
  }
#undef ZVK_AS_CASE
}

template <typename T>
void CASRenderer::BuildPaletteIndexes(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                      const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                      bool useRange, double lowerIn, double upperIn, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  T lower = detail::BoundToType<T>(lowerIn), upper = detail::BoundToType<T>(upperIn);
  if (!useRange) detail::FindExtremes(px, n, lower, upper);
  std::lock_guard<std::mutex> guard(m_lock);
  if (m_ignoreMax != 0 || m_ignoreMin != 0) Refine(px, n, lower, upper);
  if (m_useLog && !(lower > T(0))) {
    // The logarithm has no finite value at or below 0: start at the smallest positive
    // pixel in range instead.
    T raised = SmallestPositive<T>();
    bool found = false;
    for (uint64_t i = 0; i < n; ++i) {
      const T v = px[i];
      if (v > T(0) && v <= upper && (!found || v < raised)) raised = v, found = true;
    }
    lower = raised;
  }
  SLinearMap<T> map;
  map.Setup(lower, upper, m_useLog);
  detail::ForEachRange(n, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) out[i] = map.Pixel(px[i]);
  });
  valueIndexes.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) valueIndexes[i] = map(static_cast<double>(values[i]));
  if (scale) {
    const double lo = static_cast<double>(lower);
    double span;
    if constexpr (std::is_integral_v<T>)
      span = static_cast<double>(static_cast<__int128>(upper) - static_cast<__int128>(lower));
    else
      span = static_cast<double>(upper - lower);
    const double step = span / 256.0;
    scale[0] = lo;
    for (int k = 1; k < 256; ++k) scale[k] = lo + k * step;
    scale[256] = static_cast<double>(upper);
  }
}

#define ZVK_AS_MEMBER(T)                                                                                 \
  template void CASRenderer::BuildPaletteIndexes<T>(uint8_t*, const T*, uint32_t, uint32_t,             \
                                                    const std::vector<float>&, std::vector<uint8_t>&, bool, \
                                                    double, double, double*);
ZVK_AS_MEMBER(int8_t)
ZVK_AS_MEMBER(uint8_t)
ZVK_AS_MEMBER(int16_t)
ZVK_AS_MEMBER(uint16_t)
ZVK_AS_MEMBER(int32_t)
ZVK_AS_MEMBER(uint32_t)
ZVK_AS_MEMBER(int64_t)
ZVK_AS_MEMBER(float)
ZVK_AS_MEMBER(double)
#undef ZVK_AS_MEMBER

}  // namespace zvk::ir
