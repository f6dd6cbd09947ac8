/*
 * Rasterises ROI shapes on small images and compares masks, bounds, pixel lists, line profiles and
 * centre samples with expected values. One table of shapes feeds both the mask test and the pixel
 * list test, so a case added there is checked in both ways. Rotated ellipses are measured against
 * the ellipse equation instead, and extreme or non-finite coordinates must neither leave the image
 * nor set stray pixels. Pixel (x, y) has its centre at (x + 0.5, y + 0.5), and the right and
 * bottom of the bounds lie one past the last pixel.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "RoiTestSupport.h"
#include "zvk/reduce/Roi.h"

namespace zvk::reduce {
namespace {

using test::Block;
using test::Rasterised;
using test::SetPixels;
using test::SPx;

struct SRasterCase {
  const char* what;
  ERoiType type;
  std::vector<SPointF> points;
  uint32_t width, height;
  // Listed row by row and from left to right, because the test compares the sequence and not just
  // the set.
  std::vector<SPx> pixels;
  // Two kinds of empty result differ here: a cursor outside the image gives 0, 0, 0, 0, while a
  // shape that is not drawn at all, such as a line with one point, leaves the bounds at the whole
  // image.
  SRect bounds;
};

// Sorts the joined pixels into the order in which they are compared. Duplicates are not removed,
// so the parts must not overlap.
std::vector<SPx> Join(std::initializer_list<std::vector<SPx>> parts) {
  std::vector<SPx> out;
  for (const auto& p : parts) out.insert(out.end(), p.begin(), p.end());
  std::sort(out.begin(), out.end());
  return out;
}

// The slanted edge is x + y = 6. The centre of pixel (x, y) lies on or inside it when x + y + 1 <=
// 6, which is the test below; (5, 0) with its centre at (5.5, 0.5) is just on the edge and counts.
std::vector<SPx> Triangle() {
  std::vector<SPx> out;
  for (int y = 0; y < 8; ++y)
    for (int x = 0; x < 8; ++x)
      if (x + y <= 5) out.push_back({x, y});
  return out;
}

const std::vector<SRasterCase>& Cases() {
  // Block takes the last pixel inclusively, unlike the bounds: a rect from (2, 3) to (5, 7) has
  // centres 2.5 to 4.5 across and 3.5 to 6.5 down, thus Block(2, 3, 4, 6) but bounds 2, 3, 5, 7.
  // Cursors round instead: (3.5, 2.5) takes pixel (4, 3), and -0.6 rounds to -1 and falls outside.
  static const std::vector<SRasterCase> cases = {
      {"rect on whole coordinates drops its horizontal edges", ERoiType::Rect,
       {{2, 3}, {5, 3}, {5, 7}, {2, 7}}, 100, 100, Block(2, 3, 4, 6), {2, 3, 5, 7}},
      {"rect on pixel centres fills its bottom row by the horizontal edge", ERoiType::Rect,
       {{2.5, 3.5}, {5.5, 3.5}, {5.5, 7.5}, {2.5, 7.5}}, 100, 100, Block(2, 3, 5, 7), {2, 3, 6, 8}},
      {"square rasterises as a rect", ERoiType::Square, {{2, 3}, {5, 3}, {5, 7}, {2, 7}}, 100, 100,
       Block(2, 3, 4, 6), {2, 3, 5, 7}},
      {"triangle includes centres on its slanted edge", ERoiType::Polygon, {{0, 0}, {6, 0}, {0, 6}}, 8, 8,
       Triangle(), {0, 0, 6, 6}},
      {"concave freehand outline", ERoiType::Freehand,
       {{1, 1}, {7, 1}, {7, 3}, {3, 3}, {3, 5}, {7, 5}, {7, 7}, {1, 7}}, 9, 9,
       Join({Block(1, 1, 6, 2), Block(1, 3, 2, 4), Block(1, 5, 6, 6)}), {1, 1, 7, 7}},
      {"polygon above the image fills from row 0", ERoiType::Polygon, {{2, -3}, {6, -3}, {6, 2}, {2, 2}}, 10,
       10, Block(2, 0, 5, 1), {2, 0, 6, 2}},
      {"edge between two row centres counts for no row", ERoiType::Polygon,
       {{1, 1}, {5, 1}, {5, 3.4}, {6, 3.45}, {5, 5}, {1, 5}}, 8, 8,
       Join({Block(1, 1, 4, 2), Block(1, 3, 5, 3), Block(1, 4, 4, 4)}), {1, 1, 6, 5}},
      {"cursor takes its rounded pixel", ERoiType::Cursor, {{3.5, 2.5}}, 100, 100, {{4, 3}}, {4, 3, 5, 4}},
      {"cursor outside sets nothing", ERoiType::Cursor, {{-0.6, 0}}, 100, 100, {}, {0, 0, 0, 0}},
      {"crosshair as cursor", ERoiType::Crosshair, {{7.2, 1.7}}, 100, 100, {{7, 2}}, {7, 2, 8, 3}},
      {"measurement cursor clipped at the corner", ERoiType::MeasurementCursor, {{0.2, 0.4}}, 100, 100,
       Block(0, 0, 1, 1), {0, 0, 2, 2}},
      {"measurement cursor inside", ERoiType::MeasurementCursor, {{10, 10}}, 100, 100, Block(9, 9, 11, 11),
       {9, 9, 12, 12}},
      {"line", ERoiType::Line, {{1, 1}, {4, 2}}, 100, 100, {{1, 1}, {2, 1}, {3, 2}, {4, 2}}, {1, 1, 5, 3}},
      {"steep line drawn upwards", ERoiType::Line, {{2, 5}, {3, 1}}, 100, 100,
       {{3, 1}, {3, 2}, {2, 3}, {2, 4}, {2, 5}}, {2, 1, 4, 6}},
      {"multi line", ERoiType::MultiLine, {{1, 1}, {4, 2}, {4, 5}}, 100, 100,
       {{1, 1}, {2, 1}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}, {1, 1, 5, 6}},
      {"line with one point", ERoiType::Line, {{1, 1}}, 100, 100, {}, {0, 0, 100, 100}},
      {"axis-parallel ellipse", ERoiType::Ellipse, {{2, 2}, {8, 2}, {8, 6}, {2, 6}}, 10, 8,
       Join({Block(3, 2, 6, 2), Block(2, 3, 7, 4), Block(3, 5, 6, 5)}), {2, 2, 8, 6}},
      {"circle rasterises as an ellipse", ERoiType::Circle, {{2, 2}, {8, 2}, {8, 6}, {2, 6}}, 10, 8,
       Join({Block(3, 2, 6, 2), Block(2, 3, 7, 4), Block(3, 5, 6, 5)}), {2, 2, 8, 6}},
      {"ellipse with three points", ERoiType::Ellipse, {{2, 2}, {8, 2}, {8, 6}}, 100, 100, {}, {0, 0, 100, 100}},
      {"ellipse with five points", ERoiType::Ellipse, {{2, 2}, {8, 2}, {8, 6}, {2, 6}, {2, 2}}, 100, 100, {},
       {0, 0, 100, 100}},
      {"type without a shape", ERoiType(55), {{2, 2}, {8, 2}}, 100, 100, {}, {0, 0, 100, 100}},
  };
  return cases;
}

TEST(RoiRaster, ShapesGiveTheirMasksAndBounds) {
  for (const SRasterCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const TRoiPtr roi = Rasterised(c.type, c.points, c.width, c.height);
    const std::vector<SPx> got = SetPixels(*roi);
    // Checked apart from the content so that a failure shows the two counts; the comparison of the
    // pixels only reports false.
    EXPECT_EQ(got.size(), c.pixels.size());
    EXPECT_TRUE(got == c.pixels);
    EXPECT_EQ(roi->maskBounds, c.bounds);
  }
}

TEST(RoiRaster, PixelListsAgreeWithMasks) {
  for (const SRasterCase& c : Cases()) {
    SCOPED_TRACE(c.what);
    const TRoiPtr roi = Rasterised(c.type, c.points, c.width, c.height);
    std::vector<uint32_t> indices;
    roi->GetIndicies(uint16_t(c.width), uint16_t(c.height), indices);
    std::vector<uint32_t> expected;
    // An index is y * width + x with the width of the image, not the stride of the mask: (4, 3) on
    // a width of 100 is 304. Cases without pixels expect an empty list, unlike a ROI that has no
    // mask.
    for (const SPx& p : SetPixels(*roi)) expected.push_back(uint32_t(p.y) * c.width + uint32_t(p.x));
    EXPECT_EQ(indices, expected);
  }
}

// Rotated ellipses against the ellipse equation at each pixel centre: pixels clearly
// inside are set, pixels clearly outside are not (the rim is left to the span rounding).
TEST(RoiRaster, RotatedEllipsesCoverTheirInterior) {
  for (double degrees : {0.0, 17.0, 30.0, 45.0, 60.0, 90.0, 135.0, 200.0}) {
    SCOPED_TRACE(degrees);
    const double t = degrees * M_PI / 180.0, a = 9.0, b = 4.0, cx = 20.3, cy = 18.6;
    // ax and bx are the half axes as vectors, turned by t. The corners below are the centre plus
    // or minus both, in order round the box. With a half axis of 9 about (20.3, 18.6) the ellipse
    // stays inside 40 x 40 at any angle, so clipping plays no part.
    const SPointF ax{std::cos(t) * a, std::sin(t) * a}, bx{-std::sin(t) * b, std::cos(t) * b};
    const std::vector<SPointF> corners = {{cx - ax.x - bx.x, cy - ax.y - bx.y},
                                          {cx + ax.x - bx.x, cy + ax.y - bx.y},
                                          {cx + ax.x + bx.x, cy + ax.y + bx.y},
                                          {cx - ax.x + bx.x, cy - ax.y + bx.y}};
    const TRoiPtr roi = Rasterised(ERoiType::Ellipse, corners, 40, 40);
    int inside = 0;
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 40; ++x) {
        // Takes the vector from the ellipse's centre to the pixel's centre and turns it back by t,
        // so that u and v run along the axes. r is then below 1 inside and above 1 outside.
        const double X = x + 0.5 - cx, Y = y + 0.5 - cy;
        const double u = std::cos(t) * X + std::sin(t) * Y, v = -std::sin(t) * X + std::cos(t) * Y;
        const double r = u * u / (a * a) + v * v / (b * b);
        const bool set = roi->bitmask[y * roi->bitmaskStride + x] != 0;
        if (r < 0.97) {
          EXPECT_TRUE(set) << x << "," << y;
        } else if (r > 1.03) {
          EXPECT_FALSE(set) << x << "," << y;
        }
        inside += set;
      }
    // Limits what the unchecked rim may do: the area is pi * 9 * 4, about 113 pixels, and the
    // count may differ by at most 8.
    EXPECT_NEAR(inside, M_PI * a * b, 8.0);
  }
}

TEST(RoiRaster, HostileCoordinatesFinishWithinTheImage) {
  const std::vector<std::vector<SPointF>> shapes = {
      {{-1e300, 3}, {1e300, 5}, {4, 1e300}},
      {{NAN, 1}, {4, NAN}, {5, 5}},
      {{-4e9, -4e9}, {4e9, 4e9}},
      {{1e18, 2}, {-1e18, 3}},
  };
  for (ERoiType type : {ERoiType::Polygon, ERoiType::Line, ERoiType::MultiLine, ERoiType::Ellipse,
                        ERoiType::Cursor, ERoiType::MeasurementCursor}) {
    for (const auto& s : shapes) {
      std::vector<SPointF> pts = s;
      // Ellipses are drawn only from four points; without the padding these shapes would be turned
      // away by their count and the coordinates never used.
      if (type == ERoiType::Ellipse) pts.resize(4, {1, 1});
      const TRoiPtr roi = Rasterised(type, pts, 16, 16);
      std::vector<SPoint> profile;
      roi->GetLineProfilePoints(profile);
      // Shapes that are not lines may give an empty profile, which passes; points that are given
      // must lie in the 16 x 16 image.
      for (const SPoint& p : profile) EXPECT_TRUE(p.x >= 0 && p.x < 16 && p.y >= 0 && p.y < 16);
      EXPECT_LE(roi->maskBounds.right, 16);
      EXPECT_GE(roi->maskBounds.left, 0);
    }
  }
}

// Shapes whose bounds hold no pixel, or whose numbers a float cannot hold, set nothing and
// write nothing outside the mask (the sanitizers watch the bytes around it).
TEST(RoiRaster, EmptyOrNonFiniteBoundsSetNothing) {
  // The bounds tell the cases apart. A shape without width keeps its place with left equal to
  // right, unusable numbers give 0, 0, 0, 0, and the line whose span exceeds the float range of
  // about 3.4e38 is not drawn, so the bounds stay at the whole 24 x 16 image.
  const struct {
    const char* what;
    ERoiType type;
    std::vector<SPointF> points;
    SRect bounds;
  } cases[] = {
      {"ellipse of no width on the left edge", ERoiType::Ellipse, {{0, -3}, {0, 2}, {0, 0}, {0, 0}}, {0, 0, 0, 2}},
      {"ellipse of no width inside", ERoiType::Ellipse, {{5, 1}, {5, 9}, {5, 9}, {5, 1}}, {5, 1, 5, 9}},
      {"rect of no width on the left edge", ERoiType::Rect, {{0, 1}, {0, 1}, {0, 9}, {0, 9}}, {0, 1, 0, 9}},
      {"rect with NaN and huge points", ERoiType::Rect, {{NAN, 2}, {1e200, 2}, {1e200, -1e200}, {NAN, 1}},
       {0, 0, 0, 0}},
      {"polygon beyond a float's range", ERoiType::Polygon, {{1, 1}, {1e39, 1}, {1, 5}}, {0, 0, 0, 0}},
      {"ellipse with a NaN corner", ERoiType::Ellipse, {{1, 1}, {9, 1}, {9, NAN}, {1, 9}}, {0, 0, 0, 0}},
      {"line whose span overflows a float", ERoiType::MultiLine, {{-1, -1}, {4.08e233, 4.08e233}},
       {0, 0, 24, 16}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const TRoiPtr roi = Rasterised(c.type, c.points, 24, 16);
    EXPECT_TRUE(SetPixels(*roi).empty());
    EXPECT_EQ(roi->maskBounds, c.bounds);
    std::vector<SPoint> profile;
    roi->GetLineProfilePoints(profile);
    EXPECT_TRUE(profile.empty());
  }
}

TEST(RoiRaster, LineProfileRunsFromFirstToLastPoint) {
  TRoiPtr back = Rasterised(ERoiType::Line, {{4, 2}, {1, 1}});
  std::vector<SPoint> out;
  back->GetLineProfilePoints(out);
  // The profile follows the drawing direction, from (4, 2) back to (1, 1), although the pixels are
  // those of the line drawn the other way.
  EXPECT_EQ(out, (std::vector<SPoint>{{4, 2}, {3, 2}, {2, 1}, {1, 1}}));

  TRoiPtr multi = Rasterised(ERoiType::MultiLine, {{1, 1}, {4, 2}, {4, 5}});
  std::vector<SPoint> pts;
  std::vector<uint32_t> counts;
  multi->GetLineProfilePoints(pts, counts);
  EXPECT_EQ(pts, (std::vector<SPoint>{{1, 1}, {2, 1}, {3, 2}, {4, 2}, {4, 3}, {4, 4}, {4, 5}}));
  // The corner (4, 2) belongs to both segments but is listed once and counted with the first: 4 +
  // 3 = 7 points.
  EXPECT_EQ(counts, (std::vector<uint32_t>{4, 3}));

  TRoiPtr rect = Rasterised(ERoiType::Rect, {{2, 3}, {5, 3}, {5, 7}, {2, 7}});
  // Emptied first because it still holds the four points of the line above.
  out.clear();
  rect->GetLineProfilePoints(out);
  EXPECT_TRUE(out.empty());
}

TEST(RoiRaster, IndicesWithoutBitmaskCoverTheImage) {
  SRoi roi;
  // The 7 stands for earlier content, which the call has to replace, not extend. Without a mask
  // the result is 3 * 2 = 6 indices.
  std::vector<uint32_t> out{7};
  roi.GetIndicies(3, 2, out);
  EXPECT_EQ(out, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5}));
}

TEST(RoiRaster, IsothermMaskIsNotRedrawn) {
  TRoiPtr roi = CreateRoi("iso", ERoiType::Isotherm, {{1, 1}});
  roi->CreateBitmask(4, 4);
  // A marker that redrawing would wipe out. The mask of an isotherm does not follow from its
  // points, so UpdateBitmask must leave it alone.
  std::fill_n(roi->bitmask.get(), 16, 7);
  roi->UpdateBitmask();
  EXPECT_EQ(roi->bitmask[5], 7);
}

// The centre samples name the pixels at the shape's centre: an area shape's centre in
// pixel-index coordinates, a point shape's own pixel.
TEST(RoiRaster, CenterSamplesNameTheCentrePixels) {
  // Area shapes subtract half a pixel: the first rect has its centre at (3.5, 5), which gives (3,
  // 4.5), so column 3 with rows 4 and 5, on a width of 10 the indices 43 and 53, each twice. A
  // line takes the middle of its points as it is: (2.5, 1.5) touches four different pixels. A rect
  // without points yields index 0 and a centre of -1, -1.
  struct SCase {
    ERoiType type;
    std::vector<SPointF> points;
    std::vector<uint32_t> indices;
    SPointF center;
  } cases[] = {
      {ERoiType::Rect, {{2, 3}, {5, 3}, {5, 7}, {2, 7}}, {43, 43, 53, 53}, {3.0, 4.5}},
      {ERoiType::Rect, {{2, 2}, {5, 2}, {5, 5}, {2, 5}}, {33, 33, 33, 33}, {3.0, 3.0}},
      {ERoiType::Cursor, {{3.5, 2.5}}, {34, 34, 34, 34}, {4.0, 3.0}},
      {ERoiType::MeasurementCursor, {{0, 0}}, {0, 0, 0, 0}, {0.0, 0.0}},
      {ERoiType::Line, {{1, 1}, {4, 2}}, {12, 13, 22, 23}, {2.5, 1.5}},
      {ERoiType::Rect, {}, {0, 0, 0, 0}, {-1.0, -1.0}},
  };
  for (const SCase& c : cases) {
    TRoiPtr roi = Rasterised(c.type, c.points, 10, 10);
    std::vector<uint32_t> out;
    SPointF center;
    roi->GetCenterIndicies(10, 10, out, center);
    EXPECT_EQ(out, c.indices);
    EXPECT_EQ(center, c.center);
  }
}

TEST(RoiRaster, GetCenterTakesTheLastFourSamples) {
  SRoi roi;
  // Fewer than four samples cannot hold the centre samples, so the call leaves the lists
  // unchanged.
  roi.values = {1, 2, 3};
  roi.status = {0, 0, 0};
  roi.indices = {0, 1, 2};
  roi.GetCenter();
  EXPECT_EQ(roi.values.size(), 3u);

  // The centre samples must be the last four in all three lists. Their mean is (1 + 2 + 3 + 4) / 4
  // = 2.5 and their status bits are combined as 1 | 2 | 0 | 4 = 7; the 0x10 of the first sample
  // stays out. The four are then cut off, leaving the ROI's own pixels.
  roi.values = {9, 1, 2, 3, 4};
  roi.status = {0x10, 1, 2, 0, 4};
  roi.indices = {5, 6, 7, 8, 9};
  roi.GetCenter();
  EXPECT_DOUBLE_EQ(roi.centerValue, 2.5);
  EXPECT_EQ(roi.centerStatus, 7);
  EXPECT_EQ(roi.values, std::vector<float>{9});
  EXPECT_EQ(roi.indices, std::vector<uint32_t>{5});
  EXPECT_EQ(roi.status.size(), 1u);
}

}  // namespace
}  // namespace zvk::reduce
