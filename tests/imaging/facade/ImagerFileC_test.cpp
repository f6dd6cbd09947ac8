// The flat C interface of the facade: closed and null handles, a FITS recording opened by
// path (also through a "file:" URI and from C), buffer cells, units, object parameters,
// the allocator, superframe cells and extraction with stop requests and progress.

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

#include "FacadeTestSupport.h"
#include "zvk/imaging/ImagerFileC.h"
#include "zvk/reduce/ObjectParametersC.h"
#include "zvk/reduce/RoiList.h"

// Drives the facade through its flat C functions, the way a foreign caller would. Most tests write
// a small FITS file, open it through a handle, read frames and inspect the returned cells; the
// superframe test attaches an in-memory recording instead. Handles and cells belong to the caller,
// so two small owners free them when a test ends, while the records and the ROI list are borrowed
// from the facade. Expected pixels follow from WriteFits or from the fake's formula.
extern "C" int zvkImagerFileCChecks(const char* path, unsigned width, unsigned height, unsigned frames);

namespace zvk::file {
namespace {

using test::CScratchDir;
using test::WriteFits;

// Owns a C handle for the length of a test.
struct SHandle {
  // Freed exactly once by the destructor, so an SHandle must not be copied.
  zvkfileImagerFileHandle h = zvkfileImagerFile_Alloc();
  ~SHandle() { zvkfileImagerFile_Free(h); }
};

// Takes a buffer cell over: its element type, size and values, then frees it.
struct SCell {
  // Owned from construction on; a copy of the struct would free the same cell twice.
  zvkTypedBufferHandle cell;
  explicit SCell(zvkTypedBufferHandle c) : cell(c) {}
  ~SCell() { zvkTypedBuffer_Free(cell); }
  uint32_t type() const { return zvkTypedBufer_type(cell); }
  uint32_t size() const { return zvkTypedBuffer_size(cell); }
  void* data() const { return zvkTypedBuffer_data(cell); }
  double at(uint32_t i) const { return zvkTypedBuffer_getAt(cell, i); }
};

TEST(ImagerFileC, ClosedAndNullHandlesReadAsClosed) {
  SHandle closed;
  ASSERT_NE(closed.h, nullptr);
  // Both handles go through the same checks, since a null handle must answer like a closed one.
  // The null is spelled with its type so that the braced list has a single element type.
  for (zvkfileImagerFileHandle h : {closed.h, zvkfileImagerFileHandle{nullptr}}) {
    SCOPED_TRACE(h == nullptr ? "null" : "closed");
    EXPECT_FALSE(zvkfileImagerFile_isOpen(h));
    EXPECT_EQ(zvkfileImagerFile_width(h), 0u);
    EXPECT_EQ(zvkfileImagerFile_height(h), 0u);
    EXPECT_EQ(zvkfileImagerFile_numPixels(h), 0u);
    EXPECT_EQ(zvkfileImagerFile_numFrames(h), 0u);
    EXPECT_EQ(zvkfileImagerFile_dataType(h), 14u);
    EXPECT_EQ(zvkfileImagerFile_baseUnit(h), 12u);
    EXPECT_EQ(zvkfileImagerFile_baseTempType(h), 0u);
    EXPECT_FALSE(zvkfileImagerFile_isAbated(h));
    EXPECT_FALSE(zvkfileImagerFile_isSuperframing(h));
    EXPECT_EQ(zvkfileImagerFile_initialPreset(h), -1);
    EXPECT_EQ(zvkfileImagerFile_GetPreset(h, 0), -1);
    EXPECT_EQ(zvkfileImagerFile_frameNumber(h), -1);
    EXPECT_FALSE(zvkfileImagerFile_hasFrame(h));
    EXPECT_EQ(zvkfileImagerFile_supportedUnit(h, 0), 12u);
    EXPECT_EQ(zvkfileImagerFile_objectParameters(h), nullptr);
    bool flags[8] = {true, true, true, true, true, true, true, true};
    EXPECT_FALSE(zvkfileImagerFile_GetAbatedPresets(h, flags, 8));
    EXPECT_FALSE(zvkfileImagerFile_GetAvailablePresets(h, flags, 8));
    unsigned frame = 7;
    // Starts as true so that the check below proves the call wrote false: having no recording is
    // not the same as reaching the end.
    bool atEnd = true;
    EXPECT_FALSE(zvkfileImagerFile_FirstFrame(h, -1, &frame, &atEnd, 0));
    EXPECT_FALSE(atEnd);
    EXPECT_FALSE(zvkfileImagerFile_GetFrame(h, 0));
    EXPECT_FALSE(zvkfileImagerFile_UpdateFrame(h));
    EXPECT_FALSE(zvkfileImagerFile_Open(h, nullptr, 2));
  }
  // Here the two differ: a null handle gives no cell, while a closed facade gives a cell that must
  // still be freed.
  EXPECT_EQ(zvkfileImagerFile_final(nullptr), nullptr);
  EXPECT_EQ(zvkfileImagerFile_rois(nullptr), nullptr);
  // A closed facade hands out cells without buffers; index 8 names no subframe.
  SCell sub(zvkfileImagerFile_subframe(closed.h, 8));
  ASSERT_NE(sub.cell, nullptr);
  EXPECT_EQ(sub.type(), 14u);
  EXPECT_EQ(sub.size(), 0u);
  SCell final(zvkfileImagerFile_final(closed.h));
  ASSERT_NE(final.cell, nullptr);
  EXPECT_EQ(final.data(), nullptr);
  // A null span of positive length is refused rather than written.
  EXPECT_FALSE(zvkfileImagerFile_GetAbatedPresets(closed.h, nullptr, 8));
  zvkfileImagerFile_Free(nullptr);
}

TEST(ImagerFileC, UsableFromC) {
  CScratchDir dir;
  const std::string path = dir / "c.fts";
  ASSERT_TRUE(WriteFits(path, 5, 3, 4));
  // The C side returns 0 or the line number of its first failing check, and the size and frame
  // count passed must match the file just written.
  EXPECT_EQ(zvkImagerFileCChecks(path.c_str(), 5, 3, 4), 0) << "line of the C check that failed";
}

TEST(ImagerFileC, OpenThroughUriReadsFramesIntoCells) {
  CScratchDir dir;
  const std::string path = dir / "rec.fts";
  ASSERT_TRUE(WriteFits(path, 4, 3, 3));
  SHandle f;
  // The failed open leaves the handle usable, as the next call opens a recording on it.
  EXPECT_FALSE(zvkfileImagerFile_Open(f.h, (dir / "missing.fts").c_str(), 2));
  ASSERT_TRUE(zvkfileImagerFile_Open(f.h, ("file://" + path).c_str(), 2));
  EXPECT_EQ(zvkfileImagerFile_numPixels(f.h), 12u);
  EXPECT_EQ(zvkfileImagerFile_GetPreset(f.h, 0), 0);
  EXPECT_EQ(zvkfileImagerFile_numPresets(f.h), 1u);
  EXPECT_FALSE(zvkfileImagerFile_hasNUC(f.h));

  unsigned frame = 0;
  bool atEnd = false;
  ASSERT_TRUE(zvkfileImagerFile_LastFrame(f.h, -1, &frame, &atEnd, 0));
  EXPECT_EQ(frame, 2u);
  // Frame 99 lies beyond the three frames, so the nearest is the last one, index 2.
  ASSERT_TRUE(zvkfileImagerFile_NearestFrame(f.h, 99, -1, &frame, 0));
  EXPECT_EQ(frame, 2u);
  // Nothing comes before frame 0. The failure sets `atEnd`, unlike the failure on a closed handle.
  EXPECT_FALSE(zvkfileImagerFile_PreviousFrame(f.h, 0, -1, &frame, &atEnd, 0));
  EXPECT_TRUE(atEnd);
  // The results may be left out.
  EXPECT_TRUE(zvkfileImagerFile_FirstFrame(f.h, -1, nullptr, nullptr, 0));

  ASSERT_TRUE(zvkfileImagerFile_GetFrame(f.h, 1));
  EXPECT_EQ(zvkfileImagerFile_frameNumber(f.h), 1);
  EXPECT_FALSE(zvkfileImagerFile_isSuperframe(f.h));
  // Each call hands out a new cell to be freed, even where the cells share one buffer.
  SCell original(zvkfileImagerFile_original(f.h));
  SCell adjusted(zvkfileImagerFile_adjusted(f.h));
  SCell final(zvkfileImagerFile_final(f.h));
  SCell status(zvkfileImagerFile_status(f.h));
  // No correction and the base unit: one buffer behind all three.
  EXPECT_EQ(adjusted.data(), original.data());
  EXPECT_EQ(final.data(), original.data());
  ASSERT_EQ(final.size(), 12u);
  EXPECT_EQ(final.type(), 3u);
  EXPECT_EQ(final.at(0), 1000.0);
  // Index 11 in rows of four is y = 2, x = 3, hence 1000 + 20 + 3 = 1023.
  EXPECT_EQ(final.at(11), 1000.0 + 20 + 3);
  ASSERT_EQ(status.size(), 12u);
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(status.at(i), 0.0);
  EXPECT_TRUE(zvkfileImagerFile_UpdateFrame(f.h));
  // Frame 3 is one past the end; the failed read keeps frame 1 as the current frame.
  EXPECT_FALSE(zvkfileImagerFile_GetFrame(f.h, 3));
  EXPECT_EQ(zvkfileImagerFile_frameNumber(f.h), 1);

  // The facade's members: its records and its ROI list, measured with each frame.
  zvkfileImagerFileReduceObjects records = zvkfileImagerFile_reduceObjects(f.h);
  // The handle is a heap-allocated shared pointer owned by the caller, hence the delete below.
  // `records` belongs to the facade and is not freed.
  zvkreduceSourceInfoHandle info = zvkreduceReduceObjects_GetSourceInfo(records, false);
  ASSERT_NE(info, nullptr);
  EXPECT_EQ((*info)->imageWidth, 4u);
  delete info;
  reduce::CRoiList* rois = zvkfileImagerFile_rois(f.h);
  // The numbers are top, left, bottom and right, the last two exclusive. Statistics are read only
  // after the next GetFrame, which measures the new region.
  rois->add(reduce::CreateRectRoi("box", {0.0, 1.0, 2.0, 3.0}));  // x 1..2, y 0..1
  ASSERT_TRUE(zvkfileImagerFile_GetFrame(f.h, 2));
  const reduce::CStats& stats = rois->at(1)->stats;
  EXPECT_EQ(stats.numPixels, 4u);
  // In frame 2 the corner pixels are (1, 0) = 2001 and (2, 1) = 2012; the mean of the four is 8026
  // / 4 = 2006.5.
  EXPECT_EQ(stats.minValue, 2001.0);
  EXPECT_EQ(stats.maxValue, 2012.0);
  EXPECT_DOUBLE_EQ(stats.mean, (2001.0 + 2002 + 2011 + 2012) / 4);

  zvkfileImagerFile_Close(f.h);
  EXPECT_FALSE(zvkfileImagerFile_isOpen(f.h));
  // Taken at frame 1, where it read 1000, the cell now shows frame 2. It is not a snapshot: a
  // caller that needs the old values must copy them before the next read.
  EXPECT_EQ(final.at(0), 2000.0);  // the cell outlives the facade's reference
}

TEST(ImagerFileC, UnitsAndObjectParameters) {
  CScratchDir dir;
  const std::string path = dir / "rec.fts";
  ASSERT_TRUE(WriteFits(path, 4, 3, 1));
  SHandle f;
  ASSERT_TRUE(zvkfileImagerFile_Open(f.h, path.c_str(), 2));
  ASSERT_EQ(zvkfileImagerFile_numSupportedUnits(f.h), 1u);
  EXPECT_EQ(zvkfileImagerFile_supportedUnit(f.h, 0), COUNTS);
  // One unit is supported, so index 1 is past the end and yields the error value instead of
  // failing.
  EXPECT_EQ(zvkfileImagerFile_supportedUnit(f.h, 1), UNIT_ERROR);
  EXPECT_TRUE(zvkfileImagerFile_HasUnit(f.h, COUNTS));
  EXPECT_FALSE(zvkfileImagerFile_HasUnit(f.h, TEMPERATURE_FACTORY));
  // Without a calibration there is no converter to temperature; the unit stays.
  EXPECT_FALSE(zvkfileImagerFile_SetUnit(f.h, TEMPERATURE_FACTORY, Celsius));
  EXPECT_TRUE(zvkfileImagerFile_SetUnit(f.h, COUNTS, Celsius));
  // Both start from values other than the expected ones, so the check on the unit proves that it
  // was written.
  zvkEUnit unit = UNIT_ERROR;
  zvkETempType scale = TempTypeNone;
  EXPECT_TRUE(zvkfileImagerFile_GetUnit(f.h, &unit, &scale));
  EXPECT_EQ(unit, COUNTS);
  EXPECT_FALSE(zvkfileImagerFile_GetUnit(f.h, nullptr, &scale));
  // Switching the correction off succeeds even when the recording has none.
  EXPECT_TRUE(zvkfileImagerFile_EnableNUC(f.h, false, false));

  EXPECT_EQ(zvkfileImagerFile_objectParameters(f.h), nullptr);  // FITS carries none
  zvkreduceObjectParametersHandle mine = zvkreduceObjectParameters_Alloc();
  zvkreduceObjectParameters_setEmissivity(mine, 0.5f);
  zvkfileImagerFile_setObjectParameters(f.h, mine);
  zvkreduceObjectParameters_setEmissivity(mine, 0.25f);  // the facade holds its own copy
  zvkreduceObjectParametersHandle used = zvkfileImagerFile_objectParameters(f.h);
  ASSERT_NE(used, nullptr);
  // Different objects behind the two handles, which is why the later change to 0.25 does not reach
  // the facade.
  EXPECT_NE(used->get(), mine->get());
  EXPECT_EQ(zvkreduceObjectParameters_emissivity(used), 0.5f);
  zvkreduceObjectParameters_Free(used);
  // Restoring fetches (creating) the recording's record, so from here on there is one,
  // and it holds the recording's values rather than the override's.
  const auto overrideGone = [&f] {
    zvkreduceObjectParametersHandle now = zvkfileImagerFile_objectParameters(f.h);
    // Recognises the override by its emissivity of 0.5, which a float holds exactly. It works only
    // while 0.5 is the value that was set; a missing record also counts as gone.
    const bool gone = now == nullptr || zvkreduceObjectParameters_emissivity(now) != 0.5f;
    zvkreduceObjectParameters_Free(now);
    return gone;
  };
  zvkfileImagerFile_ResetObjectParameters(f.h);
  EXPECT_TRUE(overrideGone());

  // A cell without a record, like a null cell, clears the override.
  zvkreduceObjectParameters_setEmissivity(mine, 0.5f);
  zvkfileImagerFile_setObjectParameters(f.h, mine);
  // Shows that the override is in place, so that the next check can only pass because the empty
  // cell cleared it.
  EXPECT_FALSE(overrideGone());
  auto* empty = new std::shared_ptr<reduce::CObjectParametersReduceObject>();
  zvkfileImagerFile_setObjectParameters(f.h, empty);
  EXPECT_TRUE(overrideGone());
  zvkfileImagerFile_setObjectParameters(f.h, mine);
  zvkfileImagerFile_setObjectParameters(f.h, nullptr);
  EXPECT_TRUE(overrideGone());
  // Setting parameters does not take the handle over, so the test frees both of its own.
  zvkreduceObjectParameters_Free(empty);
  zvkreduceObjectParameters_Free(mine);
}

zvkTypedBufferHandle RefusingAlloc(zvkEDataType, uint32_t) { return nullptr; }

TEST(ImagerFileC, AllocatorThatRefusesFailsTheRead) {
  CScratchDir dir;
  const std::string path = dir / "rec.fts";
  ASSERT_TRUE(WriteFits(path, 4, 3, 2));
  SHandle f;
  ASSERT_TRUE(zvkfileImagerFile_Open(f.h, path.c_str(), 2));
  // Set after opening, so the file opens normally and the refusal meets the frame read.
  zvkfileImagerFile_setAllocator(f.h, &RefusingAlloc);
  EXPECT_FALSE(zvkfileImagerFile_GetFrame(f.h, 0));
  EXPECT_FALSE(zvkfileImagerFile_hasFrame(f.h));
  // Null returns to the built-in allocation, and the same handle then reads a frame without being
  // reopened.
  zvkfileImagerFile_setAllocator(f.h, nullptr);
  ASSERT_TRUE(zvkfileImagerFile_GetFrame(f.h, 1));
  SCell final(zvkfileImagerFile_final(f.h));
  EXPECT_EQ(final.at(0), 1000.0);
}

TEST(ImagerFileC, SuperframeCells) {
  auto fake = std::make_shared<test::CFakeRecording>();
  fake->superframing = true;
  fake->presets = {0, 1, 0, 1};
  fake->available = {true, true, false, false, false, false, false, false};
  SHandle f;
  // Attach bypasses the C interface, which opens by path. The facade shares ownership of the fake.
  ASSERT_TRUE(f.h->Attach(fake));
  EXPECT_TRUE(zvkfileImagerFile_isSuperframing(f.h));
  // Starts at frame 2, the first of the second pair. Its presets are 0 and 1, so subframe 0 holds
  // frame 2 and subframe 1 holds frame 3.
  ASSERT_TRUE(zvkfileImagerFile_GetSuperframe(f.h, 2));
  EXPECT_TRUE(zvkfileImagerFile_isSuperframe(f.h));
  EXPECT_EQ(zvkfileImagerFile_preset(f.h), 0u);
  SCell first(zvkfileImagerFile_subframe(f.h, 0));
  SCell second(zvkfileImagerFile_subframe(f.h, 1));
  SCell none(zvkfileImagerFile_subframe(f.h, 8));
  SCell map(zvkfileImagerFile_subframeMap(f.h));
  // Index 5 is y = 1, x = 1, so the fake's formula gives 200 + 4 + 1.
  EXPECT_EQ(first.at(5), 200.0 + 5);  // frame 2 of the pair
  EXPECT_EQ(second.at(5), 300.0 + 5);
  ASSERT_NE(none.cell, nullptr);
  EXPECT_EQ(none.data(), nullptr);
  EXPECT_EQ(map.size(), 12u);
}

struct SProgress {
  unsigned calls = 0;
  unsigned stopAt = 0;
};

bool CountProgress(unsigned done, unsigned, void* data) {
  auto* p = static_cast<SProgress*>(data);
  ++p->calls;
  // True asks the extraction to stop. `done` is compared for equality, so the stop comes at
  // exactly that count.
  return done == p->stopAt;
}

TEST(ImagerFileC, ExtractClearsStaleStopAndStopsOnProgress) {
  CScratchDir dir;
  const std::string path = dir / "rec.fts";
  ASSERT_TRUE(WriteFits(path, 4, 3, 5));
  zvkfileImagerFileExtractOptionsHandle options = zvkfileImagerFileExtractOptions_Alloc();
  SHandle f;
  zvkfileImagerFileExtractOptions_Abort(options);
  // Fails because nothing is open, yet the stop request set just before is cleared on this path
  // too.
  EXPECT_FALSE(zvkfileImagerFile_Extract(f.h, (dir / "closed").c_str(), options));
  EXPECT_FALSE(options->abort.load());
  EXPECT_FALSE(zvkfileImagerFile_Extract(nullptr, (dir / "null").c_str(), options));
  EXPECT_FALSE(zvkfileImagerFile_Extract(f.h, (dir / "null").c_str(), nullptr));
  ASSERT_TRUE(zvkfileImagerFile_Open(f.h, path.c_str(), 2));
  EXPECT_FALSE(zvkfileImagerFile_Extract(f.h, nullptr, options));

  // A stop request left from before does not end the next extraction at once.
  zvkfileImagerFileExtractOptions_Abort(options);
  // ATS outranks FITS for new recordings, so the copy is an ATS file.
  ASSERT_TRUE(zvkfileImagerFile_Extract(f.h, (dir / "all").c_str(), options));
  EXPECT_TRUE(options->finished);
  CImagerFile copy;
  // The extraction was given a name without an extension and added the one of the chosen format.
  ASSERT_TRUE(copy.Open(fileSystem(), dir / "all.ats", 2));
  EXPECT_EQ(copy.numFrames(), 5u);

  // A callback that answers true ends the copy there, successfully.
  zvkfileImagerFileExtractOptions_Free(options);
  // New options start without the `finished` flag of the first run, so the check after the second
  // one is meaningful.
  options = zvkfileImagerFileExtractOptions_Alloc();
  SProgress progress;
  progress.stopAt = 2;
  // Only the address of `progress` is stored, so it must live until Extract returns.
  zvkfileImagerFileExtractOptions_setProgressCallback(options, &CountProgress, &progress);
  ASSERT_TRUE(zvkfileImagerFile_Extract(f.h, (dir / "two").c_str(), options));
  EXPECT_TRUE(options->finished);
  // Two calls for a stop at 2 mean one call per copied frame and none after the stop; the copy
  // then holds two of the five frames.
  EXPECT_EQ(progress.calls, 2u);
  ASSERT_TRUE(copy.Open(fileSystem(), dir / "two.ats", 2));
  EXPECT_EQ(copy.numFrames(), 2u);
  zvkfileImagerFileExtractOptions_Free(options);
}

}  // namespace
}  // namespace zvk::file
