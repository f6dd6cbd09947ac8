// The correction record's norm-table file triple on disk.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "zvk/File.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/NormFile.h"

namespace zvk::reduce {
namespace {

class CorrectionNormTriple : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = std::filesystem::temp_directory_path() / ("zvk_correction_" + std::to_string(getpid()) + "_" +
                                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(dir);
  }
  void TearDown() override { std::filesystem::remove_all(dir); }
  std::string At(const char* name) const { return (dir / name).string(); }
  std::filesystem::path dir;
};

TEST_F(CorrectionNormTriple, SaveAndLoadBackEveryTable) {
  CCorrectionReduceObject rec;
  rec.Create(4, 2, -1, CCorrectionReduceObject::TABLE_ALL);
  rec.gains[1] = 1.5f;
  rec.offsets[2] = -7;
  rec.badPixelFlags[3] = 1;
  rec.badPixelMap[3] = 4;
  ASSERT_TRUE(rec.Save(fileSystem(), At("nuc")));
  CNormFile gains;
  ASSERT_TRUE(gains.Load(fileSystem(), At("nuc.scg")));
  EXPECT_EQ(gains.subframe(), 0xFFFF);  // the all-presets byte widened with its sign

  CCorrectionReduceObject back;
  ASSERT_TRUE(back.Load(fileSystem(), At("nuc.SCO")));  // the extension in any case
  EXPECT_TRUE(back.valid);
  EXPECT_EQ(back.tables, 7);
  EXPECT_EQ(back.gains, rec.gains);
  EXPECT_EQ(back.offsets, rec.offsets);
  EXPECT_EQ(back.badPixelMap[3], 4u);

  CCorrectionReduceObject none;
  EXPECT_TRUE(none.Save(fileSystem(), At("empty")));
  EXPECT_FALSE(std::filesystem::exists(dir / "empty.scg"));
}

TEST_F(CorrectionNormTriple, PartialAndWrongTriples) {
  CCorrectionReduceObject offsetsOnly;
  offsetsOnly.Create(3, 3, 0, CCorrectionReduceObject::TABLE_OFFSETS);
  ASSERT_TRUE(offsetsOnly.Save(fileSystem(), At("part")));
  CCorrectionReduceObject rec;
  ASSERT_TRUE(rec.Load(fileSystem(), At("part.scg")));
  EXPECT_EQ(rec.tables, 2);

  // A gain path holding an offset table.
  std::filesystem::copy_file(dir / "part.sco", dir / "wrong.scg");
  CCorrectionReduceObject wrong;
  EXPECT_FALSE(wrong.Load(fileSystem(), At("wrong")));
  EXPECT_EQ(wrong.tables, 0);
  CCorrectionReduceObject missing;
  EXPECT_FALSE(missing.Load(fileSystem(), At("nothing")));
}

}  // namespace
}  // namespace zvk::reduce
