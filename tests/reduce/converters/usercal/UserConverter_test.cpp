// The user-calibration converter: registration, what it offers, its set-up from the pages
// and the object parameters, the parameter stack, the single-value and table operations, the
// preset guess, the per-pixel paths against the tables, and bad values.

#include <cmath>
#include <functional>
#include <cstring>
#include <limits>
#include <memory>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "../TableReuse.h"
#include "UserCalRecording.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"
#include "zvk/reduce/UserConverter.h"

namespace zvk::test {
namespace {

using reduce::CReduceObjectArray;
using reduce::CUserConverter;

// The sides differ and give 192 pixels. Code that walks the background row by row steps by kWidth,
// so pixel i lies at column i % 16 and row i / 16.
constexpr unsigned kWidth = 16;
constexpr unsigned kHeight = 12;

// A recording of kWidth × kHeight with presets 0..presets-1 present, object parameters and
// (unless `pages` is 0) a user calibration of `pages` pages.
struct SRecording {
  // The set and the two pointers below refer to the same objects. A test changes a field through
  // params or record, and the next Update called with objs sees the new value.
  CReduceObjectArray objs;
  std::shared_ptr<reduce::CObjectParametersReduceObject> params;
  std::shared_ptr<reduce::CKeloReduceObject> record;

  // Presets and pages are counted separately, so (5, 3) makes presets 3 and 4 part of the
  // recording without calibration. With no pages the constructor returns early and record stays
  // null, so such a recording must not be used through record.
  SRecording(int presets, int pages, EUserModel model = EUserModel::Lookup) {
    auto info = objs.GetSourceInfo(true);
    info->imageWidth = kWidth;
    info->imageHeight = kHeight;
    // All eight flags are written, so the presets from `presets` upward are explicitly absent
    // rather than left at whatever default the source info has.
    for (int p = 0; p < 8; ++p) info->presets[p].available = p < presets;
    params = objs.GetObjectParameters(true);
    if (pages == 0) return;
    record = UserCalRecord(model, pages);
    objs.Add(record);
  }
};

// Init fixes the units and the scale, then Update reads the pages and the object parameters, so
// the returned converter is ready for use. All eight presets are selected, which makes preset 0
// the first selected one. The checks are EXPECT because ASSERT needs a function that returns void.
std::unique_ptr<CUserConverter> Converter(SRecording& rec, EUnit unit, ETempType scale = Celsius,
                                          EUnit base = COUNTS) {
  auto c = std::make_unique<CUserConverter>();
  EXPECT_TRUE(c->Init(base, Celsius, rec.objs, unit, scale, 0));
  bool all[8] = {true, true, true, true, true, true, true, true};
  EXPECT_TRUE(c->Update(rec.objs, all, 8, 0));
  return c;
}

// The seed is fixed, so a failing frame comes back on the next run. Both limits are inclusive and
// must lie within 0..65535, or the cast to 16 bits would wrap. The distribution uses int because
// the standard does not allow every narrower type there.
std::vector<uint16_t> RandomCounts(size_t n, unsigned seed, int lo = 0, int hi = 65535) {
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> d(lo, hi);
  std::vector<uint16_t> v(n);
  for (auto& x : v) x = static_cast<uint16_t>(d(rng));
  return v;
}

// The result only points into the vector and owns nothing. The vector must stay alive and must not
// be resized while a conversion uses it, and the non-const reference keeps temporaries out.
STypedData Typed(std::vector<uint16_t>& v) { return {v.data(), UInt16}; }
STypedData Typed(std::vector<float>& v) { return {v.data(), Flt32}; }

TEST(UserConverterTest, RegistersOnceAndOffersItsUnitsForAValidRecordWithCoefficients) {
  // The start-up registration already ran when the factory was first used.
  EXPECT_TRUE(reduce::converterFactory()->IsRegistered("UserConverter"));
  // The name is already taken, so a second registration reports false and does not replace the
  // first.
  EXPECT_FALSE(CUserConverter::Register());

  SRecording rec(2, 2);
  std::vector<EUnit> units;
  EXPECT_TRUE(CUserConverter::SupportedUnits(units, COUNTS, rec.objs));
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, RADIANCE_USER, TEMPERATURE_USER}));
  // The call appends to the list and does not clear it: an entry already there stays in front of
  // the two units offered. A refused call further down leaves the list as it was.
  units = {RGB_24_BIT};
  EXPECT_TRUE(CUserConverter::SupportedUnits(units, RADIANCE_USER, rec.objs));
  EXPECT_EQ(units, (std::vector<EUnit>{RGB_24_BIT, RADIANCE_USER, TEMPERATURE_USER}));
  units.clear();
  EXPECT_FALSE(CUserConverter::SupportedUnits(units, RADIANCE_FACTORY, rec.objs));
  EXPECT_TRUE(units.empty());

  // Clearing this flag is enough to withdraw the units, although the calibration pages are still
  // in the record. A recording with no record at all is refused in the same way, and Init then
  // fails too.
  rec.record->valid = false;
  EXPECT_FALSE(CUserConverter::SupportedUnits(units, COUNTS, rec.objs));
  SRecording none(2, 0);
  EXPECT_FALSE(CUserConverter::SupportedUnits(units, COUNTS, none.objs));
  EXPECT_TRUE(units.empty());
  auto c = std::make_unique<CUserConverter>();
  EXPECT_FALSE(c->Init(COUNTS, Celsius, none.objs, TEMPERATURE_USER, Celsius, 0));

  // The registry chooses it for user temperature of a counts recording.
  rec.record->valid = true;
  const auto chosen = reduce::converterFactory()->ConverterForUnit(COUNTS, rec.objs, TEMPERATURE_USER);
  ASSERT_TRUE(chosen);
  EXPECT_EQ(chosen->name(), "UserConverter");
}

