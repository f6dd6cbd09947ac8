#pragma once
// What the SEQ readers share when they turn camera headers into records: one stream of
// unsigned 16-bit counts, the camera's texts, the factory-calibration and object-parameter
// values of their headers, and a header text that may fill its field without a NUL.

#include <cstdint>
#include <cstring>
#include <string>

#include "zvk/DateTime.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::file::seq {

/// The text of a header field of `size` bytes: up to its first NUL or its end.
inline std::string FieldText(const uint8_t* header, uint32_t offset, uint32_t size) {
  const char* p = reinterpret_cast<const char*>(header + offset);
  return std::string(p, strnlen(p, size));
}

/// A little-endian (host order) value at `offset` of a header already in host order.
template <class T>
T HeaderValue(const uint8_t* header, uint32_t offset) {
  T v;
  std::memcpy(&v, header + offset, sizeof v);
  return v;
}

/// The camera texts of a SEQ header; the lens-filter texts are always empty.
struct SCameraTexts {
  std::string model, modelPartNumber, serial;
  std::string lens, lensPartNumber, lensSerial;
  std::string filter, filterPartNumber, filterSerial;
};

/// The source information of one stream of unsigned 16-bit counts of `width` x `height`:
/// pixel type, data type, unit, no bit shift, offset, interlacing or packets, the extents
/// as image, frame and packet size, `adBits`; sets `valid`. Presets and texts stay.
void DescribeCountsStream(reduce::CSourceInfoReduceObject& info, int32_t adBits, uint32_t width,
                          uint32_t height);

/// The camera texts into the source information (`camera` is left to the caller).
void SetCameraTexts(reduce::CSourceInfoReduceObject& info, const SCameraTexts& texts);

/// A single-preset recording: no sequencing or superframing, preset 0 reset, available,
/// calibrated, with `frames` and its range, presets 1 to 3 reset; 4 to 7 stay.
void SetSinglePreset(reduce::CSourceInfoReduceObject& info, uint32_t frames, double minTemp, double maxTemp);

/// The eight object parameters in their record order, as SEQ headers give them.
struct SObjectValues {
  float emissivity = 1.0f, distance = 0.0f, reflectedTemp = 293.15f, atmosphereTemp = 293.15f;
  float relativeHumidity = 0.0f, estAtmosphericTransmission = 0.0f, extOpticsTemp = 293.15f,
        extOpticsTransmission = 1.0f;
};

/// Sets the values, `source`, the editable flags 255 and `valid`; the atmospheric
/// transmission stays.
void SetObjectParameters(reduce::CObjectParametersReduceObject& params, const SObjectValues& values);

/// The Norrvik factory calibration of preset 0 as the SEQ cameras give it: fields 1 to 7,
/// the eight constants R to atmX, the upper range for fields 16, 17, 20 and the lower one
/// for 18, 19, 21; sets `valid`.
struct SNorrvikValues {
  float nonLinCoeff = 0.0f;
  int32_t nonLinRef = 0, offset = 0;
  float gain = 1.0f;
  uint16_t nonLinear = 0, minCounts = 0, maxCounts = 0;
  float constants[8] = {};
  float upper = 0.0f, lower = 0.0f;
};
void SetNorrvikCal(reduce::CNorrvikFactoryCalReduceObject& cal, const SNorrvikValues& values);

}  // namespace zvk::file::seq
