// The Brackwell measurement model: set-up from a record and object parameters, the one
// per-count chain that every range and array kernel runs, and the way back to counts.
#include "zvk/reduce/BkwConv.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include "zvk/ParallelRanges.h"
#include "zvk/reduce/AtmosphericTransmission.h"
#include "zvk/reduce/CalibrationMath.h"

namespace zvk::reduce {

namespace {

constexpr int kMaxOrder = 6;
constexpr double kExpLimit = 709.78;
constexpr uint16_t kLastCount = 16383;

// The order codes that have a kernel of their own; every order of 5 and more shares one,
// every order below -2 another.
enum EKernel : int { kZero = -3, kGeneral = 5 };

double Floor(double f) { return f > 1.0 ? 1.0002 * f : 1.0002; }

// What one call reads of the model, gathered once so the loops touch no record.
struct SChain {
  int order;
  double c[7];
  double bg, s, R, B, F, g, t;
  float emissivity;
  double softLo, softHi, hardLo, hardHi;

  explicit SChain(const CBkwConv& m)
      : order(std::min(m.cal.PolyOrder, kMaxOrder)),
        c{m.cal.C0, m.cal.C1, m.cal.C2, m.cal.C3, m.cal.C4, m.cal.C5, m.cal.C6},
        bg(m.cal.BGValue),
        s(m.signalScale),
        R(m.cal.R),
        B(m.cal.B),
        F(m.cal.F),
        g(Floor(m.cal.F)),
        t(m.backgroundTerm),
        emissivity(m.objPar.emissivity),
        softLo(m.softLowerRadiance),
        softHi(m.softUpperRadiance),
        hardLo(m.hardLowerRadiance),
        hardHi(m.hardUpperRadiance) {}

  template <int kOrder>
  double P(uint32_t count) const {
    const double x = count;
    if constexpr (kOrder == 1) {
      return (c[1] * x + c[0]) * s;
    } else if constexpr (kOrder == -1) {
      return (x - bg) * c[1] * s + c[0];
    } else if constexpr (kOrder == -2) {
      return ((x - bg) * c[1] + c[0]) * s;
    } else if constexpr (kOrder == 2) {
      const uint32_t q = count * count;  // exact for every 16-bit count
      return ((c[1] * x + c[0]) + c[2] * static_cast<double>(q)) * s;
    } else if constexpr (kOrder == 3) {
      return (c[1] * x + c[0] + c[2] * x * x + c[3] * x * x * x) * s;
    } else if constexpr (kOrder == 4) {
      const double k = x * x * x;
      return (c[1] * x + c[0] + c[2] * x * x + c[3] * k + c[4] * x * k) * s;
    } else if constexpr (kOrder == 0) {
      return x * s;
    } else if constexpr (kOrder == kGeneral) {
      double sum = 0.0;
      for (int j = 0; j <= order; ++j) sum += std::pow(x, j) * c[j];
      return sum * s;
    } else {
      return 0.0;
    }
  }

  // One count through the polynomial of the held order, for the single-value forms.
  float Radiance(uint32_t count) const {
    switch (order) {
      case 1: return static_cast<float>(P<1>(count));
      case -1: return static_cast<float>(P<-1>(count));
      case -2: return static_cast<float>(P<-2>(count));
      case 2: return static_cast<float>(P<2>(count));
      case 3: return static_cast<float>(P<3>(count));
      case 4: return static_cast<float>(P<4>(count));
      case 0: return static_cast<float>(P<0>(count));
      default: return static_cast<float>(order > 0 ? P<kGeneral>(count) : P<kZero>(count));
    }
  }

  uint8_t Window(float& r) const {
    const double x = r;
    if (!(x <= softLo || x >= softHi)) return 0;
    if (x > hardHi) {
      r = static_cast<float>(hardHi);
      return 4;
    }
    if (x < hardLo) {
      r = static_cast<float>(hardLo);
      return 2;
    }
    return 1;
  }

