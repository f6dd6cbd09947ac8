/*
 * Exercises IFileSystem::Copy between streams, files and file systems, then the lookup that maps a
 * URI to a file system. The copy tests share a fixture with a source file and a list that collects
 * progress reports, which is compared with the exact sequence Expected builds. CRootedFs stands in
 * for a file system with copies of its own and logs which one was chosen, so its capability bits
 * can be tied to the route taken. The URI tests work on the shared handler table and check both
 * the handler returned and the rewritten path.
 */
#include "zvk/IFileSystem.h"

#include "FsTestSupport.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <random>
#include <utility>
#include <vector>

namespace zvk {
namespace {

using test::ReadAll;
using Calls = std::vector<std::pair<int64_t, int64_t>>;

// The step between progress reports that Expected assumes; a different block size in the copy
// would change every expected list.
constexpr int64_t kBlock = 0x80000;
// Six full blocks and 12345 bytes, so a complete copy makes eight reports: the opening one and
// seven for data.
constexpr int64_t kSize = 3 * 1024 * 1024 + 12345;  // several blocks and a partial one

// The context must point to a Calls list; each report is appended as total, then done.
void Record(int64_t total, int64_t done, void* context) {
  static_cast<Calls*>(context)->emplace_back(total, done);
}

// The reports of one block copy of `count` bytes, shifted by the two offsets.
Calls Expected(int64_t count, int64_t totalOffset = 0, int64_t doneOffset = 0) {
  // The opening report comes before any data, so a count of 0 still yields one entry.
  Calls calls{{count + totalOffset, doneOffset}};
  for (int64_t done = 0; done < count;) {
    // The last step is cut to the count: for kBlock + 5 the done values are 0, 524288 and 524293.
    done = std::min(done + kBlock, count);
    calls.emplace_back(count + totalOffset, done + doneOffset);
  }
  return calls;
}

std::string RandomText(size_t n) {
  // The fixed seed gives the same data on every run.
  std::mt19937 rng(1234);
  std::string s(n, '\0');
  for (char& c : s) c = static_cast<char>(rng());
  return s;
}

// GoogleTest builds a new fixture for each test, so each starts with its own directory, a fresh
// src.bin and an empty call list.
class Copying : public testing::Test {
 protected:
  void SetUp() override {
    data = RandomText(kSize);
    test::WriteAll(dir / "src.bin", data);
  }
  test::CScratchDir dir;
  std::string data;
  // Reports accumulate here, so a test that checks a second copy must clear the list first.
  Calls calls;
};

TEST_F(Copying, StreamToStream) {
  auto src = fileSystem()->OpenFile(dir / "src.bin", 0x12);
  ASSERT_TRUE(src);
  CMemFile dst;
  src->SetPosition(100);  // the whole-stream form rewinds
  ASSERT_TRUE(IFileSystem::Copy(src.get(), &dst, Record, &calls));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(dst.data()), dst.size()), data);
  EXPECT_EQ(calls, Expected(kSize));
  EXPECT_EQ(src->GetPosition(), kSize) << "left where the copy stopped";

  calls.clear();
  CMemFile part;
  // With a count the copy starts at the current position and does not rewind, hence the substring
  // from 10.
  src->SetPosition(10);
  ASSERT_TRUE(IFileSystem::Copy(src.get(), &part, kBlock + 5, Record, &calls));
  EXPECT_EQ(std::string(reinterpret_cast<char*>(part.data()), part.size()),
            data.substr(10, kBlock + 5));
  EXPECT_EQ(calls, Expected(kBlock + 5));
}

TEST_F(Copying, FileToFileOnTheLocalDisk) {
  ASSERT_TRUE(IFileSystem::Copy(fileSystem(), dir / "src.bin", fileSystem(), dir / "dst.bin", false,
                                Record, &calls));
  EXPECT_EQ(ReadAll(dir / "dst.bin"), data);
  // A copy between two paths must report the same steps as a copy between streams.
  EXPECT_EQ(calls, Expected(kSize));
}

