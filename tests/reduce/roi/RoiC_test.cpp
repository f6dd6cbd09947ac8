/*
 * Exercises the C interface of the ROI list through opaque handles: a test allocates a list, adds
 * ROIs, reads them back through the handle functions and checks clamping, removal and file saving.
 * List and ROI handles are released separately, so a test frees the ROI handles it was given as
 * well as the list. A handle keeps its ROI usable even after the list has dropped it.
 */
#include "zvk/reduce/RoiC.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "zvk/CoreC.h"

namespace {

using zvk::reduce::SPointF;
using zvk::reduce::SRectF;

// Copies the returned text before releasing it: the caller owns the buffer and has to hand it back
// with zvkStrFree.
std::string Name(zvkreduceRoiHandle roi) {
  char* text = zvkreduceRoi_name(roi);
  std::string out = text;
  zvkStrFree(text);
  return out;
}

TEST(RoiC, ListHandlesNameAndKeepRois) {
  zvkreduceRoiListHandle list = zvkreduceRoiList_Alloc();
  ASSERT_EQ(zvkreduceRoiList_size(list), 1u);
  zvkreduceRoiHandle image = zvkreduceRoiList_at(list, 0);
  EXPECT_EQ(Name(image), "Image");
  EXPECT_EQ(zvkreduceRoiList_at(list, 1), nullptr);
  zvkreduceRoiHandle r1 = zvkreduceRoiList_AddRect(list, SRectF{1, 1, 4, 4});
  zvkreduceRoiHandle r2 = zvkreduceRoiList_AddRect(list, SRectF{1, 1, 4, 4});
  EXPECT_EQ(Name(r1), "Rectangle 1");
  EXPECT_EQ(Name(r2), "Rectangle 2");
  const SPointF a{1, 1}, b{5, 5};
  zvkreduceRoiHandle line = zvkreduceRoiList_AddLine(list, &a, &b);
  zvkreduceRoiHandle cursor = zvkreduceRoiList_AddCursor(list, &a);
  zvkreduceRoiHandle ellipse = zvkreduceRoiList_AddEllipse(list, SRectF{1, 1, 4, 6});
  EXPECT_EQ(zvkreduceRoi_type(line), 2);
  EXPECT_EQ(zvkreduceRoi_type(cursor), 3);
  EXPECT_EQ(zvkreduceRoi_type(ellipse), 1);
  // Freeing a handle does not take the ROI out of the list. The size stays 6: the whole image, two
  // rectangles, line, cursor and ellipse.
  zvkreduceRoi_Free(r2);
  EXPECT_EQ(zvkreduceRoiList_size(list), 6u);
  zvkreduceRoiList_Remove(list, r1);
  // Entry 0, the whole image, cannot be removed, so of the two calls only the one for r1 counts
  // and 6 becomes 5.
  zvkreduceRoiList_Remove(list, image);
  EXPECT_EQ(zvkreduceRoiList_size(list), 5u);
  EXPECT_EQ(Name(r1), "Rectangle 1");  // still valid after removal
  zvkreduceRoiList_RemoveAll(list);
  EXPECT_EQ(zvkreduceRoiList_size(list), 1u);
  // r2 was freed above and must not appear here again. The remaining handles still need freeing
  // although RemoveAll has emptied the list down to the image.
  for (auto h : {image, r1, line, cursor, ellipse}) zvkreduceRoi_Free(h);
  zvkreduceRoi_Free(nullptr);
  zvkreduceRoiList_Free(list);
  zvkreduceRoiList_Free(nullptr);
}

TEST(RoiC, SettersClampAndStatisticsRead) {
  zvkreduceRoiListHandle list = zvkreduceRoiList_Alloc();
  zvkreduceRoiHandle roi = zvkreduceRoiList_AddRect(list, SRectF{1, 1, 4, 4});
  // NaN has to end as 0. A plain std::clamp would pass it through, because comparisons with NaN
  // are false.
  for (auto [in, out] : {std::pair{1.5, 1.0}, {-0.2, 0.0}, {0.95, 0.95}, {NAN, 0.0}}) {
    zvkreduceRoi_setEmissivity(roi, in);
    EXPECT_EQ(zvkreduceRoi_emissivity(roi), out);
  }
  zvkreduceRoi_setDistance(roi, -3);
  EXPECT_EQ(zvkreduceRoi_distance(roi), 0.0);
  zvkreduceRoi_setDistance(roi, 12.5);
  EXPECT_EQ(zvkreduceRoi_distance(roi), 12.5);
  zvkreduceRoi_setUseDistance(roi, true);
  EXPECT_TRUE(zvkreduceRoi_useDistance(roi));
  zvkreduceRoi_setUseEmissivity(roi, true);
  EXPECT_TRUE(zvkreduceRoi_useEmissivity(roi));
  // Nothing in this test computes statistics, so the getters report the empty state.
  EXPECT_EQ(zvkreduceRoi_numPixels(roi), 0u);
  EXPECT_FALSE(zvkreduceRoi_lengthValid(roi));
  const SPointF p = zvkreduceRoi_centerPosition(roi);
  EXPECT_EQ(p.x, 0.0);
  zvkreduceRoi_Free(roi);
  zvkreduceRoiList_Free(list);
}

TEST(RoiC, SaveAndLoadThroughPaths) {
  const auto path = (std::filesystem::temp_directory_path() / "zvk_roic_list.xml").string();
  zvkreduceRoiListHandle list = zvkreduceRoiList_Alloc();
  zvkreduceRoi_Free(zvkreduceRoiList_AddRect(list, SRectF{1, 1, 4, 4}));
  ASSERT_TRUE(zvkreduceRoiList_Save(list, path.c_str()));
  zvkreduceRoiListHandle again = zvkreduceRoiList_Alloc();
  ASSERT_TRUE(zvkreduceRoiList_Load(again, path.c_str()));
  // A new list already holds the whole image, and loading adds only the rectangle: 1 + 1 = 2, with
  // no second image entry.
  EXPECT_EQ(zvkreduceRoiList_size(again), 2u);
  EXPECT_FALSE(zvkreduceRoiList_Load(again, "/nonexistent/x.xml"));
  zvkreduceRoiList_Free(again);
  zvkreduceRoiList_Free(list);
  std::filesystem::remove(path);
}

}  // namespace
