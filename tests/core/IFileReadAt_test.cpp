// Positional reads over every kind of stream: the bytes at the offset, the position left
// where it was, the ends of the stream, and reads from several threads at once on the kinds
// that promise them.

#include "zvk/BoundedFile.h"
#include "zvk/Crc32.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"

#include "FsTestSupport.h"
#include "IFileTestStreams.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace zvk {
namespace {

// Longer than the windows reach: they show content bytes 1000 to 200999, so real bytes lie on both
// sides and a read that strays out of a window would return them.
constexpr size_t kBytes = 300000;
constexpr int64_t kParked = 12345;  // where each stream's position waits during the reads

// XOR with i >> 8 makes neighbouring 256-byte blocks differ, so a read that lands a block off is
// noticed: index 0 gives 0, index 256 gives 1. The pattern repeats after 65536 bytes.
test::Bytes Pattern(size_t n) {
  test::Bytes bytes(n);
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<uint8_t>((i * 7) ^ (i >> 8));
  return bytes;
}

// One kind of stream over `content`; `expected` is what the stream shows (a window shows
// only its part).
struct SKind {
  std::string name;
  // The answer expected from canReadAtConcurrently; it also decides whether the kind takes part in
  // the threaded test.
  bool concurrent;
  std::function<std::shared_ptr<IFile>(const test::Bytes& content, const test::CScratchDir& dir)> make;
  // windowStart is added to a stream offset to find the expected byte in content. The defaults
  // describe a stream that shows all of it.
  size_t windowStart = 0, windowLength = kBytes;
};

// Returns null if the file cannot be created or written in full. The file name is fixed, so each
// stream needs a scratch directory of its own.
std::shared_ptr<IFile> DiskFile(const test::Bytes& content, const test::CScratchDir& dir, bool flush) {
  auto file = std::shared_ptr<IFile>(CFile::Create(dir / "stream.bin", 0x38));
  if (!file || !file->WriteBytes(content.data(), static_cast<uint32_t>(content.size()))) return nullptr;
  // Unflushed, the end of what was written is still in the stream's buffer.
  if (flush) file->Flush();
  return file;
}

std::shared_ptr<IFile> MemoryFile(const test::Bytes& content) {
  auto file = std::make_shared<CMemFile>();
  file->WriteBytes(content.data(), static_cast<uint32_t>(content.size()));
  return file;
}

// Holds factories rather than open streams, so each test builds a fresh stream per kind. A window
// is expected to promise concurrent reads exactly when the stream under it does.
std::vector<SKind> Kinds() {
  return {
      {"CFile", true, [](const test::Bytes& c, const test::CScratchDir& d) { return DiskFile(c, d, true); }},
      {"CFileWithPendingOutput", true, [](const test::Bytes& c, const test::CScratchDir& d) { return DiskFile(c, d, false); }},
      {"CMemFile", true, [](const test::Bytes& c, const test::CScratchDir&) { return MemoryFile(c); }},
      {"WindowOverCFile", true,
       [](const test::Bytes& c, const test::CScratchDir& d) -> std::shared_ptr<IFile> {
         // The start and length given here must match windowStart and windowLength at the end of
         // the row, or the expected bytes are looked up in the wrong place.
         return std::make_shared<CBoundedFile>(DiskFile(c, d, true), 1000, 200000);
       },
       1000, 200000},
      {"WindowOverCMemFile", true,
       [](const test::Bytes& c, const test::CScratchDir&) -> std::shared_ptr<IFile> {
         return std::make_shared<CBoundedFile>(MemoryFile(c), 1000, 200000);
       },
       1000, 200000},
      {"OtherStream", false,
       [](const test::Bytes& c, const test::CScratchDir&) -> std::shared_ptr<IFile> {
         // This stream defines no ReadAt of its own, so the row exercises the one IFile supplies.
         return std::make_shared<test::CTestMemoryStream>(c);
       }},
      {"WindowOverOtherStream", false,
       [](const test::Bytes& c, const test::CScratchDir&) -> std::shared_ptr<IFile> {
         return std::make_shared<CBoundedFile>(std::make_shared<test::CTestMemoryStream>(c), 1000, 200000);
       },
       1000, 200000},
  };
}

TEST(IFileReadAt, EveryKindReadsAtTheOffsetAndLeavesThePosition) {
  const test::Bytes content = Pattern(kBytes);
  for (const SKind& kind : Kinds()) {
    SCOPED_TRACE(kind.name);
    // Declared before the file, so the stream is destroyed before its directory.
    test::CScratchDir dir;
    const std::shared_ptr<IFile> file = kind.make(content, dir);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->canReadAtConcurrently(), kind.concurrent);
    const auto size = static_cast<int64_t>(kind.windowLength);
    ASSERT_EQ(file->SetPosition(kParked), kParked);
    struct SCase {
      int64_t offset;
      uint32_t n;
      uint32_t count;
    };
    // Covers reads that cross the end, start at it or lie beyond it, and a negative offset. In the
    // last case offset + n does not fit in int64_t, so an end computed by plain addition would
    // overflow.
    const SCase cases[] = {
        {0, 100, 100},           {777, 65536, 65536}, {size - 10, 100, 10}, {size - 1, 1, 1},
        {size, 10, 0},           {size + 5000, 10, 0}, {-1, 10, 0},         {500, 0, 0},
        {INT64_MAX - 2, 100, 0},
    };
    for (const SCase& c : cases) {
      SCOPED_TRACE(c.offset);
      // One byte more than requested, so that out[c.count] exists even for a full read or for n =
      // 0 and can show an overrun.
      test::Bytes out(c.n + 1, 0xEE);
      EXPECT_EQ(file->ReadAt(out.data(), c.n, c.offset), c.count);
      for (uint32_t i = 0; i < c.count; ++i)
        ASSERT_EQ(out[i], content[kind.windowStart + static_cast<size_t>(c.offset) + i]) << "byte " << i;
      EXPECT_EQ(out[c.count], 0xEE) << "nothing past the count";
      EXPECT_EQ(file->GetPosition(), kParked);
    }
    // The next plain read carries on from the parked position.
    uint8_t next[4] = {};
    ASSERT_EQ(file->Read(next, 4), 4u);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(next[i], content[kind.windowStart + kParked + i]);
  }
}

