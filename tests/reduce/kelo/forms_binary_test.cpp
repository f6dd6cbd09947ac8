// The binary form of the Kelo calibration: the layout checked by an independent decoder
// (kelo_binary.py, written from the layout alone), round trips with and without images,
// the revision a file of fewer sections reads as, and the reader's value rules.

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "forms_fixture.h"
#include "zvk/Log.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

using test::LoadFromString;
using test::Offset;
using test::PutDouble;
using test::PutDword;
using test::SaveToString;

struct KeloBinary : ::testing::Test {
  void SetUp() override {
    rich = test::MakeRichCalibration(dir.path());
    ASSERT_TRUE(rich);
    bytes = SaveToString(*rich, 0);
    ASSERT_FALSE(bytes.empty());
    fields = test::DecodeBinary(dir.Write("rich.kelo", bytes));
    ASSERT_FALSE(fields.empty()) << "the decoder did not run";
  }
  void TearDown() override { logger().Clear(); }

  std::string Field(const std::string& key) const {
    const auto it = fields.find(key);
    return it == fields.end() ? "<missing " + key + ">" : it->second;
  }

  test::CScratchDir dir;
  std::unique_ptr<CKeloFile> rich;
  std::string bytes;
  std::map<std::string, std::string> fields;
};

TEST_F(KeloBinary, IndependentDecoderReadsTheLayout) {
  EXPECT_EQ(Field("error"), "<missing error>");
  EXPECT_EQ(Field("file.revision"), "8");
  EXPECT_EQ(Field("file.end"), Field("file.size")) << "nothing after section 8";
  EXPECT_EQ(bytes.substr(0, 10), std::string("____KELO\0\0", 10));
  EXPECT_EQ(Field("file.pages"), "2");
  EXPECT_EQ(Field("file.responses"), "1");
  EXPECT_EQ(Field("file.totTrans"), "1");
  // Enabled points in section 0, the disabled ones in section 2; a page of only disabled
  // points stores none in section 0.
  EXPECT_EQ(Field("page.0.enabled"), "3");
  EXPECT_EQ(Field("page.0.disabled"), "1");
  EXPECT_EQ(Field("page.1.enabled"), "0");
  EXPECT_EQ(Field("page.1.disabled"), "2");
  EXPECT_EQ(Field("page.0.point.3.temperature"), "65.0");
  EXPECT_EQ(Field("page.0.point.1.reflectedType"), "1");
  EXPECT_EQ(Field("page.0.point.2.reflectedTemperature"), "22.5");
  EXPECT_EQ(Field("page.0.point.0.bool"), "1");
  EXPECT_EQ(Field("page.1.useTophat"), "1") << "the tophat repeats in every page record";
  EXPECT_EQ(Field("page.1.tophatIncrement"), "0.01");
  EXPECT_EQ(Field("page.0.polyOrder"), "2");
  EXPECT_EQ(Field("page.0.lookup"), "21");
  EXPECT_EQ(Field("page.0.lookupTemperature.last"), "100.0");
  EXPECT_EQ(Field("page.0.coeffs"), "3");
  EXPECT_EQ(Field("page.0.overrideOrder"), "-1");
  EXPECT_EQ(Field("page.0.overrideTempCoeffs"), "4");
  EXPECT_EQ(Field("page.0.tpFact"), "0.95");
  EXPECT_EQ(Field("page.0.backgroundType"), "3");
  EXPECT_EQ(Field("page.0.oldImages"), "0") << "images live in section 8 only";
  EXPECT_EQ(Field("file.fovVert"), "18.0");
  EXPECT_EQ(Field("file.fovHorz"), "24.0");
  EXPECT_EQ(Field("file.tags"), "2");
  EXPECT_EQ(Field("page.0.tags"), "2");
  EXPECT_EQ(Field("page.0.tag.0.value"), "PS0");
  EXPECT_EQ(Field("file.section6"), "8");
  EXPECT_EQ(Field("page.1.autoRange"), "0");
  EXPECT_EQ(Field("page.1.maxCounts"), "3000.0");
  EXPECT_EQ(Field("page.0.images"), "2");
  EXPECT_EQ(Field("page.0.image.0.size"), "0,0,4,3");
  EXPECT_EQ(Field("page.0.image.0.type"), "3");
  EXPECT_EQ(Field("page.0.image.0.bytes"), "24");
  EXPECT_EQ(Field("page.0.image.1.type"), "8");
  EXPECT_EQ(Field("page.0.image.1.bytes"), "16");

  const auto withoutImages =
      test::DecodeBinary(dir.Write("noimages.kelo", SaveToString(*rich, CKeloFile::FlagNoBackgrounds)));
  EXPECT_EQ(withoutImages.at("page.0.images"), "0");
  EXPECT_EQ(withoutImages.at("file.revision"), "8");
}

