/*
 * Names the byte positions, counted from the start of the header, from which the ZQM reader takes
 * the window, time, calibration and text values. Numeric fields are meaningful only after the
 * header has been brought into native byte order.
 */
#pragma once
// Field offsets of the ZQM880 basic-data header in front of each SEQ-AFF-ZQM frame.

#include <cstdint>

namespace zvk::ZQM880 {

// Value of the kByteOrder field when no swap is needed.
inline constexpr uint16_t kNativeOrder = 2;
inline constexpr uint32_t kByteOrder = 0;
inline constexpr uint32_t kRowLength = 2;
inline constexpr uint32_t kFirstColumn = 10;
// Last column and last row are inclusive: 0 to 319 is 320 columns.
inline constexpr uint32_t kLastColumn = 12;
inline constexpr uint32_t kFirstRow = 14;
inline constexpr uint32_t kLastRow = 16;
inline constexpr uint32_t kEmissivity = 44;
inline constexpr uint32_t kDistance = 48;
inline constexpr uint32_t kReflectedTemp = 52;
inline constexpr uint32_t kAtmosphereTemp = 60;
inline constexpr uint32_t kRelativeHumidity = 64;
inline constexpr uint32_t kConstants = 68;  // eight floats
inline constexpr uint32_t kRangeMax = 100;
inline constexpr uint32_t kRangeMin = 104;
inline constexpr uint32_t kAdjustOffset = 268;
inline constexpr uint32_t kAdjustGain = 272;
inline constexpr uint32_t kNonLinCoeff = 284;
inline constexpr uint32_t kMinCounts = 288;
inline constexpr uint32_t kMaxCounts = 290;
inline constexpr uint32_t kNonLinRef = 294;
inline constexpr uint32_t kSeconds = 392;
inline constexpr uint32_t kMilliseconds = 396;
inline constexpr uint32_t kFrameNumber = 544;

// Size is in bytes; the text may fill it.
struct STextField {
  uint32_t offset, size;
};
// Single bytes, left out of the byte swap.
inline constexpr STextField kCameraModel{112, 21}, kCameraPart{133, 10}, kCameraSerial{143, 10},
    kLens{153, 11}, kLensPart{164, 10}, kLensSerial{174, 10}, kFilter{188, 11}, kFilterPart{199, 10},
    kFilterSerial{209, 10};

}  // namespace zvk::ZQM880
