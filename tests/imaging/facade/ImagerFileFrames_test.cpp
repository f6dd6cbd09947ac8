// Frame navigation by preset, and the buffers each kind of frame fills: plain frames with
// and without correction, conversion, abated frames, superframes, the rendered output.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "FacadeTestSupport.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/reduce/AbateCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"

namespace zvk::file::test {
namespace {

using reduce::CCorrectionReduceObject;

// Frame i of the recording gets presets[i]. The availability table is cleared first, so only the
// listed presets count as available whatever the fake starts with. Each value in `available` is
// used as an index into that table and has to stay inside it.
std::shared_ptr<CFakeRecording> WithPresets(std::vector<uint8_t> presets, std::vector<uint8_t> available) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->presets = std::move(presets);
  recording->available.fill(false);
  for (uint8_t p : available) recording->available[p] = true;
  return recording;
}

// What a search must return and what it must leave in its two output arguments.
struct SFound {
  bool found;
  uint32_t frame;
  bool atEnd;
};
using TSearch = std::function<bool(CImagerFile&, uint32_t&, bool&)>;

// Both outputs are seeded with values a search would not produce by chance. An expected frame of
// 12345 therefore means that the search left the argument alone, and an expected atEnd of false
// means that it was really written.
void ExpectSearches(CImagerFile& doc, const std::vector<std::tuple<const char*, TSearch, SFound>>& cases) {
  for (const auto& [what, search, expected] : cases) {
    SCOPED_TRACE(what);
    uint32_t frame = 12345;
    bool atEnd = true;
    EXPECT_EQ(search(doc, frame, atEnd), expected.found);
    EXPECT_EQ(frame, expected.frame);
    EXPECT_EQ(atEnd, expected.atEnd);
  }
}

// Filter -3 finds frames that start a complete run through the available presets. In starts0 these
// are frames 0, 2 and 4; in starts2, which opens in the middle of a run, they are 1 and 3, as
// frame 0 holds preset 2 and frame 4 does too.
TEST(ImagerFileNavigation, CompletePresetSequences) {
  CImagerFile starts0;
  ASSERT_TRUE(starts0.Attach(WithPresets({0, 2, 0, 2, 0, 2, 0}, {0, 2})));
  CImagerFile starts2;
  ASSERT_TRUE(starts2.Attach(WithPresets({2, 0, 2, 0, 2}, {0, 2})));
  ExpectSearches(starts0, {
      {"first", [](CImagerFile& d, uint32_t& f, bool& e) { return d.FirstFrame(-3, f, e, 100); }, {true, 0, false}},
      // The last frame is of preset 0 but nothing follows it.
      {"last", [](CImagerFile& d, uint32_t& f, bool& e) { return d.LastFrame(-3, f, e, 100); }, {true, 4, false}},
      {"next", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(0, -3, f, e, 100); }, {true, 2, false}},
      {"next past the last", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(4, -3, f, e, 100); },
       {false, 12345, true}},
      {"previous", [](CImagerFile& d, uint32_t& f, bool& e) { return d.PreviousFrame(4, -3, f, e, 100); },
       {true, 2, false}},
  });
  ExpectSearches(starts2, {
      {"first", [](CImagerFile& d, uint32_t& f, bool& e) { return d.FirstFrame(-3, f, e, 100); }, {true, 1, false}},
      {"last", [](CImagerFile& d, uint32_t& f, bool& e) { return d.LastFrame(-3, f, e, 100); }, {true, 3, false}},
  });
  // A -3 search counts the start among each side's candidates.
  uint32_t frame = 0;
  // Frame 2 holds preset 2 and starts no sequence, so a budget of 0 is used up on it. One more try
  // reaches frames 1 and 3, which are equally near, and the earlier one wins.
  EXPECT_FALSE(starts2.NearestFrame(2, -3, frame, 0));
  EXPECT_TRUE(starts2.NearestFrame(2, -3, frame, 1));
  EXPECT_EQ(frame, 1u);
}