TEST(UserConverterTest, SetUpMarksPresetsWithoutPagesInvalidAndWritesTheTransmissionBack) {
  SRecording rec(5, 3);
  // An estimated transmission of 0 cannot be inverted, so the set-up uses 1.0. It writes that
  // value over the stored 0.25, which shows that the field is an output of the set-up and not read
  // as its source.
  rec.params->estAtmosphericTransmission = 0.0f;
  rec.params->atmosphericTransmission = 0.25f;
  auto c = Converter(rec, TEMPERATURE_USER);
  for (int p = 0; p < 8; ++p) EXPECT_EQ(c->presetValid(p), p < 3) << p;
  // Both model flags are off here because presets 3 and 4 are available without a page. The
  // recordings with three presets and three pages below turn them on, so one available preset
  // lacking its model disables it for the converter.
  EXPECT_FALSE(c->useLookup());
  EXPECT_FALSE(c->useTempPoly());
  EXPECT_EQ(c->radianceScale(), 1.0);
  EXPECT_EQ(rec.params->atmosphericTransmission, 1.0f);

  // The scale is the inverse of the estimated transmission, 1 / 0.5 = 2. The parameters are held
  // as float and the converter works in double, so the emissivity is compared with the widened
  // 0.9f, which is not the double 0.9.
  rec.params->estAtmosphericTransmission = 0.5f;
  rec.params->emissivity = 0.9f;
  bool presets[1] = {true};
  ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  EXPECT_EQ(c->radianceScale(), 2.0);
  EXPECT_EQ(c->emissivity(), static_cast<double>(0.9f));
  EXPECT_EQ(rec.params->atmosphericTransmission, 0.5f);
  EXPECT_EQ(c->common().scale, 2.0);

  // Three presets with a table each: the table is the model.
  SRecording three(3, 3);
  EXPECT_TRUE(Converter(three, TEMPERATURE_USER)->useLookup());
  SRecording poly(3, 3, EUserModel::Polynomial);
  auto pc = Converter(poly, TEMPERATURE_USER);
  EXPECT_FALSE(pc->useLookup());
  EXPECT_TRUE(pc->useTempPoly());
}

TEST(UserConverterTest, ModelFlagsNeedTablesOfTwoAscendingPointsAndPolynomialsOfOrderOne) {
  // Each case is a radiance and temperature table together with whether it may serve as the model.
  // Radiance must rise strictly and neither column may hold NaN. A lookup by bisection or
  // interpolation would otherwise divide by zero or land in the wrong interval.
  struct SCase {
    const char* what;
    std::vector<double> r, t;
    bool lookup;
  };
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const SCase cases[] = {
      {"two points", {1.0, 2.0}, {10.0, 20.0}, true},
      {"one point", {1.0}, {10.0}, false},
      {"unsorted", {2.0, 1.0, 3.0}, {10.0, 20.0, 30.0}, false},
      {"repeated radiance", {1.0, 1.0, 3.0}, {10.0, 20.0, 30.0}, false},
      {"NaN radiance", {1.0, nan, 3.0}, {10.0, 20.0, 30.0}, false},
      {"NaN temperature", {1.0, 2.0, 3.0}, {10.0, nan, 30.0}, false},
  };
  for (const SCase& k : cases) {
    SRecording rec(1, 1);
    // The loaders trust a stored table as it is: set it the way a file would.
    auto page = rec.record->cal.page(0);
    const_cast<std::vector<double>&>(page->lookupRadiance) = k.r;
    const_cast<std::vector<double>&>(page->lookupTemperature) = k.t;
    auto c = Converter(rec, TEMPERATURE_USER);
    EXPECT_EQ(c->useLookup(), k.lookup) << k.what;
    // A rejected table does not make the preset unusable: the conversion still succeeds by another
    // model.
    float out = 0.0f;
    unsigned char st = 7;
    EXPECT_TRUE(c->SignalToOutput(3000, out, st, 0)) << k.what;
  }
  // A temperature polynomial below order 1 has no term that depends on radiance, so such a page
  // must not switch the polynomial model on.
  for (int order : {-2, -1, 0}) {
    SRecording rec(1, 1, EUserModel::Polynomial);
    const double c3[3] = {1.0, 2.0, 3.0};
    rec.record->cal.SetOverrideTempCoefficients(0, order, c3, true);
    auto c = Converter(rec, TEMPERATURE_USER);
    EXPECT_FALSE(c->useTempPoly()) << order;
  }
}

