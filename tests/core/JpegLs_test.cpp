// The JPEG-LS header reader and decoder: what the frame header declares, a decode that
// happens only for the expected header and a large enough buffer, and corrupt streams
// refused with false.

#include <charls/charls.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "zvk/JpegLs.h"

namespace {

using zvk::SJpegLsHeader;

// One component encoded by CharLS from packed samples (one byte each up to 8 bits, two above).
std::vector<uint8_t> Encode(const void* samples, size_t bytes, uint32_t w, uint32_t h, int bits) {
  // Any step that fails ends in an empty vector, which the tests check for before using the
  // stream.
  charls_jpegls_encoder* encoder = charls_jpegls_encoder_create();
  charls_frame_info info{w, h, bits, 1};
  std::vector<uint8_t> out;
  size_t size = 0;
  size_t written = 0;
  if (charls_jpegls_encoder_set_frame_info(encoder, &info) == charls::jpegls_errc::success &&
      charls_jpegls_encoder_get_estimated_destination_size(encoder, &size) == charls::jpegls_errc::success) {
    out.resize(size);
    // The buffer has the estimated size at first and is cut to the bytes really written
    // afterwards. The last argument of the encode call, 0, is the stride and means that the rows
    // follow each other without gaps.
    if (charls_jpegls_encoder_set_destination_buffer(encoder, out.data(), out.size()) ==
            charls::jpegls_errc::success &&
        charls_jpegls_encoder_encode_from_buffer(encoder, samples, bytes, 0) == charls::jpegls_errc::success &&
        charls_jpegls_encoder_get_bytes_written(encoder, &written) == charls::jpegls_errc::success) {
      out.resize(written);
    } else {
      out.clear();
    }
  }
  // Reached on success and failure alike, so the encoder is not leaked.
  charls_jpegls_encoder_destroy(encoder);
  return out;
}

std::vector<uint16_t> Samples16(uint32_t w, uint32_t h, uint16_t mask) {
  std::vector<uint16_t> samples(size_t{w} * h);
  // The mask keeps the samples within the bit depth: with 0x0FFF, sample 1 is 0x1318 & 0x0FFF =
  // 0x318.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<uint16_t>((i * 0x1311 + 7) & mask);
  return samples;
}

TEST(JpegLs, HeaderAndDecodeOf8And16BitImages) {
  std::vector<uint8_t> gray8(7 * 5);
  // Wraps at 256, so neighbours differ widely: sample 7 is 259 - 256 = 3.
  for (size_t i = 0; i < gray8.size(); ++i) gray8[i] = static_cast<uint8_t>(i * 37);
  const std::vector<uint8_t> stream8 = Encode(gray8.data(), gray8.size(), 7, 5, 8);
  ASSERT_FALSE(stream8.empty());
  SJpegLsHeader header;
  ASSERT_TRUE(zvk::ReadJpegLsHeader(stream8, header));
  EXPECT_EQ(header, (SJpegLsHeader{7, 5, 8, 1}));
  // Three bytes more than the 35 of the image, filled with a marker that shows any write past the
  // end.
  std::vector<uint8_t> out8(gray8.size() + 3, 0xEE);
  ASSERT_TRUE(zvk::DecodeJpegLs(stream8, header, out8.data(), out8.size()));
  EXPECT_EQ(std::vector<uint8_t>(out8.begin(), out8.begin() + 35), gray8);
  EXPECT_EQ(out8.back(), 0xEE);  // a larger buffer is written only as far as the image

  const std::vector<uint16_t> gray16 = Samples16(6, 4, 0xFFFF);
  // Sizes are passed in bytes, hence twice the number of samples.
  const std::vector<uint8_t> stream16 = Encode(gray16.data(), gray16.size() * 2, 6, 4, 16);
  ASSERT_TRUE(zvk::ReadJpegLsHeader(stream16, header));
  EXPECT_EQ(header, (SJpegLsHeader{6, 4, 16, 1}));
  std::vector<uint16_t> out16(gray16.size());
  ASSERT_TRUE(zvk::DecodeJpegLs(stream16, header, out16.data(), out16.size() * 2));
  EXPECT_EQ(out16, gray16);
}

TEST(JpegLs, RefusesAnotherHeaderASmallBufferAndCorruptStreams) {
  const std::vector<uint16_t> gray12 = Samples16(6, 4, 0x0FFF);
  const std::vector<uint8_t> stream = Encode(gray12.data(), gray12.size() * 2, 6, 4, 12);
  ASSERT_FALSE(stream.empty());
  // The filler is larger than any 12-bit sample, so a single decoded value would show up in the
  // comparison.
  std::vector<uint16_t> out(gray12.size(), 0x5A5A);
  const std::vector<uint16_t> untouched = out;
  const SJpegLsHeader actual{6, 4, 12, 1};
  // The image needs 6 * 4 * 2 = 48 bytes. Each row changes one thing from the call that succeeds
  // further down. In the first two rows 48 bytes would be enough for the expected header as well,
  // so only the mismatch can be the reason for refusing.
  struct SCase {
    const char* what;
    SJpegLsHeader expected;
    size_t capacity;
  } cases[] = {
      {"16 bits expected", {6, 4, 16, 1}, 48},
      {"another width", {5, 4, 12, 1}, 48},
      {"another height", {6, 5, 12, 1}, 48},
      {"three components", {6, 4, 12, 3}, 48},
      {"one byte short", actual, 47},
  };
  for (const SCase& c : cases) {
    EXPECT_FALSE(zvk::DecodeJpegLs(stream, c.expected, out.data(), c.capacity)) << c.what;
    // A refusal has to come before any output is written, so the buffer is compared after each
    // case.
    EXPECT_EQ(out, untouched) << c.what;
  }
  // The same stream and buffer work with the right header and exact capacity, so the refusals
  // above were not due to a bad stream.
  EXPECT_TRUE(zvk::DecodeJpegLs(stream, actual, out.data(), 48));
  EXPECT_EQ(out, gray12);

  SJpegLsHeader header;
  // Every cut of the scan fails, at once (CharLS alone spins for seconds on some of them).
  for (size_t cut = 30; cut < stream.size(); ++cut) {
    const std::vector<uint8_t> truncated(stream.begin(), stream.begin() + cut);
    EXPECT_TRUE(zvk::ReadJpegLsHeader(truncated, header)) << cut;  // the header is whole
    // Only the result is checked for a cut scan; what the buffer holds afterwards is left open.
    EXPECT_FALSE(zvk::DecodeJpegLs(truncated, actual, out.data(), 48)) << cut;
  }
  // The start marker takes 2 bytes and a one-component frame segment 13, so ten bytes cannot hold
  // the whole frame header.
  const std::vector<uint8_t> headerCut(stream.begin(), stream.begin() + 10);
  EXPECT_FALSE(zvk::ReadJpegLsHeader(headerCut, header));
  // FF bytes may fill the space before a marker, but no marker code ever follows, so the reader
  // has to give up at the end of the data.
  std::vector<uint8_t> notJpegLs(64, 0xFF);
  EXPECT_FALSE(zvk::ReadJpegLsHeader(notJpegLs, header));
  EXPECT_FALSE(zvk::ReadJpegLsHeader({}, header));
  // The expected header is right here, so it is the empty stream itself that must be refused.
  EXPECT_FALSE(zvk::DecodeJpegLs({}, actual, out.data(), 48));
}

}  // namespace