// A budget of n allows n + 1 examined frames. When it runs out, the search returns false with
// atEnd false and leaves the next candidate in frame, so a caller can go on from there. FirstFrame
// with a budget of 3 looks at frames 0 to 3 and reports 4. Running out of frames sets atEnd
// instead. The budget 0xFFFFFFFF checks that n + 1 does not wrap to zero tries.
TEST(ImagerFileNavigation, OnePresetWithinABudget) {
  // Preset 1 at frames 8 and 12 only.
  std::vector<uint8_t> presets(14, 0);
  // Frame 13 stays at preset 0, so a search forward from 12 still has one frame to reject before
  // it can report the end, and LastFrame has to step back once to reach 12.
  presets[8] = presets[12] = 1;
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(WithPresets(presets, {0, 1})));
  ExpectSearches(doc, {
      // Frame 6 only is examined; the next candidate would have been 7.
      {"next, one try", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(5, 1, f, e, 0); },
       {false, 7, false}},
      {"next", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(5, 1, f, e, 10); }, {true, 8, false}},
      {"next past the last", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(12, 1, f, e, 10); },
       {false, 12345, true}},
      {"first, budget short", [](CImagerFile& d, uint32_t& f, bool& e) { return d.FirstFrame(1, f, e, 3); },
       {false, 4, false}},
      {"first", [](CImagerFile& d, uint32_t& f, bool& e) { return d.FirstFrame(1, f, e, 0xFFFFFFFF); },
       {true, 8, false}},
      {"last", [](CImagerFile& d, uint32_t& f, bool& e) { return d.LastFrame(1, f, e, 5); }, {true, 12, false}},
      {"previous", [](CImagerFile& d, uint32_t& f, bool& e) { return d.PreviousFrame(12, 1, f, e, 5); },
       {true, 8, false}},
      {"previous past the first", [](CImagerFile& d, uint32_t& f, bool& e) { return d.PreviousFrame(8, 1, f, e, 20); },
       {false, 0, true}},
      {"no such preset", [](CImagerFile& d, uint32_t& f, bool& e) { return d.FirstFrame(5, f, e, 100); },
       {false, 12345, true}},
  });
  // For a nearest search one try covers a frame on both sides. From 10, the first try looks at 9
  // and 11 and the second at 8 and 12, so a budget of 1 is just enough. From 0 only the upper side
  // is left: frame 8 is the eighth try, found with a budget of 7 and missed with 6.
  const struct {
    uint32_t target;
    uint32_t maxTries;
    bool found;
    uint32_t frame;
  } nearest[] = {
      {10, 100, true, 8},   // equal distance: the earlier frame
      {11, 100, true, 12},
      {100, 100, true, 12}, // beyond the end: from the last frame
      {10, 0, false, 0},    // 9 and 11 only
      {10, 1, true, 8},
      {0, 7, true, 8},      // the lower side stops at frame 0, the upper goes on
      {0, 6, false, 0},
  };
  for (const auto& c : nearest) {
    SCOPED_TRACE(testing::Message() << c.target << " " << c.maxTries);
    uint32_t frame = 0;
    EXPECT_EQ(doc.NearestFrame(c.target, 1, frame, c.maxTries), c.found);
    // The frame is compared only after a hit, so the zeros in the failing rows say nothing about
    // what a failed search leaves behind.
    if (c.found) {
      EXPECT_EQ(frame, c.frame);
    }
  }
}

// Filter -1 accepts any frame and -2 accepts the first frame of a superframe, here 0, 2 and 4. The
// budget is 0 throughout, because neither filter may depend on tries: the step from superframe 0
// to 2 passes over frame 1 and must still succeed.
TEST(ImagerFileNavigation, EveryFrameAndWholeSuperframes) {
  auto recording = WithPresets({0, 2, 0, 2, 0, 2}, {0, 2});
  recording->superframing = true;
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  ExpectSearches(doc, {
      {"next frame", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(2, -1, f, e, 0); }, {true, 3, false}},
      {"next at the end", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(5, -1, f, e, 0); },
       {false, 12345, true}},
      {"last frame", [](CImagerFile& d, uint32_t& f, bool& e) { return d.LastFrame(-1, f, e, 0); }, {true, 5, false}},
      {"previous frame", [](CImagerFile& d, uint32_t& f, bool& e) { return d.PreviousFrame(3, -1, f, e, 0); },
       {true, 2, false}},
      {"next superframe", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(0, -2, f, e, 0); },
       {true, 2, false}},
      {"next past the last superframe", [](CImagerFile& d, uint32_t& f, bool& e) { return d.NextFrame(4, -2, f, e, 0); },
       {false, 12345, true}},
      {"previous superframe", [](CImagerFile& d, uint32_t& f, bool& e) { return d.PreviousFrame(4, -2, f, e, 0); },
       {true, 2, false}},
      {"last superframe", [](CImagerFile& d, uint32_t& f, bool& e) { return d.LastFrame(-2, f, e, 0); },
       {true, 4, false}},
      {"first superframe", [](CImagerFile& d, uint32_t& f, bool& e) { return d.FirstFrame(-2, f, e, 0); },
       {true, 0, false}},
      // The stream cannot place a frame past the end: no result, not the end.
      {"superframe the stream cannot list", [](CImagerFile& d, uint32_t& f, bool& e) {
         return d.NextFrame(9, -2, f, e, 0); }, {false, 12345, false}},
  });
  uint32_t frame = 0;
  // Frame 3 is the second half of the superframe that starts at 2, so 2 is the answer although
  // frame 4 is just as near. The target 40 below is first brought back to the last frame, 5.
  ASSERT_TRUE(doc.NearestFrame(3, -2, frame, 0));
  EXPECT_EQ(frame, 2u);
  ASSERT_TRUE(doc.NearestFrame(40, -1, frame, 0));
  EXPECT_EQ(frame, 5u);
}

