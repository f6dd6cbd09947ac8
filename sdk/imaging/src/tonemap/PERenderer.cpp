#include "zvk/imaging/PERenderer.h"

#include <algorithm>

#include "tonemap/Parallel.h"
#include "tonemap/PlateauTable.h"

namespace zvk::ir {

using detail::CPlateauTable;
using detail::CScaleCollector;
using detail::SRescaler;
using detail::TruncateSaturated;

CPERenderer::CPERenderer() : m_tables(std::make_unique<CPlateauTable>()) {}

CPERenderer::~CPERenderer() {
  Fini();
  for (const auto& l : m_logListeners)
    if (l.release) l.release(l.context);
  for (const auto& l : m_pListeners)
    if (l.release) l.release(l.context);
}

void CPERenderer::Notify(const std::vector<SRendererListener>& listeners) {
  for (const auto& l : listeners)
    if (l.callback) l.callback(l.context);
}

void CPERenderer::setBitShift(uint16_t shift) {
  if (shift == m_bitShift) return;
  m_bitShift = shift;
  Notify(m_pListeners);
}

void CPERenderer::SetNumColors(uint32_t colours) { m_colours = std::clamp(colours, 1u, 256u); }

void CPERenderer::setP(uint32_t p) {
  if (p == m_p) return;
  m_p = p;
  Notify(m_pListeners);
}

bool CPERenderer::setUseLog(bool useLog) {
  if (useLog != m_useLog) {
    m_useLog = useLog;
    Notify(m_logListeners);
  }
  return useLog;
}

bool CPERenderer::Init() {
  m_colours = 256;
  m_tables->Allocate(detail::LevelCountForBits(m_adBits));
  return true;
}

void CPERenderer::Fini() {
  m_tables->Release();
  m_levels = {};
}

void CPERenderer::SetScale(float factor) {
  m_scale = factor;
  m_scaleSet = true;
}

void CPERenderer::BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                                      const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                      bool useRange, double min, double max, double* scale) {
  if (!m_tables->allocated()) return;
#define ZVK_PE_ARGS out, static_cast<const T*>(data.data), width, height, bins, binColours, useRange, min, max, scale
  auto direct = [&]<typename T>(T*) { BuildPaletteIndexesDirect<T>(ZVK_PE_ARGS); };
  auto rescaled = [&]<typename T>(T*) { BuildPaletteIndexesRescaled<T>(ZVK_PE_ARGS); };
#undef ZVK_PE_ARGS
  detail::DispatchByLevels(data.type, direct, rescaled);
}

template <typename T>
void CPERenderer::BuildPaletteIndexesDirect(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                            const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                            bool useRange, double min, double max, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  CPlateauTable& tables = *m_tables;
  tables.ClearHistogram();
  const int64_t top = tables.top();
  const int shift = std::min<int>(m_bitShift, 32);
  // Bounds and levels are saturated into the table: a negative value or bound has no
  // level of its own and takes level 0, the coldest colour.
  int64_t lo = 0, hi = top;
  double lowerEnd = min, upperEnd = max;
  if (useRange) {
    lo = TruncateSaturated(min, 0, top);
    hi = TruncateSaturated(max, 0, top);
  } else if (scale) {
    T a = detail::BoundToType<T>(min), b = detail::BoundToType<T>(max);
    detail::FindExtremes(px, n, a, b);
    lowerEnd = a;
    upperEnd = b;
  }
  auto colourOf = [&](const uint32_t* table, int64_t v) {
    return static_cast<uint8_t>(table[std::clamp<int64_t>(v, 0, top)]);
  };
  if (shift == 0 && scale) {
    // Without a shift every level in the table is one pixel value, so one histogram of the
    // values gives both the plateau histogram and the largest value of each colour.
    DirectByValues(out, px, n, lo, hi, lowerEnd, upperEnd, scale);
  } else {
    const int64_t first = std::min(lo, hi), last = std::max(lo, hi);
    detail::ParallelHistogram(
        n, uint32_t(first), uint32_t(last),
        [&](size_t i) {
          const int64_t v = static_cast<int64_t>(px[i]) >> shift;
          return static_cast<uint32_t>(v < lo ? lo : std::min(v, hi));
        },
        tables.histogram(), m_scratch);
    tables.Equalise(m_p, m_colours);
    const uint32_t* table = tables.table();
    CScaleCollector collector(lowerEnd, upperEnd);
    detail::ColourPass(
        out, n, [&](size_t i) { return colourOf(table, static_cast<int64_t>(px[i]) >> shift); },
        scale ? &collector : nullptr,
        [&](CScaleCollector& part, size_t i, uint8_t colour) { part.Add(colour, static_cast<double>(px[i])); });
    if (scale) collector.Finish(scale, false);
  }
  const uint32_t* table = tables.table();
  binColours.resize(bins.size());
  for (size_t j = 0; j < bins.size(); ++j)
    binColours[j] = colourOf(table, TruncateSaturated(bins[j], INT32_MIN, INT32_MAX));
}

