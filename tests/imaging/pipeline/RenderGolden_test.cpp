// A whole frame from statistics to picture: a golden PNG of a ramp with isotherms,
// segmentation, clip bits and bad pixels, and a frame step that allocates nothing.

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "../../core/AllocationProbe.h"
#include "StageFixture.h"
#include "zvk/Crc32.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/Png.h"
#include "zvk/imaging/ImageRenderer.h"
#include "zvk/imaging/IsothermUpdater.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/imaging/StatsUpdater.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using reduce::EIsothermTrackMode;
using reduce::TRoiPtr;

constexpr int kW = 640, kH = 512;

// CRC-32 of the PNG the golden scene renders to. After a deliberate change of the
// rendering, run with ZVK_GOLDEN_PNG=/some/path.png, look at the picture, and put the
// checksum the failing test prints here.
constexpr uint32_t kGoldenPngCrc = 0xD09906D3;

// The scene: a diagonal ramp 0.5 .. 1150.5 mapped linearly onto the 256 levels of the
// "Ironbow" palette; a cyan isotherm by value (300 .. 350) and a magenta one by colour
// (levels 180 .. 190); pixels below 100 and above 1050 out of the segmentation range, as
// the segmentation stage marks them; three blocks with the clip bits; and bad pixels of
// preset 0 shown.
struct SScene : stagetest::SStageFixture {
  CStatsUpdater stats{&data, &rois};
  CScaleUpdater scale{&data, &rois, nullptr};
  CReducer reducer{&data, &rois};
  CIsothermUpdater isotherms{&data, &rois, &scale, &reducer};
  CImageRenderer renderer{&data, &rois, &scale};
  std::vector<uint8_t> rgb = std::vector<uint8_t>(size_t{3} * kW * kH);
  TRoiPtr byValue, byColour;

  SScene() : SStageFixture(kW, kH) {
    for (int y = 0; y < kH; ++y) {
      for (int x = 0; x < kW; ++x) {
        const float v = static_cast<float>(x + y) + 0.5f;
        at(x, y) = v;
        status()[y * kW + x] = v < 100 ? 0x10 : v > 1050 ? 0x08 : 0;
      }
    }
    const uint8_t clips[3] = {0x04, 0x02, 0x01};
    for (int k = 0; k < 3; ++k)
      for (int y = 20 + 60 * k; y < 60 + 60 * k; ++y)
        for (int x = 500; x < 540; ++x) status()[y * kW + x] |= clips[k];
    stagetest::SetTableScale(scale, 0.0, 1151.0 / 256.0);

    reduce::CPalette palette;
    SRGB flat[reduce::kFlattenedPaletteSize];
    if (reduce::LoadBuiltinPalette(palette, "Ironbow") && palette.Flatten(flat)) renderer.SetPalette(flat);

    byValue = reduce::CreateIntervalIsothermRoi("By value", COUNTS, Celsius, 300, 350);
    byValue->color = 0x00FFFF00;
    byColour = reduce::CreateIntervalIsothermRoi("By colour", COUNTS, Celsius, 0, 0);
    byColour->trackMode = EIsothermTrackMode::ByColor;
    byColour->minColor = 180;
    byColour->maxColor = 190;
    byColour->color = 0x00FF00FF;
    rois.add(byValue);
    rois.add(byColour);

    std::vector<uint8_t> bad(size_t{kW} * kH, 0);
    bad[256 * kW + 320] = 1;
    for (int x = 100; x < 103; ++x) bad[400 * kW + x] = 1;
    for (int x = 200; x < 203; ++x) bad[10 * kW + x] = 1;  // in the segmented corner
    data.reduceObjects.GetSourceInfo(true)->presets[0].available = true;
    data.reduceObjects.GetCorrection(0, true)->badPixelFlags = std::move(bad);
    renderer.setShowBadPixels(true);
  }

  TypedImageView Out() { return {RGB24, rgb.data(), kW, kH, 1, size_t{3} * kW, rgb.size()}; }
  bool Step() {
    stats.Update();
    if (!scale.Update()) return false;
    isotherms.Update(CIsothermUpdater::ScopeAll);
    return renderer.Render(Out());
  }
  SRGB Pixel(int x, int y) const {
    const size_t i = 3 * (static_cast<size_t>(y) * kW + static_cast<size_t>(x));
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

bool Same(const SRGB& a, const SRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(RenderGolden, RampWithIsothermsSegmentationClipsAndBadPixels) {
  SScene scene;
  ASSERT_TRUE(scene.Step());

  // A few pixels by the rules, so that a wrong picture is not taken for the golden one.
  const SRGB* pal = scene.renderer.palette();
  EXPECT_TRUE(Same(scene.Pixel(320, 256), pal[255]));                // bad pixel
  EXPECT_TRUE(Same(scene.Pixel(200, 10), pal[255]));                 // bad pixel beats segmentation
  EXPECT_TRUE(Same(scene.Pixel(200, 120), (SRGB{0, 255, 255})));     // 320.5: by value
  EXPECT_TRUE(Same(scene.Pixel(534, 300), (SRGB{255, 0, 255})));     // 834.5, level 185: by colour
  const double step = 1151.0 / 256.0;
  EXPECT_TRUE(Same(scene.Pixel(100, 500), pal[static_cast<int>(600.5 / step)]));  // palette only
  const SRGB low = pal[static_cast<int>(20.5 / step)];                // (10, 10) is below the segmentation
  EXPECT_TRUE(Same(scene.Pixel(10, 10), (SRGB{static_cast<uint8_t>(low.r >> 1), static_cast<uint8_t>(low.g >> 1),
                                              static_cast<uint8_t>((low.b + 255) >> 1)})));
  uint32_t inBand = 0;
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kW; ++x) inBand += (x + y + 0.5 >= 300 && x + y + 0.5 <= 350) ? 1 : 0;
  EXPECT_EQ(scene.byValue->stats.numPixels, inBand);

  CMemFile png;
  ASSERT_TRUE(SavePNG(scene.Out(), &png, CPropertyArray()));
  const uint32_t crc = CalcBlockCRC32(png.data(), static_cast<uint32_t>(png.GetSize()));
  if (const char* path = std::getenv("ZVK_GOLDEN_PNG")) {
    CFile file;
    if (file.Open(path, 0x28)) file.Write(png.data(), static_cast<uint32_t>(png.GetSize()));
  }
  char printed[16];
  std::snprintf(printed, sizeof printed, "0x%08X", crc);
  EXPECT_EQ(crc, kGoldenPngCrc) << "PNG checksum " << printed;
}

TEST(RenderGolden, FrameStepAllocatesNothingOnceSized) {
  SScene scene;
  scene.SetFov(1000, 1000, 2.0);
  ASSERT_TRUE(scene.Step());  // sizes the index image and the renderer's lists
  test::StartTaskSchedulerThreads();
  const size_t before = test::AllocationCount();
  for (int k = 0; k < 3; ++k) {
    scene.stats.Update();
    scene.isotherms.Update(CIsothermUpdater::ScopeAll);
    ASSERT_TRUE(scene.renderer.Render(scene.Out()));
  }
  EXPECT_EQ(test::AllocationCount() - before, 0u);
}

}  // namespace
}  // namespace zvk::ir
