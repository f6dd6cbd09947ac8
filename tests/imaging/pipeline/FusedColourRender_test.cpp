// The PE colour pass left pending by the scale stage: run band by band with the render, or
// completed by whichever reader comes first, it gives the same index image, scale and
// status tables, isotherm positions and picture.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

#include "StageFixture.h"
#include "zvk/imaging/ImageRenderer.h"
#include "zvk/imaging/IsothermUpdater.h"
#include "zvk/imaging/Reducer.h"
#include "zvk/imaging/StatsUpdater.h"
#include "zvk/reduce/Isotherm.h"

namespace zvk::ir {
namespace {

using reduce::EIsothermTrackMode;
using reduce::TRoiPtr;

struct SCase {
  const char* name;
  uint16_t width, height;
  bool nans;        // every 97th pixel not a number
  bool zeros;       // every 13th pixel a zero, of either sign in turn
  bool saturation;  // saturation colours shown
  bool isotherm;    // a ByValue isotherm drawn
};

// A frame of the PE stage: a ramp with noise, clip and segmentation bits, and the stages
// from statistics to picture in the pipeline's order.
struct SPeScene : stagetest::SStageFixture {
  CStatsUpdater stats{&data, &rois};
  CScaleUpdater scale{&data, &rois, nullptr};
  CReducer reducer{&data, &rois};
  CIsothermUpdater isotherms{&data, &rois, &scale, &reducer};
  CImageRenderer renderer{&data, &rois, &scale};
  std::vector<uint8_t> rgb;
  TRoiPtr band;

