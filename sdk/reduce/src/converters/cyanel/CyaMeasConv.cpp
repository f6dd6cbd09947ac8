// The Cyanel measurement model: set-up, the derived constants and the clip range, and the
// one-count conversions both ways.
#include "zvk/reduce/CyaMeasConv.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "CyanelScales.h"
#include "converters/cyanel/CyaBulk_impl.h"
#include "zvk/reduce/AtmosphericTransmission.h"
#include "zvk/reduce/CyanelRadianceFit.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

namespace {

// Turns a raw count into an object signal, a temperature or a radiance, and back again. Going
// forward, a count is corrected for drift and adjustment, clipped, brought to the object signal
// through K1 and K2, then read as kelvin or put through a fitted quadratic. Going back, those
// constants and corrections are undone and the result is rounded to a count. The setters refresh
// the derived constants first and the clip limits second, because the limits are built from the
// constants. The temperature-sensor update belongs after init, which resets the drift gain and
// offset.
constexpr double kClipOffHigh = 100000.0;
constexpr double kClipOffLow = 0.000001;

// Whole degrees Celsius of a kelvin calibration temperature, as the fit takes them; false
// for a temperature no int holds.
bool WholeCelsius(float kelvin, int& degrees) {
  // The cast truncates toward zero: 300.0 K is 26.85 degrees and gives 26, while 263.0 K is -10.15
  // and gives -10.
  const float celsius = static_cast<float>(static_cast<double>(kelvin) - 273.15);
  // Written as a negated comparison so that NaN is refused along with values near or past the int
  // range.
  if (!(std::fabs(celsius) < 2.0e9f)) return false;
  degrees = static_cast<int>(celsius);
  return true;
}

}  // namespace

CCyaMeasConv::CCyaMeasConv(const _adjust_par_t* adjust, const _tdrift_par_t* drift, const _object_par_t* object,
                           const _cal_param_t* cal) {
  for (int i = 0; i < kTableSize; ++i) imgLUT[i] = static_cast<uint16_t>(i);
  // Tables nobody has filled read as invalid counts rather than as valid zeros.
  std::memset(flagLUT, 32, sizeof(flagLUT));
  // InitRad reads this flag before anything else, so it has to be cleared before init runs. init
  // itself leaves it alone, which lets a later set-up with the same R, B and F keep its fit.
  radFitValid = false;
  init(adjust, drift, object, cal, true);
}

void CCyaMeasConv::init(const _adjust_par_t* adjust, const _tdrift_par_t* drift, const _object_par_t* object,
                        const _cal_param_t* cal, bool clip) {
  usedAtmTao = 0.0;
  K1 = 0.0;
  K2 = 0.0;
  driftGain = 1.0;
  driftOffset = 0.0;
  clipOn = clip;
  objParValid = false;
  calValid = false;
  overflowBound = upperWarnBound = kClipOffHigh;
  lowerWarnBound = underflowBound = kClipOffLow;
  overflowLimit = 0.0;
  // Not positive means no measured ambient signal, so K2 is worked out from the three temperatures
  // in the object parameters.
  measAmbObjSig = -1.0;
  adjustPar = adjust ? *adjust : _adjust_par_t{};
  driftPar = drift ? *drift : _tdrift_par_t{};
  if (object) {
    objPar = *object;
    objParValid = true;
    calPar = cal ? *cal : _cal_param_t{};
    calValid = cal != nullptr;
    // Runs even without a calibration. The constants then come from a zeroed calPar, and the
    // bounds stay at the two kClipOff values.
    doUpdateCalcConst();
    doUpdateUflwOflw();
    if (!calValid) return;
  } else {
    objPar = _object_par_t{};
    if (!cal) {
      calPar = _cal_param_t{};
      return;
    }
    calPar = *cal;
    calValid = true;
  }
  InitRad(calPar.R, calPar.B, calPar.F);
}

void CCyaMeasConv::setAdjPar(const _adjust_par_t* adjust) {
  adjustPar = adjust ? *adjust : _adjust_par_t{};
  // The adjustment moves the corrected signal of count 65535, which caps overflowLimit, so the
  // limits must be refreshed too.
  if (objParValid) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
}

void CCyaMeasConv::setObjPar(const _object_par_t* object) {
  if (!object) {
    objParValid = false;
    objPar = _object_par_t{};
    return;
  }
  objPar = *object;
  objParValid = true;
  doUpdateCalcConst();
  doUpdateUflwOflw();
}

