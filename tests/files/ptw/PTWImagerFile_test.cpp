// PTW movies: the writer's header and frames checked by the python walker, round trips of
// presets, times and lock-in flags, the python fixtures of forms the writer never makes,
// the side files, renames and the corrupt-input table.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>

#include "PendingRows.h"
#include "SerialFileSystem.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/SAFFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using reduce::CLorvaneFrameInfoReduceObject;

// Values stay below 16384, which is 14 bits, so the two top bits of a pixel are free for flags.
// The weights make neighbours and frames differ: pixel (1, 1) is 10 in frame 0 and 21 in frame 1,
// so a shifted row or a wrong frame shows up.
uint16_t Scene(uint32_t x, uint32_t y, uint32_t f) { return static_cast<uint16_t>((x * 3 + y * 7 + f * 11) % 16384); }

std::vector<uint16_t> SceneFrame(uint32_t w, uint32_t h, uint32_t f) {
  std::vector<uint16_t> p(uint64_t{w} * h);
  for (uint32_t y = 0; y < h; ++y)
    for (uint32_t x = 0; x < w; ++x) p[uint64_t{y} * w + x] = Scene(x, y, f);
  return p;
}

// The view borrows the vector's memory, so the vector must hold w x h pixels and outlive the view.
// Strides are in bytes: a 4 x 3 frame has rows of 8 bytes and planes of 24.
TypedImageView ViewOf(std::vector<uint16_t>& p, uint32_t w, uint32_t h) {
  return {UInt16, p.data(), w, h, 1, uint64_t{w} * 2, uint64_t{w} * h * 2};
}

// Fills in what the writer asks for before it creates a file: the source description, one frame
// record and one camera-specific frame record per preset, and the camera. The same integration
// time is given twice in different units: preset 1 has intTime 2.0 in milliseconds and
// IntegrationTime 2000 in microseconds.
void Describe(reduce::CReduceObjectArray& records, uint32_t w, uint32_t h, std::vector<int> presets) {
  auto info = records.GetSourceInfoForStream(0, true);
  info->valid = true;
  info->dataType = UInt16;
  info->pixelType = pixelUInt16;
  info->imageWidth = info->frameWidth = static_cast<uint16_t>(w);
  info->imageHeight = info->frameHeight = static_cast<uint16_t>(h);
  for (int p : presets) {
    info->presets[p].available = true;
    info->presets[p].frameRate = 50.0f;
    info->presets[p].intTime = 1.0 + p;
    // The last argument true creates the record if it is absent. The helpers below look records up
    // with false, which finds only those made here.
    records.GetFrameInfoForStream(0, static_cast<uint8_t>(p), true)->valid = true;
    auto lfi = records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(0, p, true);
    lfi->valid = true;
    lfi->IntegrationTime = 1000 * (p + 1);
  }
  auto camera = std::make_shared<reduce::CLorvaneCameraInfoReduceObject>();
  camera->valid = true;
  std::strcpy(camera->CameraName, "cam");
  records.Add(camera);
}

class PTWFiles : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = fileSystem()->CreateTempDirectory(); }
  void TearDown() override { fileSystem()->RemoveDir(m_dir, true); }
  std::string Path(const std::string& name) const { return m_dir + "/" + name; }
  // Runs the python script that fills the test's directory. The assertion is fatal only inside
  // this helper: it returns, and the calling test goes on.
  void Fixtures() {
    const std::string command =
        std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/ptw/ptw_files.py write " + m_dir;
    ASSERT_EQ(std::system(command.c_str()), 0);
  }
  bool Walk(const std::string& path, uint32_t w, uint32_t h, uint32_t frames, const std::string& presets) {
    // The preset list is put in unquoted, so "0 1 2" reaches the script as three arguments. The
    // script's exit status of 0 is the pass.
    const std::string command = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR + "/tests/files/ptw/ptw_files.py walk " +
                                path + " " + std::to_string(w) + " " + std::to_string(h) + " " +
                                std::to_string(frames) + " " + presets;
    return std::system(command.c_str()) == 0;
  }
  // Writes `presets.size()` frames of the scene, preset k of frame k.
  void WriteMovie(const std::string& path, uint32_t w, uint32_t h, std::vector<int> available,
                  std::vector<int> presets, uint8_t lockinMin = 0) {
    // Every entry of presets must also be in available, since the lookups in the loop do not
    // create records and their results are used at once.
    reduce::CReduceObjectArray records;
    Describe(records, w, h, available);
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Create(fileSystem(), path, records, 0));
    for (uint32_t f = 0; f < presets.size(); ++f) {
      const auto p = static_cast<uint8_t>(presets[f]);
      // The records are changed before each PutFrame because the writer takes the frame's time and
      // flags from them. Frame f gets 10 * f milliseconds, which ties a time read back to its
      // frame.
      records.GetFrameInfoForStream(0, p, false)->time =
          CDateTime(CDate(2024, 5, 6), CTime(7, 8, 9, static_cast<uint16_t>(10 * f), 40), CDateTime::Unknown, {});
      records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(0, p, false)->LockinMin = lockinMin;
      auto pixels = SceneFrame(w, h, f);
      ASSERT_TRUE(ptw.PutFrame(ViewOf(pixels, w, h), p, records));
    }
    EXPECT_TRUE(ptw.Finish());
  }
  // Three frames of the scene with both flag bits above the counts set in turn.
  void WriteFlaggedMovie(const std::string& path, uint32_t w, uint32_t h, reduce::CReduceObjectArray& records) {
    Describe(records, w, h, {0});
    CPTWImagerFile writer;
    ASSERT_TRUE(writer.Create(fileSystem(), path, records, 0));
    for (uint32_t f = 0; f < 3; ++f) {
      std::vector<uint16_t> flagged = SceneFrame(w, h, f);
      // The flag value runs through 0 to 3 along the pixels and shifts by one per frame, so a
      // given pixel carries different flags in each of the three frames: pixel 2 gets 2, 3 and 0.
      for (size_t i = 0; i < flagged.size(); ++i) flagged[i] |= static_cast<uint16_t>(((i + f) % 4) << 14);
      ASSERT_TRUE(writer.PutFrame(ViewOf(flagged, w, h), 0, records));
    }
    ASSERT_TRUE(writer.Finish());
  }
  std::string m_dir;
};

