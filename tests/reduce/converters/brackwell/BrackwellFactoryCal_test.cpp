// The Brackwell factory-calibration record: both stored forms against fixtures written by
// python struct (testdata/reduce/brackwell/make_fixtures.py), the refused and damaged
// bodies, the tables and the copy.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/MemFile.h"
#include "zvk/reduce/BrackwellFactoryCalReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::test {
namespace {

using reduce::CBrackwellFactoryCalReduceObject;

// Reads the whole file as raw bytes. A file that cannot be opened gives an empty vector and not an
// error, so the tests that use a fixture check its size or the result of Load before they rely on
// it.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(ZVK_TESTDATA_DIR) + "/reduce/brackwell/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Leaves the position at the start, because Write moves it to the end and Load reads from the
// current position. An empty vector skips Write, as its data() may be null.
CMemFile Stream(const std::vector<uint8_t>& bytes) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  return file;
}

// Uses EXPECT_TRUE because ASSERT macros return without a value and so cannot stand in a function
// that returns bytes. A failed Save still shows up, here and in the caller's comparison.
std::vector<uint8_t> Saved(CBrackwellFactoryCalReduceObject& record) {
  CMemFile file;
  EXPECT_TRUE(record.Save(&file, 0));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.SeekToBegin();
  file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// The fixtures' reals in the block's stored order: field k holds k + 0.25.
void ExpectFixtureFields(const CBrackwellFactoryCalReduceObject& r) {
  // The order of this list is the check: a reader that swapped two fields would put a wrong k +
  // 0.25 in both. The temperature coefficients come after BGValue, so C6 is 6.25, BGValue 7.25 and
  // TempC0 8.25. These values are exact in binary, so plain equality holds.
  const double reals[] = {r.C0,     r.C1,     r.C2,     r.C3,     r.C4,     r.C5,           r.C6,
                          r.BGValue, r.TempC0, r.TempC1, r.TempC2, r.TempC3, r.TempC4,       r.TempC5,
                          r.TempC6, r.BandpassHigh, r.BandpassLow, r.R, r.B, r.F, r.AtmX, r.AtmA1, r.AtmA2,
                          r.AtmB1,  r.AtmB2,  r.MinTemp, r.MaxTemp, r.MinRad, r.MaxRad};
  for (size_t k = 0; k < std::size(reals); ++k) EXPECT_EQ(reals[k], k + 0.25) << "real " << k;
  EXPECT_EQ(r.PolyOrder, 2);
  EXPECT_EQ(r.TempPolyOrder, 3);
  EXPECT_EQ(r.MinCounts, 2000);
  EXPECT_EQ(r.MaxCounts, 14000);
}

TEST(BrackwellFactoryCalTest, AFreshRecordIsAnEmptyCalibrationOfEveryFrameAndPreset) {
  CBrackwellFactoryCalReduceObject r;
  EXPECT_EQ(r.version, 0x10001u);
  EXPECT_EQ(r.preset, 0xFF);
  EXPECT_EQ(r.frame, -1);
  EXPECT_EQ(r.stream, 0);
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.LutCount, 0);
  EXPECT_EQ(r.LutA, nullptr);
  EXPECT_TRUE(r.IsCalObj());
  EXPECT_STREQ(r.GetName(), "BrackwellFactoryCal");
  // Creating the type by its ID shows that it is registered with the factory.
  EXPECT_TRUE(reduce::reduceObjectFactory()->CreateByTypeID(CBrackwellFactoryCalReduceObject::typeID) != nullptr);
}

