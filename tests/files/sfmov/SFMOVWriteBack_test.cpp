// Records stored back into SFMOV movies: correction tables, the field of view, the Kelo
// calibration and the settings file, each reopened by the reader, and updates refused or
// failing without touching the headers.

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

#include "SFMOVWriterSupport.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace zvk::reduce;

// At two bytes an element a frame takes 4 * 3 * 2 = 24 bytes, so the six frames of a set come to
// 144 bytes, the size several tests expect to read back after their updates.
constexpr unsigned kW = 4, kH = 3;

// A three-preset set written by the writer, frames 0..5 alternating over presets 0..2.
void WriteSet(const std::string& path) {
  CReduceObjectArray records;
  AddSourceInfo(records, UInt16, kW, kH, 3, true);
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Create(fileSystem(), path, records, 0));
  for (unsigned i = 0; i < 6; ++i) {
    SetFrameTime(records, i * 1000);
    auto bytes = FrameBytes(UInt16, kW, kH, i);
    // The remainder sends frames 0 and 3 to preset 0, 1 and 4 to preset 1, 2 and 5 to preset 2, so
    // each file holds two frames. Nothing closes the movie by hand; it goes out of scope on
    // return, before the calling test opens the files.
    ASSERT_TRUE(movie.PutFrame(View(UInt16, kW, kH, bytes), static_cast<uint8_t>(i % 3), records));
  }
}

// The table holds one value in all 12 pixels, so a test can tell two updates apart by looking at a
// single element. A preset of -1 makes the record one for all presets.
std::shared_ptr<CCorrectionReduceObject> Gains(int preset, float value) {
  auto correction = std::make_shared<CCorrectionReduceObject>();
  correction->Create(kW, kH, preset, CCorrectionReduceObject::TABLE_GAINS);
  std::fill(correction->gains.begin(), correction->gains.end(), value);
  correction->valid = true;
  return correction;
}

// Loads the header to learn where it ends, so the frame bytes can be compared across an update
// that moves them by changing the header's length.
std::string DataOf(const std::string& path) {
  CSAFFile header;
  if (!header.Load(fileSystem(), path)) return "no header";
  return ReadFile(path).substr(header.GetDataPosition());
}

std::string HeaderOf(const std::string& path) {
  CSAFFile header;
  if (!header.Load(fileSystem(), path)) return "no header";
  return ReadFile(path).substr(0, header.GetDataPosition());
}

// Reads from disk on each call, so it shows what an update saved and not what an open movie holds
// in memory. A missing key gives "(none)", which keeps it apart from a key with an empty value.
std::string Key(const std::string& path, const char* key) {
  CSAFFile header;
  if (!header.Load(fileSystem(), path)) return "no header";
  return header.GetTagValue(key).value_or("(none)");
}

TEST(SFMOVWriteBack, KindsAndRefusals) {
  CSFMOVImagerFile movie;
  for (SGuid type : {CCorrectionReduceObject::typeID, CFOVReduceObject::typeID, CKeloReduceObject::typeID,
                     CWorkspaceReduceObject::typeID})
    EXPECT_TRUE(movie.CanUpdateReduceObject(type));
  // Source information can be read from a movie but not stored back into one.
  EXPECT_FALSE(movie.CanUpdateReduceObject(CSourceInfoReduceObject::typeID));
  EXPECT_FALSE(movie.UpdateReduceObject(Gains(0, 1.0f))) << "no movie open";

  CScratchDir dir;
  WriteSet(dir / "run.sfmov");
  // Opening one member with kOpenPresetSet brings in the whole set, so records for presets 0 to 2
  // can be addressed through this one object.
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
  const std::string before = ReadFile(dir / "run-PS1.sfmov");
  auto none = Gains(1, 2.0f);
  // The record stays valid and names an existing preset; with no table selected there is nothing
  // to write, and that alone makes the update fail.
  none->tables = 0;
  EXPECT_FALSE(movie.UpdateReduceObject(none));
  EXPECT_FALSE(movie.UpdateReduceObject(Gains(-1, 2.0f))) << "all presets";
  EXPECT_FALSE(movie.UpdateReduceObject(Gains(5, 2.0f))) << "a preset without a file";
  EXPECT_FALSE(movie.UpdateReduceObject(std::make_shared<CSourceInfoReduceObject>()));
  // A field of view is not taken out through this call. It goes away by an update whose record is
  // not valid, as the field of view test does.
  EXPECT_FALSE(movie.RemoveReduceObject(0, CFOVReduceObject::typeID, -1));
  // Presets run from 0 to 7, so 8 is the first number out of range.
  EXPECT_FALSE(movie.RemoveReduceObject(0, CCorrectionReduceObject::typeID, 8));
  EXPECT_TRUE(movie.RemoveReduceObject(0, CWorkspaceReduceObject::typeID, -1)) << "no settings file to remove";
  EXPECT_EQ(ReadFile(dir / "run-PS1.sfmov"), before);
  // These are the names the three refused gain updates would have used: preset 1 without tables,
  // all presets, and preset 5.
  for (const char* name : {"run-PS1.scg", "run.scg", "run-PS5.scg"}) EXPECT_FALSE(fileSystem()->FileExists(dir / name));
}

