// The VFF container: its new record, records written by python in both byte orders, the
// end offset, the wildcard, block growth and the slot limit.

#include "zvk/files/VFFFile.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "vff/SEQVFFTestSupport.h"
#include "zvk/MemFile.h"

namespace zvk::file::test {
namespace {

// Writing leaves the position at the end of the bytes, so the file is rewound for the Open that
// follows. An empty string gives an empty file.
std::unique_ptr<CMemFile> MemoryOf(const std::string& bytes) {
  auto m = CMemFile::Create();
  m->WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
  m->SeekToBegin();
  return m;
}

// The two high bytes are widened before the shift: as a plain int, a first byte of 0x80 or more
// shifted by 24 would reach the sign bit.
uint32_t BigEndian32(const unsigned char* p) { return uint32_t{p[0]} << 24 | uint32_t{p[1]} << 16 | p[2] << 8 | p[3]; }

// Python writes the records once for the whole suite, so these tests share the files on disk. A
// test that saves must work on a copy in memory, as ASavedRecordReadsBackBigEndian does, or the
// tests after it would read changed records.
class VFFRecords : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new CSeqScratch;
    int status = 0;
    const std::string out = RunPython("records " + s_dir->path(), status);
    // The script's output goes into the failure message, so a python error shows up in the test
    // log.
    ASSERT_EQ(status, 0) << out;
  }
  static void TearDownTestSuite() { delete s_dir; }
  static std::string Path(const std::string& name) { return *s_dir / name; }
  static CSeqScratch* s_dir;
};
CSeqScratch* VFFRecords::s_dir = nullptr;

TEST(VFFFile, CreateWritesTheEmptyRecord) {
  CVFFFile vff;
  auto memory = CMemFile::Create();
  // Create takes over the file, so the test keeps a plain pointer to look at the bytes. It is good
  // only while vff holds the file.
  CMemFile* m = memory.get();
  ASSERT_TRUE(vff.Create(std::move(memory)));
  // A new record is a 64-byte header and four slots of 32 bytes: 64 + 4 * 32 = 192, with no data
  // behind them yet.
  EXPECT_EQ(vff.endOffset(), 192);
  ASSERT_EQ(m->size(), 192u);
  const unsigned char* p = m->data();
  EXPECT_EQ(std::memcmp(p, "VFF\0", 4), 0);
  for (int i = 4; i < 20; ++i) EXPECT_EQ(p[i], 0) << i;
  EXPECT_EQ(BigEndian32(p + 20), 100u);
  EXPECT_EQ(BigEndian32(p + 24), 64u);
  // The slot count sits at byte 28; the table-size cases of CorruptHeadersAreRefused change this
  // same field.
  EXPECT_EQ(BigEndian32(p + 28), 4u);
  EXPECT_EQ(BigEndian32(p + 32), 1u);
  for (int i = 36; i < 192; ++i) ASSERT_EQ(p[i], 0) << i;
}

TEST(VFFFile, NewBlocksGoBehindTheHighestAndTheEndOffsetFollows) {
  CVFFFile vff;
  ASSERT_TRUE(vff.Create(CMemFile::Create()));
  const uint32_t a = vff.CreateIndex(32, 0, 105);
  const uint32_t b = vff.CreateIndex(1, 2, 100);
  // Block a has no data yet, so it ends where it starts and b gets the same offset. The first
  // write into a decides which of them moves.
  EXPECT_EQ(vff.indexAt(a)->offset, 192u);
  EXPECT_EQ(vff.indexAt(b)->offset, 192u);
  const std::string hundred(100, 'x');
  ASSERT_EQ(vff.indexAt(a)->data.Write(hundred.data(), 100), 100u);
  EXPECT_EQ(vff.endOffset(), 292);
  // The empty block that shared the offset moved behind the grown one.
  EXPECT_EQ(vff.indexAt(b)->offset, 292u);
  // Block b is still empty at 292, so a third block lands on that offset too. The 50 bytes written
  // into b next bring the end to 292 + 50 = 342.
  EXPECT_EQ(vff.indexAt(vff.CreateIndex(33, 0, 1))->offset, 292u);
  ASSERT_EQ(vff.indexAt(b)->data.Write(hundred.data(), 50), 50u);
  EXPECT_EQ(vff.endOffset(), 342);
  // The fifth index grows the table by four slots and saves at once.
  vff.CreateIndex(34, 0, 1);
  // With 32, 1, 33 and 34 the four slots are full. Four more take 4 * 32 = 128 bytes between table
  // and data, which moves a from 192 to 320 and the end from 342 to 470.
  vff.CreateIndex(35, 0, 1);
  EXPECT_EQ(vff.indexCapacity(), 8u);
  EXPECT_EQ(vff.endOffset(), 342 + 128);
  EXPECT_EQ(vff.indexAt(a)->offset, 320u);
  char back[100] = {};
  // The view still stands at byte 100 after the write, so it goes back to the start first. Reading
  // the 100 bytes then shows that the data moved along with the offset.
  ASSERT_EQ(vff.indexAt(a)->data.Seek(0, 1), 0);
  ASSERT_EQ(vff.indexAt(a)->data.Read(back, 100), 100u);
  EXPECT_EQ(std::string(back, 100), hundred);
}

