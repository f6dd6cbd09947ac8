// The legacy tag-file form: what Export writes (tags in their order, the image and the
// calibration files), updating an include file, and what Import takes back as overrides.

#include <gtest/gtest.h>

#include "forms_fixture.h"
#include <algorithm>

#include "zvk/Ascii.h"
#include "zvk/File.h"
#include "zvk/TypedBuffer.h"
#include "zvk/reduce/KeloFile.h"
#include "zvk/reduce/SAFFile.h"

namespace zvk {
namespace {

using test::CScratchDir;

// Two calibrated pages: page 0 with a background image and a TP factor, page 1 with a
// background value; free tags on the file and on page 1.
std::unique_ptr<CKeloFile> TwoPages() {
  // Three points per page are just enough to determine a curve of order 2. Adding p to the signals
  // gives the two pages different data, so values mixed up between them can show.
  auto cal = std::make_unique<CKeloFile>();
  cal->SetFOV(24, 18, true);
  cal->SetRange(12.5, true);
  cal->SetTag("Operator", "lab one");
  for (int p = 0; p < 2; ++p) {
    auto page = cal->AddPage();
    page->SetLookup(0, 100, 5, 1);
    page->AddPoint(20, 1, 1200.5 + p, true);
    page->AddPoint(50, 1, 2400.25 + p, true);
    page->AddPoint(80, 1, 4100 + p, true);
    page->setPolyOrder(2);
  }
  // 12 elements for the 4 x 3 image added below.
  auto image = AllocTypedBuffer(UInt16, 12);
  for (uint32_t i = 0; i < 12; ++i) image->uint16()[i] = static_cast<uint16_t>(1000 + i);
  cal->AddBackgroundFile(0, 4, 3, image);
  cal->SetBackgroundType(0, CKeloFile::BackgroundFile);
  cal->SetTPFact(0, 0.95, true);
  cal->SetBackgroundType(1, CKeloFile::BackgroundValue);
  cal->SetBackgroundValue(1, -7.5);
  cal->SetTag(1, "Preset", "PS1");
  return cal;
}

// Returns the names in file order. HdSize, the Group line and the closing DATA count as tags too,
// so an expected list has to contain them.
std::vector<std::string> TagNames(const std::string& path) {
  CSAFFile header;
  EXPECT_TRUE(header.Load(path));
  std::vector<std::string> names;
  for (unsigned i = 0; i < header.nTags(); ++i) names.push_back(header[i].name);
  return names;
}

TEST(KeloLegacy, ExportWritesTheSetInTableOrder) {
  CScratchDir dir;
  auto cal = TwoPages();
  ASSERT_TRUE(cal->Export(fileSystem(), dir.path() + "/cal7.xyz", false));
  // Table order is the order of setting; the file holds the tags sorted into the
  // dictionary's groups, which with an empty dictionary is one "Misc Tags" group in
  // ASCII case-insensitive order.
  int tempOrder = 0;
  // TwoPages does not set the order of the temperature fit, so it is asked for rather than written
  // down. Page 0's answer serves for both pages.
  cal->GetTempPolyOrder(0, tempOrder);
  // Page 0's factor appears twice, with and without the suffix; page 1 has none set and gets no
  // tag.
  std::vector<std::string> expected = {"SBPLo", "SBPUp", "IHFOV", "IVFOV", "SltRng", "Operator", "TPFact_0", "TPFact",
                                       "CAFile", "Preset_1"};
  // Both pages get the full set of background tags whatever their type: BgValu_0 is expected
  // although page 0 uses a file, and BgFile_1 although page 1 uses a value.
  for (const char* page : {"0", "1"}) {
    for (const char* tag : {"EuRaw_", "StdUnt_", "DaUnit_", "BgType_", "BgValu_", "BgFile_", "PolyOrder_", "TempPolyOrder_"})
      expected.push_back(tag + std::string(page));
    for (int j = 0; j < 3; ++j) expected.push_back("Coeff" + std::to_string(j) + "_" + page);
    for (int j = 0; j < CKeloFile::GetNumCoeffsForOrder(tempOrder); ++j)
      expected.push_back("TempCoeff" + std::to_string(j) + "_" + page);
  }
  // The unsuffixed coefficients repeat those of page 0, as the TempCoeff0 check further down
  // confirms.
  for (int j = 0; j < 3; ++j) expected.push_back("Coeff" + std::to_string(j));
  for (int j = 0; j < CKeloFile::GetNumCoeffsForOrder(tempOrder); ++j) expected.push_back("TempCoeff" + std::to_string(j));
  auto less = [](const std::string& a, const std::string& b) { return ascii_case_cmp(a, b) < 0; };
  std::sort(expected.begin(), expected.end(), less);
  // Added after the sort, like DATA below, because these lines keep fixed places at the two ends
  // of the file.
  expected.insert(expected.begin(), {"HdSize", "Group"});
  expected.push_back("DATA");
  EXPECT_EQ(TagNames(dir.path() + "/cal7.inc"), expected);
  CSAFFile inc;
  ASSERT_TRUE(inc.Load(dir.path() + "/cal7.inc"));
  EXPECT_EQ(inc["BgType_0"].ToString(), "file");
  // The names come from the export path without its extension: "cal7.xyz" gives cal7.inc, cal7.cal
  // and, for page 0, cal7-PS0.bgimg.
  EXPECT_EQ(inc["BgFile_0"].ToString(), "cal7-PS0.bgimg");
  EXPECT_EQ(inc["BgType_1"].ToString(), "fix");
  EXPECT_EQ(inc["BgValu_1"].ToString(), "-7.5");
  EXPECT_EQ(inc["Preset_1"].ToString(), "PS1");
  EXPECT_EQ(inc["CAFile"].ToString(), "cal7.cal");
  EXPECT_EQ(inc["TempCoeff0"].ToString(), inc["TempCoeff0_0"].ToString());
  EXPECT_FALSE(inc["TempCoeff0_1"].ToString().empty());
  EXPECT_EQ(inc.GetDataPosition(), test::ReadFileBytes(dir.path() + "/cal7.inc").size()) << "no reserve";

  CKeloFile stored;
  ASSERT_TRUE(stored.Load(fileSystem(), dir.path() + "/cal7.cal", 0));
  EXPECT_EQ(stored.pageCount(), 2u);
  EXPECT_FALSE(stored.HasBackgroundFile(0)) << "the calibration file carries no images";
  CKeloFile images;
  images.AddPage();
  // The image was exported as a file of its own, so it is read into an empty one-page calibration
  // to check its size.
  ASSERT_TRUE(images.ImportBackgroundFile(0, fileSystem(), dir.path() + "/cal7-PS0.bgimg"));
  EXPECT_TRUE(images.HasBackgroundFile(0, 4, 3));
}

TEST(KeloLegacy, ImportOfAnExportSetsNoOverride) {
  CScratchDir dir;
  auto cal = TwoPages();
  cal->SetBackgroundType(1, CKeloFile::BackgroundNotSet);
  ASSERT_TRUE(cal->Export(fileSystem(), dir.path() + "/set", false));
  CKeloFile back;
  ASSERT_TRUE(back.Import(fileSystem(), dir.path() + "/set.inc"));
  ASSERT_EQ(back.pageCount(), 2u);
  // Starts as true, here and before each getter below, so that a getter which leaves the flag
  // untouched fails the test.
  bool valid = true;
  back.GetBandpassOverridden(valid);
  EXPECT_FALSE(valid);
  for (int n = 0; n < 2; ++n) {
    int order = 0;
    std::vector<double> values;
    valid = true;
    back.GetOverrideCoefficients(n, order, values, valid);
    EXPECT_FALSE(valid) << n;
    valid = true;
    back.GetOverrideTempCoefficients(n, order, values, valid);
    EXPECT_FALSE(valid) << n;
  }
  CKeloFile::EBackgroundType type{};
  back.GetBackgroundType(0, type);
  EXPECT_EQ(type, CKeloFile::BackgroundFile);
  EXPECT_TRUE(back.HasBackgroundFile(0, 4, 3));
  back.GetBackgroundType(1, type);
  EXPECT_EQ(type, CKeloFile::BackgroundNone) << "not set comes back as none";
}

TEST(KeloLegacy, UpdatingKeepsTagsNotSetAgain) {
  CScratchDir dir;
  auto cal = TwoPages();
  // A fourth point allows order 3, which makes the export write Coeff3_0 and Coeff3.
  cal->page(0)->AddPoint(65, 1, 3300, true);
  cal->page(0)->setPolyOrder(3);
  ASSERT_TRUE(cal->Export(fileSystem(), dir.path() + "/u", false));
  CSAFFile inc;
  ASSERT_TRUE(inc.Load(dir.path() + "/u.inc"));
  inc.SetTagValue("Foreign", "kept");
  ASSERT_TRUE(inc.Save());
  const std::string coeff3 = inc["Coeff3_0"].ToString();
  ASSERT_FALSE(coeff3.empty());
  // With order 2 the update sets Coeff0 to Coeff2 only. The cubic coefficient from the earlier
  // export stays in the file, so PolyOrder_0 and not the presence of a tag tells how many count.
  cal->page(0)->setPolyOrder(2);
  // Only the file name of the last argument reaches the CAFile tag: ".../elsewhere/u.cal" becomes
  // "u.cal".
  ASSERT_TRUE(cal->UpdateInclude(fileSystem(), dir.path() + "/u.inc", dir.path() + "/elsewhere/u.cal"));
  // Loaded again because `inc` still holds the tags from before the update.
  ASSERT_TRUE(inc.Load(dir.path() + "/u.inc"));
  EXPECT_EQ(inc["Coeff3_0"].ToString(), coeff3);
  EXPECT_EQ(inc["Coeff3"].ToString(), coeff3);
  EXPECT_EQ(inc["Foreign"].ToString(), "kept");
  EXPECT_EQ(inc["PolyOrder_0"].ToString(), "2");
  EXPECT_EQ(inc["CAFile"].ToString(), "u.cal");
}

// An include file beside the exported calibration, with `tags` in place of the exported.
std::string Include(const CScratchDir& dir, const std::string& tags) {
  // The test must have exported "set" into the same folder first, since CAFile names set.cal. Each
  // tag needs its own line end, and each call replaces edit.inc.
  return dir.Write("edit.inc", "HdSize auto\r\nCAFile set.cal\r\n" + tags + "DATA\r\n");
}

TEST(KeloLegacy, ImportTable) {
  CScratchDir dir;
  auto cal = TwoPages();
  ASSERT_TRUE(cal->Export(fileSystem(), dir.path() + "/set", false));
  double fitted[3] = {};
  cal->GetCalcCoefficients(0, fitted);
  struct Case {
    const char* what;
    std::string tags;
    bool ok;
    int page;                 // page whose override is checked
    bool coefficientOverride;
    int backgroundType;       // -1: not checked
  };
  // Every row imports: a tag that cannot be used costs its own setting, not the whole file. An
  // override needs a complete set of coefficients, so order 2 without Coeff1_0 gives none. The
  // background word ignores case, and a page may name another page's image. An unknown word gives
  // type 0, which is distinct from the 1 that stands for none.
  const Case cases[] = {
      {"unsuffixed keys reach page 0", "PolyOrder 1\r\nCoeff0 1\r\nCoeff1 2\r\n", true, 0, true, -1},
      {"unsuffixed keys do not reach page 1", "PolyOrder 1\r\nCoeff0 1\r\nCoeff1 2\r\n", true, 1, false, -1},
      {"same order, missing coefficient", "PolyOrder_0 2\r\nCoeff0_0 0\r\nCoeff2_0 1\r\n", true, 0, false, -1},
      {"order out of range is passed over", "PolyOrder_0 99\r\n", true, 0, false, -1},
      {"FILE is a file", "BgType_1 FILE\r\nBgFile_1 set-PS0.bgimg\r\n", true, 1, false, 3},
      {"Fixed is no word", "BgType_1 Fixed\r\n", true, 1, false, 0},
      {"unreadable image gives none", "BgType_1 file\r\nBgFile_1 nothing.bgimg\r\n", true, 1, false, 1},
      {"image outside the folder gives none", "BgType_1 file\r\nBgFile_1 ../set-PS0.bgimg\r\n", true, 1, false, 1},
  };
  for (const Case& c : cases) {
    // A new object for each row, so no override carries over from the row before.
    CKeloFile back;
    EXPECT_EQ(back.Import(fileSystem(), Include(dir, c.tags)), c.ok) << c.what;
    int order = 0;
    std::vector<double> values;
    bool valid = false;
    back.GetOverrideCoefficients(c.page, order, values, valid);
    EXPECT_EQ(valid, c.coefficientOverride) << c.what;
    if (c.backgroundType >= 0) {
      CKeloFile::EBackgroundType type{};
      back.GetBackgroundType(c.page, type);
      EXPECT_EQ(type, c.backgroundType) << c.what;
    }
  }
  CKeloFile back;
  // A calibration name that leaves the folder fails the whole import, unlike an image name, which
  // only turns the background into none. A missing CAFile tag and a missing include file fail it
  // as well.
  EXPECT_FALSE(back.Import(fileSystem(), dir.Write("bad.inc", "HdSize auto\r\nCAFile ../set.cal\r\nDATA\r\n")));
  EXPECT_FALSE(back.Import(fileSystem(), dir.Write("none.inc", "HdSize auto\r\nDATA\r\n")));
  EXPECT_FALSE(back.Import(fileSystem(), dir.path() + "/missing.inc"));
  fileSystem()->MakeDir(dir.path() + "/sub", false);
  // A name that goes down into a subfolder is allowed; only leaving the folder is refused.
  IFileSystem::Copy(fileSystem(), dir.path() + "/set.cal", fileSystem(), dir.path() + "/sub/set.cal", true);
  EXPECT_TRUE(back.Import(fileSystem(), dir.Write("deep.inc", "HdSize auto\r\nCAFile sub/set.cal\r\nDATA\r\n")));
  // A text with fewer digits matches the value it rounds to.
  EXPECT_TRUE(CompareFloat("1.5", 1.54));
  // The trailing zero counts as a digit: at two decimals 1.54 stays 1.54 and differs from 1.50,
  // while at one decimal it rounds to 1.5.
  EXPECT_FALSE(CompareFloat("1.50", 1.54));
}

}  // namespace
}  // namespace zvk
