// Finding frames for playback: every frame, the frames of one preset, whole superframes
// as the stream numbers them, or complete superframes only, with the report of frames
// that break the superframe order.

#include <algorithm>
#include <cstdint>

#include "zvk/files/ImagerFile.h"
#include "zvk/imaging/FilePlayer.h"

namespace zvk::ir {

using file::IImagerFileStream;

namespace {

constexpr int kEveryFrame = -1;
constexpr int kSuperframes = -2;
constexpr int kCompleteSuperframes = -3;

// Where an incomplete superframe's first frame counts as a discard.
enum class EBrokenStarts { Report, ExceptAtEnd, Ignore };

enum class EWalkEnd { Found, PastBound, StepLimit };

// Walks over one stream's presets for one search; frame numbers are 64-bit so that no
// step past either end of the 32-bit range wraps around.
class CPresetWalk {
 public:
  CPresetWalk(IImagerFileStream& stream, const uint32_t* presets, uint32_t count, uint32_t framesAtAttach,
              bool okToDiscardEnds, bool* discarded)
      : m_stream(stream), m_presets(presets), m_count(count), m_framesAtAttach(framesAtAttach),
        m_okToDiscardEnds(okToDiscardEnds), m_discarded(discarded) {}

  // The stream's preset of `f` as a signed byte; -1 for frames it cannot have.
  int Preset(int64_t f) const {
    if (f < 0 || f > int64_t{UINT32_MAX}) return -1;
    return static_cast<int8_t>(m_stream.GetPreset(static_cast<uint32_t>(f)));
  }

  // A complete superframe starts at `f`. Frames past the last one answer -1, so a
  // superframe cut off by the end of the recording never passes.
  bool Sequence(int64_t f) const {
    if (m_count == 0) return false;
    for (uint32_t k = 0; k < m_count; ++k)
      if (Preset(f + k) != static_cast<int>(m_presets[k])) return false;
    return true;
  }

  bool Qualifies(int selector, int64_t f) const {
    return selector == kCompleteSuperframes ? Sequence(f) : Preset(f) == selector;
  }

  void Discard() const {
    if (m_discarded != nullptr) *m_discarded = true;
  }

  // `f` failed the sequence check; a failing frame of the first preset is the start of an
  // incomplete superframe.
  void NoteBrokenStart(int64_t f, EBrokenStarts rule) const {
    if (m_discarded == nullptr || rule == EBrokenStarts::Ignore || Preset(f) != static_cast<int>(m_presets[0]))
      return;
    const bool atEnd = f > int64_t{m_framesAtAttach} - int64_t{m_count};
    if (rule == EBrokenStarts::Report || !atEnd || !m_okToDiscardEnds) Discard();
  }

  // The walk moves from `from` to its neighbour `to`: a preset other than the one that
  // should follow breaks the order.
  void NoteMove(int64_t from, int64_t to) const {
    if (m_discarded == nullptr) return;
    const int p = Preset(from);
    if (p == -1) return;
    if (Preset(to) != Following(p, to > from ? +1 : -1)) Discard();
  }

  bool FirstPresetAt(int64_t f) const { return Preset(f) == static_cast<int>(m_presets[0]); }

  // Tests from, from + step, ... inside lo..hi. `frame` receives the frame found, or the
  // next one to test when the step limit ends the walk.
  EWalkEnd Walk(int selector, int64_t from, int step, int64_t lo, int64_t hi, uint32_t maxSteps,
                EBrokenStarts rule, uint32_t& frame) const {
    const bool superframes = selector == kCompleteSuperframes;
    uint64_t steps = 0;
    for (int64_t f = from;;) {
      if (f < lo || f > hi) return EWalkEnd::PastBound;
      if (Qualifies(selector, f)) {
        frame = static_cast<uint32_t>(f);
        return EWalkEnd::Found;
      }
      if (superframes) NoteBrokenStart(f, rule);
      const int64_t next = f + step;
      if (++steps > maxSteps) {
        if (next >= 0 && next <= int64_t{UINT32_MAX}) frame = static_cast<uint32_t>(next);
        return EWalkEnd::StepLimit;
      }
      if (superframes && next >= lo && next <= hi) NoteMove(f, next);
      f = next;
    }
  }

 private:
  // The available preset after (step +1) or before (step -1) `p`, cyclically; -1 when p
  // is not available.
  int Following(int p, int step) const {
    for (uint32_t k = 0; k < m_count; ++k) {
      if (static_cast<int>(m_presets[k]) != p) continue;
      const uint32_t j = step > 0 ? (k + 1) % m_count : (k + m_count - 1) % m_count;
      return static_cast<int>(m_presets[j]);
    }
    return -1;
  }

