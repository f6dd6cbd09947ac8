// SRoi's rasterisation into its bitmask and the pixel lists taken from it.

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "roi/RoiRaster.h"
#include "zvk/reduce/Roi.h"

namespace zvk::reduce {

namespace {

// Turns an ROI's scaledPoints into a mask of one byte per pixel and reads pixel lists back from
// it. UpdateBitmask clears the mask, draws the shape that the type calls for and leaves a
// rectangle in maskBounds, which MaskScanRect widens and clips so that scans can skip the rest.
// GetIndicies lists the selected pixels, GetCenterIndicies appends four more around the centre,
// and GetCenter takes those four off again once values and status hold their readings. Listed
// indices are row-major in the caller's frame width, while mask rows lie bitmaskStride bytes
// apart.
constexpr double kCoordLimit = 1 << 24;

// Clamps before the cast, since converting a double outside the integer's range is undefined. NaN
// becomes a large negative number that Inside rejects, and the 64-bit result leaves room to
// subtract 1 from it.
int64_t Pinned(double v) {
  if (std::isnan(v)) return std::numeric_limits<int32_t>::min();
  return static_cast<int64_t>(std::clamp(v, -kCoordLimit, kCoordLimit));
}

// Limits a rectangle edge to 0..size. The negated test sends NaN to 0 as well, which a plain v <=
// 0 would let through.
int64_t ClampTo(double v, int64_t size) {
  if (!(v > 0)) return 0;
  return std::min<int64_t>(Pinned(v), size);
}

bool Inside(int64_t x, int64_t y, int64_t w, int64_t h) {
  return x >= 0 && x < w && y >= 0 && y < h;
}

SRect MakeRect(int64_t l, int64_t t, int64_t r, int64_t b) {
  return {static_cast<int>(l), static_cast<int>(t), static_cast<int>(r), static_cast<int>(b)};
}

// Fills the pixels of an ellipse inscribed in the four corners, row by row: each row
// centre line crosses the ellipse in at most one span.
void RenderEllipse(const std::vector<SPointF>& p, uint8_t* mask, uint32_t stride, SRect& bounds,
                   int64_t w, int64_t h) {
  if (!raster::FiniteInFloat(p)) {
    bounds = {0, 0, 0, 0};
    return;
  }
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  double cx = 0.0, cy = 0.0;
  for (const SPointF& q : p) {
    minX = std::min(minX, std::floor(static_cast<double>(static_cast<float>(q.x))));
    minY = std::min(minY, std::floor(static_cast<double>(static_cast<float>(q.y))));
    maxX = std::max(maxX, std::ceil(static_cast<double>(static_cast<float>(q.x))));
    maxY = std::max(maxY, std::ceil(static_cast<double>(static_cast<float>(q.y))));
    cx += q.x;
    cy += q.y;
  }
  bounds = MakeRect(ClampTo(minX, w), ClampTo(minY, h), ClampTo(maxX, w), ClampTo(maxY, h));
  if (bounds.left >= bounds.right || bounds.top >= bounds.bottom) return;
  cx /= 4.0;
  cy /= 4.0;
  // p[0]-p[1] spans one full axis and p[0]-p[3] the other, so the corners must come in order
  // around the shape. If p[0] and p[1] coincide, theta is NaN and the disc test below drops every
  // row.
  const double d01 = std::hypot(p[1].x - p[0].x, p[1].y - p[0].y);
  const double d03 = std::hypot(p[3].x - p[0].x, p[3].y - p[0].y);
  const float a = static_cast<float>(d01 / 2.0);
  const float b = static_cast<float>(d03 / 2.0);
  const double theta = std::atan2((p[1].y - p[0].y) / d01, (p[1].x - p[0].x) / d01);
  const double s = std::sin(theta), c = std::cos(theta);
  const float a2 = a * a, b2 = b * b, a2b2 = a2 * b2;
  const double x0 = bounds.left - cx, x1 = bounds.right - cx;
  for (int64_t j = bounds.top; j < bounds.bottom; ++j) {
    // For corners (0, 0) to (4, 4), row 0 has y = -1.5 and its span runs from about 0.68 to 3.32.
    // That holds the centres 1.5 and 2.5, so pixels 1 and 2 are set.
    const double y = (static_cast<double>(j) + 0.5) - cy;
    double xa, xb;
    if (std::fabs(c) >= 1e-6) {
      // In axis coordinates u = c x + s y, v = s x - c y the row is the line v = k u + jj through
      // its two ends. Substituting it into b2 u^2 + a2 v^2 = a2b2 gives the quadratic in u. The
      // transform is its own inverse, so it also carries the roots back to x.
      const double uL = c * x0 + s * y, vL = s * x0 - c * y;
      const double uR = c * x1 + s * y, vR = s * x1 - c * y;
      const double k = (vR - vL) / (uR - uL);
      const double jj = vL - k * uL;
      const double qa = a2 * k * k + b2;
      const double qb = 2.0 * a2 * k * jj;
      const double qc = a2 * jj * jj - a2b2;
      const double disc = qb * qb - 4.0 * qa * qc;
      // Negative means the row misses the ellipse; the negated form skips NaN too.
      if (!(disc >= 0.0)) continue;
      const double root = std::sqrt(disc);
      const double u1 = (-qb - root) / (2.0 * qa), u2 = (-qb + root) / (2.0 * qa);
      xa = u1 * c + (k * u1 + jj) * s + cx;
      xb = u2 * c + (k * u2 + jj) * s + cx;
    } else {
      // First axis (nearly) vertical: along a row u hardly changes, so the row cannot be
      // written as v = K u + J. Solve the ellipse for x on the row directly instead.
      const double qa = c * c / a2 + s * s / b2;
      const double qb = 2.0 * c * s * y * (1.0 / a2 - 1.0 / b2);
      const double qc = s * s * y * y / a2 + c * c * y * y / b2 - 1.0;
      const double disc = qb * qb - 4.0 * qa * qc;
      if (!(disc >= 0.0)) continue;
      const double root = std::sqrt(disc);
      xa = (-qb - root) / (2.0 * qa) + cx;
      xb = (-qb + root) / (2.0 * qa) + cx;
    }
    uint8_t* row = mask + static_cast<size_t>(j) * stride;
    // With a negative c the smaller u lies at the larger x, so the ends are put in order here.
    raster::FillSpan(row, std::min(xa, xb), std::max(xa, xb), bounds, static_cast<uint32_t>(w));
  }
}

void RenderPolyline(const std::vector<SPointF>& p, uint8_t* mask, uint32_t stride, SRect& bounds,
                    int64_t w, int64_t h) {
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const SPointF& q : p) {
    minX = std::min(minX, std::floor(q.x));
    minY = std::min(minY, std::floor(q.y));
    // Ends are rounded to a pixel and right is exclusive, hence the extra half: x = 2.6 sets pixel
    // 3 and needs right = 4, which is ceil(3.1).
    maxX = std::max(maxX, std::ceil(q.x + 0.5));
    maxY = std::max(maxY, std::ceil(q.y + 0.5));
  }
  bounds = MakeRect(ClampTo(minX, w), ClampTo(minY, h), ClampTo(maxX, w), ClampTo(maxY, h));
  std::vector<SPoint> pixels;
  for (size_t k = 1; k < p.size(); ++k) {
    pixels.clear();
    // Capped before narrowing, as a width of 65536 would wrap to 0. Only pixels inside the capped
    // size come back, so the mask write below stays in range.
    raster::GetPolylinePoints(p[k - 1], p[k], static_cast<uint16_t>(std::min<int64_t>(w, 65535)),
                              static_cast<uint16_t>(std::min<int64_t>(h, 65535)), pixels);
    for (const SPoint& q : pixels) mask[static_cast<size_t>(q.y) * stride + q.x] = 1;
  }
}

}  // namespace