// The python walker reads the files independently of the C++ reader, so an offset that writer and
// reader both had wrong would still be caught. One movie has several presets and the other just
// one, as only further presets add records to the main header.
TEST_F(PTWFiles, TheWrittenHeaderAndFramesSitWhereTheLayoutSays) {
  WriteMovie(Path("big.ptw"), 320, 256, {0, 1, 2}, {0, 1, 2, 0});
  EXPECT_TRUE(Walk(Path("big.ptw"), 320, 256, 4, "0 1 2"));
  WriteMovie(Path("one.ptw"), 8, 6, {0}, {0, 0});
  EXPECT_TRUE(Walk(Path("one.ptw"), 8, 6, 2, "0"));
}

TEST_F(PTWFiles, PresetsTimesAndLockinFlagsComeBackAsWritten) {
  WriteMovie(Path("run-PS1.ptw"), 8, 6, {0, 1}, {0, 1, 0}, 1);
  // The preset suffix names the set: the file is run.ptw.
  ASSERT_TRUE(fileSystem()->IsFile(Path("run.ptw")));
  CPTWImagerFile ptw;
  ASSERT_TRUE(ptw.Open(fileSystem(), Path("run.ptw"), 0));
  EXPECT_EQ(ptw.incPath(), Path("run.inc"));
  ASSERT_EQ(ptw.numFrames(), 3u);
  EXPECT_TRUE(ptw.IsSuperframing());
  bool available[8] = {};
  ASSERT_TRUE(ptw.GetAvailablePresets(available));
  EXPECT_TRUE(available[0] && available[1] && !available[2]);
  for (uint32_t f = 0; f < 3; ++f) {
    std::vector<uint16_t> got(48);
    // 9 is no valid preset, so the check below passes only if GetFrame writes the number.
    uint8_t preset = 9;
    reduce::CReduceObjectArray records;
    ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 8, 6), f, preset, records));
    // The presets were written as 0, 1, 0, which is f % 2.
    EXPECT_EQ(preset, f % 2);
    EXPECT_EQ(got, SceneFrame(8, 6, f));
    auto info = records.GetFrameInfoForStream(0, preset, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame, f);
    EXPECT_EQ(info->time.hour(), 7);
    EXPECT_EQ(info->time.millisecond(), 10 * f);
    EXPECT_EQ(info->time.microsecond(), 40);
    EXPECT_EQ(info->extra.GetValue("LockinMin"), "T");
    EXPECT_EQ(info->extra.GetValue("LockinMax"), "F");
    // Extra values are text, and the time is in microseconds: 1000 for preset 0 and 2000 for
    // preset 1.
    EXPECT_EQ(info->extra.GetValue("IntegrationTime"), f % 2 ? "2000" : "1000");
  }
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(ptw.GetReduceObjects(records));
  auto info = records.GetSourceInfoForStream(0, false);
  EXPECT_EQ(info->adBits, 14);
  EXPECT_EQ(info->camera, "cam");
  // Preset 0 took only frames 0 and 2, yet its count is 3: it is the number of frames in the whole
  // file.
  EXPECT_EQ(info->presets[0].numFrames, 3u);
  // Here the time is in milliseconds again, the unit of intTime in Describe.
  EXPECT_NEAR(info->presets[1].intTime, 2.0, 1e-6);
}