// Emissivity and optics transmission are 1 and the three temperatures are 20 degrees Celsius in
// kelvin. Distance, humidity and the given transmission stay 0, so the atmosphere's transmission
// is calculated.
void CCyaMeasConv::setDefObjPar() {
  _object_par_t defaults{};
  defaults.value[0] = 1.0f;
  defaults.value[1] = 293.15f;
  defaults.value[2] = 293.15f;
  defaults.value[6] = 293.15f;
  defaults.value[7] = 1.0f;
  setObjPar(&defaults);
}

// Refreshes the constants and limits but not the radiance quadratics, which are fitted by InitRad.
// A null argument drops the calibration and leaves the derived values as they were.
void CCyaMeasConv::setCalibPar(const _cal_param_t* cal) {
  if (!cal) {
    calValid = false;
    calPar = _cal_param_t{};
    return;
  }
  calPar = *cal;
  calValid = true;
  if (objParValid) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
}

bool CCyaMeasConv::setClipOn(bool on) {
  clipOn = on;
  if (objParValid) {
    doUpdateCalcConst();
    doUpdateUflwOflw();
  }
  return true;
}

void CCyaMeasConv::getObjPar(_object_par_t& object) const {
  if (objParValid) object = objPar;
}

void CCyaMeasConv::UpdateFromTempSens(const _imageinfo_t* info) {
  // Neutral values go in first, so each early return below leaves a drift correction that changes
  // nothing.
  driftGain = 1.0;
  driftOffset = 0.0;
  if (!calValid || driftPar.driftMode != 1 || info == nullptr) return;
  // Single precision, in the order of the calibration's own formula.
  const float t0 = info->TSTemp0;
  const float t1 = info->TSTemp1;
  const float t2 = info->TSTemp2;
  const _tdrift_par_t& d = driftPar;
  // The lens term becomes a divisor, hence the check for a positive value below. With GeThick 0 it
  // is just GLens: 0.8 gives a gain of 1.25.
  const float lens = calPar.GeThick * (1.0f - std::exp((t0 - calPar.GeK) * calPar.GeAbs)) + calPar.GLens;
  if (!(lens > 0.0f && t0 > 0.0f && t1 > 0.0f)) return;
  driftGain = 1.0 / static_cast<double>(lens);
  // Both sensor readings become signals through the same Planck form as tempToObjSig, but with the
  // drift model's own constants. t0 and t1 are divisors here, which is why they must be positive.
  const float sensor1 = d.TCPR / (std::exp(d.TCPB / t1) - d.TCPF);
  const float sensor0 = d.TCPR / (std::exp(d.TCPB / t0) - d.TCPF);
  const float inner = d.TCP0 - sensor1 * d.TCP1 + d.TCP2;
  const float offset = d.TCP4 + (inner - sensor0 * d.TCP3) + (t2 - d.TCP6) * d.TCP5;
  driftOffset = static_cast<double>(offset);
}

double CCyaMeasConv::doCalcAtmTao() const {
  // The distance's root is taken in single precision, as the calibration's model does.
  const float distance = std::max(objPar.value[3], 0.0f);
  const double root = static_cast<double>(std::sqrt(distance));
  return priv::AtmosphericTransmission(objPar.value[4], objPar.value[2], root, distance > 0.0f, calPar.AtmX,
                                       calPar.AtmA1, calPar.AtmA2, calPar.AtmB1, calPar.AtmB2);
}

// The inverse of emissivity times both transmissions. For 0.5, 0.8 and 1 the product is 0.4 and K1
// is 2.5. A zero product is returned as it is, and callers test K1 > 0 before dividing by it.
double CCyaMeasConv::doCalcK1() const {
  const double p = static_cast<double>(objPar.value[0]) * usedAtmTao * static_cast<double>(objPar.value[7]);
  return p > 0.0 ? 1.0 / p : p;
}

double CCyaMeasConv::doCalcK2(double reflected, double atmosphere, double optics) const {
  const double e = objPar.value[0];
  const double tau = usedAtmTao;
  const double tauE = objPar.value[7];
  if (e <= 0.0) return 0.0;
  double k2 = (1.0 - e) / e * reflected;
  if (tau > 0.0) {
    k2 += (1.0 - tau) / (e * tau) * atmosphere;
    if (tauE > 0.0 && tauE < 1.0) k2 += (1.0 - tauE) / (e * tau * tauE) * optics;
  }
  return k2;
}

