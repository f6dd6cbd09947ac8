/*
 * Checks fitting, inversion, integration, Planck, scaling and axis functions against numbers
 * worked by hand and against numpy or scipy scripts run through python3. Where a script is used,
 * the test writes its input as one list of numbers or lets the script build it, then compares the
 * printed values by position, after asserting their count so that a missing python3 fails cleanly.
 * Polynomial coefficients run from the constant term upwards. Much of the rest pins down what a
 * refused or failed call leaves in its in-place arguments. The tests share constants and helpers
 * but no changing state, so they can run in any order.
 */
#include "zvk/reduce/CalibrationMath.h"

#include "PythonReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::NumbersText;
using test::RunPythonNumbers;

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// A smooth curve with a deterministic ripple, so fits have residuals to minimise.
std::vector<double> Ripple(const std::vector<double>& x) {
  std::vector<double> y;
  for (size_t i = 0; i < x.size(); ++i) {
    // The index i shifts the sine by one radian per point, so the ripple is not a function of x
    // alone and low-order polynomials cannot absorb it.
    y.push_back(2.0 - 0.7 * x[i] + 0.05 * x[i] * x[i] + 0.3 * std::sin(1.7 * x[i] + i));
  }
  return y;
}

std::vector<double> Range(double start, double step, int count) {
  std::vector<double> v;
  // Multiplying by i, not adding step repeatedly, keeps rounding from building up along the axis:
  // Range(-1.5, 0.37, 25) ends at -1.5 + 0.37 * 24 = 7.38.
  for (int i = 0; i < count; ++i) v.push_back(start + step * i);
  return v;
}

// ---- Solver and polynomial fits -----------------------------------------------------

TEST(GaussJordan, InvertsAndSolvesWithPivoting) {
  // The zero on the diagonal forces a row swap; the result must still be the inverse.
  double m[3][3] = {{0, 2, 1}, {1, 1, 0}, {3, 0, 1}};
  // The solver reaches the matrix through row pointers, but the checks below read m itself. The
  // inverse must therefore stand in m in its proper row order, and exchanging only these pointers
  // would not pass.
  double* rows[3] = {m[0], m[1], m[2]};
  double b[3] = {5, 3, 6};
  // The call overwrites the matrix with its inverse and b with the solution, here 1.4, 1.6 and
  // 1.8, so the checks need separate copies of both inputs.
  const double original[3][3] = {{0, 2, 1}, {1, 1, 0}, {3, 0, 1}};
  const double rhs[3] = {5, 3, 6};
  ASSERT_TRUE(SimpleGaussJordanElimination(rows, 3, b));
  for (int r = 0; r < 3; ++r) {
    double lhs = 0;
    for (int c = 0; c < 3; ++c) lhs += original[r][c] * b[c];
    EXPECT_NEAR(lhs, rhs[r], 1e-12) << r;
    for (int c = 0; c < 3; ++c) {
      // Entry (r, c) of original times inverse: 1 on the diagonal and 0 elsewhere.
      double product = 0;
      for (int k = 0; k < 3; ++k) product += original[r][k] * m[k][c];
      EXPECT_NEAR(product, r == c ? 1.0 : 0.0, 1e-12) << r << "," << c;
    }
  }
}

TEST(GaussJordan, SingularAndEmptySystems) {
  // The second row is twice the first. The right-hand side {1, 2} fits both equations, so there
  // are infinitely many solutions, and the call must still report failure.
  double m[2][2] = {{1, 2}, {2, 4}};
  double* rows[2] = {m[0], m[1]};
  double b[2] = {1, 2};
  EXPECT_FALSE(SimpleGaussJordanElimination(rows, 2, b));
  // With a count of zero or less there is nothing to solve: that counts as success, and the null
  // pointers are accepted.
  EXPECT_TRUE(SimpleGaussJordanElimination(nullptr, 0, nullptr));
  EXPECT_TRUE(SimpleGaussJordanElimination(nullptr, -3, nullptr));
}

TEST(GaussJordan, NaNEntriesGiveNaNNotACrash) {
  double m[2][2] = {{kNaN, kNaN}, {kNaN, kNaN}};
  double* rows[2] = {m[0], m[1]};
  double b[2] = {1, 2};
  // A NaN pivot does not compare equal to zero, so it does not count as singular. A true result is
  // thus no promise of finite numbers, and callers that may pass NaN have to test the solution.
  EXPECT_TRUE(SimpleGaussJordanElimination(rows, 2, b));
  EXPECT_TRUE(std::isnan(b[0]));
}

