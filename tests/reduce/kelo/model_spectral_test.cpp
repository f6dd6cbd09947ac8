// Spectral responses, the working axis and the in-band integrations of a Kelo file.

#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../calmath/PythonReference.h"
#include "zvk/reduce/CalibrationMath.h"
#include "zvk/reduce/KeloFile.h"

namespace zvk {
namespace {

// gtest builds a new fixture for each test, so every test starts with an unloaded CKeloFile and a
// temporary directory of its own. The order of calls on `file` matters only within one test.
struct KeloSpectralTest : ::testing::Test {
  void SetUp() override {
    // mkdtemp writes the unique suffix over the X characters, so the template has to be a writable
    // array and not a pointer to a literal.
    char pattern[] = "/tmp/zvk_kelo_spectral_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir = pattern;
  }
  void TearDown() override { std::filesystem::remove_all(dir); }

  // A two-column curve file sampled every `step` from `from` to `to` with `value(x)`.
  template <typename F>
  std::string Curve(const std::string& name, double from, double to, double step, F value) {
    const std::string path = dir + "/" + name;
    std::ofstream out(path);
    // The step count is rounded, not truncated: (5 - 3) / 0.1 may come out just under 20, and
    // truncation would then lose the last sample. n steps give n + 1 lines.
    const int n = static_cast<int>(std::lround((to - from) / step));
    char line[64];
    for (int i = 0; i <= n; ++i) {
      // Multiplying instead of adding up the step keeps rounding errors from growing along the
      // curve.
      const double x = from + i * step;
      std::snprintf(line, sizeof line, "%.10g %.10g\n", x, value(x));
      out << line;
    }
    return path;
  }

  std::string Text(const std::string& name, const std::string& text) {
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the text is written out before
    // a caller opens the path.
    std::ofstream(path) << text;
    return path;
  }

  // Wavenumber rows: 2000 to 3333 1/cm, that is 3 to 5 micrometres, transmission 0.8.
  std::string Modtran() {
    std::string text = " hand-made atmosphere\n FREQ TOT_TRANS PTH_THRML\n";
    // As wavelengths, 10000 / k, the rows run from 5.13 down to 2.94 micrometres and so cover the
    // 3 to 5 band with a margin at both ends. The third column grows from 0.001950 to 0.003400, so
    // the path curve varies over the band while the transmission stays flat.
    for (int k = 1950; k <= 3400; k += 50) {
      text += " " + std::to_string(k) + ".0 0.8 " + std::to_string(1e-6 * k) + " 0.0\n";
    }
    return Text("atmosphere.txt", text + " -9999.\n");
  }

