// Norm tables as one-frame recordings: recognition by extension and content, the element
// type of each table kind, strided reads, records, and damaged tables.

#include "zvk/files/NormImagerFile.h"

#include <gtest/gtest.h>

#include <fstream>

#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file {
namespace {

// Each test writes its tables with CNormFile through Save into a temporary directory of its own,
// then reads them back through CNormImagerFile or the format registry. Save fills the tables by
// fixed formulas, so a test can work out the value expected at any pixel. The directory is made
// before each test and removed with its contents afterwards.
class NormImagerFileTest : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = fileSystem()->CreateTempDirectory(); }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }

  // Writes a table of the given kind and returns its path. The name is used as given and not
  // matched to the type, so the caller picks the extension that fits. Checks here are EXPECT
  // because ASSERT cannot be used in a function that returns a value.
  std::string Save(const std::string& name, uint8_t type, uint16_t w, uint16_t h) {
    CNormFile table;
    EXPECT_TRUE(table.New(type, w, h, 1, 3, 10, 0.5f));
    if (type == CNormFile::kOffset) {
      // Element 645 becomes 645 * 7 - 300 = 4215. In a 320 x 240 table later values exceed 16 bits
      // and wrap in the cast, so expected values need the same cast.
      for (uint32_t i = 0; i < uint32_t{w} * h; ++i) table.GetOffsets()[i] = static_cast<int16_t>(i * 7 - 300);
    } else if (type == CNormFile::kGain) {
      // Steps of a quarter are exact in a float; element 5 is 0.5 + 1.25 = 1.75.
      for (uint32_t i = 0; i < uint32_t{w} * h; ++i) table.GetGains()[i] = 0.5f + i * 0.25f;
    } else {
      // Only element 1 is flagged, so a reader that shifts the table by one pixel is noticed.
      table.GetBadPixels().flags[1] = 1;
      table.SetupBPSubs();
    }
    const std::string path = m_dir + "/" + name;
    EXPECT_TRUE(table.Save(fileSystem(), path));
    return path;
  }

  std::string m_dir;
};

TEST_F(NormImagerFileTest, RecognisedByExtensionInAnyCaseAndByContent) {
  const std::string upper = Save("GAIN.SCG", CNormFile::kGain, 4, 3);
  EXPECT_TRUE(CNormImagerFile::CanOpen(fileSystem(), upper, 0));
  // Where file names ignore case this overwrites GAIN.SCG, which does no harm because both hold
  // the same table.
  EXPECT_TRUE(CNormImagerFile::CanOpen(fileSystem(), Save("gain.scg", CNormFile::kGain, 4, 3), 0));
  EXPECT_TRUE(CNormImagerFile::CanOpen(fileSystem(), Save("o.sco", CNormFile::kOffset, 4, 3), 0));
  EXPECT_TRUE(CNormImagerFile::CanOpen(fileSystem(), Save("b.Sbp", CNormFile::kBadPixels, 4, 3), 0));
  // Valid content under a wrong extension is refused, and so is the right extension over plain
  // text below: recognition needs both.
  EXPECT_FALSE(CNormImagerFile::CanOpen(fileSystem(), Save("gain.scg.bak", CNormFile::kGain, 4, 3), 0));
  std::ofstream(m_dir + "/text.scg") << "not a table";
  EXPECT_FALSE(CNormImagerFile::CanOpen(fileSystem(), m_dir + "/text.scg", 0));

  std::shared_ptr<IImagerFile> file = imagerFileFactory()->OpenImagerFile(fileSystem(), upper, 0);
  ASSERT_TRUE(file);
  EXPECT_STREQ(file->GetName(), "Norm");
  // The recording has a single file, yet index 5 still answers with its path.
  EXPECT_EQ(file->GetFilename(5), upper);
}

TEST_F(NormImagerFileTest, OffsetTableReadsIntoAStridedView) {
  CNormImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Save("o.sco", CNormFile::kOffset, 320, 240), 0));
  EXPECT_EQ(file.dataType(), Int16);
  EXPECT_EQ(file.width(), 320u);
  EXPECT_EQ(file.height(), 240u);
  EXPECT_EQ(file.numFrames(), 1u);
  // Rows are 512 elements (1024 bytes) apart and only the first 320 are pixels; the filler value
  // reveals writes into the gap.
  std::vector<int16_t> pixels(512 * 240, 0x1234);
  TypedImageView view{Int16, pixels.data(), 320, 240, 1, 1024, 0};
  uint8_t preset = 7;
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetFrame(view, 0, preset, records));
  EXPECT_EQ(preset, 0);
  // Row 2, column 5 is element 1029 of the view but element 645 of the table, where 4215 is
  // stored.
  EXPECT_EQ(pixels[512 * 2 + 5], static_cast<int16_t>((2 * 320 + 5) * 7 - 300));
  EXPECT_EQ(pixels[512 * 2 + 320], 0x1234) << "bytes past 640 of a row are left alone";
  EXPECT_FALSE(file.GetFrame(view, 1, preset, records));

  std::vector<int16_t> packed(320 * 240);
  ASSERT_TRUE(file.GetFrame(packed.data(), 0));
  // The pointer overload packs rows without gaps, so element 321 is row 1, column 1: 321 * 7 - 300
  // = 1947.
  EXPECT_EQ(packed[321], static_cast<int16_t>(321 * 7 - 300));
  EXPECT_FALSE(file.GetFrame(packed.data(), 1));
}

