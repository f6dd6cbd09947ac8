// The field-of-view, frame-header, fusion, visual-pixel-data, workspace, Quarnel
// camera-information and Kelo record kinds: stored bodies, refusals and copies.

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "zvk/Crc32.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameHeaderReduceObject.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/QuarnelCameraInfoReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/VisualPixelDataReduceObject.h"
#include "zvk/reduce/WorkspaceReduceObject.h"

namespace zvk::reduce {
namespace {

std::vector<uint8_t> Saved(IReduceObject& record) {
  CMemFile file;
  EXPECT_TRUE(record.Save(&file, 0));
  return std::vector<uint8_t>(file.data(), file.data() + file.GetSize());
}

void Attach(CMemFile& file, std::vector<uint8_t>& bytes) { file.Attach(bytes.data(), bytes.size(), false); }

template <class T>
void Put(std::vector<uint8_t>& bytes, size_t offset, T value) {
  std::memcpy(bytes.data() + offset, &value, sizeof(T));
}

TEST(FurtherRecords, KindsAreRegisteredWithTheirNamesAndDefaults) {
  struct SKind {
    const char* name;
    SGuid type;
    bool valid;
    uint8_t preset;
    bool persist;
    uint32_t version;
  };
  const SKind kinds[] = {
      {"FOV", CFOVReduceObject::typeID, false, 0xFF, true, 0x10002},
      {"FrameHeader", CFrameHeaderReduceObject::typeID, false, 0xFF, false, 0x10000},
      {"Fusion", CFusionReduceObject::typeID, false, 0xFF, false, 0x10000},
      {"VisualPixelData", CVisualPixelDataReduceObject::typeID, true, 0, false, 0x10000},
      {"Workspace", CWorkspaceReduceObject::typeID, true, 0xFF, true, 0x10000},
      {"Kelo", CKeloReduceObject::typeID, false, 0xFF, true, 0x10000},
      {"QuarnelCameraInfo", CQuarnelCameraInfoReduceObject::typeID, false, 0xFF, true, 0x10000},
      {"ColorPal", CGUID::Parse("{1D63A136-450C-466B-BC14-7492DBD6C7B4}"), false, 0xFF, false, 0x10000},
  };
  for (const SKind& kind : kinds) {
    SCOPED_TRACE(kind.name);
    EXPECT_EQ(reduceObjectFactory()->GetTypeIDFromName(kind.name), kind.type);
    auto record = reduceObjectFactory()->CreateByTypeID(kind.type);
    ASSERT_NE(record, nullptr);
    EXPECT_STREQ(record->GetName(), kind.name);
    EXPECT_EQ(record->valid, kind.valid);
    EXPECT_EQ(record->preset, kind.preset);
    EXPECT_EQ(record->persist, kind.persist);
    EXPECT_EQ(record->version, kind.version);
    EXPECT_EQ(record->frame, -1);
    EXPECT_EQ(record->stream, 0);
    auto copy = record->Duplicate();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GetTypeID(), kind.type);
  }
}

TEST(FurtherRecords, FieldOfViewBodyAndChecksum) {
  CFOVReduceObject fov;
  const std::vector<uint8_t> body = Saved(fov);
  std::vector<uint8_t> expected(64, 0);
  Put<uint32_t>(expected, 0, 64);
  Put<uint32_t>(expected, 4, 0x10002);
  expected[41] = 1;
  EXPECT_EQ(body, expected);
  uint32_t crc = 0;
  uint64_t size = 0;
  ASSERT_TRUE(fov.CalcCRC(crc, size, 0));
  EXPECT_EQ(size, 64u);
  EXPECT_EQ(crc, CalcBlockCRC32(expected.data(), 64));

  fov.ihFov = 0.001;
  fov.ivFov = 0.002;
  fov.autoIhFov = 0.003;
  fov.autoIvFov = 0.004;
  fov.autoFovValid = true;
  fov.useAutoFov = false;
  std::vector<uint8_t> full = Saved(fov);
  CFOVReduceObject loaded;
  CMemFile in;
  Attach(in, full);
  ASSERT_TRUE(loaded.Load(&in, 0x10002, 0));
  EXPECT_EQ(loaded.autoIvFov, 0.004);
  EXPECT_TRUE(loaded.autoFovValid);
  EXPECT_FALSE(loaded.useAutoFov);
  in.Detach();
}

TEST(FurtherRecords, FieldOfViewStoredForms) {
  // The oldest form: two typed doubles; the automatic values stay.
  CMemFile old;
  old.PutDouble(0.5);
  old.PutDouble(0.25);
  old.SeekToBegin();
  CFOVReduceObject fov;
  fov.autoIhFov = 9.0;
  fov.useAutoFov = false;
  ASSERT_TRUE(fov.Load(&old, 0x10000, 0));
  EXPECT_EQ(old.GetPosition(), 16);
  EXPECT_EQ(fov.ihFov, 0.5);
  EXPECT_EQ(fov.ivFov, 0.25);
  EXPECT_EQ(fov.autoIhFov, 9.0);
  EXPECT_FALSE(fov.useAutoFov);

  struct SCase {
    const char* what;
    uint32_t size;
    uint32_t version;
    size_t length;
    bool accepted;
  };
  const SCase cases[] = {
      {"embedded version 0x20000", 64, 0x20000, 64, true},
      {"embedded version one above", 64, 0x20001, 64, false},
      {"size field 63", 63, 0x10002, 64, false},
      {"truncated body", 64, 0x10002, 63, false},
      {"empty body", 64, 0x10002, 0, false},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> body(64, 0);
    Put(body, 0, c.size);
    Put(body, 4, c.version);
    Put(body, 8, 1.5);
    body.resize(c.length);
    CFOVReduceObject record;
    CMemFile in;
    if (!body.empty()) Attach(in, body);
    EXPECT_EQ(record.Load(&in, 0x10002, 0), c.accepted);
    EXPECT_EQ(record.ihFov, c.accepted ? 1.5 : 0.0);
    in.Detach();
  }
}

TEST(FurtherRecords, WorkspaceBody) {
  CWorkspaceReduceObject workspace;
  workspace.xml = "abc";
  EXPECT_EQ(Saved(workspace), (std::vector<uint8_t>{3, 0, 0, 0, 'a', 'b', 'c'}));

  struct SCase {
    const char* what;
    std::vector<uint8_t> body;
    bool loaded;
    const char* xml;
  };
  const SCase cases[] = {
      {"whole", {2, 0, 0, 0, 'h', 'i'}, true, "hi"},
      {"empty text", {0, 0, 0, 0}, true, ""},
      {"count beyond the bytes left", {9, 0, 0, 0, 'h', 'i'}, false, ""},
      {"huge count", {0xFF, 0xFF, 0xFF, 0xFF, 'h'}, false, ""},
      {"count cut short", {2, 0}, false, "kept"},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<uint8_t> body = c.body;
    CWorkspaceReduceObject record;
    record.xml = "kept";
    CMemFile in;
    Attach(in, body);
    EXPECT_EQ(record.Load(&in, 0x10000, 0), c.loaded);
    EXPECT_EQ(record.xml, c.xml);
    in.Detach();
  }
}

TEST(FurtherRecords, QuarnelCameraInfoBody) {
  CQuarnelCameraInfoReduceObject info;
  EXPECT_EQ(Saved(info), std::vector<uint8_t>(24, 0));

  info.calibrationTemp = 1.0f;
  info.lensTemp = 2.0f;
  info.fpaTemp = 3.0f;
  info.coreTemp = 4.0f;
  info.carrierTemp = 5.0f;
  info.cpuTemp = 6.0f;
  std::vector<uint8_t> body = Saved(info);
  body.resize(12);
  CQuarnelCameraInfoReduceObject loaded;
  loaded.cpuTemp = 99.0f;
  CMemFile in;
  Attach(in, body);
  EXPECT_FALSE(loaded.Load(&in, 0x10000, 0));
  in.Detach();
  EXPECT_EQ(loaded.fpaTemp, 3.0f);
  EXPECT_EQ(loaded.coreTemp, 0.0f);
  EXPECT_EQ(loaded.cpuTemp, 0.0f);

  info.preset = 2;
  info.valid = true;
  info.version = 0x10005;
  auto copy = std::dynamic_pointer_cast<CQuarnelCameraInfoReduceObject>(info.Duplicate());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->cpuTemp, 6.0f);
  EXPECT_EQ(copy->preset, 2);
  EXPECT_TRUE(copy->valid);
  EXPECT_EQ(copy->version, 0x10000u);
}

