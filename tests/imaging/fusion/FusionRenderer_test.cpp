// The fusion step: working grid and rendered size, writes kept inside the output, each
// mode's arithmetic, the crop, the calibration, the caches and the default PIP window.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

#include <opencv2/core.hpp>

#include "../../core/AllocationProbe.h"
#include "FusionScene.h"

namespace zvk::ir {
namespace {

using fusiontest::SFusionScene;
using fusiontest::SGuardedOutput;

constexpr EKfxFusionMode kAllModes[] = {EKfxFusionMode::Thermal, EKfxFusionMode::Blending, EKfxFusionMode::Fusion,
                                        EKfxFusionMode::PIP,     EKfxFusionMode::KFX,      EKfxFusionMode::Visible};

// An identity transform with `count` points in use.
AlignmentData Identity(int count) {
  AlignmentData a;
  a.pointCount = count;
  a.transform[0] = a.transform[4] = a.transform[8] = 1;
  return a;
}

SFusionSettings Settings(EKfxFusionMode mode) {
  SFusionSettings s;
  s.mode = mode;
  s.rangeMin = 100;
  s.rangeMax = 400;
  return s;
}

bool Same(const SRGB& a, const SRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

SRGB ThermalAt(SFusionScene& scene, uint64_t x, uint64_t y) {
  const TypedImageView t = scene.fusion.thermalTarget();
  const uint8_t* p = static_cast<const uint8_t*>(t.data) + y * t.rowStride + 3 * x;
  return {p[0], p[1], p[2]};
}

SRGB VisibleAt(const TypedImageView& v, uint64_t x, uint64_t y) {
  const uint8_t* p = static_cast<const uint8_t*>(v.data) + y * v.rowStride;
  if (v.type == UInt8) return {p[x], p[x], p[x]};
  return {p[3 * x], p[3 * x + 1], p[3 * x + 2]};
}

// Each way the visible picture arrives gives one working grid, and every mode writes
// that grid exactly: all of the output, nothing past it.
TEST(FusionRenderer, RenderedSizeIsTheWorkingGridAndNoModeWritesOutsideIt) {
  enum class EKind { Plain, PlainGrey, Record, Calibrated, Aligned };
  struct SCase {
    const char* name;
    uint16_t fw, fh;
    EKind kind;
    uint32_t vw, vh;
    SSize expected;
  };
  const SCase cases[] = {
      {"plain, visible larger", 64, 48, EKind::Plain, 100, 80, {100, 80}},
      {"plain, visible narrower", 64, 48, EKind::Plain, 40, 30, {64, 48}},
      {"plain grey, visible narrower", 64, 48, EKind::PlainGrey, 40, 60, {64, 48}},
      {"record, frame half the photo", 320, 240, EKind::Record, 640, 480, {320, 240}},
      {"record, frame a quarter of the photo", 160, 120, EKind::Record, 640, 480, {320, 240}},
      {"record, frame half as wide, other aspect", 320, 200, EKind::Record, 640, 480, {320, 240}},
      {"record, frame wider than half", 330, 240, EKind::Record, 640, 480, {330, 240}},
      {"record, photo one row high", 32, 24, EKind::Record, 640, 1, {32, 24}},
      {"calibrated, frame half the picture", 50, 40, EKind::Calibrated, 100, 60, {50, 30}},
      {"calibrated, frame wider than half", 64, 48, EKind::Calibrated, 100, 60, {64, 48}},
      {"aligned", 40, 30, EKind::Aligned, 100, 70, {80, 60}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SFusionScene scene(c.fw, c.fh);
    switch (c.kind) {
      case EKind::Plain: scene.SetVisible(c.vw, c.vh); break;
      case EKind::PlainGrey: scene.SetVisible(c.vw, c.vh, UInt8); break;
      case EKind::Record: scene.SetVisualRecord(c.vw, c.vh); break;
      case EKind::Calibrated:
        scene.SetVisible(c.vw, c.vh);
        scene.fusion.setCalibration(SFusionCalibration{{0, 0, 0, 0, 0, 1, 0}, 2.0f});
        break;
      case EKind::Aligned: {
        scene.SetVisible(c.vw, c.vh);
        AlignmentData a;
        a.pointCount = 3;
        const double m[9] = {0.8, 0.05, 3, -0.04, 0.85, 2, 0, 0, 1};
        std::copy_n(m, 9, a.transform);
        scene.fusion.setAlignment(a);
        break;
      }
    }
    scene.PaintThermal();
    for (EKfxFusionMode mode : kAllModes) {
      SCOPED_TRACE(static_cast<int>(mode));
      const SSize size = scene.fusion.renderedSize(mode, false);
      const SSize want = mode == EKfxFusionMode::Thermal ? SSize{c.fw, c.fh} : c.expected;
      EXPECT_EQ(size.width, want.width);
      EXPECT_EQ(size.height, want.height);
      SGuardedOutput out(size);
      ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(mode), out.view()));
      EXPECT_TRUE(out.GuardsIntact());
      // A mode that writes, writes every pixel (KFX on a checkerboard and fusion of a
      // ramp could leave a pixel equal to the fill only by chance, not whole rows).
      if (mode != EKfxFusionMode::Thermal) {
        EXPECT_FALSE(out.Untouched());
        for (uint64_t y = 0; y < out.height; y += out.height - 1)
          EXPECT_FALSE(Same(out.at(out.width - 1, y), {7, 7, 7}) && Same(out.at(0, y), {7, 7, 7}));
      }
    }
    // The channel path never fuses.
    EXPECT_EQ(scene.fusion.renderedSize(EKfxFusionMode::Blending, true).width, c.fw);
  }
}

TEST(FusionRenderer, OutputOfAnotherSizeOrTypeIsLeftAlone) {
  SFusionScene scene(64, 48);
  scene.SetVisible(100, 80);
  scene.PaintThermal();
  for (SSize size : {SSize{64, 48}, SSize{100, 79}, SSize{99, 80}}) {
    SGuardedOutput out(size);
    EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    EXPECT_TRUE(out.Untouched());
    EXPECT_TRUE(out.GuardsIntact());
  }
  SGuardedOutput out({100, 80});
  TypedImageView grey = out.view();
  grey.type = UInt8;
  EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), grey));
  EXPECT_TRUE(out.Untouched());
}

