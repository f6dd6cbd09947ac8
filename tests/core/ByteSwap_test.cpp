/*
 * Compares SwapBytes and SwapBytesInPlace with a simple per-byte model. The parameterized tests
 * run once with the portable code forced and once without, so both settings must give identical
 * bytes. Inputs come from a repeatable generator, and guard bytes around the arrays reveal writes
 * out of bounds.
 */
#include "zvk/ByteSwap.h"

#include "ByteSwapKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace zvk {
namespace {

// Byte k of each converted element is byte width-1-k of the source element, xored with
// byte k of the pattern: written out per byte, independent of any integer type.
std::vector<uint8_t> Reference(const std::vector<uint8_t>& src, unsigned width, uint64_t flip) {
  std::vector<uint8_t> out(src.size());
  // With width 2 and flip 0x8000, the bytes 80 00 become 00 and 80 ^ 80 = 00. Pattern byte k is
  // taken from bits 8k upwards, so the flip applies to the swapped element.
  for (size_t e = 0; e + width <= src.size(); e += width)
    for (unsigned k = 0; k < width; ++k)
      out[e + k] = static_cast<uint8_t>(src[e + width - 1 - k] ^ (flip >> (8 * k)));
  return out;
}

std::vector<uint8_t> Pattern(size_t n, unsigned seed) {
  std::vector<uint8_t> bytes(n);
  uint32_t x = 2463534242u + seed;
  for (auto& b : bytes) {
    // A xorshift step never leaves zero once it gets there, so the start value plus the seed must
    // not be zero.
    x ^= x << 13, x ^= x >> 17, x ^= x << 5;
    b = static_cast<uint8_t>(x);
  }
  return bytes;
}

class SwapBytesPaths : public ::testing::TestWithParam<bool> {
 protected:
  void SetUp() override { byteswap::UsePortableSwapOnly(GetParam()); }
  // The switch outlives the test object, so it is cleared here to keep a portable run from
  // affecting later tests.
  void TearDown() override { byteswap::UsePortableSwapOnly(false); }
};

// Every width over counts around the vector blocks (32 and 128 bytes), at offsets that
// break any alignment, out of place and in place; the bytes around the array must stay.
TEST_P(SwapBytesPaths, MatchesTheBytewiseReferenceEverywhere) {
  // The guard must be larger than the biggest offset, because the offsets move the start of the
  // array down into it.
  constexpr size_t kGuard = 40;
  const uint64_t flips[] = {0, 0x8080808080808080ull, 0x0123456789ABCDEFull};
  const uint64_t counts[] = {0, 1, 3, 15, 16, 17, 31, 33, 64, 127, 129, 1000, 4099};
  for (unsigned width : {1u, 2u, 4u, 8u}) {
    // The counts sit on and next to block borders: at width 2, 16 elements fill 32 bytes exactly,
    // while 15 and 17 leave a remainder to be handled apart.
    for (uint64_t count : counts) {
      for (uint64_t flip : flips) {
        for (size_t offset : {size_t{0}, size_t{1}, size_t{3}}) {
          SCOPED_TRACE(::testing::Message() << "width " << width << " count " << count << " flip " << std::hex
                                            << flip << std::dec << " offset " << offset);
          const size_t bytes = count * width;
          const std::vector<uint8_t> src = Pattern(bytes + 2 * kGuard, static_cast<unsigned>(count + width));
          const std::vector<uint8_t> body(src.begin() + kGuard, src.begin() + kGuard + bytes);
          const std::vector<uint8_t> expected = Reference(body, width, flip);

          std::vector<uint8_t> dst(bytes + 2 * kGuard, 0xA5);
          ASSERT_TRUE(SwapBytes(src.data() + kGuard, dst.data() + kGuard - offset, count, width, flip));
          EXPECT_TRUE(std::equal(expected.begin(), expected.end(), dst.begin() + kGuard - offset));
          for (size_t i = 0; i < dst.size(); ++i) {
            if (i < kGuard - offset || i >= kGuard - offset + bytes) {
              ASSERT_EQ(dst[i], 0xA5) << "byte " << i;
            }
          }

          std::vector<uint8_t> inPlace = src;
          ASSERT_TRUE(SwapBytesInPlace(inPlace.data() + kGuard - offset, count, width, flip));
          // In place the array itself starts `offset` bytes earlier, so it covers other source
          // bytes than the copy above and needs its own expected result.
          const std::vector<uint8_t> shifted(src.begin() + kGuard - offset, src.begin() + kGuard - offset + bytes);
          const std::vector<uint8_t> expectedInPlace = Reference(shifted, width, flip);
          EXPECT_TRUE(std::equal(expectedInPlace.begin(), expectedInPlace.end(), inPlace.begin() + kGuard - offset));
          EXPECT_TRUE(std::equal(src.begin(), src.begin() + kGuard - offset, inPlace.begin()));
          EXPECT_TRUE(std::equal(src.begin() + kGuard - offset + bytes, src.end(), inPlace.begin() + kGuard - offset + bytes));
        }
      }
    }
  }
}

// Big-endian signed 16-bit values with an offset of 32768 are unsigned values: the top
// bit flipped after the swap.
TEST_P(SwapBytesPaths, OffsetSixteenBitValuesBecomeUnsigned) {
  std::vector<uint8_t> bytes;
  // The stored values are -32768, -1, 0, 32767 and 0x1234. Adding 32768 to each gives this list,
  // and in 16 bits that is the same as flipping the top bit.
  const uint16_t expected[] = {0, 32767, 32768, 65535, 0x1234 ^ 0x8000};
  for (int i = 0; i < 20; ++i) bytes.insert(bytes.end(), {0x80, 0x00, 0xFF, 0xFF, 0x00, 0x00, 0x7F, 0xFF, 0x12, 0x34});
  ASSERT_TRUE(SwapBytesInPlace(bytes.data(), bytes.size() / 2, 2, 0x8000));
  for (size_t i = 0; i < bytes.size() / 2; ++i) {
    uint16_t v;
    std::memcpy(&v, bytes.data() + 2 * i, 2);
    ASSERT_EQ(v, expected[i % 5]) << "element " << i;
  }
}

INSTANTIATE_TEST_SUITE_P(ByteSwap, SwapBytesPaths, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Portable" : "Vector");
                         });

TEST(ByteSwap, OtherWidthsAreRefusedAndWriteNothing) {
  // Three elements of the largest width tried, 16, are exactly 48 bytes, so even a call that
  // wrongly went ahead would stay inside both buffers and be caught by the comparison.
  std::vector<uint8_t> src = Pattern(48, 1), dst(48, 0x5A);
  for (unsigned width : {0u, 3u, 5u, 16u}) {
    SCOPED_TRACE(width);
    EXPECT_FALSE(SwapBytes(src.data(), dst.data(), 3, width, 0xFF));
    EXPECT_EQ(dst, std::vector<uint8_t>(48, 0x5A));
  }
}

}  // namespace
}  // namespace zvk
