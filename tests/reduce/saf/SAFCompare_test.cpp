// Comparing and copying SAF files, and the exercise run in a folder of the test's own.

#include "zvk/reduce/SAFCompare.h"

#include <gtest/gtest.h>

#include "saf_fixture.h"
#include "zvk/File.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk {
namespace {

using saftest::ReadAll;
using saftest::WriteAll;

// Builds small SAF files in a temporary folder and runs the comparison, the data copy and the
// built-in exercise on them. Make saves a header through CSAFFile and appends raw data behind it;
// the tests pass the resulting paths on and check return values, message lines and bytes on disk.
class SAFCompare : public saftest::CTempFolder {
 protected:
  // extraTag also turns on the reserve, so the data of that file starts at a later offset, and a
  // comparison has to begin at each file's own data position.
  std::string Make(const std::string& name, const std::string& data, bool extraTag) {
    CSAFFile h;
    h.New(false);
    h.SetTagValue("KeyWrd", "IMG");
    if (extraTag) h.SetTagValue("More", "1");
    const std::string path = Path(name);
    EXPECT_TRUE(h.Save(path, extraTag));
    WriteAll(path, ReadAll(path) + data);
    return path;
  }
};

TEST_F(SAFCompare, MessagesAndResults) {
  const std::string a = Make("a.saf", "0123456789", false);
  const std::string b = Make("b.saf", "0123456789", false);
  const std::string more = Make("more.saf", "0123456789", true);
  const std::string shorter = Make("short.saf", "012345678", false);
  const std::string other = Make("other.saf", "0123456780", false);
  struct Case {
    const char* what;
    std::string second;
    unsigned flags;
    int result;
    std::vector<std::string> lines;
  };
  // Result 1 is a match, 2 a difference and 0 a file that did not load. An empty lines list leaves
  // the messages unchecked.
  const Case cases[] = {
      {"copies", b, 7, 1, {"Comparing " + a + " to " + b + ".", "Tag values match.", "Data segments match."}},
      {"one more tag, informative", more, 7, 1,
       {"Comparing " + a + " to " + more + ".", "Tag More exists in " + more + ", but not in " + a + ".",
        "Data segments match."}},
      {"one more tag counts without 4", more, 3, 2, {}},
      {"data sizes", shorter, 7, 2, {"Comparing " + a + " to " + shorter + ".", "Tag values match.", "Data segment sizes do not match."}},
      {"data bytes", other, 1, 2, {"Comparing " + a + " to " + other + ".", "Data segments are different."}},
      {"missing file", Path("none.saf"), 7, 0, {"Could not load header for file \"" + Path("none.saf") + "\"."}},
  };
  for (const Case& c : cases) {
    // The entry put in beforehand must survive, since safCompare appends to the vector; the line
    // check skips it with begin() + 1.
    std::vector<std::string> out{"kept"};
    EXPECT_EQ(safCompare(a, c.second, c.flags, out), c.result) << c.what;
    EXPECT_EQ(out.front(), "kept");
    if (!c.lines.empty()) {
      EXPECT_EQ(std::vector<std::string>(out.begin() + 1, out.end()), c.lines) << c.what;
    }
  }
}

TEST_F(SAFCompare, CopyDataPutsTheDataBehindTheOtherHeader) {
  const std::string a = Make("a.saf", "payload", false);
  // The target has an extra tag and a reserve but no data, so the payload must land at the
  // position its own header gives.
  const std::string b = Make("b.saf", "", true);
  ASSERT_TRUE(copyData(a, b));
  CSAFFile h;
  ASSERT_TRUE(h.Load(b));
  EXPECT_EQ(ReadAll(b).substr(h.GetDataPosition()), "payload");
  EXPECT_FALSE(copyData(Path("none"), b));
}

TEST_F(SAFCompare, ExercisePassesInItsFolder) {
  std::vector<std::string> out;
  const std::string folder = Path("exercise/sub");
  EXPECT_TRUE(safTest(folder, out));
  EXPECT_EQ(out.back(), "Test passed.");
  // Compares whole lines, so only a line that is exactly this text fails the test.
  for (const std::string& line : out) EXPECT_NE(line, "Failed.");
  EXPECT_TRUE(fileSystem()->IsFile(folder + "/safTest.log"));
  EXPECT_TRUE(fileSystem()->IsFile(folder + "/safTest.pad.data.sfmov"));
  EXPECT_TRUE(fileSystem()->IsFile(folder + "/safTest.pad.data.saveas.test08.sfmov"));
}

}  // namespace
}  // namespace zvk
