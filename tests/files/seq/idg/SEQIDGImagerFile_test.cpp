// SEQ-IDG recordings: written by the project's writer and read back (single files and
// preset sets), walked by python, records written back, the python reader fixtures, and
// the corrupt-input table.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>

#include "CyanelCalibration.h"
#include "../SEQFixtures.h"
#include "zvk/MemFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/MurrelFilter.h"
#include "zvk/reduce/MurrelFrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using file::CSEQImagerFile;

// The records of a 16-bit recording with a Cyanel calibration, `presets` available.
void DescribeRecording(file::CReduceObjectArray& records, uint32_t width, uint32_t height,
                       std::initializer_list<int> presets) {
  auto source = records.GetSourceInfo(true);
  source->dataType = UInt16;
  source->pixelType = pixelUInt16;
  source->baseUnit = COUNTS;
  source->imageWidth = static_cast<uint16_t>(width);
  source->imageHeight = static_cast<uint16_t>(height);
  source->presetSequencing = presets.size() > 1;
  // All four presets are switched off first, so that just the listed ones count as recorded.
  for (int n = 0; n < 4; ++n) source->presets[n].available = false;
  for (int p : presets) {
    source->presets[p].available = true;
    // Rates, times and TSTemp0 differ from preset to preset, so a value read back from the wrong
    // file of a set shows up: preset 1 has 31 Hz, 2000 and 301.15.
    source->presets[p].frameRate = 30.0f + p;
    source->presets[p].intTime = 1000.0 * (p + 1);
    auto cal = TestRecord(p);
    cal->TSTemp0 = 300.15f + p;
    cal->TSTemp1 = 301.5f;
    cal->TSTemp2 = 77.0f;
    std::strcpy(cal->spareText32, "Camera R9100 unit");
    records.Add(cal);
    auto murrel = records.GetObjectByType<reduce::CMurrelFrameInfoReduceObject>(p, true);
    // The 96 words may be more than a narrow frame can hold in its header row; a 64-pixel
    // recording gives back 64.
    murrel->headerWordCount = 96;
    for (int w = 0; w < 96; ++w) {
      // The word tells its preset and place: word 63 of preset 0 is 64, word 0 of preset 1 is
      // 0x101.
      const uint16_t word = static_cast<uint16_t>(0x100 * p + w + 1);
      std::memcpy(murrel->headerWords + 2 * w, &word, 2);
    }
  }
}

std::vector<uint16_t> Frame(uint32_t width, uint32_t height, uint32_t n) {
  std::vector<uint16_t> f(size_t{width} * height);
  // Values wrap at 16 bits. The step of 101 between frames makes each of a test's few frames
  // differ from the others, so a mixed-up frame number fails the comparison.
  for (size_t i = 0; i < f.size(); ++i) f[i] = static_cast<uint16_t>(i * 3 + n * 101);
  return f;
}

// The view points into f without owning it, so f must outlive it. The row stride is in bytes, two
// for each pixel.
TypedImageView View(std::vector<uint16_t>& f, uint32_t width, uint32_t height) {
  return {UInt16, f.data(), width, height, 1, uint64_t{width} * 2, 0};
}

// The number goes into the seconds, so it must stay below 60. Frame 2 is at 12:00:02.250.
CDateTime FrameTime(uint32_t n) {
  return CDateTime(CDate(2024, 3, 15), CTime(12, 0, static_cast<uint8_t>(n), 250, 0), CDateTime::Utc, std::nullopt);
}

