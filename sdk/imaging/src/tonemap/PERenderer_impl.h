#pragma once
// The PE renderer's typed members, instantiated once per pixel type by the units generated
// from PERenderer_source.cpp.in.

#include <algorithm>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "tonemap/Parallel.h"
#include "tonemap/PlateauTable.h"
#include "zvk/imaging/PERenderer.h"

namespace zvk::ir {

using detail::CPlateauTable;
using detail::CScaleCollector;
using detail::SRescaler;
using detail::TruncateSaturated;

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
  auto colourOf = [top](const uint8_t* table, int64_t v) { return table[std::clamp<int64_t>(v, 0, top)]; };
  if (shift == 0 && scale) {
    // Without a shift every level in the table is one pixel value, so one histogram of the
    // values gives both the plateau histogram and the largest value of each colour.
    DirectByValues(out, px, n, lo, hi, lowerEnd, upperEnd, scale);
  } else {
    const int64_t first = std::min(lo, hi), last = std::max(lo, hi);
    const detail::SBinRange used = detail::ParallelHistogram(
        n, uint32_t(first), uint32_t(last),
        [px, shift, lo, hi](size_t i) {
          const int64_t v = static_cast<int64_t>(px[i]) >> shift;
          return static_cast<uint32_t>(v < lo ? lo : std::min(v, hi));
        },
        tables.histogram(), m_scratch);
    tables.Equalise(m_p, m_colours, used);
    const uint8_t* table = tables.table();
    auto colourAt = [colourOf, table, px, shift](size_t i) { return colourOf(table, static_cast<int64_t>(px[i]) >> shift); };
    if (scale) {
      CScaleCollector collector(lowerEnd, upperEnd);
      detail::ColourPassWithMaxima<double>(
          out, n, colourAt, [px](size_t i) { return static_cast<double>(px[i]); }, [](double e) { return e; },
          collector);
      collector.Finish(scale, false);
    } else {
      detail::ColourPass(out, n, colourAt);
    }
  }
  if (m_passes && m_passes->counted) m_passes->counted(m_passes->context, false);
  const uint8_t* table = tables.table();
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
  SOutside outside[detail::kMaxChunks];
  uint32_t* values = tables.histogram();
  // The value counts hold zeros between calls: only the values a frame reaches are
  // counted, read and cleared again.
  std::vector<uint32_t>& valueCounts = m_valueCounts;
  if (valueCounts.size() != size_t(top) + 1) valueCounts.assign(size_t(top) + 1, 0);
  const detail::SBinRange seen = detail::ParallelHistogram(
      n, 0, uint32_t(top),
      [px, top](size_t i) { return static_cast<uint32_t>(std::clamp<int64_t>(px[i], 0, top)); }, valueCounts.data(),
      m_scratch);
  if constexpr (std::is_signed_v<T> || sizeof(T) > 2) {
    detail::ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
      SOutside& o = outside[c];
      for (size_t i = begin; i < end; ++i) {
        const int64_t v = px[i];
        if (v < 0) ++o.below, o.belowMax = std::max(o.belowMax, v);
        if (v > top) ++o.above, o.aboveMax = std::max(o.aboveMax, v);
      }
    });
  }
  SOutside all;
  for (size_t c = 0; c < chunks; ++c) {
    const SOutside& o = outside[c];
    all.below += o.below, all.above += o.above;
    all.belowMax = std::max(all.belowMax, o.belowMax), all.aboveMax = std::max(all.aboveMax, o.aboveMax);
  }
  // The levels as the histogram counts them: below lo at lo, the rest at min(v, hi).
  auto levelOf = [&](int64_t v) { return v < lo ? lo : std::min(v, hi); };
  detail::SBinRange used;
  if (!seen.empty()) {
    valueCounts[0] -= static_cast<uint32_t>(all.below);
    valueCounts[size_t(top)] -= static_cast<uint32_t>(all.above);
    values[lo] += static_cast<uint32_t>(all.below);
    values[hi] += static_cast<uint32_t>(all.above);
    used = {uint32_t(std::min(lo, hi)), uint32_t(std::max(lo, hi))};
    if (lo <= hi) used = {uint32_t(levelOf(seen.first)), uint32_t(levelOf(seen.last))};
    for (int64_t v = seen.first; v <= int64_t{seen.last}; ++v) values[levelOf(v)] += valueCounts[size_t(v)];
  }
  tables.Equalise(m_p, m_colours, used);
  const uint8_t* table = tables.table();
  detail::ColourPass(out, n, [table, px, top](size_t i) { return table[std::clamp<int64_t>(px[i], 0, top)]; });
  CScaleCollector collector(lowerEnd, upperEnd);
  if (all.below > 0) collector.Add(table[0], static_cast<double>(all.belowMax));
  if (!seen.empty()) {
    for (int64_t v = seen.first; v <= int64_t{seen.last}; ++v)
      if (valueCounts[size_t(v)] > 0) collector.Add(table[v], static_cast<double>(v));
    std::memset(valueCounts.data() + seen.first, 0, (size_t{seen.last} - seen.first + 1) * sizeof(uint32_t));
  }
  if (all.above > 0) collector.Add(table[top], static_cast<double>(all.aboveMax));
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
  SBandPasses* passes = m_passes;
  const auto counting = [passes](size_t band, size_t bands, size_t begin, size_t end) {
    if (passes && passes->counting) passes->counting(passes->context, band, bands, begin, end);
  };
  const detail::SBinRange used = detail::CountRescaledLevels(rescale, px, n, levels, tables, m_scratch, counting);
  if (passes && passes->counted) passes->counted(passes->context, n > 0);
  tables.Equalise(m_p, m_colours, used);
  const uint8_t* table = tables.table();
  binColours.resize(bins.size());
  size_t j = 0;
  if constexpr (std::is_same_v<T, float>) {
    // A float bin is its own bound, so the bins' levels are the pixels' levels of the same
    // values, here in blocks through the rescaler's vector loop: the bins are rescaled on
    // the caller's thread while the workers wait for the colour pass.
    uint16_t binLevels[256];
    for (; j < bins.size(); j += std::size(binLevels)) {
      const size_t count = std::min(std::size(binLevels), bins.size() - j);
      rescale.Levels(bins.data() + j, count, binLevels);
      for (size_t k = 0; k < count; ++k) binColours[j + k] = table[binLevels[k]];
    }
  }
  for (; j < bins.size(); ++j) binColours[j] = table[rescale(detail::BoundToType<T>(bins[j]))];
  if (scale) {
    // One mark past the top: the colour loops read the entry above a pixel's level.
    if (m_marks.size() != size_t(tables.top()) + 2) m_marks.assign(size_t(tables.top()) + 2, 0);
    m_pending = {&CPERenderer::ColourLevels<T>, px, out, width, height, used.first, used.last, lowerEnd, upperEnd,
                 scale};
    if (!(passes && passes->deferColours)) FinishColours(passes);
  } else {
    detail::ColourPass(out, n, [table, levels](size_t i) { return table[levels[i]]; });
  }
}

