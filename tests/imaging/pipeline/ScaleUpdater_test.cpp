#include "zvk/imaging/ScaleUpdater.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "zvk/Extremes.h"
#include "zvk/imaging/ImageData.h"
#include "zvk/imaging/SegmentationUpdater.h"
#include "zvk/reduce/RoiList.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using reduce::CRoiList;
using reduce::ERoiType;
using reduce::SRoi;
using reduce::TRoiPtr;
using U = EIsothermUnit;

// One pipeline's frame buffers, ROI list and the two stages under test. The final frame is
// the float conversion output, a ramp from `lo` to `hi`; the whole-image statistics are
// set by hand, as the statistics stage would leave them.
struct SStage {
  SImageData data;
  CRoiList rois;
  CSegmentationUpdater segmentation{&data};
  CScaleUpdater scale{&data, &rois, &segmentation};

  SStage(uint16_t w, uint16_t h, EUnit unit, double lo, double hi, EDataType stream = UInt16) {
    EXPECT_TRUE(data.AllocBuffers(w, h, stream, FramePlain));
    auto* px = static_cast<float*>(data.converted.data);
    const uint32_t n = data.numPixels;
    for (uint32_t i = 0; i < n; ++i) px[i] = static_cast<float>(lo + (hi - lo) * i / (n > 1 ? n - 1 : 1));
    std::memset(data.status.data, 0, n);
    data.finalView = data.converted.view();
    data.unit = unit;
    data.temperatureType = Celsius;
    rois.SetImageSize(w, h);
    SetWhole(lo, hi, lo, hi);
  }
  void SetWhole(double rawLo, double rawHi, double lo, double hi) {
    auto& s = rois.at(0)->stats;
    s.rawMinValue = rawLo;
    s.rawMaxValue = rawHi;
    s.minValue = lo;
    s.maxValue = hi;
  }
  TRoiPtr AddRoi(ERoiType type, double lo, double hi) {
    auto roi = std::make_shared<SRoi>();
    roi->type = type;
    rois.add(roi);
    roi->stats.minValue = lo;
    roi->stats.maxValue = hi;
    return roi;
  }
  std::vector<uint8_t> Indexes() const {
    return {scale.indexImage(), scale.indexImage() + scale.indexImageLength()};
  }
  std::vector<double> Table() const { return {scale.scale(), scale.scale() + CScaleUpdater::kScaleSize}; }
};

struct SSourceCase {
  const char* what;
  int mode;  // ELevelAndSpan, possibly out of range
  int active;  // 0 whole image, 1 rectangle, 2 isotherm
  bool segmentationOn;
  double lo, hi;
};

TEST(ScaleUpdater, LevelAndSpanComesFromTheModesSource) {
  const SSourceCase cases[] = {
      {"image: raw extremes, segmentation or not", 0, 1, true, 10, 90},
      {"active rectangle: its valid extremes", 1, 1, false, 30, 40},
      {"active isotherm: the image's valid extremes", 1, 2, false, 20, 80},
      {"active whole image: its valid extremes", 1, 0, false, 20, 80},
      {"manual: the stored pair", 2, 1, false, 33, 44},
      {"segmentation on: its pair", 3, 1, true, 15, 25},
      {"segmentation off: as from image", 3, 1, false, 10, 90},
      {"unknown mode: as from image", 42, 1, true, 10, 90},
  };
  for (const SSourceCase& c : cases) {
    SStage s(8, 4, COUNTS, 10, 90);
    s.SetWhole(10, 90, 20, 80);
    TRoiPtr rect = s.AddRoi(ERoiType::Rect, 30, 40);
    TRoiPtr iso = s.AddRoi(ERoiType::Isotherm, 50, 60);
    s.rois.setActiveRoi(c.active == 0 ? s.rois.at(0) : c.active == 1 ? rect : iso);
    s.segmentation.SetForUnit(U::Counts, 15, 25);
    s.segmentation.setEnabled(c.segmentationOn);
    s.segmentation.Update();
    s.scale.levelAndSpanRange().SetRange(U::Radiance, 1, 2, false);
    s.scale.levelAndSpanRange().SetRange(U::Counts, 33, 44, false);
    s.scale.setLevelAndSpan(static_cast<ELevelAndSpan>(c.mode));
    ASSERT_TRUE(s.scale.Update()) << c.what;
    double lo = 0, hi = 0;
    s.scale.GetLevelAndSpan(lo, hi);
    EXPECT_EQ(lo, c.lo) << c.what;
    EXPECT_EQ(hi, c.hi) << c.what;
    // Every mode but manual stores what it mapped and takes every other unit's pair away.
    EXPECT_EQ(s.scale.levelAndSpanMin(), c.lo) << c.what;
    EXPECT_EQ(s.scale.levelAndSpanMax(), c.hi) << c.what;
    EXPECT_EQ(s.scale.levelAndSpanRange().IsSet(U::Radiance), c.mode == 2) << c.what;
  }
}

