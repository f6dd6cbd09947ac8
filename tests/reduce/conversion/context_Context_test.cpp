// The conversion context: per-frame update, correction against a scalar reference, unit
// choice, single values, object-parameter override and the superframe merge.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "zvk/reduce/ConvertContext.h"
#include "zvk/reduce/CorrectionCfgReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Exercises CConvertContext on records built in memory. The usual order is to bind a
// CReduceObjectArray, call Update with the frame's preset flags, correct the pixels with ApplyNUC
// and then, after SetUnit, convert them. The context works on the bound records themselves, so
// tests change a correction or its configuration between calls and expect the next call to follow.
// Large frames are compared with a plain scalar calculation, small ones with values worked out by
// hand.
constexpr uint32_t kW = 640;
constexpr uint32_t kH = 512;
constexpr uint32_t kN = kW * kH;

// A recording and the context bound to it. The context is given the address of this object's own
// objs, so a copy would have a context that still works on the original's records. objs is
// declared first and therefore outlives ctx on destruction.
struct SRecording {
  CReduceObjectArray objs;
  CConvertContext ctx;
  explicit SRecording(EUnit base = COUNTS, ETempType scale = Celsius) {
    auto info = objs.GetSourceInfo(true);
    info->baseUnit = base;
    info->baseTempType = scale;
    ctx.setReduceObjs(&objs);
  }
  // Turns a list of preset numbers into the eight flags Update takes; an empty list stands for a
  // frame without any preset.
  bool UpdateWith(std::initializer_list<int> presets) {
    bool flags[8] = {};
    for (int p : presets) flags[p] = true;
    return ctx.Update(flags, 8, 0);
  }
  // Adds a correction record with freshly created tables that the caller then edits. Preset -1
  // means all presets: the cast turns it into 255 for the lookup, while Create receives -1 itself.
  std::shared_ptr<CCorrectionReduceObject> AddCorrection(int preset, uint32_t w, uint32_t h, uint8_t tables) {
    auto rec = objs.GetCorrection(static_cast<uint8_t>(preset), true);
    rec->Create(w, h, preset, tables);
    rec->valid = true;
    return rec;
  }
};

TEST(ConvertContext, UpdateTracksPresetsAndCreatesConfigurations) {
  SRecording r;
  ASSERT_TRUE(r.UpdateWith({3}));
  EXPECT_EQ(r.ctx.activePreset(), 3);
  EXPECT_FALSE(r.ctx.isSuperframe());
  ASSERT_TRUE(r.UpdateWith({0, 2}));
  // With several flags set, the lowest preset becomes the active one.
  EXPECT_EQ(r.ctx.activePreset(), 0);
  EXPECT_TRUE(r.ctx.isSuperframe());
  ASSERT_TRUE(r.UpdateWith({1}));
  // Once a frame with two presets was seen, the context stays in superframe mode, even for a later
  // frame with a single preset.
  EXPECT_TRUE(r.ctx.isSuperframe());
  // A frame without a preset is a failure, and the active preset reads 0 afterwards.
  EXPECT_FALSE(r.UpdateWith({}));
  EXPECT_EQ(r.ctx.activePreset(), 0);
  EXPECT_TRUE(r.objs.GetAbateCfg(false));
  EXPECT_TRUE(r.objs.GetCorrectionCfg(false));
  bool nine[9] = {true};
  // Nine flags are more than the eight presets, so the call is refused although the first flag is
  // set.
  EXPECT_FALSE(r.ctx.Update(nine, 9, 0));

  CReduceObjectArray bare;
  CConvertContext unbound;
  bool one[8] = {true};
  EXPECT_FALSE(unbound.Update(one, 8, 0));
  unbound.setReduceObjs(&bare);
  // Binding an array is not enough: without a source info record Update still fails, and the base
  // unit reads as UNIT_ERROR.
  EXPECT_FALSE(unbound.Update(one, 8, 0));
  EXPECT_EQ(unbound.baseUnit(), UNIT_ERROR);
  EXPECT_EQ(unbound.baseTempType(), TempTypeNone);
}

