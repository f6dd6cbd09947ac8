// The 21 built-in palettes: the table, what each one loads, and the resource files.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "zvk/File.h"
#include "zvk/reduce/PaletteFile.h"

namespace zvk::reduce {
namespace {

// What one built-in palette must look like, both as table bytes and after loading. The counts are
// those of the loaded CPalette, not of records in the file.
struct SExpected {
  const char* name;
  // Kept apart from the name because the two can differ: "Rainbow HC" is stored in "Rainbow High
  // Contrast.rpal".
  const char* file;
  uint32_t bytes;
  size_t stops;
  size_t specialColors;
  size_t roi;  // colours of the "roi" palette, 0 for none
};

// The rows stand in the order of builtinPalettes(), which the first test walks in step with them.
// A length of 768 is exactly 256 colours of 3 bytes, which leaves no room for stops or special
// colours, so those rows end in zeros.
const SExpected kTable[] = {
    {"1234", "1234.rpal", 768, 0, 0, 0},
    {"12345", "12345.pal", 1153, 9, 13, 2},
    {"Arctic", "Arctic.pal", 2037, 0, 10, 2},
    {"BlackHot", "BlackHot.rpal", 768, 0, 0, 0},
    {"Blue Lila Flame", "Blue Lila Flame.pal", 1103, 0, 12, 2},
    {"Color Wheel 12", "Color Wheel 12.pal", 1102, 0, 12, 2},
    {"Color Wheel 26", "Color Wheel 26.pal", 768, 0, 0, 0},
    {"Color Wheel 6", "Color Wheel 6.pal", 1101, 0, 12, 2},
    {"Double Rainbow", "Double Rainbow.pal", 1102, 0, 12, 2},
    {"Fire and Ice", "Fire and Ice.pal", 768, 0, 0, 0},
    {"Flames", "Flames.pal", 1094, 0, 12, 2},
    {"QL Black Hot", "QL Black Hot.pal", 768, 0, 0, 0},
    {"QL White Hot", "QL White Hot.pal", 768, 0, 0, 0},
    {"Grayscale", "Grayscale.rpal", 768, 0, 0, 0},
    {"Greyred", "Greyred.pal", 2151, 0, 11, 3},
    {"Ironbow", "Ironbow.rpal", 768, 0, 0, 0},
    {"Lava", "Lava.pal", 3645, 0, 10, 2},
    {"Neon Sin", "Neon Sin.pal", 1096, 0, 12, 2},
    {"Rainbow HC", "Rainbow High Contrast.rpal", 1215, 8, 13, 16},
    {"Rainbow", "Rainbow.pal", 768, 0, 0, 0},
    {"Triple Rainbow", "Triple Rainbow.pal", 768, 0, 0, 0},
};

// Turns a missing "roi" palette into 0, so that the result compares directly with the table's last
// column.
size_t RoiSize(const CPalette& p) {
  uint32_t n = 0;
  return p.GetSpecialPaletteSize("roi", n) ? n : 0;
}

bool Grey(SRGB c, int v) { return c.r == v && c.g == v && c.b == v; }

TEST(BuiltinPalettes, TableHoldsAllTwentyOneInOrder) {
  const SBuiltinPalette* e = builtinPalettes();
  for (const SExpected& x : kTable) {
    // Fatal, because a table that is too short would otherwise hand its null terminator name to
    // the string comparison and step past the end.
    ASSERT_NE(e->name, nullptr);
    EXPECT_STREQ(e->name, x.name);
    EXPECT_EQ(e->length, x.bytes) << x.name;
    ++e;
  }
  // After the last expected row the null name must follow at once, which catches an added palette
  // that has no row here.
  EXPECT_EQ(e->name, nullptr);
}

TEST(BuiltinPalettes, EachLoadsWithItsFormAndTitle) {
  for (const SExpected& x : kTable) {
    // A new palette for each row, so that no tag or special colour of the previous one can satisfy
    // the checks.
    CPalette p;
    ASSERT_TRUE(LoadBuiltinPalette(p, x.name)) << x.name;
    EXPECT_EQ(p.title(), x.name);
    EXPECT_EQ(p.stops().size(), x.stops) << x.name;
    EXPECT_EQ(p.specialColors().size(), x.specialColors) << x.name;
    EXPECT_EQ(RoiSize(p), x.roi) << x.name;
    // Binary files with the extension carry the title tag, but "12345" has no tags.
    const bool tagged = x.specialColors == 12 || std::strcmp(x.name, "Rainbow HC") == 0;
    if (tagged) {
      EXPECT_EQ(p.tags().size(), 1u) << x.name;
    }
    // This covers the rows with 12 and 13 special colours. Greyred with 11 and the two with 10
    // lack some of these names and are left out.
    if (x.specialColors >= 12) {
      uint32_t dummy;
      for (const char* n : {"overflow", "segmentationAbove", "underflow", "segmentationBelow",
                            "above", "clipOverflow", "below", "clipUnderflow", "isotherm1",
                            "isotherm2", "clipWarning", "imageROI"}) {
        EXPECT_TRUE(p.GetSpecialColor(n, dummy)) << x.name << " " << n;
      }
    }
  }
}

TEST(BuiltinPalettes, ColoursFollowTheirDescriptions) {
  CPalette p;
  ASSERT_TRUE(LoadBuiltinPalette(p, "BlackHot"));
  // The ramp is 254 minus the index, so entry 100 is 154. It reaches 0 at entry 254, and entry 255
  // stays at 0 too.
  EXPECT_TRUE(Grey(p.colors()[0], 254));
  EXPECT_TRUE(Grey(p.colors()[100], 154));
  EXPECT_TRUE(Grey(p.colors()[254], 0));
  EXPECT_TRUE(Grey(p.colors()[255], 0));

  ASSERT_TRUE(LoadBuiltinPalette(p, "Grayscale"));
  for (int i = 0; i < 256; ++i) ASSERT_TRUE(Grey(p.colors()[i], i));
  EXPECT_FALSE(p.IsEditable());  // unlike the default palette of the same title

  ASSERT_TRUE(LoadBuiltinPalette(p, "QL Black Hot"));
  // From 202 the ramp falls by one per entry: 202 - 95 = 107.
  EXPECT_TRUE(Grey(p.colors()[0], 202));
  EXPECT_TRUE(Grey(p.colors()[95], 107));
  EXPECT_EQ(p.colors()[255].g, 247);

  ASSERT_TRUE(LoadBuiltinPalette(p, "Color Wheel 26"));
  EXPECT_TRUE(Grey(p.colors()[9], 127));
}

TEST(BuiltinPalettes, TextFormsLoadTheirSpecialLines) {
  CPalette p;
  ASSERT_TRUE(LoadBuiltinPalette(p, "Greyred"));
  uint32_t overflow = 0, above = 0, analysis = 0;
  ASSERT_TRUE(p.GetSpecialColor("overflow", overflow));
  ASSERT_TRUE(p.GetSpecialColor("segmentationAbove", above));
  EXPECT_EQ(overflow, above);
  // The second colour line also fills entries 3 to 5 (120 lines over 256 entries).
  const SRGB c = p.colors()[3];
  // Special colours are packed with red in the low byte; the unsigned factors rebuild that value
  // from the three channels.
  EXPECT_EQ(overflow, c.r + 256u * c.g + 65536u * c.b);
  ASSERT_TRUE(p.GetSpecialColor("analysis", analysis));
  SRGB roi0;
  ASSERT_TRUE(p.GetSpecialPaletteColor("roi", 0, roi0));
  EXPECT_EQ(analysis, roi0.r + 256u * roi0.g + 65536u * roi0.b);

  ASSERT_TRUE(LoadBuiltinPalette(p, "Lava"));
  EXPECT_TRUE(Grey(p.colors()[0], 0));
  EXPECT_FALSE(p.HasSpecialColor("analysis"));
  // Built-in names are matched with case, unlike the names of special colours, and a miss must not
  // disturb the palette loaded before.
  EXPECT_FALSE(LoadBuiltinPalette(p, "lava"));
  EXPECT_EQ(p.title(), "Lava");  // unchanged by the miss
}

TEST(BuiltinPalettes, StopAt256DrawsNothingPastTheEnd) {
  CPalette p;
  ASSERT_TRUE(LoadBuiltinPalette(p, "12345"));
  EXPECT_EQ(p.stops().back().position, 256);
  // Rasterize writes into the array that colors() returns, so the stored colours have to be copied
  // out first.
  SRGB before[256];
  std::memcpy(before, p.colors(), sizeof(before));
  EXPECT_TRUE(p.Rasterize());
  // The stored colours are the ones its stops draw.
  EXPECT_EQ(0, std::memcmp(before, p.colors(), sizeof(before)));
  // The last stop lies one past the table, so entry 255 is a step short of the end colour and its
  // green does not reach 255.
  EXPECT_LT(p.colors()[255].g, 255);
}

TEST(BuiltinPalettes, ResourceFilesAreTheTableBytes) {
  for (const SBuiltinPalette* e = builtinPalettes(); e->name; ++e) {
    const SExpected* x = nullptr;
    // Looked up by name and not by position, so this test does not depend on the order of the
    // rows.
    for (const SExpected& k : kTable) {
      if (std::strcmp(k.name, e->name) == 0) x = &k;
    }
    ASSERT_NE(x, nullptr);
    const std::string path = std::string(ZVK_SOURCE_DIR) + "/qml/palettes/" + x->file;
    std::ifstream in(path, std::ios::binary);
    // The extra parentheses keep this from being parsed as a function declaration.
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Must come before the comparison, which reads e->length bytes from the string. A file that
    // cannot be opened gives an empty string and stops here as well.
    ASSERT_EQ(bytes.size(), e->length) << path;
    EXPECT_EQ(0, std::memcmp(bytes.data(), e->data, e->length)) << path;
    // As the palette list loads them: under the full path, titled by tag or file name.
    CPalette p;
    ASSERT_TRUE(p.Load(fileSystem(), path)) << path;
    // A title tag wins over the file name. It matters for "Rainbow HC", whose file name alone
    // would give "Rainbow High Contrast"; a palette without a tag gets the file name up to its
    // last dot.
    const std::string expected = x->specialColors == 12 || std::strcmp(x->name, "Rainbow HC") == 0 ||
                                         std::strcmp(x->name, "Arctic") == 0 ||
                                         std::strcmp(x->name, "Lava") == 0
                                     ? x->name
                                     : std::string(x->file).substr(0, std::string(x->file).rfind('.'));
    EXPECT_EQ(p.title(), expected) << path;
  }
}

}  // namespace
}  // namespace zvk::reduce
