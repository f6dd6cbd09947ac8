// SEQ-AFF-ZQM recordings: recognition, windows, both byte orders, the records of the
// header, and the corrupt-input table.

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "../SEQFixtures.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/SEQAFFZQMImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using file::CSEQAFFZQMImagerFile;

// Recordings from the shared fixtures are opened through the registry or directly as
// CSEQAFFZQMImagerFile, and their frames and header records are compared with known values. A
// native and a byte-swapped recording run through the same expectations, so any difference in byte
// order handling shows as a mismatch. The later tests cover what recognition, opening and frame
// reading each refuse, using shortened or patched copies. Opening and reading are separate steps:
// a file can open with its full frame count and still fail to deliver a frame.
class ZQMFiles : public SeqFixtures {};

// Both files are checked against the one "zqm" reference, so the swapped recording has to give
// identical pixels and not merely open.
TEST_F(ZQMFiles, RegistryOpensBothByteOrdersAndEveryFrameMatches) {
  for (const char* name : {"zqm.seq", "zqm_swapped.seq"}) {
    SCOPED_TRACE(name);
    auto opened = file::imagerFileFactory()->OpenImagerFile(fileSystem(), Path(name), 0);
    ASSERT_TRUE(opened);
    EXPECT_STREQ(opened->GetName(), "SEQ-AFF-ZQM");
    file::IImagerFileStream* s = opened->stream(0);
    EXPECT_EQ(s->width(), 320u);
    EXPECT_EQ(s->height(), 240u);
    EXPECT_EQ(s->numFrames(), 3u);
    CheckFrames(s, "zqm");
  }
}

TEST_F(ZQMFiles, HeaderFillsTheRecordsInEitherOrder) {
  for (const char* name : {"zqm.seq", "zqm_swapped.seq"}) {
    SCOPED_TRACE(name);
    CSEQAFFZQMImagerFile file;
    ASSERT_TRUE(file.Open(fileSystem(), Path(name), 0));
    file::CReduceObjectArray records;
    ASSERT_TRUE(file.GetReduceObjects(records));
    auto source = records.GetSourceInfoForStream(0, false);
    ASSERT_TRUE(source);
    EXPECT_EQ(source->adBits, 16);
    EXPECT_EQ(source->camera, "ZQM880 Camera");
    EXPECT_EQ(source->cameraSerial, "S-143");
    EXPECT_EQ(source->lensSerial, "LS-174");
    EXPECT_EQ(source->filterSerial, "FS-209");
    EXPECT_EQ(source->imageWidth, 320);
    EXPECT_TRUE(source->presets[0].available);
    EXPECT_EQ(source->presets[0].numFrames, 3u);
    // The limits 373 and 253 turn up again below as softUpperLimit and extraValue2 of the
    // calibration record.
    EXPECT_DOUBLE_EQ(source->presets[0].maxTemp, 373.0);
    EXPECT_DOUBLE_EQ(source->presets[0].minTemp, 253.0);
    EXPECT_EQ(source->time.year(), 2023);
    EXPECT_EQ(source->time.millisecond(), 250);
    EXPECT_EQ(source->time.timeZoneType(), CDateTime::Unknown);
    auto cal = records.GetObjectByTypeForStream<reduce::CNorrvikFactoryCalReduceObject>(0, 0, false);
    ASSERT_TRUE(cal);
    EXPECT_TRUE(cal->valid);
    EXPECT_FLOAT_EQ(cal->nonLinCoeff, 0.125f);
    EXPECT_EQ(cal->nonLinRef, -7);  // each 16-bit field of a swapped header swapped in place
    // Division gives -1, where an arithmetic right shift of -3 would give -2.
    EXPECT_EQ(cal->offset, -1);     // -3 halved toward zero
    EXPECT_FLOAT_EQ(cal->gain, 1.25f);
    EXPECT_EQ(cal->nonLinear, 1);
    EXPECT_EQ(cal->minCounts, 100);
    EXPECT_EQ(cal->maxCounts, 16000);
    EXPECT_FLOAT_EQ(cal->R, 1.5f);
    EXPECT_FLOAT_EQ(cal->atmX, 8.5f);
    EXPECT_FLOAT_EQ(cal->softUpperLimit, 373.0f);
    EXPECT_FLOAT_EQ(cal->extraValue2, 253.0f);
    auto params = records.GetObjectParametersForStream(0, false);
    ASSERT_TRUE(params);
    EXPECT_FLOAT_EQ(params->emissivity, 0.95f);
    EXPECT_FLOAT_EQ(params->distance, 12.5f);
    EXPECT_FLOAT_EQ(params->reflectedTemp, 295.0f);
    EXPECT_FLOAT_EQ(params->atmosphereTemp, 290.0f);
    EXPECT_FLOAT_EQ(params->extOpticsTransmission, 0.92f);
    EXPECT_EQ(params->editableFlags, 255u);
    // Starts at a value no frame here has, so the 0 checked below must have been written by the
    // call.
    uint8_t preset = 9;
    ASSERT_TRUE(file.GetReduceObjectsForFrame(2, preset, records));
    EXPECT_EQ(preset, 0);
    auto info = records.GetFrameInfoForStream(0, 0, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame, 1002);  // the header's number, counted from 1000
    // 1700000002 leaves 22 after division by 60, so frame 2 must carry second 22.
    EXPECT_EQ(info->time.second() % 60, (1700000002 % 60));
    // Valid indices are 0 to 2; the first one past the end is refused.
    EXPECT_FALSE(file.GetReduceObjectsForFrame(3, preset, records));
  }
}

