// The band Planck model: temperature and radiance of one value and the two typed forms.
#include <cmath>
#include <cstddef>

#include "converters/usercal/UserCalRules.h"
#include "converters/usercal/UserCalTyped.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace usercal {
namespace {

// The band and the unit are settled once for the call; the loop holds the per-value step.
template <typename Out, typename In, typename TAt>
bool ToTemperaturePlanck(Out* dst, const In* src, size_t count, TAt at, double upper, double lower,
                         double emissivity, ETempType unit) {
  // Building the band here keeps std::pow out of the loop. For upper 14 and lower 8 the width is
  // 6, the centre 11 and its fifth power 161051.
  const SBand band(upper, lower, emissivity);
  for (size_t i = 0; i < count; ++i)
    dst[i] = static_cast<Out>(PlanckTemperature(static_cast<double>(src[at(i)]), band, unit));
  // No element is tested or refused. For a positive factor, a radiance of zero makes the logarithm
  // infinite and so yields 0 kelvin, or -273.15 in Celsius.
  return true;
}

// The inverse of FromKelvin, with Celsius as the default case. For 77 Fahrenheit it gives 536.67 /
// 1.8 = 298.15.
double ToKelvin(double t, ETempType unit) {
  switch (unit) {
    case Kelvin:
      return t;
    case Rankine:
      return t / 1.8;
    case Fahrenheit:
      return (t + 459.67) / 1.8;
    default:
      return t + 273.15;
  }
}

}  // namespace
}  // namespace usercal

using namespace usercal;

double ToTemperaturePlanck(double radiance, double upper, double lower, double emissivity,
                           ETempType unit) {
  return PlanckTemperature(radiance, SBand(upper, lower, emissivity), unit);
}

// This is PlanckKelvin solved for the radiance, so both must keep the same constants and band. The
// emissivity already sits in band.factor, so the result scales with it and must not be multiplied
// again.
double ToRadiancePlanck(double temperature, double upper, double lower, double emissivity,
                        ETempType unit) {
  const SBand band(upper, lower, emissivity);
  const double x = (14388.3 / ToKelvin(temperature, unit)) / band.centre;
  return (band.factor / (std::exp(x) - 1.0)) / band.centre5;
}

bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned int count, double upper,
                         double lower, double emissivity, ETempType unit) {
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperaturePlanck(out, in, count, SAt{}, upper, lower, emissivity, unit);
  });
}

bool ToTemperaturePlanck(STypedData dst, STypedData src, const unsigned int* idx,
                         unsigned int count, double upper, double lower, double emissivity,
                         ETempType unit) {
  // SAtList redirects just the reads; results land in list order from out[0].
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperaturePlanck(out, in, count, SAtList{idx}, upper, lower, emissivity,
                                        unit);
  });
}

}  // namespace zvk::reduce
