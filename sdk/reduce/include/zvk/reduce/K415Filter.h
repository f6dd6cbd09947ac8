#pragma once
/// \file
/// `CK415Filter`: the frame-header filter of the K415 and W2Q cameras' IR (plain, GigE,
/// flipped GigE, JPEG-LS) and video (UYVY, YUY2, BGR, MJPG) streams.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/BasicFilter.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

inline constexpr SGuid guidBGR8{0x5BA4C88B, 0xEBB4, 0x4676, {0x88, 0xE4, 0xFC, 0x5C, 0x0F, 0xF6, 0xEB, 0x36}};
inline constexpr SGuid guidK415F7M0{0x76ECF27C, 0x7517, 0x49D1, {0xAE, 0xD0, 0x8C, 0x42, 0x99, 0x34, 0x40, 0x9D}};
inline constexpr SGuid guidK415FNM0{0xE97ED85F, 0xB45C, 0x409C, {0xB6, 0x85, 0x05, 0x68, 0xE4, 0x93, 0xA9, 0xD0}};
inline constexpr SGuid guidK415GIGE{0x3874994E, 0xB76D, 0x45DE, {0x87, 0x1A, 0x5C, 0xF4, 0x63, 0x93, 0xB1, 0x9B}};
inline constexpr SGuid guidK415GIGEFlip{0xB3E83B04, 0xFC6B, 0x411D, {0xB8, 0x83, 0x25, 0x86, 0x85, 0xC8, 0x08, 0x82}};
inline constexpr SGuid guidK415UYVY{0x4030E1B1, 0x6E28, 0x4E5C, {0x88, 0xF7, 0x16, 0xE5, 0x4A, 0xF6, 0xA5, 0x4A}};
/// Stored bytes 68 63 BF DD B6 76 F2 49 A3 20 6C C4 74 15 AF D3.
inline constexpr SGuid guidK415YUY2{0xDDBF6368, 0x76B6, 0x49F2, {0xA3, 0x20, 0x6C, 0xC4, 0x74, 0x15, 0xAF, 0xD3}};
inline constexpr SGuid guidK415BGR8{0x036DA1C3, 0x5794, 0x4341, {0x8B, 0xC1, 0x5D, 0xEE, 0xAB, 0x52, 0xDF, 0xD5}};
inline constexpr SGuid guidMJLSIR{0xADA2658E, 0x40C0, 0x4C31, {0x9C, 0x44, 0x76, 0x67, 0xB8, 0x16, 0x9F, 0xF6}};
inline constexpr SGuid guidMJLSIRNoTime{0xE0937944, 0x536B, 0x44E6, {0xB8, 0xF9, 0x51, 0x36, 0x07, 0x90, 0x7C, 0x4D}};
// guidMJPG ("W2Q Screen (MJPG)" here, registered before the Basic filter names it "MJPG")
// is declared with the Basic filter.

/// Registered as "K415", first of all filters. IR frames carry a VFF block whose basic data
/// (`SBasicData`) opens with the R770 header layout; the filter reads a private, normalised
/// working copy of it and never writes into the caller's frame. Every operation checks the
/// bytes it reads against the frame first: the VFF block's first 100 bytes and the basic
/// data at the offset and size its index names (64-bit sums), the JPEG-LS code stream, and
/// the pixels of video frames; a shorter frame, a malformed block or a decoder failure
/// gives false. Counts parsed frames (0..65535), one instance per stream.
class CK415Filter : public IFilter {
 public:
  /// The trigger fields, by index.
  enum ETrigger : uint8_t { DigitalIn1 = 0, DigitalIn2, Mark, MarkStart, MarkStop, kTriggerFields };

  CK415Filter() = default;
  ~CK415Filter() override = default;

  /// Registers the filter as "K415" and its seventeen pixel types; true.
  static bool Register();

  const char* GetName() override { return "K415"; }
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
  /// The R770 subframe extraction; the stream prefix's counter of a GigE or F7M0 subframe
  /// becomes counter x count | index for two or four subframes.
  bool StoreFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t count,
                  uint16_t index, std::span<uint8_t> destination) override;
  /// Whether trigger field `field` is set in the frame's prefix or basic data.
  bool CheckForTrigger(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                       uint16_t count, uint8_t field, bool& triggered, uint16_t& index) override;
  bool HasTime(SGuid pixelType) override;
  bool HasFrameCounter(SGuid pixelType) override;
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFF; }
  bool GetTriggerFields(SGuid pixelType, std::vector<std::string>& fields) override;
  bool HasVariableFrameSize(SGuid pixelType) override;
  bool IsCompressed(SGuid pixelType) override { return HasVariableFrameSize(pixelType); }

  /// Copies n 16-bit pixels into `dst`, byte-swapped when `swap`, in reverse order when
  /// `flip` (the image turned through 180 degrees). `dst` and `src` do not overlap.
  static void CopyIRPixels(uint16_t* dst, const uint8_t* src, uint64_t n, bool swap, bool flip);

 private:
  void Advance() { m_frameCounter = m_frameCounter >= 0xFFFF ? 0 : m_frameCounter + 1; }

  uint32_t m_frameCounter = 0;
};

}  // namespace zvk::reduce
