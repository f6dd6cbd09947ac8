// Data units: display names as a stored format, the calibration-kind tests, and in-band
// black-body radiance against an independent fine integral.

#include "zvk/reduce/Units.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>

namespace zvk::reduce {
namespace {

TEST(UnitsTest, DisplayNamesRoundTripThroughParseUnit) {
  const char* expected[] = {"Counts",       "Radiance (User)",    "Temperature (User)",    "Object Signal",
                            "Radiance (Factory)", "Temperature (Factory)", "RGB (24-bit)", "RGB (48-bit)",
                            "Red Channel",  "Green Channel",      "Blue Channel",          "RGB Average",
                            "Error"};
  for (uint32_t u = 0; u <= 12; ++u) {
    EXPECT_STREQ(UnitToString(static_cast<EUnit>(u)), expected[u]) << u;
    EXPECT_EQ(ParseUnit(UnitToString(static_cast<EUnit>(u))), static_cast<EUnit>(u)) << u;
  }
  EXPECT_STREQ(UnitToString(static_cast<EUnit>(200)), "Error");
  EXPECT_STREQ(UnitToString(static_cast<EUnit>(-1)), "Error");
}

TEST(UnitsTest, ParseUnitIgnoresCaseOnlyAndAcceptsNoOtherForm) {
  struct SCase {
    const char* text;
    EUnit unit;
  } cases[] = {
      {"temperature (factory)", TEMPERATURE_FACTORY},
      {"RGB AVERAGE", RGB_AVERAGE},
      {"rgb (24-BIT)", RGB_24_BIT},
      {"Temperature(Factory)", UNIT_ERROR},
      {" Counts", UNIT_ERROR},
      {"Counts ", UNIT_ERROR},
      {"Count", UNIT_ERROR},
      {"Error", UNIT_ERROR},
      {"", UNIT_ERROR},
      {nullptr, UNIT_ERROR},
  };
  for (const SCase& c : cases) EXPECT_EQ(ParseUnit(c.text), c.unit) << (c.text ? c.text : "(null)");
}

TEST(UnitsTest, CalibrationKinds) {
  for (uint32_t u = 0; u <= 13; ++u) {
    const EUnit unit = static_cast<EUnit>(u);
    EXPECT_EQ(IsFactoryCalUnit(unit), u >= 3 && u <= 5) << u;
    EXPECT_EQ(IsUserCalUnit(unit), u == 1 || u == 2) << u;
  }
}

TEST(RadianceTest, KnownValuesAndGrid) {
  EXPECT_NEAR(Radiance(25, 3, 5, 1), 1.7434e-4, 0.0001e-4);
  EXPECT_NEAR(Radiance(25, 8, 14, 1), 5.3387e-3, 0.0001e-3);
  EXPECT_DOUBLE_EQ(Radiance(25, 3, 5, 2), 2 * Radiance(25, 3, 5, 1));
  // 5.1 / 0.01 lies just below 510 and truncates: the band ends at 5.09.
  EXPECT_DOUBLE_EQ(Radiance(25, 3, 5.1, 1), Radiance(25, 3, 5.09, 1));
  EXPECT_GT(Radiance(25, 3, 5.1, 1), Radiance(25, 3, 5.08, 1));
  // Empty bands: reversed, or both limits on one grid point.
  EXPECT_EQ(Radiance(25, 5, 3, 1), 0.0);
  EXPECT_EQ(Radiance(25, 4.001, 4.009, 1), 0.0);
  // Limits beyond the 32-bit grid are refused rather than truncated undefinedly.
  EXPECT_EQ(Radiance(25, 3, 1e300, 1), 0.0);
  EXPECT_EQ(Radiance(25, std::nan(""), 5, 1), 0.0);
  // So is a band of more grid steps than any infrared band has (2e7 here), which a
  // corrupt calibration could otherwise turn into minutes of work.
  EXPECT_EQ(Radiance(25, 0.01, 200000, 1), 0.0);
}

// An independent integral: scipy's adaptive quadrature of the same Planck form over the
// same grid (start truncated to 0.01 um, ceil of the steps to the truncated end, which can
// reach one step past it). The trapezoid rule on 0.01 um steps agrees to about 1e-5.
TEST(RadianceTest, AgreesWithAFineNumericIntegral) {
  struct SCase {
    double t, start, end;
  } cases[] = {{25, 3, 5}, {25, 8, 14}, {-40, 7.5, 13.5}, {1200, 1.5, 2.5}, {300, 3.456, 4.987}};
  for (const SCase& c : cases) {
    const std::string script =
        "import math,scipy.integrate as si\n"
        "t=" + std::to_string(c.t) + "+273.15\n"
        "a=0.01*int(" + std::to_string(c.start) + "/0.01)\n"
        "b=a+0.01*math.ceil((int(" + std::to_string(c.end) + "/0.01)*0.01-a)/0.01)\n"
        "f=lambda l:11910.7/(l**5*(math.exp(14388.4/(l*t))-1))\n"
        "print(repr(si.quad(f,a,b,epsabs=0,epsrel=1e-12,limit=200)[0]))\n";
    const std::string command = std::string(ZVK_PYTHON3) + " -c '" + script + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    char line[128] = {0};
    ASSERT_NE(fgets(line, sizeof(line), pipe), nullptr);
    ASSERT_EQ(pclose(pipe), 0);
    const double reference = std::stod(line);
    EXPECT_NEAR(Radiance(c.t, c.start, c.end, 1), reference, 2e-5 * reference) << c.t << " " << c.start;
  }
}

}  // namespace
}  // namespace zvk::reduce
