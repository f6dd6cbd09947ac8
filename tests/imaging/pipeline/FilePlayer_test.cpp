// The file player over in-memory recordings: opening and attaching, navigation by preset
// and superframe, frame and superframe reads, pairing with visible frames, and the
// mapping between frame numbers and times.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <numeric>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "FakeImagerFile.h"
#include "zvk/File.h"
#include "zvk/imaging/FilePlayer.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using test::CFakeImagerFile;
using test::CFakeImagerStream;
using test::FakeCatalogue;
using test::kFakeFirstTicks;

// Passed as maxSteps wherever a test is not about the step limit, so that a failed search is down
// to presets and bounds alone.
constexpr uint32_t kAll = CFilePlayer::kNoStepLimit;
constexpr int64_t kMs = 10000;  // FILETIME ticks per millisecond

// Repeats the pattern and cuts it off in mid-pattern once the length is reached: Cycle({0, 1, 2},
// 8) gives 0 1 2 0 1 2 0 1. The pattern must not be empty when frames is above zero, because the
// outer loop ends only once enough values were added.
std::vector<int> Cycle(std::initializer_list<int> pattern, size_t frames) {
  std::vector<int> out;
  while (out.size() < frames)
    for (int p : pattern)
      if (out.size() < frames) out.push_back(p);
  return out;
}

// Builds a one-stream recording with one frame per entry of presets. The availability flags are
// cleared first, so just the listed presets count as available, whatever the fake starts with. The
// two lists are independent: by default only preset 0 is available even if the frames carry 0, 1
// and 2, so tests about superframes have to pass the full list.
std::shared_ptr<CFakeImagerFile> Recording(std::vector<int> presets, const std::vector<int>& available = {0}) {
  auto rec = std::make_shared<CFakeImagerFile>();
  rec->at(0).presets = std::move(presets);
  rec->at(0).available.fill(false);
  for (int p : available) rec->at(0).available[p] = true;
  return rec;
}

// Tests let the first pixel carry the frame number, so this tells which frame landed in a buffer.
// For RGB24 it is the first byte of the pixel. 8-bit images hold the number modulo 256 only, and a
// type not handled gives all ones, which matches no frame number used here.
uint64_t FirstPixel(const TypedImage& image) {
  switch (image.type) {
    case UInt8:
    case RGB24: return *static_cast<const uint8_t*>(image.data);
    case UInt16: return *static_cast<const uint16_t*>(image.data);
    default: return ~uint64_t{0};
  }
}

// The visible frame a brute-force scan pairs with time t (the earlier one on a tie).
uint32_t NearestByScan(CFakeImagerStream& visible, int64_t t) {
  // Starting at frame 0 and replacing it only on a strictly smaller distance is what keeps the
  // earlier frame on a tie. The scan visits the whole stream, so it needs no ordering of the times
  // and can serve as the reference for the player's faster search.
  uint32_t best = 0;
  for (uint32_t f = 1; f < visible.numFrames(); ++f) {
    const int64_t d = std::abs(visible.timeAt(f).asFiletime() - t);
    if (d < std::abs(visible.timeAt(best).asFiletime() - t)) best = f;
  }
  return best;
}

class FilePlayerTest : public ::testing::Test {
 protected:
  // The catalogue is reached through a function and outlives the fixture, so paths registered by
  // one test would still open in the next if they were left in it.
  void TearDown() override { FakeCatalogue().clear(); }

  // Declared before the player because the player is built with its address. Members are destroyed
  // in reverse order, so the data also outlives the player.
  SImageData data;
  CFilePlayer player{&data};
};

// ---- Navigation ------------------------------------------------------------------------

enum class EOp { First, Next, Previous, Last, Nearest };

// One navigation call with its settings and expected results. The selector picks what to look for:
// 0 and up a preset, -1 any frame, -3 complete superframes. With -2 superframes are meant, which
// act like -3 while incomplete ones are discarded and otherwise follow the stream's own superframe
// numbering. The defaults describe a search for the first complete superframe over the whole
// recording.
struct SNavCase {
  const char* name;
  std::vector<int> presets;
  std::vector<int> available = {0, 1, 2};
  EOp op = EOp::First;
  uint32_t from = 0;  // current frame, or the target of a nearest-frame search
  int selector = -3;
  uint32_t start = 0;
  std::optional<uint32_t> end = std::nullopt;  // the last frame when empty
  // Decides whether an incomplete superframe at either end of the recording is passed over
  // silently (true) or reported through the discarded flag (false). Gaps in the middle are
  // reported either way, as the kDropped cases show.
  bool okToDiscardEnds = true;
  bool discardIncomplete = true;
  // Counts steps beyond the first frame tested, so 0 still tests one frame. In kP012 preset 1 sits
  // at frame 1: searching from frame 0 fails with 0 steps and succeeds with 1.
  uint32_t maxSteps = kAll;
  uint32_t superframeLength = 0;
  bool found = true;
  // Left empty, the frame output is not compared. It can be set together with found = false, since
  // some failed searches still leave a defined frame number, such as the start bound after a
  // previous-frame request there.
  std::optional<uint32_t> frame = std::nullopt;
  // Has to stay false in nearest-frame cases, because that search has no such output.
  bool outOfRange = false;
  bool discarded = false;
};

// Presets 1 2 0 1 2 0 1 2 0: the first complete superframe starts at frame 2, and the 0 at frame 8
// opens one that is cut off.
const std::vector<int> kP120 = Cycle({1, 2, 0}, 9);          // opens inside a superframe
// Complete superframes start at frames 0, 3 and 6, so both ends are whole and no discard is
// expected.
const std::vector<int> kP012 = Cycle({0, 1, 2}, 9);          // three whole superframes
// Complete superframes start at 0 and 3. The one opened at frame 6 lacks preset 2, which makes 3
// the last valid answer.
const std::vector<int> kTrailing = Cycle({0, 1, 2}, 8);      // ends in 0 1
// Superframes at 0 and 5 are complete. The one opened at frame 3 goes from preset 0 straight to 2,
// so a search from 0 has to pass over it and report a discard away from the ends.
const std::vector<int> kDropped = {0, 1, 2, 0, 2, 0, 1, 2};  // frame of preset 1 lost at 4
// Frames 3 to 5 carry no preset, leaving complete superframes at 0 and 6 with a gap that searches
// have to cross in both directions.
const std::vector<int> kRuns = {0, 1, 2, -1, -1, -1, 0, 1, 2};

// Gives preset 0 to each frame except those listed, which get 3, so the distance from a search
// target to its candidates can be set exactly. The listed positions must be below frames, as they
// index the vector directly.
std::vector<int> Sparse(size_t frames, std::initializer_list<size_t> threes) {
  std::vector<int> out(frames, 0);
  for (size_t f : threes) out[f] = 3;
  return out;
}

