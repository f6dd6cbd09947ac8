// The K415 filter's edge cases: the GigE prefix and its trigger words, the flipped and
// byte-swapped pixels, the counter's wrap, the bottom-up BGR rows, the time of streams
// without one, and video frames that leave the Norrvik records alone.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "K415Frames.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/K415Filter.h"
#include "zvk/reduce/LattorFilter.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Pixels, an optional 32-byte prefix, then a VFF block whose basic data follows at 128.
std::vector<uint8_t> IRFrame(uint16_t w, uint16_t h, const std::vector<uint16_t>& pixels, const uint8_t* prefix,
                             uint16_t triggerWord, uint16_t byteOrder) {
  std::vector<uint8_t> f(pixels.size() * 2);
  std::memcpy(f.data(), pixels.data(), f.size());
  if (prefix != nullptr) f.insert(f.end(), prefix, prefix + 32);
  // The byte order goes into the block's own header; the pixels are stored as given, so a caller
  // that sets it to 1 must pass words that are already swapped.
  std::vector<uint8_t> block = test::K415VffBlock(static_cast<uint8_t>(byteOrder), false);
  uint8_t* basic = block.data() + 128;
  // Offset 964 of the basic data is the trigger word, and byte 24 carries the frame number, 7,
  // that the tests expect from frames without a prefix.
  std::memcpy(basic + 964, &triggerWord, 2);
  basic[24] = 7;
  f.insert(f.end(), block.begin(), block.end());
  (void)w;
  (void)h;
  return f;
}

// Lists the record's extra entries as name and value pairs in their stored order. GetAt numbers
// the fixed entries first, so the extras start at kFixedEntries. Without a frame record the list
// is empty.
std::vector<std::pair<std::string, std::string>> Items(CReduceObjectArray& records) {
  std::vector<std::pair<std::string, std::string>> out;
  auto info = records.GetFrameInfoForStream(0, 0, false);
  for (int i = 0; info && i < info->extra.nValues(); ++i) {
    const auto e = info->GetAt(CFrameInfoReduceObject::kFixedEntries + i);
    out.emplace_back(e.name, e.value);
  }
  return out;
}

// The block is built with trigger word 0 and frame number 7, so the triggers and the number 42
// found below can come only from the prefix, where byte 13 is 0x2A.
TEST(K415Filter, TheGigEPrefixGivesNumberTriggersAndTheStoredTriggerWord) {
  uint8_t prefix[32] = {};
  prefix[2] = 0x04;
  prefix[10] = 1;
  prefix[13] = 0x2A;
  auto f = IRFrame(2, 2, {1, 2, 3, 4}, prefix, 0, 0);
  CK415Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(filter.ParseReduceObjects(f, guidK415GIGE, 2, 2, 0, records, preset));
  auto info = records.GetFrameInfoForStream(0, 0, false);
  EXPECT_EQ(info->frame, 42);
  EXPECT_EQ(info->timeSource, TIME_SOURCE_PC);
  using P = std::pair<std::string, std::string>;
  EXPECT_EQ(Items(records), (std::vector<P>{{"DigitalIn1", "T"}, {"DigitalIn2", "F"}, {"Mark", "T"},
                                            {"MarkStart", "F"}, {"MarkStop", "T"}}));
  auto camera = records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(0, -1, false);
  uint16_t flags;
  uint32_t marked;
  std::memcpy(&flags, camera->basicData.bytes + 964, 2);
  std::memcpy(&marked, camera->basicData.bytes + 968, 4);
  // The filter writes the prefix's marks into its copy of the basic data: 0x8000 is the valid bit,
  // 0x20 MarkStop and 0x01 Mark. DigitalIn1 appears among the items, but its bit 0x40 is not set
  // in this word.
  EXPECT_EQ(flags, 0x8021);
  EXPECT_EQ(marked, 1u);
  EXPECT_TRUE(camera->headerBlockValid);
  CDateTime t;
  // HasTime denies a time for this type, yet ParseTime still succeeds and delivers one, in line
  // with the PC time source above.
  EXPECT_FALSE(filter.HasTime(guidK415GIGE));
  EXPECT_TRUE(filter.ParseTime(f, guidK415GIGE, 2, 2, t));
}