void CCyaMeasConv::doUpdateCalcConst() {
  // A positive value in slot 5 replaces the calculated transmission. This must come first, because
  // doCalcK1 and doCalcK2 both read usedAtmTao.
  usedAtmTao = objPar.value[5] > 0.0f ? static_cast<double>(objPar.value[5]) : doCalcAtmTao();
  K1 = doCalcK1();
  if (measAmbObjSig > 0.0)
    K2 = doCalcK2(measAmbObjSig, measAmbObjSig, measAmbObjSig);
  else
    K2 = doCalcK2(tempToObjSig(objPar.value[1]), tempToObjSig(objPar.value[2]), tempToObjSig(objPar.value[6]));
  // Without a positive K1 (emissivity 0, say) the bounds have no signal: clip nothing.
  if (calValid && clipOn && K1 > 0.0) {
    // Each bound is a calibration temperature carried back to the corrected signal by (S + K2) /
    // K1. The small margins widen the range at both ends, so a signal exactly at a limit
    // temperature is not clipped.
    overflowBound = (tempToObjSig(calPar.TMaxClip) + K2) / K1 + 1.01;
    upperWarnBound = (tempToObjSig(calPar.TMaxWarn) + K2) / K1 + 1.01;
    lowerWarnBound = (tempToObjSig(calPar.TMinWarn) + K2) / K1 - 0.01;
    underflowBound = (tempToObjSig(calPar.TMinClip) + K2) / K1 - 0.01;
  } else {
    overflowBound = upperWarnBound = kClipOffHigh;
    lowerWarnBound = underflowBound = kClipOffLow;
  }
}

// Needs the bounds left by doUpdateCalcConst and must run after it. It narrows them to what the
// model and the count range can reach, then sets the window edges so that they never lie outside
// the two limits.
void CCyaMeasConv::doUpdateUflwOflw() {
  double hi = kClipOffHigh;
  double lo = kClipOffLow;
  if (clipOn) {
    // At such a temperature the exponential is practically 1, so PlanckGuard takes over and this
    // is the largest object signal the model gives.
    const double sMax = tempToObjSig(1.0e9);
    const double pMax = K1 > 0.0 ? (sMax + K2) / K1 : kClipOffHigh;
    // The corrected signal at which the object signal is zero; below it no temperature exists.
    const double p0 = K1 > 0.0 ? K2 / K1 : kClipOffHigh;
    hi = std::clamp(std::min(overflowBound, pMax), kClipOffLow, kClipOffHigh);
    lo = std::clamp(std::max(underflowBound, p0), kClipOffLow, kClipOffHigh);
  }
  const double pc = imgToPow(65535L);
  overflowLimit = std::min(hi, pc);
  underflowLimit = std::max(lo, -1.0);
  upperWindowEdge = std::min(upperWarnBound, overflowLimit);
  lowerWindowEdge = std::max(lowerWarnBound, underflowLimit);
}

bool CCyaMeasConv::InitRad(double R, double B, double F) {
  // The fit is looked up by R, B and F alone, and a match returns before the calibration is
  // checked.
  if (radFitValid && R == cachedR && B == cachedB && F == cachedF) return true;
  if (!calValid) return false;
  int first = 0, last = 0;
  // Cleared before the attempt and set again only on success, so a failed fit is never taken for a
  // valid one.
  radFitValid = false;
  if (!WholeCelsius(calPar.TMin, first) || !WholeCelsius(calPar.TMax, last)) return false;
  if (!objSigToRad(first, last, R, B, F, 3.0, 5.0, radCoeffs, invRadCoeffs)) return false;
  radFitValid = true;
  cachedR = R;
  cachedB = B;
  cachedF = F;
  return true;
}

void CCyaMeasConv::updateLUT() {
  for (int i = 0; i < kTableSize; ++i) {
    const auto count = static_cast<unsigned short>(std::min<int>(imgLUT[i], kTableSize - 1));
    const double S = CountObjSig(count, flagLUT[i]);
    objSigLUT[i] = static_cast<float>(S);
    // A signal of zero or less has no temperature and is stored as absolute zero in Celsius.
    tempLUT[i] = static_cast<float>(S > 0.0 ? objSigToTemp(S) - 273.15 : -273.15);
  }
  // Works from the stored float signals, so the radiance table follows objSigLUT exactly,
  // including its rounding.
  for (int i = 0; i < kTableSize; ++i) radLUT[i] = static_cast<float>(Radiance(objSigLUT[i]));
}