TEST_F(Copying, FileIntoAStreamAndStreamIntoAFile) {
  CMemFile mem;
  mem.Write("head", 4);
  ASSERT_TRUE(IFileSystem::Copy(fileSystem(), dir / "src.bin", &mem, Record, &calls));
  // The destination stream is not rewound or cleared: the data lands at its position, after
  // "head".
  EXPECT_EQ(std::string(reinterpret_cast<char*>(mem.data()), mem.size()), "head" + data);
  EXPECT_EQ(calls, Expected(kSize));

  calls.clear();
  mem.SetPosition(2);  // the whole-stream form rewinds
  ASSERT_TRUE(IFileSystem::Copy(&mem, fileSystem(), dir / "whole.bin", true, Record, &calls));
  EXPECT_EQ(ReadAll(dir / "whole.bin"), "head" + data);
  // Rewinding brings the four bytes of "head" back into the copy and into the total.
  EXPECT_EQ(calls, Expected(kSize + 4));

  calls.clear();
  mem.SetPosition(4);  // the counted form starts at the position
  ASSERT_TRUE(
      IFileSystem::Copy(&mem, fileSystem(), dir / "counted.bin", kSize, false, Record, &calls));
  EXPECT_EQ(ReadAll(dir / "counted.bin"), data);
  EXPECT_EQ(calls, Expected(kSize));
}

TEST_F(Copying, EmptyCopyReportsOnce) {
  CMemFile a, b;
  EXPECT_TRUE(IFileSystem::Copy(&a, &b, 0, Record, &calls));
  EXPECT_EQ(calls, (Calls{{0, 0}}));
  EXPECT_FALSE(IFileSystem::Copy(&a, &b, -1, Record, &calls)) << "negative counts are refused";
  // The typed zero selects the form with a count; a bare 0 could also be taken as a null progress
  // function.
  EXPECT_FALSE(IFileSystem::Copy(nullptr, &b, int64_t{0}));
  EXPECT_TRUE(IFileSystem::Copy(&a, &b)) << "progress is optional";
}

TEST_F(Copying, ShortSourceFailsAndRemovesTheDestinationFile) {
  auto src = fileSystem()->OpenFile(dir / "src.bin", 0x12);
  ASSERT_TRUE(src);
  CMemFile dst;
  EXPECT_FALSE(IFileSystem::Copy(src.get(), &dst, kSize + 100, Record, &calls));
  // The total stays at the requested size while done stops at what the source could deliver.
  EXPECT_EQ(calls.back(), std::make_pair(kSize + 100, kSize)) << "reported up to the end";
  EXPECT_EQ(dst.GetSize(), kSize) << "a caller's stream keeps what was written";

  // The failed copy left the source at its end, and the counted form would start from there.
  src->SeekToBegin();
  EXPECT_FALSE(IFileSystem::Copy(src.get(), fileSystem(), dir / "short.bin", kSize + 1, true));
  // Here the copy created the destination itself, so a source one byte short must leave no partial
  // file.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "short.bin"));
}

TEST_F(Copying, NoOverwriteLeavesAnExistingDestination) {
  test::WriteAll(dir / "dst.bin", "existing");
  EXPECT_FALSE(
      IFileSystem::Copy(fileSystem(), dir / "src.bin", fileSystem(), dir / "dst.bin", false));
  // The refusal has to come before the destination is opened for replacement, or its old content
  // would be lost.
  EXPECT_EQ(ReadAll(dir / "dst.bin"), "existing");
  CMemFile mem;
  mem.Write("x", 1);
  EXPECT_FALSE(IFileSystem::Copy(&mem, fileSystem(), dir / "dst.bin", false));
  EXPECT_EQ(ReadAll(dir / "dst.bin"), "existing");
  EXPECT_TRUE(
      IFileSystem::Copy(fileSystem(), dir / "src.bin", fileSystem(), dir / "dst.bin", true));
  EXPECT_EQ(ReadAll(dir / "dst.bin"), data);
  EXPECT_FALSE(IFileSystem::Copy(fileSystem(), dir / "missing", fileSystem(), dir / "x", true));
  // A source that cannot be opened must not leave an empty destination behind.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "x"));
  EXPECT_FALSE(IFileSystem::Copy(nullptr, dir / "src.bin", fileSystem(), dir / "x", true));
}

