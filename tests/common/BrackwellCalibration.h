#pragma once
// The calibration the Brackwell tests share; tests/reduce/converters/brackwell/brackwell_ref.py models
// the same numbers (CAL and OBJECT there).

#include <memory>

#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::test {

/// A rising order-2 calibration for −20..120 °C over counts 2000..14000, valid, for
/// `preset`; higher coefficients are small so that every order rises over 0..16383.
inline std::shared_ptr<reduce::CBrackwellFactoryCalReduceObject> TestBrackwellRecord(int preset, int order = 2) {
  auto r = std::make_shared<reduce::CBrackwellFactoryCalReduceObject>();
  r->preset = static_cast<uint8_t>(preset);
  r->valid = true;
  r->PolyOrder = order;
  r->C0 = 1233.0;
  r->C1 = 1.28;
  r->C2 = 5e-5;
  r->C3 = 1e-9;
  r->C4 = 1e-13;
  r->C5 = 1e-18;
  r->C6 = 1e-22;
  r->BGValue = 100.0;
  r->R = 1.0e6;
  r->B = 1400.0;
  r->F = 1.0;
  r->AtmX = 0.8;
  r->AtmA1 = 0.008;
  r->AtmA2 = 0.012;
  r->AtmB1 = -0.002;
  r->AtmB2 = -0.006;
  r->MinTemp = -20.0f;
  r->MaxTemp = 120.0f;
  r->MinRad = 3981.0f;
  r->MaxRad = 29240.0f;
  r->MinCounts = 2000;
  r->MaxCounts = 14000;
  return r;
}

/// Object parameters with every correction in play and a fixed transmission.
inline reduce::CObjectParametersReduceObject TestBrackwellObject() {
  reduce::CObjectParametersReduceObject o;
  o.emissivity = 0.9f;
  o.distance = 10.0f;
  o.reflectedTemp = 293.15f;
  o.atmosphereTemp = 295.15f;
  o.extOpticsTemp = 290.15f;
  o.extOpticsTransmission = 0.9f;
  o.estAtmosphericTransmission = 0.85f;
  o.relativeHumidity = 0.5f;
  return o;
}

}  // namespace zvk::test
