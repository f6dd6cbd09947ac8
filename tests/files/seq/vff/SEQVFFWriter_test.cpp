// Writing SEQ-VFF files and changing them in place: the round trip checked by the python
// walker, optional blocks, the create score, renames, refused frames, and workspace,
// correction and field-of-view updates on copies with a trailing record the scan skips.

#include <gtest/gtest.h>

#include <cstring>

#include "SEQVFFTestSupport.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::file::test {
namespace {

using namespace reduce;

// Sequences are produced through CSEQVFFImagerFile and judged twice: by the python walker, which
// parses the container without the C++ code, and by a fresh reader object that must give back the
// formula pixels. Describe makes a record set the format accepts, PutFrames adds frames, and Write
// joins both into a closed file. The update tests then edit such a file through an object that
// stays open, while Check reopens the path after a change. Field-of-view and correction changes go
// to the first record and workspace changes to the last, so growth is exercised at both ends.
constexpr uint32_t kW = 64, kH = 48;

// Only the milliseconds tell frames apart: frame 0 gets 100 and frame 2 gets 120. Frame 90 would
// reach 1000, so this serves short sequences only. No bias is passed here; the zone comes from the
// camera block that Describe fills.
CDateTime FrameTime(unsigned frame) {
  return CDateTime(CDate(2026, 3, 4), CTime(5, 6, 7, static_cast<uint16_t>(100 + frame * 10), 0), CDateTime::Utc,
                   std::nullopt);
}

// The calibration and camera records are as necessary as the pixel type: CanCreate scores this set
// 100, but a set holding nothing more than the UInt16 type 0.
void Describe(CReduceObjectArray& records) {
  auto source = records.GetSourceInfo(true);
  source->dataType = UInt16;
  source->imageWidth = kW;
  source->imageHeight = kH;
  records.GetObjectByType<CNorrvikFactoryCalReduceObject>(0, true)->valid = true;
  auto camera = records.GetObjectByType<CNorrvikCameraInfoReduceObject>(-1, true);
  camera->basicData.bytes[0] = 2;
  const int16_t zone = -60;
  // The -60 stored at byte 908 comes back as a time zone bias of +60 in the round trip, so the
  // sign turns between the file and CDateTime.
  std::memcpy(camera->basicData.bytes + 908, &zone, 2);
  // Copies four characters without a terminating zero; the reader must return them as the camera
  // name.
  std::memcpy(camera->basicData.bytes + 212, "K415", 4);
}

// The frame information is one object shared with `records`, so its time must be set before each
// PutFrame. Numbering restarts at 0 on every call, which makes a second call repeat the same
// pixels and times. The first refused frame ends the loop, with the earlier ones already stored.
bool PutFrames(CSEQVFFImagerFile& seq, CReduceObjectArray& records, unsigned n) {
  auto info = records.GetFrameInfo(0, true);
  for (unsigned f = 0; f < n; ++f) {
    std::vector<uint16_t> px = FormulaFrame(kW, kH, f);
    info->time = FrameTime(f);
    if (!seq.PutFrame(ViewOf(px, kW, kH), 0, records)) return false;
  }
  return true;
}

class SEQVFFWriting : public ::testing::Test {
 protected:
  void SetUp() override { m_dir = std::make_unique<CSeqScratch>(); }

  // Returns the path that was asked for, which need not be the file on disk: a "-PS0" suffix is
  // dropped from the final name. The checks are EXPECT because gtest's ASSERT macros cannot be
  // used in a function that returns a value.
  std::string Write(const std::string& name, unsigned n, unsigned flags = 0) {
    CReduceObjectArray records;
    Describe(records);
    CSEQVFFImagerFile seq;
    const std::string path = *m_dir / name;
    EXPECT_TRUE(seq.Create(fileSystem(), path, records, flags));
    EXPECT_TRUE(PutFrames(seq, records, n));
    seq.Close();
    return path;
  }

  // The walker's error output is merged into `out`, so a non-zero status prints the reason along
  // with the failure.
  static std::string Walk(const std::string& path) {
    int status = 0;
    const std::string out = RunPython("walk " + path, status);
    EXPECT_EQ(status, 0) << out;
    return out;
  }

