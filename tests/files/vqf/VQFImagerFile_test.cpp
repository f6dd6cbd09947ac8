// VQF images: every pixel format, the header records, identifiers and the corrupt table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/VQFImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::test {
namespace {

// Checks the reader against images that a Python script writes once into a temporary folder shared
// by the whole suite. The tests read back pixel values, header records and fallbacks through the
// reader's interface, the first of them through the factory. The last test takes one good image,
// damages it in memory a field at a time, and compares opening by path with recognition from a
// memory stream. The folder must exist before Path() is used, since that dereferences the shared
// pointer.
class VQFFiles : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new std::string(fileSystem()->CreateTempDirectory());
    const std::string command =
        std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/vqf/vqf_images.py " + *s_dir;
    // A non-zero exit status fails the suite setup here, before a test can look for images that
    // were never written.
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  static void TearDownTestSuite() {
    fileSystem()->RemoveDir(*s_dir, true);
    delete s_dir;
  }
  static std::string Path(const std::string& name) { return *s_dir + "/" + name; }
  static std::string* s_dir;
};
std::string* VQFFiles::s_dir = nullptr;

TEST_F(VQFFiles, EveryPixelFormatReadsItsValues) {
  // Indexed by the format number in the file name, so the order must match the images the script
  // writes.
  const EDataType types[] = {Int16, Int32, Flt32, Flt64};
  for (int fmt = 0; fmt < 4; ++fmt) {
    SCOPED_TRACE(fmt);
    auto opened = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("format" + std::to_string(fmt) + ".vqf"), 0);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->GetName(), "VQF");
    IImagerFileStream* s = opened->stream(0);
    ASSERT_EQ(s->dataType(), types[fmt]);
    ASSERT_EQ(s->width(), 4u);
    ASSERT_EQ(s->height(), 3u);
    EXPECT_EQ(s->numFrames(), 1u);
    EXPECT_EQ(s->baseUnit(), TEMPERATURE_FACTORY);
    EXPECT_EQ(s->baseTempType(), Kelvin);
    TypedImage image;
    ASSERT_TRUE(image.Allocate(types[fmt], 4, 3));
    CReduceObjectArray records;
    uint8_t preset = 9;
    ASSERT_TRUE(s->GetFrame(image.view(), 0, preset, records));
    // Twelve values are 4 x 3 pixels, read as rows that follow each other without padding.
    const TypedDataSpan span{image.type, image.data, 12};
    // The expected value encodes the position: x = 3, y = 2 gives 250 + 3 + 20 = 273, and 273.5 in
    // the two floating-point formats, so swapped axes or a lost fraction would show.
    for (uint32_t y = 0; y < 3; ++y)
      for (uint32_t x = 0; x < 4; ++x) EXPECT_EQ(span.getAt(y * 4 + x), 250 + x + 10 * y + (fmt >= 2 ? 0.5 : 0));
    // The image holds one frame, so index 1 is the first one past the end.
    EXPECT_FALSE(s->GetFrame(image.view(), 1, preset, records));
    EXPECT_FALSE(s->GetReduceObjectsForFrame(1, preset, records));
    TypedImage wrong;
    // One column too few: a destination of the right type but another size must be refused.
    ASSERT_TRUE(wrong.Allocate(types[fmt], 3, 3));
    EXPECT_FALSE(s->GetFrame(wrong.view(), 0, preset, records));
  }
}

TEST_F(VQFFiles, HeaderFillsTheRecords) {
  CVQFImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("format2.vqf"), 0));
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  auto source = records.GetSourceInfoForStream(0, false);
  auto params = records.GetObjectParametersForStream(0, false);
  ASSERT_TRUE(source && params);
  EXPECT_EQ(source->camera, "Cam X");
  EXPECT_EQ(source->cameraSerial, "SN-2");
  EXPECT_EQ(source->lens, "Lens 25");
  EXPECT_EQ(source->filterSerial, "FS-6");
  EXPECT_EQ(source->adBits, 32);
  EXPECT_TRUE(source->presets[0].calibrated);
  // The limits are in kelvin: 253.15 is -20 °C and 423.15 is 150 °C.
  EXPECT_NEAR(source->presets[0].minTemp, 253.15, 1e-4);
  EXPECT_NEAR(source->presets[0].maxTemp, 423.15, 1e-4);
  EXPECT_EQ(source->time.year(), 2023);
  EXPECT_EQ(source->time.month(), 11);
  EXPECT_EQ(source->time.millisecond(), 654);
  EXPECT_TRUE(source->timeValid);
  EXPECT_FLOAT_EQ(params->emissivity, 0.97f);
  // Measured and estimated transmission come from two fields.
  EXPECT_FLOAT_EQ(params->atmosphericTransmission, 0.93f);
  EXPECT_FLOAT_EQ(params->estAtmosphericTransmission, 0.88f);
  EXPECT_FLOAT_EQ(params->extOpticsTransmission, 0.75f);
  EXPECT_EQ(params->editableFlags, 0u);
}

TEST_F(VQFFiles, ShortIdentifierObjectSignalAndEmptyCamera) {
  CVQFImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("vqf_id_signal.vqf"), 0));
  EXPECT_EQ(file.baseUnit(), OBJECT_SIGNAL);
  CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  // An empty camera name is replaced by this text, while an empty model stays empty.
  EXPECT_EQ(records.GetSourceInfoForStream(0, false)->camera, "Unknown Camera");
  EXPECT_EQ(records.GetSourceInfoForStream(0, false)->cameraModel, "");
}

TEST_F(VQFFiles, CorruptInputTable) {
  std::ifstream in(Path("format2.vqf"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Overwrites two bytes in a copy, so each case differs from the good image in one field and
  // `good` stays intact.
  auto patch = [&](size_t offset, uint16_t value) {
    std::string s = good;
    std::memcpy(s.data() + offset, &value, 2);
    return s;
  };
  // The cuts stop one byte short of the 892-byte header and of the whole file. The replaced
  // identifiers keep the total length, so length cannot be what makes them fail.
  const struct {
    const char* name;
    std::string bytes;
    bool opens;
  } cases[] = {
      {"good", good, true},
      {"empty", "", false},
      {"header cut", good.substr(0, 891), false},
      {"pixels cut", good.substr(0, good.size() - 1), false},
      {"wrong signature", "Xyra" + good.substr(4), false},
      {"junk after the short identifier", "VQF Public Image FormatX" + good.substr(24), false},
      {"image type 1", patch(40, 1), false},
      {"pixel format 4", patch(42, 4), false},
      {"zero width", patch(44, 0), false},
      {"zero height", patch(46, 0), false},
      {"huge size", patch(44, 65535), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("case.vqf");
    // The temporary stream closes at the end of this statement, so the bytes are on disk before
    // Open. Its default mode truncates, which keeps a longer earlier case from leaving a tail.
    std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    CVQFImagerFile file;
    EXPECT_EQ(file.Open(fileSystem(), path, 0), c.opens);
    CMemFile stream;
    stream.Write(c.bytes.data(), static_cast<uint32_t>(c.bytes.size()));
    stream.SeekToBegin();
    // Recognition looks at the identifier alone.
    const bool identified = c.bytes.size() >= 892 && c.bytes.compare(0, 4, "Xyra") != 0 && c.bytes[23] != 'X';
    EXPECT_EQ(CVQFImagerFile::CanOpenFile(&stream, 0), identified);
  }
}

}  // namespace
}  // namespace zvk::file::test
