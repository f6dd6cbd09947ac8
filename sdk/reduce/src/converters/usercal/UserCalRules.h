#pragma once
// The per-value rules of a user calibration, the one definition that every kernel and every
// scalar function computes through: unit conversions, the table search and interpolation, the
// temperature polynomial and the band Planck model. All inline, all double; the units that
// include this are compiled without contraction so each operation rounds on its own.

#include <cmath>
#include <cstdint>
#include <limits>

#include "zvk/reduce/TempType.h"

// The whole-frame chain loops are compiled twice, for the baseline instruction set and in
// units of their own for AVX2; ZVK_USERCAL_ISA names the namespace of each build, so that no
// inline function compiled for AVX2 can stand in for a baseline one at link time.
#ifndef ZVK_USERCAL_ISA
#define ZVK_USERCAL_ISA baseline
#endif

namespace zvk::reduce::usercal {
inline namespace ZVK_USERCAL_ISA {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

inline double FromCelsius(double t, ETempType unit) {
  switch (unit) {
    case Fahrenheit:
      return t * 1.8 + 32.0;
    case Kelvin:
      return t + 273.15;
    case Rankine:
      return (t + 273.15) * 1.8;
    default:
      return t;
  }
}

inline double ToCelsius(double t, ETempType unit) {
  switch (unit) {
    case Kelvin:
      return t - 273.15;
    case Rankine:
      return t / 1.8 - 273.15;
    case Fahrenheit:
      return (t - 32.0) / 1.8;
    default:
      return t;
  }
}

inline double FromKelvin(double t, ETempType unit) {
  switch (unit) {
    case Kelvin:
      return t;
    case Rankine:
      return t * 1.8;
    case Fahrenheit:
      return t * 1.8 - 459.67;
    default:
      return t - 273.15;
  }
}

// Binary search over column a of n points for m in 1..n-1 with a(m-1) <= u <= a(m), probing
// n / 2 first. It ends when low passes high, so a NaN value or a column that does not ascend
// ends it without an interval, and every probe stays inside 0..n-1.
inline bool FindInterval(const double* a, int n, double u, int& m) {
  int low = 1;
  int high = n - 1;
  while (low <= high) {
    const int probe = low + (high - low) / 2;
    if (a[probe] < u) {
      low = probe + 1;
    } else if (u >= a[probe - 1]) {
      m = probe;
      return true;
    } else {
      high = probe - 1;
    }
  }
  return false;
}

// Interpolation in interval (m-1, m) from column a into column b, in this grouping.
inline double Interpolate(const double* a, const double* b, int m, double u) {
  return ((u - a[m - 1]) / (a[m] - a[m - 1])) * (b[m] - b[m - 1]) + b[m - 1];
}

// Where a value lies against a table.
enum class ELookup { Inside, Below, Above, Unplaced };

// The Celsius temperature of u over a table of n >= 2 points: held at the ends outside the
// range, NaN when the search places it nowhere.
inline ELookup LookupCelsius(double u, const double* r, const double* t, int n, double& c) {
  if (u < r[0]) {
    c = t[0];
    return ELookup::Below;
  }
  if (u > r[n - 1]) {
    c = t[n - 1];
    return ELookup::Above;
  }
  int m = 0;
  if (!FindInterval(r, n, u, m)) {
    c = kNaN;
    return ELookup::Unplaced;
  }
  c = Interpolate(r, t, m, u);
  return ELookup::Inside;
}

// Σ ck·pow(x, k) from 0 in rising k.
inline double PowerSeries(double x, const double* c, int order) {
  double sum = 0.0;
  for (int64_t k = 0; k <= order; ++k) sum = sum + c[k] * std::pow(x, static_cast<double>(k));
  return sum;
}

// Orders 1 to 6: c0 + c1·x, then one term per power, powers by repeated multiplication.
inline double ExplicitPolynomial(double x, const double* c, int order) {
  double sum = c[0] + c[1] * x;
  double power = x;
  for (int k = 2; k <= order; ++k) {
    power = power * x;
    sum = sum + c[k] * power;
  }
  return sum;
}

// The Celsius polynomial of x by order: -1 gives 0, 1..6 explicit, 0 and 7 up the power
// series; below -1 NaN, no coefficient read.
inline double PolynomialCelsius(double x, const double* c, int order) {
  if (order >= 1 && order <= 6) return ExplicitPolynomial(x, c, order);
  if (order == -1) return 0.0;
  if (order < -1) return kNaN;
  return PowerSeries(x, c, order);
}

// The band quantities of one call, each formed as the rule forms it.
struct SBand {
  double centre = 0, factor = 0, centre5 = 0;

  SBand() = default;
  SBand(double upper, double lower, double emissivity) {
    const double width = upper - lower;
    centre = width * 0.5 + lower;
    factor = (width * 11910.66) * emissivity;
    centre5 = std::pow(centre, 5.0);
  }
};

inline double PlanckKelvin(double radiance, const SBand& b) {
  return 14388.3 / (b.centre * std::log(b.factor / (b.centre5 * radiance) + 1.0));
}

inline double PlanckTemperature(double radiance, const SBand& b, ETempType unit) {
  return FromKelvin(PlanckKelvin(radiance, b), unit);
}

}  // namespace ZVK_USERCAL_ISA
}  // namespace zvk::reduce::usercal
