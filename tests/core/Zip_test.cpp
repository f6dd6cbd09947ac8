/*
 * Writes and reads archives through the adapter between IFile streams and minizip, and compares
 * the results byte for byte with the source data. The command-line zip and unzip tools act as the
 * independent other side, so they must be installed. Helpers turn strings into memory streams and
 * back, and build whole archives in memory. The failure tests damage archive bytes or limit a test
 * stream's budgets, then check that extraction reports failure and leaves the output empty. An
 * archive is complete only after zipClose, which writes the central directory, so its bytes are
 * read after that call.
 */
#include "zvk/Zip.h"

#include "AllocationProbe.h"
#include "FsTestSupport.h"
#include "IFileTestStreams.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"

#include <gtest/gtest.h>
#include <minizip/unzip.h>
#include <minizip/zip.h>
#include <sys/wait.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::CScratchDir;
using test::CTestMemoryStream;
using test::ReadAll;
using test::WriteAll;

// Incompressible bytes, so that deflated entries span many of minizip's buffers.
std::string RandomBytes(size_t n, unsigned seed) {
  // A fixed seed gives the same bytes on each run, so a failure can be repeated.
  std::mt19937 generator(seed);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(generator() & 0xFF);
  return s;
}

// The contents every archive test uses: empty, around the 4096-byte copy buffer, larger
// than minizip's 64 KiB buffers, and compressible text.
struct SContent {
  const char* name;
  std::string bytes;
};

std::vector<SContent> Contents() {
  std::string text;
  for (int i = 0; text.size() < 200000; ++i)
    text += "line " + std::to_string(i) + " of a calibration table\n";
  // block1.bin is one byte longer than the copy buffer, so copying it takes a second round for a
  // single byte.
  return {{"empty.bin", ""},
          {"one.bin", "x"},
          {"block.bin", RandomBytes(4096, 1)},
          {"block1.bin", RandomBytes(4097, 2)},
          {"large.bin", RandomBytes(300000, 3)},
          {"table.txt", text}};
}

