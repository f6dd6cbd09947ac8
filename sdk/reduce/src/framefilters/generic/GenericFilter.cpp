// The Generic filter: header-less raw frames, normalised by AdjustFrameData.

#include "zvk/reduce/GenericFilter.h"

#include <cstring>

#include "framefilters/FrameFilterSupport.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/AdjustFrameData.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {

namespace {

// Whether a view of `type` may receive frames of `pixelType`.
bool SuitsPixelType(SGuid pixelType, EDataType type) {
  // Grayscale frames suit two view types because ParseFrame treats them differently: a UInt8 view
  // gets the bytes as they are, a UInt16 view goes through AdjustFrameData.
  if (IsPixelBaseType(pixelType, pixelGrayscale)) return type == UInt8 || type == UInt16;
  if (IsPixelBaseType(pixelType, pixelUInt8)) return type == UInt8;
  if (pixelType == pixelRGB || pixelType == pixelYUV) return type == RGB24;
  return true;
}

}  // namespace

bool CGenericFilter::Register() {
  return CFilterFactory::Register<CGenericFilter>("Generic", {pixelUInt16, pixelRGB24, pixelYUV, pixelUInt8});
}

bool CGenericFilter::ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                                uint16_t stream, TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) {
  const bool wantsPixels = priv::WantsPixels(pixels);
  if (wantsPixels && !SuitsPixelType(pixelType, pixels.type)) return false;
  // Source information is looked up without asking for a new record, as the bit count, margins and
  // shift must already be there; pixels cannot be decoded without it.
  const auto source = records.GetSourceInfoForStream(stream, false);
  const auto info = records.GetFrameInfoForStream(stream, 0, true);
  if (wantsPixels && !source) return false;
  // The bit count comes from the stream's records; outside 0..16 it names no mask.
  if (wantsPixels && pixels.type != UInt8 && (source->adBits < 0 || source->adBits > 16)) {
    logger().WriteLine(Format("Generic: A/D bit count {} is outside 0..16; frame not decoded", source->adBits));
    return false;
  }
  // The number is taken after the tests above, so a frame they refuse uses none up. A frame that
  // fails on its size below has already taken one.
  if (info) priv::StampHeaderlessFrame(*info, TakeFrameNumber(), true);
  preset = 0;
  if (!wantsPixels) return true;

  const std::span<uint8_t> view = priv::ViewBytes(pixels);
  // This path copies bytes alone; margins, shift, mask and interlacing are not applied.
  if (pixels.type == UInt8) {
    const uint64_t bytes = uint64_t{width} * height;
    if (frame.size() < bytes || view.size() < bytes) {
      logger().WriteLine(Format("Generic: {} x {} bytes do not fit the frame of {} bytes or the view of {}", width,
                                height, frame.size(), view.size()));
      return false;
    }
    if (bytes != 0) std::memcpy(view.data(), frame.data(), static_cast<size_t>(bytes));
    return true;
  }
  // The mask keeps the low adBits bits: 12 gives 0xFFFF >> 4 = 0x0FFF, 16 gives 0xFFFF. With 0
  // bits the mask is 0, and AdjustFrameData fills a grayscale image with zeros. It is applied
  // after the shift, so it selects bits of the shifted sample.
  const int mask = source->adBits == 0 ? 0 : (0xFFFF >> (16 - source->adBits));
  return AdjustFrameData(view, frame, width, height, pixelType, source->offset, source->adBitShift, mask,
                         source->interlaced, false, false);
}

}  // namespace zvk::reduce
