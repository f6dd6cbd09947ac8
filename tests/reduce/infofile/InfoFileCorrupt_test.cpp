// Damaged and hostile info files: every walk ends with a clear answer, keeps what came
// before the damage, and never lets a record read past its own block.

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "InfoFileTestSupport.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::reduce {
namespace {

using test::Bytes;

// File header, a FOV record, a workspace record.
std::vector<uint8_t> GoodFile() {
  CReduceObjectArray array;
  array.GetFOV(true)->ihFov = 0.25;
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = "abcdef";
  array.Add(workspace);
  CMemFile file;
  EXPECT_TRUE(SaveInfoFile(&file, array, 0));
  return Bytes(file);
}

constexpr size_t kFirstBlock = 77;
constexpr size_t kSecondBlock = 77 + 77 + 64;
constexpr size_t kSizeField = 65;

template <class T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

struct SResult {
  bool loaded = false;
  uint32_t records = 0;
  size_t listed = 0;
  bool scanned = false;
};

SResult Walk(std::vector<uint8_t> bytes) {
  SResult result;
  CMemFile file;
  if (!bytes.empty()) file.Attach(bytes.data(), bytes.size(), false);
  CReduceObjectArray array;
  std::vector<SInfoFileBlock> blocks;
  result.loaded = LoadInfoFile(&file, array, blocks, 0);
  result.records = array.GetSize();
  result.listed = blocks.size();
  file.SeekToBegin();
  result.scanned = ScanInfoFile(&file, blocks, 0);
  file.Detach();
  return result;
}

TEST(InfoFileCorrupt, Table) {
  const std::vector<uint8_t> good = GoodFile();
  ASSERT_EQ(good.size(), kSecondBlock + 77 + 10);
  struct SCase {
    const char* what;
    std::vector<uint8_t> bytes;
    SResult expected;
  };
  auto with = [&](auto edit) {
    std::vector<uint8_t> bytes = good;
    edit(bytes);
    return bytes;
  };
  // A record whose block claims more than the file holds still loads from the bytes
  // that are there; the walk then stops.
  const SCase cases[] = {
      {"intact", good, {true, 2, 2, true}},
      {"empty stream", {}, {false, 0, 0, false}},
      {"file header cut short", std::vector<uint8_t>(good.begin(), good.begin() + 50), {false, 0, 0, false}},
      {"wrong signature", with([](auto& b) { b[3] = 'b'; }), {false, 0, 0, false}},
      {"second block header cut short", std::vector<uint8_t>(good.begin(), good.begin() + kSecondBlock + 30),
       {false, 1, 1, false}},
      {"last body cut short", std::vector<uint8_t>(good.begin(), good.end() - 3), {false, 1, 2, false}},
      {"huge size", with([](auto& b) { Put<uint64_t>(b, kFirstBlock + kSizeField, 1ull << 40); }),
       {false, 1, 1, false}},
      {"size leading backwards", with([](auto& b) { Put<uint64_t>(b, kFirstBlock + kSizeField, 1ull << 63); }),
       {false, 1, 1, false}},
      {"size all but one", with([](auto& b) { Put<uint64_t>(b, kFirstBlock + kSizeField, ~1ull); }),
       {false, 1, 1, false}},
      // A zero size makes the FOV body empty: it fails to load, and the walk then reads the
      // body as the next header, which is no valid header, so the walk fails too.
      {"zero size", with([](auto& b) { Put<uint64_t>(b, kFirstBlock + kSizeField, 0); }), {false, 0, 2, false}},
      // The workspace claims more text than its block holds: its Load sees only the block.
      {"count beyond the block", with([](auto& b) { Put<uint32_t>(b, kSecondBlock + 77, 8); }),
       {true, 1, 2, true}},
      {"open first block", with([](auto& b) { Put<uint64_t>(b, kFirstBlock + kSizeField, ~0ull); }),
       {true, 1, 1, true}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const SResult got = Walk(c.bytes);
    EXPECT_EQ(got.loaded, c.expected.loaded);
    EXPECT_EQ(got.records, c.expected.records);
    EXPECT_EQ(got.listed, c.expected.listed);
    EXPECT_EQ(got.scanned, c.expected.scanned);
  }
  logger().Clear();
}

TEST(InfoFileCorrupt, RecordLoadSeesOnlyItsOwnBlock) {
  // A workspace whose count reaches into the next block: bounded to its block, it fails
  // instead of swallowing its neighbour, and the neighbour still loads.
  CMemFile file;
  ASSERT_TRUE(CreateInfoFile(&file));
  SInfoFileBlock block;
  std::strcpy(block.name, "Workspace");
  block.type = CWorkspaceReduceObject::typeID;
  block.version = 0x10000;
  block.flags = 3;
  block.size = 6;
  ASSERT_TRUE(WriteInfoFileBlock(&file, block));
  ASSERT_TRUE(file.PutUInt32(60));
  ASSERT_TRUE(file.WriteBytes("ab", 2));
  ASSERT_TRUE(WriteInfoFileBlock(&file, std::make_shared<CFOVReduceObject>()));
  file.SeekToBegin();
  CReduceObjectArray array;
  std::vector<SInfoFileBlock> blocks;
  ASSERT_TRUE(LoadInfoFile(&file, array, blocks, 0));
  EXPECT_EQ(blocks.size(), 2u);
  ASSERT_EQ(array.GetSize(), 1u);
  EXPECT_EQ(array.GetAt(0)->GetTypeID(), CFOVReduceObject::typeID);
  logger().Clear();
}

TEST(InfoFileCorrupt, CrcMismatchIsLoggedAndTheRecordStillLoads) {
  std::vector<uint8_t> bytes = GoodFile();
  bytes[kFirstBlock + 77 + 8] ^= 0x01;  // a bit of ihFov
  logger().setPrintConsole(true);
  testing::internal::CaptureStdout();
  const SResult got = Walk(bytes);
  const std::string log = testing::internal::GetCapturedStdout();
  logger().setPrintConsole(false);
  EXPECT_TRUE(got.loaded);
  EXPECT_EQ(got.records, 2u);
  EXPECT_NE(log.find("CRC"), std::string::npos) << log;
  EXPECT_NE(log.find("\"FOV\""), std::string::npos) << log;
  logger().Clear();
}

}  // namespace
}  // namespace zvk::reduce
