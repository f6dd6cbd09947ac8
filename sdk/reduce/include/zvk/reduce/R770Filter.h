#pragma once
/// \file
/// `CR770Filter`: the frame-header filter of the R770 camera's IR, screen and YUV streams.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// "R770 IR (F7M2)": the 16-bit image, then the 1148-byte `SR770Header`.
/// {07C06B52-E505-45EA-85F5-73C9E5F0519C}
inline constexpr SGuid guidR770F7M2{0x07C06B52, 0xE505, 0x45EA, {0x85, 0xF5, 0x73, 0xC9, 0xE5, 0xF0, 0x51, 0x9C}};
/// "R770 Screen (F7M3)", UYVY pairs. {B9A7A170-5FEF-4CBC-96E4-E6B84B9F56D7}
inline constexpr SGuid guidR770F7M3{0xB9A7A170, 0x5FEF, 0x4CBC, {0x96, 0xE4, 0xE6, 0xB8, 0x4B, 0x9F, 0x56, 0xD7}};
/// "R770 YUV (UYVY)". {4C264D2A-288C-4A7B-A9A4-A9E18695CDFE}
inline constexpr SGuid guidR770UYVY{0x4C264D2A, 0x288C, 0x4A7B, {0xA9, 0xA4, 0xA9, 0xE1, 0x86, 0x95, 0xCD, 0xFE}};

/// Registered as "R770" for its three types. IR frames fill the object parameters, the
/// Norrvik factory calibration and camera information and the frame information from the
/// header, which `ParseFrame`, `ParseTime` and `ParseBasicInfo` normalise in the caller's
/// buffer (the frame span must be writable memory). Every operation first checks that the
/// frame holds what it reads (W x H x 2 + 1148 bytes for IR, W x H x 2 for video pixels);
/// a shorter frame gives false with nothing written. Counts parsed frames, one instance per
/// stream.
class CR770Filter : public IFilter {
 public:
  CR770Filter() = default;
  ~CR770Filter() override = default;

  /// Registers the filter as "R770" and its three pixel types; true.
  static bool Register();

  const char* GetName() override { return "R770"; }
  bool HasPixels(SGuid pixelType) override;
  bool GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 TypedImageView& pixels) override;
  bool ParseFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t stream,
                  TypedImageView pixels, CReduceObjectArray& records, uint8_t& preset) override;
  bool ParsePreset(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                   uint8_t& preset) override;
  bool ParseTime(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 CDateTime& time) override;
  bool ParseFrameCounter(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                         uint64_t& counter) override;
  bool ParseBasicInfo(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                      uint8_t& preset, uint64_t& counter, CDateTime& time) override;
  /// Subframe `index` of a packet of `count` images and one header; the header's
  /// milliseconds advance by index x (33 / count), in the byte order its marker declares.
  bool StoreFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t count,
                  uint16_t index, std::span<uint8_t> destination) override;
  bool HasTime(SGuid pixelType) override;
  bool HasFrameCounter(SGuid) override { return false; }
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFF; }

 private:
  uint16_t m_frameCounter = 0;
};

}  // namespace zvk::reduce