// Scalar reference of one corrected 16-bit pixel: x = src[j] * gain[j] + offset[j], j the
// mapped index, clamped to [lo, hi] in float, stored truncated.
uint16_t Reference(const std::vector<uint16_t>& src, const CCorrectionReduceObject& rec, uint32_t i, bool clamp,
                   double lo, double hi) {
  // The mapped index selects the source value, gain and offset together, so a replaced pixel gets
  // the correction of the pixel it is read from.
  const uint32_t j = rec.badPixelMap.empty() ? i : rec.badPixelMap[i];
  float x = static_cast<float>(src[j]) * rec.gains[j];
  x = x + static_cast<float>(rec.offsets[j]);
  if (clamp) x = std::fmin(std::fmax(x, static_cast<float>(lo)), static_cast<float>(hi));
  // The detour through int32_t matters for negative values: converting a negative float such as -5
  // straight to uint16_t is undefined, whereas int32_t -5 wraps to 65531.
  return static_cast<uint16_t>(static_cast<int32_t>(x));
}

TEST(ConvertContext, CorrectAndConvertFrameMatchesScalarReference) {
  SRecording r;
  auto rec = r.AddCorrection(0, kW, kH, 7);
  std::vector<uint16_t> src(kN);
  for (uint32_t i = 0; i < kN; ++i) {
    // Values run up to 16999, beyond the clamp at 16383, while gains span 0.75 to 1.25 and offsets
    // -20 to 20, so both plain and clamped pixels occur.
    src[i] = static_cast<uint16_t>((i * 37u) % 17000u);
    rec->gains[i] = 0.75f + static_cast<float>(i % 11) * 0.05f;
    rec->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 41) - 20);
  }
  src[0] = 5;
  rec->gains[0] = 1.0f;
  rec->offsets[0] = -10;  // 5 - 10 clamps to 0
  // Pixel 7 now reads pixel 8: 296 * 1.15 - 12 = 328.4, stored as 328.
  rec->badPixelMap[7] = 8;
  ASSERT_TRUE(r.UpdateWith({0}));
  ASSERT_TRUE(r.ctx.needToApplyNUC());
  ASSERT_TRUE(r.ctx.SetUnit(COUNTS, Celsius));
  // Unit and scale equal those of the recording, so Convert below merely changes the number type
  // and clears the status.
  EXPECT_FALSE(r.ctx.needToConvert());

  std::vector<uint16_t> corrected(kN);
  STypedData result;
  // result names the buffer holding the corrected frame. It is the destination here but can be the
  // source itself, so later steps must read result.
  ASSERT_TRUE(r.ctx.ApplyNUC({src.data(), UInt16}, {corrected.data(), UInt16}, kN, result));
  EXPECT_EQ(result.data, corrected.data());
  std::vector<float> out(kN);
  std::vector<uint8_t> status(kN, 9);
  ASSERT_TRUE(r.ctx.Convert(result, {out.data(), Flt32}, status.data(), kN));
  EXPECT_EQ(out[0], 0.0f);
  EXPECT_EQ(out[7], static_cast<float>(Reference(src, *rec, 7, true, 0, 16383)));
  // Counting gives one failure message instead of up to 327680.
  uint32_t mismatches = 0;
  for (uint32_t i = 0; i < kN; ++i)
    if (out[i] != static_cast<float>(Reference(src, *rec, i, true, 0, 16383)) || status[i] != 0) ++mismatches;
  EXPECT_EQ(mismatches, 0u);

  // Without clamping the same pixel wraps: 5 - 10 = -5 stored in 16 bits.
  r.objs.GetCorrectionCfg(false)->clamp = false;
  // The clamp switch takes effect without another Update.
  ASSERT_TRUE(r.ctx.ApplyNUC({src.data(), UInt16}, {corrected.data(), UInt16}, kN));
  EXPECT_EQ(corrected[0], 65531);
}

