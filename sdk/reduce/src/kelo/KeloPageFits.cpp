// The fits of a calibration page: counts to radiance, the lookup table with its
// radiance-to-temperature fit, the RBF temperature model and the reverse fits.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "zvk/Log.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {

namespace {

// The RBF temperature model T = B / ln(F + R / x) with parameters R, B, F.
double rbfFunc(double x, double* parameters, int /*count*/) {
  return parameters[1] / std::log(parameters[2] + parameters[0] / x);
}

// A lookup table this long already costs one in-band integration per entry; longer ones
// only come from damaged settings.
constexpr double kMaxLookupEntries = 200'000;

int fitDegree(int order) { return (order == -1 || order == -2) ? 1 : order; }

}  // namespace

void CKeloFile::SCalPage::enabledData(std::vector<double>& x, std::vector<double>& y) const {
  x.clear();
  y.clear();
  for (const auto& p : m_points) {
    if (!p->enabled) continue;
    x.push_back(p->measurement);
    y.push_back(p->radiance);
  }
}

void CKeloFile::SCalPage::UpdateCoeffs() {
  std::vector<double> x, y;
  enabledData(x, y);
  const bool ok = LinearLeastSquareFit(x, y, m_polyOrder, m_coeffs);
  m_coeffR2 = ok ? CalcR2(x, y, m_coeffs) : 0.0;
}

bool CKeloFile::SCalPage::CalcCoeffsForOrder(int order, std::vector<double>& coeffs_, double& r2) const {
  std::vector<double> x, y;
  enabledData(x, y);
  const bool ok = LinearLeastSquareFit(x, y, fitDegree(order), coeffs_);
  r2 = ok ? CalcR2(x, y, coeffs_) : 0.0;
  return ok;
}

void CKeloFile::SCalPage::setPolyOrder(unsigned order) {
  // Compared unsigned, as the editor passes the order of its spin box.
  size_t limited = order;
  if (m_points.empty()) {
    limited = 1;
  } else {
    limited = std::min<size_t>(limited, m_points.size() - 1);
    if (limited == 0) limited = 1;
  }
  const int stored = static_cast<int>(limited);
  if (stored == m_polyOrder) return;
  m_polyOrder = stored;
  UpdateCoeffs();
}

void CKeloFile::SCalPage::setTempPolyOrder(unsigned order) {
  const unsigned limited = std::clamp(order, 1u, static_cast<unsigned>(MaxTempPolyOrder));
  if (static_cast<int>(limited) == m_tempPolyOrder) return;
  m_tempPolyOrder = static_cast<int>(limited);
  UpdateTempCoeffs();
}

void CKeloFile::SCalPage::SetLookup(double start, double end, double increment, double emissivity) {
  m_lookupStart = start;
  m_lookupEnd = end;
  m_lookupIncrement = increment;
  m_lookupEmissivity = emissivity;
  const CKeloFile* file = liveOwner();
  if (file && file->lookupUpdates) UpdateLookup();
}

void CKeloFile::SCalPage::UpdateLookup() {
  const CKeloFile* file = liveOwner();
  if (!file) return;
  const double span = std::fabs(m_lookupEnd - m_lookupStart);
  const bool usable = m_lookupIncrement > 0 && std::isfinite(m_lookupIncrement) && std::isfinite(span) &&
                      span / m_lookupIncrement + 1 <= kMaxLookupEntries;
  if (usable) {
    XAxis(m_lookupTemperature, m_lookupStart, m_lookupEnd, m_lookupIncrement);
  } else {
    // An empty table is honest: the fits below then fail and consumers see no table,
    // rather than one left over from other settings.
    logger().WriteLine("CKeloFile::SCalPage::UpdateLookup: Unusable lookup range " + std::to_string(m_lookupStart) +
                       " to " + std::to_string(m_lookupEnd) + " step " + std::to_string(m_lookupIncrement) + ".");
    m_lookupTemperature.clear();
  }
  m_lookupRadiance.resize(m_lookupTemperature.size());
  for (size_t i = 0; i < m_lookupTemperature.size(); ++i) {
    m_lookupRadiance[i] = file->CalcRadiance(m_lookupTemperature[i], m_lookupEmissivity);
  }
  UpdateTempCoeffs();
}

