// The AFF container: the new file, table growth, blocks moving behind a resize (checked
// against a python model), the slot limit, the 32-bit offset limit and the corrupt table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/files/AFFFile.h"

namespace zvk::test {
namespace {

std::vector<uint8_t> ReadAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The caller makes sure that four bytes exist at this position; nothing is checked here.
uint32_t BigEndian32(const std::vector<uint8_t>& b, size_t at) {
  return uint32_t{b[at]} << 24 | uint32_t{b[at + 1]} << 16 | uint32_t{b[at + 2]} << 8 | b[at + 3];
}

void PutBigEndian32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}

// A container file of `slots` slots, all used, each with a 4-byte block behind the table.
std::vector<uint8_t> ContainerBytes(uint32_t slots) {
  // A 64-byte header, 32 bytes per slot, then the blocks: two slots give 64 + 64 + 8 = 136 bytes.
  std::vector<uint8_t> b(64 + 32 * size_t{slots} + 4 * size_t{slots}, 0);
  // Copies four bytes, so the literal's terminating zero becomes part of the magic.
  std::memcpy(b.data(), "AFF", 4);
  PutBigEndian32(b, 20, 100);
  PutBigEndian32(b, 24, 64);
  PutBigEndian32(b, 28, slots);
  // One more than the highest number given to a slot at +8 below; a newly created file without
  // blocks holds 1 here.
  PutBigEndian32(b, 32, slots + 1);
  for (uint32_t s = 0; s < slots; ++s) {
    const size_t at = 64 + 32 * size_t{s};
    b[at + 1] = 7;  // type 7
    PutBigEndian32(b, at + 8, s + 1);
    // Blocks follow the table in slot order: with two slots the table ends at 128, so they start
    // at 128 and 132.
    PutBigEndian32(b, at + 12, 64 + 32 * slots + 4 * s);
    // A block's length is the product of the fields at +16 and +24, here 4 x 1.
    PutBigEndian32(b, at + 16, 4);
    PutBigEndian32(b, at + 24, 1);
  }
  return b;
}

// Rewound after the write, so the container is read from its first byte.
std::unique_ptr<IFile> MemoryFile(const std::vector<uint8_t>& bytes) {
  auto f = CMemFile::Create();
  f->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  f->Seek(0, 1);
  return f;
}

// Gives each test a temporary folder of its own. TearDown runs after the test body has ended, so
// containers local to the body are already destroyed when the folder is removed.
class AFFFiles : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = fileSystem()->CreateTempDirectory(); }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  std::string m_dir;
};

// The 192 bytes are the 64-byte header and four empty slots of 32 bytes. The whole file is
// compared, so a stray byte in an unused slot fails too.
TEST_F(AFFFiles, CreateWritesTheEmptyFile) {
  CAFFFile aff;
  ASSERT_TRUE(aff.Create(Path("new.aff")));
  aff.Close();
  const std::vector<uint8_t> b = ReadAll(Path("new.aff"));
  ASSERT_EQ(b.size(), 192u);
  std::vector<uint8_t> expected(192, 0);
  std::memcpy(expected.data(), "AFF", 4);
  PutBigEndian32(expected, 20, 100);
  PutBigEndian32(expected, 24, 64);
  PutBigEndian32(expected, 28, 4);
  PutBigEndian32(expected, 32, 1);
  EXPECT_EQ(b, expected);
}

