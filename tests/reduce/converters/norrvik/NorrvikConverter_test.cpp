// The Norrvik converter: what it offers, its set-up from the records, single values,
// ranges and frames against the model, and the table stack. measconv_ref.py holds whole
// frames to the python table.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../TableReuse.h"
#include "NorrvikCalibration.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/NorrvikConverter.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using reduce::CMeasConv;
using reduce::CNorrvikConverter;
using reduce::CReduceObjectArray;

// Checks the converter from records to output: Init or Update turns the records into a model, and
// single values, ranges and frames must then equal what a CMeasConv built directly from the same
// parameters gives. SRecording keeps shared pointers to its parameter and calibration records, so
// a test can edit them while a converter exists and then run Init or Update to bring the edit in.
// Full ranges and frames go through a table, followed by lutValid, tableBuilds and
// tableAllocations. The last tests push and pop object parameters and require that the table is
// reused while its inputs stay the same.
struct SRecording {
  CReduceObjectArray objs;
  std::shared_ptr<reduce::CObjectParametersReduceObject> params;
  std::shared_ptr<reduce::CNorrvikFactoryCalReduceObject> cal;

  explicit SRecording(ENorrvikSet set = ENorrvikSet::Linear) {
    // Only preset 0 is switched on here; the single-value test relies on preset 3 staying off.
    objs.GetSourceInfo(true)->presets[0].available = true;
    params = objs.GetObjectParameters(true);
    SetNorrvikObject(*params);
    cal = NorrvikRecord(set);
    objs.Add(cal);
  }
};

std::unique_ptr<CNorrvikConverter> Converter(SRecording& rec, EUnit unit = TEMPERATURE_FACTORY,
                                             ETempType scale = Kelvin) {
  auto c = std::make_unique<CNorrvikConverter>();
  // EXPECT rather than ASSERT, because the ASSERT macros return without a value and so can't stand
  // in a function that returns the converter. A failed Init is reported, but the caller still gets
  // the object.
  EXPECT_TRUE(c->Init(COUNTS, Kelvin, rec.objs, unit, scale, 0));
  return c;
}

TEST(NorrvikConverterTest, OffersItsUnitsOnlyForAValidCalibrationOfCounts) {
  SRecording rec;
  std::vector<EUnit> units;
  EXPECT_TRUE(CNorrvikConverter::SupportedUnits(units, COUNTS, rec.objs));
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, RADIANCE_FACTORY, OBJECT_SIGNAL, TEMPERATURE_FACTORY}));
  // Emptied so that the check after the two refusals proves that neither of them added a unit.
  units.clear();
  EXPECT_FALSE(CNorrvikConverter::SupportedUnits(units, TEMPERATURE_USER, rec.objs));
  rec.cal->valid = false;
  EXPECT_FALSE(CNorrvikConverter::SupportedUnits(units, COUNTS, rec.objs));
  EXPECT_TRUE(units.empty());
  CNorrvikConverter c;
  EXPECT_FALSE(c.Init(COUNTS, Kelvin, rec.objs, TEMPERATURE_FACTORY, Kelvin, 0));
  // K1 is still the 0 of a model that was never computed: the refused Init did not set up the
  // model.
  EXPECT_EQ(c.model().K1, 0.0);
  EXPECT_EQ(c.name(), "NorrvikConverter");
  EXPECT_NE(reduce::converterFactory()->CreateByName("NorrvikConverter"), nullptr);
}

// The set-up gives the model the records' parameters and shows the transmission in use.
TEST(NorrvikConverterTest, InitBuildsTheModelOfTheRecords) {
  SRecording rec;
  auto c = Converter(rec);
  const CMeasConv want = NorrvikModel(ENorrvikSet::Linear);
  EXPECT_EQ(c->model().K1, want.K1);
  EXPECT_EQ(c->model().K2, want.K2);
  EXPECT_EQ(c->model().oflwPow, want.oflwPow);
  // Init also writes to the record: the transmission the model uses, narrowed to float.
  EXPECT_EQ(rec.params->atmosphericTransmission, static_cast<float>(want.getUsedAtmTao()));
}