TEST(LinearLeastSquareFit, MatchesNumpyPolyfit) {
  const std::vector<double> x = Range(-1.5, 0.37, 25);
  const std::vector<double> y = Ripple(x);
  // polyfit lists the highest power first, and [::-1] turns that into the constant-first order
  // used here. repr prints enough digits to read back the same double.
  const std::string script = R"(
import sys, numpy as np
d = np.loadtxt(sys.argv[1]); x, y = d[:25], d[25:]
for order in (1, 2, 3, 4):
    for c in np.polyfit(x, y, order)[::-1]: print(repr(float(c)))
)";
  // x and y travel as one list that the script cuts at 25, so a change to the number of points
  // must be made in both places.
  std::vector<double> input = x;
  input.insert(input.end(), y.begin(), y.end());
  const std::vector<double> reference = RunPythonNumbers(script, NumbersText(input));
  ASSERT_EQ(reference.size(), 2u + 3 + 4 + 5) << "python3 reference did not run";
  // Runs on through the orders, since the script prints them one after another: order 2 starts at
  // index 2, order 3 at 5 and order 4 at 9.
  size_t at = 0;
  for (int order = 1; order <= 4; ++order) {
    std::vector<double> c;
    ASSERT_TRUE(LinearLeastSquareFit(x, y, order, c));
    ASSERT_EQ(c.size(), static_cast<size_t>(order + 1));
    // Normal equations lose a few digits against numpy's QR; 1e-9 keeps well clear of that.
    for (int k = 0; k <= order; ++k, ++at) EXPECT_NEAR(c[k], reference[at], 1e-9) << order << " " << k;
  }
}

TEST(LinearLeastSquareFit, RefusalsAndSingularSystems) {
  struct SCase {
    const char* name;
    std::vector<double> x, y;
    int order;
    bool ok;
    std::vector<double> expected;  // coefficients afterwards
  };
  // Two entries with odd values, so that both the size and the contents show whether the call
  // touched the vector.
  const std::vector<double> untouched = {7, 8};
  // There are two kinds of failure. Bad arguments leave the vector as it was, while a system that
  // cannot be solved leaves order + 1 zeros: no points at order 2 gives {0, 0, 0}.
  const SCase cases[] = {
      {"order 0", {1, 2, 3}, {1, 2, 3}, 0, false, untouched},
      {"negative order", {1, 2, 3}, {1, 2, 3}, -2, false, untouched},
      {"lengths differ", {1, 2, 3}, {1, 2}, 1, false, untouched},
      {"no points", {}, {}, 2, false, {0, 0, 0}},
      {"one point for a line", {2}, {5}, 1, false, {0, 0}},
      {"exact line", {0, 1, 2}, {1, 3, 5}, 1, true, {1, 2}},
  };
  for (const SCase& c : cases) {
    std::vector<double> coefficients = untouched;
    EXPECT_EQ(LinearLeastSquareFit(c.x, c.y, c.order, coefficients), c.ok) << c.name;
    ASSERT_EQ(coefficients.size(), c.expected.size()) << c.name;
    for (size_t k = 0; k < coefficients.size(); ++k) {
      EXPECT_NEAR(coefficients[k], c.expected[k], 1e-12) << c.name << " " << k;
    }
  }
}

TEST(LinearLeastSquareFit, FewerPointsThanCoefficientsFailsOnlyOnExactZeroPivot) {
  // Two points and three coefficients: singular in exact arithmetic. With 0.1 and 0.7
  // rounding leaves nonzero pivots and the solve goes through, passing both points; 0.5
  // and 0.25 are exact in binary, elimination meets an exact 0 and the fit fails.
  std::vector<double> c;
  ASSERT_TRUE(LinearLeastSquareFit({0.1, 0.7}, {1.0, 2.0}, 2, c));
  // Many parabolas pass through two points, so the coefficients themselves are not determined and
  // only the values at the two points can be checked.
  EXPECT_NEAR(PolyValue(0.1, c.data(), 3), 1.0, 1e-9);
  EXPECT_NEAR(PolyValue(0.7, c.data(), 3), 2.0, 1e-9);
  EXPECT_FALSE(LinearLeastSquareFit({0.5, 0.25}, {1.0, 2.0}, 2, c));
  // c still held the coefficients of the fit before, so the zeros show that a failed solve clears
  // them.
  EXPECT_EQ(c, (std::vector<double>{0, 0, 0}));
  // Enough points, but at a single x: the normal matrix is {{3, 3}, {3, 3}}, which is exactly
  // singular.
  EXPECT_FALSE(LinearLeastSquareFit({1.0, 1.0, 1.0}, {1.0, 2.0, 3.0}, 1, c));
}