void SRoi::UpdateBitmask() {
  // An isotherm's mask is not drawn from points, so it must survive this call unchanged.
  if (!bitmask || type == ERoiType::Isotherm) return;
  MaskChanged();
  std::memset(bitmask.get(), 0, static_cast<size_t>(bitmaskStride) * bitmaskHeight);
  if (scaledPoints.empty()) {
    maskBounds = {0, 0, 0, 0};
    return;
  }
  const int64_t w = bitmaskWidth, h = bitmaskHeight;
  // Starts as the whole mask. A shape that draws nothing, such as a line of one point or an
  // ellipse without exactly four corners, keeps these bounds over an all-zero mask, and a scan
  // then finds no pixel.
  maskBounds = MakeRect(0, 0, w, h);
  uint8_t* mask = bitmask.get();
  const SPointF& p = scaledPoints.front();
  switch (type) {
    case ERoiType::Rect:
    case ERoiType::Polygon:
    case ERoiType::Freehand:
    case ERoiType::Square:
      raster::RenderPolygonToBitmask(scaledPoints, mask, static_cast<uint16_t>(std::min<int64_t>(w, 65535)),
                                     static_cast<uint16_t>(std::min<int64_t>(h, 65535)),
                                     bitmaskStride, maskBounds);
      break;
    case ERoiType::Cursor:
    case ERoiType::Crosshair: {
      const int64_t x = Pinned(std::round(p.x)), y = Pinned(std::round(p.y));
      if (Inside(x, y, w, h)) {
        maskBounds = MakeRect(x, y, x + 1, y + 1);
        mask[static_cast<size_t>(y) * bitmaskStride + x] = 1;
      } else {
        maskBounds = {0, 0, 0, 0};
      }
      break;
    }
    case ERoiType::MeasurementCursor: {
      const int64_t x = Pinned(std::round(p.x)), y = Pinned(std::round(p.y));
      // A 3 x 3 block around the rounded point, cut at the borders: x = 0 gives columns 0 and 1
      // only. A block wholly outside collapses to an empty range.
      const int64_t l = ClampTo(x - 1, w), r = ClampTo(x + 2, w);
      const int64_t t = ClampTo(y - 1, h), b = ClampTo(y + 2, h);
      maskBounds = MakeRect(l, t, r, b);
      for (int64_t j = t; j < b; ++j)
        if (r > l) std::memset(mask + static_cast<size_t>(j) * bitmaskStride + l, 1, static_cast<size_t>(r - l));
      break;
    }
    case ERoiType::Line:
    case ERoiType::MultiLine:
      if (scaledPoints.size() > 1) RenderPolyline(scaledPoints, mask, bitmaskStride, maskBounds, w, h);
      break;
    case ERoiType::Ellipse:
    case ERoiType::Circle:
      if (scaledPoints.size() == 4) RenderEllipse(scaledPoints, mask, bitmaskStride, maskBounds, w, h);
      break;
    default:
      break;
  }
}

