#include "zvk/reduce/CalibrationMath.h"

#include "PythonReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace zvk {
namespace {

using test::NumbersText;
using test::RunPythonNumbers;

// The three-parameter temperature model T = B ÷ ln(R ÷ x + F), parameters R, B, F.
double Rbf(double x, double* p, int) { return p[1] / std::log(p[0] / x + p[2]); }

// Signals of a detector following the model at temperatures 260 K … 420 K, with a small
// deterministic disturbance so the fit has a nonzero minimum.
struct SRbfData {
  std::vector<double> signal, temperature;
  SRbfData() {
    const double r = 6.0e5, b = 1450.0, f = 1.1;
    for (int i = 0; i < 40; ++i) {
      const double t = 260.0 + 4.0 * i;
      signal.push_back(r / (std::exp(b / t) - f));
      temperature.push_back(t + 0.05 * std::sin(2.3 * i));
    }
  }
  std::string Text() const {
    std::vector<double> all = signal;
    all.insert(all.end(), temperature.begin(), temperature.end());
    return NumbersText(all);
  }
};

constexpr const char* kRbfScript = R"(
import sys, numpy as np
from scipy.optimize import least_squares
d = np.loadtxt(sys.argv[1]); x, t = d[:40], d[40:]
full = least_squares(lambda p: t - p[1] / np.log(p[0] / x + p[2]), [5.0e5, 1400.0, 1.0],
                     method='lm', ftol=1e-14, xtol=1e-14, gtol=1e-14, max_nfev=100000)
for v in full.x: print(repr(float(v)))
held = least_squares(lambda p: t - p[1] / np.log(p[0] / x + 1.0), [5.0e5, 1400.0],
                     method='lm', ftol=1e-14, xtol=1e-14, gtol=1e-14, max_nfev=100000)
for v in held.x: print(repr(float(v)))
)";

TEST(Lmfit, RbfFitMatchesScipyLeastSquares) {
  const SRbfData data;
  const std::vector<double> reference = RunPythonNumbers(kRbfScript, data.Text());
  ASSERT_EQ(reference.size(), 5u) << "python3 reference did not run";

  std::vector<double> p = {5.0e5, 1400.0, 1.0};
  ASSERT_TRUE(lmfit(data.signal, data.temperature, p, {true, true, true}, Rbf, 100));
  // Both minimise the same sum of squares from the same start; they agree to well
  // within 1e-6 relative.
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(p[k] / reference[k], 1.0, 1e-6) << k;

  // F held at its given value: only R and B move, as in scipy's two-parameter fit.
  std::vector<double> held = {5.0e5, 1400.0, 1.0};
  ASSERT_TRUE(lmfit(data.signal, data.temperature, held, {true, true, false}, Rbf, 100));
  EXPECT_EQ(held[2], 1.0);
  EXPECT_NEAR(held[0] / reference[3], 1.0, 1e-6);
  EXPECT_NEAR(held[1] / reference[4], 1.0, 1e-6);
}

TEST(Lmfit, RefusedInputsLeaveParametersUnchanged) {
  const SRbfData data;
  const std::vector<double> start = {5.0e5, 1400.0, 1.0};
  struct SCase {
    const char* name;
    std::vector<double> x, y;
    std::vector<bool> mask;
  };
  const SCase cases[] = {
      {"fewer points than free parameters", {100.0, 200.0}, {300.0, 310.0}, {true, true, true}},
      {"no free parameter", data.signal, data.temperature, {false, false, false}},
      {"no points", {}, {}, {true, true, true}},
      {"mask of another length", data.signal, data.temperature, {true, true}},
      {"y shorter than x", data.signal, {300.0}, {true, true, true}},
  };
  for (const SCase& c : cases) {
    std::vector<double> p = start;
    EXPECT_FALSE(lmfit(c.x, c.y, p, c.mask, Rbf, 100)) << c.name;
    EXPECT_EQ(p, start) << c.name;
  }
  std::vector<double> p = start;
  EXPECT_FALSE(lmfit(data.signal, data.temperature, p, {true, true, true}, nullptr, 100));
  EXPECT_FALSE(lmfit(data.signal, data.temperature, p, {true, true, true}, Rbf, 0));
}