TEST(FurtherRecords, FrameHeaderAndFusionDefaults) {
  CFrameHeaderReduceObject header;
  header.headerType = CFOVReduceObject::typeID;
  header.header.assign(100, 7);
  header.valid = true;
  header.version = 0x10003;
  auto copy = std::dynamic_pointer_cast<CFrameHeaderReduceObject>(header.Duplicate());
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->header, header.header);
  EXPECT_EQ(copy->version, 0x10003u);
  header.Default();
  EXPECT_TRUE(header.header.empty());
  EXPECT_GE(header.header.capacity(), 100u);
  EXPECT_EQ(header.headerType, SGuid{});
  EXPECT_EQ(header.version, 0x10000u);
  EXPECT_FALSE(header.ShouldPersist(0));

  CFusionReduceObject fusion;
  EXPECT_FALSE(fusion.valid);
  EXPECT_EQ(fusion.scale(), 1.0f);
  float unread = 0;
  std::memcpy(&unread, fusion.block + 68, 4);
  EXPECT_EQ(unread, 2.0f);
  uint8_t before[CFusionReduceObject::kBlockSize];
  std::memcpy(before, fusion.block, sizeof(before));
  fusion.Default();
  EXPECT_TRUE(fusion.valid);
  EXPECT_EQ(std::memcmp(before, fusion.block, sizeof(before)), 0);
  fusion.setLevel(-40);
  fusion.setSpan(300);
  fusion.setXOffset(-3);
  int32_t level = 0;
  std::memcpy(&level, fusion.block + 52, 4);
  EXPECT_EQ(level, -40);
  auto fusionCopy = std::dynamic_pointer_cast<CFusionReduceObject>(fusion.Duplicate());
  ASSERT_NE(fusionCopy, nullptr);
  EXPECT_EQ(fusionCopy->span(), 300u);
  EXPECT_EQ(fusionCopy->xOffset(), -3);
}

