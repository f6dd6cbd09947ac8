/*
 * Checks a region of interest from its defaults to its drawn mask and its physical size. The first
 * tests cover the record itself: copying, bitmask allocation, the per-unit dirty flags and the
 * enumeration texts. The shape tests then build ROIs through the creators and change them through
 * the editors, where an edit also moves the ROI onto the current scaled image and redraws its
 * mask. The last test feeds hand-made pixel counts to the geometry functions, so its lengths and
 * areas depend on no drawn mask.
 */
#include "zvk/reduce/Roi.h"

#include <gtest/gtest.h>

#include <cstring>

#include "zvk/reduce/RoiGeometry.h"

namespace zvk::reduce {
namespace {

TEST(Roi, DefaultsAndCopiesWithoutBitmask) {
  SRoi roi;
  EXPECT_EQ(roi.name, "ROI");
  EXPECT_EQ(roi.color, 0x0000FFu);
  EXPECT_EQ(roi.paletteIndex, -1);
  EXPECT_EQ(roi.isothermType(), 2);
  for (bool d : roi.dirty) EXPECT_TRUE(d);

  // Rows are padded to a multiple of four bytes: width 13 gives stride 16, while width 12 below
  // stays 12. Index the mask by stride, not by width.
  roi.CreateBitmask(13, 7);
  EXPECT_EQ(roi.bitmaskStride, 16u);
  roi.maskBounds = {1, 2, 3, 4};
  roi.indices = {1, 2};
  roi.stats.mean = 4.5;
  // A copy carries the results (bounds, indices, statistics) but not the mask buffer. Its width
  // and stride fall to 0 with it, so the sizes never describe a buffer that is absent.
  const SRoi copy(roi);
  EXPECT_FALSE(copy.bitmask);
  EXPECT_EQ(copy.bitmaskWidth, 0u);
  EXPECT_EQ(copy.bitmaskStride, 0u);
  EXPECT_EQ(copy.maskBounds, roi.maskBounds);
  EXPECT_EQ(copy.indices, roi.indices);
  EXPECT_EQ(copy.stats.mean, 4.5);

  // Assignment follows the same rule even when the target already owns a mask: the 4 x 4 buffer is
  // dropped rather than kept beside the new ROI's results.
  SRoi target;
  target.CreateBitmask(4, 4);
  target = roi;
  EXPECT_FALSE(target.bitmask);
  EXPECT_EQ(target.bitmaskHeight, 0u);
  EXPECT_EQ(target.indices, roi.indices);
  target = target;  // self-assignment changes nothing
  EXPECT_EQ(target.indices, roi.indices);
}

TEST(Roi, CreateBitmaskKeepsContentsAtTheSameSize) {
  SRoi roi;
  roi.CreateBitmask(12, 7);
  EXPECT_EQ(roi.bitmaskStride, 12u);
  // 84 is 12 x 7, the whole buffer, and index 83 below is its last byte. The same pointer and the
  // same value together show that a repeated call neither reallocates nor clears.
  std::memset(roi.bitmask.get(), 5, 84);
  const uint8_t* before = roi.bitmask.get();
  roi.CreateBitmask(12, 7);
  EXPECT_EQ(roi.bitmask.get(), before);
  EXPECT_EQ(roi.bitmask[83], 5);

  // An ROI of type Image gets no mask at all, and the requested size is not recorded either.
  SRoi image;
  image.type = ERoiType::Image;
  image.CreateBitmask(12, 7);
  EXPECT_FALSE(image.bitmask);
  EXPECT_EQ(image.bitmaskWidth, 0u);
}

TEST(Roi, DirtyFlagsAndIsothermKinds) {
  SRoi roi;
  // The flags start out true, so they are cleared first; otherwise the call could not be seen to
  // raise them.
  for (bool& d : roi.dirty) d = false;
  roi.MarkAllAsDityExcept(EIsothermUnit::TemperatureK);
  for (uint32_t u = 0; u < 8; ++u) EXPECT_EQ(roi.dirty[u], u != 5) << u;
  // Unit 9 matches none of the eight flags, so nothing is spared and flag 5, left false by the
  // call before, is raised too.
  roi.MarkAllAsDityExcept(static_cast<EIsothermUnit>(9));
  EXPECT_TRUE(roi.dirty[5]);

  // Kind 0 is a lower limit alone, 1 an upper limit alone, 2 both limits and 3 both inverted.
  // Inverting a single limit gives 2, and so does having no limit, inverted or not.
  struct {
    bool useMin, useMax, invert;
    int kind;
  } kinds[] = {{true, false, false, 0}, {true, false, true, 2}, {false, true, false, 1},
               {false, true, true, 2},  {true, true, false, 2}, {true, true, true, 3},
               {false, false, false, 2}, {false, false, true, 2}};
  for (const auto& k : kinds) {
    roi.useMin = k.useMin, roi.useMax = k.useMax, roi.invert = k.invert;
    EXPECT_EQ(roi.isothermType(), k.kind);
  }
}

// Parsing ignores case and falls back to a fixed value for unknown, empty or null text, so a
// caller cannot tell a fallback from a real match. The reverse functions answer "Error" for
// numbers outside the enumeration.
TEST(Roi, EnumerationTexts) {
  EXPECT_EQ(ParseRoiType("CIRCLE"), ERoiType::Circle);
  EXPECT_EQ(ParseRoiType("Image"), ERoiType::Image);
  EXPECT_EQ(ParseRoiType(""), ERoiType::Image);
  EXPECT_EQ(ParseRoiType(nullptr), ERoiType::Image);
  EXPECT_EQ(ParseIsothermUnit("Kelvin"), EIsothermUnit::Counts);
  EXPECT_EQ(ParseIsothermUnit("tEmPeRaTuReK"), EIsothermUnit::TemperatureK);
  EXPECT_EQ(ParseRoiNamePos("middle"), ERoiNamePos::TopLeft);
  EXPECT_EQ(ParseRoiNamePos("bottomright"), ERoiNamePos::BottomRight);
  EXPECT_EQ(ParseRoiOnImageStatistic("stddev"), ERoiOnImageStatistic::StdDev);
  EXPECT_EQ(ParseIsothermTrackMode("bycolor"), EIsothermTrackMode::ByColor);
  EXPECT_EQ(ParseIsothermTrackMode("ByValue"), EIsothermTrackMode::ByValue);
  EXPECT_EQ(ParseIsothermTrackMode(""), EIsothermTrackMode::ByValue);
  // Image has the number 100, apart from the shapes 0 to 11, so 12 is already an error although a
  // larger number is valid.
  EXPECT_STREQ(RoiTypeToString(100), "Image");
  EXPECT_STREQ(RoiTypeToString(12), "Error");
  EXPECT_STREQ(RoiTypeToString(11), "Crosshair");
  EXPECT_STREQ(RoiTypeToString(uint32_t(-1)), "Error");
  EXPECT_STREQ(IsothermTrackModeToString(2), "Error");
  EXPECT_STREQ(IsothermUnitToString(8), "Error");
  EXPECT_STREQ(RoiNamePosToString(7), "BottomRight");
  EXPECT_STREQ(RoiOnImageStatisticToString(14), "BottomRight");
  EXPECT_STREQ(RoiOnImageStatisticToString(15), "Error");
  for (uint32_t v = 0; v <= 11; ++v) EXPECT_EQ(uint32_t(ParseRoiType(RoiTypeToString(v))), v);
}

TEST(RoiShapes, CreatorsStoreCornersInOrder) {
  // The rectangle's members run top, left, bottom, right: {3, 2, 7, 5} spans x 2 to 5 and y 3 to
  // 7. Corners are stored from the top left along the top edge and round.
  TRoiPtr box = CreateRectRoi("Box", SRectF{3, 2, 7, 5});
  const std::vector<SPointF> corners = {{2, 3}, {5, 3}, {5, 7}, {2, 7}};
  EXPECT_EQ(box->scaledPoints, corners);
  EXPECT_EQ(box->points, corners);
  EXPECT_EQ(box->type, ERoiType::Rect);
  EXPECT_EQ(box->name, "Box");
  EXPECT_EQ(box->imageWidth, 0u);
  EXPECT_FALSE(box->bitmask);

  // A circle is kept as an ellipse given by the corners of its bounding box: 10 - 4 = 6 and 20 - 4
  // = 16 for the first one. The size of an ellipse counts from the centre as well, so {4, 2} spans
  // 8 by 4.
  TRoiPtr circle = CreateCircleRoi("c", {10, 20}, 4.0f);
  EXPECT_EQ(circle->type, ERoiType::Ellipse);
  EXPECT_EQ(circle->points, (std::vector<SPointF>{{6, 16}, {14, 16}, {14, 24}, {6, 24}}));
  TRoiPtr ellipse = CreateEllipseRoi("e", {10, 20}, SSizeF{4, 2});
  EXPECT_EQ(ellipse->points, (std::vector<SPointF>{{6, 18}, {14, 18}, {14, 22}, {6, 22}}));
  EXPECT_EQ(CreateCursorRoi("k", {1, 2})->type, ERoiType::Cursor);
  EXPECT_EQ(CreateLineRoi("l", {1, 2}, {3, 4})->points.size(), 2u);
}

TEST(RoiShapes, EditorsRebaseOnTheCurrentImageAndRedraw) {
  TRoiPtr roi = CreateRectRoi("r", SRectF{3, 2, 7, 5});
  roi->imageWidth = 320, roi->imageHeight = 240;
  roi->scaledWidth = 640, roi->scaledHeight = 480;
  roi->CreateBitmask(640, 480);
  // The new points are in the coordinates of the 640 x 480 scaled image, so that becomes the ROI's
  // own image size and both point lists agree again.
  EditLineRoi(roi, {1, 1}, {4, 2});
  EXPECT_EQ(roi->type, ERoiType::Line);
  EXPECT_EQ(roi->points, roi->scaledPoints);
  EXPECT_EQ(roi->imageWidth, 640u);
  EXPECT_EQ(roi->imageHeight, 480u);
  // The far edges lie one past the last pixel: the line ends at (4, 2), the bounds at 5 and 3.
  EXPECT_EQ(roi->maskBounds, (SRect{1, 1, 5, 3}));

  TRoiPtr ellipse = CreateEllipseRoi("e", SRectF{2, 2, 6, 8});
  ellipse->CreateBitmask(10, 10);
  // An ellipse is defined by four corners. With a fifth point the type stays, but the redraw
  // leaves the mask empty; the circle edit below restores four points.
  EditRoiPoints(ellipse, {{2, 2}, {8, 2}, {8, 6}, {2, 6}, {5, 5}});
  EXPECT_EQ(ellipse->type, ERoiType::Ellipse);
  for (uint32_t i = 0; i < 100; ++i) EXPECT_EQ(ellipse->bitmask[i / 10 * ellipse->bitmaskStride + i % 10], 0);
  EditCircleRoi(ellipse, {5, 5}, 2.0f);
  EXPECT_EQ(ellipse->points.size(), 4u);
  EditCursorRoi(nullptr, {1, 1});  // ignored
}

}  // namespace
}  // namespace zvk::reduce

