#include "zvk/imaging/DataRange.h"

#include <gtest/gtest.h>

#include <cmath>
#include <type_traits>
#include <utility>
#include <vector>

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

// Equal numbers change nothing only for a unit that has them as its range already: a
// fresh unit's zeros are no range, so 0 to 0 must become one (settings round trip).
TEST(DataRange, SetRangeEqualToStoredNumbersSetsAUnitWithoutRange) {
  DataRange range;
  range.SetRange(U::Counts, 0, 0, false);
  double lo = 1, hi = 1;
  EXPECT_TRUE(range.GetRange(U::Counts, lo, hi));
  EXPECT_EQ(lo, 0);
  EXPECT_EQ(hi, 0);

  range.SetRange(U::Radiance, 3, 4, false);
  range.SetRange(U::Counts, 5, 6, true);  // Radiance loses its range, keeping 3 and 4
  EXPECT_FALSE(range.IsSet(U::Radiance));
  range.SetRange(U::Radiance, 3, 4, false);
  EXPECT_TRUE(range.IsSet(U::Radiance));
  EXPECT_TRUE(range.IsSet(U::Counts));
  range.SetRange(U::Radiance, 3, 4, true);  // already its range: nothing at all changes
  EXPECT_TRUE(range.IsSet(U::Counts));
}

// A temperature range answers in every temperature scale, so it is taken only when it is
// finite in each of them.
TEST(DataRange, RangesNotFiniteInEveryScaleAreIgnored) {
  const struct {
    U unit;
    double min, max;
    bool taken;
  } cases[] = {
      {U::TemperatureC, 1e308, 0, false},   // Fahrenheit and Rankine overflow
      {U::TemperatureK, 0, -1e308, false},  // so does Fahrenheit
      {U::TemperatureF, -1.7e308, 0, true}, // Celsius and kelvin divide, Rankine adds
      {U::TemperatureC, 9e307, -9e307, true},
      {U::Counts, 1e308, 1.7e308, true},
      {U::Radiance, NAN, 1, false},
      {U::Counts, 0, INFINITY, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.unit));
    SCOPED_TRACE(c.min);
    EXPECT_EQ(DataRange::FiniteInEveryScale(c.unit, c.min, c.max), c.taken);
    DataRange range;
    range.SetRange(c.unit, c.min, c.max, false);
    EXPECT_EQ(range.IsSet(c.unit), c.taken);
    for (U u : {U::TemperatureC, U::TemperatureK, U::TemperatureF, U::TemperatureR}) {
      double lo = 0, hi = 0;
      if (range.GetRange(u, lo, hi)) EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));
    }
  }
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