// A file holds one date and each frame its time of day, which starts again after every
// midnight: read back, each frame is on its own day and year again, whatever the day the
// file was written on.
TEST_F(PTWFiles, FrameTimesPastMidnightComeBackOnTheirDays) {
  // The fixed 7 microseconds make sure that the smallest part of the time also survives the day
  // correction.
  const auto at = [](int16_t year, uint8_t month, uint8_t day, uint8_t h, uint8_t m, uint8_t s, uint16_t ms) {
    return CDateTime(CDate(year, month, day), CTime(h, m, s, ms, 7), CDateTime::Unknown, {});
  };
  struct SCase {
    const char* name;
    float frameRate;
    std::vector<CDateTime> times;
  };
  // The frame period tells how many days lie between frames. A rate of 1/129600 Hz is a period of
  // 36 hours, so noon on 27 February leads to midnight on 1 March and then to noon on 2 March.
  // With a rate of 0 there is no period, and 22:00 followed by 03:00 is taken as five hours on,
  // not nineteen back.
  const SCase cases[] = {
      {"across the end of a leap year at 50 Hz", 50.0f,
       {at(2024, 12, 31, 23, 59, 59, 960), at(2024, 12, 31, 23, 59, 59, 980), at(2025, 1, 1, 0, 0, 0, 0),
        at(2025, 1, 1, 0, 0, 0, 20)}},
      {"a clock set back a little stays on its day", 50.0f,
       {at(2023, 6, 1, 12, 0, 0, 0), at(2023, 6, 1, 11, 59, 59, 990), at(2023, 6, 1, 12, 0, 0, 40)}},
      {"days apart, as the frame period says", 1.0f / 129600.0f,
       {at(2023, 2, 27, 12, 0, 0, 0), at(2023, 3, 1, 0, 0, 0, 0), at(2023, 3, 2, 12, 0, 0, 0)}},
      {"no frame period: within half a day of the first frame", 0.0f,
       {at(2023, 12, 31, 22, 0, 0, 0), at(2024, 1, 1, 3, 0, 0, 0), at(2023, 12, 31, 23, 0, 0, 0)}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string path = Path("midnight.ptw");
    {
      reduce::CReduceObjectArray records;
      Describe(records, 4, 3, {0});
      // The rate has to be in the records before Create, which gets them for the header.
      records.GetSourceInfoForStream(0, false)->presets[0].frameRate = c.frameRate;
      CPTWImagerFile ptw;
      ASSERT_TRUE(ptw.Create(fileSystem(), path, records, 0));
      for (uint32_t f = 0; f < c.times.size(); ++f) {
        records.GetFrameInfoForStream(0, 0, false)->time = c.times[f];
        auto pixels = SceneFrame(4, 3, f);
        ASSERT_TRUE(ptw.PutFrame(ViewOf(pixels, 4, 3), 0, records));
      }
      ASSERT_TRUE(ptw.Finish());
    }
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), path, 0));
    // From the last frame back, so that no frame's day depends on one read before it.
    for (uint32_t f = static_cast<uint32_t>(c.times.size()); f-- > 0;) {
      uint8_t preset = 9;
      reduce::CReduceObjectArray records;
      ASSERT_TRUE(ptw.GetReduceObjectsForFrame(f, preset, records));
      // The time is copied before GetFrame runs, as GetFrame updates the same records. Both ways
      // of asking for a frame must put it on the same day.
      const CDateTime listed = records.GetFrameInfoForStream(0, 0, false)->time;
      std::vector<uint16_t> got(12);
      ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 4, 3), f, preset, records));
      const CDateTime read = records.GetFrameInfoForStream(0, 0, false)->time;
      EXPECT_EQ(listed, c.times[f]) << "frame " << f << ": " << listed;
      EXPECT_EQ(read, c.times[f]) << "frame " << f << ": " << read;
      EXPECT_EQ(read.month(), c.times[f].month()) << "frame " << f;
      EXPECT_EQ(read.day(), c.times[f].day()) << "frame " << f;
    }
  }
}