// ---- Steps of the chain -------------------------------------------------------------------

double CCyaMeasConv::PlanckGuard() const {
  // The floor for the exponential in tempToObjSig. It lies above F in both cases, so the
  // denominator there stays positive: with F = 1 it is at least 0.0002.
  return calPar.F <= 1.0f ? 1.0002 : 1.0002 * static_cast<double>(calPar.F);
}

double CCyaMeasConv::tempToObjSig(double T) const {
  const double B = calPar.B;
  // Zero, negative and NaN temperatures give no signal. Past 709.78 the exponential would overflow
  // a double, and the signal is zero for practical purposes; with B = 1500 that happens below
  // about 2.1 K.
  if (!(T > 0.0) || !(B / T < 709.78)) return 0.0;
  const double g = PlanckGuard();
  const double e = std::exp(B / T);
  return static_cast<double>(calPar.R) / ((g > e ? g : e) - static_cast<double>(calPar.F));
}

double CCyaMeasConv::objSigToTemp(double S) const { return cyanel::KelvinOf(*this, S); }

// Takes degrees Celsius, unlike tempToObjSig, and uses the same band limits as the fit in InitRad.
double CCyaMeasConv::tempToRad(float t) const { return reduce::Radiance(t, 3.0, 5.0, 1.0); }

// Drift comes first and adjustment second; Uncorrect undoes them in the opposite order, and the
// two must stay matched. With offset 100 and gain 2, a signal of 600 becomes 1000, and 1000 / 2 +
// 100 returns 600.
double CCyaMeasConv::Correct(double signal) const {
  if (driftPar.driftMode == 1) signal = signal * driftGain + driftOffset;
  if (adjustPar.adjustMode == 2)
    signal = (signal - static_cast<double>(adjustPar.adjustOffset)) * static_cast<double>(adjustPar.adjustGain);
  return signal;
}

double CCyaMeasConv::Uncorrect(double signal) const {
  if (adjustPar.adjustMode == 2)
    signal = signal / static_cast<double>(adjustPar.adjustGain) + static_cast<double>(adjustPar.adjustOffset);
  if (driftPar.driftMode == 1) signal = (signal - driftOffset) / driftGain;
  return signal;
}

double CCyaMeasConv::imgToPow(long count) const {
  // Count 0 is the invalid marker and skips the correction. SignalToCount and powToImg turn
  // exactly -1.0 back into 0.
  if (count == 0) return -1.0;
  return Correct(static_cast<double>(std::clamp(count, 1L, 65535L)));
}

// Codes: 1 inside the window, 2 cut to the upper limit, 3 raised to the lower limit, 4 in a
// warning zone and left unchanged. With limits 50 and 60000 and edges 80 and 50000, 55000 keeps
// its value with code 4, and 70000 becomes 60000 with code 2.
double CCyaMeasConv::clipPow(double signal, int* code) const {
  int c = 1;
  if (clipOn && (signal <= lowerWindowEdge || signal >= upperWindowEdge)) {
    if (signal > overflowLimit) {
      signal = overflowLimit;
      c = 2;
    } else if (signal < underflowLimit) {
      signal = underflowLimit;
      c = 3;
    } else {
      c = 4;
    }
  }
  if (code) *code = c;
  return signal;
}

double CCyaMeasConv::CountObjSig(unsigned short count, unsigned char& status) const {
  return cyanel::ObjSigOfCount(*this, count, status);
}

// ---- Forward ----------------------------------------------------------------------------

double CCyaMeasConv::imgToTemp(unsigned short count, unsigned char* status, ETempType scale) const {
  // The local status lets callers pass null. The long overload further down differs: it returns
  // kelvin and reports the clipPow codes instead of status bits.
  unsigned char st = 0;
  const double T = objSigToTemp(CountObjSig(count, st));
  if (status) *status = st;
  return priv::CyanelFromKelvin(T, scale);
}

double CCyaMeasConv::imgToRad(unsigned short count, unsigned char* status) const {
  unsigned char st = 0;
  const double L = Radiance(CountObjSig(count, st));
  if (status) *status = st;
  return L;
}

double CCyaMeasConv::imgToObjectSignal(unsigned short count, unsigned char* status) const {
  unsigned char st = 0;
  const double S = CountObjSig(count, st);
  if (status) *status = st;
  return S;
}

double CCyaMeasConv::imgToTemp(long count, int* code) const {
  return objSigToTemp(imgToObjectSignal(count, code));
}