// A file system over a folder of the local disk that declares its own copies to and from
// other file systems (capability 0x4, or 0x2 for copies within itself) and records them.
class CRootedFs : public CFileSystem {
 public:
  // The capability bits are handed back unchanged by GetCapabilities, so each test decides which
  // route IFileSystem::Copy sees.
  CRootedFs(std::string root, uint32_t caps) : m_root(std::move(root)), m_caps(caps) {}
  uint32_t GetCapabilities() override { return m_caps; }
  // Paths are relative to the root: "src.bin" under "/a" opens "/a/src.bin". Only the operations
  // overridden here add the root; the others inherit CFileSystem's handling of the path.
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    return CFileSystem::OpenFile(m_root + "/" + path, flags);
  }
  CDirectoryEntry GetInfo(const std::string& path) override {
    return CFileSystem::GetInfo(m_root + "/" + path);
  }
  bool RemoveFile(const std::string& path) override {
    return CFileSystem::RemoveFile(m_root + "/" + path);
  }
  // Each override logs its direction before copying: "within" for both ends here, "out:" with the
  // destination path, "in:" with the source path.
  bool Copy(const std::string& src, const std::string& dst, bool overwrite, TCopyProgress p,
            void* c) override {
    used.push_back("within");
    return StreamCopy(this, src, this, dst, overwrite, p, c);
  }
  bool Copy(const std::string& src, IFileSystem* dstFs, const std::string& dst, bool overwrite,
            TCopyProgress p, void* c) override {
    used.push_back("out:" + dst);
    return StreamCopy(this, src, dstFs, dst, overwrite, p, c);
  }
  bool Copy(IFileSystem* srcFs, const std::string& src, const std::string& dst, bool overwrite,
            TCopyProgress p, void* c) override {
    used.push_back("in:" + src);
    return StreamCopy(srcFs, src, this, dst, overwrite, p, c);
  }
  using IFileSystem::Copy;

  std::vector<std::string> used;

 private:
  // Copies through open streams on purpose: the form that takes file systems chooses by capability
  // and could come straight back to the calling override.
  static bool StreamCopy(IFileSystem* from, const std::string& src, IFileSystem* to,
                         const std::string& dst, bool overwrite, TCopyProgress p, void* c) {
    auto in = from->OpenFile(src, 0x12);
    auto out = to->OpenFile(dst, overwrite ? 0x28 : 0x24);
    // Passing the size selects the counted form, so both streams are used from where they were
    // opened.
    return in && out && IFileSystem::Copy(in.get(), out.get(), in->GetSize(), p, c);
  }
  std::string m_root;
  uint32_t m_caps;
};

TEST_F(Copying, WithinAFileSystemThatCopiesOnlyAcrossGoesThroughAPrivateLocalFile) {
  // A directory of its own for temporary files lets the test prove at the end that nothing was
  // left there.
  test::CScratchDir tmp;
  ::setenv("TMPDIR", tmp.path().c_str(), 1);
  CRootedFs fs(dir.path(), 0x4);
  // The result is kept and asserted only after TMPDIR is unset, because a failing ASSERT returns
  // at once and would leave the variable set for later tests.
  const bool copied = IFileSystem::Copy(&fs, "src.bin", &fs, "dst.bin", false, Record, &calls);
  ::unsetenv("TMPDIR");
  ASSERT_TRUE(copied);
  EXPECT_EQ(ReadAll(dir / "dst.bin"), data);
  ASSERT_EQ(fs.used.size(), 2u);
  EXPECT_THAT(fs.used[0], testing::StartsWith("out:" + tmp.path() + "/tim"));
  // Dropping the four characters of "out:" leaves the temporary path, which the second half must
  // read back.
  EXPECT_EQ(fs.used[1], "in:" + fs.used[0].substr(4));
  // Progress runs from 0 to twice the size against the total plus the size.
  Calls expected = Expected(kSize, kSize, 0);
  // Both halves report a total of 2 * kSize. The second starts at kSize, so that value appears
  // twice: as the end of the first half and as the opening report of the second.
  const Calls second = Expected(kSize, kSize, kSize);
  expected.insert(expected.end(), second.begin(), second.end());
  EXPECT_EQ(calls, expected);
  EXPECT_TRUE(fileSystem()->GetDirectoryListing(tmp.path(), "").entries.empty())
      << "the temporary file and its folder are gone";
}