TEST(NorrvikConverterTest, SingleValuesInEveryUnit) {
  SRecording rec;
  const CMeasConv m = NorrvikModel(ENorrvikSet::Linear);
  struct SCase {
    EUnit unit;
    ETempType scale;
    double want;
  };
  uint8_t st = 0;
  // Kept in double; each expected value is worked out in double and narrowed to float once, at the
  // comparison, which is what allows an exact match.
  const double k = m.imgToTemp(30000, &st);
  const SCase cases[] = {{TEMPERATURE_FACTORY, Kelvin, k},
                         {TEMPERATURE_FACTORY, Celsius, k - 273.15},
                         {TEMPERATURE_FACTORY, Fahrenheit, k * 1.8 - 459.67},
                         {RADIANCE_FACTORY, Kelvin, m.imgToRadiance(30000, nullptr)},
                         {OBJECT_SIGNAL, Kelvin, m.imgToObjectSignal(30000, nullptr)}};
  for (const SCase& cs : cases) {
    SCOPED_TRACE(cs.unit * 10 + cs.scale);
    auto c = Converter(rec, cs.unit, cs.scale);
    float out = 0.0f;
    uint8_t status = 9;
    // Preset 255 converts although the set-up enabled preset 0 alone, while preset 3 is refused at
    // the end of this test.
    ASSERT_TRUE(c->SignalToOutput(30000, out, status, 255));
    EXPECT_EQ(out, static_cast<float>(cs.want));
    EXPECT_EQ(status, 0);
    // And back to the count (the model's nearest representable one).
    unsigned short counts = 0;
    ASSERT_TRUE(c->OutputToSignal(out, counts, status, 0));
    // The output was narrowed to float on the way, so the inverse may land one count away.
    EXPECT_NEAR(counts, 30000, 1);
    EXPECT_EQ(status, 0);
  }
  // Counts 0 is clipped as any other power by the single-value forms: no 32.
  auto c = Converter(rec);
  float out = 0.0f;
  uint8_t status = 0;
  ASSERT_TRUE(c->SignalToOutput(0, out, status, 0));
  EXPECT_EQ(status, 2);
  // A disabled preset converts nothing.
  EXPECT_FALSE(c->SignalToOutput(30000, out, status, 3));
}

TEST(NorrvikConverterTest, FahrenheitOf300Kelvin) {
  SRecording rec;
  auto c = Converter(rec, TEMPERATURE_FACTORY, Fahrenheit);
  const CMeasConv& m = c->model();
  // tempToImg gives a whole count, so converting it back seldom yields 300 K exactly. The exact
  // check below therefore goes through the count, and only the check against 300 * 1.8 - 459.67 =
  // 80.33 has a tolerance.
  const long counts = m.tempToImg(300.0);
  float out = 0.0f;
  uint8_t st = 0;
  ASSERT_TRUE(c->SignalToOutput(static_cast<unsigned short>(counts), out, st, 0));
  EXPECT_EQ(out, static_cast<float>(m.imgToTemp(counts, nullptr) * 1.8 - 459.67));
  EXPECT_NEAR(out, 80.33f, 0.05f);
  unsigned short back = 0;
  ASSERT_TRUE(c->OutputToSignal(80.33f, back, st, 0));
  // (80.33 + 459.67) / 1.8 is 300 K; the cast to float matters because the counts are compared
  // exactly.
  EXPECT_EQ(back, m.tempToImg(static_cast<float>((80.33f + 459.67) / 1.8)));
}

TEST(NorrvikConverterTest, CountsOutputConvertsNothing) {
  SRecording rec;
  // COUNTS is an offered unit and Init accepts it, yet each conversion call below returns false
  // and the frame's output buffer keeps its zeros.
  auto c = Converter(rec, COUNTS);
  std::vector<uint16_t> src(4, 100);
  std::vector<float> dst(4, 0.0f);
  EXPECT_FALSE(c->BaseToOutput(STypedData{src.data(), UInt16}, STypedData{dst.data(), Flt32}, nullptr, 4));
  EXPECT_EQ(dst, std::vector<float>(4, 0.0f));
  float out = 7.0f;
  uint8_t st = 0;
  EXPECT_FALSE(c->SignalToOutput(100, out, st, 0));
  unsigned short counts = 9;
  EXPECT_FALSE(c->OutputToSignal(1.0f, counts, st, 0));
  EXPECT_FALSE(c->SignalToOutput(100, 110, dst.data(), nullptr, 0));
}