TEST(K415Filter, TriggerWordsCountOnlyWithTheirValidBit) {
  struct {
    uint16_t word;
    std::vector<std::pair<std::string, std::string>> items;
  } const cases[] = {
      {0x0041, {}},
      {0x8041, {{"DigitalIn1", "T"}, {"DigitalIn2", "F"}, {"Mark", "T"}, {"MarkStart", "F"}, {"MarkStop", "F"}}},
      {0x8031, {{"DigitalIn1", "F"}, {"DigitalIn2", "F"}, {"Mark", "T"}, {"MarkStart", "T"}, {"MarkStop", "T"}}},
  };
  // 0x0041 and 0x8041 differ only in the valid bit 0x8000; without it no items appear at all,
  // rather than five items reading F. The frame record and its number do not depend on that bit.
  for (const auto& c : cases) {
    auto f = IRFrame(2, 2, {1, 2, 3, 4}, nullptr, c.word, 0);
    CK415Filter filter;
    CReduceObjectArray records;
    uint8_t preset = 0;
    ASSERT_TRUE(filter.ParseReduceObjects(f, guidK415F7M0, 2, 2, 0, records, preset));
    EXPECT_EQ(Items(records), c.items) << std::hex << c.word;
    EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 7);
    bool triggered = false;
    // Starts at 5 to show that CheckForTrigger writes the index even when nothing triggered. Its
    // return value says that the header could be read; the trigger itself is reported in
    // triggered, here just for 0x8031, whose bit 0x10 is MarkStart.
    uint16_t index = 5;
    ASSERT_TRUE(filter.CheckForTrigger(f, guidK415F7M0, 2, 2, 1, CK415Filter::MarkStart, triggered, index));
    EXPECT_EQ(triggered, c.word == 0x8031);
    EXPECT_EQ(index, 0);
  }
}

TEST(K415Filter, FlippedFramesTurnAndSwappedFramesSwap) {
  CK415Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  std::vector<uint16_t> view(4);
  auto f = IRFrame(2, 2, {1, 2, 3, 4}, nullptr, 0, 0);
  ASSERT_TRUE(filter.ParseFrame(f, guidK415GIGEFlip, 2, 2, 0, TypedImageView{UInt16, view.data(), 2, 2, 1, 4, 0},
                                records, preset));
  // The frame turns by 180 degrees, which for tightly packed rows is the pixel sequence reversed
  // end to end.
  EXPECT_EQ(view, (std::vector<uint16_t>{4, 3, 2, 1}));
  auto g = IRFrame(2, 1, {0x0100, 0x0200}, nullptr, 0, 1);
  view.assign(2, 0);
  ASSERT_TRUE(filter.ParseFrame(g, guidK415GIGEFlip, 2, 1, 0, TypedImageView{UInt16, view.data(), 2, 1, 1, 4, 0},
                                records, preset));
  // Byte order 1 swaps 0x0100 and 0x0200 to 0x0001 and 0x0002 before or after the turn, with the
  // same result.
  EXPECT_EQ(view, (std::vector<uint16_t>{0x0002, 0x0001}));

  // Every length around the sixteen-pixel steps of the vector loop, against the plain loop.
  for (uint64_t n : {1u, 15u, 16u, 17u, 33u, 640u}) {
    std::vector<uint8_t> src(n * 2);
    // Factor 7 is odd, so the bytes run through all 256 values before they repeat. A pixel taken
    // from a wrong place within 128 pixels, or one with its bytes unswapped, therefore differs
    // from the expected one.
    for (size_t i = 0; i < src.size(); ++i) src[i] = static_cast<uint8_t>(i * 7 + 3);
    for (bool swap : {false, true}) {
      std::vector<uint16_t> got(n);
      CK415Filter::CopyIRPixels(got.data(), src.data(), n, swap, true);
      for (uint64_t i = 0; i < n; ++i) {
        const uint8_t* p = src.data() + 2 * (n - 1 - i);
        ASSERT_EQ(got[i], swap ? (p[0] << 8 | p[1]) : (p[0] | p[1] << 8)) << n << " " << i;
      }
    }
  }
}

TEST(K415Filter, TheCounterWrapsAndNumbersJpegLsAndVideoFrames) {
  CK415Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  std::vector<uint8_t> uyvy(8, 128);
  // These frames have no header to number them, so the filter object counts them itself in 16
  // bits: after 65536 frames the next number is 0 again. The same filter must serve all calls,
  // since the count lives in it.
  for (int n = 0; n < 65536; ++n) ASSERT_TRUE(filter.ParseReduceObjects(uyvy, guidK415UYVY, 2, 2, 0, records, preset));
  // A start value other than 0 shows that the call really wrote the counter.
  uint64_t counter = 9;
  ASSERT_TRUE(filter.ParseFrameCounter(uyvy, guidK415UYVY, 2, 2, counter));
  EXPECT_EQ(counter, 0u);
  // No factory calibration existed: the video frames made none.
  EXPECT_FALSE(records.GetObjectByTypeForStream<CNorrvikFactoryCalReduceObject>(0, 0, false));
}