// Four slots end at 64 + 4 * 32 = 192, where the first block starts. Going to eight slots adds 128
// bytes, so the blocks of 3 bytes move to 320, 323, 326 and 329, and the fifth starts at 332.
TEST_F(AFFFiles, FifthIndexGrowsTheTableAndMovesEveryBlock) {
  CAFFFile aff;
  ASSERT_TRUE(aff.Create(Path("grow.aff")));
  for (uint16_t t = 1; t <= 4; ++t) {
    CAFFFile::CIndex* index = aff.indexAt(aff.CreateIndex(t, 0, 100));
    ASSERT_NE(index, nullptr);
    const uint8_t bytes[3] = {uint8_t(t), uint8_t(t), uint8_t(t)};
    ASSERT_EQ(index->dataFile()->Write(bytes, 3), 3u);
  }
  EXPECT_EQ(aff.indexAt(0)->offset, 192u);
  ASSERT_EQ(aff.CreateIndex(5, 0, 100), 4u);
  EXPECT_EQ(aff.indexCapacity, 8u);
  EXPECT_EQ(aff.indexOffset, 64u);
  for (uint32_t n = 0; n < 4; ++n) EXPECT_EQ(aff.indexAt(n)->offset, 320u + 3 * n);
  EXPECT_EQ(aff.indexAt(4)->offset, 332u);
  aff.Close();
  const std::vector<uint8_t> b = ReadAll(Path("grow.aff"));
  // The fifth block is empty, so the file ends exactly where that block starts.
  ASSERT_EQ(b.size(), 332u);
  EXPECT_EQ(BigEndian32(b, 28), 8u);
  EXPECT_EQ(BigEndian32(b, 64 + 12), 320u);
  // Bytes 320 and 331 are the first byte of block 1 and the last of block 4, which shows that the
  // contents moved along with the offsets.
  EXPECT_EQ(b[320], 1);
  EXPECT_EQ(b[331], 4);
  // The element fields of written blocks follow their data; the empty one stays 0 x 0.
  EXPECT_EQ(BigEndian32(b, 64 + 16), 3u);
  EXPECT_EQ(BigEndian32(b, 64 + 24), 1u);
  EXPECT_EQ(BigEndian32(b, 64 + 4 * 32 + 16), 0u);
}

// An empty block takes no room, so two new ones start at the same offset. The first to receive
// data keeps that offset and the other has to step behind it; both orders are run, because
// position in the table must not decide this.
TEST_F(AFFFiles, BlocksSharingAnOffsetMoveBehindTheOneWrittenFirst) {
  for (int first = 0; first < 2; ++first) {
    SCOPED_TRACE(first);
    CAFFFile aff;
    ASSERT_TRUE(aff.Create(Path("share.aff")));
    CAFFFile::CIndex* a = aff.indexAt(aff.CreateIndex(1, 0, 100));
    CAFFFile::CIndex* b = aff.indexAt(aff.CreateIndex(2, 0, 100));
    ASSERT_EQ(a->offset, b->offset);
    CAFFFile::CIndex* written = first == 0 ? a : b;
    CAFFFile::CIndex* other = first == 0 ? b : a;
    ASSERT_EQ(written->dataFile()->Write("abcd", 4), 4u);
    EXPECT_EQ(other->offset, written->offset + 4);
    ASSERT_EQ(other->dataFile()->Write("xy", 2), 2u);
    char back[4] = {};
    // Reads the first block again after the second was written, since a wrong offset would let
    // "xy" overwrite "ab".
    written->dataFile()->Seek(0, 1);
    ASSERT_EQ(written->dataFile()->Read(back, 4), 4u);
    EXPECT_EQ(std::string(back, 4), "abcd");
  }
}