// A float base value is held to the count range (2^16 + 5 → 65535, NaN → 0).
TEST(NorrvikConverterTest, FloatBaseValuesAreHeldToTheCountRange) {
  SRecording rec;
  auto c = Converter(rec);
  struct SCase {
    float value;
    unsigned short counts;
  };
  // 65541 must not wrap to 5, and C++ leaves the cast of NaN or an out-of-range float to an
  // integer undefined, so the limit has to come before the cast. Values in range lose their
  // fraction: 1234.9 becomes 1234.
  const SCase cases[] = {{65536.0f + 5.0f, 65535}, {std::nanf(""), 0}, {-3.0f, 0}, {1234.9f, 1234}, {1e30f, 65535}};
  for (const SCase& cs : cases) {
    SCOPED_TRACE(cs.value);
    float out = 0.0f, want = 0.0f;
    uint8_t st = 0, wantSt = 0;
    ASSERT_TRUE(c->BaseToOutput(cs.value, out, st, 0));
    // The status must match too, so NaN and -3 report exactly what count 0 reports.
    ASSERT_TRUE(c->SignalToOutput(cs.counts, want, wantSt, 0));
    EXPECT_EQ(out, want);
    EXPECT_EQ(st, wantSt);
  }
}

TEST(NorrvikConverterTest, RangesAndTheTable) {
  SRecording rec;
  auto c = Converter(rec);
  std::vector<float> small(101);
  std::vector<uint8_t> smallSt(101);
  ASSERT_TRUE(c->SignalToOutput(100, 200, small.data(), smallSt.data(), 0));
  // A range of 101 levels is computed directly and builds no table; the full range below builds
  // one.
  EXPECT_FALSE(c->lutValid());
  EXPECT_EQ(c->tableBuilds(), 0u);
  std::vector<float> all(65536);
  std::vector<uint8_t> allSt(65536);
  ASSERT_TRUE(c->SignalToOutput(0, 65535, all.data(), allSt.data(), 0));
  EXPECT_TRUE(c->lutValid());
  EXPECT_EQ(c->tableBuilds(), 1u);
  // Both paths must agree exactly, or a level's value would depend on the size of the range asked
  // for.
  for (int i = 0; i < 101; ++i) {
    EXPECT_EQ(all[100 + i], small[i]);
    EXPECT_EQ(allSt[100 + i], smallSt[i]);
  }
  // The range form adds 32 for count 0, giving 34, where the single-value form gives 2 for the
  // same count.
  EXPECT_EQ(allSt[0], 32 | 2);
  std::vector<float> table(65536);
  std::vector<uint8_t> tableSt(65536);
  NorrvikModel(ENorrvikSet::Linear).imgToTemp(0, 65535, table.data(), tableSt.data(), Kelvin);
  EXPECT_EQ(all, table);
  EXPECT_EQ(allSt, tableSt);
  // last below first writes nothing.
  small[0] = -1.0f;
  // The call still returns true, so success alone doesn't mean that anything was written; the -1
  // marker shows it.
  ASSERT_TRUE(c->SignalToOutput(200, 100, small.data(), nullptr, 0));
  EXPECT_EQ(small[0], -1.0f);
}

TEST(NorrvikConverterTest, FramesThroughTheTable) {
  SRecording rec;
  auto c = Converter(rec, TEMPERATURE_FACTORY, Celsius);
  const CMeasConv m = NorrvikModel(ENorrvikSet::Linear);
  std::vector<uint16_t> src = {0, 1, 999, 1000, 30000, 65535};
  std::vector<float> dst(src.size());
  std::vector<uint8_t> st(src.size());
  ASSERT_TRUE(c->BaseToOutput(STypedData{src.data(), UInt16}, STypedData{dst.data(), Flt32}, st.data(),
                              static_cast<unsigned>(src.size())));
  std::vector<float> want(src.size());
  std::vector<uint8_t> wantSt(src.size());
  // The model's array form converts each count without the converter's table, so equality here
  // checks the table lookup, the Celsius scale and the status bytes together.
  m.imgToTemp(want.data(), src.data(), wantSt.data(), static_cast<uint32_t>(src.size()), Celsius);
  EXPECT_EQ(dst, want);
  EXPECT_EQ(st, wantSt);
  // Element types above double are refused.
  EXPECT_FALSE(c->BaseToOutput(STypedData{src.data(), static_cast<EDataType>(10)}, STypedData{dst.data(), Flt32},
                               nullptr, 1));
  // Output positions follow the index list and not the source: slot 0 takes source element 4 and
  // slot 1 takes element 0.
  const unsigned idx[] = {4, 0};
  std::vector<float> picked(2);
  ASSERT_TRUE(c->BaseToOutput(STypedData{src.data(), UInt16}, idx, 2, STypedData{picked.data(), Flt32}, nullptr));
  EXPECT_EQ(picked[0], want[4]);
  EXPECT_EQ(picked[1], want[0]);
}