struct SFactorCase {
  const char* what;
  EUnit unit;
  EDataType stream;
  double lo, hi;
  bool filtered, abated, superframe;
  int adBits;  // 0: no source-information record
  std::optional<float> factor;
};

TEST(ScaleUpdater, HistogramFactorTable) {
  const SFactorCase cases[] = {
      {"uint16 counts", COUNTS, UInt16, 100, 4000, false, false, false, 0, 1.0f},
      {"uint16 counts, filtered", COUNTS, UInt16, 100, 4000, true, false, false, 0, std::nullopt},
      {"counts of a float recording", COUNTS, Flt32, 100, 4000, false, false, false, 0, std::nullopt},
      {"temperature 20..40", TEMPERATURE_FACTORY, UInt16, 20, 40, false, false, false, 0, 1000.0f},
      {"temperature 20..100020: p -1 + 1", TEMPERATURE_USER, UInt16, 20, 100020, false, false, false, 0, 1.0f},
      {"temperature over 1e6: p -2 + 1", TEMPERATURE_USER, UInt16, 0, 1e6, false, false, false, 0, 0.1f},
      {"object signal, span 0", OBJECT_SIGNAL, UInt16, 30, 30, false, false, false, 0, 1.0f},
      {"temperature, filtered", TEMPERATURE_FACTORY, UInt16, 20, 40, true, false, false, 0, std::nullopt},
      {"radiance, 14 bits", RADIANCE_FACTORY, UInt16, 1, 3, false, false, false, 14, 8191.0f},
      {"radiance, 14 bits, abated", RADIANCE_FACTORY, UInt16, 1, 3, false, true, false, 14, 32767.0f},
      {"radiance, superframe", RADIANCE_USER, UInt16, 1, 3, false, false, true, 12, 32767.0f},
      {"radiance, 16 bits", RADIANCE_USER, UInt16, 1, 3, false, false, false, 16, 32767.0f},
      {"radiance, no source information", RADIANCE_USER, UInt16, 1, 3, false, false, false, 0, 32767.0f},
      {"radiance, span 0", RADIANCE_USER, UInt16, 2, 2, false, false, false, 16, 1.0f},
      {"RGB average", RGB_AVERAGE, UInt16, 0, 255, false, false, false, 0, std::nullopt},
  };
  for (const SFactorCase& c : cases) {
    SStage s(16, 8, c.unit, c.lo, c.hi, c.stream);
    if (c.filtered) s.data.filteredView = s.data.original.view();
    s.data.isAbated = c.abated;
    s.data.isSuperframe = c.superframe;
    if (c.adBits != 0) s.data.reduceObjects.GetSourceInfo(true)->adBits = c.adBits;
    ASSERT_TRUE(s.scale.Update()) << c.what;
    EXPECT_EQ(s.scale.histogramFactor(), c.factor) << c.what;
  }
}