int RunTool(const std::string& command) {
  // std::system returns a wait status, not an exit code. A tool ended by a signal gives -1, which
  // cannot be mistaken for the expected 0.
  const int status = std::system(command.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes the whole buffer, wherever the stream's position is.
std::string Text(CMemFile& m) { return std::string(reinterpret_cast<const char*>(m.data()), m.size()); }

std::unique_ptr<CMemFile> MemoryWith(const std::string& bytes) {
  auto m = CMemFile::Create();
  m->Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return m;
}

uint32_t Le32(const std::string& s, size_t at) {
  uint32_t v = 0;
  // Copied with memcpy because header fields can lie at unaligned offsets.
  std::memcpy(&v, s.data() + at, 4);
  return v;
}
uint16_t Le16(const std::string& s, size_t at) {
  uint16_t v = 0;
  std::memcpy(&v, s.data() + at, 2);
  return v;
}

// An archive of the contents, written through the adapter into memory.
std::string ArchiveInMemory(const std::vector<SContent>& contents) {
  CMemFile stream;
  // With false the stream is only borrowed, so it can still be read after zipClose.
  void* zip = zipOpen(&stream, false);
  EXPECT_NE(zip, nullptr);
  // The temporary stream lives until the end of this statement, long enough for zipAddFile to read
  // it.
  for (const SContent& c : contents) EXPECT_TRUE(zipAddFile(zip, c.name, MemoryWith(c.bytes).get()));
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
  return Text(stream);
}

TEST(Zip, WrittenArchivesPassUnzip) {
  CScratchDir dir;
  const std::string archive = dir / "written.zip";
  void* zip = zipOpen(fileSystem(), archive);
  ASSERT_NE(zip, nullptr);
  const std::vector<SContent> contents = Contents();
  for (size_t i = 0; i < contents.size(); ++i) {
    // Memory streams go in one piece, others through the copy buffer: use both.
    if (i % 2 == 0) {
      auto in = MemoryWith(contents[i].bytes);  // position at the end: the whole buffer counts
      EXPECT_TRUE(zipAddFile(zip, contents[i].name, in.get())) << contents[i].name;
    } else {
      CTestMemoryStream in(std::vector<uint8_t>(contents[i].bytes.begin(), contents[i].bytes.end()));
      EXPECT_TRUE(zipAddFile(zip, contents[i].name, &in)) << contents[i].name;
    }
  }
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

  // The -t option checks each entry against its CRC without extracting; the next command extracts
  // for the byte comparison.
  EXPECT_EQ(RunTool("unzip -tq '" + archive + "' >/dev/null"), 0);
  ASSERT_EQ(RunTool("unzip -q '" + archive + "' -d '" + (dir / "out") + "'"), 0);
  for (const SContent& c : contents) EXPECT_EQ(ReadAll(dir / "out/" + c.name), c.bytes) << c.name;
}

TEST(Zip, ToolArchivesExtractByteIdentically) {
  CScratchDir dir;
  const std::vector<SContent> contents = Contents();
  std::string names;
  for (const SContent& c : contents) {
    WriteAll(dir / c.name, c.bytes);
    names += std::string(" ") + c.name;
  }
  for (const char* method : {"-6", "-0"}) {  // deflated and stored
    SCOPED_TRACE(method);
    const std::string archive = dir / (std::string("tool") + method + ".zip");
    // Changing into the folder first keeps the entry names bare, as the lookups below expect, and
    // -X leaves out extra file attributes.
    ASSERT_EQ(RunTool("cd '" + dir.path() + "' && zip -q -X " + method + " '" + archive + "'" + names), 0);
    void* unz = unzOpen(fileSystem(), archive);
    ASSERT_NE(unz, nullptr);
    for (const SContent& c : contents) {
      SCOPED_TRACE(c.name);
      EXPECT_TRUE(unzFileExists(unz, c.name));
      auto memory = MemoryWith("previous content that is longer than one byte");
      // A memory stream has its whole content replaced, yet its position stays at 3, even for
      // empty.bin, whose new size is 0. The long old text would show if its tail were left behind.
      memory->SetPosition(3);
      EXPECT_TRUE(unzExtract(unz, c.name, memory.get()));
      EXPECT_EQ(Text(*memory), c.bytes);
      EXPECT_EQ(memory->GetPosition(), 3);  // left where it was

      CTestMemoryStream other(std::vector<uint8_t>{'h', 'e', 'a', 'd'});
      other.SeekToEnd();
      EXPECT_TRUE(unzExtract(unz, c.name, &other));
      EXPECT_EQ(other.Text(), "head" + c.bytes);  // written at the stream's position
    }
    EXPECT_FALSE(unzFileExists(unz, "LARGE.BIN"));  // names compare case-sensitively
    EXPECT_EQ(unzClose(unz), UNZ_OK);
  }
}

// The offset of the first entry's data and its stored (compressed) size.
std::pair<size_t, size_t> FirstEntryData(const std::string& archive) {
  // A local header has 30 fixed bytes, followed by the name and the extra field, whose lengths are
  // at 26 and 28. For "data.bin" without an extra field the data starts at 30 + 8 + 0 = 38.
  EXPECT_EQ(Le32(archive, 0), 0x04034b50u);
  return {30 + Le16(archive, 26) + Le16(archive, 28), Le32(archive, 18)};
}

TEST(Zip, CorruptEntryFailsAndLeavesNoOutput) {
  CScratchDir dir;
  const std::string payload = RandomBytes(20000, 7);
  WriteAll(dir / "data.bin", payload);
  for (const char* method : {"-0", "-6"}) {
    SCOPED_TRACE(method);
    const std::string archive = dir / "corrupt.zip";
    // zip updates an archive that already exists, so the one from the previous round has to go
    // first.
    std::remove(archive.c_str());
    ASSERT_EQ(RunTool("cd '" + dir.path() + "' && zip -q -X " + method + " corrupt.zip data.bin"), 0);
    std::string bytes = ReadAll(archive);
    const auto [data, size] = FirstEntryData(bytes);
    ASSERT_GT(size, 100u);
    // One flipped bit in the middle of the data. In the stored entry only the CRC reveals it,
    // after all bytes have been read, so output written by then must be taken back.
    bytes[data + size / 2] ^= 0x01;
    WriteAll(archive, bytes);

    void* unz = unzOpen(fileSystem(), archive);
    ASSERT_NE(unz, nullptr);
    auto memory = MemoryWith("old");
    EXPECT_FALSE(unzExtract(unz, "data.bin", memory.get()));
    EXPECT_EQ(memory->GetSize(), 0);

    CTestMemoryStream other(std::vector<uint8_t>{'o', 'l', 'd'});
    EXPECT_FALSE(unzExtract(unz, "data.bin", &other));
    EXPECT_EQ(other.GetSize(), 0);

    std::unique_ptr<IFile> file = fileSystem()->OpenFile(dir / "out.bin", 0x28);
    ASSERT_TRUE(file);
    EXPECT_FALSE(unzExtract(unz, "data.bin", file.get()));
    // Closes the file before it is read again by path, so that ReadAll sees its final state.
    file.reset();
    EXPECT_EQ(ReadAll(dir / "out.bin"), "");
    EXPECT_EQ(unzClose(unz), UNZ_OK);
  }
}

TEST(Zip, MissingEntryLeavesOutputUntouched) {
  const std::string archive = ArchiveInMemory({{"a.bin", "abc"}});
  CMemFile stream;
  stream.Write(archive.data(), static_cast<uint32_t>(archive.size()));
  // The stream still stands at its end after the write; minizip seeks by itself to find the
  // central directory.
  void* unz = unzOpen(&stream, false);
  ASSERT_NE(unz, nullptr);
  auto memory = MemoryWith("kept");
  EXPECT_FALSE(unzFileExists(unz, "b.bin"));
  // The entry is looked up before the output is touched, so an unknown or null name keeps the old
  // content, unlike a corrupt entry, which empties it.
  EXPECT_FALSE(unzExtract(unz, "b.bin", memory.get()));
  EXPECT_FALSE(unzExtract(unz, nullptr, memory.get()));
  EXPECT_EQ(Text(*memory), "kept");
  EXPECT_FALSE(unzExtract(unz, "a.bin", nullptr));
  EXPECT_EQ(unzClose(unz), UNZ_OK);
}

TEST(Zip, MemoryArchiveRoundTripsOnTheSameStream) {
  CMemFile stream;
  void* zip = zipOpen(&stream, false);
  ASSERT_NE(zip, nullptr);
  auto first = MemoryWith("first entry");
  first->SetPosition(6);  // the whole buffer is stored whatever the position
  EXPECT_TRUE(zipAddFile(zip, "dir/first.txt", first.get()));
  auto second = MemoryWith("");
  EXPECT_TRUE(zipAddFile(zip, "second.txt", second.get()));
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);

  stream.SeekToBegin();
  void* unz = unzOpen(&stream, false);
  ASSERT_NE(unz, nullptr);
  CMemFile out;
  EXPECT_TRUE(unzExtract(unz, "dir/first.txt", &out));
  EXPECT_EQ(Text(out), "first entry");
  // Reuses the same output on purpose: the 11 bytes of the first entry must disappear when an
  // empty one is extracted.
  EXPECT_TRUE(unzExtract(unz, "second.txt", &out));
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_EQ(unzClose(unz), UNZ_OK);
  EXPECT_GT(stream.GetSize(), 0);  // a borrowed stream outlives its archives
}

TEST(Zip, OpeningOnAFileSystemReplacesAndRequiresFiles) {
  CScratchDir dir;
  const std::string archive = dir / "replace.zip";
  // The old file is far larger than the new archive. If it were overwritten without being
  // truncated, the size would stay at 100000 bytes.
  WriteAll(archive, std::string(100000, 'z'));
  void* zip = zipOpen(fileSystem(), archive);
  ASSERT_NE(zip, nullptr);
  EXPECT_TRUE(zipAddFile(zip, "only.txt", MemoryWith("only").get()));
  ASSERT_EQ(zipClose(zip, nullptr), ZIP_OK);
  EXPECT_LT(ReadAll(archive).size(), 1000u);
  EXPECT_EQ(RunTool("unzip -tq '" + archive + "' >/dev/null"), 0);

  EXPECT_EQ(unzOpen(fileSystem(), dir / "missing.zip"), nullptr);
  // Folders missing from the path are not created; opening fails instead.
  EXPECT_EQ(zipOpen(fileSystem(), dir / "no/such/folder.zip"), nullptr);
  WriteAll(dir / "not.zip", "this is not an archive");
  EXPECT_EQ(unzOpen(fileSystem(), dir / "not.zip"), nullptr);  // the stream is released
  EXPECT_EQ(zipOpen(static_cast<IFile*>(nullptr), false), nullptr);
  EXPECT_EQ(unzOpen(static_cast<IFile*>(nullptr), false), nullptr);
}

TEST(Zip, OwnedStreamsGoWithTheirArchive) {
  // ASan reports a leak or double release if ownership goes wrong either way.
  auto* writeStream = new CMemFile();
  // With true the archive owns the stream and deletes it in zipClose, so writeStream must not be
  // used after that.
  void* zip = zipOpen(writeStream, true);
  ASSERT_NE(zip, nullptr);
  EXPECT_TRUE(zipAddFile(zip, "a", MemoryWith("a").get()));
  EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);

  const std::string archive = ArchiveInMemory({{"a", "a"}});
  void* unz = unzOpen(MemoryWith(archive).release(), true);
  ASSERT_NE(unz, nullptr);
  EXPECT_EQ(unzClose(unz), UNZ_OK);
  // Ownership passes even when opening fails, so the caller must not delete the stream after a
  // null result.
  EXPECT_EQ(unzOpen(MemoryWith("garbage").release(), true), nullptr);
}

