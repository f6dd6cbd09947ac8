/*
 * Checks the width of each type code, the conversion from double to integer bits, the reading of
 * elements through a TypedDataSpan, and the life of a TypedImage's memory. The conversion tests
 * fix one rule, truncation followed by modulo 2^64, which narrower integers then cut to their low
 * bits. The image tests follow a block through allocation, refusal, move, reset and destruction,
 * and ExpectNewImage states the condition an image returns to after a refusal, a move away or a
 * reset.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <utility>

#include "zvk/TypedData.h"

namespace {

using zvk::EDataType;

EDataType Code(uint32_t code) { return static_cast<EDataType>(code); }

TEST(DataTypeWidth, FollowsTheWidthRule) {
  // Codes 14, 15 and 0xFFFFFFFF have width 1 rather than 0.
  const uint32_t expected[] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8, 3, 6, 4, 8, 1, 1};
  for (uint32_t code = 0; code < 16; ++code)
    EXPECT_EQ(zvk::DataTypeWidth(Code(code)), expected[code]) << code;
  EXPECT_EQ(zvk::DataTypeWidth(Code(0xFFFFFFFFu)), 1u);
  static_assert(sizeof(EDataType) == 4);
}

struct SBitsCase {
  double v;
  uint64_t bits;
};

TEST(DoubleToIntegerBits, TruncatesTowardZeroAndWrapsModulo2To64) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // 2^70 is a multiple of 2^64 and vanishes, leaving 2^20. Doubles as large as 1e300 are all
  // multiples of 2^64, so they give 0. 0x1p64 - 2048.0 is the largest double below 2^64. A direct
  // cast of an out-of-range double to an integer is undefined in C++, so these rows cannot be
  // checked against one.
  const SBitsCase cases[] = {
      {0.0, 0},
      {-0.0, 0},
      {2.9, 2},
      {-2.9, ~uint64_t{1}},
      {-0.9, 0},
      {300.7, 300},
      {0x1p53, uint64_t{1} << 53},
      {-0x1p63, uint64_t{1} << 63},
      // From here on the value lies outside the signed 64-bit range.
      {0x1p63, uint64_t{1} << 63},
      {1e19, 10000000000000000000u},
      {0x1p64 - 2048.0, 0xFFFFFFFFFFFFF800u},
      {0x1p64, 0},
      {0x1p64 + 0x1p63, uint64_t{1} << 63},
      {0x1p70 + 0x1p20, uint64_t{1} << 20},
      {-(0x1p64 + 0x1p12), 0 - (uint64_t{1} << 12)},
      {1e300, 0},
      {-1e300, 0},
      {std::numeric_limits<double>::max(), 0},
      {nan, 0},
      {-nan, 0},
      {inf, 0},
      {-inf, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(zvk::DoubleToIntegerBits(c.v), c.bits) << c.v;
}

TEST(DoubleToInteger, NarrowingKeepsTheLowBits) {
  EXPECT_EQ(zvk::DoubleToInteger<uint8_t>(300.7), 44);
  EXPECT_EQ(zvk::DoubleToInteger<uint8_t>(-1.0), 255);
  EXPECT_EQ(zvk::DoubleToInteger<int8_t>(200.0), -56);
  EXPECT_EQ(zvk::DoubleToInteger<int8_t>(-2.9), -2);
  EXPECT_EQ(zvk::DoubleToInteger<int16_t>(32768.0), -32768);
  EXPECT_EQ(zvk::DoubleToInteger<uint32_t>(-1.0), 4294967295u);
  EXPECT_EQ(zvk::DoubleToInteger<int32_t>(2147483648.0), std::numeric_limits<int32_t>::min());
  // 4294967301 is 2^32 + 5, so the low 32 bits hold 5.
  EXPECT_EQ(zvk::DoubleToInteger<int32_t>(4294967301.0), 5);
  EXPECT_EQ(zvk::DoubleToInteger<int64_t>(-0x1p63), std::numeric_limits<int64_t>::min());
}

// Eight elements of every scalar type, each an extreme of its type or a fraction.
struct SSpanCase {
  EDataType type;
  uint64_t bits;  // little-endian pattern of element 1
  double expected;
};

TEST(TypedDataSpan, GetAtReadsScalarsAndNothingElse) {
  // 0x7FFFFFFFFFFFFFFF is 2^63 - 1, which has no exact double and rounds up to 2^63.
  const SSpanCase cases[] = {
      {zvk::Int8, 0x80, -128.0},
      {zvk::UInt8, 0xFF, 255.0},
      {zvk::Int16, 0x8000, -32768.0},
      {zvk::UInt16, 0xFFFF, 65535.0},
      {zvk::Int32, 0x80000000u, -2147483648.0},
      {zvk::UInt32, 0xFFFFFFFFu, 4294967295.0},
      {zvk::Int64, 0x8000000000000000u, -0x1p63},
      {zvk::Int64, 0x7FFFFFFFFFFFFFFFu, 0x1p63},
      {zvk::UInt64, 0xFFFFFFFFFFFFFFFFu, 18446744073709551616.0},
      {zvk::Flt32, 0x3DCCCCCDu, static_cast<double>(0.1f)},
      {zvk::Flt64, 0xC00921FB54442D18u, -3.141592653589793},
      // The span does not average RGB pixels.
      {zvk::RGB24, 0x5A3C1E, 0.0},
      {zvk::RGB48, 0xFFFF, 0.0},
      {zvk::RGBA32, 0xFF5A3C1Eu, 0.0},
      {zvk::RGBA64, 0xFFFF, 0.0},
      {zvk::InvalidDataType, 0xFF, 0.0},
      {Code(99), 0xFF, 0.0},
  };
  for (const auto& c : cases) {
    unsigned char bytes[32] = {};
    // Element 1 also checks that each type is indexed by its own width.
    std::memcpy(bytes + zvk::DataTypeWidth(c.type), &c.bits, zvk::DataTypeWidth(c.type));
    const zvk::TypedDataSpan span{c.type, bytes, 2};
    EXPECT_EQ(span.getAt(1), c.expected) << "type " << c.type;
    EXPECT_EQ(span.getAt(0), 0.0) << "type " << c.type;
    EXPECT_EQ(span.getAt(2), 0.0) << "past the end, type " << c.type;
  }
}

TEST(TypedDataSpan, WithoutMemoryReadsZeroAndConvertsToTypedPointer) {
  // The size claims ten elements, so it is the null pointer that makes the read give zero.
  const zvk::TypedDataSpan empty{zvk::Flt64, nullptr, 10};
  EXPECT_EQ(empty.getAt(0), 0.0);

  int16_t values[3] = {-7, 8, 9};
  const zvk::TypedDataSpan span{zvk::Int16, values, 3};
  // The conversion is implicit and keeps the address, so typed refers to the caller's array, not
  // to a copy.
  const zvk::STypedData typed = span;
  EXPECT_EQ(typed.data, static_cast<void*>(values));
  EXPECT_EQ(typed.type, zvk::Int16);
  EXPECT_EQ(span.getAt(0), -7.0);
}

void ExpectNewImage(const zvk::TypedImage& image) {
  EXPECT_EQ(image.type, zvk::InvalidDataType);
  EXPECT_EQ(image.data, nullptr);
  EXPECT_EQ(image.width, 0u);
  EXPECT_EQ(image.height, 0u);
  EXPECT_EQ(image.depth, 0u);
  EXPECT_EQ(image.rowStride, 0u);
  EXPECT_EQ(image.planeStride, 0u);
  EXPECT_TRUE(image.empty());
}

TEST(TypedImage, StartsInvalidAndAllocatesBackToBackRows) {
  zvk::TypedImage image;
  ExpectNewImage(image);

  // Rows have no padding: 5 pixels x 3 bytes = 15 per row, and 3 rows = 45 per plane.
  ASSERT_TRUE(image.Allocate(zvk::RGB24, 5, 3));
  EXPECT_EQ(image.type, zvk::RGB24);
  ASSERT_NE(image.data, nullptr);
  EXPECT_EQ(image.width, 5u);
  EXPECT_EQ(image.height, 3u);
  EXPECT_EQ(image.depth, 1u);
  EXPECT_EQ(image.rowStride, 15u);
  EXPECT_EQ(image.planeStride, 45u);
  EXPECT_FALSE(image.empty());
  std::memset(image.data, 0xAB, 45);  // the whole block is ours (ASan would object)

  const zvk::TypedImageView view = image.view();
  EXPECT_EQ(view.data, image.data);
  EXPECT_EQ(view.planeStride, 45u);

  // A second allocation releases the first block; LeakSanitizer checks the release.
  ASSERT_TRUE(image.Allocate(zvk::UInt16, 640, 480));
  EXPECT_EQ(image.rowStride, 1280u);
  EXPECT_EQ(image.planeStride, 614400u);
}

TEST(TypedImage, RefusedAllocationsLeaveANewImage) {
  struct SCase {
    EDataType type;
    uint64_t width, height;
  };
  const uint64_t huge = std::numeric_limits<uint64_t>::max();
  // The last three sizes overflow 64 bits: 2^32 x 2^32 is 2^64, which would wrap to 0 and look
  // like an empty image.
  const SCase cases[] = {
      {zvk::InvalidDataType, 4, 4},
      {Code(200), 4, 4},
      {zvk::Flt64, huge / 4, 1},
      {zvk::UInt8, uint64_t{1} << 32, uint64_t{1} << 32},
      {zvk::RGBA64, huge, huge},
  };
  for (const auto& c : cases) {
    zvk::TypedImage image;
    // Starting from an image with memory shows that a refusal gives up the old block as well. A
    // refused CTypedBuffer::Alloc, by contrast, keeps it.
    ASSERT_TRUE(image.Allocate(zvk::UInt8, 2, 2));
    EXPECT_FALSE(image.Allocate(c.type, c.width, c.height)) << c.type << " " << c.width;
    ExpectNewImage(image);
  }
}

TEST(TypedImage, ZeroExtentsGiveAnEmptyImageWithoutMemory) {
  zvk::TypedImage image;
  // A zero extent is a success without memory, so a caller has to test empty() or data, not just
  // the result. The extents given are kept, here height 7.
  ASSERT_TRUE(image.Allocate(zvk::Int32, 0, 7));
  EXPECT_EQ(image.data, nullptr);
  EXPECT_EQ(image.rowStride, 0u);
  EXPECT_EQ(image.height, 7u);
  EXPECT_TRUE(image.empty());
}

TEST(TypedImage, MovingHandsTheMemoryOver) {
  zvk::TypedImage source;
  ASSERT_TRUE(source.Allocate(zvk::Flt32, 4, 2));
  // The address is kept to prove that moves pass on the same block and do not copy pixels.
  void* block = source.data;

  zvk::TypedImage moved(std::move(source));
  EXPECT_EQ(moved.data, block);
  EXPECT_EQ(moved.type, zvk::Flt32);
  EXPECT_EQ(moved.planeStride, 32u);
  ExpectNewImage(source);

  // Assigning over an image with memory releases that memory.
  zvk::TypedImage target;
  ASSERT_TRUE(target.Allocate(zvk::UInt8, 100, 100));
  target = std::move(moved);
  EXPECT_EQ(target.data, block);
  EXPECT_EQ(target.width, 4u);
  ExpectNewImage(moved);

  zvk::TypedImage& alias = target;
  // Assigning an image to itself must not release the block first, or target would be left with a
  // dangling or null pointer.
  target = std::move(alias);
  EXPECT_EQ(target.data, block);

  target.Reset();
  ExpectNewImage(target);
}

TEST(TypedImage, OwnerSuppliedMallocMemoryIsFreedByTheImage) {
  zvk::TypedImage image;
  // The image releases data itself, so memory set by hand must come from malloc and must not be
  // freed here as well.
  image.data = std::malloc(12);
  ASSERT_NE(image.data, nullptr);
  image.type = zvk::UInt16;
  image.width = 3;
  image.height = 2;
  image.depth = 1;
  image.rowStride = 6;
  image.planeStride = 12;
  // Destruction frees the block; LeakSanitizer reports it otherwise.
}

}  // namespace
