// The converter contract's defaults: preset bookkeeping from the source information, the
// identity conversions with temperature scales, the signal forms and the pixel counts.

#include "zvk/reduce/Converter.h"

#include <gtest/gtest.h>

#include <vector>

#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::reduce {
namespace {

// The base contract alone; counts the calls of its plain array forms, to show which
// operations reach them through the virtual table.
class CDefaultConverter : public IConverter {
 public:
  int plainCalls = 0;
  int indexCalls = 0;

  std::string name() override { return "Default"; }
  SGuid id() override { return SGuid{}; }
  using IConverter::BaseToOutput;
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override {
    ++plainCalls;
    return IConverter::BaseToOutput(src, dst, status, n);
  }
  bool BaseToOutput(STypedData src, const unsigned int* indices, unsigned int n, STypedData dst,
                    unsigned char* status) override {
    ++indexCalls;
    return IConverter::BaseToOutput(src, indices, n, dst, status);
  }
};

class ConverterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    info = objs.GetSourceInfo(true);
    ASSERT_TRUE(info);
    for (int i = 0; i < 8; ++i) info->presets[i].available = (i == 1 || i == 6);
  }

  CReduceObjectArray objs;
  std::shared_ptr<CSourceInfoReduceObject> info;
  CDefaultConverter converter;
};

TEST_F(ConverterTest, FreshConverterIsAnIdentityWithoutUnits) {
  EXPECT_EQ(converter.baseUnit, UNIT_ERROR);
  EXPECT_EQ(converter.unit, UNIT_ERROR);
  EXPECT_EQ(converter.baseTempType, TempTypeNone);
  EXPECT_EQ(converter.tempType, TempTypeNone);
  EXPECT_EQ(converter.activePreset, 0);
  float out = 0;
  unsigned char status = 9;
  EXPECT_TRUE(converter.BaseToOutput(12.5f, out, status, 255));
  EXPECT_EQ(out, 12.5f);
  EXPECT_EQ(status, 0);
  EXPECT_FALSE(converter.canChangeObjectParameters());
  EXPECT_FALSE(converter.canUseLUT());
  EXPECT_FALSE(converter.isReversable());
  EXPECT_FALSE(converter.PushObjectParameters(nullptr));
  EXPECT_FALSE(converter.PopObjectParameters());
  EXPECT_EQ(converter.GuessPresetFromOutput(3.0f), 0);
}

TEST_F(ConverterTest, InitAndUpdateNeedTheSourceInformation) {
  CReduceObjectArray empty;
  bool presets[3] = {false, true, false};
  EXPECT_FALSE(converter.Init(COUNTS, Celsius, empty, COUNTS, Celsius, 0));
  EXPECT_FALSE(converter.Update(empty, presets, 3, 0));
  EXPECT_EQ(converter.baseUnit, UNIT_ERROR);
  EXPECT_FALSE(converter.presetEnabled[1]);

  ASSERT_TRUE(converter.Init(TEMPERATURE_FACTORY, Kelvin, objs, TEMPERATURE_FACTORY, Celsius, 0));
  EXPECT_EQ(converter.baseUnit, TEMPERATURE_FACTORY);
  EXPECT_EQ(converter.baseTempType, Kelvin);
  EXPECT_EQ(converter.tempType, Celsius);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(converter.presetAvailable[i], i == 1 || i == 6) << i;
}

TEST_F(ConverterTest, UpdateSetsEnabledPresetsAndTheLowestActive) {
  bool third[3] = {false, false, true};
  ASSERT_TRUE(converter.Update(objs, third, 3, 0));
  EXPECT_EQ(converter.activePreset, 2);
  EXPECT_TRUE(converter.presetEnabled[2]);

  ASSERT_TRUE(converter.Update(objs, nullptr, 0, 0));
  EXPECT_EQ(converter.activePreset, 0);
  for (bool enabled : converter.presetEnabled) EXPECT_FALSE(enabled);

  // Too many flags: refused, but the availability is refreshed first.
  bool nine[9] = {true, true, true, true, true, true, true, true, true};
  info->presets[3].available = true;
  EXPECT_FALSE(converter.Update(objs, nine, 9, 0));
  EXPECT_TRUE(converter.presetAvailable[3]);
  EXPECT_FALSE(converter.presetEnabled[0]);
}

