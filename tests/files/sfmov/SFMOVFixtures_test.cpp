// SFMOV movies written by numpy: frames of every element type and byte order, and a
// three-preset set with include, POD tables, norm tables, mask and settings whose records
// and frames the python side predicts.

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <memory>
#include <sstream>

#include "SFMOVTestSupport.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace zvk::reduce;

// Has a python script write movies and expected results into one scratch folder, then checks the
// reader against them. The folder is made once for the suite and shared through a static pointer,
// so the tests leave its movies as they are, and the one that renames files first makes its own
// copy. The checks open a single movie or the three-preset set under inner/set, read frames or
// records, and compare them with the script's bytes or with fixed values. The set's seven frames
// and their preset order recur in several tests, so a change to the script's set affects them
// together.
class SFMOVFixtures : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    s_dir = new CScratchDir();
    ASSERT_EQ(RunFixtures("write " + s_dir->path()), 0);
  }
  static void TearDownTestSuite() {
    delete s_dir;
    s_dir = nullptr;
  }
  // Usable only between suite set-up and tear-down, since it dereferences the shared pointer.
  static std::string Path(const std::string& name) { return (*s_dir) / name; }
  static CScratchDir* s_dir;
};
CScratchDir* SFMOVFixtures::s_dir = nullptr;

TEST_F(SFMOVFixtures, FramesOfEveryTypeAndByteOrderEqualNumpys) {
  const struct {
    const char* name;
    EDataType type;
  } cases[] = {{"int16", Int16}, {"uint16", UInt16}, {"uint16be", UInt16}, {"int16be", Int16}, {"uint16lh", UInt16},
               {"flt32", Flt32}, {"flt32be", Flt32},  {"rgb24", RGB24},      {"rgb24be", RGB24}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    CSFMOVImagerFile movie;
    const std::string path = Path(std::string("types/") + c.name + ".sfmov");
    ASSERT_TRUE(CSFMOVImagerFile::CanOpen(fileSystem(), path, 0));
    ASSERT_TRUE(movie.Open(fileSystem(), path, 0));
    EXPECT_EQ(movie.dataType(), c.type);
    EXPECT_EQ(movie.width(), 7u);
    EXPECT_EQ(movie.height(), 5u);
    EXPECT_EQ(movie.numFrames(), 3u);
    EXPECT_EQ(ReadAllFrames(movie), ReadFile(Path(std::string("types/") + c.name + ".expect")));
  }
  // 1000 and 1100 data bytes of 10 x 10 UInt16 hold 5 whole frames.
  for (const char* name : {"types/count5.sfmov", "types/count5b.sfmov"}) {
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), Path(name), 0));
    // One frame takes 10 x 10 x 2 = 200 bytes, so the 100 bytes left over in 1100 are half a frame
    // and do not count.
    EXPECT_EQ(movie.numFrames(), 5u) << name;
  }
}

// Reads pairs of a name and an integer separated by white space. The name "order" is followed by
// three integers, kept under order0 to order2: "order 2 0 1" gives order0 = 2, order1 = 0 and
// order2 = 1. A value that does not parse puts the stream in a failed state and ends the loop, so
// the names after it are absent from the map.
std::map<std::string, int> ReadExpected(const std::string& path) {
  std::map<std::string, int> values;
  std::istringstream in(ReadFile(path));
  std::string name;
  while (in >> name) {
    if (name == "order") {
      for (int i = 0; i < 3; ++i) in >> values["order" + std::to_string(i)];
    } else {
      in >> values[name];
    }
  }
  return values;
}

