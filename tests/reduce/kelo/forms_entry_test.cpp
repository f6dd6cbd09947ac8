// The entry points of the stored calibration: the form is detected whatever the flags say,
// paths go through a file system, a save that cannot be completed reports failure and
// leaves the old file as it was, and CompareFloat.

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>

#include "forms_fixture.h"
#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

using test::LoadFromString;
using test::SaveToString;

// gtest builds a new fixture for each test, so tests do not share files. The two curve files land
// in the same directory, which is therefore not empty when a test starts.
struct KeloEntry : ::testing::Test {
  void SetUp() override {
    rich = test::MakeRichCalibration(dir.path());
    // A fatal failure here makes gtest skip the test body, so the tests may dereference rich
    // without a check.
    ASSERT_TRUE(rich);
  }
  void TearDown() override { logger().Clear(); }

  size_t FilesInDir() const {
    return static_cast<size_t>(
        std::distance(std::filesystem::directory_iterator(dir.path()), std::filesystem::directory_iterator()));
  }

  test::CScratchDir dir;
  std::unique_ptr<CKeloFile> rich;
};

// Both stored forms are loaded with both flag values, so two of the four loads get flags that do
// not match the file.
TEST_F(KeloEntry, LoadDetectsTheFormWhateverTheFlags) {
  for (unsigned saveFlags : {0u, CKeloFile::FlagXml}) {
    const std::string path = dir.path() + (saveFlags ? "/cal.xml" : "/cal.kelo");
    ASSERT_TRUE(rich->Save(fileSystem(), path, saveFlags));
    for (unsigned loadFlags : {0u, CKeloFile::FlagXml}) {
      SCOPED_TRACE(path + " loaded with flags " + std::to_string(loadFlags));
      EXPECT_TRUE(CKeloFile::IsKeloFile(fileSystem(), path));
      CKeloFile loaded;
      ASSERT_TRUE(loaded.Load(fileSystem(), path, loadFlags));
      test::ExpectSameCalibration(*rich, loaded);
    }
  }
}

TEST_F(KeloEntry, PathThatCannotBeOpenedLeavesTheModelAsItWas) {
  CKeloFile file;
  // A page and a non-zero revision make a reset visible. A document that opens but is rejected
  // does reset the model.
  file.AddPage();
  file.revision = 5;
  EXPECT_FALSE(file.Load(fileSystem(), dir.path() + "/missing.cal", 0));
  EXPECT_EQ(file.pageCount(), 1u);
  EXPECT_EQ(file.revision, 5);
  EXPECT_FALSE(rich->Save(fileSystem(), dir.path() + "/no/such/dir/cal.kelo", 0));
}

TEST_F(KeloEntry, StreamThatRefusesBytesFailsTheSave) {
  for (unsigned flags : {0u, CKeloFile::FlagXml}) {
    CMemFile full;
    // 64 bytes that may not grow are far too few for either form, so the writer meets a refused
    // write.
    full.SetSize(64);
    full.SetGrow(false);
    EXPECT_FALSE(rich->Save(&full, flags)) << flags;
  }
  EXPECT_FALSE(rich->Save(static_cast<IFile*>(nullptr), 0));
}

TEST_F(KeloEntry, FailedSaveLeavesTheOldFileAndNoLeftovers) {
  const std::string path = dir.Write("cal.kelo", "old content");
  const size_t before = FilesInDir();
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // Only the soft limit is lowered, so the process may raise it again afterwards. SIGXFSZ must be
  // ignored before that, because its default action ends the process; once ignored, a write past
  // 512 bytes simply fails.
  rlimit limited = saved;
  limited.rlim_cur = 512;
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limited), 0);
  // The results wait in variables until the limit is lifted, since it holds for every file the
  // process writes, a redirected test log included.
  const bool binarySaved = rich->Save(fileSystem(), path, 0);
  const bool xmlSaved = rich->Save(fileSystem(), path, CKeloFile::FlagXml);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);

  EXPECT_FALSE(binarySaved);
  EXPECT_FALSE(xmlSaved);
  EXPECT_EQ(test::ReadFileBytes(path), "old content");
  EXPECT_EQ(FilesInDir(), before) << "the staged files are gone";

  ASSERT_TRUE(rich->Save(fileSystem(), path, 0));
  EXPECT_EQ(test::ReadFileBytes(path), SaveToString(*rich, 0));
}

TEST(KeloCompareFloat, RoundsToTheDigitsTheTextShows) {
  struct SCase {
    const char* text;
    double value;
    bool equal;
  };
  // The value is rounded to as many digits as the text has. For 1.25 that is three: 1.2549 rounds
  // to 1.25 and matches, 1.256 rounds to 1.26 and does not. The exponent is not counted, so 1.2e3
  // has two digits and 1251 becomes 1300.
  const SCase cases[] = {
      {"", 0, true},
      {"", 1e-300, false},
      {"1.25", 1.25, true},
      {"1.25", 1.2500001, true},
      {"1.25", 1.2549, true},
      {"1.25", 1.256, false},
      {"1.2e3", 1249, true},
      {"1.2e3", 1251, false},
      {"0.001", 0.001, true},  // leading zeros count as digits: compared at four digits
      {"0.001", 0.0010004, true},
      {"0.001", 0.0010006, false},
      {"-42", -42.4, true},
      {" 1.25", 1.25, false},  // no leading blanks
      {"+1.25", 1.25, false},
      {"x", 0, true},  // no digits at all: only 0 matches
      {"x", 1, false},
      {"12345678901234567890123", 1.2345678901234568e22, true},
  };
  for (const SCase& c : cases) {
    EXPECT_EQ(CompareFloat(c.text, c.value), c.equal) << '"' << c.text << "\" vs " << c.value;
  }
}

}  // namespace
}  // namespace zvk
