// The record base and the record array: scoping, lookup with create-on-demand, removal,
// duplication and the checksum of a body.

#include "zvk/reduce/ReduceObject.h"

#include <gtest/gtest.h>

#include "TestRecordKinds.h"
#include "zvk/Crc32.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

using test::CBodilessTestRecord;
using test::CCountedTestRecord;
using test::CImpostorRecord;

// gtest builds a new fixture for each test, so every test starts with an empty array, while the
// registered kinds stay in the process registry.
class ReduceObjectArrayTest : public ::testing::Test {
 protected:
  // Create-on-demand finds a kind's constructor through its registration, so both test kinds must
  // be registered before a test asks for them. This runs before every test and therefore relies on
  // repeated calls being harmless.
  void SetUp() override {
    CCountedTestRecord::EnsureRegistered();
    CBodilessTestRecord::EnsureRegistered();
  }

  // A counted record placed on `stream` with preset byte `preset`, appended to the array.
  std::shared_ptr<CCountedTestRecord> AddCounted(uint16_t stream, uint8_t preset, int32_t tag = 0) {
    // The array and the caller share this one object, so a test can change the record through the
    // returned pointer after adding it. The tag only serves to tell otherwise equal records apart.
    auto record = std::make_shared<CCountedTestRecord>();
    record->stream = stream;
    record->preset = preset;
    record->values = {tag};
    EXPECT_TRUE(array.Add(record));
    return record;
  }

  CReduceObjectArray array;
  const SGuid counted = CCountedTestRecord::typeID;
};

TEST(ReduceObjectTest, BaseMembersAndScopeTests) {
  CBodilessTestRecord record;
  EXPECT_FALSE(record.valid);
  EXPECT_EQ(record.frame, -1);
  EXPECT_EQ(record.preset, 0xFF);
  EXPECT_EQ(record.stream, 0);
  EXPECT_EQ(record.version, 0x10000u);
  EXPECT_FALSE(record.IsPerFrame());
  EXPECT_FALSE(record.IsPerPreset());
  // Frame 0 is already a real frame; only the default of -1 means that the record belongs to none.
  // In the same way 0xFF is the preset byte for all presets.
  record.frame = 0;
  record.preset = 3;
  EXPECT_TRUE(record.IsPerFrame());
  EXPECT_TRUE(record.IsPerPreset());
  record.valid = true;
  record.Default();
  EXPECT_FALSE(record.valid);

  CMemFile file;
  // Without a body, Save and Load report failure, and the file must stay empty, so a caller cannot
  // take a refused save for an empty body.
  EXPECT_FALSE(record.Save(&file, 0));
  EXPECT_FALSE(record.Load(&file, 0x10000, 0));
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_FALSE(record.ShouldPersist(0));
}

TEST(ReduceObjectTest, CalcCRCIsTheChecksumOfTheSavedBody) {
  CCountedTestRecord::EnsureRegistered();
  CCountedTestRecord record;
  record.values = {1, -2, 300000};
  CMemFile saved;
  ASSERT_TRUE(record.Save(&saved, 0));

  uint32_t crc = 0;
  uint64_t size = 0;
  ASSERT_TRUE(record.CalcCRC(crc, size, 0));
  // Three 32-bit values take 12 bytes, and the body holds 4 bytes besides them, which makes 16.
  EXPECT_EQ(size, 16u);
  // The expected checksum is computed over the very bytes that Save wrote, so CalcCRC must cover
  // the same body with nothing added or left out.
  EXPECT_EQ(crc, CalcBlockCRC32(saved.data(), static_cast<uint32_t>(saved.GetSize())));

  // A kind without a body leaves both outputs alone.
  CBodilessTestRecord bodiless;
  // Both outputs get values that a reset to 0 would change, so a failed call that cleared them
  // would be noticed.
  crc = 0x1234;
  size = 99;
  EXPECT_FALSE(bodiless.CalcCRC(crc, size, 0));
  EXPECT_EQ(crc, 0x1234u);
  EXPECT_EQ(size, 99u);
}