TEST(FurtherRecords, VisualPixelDataCopiesOwnBuffers) {
  auto source = std::make_shared<CVisualPixelDataReduceObject>();
  ASSERT_TRUE(source->image.Allocate(UInt16, 4, 3));
  for (int i = 0; i < 12; ++i) static_cast<uint16_t*>(source->image.data)[i] = static_cast<uint16_t>(i * 100);
  source->header[5] = 0x42;
  auto copy = std::dynamic_pointer_cast<CVisualPixelDataReduceObject>(source->Duplicate());
  ASSERT_NE(copy, nullptr);
  ASSERT_NE(copy->image.data, nullptr);
  EXPECT_NE(copy->image.data, source->image.data);
  EXPECT_EQ(copy->image.type, UInt16);
  EXPECT_EQ(copy->image.rowStride, 8u);
  EXPECT_EQ(copy->header[5], 0x42);
  source.reset();
  EXPECT_EQ(static_cast<uint16_t*>(copy->image.data)[11], 1100);

  copy->Default();
  EXPECT_EQ(copy->image.type, UInt16);
  EXPECT_EQ(copy->image.data, nullptr);
  EXPECT_EQ(copy->image.width + copy->image.height + copy->image.rowStride + copy->image.planeStride, 0u);
  EXPECT_EQ(copy->header[5], 0);
}

TEST(FurtherRecords, KeloBodyRoundTripsAndRefusesGarbage) {
  CKeloReduceObject kelo;
  kelo.Default();
  CMemFile saved;
  ASSERT_TRUE(kelo.Save(&saved, 0));
  ASSERT_GT(saved.GetSize(), 0);
  saved.SeekToBegin();
  CKeloReduceObject loaded;
  EXPECT_TRUE(loaded.Load(&saved, 0x10000, 0));

  std::vector<uint8_t> garbage(40, 0x5A);
  CMemFile in;
  Attach(in, garbage);
  CKeloReduceObject refused;
  EXPECT_FALSE(refused.Load(&in, 0x10000, 0));
  in.Detach();
}

}  // namespace
}  // namespace zvk::reduce