TEST(UserConverterTest, UnchangedSetUpsRereadNothingAndKeepTheTables) {
  // The two counters show what a set-up really did: backgroundReads counts images read,
  // reverseFits counts fits for the way from radiance to counts. Three further set-ups on the same
  // records must move neither, and must keep the mean taken from the background image.
  SRecording rec(1, 1);
  AddUserCalBackground(rec.record->cal, 0, kWidth, kHeight);
  auto c = Converter(rec, TEMPERATURE_USER);
  EXPECT_TRUE(c->needIndicies());
  EXPECT_FALSE(c->canUseLUT());
  EXPECT_EQ(c->backgroundReads(), 1u);
  const double mean = c->radianceRecord(0).offset;
  EXPECT_GT(mean, 10.0);
  const uint64_t fits = c->reverseFits();
  bool presets[1] = {true};
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  EXPECT_EQ(c->backgroundReads(), 1u);
  EXPECT_EQ(c->reverseFits(), fits);
  EXPECT_EQ(c->radianceRecord(0).offset, mean);

  // Overridden coefficients are keyed on what is in use, so they are not refitted either.
  const double line[2] = {0.5, 0.002};
  // With a background image each pixel has its own offset, so no table over counts can be used.
  // Changing to a single background value removes that need, and needIndicies turns false after
  // the next Update.
  rec.record->cal.SetBackgroundType(0, CKeloFile::BackgroundValue);
  rec.record->cal.SetOverrideCoefficients(0, 1, line, true);
  ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  EXPECT_FALSE(c->needIndicies());
  // The override itself needs one new round of fitting, so the count is taken again here. The loop
  // below then has to stay at this value and not at the one before the override.
  const uint64_t fitsAfterOverride = c->reverseFits();
  EXPECT_GT(fitsAfterOverride, fits);
  std::vector<uint16_t> frame = RandomCounts(64, 1);
  std::vector<float> out(64);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, 64));
  // The count is read after a conversion, so a table made on first use is already included. Each
  // turn of the loop converts again for the same reason: a set-up alone might leave a rebuild
  // pending.
  const uint64_t builds = c->tableBuilds();
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
    ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, 64));
  }
  EXPECT_EQ(c->reverseFits(), fitsAfterOverride);
  EXPECT_EQ(c->tableBuilds(), builds);
  // A changed transmission rebuilds.
  rec.params->estAtmosphericTransmission = 0.8f;
  // The scale goes from 1 to 1 / 0.8 = 1.25 and is part of each stored value. One preset is in
  // use, so exactly one build is added.
  ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, 64));
  EXPECT_EQ(c->tableBuilds(), builds + 1);
}

TEST(UserConverterTest, SetUpsRebuildTheTablesOfWhatTheyChangedOnly) {
  SRecording rec(2, 2);
  auto c = Converter(rec, RADIANCE_USER);
  bool both[2] = {true, true};
  ASSERT_TRUE(c->Update(rec.objs, both, 2, 0));
  std::vector<uint16_t> frame = RandomCounts(64, 3);
  std::vector<unsigned char> map(64);
  // Even pixels use preset 0 and odd pixels preset 1, so a single frame needs both tables and the
  // first conversion accounts for two builds.
  for (size_t i = 0; i < map.size(); ++i) map[i] = static_cast<unsigned char>(i % 2);
  std::vector<float> out(64);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), map.data(), Typed(out), nullptr, 64));
  const uint64_t builds = c->tableBuilds();
  EXPECT_EQ(builds, 2u);
  // Radiance tables do not hold the emissivity.
  rec.params->emissivity = 0.5f;
  // Emissivity enters only on the way from radiance to temperature. With radiance as the output
  // unit, a change to it must therefore leave both tables in place.
  ASSERT_TRUE(c->Update(rec.objs, both, 2, 0));
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), map.data(), Typed(out), nullptr, 64));
  EXPECT_EQ(c->tableBuilds(), builds);

  // A transmission changed while preset 1 is out of the recording still reaches its table.
  auto info = rec.objs.GetSourceInfo(false);
  // With preset 1 absent and a preset count of 1, the next Update sets up preset 0 alone. The new
  // scale of 2 must still mark preset 1's table as stale. If it did not, that table would return
  // with values for scale 1.
  info->presets[1].available = false;
  rec.params->estAtmosphericTransmission = 0.5f;
  ASSERT_TRUE(c->Update(rec.objs, both, 1, 0));
  info->presets[1].available = true;
  ASSERT_TRUE(c->Update(rec.objs, both, 2, 0));
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), map.data(), Typed(out), nullptr, 64));
  EXPECT_EQ(c->tableBuilds(), builds + 2);
  float want = 0.0f;
  unsigned char st = 0;
  // Pixel 1 is odd and so belongs to preset 1, the one that missed a set-up. The single-value form
  // gives the expected result for the new scale.
  ASSERT_TRUE(c->SignalToOutput(frame[1], want, st, 1));
  EXPECT_EQ(out[1], want);
}

TEST(UserConverterTest, ZeroFilledBackgroundFollowsTheImageSize) {
  SRecording rec(1, 1);
  rec.record->cal.SetBackgroundType(0, CKeloFile::BackgroundFile);  // no image of any size
  auto c = Converter(rec, RADIANCE_USER);
  EXPECT_TRUE(c->needIndicies());
  EXPECT_EQ(c->backgroundReads(), 0u);
  auto info = rec.objs.GetSourceInfo(false);
  // The frame grows from 192 to 1200 pixels without any change to the calibration. The zero
  // background has to be sized again from the source info, since one kept at 192 values would end
  // long before the frame does.
  info->imageWidth = 40;
  info->imageHeight = 30;
  bool presets[1] = {true};
  ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  // A frame of the new size reads a background value for every pixel.
  std::vector<uint16_t> frame = RandomCounts(40 * 30, 2, 1000, 5000);
  std::vector<float> out(frame.size(), -1.0f), want(frame.size());
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, static_cast<unsigned>(frame.size())));
  for (size_t i = 0; i < frame.size(); ++i) {
    unsigned char st = 0;
    ASSERT_TRUE(c->SignalToOutput(frame[i], want[i], st, 0));
    EXPECT_FLOAT_EQ(out[i], want[i]) << i;
  }
  // An image with no pixels has mean 0, not NaN.
  SRecording empty(1, 1);
  // A width of 0 leaves nothing to average, and 0 / 0 would give NaN, which would then spread into
  // every radiance that uses the offset.
  empty.objs.GetSourceInfo(false)->imageWidth = 0;
  AddUserCalBackground(empty.record->cal, 0, 0, kHeight);
  auto e = Converter(empty, RADIANCE_USER);
  EXPECT_EQ(e->radianceRecord(0).offset, 0.0);
}

