// The Ombrant model: unusable constants, the object parameters, the single-level and table
// conversions with their status rules, the inverse law and the integration-time solve.
// ombrant_ref.py holds the tables to the python model bit for bit.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "LorvaneCalibration.h"
#include "zvk/reduce/OmbrantConv.h"

namespace zvk::test {
namespace {

using reduce::COmbrantConv;

COmbrantConv WithConstants(uint32_t model, float B, float F, float D = 2e-5f) {
  COmbrantConv m;
  m.SetOmbrant(model, 0.01184f, B, -500.0f, D, 0.25f, F, 1000, 60000, 263.15f, 573.15f, 0.0f, 1000.0f, 305.0f);
  m.SetObjectParameters(0.95f, 293.15f, 0.9f, 295.15f);
  return m;
}

TEST(OmbrantConvTest, ANewModelHoldsTheDefaults) {
  const COmbrantConv m;
  EXPECT_EQ(m.emissivity, 1.0f);
  EXPECT_EQ(m.reflectedTemp, 20.0f);
  EXPECT_EQ(m.transmission, 1.0f);
  EXPECT_EQ(m.atmosphereTemp, 20.0f);
  EXPECT_EQ(m.modelType, 0u);
  EXPECT_FALSE(m.convertible());
}

// Every conversion of an unusable model fails with zero outputs and writes no table.
TEST(OmbrantConvTest, UnusableConstantsFailEveryConversion) {
  struct SCase {
    const char* what;
    uint32_t model;
    float B, F, D;
  };
  const SCase cases[] = {
      {"model type 1", 1, -0.000568f, 0.9f, 2e-5f},
      {"model type 4", 4, -0.000568f, 0.9f, 2e-5f},
      {"F above 1", 2, -0.000568f, 1.5f, 2e-5f},
      // The forward law divides by F.
      {"F of 0", 2, -0.000568f, 0.0f, 2e-5f},
      {"B of 0", 3, 0.0f, 0.9f, 2e-5f},
      {"no integration time", 2, -0.000568f, 0.9f, -1e-3f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    const COmbrantConv m = WithConstants(c.model, c.B, c.F, c.D);
    EXPECT_FALSE(m.convertible());
    float t = 1.0f, level = 1.0f, it = 1.0f;
    uint8_t status = 9;
    EXPECT_FALSE(m.DLToTemp(30000.0f, t, status, Kelvin, true));
    EXPECT_EQ(t, 0.0f);
    EXPECT_EQ(status, 0);
    status = 9;
    EXPECT_FALSE(m.TempToDL(300.0f, level, status, Kelvin, true));
    EXPECT_EQ(level, 0.0f);
    EXPECT_EQ(status, 0);
    std::vector<float> values(4, 7.0f);
    std::vector<uint8_t> st(4, 7);
    EXPECT_FALSE(m.DLToTemp(100, 103, values.data(), st.data(), Kelvin));
    EXPECT_EQ(values, std::vector<float>(4, 7.0f));
    EXPECT_EQ(st, std::vector<uint8_t>(4, 7));
    EXPECT_EQ(m.atmosphereLevel, 0.0f);
    // The range falls back to the calibrated one.
    EXPECT_EQ(m.validTempMin, 263.15f);
    EXPECT_EQ(m.validTempMax, 573.15f);
    if (c.D > 0.0f) {
      EXPECT_FALSE(m.TempDLToIT(300.0f, Kelvin, 30000.0f, it));
      EXPECT_EQ(it, 0.0f);
    }
  }
}

TEST(OmbrantConvTest, TheValidRangeIsTheCalibratedOneCutToTheLevelWindow) {
  COmbrantConv m = LorvaneModel();
  EXPECT_EQ(m.validTempMin, 263.15f);
  EXPECT_EQ(m.validTempMax, 573.15f);
  // A narrower level window cuts the range: the temperatures of its ends.
  m.SetOmbrant(2, m.A, m.B, m.C, m.D, m.E, m.F, 20000, 30000, 263.15f, 573.15f, 0.0f, 1000.0f, 305.0f);
  m.SetObjectParameters(1.0f, 293.15f, 1.0f, 293.15f);
  float lo = 0.0f, hi = 0.0f;
  uint8_t status = 0;
  ASSERT_TRUE(m.DLToTemp(20000.0f, lo, status, Kelvin, false));
  ASSERT_TRUE(m.DLToTemp(30000.0f, hi, status, Kelvin, false));
  EXPECT_EQ(m.validTempMin, lo);
  EXPECT_EQ(m.validTempMax, hi);
  EXPECT_GT(lo, 263.15f);
  EXPECT_LT(hi, 573.15f);
}

TEST(OmbrantConvTest, AZeroEmissivityOrTransmissionActsAsOne) {
  COmbrantConv zero = LorvaneModel();
  zero.SetObjectParameters(0.0f, 293.15f, 0.0f, 295.15f);
  COmbrantConv one = LorvaneModel();
  one.SetObjectParameters(1.0f, 293.15f, 1.0f, 295.15f);
  EXPECT_EQ(zero.emissivity, 1.0f);
  EXPECT_EQ(zero.transmission, 1.0f);
  for (float level : {1500.0f, 30000.0f, 59000.0f}) {
    float a = 0.0f, b = 0.0f;
    uint8_t sa = 0, sb = 0;
    ASSERT_TRUE(zero.DLToTemp(level, a, sa, Celsius, true));
    ASSERT_TRUE(one.DLToTemp(level, b, sb, Celsius, true));
    EXPECT_EQ(a, b);
    // With both 1 the correction is the identity.
    float plain = 0.0f;
    ASSERT_TRUE(one.DLToTemp(level, plain, sb, Celsius, false));
    EXPECT_EQ(a, plain);
  }
}

// Each level of the table equals the single-level form; the level window raises statuses the
// temperature alone would not.
TEST(OmbrantConvTest, TheTableAgreesWithSingleLevelsAndCombinesBothWindows) {
  const COmbrantConv m = LorvaneModel();
  std::vector<float> values(65536);
  std::vector<uint8_t> status(65536);
  ASSERT_TRUE(m.DLToTemp(0, 65535, values.data(), status.data(), Celsius));
  for (uint32_t level = 0; level < 65536; level += 97) {
    float t = -1.0f;
    uint8_t st = 9;
    const bool ok = m.DLToTemp(static_cast<float>(level), t, st, Celsius, true);
    EXPECT_EQ(values[level], ok ? t : 0.0f) << level;
    const uint8_t window = level < 1000 ? 2 : level > 60000 ? 4 : 0;
    EXPECT_EQ(status[level], ok ? (st | window) : window) << level;
  }
  // Level 400 has no temperature: value 0, only the level window's status.
  EXPECT_EQ(values[400], 0.0f);
  EXPECT_EQ(status[400], 2);
  // Just below the underflow level the temperature may lie in range, the status is 2 anyway.
  EXPECT_EQ(status[999] & 2, 2);
  // The same table without status.
  std::vector<float> bare(65536);
  ASSERT_TRUE(m.DLToTemp(0, 65535, bare.data(), nullptr, Celsius));
  EXPECT_EQ(bare, values);
}

TEST(OmbrantConvTest, AShortOrBackwardRangeWritesOnlyItsLevels) {
  const COmbrantConv m = LorvaneModel();
  std::vector<float> values(3, -1.0f);
  ASSERT_TRUE(m.DLToTemp(30000, 30001, values.data(), nullptr, Kelvin));
  EXPECT_GT(values[0], 0.0f);
  EXPECT_GT(values[1], values[0]);
  EXPECT_EQ(values[2], -1.0f);
  // last = first - 1 is empty; a range ending further below its start is empty too rather
  // than wrapping round the levels.
  for (uint16_t last : {uint16_t{29999}, uint16_t{10}, uint16_t{0}}) {
    std::vector<float> untouched(3, -1.0f);
    EXPECT_TRUE(m.DLToTemp(30000, last, untouched.data(), nullptr, Kelvin)) << last;
    EXPECT_EQ(untouched, std::vector<float>(3, -1.0f)) << last;
  }
}

TEST(OmbrantConvTest, TheCelsiusStatusTwoRuleIsTheKelvinLimitMinus273_15) {
  const COmbrantConv m = LorvaneModel();
  const float limit = m.validTempMin - 273.15f;
  int below = 0;
  for (int level = 500; level < 8000; level += 3) {
    float t = 0.0f;
    uint8_t status = 9;
    if (!m.DLToTemp(static_cast<float>(level), t, status, Celsius, true)) continue;
    EXPECT_EQ(status == 2, t < limit) << level;
    below += t < limit;
  }
  EXPECT_GT(below, 0);
}

TEST(OmbrantConvTest, TemperaturesBelowAbsoluteZeroHaveNoLevel) {
  const COmbrantConv m = LorvaneModel();
  float level = 5.0f, it = 5.0f;
  uint8_t status = 9;
  EXPECT_FALSE(m.TempToDL(-274.0f, level, status, Celsius, true));
  EXPECT_EQ(level, 0.0f);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(m.TempToDL(-1.0f, level, status, Kelvin, false));
  EXPECT_FALSE(m.TempDLToIT(-1.0f, Rankine, 30000.0f, it));
  EXPECT_EQ(it, 0.0f);
}

TEST(OmbrantConvTest, ModelThreeWithoutAQuadraticTermInvertsAsModelTwo) {
  const COmbrantConv two = LorvaneModel(2);
  const COmbrantConv three = LorvaneModel(3, 0.0f);
  for (float t : {270.0f, 350.0f, 500.0f}) {
    float a = 0.0f, b = 0.0f;
    uint8_t sa = 0, sb = 0;
    ASSERT_TRUE(two.TempToDL(t, a, sa, Kelvin, true));
    ASSERT_TRUE(three.TempToDL(t, b, sb, Kelvin, true));
    EXPECT_EQ(a, b) << t;
  }
  // With 1 - 4 P2 E below 0 model 3 has no level at all.
  const COmbrantConv steep = LorvaneModel(3, 2.0f);
  float level = 5.0f, it = 5.0f;
  uint8_t status = 9;
  EXPECT_FALSE(steep.TempToDL(300.0f, level, status, Kelvin, false));
  EXPECT_EQ(level, 0.0f);
  EXPECT_FALSE(steep.TempDLToIT(300.0f, Kelvin, 30000.0f, it));
  EXPECT_EQ(steep.atmosphereLevel, 0.0f);
}

TEST(OmbrantConvTest, TemperatureToLevelAndBackRoundTrips) {
  for (const COmbrantConv& m : {LorvaneModel(2), LorvaneModel(3, 2e-9f), LorvaneModel(2, 0.0f, 0.6f)}) {
    for (ETempType unit : {Celsius, Fahrenheit, Kelvin, Rankine}) {
      for (float kelvin : {265.0f, 300.0f, 420.0f, 560.0f}) {
        const float t = kelvin * 1.8f;  // any value in the scale's own numbers
        const float value = unit == Celsius ? kelvin - 273.15f
                            : unit == Fahrenheit ? t - 459.67f
                            : unit == Rankine    ? t
                                                 : kelvin;
        float level = 0.0f, back = 0.0f;
        uint8_t status = 9;
        ASSERT_TRUE(m.TempToDL(value, level, status, unit, true));
        EXPECT_EQ(status, 0);
        ASSERT_TRUE(m.DLToTemp(level, back, status, unit, true));
        EXPECT_NEAR(back, value, std::fabs(value) * 2e-6f + 1e-3f) << unit << " " << kelvin;
      }
    }
  }
}

TEST(OmbrantConvTest, TheIntegrationTimeSolveFindsTheCalibratedOne) {
  const COmbrantConv m = LorvaneModel();
  float level = 0.0f, it = 0.0f;
  uint8_t status = 0;
  ASSERT_TRUE(m.TempToDL(350.0f, level, status, Kelvin, false));
  ASSERT_TRUE(m.TempDLToIT(350.0f, Kelvin, level, it));
  EXPECT_NEAR(it, 1000.0f, 0.05f);
  // The solve refuses F = 0 too, though it never tests the integration time itself.
  EXPECT_FALSE(WithConstants(2, -0.000568f, 0.0f).TempDLToIT(350.0f, Kelvin, level, it));
  EXPECT_TRUE(WithConstants(2, -0.000568f, 0.9f, -1e-3f).TempDLToIT(350.0f, Kelvin, level, it));
}

}  // namespace
}  // namespace zvk::test