// Writes frames of the presets in `order` into `path` with `records`.
void Write(const std::string& path, file::CReduceObjectArray& records, uint32_t width, uint32_t height,
           const std::vector<int>& order) {
  // `order` gives the preset of each frame in recording order. Time and pixels follow the overall
  // number n, not the number within the preset, which lets a merged set be checked with Frame(n)
  // and FrameTime(n). The assertions leave just this helper, and the calling test goes on to its
  // own checks.
  CSEQImagerFile writer;
  ASSERT_TRUE(writer.Create(fileSystem(), path, records, 0));
  for (size_t n = 0; n < order.size(); ++n) {
    // The frame information of the preset has to exist before PutFrame, so it is created here if
    // it is missing.
    auto info = records.GetFrameInfo(static_cast<uint8_t>(order[n]), true);
    info->time = FrameTime(static_cast<uint32_t>(n));
    std::vector<uint16_t> f = Frame(width, height, static_cast<uint32_t>(n));
    ASSERT_TRUE(writer.PutFrame(View(f, width, height), static_cast<uint8_t>(order[n]), records));
  }
  // The caller reads the files right after this returns, so the writer has to be done with them
  // here.
  writer.Close();
}

class SEQIDGFiles : public SeqFixtures {};

TEST_F(SEQIDGFiles, WrittenFileHasTheLayoutThePythonWalkerExpects) {
  file::CReduceObjectArray records;
  DescribeRecording(records, 640, 512, {0});
  ASSERT_EQ(CSEQImagerFile::CanCreate(records, 0x610), 100);
  const std::string path = Path("walk.seq");
  Write(path, records, 640, 512, {0, 0, 0});
  // A frame record is 1236 bytes and 513 rows of 640 * 2 bytes, the 512 image rows and one header
  // row: 1236 + 656640 = 657876. The first one starts at byte 384.
  EXPECT_EQ(fileSystem()->GetInfo(path).size, 384 + 3 * 657876);
  // The script opens the file by itself, so the layout is checked by code that shares nothing with
  // the C++ reader.
  EXPECT_EQ(std::system(Script("walk " + path + " 640 512 3").c_str()), 0);
}

TEST_F(SEQIDGFiles, SingleFileReadsBackFramesRecordsAndTimes) {
  file::CReduceObjectArray records;
  DescribeRecording(records, 64, 48, {0});
  Write(Path("one.seq"), records, 64, 48, {0, 0, 0});
  auto opened = file::imagerFileFactory()->OpenImagerFile(fileSystem(), Path("one.seq"), 0);
  ASSERT_TRUE(opened);
  EXPECT_STREQ(opened->GetName(), "SEQ-IDG");
  file::IImagerFileStream* s = opened->stream(0);
  ASSERT_EQ(s->numFrames(), 3u);
  file::CReduceObjectArray read;
  ASSERT_TRUE(opened->GetReduceObjects(read));
  auto source = read.GetSourceInfo(false);
  EXPECT_EQ(source->camera, "R9100");
  EXPECT_FLOAT_EQ(source->presets[0].frameRate, 30.0f);
  EXPECT_DOUBLE_EQ(source->presets[0].intTime, 1000.0);
  auto cal = read.GetObjectByType<reduce::CCyanelFactoryCalReduceObject>(0, false);
  ASSERT_TRUE(cal);
  EXPECT_FLOAT_EQ(cal->R, TestRecord(0)->R);
  EXPECT_FLOAT_EQ(cal->RBFOffset, 12.0f);
  EXPECT_STREQ(cal->spareText32, "Camera R9100 unit");
  auto params = read.GetObjectParameters(false);
  EXPECT_FLOAT_EQ(params->emissivity, 0.92f);
  EXPECT_FLOAT_EQ(params->relativeHumidity, 0.3f);
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, 64, 48));
  for (uint32_t n = 0; n < 3; ++n) {
    // The 9 is no preset of the file, so the check below can tell that GetFrame set it.
    uint8_t preset = 9;
    ASSERT_TRUE(s->GetFrame(image.view(), n, preset, read));
    EXPECT_EQ(preset, 0);
    EXPECT_EQ(std::memcmp(image.data, Frame(64, 48, n).data(), 64 * 48 * 2), 0);
    auto info = read.GetFrameInfo(0, false);
    EXPECT_EQ(info->frame, n);
    EXPECT_EQ(info->time.asFiletime(), FrameTime(n).asFiletime());
    EXPECT_EQ(info->extra.GetValue("MR_FrontPannelTemp"), "27.00");
    auto murrel = read.GetObjectByType<reduce::CMurrelFrameInfoReduceObject>(0, false);
    ASSERT_TRUE(murrel);
    // The writer was given 96 words, but the header row is as wide as the image, and 64 pixels of
    // 16 bits hold 64 words.
    EXPECT_EQ(murrel->headerWordCount, 64);
    uint16_t word = 0;
    std::memcpy(&word, murrel->headerWords + 2 * 63, 2);
    // Word 63 was written as 0x100 * 0 + 63 + 1, so the last word that fits has come through.
    EXPECT_EQ(word, 64);
  }
}

