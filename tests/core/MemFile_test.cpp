/*
 * Drives the in-memory stream `CMemFile` through the edges of its contract: growth, seeking, the
 * size limit, fixed and attached buffers, and copying. The cases lean on size and position being
 * separate: a seek may move past the end without changing the size, and a later write fills the
 * gap. Buffer ownership is checked by comparing `data()` pointers before and after a call.
 */
#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace zvk {
namespace {

TEST(MemFile, GrowsByDoublingAndZeroFillsGaps) {
  CMemFile f;
  const char ten[] = "0123456789";
  EXPECT_EQ(f.Write(ten, 10), 10u);
  EXPECT_EQ(f.GetSize(), 10);
  // Origin 1 counts from the start: the position is already 10, so a relative seek would give 30.
  EXPECT_EQ(f.Seek(20, 1), 20);
  EXPECT_EQ(f.Write("x", 1), 1u);
  ASSERT_EQ(f.GetSize(), 21);
  EXPECT_EQ(std::memcmp(f.data(), ten, 10), 0);
  for (int i = 10; i < 20; ++i) EXPECT_EQ(f.data()[i], 0) << i;
  EXPECT_EQ(f.data()[20], 'x');

  char back[32] = {};
  f.SeekToBegin();
  EXPECT_EQ(f.Read(back, sizeof back), 21u);
  EXPECT_EQ(f.Read(back, sizeof back), 0u);
}

TEST(MemFile, SeekClampsToStreamLimits) {
  // Origins 1, 2 and 3 count from the start, the position and the end. With 4 bytes and position
  // 1, -2 from the end gives 4 - 2 = 2, and `INT64_MAX` from the position must clamp although the
  // plain sum 1 + `INT64_MAX` would overflow.
  struct Case {
    int64_t offset;
    uint32_t origin;
    int64_t expected;
  } cases[] = {
      {-5, 1, 0},
      {0x50000000, 1, CMemFile::kMaxSize},
      {INT64_MAX, 2, CMemFile::kMaxSize},
      {INT64_MIN, 3, 0},
      {-2, 3, 2},
  };
  for (const Case& c : cases) {
    CMemFile f;
    f.Write("abcd", 4);
    f.SetPosition(1);
    EXPECT_EQ(f.Seek(c.offset, c.origin), c.expected) << c.offset << " " << c.origin;
    EXPECT_EQ(f.GetPosition(), c.expected);
  }
  CMemFile f;
  f.SetPosition(3);
  EXPECT_EQ(f.Seek(100, 7), 3) << "unknown origins keep the position";
}

TEST(MemFile, WritesAreCutAtTheSizeLimit) {
  CMemFile f;
  f.SetGrow(true);
  EXPECT_EQ(f.Seek(CMemFile::kMaxSize, 1), CMemFile::kMaxSize);
  EXPECT_EQ(f.Write("abc", 3), 0u) << "nothing fits at the limit";
  // The seek moved only the position, and a write that stores nothing must not stretch the size up
  // to it.
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_FALSE(f.SetSize(CMemFile::kMaxSize + 1));
  EXPECT_FALSE(f.SetSize(-1));
}

TEST(MemFile, FixedBufferNeverGrows) {
  CMemFile f;
  f.Write("abcdef", 6);
  f.SetGrow(false);
  f.SetPosition(4);
  EXPECT_EQ(f.Write("XYZ", 3), 2u) << "truncated at the end";
  EXPECT_EQ(f.Write("Q", 1), 0u) << "refused at the end";
  f.SetPosition(10);
  EXPECT_EQ(f.Write("Q", 1), 0u) << "refused past the end";
  EXPECT_EQ(f.GetSize(), 6);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(f.data()), 6), "abcdXY");
}

TEST(MemFile, AttachWithoutOwnershipLeavesTheCallersBuffer) {
  std::vector<unsigned char> mine = {1, 2, 3, 4};
  {
    CMemFile f;
    f.Attach(mine.data(), mine.size(), false);
    EXPECT_FALSE(f.canWrite());
    EXPECT_EQ(f.GetSize(), 4);
    // Growing moves the content into a buffer of the stream's own.
    f.SeekToEnd();
    EXPECT_EQ(f.Write("\x05", 1), 1u);
    EXPECT_NE(f.data(), mine.data());
    EXPECT_TRUE(f.canWrite());
    EXPECT_EQ(f.data()[0], 1);
  }
  EXPECT_EQ(mine, (std::vector<unsigned char>{1, 2, 3, 4}));
}

TEST(MemFile, DetachResetDestroyKeepPositionAndCapacityAsDocumented) {
  CMemFile f;
  f.Write("0123456789", 10);
  unsigned char* before = f.data();
  f.Reset();
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_EQ(f.GetPosition(), 0);
  EXPECT_EQ(f.Write("ab", 2), 2u);
  EXPECT_EQ(f.data(), before) << "Reset keeps the capacity";

  f.SetPosition(1);
  unsigned char* taken = f.Detach();
  EXPECT_EQ(taken, before);
  EXPECT_EQ(f.data(), nullptr);
  EXPECT_EQ(f.GetSize(), 0);
  EXPECT_EQ(f.GetPosition(), 1);
  // After `Detach` the caller owns the array, so the test frees it.
  delete[] taken;

  CMemFile g;
  g.Write("xyz", 3);
  g.clear();
  EXPECT_EQ(g.GetSize(), 0);
  EXPECT_EQ(g.GetPosition(), 3);
  g.Destroy();
  EXPECT_EQ(g.data(), nullptr);
}

TEST(MemFile, CopyHasItsOwnBuffer) {
  CMemFile a;
  a.Write("hello", 5);
  a.SetPosition(2);
  CMemFile b(a);
  EXPECT_NE(b.data(), a.data());
  EXPECT_EQ(b.GetSize(), 5);
  EXPECT_EQ(b.GetPosition(), 2);
  // The copied position 2 makes this write land on bytes 2 and 3.
  b.Write("LL", 2);
  EXPECT_EQ(std::string(reinterpret_cast<char*>(a.data()), 5), "hello");
  EXPECT_EQ(std::string(reinterpret_cast<char*>(b.data()), 5), "heLLo");
}

TEST(MemFile, ExtensionBySetSizeIsZeroed) {
  CMemFile f;
  f.Write("abcdef", 6);
  f.clear();  // stale bytes stay in the buffer
  // Without zeroing, the old "abcdef" would show up again.
  ASSERT_TRUE(f.SetSize(6));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(f.data()[i], 0);
}

}  // namespace
}  // namespace zvk
