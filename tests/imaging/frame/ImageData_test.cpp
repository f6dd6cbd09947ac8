// The frame buffers: sized once per attached recording, kept while they fit.

#include <gtest/gtest.h>

#include <cstring>

#include "zvk/imaging/ImageData.h"

namespace zvk {
namespace {

// Checks the contract of the per-recording buffers in SImageData, one fresh object per test.
// AllocBuffers takes size, pixel type and frame kind, and a repeated call on the same object has
// to reuse what still fits, drop what the new kind does not need, and refuse a bad type without
// side effects. FreeBuffers releases the memory but leaves the types behind, so that a later
// AllocBuffers can bring the buffers back. Reuse is proved by comparing data pointers taken before
// and after the second call.
TEST(ImageData, FreshBuffersAreEmptyWithoutUnitOrType) {
  SImageData d;
  EXPECT_EQ(d.dataType, InvalidDataType);
  EXPECT_EQ(d.unit, UNIT_ERROR);
  EXPECT_EQ(d.numPixels, 0u);
  EXPECT_EQ(d.original.data, nullptr);
  EXPECT_EQ(d.original.type, InvalidDataType);
  EXPECT_FALSE(d.isAbated || d.isSuperframe);
  for (bool valid : d.subframeValid) EXPECT_FALSE(valid);
}

TEST(ImageData, BuffersTakeTheStreamsTypeAndConversionIsFloat) {
  SImageData d;
  ASSERT_TRUE(d.AllocBuffers(5, 3, UInt16, FramePlain));
  EXPECT_EQ(d.numPixels, 15u);
  EXPECT_EQ(d.dataType, UInt16);
  EXPECT_EQ(d.original.type, UInt16);
  // Rows are packed: 5 pixels of 2 bytes give 10, and the float conversion below gives 5 * 4 = 20.
  EXPECT_EQ(d.original.rowStride, 10u);
  EXPECT_EQ(d.corrected.type, UInt16);
  EXPECT_EQ(d.converted.type, Flt32);
  EXPECT_EQ(d.converted.rowStride, 20u);
  EXPECT_EQ(d.status.type, UInt8);
  EXPECT_EQ(d.correctedView.data, d.corrected.data);
  EXPECT_EQ(d.convertedView.data, d.converted.data);
  // Until a filter has run, the filtered view looks at the converted buffer itself and owns
  // nothing.
  EXPECT_EQ(d.filteredView.data, d.converted.data);
  EXPECT_EQ(d.finalView.data, nullptr);  // the reducer sets it after each frame
  EXPECT_EQ(d.presetMap.data, nullptr);
  for (const TypedImage& sub : d.subframes) EXPECT_EQ(sub.data, nullptr);
}

TEST(ImageData, SameSizeAndTypeKeepsEveryBufferAndItsContents) {
  SImageData d;
  ASSERT_TRUE(d.AllocBuffers(4, 4, UInt16, FrameSuperframe));
  // A marker value: equal pointers alone would not show that the pixels survived the second call.
  static_cast<uint16_t*>(d.original.data)[3] = 777;
  const void* before[] = {d.original.data, d.corrected.data, d.converted.data, d.status.data, d.presetMap.data,
                          d.subframes[7].data};
  ASSERT_TRUE(d.AllocBuffers(4, 4, UInt16, FrameSuperframe));
  const void* after[] = {d.original.data, d.corrected.data, d.converted.data, d.status.data, d.presetMap.data,
                         d.subframes[7].data};
  for (size_t i = 0; i < 6; ++i) EXPECT_EQ(before[i], after[i]) << i;
  EXPECT_EQ(static_cast<uint16_t*>(d.original.data)[3], 777);

  // Another type changes the buffers in that type only; the float conversion stays.
  const void* converted = d.converted.data;
  // 16 pixels grow from 32 to 64 bytes here, while the conversion is Flt32 for either stream type
  // and so has no reason to move.
  ASSERT_TRUE(d.AllocBuffers(4, 4, Flt32, FrameSuperframe));
  EXPECT_EQ(d.original.type, Flt32);
  EXPECT_EQ(d.subframes[0].type, Flt32);
  EXPECT_EQ(d.converted.data, converted);
}

TEST(ImageData, FrameKindDecidesThePresetMapAndSubframes) {
  SImageData d;
  ASSERT_TRUE(d.AllocBuffers(6, 2, UInt16, FrameSuperframe));
  for (const TypedImage& sub : d.subframes) EXPECT_NE(sub.data, nullptr);
  EXPECT_NE(d.presetMap.data, nullptr);

  // The same object goes from superframe to abated to plain, so each call must also release what
  // the previous kind had allocated.
  ASSERT_TRUE(d.AllocBuffers(6, 2, UInt16, FrameAbated));
  EXPECT_NE(d.presetMap.data, nullptr);
  for (const TypedImage& sub : d.subframes) {
    EXPECT_EQ(sub.data, nullptr);
    EXPECT_EQ(sub.type, UInt16);  // emptied, type kept
  }

  ASSERT_TRUE(d.AllocBuffers(6, 2, UInt16, FramePlain));
  EXPECT_EQ(d.presetMap.data, nullptr);
}

TEST(ImageData, FreeBuffersKeepsTypesAndVisible) {
  SImageData d;
  ASSERT_TRUE(d.AllocBuffers(3, 3, UInt16, FrameSuperframe));
  // The visible picture is allocated separately from AllocBuffers, which is why FreeBuffers must
  // leave it alone.
  ASSERT_TRUE(d.visible.Allocate(UInt8, 3, 3));
  d.FreeBuffers();
  EXPECT_EQ(d.numPixels, 0u);
  EXPECT_EQ(d.width, 0u);
  EXPECT_EQ(d.original.data, nullptr);
  EXPECT_EQ(d.original.type, UInt16);
  EXPECT_EQ(d.converted.type, Flt32);
  EXPECT_EQ(d.subframes[2].type, UInt16);
  // Views only point into the buffers, so they have to be cleared with them or they would dangle.
  EXPECT_EQ(d.correctedView.data, nullptr);
  EXPECT_EQ(d.convertedView.data, nullptr);
  EXPECT_NE(d.visible.data, nullptr);
  // Buffers come back at the next attach.
  ASSERT_TRUE(d.AllocBuffers(3, 3, UInt16, FramePlain));
  EXPECT_NE(d.original.data, nullptr);
}

TEST(ImageData, ATypeThatIsNoPixelTypeChangesNothing) {
  SImageData d;
  ASSERT_TRUE(d.AllocBuffers(2, 2, UInt16, FramePlain));
  const void* original = d.original.data;
  // Size and kind repeat the first call, leaving the type as the sole ground for refusal.
  EXPECT_FALSE(d.AllocBuffers(2, 2, InvalidDataType, FramePlain));
  EXPECT_EQ(d.original.data, original);
  EXPECT_EQ(d.dataType, UInt16);
}

}  // namespace
}  // namespace zvk