namespace zvk::reduce {
namespace {

TEST(RoiGeometry, SpansPairWithTheirOwnFieldOfViewAndIgnoreDirection) {
  // 1000 urad horizontally, 2000 urad vertically, 10 m: a pixel is 1 cm wide, 2 cm high.
  SRoi line;
  line.type = ERoiType::Line;
  CStats s;
  // Eleven pixels of 1 cm x 2 cm give an area of 22 and a length of 11. The intensity is the sum
  // times the pixel area, 5 x 2 = 10.
  s.boundsWidth = 11, s.boundsHeight = 1, s.numPixels = 11, s.sum = 5;
  UpdateRoiGeometry(s, line, 10, 1000, 2000);
  EXPECT_DOUBLE_EQ(s.pixelArea, 2.0);
  EXPECT_DOUBLE_EQ(s.area, 22.0);
  EXPECT_DOUBLE_EQ(s.intensity, 10.0);
  EXPECT_DOUBLE_EQ(s.length, 11.0);
  EXPECT_TRUE(s.areaValid);

  SRoi multi;
  multi.type = ERoiType::MultiLine;
  // Both end pixels of a segment count: columns 10 to 20 are 11 pixels of 1 cm, rows 1 to 5 are 5
  // pixels of 2 cm, so the corner pixel adds to both parts.
  multi.scaledPoints = {{20, 5}, {10, 5}, {10, 1}};  // right to left, then upwards
  UpdateRoiGeometry(s, multi, 10, 1000, 2000);
  EXPECT_DOUBLE_EQ(s.length, 11.0 + 10.0);
  multi.scaledPoints = {{10, 1}, {10, 5}, {20, 5}};
  UpdateRoiGeometry(s, multi, 10, 1000, 2000);
  EXPECT_DOUBLE_EQ(s.length, 21.0);

  SRoi rect;
  // The record still holds the length 21 of the polyline; a shape that is no line must reset it to
  // 0.
  UpdateRoiGeometry(s, rect, 10, 1000, 2000);
  EXPECT_EQ(s.length, 0.0);
  ClearRoiGeometry(s);
  EXPECT_FALSE(s.areaValid);
  EXPECT_EQ(s.area, 0.0);
}

}  // namespace
}  // namespace zvk::reduce