TEST(UserConverterTest, PushAndPopRestoreScaleAndEmissivityAndReuseTables) {
  SRecording rec(1, 1);
  rec.params->estAtmosphericTransmission = 0.7f;
  rec.params->emissivity = 0.93f;
  auto c = Converter(rec, TEMPERATURE_USER);
  const double scale = c->radianceScale(), emissivity = c->emissivity();
  std::vector<uint16_t> frame = RandomCounts(100, 3, 1000, 7000);
  std::vector<float> before(100), inside(100), after(100);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(before), nullptr, 100));
  // With nothing pushed there is nothing to restore, so the pop is refused. A null pointer is
  // refused as well and adds no level to the stack.
  EXPECT_FALSE(c->PopObjectParameters());
  EXPECT_FALSE(c->PushObjectParameters(nullptr));

  // The region's own parameters give a scale of 1 / 0.25 = 4. A push writes the transmission in
  // use back into the object it was given, just as a set-up does for the recording's parameters.
  reduce::CObjectParametersReduceObject roi;
  roi.emissivity = 0.5f;
  roi.estAtmosphericTransmission = 0.25f;
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  EXPECT_EQ(c->radianceScale(), 4.0);
  EXPECT_EQ(c->emissivity(), 0.5);
  EXPECT_EQ(roi.atmosphericTransmission, 0.25f);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(inside), nullptr, 100));
  // The pushed values must change the result, or the later comparison of after with before would
  // pass even if the push had done nothing.
  EXPECT_NE(inside, before);
  ASSERT_TRUE(c->PopObjectParameters());
  EXPECT_EQ(c->radianceScale(), scale);
  EXPECT_EQ(c->emissivity(), emissivity);
  EXPECT_EQ(c->common().scale, scale);
  EXPECT_EQ(c->common().emissivity, emissivity);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(after), nullptr, 100));
  EXPECT_EQ(after, before);

  // By now storage exists for both the recording's and the pushed parameters. Pushing the same
  // region again has to reuse it, so going through many regions does not allocate each time.
  const uint64_t allocations = c->tableAllocations();
  ASSERT_TRUE(c->PushObjectParameters(&roi));
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(inside), nullptr, 100));
  EXPECT_EQ(c->tableAllocations(), allocations);
  ASSERT_TRUE(c->PopObjectParameters());
  EXPECT_FALSE(c->PopObjectParameters());
}

// Presets 0 and 1 whose temperature ranges have midpoints 20 and 80 °C.
std::unique_ptr<CUserConverter> GuessConverter(SRecording& rec, ETempType scale) {
  // The ranges are set before the converter is made, because its set-up is what reads the pages.
  // They are in Celsius whatever output scale the caller asks for.
  rec.record->cal.page(0)->SetManualRange(0, 40, 1, 2, 100, 300);
  rec.record->cal.page(1)->SetManualRange(60, 100, 3, 4, 500, 700);
  return Converter(rec, TEMPERATURE_USER, scale);
}

