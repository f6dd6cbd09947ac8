// Worked examples of the user-calibration chain and of its three temperature models, as
// tables of cases, with the refusals and the mended edges: orders below -1, presets 4 to 7
// and map bytes beyond them, NaN radiance in the table forms.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "zvk/reduce/Converter.h"
#include "zvk/reduce/UserCalibration.h"

namespace zvk::reduce {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// These wrap the vector's own storage without copying it, so the vector must outlive the call and
// must not be resized while the view is in use.
STypedData Doubles(std::vector<double>& v) { return {v.data(), Flt64}; }
STypedData Floats(std::vector<float>& v) { return {v.data(), Flt32}; }

// Radiance to temperature of one value through the whole-frame kernel.
double Temperature(double radiance, const STemperatureParams& t, const SCommonParams& c) {
  // The destination starts at -1 so that a kernel which reports success without writing is
  // noticed.
  std::vector<double> src{radiance}, dst{-1.0};
  EXPECT_TRUE(RadianceToTemperature(Doubles(src), Doubles(dst), 1, t, c));
  return dst[0];
}

// With count 100, offset 20 and factor 2, order 1 gives (1 + 0.5 * 100) * 2 = 102. Order -2 takes
// the offset off first: (1 + 0.5 * 80) * 2 = 82. Order 0 skips the coefficients and gives 100 * 2
// = 200, and orders below -2 give 0 rather than an error.
TEST(UserCalChain, CountsToRadianceGivesTheRuleOfEachOrder) {
  const double c[] = {1.0, 0.5, 0.0};
  const struct {
    int order;
    double expected;
  } cases[] = {{1, 102.0}, {-1, 81.0}, {-2, 82.0}, {0, 200.0}, {-3, 0.0}, {-100, 0.0}};
  for (const auto& k : cases) {
    std::vector<double> src{100.0}, dst{-1.0};
    ASSERT_TRUE(CountsToRadiance(Doubles(src), Doubles(dst), 1, SRadianceParams(c, k.order, 20.0),
                                 SCommonParams(2.0)));
    EXPECT_EQ(dst[0], k.expected) << "order " << k.order;
  }
  // A per-pixel offset replaces the constant one; orders without an offset ignore both.
  const double offsets[] = {40.0};
  std::vector<double> src{100.0}, dst{0.0};
  ASSERT_TRUE(CountsToRadiance(Doubles(src), Doubles(dst), 1, SRadianceParams(c, -2, 20.0, offsets),
                               SCommonParams(2.0)));
  // The offset 40 from the array is used in place of 20: (1 + 0.5 * 60) * 2 = 62.
  EXPECT_EQ(dst[0], 62.0);
  ASSERT_TRUE(CountsToRadiance(Doubles(src), Doubles(dst), 1, SRadianceParams(c, 1, 20.0, offsets),
                               SCommonParams(2.0)));
  EXPECT_EQ(dst[0], 102.0);
}

// Radiance 3 lies halfway between the points 2 and 4, so the result is halfway between 20 and 40.
// The radiance is divided by the emissivity before the search: 1.5 at 0.5 is looked up as 3 and
// also gives 30. Radiances outside 1 to 4 take the temperature of the nearer end, and a unit that
// is none of the known ones leaves the value in Celsius.
TEST(UserCalChain, TheTableInterpolatesAndHoldsItsEnds) {
  const double r[] = {1, 2, 4}, t[] = {10, 20, 40};
  const STemperatureParams table(r, t, 3);
  const struct {
    double radiance, emissivity;
    ETempType unit;
    double expected;
  } cases[] = {{3, 1, Celsius, 30.0},      {0.5, 1, Celsius, 10.0},    {5, 1, Celsius, 40.0},
               {2, 1, Celsius, 20.0},      {1.5, 0.5, Celsius, 30.0},  {1.5, 0.5, Kelvin, 303.15},
               {3, 1, TempTypeNone, 30.0}, {3, 1, ETempType(7), 30.0}, {kNaN, 1, Celsius, kNaN}};
  for (const auto& k : cases) {
    const double got = Temperature(k.radiance, table, SCommonParams(k.emissivity, k.unit));
    // NaN compares unequal to everything, itself included, so the expected NaN needs its own
    // check.
    if (std::isnan(k.expected))
      EXPECT_TRUE(std::isnan(got));
    else
      EXPECT_DOUBLE_EQ(got, k.expected) << k.radiance << " at " << k.emissivity;
  }
}

TEST(UserCalChain, ThePolynomialAndTheBandModelGiveTheirTemperatures) {
  const double c[] = {1, 2, 3};
  // 1 + 2 * 2 + 3 * 4 = 17. With emissivity 2 in the next line the radiance becomes 1, and 1 + 2 +
  // 3 = 6. An unknown unit again means no conversion.
  EXPECT_EQ(Temperature(2, STemperatureParams(c, 2), SCommonParams(1.0, Celsius)), 17.0);
  EXPECT_EQ(Temperature(2, STemperatureParams(c, 2), SCommonParams(2.0, Celsius)), 6.0);
  EXPECT_EQ(Temperature(2, STemperatureParams(c, 2), SCommonParams(1.0, ETempType(9))), 17.0);
  // Parameters with neither a table nor a polynomial leave the band model as the only choice.
  const STemperatureParams none;
  const struct {
    double radiance, emissivity;
    ETempType unit;
    double expected;
  } band[] = {{1e-4, 1, Kelvin, 291.09},  {1e-4, 1, Celsius, 17.94}, {1e-4, 1, Fahrenheit, 64.29},
              {1e-4, 1, Rankine, 523.96}, {2e-4, 1, Kelvin, 308.39}, {1e-4, 0.5, Kelvin, 308.39},
              {0.0, 1, Kelvin, 0.0},      {0.0, 1, Celsius, -273.15}};
  // The expected values are rounded to two decimals, hence the tolerance of half a hundredth. Zero
  // radiance gives absolute zero in the unit asked for.
  for (const auto& k : band)
    EXPECT_NEAR(Temperature(k.radiance, none, SCommonParams(k.emissivity, k.unit)), k.expected,
                0.005)
        << k.radiance << " unit " << k.unit;
  // Exact equality is safe to ask for: dividing by 0.5 only changes the exponent, so both calls
  // work on the same double.
  EXPECT_EQ(Temperature(1e-4, none, SCommonParams(0.5, Kelvin)),
            Temperature(2e-4, none, SCommonParams(1.0, Kelvin)));
}

TEST(UserCalChain, TheModelFollowsTheOrderOfPreference) {
  // The polynomial is the constant 100, so the result tells which model ran: 30 is the table, 100
  // the polynomial, and anything equal to planck the band model.
  const double r[] = {1, 2, 4}, t[] = {10, 20, 40}, c[] = {100, 0, 0};
  const SCommonParams common(1.0, Celsius);
  const double planck = Temperature(3, STemperatureParams(), common);
  EXPECT_EQ(Temperature(3, STemperatureParams(r, t, 3, c, 2), common), 30.0);   // both: the table
  EXPECT_EQ(Temperature(3, STemperatureParams(r, t, 1, c, 2), common), 100.0);  // one point
  // A table needs at least two points and both arrays, and a polynomial an order of at least 1.
  // These three cases miss those conditions in different ways and all fall through to the band
  // model.
  EXPECT_EQ(Temperature(3, STemperatureParams(r, t, 1), common), planck);
  EXPECT_EQ(Temperature(3, STemperatureParams(c, 0), common), planck);
  EXPECT_EQ(Temperature(3, STemperatureParams(nullptr, t, 3, c, -1), common), planck);
  // Radiance input never takes the scale.
  SCommonParams scaled = common;
  // If the scale were applied, radiance 3 would become 6 or 1.5 and the table would give 40 or 15
  // instead of 30.
  scaled.scale = 2.0;
  EXPECT_EQ(Temperature(3, STemperatureParams(r, t, 3), scaled), 30.0);
}

TEST(UserCalChain, DispatchRefusesPairsWithoutAMemberAndCountZeroTouchesNothing) {
  const double c[] = {1.0, 0.5};
  const SRadianceParams rad(c, 1, 0.0);
  const STemperatureParams temp;
  const SCommonParams com;
  // The destination holds -7 through all the refused calls below, and the check after them shows
  // that none of them wrote to it.
  std::vector<double> src{1.0}, dst{-7.0};
  std::vector<short> counts{3};
  std::vector<int> ints{0};
  // The memory really holds doubles; only the type tag differs, so the refusal has to come from
  // the tag before any element is read.
  const STypedData colour{src.data(), EDataType(10)};
  EXPECT_FALSE(CountsToTemperature(colour, Doubles(dst), 1, rad, temp, com));
  EXPECT_FALSE(CountsToRadiance(Doubles(src), STypedData{ints.data(), Int32}, 1, rad, com));
  EXPECT_FALSE(RadianceToTemperature(STypedData{counts.data(), Int16}, Doubles(dst), 1, temp, com));
  EXPECT_FALSE(RadianceToTemperature(Doubles(src), STypedData{ints.data(), Int32}, 1, temp, com));
  const bool valid[8] = {true};
  const unsigned char map[1] = {0};
  const unsigned idx[1] = {0};
  EXPECT_FALSE(CountsToTemperature(colour, Doubles(dst), map, idx, 1, valid, &rad, &temp, com));
  EXPECT_FALSE(RadianceToTemperature(STypedData{counts.data(), Int16}, Doubles(dst), map, 1, valid,
                                     &temp, com));
  EXPECT_EQ(dst[0], -7.0);
  // With a count of zero the null pointers are never followed, and the call succeeds because the
  // pair of types is a supported one.
  EXPECT_TRUE(CountsToTemperature(STypedData{nullptr, UInt16}, STypedData{nullptr, Flt32}, 0u, rad,
                                  temp, com));
  EXPECT_TRUE(CountsToRadiance(STypedData{nullptr, UInt16}, STypedData{nullptr, Flt32}, nullptr,
                               nullptr, 0, valid, &rad, com));
}

// The largest 64-bit count, 2^64 - 1, has no exact double and rounds up to 2^64, while 2^63 is
// exact. 2^53 + 1 lies midway between two doubles and goes to the even one, 2^53. The inputs rely
// on long being 64 bits wide.
TEST(UserCalChain, SixtyFourBitCountsRoundToTheNearestDoubleAndFloatOverflowIsInfinite) {
  const double c[] = {0.0, 1.0};
  std::vector<unsigned long> big{~0UL, 1UL << 63};
  std::vector<long> near{(1L << 53) + 1};
  std::vector<double> out(2);
  ASSERT_TRUE(CountsToRadiance(STypedData{big.data(), UInt64}, Doubles(out), 2,
                               SRadianceParams(c, 1, 0.0), SCommonParams()));
  EXPECT_EQ(out[0], 18446744073709551616.0);
  EXPECT_EQ(out[1], 9223372036854775808.0);
  // Order 0 with default common parameters passes the count through, so only the conversion to
  // double can change it.
  ASSERT_TRUE(CountsToRadiance(STypedData{near.data(), Int64}, Doubles(out), 1,
                               SRadianceParams(c, 0, 0.0), SCommonParams()));
  EXPECT_EQ(out[0], 9007199254740992.0);
  std::vector<double> huge{1e300, -1e300};
  std::vector<float> f(2);
  ASSERT_TRUE(
      CountsToRadiance(Doubles(huge), Floats(f), 2, SRadianceParams(c, 0, 0.0), SCommonParams()));
  // 1e300 is far above the largest float, about 3.4e38, so narrowing gives infinity with the sign
  // kept.
  EXPECT_EQ(f[0], std::numeric_limits<float>::infinity());
  EXPECT_EQ(f[1], -std::numeric_limits<float>::infinity());
}

// Eight presets: flags gate the offsets and the table and polynomial models; presets 4 to 7
// are settled like 0 to 3, and a map byte of 8 or more gives NaN.
struct SEightPresets {
  // With these coefficients and order -2 the radiance is simply the count minus the offset.
  double c[2] = {0.0, 1.0};
  double r[3] = {1, 2, 4}, t[3] = {10, 20, 40};
  double poly[3] = {5, 1, 0};
  // Six entries cover pixels 0 to 5 only. A map used with this fixture must therefore keep preset
  // 5, whose flag is set, on a pixel below 6.
  std::vector<double> offsets = std::vector<double>(6, 1.0);
  SRadianceParams rad[8];
  STemperatureParams temp[8];
  // Presets 1 and 6 have their flags clear, one in each half of the range.
  bool valid[8] = {true, false, true, true, true, true, false, true};
  SCommonParams common{1.0, Celsius};

