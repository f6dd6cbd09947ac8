#pragma once
/// \file
/// The frame-header filters of the QVJ camera family, "QVJ-RS" and "QVJ-SC": a raw frame
/// is one header row (the 128-byte QVJ header of zvk/reduce/QvjHeader.h at its start)
/// followed by the image rows of 16-bit pixels; a header block is that row cut out.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

inline constexpr SGuid guidQVJRS{0xB3CC3849, 0x01F1, 0x499C, {0x90, 0xE6, 0x47, 0x99, 0xCE, 0x29, 0x79, 0xFF}};
inline constexpr SGuid guidQVJRSHdr{0xABD16A8F, 0xBB4A, 0x415C, {0x9B, 0xC6, 0x7A, 0xB3, 0x87, 0x74, 0x3F, 0x25}};
inline constexpr SGuid guidQVJSC{0x762A7AEB, 0xB98E, 0x4628, {0x8A, 0x7B, 0x7A, 0xEE, 0x73, 0x7F, 0x77, 0x54}};
inline constexpr SGuid guidQVJSCHdr{0x0C784596, 0xB058, 0x4D52, {0x90, 0xC3, 0xE9, 0x95, 0xD9, 0x17, 0x58, 0x65}};

/// What the two filters share. Every header operation refuses (false) a frame shorter
/// than the variant's header block can be (96 bytes QVJ-RS, 126 QVJ-SC) and reads nothing
/// past the frame's end; a type outside an operation's set gives false, touching nothing.
/// `ParseFrame` fills the frame information of the stream and header preset (items,
/// camera or IRIG time) and copies the image rows into a UInt16 view of the frame's size.
/// No state: the frame counter is the header's.
class CQVJFilter : public IFilter {
 public:
  struct SVariant;

  bool HasPixels(SGuid pixelType) override;
  /// A UInt16 view of the image rows; false, with the empty view, for a frame shorter
  /// than its header row and image rows.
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
  bool CheckForTrigger(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                       uint16_t count, uint8_t field, bool& triggered, uint16_t& index) override;
  bool HasTime(SGuid) override { return true; }
  bool HasFrameCounter(SGuid) override { return true; }
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFFFFFFu; }
  bool GetTriggerFields(SGuid pixelType, std::vector<std::string>& fields) override;
  bool HasHeader(SGuid pixelType) override;
  bool IsHeader(SGuid pixelType) override;
  bool GetHeaderInfo(SGuid pixelType, uint16_t width, uint16_t height, uint32_t frameBytes, SGuid& headerType,
                     uint32_t& headerSize) override;
  bool ExtractHeader(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                     std::span<uint8_t> header) override;

 protected:
  explicit CQVJFilter(const SVariant& variant) : m_variant(variant) {}

 private:
  bool Accepts(SGuid pixelType, std::span<const uint8_t> frame) const;
  const SVariant& m_variant;
};

/// "QVJ-RS": frames of `guidQVJRS`, header blocks of `guidQVJRSHdr`, and 16-bit grayscale.
class CQVJFilterRS : public CQVJFilter {
 public:
  CQVJFilterRS();
  static bool Register();
  const char* GetName() override { return "QVJ-RS"; }
};

/// "QVJ-SC": as QVJ-RS, with a dated time, the lens area and the automatic field of view.
class CQVJFilterSC : public CQVJFilter {
 public:
  CQVJFilterSC();
  static bool Register();
  const char* GetName() override { return "QVJ-SC"; }
};

}  // namespace zvk::reduce
