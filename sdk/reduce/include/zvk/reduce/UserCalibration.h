#pragma once
/// \file
/// A user calibration: counts to radiance by a polynomial with a background offset, then
/// radiance to temperature by an interpolated table, a temperature polynomial or a band Planck
/// model. The parameter records, the scalar functions of the three temperature models and
/// their inverses, the typed kernels of the whole chain (whole frame or index list, one record
/// or one per preset) and the typed forms of each model (arrays, index lists, preset maps and
/// regions).
///
/// What every kernel computes for a pixel value v (the per-pixel chain), in double:
///  1. The temperature model, chosen once per call (once per preset): the table when both of
///     its columns are set and it has two points or more, else the polynomial when it is set
///     with an order of 1 or more, else the band model.
///  2. x = v as a double (64-bit integers rounded to the nearest double, uint64 unsigned).
///  3. Counts: R = the counts-to-radiance rule of ToRadiance.h at x with the record's
///     coefficients and order, the common scale, and the offset `pixelOffsets`[position] when
///     set, else `offset`; an order below −2 gives 0. Radiance input: R = x, no scale.
///  4. Temperature: the model at R with the common emissivity and unit, as the scalar
///     functions below compute it.
///  5. A float destination receives the result rounded once to the nearest float.
///
/// Temperatures are Celsius inside the table and the polynomial and Kelvin inside the band
/// model; the unit codes 1 Fahrenheit, 2 Kelvin, 3 Rankine convert them, and every other code
/// leaves Celsius. Every function keeps no state, allocates nothing and runs on the caller's
/// thread; failures are false results, nothing is logged.

#include <cstdint>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/reduce/Converter.h"
#include "zvk/reduce/TempType.h"

namespace zvk::reduce {

/// Counts to radiance of one preset. The arrays belong to the caller and are only read.
struct SRadianceParams {
  const double* coefficients = nullptr;  ///< c0, c1, … as far as the order reads them
  int32_t order = 0;                     ///< order code of the counts-to-radiance rule
  double offset = 0.0;                   ///< background offset in counts (orders −1, −2)
  const double* pixelOffsets = nullptr;  ///< per-pixel offsets by frame position, or null

  SRadianceParams() = default;
  SRadianceParams(const double* c, int o, double off) : coefficients(c), order(o), offset(off) {}
  SRadianceParams(const double* c, int o, const double* offsets)
      : coefficients(c), order(o), pixelOffsets(offsets) {}
  SRadianceParams(const double* c, int o, double off, const double* offsets)
      : coefficients(c), order(o), offset(off), pixelOffsets(offsets) {}
};

/// Radiance to temperature of one preset: a table (radiances ascending, temperatures in
/// Celsius) and a temperature polynomial giving Celsius.
struct STemperatureParams {
  const double* lookupRadiances = nullptr;
  const double* lookupTemperatures = nullptr;
  int32_t lookupCount = 0;
  const double* coefficients = nullptr;
  int32_t order = 0;

  STemperatureParams() = default;
  STemperatureParams(const double* r, const double* t, int n)
      : lookupRadiances(r), lookupTemperatures(t), lookupCount(n) {}
  STemperatureParams(const double* c, int o) : coefficients(c), order(o) {}
  STemperatureParams(const double* r, const double* t, int n, const double* c, int o)
      : lookupRadiances(r), lookupTemperatures(t), lookupCount(n), coefficients(c), order(o) {}
};

/// Settings shared by every preset of one call. Band limits in micrometres, upper first.
struct SCommonParams {
  double scale = 1.0;       ///< factor of the counts-to-radiance rule (1 / transmission)
  double emissivity = 1.0;  ///< the models work on radiance / emissivity
  ETempType tempType = Celsius;
  double bandUpper = 5.0;
  double bandLower = 3.0;