  // Made anew for each test and destroyed with the fixture, after the file objects local to the
  // test body have closed.
  std::unique_ptr<CSeqScratch> m_dir;
};

// The python side gets the size and frame count as arguments and checks the file first, so an
// error shared by the C++ writer and reader cannot hide behind a matching read.
TEST_F(SEQVFFWriting, ARoundTripKeepsPixelsCountersAndTimes) {
  const std::string path = Write("round.seq", 3);
  int status = 0;
  const std::string out = RunPython("written " + path + " 64 48 3", status);
  EXPECT_EQ(status, 0) << out;
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), path, 0));
  ASSERT_EQ(seq.numFrames(), 3u);
  for (unsigned f = 0; f < 3; ++f) {
    CReduceObjectArray records;
    EXPECT_EQ(ReadFrame(seq, f, records), FormulaFrame(kW, kH, f));
    auto info = records.GetFrameInfo(0, false);
    EXPECT_EQ(info->frame, f);
    EXPECT_EQ(info->time.hour(), 5);
    EXPECT_EQ(info->time.second(), 7);
    EXPECT_EQ(info->time.millisecond(), 100 + f * 10);
    EXPECT_EQ(info->time.timeZoneBias(), std::optional<int>(60));
  }
  CReduceObjectArray records;
  ASSERT_TRUE(seq.GetReduceObjects(records));
  EXPECT_EQ(records.GetSourceInfo(false)->camera, "K415");
}

// One record has to carry all optional blocks together with the basic data and the pixels. The
// walker counts the table entries, then a second object reads the values back.
TEST_F(SEQVFFWriting, NineOptionalAndFixedEntriesAllFitTheFirstTable) {
  CReduceObjectArray records;
  Describe(records);
  auto kelo = records.GetObjectByType<CKeloReduceObject>(-1, true);
  auto page = kelo->cal.AddPage();
  page->AddPoint(300.0, 1.0, 7000.0, true);
  page->AddPoint(350.0, 1.0, 9000.0, true);
  auto c = records.GetCorrection(0, true);
  c->Create(kW, kH, 0, CCorrectionReduceObject::TABLE_ALL);
  c->gains[5] = 1.5f;
  c->offsets[7] = -3;
  auto fov = records.GetFOV(true);
  fov->ihFov = 0.25;
  fov->valid = true;
  // This one byte is what the reader later reports as kfxFusionSupported.
  records.GetObjectByType<CFusionReduceObject>(0, true)->block[60] = 2;
  auto visual = records.GetObjectByType<CVisualPixelDataReduceObject>(0, true);
  ASSERT_TRUE(visual->image.Allocate(RGB24, 8, 6));
  std::memset(visual->image.data, 128, 8 * 6 * 3);
  CSEQVFFImagerFile seq;
  const std::string path = *m_dir / "nine.img";
  ASSERT_TRUE(seq.Create(fileSystem(), path, records, kCreateEmbedded | kCreateOneFrame));
  ASSERT_TRUE(PutFrames(seq, records, 1));
  seq.Close();
  const std::string walked = Walk(path);
  ASSERT_EQ(Lines(walked, "record").size(), 1u);
  EXPECT_EQ(Lines(walked, "entry").size(), 9u) << walked;

  CSEQVFFImagerFile back;
  ASSERT_TRUE(back.Open(fileSystem(), path, 0));
  CReduceObjectArray read;
  ASSERT_TRUE(back.GetReduceObjects(read));
  auto c2 = read.GetCorrection(0, false);
  ASSERT_TRUE(c2);
  EXPECT_EQ(c2->tables, CCorrectionReduceObject::TABLE_ALL);
  EXPECT_FLOAT_EQ(c2->gains[5], 1.5f);
  EXPECT_EQ(c2->offsets[7], -3);
  EXPECT_DOUBLE_EQ(read.GetFOV(false)->ihFov, 0.25);
  auto kelo2 = read.GetObjectByType<CKeloReduceObject>(-1, false);
  ASSERT_TRUE(kelo2 && kelo2->valid);
  EXPECT_EQ(kelo2->cal.page(0)->pointCount(), 2u);
  EXPECT_TRUE(read.GetSourceInfo(false)->kfxFusionSupported);
  EXPECT_EQ(ReadFrame(back, 0, read), FormulaFrame(kW, kH, 0));
  EXPECT_EQ(read.GetObjectByType<CVisualPixelDataReduceObject>(0, false)->image.width, 8u);
}

