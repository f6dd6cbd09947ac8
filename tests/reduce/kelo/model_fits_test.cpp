// The fits of a page against numpy and scipy on the same data.

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "../calmath/PythonReference.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

using test::NumbersText;
using test::RunPythonNumbers;

// x values, then y values, then the numbers the script prints.
std::vector<double> Reference(const std::string& script, const std::vector<double>& x, const std::vector<double>& y) {
  return RunPythonNumbers(script, NumbersText(x) + NumbersText(y));
}

constexpr const char* kLoad = R"(
import sys, numpy as np
v = np.loadtxt(sys.argv[1]); n = len(v) // 2; x, y = v[:n], v[n:]
)";

struct KeloFitTest : ::testing::Test {
  void SetUp() override {
    file.SetSpectralResponseTophat(7.5, 13.5, 0.001);
    page = file.AddPage();
    // Counts that bend a little, as a real detector's do, plus a disabled outlier.
    const double temperatures[] = {-10, 5, 20, 35, 50, 65, 80};
    for (double t : temperatures) {
      const double l = file.CalcRadiance(t, 0.98);
      page->AddPoint(t, 0.98, 2000 + 1e6 * l - 5e6 * l * l + 3 * std::sin(t), true);
    }
    page->AddPoint(90, 0.98, 99999, false);
  }
  CKeloFile file;
  std::shared_ptr<CKeloFile::SCalPage> page;
};

TEST_F(KeloFitTest, CountsToRadianceMatchesNumpy) {
  for (unsigned order : {1u, 2u, 3u}) {
    page->setPolyOrder(order);
    std::vector<double> x, y;
    page->GetMeasurement(x, false);
    page->GetRadiance(y, false);
    const std::string script = std::string(kLoad) + "c = np.polyfit(x, y, " + std::to_string(order) +
                               ")[::-1]\nf = np.polyval(c[::-1], x)\n"
                               "print(*c, *f, np.corrcoef(f, y)[0, 1] ** 2)\n";
    const std::vector<double> ref = Reference(script, x, y);
    ASSERT_EQ(ref.size(), order + 1 + x.size() + 1) << "python3 did not run";
    ASSERT_EQ(page->coeffs.size(), order + 1);
    for (size_t i = 0; i < x.size(); ++i) {
      // Fitted radiances agree to far below the scatter of the data.
      EXPECT_NEAR(PolyValue(x[i], page->coeffs), ref[order + 1 + i], 1e-9 * std::fabs(ref[order + 1 + i]))
          << "order " << order << " point " << i;
    }
    EXPECT_NEAR(page->coeffs[1], ref[1], 1e-6 * std::fabs(ref[1])) << order;
    EXPECT_NEAR(page->coeffR2, ref.back(), 1e-12) << order;
  }
}

TEST_F(KeloFitTest, RadianceToTemperatureMatchesNumpy) {
  page->SetLookup(-20, 120, 1, 1);
  ASSERT_EQ(page->lookupTemperature.size(), 141u);
  for (unsigned order : {2u, 4u, 6u}) {
    page->setTempPolyOrder(order);
    const std::string script = std::string(kLoad) + "c = np.polyfit(x, y, " + std::to_string(order) +
                               ")\nf = np.polyval(c, x)\nprint(*f, np.corrcoef(f, y)[0, 1] ** 2)\n";
    const std::vector<double> ref = Reference(script, page->lookupRadiance, page->lookupTemperature);
    ASSERT_EQ(ref.size(), 142u) << "python3 did not run";
    // The normal equations of a degree-6 fit lose digits that numpy's QR keeps; the
    // fitted temperatures must still agree to a millikelvin.
    for (size_t i = 0; i < 141; ++i) {
      EXPECT_NEAR(PolyValue(page->lookupRadiance[i], page->tempCoeffs), ref[i], 1e-3) << order << " " << i;
    }
    EXPECT_NEAR(page->tempCoeffR2, ref.back(), 1e-9) << order;
  }
  // The reverse table fit goes temperature to radiance.
  std::vector<double> reverse;
  ASSERT_TRUE(page->CalcReverseTempCoefficients(reverse));
  EXPECT_NEAR(PolyValue(50.0, reverse), file.CalcRadiance(50, 1), 1e-4 * file.CalcRadiance(50, 1));
}

TEST_F(KeloFitTest, RbfModelMatchesScipyLevenbergMarquardt) {
  page->SetLookup(0, 150, 1, 1);
  page->setRbfEnabled(true);
  std::vector<double> kelvin;
  for (double t : page->lookupTemperature) kelvin.push_back(t + 273.15);
  const double width = 6.0, centre = 10.5;
  const std::string script = std::string(kLoad) +
                             "from scipy.optimize import least_squares\n"
                             "p0 = [" + std::to_string(width) + " * 11910.66 / " + std::to_string(centre) +
                             " ** 5, 14388.3 / " + std::to_string(centre) +
                             "]\n"
                             "r = least_squares(lambda p: y - p[1] / np.log(1.0 + p[0] / x), p0, method='lm',"
                             " xtol=1e-15, ftol=1e-15, gtol=1e-15)\n"
                             "f = r.x[1] / np.log(1.0 + r.x[0] / x)\n"
                             "print(r.x[0], r.x[1], np.corrcoef(f, y)[0, 1] ** 2)\n";
  const std::vector<double> ref = Reference(script, page->lookupRadiance, kelvin);
  ASSERT_EQ(ref.size(), 3u) << "python3 did not run";
  EXPECT_NEAR(page->rbfR, ref[0], 1e-6 * ref[0]);
  EXPECT_NEAR(page->rbfB, ref[1], 1e-6 * ref[1]);
  EXPECT_EQ(page->rbfF, 1.0);
  EXPECT_NEAR(page->rbfR2, ref[2], 1e-12);
  // Over this wide band the two-parameter model follows the table to half a kelvin.
  const double l = page->lookupRadiance[75];
  EXPECT_NEAR(page->rbfB / std::log(page->rbfR / l + page->rbfF) - 273.15, 75.0, 0.5);
}

TEST_F(KeloFitTest, ReverseCountsFitInvertsTheForwardLine) {
  page->setPolyOrder(1);
  std::vector<double> reverse;
  ASSERT_TRUE(page->CalcReverseCoefficients(reverse));
  ASSERT_EQ(reverse.size(), 2u);
  const double counts = 3000;
  EXPECT_NEAR(PolyValue(PolyValue(counts, page->coeffs), reverse), counts, 1.0);
}

}  // namespace
}  // namespace zvk