TEST(Zip, ShortWritesFailTheEntry) {
  // Room for the local header, not for the data: from memory and through the buffer.
  for (bool fromMemory : {true, false}) {
    CTestMemoryStream stream;
    stream.writeBudget = 200;
    void* zip = zipOpen(&stream, false);
    ASSERT_NE(zip, nullptr);
    const std::string bytes = RandomBytes(150000, 4);
    CTestMemoryStream in(std::vector<uint8_t>(bytes.begin(), bytes.end()));
    auto memory = MemoryWith(bytes);
    // The cast gives both branches of the conditional a common pointer type.
    EXPECT_FALSE(zipAddFile(zip, "large.bin", fromMemory ? static_cast<IFile*>(memory.get()) : &in));
    // The failure must reach the closing call as well, so that an incomplete archive is not
    // reported as finished.
    EXPECT_NE(zipClose(zip, nullptr), ZIP_OK);
  }

  // An output stream that fills up fails the extraction.
  const std::string archive = ArchiveInMemory({{"large.bin", RandomBytes(150000, 5)}});
  CMemFile source;
  source.Write(archive.data(), static_cast<uint32_t>(archive.size()));
  void* unz = unzOpen(&source, false);
  ASSERT_NE(unz, nullptr);
  CTestMemoryStream out;
  // Room for 5000 of 150000 bytes: part of the entry is written before the failure, and the size
  // must still be 0 afterwards.
  out.writeBudget = 5000;
  EXPECT_FALSE(unzExtract(unz, "large.bin", &out));
  EXPECT_EQ(out.GetSize(), 0);
  EXPECT_EQ(unzClose(unz), UNZ_OK);
}

