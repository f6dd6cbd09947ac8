// The object-signal radiance fit: which ranges it takes and what a failure leaves. The
// comparison with numpy.polyfit is cyanel_ref.py's.

#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/reduce/CyanelRadianceFit.h"
#include "zvk/reduce/Units.h"

namespace zvk::test {
namespace {

using reduce::objSigToRad;

constexpr double kOld = 7.5;

struct SCoeffs {
  double c[3] = {kOld, kOld, kOld};
  double d[3] = {kOld, kOld, kOld};
  bool untouched(const double* v) const { return v[0] == kOld && v[1] == kOld && v[2] == kOld; }
};

TEST(CyanelRadianceFitTest, RangesOfOneDegreeOrBelowAbsoluteZeroAreRefused) {
  struct SCase {
    int first, last;
    bool ok;
  } const cases[] = {{20, 20, false}, {21, 20, false}, {-275, 0, false}, {-274, 0, true}, {-10, 100, true},
                     {0, 10001, false}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << ".." << c.last);
    SCoeffs out;
    // B = 1 keeps every object signal finite and distinct, even below 0 K.
    EXPECT_EQ(objSigToRad(c.first, c.last, 2.0e3, 1.0, 0.0, 3.0, 5.0, out.c, out.d), c.ok);
    EXPECT_NE(out.untouched(out.c), c.ok);
    SCoeffs forward;
    EXPECT_EQ(objSigToRad(c.first, c.last, 2.0e3, 1.0, 0.0, 3.0, 5.0, forward.c), c.ok);
  }
}

TEST(CyanelRadianceFitTest, TwoDegreesGiveThreePointsThatBothQuadraticsMeet) {
  SCoeffs out;
  const double R = 2.5e8, B = 3600.0, F = 1.0;
  ASSERT_TRUE(objSigToRad(20, 22, R, B, F, 3.0, 5.0, out.c, out.d));
  for (int t = 20; t <= 22; ++t) {
    const double L = reduce::Radiance(t, 3.0, 5.0, 1.0);
    const double S = R / (std::exp(B / (273.15 + t)) - F);
    EXPECT_NEAR(out.c[0] + out.c[1] * S + out.c[2] * S * S, L, L * 1e-9);
    EXPECT_NEAR(out.d[0] + out.d[1] * L + out.d[2] * L * L, S, S * 1e-9);
  }
}

TEST(CyanelRadianceFitTest, AFailedInverseFitLeavesTheNewForwardAndTheOldInverse) {
  // Below −270 °C the band radiance is 0 at every degree, so radiance cannot be an abscissa.
  SCoeffs out;
  EXPECT_FALSE(objSigToRad(-273, -271, 2.0e3, 1.0, 0.0, 3.0, 5.0, out.c, out.d));
  EXPECT_FALSE(out.untouched(out.c));
  EXPECT_TRUE(out.untouched(out.d));
}

TEST(CyanelRadianceFitTest, TheCurveHasOneSignalPerTemperature) {
  std::vector<double> temperatures, signals{1.0, 2.0};
  reduce::invrbfCurve(temperatures, signals, 1.0, 2.0, 0.5);
  EXPECT_TRUE(signals.empty());
  temperatures = {0.0, 100.0};
  reduce::invrbfCurve(temperatures, signals, 1000.0, 2000.0, 0.5);
  ASSERT_EQ(signals.size(), 2u);
  EXPECT_DOUBLE_EQ(signals[1], 1000.0 / (std::exp(2000.0 / 373.15) - 0.5));
}

}  // namespace
}  // namespace zvk::test