TEST(UserConverterTest, SingleValuesTablesAndGuessesFollowTheirCases) {
  // Order 1, c0 1.0, c1 0.5, scale 2.0: 11.0 gives (11 / 2 − 1) / 0.5 = 9.
  SRecording lin(1, 1);
  const double line[2] = {1.0, 0.5};
  lin.record->cal.SetOverrideCoefficients(0, 1, line, true);
  lin.params->estAtmosphericTransmission = 0.5f;
  auto c = Converter(lin, RADIANCE_USER);
  struct SSignal {
    float value;
    unsigned short counts;
  };
  // The result is clamped and then truncated. -0.5 works out to -2.5 and gives 0, and 1.0e6 works
  // out to 999998 and gives 65535. 32770.5 works out to 32768.5 and gives 32768, which a signed
  // 16-bit step would turn negative. The status byte keeps its 9.
  for (const SSignal& k : {SSignal{11.0f, 9}, SSignal{-0.5f, 0}, SSignal{1.0e6f, 65535},
                           SSignal{std::numeric_limits<float>::quiet_NaN(), 0}, SSignal{32770.5f, 32768}}) {
    unsigned short s = 1234;
    unsigned char st = 9;
    ASSERT_TRUE(c->OutputToSignal(k.value, s, st, 0)) << k.value;
    EXPECT_EQ(s, k.counts) << k.value;
    EXPECT_EQ(st, 9);
  }
  // The base value as counts is held to 0..65535, NaN as 0.
  struct SBase {
    float value;
    unsigned short counts;
  };
  // 65541.7 must become 65535; wrapping to 16 bits would make it 5, the same as the valid input
  // 5.7. Each expected result comes from the integer form at the clamped count, so both forms have
  // to agree exactly.
  for (const SBase& k : {SBase{65536.0f + 5.7f, 65535}, SBase{-1.5f, 0}, SBase{-3.7f, 0}, SBase{5.7f, 5},
                         SBase{std::numeric_limits<float>::quiet_NaN(), 0}, SBase{1e30f, 65535}}) {
    float got = 0.0f, want = 0.0f;
    unsigned char st = 0;
    ASSERT_TRUE(c->BaseToOutput(k.value, got, st, 0));
    ASSERT_TRUE(c->SignalToOutput(k.counts, want, st, 0));
    EXPECT_EQ(got, want) << k.value;
  }
  float base = 0.0f;
  unsigned char st = 0;
  ASSERT_TRUE(c->OutputToBase(11.0f, base, st, 0));
  EXPECT_EQ(base, 9.0f);
  // This form keeps the fraction: (11.25 / 2 - 1) / 0.5 = 9.25. Only the form that returns counts
  // truncates.
  ASSERT_TRUE(c->OutputToBase(11.25f, base, st, 0));
  EXPECT_EQ(base, 9.25f);  // not truncated

  // Counts range 100..199: 100 entries, each the single value; preset 255 is the first
  // selected; an invalid preset writes nothing.
  std::vector<float> table(101, -7.0f);
  // Both ends of the range are included, so 199 - 100 + 1 = 100 entries are written. The buffers
  // hold one more, and its unchanged values show that nothing was written past the end.
  std::vector<unsigned char> status(101, 9);
  ASSERT_TRUE(c->SignalToOutput(100, 199, table.data(), status.data(), 255));
  for (int k = 0; k < 100; ++k) {
    float v = 0.0f;
    ASSERT_TRUE(c->SignalToOutput(static_cast<unsigned short>(100 + k), v, st, 0));
    EXPECT_EQ(table[k], v);
    EXPECT_EQ(status[k], 0);
  }
  EXPECT_EQ(table[100], -7.0f);
  EXPECT_EQ(status[100], 9);
  float untouched = 3.0f;
  st = 5;
  // Preset 1 has no page and 200 is beyond the eight presets. Only 255 has the special meaning of
  // the first selected preset, so other large numbers are refused, with value and status left
  // alone.
  EXPECT_FALSE(c->SignalToOutput(100, untouched, st, 1));
  EXPECT_FALSE(c->SignalToOutput(100, untouched, st, 200));
  EXPECT_EQ(untouched, 3.0f);
  EXPECT_EQ(st, 5);

  // Negative order with a per-pixel background: the range is refused.
  SRecording neg(1, 1);
  const double offsetLine[2] = {0.5, 0.001};
  neg.record->cal.SetOverrideCoefficients(0, -1, offsetLine, true);
  AddUserCalBackground(neg.record->cal, 0, kWidth, kHeight);
  auto n = Converter(neg, RADIANCE_USER);
  std::fill(table.begin(), table.end(), -7.0f);
  // A range of counts carries no pixel positions, so there is no way to choose a background for
  // its entries. The table was refilled just before because it still held the results of the
  // earlier call.
  EXPECT_FALSE(n->SignalToOutput(100, 199, table.data(), status.data(), 0));
  EXPECT_EQ(table[0], -7.0f);

  // Destination type 10 is refused before anything is written.
  std::vector<uint16_t> frame = RandomCounts(16, 4);
  std::vector<float> out(16, -2.0f);
  EXPECT_FALSE(c->BaseToOutput(Typed(frame), STypedData{out.data(), RGB24}, nullptr, 16));
  EXPECT_EQ(out[0], -2.0f);

  // A per-pixel background: every status byte 0, each pixel with its own background.
  std::vector<uint16_t> big = RandomCounts(kWidth * kHeight, 5, 1000, 6000);
  std::vector<float> pix(big.size());
  std::vector<unsigned char> pst(big.size(), 3);
  ASSERT_TRUE(n->BaseToOutput(Typed(big), Typed(pix), pst.data(), static_cast<unsigned>(big.size())));
  for (size_t i = 0; i < big.size(); ++i) {
    // This repeats the pattern of the background image: pixel 17 is at column 1, row 1 and gets 10
    // + 4 = 14. With 3014 counts the radiance is 3000 * 0.001 + 0.5 = 3.5. The comparison is
    // exact, so the order of the operations matters, including the multiplication by a scale of
    // 1.0.
    const double b = 10 + (i % kWidth + 3 * (i / kWidth)) % 17;
    EXPECT_EQ(pix[i], static_cast<float>(((big[i] - b) * 0.001) * 1.0 + 0.5)) << i;
    EXPECT_EQ(pst[i], 0);
  }

  // The guess.
  struct SGuess {
    ETempType scale;
    float value;
    uint8_t preset;
  };
  // The nearest midpoint wins. 70 is 50 from 20 but 10 from 80, so preset 1; 50 is 30 from both,
  // and the tie goes to the lower preset; -100 lies outside both ranges and still gets preset 0.
  // 343.15 K is 70 °C, so the value is converted before it is compared.
  for (const SGuess& k : {SGuess{Celsius, 30.0f, 0}, SGuess{Celsius, 70.0f, 1}, SGuess{Celsius, 50.0f, 0},
                          SGuess{Kelvin, 343.15f, 1}, SGuess{Celsius, -100.0f, 0}}) {
    SRecording rec(2, 2);
    EXPECT_EQ(GuessConverter(rec, k.scale)->GuessPresetFromOutput(k.value), k.preset) << k.value;
  }
  // No page among 0..3: the first selected preset, even though preset 5 has a page.
  SRecording far(8, 6);
  auto f = Converter(far, TEMPERATURE_USER);
  bool selected[8] = {false, false, true, false, false, false, false, false};
  auto info = far.objs.GetSourceInfo(false);
  // The search covers presets 0 to 3 only, and all four are now out of the recording. Preset 2 is
  // the answer because it is selected, even though it is not available itself.
  for (int p = 0; p < 4; ++p) info->presets[p].available = false;
  ASSERT_TRUE(f->Update(far.objs, selected, 8, 0));
  EXPECT_EQ(f->GuessPresetFromOutput(60.0f), 2);
}