// Preset numbers are positions in the file, so unused numbers between used ones need blank
// records. Without them preset 5 would come back as preset 2.
TEST_F(PTWFiles, PresetsWithGapsKeepTheirNumbers) {
  WriteMovie(Path("gaps.ptw"), 4, 3, {0, 2, 5}, {0, 2, 5, 2});
  const auto bytes = [&] {
    std::ifstream in(Path("gaps.ptw"), std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }();
  uint16_t n = 0;
  uint32_t mainSize = 0;
  std::memcpy(&n, bytes.data() + 2935, 2);
  std::memcpy(&mainSize, bytes.data() + 11, 4);
  // The highest number in use plus one, not the three presets that exist.
  EXPECT_EQ(n, 6);
  // Preset 0 is described in the main header itself; only presets 1 to 5 add a record of 332
  // bytes, which makes 5136 bytes in all.
  EXPECT_EQ(mainSize, 3476u + 5 * 332);
  // Record 1 (a gap) is all zero; record 2 holds preset 2's integration time.
  EXPECT_TRUE(std::all_of(bytes.begin() + 3476, bytes.begin() + 3476 + 332, [](uint8_t b) { return b == 0; }));
  float intTime = 0;
  // Record 2 starts at 3476 + 332 = 3808, behind the gap's record, and its time lies 276 bytes in.
  // It is stored in seconds, so the 3.0 ms of preset 2 appear as 0.003.
  std::memcpy(&intTime, bytes.data() + 3476 + 332 + 276, 4);
  EXPECT_FLOAT_EQ(intTime, 0.003f);
  CPTWImagerFile ptw;
  ASSERT_TRUE(ptw.Open(fileSystem(), Path("gaps.ptw"), 0));
  EXPECT_EQ(ptw.GetPreset(2), 5);
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(ptw.GetReduceObjects(records));
  auto info = records.GetSourceInfoForStream(0, false);
  // The blank records of presets 1, 3 and 4 must not turn into presets that look available.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(info->presets[p].available, p == 0 || p == 2 || p == 5) << p;
  EXPECT_NEAR(info->presets[5].intTime, 6.0, 1e-4);  // from its first frame
}

// The reader clears the two flag bits above the counts of every pixel, in the vector steps
// and in the pixels past the last whole step alike (37 x 5 is no multiple of any step).
TEST_F(PTWFiles, FlagBitsAboveTheCountsAreClearedInEveryPixel) {
  constexpr uint32_t w = 37, h = 5;
  reduce::CReduceObjectArray records;
  Describe(records, w, h, {0});
  std::vector<uint16_t> flagged = SceneFrame(w, h, 0);
  // Pixel 3 has scene value 9 and gets both bits: 9 + 49152 = 49161 is stored and 9 must come
  // back. The expected frame is built afresh because this loop changes the pixels in place.
  for (size_t i = 0; i < flagged.size(); ++i) flagged[i] |= static_cast<uint16_t>((i % 4) << 14);
  {
    CPTWImagerFile writer;
    ASSERT_TRUE(writer.Create(fileSystem(), Path("flags.ptw"), records, 0));
    ASSERT_TRUE(writer.PutFrame(ViewOf(flagged, w, h), 0, records));
    ASSERT_TRUE(writer.Finish());
  }
  CPTWImagerFile ptw;
  ASSERT_TRUE(ptw.Open(fileSystem(), Path("flags.ptw"), 0));
  std::vector<uint16_t> got(size_t{w} * h);
  uint8_t preset = 0;
  ASSERT_TRUE(ptw.GetFrame(ViewOf(got, w, h), 0, preset, records));
  EXPECT_EQ(got, SceneFrame(w, h, 0));
}

TEST_F(PTWFiles, FramesOfSeveralBandsAreMaskedAlikeThroughEveryKindOfStream) {
  // Frames larger than a band, whose last band is short: read in bands on several threads
  // from a local file, and in one read from a stream that cannot do that.
  constexpr uint32_t w = 1000, h = 700;
  reduce::CReduceObjectArray records;
  WriteFlaggedMovie(Path("bands.ptw"), w, h, records);
  zvk::test::CSerialFileSystem serial;
  // The casts give both pointers one type, without which the braced list could not be deduced.
  for (IFileSystem* fs : {static_cast<IFileSystem*>(fileSystem()), static_cast<IFileSystem*>(&serial)}) {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fs, Path("bands.ptw"), 0));
    std::vector<uint16_t> got(size_t{w} * h);
    // Frames are asked for out of order, so a reader that relied on going forward would fail. The
    // buffer is shared by the three reads, and a band left unread would still show the frame
    // before it.
    for (uint32_t f : {2u, 0u, 1u}) {
      uint8_t preset = 0;
      ASSERT_TRUE(ptw.GetFrame(ViewOf(got, w, h), f, preset, records));
      EXPECT_EQ(got, SceneFrame(w, h, f)) << "frame " << f;
    }
  }
}

TEST_F(PTWFiles, RowsLeftPendingAreMaskedAsTheWholeFrameAndFailOnlyOnAFileCutShortSince) {
  constexpr uint32_t w = 1000, h = 700;
  reduce::CReduceObjectArray records;
  WriteFlaggedMovie(Path("rows.ptw"), w, h, records);
  zvk::test::CSerialFileSystem serial;
  for (IFileSystem* fs : {static_cast<IFileSystem*>(fileSystem()), static_cast<IFileSystem*>(&serial)}) {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fs, Path("rows.ptw"), 0));
    for (uint32_t f : {2u, 0u, 1u}) {
      // 0xFFFF is no scene value, so a row that nobody read stands out.
      std::vector<uint16_t> got(size_t{w} * h, 0xFFFF);
      uint8_t preset = 0;
      IPendingFrameRead* pending = nullptr;
      ASSERT_TRUE(ptw.GetFrameDeferred(ViewOf(got, w, h), f, preset, records, pending));
      // A null pending is not a failure: the frame is then already complete in got, and the
      // comparison below applies to both cases. With a pending read, got is complete only after
      // its rows have been read.
      ASSERT_EQ(pending != nullptr, fs == fileSystem()) << "rows are left only where several threads can read";
      if (pending) ASSERT_TRUE(zvk::test::ReadRowsBackwards(*pending, h, 61));
      EXPECT_EQ(got, SceneFrame(w, h, f)) << "frame " << f;
    }
  }
  CPTWImagerFile ptw;
  ASSERT_TRUE(ptw.Open(fileSystem(), Path("rows.ptw"), 0));
  std::vector<uint16_t> got(size_t{w} * h);
  uint8_t preset = 0;
  IPendingFrameRead* pending = nullptr;
  // Frame 2 is the last in the file, so cutting the end damages just the frame that has been
  // begun.
  ASSERT_TRUE(ptw.GetFrameDeferred(ViewOf(got, w, h), 2, preset, records, pending));
  ASSERT_NE(pending, nullptr);
  const auto size = std::filesystem::file_size(Path("rows.ptw"));
  // w x h is a byte count here, and pixels take two bytes, so 700000 of the frame's 1400000 bytes
  // go. The first rows are still there and the later ones are missing.
  std::filesystem::resize_file(Path("rows.ptw"), size - uint64_t{w} * h);
  EXPECT_FALSE(pending->ReadAll()) << "rows cut off since the frame was begun fail";
  pending = nullptr;
  // The short file is noticed at once when a read begins after the cut: the call fails and hands
  // out no pending read.
  EXPECT_FALSE(ptw.GetFrameDeferred(ViewOf(got, w, h), 2, preset, records, pending));
  EXPECT_EQ(pending, nullptr);
}

