// The temperature converter: its registration, units, one-value and array forms, and the
// status handling; a pair the conversions refuse comes back as failure.
#include "zvk/reduce/TemperatureConverter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Checks CTemperatureConverter through the converter registry and directly. The registry case
// expects the class to be registered before the test body runs. The conversion cases mostly bypass
// Init: SetScales writes the units and scales by hand, and the array forms are then compared with
// hand-computed temperatures. Destinations and status bytes are often prefilled with odd values,
// which shows whether a call wrote to them or refused first.
TEST(TemperatureConverter, RegisteredOnceAndFoundThroughTheRegistry) {
  CConverterFactory* registry = converterFactory();
  ASSERT_TRUE(registry->IsRegistered("TemperatureConverter"));
  EXPECT_EQ(registry->GetGUIDFromName("TemperatureConverter"), CTemperatureConverter::ID);
  EXPECT_EQ(registry->GetNameFromGUID(CTemperatureConverter::ID), "TemperatureConverter");
  // A repeated registration is turned down and must not add a second entry, which the name count
  // below confirms.
  EXPECT_FALSE(CTemperatureConverter::Register());
  std::vector<std::string> names;
  registry->GetNames(names);
  EXPECT_EQ(std::count(names.begin(), names.end(), "TemperatureConverter"), 1);

  const std::shared_ptr<IConverter> created = registry->CreateByName("TemperatureConverter");
  ASSERT_TRUE(created);
  EXPECT_EQ(created->name(), "TemperatureConverter");
  EXPECT_EQ(created->id(), CTemperatureConverter::ID);
  EXPECT_TRUE(created->isReversable());
  EXPECT_FALSE(created->canUseLUT());
  EXPECT_FALSE(created->canChangeObjectParameters());
  // The registry hands out an IConverter, so the cast proves which class was really created.
  EXPECT_NE(dynamic_cast<CTemperatureConverter*>(created.get()), nullptr);

  CReduceObjectArray records;
  // Asking for the unit the data already has still yields this converter, with no records present.
  EXPECT_EQ(registry->ConverterGUIDForUnit(TEMPERATURE_USER, records, TEMPERATURE_USER),
            CTemperatureConverter::ID);
  EXPECT_TRUE(registry->IsUnitSupported(TEMPERATURE_FACTORY, TEMPERATURE_FACTORY, records));
}

TEST(TemperatureConverter, SupportedUnitsAreTheTemperatureBaseUnit) {
  CReduceObjectArray records;
  std::vector<EUnit> units;
  EXPECT_TRUE(CTemperatureConverter::SupportedUnits(units, TEMPERATURE_FACTORY, records));
  EXPECT_EQ(units, std::vector<EUnit>{TEMPERATURE_FACTORY});
  units = {COUNTS, RADIANCE_USER};
  // The base unit is appended and entries gathered earlier are kept, so several converters can add
  // to one list.
  EXPECT_TRUE(CTemperatureConverter::SupportedUnits(units, TEMPERATURE_USER, records));
  EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, RADIANCE_USER, TEMPERATURE_USER}));
  units.clear();
  // The list is shared by all the rounds, so a refused base that appended something would also
  // fail the rounds after it.
  for (EUnit base : {COUNTS, RADIANCE_USER, OBJECT_SIGNAL, RADIANCE_FACTORY, RGB_24_BIT, UNIT_ERROR}) {
    EXPECT_FALSE(CTemperatureConverter::SupportedUnits(units, base, records)) << base;
    EXPECT_TRUE(units.empty()) << base;
  }
}

// The state Init leaves for a temperature recording shown in another scale.
void SetScales(CTemperatureConverter& converter, ETempType base, ETempType output) {
  // Both units are the same, so whatever a conversion changes comes from the two scales alone.
  converter.baseUnit = converter.unit = TEMPERATURE_FACTORY;
  converter.baseTempType = base;
  converter.tempType = output;
}

TEST(TemperatureConverter, OneValueBothWays) {
  CTemperatureConverter converter;
  SetScales(converter, Kelvin, Celsius);
  float out = 0;
  unsigned char status = 9;
  ASSERT_TRUE(converter.BaseToOutput(300.0f, out, status, 3));
  // The expected value is subtracted in double and then narrowed. The comparison is exact, so a
  // converter that subtracts in float could differ in the last bit.
  EXPECT_EQ(out, static_cast<float>(300.0 - 273.15));
  EXPECT_EQ(status, 0);
  float back = 0;
  // Reset to 9, because the forward call already left 0 and a missing write would go unnoticed.
  status = 9;
  // Feeding the rounded 26.85 back must give exactly 300. The last argument goes from 3 to 255 and
  // makes no difference to the value.
  ASSERT_TRUE(converter.OutputToBase(out, back, status, 255));
  EXPECT_EQ(back, 300.0f);
  EXPECT_EQ(status, 0);

  CTemperatureConverter fresh;  // both scales none before Init: the value as it was
  ASSERT_TRUE(fresh.BaseToOutput(12.5f, out, status, 0));
  EXPECT_EQ(out, 12.5f);
}

