// Default behaviour of a stream: one preset (0), superframes assembled from the presets
// that follow each other, and every read and write refused.

#include <array>

#include "zvk/files/ImagerFile.h"

namespace zvk::file {

namespace {
// Size of the local flag arrays below, and the least number of views and flags that GetSuperframe
// accepts.
constexpr size_t kPresets = 8;
}

int IImagerFileStream::GetInitialPreset() { return 0; }

// The lowest available preset wins. The result is -1 both when the availability query is refused
// and when it reports no preset.
int IImagerFileStream::GetFirstAvailablePreset() {
  std::array<bool, kPresets> flags{};
  if (!GetAvailablePresets(flags)) return -1;
  for (size_t p = 0; p < kPresets; ++p) {
    if (flags[p]) return static_cast<int>(p);
  }
  return -1;
}

int IImagerFileStream::GetPreset(unsigned) { return 0; }
CDateTime IImagerFileStream::GetTime(unsigned) { return CDateTime(); }
EUnit IImagerFileStream::baseUnit() { return COUNTS; }
ETempType IImagerFileStream::baseTempType() { return Celsius; }
bool IImagerFileStream::IsSuperframing() { return false; }
bool IImagerFileStream::IsPresetSequencing() { return false; }
bool IImagerFileStream::IsAbated() { return false; }

// A span shorter than 4 is refused before anything is written. Longer spans are cleared to their
// end, so callers here that pass 8 flags read false for presets 1 to 7.
bool IImagerFileStream::GetAvailablePresets(Span<bool> flags) {
  if (flags.size() < 4) return false;
  for (bool& flag : flags) flag = false;
  flags[0] = true;
  return true;
}

int IImagerFileStream::GetNumAvailablePresets() {
  std::array<bool, kPresets> flags{};
  if (!GetAvailablePresets(flags)) return 0;
  int count = 0;
  for (bool flag : flags) count += flag ? 1 : 0;
  return count;
}

bool IImagerFileStream::GetAbatedPresets(Span<bool> flags) {
  for (bool& flag : flags) flag = false;
  return false;
}

bool IImagerFileStream::GetReduceObjectsForFrame(unsigned, uint8_t&, CReduceObjectArray&) { return false; }
bool IImagerFileStream::GetFrame(TypedImageView, unsigned, uint8_t&, CReduceObjectArray&) { return false; }

// The read is finished on return: `pending` is cleared first, whatever GetFrame then reports, so a
// caller finds no outstanding read to wait for.
bool IImagerFileStream::GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset,
                                         CReduceObjectArray& records, IPendingFrameRead*& pending) {
  pending = nullptr;
  return GetFrame(dst, frame, preset, records);
}
bool IImagerFileStream::GetAbatedFrame(TypedImageView, unsigned, TypedImageView, CReduceObjectArray&) {
  return false;
}

// Lists `frame` first, then neighbours whose presets continue the available list. With presets 0,
// 1 and 2 available and frame 10 at preset 1, the forward search tests frame 11 for preset 2 and
// gives {10, 11}; the backward one tests frame 9 for preset 0 and gives {10, 9}.
bool IImagerFileStream::GetSubframeNumbers(unsigned frame, Span<unsigned> numbers, uint8_t& count,
                                           bool backwards) {
  std::array<bool, kPresets> flags{};
  if (!GetAvailablePresets(flags)) return false;
  std::array<int, kPresets> available{};
  size_t n = 0;
  for (size_t p = 0; p < kPresets; ++p) {
    if (flags[p]) available[n++] = static_cast<int>(p);
  }
  if (n == 0) return false;
  const int preset = GetPreset(frame);
  if (preset < 0 || preset >= static_cast<int>(kPresets)) return false;
  // Every listed frame needs a slot; a caller with fewer than the presets gets a refusal
  // instead of a write past its array.
  if (numbers.size() < n) return false;
  numbers[0] = frame;
  count = 1;
  if (n == 1) return true;
  size_t k = 0;
  while (k < n && available[k] != preset) ++k;
  // A frame whose preset is not listed as available is treated as the first available one.
  // Backwards that leaves nothing to search, so the frame stands alone.
  if (k == n) k = 0;
  if (!backwards) {
    for (size_t j = k + 1; j < n; ++j) {
      const unsigned f = frame + count;
      if (f < frame) break;  // no frame numbers past the top of the range
      // `count` grows only on a match, so a missing preset does not use up a frame number. From
      // frame 10 at preset 0, if frame 11 has preset 2, it fails for preset 1 and is tried again,
      // and taken, for preset 2.
      if (GetPreset(f) == available[j]) numbers[count++] = f;
    }
  } else {
    for (size_t j = k; j-- > 0;) {
      if (frame < count) break;  // no frame numbers below 0
      const unsigned f = frame - count;
      if (GetPreset(f) == available[j]) numbers[count++] = f;
    }
  }
  return true;
}

// Views and flags are indexed by preset, not by reading order. A superframe may be incomplete and
// still succeed, so callers must look at `valid`. After a failed GetFrame, the flags of the frames
// read before it stay set.
bool IImagerFileStream::GetSuperframe(Span<TypedImageView> views, unsigned frame, Span<bool> valid,
                                      CReduceObjectArray& records) {
  if (views.size() < kPresets || valid.size() < kPresets) return false;
  for (size_t p = 0; p < kPresets; ++p) valid[p] = false;
  std::array<unsigned, kPresets> numbers{};
  uint8_t count = 0;
  if (!GetSubframeNumbers(frame, numbers, count, false)) return false;
  for (uint8_t i = 0; i < count; ++i) {
    const int p = GetPreset(numbers[i]);
    if (p < 0 || p >= static_cast<int>(kPresets)) return false;
    uint8_t preset = 0;
    if (!GetFrame(views[p], numbers[i], preset, records)) return false;
    valid[p] = true;
  }
  return true;
}

bool IImagerFileStream::PutFrame(TypedImageView, uint8_t, CReduceObjectArray&) { return false; }
bool IImagerFileStream::PutFrame(TypedImageView, TypedImageView, CReduceObjectArray&) { return false; }
bool IImagerFileStream::PutFrame(Span<const uint8_t>, uint8_t, CDateTime) { return false; }

}  // namespace zvk::file