  SEightPresets() {
    for (int p = 0; p < 8; ++p) {
      rad[p] = SRadianceParams(c, -2, 0.0);
      temp[p] = STemperatureParams(r, t, 3, poly, 2);
    }
    // The pointer refers to this object's own vector, so a copied SEightPresets would still read
    // the offsets of the object it was copied from.
    rad[1].pixelOffsets = offsets.data();  // flag clear: the constant offset
    rad[5].pixelOffsets = offsets.data();
    temp[2] = STemperatureParams(r, t, 1, poly, 2);              // one point: the polynomial
    temp[3] = STemperatureParams(nullptr, nullptr, 0, poly, 0);  // nothing usable: band
  }
};

TEST(UserCalChain, PresetMapsSettleAllEightPresetsAndGiveNaNBeyond) {
  SEightPresets s;
  // A preset with a clear flag ends in the band model with the constants 5 and 3, so the expected
  // value is computed by the scalar form with the same two numbers.
  const double planck3 = ToTemperaturePlanck(3.0, 5.0, 3.0, 1.0, Celsius);
  std::vector<double> counts{3, 3, 3, 3, 3, 3, 3, 3};
  const unsigned char map[] = {0, 1, 2, 3, 5, 6, 8, 255};
  // Every count is 3. Preset 0 looks it up as 30; preset 2 has a one-point table and uses 5 + 3 =
  // 8; preset 5 takes its offset 1 off and looks up 2, giving 20. Presets 1 and 6 have clear flags
  // and preset 3 has no usable model, so all three give the band result.
  const double expected[] = {30.0, planck3, 8.0, planck3, 20.0, planck3, kNaN, kNaN};
  std::vector<double> out(8, -1.0);
  ASSERT_TRUE(
      CountsToTemperature(Doubles(counts), Doubles(out), map, 8, s.valid, s.rad, s.temp, s.common));
  for (int i = 0; i < 8; ++i) {
    if (std::isnan(expected[i]))
      EXPECT_TRUE(std::isnan(out[i])) << i;
    else
      EXPECT_DOUBLE_EQ(out[i], expected[i]) << "pixel " << i << " preset " << int(map[i]);
  }
  // The index-list form reads the map and the offsets at the listed pixel: 4 (preset 5,
  // offset 1) twice, then 0.
  const unsigned idx[] = {4, 4, 0};
  std::vector<float> listed(3, -1.0f);
  ASSERT_TRUE(CountsToTemperature(Doubles(counts), Floats(listed), map, idx, 3, s.valid, s.rad,
                                  s.temp, s.common));
  EXPECT_EQ(listed[0], 20.0f);
  EXPECT_EQ(listed[1], 20.0f);
  EXPECT_EQ(listed[2], 30.0f);
  std::vector<double> rad(8);
  ASSERT_TRUE(CountsToRadiance(Doubles(counts), Doubles(rad), map, 8, s.valid, s.rad, s.common));
  EXPECT_EQ(rad[1], 3.0);  // flag clear: the constant offset 0
  EXPECT_EQ(rad[4], 2.0);  // preset 5: its offset array
  EXPECT_TRUE(std::isnan(rad[6]));
}

TEST(UserCalLookup, ScalarsGoBothWaysAndReportTheRange) {
  const double r[] = {1, 2, 4}, t[] = {10, 20, 40};
  // The accept flag changes the returned result and not the value: radiance 0.5 gives the end
  // temperature 10 either way, but counts as a success only when values outside the table are
  // accepted.
  struct SCase {
    double value;
    bool accept;
    double emissivity;
    ETempType unit;
    double expected;
    bool result;
  };
  const SCase forward[] = {
      {3, false, 1, Celsius, 30, true},    {0.5, true, 1, Celsius, 10, true},
      {0.5, false, 1, Celsius, 10, false}, {5, false, 1, Celsius, 40, false},
      {3, false, 1, Kelvin, 303.15, true}, {1.5, false, 0.5, Celsius, 30, true}};
  for (const auto& k : forward) {
    double out = -1;
    EXPECT_EQ(ToTemperatureLookup(out, k.value, r, t, 3, k.accept, k.emissivity, k.unit), k.result);
    EXPECT_DOUBLE_EQ(out, k.expected);
  }
  // The inverse multiplies by the emissivity at the end: 30 degrees is radiance 3, or 1.5 at 0.5.
  // The temperature is brought to Celsius before the search, so 86 Fahrenheit and 303.15 Kelvin
  // both land on 30.
  const SCase inverse[] = {
      {30, false, 1, Celsius, 3.0, true},    {30, false, 0.5, Celsius, 1.5, true},
      {86, false, 1, Fahrenheit, 3.0, true}, {303.15, false, 1, Kelvin, 3.0, true},
      {5, true, 1, Celsius, 1.0, true},      {5, false, 1, Celsius, 1.0, false}};
  for (const auto& k : inverse) {
    double out = -1;
    EXPECT_EQ(ToRadianceLookup(out, k.value, r, t, 3, k.accept, k.emissivity, k.unit), k.result);
    EXPECT_NEAR(out, k.expected, 1e-12);
  }
  // Two kinds of failure differ in what they leave behind: a table of one point returns without
  // writing, while a NaN radiance also returns false but stores NaN in the output.
  double untouched = -5;
  EXPECT_FALSE(ToTemperatureLookup(untouched, 3, r, t, 1, true, 1, Celsius));
  EXPECT_FALSE(ToRadianceLookup(untouched, 30, r, t, 1, true, 1, Celsius));
  EXPECT_EQ(untouched, -5);
  EXPECT_FALSE(ToTemperatureLookup(untouched, kNaN, r, t, 3, true, 1, Celsius));
  EXPECT_TRUE(std::isnan(untouched));
}

TEST(UserCalLookup, ArrayFormsStopOutsideAndGiveNaNForNaN) {
  const double r[] = {1, 2, 4}, t[] = {10, 20, 40};
  std::vector<double> src{3, 5, 2}, out(3, -1);
  // Without acceptance the walk ends at the first value outside the table, here 5. The 2 after it
  // would be in range but is not converted, so earlier results stay and the rest of the output is
  // untouched.
  EXPECT_FALSE(ToTemperatureLookup(Doubles(out), Doubles(src), 3, r, t, 3, false, 1, Celsius));
  EXPECT_EQ(out, (std::vector<double>{30, -1, -1}));
  EXPECT_TRUE(ToTemperatureLookup(Doubles(out), Doubles(src), 3, r, t, 3, true, 1, Celsius));
  EXPECT_EQ(out, (std::vector<double>{30, 40, 20}));
  std::vector<double> one(3, -1);
  EXPECT_FALSE(ToTemperatureLookup(Doubles(one), Doubles(src), 3, r, t, 1, true, 1, Celsius));
  EXPECT_EQ(one, (std::vector<double>{-1, -1, -1}));
  // In place, a NaN radiance becomes NaN and the rest still converts; the result says so.
  std::vector<float> inPlace{3, float(kNaN), 2};
  EXPECT_FALSE(ToTemperatureLookup(Floats(inPlace), Floats(inPlace), 3, r, t, 3, true, 1, Celsius));
  EXPECT_EQ(inPlace[0], 30.0f);
  EXPECT_TRUE(std::isnan(inPlace[1]));
  EXPECT_EQ(inPlace[2], 20.0f);
  std::vector<int> ints(3);
  EXPECT_FALSE(ToTemperatureLookup(STypedData{ints.data(), Int32}, Doubles(src), 3, r, t, 3, true,
                                   1, Celsius));
}

TEST(UserCalLookup, PresetFormsSearchLinearlyAndStopAtAPresetAboveThree) {
  const double r[] = {1, 2, 4}, t[] = {10, 20, 40};
  // The preset forms take four tables, one for each of presets 0 to 3, so the map byte 4 has no
  // entry to use. The walk stops there and leaves the following pixel unconverted too, although
  // its preset 2 is usable.
  const double* rs[4] = {r, r, r, r};
  const double* ts[4] = {t, t, t, t};
  const int n[4] = {3, 3, 3, 3};
  const unsigned char map[] = {0, 1, 4, 2};
  std::vector<double> src{1, 3, 3, 3}, out(4, -1);
  EXPECT_FALSE(
      ToTemperatureLookup(Doubles(out), Doubles(src), map, 4, rs, ts, n, true, 1, Celsius));
  EXPECT_EQ(out, (std::vector<double>{10, 30, -1, -1}));
  // Radiance 1 lies exactly on the first table point. This form counts that as outside when
  // acceptance is off, so it fails and writes nothing, whereas with acceptance on the same
  // radiance gave 10 above.
  std::vector<double> first{1}, held(1, -1);
  EXPECT_FALSE(
      ToTemperatureLookup(Doubles(held), Doubles(first), map, 1, rs, ts, n, false, 1, Celsius));
  EXPECT_EQ(held[0], -1);
  // In the preset form a NaN with acceptance on takes the last temperature, 40, and counts as a
  // success; the plain array form stores NaN and returns false.
  std::vector<double> nan{kNaN};
  const unsigned idx[] = {3};
  EXPECT_TRUE(
      ToTemperatureLookup(Doubles(held), Doubles(nan), idx, map, 1, rs, ts, n, true, 1, Celsius));
  EXPECT_EQ(held[0], 40);
}

TEST(UserCalCoeffs, TheRuleByOrderAndUnit) {
  const double c3[] = {0, 0, 0, 1}, c2[] = {1, 2, 3}, c0[] = {7};
  // Order -1 is an empty polynomial, worth 0 degrees Celsius, which the unit then turns into 32,
  // 273.15 or 491.67. The value is divided by the scale first: 4 / 2 = 2 gives 1 + 4 + 12 = 17. At
  // order 0 only the constant counts, so even a NaN or infinite value gives 7, or 280.15 in
  // Kelvin.
  const struct {
    const double* c;
    int order;
    double value, scale;
    ETempType unit;
    double expected;
  } cases[] = {{c2, -1, 5, 1, Celsius, 0.0},   {c2, -1, 5, 1, Fahrenheit, 32.0},
               {c2, -1, 5, 1, Kelvin, 273.15}, {c2, -1, 5, 1, Rankine, 491.66999999999996},
               {c3, 3, 2, 1, Celsius, 8.0},    {c3, 3, 2, 1, Kelvin, 281.15},
               {c2, 2, 4, 2, Celsius, 17.0},   {c2, 2, 4, 2, TempTypeNone, 17.0},
               {c0, 0, kNaN, 1, Celsius, 7.0}, {c0, 0, kInf, 0.0, Kelvin, 280.15}};
  for (const auto& k : cases) {
    // The comparison is exact, which is why the Rankine entry is written as the double the
    // arithmetic yields and not as 491.67. The array form must then give the same bits as the
    // scalar one.
    EXPECT_EQ(ToTemperatureCoeffs(k.value, k.c, k.order, k.scale, k.unit), k.expected) << k.order;
    std::vector<double> src{k.value}, out{-1};
    ASSERT_TRUE(ToTemperatureCoeffs(Doubles(out), Doubles(src), 1, k.c, k.order, k.scale, k.unit));
    EXPECT_EQ(out[0], k.expected);
  }
}

TEST(UserCalCoeffs, OrdersBelowMinusOneReadNothingAndPresetFormsStop) {
  std::vector<double> src{1, 2}, out{-1, -1};
  // The null coefficient pointer makes any read of the coefficients fatal, so the order has to be
  // tested first. The scalar form answers NaN, while the array forms return false and leave the
  // output alone.
  EXPECT_TRUE(std::isnan(ToTemperatureCoeffs(1.0, nullptr, -2, 1.0, Celsius)));
  EXPECT_FALSE(ToTemperatureCoeffs(Doubles(out), Doubles(src), 2, nullptr, -2, 1.0, Celsius));
  const unsigned idx[] = {1, 0};
  EXPECT_FALSE(ToTemperatureCoeffs(Doubles(out), Doubles(src), idx, 2, nullptr, -5, 1.0, Celsius));
  EXPECT_EQ(out, (std::vector<double>{-1, -1}));
  const double c[] = {1, 1};
  const double* cs[4] = {c, c, c, c};
  const int orders[4] = {1, 1, 1, 0};
  // With 1 + x the first two pixels give 2 and 3. Byte 4 at the third pixel ends the walk, so the
  // fourth stays at -1 even though preset 2 is usable.
  const unsigned char map[] = {0, 1, 4, 2, 3};
  std::vector<double> four{1, 2, 3, 4}, got(4, -1);
  EXPECT_FALSE(ToTemperatureCoeffs(Doubles(got), Doubles(four), map, 4, cs, orders, 1.0, Celsius));
  EXPECT_EQ(got, (std::vector<double>{2, 3, -1, -1}));
  const unsigned listed[] = {4};
  EXPECT_FALSE(
      ToTemperatureCoeffs(Doubles(got), Doubles(four), listed, map, 1, cs, orders, 1.0, Celsius));
  std::vector<unsigned short> counts{1};
  EXPECT_FALSE(
      ToTemperatureCoeffs(Doubles(got), STypedData{counts.data(), UInt16}, 1, c, 1, 1.0, Celsius));
}

// Into float, the power series sums in float; the region form sums in double and rounds once.
TEST(UserCalCoeffs, FloatAccumulationOfThePowerSeriesDiffersFromTheRegionForm) {
  // Next to 1 the floats are about 1.19e-7 apart, so adding 1e-8 to a float sum of 1 rounds back
  // to 1 each of the seven times. In double the terms add up to 7e-8, which is more than half that
  // spacing, and the final rounding goes to the next float above 1.
  const double c[] = {1.0, 1e-8, 1e-8, 1e-8, 1e-8, 1e-8, 1e-8, 1e-8};
  std::vector<double> src{1.0};
  std::vector<float> typed(1), region(1);
  ASSERT_TRUE(ToTemperatureCoeffs(Floats(typed), Doubles(src), 1, c, 7, 1.0, Celsius));
  // Area bounds are inclusive, so four zeros describe the single pixel at row 0, column 0.
  ASSERT_TRUE(ToTemperatureCoeffs(Floats(region), Doubles(src), 1, 1, SArea{0, 0, 0, 0}, c, 7, 1.0,
                                  Celsius));
  EXPECT_EQ(typed[0], 1.0f);
  EXPECT_EQ(region[0], static_cast<float>(ToTemperatureCoeffs(1.0, c, 7, 1.0, Celsius)));
  EXPECT_NE(typed[0], region[0]);
}

TEST(UserCalRegions, WalksPackTheirPixelsAsCalcNumPixelsCounts) {
  const double c[] = {0, 1};  // the identity polynomial
  std::vector<double> frame(10 * 4);
  // Each pixel holds its own index, so a result shows directly which pixel was read.
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = double(i);
  std::vector<double> out(12, -1);
  // The area is top, left, bottom, right: rows 1 to 2 and columns 3 to 4. In a frame 10 wide these
  // are pixels 13, 14, 23 and 24, written to the output without gaps.
  const SArea area{1, 3, 2, 4};
  ASSERT_TRUE(ToTemperatureCoeffs(Doubles(out), Doubles(frame), 10, 4, area, c, 1, 1.0, Celsius));
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 5),
            (std::vector<double>{13, 14, 23, 24, -1}));
  EXPECT_EQ(IConverter::CalcNumPixels(10, 4, area), 4u);
  // The mask has its own stride.
  std::vector<unsigned char> mask(13 * 4, 0);
  // The mask is addressed by frame row and column, not relative to the area. The set bytes are row
  // 1, column 4 and row 2, column 3, which select pixels 14 and 23.
  mask[1 * 13 + 4] = mask[2 * 13 + 3] = 1;
  std::fill(out.begin(), out.end(), -1);
  ASSERT_TRUE(ToTemperatureCoeffs(Doubles(out), Doubles(frame), 10, 4, area, mask.data(), 13, c, 1,
                                  1.0, Celsius));
  EXPECT_EQ(std::vector<double>(out.begin(), out.begin() + 3), (std::vector<double>{14, 23, -1}));
  EXPECT_EQ(IConverter::CalcNumPixels(10, 4, area, mask.data(), 13), 2u);
  // A scan line is a row with its first and last column. The first one runs from 7 back to 6 and
  // takes nothing; the second takes columns 0 and 1 of row 2, pixels 20 and 21.
  const std::vector<SScanLine> lines{{3, 7, 6}, {2, 0, 1}};
  std::fill(out.begin(), out.end(), -1);
  ASSERT_TRUE(
      ToTemperaturePlanck(Doubles(out), Doubles(frame), 10, 4, lines, 5.0, 3.0, 1.0, Kelvin));
  EXPECT_EQ(out[0], ToTemperaturePlanck(20.0, 5.0, 3.0, 1.0, Kelvin));
  EXPECT_EQ(out[1], ToTemperaturePlanck(21.0, 5.0, 3.0, 1.0, Kelvin));
  EXPECT_EQ(out[2], -1);
  // CalcNumPixels has to agree with the walk, because a caller sizing its output by this count
  // would otherwise have it too short.
  EXPECT_EQ(IConverter::CalcNumPixels(10, 4, lines), 2u);
  // Reversed ranges take nothing and still succeed.
  std::fill(out.begin(), out.end(), -1);
  EXPECT_TRUE(ToTemperatureCoeffs(Doubles(out), Doubles(frame), 10, 4, SArea{2, 0, 1, 3}, c, 1, 1.0,
                                  Celsius));
  EXPECT_EQ(out[0], -1);
  // An order below -1: refused whole, or NaN for that preset's pixels.
  EXPECT_FALSE(ToTemperatureCoeffs(Doubles(out), Doubles(frame), 10, 4, area, c, -2, 1.0, Celsius));
  EXPECT_EQ(out[0], -1);
  const double* cs[4] = {c, c, c, c};
  const int orders[4] = {1, 1, 1, -2};
  std::vector<unsigned char> map(frame.size(), 0);
  // Pixel 14 alone gets preset 3, whose order is -2. It becomes NaN while pixel 13 still converts
  // with preset 0, and the call as a whole succeeds.
  map[14] = 3;
  ASSERT_TRUE(ToTemperatureCoeffs(Doubles(out), Doubles(frame), map.data(), 10, 4, area, cs, orders,
                                  1.0, Celsius));
  EXPECT_EQ(out[0], 13);
  EXPECT_TRUE(std::isnan(out[1]));
  std::vector<int> ints(4);
  EXPECT_FALSE(ToTemperaturePlanck(STypedData{ints.data(), Int32}, Doubles(frame), 10, 4, area, 5,
                                   3, 1, Kelvin));
}