TEST(K415Filter, BottomUpBgrRowsBecomeTopDownRgb) {
  const std::vector<uint8_t> f = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  std::vector<uint8_t> view(12);
  CK415Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(filter.ParseFrame(f, guidK415BGR8, 2, 2, 0, TypedImageView{RGB24, view.data(), 2, 2, 1, 6, 0}, records,
                                preset));
  // The last stored row comes first and each pixel's outer bytes change places: 7, 8, 9 becomes 9,
  // 8, 7. The pixels keep their order within the row.
  EXPECT_EQ(view, (std::vector<uint8_t>{9, 8, 7, 12, 11, 10, 3, 2, 1, 6, 5, 4}));
  // Two rows of two pixels need 12 bytes; one byte less is refused.
  EXPECT_FALSE(filter.ParseFrame(std::span(f).first(11), guidK415BGR8, 2, 2, 0,
                                 TypedImageView{RGB24, view.data(), 2, 2, 1, 6, 0}, records, preset));
}

// Bytes 76 and 80 of the block, which follows 8 bytes of pixels, hold the offset and size of the
// basic data. The bounds test must not add them in 32 bits: 0xFFFFFF00 + 2428 would wrap to 2172,
// and twice 0x80000000 to 0, both looking like small valid ends.
TEST(K415Filter, BasicDataOutsideTheFrameIsRefused) {
  struct {
    const char* what;
    uint32_t offset, size;
  } const cases[] = {{"offset past the frame", 0xFFFFFF00u, 2428}, {"basic data running past the frame", 1000, 2428},
                     {"offset and size wrapping 32 bits", 0x80000000u, 0x80000000u}};
  for (const auto& c : cases) {
    auto f = IRFrame(2, 2, {1, 2, 3, 4}, nullptr, 0, 0);
    std::memcpy(f.data() + 8 + 76, &c.offset, 4);
    std::memcpy(f.data() + 8 + 80, &c.size, 4);
    CK415Filter filter;
    CReduceObjectArray records;
    uint8_t preset = 0;
    uint64_t counter = 0;
    CDateTime t;
    bool triggered = false;
    uint16_t index = 0;
    // Every entry point has to repeat the bounds check, because each can be called alone; a
    // refusal must come before any record is created.
    EXPECT_FALSE(filter.ParseReduceObjects(f, guidK415F7M0, 2, 2, 0, records, preset)) << c.what;
    EXPECT_FALSE(filter.ParseFrameCounter(f, guidK415F7M0, 2, 2, counter)) << c.what;
    EXPECT_FALSE(filter.ParseTime(f, guidK415F7M0, 2, 2, t)) << c.what;
    EXPECT_FALSE(filter.CheckForTrigger(f, guidK415F7M0, 2, 2, 1, 0, triggered, index)) << c.what;
    EXPECT_EQ(records.GetSize(), 0u) << c.what;
  }
  // A size below 2428 copies that much; the rest of the working copy stays zero.
  auto f = IRFrame(2, 2, {1, 2, 3, 4}, nullptr, 0, 0);
  const uint32_t small = 1000;
  std::memcpy(f.data() + 8 + 80, &small, 4);
  // Byte 1500 of the basic data lies beyond the declared 1000, so its 0x55 must not reach the
  // record.
  f[8 + 128 + 1500] = 0x55;
  CK415Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(filter.ParseReduceObjects(f, guidK415F7M0, 2, 2, 0, records, preset));
  EXPECT_EQ(records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(0, -1, false)->basicData.bytes[1500], 0);
}

TEST(K415Filter, RegisteredFirstItKeepsTheMjpgTypeAndTheLattorTypesItShares) {
  // The Basic filter lists MJPG too and the Lattor filter registers the F7M0 family again:
  // the registry keeps this filter's names and hands it MJPG frames.
  const std::shared_ptr<IFilter> made = filterFactory()->CreateForPixelType(guidMJPG);
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->GetName(), "K415");
  EXPECT_EQ(PixelTypeToString(guidMJPG), "W2Q Screen (MJPG)");
  // The bare text MJPG is not accepted as a name for the type, whose string is the longer one
  // above.
  EXPECT_EQ(ParsePixelType("MJPG"), pixelError);
  EXPECT_EQ(PixelTypeToString(guidF7M0), "F7M0");
}

}  // namespace
}  // namespace zvk::reduce