  IImagerFileStream& m_stream;
  const uint32_t* m_presets;
  uint32_t m_count;
  uint32_t m_framesAtAttach;
  bool m_okToDiscardEnds;
  bool* m_discarded;
};

// The length of the superframe that starts (or, backwards, ends) at `frame`; 0 when the
// stream cannot tell, since a step of no frames would never move.
uint32_t SuperframeLength(IImagerFileStream& stream, int64_t frame, bool backwards) {
  if (frame < 0 || frame > int64_t{UINT32_MAX}) return 0;
  unsigned numbers[8] = {};
  uint8_t count = 0;
  if (!stream.GetSubframeNumbers(static_cast<uint32_t>(frame), file::Span<unsigned>(numbers, 8), count, backwards))
    return 0;
  return count;
}

// The last frame a walk may test: frames past the recording never qualify, so a bound
// beyond it would only spend time.
int64_t WalkTop(uint32_t end, uint32_t frames) { return std::min<int64_t>(end, int64_t{frames} - 1); }

// A walk's end as a search answers it: found, or not found and perhaps out of range (the
// step limit is neither).
bool Answer(EWalkEnd end, bool& outOfRange) {
  outOfRange = end == EWalkEnd::PastBound;
  return end == EWalkEnd::Found;
}

bool Store(uint32_t& frame, int64_t value) {
  if (value < 0 || value > int64_t{UINT32_MAX}) return false;
  frame = static_cast<uint32_t>(value);
  return true;
}

}  // namespace


bool CFilePlayer::FirstFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                             uint32_t maxSteps, bool* discarded) {
  outOfRange = false;
  if (discarded != nullptr) *discarded = false;
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  if (selector == kSuperframes && m_discardIncompleteSuperframes) selector = kCompleteSuperframes;
  if (selector == kEveryFrame || selector == kSuperframes) {
    frame = start;
    outOfRange = start > end;
    return !outOfRange;
  }
  const CPresetWalk walk(*s, m_availablePresets, m_numAvailablePresets, m_numFramesAtAttach,
                         m_okToDiscardFirstAndLastSuperframe, discarded);
  switch (walk.Walk(selector, start, +1, start, WalkTop(end, s->numFrames()), maxSteps, EBrokenStarts::Report,
                    frame)) {
    case EWalkEnd::Found:
      // A recording that opens with an incomplete superframe.
      if (selector == kCompleteSuperframes && start == 0 && frame != 0 && !m_okToDiscardFirstAndLastSuperframe)
        walk.Discard();
      return true;
    case EWalkEnd::PastBound:
      outOfRange = true;
      return false;
    case EWalkEnd::StepLimit:
      break;
  }
  return false;
}

bool CFilePlayer::NextFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start,
                            uint32_t end, uint32_t maxSteps, bool* discarded) {
  outOfRange = false;
  if (discarded != nullptr) *discarded = false;
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  if (selector == kSuperframes && m_discardIncompleteSuperframes) selector = kCompleteSuperframes;
  const int64_t c = std::max(current, start);
  if (selector == kEveryFrame || selector == kSuperframes) {
    int64_t next = c + 1;
    if (selector == kSuperframes) {
      const uint32_t length = SuperframeLength(*s, c, false);
      if (length == 0) return false;
      next = c + length;
    }
    Store(frame, next);
    outOfRange = next > int64_t{end};
    return !outOfRange;
  }
  const CPresetWalk walk(*s, m_availablePresets, m_numAvailablePresets, m_numFramesAtAttach,
                         m_okToDiscardFirstAndLastSuperframe, discarded);
  return Answer(
      walk.Walk(selector, c + 1, +1, start, WalkTop(end, s->numFrames()), maxSteps, EBrokenStarts::ExceptAtEnd, frame),
      outOfRange);
}

bool CFilePlayer::PreviousFrame(uint32_t current, int selector, uint32_t& frame, bool& outOfRange, uint32_t start,
                                uint32_t end, uint32_t maxSteps, bool* discarded) {
  outOfRange = false;
  if (discarded != nullptr) *discarded = false;
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  if (selector == kSuperframes && m_discardIncompleteSuperframes) selector = kCompleteSuperframes;
  const int64_t c = current > end ? int64_t{end} + 1 : int64_t{current};
  if (c <= int64_t{start}) {
    frame = start;
    outOfRange = true;
    return false;
  }
  const int64_t p = c - 1;
  if (selector == kEveryFrame) return Store(frame, p);
  if (selector == kSuperframes) {
    const uint32_t length = SuperframeLength(*s, p, true);
    // A superframe that ends at p cannot begin before frame 0.
    if (length == 0 || length > c) return false;
    return Store(frame, c - length);
  }
  const CPresetWalk walk(*s, m_availablePresets, m_numAvailablePresets, m_numFramesAtAttach,
                         m_okToDiscardFirstAndLastSuperframe, discarded);
  const int64_t from = std::min(p, WalkTop(end, s->numFrames()));
  switch (walk.Walk(selector, from, -1, start, from, maxSteps, EBrokenStarts::Report, frame)) {
    case EWalkEnd::Found:
      return true;
    case EWalkEnd::PastBound:
      if (selector == kCompleteSuperframes && start == 0 && !walk.FirstPresetAt(0) &&
          !m_okToDiscardFirstAndLastSuperframe)
        walk.Discard();
      outOfRange = true;
      return false;
    case EWalkEnd::StepLimit:
      break;
  }
  return false;
}