TEST(Zip, ShortReadsAndFailedSeeksFailTheArchive) {
  const std::string archive = ArchiveInMemory({{"large.bin", RandomBytes(150000, 6)}});
  const std::vector<uint8_t> bytes(archive.begin(), archive.end());

  CTestMemoryStream refusesSeeks(bytes);
  refusesSeeks.failSeek = true;
  EXPECT_EQ(unzOpen(&refusesSeeks, false), nullptr);

  // Truncated, or with a hole in the entry's data that moves the directory.
  std::vector<std::vector<uint8_t>> damaged;
  // The end record of a zip archive has at least 22 bytes, so 21 is the longest input that can
  // never hold one. Half an archive loses the directory at its end.
  for (size_t keep : {size_t(0), size_t(21), archive.size() / 2})
    damaged.emplace_back(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep));
  damaged.push_back(bytes);
  // Cutting out 1000 bytes leaves the directory intact but 1000 bytes earlier than its recorded
  // offset.
  damaged.back().erase(damaged.back().begin() + 1000, damaged.back().begin() + 2000);
  for (std::vector<uint8_t>& d : damaged) {
    CTestMemoryStream stream(d);
    void* unz = unzOpen(&stream, false);
    // Refusing the damaged archive on opening is fine too; only one that opens has to fail on
    // extraction.
    if (unz == nullptr) continue;
    CMemFile out;
    EXPECT_FALSE(unzExtract(unz, "large.bin", &out)) << d.size();
    unzClose(unz);
  }

  CTestMemoryStream dwindling(bytes);
  void* unz = unzOpen(&dwindling, false);
  ASSERT_NE(unz, nullptr);
  // Set after opening, so that the directory is read in full and only the entry's data runs short.
  dwindling.readBudget = 20000;  // the entry's data stops arriving part way
  auto memory = MemoryWith("old");
  EXPECT_FALSE(unzExtract(unz, "large.bin", memory.get()));
  EXPECT_EQ(memory->GetSize(), 0);
  unzClose(unz);
}

