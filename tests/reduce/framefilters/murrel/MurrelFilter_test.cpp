// The R9100 header filter: narrow and wide layouts, BCD days, temperature counts, the
// encoder round trip, the three records, header extraction and the refusals of short
// frames and unfit views.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/PixelType.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

using SHeader = CMurrelFilter::SHeader;

// An all-zero frame whose first row is the header, hence height + 1 rows of 16-bit words.
std::vector<uint8_t> Frame(uint16_t width, uint16_t height) {
  return std::vector<uint8_t>((static_cast<size_t>(height) + 1) * width * 2, 0);
}

// Takes a byte offset, not a word number, and writes low byte first; header word n is at offset
// 2n.
void SetWord(std::vector<uint8_t>& f, size_t offset, uint16_t v) {
  f[offset] = static_cast<uint8_t>(v);
  f[offset + 1] = static_cast<uint8_t>(v >> 8);
}

// The values have distinct bytes or digits where possible, so that a swapped order shows after a
// round trip. The resolution is deliberately wider than the byte the header keeps for it, and 30
// degrees falls between two temperature counts.
SHeader Sample() {
  SHeader h;
  h.preset = 2;
  h.integrationTime = 0x01020304;
  h.frameCounter = 0xBEEF;
  h.saturationFlag = 0x80;
  h.saturation = 0xABCDE;
  h.fpaControlWord = 0xDEADBEEF;
  h.fpaWindowWord = 0x01234567;
  h.resolution = 0x10E;
  h.dayOfYear = 123;
  h.hour = 21;
  h.minute = 43;
  h.second = 59;
  h.millisecond = 987;
  h.microsecond = 654;
  h.frontPanelTemp = 25.0f;
  h.airGapTemp = 30.0f;
  h.dewarTemp = 100.0f;
  return h;
}

// Width 96 is the first with the wide layout. Hours move from word 74 to word 29 in narrow frames,
// byte 148 to 58, and the dewar count from words 92 and 93 to 47 and 48.
TEST(MurrelFilter, NarrowFramesHoldTheUpperWordsFortyFiveWordsEarlier) {
  for (uint16_t width : {95, 96}) {
    auto f = Frame(width, 2);
    SHeader h = Sample();
    ASSERT_TRUE(CMurrelFilter::EncodeHeader(h, f.data(), width));
    // Hours (word 74) and the dewar count (words 92/93).
    const size_t hours = width < 96 ? 58 : 148, dewar = width < 96 ? 94 : 184;
    EXPECT_EQ(f[hours], 0x21) << width;
    // The 12-bit count is split: its low byte in one word, its upper four bits in the next. 100
    // degrees gives 1.5 / 2.4 * 1024 = 640.
    const uint32_t count = f[dewar] | ((f[dewar + 2] & 0xF) << 8);
    EXPECT_EQ(count, static_cast<uint32_t>((100.0 / 100 + 0.5) / 2.4 * 1024)) << width;
    SHeader back;
    ASSERT_TRUE(CMurrelFilter::ParseHeader(back, f.data(), width));
    EXPECT_EQ(back.hour, 21);
    EXPECT_NEAR(back.dewarTemp, 100.0f, 0.24f);
  }
}

TEST(MurrelFilter, DayDigitsAboveTwelveThirtyThreeFoldBackAndCapAtNineNineNine) {
  struct {
    uint16_t digits;
    int32_t day;
  } const cases[] = {{0x1234, 1}, {0x0366, 366}, {0x1233, 999}, {0x9999, 999}, {0x0001, 1}};
  // Word 75 holds the lower two BCD digits and word 76 the upper two. Values above 1233 lose 1233
  // first and are then capped: 1234 becomes 1, 9999 becomes 8766 and then 999. 1233 itself is not
  // folded, only capped.
  for (const auto& c : cases) {
    auto f = Frame(96, 1);
    SetWord(f, 150, c.digits & 0xFF);
    SetWord(f, 152, c.digits >> 8);
    SHeader h;
    CMurrelFilter::ParseHeader(h, f.data(), 96);
    EXPECT_EQ(h.dayOfYear, c.day) << std::hex << c.digits;
  }
}