TEST_F(SFMOVFixtures, ThreePresetSetDeliversNumpysFramesMasksAndRecords) {
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), Path("inner/set/run-PS1.sfmov"), kOpenPresetSet));
  // The set is opened through its second member, and that member's preset becomes the initial one;
  // the frames still come from all three movies.
  EXPECT_EQ(movie.GetInitialPreset(), 1);
  EXPECT_TRUE(movie.IsPresetSequencing());
  EXPECT_TRUE(movie.IsAbated());
  EXPECT_EQ(movie.numFrames(), 7u);
  // Index -1 asks for the name of the set, with X in place of the preset digit.
  EXPECT_EQ(movie.GetFilename(-1), Path("inner/set/run-PSX.sfmov"));
  std::vector<int> presets;
  EXPECT_EQ(ReadAllFrames(movie, &presets), ReadFile(Path("inner/set/frames.expect")));
  // Preset 0 has two frames, preset 1 three and preset 2 two, which add up to the 7 above.
  EXPECT_EQ(presets, (std::vector<int>{0, 1, 2, 1, 0, 2, 1}));

  // Abated frames: the decoded preset maps equal python's.
  std::string maps;
  // A frame is 8 x 6 = 48 pixels, with rows of 16 bytes in the UInt16 image and 8 bytes in the
  // map.
  std::vector<uint16_t> pixels(48);
  std::vector<uint8_t> map(48);
  CReduceObjectArray frameRecords;
  for (unsigned f = 0; f < 7; ++f) {
    ASSERT_TRUE(movie.GetAbatedFrame({UInt16, pixels.data(), 8, 6, 1, 16, 0}, f, {UInt8, map.data(), 8, 6, 1, 8, 0},
                                     frameRecords));
    maps.append(reinterpret_cast<const char*>(map.data()), map.size());
  }
  EXPECT_EQ(maps, ReadFile(Path("inner/set/mask.expect")));

  CReduceObjectArray records;
  ASSERT_TRUE(movie.GetReduceObjects(records));
  auto info = records.GetSourceInfo(false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->camera, "Fixture Camera");
  EXPECT_EQ(info->adBits, 14);
  EXPECT_EQ(info->baseUnit, static_cast<EUnit>(2));
  EXPECT_EQ(info->baseTempType, Kelvin);
  EXPECT_TRUE(info->presetSequencing);
  // The loop covers eight preset slots; only the three in the set are marked available.
  for (int p = 0; p < 8; ++p) EXPECT_EQ(info->presets[p].available, p < 3) << p;
  EXPECT_EQ(info->presets[1].numFrames, 3u);
  EXPECT_DOUBLE_EQ(info->presets[2].intTime, 300.0);
  EXPECT_FLOAT_EQ(info->presets[0].frameRate, 30.0f);

  // Preset 0's gain and offset tables, as numpy.fromfile reads them.
  auto correction = records.GetObjectByType<CCorrectionReduceObject>(0, false);
  ASSERT_TRUE(correction);
  EXPECT_EQ(correction->preset, 0);
  const std::string gains = ReadFile(Path("inner/set/gain.expect"));
  const std::string offsets = ReadFile(Path("inner/set/offset.expect"));
  // A gain takes 4 bytes and an offset 2. The sizes are asserted first, because memcmp below reads
  // as many bytes as the expected file holds.
  ASSERT_EQ(correction->gains.size() * 4, gains.size());
  ASSERT_EQ(correction->offsets.size() * 2, offsets.size());
  EXPECT_EQ(std::memcmp(correction->gains.data(), gains.data(), gains.size()), 0);
  EXPECT_EQ(std::memcmp(correction->offsets.data(), offsets.data(), offsets.size()), 0);
  // Preset 2 names a table outside the movie's folder: it is not read.
  auto outside = records.GetObjectByType<CCorrectionReduceObject>(2, false);
  // The lookup may return nothing or a record of another preset; both show that no table was
  // loaded for preset 2.
  EXPECT_TRUE(!outside || outside->preset != 2);

  // Merge order and thresholds recomputed in numpy float32.
  const auto expected = ReadExpected(Path("inner/set/expected.txt"));
  auto config = records.GetAbateCfg(false);
  ASSERT_TRUE(config);
  EXPECT_TRUE(config->valid);
  EXPECT_TRUE(config->enabled);
  // at() throws for a name the script did not write, so a missing value fails the test instead of
  // comparing with 0.
  for (int j = 0; j < 3; ++j) EXPECT_EQ(config->presetOrder[j], expected.at("order" + std::to_string(j))) << j;
  for (int p = 0; p < 3; ++p) {
    EXPECT_EQ(config->lowThresholds[p], expected.at("low" + std::to_string(p))) << p;
    EXPECT_EQ(config->highThresholds[p], expected.at("high" + std::to_string(p))) << p;
  }
  // This pointer is used again after the per-frame call below, which is expected to update the
  // same object in place.
  auto parameters = records.GetObjectParameters(false);
  ASSERT_TRUE(parameters);
  EXPECT_EQ(parameters->editableFlags, 0xFFu);
  auto fov = records.GetFOV(false);
  ASSERT_TRUE(fov);
  EXPECT_DOUBLE_EQ(fov->ihFov, 0.5);
  EXPECT_DOUBLE_EQ(fov->ivFov, 0.25);
  auto workspace = records.GetObjectByType<CWorkspaceReduceObject>(-1, false);
  ASSERT_TRUE(workspace);
  EXPECT_EQ(workspace->xml, "<settings kept=\"yes\"/>");
  auto cyanel = records.GetObjectByType<CCyanelFactoryCalReduceObject>(2, false);
  ASSERT_TRUE(cyanel);
  EXPECT_TRUE(cyanel->valid);
  EXPECT_FLOAT_EQ(cyanel->TMax, 350.0f);

  // Placeholders for the POD columns, without the time and frame number.
  auto placeholders = records.GetFrameInfo(2, false);
  ASSERT_TRUE(placeholders);
  EXPECT_EQ(placeholders->GetUnit("ihfov"), "None");
  EXPECT_EQ(placeholders->GetType("sltrng"), "Unclassified");
  // The four entries beyond the fixed ones are the POD columns that have no fixed place.
  EXPECT_EQ(placeholders->NumEntries(), CFrameInfoReduceObject::kFixedEntries + 4);

  // Per-frame POD values: global frame 4 is preset 0's second row (DptNum 4).
  uint8_t preset = 0xEE;
  // Frame 4 is the second 0 in the preset order 0, 1, 2, 1, 0, 2, 1. The preset variable starts as
  // 0xEE, so a 0 afterwards proves that the call wrote it.
  ASSERT_TRUE(movie.GetReduceObjectsForFrame(4, preset, records));
  EXPECT_EQ(preset, 0);
  auto frameInfo = records.GetFrameInfo(0, false);
  ASSERT_TRUE(frameInfo);
  EXPECT_EQ(frameInfo->frame, 4);
  EXPECT_EQ(frameInfo->time, CDateTime::ParseIrig("100:10:00:04.000"));
  EXPECT_EQ(frameInfo->GetValue("tpfact"), "4");
  EXPECT_EQ(frameInfo->GetValue("sltrng"), "16.5");
  // The transmission is the reciprocal of the tpfact cell, 1 / 4 = 0.25, and the distance is the
  // sltrng cell as it stands.
  EXPECT_FLOAT_EQ(parameters->estAtmosphericTransmission, 0.25f);
  EXPECT_FLOAT_EQ(parameters->distance, 16.5f);
  EXPECT_EQ(movie.GetReduceObjectsForFrame(7, preset, records), false);
}