TEST_F(NormImagerFileTest, MismatchedViewFailsButStampsTheFrame) {
  CNormImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Save("g.scg", CNormFile::kGain, 4, 3), 0));
  EXPECT_EQ(file.dataType(), Flt32);
  std::vector<uint16_t> wrong(12);
  // Size and stride suit a 4 x 3 table of 16-bit pixels, leaving the element type as the only
  // mismatch.
  TypedImageView view{UInt16, wrong.data(), 4, 3, 1, 8, 0};
  uint8_t preset = 0;
  CReduceObjectArray records;
  EXPECT_FALSE(file.GetFrame(view, 0, preset, records));
  // The record is filled in although the read failed, so callers must go by the return value and
  // not by the presence of a valid record.
  auto info = records.GetFrameInfo(0, false);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->valid);
  EXPECT_EQ(info->frame, 0);
  EXPECT_EQ(info->preset, 0);

  std::vector<float> gains(12);
  TypedImageView right{Flt32, gains.data(), 4, 3, 1, 16, 0};
  ASSERT_TRUE(file.GetFrame(right, 0, preset, records));
  EXPECT_FLOAT_EQ(gains[5], 0.5f + 5 * 0.25f);
  file.Close();
  // The same view succeeded just above, so only Close can make this read fail.
  EXPECT_FALSE(file.GetFrame(right, 0, preset, records)) << "no table after Close";
}

TEST_F(NormImagerFileTest, BadPixelTableDescribesItself) {
  CNormImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Save("b.sbp", CNormFile::kBadPixels, 4, 3), 0));
  EXPECT_EQ(file.dataType(), UInt8);
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  auto info = records.GetSourceInfo(false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->adBits, 8);
  EXPECT_EQ(info->dataType, UInt8);
  // The pixel type stays 16-bit although the elements are read as UInt8; the two fields are not
  // interchangeable.
  EXPECT_EQ(info->pixelType, pixelUInt16);
  EXPECT_EQ(info->baseUnit, COUNTS);
  EXPECT_EQ(info->camera, "Unknown Camera");
  EXPECT_EQ(info->imageWidth, 4);
  EXPECT_TRUE(info->presets[0].available);
  for (int p = 1; p < 4; ++p) EXPECT_FALSE(info->presets[p].available);
  std::vector<uint8_t> flags(12);
  TypedImageView view{UInt8, flags.data(), 4, 3, 1, 4, 0};
  uint8_t preset = 0;
  ASSERT_TRUE(file.GetFrame(view, 0, preset, records));
  EXPECT_EQ(flags[1], 1);
  EXPECT_EQ(flags[0], 0);
}

TEST_F(NormImagerFileTest, DamagedTablesAreRefused) {
  const std::string good = Save("good.scg", CNormFile::kGain, 16, 16);
  std::ifstream in(good, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::string unknownType = bytes;
  // Only this byte differs from the good table, so the refusal can come from nothing else.
  unknownType[1] = 7;
  std::string huge = bytes.substr(0, 419);
  // The header now claims a huge size while the file ends after 419 bytes, so the reader must
  // refuse it instead of relying on the claimed size.
  huge[2] = huge[3] = huge[4] = huge[5] = '\xFF';
  struct SCase {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty", ""},
      {"header cut", bytes.substr(0, 20)},
      {"table cut", bytes.substr(0, bytes.size() - 9)},
      {"unknown type", unknownType},
      {"huge size, no table", huge},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = m_dir + "/bad.scg";
    // Every case reuses one path, so the old content is truncated first. Writing a std::string
    // goes by its length, so zero bytes inside the table are kept.
    std::ofstream(path, std::ios::binary | std::ios::trunc) << c.bytes;
    EXPECT_FALSE(CNormImagerFile::CanOpen(fileSystem(), path, 0));
    CNormImagerFile file;
    EXPECT_FALSE(file.Open(fileSystem(), path, 0));
    std::vector<float> out(16 * 16);
    // A failed Open must leave no table behind. The buffer has room for the full 16 x 16 table.
    EXPECT_FALSE(file.GetFrame(out.data(), 0));
  }
}

}  // namespace
}  // namespace zvk::file
