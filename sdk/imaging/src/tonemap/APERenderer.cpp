#include "zvk/imaging/APERenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tonemap/Parallel.h"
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
  ForEachRangeIsolated(n, 1, [&](size_t begin, size_t end) {
    for (auto i = static_cast<uint32_t>(begin); i < end; ++i) body(i);
  });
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
// [minBin, maxBin]; bins outside hold no weight, so the table is flat there. Only the
// entries in `read`, the bins the interpolation looks up, are written beyond the occupied
// ones. Clears the histogram again on the way.
void CAPERenderer::EqualiseTile(uint32_t tile, uint32_t minBin, uint32_t maxBin, detail::SBinRange read) {
  const uint32_t N = m_bins, last = N - 1;
  uint32_t* count = m_histograms.data() + size_t{tile} * N;
  uint8_t* table = m_tables.data() + size_t{tile} * N;
  auto fill = [&](uint32_t from, uint32_t to, uint8_t value) {  // entries [from, to] within `read`
    from = std::max(from, read.first);
    to = std::min(to, read.last);
    if (from <= to) std::memset(table + from, value, size_t{to} - from + 1);
  };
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
    fill(0, last, 0);
    std::memset(count + minBin, 0, sizeof(uint32_t) * (maxBin - minBin + 1));
    return;
  }
  const float ratio = static_cast<float>(m_colours) / static_cast<float>(total);
  const uint32_t colours = m_colours;
  auto entry = [&](uint32_t sum) -> uint8_t {
    const float e = static_cast<float>(sum) * ratio;
    return e >= static_cast<float>(colours) ? static_cast<uint8_t>(colours - 1) : static_cast<uint8_t>(e);
  };
  if (minBin > 0) fill(0, minBin - 1, 0);
  uint32_t sum = 0;
  for (uint32_t d = minBin; d <= maxBin; ++d) {
    table[d] = entry(sum);
    if (count[d] > 0) sum += count[d] + share;
    count[d] = 0;
  }
  if (maxBin < last) fill(maxBin + 1, last, entry(sum));
}

template <typename CountRow>
void CAPERenderer::BuildTables(const SGrid& grid, const CountRow& countRow) {
  // First the tile histograms, then, once the bins every tile's neighbours look up are
  // known, the tables over those bins alone.
  detail::SBinRange counted[kTiles * kTiles], read[kTiles * kTiles];
  ParallelRange(kTiles * kTiles, [&](uint32_t tile) {
    const CountRow countAt = countRow;
    const uint32_t r = tile / kTiles, c = tile % kTiles;
    uint32_t* count = m_histograms.data() + size_t{tile} * m_bins;
    detail::SBinRange tileCounted, tileRead;
    const uint32_t x0 = grid.colBegin(c), x1 = grid.colEnd(c);
    if (x0 < x1)
      for (uint32_t y = grid.rowBegin(r), ye = grid.rowEnd(r); y < ye; ++y) {
        const size_t row = size_t{y} * grid.W;
        countAt(row + x0, row + x1, count, tileCounted, tileRead);
      }
    counted[tile] = tileCounted;
    read[tile] = tileRead;
  });
  ParallelRange(kTiles * kTiles, [&](uint32_t tile) {
    // A tile's table is looked up by the pixels of its own tile and its neighbours alone,
    // so it is written over their bins only. A tile without pixels has no counts to clear.
    const uint32_t r = tile / kTiles, c = tile % kTiles;
    detail::SBinRange near;
    for (uint32_t nr = r > 0 ? r - 1 : 0; nr <= std::min(r + 1, kTiles - 1); ++nr)
      for (uint32_t nc = c > 0 ? c - 1 : 0; nc <= std::min(c + 1, kTiles - 1); ++nc) near.Add(read[nr * kTiles + nc]);
    if (near.empty()) return;
    if (counted[tile].empty()) {
      std::memset(m_tables.data() + size_t{tile} * m_bins + near.first, 0, size_t{near.last} - near.first + 1);
      return;
    }
    EqualiseTile(tile, counted[tile].first, counted[tile].last, near);
  });
}

// One row of indexes from the bins of its pixels. Every case of the corner rule and the
// edge bands is the one bilinear formula: a band contributes its weight as 0, which
// leaves the values of the nearer tables exactly as the separate formulas give them.
void CAPERenderer::InterpolateRow(uint8_t* dst, const uint32_t* bins, uint32_t W, const uint8_t* rowLo,
                                  const uint8_t* rowHi, float rowF, const uint32_t* lo, const uint32_t* hi,
                                  const float* f) {
  uint32_t x = 0;
#if defined(__SSE2__)
  const __m128 rf = _mm_set1_ps(rowF), zero = _mm_setzero_ps(), full = _mm_set1_ps(255.0f);
  for (; x + 4 <= W; x += 4) {
    const uint32_t* b = bins + x;
    auto gather = [&](const uint8_t* rowTables, const uint32_t* offsets) {
      return _mm_cvtepi32_ps(_mm_setr_epi32(rowTables[offsets[x] + b[0]], rowTables[offsets[x + 1] + b[1]],
                                            rowTables[offsets[x + 2] + b[2]], rowTables[offsets[x + 3] + b[3]]));
    };
    const __m128 a = gather(rowLo, lo), ab = gather(rowLo, hi), c = gather(rowHi, lo), cd = gather(rowHi, hi);
    const __m128 cf = _mm_loadu_ps(f + x);
    const __m128 top = _mm_add_ps(_mm_mul_ps(cf, _mm_sub_ps(ab, a)), a);
    const __m128 bottom = _mm_add_ps(_mm_mul_ps(cf, _mm_sub_ps(cd, c)), c);
    __m128 v = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(bottom, top), rf), top);
    v = _mm_min_ps(_mm_max_ps(v, zero), full);
    __m128i packed = _mm_cvttps_epi32(v);
    packed = _mm_packus_epi16(_mm_packs_epi32(packed, packed), packed);
    const uint32_t word = static_cast<uint32_t>(_mm_cvtsi128_si32(packed));
    std::memcpy(dst + x, &word, sizeof(word));
  }
