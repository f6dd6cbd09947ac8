#pragma once
// The temperature scales as the Cyanel model and converter read and write them: kelvin
// inside, any code outside 0..3 taken as kelvin.

#include "zvk/reduce/TempType.h"

namespace zvk::reduce::priv {

inline double CyanelFromKelvin(double kelvin, ETempType scale) {
  switch (scale) {
    case Celsius: return kelvin - 273.15;
    case Fahrenheit: return kelvin * 1.8 - 459.67;
    case Rankine: return kelvin * 1.8;
    default: return kelvin;
  }
}

inline double CyanelToKelvin(double value, ETempType scale) {
  switch (scale) {
    case Celsius: return value + 273.15;
    case Fahrenheit: return (value + 459.67) / 1.8;
    case Rankine: return value / 1.8;
    default: return value;
  }
}

}  // namespace zvk::reduce::priv
