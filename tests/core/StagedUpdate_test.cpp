// Updates that move a stored file's bytes: the same bytes as the stream's own in-place
// moves, written beside the file and renamed over it; own-byte rewrites stay in place.

#include <gtest/gtest.h>

#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>

#include "FsTestSupport.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/StagedUpdate.h"

namespace zvk::test {
namespace {

// Passed both to OpenFile and to the CStagedUpdate constructor, so the stream and the update are
// set up with the same flags.
constexpr uint32_t kOpenUpdate = IFileSystem::kOpenExisting | IFileSystem::kRead | IFileSystem::kWrite;

// With the factor 7 and the prime 251, neighbouring bytes differ and the run repeats only every
// 251 bytes. No shift used below is a multiple of that (300 leaves 49, 2048 leaves 40, 700 leaves
// 198), so a block left at its old place fails the comparison.
std::string Pattern(size_t n) {
  std::string bytes(n, '\0');
  for (size_t i = 0; i < n; ++i) bytes[i] = static_cast<char>(i * 7 % 251);
  return bytes;
}

// Origin 1 counts from the start of the file, so `at` is absolute; when the seek lands elsewhere
// nothing is written.
bool WriteAt(IFile& f, int64_t at, const std::string& bytes) {
  return f.Seek(at, 1) == at && f.WriteBytes(bytes.data(), static_cast<uint32_t>(bytes.size()));
}

// A failed read returns a ten-character text that equals none of the contents expected here, so
// the caller's comparison fails.
std::string ReadWhole(IFile& f) {
  std::string bytes(static_cast<size_t>(f.GetSize()), '\0');
  if (f.Seek(0, 1) != 0 || !f.ReadBytes(bytes.data(), static_cast<uint32_t>(bytes.size()))) return "unreadable";
  return bytes;
}

// A renamed copy brings its own inode, while writing in place keeps the old one. Returns 0 when
// the file cannot be examined.
ino_t InodeOf(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? st.st_ino : 0;
}

// `edit` runs once on a memory file and once on the update, so it may use only what IFile offers.
// `name` becomes part of the test's name and must be unique.
struct SEditCase {
  const char* name;
  std::function<bool(IFile&)> edit;
  bool staged;
};

// Offsets refer to a 3000-byte file: an insert at 1000 has 2000 bytes to move and is staged, an
// insert at 3000 has none. A removal may ask for more than is left, 5000 bytes where 1000 follow.
const SEditCase kEdits[] = {
    {"InsertInTheMiddle", [](IFile& f) { return InsertBytes(&f, 1000, 300); }, true},
    {"InsertAtTheStart", [](IFile& f) { return InsertBytes(&f, 0, 2048); }, true},
    // The gap keeps the old bytes it covers and reads as zeros past the old end.
    {"InsertWhoseGapPassesTheEnd", [](IFile& f) { return InsertBytes(&f, 2900, 500); }, true},
    {"InsertAtTheEndMovesNothing", [](IFile& f) { return InsertBytes(&f, 3000, 10); }, false},
    {"RemoveInTheMiddle", [](IFile& f) { return RemoveBytes(&f, 500, 700); }, true},
    {"RemoveToTheEnd", [](IFile& f) { return RemoveBytes(&f, 2000, 5000); }, true},
    {"WritesThenAMove",
     [](IFile& f) {
       // The second write runs from 2990 to 3010, growing the file by 10 bytes before the move.
       // The insert at 5 then carries "abc" from 10 to 110, and "Z" is written after the move.
       return WriteAt(f, 10, "abc") && WriteAt(f, 2990, std::string(20, 'q')) && InsertBytes(&f, 5, 100) &&
              WriteAt(f, 0, "Z");
     },
     true},
    {"OwnBytesRewrittenInPlace",
     [](IFile& f) { return WriteAt(f, 100, std::string(50, 'w')) && WriteAt(f, 2990, "0123456789"); }, false},
    {"CutThenGrown", [](IFile& f) { return f.SetSize(1500) && f.SetSize(2000); }, true},
    {"TableGrowthThenRecords",
     [](IFile& f) { return InsertBytes(&f, 64, 128) && WriteAt(f, 64, std::string(128, '\xEE')) && RemoveBytes(&f, 2500, 30); },
     true},
};

void PrintTo(const SEditCase& c, std::ostream* out) { *out << c.name; }

class StagedEdits : public ::testing::TestWithParam<SEditCase> {};

TEST_P(StagedEdits, GiveTheBytesOfTheInPlaceEdit) {
  const SEditCase& c = GetParam();
  CScratchDir dir;
  const std::string path = dir / "recording.dat";
  const std::string old = Pattern(3000);
  WriteAll(path, old);
  CMemFile reference;
  ASSERT_TRUE(reference.WriteBytes(old.data(), static_cast<uint32_t>(old.size())));
  ASSERT_TRUE(c.edit(reference));
  const std::string expected(reinterpret_cast<const char*>(reference.data()), reference.size());

  const ino_t before = InodeOf(path);
  CStagedUpdate update(fileSystem(), path, fileSystem()->OpenFile(path, kOpenUpdate), kOpenUpdate);
  ASSERT_TRUE(c.edit(update));
  EXPECT_EQ(update.staged(), c.staged);
  EXPECT_EQ(ReadWhole(update), expected);  // reads see the update before it is committed
  // Holds for the unstaged cases too: even rewrites of the file's own bytes wait for Commit.
  EXPECT_EQ(ReadAll(path), old);
  ASSERT_TRUE(update.Commit());
  EXPECT_EQ(ReadAll(path), expected);
  EXPECT_EQ(InodeOf(path) != before, c.staged);  // a staged update replaced the file
  std::unique_ptr<IFile> followed = update.Release();
  ASSERT_TRUE(followed);
  EXPECT_EQ(ReadWhole(*followed), expected);  // the stream goes on with the new file
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

INSTANTIATE_TEST_SUITE_P(Edits, StagedEdits, ::testing::ValuesIn(kEdits),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(StagedUpdate, DiscardingOrClosingLeavesTheFileAsItWas) {
  CScratchDir dir;
  const std::string path = dir / "recording.dat";
  const std::string old = Pattern(3000);
  WriteAll(path, old);
  // Both ways out must drop the small write at 7 as well as the staged insert.
  for (bool close : {false, true}) {
    CStagedUpdate update(fileSystem(), path, fileSystem()->OpenFile(path, kOpenUpdate), kOpenUpdate);
    ASSERT_TRUE(WriteAt(update, 7, "x") && InsertBytes(&update, 100, 4096));
    if (close) {
      update.Close();
    } else {
      update.Discard();
      std::unique_ptr<IFile> stream = update.Release();
      ASSERT_TRUE(stream);
      EXPECT_EQ(ReadWhole(*stream), old);
    }
    EXPECT_EQ(ReadAll(path), old);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
  }
}

// A hook that returns false makes the step fail; steps other than writing go ahead.
bool RefuseEveryWrite(EStagedStep step, uint64_t) { return step != EStagedStep::kWrite; }

// No room for the copy: the move fails with a line in the log, and the stored file keeps
// every byte, also after the rest of the update is committed.
TEST(StagedUpdate, NoRoomForTheCopyFailsTheMoveAndKeepsTheFile) {
  CScratchDir dir;
  const std::string path = dir / "recording.dat";
  const std::string old = Pattern(3000);
  WriteAll(path, old);
  CStagedUpdate update(fileSystem(), path, fileSystem()->OpenFile(path, kOpenUpdate), kOpenUpdate);
  SetStagedSaveHook(&RefuseEveryWrite);
  bool moved = true;
  const std::string log = LogDuring([&] { moved = InsertBytes(&update, 0, 2048); });
  // The hook outlives this update, so it is cleared before the checks.
  SetStagedSaveHook(nullptr);
  EXPECT_FALSE(moved);
  EXPECT_FALSE(update.staged());
  EXPECT_NE(log.find("the file is left as it was"), std::string::npos) << log;
  update.Discard();
  EXPECT_EQ(ReadAll(path), old);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace zvk::test
