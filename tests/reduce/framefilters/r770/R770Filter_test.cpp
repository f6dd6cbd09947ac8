// The R770 and Lattor filters over the shared camera header: normalisation in the caller's
// buffer, the header time, the counters, the subframe extraction and the refusals of
// frames and destinations too short for what they hold.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LattorFilter.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/R770Filter.h"
#include "zvk/reduce/R770Header.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Feeds hand-built camera frames to the two filters and checks what they return and what they
// leave in the buffer. Frame builds a frame of zero pixels followed by a header whose first two
// bytes tell the byte order. Parsing puts a big-endian header into little-endian order in place,
// so tests that need the stored form again work on a fresh copy. StoreFrame, by contrast, writes
// its result to a separate destination and keeps the header's byte order there. The R770 filter
// numbers frames by its own count, while the Lattor filter takes the number from the header.
constexpr uint16_t kW = 2, kH = 2;
// Two bytes per pixel: 2 x 2 x 2 = 8, so the header starts at byte 8 of a frame.
constexpr size_t kImage = kW * kH * 2;

// Pixels and unset header fields stay zero; `big` moves nothing but the marker, so the counter and
// the constant hold the same bytes in both forms.
std::vector<uint8_t> Frame(bool big) {
  std::vector<uint8_t> f(kImage + SR770Header::kSize, 0);
  uint8_t* h = f.data() + kImage;
  // The marker is the 16-bit value 2: bytes 00 02 from a big-endian camera, 02 00 from a
  // little-endian one.
  h[big ? 1 : 0] = 2;
  // Counter bytes 12 34 at offsets 24 and 25, as a big-endian camera sends 0x1234.
  h[24] = 0x12;
  h[25] = 0x34;
  // 0x11223344 at 112, kept in stored order.
  const uint8_t kept[4] = {0x44, 0x33, 0x22, 0x11};
  std::memcpy(h + 112, kept, 4);
  return f;
}

TEST(R770Header, BigEndianHeadersAreSwappedOnceInTheCallersBuffer) {
  auto f = Frame(true);
  CR770Filter filter;
  CDateTime t;
  ASSERT_TRUE(filter.ParseTime(f, guidR770F7M2, kW, kH, t));
  EXPECT_EQ(f[kImage], 2);
  EXPECT_EQ(f[kImage + 1], 0);
  // Once swapped, the marker reads as little-endian, so a second parse must find nothing to do;
  // swapping again would undo the first pass.
  const auto once = f;
  ASSERT_TRUE(filter.ParseTime(f, guidR770F7M2, kW, kH, t));
  EXPECT_EQ(f, once);
  auto little = Frame(false);
  const auto before = little;
  ASSERT_TRUE(filter.ParseTime(little, guidR770F7M2, kW, kH, t));
  EXPECT_EQ(little, before);
}

// The third case shows that the zone does not move the clock: 3661 s is 01:01:01, and zone 60
// changes just the bias, to -60. In the second, 1500 ms carries over into 1 s and 500 ms.
TEST(R770Header, TimesAreUtcWithTheNegatedZoneAsBias) {
  struct {
    uint32_t seconds, ms;
    int16_t zone;
    int hour, minute, second, millisecond;
  } const cases[] = {{0, 0, 0, 0, 0, 0, 0}, {0, 1500, 0, 0, 0, 1, 500}, {3661, 7, 60, 1, 1, 1, 7}};
  for (const auto& c : cases) {
    SR770Header h{};
    h.SetU32(900, c.seconds);
    h.SetU32(904, c.ms);
    h.SetU16(908, static_cast<uint16_t>(c.zone));
    const CDateTime t = R770HeaderTime(h);
    EXPECT_EQ(t.year(), 1970);
    EXPECT_EQ(t.hour(), c.hour);
    EXPECT_EQ(t.minute(), c.minute);
    EXPECT_EQ(t.second(), c.second);
    EXPECT_EQ(t.millisecond(), c.millisecond);
    EXPECT_EQ(t.timeZoneType(), CDateTime::Utc);
    EXPECT_EQ(t.timeZoneBias(), -c.zone);
  }
}

// The header counter holds 0x1234, yet the first frame gets number 0. The count is 16 bits wide,
// so after 65536 frames it is back at 0.
TEST(R770Filter, NumbersEveryFrameAndKeepsTheKeptConstantAsStored) {
  CR770Filter filter;
  CReduceObjectArray records;
  uint8_t preset = 9;
  auto big = Frame(true), little = Frame(false);
  for (int n = 0; n < 65537; ++n) {
    // A copy for every pass, because parsing rewrites a big-endian header in its buffer.
    auto f = n == 1 ? big : little;
    ASSERT_TRUE(filter.ParseReduceObjects(f, guidR770F7M2, kW, kH, 0, records, preset));
    if (n == 0 || n == 65536) {
      EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 0) << n;
    }
    if (n == 1) {
      auto cal = records.GetObjectByTypeForStream<CNorrvikFactoryCalReduceObject>(0, 0, false);
      uint32_t bits;
      // Compares the float's bit pattern, as a comparison by value would not show its byte order.
      std::memcpy(&bits, &cal->atmAlpha1, 4);
      EXPECT_EQ(bits, 0x11223344u) << "a big-endian header's constant at 112";
      EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 1);
    }
  }
}

