// The XML document on disk: the writer's exact layout against a golden file, checks
// against xmllint and an independent parser (python's ElementTree), and saving that
// replaces a file only once the new text is complete.

#include "zvk/XMLFile.h"

#include "zvk/File.h"
#include "zvk/MemFile.h"

#include "FsTestSupport.h"
#include "IFileTestStreams.h"

#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace zvk {
namespace {

using CNode = CXMLFile::CNode;

const std::string kGolden = std::string(ZVK_TESTDATA_DIR) + "/core/xml/golden.xml";

// The document of golden.xml, built the way callers build documents.
void BuildGoldenDocument(CXMLFile& doc) {
  doc.Insert(new CNode(CXMLFile::NODE_PROCESSING_INSTRUCTION, "xml",
                       {{"version", "1.0"}, {"encoding", "UTF-8"}}),
             true);
  doc.Insert(new CNode(CXMLFile::NODE_COMMENT, " saved by the writer "), true);
  // The title holds an ampersand and both angle brackets, so the golden file also fixes how an
  // attribute value is escaped.
  doc.Insert(new CNode("workspace", {{"version", "3"}, {"title", "Spot & area <1>"}}), true);
  doc.InsertChild(new CNode("tab", {{"index", "0"}, {"layout", "2"}}), false);
  doc.InsertChild(new CNode("frame", {{"id", "1"}}), false);
  doc.Insert(new CNode("frame", {{"id", "2"}}), true);
  doc.InsertChild(new CNode("module", {{"kind", "imagery"}, {"caption", "it's \"A\"\r\nsecond\tline"}}), false);
  // Each InsertChild() moved the cursor a level down: module lies in frame 2, which lies in tab.
  // Two Parent() calls climb back to tab, so name, note and mixed follow it as children of
  // workspace. One call fewer would put them inside tab.
  doc.Parent();
  doc.Parent();
  doc.Insert(new CNode("name", "Spot 1"), true);
  // The literal is split before C because a hex escape takes every hex digit that follows; \xB0C
  // in one piece would be a single escape too large for a char.
  doc.Insert(new CNode("note", "x < y && 'z'\r\nnext line \xC2\xB0" "C"), true);
  doc.Insert(new CNode("mixed", {{"unit", "mm"}}, "text and children"), true);
  doc.InsertChild(new CNode("child"), false);
}

TEST(XMLGolden, WriterLayoutIsExactAndReadsBackByteForByte) {
  const std::string golden = test::ReadAll(kGolden);
  ASSERT_FALSE(golden.empty());
  CXMLFile built;
  BuildGoldenDocument(built);
  EXPECT_EQ(built.SaveToString(), golden);

  CXMLFile loaded;
  ASSERT_TRUE(loaded.Load(kGolden));
  EXPECT_EQ(loaded.SaveToString(), golden);
  EXPECT_EQ(GetValue(loaded.root->next->next, "tab/frame@id", ""), "1");
  EXPECT_EQ(GetValue(loaded.root->next->next, "mixed", ""), "text and children");
}

// ---- Independent tools ---------------------------------------------------------------

std::string Hex(std::string_view s) {
  // Hex digits keep blanks and line ends inside names and values from breaking the line format of
  // Dump(). The loop variable is unsigned because a signed byte such as 0xC2 would shift to a
  // negative index; here it gives "c2".
  static const char kDigits[] = "0123456789abcdef";
  std::string out;
  for (const unsigned char c : s) {
    out += kDigits[c >> 4];
    out += kDigits[c & 15];
  }
  return out;
}

// XML turns CR LF and a lone CR in text into LF; the system's reader keeps them.
std::string LineEndsAsXml(std::string s) {
  std::string out;
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r') {
      out += '\n';
      // Skips the LF of a CR LF pair so that the pair gives one line end: "a\r\nb\rc" becomes
      // "a\nb\nc".
      if (i + 1 < s.size() && s[i + 1] == '\n') ++i;
    } else {
      out += s[i];
    }
  }
  return out;
}

// The canonical form of XMLFile_etree.py for one element and its element descendants.
void Dump(const CNode* element, int depth, std::string& out) {
  // One E line per element, one A line per attribute in stored order, then a T line even for empty
  // text. An element a with x set to 1 gives "E 0 61", "A 78 31" and a T line with nothing after
  // the blank.
  out += "E " + std::to_string(depth) + " " + Hex(element->name) + "\n";
  for (const CXMLFile::ATTRIB& a : element->attributes) out += "A " + Hex(a.name) + " " + Hex(a.value) + "\n";
  // Only the text is normalised: the writer leaves an inner CR LF raw in text but writes it as
  // references in attributes, where an XML parser keeps both characters.
  out += "T " + Hex(LineEndsAsXml(element->value)) + "\n";
  for (const CNode* c = element->firstChild; c; c = c->next) {
    if (c->type == CXMLFile::NODE_ELEMENT) Dump(c, depth + 1, out);
  }
}