TEST_F(ReduceObjectArrayTest, EmptyArray) {
  EXPECT_EQ(array.numStreams(), 0);
  EXPECT_EQ(array.GetSize(), 0u);
  EXPECT_FALSE(array.GetAt(0));
  EXPECT_FALSE(array.GetObjectOfType(counted, -1, false));
  EXPECT_FALSE(array.GetObjectOfType(counted, 2, false));
  EXPECT_FALSE(array.HasObjectOfType(counted, false));
  // A null record is refused and takes no slot, so the size checked next is still 0.
  EXPECT_FALSE(array.Add(std::shared_ptr<IReduceObject>()));
  EXPECT_EQ(array.GetSize(), 0u);

  // With create set, a miss builds the record, appends it and returns the stored object itself.
  // Preset -1 becomes the byte 0xFF, and the stream is 0 because this getter takes none.
  auto created = array.GetObjectOfType(counted, -1, true);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->stream, 0);
  EXPECT_EQ(created->preset, 0xFF);
  EXPECT_EQ(created->frame, -1);
  EXPECT_EQ(created->version, 0x10002u);  // the kind's constructor value
  EXPECT_EQ(array.GetSize(), 1u);
  EXPECT_EQ(array.GetAt(0), created);
}

TEST_F(ReduceObjectArrayTest, NumStreamsSpansLowestToHighest) {
  AddCounted(3, 0xFF);
  // The count runs from the lowest stream in use, not from 0: stream 3 alone gives 1, and streams
  // 3 to 5 give 5 - 3 + 1 = 3, whatever the order of adding.
  EXPECT_EQ(array.numStreams(), 1);
  AddCounted(5, 0xFF);
  AddCounted(4, 1);
  EXPECT_EQ(array.numStreams(), 3);
}

TEST_F(ReduceObjectArrayTest, PresetLookupFallsBackToTheLastAllPresetsRecord) {
  // The two all-presets records on stream 0 surround the exact one and the one on another stream,
  // so the results below show which position wins in each kind of lookup.
  auto first = AddCounted(0, 0xFF, 1);
  auto exact = AddCounted(0, 2, 2);
  auto onOtherStream = AddCounted(1, 0xFF, 3);
  auto second = AddCounted(0, 0xFF, 4);

  EXPECT_EQ(array.GetObjectOfType(counted, 2, false), exact);
  EXPECT_EQ(array.GetObjectOfType(counted, 5, false), second);  // the later all-presets record
  EXPECT_EQ(array.GetObjectOfType(counted, -1, false), first);  // an exact match comes first
  // The stream is never relaxed: preset 6 falls back to stream 1's own all-presets record, and
  // stream 2 gets nothing although other streams have one.
  EXPECT_EQ(array.GetObjectOfTypeForStream(counted, 1, 6, false), onOtherStream);
  EXPECT_FALSE(array.GetObjectOfTypeForStream(counted, 2, 6, false));

  // create looks for an exact match only: preset 5 gets a record of its own.
  auto created = array.GetObjectOfType(counted, 5, true);
  ASSERT_TRUE(created);
  EXPECT_EQ(created->preset, 5);
  EXPECT_EQ(array.GetSize(), 5u);
  // The second request finds the record made by the first, so repeated calls with create do not
  // pile up duplicates.
  EXPECT_EQ(array.GetObjectOfType(counted, 5, true), created);
  EXPECT_EQ(array.GetSize(), 5u);
}

TEST_F(ReduceObjectArrayTest, CreatingAnUnregisteredKindChangesNothing) {
  // No factory entry has this GUID, so there is nothing to build the record with; the lookup
  // returns null and must not leave an empty slot in the array.
  const SGuid unknown = {0xDEADBEEF, 1, 2, {3, 4, 5, 6, 7, 8, 9, 10}};
  EXPECT_FALSE(array.GetObjectOfType(unknown, -1, true));
  EXPECT_FALSE(array.GetObjectOfType(SGuid{}, -1, true));
  EXPECT_EQ(array.GetSize(), 0u);
}

TEST_F(ReduceObjectArrayTest, HasObjectIgnoresPresetAndHonoursValidity) {
  auto record = AddCounted(0, 4);
  EXPECT_TRUE(array.HasObjectOfType(counted, false));
  // A new record is not valid until something marks it so, and passing true counts valid records
  // only.
  EXPECT_FALSE(array.HasObjectOfType(counted, true));
  record->valid = true;
  EXPECT_TRUE(array.HasObjectOfType(counted, true));
  EXPECT_FALSE(array.HasObjectOfTypeForStream(counted, 1, false));
  EXPECT_FALSE(array.HasObjectOfType(CBodilessTestRecord::typeID, false));
}