TEST(ImagerFileNavigation, EndsAndClosedDocuments) {
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(WithPresets({0, 1, 0}, {0, 1})));
  // Nothing precedes frame 0, so the result is the same for each kind of filter: false, atEnd set
  // and frame 0. The seeds 9 and false show that both outputs are written.
  for (int32_t filter : {-3, -2, -1, 0, 1}) {
    SCOPED_TRACE(filter);
    uint32_t frame = 9;
    bool atEnd = false;
    EXPECT_FALSE(doc.PreviousFrame(0, filter, frame, atEnd, 10));
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(frame, 0u);
  }

  // A recording without frames can be attached, and its searches report the end. This differs from
  // a document with nothing attached, whose searches fail with atEnd false. Callers can thus tell
  // "no more frames" from "nothing to search".
  CImagerFile empty;
  ASSERT_TRUE(empty.Attach(WithPresets({}, {0})));
  CImagerFile closed;
  for (int32_t filter : {-3, -2, -1, 0}) {
    SCOPED_TRACE(filter);
    uint32_t frame = 9;
    bool atEnd = false;
    EXPECT_FALSE(empty.LastFrame(filter, frame, atEnd, 10));
    EXPECT_TRUE(atEnd);
    EXPECT_EQ(frame, 0u);
    EXPECT_FALSE(empty.FirstFrame(filter, frame, atEnd, 10));
    EXPECT_TRUE(atEnd);
    // The failed search hands back the target itself: frame was seeded with 9, so the 7 can only
    // come from the argument.
    EXPECT_FALSE(empty.NearestFrame(7, filter, frame, 10));
    EXPECT_EQ(frame, 7u);

    // atEnd is set again before each call on the closed document, so that the false seen
    // afterwards was written by that call and is not left over from the one before.
    atEnd = true;
    EXPECT_FALSE(closed.FirstFrame(filter, frame, atEnd, 10));
    EXPECT_FALSE(atEnd);
    atEnd = true;
    EXPECT_FALSE(closed.NextFrame(0, filter, frame, atEnd, 10));
    EXPECT_FALSE(atEnd);
    EXPECT_FALSE(closed.NearestFrame(0, filter, frame, 10));
  }
}

// ---- Buffers ---------------------------------------------------------------------------

// A gain of 2 for every pixel of a 4 x 3 frame, for all presets.
void AddGains(reduce::CReduceObjectArray& records, uint32_t w, uint32_t h) {
  // The table size comes from the caller and need not match the frame, which lets a test supply
  // gains that do not fit.
  auto correction = std::make_shared<CCorrectionReduceObject>();
  correction->Create(w, h, -1, CCorrectionReduceObject::TABLE_GAINS);
  std::fill(correction->gains.begin(), correction->gains.end(), 2.0f);
  correction->valid = true;
  records.Add(correction);
}

