// The Bayer filter's cell replication, stretch and refusals (the bilinear interpolation is
// checked against a numpy model in tests/tools/decode_frame_test.py).

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/reduce/BayerFilter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Feeds tiny Bayer mosaics to the filter and compares the RGB bytes written into a packed view
// over the fixture's memory, which is refilled with 0xEE for each call. Expected values are small
// enough to work out by hand from one 2 x 2 cell. The filter keeps a running frame number for its
// records, and the refusal test relies on that number moving on with every call, whether or not an
// image results.
TypedImageView View(std::vector<uint8_t>& memory, EDataType type, uint64_t w, uint64_t h) {
  const uint64_t rowStride = w * DataTypeWidth(type);
  memory.assign(rowStride * h, 0xEE);
  return TypedImageView{type, memory.data(), w, h, 1, rowStride, rowStride * h};
}

struct SBayerFixture : ::testing::Test {
  std::shared_ptr<IFilter> filter = filterFactory()->CreateForPixelType(pixelBayerRG8);
  CReduceObjectArray records;
  uint8_t preset = 5;
  std::vector<uint8_t> memory;

  // Reads the number from the stored record and dereferences it directly, so a parse must have run
  // first.
  int64_t FrameNumber() { return records.GetFrameInfoForStream(0, 0, false)->frame; }
};

// In the RG case the cell is R 10, G 20 and 30, B 40. All four pixels share red and blue; the
// green sites keep their own green, and the other two take the mean, 25. The GR layout gives every
// pixel of the cell the mean green. In the 3 x 3 frame the 9s and 7s of the trailing column and
// row never reach the output.
TEST_F(SBayerFixture, SmallFramesReplicateCells) {
  struct SCase {
    SGuid type;
    std::vector<uint8_t> frame;
    int w, h;
    std::vector<uint8_t> rgb;
  } cases[] = {
      {pixelBayerRG8, {10, 20, 30, 40}, 2, 2, {10, 25, 40, 10, 20, 40, 10, 30, 40, 10, 25, 40}},
      {pixelBayerGR8, {10, 20, 30, 40}, 2, 2, {20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30}},
      // Odd sizes: the trailing column and row copy their neighbours.
      {pixelBayerGR8, {10, 20, 9, 30, 40, 9, 7, 7, 7}, 3, 3,
       {20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30, 20, 25, 30}},
  };
  for (const SCase& c : cases) {
    ASSERT_TRUE(filter->ParseFrame(c.frame, c.type, c.w, c.h, 0, View(memory, RGB24, c.w, c.h), records, preset));
    EXPECT_EQ(memory, c.rgb);
  }
  // Below 2 x 2: nothing written, true.
  ASSERT_TRUE(filter->ParseFrame(cases[0].frame, pixelBayerRG8, 4, 1, 0, View(memory, RGB24, 4, 1), records, preset));
  EXPECT_EQ(memory, std::vector<uint8_t>(12, 0xEE));
}

TEST_F(SBayerFixture, SixteenBitFramesIntoRgb24AreStretched) {
  // The samples run from 1000 to 2000 and are stretched to 0 to 255: red 1000 becomes 0, blue 2000
  // becomes 255, and green 1500 becomes 127.5, cut to 127.
  const std::vector<uint16_t> samples = {1500, 1000, 2000, 1500};  // G R / B G
  std::vector<uint8_t> frame(8);
  std::memcpy(frame.data(), samples.data(), 8);
  ASSERT_TRUE(filter->ParseFrame(frame, guidBayerGRBG, 2, 2, 0, View(memory, RGB24, 2, 2), records, preset));
  EXPECT_EQ(std::vector<uint8_t>(memory.begin(), memory.begin() + 3), (std::vector<uint8_t>{0, 127, 255}));
  // Every sample is 0x0303, so the range is zero; the result must be black rather than a division
  // by that range.
  const std::vector<uint8_t> flat(8, 3);
  ASSERT_TRUE(filter->ParseFrame(flat, guidBayerGRBG, 2, 2, 0, View(memory, RGB24, 2, 2), records, preset));
  EXPECT_EQ(memory, std::vector<uint8_t>(12, 0));
}

TEST_F(SBayerFixture, RefusalsStillNumberTheFrame) {
  const std::vector<uint8_t> frame(64, 9);
  struct SCase {
    const char* what;
    SGuid type;
    EDataType view;
    uint64_t vw, vh;
    size_t frameBytes;
  } cases[] = {
      {"BayerGB8", pixelBayerGB8, RGB24, 4, 4, 16},   {"BayerBG8", pixelBayerBG8, RGB24, 4, 4, 16},
      {"RG8 into RGB48", pixelBayerRG8, RGB48, 4, 4, 16}, {"view narrower", pixelBayerRG8, RGB24, 3, 4, 16},
      {"view taller", pixelBayerRG8, RGB24, 4, 5, 16},  {"frame short", pixelBayerRG8, RGB24, 4, 4, 15},
      {"16-bit frame short", guidBayerGRBG, RGB48, 4, 4, 31},
  };
  // Starts one below the first expected number, 0. The seven refusals take 0 to 6.
  int64_t number = -1;
  for (const SCase& c : cases) {
    EXPECT_FALSE(filter->ParseFrame(std::span<const uint8_t>(frame.data(), c.frameBytes), c.type, 4, 4, 0,
                                    View(memory, c.view, c.vw, c.vh), records, preset))
        << c.what;
    EXPECT_EQ(FrameNumber(), ++number) << c.what;
    EXPECT_EQ(preset, 0);
  }
  // This call takes number 7 and the counter query after it takes 8, which is the last refused
  // number plus 2.
  EXPECT_TRUE(filter->ParseReduceObjects(frame, pixelBayerRG8, 4, 4, 0, records, preset));
  uint64_t counter = 0;
  ASSERT_TRUE(filter->ParseFrameCounter({}, pixelBayerRG8, 4, 4, counter));
  EXPECT_EQ(counter, uint64_t(number + 2));
}

}  // namespace
}  // namespace zvk::reduce
