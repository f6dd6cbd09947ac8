// ROI statistics with their real-world geometry, ROIs with their own object parameters,
// isotherm bands across unit changes and flat frames, and the bands settled after the
// first frame of an opening.

#include <gtest/gtest.h>

#include <cmath>

#include "FacadeTestSupport.h"
#include "zvk/imaging/ImagerFile.h"
#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::file::test {
namespace {

using reduce::EIsothermUnit;
using reduce::ERoiType;
using reduce::SPointF;
using reduce::TRoiPtr;

// These index the `dirty`, `isothermMin` and `isothermMax` arrays of a ROI, which keep one band
// for each isotherm unit. A dirty entry is one whose limits are not yet known in that unit.
constexpr auto kC = static_cast<size_t>(EIsothermUnit::TemperatureC);
constexpr auto kF = static_cast<size_t>(EIsothermUnit::TemperatureF);
constexpr auto kCounts = static_cast<size_t>(EIsothermUnit::Counts);
constexpr auto kSignal = static_cast<size_t>(EIsothermUnit::ObjectSignal);

// 20 x 10 pixels seen with 1000 and 2000 microradians from 10 m: 1 cm by 2 cm a pixel.
std::shared_ptr<CFakeRecording> Measured(bool fovValid = true) {
  auto recording = std::make_shared<CFakeRecording>();
  recording->w = 20;
  recording->h = 10;
  // The flag is captured by value because the lambda is stored in the recording and runs after
  // this function has returned.
  recording->addRecords = [fovValid](reduce::CReduceObjectArray& records) {
    auto fov = records.GetFOV(true);
    fov->ihFov = 1000;
    fov->ivFov = 2000;
    fov->valid = fovValid;
    records.GetObjectParameters(true)->distance = 10.0f;
  };
  return recording;
}

TRoiPtr MultiLine(std::vector<SPointF> points) { return reduce::CreateRoi("m", ERoiType::MultiLine, points); }

TEST(ImagerFileRoiStats, SpansAlongXUseTheHorizontalFieldOfViewWhicheverWayTheyAreDrawn) {
  // Its own distance is twice that of the recording, so a pixel measures 2 cm by 4 cm: 8 square
  // centimetres, and 11 pixels across make 22 cm.
  auto farLine = reduce::CreateLineRoi("far", {0, 5}, {10, 5});
  farLine->useDistance = true;
  farLine->distance = 20.0;
  // Lengths count the pixels at both ends: x from 0 to 10 is 11 pixels of 1 cm, and y from 8 up to
  // 0 is 9 pixels of 2 cm, or 18. The diagonal covers 4 columns and 5 rows, hence 4 cm by 10 cm. A
  // line of a single pixel has length 0, not 1.
  const struct {
    const char* what;
    TRoiPtr roi;
    double length;
    double pixelArea;
  } cases[] = {
      {"horizontal line, 11 pixels", reduce::CreateLineRoi("h", {0, 5}, {10, 5}), 11.0, 2.0},
      {"vertical line, 5 pixels", reduce::CreateLineRoi("v", {3, 0}, {3, 4}), 10.0, 2.0},
      {"one-pixel line", reduce::CreateLineRoi("p", {4, 4}, {4, 4}), 0.0, 2.0},
      {"multiline drawn right to left", MultiLine({{10, 5}, {0, 5}}), 11.0, 2.0},
      {"multiline drawn upward", MultiLine({{2, 8}, {2, 0}}), 18.0, 2.0},
      {"multiline with a diagonal", MultiLine({{0, 0}, {3, 4}}), std::sqrt(4.0 * 4.0 + 10.0 * 10.0), 2.0},
      {"rectangle", reduce::CreateRectRoi("r", {1, 1, 4, 6}), 0.0, 2.0},
      {"own distance of 20 m", farLine, 22.0, 8.0},
  };
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(Measured()));
  // The ROIs go in before the read that measures them. The list shares the objects with the table,
  // so the results can be read from `c.roi`.
  for (const auto& c : cases) doc.rois().add(c.roi);
  ASSERT_TRUE(doc.GetFrame(0, true));
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const reduce::CStats& s = c.roi->stats;
    EXPECT_TRUE(s.areaValid);
    EXPECT_NEAR(s.length, c.length, 1e-9);
    EXPECT_NEAR(s.pixelArea, c.pixelArea, 1e-12);
    EXPECT_GT(s.numPixels, 0u);
    EXPECT_NEAR(s.area, c.pixelArea * s.numPixels, 1e-9);
    // Intensity is the sum of the pixel values weighted with the area of a pixel. The sums are
    // large, so the tolerance is wider than for the area.
    EXPECT_NEAR(s.intensity, c.pixelArea * s.sum, 1e-6);
  }
  const reduce::CStats& whole = doc.rois().at(0)->stats;
  EXPECT_EQ(whole.numPixels, 200u);
  EXPECT_EQ(whole.minValue, 0.0);
  // Pixel i of frame 0 holds i, so the last of the 200 pixels holds 199. At 2 square centimetres
  // each, the image covers 400.
  EXPECT_EQ(whole.maxValue, 199.0);
  EXPECT_NEAR(whole.area, 400.0, 1e-9);
}