// z = p0 + p1·u + p2·v², linear in its parameters, so numpy's lstsq is the reference.
double Plane(double u, double v, double* p, int) { return p[0] + p[1] * u + p[2] * v * v; }
double PlaneEx(double* u, double* v, double*, int i, double* p, int count) {
  return Plane(u[i], v[i], p, count);
}

TEST(Lmfit2, TwoVariableFitsMatchNumpyLstsq) {
  std::vector<double> u, v, z;
  for (int i = 0; i < 30; ++i) {
    u.push_back(0.1 * i);
    v.push_back(std::cos(0.7 * i));
    z.push_back(1.0 - 2.0 * u.back() + 0.5 * v.back() * v.back() + 0.01 * std::sin(5.0 * i));
  }
  std::vector<double> all = u;
  all.insert(all.end(), v.begin(), v.end());
  all.insert(all.end(), z.begin(), z.end());
  const std::string script = R"(
import sys, numpy as np
d = np.loadtxt(sys.argv[1]); u, v, z = d[:30], d[30:60], d[60:]
a = np.column_stack([np.ones(30), u, v * v])
for c in np.linalg.lstsq(a, z, rcond=None)[0]: print(repr(float(c)))
)";
  const std::vector<double> reference = RunPythonNumbers(script, NumbersText(all));
  ASSERT_EQ(reference.size(), 3u) << "python3 reference did not run";
  std::vector<double> p = {0.0, 0.0, 0.0};
  ASSERT_TRUE(lmfit2(u, v, z, p, {true, true, true}, Plane, 100));
  std::vector<double> q = {0.0, 0.0, 0.0};
  ASSERT_TRUE(lmfit2ex(u, v, z, q, {true, true, true}, PlaneEx, 100));
  for (int k = 0; k < 3; ++k) {
    EXPECT_NEAR(p[k], reference[k], 1e-8) << k;
    EXPECT_NEAR(q[k], reference[k], 1e-8) << k;
  }
  // Holding the constant term: the others adapt, the held one stays.
  std::vector<double> held = {1.0, 0.0, 0.0};
  ASSERT_TRUE(lmfit2(u, v, z, held, {false, true, true}, Plane, 100));
  EXPECT_EQ(held[0], 1.0);
  EXPECT_NEAR(held[1], -2.0, 0.01);
}

// Half the points fit p² to 0, the other half hold a residual of 1e-100 that no
// parameter changes. Gauss–Newton halves p per iteration, and the sum of squares only
// settles once p⁴ is tiny beside 1e-200: some 180 iterations of two evaluations each,
// more than a call limit of 100 allows (200 evaluations with one parameter) and fewer
// than one of 1000.
double SlowSquare(double u, double, double* p, int) { return u * p[0] * p[0]; }
double SlowSquareOneVariable(double u, double* p, int) { return u * p[0] * p[0]; }

struct SSlowData {
  std::vector<double> u, z;
  explicit SSlowData(size_t n) {
    for (size_t i = 0; i < n; ++i) {
      u.push_back(i % 2 == 0 ? 1.0 : 0.0);
      z.push_back(i % 2 == 0 ? 0.0 : 1e-100);
    }
  }
};

TEST(Lmfit2, DefaultCallLimitRisesAboveAThousandPoints) {
  for (size_t n : {size_t{1000}, size_t{1001}}) {
    const SSlowData data(n);
    std::vector<double> p = {1.0};
    const bool converged = lmfit2(data.u, data.u, data.z, p, {true}, SlowSquare, 100);
    EXPECT_EQ(converged, n > 1000) << n << " points";
    // Converged or stopped at the limit, the last iterate is handed back.
    EXPECT_LT(std::fabs(p[0]), converged ? 1e-40 : 1e-10) << n << " points";
  }
  // lmfit always takes the limit it is given; lmfit2 keeps any limit other than 100.
  const SSlowData data(1001);
  std::vector<double> p = {1.0};
  EXPECT_FALSE(lmfit(data.u, data.z, p, {true}, SlowSquareOneVariable, 100));
  p = {1.0};
  EXPECT_TRUE(lmfit(data.u, data.z, p, {true}, SlowSquareOneVariable, 1000));
  p = {1.0};
  EXPECT_FALSE(lmfit2(data.u, data.u, data.z, p, {true}, SlowSquare, 101));
}

}  // namespace
}  // namespace zvk
