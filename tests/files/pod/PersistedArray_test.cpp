// The persisted array: window moves (positions and what reaches the side file), record
// size conversion, removal, side files of its own, and the sizes that used to divide by 0.

#include "zvk/files/PersistedArray.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "zvk/File.h"

namespace zvk {
namespace {

uint64_t ReadU64(IFile* file, uint64_t index) {
  uint64_t value = 0;
  file->Seek(static_cast<int64_t>(index * 8), 1);
  file->Read(&value, 8);
  return value;
}

TEST(PersistedArray, ForwardMovesFollowTheRing) {
  TPersistedArray<uint64_t> array;
  ASSERT_EQ(array.capacity(), 65536u);
  for (uint32_t i = 0; i < 65536; ++i) *array.GetItem(i) = i * 3;
  EXPECT_EQ(array.sideFile(), nullptr) << "no file inside the first window";

  *array.GetItem(65536) = 65536 * 3;
  EXPECT_EQ(array.windowStart(), 32769u);
  EXPECT_EQ(array.windowEnd(), 98304u);
  EXPECT_EQ(array.ringOffset(), 32769u);
  EXPECT_EQ(array.sideFile()->GetSize(), 32769 * 8) << "records 0 to 32768 were written back";
  EXPECT_EQ(ReadU64(array.sideFile(), 32768), 32768u * 3);

  // Far beyond: a full write-back and a reload centred on the record.
  *array.GetItem(200000) = 7;
  EXPECT_EQ(array.windowStart(), 200000u - 32768u);
  EXPECT_EQ(array.ringOffset(), 0u);
  EXPECT_EQ(array.count(), 200001u);

  // Every value survives the trip back through the side file.
  for (uint32_t i = 0; i <= 65536; i += 4097) EXPECT_EQ(*array.GetItem(i), i * 3) << i;
  EXPECT_EQ(*array.GetItem(65536), 65536u * 3);
  EXPECT_EQ(*array.GetItem(200000), 7u);
}

TEST(PersistedArray, BackwardAndRandomAccessKeepEveryRecord) {
  TPersistedArray<uint32_t> array(4);
  constexpr uint32_t kCount = 400000;
  for (uint32_t i = kCount; i-- > 0;) *array.GetItem(i) = i ^ 0x5A5A5A5A;
  uint32_t state = 1;
  for (int k = 0; k < 20000; ++k) {
    state = state * 1664525u + 1013904223u;
    const uint32_t i = state % kCount;
    ASSERT_EQ(*array.GetItem(i), i ^ 0x5A5A5A5A) << i;
  }
}

TEST(PersistedArray, AppendingBeyondTheCountGrowsIt) {
  TPersistedArray<uint64_t> array;
  *array.GetItem(0) = 1;
  array.GetItem(array.count() + 5);
  EXPECT_EQ(array.count(), 7u);
  EXPECT_EQ(array.GetItem(UINT32_MAX), nullptr);
  EXPECT_EQ(array.count(), 7u);
}

TEST(PersistedArray, SetElementSizeConvertsTheSideFileInPlace) {
  TPersistedArray<uint8_t> array(16);
  for (uint32_t r = 0; r < 3; ++r) std::memset(array.GetItem(r), int('a' + r), 16);
  EXPECT_EQ(array.SetElementSize(26), 16u);
  EXPECT_EQ(array.capacity(), 524288u / 26);
  IFile* file = array.sideFile();
  std::vector<uint8_t> bytes(78);
  file->Seek(0, 1);
  ASSERT_EQ(file->Read(bytes.data(), 78), 78u);
  for (uint32_t r = 0; r < 3; ++r) {
    for (uint32_t b = 0; b < 26; ++b) EXPECT_EQ(bytes[r * 26 + b], b < 16 ? 'a' + r : 0) << r << " " << b;
    EXPECT_EQ(array.GetItem(r)[15], 'a' + r);
  }
  EXPECT_EQ(array.SetElementSize(16), 26u);
  for (uint32_t r = 0; r < 3; ++r) EXPECT_EQ(array.GetItem(r)[0], 'a' + r);
  EXPECT_EQ(array.SetElementSize(0), 16u) << "a size of 0 is refused";
}

TEST(PersistedArray, RecordsLargerThanTheWindowGetOneSlot) {
  // 600 KiB records: the budget holds none, which used to leave a capacity of 0.
  TPersistedArray<uint8_t> array(600 * 1024);
  EXPECT_EQ(array.capacity(), 1u);
  for (uint32_t r = 0; r < 3; ++r) array.GetItem(r)[1000] = static_cast<uint8_t>(r + 1);
  for (uint32_t r = 3; r-- > 0;) EXPECT_EQ(array.GetItem(r)[1000], r + 1);
}

TEST(PersistedArray, RecordsPastFourGibibytesKeepTheirPlace) {
  // 1 MiB records: record 4200 starts at 4200 MiB, past what a 32-bit offset can hold
  // (it would wrap to 104 MiB, the place of record 104). The side file is sparse, so
  // only the records written take space.
  constexpr uint32_t kRecord = 1u << 20;
  constexpr uint32_t kFar = 4200, kWrapped = kFar - 4096;
  TPersistedArray<uint8_t> array(kRecord);
  array.GetItem(kFar)[7] = 0xA5;
  array.GetItem(kWrapped)[7] = 0x5A;
  array.GetItem(0)[7] = 0x11;  // moves the window away, writing both back
  EXPECT_EQ(array.GetItem(kFar)[7], 0xA5);
  EXPECT_EQ(array.GetItem(kWrapped)[7], 0x5A);

  array.PersistCache();
  IFile* side = array.sideFile();
  ASSERT_NE(side, nullptr);
  const int64_t farByte = int64_t{kFar} * kRecord + 7;
  uint8_t stored = 0;
  ASSERT_EQ(side->Seek(farByte, 1), farByte);
  ASSERT_EQ(side->Read(&stored, 1), 1u);
  EXPECT_EQ(stored, 0xA5);
  EXPECT_GE(side->GetSize(), farByte + 1);
}

TEST(PersistedArray, RemovingARecordClosesTheGap) {
  TPersistedArray<uint64_t> array;
  for (uint64_t i = 0; i < 3; ++i) *array.GetItem(static_cast<uint32_t>(i)) = 10 + i;
  ASSERT_TRUE(array.RemoveItem(0));
  EXPECT_EQ(array.count(), 2u);
  EXPECT_EQ(*array.GetItem(0), 11u);
  EXPECT_EQ(*array.GetItem(1), 12u);
  EXPECT_FALSE(array.RemoveItem(2));

  // A removal before the window shifts what the window holds.
  TPersistedArray<uint64_t> large;
  for (uint32_t i = 0; i < 100000; ++i) *large.GetItem(i) = i;
  ASSERT_GT(large.windowStart(), 0u);
  *large.GetItem(99999) = 424242;  // modified in the window only
  ASSERT_TRUE(large.RemoveItem(5));
  EXPECT_EQ(*large.GetItem(99998), 424242u);
  EXPECT_EQ(*large.GetItem(50000), 50001u);
  EXPECT_EQ(*large.GetItem(5), 6u);
}

// The local file system with every write access refused, as a read-only folder or
// container would (permission bits do not bind a test run as root).
class CReadOnlyFileSystem : public IFileSystem {
 public:
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    if (flags & (kWrite | kAppend)) return {};
    return fileSystem()->OpenFile(path, flags);
  }
  CDirectoryListing GetDirectoryListing(const std::string& d, const std::string& p) override {
    return fileSystem()->GetDirectoryListing(d, p);
  }
  CDirectoryEntry GetInfo(const std::string& path) override { return fileSystem()->GetInfo(path); }
  bool RemoveFile(const std::string&) override { return false; }
  bool MakeDir(const std::string&, bool) override { return false; }
  bool RemoveDir(const std::string&, bool) override { return false; }
  bool SetCurrentWorkingDirectory(const std::string&) override { return false; }
  std::string GetCurrentWorkingDirectory() override { return fileSystem()->GetCurrentWorkingDirectory(); }
  std::string GetFullPath(const std::string& path) override { return fileSystem()->GetFullPath(path); }
};

class PersistedArrayFiles : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = fileSystem()->CreateTempDirectory(); }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }
  std::string m_dir;
};

