// The Brackwell measurement model: its window, its kernels for every order against the
// cases worked by hand, the array forms against the range forms, the inverse fit and the
// way back to counts. brackwell_ref.py holds the tables to the python model bit for bit.

#include <cmath>
#include <cstring>
#include <limits>
#include <numeric>
#include <vector>

#include <gtest/gtest.h>
#include <tbb/global_control.h>

#include "BrackwellCalibration.h"
#include "zvk/reduce/BkwConv.h"

namespace zvk::test {
namespace {

using reduce::CBkwConv;
using reduce::CBrackwellFactoryCalReduceObject;
using reduce::CObjectParametersReduceObject;

constexpr double kHuge = 1e300;

CBkwConv Model(int order = 2, CObjectParametersReduceObject params = TestBrackwellObject()) {
  CBkwConv m;
  m.Init(*TestBrackwellRecord(0, order), params);
  return m;
}

// A model whose radiance is the plain polynomial (scale `scale`) and whose window is open.
CBkwConv Plain(int order, double c0, double c1, double c2 = 0.0, double scale = 1.0) {
  auto r = TestBrackwellRecord(0, order);
  r->C0 = c0;
  r->C1 = c1;
  r->C2 = c2;
  CObjectParametersReduceObject o;
  o.emissivity = 1.0f;
  // With emissivity 1 the scale is 1 / transmission, so a scale of 0.5 asks for a transmission of
  // 2. That works because a given transmission is used as it is, even above 1.
  o.estAtmosphericTransmission = static_cast<float>(1.0 / scale);
  CBkwConv m;
  m.Init(*r, o);
  // Init works the window out from the record, so the limits can only be opened after it; set
  // earlier they would be overwritten.
  m.softLowerRadiance = m.hardLowerRadiance = -kHuge;
  m.softUpperRadiance = m.hardUpperRadiance = kHuge;
  return m;
}

// Reads one count through the range form. Both ends of a range are inclusive, so first == last
// writes exactly one value and one status.
float RangeRadiance(const CBkwConv& m, uint16_t count, uint8_t* status = nullptr) {
  float v = 0.0f;
  m.SignalToRadiance(count, count, &v, status);
  return v;
}

TEST(BkwConvTest, WindowLimitsFollowTheCalibratedRange) {
  const CBkwConv m = Model();
  // The minimum of -20 is 253.15 K; the soft limit lies 2 K below it and the hard limit 5 K below
  // it.
  EXPECT_EQ(m.softLowerLimit, 251.15f);
  EXPECT_EQ(m.softUpperLimit, 395.55f);
  EXPECT_EQ(m.hardLowerLimit, 248.15f);
  EXPECT_EQ(m.hardUpperLimit, 399.15f);
  const double R = 1.0e6, B = 1400.0;
  // The radiance limits are Planck's curve taken at the Kelvin limits. The limits are floats
  // widened to double, and the comparison is exact, so the model must start from the same rounded
  // floats.
  EXPECT_EQ(m.softUpperRadiance, R / (std::exp(B / m.softUpperLimit) - 1.0));
  EXPECT_EQ(m.hardLowerRadiance, R / (std::exp(B / m.hardLowerLimit) - 1.0));
  EXPECT_EQ(m.minTemperature(), -20.0f);
  EXPECT_EQ(m.maxRadiance(), 29240.0f);
}

TEST(BkwConvTest, EmissivityZeroActsAsOneAndAGivenTransmissionIsTakenAsItIs) {
  CObjectParametersReduceObject zero = TestBrackwellObject(), one = TestBrackwellObject();
  zero.emissivity = 0.0f;
  one.emissivity = 1.0f;
  std::vector<float> a(16384), b(16384);
  Model(2, zero).SignalToTemperature(0, 16383, a.data(), nullptr, Celsius);
  Model(2, one).SignalToTemperature(0, 16383, b.data(), nullptr, Celsius);
  // Comparing bytes is stricter than comparing floats: it tells 0 from -0 and would accept equal
  // NaNs. The factor 4 is the size of a float.
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * 4), 0);
  EXPECT_EQ(Model(2, zero).emissivity(), 1.0f);

  CObjectParametersReduceObject given = TestBrackwellObject();
  given.estAtmosphericTransmission = 1.5f;
  EXPECT_EQ(Model(2, given).getUsedAtmTao(), 1.5);
  // A transmission of 0 means that none is given, so the model works one out from the atmosphere
  // and the distance.
  given.estAtmosphericTransmission = 0.0f;
  given.distance = 5000.0f;
  const double tau = Model(2, given).getUsedAtmTao();
  EXPECT_GE(tau, 0.4);
  EXPECT_LT(tau, 1.0);
}