// Accepts crossed bounds and reads one column and row past the far edges. Line ends need that
// margin: x = 2.5 rounds to pixel 3 while RenderPolyline's right edge is ceil(3.0) = 3. The sum is
// taken in 64 bits so that it cannot overflow, then cut to the mask.
SRect SRoi::MaskScanRect() const {
  const int64_t w = bitmaskWidth, h = bitmaskHeight;
  const int64_t x0 = std::max<int64_t>(std::min(maskBounds.left, maskBounds.right), 0);
  const int64_t x1 = std::min<int64_t>(int64_t{std::max(maskBounds.left, maskBounds.right)} + 1, w);
  const int64_t y0 = std::max<int64_t>(std::min(maskBounds.top, maskBounds.bottom), 0);
  const int64_t y1 = std::min<int64_t>(int64_t{std::max(maskBounds.top, maskBounds.bottom)} + 1, h);
  if (!bitmask || x0 >= x1 || y0 >= y1) return {0, 0, 0, 0};
  return MakeRect(x0, y0, x1, y1);
}

bool SRoi::SelectsAnyPixel() const {
  if (useOwnValues) return !indices.empty();
  // No mask means the whole frame is selected, in line with GetIndicies.
  if (!bitmask) return true;
  const SRect r = MaskScanRect();
  for (int64_t j = r.top; j < r.bottom; ++j) {
    const uint8_t* row = bitmask.get() + static_cast<size_t>(j) * bitmaskStride;
    for (int64_t i = r.left; i < r.right; ++i)
      if (row[i]) return true;
  }
  return false;
}

void SRoi::DropCenterWithoutPixels() {
  // The mask is scanned only if the statistics hold no values; NaN then marks the centre as having
  // no reading.
  if (!stats.HasValues() && !SelectsAnyPixel()) stats.centerValue = std::numeric_limits<double>::quiet_NaN();
}

void SRoi::GetIndicies(uint16_t width, uint16_t height, std::vector<uint32_t>& out) const {
  out.clear();
  if (!bitmask) {
    // Widened first: two uint16_t operands promote to int, and 65535 * 65535 overflows that but
    // fits in uint32_t.
    const uint32_t n = uint32_t{width} * height;
    out.reserve(n);
    for (uint32_t i = 0; i < n; ++i) out.push_back(i);
    return;
  }
  // The mask's own size also bounds the scan, so that a caller's larger frame size
  // cannot read past it.
  const SRect r = MaskScanRect();
  const int64_t x0 = r.left, x1 = std::min<int64_t>(r.right, width);
  const int64_t y0 = r.top, y1 = std::min<int64_t>(r.bottom, height);
  for (int64_t j = y0; j < y1; ++j) {
    const uint8_t* row = bitmask.get() + static_cast<size_t>(j) * bitmaskStride;
    for (int64_t i = x0; i < x1; ++i)
      if (row[i]) out.push_back(static_cast<uint32_t>(j * width + i));
  }
}