// A frame read for showing carries each value with its column's unit and type, as the
// per-frame records do: the metadata view shows the unit from this record.
TEST_F(SFMOVFixtures, FrameReadGivesEachValueTheTextsOfItsColumn) {
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), Path("inner/set/run-PS0.sfmov"), kOpenPresetSet));
  std::vector<uint16_t> pixels(48);
  CReduceObjectArray shown, perFrame;
  uint8_t preset = 0xEE;
  ASSERT_TRUE(movie.GetFrame({UInt16, pixels.data(), 8, 6, 1, 16, 0}, 4, preset, shown));
  ASSERT_TRUE(movie.GetReduceObjectsForFrame(4, preset, perFrame));
  auto read = shown.GetFrameInfo(preset, false);
  auto expected = perFrame.GetFrameInfo(preset, false);
  ASSERT_TRUE(read && expected);
  EXPECT_EQ(read->GetUnit("ihfov"), "None");
  // Asserted, because the loop uses one index for both records.
  ASSERT_EQ(read->NumEntries(), expected->NumEntries());
  for (uint32_t i = CFrameInfoReduceObject::kFixedEntries; i < read->NumEntries(); ++i) {
    const auto entry = read->GetAt(i);
    EXPECT_EQ(entry.name, expected->GetNameAt(i));
    EXPECT_EQ(entry.value, expected->GetValueAt(i)) << entry.name;
    EXPECT_EQ(entry.unit, expected->GetUnitAt(i)) << entry.name;
    EXPECT_EQ(entry.type, expected->GetTypeAt(i)) << entry.name;
  }
}