// With no correction and no conversion due, the three stages share one buffer, so the checks
// compare the buffers themselves and not just their pixels. A change to one stage's data is then
// visible through the others.
TEST(ImagerFileFrames, InTheBaseUnitFinalIsAdjustedIsOriginalAndStatusIsZero) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->presets = {3, 3};
  recording->available = {false, false, false, true, false, false, false, false};
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  // The document takes its buffers from this allocator. The filling pattern makes memory that is
  // never written show up as wrong values, above all in the status buffer, which the document has
  // to clear itself.
  doc.setAllocator([](EDataType type, uint32_t count) {
    auto buffer = AllocTypedBuffer(type, count);
    // Whatever the memory held before must not show through.
    if (buffer) std::memset(buffer->data(), 0xA5, buffer->sizeInBytes());
    return buffer;
  });
  ASSERT_TRUE(doc.GetFrame(1, true));
  EXPECT_EQ(doc.adjusted(), doc.original());
  EXPECT_EQ(doc.final(), doc.adjusted());
  ASSERT_TRUE(doc.status());
  for (uint32_t i = 0; i < 12; ++i) EXPECT_EQ(doc.status()->uint8()[i], 0) << i;
  EXPECT_EQ(doc.preset(), 3);
  EXPECT_TRUE(doc.subframeValid(3));
  EXPECT_FALSE(doc.subframeValid(0));
  // The presets run from 0 to 7. Numbers beyond them must give "not valid" and no subframe,
  // instead of reaching past the end of a table.
  EXPECT_FALSE(doc.subframeValid(9));
  EXPECT_FALSE(doc.subframe(8));
  EXPECT_FALSE(doc.isSuperframe());
  EXPECT_EQ(doc.frameNumber(), 1);
  // The fake's pixels are frame number * 100 + pixel index, so pixel 11 of frame 1 reads 111. The
  // other tests here rely on the same rule.
  EXPECT_EQ(doc.final()->getAt(11), 111.0);
}

// A gain that applies needs a second buffer, because the source values must survive: pixel 3 of
// frame 1 stays 103 in the original and becomes 103 * 2 = 206 in the adjusted data. The unit is
// unchanged, so final still shares the adjusted buffer.
TEST(ImagerFileFrames, CorrectionFillsItsOwnBufferAndSwitchesOff) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->addRecords = [](reduce::CReduceObjectArray& records) { AddGains(records, 4, 3); };
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  EXPECT_TRUE(doc.hasNUC());
  EXPECT_FALSE(doc.hasBP());
  ASSERT_TRUE(doc.GetFrame(1, false));
  EXPECT_NE(doc.adjusted(), doc.original());
  EXPECT_EQ(doc.original()->getAt(3), 103.0);
  EXPECT_EQ(doc.adjusted()->getAt(3), 206.0);
  EXPECT_EQ(doc.final(), doc.adjusted());

  // The switch takes effect on the held frame through UpdateFrame. With the correction off,
  // adjusted has to go back to sharing the original buffer; otherwise it would go on showing the
  // old doubled values.
  ASSERT_TRUE(doc.EnableNUC(false, false));
  ASSERT_TRUE(doc.UpdateFrame(false));
  EXPECT_EQ(doc.adjusted(), doc.original());
  EXPECT_EQ(doc.frameNumber(), 1);
}

TEST(ImagerFileFrames, AdjustedIsTheBufferTheCorrectionNames) {
  // The correction is due, yet leaves the frame as it is: the corrected data is the source.
  const struct {
    const char* what;
    uint32_t tableWidth;
    bool nuc;
    bool badPixels;
  } cases[] = {
      {"only bad pixels switched on, and no map", 4, false, true},
      {"tables of another geometry", 2, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto recording = std::make_shared<CFakeRecording>();
    // The lambda stored in the recording captures this copy by value, so it holds no reference to
    // the table row.
    const uint32_t tableWidth = c.tableWidth;
    recording->addRecords = [tableWidth](reduce::CReduceObjectArray& records) { AddGains(records, tableWidth, 3); };
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    doc.EnableNUC(c.nuc, c.badPixels);
    ASSERT_TRUE(doc.GetFrame(0, true));
    EXPECT_EQ(doc.adjusted(), doc.original());
    // Plain source values must come through, not an unfilled correction buffer. The statistics of
    // ROI 0, which exists without being added, have to read the same data: the largest pixel of
    // frame 0 is 11.
    EXPECT_EQ(doc.final()->getAt(7), 7.0);
    EXPECT_EQ(doc.rois().at(0)->stats.maxValue, 11.0);
  }
}

// Conversion leaves its input alone. Pixel 10 stays at 10 degrees Celsius in the adjusted buffer,
// while the final one holds 10 * 1.8 + 32 = 50 degrees Fahrenheit.
TEST(ImagerFileFrames, ConversionWritesItsOwnFloatBuffer) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->type = Flt32;
  recording->base = TEMPERATURE_FACTORY;
  recording->baseTemp = Celsius;
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  ASSERT_TRUE(doc.SetUnit(TEMPERATURE_FACTORY, Fahrenheit));
  ASSERT_TRUE(doc.GetFrame(0, false));
  EXPECT_NE(doc.final(), doc.adjusted());
  EXPECT_EQ(doc.final()->type(), Flt32);
  EXPECT_FLOAT_EQ(static_cast<float>(doc.final()->getAt(10)), 10 * 1.8f + 32);
  EXPECT_EQ(doc.adjusted()->getAt(10), 10.0);

  // A refused unit changes nothing, not even the temperature type that came with it: the call asks
  // for Celsius and the document stays at Fahrenheit. Setting the base unit again then ends the
  // conversion, and final shares the adjusted buffer once more.
  EXPECT_FALSE(doc.SetUnit(OBJECT_SIGNAL, Celsius));
  EXPECT_EQ(doc.unit(), TEMPERATURE_FACTORY);
  EXPECT_EQ(doc.tempType(), Fahrenheit);
  ASSERT_TRUE(doc.SetUnit(TEMPERATURE_FACTORY, Celsius));
  ASSERT_TRUE(doc.UpdateFrame(false));
  EXPECT_EQ(doc.final(), doc.adjusted());
}

