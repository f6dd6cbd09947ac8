/*
 * Turns a frame into 8-bit palette indexes in two layers: a smoothed base is coloured by histogram
 * equalisation, then each pixel's difference from that base is added to its index. Type dispatch
 * picks a Direct or a Rescaled builder; both filter the base, count its levels, equalise, colour
 * and collect the scale, and add the detail last because its gain is read from the finished scale.
 * Tables, base, levels and scratch are members reused between frames, so one renderer can run only
 * one build at a time. Init must come before the first build and again after Fini.
 */
#include "zvk/imaging/LDXRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tonemap/Parallel.h"
#include "tonemap/PlateauTable.h"
#include "zvk/imaging/TwoStepBilateral.h"

namespace zvk::ir {

using detail::CPlateauTable;
using detail::CScaleCollector;
using detail::SRescaler;
using detail::TruncateSaturated;

namespace {

constexpr uint16_t kBaseRadius = 3;

// The last branch takes every type not named above it, so a new pixel type without its own branch
// would be labelled Flt64 and could share a base buffer with double frames.
template <typename T>
constexpr EDataType TypeCode() {
  if constexpr (std::is_same_v<T, int8_t>) return Int8;
  else if constexpr (std::is_same_v<T, uint8_t>) return UInt8;
  else if constexpr (std::is_same_v<T, int16_t>) return Int16;
  else if constexpr (std::is_same_v<T, uint16_t>) return UInt16;
  else if constexpr (std::is_same_v<T, int32_t>) return Int32;
  else if constexpr (std::is_same_v<T, uint32_t>) return UInt32;
  else if constexpr (std::is_same_v<T, int64_t>) return Int64;
  else if constexpr (std::is_same_v<T, float>) return Flt32;
  else return Flt64;
}

}  // namespace

CLDXRenderer::CLDXRenderer() : m_tables(std::make_unique<CPlateauTable>()) {}

CLDXRenderer::~CLDXRenderer() { Fini(); }

// An index is one byte, hence the ceiling of 256; 0 becomes 1.
void CLDXRenderer::SetNumColors(uint32_t colours) { m_colours = std::clamp(colours, 1u, 256u); }

// A value above 7 leaves the stored one as it was, yet the argument is what comes back: after
// setS(3), setS(9) returns 9 and m_s stays 3.
uint8_t CLDXRenderer::setS(uint8_t s) {
  if (s <= 7) m_s = s;
  return s;
}

bool CLDXRenderer::Init() {
  // Undoes an earlier SetNumColors, so a smaller palette has to be set after Init.
  m_colours = 256;
  m_tables->Allocate(detail::LevelCountForBits(m_adBits));
  return true;
}

void CLDXRenderer::Fini() {
  m_tables->Release();
  m_levels = {};
  // The type is carried over Reset. MakeBase also tests the data pointer, so a matching type alone
  // does not make a base reusable.
  const EDataType type = m_base.type;
  m_base.Reset();
  m_base.type = type;
}

void CLDXRenderer::SetScale(float factor) {
  m_scale = factor;
  m_scaleSet = true;
}

void CLDXRenderer::BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                                       const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                       bool useRange, double min, double max, double* scale, EUnit) {
  // Before Init or after Fini the call returns with out, binColours and scale untouched.
  if (!m_tables->allocated()) return;
#define ZVK_LDX_ARGS out, static_cast<const T*>(data.data), width, height, bins, binColours, useRange, min, max, scale
  // The unnamed T* parameter only carries the pixel type; the frame itself comes in through the
  // captured arguments.
  auto direct = [&]<typename T>(T*) { BuildPaletteIndexesDirect<T>(ZVK_LDX_ARGS); };
  auto rescaled = [&]<typename T>(T*) { BuildPaletteIndexesRescaled<T>(ZVK_LDX_ARGS); };
#undef ZVK_LDX_ARGS
  detail::DispatchByLevels(data.type, direct, rescaled);
}

// Filters src into m_base and returns that buffer, which the renderer owns and the next call may
// overwrite. Null means the allocation failed.
template <typename T>
const T* CLDXRenderer::MakeBase(const T* src, uint32_t width, uint32_t height, double range) {
  if (m_base.type != TypeCode<T>() || m_base.width != width || m_base.height != height || !m_base.data) {
    if (!m_base.Allocate(TypeCode<T>(), width, height)) return nullptr;
  }
  T* base = static_cast<T*>(m_base.data);
  // The filter takes 16-bit sizes; a larger frame keeps its source as base (no detail)
  // rather than a base filtered over a wrapped size.
  if (width > 0xFFFF || height > 0xFFFF) {
    std::memcpy(base, src, sizeof(T) * size_t(width) * height);
  } else {
    TwoStepBilateral<T>(base, src, static_cast<uint16_t>(width), static_cast<uint16_t>(height), range, kBaseRadius,
                        m_bilateral);
  }
  return base;
}