// The score is either 0 or 100 here. Source information for a second stream brings a good set down
// to 0, and kCreateEmbedded lifts it to 100 again. The extension depends on the one-frame flag and
// is given even for records that CanCreate turns down.
TEST_F(SEQVFFWriting, TheCreateScoreAndExtension) {
  CReduceObjectArray records;
  EXPECT_EQ(CSEQVFFImagerFile::CanCreate(records, 0), 0);
  Describe(records);
  EXPECT_EQ(CSEQVFFImagerFile::CanCreate(records, 0), 100);
  EXPECT_EQ(CSEQVFFImagerFile::CanCreate(records, kCreateAltFlavour), 0);
  records.GetObjectByTypeForStream<CSourceInfoReduceObject>(1, -1, true);
  EXPECT_EQ(CSEQVFFImagerFile::CanCreate(records, 0), 0);
  EXPECT_EQ(CSEQVFFImagerFile::CanCreate(records, kCreateEmbedded), 100);
  CReduceObjectArray plain;
  plain.GetSourceInfo(true)->dataType = UInt16;
  EXPECT_EQ(CSEQVFFImagerFile::CanCreate(plain, 0), 0);
  EXPECT_EQ(CSEQVFFImagerFile::GetDefaultExtension(plain, kCreateOneFrame), ".img");
  EXPECT_EQ(CSEQVFFImagerFile::GetDefaultExtension(plain, 0), ".seq");
}

TEST_F(SEQVFFWriting, PresetSuffixesGoAndRenamesNeverReplace) {
  Write("rec-PS0.seq", 1);
  EXPECT_TRUE(fileSystem()->IsFile(*m_dir / "rec.seq"));
  EXPECT_FALSE(fileSystem()->IsFile(*m_dir / "rec-PS0.seq"));

  CReduceObjectArray records;
  Describe(records);
  {
    CSEQVFFImagerFile seq;
    ASSERT_TRUE(seq.Create(fileSystem(), *m_dir / "a.seq", records, 0));
    ASSERT_TRUE(PutFrames(seq, records, 1));
    // The new name has no extension, yet the file must end up as b.seq. The result is looked at
    // after the block, when the writer is gone and no handle is left open.
    EXPECT_TRUE(seq.ChangeName(*m_dir / "b", false));
  }
  EXPECT_FALSE(fileSystem()->IsFile(*m_dir / "a.seq"));
  EXPECT_TRUE(fileSystem()->IsFile(*m_dir / "b.seq"));
  WriteBytes(*m_dir / "taken.seq", "keep me");
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Create(fileSystem(), *m_dir / "c.seq", records, 0));
  ASSERT_TRUE(PutFrames(seq, records, 1));
  // The returned value is left unchecked; what counts is the state after Close, with the recording
  // still under its old name and the existing file unchanged.
  seq.ChangeName(*m_dir / "taken", false);
  seq.Close();
  EXPECT_TRUE(fileSystem()->IsFile(*m_dir / "c.seq"));
  EXPECT_EQ(ReadBytes(*m_dir / "taken.seq"), "keep me");
}