// The array starts as a, b, all, other, bodiless. Each step removes one group, and the positions
// checked afterwards show that the remaining records close up and keep their order.
TEST_F(ReduceObjectArrayTest, Removal) {
  auto a = AddCounted(0, 1, 1);
  auto b = AddCounted(0, 1, 2);
  auto all = AddCounted(0, 0xFF, 3);
  auto other = AddCounted(2, 1, 4);
  auto bodiless = std::make_shared<CBodilessTestRecord>();
  array.Add(bodiless);

  array.RemoveObjectOfType(counted, 1);  // only the first of the two equal records
  ASSERT_EQ(array.GetSize(), 4u);
  EXPECT_EQ(array.GetAt(0), b);

  // Removal matches the preset byte exactly, without the fallback that lookup has: b with preset 1
  // stays, and the array is now b, other, bodiless.
  array.RemoveObjectOfType(counted, -1);  // -1 names the all-presets record
  ASSERT_EQ(array.GetSize(), 3u);
  EXPECT_EQ(array.GetAt(1), other);

  array.RemoveAllObjectsOfType(counted);  // stream 0 only
  ASSERT_EQ(array.GetSize(), 2u);
  EXPECT_EQ(array.GetAt(0), other);
  EXPECT_EQ(array.GetAt(1), bodiless);

  array.RemoveAllObjectsOfTypeForStream(counted, 2);
  ASSERT_EQ(array.GetSize(), 1u);
  // Takes no kind, so it also removes the bodiless record, which was never moved from the default
  // stream 0.
  array.RemoveAllObjectsForStream(0);
  EXPECT_EQ(array.GetSize(), 0u);

  // A record handed out outlives its removal.
  EXPECT_EQ(a->values, std::vector<int32_t>{1});
  // A count of 1 shows that the array kept no hidden reference to the removed record.
  EXPECT_EQ(a.use_count(), 1);
}

TEST_F(ReduceObjectArrayTest, DuplicateEmptiesTheTargetAndCopiesEveryRecordInOrder) {
  // Other records of this kind may be alive already, so the later checks compare against this
  // starting value and not against 0.
  const int aliveBefore = CCountedTestRecord::alive;
  auto source = AddCounted(1, 3, 42);
  source->valid = true;
  source->frame = 7;
  source->version = 0x99;
  array.Add(std::make_shared<CBodilessTestRecord>());

  // The target starts with three records, more than the two being copied, so leftovers from an
  // overwrite without emptying would show in its size.
  CReduceObjectArray target;
  target.Add(std::make_shared<CBodilessTestRecord>());
  target.Add(std::make_shared<CBodilessTestRecord>());
  target.Add(std::make_shared<CBodilessTestRecord>());
  array.Duplicate(target);

  ASSERT_EQ(target.GetSize(), 2u);
  auto copy = std::dynamic_pointer_cast<CCountedTestRecord>(target.GetAt(0));
  ASSERT_TRUE(copy);
  EXPECT_NE(copy, source);
  EXPECT_EQ(copy->values, std::vector<int32_t>{42});
  EXPECT_TRUE(copy->valid);
  EXPECT_EQ(copy->frame, 7);
  EXPECT_EQ(copy->preset, 3);
  EXPECT_EQ(copy->stream, 1);
  EXPECT_EQ(copy->version, 0x10002u);  // the copy keeps its constructor's version
  EXPECT_TRUE(std::dynamic_pointer_cast<CBodilessTestRecord>(target.GetAt(1)));
  // The two extra objects are the source and its copy; a higher count would mean that a temporary
  // record was leaked.
  EXPECT_EQ(CCountedTestRecord::alive, aliveBefore + 2);

  // The local pointer and the target both own the copy, so both must let go before the count can
  // fall to the source alone.
  copy.reset();
  target.Reset();
  EXPECT_EQ(CCountedTestRecord::alive, aliveBefore + 1);
}

