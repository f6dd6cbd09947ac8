#pragma once
// The calibration the Cyanel tests share; tests/reduce/converters/cyanel/cyanel_ref.py models the same
// numbers (CAL, DRIFT, OBJECT, SENSORS, ADJUST there).

#include <memory>

#include "zvk/reduce/CyaMeasConv.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"

namespace zvk::test {

inline reduce::_cal_param_t TestCal() {
  reduce::_cal_param_t c{};
  c.kind = 2;
  c.R = 2.5e8f;
  c.B = 3600.0f;
  c.F = 1.0f;
  c.marker = 1;
  c.AtmA1 = 0.008f;
  c.AtmA2 = 0.012f;
  c.AtmB1 = -0.002f;
  c.AtmB2 = -0.006f;
  c.AtmX = 0.8f;
  c.TMax = 373.15f;
  c.TMaxWarn = 378.15f;
  c.TMaxClip = 383.15f;
  c.TMin = 263.15f;
  c.TMinWarn = 258.15f;
  c.TMinClip = 253.15f;
  c.GLens = 1.0f;
  c.GeThick = 0.02f;
  c.GeAbs = 0.01f;
  c.GeK = 300.0f;
  return c;
}

inline reduce::_object_par_t TestObject(float emissivity = 0.95f, float distance = 10.0f) {
  reduce::_object_par_t o{};
  const float values[8] = {emissivity, 293.15f, 295.15f, distance, 0.5f, 0.0f, 293.15f, 0.9f};
  for (int i = 0; i < 8; ++i) o.value[i] = values[i];
  return o;
}

/// The record of the same calibration, valid, with the RBF correction 1.02 and 12 and the
/// drift correction off.
inline std::shared_ptr<reduce::CCyanelFactoryCalReduceObject> TestRecord(int preset) {
  auto r = std::make_shared<reduce::CCyanelFactoryCalReduceObject>();
  const reduce::_cal_param_t c = TestCal();
  r->preset = static_cast<uint8_t>(preset);
  r->valid = true;
  r->R = c.R;
  r->B = c.B;
  r->F = c.F;
  r->AtmA1 = c.AtmA1;
  r->AtmA2 = c.AtmA2;
  r->AtmB1 = c.AtmB1;
  r->AtmB2 = c.AtmB2;
  r->AtmX = c.AtmX;
  r->TMax = c.TMax;
  r->TMaxWarn = c.TMaxWarn;
  r->TMaxClip = c.TMaxClip;
  r->TMin = c.TMin;
  r->TMinWarn = c.TMinWarn;
  r->TMinClip = c.TMinClip;
  r->GLens = c.GLens;
  r->GeThick = c.GeThick;
  r->GeAbs = c.GeAbs;
  r->GeK = c.GeK;
  r->RBFGain = 1.02f;
  r->RBFOffset = 12.0f;
  return r;
}

}  // namespace zvk::test