bool CFilePlayer::LastFrame(int selector, uint32_t& frame, bool& outOfRange, uint32_t start, uint32_t end,
                            uint32_t maxSteps, bool* discarded) {
  outOfRange = false;
  if (discarded != nullptr) *discarded = false;
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  const uint32_t frames = s->numFrames();
  if (frames == 0) {
    frame = 0;
    outOfRange = true;
    return false;
  }
  if (selector == kSuperframes && m_discardIncompleteSuperframes) selector = kCompleteSuperframes;
  if (selector == kEveryFrame) {
    frame = end;
    return true;
  }
  if (selector == kSuperframes) {
    const uint32_t length = SuperframeLength(*s, end, true);
    if (length == 0) return false;
    const int64_t first = int64_t{end} - length + 1;
    if (first < int64_t{start}) {
      outOfRange = true;
      return false;
    }
    return Store(frame, first);
  }
  const CPresetWalk walk(*s, m_availablePresets, m_numAvailablePresets, m_numFramesAtAttach,
                         m_okToDiscardFirstAndLastSuperframe, discarded);
  const int64_t from = WalkTop(end, frames);
  return Answer(walk.Walk(selector, from, -1, start, from, maxSteps, EBrokenStarts::ExceptAtEnd, frame), outOfRange);
}

bool CFilePlayer::NearestFrame(uint32_t target, int selector, uint32_t& frame, uint32_t start, uint32_t end,
                               uint32_t maxSteps, bool* discarded) {
  if (discarded != nullptr) *discarded = false;
  IImagerFileStream* s = stream();
  if (s == nullptr) return false;
  const uint32_t frames = s->numFrames();
  if (frames == 0) {
    frame = target;
    return false;
  }
  if (selector == kSuperframes && m_discardIncompleteSuperframes) selector = kCompleteSuperframes;
  if (selector == kEveryFrame || selector == kSuperframes) {
    if (start > end) return false;
    const uint32_t t = std::clamp(target, start, end);
    if (selector == kEveryFrame) {
      frame = t;
      return true;
    }
    const uint32_t length = SuperframeLength(*s, t, true);
    if (length == 0) return false;
    return Store(frame, std::max<int64_t>(int64_t{t} - length + 1, start));
  }
  const int64_t lo = start;
  const int64_t hi = WalkTop(end, frames);
  if (lo > hi) return false;
  const int64_t t = std::clamp<int64_t>(target, lo, hi);
  const CPresetWalk walk(*s, m_availablePresets, m_numAvailablePresets, m_numFramesAtAttach,
                         m_okToDiscardFirstAndLastSuperframe, discarded);
  if (selector != kCompleteSuperframes) {
    if (walk.Qualifies(selector, t)) return Store(frame, t);
    uint64_t steps = 0;
    for (int64_t d = 1;; ++d) {
      const bool lowOn = t - d >= lo;
      const bool highOn = t + d <= hi;
      if (!lowOn && !highOn) return false;
      if (++steps > maxSteps) return false;
      // The lower candidate first: it wins at equal distance.
      if (lowOn && walk.Qualifies(selector, t - d)) return Store(frame, t - d);
      if (highOn && walk.Qualifies(selector, t + d)) return Store(frame, t + d);
    }
  }
  // Two walks from t, downward first; each tests t itself unless t is its own bound.
  int64_t down = t, up = t;
  bool downOn = t > lo, upOn = t < hi;
  uint64_t downSteps = 0, upSteps = 0;
  const auto advance = [&](int64_t& f, bool& on, uint64_t& steps, int step, int64_t bound) {
    if (walk.Sequence(f)) return true;
    if (f == bound || ++steps > maxSteps) {
      on = false;
    } else {
      walk.NoteMove(f, f + step);
      f += step;
    }
    return false;
  };
  while (downOn || upOn) {
    if (downOn && advance(down, downOn, downSteps, -1, lo)) return Store(frame, down);
    if (upOn && advance(up, upOn, upSteps, +1, hi)) return Store(frame, up);
  }
  return false;
}

}  // namespace zvk::ir