TEST_F(SEQIDGFiles, PresetSetMergesBackByCounter) {
  file::CReduceObjectArray records;
  DescribeRecording(records, 32, 24, {0, 1});
  // Frames 0 and 2 go to the file of preset 0, and frames 1, 3 and 4 to that of preset 1. With
  // preset sequencing the plain name is not used for a file.
  const std::vector<int> order = {0, 1, 0, 1, 1};
  Write(Path("set.seq"), records, 32, 24, order);
  ASSERT_TRUE(fileSystem()->FileExists(Path("set-PS0.seq")));
  ASSERT_TRUE(fileSystem()->FileExists(Path("set-PS1.seq")));
  EXPECT_FALSE(fileSystem()->FileExists(Path("set.seq")));
  // The stored frame counts, big-endian in each file's frame slot (the second).
  for (const auto& [name, count] : {std::pair{"set-PS0.seq", 2}, std::pair{"set-PS1.seq", 3}}) {
    // Here Edited changes nothing and just cuts the bytes to 124. The second slot starts at 64 +
    // 32 = 96 and its count is 24 bytes in, at 120.
    const std::string bytes = Edited(Path(name), 0, "", 124);
    EXPECT_EQ(bytes.substr(120, 4), std::string("\0\0\0", 3) + char(count)) << name;
  }
  // Any member of the set can be named. The flag 0x2 brings in the others, and the preset of the
  // named file becomes the initial one.
  CSEQImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("set-PS1.seq"), 0x2));
  EXPECT_TRUE(file.IsPresetSequencing());
  EXPECT_EQ(file.GetInitialPreset(), 1);
  ASSERT_EQ(file.numFrames(), 5u);
  file::CReduceObjectArray read;
  ASSERT_TRUE(file.GetReduceObjects(read));
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, 32, 24));
  for (uint32_t n = 0; n < 5; ++n) {
    uint8_t preset = 9;
    ASSERT_TRUE(file.GetFrame(image.view(), n, preset, read));
    // The merged order has to be the recording order, including the two frames of preset 1 in a
    // row at the end. Simply taking turns between the files would fail there.
    EXPECT_EQ(preset, order[n]);
    EXPECT_EQ(std::memcmp(image.data, Frame(32, 24, n).data(), 32 * 24 * 2), 0) << n;
    auto info = read.GetFrameInfo(preset, false);
    // The frame number is that of the merged recording, not the one within the file of the preset.
    EXPECT_EQ(info->frame, n);
    EXPECT_EQ(info->time.asFiletime(), FrameTime(n).asFiletime());
    auto cal = read.GetObjectByType<reduce::CCyanelFactoryCalReduceObject>(preset, false);
    // DescribeRecording adds the preset to this temperature, so each calibration must have come
    // from its own file.
    EXPECT_FLOAT_EQ(cal->TSTemp0, 300.15f + preset);
  }
  // One past the last frame there is no preset, and the answer is -1.
  EXPECT_EQ(file.GetPreset(5), -1);
  // Without the set flag, the named file opens alone.
  ASSERT_TRUE(file.Open(fileSystem(), Path("set-PS1.seq"), 0));
  EXPECT_EQ(file.numFrames(), 3u);
  EXPECT_FALSE(file.IsPresetSequencing());
}