TEST(BkwConvTest, StatusAtTheSoftAndHardLimits) {
  CBkwConv m = Plain(1, 0.0, 1.0);
  // With C0 = 0 and C1 = 1 the radiance equals the count, so the limits below can be read as
  // counts.
  m.softLowerRadiance = 100.0;
  m.hardLowerRadiance = 90.0;
  m.softUpperRadiance = 300.0;
  m.hardUpperRadiance = 310.0;
  // A radiance on a limit belongs to the inner side of the hard limit but the outer side of the
  // soft one: 90 still has status 1 and its own value, 89 has status 2 and is filled with 90; 100
  // has status 1 and 101 has 0. The upper side mirrors this with status 4.
  const struct {
    uint16_t count;
    uint8_t status;
    float value;
  } cases[] = {
      {89, 2, 90.0f},  {90, 1, 90.0f},   {95, 1, 95.0f},   {100, 1, 100.0f}, {101, 0, 101.0f},
      {299, 0, 299.0f}, {300, 1, 300.0f}, {305, 1, 305.0f}, {310, 1, 310.0f}, {311, 4, 310.0f},
  };
  for (const auto& c : cases) {
    // 0xEE is no status of the model, so a form that forgets to write the status is caught.
    uint8_t range = 0xEE, single = 0xEE;
    EXPECT_EQ(RangeRadiance(m, c.count, &range), c.value) << c.count;
    EXPECT_EQ(range, c.status) << c.count;
    EXPECT_EQ(m.SignalToRadiance(c.count, &single), c.value) << c.count;
    EXPECT_EQ(single, c.status) << c.count;
  }
  // Beyond the hard limit the temperature is that of the hard limit's radiance.
  float beyond = 0.0f, at = 0.0f;
  m.SignalToTemperature(400, 400, &beyond, nullptr, Kelvin);
  m.SignalToTemperature(310, 310, &at, nullptr, Kelvin);
  EXPECT_EQ(beyond, at);
}

TEST(BkwConvTest, KernelsOfEveryOrderGiveTheWorkedValues) {
  // Order -1 adds C0 after the scale, order -2 before it.
  CBkwConv m = Plain(-1, 5.0, 2.0, 0.0, 0.5);
  // Count 300 less the background 100 is 200; order -1 gives 200 * 2 * 0.5 + 5 = 205. The kernels
  // read cal at each call, so the fields can be changed without another Init.
  m.cal.BGValue = 100.0;
  EXPECT_EQ(RangeRadiance(m, 300), 205.0f);
  // The offset is now scaled too: (200 * 2 + 5) * 0.5 = 202.5.
  m.cal.PolyOrder = -2;
  EXPECT_EQ(RangeRadiance(m, 300), 202.5f);
  // Order 0 is the scaled count and reads no coefficient.
  m.cal.PolyOrder = 0;
  // NaN would spread into the result if a coefficient were read. The background stays out as well:
  // 300 * 0.5 = 150, not 200 * 0.5.
  m.cal.C0 = m.cal.C1 = std::numeric_limits<double>::quiet_NaN();
  EXPECT_EQ(RangeRadiance(m, 300), 150.0f);

  // The square of order 2 stays exact above the signed 32-bit range, in both forms.
  CBkwConv sq = Plain(2, 0.0, 0.0, 1.0);
  // 46341 is the first count whose square, 2147488281, exceeds 2147483647; an int product would
  // overflow there.
  const uint16_t counts[] = {46341, 65535};
  float array[2] = {};
  sq.SignalToRadiance(counts, array, nullptr, 2);
  EXPECT_EQ(array[0], static_cast<float>(46341.0 * 46341.0));
  EXPECT_EQ(array[1], static_cast<float>(4294836225.0));
  EXPECT_EQ(RangeRadiance(sq, 65535), array[1]);

  // Order 6 at count 0: pow(0, 0) = 1, so C0 alone; order 9 sums C0..C6 and no further.
  CBkwConv six = Plain(6, 7.0, 1.0, 1.0);
  EXPECT_EQ(RangeRadiance(six, 0), 7.0f);
  std::vector<float> a(16384), b(16384);
  six.SignalToRadiance(0, 16383, a.data(), nullptr);
  six.cal.PolyOrder = 9;
  six.SignalToRadiance(0, 16383, b.data(), nullptr);
  EXPECT_EQ(std::memcmp(a.data(), b.data(), a.size() * 4), 0);

  // Below -2: radiance 0, so the low fill value and status 2 for every count.
  CBkwConv low = Model(-3);
  std::vector<uint8_t> st(16384, 0xEE);
  low.SignalToRadiance(0, 16383, a.data(), st.data());
  for (int c = 0; c < 16384; ++c) {
    ASSERT_EQ(a[c], static_cast<float>(low.hardLowerRadiance)) << c;
    ASSERT_EQ(st[c], 2) << c;
  }
}

