#include "zvk/imaging/ASRenderer.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tonemap/Parallel.h"
#include "tonemap/PlateauTable.h"

namespace zvk::ir {
namespace {

// Inserts v into a sorted list whose slot 0 is the one to drop: `before(a, b)` says a
// belongs below b. Slots 1..h move down by one and v takes slot h.
template <typename T, typename Before>
void Insert(T* slots, size_t count, T v, Before before) {
  size_t h = 0;
  while (h + 1 < count && before(slots[h + 1], v)) ++h;
  for (size_t i = 0; i < h; ++i) slots[i] = slots[i + 1];
  slots[h] = v;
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
        double wide;
        if constexpr (sizeof(T) <= 4) wide = static_cast<double>(int64_t{v} - int64_t{lower});
        else wide = static_cast<double>(static_cast<__int128>(v) - static_cast<__int128>(lower));
        const F diff = static_cast<F>(wide);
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

  /// out[i] = Pixel(px[i]) for i < count.
  void Pixels(const T* px, size_t count, uint8_t* out) const {
    size_t i = 0;
#if defined(__SSE2__)
    if (!log && span != F(0)) i = LinearPixels(px, count, out);
#endif
    for (; i < count; ++i) out[i] = Pixel(px[i]);
  }

#if defined(__SSE2__)
  // The linear indexes eight at a time, each step the scalar one. Differences of values
  // of up to 16 bits are exact in single precision, so they convert in the vector
  // registers as Pixel converts them.
  static __m128i Clamped(__m128i truncated, __m128i positive, __m128i full) {
    const __m128i all = _mm_set1_epi32(255);
    const __m128i v = _mm_and_si128(truncated, positive);
    return _mm_or_si128(_mm_and_si128(full, all), _mm_andnot_si128(full, v));
  }
  __m128i FourFloats(__m128 x) const {
    const __m128 q = _mm_mul_ps(_mm_div_ps(x, _mm_set1_ps(static_cast<float>(span))), _mm_set1_ps(255.0f));
    return Clamped(_mm_cvttps_epi32(q), _mm_castps_si128(_mm_cmpge_ps(q, _mm_setzero_ps())),
                   _mm_castps_si128(_mm_cmpge_ps(q, _mm_set1_ps(255.0f))));
  }
  static void Store8(uint8_t* out, __m128i a, __m128i b) {
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_packs_epi32(a, b), _mm_setzero_si128()));
  }
  size_t LinearPixels(const T* px, size_t count, uint8_t* out) const {
    size_t i = 0;
    if constexpr (std::is_integral_v<T> && sizeof(T) <= 2) {
      const __m128i base = _mm_set1_epi32(static_cast<int32_t>(lower));
      for (; i + 8 <= count; i += 8) {
        __m128i lo4, hi4;
        if constexpr (sizeof(T) == 1) {
          const __m128i v = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(px + i));
          const __m128i w = std::is_signed_v<T> ? _mm_srai_epi16(_mm_unpacklo_epi8(v, v), 8)
                                                : _mm_unpacklo_epi8(v, _mm_setzero_si128());
          lo4 = _mm_srai_epi32(_mm_unpacklo_epi16(w, w), 16);
          hi4 = _mm_srai_epi32(_mm_unpackhi_epi16(w, w), 16);
        } else {
          const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(px + i));
          if constexpr (std::is_signed_v<T>) {
            lo4 = _mm_srai_epi32(_mm_unpacklo_epi16(v, v), 16);
            hi4 = _mm_srai_epi32(_mm_unpackhi_epi16(v, v), 16);
          } else {
            lo4 = _mm_unpacklo_epi16(v, _mm_setzero_si128());
            hi4 = _mm_unpackhi_epi16(v, _mm_setzero_si128());
          }
        }
        Store8(out + i, FourFloats(_mm_cvtepi32_ps(_mm_sub_epi32(lo4, base))),
               FourFloats(_mm_cvtepi32_ps(_mm_sub_epi32(hi4, base))));
      }
    } else if constexpr (std::is_same_v<T, float>) {
      const __m128 base = _mm_set1_ps(lower);
      for (; i + 8 <= count; i += 8)
        Store8(out + i, FourFloats(_mm_sub_ps(_mm_loadu_ps(px + i), base)),
               FourFloats(_mm_sub_ps(_mm_loadu_ps(px + i + 4), base)));
    } else if constexpr (std::is_same_v<T, double>) {
      const __m128d base = _mm_set1_pd(lower), vspan = _mm_set1_pd(span), full = _mm_set1_pd(255.0);
      auto two = [&](const double* p) {
        const __m128d q = _mm_mul_pd(_mm_div_pd(_mm_sub_pd(_mm_loadu_pd(p), base), vspan), full);
        // Each 64-bit mask narrowed to the 32-bit lane the conversion fills.
        const __m128i pos = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(q, _mm_setzero_pd())), 0x08);
        const __m128i big = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpge_pd(q, full)), 0x08);
        return Clamped(_mm_cvttpd_epi32(q), pos, big);
      };
      auto four = [&](const double* p) { return _mm_unpacklo_epi64(two(p), two(p + 2)); };
      for (; i + 8 <= count; i += 8) Store8(out + i, four(px + i), four(px + i + 4));
    }
    return i;
  }
