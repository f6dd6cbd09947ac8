/*
 * Fits, evaluates, inverts and integrates calibration curves, and converts spectral axes between
 * micrometres and reciprocal centimetres. Polynomials are vectors of coefficients with the
 * constant term first. All fits share one path: a model is made linear in its coefficients, by
 * taking logarithms where needed, then the normal equations are summed and solved by Gauss–Jordan
 * elimination. The two inversions sample a curve at every 14-bit count and refit it with the axes
 * exchanged. Nothing is kept between calls, so results depend on the arguments alone.
 */
#include "zvk/reduce/CalibrationMath.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

namespace zvk {

namespace {

// The inversions resample the whole 14-bit counts range.
constexpr int kCountsRange = 16384;
// An absolute tolerance, not scaled to the data: it decides when a sum counts as zero, when a
// curve is already scaled and when two axis positions coincide.
constexpr double kTolerance = 1e-8;

// Picks the pivot of one Gauss–Jordan step among the rows and columns not yet pivoted.
// Of equal magnitudes the one met later wins. False when a column was pivoted twice.
bool FindPivot(double** a, int n, const int* pivotCount, int& row, int& column) {
  // Starting at zero with a >= test lets an all-zero remainder still yield a pivot; the caller
  // then sees the zero and reports a singular matrix.
  double largest = 0.0;
  row = -1;
  column = -1;
  int firstRow = -1;
  int firstColumn = -1;
  for (int j = 0; j < n; ++j) {
    // One count array serves rows and columns, because the caller swaps each pivot row to the
    // index of its column.
    if (pivotCount[j] == 1) continue;
    for (int k = 0; k < n; ++k) {
      if (pivotCount[k] > 1) return false;
      if (pivotCount[k] != 0) continue;
      if (firstRow < 0) {
        firstRow = j;
        firstColumn = k;
      }
      if (std::fabs(a[j][k]) >= largest) {
        largest = std::fabs(a[j][k]);
        row = j;
        column = k;
      }
    }
  }
  // Only not-a-number entries remain: take the first so that the NaN reaches the
  // result, as any other arithmetic on it would.
  if (row < 0) {
    row = firstRow;
    column = firstColumn;
  }
  // The row is still -1 only when no unpivoted row and column are left.
  return row >= 0;
}

// Fits a straight line through (x, y) and returns its intercept and slope.
bool FitLine(const std::vector<double>& x, const std::vector<double>& y, double& intercept,
             double& slope) {
  // Order 1 yields exactly two coefficients, the intercept first. On failure the caller's
  // intercept and slope keep their values.
  std::vector<double> coefficients;
  if (!LinearLeastSquareFit(x, y, 1, coefficients)) return false;
  intercept = coefficients[0];
  slope = coefficients[1];
  return true;
}

// Zero becomes minus infinity and a negative value NaN; neither is refused here, so both enter the
// sums of the fit.
std::vector<double> NaturalLogs(const std::vector<double>& values) {
  std::vector<double> logs(values.size());
  std::transform(values.begin(), values.end(), logs.begin(), [](double v) { return std::log(v); });
  return logs;
}

// Fills y with f(xᵢ) for every xᵢ.
template <typename F>
void FillCurve(const std::vector<double>& x, std::vector<double>& y, F f) {
  // x and y may be the same vector: the resize then changes nothing, and each entry is read before
  // it is overwritten.
  y.resize(x.size());
  for (size_t i = 0; i < x.size(); ++i) y[i] = f(x[i]);
}

// Squared correlation from the five running sums of two series of n values.
double SquaredCorrelation(double n, double sumA, double sumA2, double sumB, double sumB2,
                          double sumAB) {
  // Both the numerator and the denominator carry the same power of n, so no means are needed. For
  // 1, 2, 3 against 2, 4, 6 the covariance term is 3·28 - 6·12 = 12, and 144 / (6·24) = 1. A
  // constant series makes the denominator zero.
  const double covariance = n * sumAB - sumA * sumB;
  return covariance * covariance / ((n * sumA2 - sumA * sumA) * (n * sumB2 - sumB * sumB));
}

// Converts one axis entry in place between micrometres and reciprocal centimetres.
bool ConvertAxisEntry(double& x) {
  // The conversion is its own inverse: 10 becomes 1000 and 1000 becomes 10. Zero has no reciprocal
  // and stays as it is.
  if (x == 0.0) return false;
  x = 10000.0 / x;
  return true;
}

}  // namespace

// ---- Linear algebra and polynomial fits -------------------------------------------------

bool SimpleGaussJordanElimination(double** a, int n, double* b) {
  // Solves a·x = b in place: on success b holds the solution and a its own inverse. After a false
  // return both may be partly reduced and must not be reused. An empty system succeeds untouched.
  if (n <= 0) return true;
  std::vector<int> pivotCount(n, 0);
  std::vector<int> pivotRow(n, 0);
  std::vector<int> pivotColumn(n, 0);
  for (int step = 0; step < n; ++step) {
    int row = 0;
    int column = 0;
    if (!FindPivot(a, n, pivotCount.data(), row, column)) return false;
    ++pivotCount[column];
    // Brings the pivot onto the diagonal. The right-hand side moves with its row so that each
    // equation stays whole.
    if (row != column) {
      for (int l = 0; l < n; ++l) std::swap(a[row][l], a[column][l]);
      std::swap(b[row], b[column]);
    }
    pivotRow[step] = row;
    pivotColumn[step] = column;
    // Only an exact zero is refused; a nearly singular matrix or a NaN pivot goes on into the
    // result.
    if (a[column][column] == 0.0) return false;
    const double inverse = 1.0 / a[column][column];
    // Putting 1 where the pivot stood before scaling builds the inverse in the same storage. With
    // n = 1, a = 4 and b = 8, a ends as 0.25 and b as 2.
    a[column][column] = 1.0;
    for (int l = 0; l < n; ++l) a[column][l] *= inverse;
    b[column] *= inverse;
    for (int r = 0; r < n; ++r) {
      if (r == column) continue;
      // The factor is saved first because its cell is cleared next and then receives its entry of
      // the inverse.
      const double factor = a[r][column];
      a[r][column] = 0.0;
      for (int l = 0; l < n; ++l) a[r][l] -= a[column][l] * factor;
      b[r] -= b[column] * factor;
    }
  }
  // The row swaps left the columns of the inverse permuted. They are undone last swap first; b is
  // already in order.
  for (int step = n - 1; step >= 0; --step) {
    if (pivotRow[step] == pivotColumn[step]) continue;
    for (int k = 0; k < n; ++k) std::swap(a[k][pivotRow[step]], a[k][pivotColumn[step]]);
  }
  return true;
}

// The work array needs coefficientCount rows of that many doubles and holds the inverse of the
// normal matrix after success. Coefficients are written only on success; with no points the matrix
// stays zero and the result is false.
bool qivGenLinearLeastSquares(const double* x, const double* y, int pointCount,
                              double* coefficients, int coefficientCount, double** work) {
  const int m = coefficientCount;
  if (m <= 0) return true;
  std::vector<double> rhs(m, 0.0);
  std::vector<double> basis(m, 0.0);
  for (int j = 0; j < m; ++j) std::fill(work[j], work[j] + m, 0.0);
  for (int i = 0; i < pointCount; ++i) {
    // The basis is 1, x, x² and so on, each power made from the one before. For points (0, 1), (1,
    // 3), (2, 5) and two coefficients the matrix becomes 3, 3 / 3, 5 and the right-hand side 9,
    // 13, which gives 1 + 2x.
    basis[0] = 1.0;
    for (int j = 1; j < m; ++j) basis[j] = basis[j - 1] * x[i];
    for (int j = 0; j < m; ++j) {
      for (int k = 0; k <= j; ++k) work[j][k] += basis[j] * basis[k];
      rhs[j] += basis[j] * y[i];
    }
  }
  // Only the lower triangle was summed; the solver reads the full matrix, so it is mirrored here.
  for (int j = 1; j < m; ++j) {
    for (int k = 0; k < j; ++k) work[k][j] = work[j][k];
  }
  if (!SimpleGaussJordanElimination(work, m, rhs.data())) return false;
  std::copy(rhs.begin(), rhs.end(), coefficients);
  return true;
}

// The coefficients must not be the same vector as x or y, since they are cleared before the data
// are read.
bool LinearLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, int order,
                          std::vector<double>& coefficients) {
  // The largest int is refused because order + 1 would overflow, and longer series because the
  // point count is passed on as an int.
  if (order < 1 || order == std::numeric_limits<int>::max() || x.size() != y.size() ||
      x.size() > static_cast<size_t>(std::numeric_limits<int>::max())) {
    return false;
  }
  const int m = order + 1;
  // A singular system therefore leaves order + 1 zeros, whereas refused arguments leave the vector
  // unchanged.
  coefficients.assign(m, 0.0);
  std::vector<double> storage(static_cast<size_t>(m) * m);
  std::vector<double*> rows(m);
  // The solver wants row pointers; they all point into one block, which must outlive the call.
  for (int j = 0; j < m; ++j) rows[j] = storage.data() + static_cast<size_t>(j) * m;
  return qivGenLinearLeastSquares(x.data(), y.data(), static_cast<int>(x.size()),
                                  coefficients.data(), m, rows.data());
}