TEST(FusionRenderer, NothingToFuseLeavesTheOutputAndEmptyPhotoFails) {
  {
    SFusionScene scene(32, 24);  // no visible picture at all
    scene.PaintThermal();
    SGuardedOutput out(scene.fusion.renderedSize(EKfxFusionMode::Blending, false));
    EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Blending), out.view()));
    EXPECT_TRUE(out.Untouched());
  }
  {
    SFusionScene scene(32, 24);
    scene.SetVisualRecord(0, 0);
    SGuardedOutput out(scene.fusion.renderedSize(EKfxFusionMode::Visible, false));
    EXPECT_FALSE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    EXPECT_TRUE(out.Untouched());
  }
  {
    SFusionScene scene(32, 24);
    scene.data.reduceObjects.RemoveAllObjectsOfType(reduce::CFusionReduceObject::classTypeID());
    scene.SetVisible(32, 24);
    SGuardedOutput out({32, 24});
    EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    EXPECT_TRUE(out.Untouched());
  }
  {
    SFusionScene scene(32, 24);  // a picture type the fusion does not read
    scene.data.visible.Allocate(UInt16, 32, 24);
    SGuardedOutput out({32, 24});
    EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    EXPECT_TRUE(out.Untouched());
  }
}

TEST(FusionRenderer, BlendingEndsAndTheWeightedSumOfOpenCv) {
  for (EDataType type : {RGB24, UInt8}) {
    SCOPED_TRACE(type);
    SFusionScene scene(48, 36);
    scene.SetVisible(48, 36, type);
    scene.PaintThermal();
    const TypedImageView vis = scene.data.visible.view();
    for (double b : {1.0, 0.0, 0.3}) {
      SFusionSettings s = Settings(EKfxFusionMode::Blending);
      s.blend = b;
      SGuardedOutput out({48, 36});
      ASSERT_TRUE(scene.fusion.RenderFusionEffect(s, out.view()));
      cv::Mat want;
      if (type == RGB24) {
        const TypedImageView t = scene.fusion.thermalTarget();
        const cv::Mat thermal(36, 48, CV_8UC3, t.data, t.rowStride), visible(36, 48, CV_8UC3, vis.data, vis.rowStride);
        cv::addWeighted(thermal, b, visible, 1.0 - b, 0.0, want);
      }
      int worst = 0;
      for (uint64_t y = 0; y < 36; ++y)
        for (uint64_t x = 0; x < 48; ++x) {
          const SRGB got = out.at(x, y), t = ThermalAt(scene, x, y), v = VisibleAt(vis, x, y);
          if (b == 1.0) {
            ASSERT_TRUE(Same(got, t)) << x << "," << y;
          }
          if (b == 0.0) {
            ASSERT_TRUE(Same(got, v)) << x << "," << y;
          }
          if (type == RGB24) {
            const uint8_t* w = want.ptr<uint8_t>(static_cast<int>(y)) + 3 * x;
            worst = std::max({worst, std::abs(got.r - w[0]), std::abs(got.g - w[1]), std::abs(got.b - w[2])});
          } else {
            ASSERT_EQ(got.g, static_cast<uint8_t>(v.r * (1.0 - b) + t.g * b));
          }
        }
      EXPECT_EQ(worst, 0);
    }
  }
}

