#include "zvk/imaging/APERenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/task_group.h>

#include "tonemap/PlateauTable.h"

namespace zvk::ir {

// Tile extents and centres. Tiles are at least one pixel wide and high, so frames of
// fewer than 8 pixels a side still have a grid (the tiles past the frame stay empty).
struct CAPERenderer::SGrid {
  uint32_t W, H, tw, th, hw, hh;
  SGrid(uint32_t width, uint32_t height)
      : W(width), H(height), tw(std::max(width >> 3, 1u)), th(std::max(height >> 3, 1u)),
        hw(width >> 4), hh(height >> 4) {}
  uint32_t colBegin(uint32_t c) const { return std::min(c * tw, W); }
  uint32_t colEnd(uint32_t c) const { return c == kTiles - 1 ? W : std::min(c * tw + tw, W); }
  uint32_t rowBegin(uint32_t r) const { return std::min(r * th, H); }
  uint32_t rowEnd(uint32_t r) const { return r == kTiles - 1 ? H : std::min(r * th + th, H); }
};

namespace {

template <typename Body>
void ParallelRange(uint32_t n, const Body& body) {
  tbb::task_group_context context;
  tbb::parallel_for(
      tbb::blocked_range<uint32_t>(0, n, 1),
      [&](const tbb::blocked_range<uint32_t>& r) {
        for (uint32_t i = r.begin(); i < r.end(); ++i) body(i);
      },
      tbb::auto_partitioner(), context);
}

}  // namespace

void CAPERenderer::SetNumColors(uint32_t colours) { m_colours = std::clamp(colours, 1u, 256u); }

void CAPERenderer::SetScale(float factor) {
  m_scale = factor;
  m_scaleSet = true;
}

bool CAPERenderer::Init() {
  m_colours = 256;
  m_bins = detail::LevelCountForBits(m_adBits);
  m_tables.assign(size_t{kTiles} * kTiles * m_bins, 0);
  m_histograms.assign(size_t{kTiles} * kTiles * m_bins, 0);
  return true;
}

void CAPERenderer::Fini() {
  m_tables = {};
  m_histograms = {};
  m_pixelBins = {};
}

// Plateau step, shared excess and table of one tile whose occupied bins lie in
// [minBin, maxBin]; bins outside hold no weight, so the table is flat there. Clears the
// histogram again on the way.
void CAPERenderer::EqualiseTile(uint32_t tile, uint32_t minBin, uint32_t maxBin) {
  const uint32_t N = m_bins, last = N - 1;
  uint32_t* count = m_histograms.data() + size_t{tile} * N;
  uint8_t* table = m_tables.data() + size_t{tile} * N;
  uint32_t excess = 0, kept = 0, clippedBelowLast = 0, occupiedBelowLast = 0;
  for (uint32_t d = minBin; d <= maxBin; ++d) {
    uint32_t c = count[d];
    if (c > m_p) {
      excess += c - m_p;
      c = count[d] = m_p;
    } else if (c > 0) {
      ++kept;
    }
    if (c > 0 && d < last) {
      clippedBelowLast += c;
      ++occupiedBelowLast;
    }
  }
  const uint32_t share = kept > 0 ? excess / kept : excess;
  const uint32_t total = clippedBelowLast + share * occupiedBelowLast;
  if (total == 0) {
    std::memset(table, 0, N);
    std::memset(count + minBin, 0, sizeof(uint32_t) * (maxBin - minBin + 1));
    return;
  }
  const float ratio = static_cast<float>(m_colours) / static_cast<float>(total);
  const uint32_t colours = m_colours;
  auto entry = [&](uint32_t sum) -> uint8_t {
    const float e = static_cast<float>(sum) * ratio;
    return e >= static_cast<float>(colours) ? static_cast<uint8_t>(colours - 1) : static_cast<uint8_t>(e);
  };
  std::memset(table, 0, minBin);
  uint32_t sum = 0;
  for (uint32_t d = minBin; d <= maxBin; ++d) {
    table[d] = entry(sum);
    if (count[d] > 0) sum += count[d] + share;
    count[d] = 0;
  }
  if (maxBin < last) std::memset(table + maxBin + 1, entry(sum), last - maxBin);
}

template <typename BinOf>
void CAPERenderer::BuildTables(const SGrid& grid, const BinOf& binOf) {
  ParallelRange(kTiles * kTiles, [&](uint32_t tile) {
    const uint32_t r = tile / kTiles, c = tile % kTiles;
    uint32_t* count = m_histograms.data() + size_t{tile} * m_bins;
    uint32_t minBin = UINT32_MAX, maxBin = 0;
    for (uint32_t y = grid.rowBegin(r), ye = grid.rowEnd(r); y < ye; ++y)
      for (uint32_t x = grid.colBegin(c), xe = grid.colEnd(c); x < xe; ++x) {
        const uint32_t b = binOf(size_t{y} * grid.W + x);
        count[b]++;
        minBin = std::min(minBin, b);
        maxBin = std::max(maxBin, b);
      }
    if (minBin == UINT32_MAX) {
      std::memset(m_tables.data() + size_t{tile} * m_bins, 0, m_bins);
      return;
    }
    EqualiseTile(tile, minBin, maxBin);
  });
}

template <typename BinOf>
void CAPERenderer::Interpolate(uint8_t* out, const SGrid& grid, const BinOf& binOf) {
  const uint32_t W = grid.W, H = grid.H, N = m_bins;
  // Column terms once per call: band, tile of the corner rule, interpolation column and
  // its weight. The rows' terms are the same with th and hh.
  struct SAxis {
    bool band;
    uint8_t own, lo, hi;
    float f;
  };
  auto axis = [](uint32_t p, uint32_t size, uint32_t tile, uint32_t half) {
    SAxis a;
    a.band = p < half || p > size - half;
    a.own = static_cast<uint8_t>(std::min(p / tile, kTiles - 1));
    const int64_t d = int64_t{p} - half;
    const uint32_t i = d > 0 ? std::min(static_cast<uint32_t>(d) / tile, kTiles - 1) : 0;
    a.lo = static_cast<uint8_t>(i);
    a.hi = static_cast<uint8_t>(std::min(i + 1, kTiles - 1));
    a.f = d > 0 ? static_cast<float>(static_cast<int64_t>(d) - int64_t{i} * tile) / static_cast<float>(tile) : 0.0f;
    return a;
  };
  std::vector<SAxis> cols(W);
  for (uint32_t x = 0; x < W; ++x) cols[x] = axis(x, W, grid.tw, grid.hw);
  const uint8_t* tables = m_tables.data();
  ParallelRange(H, [&](uint32_t y) {
    const SAxis row = axis(y, H, grid.th, grid.hh);
    const uint8_t* rowLo = tables + size_t{row.lo} * kTiles * N;
    const uint8_t* rowHi = tables + size_t{row.hi} * kTiles * N;
    const uint8_t* rowOwn = tables + size_t{row.own} * kTiles * N;
    uint8_t* dst = out + size_t{y} * W;
    for (uint32_t x = 0; x < W; ++x) {
      const size_t b = binOf(size_t{y} * W + x);
      const SAxis& col = cols[x];
      float v;
      if (col.band && row.band) {
        v = rowOwn[col.own * N + b];
      } else if (row.band) {
        const float a = rowLo[col.lo * N + b];
        v = col.f * (float(rowLo[col.hi * N + b]) - a) + a;
      } else if (col.band) {
        const float a = rowLo[col.lo * N + b];
        v = row.f * (float(rowHi[col.lo * N + b]) - a) + a;
      } else {
        const float a = rowLo[col.lo * N + b], c = rowHi[col.lo * N + b];
        const float top = col.f * (float(rowLo[col.hi * N + b]) - a) + a;
        const float bottom = col.f * (float(rowHi[col.hi * N + b]) - c) + c;
        v = (bottom - top) * row.f + top;
      }
      dst[x] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
    }
  });
}

void CAPERenderer::ScaleOutputs(const std::vector<float>& values, std::vector<uint8_t>& valueIndexes, double* scale,
                                double lowerS, double upperS, double base, bool addInDouble) {
  const float step = static_cast<float>((upperS - lowerS) / 256.0);
  if (scale) {
    for (int i = 0; i <= 256; ++i) {
      const float product = static_cast<float>(i) * step;
      scale[i] = addInDouble ? static_cast<double>(product) + base
                             : static_cast<double>(product + static_cast<float>(base));
    }
  }
  valueIndexes.resize(values.size());
  for (size_t i = 0; i < values.size(); ++i) {
    const double q = step == 0.0f ? 0.0 : (static_cast<double>(values[i]) - lowerS) / static_cast<double>(step);
    valueIndexes[i] = !(q >= 0) ? 0 : q >= 255 ? 255 : static_cast<uint8_t>(q);
  }
}

void CAPERenderer::BuildPaletteIndexes(uint8_t* out, STypedData data, uint32_t width, uint32_t height,
                                       const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                       bool useRange, double lower, double upper, double* scale) {
  if (m_tables.empty()) return;
#define ZVK_APE_ARGS out, static_cast<const T*>(data.data), width, height, values, valueIndexes, useRange, lower, upper, scale
  auto direct = [&]<typename T>(T*) { BuildPaletteIndexesDirect<T>(ZVK_APE_ARGS); };
  auto rescaled = [&]<typename T>(T*) { BuildPaletteIndexesRescaled<T>(ZVK_APE_ARGS); };
#undef ZVK_APE_ARGS
  detail::DispatchByLevels(data.type, direct, rescaled);
}

template <typename T>
void CAPERenderer::BuildPaletteIndexesDirect(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                             const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                             bool useRange, double lower, double upper, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  T lo = detail::BoundToType<T>(lower), hi = detail::BoundToType<T>(upper);
  double lowerS = lower, upperS = upper;
  if (!useRange && scale && detail::FindExtremes(px, n, lo, hi)) {
    lowerS = lo;
    upperS = hi;
  }
  const int64_t last = m_bins - 1;
  const int shift = std::min<int>(m_bitShift, 32);
  // Bins start at 0: a negative pixel or bound takes bin 0 instead of the bin of its
  // 16-bit pattern, which would rank it above every positive value.
  const int64_t binLo = std::clamp<int64_t>(lo, 0, last), lim = std::clamp<int64_t>(hi, 0, last);
  if (n > 0) {
    const SGrid grid(width, height);
    BuildTables(grid, [&](size_t i) {
      const int64_t v = static_cast<int64_t>(px[i]) >> shift;
      return static_cast<uint32_t>(v < binLo ? binLo : std::min(v, lim));
    });
    Interpolate(out, grid, [&](size_t i) {
      return static_cast<uint32_t>(std::clamp<int64_t>(static_cast<int64_t>(px[i]) >> shift, 0, last));
    });
  }
  ScaleOutputs(values, valueIndexes, scale, lowerS, upperS, static_cast<float>(lo), false);
}

template <typename T>
void CAPERenderer::BuildPaletteIndexesRescaled(uint8_t* out, const T* px, uint32_t width, uint32_t height,
                                               const std::vector<float>& values, std::vector<uint8_t>& valueIndexes,
                                               bool useRange, double lower, double upper, double* scale) {
  const uint64_t n = uint64_t{width} * height;
  T lo = detail::BoundToType<T>(lower), hi = detail::BoundToType<T>(upper);
  double lowerS = lower, upperS = upper;
  if (!useRange) {
    detail::FindExtremes(px, n, lo, hi);
    lowerS = static_cast<double>(lo);
    upperS = static_cast<double>(hi);
  }
  detail::SRescaler<T> rescale;
  rescale.wholeLogs = std::is_integral_v<T>;
  rescale.Setup(lo, hi, m_useLog, m_scaleSet, m_scale, m_bins - 1);
  if (n > 0) {
    if (m_pixelBins.size() != n) m_pixelBins.assign(n, 0);
    uint16_t* bins = m_pixelBins.data();
    const SGrid grid(width, height);
    BuildTables(grid, [&](size_t i) {
      const uint32_t b = rescale(px[i]);
      bins[i] = static_cast<uint16_t>(b);
      return b;
    });
    Interpolate(out, grid, [&](size_t i) { return static_cast<uint32_t>(bins[i]); });
  }
  const bool isDouble = std::is_same_v<T, double>;
  ScaleOutputs(values, valueIndexes, scale, lowerS, upperS, isDouble ? lowerS : static_cast<float>(lo), isDouble);
}

#define ZVK_APE_MEMBER(kind, T)                                                                         \
  template void CAPERenderer::BuildPaletteIndexes##kind<T>(uint8_t*, const T*, uint32_t, uint32_t,      \
                                                           const std::vector<float>&,                   \
                                                           std::vector<uint8_t>&, bool, double, double,  \
                                                           double*);
ZVK_APE_MEMBER(Direct, int8_t)
ZVK_APE_MEMBER(Direct, uint8_t)
ZVK_APE_MEMBER(Direct, int16_t)
ZVK_APE_MEMBER(Direct, uint16_t)
ZVK_APE_MEMBER(Direct, int32_t)
ZVK_APE_MEMBER(Direct, uint32_t)
ZVK_APE_MEMBER(Rescaled, int64_t)
ZVK_APE_MEMBER(Rescaled, float)
ZVK_APE_MEMBER(Rescaled, double)
#undef ZVK_APE_MEMBER

}  // namespace zvk::ir
