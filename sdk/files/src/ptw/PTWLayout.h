#pragma once
// Private layouts of the PTW main header, preset records and frame headers, and the
// unaligned little-endian access to them.

#include <cstdint>
#include <cstring>

namespace zvk::file::ptw {

template <class T>
inline T At(const uint8_t* bytes, uint32_t offset) {
  T value{};
  std::memcpy(&value, bytes + offset, sizeof(T));
  return value;
}

template <class T>
inline void Set(uint8_t* bytes, uint32_t offset, T value) {
  std::memcpy(bytes + offset, &value, sizeof(T));
}

// The main header `SPTWMainHeader` (3476 bytes), the preset record `SPTWPresetHeader` (332
// bytes) and the frame header `SPTWImageHeader` (the first 1016 bytes of a frame record):
// stored unaligned and little-endian, so each is a named group of byte offsets read and
// written through `At` and `Set`.
struct SPTWMainHeader {
  static constexpr uint32_t kSize = 3476;
  static constexpr uint32_t kSignature = 0, kVersion = 5, kMarker = 10, kMainHeaderSizeAt = 11,
                            kFrameHeaderSizeAt = 15, kFrameSizeWords = 19, kPixelsPerFrame = 23,
                            kNumFrames = 27, kYear = 35, kDay = 37, kMonth = 38, kCameraText = 44,
                            kLensText = 64, kFilterText = 84, kExtraText = 104, kCameraValues = 188,
                            kSerialText = 220, kCameraInteger = 239, kWidth = 377, kHeight = 379,
                            kBitResolution = 381, kCameraByte = 397, kFramePeriod = 403,
                            kIntegrationTime = 407, kFileWord = 557, kPresetExtra = 1663,
                            kCameraByte2 = 2408, kCameraByte3 = 2409, kCameraByte4 = 2414,
                            kCameraByte5 = 2415, kNumPresets = 2935, kPresetHeaderSizeAt = 2937,
                            kCalQuadratic = 3024, kCalBlock = 3028;
};

// Offsets inside a 52-byte calibration block (main header 3028, preset record 280).
constexpr uint32_t kCalPresent = 0, kCalModel = 4, kCalCountsLow = 8, kCalCountsHigh = 12, kCalTempMin = 16,
                   kCalTempMax = 20, kCalCountsOffset = 24, kCalTimeOffset = 28, kCalTransmission = 32, kCalC = 36,
                   kCalB = 40, kCalA = 44, kCalBlockSize = 48;

struct SPTWPresetHeader {
  static constexpr uint32_t kSize = 332;
  static constexpr uint32_t kPresetIntegrationTime = 276, kPresetCal = 280, kPresetQuadratic = 328;
};

struct SPTWImageHeader {
  static constexpr uint32_t kSize = 1016;
  static constexpr uint32_t kMinute = 80, kHour = 81, kHundredths = 82, kSecond = 83, kThousandths = 160,
                            kMicroseconds = 161, kDetectorTemp = 228, kSensorTemp = 232, kAuxWord = 248,
                            kLockinPeriod = 250, kLockinPhase = 254, kLockinMaxAt = 258, kLockinMinAt = 259,
                            kSignalNumber = 260, kLockinMean = 261, kPresetNumber = 277, kOne = 278,
                            kFrameWidth = 284, kFrameHeight = 286, kFrameIntegration = 288,
                            kFrameCounter = 292, kPageIndex = 300, kFrameStamp = 301, kIrigFlags = 309,
                            kIrigDay = 310, kIrigHour = 312, kIrigMinute = 313, kIrigSecond = 314,
                            kIrigMicrosecond = 315, kIrigYear = 319;
};

inline bool IsSignature(const uint8_t* b) {
  return (std::memcmp(b, "PTR\0\0", 5) == 0 || std::memcmp(b, "PTW\0\0", 5) == 0 ||
          std::memcmp(b, "YRD\0\0", 5) == 0);
}

}  // namespace zvk::file::ptw