TEST(UserConverterTest, OrdersWithoutARuleGiveZeroEverywhereAndHaveNoInverse) {
  SRecording rec(1, 1, EUserModel::Band);
  // No formula belongs to order -3, so no coefficients are passed. Going forward every count
  // succeeds with 0. Going back is refused, since all counts share that one value, and the
  // caller's variable is not written.
  rec.record->cal.SetOverrideCoefficients(0, -3, nullptr, true);
  auto c = Converter(rec, RADIANCE_USER);
  std::vector<uint16_t> frame = RandomCounts(32, 6);
  std::vector<float> out(32, 5.0f);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, 32));
  for (float v : out) EXPECT_EQ(v, 0.0f);
  float one = 5.0f;
  unsigned char st = 0;
  ASSERT_TRUE(c->SignalToOutput(100, one, st, 0));
  EXPECT_EQ(one, 0.0f);
  unsigned short s = 77;
  EXPECT_FALSE(c->OutputToSignal(1.0f, s, st, 0));
  EXPECT_EQ(s, 77);
  EXPECT_FALSE(c->OutputToBase(1.0f, one, st, 0));

  // Per-pixel path (background image): also 0, not the last frame.
  AddUserCalBackground(rec.record->cal, 0, kWidth, kHeight);
  bool presets[1] = {true};
  ASSERT_TRUE(c->Update(rec.objs, presets, 1, 0));
  ASSERT_TRUE(c->needIndicies());
  // The buffer holds zeros from the conversion before. Without this refill a path that wrote
  // nothing would also pass.
  std::fill(out.begin(), out.end(), 5.0f);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, 32));
  for (float v : out) EXPECT_EQ(v, 0.0f);
  // The outputs are packed in the order of the list, not placed at the pixel positions, and pixel
  // 1 may appear twice. Five indices fill out[0] to out[4], and out[5] keeps its 5.
  std::vector<unsigned> idx = {3, 1, 4, 1, 5};
  std::fill(out.begin(), out.end(), 5.0f);
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), idx.data(), 5, Typed(out), nullptr));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(out[i], 0.0f);
  EXPECT_EQ(out[5], 5.0f);
}

TEST(UserConverterTest, InvalidActivePresetAndBadMapsAreRefused) {
  SRecording rec(3, 2);
  auto c = Converter(rec, TEMPERATURE_USER);
  bool third[3] = {false, false, true};  // preset 2 has no page
  // The set-up succeeds although its only selected preset has no page. The refusal comes at
  // conversion time, so a caller must check the result of BaseToOutput as well as that of Update.
  ASSERT_TRUE(c->Update(rec.objs, third, 3, 0));
  std::vector<uint16_t> frame = RandomCounts(16, 7);
  std::vector<float> out(16, -3.0f);
  std::vector<unsigned> idx = {0, 5, 9};
  EXPECT_FALSE(c->BaseToOutput(Typed(frame), Typed(out), nullptr, 16));
  EXPECT_FALSE(c->BaseToOutput(Typed(frame), idx.data(), 3, Typed(out), nullptr));
  EXPECT_EQ(out[0], -3.0f);

  bool both[2] = {true, true};
  ASSERT_TRUE(c->Update(rec.objs, both, 2, 0));
  std::vector<unsigned char> map(16, 1);
  // The whole map has to be checked before any pixel is written: pixel 3 is bad, yet out[0] must
  // still hold -3 afterwards.
  map[3] = 9;  // beyond the eight presets
  EXPECT_FALSE(c->BaseToOutput(Typed(frame), map.data(), Typed(out), nullptr, 16));
  map[3] = 5;  // a preset without a table
  // The list must contain pixel 3, as that is the only pixel whose map entry is bad.
  idx = {0, 3, 9};
  EXPECT_FALSE(c->BaseToOutput(Typed(frame), map.data(), idx.data(), 3, Typed(out), nullptr));
  EXPECT_EQ(out[0], -3.0f);
  // With the entry repaired, pixel 3 uses preset 0 while its neighbours use preset 1. Comparing
  // pixels 3 and 4 shows that each one took the table of its own preset.
  map[3] = 0;
  ASSERT_TRUE(c->BaseToOutput(Typed(frame), map.data(), Typed(out), nullptr, 16));
  float want = 0.0f;
  unsigned char st = 0;
  ASSERT_TRUE(c->SignalToOutput(frame[3], want, st, 0));
  EXPECT_EQ(out[3], want);
  ASSERT_TRUE(c->SignalToOutput(frame[4], want, st, 1));
  EXPECT_EQ(out[4], want);

  // A preset selected but not in the recording has no page read: the whole-table path
  // refuses it rather than building its table from coefficients that are not there.
  SRecording poly(2, 2, EUserModel::Polynomial);
  auto p = Converter(poly, TEMPERATURE_USER);
  // Preset 3 is selected but the recording has only presets 0 and 1. The map below sends every
  // pixel to preset 0, and the call is still refused, because the selection counts and not just
  // the presets the map uses.
  bool withMissing[4] = {true, false, false, true};
  ASSERT_TRUE(p->Update(poly.objs, withMissing, 4, 0));
  map.assign(16, 0);
  out.assign(16, -3.0f);
  EXPECT_FALSE(p->BaseToOutput(Typed(frame), map.data(), Typed(out), nullptr, 16));
  EXPECT_FALSE(p->BaseToOutput(Typed(frame), map.data(), idx.data(), 3, Typed(out), nullptr));
  EXPECT_EQ(out[0], -3.0f);
}

