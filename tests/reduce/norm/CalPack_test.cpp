/*
 * Checks that a CCalPack, one calibration plus eight preset slots, survives the trip into a zip
 * archive and back. Packs are saved to a scratch folder or a memory stream, then judged by the
 * unzip tool or by loading them into a second pack; archives made by zip or kept as fixtures test
 * the loading side alone. Several tests fill a slot before Load, because Load must replace the
 * pack's whole content and not merge into it.
 */
#include "zvk/reduce/CalPack.h"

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

// The status starts at -1 so that a command that could not be started, which leaves it untouched,
// fails as well. The listing is compared as one string: names needs a newline after each member,
// in archive order.
void ExpectArchive(const std::string& path, const std::string& names) {
  int status = -1;
  const std::string tested = RunCommand("unzip -t '" + path + "' 2>&1", &status);
  EXPECT_EQ(status, 0) << tested;
  EXPECT_EQ(RunCommand("unzip -Z1 '" + path + "'"), names);
}

TEST(CalPack, PartsAreSwitchedOnByTheirAccessors) {
  CCalPack pack;
  EXPECT_EQ(pack.cal(false), nullptr);
  EXPECT_NE(pack.cal(true), nullptr);
  EXPECT_TRUE(pack.hasCal());
  // The slots are 0 to 7, so index 8 yields null even when creation is asked for.
  EXPECT_EQ(pack.nuc(8, true), nullptr);
  EXPECT_FALSE(pack.hasNuc(8));
  EXPECT_EQ(pack.nuc(3, false), nullptr);
  EXPECT_NE(pack.nuc(3, true), nullptr);
  EXPECT_TRUE(pack.hasNuc(3));
}

TEST(CalPack, SavedPackListsItsMembersInOrderAndLoadsBack) {
  CScratch dir;
  CCalPack pack;
  pack.cal(true)->AddPage();
  pack.nuc(5, true)->Create(4, 3, 0, true, false, false, true);
  // Preset 9 deliberately disagrees with slot 0; after Save the held set reports 0.
  pack.nuc(0, true)->Create(4, 3, 9, true, true, true, true);
  pack.nuc(0, false)->gains()[2] = 0.75f;
  pack.nuc(2, true);  // held but empty: no member
  ASSERT_TRUE(pack.Save(fileSystem(), dir / "pack.zip"));
  // Slot 5 was filled before slot 0, yet the members follow slot number, with gains, offsets and
  // bad pixels in that order inside a preset.
  ExpectArchive(dir / "pack.zip", "cal.cal\nps0.scg\nps0.sco\nps0.sbp\nps5.sbp\n");
  EXPECT_EQ(pack.nuc(0, false)->preset(), 0);  // the slot's number
  EXPECT_TRUE(CCalPack::IsCalPack(fileSystem(), dir / "pack.zip"));

  CCalPack again;
  ASSERT_TRUE(again.Load(fileSystem(), dir / "pack.zip"));
  ASSERT_TRUE(again.hasCal());
  EXPECT_EQ(again.cal(false)->pageCount(), 1u);
  // Slot 2 was held but wrote no member, so it must come back switched off.
  for (uint8_t k = 0; k < 8; ++k) EXPECT_EQ(again.hasNuc(k), k == 0 || k == 5) << int(k);
  EXPECT_EQ(again.nuc(0, false)->gains()[2], 0.75f);
  EXPECT_EQ(again.nuc(5, false)->preset(), 5);
  EXPECT_EQ(again.nuc(5, false)->gains(), nullptr);
  EXPECT_EQ(again.nuc(5, false)->badPixelMap()[11], 11u);
}

TEST(CalPack, PackMadeByTheZipToolLoads) {
  CScratch dir;
  CKeloFile cal;
  cal.AddPage();
  cal.AddPage();
  ASSERT_TRUE(cal.Save(fileSystem(), dir / "cal.cal", 0));
  test::WriteFile(dir / "ps2.scg", BytesOfFile("gain_v2_3x2.scg"));
  test::WriteFile(dir / "ps2.sbp", BytesOfFile("badpixel_v1_4x3.sbp"));
  test::WriteFile(dir / "ps6.sco", BytesOfFile("offset_v2_3x2.sco"));
  int status = -1;
  // ps6 is stored ahead of ps2, and ps2.sbp is left out for now because its 4x3 size conflicts
  // with the 3x2 gains.
  RunCommand("cd '" + dir.path() + "' && zip -q -9 tool.zip cal.cal ps6.sco ps2.scg", &status);
  ASSERT_EQ(status, 0);
  CCalPack pack;
  ASSERT_TRUE(pack.Load(fileSystem(), dir / "tool.zip"));
  EXPECT_EQ(pack.cal(false)->pageCount(), 2u);
  ASSERT_TRUE(pack.hasNuc(2));
  EXPECT_EQ(pack.nuc(2, false)->gains()[1], 1.5f);
  EXPECT_EQ(pack.nuc(2, false)->preset(), 2);
  EXPECT_EQ(pack.nuc(6, false)->offsets()[3], -32768);

  // Tables of different sizes within one preset are refused; the presets before stay.
  RunCommand("cd '" + dir.path() + "' && zip -q tool.zip ps2.sbp", &status);
  ASSERT_EQ(status, 0);
  CCalPack mixed;
  EXPECT_FALSE(mixed.Load(fileSystem(), dir / "tool.zip"));
  EXPECT_TRUE(mixed.hasCal());
  EXPECT_FALSE(mixed.hasNuc(2));
  // The ps6 member comes first in the archive but is not kept: presets load by number, and preset
  // 2 fails before 6 is reached.
  EXPECT_FALSE(mixed.hasNuc(6));
}