TEST_F(SEQIDGFiles, UpdatedCorrectionAndFieldOfViewReadBackAfterReopening) {
  file::CReduceObjectArray records;
  DescribeRecording(records, 16, 8, {0});
  const std::string path = Path("update.seq");
  Write(path, records, 16, 8, {0, 0});
  {
    // The updates are made in a scope of their own, so the reader below starts from what is on
    // disk and not from records held by this object.
    CSEQImagerFile file;
    ASSERT_TRUE(file.Open(fileSystem(), path, 0));
    auto correction = std::make_shared<reduce::CCorrectionReduceObject>();
    correction->Create(16, 8, 0, reduce::CCorrectionReduceObject::TABLE_GAINS);
    // Steps of 1/256 are exact in a float. Gain 100 is 1.390625, and each of the 128 gains has its
    // own value, so a shifted table is noticed.
    for (size_t i = 0; i < correction->gains.size(); ++i) correction->gains[i] = 1.0f + i / 256.0f;
    EXPECT_TRUE(file.CanUpdateReduceObject(correction->GetTypeID()));
    ASSERT_TRUE(file.UpdateReduceObject(correction));
    auto fov = std::make_shared<reduce::CFOVReduceObject>();
    fov->valid = true;
    fov->ihFov = 0.75;
    fov->ivFov = 0.5;
    ASSERT_TRUE(file.UpdateReduceObject(fov));
    auto all = std::make_shared<reduce::CCorrectionReduceObject>();
    all->Create(16, 8, -1, reduce::CCorrectionReduceObject::TABLE_GAINS);
    EXPECT_TRUE(file.UpdateReduceObject(all));  // all presets: nothing to write
    // Still readable in between.
    TypedImage image;
    // The new tables change the layout of the open file, so the same object must find its frames
    // again without being reopened.
    ASSERT_TRUE(image.Allocate(UInt16, 16, 8));
    file::CReduceObjectArray read;
    uint8_t preset = 0;
    EXPECT_TRUE(file.GetFrame(image.view(), 1, preset, read));
  }
  CSEQImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), path, 0));
  EXPECT_EQ(file.numFrames(), 2u);
  file::CReduceObjectArray read;
  ASSERT_TRUE(file.GetReduceObjects(read));
  auto correction = read.GetObjectByType<reduce::CCorrectionReduceObject>(0, false);
  ASSERT_TRUE(correction);
  // One gain for each pixel: 16 * 8 = 128.
  ASSERT_EQ(correction->gains.size(), 128u);
  EXPECT_FLOAT_EQ(correction->gains[100], 1.0f + 100 / 256.0f);
  auto fov = read.GetFOV(false);
  ASSERT_TRUE(fov);
  EXPECT_TRUE(fov->valid);
  EXPECT_DOUBLE_EQ(fov->ihFov, 0.75);
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, 16, 8));
  uint8_t preset = 0;
  ASSERT_TRUE(file.GetFrame(image.view(), 1, preset, read));
  // Opening is not enough: if the update had overwritten or misplaced the frames, the pixels of
  // the last one would differ.
  EXPECT_EQ(std::memcmp(image.data, Frame(16, 8, 1).data(), 16 * 8 * 2), 0);
}

