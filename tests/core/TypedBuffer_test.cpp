/*
 * Checks typed buffers from three sides: the element access and view methods of ITypedBuffer, the
 * allocating classes built on it, and the C functions that reach a buffer through a handle. The
 * first group runs mostly on CBlockBuffer, whose fixed block lets a test place raw bytes and look
 * for writes beside an element. The callback tests share the global g_log, which LoggingAlloc and
 * LoggingRelease fill and the fixture clears before each test, so that call counts show whether
 * and when memory was released. The last test runs the checks written in C.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>

#include "zvk/TypedBuffer.h"
#include "zvk/TypedBufferC.h"

extern "C" int zvkTypedBufferCChecks(void);

namespace {

using zvk::EDataType;

EDataType Code(uint32_t code) { return static_cast<EDataType>(code); }

// A buffer over a fixed block, so that any type code (also the invalid ones) can be
// tried and the bytes after the last element can be watched for stray writes.
class CBlockBuffer : public zvk::ITypedBuffer {
 public:
  // With withMemory false, data() is null while size() still reports elements, so the null check
  // is tried apart from the range check. The size is only a claim: nothing compares it with the 64
  // bytes, so a test that touches elements must keep them inside the block.
  CBlockBuffer(EDataType type, uint32_t size, bool withMemory = true)
      : m_type(type), m_size(size), m_withMemory(withMemory) {
    // A stray write of 0 or 1 changes these bytes, so an intact 0xEE shows that nothing was stored
    // there.
    std::memset(m_block, 0xEE, sizeof m_block);
  }
  EDataType type() const override { return m_type; }
  void* data() const override {
    return m_withMemory ? const_cast<unsigned char*>(m_block) : nullptr;
  }
  uint32_t size() const override { return m_size; }
  const unsigned char* block() const { return m_block; }
  unsigned char* block() { return m_block; }

 private:
  EDataType m_type;
  uint32_t m_size;
  bool m_withMemory;
  // The alignment suits the 8-byte element types, whose typed pointers int64(), uint64() and
  // flt64() point straight at the block.
  alignas(16) unsigned char m_block[64];
};

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

struct SSetCase {
  EDataType type;
  double v;
  uint64_t bits;  // the little-endian pattern expected in the element's bytes
};

TEST(ITypedBuffer, SetAtTruncatesAndKeepsTheLowBits) {
  // Two steps give each integer pattern: cut the fraction toward zero, then keep as many low bits
  // as the type has. 300.7 becomes 300 and, in UInt8, 300 - 256 = 44; -2.9 becomes -2, which is
  // 0xFE in Int8. Flt32 rounds instead, and 1e39 becomes infinity.
  const SSetCase cases[] = {
      {zvk::Int8, 2.9, 2},
      {zvk::Int8, -2.9, 0xFE},
      {zvk::Int8, 200.0, 0xC8},
      {zvk::Int8, -128.0, 0x80},
      {zvk::Int8, 127.9, 0x7F},
      {zvk::UInt8, 300.7, 44},
      {zvk::UInt8, -1.0, 0xFF},
      {zvk::UInt8, 255.99, 0xFF},
      {zvk::UInt8, 256.0, 0},
      {zvk::Int16, 32767.0, 0x7FFF},
      {zvk::Int16, 32768.0, 0x8000},
      {zvk::Int16, -32769.0, 0x7FFF},
      {zvk::UInt16, -1.0, 0xFFFF},
      {zvk::UInt16, 70000.0, 70000 - 65536},
      {zvk::Int32, 2147483647.0, 0x7FFFFFFF},
      {zvk::Int32, -2147483648.0, 0x80000000u},
      {zvk::Int32, -2.5, 0xFFFFFFFEu},
      {zvk::UInt32, -1.0, 0xFFFFFFFFu},
      {zvk::UInt32, 4294967295.0, 0xFFFFFFFFu},
      {zvk::UInt32, 3e9, 3000000000u},
      {zvk::UInt32, 4294967296.0, 0},
      {zvk::Int64, -1.5, 0xFFFFFFFFFFFFFFFFu},
      {zvk::Int64, 0x1p53, uint64_t{1} << 53},
      {zvk::Int64, -0x1p63, 0x8000000000000000u},
      {zvk::UInt64, 1e19, 10000000000000000000u},
      {zvk::UInt64, 0x1p63, 0x8000000000000000u},
      {zvk::UInt64, 0x1p64 - 2048.0, 0xFFFFFFFFFFFFF800u},
      {zvk::UInt64, -1.0, 0xFFFFFFFFFFFFFFFFu},
      {zvk::Flt32, 0.1, 0x3DCCCCCDu},
      {zvk::Flt32, 3.4028234663852886e38, 0x7F7FFFFFu},
      {zvk::Flt32, 1e39, 0x7F800000u},
      {zvk::Flt32, -1e39, 0xFF800000u},
      {zvk::Flt64, -3.141592653589793, 0xC00921FB54442D18u},
      // Outside the intermediate integer's range: the same modular rule, defined.
      {zvk::Int32, 2147483648.0, 0x80000000u},
      {zvk::Int32, 4294967301.0, 5},
      {zvk::Int32, 0x1p70 + 0x1p20, 0x100000},
      {zvk::Int16, -(0x1p64 + 0x1p12), 0xF000},
      {zvk::Int64, 0x1p63, 0x8000000000000000u},
      {zvk::UInt64, 0x1p64, 0},
      {zvk::UInt64, 0x1p64 + 0x1p63, 0x8000000000000000u},
      {zvk::UInt32, 1e300, 0},
  };
  for (const auto& c : cases) {
    // Writing the middle of three elements leaves a neighbour on each side to watch.
    CBlockBuffer buffer(c.type, 3);
    buffer.setAt(1, c.v);
    const uint32_t width = zvk::DataTypeWidth(c.type);
    uint64_t stored = 0;
    // Only width bytes are copied over a zeroed integer, so the comparison with the pattern holds
    // on a little-endian machine.
    std::memcpy(&stored, buffer.block() + width, width);
    EXPECT_EQ(stored, c.bits) << "type " << c.type << " value " << c.v;
    // Elements 0 and 2 are untouched.
    EXPECT_EQ(buffer.block()[width - 1], 0xEE) << "type " << c.type;
    EXPECT_EQ(buffer.block()[2 * width], 0xEE) << "type " << c.type;
  }
}

TEST(ITypedBuffer, SetAtOfNaNAndInfinityStoresZeroInIntegers) {
  for (uint32_t code = zvk::Int8; code <= zvk::UInt64; ++code) {
    for (const double v : {kNaN, -kNaN, kInf, -kInf}) {
      CBlockBuffer buffer(Code(code), 1);
      buffer.setAt(0, v);
      EXPECT_EQ(buffer.getAt(0), 0.0) << "type " << code << " value " << v;
    }
  }
  CBlockBuffer floats(zvk::Flt32, 1);
  floats.setAt(0, kNaN);
  EXPECT_TRUE(std::isnan(floats.getAt(0)));
  floats.setAt(0, -kInf);
  EXPECT_EQ(floats.getAt(0), -kInf);
}

TEST(ITypedBuffer, SetAtWritesNothingOutsideScalarBuffers) {
  // RGB and invalid types, an index at or past the end, and a buffer without memory.
  struct SCase {
    EDataType type;
    uint32_t size;
    uint32_t index;
  };
  const SCase cases[] = {
      {zvk::RGB24, 4, 0},  {zvk::RGB48, 4, 0},  {zvk::RGBA32, 4, 0},
      {zvk::RGBA64, 4, 0}, {zvk::InvalidDataType, 4, 0}, {Code(0xFFFFFFFFu), 4, 0},
      {zvk::UInt8, 4, 4},  {zvk::Flt64, 2, 2},  {zvk::Int32, 0, 0},
      {zvk::Int16, 4, std::numeric_limits<uint32_t>::max()},
  };
  for (const auto& c : cases) {
    CBlockBuffer buffer(c.type, c.size);
    buffer.setAt(c.index, 1.0);
    for (size_t b = 0; b < 64; ++b) EXPECT_EQ(buffer.block()[b], 0xEE) << "type " << c.type;
  }
  CBlockBuffer noMemory(zvk::UInt8, 4, false);
  noMemory.setAt(0, 1.0);
  EXPECT_EQ(noMemory.block()[0], 0xEE);
}

struct SGetCase {
  EDataType type;
  uint64_t bits;  // element 1
  double expected;
};

TEST(ITypedBuffer, GetAtReadsEveryType) {
  // RGB24 and RGBA32 read as the mean of their three colours: the bytes 1E 3C 5A are 30, 60 and
  // 90, which give 60. RGB48, RGBA64 and the invalid codes read 0.0 although their bytes are not
  // zero. The largest UInt64 has no exact double and rounds up to 2^64.
  const SGetCase cases[] = {
      {zvk::Int8, 0x80, -128.0},
      {zvk::UInt8, 0xFF, 255.0},
      {zvk::Int16, 0x8000, -32768.0},
      {zvk::UInt16, 0xFFFF, 65535.0},
      {zvk::Int32, 0x80000000u, -2147483648.0},
      {zvk::UInt32, 0xFFFFFFFFu, 4294967295.0},
      {zvk::Int64, 0x8000000000000000u, -0x1p63},
      {zvk::UInt64, 0xFFFFFFFFFFFFFFFFu, 18446744073709551616.0},
      {zvk::Flt32, 0x3DCCCCCDu, static_cast<double>(0.1f)},
      {zvk::Flt64, 0xC00921FB54442D18u, -3.141592653589793},
      {zvk::RGB24, 0x5A3C1E, 60.0},          // (30, 60, 90)
      {zvk::RGBA32, 0xFF5A3C1Eu, 60.0},      // (30, 60, 90, 255): alpha not counted
      {zvk::RGBA32, 0x00020100u, 1.0},       // (0, 1, 2, 0)
      {zvk::RGB48, 0x00FF00FF00FFu, 0.0},
      {zvk::RGBA64, 0xFFFF00FF00FF00FFu, 0.0},
      {zvk::InvalidDataType, 0xFF, 0.0},
      {Code(15), 0xFF, 0.0},
  };
  for (const auto& c : cases) {
    CBlockBuffer buffer(c.type, 2);
    const uint32_t width = zvk::DataTypeWidth(c.type);
    std::memset(buffer.block(), 0, 64);
    std::memcpy(buffer.block() + width, &c.bits, width);
    EXPECT_EQ(buffer.getAt(1), c.expected) << "type " << c.type;
    EXPECT_EQ(buffer.getAt(2), 0.0) << "past the end, type " << c.type;
  }
  CBlockBuffer noMemory(zvk::UInt8, 4, false);
  EXPECT_EQ(noMemory.getAt(0), 0.0);
}

TEST(ITypedBuffer, SetAtThenGetAtRoundTripsInRangeValues) {
  // Each value fits in Int8, the narrowest signed type, so truncation and wrapping cannot change
  // it in a signed or floating type. An unsigned type would read -1 back as its maximum, 255 for
  // UInt8, which is why negatives are skipped below.
  const double values[] = {0.0, 1.0, -1.0, 100.0, -100.0, 127.0};
  for (uint32_t code = zvk::Int8; code <= zvk::Flt64; ++code) {
    auto buffer = zvk::AllocTypedBuffer(Code(code), 8);
    ASSERT_TRUE(buffer);
    for (uint32_t i = 0; i < 6; ++i) buffer->setAt(i, values[i]);
    const bool isUnsigned = code == zvk::UInt8 || code == zvk::UInt16 || code == zvk::UInt32 ||
                            code == zvk::UInt64;
    for (uint32_t i = 0; i < 6; ++i) {
      if (isUnsigned && values[i] < 0) continue;
      EXPECT_EQ(buffer->getAt(i), values[i]) << "type " << code;
    }
  }
}

TEST(ITypedBuffer, TypedImageStridesFollowTheWidthRule) {
  for (uint32_t code = 0; code <= 15; ++code) {
    CBlockBuffer buffer(Code(code), 4);
    // The view only describes a layout, so 640 x 480 may be far larger than the 64-byte block: no
    // pixel is read.
    const zvk::TypedImageView view = buffer.typedImage(640, 480);
    const uint64_t width = zvk::DataTypeWidth(Code(code));
    EXPECT_EQ(view.type, Code(code));
    EXPECT_EQ(view.data, buffer.data());
    EXPECT_EQ(view.width, 640u);
    EXPECT_EQ(view.height, 480u);
    EXPECT_EQ(view.depth, 1u);
    EXPECT_EQ(view.rowStride, 640u * width) << "type " << code;
    EXPECT_EQ(view.planeStride, 480u * 640u * width) << "type " << code;
  }
  // Rows lie back to back: 640 x 2 bytes make 1280 per row, and 480 rows make 614400.
  CBlockBuffer uint16(zvk::UInt16, 1);
  EXPECT_EQ(uint16.typedImage(640, 480).rowStride, 1280u);
  EXPECT_EQ(uint16.typedImage(640, 480).planeStride, 614400u);
}

TEST(ITypedBuffer, SizeInBytesAndTypedDataFollowTheWidthRule) {
  for (uint32_t code = 0; code <= 15; ++code) {
    // At 8 bytes an element, ten elements exceed the block; that is allowed here because only
    // sizes and pointers are compared.
    CBlockBuffer buffer(Code(code), 10);
    EXPECT_EQ(buffer.sizeInBytes(), 10u * zvk::DataTypeWidth(Code(code))) << "type " << code;
    const zvk::TypedDataSpan span = buffer.typedData();
    EXPECT_EQ(span.type, Code(code));
    EXPECT_EQ(span.data, buffer.data());
    EXPECT_EQ(span.size, 10u);
  }
  EXPECT_EQ(CBlockBuffer(zvk::RGB48, 10).sizeInBytes(), 60u);
  EXPECT_EQ(CBlockBuffer(zvk::InvalidDataType, 10).sizeInBytes(), 10u);
}

TEST(ITypedBuffer, TypedViewsReinterpretTheSameMemoryUnchecked) {
  CBlockBuffer buffer(zvk::UInt8, 8);
  const void* memory = buffer.data();
  // The buffer is declared UInt8, yet each accessor returns the same address whatever type it
  // names, so the caller has to choose the one that matches.
  EXPECT_EQ(static_cast<void*>(buffer.int8()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.uint8()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.int16()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.uint16()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.int32()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.uint32()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.int64()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.uint64()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.flt32()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.flt64()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.rgb24()), memory);
  EXPECT_EQ(static_cast<void*>(buffer.rgba32()), memory);
  // Pixel 1 starts at byte 3, so byte 4 is its second channel, 60.
  buffer.rgb24()[1] = zvk::SRGB{30, 60, 90};
  EXPECT_EQ(buffer.uint8()[4], 60);

  zvk::CTypedBuffer empty;
  EXPECT_EQ(empty.flt64(), nullptr);
  EXPECT_EQ(empty.rgba32(), nullptr);
}

TEST(CTypedBuffer, AllocGivesMemoryForEveryValidType) {
  zvk::CTypedBuffer buffer;
  EXPECT_EQ(buffer.type(), zvk::InvalidDataType);
  EXPECT_EQ(buffer.data(), nullptr);
  EXPECT_EQ(buffer.size(), 0u);
  // One buffer object is allocated again for each type, so every pass after the first also
  // replaces an earlier block.
  for (uint32_t code = 0; code <= zvk::RGBA64; ++code) {
    ASSERT_TRUE(buffer.Alloc(Code(code), 7)) << code;
    EXPECT_EQ(buffer.type(), Code(code));
    EXPECT_EQ(buffer.size(), 7u);
    ASSERT_NE(buffer.data(), nullptr);
    // Every byte of the new block is ours (ASan reports a short block).
    std::memset(buffer.data(), 0x5A, buffer.sizeInBytes());
  }
}

TEST(CTypedBuffer, RefusedAllocLeavesTheBufferUnchanged) {
  struct SCase {
    EDataType type;
    uint32_t count;
  };
  // 0x80000000 x 2 is exactly 2^32, the first byte count that no longer fits in 32 bits;
  // 0x2AAAAAAB x 6 is 2^32 + 2. If the product wrapped, these requests would look like 0 and 2
  // bytes.
  const SCase cases[] = {
      {zvk::InvalidDataType, 4},
      {Code(0xFFFFFFFFu), 4},
      // count x width beyond 32 bits: sizeInBytes() could not state it.
      {zvk::UInt16, 0x80000000u},
      {zvk::RGB48, 0x2AAAAAABu},
      {zvk::Flt64, std::numeric_limits<uint32_t>::max()},
  };
  for (const auto& c : cases) {
    zvk::CTypedBuffer buffer;
    // A valid allocation comes first, so that a refused one can be seen to keep the old block,
    // type and count together.
    ASSERT_TRUE(buffer.Alloc(zvk::Int16, 3));
    void* before = buffer.data();
    EXPECT_FALSE(buffer.Alloc(c.type, c.count)) << c.type << " x " << c.count;
    EXPECT_EQ(buffer.data(), before);
    EXPECT_EQ(buffer.type(), zvk::Int16);
    EXPECT_EQ(buffer.size(), 3u);
    EXPECT_FALSE(zvk::AllocTypedBuffer(c.type, c.count)) << c.type << " x " << c.count;
  }
}

TEST(AllocTypedBuffer, GivesSharedBuffersAndRefusesInvalidTypes) {
  EXPECT_FALSE(zvk::AllocTypedBuffer(zvk::InvalidDataType, 10));
  // A count of zero is a valid request: it yields a buffer object with no elements, unlike a
  // refusal, which yields an empty pointer.
  const auto empty = zvk::AllocTypedBuffer(zvk::Int8, 0);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->size(), 0u);
  EXPECT_EQ(empty->sizeInBytes(), 0u);
  EXPECT_EQ(empty->getAt(0), 0.0);

  const auto frame = zvk::AllocTypedBuffer(zvk::RGBA64, 16);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->type(), zvk::RGBA64);
  EXPECT_EQ(frame->sizeInBytes(), 128u);
  EXPECT_NE(dynamic_cast<zvk::CTypedBuffer*>(frame.get()), nullptr);
}

// Callback bookkeeping for the foreign-memory buffer.
struct SCallbackLog {
  int allocCalls = 0;
  int releaseCalls = 0;
  bool failAlloc = false;
  EDataType allocType = zvk::InvalidDataType;
  uint32_t allocCount = 0;
  void* allocData = nullptr;
  void* releasedData = nullptr;
  void* releasedObject = nullptr;
};
// The callback signatures have no parameter for test state, so the log has to be global.
SCallbackLog g_log;
int g_objectTag = 0;

// The byte count is computed in 64 bits, so count times width cannot wrap. The extra byte keeps
// the request above zero, where malloc could return null although nothing failed. allocData is
// recorded only on success, for comparison with the pointer the release receives.
bool LoggingAlloc(EDataType type, uint32_t count, void** data, void** object) {
  ++g_log.allocCalls;
  g_log.allocType = type;
  g_log.allocCount = count;
  if (g_log.failAlloc) {
    // Garbage left in the outputs of a failing callback must never be released.
    *data = &g_objectTag;
    *object = &g_objectTag;
    return false;
  }
  *data = std::malloc(uint64_t{count} * zvk::DataTypeWidth(type) + 1);
  *object = &g_objectTag;
  g_log.allocData = *data;
  return true;
}

void LoggingRelease(void* data, void* object) {
  ++g_log.releaseCalls;
  g_log.releasedData = data;
  g_log.releasedObject = object;
  std::free(data);
}

class CPInvokeTypedBufferTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log = {}; }
};

TEST_F(CPInvokeTypedBufferTest, CallbacksRunExactlyOnceEach) {
  zvkTypedBufferHandle handle =
      zvkPInvokeTypedBuffer_Alloc(zvk::Flt32, 5, LoggingAlloc, LoggingRelease);
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(g_log.allocCalls, 1);
  EXPECT_EQ(g_log.allocType, zvk::Flt32);
  EXPECT_EQ(g_log.allocCount, 5u);
  EXPECT_EQ(zvkTypedBufer_type(handle), zvk::Flt32);
  EXPECT_EQ(zvkTypedBuffer_size(handle), 5u);
  EXPECT_EQ(zvkTypedBuffer_sizeInBytes(handle), 20u);
  EXPECT_EQ(zvkTypedBuffer_data(handle), g_log.allocData);
  EXPECT_EQ(zvkPInvokeTypedBuffer_object(handle), &g_objectTag);
  // Index 4 is the last element, and 2.5 is exact in Flt32, so it can be compared for equality.
  zvkTypedBuffer_setAt(handle, 4, 2.5);
  EXPECT_EQ(zvkTypedBuffer_getAt(handle, 4), 2.5);

  // A second reference keeps the memory after the handle is freed.
  std::shared_ptr<zvk::ITypedBuffer> kept = *handle;
  // Freeing the handle drops just its own reference to the buffer. The release callback runs when
  // the last reference goes, here at kept.reset(), so foreign memory may outlive the handle.
  zvkTypedBuffer_Free(handle);
  EXPECT_EQ(g_log.releaseCalls, 0);
  EXPECT_EQ(kept->getAt(4), 2.5);
  kept.reset();
  EXPECT_EQ(g_log.allocCalls, 1);
  EXPECT_EQ(g_log.releaseCalls, 1);
  EXPECT_EQ(g_log.releasedData, g_log.allocData);
  EXPECT_EQ(g_log.releasedObject, &g_objectTag);
}

TEST_F(CPInvokeTypedBufferTest, FailingAllocGivesAHandleWithoutBuffer) {
  g_log.failAlloc = true;
  zvkTypedBufferHandle handle =
      zvkPInvokeTypedBuffer_Alloc(zvk::UInt16, 5, LoggingAlloc, LoggingRelease);
  // Failure shows in the shared pointer inside the handle, not in the handle itself, so the handle
  // must still be freed.
  ASSERT_NE(handle, nullptr);
  EXPECT_EQ(g_log.allocCalls, 1);
  EXPECT_FALSE(*handle);
  EXPECT_EQ(zvkPInvokeTypedBuffer_object(handle), nullptr);
  // Accessors read an empty handle as an empty invalid buffer.
  EXPECT_EQ(zvkTypedBufer_type(handle), zvk::InvalidDataType);
  EXPECT_EQ(zvkTypedBuffer_data(handle), nullptr);
  EXPECT_EQ(zvkTypedBuffer_size(handle), 0u);
  EXPECT_EQ(zvkTypedBuffer_sizeInBytes(handle), 0u);
  EXPECT_EQ(zvkTypedBuffer_getAt(handle, 0), 0.0);
  zvkTypedBuffer_setAt(handle, 0, 1.0);
  zvkTypedBuffer_Free(handle);
  // No buffer took ownership, so release must not run; it would call free on the address of
  // g_objectTag.
  EXPECT_EQ(g_log.releaseCalls, 0);
}

TEST_F(CPInvokeTypedBufferTest, OversizeOrMissingCallbackIsRefusedWithoutCalls) {
  struct SCase {
    EDataType type;
    uint32_t count;
    zvkPInvokeAllocFn alloc;
  };
  // 0x40000000 x 4 is 2^32, one past the largest 32-bit byte count. The size is checked before the
  // callback runs, as the zero allocCalls total shows.
  const SCase cases[] = {
      {zvk::Int32, 0x40000000u, LoggingAlloc},
      {zvk::RGBA64, std::numeric_limits<uint32_t>::max(), LoggingAlloc},
      {zvk::Int32, 4, nullptr},
  };
  for (const auto& c : cases) {
    zvkTypedBufferHandle handle =
        zvkPInvokeTypedBuffer_Alloc(c.type, c.count, c.alloc, LoggingRelease);
    ASSERT_NE(handle, nullptr);
    EXPECT_FALSE(*handle);
    zvkTypedBuffer_Free(handle);
  }
  EXPECT_EQ(g_log.allocCalls, 0);
  EXPECT_EQ(g_log.releaseCalls, 0);
}

TEST_F(CPInvokeTypedBufferTest, MemberAllocRunsTheCallbackOnlyOnce) {
  {
    zvk::CPInvokeTypedBuffer buffer(LoggingAlloc, LoggingRelease);
    EXPECT_EQ(buffer.type(), zvk::InvalidDataType);
    EXPECT_EQ(buffer.data(), nullptr);
    EXPECT_EQ(buffer.object(), nullptr);
    ASSERT_TRUE(buffer.Alloc(zvk::UInt8, 3));
    // A second Alloc is refused even though the first succeeded, so the memory already held keeps
    // its pairing with one release. CTypedBuffer differs: it can be allocated again.
    EXPECT_FALSE(buffer.Alloc(zvk::UInt8, 30));
    EXPECT_EQ(buffer.size(), 3u);
  }
  EXPECT_EQ(g_log.allocCalls, 1);
  EXPECT_EQ(g_log.releaseCalls, 1);

  // Without memory the destructor has nothing to hand back.
  { zvk::CPInvokeTypedBuffer unused(LoggingAlloc, LoggingRelease); }
  EXPECT_EQ(g_log.releaseCalls, 1);
}

TEST(TypedBufferC, HandlesOfOtherKindsAndNullHandles) {
  // A handle is a pointer to a heap-allocated shared_ptr, so C++ code can wrap another kind of
  // ITypedBuffer this way and give it to the C functions; zvkTypedBuffer_Free then disposes of it.
  // This buffer has no foreign object, so asking for one gives null.
  auto* handle = new std::shared_ptr<zvk::ITypedBuffer>(zvk::AllocTypedBuffer(zvk::RGB24, 2));
  EXPECT_EQ(zvkPInvokeTypedBuffer_object(handle), nullptr);
  // Bytes 3 to 5 are pixel 1.
  static_cast<uint8_t*>(zvkTypedBuffer_data(handle))[3] = 30;
  static_cast<uint8_t*>(zvkTypedBuffer_data(handle))[4] = 60;
  static_cast<uint8_t*>(zvkTypedBuffer_data(handle))[5] = 90;
  EXPECT_EQ(zvkTypedBuffer_getAt(handle, 1), 60.0);
  EXPECT_EQ(zvkTypedBuffer_sizeInBytes(handle), 6u);
  zvkTypedBuffer_Free(handle);

  // A null handle reads like an empty one.
  zvkTypedBuffer_Free(nullptr);
  EXPECT_EQ(zvkTypedBufer_type(nullptr), zvk::InvalidDataType);
  EXPECT_EQ(zvkTypedBuffer_size(nullptr), 0u);
  EXPECT_EQ(zvkPInvokeTypedBuffer_object(nullptr), nullptr);
  for (uint32_t code = 0; code <= 15; ++code)
    EXPECT_EQ(zvkGetDataWidth(Code(code)), static_cast<int>(zvk::DataTypeWidth(Code(code))));
}

TEST(TypedBufferC, CompilesAndRunsFromC) {
  EXPECT_EQ(zvkTypedBufferCChecks(), 0) << "the value is the line of the failing C check";
}

}  // namespace
