// Isotherm ROIs: bitmasks from value and colour bands, positions on the colour scale,
// statistics and areas, and bands carried across a change of unit.

#include "zvk/imaging/IsothermUpdater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

#include "StageFixture.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/PointFilters.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/imaging/StatsUpdater.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using reduce::EIsothermTrackMode;
using reduce::TRoiPtr;
using stagetest::SStageFixture;
using U = EIsothermUnit;

constexpr int kW = 16, kH = 8;

// The pipeline's stages from statistics to isotherms over a 16 x 8 ramp: pixel (x, y)
// holds 16y + x + 0.5 and, through the table t[i] = i, palette index 16y + x. The smallest
// and the largest pixel are out of the segmentation range, so the whole image's valid
// extremes differ from its raw ones.
struct SIsoFixture : SStageFixture {
  CStatsUpdater stats{&data, &rois};
  CScaleUpdater scale{&data, &rois, nullptr};
  CReducer reducer{&data, &rois};
  CIsothermUpdater iso{&data, &rois, &scale, &reducer};

  SIsoFixture() : SStageFixture(kW, kH) {
    Fill(0.0f);
    status()[0] = 0x10;
    status()[kW * kH - 1] = 0x08;
    stagetest::SetTableScale(scale, 0.0, 1.0);
  }
  void Fill(float offset) {
    for (int y = 0; y < kH; ++y)
      for (int x = 0; x < kW; ++x) at(x, y) = offset + static_cast<float>(16 * y + x) + 0.5f;
  }
  // One frame step from the statistics on.
  void Step(CIsothermUpdater::UpdateScope scope = CIsothermUpdater::ScopeAll) {
    stats.Update();
    ASSERT_TRUE(scale.Update());
    iso.Update(scope);
  }
  TRoiPtr AddBand(double lo, double hi, bool useMin = true, bool useMax = true, bool invert = false) {
    TRoiPtr roi = reduce::CreateIsothermRoi("Band", COUNTS, Celsius, useMin, lo, useMax, hi, invert);
    rois.add(roi);
    return roi;
  }
  TRoiPtr AddColours(uint8_t lo, uint8_t hi, bool useMin = true, bool useMax = true, bool invert = false) {
    TRoiPtr roi = AddBand(0, 0, useMin, useMax, invert);
    roi->trackMode = EIsothermTrackMode::ByColor;
    roi->minColor = lo;
    roi->maxColor = hi;
    return roi;
  }
  uint32_t Covered(const TRoiPtr& roi, int x, int y) const { return roi->bitmask[y * roi->bitmaskStride + x]; }
};

TEST(IsothermUpdater, ValueBandsCoverTheirPixelsAndUnusedEndsFollowTheRawImageExtremes) {
  struct Case {
    const char* name;
    bool useMin, useMax, invert;
    double lo, hi;
    double expectLo, expectHi;
  } cases[] = {
      {"fixed band", true, true, false, 20, 40, 20, 40},
      {"no minimum: raw minimum, not the valid one", false, true, false, 20, 40, 0.5, 40},
      {"no maximum: raw maximum", true, false, false, 20, 40, 20, 127.5},
      {"inverted: the complement", true, true, true, 20, 40, 20, 40},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SIsoFixture f;
    const TRoiPtr band = f.AddBand(c.lo, c.hi, c.useMin, c.useMax, c.invert);
    f.Step();
    EXPECT_EQ(band->isothermMin[1], c.expectLo);
    EXPECT_EQ(band->isothermMax[1], c.expectHi);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const double v = f.at(x, y);
        const bool inside = c.expectLo <= v && v <= c.expectHi;
        ASSERT_EQ(f.Covered(band, x, y), inside != c.invert ? 1u : 0u) << x << ", " << y;
      }
    }
    // On the table t[i] = i a value is its own position.
    EXPECT_DOUBLE_EQ(band->minValueScaled, c.expectLo);
    EXPECT_DOUBLE_EQ(band->maxValueScaled, c.expectHi);
    EXPECT_FALSE(band->dirty[1]);
  }
}

