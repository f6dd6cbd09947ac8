#pragma once
/// \file
/// `CHalvexFilter`: the frame-header filter of the Halvex camera family and its R9300
/// header, with the header-word readers `header_read_1` to `header_read_b`.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// Halvex raw frame (a header row, then the pixels); pixel-type name "HVX".
/// {8C2E0C91-A8D9-47E7-8667-482577F366B4}
inline constexpr SGuid guidHVX{0x8C2E0C91, 0xA8D9, 0x47E7, {0x86, 0x67, 0x48, 0x25, 0x77, 0xF3, 0x66, 0xB4}};
/// Halvex header block: the header words alone. {20DD2639-38C0-4E57-99EE-1B9224F8E5E2}
inline constexpr SGuid guidHVXHdr{0x20DD2639, 0x38C0, 0x4E57, {0x99, 0xEE, 0x1B, 0x92, 0x24, 0xF8, 0xE5, 0xE2}};

// Readers of header words that carry one byte in their low eight bits. `words` must hold
// the words read (i to i + 3 at most).
/// The whole word i.
uint32_t header_read_1(const uint16_t* words, int i);
/// Two words: LE (first word least significant) or BE.
uint32_t header_read_2(const uint16_t* words, int i, bool littleEndian);
/// Three words, 24 bits.
uint32_t header_read_3(const uint16_t* words, int i, bool littleEndian);
/// Four words, 32 bits.
uint32_t header_read_4(const uint16_t* words, int i, bool littleEndian);
/// Bits 4-7 of the byte of word i when `high`, else bits 0-3.
uint32_t header_read_n(const uint16_t* words, int i, int high);
/// A big-endian bit field of `count` bits whose top bit is bit 7 - `first` of the byte of
/// word i, running on into the byte of word i + 1; 0 when `first` > 7.
uint32_t header_read_b(const uint16_t* words, int i, int first, int count);

/// The R9300 header: the first min(width, 128) words of the frame's first row. Registered
/// as "Halvex" for [`guidHVX`, `guidHVXHdr`]; accepts the core's 16-bit grayscale type as a
/// raw frame too. Every operation first checks that the frame holds the 248 header bytes
/// it reads, and for pixels the header row and image; a shorter frame gives false with
/// nothing written. Pixels are copied only into a uint16 view of exactly the frame's
/// extents, never out of a header block. Stateless.
class CHalvexFilter : public IFilter {
 public:
  /// The bytes of header words the filter reads: words 0 to 123.
  static constexpr uint32_t kHeaderBytes = 248;

  /// The sixteen BCD digits of the IRIG time, microseconds units first, day thousands last.
  struct SIRIGRaw {
    uint8_t digits[16] = {};
  };
  struct SIRIG {
    uint16_t day = 0;
    uint8_t hour = 0, minute = 0, second = 0;
    uint16_t millisecond = 0, microsecond = 0;
    SIRIG& operator=(const SIRIGRaw& raw);
  };
  /// The header as gathered from the words.
  struct SRawHeader {
    uint8_t headerId = 0;
    uint8_t preset = 0;
    uint32_t integrationTime = 0;
    uint8_t fpaControlWord[10] = {};
    uint32_t frameCounter = 0;
    uint16_t saturationThreshold = 0;
    uint32_t saturatedPixels = 0;
    SIRIGRaw irig;
    uint8_t irigLocked = 0, humidity = 0, pressure = 0;
    int16_t tempSensor = 0;
    uint16_t frontPanelCount = 0, airGapCount = 0, dewarCount = 0;
    uint16_t digitalGainCount = 0;
    int16_t digitalOffset = 0;
    uint8_t adResolution = 0;
    uint16_t analogOffsetCount = 0, analogIn1Count = 0, analogIn2Count = 0, analogIn3Count = 0;
    uint8_t digitalIn = 0, digitalOut = 0;
    uint32_t framePeriodCount = 0;
    uint32_t saturationPixelThreshold = 0;
    uint8_t saturationFlag = 0, detectorType = 0, roicType = 0, cameraType = 0;
    uint32_t cameraSerial = 0;
    uint8_t lensId = 0;
  };
  /// The decoded header: `integrationTime` in nanoseconds (count x 156.25), temperatures in
  /// degrees Celsius, voltages in volts, the frame rate in frames per second.
  struct SHeader {
    uint8_t headerId = 0;
    uint8_t preset = 0;
    double integrationTime = 0;
    uint8_t fpaControlWord[10] = {};
    uint32_t frameCounter = 0;
    uint16_t saturationThreshold = 0;
    uint32_t saturatedPixels = 0;
    SIRIG irig;
    bool irigLocked = false;
    uint8_t humidity = 0, pressure = 0;
    float tempSensor = 0, frontPanelTemp = 0, airGapTemp = 0, dewarTemp = 0, digitalGain = 0, digitalOffset = 0;
    uint8_t adResolution = 0;
    float analogOffset = 0, analogIn1 = 0, analogIn2 = 0, analogIn3 = 0;
    uint8_t digitalIn = 0, digitalOut = 0;
    double frameRate = 0;
    uint32_t saturationPixelThreshold = 0;
    uint8_t saturationFlag = 0, detectorType = 0, roicType = 0, cameraType = 0;
    uint32_t cameraSerial = 0;
    uint8_t lensId = 0;
    SHeader& operator=(const SRawHeader& raw);
  };

  CHalvexFilter() = default;
  ~CHalvexFilter() override = default;

  /// Registers the filter as "Halvex" and the pixel type "HVX"; true.
  static bool Register();
  /// Gathers the raw header from words 0 to 123.
  static void Gather(SRawHeader& raw, const uint16_t* words);

  const char* GetName() override { return "Halvex"; }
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
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFFFF; }
  bool HasHeader(SGuid pixelType) override;
  bool IsHeader(SGuid pixelType) override;
  bool GetHeaderInfo(SGuid pixelType, uint16_t width, uint16_t height, uint32_t value, SGuid& headerType,
                     uint32_t& headerSize) override;
  bool ExtractHeader(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                     std::span<uint8_t> header) override;
};

}  // namespace zvk::reduce