TEST(FusionRenderer, FusionRangeChoosesThermalOrVisiblePerSample) {
  struct SCase {
    const char* name;
    EDataType finalType;
    std::optional<double> lo, hi;
    int expectThermal;  // 1 all, 0 none, -1 by value
  };
  const SCase cases[] = {
      {"whole range", UInt16, -10.0, 1e6, 1},
      {"empty range", UInt16, 500.0, 400.0, 0},
      {"no range for the unit", UInt16, std::nullopt, std::nullopt, 0},
      {"middle, counts", UInt16, 99.6, 300.4, -1},
      {"middle, float frame", Flt32, 100.0, 300.0, -1},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SFusionScene scene(40, 30);
    scene.SetVisible(80, 60);  // a grid twice as wide: the samples step by halves
    scene.PaintThermal();
    std::vector<float> floats;
    if (c.finalType == Flt32) {
      floats.resize(40 * 30);
      for (uint32_t y = 0; y < 30; ++y)
        for (uint32_t x = 0; x < 40; ++x) floats[y * 40 + x] = fusiontest::RampValue(x, y);
      scene.data.finalView = {Flt32, floats.data(), 40, 30, 1, 40 * 4, 40 * 30 * 4};
    }
    SFusionSettings s = Settings(EKfxFusionMode::Fusion);
    s.rangeMin = c.lo;
    s.rangeMax = c.hi;
    SGuardedOutput out({80, 60});
    ASSERT_TRUE(scene.fusion.RenderFusionEffect(s, out.view()));
    // The thermal image comes to the grid by nearest neighbour, so output pixel (x, y)
    // shows thermal pixel (x / 2, y / 2); the range test samples row trunc(y / 2 + 0.5).
    const TypedImageView vis = scene.data.visible.view();
    for (uint32_t y = 0; y < 60; ++y)
      for (uint32_t x = 0; x < 80; ++x) {
        const uint16_t sample = fusiontest::RampValue(x / 2, std::min<uint32_t>((y + 1) / 2, 29));
        const bool thermal = c.expectThermal == 1 || (c.expectThermal == -1 && sample >= 100 && sample <= 300);
        const SRGB want = thermal ? ThermalAt(scene, x / 2, y / 2) : VisibleAt(vis, x, y);
        ASSERT_TRUE(Same(out.at(x, y), want)) << x << "," << y;
      }
  }
  SFusionScene scene(40, 30);  // a final frame of another type is not tested
  scene.SetVisible(40, 30);
  scene.PaintThermal();
  std::vector<int32_t> ints(40 * 30);
  scene.data.finalView = {Int32, ints.data(), 40, 30, 1, 40 * 4, 40 * 30 * 4};
  SGuardedOutput out({40, 30});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Fusion), out.view()));
  EXPECT_TRUE(out.Untouched());
}

