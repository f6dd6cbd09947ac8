// Data units: display names, the calibration-kind tests and in-band black-body radiance.

#include "zvk/reduce/Units.h"

#include <cmath>
#include <cstdint>
#include <string_view>

#include "zvk/Ascii.h"
#include "zvk/Format.h"
#include "zvk/Log.h"

namespace zvk::reduce {

namespace {

// Stored in workspaces and documents: the texts must stay exactly as they are.
constexpr const char* kUnitNames[] = {
    "Counts",       "Radiance (User)",    "Temperature (User)",    "Object Signal",
    "Radiance (Factory)", "Temperature (Factory)", "RGB (24-bit)", "RGB (48-bit)",
    "Red Channel",  "Green Channel",      "Blue Channel",          "RGB Average",
};
constexpr uint32_t kNamedUnits = sizeof(kUnitNames) / sizeof(kUnitNames[0]);

// 100 mm of band: far beyond any infrared band, and a bound on the work a corrupt
// calibration can ask for.
constexpr double kMaxSteps = 1e7;

// Truncation toward zero into 32 bits; false for NaN and quotients beyond the range,
// whose conversion would be undefined.
bool TruncateToInt32(double v, int32_t& out) {
  if (!(v > -2147483649.0 && v < 2147483648.0)) return false;
  out = static_cast<int32_t>(v);
  return true;
}

}  // namespace

const char* UnitToString(EUnit unit) {
  const uint32_t code = static_cast<uint32_t>(unit);
  return code < kNamedUnits ? kUnitNames[code] : "Error";
}

EUnit ParseUnit(const char* text) {
  if (text == nullptr) return UNIT_ERROR;
  const std::string_view name(text);
  for (uint32_t code = 0; code < kNamedUnits; ++code)
    if (ascii_case_equals(name, kUnitNames[code])) return static_cast<EUnit>(code);
  return UNIT_ERROR;
}

bool IsFactoryCalUnit(EUnit unit) {
  return unit == OBJECT_SIGNAL || unit == RADIANCE_FACTORY || unit == TEMPERATURE_FACTORY;
}

bool IsUserCalUnit(EUnit unit) { return unit == RADIANCE_USER || unit == TEMPERATURE_USER; }

double Radiance(double temperature, double bandStart, double bandEnd, double scale) {
  constexpr double kStep = 0.01;
  const double kelvin = temperature + 273.15;
  // The grid points are part of the result (a band end of 5.1 integrates to 5.09), so the
  // truncations are kept exactly as they are.
  int32_t start = 0;
  int32_t end = 0;
  if (!TruncateToInt32(bandStart / kStep, start) || !TruncateToInt32(bandEnd / kStep, end)) {
    logger().WriteLine(Format("Radiance: band {} to {} is outside the wavelength grid", bandStart, bandEnd));
    return 0.0;
  }
  const double lambda0 = kStep * start;
  const double lambda1 = end * kStep;
  const double steps = std::ceil((lambda1 - lambda0) / kStep);
  if (!(steps > 0)) return 0.0;
  if (steps > kMaxSteps) {
    logger().WriteLine(Format("Radiance: band {} to {} has too many grid steps", bandStart, bandEnd));
    return 0.0;
  }
  const int32_t n = static_cast<int32_t>(steps);

  auto spectral = [&](double lambda) {
    return scale * 11910.7 / (std::pow(lambda, 5.0) * (std::exp(14388.4 / (lambda * kelvin)) - 1.0));
  };
  double sum = 0.0;
  double previous = spectral(lambda0);
  for (int32_t i = 1; i <= n; ++i) {
    const double current = spectral(i * kStep + lambda0);
    sum += (previous + current) * 0.5 * kStep;
    previous = current;
  }
  return sum;
}

}  // namespace zvk::reduce
