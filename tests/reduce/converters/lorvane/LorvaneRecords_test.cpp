// The Lorvane records: the stored forms against fixtures written by python struct
// (testdata/reduce/lorvane/make_fixtures.py) in both byte orders, the bodies cut short,
// Default, the copies, and the frame information that the record container leaves out.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/MemFile.h"
#include "zvk/reduce/InfoFile.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::test {
namespace {

using reduce::CLorvaneCameraInfoReduceObject;
using reduce::CLorvaneFactoryCalReduceObject;
using reduce::CLorvaneFrameInfoReduceObject;
using reduce::CReduceObjectArray;
using reduce::IReduceObject;

// Reads the whole file as raw bytes; binary mode keeps the stream from translating any of them,
// which the byte-for-byte comparisons below need. A file that cannot be opened comes back as an
// empty vector, with no error raised here.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(ZVK_TESTDATA_DIR) + "/reduce/lorvane/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Puts the bytes into a memory file unchanged and rewinds it, so that a following Load starts at
// position 0. The swap flag is set only after the write, so it bears on what a record reads and
// not on how the fixture got in. An empty vector skips the write, since its data() may be null.
CMemFile Stream(const std::vector<uint8_t>& bytes, bool swap = false) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  file.swapBytes = swap;
  return file;
}

