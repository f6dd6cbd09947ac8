/*
 * Tests the path logic that CFlatFileSystem builds on a plain list of entries, using a subclass
 * that fills the list by hand. Folders need no entry of their own: "/rec/sub" exists because
 * "/rec/sub/b.txt" lies below it. Most tests start from FillPackage and compare names or stored
 * paths in list order, so the order of its entries is part of the expectations. Edits are judged
 * by their result and by the whole list left behind.
 */
#include "zvk/FlatFileSystem.h"

#include "zvk/MemFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace zvk {
namespace {

using Entry = IFileSystem::CDirectoryEntry;
using Strings = std::vector<std::string>;

constexpr uint32_t kDir = IFileSystem::kAttrDirectory;
constexpr uint32_t kFile = IFileSystem::kAttrFile;
constexpr uint32_t kNone = IFileSystem::kAttrNotFound;

// A flat file system whose medium is the test: entries are added by hand, and the
// editing operations go straight to the helpers of the base.
class CTestFlatFs : public CFlatFileSystem {
 public:
  // Stays 0 in this class; the refreshing subclass below counts in it.
  int updates = 0;

  // Stores the path exactly as given, with no check for duplicates or stray separators, so tests
  // can build malformed lists. The name is what follows the last "/": the whole text if there is
  // none, and empty for "/rec/x/".
  void Add(const std::string& path, uint32_t attributes, int64_t size = 0) {
    Entry e;
    e.path = path;
    e.name = path.substr(path.find_last_of('/') + 1);
    e.attributes = attributes;
    e.size = size;
    m_entries.push_back(e);
  }
  // Lists stored entries only, in list order. Implied folders such as "/rec" do not show up here.
  Strings Paths() const {
    Strings paths;
    for (const Entry& e : m_entries) paths.push_back(e.path);
    return paths;
  }

  // Gives a new, empty memory file for a stored file and null for folders and missing paths.
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t) override {
    return GetInfo(path).attributes == kFile ? CMemFile::Create() : nullptr;
  }
  // Resolves the path first, because DeleteFileImpl expects a full path.
  bool RemoveFile(const std::string& path) override { return DeleteFileImpl(GetFullPath(path)); }
  bool MakeDir(const std::string& path, bool recursive) override {
    return CreateDirectoryImpl(path, recursive);
  }
  bool RemoveDir(const std::string& path, bool recursive) override {
    return RemoveDirectoryImpl(path, recursive);
  }
  // Passes the path on unresolved, which lets a test see what the helper does with a relative one.
  bool DeleteStored(const std::string& path) { return DeleteFileImpl(path); }
};

// The package of a recording: a file, a folder with a file, a stored empty folder and a
// file at the top.
void FillPackage(CTestFlatFs& fs) {
  // "/rec" and "/rec/sub" are only implied. "/rec/Empty" has nothing below it, so it needs an
  // entry to exist, and its capital letter serves the tests that look it up in another case.
  fs.Add("/rec/a.seq", kFile, 10);
  fs.Add("/rec/sub/b.txt", kFile, 3);
  fs.Add("/rec/Empty", kDir);
  fs.Add("/top.txt", kFile, 1);
}

// One lookup and the entry expected back. Rows that find nothing expect empty strings and size 0.
struct SInfoCase {
  const char* path;
  uint32_t attributes;
  const char* fullPath;  // the entry's path
  const char* name;
  int64_t size;
};

TEST(FlatFileSystem, InfoFindsStoredAndImpliedEntries) {
  const SInfoCase cases[] = {
      {"/rec", kDir, "/rec", "rec", 0},
      {"/rec/a.seq", kFile, "/rec/a.seq", "a.seq", 10},
      {"/REC/A.SEQ", kFile, "/rec/a.seq", "a.seq", 10},  // stored spelling comes back
      {"/rec/sub", kDir, "/rec/sub", "sub", 0},
      {"/rec/sub/", kDir, "/rec/sub", "sub", 0},
      {"/rec/empty", kDir, "/rec/Empty", "Empty", 0},
      {"rec/a.seq", kFile, "/rec/a.seq", "a.seq", 10},      // relative to "/"
      {"\\rec\\a.seq", kNone, "", "", 0},  // a leading "\" is relative: "//rec/a.seq"
      {"/rec\\sub", kDir, "/rec/sub", "sub", 0},
      {"/", kDir, "/", "", 0},
      {"", kDir, "/", "", 0},
      {"/rec/a", kNone, "", "", 0},  // a prefix of a name is no directory
      {"/missing", kNone, "", "", 0},
      {"/rec/a.seq/x", kNone, "", "", 0},
  };
  CTestFlatFs fs;
  FillPackage(fs);
  for (const SInfoCase& c : cases) {
    SCOPED_TRACE(c.path);
    const Entry e = fs.GetInfo(c.path);
    EXPECT_EQ(e.attributes, c.attributes);
    EXPECT_EQ(e.path, c.fullPath);
    EXPECT_EQ(e.name, c.name);
    EXPECT_EQ(e.size, c.size);
    // The three queries must agree with the attributes. A missing path makes all of them false,
    // and a folder does not count for FileExists.
    EXPECT_EQ(fs.IsDirectory(c.path), c.attributes == kDir);
    EXPECT_EQ(fs.IsFile(c.path), c.attributes == kFile);
    EXPECT_EQ(fs.FileExists(c.path), c.attributes == kFile);
  }
}

