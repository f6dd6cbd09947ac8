#pragma once
// The SEQ-IDG frame header's fields, the indexes of a SEQ-IDG container, and the copies
// between the header and the Cyanel factory-calibration record.

#include <cstdint>
#include <cstring>

#include "seq/SEQRecords.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"

namespace zvk::file::idg {

// Index keys.
inline constexpr uint16_t kPresetBlockType = 0x0F05;
inline constexpr uint16_t kKeloType = 0x0F03;
inline constexpr uint16_t kGainType = 0x0F00;
inline constexpr uint16_t kOffsetType = 0x0F01;
inline constexpr uint16_t kBadPixelType = 0x0F02;
inline constexpr uint16_t kFrameType = 5;
inline constexpr uint16_t kFrameSubType = 3;
inline constexpr uint32_t kFrameVersion = 103;
inline constexpr uint32_t kVersion = 100;
inline constexpr uint32_t kPresetBlockSize = 64;

// Frame-header fields.
inline constexpr uint32_t kHeaderSize = _cyanel_image_data_t::kSize;
inline constexpr uint32_t kWindowX1 = 78, kWindowX2 = 80, kWindowY1 = 82, kWindowY2 = 84;
inline constexpr uint32_t kObjectParameters = 140;  // eight floats
inline constexpr uint32_t kTMax = 352, kTMin = 368, kCalR = 196, kCalB = 200, kCalF = 204;
inline constexpr uint32_t kRbfGain = 678, kRbfOffset = 682;
inline constexpr uint32_t kTypeOfLCorr = 674;
inline constexpr uint32_t kTcpModel = 822;
inline constexpr uint32_t kCameraModel = 388;
inline constexpr uint32_t kFrameTime = 1010, kFrameCounter = 1018, kFrameRate = 1024;
inline constexpr uint32_t kTsTemp = 1038;  // seven floats

template <class T>
T Get(const _cyanel_image_data_t& h, uint32_t offset) {
  T v;
  std::memcpy(&v, h.bytes + offset, sizeof v);
  return v;
}

template <class T>
void Put(_cyanel_image_data_t& h, uint32_t offset, T v) {
  std::memcpy(h.bytes + offset, &v, sizeof v);
}

/// The eight object parameters of a header.
inline seq::SObjectValues ObjectValues(const _cyanel_image_data_t& h) {
  float v[8];
  std::memcpy(v, h.bytes + kObjectParameters, sizeof v);
  return {v[0], v[3], v[1], v[2], v[4], v[5], v[6], v[7]};
}

/// Stores a zero byte into the last byte of every text field.
void TerminateTexts(_cyanel_image_data_t& h);

/// The header's calibration fields into the record; `full` adds the carried values and the
/// ten texts.
void CopyToCal(const _cyanel_image_data_t& h, reduce::CCyanelFactoryCalReduceObject& cal, bool full);
/// Every calibration field of the record into the header, texts terminated.
void CopyFromCal(const reduce::CCyanelFactoryCalReduceObject& cal, _cyanel_image_data_t& h);

}  // namespace zvk::file::idg
