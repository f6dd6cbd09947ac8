#pragma once
// The calibration the Norrvik tests share; tests/reduce/converters/norrvik/measconv_ref.py models the
// same numbers (ADJ, OBJ, CAL there).

#include <memory>

#include "zvk/reduce/MeasConv.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::test {

/// Which of the three parameter sets: linear counts, the non-linear law, linear with
/// clipping off.
enum class ENorrvikSet { Linear = 0, NonLinear = 1, ClipOff = 2 };

/// Linear: power (c − 1000)·0.05, so counts below 1000 give a negative power. Non-linear:
/// reference 30000, coefficient 2e-6, power offset 1500.
inline SAdjustParams NorrvikAdjust(ENorrvikSet set) {
  SAdjustParams a;
  a.gain = 0.05f;
  a.minCounts = 1;
  a.maxCounts = 65534;
  if (set == ENorrvikSet::NonLinear) {
    a.offset = 1500;
    a.nonLinear = 1;
    a.nonLinCoeff = 2e-6f;
    a.nonLinRef = 30000;
  } else {
    a.offset = -1000;
  }
  return a;
}

/// Emissivity 0.95 at 10 m in 50 % humidity; the transmission is modelled.
inline SObjectParams NorrvikObject() {
  SObjectParams o;
  o.emissivity = 0.95f;
  o.distance = 10.0f;
  o.reflectedTemp = 293.15f;
  o.atmosphereTemp = 295.15f;
  o.extOpticsTemp = 293.15f;
  o.extOpticsTransmission = 1.0f;
  o.estAtmosphericTransmission = 0.0f;
  o.relativeHumidity = 0.5f;
  return o;
}

/// R 15000, B 1400, F 1; calibrated 253.15..723.15 K, measurable 233.15..773.15 K.
inline SCalibParams NorrvikCalib() {
  SCalibParams c;
  c.R = 15000.0f;
  c.B = 1400.0f;
  c.F = 1.0f;
  c.atmAlpha1 = 0.006569f;
  c.atmAlpha2 = 0.01262f;
  c.atmBeta1 = -0.0005f;
  c.atmBeta2 = -0.001f;
  c.atmX = 1.9f;
  c.hardUpperLimit = 773.15f;
  c.hardLowerLimit = 233.15f;
  c.softUpperLimit = 723.15f;
  c.softLowerLimit = 253.15f;
  return c;
}

inline reduce::CMeasConv NorrvikModel(ENorrvikSet set) {
  const SAdjustParams a = NorrvikAdjust(set);
  const SObjectParams o = NorrvikObject();
  const SCalibParams c = NorrvikCalib();
  reduce::CMeasConv m(&a, &o, &c);
  if (set == ENorrvikSet::ClipOff) m.setClipOn(false);
  return m;
}

/// The factory-calibration record of a set (valid, every preset); clipping is the
/// converter's and always on.
inline std::shared_ptr<reduce::CNorrvikFactoryCalReduceObject> NorrvikRecord(ENorrvikSet set) {
  const SAdjustParams a = NorrvikAdjust(set);
  const SCalibParams c = NorrvikCalib();
  auto r = std::make_shared<reduce::CNorrvikFactoryCalReduceObject>();
  r->valid = true;
  r->offset = a.offset;
  r->gain = a.gain;
  r->minCounts = a.minCounts;
  r->maxCounts = a.maxCounts;
  r->nonLinear = static_cast<uint16_t>(a.nonLinear);
  r->nonLinCoeff = a.nonLinCoeff;
  r->nonLinRef = a.nonLinRef;
  r->R = c.R;
  r->B = c.B;
  r->F = c.F;
  r->atmAlpha1 = c.atmAlpha1;
  r->atmAlpha2 = c.atmAlpha2;
  r->atmBeta1 = c.atmBeta1;
  r->atmBeta2 = c.atmBeta2;
  r->atmX = c.atmX;
  r->hardUpperLimit = c.hardUpperLimit;
  r->hardLowerLimit = c.hardLowerLimit;
  r->softUpperLimit = c.softUpperLimit;
  r->softLowerLimit = c.softLowerLimit;
  return r;
}

/// The object record of `NorrvikObject()`.
inline void SetNorrvikObject(reduce::CObjectParametersReduceObject& r) {
  const SObjectParams o = NorrvikObject();
  r.emissivity = o.emissivity;
  r.distance = o.distance;
  r.reflectedTemp = o.reflectedTemp;
  r.atmosphereTemp = o.atmosphereTemp;
  r.extOpticsTemp = o.extOpticsTemp;
  r.extOpticsTransmission = o.extOpticsTransmission;
  r.estAtmosphericTransmission = o.estAtmosphericTransmission;
  r.relativeHumidity = o.relativeHumidity;
}

}  // namespace zvk::test