TEST(BkwConvTest, TemperatureOfANonPositiveObjectSignalIsAbsoluteZero) {
  CBkwConv m = Model();
  // A background far above the radiance of count 6000 makes the object signal negative, where the
  // logarithm has no usable answer. The status stays 0, since it judges the radiance of the count
  // and not what is left after the background.
  m.backgroundTerm = 1e9;
  const struct {
    ETempType scale;
    float value;
  } cases[] = {{Celsius, -273.15f}, {Fahrenheit, -459.67f}, {Kelvin, 0.0f}, {Rankine, 0.0f}, {TempTypeNone, -273.15f}};
  for (const auto& c : cases) {
    float v = 1.0f;
    uint8_t st = 0xEE;
    m.SignalToTemperature(6000, 6000, &v, &st, c.scale);
    EXPECT_EQ(v, c.value) << c.scale;
    EXPECT_EQ(st, 0);
  }
  // The two forms part ways for TempTypeNone: the range form above gives -273.15, the single form
  // 0. Replacing one by the other changes that result.
  EXPECT_EQ(m.SignalToTemperature(6000, nullptr, Celsius), -273.15f);
  EXPECT_EQ(m.SignalToTemperature(6000, nullptr, TempTypeNone), 0.0f);
}

TEST(BkwConvTest, TheLogarithmIsGuardedAboveF) {
  for (double f : {1.5, 0.5}) {
    CBkwConv m = Plain(0, 0.0, 0.0, 0.0, 1e12);  // radiance 1e12 per count: R / S is tiny
    m.cal.F = f;
    m.cal.R = 1.0;
    m.cal.B = 1400.0;
    // Cleared so that the signal S is the scaled count alone: 1000 * 1e12 = 1e15, and R / S is
    // 1e-15.
    m.backgroundTerm = 0.0;
    float v = 0.0f;
    m.SignalToTemperature(1000, 1000, &v, nullptr, Kelvin);
    // Without the lower bound, F = 0.5 would give a negative logarithm and a negative temperature.
    // The bound is 1.0002 for F = 0.5, about 7.0 million K, and 1.5003 for F = 1.5, about 3451 K.
    const double guard = f > 1.0 ? 1.0002 * f : 1.0002;
    EXPECT_EQ(v, static_cast<float>(1400.0 / std::log(guard))) << f;
  }
}

TEST(BkwConvTest, RangesArraysStatusAndThreadsAgree) {
  const CBkwConv m = Model(2);
  // The ends of a range, one entry, all 65536, and reversed ranges that write nothing.
  std::vector<float> all(65536);
  // The last count is 65535 and is included; a loop with a 16-bit counter would wrap to 0 there
  // and never end.
  m.SignalToRadiance(0, 65535, all.data(), nullptr);
  EXPECT_EQ(all[65535], m.SignalToRadiance(65535, nullptr));
  float guard[3] = {-1.0f, -1.0f, -1.0f};
  uint8_t st[3] = {9, 9, 9};
  // From 10 to 9 the length last - first + 1 is 0, from 10 to 3 it is -6, which as an unsigned
  // size would be huge.
  m.SignalToRadiance(10, 9, guard, st);
  m.SignalToRadiance(10, 3, guard, st);
  m.SignalToTemperature(60000, 2, guard, st, Celsius);
  EXPECT_EQ(guard[0], -1.0f);
  EXPECT_EQ(st[0], 9);
  m.SignalToRadiance(10, 10, guard, st);
  EXPECT_EQ(guard[0], all[10]);
  EXPECT_EQ(guard[1], -1.0f);

  std::vector<uint16_t> counts(16384);
  std::iota(counts.begin(), counts.end(), 0);
  for (int order : {-3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 9}) {
    SCOPED_TRACE(order);
    const CBkwConv o = Model(order);
    for (bool temperature : {false, true}) {
      std::vector<float> table(16384), array(16384, -1.0f), plain(16384);
      std::vector<uint8_t> ts(16384), as(16384, 0xEE);
      if (temperature) {
        o.SignalToTemperature(0, 16383, table.data(), ts.data(), Fahrenheit);
        o.SignalToTemperature(counts.data(), array.data(), as.data(), 16384, Fahrenheit);
        // The run without a status array must give the same bits as the one with it, so a caller
        // may leave the status out freely.
        o.SignalToTemperature(counts.data(), plain.data(), nullptr, 16384, Fahrenheit);
      } else {
        o.SignalToRadiance(0, 16383, table.data(), ts.data());
        o.SignalToRadiance(counts.data(), array.data(), as.data(), 16384);
        o.SignalToRadiance(counts.data(), plain.data(), nullptr, 16384);
      }
      EXPECT_EQ(std::memcmp(table.data(), array.data(), table.size() * 4), 0);
      EXPECT_EQ(std::memcmp(table.data(), plain.data(), table.size() * 4), 0);
      EXPECT_EQ(ts, as);
    }
  }

  // The same bytes on one worker and on eight.
  std::vector<float> one(65536), eight(65536);
  std::vector<uint8_t> s1(65536), s8(65536);
  {
    // The limit holds for the life of the object. TBB takes the lowest of the limits in force, so
    // without the separate blocks the later 8 would still run as 1.
    tbb::global_control c(tbb::global_control::max_allowed_parallelism, 1);
    m.SignalToTemperature(0, 65535, one.data(), s1.data(), Celsius);
  }
  {
    tbb::global_control c(tbb::global_control::max_allowed_parallelism, 8);
    m.SignalToTemperature(0, 65535, eight.data(), s8.data(), Celsius);
  }
  EXPECT_EQ(std::memcmp(one.data(), eight.data(), one.size() * 4), 0);
  EXPECT_EQ(s1, s8);
  // An empty array writes nothing.
  m.SignalToRadiance(counts.data(), guard, st, 0);
  EXPECT_EQ(guard[1], -1.0f);
}

