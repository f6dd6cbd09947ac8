// The render stage: palette, channel and grey paths, bad pixels, isotherms, status colours.

#include "zvk/imaging/ImageRenderer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "StageFixture.h"
#include "zvk/File.h"
#include "zvk/imaging/FusionRenderer.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using reduce::TRoiPtr;
using stagetest::SStageFixture;

bool operator==(const SRGB& a, const SRGB& b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

// scale and renderer point at the data and rois of the base fixture, so setting values, status
// bits or ROIs is enough before the next render. scale is declared before renderer, which takes
// its address.
struct SRenderFixture : SStageFixture {
  CScaleUpdater scale{&data, &rois, nullptr};
  CImageRenderer renderer{&data, &rois, &scale};
  std::vector<uint8_t> rgb;

  // The output starts as 0xAB in every byte, so a test can tell a refused render, which leaves the
  // bytes alone, from one that wrote black.
  SRenderFixture(uint16_t w, uint16_t h) : SStageFixture(w, h), rgb(size_t{3} * w * h, 0xAB) {
    stagetest::SetTableScale(scale, 0.0, 1.0);
  }
  // Palette index k for pixel i.
  void SetIndex(int i, int k) { values()[i] = static_cast<float>(k) + 0.5f; }
  TypedImageView Out() { return {RGB24, rgb.data(), data.width, data.height, 1, size_t{3} * data.width, rgb.size()}; }
  // The index image has to exist before the renderer reads it, so a failed scale update ends the
  // call and the output stays untouched.
  bool ScaleAndRender() { return scale.Update() && renderer.Render(Out()); }
  SRGB Pixel(int i) const { return {rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]}; }
  // The mask is cleared once the ROI is in the list, so a test marks pixels by setting single mask
  // bytes. Green sits in bits 8 to 15 of the colour and blue in bits 16 to 23: 0x0000FF00 draws
  // (0, 255, 0).
  TRoiPtr AddIsotherm(uint32_t color) {
    TRoiPtr roi = reduce::CreateAboveIsothermRoi("Iso", COUNTS, Celsius, 0.0);
    rois.add(roi);
    roi->color = color;
    std::memset(roi->bitmask.get(), 0, size_t{roi->bitmaskStride} * roi->bitmaskHeight);
    return roi;
  }
  // Bad-pixel flags of preset 0, which the source information marks as present.
  void SetBadPixels(const std::vector<uint8_t>& flags, bool presetPresent = true) {
    auto info = data.reduceObjects.GetSourceInfo(true);
    info->presets[0].available = presetPresent;
    data.reduceObjects.GetCorrection(0, true)->badPixelFlags = flags;
  }
};

TEST(ImageRendererPalette, GreyRampByDefaultAndEditsKeepTheSpecialColours) {
  SRenderFixture f(1, 1);
  CImageRenderer& r = f.renderer;
  // Entries 256 to 260 follow the 256 ramp colours and tint the status pixels: below segmentation,
  // above segmentation, underflow, overflow and the warning band, in that order.
  const SRGB specials[5] = {{0, 0, 255}, {255, 0, 0}, {0, 0, 128}, {128, 0, 0}, {128, 0, 128}};
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(r.palette()[256 + i] == specials[i]) << 256 + i;
  EXPECT_TRUE(r.palette()[37] == (SRGB{37, 37, 37}));

  uint8_t red[256], green[256], blue[256];
  for (int i = 0; i < 256; ++i) {
    red[i] = static_cast<uint8_t>(255 - i);
    green[i] = static_cast<uint8_t>(i / 2);
    blue[i] = 7;
  }
  // Entry 10 becomes (255 - 10, 10 / 2, 7) = (245, 5, 7). Inverting moves it to 255 - 10 = 245,
  // and a second inversion brings it back.
  r.SetPalette(red, green, blue);
  EXPECT_TRUE(r.palette()[10] == (SRGB{245, 5, 7}));
  r.InvertPalette();
  EXPECT_TRUE(r.palette()[245] == (SRGB{245, 5, 7}));
  r.InvertPalette();
  EXPECT_TRUE(r.palette()[10] == (SRGB{245, 5, 7}));
  // With one channel array missing, the whole ramp falls back to grey rather than mixing the two
  // given channels with old values.
  r.SetPalette(red, nullptr, blue);
  EXPECT_TRUE(r.palette()[10] == (SRGB{10, 10, 10}));
  for (int i = 0; i < 5; ++i) EXPECT_TRUE(r.palette()[256 + i] == specials[i]) << 256 + i;

  SRGB all[261];
  // The single-array form replaces the special colours too. The cast wraps past 255, so entry 260
  // gets red 260 - 256 = 4.
  for (int i = 0; i < 261; ++i) all[i] = {static_cast<uint8_t>(i), 1, 2};
  r.SetPalette(all);
  EXPECT_TRUE(r.palette()[260] == (SRGB{4, 1, 2}));
  // A palette that fails to load must leave the current one in place, so entry 260 is checked
  // again afterwards.
  EXPECT_FALSE(r.LoadPalette(fileSystem(), "/nonexistent-folder/palette.pal"));
  EXPECT_TRUE(r.palette()[260] == (SRGB{4, 1, 2}));
}