// Refreshes stored entries when asked for one, and counts how often.
class CRefreshingFs : public CTestFlatFs {
 public:
  // The entry arrives by reference, so the new size is written into whatever object the caller
  // passes.
  bool UpdateDirectoryEntry(Entry& entry) override {
    ++updates;
    entry.size = 77;
    return true;
  }
};

// A refresh may be costly for a real medium, so only a lookup of a stored entry triggers one.
// Listings reuse what is stored, and the count stays at 1.
TEST(FlatFileSystem, InfoRefreshesOnlyTheStoredEntryAskedFor) {
  CRefreshingFs fs;
  FillPackage(fs);
  EXPECT_EQ(fs.GetInfo("/rec/a.seq").size, 77);
  EXPECT_EQ(fs.updates, 1);
  fs.GetInfo("/rec");  // implied: nothing stored to refresh
  fs.GetDirectoryListing("/rec", "");
  EXPECT_EQ(fs.updates, 1);
  // The refresh happens in place: listings see the new size.
  EXPECT_EQ(fs.GetDirectoryListing("/rec", "*.seq").entries.at(0).size, 77);
}

// Items stand in list order, and an implied folder takes the place of its first descendant: "sub"
// comes second because "/rec/sub/b.txt" is the second entry.
struct SListingCase {
  const char* directory;
  const char* pattern;
  const char* listedDirectory;
  Strings items;  // "name:attributes:path"
};

// Puts attributes in as a number, so the expected texts rely on kDir being 1 and kFile being 2.
std::string Describe(const Entry& e) {
  return e.name + ":" + std::to_string(e.attributes) + ":" + e.path;
}

// Matching ignores case and "|" separates alternative patterns. Stored children keep their stored
// path, while an implied one is built from the directory as it was asked for, hence "/REC/sub"
// beside "/rec/a.seq". A missing directory gives an empty listing, not an error.
TEST(FlatFileSystem, ListingsGiveEachChildOnce) {
  const SListingCase cases[] = {
      {"/rec", "", "/rec/", {"a.seq:2:/rec/a.seq", "sub:1:/rec/sub", "Empty:1:/rec/Empty"}},
      {"/REC/", "*", "/REC/", {"a.seq:2:/rec/a.seq", "sub:1:/REC/sub", "Empty:1:/rec/Empty"}},
      {"\\rec", "", "/rec/", {"a.seq:2:/rec/a.seq", "sub:1:/rec/sub", "Empty:1:/rec/Empty"}},
      {"/rec", "*.SEQ", "/rec/", {"a.seq:2:/rec/a.seq"}},
      {"/rec", "*.seq|s*", "/rec/", {"a.seq:2:/rec/a.seq", "sub:1:/rec/sub"}},
      {"/rec", "*.tif", "/rec/", {}},
      {"/", "", "/", {"rec:1:/rec", "top.txt:2:/top.txt"}},
      {"", "", "/", {"rec:1:/rec", "top.txt:2:/top.txt"}},  // the current directory
      {"rec", "", "rec/", {}},                               // not resolved
      {"/rec/a.seq", "", "/rec/a.seq/", {}},
      {"/missing", "", "/missing/", {}},
  };
  CTestFlatFs fs;
  FillPackage(fs);
  fs.Add("/rec/sub/c.txt", kFile);       // a second child of sub: still one "sub"
  // This path implies a folder "empty" that is already stored as "Empty". The two must merge, or
  // the listing would show the folder twice.
  fs.Add("/rec/empty/deeper.txt", kFile);  // below the stored folder, other case
  for (const SListingCase& c : cases) {
    SCOPED_TRACE(std::string(c.directory) + " " + c.pattern);
    const IFileSystem::CDirectoryListing listing = fs.GetDirectoryListing(c.directory, c.pattern);
    EXPECT_EQ(listing.fileSystem, &fs);
    EXPECT_EQ(listing.directory, c.listedDirectory);
    Strings items;
    for (const Entry& e : listing.entries) items.push_back(Describe(e));
    EXPECT_EQ(items, c.items);
  }
}

