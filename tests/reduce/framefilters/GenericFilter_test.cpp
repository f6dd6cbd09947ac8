// The Generic filter: the registry hands it out for its four pixel types, it stamps a
// running frame number and moves the pixels by the stream's source information, and it
// refuses views, records and frames that do not fit.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/GenericFilter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Each test gets a fresh filter and record store from the fixture, sets the stream up through the
// shared source record and hands ParseFrame a view over a local vector. View lays that vector out
// without row padding and refills it with 0xEE on every call, so results of an earlier parse
// cannot pass for new ones. The view points into the vector, which must outlive it and must not be
// resized meanwhile. The running number is kept by the filter, since ParseFrameCounter reports it
// without being given the records.
TypedImageView View(std::vector<uint8_t>& memory, EDataType type, uint64_t w, uint64_t h) {
  const uint64_t rowStride = w * DataTypeWidth(type);
  memory.assign(rowStride * h, 0xEE);
  return TypedImageView{type, memory.data(), w, h, 1, rowStride, rowStride * h};
}

struct SGenericFixture : ::testing::Test {
  std::shared_ptr<IFilter> filter = filterFactory()->CreateForPixelType(pixelUInt16);
  CReduceObjectArray records;
  std::shared_ptr<CSourceInfoReduceObject> source = records.GetSourceInfoForStream(0, true);
  uint8_t preset = 9;

  // Looks the record up under preset 0 and dereferences it unchecked, so a test must have created
  // that record first.
  uint64_t FrameNumber() { return uint64_t(records.GetFrameInfoForStream(0, 0, false)->frame); }
};

TEST_F(SGenericFixture, TheRegistryHandsItOutForItsFourTypes) {
  for (SGuid type : {pixelUInt16, pixelRGB24, pixelYUV, pixelUInt8}) {
    const std::shared_ptr<IFilter> made = filterFactory()->CreateForPixelType(type);
    ASSERT_TRUE(made);
    EXPECT_STREQ(made->GetName(), "Generic");
  }
  // The view starts out filled in, with this as a mere non-null pointer, so the checks below show
  // that a refusal resets it.
  TypedImageView view{UInt8, this, 1, 1, 1, 1, 1};
  EXPECT_FALSE(filter->GetPixels({}, pixelUInt16, 1, 1, view));
  EXPECT_EQ(view.type, InvalidDataType);
  EXPECT_EQ(view.data, nullptr);
}

TEST_F(SGenericFixture, SixteenBitFramesAreCroppedShiftedAndMaskedAnEightBitViewGetsRawBytes) {
  // The stored row is 2 + 1 = 3 samples wide, so the image starts at index 1 * 3 + 1 = 4. A
  // negative shift moves right: 0xFFFC >> 2 is 0x3FFF and 0x0100 >> 2 is 0x0040, both within the
  // 14-bit mask.
  source->offset = SRect{1, 1, 0, 0};
  source->adBits = 14;
  source->adBitShift = -2;
  // Stored 3 x 2 (left margin 1, top margin 1): image 2 x 1 from stored row 1.
  const std::vector<uint16_t> stored = {1, 2, 3, 0, 0xFFFC, 0x0100};
  std::vector<uint8_t> frame(stored.size() * 2);
  std::memcpy(frame.data(), stored.data(), frame.size());
  std::vector<uint8_t> memory;
  ASSERT_TRUE(filter->ParseFrame(frame, pixelUInt16, 2, 1, 0, View(memory, UInt16, 2, 1), records, preset));
  uint16_t out[2];
  std::memcpy(out, memory.data(), 4);
  EXPECT_EQ(out[0], 0x3FFF);
  EXPECT_EQ(out[1], 0x0040);
  EXPECT_EQ(preset, 0);

  ASSERT_TRUE(filter->ParseFrame(frame, pixelUInt16, 2, 1, 0, View(memory, UInt8, 2, 1), records, preset));
  EXPECT_EQ(memory, (std::vector<uint8_t>{1, 0}));  // the first width x height bytes, as stored

  source->adBits = 0;  // masks every bit
  ASSERT_TRUE(filter->ParseFrame(frame, pixelUInt16, 2, 1, 0, View(memory, UInt16, 2, 1), records, preset));
  EXPECT_EQ(memory, std::vector<uint8_t>(4, 0));
}