TEST(QivGenLinearLeastSquares, NoCoefficientsWritesNothing) {
  const double x[] = {1, 2};
  const double y[] = {3, 4};
  double coefficient = 42;
  // Zero coefficients is a success that needs no work rows, hence the null.
  EXPECT_TRUE(qivGenLinearLeastSquares(x, y, 2, &coefficient, 0, nullptr));
  EXPECT_EQ(coefficient, 42);
  double row0[2], row1[2];
  double* work[] = {row0, row1};
  double pair[2] = {5, 6};
  // No points is refused before the output is written. LinearLeastSquareFit differs here: in the
  // table above, the same lack of points leaves zeros.
  EXPECT_FALSE(qivGenLinearLeastSquares(x, y, 0, pair, 2, work));
  EXPECT_EQ(pair[0], 5);
  EXPECT_EQ(pair[1], 6);
}

// ---- r-squared and evaluation ---------------------------------------------------------

TEST(CalcR2, MatchesNumpyCorrelation) {
  const std::vector<double> x = Range(0.5, 0.25, 30);
  const std::vector<double> y = Ripple(x);
  // Deliberately not the best line through y. For such a line the squared correlation differs from
  // one minus the residual ratio, so the test tells the two definitions apart.
  const std::vector<double> line = {1.5, -0.4};
  std::vector<double> fit;
  PolyCurve(x, fit, line);
  const std::string script = R"(
import sys, numpy as np
d = np.loadtxt(sys.argv[1]); f, y = d[:30], d[30:]
print(repr(float(np.corrcoef(f, y)[0, 1] ** 2)))
)";
  std::vector<double> input = fit;
  input.insert(input.end(), y.begin(), y.end());
  const std::vector<double> reference = RunPythonNumbers(script, NumbersText(input));
  ASSERT_EQ(reference.size(), 1u) << "python3 reference did not run";
  // One form evaluates the coefficients over x, the other takes a finished curve. Both must give
  // the same figure.
  EXPECT_NEAR(CalcR2(x, y, line), reference[0], 1e-12);
  EXPECT_NEAR(CalcR2(fit, y), reference[0], 1e-12);
}

TEST(CalcR2, GuardedCasesGiveZero) {
  const std::vector<double> x = {1, 2, 3};
  EXPECT_EQ(CalcR2(x, {1, 2, 3}, {5}), 0.0);                 // one coefficient
  EXPECT_EQ(CalcR2({}, {}, {1, 2}), 0.0);                    // no points
  // The guard looks at the sum, not the spread: {1, -2, 1} varies, yet gives 0. In the next case
  // the fit -2 + x takes the values -1, 0 and 1, which also sum to 0.
  EXPECT_EQ(CalcR2(x, {1, -2, 1}, {0, 1}), 0.0);             // data sums to 0
  EXPECT_EQ(CalcR2(x, {1, 2, 4}, {-2, 1}), 0.0);             // fit sums to 0
  EXPECT_EQ(CalcR2(x, {1, 2}, {0, 1}), 0.0);                 // y shorter than x
  // The form that takes two curves lacks these guards: a constant curve has no variance, and the
  // division gives a non-finite result that callers must check for.
  EXPECT_FALSE(std::isfinite(CalcR2(std::vector<double>{2, 2, 2}, {1, 2, 3})));
  EXPECT_FALSE(std::isfinite(CalcR2(std::vector<double>{}, {})));
}

TEST(PolyValue, PointerAndVectorFormsDifferOnOneCoefficient) {
  const double c[] = {2.0, -3.0, 0.5};
  EXPECT_DOUBLE_EQ(PolyValue(2.0, c, 3), 2.0 - 6.0 + 2.0);
  EXPECT_DOUBLE_EQ(PolyValue(2.0, std::vector<double>{2.0, -3.0, 0.5}), -2.0);
  EXPECT_DOUBLE_EQ(PolyValue(7.0, c, 1), 2.0);
  // The vector form treats a single coefficient as no polynomial and returns 0, where the pointer
  // form returns the constant 2.
  EXPECT_EQ(PolyValue(7.0, std::vector<double>{2.0}), 0.0);
  EXPECT_EQ(PolyValue(7.0, c, 0), 0.0);
  EXPECT_EQ(PolyValue(7.0, c, -1), 0.0);
  std::vector<double> y;
  // PolyCurve follows the vector form, so the lone constant 4 gives zeros, one per x, and not
  // fours.
  PolyCurve({1, 2, 3}, y, {4.0});
  EXPECT_EQ(y, (std::vector<double>{0, 0, 0}));
}

