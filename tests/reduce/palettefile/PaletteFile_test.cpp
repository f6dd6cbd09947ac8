// Palette files: telling the forms apart, the binary form and its extension, the text
// forms, the file-system wrappers and the writer.

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <climits>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "../../core/FsTestSupport.h"
#include "PaletteTestUtil.h"
#include "zvk/File.h"
#include "zvk/reduce/PaletteFile.h"
#include "PaletteIO.h"

namespace zvk::reduce {
namespace {

using test::SBytes;
using test::Stream;

// Reads a special colour that the test expects to exist. The check is non-fatal because fatal
// gtest assertions cannot be used in a function that returns a value, so after a miss the caller
// goes on with whatever the lookup left.
uint32_t Special(const CPalette& p, const char* name) {
  uint32_t c = 0xDEADBEEF;
  EXPECT_TRUE(p.GetSpecialColor(name, c)) << name;
  return c;
}

// Returns a copy of the colours, or an empty list if there is no such palette. The comparison is
// exact, so a palette stored as "ROI" would not be found here although CPalette's own lookups
// ignore case.
std::vector<SRGB> Roi(const CPalette& p) {
  for (const auto& sp : p.specialPalettes()) {
    if (sp.name == "roi") return sp.colors;
  }
  return {};
}

bool Same(SRGB a, SRGB b) { return a.r == b.r && a.g == b.g && a.b == b.b; }

TEST(PaletteFile, ChoosesTheFormFromNameAndContent) {
  // A comma list padded to exactly 768 bytes: a ".rpal" of 768 bytes still goes through
  // the content test and reads as text; one byte more and the name alone decides.
  std::string text;
  for (int k = 0; k < 256; ++k) text += "1, 2, 3\n";
  // The 256 lines of 8 bytes make 2048, and this cuts them to 768, exactly 96 whole lines. Entries
  // 96 to 255 have no line of their own and repeat the last values, which is why entry 255 can be
  // checked.
  text.resize(768, '#');
  CMemFile f = Stream(text);
  CPalette p;
  ASSERT_TRUE(p.Load(&f, "x.RPAL"));
  EXPECT_TRUE(Same(p.colors()[255], {1, 2, 3}));

  text += '\n';
  CMemFile g = Stream(text);
  // The dot in the directory name must not count: the extension is that of the last path
  // component, and so is the title "x".
  ASSERT_TRUE(p.Load(&g, "dir.pal/x.rpal"));
  EXPECT_TRUE(Same(p.colors()[0], {'1', ',', ' '}));  // raw bytes
  EXPECT_EQ(p.title(), "x");

  // A byte at or above 0x80 in 768 bytes: binary; in 700 bytes: no palette at all.
  CMemFile bin = Stream(SBytes().colors().b);
  ASSERT_TRUE(p.Load(&bin, "a.pal"));
  EXPECT_TRUE(Same(p.colors()[10], {10, 245, 0x80}));
  EXPECT_TRUE(p.stops().empty());

  CPalette q;
  // The marker shows that a failed load leaves the colours alone, while the tags and the two
  // default stops are already gone.
  q.colors()[3] = {9, 9, 9};
  std::vector<uint8_t> shortBytes = SBytes().colors().b;
  shortBytes.resize(700);
  CMemFile s = Stream(shortBytes);
  EXPECT_FALSE(q.Load(&s, "b.pal"));
  EXPECT_TRUE(q.tags().empty());
  EXPECT_TRUE(q.stops().empty());
  EXPECT_TRUE(Same(q.colors()[3], {9, 9, 9}));
}

TEST(PaletteFile, ReadsTheBinaryExtension) {
  SBytes b;
  // After the 768 colour bytes come a flag byte, the number of stops, 7 bytes for each stop
  // (position and colour) and the magic that opens the extension.
  b.colors().u8(1).u32(2).u32(0).rgb(1, 2, 3).u32(255).rgb(4, 5, 6).magic();
  b.u32(3);
  // A record's size counts itself: 4 bytes of size, 4 of name length and 3 of colour make 11, plus
  // the name. The records of special palettes and tags have three 4-byte fields, hence the 12
  // below.
  b.u32(11 + 5).u32(5).text("below").rgb(7, 8, 9);
  b.u32(11 + 5).u32(600).text("xxxxx").rgb(0, 0, 0);  // name too long: skipped by its size
  b.u32(11 + 5).u32(5).text("ABOVE").rgb(10, 11, 12);
  b.u32(1).u32(12 + 3 + 6).u32(3).text("roi").u32(2).rgb(1, 1, 1).rgb(2, 2, 2);
  b.u32(1).u32(12 + 5 + 3).u32(5).text("title").u32(3).text("Abc");
  CMemFile f = Stream(b.b);
  CPalette p;
  ASSERT_TRUE(p.Load(&f, "ignored.pal"));
  ASSERT_EQ(p.stops().size(), 2u);
  EXPECT_EQ(p.stops()[1].position, 255);
  // Two of the three records remain. "ABOVE" comes after the one with the overlong name, so
  // finding it shows that the skip landed on the next record.
  ASSERT_EQ(p.specialColors().size(), 2u);
  EXPECT_EQ(p.specialColors()[1].name, "ABOVE");
  EXPECT_EQ(Special(p, "above"), 10u + 256u * 11 + 65536u * 12);
  EXPECT_EQ(Roi(p).size(), 2u);
  EXPECT_EQ(p.title(), "Abc");
  // The four-byte copy of the colours must be refreshed by the load too, with 255 in its fourth
  // byte.
  EXPECT_EQ(p.colors4()[4 * 7 + 3], 255);
}

// Damage after the first 768 bytes never fails a load: the reader stops at the block it cannot
// accept and keeps what it has so far.
TEST(PaletteFile, UnqualifiedBlocksEndTheReadingSuccessfully) {
  struct SCase {
    const char* what;
    SBytes bytes;
    size_t stops;
    size_t specials;
  };
  // The plain auto return type yields a value and not a reference, so each case extends its own
  // builder and none refers to the temporary.
  auto base = [] { return SBytes().colors(); };
  // Counts are judged before any record is read: 257 stops or 512 special colours drop the block,
  // while 200 and 511 are accepted. An accepted count then stands even if the bytes run out, so
  // "truncated stops" still has 200 stops. A refused stop block also ends the reading before the
  // extension, and major version 2 keeps the stops but ignores the records after the magic.
  SCase cases[] = {
      {"one stop", base().u8(1).u32(1).u32(5).rgb(1, 1, 1).magic().u32(0), 0, 0},
      {"stop flag 0", base().u8(0).u32(2), 0, 0},
      {"257 stops", base().u8(1).u32(257), 0, 0},
      {"negative count", base().u8(1).u32(0xFFFFFFFF), 0, 0},
      {"stops, no magic", base().u8(1).u32(0).text("_ZQXPAX_"), 0, 0},
      {"major version 2", base().u8(1).u32(2).u32(0).rgb(0, 0, 0).u32(9).rgb(0, 0, 0).magic(2)
                              .u32(1).u32(16).u32(5).text("below").rgb(1, 2, 3), 2, 0},
      {"512 special colours", base().u8(1).u32(0).magic().u32(512), 0, 0},
      {"huge record size", base().u8(1).u32(0).magic().u32(2).u32(0xFFFFFFF0).u32(1)
                               .text("a").rgb(1, 2, 3), 0, 2},
      {"zero record sizes", base().u8(1).u32(0).magic().u32(511).u32(0).u32(1).text("a")
                                .rgb(1, 2, 3), 0, 511},
      {"truncated record", base().u8(1).u32(0).magic().u32(1).u32(16).u32(5).text("be"), 0, 1},
      {"truncated stops", base().u8(1).u32(200).u32(7), 200, 0},
  };
  for (SCase& c : cases) {
    CMemFile f = Stream(c.bytes.b);
    CPalette p;
    EXPECT_TRUE(p.Load(&f, "t.pal")) << c.what;
    EXPECT_EQ(p.stops().size(), c.stops) << c.what;
    EXPECT_EQ(p.specialColors().size(), c.specials) << c.what;
    EXPECT_TRUE(Same(p.colors()[1], {1, 254, 0x80})) << c.what;
  }
}

TEST(PaletteFile, StopsFromAFileNeverDrawOutsideTheTable) {
  // Positions from a file can be any 32-bit value. The extremes make plain int arithmetic
  // overflow: the span from INT_MIN to INT_MAX needs 33 bits with sign, and mirroring INT_MIN
  // gives 255 + 2147483648, which is above INT_MAX.
  for (int32_t far : {INT_MIN, -1000, 256, 100000, INT_MAX}) {
    SBytes b;
    // The green stop at 128 is the only one certain to lie inside the table, so it is the entry to
    // check. For every far value except INT_MIN the first and last stops share one position, which
    // also leaves the stops out of order.
    b.colors().u8(1).u32(3).u32(static_cast<uint32_t>(far)).rgb(255, 0, 0).u32(128).rgb(0, 255, 0)
        .u32(static_cast<uint32_t>(far == INT_MIN ? INT_MAX : far)).rgb(0, 0, 255);
    CMemFile f = Stream(b.b);
    CPalette p;
    ASSERT_TRUE(p.Load(&f, "far.pal"));
    ASSERT_EQ(p.stops().size(), 3u);
    EXPECT_TRUE(p.Rasterize());
    EXPECT_TRUE(Same(p.colors()[128], {0, 255, 0})) << far;
    EXPECT_TRUE(p.Invert());
    // Mirroring moves the green stop to 255 - 128 = 127.
    EXPECT_TRUE(Same(p.colors()[127], {0, 255, 0})) << far;
  }
}

TEST(PaletteFile, PlainListsRepeatWhatALineLacks) {
  std::string comma = "# comment is entry 0 here\n";
  // Negative numbers keep their low byte, so -49 is stored as 207 and -199 as 57.
  for (int k = 1; k < 200; ++k) comma += std::to_string(k) + " , 7 , " + std::to_string(-k) + "\n";
  // Replacing zero characters is an insertion. The empty line takes entry 50 for itself and shifts
  // each later number by one, so the line of 50 lands in entry 51.
  comma.replace(comma.find("50 , 7"), 0, "\n");  // an empty line repeats entry 49
  CMemFile f = Stream(comma);
  CPalette p;
  // With an empty path there is no file name to take a title from, hence no title tag below.
  ASSERT_TRUE(p.Load(&f, ""));
  EXPECT_TRUE(Same(p.colors()[0], {1, 7, 255}));  // the first data line's values
  EXPECT_TRUE(Same(p.colors()[49], {49, 7, 207}));
  EXPECT_TRUE(Same(p.colors()[50], {49, 7, 207}));
  EXPECT_TRUE(Same(p.colors()[51], {50, 7, 206}));
  // The line of 199 fills entry 200, and the remaining entries repeat it.
  EXPECT_TRUE(Same(p.colors()[255], {199, 7, 57}));
  EXPECT_TRUE(p.specialColors().empty());
  EXPECT_FALSE(p.HasTag("title"));

  std::string blank;
  // The second column runs from 256 to 511 and keeps its low byte, so it equals the first. What
  // follows the carriage return is ignored.
  for (int k = 0; k < 256; ++k) blank += std::to_string(k) + "\t" + std::to_string(256 + k) + " 3\r junk\n";
  CMemFile g = Stream(blank);
  ASSERT_TRUE(p.Load(&g, "/p/Blank List.pal"));
  EXPECT_TRUE(Same(p.colors()[255], {255, 255, 3}));
  EXPECT_TRUE(Same(p.colors()[1], {1, 1, 3}));
  EXPECT_EQ(p.title(), "Blank List");
}

TEST(PaletteFile, HeaderListWithoutSpecialLines) {
  std::string text = "# S = 0\n0, 10\n";
  for (int k = 0; k < 10; ++k) text += std::to_string(10 * k) + " 1 2\n";
  // This goes before the fourth colour line. Were it counted, "analysis" would take its colour
  // from here and not from the line that starts with 30.
  text.insert(text.find("30 1 2"), "72 , 153 , 45\n");  // blanks before commas: skipped
  CMemFile f = Stream(text);
  CPalette p;
  ASSERT_TRUE(p.Load(&f, "h.pal"));
  EXPECT_FALSE(p.HasSpecialPalette("roi"));
  // Colour lines 1 to 8 pass through table positions 0 to 7.
  EXPECT_EQ(Special(p, "isotherm1"), 10u + 256 + 2 * 65536);
  EXPECT_EQ(Special(p, "below"), 40u + 256 + 2 * 65536);
  EXPECT_EQ(Special(p, "overflow"), 80u + 256 + 2 * 65536);
  EXPECT_EQ(Special(p, "analysis"), 30u + 256 + 2 * 65536);  // the skipped line counts not
  // N = 10: line c covers entries whose 10 / 256 steps fall on c.
  EXPECT_TRUE(Same(p.colors()[0], {0, 1, 2}));
  EXPECT_TRUE(Same(p.colors()[255], {90, 1, 2}));
  EXPECT_TRUE(Same(p.colors()[26], {10, 1, 2}));
}

// Covers the form with bracketed sections. Only the [palette] lines are converted from YCrCb; the
// special colours below them are taken as plain RGB. The count may be hexadecimal, and a line may
// use blanks or commas.
TEST(PaletteFile, SectionedColoursAreStudioRangeYCrCb) {
  std::string text =
      "[Version]\nmajor=1\n[noOfColors]\n0x3\n[palette]\n16 128 128\n235, 128, 128\n"
      "137 40 58\n[specialColors]\n1 2 3\n4 5 6\n7 8 9\n10 11 12\n13 14 15\nname=  Mine \t\n";
  CMemFile f = Stream(text);
  CPalette p;
  ASSERT_TRUE(p.Load(&f, "other.pal"));
  EXPECT_TRUE(Same(p.colors()[0], {0, 0, 0}));
  EXPECT_TRUE(Same(p.colors()[100], {255, 255, 254}));
  // The second number is Cr and the third Cb. With the usual studio-range formula, green for 137
  // 40 58 is 1.164 * 121 + 0.813 * 88 + 0.391 * 70, about 239.8 and cut to 239; with the two
  // swapped it would be near 232.
  EXPECT_TRUE(Same(p.colors()[255], {0, 239, 0}));
  // The name line wins over the file name, with the blanks and the tab around it trimmed.
  EXPECT_EQ(p.title(), "Mine");
  EXPECT_EQ(Special(p, "segmentationAbove"), 1u + 2 * 256 + 3 * 65536);
  EXPECT_EQ(Special(p, "isotherm1"), 13u + 14 * 256 + 15 * 65536);
  ASSERT_EQ(Roi(p).size(), 1u);  // only isotherm1 is there
}

TEST(PaletteFile, EntryMapSpreadsTheLines) {
  auto map = palette_text::EntryMap(120);
  EXPECT_EQ(map[2], 0);
  EXPECT_EQ(map[3], 1);
  EXPECT_EQ(map[254], 119);
  EXPECT_EQ(map[255], 119);
  EXPECT_EQ(palette_text::EntryMap(240)[1], 0);
  EXPECT_EQ(palette_text::EntryMap(512)[3], 6);
  EXPECT_EQ(palette_text::EntryMap(1)[200], 0);
  // This value depends on single precision: INT_MAX becomes 2^31 as a float, so the step is
  // exactly 8388608. Exact integer arithmetic would give one less.
  EXPECT_EQ(palette_text::EntryMap(INT_MAX)[255], 255LL * 8388608);
}

class PaletteFileSystem : public ::testing::Test {
 protected:
  // The prefix becomes part of the file name, so it also appears in any title derived from it,
  // such as "h15_saved".
  std::string Path(const std::string& name) { return ::testing::TempDir() + "/h15_" + name; }
  std::vector<uint8_t> Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

TEST_F(PaletteFileSystem, SaveWritesTheBinaryFormAndReadsBack) {
  CPalette p;
  p.stops().push_back({128, {255, 0, 0}});
  // push_back put 128 behind 255; the swap restores ascending order.
  std::swap(p.stops()[1], p.stops()[2]);  // 0, 128, 255
  p.SetSpecialColor("clipWarning", 0x00123456);
  const SRGB roi[2] = {{1, 2, 3}, {4, 5, 6}};
  p.SetSpecialPalette("roi", roi, 2);
  p.SetTag("comment", "two words");
  const std::string path = Path("saved.pal");
  ASSERT_TRUE(p.Save(fileSystem(), path));
  // In order: colours, flag and stop count, three stops of 7, magic, then each record group behind
  // its 4-byte count. The colour takes 11 + 11 bytes, the roi palette 12 + 3 + 6, the title tag 12
  // + 5 + 9 and the comment tag 12 + 7 + 9.
  EXPECT_EQ(Bytes(path).size(), 768u + 5 + 21 + 10 + 4 + 22 + 4 + 21 + 4 + 26 + 28);

  CPalette q;
  ASSERT_TRUE(q.Load(fileSystem(), path));
  // The test never calls Rasterize, so this red is there because Save draws the stops before it
  // writes.
  EXPECT_TRUE(Same(q.colors()[128], {255, 0, 0}));
  EXPECT_TRUE(Same(q.colors()[64], p.colors()[64]));
  EXPECT_EQ(q.stops().size(), 3u);
  EXPECT_EQ(Special(q, "clipWarning"), 0x00123456u);
  EXPECT_EQ(Roi(q).size(), 2u);
  EXPECT_EQ(q.title(), "Grayscale");

  // One stop: written, but read back without stops and extension.
  p.stops().resize(1);
  ASSERT_TRUE(p.Save(fileSystem(), path));
  ASSERT_TRUE(q.Load(fileSystem(), path));
  EXPECT_TRUE(q.stops().empty());
  EXPECT_TRUE(q.specialColors().empty());
  EXPECT_EQ(q.title(), "h15_saved");
}

TEST_F(PaletteFileSystem, FailuresLeaveFilesAndColoursAlone) {
  CPalette p;
  EXPECT_FALSE(p.Save(fileSystem(), Path("no/such/dir/x.pal")));
  EXPECT_FALSE(p.Load(fileSystem(), Path("missing.pal")));

  // 256 colours and the five special slots; a failed load must leave all of them alone.
  SRGB flat[261];
  for (SRGB& c : flat) c = {1, 2, 3};
  EXPECT_FALSE(LoadPalette(flat, fileSystem(), Path("missing.pal")));
  EXPECT_TRUE(Same(flat[260], {1, 2, 3}));

  const std::string path = Path("flat.pal");
  ASSERT_TRUE(CPalette().Save(fileSystem(), path));
  ASSERT_TRUE(LoadPalette(flat, fileSystem(), path));
  EXPECT_TRUE(Same(flat[200], {200, 200, 200}));
  EXPECT_TRUE(Same(flat[260], {128, 0, 128}));
}

// The file-size limit makes the disk refuse the bytes past 512, as a full disk would: the
// save reports the failure and the palette saved before stays, with nothing left beside it.
TEST_F(PaletteFileSystem, AFailedWriteKeepsTheOldFile) {
  const std::filesystem::path dir = Path("short_write");
  // Clears what an aborted earlier run may have left, since a fatal failure skips the clean-up at
  // the end and the entry count below needs an empty start.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string path = (dir / "old.pal").string();
  CPalette old;
  old.New();  // no stops, so saving draws nothing over the colour
  old.colors()[5] = {1, 2, 3};
  ASSERT_TRUE(old.Save(fileSystem(), path));
  const std::vector<uint8_t> before = Bytes(path);

  CPalette bigger;
  bigger.SetTag("comment", std::string(900, 'x'));
  bool ok = true;
  {
    // The inner block limits the cap's lifetime to the save, so the checks and the reload run
    // after its destructor.
    zvk::test::CFileSizeCap cap(512);
    // Without a working limit the save would succeed and the test would prove nothing, so it stops
    // here.
    ASSERT_TRUE(cap.active());
    ok = bigger.Save(fileSystem(), path);
  }

  EXPECT_FALSE(ok);
  EXPECT_EQ(Bytes(path), before);
  size_t entries = 0;
  for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(dir)) ++entries;
  // Only old.pal may remain; a partly written temporary file would make it two.
  EXPECT_EQ(entries, 1u);
  CPalette back;
  ASSERT_TRUE(back.Load(fileSystem(), path));
  EXPECT_TRUE(Same(back.colors()[5], {1, 2, 3}));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace zvk::reduce