double CalcR2(const std::vector<double>& x, const std::vector<double>& y,
              const std::vector<double>& coefficients) {
  if (coefficients.size() < 2 || x.empty() || y.size() < x.size()) return 0.0;
  double sumF = 0.0, sumF2 = 0.0, sumY = 0.0, sumY2 = 0.0, sumFY = 0.0;
  for (size_t i = 0; i < x.size(); ++i) {
    double f = coefficients.back();
    // Horner's scheme from the highest power down; the decrement inside the test ends the unsigned
    // loop after k = 0. Coefficients 1, 2, 3 at x = 2 give 3, then 8, then 17.
    for (size_t k = coefficients.size() - 1; k-- > 0;) f = f * x[i] + coefficients[k];
    sumF += f;
    sumF2 += f * f;
    sumY += y[i];
    sumY2 += y[i] * y[i];
    sumFY += f * y[i];
  }
  if (std::fabs(sumY) < kTolerance || std::fabs(sumF) < kTolerance) return 0.0;
  return SquaredCorrelation(static_cast<double>(x.size()), sumY, sumY2, sumF, sumF2, sumFY);
}

double CalcR2(const std::vector<double>& a, const std::vector<double>& b) {
  // Extra entries of b are ignored, but a shorter b gives NaN, where the polynomial overload
  // returns 0. Two empty series also give NaN, through 0 / 0.
  if (b.size() < a.size()) return std::numeric_limits<double>::quiet_NaN();
  double sumA = 0.0, sumA2 = 0.0, sumB = 0.0, sumB2 = 0.0, sumAB = 0.0;
  for (size_t i = 0; i < a.size(); ++i) {
    sumA += a[i];
    sumA2 += a[i] * a[i];
    sumB += b[i];
    sumB2 += b[i] * b[i];
    sumAB += a[i] * b[i];
  }
  return SquaredCorrelation(static_cast<double>(a.size()), sumA, sumA2, sumB, sumB2, sumAB);
}