TEST(ModelCurves, ValuesAndCurvesAgree) {
  const std::vector<double> x = {0.5, 1.0, 2.0};
  std::vector<double> e, l, p;
  // With a = 1.5 and b = -0.3 the models are a * exp(b * x), a * ln(x) + b and a * x^b. The fits
  // further down return a and b in the same roles.
  ExpCurve(x, e, 1.5, -0.3);
  LogCurve(x, l, 1.5, -0.3);
  PowCurve(x, p, 1.5, -0.3);
  ASSERT_EQ(e.size(), 3u);
  for (size_t i = 0; i < x.size(); ++i) {
    EXPECT_DOUBLE_EQ(e[i], 1.5 * std::exp(-0.3 * x[i]));
    EXPECT_DOUBLE_EQ(l[i], 1.5 * std::log(x[i]) - 0.3);
    EXPECT_DOUBLE_EQ(p[i], 1.5 * std::pow(x[i], -0.3));
  }
  // Starts with the wrong length and value, so the check also covers the resizing to x.
  std::vector<double> ones = {9};
  Tophat(x, ones);
  EXPECT_EQ(ones, (std::vector<double>{1, 1, 1}));
  std::vector<double> copy = {5};
  // The destination comes first here, unlike the curve functions above, which take x first.
  CopyAxis(copy, x);
  EXPECT_EQ(copy, x);
}

// ---- Linearised fits ------------------------------------------------------------------

TEST(LinearisedFits, MatchNumpyOnTransformedData) {
  // The logarithms need positive data. x starts at 0.4, and the ripple on y stays within 2 percent
  // of a positive exponential.
  const std::vector<double> x = Range(0.4, 0.3, 20);
  std::vector<double> y;
  for (size_t i = 0; i < x.size(); ++i) y.push_back(3.0 * std::exp(0.4 * x[i]) * (1 + 0.02 * std::sin(3.0 * i)));
  // polyfit gives slope, then intercept. The script prints a before b: for the exponential and
  // power models a is exp(intercept) and b the slope, while for the logarithmic model a is the
  // slope and b the intercept.
  const std::string script = R"(
import sys, numpy as np
d = np.loadtxt(sys.argv[1]); x, y = d[:20], d[20:]
s, i = np.polyfit(x, np.log(y), 1); print(repr(float(np.exp(i))), repr(float(s)))
s, i = np.polyfit(np.log(x), y, 1); print(repr(float(s)), repr(float(i)))
s, i = np.polyfit(np.log(x), np.log(y), 1); print(repr(float(np.exp(i))), repr(float(s)))
)";
  std::vector<double> input = x;
  input.insert(input.end(), y.begin(), y.end());
  const std::vector<double> reference = RunPythonNumbers(script, NumbersText(input));
  ASSERT_EQ(reference.size(), 6u) << "python3 reference did not run";
  double a = 0, b = 0;
  ASSERT_TRUE(ExpLeastSquareFit(x, y, a, b));
  EXPECT_NEAR(a, reference[0], 1e-10);
  EXPECT_NEAR(b, reference[1], 1e-10);
  ASSERT_TRUE(LogLeastSquareFit(x, y, a, b));
  EXPECT_NEAR(a, reference[2], 1e-10);
  EXPECT_NEAR(b, reference[3], 1e-10);
  ASSERT_TRUE(PowLeastSquareFit(x, y, a, b));
  EXPECT_NEAR(a, reference[4], 1e-10);
  EXPECT_NEAR(b, reference[5], 1e-10);
}

TEST(LinearisedFits, FailuresLeaveOutputsUntouched) {
  using TFit = bool (*)(const std::vector<double>&, const std::vector<double>&, double&, double&);
  const TFit fits[] = {ExpLeastSquareFit, LogLeastSquareFit, PowLeastSquareFit};
  for (TFit fit : fits) {
    // Set once and checked after both refusals, so neither unequal lengths nor empty data may
    // write to them.
    double a = 11, b = 12;
    EXPECT_FALSE(fit({1, 2, 3}, {1, 2}, a, b));
    EXPECT_FALSE(fit({}, {}, a, b));
    EXPECT_EQ(a, 11);
    EXPECT_EQ(b, 12);
  }
}

// ---- Inversion over the 14-bit range ----------------------------------------------------

TEST(Inversion, RadianceToCountsMatchesNumpyAtEvery1024thCount) {
  const std::vector<double> countsToRadiance = {0.35, 2.1e-3, 4.0e-9};
  // The inversion replaces its argument, and the original is needed below to turn counts into
  // radiance.
  std::vector<double> inverse = countsToRadiance;
  ASSERT_TRUE(CalcRadToCountsFromCountsToRad(inverse));
  ASSERT_EQ(inverse.size(), 3u);
  // Fits count as a function of radiance over 16384 counts. The calibration is written out again
  // inside the script, so its constants must change together with countsToRadiance.
  const std::string script = R"(
import sys, numpy as np
c = np.arange(16384.0); r = 0.35 + 2.1e-3 * c + 4.0e-9 * c * c
q = np.polyfit(r, c, 2)
for k in range(0, 16384, 1024): print(repr(float(np.polyval(q, r[k]))))
)";
  const std::vector<double> reference = RunPythonNumbers(script, "");
  ASSERT_EQ(reference.size(), 16u) << "python3 reference did not run";
  for (int k = 0; k < 16; ++k) {
    const double count = 1024.0 * k;
    // The inner call turns the count into radiance and the outer one turns it back into a count.
    const double back = PolyValue(PolyValue(count, countsToRadiance), inverse);
    // Same least-squares problem: our normal equations agree with numpy to 1e-6 counts;
    // a quadratic inverse of this mild quadratic is itself within 1.5 counts.
    EXPECT_NEAR(back, reference[k], 1e-6) << count;
    EXPECT_NEAR(back, count, 2.0) << count;
  }
}

