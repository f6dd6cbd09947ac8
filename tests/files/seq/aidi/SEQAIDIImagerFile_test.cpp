// SEQ-AIDI recordings: both byte orders, sizes, times, the records of the blocks, frames of
// another size, and the corrupt-input table.

#include <gtest/gtest.h>

#include <fstream>

#include "../SEQFixtures.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/SEQAIDIImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using file::CSEQAIDIImagerFile;

// The derived class gives these tests a suite of their own, for which the fixture folder is made
// and removed once.
class AIDIFiles : public SeqFixtures {};

TEST_F(AIDIFiles, RegistryOpensBothByteOrdersAndEveryFrameMatches) {
  for (const char* name : {"aidi_le.seq", "aidi_be.seq"}) {
    SCOPED_TRACE(name);
    auto opened = file::imagerFileFactory()->OpenImagerFile(fileSystem(), Path(name), 0);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->GetName(), "SEQ-AIDI");
    file::IImagerFileStream* s = opened->stream(0);
    EXPECT_EQ(s->width(), 320u);
    EXPECT_EQ(s->height(), 240u);
    EXPECT_EQ(s->numFrames(), 3u);
    // Both files are checked against the same "aidi" frames, so they must give equal pixels
    // whatever their byte order.
    CheckFrames(s, "aidi");
  }
}

TEST_F(AIDIFiles, SizesMustBeWholeRecords) {
  CSEQAIDIImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("aidi_le.seq"), 0));
  // A frame record is 320 * 240 * 2 = 153600 bytes of pixels and 5120 bytes in front of them,
  // 158720 in all. Three of them make the 476160 bytes below.
  EXPECT_EQ(file.frameSize(), 158720u);
  EXPECT_EQ(fileSystem()->GetInfo(Path("aidi_le.seq")).size, 476160);
  EXPECT_FALSE(file.Open(fileSystem(), Path("aidi_long.seq"), 0));
  EXPECT_FALSE(file.Open(fileSystem(), Path("aidi_short.seq"), 0));
  // The reader had three frames from the first Open. A refused Open must not leave them behind.
  EXPECT_EQ(file.numFrames(), 0u);
}

TEST_F(AIDIFiles, BlocksFillTheRecordsAndTimes) {
  for (const char* name : {"aidi_le.seq", "aidi_be.seq"}) {
    SCOPED_TRACE(name);
    CSEQAIDIImagerFile file;
    ASSERT_TRUE(file.Open(fileSystem(), Path(name), 0));
    file::CReduceObjectArray records;
    ASSERT_TRUE(file.GetReduceObjects(records));
    auto source = records.GetSourceInfoForStream(0, false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->adBits, 12);
    EXPECT_EQ(source->camera, "AIDI Scanner");
    EXPECT_EQ(source->cameraSerial, "SN52");
    EXPECT_EQ(source->lens, "Lens 64");
    EXPECT_EQ(source->filterSerial, "FS154");
    EXPECT_EQ(source->cameraPartNumber, "");
    // The fixture's minimum lies above its maximum, and the reader passes both on as stored,
    // without swapping them.
    EXPECT_DOUBLE_EQ(source->presets[0].maxTemp, 20.0);
    EXPECT_DOUBLE_EQ(source->presets[0].minTemp, 21.0);
    // Seconds 21600 are the start of 1970; the milliseconds are the low 16 bits.
    EXPECT_EQ(source->time.year(), 1970);
    EXPECT_EQ(source->time.month(), 1);
    EXPECT_EQ(source->time.hour(), 0);
    EXPECT_EQ(source->time.millisecond(), 123);
    auto cal = records.GetObjectByTypeForStream<reduce::CNorrvikFactoryCalReduceObject>(0, 0, false);
    ASSERT_TRUE(cal);
    EXPECT_EQ(cal->offset, -5);
    EXPECT_EQ(cal->maxCounts, 4095);
    EXPECT_FLOAT_EQ(cal->gain, 1.0f);
    EXPECT_FLOAT_EQ(cal->R, 10.0f);
    EXPECT_FLOAT_EQ(cal->F, 12.0f);
    EXPECT_FLOAT_EQ(cal->atmAlpha1, 15.0f);  // scanner 190: 182 and 186 are not used
    EXPECT_FLOAT_EQ(cal->hardUpperLimit, 20.0f);
    auto params = records.GetObjectParametersForStream(0, false);
    ASSERT_TRUE(params);
    EXPECT_FLOAT_EQ(params->atmosphereTemp, 291.0f);
    EXPECT_FLOAT_EQ(params->emissivity, 0.9f);
    EXPECT_FLOAT_EQ(params->relativeHumidity, 0.45f);
    EXPECT_FLOAT_EQ(params->extOpticsTransmission, 1.0f);
    uint8_t preset = 9;
    ASSERT_TRUE(file.GetReduceObjectsForFrame(1, preset, records));
    auto info = records.GetFrameInfoForStream(0, 0, false);
    ASSERT_TRUE(info);
    // The frame number counts from 0, so this is the second record of the file.
    EXPECT_EQ(info->frame, 1);
    EXPECT_EQ(info->time.year(), 2024);
    EXPECT_EQ(info->time.month(), 3);
    EXPECT_EQ(info->time.day(), 15);
    EXPECT_EQ(info->time.hour(), 12);
    EXPECT_EQ(info->time.minute(), 0);
  }
}