TEST_F(SEQVFFWriting, AFrameThatCannotBeWrittenIsNotCounted) {
  CReduceObjectArray records;
  Describe(records);
  auto memory = CMemFile::Create();
  // Taken before the move, since `memory` is empty afterwards. It stays usable while `seq` owns
  // the file.
  CMemFile* m = memory.get();
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Create(std::move(memory), records, 0));
  ASSERT_TRUE(PutFrames(seq, records, 1));
  // With growth off the second frame has no room, so PutFrame must fail part way and leave the
  // count at 1.
  m->SetGrow(false);
  EXPECT_FALSE(PutFrames(seq, records, 1));
  EXPECT_EQ(seq.numFrames(), 1u);
  // A view of another size and a missing frame information are refused as well.
  m->SetGrow(true);
  // The 2 x 2 view is consistent in itself, with rows of 4 bytes and 8 bytes in total, so its size
  // is the only ground for refusal.
  std::vector<uint16_t> px(4);
  EXPECT_FALSE(seq.PutFrame(TypedImageView{UInt16, px.data(), 2, 2, 1, 4, 8}, 0, records));
  CReduceObjectArray bare;
  std::vector<uint16_t> frame(size_t{kW} * kH);
  EXPECT_FALSE(seq.PutFrame(ViewOf(frame, kW, kH), 0, bare));
  EXPECT_EQ(seq.numFrames(), 1u);
}

// A written sequence of three frames followed by a record of another size, which the
// scan skips and every update must carry along.
class SEQVFFUpdates : public SEQVFFWriting {
 protected:
  // Python fills the folder with its own files, among them seq3.seq and table96.img. The first
  // three records of seq3.seq take 3 * 8732 = 26196 bytes, and what follows them is appended to
  // the written sequence. The pixel lines are taken before any update and serve as the reference:
  // three written records plus the trailing one make four.
  void SetUp() override {
    SEQVFFWriting::SetUp();
    m_path = Write("update.seq", 3);
    int status = 0;
    RunPython("write " + m_dir->path(), status);
    ASSERT_EQ(status, 0);
    const std::string seq3 = ReadBytes(*m_dir / "seq3.seq");
    m_trailing = seq3.substr(3 * 8732);
    WriteBytes(m_path, ReadBytes(m_path) + m_trailing);
    m_pixels = Lines(Walk(m_path), "pixels");
    ASSERT_EQ(m_pixels.size(), 4u);
  }

  // After every step: every table sound, the pixels as written, the trailing record
  // intact at the end, and the reader sees the three frames again.
  void Check(const char* step, size_t records = 4) {
    // The default of 4 counts the trailing record, which the walker lists but the reader leaves
    // out of its three frames. The file is opened a second time while the test still holds its
    // updating object, so an update must have reached the disk by the time it returns. A failed
    // ASSERT leaves only this function, not the calling test.
    SCOPED_TRACE(step);
    const std::string walked = Walk(m_path);
    EXPECT_EQ(Lines(walked, "pixels"), m_pixels);
    EXPECT_EQ(Lines(walked, "record").size(), records);
    const std::string bytes = ReadBytes(m_path);
    // Without this guard the unsigned subtraction below would wrap on a file shorter than the
    // trailing record.
    ASSERT_GE(bytes.size(), m_trailing.size());
    EXPECT_EQ(bytes.substr(bytes.size() - m_trailing.size()), m_trailing);
    CSEQVFFImagerFile seq;
    ASSERT_TRUE(seq.Open(fileSystem(), m_path, 0));
    ASSERT_EQ(seq.numFrames(), 3u);
    for (unsigned f = 0; f < 3; ++f) {
      CReduceObjectArray r;
      EXPECT_EQ(ReadFrame(seq, f, r), FormulaFrame(kW, kH, f));
    }
  }

  // Index 2 is the last record the reader accepts; index 3 is the trailing one.
  std::string LastRecordLine() { return Lines(Walk(m_path), "record")[2]; }

  std::string m_path;
  std::string m_trailing;
  std::vector<std::string> m_pixels;
};