// One pixel of palette index 100 on the grey ramp, (100, 100, 100), under each rule.
TEST(ImageRenderer, EachPixelTakesBadPixelIsothermAndStatusColoursInOrder) {
  // Each status colour is averaged into the pixel by (old + special) >> 1. For 0x14, overflow
  // (128, 0, 0) first gives (114, 50, 50), then below segmentation (0, 0, 255) gives (57, 25,
  // 152). The other order would give a different colour, so this case pins the sequence.
  struct Case {
    const char* name;
    uint8_t status;
    bool inA, inB, bad, saturation;
    SRGB expect;
  } cases[] = {
      {"plain", 0x00, false, false, false, true, {100, 100, 100}},
      {"bits above 4 are not looked at", 0xE0, false, false, false, true, {100, 100, 100}},
      {"overflow, then below segmentation", 0x14, false, false, false, true, {57, 25, 152}},
      {"saturation colours off: segmentation only", 0x14, false, false, false, false, {50, 50, 177}},
      {"overflow wins over underflow", 0x06, false, false, false, true, {114, 50, 50}},
      {"underflow", 0x02, false, false, false, true, {50, 50, 114}},
      {"warning band", 0x01, false, false, false, true, {114, 50, 114}},
      {"warning band, saturation colours off", 0x01, false, false, false, false, {100, 100, 100}},
      {"below wins over above segmentation", 0x18, false, false, false, true, {50, 50, 177}},
      {"above segmentation", 0x08, false, false, false, true, {177, 50, 50}},
      {"isotherm", 0x00, true, false, false, true, {0, 255, 0}},
      {"later isotherm wins", 0x00, true, true, false, true, {0, 0, 255}},
      {"isotherm, then the status blend", 0x08, true, false, false, true, {127, 127, 0}},
      {"bad pixel in an isotherm: entry 255, no blend", 0x14, true, false, true, true, {255, 255, 255}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SRenderFixture f(1, 1);
    f.SetIndex(0, 100);
    f.status()[0] = c.status;
    // Both isotherms are always in the list, a before b, and only their mask bytes differ. Where
    // both cover the pixel, the blue of b replaces the green of a.
    const TRoiPtr a = f.AddIsotherm(0x0000FF00);
    const TRoiPtr b = f.AddIsotherm(0x00FF0000);
    a->bitmask[0] = c.inA;
    b->bitmask[0] = c.inB;
    // One flag matches the one-pixel frame, so the map is accepted in each case and only its value
    // decides.
    f.SetBadPixels({static_cast<uint8_t>(c.bad)});
    f.renderer.setShowBadPixels(true);
    f.renderer.setShowSaturationColors(c.saturation);
    ASSERT_TRUE(f.ScaleAndRender());
    const SRGB got = f.Pixel(0);
    // The channels are cast to int because a uint8_t would be streamed as a character.
    EXPECT_TRUE(got == c.expect) << int(got.r) << " " << int(got.g) << " " << int(got.b);
  }
}

TEST(ImageRenderer, BadPixelsNeedTheSwitchAPresentPresetAndAMapOfTheFrameSize) {
  // Apart from the first, each case breaks one condition, and the picture must then come out as if
  // no pixel were bad. Three flags for a two-pixel frame are ignored as a whole, not read as far
  // as they fit.
  struct Case {
    const char* name;
    bool show, presetPresent;
    std::vector<uint8_t> flags;
    bool marked;
  } cases[] = {
      {"marked", true, true, {0, 1}, true},
      {"switch off", false, true, {0, 1}, false},
      {"no preset present", true, false, {0, 1}, false},
      {"map of another size", true, true, {0, 1, 1}, false},
      {"no map", true, true, {}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SRenderFixture f(2, 1);
    f.SetIndex(0, 10);
    f.SetIndex(1, 10);
    f.SetBadPixels(c.flags, c.presetPresent);
    f.renderer.setShowBadPixels(c.show);
    ASSERT_TRUE(f.ScaleAndRender());
    EXPECT_TRUE(f.Pixel(0) == (SRGB{10, 10, 10}));
    // A marked pixel takes palette entry 255, which is white on the default grey ramp.
    EXPECT_TRUE(f.Pixel(1) == (c.marked ? SRGB{255, 255, 255} : SRGB{10, 10, 10}));
  }
}

TEST(ImageRenderer, UnscaledBytesAreGreyWhateverThePaletteOtherModesUseIt) {
  SRenderFixture f(2, 1);
  ASSERT_TRUE(f.data.AllocBuffers(2, 1, UInt8, FramePlain));
  static_cast<uint8_t*>(f.data.original.data)[0] = 30;
  static_cast<uint8_t*>(f.data.original.data)[1] = 200;
  f.SetIndex(0, 1);
  f.SetIndex(1, 2);
  // The inverted palette separates the two paths: a byte of 30 sent through it would come out as
  // 225, while index 1 has to come out as 254.
  f.renderer.InvertPalette();

  f.scale.setScaleMode(EScaleMode::None);
  // Mode None renders straight from the original bytes, so no scale update is needed first.
  ASSERT_TRUE(f.renderer.Render(f.Out()));
  EXPECT_TRUE(f.Pixel(0) == (SRGB{30, 30, 30}));
  EXPECT_TRUE(f.Pixel(1) == (SRGB{200, 200, 200}));

  stagetest::SetTableScale(f.scale, 0.0, 1.0);
  ASSERT_TRUE(f.ScaleAndRender());
  EXPECT_TRUE(f.Pixel(0) == (SRGB{254, 254, 254}));
  EXPECT_TRUE(f.Pixel(1) == (SRGB{253, 253, 253}));
}

TEST(ImageRenderer, ColourRecordingsShowTheirChannelsUnderIsothermsAndStatusColours) {
  struct Case {
    EDataType type;
    EScaleMode mode;
    SRGB first;
  } cases[] = {
      {RGB24, EScaleMode::Red, {10, 0, 0}},   {RGB24, EScaleMode::Green, {0, 20, 0}},
      {RGB24, EScaleMode::Blue, {0, 0, 30}},  {RGB24, EScaleMode::RGB, {10, 20, 30}},
      {RGB48, EScaleMode::Green, {0, 20, 0}}, {RGB48, EScaleMode::RGB, {10, 20, 30}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    SRenderFixture f(3, 1);
    ASSERT_TRUE(f.data.AllocBuffers(3, 1, c.type, FramePlain));
    const uint8_t channels[9] = {10, 20, 30, 40, 50, 60, 70, 80, 90};
    if (c.type == RGB24) {
      std::memcpy(f.data.original.data, channels, 9);
    } else {
      // The low byte is all ones to show that 16-bit channels are cut to their high byte: 10 << 8
      // | 0xFF is 2815, which must show as 10, where rounding would give 11.
      auto* wide = static_cast<uint16_t*>(f.data.original.data);
      for (int k = 0; k < 9; ++k) wide[k] = static_cast<uint16_t>(channels[k] << 8 | 0xFF);
    }
    f.scale.setScaleMode(c.mode);
    // The three pixels test one rule each: pixel 0 the bare channels, pixel 1 an isotherm that
    // replaces them, pixel 2 a status blend over them.
    const TRoiPtr iso = f.AddIsotherm(0x00FF0000);
    iso->bitmask[1] = 1;
    f.status()[2] = 0x08;
    ASSERT_TRUE(f.renderer.Render(f.Out()));
    EXPECT_TRUE(f.Pixel(0) == c.first);
    EXPECT_TRUE(f.Pixel(1) == (SRGB{0, 0, 255}));
    const SRGB third = f.Pixel(2);
    const SRGB keep = c.first;  // which channels the mode shows
    // The blend works on the channels already masked by the mode and can light a hidden one. In
    // Green mode pixel 2 is (0, 80, 0), and above segmentation (255, 0, 0) turns it into (127, 40,
    // 0).
    const SRGB expect{static_cast<uint8_t>(((keep.r ? 70 : 0) + 255) >> 1),
                      static_cast<uint8_t>((keep.g ? 80 : 0) >> 1), static_cast<uint8_t>((keep.b ? 90 : 0) >> 1)};
    EXPECT_TRUE(third == expect) << int(third.r) << " " << int(third.g) << " " << int(third.b);
  }
}

TEST(ImageRenderer, RefusesOutputsItCannotFillAndFramesNotYetScaled) {
  SRenderFixture f(4, 2);
  EXPECT_TRUE(f.renderer.renderedSize().width == 4 && f.renderer.renderedSize().height == 2);
  EXPECT_FALSE(f.renderer.Render(f.Out()));  // no index image before the first scale update
  ASSERT_TRUE(f.scale.Update());

  TypedImageView narrow = f.Out();
  narrow.width = 3;
  TypedImageView grey = f.Out();
  grey.type = UInt8;
  TypedImageView shortRows = f.Out();
  // A row of four RGB24 pixels takes 12 bytes, so a stride of 11 would make rows overlap.
  shortRows.rowStride = 11;
  for (const TypedImageView& out : {narrow, grey, shortRows}) EXPECT_FALSE(f.renderer.Render(out));
  // Refusal has to come before the first write. The successful render below shows that it was the
  // views, not the state of the renderer, that were turned down.
  for (uint8_t byte : f.rgb) ASSERT_EQ(byte, 0xAB);
  EXPECT_TRUE(f.renderer.Render(f.Out()));
}

TEST(ImageRenderer, ClampBoundsAValue) {
  struct Case {
    // Both bounds are inclusive, and an empty span with low equal to high returns that one value.
    int value, low, high, expect;
  } cases[] = {{5, 0, 10, 5}, {-3, 0, 10, 0}, {12, 0, 10, 10}, {0, 0, 0, 0}};
  for (const Case& c : cases) EXPECT_EQ(clamp(c.value, c.low, c.high), c.expect);
}

// ---- Fusion --------------------------------------------------------------------------------

// An 8 x 6 frame of palette indices 0, 5, 10, ... on the grey ramp, a Fusion record and a
// plain red visible picture of the same size.
struct SFusedRenderFixture : SRenderFixture {
  SFusedRenderFixture() : SRenderFixture(8, 6) {
    // The largest index is 5 * 47 = 235, so the pixels have distinct greys within the ramp and a
    // misplaced one shows up.
    for (int i = 0; i < 48; ++i) SetIndex(i, 5 * i);
    auto record = std::make_shared<reduce::CFusionReduceObject>();
    record->Default();
    record->preset = 0;
    data.reduceObjects.Add(record);
    data.visible.Allocate(RGB24, 8, 6);
    auto* v = static_cast<uint8_t*>(data.visible.data);
    for (uint64_t y = 0; y < 6; ++y)
      for (uint64_t x = 0; x < 8; ++x) {
        // Rows are stepped by the picture's own stride, which need not equal 3 * 8 bytes.
        uint8_t* px = v + y * data.visible.rowStride + 3 * x;
        px[0] = 200;
        px[1] = 10;
        px[2] = 10;
      }
  }
  // Support is off until a test asks for it, so the same frame serves both sides of the check.
  void SupportFusion() { data.reduceObjects.GetSourceInfo(true)->kfxFusionSupported = true; }
  bool Thermal(int i) const { return Pixel(i) == (SRGB{uint8_t(5 * i), uint8_t(5 * i), uint8_t(5 * i)}); }
  bool Visible(int i) const { return Pixel(i) == (SRGB{200, 10, 10}); }
};

// A three-point alignment that leaves the picture where it is on the doubled grid.
AlignmentData IdentityAlignment() {
  AlignmentData a;
  a.pointCount = 3;
  a.transform[0] = a.transform[4] = 1;
  return a;
}

TEST(ImageRendererFusion, OnlyARecordingThatSupportsFusionIsComposedWithItsVisiblePicture) {
  const EKfxFusionMode modes[] = {EKfxFusionMode::Thermal, EKfxFusionMode::Blending, EKfxFusionMode::Fusion,
                                  EKfxFusionMode::PIP, EKfxFusionMode::KFX, EKfxFusionMode::Visible};
  // Without support, no mode and no alignment changes the picture or its size: the
  // output keeps the frame size its rendering fills.
  for (EKfxFusionMode mode : modes) {
    SFusedRenderFixture f;
    f.renderer.setKfxFusionMode(mode);
    f.renderer.setAlignment(IdentityAlignment());
    EXPECT_EQ(f.renderer.renderedSize().width, 8u);
    ASSERT_TRUE(f.ScaleAndRender());
    for (int i = 0; i < 48; ++i) ASSERT_TRUE(f.Thermal(i)) << static_cast<int>(mode) << " pixel " << i;
  }

  SFusedRenderFixture f;
  // From here one fixture runs through the modes in turn, so each check also shows that nothing of
  // the previous mode remains.
  f.SupportFusion();
  f.renderer.setKfxFusionMode(EKfxFusionMode::Visible);
  ASSERT_TRUE(f.ScaleAndRender());
  for (int i = 0; i < 48; ++i) ASSERT_TRUE(f.Visible(i)) << i;

  f.renderer.setKfxFusionMode(EKfxFusionMode::Thermal);
  ASSERT_TRUE(f.ScaleAndRender());
  for (int i = 0; i < 48; ++i) ASSERT_TRUE(f.Thermal(i)) << i;

  // Blending half and half, rounded as a weighted addition rounds: halves to even.
  f.renderer.setKfxFusionMode(EKfxFusionMode::Blending);
  f.renderer.setKfxFusionBlend(0.5);
  ASSERT_TRUE(f.ScaleAndRender());
  for (int i = 0; i < 48; ++i) {
    const double k = 5.0 * i;
    // Pixel 1 has k = 5: red is 2.5 + 100 = 102.5 and rounds to 102, green is 2.5 + 5 = 7.5 and
    // rounds to 8. lrint does this in the default rounding mode.
    const SRGB expect{static_cast<uint8_t>(std::lrint(k * 0.5 + 100.0)), static_cast<uint8_t>(std::lrint(k * 0.5 + 5.0)),
                      static_cast<uint8_t>(std::lrint(k * 0.5 + 5.0))};
    const SRGB got = f.Pixel(i);
    ASSERT_TRUE(got == expect) << i << ": " << int(got.r) << "," << int(got.g) << "," << int(got.b);
  }

  // Picture in picture: the thermal window (2, 1)-(6, 4) inside the visible picture.
  f.renderer.setKfxFusionMode(EKfxFusionMode::PIP);
  // The right and bottom edges are exclusive: the window covers x 2 to 5 and y 1 to 3, and its
  // pixels keep their own frame positions instead of a shrunken copy of the frame.
  f.renderer.setKfxFusionPip(SRect{2, 1, 6, 4});
  ASSERT_TRUE(f.ScaleAndRender());
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) {
      const bool inside = x >= 2 && x < 6 && y >= 1 && y < 4;
      EXPECT_TRUE(inside ? f.Thermal(y * 8 + x) : f.Visible(y * 8 + x)) << x << "," << y;
    }
}

TEST(ImageRendererFusion, AnAlignedFusionRendersOnItsWorkingGridAndRefusesTheFrameSize) {
  SFusedRenderFixture f;
  f.SupportFusion();
  f.renderer.setKfxFusionMode(EKfxFusionMode::Blending);
  f.renderer.setAlignment(IdentityAlignment());
  // With an alignment set, blending works on a grid of twice the frame size, so callers have to
  // ask for the size after choosing mode and alignment and allocate to match.
  const SSize size = f.renderer.renderedSize();
  EXPECT_EQ(size.width, 16u);
  EXPECT_EQ(size.height, 12u);
  // The scale is updated first so that the refusal below can only come from the output size, not
  // from a missing index image.
  ASSERT_TRUE(f.scale.Update());
  EXPECT_FALSE(f.renderer.Render(f.Out())) << "a frame-size output is not the working grid";
  // The picture needs 3 * 16 * 12 = 576 bytes. The five extra ones are guards that must keep 0xCD.
  std::vector<uint8_t> big(3 * 16 * 12 + 5, 0xCD);
  ASSERT_TRUE(f.renderer.Render({RGB24, big.data(), 16, 12, 1, 3 * 16, 3 * 16 * 12}));
  for (size_t k = 3 * 16 * 12; k < big.size(); ++k) EXPECT_EQ(big[k], 0xCD) << "written past the output";
  // Thermal alone needs only the frame again.
  f.renderer.setKfxFusionMode(EKfxFusionMode::Thermal);
  EXPECT_EQ(f.renderer.renderedSize().width, 8u);
}

}  // namespace
}  // namespace zvk::ir