TEST_F(ConverterTest, TemperatureUnitsMoveBetweenScales) {
  ASSERT_TRUE(converter.Init(TEMPERATURE_FACTORY, Kelvin, objs, TEMPERATURE_FACTORY, Celsius, 0));
  float out = 0;
  unsigned char status = 7;
  ASSERT_TRUE(converter.BaseToOutput(300.0f, out, status, 255));
  EXPECT_FLOAT_EQ(out, 26.85f);
  EXPECT_EQ(status, 0);
  ASSERT_TRUE(converter.OutputToBase(26.85f, out, status, 255));
  EXPECT_FLOAT_EQ(out, 300.0f);

  const float kelvin[3] = {273.15f, 300.0f, 373.15f};
  float celsius[3] = {};
  unsigned char states[3] = {5, 5, 5};
  ASSERT_TRUE(converter.BaseToOutput({const_cast<float*>(kelvin), Flt32}, {celsius, Flt32}, states, 3));
  EXPECT_NEAR(celsius[0], 0.0f, 1e-4f);
  EXPECT_NEAR(celsius[2], 100.0f, 1e-4f);
  EXPECT_EQ(states[1], 0);

  // Index list {5, 0} on ten elements into an integer destination (truncated).
  std::vector<float> source(10);
  for (int i = 0; i < 10; ++i) source[i] = 300.0f + i;
  int16_t picked[2] = {};
  const unsigned int indices[2] = {5, 0};
  ASSERT_TRUE(converter.BaseToOutput({source.data(), Flt32}, indices, 2, {picked, Int16}, nullptr));
  EXPECT_EQ(picked[0], 31);  // 305 K is 31.85 C
  EXPECT_EQ(picked[1], 26);
}

TEST_F(ConverterTest, OtherUnitsCopyIntoTheDestinationType) {
  ASSERT_TRUE(converter.Init(COUNTS, Celsius, objs, COUNTS, Kelvin, 0));
  const uint16_t counts[3] = {1, 40000, 65535};
  double wide[3] = {};
  ASSERT_TRUE(converter.BaseToOutput({const_cast<uint16_t*>(counts), UInt16}, {wide, Flt64}, nullptr, 3));
  EXPECT_EQ(wide[1], 40000.0);  // the scale plays no part outside the temperature units
  const unsigned int indices[2] = {2, 0};
  float picked[2] = {};
  ASSERT_TRUE(converter.BaseToOutput({const_cast<uint16_t*>(counts), UInt16}, indices, 2, {picked, Flt32}, nullptr));
  EXPECT_EQ(picked[0], 65535.0f);
  EXPECT_EQ(picked[1], 1.0f);
}

TEST_F(ConverterTest, PresetMapFormsAreThePlainFormsThroughTheVirtualTable) {
  ASSERT_TRUE(converter.Init(COUNTS, Celsius, objs, COUNTS, Celsius, 0));
  const uint16_t counts[2] = {3, 4};
  const unsigned char map[2] = {7, 7};
  const unsigned int indices[1] = {1};
  float out[2] = {};
  EXPECT_TRUE(converter.BaseToOutput({const_cast<uint16_t*>(counts), UInt16}, map, {out, Flt32}, nullptr, 2));
  EXPECT_EQ(converter.plainCalls, 1);
  EXPECT_TRUE(converter.BaseToOutput({const_cast<uint16_t*>(counts), UInt16}, map, indices, 1, {out, Flt32}, nullptr));
  EXPECT_EQ(converter.indexCalls, 1);
  EXPECT_EQ(out[0], 4.0f);
}