// The drawn ROIs measured together in one pass give each the record of its own pass, and
// measuring from an entry on leaves the entries before it as they were.
TEST(ImagerFileRoiStats, MeasuringFromAnEntryOnGivesTheRecordsOfAFullUpdate) {
  // Each call makes new ROI objects. The statistics are stored in the ROIs, so two documents
  // sharing them would overwrite each other's results and the comparison would prove nothing.
  auto rois = [] {
    return std::vector<TRoiPtr>{reduce::CreateRectRoi("a", {1, 1, 4, 6}), reduce::CreateRectRoi("b", {0, 3, 9, 19}),
                                reduce::CreateLineRoi("l", {0, 5}, {10, 5}), reduce::CreateRectRoi("c", {2, 2, 7, 12}),
                                reduce::CreateEllipseRoi("e", {2, 3, 8, 15})};
  };
  CImagerFile full, part;
  ASSERT_TRUE(full.Attach(Measured()));
  ASSERT_TRUE(part.Attach(Measured()));
  const std::vector<TRoiPtr> all = rois(), some = rois();
  for (size_t i = 0; i < all.size(); ++i) {
    full.rois().add(all[i]);
    part.rois().add(some[i]);
  }
  ASSERT_TRUE(full.GetFrame(0, true));
  // This read leaves out the statistics, so whatever is found in these ROIs later was put there by
  // UpdateRois.
  ASSERT_TRUE(part.GetFrame(0, false));
  constexpr uint32_t kFirst = 3;  // entry 0 is the whole image: a and b stay unmeasured
  part.UpdateRois(kFirst);
  EXPECT_EQ(part.rois().at(0)->stats.numPixels, 0u);
  for (size_t i = 0; i < all.size(); ++i) {
    SCOPED_TRACE(all[i]->name);
    const reduce::CStats& a = all[i]->stats;
    const reduce::CStats& b = some[i]->stats;
    // Two ROIs without pixels would agree in everything, so the full update must have measured
    // some first.
    ASSERT_GT(a.numPixels, 0u);
    // Index i of the vector is entry i + 1 of the list, behind the whole image. With a first entry
    // of 3, "a" and "b" (1 and 2) are skipped, and "l", "c" and "e" are measured.
    if (i + 1 < kFirst) {
      EXPECT_EQ(b.numPixels, 0u);
      continue;
    }
    EXPECT_EQ(b.numPixels, a.numPixels);
    // The sums and means are compared exactly, not within a tolerance: a partial update may not
    // differ from a full one even by rounding.
    EXPECT_EQ(b.sum, a.sum);
    EXPECT_EQ(b.mean, a.mean);
    EXPECT_EQ(b.standardDeviation, a.standardDeviation);
    EXPECT_EQ(b.minValue, a.minValue);
    EXPECT_EQ(b.maxValue, a.maxValue);
    EXPECT_EQ(b.minIndex, a.minIndex);
    EXPECT_EQ(b.maxIndex, a.maxIndex);
    EXPECT_EQ(b.boundsMin.x, a.boundsMin.x);
    EXPECT_EQ(b.boundsMax.y, a.boundsMax.y);
    EXPECT_EQ(b.centerValue, a.centerValue);
    EXPECT_EQ(b.area, a.area);
  }
}