// The initializers have to follow the member order of SNavCase. Expected frames can be checked by
// hand: in kP012 a nearest search from 4 finds superframes at 3 (1 away) and 6 (2 away) and
// answers 3, while from 5 the distances are 2 and 1 and it answers 6. For preset 3 around target
// 100, frames 98 and 102 tie and the lower wins. Frames 96 and 102 are 4 and 2 away, so 102 wins,
// and with 96 alone a limit of 3 steps falls one short.
const SNavCase kNavCases[] = {
    {.name = "broken opening is a discard when ends may not be discarded", .presets = kP120,
     .okToDiscardEnds = false, .frame = 2, .discarded = true},
    {.name = "broken opening passes silently when ends may be discarded", .presets = kP120, .frame = 2},
    {.name = "superframes while discarding act as complete superframes", .presets = kP120, .selector = -2,
     .okToDiscardEnds = false, .frame = 2, .discarded = true},
    {.name = "superframes without discarding start at the bound", .presets = kP120, .selector = -2,
     .discardIncomplete = false, .frame = 0},
    {.name = "trailing incomplete superframe passes silently", .presets = kTrailing, .op = EOp::Next, .from = 3,
     .found = false, .outOfRange = true},
    {.name = "trailing incomplete superframe is a discard when ends may not be", .presets = kTrailing,
     .op = EOp::Next, .from = 3, .okToDiscardEnds = false, .found = false, .outOfRange = true, .discarded = true},
    {.name = "dropped frame: broken start and order break", .presets = kDropped, .op = EOp::Next, .frame = 5,
     .discarded = true},
    {.name = "next complete superframe", .presets = kP012, .op = EOp::Next, .frame = 3},
    {.name = "order break seen by the nearest search", .presets = kDropped, .op = EOp::Nearest, .from = 4,
     .frame = 5, .discarded = true},
    {.name = "next frame from before the bounds", .presets = kP012, .op = EOp::Next, .from = 1, .selector = -1,
     .start = 4, .frame = 5},
    {.name = "next frame past the end bound", .presets = kP012, .op = EOp::Next, .from = 8, .selector = -1,
     .found = false, .outOfRange = true},
    {.name = "next frame never wraps past the top frame number", .presets = kP012, .op = EOp::Next,
     .from = 0xFFFFFFFF, .selector = -1, .end = 0xFFFFFFFF, .found = false, .outOfRange = true},
    {.name = "previous frame from beyond the end answers the end", .presets = kP012, .op = EOp::Previous,
     .from = 20, .selector = -1, .end = 6, .frame = 6},
    {.name = "previous frame at the start bound", .presets = kP012, .op = EOp::Previous, .from = 4,
     .selector = -1, .start = 4, .found = false, .frame = 4, .outOfRange = true},
    {.name = "previous complete superframe", .presets = kP012, .op = EOp::Previous, .from = 6, .frame = 3},
    {.name = "previous search reaching a broken opening", .presets = kP120, .op = EOp::Previous, .from = 2,
     .okToDiscardEnds = false, .found = false, .outOfRange = true, .discarded = true},
    {.name = "last complete superframe before a trailing one", .presets = kTrailing, .op = EOp::Last,
     .frame = 3},
    {.name = "last complete superframe, trailing one is a discard", .presets = kTrailing, .op = EOp::Last,
     .okToDiscardEnds = false, .frame = 3, .discarded = true},
    {.name = "last frame is the end bound", .presets = kP012, .op = EOp::Last, .selector = -1, .end = 5,
     .frame = 5},
    {.name = "first frame of a preset", .presets = kP012, .selector = 1, .frame = 1},
    {.name = "last frame of a preset", .presets = kP012, .op = EOp::Last, .selector = 1, .frame = 7},
    {.name = "previous frame of a preset", .presets = kP012, .op = EOp::Previous, .from = 7, .selector = 1,
     .frame = 4},
    {.name = "next frame of a preset", .presets = kP012, .op = EOp::Next, .from = 2, .selector = 2, .frame = 5},
    {.name = "no step beyond the first frame tested", .presets = kP012, .selector = 1, .maxSteps = 0,
     .found = false, .frame = 1},
    {.name = "one step beyond the first frame tested", .presets = kP012, .selector = 1, .maxSteps = 1,
     .frame = 1},
    {.name = "nearest frame of a preset below the target", .presets = Cycle({0, 1, 2, 3}, 200),
     .available = {0, 1, 2, 3}, .op = EOp::Nearest, .from = 100, .selector = 3, .frame = 99},
    {.name = "nearest frame of a preset: the lower wins a tie", .presets = Sparse(200, {98, 102}),
     .available = {0, 3}, .op = EOp::Nearest, .from = 100, .selector = 3, .frame = 98},
    {.name = "nearest frame of a preset: the upper when nearer", .presets = Sparse(200, {96, 102}),
     .available = {0, 3}, .op = EOp::Nearest, .from = 100, .selector = 3, .frame = 102},
    {.name = "nearest frame of a preset within the step limit", .presets = Sparse(200, {96}),
     .available = {0, 3}, .op = EOp::Nearest, .from = 100, .selector = 3, .maxSteps = 3, .found = false},
    {.name = "nearest complete superframe below", .presets = kP012, .op = EOp::Nearest, .from = 4, .frame = 3},
    {.name = "nearest complete superframe above", .presets = kP012, .op = EOp::Nearest, .from = 5, .frame = 6},
    {.name = "nearest complete superframe inside one frame", .presets = kP012, .op = EOp::Nearest, .from = 4,
     .start = 4, .end = 4, .found = false},
    {.name = "stream's superframes: next", .presets = kP012, .op = EOp::Next, .selector = -2,
     .discardIncomplete = false, .superframeLength = 3, .frame = 3},
    {.name = "stream's superframes: previous", .presets = kP012, .op = EOp::Previous, .from = 6, .selector = -2,
     .discardIncomplete = false, .superframeLength = 3, .frame = 3},
    {.name = "stream's superframes: last", .presets = kP012, .op = EOp::Last, .selector = -2,
     .discardIncomplete = false, .superframeLength = 3, .frame = 6},
    {.name = "stream's superframes: last starts before the bounds", .presets = kP012, .op = EOp::Last,
     .selector = -2, .start = 7, .discardIncomplete = false, .superframeLength = 3, .found = false,
     .outOfRange = true},
    {.name = "stream's superframes: nearest", .presets = kP012, .op = EOp::Nearest, .from = 4, .selector = -2,
     .discardIncomplete = false, .superframeLength = 3, .frame = 3},
    {.name = "frames without preset break the order", .presets = kRuns, .op = EOp::Next, .frame = 6,
     .discarded = true},
    {.name = "walking back over frames without preset", .presets = kRuns, .op = EOp::Previous, .from = 6,
     .frame = 0},
    {.name = "nearest preset across frames without preset", .presets = kRuns, .op = EOp::Nearest, .from = 4,
     .selector = 2, .frame = 2},
    {.name = "nearest superframe across frames without preset", .presets = kRuns, .op = EOp::Nearest, .from = 4,
     .frame = 6},
    {.name = "end bound far beyond the recording", .presets = kP012, .op = EOp::Next, .selector = 5,
     .end = 0xFFFFFFFE, .found = false, .outOfRange = true},
    {.name = "last superframe with the end bound beyond the recording", .presets = kTrailing, .op = EOp::Last,
     .end = 0xFFFFFFFE, .frame = 3},
    {.name = "nearest with target and end bound beyond the recording", .presets = kP012, .op = EOp::Nearest,
     .from = 0xFFFFFFF0, .selector = 1, .end = 0xFFFFFFFE, .frame = 7},
};

