// The Brackwell converter: what it offers, its set-up from the records, ranges and frames
// through its tables against the model, the table stack, the preset map and the preset
// guess.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../TableReuse.h"
#include "BrackwellCalibration.h"
#include "zvk/reduce/BrackwellConverter.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using reduce::CBrackwellConverter;
using reduce::CReduceObjectArray;

// A recording with the given presets available, object parameters and a record for each
// preset of `records`.
struct SRecording {
  CReduceObjectArray objs;
  // Shared with objs, as are the records in cals: a test edits the recording through these
  // pointers, and the converter takes the edit up at its next Init or Update.
  std::shared_ptr<reduce::CObjectParametersReduceObject> params;
  // In the order of the `records` list, not by preset number: with records {0, 1, 3}, cals[2]
  // belongs to preset 3.
  std::vector<std::shared_ptr<reduce::CBrackwellFactoryCalReduceObject>> cals;

  // The two lists are independent, so a preset can be available without a record or have a record
  // without being available.
  SRecording(std::initializer_list<int> available, std::initializer_list<int> records) {
    auto info = objs.GetSourceInfo(true);
    // All eight are switched off first, so that the list alone decides and no default of the
    // source info shows through.
    for (int p = 0; p < 8; ++p) info->presets[p].available = false;
    for (int p : available) info->presets[p].available = true;
    params = objs.GetObjectParameters(true);
    *params = TestBrackwellObject();
    for (int p : records) {
      cals.push_back(TestBrackwellRecord(p));
      objs.Add(cals.back());
    }
  }
};

std::unique_ptr<CBrackwellConverter> Converter(SRecording& rec, EUnit unit, ETempType scale = Celsius) {
  auto c = std::make_unique<CBrackwellConverter>();
  // EXPECT and not ASSERT, because a gtest ASSERT returns without a value and cannot stand in a
  // function that returns one. A failed Init is reported and the converter is still handed back.
  EXPECT_TRUE(c->Init(COUNTS, Celsius, rec.objs, unit, scale, 0));
  return c;
}

// Goes through the array form without a preset map, so the active preset converts the whole frame.
std::vector<float> Frame(CBrackwellConverter& c, const std::vector<uint16_t>& counts) {
  std::vector<float> out(counts.size());
  EXPECT_TRUE(c.BaseToOutput(STypedData{const_cast<uint16_t*>(counts.data()), UInt16},
                             STypedData{out.data(), Flt32}, nullptr, static_cast<unsigned>(counts.size())));
  return out;
}

TEST(BrackwellConverterTest, OffersCountsRadianceAndTemperatureForAnAvailableCalibratedPreset) {
  std::vector<EUnit> units;
  SRecording rec({2}, {2});
  EXPECT_FALSE(CBrackwellConverter::SupportedUnits(units, RADIANCE_FACTORY, rec.objs));
  ASSERT_TRUE(CBrackwellConverter::SupportedUnits(units, COUNTS, rec.objs));
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, RADIANCE_FACTORY, TEMPERATURE_FACTORY}));

  units.clear();
  // Preset 0 is available but has no record, preset 2 has a record but is not available. Both
  // conditions must hold for the same preset.
  SRecording unavailable({0}, {2});
  EXPECT_FALSE(CBrackwellConverter::SupportedUnits(units, COUNTS, unavailable.objs));
  rec.cals[0]->valid = false;
  EXPECT_FALSE(CBrackwellConverter::SupportedUnits(units, COUNTS, rec.objs));
  EXPECT_TRUE(units.empty());

  // The program's registry serves the factory temperature with this converter.
  SRecording only({0}, {0});
  auto converter = reduce::converterFactory()->ConverterForUnit(COUNTS, only.objs, TEMPERATURE_FACTORY);
  ASSERT_TRUE(converter);
  EXPECT_EQ(converter->name(), "BrackwellConverter");
}

