// The Ombrant calibration model: the forward and inverse laws, the object correction of
// levels and the valid temperature range. Single precision where the calibration's numbers
// are rounded to float, double for the laws themselves.
#include "zvk/reduce/OmbrantConv.h"

#include <algorithm>
#include <cmath>

#include "../cyanel/CyanelScales.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::reduce {

namespace {

float KelvinOf(float value, ETempType unit) {
  switch (unit) {
    case Celsius: return value + 273.15f;
    case Fahrenheit: return (value + 459.67f) / 1.8f;
    case Rankine: return value / 1.8f;
    default: return value;
  }
}

float InUnit(double kelvin, ETempType unit) { return static_cast<float>(priv::CyanelFromKelvin(kelvin, unit)); }

}  // namespace

void COmbrantConv::SetOmbrant(const CLorvaneFactoryCalReduceObject& cal) {
  SetOmbrant(cal.TypeID, cal.A, cal.B, cal.C, cal.D, cal.E, cal.F, cal.Underflow, cal.Overflow, cal.TMin, cal.TMax,
             cal.StreamP2, cal.IntTime, cal.CameraTemp);
}

void COmbrantConv::SetOmbrant(uint32_t type, float a, float b, float c, float d, float e, float f, uint32_t underflow,
                              uint32_t overflow, float tMin, float tMax, float p2, float intTimeMicroseconds,
                              float camTemp) {
  modelType = type;
  A = a;
  B = b;
  C = c;
  D = d;
  E = e;
  F = f;
  P2 = p2;
  underflowLevel = underflow;
  overflowLevel = overflow;
  tempMin = tMin;
  tempMax = tMax;
  integrationTime = intTimeMicroseconds * 1e-6f;
  cameraTemp = camTemp;
  ComputeValidRange();
}

void COmbrantConv::ComputeValidRange() {
  const bool usable = convertible();
  double t = 0.0;
  validTempMin = usable && Forward(static_cast<float>(underflowLevel), t) ? static_cast<float>(t) : tempMin;
  if (usable && Forward(static_cast<float>(overflowLevel), t))
    validTempMax = std::min(static_cast<float>(t), tempMax);
  else
    validTempMax = tempMax;
  validTempMin = std::max(validTempMin, tempMin);
}

void COmbrantConv::SetObjectParameters(const CObjectParametersReduceObject& objPar) {
  SetObjectParameters(objPar.emissivity, objPar.reflectedTemp, objPar.estAtmosphericTransmission,
                      objPar.atmosphereTemp);
}

void COmbrantConv::SetObjectParameters(float eps, float tRefl, float tau, float tAtm) {
  emissivity = eps == 0.0f ? 1.0f : eps;
  reflectedTemp = tRefl;
  transmission = tau == 0.0f ? 1.0f : tau;
  atmosphereTemp = tAtm;
  const auto levelOf = [&](float kelvin) {
    double y = 0.0;
    if (kelvin < 0.0f || !convertible() || !InverseY(kelvin, y)) return 0.0f;
    return static_cast<float>((static_cast<double>(integrationTime) + D) * F * y - C);
  };
  atmosphereLevel = levelOf(atmosphereTemp);
  reflectedLevel = levelOf(reflectedTemp);
}

bool COmbrantConv::ConstantsUsable() const {
  // F divides the normalised level, so 0 is as unusable as a value above 1.
  return (modelType == 2 || modelType == 3) && F > 0.0f && F <= 1.0f && B != 0.0f;
}

bool COmbrantConv::convertible() const {
  return ConstantsUsable() && static_cast<double>(integrationTime) + D > 0.0;
}

bool COmbrantConv::Forward(float level, double& kelvin) const {
  const double it = static_cast<double>(integrationTime) + D;
  const float shifted = level + C;
  double x = shifted / it / F;
  if (modelType == 3) x = x + P2 * x * x;
  x = x + E;
  if (!(x > 0.0)) return false;
  kelvin = 1.0 / (A + B * std::log(x));
  return true;
}

bool COmbrantConv::InverseY(float kelvin, double& y) const {
  const float inverse = 1.0f / kelvin;
  const double u = std::exp((inverse - static_cast<double>(A)) / B);
  if (modelType == 3) {
    if (1.0f - 4.0f * P2 * E < 0.0f) return false;
    const double twoP2 = 2.0 * P2;
    if (twoP2 != 0.0) {
      y = (std::sqrt(1.0 + 4.0 * P2 * (u - E)) - 1.0) / twoP2;
      return true;
    }
  }
  y = u - E;
  return true;
}

float COmbrantConv::CorrectLevel(float level) const {
  const float tau = transmission, eps = emissivity;
  return (level / tau - (1.0f - tau) * atmosphereLevel / tau - (1.0f - eps) * reflectedLevel) / eps;
}

float COmbrantConv::UncorrectLevel(float level) const {
  const float tau = transmission, eps = emissivity;
  return ((1.0f - eps) * reflectedLevel + eps * level - atmosphereLevel) * tau + atmosphereLevel;
}

bool COmbrantConv::DLToTemp(float level, float& temperature, uint8_t& status, ETempType unit,
                            bool objectCorrection) const {
  if (objectCorrection) level = CorrectLevel(level);
  status = 0;
  temperature = 0.0f;
  double kelvin = 0.0;
  if (!convertible() || !Forward(level, kelvin)) return false;
  temperature = InUnit(kelvin, unit);
  if (temperature < InUnit(validTempMin, unit))
    status = 2;
  else if (temperature > InUnit(validTempMax, unit))
    status = 4;
  return true;
}

bool COmbrantConv::DLToTemp(uint16_t first, uint16_t last, float* values, uint8_t* status, ETempType unit) const {
  const float lo = InUnit(validTempMin, unit);
  const float hi = InUnit(validTempMax, unit);
  if (!convertible() || values == nullptr) return false;
  // A range ending more than one below its start is empty, as one ending right before it.
  for (uint32_t level = first; level <= last; ++level) {
    const uint32_t i = level - first;
    uint8_t st = 0;
    if (level < underflowLevel)
      st = 2;
    else if (level > overflowLevel)
      st = 4;
    values[i] = 0.0f;
    double kelvin = 0.0;
    if (Forward(CorrectLevel(static_cast<float>(level)), kelvin)) {
      values[i] = InUnit(kelvin, unit);
      if (values[i] < lo)
        st |= 2;
      else if (values[i] > hi)
        st |= 4;
    }
    if (status != nullptr) status[i] = st;
  }
  return true;
}

bool COmbrantConv::TempToDL(float temperature, float& level, uint8_t& status, ETempType unit,
                            bool objectCorrection) const {
  level = 0.0f;
  status = 0;
  const float kelvin = KelvinOf(temperature, unit);
  double y = 0.0;
  if (!(kelvin >= 0.0f) || !convertible() || !InverseY(kelvin, y)) return false;
  level = static_cast<float>((static_cast<double>(integrationTime) + D) * F * y - C);
  if (objectCorrection) level = UncorrectLevel(level);
  return true;
}

bool COmbrantConv::TempDLToIT(float temperature, ETempType unit, float level, float& intTime) const {
  intTime = 0.0f;
  const float kelvin = KelvinOf(temperature, unit);
  double y = 0.0;
  if (!(kelvin >= 0.0f) || !ConstantsUsable() || !InverseY(kelvin, y)) return false;
  const float shifted = level + C;
  intTime = static_cast<float>((shifted / (static_cast<double>(F) * y) - D) * 1000000.0);
  return true;
}

}  // namespace zvk::reduce