TEST_F(PTWFiles, FixturesOfOtherWritersReadAsTheirFormsSay) {
  Fixtures();
  std::vector<uint16_t> got(12);
  uint8_t preset = 0;
  reduce::CReduceObjectArray records;
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), Path("v510.ptw"), 0));
    EXPECT_FALSE(ptw.IsSuperframing());
    bool available[8] = {};
    ASSERT_TRUE(ptw.GetAvailablePresets(available));
    EXPECT_TRUE(available[0] && !available[1]);
    // This file and the next store the same value in frame 1: 49443, which is 291 plus the two top
    // bits. Whether those bits are flags depends on the form of the file, so one read must keep
    // them and the other clear them.
    ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 4, 3), 1, preset, records));
    EXPECT_EQ(got[0], 49443);  // a set member keeps its top bits
  }
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), Path("v600.ptw"), 0));
    EXPECT_FALSE(ptw.IsSuperframing());
    // Without superframing every frame belongs to preset 0.
    EXPECT_EQ(ptw.GetPreset(0), 0);
    EXPECT_EQ(ptw.GetPreset(1), 0);
    ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 4, 3), 1, preset, records));
    EXPECT_EQ(got[5], 291);  // 49443 with the two top bits cleared
    reduce::CReduceObjectArray all;
    ASSERT_TRUE(ptw.GetReduceObjects(all));
    EXPECT_EQ(all.GetSourceInfoForStream(0, false)->adBits, 14);
  }
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), Path("three.ptw"), 0));
    EXPECT_TRUE(ptw.IsSuperframing());
    for (uint32_t f = 0; f < 3; ++f) EXPECT_EQ(ptw.GetPreset(f), static_cast<int>(f));
    // A single file's map holds every frame at its own place.
    EXPECT_TRUE(ptw.UpdatePresetMap(2));
    for (uint32_t f = 0; f < 3; ++f) EXPECT_EQ(ptw.GetPresetFrame(f), f);
    // The argument is a frame number, and 3 is one past the last of the three frames.
    EXPECT_FALSE(ptw.UpdatePresetMap(3));
    ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 4, 3), 2, preset, records));
    EXPECT_EQ(got, SceneFrame(4, 3, 2));
    reduce::CReduceObjectArray all;
    ASSERT_TRUE(ptw.GetReduceObjects(all));
    EXPECT_TRUE(all.GetSourceInfoForStream(0, false)->presets[2].available);
    EXPECT_FALSE(all.GetSourceInfoForStream(0, false)->presets[3].available);
  }
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), Path("irig.ptw"), 0));
    ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 4, 3), 0, preset, records));
    auto info = records.GetFrameInfoForStream(0, 0, false);
    EXPECT_EQ(info->time.year(), 2024);
    // Day 45 is 14 February. The year is part of frame 0's time only; frame 1 reports a clock
    // without one.
    EXPECT_EQ(info->time.dayInYear(), 45);
    EXPECT_EQ(info->time.hour(), 8);
    EXPECT_EQ(info->time.millisecond(), 123);
    EXPECT_EQ(info->time.microsecond(), 456);
    ASSERT_TRUE(ptw.GetFrame(ViewOf(got, 4, 3), 1, preset, records));
    EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->time.clock(), CDateTime::IrigNoYear);
    // The same frame asked for without its pixels gives another time: 10 o'clock in March, against
    // 8 o'clock in February from GetFrame. The two calls are not interchangeable for this file.
    ASSERT_TRUE(ptw.GetReduceObjectsForFrame(0, preset, records));
    EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->time.hour(), 10);
    EXPECT_EQ(records.GetFrameInfoForStream(0, 0, false)->time.month(), 3);
  }
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), Path("x_3.ptw"), kOpenPresetSet));
    // The number in a member's name counts from 1 and presets from 0, so opening x_3 starts on
    // preset 2.
    EXPECT_EQ(ptw.GetInitialPreset(), 2);
    EXPECT_EQ(ptw.incPath(), Path("x.inc"));
    // Three frames from each of the two members, seen as one movie.
    ASSERT_EQ(ptw.numFrames(), 6u);
    const int order[] = {0, 2, 0, 2, 0, 2};
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(ptw.GetPreset(f), order[f]) << f;
    // Merged by frame counter: the members' frames alternate.
    for (uint32_t f = 0; f < 6; ++f) EXPECT_EQ(ptw.GetPresetFrame(f), f / 2) << f;
    EXPECT_FALSE(ptw.UpdatePresetMap(6));
    reduce::CReduceObjectArray all;
    ASSERT_TRUE(ptw.GetReduceObjects(all));
    auto camera = all.GetObjectByTypeForStream<reduce::CLorvaneCameraInfoReduceObject>(0, 0xFF, false);
    EXPECT_STREQ(camera->CameraName, "third");
    auto fov = all.GetFOVForStream(0, false);
    ASSERT_TRUE(fov);
    EXPECT_DOUBLE_EQ(fov->ihFov, 1.25);
    std::vector<std::string> files;
    // The set is found from whichever member is named, here x_1. The missing x_2 does not end the
    // search, and the shared side file comes last in the list.
    EXPECT_TRUE(CPTWImagerFile::GetFileSet(files, fileSystem(), Path("x_1.ptw"), kOpenPresetSet));
    EXPECT_EQ(files, (std::vector<std::string>{Path("x_1.ptw"), Path("x_3.ptw"), Path("x.inc")}));
  }
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Open(fileSystem(), Path("y.ptw"), 0));
    reduce::CReduceObjectArray all;
    ASSERT_TRUE(ptw.GetReduceObjects(all));
    EXPECT_FALSE(all.GetFOVForStream(0, false));  // "abc" is no field of view
  }
}