TEST(BrackwellConverterTest, UpdateFailsWhenAPresetInUseHasNoUsableModel) {
  SRecording rec({0, 1, 2, 3}, {0, 1, 3});
  rec.cals[2]->valid = false;  // preset 3's record is not valid
  // Init is given no list of presets in use, so it succeeds here although preset 2 has no record
  // and that of preset 3 is not valid. Update below does get the list and fails on such a preset.
  auto c = Converter(rec, TEMPERATURE_FACTORY);
  // The entries not written out are false. Presets 0 and 2 are in use, and 2 is available but has
  // no record; swapping it for preset 1 is enough to make Update succeed.
  bool inUse[8] = {true, false, true};
  EXPECT_FALSE(c->Update(rec.objs, inUse, 8, 0));
  inUse[1] = true;
  inUse[2] = false;
  EXPECT_TRUE(c->Update(rec.objs, inUse, 8, 0));
  bool three[8] = {false, false, false, true};
  EXPECT_FALSE(c->Update(rec.objs, three, 8, 0));
  bool five[8] = {false, false, false, false, false, true};
  EXPECT_FALSE(c->Update(rec.objs, five, 8, 0));

  // A record of an unavailable preset sets its model up but offers nothing.
  SRecording hidden({0}, {0, 1});
  auto h = Converter(hidden, RADIANCE_FACTORY);
  EXPECT_FALSE(h->presetUsable(1));
  // The model of preset 1 is filled from its record, although the converter refuses to convert
  // with it below.
  EXPECT_EQ(h->model(1).maxCounts(), 14000);
  float v = 0.0f;
  unsigned char st = 0;
  EXPECT_FALSE(h->SignalToOutput(100, v, st, 1));
  EXPECT_TRUE(h->SignalToOutput(100, v, st, 0));
  EXPECT_EQ(v, h->model(0).SignalToRadiance(100, nullptr));
  // The transmission the models used goes back into the recording.
  EXPECT_EQ(hidden.params->atmosphericTransmission, 0.85f);
}

TEST(BrackwellConverterTest, RangesComeFromTheTableOnlyWhenItIsBuiltOrTheRangeIsLong) {
  SRecording rec({0}, {0});
  auto c = Converter(rec, TEMPERATURE_FACTORY, Kelvin);
  std::vector<float> values(16384);
  std::vector<unsigned char> status(16384);
  // 101 counts are too few to be worth a table, so the model converts them directly and no build
  // is counted.
  ASSERT_TRUE(c->SignalToOutput(100, 200, values.data(), status.data(), 255));
  EXPECT_FALSE(c->lutBuilt(0));
  EXPECT_EQ(c->tableBuilds(), 0u);
  float one = 0.0f;
  c->model(0).SignalToTemperature(150, 150, &one, nullptr, Kelvin);
  // The output starts at the first count of the range, so count 150 is entry 150 - 100 = 50. After
  // the next call, which starts at 0, it is entry 150.
  EXPECT_EQ(values[50], one);

  // 9001 counts are enough to build the table. The value for count 150 must not change by coming
  // from it.
  ASSERT_TRUE(c->SignalToOutput(0, 9000, values.data(), status.data(), 255));
  EXPECT_TRUE(c->lutBuilt(0));
  EXPECT_EQ(c->tableBuilds(), 1u);
  EXPECT_EQ(values[150], one);
  // Only 384 counts, but the table exists now and serves them; the build count stays at 1. The
  // status may be left out.
  ASSERT_TRUE(c->SignalToOutput(16000, 16383, values.data(), nullptr, 255));
  EXPECT_EQ(c->tableBuilds(), 1u);

  // A reversed range is refused, not wrapped.
  values[0] = -1.0f;
  EXPECT_FALSE(c->SignalToOutput(10, 3, values.data(), status.data(), 255));
  EXPECT_EQ(values[0], -1.0f);
}

TEST(BrackwellConverterTest, FloatFramesRoundToTheNearestTableEntry) {
  SRecording rec({0}, {0});
  auto c = Converter(rec, RADIANCE_FACTORY);
  // Inputs are rounded, then held to the range: -3.7 goes to 0; 16383.6 would round to 16384, one
  // past the last entry expected here, and is held at 16383, as is 20000; 10.5 goes to 11, so
  // halves go up and not to the even 10.
  std::vector<float> src = {-3.7f, 16383.6f, 20000.0f, 10.5f};
  std::vector<float> out(4);
  std::vector<unsigned char> st(4, 0xEE);
  ASSERT_TRUE(c->BaseToOutput(STypedData{src.data(), Flt32}, STypedData{out.data(), Flt32}, st.data(), 4));
  const auto& m = c->model(0);
  EXPECT_EQ(out, (std::vector<float>{m.SignalToRadiance(0, nullptr), m.SignalToRadiance(16383, nullptr),
                                     m.SignalToRadiance(16383, nullptr), m.SignalToRadiance(11, nullptr)}));
  EXPECT_EQ(st[0], 2);
}

