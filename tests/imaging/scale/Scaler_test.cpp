#include "zvk/imaging/Scaler.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "ScalerTestSupport.h"

namespace zvk::reduce {
namespace {

using namespace scalertest;
using U = EIsothermUnit;

std::vector<uint8_t> Indexes(const CScaler& s, const TypedImageView& source) {
  std::vector<uint8_t> out(source.width * source.height, 0xAB);
  s.ToIndexed(source, {UInt8, out.data(), source.width, source.height, 1, source.width, out.size()});
  return out;
}

TEST(CScaler, ResetRestoresDefaultsAndPicksModeByType) {
  CScaler s(nullptr);
  EXPECT_EQ(s.scaleMode(), ScaleModePE);
  EXPECT_EQ(s.levelAndSpanMode(), LevelAndSpanFromImage);
  EXPECT_FALSE(s.lockScale());
  EXPECT_EQ(s.ignorePixels(), 0u);
  EXPECT_EQ(s.contrastLimit(), 2u);
  EXPECT_EQ(s.sharpness(), 5);

  struct Case {
    EDataType type;
    ScaleMode mode;
  } cases[] = {{RGB24, ScaleModeRGB}, {RGB48, ScaleModeRGB}, {UInt8, ScaleModeNone}, {UInt16, ScaleModePE},
               {Flt32, ScaleModePE},  {Int16, ScaleModePE},  {InvalidDataType, ScaleModePE}};
  for (const Case& c : cases) {
    s.setScaleMode(ScaleModeAPE);
    s.setLevelAndSpanMode(LevelAndSpanManual);
    s.setLockScale(true);
    s.setIgnorePixels(9);
    s.setContrastLimit(9);
    s.setSharpness(9);
    s.range().SetRange(U::Radiance, 1, 2, false);
    s.scale()[7] = 77.0f;
    s.Reset(c.type);
    EXPECT_EQ(s.scaleMode(), c.mode) << c.type;
    EXPECT_EQ(s.levelAndSpanMode(), LevelAndSpanFromImage);
    EXPECT_FALSE(s.lockScale());
    EXPECT_EQ(s.ignorePixels(), 0u);
    EXPECT_EQ(s.contrastLimit(), 2u);
    EXPECT_EQ(s.sharpness(), 5);
    EXPECT_TRUE(s.range().IsSet(U::Radiance));  // Reset keeps the range and the scale
    EXPECT_EQ(s.scale()[7], 77.0f);
  }
}

TEST(CScaler, LevelAndSpanSettersWorkOnTheContextsUnit) {
  SContext c(TEMPERATURE_FACTORY, Celsius, TEMPERATURE_FACTORY, Celsius);
  ASSERT_TRUE(c.ok);
  CScaler s(&c.ctx);
  s.range().SetRange(U::Radiance, 1, 2, false);
  s.setLevelAndSpanMin(20);
  s.setLevelAndSpanMax(40);
  EXPECT_EQ(s.levelAndSpanMin(), 20.0f);
  EXPECT_EQ(s.levelAndSpanMax(), 40.0f);
  EXPECT_FALSE(s.range().IsSet(U::Radiance));
  double lo = 0, hi = 0;
  ASSERT_TRUE(s.range().GetRange(U::TemperatureC, lo, hi));
  EXPECT_EQ(lo, 20);
  EXPECT_EQ(hi, 40);
  // Another temperature scale reads the same range converted.
  ASSERT_TRUE(c.ctx.SetUnit(TEMPERATURE_FACTORY, Kelvin));
  EXPECT_NEAR(s.levelAndSpanMin(), 293.15f, 1e-3);
  EXPECT_NEAR(s.levelAndSpanMax(), 313.15f, 1e-3);
}

TEST(CScaler, CanUseAdjustedCases) {
  SContext single(COUNTS, Celsius, COUNTS, Celsius);
  SContext super(COUNTS, Celsius, COUNTS, Celsius, true);
  ASSERT_TRUE(single.ok && super.ok);
  ASSERT_TRUE(super.ctx.isSuperframe());
  struct Case {
    ScaleMode mode;
    EDataType type;
    bool superframe;
    bool expected;
  } cases[] = {
      {ScaleModeLinear, UInt16, false, false}, {ScaleModePE, UInt16, true, false},
      {ScaleModePE, UInt16, false, true},      {ScaleModeLDX, UInt16, false, true},
      {ScaleModeAPE, UInt16, false, true},     {ScaleModePE, Flt32, false, false},
      {ScaleModePE, UInt8, false, false},      {ScaleModeNone, Flt32, true, true},
      {ScaleModeNone, UInt16, false, true},    {ScaleModeRed, RGB24, false, true},
      {static_cast<ScaleMode>(9), UInt16, false, true},
  };
  CScaler s(nullptr);
  for (const Case& c : cases) {
    s.setConvertContext(c.superframe ? &super.ctx : &single.ctx);
    s.setScaleMode(c.mode);
    EXPECT_EQ(s.canUseAdjusted(c.type), c.expected) << c.mode << " " << c.type << " " << c.superframe;
  }
}

TEST(CScaler, UpdateReturnsTheImageTheOutputsNeed) {
  CScaler s(nullptr);
  CRoiList rois;
  SetImageStats(rois, 0, 100);
  SFrame adjusted = RowFrame<uint16_t>(UInt16, {1, 2, 3, 4});
  SFrame floats = RowFrame<float>(Flt32, {1, 2, 3, 4});
  SFrame counts = RowFrame<uint16_t>(UInt16, {5, 6, 7, 8});

  EXPECT_EQ(s.Update(adjusted.view, floats.view, rois).data, adjusted.view.data);  // PE on uint16
  s.setScaleMode(ScaleModeLinear);
  EXPECT_EQ(s.Update(adjusted.view, counts.view, rois).data, counts.view.data);  // uint16 data as they are
  const TypedImageView work = s.Update(adjusted.view, floats.view, rois);
  EXPECT_EQ(work.type, UInt16);
  EXPECT_EQ(work.width, 4u);
  EXPECT_EQ(work.height, 1u);
  EXPECT_EQ(work.rowStride, 8u);
  EXPECT_EQ(work.planeStride, 8u);
  const auto* w = static_cast<const uint16_t*>(work.data);
  EXPECT_EQ(w[0], 1);  // counts: gain 1, offset floor(0)
  EXPECT_EQ(w[3], 4);
  s.setScaleMode(ScaleModeNone);
  EXPECT_EQ(s.Update(floats.view, counts.view, rois).data, floats.view.data);  // colour modes: adjusted
}

// The working image survives frames and a Reset; an update that did not fill it must not
// hand it out, or the outputs would show an earlier frame, even one of another recording.
TEST(CScaler, UpdateNeverHandsOutAnEarlierFrame) {
  CRoiList rois;
  SetImageStats(rois, 0, 100);
  SFrame floats = RowFrame<float>(Flt32, {10, 20, 30, 40});
  SFrame rgb(RGB24, 4, 1);
  SFrame wide(UInt32, 4, 1);
  struct Case {
    const char* name;
    TypedImageView data;
  } cases[] = {
      {"RGB24 in PE", rgb.view},
      {"uint32", wide.view},
      {"float view without pixels", {Flt32, nullptr, 4, 1, 1, 16, 16}},
  };
  const uint32_t colours[256] = {};
  SFrame adjusted = RowFrame<uint16_t>(UInt16, {1, 2, 3, 4});
  for (const Case& c : cases) {
    CScaler s(nullptr);
    s.setScaleMode(ScaleModeLinear);
    ASSERT_NE(s.Update(adjusted.view, floats.view, rois).data, nullptr);  // fills the working image
    s.Reset(UInt16);
    s.setScaleMode(ScaleModeLinear);  // the adjusted image is not used
    const TypedImageView shown = s.Update(adjusted.view, c.data, rois);
    EXPECT_EQ(shown.data, nullptr) << c.name;
    std::vector<uint32_t> rgba(4, 7);
    s.ToRGBA(shown, {RGBA32, rgba.data(), 4, 1, 1, 16, 16}, colours);
    EXPECT_EQ(rgba, std::vector<uint32_t>(4, 7)) << c.name;
  }
}

TEST(CScaler, ManualTemperatureOnFloatData) {
  SContext c(TEMPERATURE_FACTORY, Celsius, TEMPERATURE_FACTORY, Celsius);
  ASSERT_TRUE(c.ok);
  CScaler s(&c.ctx);
  CRoiList rois;
  SetImageStats(rois, 10, 60);
  s.setLevelAndSpanMode(LevelAndSpanManual);
  s.setLevelAndSpanMin(20);
  s.setLevelAndSpanMax(40);
  SFrame f = RowFrame<float>(Flt32, {60, 10, 25, 40, 20, 30.5f});
  const TypedImageView work = s.Update(f.view, f.view, rois);
  ASSERT_EQ(work.type, UInt16);
  const auto* w = static_cast<const uint16_t*>(work.data);
  EXPECT_EQ(std::vector<uint16_t>(w, w + 6), (std::vector<uint16_t>{40000, 0, 5000, 20000, 0, 10500}));
  // g = 1000, o = 20000: the limits a = 0 and b = 20000 bound the equalisation, and the
  // scale reads back in degrees.
  EXPECT_EQ(s.scale()[0], 20.0f);
  EXPECT_EQ(s.scale()[256], 40.0f);
  EXPECT_EQ(s.levelAndSpanMin(), 20.0f);  // manual: not stored over
  EXPECT_EQ(s.levelAndSpanMax(), 40.0f);
}

// Manual limits 20 to 40 bound the equalisation. Float data take them through the gain and
// offset like their pixels; bytes are widened without either, and so are their limits,
// whatever gain the unit gives.
TEST(CScaler, ManualLimitsOnBytesAndFloats) {
  struct Case {
    const char* name;
    EUnit unit;
    EDataType type;
    std::vector<uint16_t> sixteen;  // the working image
    float scale0, scale256;
  } cases[] = {
      {"bytes, counts", COUNTS, UInt8, {10, 30, 50}, 20.0f, 40.0f},
      {"bytes, temperature (g = 1000)", TEMPERATURE_FACTORY, UInt8, {10, 30, 50}, 20.0f / 1000.0f, 40.0f / 1000.0f},
      {"floats, temperature (o = 20000)", TEMPERATURE_FACTORY, Flt32, {0, 10000, 30000}, 20.0f, 40.0f},
  };
  CScaler s(nullptr);
  for (const Case& c : cases) {
    SContext ctx(c.unit, Celsius, c.unit, Celsius);
    ASSERT_TRUE(ctx.ok) << c.name;
    s.setConvertContext(&ctx.ctx);
    s.Reset(c.type);
    s.setScaleMode(ScaleModePE);
    s.setLevelAndSpanMode(LevelAndSpanManual);
    s.setLevelAndSpanMin(20);
    s.setLevelAndSpanMax(40);
    CRoiList rois;
    SetImageStats(rois, 10, 50);
    SFrame f = c.type == UInt8 ? RowFrame<uint8_t>(UInt8, {10, 30, 50}) : RowFrame<float>(Flt32, {10, 30, 50});
    const TypedImageView work = s.Update(f.view, f.view, rois);
    ASSERT_EQ(work.type, UInt16) << c.name;
    const auto* w = static_cast<const uint16_t*>(work.data);
    EXPECT_EQ(std::vector<uint16_t>(w, w + 3), c.sixteen) << c.name;
    EXPECT_EQ(s.scale()[0], c.scale0) << c.name;
    EXPECT_EQ(s.scale()[256], c.scale256) << c.name;
  }
}

// The 16-bit value of one float pixel under FromImage limits lo..hi (manual where noted).
TEST(CScaler, GainByUnitAndSpan) {
  constexpr double kInf = std::numeric_limits<double>::infinity();
  struct Case {
    EUnit unit;
    double lo, hi;
    bool manual;
    float pixel;
    uint16_t expected;
  } cases[] = {
      {TEMPERATURE_FACTORY, 0, 100000, false, 50000, 50000},  // span above 65534: g = 1
      {TEMPERATURE_FACTORY, 0, 1000000, false, 500000, 50000},  // g = 0.1
      {TEMPERATURE_USER, 0, 200000, false, 50000, 50000},      // k = -1 raised to 0: g = 1
      {TEMPERATURE_FACTORY, 0, 20, false, 10, 10000},          // g = 1000
      {TEMPERATURE_FACTORY, 0, 5000, false, 1000, 10000},      // g = 10
      {TEMPERATURE_FACTORY, 5, 5, false, 7, 2},                // no span: g = 1, o = 5
      {OBJECT_SIGNAL, 0, 20, false, 10, 10000},
      {RADIANCE_FACTORY, 0, 32767, false, 1000, 2000},         // g = 65534 / d
      {RADIANCE_USER, 5, 5, false, 7, 2},                      // equal extremes: g = 1
      {COUNTS, 0, 20, false, 10, 10},                          // other units: g = 1
      // A reversed manual span in a temperature unit or an infinite span keep g = 1
      // rather than NaN or 0, which would blank the frame.
      {TEMPERATURE_FACTORY, 40, 20, true, 50, 10},
      {RADIANCE_FACTORY, 0, kInf, false, 7, 7},
  };
  CScaler s(nullptr);
  for (const Case& c : cases) {
    SContext ctx(c.unit, Celsius, c.unit, Celsius);
    ASSERT_TRUE(ctx.ok) << c.unit;
    s.setConvertContext(&ctx.ctx);
    s.Reset(Flt32);
    CRoiList rois;
    SetImageStats(rois, c.lo, c.hi);
    if (c.manual) {
      s.setLevelAndSpanMode(LevelAndSpanManual);
      s.range().SetRange(ctx.ctx.isoUnit(), c.lo, c.hi, true);
    }
    SFrame f = RowFrame<float>(Flt32, {c.pixel});
    const TypedImageView work = s.Update(f.view, f.view, rois);
    ASSERT_NE(work.data, nullptr);
    EXPECT_EQ(*static_cast<const uint16_t*>(work.data), c.expected) << c.unit << " " << c.lo << ".." << c.hi;
    for (int k = 0; k < 257; ++k) ASSERT_TRUE(std::isfinite(s.scale()[k])) << k;
  }
}

TEST(CScaler, FloatPixelsSaturateAndNaNGivesZero) {
  CScaler s(nullptr);
  CRoiList rois;
  SetImageStats(rois, 0, 10);
  SFrame f = RowFrame<float>(Flt32, {-5, 70000, std::nanf(""), 12.9f, -std::numeric_limits<float>::infinity()});
  const auto* w = static_cast<const uint16_t*>(s.Update(f.view, f.view, rois).data);
  EXPECT_EQ(std::vector<uint16_t>(w, w + 5), (std::vector<uint16_t>{0, 65535, 0, 12, 0}));
}

TEST(CScaler, LimitsByLevelAndSpanMode) {
  // Which entry of the list is active: the whole image (the list's default), a ROI of its
  // own, or none at all (an active index that points at no ROI).
  enum EActive { kImage, kOwn, kNone };
  struct Case {
    const char* name;
    LevelAndSpanMode mode;
    EActive active;
    bool lock;
    float scale0, scale256;  // the scale after the update (Linear, counts)
    bool stored;             // the result became the unit's range, others lost theirs
  } cases[] = {
      {"FromImage", LevelAndSpanFromImage, kImage, false, 100, 900, true},
      {"ActiveROI", LevelAndSpanFromActiveROI, kOwn, false, 300, 700, true},
      // The whole image is an active ROI too: its valid extremes are the explicit limits.
      {"ImageRoiActive", LevelAndSpanFromActiveROI, kImage, false, 200, 800, true},
      // Without one the limits are not explicit and the linear ramp finds its own.
      {"NoActiveROI", LevelAndSpanFromActiveROI, kNone, false, 100, 900, true},
      {"Manual", LevelAndSpanManual, kImage, false, 400, 600, false},
      {"OutOfTable", static_cast<LevelAndSpanMode>(7), kImage, false, 100, 900, true},
      {"Locked", LevelAndSpanFromActiveROI, kOwn, true, 150, 850, false},
  };
  SFrame f = RowFrame<uint16_t>(UInt16, {100, 300, 500, 700, 900});
  CScaler s(nullptr);
  for (const Case& c : cases) {
    s.Reset(UInt16);
    s.setScaleMode(ScaleModeLinear);
    s.range().Reset();
    s.range().SetRange(U::Counts, 400, 600, true);
    s.range().SetRange(U::Radiance, 1, 2, false);
    s.setLevelAndSpanMode(c.mode);
    for (int k = 0; k < 257; ++k) s.scale()[k] = 150.0f + 700.0f * k / 256.0f;
    s.setLockScale(c.lock);
    CRoiList rois;
    SetImageStats(rois, 0, 1000, 200, 800);
    if (c.active != kImage) {
      TRoiPtr roi = CreateRectRoi("r", {0, 0, 1, 5});
      rois.add(roi);
      rois.setActiveRoi(roi);
      roi->stats.minValue = 300;
      roi->stats.maxValue = 700;
      if (c.active == kNone) *(rois.begin() + 1) = nullptr;
    }
    ASSERT_EQ(rois.activeRoi() == nullptr, c.active == kNone) << c.name;
    s.Update(f.view, f.view, rois);
    EXPECT_EQ(s.scale()[0], c.scale0) << c.name;
    EXPECT_EQ(s.scale()[256], c.scale256) << c.name;
    EXPECT_EQ(s.range().IsSet(U::Radiance), !c.stored) << c.name;
    if (c.stored) {
      EXPECT_EQ(s.levelAndSpanMin(), c.scale0) << c.name;
      EXPECT_EQ(s.levelAndSpanMax(), c.scale256) << c.name;
    }
  }
}

TEST(CScaler, ColourModesSetTheByteScale) {
  for (LevelAndSpanMode ls : {LevelAndSpanFromImage, LevelAndSpanManual}) {
    CScaler s(nullptr);
    CRoiList rois;
    SetImageStats(rois, 3, 9);
    s.Reset(UInt8);
    s.setLevelAndSpanMode(ls);
    s.range().SetRange(U::Counts, 3, 9, true);
    s.range().SetRange(U::Radiance, 1, 2, false);
    SFrame f = RowFrame<uint8_t>(UInt8, {3, 9});
    s.Update(f.view, f.view, rois);
    EXPECT_EQ(s.scale()[0], 0.0f);
    for (int k = 1; k < 257; ++k) ASSERT_EQ(s.scale()[k], static_cast<float>(k - 1)) << k;
    const bool fromImage = ls == LevelAndSpanFromImage;
    EXPECT_EQ(s.levelAndSpanMin(), fromImage ? 0.0f : 3.0f);
    EXPECT_EQ(s.levelAndSpanMax(), fromImage ? 255.0f : 9.0f);
    EXPECT_EQ(s.range().IsSet(U::Radiance), !fromImage);
  }
}

TEST(CScaler, UnsupportedElementTypesChangeNothing) {
  CScaler s(nullptr);
  CRoiList rois;
  SetImageStats(rois, 0, 1000);
  s.range().SetRange(U::Counts, 10, 20, true);
  s.range().SetScaled(0.25, 0.5);
  for (int k = 0; k < 257; ++k) s.scale()[k] = static_cast<float>(3 * k);
  for (EDataType type : {Int8, Int16, Int32, UInt32, Int64, UInt64, Flt64, RGB48, RGBA32, RGBA64, InvalidDataType}) {
    SFrame f(type, 4, 2);
    s.Update(f.view, rois);
    double smin = 0, smax = 0;
    s.range().GetScaled(smin, smax);
    EXPECT_EQ(smin, 0.25) << type;
    EXPECT_EQ(smax, 0.5) << type;
    EXPECT_EQ(s.levelAndSpanMin(), 10.0f) << type;
    EXPECT_EQ(s.scale()[256], 768.0f) << type;
  }
}

// Views that do not hold their extents, and empty frames, are never read past.
TEST(CScaler, ViewsThatCannotHoldTheirExtentsAreIgnored) {
  CScaler s(nullptr);
  CRoiList rois;
  SetImageStats(rois, 0, 100);
  for (int k = 0; k < 257; ++k) s.scale()[k] = 5.0f;
  std::vector<uint16_t> few(4, 9);
  const TypedImageView bad[] = {
      {UInt16, nullptr, 4, 4, 1, 8, 32},      // no pixels
      {UInt16, few.data(), 4, 4, 1, 8, 8},    // total shorter than the extents
      {Flt32, few.data(), 4, 2, 1, 4, 8},     // row stride below a row
      {UInt8, few.data(), 1ull << 33, 1, 1, 1ull << 33, 8},  // beyond 32-bit extents
  };
  for (const TypedImageView& v : bad) {
    s.Update(v, rois);
    EXPECT_EQ(s.scale()[0], 5.0f) << v.type;
  }
  // Empty frames get no working pixels and write nothing.
  SFrame empty(Flt32, 0, 3);
  const TypedImageView work = s.Update(empty.view, empty.view, rois);
  EXPECT_EQ(work.data, nullptr);
  std::vector<uint32_t> rgba(4, 7);
  const uint32_t colours[256] = {};
  s.ToRGBA(work, {RGBA32, rgba.data(), 2, 2, 1, 8, 16}, colours);
  s.ToRGBA({UInt16, nullptr, 2, 2, 1, 4, 8}, {RGBA32, rgba.data(), 2, 2, 1, 8, 16}, colours);
  SFrame good = RowFrame<uint16_t>(UInt16, {1, 2, 3, 4});
  s.ToRGBA(good.view, {RGBA32, rgba.data(), 2, 2, 1, 8, 8}, colours);  // destination too small
  s.ToRGBA(good.view, {RGBA32, rgba.data(), 4, 1, 1, 16, 16}, nullptr);
  EXPECT_EQ(rgba, std::vector<uint32_t>(4, 7));
}

TEST(CScaler, LockedScaleImposesItsMappingUntilUnitOrReset) {
  CScaler s(nullptr);
  CRoiList rois;
  SetImageStats(rois, 0, 6000);
  SFrame f = RowFrame<uint16_t>(UInt16, {1000, 1005, 1010, 3560, 5000, 0});
  s.setLockScale(true);
  for (int k = 0; k < 257; ++k) s.scale()[k] = 1000.0f + 10.0f * k;
  const TypedImageView v = s.Update(f.view, f.view, rois);
  const std::vector<uint8_t> expected{0, 0, 1, 255, 255, 0};
  EXPECT_EQ(Indexes(s, v), expected);
  EXPECT_EQ(s.scale()[256], 3560.0f);  // a locked update leaves the scale alone
  EXPECT_EQ(s.levelAndSpanMin(), 0.0f);  // and does not store it as the level and span
  EXPECT_EQ(s.levelAndSpanMax(), 6000.0f);

  // The map stays built: a changed scale shows only after a Reset.
  for (int k = 0; k < 257; ++k) s.scale()[k] = 10.0f * k;
  s.Update(f.view, f.view, rois);
  EXPECT_EQ(Indexes(s, v), expected);
  s.Reset(UInt16);
  s.setLockScale(true);
  s.Update(f.view, f.view, rois);
  EXPECT_EQ(Indexes(s, v), (std::vector<uint8_t>{100, 100, 101, 255, 255, 0}));

  // Converted data: the entries go through the same gain and offset as the pixels.
  s.Reset(Flt32);
  s.setLockScale(true);
  for (int k = 0; k < 257; ++k) s.scale()[k] = 100.0f + k;
  SFrame g = RowFrame<float>(Flt32, {100.0f, 150.5f, 356.0f, 99.0f});
  EXPECT_EQ(Indexes(s, s.Update(g.view, g.view, rois)), (std::vector<uint8_t>{0, 50, 255, 0}));
}

// Before any frame or loaded scale the scale is an even ramp over the 16-bit values, so a
// scale locked at once shows uint16 data linearly (index = value / 256), not all in 255.
TEST(CScaler, ScaleStartsAsALinearRamp) {
  CScaler s(nullptr);
  for (int k = 0; k < 257; ++k) ASSERT_EQ(s.scale()[k], 256.0f * k) << k;
  CRoiList rois;
  SetImageStats(rois, 0, 65535);
  SFrame f = RowFrame<uint16_t>(UInt16, {0, 255, 256, 2561, 40000, 65279, 65280, 65535});
  s.setLockScale(true);
  EXPECT_EQ(Indexes(s, s.Update(f.view, f.view, rois)), (std::vector<uint8_t>{0, 0, 1, 10, 156, 254, 255, 255}));
}

TEST(CScaler, LockedScaleFollowsAChangeOfUnitThroughTheConverter) {
  SContext c(TEMPERATURE_FACTORY, Celsius, TEMPERATURE_FACTORY, Celsius);
  ASSERT_TRUE(c.ok);
  CScaler s(&c.ctx);
  CRoiList rois;
  SetImageStats(rois, 0, 1000);
  SFrame f = RowFrame<uint16_t>(UInt16, {100, 150, 356, 400});
  s.setLockScale(true);
  for (int k = 0; k < 257; ++k) s.scale()[k] = 100.0f + k;  // degrees Celsius, stored as base values
  EXPECT_EQ(Indexes(s, s.Update(f.view, f.view, rois)), (std::vector<uint8_t>{0, 50, 255, 255}));
  // The same numbers now read as kelvin: 373.15 K and up are the base values 100 and up.
  ASSERT_TRUE(c.ctx.SetUnit(TEMPERATURE_FACTORY, Kelvin));
  for (int k = 0; k < 257; ++k) s.scale()[k] = 373.15f + k;
  EXPECT_EQ(Indexes(s, s.Update(f.view, f.view, rois)), (std::vector<uint8_t>{0, 50, 255, 255}));
  // Back in Celsius the entries are taken as they are: 400 falls between 399.15 and 400.15.
  ASSERT_TRUE(c.ctx.SetUnit(TEMPERATURE_FACTORY, Celsius));
  EXPECT_EQ(Indexes(s, s.Update(f.view, f.view, rois)), (std::vector<uint8_t>{0, 0, 0, 27}));
}

TEST(CScaler, ExplicitLimitsOnConvertedUnitsGoBackToBaseValues) {
  SContext c(TEMPERATURE_FACTORY, Celsius, TEMPERATURE_FACTORY, Kelvin);
  ASSERT_TRUE(c.ok && c.ctx.needToConvert());
  CScaler s(&c.ctx);
  CRoiList rois;
  SetImageStats(rois, 0, 1000);
  s.setScaleMode(ScaleModeLinear);
  s.setLevelAndSpanMode(LevelAndSpanManual);
  s.setLevelAndSpanMin(300.15f);
  s.setLevelAndSpanMax(320.15f);
  SFrame f = RowFrame<uint16_t>(UInt16, {20, 27, 37, 47, 60});
  const TypedImageView v = s.Update(f.view, f.view, rois);
  EXPECT_EQ(Indexes(s, v), (std::vector<uint8_t>{0, 0, 128, 255, 255}));
  EXPECT_NEAR(s.scale()[0], 300.15f, 1e-3);
  EXPECT_NEAR(s.scale()[256], 320.15f, 1e-3);
}

TEST(CScaler, LockedAPENeverChangesItsTileMaps) {
  SContext c(TEMPERATURE_FACTORY, Celsius, TEMPERATURE_FACTORY, Celsius);
  ASSERT_TRUE(c.ok);
  CScaler s(&c.ctx);
  CRoiList rois;
  SetImageStats(rois, 0, 65535);
  s.setScaleMode(ScaleModeAPE);
  SFrame a(UInt16, 64, 64), b(UInt16, 64, 64);
  for (uint64_t y = 0; y < 64; ++y)
    for (uint64_t x = 0; x < 64; ++x) {
      a.set<uint16_t>(x, y, static_cast<uint16_t>(1000 + 13 * x + 7 * y));
      b.set<uint16_t>(x, y, static_cast<uint16_t>(30000 - 50 * x * y));
    }
  s.Update(a.view, a.view, rois);
  const std::vector<uint8_t> before = Indexes(s, a.view);
  const float top = s.scale()[256];
  s.setLockScale(true);
  for (int i = 0; i < 3; ++i) s.Update(b.view, b.view, rois);
  EXPECT_EQ(Indexes(s, a.view), before);
  EXPECT_EQ(s.scale()[256], top);
  // Nor after a change of unit, which rebuilds the other modes' maps from the scale.
  ASSERT_TRUE(c.ctx.SetUnit(TEMPERATURE_FACTORY, Kelvin));
  s.Update(b.view, b.view, rois);
  EXPECT_EQ(Indexes(s, a.view), before);
  ASSERT_TRUE(c.ctx.SetUnit(TEMPERATURE_FACTORY, Celsius));
  s.Update(b.view, b.view, rois);
  EXPECT_EQ(Indexes(s, a.view), before);
  EXPECT_EQ(s.scale()[256], top);
  // Also the first locked update after a Reset, which rebuilds the other modes' maps.
  s.Reset(UInt16);
  s.setScaleMode(ScaleModeAPE);
  s.setLockScale(true);
  s.Update(b.view, b.view, rois);
  EXPECT_EQ(Indexes(s, a.view), before);
  EXPECT_EQ(s.scale()[256], top);
  s.setLockScale(false);
  s.Update(b.view, b.view, rois);
  EXPECT_NE(Indexes(s, a.view), before);
}

TEST(CScaler, UnitChangeCarriesTheLevelAndSpan) {
  CConvertContext context;  // no converter: values pass unchanged
  CScaler s(&context);
  s.range().SetRange(U::Counts, 1200, 3400, true);
  s.PreChangeUnit(context, U::Counts);
  EXPECT_TRUE(s.PostChangeUnit(context, U::Radiance));
  double lo = 0, hi = 0;
  ASSERT_TRUE(s.range().GetRange(U::Radiance, lo, hi));
  EXPECT_EQ(lo, 1200);
  EXPECT_EQ(hi, 3400);
}

}  // namespace
}  // namespace zvk::reduce