// A packet is `count` images followed by one shared header; the subframe gets its own image and a
// copy of that header with the time moved on.
TEST(R770Filter, StoreFrameShiftsTheMillisecondsInTheMarkersOrder) {
  CR770Filter filter;
  for (bool big : {false, true}) {
    for (uint16_t count : {2, 3, 4}) {
      auto f = Frame(big);
      uint8_t* ms = f.data() + kImage + 904;
      // The low byte of the 32-bit milliseconds sits last in big-endian order and first in
      // little-endian order.
      ms[big ? 3 : 0] = 100;
      std::vector<uint8_t> packet(count * kImage, 0);
      packet.insert(packet.end(), f.begin() + kImage, f.end());
      std::vector<uint8_t> dst(kImage + SR770Header::kSize);
      ASSERT_TRUE(filter.StoreFrame(packet, guidR770F7M2, kW, kH, count, 1, dst));
      const uint8_t* got = dst.data() + kImage + 904;
      // Integer division: subframe 1 of 2, 3 or 4 gets 100 + 16, 11 or 8, giving 116, 111 or 108.
      EXPECT_EQ(got[big ? 3 : 0], 100 + 33 / count) << count;
      std::vector<uint8_t> shortDst(dst.size() - 1);
      EXPECT_FALSE(filter.StoreFrame(packet, guidR770F7M2, kW, kH, count, 1, shortDst));
      // Subframe indices run from 0 to count - 1, so an index equal to count is refused.
      EXPECT_FALSE(filter.StoreFrame(packet, guidR770F7M2, kW, kH, count, count, dst));
    }
  }
}

TEST(R770Filter, RefusesFramesShorterThanTheHeaderOrThePixels) {
  // The cuts leave a header one byte short, pixels without a header, and an empty buffer.
  for (size_t cut : {size_t{1}, size_t{SR770Header::kSize}, kImage + SR770Header::kSize}) {
    auto f = Frame(true);
    f.resize(f.size() - cut);
    const auto before = f;
    CR770Filter r770;
    CLattorFilter lattor;
    CReduceObjectArray records;
    uint8_t preset = 0;
    CDateTime t;
    uint64_t counter = 0;
    EXPECT_FALSE(r770.ParseReduceObjects(f, guidR770F7M2, kW, kH, 0, records, preset));
    EXPECT_FALSE(r770.ParseTime(f, guidR770F7M2, kW, kH, t));
    EXPECT_FALSE(lattor.ParseReduceObjects(f, guidLattorF7M0, kW, kH, 0, records, preset));
    EXPECT_FALSE(lattor.ParseFrameCounter(f, guidLattorF7M0, kW, kH, counter));
    EXPECT_EQ(records.GetSize(), 0u);
    EXPECT_EQ(f, before) << "nothing normalised";
  }
  // One byte less than the 8 that a 2 x 2 UYVY image needs.
  std::vector<uint8_t> video(kImage - 1);
  std::vector<uint8_t> rgb(kW * kH * 3);
  CR770Filter r770;
  CReduceObjectArray records;
  uint8_t preset = 0;
  EXPECT_FALSE(r770.ParseFrame(video, guidR770UYVY, kW, kH, 0, TypedImageView{RGB24, rgb.data(), kW, kH, 1, 0, 0},
                               records, preset));
}

TEST(LattorFilter, TheCounterReadsTheSameBeforeAndAfterNormalisation) {
  auto f = Frame(true);
  CLattorFilter filter;
  uint64_t counter = 0;
  ASSERT_TRUE(filter.ParseFrameCounter(f, guidLattorF7M0, kW, kH, counter));
  EXPECT_EQ(counter, 0x1234u);
  CReduceObjectArray records;
  uint8_t preset = 0;
  ASSERT_TRUE(filter.ParseReduceObjects(f, guidLattorF7M0, kW, kH, 0, records, preset));
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 0x1234);
  EXPECT_EQ(f[kImage + 24], 0x34);
  EXPECT_EQ(f[kImage + 25], 0x12);
  ASSERT_TRUE(filter.ParseFrameCounter(f, guidLattorF7M0, kW, kH, counter));
  EXPECT_EQ(counter, 0x1234u);
  // The pointer is kept past the next parse, so the check on `valid` below sees this same record
  // being invalidated.
  auto camera = records.GetObjectByTypeForStream<CNorrvikCameraInfoReduceObject>(0, -1, false);
  ASSERT_TRUE(camera);
  for (size_t i = 1148; i < 2428; ++i) ASSERT_EQ(camera->basicData.bytes[i], 0) << i;

  // A video frame invalidates the Norrvik records and takes the filter's own count.
  std::vector<uint8_t> uyvy(kImage, 128);
  ASSERT_TRUE(filter.ParseReduceObjects(uyvy, guidLattorUYVY, kW, kH, 0, records, preset));
  EXPECT_FALSE(camera->valid);
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 0);
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->timeSource, TIME_SOURCE_PC);
}

}  // namespace
}  // namespace zvk::reduce