TEST_F(AFFFiles, ViewsSeekReadAndGrowAsFilesDo) {
  CAFFFile aff;
  ASSERT_TRUE(aff.Create(Path("view.aff")));
  CAFFFile::CIndexDataFile* view = aff.indexAt(aff.CreateIndex(1, 0, 100))->dataFile();
  ASSERT_EQ(view->Write("0123456789", 10), 10u);
  // Origin 1 counts from the start, so this target lies before the block and the position is
  // clamped to 0.
  EXPECT_EQ(view->Seek(-5, 1), 0);
  EXPECT_EQ(view->GetPosition(), 0);
  EXPECT_EQ(view->Seek(7, 9), 0);  // an unknown origin leaves the position
  char c = 0;
  // Origin 3 counts from the end, where a read delivers nothing.
  view->Seek(0, 3);
  EXPECT_EQ(view->Read(&c, 1), 0u);
  // Seeking past the end is allowed, and the following write grows the block from 10 bytes to 20 +
  // 10 = 30.
  view->Seek(20, 1);
  ASSERT_EQ(view->Write("abcdefghij", 10), 10u);
  EXPECT_EQ(view->GetSize(), 30);
  EXPECT_FALSE(view->SetSize(-1));
  EXPECT_TRUE(view->SetSize(4));
  EXPECT_EQ(view->GetSize(), 4);
  EXPECT_EQ(aff.GetIndex(1, 0, 0, 0xFFFFFFFF, 1), nullptr);
  // The block was created with 100 as its third value. A range starting at 101 misses it while 100
  // to 100 finds it, so both ends of the range are inclusive.
  EXPECT_EQ(aff.FindIndex(1, 0, 101, 0xFFFFFFFF), CAFFFile::kNoIndex);
  EXPECT_EQ(aff.FindIndex(1, 0, 100, 100), 0u);
}

// Here the 4-byte block sits at 64 and the table follows at 68, the reverse of what Create lays
// out. Appending two bytes must push the table to 70, or the block would overwrite its first slot.
TEST_F(AFFFiles, GrowingTheBlockInFrontOfTheTableMovesTheTable) {
  std::vector<uint8_t> b(64 + 4 + 32 * 4, 0);
  std::memcpy(b.data(), "AFF", 4);
  PutBigEndian32(b, 24, 68);  // table behind the block
  PutBigEndian32(b, 28, 4);
  PutBigEndian32(b, 32, 2);
  b[68 + 1] = 3;
  PutBigEndian32(b, 68 + 12, 64);
  PutBigEndian32(b, 68 + 16, 4);
  std::memcpy(b.data() + 64, "wxyz", 4);
  std::ofstream(Path("front.aff"), std::ios::binary).write(reinterpret_cast<char*>(b.data()), b.size());
  {
    // The scope ends this container before the same path is opened again, so the second one reads
    // what was saved.
    CAFFFile aff;
    ASSERT_TRUE(aff.Open(Path("front.aff"), false));
    CAFFFile::CIndex* index = aff.GetIndex(3, 0, 0, 0xFFFFFFFF);
    ASSERT_NE(index, nullptr);
    index->dataFile()->Seek(0, 3);
    ASSERT_EQ(index->dataFile()->Write("12", 2), 2u);
    EXPECT_EQ(aff.indexOffset, 70u);
  }
  CAFFFile aff;
  ASSERT_TRUE(aff.Open(Path("front.aff"), true));
  CAFFFile::CIndex* index = aff.GetIndex(3, 0, 0, 0xFFFFFFFF);
  ASSERT_NE(index, nullptr);
  char back[6] = {};
  ASSERT_EQ(index->dataFile()->Read(back, 6), 4u);  // the stored element fields stay 4 x 1
  EXPECT_EQ(std::string(back, 4), "wxyz");
}