// A level above its top (a manual pair entered the wrong way round), or one that is not a
// number, must give a finite factor and no undefined conversion of a logarithm.
TEST(ScaleUpdater, CrossedOrUndefinedSpanGivesAFiniteFactor) {
  struct Case {
    const char* what;
    EUnit unit;
    double lo, hi;
    float factor;
  } cases[] = {
      {"temperature 40..20", TEMPERATURE_FACTORY, 40, 20, 1000.0f},
      {"radiance 3..1", RADIANCE_USER, 3, 1, 32767.0f},
      {"temperature NaN", TEMPERATURE_FACTORY, NAN, NAN, 1.0f},
      {"radiance NaN", RADIANCE_USER, NAN, 5, 1.0f},
      {"temperature beyond float", TEMPERATURE_FACTORY, 0, 1e300, 1.0f},
  };
  for (const Case& c : cases) {
    SStage s(16, 8, c.unit, 0, 100);
    s.SetWhole(c.lo, c.hi, c.lo, c.hi);
    ASSERT_TRUE(s.scale.Update()) << c.what;
    ASSERT_TRUE(s.scale.histogramFactor().has_value()) << c.what;
    EXPECT_EQ(*s.scale.histogramFactor(), c.factor) << c.what;
  }
  // The manual setters reach the same pair.
  SStage s(16, 8, TEMPERATURE_FACTORY, 0, 100);
  s.scale.setLevelAndSpan(ELevelAndSpan::Manual);
  s.scale.setLevelAndSpanMin(40);
  s.scale.setLevelAndSpanMax(20);
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.scale.histogramFactor(), 1000.0f);
}

// The renderer a mode picks, fed directly with what the updater feeds it.
struct SDirect {
  CPERenderer pe;
  CAPERenderer ape;
  CLDXRenderer ldx;
  CASRenderer linear;
  CCustomRenderer custom;
  SDirect() {
    pe.Init();
    pe.setP(2);
    ape.Init();
    ape.setP(2);
    ldx.Init();
    ldx.setP(2);
    ldx.setS(5);
    linear.Init(0, 0);
  }
  void Map(EScaleMode mode, const SStage& s, std::optional<float> factor, std::vector<uint8_t>& out,
           std::vector<double>& table) {
    const TypedImageView& f = s.data.finalView;
    const STypedData px{f.data, f.type};
    const uint32_t w = s.data.width, h = s.data.height;
    std::vector<uint8_t> bins;
    double lo = 0, hi = 0;
    s.scale.GetLevelAndSpan(lo, hi);
    const std::vector<float>& axis = s.scale.valueAxis();
    out.assign(s.data.numPixels, 0);
    table.assign(CScaleUpdater::kScaleSize, 0.0);
    switch (mode) {
      case EScaleMode::PE:
        factor ? pe.SetScale(*factor) : pe.ResetScale();
        pe.BuildPaletteIndexes(out.data(), px, w, h, axis, bins, true, lo, hi, table.data());
        break;
      case EScaleMode::APE:
        factor ? ape.SetScale(*factor) : ape.ResetScale();
        ape.BuildPaletteIndexes(out.data(), px, w, h, axis, bins, true, lo, hi, table.data());
        break;
      case EScaleMode::LDX:
        factor ? ldx.SetScale(*factor) : ldx.ResetScale();
        ldx.BuildPaletteIndexes(out.data(), px, w, h, axis, bins, true, lo, hi, table.data(), s.data.unit);
        break;
      case EScaleMode::Custom:
        custom.BuildPaletteIndexes(out.data(), px, w, h, axis, bins, true, lo, hi, table.data());
        break;
      default: linear.BuildPaletteIndexes(out.data(), px, w, h, axis, bins, true, lo, hi, table.data()); break;
    }
  }
};

