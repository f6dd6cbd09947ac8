/*
 * Exercises the flat C functions over the three record kinds. A handle is a heap-allocated
 * shared_ptr, so a test can build one around a record it also holds, change the record directly
 * and read the change through the handle, or the reverse. Handles go back through the Free
 * function of their kind, and returned text is a separate copy that Take releases. The tests also
 * fix what callers get for null handles, empty handles and indexes out of range: zeros, empty text
 * or -1 rather than a failure.
 */
#include <gtest/gtest.h>

#include <string>

#include "zvk/CoreC.h"
#include "zvk/reduce/FrameInfoC.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ObjectParametersC.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoC.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Takes ownership of a zvkStrDup copy.
std::string Take(char* text) {
  // Null becomes a visible marker, so a test that expects empty text fails if the function
  // returned no string.
  std::string copy = text != nullptr ? text : "<null>";
  zvkStrFree(text);
  return copy;
}

// Values are set on the record and read through the handle. The bit depth of 16 and the data type
// of 3 are never set here, so they are the defaults of a new record.
TEST(SourceInfoFlat, ReadsMembersAndChecksSlotNumbers) {
  auto record = std::make_shared<CSourceInfoReduceObject>();
  record->presets[1].numFrames = 11;
  record->presets[7].intTime = 7.5;
  record->camera = "Cam";
  record->classification = "C";
  record->offset = SRect(1, 2, 3, 4);
  zvkreduceSourceInfoHandle h = new std::shared_ptr<CSourceInfoReduceObject>(record);
  EXPECT_EQ(Take(zvkreduceSourceInfo_camera(h)), "Cam");
  EXPECT_EQ(Take(zvkreduceSourceInfo_classifacation(h)), "C");
  EXPECT_EQ(zvkreduceSourceInfo_adBits(h), 16);
  EXPECT_EQ(zvkreduceSourceInfo_offset(h), SRect(1, 2, 3, 4));
  EXPECT_EQ(zvkreduceSourceInfo_dataType(h), 3);
  struct SCase {
    int index;
    uint32_t frames;
    double intTime;
  } cases[] = {{1, 11, 0.0}, {7, 0, 7.5}, {8, 0, 0.0}, {-1, 0, 0.0}, {257, 11, 0.0}, {264, 0, 0.0}};
  // The expected values follow the low byte of the index: 257 is 0x101 and reads slot 1 with its
  // 11 frames, 264 is 0x108 and reads like 8, and -1 reads like 255. There are eight slots, so 8
  // and above give zero.
  for (const SCase& c : cases) {
    EXPECT_EQ(zvkreduceSourceInfo_presetNumFrames(h, c.index), c.frames) << c.index;
    EXPECT_EQ(zvkreduceSourceInfo_presetIntTime(h, c.index), c.intTime) << c.index;
  }
  EXPECT_TRUE(zvkreduceSourceInfo_presetAvailable(h, 0));
  EXPECT_FALSE(zvkreduceSourceInfo_presetAvailable(h, 8));
  zvkreduceSourceInfo_Free(h);
  // Freeing a null handle must do nothing.
  zvkreduceSourceInfo_Free(nullptr);
}

TEST(SourceInfoFlat, GpsCoordinatesFollowTheirReferenceLetters) {
  auto record = std::make_shared<CSourceInfoReduceObject>();
  zvkreduceSourceInfoHandle h = new std::shared_ptr<CSourceInfoReduceObject>(record);
  struct SCase {
    double value;
    char letter;
    double latitude;
  } cases[] = {{5, 's', -5}, {-5, 'S', -5}, {5, 'N', 5}, {0, 'S', 0}};
  for (const SCase& c : cases) {
    record->gps.setLatitude(c.value);
    record->gps.setLatitudeRef(c.letter);
    record->gps.setLongitude(c.value);
    // Longitude gets the matching letter, so one expected number serves both coordinates; the
    // lower-case 'w' also covers case for the west side.
    record->gps.setLongitudeRef(c.letter == 'N' ? 'E' : 'w');
    EXPECT_EQ(zvkreduceSourceInfo_gpsLatitude(h), c.latitude) << c.value << c.letter;
    EXPECT_EQ(zvkreduceSourceInfo_gpsLongitude(h), c.latitude) << c.value << c.letter;
  }
  EXPECT_FALSE(zvkreduceSourceInfo_gpsValid(h));
  record->gps.setValidity(1);
  EXPECT_TRUE(zvkreduceSourceInfo_gpsValid(h));
  zvkreduceSourceInfo_Free(h);
}