namespace {

// The detail difference of one pixel in double precision: integers of up to 32 bits as an
// exact 64-bit difference, int64 as a 128-bit one, float in single precision.
template <typename T>
double Detail(T src, T base) {
  // Single precision here matches the float subtraction in AddEight, so a pixel gets the same
  // index from either loop. For the integers, widening first keeps the sign: uint32 3 - 5 would
  // wrap to 4294967294, but gives -2 in 64 bits.
  if constexpr (std::is_same_v<T, float>) return static_cast<double>(src - base);
  else if constexpr (std::is_integral_v<T> && sizeof(T) <= 4) return static_cast<double>(int64_t{src} - int64_t{base});
  else if constexpr (std::is_integral_v<T>) return static_cast<double>(static_cast<__int128>(src) - base);
  else return src - base;
}

// out[i] + trunc(d * gain), clamped to the palette; a detail that is not a number adds
// nothing.
inline void AddOne(uint8_t& out, double d, double gain) {
  // Truncation is towards zero on both sides: index 100 with d = -3 and gain 0.5 gives -1.5, then
  // -1, so 99.
  const double v = out + std::trunc(d * gain);
  // Only NaN differs from itself, and converting NaN to an integer is undefined.
  if (v == v) out = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
}

#if defined(__SSE2__)
// Two pixels of AddOne. A product beyond +-512 moves any index past an end just as its
// whole value would, so it is held there and truncated in 32 bits.
inline __m128i AddTwo(__m128i out2, __m128d d, __m128d gain) {
  const __m128d x = _mm_mul_pd(d, gain);
  // The compare gives 64-bit masks; the shuffle packs them into the two low 32-bit lanes, where
  // the converted integers also land.
  const __m128i nan = _mm_shuffle_epi32(_mm_castpd_si128(_mm_cmpunord_pd(x, x)), 0x08);
  // Without the limits, an oversized product would convert to INT32_MIN and turn a bright pixel
  // into index 0. NaN comes out of the max as -512 and is replaced at the end.
  const __m128d held = _mm_min_pd(_mm_max_pd(x, _mm_set1_pd(-512.0)), _mm_set1_pd(512.0));
  __m128i v = _mm_add_epi32(out2, _mm_cvttpd_epi32(held));
  // SSE2 has no signed 32-bit min or max, so the clamp to 0..255 is built from compares and masks.
  v = _mm_and_si128(v, _mm_cmpgt_epi32(v, _mm_setzero_si128()));
  const __m128i big = _mm_cmpgt_epi32(v, _mm_set1_epi32(255));
  v = _mm_or_si128(_mm_and_si128(big, _mm_set1_epi32(255)), _mm_andnot_si128(big, v));
  return _mm_or_si128(_mm_and_si128(nan, out2), _mm_andnot_si128(nan, v));
}

// Eight pixels of AddOne for uint16 and float frames; false for the other types.
template <typename T>
bool AddEight(uint8_t* out, const T* src, const T* base, __m128d gain) {
  __m128d d[4];
  if constexpr (std::is_same_v<T, uint16_t>) {
    const __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(base));
    const __m128i zero = _mm_setzero_si128();
    // Zero-extended to 32 bits before subtracting, so differences from -65535 to 65535 keep their
    // sign.
    const __m128i lo = _mm_sub_epi32(_mm_unpacklo_epi16(s, zero), _mm_unpacklo_epi16(b, zero));
    const __m128i hi = _mm_sub_epi32(_mm_unpackhi_epi16(s, zero), _mm_unpackhi_epi16(b, zero));
    d[0] = _mm_cvtepi32_pd(lo);
    // The conversion reads only the two low lanes, so the shuffle moves the upper pair down for
    // the next one.
    d[1] = _mm_cvtepi32_pd(_mm_shuffle_epi32(lo, 0x0e));
    d[2] = _mm_cvtepi32_pd(hi);
    d[3] = _mm_cvtepi32_pd(_mm_shuffle_epi32(hi, 0x0e));
  } else if constexpr (std::is_same_v<T, float>) {
    const __m128 lo = _mm_sub_ps(_mm_loadu_ps(src), _mm_loadu_ps(base));
    const __m128 hi = _mm_sub_ps(_mm_loadu_ps(src + 4), _mm_loadu_ps(base + 4));
    d[0] = _mm_cvtps_pd(lo);
    d[1] = _mm_cvtps_pd(_mm_movehl_ps(lo, lo));
    d[2] = _mm_cvtps_pd(hi);
    d[3] = _mm_cvtps_pd(_mm_movehl_ps(hi, hi));
  } else {
    return false;
  }
  const __m128i zero = _mm_setzero_si128();
  const __m128i bytes = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
  const __m128i o03 = _mm_unpacklo_epi16(bytes, zero), o47 = _mm_unpackhi_epi16(bytes, zero);
  const __m128i r0 = AddTwo(o03, d[0], gain), r1 = AddTwo(_mm_shuffle_epi32(o03, 0x0e), d[1], gain);
  const __m128i r2 = AddTwo(o47, d[2], gain), r3 = AddTwo(_mm_shuffle_epi32(o47, 0x0e), d[3], gain);
  // Only the low half of each AddTwo result is meaningful; the upper lanes are discarded here.
  const __m128i lo = _mm_unpacklo_epi64(r0, r1), hi = _mm_unpacklo_epi64(r2, r3);
  _mm_storel_epi64(reinterpret_cast<__m128i*>(out), _mm_packus_epi16(_mm_packs_epi32(lo, hi), zero));
  return true;
}
#endif

}  // namespace