TEST(Inversion, LinearCalibrationInvertsExactly) {
  // The exact inverse, count = 312.5 + 250 * radiance, is itself a line, so only rounding error
  // remains and the tolerance can be far tighter than for the quadratic.
  std::vector<double> c = {-1.25, 4.0e-3};
  ASSERT_TRUE(CalcRadToCountsFromCountsToRad(c));
  for (int k = 0; k < 16384; k += 1024) {
    EXPECT_NEAR(PolyValue(-1.25 + 4.0e-3 * k, c), k, 1e-7) << k;
  }
}

TEST(Inversion, TemperatureToRadianceMatchesNumpyAtEvery1024thCount) {
  // This calibration sets the radiance span over which the second one is inverted, 0.2 to about
  // 24.8. The temperature curve rises throughout that span, with a slope of 9 - 0.02 * r, so an
  // inverse exists.
  const std::vector<double> countsToRadiance = {0.2, 1.5e-3};
  const std::vector<double> radianceToTemp = {-30.0, 9.0, -0.01};
  std::vector<double> inverse = radianceToTemp;
  ASSERT_TRUE(CalcTempToRadFromRadToTemp(countsToRadiance, inverse));
  ASSERT_EQ(inverse.size(), 3u);
  const std::string script = R"(
import numpy as np
c = np.arange(16384.0); r = 0.2 + 1.5e-3 * c; t = -30.0 + 9.0 * r - 0.01 * r * r
q = np.polyfit(t, r, 2)
for k in range(0, 16384, 1024): print(repr(float(np.polyval(q, t[k]))))
)";
  const std::vector<double> reference = RunPythonNumbers(script, "");
  ASSERT_EQ(reference.size(), 16u) << "python3 reference did not run";
  for (int k = 0; k < 16; ++k) {
    const double radiance = PolyValue(1024.0 * k, countsToRadiance);
    const double back = PolyValue(PolyValue(radiance, radianceToTemp), inverse);
    EXPECT_NEAR(back, reference[k], 1e-8) << k;
    EXPECT_NEAR(back, radiance, 0.005) << k;
  }
}

TEST(Inversion, FewerThanTwoCoefficientsRefused) {
  std::vector<double> one = {3.0};
  EXPECT_FALSE(CalcRadToCountsFromCountsToRad(one));
  EXPECT_EQ(one, (std::vector<double>{3.0}));
  // The counts calibration {0, 1} is long enough, so the refusal comes from the single coefficient
  // in the second argument.
  EXPECT_FALSE(CalcTempToRadFromRadToTemp({0, 1}, one));
  EXPECT_EQ(one, (std::vector<double>{3.0}));
}

// ---- Planck and integration ----------------------------------------------------------

TEST(Planck, InBandRadianceMatchesFineNumericIntegral) {
  // 3 to 5 µm on a 0.0005 µm axis, integrated by our trapezoids, against scipy's adaptive
  // quadrature of the same formula.
  std::vector<double> axis;
  XAxis(axis, 3.0, 5.0, 0.0005);
  const double temperatures[] = {-20.0, 25.0, 300.0};
  // epsabs=0 leaves only the relative tolerance in force, so quad cannot stop early because a
  // radiance is small. The temperatures and the factor 2.0 repeat those of the C++ side and must
  // stay in step with them.
  const std::string script = R"(
import numpy as np
from scipy.integrate import quad
for t in (-20.0, 25.0, 300.0):
    k = t + 273.15
    f = lambda l: (1.0 / np.expm1(14388.3 / (k * l))) * (11910.06 / l**5) * 2.0
    print(repr(quad(f, 3.0, 5.0, epsabs=0, epsrel=1e-13)[0]))
)";
  const std::vector<double> reference = RunPythonNumbers(script, "");
  ASSERT_EQ(reference.size(), 3u) << "python3 reference did not run";
  for (int i = 0; i < 3; ++i) {
    std::vector<double> y;
    Planck(axis, y, temperatures[i], 2.0);
    ASSERT_EQ(y.size(), axis.size());
    // Trapezoid error at this spacing is below 1e-7 relative.
    EXPECT_NEAR(IntegrateTrap(axis, y) / reference[i], 1.0, 1e-7) << temperatures[i];
  }
}