TEST(ConvertContext, CorrectionSwitchesAndPassThrough) {
  SRecording r;
  std::vector<uint16_t> src(16, 20000), dst(16, 1);
  ASSERT_TRUE(r.UpdateWith({0}));
  EXPECT_FALSE(r.ctx.needToApplyNUC());
  STypedData result;
  // With nothing to correct, the form with a result skips the copy: it points result at the source
  // and leaves dst at 1.
  ASSERT_TRUE(r.ctx.ApplyNUC({src.data(), UInt16}, {dst.data(), UInt16}, 16, result));
  EXPECT_EQ(result.data, src.data());
  EXPECT_EQ(dst[0], 1);
  // This form has no way to name another buffer, so it must copy the source into dst.
  ASSERT_TRUE(r.ctx.ApplyNUC({src.data(), UInt16}, {dst.data(), UInt16}, 16));
  EXPECT_EQ(dst[0], 20000);

  // One all-presets record serves every preset; only the map when applyNUC is clear.
  auto all = r.AddCorrection(-1, 4, 4, 7);
  all->gains.assign(16, 0.5f);
  all->badPixelMap[2] = 3;
  src[3] = 100;
  auto cfg = r.objs.GetCorrectionCfg(false);
  cfg->applyNUC = false;
  // Preset 5 has no record of its own and falls back to the all-presets one.
  ASSERT_TRUE(r.UpdateWith({5}));
  ASSERT_TRUE(r.ctx.needToApplyNUC());
  ASSERT_TRUE(r.ctx.ApplyNUC({src.data(), UInt16}, {dst.data(), UInt16}, 16));
  // Pixel 2 reads pixel 3, which holds 100; the gain would have made it 50. Clamping still runs
  // with the gain switched off, so 20000 becomes 16383.
  EXPECT_EQ(dst[2], 100);
  EXPECT_EQ(dst[0], 16383);  // clamped, gain not applied
  cfg->applyBP = false;
  EXPECT_FALSE(r.ctx.needToApplyNUC());
}

TEST(ConvertContext, CorrectionNotMatchingTheFrameIsRefused) {
  SRecording r;
  auto rec = r.AddCorrection(0, 4, 4, 7);
  rec->gains.assign(16, 2.0f);
  std::vector<uint16_t> src(32, 10), dst(32, 0);
  ASSERT_TRUE(r.UpdateWith({0}));
  // Tables of 16 pixels for a frame of 32: applied, they would be read past their end.
  EXPECT_FALSE(r.ctx.ApplyNUC({src.data(), UInt16}, {dst.data(), UInt16}, 32));
  // On failure the destination still receives the uncorrected frame, 10 and not 20.
  EXPECT_EQ(dst[31], 10);
  // A map entry written by hand that names no pixel is not followed, and reported.
  rec->badPixelMap[1] = 1000;
  EXPECT_FALSE(r.ctx.ApplyNUC({src.data(), UInt16}, {dst.data(), UInt16}, 16));
  // Despite the reported failure the pixel keeps its correction: 10 * 2 = 20.
  EXPECT_EQ(dst[1], 20);
}

TEST(ConvertContext, UnitsAndSingleValues) {
  SRecording r(TEMPERATURE_FACTORY, Celsius);
  float out = 0;
  uint8_t status = 7;
  ASSERT_TRUE(r.ctx.SetUnit(TEMPERATURE_FACTORY, Celsius));
  EXPECT_FALSE(r.ctx.needToConvert());
  // Without a converter the value passes unchanged, but the status is still cleared from 7 to 0.
  ASSERT_TRUE(r.ctx.Convert(21.5f, out, status, 255));
  EXPECT_EQ(out, 21.5f);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(r.UpdateWith({2}));
  // Outside a superframe the guess is the active preset, whatever the value.
  EXPECT_EQ(r.ctx.GuessPresetFromOutput(3.0f), 2);
  EXPECT_TRUE(r.ctx.isReversable());

  // Same unit, other scale: a converter is needed.
  ASSERT_TRUE(r.ctx.SetUnit(TEMPERATURE_FACTORY, Kelvin));
  ASSERT_TRUE(r.ctx.needToConvert());
  ASSERT_TRUE(r.ctx.Convert(20.0f, out, status, 255));
  EXPECT_NEAR(out, 293.15f, 1e-3);
  // The way back subtracts: 300 - 273.15 = 26.85.
  ASSERT_TRUE(r.ctx.ConvertBack(300.0f, out, status, 255));
  EXPECT_NEAR(out, 26.85f, 1e-3);
  std::vector<EUnit> units;
  ASSERT_TRUE(r.ctx.GetUnits(units));
  EXPECT_FALSE(units.empty());

  // A unit nobody offers fails and keeps the previous unit with its working converter.
  auto before = r.ctx.converter();
  // SetUnit must find the new converter before it gives up the old one, or this failure would
  // leave the context unable to convert.
  EXPECT_FALSE(r.ctx.SetUnit(RGB_48_BIT, Celsius));
  EXPECT_EQ(r.ctx.unit(), TEMPERATURE_FACTORY);
  EXPECT_EQ(r.ctx.tempType(), Kelvin);
  EXPECT_EQ(r.ctx.converter(), before);
  ASSERT_TRUE(r.ctx.Convert(0.0f, out, status, 255));
  EXPECT_NEAR(out, 273.15f, 1e-3);
}