TEST(FusionRenderer, PipDefaultIsTheCentralHalfAndStoredWindowsScaleWithTheGrid) {
  struct SCase {
    const char* name;
    uint32_t vw, vh;
    std::optional<SRect> window;
    SRect expected;  // in output pixels
  };
  const SCase cases[] = {
      {"default, same grid", 40, 32, std::nullopt, {10, 8, 30, 24}},
      {"default, grid twice the frame", 80, 64, std::nullopt, {20, 16, 60, 48}},
      {"stored, grid 1.5 times", 60, 48, SRect{3, 5, 11, 13}, {4, 7, 16, 19}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SFusionScene scene(40, 32);
    scene.SetVisible(c.vw, c.vh, UInt8);
    scene.PaintThermal();
    SFusionSettings s = Settings(EKfxFusionMode::PIP);
    s.pip = c.window;
    SGuardedOutput out({static_cast<int>(c.vw), static_cast<int>(c.vh)});
    ASSERT_TRUE(scene.fusion.RenderFusionEffect(s, out.view()));
    for (uint32_t y = 0; y < c.vh; ++y)
      for (uint32_t x = 0; x < c.vw; ++x) {
        const bool inside = int(x) >= c.expected.left && int(x) < c.expected.right && int(y) >= c.expected.top &&
                            int(y) < c.expected.bottom;
        // The thermal image reaches the grid by nearest neighbour.
        const auto tx = static_cast<uint64_t>(std::floor(x * (40.0 / c.vw)));
        const auto ty = static_cast<uint64_t>(std::floor(y * (32.0 / c.vh)));
        const SRGB want = inside ? ThermalAt(scene, tx, ty) : VisibleAt(scene.data.visible.view(), x, y);
        ASSERT_TRUE(Same(out.at(x, y), want)) << x << "," << y;
      }
  }
}

TEST(FusionRenderer, DefaultPipWindowCoversTheMiddleOfEachAxis) {
  const SRect window = DefaultKfxFusionPipWindow(640, 480);
  EXPECT_EQ(window.left, 120);
  EXPECT_EQ(window.top, 90);
  EXPECT_EQ(window.width(), 399);
  EXPECT_EQ(window.height(), 299);
  EXPECT_EQ(DefaultKfxFusionPipWindow(0, 0), SRect(0, 0, 0, 0));
}

TEST(FusionRenderer, KfxOnAFlatPictureKeepsTheThermalColoursWithinTheConversion) {
  SFusionScene scene(48, 36);
  scene.data.visible.Allocate(RGB24, 48, 36);
  std::memset(scene.data.visible.data, 90, scene.data.visible.planeStride);
  scene.PaintThermal();
  // Pure black and white thermal pixels show the brightness clamp.
  uint8_t* t = static_cast<uint8_t*>(scene.fusion.thermalTarget().data);
  std::memset(t, 0, 3);
  std::memset(t + 3, 255, 3);
  SGuardedOutput out({48, 36});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::KFX), out.view()));
  EXPECT_TRUE(Same(out.at(0, 0), {16, 16, 16}));
  EXPECT_TRUE(Same(out.at(1, 0), {235, 235, 235}));
  for (uint32_t y = 1; y < 36; ++y)
    for (uint32_t x = 0; x < 48; ++x) {
      const SRGB got = out.at(x, y), want = ThermalAt(scene, x, y);
      ASSERT_LE(std::abs(got.r - want.r), 3) << x << "," << y;
      ASSERT_LE(std::abs(got.g - want.g), 3) << x << "," << y;
      ASSERT_LE(std::abs(got.b - want.b), 3) << x << "," << y;
    }
  for (double alpha : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
    SFusionSettings s = Settings(EKfxFusionMode::KFX);
    s.hcfAlpha = alpha;
    SGuardedOutput untouched({48, 36});
    ASSERT_TRUE(scene.fusion.RenderFusionEffect(s, untouched.view()));
    EXPECT_TRUE(untouched.Untouched());
  }
}

