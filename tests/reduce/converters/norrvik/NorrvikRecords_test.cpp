// The Norrvik records: the stored forms against fixtures written by python struct
// (testdata/reduce/norrvik/make_fixtures.py) in both byte orders, the versions, the bodies
// cut at every byte, Default and the copies, and the fusion kind that stays unregistered.

#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "zvk/MemFile.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/ReduceObjectFactory.h"

namespace zvk::test {
namespace {

using reduce::CNorrvikCameraInfoReduceObject;
using reduce::CNorrvikFactoryCalReduceObject;
using reduce::CNorrvikFusionCalReduceObject;
using reduce::IReduceObject;

// Reads the whole file as raw bytes. A fixture that cannot be opened gives an empty vector rather
// than a failure here, so a test that only loops over the bytes has to check for an empty body
// itself.
std::vector<uint8_t> Fixture(const std::string& name) {
  std::ifstream in(std::string(ZVK_TESTDATA_DIR) + "/reduce/norrvik/" + name, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The rewind is needed because writing leaves the position at the end, where a Load would find
// nothing to read. The swap flag is set only after the bytes are in, so the fixture is held
// exactly as it is on disk and the flag affects the later Load alone.
CMemFile Stream(const std::vector<uint8_t>& bytes, bool swap = false) {
  CMemFile file;
  if (!bytes.empty()) file.Write(bytes.data(), static_cast<uint32_t>(bytes.size()));
  file.SeekToBegin();
  file.swapBytes = swap;
  return file;
}

// Here the swap flag has to be set before Save, since it governs how the record writes its fields.
// A failed Save is reported but does not stop the helper, which then returns whatever bytes were
// written.
std::vector<uint8_t> Saved(IReduceObject& record, bool swap = false) {
  CMemFile file;
  file.swapBytes = swap;
  EXPECT_TRUE(record.Save(&file, 0));
  std::vector<uint8_t> bytes(static_cast<size_t>(file.GetSize()));
  file.SeekToBegin();
  if (!bytes.empty()) file.Read(bytes.data(), static_cast<uint32_t>(bytes.size()));
  return bytes;
}

// Exact comparison is right even for values such as 0.05f that have no exact binary form: the
// fixture holds 32-bit floats and the literals are floats too, so both sides round to the same
// bits. A field read with the wrong width or byte order would not match.
void ExpectFixtureCal(const CNorrvikFactoryCalReduceObject& r) {
  EXPECT_EQ(r.nonLinCoeff, 2e-6f);
  EXPECT_EQ(r.nonLinRef, 30000);
  EXPECT_EQ(r.offset, -1000);
  EXPECT_EQ(r.gain, 0.05f);
  EXPECT_EQ(r.nonLinear, 1);
  EXPECT_EQ(r.minCounts, 1);
  EXPECT_EQ(r.maxCounts, 65534);
  EXPECT_EQ(r.R, 15000.0f);
  EXPECT_EQ(r.B, 1400.0f);
  EXPECT_EQ(r.F, 1.0f);
  EXPECT_EQ(r.atmAlpha1, 0.006569f);
  EXPECT_EQ(r.atmAlpha2, 0.01262f);
  EXPECT_EQ(r.atmBeta1, -0.0005f);
  EXPECT_EQ(r.atmBeta2, -0.001f);
  EXPECT_EQ(r.atmX, 1.9f);
  EXPECT_EQ(r.hardUpperLimit, 773.15f);
  EXPECT_EQ(r.softUpperLimit, 723.15f);
  EXPECT_EQ(r.softLowerLimit, 253.15f);
  EXPECT_EQ(r.hardLowerLimit, 233.15f);
  EXPECT_EQ(r.extraValue1, 12.5f);
  EXPECT_EQ(r.extraValue2, -3.25f);
}

// The byte pattern steps by 7 and wraps at 256: byte 0 is 3, byte 1 is 10, byte 36 is 255 and byte
// 37 is 6. It repeats only after 256 bytes, so a block read from a slightly shifted position fails
// at once. ASSERT ends this helper at the first mismatch, but the calling test goes on.
void ExpectFixtureBlocks(const CNorrvikCameraInfoReduceObject& r) {
  for (size_t i = 0; i < sizeof r.basicData.bytes; ++i)
    ASSERT_EQ(r.basicData.bytes[i], static_cast<uint8_t>((i * 7 + 3) & 0xFF)) << i;
  for (size_t i = 0; i < sizeof r.headerBlock; ++i) ASSERT_EQ(r.headerBlock[i], 100 + i) << i;
  EXPECT_TRUE(r.basicDataFlag);
  EXPECT_TRUE(r.headerBlockValid);
}

TEST(NorrvikRecordsTest, NewRecordsAreEmptyAndOfEveryFrameAndPreset) {
  CNorrvikCameraInfoReduceObject camera;
  CNorrvikFactoryCalReduceObject cal;
  CNorrvikFusionCalReduceObject fusion;
  // The list type is spelled out because the three addresses have different types, and a bare
  // braced list could not be deduced as one of base pointers.
  for (IReduceObject* r : std::initializer_list<IReduceObject*>{&camera, &cal, &fusion}) {
    EXPECT_FALSE(r->valid);
    EXPECT_EQ(r->frame, -1);
    EXPECT_EQ(r->preset, 0xFF);
    EXPECT_EQ(r->stream, 0);
    EXPECT_TRUE(r->persist);
    EXPECT_FALSE(r->IsCalObj());
  }
  // The camera record starts at the newer of its two versions; the other two kinds have a single
  // version each.
  EXPECT_EQ(camera.version, 0x10001u);
  EXPECT_EQ(cal.version, 0x10000u);
  EXPECT_EQ(fusion.version, 0x10000u);
  EXPECT_STREQ(camera.GetName(), "NorrvikCameraInfo");
  EXPECT_STREQ(cal.GetName(), "NorrvikFactoryCal");
  EXPECT_STREQ(fusion.GetName(), "NorrvikFusionCal");
  EXPECT_FALSE(camera.overrideValue.has_value());
}

TEST(NorrvikRecordsTest, CameraInformationVersions) {
  CNorrvikCameraInfoReduceObject r;
  CMemFile f = Stream(Fixture("camera_v10001.bin"));
  ASSERT_TRUE(r.Load(&f, 0x10001, 0));
  ExpectFixtureBlocks(r);
  ASSERT_TRUE(r.overrideValue.has_value());
  EXPECT_EQ(*r.overrideValue, 1.25);
  EXPECT_EQ(Saved(r), Fixture("camera_v10001.bin"));

  // The older body has no override value; it saves back in the newer form, flag 0, 0.0.
  CMemFile old = Stream(Fixture("camera_v10000.bin"));
  // The same record is loaded again on purpose: it still holds 1.25 from the load above, so the
  // older body must clear the override value and not merely leave it alone.
  ASSERT_TRUE(r.Load(&old, 0x10000, 0));
  ExpectFixtureBlocks(r);
  EXPECT_FALSE(r.overrideValue.has_value());
  const std::vector<uint8_t> saved = Saved(r);
  ASSERT_EQ(saved.size(), CNorrvikCameraInfoReduceObject::kStoredSize);
  // The last nine bytes are the one-byte present flag and the eight bytes of the double, all zero
  // when no value is held.
  std::vector<uint8_t> tail(saved.end() - 9, saved.end());
  EXPECT_EQ(tail, std::vector<uint8_t>(9, 0));

  // Only a present byte of 1 is true.
  CMemFile two = Stream(Fixture("camera_flag2.bin"));
  // This fixture has 2 in the present byte, and the load still succeeds; only the value is treated
  // as absent.
  ASSERT_TRUE(r.Load(&two, 0x10001, 0));
  EXPECT_FALSE(r.overrideValue.has_value());

  // Any other version is refused and the record left default.
  for (uint32_t version : {0u, 0xFFFFu, 0x10002u}) {
    CMemFile g = Stream(Fixture("camera_v10001.bin"));
    // Values that differ from the defaults are set first, so that a refusal which returned without
    // resetting the record would be caught.
    r.overrideValue = 3.0;
    r.basicDataFlag = true;
    EXPECT_FALSE(r.Load(&g, version, 0)) << version;
    EXPECT_FALSE(r.overrideValue.has_value());
    EXPECT_FALSE(r.basicDataFlag);
    // Byte 5 of the fixture pattern is 5 * 7 + 3 = 38, so a 0 here shows that nothing of the body
    // was kept.
    EXPECT_EQ(r.basicData.bytes[5], 0);
  }
}

// Typed fields swap with the stream; the raw blocks are stored as held.
TEST(NorrvikRecordsTest, SwapFlagSwapsTypedFieldsOnly) {
  CNorrvikCameraInfoReduceObject camera;
  // The block checks are the same as for the little-endian fixture, so a load that swapped the raw
  // bytes as well would fail them.
  CMemFile be = Stream(Fixture("camera_v10001_be.bin"), true);
  ASSERT_TRUE(camera.Load(&be, 0x10001, 0));
  ExpectFixtureBlocks(camera);
  EXPECT_EQ(*camera.overrideValue, 1.25);
  EXPECT_EQ(Saved(camera, true), Fixture("camera_v10001_be.bin"));

  CNorrvikFactoryCalReduceObject cal;
  CMemFile le = Stream(Fixture("factorycal_le.bin"));
  ASSERT_TRUE(cal.Load(&le, 0x10000, 0));
  ExpectFixtureCal(cal);
  EXPECT_EQ(Saved(cal), Fixture("factorycal_le.bin"));
  CMemFile bef = Stream(Fixture("factorycal_be.bin"), true);
  ASSERT_TRUE(cal.Load(&bef, 0x10000, 0));
  ExpectFixtureCal(cal);
  EXPECT_EQ(Saved(cal, true), Fixture("factorycal_be.bin"));
}

TEST(NorrvikRecordsTest, FactoryCalibrationRefusesOtherVersions) {
  CNorrvikFactoryCalReduceObject cal;
  // The gain set here must be gone after the refused load, which resets the record instead of
  // keeping its earlier contents.
  cal.gain = 3.0f;
  CMemFile f = Stream(Fixture("factorycal_le.bin"));
  EXPECT_FALSE(cal.Load(&f, 0x10001, 0));
  EXPECT_EQ(cal.gain, 0.0f);
  EXPECT_EQ(cal.R, 0.0f);
  EXPECT_EQ(cal.nonLinRef, 0);
}

TEST(NorrvikRecordsTest, FusionBody) {
  CNorrvikFusionCalReduceObject fusion;
  CMemFile f = Stream(Fixture("fusioncal_le.bin"));
  ASSERT_TRUE(fusion.Load(&f, 0x10000, 0));
  EXPECT_EQ(fusion.distanceOffset, 0.5f);
  EXPECT_EQ(fusion.scaleDistance, 0.25f);
  // Only the length of the saved body is compared here, not its bytes.
  EXPECT_EQ(Saved(fusion).size(), CNorrvikFusionCalReduceObject::kStoredSize);
  // Never registered: the registry cannot make one, so neither can Duplicate.
  EXPECT_EQ(reduce::reduceObjectFactory()->CreateByTypeID(CNorrvikFusionCalReduceObject::typeID), nullptr);
  EXPECT_EQ(fusion.Duplicate(), nullptr);
}

// Every cut of a body fails its Load.
TEST(NorrvikRecordsTest, BodiesCutAtEveryByteFail) {
  // The kind selects which record type reads the body: 0 for the camera information, 1 for the
  // factory calibration, 2 for the fusion calibration.
  struct SCase {
    const char* fixture;
    uint32_t version;
    int kind;
  };
  const SCase cases[] = {{"camera_v10001.bin", 0x10001, 0},
                         {"camera_v10000.bin", 0x10000, 0},
                         {"factorycal_le.bin", 0x10000, 1},
                         {"fusioncal_le.bin", 0x10000, 2}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.fixture);
    const std::vector<uint8_t> body = Fixture(c.fixture);
    ASSERT_FALSE(body.empty());
    // The loop stops one byte short of the full body, because the full length is the one that
    // loads. It starts at 0, so an empty stream has to fail as well.
    for (size_t n = 0; n < body.size(); ++n) {
      CMemFile f = Stream(std::vector<uint8_t>(body.begin(), body.begin() + static_cast<long>(n)));
      // New records are made for every cut, so nothing left by an earlier partial load can
      // influence the next one.
      CNorrvikCameraInfoReduceObject camera;
      CNorrvikFactoryCalReduceObject cal;
      CNorrvikFusionCalReduceObject fusion;
      // The casts give the branches of the conditional one common pointer type; without them the
      // three unrelated record pointers would not compile together.
      IReduceObject* r = c.kind == 0 ? static_cast<IReduceObject*>(&camera)
                         : c.kind == 1 ? static_cast<IReduceObject*>(&cal)
                                       : static_cast<IReduceObject*>(&fusion);
      ASSERT_FALSE(r->Load(&f, c.version, 0)) << n;
    }
  }
  CNorrvikFactoryCalReduceObject cal;
  CMemFile t = Stream(Fixture("factorycal_truncated.bin"));
  EXPECT_FALSE(cal.Load(&t, 0x10000, 0));
  // A null stream is reported as a failure in both directions and must not be dereferenced.
  EXPECT_FALSE(cal.Load(nullptr, 0x10000, 0));
  EXPECT_FALSE(cal.Save(nullptr, 0));
}

TEST(NorrvikRecordsTest, DuplicateKeepsScopeAndTakesANewRecordsVersion) {
  CNorrvikCameraInfoReduceObject camera;
  CMemFile f = Stream(Fixture("camera_v10001.bin"));
  ASSERT_TRUE(camera.Load(&f, 0x10001, 0));
  camera.valid = true;
  camera.preset = 2;
  camera.frame = 7;
  // The source is marked with the older version so that the copy's 0x10001 can only come from the
  // newly made record, while valid, preset and frame come from the source.
  camera.version = 0x10000;
  // The cast gives null both when Duplicate returns nothing and when it returns another record
  // type, so the one ASSERT below covers both.
  auto copy = std::dynamic_pointer_cast<CNorrvikCameraInfoReduceObject>(camera.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_TRUE(copy->valid);
  EXPECT_EQ(copy->preset, 2);
  EXPECT_EQ(copy->frame, 7);
  EXPECT_EQ(copy->version, 0x10001u);
  ExpectFixtureBlocks(*copy);
  EXPECT_EQ(*copy->overrideValue, 1.25);

  CNorrvikFactoryCalReduceObject cal;
  CMemFile g = Stream(Fixture("factorycal_le.bin"));
  ASSERT_TRUE(cal.Load(&g, 0x10000, 0));
  // 7 is no version this record loads, which shows that the copy does not take the number over
  // even when it is meaningless.
  cal.version = 7;
  auto calCopy = std::dynamic_pointer_cast<CNorrvikFactoryCalReduceObject>(cal.Duplicate());
  ASSERT_TRUE(calCopy);
  EXPECT_EQ(calCopy->version, 0x10000u);
  ExpectFixtureCal(*calCopy);

  // Default has to clear the scope flag as well as the contents: header byte 3 was 103 in the copy
  // and valid was true.
  calCopy->Default();
  EXPECT_EQ(calCopy->gain, 0.0f);
  EXPECT_EQ(calCopy->extraValue2, 0.0f);
  copy->Default();
  EXPECT_FALSE(copy->overrideValue.has_value());
  EXPECT_EQ(copy->headerBlock[3], 0);
  EXPECT_FALSE(copy->valid);
}

}  // namespace
}  // namespace zvk::test
