// The Basic filter: running frame numbers per query, plain copies, and JPEG-LS and MJPG
// frames decoded only into views they fit, with every decoder failure a false.

#include <charls/charls.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/PixelType.h"
#include "zvk/reduce/BasicFilter.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Checks the filter the factory gives for Mono16 MJLS, mainly by handing frames to ParseFrame with
// a view onto test-owned memory. JPEG-LS input is made on the spot by encoding known samples with
// CharLS, so decoded bytes can be compared with their source. View memory is filled with 0xEE
// before each decode, which lets a refusal be checked for leaving the image untouched. Frame
// numbers belong to the filter instance and advance from query to query, so the order of calls in
// the numbering test matters.
std::vector<uint8_t> EncodeJpegLs(const std::vector<uint16_t>& samples, uint32_t w, uint32_t h, int bits) {
  charls_jpegls_encoder* encoder = charls_jpegls_encoder_create();
  charls_frame_info info{w, h, bits, 1};
  // Four bytes per 16-bit sample plus 1024 leaves ample room: the 24-sample image here gets 1120
  // bytes for 48 bytes of input.
  std::vector<uint8_t> out(samples.size() * 4 + 1024);
  size_t written = 0;
  // The chain stops at the first failing step, and the encoder is destroyed either way. A failure
  // comes back as an empty vector, which a caller has to test before using the stream.
  const bool ok = charls_jpegls_encoder_set_frame_info(encoder, &info) == charls::jpegls_errc::success &&
                  charls_jpegls_encoder_set_destination_buffer(encoder, out.data(), out.size()) ==
                      charls::jpegls_errc::success &&
                  charls_jpegls_encoder_encode_from_buffer(encoder, samples.data(), samples.size() * 2, 0) ==
                      charls::jpegls_errc::success &&
                  charls_jpegls_encoder_get_bytes_written(encoder, &written) == charls::jpegls_errc::success;
  charls_jpegls_encoder_destroy(encoder);
  out.resize(ok ? written : 0);
  return out;
}

// A rowStride of 0 means packed rows. The view points into the caller's vector, so it holds only
// until that vector is resized or filled by another call.
TypedImageView View(std::vector<uint8_t>& memory, EDataType type, uint64_t w, uint64_t h, uint64_t rowStride = 0) {
  if (rowStride == 0) rowStride = w * DataTypeWidth(type);
  memory.assign(rowStride * h, 0xEE);
  return TypedImageView{type, memory.data(), w, h, 1, rowStride, rowStride * h};
}

// GoogleTest builds a new fixture for each test, so the records start empty. The preset starts at
// 3 so that a filter setting it to 0 can be seen.
struct SBasicFixture : ::testing::Test {
  std::shared_ptr<IFilter> filter = filterFactory()->CreateForPixelType(guidMono16MJLS);
  CReduceObjectArray records;
  uint8_t preset = 3;
};

TEST_F(SBasicFixture, EveryQueryTakesTheNextFrameNumber) {
  ASSERT_TRUE(filter);
  EXPECT_STREQ(filter->GetName(), "Basic");
  EXPECT_EQ(PixelTypeToString(guidMono8MJLS), "Mono8 MJLS");
  uint64_t counter = 99;
  CDateTime time;
  // Three queries take 0, 1 and 2. ParseFrameCounter then returns false but still hands out 3, and
  // ParseTime takes no number, since the record parsed next carries 4.
  for (uint64_t expected : {0u, 1u, 2u}) {
    ASSERT_TRUE(filter->ParseBasicInfo({}, guidMono16MJLS, 1, 1, preset, counter, time));
    EXPECT_EQ(counter, expected);
  }
  EXPECT_FALSE(filter->ParseFrameCounter({}, guidMono16MJLS, 1, 1, counter));
  EXPECT_EQ(counter, 3u);
  EXPECT_FALSE(filter->ParseTime({}, guidMono16MJLS, 1, 1, time));
  EXPECT_TRUE(time.ok());
  ASSERT_TRUE(filter->ParseReduceObjects({}, guidMono16MJLS, 1, 1, 0, records, preset));
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, 4);
  // Continues from 5 up to 65535, after which the number must wrap to 0 although the counter
  // passed in has 64 bits.
  for (int i = 5; i <= 65535; ++i) filter->ParseFrameCounter({}, guidMono16MJLS, 1, 1, counter);
  EXPECT_EQ(counter, 65535u);
  filter->ParseFrameCounter({}, guidMono16MJLS, 1, 1, counter);
  EXPECT_EQ(counter, 0u);
  EXPECT_TRUE(filter->IsCompressed(guidMJPG));
  EXPECT_FALSE(filter->HasPixels(guidMono8MJLS));
  EXPECT_TRUE(filter->HasPixels(pixelUInt32));
}

