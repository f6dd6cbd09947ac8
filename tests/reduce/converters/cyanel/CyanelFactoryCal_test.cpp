// The Cyanel factory-calibration record: both stored forms against fixtures written by
// python struct (testdata/reduce/cyanel/make_fixtures.py), the refused and damaged bodies,
// and the copy.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/MemFile.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::test {
namespace {

using reduce::CCyanelFactoryCalReduceObject;

// A file that cannot be opened yields an empty vector and no error, so a wrong path shows up later
// as a failed size check or load.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(ZVK_TESTDATA_DIR) + "/reduce/cyanel/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The position is moved back to the start after writing, otherwise a load would begin at the end
// of the data. An empty input skips the write and gives an empty stream.
CMemFile Stream(const std::vector<uint8_t>& bytes) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  return file;
}

// Tests compare records through these bytes, which covers the stored fields in one step.
std::vector<uint8_t> Saved(CCyanelFactoryCalReduceObject& record) {
  CMemFile file;
  EXPECT_TRUE(record.Save(&file, 0));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// The order is the fixtures' numbering and must not change: R stands at index 19 and so holds
// 19.25, and TMin at index 31 holds 31.25.
std::vector<float*> Floats(CCyanelFactoryCalReduceObject& r) {
  std::vector<float*> v = {&r.AtmA1, &r.AtmA2, &r.AtmB1, &r.AtmB2, &r.AtmX, &r.TCPGain, &r.TCPR, &r.TCPB,
                           &r.TCPF,  &r.TCP0,  &r.TCP1,  &r.TCP2,  &r.TCP3, &r.TCP4,    &r.TCP5, &r.TCP6,
                           &r.lastDrift, &r.RBFGain, &r.RBFOffset, &r.R, &r.B, &r.F, &r.GLens, &r.GeThick,
                           &r.GeAbs, &r.GeK, &r.TMaxClip, &r.TMaxWarn, &r.TMinWarn, &r.TMinClip, &r.TMax, &r.TMin};
  for (auto field : reduce::kCyanelSensorTemps) v.push_back(&(r.*field));
  for (float& t : r.spareReals) v.push_back(&t);
  v.push_back(&r.spareLast);
  return v;
}

// The fixtures' content: float k holds k + 0.25.
void ExpectFixtureFields(CCyanelFactoryCalReduceObject& r) {
  const std::vector<float*> floats = Floats(r);
  // The named fields make 32, and the sensor temperatures, the spare reals and the last spare
  // bring the list to 43. An assertion here leaves this helper but not the calling test.
  ASSERT_EQ(floats.size(), 43u);
  // A small whole number plus 0.25 is exact in a float, so plain equality is enough.
  for (size_t k = 0; k < floats.size(); ++k) EXPECT_EQ(*floats[k], k + 0.25f) << "float " << k;
  EXPECT_EQ(r.TCPModel, 1u);
  EXPECT_EQ(r.TypeOfLCorr, 2);
  EXPECT_EQ(r.spareShort, -3);
  EXPECT_STREQ(r.spareText32, "first text");
  // The text fills all 16 characters and leaves no room for a terminator, so it is read by length
  // and not as a C string.
  EXPECT_EQ(std::string(r.spareText16a, 16), "ABCDEFGHIJKLMNOP");
  EXPECT_STREQ(r.spareText10[5], "t5");
  EXPECT_STREQ(r.spareTextLast, "last");
}

// A record counts as empty when it saves to the same block as a fresh one. The valid flag is asked
// for separately.
bool AllZero(CCyanelFactoryCalReduceObject& r) {
  CCyanelFactoryCalReduceObject fresh;
  return Saved(r) == Saved(fresh) && !r.valid;
}

TEST(CyanelFactoryCalTest, AFreshRecordIsAnEmptyCalibrationOfEveryFrameAndPreset) {
  CCyanelFactoryCalReduceObject r;
  EXPECT_EQ(r.frame, -1);
  EXPECT_EQ(r.preset, 0xFF);
  EXPECT_EQ(r.stream, 0);
  EXPECT_EQ(r.version, 0x10001u);
  EXPECT_FALSE(r.valid);
  EXPECT_TRUE(r.IsCalObj());
  EXPECT_STREQ(r.GetName(), "CyanelFactoryCal");
  const std::vector<uint8_t> bytes = Saved(r);
  ASSERT_EQ(bytes.size(), 512u);
  // The size is stored low byte first: 0x00 then 0x02 reads as 0x0200, which is 512. The version
  // follows at byte 4, with ones in bytes 4 and 6.
  EXPECT_EQ(bytes[0], 0x00);
  EXPECT_EQ(bytes[1], 0x02) << "size 512";
  EXPECT_EQ(bytes[4], 0x01);
  EXPECT_EQ(bytes[6], 0x01) << "version 0x10001";
  auto made = reduce::reduceObjectFactory()->CreateByTypeID(CCyanelFactoryCalReduceObject::typeID);
  ASSERT_TRUE(made);
  EXPECT_STREQ(made->GetName(), "CyanelFactoryCal");
}

TEST(CyanelFactoryCalTest, BothStoredFormsLoadAndSaveAsTheBlock) {
  const std::vector<uint8_t> block = Fixture("block_v10001.bin");
  ASSERT_EQ(block.size(), 512u);
  struct SCase {
    const char* file;
    // This is the version handed to the load, which selects the stored form. It need not equal the
    // version word inside the file.
    uint32_t version;
  } const cases[] = {
      {"block_v10001.bin", 0x10001}, {"block_v1ffff.bin", 0x10001}, {"older_v10000.bin", 0x10000},
      {"older_v10000.bin", 0x0001},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.file);
    CCyanelFactoryCalReduceObject r;
    CMemFile file = Stream(Fixture(c.file));
    ASSERT_TRUE(r.Load(&file, c.version, 0));
    ExpectFixtureFields(r);
    // Whichever form was read, saving gives the same current block, so a file with another
    // accepted version word does not get that word back.
    EXPECT_EQ(Saved(r), block);
    CCyanelFactoryCalReduceObject again;
    CMemFile saved = Stream(Saved(r));
    ASSERT_TRUE(again.Load(&saved, again.version, 0));
    EXPECT_EQ(Saved(again), block);
  }
}

