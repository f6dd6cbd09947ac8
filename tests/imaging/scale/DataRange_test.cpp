#include "zvk/imaging/DataRange.h"

#include <gtest/gtest.h>

#include <cmath>

#include "zvk/reduce/ConvertContext.h"

namespace zvk::reduce {
namespace {

using U = EIsothermUnit;

TEST(DataRange, FreshRangeHasNoUnitAndUnitScaledFractions) {
  DataRange range;
  for (uint32_t u = 0; u < kIsothermUnitCount; ++u) {
    double lo = -1, hi = -1;
    EXPECT_FALSE(range.GetRange(static_cast<U>(u), lo, hi));
    EXPECT_EQ(lo, 0.0);
    EXPECT_EQ(hi, 0.0);
  }
  double smin = -1, smax = -1;
  range.GetScaled(smin, smax);
  EXPECT_EQ(smin, 0.0);
  EXPECT_EQ(smax, 1.0);
}

TEST(DataRange, TemperatureRangeServesEveryTemperatureScale) {
  DataRange range;
  range.SetRange(U::TemperatureK, 273.15, 373.15, true);
  struct Case {
    U unit;
    double lo, hi;
  } cases[] = {{U::TemperatureC, 0, 100}, {U::TemperatureF, 32, 212}, {U::TemperatureR, 491.67, 671.67},
               {U::TemperatureK, 273.15, 373.15}};
  for (const Case& c : cases) {
    double lo = 0, hi = 0;
    EXPECT_TRUE(range.GetRange(c.unit, lo, hi)) << static_cast<int>(c.unit);
    EXPECT_NEAR(lo, c.lo, 1e-9);
    EXPECT_NEAR(hi, c.hi, 1e-9);
  }
  EXPECT_FALSE(range.IsSet(U::Counts));
}

TEST(DataRange, DerivedRangeComesFromFirstTemperatureUnitInOrderCKFR) {
  DataRange range;
  range.SetRange(U::TemperatureR, 0, 1.8, false);
  range.SetRange(U::TemperatureC, 10, 20, false);
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(U::TemperatureF, lo, hi));
  EXPECT_NEAR(lo, 50, 1e-9);  // from Celsius, not Rankine
  EXPECT_NEAR(hi, 68, 1e-9);
}

TEST(DataRange, SetRangeEqualToStoredZerosChangesNothing) {
  DataRange range;
  range.SetRange(U::Counts, 0, 0, false);
  EXPECT_FALSE(range.IsSet(U::Counts));
}

TEST(DataRange, InvalidateOthersTakesOtherRangesAway) {
  for (bool invalidate : {false, true}) {
    DataRange range;
    range.SetRange(U::Counts, 1, 2, false);
    range.SetRange(U::TemperatureC, 3, 4, false);
    range.SetRange(U::Radiance, 5, 6, invalidate);
    EXPECT_TRUE(range.IsSet(U::Radiance));
    EXPECT_EQ(range.IsSet(U::Counts), !invalidate);
    EXPECT_EQ(range.IsSet(U::TemperatureK), !invalidate);
  }
}

TEST(DataRange, UpdateScaledWorkedExamples) {
  DataRange range;
  range.UpdateScaled(U::Counts, 1000, 3000);
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(U::Counts, lo, hi));
  EXPECT_EQ(lo, 1000);
  EXPECT_EQ(hi, 3000);

  range.SetRange(U::Counts, 1500, 2500, true);
  range.UpdateScaled(U::Counts, 1000, 3000);
  double smin = 0, smax = 0;
  range.GetScaled(smin, smax);
  EXPECT_DOUBLE_EQ(smin, 0.25);
  EXPECT_DOUBLE_EQ(smax, 0.75);

  range.UpdateScaled(U::Radiance, 0, 100);
  ASSERT_TRUE(range.GetRange(U::Radiance, lo, hi));
  EXPECT_DOUBLE_EQ(lo, 25);
  EXPECT_DOUBLE_EQ(hi, 75);
}