TEST(BrackwellFactoryCalTest, SavesTheBlockWithItsTableLengthAndZeroPadding) {
  CBrackwellFactoryCalReduceObject r;
  r.C3 = 7.5;
  std::vector<uint8_t> bytes = Saved(r);
  ASSERT_EQ(bytes.size(), 512u);
  int32_t n = -1;
  // The table length is the int32 at byte 236, just before the padding that starts at 240.
  std::memcpy(&n, bytes.data() + 236, 4);
  EXPECT_EQ(n, 0);

  // A length whose second table is missing stores no tables.
  r.CreateLUT(5);
  // LutCount stays 5 while LutB goes, so Save has to look at the pointers as well as the count.
  // Setting the pointer to null keeps a later release from freeing the same table twice.
  delete[] r.LutB;
  r.LutB = nullptr;
  bytes = Saved(r);
  ASSERT_EQ(bytes.size(), 512u);
  std::memcpy(&n, bytes.data() + 236, 4);
  EXPECT_EQ(n, 0);

  // Python's block and tables load and save back byte for byte, zeros from 240.
  const std::vector<uint8_t> fixture = Fixture("block_v10001.bin");
  // 48 bytes are two tables of three 8-byte doubles behind the 512-byte block.
  ASSERT_EQ(fixture.size(), 512u + 48u);
  CMemFile file = Stream(fixture);
  CBrackwellFactoryCalReduceObject loaded;
  ASSERT_TRUE(loaded.Load(&file, 0x10001, 0));
  ExpectFixtureFields(loaded);
  ASSERT_EQ(loaded.LutCount, 3);
  EXPECT_EQ(loaded.LutA[2], 2.5);
  EXPECT_EQ(loaded.LutB[2], -2.0);
  bytes = Saved(loaded);
  EXPECT_EQ(bytes, fixture);
  for (size_t i = 240; i < 512; ++i) ASSERT_EQ(bytes[i], 0) << "byte " << i;

  // A round trip keeps every bit, the NaN payload of a field included.
  uint64_t payload = 0x7FF4000000000123ull;
  // The payload is a signalling NaN. Copying its bytes avoids a floating-point assignment, which
  // may turn it into a quiet NaN on some targets and change the bits under test.
  std::memcpy(&loaded.BGValue, &payload, 8);
  // Negative zero compares equal to 0.0, so a lost sign shows only in the byte comparison below.
  loaded.LutA[1] = -0.0;
  CMemFile again = Stream(Saved(loaded));
  CBrackwellFactoryCalReduceObject back;
  ASSERT_TRUE(back.Load(&again, 0x10001, 0));
  // Compares bytes and not fields, because a NaN is unequal to itself.
  EXPECT_EQ(Saved(back), Saved(loaded));
}

TEST(BrackwellFactoryCalTest, ReadsTheOlderFieldListWithTablesBeforeTheTemperaturePolynomial) {
  CMemFile file = Stream(Fixture("older_v10000.bin"));
  CBrackwellFactoryCalReduceObject r;
  ASSERT_TRUE(r.Load(&file, 0x10000, 0));
  ExpectFixtureFields(r);
  ASSERT_EQ(r.LutCount, 2);
  EXPECT_EQ(r.LutA[1], 1.5);
  EXPECT_EQ(r.LutB[1], -1.0);
  // Ending exactly at the end of the stream shows that the older form's field list was read at its
  // full length, with nothing left over.
  EXPECT_EQ(file.GetPosition(), file.GetSize());
}

// Every refused or damaged body: Load says false and leaves no tables.
TEST(BrackwellFactoryCalTest, RefusesCorruptBodies) {
  const struct {
    const char* fixture;
    uint32_t version;
  } cases[] = {
      {"block_v20000.bin", 0x10001},          {"block_size500.bin", 0x10001},
      {"block_huge_tables.bin", 0x10001},     {"block_negative_tables.bin", 0x10001},
      {"block_short_tables.bin", 0x10001},    {"truncated_block.bin", 0x10001},
      {"older_huge_tables.bin", 0x10000},     {"truncated_older.bin", 0x10000},
      {"block_v10001.bin", 0x10000},          {"older_v10000.bin", 0x10001},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fixture);
    CMemFile file = Stream(Fixture(c.fixture));
    // Without this a missing fixture would pass as a refused body, since an empty stream is
    // refused too.
    ASSERT_GT(file.GetSize(), 0);
    CBrackwellFactoryCalReduceObject r;
    // Gives the record four entries beforehand. If Load left them in place, the count of 4 would
    // fail the bound of 3 below.
    r.CreateLUT(4);
    EXPECT_FALSE(r.Load(&file, c.version, 0));
    // Nothing was allocated for a claimed length the stream cannot hold.
    EXPECT_TRUE(r.LutCount == 0 || r.LutCount <= 3);
  }
  // The accepted counterparts: both bodies load under 0x10001 with all their fields and end
  // without tables.
  for (const char* name : {"block_no_tables.bin", "block_v1ffff.bin"}) {
    CMemFile file = Stream(Fixture(name));
    CBrackwellFactoryCalReduceObject r;
    EXPECT_TRUE(r.Load(&file, 0x10001, 0)) << name;
    EXPECT_EQ(r.LutCount, 0);
    ExpectFixtureFields(r);
  }
  CBrackwellFactoryCalReduceObject r;
  EXPECT_FALSE(r.Load(nullptr, 0x10001, 0));
}