// ---- Evaluation -------------------------------------------------------------------------

double PolyValue(double x, const double* coefficients, int count) {
  // No coefficients, or a count of zero or less, give 0. Unlike the vector overload, a single
  // coefficient counts as a constant.
  if (coefficients == nullptr) return 0.0;
  double sum = 0.0;
  for (int k = 0; k < count; ++k) sum += coefficients[k] * std::pow(x, k);
  return sum;
}

double PolyValue(double x, const std::vector<double>& coefficients) {
  // Fewer than two coefficients mean no curve: the vector {5} gives 0, not 5.
  if (coefficients.size() < 2) return 0.0;
  double sum = 0.0;
  for (size_t k = 0; k < coefficients.size(); ++k) {
    sum += coefficients[k] * std::pow(x, static_cast<double>(k));
  }
  return sum;
}

// The parameter order of these three models matches what the fits below return: a is the factor, b
// the exponent's coefficient, the offset or the power.
double ExpValue(double x, double a, double b) { return a * std::exp(b * x); }
double LogValue(double x, double a, double b) { return a * std::log(x) + b; }
double PowValue(double x, double a, double b) { return a * std::pow(x, b); }

void ExpCurve(const std::vector<double>& x, std::vector<double>& y, double a, double b) {
  FillCurve(x, y, [a, b](double v) { return ExpValue(v, a, b); });
}

void LogCurve(const std::vector<double>& x, std::vector<double>& y, double a, double b) {
  FillCurve(x, y, [a, b](double v) { return LogValue(v, a, b); });
}

void PowCurve(const std::vector<double>& x, std::vector<double>& y, double a, double b) {
  FillCurve(x, y, [a, b](double v) { return PowValue(v, a, b); });
}