TEST(SFMOVWriteBack, GainTableNamedOnceWithTheFramesKept) {
  CScratchDir dir;
  WriteSet(dir / "run.sfmov");
  // Taken before the update, because the new CGFile key changes the header and the frames must
  // come through the rewrite byte for byte.
  const std::string frames = DataOf(dir / "run-PS1.sfmov");
  {
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
    const std::string all = ReadAllFrames(movie);
    ASSERT_TRUE(movie.UpdateReduceObject(Gains(1, 2.0f)));
    EXPECT_TRUE(fileSystem()->IsFile(dir / "run-PS1.scg"));
    EXPECT_EQ(Key(dir / "run-PS1.sfmov", "CGFile"), "run-PS1.scg");
    // The key belongs to the header of the preset that was updated; its neighbours in the set stay
    // as they were.
    EXPECT_EQ(Key(dir / "run-PS0.sfmov", "CGFile"), "(none)");
    EXPECT_EQ(DataOf(dir / "run-PS1.sfmov"), frames);
    // The same open object reads again after its file was rewritten, so it must have taken over
    // the new data position. With the old one the pixels would come out shifted.
    EXPECT_EQ(ReadAllFrames(movie), all) << "frames are read at the header's new end";
    const std::string header = HeaderOf(dir / "run-PS1.sfmov");
    const std::string firstTable = ReadFile(dir / "run-PS1.scg");
    // The header already names run-PS1.scg, so this update has to replace the contents of the
    // table and nothing else.
    ASSERT_TRUE(movie.UpdateReduceObject(Gains(1, 3.0f)));
    EXPECT_EQ(HeaderOf(dir / "run-PS1.sfmov"), header) << "the second update leaves the header alone";
    EXPECT_NE(ReadFile(dir / "run-PS1.scg"), firstTable);
  }
  CSFMOVImagerFile reader;
  ASSERT_TRUE(reader.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
  CReduceObjectArray records;
  ASSERT_TRUE(reader.GetReduceObjects(records));
  const auto correction = records.GetObjectByType<CCorrectionReduceObject>(1, false);
  ASSERT_TRUE(correction);
  ASSERT_EQ(correction->gains.size(), size_t{kW * kH});
  // 3.0 is the value of the second update; 2.0 here would mean that the first table had survived.
  EXPECT_EQ(correction->gains[0], 3.0f);

  // Removal takes the key out; the table stays.
  ASSERT_TRUE(reader.RemoveReduceObject(0, CCorrectionReduceObject::typeID, 1));
  EXPECT_EQ(Key(dir / "run-PS1.sfmov", "CGFile"), "(none)");
  EXPECT_TRUE(fileSystem()->IsFile(dir / "run-PS1.scg"));
  EXPECT_EQ(DataOf(dir / "run-PS1.sfmov"), frames);
}

TEST(SFMOVWriteBack, TableNamesOutsideTheFolderAreNeverWritten) {
  CScratchDir dir;
  fileSystem()->MakeDir(dir / "movie", false);
  // Seen from the movie's folder both names lead one level up, to the scratch folder itself, which
  // is where the test looks for files that must not appear.
  WriteUInt16Movie(dir / "movie/run.sfmov", kW, kH, 2, {{"CGFile", "../outside.scg"}, {"Include", "../outside.inc"}});
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "movie/run.sfmov", 0));
  ASSERT_TRUE(movie.UpdateReduceObject(Gains(0, 2.0f)));
  auto fov = std::make_shared<CFOVReduceObject>();
  fov->valid = true;
  fov->ihFov = 0.5;
  ASSERT_TRUE(movie.UpdateReduceObject(fov));
  auto kelo = std::make_shared<CKeloReduceObject>();
  kelo->cal.AddPage()->AddPoint(20.0, 1.0, 1000.0, true);
  ASSERT_TRUE(movie.UpdateReduceObject(kelo));
  EXPECT_FALSE(fileSystem()->FileExists(dir / "outside.scg"));
  EXPECT_FALSE(fileSystem()->FileExists(dir / "outside.inc"));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "movie/run.scg"));
  // The include file holds the field of view and calibration keys, so the header has to be pointed
  // at the new name, or a reader would go on looking for the outside one.
  EXPECT_EQ(Key(dir / "movie/run.sfmov", "Include"), "run.inc");
  EXPECT_TRUE(fileSystem()->IsFile(dir / "movie/run.inc"));
}