TEST_F(FilePlayerTest, NavigationFindsFramesAndReportsDiscards) {
  for (const SNavCase& c : kNavCases) {
    SCOPED_TRACE(c.name);
    auto rec = Recording(c.presets, c.available);
    rec->at(0).superframeLength = c.superframeLength;
    ASSERT_TRUE(player.Attach(rec));
    // The player is shared by all cases, so both discard settings are applied for each one rather
    // than carried over from the case before.
    player.setOkToDiscardFirstAndLastSuperframe(c.okToDiscardEnds);
    player.setDiscardIncompleteSuperframes(c.discardIncomplete);
    const uint32_t end = c.end.value_or(static_cast<uint32_t>(c.presets.size() - 1));
    // Larger than any frame number expected in the table, so an output that was not written fails
    // the comparison.
    uint32_t frame = 0xDEAD;
    // The flags start out wrong on purpose. discarded begins as the opposite of what is expected,
    // so each call has to write it, and outOfRange begins as true, so a call that stays in range
    // has to clear it.
    bool outOfRange = true, discarded = !c.discarded;
    bool found = false;
    switch (c.op) {
      case EOp::First:
        found = player.FirstFrame(c.selector, frame, outOfRange, c.start, end, c.maxSteps, &discarded);
        break;
      case EOp::Next:
        found = player.NextFrame(c.from, c.selector, frame, outOfRange, c.start, end, c.maxSteps, &discarded);
        break;
      case EOp::Previous:
        found = player.PreviousFrame(c.from, c.selector, frame, outOfRange, c.start, end, c.maxSteps, &discarded);
        break;
      case EOp::Last:
        found = player.LastFrame(c.selector, frame, outOfRange, c.start, end, c.maxSteps, &discarded);
        break;
      case EOp::Nearest:
        // NearestFrame does not report running out of range. Clearing the flag here lets the
        // shared check below hold for these cases too.
        outOfRange = false;
        found = player.NearestFrame(c.from, c.selector, frame, c.start, end, c.maxSteps, &discarded);
        break;
    }
    EXPECT_EQ(found, c.found);
    if (c.frame) {
      EXPECT_EQ(frame, *c.frame);
    }
    EXPECT_EQ(outOfRange, c.outOfRange);
    EXPECT_EQ(discarded, c.discarded);
    // Navigation asks for presets only: no pixels are read.
    EXPECT_TRUE(rec->at(0).reads.empty());
    // Several cases put the end bound near the top of the 32-bit range. The search must then stop
    // at the real frame count instead of asking the stream for frames it does not have.
    EXPECT_EQ(rec->at(0).pastEndRequests, 0u);
  }
}

TEST_F(FilePlayerTest, NavigationWithoutRecordingOrSuperframeNumbersFails) {
  // An arbitrary value that must survive the two calls below: without a recording the flags are
  // cleared but the frame output is left alone.
  uint32_t frame = 7;
  bool outOfRange = true, discarded = true;
  EXPECT_FALSE(player.FirstFrame(-1, frame, outOfRange, 0, 5, kAll, &discarded));
  EXPECT_FALSE(outOfRange || discarded);
  // Both flags are raised again so that the next calls must clear them. NearestFrame does not take
  // outOfRange, so it is still true when NextFrame is called further down, which gives the check
  // there its meaning.
  outOfRange = discarded = true;
  EXPECT_FALSE(player.NearestFrame(3, -1, frame, 0, 5, kAll, &discarded));
  EXPECT_FALSE(discarded);
  EXPECT_EQ(frame, 7u);

  // A stream that cannot number its superframes stops the search without running out of range.
  auto rec = Recording(kP012, {0, 1, 2});
  rec->at(0).faults.subframeNumbers = true;
  ASSERT_TRUE(player.Attach(rec));
  // Needed to reach the fault: while incomplete superframes are discarded, selector -2 is answered
  // from the presets instead of the stream's superframe numbers.
  player.setDiscardIncompleteSuperframes(false);
  // The discarded output is optional; these calls pass null for it.
  EXPECT_FALSE(player.NextFrame(0, -2, frame, outOfRange, 0, 8, kAll, nullptr));
  EXPECT_FALSE(outOfRange);
  EXPECT_FALSE(player.PreviousFrame(6, -2, frame, outOfRange, 0, 8, kAll, nullptr));
  EXPECT_FALSE(outOfRange);
  EXPECT_FALSE(player.LastFrame(-2, frame, outOfRange, 0, 8, kAll, nullptr));
  EXPECT_FALSE(player.NearestFrame(4, -2, frame, 0, 8, kAll, nullptr));

  // A recording that loses its frames after the attach has nothing to find.
  rec->at(0).presets.clear();
  EXPECT_FALSE(player.LastFrame(-1, frame, outOfRange, 0, 8, kAll, nullptr));
  // The last frame of an empty recording is answered as 0 with the out-of-range flag set. The
  // frame count is therefore taken at the time of the call and not remembered from the attach.
  EXPECT_EQ(frame, 0u);
  EXPECT_TRUE(outOfRange);
  EXPECT_FALSE(player.NearestFrame(4, 1, frame, 0, 8, kAll, nullptr));
  // frame was 0 before this call, so the 4 shows that a failed nearest search hands back its
  // target.
  EXPECT_EQ(frame, 4u);
}

