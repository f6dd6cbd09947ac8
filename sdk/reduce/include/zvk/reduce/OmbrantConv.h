#pragma once
/// \file
/// `COmbrantConv`: the Ombrant calibration model of one preset of a Lorvane factory
/// calibration, digital levels to temperature and back.

#include <cstdint>

#include "zvk/reduce/TempType.h"

namespace zvk::reduce {

class CLorvaneFactoryCalReduceObject;
class CObjectParametersReduceObject;

/// Digital level L taken with integration time IT (seconds) to temperature by
/// 1/T = A + B·ln(x + E), x = (L + C) / IT / F (model 3: x + P2·x²), with a correction of
/// the level for emissivity, reflected radiation and atmospheric transmission.
///
/// Usable ("convertible") for model types 2 and 3 with 0 < F ≤ 1, B ≠ 0 and IT > 0; every
/// conversion of an unusable model returns false with zero outputs. Status bytes: 2 below
/// the valid range, 4 above it, 0 inside; the table form ORs the level-window and
/// temperature-window tests. Temperatures inside are kelvin. A plain value class: set the
/// calibration with `SetOmbrant`, then (again after every `SetOmbrant`) the object
/// parameters, then convert. Not synchronised; converting is read-only.
class COmbrantConv {
 public:
  uint32_t modelType = 0;
  float A = 0.0f, B = 0.0f, C = 0.0f, D = 0.0f, E = 0.0f, F = 0.0f, P2 = 0.0f;
  uint32_t overflowLevel = 0, underflowLevel = 0;
  float tempMin = 0.0f, tempMax = 0.0f;
  /// Seconds.
  float integrationTime = 0.0f;
  /// Carried, used by no conversion.
  float cameraTemp = 0.0f;
  float emissivity = 1.0f, reflectedTemp = 20.0f, transmission = 1.0f, atmosphereTemp = 20.0f;
  /// The levels of black bodies at `atmosphereTemp` and `reflectedTemp`.
  float atmosphereLevel = 0.0f, reflectedLevel = 0.0f;
  /// The calibrated range cut to what the level window can express, kelvin.
  float validTempMax = 0.0f, validTempMin = 0.0f;

  /// Copies the record's calibration fields and computes the valid range.
  void SetOmbrant(const CLorvaneFactoryCalReduceObject& cal);
  /// The same from explicit values; the integration time in microseconds.
  void SetOmbrant(uint32_t modelType, float A, float B, float C, float D, float E, float F, uint32_t underflow,
                  uint32_t overflow, float tempMin, float tempMax, float P2, float integrationTimeMicroseconds,
                  float cameraTemp);
  /// Takes emissivity, reflected temperature, `estAtmosphericTransmission` as the
  /// transmission and the atmosphere temperature; see the explicit form.
  void SetObjectParameters(const CObjectParametersReduceObject& objPar);
  /// Stores the four values (an emissivity or transmission of exactly 0 as 1) and the
  /// levels of the atmosphere and reflected temperatures (0 where there is none).
  void SetObjectParameters(float emissivity, float reflectedTemp, float transmission, float atmosphereTemp);

  bool convertible() const;

  /// One level to a temperature in `unit`; false (outputs 0) when unusable or when the law
  /// has no temperature for the level.
  bool DLToTemp(float level, float& temperature, uint8_t& status, ETempType unit, bool objectCorrection) const;
  /// Levels `first`..`last` into `values` (and `status` when not null), object-corrected;
  /// a level without a temperature keeps 0 and its level-window status. A range with
  /// `last` below `first` is empty. False, nothing written, when unusable.
  bool DLToTemp(uint16_t first, uint16_t last, float* values, uint8_t* status, ETempType unit) const;
  /// A temperature in `unit` to a level; `status` is always 0. False (level 0) below 0 K,
  /// when unusable, or when the law has no level.
  bool TempToDL(float temperature, float& level, uint8_t& status, ETempType unit, bool objectCorrection) const;
  /// The integration time (microseconds) at which a black body at `temperature` gives
  /// `level`; no object correction. False (0) below 0 K or for unusable constants.
  bool TempDLToIT(float temperature, ETempType unit, float level, float& integrationTime) const;

  float minTemperature() const { return tempMin; }
  float maxTemperature() const { return tempMax; }

 private:
  bool ConstantsUsable() const;
  /// Kelvin of a level by the forward law; false when x ≤ 0.
  bool Forward(float level, double& kelvin) const;
  /// y of the inverse law at `kelvin`; false when model 3's precondition fails.
  bool InverseY(float kelvin, double& y) const;
  float CorrectLevel(float level) const;
  float UncorrectLevel(float level) const;
  void ComputeValidRange();
};

}  // namespace zvk::reduce