  explicit SPeScene(const SCase& c) : SStageFixture(c.width, c.height), rgb(size_t{3} * c.width * c.height, 0) {
    const uint32_t n = data.numPixels;
    uint32_t seed = 12345;
    for (uint32_t i = 0; i < n; ++i) {
      seed = seed * 1664525u + 1013904223u;
      float v = static_cast<float>(i % 4099) * 0.25f - 200.0f + static_cast<float>(seed >> 24) * 0.01f;
      if (c.zeros && i % 13 == 0) v = (i / 13) % 2 ? 0.0f : -0.0f;
      if (c.nans && i % 97 == 0) v = std::numeric_limits<float>::quiet_NaN();
      values()[i] = v;
      const uint32_t bits = seed >> 8;
      status()[i] = static_cast<uint8_t>((bits % 23 == 0 ? 0x04 : 0) | (bits % 29 == 0 ? 0x02 : 0) |
                                         (bits % 31 == 0 ? 0x01 : 0) | (v < -150.0f ? 0x10 : 0) |
                                         (v > 800.0f ? 0x08 : 0));
    }
    renderer.setShowSaturationColors(c.saturation);
    // PE with a scale table and its status bits: the path that leaves its colour pass pending.
    scale.setScaleMode(EScaleMode::PE);
    if (c.nans) {
      // The image's own extremes are not numbers here: a level and span of the user's.
      scale.setLevelAndSpan(ELevelAndSpan::Manual);
      scale.setLevelAndSpanMin(-190.0);
      scale.setLevelAndSpanMax(700.0);
    }
    if (c.isotherm) {
      band = reduce::CreateIntervalIsothermRoi("Band", COUNTS, Celsius, 100, 180);
      band->color = 0x0000FF00;
      rois.add(band);
    }
  }
  TypedImageView Out() {
    return {RGB24, rgb.data(), data.width, data.height, 1, size_t{3} * data.width, rgb.size()};
  }
  // The frame step up to the picture.
  bool Measure() {
    stats.Update();
    if (!scale.Update()) return false;
    isotherms.Update(CIsothermUpdater::ScopeAll);
    return true;
  }
};

// The same bits: NaN positions and signed zeros count.
bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

void ExpectSameOutputs(SPeScene& fused, SPeScene& staged) {
  const uint32_t n = fused.data.numPixels;
  ASSERT_EQ(0, std::memcmp(fused.scale.indexImage(), staged.scale.indexImage(), n));
  // Bit for bit: signed zeros and the converted values must match too.
  EXPECT_EQ(0, std::memcmp(fused.scale.scale(), staged.scale.scale(), sizeof(double) * CScaleUpdater::kScaleSize));
  EXPECT_EQ(0, std::memcmp(fused.scale.statusByIndex(), staged.scale.statusByIndex(), CScaleUpdater::kLevels));
  EXPECT_EQ(fused.scale.valueAxis(), staged.scale.valueAxis());
  EXPECT_EQ(fused.rgb, staged.rgb);
  if (fused.band) {
    EXPECT_TRUE(SameBits(fused.band->minValueScaled, staged.band->minValueScaled));
    EXPECT_TRUE(SameBits(fused.band->maxValueScaled, staged.band->maxValueScaled));
    EXPECT_EQ(0, std::memcmp(fused.band->bitmask.get(), staged.band->bitmask.get(),
                             size_t{fused.band->bitmaskStride} * fused.band->bitmaskHeight));
  }
}

const SCase kCases[] = {
    {"one band", 17, 13, true, true, true, true},
    {"rows not a multiple of the bands", 300, 1021, true, true, true, true},
    {"no isotherm, saturation off", 300, 1021, false, true, false, false},
    {"no NaN, no zeros", 257, 611, false, false, true, true},
    {"tall and narrow", 7, 20011, true, false, false, true},
};

TEST(FusedColourRender, GivesTheStagedPassesOutputsForEveryFrame) {
  for (const SCase& c : kCases) {
    SCOPED_TRACE(c.name);
    SPeScene fused(c), staged(c);
    ASSERT_TRUE(fused.Measure());
    ASSERT_TRUE(staged.Measure());
    ASSERT_TRUE(fused.scale.coloursPending());
    // The staged path: the colour pass completed by a reader, the render a pass of its own.
    ASSERT_NE(staged.scale.indexImage(), nullptr);
    EXPECT_FALSE(staged.scale.coloursPending());
    ASSERT_TRUE(staged.renderer.Render(staged.Out()));
    ASSERT_TRUE(fused.renderer.Render(fused.Out()));
    EXPECT_FALSE(fused.scale.coloursPending());
    ExpectSameOutputs(fused, staged);
    // A second frame over the same buffers: nothing kept from the first one leaks in.
    for (uint32_t i = 0; i < fused.data.numPixels; i += 5) fused.values()[i] += 3.0f, staged.values()[i] += 3.0f;
    ASSERT_TRUE(fused.Measure());
    ASSERT_TRUE(staged.Measure());
    staged.scale.Settle();
    ASSERT_TRUE(staged.renderer.Render(staged.Out()));
    ASSERT_TRUE(fused.renderer.Render(fused.Out()));
    ExpectSameOutputs(fused, staged);
  }
}

TEST(FusedColourRender, EveryReaderOfThePendingPassSeesItCompleted) {
  const SCase c{"readers", 300, 1021, true, true, true, true};
  SPeScene reference(c);
  ASSERT_TRUE(reference.Measure());
  ASSERT_TRUE(reference.renderer.Render(reference.Out()));
  const uint32_t n = reference.data.numPixels;

  struct SReader {
    const char* name;
    std::function<void(SPeScene&)> read;
  };
  const SReader readers[] = {
      {"index image", [&](SPeScene& s) { EXPECT_EQ(0, std::memcmp(s.scale.indexImage(), reference.scale.indexImage(), n)); }},
      {"scale table",
       [&](SPeScene& s) {
         EXPECT_EQ(0, std::memcmp(s.scale.scale(), reference.scale.scale(), sizeof(double) * CScaleUpdater::kScaleSize));
       }},
      {"status table",
       [&](SPeScene& s) {
         EXPECT_EQ(0, std::memcmp(s.scale.statusByIndex(), reference.scale.statusByIndex(), CScaleUpdater::kLevels));
       }},
      {"colour isotherm",
       [&](SPeScene& s) {
         TRoiPtr colours = reduce::CreateIntervalIsothermRoi("Colours", COUNTS, Celsius, 0, 0);
         colours->trackMode = EIsothermTrackMode::ByColor;
         colours->minColor = 40;
         colours->maxColor = 90;
         s.rois.add(colours);
         s.isotherms.Update(CIsothermUpdater::ScopeByColor);
         const uint8_t* index = reference.scale.indexImage();
         for (uint32_t i = 0; i < n; ++i) {
           const uint32_t stride = colours->bitmaskStride, w = s.data.width;
           ASSERT_EQ(colours->bitmask[i / w * stride + i % w], (40 <= index[i] && index[i] <= 90) ? 1 : 0) << i;
         }
         s.rois.remove(colours);
       }},
      {"one isotherm's update", [&](SPeScene& s) { s.isotherms.Update(static_cast<unsigned>(s.rois.IndexOf(s.band))); }},
      {"the PE renderer's settings", [&](SPeScene& s) { s.scale.peRenderer().setP(s.scale.peRenderer().p()); }},
      {"locking the scale",
       [&](SPeScene& s) {
         s.scale.setLockScale(true);
         EXPECT_EQ(0, std::memcmp(s.scale.lockedRenderer().table(), reference.scale.scale(),
                                  sizeof(double) * CScaleUpdater::kScaleSize));
       }},
  };
  for (const SReader& r : readers) {
    SCOPED_TRACE(r.name);
    SPeScene scene(c);
    ASSERT_TRUE(scene.Measure());
    ASSERT_TRUE(scene.scale.coloursPending());
    // The isotherm's place on the scale waits for the pass; the reader brings it.
    r.read(scene);
    EXPECT_FALSE(scene.scale.coloursPending());
    EXPECT_TRUE(SameBits(scene.band->minValueScaled, reference.band->minValueScaled));
    EXPECT_TRUE(SameBits(scene.band->maxValueScaled, reference.band->maxValueScaled));
    ASSERT_TRUE(scene.renderer.Render(scene.Out()));
    ExpectSameOutputs(scene, reference);
  }
}

TEST(FusedColourRender, ARenderThatCannotRunLeavesThePassForTheReaders) {
  const SCase c{"refused", 300, 1021, true, true, true, true};
  SPeScene reference(c), scene(c);
  ASSERT_TRUE(reference.Measure());
  ASSERT_TRUE(reference.renderer.Render(reference.Out()));
  ASSERT_TRUE(scene.Measure());
  // A picture of the wrong size is refused before any band is coloured.
  TypedImageView wrong = scene.Out();
  wrong.height -= 1;
  EXPECT_FALSE(scene.renderer.Render(wrong));
  EXPECT_TRUE(scene.scale.coloursPending());
  ASSERT_TRUE(scene.renderer.Render(scene.Out()));
  ExpectSameOutputs(scene, reference);
}

}  // namespace
}  // namespace zvk::ir
