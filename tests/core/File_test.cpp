/*
 * Drives CFile against real files in a scratch folder. A table of flag values opens one path in a
 * given state, then checks access, the first read, a write at the start and what is left on disk.
 * Single tests after it cover refused paths, seeking, buffering, reopening and temporary files.
 * Each scratch folder is declared before the file that uses it, so the file is destroyed first and
 * the folder is removed last.
 */
#include "zvk/File.h"

#include "FsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>

namespace zvk {
namespace {

using test::ReadAll;
using test::WriteAll;

// What the test puts at the path before opening it. DanglingLink is a symbolic link whose target
// does not exist.
enum class EAt { Nothing, File, Folder, DanglingLink };

// Null and "" differ in the text fields. A null readBack means no read is tried, while "" demands
// a read that yields zero bytes. A null after demands a missing path only when at is Nothing; for
// a folder or a link it leaves the path itself unchecked.
struct SFlagRow {
  uint32_t flags;
  EAt at;  // what exists at the path before the open
  bool opens;
  const char* readBack;  // what a read from the start yields right after opening (readable only)
  const char* after;     // the file's content after writing "XY" at the start; null: no file
};

const char* Name(EAt at) {
  switch (at) {
    case EAt::Nothing:
      return "nothing";
    case EAt::File:
      return "file";
    case EAt::Folder:
      return "folder";
    case EAt::DanglingLink:
      return "dangling link";
  }
  return "?";
}

// Every row of the open-flag table, each against an existing file and a missing one.
const SFlagRow kFlagRows[] = {
    // temporary: the path is only remembered
    {0x100038, EAt::File, true, "", "abcdef"},
    {0x100038, EAt::Nothing, true, "", nullptr},
    // write, create without replacing: refused when anything is there
    {0x24, EAt::File, false, nullptr, "abcdef"},
    {0x24, EAt::Folder, false, nullptr, nullptr},
    {0x24, EAt::DanglingLink, false, nullptr, nullptr},
    {0x24, EAt::Nothing, true, nullptr, "XY"},
    {0x34, EAt::File, false, nullptr, "abcdef"},
    {0x34, EAt::Nothing, true, "", "XY"},
    {0x2C, EAt::File, true, nullptr, "XY"},  // 0x08 replaces after all
    // read and write: append "a+"
    {0x70, EAt::File, true, "abcdef", "abcdefXY"},
    {0x71, EAt::Nothing, true, "", "XY"},
    // read and write, keep contents "r+"
    {0x32, EAt::File, true, "abcdef", "XYcdef"},
    {0x32, EAt::Nothing, false, nullptr, nullptr},
    // read and write otherwise "w+"
    {0x38, EAt::File, true, "", "XY"},
    {0x38, EAt::Nothing, true, "", "XY"},
    {0x31, EAt::File, true, "", "XY"},
    // write only, append "a"
    {0x361, EAt::File, true, nullptr, "abcdefXY"},  // the process log
    {0x361, EAt::Nothing, true, nullptr, "XY"},
    // write only, keep contents: must exist
    {0x22, EAt::File, true, nullptr, "XYcdef"},
    {0x22, EAt::Nothing, false, nullptr, nullptr},
    // write only otherwise "w"
    {0x28, EAt::File, true, nullptr, "XY"},
    {0x28, EAt::Nothing, true, nullptr, "XY"},
    // read only "r"
    {0x12, EAt::File, true, "abcdef", "abcdef"},
    {0x212, EAt::File, true, "abcdef", "abcdef"},
    {0x12, EAt::Nothing, false, nullptr, nullptr},
    // neither read nor write
    {0x02, EAt::File, false, nullptr, "abcdef"},
    {0x08, EAt::Nothing, false, nullptr, nullptr},
};

class FileOpenFlags : public testing::TestWithParam<SFlagRow> {};

// Runs one row from setup to disk. For 0x32 on a file, bits 0x10 and 0x20 make it readable and
// writable, the read yields "abcdef", and "XY" at offset 0 leaves "XYcdef". For 0x70 the same
// steps leave "abcdefXY", because an append stream writes at the end wherever the position was
// set.
TEST_P(FileOpenFlags, FollowsTheTable) {
  const SFlagRow& row = GetParam();
  test::CScratchDir dir;
  const std::string path = dir / "f";
  const std::string target = dir / "target";
  if (row.at == EAt::File) WriteAll(path, "abcdef");
  if (row.at == EAt::Folder) {
    ASSERT_TRUE(fileSystem()->MakeDir(path, false));
  }
  if (row.at == EAt::DanglingLink) {
    // The target is never created here, so if it exists later, the open must have created it
    // through the link.
    ASSERT_EQ(::symlink(target.c_str(), path.c_str()), 0);
  }

  CFile file;
  ASSERT_EQ(file.Open(path, row.flags), row.opens);
  if (row.opens) {
    EXPECT_EQ(file.canRead(), (row.flags & 0x10) != 0);
    EXPECT_EQ(file.canWrite(), (row.flags & 0x20) != 0);
    // No seek comes before this read, so it also pins the position an open leaves behind: the
    // start, even for the readable append flags 0x70.
    if (row.readBack) {
      char buf[16] = {};
      const uint32_t got = file.Read(buf, sizeof buf);
      EXPECT_EQ(std::string(buf, got), row.readBack);
    }
    // Goes back to the start after the read, so that rows which keep contents show an overwrite
    // and append rows show that the position is ignored.
    file.SeekToBegin();
    // A stream without write access must report 0 bytes, and the content check below then proves
    // that nothing reached the file.
    EXPECT_EQ(file.Write("XY", 2), file.canWrite() ? 2u : 0u);
    // Closing pushes buffered bytes out; ReadAll opens the path through a stream of its own and
    // would miss them otherwise.
    file.Close();
  }
  // In the temporary row on an existing file, "abcdef" here shows that "XY" went somewhere other
  // than the named path.
  if (row.after) {
    ASSERT_TRUE(fileSystem()->IsFile(path));
    EXPECT_EQ(ReadAll(path), row.after);
  } else if (row.at == EAt::Nothing) {
    EXPECT_EQ(fileSystem()->GetInfo(path).attributes, 0x80000000u) << "nothing created";
  }
  EXPECT_EQ(fileSystem()->GetInfo(target).attributes, 0x80000000u) << "a link is never followed";
}

// The test name generator may use only letters, digits and underscores, and names must be unique,
// which the index ensures. Row 4 becomes "x4_flags_24_at_dangling_link".
INSTANTIATE_TEST_SUITE_P(AllRows, FileOpenFlags, testing::ValuesIn(kFlagRows),
                         [](const testing::TestParamInfo<SFlagRow>& info) {
                           std::string name = "x" + std::to_string(info.index) + "_flags_";
                           char hex[16];
                           std::snprintf(hex, sizeof hex, "%X", info.param.flags);
                           name += hex;
                           name += "_at_";
                           for (char c : std::string(Name(info.param.at)))
                             name += c == ' ' ? '_' : c;
                           return name;
                         });

// Every bad path has to fail in both ways of opening: Open returns false and logs a line with its
// own name and the path, and Create returns null.
TEST(File, OpeningABadPathFailsWithALogLine) {
  test::CScratchDir dir;
  WriteAll(dir / "locked", "secret");
  ::chmod((dir / "locked").c_str(), 0);
  WriteAll(dir / "plain", "");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  struct Case {
    std::string path;
    uint32_t flags;
  } cases[] = {
      {dir / "missing", 0x12},
      {dir.path(), 0x12},
      {dir.path(), 0x32},
      {dir.path() + "/", 0x212},
      {dir / "missing/child", 0x28},
      {dir / "plain/child", 0x12},
      {dir / std::string(300, 'n'), 0x12},
      {dir / "fifo", 0x28},  // no reader: refused at once rather than waiting
      {dir / "locked", 0x12},
  };
  for (const Case& c : cases) {
    // Mode 0 does not stop the superuser, so this case would open successfully and fail the test.
    if (c.path == dir / "locked" && ::geteuid() == 0) continue;  // root reads anything
    CFile file;
    const std::string logged = test::LogDuring([&] { EXPECT_FALSE(file.Open(c.path, c.flags)); });
    EXPECT_NE(logged.find("CFile::Open"), std::string::npos) << c.path;
    EXPECT_NE(logged.find(c.path), std::string::npos) << logged;
    EXPECT_EQ(CFile::Create(c.path, c.flags), nullptr);
  }
}

// Opening a FIFO for reading normally blocks until a writer appears. Here the open must succeed at
// once and the read must report the end of the data.
TEST(File, FifoWithoutWriterDoesNotHang) {
  test::CScratchDir dir;
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);
  CFile file;
  ASSERT_TRUE(file.Open(dir / "fifo", 0x12));
  char c;
  EXPECT_EQ(file.Read(&c, 1), 0u);
}

// The file is never opened. Byte counts come back as 0, positions and sizes as -1, switches as
// false, and Flush and Close must do no harm.
TEST(File, ClosedFileRefusesEverything) {
  CFile file;
  char c = 0;
  EXPECT_EQ(file.Read(&c, 1), 0u);
  EXPECT_EQ(file.Write(&c, 1), 0u);
  EXPECT_EQ(file.Seek(0, 1), -1);
  EXPECT_EQ(file.GetSize(), -1);
  EXPECT_EQ(file.GetPosition(), -1);
  EXPECT_FALSE(file.SetSize(0));
  EXPECT_FALSE(file.Reopen(0x10));
  file.Flush();
  file.Close();
}

// Cutting the file to 10 bytes while 100 are still buffered would let a later flush write them all
// back, so SetSize has to flush first.
TEST(File, SetSizePushesBufferedBytesFirst) {
  test::CScratchDir dir;
  const std::string path = dir / "s";
  {
    // The inner scope destroys the file, and so closes it, before ReadAll looks at the disk.
    auto file = CFile::Create(path, 0x38);
    ASSERT_TRUE(file);
    const std::string hundred(100, 'z');
    ASSERT_EQ(file->Write(hundred.data(), 100), 100u);  // still in the stdio buffer
    EXPECT_EQ(file->GetSize(), 100) << "the size counts buffered bytes";
    ASSERT_TRUE(file->SetSize(10));
    EXPECT_EQ(file->GetSize(), 10);
    ASSERT_TRUE(file->SetSize(12));  // extension reads as zeros
  }
  EXPECT_EQ(ReadAll(path), std::string(10, 'z') + std::string(2, '\0'));
}

// The second argument picks the origin: 1 is the start, 2 the current position, 3 the end. With
// ten bytes written, the calls give 2, then 2 + 3 = 5, then 10 - 1 = 9. Other origins and a target
// before the start return -1.
TEST(File, SeekOriginsAndLargeOffsets) {
  test::CScratchDir dir;
  auto file = CFile::Create(dir / "big", 0x38);
  ASSERT_TRUE(file);
  file->Write("0123456789", 10);
  EXPECT_EQ(file->Seek(2, 1), 2);
  EXPECT_EQ(file->Seek(3, 2), 5);
  EXPECT_EQ(file->Seek(-1, 3), 9);
  EXPECT_EQ(file->Seek(0, 0), -1);
  EXPECT_EQ(file->Seek(0, 4), -1);
  EXPECT_EQ(file->Seek(-20, 1), -1);
  // 5 GiB plus 3 does not fit in 32 bits, so a narrowed offset anywhere would show up in the
  // results below.
  const int64_t beyond4G = (int64_t{5} << 30) + 3;
  EXPECT_EQ(file->Seek(beyond4G, 1), beyond4G);
  EXPECT_EQ(file->Write("!", 1), 1u);
  EXPECT_EQ(file->GetSize(), beyond4G + 1);
  EXPECT_EQ(file->GetPosition(), beyond4G + 1);
}

// C streams demand a flush or a positioning call when switching between reading and writing. The
// test makes none at two of the switches, so Read and Write must handle it themselves.
TEST(File, AlternatingReadsAndWritesStayInPlace) {
  test::CScratchDir dir;
  auto file = CFile::Create(dir / "rw", 0x38);
  ASSERT_TRUE(file);
  file->Write("hello", 5);
  char buf[8] = {};
  EXPECT_EQ(file->Read(buf, 8), 0u) << "at the end after writing";
  file->SeekToBegin();
  ASSERT_EQ(file->Read(buf, 2), 2u);
  EXPECT_EQ(file->Write("XY", 2), 2u);  // lands right after the two bytes read
  ASSERT_EQ(file->Read(buf, 8), 1u);
  EXPECT_EQ(buf[0], 'o');
  file->Close();
  EXPECT_EQ(ReadAll(dir / "rw"), "heXYo");
}

// Reopen changes access on the same file and keeps its bytes. Asking for neither 0x10 nor 0x20 is
// refused before the stream is touched; going back to read only must not lose the "HEADER" just
// written.
TEST(File, ReopenSwitchesAccessWithoutTruncating) {
  test::CScratchDir dir;
  WriteAll(dir / "movie", "header+frames");
  auto file = CFile::Create(dir / "movie", 0x312);
  ASSERT_TRUE(file);
  EXPECT_FALSE(file->canWrite());
  EXPECT_FALSE(file->Reopen(0x100)) << "no access asked for";
  EXPECT_TRUE(file->canRead()) << "and the stream is left as it was";
  ASSERT_TRUE(file->Reopen(0x330));
  EXPECT_TRUE(file->canWrite());
  EXPECT_EQ(file->GetSize(), 13);
  file->Seek(0, 1);
  file->Write("HEADER", 6);
  ASSERT_TRUE(file->Reopen(0x310));
  EXPECT_FALSE(file->canWrite());
  char buf[16] = {};
  file->SeekToBegin();
  ASSERT_EQ(file->Read(buf, sizeof buf), 13u);
  EXPECT_EQ(std::string(buf, 13), "HEADER+frames");
}

// An open stream outlives the removal of its name, so the failure shows that Reopen looks the path
// up again. Unlike a request without access bits, this failure leaves the file closed.
TEST(File, ReopenOfAVanishedFileClosesIt) {
  test::CScratchDir dir;
  WriteAll(dir / "gone", "x");
  auto file = CFile::Create(dir / "gone", 0x12);
  ASSERT_TRUE(file);
  ASSERT_TRUE(fileSystem()->RemoveFile(dir / "gone"));
  EXPECT_FALSE(file->Reopen(0x10));
  EXPECT_EQ(file->GetPosition(), -1) << "closed";
}

// The name given to a temporary file never appears in the folder, so Reopen must keep the existing
// stream's data instead of opening the path.
TEST(File, TemporaryFileReadsBackAndReopens) {
  test::CScratchDir dir;
  auto file = CFile::Create(dir / "named-only", 0x100038);
  ASSERT_TRUE(file);
  file->Write("scratch", 7);
  ASSERT_TRUE(file->Reopen(0x30));
  file->SeekToBegin();
  char buf[8] = {};
  EXPECT_EQ(file->Read(buf, 8), 7u);
  EXPECT_EQ(std::string(buf, 7), "scratch");
  EXPECT_TRUE(fileSystem()->GetDirectoryListing(dir.path(), "").entries.empty());
}

}  // namespace
}  // namespace zvk