TEST(BrackwellConverterTest, PushAndPopKeepTheTablesOfEachSetOfParameters) {
  SRecording rec({0}, {0});
  auto c = Converter(rec, TEMPERATURE_FACTORY);
  // The set-up state itself cannot be popped; with nothing pushed, the call only reports false.
  EXPECT_FALSE(c->PopObjectParameters());
  const std::vector<uint16_t> counts = {3000, 6400, 9000, 12000};
  const std::vector<float> first = Frame(*c, counts);
  reduce::CObjectParametersReduceObject other = TestBrackwellObject();
  other.emissivity = 0.5f;
  ASSERT_TRUE(c->PushObjectParameters(&other));
  const std::vector<float> pushed = Frame(*c, counts);
  EXPECT_NE(pushed, first);
  ASSERT_TRUE(c->PopObjectParameters());
  // Taken after the pop and before the next frame, so a table that was lost under the push would
  // show as one more build.
  const uint64_t builds = c->tableBuilds();
  EXPECT_EQ(Frame(*c, counts), first);
  EXPECT_EQ(c->tableBuilds(), builds);

  // A later push reuses the spare state's buffers, not its models: after a new
  // calibration the pushed frame is the new calibration's.
  rec.cals[0]->C0 += 500.0;
  bool inUse[8] = {true};
  ASSERT_TRUE(c->Update(rec.objs, inUse, 8, 0));
  ASSERT_TRUE(c->PushObjectParameters(&other));
  SRecording fresh({0}, {0});
  fresh.cals[0]->C0 += 500.0;
  auto f = Converter(fresh, TEMPERATURE_FACTORY);
  // Reference for the reused state: a converter that never had an older calibration gets the same
  // push, and both frames must be equal.
  ASSERT_TRUE(f->PushObjectParameters(&other));
  EXPECT_EQ(Frame(*c, counts), Frame(*f, counts));
}

TEST(BrackwellConverterTest, PresetsBeyondTheFourSlotsAreRefused) {
  SRecording rec({0, 1}, {0, 1});
  auto c = Converter(rec, RADIANCE_FACTORY);
  std::vector<uint16_t> counts = {100, 200, 300};
  std::vector<float> out(3, -1.0f);
  // One preset number per pixel. The slots are 0 to 3, so 4 is the first number refused.
  std::vector<unsigned char> map = {0, 1, 4};
  // Picks pixels 0 and 2, the second of which carries the bad preset, so the indexed form has to
  // refuse as well.
  const unsigned idx[] = {0, 2};
  STypedData src{counts.data(), UInt16}, dst{out.data(), Flt32};
  EXPECT_FALSE(c->BaseToOutput(src, map.data(), dst, nullptr, 3));
  EXPECT_FALSE(c->BaseToOutput(src, map.data(), idx, 2, dst, nullptr));
  // Pixel 0 has a good preset and yet keeps its -1: the presets are checked before anything is
  // written, so a refused call leaves no half-converted frame.
  EXPECT_EQ(out[0], -1.0f);
  map[2] = 1;
  EXPECT_TRUE(c->BaseToOutput(src, map.data(), dst, nullptr, 3));
  EXPECT_EQ(out[2], c->model(1).SignalToRadiance(300, nullptr));

  // Forms without a map use the active preset, so a number outside the slots must be refused here
  // too. The guess below has nothing to compare and hands the active number back.
  c->activePreset = 7;
  out.assign(3, -1.0f);
  EXPECT_FALSE(c->BaseToOutput(src, dst, nullptr, 3));
  EXPECT_FALSE(c->BaseToOutput(src, idx, 2, dst, nullptr));
  EXPECT_EQ(out[0], -1.0f);
  EXPECT_EQ(c->GuessPresetFromOutput(15000.0f), 7);
}