TEST_F(SFMOVFixtures, FileSetListsMembersAndSideFilesButNothingOutsideTheFolder) {
  std::vector<std::string> files;
  ASSERT_TRUE(CSFMOVImagerFile::GetFileSet(files, fileSystem(), Path("inner/set/run-PS2.sfmov"), kOpenPresetSet));
  const std::string d = Path("inner/set/");
  // Asking through preset 2 still lists the set from preset 0 up, each movie followed by its side
  // files. A shared file is listed once per movie, so run.inc and run.msk each appear three times
  // among the 14 entries.
  EXPECT_EQ(files, (std::vector<std::string>{d + "run-PS0.sfmov", d + "run.inc", d + "run-PS0.scg", d + "run-PS0.sco",
                                             d + "run-PS0.pod", d + "run.msk", d + "run-PS1.sfmov", d + "run.inc",
                                             d + "run-PS1.pod", d + "run.msk", d + "run-PS2.sfmov", d + "run.inc",
                                             d + "run-PS2.pod", d + "run.msk"}));
  files.clear();
  // Without the preset set flag only the named movie and its side files are listed.
  ASSERT_TRUE(CSFMOVImagerFile::GetFileSet(files, fileSystem(), Path("inner/set/run-PS2.sfmov"), 0));
  EXPECT_EQ(files, (std::vector<std::string>{d + "run-PS2.sfmov", d + "run.inc", d + "run-PS2.pod", d + "run.msk"}));
}

TEST_F(SFMOVFixtures, RenamedSetMovesItsMoviesAndTablesButNothingOutsideTheFolder) {
  // A copy of the set, so that the other tests keep theirs.
  const std::string from = Path("inner/set/"), to = Path("inner/copy/");
  ASSERT_TRUE(fileSystem()->MakeDir(to, false));
  for (const char* name : {"run-PS0.sfmov", "run-PS1.sfmov", "run-PS2.sfmov", "run-PS0.scg", "run-PS0.sco",
                           "run-PS0.pod", "run-PS1.pod", "run-PS2.pod", "run.inc", "run.msk"})
    ASSERT_TRUE(IFileSystem::Copy(fileSystem(), from + name, fileSystem(), to + name, false));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), to + "run-PS0.sfmov", kOpenPresetSet));
  // The new name is a stem: the movies and the scg and sco tables take it and keep their "-PS0"
  // style endings, while the POD tables, the include and the mask must keep their old names.
  ASSERT_TRUE(movie.ChangeName(to + "new", false));
  movie.Close();
  // The listing is written outside the folder being listed, so it does not show up in its own
  // result.
  ASSERT_EQ(RunFixtures("listdir " + to + " " + Path("listing.txt")), 0);
  EXPECT_EQ(ReadFile(Path("listing.txt")),
            "new-PS0.scg\nnew-PS0.sco\nnew-PS0.sfmov\nnew-PS1.sfmov\nnew-PS2.sfmov\nrun-PS0.pod\nrun-PS1.pod\n"
            "run-PS2.pod\nrun.inc\nrun.msk\n");
  ASSERT_EQ(RunFixtures("listdir " + Path("inner") + " " + Path("listing.txt")), 0);
  // The table that lies outside the set's folder must still carry its old name.
  EXPECT_EQ(ReadFile(Path("listing.txt")), "copy\noutside.sbp\nset\n");
}

TEST_F(SFMOVFixtures, RegistryOpensTheSetByPathAndReadsItsFrames) {
  auto recording = imagerFileFactory()->OpenImagerFile(fileSystem(), Path("inner/set/run-PS0.sfmov"), kOpenPresetSet);
  ASSERT_TRUE(recording);
  EXPECT_STREQ(recording->GetName(), "SFMOV");
  IImagerFileStream* stream = recording->stream(0);
  ASSERT_EQ(stream->numFrames(), 7u);
  std::vector<uint16_t> pixels(48);
  CReduceObjectArray records;
  uint8_t preset = 0xEE;
  ASSERT_TRUE(stream->GetFrame({UInt16, pixels.data(), 8, 6, 1, 16, 0}, 6, preset, records));
  EXPECT_EQ(preset, 1);
  const std::string all = ReadFile(Path("inner/set/frames.expect"));
  // A frame takes 48 x 2 = 96 bytes, so frame 6, the last, starts at byte 576 of the expected
  // frames.
  EXPECT_EQ(std::memcmp(pixels.data(), all.data() + 6 * 96, 96), 0);
  std::vector<std::string> files;
  EXPECT_TRUE(imagerFileFactory()->GetFileSet(files, fileSystem(), Path("inner/set/run-PS0.sfmov"), 0));
  EXPECT_EQ(files.front(), Path("inner/set/run-PS0.sfmov"));
}

}  // namespace
}  // namespace zvk::file::test
