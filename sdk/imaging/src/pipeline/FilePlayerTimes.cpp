// Frame times: pairing infrared frames with the visible frame nearest in time, and the
// mapping between frame numbers and times.

#include <cstdint>

#include "zvk/files/ImagerFile.h"
#include "zvk/imaging/FilePlayer.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk::ir {

using file::IImagerFileStream;

namespace {

// Playback that moves by at most this many frames walks from the previous pairing, and
// frames this close to either end walk from that end.
constexpr int64_t kLocalWalk = 10;

// Distance between two tick counts without overflow, whatever their signs.
uint64_t Distance(int64_t a, int64_t b) {
  const auto ua = static_cast<uint64_t>(a), ub = static_cast<uint64_t>(b);
  return a > b ? ua - ub : ub - ua;
}

// The frame i in 1 .. count - 1 with time(i - 1) <= t <= time(i), or the nearer of the
// pair the search ended on (the later one at equal distance); frame 0 with one frame.
// Times out of order give some frame in range, never one outside it.
template <class TimeOf>
uint32_t Bisect(uint32_t count, int64_t t, TimeOf timeOf) {
  if (count < 2) return 0;
  int64_t lo = 1, hi = int64_t{count} - 1;
  int64_t mid = (lo + hi) / 2;
  while (lo <= hi) {
    if (timeOf(static_cast<uint32_t>(mid)) < t) {
      lo = mid + 1;
    } else if (timeOf(static_cast<uint32_t>(mid - 1)) <= t) {
      break;
    } else {
      hi = mid - 1;
    }
    mid = (lo + hi) / 2;
  }
  // Only times out of order let the midpoint fall to 0, which has no earlier neighbour.
  if (mid < 1) mid = 1;
  const uint32_t later = static_cast<uint32_t>(mid);
  return Distance(t, timeOf(later - 1)) < Distance(timeOf(later), t) ? later - 1 : later;
}

}  // namespace

int64_t CFilePlayer::VisibleTicks(uint32_t frame) const {
  IImagerFileStream* v = visibleStream();
  return v != nullptr ? v->GetTime(frame).asFiletime() : -1;
}

uint32_t CFilePlayer::ChooseVisibleFrame(uint32_t n, uint32_t visibleFrames) {
  const int64_t t = m_irFrameTime.asFiletime();
  const int64_t last = int64_t{visibleFrames} - 1;
  // Visits from `from` towards `to`, both inclusive, keeping the frame nearest to t (the
  // first visited on a tie); stops right after the first frame beyond t.
  const auto walk = [&](int64_t from, int64_t to, int step) {
    int64_t best = from;
    uint64_t bestDistance = UINT64_MAX;
    for (int64_t f = from; step > 0 ? f <= to : f >= to; f += step) {
      const int64_t ticks = VisibleTicks(static_cast<uint32_t>(f));
      const uint64_t distance = Distance(ticks, t);
      if (distance < bestDistance) {
        best = f;
        bestDistance = distance;
      }
      if (step > 0 ? ticks > t : ticks < t) break;
    }
    return static_cast<uint32_t>(best);
  };
  const int64_t moved = int64_t{n} - int64_t{m_lastReadFrame};
  if (m_lastReadFrame != kNoFrame && m_lastReadVisibleFrame != kNoFrame && moved >= -kLocalWalk &&
      moved <= kLocalWalk) {
    // The visible stream may have fewer frames than the previous pairing assumed.
    const int64_t from = m_lastReadVisibleFrame < visibleFrames ? int64_t{m_lastReadVisibleFrame} : last;
    return moved > 0 ? walk(from, last, +1) : walk(from, 0, -1);
  }
  if (n <= kLocalWalk) return walk(0, last, +1);
  if (int64_t{n} >= int64_t{numFrames()} - kLocalWalk) return walk(last, 0, -1);
  if (!m_visibleTimesKnown) {
    m_visibleFirstTime = visibleStream()->GetTime(0);
    m_visibleLastTime = visibleStream()->GetTime(static_cast<uint32_t>(last));
    m_visibleTimesKnown = true;
  }
  if (t < m_visibleFirstTime.asFiletime()) return 0;
  if (t > m_visibleLastTime.asFiletime()) return static_cast<uint32_t>(last);
  return Bisect(visibleFrames, t, [this](uint32_t f) { return VisibleTicks(f); });
}

CDateTime CFilePlayer::getTimeForFrame(uint32_t n) {
  CDateTime time = CDateTime::FromTimestampFiletime(0, CDateTime::Unknown, std::nullopt);
  IImagerFileStream* s = stream();
  if (s == nullptr) return time;
  reduce::CReduceObjectArray records;
  uint8_t preset = 0;
  // A frame whose records cannot be read has no frame information: the empty time.
  (void)s->GetReduceObjectsForFrame(n, preset, records);
  if (const auto info = records.GetFrameInfoForStream(m_streamIndex, preset, true)) time = info->time;
  return time;
}

int64_t CFilePlayer::FrameInfoTicks(uint32_t frame) { return getTimeForFrame(frame).asFiletime(); }

uint32_t CFilePlayer::getFrameForTime(CDateTime t) {
  const uint32_t count = numFrames();
  if (count == 0) return 0;
  if (t < getTimeForFrame(0)) return 0;
  if (t > getTimeForFrame(count - 1)) return count - 1;
  return Bisect(count, t.asFiletime(), [this](uint32_t f) { return FrameInfoTicks(f); });
}

}  // namespace zvk::ir
