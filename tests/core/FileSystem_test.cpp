#include "zvk/File.h"

#include "FsTestSupport.h"

#include <fnmatch.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <set>
#include <sstream>

namespace zvk {
namespace {

namespace stdfs = std::filesystem;
using test::WriteAll;

std::set<std::string> Names(const IFileSystem::CDirectoryListing& listing) {
  std::set<std::string> names;
  for (const auto& e : listing.entries) names.insert(e.name);
  return names;
}

// What the disk holds, matched independently: case-folded shell patterns, '|' between
// alternatives, dangling links left out.
std::set<std::string> OnDisk(const std::string& dir, const std::string& patterns) {
  std::vector<std::string> alternatives;
  std::stringstream split(patterns);
  for (std::string p; std::getline(split, p, '|');) alternatives.push_back(p);
  std::set<std::string> names;
  for (const auto& item : stdfs::directory_iterator(dir)) {
    const std::string name = item.path().filename();
    if (!stdfs::exists(item.path())) continue;
    bool match = patterns.empty();
    for (const auto& p : alternatives)
      match |= ::fnmatch(p.c_str(), name.c_str(), FNM_CASEFOLD) == 0;
    if (match) names.insert(name);
  }
  return names;
}

class ListingFolder : public testing::Test {
 protected:
  void SetUp() override {
    WriteAll(dir / "a.txt", "aaa");
    WriteAll(dir / "B.TXT", "bbbbb");
    WriteAll(dir / "c.dat", "c");
    WriteAll(dir / "noext", "");
    WriteAll(dir / "ab.txt.bak", "x");
    ASSERT_TRUE(fileSystem()->MakeDir(dir / "sub", false));
    WriteAll(dir / "sub/inner.txt", "hidden from the top level");
    ASSERT_EQ(::symlink((dir / "a.txt").c_str(), (dir / "link.txt").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "sub").c_str(), (dir / "linkdir").c_str()), 0);
    ASSERT_EQ(::symlink((dir / "none").c_str(), (dir / "dead.txt").c_str()), 0);
  }
  test::CScratchDir dir;
};

TEST_F(ListingFolder, WildcardListingsAgreeWithTheDisk) {
  const char* patterns[] = {"",    "*",      "*.txt", "*.TXT|*.dat", "?.txt",
                            "sub", "*.txt*", "a*",    "*ext",        "nomatch"};
  for (const char* pattern : patterns) {
    const auto listing = fileSystem()->GetDirectoryListing(dir.path(), pattern);
    EXPECT_EQ(listing.fileSystem, fileSystem());
    EXPECT_EQ(listing.directory, dir.path());
    EXPECT_EQ(Names(listing), OnDisk(dir.path(), pattern)) << "pattern " << pattern;
  }
  EXPECT_THAT(Names(fileSystem()->GetDirectoryListing(dir.path(), "*.txt")),
              testing::ElementsAre("B.TXT", "a.txt", "link.txt"));
}

TEST_F(ListingFolder, EntriesCarryPathSizeAttributesAndTime) {
  const auto listing = fileSystem()->GetDirectoryListing(dir.path(), "");
  ASSERT_FALSE(listing.entries.empty());
  for (const auto& e : listing.entries) {
    SCOPED_TRACE(e.name);
    EXPECT_EQ(e.path, dir / e.name);
    struct stat st {};
    ASSERT_EQ(::stat(e.path.c_str(), &st), 0);
    EXPECT_EQ(e.size, st.st_size);
    EXPECT_EQ(e.modifiedTime.asTimestampUnix(), st.st_mtime);
    EXPECT_EQ(e.modifiedTime.timeZoneType(), CDateTime::Unknown);
    // Links are never directories, so walks over listings cannot leave the tree.
    const bool realDir = e.name == "sub";
    EXPECT_EQ(e.attributes, realDir ? 5u : 6u);
  }
}

TEST_F(ListingFolder, FindTakesThePatternFromTheLastItem) {
  EXPECT_EQ(Names(fileSystem()->Find(dir / "*.dat")), std::set<std::string>{"c.dat"});
  const std::string cwd = fileSystem()->GetCurrentWorkingDirectory();
  ASSERT_TRUE(fileSystem()->SetCurrentWorkingDirectory(dir / "sub"));
  EXPECT_EQ(Names(fileSystem()->Find("*.txt")), std::set<std::string>{"inner.txt"});
  EXPECT_EQ(Names(fileSystem()->GetDirectoryListing("", "")), std::set<std::string>{"inner.txt"});
  EXPECT_EQ(Names(fileSystem()->GetDirectoryListing("..", "c*")), std::set<std::string>{"c.dat"});
  ASSERT_TRUE(fileSystem()->SetCurrentWorkingDirectory(cwd));
}

TEST(FileSystem, ListingOfAMissingFolderIsEmpty) {
  test::CScratchDir dir;
  const auto listing = fileSystem()->GetDirectoryListing(dir / "missing", "");
  EXPECT_TRUE(listing.entries.empty());
  EXPECT_EQ(listing.directory, dir / "missing");
}

TEST(FileSystem, GetInfoOfRootTrailingSeparatorsAndMissingPaths) {
  test::CScratchDir dir;
  WriteAll(dir / "ro", "1234");
  ::chmod((dir / "ro").c_str(), 0444);
  const auto root = fileSystem()->GetInfo("/");
  EXPECT_EQ(root.name, "/");
  EXPECT_EQ(root.path, "/");
  EXPECT_TRUE(root.attributes & 1u);

  const auto trailing = fileSystem()->GetInfo(dir.path() + "/");
  EXPECT_EQ(trailing.path, dir.path());
  EXPECT_EQ(trailing.name, stdfs::path(dir.path()).filename().string());
  EXPECT_EQ(trailing.attributes, 5u);

  const auto ro = fileSystem()->GetInfo(dir / "ro");
  EXPECT_EQ(ro.attributes, 2u);
  EXPECT_EQ(ro.size, 4);

  const auto missing = fileSystem()->GetInfo(dir / "nope");
  EXPECT_EQ(missing.attributes, 0x80000000u);
  EXPECT_EQ(missing.name, "nope");
  EXPECT_EQ(missing.path, dir / "nope");
  EXPECT_EQ(missing.size, 0);

  EXPECT_FALSE(fileSystem()->IsFile(dir / "nope"));
  EXPECT_FALSE(fileSystem()->IsDirectory(dir / "nope"));
  EXPECT_TRUE(fileSystem()->IsDirectory(dir.path()));
  EXPECT_FALSE(fileSystem()->FileExists(dir.path())) << "a folder is no file";
  EXPECT_TRUE(fileSystem()->FileExists(dir / "ro"));
}

TEST(FileSystem, FullPathsResolveByTextAgainstTheCurrentFolder) {
  test::CScratchDir dir;
  const std::string cwd = fileSystem()->GetCurrentWorkingDirectory();
  ASSERT_TRUE(fileSystem()->SetCurrentWorkingDirectory(dir.path()));
  const std::string here = fileSystem()->GetCurrentWorkingDirectory();
  EXPECT_EQ(fileSystem()->GetFullPath("x\\y/../z"), here + "/x/z");
  EXPECT_EQ(fileSystem()->GetFullPath("/abs\\p"), "/abs/p");
  EXPECT_EQ(fileSystem()->GetFullPath("../up"), stdfs::path(here).parent_path().string() + "/up");
  ASSERT_TRUE(fileSystem()->SetCurrentWorkingDirectory(cwd));
  EXPECT_FALSE(fileSystem()->SetCurrentWorkingDirectory(dir / "missing"));
}

TEST(FileSystem, MakeDirAndRemoveDir) {
  test::CScratchDir dir;
  EXPECT_FALSE(fileSystem()->MakeDir(dir / "a/b/c", false)) << "parent missing";
  EXPECT_TRUE(fileSystem()->MakeDir(dir / "a/b/c", true));
  EXPECT_TRUE(fileSystem()->IsDirectory(dir / "a/b/c"));
  EXPECT_TRUE(fileSystem()->MakeDir(dir / "a/b", true)) << "exists already";
  EXPECT_FALSE(fileSystem()->MakeDir(dir / "a/b", false));
  WriteAll(dir / "file", "");
  EXPECT_FALSE(fileSystem()->MakeDir(dir / "file/sub", true)) << "a prefix is a file";

  WriteAll(dir / "a/b/c/leaf", "1");
  EXPECT_FALSE(fileSystem()->RemoveDir(dir / "a", false)) << "not empty";
  EXPECT_TRUE(fileSystem()->RemoveDir(dir / "a", true));
  EXPECT_FALSE(fileSystem()->IsDirectory(dir / "a"));
  EXPECT_FALSE(fileSystem()->RemoveDir(dir / "a", true)) << "already gone";
}

TEST(FileSystem, RecursiveRemovalNeverLeavesTheFolder) {
  test::CScratchDir dir;
  const std::string outside = dir / "outside";
  ASSERT_TRUE(fileSystem()->MakeDir(outside + "/deep", true));
  WriteAll(outside + "/precious.txt", "keep me");
  WriteAll(outside + "/deep/also.txt", "keep me too");

  const std::string victim = dir / "victim";
  ASSERT_TRUE(fileSystem()->MakeDir(victim + "/sub/deeper", true));
  WriteAll(victim + "/sub/deeper/file", "x");
  WriteAll(victim + "/top", "y");
  ASSERT_EQ(::symlink(outside.c_str(), (victim + "/linkdir").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/precious.txt").c_str(), (victim + "/sub/linkfile").c_str()), 0);
  ASSERT_EQ(::symlink((outside + "/none").c_str(), (victim + "/dangling").c_str()), 0);

  // A link to a folder is refused as the folder to remove, and nothing behind it goes.
  ASSERT_EQ(::symlink(outside.c_str(), (dir / "alias").c_str()), 0);
  EXPECT_FALSE(fileSystem()->RemoveDir(dir / "alias", true));
  EXPECT_FALSE(fileSystem()->RemoveDir(dir / "alias/", true));

  EXPECT_TRUE(fileSystem()->RemoveDir(victim, true));
  EXPECT_FALSE(stdfs::exists(stdfs::symlink_status(victim)));
  EXPECT_EQ(test::ReadAll(outside + "/precious.txt"), "keep me");
  EXPECT_EQ(test::ReadAll(outside + "/deep/also.txt"), "keep me too");
  EXPECT_TRUE(stdfs::is_symlink(dir / "alias"));
}

TEST(FileSystem, RemovalStopsAtTheFirstItemItCannotRemove) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may remove anything";
  test::CScratchDir dir;
  ASSERT_TRUE(fileSystem()->MakeDir(dir / "t/locked", true));
  WriteAll(dir / "t/locked/f", "");
  ::chmod((dir / "t/locked").c_str(), 0555);
  EXPECT_FALSE(fileSystem()->RemoveDir(dir / "t", true));
  EXPECT_TRUE(stdfs::exists(dir / "t/locked/f"));
  ::chmod((dir / "t/locked").c_str(), 0755);
}

TEST(FileSystem, TemporaryNamesAreFreshPrivateAndPrefixed) {
  test::CScratchDir dir;
  const char* saved = std::getenv("TMPDIR");
  const std::string savedValue = saved ? saved : "";
  ::setenv("TMPDIR", dir.path().c_str(), 1);

  const std::string a = fileSystem()->GetTempFilename();
  const std::string b = fileSystem()->GetTempFilename();
  const std::string folder = fileSystem()->CreateTempDirectory();
  {
    auto temp = fileSystem()->CreateTempFile();
    ASSERT_TRUE(temp);
    EXPECT_TRUE(temp->canRead());
    EXPECT_TRUE(temp->canWrite());
    temp->Write("temp data", 9);
    temp->SeekToBegin();
    char buf[9];
    EXPECT_EQ(temp->Read(buf, 9), 9u);
    EXPECT_EQ(std::string(buf, 9), "temp data");
  }
  if (saved)
    ::setenv("TMPDIR", savedValue.c_str(), 1);
  else
    ::unsetenv("TMPDIR");

  EXPECT_NE(a, b);
  for (const std::string& name : {a, b, folder}) {
    EXPECT_EQ(stdfs::path(name).parent_path(), stdfs::path(dir.path()));
    EXPECT_EQ(stdfs::path(name).filename().string().rfind("tim", 0), 0u) << name;
  }
  struct stat st {};
  ASSERT_EQ(::lstat(a.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  ASSERT_EQ(::lstat(folder.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  // The two names and the folder, nothing left by the temporary file.
  EXPECT_EQ(Names(fileSystem()->GetDirectoryListing(dir.path(), "")).size(), 3u);
}

TEST(FileSystem, MoveRenamesAndRemoveFileDeletes) {
  test::CScratchDir dir;
  WriteAll(dir / "from", "m");
  EXPECT_TRUE(fileSystem()->Move(dir / "from", dir / "to"));
  EXPECT_FALSE(fileSystem()->FileExists(dir / "from"));
  EXPECT_EQ(test::ReadAll(dir / "to"), "m");
  EXPECT_FALSE(fileSystem()->Move(dir / "from", dir / "again"));
  EXPECT_TRUE(fileSystem()->RemoveFile(dir / "to"));
  EXPECT_FALSE(fileSystem()->RemoveFile(dir / "to"));
}

TEST(FileSystem, OpenFileHandsOutOwnedStreams) {
  test::CScratchDir dir;
  EXPECT_EQ(fileSystem()->OpenFile(dir / "missing", 0x12), nullptr);
  auto out = fileSystem()->OpenFile(dir / "new", 0x28);
  ASSERT_TRUE(out);
  EXPECT_TRUE(out->WriteString(std::string("content")));
  out.reset();
  EXPECT_EQ(test::ReadAll(dir / "new"), "content");
}

}  // namespace
}  // namespace zvk
