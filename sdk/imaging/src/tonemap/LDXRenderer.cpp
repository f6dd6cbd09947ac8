#include "zvk/imaging/LDXRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

void CLDXRenderer::SetNumColors(uint32_t colours) { m_colours = std::clamp(colours, 1u, 256u); }

uint8_t CLDXRenderer::setS(uint8_t s) {
  if (s <= 7) m_s = s;
  return s;
}

bool CLDXRenderer::Init() {
  m_colours = 256;
  m_tables->Allocate(detail::LevelCountForBits(m_adBits));
  return true;
}

void CLDXRenderer::Fini() {
  m_tables->Release();
  m_levels = {};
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
  if (!m_tables->allocated()) return;
#define ZVK_LDX_ARGS out, static_cast<const T*>(data.data), width, height, bins, binColours, useRange, min, max, scale
  auto direct = [&]<typename T>(T*) { BuildPaletteIndexesDirect<T>(ZVK_LDX_ARGS); };
  auto rescaled = [&]<typename T>(T*) { BuildPaletteIndexesRescaled<T>(ZVK_LDX_ARGS); };
#undef ZVK_LDX_ARGS
  detail::DispatchByLevels(data.type, direct, rescaled);
}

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
    TwoStepBilateral<T>(base, src, static_cast<uint16_t>(width), static_cast<uint16_t>(height), range, kBaseRadius);
  }
  return base;
}

template <typename T>
void CLDXRenderer::AddDetail(uint8_t* out, const T* src, const T* base, uint64_t n, const double* scale) {
  const double span = (scale[250] + scale[251]) * 0.5 - (scale[5] + scale[6]) * 0.5;
  if (span == 0 || std::isnan(span)) {
    std::memset(out, 0, n);
    return;
  }
  const double gain = 245.0 / span * m_s;
  detail::ForEachRange(n, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) {
      double d;
      if constexpr (std::is_same_v<T, float>) d = static_cast<double>(src[i] - base[i]);
      else if constexpr (std::is_integral_v<T>) d = static_cast<double>(static_cast<__int128>(src[i]) - base[i]);
      else d = src[i] - base[i];
      const double v = out[i] + std::trunc(d * gain);
      // A detail that is not a number adds nothing; everything else is clamped to the palette.
      if (v == v) out[i] = static_cast<uint8_t>(std::clamp(v, 0.0, 255.0));
    }
  });
}

template <typename T>
void CLDXRenderer::BuildPaletteIndexesDirect(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                             const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                             bool useRange, double min, double max, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  T lo = detail::BoundToType<T>(min), hi = detail::BoundToType<T>(max);
  double lowerEnd = min, upperEnd = max;
  if (!useRange) {
    detail::FindExtremes(px, n, lo, hi);
    lowerEnd = lo;
    upperEnd = hi;
  }
  const T* base = MakeBase(px, width, height, 1000.0);
  if (!base && n > 0) return;
  CPlateauTable& tables = *m_tables;
  tables.ClearHistogram();
  const int64_t top = tables.top();
  // Saturated into the table: negative base values and bounds take level 0.
  const int64_t loLevel = std::clamp<int64_t>(lo, 0, top), hiLevel = std::clamp<int64_t>(hi, 0, top);
  detail::ParallelHistogram(
      n, uint32_t(std::min(loLevel, hiLevel)), uint32_t(std::max(loLevel, hiLevel)),
      [&](size_t i) {
        const int64_t v = base[i];
        return static_cast<uint32_t>(v < loLevel ? loLevel : std::min(v, hiLevel));
      },
      tables.histogram(), m_scratch);
  tables.Equalise(m_p, m_colours);
  const uint32_t* table = tables.table();
  auto colourOf = [&](int64_t v) { return static_cast<uint8_t>(table[std::clamp<int64_t>(v, 0, top)]); };
  double local[257];
  double* entries = scale ? scale : local;
  CScaleCollector collector(lowerEnd, upperEnd);
  detail::ColourPass(out, n, [&](size_t i) { return colourOf(base[i]); }, &collector,
                     [&](CScaleCollector& part, size_t i, uint8_t colour) { part.Add(colour, double(px[i])); });
  collector.Finish(entries, false);
  AddDetail(out, px, base, n, entries);
  binColours.resize(bins.size());
  for (size_t j = 0; j < bins.size(); ++j)
    binColours[j] = colourOf(TruncateSaturated(bins[j], INT32_MIN, INT32_MAX));
}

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
  if (m_levels.size() != n) m_levels.assign(n, 0);
  uint16_t* levels = m_levels.data();
  detail::ForEachRange(n, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) levels[i] = static_cast<uint16_t>(rescale(base[i]));
  });
  detail::ParallelHistogram(n, 0, tables.top(), [&](size_t i) { return uint32_t{levels[i]}; }, tables.histogram(),
                            m_scratch);
  tables.Equalise(m_p, m_colours);
  const uint32_t* table = tables.table();
  double local[257];
  double* entries = scale ? scale : local;
  CScaleCollector collector(lowerEnd, upperEnd);
  detail::ColourPass(out, n, [&](size_t i) { return static_cast<uint8_t>(table[levels[i]]); }, &collector,
                     [&](CScaleCollector& part, size_t i, uint8_t colour) { part.Add(colour, double(px[i])); });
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
