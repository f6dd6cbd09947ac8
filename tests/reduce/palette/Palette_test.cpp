/*
 * Drives CPalette purely in memory: the tests set stops, special colours, special palettes and
 * tags, then read the results back from the colour table. Assigning to stops() alone changes no
 * colour; a test has to call Rasterize before it looks at interpolated entries. Flatten joins the
 * 256 table entries with five special slots at 256 to 260, and Expand takes the same layout back.
 * Expected values are exact bytes, so truncation, rounding and wrapping are part of what is fixed
 * here.
 */
#include "zvk/reduce/Palette.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <utility>

namespace zvk::reduce {
namespace {

bool Same(SRGB a, SRGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

MATCHER_P3(IsRgb, r, g, b, "") { return arg.r == r && arg.g == g && arg.b == b; }

TEST(Palette, NewPaletteIsGrayscaleWithDefaultSpecialSlots) {
  CPalette p;
  EXPECT_EQ(p.title(), "Grayscale");
  ASSERT_EQ(p.stops().size(), 2u);
  EXPECT_TRUE(p.IsEditable());
  for (int k = 0; k < 256; ++k) EXPECT_THAT(p.colors()[k], IsRgb(k, k, k));
  std::array<SRGB, kFlattenedPaletteSize> flat;
  ASSERT_TRUE(p.Flatten(flat.data()));
  // No special colour is set yet, so slots 256 to 260 show their built-in fallbacks.
  EXPECT_THAT(flat[256], IsRgb(0, 0, 255));
  EXPECT_THAT(flat[257], IsRgb(255, 0, 0));
  EXPECT_THAT(flat[258], IsRgb(0, 0, 128));
  EXPECT_THAT(flat[259], IsRgb(128, 0, 0));
  EXPECT_THAT(flat[260], IsRgb(128, 0, 128));
  EXPECT_EQ(p.colors4()[4 * 200 + 0], 200);
  EXPECT_EQ(p.colors4()[4 * 200 + 3], 255);
}

TEST(Palette, SpecialColorsMatchFirstNameIgnoringCase) {
  CPalette p;
  p.SetSpecialColor("CLIPOVERFLOW", 0x030201);
  p.SetSpecialColor("clipoverflow", 0x0A0B0C);  // changes the first entry in place
  EXPECT_EQ(p.specialColors().size(), 1u);
  EXPECT_EQ(p.specialColors()[0].name, "CLIPOVERFLOW");
  std::array<SRGB, kFlattenedPaletteSize> flat;
  p.Flatten(flat.data());
  EXPECT_THAT(flat[259], IsRgb(0x0C, 0x0B, 0x0A));

  // The red channel is the low byte and the top byte is dropped: 0xFF112233 is stored as r 0x33, g
  // 0x22, b 0x11 and reads back as 0x112233.
  p.SetSpecialColor("isotherm1", 0xFF112233);
  uint32_t c = 1;
  ASSERT_TRUE(p.GetSpecialColor("Isotherm1", c));
  EXPECT_EQ(c, 0x112233u);
  EXPECT_THAT(p.specialColors()[1].color, IsRgb(0x33, 0x22, 0x11));
  // A miss also zeroes the output, so a caller cannot keep a default in it.
  EXPECT_FALSE(p.GetSpecialColor("absent", c));
  EXPECT_EQ(c, 0u);
  EXPECT_TRUE(p.UnsetSpecialColor("ISOTHERM1"));
  EXPECT_FALSE(p.HasSpecialColor("isotherm1"));
}

TEST(Palette, RasterizeInterpolatesInSinglePrecisionAndKeepsOutsideEntries) {
  CPalette p;
  p.stops() = {{0, {255, 0, 0}}, {255, {0, 0, 255}}};
  ASSERT_TRUE(p.Rasterize());
  EXPECT_THAT(p.colors()[128], IsRgb(127, 0, 128));
  EXPECT_THAT(p.colors()[255], IsRgb(0, 0, 255));

  CPalette q;
  q.New();
  // A marker colour in every entry shows which ones Rasterize touches: only those from the first
  // stop to the last.
  for (int k = 0; k < 256; ++k) q.colors()[k] = {1, 2, 3};
  q.stops() = {{10, {0, 0, 0}}, {20, {255, 255, 255}}};
  ASSERT_TRUE(q.Rasterize());
  EXPECT_THAT(q.colors()[9], IsRgb(1, 2, 3));
  EXPECT_THAT(q.colors()[21], IsRgb(1, 2, 3));
  // Five steps of 25.5 give 127.5, which is truncated to 127 and not rounded up.
  EXPECT_THAT(q.colors()[15], IsRgb(127, 127, 127));

  // A stop past 255 still sets the slope; nothing is written past entry 255.
  CPalette r;
  r.stops() = {{233, {0, 0, 0}}, {256, {230, 230, 230}}};
  ASSERT_TRUE(r.Rasterize());
  EXPECT_THAT(r.colors()[233], IsRgb(0, 0, 0));
  EXPECT_THAT(r.colors()[255], IsRgb(220, 220, 220));  // 230 / 23 * 22
}

TEST(Palette, OneStopRefusesButInvertStillMirrors) {
  CPalette p;
  p.stops() = {{10, {9, 9, 9}}};
  const SRGB before = p.colors()[0];
  EXPECT_FALSE(p.Rasterize());
  EXPECT_FALSE(p.DistributeStops());
  EXPECT_FALSE(p.IsEditable());
  EXPECT_TRUE(Same(p.colors()[0], before));
  // The return value reports the refused redraw, yet the mirroring has happened: the stop moves
  // from 10 to 255 - 10 = 245 and entry 0 takes the white of entry 255.
  EXPECT_FALSE(p.Invert());
  EXPECT_EQ(p.stops()[0].position, 245);
  EXPECT_THAT(p.colors()[0], IsRgb(255, 255, 255));
}

TEST(Palette, InvertTwiceRestoresAndDistributeSpacesStops) {
  CPalette p;
  p.stops() = {{0, {255, 0, 0}}, {40, {0, 255, 0}}, {255, {0, 0, 255}}};
  p.Rasterize();
  const CPalette original = p;
  ASSERT_TRUE(p.Invert());
  EXPECT_EQ(p.stops()[0].position, 0);
  // 40 becomes 215, and the list is reversed as well, so positions still ascend after the
  // mirroring.
  EXPECT_EQ(p.stops()[1].position, 215);
  ASSERT_TRUE(p.Invert());
  for (size_t i = 0; i < 3; ++i) EXPECT_EQ(p.stops()[i].position, original.stops()[i].position);
  for (int k = 0; k < 256; ++k) EXPECT_TRUE(Same(p.colors()[k], original.colors()[k])) << k;

  // Inner stops land on 255 * i / (n - 1) rounded to nearest: for five stops 63.75, 127.5 and
  // 191.25 become 64, 128 and 191.
  for (auto [n, expected] : std::vector<std::pair<int, std::vector<int>>>{
           {3, {128}}, {4, {85, 170}}, {5, {64, 128, 191}}}) {
    CPalette d;
    d.stops().assign(n, {0, {0, 0, 0}});
    d.stops().back().position = 255;
    ASSERT_TRUE(d.DistributeStops());
    for (size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(d.stops()[i + 1].position, expected[i]) << n;
  }
}

TEST(Palette, SpecialPalettesCopyUpToCapacity) {
  CPalette p;
  std::array<SRGB, 16> roi;
  for (uint8_t i = 0; i < 16; ++i) roi[i] = {i, 0, 0};
  p.SetSpecialPalette("ROI", roi.data(), 16);
  std::array<SRGB, 20> out{};
  // The count goes in as the capacity of the output and comes back as the number of colours
  // copied, so it must be set again before each call.
  uint32_t count = 4;
  ASSERT_TRUE(p.GetSpecialPalette(cSP_ROI, out.data(), count));
  EXPECT_EQ(count, 4u);
  count = 20;
  ASSERT_TRUE(p.GetSpecialPalette(cSP_ROI, out.data(), count));
  EXPECT_EQ(count, 16u);
  EXPECT_EQ(out[15].r, 15);
  SRGB c{7, 7, 7};
  // Sixteen colours make 15 the last index; unlike a missed special colour, a bad index leaves the
  // output as it was.
  EXPECT_FALSE(p.GetSpecialPaletteColor(cSP_ROI, 16, c));
  EXPECT_THAT(c, IsRgb(7, 7, 7));
  EXPECT_TRUE(p.GetSpecialPaletteColor(cSP_ROI, 3, c));
  EXPECT_EQ(c.r, 3);
  count = 9;
  EXPECT_FALSE(p.GetSpecialPalette("none", out.data(), count));
  EXPECT_EQ(count, 0u);
  p.SetSpecialPalette("roi", roi.data(), 2);  // resizes the first match
  uint32_t size = 0;
  EXPECT_TRUE(p.GetSpecialPaletteSize("Roi", size));
  EXPECT_EQ(size, 2u);
}

TEST(Palette, TagsTitleExpandAndMoves) {
  CPalette p;
  std::string v = "x";
  EXPECT_FALSE(p.GetTag("absent", v));
  EXPECT_EQ(v, "");
  p.New();
  EXPECT_EQ(p.title(), "");
  EXPECT_TRUE(p.stops().empty());

  std::array<SRGB, kFlattenedPaletteSize> in, out;
  // The casts wrap modulo 256, so entry 260 is {28, 12, 4}; the special slots thus hold values
  // unlike their defaults and the round trip has to carry them.
  for (size_t i = 0; i < in.size(); ++i) in[i] = {uint8_t(i * 7), uint8_t(i * 3), uint8_t(i)};
  p.Expand(in.data());
  p.Flatten(out.data());
  for (size_t i = 0; i < in.size(); ++i) EXPECT_TRUE(Same(in[i], out[i])) << i;

  p.setTitle("Iron");
  CPalette moved(std::move(p));
  EXPECT_EQ(moved.title(), "Iron");
  // Reading the source after the move is intended: its tags and special colours must be empty, not
  // merely unspecified.
  EXPECT_TRUE(p.tags().empty());
  EXPECT_TRUE(p.specialColors().empty());
  EXPECT_EQ(to_string_c(-12), "-12");
  // An unsigned char must print as a number, not as the character with that code.
  EXPECT_EQ(to_string_c(static_cast<unsigned char>(200)), "200");
}

}  // namespace
}  // namespace zvk::reduce