// The archive of one small entry with its uncompressed size rewritten in both headers.
std::string WithClaimedSize(uint32_t claimed) {
  std::string archive = ArchiveInMemory({{"small.bin", RandomBytes(1000, 8)}});
  const size_t central = archive.find("PK\x01\x02");
  EXPECT_NE(central, std::string::npos);
  // The uncompressed size is at offset 22 of the local header and offset 24 of the central one.
  // The compressed size and the CRC stay true, so only the claim is wrong.
  std::memcpy(&archive[22], &claimed, 4);
  std::memcpy(&archive[central + 24], &claimed, 4);
  return archive;
}

TEST(Zip, ClaimedSizesDoNotDecideAllocations) {
  // The claims lie just below 1 GiB, just above it and near the 32-bit limit, while the entry
  // really holds 1000 bytes.
  for (uint32_t claimed : {0x3FFFFFFFu, 0x40000001u, 0xFFFFFFF0u}) {
    SCOPED_TRACE(claimed);
    const std::string archive = WithClaimedSize(claimed);
    CMemFile source;
    source.Write(archive.data(), static_cast<uint32_t>(archive.size()));
    void* unz = unzOpen(&source, false);
    ASSERT_NE(unz, nullptr);
    auto memory = MemoryWith("old");
    // Reset after the archive and the output are set up, so that only allocations made during the
    // extraction are measured.
    test::ResetLargestAllocation();
    EXPECT_FALSE(unzExtract(unz, "small.bin", memory.get()));
    // The limit is 8 MiB, far below each claimed size, so a buffer allocated from the header would
    // exceed it.
    EXPECT_LT(test::LargestAllocation(), size_t(8) << 20);
    EXPECT_EQ(memory->GetSize(), 0);

    CTestMemoryStream other;
    EXPECT_FALSE(unzExtract(unz, "small.bin", &other));
    EXPECT_EQ(other.GetSize(), 0);
    EXPECT_EQ(unzClose(unz), UNZ_OK);
  }
}

}  // namespace
}  // namespace zvk