// Update invalidates the table; an unchanged model takes it again without rebuilding.
TEST(NorrvikConverterTest, UpdateRebuildsOnlyForAChangedModel) {
  SRecording rec;
  auto c = Converter(rec);
  std::vector<uint16_t> src(16, 30000);
  std::vector<float> dst(16);
  const auto frame = [&] {
    return c->BaseToOutput(STypedData{src.data(), UInt16}, STypedData{dst.data(), Flt32}, nullptr, 16);
  };
  // The remaining seven entries are false, so only preset 0 is active.
  bool active[8] = {true};
  ASSERT_TRUE(frame());
  ASSERT_TRUE(c->Update(rec.objs, active, 8, 0));
  // An invalid table is not a discarded one: the next frame finds its inputs unchanged and accepts
  // it again, so the build count stays at 1.
  EXPECT_FALSE(c->lutValid());
  ASSERT_TRUE(frame());
  EXPECT_EQ(c->tableBuilds(), 1u);
  const float before = dst[0];
  rec.params->emissivity = 0.5f;
  ASSERT_TRUE(c->Update(rec.objs, active, 8, 0));
  ASSERT_TRUE(frame());
  EXPECT_EQ(c->tableBuilds(), 2u);
  EXPECT_NE(dst[0], before);
  EXPECT_EQ(dst[0], static_cast<float>(c->model().imgToTemp(30000, nullptr)));
  // An invalid calibration fails and keeps the model.
  const double k2 = c->model().K2;
  rec.cal->valid = false;
  EXPECT_FALSE(c->Update(rec.objs, active, 8, 0));
  EXPECT_EQ(c->model().K2, k2);
}

// Push, pop, push reuses the tables; after an Update a push starts from the current model.
TEST(NorrvikConverterTest, ObjectParameterStack) {
  SRecording rec;
  auto c = Converter(rec);
  std::vector<uint16_t> src(4, 30000);
  std::vector<float> dst(4);
  const auto frame = [&] {
    return c->BaseToOutput(STypedData{src.data(), UInt16}, STypedData{dst.data(), Flt32}, nullptr, 4);
  };
  ASSERT_TRUE(frame());
  const float base = dst[0];
  // Nothing has been pushed yet, so there is nothing to pop; a null push is refused as well.
  EXPECT_FALSE(c->PopObjectParameters());
  EXPECT_FALSE(c->PushObjectParameters(nullptr));

  reduce::CObjectParametersReduceObject roi;
  roi.emissivity = 0.5f;
  roi.distance = 1.0f;
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  EXPECT_FALSE(c->lutValid());
  EXPECT_EQ(c->model().objPar.emissivity, 0.5f);
  // The test never sets the humidity of roi. The model keeps the recording's 0.5, and the same roi
  // gives 0.9 further down once the recording has changed, so a push doesn't take this field from
  // roi.
  EXPECT_EQ(c->model().objPar.relativeHumidity, 0.5f);
  ASSERT_TRUE(frame());
  const float roiValue = dst[0];
  EXPECT_NE(roiValue, base);
  // One table for the recording's model and a second for the pushed one, which leaves the first
  // intact.
  EXPECT_EQ(c->tableAllocations(), 2u);
  ASSERT_TRUE(c->PopObjectParameters());
  // The pop brings back the earlier model with its table still valid, so the next frame needs no
  // third build.
  EXPECT_TRUE(c->lutValid());
  ASSERT_TRUE(frame());
  EXPECT_EQ(dst[0], base);
  EXPECT_EQ(c->tableBuilds(), 2u);

  // The recording's humidity changes; the next push must start from that model.
  rec.params->relativeHumidity = 0.9f;
  bool active[8] = {true};
  ASSERT_TRUE(c->Update(rec.objs, active, 8, 0));
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  EXPECT_EQ(c->tableAllocations(), 2u);  // the recycled tables
  EXPECT_EQ(c->model().objPar.relativeHumidity, 0.9f);
  ASSERT_TRUE(frame());
  // The expected model is the recording's object with its new humidity, plus the two values roi
  // sets. A push that started from the model before the Update would still use 0.5 and miss this
  // result.
  SObjectParams o = NorrvikObject();
  o.relativeHumidity = 0.9f;
  o.emissivity = 0.5f;
  o.distance = 1.0f;
  const SAdjustParams a = NorrvikAdjust(ENorrvikSet::Linear);
  const SCalibParams cal = NorrvikCalib();
  const CMeasConv want(&a, &o, &cal);
  EXPECT_EQ(dst[0], static_cast<float>(want.imgToTemp(30000, nullptr)));
  ASSERT_TRUE(c->PopObjectParameters());
}