// The field of view is kept next to the movie in a.inc. The test follows that file through being
// made, changed by someone else, updated and removed.
TEST_F(PTWFiles, SideFilesFollowTheRecords) {
  WriteMovie(Path("a.ptw"), 4, 3, {0}, {0});
  CPTWImagerFile ptw;
  ASSERT_TRUE(ptw.Open(fileSystem(), Path("a.ptw"), 0));
  auto fov = std::make_shared<reduce::CFOVReduceObject>();
  fov->valid = true;
  fov->ihFov = 1.5;
  fov->ivFov = 2.0;
  ASSERT_TRUE(ptw.UpdateReduceObject(fov));
  CSAFFile saf;
  ASSERT_TRUE(saf.Load(fileSystem(), Path("a.inc")));
  EXPECT_EQ(saf["IHFOV"].ToString(), "1.5000");
  // A tag the movie class knows nothing about, written by other code into the same file.
  saf["Other"] = std::string("kept");
  ASSERT_TRUE(saf.Save(fileSystem(), Path("a.inc"), false));
  fov->valid = false;
  // Updating with a record that is not valid takes out the tags of that record and leaves the
  // rest, so IHFOV goes and Other stays.
  ASSERT_TRUE(ptw.UpdateReduceObject(fov));
  CSAFFile again;
  ASSERT_TRUE(again.Load(fileSystem(), Path("a.inc")));
  EXPECT_FALSE(again["IHFOV"].Exists());
  EXPECT_EQ(again["Other"].ToString(), "kept");
  auto workspace = std::make_shared<reduce::CWorkspaceReduceObject>();
  workspace->xml = "<settings/>";
  ASSERT_TRUE(ptw.UpdateReduceObject(workspace));
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(ptw.GetReduceObjects(records));
  EXPECT_EQ(records.GetObjectByType<reduce::CWorkspaceReduceObject>(-1, false)->xml, "<settings/>");
  // Removal goes further than the update with an invalid record: the whole a.inc is deleted, Other
  // included.
  EXPECT_TRUE(ptw.RemoveReduceObject(0, reduce::CFOVReduceObject::classTypeID(), -1));
  EXPECT_FALSE(fileSystem()->FileExists(Path("a.inc")));
  // A frame record belongs to one frame and has no side file, so the update is refused.
  EXPECT_FALSE(ptw.UpdateReduceObject(std::make_shared<reduce::CFrameInfoReduceObject>()));
}