TEST(IsothermUpdater, FreeMinimumFollowsTheImageFromFrameToFrameAndAFixedBandStays) {
  SIsoFixture f;
  const TRoiPtr follows = f.AddBand(20, 40, false, true);
  const TRoiPtr fixed = f.AddBand(20, 40);
  f.Step();
  EXPECT_EQ(follows->isothermMin[1], 0.5);
  f.Fill(10.0f);
  f.Step();
  EXPECT_EQ(follows->isothermMin[1], 10.5);
  EXPECT_EQ(fixed->isothermMin[1], 20);
  EXPECT_EQ(fixed->isothermMax[1], 40);
  EXPECT_EQ(fixed->stats.numPixels, 20u);  // 20.5 .. 39.5
}

TEST(IsothermUpdater, ColourBandsReadTheIndexImageAndIgnoreInvert) {
  struct Case {
    const char* name;
    bool useMin, useMax, invert;
    uint8_t lo, hi, expectLo, expectHi;
  } cases[] = {
      {"both ends free: the whole frame", false, false, false, 40, 50, 0, 255},
      {"band", true, true, false, 10, 20, 10, 20},
      {"band, inverted: the same pixels", true, true, true, 10, 20, 10, 20},
      {"free top", true, false, false, 100, 0, 100, 255},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SIsoFixture f;
    const TRoiPtr band = f.AddColours(c.lo, c.hi, c.useMin, c.useMax, c.invert);
    f.Step();
    EXPECT_EQ(band->minColor, c.expectLo);
    EXPECT_EQ(band->maxColor, c.expectHi);
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const int index = 16 * y + x;
        ASSERT_EQ(f.Covered(band, x, y), c.expectLo <= index && index <= c.expectHi ? 1u : 0u) << x << ", " << y;
      }
    }
    // Its place on the scale bar is that of its palette levels.
    EXPECT_DOUBLE_EQ(band->minValueScaled, c.expectLo);
    EXPECT_DOUBLE_EQ(band->maxValueScaled, c.expectHi + 1.0);
  }
}

TEST(IsothermUpdater, ColourScopeLeavesValueIsothermsUntouched) {
  SIsoFixture f;
  const TRoiPtr byValue = f.AddBand(20, 40);
  const TRoiPtr byColour = f.AddColours(10, 20);
  f.Step();
  const reduce::CStats valueStats = byValue->stats;
  const double position = byValue->minValueScaled;

  f.Fill(30.0f);  // every pixel moves up by 30 values and 30 palette levels
  f.Step(CIsothermUpdater::ScopeByColor);
  EXPECT_EQ(byValue->stats.numPixels, valueStats.numPixels);
  EXPECT_EQ(byValue->stats.mean, valueStats.mean);
  EXPECT_EQ(byValue->minValueScaled, position);
  EXPECT_EQ(f.Covered(byValue, 4, 1), 1u);  // 20.5 was inside, and its mask was not redrawn
  EXPECT_EQ(f.Covered(byColour, 0, 0), 0u);  // index 30 now
  EXPECT_EQ(byColour->stats.numPixels, 0u);

  f.Step(CIsothermUpdater::ScopeByValue);
  EXPECT_EQ(f.Covered(byValue, 4, 1), 0u);  // 50.5
  EXPECT_EQ(f.Covered(byValue, 0, 0), 1u);  // 30.5
}