// Random writes and resizes of six blocks, logged for the python model, which replays them
// and compares every block of the saved file.
TEST_F(AFFFiles, RandomResizesMatchThePythonModel) {
  const std::string path = Path("random.aff"), log = Path("random.ops");
  std::ofstream ops(log);
  {
    CAFFFile aff;
    ASSERT_TRUE(aff.Create(path));
    for (uint16_t t = 1; t <= 6; ++t) ASSERT_NE(aff.CreateIndex(t, 0, 100), CAFFFile::kNoIndex);
    // A fixed seed makes this generator deliver the same sequence on each run, so a failing step
    // can be reproduced.
    std::mt19937 random(54);
    std::vector<uint8_t> bytes;
    for (int step = 0; step < 400; ++step) {
      const uint32_t n = random() % 6;
      CAFFFile::CIndex* index = aff.indexAt(n);
      const auto size = static_cast<uint32_t>(index->dataSize);
      if (random() % 3 == 0) {
        // Targets range from 0 to 2999, so resizes grow, shrink and also empty blocks.
        const uint32_t target = random() % 3000;
        ASSERT_EQ(aff.SetIndexSize(index, target), target);
        ops << "resize " << n << " " << target << "\n";
      } else {
        // Writes start inside the data or at its end, so that no byte is left unknown
        // except those a resize added.
        const uint32_t pos = size == 0 ? 0 : random() % (size + 1);
        const uint32_t len = 1 + random() % 700;
        const auto value = static_cast<uint8_t>(random());
        bytes.assign(len, 0);
        // The bytes count up from a start value and wrap at 256: a start of 254 gives 254, 255, 0,
        // 1. The log therefore needs just the start value and the length to describe a write.
        for (uint32_t i = 0; i < len; ++i) bytes[i] = static_cast<uint8_t>(value + i);
        ASSERT_EQ(aff.WriteIndex(index, pos, bytes.data(), len), len);
        ops << "write " << n << " " << pos << " " << len << " " << int(value) << "\n";
      }
    }
    // Saved inside the scope, so a failed save is reported here and the container is gone before
    // the model opens the file.
    ASSERT_TRUE(aff.Save());
  }
  // Flushes the log; without this the model could read a file whose last operations are still
  // buffered.
  ops.close();
  const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/seq/aff_model.py " +
                              path + " " + log;
  // A status of 0 means that the command ran and the model found no difference.
  EXPECT_EQ(std::system(command.c_str()), 0);
}

TEST_F(AFFFiles, HundredSlotsOpenAndAreTheMostMade) {
  {
    CAFFFile aff;
    ASSERT_TRUE(aff.Open(MemoryFile(ContainerBytes(100))));
    EXPECT_EQ(aff.indexCount(), 100u);
  }
  CAFFFile aff;
  ASSERT_TRUE(aff.Create(Path("full.aff")));
  // The arguments are the same each time, so equal blocks are accepted, and the returned values
  // are the slot numbers 0 to 99.
  for (uint32_t n = 0; n < 100; ++n) ASSERT_EQ(aff.CreateIndex(1, 0, 100), n);
  // Doubling from 4 would go from 64 to 128; the capacity has to stop at 100, since a header
  // declaring more slots is refused on opening.
  EXPECT_EQ(aff.indexCapacity, 100u);
  EXPECT_EQ(aff.CreateIndex(1, 0, 100), CAFFFile::kNoIndex);
  EXPECT_EQ(aff.indexCount(), 100u);
  aff.Close();
  // Uses the same object again after Close, so the list must be rebuilt from the file and not
  // added to the old one.
  ASSERT_TRUE(aff.Open(Path("full.aff"), true));
  EXPECT_EQ(aff.indexCount(), 100u);
}

// Four slots are full, so a fifth index needs a larger table and with it a move of the blocks.
// When that move fails, the count, the capacity and the offsets must stay as they were, or the
// list in memory would no longer describe the file.
TEST_F(AFFFiles, FailedMovesChangeNoOffset) {
  {
    CAFFFile aff;
    ASSERT_TRUE(aff.Create(Path("ro.aff")));
    for (uint16_t t = 1; t <= 4; ++t) aff.indexAt(aff.CreateIndex(t, 0, 100))->dataFile()->Write("ab", 2);
  }
  CAFFFile aff;
  ASSERT_TRUE(aff.Open(Path("ro.aff"), true));  // every move in the file fails
  EXPECT_EQ(aff.CreateIndex(9, 0, 100), CAFFFile::kNoIndex);
  EXPECT_EQ(aff.indexCount(), 4u);
  EXPECT_EQ(aff.indexCapacity, 4u);
  CAFFFile::CIndex* first = aff.indexAt(0);
  // SetIndexSize returns the size in force afterwards, so a refused change shows as the old size
  // 2. The next block therefore stays at 192 + 2 = 194.
  EXPECT_EQ(aff.SetIndexSize(first, 10), 2);
  EXPECT_EQ(aff.indexAt(1)->offset, 194u);
  EXPECT_EQ(aff.SetIndexSize(first, 1), 2);
  // Three bytes from position 1 would need a size of 4. As the block cannot grow, nothing is
  // written, not even the byte that would fit.
  EXPECT_EQ(aff.WriteIndex(first, 1, "xyz", 3), 0u);
}

