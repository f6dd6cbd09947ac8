#include <algorithm>
#include <cmath>
#include <cstring>

#include "SubScalerTables.h"
#include "zvk/ParallelRanges.h"
#include "zvk/imaging/DisplaySubScalers.h"

namespace zvk::reduce {

using namespace detail;

namespace {

constexpr uint32_t kGrid = 8;

// Where one axis of a pixel falls: the tile index along it and, when it lies between two
// tile centres, the weight of the next tile.
struct SAxis {
  uint32_t tile = 0;
  bool blend = false;
  float weight = 0.0f;
};

// `pos` along an axis of `extent` pixels with tiles of `tileSize`. A position in a border
// band takes one tile; between the bands it blends two. `otherInBand` marks a corner.
SAxis PlaceOnAxis(uint32_t pos, uint32_t extent, uint32_t tileSize, bool otherInBand) {
  SAxis a;
  // Below 8 pixels every position belongs to the last tile of the axis.
  if (tileSize == 0) {
    a.tile = kGrid - 1;
    return a;
  }
  const uint32_t half = extent / 16;
  const bool low = pos < half;
  const bool high = pos >= extent - half;
  const uint32_t d = low ? 0 : pos - half;
  if (low || high) {
    // The corner squares take their own tile unblended.
    if (otherInBand)
      a.tile = std::min(pos / tileSize, kGrid - 1);
    else
      a.tile = low ? 0 : std::min(d / tileSize, kGrid - 1);
    return a;
  }
  a.tile = std::min(d / tileSize, kGrid - 2);
  a.blend = true;
  a.weight = static_cast<float>(d - a.tile * tileSize) / static_cast<float>(tileSize);
  return a;
}

bool InBand(uint32_t pos, uint32_t extent, uint32_t tileSize) {
  if (tileSize == 0) return false;
  const uint32_t half = extent / 16;
  return pos < half || pos >= extent - half;
}

}  // namespace

CClaheScaler::CClaheScaler() = default;

const uint8_t* CClaheScaler::tileMap(int tile) const {
  // Before the first update every tile's map is zeros, as freshly allocated tables were.
  static const std::vector<uint8_t> zeros(kBins);
  if (!maps_.data()) return zeros.data();
  return maps_.data() + static_cast<size_t>(tile) * kBins;
}

void CClaheScaler::UpdateColorMap(const uint16_t* values, uint32_t width, uint32_t height, uint16_t low,
                                  uint16_t high) {
  if (lock_) return;
  if (!maps_.data()) {
    histograms_ = TZeroedTable<uint32_t>(static_cast<size_t>(kTiles) * kBins);
    cumulatives_ = TZeroedTable<uint32_t>(static_cast<size_t>(kTiles) * (kBins + 1));
    maps_ = TZeroedTable<uint8_t>(static_cast<size_t>(kTiles) * kBins);
  }
  const uint32_t tw = width / kGrid;
  const uint32_t th = height / kGrid;
  ForEachRangeParallel(kTiles, 1, [&](size_t first, size_t end) {
    for (auto tile = static_cast<int>(first); tile != static_cast<int>(end); ++tile) {
      const uint32_t row = static_cast<uint32_t>(tile) / kGrid;
      const uint32_t col = static_cast<uint32_t>(tile) % kGrid;
      const uint32_t x0 = col * tw;
      const uint32_t x1 = col == kGrid - 1 ? width : x0 + tw;
      const uint32_t y0 = row * th;
      const uint32_t y1 = row == kGrid - 1 ? height : y0 + th;
      uint32_t* histogram = histograms_.data() + static_cast<size_t>(tile) * kBins;
      ClampedHistogram(values, width, x0, x1, y0, y1, low, high, histogram);
      PlateauMap(histogram, limit_, cumulatives_.data() + static_cast<size_t>(tile) * (kBins + 1),
                 maps_.data() + static_cast<size_t>(tile) * kBins);
    }
  });
}

uint8_t CClaheScaler::IndexAt(uint16_t v, uint32_t x, uint32_t y, uint32_t width, uint32_t height) const {
  const uint32_t tw = width / kGrid;
  const uint32_t th = height / kGrid;
  const SAxis h = PlaceOnAxis(x, width, tw, InBand(y, height, th));
  const SAxis vert = PlaceOnAxis(y, height, th, InBand(x, width, tw));
  auto m = [&](uint32_t r, uint32_t c) { return static_cast<float>(tileMap(static_cast<int>(r * kGrid + c))[v]); };
  const uint32_t r = vert.tile;
  const uint32_t c = h.tile;
  float result;
  if (h.blend && vert.blend) {
    const float top = h.weight * (m(r, c + 1) - m(r, c)) + m(r, c);
    const float bottom = h.weight * (m(r + 1, c + 1) - m(r + 1, c)) + m(r + 1, c);
    result = (bottom - top) * vert.weight + top;
  } else if (vert.blend) {
    result = (m(r + 1, c) - m(r, c)) * vert.weight + m(r, c);
  } else if (h.blend) {
    result = (m(r, c + 1) - m(r, c)) * h.weight + m(r, c);
  } else {
    result = m(r, c);
  }
  // Past the last tile centre of a frame whose size is no multiple of 8 the weights
  // exceed 1 and extrapolate; the index saturates rather than wrapping round.
  const float t = std::trunc(result);
  return static_cast<uint8_t>(t <= 0.0f ? 0 : (t >= 255.0f ? 255 : t));
}

namespace {
template <typename RowFn>
void ForEachRow(uint32_t height, RowFn fn) {
  if (height == 0) return;
  ForEachRangeParallel(height, 1, [&](size_t first, size_t end) {
    for (auto y = static_cast<uint32_t>(first); y != end; ++y) fn(y);
  });
}
}  // namespace

void CClaheScaler::ToIndexed(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride,
                             uint8_t* out) const {
  ForEachRow(height, [&](uint32_t y) {
    const uint16_t* row = values + static_cast<uint64_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) out[y * stride + x] = IndexAt(row[x], x, y, width, height);
  });
}

void CClaheScaler::ToRGBA(const uint16_t* values, uint32_t width, uint32_t height, uint32_t* out,
                          const uint32_t* colours) const {
  ForEachRow(height, [&](uint32_t y) {
    const uint64_t row = static_cast<uint64_t>(y) * width;
    for (uint32_t x = 0; x < width; ++x) out[row + x] = colours[IndexAt(values[row + x], x, y, width, height)];
  });
}

void CClaheScaler::ToRGB(const uint16_t* values, uint32_t width, uint32_t height, uint64_t stride, uint8_t* out,
                         const SRGB* colours) const {
  ForEachRow(height, [&](uint32_t y) {
    const uint16_t* row = values + static_cast<uint64_t>(y) * width;
    uint8_t* dst = out + y * stride;
    for (uint32_t x = 0; x < width; ++x) {
      const SRGB& c = colours[IndexAt(row[x], x, y, width, height)];
      dst[3 * x] = c.r;
      dst[3 * x + 1] = c.g;
      dst[3 * x + 2] = c.b;
    }
  });
}

}  // namespace zvk::reduce
