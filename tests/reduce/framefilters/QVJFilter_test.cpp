// The QVJ header decoders and the QVJ-RS and QVJ-SC filters (every item of a random
// header is checked against python in tests/tools/decode_frame_test.py).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/QVJFilter.h"
#include "zvk/reduce/QvjHeader.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// The tests build headers byte by byte in little-endian order and check them at two levels: the
// plain decode functions, and the filters that turn a header into frame information, presets,
// triggers and field of view. Put16 and Put32 write at byte offsets without a bounds check, so the
// buffer must already be large enough. The filter tests share one frame and one record store
// across their steps, so later checks depend on the bytes and records that earlier steps left
// behind.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
  b[at] = uint8_t(v);
  b[at + 1] = uint8_t(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  Put16(b, at, uint16_t(v));
  Put16(b, at + 2, uint16_t(v >> 16));
}

// Copies a fixed 128 bytes, so a shorter vector would be read past its end. A failed decode is
// reported but does not stop the calling test.
SQVJHeader Decode(const std::vector<uint8_t>& bytes) {
  SQVJRawHeader raw{};
  std::memcpy(raw.bytes, bytes.data(), 128);
  SQVJHeader h{};
  EXPECT_EQ(qvjDecodeHeader(&h, &raw), kQvjOk);
  return h;
}

TEST(QvjHeader, DecodesTicksTemperaturesTimeAndStatus) {
  std::vector<uint8_t> b(128, 0);
  // Byte 0x01 selects the tick rate: 11100 ticks make 1.0 when it is 1, and 6250 ticks make the
  // same 1.0 when it is 0, as tried further down.
  b[0x01] = 1;
  Put32(b, 0x18, 11100);
  Put16(b, 0x0C, 27315);
  Put16(b, 0x12, 30000);
  Put16(b, 0x02, 1 | (100 << 2));        // hour bits 4-5 = 1, day 100
  Put16(b, 0x04, (7 << 12) | (59 << 6) | 58);  // hour 23, 59:58
  // The low byte 0x08 and the next word 0x4240 join into 0x84240 = 541248 microseconds, hence
  // millisecond 541 and microsecond 248. The high byte 0x18 is the year.
  Put16(b, 0x06, 0x1808);
  Put16(b, 0x08, 0x4240);
  b[0x3B] = 18;  // ROIC 18 inverts status bit 13
  SQVJHeader h = Decode(b);
  // The braces copy the field into a temporary, so the macro's reference parameters bind to that
  // and not to the field.
  EXPECT_EQ(double{h.integrationTime}, 1.0);
  EXPECT_EQ(float{h.chassisTemp}, 27315 / 100.0f - 273.15f);
  EXPECT_NEAR(float{h.chassisTemp}, 0.0f, 1e-4);
  EXPECT_EQ(float{h.fpaTemp}, 300.0f);
  EXPECT_EQ(h.hour, 23);
  EXPECT_EQ(h.minute, 59);
  EXPECT_EQ(uint16_t{h.dayOfYear}, 100);
  EXPECT_EQ(h.year, 0x18);
  EXPECT_EQ(uint16_t{h.millisecond}, 541);
  EXPECT_EQ(uint16_t{h.microsecond}, 248);
  EXPECT_EQ(h.statusBit13, 1);
  EXPECT_TRUE(std::isinf(double{h.frameRate}));  // a zero frame period
  b[0x01] = 0;
  Put32(b, 0x18, 6250);
  b[0x3B] = 5;
  h = Decode(b);
  EXPECT_EQ(double{h.integrationTime}, 1.0);
  EXPECT_EQ(h.statusBit13, 0);
}

TEST(QvjHeader, LensLayoutsAreChosenByTheFormatByte) {
  SQVJRawHeader raw{};
  raw.bytes[0x60] = 3;
  raw.bytes[0x61] = 1;
  // Three 0xFF bytes must come out as -1, so the encoder position is a 24-bit value that needs
  // sign extension.
  raw.bytes[0x65] = 0xFF, raw.bytes[0x66] = 0xFF, raw.bytes[0x67] = 0xFF;
  SKrelLensInfo krel{};
  SWexaLensInfo wexa{};
  ASSERT_EQ(qvjDecodeKrelHeader(&krel, &raw), kQvjOk);
  EXPECT_EQ(krel.fovEncoderPos, -1);
  raw = SQVJRawHeader{};
  raw.bytes[0x60] = 2;
  // Focal length is stored in tenths: 100 decodes to 10.0.
  raw.bytes[0x62] = 100;
  EXPECT_EQ(qvjDecodeKrelHeader(&krel, &raw), kQvjOtherLayout);
  EXPECT_FLOAT_EQ(krel.focalLength, 10.0f);  // format 0 fills the record all the same
  raw.bytes[0x61] = 2;
  EXPECT_EQ(qvjDecodeKrelHeader(&krel, &raw), kQvjOtherLayout);
  EXPECT_EQ(qvjDecodeWexaHeader(&wexa, &raw), kQvjOk);
  raw.bytes[0x61] = 3;
  EXPECT_EQ(qvjDecodeKrelHeader(&krel, &raw), kQvjOtherLayout);
  EXPECT_EQ(qvjDecodeWexaHeader(&wexa, &raw), kQvjOtherLayout);
}