TEST(TemperatureConverter, TypedArraysZeroTheStatusAndIgnoreThePresetMap) {
  CTemperatureConverter converter;
  SetScales(converter, Celsius, Fahrenheit);
  // Points with known answers: 0 gives 32, 100 gives 212, -40 is the same in both scales, and 37
  // gives 98.6, which float cannot hold exactly and so tests the rounding.
  const std::vector<float> src = {0, 100, -40, 37};
  std::vector<float> dst(4, -1), viaMap(4, -1);
  std::vector<unsigned char> status(4, 9);
  ASSERT_TRUE(converter.BaseToOutput({const_cast<float*>(src.data()), Flt32}, {dst.data(), Flt32},
                                     status.data(), 4));
  EXPECT_EQ(dst, (std::vector<float>{32, 212, -40, static_cast<float>(37 * 1.8 + 32)}));
  EXPECT_EQ(status, std::vector<unsigned char>(4, 0));
  const std::vector<unsigned char> map = {7, 0, 200, 1};
  IConverter& base = converter;
  // The map holds mixed numbers, one as high as 200, yet the result must equal the call without a
  // map. A null status array is accepted.
  ASSERT_TRUE(base.BaseToOutput({const_cast<float*>(src.data()), Flt32}, map.data(), {viaMap.data(), Flt32},
                                nullptr, 4));
  EXPECT_EQ(viaMap, dst);

  CTemperatureConverter fresh;  // before Init: a converting copy
  std::vector<short> copied(4, 0);
  // With both scales unset the types may still differ: the float 100 has to arrive as the short
  // 100, so the values are converted and not copied byte for byte.
  ASSERT_TRUE(fresh.BaseToOutput({const_cast<float*>(src.data()), Flt32}, {copied.data(), Int16}, nullptr, 4));
  EXPECT_EQ(copied, (std::vector<short>{0, 100, -40, 37}));
}

TEST(TemperatureConverter, RefusedPairIsPassedOnAsFailure) {
  CTemperatureConverter converter;
  SetScales(converter, Celsius, Kelvin);
  std::vector<short> src = {1, 2};
  std::vector<unsigned long> dst = {5, 5};
  std::vector<unsigned char> status = {9, 9};
  // Int16 to UInt64 is not served by the array form once the scales differ. The values 5 and 9
  // survive, so the pair is checked before the status is cleared.
  EXPECT_FALSE(converter.BaseToOutput({src.data(), Int16}, {dst.data(), UInt64}, status.data(), 2));
  EXPECT_EQ(dst, (std::vector<unsigned long>{5, 5}));
  EXPECT_EQ(status, (std::vector<unsigned char>{9, 9}));
  CTemperatureConverter noScale;
  // One scale set and the other none is refused, unlike the fresh converter above, where both are
  // none and the values are copied.
  SetScales(noScale, Kelvin, TempTypeNone);
  std::vector<float> out = {5, 5};
  EXPECT_FALSE(noScale.BaseToOutput({src.data(), Int16}, {out.data(), Flt32}, nullptr, 2));
  EXPECT_EQ(out, (std::vector<float>{5, 5}));
}

TEST(TemperatureConverter, IndexListsServeEveryScalarPair) {
  CTemperatureConverter converter;
  SetScales(converter, Celsius, Fahrenheit);
  const std::vector<unsigned long> src = {0, 100, 5};
  // Index 1 occurs twice and source entry 2 not at all: 100, 0, 100 become 212, 32, 212, one
  // output per list entry.
  const std::vector<unsigned int> idx = {1, 0, 1};
  std::vector<float> dst(3, -1), viaMap(3, -1);
  std::vector<unsigned char> status(3, 9);
  // The index form takes a UInt64 source here, a type the plain array form refused as a
  // destination in the test above.
  ASSERT_TRUE(converter.BaseToOutput({const_cast<unsigned long*>(src.data()), UInt64}, idx.data(), 3,
                                     {dst.data(), Flt32}, status.data()));
  EXPECT_EQ(dst, (std::vector<float>{212, 32, 212}));
  EXPECT_EQ(status, std::vector<unsigned char>(3, 0));
  IConverter& base = converter;
  const unsigned char map[3] = {1, 2, 3};
  ASSERT_TRUE(base.BaseToOutput({const_cast<unsigned long*>(src.data()), UInt64}, map, idx.data(), 3,
                                {viaMap.data(), Flt32}, nullptr));
  EXPECT_EQ(viaMap, dst);

  std::vector<unsigned char> untouched(3, 9);
  unsigned char rgb[9] = {};
  // RGB pixels are no scalars, so they are refused as destination here and as source in the next
  // call, and the status bytes stay at 9 both times.
  EXPECT_FALSE(converter.BaseToOutput({const_cast<unsigned long*>(src.data()), UInt64}, idx.data(), 3,
                                      {rgb, RGB24}, untouched.data()));
  EXPECT_FALSE(converter.BaseToOutput({rgb, RGB24}, map, idx.data(), 3, {dst.data(), Flt32}, untouched.data()));
  EXPECT_EQ(untouched, std::vector<unsigned char>(3, 9));
}

}  // namespace
}  // namespace zvk::reduce