TEST(SFMOVWriteBack, FieldOfViewWithFourDecimalsAndRemoved) {
  CScratchDir dir;
  WriteSet(dir / "run.sfmov");
  // A preset without an include file takes the keys in its own header.
  CSAFFile header;
  ASSERT_TRUE(header.Load(fileSystem(), dir / "run-PS2.sfmov"));
  // Done before the movie is opened, so that the set is read with presets 0 and 1 using run.inc
  // and preset 2 without any include file. One update then has to serve both layouts.
  header.RemoveTag("Include");
  ASSERT_TRUE(header.Save(fileSystem(), dir / "run-PS2.sfmov", true));
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
  auto fov = std::make_shared<CFOVReduceObject>();
  fov->valid = true;
  fov->ihFov = 0.5;
  fov->ivFov = 0.25;
  ASSERT_TRUE(movie.UpdateReduceObject(fov));
  EXPECT_EQ(Key(dir / "run.inc", "IHFOV"), "0.5000");
  EXPECT_EQ(Key(dir / "run.inc", "IVFOV"), "0.2500");
  EXPECT_EQ(Key(dir / "run-PS2.sfmov", "IHFOV"), "0.5000");
  // Preset 0 reaches the value through run.inc, so its own header gets no second copy that could
  // later disagree.
  EXPECT_EQ(Key(dir / "run-PS0.sfmov", "IHFOV"), "(none)");
  // The open movie answers with the new value at once, without being opened again.
  EXPECT_EQ(movie.GetTagValue("IVFOV", -1), "0.2500");
  {
    CSFMOVImagerFile reader;
    ASSERT_TRUE(reader.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
    CReduceObjectArray records;
    ASSERT_TRUE(reader.GetReduceObjects(records));
    const auto stored = records.GetFOV(false);
    ASSERT_TRUE(stored && stored->valid);
    EXPECT_EQ(stored->ihFov, 0.5);
  }
  // An update with a record that is not valid removes the keys, from the include file as well as
  // from the header that carries its own.
  fov->valid = false;
  ASSERT_TRUE(movie.UpdateReduceObject(fov));
  EXPECT_EQ(Key(dir / "run.inc", "IHFOV"), "(none)");
  EXPECT_EQ(Key(dir / "run-PS2.sfmov", "IVFOV"), "(none)");
  EXPECT_EQ(movie.GetTagValue("IHFOV", -1), "");
  // ReadAllFrames returns an empty string when one frame fails, so the size of 144 bytes is enough
  // to show that all six were read.
  EXPECT_EQ(ReadAllFrames(movie).size(), size_t{6 * kW * kH * 2});
}

/// The local disk, counting the opens for writing of each path and of the files staged
/// beside it (a save writes "x.inc" through a staged "x.inc...").
class CCountingFileSystem : public CBudgetFileSystem {
 public:
  std::vector<std::string> opened;
  // The search is pinned to position 0 and so is a prefix test: asking for "run.inc" counts each
  // opened path that begins with it.
  int Writes(const std::string& path) const {
    return static_cast<int>(std::count_if(opened.begin(), opened.end(),
                                          [&](const std::string& p) { return p.rfind(path, 0) == 0; }));
  }
  std::unique_ptr<IFile> OpenFile(const std::string& path, uint32_t flags) override {
    // The path is noted before the open is tried, so an attempt that fails counts too. Opens for
    // reading go by uncounted.
    if ((flags & kWrite) != 0) opened.push_back(path);
    return CBudgetFileSystem::OpenFile(path, flags);
  }
};

TEST(SFMOVWriteBack, KeloCalibrationSharedBySetAndRemoved) {
  CScratchDir dir;
  for (int p = 0; p < 3; ++p)
    WriteUInt16Movie(dir / ("run-PS" + std::to_string(p) + ".sfmov"), kW, kH, 2,
                     {{"SUBFRAME", std::to_string(p)}, {"CAFile", "old.cal"}});
  // Declared before the movie, which goes on using it after Open, so it is destroyed after the
  // movie. The checks below use fileSystem() and therefore add nothing to the count.
  CCountingFileSystem fs;
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(&fs, dir / "run-PS0.sfmov", kOpenPresetSet));
  auto kelo = std::make_shared<CKeloReduceObject>();
  // Starts from an empty calibration, so the page added next is the one for preset 0.
  kelo->cal.Destroy();
  kelo->cal.AddPage()->AddPoint(20.0, 1.0, 1000.0, true);
  kelo->cal.SetTag("Operator", "night shift");
  ASSERT_TRUE(movie.UpdateReduceObject(kelo));
  EXPECT_TRUE(fileSystem()->IsFile(dir / "run.cal"));
  // The calibration serves the whole set, so its name comes from the set's stem and not from the
  // member that was opened.
  EXPECT_FALSE(fileSystem()->FileExists(dir / "run-PS0.cal"));
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Key(dir / ("run-PS" + std::to_string(p) + ".sfmov"), "Include"), "run.inc");
  EXPECT_EQ(fs.Writes(dir / "run.inc"), 1) << "the shared include file is written once";
  EXPECT_EQ(Key(dir / "run.inc", "CAFile"), "run.cal");

  ASSERT_TRUE(movie.RemoveReduceObject(0, CKeloReduceObject::typeID, -1));
  // The headers named old.cal themselves at the start. That key has to be gone too, or removal
  // would bring the earlier calibration back into effect.
  for (int p = 0; p < 3; ++p) EXPECT_EQ(Key(dir / ("run-PS" + std::to_string(p) + ".sfmov"), "CAFile"), "(none)");
  EXPECT_EQ(Key(dir / "run.inc", "CAFile"), "(none)");
  EXPECT_EQ(ReadAllFrames(movie).size(), size_t{6 * kW * kH * 2});
}