TEST_F(KeloBinary, ReadsBackEqualWithAndWithoutImages) {
  CKeloFile loaded;
  ASSERT_TRUE(LoadFromString(loaded, bytes, 0));
  EXPECT_EQ(loaded.revision, 8);
  test::ExpectSameCalibration(*rich, loaded);

  CKeloFile skipped;
  ASSERT_TRUE(LoadFromString(skipped, bytes, CKeloFile::FlagNoBackgrounds));
  EXPECT_TRUE(skipped.page(0)->backgroundFiles.empty());
  rich->ClearBackgroundFiles(0);
  test::ExpectSameCalibration(*rich, skipped);
}

TEST_F(KeloBinary, XmlToBinaryToXmlIsByteIdentical) {
  const std::string xml = SaveToString(*rich, CKeloFile::FlagXml);
  CKeloFile fromXml;
  ASSERT_TRUE(LoadFromString(fromXml, xml, 0));
  const std::string binary = SaveToString(fromXml, 0);
  CKeloFile fromBinary;
  ASSERT_TRUE(LoadFromString(fromBinary, binary, 0));
  EXPECT_EQ(SaveToString(fromBinary, CKeloFile::FlagXml), xml);
  EXPECT_EQ(binary, bytes);
}

TEST_F(KeloBinary, FileEndingBeforeASectionReadsAsTheRevisionBefore) {
  for (int section = 1; section <= 8; ++section) {
    SCOPED_TRACE("cut before section " + std::to_string(section));
    const size_t cut = Offset(fields, "section." + std::to_string(section));
    ASSERT_GT(cut, 10u);
    CKeloFile loaded;
    ASSERT_TRUE(LoadFromString(loaded, bytes.substr(0, cut), 0));
    EXPECT_EQ(loaded.revision, section - 1);
    EXPECT_EQ(loaded.pageCount(), 2u);
    EXPECT_EQ(loaded.page(0)->pointCount(), section >= 3 ? 4u : 3u) << "disabled points come with section 2";
    if (section <= 4) {
      // Sections 4 and 5 never arrived: overrides, field of view and tags keep their defaults.
      EXPECT_FALSE(loaded.fovValid);
      EXPECT_FALSE(loaded.page(0)->overrideCoeffsValid);
      EXPECT_EQ(loaded.page(0)->tpFact, 1.0);
      std::vector<SNameValuePair> tags;
      loaded.GetTags(tags);
      EXPECT_TRUE(tags.empty());
    }
  }
  // A file of revision 0 rebuilds its curves: the tophat from its description and the
  // additional response re-read from the file it names.
  CKeloFile old;
  ASSERT_TRUE(LoadFromString(old, bytes.substr(0, Offset(fields, "section.1")), 0));
  EXPECT_EQ(old.spectralResponse.wavelengths.size(), 201u);
  EXPECT_EQ(old.additionalResponse(0)->status, CKeloFile::StatusLoaded);
  EXPECT_EQ(old.additionalResponse(0)->response.wavelengths, rich->additionalResponse(0)->response.wavelengths);
  // Radiances are recomputed (without the reflected terms of section 1) and refitted: the
  // quadratic through three points is exact.
  EXPECT_EQ(old.page(0)->point(0)->radiance, rich->page(0)->point(0)->radiance);
  EXPECT_EQ(old.page(0)->point(1)->reflectedRadianceType, CKeloFile::ReflectedNone);
  EXPECT_LT(old.page(0)->point(1)->radiance, rich->page(0)->point(1)->radiance);
  ASSERT_EQ(old.page(0)->coeffs.size(), 3u);
  EXPECT_NEAR(old.page(0)->coeffR2, 1, 1e-9);
  // The stored lookup table stays, whatever curves were in the model before, and the
  // temperature fit is redone from it.
  EXPECT_EQ(old.page(0)->lookupRadiance, rich->page(0)->lookupRadiance);
  EXPECT_EQ(old.page(0)->lookupTemperature, rich->page(0)->lookupTemperature);
  EXPECT_NEAR(old.page(0)->tempCoeffR2, rich->page(0)->tempCoeffR2, 1e-12);
}

