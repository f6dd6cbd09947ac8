#include "zvk/reduce/MeasConv.h"

#include <algorithm>
#include <cmath>

#include "../cyanel/CyanelScales.h"

namespace zvk::reduce {

namespace {

constexpr double kRadianceScale = 31415.926535897932;
constexpr double kWideUpper = 100000.0;
constexpr double kWideLower = 0.000001;
constexpr double kExpLimit = 709.78;

// Counts as the law's result, clamped to 1..65535 before any integer conversion so that
// huge or NaN quotients stay defined.
long ClampCounts(double c) {
  if (!(c > 0.0)) return 1;
  if (c > 65535.0) return 65535;
  const long v = static_cast<long>(c);
  return v <= 0 ? 1 : v;
}

}  // namespace

CMeasConv::CMeasConv(const SAdjustParams* adj, const SObjectParams* obj, const SCalibParams* cal) {
  init(adj, obj, cal);
}

void CMeasConv::init(const SAdjustParams* adj, const SObjectParams* obj, const SCalibParams* cal) {
  usedAtmTao = K1 = K2 = 0.0;
  hardUpperPow = softUpperPow = softLowerPow = hardLowerPow = 0.0;
  oflwPow = uflwPow = upperWarnPow = lowerWarnPow = 0.0;
  clipOn = true;
  measAmbObjSig = -1.0;
  adjPar = adj ? *adj : SAdjustParams{};
  objParSet = obj != nullptr;
  objPar = obj ? *obj : SObjectParams{};
  calibParSet = cal != nullptr;
  calibPar = cal ? *cal : SCalibParams{};
  if (objParSet) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
}

void CMeasConv::setAdjPar(const SAdjustParams* adj) {
  adjPar = adj ? *adj : SAdjustParams{};
  if (objParSet) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
}

void CMeasConv::setObjPar(const SObjectParams* obj) {
  if (!obj) {
    objParSet = false;
    objPar = SObjectParams{};
    return;
  }
  objPar = *obj;
  objParSet = true;
  doUpdateCalcConst();
  doUpdateUflwOflw();
}

void CMeasConv::setCalibPar(const SCalibParams* cal) {
  if (!cal) {
    calibParSet = false;
    calibPar = SCalibParams{};
    return;
  }
  calibPar = *cal;
  calibParSet = true;
  if (objParSet) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
}

void CMeasConv::setDefObjPar() {
  SObjectParams def;
  def.emissivity = 1.0f;
  def.reflectedTemp = def.atmosphereTemp = def.extOpticsTemp = 293.15f;
  def.extOpticsTransmission = 1.0f;
  setObjPar(&def);
}

bool CMeasConv::setClipOn(bool on) {
  clipOn = on;
  if (objParSet) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
  return true;
}

void CMeasConv::getObjPar(SObjectParams& out) const {
  if (objParSet) out = objPar;
}

double CMeasConv::doCalcK1() const {
  const double g = static_cast<double>(objPar.emissivity) * usedAtmTao * objPar.extOpticsTransmission;
  return g > 0.0 ? 1.0 / g : g;
}

double CMeasConv::doCalcK2(double aRefl, double aAtm, double aExt) const {
  const double eps = objPar.emissivity;
  const double tau = usedAtmTao;
  const double taux = objPar.extOpticsTransmission;
  if (eps <= 0.0) return 0.0;
  double k2 = (1.0 - eps) / eps * aRefl;
  if (tau > 0.0) {
    k2 += (1.0 - tau) / (eps * tau) * aAtm;
    if (taux > 0.0 && taux < 1.0) k2 += (1.0 - taux) / (eps * tau * taux) * aExt;
  }
  return k2;
}

double CMeasConv::doCalcAtmTao() const {
  const double t = static_cast<float>(static_cast<double>(objPar.atmosphereTemp) - 273.15);
  double l;
  if (t < -30.0)
    l = -0.7918268499999997;
  else if (t > 90.0)
    l = 6.049740949999999;
  else
    l = 0.06939 * t + 1.5587 - 0.00027816 * t * t + 0.00000068455 * t * t * t;
  const double w = std::exp(l) * objPar.relativeHumidity;
  const double m = std::min(6.2365, std::sqrt(w));
  const double s = std::sqrt(objPar.distance);
  const double x = calibPar.atmX;
  const double r1 = calibPar.atmBeta1 * m + calibPar.atmAlpha1;
  const double r2 = calibPar.atmBeta2 * m + calibPar.atmAlpha2;
  const double e1 = std::exp(-s * r1);
  const double e2 = std::exp(-s * r2);
  const double tau = x * e1 + (1.0 - x) * e2;
  if (tau < 0.4) return 0.4;
  if (tau > 1.0) return x * std::exp(-1000.0 * r1) + (1.0 - x) * std::exp(-1000.0 * r2) > 1.0 ? 0.4 : 1.0;
  if (x * r1 * e1 + (1.0 - x) * r2 * e2 < 0.0 && objPar.distance > 0.0f) return 0.4;
  return tau;
}

void CMeasConv::doUpdateCalcConst() {
  usedAtmTao = objPar.estAtmosphericTransmission > 0.0f ? objPar.estAtmosphericTransmission : doCalcAtmTao();
  K1 = doCalcK1();
  double aRefl, aAtm, aExt;
  if (measAmbObjSig > 0.0) {
    aRefl = aAtm = aExt = measAmbObjSig;
  } else {
    aRefl = tempToObjSig(objPar.reflectedTemp);
    aAtm = tempToObjSig(objPar.atmosphereTemp);
    aExt = tempToObjSig(objPar.extOpticsTemp);
  }
  K2 = doCalcK2(aRefl, aAtm, aExt);
  // A non-positive K1 (emissivity or a transmission of 0) has no limit powers; dividing by
  // it would put the band anywhere, so such a model clips by the count range alone.
  if (calibParSet && clipOn && K1 > 0.0) {
    hardUpperPow = (tempToObjSig(calibPar.hardUpperLimit) + K2) / K1 + 1.01;
    softUpperPow = (tempToObjSig(calibPar.softUpperLimit) + K2) / K1 + 1.01;
    softLowerPow = (tempToObjSig(calibPar.softLowerLimit) + K2) / K1 - 0.01;
    hardLowerPow = (tempToObjSig(calibPar.hardLowerLimit) + K2) / K1 - 0.01;
  } else {
    hardUpperPow = softUpperPow = kWideUpper;
    softLowerPow = hardLowerPow = kWideLower;
  }
}

void CMeasConv::doUpdateUflwOflw() {
  double hi = kWideUpper, lo = kWideLower;
  if (clipOn) {
    const double sMax = tempToObjSig(1000000000.0);
    const double pMax = K1 > 0.0 ? (sMax + K2) / K1 : kWideUpper;
    const double p0 = K1 > 0.0 ? K2 / K1 : kWideUpper;
    hi = std::min(hardUpperPow, pMax);
    if (hi < kWideLower)
      hi = kWideLower;
    else if (hi > kWideUpper)
      hi = kWideUpper;
    lo = std::max(hardLowerPow, p0);
    if (lo > kWideUpper)
      lo = kWideUpper;
    else if (lo < kWideLower)
      lo = kWideLower;
  }
  const double pMaxC = RawPow(adjPar.maxCounts);
  const double pMinC = RawPow(adjPar.minCounts);
  oflwPow = std::min(hi, pMaxC);
  uflwPow = std::max(lo, pMinC);
  upperWarnPow = std::min(softUpperPow, oflwPow);
  lowerWarnPow = std::max(softLowerPow, uflwPow);
}

double CMeasConv::RawPow(long c) const {
  if (c == 0) return 0.0;
  if (adjPar.nonLinear == 0) return static_cast<double>(c + adjPar.offset) * adjPar.gain;
  const long d = c - adjPar.nonLinRef;
  const float t = static_cast<float>(d) * adjPar.nonLinCoeff;
  const double den = 1.0 - static_cast<double>(t);
  // Guarded whatever the coefficient's sign: a negative one reaches 0 from the other side.
  if (den < 0.0001) return kWideUpper;
  return static_cast<double>(d) * adjPar.gain / den + adjPar.offset;
}

double CMeasConv::imgToPow(long counts) const {
  if (counts == 0) return 0.0;
  return RawPow(std::clamp(counts, 1L, 65535L));
}

long CMeasConv::powToImg(double power) const { return powToImg(power, adjPar.offset, adjPar.gain); }

long CMeasConv::powToImg(double power, long offset, double gain) const {
  if (power == 0.0) return 0;
  if (adjPar.nonLinear != 0) {
    const double q = power - static_cast<double>(offset);
    const double den = gain + static_cast<double>(adjPar.nonLinCoeff) * q;
    if (!(den >= 0.0001)) return 1;
    return ClampCounts(std::trunc(q / den) + adjPar.nonLinRef);
  }
  if (!(gain > 0.0)) return 1;
  return ClampCounts(std::trunc(power / gain - static_cast<double>(offset) + 0.5));
}

double CMeasConv::objSigToPow(double s) const { return K1 > 0.0 ? (s + K2) / K1 : kWideUpper; }

double CMeasConv::objSigToTemp(double s) const {
  if (!(s > 0.0)) return 0.0;
  const double f = calibPar.F;
  const double g = f > 1.0 ? 1.0002 * f : 1.0002;
  return calibPar.B / std::log(std::max(calibPar.R / s + f, g));
}

double CMeasConv::tempToObjSig(double t) const {
  if (!(t > 0.0)) return 0.0;
  const double b = calibPar.B;
  if (b / t >= kExpLimit) return 0.0;
  const double f = calibPar.F;
  const double g = f > 1.0 ? 1.0002 * f : 1.0002;
  return calibPar.R / (std::max(std::exp(b / t), g) - f);
}

long CMeasConv::tempToImg(double t) const { return powToImg(objSigToPow(tempToObjSig(t))); }
long CMeasConv::objSigToImg(double s) const { return powToImg(objSigToPow(s)); }
long CMeasConv::radToImg(double r) const { return objSigToImg(radToObjSig(r)); }
double CMeasConv::objSigToRad(double s) const { return s / kRadianceScale; }

double CMeasConv::radToObjSig(double r) const {
  const double p0 = K1 > 0.0 ? (r * kRadianceScale + K2) / K1 : kWideUpper;
  const long h0 = p0 == 0.0 ? 0 : powToImg(p0);
  auto radiance = [this](long h) { return (clipPow(RawPow(h), nullptr) * K1 - K2) / kRadianceScale; };
  double best = radiance(h0);
  long bestCount = h0;
  long lo = 0, hi = 65535, h = h0;
  while (lo <= hi) {
    const double v = radiance(h);
    if (std::fabs(v - r) < std::fabs(best - r)) {
      best = v;
      bestCount = h;
    }
    if (v > r) {
      hi = h - 1;
      h = (hi + lo) / 2;
    } else {
      lo = h + 1;
      h = (lo + hi) / 2;
    }
  }
  return clipPow(RawPow(bestCount), nullptr) * K1 - K2;
}

double CMeasConv::clipPow(double p, uint8_t* status) const {
  uint8_t result = 0;
  if (clipOn && (p <= lowerWarnPow || p >= upperWarnPow)) {
    if (p > oflwPow) {
      p = oflwPow;
      result = 4;
    } else if (p < uflwPow) {
      p = uflwPow;
      result = 2;
    } else {
      result = 1;
    }
  }
  if (status) *status = result;
  return p;
}

double CMeasConv::imgToObjectSignal(long counts, uint8_t* status) const {
  return clipPow(imgToPow(counts), status) * K1 - K2;
}

double CMeasConv::imgToRadiance(long counts, uint8_t* status) const {
  return imgToObjectSignal(counts, status) / kRadianceScale;
}

double CMeasConv::imgToTemp(long counts, uint8_t* status) const {
  return objSigToTemp(imgToObjectSignal(counts, status));
}

double CMeasConv::Quantity(double s, EQuantity q, ETempType unit) const {
  switch (q) {
    case EQuantity::Temp: return priv::CyanelFromKelvin(objSigToTemp(s), unit);
    case EQuantity::ObjSig: return s;
    case EQuantity::Rad: return s / kRadianceScale;
  }
  return s;
}

template <typename T>
void CMeasConv::Array(float* dst, const T* src, uint8_t* status, uint32_t n, EQuantity q, ETempType unit) const {
  for (uint32_t i = 0; i < n; ++i) {
    long c;
    uint8_t st = 0;
    if constexpr (sizeof(T) == 2) {
      c = src[i];
      if (c == 0) st = 32;
    } else {
      // Compared before any conversion so that NaN, infinities and huge values stay
      // defined: NaN is no data.
      const double v = src[i];
      if (std::isnan(v) || (v > -1.0 && v < 1.0)) {
        c = 0;
        st = 32;
      } else if (v >= 65536.0) {
        c = 65535;
        st = 4;
      } else if (v <= -1.0) {
        c = 1;
        st = 2;
      } else {
        c = static_cast<long>(v);
      }
    }
    double p = imgToPow(c);
    if (status) {
      uint8_t clip = 0;
      p = clipPow(p, &clip);
      status[i] = static_cast<uint8_t>(st | clip);
    }
    dst[i] = static_cast<float>(Quantity(p * K1 - K2, q, unit));
  }
}

void CMeasConv::Range(uint16_t first, uint16_t last, float* dst, uint8_t* status, EQuantity q,
                      ETempType unit) const {
  if (first > last) return;
  for (long v = first; v <= last; ++v) {
    double p = RawPow(v);
    const size_t i = static_cast<size_t>(v - first);
    if (status) {
      uint8_t clip = 0;
      p = clipPow(p, &clip);
      status[i] = static_cast<uint8_t>((v == 0 ? 32 : 0) | clip);
    }
    dst[i] = static_cast<float>(Quantity(p * K1 - K2, q, unit));
  }
}

void CMeasConv::imgToTemp(float* dst, const float* src, uint8_t* status, uint32_t n, ETempType unit) const {
  Array(dst, src, status, n, EQuantity::Temp, unit);
}
void CMeasConv::imgToObjectSignal(float* dst, const float* src, uint8_t* status, uint32_t n) const {
  Array(dst, src, status, n, EQuantity::ObjSig, Kelvin);
}
void CMeasConv::imgToRadiance(float* dst, const float* src, uint8_t* status, uint32_t n) const {
  Array(dst, src, status, n, EQuantity::Rad, Kelvin);
}
void CMeasConv::imgToTemp(float* dst, const uint16_t* src, uint8_t* status, uint32_t n, ETempType unit) const {
  Array(dst, src, status, n, EQuantity::Temp, unit);
}
void CMeasConv::imgToObjectSignal(float* dst, const uint16_t* src, uint8_t* status, uint32_t n) const {
  Array(dst, src, status, n, EQuantity::ObjSig, Kelvin);
}
void CMeasConv::imgToRadiance(float* dst, const uint16_t* src, uint8_t* status, uint32_t n) const {
  Array(dst, src, status, n, EQuantity::Rad, Kelvin);
}
void CMeasConv::imgToTemp(uint16_t first, uint16_t last, float* dst, uint8_t* status, ETempType unit) const {
  Range(first, last, dst, status, EQuantity::Temp, unit);
}
void CMeasConv::imgToObjectSignal(uint16_t first, uint16_t last, float* dst, uint8_t* status) const {
  Range(first, last, dst, status, EQuantity::ObjSig, Kelvin);
}
void CMeasConv::imgToRadiance(uint16_t first, uint16_t last, float* dst, uint8_t* status) const {
  Range(first, last, dst, status, EQuantity::Rad, Kelvin);
}

}  // namespace zvk::reduce
