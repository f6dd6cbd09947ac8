// The R9300 header filter: the gatherings and scalings of the header's edge values, the
// item texts that carry units, and the refusals of short frames and unfit views.

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/HalvexFilter.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Holds a header row and height pixel rows as bytes. The header keeps one byte value in the low
// half of each 16-bit word, so the tests address it by word number. Decode reads 124 words, which
// the rows have to cover: at width 128 the header row alone does.
struct SWords {
  std::vector<uint8_t> bytes;
  SWords(uint16_t width, uint16_t height) : bytes((height + 1u) * width * 2u, 0) {}
  void Set(int n, uint16_t v) {
    bytes[2 * n] = static_cast<uint8_t>(v);
    bytes[2 * n + 1] = static_cast<uint8_t>(v >> 8);
  }
  // Decodes in the filter's two steps: Gather collects the split fields from the words, and the
  // assignment from the raw header to SHeader applies the scaling.
  CHalvexFilter::SHeader Decode() const {
    uint16_t w[124];
    for (int i = 0; i < 124; ++i) w[i] = static_cast<uint16_t>(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    CHalvexFilter::SRawHeader raw;
    CHalvexFilter::Gather(raw, w);
    CHalvexFilter::SHeader h;
    h = raw;
    return h;
  }
};

TEST(HalvexFilter, GathersAndScalesTheHeaderEdgeValues) {
  SWords f(128, 1);
  f.Set(16, 0x12);
  f.Set(17, 0x34);
  f.Set(18, 0x56);
  // BCD digits, least significant first. 0x21 and the low digit of 0x43 give 321 microseconds, the
  // high digit of 0x43 and 0x65 give 654 milliseconds, and the last two words give day 356.
  const uint8_t irig[8] = {0x21, 0x43, 0x65, 0x87, 0x09, 0x21, 0x56, 0x03};
  for (int k = 0; k < 8; ++k) f.Set(24 + k, irig[k]);
  // Low byte first, unlike the counters: 0xFC18 is -1000 as a signed value, in hundredths of a
  // degree.
  f.Set(35, 0x18);
  f.Set(36, 0xFC);
  f.Set(52, 0x40);
  f.Set(5, 0x00);
  f.Set(4, 0x19);  // integration count 6400 (0x1900), big-endian in words 2-5
  f.Set(71, 0xFA);  // frame period count 64000 (0xFA00)
  const auto h = f.Decode();
  EXPECT_EQ(h.frameCounter, 0x123456u);
  EXPECT_EQ(h.irig.microsecond, 321);
  EXPECT_EQ(h.irig.millisecond, 654);
  EXPECT_EQ(h.irig.second, 87);
  EXPECT_EQ(h.irig.minute, 9);
  EXPECT_EQ(h.irig.hour, 21);
  EXPECT_EQ(h.irig.day, 356);
  EXPECT_FLOAT_EQ(h.tempSensor, -10.0f);
  EXPECT_FLOAT_EQ(h.digitalGain, 1.0f);
  EXPECT_DOUBLE_EQ(h.integrationTime, 1000000.0);
  // 64000 ticks of 156.25 ns make a 10 ms period, hence 100 frames per second.
  EXPECT_DOUBLE_EQ(h.frameRate, 100.0);
  EXPECT_FLOAT_EQ(h.analogOffset, -2.5f);

  SWords g(128, 1);
  // The offset's 12-bit range spans -2.5 to 2.5: the zero count above gives the lower end, 0x0FFF
  // the upper one. The frame period is zero here, so the rate comes out infinite instead of
  // failing.
  g.Set(59, 0x0F);
  g.Set(60, 0xFF);
  EXPECT_FLOAT_EQ(g.Decode().analogOffset, 2.5f);
  EXPECT_TRUE(std::isinf(g.Decode().frameRate));
}

TEST(HalvexFilter, DayDigitsFoldBackAboveTwelveThirtyThreeWithoutACap) {
  struct {
    uint16_t w30, w31, day;
  } const cases[] = {{0x34, 0x12, 1}, {0x00, 0x20, 767}, {0x66, 0x03, 366}};
  // Word 31 holds the upper two digits. 1234 and 2000 lose 1233 and give 1 and 767; 366 is below
  // the limit and stays. 767 shows that no cap at a year's length follows.
  for (const auto& c : cases) {
    SWords f(128, 1);
    f.Set(30, c.w30);
    f.Set(31, c.w31);
    EXPECT_EQ(f.Decode().irig.day, c.day);
  }
}

TEST(HalvexFilter, BitFieldsRunOnIntoTheNextByte) {
  const uint16_t w[2] = {0b00000011, 0b10000000};
  // Bits count from the top of the byte: the last two bits of the first word, 11, are followed by
  // 10 from the second. A field that starts at bit 8 reads as zero and does not move on to the
  // next word.
  EXPECT_EQ(header_read_b(w, 0, 6, 4), 0b1110u);
  EXPECT_EQ(header_read_b(w, 0, 6, 2), 0b11u);
  EXPECT_EQ(header_read_b(w, 0, 8, 2), 0u);
  const uint16_t v[4] = {0x12, 0x34, 0x56, 0x78};
  EXPECT_EQ(header_read_4(v, 0, false), 0x12345678u);
  EXPECT_EQ(header_read_4(v, 0, true), 0x78563412u);
  EXPECT_EQ(header_read_3(v, 0, false), 0x123456u);
  EXPECT_EQ(header_read_2(v, 0, true), 0x3412u);
  EXPECT_EQ(header_read_n(v, 1, 1), 3u);
}

TEST(HalvexFilter, ItemsShowTheIntegrationTimeInMillisecondsAndTheDewarInCelsius) {
  SWords f(128, 2);
  f.Set(4, 0x19);  // 6400 ticks of 156.25 ns = 1 ms
  f.Set(32, 1);
  CHalvexFilter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(filter.ParseFrame(f.bytes, guidHVX, 128, 2, 0, TypedImageView{}, records, preset));
  auto info = records.GetFrameInfoForStream(0, 0, false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->extra.nValues(), 30);
  EXPECT_EQ(info->extra.GetValue("R9300_IntegrationTime"), "1");
  EXPECT_EQ(info->extra.GetUnit("R9300_IntegrationTime"), "ms");
  EXPECT_EQ(info->extra.GetUnit("R9300_DewarTemp"), "deg C");
  EXPECT_EQ(info->extra.GetValue("R9300_FrameRate"), "inf");
  EXPECT_EQ(info->timeSource, TIME_SOURCE_IRIG);
}

TEST(HalvexFilter, RefusesShortFramesAndUnfitViewsAndNeverCopiesFromAHeaderBlock) {
  CHalvexFilter filter;
  std::vector<uint16_t> pixels(128 * 2, 0x7777);
  const TypedImageView fits{UInt16, pixels.data(), 128, 2, 1, 256, 0};
  TypedImageView other = fits;
  other.height = 1;
  struct {
    const char* what;
    size_t bytes;
    SGuid type;
    TypedImageView view;
    bool ok;
  } const cases[] = {
      {"header cut at byte 247", 247, guidHVXHdr, TypedImageView{}, false},
      {"header block of 124 words", 248, guidHVXHdr, fits, true},
      {"pixels cut", 3 * 256 - 1, guidHVX, fits, false},
      {"view of other extents", 3 * 256, guidHVX, other, false},
      {"whole frame", 3 * 256, guidHVX, fits, true},
  };
  // The header needs 124 words, 248 bytes, and a whole frame three rows of 256 bytes. The source
  // is all zero and the view is refilled with 0x7777 for each case, so a zero pixel proves a copy.
  // Refusals must also leave the record array empty.
  for (const auto& c : cases) {
    std::vector<uint8_t> f(c.bytes, 0);
    CReduceObjectArray records;
    uint8_t preset = 9;
    std::fill(pixels.begin(), pixels.end(), 0x7777);
    EXPECT_EQ(filter.ParseFrame(f, c.type, 128, 2, 0, c.view, records, preset), c.ok) << c.what;
    EXPECT_EQ(records.GetSize(), c.ok ? 1u : 0u) << c.what;
    const bool copied = pixels[0] == 0;
    EXPECT_EQ(copied, c.ok && c.type == guidHVX) << c.what;
  }
}

}  // namespace
}  // namespace zvk::reduce
