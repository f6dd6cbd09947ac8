/*
 * Checks CNucFile, a set of gain, offset and bad-pixel tables that share one size and one preset,
 * any of which may be absent. Sets are created, saved as an archive or as separate tables, and
 * loaded back through a path or a stream. The rule behind most checks is that a table held by the
 * set always has the set's size, also after a failed Load. Tables held before a Load are dropped,
 * whereas the size changes only when a table is read.
 */
#include "zvk/reduce/NucFile.h"

#include "NormTestSupport.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/NormFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace zvk {
namespace {

using test::BytesOfFile;
using test::CScratch;
using test::MemFileOf;
using test::RunCommand;

// `unzip -t` accepts the archive, and `unzip -Z1` lists exactly `names` in that order.
void ExpectArchive(const std::string& path, const std::string& names) {
  int status = -1;
  // Joining the error output to the standard output puts the tool's own message into the text
  // shown on failure.
  const std::string tested = RunCommand("unzip -t '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << tested;
  EXPECT_EQ(RunCommand("unzip -Z1 '" + path + "'"), names);
}

// Needs a width of at least 2: pixel 1 is flagged and takes its value from pixel 0 on its left.
CNucFile FullSet(uint16_t width, uint16_t height, uint8_t preset) {
  CNucFile set;
  set.Create(width, height, preset, true, true, true, true);
  for (uint32_t i = 0; i < set.numPixels(); ++i) {
    set.gains()[i] = 1.0f + 0.5f * i;
    // The index is unsigned, so past 33 the subtraction wraps, and the cast brings the negative
    // value back: 34 gives 100 - 102 = -2.
    set.offsets()[i] = static_cast<int16_t>(100 - 3 * i);
  }
  set.badPixelFlags()[1] = 1;
  // Setting a flag through the pointer leaves the map as it was, so the map is derived again here.
  CNormFile::SetupBPSubs(set.badPixelFlags(), set.badPixelMap(), width, height);
  return set;
}

TEST(NucFile, CreateSizesAndFillsTheChosenTables) {
  CNucFile set;
  // After size and preset, the first switch asks for starting values (gain 1, each pixel mapped to
  // itself); the others choose gains, offsets and bad pixels. A table not chosen is null.
  set.Create(4, 3, 2, true, true, false, true);
  EXPECT_EQ(set.numPixels(), 12u);
  EXPECT_EQ(set.gains()[11], 1.0f);
  EXPECT_EQ(set.offsets(), nullptr);
  EXPECT_EQ(set.badPixelMap()[7], 7u);
  set.gains()[0] = 3.0f;
  set.Create(4, 4, 2, false, true, true, false);  // kept entries keep their values
  EXPECT_EQ(set.gains()[0], 3.0f);
  // Without starting values, the four entries added by growing from 12 to 16 are 0, not the
  // neutral gain 1.
  EXPECT_EQ(set.gains()[15], 0.0f);
  EXPECT_EQ(set.offsets()[15], 0);
  EXPECT_EQ(set.badPixelFlags(), nullptr);

  CNucFile moved(std::move(set));
  // Reading the moved-from set is intended: it must have given up its tables, so that both sets
  // never hold the same ones.
  EXPECT_EQ(set.gains(), nullptr);
  EXPECT_EQ(moved.gains()[0], 3.0f);
  CNucFile copy = moved;
  copy.gains()[0] = 5.0f;
  // A copy has tables of its own, so changing it leaves the source alone.
  EXPECT_EQ(moved.gains()[0], 3.0f);
  moved.Destroy();
  EXPECT_EQ(moved.width(), 0);
  EXPECT_EQ(moved.gains(), nullptr);
}

TEST(NucFile, ArchiveHoldsOnlyThePresentTablesAndLoadsBack) {
  CScratch dir;
  CNucFile badOnly;
  badOnly.Create(6, 5, 0, true, false, false, true);
  ASSERT_TRUE(badOnly.Save(fileSystem(), dir / "bad.nuc"));
  ExpectArchive(dir / "bad.nuc", "badPixel.sbp\n");
  CNucFile loaded;
  ASSERT_TRUE(loaded.Load(fileSystem(), dir / "bad.nuc"));
  EXPECT_EQ(loaded.gains(), nullptr);
  EXPECT_EQ(loaded.offsets(), nullptr);
  ASSERT_NE(loaded.badPixelMap(), nullptr);
  // No flag was set, so each of the 6 * 5 = 30 pixels still maps to itself after loading.
  for (uint32_t i = 0; i < 30; ++i) {
    EXPECT_EQ(loaded.badPixelFlags()[i], 0);
    EXPECT_EQ(loaded.badPixelMap()[i], i);
  }

  const CNucFile full = FullSet(5, 4, 3);
  ASSERT_TRUE(full.Save(fileSystem(), dir / "full.nuc"));
  ExpectArchive(dir / "full.nuc", "gain.scg\noffset.sco\nbadPixel.sbp\n");
  // Every member carries the preset in its subframe field (bytes 6 and 7).
  const std::string subframes = RunCommand(
      std::string(ZVK_PYTHON3) + " -c \"import zipfile,struct,sys; z=zipfile.ZipFile(sys.argv[1]); "
      "print(' '.join(str(struct.unpack_from('<H', z.read(n), 6)[0]) for n in z.namelist()))\" '" +
      dir / "full.nuc" + "'");
  EXPECT_EQ(subframes, "3 3 3\n");
  CNucFile again;
  ASSERT_TRUE(again.Load(fileSystem(), dir / "full.nuc"));
  EXPECT_EQ(again.preset(), 3);
  EXPECT_EQ(again.width(), 5);
  EXPECT_EQ(again.height(), 4);
  EXPECT_EQ(std::vector<float>(again.gains(), again.gains() + 20),
            std::vector<float>(full.gains(), full.gains() + 20));
  EXPECT_EQ(again.offsets()[19], full.offsets()[19]);
  EXPECT_EQ(again.badPixelMap()[1], 0u);
}

TEST(NucFile, LooseGroupsByExtensionOrBase) {
  CScratch dir;
  const CNucFile full = FullSet(3, 3, 4);
  {
    CMemFile g, o, b;
    ASSERT_TRUE(full.SaveTables(&g, &o, &b));
    test::WriteFile(dir / "nuc.scg", test::TextOf(g));
    test::WriteFile(dir / "nuc.sco", test::TextOf(o));
    test::WriteFile(dir / "nuc.SBP", test::TextOf(b));  // only the extension given is matched
  }
  // No file is called nuc.SCO, yet this name finds both tables just as the bare base name does.
  for (const std::string name : {"nuc.scg", "nuc.SCO", "nuc"}) {
    CNucFile set;
    ASSERT_TRUE(set.Load(fileSystem(), dir / name)) << name;
    EXPECT_NE(set.gains(), nullptr) << name;
    EXPECT_NE(set.offsets(), nullptr) << name;
    EXPECT_EQ(set.badPixelFlags(), nullptr) << name;  // nuc.sbp does not exist
    EXPECT_EQ(set.preset(), 4) << name;
  }
  // An existing file of the base name is an archive, not a loose group.
  test::WriteFile(dir / "nuc", "not a zip archive");
  CNucFile set;
  EXPECT_FALSE(set.Load(fileSystem(), dir / "nuc"));
  EXPECT_FALSE(set.Load(fileSystem(), dir / "none"));

  // A ".scg" file holding an offset table gives no gains; alone, no table at all.
  CMemFile o;
  ASSERT_TRUE(CNormFile::SaveOffsetTable(&o, 3, 3, 0, full.offsets()));
  test::WriteFile(dir / "odd.scg", test::TextOf(o));
  CNucFile odd;
  // The set starts with tables and a 7x7 size to show that Load drops the tables, succeeds without
  // finding a new one, and leaves the size alone.
  odd.Create(7, 7, 1, true, true, false, false);
  ASSERT_TRUE(odd.Load(fileSystem(), dir / "odd.scg"));
  EXPECT_EQ(odd.gains(), nullptr);
  EXPECT_EQ(odd.offsets(), nullptr);
  EXPECT_EQ(odd.width(), 7);  // nothing read: the size stays
}

TEST(NucFile, VersionOneBadPixelMemberGetsABuiltMap) {
  CScratch dir;
  test::WriteFile(dir / "badPixel.sbp", BytesOfFile("badpixel_v1_4x3.sbp"));
  int status = -1;
  // The member has to bear the name that Save gives to the bad-pixel table, since that is how Load
  // finds it.
  RunCommand("cd '" + dir.path() + "' && zip -q nuc.zip badPixel.sbp", &status);
  ASSERT_EQ(status, 0);
  CNucFile set;
  ASSERT_TRUE(set.Load(fileSystem(), dir / "nuc.zip"));
  EXPECT_EQ(set.width(), 4);
  // Pixel 1 takes its left neighbour; pixel 8, at (0, 2), takes 8 - 4 = 4 from above.
  EXPECT_EQ(set.badPixelMap()[1], 0u);
  EXPECT_EQ(set.badPixelMap()[8], 4u);
}

// Truncated, corrupt, mixed and oversized archives: a clean false, never a table that
// disagrees with the set's size.
TEST(NucFile, CorruptArchivesFailCleanly) {
  CMemFile good;
  ASSERT_TRUE(FullSet(3, 2, 0).Save(&good));
  const std::string whole = test::TextOf(good);
  struct SCase {
    const char* label;
    std::string bytes;
    bool loads;
  };
  // The end record of a zip archive fills the last 22 bytes, so cutting 40 also removes 18 bytes
  // of the central directory. An archive without any of the set's members is still a success, with
  // no tables.
  const SCase cases[] = {
      {"empty", "", false},
      {"not a zip archive", BytesOfFile("gain_v2_3x2.scg"), false},
      {"truncated", whole.substr(0, whole.size() / 2), false},
      {"cut inside the central directory", whole.substr(0, whole.size() - 40), false},
      {"member CRC mismatch", BytesOfFile("nuc_corrupt_crc.zip"), false},
      {"tables of different sizes", BytesOfFile("nuc_mixed_sizes.zip"), false},
      {"sound", BytesOfFile("nuc_full.zip"), true},
      {"an archive of other members", BytesOfFile("pack_presets.zip"), true},
  };
  for (const SCase& c : cases) {
    CMemFile in = MemFileOf(c.bytes);
    CNucFile set;
    // Offsets are present at the start, so finding none afterwards shows that the old table was
    // dropped.
    set.Create(9, 9, 6, true, false, true, false);
    EXPECT_EQ(set.Load(&in), c.loads) << c.label;
    if (!c.loads && set.offsets() == nullptr) {
      EXPECT_EQ(set.width(), 9) << c.label;  // the size is as before when nothing loaded
    }
    for (const void* table : {static_cast<const void*>(set.gains()),
                              static_cast<const void*>(set.badPixelMap())}) {
      // Any table still held must be 3x2, that is 6 pixels; 81 would mean that the old 9x9 size
      // had survived beside a new table.
      if (table) {
        EXPECT_EQ(set.numPixels(), 6u) << c.label;
      }
    }
  }
  CMemFile mixed = MemFileOf(BytesOfFile("nuc_mixed_sizes.zip"));
  CNucFile set;
  set.Create(2, 2, 1, true, true, true, true);
  EXPECT_FALSE(set.Load(&mixed));
  // One table may have been read before the sizes clash, so a failed load has to drop what it
  // already took and keep the old size.
  EXPECT_EQ(set.gains(), nullptr);
  EXPECT_EQ(set.badPixelFlags(), nullptr);
  EXPECT_EQ(set.width(), 2);
}

TEST(NucFile, FailedWritesAreFailuresAndLeaveTheOldFile) {
  const CNucFile full = FullSet(40, 30, 0);
  // The rooms grow so that saving runs out of space at different points, from the first byte
  // onwards; each time the result must be false.
  for (size_t room : {size_t{0}, size_t{30}, size_t{600}, size_t{3000}}) {
    std::vector<unsigned char> buffer(room + 1);
    CMemFile small;
    small.Attach(buffer.data(), room, false);  // writes stop at the end of the buffer
    small.SetGrow(false);
    EXPECT_FALSE(full.Save(&small)) << room;
  }
  CScratch dir;
  test::WriteFile(dir / "old.nuc", "old content");
  EXPECT_FALSE(full.Save(fileSystem(), dir / "missing/old.nuc"));
  EXPECT_EQ(test::ReadFile(dir / "old.nuc"), "old content");
  ASSERT_TRUE(full.Save(fileSystem(), dir / "old.nuc"));
  // Replacing an existing file must leave nothing beside it, such as a temporary file.
  EXPECT_EQ(test::ListDir(dir.path()), std::vector<std::string>{"old.nuc"});
}

}  // namespace
}  // namespace zvk
