// The frame-header filter registry and the base behaviour of the filter contract.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>
#include <vector>

#include "zvk/Log.h"
#include "zvk/reduce/FilterFactory.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

const SGuid kTypeA{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 8}};
const SGuid kTypeB{0x11111111, 0x2222, 0x3333, {1, 2, 3, 4, 5, 6, 7, 9}};
const SGuid kUnlisted{0x0BADF00D, 0, 0, {0, 0, 0, 0, 0, 0, 0, 1}};

// A filter that implements only what the contract requires.
class CMinimalFilter : public IFilter {
 public:
  const char* GetName() override { return "Minimal"; }
  bool HasPixels(SGuid) override { return true; }
  bool GetPixels(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, TypedImageView&) override { return false; }
  bool ParseTime(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, CDateTime&) override { return false; }
  bool ParseBasicInfo(std::span<const uint8_t>, SGuid, uint16_t, uint16_t, uint8_t&, uint64_t&,
                      CDateTime&) override {
    return false;
  }
};

// Decodes its header only in ParseFrame and its preset only in ParsePreset; records what
// view ParseFrame was handed.
class CParsingFilter : public CMinimalFilter {
 public:
  TypedImageView seen{};
  bool called = false;
  bool ParseFrame(std::span<const uint8_t> frame, SGuid, uint16_t, uint16_t, uint16_t, TypedImageView pixels,
                  CReduceObjectArray&, uint8_t& preset) override {
    called = true;
    seen = pixels;
    preset = frame.empty() ? 0 : frame[0];
    return true;
  }
  bool ParsePreset(std::span<const uint8_t> frame, SGuid, uint16_t, uint16_t, uint8_t& preset) override {
    if (frame.empty()) return false;
    preset = frame[0];
    return true;
  }
};

int g_destroyed = 0;
IFilter* CreateMinimal() { return new CMinimalFilter(); }
IFilter* CreateParsing() { return new CParsingFilter(); }
void DestroyCounted(IFilter* filter) {
  ++g_destroyed;
  delete filter;
}

TEST(FilterFactory, LooksUpByNameAndFirstRegisteredPixelType) {
  CFilterFactoryImpl registry;
  ASSERT_TRUE(registry.Register("Generic", {kTypeA, kTypeB}, &CreateMinimal, &DestroyCounted));
  ASSERT_TRUE(registry.Register("Basic", {kTypeB}, &CreateParsing, &DestroyCounted));
  // A name already present is refused and the first entry stays in force.
  EXPECT_FALSE(registry.Register("Generic", {kUnlisted}, &CreateParsing, &DestroyCounted));

  std::vector<std::string> names{"stale"};
  registry.GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"Generic", "Basic"}));
  EXPECT_TRUE(registry.IsRegistered("Generic"));
  EXPECT_FALSE(registry.IsRegistered("generic"));

  // The type both list goes to the one registered first.
  EXPECT_EQ(registry.GetPixelTypeHandler(kTypeB), "Generic");
  EXPECT_TRUE(registry.IsPixelTypeHandled(kTypeA));
  EXPECT_FALSE(registry.IsPixelTypeHandled(kUnlisted));
  EXPECT_EQ(registry.GetPixelTypeHandler(kUnlisted), "");
  EXPECT_EQ(registry.CreateForPixelType(kUnlisted), nullptr);
  EXPECT_EQ(registry.Create("generic"), nullptr);

  g_destroyed = 0;
  {
    std::shared_ptr<IFilter> filter = registry.CreateForPixelType(kTypeB);
    ASSERT_NE(filter, nullptr);
    EXPECT_STREQ(filter->GetName(), "Minimal");
    EXPECT_NE(std::dynamic_pointer_cast<CParsingFilter>(registry.Create("Basic")), nullptr);
  }
  // Both filters went through their entry's destroy function.
  EXPECT_EQ(g_destroyed, 2);
}

TEST(FilterFactory, ProcessRegistryHoldsNoFilterYet) {
  // The registry exists and the record kinds are registered through the same first use;
  // the camera filters join it with their own subsystem.
  CFilterFactory* registry = filterFactory();
  ASSERT_NE(registry, nullptr);
  EXPECT_EQ(registry, filterFactory());
  std::vector<std::string> names;
  registry->GetNames(names);
  for (const char* name : {"K415", "Bayer", "Generic", "Basic", "User", "VarUser"})
    EXPECT_EQ(std::count(names.begin(), names.end(), name), registry->IsRegistered(name) ? 1 : 0) << name;
}