  SCommonParams() = default;
  explicit SCommonParams(double s) : scale(s) {}
  SCommonParams(double e, ETempType t) : emissivity(e), tempType(t) {}
  SCommonParams(double upper, double lower, double e, ETempType t)
      : emissivity(e), tempType(t), bandUpper(upper), bandLower(lower) {}
  SCommonParams(double s, double upper, double lower, double e, ETempType t)
      : scale(s), emissivity(e), tempType(t), bandUpper(upper), bandLower(lower) {}
};

// ---- The chain over typed data: source first, destination second. Counts sources may be
// any code 0 to 9, radiance sources and every destination float (8) or double (9); any other
// pair returns false with nothing read or written, else the kernel runs and the result is
// true (n = 0 included). The destination may be the source itself in the whole-frame forms
// when both have one type. No pointer, index or record is checked.
//
// Per-preset forms take the preset map (one byte per frame pixel), validity flags and records
// for the eight presets 0 to 7. A preset whose flag is clear converts with its coefficients,
// order and constant offset and the band model; a map byte of 8 or more reads no record and
// gives NaN.

bool CountsToTemperature(STypedData src, STypedData dst, unsigned int n,
                         const SRadianceParams& radiance, const STemperatureParams& temperature,
                         const SCommonParams& common);
bool CountsToRadiance(STypedData src, STypedData dst, unsigned int n,
                      const SRadianceParams& radiance, const SCommonParams& common);
bool RadianceToTemperature(STypedData src, STypedData dst, unsigned int n,
                           const STemperatureParams& temperature, const SCommonParams& common);

/// Index lists: result i from frame position idx[i] (source and per-pixel offsets).
bool CountsToTemperature(STypedData src, STypedData dst, const unsigned int* idx, unsigned int n,
                         const SRadianceParams& radiance, const STemperatureParams& temperature,
                         const SCommonParams& common);
bool CountsToRadiance(STypedData src, STypedData dst, const unsigned int* idx, unsigned int n,
                      const SRadianceParams& radiance, const SCommonParams& common);
bool RadianceToTemperature(STypedData src, STypedData dst, const unsigned int* idx, unsigned int n,
                           const STemperatureParams& temperature, const SCommonParams& common);

/// Whole frames with a preset map.
bool CountsToTemperature(STypedData src, STypedData dst, const unsigned char* presetMap,
                         unsigned int n, const bool* valid, const SRadianceParams* radiance,
                         const STemperatureParams* temperature, const SCommonParams& common);
bool CountsToRadiance(STypedData src, STypedData dst, const unsigned char* presetMap,
                      unsigned int n, const bool* valid, const SRadianceParams* radiance,
                      const SCommonParams& common);
bool RadianceToTemperature(STypedData src, STypedData dst, const unsigned char* presetMap,
                           unsigned int n, const bool* valid, const STemperatureParams* temperature,
                           const SCommonParams& common);

/// Index lists with a preset map: source, map and offsets read at idx[i], result at i.
bool CountsToTemperature(STypedData src, STypedData dst, const unsigned char* presetMap,
                         const unsigned int* idx, unsigned int n, const bool* valid,
                         const SRadianceParams* radiance, const STemperatureParams* temperature,
                         const SCommonParams& common);
bool CountsToRadiance(STypedData src, STypedData dst, const unsigned char* presetMap,
                      const unsigned int* idx, unsigned int n, const bool* valid,
                      const SRadianceParams* radiance, const SCommonParams& common);
bool RadianceToTemperature(STypedData src, STypedData dst, const unsigned char* presetMap,
                           const unsigned int* idx, unsigned int n, const bool* valid,
                           const STemperatureParams* temperature, const SCommonParams& common);

// ---- Interpolated table: radiance column r ascending, temperature column t in Celsius, n
// points. A value u = radiance / emissivity below r0 or above r(n−1) is held at t0 or t(n−1);
// inside, the interval (m−1, m) found by binary search gives
// ((u − r(m−1)) / (r(m) − r(m−1)))·(t(m) − t(m−1)) + t(m−1). A value the search cannot place
// (NaN, or a column that does not ascend) gives NaN.

/// Radiance to temperature in `unit`. False with `out` untouched when n < 2; else true when
/// the value lay inside the table, `acceptOutside` when it lay outside, false for NaN.
bool ToTemperatureLookup(double& out, double radiance, const double* r, const double* t, int n,
                         bool acceptOutside, double emissivity, ETempType unit);
/// The inverse: a temperature in `unit` to emissivity × radiance, searching the temperature
/// column (ascending too). Results as above.
bool ToRadianceLookup(double& out, double temperature, const double* r, const double* t, int n,
                      bool acceptOutside, double emissivity, ETempType unit);

// Typed forms, destination first; float and double on both sides, else false with nothing
// written. The whole-array and index-list forms return false without writing when n < 2;
// a value outside the table with `acceptOutside` clear stops them with false, the elements
// before it written, the rest untouched; a NaN value gets NaN and the conversion goes on,
// the result being false at the end. The destination may be the source in the whole-array
// form.
bool ToTemperatureLookup(STypedData dst, STypedData src, unsigned int count, const double* r,
                         const double* t, int n, bool acceptOutside, double emissivity,
                         ETempType unit);
/// dst[i] from src[idx[i]].
bool ToTemperatureLookup(STypedData dst, STypedData src, const unsigned int* idx,
                         unsigned int count, const double* r, const double* t, int n,
                         bool acceptOutside, double emissivity, ETempType unit);
/// Per preset 0 to 3 (p = presetMap[i]), linear search for the first r(j) ≥ u; j = 0 and no
/// such j (NaN included) are outside. A preset above 3, a count below 1 or a value outside
/// with `acceptOutside` clear stops with false.
bool ToTemperatureLookup(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned int count, const double* const* r, const double* const* t,
                         const int* n, bool acceptOutside, double emissivity, ETempType unit);
/// As above with p = presetMap[idx[i]]; source and destination compact, in list order.
bool ToTemperatureLookup(STypedData dst, STypedData src, const unsigned int* idx,
                         const unsigned char* presetMap, unsigned int count, const double* const* r,
                         const double* const* t, const int* n, bool acceptOutside,
                         double emissivity, ETempType unit);

// ---- Temperature polynomial of x = value / scale, giving Celsius: order −1 gives 0 (nothing
// read); orders 1 to 6 (c0 + c1·x) + c2·x² + … added one term at a time, powers by repeated
// multiplication; order 0 and 7 up Σ ck·pow(x, k) from 0 in rising k. Orders below −1 read
// no coefficient: NaN for one value, false and nothing written for the array forms.

double ToTemperatureCoeffs(double value, const double* c, int order, double scale, ETempType unit);
/// Into a float destination the power-series orders sum in float: each term rounded to
/// float, added in float, then the unit (Celsius stores the float sum). The destination may
/// be the source.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned int count, const double* c,
                         int order, double scale, ETempType unit);
