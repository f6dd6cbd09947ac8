// The Cyanel converter: what it offers, its set-up from the records, frames through its
// tables against the one-count model, the table stack, the preset map and the preset
// guess.

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../TableReuse.h"
#include "CyanelCalibration.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/CyanelConverter.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using reduce::CCyanelConverter;
using reduce::CReduceObjectArray;

// A recording with presets 0..presets-1 available, object parameters and a record for
// each of them.
struct SRecording {
  CReduceObjectArray objs;
  // The pointer is shared with objs, so a test edits a field here in place and the converter sees
  // it at its next set-up.
  std::shared_ptr<reduce::CObjectParametersReduceObject> params;
  // Element p is the same record object that objs holds for preset p. The vector stays empty when
  // the recording is made without records.
  std::vector<std::shared_ptr<reduce::CCyanelFactoryCalReduceObject>> cals;

  explicit SRecording(int presets, bool records = true) {
    auto info = objs.GetSourceInfo(true);
    // The flag is written for eight presets, so those from the given count upwards are explicitly
    // unavailable.
    for (int p = 0; p < 8; ++p) info->presets[p].available = p < presets;
    params = objs.GetObjectParameters(true);
    params->emissivity = 0.95f;
    params->distance = 10.0f;
    params->atmosphereTemp = 295.15f;
    params->relativeHumidity = 0.5f;
    params->extOpticsTransmission = 0.9f;
    // Without records the presets still count as available, which is the case where a calibration
    // is expected but cannot be found.
    if (!records) return;
    for (int p = 0; p < presets; ++p) {
      cals.push_back(TestRecord(p));
      objs.Add(cals.back());
    }
  }
};

// A set-up result other than expectOk is reported as a failure, but the converter is returned
// either way, so a test can look at what a failed set-up left behind.
std::unique_ptr<CCyanelConverter> Converter(SRecording& rec, EUnit unit, ETempType scale = Celsius,
                                            bool expectOk = true) {
  auto c = std::make_unique<CCyanelConverter>();
  EXPECT_EQ(c->Init(COUNTS, Celsius, rec.objs, unit, scale, 0), expectOk);
  return c;
}

TEST(CyanelConverterTest, OffersItsUnitsOnlyForAValidRecordOverCounts) {
  std::vector<EUnit> units;
  SRecording none(1, false);
  EXPECT_FALSE(CCyanelConverter::SupportedUnits(units, COUNTS, none.objs));
  SRecording rec(1);
  // The flag is flipped on the record the array already holds, so one recording serves both the
  // refusal and the later success.
  rec.cals[0]->valid = false;
  EXPECT_FALSE(CCyanelConverter::SupportedUnits(units, COUNTS, rec.objs));
  // The refusals so far must have left the caller's list alone, not just returned false.
  EXPECT_TRUE(units.empty());
  rec.cals[0]->valid = true;
  EXPECT_FALSE(CCyanelConverter::SupportedUnits(units, RADIANCE_USER, rec.objs));
  ASSERT_TRUE(CCyanelConverter::SupportedUnits(units, COUNTS, rec.objs));
  // Vector equality also fixes the order in which the units are offered.
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, RADIANCE_FACTORY, OBJECT_SIGNAL, TEMPERATURE_FACTORY}));

  // The program's registry serves the factory units with this converter.
  auto converter = reduce::converterFactory()->ConverterForUnit(COUNTS, rec.objs, TEMPERATURE_FACTORY);
  ASSERT_TRUE(converter);
  EXPECT_EQ(converter->name(), "CyanelConverter");
  EXPECT_TRUE(converter->id() == CCyanelConverter::ID);
}