// Recordings with hostile presets (runs of -1, presets never available) and bounds far
// past the end: every frame found lies inside the bounds and qualifies, and the stream is
// never asked for anything but presets.
TEST_F(FilePlayerTest, NavigationOverHostilePresetsStaysInBounds) {
  // A fixed seed and plain modulo instead of a library distribution, so each run goes through the
  // same rounds and a failing round number can be reproduced.
  std::mt19937 random(11);
  const auto pick = [&](uint32_t n) { return static_cast<uint32_t>(random() % n); };
  // -1 is listed twice to make runs of frames without a preset common. Preset 9 occurs in frames
  // but is not made available below, where only 0 to 3 are considered.
  const int presetChoices[] = {-1, -1, 0, 1, 2, 3, 9};
  const int selectors[] = {-3, -2, -1, 0, 1, 2, 3, 7};
  const uint32_t stepLimits[] = {0, 1, 5, kAll};
  for (int round = 0; round < 300; ++round) {
    std::vector<int> presets(1 + pick(40));
    for (int& p : presets) p = presetChoices[pick(7)];
    auto rec = Recording(presets, {});
    for (int p = 0; p < 4; ++p) rec->at(0).available[p] = pick(2) == 0;
    // Turns one preset on whatever the coin flips above gave, because a recording with no
    // available preset is refused by Attach.
    rec->at(0).available[pick(4)] = true;
    ASSERT_TRUE(player.Attach(rec));
    player.setDiscardIncompleteSuperframes(pick(2) == 0);
    player.setOkToDiscardFirstAndLastSuperframe(pick(2) == 0);
    const uint32_t n = static_cast<uint32_t>(presets.size());
    // With n frames the last is n - 1, so a start of up to n + 2 can lie wholly past the
    // recording. The end is either near the top of the 32-bit range or counted from start, which
    // keeps it from falling below start.
    const uint32_t start = pick(n + 3);
    const uint32_t end = pick(4) == 0 ? 0xFFFFFFFE : start + pick(n + 3);
    const int selector = selectors[pick(8)];
    const uint32_t maxSteps = stepLimits[pick(4)];
    const uint32_t from = pick(4) == 0 ? 0xFFFFFFFF : pick(n + 5);
    SCOPED_TRACE(::testing::Message() << "round " << round << " selector " << selector << " bounds " << start
                                      << ".." << end << " from " << from);
    // True for the selectors whose search looks at presets frame by frame. Their answer must be a
    // frame that exists; for the others the check asks for the bounds alone, and those may reach
    // past the recording.
    const bool walks = selector >= 0 || selector == -3 || (selector == -2 && player.discardIncompleteSuperframes());
    // Checks one search result and ignores failed searches. The ASSERT on the frame count must
    // come before the preset lookup, because it returns from the lambda and so keeps a bad frame
    // from indexing past the vector.
    const auto check = [&](bool found, uint32_t frame, bool mayLeaveBounds) {
      if (!found) return;
      SCOPED_TRACE(frame);
      if (!mayLeaveBounds) {
        EXPECT_GE(frame, start);
        EXPECT_LE(frame, end);
      }
      if (!walks) return;
      ASSERT_LT(frame, n);
      if (selector >= 0) {
        EXPECT_EQ(rec->at(0).presets[frame], selector);
      }
    };
    uint32_t frame = 0;
    bool outOfRange = false, discarded = false;
    bool found = player.FirstFrame(selector, frame, outOfRange, start, end, maxSteps, &discarded);
    check(found, frame, false);
    found = player.NextFrame(from, selector, frame, outOfRange, start, end, maxSteps, &discarded);
    check(found, frame, false);
    // Stepping back by the stream's superframes may start before the bound.
    found = player.PreviousFrame(from, selector, frame, outOfRange, start, end, maxSteps, &discarded);
    check(found, frame, selector == -2);
    found = player.LastFrame(selector, frame, outOfRange, start, end, maxSteps, &discarded);
    check(found, frame, false);
    found = player.NearestFrame(from, selector, frame, start, end, maxSteps, &discarded);
    check(found, frame, false);
    EXPECT_EQ(rec->at(0).pastEndRequests, 0u);
    EXPECT_TRUE(rec->at(0).reads.empty());
  }
}

// ---- Opening and attaching -------------------------------------------------------------