TEST(ImagerFileRoiStats, WithoutAValidFieldOfViewThereIsNoGeometry) {
  auto noFov = std::make_shared<CFakeRecording>();
  // The first recording has a field of view marked invalid, the second adds none at all. Both must
  // end the same way, with no area or length but with the pixels still counted.
  for (const auto& recording : {Measured(false), noFov}) {
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    auto line = reduce::CreateLineRoi("h", {0, 1}, {3, 1});
    doc.rois().add(line);
    ASSERT_TRUE(doc.GetFrame(0, true));
    EXPECT_FALSE(line->stats.areaValid);
    EXPECT_EQ(line->stats.length, 0.0);
    EXPECT_EQ(line->stats.area, 0.0);
    EXPECT_GT(line->stats.numPixels, 0u);
  }
}

TEST(ImagerFileRoiStats, OwnEmissivityConvertsTheRoisOwnPixels) {
  // The converter has to be registered before a document needs it; the camera name set below is
  // what selects it.
  CScaledConverter::EnsureRegistered();
  auto recording = std::make_shared<CFakeRecording>();
  recording->camera = kConvertingCamera;
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  auto plain = reduce::CreateRectRoi("plain", {0, 0, 2, 3});
  // Both ROIs cover the same rectangle, so a difference in their statistics can come only from the
  // emissivity.
  auto own = reduce::CreateRectRoi("own", {0, 0, 2, 3});
  own->useEmissivity = true;
  own->emissivity = 0.5;
  doc.rois().add(plain);
  doc.rois().add(own);

  // In the base unit there is no converter to take other parameters.
  ASSERT_TRUE(doc.GetFrame(1, true));
  EXPECT_FALSE(own->useOwnValues);
  EXPECT_EQ(own->stats.mean, plain->stats.mean);

  // SetUnit alone does not measure again. The UpdateFrame after it converts the current frame and
  // renews the statistics without reading another frame.
  ASSERT_TRUE(doc.SetUnit(OBJECT_SIGNAL, Celsius));
  ASSERT_TRUE(doc.UpdateFrame(true));
  EXPECT_FALSE(plain->useOwnValues);
  EXPECT_TRUE(own->useOwnValues);
  EXPECT_EQ(own->stats.numPixels, plain->stats.numPixels);
  EXPECT_GT(plain->stats.numPixels, 0u);
  // With this converter, half the emissivity gives half the value, so twice the ROI's own mean is
  // the plain mean.
  EXPECT_DOUBLE_EQ(own->stats.mean * 2.0, plain->stats.mean);
  EXPECT_DOUBLE_EQ(own->stats.maxValue * 2.0, plain->stats.maxValue);
  // The converted pixels are kept beside the indices of the ROI, one value for each index.
  EXPECT_EQ(own->values.size(), own->indices.size());
}

TEST(ImagerFileUnits, SupportedUnitsAndTheStoredUnit) {
  CScaledConverter::EnsureRegistered();
  auto recording = std::make_shared<CFakeRecording>();
  recording->camera = kConvertingCamera;
  CImagerFile doc;
  EXPECT_EQ(doc.unit(), UNIT_ERROR);
  EXPECT_EQ(doc.tempType(), TempTypeNone);
  ASSERT_TRUE(doc.Attach(recording));
  std::vector<EUnit> units;
  ASSERT_TRUE(doc.GetUnits(units));
  // The list names the units to convert to, in the converter's order. The base unit, counts, is
  // not in it, although it is the current unit after attaching.
  EXPECT_EQ(units, (std::vector<EUnit>{OBJECT_SIGNAL, RADIANCE_FACTORY}));
  EXPECT_EQ(doc.numSupportedUnits(), 2u);
  EXPECT_EQ(doc.supportedUnit(1), RADIANCE_FACTORY);
  // An index one past the end gives UNIT_ERROR instead of reading outside the list.
  EXPECT_EQ(doc.supportedUnit(2), UNIT_ERROR);
  EXPECT_TRUE(doc.HasUnit(OBJECT_SIGNAL));
  EXPECT_FALSE(doc.HasUnit(TEMPERATURE_FACTORY));
  EXPECT_EQ(doc.unit(), COUNTS);
  EXPECT_EQ(doc.tempType(), Celsius);
  EXPECT_FALSE(doc.hasWorkspaceUnit());
  // With no stored unit, the stored values fall back to the base unit and its temperature type, so
  // a caller can apply them without asking first.
  EXPECT_EQ(doc.workspaceUnit(), COUNTS);
  EXPECT_EQ(doc.workspaceTempType(), Celsius);
  ASSERT_TRUE(doc.SetUnit(RADIANCE_FACTORY, Kelvin));
  EXPECT_EQ(doc.unit(), RADIANCE_FACTORY);
  // The temperature type is kept as given, even though radiance has no use for it.
  EXPECT_EQ(doc.tempType(), Kelvin);
}