// The detail of one visible frame is made once; made anew when the grid changes size
// even though the visible frame stays the same, and when the frame number moves on.
TEST(FusionRenderer, KfxDetailFollowsTheGridAndTheVisibleFrame) {
  auto render = [](SFusionScene& scene, SSize size) {
    SGuardedOutput out(size);
    EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::KFX), out.view()));
    return out.bytes;
  };
  SFusionScene scene(64, 48);
  scene.SetVisualRecord(128, 96);
  scene.PaintThermal();
  render(scene, {64, 48});
  scene.Resize(80, 60);  // wider than the photo's half: the grid is the frame, the visible frame the same
  scene.PaintThermal();
  const std::vector<uint8_t> after = render(scene, {80, 60});
  SFusionScene fresh(80, 60);
  fresh.SetVisualRecord(128, 96);
  fresh.PaintThermal();
  EXPECT_EQ(after, render(fresh, {80, 60}));

  SFusionScene plain(40, 30);
  plain.SetVisible(40, 30);
  plain.PaintThermal();
  const std::vector<uint8_t> first = render(plain, {40, 30});
  fusiontest::FillCheckerboard(plain.data.visible, 40, 30, RGB24, 5);
  EXPECT_EQ(render(plain, {40, 30}), first);  // same frame number: the cached detail
  plain.data.visibleFrameNumber = 1;
  EXPECT_NE(render(plain, {40, 30}), first);
}

// A new alignment remakes the warped picture, and with it the detail, on the same
// visible frame; so does a calibration that arrives later.
TEST(FusionRenderer, KfxDetailFollowsTheVisiblePictureItIsMadeFrom) {
  auto render = [](SFusionScene& scene) {
    SGuardedOutput out(scene.fusion.renderedSize(EKfxFusionMode::KFX, false));
    EXPECT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::KFX), out.view()));
    return out.bytes;
  };
  AlignmentData first = Identity(3), second = Identity(3);
  second.transform[2] = 5;
  second.transform[5] = 3;
  SFusionScene scene(32, 24);
  scene.SetVisible(64, 48);
  scene.PaintThermal();
  scene.fusion.setAlignment(first);
  const std::vector<uint8_t> before = render(scene);
  scene.fusion.setAlignment(second);
  SFusionScene fresh(32, 24);
  fresh.SetVisible(64, 48);
  fresh.PaintThermal();
  fresh.fusion.setAlignment(second);
  const std::vector<uint8_t> after = render(scene);
  EXPECT_NE(after, before);
  EXPECT_EQ(after, render(fresh));

  SFusionScene plain(32, 24);
  plain.SetVisible(64, 48);
  plain.PaintThermal();
  render(plain);
  plain.fusion.setCalibration(SFusionCalibration{{0, 0, 0, 0, 0, 2, 0}, 1.0f});  // scale 2 on the 64 x 48 picture
  SFusionScene calibrated(32, 24);
  calibrated.SetVisible(64, 48);
  calibrated.PaintThermal();
  calibrated.fusion.setCalibration(SFusionCalibration{{0, 0, 0, 0, 0, 2, 0}, 1.0f});
  EXPECT_EQ(render(plain), render(calibrated));
}

TEST(FusionRenderer, VisibleModeShowsTheWorkingPicture) {
  for (EDataType type : {RGB24, UInt8}) {
    SFusionScene scene(40, 30);
    scene.SetVisible(56, 42, type);
    SGuardedOutput out({56, 42});
    ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    for (uint32_t y = 0; y < 42; ++y)
      for (uint32_t x = 0; x < 56; ++x) ASSERT_TRUE(Same(out.at(x, y), VisibleAt(scene.data.visible.view(), x, y)));
    EXPECT_TRUE(out.GuardsIntact());
  }
}

// The crop of an embedded photo: scale and offsets from the Fusion record, cut back to
// the photo where they reach beyond it.
TEST(FusionRenderer, CropOfThePhotoIsClippedToIt) {
  struct SCase {
    const char* name;
    float scale;
    int16_t dx, dy;
    bool writes;
  };
  const SCase cases[] = {
      {"whole photo", 1.0f, 0, 0, true},
      {"zoomed in and shifted", 2.0f, 20, -10, true},
      {"scale below one", 0.25f, 0, 0, true},
      {"offsets past the right and bottom", 1.0f, 30000, 30000, false},
      {"offsets past the left and top", 1.0f, -30000, -30000, true},
      {"half beyond the right", 1.0f, 64, 0, true},
      {"zero scale", 0.0f, 0, 0, true},
      {"not a number", std::numeric_limits<float>::quiet_NaN(), 0, 0, true},
      {"tiny scale", 1e-30f, 5, 5, true},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SFusionScene scene(64, 48);
    scene.SetVisualRecord(128, 96);
    scene.record->setScale(c.scale);
    scene.record->setXOffset(c.dx);
    scene.record->setYOffset(c.dy);
    SGuardedOutput out({64, 48});
    ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    EXPECT_TRUE(out.GuardsIntact());
    EXPECT_EQ(!out.Untouched(), c.writes);
  }
  // Scale 2 without offsets shows the centre quarter one to one: photo (32.., 24..).
  SFusionScene scene(64, 48);
  auto photo = scene.SetVisualRecord(128, 96);
  scene.record->setScale(2.0f);
  SGuardedOutput out({64, 48});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 64; ++x) ASSERT_TRUE(Same(out.at(x, y), VisibleAt(photo->image.view(), x + 32, y + 24)));
}