TEST(SFMOVWriteBack, SettingsFileHoldsTheWorkspace) {
  CScratchDir dir;
  WriteSet(dir / "run.sfmov");
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = std::string(1000, 'x');
  ASSERT_TRUE(movie.UpdateReduceObject(workspace));
  // In a set the settings file has PSX where the members have their preset number, since it
  // belongs to all of them.
  const std::string settings = dir / "run-PSX.qzrset";
  EXPECT_EQ(ReadFile(settings), std::string(1000, 'x'));
  {
    CSFMOVImagerFile reader;
    ASSERT_TRUE(reader.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet));
    CReduceObjectArray records;
    ASSERT_TRUE(reader.GetReduceObjects(records));
    const auto stored = records.GetObjectByType<CWorkspaceReduceObject>(-1, false);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->xml, std::string(1000, 'x'));
  }
  ASSERT_TRUE(movie.RemoveReduceObject(0, CWorkspaceReduceObject::typeID, -1));
  // Removing the settings deletes the file itself, unlike the removal of a correction, which drops
  // the key and keeps the table.
  EXPECT_FALSE(fileSystem()->FileExists(settings));
}

TEST(SFMOVWriteBack, FailedWritesLeaveHeadersAndFilesAsTheyWere) {
  CScratchDir dir;
  WriteSet(dir / "run.sfmov");
  CBudgetFileSystem fs;
  CSFMOVImagerFile movie;
  ASSERT_TRUE(movie.Open(&fs, dir / "run-PS0.sfmov", kOpenPresetSet));
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->xml = "old settings";
  // Stored while the budget is still -1, which means no limit, so there is an earlier settings
  // file for the failing updates to spare.
  ASSERT_TRUE(movie.UpdateReduceObject(workspace));
  const std::string header = ReadFile(dir / "run-PS1.sfmov");
  const std::string include = ReadFile(dir / "run.inc");
  // Every update needs new bytes: a table, a staged include or settings file, a calibration.
  for (int64_t budget : {0, 10, 40}) {
    fs.budget = budget;
    EXPECT_FALSE(movie.UpdateReduceObject(Gains(1, 2.0f))) << budget;
    // Set again before each update, because a failed write has used up what it was granted: of a
    // budget of 10, a longer write takes all 10 and leaves 0 for the next.
    fs.budget = budget;
    auto fov = std::make_shared<CFOVReduceObject>();
    fov->valid = true;
    fov->ihFov = 1.0;
    EXPECT_FALSE(movie.UpdateReduceObject(fov)) << budget;
    fs.budget = budget;
    auto kelo = std::make_shared<CKeloReduceObject>();
    kelo->cal.AddPage()->AddPoint(20.0, 1.0, 1000.0, true);
    EXPECT_FALSE(movie.UpdateReduceObject(kelo)) << budget;
    fs.budget = budget;
    // 5000 bytes exceed each budget by far, also if the 12 bytes of the old text were overwritten
    // in place, which the budget does not charge.
    workspace->xml = std::string(5000, 'n');
    EXPECT_FALSE(movie.UpdateReduceObject(workspace)) << budget;
    EXPECT_EQ(ReadFile(dir / "run-PS1.sfmov"), header) << budget;
    EXPECT_EQ(ReadFile(dir / "run.inc"), include) << budget;
    EXPECT_EQ(ReadFile(dir / "run-PSX.qzrset"), "old settings") << budget;
    // A table cut short must not stay behind under the name a later header would use.
    EXPECT_FALSE(fileSystem()->FileExists(dir / "run-PS1.scg")) << budget;
  }
  // With the limit lifted, the same movie object must still read all its frames after twelve
  // failed updates.
  fs.budget = -1;
  EXPECT_EQ(ReadAllFrames(movie).size(), size_t{6 * kW * kH * 2});
}