#endif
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
  const size_t nLargest = m_largest.size(), nSmallest = m_smallest.size();
  auto above = [](T a, T b) { return a > b; };
  auto below = [](T a, T b) { return a < b; };
  // The lists of one range of pixels: the largest values in range in increasing order,
  // the smallest in decreasing order, slot 0 the one to drop next.
  auto gather = [&](size_t begin, size_t end, T* largest, T* smallest) {
    std::fill(largest, largest + nLargest, lower);
    std::fill(smallest, smallest + nSmallest, upper);
    uint64_t inRange = 0;
    for (size_t i = begin; i < end; ++i) {
      const T v = px[i];
      if (!(v >= lower && v <= upper)) continue;
      ++inRange;
      if (v > largest[0]) Insert(largest, nLargest, v, below);
      if (v < smallest[0]) Insert(smallest, nSmallest, v, above);
    }
    return inRange;
  };
  const size_t chunks = detail::ChunkCount(n);
  const size_t stride = nLargest + nSmallest;
  // The chunks' lists and the merge buffer live in storage kept from frame to frame; every
  // list is filled by gather before it is read.
  const size_t listValues = chunks * stride, mergeValues = 2 * std::max(nLargest, nSmallest);
  if (m_work.size() < (listValues + mergeValues) * sizeof(T)) m_work.resize((listValues + mergeValues) * sizeof(T));
  T* const lists = reinterpret_cast<T*>(m_work.data());
  T* const merged = lists + listValues;
  uint64_t counts[detail::kMaxChunks] = {};
  detail::ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    counts[c] = gather(begin, end, lists + c * stride, lists + c * stride + nLargest);
  });
  // Each chunk kept the extreme values of its range, so the extremes of all of them
  // are those of the frame: merged list by list, keeping the same number of slots.
  T* largest = lists;
  T* smallest = lists + nLargest;
  uint64_t inRange = counts[0];
  for (size_t c = 1; c < chunks; ++c) {
    const T* other = lists + c * stride;
    std::merge(largest, largest + nLargest, other, other + nLargest, merged, below);
    std::copy(merged + nLargest, merged + 2 * nLargest, largest);
    std::merge(smallest, smallest + nSmallest, other + nLargest, other + stride, merged, above);
    std::copy(merged + nSmallest, merged + 2 * nSmallest, smallest);
    inRange += counts[c];
  }
  if constexpr (std::is_floating_point_v<T>) {
    // Zeros of both signs are equal, and which of them one pixel after another keeps
    // depends on the order: those frames are gone through in order.
    if (chunks > 1 && (largest[0] == T(0) || smallest[0] == T(0))) inRange = gather(0, n, largest, smallest);
  }
  // An end keeps its value when too few pixels lie in range to leave its count out, and
  // both keep theirs when the refined ends would cross: the mapping never inverts.
  const T refinedLower = inRange >= nSmallest ? smallest[0] : lower;
  const T refinedUpper = inRange >= nLargest ? largest[0] : upper;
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
    struct SRaised {
      bool found = false;
      T value{};
    };
    const size_t chunks = detail::ChunkCount(n);
    SRaised parts[detail::kMaxChunks];
    detail::ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
      SRaised r;
      for (size_t i = begin; i < end; ++i) {
        const T v = px[i];
        if (v > T(0) && v <= upper && (!r.found || v < r.value)) r.value = v, r.found = true;
      }
      parts[c] = r;
    });
    T raised = SmallestPositive<T>();
    bool found = false;
    for (size_t c = 0; c < chunks; ++c)
      if (parts[c].found && (!found || parts[c].value < raised)) raised = parts[c].value, found = true;
    lower = raised;
  }
  SLinearMap<T> map;
  map.Setup(lower, upper, m_useLog);
  detail::ForEachRange(n, [&](size_t begin, size_t end) { map.Pixels(px + begin, end - begin, out + begin); });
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