TEST_F(AFFFiles, NoBlockEndsOrStartsPastThirtyTwoBits) {
  const std::string path = Path("big.aff");
  {
    CAFFFile aff;
    ASSERT_TRUE(aff.Create(path));
    aff.indexAt(aff.CreateIndex(1, 0, 100))->dataFile()->Write("ab", 2);
  }
  // A sparse file: the blocks behind it cost no disk.
  std::filesystem::resize_file(path, 0xFFFFFFF0ull);
  {
    CAFFFile aff;
    ASSERT_TRUE(aff.Open(path, false));
    CAFFFile::CIndex* last = aff.indexAt(aff.CreateIndex(2, 0, 100));
    ASSERT_NE(last, nullptr);
    // A new block starts at the end of the file, which the resize has put 15 bytes below the
    // highest 32-bit offset.
    EXPECT_EQ(last->offset, 0xFFFFFFF0u);
    const std::vector<uint8_t> bytes(64, 1);
    // Fifteen bytes end exactly at 0xFFFFFFFF, the last end allowed; one more is refused and the
    // size stays 15.
    EXPECT_EQ(last->dataFile()->Write(bytes.data(), 15), 15u);
    EXPECT_EQ(last->dataFile()->Write(bytes.data(), 1), 0u);
    EXPECT_EQ(last->dataSize, 15);
    // Growing the first block by two bytes would push the last one past the limit, so the size
    // stays 2.
    EXPECT_EQ(aff.SetIndexSize(aff.indexAt(0), 4), 2);
  }
  // The end of the file now lies beyond 32 bits, so a new block's offset could not be stored in
  // its slot.
  std::filesystem::resize_file(path, 0x100000010ull);
  CAFFFile aff;
  ASSERT_TRUE(aff.Open(path, false));
  EXPECT_EQ(aff.CreateIndex(3, 0, 100), CAFFFile::kNoIndex);
  aff.Close();
  std::filesystem::remove(path);
}

