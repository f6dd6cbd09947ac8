#pragma once
// The calibration the Lorvane tests share; tests/reduce/converters/lorvane/ombrant_ref.py models the
// same numbers (CAL and OBJECT there).

#include <memory>

#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/OmbrantConv.h"

namespace zvk::test {

/// A model-2 calibration of 1000 µs whose level window (1000..60000) reaches from about
/// 230 K to 616 K, wider than its calibrated 263.15..573.15 K; levels below 500 have no
/// temperature. `p2` above 0 with model 3.
inline std::shared_ptr<reduce::CLorvaneFactoryCalReduceObject> LorvaneRecord(int preset, uint32_t model = 2,
                                                                             float p2 = 0.0f) {
  auto r = std::make_shared<reduce::CLorvaneFactoryCalReduceObject>();
  r->preset = static_cast<uint8_t>(preset);
  r->valid = true;
  r->TypeID = model;
  r->A = 0.01184f;
  r->B = -0.000568f;
  r->C = -500.0f;
  r->D = 2e-5f;
  r->E = 0.25f;
  r->F = 0.9f;
  r->StreamP2 = p2;
  r->Underflow = 1000;
  r->Overflow = 60000;
  r->TMin = 263.15f;
  r->TMax = 573.15f;
  r->CameraTemp = 305.0f;
  r->IntTime = 1000.0f;
  return r;
}

/// Emissivity 0.95, reflected 293.15 K, transmission 0.9, atmosphere 295.15 K.
inline void SetLorvaneObject(reduce::CObjectParametersReduceObject& o, float emissivity = 0.95f) {
  o.emissivity = emissivity;
  o.reflectedTemp = 293.15f;
  o.estAtmosphericTransmission = 0.9f;
  o.atmosphereTemp = 295.15f;
}

inline reduce::COmbrantConv LorvaneModel(uint32_t model = 2, float p2 = 0.0f, float emissivity = 0.95f) {
  reduce::COmbrantConv m;
  m.SetOmbrant(*LorvaneRecord(0, model, p2));
  reduce::CObjectParametersReduceObject o;
  SetLorvaneObject(o, emissivity);
  m.SetObjectParameters(o);
  return m;
}

}  // namespace zvk::test