TEST_F(Copying, CapabilitiesChooseTheFileSystemsOwnCopies) {
  // With bit 0x2 the direct copy is used, with no detour through a local file.
  CRootedFs within(dir.path(), 0x2);
  ASSERT_TRUE(IFileSystem::Copy(&within, "src.bin", &within, "a.bin", true));
  EXPECT_THAT(within.used, testing::ElementsAre("within"));

  CRootedFs source(dir.path(), 0x4);
  ASSERT_TRUE(IFileSystem::Copy(&source, "src.bin", fileSystem(), dir / "b.bin", true));
  EXPECT_THAT(source.used, testing::ElementsAre("out:" + dir / "b.bin"));

  // The same bit 0x4 serves both directions; which override runs depends on the side this file
  // system is on.
  CRootedFs destination(dir.path(), 0x4);
  ASSERT_TRUE(IFileSystem::Copy(fileSystem(), dir / "src.bin", &destination, "c.bin", true));
  EXPECT_THAT(destination.used, testing::ElementsAre("in:" + dir / "src.bin"));

  // The stream forms delegate to overrides the file system does not have: refused.
  CMemFile mem;
  EXPECT_FALSE(IFileSystem::Copy(&source, "src.bin", &mem));
  EXPECT_FALSE(IFileSystem::Copy(&mem, &source, "d.bin", true));
  EXPECT_FALSE(IFileSystem::Copy(&mem, &source, "d.bin", 0, true));

  // All three destinations lie in the same folder, two reached through the root and one by its
  // full path, so they can be read back directly.
  for (const char* name : {"a.bin", "b.bin", "c.bin"}) EXPECT_EQ(ReadAll(dir / name), data) << name;
}

TEST(OffsetCopyProc, AddsTheOffsetsAndToleratesNoFunction) {
  Calls calls;
  // The last two values are added to the total and to the done count: 10 + 100 = 110 and 5 + 40 =
  // 45.
  SOffsetCopyContext wrapper{Record, &calls, 100, 40};
  IFileSystem_OffsetCopyProc(10, 5, &wrapper);
  EXPECT_EQ(calls, (Calls{{110, 45}}));
  SOffsetCopyContext none{};
  // With a null function the call must simply return.
  IFileSystem_OffsetCopyProc(10, 5, &none);
}

TEST(UriHandler, FileUrisResolveToLocalPathsOnThisMachineOnly) {
  struct Case {
    std::string uri;
    bool local;
    // What the URI string must hold after the call: the local path on a match, the unchanged input
    // on a refusal.
    std::string rest;
  } cases[] = {
      {"file:///data/run.seq", true, "/data/run.seq"},
      {"file:/data/run.seq", true, "/data/run.seq"},
      {"file://localhost/data/run.seq", true, "/data/run.seq"},
      {"file://LocalHost/data", true, "/data"},
      {"file://localhost", true, "/"},
      {"file:relative/x", true, "relative/x"},
      // Another host would otherwise become the first folder of a relative local path.
      {"file://fileserver/share/x", false, "file://fileserver/share/x"},
      {"file://fileserver", false, "file://fileserver"},
      {"file://localhost.evil/x", false, "file://localhost.evil/x"},
      {"FILE:///x", false, "FILE:///x"},
      {"http://example/x", false, "http://example/x"},
      {"", false, ""},
  };
  for (const Case& c : cases) {
    std::string uri = c.uri;
    IFileSystem* fs = CUriHandler::instance().GetHandler(uri);
    EXPECT_EQ(fs, c.local ? fileSystem() : nullptr) << c.uri;
    EXPECT_EQ(uri, c.rest) << c.uri;
  }
}

TEST(UriHandler, RegisteredPrefixesMatchInOrderButNeverTakeOverFile) {
  // The table outlives the test, so the file systems it is given do too.
  static CRootedFs first("/a", 0), second("/b", 0);
  // This is the process-wide table, so the "pkg:" entries are still there for tests that run
  // later.
  CUriHandler& table = CUriHandler::instance();
  table.RegisterHandler("pkg:", &first);
  // A second registration of the same prefix does not replace the first; the earlier entry keeps
  // winning.
  table.RegisterHandler("pkg:", &second);
  table.RegisterHandler("file:", &second);
  std::string uri = "pkg://inner/path";
  EXPECT_EQ(table.GetHandler(uri), &first);
  // The prefix goes together with the two slashes after it; the next URI has no slashes and loses
  // the prefix alone.
  EXPECT_EQ(uri, "inner/path");
  uri = "pkg:plain";
  EXPECT_EQ(table.GetHandler(uri), &first);
  EXPECT_EQ(uri, "plain");
  uri = "file:///x";
  // The "file:" entry registered above has no effect on the lookup, which still gives the local
  // file system.
  EXPECT_EQ(table.GetHandler(uri), fileSystem());
  // Without the colon the prefix does not match, so there is no handler and the string stays as it
  // was.
  uri = "pkgx";
  EXPECT_EQ(table.GetHandler(uri), nullptr);
  EXPECT_EQ(uri, "pkgx");
}

}  // namespace
}  // namespace zvk