  // Kelvin of a clamped radiance, or 0 when the object signal is not positive.
  double Kelvin(float r, bool& zero) const {
    const double S = static_cast<double>(r / emissivity) - t;
    zero = S <= 0.0;
    if (zero) return 0.0;
    const double y = std::max(R / S + F, g);
    return B / std::log(y);
  }
};

float TableScale(double kelvin, bool zero, ETempType unit) {
  switch (unit) {
    case Kelvin: return zero ? 0.0f : static_cast<float>(kelvin);
    case Rankine: return zero ? 0.0f : static_cast<float>(kelvin * 1.8);
    case Fahrenheit: return zero ? -459.67f : static_cast<float>(kelvin * 1.8 - 459.67);
    default: return zero ? -273.15f : static_cast<float>(kelvin - 273.15);
  }
}

double FromKelvin(float kelvin, ETempType unit) {
  switch (unit) {
    case Celsius: return kelvin - 273.15;
    case Fahrenheit: return kelvin * 1.8 - 459.67;
    case Rankine: return kelvin * 1.8;
    default: return kelvin;
  }
}

float ToKelvin(float value, ETempType unit) {
  switch (unit) {
    case Celsius: return value + 273.15f;
    case Fahrenheit: return (value + 459.67f) / 1.8f;
    case Rankine: return value / 1.8f;
    default: return value;
  }
}

// One kernel: the chain of order kOrder over n elements, count i from `count(i)`.
template <int kOrder, bool kStatus, bool kTemperature, class FCount>
void Run(const SChain& chain, FCount count, uint32_t n, float* dst, uint8_t* status, ETempType unit) {
  ForEachRangeIsolated(n, 1, [&](size_t begin, size_t end) {
    for (auto i = static_cast<uint32_t>(begin); i != end; ++i) {
      float r = static_cast<float>(chain.P<kOrder>(count(i)));
      const uint8_t st = chain.Window(r);
      if constexpr (kStatus) status[i] = st;
      if constexpr (kTemperature) {
        bool zero = false;
        const double kelvin = chain.Kelvin(r, zero);
        dst[i] = TableScale(kelvin, zero, unit);
      } else {
        dst[i] = r;
      }
    }
  });
}

template <bool kStatus, bool kTemperature, class FCount>
void Dispatch(const SChain& chain, FCount count, uint32_t n, float* dst, uint8_t* status, ETempType unit) {
  if (n == 0) return;
  switch (chain.order) {
    case 1: return Run<1, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    case -1: return Run<-1, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    case -2: return Run<-2, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    case 2: return Run<2, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    case 3: return Run<3, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    case 4: return Run<4, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    case 0: return Run<0, kStatus, kTemperature>(chain, count, n, dst, status, unit);
    default:
      if (chain.order > 0) return Run<kGeneral, kStatus, kTemperature>(chain, count, n, dst, status, unit);
      return Run<kZero, kStatus, kTemperature>(chain, count, n, dst, status, unit);
  }
}

template <bool kTemperature, class FCount>
void Convert(const CBkwConv& m, FCount count, uint32_t n, float* dst, uint8_t* status, ETempType unit) {
  const SChain chain(m);
  if (status != nullptr)
    Dispatch<true, kTemperature>(chain, count, n, dst, status, unit);
  else
    Dispatch<false, kTemperature>(chain, count, n, dst, status, unit);
}

// A range's element count; a range reversed by more than one is empty rather than a
// wrapped count far beyond any table.
uint32_t RangeLength(uint16_t first, uint16_t last) {
  return last < first ? 0u : static_cast<uint32_t>(last - first) + 1u;
}

double PlainRadiance(double R, double B, double F, double kelvin) { return R / (std::exp(B / kelvin) - F); }

bool Differs(double a, double b) { return !(a == b); }

// The least-squares polynomial of counts over radiance, lowest power first, into q[0..n].
// Radiances span thousands, so powers up to the sixth in the normal equations would lose
// every digit: the fit runs on the abscissae centred and scaled to -1..1, and its
// polynomial is expanded back to powers of the radiance.
void FitInverse(const std::vector<double>& radiances, const std::vector<double>& counts, int n, double* q) {
  const auto [lo, hi] = std::minmax_element(radiances.begin(), radiances.end());
  const double mid = (*lo + *hi) / 2.0, half = (*hi - *lo) / 2.0;
  std::vector<double> a;
  if (!(half > 0.0) || !std::isfinite(mid) || !std::isfinite(half)) {
    LinearLeastSquareFit(radiances, counts, n, a);
    for (size_t j = 0; j < a.size() && j < 7; ++j) q[j] = a[j];
    return;
  }
  std::vector<double> u;
  for (double r : radiances) u.push_back((r - mid) / half);
  LinearLeastSquareFit(u, counts, n, a);
  // sum_j a_j ((y - mid) / half)^j, expanded: q_k = sum_j a_j C(j, k) (-mid)^(j-k) / half^j.
  long double out[7] = {};
  for (int j = 0; j < static_cast<int>(a.size()) && j < 7; ++j) {
    long double binomial = 1.0L;
    for (int k = 0; k <= j; ++k) {
      if (k > 0) binomial = binomial * (j - k + 1) / k;
      out[k] += a[j] * binomial * std::pow(-static_cast<long double>(mid), j - k) /
                std::pow(static_cast<long double>(half), j);
    }
  }
  for (int k = 0; k <= n && k < 7; ++k) q[k] = static_cast<double>(out[k]);
}

}  // namespace

double CBkwConv::GuardedRadiance(double kelvin) const {
  if (kelvin <= 0.0 || cal.B / kelvin >= kExpLimit) return 0.0;
  return cal.R / (std::max(Floor(cal.F), std::exp(cal.B / kelvin)) - cal.F);
}

double CBkwConv::Polynomial(double counts) const {
  const double c[7] = {cal.C0, cal.C1, cal.C2, cal.C3, cal.C4, cal.C5, cal.C6};
  const int order = std::min(cal.PolyOrder, kMaxOrder);
  double sum = 0.0;
  for (int j = 0; j <= order; ++j) sum += c[j] * std::pow(counts, j);
  return sum;
}

void CBkwConv::DeriveFromObjectParameters(const CObjectParametersReduceObject& params) {
  objPar = params;
  if (objPar.emissivity == 0.0f) objPar.emissivity = 1.0f;
  if (objPar.estAtmosphericTransmission != 0.0f)
    usedAtmTao = objPar.estAtmosphericTransmission;
  else
    usedAtmTao = calcTao(objPar.relativeHumidity, objPar.atmosphereTemp, objPar.distance, cal.AtmX, cal.AtmA1,
                         cal.AtmA2, cal.AtmB1, cal.AtmB2);
  const double e = objPar.emissivity;
  const double tau = usedAtmTao;
  const double taux = objPar.extOpticsTransmission;
  double t = 0.0;
  if (e > 0.0) {
    t = (1.0 - e) / e * GuardedRadiance(objPar.reflectedTemp);
    if (tau > 0.0) {
      t += (1.0 - tau) / (e * tau) * GuardedRadiance(objPar.atmosphereTemp);
      if (taux > 0.0 && taux < 1.0) t += (1.0 - taux) / (e * tau * taux) * GuardedRadiance(objPar.extOpticsTemp);
    }
  }
  backgroundTerm = t;
  signalScale = 1.0 / (tau * taux);
}

void CBkwConv::Init(const CBrackwellFactoryCalReduceObject& record, const CObjectParametersReduceObject& params) {
  bool refit = record.PolyOrder != cal.PolyOrder;
  const double held[7] = {cal.C0, cal.C1, cal.C2, cal.C3, cal.C4, cal.C5, cal.C6};
  const double given[7] = {record.C0, record.C1, record.C2, record.C3, record.C4, record.C5, record.C6};
  for (int j = 0; j < 7; ++j) refit = refit || Differs(held[j], given[j]);

  cal.AssignWithoutTables(record);
  DeriveFromObjectParameters(params);

  const float maxK = static_cast<float>(static_cast<double>(cal.MaxTemp) + 273.15);
  const float minK = static_cast<float>(static_cast<double>(cal.MinTemp) + 273.15);
  softUpperLimit = maxK + std::max(2.0f, std::fabs(cal.MaxTemp) / 50.0f);
  hardUpperLimit = maxK + std::max(5.0f, std::fabs(cal.MaxTemp) / 20.0f);
  softLowerLimit = minK - std::max(2.0f, std::fabs(cal.MinTemp) / 50.0f);
  hardLowerLimit = minK - std::max(5.0f, std::fabs(cal.MinTemp) / 20.0f);
  softUpperRadiance = PlainRadiance(cal.R, cal.B, cal.F, softUpperLimit);
  hardUpperRadiance = PlainRadiance(cal.R, cal.B, cal.F, hardUpperLimit);
  softLowerRadiance = PlainRadiance(cal.R, cal.B, cal.F, softLowerLimit);
  hardLowerRadiance = PlainRadiance(cal.R, cal.B, cal.F, hardLowerLimit);

  const int n = std::min(cal.PolyOrder, kMaxOrder);
  if (refit && n > 1) {
    const int lo = cal.MinCounts, hi = cal.MaxCounts;
    std::vector<double> counts{static_cast<double>(lo)};
    for (int i = 1; i <= n + 2; ++i) counts.push_back(lo + i * ((hi - lo) / (n + 3)));
    counts.push_back(hi);
    std::vector<double> radiances;
    for (double x : counts) radiances.push_back(Polynomial(x));
    FitInverse(radiances, counts, n, inverseCoeffs);
  }
}

void CBkwConv::ReInit(const CObjectParametersReduceObject& params) { DeriveFromObjectParameters(params); }

float CBkwConv::SignalToRadiance(uint16_t counts, uint8_t* status) const {
  const SChain chain(*this);
  float r = chain.Radiance(counts);
  const uint8_t st = chain.Window(r);
  if (status != nullptr) *status = st;
  return r;
}

float CBkwConv::SignalToTemperature(uint16_t counts, uint8_t* status, ETempType unit) const {
  const float r = SignalToRadiance(counts, status);
  return RadianceToTemperature(r, nullptr, unit);
}

void CBkwConv::SignalToRadiance(uint16_t first, uint16_t last, float* dst, uint8_t* status) const {
  Convert<false>(*this, [first](uint32_t i) { return first + i; }, RangeLength(first, last), dst, status, Celsius);
}

void CBkwConv::SignalToTemperature(uint16_t first, uint16_t last, float* dst, uint8_t* status,
                                   ETempType unit) const {
  Convert<true>(*this, [first](uint32_t i) { return first + i; }, RangeLength(first, last), dst, status, unit);
}

void CBkwConv::SignalToRadiance(const uint16_t* src, float* dst, uint8_t* status, uint32_t n) const {
  Convert<false>(*this, [src](uint32_t i) { return uint32_t{src[i]}; }, n, dst, status, Celsius);
}

void CBkwConv::SignalToTemperature(const uint16_t* src, float* dst, uint8_t* status, uint32_t n,
                                   ETempType unit) const {
  Convert<true>(*this, [src](uint32_t i) { return uint32_t{src[i]}; }, n, dst, status, unit);
}

float CBkwConv::RadianceToTemperature(float radiance, uint8_t* /*status*/, ETempType unit) const {
  bool zero = false;
  const float kelvin = static_cast<float>(SChain(*this).Kelvin(radiance, zero));
  return static_cast<float>(FromKelvin(zero ? 0.0f : kelvin, unit));
}

float CBkwConv::TemperatureToRadiance(float temperature, uint8_t* /*status*/, ETempType unit) const {
  const float kelvin = ToKelvin(temperature, unit);
  return static_cast<float>((GuardedRadiance(kelvin) + backgroundTerm) * objPar.emissivity);
}

int32_t CBkwConv::TemperatureToSignal(float temperature, uint8_t* status, ETempType unit) const {
  return RadianceToSignal(TemperatureToRadiance(temperature, nullptr, unit), status);
}

int32_t CBkwConv::RadianceToSignal(float radiance, uint8_t* status) const {
  const SChain chain(*this);
  float r = radiance;
  const uint8_t st = chain.Window(r);
  if (status != nullptr) *status = st;
  const int order = cal.PolyOrder;
  const double k = signalScale;
  double x = 0.0;
  switch (order) {
    case 0: x = r / k; break;
    case 1: x = (r / k - cal.C0) / cal.C1; break;
    case -1: x = (r - cal.C0) / k / cal.C1 + cal.BGValue; break;
    case -2: x = (r / k - cal.C0) / cal.C1 + cal.BGValue; break;
    default: {
      if (order < -2) return 0;
      const float y = static_cast<float>(r / k);
      const double* q = inverseCoeffs;
      const int n = std::min(order, kMaxOrder);
      if (n <= 4) {
        const float y2 = y * y, y3 = y2 * y, y4 = y3 * y;
        x = q[0] + q[1] * y + q[2] * y2;
        if (n >= 3) x += q[3] * y3;
        if (n >= 4) x += q[4] * y4;
      } else {
        x = q[0];
        for (int j = 1; j <= n; ++j) x += q[j] * std::pow(static_cast<double>(y), j);
      }
    }
  }
  // Halves away from zero; an estimate beyond the 32-bit range is held at its edge.
  const double rounded = std::round(x);
  int32_t estimate = 0;
  if (rounded >= 2147483647.0)
    estimate = std::numeric_limits<int32_t>::max();
  else if (rounded <= -2147483648.0)
    estimate = std::numeric_limits<int32_t>::min();
  else if (rounded == rounded)
    estimate = static_cast<int32_t>(rounded);
  if (order < 2) return estimate;

  const float u = static_cast<float>(static_cast<float>(r / k) * k);
  int32_t best = estimate;
  float bestRadiance = SignalToRadiance(static_cast<uint16_t>(estimate & 0xFFFF), nullptr);
  int lo = 0, hi = kLastCount;
  int c = std::min<int>(estimate & 0xFFFF, kLastCount);
  for (;;) {
    const float rc = SignalToRadiance(static_cast<uint16_t>(c), nullptr);
    if (std::fabs(rc - u) < std::fabs(bestRadiance - u)) {
      best = c;
      bestRadiance = rc;
    }
    if (rc > u)
      hi = c - 1;
    else
      lo = c + 1;
    if (lo > hi) break;
    c = (lo + hi) / 2;
  }
  return best;
}

}  // namespace zvk::reduce