TEST_F(FilePlayerTest, AttachSizesBuffersAndSwitchesCorrectionOn) {
  // Source properties of a recording and the clamp settings the attach should derive from them.
  // clampMax is compared only where clamp is true.
  struct SCase {
    const char* name;
    SGuid pixelType;
    EUnit base;
    int32_t adBits;
    bool clamp;
    double clampMax;
  };
  // The upper clamp is the largest count the bit depth can hold: 14 bits give 2^14 - 1 = 16383 and
  // 16 bits give 65535. Clamping needs 16-bit count pixels, counts as base unit and a usable
  // depth; each of the last three cases breaks one of these.
  const SCase cases[] = {
      {"14-bit counts", pixelUInt16, COUNTS, 14, true, 16383.0},
      {"a type derived from 16-bit counts", pixelUInt16PS, COUNTS, 16, true, 65535.0},
      {"float pixels", pixelFlt32, COUNTS, 16, false, 0.0},
      {"radiance", pixelUInt16, RADIANCE_FACTORY, 16, false, 0.0},
      {"a bit depth naming no range", pixelUInt16, COUNTS, 0, false, 0.0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto rec = Recording(kP012, {0, 1, 2});
    rec->at(0).pixelType = c.pixelType;
    rec->at(0).base = c.base;
    rec->at(0).adBits = c.adBits;
    ASSERT_TRUE(player.Attach(rec));
    const auto cfg = data.reduceObjects.GetCorrectionCfg(false);
    ASSERT_TRUE(cfg);
    EXPECT_TRUE(cfg->applyNUC && cfg->applyBP);
    EXPECT_EQ(cfg->clamp, c.clamp);
    if (c.clamp) {
      EXPECT_EQ(cfg->clampMin, 0.0);
      EXPECT_EQ(cfg->clampMax, c.clampMax);
    }
  }

  // The first two members configure the stream and the last two are the buffers expected from it:
  // superframing calls for subframe buffers, abated frames call for a preset map, and a plain
  // recording gets neither.
  struct SKind {
    bool superframing;
    bool abated;
    bool subframes;
    bool presetMap;
  };
  for (const SKind k : {SKind{false, false, false, false}, SKind{false, true, false, true},
                        SKind{true, false, true, true}}) {
    auto rec = Recording(kP012, {0, 1, 2});
    // Width and height differ from each other, so swapping them would fail the size checks.
    rec->at(0).w = 7;
    rec->at(0).h = 5;
    rec->at(0).type = Flt32;
    rec->at(0).superframing = k.superframing;
    rec->at(0).abated = k.abated;
    ASSERT_TRUE(player.Attach(rec));
    EXPECT_EQ(player.width(), 7u);
    EXPECT_EQ(player.height(), 5u);
    EXPECT_EQ(player.dataType(), Flt32);
    EXPECT_EQ(data.original.type, Flt32);
    // Index 7 is the last of the eight subframes. Only presets 0 to 2 are available here, so this
    // shows that the buffers do not stop at the available presets.
    EXPECT_EQ(data.subframes[7].data != nullptr, k.subframes);
    EXPECT_EQ(data.presetMap.data != nullptr, k.presetMap);
    EXPECT_EQ(player.isSuperframing(), k.superframing);
    EXPECT_EQ(player.isAbated(), k.abated);
  }
}

TEST_F(FilePlayerTest, AttachRefusesRecordingsItCannotPlay) {
  // Each case takes a recording that would attach and breaks one property of it, so the refusal
  // can be traced to that property. The lambdas capture nothing, which is what lets them convert
  // to plain function pointers.
  struct SCase {
    const char* name;
    void (*spoil)(CFakeImagerFile&);
  };
  const SCase cases[] = {
      {"records cannot be read", [](CFakeImagerFile& r) { r.hasRecords = false; }},
      {"no source information", [](CFakeImagerFile& r) { r.hasSourceInfo = false; }},
      {"available presets cannot be read", [](CFakeImagerFile& r) { r.at(0).faults.availablePresets = true; }},
      {"no preset available", [](CFakeImagerFile& r) { r.at(0).available.fill(false); }},
      {"no frames", [](CFakeImagerFile& r) { r.at(0).presets.clear(); }},
      {"wider than the buffers can hold", [](CFakeImagerFile& r) { r.at(0).w = 70000; }},
      {"no pixels", [](CFakeImagerFile& r) { r.at(0).h = 0; }},
      {"not a pixel type", [](CFakeImagerFile& r) { r.at(0).type = InvalidDataType; }},
      {"no stream", [](CFakeImagerFile& r) { r.streams.clear(); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A good recording is attached first. The refusal that follows must also let go of this one,
    // so the checks below would fail if the player kept playing it.
    ASSERT_TRUE(player.Attach(Recording(kP012)));
    auto rec = Recording(kP012);
    c.spoil(*rec);
    EXPECT_FALSE(player.Attach(rec));
    EXPECT_FALSE(player.isOpen());
    EXPECT_FALSE(player.file());
    EXPECT_EQ(player.numFrames(), 0u);
    uint32_t frame = 0;
    bool outOfRange = false;
    // With nothing attached, both navigation and reading have to fail cleanly, even for frame 0,
    // which the earlier recording did have.
    EXPECT_FALSE(player.LastFrame(-1, frame, outOfRange, 0, 0, kAll, nullptr));
    EXPECT_FALSE(player.GetFrame(0));
  }
  EXPECT_FALSE(player.Attach(nullptr));
  // Nothing attached: the neutral answers.
  EXPECT_EQ(player.baseUnit(), UNIT_ERROR);
  EXPECT_EQ(player.baseTempType(), Celsius);
  EXPECT_EQ(player.GetPreset(0), -1);
  EXPECT_EQ(player.initialPreset(), -1);
  EXPECT_EQ(player.firstAvailablePreset(), -1);
  bool flags[8] = {};
  EXPECT_FALSE(player.GetAbatedPresets(flags));
  uint8_t preset = 0;
  EXPECT_FALSE(player.GetReduceObjectsForFrame(0, preset));
}

TEST_F(FilePlayerTest, AttachReplacesTheRecordsOfTheRecordingBefore) {
  auto first = Recording(kP012, {0, 1, 2});
  first->at(0).w = 8;
  ASSERT_TRUE(player.Attach(first));
  auto second = Recording(kP012, {0, 2});
  second->at(0).w = 5;
  ASSERT_TRUE(player.Attach(second));
  EXPECT_EQ(player.file(), second);
  const auto info = data.reduceObjects.GetSourceInfo(false);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->imageWidth, 5u);
  // Filled with true beforehand, so a flag that the call leaves unwritten shows up as an available
  // preset.
  bool available[10] = {true, true, true, true, true, true, true, true, true, true};
  ASSERT_TRUE(player.GetAvailablePresets(available));
  EXPECT_EQ(std::vector<bool>(available, available + 10),
            (std::vector<bool>{true, false, true, false, false, false, false, false, false, false}));
  // Only the second recording's presets make up a superframe now: 0 then 2.
  second->at(0).presets = {2, 0, 2, 0, 2};
  uint32_t frame = 0;
  bool outOfRange = false;
  ASSERT_TRUE(player.FirstFrame(-3, frame, outOfRange, 0, 4, kAll, nullptr));
  EXPECT_EQ(frame, 1u);
}

TEST_F(FilePlayerTest, OpensThroughTheRegistryByPathAndByStream) {
  auto rec = Recording(kP012, {0, 1, 2});
  FakeCatalogue()["fake/ir.rec"] = rec;
  ASSERT_TRUE(player.Open(fileSystem(), "fake/ir.rec", 2));
  EXPECT_TRUE(player.isOpen());
  EXPECT_EQ(player.fileName(), "fake/ir.rec");
  EXPECT_EQ(rec->lastOpenFlags, 2u);
  EXPECT_EQ(player.numFrames(), 9u);

  // A failed open also closes the recording opened before it, while the file name already shows
  // the path that was tried.
  EXPECT_FALSE(player.Open(fileSystem(), "fake/none.rec", 2));
  EXPECT_FALSE(player.isOpen());
  EXPECT_EQ(player.fileName(), "fake/none.rec");

  // Reset so that the next check proves the stream open passed its flags on, rather than seeing
  // those left by the path open.
  rec->lastOpenFlags = 0;
  ASSERT_TRUE(player.Open(test::FakeRecordingBytes("fake/ir.rec"), 2));
  EXPECT_EQ(rec->lastOpenFlags, 2u);
  EXPECT_EQ(player.fileName(), "fake/none.rec");  // a byte stream has no path
  player.Close();
  EXPECT_FALSE(player.isOpen());
  EXPECT_EQ(data.original.type, UInt16);  // buffers survive the close
}

TEST_F(FilePlayerTest, TwoStreamRecordingSetsUpTheVisibleSide) {
  auto rec = Recording(kP012);
  // The second stream of one recording plays the visible part. Its size and type are set before
  // the attach, which is when the visible buffer is laid out.
  CFakeImagerStream& visible = rec->AddStream();
  visible.type = RGB24;
  visible.w = 16;
  visible.h = 12;
  ASSERT_TRUE(player.Attach(rec));
  EXPECT_EQ(data.visible.type, RGB24);
  EXPECT_EQ(data.visible.width, 16u);
  // 16 pixels of 3 bytes each, with no padding at the row end.
  EXPECT_EQ(data.visible.rowStride, 48u);
  const auto info = data.reduceObjects.GetSourceInfo(false);
  ASSERT_TRUE(info);
  EXPECT_TRUE(info->kfxFusionSupported);
  const auto fusion = data.reduceObjects.GetObjectByTypeForStream<reduce::CFusionReduceObject>(0, 0, false);
  ASSERT_TRUE(fusion);
  EXPECT_TRUE(fusion->valid);
}

TEST_F(FilePlayerTest, DualOpenPutsTheInfraredRecordingFirst) {
  // The recordings trade places only when the first has a visible pixel type and the second does
  // not. If both are of the same kind, the order of the paths decides, so in the third case an
  // RGB24 recording takes the infrared side.
  struct SCase {
    const char* name;
    EDataType firstType;
    EDataType secondType;
    bool secondIsInfrared;
  };
  const SCase cases[] = {
      {"visible path first", UInt8, UInt16, true},
      {"infrared path first", UInt16, RGB24, false},
      {"both visible", RGB24, UInt8, false},
      {"both infrared", UInt16, Flt32, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto first = Recording(kP012);
    first->at(0).type = c.firstType;
    auto second = Recording(kP012);
    second->at(0).type = c.secondType;
    // Gives the two recordings different widths, so the check of the visible width can tell them
    // apart.
    second->at(0).w = 9;
    FakeCatalogue()["fake/a"] = first;
    FakeCatalogue()["fake/b"] = second;
    ASSERT_TRUE(player.OpenDual(fileSystem(), "fake/a", "fake/b", 2));
    const auto& infrared = c.secondIsInfrared ? second : first;
    const auto& visible = c.secondIsInfrared ? first : second;
    EXPECT_EQ(player.dataType(), infrared->at(0).type);
    // The name stays that of the first path given, even when that recording turned out to be the
    // visible one.
    EXPECT_EQ(player.fileName(), "fake/a");
    // The visible recording is shifted to stream number 1 and the infrared one stays at 0, so two
    // single-stream recordings are addressed like one with two streams.
    EXPECT_EQ(visible->streamOffset(), 1u);
    EXPECT_EQ(infrared->streamOffset(), 0u);
    EXPECT_EQ(data.visible.type, visible->at(0).type);
    EXPECT_EQ(data.visible.width, visible->at(0).w);
    EXPECT_TRUE(data.reduceObjects.GetSourceInfo(false)->kfxFusionSupported);
    // The visible frame of the same number joins each infrared frame.
    ASSERT_TRUE(player.GetFrame(4));
    EXPECT_EQ(data.visibleFrameNumber, 4u);
    // The list must match exactly, so this also shows that the visible frame was read once and no
    // other frame was touched.
    EXPECT_EQ(visible->at(0).reads, std::vector<unsigned>{4});
  }
  // The first path still opens, but one missing recording fails the whole call and leaves the
  // player closed.
  EXPECT_FALSE(player.OpenDual(fileSystem(), "fake/a", "fake/missing", 2));
  EXPECT_FALSE(player.isOpen());
}

// ---- Reading ---------------------------------------------------------------------------

TEST_F(FilePlayerTest, GetFrameFillsTheBuffersAndFrameFacts) {
  auto rec = Recording({0, 1, 2, -1, 1}, {0, 1, 2});
  ASSERT_TRUE(player.Attach(rec));
  // A frame without a preset is stored as -1 in the stream and arrives as 0xFF in the unsigned
  // preset field, with no subframe marked valid.
  struct SCase {
    uint32_t frame;
    uint8_t preset;
    int valid;  // the one subframe marked, -1 none
  };
  // Frame 3 comes last on purpose: it is the last good read that the failure checks after the loop
  // compare with.
  for (const SCase c : {SCase{2, 2, 2}, SCase{4, 1, 1}, SCase{3, 0xFF, -1}}) {
    SCOPED_TRACE(c.frame);
    ASSERT_TRUE(player.GetFrame(c.frame));
    EXPECT_EQ(FirstPixel(data.original), c.frame);
    EXPECT_EQ(data.preset, c.preset);
    EXPECT_EQ(data.frameNumber, c.frame);
    EXPECT_FALSE(data.isAbated || data.isSuperframe);
    for (int p = 0; p < 8; ++p) EXPECT_EQ(data.subframeValid[p], p == c.valid) << p;
    EXPECT_EQ(player.irFrameTime(), rec->at(0).timeAt(c.frame));
    // The frame information is filed under the preset of the frame, and that includes 0xFF for a
    // frame without one.
    const auto info = data.reduceObjects.GetFrameInfo(c.preset, false);
    ASSERT_TRUE(info);
    EXPECT_EQ(info->frame, c.frame);
  }
  // A failed read leaves the frame facts of the last good one.
  rec->at(0).faults.frameAt = 1;
  EXPECT_FALSE(player.GetFrame(1));
  EXPECT_EQ(data.frameNumber, 3u);
  // One past the end: the five frames are numbered 0 to 4.
  EXPECT_FALSE(player.GetFrame(5));
}

TEST_F(FilePlayerTest, AbatedFramesAndSuperframes) {
  auto abated = Recording(kP012, {0, 1, 2});
  abated->at(0).abated = true;
  abated->at(0).abatedPresets = {0, 2};
  ASSERT_TRUE(player.Attach(abated));
  ASSERT_TRUE(player.GetFrame(5));
  EXPECT_TRUE(data.isAbated);
  // Frame 5 holds preset 2 in the pattern, but an abated frame combines several presets and here
  // reports 0, the first in its list.
  EXPECT_EQ(data.preset, 0u);
  EXPECT_EQ(FirstPixel(data.original), 5u);
  const auto* map = static_cast<const uint8_t*>(data.presetMap.data);
  // The map holds one preset number per pixel, alternating between the two abated presets along
  // the row. The validity flags checked next mark the same two.
  EXPECT_EQ(std::vector<uint8_t>(map, map + 4), (std::vector<uint8_t>{0, 2, 0, 2}));
  EXPECT_EQ(std::vector<bool>(data.subframeValid, data.subframeValid + 8),
            (std::vector<bool>{true, false, true, false, false, false, false, false}));
  // The abated presets are asked for as part of reading a frame, so failing to get them fails the
  // read as a whole.
  abated->at(0).faults.abatedPresets = true;
  EXPECT_FALSE(player.GetFrame(5));
  // Without superframe buffers there is nowhere to put subframes.
  EXPECT_FALSE(player.GetSuperframe(0));

  auto super = Recording(kP012, {0, 1, 2});
  super->at(0).superframing = true;
  ASSERT_TRUE(player.Attach(super));
  ASSERT_TRUE(player.GetSuperframe(3));
  EXPECT_TRUE(data.isSuperframe);
  EXPECT_EQ(data.frameNumber, 3u);
  EXPECT_EQ(data.preset, 0u);
  // The superframe starting at frame 3 spreads frames 3, 4 and 5 over subframes 0, 1 and 2, so
  // subframe p must show pixel value 3 + p.
  for (uint32_t p = 0; p < 3; ++p) EXPECT_EQ(FirstPixel(data.subframes[p]), 3 + p) << p;
  EXPECT_EQ(std::vector<bool>(data.subframeValid, data.subframeValid + 8),
            (std::vector<bool>{true, true, true, false, false, false, false, false}));
  super->at(0).faults.superframes = true;
  EXPECT_FALSE(player.GetSuperframe(6));
  // The failed read of superframe 6 must leave the number of the last good one in place.
  EXPECT_EQ(data.frameNumber, 3u);
}

// ---- Visible frames of a two-stream recording --------------------------------------------

class VisiblePairingTest : public FilePlayerTest {
 protected:
  // Infrared frames every 10 ms; visible frames every 30 ms from 4 ms, so no infrared
  // frame lies exactly between two visible ones.
  std::shared_ptr<CFakeImagerFile> TwoStreams(size_t irFrames, size_t visibleFrames) {
    // Infrared frame n lies at 10n ms and visible frame k at 4 + 30k ms, so midpoints between
    // visible frames fall at 19, 49, 79 ms and so on. Infrared frame 1 at 10 ms is 6 ms from
    // visible 0 and pairs with it; frame 2 at 20 ms is 16 ms from visible 0 but 14 ms from visible
    // 1, and pairs with that.
    auto rec = Recording(std::vector<int>(irFrames, 0));
    CFakeImagerStream& v = rec->AddStream();
    v.type = UInt8;
    v.presets.assign(visibleFrames, 0);
    v.firstTicks = kFakeFirstTicks + 4 * kMs;
    v.periodTicks = 30 * kMs;
    // The pixels are 8 bits wide, so the frame number is stored modulo 256. The checks compare the
    // remainder and also the full frame number reported by the player.
    v.pixel = [](uint32_t f, uint32_t, uint32_t) { return f % 256; };
    return rec;
  }
  // Plays the frames in the order given, which matters because the player starts from its previous
  // pairing. The expected partner comes from the full scan, so this is only meant for visible
  // streams whose times ascend. An ASSERT failing here ends this helper, not the test that called
  // it.
  void ExpectPairs(CFakeImagerFile& rec, const std::vector<uint32_t>& frames) {
    CFakeImagerStream& v = rec.at(1);
    for (uint32_t n : frames) {
      SCOPED_TRACE(n);
      ASSERT_TRUE(player.GetFrame(n));
      const uint32_t expected = NearestByScan(v, rec.at(0).timeAt(n).asFiletime());
      EXPECT_EQ(data.visibleFrameNumber, expected);
      EXPECT_EQ(FirstPixel(data.visible), expected % 256);
    }
  }
};

TEST_F(VisiblePairingTest, EachFrameGetsTheVisibleFrameNearestInTime) {
  // The last visible frame lies at 4 + 333 * 30 = 9994 ms and the last infrared one at 9990 ms, so
  // the visible stream covers the whole recording.
  auto rec = TwoStreams(1000, 334);
  ASSERT_TRUE(player.Attach(rec));
  std::vector<uint32_t> sequence(40);
  std::iota(sequence.begin(), sequence.end(), 0);
  ExpectPairs(*rec, sequence);
  // Mixes single steps back, short hops and long jumps in both directions, including the first and
  // last frame, to exercise a remembered pairing that is near, far, before or after the right one.
  ExpectPairs(*rec, {39, 38, 30, 500, 505, 499, 987, 999, 12, 0, 700});

  // Frame by frame, the pairing walks a few visible frames from the previous one ...
  ASSERT_TRUE(player.GetFrame(600));
  // The counter keeps running, so the cost of one read is the difference around it.
  unsigned before = rec->at(1).timeQueries;
  ASSERT_TRUE(player.GetFrame(601));
  EXPECT_LE(rec->at(1).timeQueries - before, 3u);
  // ... and a jump searches by bisection instead of scanning the visible stream.
  before = rec->at(1).timeQueries;
  ASSERT_TRUE(player.GetFrame(300));
  // Frame 300 pairs with visible frame 100, a hundred frames away from the 200 paired before.
  // Walking there would take far more than 24 time queries, while halving 334 frames needs about
  // nine rounds.
  EXPECT_LE(rec->at(1).timeQueries - before, 24u);
}

TEST_F(VisiblePairingTest, ShortOrDisorderedVisibleStreamsStayInRange) {
  // A null times keeps the regular ascending times of TwoStreams; otherwise the function replaces
  // the tick of each visible frame before the attach.
  struct SCase {
    const char* name;
    size_t visibleFrames;
    void (*times)(CFakeImagerStream&);
  };
  const SCase cases[] = {
      {"one visible frame", 1, nullptr},
      {"visible stream far shorter", 5, nullptr},
      {"equal times", 60,
       [](CFakeImagerStream& v) { v.ticks.assign(v.presets.size(), kFakeFirstTicks + 500 * kMs); }},
      {"times in random order", 60,
       [](CFakeImagerStream& v) {
         std::mt19937 random(7);
         for (size_t f = 0; f < v.presets.size(); ++f)
           v.ticks.push_back(kFakeFirstTicks + static_cast<int64_t>(random() % 3000) * kMs);
       }},
      {"times descending", 60,
       [](CFakeImagerStream& v) {
         // With 60 frames the times run from 3000 ms down to 50 ms, so the subtraction stays
         // positive.
         for (size_t f = 0; f < v.presets.size(); ++f)
           v.ticks.push_back(kFakeFirstTicks + static_cast<int64_t>(3000 - 50 * f) * kMs);
       }},
      {"frames without times", 60, [](CFakeImagerStream& v) { v.ticks.assign(v.presets.size(), 0); }},
  };
  // Holds runs of neighbours, steps back and long jumps up to the last infrared frame, 299, so
  // both the walk from the previous pairing and the search after a jump meet the odd times.
  const std::vector<uint32_t> plays = {0, 1, 2, 3, 11, 150, 151, 149, 160, 290, 299, 298, 40, 41};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    auto rec = TwoStreams(300, c.visibleFrames);
    if (c.times) c.times(rec->at(1));
    ASSERT_TRUE(player.Attach(rec));
    for (uint32_t n : plays) {
      ASSERT_TRUE(player.GetFrame(n)) << n;
      // For disordered times the test asks only that the partner exists, not that it is the
      // nearest, since a search that relies on order cannot promise that.
      EXPECT_LT(data.visibleFrameNumber, c.visibleFrames) << n;
    }
    // Ascending times pair exactly as a scan would.
    if (!c.times) ExpectPairs(*rec, plays);
    EXPECT_EQ(rec->at(1).pastEndRequests, 0u);
  }

  // A visible stream that shrinks after a pairing is walked from its new last frame.
  auto rec = TwoStreams(300, 100);
  ASSERT_TRUE(player.Attach(rec));
  ASSERT_TRUE(player.GetFrame(290));
  // Makes sure the remembered partner lies well past the 20 frames left after the resize;
  // otherwise the next read would not test a stale position. Infrared frame 290 at 2900 ms pairs
  // with visible frame 97 at 2914 ms.
  ASSERT_GT(data.visibleFrameNumber, 50u);
  rec->at(1).presets.resize(20);
  ASSERT_TRUE(player.GetFrame(289));
  // Visible frame 19 now lies at 574 ms and is the closest one left to infrared frame 289 at 2890
  // ms.
  EXPECT_EQ(data.visibleFrameNumber, 19u);
  EXPECT_EQ(rec->at(1).pastEndRequests, 0u);
  // One without frames has nothing to pair.
  rec->at(1).presets.clear();
  // Without a visible partner the whole read fails, although the infrared frame itself is still
  // there.
  EXPECT_FALSE(player.GetFrame(288));
}

TEST_F(VisiblePairingTest, ShorterVisibleRecordingOfADualOpenKeepsItsLastFrame) {
  auto ir = Recording(std::vector<int>(50, 0));
  auto visible = Recording(std::vector<int>(10, 0));
  visible->at(0).type = UInt8;
  FakeCatalogue()["fake/ir"] = ir;
  FakeCatalogue()["fake/vis"] = visible;
  ASSERT_TRUE(player.OpenDual(fileSystem(), "fake/ir", "fake/vis", 2));
  for (uint32_t n : {3u, 9u, 10u, 49u}) {
    ASSERT_TRUE(player.GetFrame(n)) << n;
    // Two separate recordings pair by frame number and not by time, limited to the last visible
    // frame: 3 gives 3 and 9 gives 9, while 10 and 49 both give 9.
    EXPECT_EQ(data.visibleFrameNumber, std::min(n, 9u)) << n;
  }
  EXPECT_EQ(visible->at(0).pastEndRequests, 0u);
  visible->at(0).faults.frames = true;
  // A failed visible read fails the call as a whole, even though the infrared recording has no
  // fault.
  EXPECT_FALSE(player.GetFrame(5));
}

// ---- Frame numbers and times -----------------------------------------------------------

TEST_F(FilePlayerTest, FrameNumbersAndTimesMapBothWays) {
  // Without a recording the time is the zero FILETIME with an unknown time zone, and the reverse
  // lookup answers frame 0, so callers have to check isOpen to tell this from a real first frame.
  const CDateTime unattached = player.getTimeForFrame(3);
  EXPECT_EQ(unattached.asFiletime(), 0);
  EXPECT_EQ(unattached.timeZoneType(), CDateTime::Unknown);
  EXPECT_EQ(player.getFrameForTime(CDateTime::Now()), 0u);

  auto rec = Recording(Cycle({0, 1}, 10), {0, 1});
  ASSERT_TRUE(player.Attach(rec));
  for (uint32_t f : {0u, 5u, 9u}) EXPECT_EQ(player.getTimeForFrame(f), rec->at(0).timeAt(f)) << f;

  // Builds a time the given number of milliseconds after the first frame; negative values lie
  // before it. The frames are 10 ms apart, so frame f lies at 10f.
  const auto at = [](int64_t ms) { return CDateTime(SFileTime{kFakeFirstTicks + ms * kMs}); };
  struct SCase {
    const char* name;
    int64_t ms;
    uint32_t frame;
  };
  // Times outside the recording are held to its first or last frame. A tie goes to the later frame
  // here: 35 ms is 5 ms from both frame 3 and frame 4 and gives 4. The pairing of visible frames
  // differs, as it keeps the earlier one.
  const SCase cases[] = {
      {"before the first frame", -5000, 0}, {"the first frame", 0, 0},
      {"a frame's own time", 60, 6},         {"exactly between two frames", 35, 4},
      {"nearer the earlier frame", 34, 3},   {"nearer the later frame", 36, 4},
      {"the last frame", 90, 9},             {"after the last frame", 90000, 9},
  };
  for (const SCase& c : cases) EXPECT_EQ(player.getFrameForTime(at(c.ms)), c.frame) << c.name;

  // Times out of order or all equal give some frame of the recording, never one beyond it.
  std::mt19937 random(3);
  // Round 0 gives all ten frames the same time; the other two draw times from 0 to 99 ms in no
  // order.
  for (int round = 0; round < 3; ++round) {
    rec->at(0).ticks.clear();
    for (size_t f = 0; f < 10; ++f)
      rec->at(0).ticks.push_back(round == 0 ? kFakeFirstTicks : kFakeFirstTicks + int64_t(random() % 100) * kMs);
    // The queries run from before the earliest possible frame time to past the latest one, so both
    // edges of the search are covered.
    for (int64_t ms = -10; ms <= 110; ms += 7) EXPECT_LT(player.getFrameForTime(at(ms)), 10u) << round << " " << ms;
  }

  // Times FILETIME cannot count (beyond the year 30828) order by their fields but have
  // no ticks; the search still answers a frame of the recording.
  const CDateTime farFuture(CDate(31500, 1, 1), CTime(), CDateTime::Utc, std::nullopt);
  rec->at(0).times.clear();
  // Nine ordinary times followed by one without ticks. The time searched for, in the year 31000,
  // falls between frames 8 and 9, so the choice between neighbours has to cope with distances it
  // cannot compute from ticks.
  for (int64_t f = 0; f < 9; ++f) rec->at(0).times.push_back(at(10 * f));
  rec->at(0).times.push_back(farFuture);
  EXPECT_LT(player.getFrameForTime(CDateTime(CDate(31000, 1, 1), CTime(), CDateTime::Utc, std::nullopt)), 10u);
  rec->at(0).times.clear();
  EXPECT_EQ(rec->at(0).pastEndRequests, 0u);

  // A frame without frame information counts as the empty time.
  rec->at(0).frameInfo = false;
  EXPECT_EQ(player.getTimeForFrame(2), CDateTime());
  EXPECT_LT(player.getFrameForTime(at(40)), 10u);

  // One frame: always frame 0.
  ASSERT_TRUE(player.Attach(Recording({0})));
  // A single frame leaves no neighbour to compare with, so times on either side of it must give 0.
  EXPECT_EQ(player.getFrameForTime(at(500)), 0u);
  EXPECT_EQ(player.getFrameForTime(at(-500)), 0u);
}

TEST(FilePlayer, VisibleDataTypes) {
  // Dual opening uses this split to decide which recording is infrared. UInt8 counts as visible
  // but Int8 does not, and single-channel 16-bit data counts as infrared while RGB48 is visible.
  for (EDataType t : {UInt8, RGB24, RGB48, RGBA32, RGBA64}) EXPECT_TRUE(IsVisibleDataType(t)) << t;
  // InvalidDataType must answer false as well, so an unset type is not taken for a visible image.
  for (EDataType t : {Int8, Int16, UInt16, Int32, UInt32, Int64, UInt64, Flt32, Flt64, InvalidDataType})
    EXPECT_FALSE(IsVisibleDataType(t)) << t;
}

}  // namespace
}  // namespace zvk::ir