// The current directory is kept with a trailing "/" and in the spelling it was set with. Full
// paths drop that separator, so "" gives "/rec", and "../top.txt" climbs to "/top.txt". A leading
// "\" does not mean the root: "\x" is appended to "/rec/" and becomes "/rec//x".
TEST(FlatFileSystem, CurrentDirectoryResolvesRelativePaths) {
  CTestFlatFs fs;
  FillPackage(fs);
  EXPECT_EQ(fs.GetCurrentWorkingDirectory(), "/");
  EXPECT_TRUE(fs.SetCurrentWorkingDirectory("/rec"));
  EXPECT_EQ(fs.GetCurrentWorkingDirectory(), "/rec/");

  const std::pair<const char*, const char*> fullPaths[] = {
      {"a.seq", "/rec/a.seq"}, {"sub/b.txt", "/rec/sub/b.txt"}, {"../top.txt", "/top.txt"},
      {"", "/rec"},            {"/x\\y", "/x/y"},               {"\\x", "/rec//x"},
  };
  for (const auto& [path, full] : fullPaths) EXPECT_EQ(fs.GetFullPath(path), full) << path;
  EXPECT_TRUE(fs.IsFile("a.seq"));

  // Resolved against "/rec/" and found as "/rec/sub" regardless of case, yet the spelling "SUB" is
  // kept.
  EXPECT_TRUE(fs.SetCurrentWorkingDirectory("SUB"));
  EXPECT_EQ(fs.GetCurrentWorkingDirectory(), "/rec/SUB/");
  EXPECT_EQ(fs.GetDirectoryListing("", "").entries.size(), 1u);
  // Refusals leave the current directory alone.
  for (const char* refused : {"/missing", "/rec/a.seq", "nothing"}) {
    EXPECT_FALSE(fs.SetCurrentWorkingDirectory(refused)) << refused;
    EXPECT_EQ(fs.GetCurrentWorkingDirectory(), "/rec/SUB/");
  }
}

// The root is itself implied by the entries. With an empty list there is no parent to create
// anything in, not even recursively.
TEST(FlatFileSystem, EmptyListHasNoRootToWorkIn) {
  CTestFlatFs fs;
  EXPECT_FALSE(fs.IsDirectory("/"));
  EXPECT_FALSE(fs.SetCurrentWorkingDirectory("/"));
  EXPECT_FALSE(fs.MakeDir("/a", false));
  EXPECT_FALSE(fs.MakeDir("/a/b", true));
  EXPECT_TRUE(fs.Paths().empty());
  EXPECT_TRUE(fs.GetDirectoryListing("/", "").entries.empty());
  EXPECT_FALSE(fs.Copy("/a", "/b", true));  // streams and copies belong to the medium
}

// Expected outcome of one edit. True with both lists empty means that the edit succeeded without
// having anything to change.
struct SEditCase {
  const char* what;
  bool result;
  Strings added;    // stored paths appended at the end
  Strings removed;  // stored paths gone
};

// Runs one edit on a fresh package and compares the stored list with the expectation.
template <class Edit>
void ExpectEdit(const SEditCase& c, Edit edit) {
  SCOPED_TRACE(c.what);
  CTestFlatFs fs;
  FillPackage(fs);
  // Worked out before the edit runs: the surviving paths in their old order, then the added ones.
  // Comparing the full list also catches entries that were reordered or touched by mistake.
  Strings expected;
  for (const std::string& p : fs.Paths())
    if (std::find(c.removed.begin(), c.removed.end(), p) == c.removed.end()) expected.push_back(p);
  expected.insert(expected.end(), c.added.begin(), c.added.end());
  EXPECT_EQ(edit(fs), c.result);
  EXPECT_EQ(fs.Paths(), expected);
}

