/*
 * Checks that isotherm limits turn into a 0/1 pixel mask, that data units and isotherm units map
 * onto each other, and that an isotherm ROI keeps its per-unit limits consistent. The mask tests
 * run UpdateIsothermBitmask on small literal frames, often over prefilled masks so that an
 * untouched byte shows. The ROI tests create and edit limits, which marks other units dirty, then
 * pass frames to UpdateIsothermData, which derives dirty limits from the scaled fractions and
 * fills the bitmask.
 */
#include "zvk/reduce/Isotherm.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <iterator>

namespace zvk::reduce {
namespace {

// Wraps the caller's buffer without copying it. The stride is the distance between rows in bytes,
// so three packed floats need 12.
TypedImageView View(EDataType t, const void* data, uint64_t w, uint64_t h, uint64_t stride) {
  return {t, const_cast<void*>(data), w, h, 1, stride, stride * h};
}

TEST(Isotherm, MaskBoundsAreInclusiveAndInvertible) {
  const float img[6] = {1, 2, 3, 4, NAN, 2.5f};
  uint8_t mask[8];
  std::memset(mask, 9, sizeof mask);
  UpdateIsothermBitmask(View(Flt32, img, 3, 2, 12), View(UInt8, mask, 3, 2, 4), 2, 3, false);
  const uint8_t expected[8] = {0, 1, 1, 9, 0, 0, 1, 9};  // padding bytes stay
  EXPECT_EQ(std::memcmp(mask, expected, 8), 0);
  // NAN fails both comparisons and counts as outside, so inverting turns its pixel to 1.
  UpdateIsothermBitmask(View(Flt32, img, 3, 2, 12), View(UInt8, mask, 3, 2, 4), 2, 3, true);
  const uint8_t inverted[8] = {1, 0, 0, 9, 1, 1, 0, 9};
  EXPECT_EQ(std::memcmp(mask, inverted, 8), 0);
  // With the low limit above the high one no pixel is inside; the limits are not swapped.
  UpdateIsothermBitmask(View(Flt32, img, 3, 2, 12), View(UInt8, mask, 3, 2, 4), 5, 1, false);
  for (int i : {0, 1, 2, 4, 5, 6}) EXPECT_EQ(mask[i], 0);
}

// Limits held in double fall between floats: a float pixel is inside exactly when its own
// value, taken as a double, is. Rows long enough for the wide loop and its tail.
TEST(Isotherm, FloatPixelsAgainstLimitsBetweenFloats) {
  const double low = 0.1, high = 273.15;  // 0.1f is above 0.1, 273.15f below 273.15
  const float candidates[] = {0.1f, std::nextafter(0.1f, 0.0f), 273.15f, std::nextafter(273.15f, 1e9f), 5.0f,
                              -0.0f, INFINITY, -INFINITY, NAN};
  constexpr size_t kWidth = 37;
  float img[kWidth * 2];
  // 5 and 9 share no factor, so stepping by 5 visits every candidate. The second row starts at
  // candidate (37 * 5) % 9 = 5, so values meet other columns than in the first row.
  for (size_t i = 0; i < kWidth * 2; ++i) img[i] = candidates[(i * 5) % std::size(candidates)];
  for (const bool invert : {false, true}) {
    uint8_t mask[kWidth * 2];
    UpdateIsothermBitmask(View(Flt32, img, kWidth, 2, kWidth * 4), View(UInt8, mask, kWidth, 2, kWidth), low, high,
                          invert);
    for (size_t i = 0; i < kWidth * 2; ++i) {
      const double v = img[i];
      EXPECT_EQ(mask[i], ((low <= v && v <= high) ? 1 : 0) ^ (invert ? 1 : 0)) << "pixel " << i << " = " << img[i];
    }
  }
  // Limits beyond the float range and infinite ones.
  uint8_t mask[kWidth * 2];
  // -INFINITY lies below -1e300 and stays outside, which a limit narrowed to float as -INFINITY
  // would get wrong. The inclusive upper limit takes in +INFINITY.
  UpdateIsothermBitmask(View(Flt32, img, kWidth, 2, kWidth * 4), View(UInt8, mask, kWidth, 2, kWidth), -1e300,
                        INFINITY, false);
  for (size_t i = 0; i < kWidth * 2; ++i) EXPECT_EQ(mask[i], std::isnan(img[i]) || img[i] == -INFINITY ? 0 : 1);
  // Both limits exceed the largest float, yet +INFINITY is above 1e301 and so outside. Narrowed to
  // float, both would become infinity and match it.
  UpdateIsothermBitmask(View(Flt32, img, kWidth, 2, kWidth * 4), View(UInt8, mask, kWidth, 2, kWidth), 1e300, 1e301,
                        false);
  for (uint8_t b : mask) EXPECT_EQ(b, 0);
}

TEST(Isotherm, PaddedRowsAndRefusedFrames) {
  // Rows of 3 doubles padded to 4.
  const double img[8] = {1, 5, 9, -1, 5, 5, 1, -1};
  uint8_t mask[6] = {};
  // The 32-byte stride steps over the fourth double; read as packed, the -1 would become the first
  // pixel of row two.
  UpdateIsothermBitmask(View(Flt64, img, 3, 2, 32), View(UInt8, mask, 3, 2, 3), 4, 6, false);
  const uint8_t expected[6] = {0, 1, 0, 1, 1, 0};
  EXPECT_EQ(std::memcmp(mask, expected, 6), 0);

  // Each 5 lies within 0 to 10, so a computed mask would hold ones; the surviving 7s prove that
  // the UInt64 and RGB24 frames were refused before any write.
  const uint64_t u64[6] = {5, 5, 5, 5, 5, 5};
  uint8_t keep[6] = {7, 7, 7, 7, 7, 7};
  UpdateIsothermBitmask(View(UInt64, u64, 3, 2, 24), View(UInt8, keep, 3, 2, 3), 0, 10, false);
  UpdateIsothermBitmask(View(RGB24, u64, 3, 2, 9), View(UInt8, keep, 3, 2, 3), 0, 10, false);
  // A mask smaller than the frame is never written past.
  UpdateIsothermBitmask(View(Flt64, img, 3, 2, 32), View(UInt8, keep, 3, 1, 3), 0, 10, false);
  UpdateIsothermBitmask(View(Flt64, img, 3, 2, 32), View(UInt8, keep, 2, 2, 2), 0, 10, false);
  for (uint8_t b : keep) EXPECT_EQ(b, 7);
}

TEST(Isotherm, UnitMappings) {
  EXPECT_EQ(DataUnitToIsothermUnit(TEMPERATURE_FACTORY, TempTypeNone), EIsothermUnit::TemperatureC);
  EXPECT_EQ(DataUnitToIsothermUnit(TEMPERATURE_USER, Kelvin), EIsothermUnit::TemperatureK);
  EXPECT_EQ(DataUnitToIsothermUnit(RGB_24_BIT, Celsius), EIsothermUnit::Counts);
  EXPECT_EQ(DataUnitToIsothermUnit(RGB_AVERAGE, Celsius), EIsothermUnit::RGB);
  EXPECT_EQ(DataUnitToIsothermUnit(RADIANCE_USER, Celsius), EIsothermUnit::Radiance);
  EXPECT_EQ(DataUnitToIsothermUnit(OBJECT_SIGNAL, Celsius), EIsothermUnit::ObjectSignal);
  // UNIT_ERROR falls back to Counts instead of reporting a failure.
  EXPECT_EQ(DataUnitToIsothermUnit(UNIT_ERROR, Celsius), EIsothermUnit::Counts);
  EXPECT_EQ(IsotherUnitToTempType(EIsothermUnit::TemperatureF), Fahrenheit);
  EXPECT_EQ(IsotherUnitToTempType(EIsothermUnit::Radiance), TempTypeNone);

  EUnit unit;
  ETempType scale;
  EXPECT_TRUE(GuessUnitFromIsothermUnit(EIsothermUnit::TemperatureK, unit, scale,
                                        {COUNTS, TEMPERATURE_USER, TEMPERATURE_FACTORY}, false));
  EXPECT_EQ(unit, TEMPERATURE_FACTORY);
  EXPECT_EQ(scale, Kelvin);
  // The same list gives a different unit when only the last argument changes, so list order alone
  // does not decide the choice.
  EXPECT_TRUE(GuessUnitFromIsothermUnit(EIsothermUnit::TemperatureK, unit, scale,
                                        {COUNTS, TEMPERATURE_USER, TEMPERATURE_FACTORY}, true));
  EXPECT_EQ(unit, TEMPERATURE_USER);
  EXPECT_TRUE(GuessUnitFromIsothermUnit(EIsothermUnit::RGB, unit, scale, {RED_CHANNEL, BLUE_CHANNEL}, false));
  EXPECT_EQ(unit, RED_CHANNEL);
  EXPECT_EQ(scale, Celsius);
  // A refusal still writes both outputs: UNIT_ERROR, and the scale that belongs to the requested
  // unit.
  EXPECT_FALSE(GuessUnitFromIsothermUnit(EIsothermUnit::Radiance, unit, scale, {COUNTS, OBJECT_SIGNAL}, true));
  EXPECT_EQ(unit, UNIT_ERROR);
  EXPECT_EQ(scale, Celsius);
  EXPECT_FALSE(GuessUnitFromIsothermUnit(EIsothermUnit(9), unit, scale, {COUNTS}, true));
  EXPECT_EQ(scale, TempTypeNone);
}

TEST(Isotherm, CreateAndEditKeepOtherUnitsStale) {
  TRoiPtr roi = CreateAboveIsothermRoi("hot", TEMPERATURE_USER, Fahrenheit, 100);
  EXPECT_EQ(roi->type, ERoiType::Isotherm);
  EXPECT_TRUE(roi->useMin);
  EXPECT_FALSE(roi->useMax);
  EXPECT_FALSE(roi->invert);
  // Limits are stored per unit and scale: index 6 is user temperature in Fahrenheit, 1 is counts
  // and 3 is factory radiance.
  EXPECT_EQ(roi->isothermMin[6], 100);
  EXPECT_EQ(roi->isothermMax[6], 0);
  for (uint32_t u = 0; u < 8; ++u) EXPECT_EQ(roi->dirty[u], u != 6) << u;
  EXPECT_TRUE(roi->points.empty());
  EXPECT_FALSE(roi->bitmask);

  TRoiPtr band = CreateInvertedIntervalIsothermRoi("band", COUNTS, Celsius, 10, 20);
  EXPECT_EQ(band->isothermType(), 3);
  EditIsothermRoiMax(band, COUNTS, Celsius, 30);
  EXPECT_EQ(band->isothermMin[1], 10);
  EXPECT_EQ(band->isothermMax[1], 30);
  EXPECT_TRUE(band->useMin && band->useMax && band->invert);
  // Editing in another unit makes that slot current and the counts slot stale, so one edit decides
  // which limits the rest derive from.
  EditIsothermRoiMin(band, RADIANCE_FACTORY, Celsius, 0.5);
  EXPECT_FALSE(band->dirty[3]);
  EXPECT_TRUE(band->dirty[1]);
  EditBelowIsothermRoi(band, COUNTS, Celsius, 7);
  EXPECT_EQ(band->isothermType(), 1);
}

TEST(Isotherm, FrameUpdateDerivesStaleBandsAndSurvivesAFlatFrame) {
  TRoiPtr roi = CreateIntervalIsothermRoi("i", COUNTS, Celsius, 0, 0);
  // Marking counts stale makes the update replace the 0 and 0 given at creation with limits
  // derived from the fractions.
  roi->dirty[1] = true;
  roi->minValueScaled = 0.25, roi->maxValueScaled = 0.75;
  roi->CreateBitmask(4, 1);
  const uint16_t ramp[4] = {100, 120, 150, 200};
  UpdateIsothermData(View(UInt16, ramp, 4, 1, 8), roi, EIsothermUnit::Counts, 100, 200);
  // The frame range is 100 to 200, so the limits are 100 + 0.25 * 100 = 125 and 100 + 0.75 * 100 =
  // 175; 150 falls inside and 120 outside.
  EXPECT_EQ(roi->isothermMin[1], 125);
  EXPECT_EQ(roi->isothermMax[1], 175);
  EXPECT_EQ(roi->bitmask[2], 1);
  EXPECT_EQ(roi->bitmask[1], 0);
  EXPECT_DOUBLE_EQ(roi->minValueScaled, 0.25);

  const uint16_t flat[4] = {50, 50, 50, 50};
  roi->dirty[1] = true;
  // The range is zero, so computing a fraction back from a limit would be 0 / 0. Both limits
  // become 50 + fraction * 0 = 50, and the inclusive bounds still admit the pixels.
  UpdateIsothermData(View(UInt16, flat, 4, 1, 8), roi, EIsothermUnit::Counts, 50, 50);
  EXPECT_DOUBLE_EQ(roi->minValueScaled, 0.25);  // kept, not NaN
  EXPECT_DOUBLE_EQ(roi->maxValueScaled, 0.75);
  EXPECT_EQ(roi->isothermMin[1], 50);
  EXPECT_EQ(roi->bitmask[0], 1);
}

}  // namespace
}  // namespace zvk::reduce
