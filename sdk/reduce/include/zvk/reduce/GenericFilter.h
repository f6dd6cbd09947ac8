#pragma once
/// \file
/// `CGenericFilter`: the frame-header filter of raw frames without a camera header (16-bit
/// grayscale, 8-bit, RGB24 and YUY2 rasters), registered as "Generic".

#include <cstdint>

#include "zvk/reduce/HeaderlessFilter.h"

namespace zvk::reduce {

/// Frames carry no header, so the filter reports a running frame number, preset 0 and the
/// current time ("PC"), and moves the pixels with `AdjustFrameData` by the margins, A/D
/// shift and bit count and interlacing of the stream's source information. An 8-bit view
/// gets the frame's first width x height bytes unchanged, whatever the pixel type.
///
/// `ParseFrame` refuses (false, nothing changed) a view of an element type that does not
/// suit the pixel type, a present view without a source-information record, and, logged,
/// an `adBits` outside 0..16; a frame or view too short for what is copied makes it false
/// too (logged), after the frame information is stamped. One instance serves one stream.
class CGenericFilter : public CHeaderlessFilter {
 public:
  /// Registers "Generic" for Grayscale (UInt16), RGB (24-Bit), YUV (YUY2) and UInt8.
  static bool Register();

  const char* GetName() override { return "Generic"; }
  bool ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t stream,
                  TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) override;
};

}  // namespace zvk::reduce