TEST(CyanelConverterTest, SetUpCalibratesPresentPresetsAndFailsWithoutTheirRecords) {
  SRecording rec(2);
  auto c = Converter(rec, TEMPERATURE_FACTORY);
  EXPECT_TRUE(c->calibrated(0));
  EXPECT_TRUE(c->calibrated(1));
  EXPECT_FALSE(c->calibrated(2));
  // The set-up writes the transmission it used back into the recording's parameters. The model
  // keeps a double and the parameter is a float, hence the cast before an exact comparison.
  EXPECT_EQ(rec.params->atmosphericTransmission, static_cast<float>(c->model(1).getUsedAtmTao()));
  EXPECT_LT(rec.params->atmosphericTransmission, 1.0f);

  // Tables built before a failed set-up are gone after it.
  std::vector<uint16_t> counts{1000, 2000};
  std::vector<float> out(2);
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, {out.data(), Flt32}, nullptr, 2));
  // The count is taken after the first conversion, because that call is what builds the tables.
  const uint64_t builds = c->tableBuilds();
  rec.cals[1]->valid = false;
  bool presets[2] = {true, true};
  // Preset 0 keeps its valid record and stays calibrated, but the set-up as a whole reports
  // failure because preset 1 is also asked for.
  EXPECT_FALSE(c->Update(rec.objs, presets, 2, 0));
  EXPECT_TRUE(c->calibrated(0));
  EXPECT_FALSE(c->calibrated(1)) << "a record without its valid flag calibrates nothing";
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, {out.data(), Flt32}, nullptr, 2));
  // Preset 0's record did not change, so the extra build shows that the failed set-up dropped the
  // tables instead of keeping them for an equal input.
  EXPECT_EQ(c->tableBuilds(), builds + 1);

  SRecording missing(3);
  missing.objs.RemoveObjectOfType(reduce::CCyanelFactoryCalReduceObject::typeID, 1);
  auto d = Converter(missing, TEMPERATURE_FACTORY, Celsius, false);
  EXPECT_TRUE(d->calibrated(0));
  EXPECT_FALSE(d->calibrated(1));
  // The set-up gets no further than the first preset without a record, so preset 2 is left
  // uncalibrated behind preset 1.
  EXPECT_FALSE(d->calibrated(2));
  float value = 0.0f;
  unsigned char status = 0;
  EXPECT_FALSE(d->SignalToOutput(1000, value, status, 1));
}

TEST(CyanelConverterTest, FramesEqualTheModelUpTo16383AndTheLastEntryAbove) {
  SRecording rec(1);
  // A fixed seed gives the same frame on each run, so a mismatch can be reproduced.
  std::mt19937 random(43);
  // The range runs past 16383 on purpose, so that a share of the pixels takes the path above the
  // last table entry.
  std::uniform_int_distribution<int> pick(0, 20000);
  constexpr unsigned kPixels = 640 * 512;
  std::vector<uint16_t> frame(kPixels);
  for (auto& v : frame) v = static_cast<uint16_t>(pick(random));
  // The first three pixels are pinned to the lowest count, the last table entry and a count above
  // it, whatever the generator drew.
  frame[0] = 0;
  frame[1] = 16383;
  frame[2] = 20000;
  for (const EUnit unit : {TEMPERATURE_FACTORY, RADIANCE_FACTORY, OBJECT_SIGNAL}) {
    SCOPED_TRACE(unit);
    auto c = Converter(rec, unit, Fahrenheit);
    std::vector<float> out(kPixels);
    std::vector<unsigned char> status(kPixels);
    ASSERT_TRUE(c->BaseToOutput({frame.data(), UInt16}, {out.data(), Flt32}, status.data(), kPixels));
    for (unsigned i = 0; i < kPixels; ++i) {
      // This is the table's rule for large counts: 20000 is looked up as 16383, while 16383 and
      // below stand for themselves.
      const unsigned short count = frame[i] > 16383 ? 16383 : frame[i];
      float want = 0.0f;
      unsigned char wantStatus = 0;
      // Preset 255 is accepted here although 254 is refused elsewhere, and it has to agree with
      // the frame call, which names no preset at all.
      ASSERT_TRUE(c->SignalToOutput(count, want, wantStatus, 255));
      // The comparison is exact, so a table entry must come from the same arithmetic and the same
      // rounding to float as the one-value form.
      ASSERT_EQ(out[i], want) << frame[i];
      ASSERT_EQ(status[i], wantStatus) << frame[i];
    }
    // The one-value forms convert any count through the model.
    float above = 0.0f, last = 0.0f;
    unsigned char s = 0;
    ASSERT_TRUE(c->SignalToOutput(20000, above, s, 0));
    ASSERT_TRUE(c->SignalToOutput(16383, last, s, 0));
    // If both forms held counts to 16383 these two would be equal. The difference shows that the
    // limit belongs to the tables and not to the model.
    EXPECT_NE(above, last);
    EXPECT_EQ(out[2], last);
  }
}