TEST(VFFFile, ViewsSeekClampAndGrowOnWrite) {
  CVFFFile vff;
  ASSERT_TRUE(vff.Create(CMemFile::Create()));
  CVFFFile::CIndex* index = vff.indexAt(vff.CreateIndex(32, 0, 1));
  // A seek before the start stops at 0 instead of failing.
  EXPECT_EQ(index->data.Seek(-5, 1), 0);
  ASSERT_EQ(index->data.Write("0123456789", 10), 10u);
  char c = 0;
  EXPECT_EQ(index->data.Read(&c, 1), 0u);  // at the data end
  // A seek past the end is kept as it is: 20 in a block of 10 bytes. Only the write that follows
  // grows the block, to 20 + 10 = 30 bytes.
  EXPECT_EQ(index->data.Seek(20, 1), 20);
  ASSERT_EQ(index->data.Write("abcdefghij", 10), 10u);
  EXPECT_EQ(index->data.GetSize(), 30);
}

TEST_F(VFFRecords, BothByteOrdersListTheSameSlots) {
  std::vector<std::vector<uint32_t>> lists[2];
  std::string data[2];
  const char* names[] = {"record_le.vff", "record_be.vff"};
  for (int i = 0; i < 2; ++i) {
    CVFFFile vff;
    ASSERT_TRUE(vff.Open(fileSystem(), Path(names[i]), true)) << names[i];
    EXPECT_EQ(vff.indexCapacity(), 5u);
    // The data starts behind all five slots, used or not: 64 + 160 = 224, and 16 bytes of data end
    // at 240.
    EXPECT_EQ(vff.endOffset(), 64 + 5 * 32 + 16);
    for (size_t n = 0; n < vff.numIndexes(); ++n) {
      CVFFFile::CIndex* x = vff.indexAt(n);
      lists[i].push_back({x->type, x->subType, x->version, x->id, x->offset, x->size});
      std::string bytes(static_cast<size_t>(x->dataSize), '\0');
      x->data.Seek(0, 1);
      x->data.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
      data[i] += bytes;
    }
  }
  // Each row is type, subtype, version, id, offset and size. The blocks follow one another: 224 +
  // 10 = 234, 234 + 6 = 240, and the third is empty at the end. Two of the five slots give no
  // index.
  const std::vector<std::vector<uint32_t>> expected = {
      {32, 0, 105, 1, 224, 10}, {1, 2, 100, 2, 234, 6}, {33, 7, 3, 3, 240, 0}};
  EXPECT_EQ(lists[0], expected);
  EXPECT_EQ(lists[1], expected);
  EXPECT_EQ(data[0], "BBBBBBBBBBPPPPPP");
  EXPECT_EQ(data[1], data[0]);
}

TEST_F(VFFRecords, TheStoredEndCountsFromVersion101AndAnEmptyTableEndsAt64) {
  CVFFFile v101, v100, empty;
  ASSERT_TRUE(v101.Open(fileSystem(), Path("record_v101.vff"), true));
  EXPECT_EQ(v101.endOffset(), 4096);
  ASSERT_TRUE(v100.Open(fileSystem(), Path("record_v100_end.vff"), true));
  // In the version 100 record the end is worked out from the table and data, 64 + 96 + 16 = 176,
  // whatever the record stores as its end.
  EXPECT_EQ(v100.endOffset(), 64 + 3 * 32 + 16);
  ASSERT_TRUE(empty.Open(fileSystem(), Path("record_empty40.vff"), true));
  EXPECT_EQ(empty.endOffset(), 64);
}