TEST(Planck, UsesTheStatedConstants) {
  std::vector<double> y;
  // 26.85 °C is 300 K, the temperature in the expected formula, and 1e5 is the fifth power of 10
  // µm. The result is near 9.9e-4, so a tolerance of 1e-15 holds it to about twelve digits.
  Planck({10.0}, y, 26.85, 1.0);
  EXPECT_NEAR(y[0], 11910.06 / 1e5 / (std::exp(14388.3 / (300.0 * 10.0)) - 1.0), 1e-15);
}

TEST(Integrate, TrapezoidMatchesNumpy) {
  // Uneven spacing, so that a rule assuming a constant step would fail. The integral is 6.675, and
  // -6.675 with the axis reversed.
  const std::vector<double> x = {0.0, 0.3, 0.35, 1.0, 2.5, 2.6};
  const std::vector<double> y = {1.0, -2.0, 0.5, 4.0, 3.0, 0.0};
  const std::string script = R"(
import sys, numpy as np
d = np.loadtxt(sys.argv[1]); x, y = d[:6], d[6:]
trap = getattr(np, 'trapezoid', None) or np.trapz
print(repr(float(trap(y, x))), repr(float(trap(y[::-1], x[::-1]))))
)";
  std::vector<double> input = x;
  input.insert(input.end(), y.begin(), y.end());
  const std::vector<double> reference = RunPythonNumbers(script, NumbersText(input));
  ASSERT_EQ(reference.size(), 2u) << "python3 reference did not run";
  EXPECT_NEAR(IntegrateTrap(x, y), reference[0], 1e-13);
  // Exact equality: the middle rule takes the mean of the two end values as its height, which is
  // the trapezoid.
  EXPECT_EQ(IntegrateRectMid(x, y), IntegrateTrap(x, y));
  std::vector<double> rx = x, ry = y;
  Reverse(rx, ry);
  EXPECT_NEAR(IntegrateTrap(rx, ry), reference[1], 1e-13);  // descending: negative
}

TEST(Integrate, RectangleRulesAndDegenerateInputs) {
  const std::vector<double> x = {0, 1, 3};
  const std::vector<double> y = {2, 4, 1};
  // TL takes the left value of an interval as its height, giving 2 + 8 = 10, and TR the right one,
  // giving 4 + 2 = 6.
  EXPECT_DOUBLE_EQ(IntegrateRectTL(x, y), 1 * 2 + 2 * 4);
  EXPECT_DOUBLE_EQ(IntegrateRectTR(x, y), 1 * 4 + 2 * 1);
  using TRule = double (*)(const std::vector<double>&, const std::vector<double>&);
  for (TRule rule : {IntegrateTrap, IntegrateRectMid, IntegrateRectTR, IntegrateRectTL}) {
    EXPECT_EQ(rule({}, {}), 0.0);
    EXPECT_EQ(rule({1}, {5}), 0.0);
    // Two x values but one y: unequal lengths give 0, as too few points do.
    EXPECT_EQ(rule({1, 2}, {5}), 0.0);
  }
}

// ---- Scaling and unit conversion --------------------------------------------------------

TEST(Scale, ToOneAndToTarget) {
  struct SCase {
    std::vector<double> in;
    double target;
    std::vector<double> expected;
  };
  // Entries are multiplied by target / largest. For {-2, -8} the largest is -2, so dividing by it
  // flips the signs and gives 1 and 4. Values already within tolerance of the target stay bit for
  // bit, without a division.
  const SCase cases[] = {
      {{}, 1.0, {}},
      {{4.0}, 1.0, {1.0}},
      {{1.0 + 1e-9}, 1.0, {1.0 + 1e-9}},  // within tolerance: kept
      {{2, 8, 4}, 1.0, {0.25, 1.0, 0.5}},
      {{-2, -8}, 1.0, {1.0, 4.0}},        // largest is -2
      {{0.5, 1.0 + 5e-9}, 1.0, {0.5, 1.0 + 5e-9}},
      {{2, 8, 4}, 4.0, {1, 4, 2}},
      {{3.0}, 6.0, {6.0}},
      {{2, 4}, 4.0, {2, 4}},
  };
  for (const SCase& c : cases) {
    std::vector<double> y = c.in;
    // y is scaled, and compared below, only for target 1, where ScaleToOne and ScaleTo have to
    // agree.
    if (c.target == 1.0) ScaleToOne(y);
    std::vector<double> z = c.in;
    ScaleTo(z, c.target);
    ASSERT_EQ(z.size(), c.expected.size());
    for (size_t i = 0; i < z.size(); ++i) {
      EXPECT_DOUBLE_EQ(z[i], c.expected[i]) << "target " << c.target << " entry " << i;
      if (c.target == 1.0) {
        EXPECT_DOUBLE_EQ(y[i], c.expected[i]) << "to one, entry " << i;
      }
    }
  }
}