TEST(CyanelConverterTest, OneValueFormsRefuseWhatTheyCannotConvert) {
  SRecording rec(1);
  auto c = Converter(rec, TEMPERATURE_FACTORY, Kelvin);
  float value = 0.0f;
  unsigned char status = 0;
  unsigned short count = 0;
  // Base values become counts held to 0..65535.
  struct SCase {
    float base;
    // The fraction is cut off and not rounded, so 1234.9 becomes 1234. Values beyond either end go
    // to that end, and NaN goes to 0.
    unsigned short count;
  } const cases[] = {{70000.0f, 65535}, {-1.0f, 0}, {std::nanf(""), 0}, {1234.9f, 1234}, {65535.5f, 65535}};
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.base);
    float want = 0.0f;
    // The expected output comes from the count form, so the loop tests just the step from base
    // value to count.
    ASSERT_TRUE(c->SignalToOutput(k.count, want, status, 0));
    ASSERT_TRUE(c->BaseToOutput(k.base, value, status, 0));
    EXPECT_EQ(value, want);
  }
  ASSERT_TRUE(c->SignalToOutput(3000, value, status, 255));
  ASSERT_TRUE(c->OutputToSignal(value, count, status, 0));
  // The way back passes through a float output, so it may land one count off. The subtraction is
  // done in int, so a result of 2999 gives -1 and does not wrap.
  EXPECT_LE(std::abs(count - 3000), 1);
  float base = 0.0f;
  ASSERT_TRUE(c->OutputToBase(value, base, status, 0));
  // For a recording over counts the base value is the recovered count itself, widened to float.
  EXPECT_EQ(base, static_cast<float>(count));

  // Preset 1 is a possible preset without a calibration, 4 is the first beyond the four, and 254
  // sits just below the accepted 255.
  for (unsigned char preset : {1, 4, 7, 254}) {
    EXPECT_FALSE(c->SignalToOutput(3000, value, status, preset)) << int(preset);
    // Preset 1 is replaced by 4 here, because an uncalibrated preset among the four still gets a
    // table and would not serve as a refusal.
    EXPECT_FALSE(c->UpdateLUT(preset < 4 ? 4 : preset));
  }
  // Both ends of a count range are included, so 10 to 12 fills exactly these three values, while
  // 10 to 9 is reversed and refused.
  std::vector<float> range(3, -5.0f);
  EXPECT_FALSE(c->SignalToOutput(10, 9, range.data(), nullptr, 0));
  EXPECT_TRUE(c->SignalToOutput(10, 12, range.data(), nullptr, 0));

  auto signal = Converter(rec, OBJECT_SIGNAL);
  // Object signal can be an output, but there is no way back from it to a count.
  EXPECT_FALSE(signal->OutputToSignal(100.0f, count, status, 0));
  // The set-up itself succeeds for this unit, as the helper expects, and it is the conversions
  // that refuse.
  auto rgb = Converter(rec, RGB_24_BIT);
  EXPECT_FALSE(rgb->SignalToOutput(3000, value, status, 0));
  uint16_t px = 100;
  EXPECT_FALSE(rgb->BaseToOutput({&px, UInt16}, {&value, Flt32}, nullptr, 1));
  EXPECT_FALSE(c->BaseToOutput({&px, UInt16}, {&value, static_cast<EDataType>(10)}, nullptr, 1));

  // A current preset beyond the four refuses the arrays too.
  c->activePreset = 5;
  value = -5.0f;
  EXPECT_FALSE(c->BaseToOutput({&px, UInt16}, {&value, Flt32}, nullptr, 1));
  unsigned int index = 0;
  EXPECT_FALSE(c->BaseToOutput({&px, UInt16}, &index, 1, {&value, Flt32}, nullptr));
  // Neither the plain nor the indexed refusal may touch the output.
  EXPECT_EQ(value, -5.0f);
}

