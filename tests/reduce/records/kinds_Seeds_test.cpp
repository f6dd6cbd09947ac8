// The fuzz seeds of the three kinds are bodies built by an independent script from the
// published layouts; every stored form among them loads through the record registry.

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <string>

#include "zvk/Guid.h"
#include "zvk/MemFile.h"
#include "zvk/PixelType.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/ReduceObjectFactory.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// Reads a seed made of a 16-byte kind GUID, a 4-byte version and the body, and has the registry
// create the record for that GUID. The two results are separate: a body that Load refuses still
// comes back as a record, with loaded false, while a missing, short or unregistered seed fails the
// test and gives null.
std::shared_ptr<IReduceObject> LoadSeed(const std::string& name, bool& loaded) {
  std::ifstream in(std::string(ZVK_TESTDATA_DIR) + "/reduce/records/" + name, std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  loaded = false;
  // An unopened file reads as an empty string, so this one test covers a missing file too. It also
  // keeps the size - 20 below from wrapping around.
  if (bytes.size() < 20) {
    ADD_FAILURE() << name << " is missing or short";
    return nullptr;
  }
  const SGuid type = CGUID::FromBytes(reinterpret_cast<const uint8_t*>(bytes.data()));
  uint32_t version = 0;
  std::memcpy(&version, bytes.data() + 16, 4);
  auto record = reduceObjectFactory()->CreateByTypeID(type);
  if (!record) {
    ADD_FAILURE() << name << ": kind not registered";
    return nullptr;
  }
  CMemFile body;
  body.Write(bytes.data() + 20, static_cast<uint32_t>(bytes.size() - 20));
  body.SeekToBegin();
  loaded = record->Load(&body, version, 0);
  return record;
}

// A seed expected not to load must still be of a registered kind, since LoadSeed reports an
// unregistered one as a failure whatever this table says.
TEST(RecordKindSeeds, StoredFormsLoadThroughTheRegistry) {
  const struct {
    const char* seed;
    bool loads;
  } cases[] = {
      {"kinds_sourceinfo_current.bin", true},      {"kinds_sourceinfo_short.bin", true},
      {"kinds_sourceinfo_typed_v0.bin", true},     {"kinds_sourceinfo_typed_v1.bin", true},
      {"kinds_sourceinfo_hostile_count.bin", false}, {"kinds_objectparameters_current.bin", true},
      {"kinds_objectparameters_typed.bin", true},  {"kinds_frameinfo.bin", false},
  };
  for (const auto& c : cases) {
    bool loaded = false;
    LoadSeed(c.seed, loaded);
    EXPECT_EQ(loaded, c.loads) << c.seed;
  }
}

TEST(RecordKindSeeds, ScriptBuiltBodiesDecodeToTheirValues) {
  bool loaded = false;
  // The cast gives null for a record of another kind, so the assertion checks the kind as well as
  // the load.
  auto current = std::dynamic_pointer_cast<CSourceInfoReduceObject>(LoadSeed("kinds_sourceinfo_current.bin", loaded));
  ASSERT_TRUE(current && loaded);
  EXPECT_EQ(current->camera, "Seed Camera");
  EXPECT_EQ(current->cameraModel, "Seed Model");
  EXPECT_EQ(current->imageWidth, 320);
  EXPECT_EQ(current->offset, SRect(0, 0, 319, 255));
  EXPECT_EQ(current->pixelType, pixelUInt16);
  // Slot 7 is the last of eight, so an error in the slot size would have added up seven times by
  // here.
  EXPECT_EQ(current->presets[7].numFrames, 107u);
  EXPECT_EQ(current->presets[7].frameRate, 60.0f);
  EXPECT_EQ(current->bandpassEnd, 5.0);

  auto v0 = std::dynamic_pointer_cast<CSourceInfoReduceObject>(LoadSeed("kinds_sourceinfo_typed_v0.bin", loaded));
  ASSERT_TRUE(v0 && loaded);
  EXPECT_EQ(v0->pixelType, pixelUInt16);
  EXPECT_EQ(v0->camera, "Old Camera");
  EXPECT_EQ(v0->offset, SRect(0, 0, 319, 239));
  EXPECT_EQ(v0->lensFilterSerial, "t11");

  auto op = std::dynamic_pointer_cast<CObjectParametersReduceObject>(
      LoadSeed("kinds_objectparameters_current.bin", loaded));
  ASSERT_TRUE(op && loaded);
  EXPECT_TRUE(op->source);
  EXPECT_EQ(op->emissivity, 0.95f);
  EXPECT_EQ(op->editableFlags, 0x1FFu);
}

}  // namespace
}  // namespace zvk::reduce