#endif
  for (; x < W; ++x) {
    const uint32_t b = bins[x];
    const float a = rowLo[lo[x] + b], ab = rowLo[hi[x] + b], c = rowHi[lo[x] + b], cd = rowHi[hi[x] + b];
    const float top = f[x] * (ab - a) + a;
    const float bottom = f[x] * (cd - c) + c;
    const float v = (bottom - top) * rowF + top;
    dst[x] = static_cast<uint8_t>(std::clamp(v, 0.0f, 255.0f));
  }
}

template <typename RowBins>
void CAPERenderer::Interpolate(uint8_t* out, const SGrid& grid, const RowBins& rowBins) {
  const uint32_t W = grid.W, H = grid.H, N = m_bins;
  // The table and weight of each column and row: the interpolation pair, or within an
  // edge band the pair's nearer table (the tile's own) with weight 0.
  struct SAxis {
    uint32_t lo, hi;
    float f;
  };
  auto axis = [](uint32_t p, uint32_t size, uint32_t tile, uint32_t half) {
    SAxis a;
    const int64_t d = int64_t{p} - half;
    const uint32_t i = d > 0 ? std::min(static_cast<uint32_t>(d) / tile, kTiles - 1) : 0;
    a.lo = i;
    a.hi = std::min(i + 1, kTiles - 1);
    a.f = d > 0 ? static_cast<float>(static_cast<int64_t>(d) - int64_t{i} * tile) / static_cast<float>(tile) : 0.0f;
    if (p < half || p > size - half) a.f = 0.0f;
    return a;
  };
  // Kept from frame to frame (one size of frame allocates once).
  std::vector<uint32_t>& colLo = m_colLo;
  std::vector<uint32_t>& colHi = m_colHi;
  std::vector<float>& colF = m_colF;
  if (colLo.size() != W) {
    colLo.resize(W);
    colHi.resize(W);
    colF.resize(W);
  }
  for (uint32_t x = 0; x < W; ++x) {
    const SAxis a = axis(x, W, grid.tw, grid.hw);
    colLo[x] = a.lo * N;
    colHi[x] = a.hi * N;
    colF[x] = a.f;
  }
  const uint8_t* tables = m_tables.data();
  ParallelRange(H, [&](uint32_t y) {
    const RowBins binsOf = rowBins;
    const SAxis row = axis(y, H, grid.th, grid.hh);
    uint32_t bins[kRowBlock];
    for (uint32_t x0 = 0; x0 < W; x0 += kRowBlock) {
      const uint32_t count = std::min(W - x0, kRowBlock);
      binsOf(size_t{y} * W + x0, count, bins);
      InterpolateRow(out + size_t{y} * W + x0, bins, count, tables + size_t{row.lo} * kTiles * N,
                     tables + size_t{row.hi} * kTiles * N, row.f, colLo.data() + x0, colHi.data() + x0,
                     colF.data() + x0);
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
    // A tile counts each pixel at its table bin and is looked up at its interpolation
    // bin; both are monotone in the shifted value (or take two values), so the bins of a
    // row follow from its smallest and largest shifted value.
    auto tableBin = [binLo, lim](int64_t v) { return static_cast<uint32_t>(v < binLo ? binLo : std::min(v, lim)); };
    auto readBin = [last](int64_t v) { return static_cast<uint32_t>(std::clamp<int64_t>(v, 0, last)); };
    BuildTables(grid, [px, shift, tableBin, readBin](size_t begin, size_t end, uint32_t* count,
                                                     detail::SBinRange& counted, detail::SBinRange& read) {
      int64_t vMin = INT64_MAX, vMax = INT64_MIN;
      for (size_t i = begin; i < end; ++i) {
        const int64_t v = static_cast<int64_t>(px[i]) >> shift;
        count[tableBin(v)]++;
        vMin = std::min(vMin, v);
        vMax = std::max(vMax, v);
      }
      const uint32_t a = tableBin(vMin), b = tableBin(vMax);
      counted.Add({std::min(a, b), std::max(a, b)});
      read.Add({readBin(vMin), readBin(vMax)});
    });
    Interpolate(out, grid, [px, shift, readBin](size_t begin, uint32_t count, uint32_t* bins) {
      for (uint32_t k = 0; k < count; ++k) bins[k] = readBin(static_cast<int64_t>(px[begin + k]) >> shift);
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
    BuildTables(grid, [px, bins, rescale](size_t begin, size_t end, uint32_t* count, detail::SBinRange& counted,
                                         detail::SBinRange& read) {
      rescale.Levels(px + begin, end - begin, bins + begin);
      uint32_t lo = UINT32_MAX, hi = 0;
      for (size_t i = begin; i < end; ++i) {
        const uint32_t b = bins[i];
        count[b]++;
        lo = std::min(lo, b);
        hi = std::max(hi, b);
      }
      counted.Add({lo, hi});
      read.Add({lo, hi});
    });
    Interpolate(out, grid, [bins](size_t begin, uint32_t count, uint32_t* rowBins) {
      for (uint32_t k = 0; k < count; ++k) rowBins[k] = bins[begin + k];
    });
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
