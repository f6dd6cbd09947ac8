#pragma once
/// \file
/// The stored names of the temperature scales.

#include "zvk/reduce/TempType.h"

namespace zvk {

/// The stored name of a scale: "Celsius", "Fahrenheit", "Kelvin" or "Rankine" for 0..3, and
/// "Error" for every other value. The text is constant and owned by the library.
const char* TempTypeToString(ETempType type);

/// The scale whose stored name equals the whole of `text`, ASCII case ignored and nothing
/// trimmed; `TempTypeNone` for any other text and for a null pointer.
ETempType ParseTempType(const char* text);

}  // namespace zvk