TEST(FilterContract, BaseBehaviour) {
  CMinimalFilter filter;
  CReduceObjectArray records;
  const std::vector<uint8_t> frame(100, 0xAB);
  uint8_t preset = 9;
  EXPECT_FALSE(filter.ParseFrame(frame, kTypeA, 10, 10, 0, TypedImageView{}, records, preset));
  EXPECT_EQ(preset, 0);
  preset = 9;
  EXPECT_FALSE(filter.ParseReduceObjects(frame, kTypeA, 10, 10, 0, records, preset));
  EXPECT_EQ(preset, 0);
  uint64_t counter = 7;
  EXPECT_FALSE(filter.ParseFrameCounter(frame, kTypeA, 10, 10, counter));
  EXPECT_EQ(counter, 0u);

  // StoreFrame copies what fits.
  std::array<uint8_t, 64> destination{};
  EXPECT_TRUE(filter.StoreFrame(frame, kTypeA, 10, 10, 1, 0, destination));
  EXPECT_TRUE(std::all_of(destination.begin(), destination.end(), [](uint8_t b) { return b == 0xAB; }));

  bool triggered = true;
  uint16_t index = 5;
  EXPECT_TRUE(filter.CheckForTrigger(frame, kTypeA, 10, 10, 1, 0, triggered, index));
  EXPECT_FALSE(triggered);
  EXPECT_EQ(index, 0);
  std::vector<std::string> fields{"x"};
  EXPECT_FALSE(filter.GetTriggerFields(kTypeA, fields));
  EXPECT_TRUE(fields.empty());

  uint32_t counts[8] = {};
  EXPECT_FALSE(filter.CountPresets(frame, kTypeA, 10, 10, 0, counts));
  EXPECT_EQ(filter.FrameCounterMaxValue(kTypeA), 0xFFFFu);
  SGuid headerType = kTypeA;
  uint32_t headerSize = 3;
  EXPECT_FALSE(filter.GetHeaderInfo(kTypeA, 10, 10, 200, headerType, headerSize));
  EXPECT_EQ(headerType, SGuid{});
  EXPECT_EQ(headerSize, 0u);
  uint32_t configSize = 4;
  EXPECT_FALSE(filter.GetConfigSize(kTypeA, configSize));
  EXPECT_EQ(configSize, 0u);
  EXPECT_FALSE(filter.HasTime(kTypeA) || filter.HasFrameCounter(kTypeA) || filter.HasHeader(kTypeA) ||
               filter.IsHeader(kTypeA) || filter.HasVariableFrameSize(kTypeA) || filter.IsCompressed(kTypeA));
}

TEST(FilterContract, ParseReduceObjectsAndCountPresetsUseTheOverrides) {
  CParsingFilter filter;
  CReduceObjectArray records;
  const std::vector<uint8_t> frame{3, 1, 2};
  uint8_t preset = 0;
  EXPECT_TRUE(filter.ParseReduceObjects(frame, kTypeA, 10, 10, 0, records, preset));
  EXPECT_TRUE(filter.called);
  EXPECT_EQ(preset, 3);
  // The view handed over is the empty one.
  EXPECT_EQ(filter.seen.type, InvalidDataType);
  EXPECT_EQ(filter.seen.data, nullptr);
  EXPECT_EQ(filter.seen.width + filter.seen.height + filter.seen.depth + filter.seen.rowStride, 0u);

  uint32_t counts[8] = {};
  EXPECT_TRUE(filter.CountPresets(frame, kTypeA, 10, 10, 0, counts));
  EXPECT_EQ(counts[3], 1u);
  // Only stream 0 is counted.
  EXPECT_FALSE(filter.CountPresets(frame, kTypeA, 10, 10, 1, counts));
  EXPECT_EQ(counts[3], 1u);

  // A header byte naming preset 8 or above is refused; the counter behind the eight is
  // a guard that must stay untouched.
  uint32_t guarded[9] = {};
  for (uint8_t named : {uint8_t{7}, uint8_t{8}, uint8_t{255}}) {
    const std::vector<uint8_t> header{named};
    EXPECT_EQ(filter.CountPresets(header, kTypeA, 10, 10, 0, guarded), named < 8) << int{named};
  }
  EXPECT_EQ(guarded[7], 1u);
  EXPECT_EQ(guarded[8], 0u);
  logger().Clear();
}

}  // namespace
}  // namespace zvk::reduce
