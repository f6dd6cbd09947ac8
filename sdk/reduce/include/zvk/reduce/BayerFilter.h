#pragma once
/// \file
/// `CBayerFilter`: raw frames of colour cameras with a Bayer mosaic become RGB images;
/// registered as "Bayer".

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/HeaderlessFilter.h"

namespace zvk::reduce {

/// "BayerGRBG": 16-bit samples, cells G R / B G, decoded to RGB48 (or stretched to RGB24).
inline constexpr SGuid guidBayerGRBG{0x7525DAE9, 0x627A, 0x4550, {0x85, 0xDC, 0x23, 0xB7, 0x54, 0x1A, 0xE7, 0xCC}};
/// "BayerBG8" and "BayerGB8": registered, not demosaiced.
inline constexpr SGuid pixelBayerBG8{0x1C333381, 0xF758, 0x43B8, {0x95, 0x30, 0x1B, 0xF2, 0x48, 0xCC, 0x84, 0x2B}};
inline constexpr SGuid pixelBayerGB8{0x5A5A6837, 0x383B, 0x4D96, {0x8D, 0x06, 0x6D, 0x53, 0xDA, 0x21, 0x4A, 0x1C}};
/// "BayerGR8": 8-bit samples, cells G R / B G.
inline constexpr SGuid pixelBayerGR8{0xA41BBF48, 0x1DC7, 0x49D5, {0xAC, 0x4B, 0xA1, 0x46, 0x7B, 0xAF, 0xFD, 0x4D}};
/// "BayerRG8": 8-bit samples, cells R G / G B.
inline constexpr SGuid pixelBayerRG8{0x93377319, 0x02B2, 0x459B, {0xB0, 0xBA, 0xC4, 0xE0, 0x4A, 0xB8, 0x3C, 0x2F}};

/// Frames carry no header: `ParseFrame` stamps a running frame number (advanced per
/// parsed frame, wrapping from 65535 to 0), preset 0 and the current time, then
/// demosaics. Frames of 4 x 4 samples or more are interpolated bilinearly (each missing
/// colour the floored mean of its nearest samples of that colour inside the frame), any
/// size, odd ones included; smaller frames, and 16-bit frames into RGB24 (stretched from
/// their smallest to their largest sample), replicate each 2 x 2 cell, a trailing odd
/// column or row copying its neighbour. Frames below 2 x 2 write nothing.
///
/// False, after the record is stamped, for BayerGB8, BayerBG8 and other types, for a view
/// of another element type (an invalid or empty view only asks for the record), and,
/// logged, for a view of another size than the frame's or a frame shorter than its samples.
class CBayerFilter : public CHeaderlessFilter {
 public:
  /// Registers "Bayer" for the five types, then the five pixel types.
  static bool Register();

  const char* GetName() override { return "Bayer"; }
  bool ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t stream,
                  TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) override;
};

}  // namespace zvk::reduce