TEST(ScaleUpdater, EachModeDrivesItsRendererWithTheLevelSpanAndFactor) {
  const int modes[] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 42};
  for (bool filtered : {false, true}) {
    for (int m : modes) {
      const auto mode = static_cast<EScaleMode>(m);
      // A temperature frame whose values the factor 1000 spreads over 20000 levels.
      SStage s(64, 48, TEMPERATURE_FACTORY, 20, 40);
      if (filtered) s.data.filteredView = s.data.original.view();
      s.SetWhole(20, 40, 22, 38);
      s.scale.setScaleMode(mode);
      ASSERT_TRUE(s.scale.Update()) << m;
      std::vector<uint8_t> expected;
      std::vector<double> table;
      SDirect direct;
      direct.Map(mode, s, filtered ? std::nullopt : std::optional<float>(1000.0f), expected, table);
      EXPECT_EQ(s.Indexes(), expected) << "mode " << m << (filtered ? " filtered" : "");
      EXPECT_EQ(s.Table(), table) << "mode " << m;
    }
  }
}

// LDX keeps the largest source value of each base colour: a hot pixel in a cool
// neighbourhood puts a high value on a low colour. The scale the updater hands on ascends all
// the same (a bound above the one over it takes that one's value), and the colours are left
// as they are.
TEST(ScaleUpdater, LdxScaleAscendsOverHotPixels) {
  SStage s(64, 48, TEMPERATURE_FACTORY, 20, 40);
  auto* px = static_cast<float*>(s.data.converted.data);
  for (uint32_t i : {5u * 64 + 10, 9u * 64 + 40, 14u * 64 + 20}) px[i] = 39.5f;
  s.scale.setScaleMode(EScaleMode::LDX);
  ASSERT_TRUE(s.scale.Update());
  std::vector<uint8_t> expected;
  std::vector<double> raw;
  SDirect direct;
  direct.Map(EScaleMode::LDX, s, 1000.0f, expected, raw);
  ASSERT_FALSE(std::is_sorted(raw.begin(), raw.end())) << "the fixture no longer shows the renderer's disorder";
  std::vector<double> ascending(raw);
  for (size_t k = ascending.size() - 1; k-- > 0;) ascending[k] = std::min(ascending[k], ascending[k + 1]);
  EXPECT_EQ(s.Table(), ascending);
  EXPECT_EQ(s.Indexes(), expected);
}

TEST(ScaleUpdater, ValueAxisSpansTheFinalFramesExtremes) {
  SStage s(32, 32, COUNTS, 0, 1023);
  // The extremes are taken from every pixel, whatever the statistics say.
  s.SetWhole(500, 501, 500, 501);
  ASSERT_TRUE(s.scale.Update());
  const float w = 1023.0f / 1024.0f;
  for (uint32_t i : {0u, 1u, 511u, 1023u}) EXPECT_FLOAT_EQ(s.scale.valueAxis()[i], i * w + w / 2) << i;
  // Colour pixels have no value axis: the last one stays.
  std::vector<uint8_t> rgb(32 * 32 * 3, 7);
  s.data.finalView = TypedImageView{RGB24, rgb.data(), 32, 32, 1, 96, rgb.size()};
  ASSERT_TRUE(s.scale.Update());
  EXPECT_FLOAT_EQ(s.scale.valueAxis()[1023], 1023 * w + w / 2);
}

// NaNs (also at the start of the threads' parts) and a few status bits over n pixels.
void SprinkleNaNsAndStatus(float* px, uint8_t* status, uint32_t n) {
  for (uint32_t i = 0; i < n; ++i) {
    if (i % 10240 < 3 || i % 977 == 0) px[i] = std::numeric_limits<float>::quiet_NaN();
    if (i % 4099 == 0) status[i] = static_cast<uint8_t>(1u << (i % 5));
  }
}