TEST_F(SEQVFFUpdates, TheWorkspaceIsStoredGrownShrunkAndRemoved) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), m_path, 0));
  auto workspace = std::make_shared<CWorkspaceReduceObject>();
  workspace->valid = true;
  ASSERT_TRUE(seq.CanUpdateReduceObject(CWorkspaceReduceObject::classTypeID()));
  // The texts have 12, 12, 32 and 4 characters: a first store, a replacement of equal length, a
  // longer one and a shorter one. The same `seq` makes all four changes, so its own picture of the
  // file must follow each edit.
  for (const char* text : {"<a>first</a>", "<a>again</a>", "<a>a longer text than before</a>", "<b/>"}) {
    workspace->xml = text;
    ASSERT_TRUE(seq.UpdateReduceObject(workspace)) << text;
    Check(text);
    CSEQVFFImagerFile back;
    ASSERT_TRUE(back.Open(fileSystem(), m_path, 0));
    CReduceObjectArray records;
    ASSERT_TRUE(back.GetReduceObjects(records));
    EXPECT_EQ(records.GetObjectByType<CWorkspaceReduceObject>(-1, false)->xml, text);
  }
  // The last record's full table of two slots grew to four, its blocks 64 bytes further on.
  EXPECT_NE(LastRecordLine().find(" 4 3"), std::string::npos) << LastRecordLine();
  // The type 32 block of 2428 bytes now starts at 256, which is 192 plus two added slots of 32
  // bytes.
  EXPECT_NE(Walk(m_path).find("entry 32 0 105 1 256 2428"), std::string::npos);
  EXPECT_TRUE(seq.RemoveReduceObject(0, CWorkspaceReduceObject::classTypeID(), -1));
  Check("removed");
  EXPECT_FALSE(seq.RemoveReduceObject(0, CWorkspaceReduceObject::classTypeID(), -1));
  // An invalid object is refused; it does not act as a request to remove.
  workspace->valid = false;
  EXPECT_FALSE(seq.UpdateReduceObject(workspace));
}

TEST_F(SEQVFFUpdates, CorrectionsAreAddedChangedAndRemoved) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), m_path, 0));
  auto c = std::make_shared<CCorrectionReduceObject>();
  c->preset = 0;
  c->Create(kW, kH, 0, CCorrectionReduceObject::TABLE_GAINS | CCorrectionReduceObject::TABLE_BADPIXELS);
  c->gains[3] = 2.0f;
  ASSERT_TRUE(seq.UpdateReduceObject(c));
  Check("added");
  // The second correction has offsets only. Reading back exactly TABLE_OFFSETS proves that an
  // update replaces the stored tables and does not merge with the earlier gains.
  c = std::make_shared<CCorrectionReduceObject>();
  c->preset = 0;
  c->Create(kW, kH, 0, CCorrectionReduceObject::TABLE_OFFSETS);
  c->offsets[9] = 42;
  ASSERT_TRUE(seq.UpdateReduceObject(c));
  Check("changed");
  {
    CSEQVFFImagerFile back;
    ASSERT_TRUE(back.Open(fileSystem(), m_path, 0));
    CReduceObjectArray records;
    ASSERT_TRUE(back.GetReduceObjects(records));
    auto read = records.GetCorrection(0, false);
    ASSERT_TRUE(read);
    EXPECT_EQ(read->tables, CCorrectionReduceObject::TABLE_OFFSETS);
    EXPECT_EQ(read->offsets[9], 42);
  }
  // The image table follows the first record's growth: later frames still read.
  CReduceObjectArray records;
  EXPECT_EQ(ReadFrame(seq, 2, records), FormulaFrame(kW, kH, 2));
  // Preset 1 is refused for storing and for removing, and the preset 0 correction must survive
  // both attempts, since its own removal still succeeds afterwards.
  auto other = std::make_shared<CCorrectionReduceObject>();
  other->preset = 1;
  EXPECT_FALSE(seq.UpdateReduceObject(other));
  EXPECT_FALSE(seq.RemoveReduceObject(0, CCorrectionReduceObject::classTypeID(), 1));
  EXPECT_TRUE(seq.RemoveReduceObject(0, CCorrectionReduceObject::classTypeID(), 0));
  Check("removed");
  EXPECT_FALSE(seq.RemoveReduceObject(0, CCorrectionReduceObject::classTypeID(), 0));
}