TEST(IFileReadAt, PromisingKindsServeManyThreadsAtOnce) {
  const test::Bytes content = Pattern(kBytes);
  for (const SKind& kind : Kinds()) {
    if (!kind.concurrent) continue;
    SCOPED_TRACE(kind.name);
    test::CScratchDir dir;
    const std::shared_ptr<IFile> file = kind.make(content, dir);
    ASSERT_TRUE(file);
    ASSERT_EQ(file->SetPosition(kParked), kParked);
    // Workers only count mismatches; the main thread asserts once they have finished.
    std::atomic<int> wrong{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t)
      threads.emplace_back([&, t] {
        test::Bytes out(4096);
        for (uint32_t k = 0; k < 200; ++k) {
          // Spreads the reads while keeping each one whole. In a 200000-byte window the modulus is
          // 195904, so the last possible read starts at 195903 and ends at byte 199998.
          const size_t offset = (k * 7919u + t * 104729u) % (kind.windowLength - out.size());
          if (file->ReadAt(out.data(), 4096, static_cast<int64_t>(offset)) != 4096 ||
              !std::equal(out.begin(), out.end(), content.begin() + kind.windowStart + offset))
            ++wrong;
        }
      });
    // Joining comes first because the threads use this iteration's locals by reference.
    for (std::thread& thread : threads) thread.join();
    EXPECT_EQ(wrong.load(), 0);
    EXPECT_EQ(file->GetPosition(), kParked);
  }
}

TEST(IFileReadAt, StreamsThatCannotReadThereReadNothing) {
  // A stream whose seeks fail, a closed file and the checksum sink.
  test::CTestMemoryStream failing(Pattern(100));
  // With seeks failing, the read must give up with 0 bytes and leave the position at 0.
  failing.failSeek = true;
  uint8_t out[10] = {};
  EXPECT_EQ(failing.ReadAt(out, 10, 5), 0u);
  EXPECT_EQ(failing.GetPosition(), 0);

  test::CScratchDir dir;
  auto file = DiskFile(Pattern(100), dir, true);
  ASSERT_TRUE(file);
  file->Close();
  EXPECT_EQ(file->ReadAt(out, 10, 5), 0u);
  // Closing also withdraws the promise that an open CFile makes.
  EXPECT_FALSE(file->canReadAtConcurrently());

  CCalcCRC32File sink;
  ASSERT_TRUE(sink.WriteBytes("abc", 3));
  // Offset 0 lies within the three bytes the sink has counted, yet nothing can be read back.
  EXPECT_EQ(sink.ReadAt(out, 10, 0), 0u);
  EXPECT_FALSE(sink.canReadAtConcurrently());
  EXPECT_EQ(sink.GetSize(), 3);
}

}  // namespace
}  // namespace zvk