// Frames large enough to be split over the threads: the value axis and the status table
// are those of one pass over every pixel, with NaNs (also at the start of parts) passed
// over and the signed zero that one pass meets first kept.
TEST(ScaleUpdater, LargeFrameAxisAndStatusMatchOnePass) {
  constexpr uint16_t kW = 320, kH = 256;
  struct SCase {
    const char* what;
    float first, second;  // written at pixels 0 and n / 2, the rest between 1 and 2
  };
  const SCase cases[] = {
      {"extremes apart", -40.0f, 900.0f},
      {"+0 before -0", 0.0f, -0.0f},
      {"-0 before +0", -0.0f, 0.0f},
  };
  for (const SCase& c : cases) {
    SStage s(kW, kH, COUNTS, 1, 2);
    auto* px = static_cast<float*>(s.data.converted.data);
    auto* status = static_cast<uint8_t*>(s.data.status.data);
    const uint32_t n = s.data.numPixels;
    SprinkleNaNsAndStatus(px, status, n);
    px[0] = c.first;
    px[n / 2] = c.second;
    s.scale.setScaleMode(EScaleMode::Linear);
    ASSERT_TRUE(s.scale.Update()) << c.what;
    float lo = 1.0f, hi = 0.0f;
    MinMax(STypedData{px, Flt32}, n, lo, hi);
    const float w = (hi - lo) / static_cast<float>(CScaleUpdater::kValueAxisSize);
    std::vector<float> axis(CScaleUpdater::kValueAxisSize);
    for (uint32_t i = 0; i < axis.size(); ++i) axis[i] = lo + static_cast<float>(i) * w + w / 2.0f;
    ASSERT_EQ(s.scale.valueAxis().size(), axis.size());
    EXPECT_EQ(std::memcmp(s.scale.valueAxis().data(), axis.data(), axis.size() * sizeof(float)), 0) << c.what;
    uint8_t expected[256] = {};
    const uint8_t* index = s.scale.indexImage();
    for (uint32_t i = 0; i < n; ++i) expected[index[i]] |= status[i];
    EXPECT_EQ(std::memcmp(s.scale.statusByIndex(), expected, 256), 0) << c.what;
  }
}

// PE takes the value axis and the status table inside its own count and colour passes,
// band by band; with the scale table off its colour pass has no bands of the stage's, so
// the table is collected apart. Either way both are those of one pass over every pixel.
TEST(ScaleUpdater, PeBandsGiveTheAxisAndStatusOfOnePass) {
  constexpr uint16_t kW = 320, kH = 256;
  for (const bool wantScale : {true, false})
    for (const float zeros : {0.0f, -0.0f}) {
      SStage s(kW, kH, TEMPERATURE_FACTORY, 1, 2);
      auto* px = static_cast<float*>(s.data.converted.data);
      auto* status = static_cast<uint8_t*>(s.data.status.data);
      const uint32_t n = s.data.numPixels;
      SprinkleNaNsAndStatus(px, status, n);
      px[n / 3] = zeros;
      px[2 * n / 3] = -zeros;
      s.scale.setScaleMode(EScaleMode::PE);
      s.scale.setWantScale(wantScale);
      ASSERT_TRUE(s.scale.Update());
      float lo = 1.0f, hi = 0.0f;
      MinMax(STypedData{px, Flt32}, n, lo, hi);
      const float w = (hi - lo) / static_cast<float>(CScaleUpdater::kValueAxisSize);
      for (uint32_t i = 0; i < CScaleUpdater::kValueAxisSize; ++i)
        ASSERT_EQ(std::bit_cast<uint32_t>(s.scale.valueAxis()[i]),
                  std::bit_cast<uint32_t>(lo + static_cast<float>(i) * w + w / 2.0f))
            << i << " scale " << wantScale << " first zero " << std::signbit(zeros);
      uint8_t expected[256] = {};
      const uint8_t* index = s.scale.indexImage();
      for (uint32_t i = 0; i < n; ++i) expected[index[i]] |= status[i];
      EXPECT_EQ(std::memcmp(s.scale.statusByIndex(), expected, 256), 0) << wantScale;
    }
}