// Two pairs of angles share one block. Removal invalidates the first pair and must keep the
// automatic pair, so the record is still found afterwards.
TEST_F(SEQVFFUpdates, TheFieldOfViewIsStoredAndItsFirstPairCleared) {
  CSEQVFFImagerFile seq;
  ASSERT_TRUE(seq.Open(fileSystem(), m_path, 0));
  auto fov = std::make_shared<CFOVReduceObject>();
  fov->valid = true;
  fov->ihFov = 0.5;
  fov->ivFov = 0.25;
  fov->autoFovValid = true;
  fov->autoIhFov = 1.5;
  fov->autoIvFov = 1.25;
  ASSERT_TRUE(seq.UpdateReduceObject(fov));
  Check("added");
  fov->ihFov = 0.75;
  ASSERT_TRUE(seq.UpdateReduceObject(fov));
  Check("changed");
  // Returns a copy because the records go away with the lambda. A missing record gives a default
  // object, so the caller can test its fields without a null check.
  auto read = [&] {
    CSEQVFFImagerFile back;
    EXPECT_TRUE(back.Open(fileSystem(), m_path, 0));
    CReduceObjectArray records;
    EXPECT_TRUE(back.GetReduceObjects(records));
    auto r = records.GetFOV(false);
    return r ? *r : CFOVReduceObject();
  };
  const CFOVReduceObject stored = read();
  EXPECT_TRUE(stored.valid);
  EXPECT_DOUBLE_EQ(stored.ihFov, 0.75);
  EXPECT_DOUBLE_EQ(stored.autoIvFov, 1.25);
  EXPECT_TRUE(seq.RemoveReduceObject(0, CFOVReduceObject::classTypeID(), -1));
  Check("removed");
  const CFOVReduceObject cleared = read();
  EXPECT_FALSE(cleared.valid);
  EXPECT_TRUE(cleared.autoFovValid);
}

TEST_F(SEQVFFUpdates, TablesThatCannotBeKeptAreNotTouched) {
  // A table that does not follow the header, entries that overlap, and a 222-byte file whose
  // field-of-view entry lies about 1 GiB past its end: the reader opens them, but an update
  // would write over something or grow the file by the entry's offset, so it refuses and
  // changes nothing.
  std::string overlapping = ReadBytes(m_path);
  const uint32_t size = 5000;
  // Byte 64 starts the first record's table and 16 is the size field within a slot. Raising 2428
  // to 5000 makes the block run into its neighbour.
  std::memcpy(overlapping.data() + 64 + 16, &size, 4);  // basic data over the pixels
  const std::string farEntry = ReadBytes(ZVK_TESTDATA_DIR "/files/seq/fov_offset_grows_file.img");
  const std::string crafted[] = {ReadBytes(*m_dir / "table96.img"), overlapping, farEntry};
  for (const std::string& patched : crafted) {
    // The two other files are shorter than the sequence, so this is false for the overlapping case
    // alone.
    const bool single = patched.size() < overlapping.size();
    const std::string path = *m_dir / "crafted.seq";
    WriteBytes(path, patched);
    CSEQVFFImagerFile seq;
    if (!seq.Open(fileSystem(), path, 0)) {
      // The far entry's file also names pixels past its end, so it is refused at opening.
      EXPECT_EQ(&patched, &crafted[2]);
      EXPECT_TRUE(ReadBytes(path) == patched);
      continue;
    }
    auto fov = std::make_shared<CFOVReduceObject>();
    fov->valid = true;
    EXPECT_FALSE(seq.UpdateReduceObject(fov));
    auto workspace = std::make_shared<CWorkspaceReduceObject>();
    workspace->valid = true;
    // In the written sequence the last record is sound and takes the workspace.
    if (single) EXPECT_FALSE(seq.UpdateReduceObject(workspace));
    // Closing first means that anything written as late as Close would show up in the comparison.
    seq.Close();
    // EXPECT_TRUE on the comparison keeps gtest from printing whole binary files on a mismatch.
    EXPECT_TRUE(ReadBytes(path) == patched);
  }
}

}  // namespace
}  // namespace zvk::file::test