TEST(UserCalRegions, ARegionReachesTheLastColumns) {
  std::vector<float> frame(65535, 2.0f);
  std::vector<float> out(7, -1.0f);
  const double c[] = {0, 1};
  // Columns 65530 to 65534 are five pixels, and the sixth output element must stay at -1.
  ASSERT_TRUE(ToTemperatureCoeffs(Floats(out), Floats(frame), 65535, 1, SArea{0, 65530, 0, 65534},
                                  c, 1, 1.0, Celsius));
  EXPECT_EQ(std::vector<float>(out.begin(), out.begin() + 6),
            (std::vector<float>{2, 2, 2, 2, 2, -1}));
  EXPECT_EQ(IConverter::CalcNumPixels(65535, 1, SArea{0, 65530, 0, 65534}), 5u);
  // Column 65535 lies past any frame the caller can describe, but the walk still ends.
  std::vector<float> wide(65536, 2.0f);
  // 65535 is the largest 16-bit value, so a 16-bit column counter compared with an inclusive bound
  // would wrap to 0 and never finish. The width may be 0 here because only row 0 is walked.
  ASSERT_TRUE(ToTemperatureCoeffs(Floats(out), Floats(wide), 0, 1, SArea{0, 65533, 0, 65535}, c, 1,
                                  1.0, Celsius));
  EXPECT_EQ(out[2], 2.0f);
}