  std::string dir;
  CKeloFile file;
};

// Right-rectangle rule: each interval takes the value at its upper end, so y[0] never counts and
// fewer than two samples give 0. For x = {1, 2, 4} and y = {9, 3, 5} the sum is 1 * 3 + 2 * 5 =
// 13. Tests hold CKeloFile's integrals to this sum almost to rounding, so both must use the same
// rule.
double RectRule(const std::vector<double>& x, const std::vector<double>& y) {
  double sum = 0;
  for (size_t i = 1; i < x.size(); ++i) sum += (x[i] - x[i - 1]) * y[i];
  return sum;
}

TEST_F(KeloSpectralTest, NewFileHasNoResponse) {
  EXPECT_EQ(file.CalcRadiance(25, 1), 0);
  // The vectors start with one element each to show that the getter empties them when there is no
  // response.
  std::vector<double> w{1}, v{1};
  file.GetFinalSpectralResponse(w, v);
  EXPECT_TRUE(w.empty());
  EXPECT_TRUE(v.empty());
  EXPECT_EQ(file.spectralResponseStatus, CKeloFile::StatusNotLoaded);
  EXPECT_EQ(file.CalcTao(), 1);
  EXPECT_EQ(file.CalcPathThermal(), 0);
}

TEST_F(KeloSpectralTest, InBandRadianceMatchesAFineIntegral) {
  file.SetSpectralResponseTophat(3, 5, 0.001);
  std::vector<double> w, v;
  file.GetSpectralResponse(w, v);
  ASSERT_EQ(w.size(), 2001u);
  double low = 0, high = 0;
  file.GetBandpass(low, high);
  EXPECT_EQ(low, 3);
  EXPECT_EQ(high, 5);
  // scipy's adaptive quadrature of the Planck curve over the band is the independent
  // figure; the right-rectangle rule on a 1 nm grid is within 0.1 % of it.
  const std::string script = R"(
import numpy as np
from scipy.integrate import quad
for t, e in ((0.0, 1.0), (35.0, 0.9), (300.0, 0.5)):
    k = t + 273.15
    print(quad(lambda l: e * 11910.06 / (l ** 5 * (np.exp(14388.3 / (l * k)) - 1.0)), 3.0, 5.0, epsabs=0, epsrel=1e-12)[0])
)";
  const std::vector<double> ref = test::RunPythonNumbers(script, "");
  // The test has to stop here on a short result, because the loop below indexes `ref` without a
  // check.
  ASSERT_EQ(ref.size(), 3u) << "python3 did not run";
  const double cases[][2] = {{0, 1}, {35, 0.9}, {300, 0.5}};
  for (int i = 0; i < 3; ++i) {
    const double radiance = file.CalcRadiance(cases[i][0], cases[i][1]);
    EXPECT_NEAR(radiance, ref[i], 1e-3 * ref[i]) << cases[i][0];
    std::vector<double> planck;
    Planck(w, planck, cases[i][0], cases[i][1]);
    // The same rule on the same grid must agree to rounding, hence 1e-12; the scipy comparison
    // above leaves room for the error of the rule itself.
    EXPECT_NEAR(radiance, RectRule(w, planck), 1e-12 * ref[i]);
  }
  EXPECT_GT(file.CalcRadiance(60, 1), file.CalcRadiance(40, 1));
}

TEST_F(KeloSpectralTest, ReversedTophatKeepsAnAscendingAxis) {
  file.SetSpectralResponseTophat(5, 3, 0.001);
  std::vector<double> w, v;
  file.GetSpectralResponse(w, v);
  ASSERT_EQ(w.size(), 2001u);
  EXPECT_EQ(w.front(), 3);
  EXPECT_EQ(w.back(), 5);
  // Only the axis is put in ascending order; the band edges keep the order in which they were
  // passed.
  EXPECT_EQ(file.bandpassLow, 5);
  EXPECT_EQ(file.bandpassHigh, 3);
}

TEST_F(KeloSpectralTest, TophatStepFromDamagedSettingsIsRefused) {
  file.SetSpectralResponseTophat(3, 5, 1e-9);  // two billion samples
  EXPECT_TRUE(file.spectralResponse.wavelengths.empty());
  EXPECT_EQ(file.CalcRadiance(25, 1), 0);
}

TEST_F(KeloSpectralTest, MissingResponseFileFallsBackToTophat) {
  // The top-hat comes first because it is what the failed load falls back to: the band from 8 to
  // 12 at 0.01 stays in force, 400 steps and so 401 samples. The requested path is stored all the
  // same.
  file.SetSpectralResponseTophat(8, 12, 0.01);
  const std::string missing = dir + "/none.txt";
  EXPECT_EQ(file.SetSpectralResponseFile(missing), CKeloFile::StatusNoFile);
  EXPECT_EQ(file.spectralResponseType(), 0);
  EXPECT_TRUE(file.useTophat);
  EXPECT_EQ(file.spectralResponseFile, missing);
  EXPECT_EQ(file.adjustedResponse.wavelengths.size(), 401u);
  EXPECT_EQ(file.bandpassLow, 8);
}

TEST_F(KeloSpectralTest, ResponseFileStatusesScalingAndBand) {
  EXPECT_EQ(file.SetSpectralResponseFile(Text("one.txt", "4.0 1.0\n")), CKeloFile::StatusTooFewValues);
  EXPECT_EQ(file.SetSpectralResponseFile(Text("bad.txt", "4.0\n")), CKeloFile::StatusUnreadable);
  // A peak of 2 between 3.4 and 4.6; after scaling, samples above 0.5 run from 3.5 to 4.5.
  const std::string path = Curve("peak.txt", 3, 5, 0.1, [](double x) { return std::fabs(x - 4) < 0.55 ? 2.0 : 0.4; });
  EXPECT_EQ(file.SetSpectralResponseFile(path), CKeloFile::StatusLoaded);
  EXPECT_EQ(file.spectralResponseType(), 1);
  EXPECT_FALSE(file.useTophat);
  // Scaling to the peak turns 2.0 into 1.0 and 0.4 into 0.2, so the 0.5 threshold falls between
  // the two levels.
  EXPECT_DOUBLE_EQ(*std::max_element(file.spectralResponse.values.begin(), file.spectralResponse.values.end()), 1.0);
  EXPECT_NEAR(file.bandpassLow, 3.5, 1e-9);
  EXPECT_NEAR(file.bandpassHigh, 4.5, 1e-9);
}

TEST_F(KeloSpectralTest, WorkingAxisFromADamagedFileIsRefused) {
  // Two points a billion micrometres apart would give 1e11 samples at 0.01 um.
  EXPECT_EQ(file.SetSpectralResponseFile(Text("wide.txt", "3 1\n1e9 1\n")), CKeloFile::StatusLoaded);
  // The status tells only how reading the file went. A load can succeed while the working axis
  // stays empty, and the radiance is then 0.
  EXPECT_TRUE(file.adjustedResponse.wavelengths.empty());
  EXPECT_EQ(file.CalcRadiance(25, 1), 0);
  // Descending wavelengths give no usable axis either, rather than a negative step.
  EXPECT_EQ(file.SetSpectralResponseFile(Text("down.txt", "5 0.2\n4 1\n3 0.3\n")), CKeloFile::StatusLoaded);
  EXPECT_TRUE(file.adjustedResponse.wavelengths.empty());
}

TEST_F(KeloSpectralTest, WorkingAxisResampling) {
  struct Case {
    double step;
    size_t samples;
  };
  // A curve coarser than 0.01 is resampled at 0.01, giving 2 / 0.01 = 200 steps and 201 samples. A
  // finer one keeps its own step: 2 / 0.002 = 1000 steps and 1001 samples.
  for (const Case c : {Case{0.05, 201}, Case{0.002, 1001}}) {
    ASSERT_EQ(file.SetSpectralResponseFile(Curve("r.txt", 3, 5, c.step, [](double) { return 1.0; })), 0);
    EXPECT_EQ(file.adjustedResponse.wavelengths.size(), c.samples) << c.step;
    EXPECT_DOUBLE_EQ(file.adjustedResponse.wavelengths.back(), 5.0);
  }
}

TEST_F(KeloSpectralTest, AdditionalResponsesMultiplyIn) {
  file.SetSpectralResponseTophat(3, 5, 0.001);
  const double bare = file.CalcRadiance(50, 1);
  EXPECT_EQ(file.AddAdditionalResponse(dir + "/missing.txt", true), CKeloFile::StatusNoFile);
  EXPECT_EQ(file.additionalResponseCount(), 0u);
  const auto page = file.AddPage();
  // The point is added once and then only read: its radiance must follow each later change to the
  // responses.
  const auto p = page->AddPoint(50, 1, 1000, true);
  ASSERT_EQ(file.AddAdditionalResponse(Curve("half.txt", 2, 6, 0.5, [](double) { return 0.5; }), true), 0);
  EXPECT_NEAR(file.CalcRadiance(50, 1), 0.5 * bare, 1e-12 * bare);
  EXPECT_NEAR(p->radiance, 0.5 * bare, 1e-12 * bare);  // pages were updated
  EXPECT_EQ(file.indexOf(file.additionalResponse(0)), 0);
  ASSERT_TRUE(file.SetAdditionalResponseEnabled(0, false));
  EXPECT_DOUBLE_EQ(p->radiance, bare);
  EXPECT_FALSE(file.SetAdditionalResponseEnabled(1, true));
  // Enabled again first, so that the return to the bare value below is due to the removal and not
  // to the disabled state.
  ASSERT_TRUE(file.SetAdditionalResponseEnabled(0, true));
  ASSERT_TRUE(file.RemoveAdditionalResponse(0));
  EXPECT_DOUBLE_EQ(p->radiance, bare);
  EXPECT_FALSE(file.RemoveAdditionalResponse(0));
}

TEST_F(KeloSpectralTest, AtmosphereCurvesOnlyWithFlagsAndALoadedFile) {
  file.SetSpectralResponseTophat(3, 5, 0.001);
  const auto page = file.AddPage();
  const auto p = page->AddPoint(40, 1, 1000, true);
  const double bare = file.CalcRadiance(40, 1);
  // Loading alone changes nothing: without a flag the transmission counts as 1 and the path
  // radiance as 0.
  ASSERT_EQ(file.SetModtranFile(Modtran(), CKeloFile::ModtranNone), CKeloFile::StatusLoaded);
  EXPECT_DOUBLE_EQ(file.CalcRadiance(40, 1), bare);
  EXPECT_EQ(file.CalcTao(), 1);
  EXPECT_EQ(file.CalcPathThermal(), 0);

  file.SetModtranFlags(CKeloFile::ModtranTotalTrans);
  EXPECT_NEAR(file.CalcRadiance(40, 1), 0.8 * bare, 1e-9 * bare);
  EXPECT_NEAR(p->radiance, 0.8 * bare, 1e-9 * bare);
  EXPECT_NEAR(file.CalcTao(), 0.8, 1e-12);
  EXPECT_DOUBLE_EQ(file.CalcRadianceNoModtran(40, 1), bare);

  // With this value both curves take part: the transmission scales the target's radiance and the
  // path radiance is added to it.
  file.SetModtranFlags(static_cast<CKeloFile::EModtranFlags>(3));
  std::vector<double> w, s, pathW, path;
  file.GetSpectralResponse(w, s);
  file.GetModtranPathTherml(pathW, path);
  // The path curve comes back on the response's own axis; the element-wise product below depends
  // on that.
  ASSERT_EQ(path.size(), w.size());
  std::vector<double> sp(w.size());
  for (size_t i = 0; i < w.size(); ++i) sp[i] = s[i] * path[i];
  const double pathRadiance = RectRule(w, sp);
  EXPECT_GT(pathRadiance, 0);
  // Emissivity 0 removes the target's share, so the temperature no longer matters and only the
  // path radiance is left.
  for (double t : {-40.0, 20.0, 500.0}) EXPECT_NEAR(file.CalcRadiance(t, 0), pathRadiance, 1e-12 * pathRadiance);
  EXPECT_NEAR(file.CalcPathThermal(), pathRadiance, 1e-12 * pathRadiance);
  EXPECT_NEAR(file.CalcRadiance(40, 1), 0.8 * bare + pathRadiance, 1e-9 * bare);

  std::vector<double> fx, fy;
  file.GetFinalPlanck(fx, fy, 40, 1);
  // The final curve already contains response, transmission and path, so its plain integral equals
  // the in-band radiance.
  EXPECT_NEAR(RectRule(fx, fy), file.CalcRadiance(40, 1), 1e-9 * bare);

  // A failed load leaves the flags set but the curves out of play.
  EXPECT_EQ(file.SetModtranFile(dir + "/gone.txt", static_cast<CKeloFile::EModtranFlags>(3)), CKeloFile::StatusNoFile);
  EXPECT_DOUBLE_EQ(file.CalcRadiance(40, 1), file.CalcRadianceNoModtran(40, 1));
}

TEST_F(KeloSpectralTest, TaoOfAZeroResponseIsOne) {
  // A response of zeros weights nothing: the band transmission must not be 0 / 0.
  ASSERT_EQ(file.SetSpectralResponseFile(Curve("zero.txt", 3, 5, 0.1, [](double) { return 0.0; })), 0);
  ASSERT_EQ(file.SetModtranFile(Modtran(), CKeloFile::ModtranTotalTrans), 0);
  EXPECT_EQ(file.CalcTao(), 1.0);
}

TEST_F(KeloSpectralTest, ReflectedRadianceForms) {
  file.SetSpectralResponseTophat(8, 12, 0.001);
  const double base = file.CalcRadiance(30, 0.9);
  EXPECT_DOUBLE_EQ(file.CalcRadianceEx(30, 0.9, 0.25), base + 0.25);
  // The surroundings at 20 degrees are reflected with 1 - 0.9 = 0.1, scaled by 0.5, so they count
  // like a source of emissivity 0.05.
  EXPECT_DOUBLE_EQ(file.CalcRadianceEx(30, 0.9, 20, 0.5), base + file.CalcRadiance(20, 0.1 * 0.5));
  EXPECT_DOUBLE_EQ(file.CalcRadianceEx(30, 0.9, CKeloFile::ReflectedConstant, 20, 0.5, 0.25), base + 0.25);
  // A type outside the enumerators adds no reflected term, whatever the other arguments hold.
  EXPECT_DOUBLE_EQ(file.CalcRadianceEx(30, 0.9, static_cast<CKeloFile::EReflectedRadianceType>(9), 20, 0.5, 0.25),
                   base);
}

}  // namespace
}  // namespace zvk
