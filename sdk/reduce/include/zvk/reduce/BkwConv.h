#pragma once
/// \file
/// `CBkwConv`: the measurement model of one preset of a Brackwell factory calibration.

#include <cstdint>

#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/TempType.h"

namespace zvk::reduce {

/// Counts to radiance through the calibration's count polynomial, radiance to object
/// temperature through R / (exp(B / T) − F) after the emissivity, atmosphere and external
/// optics, and back, with a status byte per value: 0 inside the calibrated window, 1
/// between the window and a hard limit, 2 or 4 clamped at the low or high hard limit.
/// Orders −2..6 have a polynomial; an order below −2 gives radiance 0 and one above 6 sums
/// C0..C6 only. The range and array forms spread their elements over TBB's workers and
/// only read the model. A plain value: copying copies everything. `Init` before any
/// conversion; not synchronised.
class CBkwConv {
 public:
  /// Temperatures in kelvin: the window around the calibrated range and its radiances.
  CBrackwellFactoryCalReduceObject cal;
  CObjectParametersReduceObject objPar;
  double usedAtmTao = 0.0;
  double backgroundTerm = 0.0;
  double signalScale = 0.0;
  double softUpperLimit = 0.0, hardUpperLimit = 0.0, softLowerLimit = 0.0, hardLowerLimit = 0.0;
  double softUpperRadiance = 0.0, hardUpperRadiance = 0.0, softLowerRadiance = 0.0, hardLowerRadiance = 0.0;
  /// The fitted radiance-to-counts polynomial, lowest power first (orders 2 and above).
  double inverseCoeffs[7] = {};

  CBkwConv() = default;

  /// Takes the record's fields (not its tables) and the object parameters, refits the
  /// inverse polynomial when the count polynomial changed, and derives the rest.
  void Init(const CBrackwellFactoryCalReduceObject& record, const CObjectParametersReduceObject& params);
  /// New object parameters: transmission, background term and scale only.
  void ReInit(const CObjectParametersReduceObject& params);

  double getUsedAtmTao() const { return usedAtmTao; }
  uint16_t minCounts() const { return cal.MinCounts; }
  uint16_t maxCounts() const { return cal.MaxCounts; }
  float minRadiance() const { return cal.MinRad; }
  float maxRadiance() const { return cal.MaxRad; }
  /// Degrees Celsius.
  float minTemperature() const { return cal.MinTemp; }
  float maxTemperature() const { return cal.MaxTemp; }
  const CObjectParametersReduceObject& objectParameters() const { return objPar; }
  /// The emissivity the conversions divide by (0 taken as 1).
  float emissivity() const { return objPar.emissivity; }

  float SignalToRadiance(uint16_t counts, uint8_t* status) const;
  /// Any scale other than Celsius, Fahrenheit, Rankine gives kelvin.
  float SignalToTemperature(uint16_t counts, uint8_t* status, ETempType unit) const;

  /// Counts `first`..`last` into dst[0..last − first] and, when given, status; nothing for a
  /// range with `last` below `first`.
  void SignalToRadiance(uint16_t first, uint16_t last, float* dst, uint8_t* status) const;
  /// As the radiance form; any scale other than Fahrenheit, Kelvin, Rankine gives Celsius.
  void SignalToTemperature(uint16_t first, uint16_t last, float* dst, uint8_t* status, ETempType unit) const;
  /// The n counts of `src`, element by element, with the values of the range forms.
  void SignalToRadiance(const uint16_t* src, float* dst, uint8_t* status, uint32_t n) const;
  void SignalToTemperature(const uint16_t* src, float* dst, uint8_t* status, uint32_t n, ETempType unit) const;

  /// The counts of a radiance (clamped to the hard limits first), held to the signed
  /// 32-bit range; orders 2 and above refine the fitted estimate by a search over 0..16383
  /// that assumes radiance rising with counts.
  int32_t RadianceToSignal(float radiance, uint8_t* status) const;
  int32_t TemperatureToSignal(float temperature, uint8_t* status, ETempType unit) const;
  /// Never write `status`.
  float RadianceToTemperature(float radiance, uint8_t* status, ETempType unit) const;
  float TemperatureToRadiance(float temperature, uint8_t* status, ETempType unit) const;

  /// Guarded Planck radiance of `kelvin`: 0 for T ≤ 0 or B / T ≥ 709.78.
  double GuardedRadiance(double kelvin) const;
  /// The count polynomial without the scale, for orders 2 and above (the inverse fit's
  /// abscissae).
  double Polynomial(double counts) const;

 private:
  void DeriveFromObjectParameters(const CObjectParametersReduceObject& params);
};

}  // namespace zvk::reduce
