// The RGB converter: channel and average values of RGB24 and RGB48 pixels, the type
// checks, and the index-list and preset-map forms.

#include "zvk/reduce/RGBConverter.h"

#include <gtest/gtest.h>

#include "zvk/reduce/ReduceObject.h"

namespace zvk::reduce {
namespace {

// Runs CRGBConverter on small pixel buffers whose results can be worked out by hand. Convert sets
// the unit, converts an array from pixel 0 up to the wanted pixel and returns that one value, so
// asking for pixel 1 converts two pixels. Its buffers hold four entries, which limits pixel to 3.
// Outputs start at -1 and status bytes at 9, values no successful conversion here produces, so a
// skipped write shows up.
float Convert(STypedData src, EUnit unit, unsigned int pixel = 0) {
  CRGBConverter converter;
  converter.unit = unit;
  float out[4] = {-1, -1, -1, -1};
  unsigned char status[4] = {9, 9, 9, 9};
  EXPECT_TRUE(converter.BaseToOutput(src, {out, Flt32}, status, pixel + 1));
  EXPECT_EQ(status[pixel], 0);
  return out[pixel];
}

TEST(RGBConverterTest, ChannelsAndAverage) {
  uint8_t rgb24[3] = {10, 20, 40};
  EXPECT_EQ(Convert({rgb24, RGB24}, RED_CHANNEL), 10.0f);
  EXPECT_EQ(Convert({rgb24, RGB24}, GREEN_CHANNEL), 20.0f);
  EXPECT_EQ(Convert({rgb24, RGB24}, BLUE_CHANNEL), 40.0f);
  EXPECT_EQ(Convert({rgb24, RGB24}, RGB_AVERAGE), 70.0f / 3.0f);
  // A unit that names no channel is no error: it gives the average, (10 + 20 + 40) / 3.
  EXPECT_EQ(Convert({rgb24, RGB24}, UNIT_ERROR), 70.0f / 3.0f);  // never initialised

  uint16_t rgb48[6] = {1, 2, 3, 65535, 65535, 65535};
  // The sum 3 * 65535 = 196605 does not fit in 16 bits, so this holds only if the channels are
  // added in a wider type.
  EXPECT_EQ(Convert({rgb48, RGB48}, RGB_AVERAGE, 1), 65535.0f);
  EXPECT_EQ(Convert({rgb48, RGB48}, BLUE_CHANNEL, 0), 3.0f);
}

TEST(RGBConverterTest, RefusedTypesWriteNothing) {
  CRGBConverter converter;
  uint8_t pixels[8] = {1, 2, 3, 4, 5, 6, 7, 8};
  double wide[2] = {-1, -1};
  float out[2] = {-1, -1};
  unsigned char status[2] = {9, 9};
  const unsigned int indices[2] = {0, 1};
  // An RGB24 source alone is not enough; the Flt64 destination makes the call fail. The next two
  // calls keep a Flt32 destination and vary the source instead.
  EXPECT_FALSE(converter.BaseToOutput({pixels, RGB24}, {wide, Flt64}, status, 2));
  EXPECT_FALSE(converter.BaseToOutput({pixels, RGBA32}, {out, Flt32}, status, 2));
  EXPECT_FALSE(converter.BaseToOutput({pixels, UInt8}, {out, Flt32}, status, 2));
  EXPECT_FALSE(converter.BaseToOutput({pixels, RGB24}, indices, 2, {wide, Flt64}, status));
  EXPECT_FALSE(converter.BaseToOutput({pixels, RGB24}, nullptr, indices, 2, {wide, Flt64}, status));
  // The types have to be checked before the status array is cleared, or a refused call would leave
  // zeros here.
  EXPECT_EQ(status[0], 9);
  EXPECT_EQ(out[0], -1);
  EXPECT_EQ(wide[0], -1);
}

TEST(RGBConverterTest, IndexListAndPresetMapForms) {
  CRGBConverter converter;
  converter.unit = RED_CHANNEL;
  // The red values 1, 2 and 3 number the pixels, so an output tells which pixel was read.
  uint8_t pixels[9] = {1, 0, 0, 2, 0, 0, 3, 0, 0};
  const unsigned int indices[2] = {2, 0};
  const unsigned char map[3] = {5, 6, 7};
  float out[2] = {};
  ASSERT_TRUE(converter.BaseToOutput({pixels, RGB24}, indices, 2, {out, Flt32}, nullptr));
  // Outputs follow the list, not the source: entry 0 names pixel 2, entry 1 names pixel 0.
  EXPECT_EQ(out[0], 3.0f);
  EXPECT_EQ(out[1], 1.0f);
  float mapped[2] = {};
  // The map values 5, 6 and 7 must not influence the result, which equals that of the call without
  // a map.
  ASSERT_TRUE(converter.BaseToOutput({pixels, RGB24}, map, indices, 2, {mapped, Flt32}, nullptr));
  EXPECT_EQ(mapped[0], 3.0f);
  EXPECT_EQ(mapped[1], 1.0f);
  float plain[3] = {};
  ASSERT_TRUE(converter.BaseToOutput({pixels, RGB24}, map, {plain, Flt32}, nullptr, 3));
  EXPECT_EQ(plain[1], 2.0f);
}

TEST(RGBConverterTest, OneValueFormsCopyAndSupportedUnits) {
  CRGBConverter converter;
  converter.baseUnit = COUNTS;
  converter.unit = TEMPERATURE_FACTORY;
  float out = 0;
  unsigned char status = 9;
  // The one-value forms hand the number through unchanged, even with differing units set, and
  // still clear the status.
  EXPECT_TRUE(converter.BaseToOutput(4.5f, out, status, 0));
  EXPECT_EQ(out, 4.5f);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(converter.OutputToBase(-2.0f, out, status, 0));
  EXPECT_EQ(out, -2.0f);
  EXPECT_EQ(converter.name(), "RGBConverter");
  EXPECT_EQ(CGUID::ToString(converter.id()), "{40AB4741-C1C8-4EC4-BC94-CA3131E3DCF6}");

  CReduceObjectArray objs;
  for (EUnit base : {RGB_24_BIT, RGB_48_BIT}) {
    std::vector<EUnit> units{COUNTS};
    // Units are appended, so the COUNTS already in the list stays first.
    EXPECT_TRUE(CRGBConverter::SupportedUnits(units, base, objs));
    EXPECT_EQ(units, (std::vector<EUnit>{COUNTS, RED_CHANNEL, GREEN_CHANNEL, BLUE_CHANNEL, RGB_AVERAGE}));
  }
  // RGB_AVERAGE is offered as an output but is not accepted as a base unit.
  for (EUnit base : {COUNTS, TEMPERATURE_FACTORY, RGB_AVERAGE}) {
    std::vector<EUnit> units{COUNTS};
    EXPECT_FALSE(CRGBConverter::SupportedUnits(units, base, objs));
    EXPECT_EQ(units, std::vector<EUnit>{COUNTS});
  }
}

}  // namespace
}  // namespace zvk::reduce