TEST(MurrelFilter, TemperatureCountsDecodeInDegreesCelsius) {
  struct {
    uint16_t count;
    float celsius;
  } const cases[] = {{0, -50.0f}, {1024, 190.0f}, {4095, 909.765625f}, {320, 25.0f}};
  // The scale is 240 degrees per 1024 counts from -50: count 320 gives 75 - 50 = 25. Counts past
  // 1024 simply continue the line, up to 909.765625 at the 12-bit maximum.
  for (const auto& c : cases) {
    auto f = Frame(96, 1);
    SetWord(f, 176, c.count & 0xFF);
    SetWord(f, 178, c.count >> 8);
    SHeader h;
    CMurrelFilter::ParseHeader(h, f.data(), 96);
    EXPECT_FLOAT_EQ(h.frontPanelTemp, c.celsius) << c.count;
  }
  auto f = Frame(96, 1);
  SHeader h;
  h.frontPanelTemp = 25.0f;
  CMurrelFilter::EncodeHeader(h, f.data(), 96);
  // The inverse must hit the same count exactly; 25 degrees lies on a whole count, so no rounding
  // hides an error.
  EXPECT_EQ(f[176] | (f[178] << 8), 320);
}

TEST(MurrelFilter, EncodedHeadersDecodeToTheSameFieldsAndLeaveHighBytesAlone) {
  // Two widths on each side of the layout limit, so that both layouts make the round trip.
  for (uint16_t width : {60, 95, 96, 320}) {
    auto f = Frame(width, 1);
    std::vector<uint8_t> before(f.size());
    // Fills the low bytes, where the header keeps its values, with 0x5A. Fields the encoder left
    // out would then decode to leftovers instead of a harmless zero.
    for (size_t i = 0; i < f.size(); ++i) f[i] = before[i] = (i % 2) ? 0 : 0x5A;
    SHeader h = Sample();
    ASSERT_TRUE(CMurrelFilter::EncodeHeader(h, f.data(), width));
    // Word 14 is not named and keeps its bytes.
    EXPECT_EQ(f[28], 0x5A);
    SHeader b;
    ASSERT_TRUE(CMurrelFilter::ParseHeader(b, f.data(), width));
    EXPECT_EQ(b.preset, h.preset);
    EXPECT_EQ(b.integrationTime, h.integrationTime);
    EXPECT_EQ(b.frameCounter, h.frameCounter);
    EXPECT_EQ(b.saturationFlag, 0x80);
    EXPECT_EQ(b.saturation, h.saturation);
    EXPECT_EQ(b.fpaControlWord, h.fpaControlWord);
    EXPECT_EQ(b.fpaWindowWord, h.fpaWindowWord);
    // One byte of the resolution survives: 0x10E comes back as 0x0E.
    EXPECT_EQ(b.resolution, h.resolution & 0xFF);
    EXPECT_EQ(b.dayOfYear, h.dayOfYear);
    EXPECT_EQ(b.hour, h.hour);
    EXPECT_EQ(b.minute, h.minute);
    EXPECT_EQ(b.second, h.second);
    EXPECT_EQ(b.millisecond, h.millisecond);
    EXPECT_EQ(b.microsecond, h.microsecond);
    // One count is 240 / 1024, about 0.234 degrees, so a value cut to a whole count stays within
    // 0.24: 30 degrees becomes count 341 and returns as about 29.92.
    EXPECT_NEAR(b.frontPanelTemp, h.frontPanelTemp, 0.24f);
    EXPECT_NEAR(b.airGapTemp, h.airGapTemp, 0.24f);
  }
}