TEST(IsothermUpdater, StatisticsLeaveOutSegmentedPixelsAndAreaNeedsBothRecords) {
  struct Case {
    const char* name;
    bool records, fovValid, ownDistance;
    double pixelArea;
  } cases[] = {
      {"no field of view", false, true, false, 0.0},
      {"field of view not valid", true, false, false, 0.0},
      {"valid records", true, true, false, 0.08},
      {"own distance", true, true, true, 0.32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SIsoFixture f;
    if (c.records) f.SetFov(1000, 2000, 2.0, c.fovValid);
    const TRoiPtr all = f.AddBand(0, 0, false, false);
    all->useDistance = c.ownDistance;
    all->distance = 4.0;
    f.Step();
    const reduce::CStats& s = all->stats;
    EXPECT_EQ(s.numPixels, uint32_t{kW * kH - 2});
    EXPECT_EQ(s.minValue, 1.5);
    EXPECT_EQ(s.areaValid, c.pixelArea != 0.0);
    EXPECT_NEAR(s.pixelArea, c.pixelArea, 1e-12);
    EXPECT_NEAR(s.area, c.pixelArea * s.numPixels, 1e-12);
    EXPECT_NEAR(s.intensity, c.pixelArea * s.sum, 1e-9);
    EXPECT_EQ(s.length, 0.0);
  }
}

TEST(IsothermUpdater, SingleUpdateRedrawsOneIsothermButKeepsItsFlagsAndPositions) {
  SIsoFixture f;
  const TRoiPtr rect = reduce::CreateRectRoi("Box", {0.0, 0.0, 2.0, 2.0});
  f.rois.add(rect);
  const TRoiPtr band = f.AddBand(20, 40);
  f.Step();
  band->isothermMin[1] = 0;
  band->isothermMax[1] = 5;
  band->dirty[1] = false;
  band->minValueScaled = -3;
  f.iso.Update(2u);
  EXPECT_EQ(f.Covered(band, 0, 0), 1u);
  EXPECT_EQ(f.Covered(band, 4, 3), 0u);
  EXPECT_EQ(band->minValueScaled, -3);
  EXPECT_EQ(band->stats.numPixels, 4u);  // 0.5 .. 4.5 less the segmented 0.5

  rect->stats.numPixels = 77;
  f.iso.Update(1u);    // not an isotherm
  f.iso.Update(500u);  // past the list
  EXPECT_EQ(rect->stats.numPixels, 77u);
}

TEST(IsothermScale, ValueAndPositionMapThroughTheTable) {
  // Uneven steps: 2 per level below 128, 5 above.
  double t[257];
  for (int i = 0; i <= 256; ++i) t[i] = 100.0 + 2.0 * i + (i > 128 ? 3.0 * (i - 128) : 0.0);
  const double step = (t[256] - t[0]) / 256.0;
  struct Case {
    double value, position;
  } cases[] = {
      {t[3], 3.0},
      {(t[3] + t[4]) / 2, 3.5},
      {t[0], 0.0},
      {t[256], 256.0},
      {t[200] + 1.0, 200.2},
      {t[0] - 5 * step, -5.0},
      {t[256] + 2 * step, 258.0},
  };
  for (const Case& c : cases) {
    EXPECT_NEAR(CIsothermUpdater::ValueToScale(c.value, t), c.position, 1e-9) << c.value;
    EXPECT_NEAR(CIsothermUpdater::ScaleToValue(c.position, t), c.value, 1e-9) << c.position;
  }
  for (double v = t[0]; v <= t[256]; v += 7.3)
    EXPECT_NEAR(CIsothermUpdater::ScaleToValue(CIsothermUpdater::ValueToScale(v, t), t), v, 1e-9);
}

TEST(IsothermScale, FlatTablesGiveFinitePositions) {
  double flat[257];
  for (double& v : flat) v = 5.0;
  EXPECT_EQ(CIsothermUpdater::ValueToScale(5.0, flat), 0.0);
  EXPECT_EQ(CIsothermUpdater::ValueToScale(4.0, flat), 0.0);
  EXPECT_EQ(CIsothermUpdater::ValueToScale(6.0, flat), 256.0);
  double start[257];
  for (int i = 0; i <= 256; ++i) start[i] = i < 10 ? 0.0 : i - 9.0;  // levels 0..8 of zero width
  EXPECT_EQ(CIsothermUpdater::ValueToScale(0.0, start), 0.0);
  EXPECT_DOUBLE_EQ(CIsothermUpdater::ValueToScale(0.5, start), 9.5);

  // Before the first scale update the table is all zeros; the positions stay numbers.
  SIsoFixture f;
  const TRoiPtr band = f.AddBand(20, 40);
  f.iso.Update(CIsothermUpdater::ScopeAll);
  EXPECT_TRUE(std::isfinite(band->minValueScaled));
  EXPECT_TRUE(std::isfinite(band->maxValueScaled));
}

// A recording of temperatures in Celsius whose output scale changes to Fahrenheit. With a
// gain filter on, the band lives in filtered values and has to go back through the filter,
// which a conversion of the band's own numbers between the scales would miss.
TEST(IsothermUnitChange, ReversibleConversionCarriesValueBandsThroughTheBaseUnit) {
  struct Case {
    const char* name;
    float gain;
    double lo, hi, expectLo, expectHi;
  } cases[] = {
      {"plain", 0.0f, 20, 30, 68, 86},
      {"gain 2", 2.0f, 40, 60, 136, 172},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SIsoFixture f;
    auto info = f.data.reduceObjects.GetSourceInfo(true);
    info->baseUnit = TEMPERATURE_FACTORY;
    info->baseTempType = Celsius;
    if (c.gain != 0.0f) {
      auto gain = std::make_shared<CGainImageFilter>();
      gain->setGain(c.gain);
      f.reducer.AddFilter(gain);
    }
    f.reducer.setUnit(TEMPERATURE_FACTORY);
    f.reducer.setTemperatureType(Celsius);
    ASSERT_TRUE(f.reducer.ReduceImage());
    ASSERT_TRUE(f.reducer.isReversable());
    const TRoiPtr band = reduce::CreateIsothermRoi("Band", TEMPERATURE_FACTORY, Celsius, true, c.lo, true, c.hi, false);
    f.rois.add(band);
    const TRoiPtr colours = f.AddColours(10, 20);
    colours->dirty[static_cast<int>(U::TemperatureF)] = true;

    f.iso.PreChangeUnit(U::TemperatureC);
    f.reducer.setTemperatureType(Fahrenheit);
    ASSERT_TRUE(f.reducer.ReduceImage());
    f.iso.PostChangeUnit(U::TemperatureF);

    const int fahrenheit = static_cast<int>(U::TemperatureF);
    EXPECT_NEAR(band->isothermMin[fahrenheit], c.expectLo, 1e-3);
    EXPECT_NEAR(band->isothermMax[fahrenheit], c.expectHi, 1e-3);
    EXPECT_FALSE(band->dirty[fahrenheit]);
    EXPECT_TRUE(colours->dirty[fahrenheit]);  // colour bands are not carried
  }
}

// Without a way back to the base unit a band keeps its place on the colour scale: its
// stored positions are read on the scale of the new unit's frame.
TEST(IsothermUnitChange, BandThatCannotBeConvertedIsPlacedFromItsScalePositions) {
  SIsoFixture f;
  stagetest::SetTableScale(f.scale, 0.0, 10.0);
  const TRoiPtr band = f.AddBand(1000, 2000);
  f.Step();
  EXPECT_DOUBLE_EQ(band->minValueScaled, 100.0);
  EXPECT_DOUBLE_EQ(band->maxValueScaled, 200.0);

  f.reducer.AddFilter(CreateImageFilterByName("Absolute Value"));
  ASSERT_FALSE(f.reducer.isReversable());
  f.iso.PreChangeUnit(U::Counts);
  f.data.unit = OBJECT_SIGNAL;  // as the reducer records it after the conversion
  f.iso.PostChangeUnit(U::ObjectSignal);
  const int signal = static_cast<int>(U::ObjectSignal);
  EXPECT_TRUE(band->dirty[signal]);  // not yet: the new frame has no scale of its own yet

  stagetest::SetTableScale(f.scale, 0.0, 0.5);  // the new unit's colour scale
  f.Step();
  EXPECT_DOUBLE_EQ(band->isothermMin[signal], 50.0);
  EXPECT_DOUBLE_EQ(band->isothermMax[signal], 100.0);
  EXPECT_FALSE(band->dirty[signal]);
  EXPECT_DOUBLE_EQ(band->minValueScaled, 100.0);
  EXPECT_EQ(band->isothermMin[1], 1000);  // the counts band stays as it was
}

TEST(IsothermUnitChange, StaleTemperatureBandIsTakenFromACurrentScaleOfTheSameRoi) {
  SIsoFixture f;
  const TRoiPtr band = reduce::CreateIsothermRoi("Band", TEMPERATURE_FACTORY, Kelvin, true, 293.15, true, 303.15, false);
  f.rois.add(band);
  f.data.unit = TEMPERATURE_FACTORY;
  f.data.temperatureType = Celsius;
  f.Step();
  EXPECT_NEAR(band->isothermMin[static_cast<int>(U::TemperatureC)], 20.0, 1e-9);
  EXPECT_NEAR(band->isothermMax[static_cast<int>(U::TemperatureC)], 30.0, 1e-9);
}

TEST(IsothermUpdater, ResetMarksEveryBandOfIsothermsOnlyStale) {
  SIsoFixture f;
  const TRoiPtr band = f.AddBand(20, 40);
  const TRoiPtr rect = reduce::CreateRectRoi("Box", {0.0, 0.0, 2.0, 2.0});
  f.rois.add(rect);
  for (bool& d : rect->dirty) d = false;
  f.iso.Reset();
  for (int u = 0; u < 8; ++u) {
    EXPECT_TRUE(band->dirty[u]);
    EXPECT_FALSE(rect->dirty[u]);
  }
}

}  // namespace
}  // namespace zvk::ir
