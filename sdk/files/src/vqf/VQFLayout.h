#pragma once
// Offsets of the header fields of a VQF image (little-endian) that the reader uses.

#include <cstdint>
#include <cstring>
#include <string>

namespace zvk::file::vqf {

enum EOffset : uint32_t {
  kImageType = 40,
  kPixelFormat = 42,
  kWidth = 44,
  kHeight = 46,
  kCameraName = 120,
  kCameraPart = 152,
  kCameraSerial = 184,
  kRangeMin = 216,
  kRangeMax = 220,
  kLensName = 224,
  kLensPart = 256,
  kLensSerial = 288,
  kFilterName = 320,
  kFilterPart = 352,
  kFilterSerial = 384,
  kEmissivity = 480,
  kDistance = 484,
  kReflectedTemp = 488,
  kAtmosphereTemp = 492,
  kRelativeHumidity = 496,
  kAtmTransmission = 500,
  kEstAtmTransmission = 504,
  kExtOpticsTemp = 512,
  kExtOpticsTransmission = 516,
  kYear = 584,
  kMonth = 588,
  kDay = 592,
  kHour = 596,
  kMinute = 600,
  kSecond = 604,
  kMillisecond = 608,
};

inline constexpr uint32_t kTextField = 32;
inline constexpr char kVyraId[] = "Vyra Public Image Format";  // then zeros to byte 32
inline constexpr char kVqfId[] = "VQF Public Image Format";    // then one zero byte

// The host is little-endian like the file.
template <class T>
T Field(const uint8_t* header, uint32_t offset) {
  T v;
  std::memcpy(&v, header + offset, sizeof v);
  return v;
}

// A 32-byte text field up to its first zero byte.
inline std::string Text(const uint8_t* header, uint32_t offset) {
  const char* p = reinterpret_cast<const char*>(header + offset);
  return std::string(p, strnlen(p, kTextField));
}

}  // namespace zvk::file::vqf