TEST(MurrelFilter, ParseFrameFillsTheThreeRecordsAndCopiesPixelsIntoAFittingView) {
  const uint16_t w = 100, h = 3;
  auto f = Frame(w, h);
  SHeader hd = Sample();
  hd.integrationTime = 0;
  CMurrelFilter::EncodeHeader(hd, f.data(), w);
  // The pattern starts at byte 200, after the header row, and leaves the encoded header intact. It
  // repeats every 256 bytes while a row has 200, so copying from a wrong row would not match.
  for (size_t i = w * 2; i < f.size(); ++i) f[i] = static_cast<uint8_t>(i);
  CMurrelFilter filter;
  CReduceObjectArray records;
  std::vector<uint16_t> pixels(w * h, 0xFFFF);
  TypedImageView view{UInt16, pixels.data(), w, h, 1, w * 2u, w * h * 2u};
  uint8_t preset = 9;
  ASSERT_TRUE(filter.ParseFrame(f, guidIDG, w, h, 3, view, records, preset));
  EXPECT_EQ(preset, 2);
  EXPECT_EQ(std::memcmp(pixels.data(), f.data() + w * 2, pixels.size() * 2), 0);

  // Records are filed under the stream passed in, 3, and the preset decoded from the header, 2,
  // not under the 9 that preset held before the call.
  auto info = records.GetFrameInfoForStream(3, 2, false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->frame, 0xBEEF);
  EXPECT_EQ(info->timeSource, TIME_SOURCE_IRIG);
  EXPECT_EQ(info->time.dayInYear(), 123);
  EXPECT_EQ(info->time.clock(), CDateTime::IrigNoYear);
  EXPECT_EQ(info->extra.nValues(), 11);
  // A zero count still gives time, because 93 ticks of 80 ns are added: 93 * 8e-8 s is 0.00744 ms.
  EXPECT_EQ(info->extra.GetValue("MR_IntegrationTime"), "0.007440");
  EXPECT_EQ(info->extra.GetValue("MR_FPAControlWord"), "DEADBEEF");
  EXPECT_EQ(info->extra.GetValue("MR_SaturationFlag"), "T");
  EXPECT_EQ(info->extra.GetUnit("MR_FrontPannelTemp"), "deg C");
  auto cal = records.GetObjectByTypeForStream<CCyanelFactoryCalReduceObject>(3, 2, false);
  ASSERT_TRUE(cal);
  // The front panel's 25 degrees arrive in kelvin; the tolerance covers one temperature count.
  EXPECT_NEAR(cal->TSTemp0, 298.15f, 0.25f);
  auto words = records.GetObjectByTypeForStream<CMurrelFrameInfoReduceObject>(3, 2, false);
  ASSERT_TRUE(words);
  EXPECT_TRUE(words->valid);
  EXPECT_EQ(words->headerWordCount, 96);
  EXPECT_EQ(words->frame, 0xBEEF);
  // The record keeps 96 raw words, 192 bytes, which is slightly more than the 94 words the decoder
  // needs.
  EXPECT_EQ(std::memcmp(words->headerWords, f.data(), 192), 0);
  EXPECT_FALSE(words->ShouldPersist(0));

  // The empty view fills the records and copies nothing; the base's ParseReduceObjects
  // takes that path.
  CReduceObjectArray again;
  EXPECT_TRUE(filter.ParseReduceObjects(f, guidIDG, w, h, 0, again, preset));
  EXPECT_TRUE(again.GetFrameInfoForStream(0, 2, false));
}

TEST(MurrelFilter, TheIntegrationTimeSumCannotOverflow) {
  SHeader h;
  h.integrationTime = 0xFFFFFFFF;
  // The 93 must be added in floating point; in 32 bits the sum would wrap to 92 and turn the
  // longest time into one of the shortest.
  EXPECT_DOUBLE_EQ(CMurrelFilter::IntegrationTimeMs(h), (4294967295.0 + 93) * 8e-8 * 1000);
}

TEST(MurrelFilter, RefusesShortFramesUnfitViewsAndOtherTypesWritingNothing) {
  const uint16_t w = 100, h = 2;
  CMurrelFilter filter;
  std::vector<uint16_t> pixels(w * h);
  const TypedImageView fits{UInt16, pixels.data(), w, h, 1, w * 2u, 0};
  TypedImageView narrow = fits;
  narrow.width = w - 1;
  TypedImageView floats = fits;
  floats.type = Flt32;
  struct {
    const char* what;
    size_t bytes;
    SGuid type;
    TypedImageView view;
  } const cases[] = {
      {"header cut at word 93", 187, guidIDG, TypedImageView{}},
      {"pixels cut", (h + 1) * w * 2 - 1, guidIDG, fits},
      {"view of other extents", (h + 1) * w * 2, guidIDG, narrow},
      {"float view", (h + 1) * w * 2, guidIDG, floats},
      {"unknown type", (h + 1) * w * 2, SGuid{1, 2, 3, {}}, TypedImageView{}},
      {"empty frame", 0, guidIDGHdr, TypedImageView{}},
  };
  // The wide header ends with word 93 at byte 188, and a whole frame takes 600 bytes, so the first
  // two cases each miss by one byte. All checks must precede any output: the records stay empty
  // and the caller's preset keeps its 7.
  for (const auto& c : cases) {
    std::vector<uint8_t> f(c.bytes, 0x11);
    CReduceObjectArray records;
    uint8_t preset = 7;
    EXPECT_FALSE(filter.ParseFrame(f, c.type, w, h, 0, c.view, records, preset)) << c.what;
    EXPECT_EQ(records.GetSize(), 0u) << c.what;
    EXPECT_EQ(preset, 7) << c.what;
  }
  // A 48-pixel header block (96 bytes) is shorter than the narrow header's 98 bytes.
  std::vector<uint8_t> block(96);
  uint64_t counter = 0;
  EXPECT_FALSE(filter.ParseFrameCounter(block, guidIDGHdr, 48, 0, counter));
  block.resize(98);
  EXPECT_TRUE(filter.ParseFrameCounter(block, guidIDGHdr, 48, 0, counter));
}

