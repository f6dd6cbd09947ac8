// The atmospheric transmission model: its limits and the cases its constants can reach.
// The bit-for-bit comparison with an independent model is cyanel_ref.py's.

#include <cmath>
#include <memory>

#include <gtest/gtest.h>

#include "CyanelCalibration.h"
#include "zvk/reduce/AtmosphericTransmission.h"
#include "zvk/reduce/CyaMeasConv.h"

namespace zvk::test {
namespace {

using reduce::calcTao;

// With A1 = A2 = 0 and B1 = B2 = 1 both bands extinguish by s, so τ = e^(−r s) tells s.
double RecoveredS(double humidity, double kelvin, double distance) {
  return -std::log(calcTao(humidity, kelvin, distance, 0.5, 0.0, 0.0, 1.0, 1.0)) / std::sqrt(distance);
}

TEST(AtmosphereTest, DistanceZeroTransmitsEverything) {
  for (double h : {0.0, 0.5, 1.0})
    for (double t : {230.0, 293.15, 380.0}) EXPECT_EQ(calcTao(h, t, 0.0, 0.8, 0.008, 0.012, -0.002, -0.006), 1.0);
}

TEST(AtmosphereTest, WaterContentFollowsTheTemperaturePolynomialBetweenItsEnds) {
  // H = e^w h = s².
  const double h = 0.01;
  const double s20 = RecoveredS(h, 293.15, 1.0);
  EXPECT_NEAR(std::log(s20 * s20 / h), 2.8407124, 1e-7);
  const double cold = RecoveredS(h, 200.0, 1.0);
  EXPECT_NEAR(std::log(cold * cold / h), -0.79182685, 1e-9);
  const double hot = RecoveredS(0.001, 400.0, 1.0);
  EXPECT_NEAR(std::log(hot * hot / 0.001), 6.04974095, 1e-9);
  // The ends continue the polynomial.
  EXPECT_NEAR(RecoveredS(h, 243.15 - 1e-9, 1.0), RecoveredS(h, 243.15, 1.0), 1e-8);
  EXPECT_NEAR(RecoveredS(0.001, 363.15 + 1e-9, 1.0), RecoveredS(0.001, 363.15, 1.0), 1e-8);
  // Humid heat is capped at s = 6.2365.
  EXPECT_NEAR(RecoveredS(1.0, 360.0, 0.01), 6.2365, 1e-12);
}

TEST(AtmosphereTest, LimitsHoldTheResultBetweenPointFourAndOne) {
  struct SCase {
    const char* name;
    double distance, x, a1, a2;
    double want;
  } const cases[] = {
      {"dense air", 1000.0, 0.5, 0.5, 0.6, 0.4},
      {"growing without end", 10.0, 0.5, -0.01, -0.02, 0.4},
      {"above one near, falling far", 1.0, -1.0, 0.05, 0.01, 1.0},
      {"growing with distance", 1600.0, 0.5, -0.01, 0.05, 0.4},
      {"falling with distance", 100.0, 0.5, -0.01, 0.05, 0.5 * std::exp(0.1) + 0.5 * std::exp(-0.5)},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DOUBLE_EQ(calcTao(0.0, 293.15, c.distance, c.x, c.a1, c.a2, 0.0, 0.0), c.want);
  }
}

TEST(AtmosphereTest, NegativeHumidityOrDistanceCountsAsNone) {
  const double k[] = {0.8, 0.008, 0.012, -0.002, -0.006};
  EXPECT_EQ(calcTao(-0.4, 293.15, 10.0, k[0], k[1], k[2], k[3], k[4]),
            calcTao(0.0, 293.15, 10.0, k[0], k[1], k[2], k[3], k[4]));
  EXPECT_EQ(calcTao(0.5, 293.15, -10.0, k[0], k[1], k[2], k[3], k[4]), 1.0);

  // The model's own form, fed from its object parameters, and the pixels that follow.
  auto model = std::make_unique<reduce::CCyaMeasConv>();
  const reduce::_cal_param_t cal = TestCal();
  reduce::_object_par_t object = TestObject();
  object.value[3] = -10.0f;
  object.value[4] = -0.5f;
  model->init(nullptr, nullptr, &object, &cal, true);
  EXPECT_EQ(model->getUsedAtmTao(), 1.0);
  unsigned char status = 0;
  EXPECT_TRUE(std::isfinite(model->imgToTemp(3000, &status, Celsius)));
}

}  // namespace
}  // namespace zvk::test