struct SQvjFixture : ::testing::Test {
  std::shared_ptr<IFilter> rs = filterFactory()->CreateForPixelType(guidQVJRS);
  std::shared_ptr<IFilter> sc = filterFactory()->CreateForPixelType(guidQVJSC);
  CReduceObjectArray records;
  uint8_t preset = 9;
  // One header row and one pixel row of 640 two-byte samples, 2560 bytes. Braces around the two
  // numbers would make a two-element list instead of a size and a fill value.
  std::vector<uint8_t> frame = std::vector<uint8_t>(640 * 2 * 2, 0);
};

TEST_F(SQvjFixture, QueriesTriggersAndHeaderBlocks) {
  ASSERT_TRUE(rs && sc);
  EXPECT_EQ(rs->FrameCounterMaxValue(guidQVJRS), 4294967295u);
  Put16(frame, 0x0A, 0x4003);  // record start, preset 3
  bool triggered = true;
  uint16_t index = 7;
  ASSERT_TRUE(sc->CheckForTrigger(frame, guidQVJSC, 640, 1, 1, 1, triggered, index));
  EXPECT_TRUE(triggered);
  // The same header bytes are refused here, because the QVJ-RS filter does not answer trigger
  // queries.
  EXPECT_FALSE(rs->CheckForTrigger(frame, guidQVJRS, 640, 1, 1, 1, triggered, index));
  EXPECT_TRUE(sc->CheckForTrigger(std::span(frame.data(), 126), guidQVJSC, 640, 1, 1, 0, triggered, index));
  EXPECT_FALSE(sc->CheckForTrigger(std::span(frame.data(), 125), guidQVJSC, 640, 1, 1, 0, triggered, index));
  // A QVJ-RS header block holds 96 bytes, all its operations need.
  uint8_t p = 0;
  EXPECT_TRUE(rs->ParsePreset(std::span(frame.data(), 96), guidQVJRSHdr, 640, 1, p));
  EXPECT_EQ(p, 3);
  EXPECT_TRUE(rs->ParseFrame(std::span(frame.data(), 96), guidQVJRSHdr, 640, 1, 0, {}, records, preset));
  EXPECT_FALSE(rs->ParsePreset(std::span(frame.data(), 95), guidQVJRSHdr, 640, 1, p));
  EXPECT_FALSE(sc->ParsePreset(std::span(frame.data(), 125), guidQVJSCHdr, 640, 1, p));
  EXPECT_FALSE(rs->ParsePreset(frame, guidQVJSC, 640, 1, p));

  // The header size is the smaller of one row and the full block: 40 * 2 = 80 bytes for both
  // filters, but 96 or 128 once the row is 1280 bytes long.
  struct SCase {
    IFilter* filter;
    SGuid type;
    uint16_t width;
    uint32_t size;
  } cases[] = {{rs.get(), guidQVJRS, 40, 80}, {sc.get(), guidQVJSC, 40, 80}, {rs.get(), guidQVJRS, 640, 96},
               {sc.get(), guidQVJSC, 640, 128}};
  for (const SCase& c : cases) {
    SGuid header;
    uint32_t size = 0;
    ASSERT_TRUE(c.filter->GetHeaderInfo(c.type, c.width, 1, 0, header, size));
    EXPECT_EQ(size, c.size);
    std::vector<uint8_t> block(256, 0xEE);
    // This overwrites the preset word set above, so the trigger and preset checks have to come
    // first. With 0xEE in the block beforehand, the two counts adding up to 256 show that
    // ExtractHeader zeroes the rest of the destination.
    std::fill(frame.begin(), frame.begin() + 256, 0x11);
    ASSERT_TRUE(c.filter->ExtractHeader(frame, c.type, c.width, 1, block));
    EXPECT_EQ(std::count(block.begin(), block.end(), 0x11), c.size);
    EXPECT_EQ(std::count(block.begin(), block.end(), 0), 256 - c.size);
  }
}