void PolyCurve(const std::vector<double>& x, std::vector<double>& y,
               const std::vector<double>& coefficients) {
  FillCurve(x, y, [&coefficients](double v) { return PolyValue(v, coefficients); });
}

// ---- Model fits by linearisation ---------------------------------------------------------

bool ExpLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, double& a,
                       double& b) {
  if (x.size() != y.size()) return false;
  double intercept = 0.0, slope = 0.0;
  // Fits ln y = ln a + b·x, so the squared error is minimised in ln y, not in y. This needs
  // positive y values.
  if (!FitLine(x, NaturalLogs(y), intercept, slope)) return false;
  a = std::exp(intercept);
  b = slope;
  return true;
}

bool LogLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, double& a,
                       double& b) {
  if (x.size() != y.size()) return false;
  double intercept = 0.0, slope = 0.0;
  if (!FitLine(NaturalLogs(x), y, intercept, slope)) return false;
  // Here the slope is the factor a and the intercept the offset b, the reverse of the other two
  // fits.
  a = slope;
  b = intercept;
  return true;
}

bool PowLeastSquareFit(const std::vector<double>& x, const std::vector<double>& y, double& a,
                       double& b) {
  if (x.size() != y.size()) return false;
  double intercept = 0.0, slope = 0.0;
  // Fits ln y = ln a + b·ln x, so both series must be positive. For y = 3x² the intercept is ln 3
  // and the slope 2.
  if (!FitLine(NaturalLogs(x), NaturalLogs(y), intercept, slope)) return false;
  a = std::exp(intercept);
  b = slope;
  return true;
}

// ---- Inversion over the 14-bit counts range ----------------------------------------------

bool CalcRadToCountsFromCountsToRad(std::vector<double>& coefficients) {
  // The vector enters as counts to radiance and leaves as radiance to counts. Fewer than two
  // coefficients are refused unchanged, while a failed fit leaves zeros.
  if (coefficients.size() < 2) return false;
  std::vector<double> radiance(kCountsRange);
  std::vector<double> counts(kCountsRange);
  for (int c = 0; c < kCountsRange; ++c) {
    counts[c] = c;
    radiance[c] = PolyValue(static_cast<double>(c), coefficients);
  }
  // The inverse keeps the degree of the input, so it is exact only for a straight line: 10 + 2c
  // becomes -5 + 0.5r. Higher degrees give a least-squares approximation over the counts range.
  const int order = static_cast<int>(coefficients.size()) - 1;
  return LinearLeastSquareFit(radiance, counts, order, coefficients);
}

bool CalcTempToRadFromRadToTemp(const std::vector<double>& countsToRadiance,
                                std::vector<double>& coefficients) {
  if (coefficients.size() < 2) return false;
  std::vector<double> radiance(kCountsRange);
  std::vector<double> temperature(kCountsRange);
  for (int c = 0; c < kCountsRange; ++c) {
    // Radiance and temperature are paired through the count they share. All samples are taken
    // before the fit overwrites the radiance-to-temperature coefficients with their inverse.
    radiance[c] = PolyValue(static_cast<double>(c), countsToRadiance);
    temperature[c] = PolyValue(radiance[c], coefficients);
  }
  const int order = static_cast<int>(coefficients.size()) - 1;
  return LinearLeastSquareFit(temperature, radiance, order, coefficients);
}

// ---- Radiometry and integration -----------------------------------------------------------

void Planck(const std::vector<double>& wavelengths, std::vector<double>& y, double temperature,
            double scale) {
  // The temperature comes in degrees Celsius. At 26.85 degrees and a wavelength of 10 the exponent
  // below is 14388.3 / 3000, about 4.8. For very short wavelengths the exponential overflows to
  // infinity and the first factor becomes 0.
  const double kelvin = temperature + 273.15;
  FillCurve(wavelengths, y, [kelvin, scale](double lambda) {
    return (1.0 / (std::exp(14388.3 / (kelvin * lambda)) - 1.0)) *
           (11910.06 / std::pow(lambda, 5.0)) * scale;
  });
}