TEST_F(SGenericFixture, FrameNumbersRunAndWrap) {
  const std::shared_ptr<CFrameInfoReduceObject> info = records.GetFrameInfoForStream(0, 0, true);
  // A leftover entry, so that the count of 0 below proves each stamp clears the extra values.
  info->extra.Add("Stale", "1", "", "int");
  ASSERT_TRUE(filter->ParseReduceObjects({}, pixelYUV, 4, 4, 0, records, preset));  // no source info needed
  EXPECT_EQ(FrameNumber(), 0u);
  EXPECT_EQ(info->timeSource, TIME_SOURCE_PC);
  EXPECT_EQ(info->extra.nValues(), 0);
  // ParseFrameCounter tells the number the next parse will stamp and does not advance it, so
  // asking twice gives 1 both times.
  uint64_t counter = 0;
  ASSERT_TRUE(filter->ParseFrameCounter({}, pixelYUV, 4, 4, counter));
  EXPECT_EQ(counter, 1u);
  ASSERT_TRUE(filter->ParseFrameCounter({}, pixelYUV, 4, 4, counter));
  EXPECT_EQ(counter, 1u);
  // These 65535 calls stamp 1 to 65535 after the 0 above; the call after the loop wraps to 0.
  for (int i = 1; i < 65536; ++i) filter->ParseReduceObjects({}, pixelYUV, 4, 4, 0, records, preset);
  EXPECT_EQ(FrameNumber(), 65535u);
  filter->ParseReduceObjects({}, pixelYUV, 4, 4, 0, records, preset);
  EXPECT_EQ(FrameNumber(), 0u);
}

TEST_F(SGenericFixture, RefusalsLeaveTheRecordAndPresetAlone) {
  std::vector<uint8_t> frame(4 * 4 * 3, 7), memory;
  // The short sizes are one byte below the need of a 4 x 4 frame: 32 bytes at two per pixel, 16 at
  // one. In the huge-margin row, 0x7FFFFFFF + 4 exceeds a signed 32-bit integer, so the size must
  // be worked out without wrapping.
  struct SCase {
    const char* what;
    SGuid type;
    EDataType view;
    int adBits;
    SRect margins;
    size_t frameBytes;
    bool stamped;  // the frame information is stamped before the refusal
  } cases[] = {
      {"RGB into uint16", pixelRGB24, UInt16, 16, {}, 48, false},
      {"YUY2 into uint8", pixelYUV, UInt8, 16, {}, 48, false},
      {"UInt8 into uint16", pixelUInt8, UInt16, 16, {}, 48, false},
      {"adBits 17", pixelUInt16, UInt16, 17, {}, 48, false},
      {"adBits -1", pixelUInt16, UInt16, -1, {}, 48, false},
      {"short 16-bit frame", pixelUInt16, UInt16, 16, {}, 31, true},
      {"short 8-bit frame", pixelUInt16, UInt8, 16, {}, 15, true},
      {"short YUY2 frame", pixelYUV, RGB24, 16, {}, 31, true},
      {"negative margin", pixelUInt16, UInt16, 16, {0, -1, 0, 0}, 48, true},
      {"huge margin", pixelUInt16, UInt16, 16, {0x7FFFFFFF, 0x7FFFFFFF, 0, 0}, 48, true},
  };
  for (const SCase& c : cases) {
    source->adBits = c.adBits;
    source->offset = c.margins;
    // Reading the next number before and after the call shows whether a refused frame used one up.
    uint64_t next = 0;
    filter->ParseFrameCounter({}, c.type, 4, 4, next);
    preset = 9;
    EXPECT_FALSE(filter->ParseFrame(std::span<const uint8_t>(frame.data(), c.frameBytes), c.type, 4, 4, 0,
                                    View(memory, c.view, 4, 4), records, preset))
        << c.what;
    uint64_t after = 0;
    filter->ParseFrameCounter({}, c.type, 4, 4, after);
    EXPECT_EQ(after, c.stamped ? next + 1 : next) << c.what;
    if (!c.stamped) EXPECT_EQ(preset, 9) << c.what;
  }
  // A present view without a source-information record.
  CReduceObjectArray bare;
  EXPECT_FALSE(filter->ParseFrame(frame, pixelRGB24, 4, 4, 0, View(memory, RGB24, 4, 4), bare, preset));
}

TEST_F(SGenericFixture, Yuy2IntoRgbAndUInt8Copies) {
  // Two pixels share one chroma pair: luma 16 and 235 with neutral chroma 128 are video black and
  // white, which expand to 0 and 255.
  std::vector<uint8_t> yuy2 = {16, 128, 235, 128};
  std::vector<uint8_t> memory;
  ASSERT_TRUE(filter->ParseFrame(yuy2, pixelYUV, 2, 1, 0, View(memory, RGB24, 2, 1), records, preset));
  EXPECT_EQ(memory, (std::vector<uint8_t>{0, 0, 0, 255, 255, 255}));
  const std::vector<uint8_t> bytes = {5, 6, 7, 8};
  ASSERT_TRUE(filter->ParseFrame(bytes, pixelUInt8, 2, 2, 0, View(memory, UInt8, 2, 2), records, preset));
  EXPECT_EQ(memory, bytes);
}

}  // namespace
}  // namespace zvk::reduce
