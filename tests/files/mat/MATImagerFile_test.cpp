// MATLAB matrix files: scipy's version 4 files and the 64-bit header layout, frames and
// their order, the special matrices, and the corrupt-input table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/MATImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {
namespace {

// A Python script run once for the suite writes the matrix files into a shared temporary
// directory, and the MATFiles tests open them through CMATImagerFile or the format registry.
// ExpectFrames compares the pixels with Element, the formula the script's frames have to match.
// The corrupt-input test needs no script: it builds headers with Wide and writes its cases into a
// directory of its own.
constexpr uint32_t kRows = 4, kCols = 6;

// Row, column and frame each occupy their own decimal digit, so a transposed matrix or a swapped
// frame gives a different number: Element(1, 2, 1) is 10 + 2 + 100 + 0.25 = 112.25. The quarter is
// exact in binary, which lets the tests compare with ASSERT_EQ.
double Element(uint32_t r, uint32_t c, uint32_t k) { return r * 10.0 + c + 100.0 * k + 0.25; }

class MATFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Set before the command is built, because the script receives this directory as its last
    // argument.
    s_dir = new std::string(fileSystem()->CreateTempDirectory());
    const std::string command =
        std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/mat/mat_scipy.py write " + *s_dir;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    fileSystem()->RemoveDir(*s_dir, true);
    delete s_dir;
  }
  static std::string Path(const std::string& name) { return *s_dir + "/" + name; }
  static std::string* s_dir;
};
std::string* MATFiles::s_dir = nullptr;

// Checks that `file` holds `frames` frames of the shared formula, in order.
void ExpectFrames(CMATImagerFile& file, unsigned frames) {
  // A failed ASSERT returns from this helper only; the calling test carries on with its next
  // statement.
  ASSERT_EQ(file.width(), kCols);
  ASSERT_EQ(file.height(), kRows);
  ASSERT_EQ(file.numFrames(), frames);
  // A padded view shows that rows follow the view's stride.
  std::vector<double> pixels(kRows * (kCols + 2), -1);
  // Each row takes (6 + 2) * 8 = 64 bytes, of which 48 are pixels, so row 1 starts at pixels[8].
  const TypedImageView view{Flt64, pixels.data(), kCols, kRows, 1, (kCols + 2) * 8, 0};
  CReduceObjectArray records;
  for (unsigned k = 0; k < frames; ++k) {
    // Starts at a value other than 0, so the check below proves that GetFrame wrote the preset.
    uint8_t preset = 9;
    ASSERT_TRUE(file.GetFrame(view, k, preset, records));
    EXPECT_EQ(preset, 0);
    // The same record array serves every pass, so the frame record of stream 0 must follow the
    // latest read.
    EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->frame, k);
    for (uint32_t r = 0; r < kRows; ++r)
      for (uint32_t c = 0; c < kCols; ++c) ASSERT_EQ(pixels[r * (kCols + 2) + c], Element(r, c, k)) << k;
    // pixels[6] is the first padding element of row 0 and must still hold its initial -1.
    EXPECT_EQ(pixels[kCols], -1);
  }
  uint8_t preset = 0;
  // The index equal to the frame count is the first invalid one, and both calls must refuse it.
  EXPECT_FALSE(file.GetFrame(view, frames, preset, records));
  EXPECT_FALSE(file.GetReduceObjectsForFrame(frames, preset, records));
}

TEST_F(MATFiles, ScipyVersion4FileOpensWithItsFramesAndRecords) {
  auto opened = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("scipy_v4.mat"), 0);
  ASSERT_TRUE(opened);
  EXPECT_STREQ(opened->GetName(), "MAT");
  // Casting to a reference throws if the registry chose another class. The reference is valid only
  // while `opened` holds the object.
  auto& file = dynamic_cast<CMATImagerFile&>(*opened);
  // The 2 x 3 matrix between frames is skipped; the frames stay consecutive.
  ExpectFrames(file, 3);
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  auto source = records.GetSourceInfoForStream(0, false);
  ASSERT_TRUE(source);
  EXPECT_TRUE(source->timeValid);
  EXPECT_EQ(source->time.year(), 2024);
  EXPECT_EQ(source->time.second(), 30);
  EXPECT_EQ(source->time.millisecond(), 250);
  EXPECT_EQ(source->dataType, Flt64);
  EXPECT_EQ(source->imageWidth, kCols);
  auto params = records.GetObjectParametersForStream(0, false);
  ASSERT_TRUE(params);
  EXPECT_FLOAT_EQ(params->emissivity, 0.95f);
  EXPECT_FLOAT_EQ(params->estAtmosphericTransmission, 0.9f);
  EXPECT_FLOAT_EQ(params->extOpticsTemp, 295.0f);
  EXPECT_FLOAT_EQ(params->extOpticsTransmission, 0.8f);
  EXPECT_EQ(params->editableFlags, 0u);
}

TEST_F(MATFiles, WideLayoutKeepsTheFirstDateAndReadsEveryFrame) {
  CMATImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("wide.bin"), 0));
  ExpectFrames(file, 3);
  EXPECT_EQ(file.recordingTime().year(), 2024);
  CReduceObjectArray records;
  uint8_t preset = 0;
  // The time of a frame is available from its records alone, without reading pixels first.
  ASSERT_TRUE(file.GetReduceObjectsForFrame(2, preset, records));
  EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->time.minute(), 45);
}

