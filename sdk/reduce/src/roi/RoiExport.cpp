// A ROI's rasterisation written out: the bitmask as a still image, and an SVG drawing of
// the covered pixels with the shape over them, for inspecting which pixels a shape takes.

#include <cmath>
#include <memory>
#include <vector>

#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/StagedFile.h"
#include "zvk/StillImage.h"
#include "zvk/reduce/Roi.h"

namespace zvk::reduce {

namespace {

SPointF Mid(SPointF a, SPointF b) { return {(a.x + b.x) / 2.0, (a.y + b.y) / 2.0}; }
SPointF Add(SPointF a, SPointF b, double k) { return {a.x + k * b.x, a.y + k * b.y}; }
double Dist(SPointF a, SPointF b) { return std::hypot(b.x - a.x, b.y - a.y); }
SPointF Unit(SPointF from, SPointF to) {
  const double d = Dist(from, to);
  return {(to.x - from.x) / d, (to.y - from.y) / d};
}

// Halving stops long before this depth for any real curve; the bound only keeps
// degenerate input (infinite or NaN points) from recursing without end.
constexpr int kMaxBezierDepth = 16;

// Inserts the points of the curve that lie between p0 and p3. The caller must already have put p3
// at index and p0 just before it; a nearly straight piece inserts nothing.
void FlattenCubicBezier(SPointF p0, SPointF p1, SPointF p2, SPointF p3, std::vector<SPointF>& out,
                        size_t index, int depth = 0) {
  // The control polygon's length over the chord's is 1 for a straight piece and grows with the
  // bend. A quarter circle of radius 10 gives about 17.38 / 14.14 = 1.23, so it is split.
  const double ratio = (Dist(p0, p1) + Dist(p1, p2) + Dist(p2, p3)) / Dist(p0, p3);
  // Written as a negated >= so that a NaN ratio, such as 0 / 0 when all four points coincide, ends
  // the recursion too.
  if (!(ratio >= 1.001) || depth >= kMaxBezierDepth) return;
  const SPointF p01 = Mid(p0, p1), p12 = Mid(p1, p2), p23 = Mid(p2, p3);
  const SPointF p012 = Mid(p01, p12), p123 = Mid(p12, p23);
  const SPointF m{p0.x / 8 + 3 * p1.x / 8 + 3 * p2.x / 8 + p3.x / 8,
                  p0.y / 8 + 3 * p1.y / 8 + 3 * p2.y / 8 + p3.y / 8};
  out.insert(out.begin() + static_cast<ptrdiff_t>(index), m);
  // The second half goes first: its insertions land after m, so index is still the right place for
  // points before m. In the other order m would have moved by a number of places not known here.
  FlattenCubicBezier(m, p123, p23, p3, out, index + 1, depth + 1);
  FlattenCubicBezier(p0, p01, p012, m, out, index, depth + 1);
}

// The outline of the ellipse inscribed in four corners, as four cubic curves flattened
// into one closed list of points.
std::vector<SPointF> EllipseOutline(const std::vector<SPointF>& p) {
  // Multiplies a full side, which is twice the half-axis, so a handle is about 0.5523 of the
  // half-axis: 5.52 for a side of 20.
  constexpr double k = 0.2761423749154;
  const SPointF m01 = Mid(p[0], p[1]), m12 = Mid(p[1], p[2]), m23 = Mid(p[2], p[3]), m30 = Mid(p[3], p[0]);
  const double d01 = Dist(p[0], p[1]), d12 = Dist(p[1], p[2]);
  // These point against the direction of travel p0, p1, p2, p3, hence the minus sign on handles
  // leaving a midpoint and the plus sign on handles arriving at one.
  const SPointF u01 = Unit(p[1], p[0]), u12 = Unit(p[2], p[1]), u23 = Unit(p[3], p[2]), u30 = Unit(p[0], p[3]);
  // Neighbouring curves share an end, so curve n uses entries 3n to 3n + 3. Opposite sides are
  // taken as equally long.
  const SPointF c[13] = {m30, Add(m30, u30, -k * d12), Add(m01, u01, k * d01), m01,
                         Add(m01, u01, -k * d01), Add(m12, u12, k * d12), m12,
                         Add(m12, u12, -k * d12), Add(m23, u23, k * d01), m23,
                         Add(m23, u23, -k * d01), Add(m30, u30, k * d12), m30};
  std::vector<SPointF> out{c[0]};
  for (int curve = 0; curve < 4; ++curve) {
    out.push_back(c[3 * curve + 3]);
    FlattenCubicBezier(c[3 * curve], c[3 * curve + 1], c[3 * curve + 2], c[3 * curve + 3], out, out.size() - 1);
  }
  return out;
}

// The head must end inside an open points attribute; the quote and the tag are closed here, after
// the last pair.
void WritePoints(std::string& svg, const char* head, const std::vector<SPointF>& pts) {
  svg += head;
  for (const SPointF& q : pts) svg += Format("{},{} ", q.x, q.y);
  svg += "\"/>\n";
  for (const SPointF& q : pts)
    svg += Format("\t<ellipse cx=\"{:0.1f}\" cy=\"{:0.1f}\" rx=\"1.5\" ry=\"1.5\" fill=\"red\" stroke=\"none\"/>\n",
                  q.x, q.y);
}

void WriteShape(std::string& svg, const SRoi& roi) {
  const double left = roi.maskBounds.left, top = roi.maskBounds.top;
  // Maps pixels to drawing units, ten per pixel, from the top left of maskBounds. With left 100, x
  // 102 becomes 20, or 25 with offset 0.5, the middle of that pixel's cell.
  auto drawn = [&](const std::vector<SPointF>& pts, double offset) {
    std::vector<SPointF> out;
    for (const SPointF& q : pts) out.push_back({10.0 * (q.x - left + offset), 10.0 * (q.y - top + offset)});
    return out;
  };
  const std::vector<SPointF>& p = roi.scaledPoints;
  constexpr const char* kPolygon = "\t<polygon fill=\"none\" stroke=\"red\" stroke-width=\"1\" points=\"";
  constexpr const char* kPolyline = "\t<polyline stroke=\"red\" stroke-width=\"1\" points=\"";
  switch (roi.type) {
    case ERoiType::Rect:
    case ERoiType::Polygon:
    case ERoiType::Freehand:
    case ERoiType::Square:
      WritePoints(svg, kPolygon, drawn(p, 0.0));
      break;
    case ERoiType::Line:
    case ERoiType::MultiLine:
      WritePoints(svg, kPolyline, drawn(p, 0.5));
      break;
    // Point shapes cover the pixel their point rounds to, so the mark is drawn on that
    // pixel (flooring would put it beside the pixel for points with a fraction of .5 or more).
    case ERoiType::Cursor:
    case ERoiType::Crosshair:
      if (!p.empty())
        svg += Format("\t<rect x=\"{:0.1f}\" y=\"{:0.1f}\" width=\"5\" height=\"5\" fill=\"none\" stroke=\"red\" stroke-width=\"1\"/>\n",
                      10.0 * (std::round(p[0].x) - left) + 2.5, 10.0 * (std::round(p[0].y) - top) + 2.5);
      break;
    case ERoiType::MeasurementCursor:
      // Starts one pixel up and left of the rounded point: x 103 with left 100 gives 22.5 to 47.5,
      // so the square reaches into three columns and is centred on the middle one.
      if (!p.empty())
        svg += Format("\t<rect x=\"{:0.1f}\" y=\"{:0.1f}\" width=\"25\" height=\"25\" fill=\"none\" stroke=\"red\" stroke-width=\"1\"/>\n",
                      10.0 * (std::round(p[0].x) - (left + 1)) + 2.5,
                      10.0 * (std::round(p[0].y) - (top + 1)) + 2.5);
      break;
    case ERoiType::Ellipse:
    case ERoiType::Circle:
      // Unit would divide by zero on a side of no length, so such an ellipse gets no outline, and
      // neither does one without exactly four corners.
      if (p.size() == 4 && Dist(p[0], p[1]) != 0.0 && Dist(p[1], p[2]) != 0.0)
        WritePoints(svg, kPolygon, drawn(EllipseOutline(p), 0.0));
      break;
    default:
      break;
  }
}

// SVG paints in document order, so white ground, grey pixels, grid and shape must be appended in
// this sequence; grey after the grid would hide its lines.
std::string BuildSvg(const SRoi& roi) {
  const SRect& b = roi.maskBounds;
  // Widened before subtracting, so bounds far apart do not overflow 32 bits. right and bottom are
  // exclusive: 10 to 13 gives three columns.
  const int64_t w = int64_t{b.right} - b.left, h = int64_t{b.bottom} - b.top;
  std::string svg = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n";
  svg += Format("<svg version=\"1.1\" viewBox=\"0 0 {} {}\">\n", 10 * w, 10 * h);
  svg += "\t<defs>\n"
         "\t\t<pattern id=\"pixelOutline\" patternUnits=\"userSpaceOnUse\" x=\"0\" y=\"0\" width=\"10\" height=\"10\" viewBox=\"0 0 10 10\">\n"
         "\t\t\t<rect x=\"0\" y=\"0\" width=\"10\" height=\"10\" fill=\"none\" stroke=\"black\" stroke-width=\"1\"/>\n"
         "\t\t\t<rect x=\"4.5\" y=\"4.5\" width=\"1\" height=\"1\" fill=\"black\" stroke=\"none\"/>\n"
         "\t\t</pattern>\n"
         "\t</defs>\n";
  svg += Format("\t<rect x=\"0\" y=\"0\" width=\"{}\" height=\"{}\" fill=\"white\" stroke=\"none\"/>\n", 10 * w, 10 * h);
  for (int64_t j = 0; j < h; ++j) {
    const int64_t y = b.top + j;
    if (y < 0 || y >= roi.bitmaskHeight) continue;
    const uint8_t* row = roi.bitmask.get() + static_cast<size_t>(y) * roi.bitmaskStride;
    auto set = [&](int64_t i) {
      const int64_t x = b.left + i;
      return x >= 0 && x < roi.bitmaskWidth && row[x] != 0;
    };
    for (int64_t i = 0; i < w;) {
      if (!set(i)) {
        ++i;
        continue;
      }
      // Draws one rectangle per run of set pixels, not one per pixel: columns 2 to 4 give x 20 and
      // width 30.
      const int64_t s = i;
      while (i < w && set(i)) ++i;
      svg += Format("\t<rect x=\"{}\" y=\"{}\" width=\"{}\" height=\"10\" fill=\"lightgray\" stroke=\"none\"/>\n",
                    10 * s, 10 * j, 10 * (i - s));
    }
  }
  svg += Format("\t<rect x=\"0\" y=\"0\" width=\"{}\" height=\"{}\" fill=\"url(#pixelOutline)\" stroke=\"none\"/>\n",
                10 * w, 10 * h);
  WriteShape(svg, roi);
  svg += "</svg>\n";
  return svg;
}

}  // namespace

bool SRoi::ExportBitmask(const std::string& path) const {
  if (!bitmask || bitmaskWidth == 0 || bitmaskHeight == 0) return false;
  const size_t w = bitmaskWidth, h = bitmaskHeight;
  std::vector<uint8_t> rgb(3 * w * h);
  // Source rows step by bitmaskStride, output rows by exactly w: with w 5 and stride 8, pixel 2 of
  // row 1 is read at 10 and written at 21.
  for (size_t j = 0; j < h; ++j)
    for (size_t i = 0; i < w; ++i) {
      const uint8_t v = bitmask[j * bitmaskStride + i] ? 255 : 0;
      uint8_t* px = rgb.data() + 3 * (j * w + i);
      px[0] = px[1] = px[2] = v;
    }
  const TypedImageView view{RGB24, rgb.data(), w, h, 1, 3 * w, 3 * w * h};
  return SaveBitmapFile(view, fileSystem(), path);
}

bool SRoi::ExportSvg(const std::string& path) const {
  if (!bitmask || type == ERoiType::Image || type == ERoiType::Isotherm) return false;
  const std::string svg = BuildSvg(*this);
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fileSystem(), path, 0x28);
  if (!file) {
    logger().WriteLine(Format("ROI export: cannot create \"{}\"", path));
    return false;
  }
  if (!file->WriteBytes(svg.data(), static_cast<uint32_t>(svg.size()))) {
    // Once open, the file is handed on exactly once: to Discard after a failed write, otherwise to
    // Commit, whose result is returned to the caller.
    staged.Discard(std::move(file));
    logger().WriteLine(Format("ROI export: could not write \"{}\"", path));
    return false;
  }
  return staged.Commit(std::move(file));
}

}  // namespace zvk::reduce