TEST(FusionRenderer, CalibrationSetsTheRecordsScaleAndOffsetsOncePerVisibleFrame) {
  struct SCase {
    const char* name;
    SFusionCalibration cal;
    float scale;
    int16_t dx, dy;
  };
  const SCase cases[] = {
      {"neutral", {{0, 0, 0, 0, 0, 1, 0}, 3.0f}, 1.0f, 0, 0},
      // D = 2 + 2 = 4: dx = int(8 / 4 + 1.5) = 3, dy = int(-6 / 4 - 0.2) = -1, scale = 4 / 8 * 3.
      {"shifted", {{2, 8, -6, 1.5f, -0.2f, 3, 4}, 2.0f}, 1.5f, 3, -1},
      {"zero distance", {{0, 1, 1, 0, 0, 1, 0}, 0.0f}, 1.0f, 0, 0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SFusionScene scene(64, 48);
    scene.SetVisible(128, 96);
    scene.fusion.setCalibration(c.cal);
    SGuardedOutput out({64, 48});
    ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
    EXPECT_FLOAT_EQ(scene.record->scale(), c.scale);
    EXPECT_EQ(scene.record->xOffset(), c.dx);
    EXPECT_EQ(scene.record->yOffset(), c.dy);
    EXPECT_TRUE(out.GuardsIntact());
  }
  // The neutral calibration scales the whole picture onto the grid (a halving by
  // bilinear steps: each output pixel the mean of a 2 x 2 block, here one square's colour).
  SFusionScene scene(64, 48);
  scene.SetVisible(128, 96);
  scene.fusion.setCalibration(SFusionCalibration{{0, 0, 0, 0, 0, 1, 0}, 3.0f});
  SGuardedOutput out({64, 48});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
  EXPECT_TRUE(Same(out.at(1, 1), VisibleAt(scene.data.visible.view(), 2, 2)));
  EXPECT_TRUE(Same(out.at(5, 1), VisibleAt(scene.data.visible.view(), 10, 2)));
  // The crop is made once per visible frame: a record changed by hand stays unused ...
  scene.record->setScale(2.0f);
  SGuardedOutput again({64, 48});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), again.view()));
  EXPECT_EQ(again.bytes, out.bytes);
  // ... until the next visible frame derives the values anew.
  scene.data.visibleFrameNumber = 7;
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), again.view()));
  EXPECT_FLOAT_EQ(scene.record->scale(), 1.0f);
}

TEST(FusionRenderer, AlignmentWarpsOntoTwiceTheFrameAndIsRedoneWhenReplaced) {
  SFusionScene scene(32, 24);
  scene.SetVisible(64, 48);
  AlignmentData a = Identity(4);  // the picture unchanged on the 64 x 48 grid
  scene.fusion.setAlignment(a);
  EXPECT_TRUE(scene.fusion.alignmentSet());
  SGuardedOutput out({64, 48});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
  for (uint32_t y = 0; y < 48; ++y)
    for (uint32_t x = 0; x < 64; ++x) ASSERT_TRUE(Same(out.at(x, y), VisibleAt(scene.data.visible.view(), x, y)));
  // A shift by (8, 4): black enters at the left and top.
  a.pointCount = 3;
  a.transform[2] = 8;
  a.transform[5] = 4;
  scene.fusion.setAlignment(a);
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), out.view()));
  EXPECT_TRUE(Same(out.at(3, 20), {0, 0, 0}));
  EXPECT_TRUE(Same(out.at(20, 2), {0, 0, 0}));
  EXPECT_TRUE(Same(out.at(30, 30), VisibleAt(scene.data.visible.view(), 22, 26)));
  // A transform that cannot be inverted fuses nothing.
  a.transform[0] = a.transform[4] = 0;
  scene.fusion.setAlignment(a);
  SGuardedOutput none({64, 48});
  ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(EKfxFusionMode::Visible), none.view()));
  EXPECT_TRUE(none.Untouched());
  // A count other than 3 or 4 is no alignment: the picture keeps its own grid.
  SFusionScene small(32, 24);
  small.SetVisible(40, 30);
  for (int count : {0, 2, 5, -3}) {
    small.fusion.setAlignment(Identity(count));
    EXPECT_EQ(small.fusion.renderedSize(EKfxFusionMode::Visible, false).width, 40u) << count;
  }
  small.fusion.setAlignment(Identity(3));
  EXPECT_EQ(small.fusion.renderedSize(EKfxFusionMode::Visible, false).width, 64u);
}

