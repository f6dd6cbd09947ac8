// Rasterisation of ROI shapes into bitmasks and pixel lists. Every rounding and tie rule
// here decides which pixels a user's ROI measures, so each step is spelled out.

#include "roi/RoiRaster.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <limits>

namespace zvk::reduce::raster {

namespace {

// Coordinates far outside any image are pinned here before integer conversion, so that
// hostile points cannot overflow; every pixel of a 65535-pixel image stays exact.
constexpr double kCoordLimit = 1 << 24;

int64_t PinnedInt(double v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  return static_cast<int64_t>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// round(float(v)) in single precision: how segment ends and cursor points pick a pixel.
int64_t Round32(double v) { return PinnedInt(std::round(static_cast<float>(v))); }

int64_t FloorDiv2(int64_t v) { return v >= 0 ? v / 2 : -((1 - v) / 2); }

}  // namespace

void FillSpan(uint8_t* row, double s, double e, const SRect& bounds, uint32_t width) {
  if (std::isnan(s) || std::isnan(e)) return;
  // The pixels the span may touch: the bounds, cut to the row in 64 bits, so that empty,
  // crossed or outside bounds (an ellipse of no width on the left edge has 0..0) set none.
  const int64_t lo = std::max<int64_t>(bounds.left, 0);
  const int64_t hi = std::min<int64_t>(bounds.right, width);
  if (hi <= lo) return;
  s = std::clamp(s, -kCoordLimit, kCoordLimit);
  e = std::clamp(e, -kCoordLimit, kCoordLimit);
  // Floor division on both ends: a span ending in [0, 0.5) covers no centre, so it must
  // not reach pixel 0 (truncating division would round -1/2 up to 0).
  int64_t first = FloorDiv2(static_cast<int64_t>(std::ceil(2.0 * s)));
  int64_t last = FloorDiv2(static_cast<int64_t>(std::floor(static_cast<float>(2.0 * e))) - 1);
  if (first >= hi || last < lo) return;
  first = std::max(first, lo);
  last = std::min(last, hi - 1);
  if (last >= first) std::memset(row + first, 1, static_cast<size_t>(last - first + 1));
}

bool FiniteInFloat(const std::vector<SPointF>& points) {
  return std::all_of(points.begin(), points.end(), [](const SPointF& p) {
    return std::isfinite(static_cast<float>(p.x)) && std::isfinite(static_cast<float>(p.y));
  });
}

namespace {

struct SEdge {
  int32_t end;
  int32_t start;
  double x;
  double dx;
  double xTop;
  double xBot;
  double yTop;
  double yBot;
};

// Half-rows: h stands for y = h / 2; row j's centre is h = 2j + 1.
constexpr double kHalfRowLimit = 1 << 22;

void AddEdge(std::vector<SEdge>& edges, SPointF a, SPointF b) {
  const SPointF top = a.y <= b.y ? a : b;
  const SPointF bot = a.y <= b.y ? b : a;
  if (std::isnan(top.y) || std::isnan(bot.y) || std::isnan(top.x) || std::isnan(bot.x)) return;
  SEdge e{};
  e.xTop = top.x, e.xBot = bot.x, e.yTop = top.y, e.yBot = bot.y;
  e.start = static_cast<int32_t>(std::clamp(std::ceil(2.0 * top.y), -kHalfRowLimit, kHalfRowLimit));
  e.end = static_cast<int32_t>(std::clamp(std::floor(2.0 * bot.y), -kHalfRowLimit, kHalfRowLimit));
  const bool startEven = (e.start & 1) == 0;
  if (e.start == e.end && startEven) return;
  if (startEven) ++e.start;
  const bool endEven = (e.end & 1) == 0;
  if (bot.y - std::floor(bot.y) == 0.5) {
    if (endEven) --e.end;
  } else if (!endEven) {
    ++e.end;
  }
  if (std::fabs(e.yTop - e.yBot) < DBL_EPSILON) {
    e.end = e.start + 1;
    e.x = e.xTop;
    e.dx = 0.0;
  } else {
    e.dx = (e.xBot - e.xTop) / (2.0 * (e.yBot - e.yTop));
    e.x = e.xTop + e.dx * (e.start - 2.0 * e.yTop);
  }
  const auto at = std::upper_bound(edges.begin(), edges.end(), e.start,
                                   [](int32_t s, const SEdge& x) { return s < x.start; });
  edges.insert(at, e);
}

// One row centre: the crossings of the active edges, paired into spans.
void FillRow(std::vector<SEdge>& active, std::vector<double>& crossings, uint8_t* row,
             const SRect& bounds, uint32_t width) {
  crossings.clear();
  for (const SEdge& e : active) {
    if (e.yTop == e.yBot) continue;
    crossings.insert(std::upper_bound(crossings.begin(), crossings.end(), e.x), e.x);
  }
  for (SEdge& e : active) e.x += e.dx;
  for (const SEdge& e : active) {
    if (e.yTop != e.yBot) continue;
    crossings.push_back(std::min(e.xTop, e.xBot));
    crossings.push_back(std::max(e.xTop, e.xBot));
  }
  for (size_t k = 0; k + 1 < crossings.size(); k += 2) FillSpan(row, crossings[k], crossings[k + 1], bounds, width);
}

// Calls visit(u, v) for the interior pixels of the walk along the longer axis of a..b,
// lowest u first; `alongY` tells which axis u is and `swapped` whether b comes first.
template <typename Visit>
void WalkSegment(SPointF a, SPointF b, bool& alongY, bool& swapped, const Visit& visit) {
  alongY = std::fabs(b.y - a.y) > std::fabs(b.x - a.x);
  double au = alongY ? a.y : a.x, av = alongY ? a.x : a.y;
  double bu = alongY ? b.y : b.x, bv = alongY ? b.x : b.y;
  swapped = au > bu;
  if (swapped) std::swap(au, bu), std::swap(av, bv);
  if (!std::isfinite(au) || !std::isfinite(bu) || !std::isfinite(av) || !std::isfinite(bv)) return;
  const float fdu = static_cast<float>(bu - au);
  const float slope = fdu == 0.0f ? 1.0f : static_cast<float>(bv - av) / fdu;
  const int64_t first = PinnedInt(std::floor(static_cast<float>(au) + 0.5f));
  const int64_t last = PinnedInt(std::floor(static_cast<float>(bu) + 0.5f));
  float v = static_cast<float>((static_cast<double>(first) - au) * slope + av + slope);
  // Finite ends whose span overflows a float give a slope of inf / inf; nothing of such a
  // walk can be stepped in single precision, and converting it would be undefined.
  if (!std::isfinite(slope) || !std::isfinite(v)) return;
  int64_t u = first + 1;
  // No image reaches beyond 65535: a walk far outside starts where pixels can be inside
  // (computed rather than stepped, so that hostile lengths cannot stall the loop).
  constexpr int64_t kLow = -1, kHigh = 65536;
  if (u < kLow) {
    v = static_cast<float>(v + static_cast<double>(slope) * static_cast<double>(kLow - u));
    u = kLow;
  }
  const int64_t stop = std::min<int64_t>(last, kHigh);
  for (; u < stop; ++u) {
    const float vf = std::floor(v);
    const int64_t vi = static_cast<int64_t>(std::clamp<double>(vf, -kCoordLimit, kCoordLimit)) +
                       (v - vf > 0.5f ? 1 : 0);
    visit(u, vi);
    v += slope;
  }
}

bool Inside(int64_t x, int64_t y, int64_t w, int64_t h) {
  return x >= 0 && x < w && y >= 0 && y < h;
}

}  // namespace

void RenderPolygonToBitmask(const std::vector<SPointF>& points, uint8_t* bitmask,
                            uint16_t width, uint16_t height, uint32_t stride, SRect& bounds) {
  if (points.empty()) return;
  if (!FiniteInFloat(points)) {
    bounds = {0, 0, 0, 0};
    return;
  }
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const SPointF& p : points) {
    minX = std::min(minX, std::floor(static_cast<double>(static_cast<float>(p.x))));
    minY = std::min(minY, std::floor(static_cast<double>(static_cast<float>(p.y))));
    maxX = std::max(maxX, std::ceil(static_cast<double>(static_cast<float>(p.x))));
    maxY = std::max(maxY, std::ceil(static_cast<double>(static_cast<float>(p.y))));
  }
  auto clampBound = [](double v, int size) {
    return static_cast<int>(std::max<int64_t>(std::min<int64_t>(PinnedInt(v), size), 0));
  };
  bounds = {clampBound(minX, width), clampBound(minY, height), clampBound(maxX, width),
            clampBound(maxY, height)};
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return;