TEST_F(ConverterTest, AUnitChangeTheDefaultsCannotMakeLeavesOutputsAlone) {
  ASSERT_TRUE(converter.Init(COUNTS, Celsius, objs, TEMPERATURE_USER, Celsius, 0));
  float value = -1;
  unsigned short signal = 77;
  unsigned char status = 9;
  float values[2] = {-1, -1};
  unsigned char states[2] = {9, 9};
  const uint16_t counts[2] = {1, 2};
  const unsigned int indices[2] = {0, 1};
  EXPECT_FALSE(converter.SignalToOutput(5, value, status, 0));
  EXPECT_FALSE(converter.OutputToSignal(5.0f, signal, status, 0));
  EXPECT_FALSE(converter.SignalToOutput(0, 1, values, states, 0));
  EXPECT_FALSE(converter.BaseToOutput(5.0f, value, status, 0));
  EXPECT_FALSE(converter.OutputToBase(5.0f, value, status, 0));
  EXPECT_FALSE(converter.BaseToOutput({const_cast<uint16_t*>(counts), UInt16}, {values, Flt32}, states, 2));
  EXPECT_FALSE(converter.BaseToOutput({const_cast<uint16_t*>(counts), UInt16}, indices, 2, {values, Flt32}, states));
  EXPECT_EQ(value, -1);
  EXPECT_EQ(signal, 77);
  EXPECT_EQ(status, 9);
  EXPECT_EQ(values[0], -1);
  EXPECT_EQ(states[1], 9);
}

TEST_F(ConverterTest, SignalFormsUnderCountsToCounts) {
  ASSERT_TRUE(converter.Init(COUNTS, Celsius, objs, COUNTS, Celsius, 0));
  unsigned short signal = 0;
  unsigned char status = 9;
  ASSERT_TRUE(converter.OutputToSignal(65536.75f, signal, status, 0));
  EXPECT_EQ(signal, 0);
  ASSERT_TRUE(converter.OutputToSignal(-1.5f, signal, status, 0));
  EXPECT_EQ(signal, 65535);
  EXPECT_EQ(status, 0);

  float value = 0;
  ASSERT_TRUE(converter.SignalToOutput(1234, value, status, 3));
  EXPECT_EQ(value, 1234.0f);

  float values[4] = {-1, -1, -1, -1};
  unsigned char states[4] = {9, 9, 9, 9};
  ASSERT_TRUE(converter.SignalToOutput(65533, 65535, values, states, 0));
  EXPECT_EQ(values[0], 65533.0f);
  EXPECT_EQ(values[2], 65535.0f);
  EXPECT_EQ(values[3], -1);
  EXPECT_EQ(states[3], 9);
  EXPECT_TRUE(converter.SignalToOutput(5, 4, values, states, 0));  // empty range
  EXPECT_EQ(values[0], 65533.0f);
}

TEST(ConverterPixelCountTest, RectanglesRunsAndMasks) {
  EXPECT_EQ(IConverter::CalcNumPixels(0, 0, SArea{2, 3, 4, 7}), 15u);
  EXPECT_EQ(IConverter::CalcNumPixels(0, 0, SArea{2, 3, 1, 7}), 0u);
  EXPECT_EQ(IConverter::CalcNumPixels(0, 0, SArea{2, 8, 4, 7}), 0u);
  EXPECT_EQ(IConverter::CalcNumPixels(0, 0, std::vector<SScanLine>{{0, 5, 9}, {1, 0, 0}}), 6u);
  EXPECT_EQ(IConverter::CalcNumPixels(0, 0, std::vector<SScanLine>{{0, 9, 5}}), 0u);
  EXPECT_EQ(IConverter::CalcNumPixels(0, 0, std::vector<SScanLine>{}), 0u);

  const unsigned char mask[3 * 4] = {1, 0, 1, 0,  //
                                     0, 0, 0, 1,  //
                                     1, 1, 1, 1};
  EXPECT_EQ(IConverter::CalcNumPixels(4, 3, SArea{0, 0, 2, 3}, mask, 4), 7u);
  EXPECT_EQ(IConverter::CalcNumPixels(4, 3, SArea{1, 1, 2, 2}, mask, 4), 2u);
  EXPECT_EQ(IConverter::CalcNumPixels(4, 3, SArea{2, 0, 1, 3}, mask, 4), 0u);
}

}  // namespace
}  // namespace zvk::reduce