// CanOpen is stricter than Open: it turns down version 99, which Open accepts. One object is
// opened several times in a row, so each Open has to replace the size and count left by the one
// before.
TEST_F(ZQMFiles, RecognitionAndFrameCounts) {
  EXPECT_TRUE(CSEQAFFZQMImagerFile::CanOpen(fileSystem(), Path("zqm_subtype0.seq"), 0));
  EXPECT_FALSE(CSEQAFFZQMImagerFile::CanOpen(fileSystem(), Path("zqm_version99.seq"), 0));
  EXPECT_FALSE(CSEQAFFZQMImagerFile::CanOpen(fileSystem(), Path("aidi_le.seq"), 0));
  CSEQAFFZQMImagerFile file;
  EXPECT_TRUE(file.Open(fileSystem(), Path("zqm_version99.seq"), 0));  // Open takes any version
  ASSERT_TRUE(file.Open(fileSystem(), Path("zqm_count0.seq"), 0));
  EXPECT_EQ(file.numFrames(), 1u);
  ASSERT_TRUE(file.Open(fileSystem(), Path("zqm_full_rows.seq"), 0));
  EXPECT_EQ(file.width(), 640u);
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, 640, 240));
  file::CReduceObjectArray records;
  uint8_t preset = 0;
  // Reading frame 1 rather than 0 also checks the step from one record to the next; the expected
  // value is 5 * 7 + 11 = 46.
  ASSERT_TRUE(file.GetFrame(image.view(), 1, preset, records));
  // Whole rows from row 5: pixel (0, 0) is stored (0, 5) of frame 1.
  EXPECT_EQ(static_cast<uint16_t*>(image.data)[0], 5 * 7 + 11);
  TypedImage wide;
  ASSERT_TRUE(wide.Allocate(UInt16, 640, 240));
  // Two extra bytes per row leave gaps between rows, and GetFrame refuses such a view even though
  // its width and height are right.
  wide.rowStride += 2;
  EXPECT_FALSE(file.GetFrame(wide.view(), 0, preset, records));
  std::vector<std::string> files = {"other"};
  // False does not mean that nothing happened: the recording's name is added behind the entry
  // already in the list.
  EXPECT_FALSE(CSEQAFFZQMImagerFile::GetFileSet(files, fileSystem(), Path("zqm.seq"), 0));
  EXPECT_EQ(files.size(), 2u);
  EXPECT_FALSE(file.Open(fileSystem(), Path("missing.seq"), 0));
  // The failed Open still replaces the stored name, so GetFilename reports the file that was tried
  // last.
  EXPECT_EQ(file.GetFilename(0), Path("missing.seq"));
}


