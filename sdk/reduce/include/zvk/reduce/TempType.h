#pragma once
/// \file
/// The temperature scales of temperature data.

#include <cstdint>

namespace zvk {

/// Temperature scale, stored as these 32-bit codes (one byte in some bodies). Any value
/// outside 0..3 means no scale.
enum ETempType : uint32_t {
  Celsius = 0,
  Fahrenheit = 1,
  Kelvin = 2,
  Rankine = 3,
  TempTypeNone = 4,
};

}  // namespace zvk
