// A stored persisted array whose records move: a removal killed at any of 20 moments
// leaves the old file or the new one, whole, and a record-size change replaces the file
// only when converted.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstring>

#include "../../core/FsTestSupport.h"
#include "SaveKiller.h"
#include "zvk/files/PersistedArray.h"

namespace zvk {
namespace {

using test::CSaveKiller;
using test::ReadAll;
using test::WriteAll;

constexpr uint32_t kRecords = 1u << 20;  // 8 MB of 8-byte records
constexpr uint32_t kRemoved = 1000;

std::string Records(uint32_t count, uint32_t skip) {
  std::string bytes;
  bytes.reserve(size_t{count} * 8);
  for (uint64_t i = 0; i < count; ++i) {
    if (i == skip) continue;
    const uint64_t value = i * 0x9E3779B97F4A7C15ull;
    bytes.append(reinterpret_cast<const char*>(&value), 8);
  }
  return bytes;
}

// Every record of the stored file as the array reads it back.
std::string Reopened(const std::string& path) {
  TPersistedArray<uint64_t> array;
  if (!array.UseFile(fileSystem(), path)) return {};
  std::string bytes;
  for (uint32_t i = 0; i < array.count(); ++i) bytes.append(reinterpret_cast<const char*>(array.GetItem(i)), 8);
  return bytes;
}

TEST(PersistedArraySaveKill, ARemovalLeavesTheOldRecordsOrTheNewOnes) {
  test::CKillScratch dir;
  const std::string path = dir / "presets.psmap";
  const std::string old = Records(kRecords, kRecords);
  const std::string removed = Records(kRecords, kRemoved);
  const auto remove = [&] {
    TPersistedArray<uint64_t> array;
    return array.UseFile(fileSystem(), path) && array.RemoveItem(kRemoved);
  };
  const auto out = CSaveKiller::KillThroughout(path, old, remove, [&] {
    const std::string records = Reopened(path);
    return records == old || records == removed;
  });
  test::ExpectWholeFilesOnly(out);
  EXPECT_TRUE(out.newBytes == removed);
  EXPECT_EQ(test::StagedFilesIn(dir.path()), 1u);  // what the last kill left
  CSaveKiller::Put(path, old);
  ASSERT_TRUE(remove());
  EXPECT_TRUE(ReadAll(path) == removed);
  EXPECT_EQ(test::StagedFilesIn(dir.path()), 0u);
}

TEST(PersistedArraySaveKill, ARecordSizeChangeReplacesTheStoredFileWhole) {
  test::CScratchDir dir;
  const std::string path = dir / "rows.idx";
  WriteAll(path, std::string("abcdefgh", 8));
  struct stat before {};
  ASSERT_EQ(::stat(path.c_str(), &before), 0);
  {
    TPersistedArray<uint32_t> array;
    ASSERT_TRUE(array.UseFile(fileSystem(), path));
    EXPECT_EQ(array.SetElementSize(6), 4u);
    EXPECT_EQ(array.recordSize(), 6u);
    EXPECT_EQ(std::memcmp(array.GetItemBytes(1), "efgh\0\0", 6), 0);
  }
  EXPECT_EQ(ReadAll(path), std::string("abcd\0\0efgh\0\0", 12));
  struct stat after {};
  ASSERT_EQ(::stat(path.c_str(), &after), 0);
  EXPECT_NE(after.st_ino, before.st_ino);
  EXPECT_EQ(test::StagedFilesIn(dir.path()), 0u);
}

}  // namespace
}  // namespace zvk