// The counterpart of Stream: here the swap flag is set before Save, so the record writes its
// fields in the requested byte order, and the result is read back as plain bytes. The check is an
// EXPECT because gtest's ASSERT macros cannot be used in a function that returns a value.
std::vector<uint8_t> Saved(IReduceObject& record, bool swap = false) {
  CMemFile file;
  file.swapBytes = swap;
  EXPECT_TRUE(record.Save(&file, 0));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// The values that both factory calibration fixtures hold. Exact float comparison works because
// each literal rounds to the same 32-bit float that was stored, so no tolerance is needed, even
// for 0.0012f or 1e-9f.
void ExpectFixtureCal(const CLorvaneFactoryCalReduceObject& r) {
  EXPECT_EQ(r.TypeID, 3u);
  EXPECT_EQ(r.A, 0.0012f);
  EXPECT_EQ(r.B, -0.00012f);
  EXPECT_EQ(r.C, 10.5f);
  EXPECT_EQ(r.D, 0.00002f);
  EXPECT_EQ(r.E, 0.25f);
  EXPECT_EQ(r.F, 0.75f);
  EXPECT_EQ(r.StreamP2, 1e-9f);
  EXPECT_EQ(r.Underflow, 100u);
  EXPECT_EQ(r.Overflow, 60000u);
  EXPECT_EQ(r.TMin, 253.15f);
  EXPECT_EQ(r.TMax, 573.15f);
  EXPECT_EQ(r.CameraTemp, 305.5f);
  EXPECT_EQ(r.IntTime, 1000.0f);
}

// A frame of -1 and a preset of 0xFF are the marks for "every frame" and "every preset". The
// camera record starts one version above the other two, at the form that has the clock byte.
TEST(LorvaneRecordsTest, NewRecordsAreEmptyAndOfEveryFrameAndPreset) {
  CLorvaneCameraInfoReduceObject camera;
  CLorvaneFactoryCalReduceObject cal;
  CLorvaneFrameInfoReduceObject frame;
  for (IReduceObject* r : std::initializer_list<IReduceObject*>{&camera, &cal, &frame}) {
    EXPECT_FALSE(r->valid);
    EXPECT_EQ(r->frame, -1);
    EXPECT_EQ(r->preset, 0xFF);
    EXPECT_EQ(r->stream, 0);
    EXPECT_FALSE(r->IsCalObj());
  }
  EXPECT_EQ(camera.version, 0x10001u);
  EXPECT_EQ(cal.version, 0x10000u);
  EXPECT_EQ(frame.version, 0x10000u);
  EXPECT_TRUE(camera.persist);
  EXPECT_TRUE(cal.persist);
  EXPECT_FALSE(frame.persist);
  EXPECT_STREQ(camera.GetName(), "LorvaneCameraInfo");
  EXPECT_STREQ(cal.GetName(), "LorvaneFactoryCal");
  EXPECT_STREQ(frame.GetName(), "LorvaneFrameInfo");
}

// The lookup goes by type ID. Comparing the ID of the created record as well catches a kind that
// is registered with the creator of another.
TEST(LorvaneRecordsTest, TheRegistryCreatesEachKindByName) {
  auto* factory = reduce::reduceObjectFactory();
  for (const SGuid& type : {CLorvaneCameraInfoReduceObject::typeID, CLorvaneFactoryCalReduceObject::typeID,
                            CLorvaneFrameInfoReduceObject::typeID}) {
    const auto record = factory->CreateByTypeID(type);
    ASSERT_TRUE(record);
    EXPECT_EQ(record->GetTypeID(), type);
  }
}

// One load of a fixture. The version is the one passed to Load and may differ from the form the
// file was written in. The consumed count is the stream position afterwards, checked for failing
// loads too, and a null camera name skips the field checks.
struct SCameraCase {
  const char* fixture;
  uint32_t version;
  bool loads;
  bool clock;
  const char* cameraName;
  int64_t consumed;
};

TEST(LorvaneRecordsTest, CameraInformationLoadsEachStoredForm) {
  // The two forms differ by one byte: 116 bytes without the clock, 117 with it. A 117-byte file
  // read as 0x10000 therefore leaves one byte unread, while a 116-byte file read as 0x10001 fails
  // at the clock byte, after the other fields have been filled; that is why this failing case
  // still expects the camera name.
  const SCameraCase cases[] = {
      {"camera_v10001.bin", 0x10001, true, true, "Camera 640", 117},
      // The older form ends before the clock byte, which then stays false.
      {"camera_v10001.bin", 0x10000, true, false, "Camera 640", 116},
      {"camera_v10000.bin", 0x10000, true, false, "Camera 640", 116},
      {"camera_v10000.bin", 0x10001, false, false, "Camera 640", 116},
      // Only a stored 1 is true.
      {"camera_clock2.bin", 0x10001, true, false, "Camera 640", 117},
      // Twenty characters without a NUL keep the first nineteen.
      {"camera_long_name.bin", 0x10001, true, true, "ABCDEFGHIJKLMNOPQRS", 117},
      {"camera_truncated.bin", 0x10001, false, false, nullptr, 100},
  };
  for (const SCameraCase& c : cases) {
    SCOPED_TRACE(std::string(c.fixture) + " as " + std::to_string(c.version));
    CMemFile file = Stream(Fixture(c.fixture));
    CLorvaneCameraInfoReduceObject r;
    // Starts as true so that an expected false proves Load wrote the flag, also when the version
    // has no clock byte or the body ends too early.
    r.UseHeaderClock = true;
    EXPECT_EQ(r.Load(&file, c.version, 0), c.loads);
    EXPECT_EQ(file.GetPosition(), c.consumed);
    EXPECT_EQ(r.UseHeaderClock, c.clock);
    if (c.cameraName == nullptr) continue;
    EXPECT_STREQ(r.CameraName, c.cameraName);
    EXPECT_STREQ(r.LensName, "Lens 25mm");
    EXPECT_STREQ(r.FilterName, "Filter A");
    EXPECT_STREQ(r.ExtraName, "Extra");
    EXPECT_STREQ(r.SerialNumber, "SN12345678");
    EXPECT_EQ(r.HeaderFloat0, 1.5f);
    EXPECT_EQ(r.HeaderFloat1, -2.25f);
    EXPECT_EQ(r.HeaderFloat3, 1e6f);
    EXPECT_EQ(r.HeaderByte, 7);
    EXPECT_EQ(r.HeaderInt, -123456);
    EXPECT_EQ(r.HeaderBytes[0], 1);
    EXPECT_EQ(r.HeaderBytes[3], 4);
  }
}

// Save takes no version from the caller, so the record is written in its current form, and the
// result must match the 0x10001 fixture byte for byte.
TEST(LorvaneRecordsTest, CameraInformationSavesWhatPythonWrote) {
  CMemFile file = Stream(Fixture("camera_v10001.bin"));
  CLorvaneCameraInfoReduceObject r;
  ASSERT_TRUE(r.Load(&file, 0x10001, 0));
  EXPECT_EQ(Saved(r), Fixture("camera_v10001.bin"));
  EXPECT_EQ(Saved(r).size(), 117u);
}

// Default is a partial reset for this record: the texts and HeaderInt survive, while the flags,
// the floats and the single bytes go back to zero. The valid flag is set by hand first, because a
// new record already has it false and the reset would not show.
TEST(LorvaneRecordsTest, CameraDefaultKeepsTheTextsAndTheHeaderInteger) {
  CMemFile file = Stream(Fixture("camera_v10001.bin"));
  CLorvaneCameraInfoReduceObject r;
  ASSERT_TRUE(r.Load(&file, 0x10001, 0));
  r.valid = true;
  r.Default();
  EXPECT_FALSE(r.valid);
  EXPECT_STREQ(r.CameraName, "Camera 640");
  EXPECT_STREQ(r.SerialNumber, "SN12345678");
  EXPECT_EQ(r.HeaderInt, -123456);
  EXPECT_FALSE(r.UseHeaderClock);
  EXPECT_EQ(r.HeaderFloat0, 0.0f);
  EXPECT_EQ(r.HeaderByte, 0);
  EXPECT_EQ(r.HeaderBytes[3], 0);
}

// Both files must give the same values, and saving with the same swap flag must give back the same
// bytes, so reading and writing have to agree on the order and width of each field.
TEST(LorvaneRecordsTest, FactoryCalibrationReadsBothByteOrdersFieldByField) {
  for (const bool swap : {false, true}) {
    SCOPED_TRACE(swap ? "big-endian" : "little-endian");
    const std::vector<uint8_t> bytes = Fixture(swap ? "factorycal_be.bin" : "factorycal_le.bin");
    CMemFile file = Stream(bytes, swap);
    CLorvaneFactoryCalReduceObject r;
    ASSERT_TRUE(r.Load(&file, 0x10000, 0));
    ExpectFixtureCal(r);
    EXPECT_EQ(Saved(r, swap), bytes);
  }
}

TEST(LorvaneRecordsTest, FactoryCalibrationDefaultClearsEveryField) {
  CMemFile file = Stream(Fixture("factorycal_le.bin"));
  CLorvaneFactoryCalReduceObject r;
  ASSERT_TRUE(r.Load(&file, 0x10000, 0));
  r.valid = true;
  r.Default();
  CLorvaneFactoryCalReduceObject fresh;
  EXPECT_FALSE(r.valid);
  // Comparing saved bodies covers all stored fields at once and is stricter than comparing floats:
  // a leftover -0.0f equals 0.0f but has a non-zero byte. The 56 bytes are the fourteen fields of
  // ExpectFixtureCal at four bytes each.
  EXPECT_EQ(Saved(r), Saved(fresh));
  EXPECT_EQ(Saved(fresh), std::vector<uint8_t>(56, 0));
}

// Every cut of either body fails, whatever was read before the cut.
TEST(LorvaneRecordsTest, EveryCutBodyFailsToLoad) {
  const std::vector<uint8_t> camera = Fixture("camera_v10001.bin");
  // Tries each length from 0 to one byte short of the full body.
  for (size_t n = 0; n < camera.size(); ++n) {
    CMemFile file = Stream(std::vector<uint8_t>(camera.begin(), camera.begin() + n));
    CLorvaneCameraInfoReduceObject r;
    EXPECT_FALSE(r.Load(&file, 0x10001, 0)) << n;
    // The older form is complete at 116 bytes, so only shorter cuts must fail for it; at 116 the
    // same bytes load as 0x10000 but not as 0x10001.
    if (n < 116) {
      CMemFile older = Stream(std::vector<uint8_t>(camera.begin(), camera.begin() + n));
      EXPECT_FALSE(r.Load(&older, 0x10000, 0)) << n;
    }
  }
  const std::vector<uint8_t> cal = Fixture("factorycal_le.bin");
  for (size_t n = 0; n < cal.size(); ++n) {
    CMemFile file = Stream(std::vector<uint8_t>(cal.begin(), cal.begin() + n));
    CLorvaneFactoryCalReduceObject r;
    EXPECT_FALSE(r.Load(&file, 0x10000, 0)) << n;
  }
  // A null stream has to be reported as a failed load as well.
  CLorvaneCameraInfoReduceObject r;
  EXPECT_FALSE(r.Load(nullptr, 0x10001, 0));
}

// Save must fail without leaving a partial body, hence the size check. Default clears the measured
// values and the valid flag but keeps the frame number, 42 here, so a record can be emptied
// without losing its place in the recording.
TEST(LorvaneRecordsTest, FrameInformationHasNoStoredBody) {
  CLorvaneFrameInfoReduceObject r;
  CMemFile file;
  EXPECT_FALSE(r.Save(&file, 0));
  EXPECT_EQ(file.GetSize(), 0);
  EXPECT_FALSE(r.Load(&file, 0x10000, 0));
  r.valid = true;
  r.Hour = 13;
  r.TimeStamp = -5;
  r.SensorTemp[3] = 300.0f;
  r.frame = 42;
  r.Default();
  EXPECT_FALSE(r.valid);
  EXPECT_EQ(r.Hour, 0);
  EXPECT_EQ(r.TimeStamp, 0);
  EXPECT_EQ(r.SensorTemp[3], 0.0f);
  EXPECT_EQ(r.frame, 42);
  EXPECT_FALSE(r.persist);
}

TEST(LorvaneRecordsTest, TheRecordContainerLeavesTheFrameInformationOut) {
  CReduceObjectArray array;
  auto camera = std::make_shared<CLorvaneCameraInfoReduceObject>();
  std::strcpy(camera->CameraName, "Camera 640");
  auto cal = std::make_shared<CLorvaneFactoryCalReduceObject>();
  cal->preset = 1;
  cal->TypeID = 2;
  auto frame = std::make_shared<CLorvaneFrameInfoReduceObject>();
  // Marked valid so that its absence after loading cannot be put down to an invalid record. The
  // other two keep valid at false and are still expected back.
  frame->valid = true;
  array.Add(camera);
  // Added between the two stored records, so that leaving it out must neither fail the save nor
  // disturb the calibration that follows it.
  array.Add(frame);
  array.Add(cal);
  CMemFile file;
  ASSERT_TRUE(reduce::SaveInfoFile(&file, array, 0));
  file.SeekToBegin();
  CReduceObjectArray loaded;
  ASSERT_TRUE(reduce::LoadInfoFile(&file, loaded, 0));
  EXPECT_FALSE(loaded.HasObjectOfType(CLorvaneFrameInfoReduceObject::typeID, false));
  const auto loadedCamera = loaded.GetObjectByType<CLorvaneCameraInfoReduceObject>(-1, false);
  ASSERT_TRUE(loadedCamera);
  EXPECT_STREQ(loadedCamera->CameraName, "Camera 640");
  // Looked up under preset 1, which shows that the preset is stored along with the body.
  const auto loadedCal = loaded.GetObjectByType<CLorvaneFactoryCalReduceObject>(1, false);
  ASSERT_TRUE(loadedCal);
  EXPECT_EQ(loadedCal->TypeID, 2u);
}

TEST(LorvaneRecordsTest, DuplicatesAreIndependentRecordsOfTheSameKind) {
  CMemFile file = Stream(Fixture("camera_long_name.bin"));
  CLorvaneCameraInfoReduceObject camera;
  ASSERT_TRUE(camera.Load(&file, 0x10001, 0));
  // Set to the older version to show that a duplicate does not inherit it: the copy carries the
  // current 0x10001, whereas preset and valid are taken over.
  camera.version = 0x10000;
  camera.preset = 2;
  camera.valid = true;
  // Bytes behind the NUL are not text and stay behind.
  std::memcpy(camera.LensName, "Lens\0garbage", 12);
  const auto copy = std::dynamic_pointer_cast<CLorvaneCameraInfoReduceObject>(camera.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->GetTypeID(), camera.GetTypeID());
  EXPECT_EQ(copy->version, 0x10001u);
  EXPECT_EQ(copy->preset, 2);
  EXPECT_TRUE(copy->valid);
  EXPECT_STREQ(copy->CameraName, "ABCDEFGHIJKLMNOPQRS");
  // Compares all 20 bytes of the field, not just the text: 4 letters and 16 zeros. EXPECT_STREQ
  // would stop at the first NUL and miss leftover bytes.
  EXPECT_EQ(std::string(copy->LensName, 20), std::string("Lens", 4) + std::string(16, '\0'));
  EXPECT_EQ(copy->HeaderInt, -123456);
  EXPECT_TRUE(copy->UseHeaderClock);
  // Changing the copy must leave the source as it was.
  copy->HeaderInt = 1;
  EXPECT_EQ(camera.HeaderInt, -123456);

  CMemFile calFile = Stream(Fixture("factorycal_le.bin"));
  CLorvaneFactoryCalReduceObject cal;
  ASSERT_TRUE(cal.Load(&calFile, 0x10000, 0));
  const auto calCopy = std::dynamic_pointer_cast<CLorvaneFactoryCalReduceObject>(cal.Duplicate());
  ASSERT_TRUE(calCopy);
  ExpectFixtureCal(*calCopy);

  // This kind has no stored body, so its values have to reach the copy without a Save and Load
  // round trip. The copy must also stay marked as not persistent.
  CLorvaneFrameInfoReduceObject frame;
  frame.Year = 26;
  frame.frame = 7;
  const auto frameCopy = std::dynamic_pointer_cast<CLorvaneFrameInfoReduceObject>(frame.Duplicate());
  ASSERT_TRUE(frameCopy);
  EXPECT_EQ(frameCopy->GetTypeID(), CLorvaneFrameInfoReduceObject::typeID);
  EXPECT_EQ(frameCopy->Year, 26);
  EXPECT_EQ(frameCopy->frame, 7);
  EXPECT_FALSE(frameCopy->persist);
}

}  // namespace
}  // namespace zvk::test
