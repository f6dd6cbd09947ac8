// The converter registry: creation, the unit queries in registration order and the forms
// that take the base unit from the source information.

#include "zvk/reduce/ConverterFactory.h"

#include <gtest/gtest.h>

#include "zvk/reduce/RGBConverter.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

constexpr SGuid kFirstID = {0xF1, 1, 1, {1, 1, 1, 1, 1, 1, 1, 1}};
constexpr SGuid kSecondID = {0xF2, 2, 2, {2, 2, 2, 2, 2, 2, 2, 2}};

template <int Tag>
class CTaggedConverter : public IConverter {
 public:
  static inline int alive = 0;
  CTaggedConverter() { ++alive; }
  ~CTaggedConverter() override { --alive; }
  std::string name() override { return "Tagged" + std::to_string(Tag); }
  SGuid id() override { return Tag == 1 ? kFirstID : kSecondID; }
};

template <class T>
IConverter* Create() {
  return new T();
}
template <class T>
void Destroy(IConverter* converter) {
  delete dynamic_cast<T*>(converter);
}

// Offers temperature and object signal for counts recordings.
bool FirstUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray&) {
  if (baseUnit != COUNTS) return false;
  units.push_back(TEMPERATURE_FACTORY);
  units.push_back(OBJECT_SIGNAL);
  return true;
}
// Offers radiance and temperature for counts recordings, and claims success with nothing
// for every other base unit.
bool SecondUnits(std::vector<EUnit>& units, EUnit baseUnit, CReduceObjectArray&) {
  if (baseUnit != COUNTS) return true;
  units.push_back(RADIANCE_FACTORY);
  units.push_back(TEMPERATURE_FACTORY);
  return true;
}

class ConverterFactoryTest : public ::testing::Test {
 protected:
  void RegisterBoth() {
    ASSERT_TRUE(factory.Register("First", kFirstID, &FirstUnits, &Create<CTaggedConverter<1>>,
                                 &Destroy<CTaggedConverter<1>>));
    ASSERT_TRUE(factory.Register("Second", kSecondID, &SecondUnits, &Create<CTaggedConverter<2>>,
                                 &Destroy<CTaggedConverter<2>>));
  }

  CConverterFactoryImpl factory;
  CReduceObjectArray objs;
};

TEST_F(ConverterFactoryTest, AnEmptyRegistryAnswersQuietly) {
  std::vector<std::string> names{"stale"};
  factory.GetNames(names);
  EXPECT_TRUE(names.empty());
  EXPECT_FALSE(factory.CreateByName("First"));
  EXPECT_FALSE(factory.ConverterForUnit(COUNTS, objs, TEMPERATURE_FACTORY));
  std::vector<SConverterUnits> out(1);
  EXPECT_TRUE(factory.GetConverterUnits(out, COUNTS, objs));  // the element already there
  EXPECT_EQ(out.size(), 1u);
  std::vector<EUnit> units{RED_CHANNEL};
  EXPECT_FALSE(factory.GetSupportedUnits(units, COUNTS, objs));  // no source information either
  EXPECT_TRUE(units.empty());
}

TEST_F(ConverterFactoryTest, NamesGUIDsAndCreation) {
  RegisterBoth();
  EXPECT_FALSE(factory.Register("First", kSecondID, &SecondUnits, &Create<CTaggedConverter<2>>,
                                &Destroy<CTaggedConverter<2>>));
  EXPECT_TRUE(factory.Register("Third", kFirstID, nullptr, &Create<CTaggedConverter<2>>,
                               &Destroy<CTaggedConverter<2>>));  // a GUID twice is accepted
  std::vector<std::string> names;
  factory.GetNames(names);
  EXPECT_EQ(names, (std::vector<std::string>{"First", "Second", "Third"}));
  EXPECT_TRUE(factory.IsRegistered("Second"));
  EXPECT_FALSE(factory.IsRegistered("second"));
  EXPECT_EQ(factory.GetGUIDFromName("Second"), kSecondID);
  EXPECT_EQ(factory.GetGUIDFromName("Fourth"), SGuid{});
  EXPECT_EQ(factory.GetNameFromGUID(kFirstID), "First");
  EXPECT_EQ(factory.GetNameFromGUID(SGuid{}), "");
  EXPECT_FALSE(factory.CreateByGUID(SGuid{}));

  const int alive = CTaggedConverter<1>::alive;
  {
    auto converter = factory.CreateByName("First");
    ASSERT_TRUE(converter);
    EXPECT_EQ(converter->name(), "Tagged1");  // the first registration stays in force
    EXPECT_EQ(factory.CreateByGUID(kFirstID)->id(), kFirstID);
    EXPECT_EQ(CTaggedConverter<1>::alive, alive + 1);
  }
  EXPECT_EQ(CTaggedConverter<1>::alive, alive);
}

