// Finding frames by preset: every frame, whole superframes, complete preset sequences or
// frames of one preset, within a budget of candidates.

#include <algorithm>

#include "ImagerFileData.h"

namespace zvk::file {

namespace {

// Negative filters are modes, while 0 and above name the preset to find. Another negative value,
// such as -4, matches no frame, so its search ends at the budget or the edge of the recording.
constexpr int32_t kEveryFrame = -1;
constexpr int32_t kSuperframes = -2;
constexpr int32_t kPresetSequence = -3;

// The candidate walks of the filters -3 and 0 and above, over one recording.
class CFrameSearch {
 public:
  // Keeps a reference to the stream and the bare sequence pointer, so a search must not outlive
  // the call that made it.
  CFrameSearch(IImagerFileStream& stream, const uint32_t* sequence, uint32_t sequenceCount, int32_t filter)
      : m_stream(stream), m_sequence(sequence), m_count(sequenceCount), m_filter(filter),
        m_frames(stream.numFrames()) {}

  uint32_t frames() const { return m_frames; }

  bool Qualifies(int64_t frame) const {
    // Accepts any signed position, so the walks may hand over candidates beyond either edge.
    if (frame < 0 || frame >= m_frames) return false;
    if (m_filter >= 0) return m_stream.GetPreset(static_cast<uint32_t>(frame)) == m_filter;
    if (m_filter != kPresetSequence) return false;
    // The sequence must fit before the end: frames past the last one never match.
    if (frame + m_count > m_frames) return false;
    // With the sequence 0, 1, 2, frame 4 matches when frames 4, 5 and 6 have these presets; a
    // recording of 6 frames was already refused above, as 4 + 3 > 6. An empty sequence matches
    // each frame in range.
    for (uint32_t k = 0; k < m_count; ++k)
      if (m_stream.GetPreset(static_cast<uint32_t>(frame + k)) != static_cast<int>(m_sequence[k])) return false;
    return true;
  }

  // Examines start, start + step, ... ; `step` is +1 or -1.
  bool Walk(int64_t start, int step, uint32_t& frame, bool& atEnd, uint32_t maxTries) const {
    // The first candidate is free of charge, hence the + 1; 64 bits keep the largest maxTries from
    // wrapping to 0.
    uint64_t budget = uint64_t{maxTries} + 1;
    for (int64_t f = start;; f += step) {
      // Tested before the budget, so running out of both counts as the end: with 10 frames and
      // maxTries 9, a fruitless walk from 0 sets atEnd. Going forwards, `frame` keeps its old
      // value.
      if (f < 0 || f >= m_frames) {
        atEnd = true;
        if (f < 0) frame = 0;
        return false;
      }
      // Reports the first frame not examined: from 0 with maxTries 9, frames 0 to 9 are tried and
      // `frame` becomes 10.
      if (budget == 0) {
        frame = static_cast<uint32_t>(f);
        return false;
      }
      if (Qualifies(f)) {
        frame = static_cast<uint32_t>(f);
        return true;
      }
      --budget;
    }
  }

  // start first, then start - 1, start + 1, start - 2, ... : the earlier frame wins at
  // equal distance.
  bool Outward(uint32_t start, uint32_t& frame, uint32_t maxTries) const {
    if (Qualifies(start)) {
      frame = start;
      return true;
    }
    // A -3 search counts the start among each side's candidates.
    const uint64_t budget = uint64_t{maxTries} + (m_filter == kPresetSequence ? 0 : 1);
    // Each side has its own budget. With maxTries 3, a preset search tries up to 4 frames on
    // either side of the start, a sequence search 3.
    uint64_t usedLow = 0, usedHigh = 0;
    for (int64_t distance = 1;; ++distance) {
      const int64_t low = int64_t{start} - distance;
      const int64_t high = int64_t{start} + distance;
      // A side that reaches its edge or spends its budget drops out while the other goes on. When
      // both are out the search fails and `frame` is left unwritten.
      const bool lowOn = low >= 0 && usedLow < budget;
      const bool highOn = high < m_frames && usedHigh < budget;
      if (!lowOn && !highOn) return false;
      if (lowOn) {
        ++usedLow;
        if (Qualifies(low)) {
          frame = static_cast<uint32_t>(low);
          return true;
        }
      }
      if (highOn) {
        ++usedHigh;
        if (Qualifies(high)) {
          frame = static_cast<uint32_t>(high);
          return true;
        }
      }
    }
  }