TEST(CyanelConverterTest, PushAndPopKeepEachParameterSetsTables) {
  SRecording rec(1);
  auto c = Converter(rec, TEMPERATURE_FACTORY);
  std::vector<uint16_t> counts{500, 3000, 9000};
  std::vector<float> first(3), pushed(3), popped(3);
  // Indexed calls write their results in index order, so output 0 belongs to pixel 2 and output 1
  // to pixel 0.
  unsigned int indices[] = {2, 0};
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, {first.data(), Flt32}, nullptr, 3));
  EXPECT_EQ(c->tableBuilds(), 1u);

  reduce::CObjectParametersReduceObject roi;
  roi.emissivity = 0.5f;
  roi.distance = 1.0f;
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, indices, 2, {pushed.data(), Flt32}, nullptr));
  EXPECT_EQ(c->tableBuilds(), 2u);
  // Output 0 of the indexed call is pixel 2, count 9000, which is why it is compared with
  // first[2].
  EXPECT_GT(pushed[0], first[2]) << "lower emissivity, warmer object";

  ASSERT_TRUE(c->PopObjectParameters());
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, {popped.data(), Flt32}, nullptr, 3));
  EXPECT_EQ(c->tableBuilds(), 2u) << "restored, not rebuilt";
  EXPECT_EQ(popped, first);
  float value = 0.0f;
  unsigned char status = 0;
  ASSERT_TRUE(c->SignalToOutput(3000, value, status, 0));
  // The one-value form reads the model and not a table, so this checks that the pop restored both.
  EXPECT_EQ(value, first[1]) << "the model is back at the recording's parameters";
  // The one pushed set is already gone, so a second pop has nothing to restore and reports it.
  EXPECT_FALSE(c->PopObjectParameters());
  EXPECT_FALSE(c->PushObjectParameters(nullptr));

  // Emissivity 0 leaves no object signal, but no division by it either.
  roi.emissivity = 0.0f;
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, {pushed.data(), Flt32}, nullptr, 3));
  // The result is 0 K written in Celsius. This frame is also the third table build, which matters
  // for the count further down.
  EXPECT_EQ(pushed[1], -273.15f);
  EXPECT_EQ(c->model(0).overflowBound, 100000.0);
  ASSERT_TRUE(c->PopObjectParameters());
  roi.emissivity = 0.5f;

  // A second push reuses the storage the pop gave back, and rebuilds for its parameters.
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, indices, 2, {pushed.data(), Flt32}, nullptr));
  // The builds are the recording, the first push, the push with emissivity 0 and this one. The
  // parameters equal those of the first push, yet its tables are not found again after the pop.
  EXPECT_EQ(c->tableBuilds(), 4u);
  ASSERT_TRUE(c->PopObjectParameters());
}

