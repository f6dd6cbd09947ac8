#pragma once
/// \file
/// `CHeaderlessFilter`: the base of the frame-header filters whose frames carry no header
/// at all (Generic, Bayer, Quarnel): preset 0, the current time and a running frame
/// number that only parsing a frame advances.

#include <cstdint>

#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

class CHeaderlessFilter : public IFilter {
 public:
  bool HasPixels(SGuid) override { return false; }
  /// Sets the empty view; false.
  bool GetPixels(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 TypedImageView& pixels) override;
  /// Preset 0; true.
  bool ParsePreset(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                   uint8_t& preset) override;
  /// The current UTC time; true.
  bool ParseTime(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                 CDateTime& time) override;
  /// The number the next parsed frame gets (not advanced); true.
  bool ParseFrameCounter(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                         uint64_t& counter) override;
  /// The three above; true.
  bool ParseBasicInfo(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                      uint8_t& preset, uint64_t& counter, CDateTime& time) override;

 protected:
  /// Takes the running number for a parsed frame and advances it (65535 wraps to 0).
  uint16_t TakeFrameNumber() { return m_frameCounter++; }

 private:
  uint16_t m_frameCounter = 0;
};

}  // namespace zvk::reduce