TEST(UserConverterTest, UniformBackgroundImageMatchesTheConstantBackgroundTable) {
  for (EUserModel model : {EUserModel::Lookup, EUserModel::Polynomial, EUserModel::Band}) {
    // Both recordings get the same coefficients and transmission and differ only in how the
    // background of 37 is given, once as a single value and once as an image filled with it. Any
    // difference in the output then comes from the path taken.
    SRecording table(1, 1, model), image(1, 1, model);
    const double line[2] = {0.25, 0.004};
    for (SRecording* r : {&table, &image}) {
      r->record->cal.SetOverrideCoefficients(0, -2, line, true);
      r->params->estAtmosphericTransmission = 0.8f;
    }
    table.record->cal.SetBackgroundType(0, CKeloFile::BackgroundValue);
    table.record->cal.SetBackgroundValue(0, 37.0);
    auto flat = AllocTypedBuffer(UInt16, kWidth * kHeight);
    for (unsigned i = 0; i < kWidth * kHeight; ++i) flat->uint16()[i] = 37;
    image.record->cal.SetBackgroundType(0, CKeloFile::BackgroundFile);
    image.record->cal.AddBackgroundFile(0, kWidth, kHeight, flat);
    auto a = Converter(table, TEMPERATURE_USER), b = Converter(image, TEMPERATURE_USER);
    // These two checks make sure that the converters really take different paths; otherwise the
    // comparison would test one path against itself.
    ASSERT_TRUE(a->canUseLUT());
    ASSERT_FALSE(b->canUseLUT());
    // Counts start at 1000, well above the background of 37, so the difference is positive for
    // every pixel. The tolerance further down is relative for results above 1 in size and absolute
    // below that.
    std::vector<uint16_t> frame = RandomCounts(kWidth * kHeight, 8, 1000, 6000);
    std::vector<float> viaTable(frame.size()), viaPixels(frame.size());
    ASSERT_TRUE(a->BaseToOutput(Typed(frame), Typed(viaTable), nullptr, static_cast<unsigned>(frame.size())));
    ASSERT_TRUE(b->BaseToOutput(Typed(frame), Typed(viaPixels), nullptr, static_cast<unsigned>(frame.size())));
    // The table holds the radiance rounded to float before the model; the per-pixel path
    // does not: within the model's slope times half a float ulp of the radiance.
    for (size_t i = 0; i < frame.size(); ++i)
      EXPECT_NEAR(viaTable[i], viaPixels[i], 2e-4 * std::max(1.0f, std::fabs(viaPixels[i]))) << i;
  }
}

TEST(UserConverterTest, TemperatureToCountsAndBackWithinOneCount) {
  // The band model inverts any radiance; the table only inside its range, which orders 1
  // to 3 near the fit keep. The polynomial has no inverse without a table.
  struct SCase {
    EUserModel model;
    int order;
  };
  for (const SCase& k : {SCase{EUserModel::Band, 0}, SCase{EUserModel::Band, 1}, SCase{EUserModel::Band, 2},
                         SCase{EUserModel::Band, 3}, SCase{EUserModel::Lookup, 1}, SCase{EUserModel::Lookup, 2},
                         SCase{EUserModel::Lookup, 3}}) {
    SRecording rec(1, 1, k.model);
    // The way back of orders 2 and 3 is a fit of the page's order through the points.
    const double c[4] = {-2.6e-4, 3.06e-7, 2e-13, 1e-18};
    // An order k from 0 up needs k + 1 coefficients, so these four serve every case. For order 1,
    // 2500 counts give -2.6e-4 + 7.65e-4 = 5.05e-4 before the scale. That line crosses zero near
    // 850 counts, below the lowest count tried.
    rec.record->cal.SetOverrideCoefficients(0, k.order, c, true);
    if (k.order >= 2) rec.record->cal.page(0)->setPolyOrder(static_cast<unsigned>(k.order));
    rec.params->estAtmosphericTransmission = 0.8f;
    auto conv = Converter(rec, TEMPERATURE_USER);
    for (unsigned short counts : {1500, 2500, 4000, 5500}) {
      float t = 0.0f;
      unsigned char st = 0;
      ASSERT_TRUE(conv->SignalToOutput(counts, t, st, 0));
      unsigned short back = 0;
      ASSERT_TRUE(conv->OutputToSignal(t, back, st, 0));
      // One count of error is allowed because the way back truncates: a result of 2499.99 becomes
      // 2499.
      EXPECT_LE(std::abs(static_cast<int>(back) - counts), 1)
          << "order " << k.order << " model " << static_cast<int>(k.model) << " counts " << counts << " t " << t;
    }
  }
}

TEST(UserConverterTest, FloatFormsTakeAnyDoubleWithoutUndefinedBehaviour) {
  const float specials[] = {std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity(),
                            -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::max(),
                            -std::numeric_limits<float>::max(), 0.0f, -0.0f, 1e-40f};
  std::mt19937_64 rng(9);
  // The eight special values come first and 200 random ones follow, so each converter below sees
  // 208 inputs.
  std::vector<float> values(std::begin(specials), std::end(specials));
  for (int i = 0; i < 200; ++i) {
    double d;
    uint64_t bits = rng();
    // Copying the bits gives any pattern a double can have, including NaN, infinities and very
    // small numbers, which a distribution over a range would hardly produce. memcpy is the defined
    // way to read an integer's bits as a double.
    std::memcpy(&d, &bits, sizeof d);
    values.push_back(static_cast<float>(d));
  }
  for (EUserModel model : {EUserModel::Lookup, EUserModel::Polynomial, EUserModel::Band}) {
    for (int order : {-2, -1, 0, 1, 3}) {
      SRecording rec(1, 1, model);
      const double c[4] = {0.5, 0.002, 1e-9, 1e-14};
      rec.record->cal.SetOverrideCoefficients(0, order, c, true);
      for (EUnit unit : {RADIANCE_USER, TEMPERATURE_USER}) {
        for (EUnit base : {COUNTS, RADIANCE_USER}) {
          // With radiance as the base the input is not a count, so the float forms take another
          // route than with COUNTS. Together the loops make 3 * 5 * 2 * 2 = 60 converters.
          auto conv = Converter(rec, unit, Kelvin, base);
          for (float v : values) {
            float out = 0.0f;
            unsigned short s = 0;
            unsigned char st = 0;
            // The results are not checked, because some combinations may refuse the value. What
            // matters is that every call returns, and a build with an undefined-behaviour
            // sanitizer reports any bad conversion from float to integer.
            conv->BaseToOutput(v, out, st, 0);
            conv->OutputToBase(v, out, st, 0);
            conv->OutputToSignal(v, s, st, 0);
            conv->GuessPresetFromOutput(v);
          }
        }
      }
    }
  }
}