template <typename T>
bool CPERenderer::ColourLevels(SBandPasses* passes, SRowBandWork rows) {
  const SPendingColours p = m_pending;
  m_pending = {};
  CPlateauTable& tables = *m_tables;
  const auto* px = static_cast<const T*>(p.px);
  const uint64_t n = uint64_t{p.width} * p.height;
  uint8_t* out = p.out;
  const uint32_t width = p.width;
  const auto coloured = [passes, rows, out, width](size_t band, size_t bands, size_t begin, size_t end) {
    if (passes && passes->coloured) passes->coloured(passes->context, band, bands, begin, end);
    if (rows.run)
      rows.run(rows.context, out, static_cast<uint32_t>(begin / width), static_cast<uint32_t>(end / width));
  };
  // Scale entries are compared in the pixel type and keep the converted value. The
  // rescaling never lowers a level as the value rises, under any bounds, factor or log.
  CScaleCollector collector(p.lowerEnd, p.upperEnd);
  const detail::SBinRange used{p.usedFirst, p.usedLast};
  const bool colouredAll = detail::ColourPassWithTopMaxima<T>(
      out, n, m_levels.data(), tables.table(), tables.histogram(), used, m_marks.data(),
      [px](size_t i) { return px[i]; }, [](double e) { return detail::BoundToType<T>(e); }, collector, coloured,
      width);
  if (passes) passes->colouredAll = colouredAll;
  collector.Finish(p.scale, true);
  return colouredAll;
}

}  // namespace zvk::ir