TEST_F(SEQIDGFiles, WriterRefusalsAndNames) {
  file::CReduceObjectArray records;
  DescribeRecording(records, 16, 8, {0});
  // The same records are accepted with other flags, so each of these two flags causes the refusal
  // by itself.
  EXPECT_EQ(CSEQImagerFile::CanCreate(records, 0x8), 0);
  EXPECT_EQ(CSEQImagerFile::CanCreate(records, 0x200), 0);
  records.GetSourceInfo(false)->baseUnit = RADIANCE_USER;
  EXPECT_EQ(CSEQImagerFile::CanCreate(records, 0), 0);
  // The unit is put back before the data type is changed, so that each check has a single reason
  // to fail.
  records.GetSourceInfo(false)->baseUnit = COUNTS;
  records.GetSourceInfo(false)->dataType = Flt32;
  EXPECT_EQ(CSEQImagerFile::CanCreate(records, 0), 0);
  CSEQImagerFile writer;
  // Create refuses what CanCreate refuses, so a caller who skips the question gets no float file
  // either.
  EXPECT_FALSE(writer.Create(fileSystem(), Path("float.seq"), records, 0));
  records.GetSourceInfo(false)->dataType = UInt16;
  // A "-PS" name without preset sequencing drops the suffix; renaming never replaces.
  ASSERT_TRUE(writer.Create(fileSystem(), Path("named-PS1.seq"), records, 0));
  EXPECT_EQ(writer.GetFilename(0), Path("named.seq"));
  std::vector<uint16_t> f = Frame(16, 8, 0);
  TypedImageView wide = View(f, 16, 8);
  // The stride becomes 34 bytes where 16 pixels need 32. The writer does not take rows with a gap
  // between them.
  wide.rowStride += 2;
  EXPECT_FALSE(writer.PutFrame(wide, 0, records));
  // The records make only preset 0 available, so a frame for preset 1 has nowhere to go.
  EXPECT_FALSE(writer.PutFrame(View(f, 16, 8), 1, records));
  std::ofstream(Path("taken.seq")) << "keep";
  // ChangeName accepts the name even though the file exists. The clash comes out in Finish, so a
  // caller has to look at that result as well.
  ASSERT_TRUE(writer.ChangeName(Path("taken"), false));
  EXPECT_FALSE(writer.Finish());
  writer.Close();
  // After the failed rename the recording is still there under its first name, and the file in the
  // way keeps its 4 bytes.
  EXPECT_TRUE(fileSystem()->FileExists(Path("named.seq")));
  EXPECT_EQ(fileSystem()->GetInfo(Path("taken.seq")).size, 4);
  ASSERT_TRUE(writer.Create(fileSystem(), Path("moved.seq"), records, 0));
  // The second argument picks the extension: true gives ".img" here, while false went for
  // "taken.seq" above.
  ASSERT_TRUE(writer.ChangeName(Path("renamed"), true));
  writer.Close();
  EXPECT_TRUE(fileSystem()->FileExists(Path("renamed.img")));
  EXPECT_FALSE(fileSystem()->FileExists(Path("moved.seq")));
  // Finished without frames: the stored count is 0 and no frame is read from it.
  EXPECT_TRUE(CSEQImagerFile::CanOpen(fileSystem(), Path("renamed.img"), 0));
  CSEQImagerFile reader;
  EXPECT_FALSE(reader.Open(fileSystem(), Path("renamed.img"), 0));
  EXPECT_EQ(reader.numFrames(), 0u);
}

TEST_F(SEQIDGFiles, AStreamHandedInIsWrittenAndHandedBackFinished) {
  file::CReduceObjectArray records;
  DescribeRecording(records, 8, 4, {0});
  CSEQImagerFile writer;
  ASSERT_TRUE(writer.Create(CMemFile::Create(), records, 0));
  std::vector<uint16_t> first = Frame(8, 4, 0);
  EXPECT_FALSE(writer.PutFrame(View(first, 8, 4), 0, records));  // no frame information yet
  // The same call to PutFrame succeeds once this record exists. It stays in `records`, so both
  // frames below use it.
  records.GetFrameInfo(0, true);
  for (uint32_t n = 0; n < 2; ++n) {
    std::vector<uint16_t> f = Frame(8, 4, n);
    ASSERT_TRUE(writer.PutFrame(View(f, 8, 4), 0, records));
  }
  // The stream comes back complete, without a Close, but not necessarily at its start. The seek
  // puts it there for the reader.
  std::unique_ptr<IFile> stream = writer.ReleaseFile();
  ASSERT_TRUE(stream);
  stream->Seek(0, 1);
  CSEQImagerFile reader;
  ASSERT_TRUE(reader.Open(std::move(stream), 0));
  EXPECT_EQ(reader.numFrames(), 2u);
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, 8, 4));
  uint8_t preset = 0;
  ASSERT_TRUE(reader.GetFrame(image.view(), 1, preset, records));
  EXPECT_EQ(std::memcmp(image.data, Frame(8, 4, 1).data(), 8 * 4 * 2), 0);
  // A stream that is no recording goes back to the caller.
  std::unique_ptr<IFile> other = CMemFile::Create();
  other->Write("not a container", 15);
  other->Seek(0, 1);
  EXPECT_FALSE(reader.Open(std::move(other), 0));
  EXPECT_TRUE(other);
}