/// dst[i] from src[idx[i]].
bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned int* idx,
                         unsigned int count, const double* c, int order, double scale,
                         ETempType unit);
/// Per preset 0 to 3 (p = presetMap[i]), the power series for every order. A preset above 3
/// or an order below 1 stops with false, the elements before it converted.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned int count, const double* const* c, const int* orders,
                         double scale, ETempType unit);
/// As above with p = presetMap[idx[i]]; source and destination compact, in list order.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned int* idx,
                         const unsigned char* presetMap, unsigned int count, const double* const* c,
                         const int* orders, double scale, ETempType unit);

// Region forms: the pixels of a rectangle (rows top..bottom, columns left..right, inclusive),
// of scan lines in vector order, or of a rectangle where a mask byte (row·maskStride + column)
// is non-zero, read at row·width + column and written packed to dst[0], dst[1], … in row
// order. The count is IConverter::CalcNumPixels of the region; a reversed range adds none.
// The whole evaluation is in double, a float destination rounded once. One-polynomial forms
// with an order below −1 return false and write nothing; per-preset forms give NaN for a
// pixel whose preset has such an order. `height` is not read.
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned short width,
                         unsigned short height, SArea area, const double* c, int order,
                         double emissivity, ETempType unit);
bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned short width, unsigned short height, SArea area,
                         const double* const* c, const int* orders, double emissivity,
                         ETempType unit);
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned short width,
                         unsigned short height, const std::vector<SScanLine>& lines,
                         const double* c, int order, double emissivity, ETempType unit);
bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned short width, unsigned short height,
                         const std::vector<SScanLine>& lines, const double* const* c,
                         const int* orders, double emissivity, ETempType unit);
bool ToTemperatureCoeffs(STypedData dst, STypedData src, unsigned short width,
                         unsigned short height, SArea area, const unsigned char* mask,
                         unsigned int maskStride, const double* c, int order, double emissivity,
                         ETempType unit);
bool ToTemperatureCoeffs(STypedData dst, STypedData src, const unsigned char* presetMap,
                         unsigned short width, unsigned short height, SArea area,
                         const unsigned char* mask, unsigned int maskStride, const double* const* c,
                         const int* orders, double emissivity, ETempType unit);

// ---- Band Planck model over the band upper..lower (micrometres): width w = upper − lower,
// centre λc = w·0.5 + lower, K = (w·11910.66)·ε; T = 14388.3 / (λc·ln(K / (λc⁵·L) + 1)) in
// Kelvin, then the unit. The limits are not ordered or checked.

double ToTemperaturePlanck(double radiance, double upper, double lower, double emissivity,
                           ETempType unit);
/// The inverse: L = (K / (exp((14388.3 / T_K) / λc) − 1)) / λc⁵.
double ToRadiancePlanck(double temperature, double upper, double lower, double emissivity,
                        ETempType unit);
/// Destination first; float and double only. The destination may be the source.
bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned int count, double upper,
                         double lower, double emissivity, ETempType unit);
/// dst[i] from src[idx[i]].
bool ToTemperaturePlanck(STypedData dst, STypedData src, const unsigned int* idx,
                         unsigned int count, double upper, double lower, double emissivity,
                         ETempType unit);
/// Region forms, as those of the polynomial.
bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned short width,
                         unsigned short height, SArea area, double upper, double lower,
                         double emissivity, ETempType unit);
bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned short width,
                         unsigned short height, const std::vector<SScanLine>& lines, double upper,
                         double lower, double emissivity, ETempType unit);
bool ToTemperaturePlanck(STypedData dst, STypedData src, unsigned short width,
                         unsigned short height, SArea area, const unsigned char* mask,
                         unsigned int maskStride, double upper, double lower, double emissivity,
                         ETempType unit);

}  // namespace zvk::reduce
