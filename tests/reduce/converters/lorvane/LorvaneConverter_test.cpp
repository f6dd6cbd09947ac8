// The Lorvane converter: what it offers, its set-up from the records, single values and
// frames against the model, the preset map, the table stack and the preset guess.
// ombrant_ref.py holds whole frames to the python table.

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "../TableReuse.h"
#include "LorvaneCalibration.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/LorvaneConverter.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::test {
namespace {

using reduce::CLorvaneConverter;
using reduce::CLorvaneFactoryCalReduceObject;
using reduce::COmbrantConv;
using reduce::CReduceObjectArray;

// A recording with the listed presets available, object parameters and a record for each.
struct SRecording {
  CReduceObjectArray objs;
  std::shared_ptr<reduce::CObjectParametersReduceObject> params;
  std::vector<std::shared_ptr<CLorvaneFactoryCalReduceObject>> cals;

  explicit SRecording(std::initializer_list<int> presets, bool records = true) {
    auto info = objs.GetSourceInfo(true);
    for (int p = 0; p < 8; ++p) info->presets[p].available = false;
    for (int p : presets) info->presets[p].available = true;
    params = objs.GetObjectParameters(true);
    SetLorvaneObject(*params);
    if (!records) return;
    for (int p : presets) {
      cals.push_back(LorvaneRecord(p));
      objs.Add(cals.back());
    }
  }
};

std::unique_ptr<CLorvaneConverter> Converter(SRecording& rec, ETempType scale = Celsius,
                                             EUnit unit = TEMPERATURE_FACTORY) {
  auto c = std::make_unique<CLorvaneConverter>();
  EXPECT_TRUE(c->Init(COUNTS, Celsius, rec.objs, unit, scale, 0));
  return c;
}

float ModelCelsius(const COmbrantConv& m, float level) {
  float t = 0.0f;
  uint8_t status = 0;
  EXPECT_TRUE(m.DLToTemp(level, t, status, Celsius, true));
  return t;
}

TEST(LorvaneConverterTest, OffersItsUnitsOnlyForAValidRecordOverCounts) {
  std::vector<EUnit> units;
  SRecording none({0}, false);
  EXPECT_FALSE(CLorvaneConverter::SupportedUnits(units, COUNTS, none.objs));
  SRecording rec({0});
  rec.cals[0]->valid = false;
  EXPECT_FALSE(CLorvaneConverter::SupportedUnits(units, COUNTS, rec.objs));
  rec.cals[0]->valid = true;
  EXPECT_FALSE(CLorvaneConverter::SupportedUnits(units, RADIANCE_FACTORY, rec.objs));
  EXPECT_TRUE(units.empty());
  ASSERT_TRUE(CLorvaneConverter::SupportedUnits(units, COUNTS, rec.objs));
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, TEMPERATURE_FACTORY}));
  EXPECT_FALSE(CLorvaneConverter::needIndicies());

  auto converter = reduce::converterFactory()->ConverterForUnit(COUNTS, rec.objs, TEMPERATURE_FACTORY);
  ASSERT_TRUE(converter);
  EXPECT_EQ(converter->name(), "LorvaneConverter");
  EXPECT_TRUE(converter->id() == CLorvaneConverter::ID);
}

TEST(LorvaneConverterTest, SetUpEnablesListedPresetsWithValidRecords) {
  SRecording rec({0, 2, 3});
  rec.cals[2]->valid = false;
  // A record for a preset the source information does not list stays unused.
  auto unlisted = LorvaneRecord(5);
  rec.objs.Add(unlisted);
  auto c = Converter(rec);
  EXPECT_TRUE(c->enabled(0));
  EXPECT_FALSE(c->enabled(1));
  EXPECT_TRUE(c->enabled(2));
  EXPECT_FALSE(c->enabled(3));
  EXPECT_FALSE(c->enabled(5));
  // Without source information the base set-up fails.
  CReduceObjectArray bare;
  bare.Add(LorvaneRecord(0));
  CLorvaneConverter lone;
  EXPECT_FALSE(lone.Init(COUNTS, Celsius, bare, TEMPERATURE_FACTORY, Celsius, 0));
}