TEST_F(ZQMFiles, FramesCutOffTheEndKeepTheirCountButAreNotDelivered) {
  // The header fixes the frame count; a file cut inside its last record still counts it,
  // and answers false for it, frame and records alike, while the frames before it read.
  CSEQAFFZQMImagerFile whole;
  ASSERT_TRUE(whole.Open(fileSystem(), Path("zqm_full_rows.seq"), 0));
  const unsigned frames = whole.numFrames();
  // Two frames are the least that give both a complete frame and a cut one.
  ASSERT_GE(frames, 2u);
  const std::string bytes = Edited(Path("zqm_full_rows.seq"), 0, "");
  const std::string path = Path("cut.seq");
  // The stream is a temporary, so it is flushed and closed at the end of this statement, before
  // the reader opens the path. Dropping a single byte is enough to make the last frame incomplete.
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size() - 1));
  CSEQAFFZQMImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), path, 0));
  EXPECT_EQ(file.numFrames(), frames);
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, file.width(), file.height()));
  for (unsigned f = 0; f < frames; ++f) {
    SCOPED_TRACE(f);
    file::CReduceObjectArray records;
    uint8_t preset = 0;
    // Only the last index is expected to fail; with three frames, 0 and 1 read and 2 does not.
    const bool present = f + 1 < frames;
    EXPECT_EQ(file.GetFrame(image.view(), f, preset, records), present);
    EXPECT_EQ(file.GetReduceObjectsForFrame(f, preset, records), present);
  }
}

TEST_F(ZQMFiles, CorruptInputIsRefused) {
  const std::string src = Path("zqm_count0.seq");
  // 64 + 32 = 96, and the patched fields lie relative to it, the last column at 96 + 12 = 108 and
  // the last row at 96 + 16 = 112.
  const size_t header = 64 + 32;  // the frame record starts behind one slot
  // Low byte first: 700 is 0x02BC and becomes BC 02. The braces build a string of exactly two
  // characters, so the zero high byte of a value such as 5 is kept.
  auto le16 = [](uint16_t v) { return std::string{char(v & 0xFF), char(v >> 8)}; };
  struct SCase {
    const char* name;
    std::string bytes;
    bool opens;
    // Read only for cases that open; the others are left before any frame is asked for.
    bool frame;
  };
  // The window and header cases must fail at opening. The "pixels cut" case keeps 96 + 568 + 1000
  // = 1664 bytes, enough to open but not to deliver frame 0.
  const SCase cases[] = {
      {"good", Edited(src, 0, ""), true, true},
      {"last column below the first", Edited(src, header + 12, le16(5)), false, false},
      {"last row below the first", Edited(src, header + 16, le16(1)), false, false},
      {"window past the stored row", Edited(src, header + 12, le16(700)), false, false},
      {"rows past the record", Edited(src, header + 16, le16(400)), false, false},
      {"header cut", Edited(src, 0, "", header + 100), false, false},
      {"pixels cut", Edited(src, 0, "", header + 568 + 1000), true, false},
      {"no container", std::string("AFX") + std::string(300, '\0'), false, false},
      {"empty", std::string(), false, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // All cases reuse one path. `file` is local to the loop body, so it has closed the previous
    // case before the next one overwrites it.
    const std::string path = Path("corrupt.seq");
    std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    CSEQAFFZQMImagerFile file;
    ASSERT_EQ(file.Open(fileSystem(), path, 0), c.opens);
    if (!c.opens) continue;
    TypedImage image;
    ASSERT_TRUE(image.Allocate(UInt16, file.width(), file.height()));
    file::CReduceObjectArray records;
    uint8_t preset = 0;
    EXPECT_EQ(file.GetFrame(image.view(), 0, preset, records), c.frame);
  }
}

}  // namespace
}  // namespace zvk::test