// A set-up from unchanged records keeps the table; every record field and object parameter
// the model reads, the unit, the scale and the pushed parameters rebuild it, bit for bit as
// a converter made afresh on the same records.
TEST(NorrvikConverterTest, TheTableIsKeptExactlyWhileItsInputsStay) {
  struct SCase {
    const char* name;
    std::function<void(SRecording&)> records;
  };
  std::vector<SCase> cases = {
      {"gain", [](SRecording& r) { r.cal->gain *= 1.01f; }},
      {"offset", [](SRecording& r) { r.cal->offset += 10; }},
      {"R", [](SRecording& r) { r.cal->R *= 1.01f; }},
      {"upper limit", [](SRecording& r) { r.cal->softUpperLimit -= 5.0f; }},
  };
  // The init-capture copies the change into the lambda, which is stored and outlives the loop
  // variable; before C++20 a structured binding can't be captured directly.
  for (const auto& [name, change] : ObjectParameterChanges())
    cases.push_back({name, [change = change](SRecording& r) { change(*r.params); }});
  bool presets[1] = {true};
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.name);
    SRecording rec;
    auto c = Converter(rec);
    // The first callable repeats the set-up on the current records, the second makes a fresh
    // converter from them, and the third applies the change and then updates. All hold rec by
    // reference, so a converter made after the change sees the changed records.
    CheckTableReuse<CNorrvikConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 1, 0); }, [&] { return Converter(rec); },
        [&] {
          k.records(rec);
          return c->Update(rec.objs, presets, 1, 0);
        });
  }
  // Unit and scale are arguments of Init, not record fields, so here the change is a second Init
  // on the same converter. Against the starting kelvin temperature, each pair differs in the unit
  // alone or the scale alone.
  for (const auto& [unit, scale] : {std::pair{RADIANCE_FACTORY, Kelvin}, std::pair{TEMPERATURE_FACTORY, Celsius},
                                    std::pair{OBJECT_SIGNAL, Kelvin}}) {
    SCOPED_TRACE(static_cast<int>(unit) * 10 + static_cast<int>(scale));
    SRecording rec;
    auto c = Converter(rec);
    CheckTableReuse<CNorrvikConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 1, 0); },
        [&, unit = unit, scale = scale] { return Converter(rec, unit, scale); },
        [&, unit = unit, scale = scale] { return c->Init(COUNTS, Kelvin, rec.objs, unit, scale, 0); });
  }
  {
    SCOPED_TRACE("push and pop");
    // asRoi and asOther carry the pushed parameters as their own records, so a fresh converter on
    // them gives the result that a push onto rec has to match.
    SRecording rec, asRoi, asOther;
    auto c = Converter(rec);
    // Both start as copies of the recording's parameters, so each differs from it in a single
    // value: the emissivity or the distance.
    reduce::CObjectParametersReduceObject roi = *rec.params, other = *rec.params;
    roi.emissivity = 0.6f;
    other.distance = 30.0f;
    *asRoi.params = roi;
    *asOther.params = other;
    CheckPushReuse<CNorrvikConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 1, 0); }, roi, [&] { return Converter(asRoi); }, other,
        [&] { return Converter(asOther); });
  }
}

}  // namespace
}  // namespace zvk::test