TEST_F(PersistedArrayFiles, UseFileKeepsStoredRecordsAndOwnsTheLength) {
  const std::string path = m_dir + "/map.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write("\x01\x02\x03\x04\x05", 5);
  }
  {
    TPersistedArray<uint8_t> array;
    ASSERT_TRUE(array.UseFile(fileSystem(), path));
    EXPECT_TRUE(array.sizeOwned());
    EXPECT_EQ(array.count(), 5u);
    EXPECT_EQ(*array.GetItem(4), 5);
    *array.GetItem(1) = 9;
    *array.GetItem(6) = 7;  // grows to 7 records; record 5 is whatever the slot held
    *array.GetItem(5) = 6;
  }
  std::ifstream in(path, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(bytes, std::string("\x01\x09\x03\x04\x05\x06\x07", 7));

  TPersistedArray<uint8_t> created;
  EXPECT_TRUE(created.UseFile(fileSystem(), m_dir + "/new.bin"));
  EXPECT_EQ(created.count(), 0u);
  EXPECT_TRUE(created.UseFile(nullptr, ""));
  EXPECT_FALSE(created.UseFile(fileSystem(), m_dir + "/missing/dir/x.bin"));
  ASSERT_NE(created.GetItem(0), nullptr) << "the array stays usable";
}

TEST_F(PersistedArrayFiles, ReadOnlyFileIsWorkedOnAsACopy) {
  const std::string path = m_dir + "/ro.bin";
  {
    std::ofstream out(path, std::ios::binary);
    out.write("\x05\x06", 2);
  }
  CReadOnlyFileSystem readOnly;
  {
    TPersistedArray<uint8_t> array;
    ASSERT_TRUE(array.UseFile(&readOnly, path));
    EXPECT_TRUE(array.isDetachedCopy());
    EXPECT_EQ(*array.GetItem(1), 6);
    *array.GetItem(0) = 1;
  }
  std::ifstream in(path, std::ios::binary);
  EXPECT_EQ(in.get(), 5) << "the stored file is left alone";
}

}  // namespace
}  // namespace zvk