// A Celsius recording whose pixel i holds 20 + i degrees.
std::shared_ptr<CFakeRecording> Thermal() {
  auto recording = std::make_shared<CFakeRecording>();
  recording->type = Flt32;
  recording->base = TEMPERATURE_FACTORY;
  recording->baseTemp = Celsius;
  // The frame number is ignored, so the frames are all alike and a changed pixel count must come
  // from the band. The 12 pixels run from 20 to 31 degrees.
  recording->pixel = [](uint32_t, uint32_t x, uint32_t y) { return 20.0 + y * 4 + x; };
  return recording;
}

TEST(ImagerFileUnits, IsothermBandsTravelThroughTheBaseUnit) {
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(Thermal()));
  auto tracked = reduce::CreateIntervalIsothermRoi("tracked", TEMPERATURE_FACTORY, Celsius, 22, 26);
  auto byColor = reduce::CreateIntervalIsothermRoi("colour", TEMPERATURE_FACTORY, Celsius, 22, 26);
  byColor->trackMode = reduce::EIsothermTrackMode::ByColor;
  doc.rois().add(tracked);
  doc.rois().add(byColor);
  ASSERT_TRUE(doc.GetFrame(0, true));
  // Both limits belong to the band: 22, 23, 24, 25 and 26 are five pixels.
  EXPECT_EQ(tracked->stats.numPixels, 5u);

  ASSERT_TRUE(doc.SetUnit(TEMPERATURE_FACTORY, Fahrenheit));
  EXPECT_FALSE(tracked->dirty[kF]);
  // The change of unit converts the limits at once, before any frame is updated: 22 * 1.8 + 32 =
  // 71.6 and 26 * 1.8 + 32 = 78.8.
  EXPECT_NEAR(tracked->isothermMin[kF], 71.6, 1e-4);
  EXPECT_NEAR(tracked->isothermMax[kF], 78.8, 1e-4);
  // Only bands that follow values are carried; the other one waits for the next frame.
  EXPECT_TRUE(byColor->dirty[kF]);
  ASSERT_TRUE(doc.UpdateFrame(true));
  EXPECT_EQ(tracked->stats.numPixels, 5u);
  EXPECT_FALSE(byColor->dirty[kF]);

  // And back: the Celsius band is the one the user set, over the same pixels.
  ASSERT_TRUE(doc.SetUnit(TEMPERATURE_FACTORY, Celsius));
  // The way back must not add up rounding errors, or a pixel lying exactly on a limit, such as 22
  // or 26, could drop out of the band.
  EXPECT_FALSE(tracked->dirty[kC]);
  EXPECT_NEAR(tracked->isothermMin[kC], 22.0, 1e-4);
  EXPECT_NEAR(tracked->isothermMax[kC], 26.0, 1e-4);
  ASSERT_TRUE(doc.UpdateFrame(true));
  EXPECT_EQ(tracked->stats.numPixels, 5u);
  ASSERT_TRUE(doc.SetUnit(TEMPERATURE_FACTORY, Fahrenheit));

  // The edit is made in the current unit and marks the Celsius limits dirty. Without that mark the
  // next change of unit would bring back the old 22 to 26.
  reduce::EditIntervalIsothermRoi(tracked, TEMPERATURE_FACTORY, Fahrenheit, 68, 80.6);
  ASSERT_TRUE(tracked->dirty[kC]);
  ASSERT_TRUE(doc.SetUnit(TEMPERATURE_FACTORY, Celsius));
  EXPECT_FALSE(tracked->dirty[kC]);
  // (68 - 32) / 1.8 = 20 and (80.6 - 32) / 1.8 = 27, which takes in the eight pixels from 20 to
  // 27.
  EXPECT_NEAR(tracked->isothermMin[kC], 20.0, 1e-4);
  EXPECT_NEAR(tracked->isothermMax[kC], 27.0, 1e-4);
  ASSERT_TRUE(doc.UpdateFrame(true));
  EXPECT_EQ(tracked->stats.numPixels, 8u);
}