void CKeloFile::SCalPage::UpdateTempCoeffs() {
  const bool ok = LinearLeastSquareFit(m_lookupRadiance, m_lookupTemperature, m_tempPolyOrder, m_tempCoeffs);
  m_tempCoeffR2 = ok ? CalcR2(m_lookupRadiance, m_lookupTemperature, m_tempCoeffs) : 0.0;
  UpdateRbf();
}

bool CKeloFile::SCalPage::CalcTempCoeffsForOrder(int order, std::vector<double>& coeffs_, double& r2) const {
  const bool ok = LinearLeastSquareFit(m_lookupRadiance, m_lookupTemperature, order, coeffs_);
  r2 = ok ? CalcR2(m_lookupRadiance, m_lookupTemperature, coeffs_) : 0.0;
  return ok;
}

bool CKeloFile::SCalPage::CalcReverseTempCoefficients(std::vector<double>& coeffs_) const {
  return LinearLeastSquareFit(m_lookupTemperature, m_lookupRadiance, m_tempPolyOrder, coeffs_);
}

void CKeloFile::SCalPage::setRbfEnabled(bool enabled) {
  m_rbfEnabled = enabled;
  if (enabled) UpdateRbf();
}

void CKeloFile::SCalPage::UpdateRbf() {
  const CKeloFile* file = liveOwner();
  if (!m_rbfEnabled || !file) return;
  std::vector<double> kelvin(m_lookupTemperature.size());
  std::transform(m_lookupTemperature.begin(), m_lookupTemperature.end(), kelvin.begin(),
                 [](double t) { return t + 273.15; });
  const double width = file->bandpassHigh - file->bandpassLow;
  const double centre = file->bandpassLow + 0.5 * width;
  // 11910.66 (not the Planck curve's 11910.06) is the start value the stored models
  // were fitted from.
  m_rbfR = width * 11910.66 / std::pow(centre, 5);
  m_rbfB = 14388.3 / centre;
  m_rbfF = 1.0;
  std::vector<double> parameters{m_rbfR, m_rbfB, m_rbfF};
  const size_t count = std::min(kelvin.size(), m_lookupRadiance.size());
  const std::vector<double> x(m_lookupRadiance.begin(), m_lookupRadiance.begin() + static_cast<std::ptrdiff_t>(count));
  kelvin.resize(count);
  if (!lmfit(x, kelvin, parameters, {true, true, false}, rbfFunc, 100)) {
    m_rbfR2 = 0.0;
    return;
  }
  m_rbfR = parameters[0];
  m_rbfB = parameters[1];
  m_rbfF = parameters[2];
  std::vector<double> model(count);
  for (size_t i = 0; i < count; ++i) model[i] = rbfFunc(x[i], parameters.data(), 3);
  m_rbfR2 = CalcR2(kelvin, model);
}

bool CKeloFile::SCalPage::CalcReverseCoefficients(std::vector<double>& coeffs_) const {
  std::vector<double> counts, radiances;
  enabledData(counts, radiances);
  return LinearLeastSquareFit(radiances, counts, m_polyOrder, coeffs_);
}

bool CKeloFile::SCalPage::GetReverseCoefficients(std::vector<double>& coeffs_) const {
  if (!overrideCoeffsValid) return CalcReverseCoefficients(coeffs_);
  if (overrideOrder <= 1) {
    // Straight lines and the empty orders are inverted by the callers themselves.
    coeffs_ = overrideCoeffs;
    return true;
  }
  std::vector<double> x, y;
  for (const auto& p : m_points) {
    if (!p->enabled) continue;
    x.push_back(PolyValue(p->measurement, overrideCoeffs));
    y.push_back(p->measurement);
  }
  return LinearLeastSquareFit(x, y, m_polyOrder, coeffs_);
}

}  // namespace zvk