TEST_F(PTWFiles, RenamesNeverReplaceAFile) {
  reduce::CReduceObjectArray records;
  Describe(records, 4, 3, {0});
  auto fov = records.GetFOVForStream(0, true);
  fov->valid = true;
  fov->ihFov = 0.5;
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Create(fileSystem(), Path("a.ptw"), records, 0));
    // Create already writes the side file, because the records hold a valid field of view.
    EXPECT_TRUE(fileSystem()->IsFile(Path("a.inc")));
    // The new name comes without an extension, as it applies to the movie and its side file alike.
    // The result is checked only after Close.
    ptw.ChangeName(Path("b"), false);
    ptw.Close();
  }
  EXPECT_TRUE(fileSystem()->IsFile(Path("b.ptw")));
  EXPECT_TRUE(fileSystem()->IsFile(Path("b.inc")));
  EXPECT_FALSE(fileSystem()->FileExists(Path("a.ptw")));
  {
    CPTWImagerFile ptw;
    ASSERT_TRUE(ptw.Create(fileSystem(), Path("c.ptw"), records, 0));
    ptw.ChangeName(Path("b"), false);
    // A name that is taken does not make Finish fail: the recording is complete and stays under
    // its first name.
    EXPECT_TRUE(ptw.Finish());
  }
  // b.ptw was there already: c.ptw keeps its name.
  EXPECT_TRUE(fileSystem()->IsFile(Path("c.ptw")));
}

TEST_F(PTWFiles, ScoresAndRefusals) {
  reduce::CReduceObjectArray records;
  // The score says how well the format suits the records: 0 is a refusal, as with no records at
  // all, and 100 a full match. A correction record lowers it to 10, which still allows the format.
  EXPECT_EQ(CPTWImagerFile::CanCreate(records, 0), 0);
  Describe(records, 4, 3, {0});
  EXPECT_EQ(CPTWImagerFile::CanCreate(records, 0), 100);
  EXPECT_EQ(CPTWImagerFile::CanCreate(records, kCreateAltFlavour), 0);
  records.Add(std::make_shared<reduce::CCorrectionReduceObject>());
  EXPECT_EQ(CPTWImagerFile::CanCreate(records, 0), 10);
  CPTWImagerFile ptw;
  // A movie in memory has no path, hence no place for a side file: the field of view cannot be
  // updated and there is no file to release.
  ASSERT_TRUE(ptw.Create(CMemFile::Create(), records, 0));
  EXPECT_FALSE(ptw.CanUpdateReduceObject(reduce::CFOVReduceObject::classTypeID()));
  std::vector<uint16_t> pixels(12);
  TypedImageView wide = ViewOf(pixels, 4, 3);
  // Rows of 10 bytes where four pixels take 8. Frames with gaps between rows are refused.
  wide.rowStride += 2;
  EXPECT_FALSE(ptw.PutFrame(wide, 0, records));
  // Presets run from 0 to 7, so 8 is the first refused. The frame count checked next shows that
  // neither refused frame left anything behind.
  EXPECT_FALSE(ptw.PutFrame(ViewOf(pixels, 4, 3), 8, records));
  EXPECT_EQ(ptw.numFrames(), 0u);
  EXPECT_FALSE(ptw.ReleaseFile());
}

TEST_F(PTWFiles, AFITSRecordingExtractsIntoPTW) {
  CFITSFile fits;
  ASSERT_TRUE(fits.Create(fileSystem(), Path("scene.fts"), 4, 3, UInt16));
  for (uint32_t f = 0; f < 3; ++f) {
    auto pixels = SceneFrame(4, 3, f);
    ASSERT_TRUE(fits.PutFrame(ViewOf(pixels, 4, 3)));
  }
  ASSERT_TRUE(fits.Close());
  auto source = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("scene.fts"), 0);
  ASSERT_TRUE(source);
  reduce::CReduceObjectArray records;
  ASSERT_TRUE(source->GetReduceObjects(records));
  // The records of a FITS file carry no camera of this kind, no matching frame record and no
  // available preset. They are added by hand here, because the PTW writer is given these records.
  auto camera = std::make_shared<reduce::CLorvaneCameraInfoReduceObject>();
  camera->valid = true;
  records.Add(camera);
  records.GetObjectByTypeForStream<CLorvaneFrameInfoReduceObject>(0, 0xFF, true)->valid = true;
  records.GetSourceInfoForStream(0, false)->presets[0].available = true;
  CPTWImagerFile target;
  ASSERT_TRUE(target.Create(fileSystem(), Path("scene.ptw"), records, kCreateByCopy));
  IImagerFile::SExtractOptions options;
  ASSERT_TRUE(IImagerFile::Extract(source.get(), &target, records, options));
  // The target is closed before the file is opened again, so the copy is read from a finished
  // file.
  target.Close();
  auto copy = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("scene.ptw"), 0);
  ASSERT_TRUE(copy);
  EXPECT_STREQ(copy->GetName(), "PTW");
  ASSERT_EQ(copy->stream(0)->numFrames(), 3u);
  std::vector<uint16_t> got(12);
  uint8_t preset = 0;
  // The last frame is read, which is right only if all frames were copied in order.
  ASSERT_TRUE(copy->stream(0)->GetFrame(ViewOf(got, 4, 3), 2, preset, records));
  EXPECT_EQ(got, SceneFrame(4, 3, 2));
}