TEST(LorvaneConverterTest, SingleValuesGoThroughTheModel) {
  SRecording rec({0, 1});
  auto c = Converter(rec);
  const COmbrantConv& m = c->model(0);
  float t = 0.0f;
  uint8_t status = 9;
  ASSERT_TRUE(c->SignalToOutput(30000, t, status, 255));
  EXPECT_EQ(t, ModelCelsius(m, 30000.0f));
  EXPECT_EQ(status, 0);
  // 70000 and NaN are held to the ends of the level range, not wrapped.
  ASSERT_TRUE(c->BaseToOutput(70000.0f, t, status, 0));
  EXPECT_EQ(t, ModelCelsius(m, 65535.0f));
  ASSERT_TRUE(c->BaseToOutput(30000.9f, t, status, 0));
  EXPECT_EQ(t, ModelCelsius(m, 30000.0f));
  float nanOut = 0.0f;
  c->BaseToOutput(std::numeric_limits<float>::quiet_NaN(), nanOut, status, 0);
  EXPECT_EQ(nanOut, 0.0f);  // level 0 has no temperature
  // A disabled preset and the range form.
  t = 5.0f;
  EXPECT_FALSE(c->SignalToOutput(30000, t, status, 3));
  EXPECT_EQ(t, 5.0f);
  std::vector<float> range(3);
  std::vector<uint8_t> rangeStatus(3);
  ASSERT_TRUE(c->SignalToOutput(29999, 30001, range.data(), rangeStatus.data(), 1));
  EXPECT_EQ(range[1], ModelCelsius(c->model(1), 30000.0f));
  EXPECT_FALSE(c->SignalToOutput(29999, 30001, range.data(), rangeStatus.data(), 4));
}

TEST(LorvaneConverterTest, TheWayBackTruncatesAndHoldsTheLevelRange) {
  SRecording rec({0});
  auto c = Converter(rec);
  const COmbrantConv& m = c->model(0);
  float level = 0.0f;
  uint8_t status = 0;
  float t = 0.0f;
  for (float celsius : {20.0f, 100.0f, 250.0f}) {
    ASSERT_TRUE(m.TempToDL(celsius, level, status, Celsius, true));
    unsigned short got = 0;
    ASSERT_TRUE(c->OutputToSignal(celsius, got, status, 0));
    EXPECT_EQ(got, static_cast<unsigned short>(level)) << celsius;
    ASSERT_TRUE(c->OutputToBase(celsius, t, status, 255));
    EXPECT_EQ(t, static_cast<float>(got));
  }
  // Temperatures beyond the level range: held to 65535, not the low 16 bits of the level.
  ASSERT_TRUE(m.TempToDL(2000.0f, level, status, Celsius, true));
  ASSERT_GT(level, 65536.0f);
  unsigned short got = 1;
  ASSERT_TRUE(c->OutputToSignal(2000.0f, got, status, 0));
  EXPECT_EQ(got, 65535);
  // Below absolute zero the model fails and the level is 0.
  got = 7;
  EXPECT_FALSE(c->OutputToSignal(-300.0f, got, status, 0));
  EXPECT_EQ(got, 0);
  got = 7;
  EXPECT_FALSE(c->OutputToSignal(20.0f, got, status, 1));
  EXPECT_EQ(got, 7);
}

// The truncation itself, on a model whose level of a known temperature is 12.9.
TEST(LorvaneConverterTest, ALevelOf12Point9Gives12) {
  SRecording rec({0});
  // Without an offset and with the identity correction, level 12.9 has a temperature.
  rec.cals[0]->C = 0.0f;
  rec.params->emissivity = 1.0f;
  rec.params->estAtmosphericTransmission = 1.0f;
  auto c = Converter(rec, Kelvin);
  const COmbrantConv& m = c->model(0);
  float kelvin = 0.0f;
  uint8_t status = 0;
  ASSERT_TRUE(m.DLToTemp(12.9f, kelvin, status, Kelvin, true));
  float level = 0.0f;
  ASSERT_TRUE(m.TempToDL(kelvin, level, status, Kelvin, true));
  ASSERT_NEAR(level, 12.9f, 0.01f);
  unsigned short got = 0;
  ASSERT_TRUE(c->OutputToSignal(kelvin, got, status, 0));
  EXPECT_EQ(got, 12);
}