template <typename T>
void CLDXRenderer::AddDetail(uint8_t* out, const T* src, const T* base, uint64_t n, const double* scale) {
  // The means of entries 250 and 251 and of 5 and 6 stand for positions 250.5 and 5.5, which are
  // 245 indexes apart. Leaving out the ends keeps the extreme entries from setting the gain.
  const double span = (scale[250] + scale[251]) * 0.5 - (scale[5] + scale[6]) * 0.5;
  if (span == 0 || std::isnan(span)) {
    std::memset(out, 0, n);
    return;
  }
  // Palette indexes per pixel unit, times the strength: a span of 490 with m_s = 2 gives 0.5 * 2 =
  // 1, so a detail of 3.7 raises the index by 3.
  const double gain = 245.0 / span * m_s;
  detail::ForEachRange(n, [=](size_t begin, size_t end) {
    size_t i = begin;
#if defined(__SSE2__)
    const __m128d gains = _mm_set1_pd(gain);
    while (i + 8 <= end && AddEight(out + i, src + i, base + i, gains)) i += 8;
#endif
    // Finishes the last pixels, fewer than eight, or the whole range for types AddEight refuses.
    for (; i < end; ++i) AddOne(out[i], Detail(src[i], base[i]), gain);
  });
}

template <typename T>
void CLDXRenderer::BuildPaletteIndexesDirect(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                             const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                             bool useRange, double min, double max, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  T lo = detail::BoundToType<T>(min), hi = detail::BoundToType<T>(max);
  // With a given range the scale ends keep the caller's doubles, while lo and hi are converted to
  // the pixel type.
  double lowerEnd = min, upperEnd = max;
  if (!useRange) {
    detail::FindExtremes(px, n, lo, hi);
    lowerEnd = lo;
    upperEnd = hi;
  }
  const T* base = MakeBase(px, width, height, 1000.0);
  // A null base is accepted for an empty frame, so the bins still get their colours.
  if (!base && n > 0) return;
  CPlateauTable& tables = *m_tables;
  tables.ClearHistogram();
  const int64_t top = tables.top();
  // Saturated into the table: negative base values and bounds take level 0.
  const int64_t loLevel = std::clamp<int64_t>(lo, 0, top), hiLevel = std::clamp<int64_t>(hi, 0, top);
  // Bounds may arrive reversed, so the bin range is sorted. With loLevel 10 and hiLevel 5, a value
  // of 3 counts at 10 and 12 counts at 5, both within 5..10.
  const detail::SBinRange used = detail::ParallelHistogram(
      n, uint32_t(std::min(loLevel, hiLevel)), uint32_t(std::max(loLevel, hiLevel)),
      [base, loLevel, hiLevel](size_t i) {
        const int64_t v = base[i];
        return static_cast<uint32_t>(v < loLevel ? loLevel : std::min(v, hiLevel));
      },
      tables.histogram(), m_scratch);
  tables.Equalise(m_p, m_colours, used);
  const uint8_t* table = tables.table();
  auto colourOf = [table, top](int64_t v) { return table[std::clamp<int64_t>(v, 0, top)]; };
  // AddDetail needs the entries even when the caller asks for no scale.
  double local[257];
  double* entries = scale ? scale : local;
  CScaleCollector collector(lowerEnd, upperEnd);
  // The colour comes from the base but the maxima from the source pixels, so the scale is in real
  // pixel values.
  detail::ColourPassWithMaxima<double>(
      out, n, [colourOf, base](size_t i) { return colourOf(base[i]); }, [px](size_t i) { return static_cast<double>(px[i]); },
      [](double e) { return e; }, collector);
  collector.Finish(entries, false);
  AddDetail(out, px, base, n, entries);
  binColours.resize(bins.size());
  for (size_t j = 0; j < bins.size(); ++j)
    binColours[j] = colourOf(TruncateSaturated(bins[j], INT32_MIN, INT32_MAX));
}

