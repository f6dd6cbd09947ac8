// Damaged and hostile calibration files of both forms: every load fails or succeeds
// cleanly, and nothing is allocated for a size the file cannot back.

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "AllocationProbe.h"
#include "forms_fixture.h"
#include "zvk/Log.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

using test::LoadFromString;
using test::Offset;
using test::PutDword;
using test::SaveToString;

// Far above what any of the small files here can justify, far below what a hostile count
// would ask for.
constexpr size_t kAllocationCeiling = 4u << 20;

struct KeloCorrupt : ::testing::Test {
  void SetUp() override {
    rich = test::MakeRichCalibration(dir.path());
    ASSERT_TRUE(rich);
    binary = SaveToString(*rich, 0);
    xml = SaveToString(*rich, CKeloFile::FlagXml);
    fields = test::DecodeBinary(dir.Write("rich.kelo", binary));
    ASSERT_FALSE(fields.empty());
  }
  void TearDown() override { logger().Clear(); }

  test::CScratchDir dir;
  std::unique_ptr<CKeloFile> rich;
  std::string binary;
  std::string xml;
  std::map<std::string, std::string> fields;
};

TEST_F(KeloCorrupt, EveryTruncationOfTheBinaryFormFailsOrReadsAnEarlierRevision) {
  std::vector<size_t> sectionStarts;
  for (int s = 1; s <= 8; ++s) sectionStarts.push_back(Offset(fields, "section." + std::to_string(s)));
  for (size_t length = 0; length < binary.size(); ++length) {
    CKeloFile file;
    test::ResetLargestAllocation();
    const bool loaded = LoadFromString(file, binary.substr(0, length), 0);
    EXPECT_LT(test::LargestAllocation(), kAllocationCeiling) << length;
    // Only a cut exactly in front of a section leaves a whole file of an older revision.
    const bool atSection = std::find(sectionStarts.begin(), sectionStarts.end(), length) != sectionStarts.end();
    EXPECT_EQ(loaded, atSection) << length;
    if (!loaded) {
      EXPECT_EQ(file.pageCount(), 0u) << length;
    }
    if (length % 256 == 0) logger().Clear();
  }
}

TEST_F(KeloCorrupt, TruncatedXmlNeverCrashes) {
  for (size_t length = 0; length < xml.size(); length += 7) {
    CKeloFile file;
    test::ResetLargestAllocation();
    LoadFromString(file, xml.substr(0, length), 0);
    EXPECT_LT(test::LargestAllocation(), kAllocationCeiling) << length;
    if (length % 700 == 0) logger().Clear();
  }
}

// A field of the rich binary file set to a value the rest of the file cannot back.
struct SHostileCount {
  const char* field;  // a decoder offset
  uint32_t value;
};

TEST_F(KeloCorrupt, HugeCountsAreRefusedBeforeAllocating) {
  const SHostileCount cases[] = {
      {"pageCount", 0xFFFFFFFFu},          {"pageCount", 100000u},     {"page.0.enabledCount", 0x7FFFFFFFu},
      {"page.0.lookupCount", 0xFFFFFFFFu}, {"section.3", 0x10000000u},  // spectral response samples
      {"section.5", 0xFFFFFFFFu},                                       // file tags
      {"section.8", 0xFFFFFFFFu},                                       // images of page 0
  };
  for (const SHostileCount& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " = " + std::to_string(c.value));
    const size_t offset = Offset(fields, c.field);
    ASSERT_GT(offset, 0u);
    std::string patched = binary;
    PutDword(patched, offset, c.value);
    CKeloFile file;
    test::ResetLargestAllocation();
    EXPECT_FALSE(LoadFromString(file, patched, 0));
    EXPECT_LT(test::LargestAllocation(), kAllocationCeiling);
    EXPECT_EQ(file.pageCount(), 0u);
  }
  // The byte count of the first image, behind its four sizes, its type and the reserved word.
  std::string patched = binary;
  PutDword(patched, Offset(fields, "section.8") + 4 + 16 + 1 + 4, 0xFFFFFFF0u);
  CKeloFile file;
  test::ResetLargestAllocation();
  EXPECT_FALSE(LoadFromString(file, patched, 0));
  EXPECT_LT(test::LargestAllocation(), kAllocationCeiling);
}

TEST_F(KeloCorrupt, ImagesThatDoNotMatchTheirSizeOrTypeAreSkipped) {
  const size_t image = Offset(fields, "section.8") + 4;
  std::string wrongType = binary;
  wrongType[image + 16] = 14;
  std::string wrongWidth = binary;
  PutDword(wrongWidth, image + 8, 5);
  for (const std::string& patched : {wrongType, wrongWidth}) {
    CKeloFile file;
    ASSERT_TRUE(LoadFromString(file, patched, 0));
    ASSERT_EQ(file.page(0)->backgroundFiles.size(), 1u) << "the other image stays";
    EXPECT_EQ(file.page(0)->backgroundFiles[0].width, 2u);
    EXPECT_EQ(file.page(0)->backgroundFiles[0].data->type(), Flt32);
  }
}

TEST_F(KeloCorrupt, WrongSignaturesAndZeroSizes) {
  std::string signature = binary;
  signature[7] = 'X';  // no longer the binary form, and not XML either
  CKeloFile file;
  EXPECT_FALSE(LoadFromString(file, signature, 0));
  EXPECT_FALSE(LoadFromString(file, std::string(10, '\0'), 0));
  EXPECT_FALSE(LoadFromString(file, "____KELO", 0)) << "the format word is missing";

  // The smallest file: empty strings, no responses, no pages.
  std::string minimal("____KELO\0\0", 10);
  minimal += std::string(1, '\0') + std::string(4, '\0') + std::string(1, '\0') + std::string(16, '\0');
  ASSERT_TRUE(LoadFromString(file, minimal, 0));
  EXPECT_EQ(file.revision, 0);
  EXPECT_EQ(file.pageCount(), 0u);

  // A zero-sized image in XML is a legal, empty entry.
  ASSERT_TRUE(LoadFromString(file,
                             "<kelo revision=\"8\"><calPages><calPage><background type=\"file\"><backgroundFiles>"
                             "<backgroundFile width=\"0\" height=\"0\" type=\"3\"></backgroundFile>"
                             "</backgroundFiles></background></calPage></calPages></kelo>",
                             0));
  ASSERT_EQ(file.page(0)->backgroundFiles.size(), 1u);
  EXPECT_EQ(file.page(0)->backgroundFiles[0].data->size(), 0u);
}

}  // namespace
}  // namespace zvk