TEST_F(ReduceObjectArrayTest, TypedGettersRefuseARecordOfAnotherClass) {
  // The impostor carries SourceInfo's GUID but is of another class. The untyped lookup matches by
  // GUID and returns it; the typed getters must also check the class and give null, not a wrongly
  // cast pointer.
  array.Add(std::make_shared<CImpostorRecord>(CSourceInfoReduceObject::typeID));
  EXPECT_TRUE(array.GetObjectOfType(CSourceInfoReduceObject::typeID, -1, false));
  EXPECT_FALSE(array.GetSourceInfo(false));
  EXPECT_FALSE(array.GetObjectByType<CSourceInfoReduceObject>(-1, false));
  // With create the impostor still matches exactly, so nothing is created either.
  EXPECT_FALSE(array.GetSourceInfo(true));
  EXPECT_EQ(array.GetSize(), 1u);
}

TEST_F(ReduceObjectArrayTest, NamedGettersCreateTheirKindsOnTheirStreams) {
  auto info = array.GetSourceInfoForStream(2, true);
  ASSERT_TRUE(info);
  EXPECT_EQ(info->stream, 2);
  EXPECT_EQ(info->preset, 0xFF);
  // The getter without a stream looks on stream 0 only, so the record just made on stream 2 is not
  // returned.
  EXPECT_FALSE(array.GetSourceInfo(false));
  EXPECT_EQ(array.GetSourceInfoForStream(2, false), info);

  auto params = array.GetObjectParameters(true);
  ASSERT_TRUE(params);
  EXPECT_EQ(array.GetObjectByType<CObjectParametersReduceObject>(-1, false), params);

  auto frame = array.GetFrameInfoForStream(1, 4, true);
  ASSERT_TRUE(frame);
  EXPECT_EQ(frame->stream, 1);
  EXPECT_EQ(frame->preset, 4);
  // One record for each of the three kinds; the lookups without create added nothing.
  EXPECT_EQ(array.GetSize(), 3u);
}

// 0xFF given to an 8-bit preset getter is the all-presets key: it finds the existing
// all-presets record exactly and never adds a second one.
TEST_F(ReduceObjectArrayTest, PresetFFIsTheAllPresetsKeyOfTheEightBitGetters) {
  auto all = array.GetFrameInfo(0xFF, true);
  ASSERT_TRUE(all);
  EXPECT_EQ(all->preset, 0xFF);
  EXPECT_EQ(array.GetFrameInfo(0xFF, true), all);
  EXPECT_EQ(array.GetFrameInfoForStream(0, 0xFF, true), all);
  EXPECT_EQ(array.GetSize(), 1u);

  // Another preset still gets its own record, and finds the all-presets one without create.
  EXPECT_EQ(array.GetFrameInfo(3, false), all);
  // Create turns the fallback off, so preset 3 gets a new record here although the same request
  // without create has just returned the all-presets one.
  auto three = array.GetFrameInfo(3, true);
  ASSERT_TRUE(three);
  EXPECT_NE(three, all);
  EXPECT_EQ(array.GetFrameInfo(0xFF, false), all);
  EXPECT_EQ(array.GetSize(), 2u);
}

// The general lookup matches by preset byte: 255 is -1, and presets of 128 and above, whose
// byte would read as negative, are found again once created.
TEST_F(ReduceObjectArrayTest, EveryCreatedRecordIsFoundAgainByItsPreset) {
  auto all = array.GetObjectOfType(counted, -1, true);
  EXPECT_EQ(array.GetObjectOfType(counted, 255, true), all);
  auto high = array.GetObjectOfType(counted, 200, true);
  ASSERT_TRUE(high);
  // As a signed byte 200 would read as -56 and never equal the requested preset, and each request
  // with create would then add another record.
  EXPECT_EQ(high->preset, 200);
  EXPECT_EQ(array.GetObjectOfType(counted, 200, true), high);
  // Whichever call runs first creates the record and the other must find it, so the order in which
  // the arguments are evaluated does not matter. It is the third record in the array.
  EXPECT_EQ(array.GetFrameInfo(200, true), array.GetFrameInfo(200, true));
  EXPECT_EQ(array.GetSize(), 3u);

  array.RemoveObjectOfType(counted, 255);
  // The local pointer still owns the removed record, so its address cannot have been reused and
  // the comparison is reliable.
  EXPECT_FALSE(array.GetObjectOfType(counted, -1, false) == all);
  EXPECT_EQ(array.GetSize(), 2u);
}

}  // namespace
}  // namespace zvk::reduce