TEST(MurrelFilter, HeaderBlocksGiveRecordsButNeverPixels) {
  const uint16_t w = 96;
  std::vector<uint8_t> block(w * 2, 0);
  SHeader hd = Sample();
  CMurrelFilter::EncodeHeader(hd, block.data(), w);
  std::vector<uint16_t> pixels(w * 4, 0x7777);
  CMurrelFilter filter;
  CReduceObjectArray records;
  uint8_t preset = 0;
  // The block is one row long although the height passed is 4. The view asks for pixels, but a
  // header type has none to give: the call succeeds with records and leaves the view as it was.
  ASSERT_TRUE(filter.ParseFrame(block, guidIDGHdr, w, 4, 0, TypedImageView{UInt16, pixels.data(), w, 4, 1, 0, 0},
                                records, preset));
  for (uint16_t p : pixels) ASSERT_EQ(p, 0x7777);
  EXPECT_EQ(records.GetFrameInfoForStream(0, 2, false)->frame, 0xBEEF);
}

TEST(MurrelFilter, HeaderInfoExtractionAndDuplicates) {
  CMurrelFilter filter;
  SGuid type;
  uint32_t size = 0;
  ASSERT_TRUE(filter.GetHeaderInfo(guidIDG, 100, 5, 0, type, size));
  EXPECT_EQ(type, guidIDGHdr);
  // The size is 96 words, not the full row of 100. Asking a header type for its own header fails.
  EXPECT_EQ(size, 192u);
  EXPECT_FALSE(filter.GetHeaderInfo(guidIDGHdr, 100, 5, 0, type, size));
  EXPECT_TRUE(filter.HasHeader(guidIDG));
  EXPECT_TRUE(filter.IsHeader(guidIDGHdr));
  EXPECT_EQ(filter.FrameCounterMaxValue(guidIDG), 0xFFFFu);

  std::vector<uint8_t> f(202 * 3, 0xAB), header(256, 0xCD);
  ASSERT_TRUE(filter.ExtractHeader(f, guidIDG, 100, 2, header));
  // The 192 header bytes are followed by zeros up to the end of the larger buffer, so none of the
  // caller's 0xCD remains.
  for (size_t i = 0; i < header.size(); ++i) ASSERT_EQ(header[i], i < 192 ? 0xAB : 0) << i;

  CMurrelFrameInfoReduceObject record;
  std::memset(record.headerWords, 0x42, sizeof record.headerWords);
  // Duplicate copies as many words as headerWordCount says. With 96 the last byte, 191, arrives;
  // with 0 even the first stays zero, although the source array is full.
  for (uint16_t count : {96, 0}) {
    record.headerWordCount = count;
    auto copy = std::dynamic_pointer_cast<CMurrelFrameInfoReduceObject>(record.Duplicate());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->headerWordCount, count);
    EXPECT_EQ(copy->headerWords[191], count == 96 ? 0x42 : 0);
    EXPECT_EQ(copy->headerWords[0], count == 96 ? 0x42 : 0);
  }
}

TEST(MurrelFilter, RegistersUnderItsNameAndPixelTypes) {
  auto filter = filterFactory()->CreateForPixelType(guidIDGHdr);
  ASSERT_TRUE(filter);
  // The filter's own name and the handler name in the registry differ, so one cannot be used to
  // look up the other.
  EXPECT_STREQ(filter->GetName(), "R9100");
  EXPECT_EQ(filterFactory()->GetPixelTypeHandler(guidIDG), "Murrel");
  EXPECT_EQ(PixelTypeToString(guidIDG), "IACF");
}

}  // namespace
}  // namespace zvk::reduce