template <typename T>
void CPERenderer::DirectByValues(uint8_t* out, const T* px, uint64_t n, int64_t lo, int64_t hi, double lowerEnd,
                                 double upperEnd, double* scale) {
  CPlateauTable& tables = *m_tables;
  const int64_t top = tables.top();
  // Counts of the values 0..top; values below 0 and above top are counted apart, with
  // the largest of each, since they share the colour of level 0 or of the top level.
  struct SOutside {
    uint64_t below = 0, above = 0;
    int64_t belowMax = INT64_MIN, aboveMax = INT64_MIN;
  };
  const size_t chunks = detail::ChunkCount(n);
  std::vector<SOutside> outside(chunks);
  uint32_t* values = tables.histogram();
  std::vector<uint32_t>& valueCounts = m_valueCounts;
  valueCounts.assign(size_t(top) + 1, 0);
  detail::ParallelHistogram(
      n, 0, uint32_t(top),
      [&](size_t i) { return static_cast<uint32_t>(std::clamp<int64_t>(px[i], 0, top)); }, valueCounts.data(),
      m_scratch);
  detail::ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    if constexpr (std::is_signed_v<T> || sizeof(T) > 2) {
      SOutside& o = outside[c];
      for (size_t i = begin; i < end; ++i) {
        const int64_t v = px[i];
        if (v < 0) ++o.below, o.belowMax = std::max(o.belowMax, v);
        if (v > top) ++o.above, o.aboveMax = std::max(o.aboveMax, v);
      }
    }
  });
  SOutside all;
  for (const SOutside& o : outside) {
    all.below += o.below, all.above += o.above;
    all.belowMax = std::max(all.belowMax, o.belowMax), all.aboveMax = std::max(all.aboveMax, o.aboveMax);
  }
  // The levels as the histogram counts them: below lo at lo, the rest at min(v, hi).
  valueCounts[0] -= static_cast<uint32_t>(all.below);
  valueCounts[size_t(top)] -= static_cast<uint32_t>(all.above);
  values[lo] += static_cast<uint32_t>(all.below);
  values[hi] += static_cast<uint32_t>(all.above);
  for (int64_t v = 0; v <= top; ++v) values[v < lo ? lo : std::min(v, hi)] += valueCounts[size_t(v)];
  tables.Equalise(m_p, m_colours);
  const uint32_t* table = tables.table();
  detail::ForEachRange(n, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) out[i] = static_cast<uint8_t>(table[std::clamp<int64_t>(px[i], 0, top)]);
  });
  CScaleCollector collector(lowerEnd, upperEnd);
  if (all.below > 0) collector.Add(static_cast<uint8_t>(table[0]), static_cast<double>(all.belowMax));
  for (int64_t v = 0; v <= top; ++v)
    if (valueCounts[size_t(v)] > 0) collector.Add(static_cast<uint8_t>(table[v]), static_cast<double>(v));
  if (all.above > 0) collector.Add(static_cast<uint8_t>(table[top]), static_cast<double>(all.aboveMax));
  collector.Finish(scale, false);
}

template <typename T>
void CPERenderer::BuildPaletteIndexesRescaled(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                              const std::vector<float>& bins, std::vector<uint8_t>& binColours,
                                              bool useRange, double min, double max, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  CPlateauTable& tables = *m_tables;
  tables.ClearHistogram();
  T lo = detail::BoundToType<T>(min), hi = detail::BoundToType<T>(max);
  double lowerEnd = min, upperEnd = max;
  if (!useRange) {
    detail::FindExtremes(px, n, lo, hi);
    lowerEnd = static_cast<double>(lo);
    upperEnd = static_cast<double>(hi);
  }
  SRescaler<T> rescale;
  rescale.Setup(lo, hi, m_useLog, m_scaleSet, m_scale, tables.top());
  if (m_levels.size() != n) m_levels.assign(n, 0);
  uint16_t* levels = m_levels.data();
  detail::ForEachRange(n, [&](size_t begin, size_t end) {
    for (size_t i = begin; i < end; ++i) levels[i] = static_cast<uint16_t>(rescale(px[i]));
  });
  detail::ParallelHistogram(n, 0, tables.top(), [&](size_t i) { return uint32_t{levels[i]}; }, tables.histogram(),
                            m_scratch);
  tables.Equalise(m_p, m_colours);
  const uint32_t* table = tables.table();
  // Scale entries are compared in the pixel type and keep the converted value.
  CScaleCollector collector(lowerEnd, upperEnd);
  detail::ColourPass(
      out, n, [&](size_t i) { return static_cast<uint8_t>(table[levels[i]]); }, scale ? &collector : nullptr,
      [&](CScaleCollector& part, size_t i, uint8_t colour) {
        double& entry = part.Entry(colour);
        const T held = detail::BoundToType<T>(entry);
        entry = static_cast<double>(px[i] > held ? px[i] : held);
      });
  if (scale) collector.Finish(scale, true);
  binColours.resize(bins.size());
  for (size_t j = 0; j < bins.size(); ++j)
    binColours[j] = static_cast<uint8_t>(table[rescale(detail::BoundToType<T>(bins[j]))]);
}

}  // namespace zvk::ir

namespace zvk::ir {
#define ZVK_PE_MEMBER(kind, T)                                                                        \
  template void CPERenderer::BuildPaletteIndexes##kind<T>(uint8_t*, const T*, uint32_t, uint32_t,     \
                                                          const std::vector<float>&,                  \
                                                          std::vector<uint8_t>&, bool, double, double, \
                                                          double*);
ZVK_PE_MEMBER(Direct, int8_t)
ZVK_PE_MEMBER(Direct, uint8_t)
ZVK_PE_MEMBER(Direct, int16_t)
ZVK_PE_MEMBER(Direct, uint16_t)
ZVK_PE_MEMBER(Direct, int32_t)
ZVK_PE_MEMBER(Direct, uint32_t)
ZVK_PE_MEMBER(Rescaled, int64_t)
ZVK_PE_MEMBER(Rescaled, float)
ZVK_PE_MEMBER(Rescaled, double)
#undef ZVK_PE_MEMBER
}  // namespace zvk::ir