TEST_F(SEQIDGFiles, FixtureSetGivesTheMergeMapOrderAndThresholds) {
  CSEQImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("rec-PS2.seq"), 0x2));
  EXPECT_EQ(file.GetInitialPreset(), 2);
  bool available[5] = {};
  ASSERT_TRUE(file.GetAvailablePresets(available));
  EXPECT_TRUE(available[0] && available[1] && available[2]);
  EXPECT_FALSE(available[3] || available[4]);
  ASSERT_EQ(file.numFrames(), 9u);
  for (uint32_t n = 0; n < 9; ++n) {
    // The three presets take turns: merged frame 7 is preset 1 (7 % 3) and the third frame of its
    // file (7 / 3 = 2, counted from 0).
    EXPECT_EQ(file.GetPreset(n), static_cast<int>(n % 3)) << n;
    EXPECT_EQ(file.GetPresetFrame(n), n / 3) << n;
  }
  file::CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  auto source = records.GetSourceInfo(false);
  EXPECT_EQ(source->camera, "XXXXXXXXXXXXXXXXXXXXXXXXXXXXXXX");  // 31 of 32, no NUL stored
  // File times count in steps of 100 ns, so 400000 is 40 ms, the distance between merged frames.
  // Preset 2 starts with merged frame 2, 80 ms after the first.
  EXPECT_EQ(source->time.asFiletime(), Expected("rec.time0").at(0) + 2 * 400000);  // the initial preset's
  auto merge = records.GetAbateCfg(false);
  ASSERT_TRUE(merge);
  // The order is not that of the frames, which run 0, 1, 2. Code that uses the thresholds must go
  // through this list.
  EXPECT_EQ(merge->presetOrder[0], 1);
  EXPECT_EQ(merge->presetOrder[1], 2);
  EXPECT_EQ(merge->presetOrder[2], 0);
  for (int p = 0; p < 3; ++p) {
    const std::vector<long long> t = Expected("rec.threshold" + std::to_string(p));
    // Expected gives an empty list for a key it does not find, so the size is checked before the
    // two values are used.
    ASSERT_EQ(t.size(), 2u);
    // The thresholds are compared as signed 16-bit numbers, the form in which expected.txt lists
    // them.
    EXPECT_EQ(static_cast<int16_t>(merge->lowThresholds[p]), t[0]) << p;
    EXPECT_EQ(static_cast<int16_t>(merge->highThresholds[p]), t[1]) << p;
  }
  auto fov = records.GetFOV(false);
  ASSERT_TRUE(fov);  // preset 1's automatic values
  EXPECT_FALSE(fov->valid);
  EXPECT_TRUE(fov->autoFovValid);
  EXPECT_DOUBLE_EQ(fov->autoIhFov, 0.5);
  CheckFrames(&file, "rec");
  // Preset 1 stores no header row: its camera header is encoded from the frame.
  uint8_t preset = 0;
  TypedImage image;
  ASSERT_TRUE(image.Allocate(UInt16, file.width(), file.height()));
  // Merged frame 4 is preset 1 (4 % 3) and the second frame of that file (4 / 3 = 1).
  ASSERT_TRUE(file.GetFrame(image.view(), 4, preset, records));
  EXPECT_EQ(preset, 1);
  auto header = records.GetObjectByType<reduce::CFrameHeaderReduceObject>(1, false);
  ASSERT_TRUE(header);
  // 64 words of two bytes each, the size of the encoded camera header.
  EXPECT_EQ(header->header.size(), 64u * 2);
  auto murrel = records.GetObjectByType<reduce::CMurrelFrameInfoReduceObject>(1, false);
  ASSERT_TRUE(murrel);
  reduce::CMurrelFilter::SHeader camera;
  ASSERT_TRUE(reduce::CMurrelFilter::ParseHeader(camera, murrel->headerWords, 64));
  EXPECT_EQ(camera.preset, 1);
  EXPECT_EQ(camera.frameCounter, 1u);  // preset 1's second frame
  EXPECT_EQ(camera.hour, 12);
  EXPECT_NEAR(camera.frontPanelTemp, 27.0f, 0.25f);  // the camera header holds coarse steps
  ASSERT_TRUE(file.GetReduceObjectsForFrame(4, preset, records));
  // `header` still points to the object fetched before this call, so the records are refilled in
  // place. Code that keeps such a pointer sees it change with the next read.
  EXPECT_EQ(header->header.size(), 192u);
  auto info = records.GetFrameInfo(1, false);
  // Four steps of 40 ms after the first frame of the set: the time follows the merged number, not
  // the one within preset 1.
  EXPECT_EQ(info->time.asFiletime(), Expected("rec.time0").at(0) + 4 * 400000);
}