TEST_F(KeloBinary, ReaderValueRules) {
  std::string patched = bytes;
  patched[Offset(fields, "page.1.radiance")] = 2;            // a Bool of 2 is false
  PutDword(patched, Offset(fields, "page.0.useTophat"), 2);  // a BOOL of 2 is true
  PutDword(patched, Offset(fields, "page.1.useTophat"), 0);  // later records do not count
  PutDouble(patched, Offset(fields, "page.1.useTophat") + 4, 1.0);
  PutDword(patched, Offset(fields, "page.0.polyOrder"), 7);
  PutDword(patched, Offset(fields, "page.0.tempPolyOrder"), 9);
  CKeloFile loaded;
  ASSERT_TRUE(LoadFromString(loaded, patched, 0));
  EXPECT_FALSE(loaded.page(1)->radiance);
  EXPECT_TRUE(loaded.useTophat);
  EXPECT_EQ(loaded.tophatStart, 3);
  EXPECT_EQ(loaded.page(0)->polyOrder, 4);
  EXPECT_EQ(loaded.page(0)->coeffs.size(), 5u) << "sized to the order read";
  EXPECT_EQ(loaded.page(0)->tempPolyOrder, 6);
}

// Files of revisions 4 to 7 keep their images in section 4, as blocks of doubles.
TEST_F(KeloBinary, OlderFilesKeepImagesAsDoubles) {
  const size_t count = Offset(fields, "page.0.oldImages");
  const size_t section8 = Offset(fields, "section.8");
  ASSERT_GT(count, 0u);
  struct SCase {
    uint32_t values;   // stored for an image of 2 x 1 pixels
    unsigned flags;
    size_t kept;
  };
  for (const SCase c : {SCase{2, 0, 1}, SCase{3, 0, 0}, SCase{2, CKeloFile::FlagNoBackgrounds, 0}}) {
    SCOPED_TRACE(std::to_string(c.values) + " values, flags " + std::to_string(c.flags));
    std::string entry(4 + 20, '\0');
    PutDword(entry, 0, 1);   // one image
    PutDword(entry, 4, 7);   // x offset
    PutDword(entry, 12, 2);  // width
    PutDword(entry, 16, 1);  // height
    PutDword(entry, 20, c.values);
    for (uint32_t i = 0; i < c.values; ++i) {
      std::string value(8, '\0');
      PutDouble(value, 0, 10.5 + i);
      entry += value;
    }
    const std::string file = bytes.substr(0, count) + entry + bytes.substr(count + 4, section8 - count - 4);
    CKeloFile loaded;
    ASSERT_TRUE(LoadFromString(loaded, file, c.flags));
    EXPECT_EQ(loaded.revision, 7);
    ASSERT_EQ(loaded.page(0)->backgroundFiles.size(), c.kept);
    if (c.kept == 0) continue;
    const auto& image = loaded.page(0)->backgroundFiles[0];
    EXPECT_EQ(image.xOffset, 7u);
    EXPECT_EQ(image.data->type(), Flt64);
    EXPECT_EQ(image.data->flt64()[1], 11.5);
  }
}

TEST_F(KeloBinary, UnknownFormatWordFailsAndLeavesTheModelReset) {
  std::string patched = bytes;
  patched[8] = 1;
  CKeloFile loaded;
  loaded.AddPage();
  EXPECT_FALSE(LoadFromString(loaded, patched, 0));
  EXPECT_EQ(loaded.pageCount(), 0u);
  EXPECT_EQ(loaded.revision, 0);
  // Bytes 0 to 3 are not part of the check.
  patched = bytes;
  patched.replace(0, 4, "ABCD");
  EXPECT_TRUE(LoadFromString(loaded, patched, 0));
}

// Curves whose lists differ in length are stored at their common length, instead of the
// writer reading past the end of the shorter list.
TEST_F(KeloBinary, CurvesOfUnequalListsAreStoredAtTheirCommonLength) {
  CKeloFile file;
  file.AddPage();
  file.spectralResponse.wavelengths = {3, 4, 5};
  file.spectralResponse.values = {1, 1};
  file.totalTrans.wavelengths = {3, 4, 5};
  file.totalTrans.values = {0.9, 0.8, 0.7};
  file.pathThermal.values = {0.1};
  CKeloFile loaded;
  ASSERT_TRUE(LoadFromString(loaded, SaveToString(file, 0), 0));
  EXPECT_EQ(loaded.spectralResponse.wavelengths, (std::vector<double>{3, 4}));
  EXPECT_EQ(loaded.totalTrans.wavelengths, (std::vector<double>{3}));
  EXPECT_EQ(loaded.pathThermal.values, (std::vector<double>{0.1}));
}

TEST_F(KeloBinary, FileWithoutPagesEndsAfterSection6) {
  CKeloFile bare;
  bare.SetTag("Site", "roof");
  const std::string stored = SaveToString(bare, 0);
  CKeloFile loaded;
  ASSERT_TRUE(LoadFromString(loaded, stored, 0));
  EXPECT_EQ(loaded.revision, 6);
  std::string site;
  EXPECT_TRUE(loaded.GetTag("Site", site));
  EXPECT_EQ(site, "roof");
}

}  // namespace
}  // namespace zvk