TEST(ImagerFileFrames, AbatedFramesCarryTheirPresetMap) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->abated = true;
  recording->available = {true, false, true, false, false, false, false, false};
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  ASSERT_TRUE(doc.GetFrame(2, true));
  EXPECT_TRUE(doc.isSuperframe());
  EXPECT_EQ(doc.preset(), 0);
  EXPECT_TRUE(doc.subframeValid(0));
  EXPECT_TRUE(doc.subframeValid(2));
  EXPECT_FALSE(doc.subframeValid(1));
  EXPECT_EQ(doc.adjusted(), doc.original());
  ASSERT_TRUE(doc.subframeMap());
  // The map names the preset behind each pixel. Pixel 1 comes from preset 2, and the value 201 is
  // the frame's 2 * 100 + 1.
  EXPECT_EQ(doc.subframeMap()->uint8()[0], 0);
  EXPECT_EQ(doc.subframeMap()->uint8()[1], 2);
  EXPECT_EQ(doc.original()->getAt(1), 201.0);
  EXPECT_TRUE(doc.UpdateFrame(true));

  // The document shares this recording, so the change reaches its next read. Without presets the
  // abated frame is refused, and the number of the last good frame, 2, is kept.
  recording->abatedPresets.clear();
  EXPECT_FALSE(doc.GetFrame(3, true));
  EXPECT_EQ(doc.frameNumber(), 2);
}

TEST(ImagerFileFrames, SuperframesMergeTheirSubframes) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->presets = {0, 2, 0, 2};
  recording->available = {true, false, true, false, false, false, false, false};
  recording->superframing = true;
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  EXPECT_TRUE(doc.isSuperframing());
  ASSERT_TRUE(doc.GetSuperframe(2, true));
  EXPECT_TRUE(doc.isSuperframe());
  EXPECT_EQ(doc.preset(), 0);
  EXPECT_TRUE(doc.subframeValid(0));
  EXPECT_TRUE(doc.subframeValid(2));
  EXPECT_EQ(doc.adjusted(), doc.original());
  // The superframe at 2 is built from frames 2 and 3: preset 0 supplies 2 * 100 + 5 = 205 and
  // preset 2 supplies 305, so the two sources cannot be mixed up.
  EXPECT_EQ(doc.subframe(0)->getAt(5), 205.0);
  EXPECT_EQ(doc.subframe(2)->getAt(5), 305.0);
  // Every merged pixel is its chosen preset's subframe pixel.
  for (uint32_t i = 0; i < 12; ++i) {
    // The map value selects the subframe to compare with, so it is checked first; another preset
    // would have no subframe to read from.
    const uint8_t chosen = doc.subframeMap()->uint8()[i];
    ASSERT_TRUE(chosen == 0 || chosen == 2) << i;
    EXPECT_EQ(doc.original()->getAt(i), doc.subframe(chosen)->getAt(i)) << i;
  }
  EXPECT_TRUE(doc.UpdateFrame(true));

  // A superframe without a valid subframe is no frame.
  recording->superframeLength = 0;
  // Not everything is kept on failure: the preset falls to 255, while the frame number stays at
  // that of the last good superframe.
  EXPECT_FALSE(doc.GetSuperframe(0, true));
  EXPECT_EQ(doc.preset(), 255);
  EXPECT_EQ(doc.frameNumber(), 2);
}