TEST_F(VFFRecords, TheSubtypeWildcardMatchesAnySubtype) {
  CVFFFile vff;
  ASSERT_TRUE(vff.Open(fileSystem(), Path("record_le.vff"), true));
  EXPECT_NE(vff.GetIndex(33, CVFFFile::kAnySubType), nullptr);
  // The record's type 33 block has subtype 7, so the wildcard finds it and an explicit 2 does not.
  EXPECT_EQ(vff.GetIndex(33, 2), nullptr);
  EXPECT_NE(vff.GetIndex(1, 2), nullptr);
  // The block is there with version 100, just below the range 101 to 200.
  EXPECT_EQ(vff.GetIndex(1, 2, 101, 200), nullptr);
  // The version range is wide open here, so it is the last argument, 2, that leaves out the match
  // in slot 1.
  EXPECT_EQ(vff.FindIndex(1, 2, 0, 0xFFFFFFFF, 2), CVFFFile::kNotFound);
}

TEST_F(VFFRecords, ASavedRecordReadsBackBigEndian) {
  std::string bytes = ReadBytes(Path("record_le.vff"));
  auto memory = MemoryOf(bytes);
  CMemFile* m = memory.get();
  CVFFFile vff;
  ASSERT_TRUE(vff.Open(std::move(memory), false));
  ASSERT_TRUE(vff.Save());
  // The little-endian headers built in CorruptHeadersAreRefused carry a 1 at byte 36. After Save
  // it is 0 and the slot count reads as big-endian, so saving changes the byte order of the
  // record.
  EXPECT_EQ(m->data()[36], 0);
  EXPECT_EQ(m->data()[37], 0);
  EXPECT_EQ(BigEndian32(m->data() + 28), 5u);
  // The bytes are copied out before Close, because m points to the file that vff holds.
  auto copy = MemoryOf(std::string(reinterpret_cast<const char*>(m->data()), m->size()));
  vff.Close();
  CVFFFile again;
  ASSERT_TRUE(again.Open(std::move(copy), true));
  ASSERT_EQ(again.numIndexes(), 3u);
  EXPECT_EQ(again.indexAt(1)->offset, 234u);
}