// Clears indices, so it has to run before the centre pixels are appended. The resizes keep the
// three lists parallel but do not reset entries already present.
void SRoi::GetIndicies(uint16_t width, uint16_t height) {
  GetIndicies(width, height, indices);
  values.resize(indices.size());
  status.resize(indices.size());
}

// Appends exactly four indices whatever the shape, without clearing out, because GetCenter removes
// a fixed four. With no points they are all 0 and the centre is (-1, -1).
void SRoi::GetCenterIndicies(uint16_t width, uint16_t height, std::vector<uint32_t>& out,
                             SPointF& center) const {
  if (scaledPoints.empty()) {
    center = {-1.0, -1.0};
    out.insert(out.end(), 4, 0u);
    return;
  }
  double minX = INFINITY, minY = INFINITY, maxX = -INFINITY, maxY = -INFINITY;
  for (const SPointF& p : scaledPoints) {
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // An area shape from x = 10 to 14 has its middle at 12, so index 11.5, and takes columns 11 and
  // 12. From 10 to 13 it lands on 11 exactly, and that column is listed twice, which leaves the
  // average right.
  double cx = (minX + maxX) / 2.0, cy = (minY + maxY) / 2.0;
  switch (type) {
    case ERoiType::Cursor:
    case ERoiType::Crosshair:
    case ERoiType::MeasurementCursor:
      // Point shapes rasterise a point to its rounded pixel: that pixel is the centre.
      cx = std::round(scaledPoints.front().x), cy = std::round(scaledPoints.front().y);
      break;
    case ERoiType::Line:
    case ERoiType::MultiLine:
      // Segment ends are rounded to pixels: whole coordinates already name pixel centres.
      break;
    default:
      // Area shapes cover pixel (i, j) by its centre (i + 0.5, j + 0.5): back to indices.
      cx -= 0.5, cy -= 0.5;
      break;
  }
  // Stored before clamping, so the centre may lie outside the frame while the four indices do not.
  center = {cx, cy};
  auto clampIndex = [](double v, uint16_t size) -> int64_t {
    const int64_t top = size > 0 ? size - 1 : 0;
    if (!(v > 0)) return 0;
    return std::min<int64_t>(Pinned(v), top);
  };
  const int64_t x0 = clampIndex(std::floor(cx), width), x1 = clampIndex(std::ceil(cx), width);
  const int64_t y0 = clampIndex(std::floor(cy), height), y1 = clampIndex(std::ceil(cy), height);
  out.push_back(static_cast<uint32_t>(y0 * width + x0));
  out.push_back(static_cast<uint32_t>(y0 * width + x1));
  out.push_back(static_cast<uint32_t>(y1 * width + x0));
  out.push_back(static_cast<uint32_t>(y1 * width + x1));
}

void SRoi::GetCenterIndicies(uint16_t width, uint16_t height) {
  GetCenterIndicies(width, height, indices, centerPoint);
  values.resize(indices.size());
  status.resize(indices.size());
}

// Call once per GetCenterIndicies: a second call would average and drop four of the shape's own
// pixels.
void SRoi::GetCenter() {
  const size_t n = values.size();
  if (n < 4 || status.size() < 4 || indices.size() < 4) return;
  // Summed in float in a fixed order; regrouping the terms can change the last bits of the result.
  const float sum = ((values[n - 3] + values[n - 4]) + values[n - 2]) + values[n - 1];
  centerValue = static_cast<double>(sum) * 0.25;
  const size_t m = status.size();
  // A flag raised on one of the four pixels marks the centre.
  centerStatus = status[m - 4] | status[m - 3] | status[m - 2] | status[m - 1];
  values.resize(n - 4);
  status.resize(m - 4);
  indices.resize(indices.size() - 4);
}

void SRoi::GetLineProfilePoints(std::vector<SPoint>& out) const {
  std::vector<uint32_t> counts;
  GetLineProfilePoints(out, counts);
}

// Appends to both lists without clearing them, one count per segment, possibly 0. A shared corner
// counts for the earlier segment: (0,0)-(3,0)-(3,2) gives 4 and 2.
void SRoi::GetLineProfilePoints(std::vector<SPoint>& out, std::vector<uint32_t>& counts) const {
  if (type != ERoiType::Line && type != ERoiType::MultiLine) return;
  const auto w = static_cast<uint16_t>(std::min<uint32_t>(bitmaskWidth, 65535));
  const auto h = static_cast<uint16_t>(std::min<uint32_t>(bitmaskHeight, 65535));
  for (size_t k = 1; k < scaledPoints.size(); ++k)
    counts.push_back(raster::GetPolylinePoints(scaledPoints[k - 1], scaledPoints[k], w, h, out));
}

}  // namespace zvk::reduce
