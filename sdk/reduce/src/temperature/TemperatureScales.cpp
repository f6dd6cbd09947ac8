// The stored names of the four temperature scales.
#include "zvk/reduce/TemperatureScales.h"

#include <cstdint>

#include "zvk/Ascii.h"

namespace zvk {
namespace {

// The position is the scale's code in both directions, so the order must follow ETempType.
constexpr const char* kNames[] = {"Celsius", "Fahrenheit", "Kelvin", "Rankine"};

}  // namespace

const char* TempTypeToString(ETempType type) {
  // As unsigned, a negative code becomes large and fails the same single test.
  const auto code = static_cast<uint32_t>(type);
  return code < 4 ? kNames[code] : "Error";
}

ETempType ParseTempType(const char* text) {
  if (!text) return TempTypeNone;
  for (uint32_t code = 0; code < 4; ++code)
    if (ascii_case_equals(text, kNames[code])) return static_cast<ETempType>(code);
  // Unknown text, "Error" included, gives TempTypeNone.
  return TempTypeNone;
}

}  // namespace zvk
