/*
 * Checks the object-parameters record at byte level and as an object. Bodies are saved to memory,
 * inspected or altered at fixed offsets, and loaded into a fresh record, whose defaults (a
 * distance of 2, for one) reveal whether a load changed anything. Two stored forms are covered:
 * the 96-byte block with its own size and version fields, and the older 41-byte sequence of typed
 * values. The remaining tests settle which members Default, Equals, CopyTo and Duplicate take into
 * account.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "zvk/Guid.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

namespace zvk::reduce {
namespace {

using Bytes = std::vector<uint8_t>;

Bytes SaveBody(CObjectParametersReduceObject& op, uint32_t flags) {
  CMemFile file;
  EXPECT_TRUE(op.Save(&file, flags));
  return Bytes(file.data(), file.data() + file.size());
}

// Loads from a fresh stream rewound to its start; `version` is the outer one that selects the
// stored form.
bool LoadBody(CObjectParametersReduceObject& op, const Bytes& body, uint32_t version) {
  CMemFile file;
  file.Write(body.data(), static_cast<uint32_t>(body.size()));
  file.SeekToBegin();
  return op.Load(&file, version, 0);
}

// Copies the bytes out because the values start at offset 9 and are not aligned for a direct read
// through a float pointer.
template <class T>
T At(const Bytes& body, size_t offset) {
  T value;
  std::memcpy(&value, body.data() + offset, sizeof(T));
  return value;
}

// Block layout: size at 0, version at 4, the source byte at 8, nine floats from 9 to 44, the flags
// at 45, then zeros from 49 up to 96. With i = 8 the last float, the humidity, is at 9 + 32 = 41.
TEST(ObjectParametersBody, LayoutAndRoundTrip) {
  CObjectParametersReduceObject op;
  op.emissivity = 0.95f;
  op.distance = 12.5f;
  op.reflectedTemp = 280.0f;
  op.atmosphereTemp = 281.0f;
  op.extOpticsTemp = 282.0f;
  op.extOpticsTransmission = 0.9f;
  op.estAtmosphericTransmission = 0.8f;
  op.atmosphericTransmission = 0.7f;
  op.relativeHumidity = 0.45f;
  op.editableFlags = 0x1A5;
  const Bytes body = SaveBody(op, 0);
  ASSERT_EQ(body.size(), 96u);
  EXPECT_EQ(At<uint32_t>(body, 0), 96u);
  EXPECT_EQ(At<uint32_t>(body, 4), 0x10001u);
  EXPECT_EQ(body[8], 0);
  const float values[9] = {0.95f, 12.5f, 280.0f, 281.0f, 282.0f, 0.9f, 0.8f, 0.7f, 0.45f};
  for (int i = 0; i < 9; ++i) EXPECT_EQ(At<float>(body, 9 + 4 * i), values[i]) << i;
  EXPECT_EQ(At<uint32_t>(body, 45), 0x1A5u);
  for (size_t i = 49; i < 96; ++i) EXPECT_EQ(body[i], 0) << i;

  CObjectParametersReduceObject loaded;
  // The stream number is not part of the body, so loading must leave it at 6.
  loaded.stream = 6;
  ASSERT_TRUE(LoadBody(loaded, body, 0x10001));
  EXPECT_TRUE(loaded.Equals(&op));
  EXPECT_EQ(loaded.atmosphericTransmission, 0.7f);
  EXPECT_EQ(loaded.editableFlags, 0x1A5u);
  EXPECT_EQ(loaded.stream, 6);
}

TEST(ObjectParametersBody, SaveFlagMarksTheValuesAsTheSourcesOwn) {
  CObjectParametersReduceObject op;
  // The record's own `source` is still false here; the byte at offset 8 comes from the save flag
  // alone.
  const Bytes body = SaveBody(op, CObjectParametersReduceObject::kSaveAsSource);
  EXPECT_EQ(body[8], 1);
  CObjectParametersReduceObject loaded;
  ASSERT_TRUE(LoadBody(loaded, body, 0x10001));
  EXPECT_TRUE(loaded.source);
}

TEST(ObjectParametersBody, EmbeddedVersionAndSizeAreChecked) {
  CObjectParametersReduceObject op;
  op.distance = 7.0f;
  Bytes body = SaveBody(op, 0);
  struct SCase {
    uint32_t size;
    uint32_t version;
    bool loads;
  } cases[] = {{96, 0x1FFFF, true}, {96, 0x20000, false}, {95, 0x10001, false}, {0, 0x10001, false}};
  // The outer version stays 0x10001 throughout, so only the embedded fields decide. 0x1FFFF shares
  // the upper half 1 with the current version and loads, 0x20000 does not. After a refusal the
  // distance must still be the default 2.
  for (const SCase& c : cases) {
    std::memcpy(body.data(), &c.size, 4);
    std::memcpy(body.data() + 4, &c.version, 4);
    CObjectParametersReduceObject loaded;
    EXPECT_EQ(LoadBody(loaded, body, 0x10001), c.loads) << c.size << " " << c.version;
    EXPECT_EQ(loaded.distance, c.loads ? 7.0f : 2.0f);
  }
}

// One byte for the bool, nine floats and a four-byte integer: 1 + 36 + 4 = 41 bytes. The floats
// run from 0.5 to 8.5, so two values read in the wrong order would show.
Bytes OldBody(bool bigEndian) {
  CMemFile f;
  f.swapBytes = bigEndian;
  f.PutBool(true);
  for (int i = 0; i < 9; ++i) f.PutFloat(0.5f + static_cast<float>(i));
  f.PutUInt32(0x12345678);
  return Bytes(f.data(), f.data() + f.size());
}

TEST(ObjectParametersBody, OldTypedFormLoadsValueByValue) {
  for (bool bigEndian : {false, true}) {
    const Bytes body = OldBody(bigEndian);
    ASSERT_EQ(body.size(), 41u);
    CMemFile file;
    file.Write(body.data(), 41);
    file.SeekToBegin();
    // The reading stream needs the same swap setting as the writing one, since nothing in this
    // form tells the byte order.
    file.swapBytes = bigEndian;
    CObjectParametersReduceObject op;
    ASSERT_TRUE(op.Load(&file, 0x10000, 0));
    EXPECT_TRUE(op.source);
    EXPECT_EQ(op.emissivity, 0.5f);
    EXPECT_EQ(op.relativeHumidity, 8.5f);
    EXPECT_EQ(op.editableFlags, 0x12345678u);
  }
  // Cut after the distance: what was read stays, the result is false.
  const Bytes body = OldBody(false);
  CMemFile file;
  // Nine bytes hold the bool and two floats, so the third float is the first read to fail and the
  // reflected temperature keeps its default.
  file.Write(body.data(), 9);
  file.SeekToBegin();
  CObjectParametersReduceObject op;
  EXPECT_FALSE(op.Load(&file, 0x10000, 0));
  EXPECT_TRUE(op.source);
  EXPECT_EQ(op.emissivity, 0.5f);
  EXPECT_EQ(op.distance, 1.5f);
  EXPECT_EQ(op.reflectedTemp, 293.15f);
}

TEST(ObjectParametersRecord, DefaultEqualsConstructorAndSavesTheSameValues) {
  CObjectParametersReduceObject fresh;
  CObjectParametersReduceObject used;
  used.emissivity = 0.1f;
  used.source = true;
  used.editableFlags = 0;
  used.valid = false;
  used.stream = 9;
  used.Default();
  EXPECT_TRUE(fresh.Equals(&used));
  EXPECT_TRUE(used.valid);
  EXPECT_FALSE(used.source);
  EXPECT_EQ(used.editableFlags, 0xFFu);
  EXPECT_EQ(used.stream, 9);
  const Bytes a = SaveBody(fresh, 0);
  const Bytes b = SaveBody(used, 0);
  // Compares offsets 9 to 48, the nine values and the flags, without the size, version and source
  // bytes in front.
  EXPECT_TRUE(std::equal(a.begin() + 9, a.begin() + 49, b.begin() + 9));
}

// The actual transmission, the editable flags and the source mark may differ between equal
// records. The comparison is exact, without a tolerance.
TEST(ObjectParametersRecord, EqualsComparesTheSceneValuesOnly) {
  CObjectParametersReduceObject a;
  CObjectParametersReduceObject b;
  b.atmosphericTransmission = 0.2f;
  b.editableFlags = 0;
  b.source = true;
  EXPECT_TRUE(a.Equals(&b));
  a.emissivity = 0.95f;
  b.emissivity = std::nextafter(0.95f, 1.0f);
  EXPECT_FALSE(a.Equals(&b)) << "one single-precision step apart";
  b.emissivity = a.emissivity;
  // NaN is unequal to everything, so a record with such a value does not equal a normal one.
  b.relativeHumidity = std::numeric_limits<float>::quiet_NaN();
  EXPECT_FALSE(a.Equals(&b));
  EXPECT_FALSE(a.Equals(nullptr));
}

TEST(ObjectParametersRecord, CopyToKeepsTheTargetsStreamAndDuplicateItsVersion) {
  CObjectParametersReduceObject a;
  a.distance = 99.0f;
  a.stream = 1;
  a.preset = 3;
  a.source = true;
  // A version other than the current one shows that neither copy passes it on: both results stay
  // at 0x10001. The two differ in the stream, where CopyTo leaves the target's 5 and Duplicate
  // takes over the 1.
  a.version = 0x10005;
  CObjectParametersReduceObject b;
  b.stream = 5;
  a.CopyTo(&b);
  EXPECT_EQ(b.stream, 5);
  EXPECT_EQ(b.preset, 3);
  EXPECT_EQ(b.distance, 99.0f);
  EXPECT_TRUE(b.source);
  EXPECT_EQ(b.version, 0x10001u);

  auto copy = std::dynamic_pointer_cast<CObjectParametersReduceObject>(a.Duplicate());
  ASSERT_TRUE(copy);
  EXPECT_EQ(copy->stream, 1);
  EXPECT_EQ(copy->distance, 99.0f);
  EXPECT_EQ(copy->version, 0x10001u);
  EXPECT_EQ(CGUID::ToString(copy->GetTypeID()), "{616033EC-ED49-485A-B1FE-4F563DC20F52}");
  EXPECT_STREQ(copy->GetName(), "ObjectParameters");
}

}  // namespace
}  // namespace zvk::reduce
