#pragma once
// What the frame-header filters of frames without a camera header share: the frame
// information they make up themselves, and the byte size of a caller's image view.

#include <cstdint>
#include <span>

#include "zvk/DateTime.h"
#include "zvk/TypedData.h"
#include "zvk/reduce/FrameInfoReduceObject.h"

namespace zvk::reduce::priv {

/// True when the view asks for pixels: width, height and depth all non-zero.
inline bool WantsPixels(const TypedImageView& view) { return view.width != 0 && view.height != 0 && view.depth != 0; }

/// The bytes the view's memory holds: depth x height x row stride, 0 when that overflows.
inline uint64_t ViewCapacity(const TypedImageView& view) {
  if (view.data == nullptr) return 0;
  const unsigned __int128 bytes = static_cast<unsigned __int128>(view.depth) * view.height * view.rowStride;
  return bytes > UINT64_MAX ? 0 : static_cast<uint64_t>(bytes);
}

/// The view's memory as bytes.
inline std::span<uint8_t> ViewBytes(const TypedImageView& view) {
  return {static_cast<uint8_t*>(view.data), static_cast<size_t>(ViewCapacity(view))};
}

/// Takes the running frame number and advances it, wrapping from 65535 to 0.
inline uint16_t NextFrameNumber(uint16_t& counter) { return counter++; }

/// Stamps a frame that carries no header of its own: preset 0, frame number `frame`, the
/// current UTC time, the status flag set and no extra items; with `fromPc` the time source
/// becomes "PC", otherwise it keeps its value.
inline void StampHeaderlessFrame(CFrameInfoReduceObject& info, uint64_t frame, bool fromPc) {
  info.preset = 0;
  info.frame = static_cast<int64_t>(frame);
  info.time = CDateTime::Now();
  if (fromPc) info.timeSource = TIME_SOURCE_PC;
  info.frameFlag = true;
  info.valid = true;
  info.extra.Clear();
}

}  // namespace zvk::reduce::priv