// Both the handle and the shared_ptr inside it are checked, because a handle can exist and still
// hold no record. One known default per kind then shows that the record was really constructed.
TEST(RecordKindsFlat, AllocMakesRegisteredRecordsAndArrayHandlesFreeWithTheKinds) {
  zvkreduceSourceInfoHandle si = zvkreduceSourceInfo_Alloc();
  ASSERT_TRUE(si && *si);
  EXPECT_EQ(Take(zvkreduceSourceInfo_camera(si)), "Unknown Camera");
  zvkreduceSourceInfo_Free(si);
  zvkreduceObjectParametersHandle op = zvkreduceObjectParameters_Alloc();
  ASSERT_TRUE(op && *op);
  EXPECT_EQ(zvkreduceObjectParameters_distance(op), 2.0f);
  zvkreduceObjectParameters_Free(op);
  zvkreduceFrameInfoHandle fi = zvkreduceFrameInfo_Alloc();
  ASSERT_TRUE(fi && *fi);
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetValueAt(fi, 3)), "Unknown");
  zvkreduceFrameInfo_Free(fi);

  zvkreduceReduceObjectsHandle array = zvkreduceReduceObjects_Alloc();
  // Nothing was added to the new array, yet the call with true has to return a handle with a
  // record in it.
  zvkreduceSourceInfoHandle fromArray = zvkreduceReduceObjects_GetSourceInfo(array, true);
  ASSERT_TRUE(fromArray && *fromArray);
  EXPECT_EQ(zvkreduceSourceInfo_adBits(fromArray), 16);
  // The array goes first on purpose: the handle holds its own shared_ptr, so the record outlives
  // the array and the handle still needs its own Free.
  zvkreduceReduceObjects_Free(array);
  EXPECT_EQ(zvkreduceSourceInfo_adBits(fromArray), 16) << "the handle keeps its record alive";
  zvkreduceSourceInfo_Free(fromArray);
}

// An empty handle is a valid pointer to a shared_ptr that holds no record, a different case from a
// null handle. Both have to be caught before the record is touched.
TEST(RecordKindsFlat, EmptyHandlesReadAsZeros) {
  zvkreduceSourceInfoHandle si = new std::shared_ptr<CSourceInfoReduceObject>();
  EXPECT_EQ(zvkreduceSourceInfo_adBits(si), 0);
  EXPECT_EQ(zvkreduceSourceInfo_presetMaxTemp(si, 0), 0.0);
  EXPECT_EQ(Take(zvkreduceSourceInfo_lens(si)), "");
  EXPECT_EQ(zvkreduceSourceInfo_time(si).year, 0);
  EXPECT_EQ(zvkreduceSourceInfo_adBits(nullptr), 0);
  zvkreduceSourceInfo_Free(si);

  zvkreduceObjectParametersHandle op = new std::shared_ptr<CObjectParametersReduceObject>();
  // The setter has no record to write to and must be ignored. The getter then gives 0, neither the
  // 3 just passed nor the default distance of 2 of a real record.
  zvkreduceObjectParameters_setDistance(op, 3.0f);
  EXPECT_EQ(zvkreduceObjectParameters_distance(op), 0.0f);
  EXPECT_FALSE(zvkreduceObjectParameters_source(nullptr));
  zvkreduceObjectParameters_Free(op);

  zvkreduceFrameInfoHandle fi = new std::shared_ptr<CFrameInfoReduceObject>();
  EXPECT_EQ(zvkreduceFrameInfo_numEntries(fi), 0u);
  EXPECT_EQ(zvkreduceFrameInfo_GetIndex(fi, "Time"), -1);
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetValueAt(fi, 0)), "");
  zvkreduceFrameInfo_Free(fi);
  zvkreduceFrameInfo_Free(nullptr);
}

TEST(ObjectParametersFlat, GettersAndSetters) {
  auto record = std::make_shared<CObjectParametersReduceObject>();
  zvkreduceObjectParametersHandle h = new std::shared_ptr<CObjectParametersReduceObject>(record);
  zvkreduceObjectParameters_setEmissivity(h, 0.9f);
  zvkreduceObjectParameters_setRelativeHumidity(h, 0.6f);
  zvkreduceObjectParameters_setEstAtmosphericTransmission(h, 0.5f);
  // Reads the record itself, which shows that the setter changed the shared object and not a copy.
  EXPECT_EQ(record->emissivity, 0.9f);
  EXPECT_EQ(zvkreduceObjectParameters_relativeHumidity(h), 0.6f);
  EXPECT_EQ(zvkreduceObjectParameters_estAtmosphericTransmission(h), 0.5f);
  // The estimated and the actual transmission are separate values: setting the first to 0.5 leaves
  // the second at its default of 1.
  EXPECT_EQ(zvkreduceObjectParameters_atmosphericTransmission(h), 1.0f);
  EXPECT_EQ(zvkreduceObjectParameters_reflectedTemp(h), 293.15f);
  zvkreduceObjectParameters_Free(h);
}

TEST(FrameInfoFlat, EntriesByIndexAndName) {
  auto record = std::make_shared<CFrameInfoReduceObject>();
  record->frame = 9;
  record->extra.Add("Gain", "4", "dB", "float");
  zvkreduceFrameInfoHandle h = new std::shared_ptr<CFrameInfoReduceObject>(record);
  EXPECT_EQ(zvkreduceFrameInfo_frame(h), 9u);
  // Four fixed entries plus the one added, so the added entry has index 4 and index 5 is the first
  // one past the end.
  EXPECT_EQ(zvkreduceFrameInfo_numEntries(h), 5u);
  EXPECT_EQ(zvkreduceFrameInfo_GetIndex(h, "gain"), 4);
  EXPECT_EQ(zvkreduceFrameInfo_GetIndex(h, nullptr), -1);
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetNameAt(h, 4)), "Gain");
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetUnitAt(h, 4)), "dB");
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetValueAt(h, 1)), "9");
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetValueAt(h, 5)), "");
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetValueAt(h, -1)), "");
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetType(h, "GAIN")), "float");
  EXPECT_EQ(Take(zvkreduceFrameInfo_GetValue(h, nullptr)), "");
  zvkreduceFrameInfo_Free(h);
}

}  // namespace
}  // namespace zvk::reduce