TEST_F(SBasicFixture, PlainFramesAreCopiedAndViewed) {
  const std::vector<uint8_t> frame(100, 0x42);
  std::vector<uint8_t> memory;
  // The image needs 4 * 5 * 4 = 80 bytes, so the last 20 of the 100 are ignored.
  ASSERT_TRUE(filter->ParseFrame(frame, pixelUInt32, 4, 5, 0, View(memory, UInt32, 4, 5), records, preset));
  EXPECT_EQ(memory, std::vector<uint8_t>(80, 0x42));
  EXPECT_EQ(preset, 0);
  TypedImageView pixels;
  // 5 x 5 pixels of 4 bytes use exactly the 100 bytes given. The same view object goes into the
  // refused call below, which must leave its data pointer null.
  EXPECT_TRUE(filter->GetPixels(frame, pixelUInt32, 5, 5, pixels));
  EXPECT_EQ(pixels.type, UInt32);
  EXPECT_EQ(pixels.rowStride, 20u);
  EXPECT_FALSE(filter->GetPixels(frame, pixelUInt32, 5, 6, pixels));  // 120 bytes wanted
  EXPECT_EQ(pixels.data, nullptr);
}

TEST_F(SBasicFixture, JpegLsDecodesOnlyTheImageTheViewHolds) {
  std::vector<uint16_t> samples(6 * 4);
  // The largest sample is 23 * 2731 = 62813, so the values spread over the 16-bit range without
  // wrapping.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = uint16_t(i * 2731);
  const std::vector<uint8_t> stream = EncodeJpegLs(samples, 6, 4, 16);
  ASSERT_FALSE(stream.empty());
  std::vector<uint8_t> memory;
  // A row stride wider than the image: decoded packed from the first byte.
  ASSERT_TRUE(filter->ParseFrame(stream, guidMono16MJLS, 0, 0, 0, View(memory, UInt16, 6, 4, 20), records, preset));
  // The frame size passed in was 0 x 0, so only the stream and the view decide the extents. Rows
  // are 12 bytes in a 20-byte stride, yet row 1 must start at byte 12.
  EXPECT_EQ(std::memcmp(memory.data(), samples.data(), 48), 0);

  std::vector<uint16_t> twelve(samples.size());
  // Keeps each sample within the 12 bits declared to the encoder, so bit depth is the one thing
  // that differs from an accepted frame.
  for (size_t i = 0; i < twelve.size(); ++i) twelve[i] = samples[i] & 0x0FFF;
  struct SCase {
    const char* what;
    std::vector<uint8_t> frame;
    SGuid type;
    EDataType view;
    uint64_t w, h;
  } cases[] = {
      {"12 bits", EncodeJpegLs(twelve, 6, 4, 12), guidMono16MJLS, UInt16, 6, 4},
      {"16 bits as Mono8", stream, guidMono8MJLS, UInt8, 6, 4},
      {"another width", stream, guidMono16MJLS, UInt16, 5, 4},
      {"another height", stream, guidMono16MJLS, UInt16, 6, 3},
      {"uint8 view", stream, guidMono16MJLS, UInt8, 6, 4},
      {"truncated", std::vector<uint8_t>(stream.begin(), stream.end() - 5), guidMono16MJLS, UInt16, 6, 4},
      {"garbage", std::vector<uint8_t>(64, 0xFF), guidMono16MJLS, UInt16, 6, 4},
      {"MJPG into uint8", stream, guidMJPG, UInt8, 6, 4},
      {"MJPG that is JPEG-LS", stream, guidMJPG, RGB24, 6, 4},
  };
  // The size arguments stay 6 x 4 throughout, so the width and height cases differ only in their
  // view. For JPEG-LS a refusal must leave the view's bytes as they were, even for a stream cut
  // five bytes before its end; for MJPG only the false result is checked.
  for (const SCase& c : cases) {
    const TypedImageView view = View(memory, c.view, c.w, c.h);
    const std::vector<uint8_t> before = memory;
    EXPECT_FALSE(filter->ParseFrame(c.frame, c.type, 6, 4, 0, view, records, preset)) << c.what;
    if (c.type != guidMJPG) EXPECT_EQ(memory, before) << c.what;
  }
  // An empty view asks only for the records.
  EXPECT_TRUE(filter->ParseFrame(stream, guidMJPG, 6, 4, 0, TypedImageView{RGB24, nullptr, 0, 4, 1, 0, 0}, records,
                                 preset));
}

}  // namespace
}  // namespace zvk::reduce