TEST(ImagerFileUnits, AFlatFrameKeepsTheBandFractions) {
  auto recording = std::make_shared<CFakeRecording>();
  // Frame 0 holds 25 everywhere, and the later frames run from 100 to 111.
  recording->pixel = [](uint32_t f, uint32_t x, uint32_t y) { return f == 0 ? 25.0 : 100.0 + y * 4 + x; };
  CImagerFile doc;
  ASSERT_TRUE(doc.Attach(recording));
  // The ROI is built by hand with nothing but fractions, so its limits have to be worked out from
  // the range of values in the frame.
  auto iso = std::make_shared<reduce::SRoi>();
  iso->type = ERoiType::Isotherm;
  iso->minValueScaled = 0.25;
  iso->maxValueScaled = 0.75;
  doc.rois().add(iso);
  ASSERT_TRUE(doc.GetFrame(0, true));
  EXPECT_EQ(doc.rois().at(0)->stats.rawMinValue, doc.rois().at(0)->stats.rawMaxValue);
  // Working the fractions out again from the limits would divide by the range, which is zero here,
  // so they have to stay as set. The limits themselves become 25 + 0.25 * 0 = 25.
  EXPECT_EQ(iso->minValueScaled, 0.25);
  EXPECT_EQ(iso->maxValueScaled, 0.75);
  EXPECT_EQ(iso->isothermMin[kCounts], 25.0);
  EXPECT_FALSE(iso->dirty[kCounts]);

  ASSERT_TRUE(doc.GetFrame(1, true));
  // A value that is not a number, once stored by the flat frame, would carry on into this one,
  // which has a proper range again.
  EXPECT_TRUE(std::isfinite(iso->minValueScaled));
  EXPECT_TRUE(std::isfinite(iso->maxValueScaled));
}

TEST(ImagerFileUnits, TheFirstFrameSettlesBandsMissingInTheCurrentUnit) {
  CScaledConverter::EnsureRegistered();
  // In this converter the object signal is twice the counts and the radiance three times. Radiance
  // 30 to 60 is therefore 10 to 20 counts, and 20 to 40 as object signal.
  const struct {
    const char* what;
    EUnit current;
    EUnit bandUnit;
    double min, max;
    size_t expectedUnit;
    double expectedMin, expectedMax;
  } cases[] = {
      {"from the base unit", OBJECT_SIGNAL, COUNTS, 10, 20, kSignal, 20, 40},
      {"guessed from radiance", OBJECT_SIGNAL, RADIANCE_FACTORY, 30, 60, kSignal, 20, 40},
      {"guessed from object signal into counts", COUNTS, OBJECT_SIGNAL, 20, 40, kCounts, 10, 20},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    auto recording = std::make_shared<CFakeRecording>();
    recording->camera = kConvertingCamera;
    CImagerFile doc;
    ASSERT_TRUE(doc.Attach(recording));
    // The unit is set before the ROIs are added, so this call cannot convert their bands and the
    // work is left to the first frame.
    ASSERT_TRUE(doc.SetUnit(c.current, Celsius));
    auto iso = reduce::CreateIntervalIsothermRoi("iso", c.bandUnit, Celsius, c.min, c.max);
    // Known nowhere: it stays for the frame to settle from its fractions.
    auto unknown = std::make_shared<reduce::SRoi>();
    unknown->type = ERoiType::Isotherm;
    doc.rois().add(iso);
    doc.rois().add(unknown);
    // The bands are settled even though this read asks for no statistics. That is also why the
    // second ROI stays dirty: it has only fractions, and no range has been measured to apply them
    // to.
    ASSERT_TRUE(doc.GetFrame(0, false));
    EXPECT_FALSE(iso->dirty[c.expectedUnit]);
    EXPECT_NEAR(iso->isothermMin[c.expectedUnit], c.expectedMin, 1e-4);
    EXPECT_NEAR(iso->isothermMax[c.expectedUnit], c.expectedMax, 1e-4);
    EXPECT_TRUE(unknown->dirty[c.expectedUnit]);
    // The conversion of the frame is the current unit's again.
    EXPECT_EQ(doc.convertContext().unit(), c.current);
    ASSERT_TRUE(doc.UpdateFrame(true));
    // Pixel 3 of frame 0 holds 3 counts, or 6 as object signal. A converter left in the unit of
    // the band would give another number here.
    EXPECT_EQ(doc.final()->getAt(3), c.current == OBJECT_SIGNAL ? 6.0 : 3.0);
  }
}

}  // namespace
}  // namespace zvk::file::test