// A uniform frame must not turn the fractions into NaN or infinity, which every unit
// without a range would then inherit and which would be stored with the settings.
TEST(DataRange, UniformFrameKeepsScaledFractionsFinite) {
  DataRange range;
  range.SetRange(U::Counts, 1500, 2500, true);
  range.UpdateScaled(U::Counts, 1000, 3000);
  range.UpdateScaled(U::Counts, 2000, 2000);
  range.UpdateScaled(U::Counts, 0, std::nan(""));
  double smin = 0, smax = 0;
  range.GetScaled(smin, smax);
  EXPECT_DOUBLE_EQ(smin, 0.25);
  EXPECT_DOUBLE_EQ(smax, 0.75);
  range.UpdateScaled(U::Radiance, 10, 10);
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(U::Radiance, lo, hi));
  EXPECT_EQ(lo, 10);
  EXPECT_EQ(hi, 10);
}

TEST(DataRange, SetRangeFromScaledAlwaysStoresAndResetClearsAll) {
  DataRange range;
  range.SetScaled(0.5, 2);
  range.SetRange(U::Counts, 1, 2, false);
  range.SetRangeFromScaled(U::ObjectSignal, 10, 20);
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(U::ObjectSignal, lo, hi));
  EXPECT_EQ(lo, 15);
  EXPECT_EQ(hi, 30);
  EXPECT_TRUE(range.IsSet(U::Counts));
  range.Reset();
  EXPECT_FALSE(range.IsSet(U::Counts));
  EXPECT_FALSE(range.IsSet(U::ObjectSignal));
}

TEST(DataRange, UnknownUnitIsIgnored) {
  DataRange range;
  range.SetRange(static_cast<U>(8), 1, 2, true);
  range.UpdateScaled(static_cast<U>(99), 0, 1);
  double lo = 5, hi = 5;
  EXPECT_FALSE(range.GetRange(static_cast<U>(8), lo, hi));
  EXPECT_EQ(lo, 0);
  for (uint32_t u = 0; u < kIsothermUnitCount; ++u) EXPECT_FALSE(range.IsSet(static_cast<U>(u)));
}

TEST(ConvertTemperatureValue, RoundTripsEveryPair) {
  const ETempType scales[] = {Celsius, Fahrenheit, Kelvin, Rankine};
  for (ETempType a : scales)
    for (ETempType b : scales)
      EXPECT_NEAR(ConvertTemperatureValue(ConvertTemperatureValue(36.6, a, b), b, a), 36.6, 1e-9);
  EXPECT_NEAR(ConvertTemperatureValue(100, Celsius, Fahrenheit), 212, 1e-12);
  EXPECT_NEAR(ConvertTemperatureValue(0, Fahrenheit, Rankine), 459.67, 1e-12);
  EXPECT_EQ(ConvertTemperatureValue(7, TempTypeNone, Kelvin), 7);
}

}  // namespace
}  // namespace zvk::reduce

namespace zvk::reduce {
namespace {

// Without a converter the context passes values through unchanged and can convert back.
TEST(DataRangeUnitChange, CarriesOldUnitsRangeIntoUnitWithoutOne) {
  CConvertContext context;
  DataRange range;
  range.SetRange(EIsothermUnit::Counts, 1200, 3400, true);
  range.PreChangeUnit(context, EIsothermUnit::Counts);
  EXPECT_TRUE(range.PostChangeUnit(context, EIsothermUnit::Radiance));
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(EIsothermUnit::Radiance, lo, hi));
  EXPECT_EQ(lo, 1200);
  EXPECT_EQ(hi, 3400);
}

TEST(DataRangeUnitChange, UnitWithARangeKeepsIt) {
  CConvertContext context;
  DataRange range;
  range.SetRange(EIsothermUnit::Counts, 1, 2, false);
  range.SetRange(EIsothermUnit::Radiance, 5, 6, false);
  range.PreChangeUnit(context, EIsothermUnit::Counts);
  EXPECT_TRUE(range.PostChangeUnit(context, EIsothermUnit::Radiance));
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(EIsothermUnit::Radiance, lo, hi));
  EXPECT_EQ(lo, 5);
  EXPECT_EQ(hi, 6);
}

TEST(DataRangeUnitChange, NothingCapturedAndNoBaseRangeFails) {
  CConvertContext context;
  DataRange range;
  range.PreChangeUnit(context, EIsothermUnit::Counts);  // Counts has no range: nothing carried
  EXPECT_FALSE(range.PostChangeUnit(context, EIsothermUnit::Radiance));
  EXPECT_FALSE(range.IsSet(EIsothermUnit::Radiance));
}

}  // namespace
}  // namespace zvk::reduce
