// Staged writes: the file in place changes only when the whole new content is on disk.

#include <gtest/gtest.h>

#include <filesystem>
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

}  // namespace
}  // namespace zvk::test