TEST(CyanelFactoryCalTest, DamagedOrForeignBodiesAreRefused) {
  struct SCase {
    const char* name;
    std::vector<uint8_t> bytes;
    uint32_t version;
    // The older body is taken in field by field, so what was read before the end stays. A refused
    // block leaves nothing behind.
    bool keepsEarlyFields;
  } const cases[] = {
      {"version word 0x20000", Fixture("block_v20000.bin"), 0x10001, false},
      {"size word 0xFFFFFFFF", Fixture("block_huge_size.bin"), 0x10001, false},
      {"truncated block", Fixture("truncated_block.bin"), 0x10001, false},
      {"older body for the block", Fixture("older_v10000.bin"), 0x10001, false},
      {"empty block", {}, 0x10001, false},
      {"size word 0", std::vector<uint8_t>(512, 0), 0x10001, false},
      {"truncated older body", Fixture("truncated_older.bin"), 0x10000, true},
      {"empty older body", {}, 0x10000, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CCyanelFactoryCalReduceObject r;
    // The record starts out dirty, so the checks can tell fields that were cleared from fields
    // that were empty all along.
    r.valid = true;
    r.R = 99.0f;
    CMemFile file = Stream(c.bytes);
    EXPECT_FALSE(r.Load(&file, c.version, 0));
    if (c.keepsEarlyFields) {
      EXPECT_EQ(r.AtmA1, 0.25f);
      EXPECT_EQ(r.TCPModel, 1u);
      // The fixture would hold 31.25 here. The zero shows that fields beyond the cut are cleared
      // and do not keep old content.
      EXPECT_EQ(r.TMin, 0.0f) << "past the end";
    } else {
      EXPECT_TRUE(AllZero(r));
    }
  }
  CCyanelFactoryCalReduceObject r;
  EXPECT_FALSE(r.Load(nullptr, 0x10001, 0));
  EXPECT_FALSE(r.Save(nullptr, 0));
}

TEST(CyanelFactoryCalTest, DuplicateCopiesFieldsAndTextsUpToTheirEnd) {
  CCyanelFactoryCalReduceObject r;
  CMemFile file = Stream(Fixture("block_v10001.bin"));
  ASSERT_TRUE(r.Load(&file, 0x10001, 0));
  r.valid = true;
  r.frame = 7;
  r.preset = 2;
  r.stream = 1;
  // The copy does not take this over: it reports 0x10001, the version of a fresh record.
  r.version = 0x10000;
  // Bytes after a terminator are not text.
  std::memcpy(r.spareTextLast, "ab\0hidden", 9);
  const auto copy = std::dynamic_pointer_cast<CCyanelFactoryCalReduceObject>(r.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->valid);
  EXPECT_EQ(copy->frame, 7);
  EXPECT_EQ(copy->preset, 2);
  EXPECT_EQ(copy->stream, 1);
  EXPECT_EQ(copy->version, 0x10001u);
  // The source is brought to what the copy should hold, with zeros after the text. Otherwise the
  // bytes behind the terminator would make the two blocks differ.
  std::memset(r.spareTextLast, 0, sizeof r.spareTextLast);
  std::memcpy(r.spareTextLast, "ab", 2);
  r.version = 0x10001;
  EXPECT_EQ(Saved(*copy), Saved(r));
  // The copy of a text without a terminator has to stop at the array's length and still keep all
  // 16 characters.
  EXPECT_EQ(std::string(copy->spareText16a, 16), "ABCDEFGHIJKLMNOP");
}

TEST(CyanelFactoryCalTest, DefaultClearsEverythingButTheBase) {
  CCyanelFactoryCalReduceObject r;
  CMemFile file = Stream(Fixture("block_v10001.bin"));
  ASSERT_TRUE(r.Load(&file, 0x10001, 0));
  r.valid = true;
  r.preset = 3;
  r.Default();
  EXPECT_TRUE(AllZero(r));
  // The preset belongs to the base and survives. It is not part of the saved block either, or the
  // comparison with a fresh record would have failed.
  EXPECT_EQ(r.preset, 3);
}

}  // namespace
}  // namespace zvk::test