TEST(UserCalPlanck, TemperatureAndRadianceInvertEachOther) {
  const double l300 = ToRadiancePlanck(300.0, 5.0, 3.0, 1.0, Kelvin);
  EXPECT_NEAR(l300, 1.44e-4, 0.005e-4);
  // 300 Kelvin is 26.85 degrees Celsius.
  EXPECT_NEAR(ToTemperaturePlanck(l300, 5.0, 3.0, 1.0, Celsius), 26.85, 1e-9);
  // Each sample is stepped in Kelvin and then expressed in the unit under test, so all four units
  // cover the same physical range. The emissivity 0.9 goes into both directions and has to cancel
  // out.
  for (ETempType unit : {Celsius, Fahrenheit, Kelvin, Rankine}) {
    for (double k = 200; k <= 2000; k += 50) {
      const double t = unit == Kelvin       ? k
                       : unit == Rankine    ? k * 1.8
                       : unit == Fahrenheit ? k * 1.8 - 459.67
                                            : k - 273.15;
      const double back =
          ToTemperaturePlanck(ToRadiancePlanck(t, 5.0, 3.0, 0.9, unit), 5.0, 3.0, 0.9, unit);
      // The tolerance is relative to the value in its own unit, so it becomes very strict near
      // zero: 250 Kelvin is -9.67 Fahrenheit and allows an error of only about 1e-11.
      EXPECT_NEAR(back, t, std::abs(t) * 1e-12) << k << " K, unit " << unit;
    }
  }
  // The edges are fixed as follows: zero radiance is absolute zero in every unit tried, a zero
  // emissivity makes the radiance and so the temperature infinite, and the negative radiance tried
  // here gives NaN.
  EXPECT_EQ(ToTemperaturePlanck(0.0, 5, 3, 1, Fahrenheit), -459.67);
  EXPECT_EQ(ToTemperaturePlanck(0.0, 5, 3, 1, Rankine), 0.0);
  EXPECT_EQ(ToTemperaturePlanck(1e-4, 5, 3, 0.0, Kelvin), kInf);
  EXPECT_TRUE(std::isnan(ToTemperaturePlanck(-1e-3, 5, 3, 1, Kelvin)));
  EXPECT_EQ(ToRadiancePlanck(0.0, 5, 3, 1, Kelvin), 0.0);
  EXPECT_EQ(ToTemperaturePlanck(1e-4, 5, 3, 1, TempTypeNone),
            ToTemperaturePlanck(1e-4, 5, 3, 1, Celsius));
  std::vector<double> src{1, 2, 3, 4, 5, 1e-4}, out(3, -1);
  // The indices pick the source elements while the results are packed in list order, so index 5
  // may appear twice and fills output places 0 and 2 with the same temperature.
  const unsigned idx[] = {5, 2, 5};
  ASSERT_TRUE(ToTemperaturePlanck(Doubles(out), Doubles(src), idx, 3, 5, 3, 1, Kelvin));
  EXPECT_EQ(out[0], ToTemperaturePlanck(1e-4, 5, 3, 1, Kelvin));
  EXPECT_EQ(out[2], out[0]);
  std::vector<short> shorts(3);
  EXPECT_FALSE(
      ToTemperaturePlanck(STypedData{shorts.data(), Int16}, Doubles(src), 3, 5, 3, 1, Kelvin));
  EXPECT_TRUE(ToTemperaturePlanck(Doubles(out), Doubles(src), 0u, 5, 3, 1, Kelvin));
}

}  // namespace
}  // namespace zvk::reduce