 private:
  IImagerFileStream& m_stream;
  const uint32_t* m_sequence;
  uint32_t m_count;
  int32_t m_filter;
  // Signed and 64 bits wide, so that comparisons with positions below 0 or past the 32-bit range
  // hold.
  int64_t m_frames;
};

// The length of the superframe that starts (or, backwards, ends) at `frame`; 0 when the
// stream cannot tell. A length of 0 is no step, so it counts as unknown.
uint32_t SuperframeLength(IImagerFileStream& stream, uint32_t frame, bool backwards) {
  // Room for the eight subframes a superframe can have; the numbers are dropped and only their
  // count is used.
  unsigned numbers[8] = {};
  uint8_t count = 0;
  if (!stream.GetSubframeNumbers(frame, Span<unsigned>(numbers, 8), count, backwards)) return 0;
  return count;
}

}  // namespace

bool CImagerFile::FirstFrame(int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries) {
  atEnd = false;
  IImagerFileStream* s = m_data->stream();
  if (s == nullptr) return false;
  const CFrameSearch search(*s, m_data->presetSequence, m_data->presetSequenceCount, filter);
  if (filter == kEveryFrame || filter == kSuperframes) {
    if (search.frames() == 0) {
      atEnd = true;
      return false;
    }
    // Frame 0 is taken as the start of the first superframe without asking the stream. maxTries
    // plays no part in these two modes.
    frame = 0;
    return true;
  }
  return search.Walk(0, +1, frame, atEnd, maxTries);
}

bool CImagerFile::LastFrame(int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries) {
  atEnd = false;
  IImagerFileStream* s = m_data->stream();
  if (s == nullptr) return false;
  const CFrameSearch search(*s, m_data->presetSequence, m_data->presetSequenceCount, filter);
  const uint32_t n = search.frames();
  // Has to come before n - 1 is formed, which would wrap to 4294967295.
  if (n == 0) {
    frame = 0;
    atEnd = true;
    return false;
  }
  if (filter == kEveryFrame) {
    frame = n - 1;
    return true;
  }
  if (filter == kSuperframes) {
    const uint32_t length = SuperframeLength(*s, n - 1, true);
    // A length above n would wrap the subtraction. With 10 frames and a last superframe of 4, the
    // result is 6, covering 6 to 9.
    if (length == 0 || length > n) return false;
    frame = n - length;
    return true;
  }
  return search.Walk(int64_t{n} - 1, -1, frame, atEnd, maxTries);
}

bool CImagerFile::NextFrame(uint32_t current, int32_t filter, uint32_t& frame, bool& atEnd, uint32_t maxTries) {
  atEnd = false;
  IImagerFileStream* s = m_data->stream();
  if (s == nullptr) return false;
  const CFrameSearch search(*s, m_data->presetSequence, m_data->presetSequenceCount, filter);
  if (filter == kEveryFrame || filter == kSuperframes) {
    // In 64 bits the largest `current` gives a value past the end instead of wrapping to frame 0.
    uint64_t next = uint64_t{current} + 1;
    if (filter == kSuperframes) {
      // The length is counted from `current`, which should therefore be a superframe's first
      // frame: 4 with length 4 leads to 8.
      const uint32_t length = SuperframeLength(*s, current, false);
      if (length == 0) return false;
      next = uint64_t{current} + length;
    }
    if (next >= search.frames()) {
      atEnd = true;
      return false;
    }
    frame = static_cast<uint32_t>(next);
    return true;
  }
  return search.Walk(int64_t{current} + 1, +1, frame, atEnd, maxTries);
}

bool CImagerFile::PreviousFrame(uint32_t current, int32_t filter, uint32_t& frame, bool& atEnd,
                                uint32_t maxTries) {
  atEnd = false;
  IImagerFileStream* s = m_data->stream();
  if (s == nullptr) return false;
  // Nothing lies before frame 0, and current - 1 would wrap in the branches below.
  if (current == 0) {
    frame = 0;
    atEnd = true;
    return false;
  }
  if (filter == kEveryFrame) {
    frame = current - 1;
    return true;
  }
  if (filter == kSuperframes) {
    // Looks at the superframe that ends just before `current`: from 8 with length 4, the result is
    // 4.
    const uint32_t length = SuperframeLength(*s, current - 1, true);
    if (length == 0 || length > current) return false;
    frame = current - length;
    return true;
  }
  const CFrameSearch search(*s, m_data->presetSequence, m_data->presetSequenceCount, filter);
  return search.Walk(int64_t{current} - 1, -1, frame, atEnd, maxTries);
}

bool CImagerFile::NearestFrame(uint32_t target, int32_t filter, uint32_t& frame, uint32_t maxTries) {
  IImagerFileStream* s = m_data->stream();
  if (s == nullptr) return false;
  const CFrameSearch search(*s, m_data->presetSequence, m_data->presetSequenceCount, filter);
  const uint32_t n = search.frames();
  if (n == 0) {
    frame = target;
    return false;
  }
  // A target of 500 in a recording of 100 frames starts the search at 99.
  const uint32_t start = std::min(target, n - 1);
  if (filter == kEveryFrame) {
    frame = start;
    return true;
  }
  if (filter == kSuperframes) {
    const uint32_t length = SuperframeLength(*s, start, true);
    // Only start + 1 frames exist up to `start`. For start 7 and length 4 the result is 4; start 2
    // with length 4 is refused, as the subtraction would wrap.
    if (length == 0 || length > start + 1) return false;
    frame = start - length + 1;
    return true;
  }
  return search.Outward(start, frame, maxTries);
}

}  // namespace zvk::file