TEST_F(PTWFiles, DamagedFilesAreRefusedOrReadSafely) {
  WriteMovie(Path("base.ptw"), 4, 3, {0, 1}, {0, 1, 0});
  std::ifstream in(Path("base.ptw"), std::ios::binary);
  const std::vector<uint8_t> base(std::istreambuf_iterator<char>(in), {});
  struct SCase {
    const char* name;
    // A plain function pointer is enough because the lambdas capture nothing; the offsets they use
    // are constexpr.
    void (*damage)(std::vector<uint8_t>&);
    bool opens;
    uint32_t frames;
    // The frame both read calls must refuse while the others still read; -1 equals no frame
    // number, so by default none is refused.
    int refusedFrame = -1;
  };
  // Frame k's header starts behind the main header and one preset record.
  constexpr size_t kFrame0 = 3476 + 332, kRecord = 1016 + 12 * 2, kIntegration = 288;
  // Damage is judged at the smallest scope it allows. Only a bad or incomplete start refuses the
  // file; wrong counts and sizes lower the number of frames to those wholly present, so ten bytes
  // cut off leave 2 of 3; a bad value in one frame header refuses that frame alone.
  const SCase cases[] = {
      {"intact", [](std::vector<uint8_t>&) {}, true, 3},
      {"four bytes", [](std::vector<uint8_t>& b) { b.resize(4); }, false, 0},
      {"wrong signature", [](std::vector<uint8_t>& b) { b[0] = 'Q'; }, false, 0},
      {"truncated in frame 2", [](std::vector<uint8_t>& b) { b.resize(b.size() - 10); }, true, 2},
      {"header only", [](std::vector<uint8_t>& b) { b.resize(3476 + 332); }, true, 0},
      {"frames beyond the file", [](std::vector<uint8_t>& b) { uint32_t n = 0xFFFFFFFF; std::memcpy(&b[27], &n, 4); },
       true, 3},
      {"frame size 0", [](std::vector<uint8_t>& b) { std::memset(&b[15], 0, 12); std::memset(&b[377], 0, 4); }, true, 0},
      {"main header beyond the file",
       [](std::vector<uint8_t>& b) { uint32_t n = 0x7FFFFFFF; std::memcpy(&b[11], &n, 4); }, true, 0},
      {"preset 9", [](std::vector<uint8_t>& b) { b[3476 + 332 + 277] = 10; }, true, 3, 0},
      {"integration time not a number",
       [](std::vector<uint8_t>& b) {
         const float nan = std::numeric_limits<float>::quiet_NaN();
         std::memcpy(&b[kFrame0 + kIntegration], &nan, 4);
       },
       true, 3, 0},
      {"integration time of 5000 s, past 32 bits of microseconds",
       [](std::vector<uint8_t>& b) {
         // 5000 s are 5000000000 microseconds, more than the 4294967295 that 32 bits hold. The
         // value goes into frame 2, so frames 0 and 1 show that the rest of the file stays
         // readable.
         const float seconds = 5000.0f;
         std::memcpy(&b[kFrame0 + 2 * kRecord + kIntegration], &seconds, 4);
       },
       true, 3, 2},
      // The day a frame lies on follows from the frame period and the times of day.
      {"frame period not a number, times of day out of range",
       [](std::vector<uint8_t>& b) {
         const float nan = std::numeric_limits<float>::quiet_NaN();
         // The period and the times only place a frame on a day, so nonsense in them must not cost
         // any frame: all three still read.
         std::memcpy(&b[403], &nan, 4);
         std::memset(&b[kFrame0 + kRecord + 80], 0xFF, 4);
       },
       true, 3},
      {"frame period of 1e38 s, file date of no calendar",
       [](std::vector<uint8_t>& b) {
         const float huge = 1e38f;
         std::memcpy(&b[403], &huge, 4);
         std::memset(&b[35], 0xFF, 4);
       },
       true, 3},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case damages its own copy, so damage does not add up from one case to the next.
    auto bytes = base;
    c.damage(bytes);
    {
      std::ofstream out(Path("damaged.ptw"), std::ios::binary | std::ios::trunc);
      out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CPTWImagerFile ptw;
    ASSERT_EQ(ptw.Open(fileSystem(), Path("damaged.ptw"), 0), c.opens);
    EXPECT_EQ(ptw.numFrames(), c.frames);
    reduce::CReduceObjectArray records;
    // The result is left unchecked: what counts is that the call returns, also on a file that did
    // not open.
    ptw.GetReduceObjects(records);
    std::vector<uint16_t> got(12);
    uint8_t preset = 0;
    for (uint32_t f = 0; f < ptw.numFrames(); ++f) {
      const bool ok = ptw.GetFrame(ViewOf(got, 4, 3), f, preset, records);
      EXPECT_EQ(ok, static_cast<int>(f) != c.refusedFrame) << f;
      EXPECT_EQ(ptw.GetReduceObjectsForFrame(f, preset, records), static_cast<int>(f) != c.refusedFrame) << f;
    }
    // The first number past the end is refused in each case, which for files without frames, or
    // not opened at all, is frame 0.
    EXPECT_FALSE(ptw.GetFrame(ViewOf(got, 4, 3), ptw.numFrames(), preset, records));
  }
}

}  // namespace
}  // namespace zvk::file::test