TEST(Wavenumbers, ConvertsDensityAndReversesAxis) {
  std::vector<double> x = {2.0, 4.0, 5.0};
  std::vector<double> y = {1.0, 2.0, 3.0};
  // The axis becomes 10000 / x and is reversed to keep ascending, so 5 µm comes first as 2000. The
  // density is multiplied by x² / 10000, which preserves the area under the curve: 3.0 at 5 µm
  // becomes 0.0075.
  ASSERT_TRUE(ToWavenumbers(x, y));
  EXPECT_EQ(x, (std::vector<double>{2000.0, 2500.0, 5000.0}));
  EXPECT_DOUBLE_EQ(y[0], 25.0 / 10000.0 * 3.0);
  EXPECT_DOUBLE_EQ(y[2], 4.0 / 10000.0 * 1.0);
  // The conversion is its own inverse, density included.
  ASSERT_TRUE(ToMicrons(x, y));
  EXPECT_DOUBLE_EQ(x[0], 2.0);
  EXPECT_DOUBLE_EQ(y[0], 1.0);
  EXPECT_DOUBLE_EQ(y[2], 3.0);
  EXPECT_EQ(ToMicrons(2500.0), 4.0);
  EXPECT_EQ(ToWavenumbers(4.0), 2500.0);
}

TEST(Wavenumbers, RefusalsKeepEarlierEntriesConverted) {
  std::vector<double> x = {2.0, 0.0, 5.0};
  std::vector<double> y = {1.0, 1.0, 1.0};
  // Conversion stops at the zero: the first pair is already converted, the third is not, and the
  // reversal has not happened. After a false result the arrays mix units and must not be used.
  EXPECT_FALSE(ToWavenumbers(x, y));
  EXPECT_EQ(x, (std::vector<double>{5000.0, 0.0, 5.0}));
  EXPECT_DOUBLE_EQ(y[0], 4.0 / 10000.0);
  std::vector<double> empty, one = {1.0};
  EXPECT_FALSE(ToWavenumbers(empty, empty));
  EXPECT_FALSE(ToMicrons(one, empty));
  std::vector<double> axis = {4.0, 0.0};
  EXPECT_FALSE(ToMicrons(axis));
  EXPECT_EQ(axis[0], 2500.0);
  EXPECT_FALSE(ToMicrons(empty));
  // Without a density only the axis changes: 10 and 5 µm, then reversed to ascend.
  axis = {1000.0, 2000.0};
  ASSERT_TRUE(ToMicrons(axis));
  EXPECT_EQ(axis, (std::vector<double>{5.0, 10.0}));
}

// ---- Axes and interpolation ---------------------------------------------------------------

TEST(XAxis, StepFormCounts) {
  struct SCase {
    double start, end, step;
    size_t count;
    double first, last;
  };
  // The count is the number of steps rounded up, plus one, and at least 10. Ends given in
  // descending order are exchanged, so 5 to 3 by 0.001 gives 2001 entries from 3 to 5.
  const SCase cases[] = {
      {0, 100, 1, 101, 0, 100},
      {0, 1, 0.5, 10, 0, 1},  // the minimum of 10
      {5, 3, 0.001, 2001, 3, 5},
      {0, 1, 0.3, 10, 0, 1},  // ⌈3.33⌉ + 1 = 5, raised to 10
      {2, 2, 1, 10, 2, 2},
  };
  for (const SCase& c : cases) {
    std::vector<double> axis;
    XAxis(axis, c.start, c.end, c.step);
    ASSERT_EQ(axis.size(), c.count) << c.start << ".." << c.end << " by " << c.step;
    EXPECT_EQ(axis.front(), c.first);
    // Compared exactly: the last entry must be the requested end itself, without accumulated
    // rounding.
    EXPECT_EQ(axis.back(), c.last);
  }
  std::vector<double> axis;
  XAxis(axis, 0.0, 1.0, 0.5);
  // The step asked for is only a guide to the count. Ten entries from 0 to 1 lie 1/9 apart, not
  // 0.5.
  EXPECT_NEAR(axis[1], 1.0 / 9.0, 1e-15);
  XAxis(axis);
  EXPECT_EQ(axis.size(), 101u);
}