TEST_F(SEQIDGFiles, GapsKeepTheirDefaultThresholds) {
  CSEQImagerFile file;
  ASSERT_TRUE(file.Open(fileSystem(), Path("gap-PS0.seq"), 0x2));
  EXPECT_EQ(file.numFrames(), 4u);
  file::CReduceObjectArray records;
  ASSERT_TRUE(file.GetReduceObjects(records));
  auto merge = records.GetAbateCfg(false);
  ASSERT_TRUE(merge);
  // A freshly made object supplies the defaults, so the test does not have to repeat their
  // numbers.
  const reduce::CAbateCfgReduceObject defaults;
  // With at(), a key missing from expected.txt throws below instead of reading past an empty list.
  const auto p0 = Expected("gap.threshold0"), p2 = Expected("gap.threshold2");
  EXPECT_EQ(static_cast<int16_t>(merge->lowThresholds[0]), p0.at(0));
  EXPECT_EQ(static_cast<int16_t>(merge->highThresholds[2]), p2.at(1));
  EXPECT_EQ(merge->lowThresholds[1], defaults.lowThresholds[1]);
  EXPECT_EQ(merge->highThresholds[3], defaults.highThresholds[3]);  // RBF gain 0
}

TEST_F(SEQIDGFiles, FileSetNamesAndPatterns) {
  CSEQImagerFile file;
  // The name ends in "-PS4", yet it opens as a single recording even with the set flag: presets 0
  // to 2 beside it are not joined to it.
  ASSERT_TRUE(file.Open(fileSystem(), Path("rec-PS4.seq"), 0x2));
  EXPECT_FALSE(file.IsPresetSequencing());
  std::vector<std::string> files;
  EXPECT_TRUE(CSEQImagerFile::GetFileSet(files, fileSystem(), Path("rec-PS1.seq"), 0x2));
  EXPECT_EQ(files.size(), 3u);
  // The list is emptied before each call, so that the counts below belong to one call alone.
  files.clear();
  // ".img" names no set here: the path is the only candidate, and there is no such file.
  EXPECT_FALSE(CSEQImagerFile::GetFileSet(files, fileSystem(), Path("rec-PS1.img"), 0x2));
  EXPECT_EQ(files.size(), 0u);
  // A folder named like a set member does not make its files members.
  const std::string folder = Path("dir-PS0.seq");
  ASSERT_TRUE(fileSystem()->MakeDir(folder, false));
  std::ifstream in(Path("rec-PS0.seq"), std::ios::binary);
  // The copy is a valid recording, so the Open below tests the choice of files and not the
  // content.
  std::ofstream(folder + "/plain.seq", std::ios::binary) << in.rdbuf();
  files.clear();
  EXPECT_TRUE(CSEQImagerFile::GetFileSet(files, fileSystem(), folder + "/plain.seq", 0x2));
  EXPECT_EQ(files.size(), 1u);
  ASSERT_TRUE(file.Open(fileSystem(), folder + "/plain.seq", 0x2));
  EXPECT_FALSE(file.IsPresetSequencing());
}


