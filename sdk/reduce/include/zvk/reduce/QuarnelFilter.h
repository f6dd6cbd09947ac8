#pragma once
/// \file
/// `CQuarnelFilter`: raw frames of the Quarnel camera family, registered as "Quarnel".

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/HeaderlessFilter.h"

namespace zvk::reduce {

/// "Quarnel": 16-bit pixels from the frame's first byte; base Grayscale (UInt16).
inline constexpr SGuid pixelQuarnel{0x9BCAE26B, 0x04AB, 0x4457, {0xC2, 0xBD, 0x24, 0x3B, 0x41, 0x27, 0xB4, 0xC6}};

/// Frames are bare 16-bit pixels; the frame information is a running frame number, the
/// current time ("PC") and six temperatures copied, under its mutex, from the stream's
/// Quarnel camera-information record ("CalibrationTemp", "LensTemp", "FPATemp" in K,
/// "CoreTemp", "CarrierTemp", "CPUTemp", two decimals). One instance serves one stream.
class CQuarnelFilter : public CHeaderlessFilter {
 public:
  /// Registers the pixel type, then "Quarnel" for it; the registry's answer.
  static bool Register();

  const char* GetName() override { return "Quarnel"; }
  bool HasPixels(SGuid) override { return true; }
  /// A UInt16 view over the frame bytes; false when the frame is shorter than the view
  /// (which is set all the same).
  bool GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 TypedImageView& pixels) override;
  /// False, touching nothing, for another pixel type, and, with the frame information
  /// left unfilled, for a present view without a source-information record. The pixels
  /// are copied (as many as fit) into a UInt16 view of the frame's size; any other view
  /// gives false after the frame information is filled.
  bool ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t stream,
                  TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) override;
};

}  // namespace zvk::reduce
