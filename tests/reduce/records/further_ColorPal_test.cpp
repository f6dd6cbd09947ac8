// The colour-palette record: YCbCr conversion, table building and its limits.

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "zvk/reduce/ColorPalReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

struct SRgbCase {
  uint8_t y, cb, cr;
  uint8_t r, g, b;
};

TEST(ColorPal, YCbCrToRgbClampsAndTruncates) {
  const SRgbCase cases[] = {
      {128, 128, 128, 128, 128, 128},
      {255, 128, 255, 255, 164, 255},  // red clamped from 433.08, green from 164.30
      {0, 0, 0, 0, 135, 0},            // red from -179.48, green from 135.46, blue from -226.82
  };
  for (const SRgbCase& c : cases) {
    uint8_t y = c.y, cb = c.cb, cr = c.cr, r = 1, g = 1, b = 1;
    YCbCrtoRGB(y, cb, cr, r, g, b);
    EXPECT_EQ(r, c.r) << int(c.y) << "," << int(c.cb) << "," << int(c.cr);
    EXPECT_EQ(g, c.g);
    EXPECT_EQ(b, c.b);
  }
}

SColorPal Palette(uint16_t count) {
  SColorPal pal{};
  pal.count = count;
  // Special colours are Y, Cr, Cb; entries Y, Cb, Cr.
  pal.special1[0] = 255, pal.special1[1] = 255, pal.special1[2] = 128;
  pal.special2[0] = 128, pal.special2[1] = 128, pal.special2[2] = 128;
  for (int i = 0; i < 256; ++i) {
    pal.entries[i][0] = static_cast<uint8_t>(i);
    pal.entries[i][1] = 128;
    pal.entries[i][2] = 128;
  }
  return pal;
}

TEST(ColorPal, BuildsTheTableOnce) {
  CColorPalReduceObject record;
  SRGB table[256];
  EXPECT_FALSE(record.GetRGBPalette(table));

  SColorPal pal = Palette(3);
  record.Init(&pal, sizeof(pal), 7);
  ASSERT_TRUE(record.GetRGBPalette(table));
  EXPECT_EQ(table[2].r, 2);
  EXPECT_EQ(table[2].g, 2);
  EXPECT_EQ(table[3].r, 0);  // beyond the count: zero
  EXPECT_EQ(record.specialColors[0].r, 255);
  EXPECT_EQ(record.specialColors[0].g, 164);
  EXPECT_EQ(record.specialColors[1].b, 128);

  // A later palette keeps the table already built.
  SColorPal other = Palette(256);
  record.Init(&other, sizeof(other), 8);
  ASSERT_TRUE(record.GetRGBPalette(table));
  EXPECT_EQ(table[200].r, 0);
  EXPECT_EQ(record.palValue, 8u);
}

TEST(ColorPal, EmptyAndOversizedPalettes) {
  SRGB table[256];
  {
    CColorPalReduceObject record;
    SColorPal pal = Palette(0);
    record.Init(&pal, sizeof(pal), 0);
    ASSERT_TRUE(record.GetRGBPalette(table));
    for (const SRGB& entry : table) EXPECT_EQ(entry.r + entry.g + entry.b, 0);
    EXPECT_EQ(record.specialColors[1].r, 128);
  }
  {
    // A count above the table's 256 places converts 256 entries and no more.
    std::vector<uint8_t> bytes(112 + 3 * 400, 128);
    const uint16_t count = 400;
    std::memcpy(bytes.data(), &count, 2);
    CColorPalReduceObject record;
    record.Init(reinterpret_cast<const SColorPal*>(bytes.data()), static_cast<uint32_t>(bytes.size()), 0);
    ASSERT_TRUE(record.GetRGBPalette(table));
    EXPECT_EQ(table[255].r, 128);
  }
  {
    // A count beyond the bytes given converts only the entries present.
    SColorPal pal = Palette(256);
    CColorPalReduceObject record;
    record.Init(&pal, 112 + 3 * 10, 0);
    ASSERT_TRUE(record.GetRGBPalette(table));
    EXPECT_EQ(table[9].r, 9);
    EXPECT_EQ(table[10].r, 0);
  }
}

TEST(ColorPal, DuplicateAndPersistence) {
  CColorPalReduceObject record;
  record.valid = true;
  record.frame = 4;
  record.preset = 2;
  record.stream = 3;
  SColorPal pal = Palette(5);
  record.Init(&pal, sizeof(pal), 11);
  record.Build256ColorPalette();
  auto copy = std::dynamic_pointer_cast<CColorPalReduceObject>(record.Duplicate());
  ASSERT_NE(copy, nullptr);
  EXPECT_FALSE(copy->valid);
  EXPECT_EQ(copy->frame, -1);
  EXPECT_EQ(copy->preset, 0xFF);
  EXPECT_EQ(copy->stream, 3);
  EXPECT_EQ(copy->palValue, 11u);
  ASSERT_NE(copy->pal, nullptr);
  EXPECT_NE(copy->pal, record.pal);
  ASSERT_NE(copy->rgb, nullptr);
  EXPECT_NE(copy->rgb, record.rgb);
  EXPECT_EQ(copy->rgb[4].r, 4);

  // No body: it stays out of saved arrays instead of making their saves fail.
  EXPECT_FALSE(record.ShouldPersist(0));
  uint32_t crc = 0;
  uint64_t size = 0;
  EXPECT_FALSE(record.CalcCRC(crc, size, 0));
}

}  // namespace
}  // namespace zvk::reduce