// Statistics of a frame that begins with NaN, or holds an infinity, are NaN or infinite:
// no unit takes them as its range, and what the units held before stays.
TEST(DataRange, EndsThatAreNotFiniteAreNeverStored) {
  const double nan = std::nan(""), inf = HUGE_VAL;
  DataRange range;
  range.SetRange(U::Counts, 10, 20, false);
  range.SetRange(U::Radiance, 1, 2, false);
  for (auto [lo, hi] : {std::pair{nan, 5.0}, {0.0, nan}, {-inf, 5.0}, {0.0, inf}}) {
    range.SetRange(U::Counts, lo, hi, true);
    range.UpdateScaled(U::ObjectSignal, lo, hi);
    range.SetRangeFromScaled(U::TemperatureC, lo, hi);
  }
  double a = 0, b = 0;
  ASSERT_TRUE(range.GetRange(U::Counts, a, b));
  EXPECT_EQ(a, 10);
  EXPECT_EQ(b, 20);
  EXPECT_TRUE(range.IsSet(U::Radiance));  // never invalidated by a refused pair
  EXPECT_FALSE(range.IsSet(U::ObjectSignal));
  EXPECT_FALSE(range.IsSet(U::TemperatureC));
  range.GetScaled(a, b);
  EXPECT_EQ(a, 0);
  EXPECT_EQ(b, 1);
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

namespace zvk::ir {
namespace {

static_assert(std::is_same_v<DataRange, zvk::reduce::DataRange>, "one range class for scaler and pipeline");

using U = zvk::reduce::EIsothermUnit;

// A pipeline as the ranges see it: output = base x gain, the preset a guess by size, and a
// final frame of floats. It records every preset handed to its forward conversion.
struct SFakePipeline {
  EUnit base = COUNTS;
  bool reversible = true;
  float gain = 1.0f;
  bool forwardFails = false;
  bool backFails = false;
  std::vector<float> frame;
  std::vector<uint8_t> forwardPresets;

  EUnit baseUnit() const { return base; }
  ETempType baseTemperatureType() const { return TempTypeNone; }
  bool isReversable() const { return reversible; }
  bool BaseToOutput(float in, float& out, uint8_t& status, uint8_t preset) {
    forwardPresets.push_back(preset);
    status = 0;
    if (forwardFails) return false;
    out = in * gain;
    return true;
  }
  bool OutputToBase(float in, float& out, uint8_t& status, uint8_t) {
    status = 0;
    if (backFails) return false;
    out = in / gain;
    return true;
  }
  uint8_t GuessPresetFromOutput(float v) const { return v > 3.0f ? 2 : 1; }
  TypedImageView final() const {
    const uint64_t bytes = frame.size() * sizeof(float);
    return {Flt32, const_cast<float*>(frame.data()), frame.size(), 1, 1, bytes, bytes};
  }
  uint16_t width() const { return static_cast<uint16_t>(frame.size()); }
  uint16_t height() const { return 1; }
};

struct SUnitChangeCase {
  const char* what;
  bool reversible, forwardFailsAfter, backFails;
  bool baseRange;  // counts (the base unit) holds 100..200
  bool ok;
  double lo, hi;
  std::vector<uint8_t> presets;  // handed to the forward conversion after the change
};

// Radiance 2..4 at gain 2 becomes, at gain 5 in Celsius: carried 5..10 (base 1..2), from
// the base range 500..1000, or from the frame 0..50 at fractions 0.2..0.6: 10..30.
TEST(DataRangePipeline, UnitChangeTakesTheFirstSourceThatConverts) {
  const SUnitChangeCase cases[] = {
      {"reversible: carried through base units", true, false, false, true, true, 5, 10, {1, 2}},
      {"not reversible: the base unit's range", false, false, false, true, true, 500, 1000, {255, 255}},
      {"not reversible, no base range: the frame", false, false, false, false, true, 10, 30, {}},
      {"carried but no longer converts: the frame", true, true, false, true, true, 10, 30, {1, 255}},
      {"does not convert back: the base range", true, false, true, true, true, 500, 1000, {255, 255}},
  };
  for (const SUnitChangeCase& c : cases) {
    SFakePipeline p;
    p.reversible = c.reversible;
    p.backFails = c.backFails;
    p.gain = 2.0f;
    p.frame = {40, 0, 50, 10};
    DataRange range;
    range.SetScaled(0.2, 0.6);
    if (c.baseRange) range.SetRange(U::Counts, 100, 200, false);
    range.SetRange(U::Radiance, 2, 4, false);
    range.PreChangeUnit(p, U::Radiance);
    p.gain = 5.0f;
    p.forwardFails = c.forwardFailsAfter;
    EXPECT_EQ(range.PostChangeUnit(p, U::TemperatureC), c.ok) << c.what;
    double lo = 0, hi = 0;
    EXPECT_TRUE(range.GetRange(U::TemperatureC, lo, hi)) << c.what;
    EXPECT_DOUBLE_EQ(lo, c.lo) << c.what;
    EXPECT_DOUBLE_EQ(hi, c.hi) << c.what;
    EXPECT_EQ(p.forwardPresets, c.presets) << c.what;
    // Radiance and the base range are left as they were.
    EXPECT_TRUE(range.GetRange(U::Radiance, lo, hi));
    EXPECT_EQ(lo, 2);
  }
}

TEST(DataRangePipeline, NothingToCarryAndNoFrameLeavesTheUnitWithoutRange) {
  SFakePipeline p;
  p.reversible = false;
  DataRange range;
  range.PreChangeUnit(p, U::Counts);
  EXPECT_FALSE(range.PostChangeUnit(p, U::Radiance));
  p.frame = {NAN, NAN};  // pixels, but no value among them
  EXPECT_FALSE(range.PostChangeUnit(p, U::Radiance));
  EXPECT_FALSE(range.IsSet(U::Radiance));
  // A unit with a range keeps it, whatever was carried.
  range.SetRange(U::Radiance, 7, 8, false);
  p.frame = {0, 100};
  EXPECT_TRUE(range.PostChangeUnit(p, U::Radiance));
  double lo = 0, hi = 0;
  range.GetRange(U::Radiance, lo, hi);
  EXPECT_EQ(lo, 7);
  EXPECT_EQ(hi, 8);
}

TEST(DataRangePipeline, SetRangeFromBaseConvertsForAllPresetsOrChangesNothing) {
  SFakePipeline p;
  p.gain = 3.0f;
  DataRange range;
  EXPECT_FALSE(range.SetRangeFromBase(p, U::Radiance));  // the base unit has no range
  range.SetRange(U::Counts, 10, 20, false);
  EXPECT_TRUE(range.SetRangeFromBase(p, U::Radiance));
  EXPECT_EQ(p.forwardPresets, (std::vector<uint8_t>{255, 255}));
  double lo = 0, hi = 0;
  ASSERT_TRUE(range.GetRange(U::Radiance, lo, hi));
  EXPECT_EQ(lo, 30);
  EXPECT_EQ(hi, 60);
  EXPECT_TRUE(range.IsSet(U::Counts));  // other units stay
  p.forwardFails = true;
  EXPECT_FALSE(range.SetRangeFromBase(p, U::ObjectSignal));
  EXPECT_FALSE(range.IsSet(U::ObjectSignal));
}

}  // namespace
}  // namespace zvk::ir