TEST(LorvaneConverterTest, OnlyTemperatureIsConverted) {
  SRecording rec({0});
  auto c = Converter(rec, Celsius, COUNTS);
  float t = 5.0f;
  uint8_t status = 0;
  EXPECT_FALSE(c->SignalToOutput(30000, t, status, 0));
  EXPECT_EQ(t, 5.0f);
  std::vector<uint16_t> src(4, 30000);
  std::vector<float> dst(4, -1.0f);
  EXPECT_FALSE(c->BaseToOutput(STypedData{src.data(), UInt16}, STypedData{dst.data(), Flt32}, nullptr, 4));
  EXPECT_EQ(dst, std::vector<float>(4, -1.0f));
  EXPECT_EQ(c->GuessPresetFromOutput(250.0f), 0);
}

TEST(LorvaneConverterTest, ArraysRoundAndHoldTheirSourceToTheLevelRange) {
  SRecording rec({0});
  auto c = Converter(rec);
  std::vector<float> table(65536);
  std::vector<uint8_t> tableStatus(65536);
  ASSERT_TRUE(c->model(0).DLToTemp(0, 65535, table.data(), tableStatus.data(), Celsius));
  const std::vector<float> src = {70000.0f, -3.0f, 30000.4f, 30000.5f, 65535.0f};
  const std::vector<int> entry = {65535, 0, 30000, 30001, 65535};
  std::vector<float> dst(src.size());
  std::vector<uint8_t> status(src.size());
  ASSERT_TRUE(c->BaseToOutput(STypedData{const_cast<float*>(src.data()), Flt32}, STypedData{dst.data(), Flt32},
                              status.data(), static_cast<unsigned>(src.size())));
  for (size_t i = 0; i < src.size(); ++i) {
    EXPECT_EQ(dst[i], table[entry[i]]) << src[i];
    EXPECT_EQ(status[i], tableStatus[entry[i]]) << src[i];
  }
  // The index-list form converts the listed pixels only.
  const unsigned indices[] = {2, 0};
  std::vector<float> listed(2);
  ASSERT_TRUE(c->BaseToOutput(STypedData{const_cast<float*>(src.data()), Flt32}, indices, 2,
                              STypedData{listed.data(), Flt32}, nullptr));
  EXPECT_EQ(listed[0], table[30000]);
  EXPECT_EQ(listed[1], table[65535]);
  // One table build serves both calls.
  EXPECT_EQ(c->tableBuilds(), 1u);
}

TEST(LorvaneConverterTest, SuperframesConvertUnsetPresetsWithTheHighestEnabledOne) {
  SRecording rec({0, 2});
  rec.cals[0]->TMax = 373.15f;  // presets differ in their status
  rec.cals[1]->C = -400.0f;     // and values
  auto c = Converter(rec);
  const std::vector<uint16_t> src = {30000, 30000, 30000, 30000};
  const std::vector<uint8_t> map = {0, 2, 5, 1};
  std::vector<float> dst(4);
  std::vector<uint8_t> status(4);
  ASSERT_TRUE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src.data()), UInt16}, map.data(),
                              STypedData{dst.data(), Flt32}, status.data(), 4));
  EXPECT_EQ(dst[0], ModelCelsius(c->model(0), 30000.0f));
  EXPECT_EQ(dst[1], ModelCelsius(c->model(2), 30000.0f));
  EXPECT_NE(dst[0], dst[1]);
  EXPECT_EQ(dst[2], dst[1]);
  EXPECT_EQ(dst[3], dst[1]);
  // A map byte of 8 or more names no table: the call fails and writes nothing.
  const std::vector<uint8_t> bad = {0, 9, 2, 2};
  std::vector<float> untouched(4, -1.0f);
  EXPECT_FALSE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src.data()), UInt16}, bad.data(),
                               STypedData{untouched.data(), Flt32}, nullptr, 4));
  EXPECT_EQ(untouched, std::vector<float>(4, -1.0f));
  // The index-list form takes the map of the source pixel.
  const unsigned indices[] = {1, 0};
  std::vector<float> listed(2);
  ASSERT_TRUE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src.data()), UInt16}, map.data(), indices, 2,
                              STypedData{listed.data(), Flt32}, nullptr));
  EXPECT_EQ(listed[0], dst[1]);
  EXPECT_EQ(listed[1], dst[0]);
}

