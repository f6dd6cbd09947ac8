#pragma once
/// \file
/// The data units of pixel values, their stored display names, and the in-band radiance
/// of a black body.

#include <cstdint>

namespace zvk {

/// The unit of pixel values. The codes are stored in records and must not change.
enum EUnit : uint32_t {
  COUNTS = 0,
  RADIANCE_USER = 1,
  TEMPERATURE_USER = 2,
  OBJECT_SIGNAL = 3,
  RADIANCE_FACTORY = 4,
  TEMPERATURE_FACTORY = 5,
  RGB_24_BIT = 6,
  RGB_48_BIT = 7,
  RED_CHANNEL = 8,
  GREEN_CHANNEL = 9,
  BLUE_CHANNEL = 10,
  RGB_AVERAGE = 11,
  /// No unit chosen, or a name that is not a unit.
  UNIT_ERROR = 12,
};

}  // namespace zvk

namespace zvk::reduce {

// Every function here is stateless and may be called from any thread.

/// The display name of `unit` (a static text, stored in workspaces and documents exactly
/// as given): "Counts", "Radiance (User)", ... "RGB Average" for 0..11, "Error" for any
/// other value.
const char* UnitToString(EUnit unit);
/// The unit whose display name equals `text`, ASCII letters compared without regard to
/// case; no blanks are stripped. `UNIT_ERROR` for any other text, "Error" and null
/// included.
EUnit ParseUnit(const char* text);
/// True for the factory-calibration units 3, 4 and 5.
bool IsFactoryCalUnit(EUnit unit);
/// True for the user-calibration units 1 and 2.
bool IsUserCalUnit(EUnit unit);

/// The radiance of a black body at `temperature` (degrees Celsius) integrated over the
/// band [bandStart, bandEnd] (micrometres, laid on a 0.01 grid by truncation), each
/// spectral value multiplied by `scale`; W cm^-2 sr^-1 for scale 1. The trapezoid rule
/// over the grid steps; 0 for a band of no steps.
double Radiance(double temperature, double bandStart, double bandEnd, double scale);

}  // namespace zvk::reduce
