// ROI statistics of the current frame, their real-world sizes and the statistics table.

#include "zvk/imaging/StatsUpdater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "StageFixture.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/Roi.h"

namespace zvk::ir {
namespace {

using reduce::CreateLineRoi;
using reduce::CreateRectRoi;
using reduce::CreateRoi;
using reduce::ERoiType;
using reduce::SPointF;
using reduce::TRoiPtr;
using stagetest::SStageFixture;

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// A 16 x 8 ramp in which two pixels are out of the segmentation range and one carries a
// clip bit, which must still count.
struct SRamp : SStageFixture {
  SRamp() : SStageFixture(16, 8) {
    for (int y = 0; y < 8; ++y)
      for (int x = 0; x < 16; ++x) at(x, y) = static_cast<float>(100 + 10 * y + x);
    status()[3 * 16 + 4] = 0x08;
    status()[5 * 16 + 6] = 0x10;
    status()[2 * 16 + 2] = 0x04;
  }
};

TEST(StatsUpdater, RoisAreMeasuredInTheirMaskWithoutSegmentedPixelsAndIsothermsAreLeftAlone) {
  SRamp f;
  const TRoiPtr rect = CreateRectRoi("Box", {1.0, 2.0, 6.0, 9.0});
  const TRoiPtr iso = reduce::CreateAboveIsothermRoi("Iso", COUNTS, Celsius, 150.0);
  f.rois.add(rect);
  f.rois.add(iso);
  iso->stats.mean = -7.0;  // a sentinel the statistics stage must not overwrite

  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update();

  // Reference sums straight from the bitmask, the frame and the status bytes.
  for (const TRoiPtr& roi : {f.rois.at(0), rect}) {
    double sum = 0;
    uint32_t count = 0;
    for (int y = 0; y < 8; ++y) {
      for (int x = 0; x < 16; ++x) {
        const bool inside = !roi->bitmask || roi->bitmask[y * roi->bitmaskStride + x] != 0;
        if (!inside || (f.status()[y * 16 + x] & 0x18) != 0) continue;
        sum += f.at(x, y);
        ++count;
      }
    }
    ASSERT_GT(count, 0u) << roi->name;
    EXPECT_EQ(roi->stats.numPixels, count) << roi->name;
    EXPECT_DOUBLE_EQ(roi->stats.sum, sum) << roi->name;
    EXPECT_DOUBLE_EQ(roi->stats.mean, sum / count) << roi->name;
  }
  EXPECT_EQ(f.rois.at(0)->stats.numPixels, 16u * 8 - 2);
  EXPECT_EQ(iso->stats.mean, -7.0);
  EXPECT_EQ(iso->stats.numPixels, 0u);
}

TEST(StatsUpdater, SingleRoiUpdateTouchesOnlyThatRoiAndIgnoresIndexPastTheList) {
  SRamp f;
  const TRoiPtr a = CreateRectRoi("A", {0.0, 0.0, 4.0, 4.0});
  const TRoiPtr b = CreateRectRoi("B", {4.0, 4.0, 8.0, 8.0});
  f.rois.add(a);
  f.rois.add(b);
  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update(2);
  EXPECT_GT(b->stats.numPixels, 0u);
  EXPECT_EQ(a->stats.numPixels, 0u);
  EXPECT_EQ(f.rois.at(0)->stats.numPixels, 0u);
  updater.Update(99);  // nothing to measure, and nothing breaks
}

// A list of ROIs measured together gives each the record it has measured alone: ROIs that
// overlap, one with its own values, the whole image, an isotherm left alone, an index past
// the list and one given twice.
TEST(StatsUpdater, ListedRoisMeasuredTogetherGetTheirOwnRecords) {
  SRamp f;
  f.SetFov(1000, 2000, 2.0);
  f.rois.add(CreateRectRoi("A", {1.0, 1.0, 9.0, 6.0}));
  f.rois.add(reduce::CreateEllipseRoi("B", {4.0, 0.0, 15.0, 8.0}));
  f.rois.add(CreateLineRoi("C", {0.0, 7.0}, {15.0, 2.0}));
  const TRoiPtr own = CreateRectRoi("Own", {0.0, 0.0, 2.0, 2.0});
  f.rois.add(own);
  own->useOwnValues = true;
  own->indices = {0, 1, 16};
  own->values = {1.0f, 2.0f, 3.0f};
  own->status = {0, 0, 0};
  const TRoiPtr iso = reduce::CreateAboveIsothermRoi("Iso", COUNTS, Celsius, 150.0);
  f.rois.add(iso);
  iso->stats.mean = -7.0;
  const std::vector<uint32_t> listed = {0, 1, 2, 3, 4, 5, 99, 2};
  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update(listed);
  std::vector<reduce::CStats> together;
  for (uint32_t i = 0; i < f.rois.size(); ++i) together.push_back(f.rois.at(i)->stats);
  for (uint32_t i = 0; i < f.rois.size(); ++i) f.rois.at(i)->stats = {};
  iso->stats.mean = -7.0;
  for (uint32_t i = 0; i < f.rois.size(); ++i) updater.Update(i);
  for (uint32_t i = 0; i < f.rois.size(); ++i) {
    SCOPED_TRACE(f.rois.at(i)->name);
    const reduce::CStats& a = together[i];
    const reduce::CStats& b = f.rois.at(i)->stats;
    EXPECT_EQ(a.numPixels, b.numPixels);
    EXPECT_EQ(a.sum, b.sum);
    EXPECT_EQ(a.variance, b.variance);
    EXPECT_EQ(a.minValue, b.minValue);
    EXPECT_EQ(a.maxPosition, b.maxPosition);
    EXPECT_EQ(a.boundsMin, b.boundsMin);
    EXPECT_EQ(a.boundsMax, b.boundsMax);
    EXPECT_EQ(a.centerValue, b.centerValue);
    EXPECT_EQ(a.area, b.area);
    EXPECT_EQ(a.length, b.length);
  }
  EXPECT_GT(together[1].numPixels, 0u);
  EXPECT_EQ(together[4].numPixels, 3u);
  EXPECT_EQ(iso->stats.mean, -7.0);
}

TEST(StatsUpdater, EmptyFinalFrameMeasuresNothing) {
  SRamp f;
  f.data.finalView.height = 0;
  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update();
  updater.Update(0);
  EXPECT_EQ(f.rois.at(0)->stats.numPixels, 0u);
}

// A ROI that holds no pixel (a rectangle made by a click, own values listing none) has no
// centre, measured alone or with the others; one whose only pixel is left out of the
// statistics (pixel (4, 3) is out of the segmentation range) keeps its centre, and so does
// one with pixels.
TEST(StatsUpdater, ARoiHoldingNoPixelHasNoCentre) {
  struct SCase {
    const char* name;
    reduce::SRectF rect;
    bool ownValues;
    std::vector<uint32_t> indices;
    bool values;
    bool centre;
  } cases[] = {
      {"click", {5.0, 3.0, 5.0, 3.0}, false, {}, false, false},
      {"own values listing none", {1.0, 1.0, 3.0, 3.0}, true, {}, false, false},
      {"own value left out", {4.0, 3.0, 5.0, 4.0}, true, {3 * 16 + 4}, false, true},
      {"pixels", {1.0, 1.0, 3.0, 3.0}, false, {}, true, true},
  };
  for (const bool together : {true, false}) {
    SRamp f;
    for (const SCase& c : cases) {
      const TRoiPtr roi = CreateRectRoi(c.name, c.rect);
      roi->useOwnValues = c.ownValues;
      roi->indices = c.indices;
      roi->values.assign(c.indices.size(), 1.0f);
      roi->status.assign(c.indices.size(), 0);
      f.rois.add(roi);
    }
    CStatsUpdater updater(&f.data, &f.rois);
    if (together)
      updater.Update();
    for (uint32_t i = 1; !together && i < f.rois.size(); ++i) updater.Update(i);
    for (uint32_t i = 1; i < f.rois.size(); ++i) {
      const SCase& c = cases[i - 1];
      const reduce::CStats& s = f.rois.at(i)->stats;
      SCOPED_TRACE(testing::Message() << c.name << (together ? " together" : " alone"));
      EXPECT_EQ(s.HasValues(), c.values);
      EXPECT_EQ(s.HasCenter(), c.centre) << s.centerValue;
    }
  }
}

TEST(StatsUpdater, OwnValuesAreMeasuredInsteadOfTheFrameWithTheirOwnCentre) {
  SRamp f;
  const TRoiPtr rect = CreateRectRoi("Own", {0.0, 0.0, 2.0, 2.0});
  f.rois.add(rect);
  rect->useOwnValues = true;
  rect->indices = {0, 1, 16, 3 * 16 + 4};  // the last pixel is out of the segmentation range
  rect->values = {1.0f, 2.0f, 3.0f, 1000.0f};
  rect->status = {0, 0, 0, 0};
  rect->centerValue = 2.5;
  rect->centerStatus = 0x01;
  rect->centerPoint = {0.5, 1.25};

  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update(1);
  EXPECT_EQ(rect->stats.numPixels, 3u);
  EXPECT_DOUBLE_EQ(rect->stats.mean, 2.0);
  EXPECT_EQ(rect->stats.maxValue, 3.0);
  EXPECT_EQ(rect->stats.centerValue, 2.5);
  EXPECT_EQ(rect->stats.centerStatus, 0x01);
  EXPECT_FLOAT_EQ(rect->stats.centerPosition.x, 0.5f);
  EXPECT_FLOAT_EQ(rect->stats.centerPosition.y, 1.25f);
}

TEST(StatsUpdater, SpatialMeasuresNeedAValidFieldOfViewAndValidObjectParameters) {
  // 1000 and 2000 microradians at 2 m: one pixel covers 0.2 cm x 0.4 cm.
  struct Case {
    const char* name;
    bool withRecords, fovValid, parametersValid, ownDistance, ownValues;
    double pixelArea;
  } cases[] = {
      {"no records", false, true, true, false, false, 0.0},
      {"field of view not valid", true, false, true, false, false, 0.0},
      {"object parameters not valid", true, true, false, false, false, 0.0},
      {"both valid", true, true, true, false, false, 0.08},
      // 4 m: twice the footprint each way, also when a filter ran and the statistics
      // therefore came from the final frame instead of the ROI's own values.
      {"own distance, frame statistics", true, true, true, true, false, 0.32},
      {"own distance, own values", true, true, true, true, true, 0.32},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SRamp f;
    if (c.withRecords) f.SetFov(1000, 2000, 2.0, c.fovValid, c.parametersValid);
    const TRoiPtr rect = CreateRectRoi("Box", {0.0, 0.0, 2.0, 2.0});
    f.rois.add(rect);
    rect->useDistance = c.ownDistance;
    rect->distance = 4.0;
    if (c.ownValues) {
      rect->useOwnValues = true;
      rect->indices = {0, 1};
      rect->values = {10.0f, 30.0f};
      rect->status = {0, 0};
    }
    rect->stats.area = rect->stats.length = rect->stats.intensity = 99.0;
    CStatsUpdater updater(&f.data, &f.rois);
    updater.Update();
    const reduce::CStats& s = rect->stats;
    EXPECT_EQ(s.areaValid, c.pixelArea != 0.0);
    EXPECT_NEAR(s.pixelArea, c.pixelArea, 1e-12);
    EXPECT_NEAR(s.area, c.pixelArea * s.numPixels, 1e-12);
    EXPECT_NEAR(s.intensity, c.pixelArea * s.sum, 1e-9);
    EXPECT_EQ(s.length, 0.0);
  }
}

TEST(StatsUpdater, LengthsPairEachAxisWithItsOwnFieldOfViewWhicheverWayTheyWereDrawn) {
  // Unequal fields of view, so that pairing x with the vertical one would show.
  const double fh = 0.2, fv = 0.4;  // centimetres per pixel at 2 m
  struct Case {
    const char* name;
    ERoiType type;
    std::vector<SPointF> points;
    double length;
  } cases[] = {
      // The box of a line along one row is one pixel high, which adds nothing.
      {"line along a row", ERoiType::Line, {{2, 3}, {12, 3}}, fh * 11},
      {"line down a column", ERoiType::Line, {{3, 1}, {3, 6}}, fv * 6},
      {"multi-line of one point", ERoiType::MultiLine, {{3.5, 3.5}}, 0.0},
      {"multi-line drawn forward", ERoiType::MultiLine, {{4.0, 1.0}, {10.0, 5.0}},
       std::hypot(fh * 7, fv * 5)},
      {"multi-line drawn backward and upward", ERoiType::MultiLine, {{10.0, 5.0}, {4.0, 1.0}},
       std::hypot(fh * 7, fv * 5)},
      {"multi-line of two segments", ERoiType::MultiLine, {{1.0, 1.0}, {1.0, 6.0}, {9.0, 6.0}},
       fv * 6 + fh * 9},
      {"rectangle", ERoiType::Rect, {{1, 1}, {5, 1}, {5, 5}, {1, 5}}, 0.0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SRamp f;
    f.SetFov(1000, 2000, 2.0);
    const TRoiPtr roi = c.type == ERoiType::Line ? CreateLineRoi("L", c.points[0], c.points[1])
                                                 : CreateRoi("R", c.type, c.points);
    f.rois.add(roi);
    CStatsUpdater updater(&f.data, &f.rois);
    updater.Update();
    EXPECT_NEAR(roi->stats.length, c.length, 1e-9)
        << roi->stats.boundsWidth << " x " << roi->stats.boundsHeight << " pixels";
  }
}

TEST(FormatDouble, EachUnitHasItsPrecision) {
  struct Case {
    EUnit unit;
    double value;
    const char* text;
  } cases[] = {
      {RADIANCE_USER, 1e-5, "1.0000e-05"}, {RADIANCE_FACTORY, 123.456, "1.2346e+02"},
      {TEMPERATURE_USER, 21.456, "21.46"},  {OBJECT_SIGNAL, -0.004, "-0.00"},
      {TEMPERATURE_FACTORY, 300, "300.00"}, {COUNTS, 1234.56, "1234.6"},
      {RGB_24_BIT, 7, "7.0"},               {UNIT_ERROR, 0.25, "0.2"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatDouble(c.unit, c.value), c.text) << c.unit;
}

// The table: a ramp in radiance (deviations of order 1e-5, which must not print as 0.00),
// a ROI with a long name, and an isotherm, whose last stored statistics are listed too.
TEST(StatsUpdaterDump, GoldenText) {
  SStageFixture f(8, 4, RADIANCE_FACTORY);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 8; ++x) f.at(x, y) = static_cast<float>(1e-4 + 1e-6 * (8 * y + x));
  f.status()[9] = 0x10;
  const TRoiPtr rect = CreateRectRoi("A rectangle whose name is longer than thirty", {1.0, 1.0, 3.0, 4.0});
  const TRoiPtr iso = reduce::CreateAboveIsothermRoi("Isotherm 1", RADIANCE_FACTORY, Celsius, 1.2e-4);
  f.rois.add(rect);
  f.rois.add(iso);
  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update();

  const std::string path = testing::TempDir() + "stats_dump.txt";
  ASSERT_TRUE(updater.Dump(path));
  const std::string text = ReadFile(path);
  // To regenerate after a deliberate change of the table, replace the file with the text
  // printed below (the README of the folder says so too).
  EXPECT_EQ(text, ReadFile(ZVK_TESTDATA_DIR "/imaging/pipeline/stats/dump.txt")) << text;
}

TEST(StatsUpdaterDump, LabelsFollowTheOutputUnitAndScale) {
  struct Case {
    EUnit unit;
    ETempType scale;
    const char* mean;
    const char* sum;
    const char* sumCell;
  } cases[] = {
      {TEMPERATURE_FACTORY, Kelvin, "Mean [K]", "Sum", "N/A"},
      {TEMPERATURE_USER, Rankine, "Mean [R]", "Sum", "N/A"},
      {TEMPERATURE_USER, TempTypeNone, "Mean", "Sum", "N/A"},
      {RADIANCE_USER, Celsius, "Mean [W/(sr-cm^2)]", "Sum", "N/A"},
      {OBJECT_SIGNAL, Celsius, "Mean [OS]", "Sum [OS]", "4.00"},
      {COUNTS, Celsius, "Mean [counts]", "Sum [counts]", "4.0"},
      {RGB_AVERAGE, Celsius, "Mean [counts]", "Sum", "4.0"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mean);
    SStageFixture f(2, 1, c.unit, c.scale);
    f.at(0, 0) = 1.0f;
    f.at(1, 0) = 3.0f;
    CStatsUpdater updater(&f.data, &f.rois);
    updater.Update();
    const std::string path = testing::TempDir() + "stats_labels.txt";
    ASSERT_TRUE(updater.Dump(path));
    std::istringstream lines(ReadFile(path));
    std::string line;
    std::getline(lines, line);
    std::getline(lines, line);
    EXPECT_EQ(line.substr(0, 31), Format(" {:30}", c.mean));
    std::getline(lines, line);
    EXPECT_EQ(line, Format(" {:30} {:30}\r", c.sum, c.sumCell));
  }
}

TEST(StatsUpdaterDump, UncreatablePathFailsWithALogLine) {
  SRamp f;
  CStatsUpdater updater(&f.data, &f.rois);
  updater.Update();
  logger().setPrintConsole(true);
  testing::internal::CaptureStdout();
  const bool ok = updater.Dump("/nonexistent-folder/below/stats.txt");
  const std::string printed = testing::internal::GetCapturedStdout();
  logger().setPrintConsole(false);
  EXPECT_FALSE(ok);
  EXPECT_NE(printed.find("/nonexistent-folder/below/stats.txt"), std::string::npos) << printed;
}

}  // namespace
}  // namespace zvk::ir