TEST_F(AIDIFiles, RecognitionLooksAtTheFirstFiveBytes) {
  // The size is given apart from the text because the magic ends in a NUL byte that belongs to it:
  // "DI01" with 4 bytes fails where "AI01" with its NUL passes. Bytes behind the fifth do not
  // matter.
  const struct {
    const char* bytes;
    size_t size;
    bool recognised;
  } cases[] = {
      {"DI01\0x", 6, true}, {"AI01\0", 5, true}, {"DI01x", 5, false}, {"DI02\0", 5, false}, {"DI01", 4, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.bytes, c.size));
    const std::string path = Path("magic.seq");
    // The stream is a temporary, closed at the end of this statement, so CanOpen sees the finished
    // file.
    std::ofstream(path, std::ios::binary).write(c.bytes, static_cast<std::streamsize>(c.size));
    EXPECT_EQ(CSEQAIDIImagerFile::CanOpen(fileSystem(), path, 0), c.recognised);
  }
  std::vector<std::string> files = {"other"};
  EXPECT_FALSE(CSEQAIDIImagerFile::GetFileSet(files, fileSystem(), Path("aidi_le.seq"), 0));
  // The path is added behind the entry already in the list, although the result is false.
  EXPECT_EQ(files.size(), 2u);
}

TEST_F(AIDIFiles, AFrameOfAnotherSizeCannotBeRead) {
  CSEQAIDIImagerFile file;
  // The odd frame does not stop the recording from opening. It is refused when it is read, through
  // the view and through the plain pointer alike, and the frame after it can still be read.
  ASSERT_TRUE(file.Open(fileSystem(), Path("aidi_mixed.seq"), 0));
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, 320, 240));
  file::CReduceObjectArray records;
  uint8_t preset = 0;
  EXPECT_TRUE(file.GetFrame(image.view(), 0, preset, records));
  EXPECT_FALSE(file.GetFrame(image.view(), 1, preset, records));
  EXPECT_FALSE(file.GetFrame(image.data, 1));
  EXPECT_TRUE(file.GetFrame(image.view(), 2, preset, records));
  EXPECT_TRUE(file.GetFrame(image.data, 2));
}

TEST_F(AIDIFiles, BlockAndPixelOffsetsMustStayInTheRecord) {
  std::ifstream in(Path("aidi_le.seq"), std::ios::binary);
  const std::string good((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // Puts a 32-bit value, low byte first as in aidi_le.seq, over four bytes of a copy of the good
  // file.
  auto with = [&](size_t at, uint32_t value) {
    std::string b = good;
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<char>(value >> (8 * i));
    return b;
  };
  struct SCase {
    const char* name;
    std::string bytes;
    bool opens;
  };
  // A record has 158720 bytes and its pixels take 153600, so 5120 is the last pixel offset that
  // fits and 5121 is one too many. The control block is refused with 4095 bytes left to it, while
  // an HW block with 10 bytes left still lets the file open.
  const SCase cases[] = {
      {"good", good, true},
      {"pixels past the record", with(10, 5121), false},
      {"control block past the record", with(14, 158720 - 4095), false},
      {"SW block far away", with(18, 0xFFFFFF00u), false},
      {"HW block at the record end", with(22, 158720 - 10), true},
      {"scanner only", good.substr(0, 512), false},
      {"shorter than a scanner block", good.substr(0, 100), false},
      {"zero width", std::string(good).replace(28, 2, std::string(2, '\0')), false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // Every case writes the same name. Opening the stream for output cuts the file first, so
    // nothing of a longer case before it remains.
    const std::string path = Path("corrupt.seq");
    std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    CSEQAIDIImagerFile file;
    EXPECT_EQ(file.Open(fileSystem(), path, 0), c.opens);
  }
}

}  // namespace
}  // namespace zvk::test
