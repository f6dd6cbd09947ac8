// The temperature polynomial: the single value, the four typed forms, and their float
// accumulation of the power series.
#include <cmath>
#include <cstddef>
#include <type_traits>

#include "converters/usercal/UserCalRules.h"
#include "converters/usercal/UserCalTyped.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace usercal {
namespace {

bool IsPowerSeries(int order) { return order == 0 || order > 6; }

// The power series summed in float: each term formed in double and rounded, then added in
// float; the units other than Celsius widen the sum and round once more.
float FloatPowerSeries(double x, const double* c, int order, ETempType unit) {
  float sum = 0.0f;
  for (int64_t k = 0; k <= order; ++k)
    sum = sum + static_cast<float>(c[k] * std::pow(x, static_cast<double>(k)));
  if (unit == Fahrenheit || unit == Kelvin || unit == Rankine)
    return static_cast<float>(FromCelsius(static_cast<double>(sum), unit));
  return sum;
}

// The rule for one value into Out: a float destination takes the float sum for the power
// series, else the double rule rounded once.
template <typename Out>
Out Convert(double v, const double* c, int order, double scale, ETempType unit, bool powerSeries) {
  const double x = v / scale;
  if constexpr (std::is_same_v<Out, float>) {
    if (powerSeries) return FloatPowerSeries(x, c, order, unit);
  }
  return static_cast<Out>(FromCelsius(PolynomialCelsius(x, c, order), unit));
}

// Plain and index-list forms (order -1 or more).
template <typename Out, typename In, typename TAt>
bool ToTemperatureCoeffs(Out* dst, const In* src, size_t count, TAt at, const double* c, int order,
                         double scale, ETempType unit) {
  const bool powerSeries = IsPowerSeries(order);
  for (size_t i = 0; i < count; ++i)
    dst[i] = Convert<Out>(static_cast<double>(src[at(i)]), c, order, scale, unit, powerSeries);
  return true;
}

// Preset forms: presets 0 to 3 of order 1 or more, the power series for every order.
template <typename Out, typename In, typename TAt>
bool ToTemperatureCoeffs(Out* dst, const In* src, size_t count, TAt at, const unsigned char* map,
                         const double* const* c, const int* orders, double scale, ETempType unit) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned p = map[at(i)];
    if (p > 3 || orders[p] < 1) return false;
    const double x = static_cast<double>(src[i]) / scale;
    if constexpr (std::is_same_v<Out, float>)
      dst[i] = FloatPowerSeries(x, c[p], orders[p], unit);
    else
      dst[i] = FromCelsius(PowerSeries(x, c[p], orders[p]), unit);
  }
  return true;
}

}  // namespace
}  // namespace usercal

using namespace usercal;

double ToTemperatureCoeffs(double value, const double* c, int order, double scale, ETempType unit) {
  return FromCelsius(PolynomialCelsius(value / scale, c, order), unit);
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned int count, const double* c,
                         int order, double scale, ETempType unit) {
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    // An order below -1 has no rule and no coefficients to read.
    return order >= -1 &&
           usercal::ToTemperatureCoeffs(out, in, count, SAt{}, c, order, scale, unit);
  });
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned int* idx,
                         unsigned int count, const double* c, int order, double scale,
                         ETempType unit) {
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return order >= -1 &&
           usercal::ToTemperatureCoeffs(out, in, count, SAtList{idx}, c, order, scale, unit);
  });
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned int count, const double* const* c, const int* orders,
                         double scale, ETempType unit) {
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperatureCoeffs(out, in, count, SAt{}, presetMap, c, orders, scale, unit);
  });
}

bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned int* idx,
                         const unsigned char* presetMap, unsigned int count, const double* const* c,
                         const int* orders, double scale, ETempType unit) {
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperatureCoeffs(out, in, count, SAtList{idx}, presetMap, c, orders, scale,
                                        unit);
  });
}

}  // namespace zvk::reduce
