// The Cyanel measurement model's rules at their edges: the status byte, the Planck guards,
// the clip range, the inverse conversions and the table and range forms. Whole count
// ranges against an independent model are cyanel_ref.py's.

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "CyanelCalibration.h"
#include "zvk/reduce/CyaMeasConv.h"

namespace zvk::test {
namespace {

using reduce::_adjust_par_t;
using reduce::_cal_param_t;
using reduce::_object_par_t;
using reduce::CCyaMeasConv;

std::unique_ptr<CCyaMeasConv> Model(bool clip, _object_par_t object = TestObject(), _cal_param_t cal = TestCal(),
                                    _adjust_par_t adjust = {2, 1.02f, 12.0f}) {
  auto m = std::make_unique<CCyaMeasConv>();
  m->init(&adjust, nullptr, &object, &cal, clip);
  return m;
}

// Emissivity 1, no atmosphere, no optics: K1 = 1 and K2 = 0 exactly.
_object_par_t Unity() {
  _object_par_t o = TestObject(1.0f, 0.0f);
  o.value[7] = 1.0f;
  return o;
}

TEST(CyaMeasConvTest, AFreshModelHoldsZerosClipOffBoundsAndInvalidFlags) {
  auto m = std::make_unique<CCyaMeasConv>();
  // Clipping is already on while the limits are still 0; init derives the limits, so the fixed
  // bounds are the only usable range values before it.
  EXPECT_TRUE(m->isClipOn());
  EXPECT_FALSE(m->calValid);
  EXPECT_FALSE(m->radFitValid);
  EXPECT_EQ(m->overflowBound, 100000.0);
  EXPECT_EQ(m->underflowBound, 0.000001);
  EXPECT_EQ(m->overflowLimit, 0.0);
  EXPECT_EQ(m->K1, 0.0);
  for (int i = 0; i < CCyaMeasConv::kTableSize; ++i) {
    ASSERT_EQ(m->imgLUT[i], i);
    ASSERT_EQ(m->flagLUT[i], 32);
    ASSERT_EQ(m->tempLUT[i], 0.0f);
    ASSERT_EQ(m->radLUT[i], 0.0f);
  }
}

TEST(CyaMeasConvTest, EdgeCases) {
  auto on = Model(true);
  auto off = Model(false);
  unsigned char status = 0;

  // Count 0: the signal −1 lies below the underflow limit, or stays as −1 without clipping.
  const double t0 = on->imgToTemp(0, &status, Kelvin);
  // 34 is 32 + 2: count 0 reports 32 even without clipping, and the underflow adds 2.
  EXPECT_EQ(status, 34);
  EXPECT_DOUBLE_EQ(t0, on->objSigToTemp(on->powToObjSig(on->underflowLimit)));
  // A signal that is not positive converts to 0 K, which is −273.15 in Celsius.
  EXPECT_EQ(off->imgToTemp(0, &status, Celsius), -273.15);
  EXPECT_EQ(status, 32);

  // A signal on a window edge is in the warning band.
  int code = 0;
  // The code is separate from the status byte: here 4 marks the warning band and 1 the inside of
  // the window. Both edges belong to the band, so the window is open at each end.
  EXPECT_EQ(on->clipPow(on->upperWindowEdge, &code), on->upperWindowEdge);
  EXPECT_EQ(code, 4);
  EXPECT_EQ(on->clipPow(on->lowerWindowEdge, &code), on->lowerWindowEdge);
  EXPECT_EQ(code, 4);
  on->clipPow((on->lowerWindowEdge + on->upperWindowEdge) / 2, &code);
  EXPECT_EQ(code, 1);

  // The Planck guards: 1.0002 for F ≤ 1, 1.0002 F above.
  for (float F : {1.0f, 1.5f}) {
    _cal_param_t cal = TestCal();
    cal.F = F;
    auto m = Model(true, TestObject(), cal);
    const double guard = F <= 1.0f ? 1.0002 : 1.5003;
    // A signal of 1e30 makes R / S vanish, leaving F as the logarithm's argument. For F = 1 that
    // would divide B by ln 1 = 0, so the argument is held at the guard.
    EXPECT_NEAR(m->objSigToTemp(1e30), cal.B / std::log(guard), 1e-6) << F;
    // Here B / T is 1e-5 and its exponential about 1.00001, below both guards. The divisor becomes
    // guard − F, 0.0002 or 0.0003; such a small difference magnifies rounding, hence the relative
    // tolerance.
    EXPECT_NEAR(m->tempToObjSig(cal.B / 1e-5), cal.R / (guard - F), 1e-3 * cal.R / (guard - F)) << F;
  }

  // B / T ≥ 709.78 and T ≤ 0 have no signal.
  EXPECT_EQ(on->tempToObjSig(3600.0 / 709.78), 0.0);
  // With 3600 as B, this is about 5.08 K. exp(709) still fits in a double, so the signal is tiny
  // but above zero.
  EXPECT_GT(on->tempToObjSig(3600.0 / 709.0), 0.0);
  EXPECT_EQ(on->tempToObjSig(0.0), 0.0);
  EXPECT_EQ(on->tempToObjSig(-5.0), 0.0);
  EXPECT_EQ(on->objSigToTemp(0.0), 0.0);

  // The 64-bit count forms bring their counts into 1..65535.
  EXPECT_EQ(on->imgToPow(-7L), on->imgToPow(1L));
  EXPECT_EQ(on->imgToPow(70000L), on->imgToPow(65535L));
  // Zero is exempt from the limiting: it keeps its own marker −1 instead of becoming count 1.
  EXPECT_EQ(on->imgToPow(0L), -1.0);
}

TEST(CyaMeasConvTest, TheClipRangeStaysWithinTheCountsAndItsBounds) {
  struct SCase {
    const char* name;
    float maxClip;
  } const cases[] = {{"calibrated", 383.15f}, {"clip far above the counts", 2000.0f}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    _cal_param_t cal = TestCal();
    cal.TMaxClip = c.maxClip;
    cal.TMaxWarn = c.maxClip;
    auto m = Model(true, TestObject(), cal);
    EXPECT_LE(m->overflowLimit, m->imgToPow(65535L));
    EXPECT_LE(m->overflowLimit, 100000.0);
    EXPECT_GE(m->underflowLimit, 0.000001);
    EXPECT_LE(m->upperWindowEdge, m->overflowLimit);
    EXPECT_GE(m->lowerWindowEdge, m->underflowLimit);
  }
  _cal_param_t cal = TestCal();
  cal.TMaxClip = 2000.0f;
  auto m = Model(true, TestObject(), cal);
  // 2000 K needs more power than the counts can deliver, so the limit drops to that of the top
  // count, about (65535 − 12) × 1.02 = 66833, which is also under the fixed bound of 100000.
  EXPECT_EQ(m->overflowLimit, m->imgToPow(65535L));
  unsigned char status = 0;
  m->imgToTemp(65535, &status, Kelvin);
  EXPECT_EQ(status, 1) << "the count 65535 sits on the edge";
}

TEST(CyaMeasConvTest, EmissivityZeroClipsNothingAndInvertsFromTheCeiling) {
  _object_par_t object = TestObject(0.0f);
  auto m = Model(true, object);
  EXPECT_EQ(m->K1, 0.0);
  // These are the bounds a fresh model starts with, so no temperature limit narrows the range.
  EXPECT_EQ(m->overflowBound, 100000.0);
  EXPECT_EQ(m->upperWarnBound, 100000.0);
  EXPECT_EQ(m->lowerWarnBound, 0.000001);
  EXPECT_EQ(m->underflowBound, 0.000001);
  for (double v : {m->overflowLimit, m->underflowLimit, m->upperWindowEdge, m->lowerWindowEdge})
    EXPECT_TRUE(std::isfinite(v));
  unsigned char status = 0;
  // With K1 at 0 no count corresponds to a temperature, so the inverse answers with the top count
  // and status 4.
  EXPECT_EQ(m->tempToImg(30.0, &status, Celsius), 65535);
  EXPECT_EQ(status, 4);
}

TEST(CyaMeasConvTest, InverseConversionsLimitTheirCountsWithStatus) {
  auto m = Model(true, Unity());
  // The counts below are worked out by hand as S / 1.02 + 12, which holds only for these
  // constants.
  ASSERT_EQ(m->K1, 1.0);
  ASSERT_EQ(m->K2, 0.0);
  struct SCase {
    const char* name;
    double S;
    unsigned short count;
    unsigned char status;
  } const cases[] = {
      {"negative count", -1.0e6, 65535, 4},  {"beyond 65535", 1.0e7, 65535, 4}, {"rounds to zero", -12.0 * 1.02, 1, 2},
      {"signal −1", -1.0, 0, 32},            {"not a number", std::nan(""), 65535, 4},
      {"an ordinary count", (1000.0 - 12.0) * 1.02, 1000, 0},
  };
  // Negative results go to the top count, not the bottom one. S = −12.24 gives −12 + 12 = 0, which
  // is raised to 1 with status 2. S = −1 would compute to about 11, but it is the marker for count
  // 0 and is recognised first.
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    // 99 is none of the expected values, so a status left unwritten fails the check.
    unsigned char status = 99;
    EXPECT_EQ(m->objectSignalToImg(c.S, &status), c.count);
    EXPECT_EQ(status, c.status);
  }
  // 10 K has no signal, which the linearity offset then moves below or onto zero.
  unsigned char status = 0;
  // The signal is practically 0, so the count is 0 / 1 − 12 = −12, a negative one.
  EXPECT_EQ(Model(true, Unity(), TestCal(), {2, 1.0f, -12.0f})->tempToImg(10.0, &status, Kelvin), 65535);
  EXPECT_EQ(status, 4);
  // Mode 0 skips the adjustment, so its gain of 0 is never divided by and the count rounds to
  // zero.
  EXPECT_EQ(Model(true, Unity(), TestCal(), {0, 0.0f, 0.0f})->tempToImg(10.0, &status, Kelvin), 1);
  EXPECT_EQ(status, 2);
}

TEST(CyaMeasConvTest, TemperatureAndCountsRoundTripWithinOneCount) {
  auto m = Model(true);
  for (const ETempType scale : {Celsius, Fahrenheit, Kelvin, Rankine}) {
    for (unsigned c = 1; c < 65536; c += 7) {
      unsigned char status = 0;
      const double t = m->imgToTemp(static_cast<unsigned short>(c), &status, scale);
      // A clipped count yields the temperature of the limit, from which the original count cannot
      // be recovered.
      if (status != 0) continue;
      unsigned char back = 0;
      const int count = m->tempToImg(t, &back, scale);
      ASSERT_LE(std::abs(count - static_cast<int>(c)), 1) << c << " in scale " << scale;
      ASSERT_EQ(back, 0);
      if (scale == Kelvin) {
        // The form without a scale takes kelvin, so it can only be compared in this pass.
        ASSERT_LE(std::abs(m->tempToImg(t) - static_cast<long>(c)), 1);
      }
    }
  }
}

TEST(CyaMeasConvTest, RangeFormsMatchTheOneCountFormsAndRefuseReversedRanges) {
  auto m = Model(true);
  std::vector<float> values(16384, -5.0f);
  std::vector<unsigned char> status(16384, 99);
  // Scale 7 is no scale: kelvin, as the one-count form gives.
  for (const ETempType scale : {Celsius, Rankine, static_cast<ETempType>(7)}) {
    // Both ends are included: 0 to 16383 fills all 16384 elements.
    ASSERT_TRUE(m->imgToTemp(0, 16383, values.data(), status.data(), scale));
    for (unsigned c = 0; c < 16384; ++c) {
      unsigned char s = 0;
      ASSERT_EQ(values[c], static_cast<float>(m->imgToTemp(static_cast<unsigned short>(c), &s, scale))) << c;
      ASSERT_EQ(status[c], s);
    }
  }
  ASSERT_TRUE(m->imgToRad(65530, 65535, values.data(), nullptr));
  // Output starts at the buffer's first element whatever the first count is, so 65535 lands at
  // 65535 − 65530 = 5. The status pointer may be null.
  EXPECT_EQ(values[5], static_cast<float>(m->imgToRad(65535, nullptr)));
  ASSERT_TRUE(m->imgToObjectSignal(7, 7, values.data(), status.data()));
  // The casts select the one-count overload.
  EXPECT_EQ(values[0], static_cast<float>(m->imgToObjectSignal(static_cast<unsigned short>(7), static_cast<unsigned char*>(nullptr))));

  std::fill(values.begin(), values.end(), -5.0f);
  std::fill(status.begin(), status.end(), 99);
  EXPECT_FALSE(m->imgToTemp(10, 9, values.data(), status.data(), Celsius));
  EXPECT_FALSE(m->imgToRad(1, 0, values.data(), status.data()));
  // A reversed range must not wrap round past 65535; it returns false and leaves both buffers as
  // they were.
  EXPECT_FALSE(m->imgToObjectSignal(65535, 0, values.data(), status.data()));
  EXPECT_EQ(values[0], -5.0f);
  EXPECT_EQ(status[0], 99);
}

TEST(CyaMeasConvTest, ModelTablesHoldCelsiusRadianceAndStatusPerCount) {
  auto m = Model(true);
  m->updateLUT();
  for (unsigned c = 0; c < 16384; c += 13) {
    unsigned char s = 0;
    const double S = m->imgToObjectSignal(static_cast<unsigned short>(c), &s);
    ASSERT_EQ(m->flagLUT[c], s);
    ASSERT_EQ(m->objSigLUT[c], static_cast<float>(S));
    ASSERT_EQ(m->tempLUT[c], static_cast<float>(S > 0 ? m->objSigToTemp(S) - 273.15 : -273.15));
    // The radiance polynomial runs on the stored float signal; using the double S could differ in
    // the last bits and break the exact comparison.
    const double s32 = m->objSigLUT[c];
    ASSERT_EQ(m->radLUT[c], static_cast<float>(m->radCoeffs[0] + m->radCoeffs[1] * s32 + m->radCoeffs[2] * s32 * s32));
  }
}

TEST(CyaMeasConvTest, ClearingTheObjectParametersKeepsTheConstants) {
  auto m = Model(true);
  const double k1 = m->K1, k2 = m->K2, hi = m->overflowLimit, lo = m->underflowLimit;
  // Null only marks the parameters invalid. The constants stay, so conversions go on with the last
  // valid object.
  m->setObjPar(nullptr);
  EXPECT_FALSE(m->objParValid);
  EXPECT_EQ(m->K1, k1);
  EXPECT_EQ(m->K2, k2);
  EXPECT_EQ(m->overflowLimit, hi);
  EXPECT_EQ(m->underflowLimit, lo);
  _object_par_t out = TestObject(0.5f);
  m->getObjPar(out);
  EXPECT_EQ(out.value[0], 0.5f) << "invalid parameters are not copied out";
  m->setDefObjPar();
  m->getObjPar(out);
  EXPECT_EQ(out.value[0], 1.0f);
  EXPECT_EQ(out.value[7], 1.0f);
  EXPECT_EQ(m->getUsedAtmTao(), 1.0) << "distance 0";
}

TEST(CyaMeasConvTest, AMeasuredAmbientSignalReplacesTheSurroundings) {
  auto m = Model(true);
  m->setMeasAmbObjSig(500.0);
  // K2 is compared after this explicit recalculation. The measured signal then stands in for all
  // three inputs of doCalcK2.
  m->doUpdateCalcConst();
  EXPECT_DOUBLE_EQ(m->K2, m->doCalcK2(500.0, 500.0, 500.0));
  EXPECT_EQ(m->getMeasAmbObjSig(), 500.0);
}

}  // namespace
}  // namespace zvk::test