double CCyaMeasConv::imgToObjectSignal(long count, int* code) const {
  return powToObjSig(clipPow(imgToPow(count), code));
}

// ---- Inverse ----------------------------------------------------------------------------

unsigned short CCyaMeasConv::SignalToCount(double S, unsigned char* status) const {
  unsigned char st = 0;
  // Without a positive K1 there is nothing to divide by, so the signal starts above the highest
  // count.
  double signal = kClipOffHigh;
  if (K1 > 0.0) {
    signal = (S + K2) / K1;
    // Tested before Uncorrect, because the marker never went through the correction.
    if (signal == -1.0) {
      if (status) *status = 32;
      return 0;
    }
  }
  signal = Uncorrect(signal);
  unsigned short count = 0;
  // Beyond ±1e18 (and for NaN) no integer holds the signal: it is out of range either way.
  if (signal > -1.0e18 && signal < 1.0e18) {
    // Rounds halves away from zero. -0.4 becomes 0 and is stored as count 1 with bit 2, as count 0
    // is reserved; -0.6 becomes -1 and is stored as 65535 with bit 4.
    const auto n = static_cast<int64_t>(signal >= 0.0 ? signal + 0.5 : signal - 0.5);
    if (n < 0 || n > 65535) {
      count = 65535;
      st |= 4;
    } else if (n == 0) {
      count = 1;
      st |= 2;
    } else {
      count = static_cast<unsigned short>(n);
    }
  } else {
    count = 65535;
    st |= 4;
  }
  if (status) *status = st;
  return count;
}

unsigned short CCyaMeasConv::tempToImg(double value, unsigned char* status, ETempType scale) const {
  return SignalToCount(tempToObjSig(priv::CyanelToKelvin(value, scale)), status);
}

unsigned short CCyaMeasConv::radToImg(double L, unsigned char* status) const {
  // The coefficients are those of InitRad, constant term first, so a fit must have succeeded
  // before this is called.
  return SignalToCount(invRadCoeffs[0] + invRadCoeffs[1] * L + invRadCoeffs[2] * L * L, status);
}

unsigned short CCyaMeasConv::objectSignalToImg(double S, unsigned char* status) const {
  return SignalToCount(S, status);
}

namespace {

long RoundedCount(double signal) {
  if (!(signal > -1.0e18 && signal < 1.0e18)) return 65535;
  // Adds 0.5 for negative signals too, unlike SignalToCount: -1.2 becomes 0 here and returns 1,
  // where the other rounds to -1 and returns 65535.
  const auto n = static_cast<int64_t>(signal + 0.5);
  if (n == 0) return 1;
  if (n < 0 || n > 65535) return 65535;
  return static_cast<long>(n);
}

}  // namespace

long CCyaMeasConv::tempToImg(double T) const {
  return RoundedCount(Uncorrect(objSigToPow(tempToObjSig(T))));
}

long CCyaMeasConv::powToImg(double signal) const {
  if (signal == -1.0) return 0;
  return RoundedCount(Uncorrect(signal));
}

// ---- Ranges -----------------------------------------------------------------------------

bool CCyaMeasConv::imgToTemp(unsigned short from, unsigned short to, float* out, unsigned char* status,
                             ETempType scale) const {
  if (to < from) return false;
  // The 32-bit counter lets the loop end when `to` is 65535; a 16-bit one would wrap to 0 and run
  // on. The buffers need to - from + 1 entries, so 10 to 12 fills indexes 0 to 2.
  for (uint32_t c = from, j = 0; c <= to; ++c, ++j)
    out[j] = static_cast<float>(imgToTemp(static_cast<unsigned short>(c), status ? status + j : nullptr, scale));
  return true;
}

bool CCyaMeasConv::imgToRad(unsigned short from, unsigned short to, float* out, unsigned char* status) const {
  if (to < from) return false;
  for (uint32_t c = from, j = 0; c <= to; ++c, ++j)
    out[j] = static_cast<float>(imgToRad(static_cast<unsigned short>(c), status ? status + j : nullptr));
  return true;
}

bool CCyaMeasConv::imgToObjectSignal(unsigned short from, unsigned short to, float* out,
                                     unsigned char* status) const {
  if (to < from) return false;
  for (uint32_t c = from, j = 0; c <= to; ++c, ++j)
    out[j] = static_cast<float>(imgToObjectSignal(static_cast<unsigned short>(c), status ? status + j : nullptr));
  return true;
}

}  // namespace zvk::reduce
