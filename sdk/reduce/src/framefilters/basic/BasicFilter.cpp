// The Basic filter: plain typed frames, JPEG-LS frames through the core's CharLS decoder
// and MJPG frames through its JPEG decoder.

#include "zvk/reduce/BasicFilter.h"

#include <algorithm>
#include <cstring>

#include "framefilters/FrameFilterSupport.h"
#include "zvk/Jpeg.h"
#include "zvk/JpegLs.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {

namespace {

// A JPEG-LS frame decodes only when it is exactly the one-component image the view holds.
bool DecodeJpegLsInto(std::span<const uint8_t> frame, const TypedImageView& view, int bits) {
  // The expected header has 32-bit sizes; without this test a view width of 2^32 + 640 would be
  // cut to 640 and could match the wrong image.
  if (view.width > UINT32_MAX || view.height > UINT32_MAX) return false;
  const SJpegLsHeader expected{static_cast<uint32_t>(view.width), static_cast<uint32_t>(view.height), bits, 1};
  return DecodeJpegLs(frame, expected, view.data, static_cast<size_t>(priv::ViewCapacity(view)));
}

}  // namespace

bool CBasicFilter::Register() {
  CFilterFactory::Register<CBasicFilter>(
      "Basic", {pixelInt8, pixelUInt8, pixelInt16, pixelUInt16, pixelInt32, pixelUInt32, pixelInt64, pixelUInt64,
                pixelFlt32, pixelFlt64, pixelRGB24, pixelRGB48, guidMono8MJLS, guidMono16MJLS, guidMJPG});
  RegisterPixelType(guidMono8MJLS, "Mono8 MJLS", 1, UInt8, pixelUInt8);
  RegisterPixelType(guidMono16MJLS, "Mono16 MJLS", 2, UInt16, pixelUInt16);
  RegisterPixelType(guidMJPG, "MJPG", 3, RGB24, pixelRoot);
  return true;
}

bool CBasicFilter::IsCompressed(SGuid pixelType) {
  return pixelType == guidMono8MJLS || pixelType == guidMono16MJLS || pixelType == guidMJPG;
}

// Makes a view into the frame's own memory without copying, so the view must not outlive the frame
// and writing through it changes the frame. A 640 x 480 frame of 2-byte elements has a row stride
// of 1280 and needs 614400 bytes.
bool CBasicFilter::GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                             TypedImageView& pixels) {
  const EDataType type = PixelTypeToDataType(pixelType);
  const uint64_t rowStride = uint64_t{width} * DataTypeWidth(type);
  const uint64_t size = rowStride * height;
  // A longer frame is accepted and its surplus bytes stay outside the view; a shorter one clears
  // the view, so no stale pointer is left.
  if (frame.size() < size) {
    pixels = TypedImageView{};
    return false;
  }
  pixels = TypedImageView{type, const_cast<uint8_t*>(frame.data()), width, height, 1, rowStride, size};
  return true;
}

bool CBasicFilter::ParseReduceObjects(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint16_t stream,
                                      CReduceObjectArray& records, uint8_t& preset) {
  preset = 0;
  const auto info = records.GetFrameInfoForStream(stream, 0, true);
  // Taken before the record is tested, so the count advances for a frame even when there is no
  // record to write it to.
  const uint16_t frame = priv::NextFrameNumber(m_frameCounter);
  if (info) {
    info->preset = 0;
    info->frame = frame;
    info->time = CDateTime::Now();
  }
  return true;
}

bool CBasicFilter::ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                              uint16_t stream, TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) {
  // Runs before any decoding, so a frame whose pixels fail to decode has still used up a number
  // and stamped its record. The result can be ignored because this override returns only true.
  ParseReduceObjects(frame, pixelType, width, height, stream, records, preset);
  if (!priv::WantsPixels(pixels)) return true;
  if (pixelType == guidMJPG) {
    // The element type is tested first because the decoder is given only a byte capacity, which
    // cannot tell one pixel layout from another.
    return pixels.type == RGB24 && JpegDecode(pixels.data, static_cast<size_t>(priv::ViewCapacity(pixels)),
                                              frame.data(), frame.size());
  }
  if (pixelType == guidMono8MJLS) return pixels.type == UInt8 && DecodeJpegLsInto(frame, pixels, 8);
  if (pixelType == guidMono16MJLS) return pixels.type == UInt16 && DecodeJpegLsInto(frame, pixels, 16);
  const std::span<uint8_t> view = priv::ViewBytes(pixels);
  // Plain frames are copied as raw bytes, up to the shorter of the two sizes. A short frame leaves
  // the rest of the view as it was and still succeeds.
  const size_t n = std::min(frame.size(), view.size());
  if (n != 0) std::memcpy(view.data(), frame.data(), n);
  return true;
}

bool CBasicFilter::ParsePreset(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset) {
  preset = 0;
  return true;
}

// Sets the current time even though it returns false, so the output is defined either way.
bool CBasicFilter::ParseTime(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, CDateTime& time) {
  time = CDateTime::Now();
  return false;
}

// Takes its number from the same counter as ParseReduceObjects, so asking has a side effect: if
// this returns 7, the next frame parsed is stamped 8.
bool CBasicFilter::ParseFrameCounter(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint64_t& counter) {
  counter = priv::NextFrameNumber(m_frameCounter);
  return false;
}

bool CBasicFilter::ParseBasicInfo(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t& preset,
                                  uint64_t& counter, CDateTime& time) {
  preset = 0;
  counter = priv::NextFrameNumber(m_frameCounter);
  time = CDateTime::Now();
  return true;
}

}  // namespace zvk::reduce