// Each case states whether the container opens and how many indexes it then lists. Damage to the
// magic or a slot count above 100 refuses the file, while damage in the table or in the block
// sizes still opens it with whatever can be listed.
TEST(AFFCorruptInput, BadHeadersAreRefusedOrReadAsStored) {
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    bool opens;
    uint32_t indexes;
  };
  std::vector<uint8_t> wrongMagic = ContainerBytes(2);
  wrongMagic[3] = 'X';
  std::vector<uint8_t> tooMany = ContainerBytes(2);
  PutBigEndian32(tooMany, 28, 101);
  std::vector<uint8_t> hugeSize = ContainerBytes(2);
  PutBigEndian32(hugeSize, 64 + 16, 0xFFFFFFFF);
  PutBigEndian32(hugeSize, 64 + 24, 0xFFFFFFFF);
  // Element size x count near 2^63: the block is cut at the last 32-bit offset, so no
  // position inside it overflows.
  std::vector<uint8_t> nearTwoTo63 = ContainerBytes(2);
  PutBigEndian32(nearTwoTo63, 64 + 16, 0x7FFFFFFF);
  PutBigEndian32(nearTwoTo63, 64 + 24, 0xFFFFFFFF);
  std::vector<uint8_t> farTable = ContainerBytes(2);
  PutBigEndian32(farTable, 24, 0xFFFFFF00);
  std::vector<uint8_t> gap = ContainerBytes(3);
  // A type of 0 marks the slot as unused. The slot behind it must still be found, so two indexes
  // are expected and the scan may not stop at the gap.
  gap[64 + 32 + 1] = 0;  // the middle slot empty
  std::vector<uint8_t> anyVersion = ContainerBytes(1);
  PutBigEndian32(anyVersion, 20, 0xDEADBEEF);
  // The truncated case keeps 80 of these 136 bytes, which ends 16 bytes into the first slot. That
  // slot's type and offset are still there, its size fields are not, and one index is expected.
  const std::vector<uint8_t> full = ContainerBytes(2);
  const SCase cases[] = {
      {"empty", {}, false, 0},
      {"magic only", {'A', 'F', 'F', 0}, true, 0},
      {"three bytes", {'A', 'F', 'F'}, false, 0},
      {"wrong magic", wrongMagic, false, 0},
      {"101 slots", tooMany, false, 0},
      {"truncated table", std::vector<uint8_t>(full.begin(), full.begin() + 80), true, 1},
      {"huge block", hugeSize, true, 2},
      {"block of nearly 2^63 bytes", nearTwoTo63, true, 2},
      {"table past the end", farTable, true, 0},
      {"empty slot between", gap, true, 2},
      {"any format version", anyVersion, true, 1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::unique_ptr<IFile> file = MemoryFile(c.bytes);
    // Kept for comparison: a refused Open must leave the caller's pointer holding the same file,
    // so ownership passes on success alone.
    IFile* raw = file.get();
    CAFFFile aff;
    ASSERT_EQ(aff.Open(std::move(file)), c.opens);
    if (!c.opens) {
      EXPECT_EQ(file.get(), raw);  // handed back
      continue;
    }
    EXPECT_EQ(aff.indexCount(), c.indexes);
    for (const auto& index : aff.indexes()) {
      // Added in 64 bits, because a 32-bit sum could wrap and hide a block that ends too far out.
      EXPECT_LE(int64_t{index->offset} + index->dataSize, 0xFFFFFFFFll) << "no block ends past 32-bit offsets";
      std::vector<uint8_t> buf(64);
      index->dataFile()->Read(buf.data(), 64);
      // Far inside the declared size, where offset plus position would overflow before.
      IFile* data = index->dataFile();
      // For the 4-byte blocks the target is 4 - 8 = -4, which the view clamps to 0; for the huge
      // ones it lies near the last 32-bit offset.
      data->Seek(index->dataSize - 8, 1);
      // The result is not compared, since the declared data may lie past the end of the file; the
      // read just has to return.
      data->Read(buf.data(), 64);
    }
  }
}

// DoOpen gets a plain pointer and the test keeps the file. The slots are listed, but a view has no
// file to read from and delivers 0 bytes, and the probed file's swapBytes must be false
// afterwards.
TEST(AFFCorruptInput, AProbedFileFillsTheListOnly) {
  std::unique_ptr<IFile> file = MemoryFile(ContainerBytes(3));
  CAFFFile aff;
  ASSERT_TRUE(aff.DoOpen(file.get()));
  EXPECT_EQ(aff.indexCount(), 3u);
  uint8_t b[4];
  EXPECT_EQ(aff.indexAt(0)->dataFile()->Read(b, 4), 0u);
  EXPECT_FALSE(file->swapBytes);
}

// Starts from the first argument: 0x10 ^ 1 ^ 2 ^ 4 = 0x17. With no words the start value comes
// back unchanged.
TEST(AFFChecksum, ExclusiveOrOfWords) {
  const uint32_t words[3] = {1, 2, 4};
  EXPECT_EQ(XORChecksum(0x10, words, 3), 0x17u);
  EXPECT_EQ(XORChecksum(0x10, words, 0), 0x10u);
}

}  // namespace
}  // namespace zvk::test