// A preset that an Update disabled keeps its old tables in memory; its pixels convert with
// the highest enabled preset rather than with a calibration the recording no longer lists.
TEST(LorvaneConverterTest, ADisabledPresetsOldTablesAreNotUsed) {
  SRecording rec({0, 2});
  rec.cals[0]->C = -400.0f;
  auto c = Converter(rec);
  const uint16_t src[2] = {30000, 30000};
  const uint8_t map[2] = {0, 2};
  float dst[2] = {};
  ASSERT_TRUE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src), UInt16}, map, STypedData{dst, Flt32}, nullptr,
                              2));
  ASSERT_NE(dst[0], dst[1]);
  rec.objs.GetSourceInfo(false)->presets[0].available = false;
  bool presets[2] = {false, true};
  ASSERT_TRUE(c->Update(rec.objs, presets, 2, 0));
  ASSERT_TRUE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src), UInt16}, map, STypedData{dst, Flt32}, nullptr,
                              2));
  EXPECT_EQ(dst[0], dst[1]);
  EXPECT_EQ(dst[1], ModelCelsius(c->model(2), 30000.0f));
}

TEST(LorvaneConverterTest, SuperframesWithoutAnyEnabledPresetFail) {
  SRecording rec({0}, false);
  auto c = std::make_unique<CLorvaneConverter>();
  ASSERT_TRUE(c->Init(COUNTS, Celsius, rec.objs, TEMPERATURE_FACTORY, Celsius, 0));
  const uint16_t src[2] = {1, 2};
  const uint8_t map[2] = {0, 0};
  float dst[2] = {};
  EXPECT_FALSE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src), UInt16}, map, STypedData{dst, Flt32},
                               nullptr, 2));
  EXPECT_FALSE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src), UInt16}, STypedData{dst, Flt32}, nullptr, 2));
}

TEST(LorvaneConverterTest, PushedParametersReuseTheTablesOfAReleasedState) {
  SRecording rec({0});
  auto c = Converter(rec);
  EXPECT_FALSE(c->PopObjectParameters());
  const uint16_t src[1] = {30000};
  float dst[1] = {};
  const auto frame = [&] {
    EXPECT_TRUE(c->BaseToOutput(STypedData{const_cast<uint16_t*>(src), UInt16}, STypedData{dst, Flt32}, nullptr, 1));
    return dst[0];
  };
  const float recorded = frame();
  EXPECT_EQ(c->tableAllocations(), 1u);

  reduce::CObjectParametersReduceObject roi;
  SetLorvaneObject(roi, 0.5f);
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  const float pushed = frame();
  EXPECT_NE(pushed, recorded);
  EXPECT_EQ(c->tableAllocations(), 2u);
  ASSERT_TRUE(c->PopObjectParameters());
  const uint64_t builds = c->tableBuilds();
  EXPECT_EQ(frame(), recorded);
  EXPECT_EQ(c->tableBuilds(), builds);  // the saved tables came back unrebuilt

  // A new calibration, then a push: the released state's tables are reused, but the ROI
  // converts with the new calibration, not the one that state was built with.
  rec.cals[0]->C = -300.0f;
  bool presets[1] = {true};
  ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  const float again = frame();
  EXPECT_EQ(c->tableAllocations(), 2u);
  COmbrantConv expected;
  expected.SetOmbrant(*rec.cals[0]);
  expected.SetObjectParameters(roi);
  EXPECT_EQ(again, ModelCelsius(expected, 30000.0f));
  EXPECT_NE(again, pushed);
  ASSERT_TRUE(c->PopObjectParameters());
  EXPECT_FALSE(c->PopObjectParameters());
  EXPECT_FALSE(c->PushObjectParameters(nullptr));
}

