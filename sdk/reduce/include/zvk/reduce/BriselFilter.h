#pragma once
/// \file
/// `CBriselFilter`: the frame-header filter of the Brisel cameras, whose frames end in an
/// IIMS record or a YRDO line, with the IIMS record `InfoImageStruct` and the YRDO line
/// `VideoImageInfo`.

#include <cstdint>

#include "zvk/Guid.h"
#include "zvk/reduce/Filter.h"

namespace zvk::reduce {

/// Brisel raw frame: the image (bits 14-15 of the first pixel the preset), then an IIMS
/// record or a YRDO line. {7E48B0A6-78A9-44BC-80E8-7888C83854F7}
inline constexpr SGuid guidBrisel{0x7E48B0A6, 0x78A9, 0x44BC, {0x80, 0xE8, 0x78, 0x88, 0xC8, 0x38, 0x54, 0xF7}};

#pragma pack(push, 1)
/// The IIMS record, 109 bytes, little-endian and unaligned as stored.
struct InfoImageStruct {
  uint16_t size;
  uint32_t flags;
  int64_t timestamp;
  uint64_t frameCounter;
  uint16_t numPresets, videoPresetLow, videoPresetHigh, activePreset;
  float detectorTemp;
  float sensorTemp[4];
  float masterClock, integrationTimeUs, frameRate;
  uint8_t filterPosition, externalTrigger, dataDisable, pageIndex, lensChange, inputSignalGrabbed, triggerInput;
  uint8_t timeFlags;
  uint16_t day;
  uint8_t hour, minute, second;
  uint32_t microsecondsInSecond;
  uint8_t yearOffset;
  uint16_t lockinAux;
  uint32_t lockinPeriod, lockinPhase;
  uint8_t lockinMin, lockinMax, signalNumber;
  uint16_t lockinMeanValue[4];
  uint8_t reserved[8];
};

/// The YRDO line, 96 bytes = 48 words.
struct VideoImageInfo {
  char magic[4];
  uint16_t version, wordCount;
  int64_t timestamp;
  uint32_t frameCounter;
  uint8_t videoPreset, numPresets, activePreset, pageIndex;
  float sensorTemp[4];
  float detectorTemp, masterClock;
  uint32_t integrationCount, framePeriodCount;
  uint8_t filterPosition, reserved57;
  uint16_t statusFlags;
  uint8_t triggerInput, timeFlags;
  uint16_t day;
  uint8_t hour, minute, second;
  uint32_t microsecondsInSecond;
  uint8_t yearOffset;
  uint16_t lockinAux;
  uint32_t lockinPeriod, lockinPhase;
  uint16_t lockinFlags;
  uint16_t lockinMeanValue[4];
  uint16_t reserved92;
  uint16_t checksum;
};
#pragma pack(pop)
static_assert(sizeof(InfoImageStruct) == 109 && sizeof(VideoImageInfo) == 96, "the stored layouts");

/// Registered as "Brisel" for [`guidBrisel`]; most operations accept the core's 16-bit
/// grayscale type too. A frame must hold the image and its whole trailer (113 bytes for an
/// IIMS record, 96 for a YRDO line); shorter frames give false with nothing written. Sizes
/// are computed in 64 bits. Pixels are copied, without the preset bits, only into a uint16
/// view of exactly the frame's extents. Keeps the high part of the YRDO counter, one
/// instance per stream.
class CBriselFilter : public IFilter {
 public:
  CBriselFilter() = default;
  ~CBriselFilter() override = default;

  /// Registers the filter as "Brisel" and its pixel type; true.
  static bool Register();

  /// Converts a checked YRDO line (magic, version 1, 48 words, checksum) into `record`,
  /// whose `size` must be above 108, extending the 32-bit counter across wrap-arounds; false,
  /// writing nothing, for a line that fails a check.
  bool VideoImageInfoToInfoImageStruct(InfoImageStruct* record, const VideoImageInfo* line);

  const char* GetName() override { return "Brisel"; }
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
  /// A YRDO buffer: frame `index` with its trailer rows. An acquisition buffer: image
  /// `index` followed by "IIMS" and its record; false for an index not below `count`, a
  /// record whose data-disable byte is set, or buffers too short.
  bool StoreFrame(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height, uint16_t count,
                  uint16_t index, std::span<uint8_t> destination) override;
  /// The first record of an acquisition buffer whose trigger-input byte is set.
  bool CheckForTrigger(std::span<const uint8_t> frame, SGuid pixelType, uint16_t width, uint16_t height,
                       uint16_t count, uint8_t field, bool& triggered, uint16_t& index) override;
  bool HasTime(SGuid pixelType) override;
  bool HasFrameCounter(SGuid pixelType) override { return HasTime(pixelType); }
  uint64_t FrameCounterMaxValue(SGuid) override { return 0xFFFFFFFF; }
  bool GetTriggerFields(SGuid pixelType, std::vector<std::string>& fields) override;

 private:
  uint64_t m_counterHigh = 0;
  uint32_t m_lastCounter = 0;
};

}  // namespace zvk::reduce
