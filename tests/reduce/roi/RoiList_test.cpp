/*
 * Checks the list in memory, without files: which entry stays, which ROI is active after a
 * removal, how names and palette slots are chosen and how shapes follow the image size. Entry 0 is
 * the whole image, so added ROIs start at index 1. Scaled points are derived from a ROI's own
 * points and image size, which rescaling leaves untouched.
 */
#include "zvk/reduce/RoiList.h"

#include <gtest/gtest.h>

#include <cmath>

#include "zvk/reduce/Palette.h"

namespace zvk::reduce {
namespace {

TEST(RoiList, NewListHoldsTheWholeImage) {
  CRoiList list;
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list.activeRoi(), list.imageRoi());
  EXPECT_EQ(list.imageRoi()->name, "Image");
  EXPECT_EQ(list.imageRoi()->type, ERoiType::Image);
  EXPECT_EQ(list.imageRoi()->color, 0x808080u);
  EXPECT_EQ(list.imageRoi()->paletteIndex, 0);
  // An index past the end gives an empty pointer.
  EXPECT_FALSE(list.at(1));
}

TEST(RoiList, RemovalNeverTakesEntryZeroAndMovesTheActiveRoi) {
  CRoiList list, other;
  TRoiPtr a = list.AddNewRoi(ERoiType::Rect, {{1, 1}, {3, 1}, {3, 3}, {1, 3}}, nullptr);
  TRoiPtr b = list.AddNewRoi(ERoiType::Rect, {}, nullptr);
  TRoiPtr c = list.AddNewRoi(ERoiType::Rect, {}, nullptr);
  TRoiPtr foreign = other.AddNewRoi(ERoiType::Rect, {}, nullptr);
  // Three removals without effect: the image by pointer, the image by iterator, and a ROI of
  // another list. The size remains 1 + 3 = 4.
  list.remove(list.imageRoi());
  list.erase(list.begin());
  list.remove(foreign);
  EXPECT_EQ(list.size(), 4u);

  list.setActiveRoi(c);
  // The active index stays where it is if an entry is still there, else it falls back to 0.
  // Removing c at 3 leaves entries 0 to 2, so the image becomes active; removing a at 1 moves b
  // into its place.
  list.remove(c);
  EXPECT_EQ(list.activeRoi(), list.imageRoi());
  list.setActiveRoi(a);
  list.remove(a);
  EXPECT_EQ(list.activeRoiIndex(), 1u);
  EXPECT_EQ(list.activeRoi(), b);
  list.setActiveRoi(foreign);
  EXPECT_EQ(list.activeRoiIndex(), 0u);
  list.removeAll();
  EXPECT_EQ(list.size(), 1u);
}

TEST(RoiList, NamesAreNumberedAndCompareExactly) {
  CRoiList list;
  list.add(CreateRoi("Rectangle 1", ERoiType::Rect, {}));
  list.add(CreateRoi("Rectangle 3", ERoiType::Rect, {}));
  // The lowest free number is taken, so the gap between 1 and 3 is filled.
  EXPECT_EQ(list.NewName(ERoiType::Rect), "Rectangle 2");
  CRoiList lower;
  lower.add(CreateRoi("rectangle 1", ERoiType::Rect, {}));
  EXPECT_EQ(lower.NewName(ERoiType::Rect), "Rectangle 1");
  const TRoiPtr roi = list[1];
  // A ROI may keep its own name; only names of other entries block a change.
  EXPECT_TRUE(list.CanRenameRoi(roi, "Rectangle 1"));
  EXPECT_FALSE(list.CanRenameRoi(roi, "Image"));
  EXPECT_EQ(CRoiList::MakeName(ERoiType::MeasurementCursor, 4), "Measurement Cursor 4");
  EXPECT_EQ(CRoiList::MakeName(ERoiType::Image, 2), "ROI 2");
  EXPECT_EQ(CRoiList::MakeName(ERoiType::MultiLine, 1), "Multi Line 1");
}

TEST(RoiList, PaletteColoursGoToTheLeastUsedSlot) {
  CPalette palette;
  const SRGB colors[4] = {{1, 0, 0}, {0, 2, 0}, {0, 0, 3}, {4, 4, 4}};
  palette.SetSpecialPalette(cSP_ROI, colors, 4);
  CRoiList list;
  // Of the four slots, 2 and 3 are used by no entry; the lower one wins.
  for (int p : {0, 1, 1, 5}) {
    TRoiPtr roi = CreateRoi("x", ERoiType::Rect, {});
    roi->paletteIndex = p;
    list.add(roi);
  }
  EXPECT_EQ(list.NextPaletteIndex(&palette), 2);
  TRoiPtr roi = list.AddNewRoi(ERoiType::Cursor, {{1, 1}}, &palette);
  EXPECT_EQ(roi->paletteIndex, 2);
  // The first colour component goes into the lowest byte, so {0, 0, 3} becomes 0x030000.
  EXPECT_EQ(roi->color, 0x030000u);
  EXPECT_EQ(roi->name, "Cursor 1");

  CPalette plain;
  TRoiPtr red = CreateRoi("r", ERoiType::Rect, {});
  red->color = 5;
  // A palette without ROI colours gives the fixed colour 0x0000FF and index -1, and replaces the
  // colour set before.
  list.NextRoiColor(red, &plain);
  EXPECT_EQ(red->paletteIndex, -1);
  EXPECT_EQ(red->color, 0x0000FFu);

  palette.SetSpecialColor(cSC_ImageROI, 0x123456);
  // Index -1 marks a colour that does not come from the palette, so applying one must leave it
  // alone.
  list[1]->paletteIndex = -1;
  list[1]->color = 77;
  list.ApplyRoiPalette(&palette);
  EXPECT_EQ(list[0]->color, 0x123456u);
  EXPECT_EQ(list[1]->color, 77u);
  // Entry 4 has palette index 5, which wraps round: 5 mod 4 = 1, the colour {0, 2, 0}.
  EXPECT_EQ(list[4]->color, 0x000200u);  // slot 5 of 4 colours
}

TEST(RoiList, RescaleKeepsTheDefinitionExactly) {
  CRoiList list;
  list.SetImageSize(640, 480);
  TRoiPtr roi = CreateRoi("c", ERoiType::Cursor, {{160, 120}});
  list.add(roi);
  // Changing the definition size has no effect by itself; Rescale applies it. The factor is 640 /
  // 320 = 2, so (160, 120) becomes (320, 240).
  roi->imageWidth = 320, roi->imageHeight = 240;
  list.Rescale();
  EXPECT_EQ(roi->scaledPoints[0], (SPointF{320, 240}));
  EXPECT_EQ(roi->scaledWidth, 640u);
  EXPECT_EQ(roi->maskBounds, (SRect{320, 240, 321, 241}));
  list.SetImageSize(320, 240);
  // SetImageSize rescales on its own. The result is exact because it starts from the definition,
  // not from points already scaled.
  EXPECT_EQ(roi->scaledPoints[0], roi->points[0]);
  EXPECT_EQ(roi->bitmaskWidth, 320u);
  EXPECT_FALSE(list.imageRoi()->bitmask);
}

TEST(RoiList, RoiWithoutImageSizeIsTakenAsTheListsSize) {
  CRoiList list;
  list.SetImageSize(64, 48);
  TRoiPtr roi = CreateRoi("c", ERoiType::Cursor, {{10, 20}});
  list.add(roi);
  // A size of 0 counts as the list's size, giving factor 1 instead of a division by zero.
  roi->imageWidth = 0, roi->imageHeight = 0;
  list.Rescale();
  EXPECT_EQ(roi->scaledPoints[0], (SPointF{10, 20}));
  roi->imageWidth = 32;  // height still 0: only x is rescaled
  list.Rescale();
  // x is scaled by 64 / 32 = 2, from 10 to 20.
  EXPECT_EQ(roi->scaledPoints[0], (SPointF{20, 20}));
  EXPECT_FALSE(std::isnan(roi->scaledPoints[0].y));
}

}  // namespace
}  // namespace zvk::reduce