std::string DumpRootElement(const CXMLFile& doc) {
  // root is the first top-level node, an instruction in the golden document, so the loop walks on
  // to the first element. A document without one gives an empty string.
  const CNode* node = doc.root;
  while (node && node->type != CXMLFile::NODE_ELEMENT) node = node->next;
  std::string out;
  if (node) Dump(node, 0, out);
  return out;
}

// Runs `command`, returning its standard output; `status` gets its exit status.
std::string Run(const std::string& command, int& status) {
  std::string out;
  FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) {
    status = -1;
    return out;
  }
  char buffer[4096];
  // Drains the pipe before pclose(), since a command with output left to write would otherwise be
  // cut off. Appending by count keeps zero bytes.
  for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) out.append(buffer, n);
  const int raw = ::pclose(pipe);
  // A command killed by a signal has no exit status and counts as -1; one the shell cannot find
  // exits with 127. Callers see a nonzero status either way.
  status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return out;
}

std::string Etree(const std::string& mode, const std::string& path, int& status) {
  return Run(std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR "/tests/core/XMLFile_etree.py " + mode +
                 " '" + path + "'",
             status);
}

bool XmllintAccepts(const std::string& path) {
  int status = 0;
  // xmllint reports on standard error, which popen() does not capture, hence 2>&1. Expecting no
  // output also catches warnings that leave the exit status at 0.
  const std::string out = Run("xmllint --noout '" + path + "' 2>&1", status);
  EXPECT_EQ(out, "");
  return status == 0;
}

void BuildRichDocument(CXMLFile& doc) {
  BuildGoldenDocument(doc);
  doc.Root();
  // BuildGoldenDocument() leaves the cursor on child inside mixed. Root() and then Last() bring it
  // to the last top-level node, workspace, so the additions become its children.
  doc.Last();
  doc.InsertChild(new CNode("specials", {{"all", "& < > \" ' \r\n\t end"}, {"empty", ""}},
                            "lead & < > \" ' \r\n\t trail  "),
                  false);
  doc.Insert(new CNode("utf8", {{"unit", "\xC2\xB0" "C"}}, "\xE2\x9C\x93 \xE6\xB8\xA9\xE5\xBA\xA6"), true);
  doc.Insert(new CNode(CXMLFile::NODE_COMMENT, " inside "), true);
  doc.Insert(new CNode("nested"), true);
  doc.InsertChild(new CNode("level", "1"), false);
  // InsertChild() has moved to the first level, so this one nests inside it, and sibling then
  // lands beside the inner one. The outer level thus has both text and children.
  doc.InsertChild(new CNode("level", "2"), false);
  doc.Insert(new CNode("sibling"), true);
}

TEST(XMLInterop, WrittenFilesPassXmllintAndReadBackEqualInElementTree) {
  test::CScratchDir dir;
  CXMLFile doc;
  BuildRichDocument(doc);
  const std::string path = dir / "rich.xml";
  ASSERT_TRUE(doc.Save(path));
  EXPECT_TRUE(XmllintAccepts(path));
  EXPECT_TRUE(XmllintAccepts(kGolden));

  int status = 0;
  const std::string theirs = Etree("dump", path, status);
  ASSERT_EQ(status, 0) << theirs;
  EXPECT_EQ(DumpRootElement(doc), theirs);
  CXMLFile reread;
  ASSERT_TRUE(reread.Load(path));
  EXPECT_EQ(DumpRootElement(reread), theirs);
}

TEST(XMLInterop, FilesWrittenByElementTreeLoad) {
  test::CScratchDir dir;
  const std::string path = dir / "etree.xml";
  int status = 0;
  const std::string error = Etree("write", path, status);
  ASSERT_EQ(status, 0) << error;
  const std::string theirs = Etree("dump", path, status);
  ASSERT_EQ(status, 0) << theirs;

  CXMLFile doc;
  ASSERT_TRUE(doc.Load(path));
  EXPECT_EQ(doc.root->type, CXMLFile::NODE_PROCESSING_INSTRUCTION);
  EXPECT_EQ(DumpRootElement(doc), theirs);
  EXPECT_EQ(GetValue(doc.root->next, "scale@unit", ""), "\xC2\xB0" "C");
  EXPECT_EQ(doc.root->next->GetAttribute("note"), "tab\there \"q\" 'a' <&>\r\nnext");
}

// ---- Saving to files ----------------------------------------------------------------------