namespace {

// Sums rule(Δx, yᵢ₋₁, yᵢ) over the intervals of a curve; 0 for fewer than two points.
template <typename Rule>
double Integrate(const std::vector<double>& x, const std::vector<double>& y, Rule rule) {
  if (x.size() != y.size() || x.size() < 2) return 0.0;
  double sum = 0.0;
  // The interval width keeps its sign, so a descending x gives the negated integral.
  for (size_t i = 1; i < x.size(); ++i) sum += rule(x[i] - x[i - 1], y[i - 1], y[i]);
  return sum;
}

double TrapezoidRule(double dx, double left, double right) {
  // Equals dx times the mean of both ends: a width of 2 from 1 to 3 gives 2 + 2 = 4.
  return 0.5 * (right - left) * dx + dx * left;
}

}  // namespace

double IntegrateTrap(const std::vector<double>& x, const std::vector<double>& y) {
  return Integrate(x, y, TrapezoidRule);
}

double IntegrateRectMid(const std::vector<double>& x, const std::vector<double>& y) {
  // A rectangle as high as the mean of both ends has the trapezoid's area, so this equals
  // IntegrateTrap.
  return Integrate(x, y, TrapezoidRule);
}

double IntegrateRectTR(const std::vector<double>& x, const std::vector<double>& y) {
  return Integrate(x, y, [](double dx, double left, double right) {
    // Reduces to dx · right: a width of 2 from 1 to 3 gives 6. The first y value cancels out.
    return (right - left) * dx + dx * left;
  });
}

double IntegrateRectTL(const std::vector<double>& x, const std::vector<double>& y) {
  // Uses the left height alone, 2 for the same interval, so the last y value has no influence.
  return Integrate(x, y, [](double dx, double left, double) { return dx * left; });
}

void ScaleToOne(std::vector<double>& y) {
  if (y.empty()) return;
  if (y.size() == 1) {
    if (std::fabs(y[0] - 1.0) > kTolerance) y[0] = y[0] / y[0];
    return;
  }
  // The largest signed value is the reference, not the largest magnitude.
  double largest = y[0];
  for (size_t i = 1; i < y.size(); ++i) {
    if (y[i] > largest) largest = y[i];
  }
  // A curve already at 1 is left bit for bit as it was, so repeated scaling adds no rounding.
  if (std::fabs(largest - 1.0) <= kTolerance) return;
  for (double& v : y) v /= largest;
}

void ScaleTo(std::vector<double>& y, double target) {
  if (y.empty()) return;
  if (y.size() == 1) {
    if (std::fabs(y[0] - target) > kTolerance) y[0] = (target / y[0]) * y[0];
    return;
  }
  double largest = y[0];
  for (size_t i = 1; i < y.size(); ++i) {
    if (y[i] > largest) largest = y[i];
  }
  if (std::fabs(largest - target) <= kTolerance) return;
  // For values 1 and 4 with target 2 the factor is 0.5, which gives 0.5 and 2.
  const double factor = target / largest;
  for (double& v : y) v *= factor;
}

// ---- Wavelength and wavenumber ------------------------------------------------------------

double ToMicrons(double value) { return 10000.0 / value; }
// Wavelength times wavenumber is 10000, so both directions are one division. Zero is not refused
// here as in the vector forms.
double ToWavenumbers(double value) { return 10000.0 / value; }

bool ToWavenumbers(std::vector<double>& x, std::vector<double>& y) {
  if (x.empty() || x.size() != y.size()) return false;
  for (size_t i = 0; i < x.size(); ++i) {
    // Tested before y is touched, which is why the result of ConvertAxisEntry can be ignored.
    // Entries before the zero are already converted when false is returned.
    if (x[i] == 0.0) return false;
    // Scales the density by the ratio of the interval widths, so the area under the curve is kept.
    // It needs the old x and must precede the conversion: x = 10, y = 5 becomes 1000 and 0.05.
    y[i] = x[i] * x[i] / 10000.0 * y[i];
    ConvertAxisEntry(x[i]);
  }
  // Reciprocals turn an ascending axis into a descending one; reversing both vectors restores the
  // order and keeps the pairs together.
  if (x.front() > x.back()) Reverse(x, y);
  return true;
}

// The factor x² / 10000 holds in both directions: 1000 and 0.05 return to 10 and 5.
bool ToMicrons(std::vector<double>& x, std::vector<double>& y) { return ToWavenumbers(x, y); }

bool ToMicrons(std::vector<double>& x) {
  if (x.empty()) return false;
  for (double& v : x) {
    // Earlier entries stay converted when a zero stops the loop.
    if (!ConvertAxisEntry(v)) return false;
  }
  if (x.front() > x.back()) Reverse(x);
  return true;
}