  std::vector<SEdge> edges;
  edges.reserve(points.size());
  for (size_t k = 1; k < points.size(); ++k) AddEdge(edges, points[k - 1], points[k]);
  AddEdge(edges, points.back(), points.front());

  const int32_t h0 = 2 * bounds.top;
  const int32_t hEnd = 2 * bounds.bottom;
  std::vector<SEdge> active;
  size_t next = 0;  // first edge not yet activated (edges are sorted by start)
  for (; next < edges.size() && edges[next].start < h0; ++next) {
    SEdge e = edges[next];
    if (e.end <= h0) continue;
    e.x += (h0 - e.start) * e.dx;
    active.push_back(e);
  }
  std::vector<double> crossings;
  for (int32_t h = h0; h < hEnd; ++h) {
    for (; next < edges.size() && edges[next].start == h; ++next)
      if (edges[next].end > h) active.push_back(edges[next]);
    // An edge leaves once its end is reached (or passed: an edge between two row centres
    // has end < start and must never count).
    std::erase_if(active, [h](const SEdge& e) { return e.end <= h; });
    if (h & 1) {
      uint8_t* row = bitmask + static_cast<size_t>((h - 1) / 2) * stride;
      FillRow(active, crossings, row, bounds, width);
    } else {
      for (SEdge& e : active) e.x += e.dx;
    }
  }
}

uint32_t GetPolylinePoints(SPointF a, SPointF b, uint16_t width, uint16_t height,
                           std::vector<SPoint>& out) {
  const size_t before = out.size();
  const int64_t ax = Round32(a.x), ay = Round32(a.y), bx = Round32(b.x), by = Round32(b.y);
  auto appendEnd = [&](int64_t x, int64_t y) {
    const SPoint p{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    if (Inside(x, y, width, height) && (out.empty() || out.back() != p)) out.push_back(p);
  };
  appendEnd(ax, ay);
  const size_t walkStart = out.size();
  bool alongY = false, swapped = false;
  WalkSegment(a, b, alongY, swapped, [&](int64_t u, int64_t v) {
    const int64_t x = alongY ? v : u, y = alongY ? u : v;
    // The walk advances u strictly, so no walk pixel repeats the one before it.
    if (Inside(x, y, width, height)) out.push_back({static_cast<int32_t>(x), static_cast<int32_t>(y)});
  });
  // A walk that ran from b to a is listed from a to b.
  if (swapped) std::reverse(out.begin() + static_cast<ptrdiff_t>(walkStart), out.end());
  appendEnd(bx, by);
  return static_cast<uint32_t>(out.size() - before);
}

}  // namespace zvk::reduce::raster