// Serves types whose values cannot index the table directly: the base is rescaled to table levels,
// which are stored per pixel for the colour pass.
template <typename T>
void CLDXRenderer::BuildPaletteIndexesRescaled(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                               const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                               bool useRange, double min, double max, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  T lo = detail::BoundToType<T>(min), hi = detail::BoundToType<T>(max);
  double lowerEnd = min, upperEnd = max;
  if (!useRange) {
    detail::FindExtremes(px, n, lo, hi);
    lowerEnd = static_cast<double>(lo);
    upperEnd = static_cast<double>(hi);
  }
  double range;
  // A fifth of the value span, so 0..1000 filters with 200. The 128-bit difference holds even the
  // full int64 span.
  if constexpr (std::is_integral_v<T>)
    range = static_cast<double>((static_cast<__int128>(hi) - lo) / 5);
  else
    range = static_cast<double>(static_cast<T>((hi - lo) / T(5)));
  const T* base = MakeBase(px, width, height, range);
  if (!base && n > 0) return;
  CPlateauTable& tables = *m_tables;
  tables.ClearHistogram();
  SRescaler<T> rescale;
  rescale.Setup(lo, hi, m_useLog, m_scaleSet, m_scale, tables.top());
  // Only the pixel count matters: 320x240 and 240x320 share one buffer.
  if (m_levels.size() != n) m_levels.assign(n, 0);
  uint16_t* levels = m_levels.data();
  const detail::SBinRange used = detail::CountRescaledLevels(rescale, base, n, levels, tables, m_scratch);
  tables.Equalise(m_p, m_colours, used);
  const uint8_t* table = tables.table();
  double local[257];
  double* entries = scale ? scale : local;
  CScaleCollector collector(lowerEnd, upperEnd);
  detail::ColourPassWithMaxima<double>(
      out, n, [table, levels](size_t i) { return table[levels[i]]; }, [px](size_t i) { return static_cast<double>(px[i]); },
      [](double e) { return e; }, collector);
  collector.Finish(entries, true);
  AddDetail(out, px, base, n, entries);
  binColours.resize(bins.size());
  for (size_t j = 0; j < bins.size(); ++j)
    binColours[j] = static_cast<uint8_t>(table[rescale(detail::BoundToType<T>(bins[j]))]);
}

#define ZVK_LDX_MEMBER(kind, T)                                                                        \
  template void CLDXRenderer::BuildPaletteIndexes##kind<T>(uint8_t*, const T*, uint32_t, uint32_t,     \
                                                           const std::vector<float>&,                  \
                                                           std::vector<uint8_t>&, bool, double, double, \
                                                           double*);
// The template bodies are in this .cpp, so a type used from another unit needs its line here.
ZVK_LDX_MEMBER(Direct, int8_t)
ZVK_LDX_MEMBER(Direct, uint8_t)
ZVK_LDX_MEMBER(Direct, int16_t)
ZVK_LDX_MEMBER(Direct, uint16_t)
ZVK_LDX_MEMBER(Direct, int32_t)
ZVK_LDX_MEMBER(Direct, uint32_t)
ZVK_LDX_MEMBER(Rescaled, int64_t)
ZVK_LDX_MEMBER(Rescaled, float)
ZVK_LDX_MEMBER(Rescaled, double)
#undef ZVK_LDX_MEMBER

}  // namespace zvk::ir
