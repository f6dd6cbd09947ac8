// The Ventar and Brisel filters, whose frames end in a YRDO line or an IIMS record: the
// counter extension, the line checks, the buffer operations and the refusals of frames
// that do not hold what they read.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/reduce/BriselFilter.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/VentarFilter.h"

namespace zvk::reduce {
namespace {

// Tests two filters that find metadata behind the image: Brisel reads a YRDO line or an IIMS
// record, Ventar a YRDO line. Frames and acquisition buffers are built by hand, then parsed into
// records, a preset and pixels, or searched for triggers and copied out frame by frame. This
// helper makes a 96-byte line that passes the checks. Its checksum is the sum of the first 47
// little-endian 16-bit words, cut to 16 bits, so it has to be computed after the other members are
// set.
VideoImageInfo Line(uint32_t counter) {
  VideoImageInfo l;
  std::memset(&l, 0, sizeof l);
  std::memcpy(l.magic, "YRDO", 4);
  l.version = 1;
  l.wordCount = 48;
  l.frameCounter = counter;
  l.masterClock = 50000000.0f;
  l.integrationCount = 99;
  l.framePeriodCount = 500000;
  uint8_t bytes[96];
  std::memcpy(bytes, &l, 96);
  uint32_t sum = 0;
  for (int i = 0; i < 47; ++i) sum += bytes[2 * i] | (bytes[2 * i + 1] << 8);
  l.checksum = static_cast<uint16_t>(sum);
  return l;
}

TEST(BriselFilter, ExtendsTheLineCounterAcrossWrapsAndChecksTheLine) {
  // A fall in the 32-bit counter counts as a wrap only if it is large. From 0xFFFFFFF0 to 5 adds
  // 2^32, while from 0x80000000 to 1 or from 100 to 50 is taken as a restart and keeps the new
  // value.
  struct {
    uint32_t first, second;
    uint64_t extended;
  } const cases[] = {{0xFFFFFFF0u, 5, 0x100000005ull}, {0x80000000u, 1, 1}, {100, 50, 50}};
  for (const auto& c : cases) {
    // The filter remembers the previous counter between calls, so each case needs a new one.
    CBriselFilter filter;
    InfoImageStruct r{};
    // The target has to state its size before the call; 108 instead of 109 is refused further
    // down.
    r.size = 109;
    VideoImageInfo a = Line(c.first), b = Line(c.second);
    ASSERT_TRUE(filter.VideoImageInfoToInfoImageStruct(&r, &a));
    ASSERT_TRUE(filter.VideoImageInfoToInfoImageStruct(&r, &b));
    // Copies: the packed members cannot bind to the references the checks take.
    const uint64_t counter = r.frameCounter;
    const float intTime = r.integrationTimeUs, rate = r.frameRate;
    const uint32_t flags = r.flags;
    EXPECT_EQ(counter, c.extended);
    // One is added to the integration count: (99 + 1) / 50 MHz = 2 microseconds. The frame period
    // count is used as it is: 50000000 / 500000 = 100 frames a second.
    EXPECT_FLOAT_EQ(intTime, 2.0f);
    EXPECT_FLOAT_EQ(rate, 100.0f);
    EXPECT_EQ(flags, 1u);
  }
  CBriselFilter filter;
  InfoImageStruct r{};
  r.size = 109;
  VideoImageInfo bad = Line(1);
  ++bad.checksum;
  EXPECT_FALSE(filter.VideoImageInfoToInfoImageStruct(&r, &bad));
  bad = Line(1);
  bad.version = 2;
  EXPECT_FALSE(filter.VideoImageInfoToInfoImageStruct(&r, &bad));
  r.size = 108;
  VideoImageInfo good = Line(1);
  EXPECT_FALSE(filter.VideoImageInfoToInfoImageStruct(&r, &good));
  EXPECT_FALSE(filter.VideoImageInfoToInfoImageStruct(nullptr, &good));
}

TEST(BriselFilter, FramesWhoseTrailerIsCutOrMissingAreRefusedWritingNothing) {
  const uint16_t w = 8, h = 2;
  // The IIMS trailer is 4 bytes of magic and a 109-byte record whose first byte holds its size,
  // hence 113 bytes after the 32 of the image.
  std::vector<uint8_t> full(w * h * 2 + 113, 0);
  full[1] = 0xC1;  // first pixel 0xC1xx: preset 3
  std::memcpy(full.data() + w * h * 2, "IIMS", 4);
  full[w * h * 2 + 4] = 109;
  std::vector<uint8_t> yrdo(w * h * 2 + 96, 0);
  const VideoImageInfo l = Line(3);
  std::memcpy(yrdo.data() + w * h * 2, &l, 96);
  struct {
    const char* what;
    std::vector<uint8_t> frame;
    bool ok;
  } const cases[] = {
      {"IIMS record", full, true},
      {"IIMS record cut by one byte", std::vector<uint8_t>(full.begin(), full.end() - 1), false},
      {"YRDO line", yrdo, true},
      {"YRDO line cut by one byte", std::vector<uint8_t>(yrdo.begin(), yrdo.end() - 1), false},
      {"no magic", std::vector<uint8_t>(full.size(), 0), false},
      {"image only", std::vector<uint8_t>(w * h * 2, 0), false},
  };
  for (const auto& c : cases) {
    CBriselFilter filter;
    CReduceObjectArray records;
    // A value no frame here would yield, so a refused frame that still wrote the preset would be
    // noticed.
    uint8_t preset = 9;
    uint64_t counter = 0;
    std::vector<uint16_t> pixels(w * h);
    EXPECT_EQ(filter.ParseFrame(c.frame, guidBrisel, w, h, 0, TypedImageView{UInt16, pixels.data(), w, h, 1, 0, 0},
                                records, preset),
              c.ok)
        << c.what;
    EXPECT_EQ(filter.ParseFrameCounter(c.frame, guidBrisel, w, h, counter), c.ok) << c.what;
    if (!c.ok) {
      EXPECT_EQ(records.GetSize(), 0u) << c.what;
      EXPECT_EQ(preset, 9) << c.what;
    }
  }
  CBriselFilter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  std::vector<uint16_t> pixels(w * h);
  ASSERT_TRUE(filter.ParseFrame(full, guidBrisel, w, h, 0, TypedImageView{UInt16, pixels.data(), w, h, 1, 0, 0},
                                records, preset));
  // The top two bits of the first pixel carry the preset, and the stored sample loses them: 0xC100
  // gives preset 3 and the value 0x0100.
  EXPECT_EQ(preset, 3);
  EXPECT_EQ(pixels[0], 0x0100);
  // A view of other extents is refused before anything is written.
  CReduceObjectArray none;
  EXPECT_FALSE(filter.ParseFrame(full, guidBrisel, w, h, 0, TypedImageView{UInt16, pixels.data(), w, 1, 1, 0, 0},
                                 none, preset));
  EXPECT_EQ(none.GetSize(), 0u);
}

TEST(BriselFilter, EverySampleLosesItsPresetBitsAtWidthsOfWholeStepsAndTails) {
  // Widths below, at and beyond the sixteen samples of one vector step, into a view whose
  // rows are padded: every sample is masked and the padding stays untouched.
  for (const uint16_t w : {1, 15, 16, 17, 37, 64}) {
    const uint16_t h = 3;
    std::vector<uint8_t> frame(size_t{w} * h * 2 + 113, 0);
    for (size_t i = 0; i < size_t{w} * h; ++i) {
      // Odd samples get 0xC000 added, which varies the two bits that masking has to clear.
      const auto v = static_cast<uint16_t>(i * 40503u + 0xC000u * (i & 1));
      frame[2 * i] = static_cast<uint8_t>(v);
      frame[2 * i + 1] = static_cast<uint8_t>(v >> 8);
    }
    std::memcpy(frame.data() + size_t{w} * h * 2, "IIMS", 4);
    frame[size_t{w} * h * 2 + 4] = 109;
    const size_t pitch = size_t{w} + 3;
    // The padding value has its top bit set, so masking beyond the row would turn 0xBEEF into
    // 0x3EEF and fail the check below.
    std::vector<uint16_t> pixels(pitch * h, 0xBEEF);
    CBriselFilter filter;
    CReduceObjectArray records;
    uint8_t preset = 0;
    ASSERT_TRUE(filter.ParseFrame(frame, guidBrisel, w, h, 0,
                                  TypedImageView{UInt16, pixels.data(), w, h, 1, pitch * 2, 0}, records, preset))
        << w;
    for (size_t y = 0; y < h; ++y) {
      for (size_t x = 0; x < w; ++x) {
        const size_t i = y * w + x;
        EXPECT_EQ(pixels[y * pitch + x], (frame[2 * i] | (frame[2 * i + 1] << 8)) & 0x3FFF) << w << " " << i;
      }
      for (size_t x = w; x < pitch; ++x) EXPECT_EQ(pixels[y * pitch + x], 0xBEEF) << w << " " << y;
    }
  }
}

TEST(BriselFilter, BuffersGiveFramesAndTriggersWithinTheirBytes) {
  const uint16_t w = 40, h = 2, count = 3;
  const size_t n = w * h * 2;
  // An acquisition buffer holds the images back to back, then 4 bytes, then one 109-byte record
  // per frame: 3 * 160 + 4 + 3 * 109 = 811 bytes. The 4 bytes are left zero here and the buffer is
  // still accepted.
  std::vector<uint8_t> acq(count * n + 4 + 109 * count, 0);
  // The pixels of frame i are filled with i + 1, so a copied frame can be told by its first byte.
  for (size_t i = 0; i < count * n; ++i) acq[i] = static_cast<uint8_t>(i / n + 1);
  auto record = [&](int i) { return acq.data() + count * n + 4 + 109 * i; };
  record(1)[68] = 1;  // trigger input of frame 1
  record(2)[64] = 1;  // data disable of frame 2
  CBriselFilter filter;
  bool triggered = false;
  uint16_t index = 9;
  ASSERT_TRUE(filter.CheckForTrigger(acq, guidBrisel, w, h, count, 0, triggered, index));
  EXPECT_TRUE(triggered);
  EXPECT_EQ(index, 1);
  // One byte less cuts the last record, and the whole query fails although the trigger lies in an
  // earlier one.
  EXPECT_FALSE(filter.CheckForTrigger(std::span(acq).first(acq.size() - 1), guidBrisel, w, h, count, 0, triggered,
                                      index));

  std::vector<uint8_t> dst(n + 113, 0);
  // Storing gathers the scattered parts into a single frame: the image, the magic written anew,
  // and the record of that frame. The result has the layout ParseFrame reads, so the target needs
  // n + 113 bytes and one less is refused.
  ASSERT_TRUE(filter.StoreFrame(acq, guidBrisel, w, h, count, 1, dst));
  EXPECT_EQ(dst[0], 2);
  EXPECT_EQ(std::memcmp(dst.data() + n, "IIMS", 4), 0);
  EXPECT_EQ(dst[n + 4 + 68], 1);
  EXPECT_FALSE(filter.StoreFrame(acq, guidBrisel, w, h, count, 2, dst)) << "data disabled";
  EXPECT_FALSE(filter.StoreFrame(acq, guidBrisel, w, h, count, 3, dst)) << "index past the count";
  std::vector<uint8_t> small(n + 112);
  EXPECT_FALSE(filter.StoreFrame(acq, guidBrisel, w, h, count, 0, small));

  // A YRDO buffer of width 40 has two trailer rows per frame.
  const size_t L = w * (h + 2) * 2;
  std::vector<uint8_t> yrdo(2 * L, 0);
  std::memcpy(yrdo.data() + n, "YRDO", 4);
  yrdo[L] = 0x77;
  std::vector<uint8_t> one(L, 0);
  // With a count of 0 the YRDO form still reaches index 1: the buffer of 640 bytes holds two
  // frames, and index 2 is refused.
  ASSERT_TRUE(filter.StoreFrame(yrdo, guidBrisel, w, h, 0, 1, one));
  EXPECT_EQ(one[0], 0x77);
  EXPECT_FALSE(filter.StoreFrame(yrdo, guidBrisel, w, h, 0, 2, one));
  // No width: the trailer cannot be spread over rows.
  std::vector<uint8_t> zero(8, 0);
  std::memcpy(zero.data(), "YRDO", 4);
  EXPECT_FALSE(filter.StoreFrame(zero, guidBrisel, 0, 5, 0, 0, one));
}

TEST(VentarFilter, SensorCountsAndDerivedRates) {
  // The low 12 bits are a sign bit and a magnitude in sixteenths of a degree Celsius, returned in
  // kelvin. 0x190 is 400 / 16 = 25 degrees, or 298.15 K, and 0x810 is -1 degree, or 272.15 K. The
  // top four bits are ignored, so 0xF190 equals 0x0190.
  EXPECT_FLOAT_EQ(CVentarFilter::FormatSensorTemperatur(0x0190), 298.15f);
  EXPECT_FLOAT_EQ(CVentarFilter::FormatSensorTemperatur(0x0810), 272.15f);
  EXPECT_FLOAT_EQ(CVentarFilter::FormatSensorTemperatur(0xF190), 298.15f);

  // 46 pixels make a row of 92 bytes, exactly the length of the line this filter reads.
  const uint16_t w = 46, h = 1;
  std::vector<uint8_t> f((h + 1) * w * 2, 0);
  uint8_t* l = f.data() + w * h * 2;
  std::memcpy(l, "YRDO", 4);
  l[22] = 0x0D;
  // The clock is an integer in MHz here, unlike the float in Hz of the Brisel line. The results
  // are (99 + 1) / 50 = 2 microseconds and 50000000 / 500000 = 100 frames a second.
  const uint32_t clock = 50, count = 99, period = 500000;
  std::memcpy(l + 44, &clock, 4);
  std::memcpy(l + 48, &count, 4);
  std::memcpy(l + 52, &period, 4);
  CVentarFilter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(filter.ParseFrame(f, guidVentar, w, h, 0, TypedImageView{}, records, preset));
  EXPECT_EQ(preset, 5);
  // The records are filed under the preset just read from the line, 5, and not under the 0 passed
  // in.
  auto info = records.GetFrameInfoForStream(0, 5, false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->extra.GetValue("IntegrationTime"), "2");
  EXPECT_EQ(info->extra.GetValue("FrameRate"), "100");
  auto lfi = records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(0, 5, false);
  ASSERT_TRUE(lfi);
  EXPECT_EQ(lfi->HeaderWord3, 14);

  // Without the magic the preset stays and the queries fail; the frame still parses.
  std::memcpy(l, "XXXX", 4);
  uint64_t counter = 0;
  EXPECT_FALSE(filter.ParseFrameCounter(f, guidVentar, w, h, counter));
  ASSERT_TRUE(filter.ParsePreset(f, guidVentar, w, h, preset));
  EXPECT_EQ(preset, 5);
  EXPECT_TRUE(filter.ParseFrame(f, guidVentar, w, h, 0, TypedImageView{}, records, preset));
}

TEST(VentarFilter, RefusesRowsShorterThanTheLineAndUnfitBuffers) {
  CVentarFilter filter;
  // A 40-pixel row is 80 bytes, shorter than the 92-byte line.
  std::vector<uint8_t> f(2 * 40 * 2, 0);
  std::memcpy(f.data() + 80, "YRDO", 4);
  CReduceObjectArray records;
  uint8_t preset = 9;
  EXPECT_FALSE(filter.ParseFrame(f, guidVentar, 40, 1, 0, TypedImageView{}, records, preset));
  EXPECT_EQ(records.GetSize(), 0u);
  // What counts is the number of bytes behind the image, not the row width: with 92 of them the
  // same 40-pixel frame is accepted.
  f.resize(80 + 92);
  EXPECT_TRUE(filter.ParseFrame(f, guidVentar, 40, 1, 0, TypedImageView{}, records, preset));

  // A view of other extents gets no pixels but the records are written.
  std::vector<uint8_t> g(2 * 46 * 2, 0);
  std::vector<uint16_t> pixels(46);
  CReduceObjectArray r2;
  // A false result does not mean that nothing was written, in contrast to the Brisel filter, which
  // checks the view before it makes records.
  EXPECT_FALSE(filter.ParseFrame(g, guidVentar, 46, 1, 0, TypedImageView{UInt16, pixels.data(), 45, 1, 1, 0, 0}, r2,
                                 preset));
  EXPECT_GT(r2.GetSize(), 0u);

  // Three frames, the trigger byte set in the last; a count of 0 means one frame.
  const size_t L = 2 * 46 * 2;
  std::vector<uint8_t> buffer(3 * L, 0);
  // The trigger byte is at offset 56 of the line, which follows the single image row of its frame.
  buffer[2 * L + 46 * 2 + 56] = 1;
  bool triggered = false;
  uint16_t index = 0;
  ASSERT_TRUE(filter.CheckForTrigger(buffer, guidVentar, 46, 1, 3, 0, triggered, index));
  EXPECT_TRUE(triggered);
  EXPECT_EQ(index, 2);
  ASSERT_TRUE(filter.CheckForTrigger(buffer, guidVentar, 46, 1, 0, 0, triggered, index));
  EXPECT_FALSE(triggered);
  std::vector<uint8_t> dst(L);
  EXPECT_TRUE(filter.StoreFrame(buffer, guidVentar, 46, 1, 0, 0, dst));
  // The count limits the index even though the buffer holds three frames; 0 stands for one, so
  // index 1 is already past the end.
  EXPECT_FALSE(filter.StoreFrame(buffer, guidVentar, 46, 1, 0, 1, dst));
  // Rows narrower than the trigger byte's offset: the last frame's byte lies past the buffer.
  std::vector<uint8_t> narrow(2 * 2 * 20, 0);
  EXPECT_FALSE(filter.CheckForTrigger(narrow, guidVentar, 20, 1, 2, 0, triggered, index));
}

}  // namespace
}  // namespace zvk::reduce
