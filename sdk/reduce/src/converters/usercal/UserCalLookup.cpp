// The interpolated table: the scalar lookups both ways and the four typed forms of radiance to
// temperature.
#include <cstddef>

#include "converters/usercal/UserCalRules.h"
#include "converters/usercal/UserCalTyped.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace usercal {
namespace {

// The whole-array rule (also the index-list form's): false at once for a value outside with
// the flag clear; a value the search cannot place gets NaN and makes the result false.
template <typename Out, typename In, typename TAt>
bool ToTemperatureLookup(Out* dst, const In* src, size_t count, TAt at, const double* r,
                         const double* t, int n, bool acceptOutside, double emissivity,
                         ETempType unit) {
  // An interval needs two points, so a shorter table is refused here, before LookupCelsius reads
  // r[0] and r[n - 1] and before anything is written.
  if (n < 2) return false;
  bool placedAll = true;
  for (size_t i = 0; i < count; ++i) {
    double c = 0;
    // Dividing by the emissivity gives the radiance the table is searched for. With r = {10, 20},
    // t = {0, 50}, emissivity 0.5 and a source of 7.5, u is 15 and c becomes 25, which is stored
    // as 77 for Fahrenheit.
    switch (LookupCelsius(static_cast<double>(src[at(i)]) / emissivity, r, t, n, c)) {
      case ELookup::Inside:
        break;
      case ELookup::Below:
      case ELookup::Above:
        // Leaving here keeps the elements before i already written, and those from i on untouched.
        // With the flag set, c holds the temperature of the nearer end of the table.
        if (!acceptOutside) return false;
        break;
      case ELookup::Unplaced:
        // The loop goes on: c is NaN, which the unit conversion carries through to dst[i], and
        // only the result of the call tells that some element has no temperature.
        placedAll = false;
        break;
    }
    dst[i] = static_cast<Out>(FromCelsius(c, unit));
  }
  return placedAll;
}

// The preset rule: presets 0 to 3, linear search for the first radiance at or above u.
template <typename Out, typename In, typename TAt>
bool ToTemperatureLookup(Out* dst, const In* src, size_t count, TAt at, const unsigned char* map,
                         const double* const* r, const double* const* t, const int* n,
                         bool acceptOutside, double emissivity, ETempType unit) {
  for (size_t i = 0; i < count; ++i) {
    const unsigned p = map[at(i)];
    // The test comes before n, r and t are indexed, so just the first four entries of each can be
    // reached.
    if (p > 3) return false;
    const int points = n[p];
    // One point is enough in this form. The search then ends at 0 or at 1, which equals points, so
    // both cases take the end branch and Interpolate never needs a second point.
    if (points < 1) return false;
    const double* rp = r[p];
    const double* tp = t[p];
    const double u = static_cast<double>(src[i]) / emissivity;
    // The negated test matters for NaN: no comparison with it holds, so the scan runs to points
    // and the value is handled as one above the table. With rp = {10, 20, 30}, u = 20 stops at 1
    // and interpolates to tp[1], while u = 10 stops at 0 and takes the end branch.
    int j = 0;
    while (j < points && !(rp[j] >= u)) ++j;
    double c = 0;
    // Interpolate reads both j - 1 and j, so the two end positions have to be settled without it.
    if (j == 0 || j == points) {
      if (!acceptOutside) return false;
      c = j == 0 ? tp[0] : tp[points - 1];
    } else {
      c = Interpolate(rp, tp, j, u);
    }
    dst[i] = static_cast<Out>(FromCelsius(c, unit));
  }
  return true;
}

}  // namespace
}  // namespace usercal

using namespace usercal;

// Except for a table under two points, out is written even when the result is false: it then holds
// the end temperature, or NaN for a value the search could not place. The flag changes only the
// result, not the number.
bool ToTemperatureLookup(double& out, double radiance, const double* r, const double* t, int n,
                         bool acceptOutside, double emissivity, ETempType unit) {
  if (n < 2) return false;
  double c = 0;
  const ELookup where = LookupCelsius(radiance / emissivity, r, t, n, c);
  out = FromCelsius(c, unit);
  return where == ELookup::Inside || (where != ELookup::Unplaced && acceptOutside);
}

// The reverse direction passes the columns swapped, so here the search needs t to ascend. The
// emissivity multiplies after the lookup, undoing the division of the other direction: with r =
// {10, 20}, t = {0, 50} and emissivity 0.5, 25 degrees Celsius finds 15 and returns 7.5.
bool ToRadianceLookup(double& out, double temperature, const double* r, const double* t, int n,
                      bool acceptOutside, double emissivity, ETempType unit) {
  if (n < 2) return false;
  double radiance = 0;
  const ELookup where = LookupCelsius(ToCelsius(temperature, unit), t, r, n, radiance);
  out = emissivity * radiance;
  return where == ELookup::Inside || (where != ELookup::Unplaced && acceptOutside);
}

bool ToTemperatureLookup(STypedData dst, STypedData src, unsigned int count, const double* r,
                         const double* t, int n, bool acceptOutside, double emissivity,
                         ETempType unit) {
  // The generic lambda is instantiated once for each of the four float and double pairs. The
  // usercal qualifier limits the call to the helper templates, since the plain name would find the
  // public overloads too.
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperatureLookup(out, in, count, SAt{}, r, t, n, acceptOutside, emissivity,
                                        unit);
  });
}

bool ToTemperatureLookup(STypedData dst, STypedData src, const unsigned int* idx,
                         unsigned int count, const double* r, const double* t, int n,
                         bool acceptOutside, double emissivity, ETempType unit) {
  // The list picks the source elements while the output stays packed: idx = {5, 2} converts src[5]
  // into out[0] and src[2] into out[1].
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperatureLookup(out, in, count, SAtList{idx}, r, t, n, acceptOutside,
                                        emissivity, unit);
  });
}

bool ToTemperatureLookup(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned int count, const double* const* r, const double* const* t,
                         const int* n, bool acceptOutside, double emissivity, ETempType unit) {
  // The two extra levels of pointer, together with the map, select the preset helper, which
  // searches linearly and stops at the first preset it cannot use.
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperatureLookup(out, in, count, SAt{}, presetMap, r, t, n, acceptOutside,
                                        emissivity, unit);
  });
}

bool ToTemperatureLookup(STypedData dst, STypedData src, const unsigned int* idx,
                         const unsigned char* presetMap, unsigned int count, const double* const* r,
                         const double* const* t, const int* n, bool acceptOutside,
                         double emissivity, ETempType unit) {
  return WithFloatPair(dst, src, [&](auto* out, const auto* in) {
    return usercal::ToTemperatureLookup(out, in, count, SAtList{idx}, presetMap, r, t, n,
                                        acceptOutside, emissivity, unit);
  });
}

}  // namespace zvk::reduce