TEST_F(MATFiles, RecognitionByNameOrExtension) {
  // Both .bin files lack the .mat extension but get different answers, so that extension is not
  // required and .bin alone is not enough.
  EXPECT_TRUE(CMATImagerFile::CanOpen(fileSystem(), Path("wide.bin"), 0));
  EXPECT_FALSE(CMATImagerFile::CanOpen(fileSystem(), Path("wide_img.bin"), 0));
  EXPECT_TRUE(CMATImagerFile::CanOpen(fileSystem(), Path("scipy_nodate.mat"), 0));
}

TEST_F(MATFiles, WithoutADateMatrixTheTimeIsInvalid) {
  CMATImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("scipy_nodate.mat"), 0));
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  EXPECT_FALSE(records.GetSourceInfoForStream(0, false)->timeValid);
  // Opening succeeds and the parameter record exists even here; the emissivity simply stays 0.
  EXPECT_EQ(records.GetObjectParametersForStream(0, false)->emissivity, 0.0f);
}

TEST_F(MATFiles, SpecialNamesAndScanLimits) {
  // One object is opened three times with no Close between, so each Open must replace the frames
  // and date of the one before.
  CMATImagerFile file;
  // A name stored with its zero byte in the 64-bit layout is not a date matrix.
  ASSERT_TRUE(file.Open(fileSystem(), Path("wide_zero_name.mat"), 0));
  EXPECT_EQ(file.numFrames(), 1u);
  EXPECT_EQ(file.recordingTime().year(), 0);
  // The first matrix is always frame 0, whatever its name.
  ASSERT_TRUE(file.Open(fileSystem(), Path("wide_date_first.mat"), 0));
  // The 7 x 1 size is that of the leading matrix itself, which shows it was taken as a frame.
  EXPECT_EQ(file.width(), 7u);
  EXPECT_EQ(file.height(), 1u);
  // A header with 5000 rows ends the scan.
  ASSERT_TRUE(file.Open(fileSystem(), Path("wide_5000_rows.mat"), 0));
  // The frame found before the oversized header is kept, so Open still succeeds.
  EXPECT_EQ(file.numFrames(), 1u);
}

TEST_F(MATFiles, WrongViewsAreRefused) {
  CMATImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("wide.bin"), 0));
  std::vector<double> pixels(kRows * kCols);
  CReduceObjectArray records;
  uint8_t preset = 0;
  EXPECT_FALSE(file.GetFrame({Flt32, pixels.data(), kCols, kRows, 1, kCols * 4, 0}, 0, preset, records));
  // Swapped sides still give 24 elements, so a check of the total size alone would let this view
  // through.
  EXPECT_FALSE(file.GetFrame({Flt64, pixels.data(), kRows, kCols, 1, kRows * 8, 0}, 0, preset, records));
  file.Close();
  // This view has the right type, size and stride; it is refused only because the file is closed.
  EXPECT_FALSE(file.GetFrame({Flt64, pixels.data(), kCols, kRows, 1, kCols * 8, 0}, 0, preset, records));
}

// Packs five 8-byte integers in host byte order into a 40-byte header. Nothing is range-checked,
// so the table can pass negative and huge values.
std::string Wide(int64_t type, int64_t rows, int64_t cols, int64_t imag, int64_t nameLength) {
  std::string h;
  for (int64_t v : {type, rows, cols, imag, nameLength}) h.append(reinterpret_cast<const char*>(&v), 8);
  return h;
}

TEST(MATCorrupt, CorruptInputTable) {
  // 40 header bytes, 5 name bytes and two 8-byte elements make 61 bytes. The cuts below therefore
  // end inside the header (30), after two letters of the name (42) and one byte short of the data
  // (60).
  const std::string good = Wide(0, 1, 2, 0, 5) + "Frame" + std::string(16, '\0');
  const struct {
    const char* name;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"good", good, true},
      {"empty", "", false},
      {"truncated header", good.substr(0, 30), false},
      {"truncated name", good.substr(0, 42), false},
      {"truncated data", good.substr(0, good.size() - 1), false},
      {"single precision", Wide(10, 1, 2, 0, 5) + "Frame" + std::string(16, '\0'), false},
      {"complex", Wide(0, 1, 2, 1, 5) + "Frame" + std::string(32, '\0'), false},
      {"huge rows", Wide(0, 1LL << 40, 2, 0, 5) + "Frame", false},
      {"negative columns", Wide(0, 1, -2, 0, 5) + "Frame", false},
      {"huge name", Wide(0, 1, 2, 0, 1LL << 40) + "Frame", false},
      {"no elements", Wide(0, 0, 2, 0, 5) + "Frame", false},
  };
  const std::string dir = fileSystem()->CreateTempDirectory();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = dir + "/" + "case.mat";
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Open. Each case overwrites the file of the previous one.
    std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    CMATImagerFile file;
    // EXPECT rather than ASSERT lets the remaining cases run and the directory be removed after a
    // failure. CanOpen must agree with Open in every case.
    EXPECT_EQ(file.Open(fileSystem(), path, 0), c.opens);
    EXPECT_EQ(CMATImagerFile::CanOpen(fileSystem(), path, 0), c.opens);
  }
  fileSystem()->RemoveDir(dir, true);
}

}  // namespace
}  // namespace zvk::file::test
