// The Lattor filter: IR frames through the shared R770 header mapping, numbered by the
// camera's counter; UYVY frames through the shared conversion.

#include "zvk/reduce/LattorFilter.h"

#include "framefilters/FrameFilterSupport.h"
#include "../FrameBytes.h"
#include "../r770/R770Support.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/R770Header.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

// Serves two kinds of frame, chosen by pixel type. An IR frame carries an R770 header behind its
// pixels; the methods find it, and ParseBasicInfo and ParseFrame put it into normal byte order
// inside the caller's buffer before reading time and counter from it. A UYVY frame has no header
// read here, so its time comes from the PC and its number from m_frameCounter, which ParseFrame
// advances and ParseFrameCounter merely reports.
bool CLattorFilter::Register() {
  CFilterFactory::Register<CLattorFilter>("Lattor", {guidLattorF7M0, guidLattorUYVY});
  RegisterPixelType(guidF7M0, "F7M0", 2, UInt16, pixelGrayscale);
  RegisterPixelType(guidF7M2, "F7M2", 2, UInt16, pixelGrayscale);
  RegisterPixelType(guidUYVY, "UYVY", 2, RGB24, pixelRoot);
  RegisterPixelType(guidYUY2, "YUY2", 2, RGB24, pixelRoot);
  RegisterPixelType(guidF7M3, "F7M3", 2, RGB24, pixelRoot);
  RegisterPixelType(guidY800, "Y800", 2, RGB24, pixelRoot);
  // The two Lattor types name guidF7M0 and guidUYVY as their last argument; both are registered
  // above.
  RegisterPixelType(guidLattorF7M0, "Lattor IR (F7M0)", 2, UInt16, guidF7M0);
  RegisterPixelType(guidLattorUYVY, "Lattor YUV (UYVY)", 2, RGB24, guidUYVY);
  return true;
}

bool CLattorFilter::HasPixels(SGuid t) { return t == guidLattorF7M0; }

// The type test comes first, so for any other type the view is left as the caller passed it.
bool CLattorFilter::GetPixels(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              TypedImageView& view) {
  return t == guidLattorF7M0 && priv::RawImageView(frame, width, height, view);
}

bool CLattorFilter::ParsePreset(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset) {
  preset = 0;
  return true;
}

bool CLattorFilter::ParseTime(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                              CDateTime& time) {
  // Without a header the time is the clock at the moment of the call, so two calls on one frame
  // give different times.
  if (t != guidLattorF7M0) {
    time = CDateTime::Now();
    return true;
  }
  return priv::NormalisedHeaderTime(frame, width, height, time);
}

bool CLattorFilter::ParseFrameCounter(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                      uint64_t& counter) {
  if (t != guidLattorF7M0) {
    counter = m_frameCounter;
    return true;
  }
  const SR770Header* h = priv::TrailingR770Header(frame, width, height);
  if (h == nullptr) return false;
  // Read in the order the marker declares: an earlier ParseFrame may already have
  // normalised this buffer, and the counter must not change with that.
  counter = h->IsLittleEndian() ? priv::Le16(h->bytes + 24) : priv::Be16(h->bytes + 24);
  return true;
}

bool CLattorFilter::ParseBasicInfo(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                                   uint8_t& preset, uint64_t& counter, CDateTime& time) {
  if (t != guidLattorF7M0) {
    preset = 0;
    counter = 0;
    time = CDateTime::Now();
    return true;
  }
  SR770Header* h = priv::TrailingR770Header(frame, width, height);
  if (h == nullptr) return false;
  // Must come before U16 and R770HeaderTime, which read the header in its normalised order. It
  // writes into the frame's memory although the span is const.
  NormaliseR770Header(*h);
  preset = 0;
  counter = h->U16(24);
  time = R770HeaderTime(*h);
  return true;
}

bool CLattorFilter::ParseFrame(std::span<const uint8_t> frame, SGuid t, uint16_t width, uint16_t height,
                               uint16_t stream, TypedImageView view, CReduceObjectArray& records, uint8_t& preset) {
  const bool wants = priv::WantsPixels(view);
  if (t == guidLattorF7M0) {
    // A view of another type is refused even if it asks for no pixels.
    if (view.type != UInt16 && view.type != InvalidDataType) return false;
    SR770Header* h = priv::TrailingR770Header(frame, width, height);
    // The last test of the IR branch: a refused frame leaves header, records and preset unchanged.
    if (h == nullptr || (wants && !priv::ViewFits(view, UInt16, width, height, 2))) return false;
    preset = 0;
    const priv::SR770Records r(records, stream);
    NormaliseR770Header(*h);
    // Cleared before Map, so the mapping sees zero here whatever the camera sent; the zero stays
    // in the caller's buffer.
    h->SetU16(22, 0);
    r.Map(*h);
    // Filled after Map, so these values stand over anything the mapping put in the same fields.
    if (auto& info = r.info) {
      info->frameFlag = true;
      info->preset = 0;
      info->frame = h->U16(24);
      info->time = R770HeaderTime(*h);
      info->timeSource = TIME_SOURCE_CAMERA;
      info->extra.Clear();
    }
    // The header trails the image, so the first pixel row starts at byte 0 of the frame.
    if (wants) priv::CopyRowsInto(view, frame.data(), uint64_t{width} * 2, height);
    return true;
  }
  if (t == guidLattorUYVY) {
    if (view.type != RGB24 && view.type != InvalidDataType) return false;
    if (wants && !priv::VideoFits(frame, view, width, height, 2)) return false;
    preset = 0;
    priv::InvalidateNorrvikRecords(records, stream, true);
    if (auto info = records.GetFrameInfoForStream(stream, 0, true)) {
      info->Default();
      info->preset = 0;
      info->timeSource = TIME_SOURCE_PC;
      info->frameFlag = true;
      info->frame = priv::NextFrameNumber(m_frameCounter);
      info->extra.Clear();
    } else {
      // A frame without a frame info record still counts, which keeps the numbering in step with
      // the stream.
      ++m_frameCounter;
    }
    if (wants) priv::ConvertUYVYInto(view, frame.data(), width, height);
    return true;
  }
  return false;
}

// False for UYVY, although ParseTime still answers for it with the PC clock.
bool CLattorFilter::HasTime(SGuid t) { return t == guidLattorF7M0; }

}  // namespace zvk::reduce