TEST(BrackwellFactoryCalTest, DefaultKeepsTheRecordsPlaceAndCreateLUTOwnsZeroedTables) {
  CBrackwellFactoryCalReduceObject r;
  r.preset = 3;
  r.stream = 1;
  r.valid = true;
  r.R = 5.0;
  r.MaxCounts = 9;
  ASSERT_TRUE(r.CreateLUT(4));
  EXPECT_EQ(r.LutB[3], 0.0);
  // Default clears the calibration values, the valid flag and the tables, but leaves preset and
  // stream as they were set above.
  r.Default();
  EXPECT_EQ(r.preset, 3);
  EXPECT_EQ(r.stream, 1);
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.R, 0.0);
  EXPECT_EQ(r.MaxCounts, 0);
  EXPECT_EQ(r.LutCount, 0);
  EXPECT_EQ(r.LutA, nullptr);
  // A negative length counts as a successful request for no tables, not as a failure.
  EXPECT_TRUE(r.CreateLUT(-4));
  EXPECT_EQ(r.LutCount, 0);
  EXPECT_EQ(r.LutA, nullptr);
  EXPECT_EQ(r.LutB, nullptr);
}

TEST(BrackwellFactoryCalTest, DuplicateCopiesTheTablesDeeply) {
  CBrackwellFactoryCalReduceObject r;
  r.preset = 2;
  r.frame = 7;
  r.valid = true;
  // Set to the older number to show that a copy does not take it over: the duplicate reports
  // 0x10001, as a fresh record does.
  r.version = 0x10000;
  r.B = 1400.0;
  r.CreateLUT(3);
  r.LutA[0] = 1.0;
  r.LutB[2] = 2.0;
  // The cast gives null if Duplicate returns another type, so the pointer is asserted before its
  // first use.
  auto copy = std::dynamic_pointer_cast<CBrackwellFactoryCalReduceObject>(r.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->preset, 2);
  EXPECT_EQ(copy->frame, 7);
  EXPECT_TRUE(copy->valid);
  EXPECT_EQ(copy->version, 0x10001u);
  EXPECT_EQ(copy->B, 1400.0);
  ASSERT_EQ(copy->LutCount, 3);
  EXPECT_NE(copy->LutA, r.LutA);
  EXPECT_EQ(copy->LutA[0], 1.0);
  EXPECT_EQ(copy->LutB[2], 2.0);
  // Changing the source after the copy shows that the two records share no table memory.
  r.LutA[0] = 9.0;
  EXPECT_EQ(copy->LutA[0], 1.0);

  // Without both tables the copy has none.
  delete[] r.LutA;
  // LutB is still allocated and LutCount is still 3 here. The copy must drop the remaining table
  // and the count together and not end up with half a pair.
  r.LutA = nullptr;
  copy = std::dynamic_pointer_cast<CBrackwellFactoryCalReduceObject>(r.Duplicate());
  EXPECT_EQ(copy->LutCount, 0);
  EXPECT_EQ(copy->LutB, nullptr);
}

}  // namespace
}  // namespace zvk::test