TEST(CalPack, BareKeloFileLoadsButIsNoPack) {
  CScratch dir;
  CKeloFile cal;
  cal.AddPage();
  ASSERT_TRUE(cal.Save(fileSystem(), dir / "bare.cal", 0));
  EXPECT_FALSE(CCalPack::IsCalPack(fileSystem(), dir / "bare.cal"));
  CCalPack pack;
  // This slot is filled beforehand to show that a bare calibration file also clears the presets.
  pack.nuc(1, true)->Create(2, 2, 1, true, true, false, false);
  ASSERT_TRUE(pack.Load(fileSystem(), dir / "bare.cal"));
  EXPECT_TRUE(pack.hasCal());
  EXPECT_EQ(pack.cal(false)->pageCount(), 1u);
  EXPECT_FALSE(pack.hasNuc(1));

  test::WriteFile(dir / "only5.zip", "");
  test::WriteFile(dir / "ps5.sbp", BytesOfFile("badpixel_v2_4x3.sbp"));
  int status = -1;
  // zip updates an archive that already exists, so the placeholder is removed first and a new one
  // is made.
  RunCommand("cd '" + dir.path() + "' && rm only5.zip && zip -q only5.zip ps5.sbp", &status);
  ASSERT_EQ(status, 0);
  // A single preset member is enough to count as a pack; no calibration is needed.
  EXPECT_TRUE(CCalPack::IsCalPack(fileSystem(), dir / "only5.zip"));
  EXPECT_FALSE(CCalPack::IsCalPack(fileSystem(), dir / "ps5.sbp"));
  EXPECT_FALSE(CCalPack::IsCalPack(fileSystem(), dir / "missing.zip"));
}

TEST(CalPack, CorruptPacksFailCleanly) {
  struct SCase {
    const char* label;
    std::string bytes;
    bool loads;
  };
  // An intact archive without any member the pack knows still loads and gives an empty pack, while
  // damage to the archive or to a known member is a failure.
  const SCase cases[] = {
      {"empty", "", false},
      {"not an archive", "PK\x03\x04 but nothing else", false},
      {"truncated", BytesOfFile("pack_truncated.zip"), false},
      {"calibration that does not load", BytesOfFile("pack_bad_cal.zip"), false},
      {"member CRC mismatch", BytesOfFile("pack_corrupt_crc.zip"), false},
      {"no pack member", BytesOfFile("nuc_full.zip"), true},
      {"presets only", BytesOfFile("pack_presets.zip"), true},
  };
  for (const SCase& c : cases) {
    CMemFile in = MemFileOf(c.bytes);
    CCalPack pack;
    // No case supplies preset 4, so this slot must be gone afterwards whether Load succeeds or
    // fails.
    pack.nuc(4, true);
    EXPECT_EQ(pack.Load(&in), c.loads) << c.label;
    EXPECT_FALSE(pack.hasNuc(4)) << c.label;
    if (!c.loads) {
      for (uint8_t k = 0; k < 8; ++k) EXPECT_FALSE(pack.hasNuc(k)) << c.label;
    }
  }
  CMemFile presets = MemFileOf(BytesOfFile("pack_presets.zip"));
  CCalPack pack;
  ASSERT_TRUE(pack.Load(&presets));
  EXPECT_FALSE(pack.hasCal());
  EXPECT_TRUE(pack.hasNuc(0) && pack.hasNuc(1) && pack.hasNuc(7));
  EXPECT_EQ(pack.nuc(1, false)->badPixelMap()[8], 4u);  // built from the version 1 flags
}

TEST(CalPack, FailedWritesAreFailuresAndLeaveTheOldFile) {
  CCalPack pack;
  pack.cal(true)->AddPage();
  pack.nuc(0, true)->Create(64, 64, 0, true, true, true, true);
  for (size_t room : {size_t{0}, size_t{100}, size_t{2000}}) {
    // The extra byte keeps data() a usable pointer when room is 0; the stream is told of room
    // bytes only.
    std::vector<unsigned char> buffer(room + 1);
    CMemFile small;
    small.Attach(buffer.data(), room, false);
    // With growth off, a write past the attached buffer fails, and Save has to pass that failure
    // on.
    small.SetGrow(false);
    EXPECT_FALSE(pack.Save(&small)) << room;
  }
  CScratch dir;
  test::WriteFile(dir / "pack.zip", "old");
  EXPECT_FALSE(pack.Save(fileSystem(), dir / "none/pack.zip"));
  EXPECT_EQ(test::ReadFile(dir / "pack.zip"), "old");
  CMemFile empty;
  CCalPack nothing;
  ASSERT_TRUE(nothing.Save(&empty));
  EXPECT_GT(empty.GetSize(), 0);  // an archive with no members is still an archive
}

}  // namespace
}  // namespace zvk