TEST(ConvertContext, ConvertWithoutConverterCopiesAndGathers) {
  SRecording r;
  // The recording is in Celsius, but a scale has no bearing on counts, so the values come through
  // unscaled.
  ASSERT_TRUE(r.ctx.SetUnit(COUNTS, Kelvin));
  std::vector<uint16_t> src = {10, 20, 30, 40};
  std::vector<float> dst(4, -1);
  std::vector<uint8_t> status(4, 5);
  const uint32_t idx[] = {3, 0};
  // Output k takes the source value at idx[k], so 40 comes first and then 10. Two entries are
  // written, and status byte 2 keeps its 5.
  ASSERT_TRUE(r.ctx.Convert({src.data(), UInt16}, idx, 2, {dst.data(), Flt32}, status.data()));
  EXPECT_EQ(dst[0], 40.0f);
  EXPECT_EQ(dst[1], 10.0f);
  EXPECT_EQ(status[1], 0);
  EXPECT_EQ(status[2], 5);
  // The gathering copy handles scalars; an RGB source is refused.
  EXPECT_FALSE(r.ctx.Convert({src.data(), RGB24}, idx, 2, {dst.data(), Flt32}, status.data()));
}

TEST(ConvertContext, OverrideAndRestoreObjectParameters) {
  CReduceObjectArray objs;
  auto rec = objs.GetObjectParameters(true);
  rec->source = true;
  rec->emissivity = 0.9f;
  rec->distance = 3.0f;
  rec->estAtmosphericTransmission = 0.0f;
  rec->editableFlags |= CObjectParametersReduceObject::AUTO_ATMOSPHERIC_TRANSMISSION;
  CObjectParametersReduceObject over, saved, second;
  over.emissivity = 0.5f;
  over.distance = 10.0f;
  // Writes the given parameters into the recording's record, clears its source flag and keeps the
  // former contents in saved.
  CConvertContext::OverrideObjectParameters(objs, over, saved);
  EXPECT_FALSE(rec->source);
  EXPECT_EQ(rec->emissivity, 0.5f);
  EXPECT_TRUE(saved.source);
  EXPECT_EQ(saved.emissivity, 0.9f);
  second.emissivity = 0.2f;
  // The second override gets the same saved object, which is already filled. It must not be
  // overwritten, or the restore would bring back the first override's 0.5 instead of 0.9.
  CConvertContext::OverrideObjectParameters(objs, second, saved);
  EXPECT_EQ(rec->emissivity, 0.2f);
  EXPECT_EQ(saved.emissivity, 0.9f);  // still the recording's own
  CConvertContext::RestoreObjectParameters(objs, saved);
  EXPECT_TRUE(rec->source);
  EXPECT_EQ(rec->emissivity, 0.9f);
  EXPECT_EQ(rec->distance, 3.0f);
  // The transmission is the exception to the restore: recorded as 0 with the automatic flag set,
  // it ends up as 1.
  EXPECT_EQ(rec->estAtmosphericTransmission, 1.0f);

  CReduceObjectArray other;
  CObjectParametersReduceObject empty;
  auto own = other.GetObjectParameters(true);
  own->emissivity = 0.7f;
  // Restoring from an object no override has filled does nothing, so the emissivity keeps its 0.7.
  CConvertContext::RestoreObjectParameters(other, empty);
  EXPECT_EQ(own->emissivity, 0.7f);
}

}  // namespace
}  // namespace zvk::reduce