TEST(ScaleUpdater, LockedScaleIgnoresTheMovingActiveRoi) {
  SStage s(32, 16, COUNTS, 0, 1000);
  TRoiPtr rect = s.AddRoi(ERoiType::Rect, 200, 400);
  s.rois.setActiveRoi(rect);
  s.scale.setLevelAndSpan(ELevelAndSpan::FromActiveROI);
  s.scale.setScaleMode(EScaleMode::Linear);
  ASSERT_TRUE(s.scale.Update());
  const std::vector<double> table = s.Table();
  EXPECT_EQ(table.front(), 200);
  EXPECT_EQ(table.back(), 400);

  s.scale.setLockScale(true);
  EXPECT_EQ(std::vector<double>(s.scale.lockedRenderer().table(), s.scale.lockedRenderer().table() + 257), table);
  ASSERT_TRUE(s.scale.Update());
  const std::vector<uint8_t> locked = s.Indexes();
  rect->stats.minValue = 0;  // the ROI moved
  rect->stats.maxValue = 100;
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.Indexes(), locked);
  EXPECT_EQ(s.Table(), table);
  double lo = 0, hi = 0;
  s.scale.GetLevelAndSpan(lo, hi);
  EXPECT_EQ(lo, 200);
  EXPECT_EQ(hi, 400);
  EXPECT_EQ(s.scale.levelAndSpanMin(), 200);
  EXPECT_EQ(s.scale.levelAndSpanMax(), 400);

  s.scale.setLockScale(false);
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.Table().back(), 100);
}

TEST(ScaleUpdater, ScaleTableAndCustomScales) {
  SStage s(16, 16, TEMPERATURE_FACTORY, 0, 255);
  s.scale.setScaleMode(EScaleMode::Linear);
  ASSERT_TRUE(s.scale.Update());
  const std::vector<double> linear = s.Table();
  // Without want scale PE leaves the table of the last renderer that wrote it.
  s.scale.setWantScale(false);
  s.scale.setScaleMode(EScaleMode::PE);
  s.SetWhole(10, 20, 10, 20);
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.Table(), linear);
  s.scale.setWantScale(true);
  ASSERT_TRUE(s.scale.Update());
  EXPECT_NE(s.Table(), linear);

  // A stored custom scale reaches both table renderers; the custom mode writes it out.
  std::vector<double> custom(257);
  for (int k = 0; k < 257; ++k) custom[k] = 2.0 * k;
  s.scale.setScale(custom.data());
  EXPECT_EQ(std::vector<double>(s.scale.customRenderer().table(), s.scale.customRenderer().table() + 257), custom);
  EXPECT_EQ(std::vector<double>(s.scale.lockedRenderer().table(), s.scale.lockedRenderer().table() + 257), custom);
  s.scale.setScaleMode(EScaleMode::Custom);
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.Table(), custom);
  EXPECT_EQ(s.Indexes().back(), s.scale.customRenderer().ColourOf(255));
}

TEST(ScaleUpdater, StatusByIndexIsTheOrOfEachLevelsPixels) {
  for (uint16_t w : {1, 7, 64}) {
    SStage s(w, 3, COUNTS, 0, 255);
    auto* status = static_cast<uint8_t*>(s.data.status.data);
    for (uint32_t i = 0; i < s.data.numPixels; ++i) status[i] = static_cast<uint8_t>(1u << (i % 5));
    s.scale.setScaleMode(EScaleMode::Linear);
    ASSERT_TRUE(s.scale.Update());
    uint8_t expected[256] = {};
    const uint8_t* index = s.scale.indexImage();
    for (uint32_t i = 0; i < s.data.numPixels; ++i) expected[index[i]] |= status[i];
    EXPECT_EQ(std::memcmp(s.scale.statusByIndex(), expected, 256), 0) << w;
    EXPECT_EQ(s.scale.statusByIndex()[0], expected[0]);
    EXPECT_NE(s.scale.statusByIndex()[0], 0) << "the lowest pixel maps to index 0";
  }
}