// High byte first, as the slots store their numbers: 1000 becomes 00 00 03 E8.
std::string BigEndian32(uint32_t v) {
  return {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
}

TEST_F(SEQIDGFiles, CorruptSlotsAndHeadersAreRefused) {
  const std::string src = Path("rec-PS0.seq");  // 64 x 48, header rows, 3 frames
  // The frame slot is the second one, behind the 64-byte header and one slot of 32 bytes. In this
  // fixture the frame records start at 192.
  const size_t frameSlot = 64 + 32, records = 64 + 64 + 64;
  // 48 image rows and one header row of 64 pixels behind 1236 bytes: 1236 + 6272 = 7508 bytes a
  // record.
  const uint32_t record = 1236 + 49 * 64 * 2;
  struct SCase {
    const char* name;
    std::string bytes;
    bool opens;
    unsigned frames;
    bool firstFrame;
  };
  // The stored count is not relied on: 0xFFFFFFFF still gives the 3 frames the file has room for,
  // and a file 10 bytes short gives 2. With the record one row smaller, 7380 bytes, three still
  // fit into the 22524 bytes of data, so the file opens, but its first frame is refused.
  const SCase cases[] = {
      {"good", Edited(src, 0, ""), true, 3, true},
      {"record smaller than a header", Edited(src, frameSlot + 16, BigEndian32(1000)), false, 0, false},
      {"huge frame count", Edited(src, frameSlot + 24, BigEndian32(0xFFFFFFFF)), true, 3, true},
      {"no frame index", Edited(src, frameSlot, std::string("\0\x06", 2)), false, 0, false},
      {"reversed window", Edited(src, records + 78, std::string("\x05\0\0\0", 4)), false, 0, false},
      {"last frame cut", Edited(src, 0, "", records + 3 * record - 10), true, 2, true},
      {"header row without room", Edited(src, frameSlot + 16, BigEndian32(record - 64 * 2)), true, 3, false},
      {"not a container", std::string(400, 'x'), false, 0, false},
      {"correction tables of a 3.27 GB window in a small file",
       Edited(ZVK_TESTDATA_DIR "/files/seq/idg_correction_tables_oom.seq", 0, ""), true, 1, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("corrupt.seq");
    std::ofstream(path, std::ios::binary).write(c.bytes.data(), static_cast<std::streamsize>(c.bytes.size()));
    CSEQImagerFile file;
    const bool opened = file.Open(fileSystem(), path, 0);
    ASSERT_EQ(opened, c.opens);
    // A refused file has no size or frames to check, so the case ends here.
    if (!opened) continue;
    EXPECT_EQ(file.numFrames(), c.frames);
    TypedImage image;
    ASSERT_TRUE(image.Allocate(UInt16, file.width(), file.height()));
    file::CReduceObjectArray read;
    // The result is left unchecked, because a file may open without giving all its records. The
    // call still runs for every case that opens.
    file.GetReduceObjects(read);
    uint8_t preset = 0;
    EXPECT_EQ(file.GetFrame(image.view(), 0, preset, read), c.firstFrame);
    // The index just past the last frame is refused in every case that opens, including those
    // where the stored count would allow it.
    EXPECT_FALSE(file.GetFrame(image.view(), c.frames, preset, read));
  }
}

}  // namespace
}  // namespace zvk::test