TEST(BkwConvTest, TheInverseFitIsKeptForTheSamePolynomialAndRedoneForAChangedOne) {
  auto record = TestBrackwellRecord(0, 3);
  CBkwConv m;
  m.Init(*record, TestBrackwellObject());
  const double fitted = m.inverseCoeffs[1];
  EXPECT_NE(fitted, 0.0);
  // 42 is a marker that no fit of this record gives: if it survives the next Init the fit was
  // kept, if it is gone the fit was done again.
  m.inverseCoeffs[1] = 42.0;
  m.Init(*record, TestBrackwellObject());
  EXPECT_EQ(m.inverseCoeffs[1], 42.0);
  record->C3 = 2e-9;
  m.Init(*record, TestBrackwellObject());
  EXPECT_NE(m.inverseCoeffs[1], 42.0);
  // Order 1 never fits.
  CBkwConv lin;
  lin.Init(*TestBrackwellRecord(0, 1), TestBrackwellObject());
  EXPECT_EQ(lin.inverseCoeffs[0], 0.0);
  EXPECT_EQ(lin.inverseCoeffs[1], 0.0);
}

TEST(BkwConvTest, RadianceToSignalComesBackWithinOneCount) {
  for (int order : {-2, -1, 0, 1, 2, 3, 4, 5, 6}) {
    SCOPED_TRACE(order);
    CBkwConv m = Model(order);
    for (int c = 0; c <= 16383; c += 97) {
      uint8_t st = 0xEE;
      const float r = m.SignalToRadiance(static_cast<uint16_t>(c), &st);
      // Beyond the hard limit many counts share one radiance and no single count can come back, so
      // only counts well inside the window are tried.
      if (st != 0) continue;
      const int32_t back = m.RadianceToSignal(r, nullptr);
      ASSERT_LE(std::abs(back - c), 1) << "count " << c << " radiance " << r;
      const float t = m.SignalToTemperature(static_cast<uint16_t>(c), nullptr, Kelvin);
      ASSERT_LE(std::abs(m.TemperatureToSignal(t, nullptr, Kelvin) - c), 1) << "count " << c;
    }
    // Above the hard limit: status 4 and the counts nearest the hard limit's radiance.
    uint8_t st = 0;
    const int32_t top = m.RadianceToSignal(1e9f, &st);
    EXPECT_EQ(st, 4);
    if (order >= 2) {
      const float hard = static_cast<float>(m.hardUpperRadiance);
      // Counts past the hard limit convert to the limit itself, at distance 0. On a rising curve a
      // top that falls short therefore loses to top + 1.
      const float here = std::fabs(m.SignalToRadiance(static_cast<uint16_t>(top), nullptr) - hard);
      EXPECT_LE(here, std::fabs(m.SignalToRadiance(static_cast<uint16_t>(top - 1), nullptr) - hard));
      EXPECT_LE(here, std::fabs(m.SignalToRadiance(static_cast<uint16_t>(top + 1), nullptr) - hard));
    }
  }
  // At this order each count has radiance 0, so 5000 has no count of its own and the answer is 0.
  EXPECT_EQ(Model(-3).RadianceToSignal(5000.0f, nullptr), 0);
}

}  // namespace
}  // namespace zvk::test