TEST(CyanelConverterTest, PresetMapsUseEachPixelsPresetAndRefuseUnknownOnes) {
  SRecording rec(2);
  // The offset makes the two presets give different outputs for the same count, so a mixed-up
  // preset would show.
  rec.cals[1]->RBFOffset = 100.0f;
  auto c = Converter(rec, TEMPERATURE_FACTORY);
  std::vector<uint16_t> counts{3000, 3000, 3000};
  // Preset 3 has no record but is one of the four, so the map is accepted.
  std::vector<unsigned char> map{0, 1, 3};
  std::vector<float> out(3, -5.0f);
  std::vector<unsigned char> status(3, 99);
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, map.data(), {out.data(), Flt32}, status.data(), 3));
  // The loop stops before the third pixel because the one-value form refuses its uncalibrated
  // preset.
  for (int i = 0; i < 2; ++i) {
    float want = 0.0f;
    unsigned char s = 0;
    ASSERT_TRUE(c->SignalToOutput(3000, want, s, static_cast<unsigned char>(i)));
    EXPECT_EQ(out[i], want);
  }
  EXPECT_NE(out[0], out[1]);
  // Presets 0 to 3 each get a table, even preset 2, which no pixel of the map names.
  EXPECT_EQ(c->tableBuilds(), 4u) << "uncalibrated presets get tables too";
  unsigned int indices[] = {1, 0};
  ASSERT_TRUE(c->BaseToOutput({counts.data(), UInt16}, map.data(), indices, 2, {out.data(), Flt32}, status.data()));

  // In a map 255 does not mean the current preset as it does in the one-value forms, so it is
  // refused like the others.
  for (unsigned char bad : {4, 7, 255}) {
    map[2] = bad;
    std::fill(out.begin(), out.end(), -5.0f);
    // One unknown preset refuses the whole frame. Pixel 0 has a good preset and still must not be
    // written.
    EXPECT_FALSE(c->BaseToOutput({counts.data(), UInt16}, map.data(), {out.data(), Flt32}, status.data(), 3));
    // The index list picks the bad pixel alone, and its result would go to out[0], so the check
    // below covers this call too.
    unsigned int last[] = {2};
    EXPECT_FALSE(c->BaseToOutput({counts.data(), UInt16}, map.data(), last, 1, {out.data(), Flt32}, nullptr));
    EXPECT_EQ(out[0], -5.0f) << int(bad);
  }
}

TEST(CyanelConverterTest, ThePresetGuessTakesTheStrictlyNearestMidpoint) {
  SRecording rec(2);
  // The midpoints are (260 + 380) / 2 = 320 K and (280 + 400) / 2 = 340 K, so 330 K is 10 K from
  // both.
  rec.cals[0]->TMin = 260.0f;
  rec.cals[0]->TMax = 380.0f;
  rec.cals[1]->TMin = 280.0f;
  rec.cals[1]->TMax = 400.0f;
  auto c = Converter(rec, TEMPERATURE_FACTORY, Kelvin);
  bool both[2] = {true, true};
  // Leaving preset 0 out makes the guess start from preset 1, which decides the tie.
  bool second[2] = {false, true};
  struct SCase {
    const char* name;
    bool* presets;
    // For the far value 100 the distances are 220 and 240, so preset 0 wins even though the
    // set-up's mask left it out. The guess compares the midpoints and does not ask for the mask.
    float value;
    uint8_t want;
  } const cases[] = {
      {"nearer the first", both, 325.0f, 0},  {"nearer the second", both, 335.0f, 1},
      {"a tie from the first", both, 330.0f, 0}, {"a tie from the second", second, 330.0f, 1},
      {"far below", second, 100.0f, 0},
  };
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.name);
    ASSERT_TRUE(c->Update(rec.objs, k.presets, 2, 0));
    EXPECT_EQ(c->GuessPresetFromOutput(k.value), k.want);
  }
  // Radiance: the midpoints' band radiances.
  auto r = Converter(rec, RADIANCE_FACTORY);
  // tempToRad takes Celsius, so the midpoints of 320 K and 340 K are shifted first. The mixes
  // below lie 60 percent of the way towards one radiance, clear of a tie.
  const double r0 = r->model(0).tempToRad(320.0f - 273.15f), r1 = r->model(1).tempToRad(340.0f - 273.15f);
  EXPECT_EQ(r->GuessPresetFromOutput(static_cast<float>(0.4 * r0 + 0.6 * r1)), 1);
  EXPECT_EQ(r->GuessPresetFromOutput(static_cast<float>(0.6 * r0 + 0.4 * r1)), 0);
  auto counts = Converter(rec, COUNTS);
  // In counts there is no midpoint to compare with, so even a huge value leaves the guess at
  // preset 0.
  EXPECT_EQ(counts->GuessPresetFromOutput(1.0e9f), 0);
}