// Once the working images have their sizes, a fusion frame allocates nothing: every way
// the visible picture arrives, each mode, with a new visible frame each step so that the
// resizes, the warp and the detail image are made again. The grids are large enough that
// the passes split into several tasks.
TEST(FusionRenderer, RunningFusionFramesAllocateNothing) {
  enum class EKind { Plain, Calibrated, Aligned, Record };
  struct SCase {
    const char* name;
    EKind kind;
    uint32_t vw, vh;
    EDataType type;
    float scale;  // the calibration's, 1 for the whole picture
  };
  const SCase cases[] = {
      {"plain picture resized up to the frame", EKind::Plain, 200, 120, RGB24, 1},
      {"plain grey picture resized up to the frame", EKind::Plain, 200, 120, UInt8, 1},
      {"frame resized up to the plain picture", EKind::Plain, 512, 320, RGB24, 1},
      {"calibrated picture halved, frame doubled", EKind::Calibrated, 1024, 640, RGB24, 1},
      {"calibrated crop taken by nearest pixels", EKind::Calibrated, 1024, 640, UInt8, 2},
      {"aligned picture warped", EKind::Aligned, 512, 320, RGB24, 1},
      {"embedded photo cropped", EKind::Record, 1024, 640, RGB24, 1},
  };
  constexpr EKfxFusionMode kModes[] = {EKfxFusionMode::Blending, EKfxFusionMode::Fusion, EKfxFusionMode::PIP,
                                       EKfxFusionMode::KFX, EKfxFusionMode::Visible};
  constexpr int kWarmSteps = 2, kCountedSteps = 6;
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    SFusionScene scene(256, 160);
    if (c.kind == EKind::Record) scene.SetVisualRecord(c.vw, c.vh);
    else scene.SetVisible(c.vw, c.vh, c.type);
    if (c.kind == EKind::Calibrated) scene.fusion.setCalibration(SFusionCalibration{{0, 0, 0, 0, 0, c.scale, 0}, 3.0f});
    if (c.kind == EKind::Aligned) {
      AlignmentData a = Identity(3);
      a.transform[2] = 5;  // a shift, so that the warp interpolates and meets the border
      scene.fusion.setAlignment(a);
    }
    scene.PaintThermal();
    SGuardedOutput out(scene.fusion.renderedSize(EKfxFusionMode::Blending, false));
    size_t allocated = 0;
    for (int step = 0; step < kWarmSteps + kCountedSteps; ++step) {
      if (step == kWarmSteps) test::StartTaskSchedulerThreads();
      scene.data.visibleFrameNumber = static_cast<uint64_t>(step) + 1;
      for (EKfxFusionMode mode : kModes) {
        const size_t before = test::AllocationCount();
        ASSERT_TRUE(scene.fusion.RenderFusionEffect(Settings(mode), out.view()));
        if (step >= kWarmSteps) allocated += test::AllocationCount() - before;
      }
    }
    EXPECT_EQ(allocated, 0u) << "a fusion frame allocates";
    // The steps composed real pictures, inside the output.
    EXPECT_FALSE(out.Untouched());
    EXPECT_TRUE(out.GuardsIntact());
  }
}

}  // namespace
}  // namespace zvk::ir