TEST(VFFFile, CorruptHeadersAreRefused) {
  struct SCase {
    const char* name;
    std::string bytes;
    bool opens;
  };
  // Builds a header whose fields are in the order of the host, with byte 36 set to mark them as
  // little-endian, and an empty table of the given number of slots.
  auto header = [](uint32_t slots, const char* magic = "VFF") {
    std::string h(64, '\0');
    std::memcpy(h.data(), magic, 3);
    const uint32_t fields[] = {100, 64, slots, 1};
    for (int i = 0; i < 4; ++i) std::memcpy(h.data() + 20 + 4 * i, &fields[i], 4);
    h[36] = 1;
    return h + std::string(size_t{slots} * 32, '\0');
  };
  // The limit is 100 slots: 100 open and 101 do not. The huge count is 0x7FFFFFFF, whose 32-byte
  // slots would need more than 32 bits of length. A table that is cut off behind a good header
  // still opens.
  const SCase cases[] = {
      {"empty", "", false},
      {"three bytes", "VFF", false},
      {"wrong magic", header(4, "AFF"), false},
      {"100 slots", header(100), true},
      {"101 slots", header(101), false},
      {"huge slots", header(0) .replace(28, 4, "\xff\xff\xff\x7f", 4), false},
      {"header only, table cut", header(4).substr(0, 64), true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Declared as a pointer to IFile so that Open gets this very pointer. From a pointer to
    // CMemFile the conversion would make a temporary that takes the file, and the check below
    // would find memory empty even after a refusal.
    std::unique_ptr<IFile> memory = MemoryOf(c.bytes);
    CVFFFile vff;
    EXPECT_EQ(vff.Open(std::move(memory), true), c.opens);
    // A refused file stays with the caller.
    if (!c.opens) EXPECT_TRUE(memory);
  }
}

TEST(VFFFile, NoHundredAndFirstSlotAndAFailedGrowthAddsNothing) {
  CVFFFile vff;
  ASSERT_TRUE(vff.Create(CMemFile::Create()));
  for (int i = 0; i < 100; ++i) ASSERT_NE(vff.CreateIndex(40, 0, 1), CVFFFile::kNotFound) << i;
  EXPECT_EQ(vff.indexCapacity(), 100u);
  EXPECT_EQ(vff.CreateIndex(40, 0, 1), CVFFFile::kNotFound);
  EXPECT_EQ(vff.numIndexes(), 100u);

  // A stream that cannot grow refuses the insert of the table growth.
  auto memory = CMemFile::Create();
  CMemFile* m = memory.get();
  CVFFFile small;
  ASSERT_TRUE(small.Create(std::move(memory)));
  CVFFFile::CIndex* first = small.indexAt(small.CreateIndex(32, 0, 1));
  ASSERT_EQ(first->data.Write("data", 4), 4u);
  // Together with the first block these fill the four slots, so the next index has to insert 128
  // bytes into a file that may no longer grow.
  for (int i = 0; i < 3; ++i) small.CreateIndex(33, 0, 1);
  m->SetGrow(false);
  EXPECT_EQ(small.CreateIndex(34, 0, 1), CVFFFile::kNotFound);
  EXPECT_EQ(small.numIndexes(), 4u);
  EXPECT_EQ(small.indexCapacity(), 4u);
}

TEST(VFFFile, NoBlockEndsPastThirtyTwoBits) {
  CSeqScratch dir;
  const std::string path = dir / "big.img";
  {
    // The inner scope ends the writer before the file is resized and patched from outside.
    CVFFFile vff;
    ASSERT_TRUE(vff.Create(path));
    ASSERT_EQ(vff.indexAt(vff.CreateIndex(32, 0, 1))->data.Write("0123456789abcdef", 16), 16u);
  }
  // The block moved to the end of a sparse file that ends 15 bytes short of 32-bit offsets:
  // slot 0 holds its offset at 12 and its size at 16, big-endian.
  std::filesystem::resize_file(path, 0xFFFFFFF0ull);
  {
    FILE* f = std::fopen(path.c_str(), "r+b");
    ASSERT_NE(f, nullptr);
    const unsigned char offset[4] = {0xFF, 0xFF, 0xFF, 0xE0};
    ASSERT_EQ(std::fseek(f, 64 + 12, SEEK_SET), 0);
    ASSERT_EQ(std::fwrite(offset, 1, 4, f), 4u);
    std::fclose(f);
  }
  CVFFFile vff;
  ASSERT_TRUE(vff.Open(path, false));
  CVFFFile::CIndex* block = vff.indexAt(0);
  ASSERT_NE(block, nullptr);
  // The block now covers 0xFFFFFFE0 to 0xFFFFFFF0, the end of the resized file, so it can grow in
  // place.
  ASSERT_EQ(block->offset, 0xFFFFFFE0u);
  const std::vector<char> bytes(16, 'x');
  ASSERT_EQ(block->data.Seek(16, 1), 16);
  // Fifteen more bytes end the block at 0xFFFFFFFF, the last end that fits 32 bits. One more would
  // end it at 0x100000000, so that write stores nothing and the size stays 16 + 15 = 31.
  EXPECT_EQ(block->data.Write(bytes.data(), 15), 15u);
  EXPECT_EQ(block->data.Write(bytes.data(), 1), 0u);
  EXPECT_EQ(block->dataSize, 31);
  EXPECT_EQ(vff.endOffset(), 0xFFFFFFFFll);
  // A new block would start at the limit: nothing can be written into it.
  CVFFFile::CIndex* next = vff.indexAt(vff.CreateIndex(33, 0, 1));
  ASSERT_NE(next, nullptr);
  EXPECT_EQ(next->data.Write("y", 1), 0u);
  EXPECT_EQ(next->dataSize, 0);
  vff.Close();
  std::filesystem::remove(path);
}

TEST(VFFFile, ReopeningAHandedInFileOnlySwitchesTheFlag) {
  CVFFFile vff;
  // Apart from the magic and the byte order mark the header is zero, so the table has no slots.
  // That is enough for Open.
  std::string record(64, '\0');
  std::memcpy(record.data(), "VFF", 3);
  record[36] = 1;
  // The file comes without a path it could be opened from again, so a change between reading and
  // writing has to keep the same file object.
  ASSERT_TRUE(vff.Open(MemoryOf(record), true));
  EXPECT_TRUE(vff.IsReadOnly());
  EXPECT_TRUE(vff.ReOpenForWrite());
  EXPECT_FALSE(vff.IsReadOnly());
  EXPECT_TRUE(vff.ReOpenForRead());
  EXPECT_TRUE(vff.IsReadOnly());
}

}  // namespace
}  // namespace zvk::file::test
