// The R770 filter: IR frames through the shared header mapping, screen and YUV frames
// through the UYVY conversion.

#include "zvk/reduce/R770Filter.h"

#include "framefilters/FrameFilterSupport.h"
#include "../FrameBytes.h"
#include "R770Support.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/R770Header.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

// Parses R770 frames of three types: F7M2 holds 16-bit IR pixels followed by a camera header,
// while the two video types are both converted from UYVY to RGB24. ParseFrame checks the frame and
// the view, fills the stream's records, advances m_frameCounter and copies the pixels last. The
// light queries report that counter without advancing it. Reading an IR header may swap its bytes
// inside the caller's frame, so that buffer must be writable. StoreFrame cuts one subframe out of
// a packet and shifts its header time.
bool IsVideo(SGuid t) { return t == guidR770F7M3 || t == guidR770UYVY; }

}  // namespace

bool CR770Filter::Register() {
  CFilterFactory::Register<CR770Filter>("R770", {guidR770F7M2, guidR770F7M3, guidR770UYVY});
  RegisterPixelType(guidR770F7M2, "R770 IR (F7M2)", 2, UInt16, pixelRoot);
  RegisterPixelType(guidR770F7M3, "R770 Screen (F7M3)", 2, RGB24, pixelRoot);
  RegisterPixelType(guidR770UYVY, "R770 YUV (UYVY)", 2, RGB24, pixelRoot);
  return true;
}

bool CR770Filter::HasPixels(SGuid t) { return t == guidR770F7M2; }

// The view points into the frame itself, so it is valid only as long as the frame's bytes are.
bool CR770Filter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                            TypedImageView& view) {
  return t == guidR770F7M2 && priv::RawImageView(frame, width, height, view);
}

bool CR770Filter::ParsePreset(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset) {
  preset = 0;
  return true;
}

// Only IR frames carry a time; the video types get the current time. The IR path may normalise the
// header in place.
bool CR770Filter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                            CDateTime& time) {
  if (t != guidR770F7M2) {
    time = CDateTime::Now();
    return true;
  }
  return priv::NormalisedHeaderTime(frame, width, height, time);
}

bool CR770Filter::ParseFrameCounter(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint64_t& counter) {
  counter = m_frameCounter;
  return true;
}

bool CR770Filter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                 uint8_t& preset, uint64_t& counter, CDateTime& time) {
  CDateTime tm;
  // The time is parsed into a local first, so a failure leaves all three outputs unchanged.
  if (!ParseTime(frame, t, width, height, tm)) return false;
  preset = 0;
  counter = m_frameCounter;
  time = tm;
  return true;
}

bool CR770Filter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                             uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  const bool wants = priv::WantsPixels(view);
  if (t == guidR770F7M2) {
    if (view.type != UInt16 && view.type != InvalidDataType) return false;
    SR770Header* h = priv::TrailingR770Header(frame, width, height);
    // Both tests come before any record is created or header byte changed, so a refused frame
    // leaves no trace.
    if (h == nullptr || (wants && !priv::ViewFits(view, UInt16, width, height, 2))) return false;
    preset = 0;
    const priv::SR770Records r(records, stream);
    NormaliseR770Header(*h);
    // The caller's size replaces the header's geometry; a width of 640 also sets the last column
    // to 639. This must follow the normalisation, which would otherwise swap the new values, and
    // precede Map, which copies the header into the camera block.
    h->SetU16(2, width);
    h->SetU16(12, static_cast<uint16_t>(width - 1));
    h->SetU16(4, height);
    h->SetU16(16, static_cast<uint16_t>(height - 1));
    r.Map(*h);
    if (auto& info = r.info) {
      info->preset = 0;
      info->frameFlag = h->U16(1130) == 0;
      info->frame = m_frameCounter;
      info->time = R770HeaderTime(*h);
      info->timeSource = TIME_SOURCE_CAMERA;
      info->extra.Clear();
    }
    // Advanced after the info record took the current value, and also when there is no such
    // record.
    ++m_frameCounter;
    if (wants) priv::CopyRowsInto(view, frame.data(), uint64_t{width} * 2, height);
    return true;
  }
  if (IsVideo(t)) {
    if (view.type != RGB24 && view.type != InvalidDataType) return false;
    if (wants && !priv::VideoFits(frame, view, width, height, 2)) return false;
    preset = 0;
    priv::InvalidateNorrvikRecords(records, stream, true);
    if (auto info = records.GetFrameInfoForStream(stream, 0, true)) {
      priv::StampHeaderlessFrame(*info, priv::NextFrameNumber(m_frameCounter), true);
    } else {
      // Without an info record the counter still has to move on, so that numbering keeps pace with
      // the frames.
      ++m_frameCounter;
    }
    if (wants) priv::ConvertUYVYInto(view, frame.data(), width, height);
    return true;
  }
  return false;
}

bool CR770Filter::StoreFrame(std::span<const uint8_t> frame, SGuid, uint16_t width, uint16_t height, uint16_t count,
                             uint16_t index, std::span<uint8_t> destination) {
  uint64_t tailAt = 0;
  if (!ExtractR770Subframe(frame, width, height, count, index, destination, tailAt)) return false;
  // A single-frame packet is copied as it stands and keeps its time.
  if (count <= 1) return true;
  // The tail begins with the header; one shorter than its milliseconds field has none to shift.
  if (!priv::Holds(destination, tailAt, 908)) return false;
  uint8_t* tail = destination.data() + tailAt;
  // The header may still be in either byte order here. Its first word tells which: bytes 02 00
  // mean little-endian, and the field is written back in the order it was found.
  const bool little = tail[0] == 2 && tail[1] == 0;
  uint32_t ms = little ? priv::Le32(tail + 904) : priv::Be32(tail + 904);
  // Spreads the subframes over 33 ms in whole steps: with 4 subframes the step is 8 ms, so index 3
  // adds 24 ms. Above 33 subframes the step is 0. The sum may pass 999, which R770HeaderTime
  // absorbs because it adds the milliseconds to the seconds.
  ms += static_cast<uint32_t>(index) * (33u / count);
  if (little)
    priv::PutLe32(tail + 904, ms);
  else
    priv::PutBe32(tail + 904, ms);
  return true;
}

bool CR770Filter::HasTime(SGuid t) { return t == guidR770F7M2; }

}  // namespace zvk::reduce