TEST(SFMOVWriteBack, HeadersThatNoLongerLoadAreRefused) {
  struct SCase {
    const char* what;
    std::function<void(const std::string& dir)> damage;
  };
  const SCase cases[] = {
      {"header removed", [](const std::string& d) { fileSystem()->RemoveFile(d + "/run-PS1.sfmov"); }},
      {"header emptied", [](const std::string& d) { WriteFile(d + "/run-PS1.sfmov", ""); }},
      {"header of another file", [](const std::string& d) { WriteFile(d + "/run-PS1.sfmov", "PK\x03\x04 zip"); }},
  };
  for (const SCase& c : cases) {
    CScratchDir dir;
    WriteSet(dir / "run.sfmov");
    CSAFFile header;
    ASSERT_TRUE(header.Load(fileSystem(), dir / "run-PS1.sfmov"));
    header.SetTagValue("CGFile", "run-PS1.scg");
    header.SetTagValue("CAFile", "run.cal");
    // Preset 1 now carries the table and calibration keys itself and has no include file, so both
    // removals and the field of view update below have to change this very header.
    header.RemoveTag("Include");
    ASSERT_TRUE(header.Save(fileSystem(), dir / "run-PS1.sfmov", true));
    CSFMOVImagerFile movie;
    ASSERT_TRUE(movie.Open(fileSystem(), dir / "run-PS0.sfmov", kOpenPresetSet)) << c.what;
    // The damage comes after Open, when the movie has already accepted the set, so each update has
    // to notice it on loading the header again.
    c.damage(dir.path());
    // ReadFile gives an empty string for a file that is missing, so the comparison at the end also
    // holds for the removed header, provided no header with content was written in its place.
    const std::string damaged = ReadFile(dir / "run-PS1.sfmov");
    EXPECT_FALSE(movie.RemoveReduceObject(0, CCorrectionReduceObject::typeID, 1)) << c.what;
    EXPECT_FALSE(movie.RemoveReduceObject(0, CKeloReduceObject::typeID, -1)) << c.what;
    auto fov = std::make_shared<CFOVReduceObject>();
    fov->valid = true;
    EXPECT_FALSE(movie.UpdateReduceObject(fov)) << c.what;
    EXPECT_EQ(ReadFile(dir / "run-PS1.sfmov"), damaged) << c.what << ": nothing is saved over it";
  }
}

}  // namespace
}  // namespace zvk::file::test
