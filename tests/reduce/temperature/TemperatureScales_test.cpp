// Scale names and the twelve formulas, through the in-place conversion of doubles.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "zvk/reduce/ConvertTemperature.h"
#include "zvk/reduce/TemperatureScales.h"

namespace zvk {
namespace {

TEST(TemperatureScales, NamesOfScales) {
  EXPECT_STREQ(TempTypeToString(Celsius), "Celsius");
  EXPECT_STREQ(TempTypeToString(Fahrenheit), "Fahrenheit");
  EXPECT_STREQ(TempTypeToString(Kelvin), "Kelvin");
  EXPECT_STREQ(TempTypeToString(Rankine), "Rankine");
  // 4 is the first code past the four scales and 0xFFFFFFFF the largest 32-bit one, so a name
  // lookup that checks no upper bound, or reads the code as a signed -1, fails here.
  for (uint32_t code : {4u, 5u, 0xFFFFFFFFu})
    EXPECT_STREQ(TempTypeToString(static_cast<ETempType>(code)), "Error") << code;
}

TEST(TemperatureScales, ParseComparesTheWholeTextIgnoringCase) {
  struct SCase {
    const char* text;
    ETempType expected;
  };
  // A comparison that stops at the end of the name would accept "Kelvins" and "Kelvin "; one that
  // stops at the end of the text would accept "K" and the empty text. All four must give
  // TempTypeNone.
  const SCase cases[] = {
      {"Celsius", Celsius},     {"fahrenheit", Fahrenheit}, {"kelvin", Kelvin},
      {"KELVIN", Kelvin},       {"RaNkInE", Rankine},       {" Kelvin", TempTypeNone},
      {"Kelvin ", TempTypeNone}, {"K", TempTypeNone},       {"Kelvins", TempTypeNone},
      {"", TempTypeNone},       {"none", TempTypeNone},
  };
  for (const SCase& c : cases) EXPECT_EQ(ParseTempType(c.text), c.expected) << '"' << c.text << '"';
  EXPECT_EQ(ParseTempType(nullptr), TempTypeNone);
}

// Each ordered pair of different scales has at least two inputs, which pins both the factor and
// the offset of its linear formula.
TEST(TemperatureScales, TwelveFormulasInDouble) {
  struct SCase {
    ETempType from, to;
    double x, expected;
  };
  // Expected values are the doubles the stated operation order gives (not the exact
  // decimals): 0 C is 491.66999999999996 R, 300 K is 26.850000000000023 C.
  const SCase cases[] = {
      {Celsius, Fahrenheit, 100, 212.0},      {Celsius, Fahrenheit, -40, -40.0},
      {Celsius, Fahrenheit, 37, 98.60000000000001},
      {Celsius, Kelvin, 0, 273.15},          {Celsius, Kelvin, 26.85, 300.0},
      {Celsius, Rankine, 0, 491.66999999999996}, {Celsius, Rankine, 25, 536.67},
      {Fahrenheit, Celsius, 32, 0.0},        {Fahrenheit, Celsius, 212, 100.0},
      {Fahrenheit, Celsius, 10, -12.222222222222221}, {Fahrenheit, Celsius, -40, -40.0},
      {Fahrenheit, Kelvin, 32, 273.15},      {Fahrenheit, Kelvin, 0, 255.37222222222223},
      {Fahrenheit, Rankine, 32, 491.67},     {Fahrenheit, Rankine, 0, 459.67},
      {Kelvin, Celsius, 300, 26.850000000000023}, {Kelvin, Celsius, 273.15, 0.0},
      {Kelvin, Fahrenheit, 300, 80.32999999999998}, {Kelvin, Fahrenheit, 0, -459.67},
      {Kelvin, Rankine, 300, 540.0},         {Kelvin, Rankine, 1, 1.8},
      {Rankine, Celsius, 491.67, 0.0},       {Rankine, Celsius, 0, -273.15},
      {Rankine, Fahrenheit, 491.67, 32.0},   {Rankine, Fahrenheit, 0, -459.67},
      {Rankine, Kelvin, 540, 300.0},         {Rankine, Kelvin, 1.8, 1.0},
  };
  for (const SCase& c : cases) {
    double v = c.x;
    CMath::ConvertTemperature(&v, 1, c.from, c.to);
    // Exact equality is intended: computing 0 C as x * 1.8 + 491.67 would give 491.67 and fail,
    // although it is the same formula on paper.
    EXPECT_EQ(v, c.expected) << c.from << "->" << c.to << " of " << c.x;
  }
}

TEST(TemperatureScales, InPlaceIntegersTruncateTowardZero) {
  struct SCase {
    ETempType from, to;
    int x, expected;
  };
  // The inputs separate truncation from other roundings: 10 F is -12.22 C, which floor would make
  // -13, and 37 C is 98.6 F, which rounding to nearest would make 99.
  const SCase cases[] = {
      {Celsius, Rankine, 0, 491}, {Fahrenheit, Celsius, 10, -12}, {Kelvin, Celsius, 300, 26},
      {Kelvin, Fahrenheit, 300, 80}, {Celsius, Fahrenheit, 37, 98},
  };
  for (const SCase& c : cases) {
    int v = c.x;
    CMath::ConvertTemperature(&v, 1, c.from, c.to);
    EXPECT_EQ(v, c.expected) << c.from << "->" << c.to << " of " << c.x;
  }
  // A result the type cannot hold saturates instead of wrapping (-17 once became 65519).
  unsigned short u = 0;
  CMath::ConvertTemperature(&u, 1, Fahrenheit, Celsius);
  EXPECT_EQ(u, 0);
  u = 40000;
  // 40000 * 1.8 + 32 is 72032, above the 16-bit maximum of 65535; keeping only the low bits would
  // give 6496.
  CMath::ConvertTemperature(&u, 1, Celsius, Fahrenheit);
  EXPECT_EQ(u, 65535);
}

TEST(TemperatureScales, InPlaceFloatRoundsToFloat) {
  float f = 20;
  CMath::ConvertTemperature(&f, 1, Celsius, Kelvin);
  // Widening a float to double is exact, so this compares with the float nearest to 293.15, about
  // 6.1e-6 below it.
  EXPECT_EQ(static_cast<double>(f), 293.1499938964844);
}

TEST(TemperatureScales, InPlaceWithoutFormulaTouchesNothing) {
  const std::vector<double> original = {1.5, -2.0, 300.0};
  const ETempType none = TempTypeNone;
  const ETempType pairs[][2] = {{Kelvin, none}, {none, Kelvin}, {none, none}, {Kelvin, Kelvin},
                                {static_cast<ETempType>(7), Celsius}};
  for (const auto& p : pairs) {
    std::vector<double> v = original;
    CMath::ConvertTemperature(v.data(), 3, p[0], p[1]);
    EXPECT_EQ(v, original) << p[0] << "->" << p[1];
  }
  // This pair does have a formula, so only the count of 0 keeps the elements unchanged.
  std::vector<double> v = original;
  CMath::ConvertTemperature(v.data(), 0, Celsius, Kelvin);
  EXPECT_EQ(v, original);
}

TEST(TemperatureScales, InPlaceLongArrayMatchesSingleValues) {
  // Long enough to be spread over the task scheduler.
  std::vector<long> values(40001);
  // The inputs run from -500000 to 980000, so both signs are truncated: the second one, -499963,
  // becomes -899933.4 and is stored as -899933.
  for (size_t i = 0; i < values.size(); ++i) values[i] = static_cast<long>(i * 37) - 500000;
  std::vector<long> whole = values;
  CMath::ConvertTemperature(whole.data(), static_cast<unsigned>(whole.size()), Kelvin, Rankine);
  for (size_t i = 0; i < values.size(); ++i) {
    long one = values[i];
    CMath::ConvertTemperature(&one, 1, Kelvin, Rankine);
    // Stops at the first mismatch, since a fault in splitting the array could otherwise report
    // thousands of elements.
    ASSERT_EQ(whole[i], one) << i;
  }
}

}  // namespace
}  // namespace zvk
