#pragma once
/// \file
/// `CMurrelFilter`: the frame-header filter of the R9100 camera header family, and the
/// static encoder and decoder between header words and `CMurrelFilter::SHeader`.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// R9100 raw frame (a header row, then the pixels); pixel-type name "IACF".
/// {1A3CAA37-2D15-4D6D-B4FE-B1FC2332D49A}
inline constexpr SGuid guidIDG{0x1A3CAA37, 0x2D15, 0x4D6D, {0xB4, 0xFE, 0xB1, 0xFC, 0x23, 0x32, 0xD4, 0x9A}};
/// R9100 header block: the header words alone. {E71E484F-1C37-4BB8-B4E2-EBF0727402F9}
inline constexpr SGuid guidIDGHdr{0xE71E484F, 0x1C37, 0x4BB8, {0xB4, 0xE2, 0xEB, 0xF0, 0x72, 0x74, 0x02, 0xF9}};

/// The R9100 header: the first min(width, 96) 16-bit words of the frame's first row, one
/// byte of information in the low byte of each word, multi-byte values most significant
/// byte first, the time of day in BCD. Frames narrower than 96 pixels hold words 69 and
/// above 45 words earlier. Registered as "Murrel" for [`guidIDG`, `guidIDGHdr`]; accepts the
/// core's 16-bit grayscale type as a raw frame too.
///
/// Every operation first checks that the frame holds the header bytes it reads
/// (`HeaderBytes`) and, for pixels, the whole header row and image; a shorter frame gives
/// false with nothing written. Pixels are copied only into a uint16 view of exactly the
/// frame's extents, and never out of a header block. Stateless; one instance per stream.
class CMurrelFilter : public IFilter {
 public:
  /// The decoded header. Temperatures in degrees Celsius.
  struct SHeader {
    uint8_t preset = 0;
    uint32_t integrationTime = 0;
    uint32_t frameCounter = 0;
    /// 0 or 0x80 as decoded; the encoder tests for non-zero.
    uint8_t saturationFlag = 0;
    uint32_t saturation = 0;
    uint32_t fpaControlWord = 0;
    uint32_t fpaWindowWord = 0;
    uint32_t resolution = 0;
    int32_t dayOfYear = 0;
    int32_t hour = 0, minute = 0, second = 0;
    int32_t millisecond = 0, microsecond = 0;
    float airGapTemp = 0.0f, dewarTemp = 0.0f, frontPanelTemp = 0.0f;
  };

  CMurrelFilter() = default;
  ~CMurrelFilter() override = default;

  /// Registers the filter as "Murrel" and the pixel type "IACF"; true.
  static bool Register();

  /// The header bytes `ParseHeader` reads and `EncodeHeader` writes for a frame of `width`
  /// pixels: 188 from 96 pixels on, 98 below.
  static uint32_t HeaderBytes(uint16_t width) { return width >= 96 ? 188u : 98u; }
  /// Decodes the header words at `words` (at least `HeaderBytes(width)` bytes); true.
  static bool ParseHeader(SHeader& header, const void* words, uint16_t width);
  /// Writes `header` into the header words at `words` (at least `HeaderBytes(width)`
  /// bytes); words it does not name keep their bytes, and of the single-byte fields only
  /// the low byte of each word is written. True.
  static bool EncodeHeader(SHeader& header, void* words, uint16_t width);

  const char* GetName() override { return "R9100"; }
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
  bool HasHeader(SGuid pixelType) override;
  bool IsHeader(SGuid pixelType) override;
  bool GetHeaderInfo(SGuid pixelType, uint16_t width, uint16_t height, uint32_t value, SGuid& headerType,
                     uint32_t& headerSize) override;
  bool ExtractHeader(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                     std::span<uint8_t> header) override;

  /// The IRIG time (no year) of a decoded header.
  static CDateTime HeaderTime(const SHeader& header);
  /// The reported integration time in milliseconds: (count + 93) ticks of 80 ns.
  static double IntegrationTimeMs(const SHeader& header);
};

}  // namespace zvk::reduce