// A set-up from unchanged records keeps the tables; the coefficients, the background, the
// object parameters the tables hold, the unit, the scale, a failed set-up and the pushed
// parameters rebuild them, bit for bit as a converter made afresh on the same records.
TEST(UserConverterTest, TablesAreKeptExactlyWhileTheirInputsStay) {
  // A case names one input of the tables and the change made to it. The unit is chosen so that the
  // tables hold that input: emissivity cases need temperature, because radiance tables do not
  // depend on it.
  struct SCase {
    const char* name;
    EUnit unit;
    std::function<void(SRecording&)> records;
    float emissivity = 1.0f;  ///< the recording's before the change
  };
  const double line[2] = {0.5, 0.002};
  const std::vector<SCase> cases = {
      {"coefficients", RADIANCE_USER, [&](SRecording& r) { r.record->cal.SetOverrideCoefficients(0, 1, line, true); }},
      {"background", RADIANCE_USER,
       [](SRecording& r) {
         r.record->cal.SetBackgroundType(0, CKeloFile::BackgroundValue);
         r.record->cal.SetBackgroundValue(0, 25.0);
       }},
      {"transmission", RADIANCE_USER, [](SRecording& r) { r.params->estAtmosphericTransmission = 0.6f; }},
      {"emissivity", TEMPERATURE_USER, [](SRecording& r) { r.params->emissivity = 0.5f; }},
      {"emissivity +0 to -0", TEMPERATURE_USER, [](SRecording& r) { r.params->emissivity = -0.0f; }, 0.0f},
  };
  bool all[8] = {true, true, true, true, true, true, true, true};
  for (const SCase& k : cases) {
    SCOPED_TRACE(k.name);
    SRecording rec(2, 2);
    // This must come before the converter is made, so that its first tables hold the starting
    // value. In the last case +0 becomes -0. The two compare equal with ==, so only a comparison
    // of the bits notices the change.
    rec.params->emissivity = k.emissivity;
    auto c = Converter(rec, k.unit);
    // The lambdas take the recording by reference. A converter made afresh after the change
    // therefore reads the changed records and gives the values to compare with.
    CheckTableReuse<CUserConverter>(
        *c, [&] { return c->Update(rec.objs, all, 8, 0); }, [&] { return Converter(rec, k.unit); },
        [&] {
          k.records(rec);
          return c->Update(rec.objs, all, 8, 0);
        });
  }
  // The converter starts with temperature in Celsius. The first pair changes the unit alone and
  // the second the scale alone, so each is shown to matter by itself.
  for (const auto& [unit, scale] : {std::pair{RADIANCE_USER, Celsius}, std::pair{TEMPERATURE_USER, Kelvin}}) {
    SCOPED_TRACE(static_cast<int>(unit) * 10 + static_cast<int>(scale));
    SRecording rec(2, 2);
    auto c = Converter(rec, TEMPERATURE_USER);
    // The lambdas copy unit and scale by name because C++17 does not let a lambda capture a
    // structured binding directly.
    CheckTableReuse<CUserConverter>(
        *c, [&] { return c->Update(rec.objs, all, 8, 0); },
        [&, unit = unit, scale = scale] { return Converter(rec, unit, scale); },
        [&, unit = unit, scale = scale] {
          // The same converter object is initialised again, so tables from its earlier unit or
          // scale may still be there. Init has to succeed before Update reads the records for the
          // new setting.
          return c->Init(COUNTS, Celsius, rec.objs, unit, scale, 0) && c->Update(rec.objs, all, 8, 0);
        });
  }
  {
    // A set-up without the record fails and leaves the tables, which still hold the
    // records' values once it comes back.
    SCOPED_TRACE("failed set-up");
    SRecording rec(2, 2);
    auto c = Converter(rec, TEMPERATURE_USER);
    CheckTableReuse<CUserConverter>(
        *c, [&] { return c->Update(rec.objs, all, 8, 0); }, [&] { return Converter(rec, TEMPERATURE_USER); },
        [&] {
          // Removing the record from the set does not destroy it, since rec.record still shares
          // ownership. The same object with the same contents can therefore be added again after
          // the failed set-up.
          rec.objs.RemoveAllObjectsOfType(reduce::CKeloReduceObject::typeID);
          const bool failed = !c->Update(rec.objs, all, 8, 0);
          rec.objs.Add(rec.record);
          return failed && c->Update(rec.objs, all, 8, 0);
        },
        false);
  }
  {
    SCOPED_TRACE("push and pop");
    // asRoi and asOther hold the region's values as their recording's own parameters. A converter
    // made on them shows what a push of the same values has to produce.
    SRecording rec(2, 2), asRoi(2, 2), asOther(2, 2);
    auto c = Converter(rec, TEMPERATURE_USER);
    // These are copies, so changing them leaves the recording's own parameters alone. roi differs
    // in both emissivity and transmission, other in emissivity only, so moving between them
    // changes both inputs while other keeps the recording's scale.
    reduce::CObjectParametersReduceObject roi = *rec.params, other = *rec.params;
    roi.emissivity = 0.6f;
    roi.estAtmosphericTransmission = 0.5f;
    other.emissivity = 0.7f;
    *asRoi.params = roi;
    *asOther.params = other;
    CheckPushReuse<CUserConverter>(
        *c, [&] { return c->Update(rec.objs, all, 8, 0); }, roi, [&] { return Converter(asRoi, TEMPERATURE_USER); },
        other, [&] { return Converter(asOther, TEMPERATURE_USER); });
  }
}

}  // namespace
}  // namespace zvk::test