TEST(BrackwellConverterTest, GuessesThePresetWhoseRangeCentreIsNearest) {
  SRecording rec({0, 1}, {0, 1});
  rec.cals[0]->MinTemp = 0.0f;
  rec.cals[0]->MaxTemp = 100.0f;
  rec.cals[1]->MinTemp = 100.0f;
  rec.cals[1]->MaxTemp = 500.0f;
  auto c = Converter(rec, TEMPERATURE_FACTORY, Kelvin);
  // The centres are 50 C = 323.15 K and 300 C = 573.15 K. The value 573.15 hits the second; 300 is
  // 23.15 from the first and 273.15 from the second.
  EXPECT_EQ(c->GuessPresetFromOutput(573.15f), 1);
  EXPECT_EQ(c->GuessPresetFromOutput(300.0f), 0);
  // Each comparison with NaN is false, so no preset is nearer and the active one, 0, stays.
  EXPECT_EQ(c->GuessPresetFromOutput(std::numeric_limits<float>::quiet_NaN()), 0);
  auto counts = Converter(rec, COUNTS);
  EXPECT_EQ(counts->GuessPresetFromOutput(573.15f), 0);
}

TEST(BrackwellConverterTest, CountsAreHeldToSixteenBits) {
  SRecording rec({0}, {0});
  rec.cals[0]->PolyOrder = 1;
  rec.cals[0]->C0 = 0.0;
  rec.cals[0]->C1 = 0.1;  // the hard limit's radiance is some 300000 counts
  auto c = Converter(rec, RADIANCE_FACTORY);
  unsigned short count = 0;
  unsigned char st = 0;
  // A count near 300000 does not fit an unsigned short; plain narrowing would give 300000 - 4 *
  // 65536 = 37856, a believable but wrong count. The status still tells that the value was above
  // the hard limit.
  ASSERT_TRUE(c->OutputToSignal(1e9f, count, st, 255));
  EXPECT_EQ(count, 65535);
  EXPECT_EQ(st, 4);

  float out = 0.0f, at = 0.0f;
  // 65535.9 is the subtle one: rounded to the nearest it becomes 65536, which wraps to 0 in 16
  // bits. Infinity has no integer value at all, so the limit must apply before the cast.
  for (float base : {70000.0f, 65535.9f, std::numeric_limits<float>::infinity()}) {
    ASSERT_TRUE(c->BaseToOutput(base, out, st, 255));
    ASSERT_TRUE(c->SignalToOutput(65535, at, st, 255));
    EXPECT_EQ(out, at) << base;
  }
  // NaN passes no ordinary range comparison and casting it to an integer is undefined, so it needs
  // its own way to 0.
  for (float base : {-5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    ASSERT_TRUE(c->BaseToOutput(base, out, st, 255));
    ASSERT_TRUE(c->SignalToOutput(0, at, st, 255));
    EXPECT_EQ(out, at) << base;
  }
  float base = 0.0f;
  ASSERT_TRUE(c->OutputToBase(c->model(0).SignalToRadiance(40000, nullptr), base, st, 255));
  EXPECT_NEAR(base, 40000.0f, 1.0f);

  // A falling calibration inverts to negative counts, which are held at 0.
  rec.cals[0]->C1 = -0.1;
  bool inUse[8] = {true};
  ASSERT_TRUE(c->Update(rec.objs, inUse, 8, 0));
  ASSERT_TRUE(c->OutputToSignal(5000.0f, count, st, 255));
  EXPECT_EQ(count, 0);
}

// A set-up from unchanged records keeps the tables; every record field and object
// parameter the model reads, the unit, the scale, a failed set-up and the pushed
// parameters rebuild them, bit for bit as a converter made afresh on the same records.
TEST(BrackwellConverterTest, TablesAreKeptExactlyWhileTheirInputsStay) {
  // A case alters only the records; the converter has to notice the difference by itself at the
  // next Update.
  struct SCase {
    const char* name;
    std::function<void(SRecording&)> records;
  };
  // The case "offset -0" turns a C0 of 0 into -0.0, which compares equal to 0 but has other bits,
  // and halves any other C0. A rebuild is expected either way, so comparing inputs by value would
  // miss the first.
  std::vector<SCase> cases = {
      {"gain", [](SRecording& r) { r.cals[0]->C1 *= 1.01; }},
      {"offset", [](SRecording& r) { r.cals[0]->C0 += 0.5; }},
      {"offset -0", [](SRecording& r) { r.cals[0]->C0 = r.cals[0]->C0 == 0.0 ? -0.0 : r.cals[0]->C0 * 0.5; }},
      {"background", [](SRecording& r) { r.cals[0]->BGValue += 10.0; }},
      {"R", [](SRecording& r) { r.cals[0]->R *= 1.01; }},
      {"upper temperature", [](SRecording& r) { r.cals[0]->MaxTemp -= 20.0f; }},
      {"order", [](SRecording& r) { r.cals[0]->PolyOrder = 1; }},
  };
  for (const auto& [name, change] : ObjectParameterChanges())
    cases.push_back({name, [change = change](SRecording& r) { change(*r.params); }});
  bool presets[2] = {true, true};
  const auto update = [&](SRecording& rec, CBrackwellConverter& c) { return c.Update(rec.objs, presets, 2, 0); };
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.name);
    // Recording and converter are new for each case, so changes do not add up.
    SRecording rec({0, 1}, {0, 1});
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    CheckTableReuse<CBrackwellConverter>(
        *c, [&] { return update(rec, *c); }, [&] { return Converter(rec, TEMPERATURE_FACTORY); },
        [&] {
          // Update follows the change at once; the tables themselves are built again by the
          // conversion after it, which is where the build count is read.
          k.records(rec);
          return update(rec, *c);
        });
  }
  for (const auto& [unit, scale] : {std::pair{RADIANCE_FACTORY, Celsius}, std::pair{TEMPERATURE_FACTORY, Kelvin}}) {
    SCOPED_TRACE(static_cast<int>(unit) * 10 + static_cast<int>(scale));
    SRecording rec({0, 1}, {0, 1});
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    CheckTableReuse<CBrackwellConverter>(
        *c, [&] { return update(rec, *c); }, [&, unit = unit, scale = scale] { return Converter(rec, unit, scale); },
        [&, unit = unit, scale = scale] { return c->Init(COUNTS, Celsius, rec.objs, unit, scale, 0); });
  }
  {
    SCOPED_TRACE("record gone and back");
    SRecording rec({0, 1}, {0, 1});
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    CheckTableReuse<CBrackwellConverter>(
        *c, [&] { return update(rec, *c); }, [&] { return Converter(rec, TEMPERATURE_FACTORY); },
        [&] {
          // The same record returns unchanged, yet a rebuild is expected: the set-up in between
          // ran without it and gave up the tables of preset 0.
          rec.objs.RemoveObjectOfType(reduce::CBrackwellFactoryCalReduceObject::typeID, 0);
          // Preset 0 has no model now, so it must be marked as not in use, or Update would fail.
          bool one[2] = {false, true};
          const bool without = c->Update(rec.objs, one, 2, 0);
          rec.objs.Add(rec.cals[0]);
          return without && update(rec, *c);
        });
  }
  {
    SCOPED_TRACE("push and pop");
    // asRoi and asOther are recordings that hold the pushed parameters as their own, so a
    // converter made on them needs no push and serves as the reference.
    SRecording rec({0, 1}, {0, 1}), asRoi({0, 1}, {0, 1}), asOther({0, 1}, {0, 1});
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    // Copies of the recorded parameters, each with one value changed, so the difference in the
    // output comes from that value alone.
    reduce::CObjectParametersReduceObject roi = *rec.params, other = *rec.params;
    roi.emissivity = 0.6f;
    other.reflectedTemp = 330.0f;
    *asRoi.params = roi;
    *asOther.params = other;
    CheckPushReuse<CBrackwellConverter>(
        *c, [&] { return update(rec, *c); }, roi, [&] { return Converter(asRoi, TEMPERATURE_FACTORY); }, other,
        [&] { return Converter(asOther, TEMPERATURE_FACTORY); });
  }
}

}  // namespace
}  // namespace zvk::test