TEST(ImagerFileFrames, AMergeThatIsRefusedIsNoFrame) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->presets = {0, 2, 0, 2};
  recording->available = {true, false, true, false, false, false, false, false};
  recording->superframing = true;
  // The merge order names neither preset of the superframe: nothing is merged.
  recording->addRecords = [](reduce::CReduceObjectArray& records) {
    // The begin and end pointers come from two separate calls, so both must return the same record
    // for the range to be valid.
    std::fill(std::begin(records.GetAbateCfg(true)->presetOrder), std::end(records.GetAbateCfg(true)->presetOrder),
              uint8_t{1});
  };
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  // This is the first read of the document, so after the refusal there is no earlier frame to fall
  // back on and hasFrame must be false.
  EXPECT_FALSE(doc.GetSuperframe(0, true));
  EXPECT_FALSE(doc.hasFrame());
}

// Reads fail without a recording, and UpdateFrame fails until a first frame has been read. After
// the good read of frame 1, a refused frame number and failing reads must each leave frameNumber
// at 1.
TEST(ImagerFileFrames, FailedReadsKeepTheFrameNumber) {
  auto recording = std::make_shared<CFakeRecording>();
  CImagerFile doc;
  EXPECT_FALSE(doc.GetFrame(0, true));
  EXPECT_FALSE(doc.GetSuperframe(0, true));
  ASSERT_TRUE(doc.Attach(recording));
  EXPECT_FALSE(doc.UpdateFrame(true));
  ASSERT_TRUE(doc.GetFrame(1, true));
  EXPECT_FALSE(doc.GetFrame(6, true));
  recording->failReads = true;
  EXPECT_FALSE(doc.GetFrame(0, true));
  EXPECT_FALSE(doc.GetSuperframe(0, true));
  EXPECT_EQ(doc.frameNumber(), 1);
}

TEST(ImagerFileFrames, RenderedOutputThroughThePalette) {
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(std::make_shared<CFakeRecording>()));
  // UInt16 is not accepted as an output format. The format stays invalid, and a frame read
  // afterwards renders nothing.
  doc.setScaledFormat(UInt16);
  EXPECT_EQ(doc.scaledFormat(), InvalidDataType);
  ASSERT_TRUE(doc.GetFrame(0, true));
  EXPECT_FALSE(doc.scaled());

  doc.setScaledFormat(RGBA32);
  EXPECT_EQ(doc.scaledFormat(), RGBA32);
  ASSERT_TRUE(doc.UpdateFrame(true));
  ASSERT_TRUE(doc.scaled());
  EXPECT_EQ(doc.scaled()->type(), RGBA32);
  ASSERT_EQ(doc.scaled()->size(), 12u);
  // The default palette is grey: the darkest and the brightest pixel differ.
  const SRGBA* rgba = doc.scaled()->rgba32();
  for (uint32_t i = 0; i < 12; ++i) {
    EXPECT_EQ(rgba[i].r, rgba[i].g) << i;
    EXPECT_EQ(rgba[i].g, rgba[i].b) << i;
    EXPECT_EQ(rgba[i].a, 255) << i;
  }
  EXPECT_LT(rgba[0].r, rgba[11].r);
  // Rendering the next frame in the same format and size must reuse this buffer. Also, rgba points
  // into it and is read again in the last check, so the buffer has to stay alive after the switch
  // to UInt8.
  const auto first = doc.scaled();
  ASSERT_TRUE(doc.GetFrame(1, true));
  EXPECT_EQ(doc.scaled(), first);

  doc.setScaledFormat(UInt8);
  ASSERT_TRUE(doc.UpdateFrame(false));
  ASSERT_TRUE(doc.scaled());
  EXPECT_EQ(doc.scaled()->type(), UInt8);

  // A target of another size is left alone.
  std::vector<uint8_t> small(6, 7);
  // The view is 3 x 2 and the frame 4 x 3. Rendering into it anyway would write 12 bytes into a
  // vector of 6.
  doc.UpdateScaled(TypedImageView{UInt8, small.data(), 3, 2, 1, 3, 6});
  EXPECT_EQ(small, std::vector<uint8_t>(6, 7));
  std::vector<SRGB> rgb(12);
  // A target supplied by the caller may have a format other than the document's own, which is
  // UInt8 by now. The 12 pixels take 36 bytes, 12 for each row of 4. Frame 1 is still current, so
  // the red value must equal the one rendered earlier.
  doc.UpdateScaled(TypedImageView{RGB24, rgb.data(), 4, 3, 1, 12, 36});
  EXPECT_EQ(rgb[11].r, rgba[11].r);
}

}  // namespace
}  // namespace zvk::file::test