// A recursive call stores each missing level, parents first: "/rec/x/y" adds "/rec/x" and then
// "/rec/x/y". An existing folder counts as success and adds nothing. A file at the path or above
// it refuses the call and leaves no partial folders.
TEST(FlatFileSystem, CreatesDirectoriesBelowDirectories) {
  struct SCase {
    SEditCase edit;
    const char* path;
    bool recursive;
  };
  const SCase cases[] = {
      {{"new folder", true, {"/rec/new"}, {}}, "/rec/new", false},
      {{"trailing separator", true, {"/rec/new"}, {}}, "/rec/new/", false},
      {{"relative to the root", true, {"/new"}, {}}, "new", false},
      {{"top level: parent is the root", true, {"/new"}, {}}, "/new", false},
      {{"below a stored folder", true, {"/rec/Empty/x"}, {}}, "/rec/Empty/x", false},
      {{"missing parent", false, {}, {}}, "/rec/x/y", false},
      {{"missing parents, recursive", true, {"/rec/x", "/rec/x/y"}, {}}, "/rec/x/y", true},
      {{"existing implied folder", true, {}, {}}, "/rec/sub", false},
      {{"existing, other case", true, {}, {}}, "/REC/EMPTY", true},
      {{"a file in the way", false, {}, {}}, "/rec/a.seq", false},
      {{"a file on the way", false, {}, {}}, "/rec/a.seq/z", true},
  };
  for (const SCase& c : cases)
    ExpectEdit(c.edit, [&](CTestFlatFs& fs) { return fs.MakeDir(c.path, c.recursive); });

  // The table compares paths only, so a separate run checks the attributes, name and time of the
  // entry made.
  CTestFlatFs fs;
  FillPackage(fs);
  ASSERT_TRUE(fs.MakeDir("/rec/new", false));
  const Entry made = fs.GetInfo("/rec/new");
  EXPECT_EQ(made.attributes, kDir);
  EXPECT_EQ(made.name, "new");
  EXPECT_TRUE(made.modifiedTime.ok());
}

// Without the recursive flag a folder with children is refused. Removing "/rec/sub/b.txt" is
// enough to make the implied "/rec/sub" vanish. A folder that is already missing counts as
// removed, but a file is refused either way.
TEST(FlatFileSystem, RemovesDirectoriesAndWhatLiesBelow) {
  struct SCase {
    SEditCase edit;
    const char* path;
    bool recursive;
  };
  const SCase cases[] = {
      {{"children left", false, {}, {}}, "/rec/sub", false},
      {{"children removed first", true, {}, {"/rec/sub/b.txt"}}, "/rec/sub", true},
      {{"stored empty folder", true, {}, {"/rec/Empty"}}, "/rec/empty/", false},
      {{"whole tree", true, {}, {"/rec/a.seq", "/rec/sub/b.txt", "/rec/Empty"}}, "/rec", true},
      {{"missing folder", true, {}, {}}, "/missing", false},
      {{"a file", false, {}, {}}, "/top.txt", false},
      {{"a file, recursive", false, {}, {}}, "/top.txt", true},
  };
  for (const SCase& c : cases)
    ExpectEdit(c.edit, [&](CTestFlatFs& fs) { return fs.RemoveDir(c.path, c.recursive); });
}

// True means that no stored entry stands in the way, not that something was deleted: a missing,
// implied or relative path succeeds with the list unchanged. Only a stored folder gives false.
TEST(FlatFileSystem, DeletesStoredFilesByFullPath) {
  const std::pair<SEditCase, const char*> cases[] = {
      {{"stored file", true, {}, {"/rec/a.seq"}}, "/rec/a.seq"},
      {{"other case", true, {}, {"/rec/a.seq"}}, "/REC/A.SEQ"},
      {{"stored folder", false, {}, {}}, "/rec/Empty"},
      {{"implied folder: nothing stored", true, {}, {}}, "/rec/sub"},
      {{"missing", true, {}, {}}, "/missing"},
      {{"relative: not resolved", true, {}, {}}, "rec/a.seq"},
  };
  for (const auto& [edit, path] : cases)
    ExpectEdit(edit, [&](CTestFlatFs& fs) { return fs.DeleteStored(path); });
}

TEST(FlatFileSystem, MalformedStoredPathsNeitherListNorLoop) {
  // A package could name an entry with a trailing or doubled separator.
  CTestFlatFs fs;
  // Add gives this entry an empty name, since nothing follows its last "/".
  fs.Add("/rec/x/", kDir);
  fs.Add("/rec//y", kFile);
  fs.Add("/rec/z.txt", kFile);
  // A child without a name would send a recursive walk back to the folder it came from, so neither
  // listing may return one.
  for (const Entry& e : fs.GetDirectoryListing("/rec/x", "").entries) EXPECT_FALSE(e.name.empty());
  for (const Entry& e : fs.GetDirectoryListing("/rec", "").entries) EXPECT_FALSE(e.name.empty());
  // What can be removed goes; the malformed entries stay, and "/rec" with them.
  EXPECT_FALSE(fs.RemoveDir("/rec", true));
  EXPECT_EQ(fs.Paths(), (Strings{"/rec/x/", "/rec//y"}));
}

}  // namespace
}  // namespace zvk