// Each vector is reversed over its own length, so pairs survive only when the lengths agree.
void Reverse(std::vector<double>& x, std::vector<double>& y) {
  std::reverse(x.begin(), x.end());
  std::reverse(y.begin(), y.end());
}

void Reverse(std::vector<double>& x) { std::reverse(x.begin(), x.end()); }

// ---- Axes and curves ----------------------------------------------------------------------

void XAxis(std::vector<double>& axis, double start, double end, double step) {
  // The step can come from a file: a zero, negative or non-finite one, or one so small
  // that the count leaves 32 bits, would loop or allocate without bound. Spectral axes
  // have thousands of entries; 2^24 (128 MiB) is far beyond any real one.
  constexpr double kMaxAxisEntries = double(1u << 24);
  // Cleared before the checks, so a refused axis comes back empty.
  axis.clear();
  const double span = std::fabs(end - start);
  // A zero step gives infinity or NaN here. The negated comparison below rejects both, before the
  // conversion to an integer, which would be undefined for them.
  const double wanted = std::ceil(span / step) + 1.0;
  if (!(step > 0.0) || !std::isfinite(step) || !std::isfinite(start) || !std::isfinite(end) ||
      !(wanted <= kMaxAxisEntries)) {
    logger().WriteLine(Format("XAxis: refused the axis from {} to {} by {}.", start, end, step));
    return;
  }
  if (start > end) std::swap(start, end);
  // At least ten entries are made, so the spacing can be finer than the step: 0 to 1 by 0.3 asks
  // for 5, gets 10 and a spacing of 1/9.
  const uint32_t count = std::max<uint32_t>(static_cast<uint32_t>(wanted), 10u);
  const double spacing = span / static_cast<double>(count - 1);
  axis.resize(count);
  for (uint32_t i = 0; i < count; ++i) axis[i] = start + i * spacing;
  // The ends are set exactly, since rounding in the product could miss them.
  axis.front() = start;
  axis.back() = end;
}

void XAxis(std::vector<double>& axis, double start, double end, unsigned count) {
  if (start > end) std::swap(start, end);
  // Two entries are the minimum, which also keeps the divisor count - 1 above zero. From 0 to 10
  // with 5 entries the spacing is 2.5.
  count = std::max(count, 2u);
  axis.resize(count);
  for (unsigned i = 0; i < count; ++i) axis[i] = start + i * (end - start) / (count - 1);
  axis.front() = start;
  axis.back() = end;
}

void CopyAxis(std::vector<double>& destination, const std::vector<double>& source) {
  destination = source;
}

// Only the length of x matters; its values are not read.
void Tophat(const std::vector<double>& x, std::vector<double>& y) { y.assign(x.size(), 1.0); }

void Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                 const std::vector<double>& xNew, std::vector<double>& yNew, double lowFill,
                 double highFill) {
  // A y shorter than x is read only as far as it goes.
  const size_t n = std::min(x.size(), y.size());
  yNew.resize(xNew.size());
  // The position in x is kept from one target to the next, so the whole call is a single pass.
  // Both x and xNew must therefore ascend.
  size_t i = 0;
  for (size_t j = 0; j < xNew.size(); ++j) {
    const double at = xNew[j];
    while (i < n && !(at <= x[i])) ++i;
    // The target lies beyond the last point, or there are no points at all.
    if (i == n) {
      yNew[j] = highFill;
    } else if (std::fabs(x[i] - at) <= kTolerance) {
      // A match within the tolerance takes the sample itself. This comes before the test of i, so
      // a target at the first point gets its value and not lowFill.
      yNew[j] = y[i];
    } else if (i > 0) {
      // x[i - 1] lies below the target and x[i] above it. With points (10, 1) and (20, 3), a
      // target of 15 gives 1 + 0.5 · 2 = 2.
      yNew[j] = y[i - 1] + (at - x[i - 1]) / (x[i] - x[i - 1]) * (y[i] - y[i - 1]);
    } else {
      yNew[j] = lowFill;
    }
  }
}

void Interpolate(const std::vector<double>& x, const std::vector<double>& y,
                 const std::vector<double>& xNew, std::vector<double>& yNew, double fill) {
  Interpolate(x, y, xNew, yNew, fill, fill);
}

}  // namespace zvk
