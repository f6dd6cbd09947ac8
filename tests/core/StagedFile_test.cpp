// Staged writes: the file in place changes only when the whole new content is on disk.

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

#include "FsTestSupport.h"
#include "zvk/File.h"
#include "zvk/StagedFile.h"

namespace zvk::test {
namespace {

size_t EntriesIn(const std::string& folder) {
  size_t n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++n;
  return n;
}

bool WriteStaged(const std::string& path, const std::string& bytes, bool commit) {
  CStagedFile staged;
  std::unique_ptr<IFile> file = staged.Open(fileSystem(), path, IFileSystem::kCreateAlways | IFileSystem::kWrite);
  if (!file) return false;
  const bool written = file->Write(bytes.data(), static_cast<uint32_t>(bytes.size())) == bytes.size();
  if (!commit) {
    staged.Discard(std::move(file));
    return written;
  }
  return staged.Commit(std::move(file)) && written;
}

TEST(StagedFile, TheOldFileStaysUntilCommitAndAfterDiscard) {
  CScratchDir dir;
  const std::string path = dir / "settings.xml";
  WriteAll(path, "old");
  EXPECT_TRUE(WriteStaged(path, "discarded", false));
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_TRUE(WriteStaged(path, "new content", true));
  EXPECT_EQ(ReadAll(path), "new content");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);  // no staging file left behind
}

// Bytes the stream still buffers reach the disk only when it is closed; when the disk
// refuses them there, the short file must not replace the old one.
TEST(StagedFile, ContentRefusedOnlyAtCloseKeepsTheOldFile) {
  CScratchDir dir;
  const std::string path = dir / "palette.pal";
  WriteAll(path, "old");
  bool committed = true;
  {
    CFileSizeCap cap(64);
    ASSERT_TRUE(cap.active());
    committed = WriteStaged(path, std::string(1000, 'x'), true);
  }
  EXPECT_FALSE(committed);
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}


// ---- What a staged save may replace ----------------------------------------------------

struct SReplaceCase {
  const char* name;
  // Makes what stands at `path` (beside it `dir`); false when the test cannot run here.
  std::function<bool(const std::string& dir, const std::string& path)> make;
  bool saves;
  // Checks what stands afterwards.
  std::function<void(const std::string& dir, const std::string& path)> check;
};

mode_t ModeOf(const std::string& path, bool follow) {
  struct stat st {};
  if ((follow ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0) return 0;
  return st.st_mode;
}

const SReplaceCase kReplaceCases[] = {
    {"SymbolicLink",
     [](const std::string& dir, const std::string& path) {
       WriteAll(dir + "/real.dat", "old");
       return ::symlink("real.dat", path.c_str()) == 0;
     },
     true,
     [](const std::string& dir, const std::string& path) {
       EXPECT_TRUE(S_ISLNK(ModeOf(path, false)));  // the link stays and names the new bytes
       EXPECT_EQ(ReadAll(dir + "/real.dat"), "new bytes");
     }},
    {"LinkToAMissingFile",
     [](const std::string&, const std::string& path) { return ::symlink("made.dat", path.c_str()) == 0; },
     true,
     [](const std::string& dir, const std::string& path) {
       EXPECT_TRUE(S_ISLNK(ModeOf(path, false)));
       EXPECT_EQ(ReadAll(dir + "/made.dat"), "new bytes");
     }},
    {"Fifo", [](const std::string&, const std::string& path) { return ::mkfifo(path.c_str(), 0600) == 0; }, false,
     [](const std::string&, const std::string& path) { EXPECT_TRUE(S_ISFIFO(ModeOf(path, false))); }},
    {"CharacterDevice",
     [](const std::string&, const std::string& path) {
       // The device numbers of the null device; only root may make a device node.
       return ::geteuid() == 0 && ::mknod(path.c_str(), S_IFCHR | 0600, makedev(1, 3)) == 0;
     },
     false, [](const std::string&, const std::string& path) { EXPECT_TRUE(S_ISCHR(ModeOf(path, false))); }},
    {"Folder", [](const std::string&, const std::string& path) { return ::mkdir(path.c_str(), 0700) == 0; }, false,
     [](const std::string&, const std::string& path) { EXPECT_TRUE(S_ISDIR(ModeOf(path, false))); }},
    {"FileOfMode0640",
     [](const std::string&, const std::string& path) {
       WriteAll(path, "old");
       return ::chmod(path.c_str(), 0640) == 0;
     },
     true,
     [](const std::string&, const std::string& path) {
       EXPECT_EQ(ModeOf(path, false) & 07777, 0640u);
       EXPECT_EQ(ReadAll(path), "new bytes");
     }},
};

void PrintTo(const SReplaceCase& c, std::ostream* out) { *out << c.name; }

class StagedReplace : public ::testing::TestWithParam<SReplaceCase> {};

TEST_P(StagedReplace, FollowsLinksRefusesWhatIsNoRegularFileAndKeepsTheMode) {
  const SReplaceCase& c = GetParam();
  CScratchDir dir;
  const std::string path = dir / "target.dat";
  if (!c.make(dir.path(), path)) GTEST_SKIP() << "cannot make a " << c.name << " here (mknod needs root)";
  const size_t entries = EntriesIn(dir.path());
  bool saved = false;
  const std::string log = LogDuring([&] { saved = WriteStaged(path, "new bytes", true); });
  EXPECT_EQ(saved, c.saves);
  if (!c.saves) {
    EXPECT_NE(log.find("is not replaced"), std::string::npos) << log;
  }
  c.check(dir.path(), path);
  EXPECT_EQ(EntriesIn(dir.path()), entries + (c.saves && std::string(c.name) == "LinkToAMissingFile" ? 1 : 0));
}

INSTANTIATE_TEST_SUITE_P(Targets, StagedReplace, ::testing::ValuesIn(kReplaceCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A killed save leaves its staged file; the next save of the same file clears what dead
// processes left, and nothing of a running process or of the user's.
TEST(StagedFile, ASuccessfulSaveRemovesWhatKilledSavesLeft) {
  CScratchDir dir;
  const std::string path = dir / "movie.sfmov";
  WriteAll(path, "old");
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ASSERT_GT(child, 0);
  ::waitpid(child, nullptr, 0);
  const std::string dead = path + ".tmp" + std::to_string(child) + "-0-0";
  const std::string running = path + ".tmp" + std::to_string(::getpid()) + "-99-0";
  const std::string users = path + ".tmp" + std::to_string(child) + "-notes";
  for (const std::string& name : {dead, running, users}) WriteAll(name, "left");
  ASSERT_TRUE(WriteStaged(path, "new", true));
  EXPECT_EQ(ReadAll(path), "new");
  EXPECT_FALSE(std::filesystem::exists(dead));
  EXPECT_TRUE(std::filesystem::exists(running));
  EXPECT_TRUE(std::filesystem::exists(users));
}

bool FailFromThirdWrite(EStagedStep step, uint64_t writes) { return step != EStagedStep::kWrite || writes < 2; }

// A disk that fills up part way through (the hook refuses the third piece written).
TEST(StagedFile, AWriteRefusedPartWayKeepsTheOldFile) {
  CScratchDir dir;
  const std::string path = dir / "frames.dat";
  WriteAll(path, "old");
  SetStagedSaveHook(&FailFromThirdWrite);
  const bool saved = WriteStaged(path, std::string(1 << 20, 'x'), true);
  SetStagedSaveHook(nullptr);
  EXPECT_FALSE(saved);
  EXPECT_EQ(ReadAll(path), "old");
  EXPECT_EQ(EntriesIn(dir.path()), 1u);
}

}  // namespace
}  // namespace zvk::test
