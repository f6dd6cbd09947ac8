#pragma once
/// \file
/// `CLattorFilter`: the frame-header filter of the Lattor cameras' IR and UYVY streams, and
/// the plain camera pixel formats it registers.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// Plain camera pixel formats, registered first by the K415 filter and again here.
inline constexpr SGuid guidF7M0{0x44ACBC8C, 0x03B3, 0x4599, {0xB7, 0x84, 0x14, 0xDA, 0xD5, 0xC4, 0xBB, 0xF8}};
inline constexpr SGuid guidF7M2{0xF5143BE1, 0x3F5C, 0x46E8, {0x99, 0xB7, 0xE5, 0xBC, 0x2A, 0x0A, 0x99, 0x90}};
inline constexpr SGuid guidUYVY{0xBB8A3D05, 0xC4F6, 0x4193, {0xB1, 0x98, 0x08, 0xD9, 0xE7, 0x97, 0xE8, 0x86}};
inline constexpr SGuid guidYUY2{0x88DF0B84, 0x7417, 0x41CB, {0x9B, 0x49, 0x2F, 0x58, 0x53, 0x23, 0xD6, 0x20}};
inline constexpr SGuid guidF7M3{0x6AAAF0FA, 0x3BCF, 0x41A4, {0x84, 0x2E, 0xEE, 0xE1, 0x7B, 0xFA, 0x1C, 0x00}};
inline constexpr SGuid guidY800{0x327F8ED5, 0x4584, 0x48C7, {0x9F, 0xB1, 0xE3, 0x26, 0x37, 0x6C, 0xD4, 0xB8}};
/// "Lattor IR (F7M0)": the 16-bit image, then the 1148-byte `SR770Header`.
inline constexpr SGuid guidLattorF7M0{0xFD728B9B, 0x9B9B, 0x4098, {0x81, 0xE4, 0x73, 0xEC, 0x59, 0xD2, 0x50, 0x5C}};
/// "Lattor YUV (UYVY)".
inline constexpr SGuid guidLattorUYVY{0x0612D7F1, 0xA3F5, 0x423B, {0x8A, 0x16, 0xF7, 0x71, 0x99, 0x06, 0x62, 0x39}};

/// Registered as "Lattor" for [`guidLattorF7M0`, `guidLattorUYVY`]. IR frames number
/// themselves from the header's counter and fill the records as the R770 filter does;
/// `ParseFrame`, `ParseTime` and `ParseBasicInfo` normalise the header in the caller's
/// (writable) buffer, `ParseFrameCounter` reads it in the order its marker declares
/// without changing it. Frames shorter than what an operation reads give false with
/// nothing written. Counts video frames, one instance per stream.
class CLattorFilter : public IFilter {
 public:
  CLattorFilter() = default;
  ~CLattorFilter() override = default;

  /// Registers the filter as "Lattor" and its eight pixel types; true.
  static bool Register();

  const char* GetName() override { return "Lattor"; }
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
  bool HasTime(SGuid pixelType) override;
  bool HasFrameCounter(SGuid pixelType) override { return HasTime(pixelType); }
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFF; }

 private:
  uint16_t m_frameCounter = 0;
};

}  // namespace zvk::reduce