TEST(LorvaneConverterTest, ThePresetGuessTakesTheNearestCalibratedMidpoint) {
  SRecording rec({0, 1});
  rec.cals[0]->TMin = 253.15f;
  rec.cals[0]->TMax = 373.15f;
  rec.cals[1]->TMin = 373.15f;
  rec.cals[1]->TMax = 773.15f;
  auto c = Converter(rec);
  // 523.15 K lies 50 K from the second midpoint and 210 K from the first.
  EXPECT_EQ(c->GuessPresetFromOutput(250.0f), 1);
  EXPECT_EQ(c->GuessPresetFromOutput(40.0f), 0);
  auto kelvin = Converter(rec, Kelvin);
  EXPECT_EQ(kelvin->GuessPresetFromOutput(523.15f), 1);
}

// A set-up from unchanged records keeps the tables; every input the model reads, the output
// scale, the preset's availability and the pushed parameters rebuild them, bit for bit as a
// converter made afresh on the same records.
TEST(LorvaneConverterTest, TablesAreKeptExactlyWhileTheirInputsStay) {
  struct SCase {
    const char* name;
    std::function<void(SRecording&)> records;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const std::vector<SCase> cases = {
      {"offset", [](SRecording& r) { r.cals[0]->C = -300.0f; }},
      {"upper bound", [](SRecording& r) { r.cals[0]->TMax = 353.15f; }},
      {"integration time", [](SRecording& r) { r.cals[0]->IntTime *= 1.5f; }},
      {"overflow level", [](SRecording& r) { r.cals[0]->Overflow = 40000; }},
      {"emissivity", [](SRecording& r) { r.params->emissivity = 0.5f; }},
      {"emissivity NaN", [nan](SRecording& r) { r.params->emissivity = nan; }},
      {"reflected temperature", [](SRecording& r) { r.params->reflectedTemp = 310.0f; }},
      {"transmission", [](SRecording& r) { r.params->estAtmosphericTransmission = 0.8f; }},
      {"atmosphere temperature", [](SRecording& r) { r.params->atmosphereTemp = 250.0f; }},
  };
  bool presets[2] = {true, true};
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.name);
    SRecording rec({0, 1});
    auto c = Converter(rec);
    CheckTableReuse<CLorvaneConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 2, 0); }, [&] { return Converter(rec); },
        [&] {
          k.records(rec);
          return c->Update(rec.objs, presets, 2, 0);
        });
  }
  {
    SCOPED_TRACE("temperature scale");
    SRecording rec({0, 1});
    auto c = Converter(rec);
    CheckTableReuse<CLorvaneConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 2, 0); }, [&] { return Converter(rec, Kelvin); },
        [&] { return c->Init(COUNTS, Celsius, rec.objs, TEMPERATURE_FACTORY, Kelvin, 0); });
  }
  {
    SCOPED_TRACE("availability");
    SRecording rec({0, 1});
    auto c = Converter(rec);
    CheckTableReuse<CLorvaneConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 2, 0); }, [&] { return Converter(rec); },
        [&] {
          rec.objs.GetSourceInfo(false)->presets[0].available = false;
          const bool off = c->Update(rec.objs, presets, 2, 0);
          rec.objs.GetSourceInfo(false)->presets[0].available = true;
          return off && c->Update(rec.objs, presets, 2, 0);
        });
  }
  {
    SCOPED_TRACE("push and pop");
    SRecording rec({0, 1});
    auto c = Converter(rec);
    reduce::CObjectParametersReduceObject roi = *rec.params, other = *rec.params;
    roi.emissivity = 0.6f;
    other.emissivity = -0.0f;  // taken as 1, but rebuilt all the same
    SRecording asRoi({0, 1}), asOther({0, 1});
    *asRoi.params = roi;
    *asOther.params = other;
    CheckPushReuse<CLorvaneConverter>(
        *c, [&] { return c->Update(rec.objs, presets, 2, 0); }, roi, [&] { return Converter(asRoi); }, other,
        [&] { return Converter(asOther); });
  }
}

}  // namespace
}  // namespace zvk::test