TEST_F(ConverterFactoryTest, TheFirstRegisteredOfferWins) {
  RegisterBoth();
  std::vector<SConverterUnits> out;
  ASSERT_TRUE(factory.GetConverterUnits(out, COUNTS, objs));
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].id, kFirstID);
  EXPECT_EQ(out[1].units, (std::vector<EUnit>{RADIANCE_FACTORY, TEMPERATURE_FACTORY}));

  std::vector<EUnit> units;
  ASSERT_TRUE(factory.GetSupportedUnits(units, COUNTS, objs));
  EXPECT_EQ(units, (std::vector<EUnit>{TEMPERATURE_FACTORY, OBJECT_SIGNAL, RADIANCE_FACTORY}));
  EXPECT_EQ(factory.ConverterGUIDForUnit(COUNTS, objs, TEMPERATURE_FACTORY), kFirstID);
  EXPECT_EQ(factory.ConverterGUIDForUnit(COUNTS, objs, RADIANCE_FACTORY), kSecondID);
  EXPECT_EQ(factory.ConverterGUIDForUnit(COUNTS, objs, RGB_AVERAGE), SGuid{});
  EXPECT_EQ(factory.ConverterForUnit(COUNTS, objs, RADIANCE_FACTORY)->id(), kSecondID);
  EXPECT_TRUE(factory.IsUnitSupported(OBJECT_SIGNAL, COUNTS, objs));
  EXPECT_FALSE(factory.IsUnitSupported(COUNTS, COUNTS, objs));
}

TEST_F(ConverterFactoryTest, WithoutOffersTheRecordsBaseUnitAloneIsSupported) {
  RegisterBoth();
  auto info = objs.GetSourceInfo(true);
  ASSERT_TRUE(info);
  info->baseUnit = RADIANCE_USER;
  std::vector<SConverterUnits> out;
  EXPECT_FALSE(factory.GetConverterUnits(out, TEMPERATURE_USER, objs));  // "true, empty" takes no part
  std::vector<EUnit> units;
  ASSERT_TRUE(factory.GetSupportedUnits(units, TEMPERATURE_USER, objs));
  EXPECT_EQ(units, std::vector<EUnit>{RADIANCE_USER});  // the record's, not the argument
}

TEST_F(ConverterFactoryTest, FormsWithoutABaseUnitReadTheSourceInformation) {
  RegisterBoth();
  std::vector<SConverterUnits> out;
  std::vector<EUnit> units{RED_CHANNEL};
  EXPECT_FALSE(factory.GetConverterUnits(out, objs));
  EXPECT_FALSE(factory.GetSupportedUnits(units, objs));
  EXPECT_EQ(units, std::vector<EUnit>{RED_CHANNEL});  // untouched
  EXPECT_FALSE(factory.IsUnitSupported(TEMPERATURE_FACTORY, objs));
  EXPECT_EQ(factory.ConverterGUIDForUnit(objs, TEMPERATURE_FACTORY), SGuid{});
  EXPECT_FALSE(factory.ConverterForUnit(objs, TEMPERATURE_FACTORY));

  objs.GetSourceInfo(true)->baseUnit = COUNTS;
  EXPECT_TRUE(factory.GetConverterUnits(out, objs));
  EXPECT_TRUE(factory.GetSupportedUnits(units, objs));
  EXPECT_EQ(units.size(), 3u);
  EXPECT_TRUE(factory.IsUnitSupported(RADIANCE_FACTORY, objs));
  EXPECT_EQ(factory.ConverterGUIDForUnit(objs, OBJECT_SIGNAL), kFirstID);
  EXPECT_EQ(factory.ConverterForUnit(objs, RADIANCE_FACTORY)->id(), kSecondID);
}

// The process registry after the type registration: the RGB recording offers its channels.
TEST(ProcessConverterFactoryTest, RGBRecordingsOfferTheChannels) {
  CConverterFactory* factory = converterFactory();
  EXPECT_TRUE(factory->IsRegistered("RGBConverter"));
  EXPECT_EQ(factory->GetGUIDFromName("RGBConverter"), CRGBConverter::ID);
  CReduceObjectArray objs;
  objs.GetSourceInfo(true)->baseUnit = RGB_24_BIT;
  std::vector<EUnit> units;
  ASSERT_TRUE(factory->GetSupportedUnits(units, objs));
  EXPECT_EQ(units, (std::vector<EUnit>{RED_CHANNEL, GREEN_CHANNEL, BLUE_CHANNEL, RGB_AVERAGE}));
  auto converter = factory->ConverterForUnit(objs, GREEN_CHANNEL);
  ASSERT_TRUE(converter);
  EXPECT_EQ(converter->name(), "RGBConverter");
}

}  // namespace
}  // namespace zvk::reduce
