#pragma once
/// \file
/// `CVentarFilter`: the frame-header filter of the Ventar science cameras, whose frames end
/// in a row that holds the YRDO line.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// Ventar raw frame: the image, then one row whose first 92 bytes are the YRDO line.
/// {AD56BAF5-751A-4328-B058-72B124803183}
inline constexpr SGuid guidVentar{0xAD56BAF5, 0x751A, 0x4328, {0xB0, 0x58, 0x72, 0xB1, 0x24, 0x80, 0x31, 0x83}};

/// Registered as "Ventar" for [`guidVentar`]; most operations accept the core's 16-bit
/// grayscale type too. A frame must hold the image, the trailing row and the 92 bytes of
/// the YRDO line (frames narrower than 46 pixels therefore need bytes past their trailing
/// row); shorter frames give false with nothing written. Keeps the preset of the last
/// frame with a line, one instance per stream.
class CVentarFilter : public IFilter {
 public:
  /// The bytes of the YRDO line the filter reads.
  static constexpr uint32_t kLineBytes = 92;

  CVentarFilter() = default;
  ~CVentarFilter() override = default;

  /// Registers the filter as "Ventar" and its pixel type; true.
  static bool Register();
  /// Kelvin of a 12-bit sign-magnitude count of 1/16 K (bit 11 the sign, bits 12-15 ignored).
  static float FormatSensorTemperatur(uint16_t raw);

  const char* GetName() override { return "Ventar"; }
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
  /// Copies frame `index` (image and trailing row) out of a buffer of `count` frames
  /// (0 counts as 1).
  bool StoreFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t count,
                  uint16_t index, std::span<uint8_t> destination) override;
  /// The first of `count` frames whose trigger-input byte is set; false when a frame's
  /// line lies past the buffer.
  bool CheckForTrigger(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                       uint16_t count, uint8_t field, bool& triggered, uint16_t& index) override;
  bool HasTime(SGuid pixelType) override;
  bool HasFrameCounter(SGuid pixelType) override { return HasTime(pixelType); }
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFFFFFF; }
  bool GetTriggerFields(SGuid pixelType, std::vector<std::string>& fields) override;

 private:
  uint8_t m_lastPreset = 0;
};

}  // namespace zvk::reduce