TEST(XAxis, UnusableStepsLeaveTheAxisEmpty) {
  // Such steps can come from a file; they must neither loop nor allocate without bound.
  const double steps[] = {0.0, -1.0, kNaN, kInf, -kInf, 1e-300};
  // 1e-300 is positive and finite, and so is the quotient 1e302, so testing for infinity alone
  // would not catch it.
  for (double step : steps) {
    // Starts filled, so the check shows that a refusal clears the old axis.
    std::vector<double> axis = {1, 2, 3};
    XAxis(axis, 0.0, 100.0, step);
    EXPECT_TRUE(axis.empty()) << step;
  }
  std::vector<double> axis = {1};
  XAxis(axis, 0.0, kInf, 1.0);
  EXPECT_TRUE(axis.empty());
  XAxis(axis, kNaN, 1.0, 1.0);
  EXPECT_TRUE(axis.empty());
  // Counts beyond 32 bits, or merely asking for gigabytes, are refused; 2^24 entries are not.
  XAxis(axis, 0.0, 4294967296.0, 1.0);
  // 2^32 steps need 2^32 + 1 entries, which cut to 32 bits would be 1 and look like a tiny axis.
  EXPECT_TRUE(axis.empty());
  // About 4e9 entries still fit in 32 bits but would take some 32 GB, so the limit on size has to
  // be a separate one.
  XAxis(axis, 0.0, 4.0, 1e-9);
  EXPECT_TRUE(axis.empty());
  // 2^24 - 1 steps make exactly 2^24 entries, the largest count tried here that must be accepted.
  XAxis(axis, 0.0, double((1u << 24) - 1), 1.0);
  EXPECT_EQ(axis.size(), size_t(1) << 24);
}

TEST(XAxis, CountForm) {
  std::vector<double> axis;
  // The u suffix selects the overload that takes a count; a double there would be read as a step.
  XAxis(axis, 4.0, 1.0, 4u);
  EXPECT_EQ(axis, (std::vector<double>{1.0, 2.0, 3.0, 4.0}));
  // A count of 0 still gives the two ends.
  XAxis(axis, 1.0, 2.0, 0u);
  EXPECT_EQ(axis, (std::vector<double>{1.0, 2.0}));
}

TEST(Interpolate, MatchesNumpyInsideAndFillsOutside) {
  const std::vector<double> x = {1.0, 2.0, 2.5, 4.0, 7.0};
  const std::vector<double> y = {3.0, -1.0, 0.5, 2.0, 10.0};
  // The fourth value lies 5e-9 below the grid point 2.0. Plain interpolation would give about -1 +
  // 2e-8, so the exact comparison with -1.0 below shows that it snaps to the point.
  const std::vector<double> xNew = {0.5, 1.0, 1.3, 2.0 - 5e-9, 3.1, 6.99, 7.0, 7.5, kNaN};
  std::vector<double> yNew;
  Interpolate(x, y, xNew, yNew, -100.0, 100.0);
  ASSERT_EQ(yNew.size(), xNew.size());
  // Asks only for the values on or between the grid points, so its five results match yNew entries
  // 1, 2, 4, 5 and 6. At 1.3, for instance, 3 - 4 * 0.3 = 1.8.
  const std::string script = R"(
import sys, numpy as np
x = np.array([1.0, 2.0, 2.5, 4.0, 7.0]); y = np.array([3.0, -1.0, 0.5, 2.0, 10.0])
for v in np.interp([1.0, 1.3, 3.1, 6.99, 7.0], x, y): print(repr(float(v)))
)";
  const std::vector<double> reference = RunPythonNumbers(script, "");
  ASSERT_EQ(reference.size(), 5u) << "python3 reference did not run";
  EXPECT_EQ(yNew[0], -100.0);                 // before the first point
  EXPECT_NEAR(yNew[1], reference[0], 1e-14);
  EXPECT_NEAR(yNew[2], reference[1], 1e-14);
  EXPECT_EQ(yNew[3], -1.0);                   // within 1e-8 of a grid point: its y
  EXPECT_NEAR(yNew[4], reference[2], 1e-14);
  EXPECT_NEAR(yNew[5], reference[3], 1e-13);
  EXPECT_NEAR(yNew[6], reference[4], 1e-14);
  EXPECT_EQ(yNew[7], 100.0);                  // after the last point
  EXPECT_EQ(yNew[8], 100.0);                  // not a number
  // With a single fill value, both sides receive it.
  Interpolate(x, y, {0.0, 9.0}, yNew, 7.0);
  EXPECT_EQ(yNew, (std::vector<double>{7.0, 7.0}));
  // Without source points the result is the upper fill, 2.0, as it is for NaN above.
  Interpolate({}, {}, {1.0}, yNew, 1.0, 2.0);
  EXPECT_EQ(yNew, (std::vector<double>{2.0}));
}

}  // namespace
}  // namespace zvk