std::vector<std::string> Listing(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fileSystem()->GetDirectoryListing(dir, "").entries) names.push_back(entry.name);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(XMLSave, ReplacesTheFileKeepingItsModeAndLinks) {
  test::CScratchDir dir;
  const std::string path = dir / "doc.xml";
  test::WriteAll(path, "old");
  ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
  // The link target is relative, so it resolves within the scratch directory. Saving through the
  // link must change doc.xml; renaming a new file onto the link's own path would replace the link.
  ASSERT_EQ(::symlink("doc.xml", (dir / "link.xml").c_str()), 0);

  CXMLFile doc;
  BuildGoldenDocument(doc);
  ASSERT_TRUE(doc.Save(dir / "link.xml"));
  EXPECT_EQ(test::ReadAll(path), doc.SaveToString());
  struct stat st {};
  ASSERT_EQ(::lstat((dir / "link.xml").c_str(), &st), 0);
  EXPECT_TRUE(S_ISLNK(st.st_mode));
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"doc.xml", "link.xml"}));

  CXMLFile loaded;
  ASSERT_TRUE(loaded.Load(fileSystem(), path));
  EXPECT_EQ(loaded.SaveToString(), doc.SaveToString());
}

TEST(XMLSave, UnopenablePathsFailAndCreateNothing) {
  test::CScratchDir dir;
  CXMLFile doc;
  BuildGoldenDocument(doc);
  EXPECT_FALSE(doc.Save(dir / "missing/doc.xml"));
  ASSERT_TRUE(fileSystem()->MakeDir(dir / "sub", false));
  const std::string log = test::LogDuring([&] { EXPECT_FALSE(doc.Save(dir / "sub")); });
  EXPECT_NE(log.find("is a directory"), std::string::npos);
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"sub"}));
  EXPECT_FALSE(doc.Load(dir / "missing.xml"));
  EXPECT_NE(doc.root, nullptr);  // a file that cannot be opened leaves the document
}

TEST(XMLSave, AFailedWriteLeavesTheOldFile) {
  test::CScratchDir dir;
  const std::string path = dir / "doc.xml";
  test::WriteAll(path, "<old/>\r\n");
  CXMLFile doc;
  doc.Insert(new CNode("big", std::string(256 * 1024, 'x')), true);

  // The file-size limit makes the disk refuse the bytes past 64 KiB, as a full disk would.
  rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  rlimit limited = saved;
  // Only the soft limit is lowered, because an unprivileged process can raise that again up to the
  // untouched hard limit.
  limited.rlim_cur = 64 * 1024;
  // Exceeding the limit raises SIGXFSZ, which ends the process by default. It has to be ignored
  // before the limit applies, so that the write fails with an error instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The result is kept and checked only after the limit and the handler are restored, so nothing
  // but the save itself runs under the limit.
  const bool saved_ok = doc.Save(path);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(saved_ok);
  EXPECT_EQ(test::ReadAll(path), "<old/>\r\n");
  // A temporary file left behind by the failed save would show up as a second name.
  EXPECT_EQ(Listing(dir.path()), (std::vector<std::string>{"doc.xml"}));
}

TEST(XMLSave, ShortStreamWritesAreFailures) {
  CXMLFile doc;
  BuildGoldenDocument(doc);
  test::CTestMemoryStream stream;
  stream.writeBudget = 100;
  const std::string log = test::LogDuring([&] { EXPECT_FALSE(doc.Save(&stream)); });
  EXPECT_NE(log.find("did not take"), std::string::npos);
}

// A file system of the contract alone, whose files take a limited number of bytes.
class CShortFileSystem : public IFileSystem {
 public:
  // -1 means no limit, as the first save in the test below succeeds with it. Each opened stream
  // copies the value, so a change affects later opens only.
  int64_t budget = -1;
  std::vector<std::string> opened;

  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    opened.push_back(path + " " + std::to_string(flags));
    auto file = std::make_unique<test::CTestMemoryStream>();
    file->writeBudget = budget;
    return file;
  }
  CDirectoryListing GetDirectoryListing(const std::string&, const std::string&) override { return {}; }
  CDirectoryEntry GetInfo(const std::string&) override { return {}; }
  bool RemoveFile(const std::string&) override { return false; }
  bool MakeDir(const std::string&, bool) override { return false; }
  bool RemoveDir(const std::string&, bool) override { return false; }
  bool SetCurrentWorkingDirectory(const std::string&) override { return false; }
  std::string GetCurrentWorkingDirectory() override { return {}; }
  std::string GetFullPath(const std::string& path) override { return path; }
};

TEST(XMLSave, OtherFileSystemsReportShortWrites) {
  CXMLFile doc;
  BuildGoldenDocument(doc);
  CShortFileSystem fs;
  EXPECT_TRUE(doc.Save(&fs, "a.xml"));
  fs.budget = 10;
  const std::string log = test::LogDuring([&] { EXPECT_FALSE(doc.Save(&fs, "b.xml")); });
  EXPECT_NE(log.find("writing b.xml failed"), std::string::npos);
  // One open per save, each under the requested name: on this file system the text goes straight
  // to the file, without a temporary name.
  EXPECT_EQ(fs.opened, (std::vector<std::string>{"a.xml 40", "b.xml 40"}));  // 0x28
}

}  // namespace
}  // namespace zvk
