// The Norrvik measurement model: the count laws, clipping and its status bytes in the
// single-value, array and range forms, the signal-temperature law and its guards, the
// atmosphere model and the degenerate parameters. measconv_ref.py holds whole tables to
// the python model.

#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <gtest/gtest.h>

#include "NorrvikCalibration.h"
#include "zvk/reduce/MeasConv.h"

namespace zvk::test {
namespace {

using reduce::CMeasConv;

// Limits so far apart that only the count range bounds the clip levels (without any
// calibration constants the signal of an infinitely hot object is 0, and so is the
// overflow level).
SCalibParams WideCalib() {
  SCalibParams c = NorrvikCalib();
  c.hardUpperLimit = c.softUpperLimit = 1e5f;
  c.hardLowerLimit = c.softLowerLimit = 0.0f;
  return c;
}

// Default adjustment, ε = τ = 1 (K1 1, K2 0), so counts are power and object signal.
CMeasConv DefaultModel(bool narrowCalib = false) {
  SObjectParams o;
  o.emissivity = 1.0f;
  o.extOpticsTransmission = 1.0f;
  o.estAtmosphericTransmission = 1.0f;
  o.reflectedTemp = o.atmosphereTemp = o.extOpticsTemp = 293.15f;
  const SCalibParams c = narrowCalib ? NorrvikCalib() : WideCalib();
  return CMeasConv(nullptr, &o, &c);
}

TEST(MeasConvTest, ANewModelHoldsTheDefaults) {
  const CMeasConv m;
  EXPECT_TRUE(m.isClipOn());
  EXPECT_EQ(m.getMeasAmbObjSig(), -1.0);
  EXPECT_FALSE(m.objParSet);
  EXPECT_FALSE(m.calibParSet);
  EXPECT_EQ(m.adjPar.gain, 1.0f);
  EXPECT_EQ(m.adjPar.minCounts, 1);
  EXPECT_EQ(m.adjPar.maxCounts, 65534);
  EXPECT_EQ(m.K1, 0.0);
  EXPECT_EQ(m.oflwPow, 0.0);
  SObjectParams out;
  out.distance = 7.0f;
  m.getObjPar(out);
  EXPECT_EQ(out.distance, 7.0f);
}

// Counts are power under the default adjustment.
TEST(MeasConvTest, DefaultAdjustmentAndCountsZero) {
  const CMeasConv m = DefaultModel();
  EXPECT_DOUBLE_EQ(m.K1, 1.0);
  EXPECT_DOUBLE_EQ(m.K2, 0.0);
  EXPECT_EQ(m.imgToPow(1234), 1234.0);
  EXPECT_EQ(m.imgToPow(0), 0.0);
  EXPECT_EQ(m.imgToPow(-5), 1.0);
  EXPECT_EQ(m.imgToPow(70000), 65535.0);
  EXPECT_EQ(m.oflwPow, 65534.0);
  EXPECT_EQ(m.uflwPow, 1.0);
  uint8_t st = 9;
  EXPECT_EQ(m.imgToObjectSignal(0, &st), 1.0);
  EXPECT_EQ(st, 2);
  EXPECT_EQ(m.imgToObjectSignal(65535, &st), 65534.0);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(m.imgToObjectSignal(1, &st), 1.0);
  EXPECT_EQ(st, 1);
  EXPECT_EQ(m.imgToObjectSignal(500, &st), 500.0);
  EXPECT_EQ(st, 0);
  // Counts 0 in the array and range forms: 32 plus the clip result.
  const uint16_t src[] = {0, 500, 65535};
  float dst[3];
  uint8_t status[3];
  m.imgToObjectSignal(dst, src, status, 3);
  EXPECT_EQ(status[0], 34);
  EXPECT_EQ(status[1], 0);
  EXPECT_EQ(status[2], 4);
  EXPECT_EQ(dst[0], 1.0f);
  m.imgToObjectSignal(0, 0, dst, status);
  EXPECT_EQ(status[0], 34);
}

TEST(MeasConvTest, FloatSourcesAreTruncatedAndFlagged) {
  const CMeasConv m = DefaultModel();
  struct SCase {
    float src;
    uint8_t status;
    float signal;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const SCase cases[] = {
      {-0.5f, 32 | 2, 1.0f},  // no data, then raised to the underflow level
      {-1.5f, 2 | 1, 1.0f},   // read as count 1, inside the clip levels but out of band
      {70000.0f, 4 | 4, 65534.0f},
      {700.9f, 0, 700.0f},
      {std::nanf(""), 32 | 2, 1.0f},
      {inf, 4 | 4, 65534.0f},
      {-inf, 2 | 1, 1.0f},
      {1e30f, 4 | 4, 65534.0f},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.src);
    float dst = -7.0f;
    uint8_t st = 99;
    m.imgToObjectSignal(&dst, &c.src, &st, 1);
    EXPECT_EQ(st, c.status);
    EXPECT_EQ(dst, c.signal);
  }
}

// Clipping off never clips; without a status array the array forms never clip while the
// single-value forms do.
TEST(MeasConvTest, ClippingOffAndNoStatusNeverClip) {
  CMeasConv m = DefaultModel(true);
  const float src[] = {0.0f, -3.0f, 80000.0f, 65535.0f};
  float dst[4];
  m.imgToObjectSignal(dst, src, nullptr, 4);
  EXPECT_EQ(dst[0], 0.0f);
  EXPECT_EQ(dst[1], 1.0f);
  EXPECT_EQ(dst[3], 65535.0f);
  uint8_t st = 0;
  EXPECT_EQ(m.imgToObjectSignal(65535, &st), m.oflwPow);
  EXPECT_EQ(st, 4);
  EXPECT_EQ(m.imgToObjectSignal(65535, nullptr), m.oflwPow);

  EXPECT_TRUE(m.setClipOn(false));
  EXPECT_FALSE(m.isClipOn());
  uint8_t status[4];
  m.imgToObjectSignal(dst, src, status, 4);
  EXPECT_EQ(status[0], 32);
  EXPECT_EQ(status[1], 2);
  EXPECT_EQ(status[2], 4);
  EXPECT_EQ(status[3], 0);
  EXPECT_EQ(dst[3], 65535.0f);
  EXPECT_EQ(m.imgToObjectSignal(65535, &st), 65535.0);
  EXPECT_EQ(st, 0);
}

TEST(MeasConvTest, SignalTemperatureLawAndItsGuards) {
  const CMeasConv m = DefaultModel(true);
  const double s300 = m.tempToObjSig(300.0);
  EXPECT_NEAR(s300, 15000.0 / (std::exp(1400.0 / 300.0) - 1.0), 1e-9);
  EXPECT_NEAR(m.objSigToTemp(s300), 300.0, 1e-9);
  // R / S + F below the guard: B / ln(1.0002), not an unbounded value.
  EXPECT_DOUBLE_EQ(m.objSigToTemp(1e12), 1400.0 / std::log(1.0002));
  EXPECT_EQ(m.objSigToTemp(0.0), 0.0);
  EXPECT_EQ(m.objSigToTemp(-1.0), 0.0);
  EXPECT_EQ(m.tempToObjSig(0.0), 0.0);
  EXPECT_EQ(m.tempToObjSig(1400.0 / 709.78), 0.0);
  EXPECT_NEAR(m.objSigToRad(31415.926535897932), 1.0, 1e-15);
  // tempToImg: power 0 → counts 0; above 65535 counts → 65535; below one count → 1.
  EXPECT_EQ(m.tempToImg(0.0), 0);
  EXPECT_EQ(m.tempToImg(1e6), 65535);
  EXPECT_EQ(m.tempToImg(1400.0 / std::log(15000.0 / 0.2 + 1.0)), 1);
  EXPECT_EQ(m.tempToImg(m.objSigToTemp(1234.0)), 1234);
}

TEST(MeasConvTest, RadianceToObjectSignalTakesTheCloserCount) {
  const CMeasConv m = DefaultModel(true);
  const double r1000 = m.objSigToRad(1000.0);
  const double r1001 = m.objSigToRad(1001.0);
  EXPECT_DOUBLE_EQ(m.radToObjSig(r1000), 1000.0);
  EXPECT_DOUBLE_EQ(m.radToObjSig(r1000 + (r1001 - r1000) * 0.3), 1000.0);
  EXPECT_DOUBLE_EQ(m.radToObjSig(r1000 + (r1001 - r1000) * 0.7), 1001.0);
  EXPECT_EQ(m.radToImg(r1000 + (r1001 - r1000) * 0.7), 1001);
}

TEST(MeasConvTest, MeasuredAmbientSignalReplacesTheTemperatures) {
  CMeasConv m = NorrvikModel(ENorrvikSet::Linear);
  const double k2 = m.K2;
  m.setMeasAmbObjSig(50.0);
  EXPECT_EQ(m.K2, k2);  // no recomputation yet
  SObjectParams o = NorrvikObject();
  m.setObjPar(&o);
  const double withMeasured = m.K2;
  EXPECT_NE(withMeasured, k2);
  o.reflectedTemp = 350.0f;
  o.extOpticsTemp = 250.0f;
  m.setObjPar(&o);
  EXPECT_EQ(m.K2, withMeasured);
  const double tau = m.getUsedAtmTao();
  const double eps = 0.95f;
  EXPECT_NEAR(withMeasured, (1 - eps) / eps * 50.0 + (1 - tau) / (eps * tau) * 50.0, 1e-12);
}

TEST(MeasConvTest, AtmosphereModel) {
  CMeasConv m = NorrvikModel(ENorrvikSet::Linear);
  const double tau = m.getUsedAtmTao();
  EXPECT_GT(tau, 0.9);
  EXPECT_LT(tau, 1.0);
  EXPECT_EQ(m.getCalculatedAtmTao(), tau);
  SObjectParams o = NorrvikObject();
  // Humidity 0: only the alphas.
  o.relativeHumidity = 0.0f;
  m.setObjPar(&o);
  const double s = std::sqrt(10.0f);
  const SCalibParams c = NorrvikCalib();
  EXPECT_DOUBLE_EQ(m.getUsedAtmTao(),
                   c.atmX * std::exp(-s * double(c.atmAlpha1)) + (1 - double(c.atmX)) * std::exp(-s * double(c.atmAlpha2)));
  // Distance 0: τ = 1.
  o.distance = 0.0f;
  m.setObjPar(&o);
  EXPECT_NEAR(m.getUsedAtmTao(), 1.0, 1e-12);
  // A given transmission is used, the modelled one still reported.
  o.distance = 10.0f;
  o.estAtmosphericTransmission = 0.8f;
  m.setObjPar(&o);
  EXPECT_DOUBLE_EQ(m.getUsedAtmTao(), 0.8f);
  EXPECT_NE(m.getCalculatedAtmTao(), m.getUsedAtmTao());
  // The end values of the water polynomial are its values at −30 and 90 °C.
  auto poly = [](double t) { return 0.06939 * t + 1.5587 - 0.00027816 * t * t + 0.00000068455 * t * t * t; };
  EXPECT_NEAR(poly(-30.0), -0.7918268499999997, 1e-14);
  EXPECT_NEAR(poly(90.0), 6.049740949999999, 1e-14);
  o.estAtmosphericTransmission = 0.0f;
  o.relativeHumidity = 0.5f;
  for (float t : {273.15f - 40.0f, 273.15f - 30.0f, 273.15f + 90.0f, 273.15f + 100.0f}) {
    o.atmosphereTemp = t;
    m.setObjPar(&o);
    const double tt = float(double(t) - 273.15);
    const double l = tt < -30 ? -0.7918268499999997 : tt > 90 ? 6.049740949999999 : poly(tt);
    const double mm = std::min(6.2365, std::sqrt(std::exp(l) * 0.5f));
    const double want = c.atmX * std::exp(-s * (c.atmBeta1 * mm + c.atmAlpha1)) +
                        (1 - double(c.atmX)) * std::exp(-s * (c.atmBeta2 * mm + c.atmAlpha2));
    EXPECT_NEAR(m.getUsedAtmTao(), std::clamp(want, 0.4, 1.0), 1e-12) << t;
  }
}

TEST(MeasConvTest, CountLimitsBoundTheClipLevels) {
  SAdjustParams a;
  a.maxCounts = 0;
  a.minCounts = 0;
  SObjectParams o = NorrvikObject();
  const SCalibParams c = NorrvikCalib();
  const CMeasConv m(&a, &o, &c);
  EXPECT_EQ(m.oflwPow, 0.0);
  EXPECT_EQ(m.uflwPow, std::max(m.hardLowerPow, m.K2 / m.K1));
}

TEST(MeasConvTest, RangeForms) {
  const CMeasConv m = NorrvikModel(ENorrvikSet::Linear);
  std::vector<float> dst(3, -7.0f);
  std::vector<uint8_t> st(3, 99);
  m.imgToTemp(30000, 30000, dst.data(), st.data(), Kelvin);
  EXPECT_EQ(dst[0], float(m.imgToTemp(30000, nullptr)));
  EXPECT_EQ(dst[1], -7.0f);
  EXPECT_EQ(st[1], 99);
  m.imgToTemp(200, 100, dst.data(), st.data(), Kelvin);
  EXPECT_EQ(dst[1], -7.0f);
  EXPECT_EQ(st[1], 99);
  // Units, and an unknown unit code stores kelvin.
  const double k = m.imgToTemp(30000, nullptr);
  struct SCase {
    uint32_t unit;
    double value;
  };
  const SCase cases[] = {{Celsius, k - 273.15}, {Fahrenheit, k * 1.8 - 459.67}, {Kelvin, k},
                         {Rankine, k * 1.8},    {TempTypeNone, k},             {77, k}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.unit);
    m.imgToTemp(30000, 30000, dst.data(), st.data(), static_cast<ETempType>(c.unit));
    EXPECT_EQ(dst[0], float(c.value));
    const uint16_t src = 30000;
    m.imgToTemp(dst.data() + 1, &src, nullptr, 1, static_cast<ETempType>(c.unit));
    EXPECT_EQ(dst[1], float(c.value));
  }
}

// Degenerate parameters: K1 ≤ 0, a negative non-linear coefficient reaching a zero
// denominator, a non-positive gain.
TEST(MeasConvTest, DegenerateParametersHaveFixedResults) {
  SObjectParams o = NorrvikObject();
  o.emissivity = 0.0f;
  const SCalibParams c = NorrvikCalib();
  SAdjustParams a = NorrvikAdjust(ENorrvikSet::Linear);
  CMeasConv m(&a, &o, &c);
  EXPECT_LE(m.K1, 0.0);
  EXPECT_EQ(m.hardUpperPow, 100000.0);
  EXPECT_EQ(m.softUpperPow, 100000.0);
  EXPECT_EQ(m.softLowerPow, 0.000001);
  EXPECT_EQ(m.hardLowerPow, 0.000001);
  EXPECT_EQ(m.objSigToPow(10.0), 100000.0);

  // d · coeff = 1 exactly: den 0 with a negative coefficient.
  a.nonLinear = 1;
  a.nonLinRef = 30000;
  a.nonLinCoeff = -0.0001f;
  m.init(&a, nullptr, nullptr);
  EXPECT_EQ(m.imgToPow(20000), 100000.0);
  EXPECT_TRUE(std::isfinite(m.imgToPow(40000)));

  a = SAdjustParams{};
  a.gain = 0.0f;
  m.init(&a, nullptr, nullptr);
  EXPECT_EQ(m.powToImg(10.0), 1);
  EXPECT_EQ(m.powToImg(0.0), 0);
  a.gain = 1.0f;
  m.init(&a, nullptr, nullptr);
  EXPECT_EQ(m.powToImg(1e300), 65535);
  EXPECT_EQ(m.powToImg(std::nan("")), 1);
  EXPECT_EQ(m.powToImg(-5.0), 1);
  EXPECT_EQ(m.powToImg(10.4, 2, 2.0), 3);
}

// Without object parameters nothing recomputes; setObjPar(nullptr) forgets them.
TEST(MeasConvTest, ParameterChangesRecomputeOnlyWithObjectParameters) {
  CMeasConv m;
  const SCalibParams c = NorrvikCalib();
  m.setCalibPar(&c);
  EXPECT_EQ(m.K1, 0.0);
  m.setDefObjPar();
  EXPECT_TRUE(m.objParSet);
  EXPECT_NEAR(m.K1, 1.0, 1e-12);
  SObjectParams out;
  m.getObjPar(out);
  EXPECT_EQ(out.reflectedTemp, 293.15f);
  m.setObjPar(nullptr);
  EXPECT_FALSE(m.objParSet);
  const double k1 = m.K1;
  SAdjustParams a;
  a.gain = 2.0f;
  m.setAdjPar(&a);
  EXPECT_EQ(m.K1, k1);
  m.setCalibPar(nullptr);
  EXPECT_FALSE(m.calibParSet);
}

}  // namespace
}  // namespace zvk::test