// A set-up from unchanged records keeps the tables; every record field and object
// parameter the model reads, the unit, the scale, a failed set-up and the pushed
// parameters rebuild them, bit for bit as a converter made afresh on the same records.
TEST(CyanelConverterTest, TablesAreKeptExactlyWhileTheirInputsStay) {
  struct SCase {
    const char* name;
    std::function<void(SRecording&)> records;
  };
  std::vector<SCase> cases = {
      {"offset", [](SRecording& r) { r.cals[0]->RBFOffset = 30.0f; }},
      {"gain", [](SRecording& r) { r.cals[0]->RBFGain *= 1.01f; }},
      {"R", [](SRecording& r) { r.cals[0]->R *= 1.01f; }},
      {"sensor temperature", [](SRecording& r) { r.cals[0]->TSTemp0 += 1.0f; }},
      {"upper bound", [](SRecording& r) { r.cals[0]->TMax -= 20.0f; }},
  };
  // The change is copied into the lambda, because the loop's binding is gone by the time the case
  // runs.
  for (const auto& [name, change] : ObjectParameterChanges())
    cases.push_back({name, [change = change](SRecording& r) { change(*r.params); }});
  bool presets[2] = {true, true};
  const auto update = [&](SRecording& rec, CCyanelConverter& c) { return c.Update(rec.objs, presets, 2, 0); };
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.name);
    SRecording rec(2);
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    // The lambdas hold the recording by reference. The converter made afresh therefore sees the
    // records as they are when it is made, after the change has been applied.
    CheckTableReuse<CCyanelConverter>(
        *c, [&] { return update(rec, *c); }, [&] { return Converter(rec, TEMPERATURE_FACTORY); },
        [&] {
          k.records(rec);
          return update(rec, *c);
        });
  }
  // Here the records stay the same and the change is a new set-up with another unit or scale.
  for (const auto& [unit, scale] : {std::pair{RADIANCE_FACTORY, Celsius}, std::pair{TEMPERATURE_FACTORY, Kelvin},
                                    std::pair{OBJECT_SIGNAL, Celsius}}) {
    SCOPED_TRACE(static_cast<int>(unit) * 10 + static_cast<int>(scale));
    SRecording rec(2);
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    CheckTableReuse<CCyanelConverter>(
        *c, [&] { return update(rec, *c); }, [&, unit = unit, scale = scale] { return Converter(rec, unit, scale); },
        [&, unit = unit, scale = scale] { return c->Init(COUNTS, Celsius, rec.objs, unit, scale, 0); });
  }
  {
    SCOPED_TRACE("failed set-up");
    SRecording rec(2);
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    CheckTableReuse<CCyanelConverter>(
        *c, [&] { return update(rec, *c); }, [&] { return Converter(rec, TEMPERATURE_FACTORY); },
        [&] {
          // The record ends as it began, so a comparison of inputs alone would keep the tables.
          // The failed set-up in between is what must force the rebuild.
          rec.cals[1]->valid = false;
          const bool failed = !update(rec, *c);
          rec.cals[1]->valid = true;
          return failed && update(rec, *c);
        });
  }
  {
    SCOPED_TRACE("push and pop");
    // The two extra recordings carry the pushed parameters as their own, so an ordinary set-up on
    // them gives the tables a push should produce.
    SRecording rec(2), asRoi(2), asOther(2);
    auto c = Converter(rec, TEMPERATURE_FACTORY);
    reduce::CObjectParametersReduceObject roi = *rec.params, other = *rec.params;
    roi.emissivity = 0.6f;
    roi.distance = 3.0f;
    other.emissivity = 0.6f;
    // The emissivity equals that of roi, so the distance alone separates the two pushed sets.
    // Negative zero compares equal to zero although its bits differ.
    other.distance = -0.0f;
    *asRoi.params = roi;
    *asOther.params = other;
    CheckPushReuse<CCyanelConverter>(
        *c, [&] { return update(rec, *c); }, roi, [&] { return Converter(asRoi, TEMPERATURE_FACTORY); }, other,
        [&] { return Converter(asOther, TEMPERATURE_FACTORY); });
  }
}

}  // namespace
}  // namespace zvk::test
