// Golden pictures of the six fusion modes: an infrared ramp with a visible checkerboard
// larger than the frame, smaller than it, embedded as a photo, and warped by an alignment.
// After a deliberate change, run with ZVK_FUSION_GOLDEN_DIR=testdata/imaging/fusion to
// write the pictures anew, look at each, and commit them (testdata/imaging/fusion/README.md).

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "FusionScene.h"
#include "zvk/File.h"
#include "zvk/MemFile.h"
#include "zvk/Png.h"

namespace zvk::ir {
namespace {

using fusiontest::SFusionScene;

// Renders each of four scene setups in six modes and compares the 24 results, pixel for pixel,
// with stored PNG files. Arrange gives a new scene its visible picture, the thermal image is
// painted, and RenderFusionEffect composes both into an output of the size the renderer reports.
// That output is then encoded and either written out as a new reference or checked against the
// decoded stored one. Setup and mode names together form the file name, for instance
// larger_pip.png.
constexpr uint16_t kW = 64, kH = 48;

// The enum value is the index, so the table must keep the order of EKfxFusionMode, and a value
// outside 0 to 5 would read past it. The strings are part of the stored file names: changing one
// means renaming its pictures.
const char* ModeName(EKfxFusionMode mode) {
  static const char* const names[] = {"thermal", "blending", "fusion", "pip", "kfx", "visible"};
  return names[static_cast<int>(mode)];
}

enum class ESetup { Larger, Smaller, Photo, Aligned };

void Arrange(SFusionScene& scene, ESetup setup) {
  switch (setup) {
    case ESetup::Larger: scene.SetVisible(96, 72); break;
    case ESetup::Smaller: scene.SetVisible(40, 30); break;
    case ESetup::Photo:
      scene.SetVisualRecord(160, 120);
      scene.record->setScale(1.25f);
      scene.record->setXOffset(6);
      scene.record->setYOffset(-4);
      break;
    case ESetup::Aligned: {
      scene.SetVisible(80, 60);
      AlignmentData a;
      // Only 3 or 4 points count as an alignment; with another count the transform would be
      // ignored.
      a.pointCount = 3;
      // Row by row, with the shift in the third column (4 across, 12 down); the last row 0, 0, 1
      // keeps the transform affine.
      const double m[9] = {1.5, 0.12, 4, -0.1, 1.45, 12, 0, 0, 1};
      std::copy_n(m, 9, a.transform);
      scene.fusion.setAlignment(a);
      break;
    }
  }
}

// Replaces the contents of bytes; false means the file could not be opened, while an empty file
// still returns true.
bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return true;
}

TEST(FusionGolden, SixModesOnARampAndACheckerboard) {
  const struct {
    ESetup setup;
    const char* name;
  } setups[] = {{ESetup::Larger, "larger"}, {ESetup::Smaller, "smaller"}, {ESetup::Photo, "photo"},
                {ESetup::Aligned, "aligned"}};
  const char* regenerate = std::getenv("ZVK_FUSION_GOLDEN_DIR");
  for (const auto& s : setups) {
    for (int m = 0; m <= 5; ++m) {
      const auto mode = static_cast<EKfxFusionMode>(m);
      const std::string name = std::string(s.name) + "_" + ModeName(mode) + ".png";
      SCOPED_TRACE(name);
      // A new scene for every mode keeps pictures cached by one mode from reaching the next.
      SFusionScene scene(kW, kH);
      Arrange(scene, s.setup);
      scene.PaintThermal();
      SFusionSettings settings;
      settings.mode = mode;
      settings.blend = 0.5;
      // Fusion mode shows thermal pixels where the sample lies within 150 to 450 and the visible
      // picture elsewhere: 300 is thermal, 500 visible.
      settings.rangeMin = 150;
      settings.rangeMax = 450;
      // The size must come from the renderer: given an output of another size, RenderFusionEffect
      // leaves it untouched and still returns true. Thermal mode reports the 64 x 48 frame, the
      // other modes the working grid.
      const SSize size = scene.fusion.renderedSize(mode, false);
      TypedImage out;
      ASSERT_TRUE(out.Allocate(RGB24, static_cast<uint64_t>(size.width), static_cast<uint64_t>(size.height)));
      // Thermal shows what the image renderer drew; the fusion adds nothing to it.
      if (mode == EKfxFusionMode::Thermal) {
        const TypedImageView t = scene.fusion.thermalTarget();
        // One copy of the whole plane works because the thermal output has the frame's size and
        // both images are taken to have the same row stride.
        std::memcpy(out.data, t.data, out.planeStride);
      } else {
        // A defined background makes any pixel the fusion fails to write come out black every
        // time, instead of as leftover memory.
        std::memset(out.data, 0, out.planeStride);
      }
      ASSERT_TRUE(scene.fusion.RenderFusionEffect(settings, out.view()));

      CMemFile png;
      ASSERT_TRUE(SavePNG(out.view(), &png, CPropertyArray()));
      const std::string path = std::string(ZVK_TESTDATA_DIR) + "/imaging/fusion/" + name;
      // With the variable set, the picture is stored and the comparison skipped, so such a run
      // says nothing about whether the old pictures still match.
      if (regenerate) {
        CFile file;
        ASSERT_TRUE(file.Open(std::string(regenerate) + "/" + name, 0x28));
        file.Write(png.data(), static_cast<uint32_t>(png.GetSize()));
        continue;
      }
      std::vector<uint8_t> bytes;
      ASSERT_TRUE(ReadFile(path, bytes)) << path;
      CMemFile stored;
      stored.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
      stored.Seek(0, 1);
      TypedImage want;
      ASSERT_TRUE(LoadPNG(&stored, CPropertyArray(), want));
      // Sizes are checked first because the memcmp below reads as many bytes from the stored
      // picture as the output holds.
      ASSERT_EQ(want.width, out.width);
      ASSERT_EQ(want.height, out.height);
      // Decoded pixels are compared, not PNG bytes, so a different compression of the same picture
      // still passes.
      EXPECT_EQ(std::memcmp(want.data, out.data, out.planeStride), 0);
    }
  }
}

}  // namespace
}  // namespace zvk::ir