TEST(ScaleUpdater, IndexImageIsReusedUntilThePixelCountChanges) {
  SStage s(20, 10, COUNTS, 0, 100);
  EXPECT_EQ(s.scale.indexImage(), nullptr);
  ASSERT_TRUE(s.scale.Update());
  const uint8_t* first = s.scale.indexImage();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(s.scale.indexImageLength(), 200u);
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.scale.indexImage(), first);

  ASSERT_TRUE(s.data.AllocBuffers(10, 10, UInt16, FramePlain));
  s.data.finalView = s.data.converted.view();
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.scale.indexImageLength(), 100u);

  s.scale.Fini();
  EXPECT_EQ(s.scale.indexImage(), nullptr);
  s.scale.Init();
  ASSERT_TRUE(s.scale.Update());
  EXPECT_EQ(s.scale.indexImageLength(), 100u);
}

TEST(ScaleUpdater, RefusesAFinalFrameThatIsMissingOrOfAnotherSize) {
  SStage s(20, 10, COUNTS, 0, 100);
  ASSERT_TRUE(s.scale.Update());
  const std::vector<uint8_t> before = s.Indexes();
  std::vector<float> larger(40 * 10, 5.0f);
  s.data.finalView = TypedImageView{Flt32, larger.data(), 40, 10, 1, 160, larger.size() * 4};
  EXPECT_FALSE(s.scale.Update());
  s.data.finalView = TypedImageView{};
  EXPECT_FALSE(s.scale.Update());
  EXPECT_EQ(s.Indexes(), before);
  CScaleUpdater detached(nullptr, nullptr, nullptr);
  EXPECT_FALSE(detached.Update());
}

TEST(ScaleUpdater, SettingsReachTheRenderers) {
  SImageData data;
  CRoiList rois;
  CScaleUpdater scale(&data, &rois, nullptr);
  EXPECT_EQ(scale.scaleMode(), EScaleMode::PE);
  EXPECT_EQ(scale.levelAndSpan(), ELevelAndSpan::FromImage);
  EXPECT_TRUE(scale.wantScale());
  EXPECT_FALSE(scale.lockScale());
  EXPECT_EQ(scale.peRenderer().p(), 2u);
  EXPECT_EQ(scale.apeRenderer().getP(), 2u);
  EXPECT_EQ(scale.ldxRenderer().getP(), 2u);
  EXPECT_EQ(scale.ldxRenderer().getS(), 5);

  scale.setUseLog(true);
  EXPECT_TRUE(scale.useLog());
  EXPECT_TRUE(scale.peRenderer().useLog());
  EXPECT_TRUE(scale.linearRenderer().useLog());
  EXPECT_TRUE(scale.ldxRenderer().getUseLog());
  EXPECT_TRUE(scale.apeRenderer().getUseLog());

  // Init keeps the linear renderer's ignore count, for both ends.
  scale.linearRenderer().setIgnoreMin(3);
  scale.Init();
  EXPECT_EQ(scale.linearRenderer().ignoreMin(), 3);
  EXPECT_EQ(scale.linearRenderer().ignoreMax(), 3);

  // The end setters work in the output unit and take every other unit's pair away.
  data.unit = RADIANCE_USER;
  scale.levelAndSpanRange().SetRange(U::Counts, 1, 2, false);
  scale.setLevelAndSpanMin(0.5);
  scale.setLevelAndSpanMax(1.5);
  EXPECT_EQ(scale.levelAndSpanMin(), 0.5);
  EXPECT_EQ(scale.levelAndSpanMax(), 1.5);
  EXPECT_FALSE(scale.levelAndSpanRange().IsSet(U::Counts));
}

}  // namespace
}  // namespace zvk::ir
