// The object-signal radiance fit: one band integration per whole degree of the calibrated
// range, then least-squares quadratics both ways.
#include "zvk/reduce/CyanelRadianceFit.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/Units.h"

namespace zvk::reduce {

namespace {

// A calibrated range is at most a few thousand degrees; a record claiming more is damaged,
// and its point lists would take memory and time without bound.
constexpr int64_t kMaxSpan = 10000;

// The radiances and object signals of the whole degrees first..last; false for a range
// the fit does not take.
bool SamplePoints(int first, int last, double R, double B, double F, double bandStart, double bandEnd,
                  std::vector<double>& signals, std::vector<double>& radiances) {
  if (first >= last || first < -274) return false;
  if (int64_t{last} - first > kMaxSpan) {
    logger().WriteLine(Format("objSigToRad: the range {} to {} degrees is too wide to fit", first, last));
    return false;
  }
  std::vector<double> temperatures;
  temperatures.reserve(static_cast<size_t>(last - first + 1));
  radiances.reserve(temperatures.capacity());
  for (int64_t t = first; t <= last; ++t) {
    radiances.push_back(Radiance(static_cast<double>(t), bandStart, bandEnd, 1.0));
    temperatures.push_back(static_cast<double>(t));
  }
  invrbfCurve(temperatures, signals, R, B, F);
  return true;
}

// A quadratic of y over x into `out` (constant term first); `out` is untouched on failure.
bool FitInto(const std::vector<double>& x, const std::vector<double>& y, double* out) {
  std::vector<double> fit;
  if (!LinearLeastSquareFit(x, y, 2, fit)) return false;
  std::copy_n(fit.begin(), 3, out);
  return true;
}

}  // namespace

void invrbfCurve(std::vector<double>& temperatures, std::vector<double>& signals, double R, double B, double F) {
  signals.clear();
  signals.reserve(temperatures.size());
  for (double t : temperatures) signals.push_back(R / (std::exp(B / (273.15 + t)) - F));
}

bool objSigToRad(int first, int last, double R, double B, double F, double bandStart, double bandEnd,
                 double* coeffs) {
  std::vector<double> signals, radiances;
  return SamplePoints(first, last, R, B, F, bandStart, bandEnd, signals, radiances) &&
         FitInto(signals, radiances, coeffs);
}

bool objSigToRad(int first, int last, double R, double B, double F, double bandStart, double bandEnd, double* coeffs,
                 double* invCoeffs) {
  std::vector<double> signals, radiances;
  // The forward coefficients stay written when the inverse fit alone fails.
  return SamplePoints(first, last, R, B, F, bandStart, bandEnd, signals, radiances) &&
         FitInto(signals, radiances, coeffs) && FitInto(radiances, signals, invCoeffs);
}

}  // namespace zvk::reduce