TEST_F(SQvjFixture, FrameInformationPresetsYearsAndFieldOfView) {
  Put16(frame, 0x0A, 0x0002);
  frame[0x06 + 1] = 24;  // year byte
  frame[0x3A] = 2;       // detector type 2: FPA temperature in degrees Celsius on QVJ-SC
  Put16(frame, 0x12, 30000);
  frame[0x3B] = 12;  // ROIC 12: 14 um pitch
  frame[0x60] = 3, frame[0x61] = 1;
  // The field of view per pixel is pitch over focal length: 14 um / 25.0 mm = 0.00056 rad, or 560
  // microradians.
  Put16(frame, 0x62, 250);  // 25.0 mm
  records.GetSourceInfoForStream(0, true)->abated = true;
  ASSERT_TRUE(sc->ParseFrame(frame, guidQVJSCHdr, 640, 1, 0, {}, records, preset));
  EXPECT_EQ(preset, 0);  // an abated stream's header block
  auto info = records.GetFrameInfoForStream(0, 0, false);
  ASSERT_TRUE(info);
  // The header's own preset 2 is still listed here, although the record is filed under preset 0.
  EXPECT_EQ(info->extra.GetValue("ActivePreset"), "2");
  EXPECT_EQ(info->extra.GetValue("FPATemp"), "26.85");
  EXPECT_EQ(info->extra.GetUnit("FPATemp"), "deg C");
  EXPECT_EQ(info->extra.GetValue("IHFOV"), "560.000");
  EXPECT_EQ(info->time.year(), 2024);
  EXPECT_EQ(info->time.clock(), CDateTime::System);
  const auto fov = records.GetFOV(false);
  ASSERT_TRUE(fov);
  EXPECT_NEAR(fov->autoIhFov, 560.0, 1e-3);

  // The stream is still marked abated, yet a full QVJ-RS frame is filed under the header's preset
  // 2. The same 30000 now stays 300.00, without the 273.15 taken off for QVJ-SC.
  ASSERT_TRUE(rs->ParseFrame(frame, guidQVJRS, 640, 1, 0, {}, records, preset));
  EXPECT_EQ(preset, 2);
  info = records.GetFrameInfoForStream(0, 2, false);
  EXPECT_EQ(info->extra.GetValue("FPATemp"), "300.00");
  EXPECT_EQ(info->extra.FindValue("IHFOV"), -1);
  EXPECT_EQ(info->extra.nValues(), 40);
  EXPECT_EQ(info->time.clock(), CDateTime::IrigNoYear);  // QVJ-RS times carry no year

  frame[0x3B] = 7;  // no pitch: the field of view is left alone
  // fov shares the stored record, so any write by the filter would replace this marker value.
  fov->autoIhFov = 1;
  ASSERT_TRUE(sc->ParseFrame(frame, guidQVJSC, 640, 1, 0, {}, records, preset));
  EXPECT_EQ(fov->autoIhFov, 1);
  EXPECT_EQ(records.GetFrameInfoForStream(0, 2, false)->extra.FindValue("IHFOV"), -1);

  // Pixels: the rows after the header row, into a view of the frame's size only.
  std::vector<uint8_t> memory(640 * 2, 0xEE);
  std::fill(frame.begin() + 1280, frame.end(), 0x33);
  TypedImageView view{UInt16, memory.data(), 640, 1, 1, 1280, 1280};
  ASSERT_TRUE(rs->ParseFrame(frame, guidQVJRS, 640, 1, 0, view, records, preset));
  EXPECT_EQ(memory, std::vector<uint8_t>(1280, 0x33));
  // Height 2 fits neither the one-row view nor the frame, which would need 3 * 1280 = 3840 bytes.
  EXPECT_FALSE(rs->ParseFrame(frame, guidQVJRS, 640, 2, 0, view, records, preset));
  TypedImageView pixels;
  EXPECT_FALSE(rs->GetPixels(std::span(frame.data(), 2559), guidQVJRS, 640, 1, pixels));
  EXPECT_TRUE(rs->GetPixels(frame, guidQVJRS, 640, 1, pixels));
  // GetPixels copies nothing: the view points into the frame just past the header row, so it is
  // valid only while the frame's memory is.
  EXPECT_EQ(pixels.data, frame.data() + 1280);
}

}  // namespace
}  // namespace zvk::reduce
