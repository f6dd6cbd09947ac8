#pragma once
/// \file
/// `CBasicFilter`: the frame-header filter of plain typed frames and of JPEG-LS and
/// Motion-JPEG compressed frames, registered as "Basic".

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// "Mono8 MJLS": 8-bit JPEG-LS frames; base UInt8.
inline constexpr SGuid guidMono8MJLS{0x90311CF8, 0x92EE, 0x43D3, {0x84, 0xB2, 0x94, 0xFF, 0xF2, 0x44, 0x03, 0x67}};
/// "Mono16 MJLS": 16-bit JPEG-LS frames; base Grayscale (UInt16).
inline constexpr SGuid guidMono16MJLS{0x3916E2D6, 0x41CB, 0x432F, {0x94, 0x8A, 0x27, 0x73, 0x04, 0x7C, 0xE3, 0xDA}};
/// "MJPG": Motion-JPEG frames decoded to RGB24.
inline constexpr SGuid guidMJPG{0xBD7EEE6E, 0x81B9, 0x4D4D, {0xA7, 0x95, 0xD4, 0x0C, 0x99, 0xD6, 0xD9, 0x1B}};

/// Frames carry no header: every query that hands out a frame number takes the running
/// number and advances it (wrapping from 65535 to 0); the time is the current time.
/// `ParseFrame` copies plain frames into the view (as much as fits) and decodes the
/// compressed ones: a JPEG-LS frame only when its frame header declares the view's width
/// and height, 8 or 16 bits and one component and it fits the view; an MJPG frame into an
/// RGB24 view. Any decoder failure (corrupt or truncated data) gives false, never an
/// exception. One instance serves one stream.
class CBasicFilter : public IFilter {
 public:
  /// Registers "Basic" for the twelve basic pixel types and the three above, then the
  /// three pixel types (a type registered before keeps its first registration).
  static bool Register();

  const char* GetName() override { return "Basic"; }
  bool HasPixels(SGuid pixelType) override { return !IsCompressed(pixelType); }
  /// A packed view of the pixel type's element type over the frame bytes; false, with
  /// the empty view, when the frame holds fewer bytes than the view would cover.
  bool GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 TypedImageView& pixels) override;
  bool ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t stream,
                  TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) override;
  /// Preset 0, the next frame number and the current time into the frame information of
  /// `stream` for preset 0 (created when missing); true.
  bool ParseReduceObjects(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                          uint16_t stream, CReduceObjectArray& records, uint8_t& preset) override;
  bool ParsePreset(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                   uint8_t& preset) override;
  /// The current UTC time; false (the frames carry none).
  bool ParseTime(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 CDateTime& time) override;
  /// The next frame number (advanced); false.
  bool ParseFrameCounter(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                         uint64_t& counter) override;
  bool ParseBasicInfo(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                      uint8_t& preset, uint64_t& counter, CDateTime& time) override;
  bool HasVariableFrameSize(SGuid pixelType) override { return IsCompressed(pixelType); }
  /// True for "Mono8 MJLS", "Mono16 MJLS" and "MJPG".
  bool IsCompressed(SGuid pixelType) override;

 private:
  uint16_t m_frameCounter = 0;
};

}  // namespace zvk::reduce
