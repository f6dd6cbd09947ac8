/*
 * Checks that a window onto part of a stream reads, writes and seeks only within its bounds.
 * Windows may share one stream, so each keeps its own position and has to place the stream anew
 * before every transfer.
 */
#include "zvk/BoundedFile.h"

#include "IFileTestStreams.h"

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace zvk {
namespace {

// Each byte holds its own index modulo 256, so a value read tells where it came from.
std::shared_ptr<test::CTestMemoryStream> Counting(size_t n) {
  test::Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>(i);
  return std::make_shared<test::CTestMemoryStream>(std::move(bytes));
}

TEST(BoundedFile, ReadsOnlyInsideItsWindow) {
  auto base = Counting(1000);
  CBoundedFile w(base, 100, 10);
  EXPECT_EQ(w.GetStartPos(), 100);
  EXPECT_EQ(w.GetSize(), 10);
  EXPECT_EQ(w.Seek(5, 1), 5);
  uint8_t buf[50] = {};
  ASSERT_EQ(w.Read(buf, sizeof buf), 5u);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(buf[i], 105 + i);
  EXPECT_EQ(w.Read(buf, sizeof buf), 0u) << "at the end of the window";
  // Origins 1, 2 and 3 count from the start, the current position and the end. Targets outside the
  // window are clamped to 0 or 10, and INT64_MAX must not overflow when added to the position.
  EXPECT_EQ(w.Seek(100, 1), 10);
  EXPECT_EQ(w.Seek(-100, 2), 0);
  EXPECT_EQ(w.Seek(-3, 3), 7);
  EXPECT_EQ(w.Seek(INT64_MAX, 2), 10);
  EXPECT_FALSE(w.SetSize(5));
  EXPECT_EQ(w.GetSize(), 10);
}

TEST(BoundedFile, WritesNeverPassTheWindow) {
  auto base = Counting(20);
  CBoundedFile w(base, 4, 4);
  EXPECT_EQ(w.Write("ABCDEF", 6), 4u);
  EXPECT_EQ(w.Write("G", 1), 0u);
  EXPECT_EQ(base->bytes.size(), 20u);
  // The neighbours on both sides, bytes 3 and 8, must keep their values.
  EXPECT_EQ(base->bytes[3], 3);
  EXPECT_EQ(base->bytes[4], 'A');
  EXPECT_EQ(base->bytes[7], 'D');
  EXPECT_EQ(base->bytes[8], 8);
}

TEST(BoundedFile, WindowsSharingAStreamDoNotDisturbEachOther) {
  auto base = Counting(100);
  CBoundedFile a(base, 10, 10), b(base, 50, 10);
  uint8_t x = 0, y = 0;
  for (int i = 0; i < 10; ++i) {
    ASSERT_EQ(a.Read(&x, 1), 1u);
    ASSERT_EQ(b.Read(&y, 1), 1u);
    EXPECT_EQ(x, 10 + i);
    EXPECT_EQ(y, 50 + i);
  }
}

TEST(BoundedFile, FailedPositioningTransfersNothing) {
  auto base = Counting(100);
  CBoundedFile w(base, 10, 10);
  base->position = 60;  // where another user left the shared stream
  base->failSeek = true;
  uint8_t buf[4] = {};
  // If the failed seek were ignored, the transfer would hit byte 60, which is outside this window.
  EXPECT_EQ(w.Read(buf, 4), 0u);
  EXPECT_EQ(w.Write("zzzz", 4), 0u);
  EXPECT_EQ(w.GetPosition(), 0);
  EXPECT_EQ(base->bytes[60], 60) << "nothing written at the stale position";
}

TEST(BoundedFile, WithoutAStreamEverythingIsRefused) {
  CBoundedFile w;
  uint8_t buf[4];
  EXPECT_EQ(w.Read(buf, 4), 0u);
  EXPECT_EQ(w.Write(buf, 4), 0u);
  EXPECT_FALSE(w.canRead());
  EXPECT_FALSE(w.canWrite());
  w.Flush();
  w.Create(Counting(8), 2, 4);
  EXPECT_TRUE(w.canRead());
  EXPECT_EQ(w.Read(buf, 4), 4u);
  EXPECT_EQ(buf[0], 2);
}

TEST(BoundedFile, ShortUnderlyingDataAdvancesByWhatArrived) {
  auto base = Counting(12);
  CBoundedFile w(base, 10, 10);  // the window reaches past the stream's end
  uint8_t buf[10] = {};
  EXPECT_EQ(w.Read(buf, 10), 2u);
  EXPECT_EQ(w.GetPosition(), 2);
}

}  // namespace
}  // namespace zvk
