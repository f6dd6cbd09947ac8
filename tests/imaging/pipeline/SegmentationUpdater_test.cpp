/*
 * Checks how pixels outside a value range get marked in a frame's status bytes, and how that range
 * is kept per unit, scaled and stored as XML. The first tests call GetSegmentation directly on
 * small one-row views. The later ones drive CSegmentationUpdater, whose Update reads the output
 * unit from the image data it points to and then marks the final view while enabled. The setters
 * for one end and the image range calls work in the unit the last Update recorded, so tests for
 * another unit run Update first. The XML tests depend on where the document's cursor stands before
 * a load or save.
 */
#include "zvk/imaging/SegmentationUpdater.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "../../core/FsTestSupport.h"
#include "zvk/XMLFile.h"
#include "zvk/imaging/ImageData.h"

namespace zvk::ir {
namespace {

using U = EIsothermUnit;

// Two separate bits, so a pixel can carry both at once (0x18) and neither disturbs the lower bits
// that a test presets.
constexpr uint8_t kAbove = 0x08, kBelow = 0x10;

// A 4 x 1 float frame with its status bytes, in the unit given.
struct SFrame {
  SImageData data;
  // The frame is one row high and as wide as the value list, so the list must fit a 16-bit width.
  // The status bytes are zeroed, so a bit found later was put there by the updater. For
  // temperature units, `scale` decides which scale the updater records, with Celsius giving
  // TemperatureC.
  explicit SFrame(std::vector<float> values, EUnit unit = COUNTS, ETempType scale = Celsius) {
    EXPECT_TRUE(data.AllocBuffers(static_cast<uint16_t>(values.size()), 1, Flt32, FramePlain));
    std::memcpy(data.converted.data, values.data(), values.size() * sizeof(float));
    std::memset(data.status.data, 0, values.size());
    // A view borrows the converted buffer and copies nothing, so it is valid only while `data`
    // keeps that buffer.
    data.finalView = data.converted.view();
    data.unit = unit;
    data.temperatureType = scale;
  }
  uint8_t status(size_t i) const { return static_cast<const uint8_t*>(data.status.data)[i]; }
};

// Returns the status bytes after one marking pass over a single row. T must agree with `type`: the
// byte sizes come from sizeof(T), while the callee learns the element type from `type`. The call's
// result is not checked here; a refusal shows up as bytes still equal to `initial`.
template <typename T>
std::vector<uint8_t> MarksOf(std::vector<T> values, double min, double max, EDataType type, uint8_t initial = 0) {
  std::vector<uint8_t> status(values.size(), initial);
  // The last two numbers are the bytes per row and the bytes in all, equal here because there is
  // one row.
  TypedImageView s{UInt8, status.data(), status.size(), 1, 1, status.size(), status.size()};
  TypedImageView d{type, values.data(), values.size(), 1, 1, values.size() * sizeof(T), values.size() * sizeof(T)};
  GetSegmentation(s, d, min, max);
  return status;
}

// Both bounds belong to the range: 10 and 20 stay 0, while 9 gets 0x10 and 21 gets 0x08. The
// bounds are doubles whatever the pixel type is.
TEST(GetSegmentation, MarksStrictlyOutsideTheBoundsInEveryScalarType) {
  const std::vector<uint8_t> expected{kBelow, 0, 0, 0, kAbove};
  EXPECT_EQ(MarksOf<int8_t>({9, 10, 15, 20, 21}, 10, 20, Int8), expected);
  EXPECT_EQ(MarksOf<uint8_t>({9, 10, 15, 20, 21}, 10, 20, UInt8), expected);
  EXPECT_EQ(MarksOf<int16_t>({9, 10, 15, 20, 21}, 10, 20, Int16), expected);
  EXPECT_EQ(MarksOf<uint16_t>({9, 10, 15, 20, 21}, 10, 20, UInt16), expected);
  EXPECT_EQ(MarksOf<int32_t>({9, 10, 15, 20, 21}, 10, 20, Int32), expected);
  EXPECT_EQ(MarksOf<uint32_t>({9, 10, 15, 20, 21}, 10, 20, UInt32), expected);
  EXPECT_EQ(MarksOf<int64_t>({9, 10, 15, 20, 21}, 10, 20, Int64), expected);
  EXPECT_EQ(MarksOf<uint64_t>({9, 10, 15, 20, 21}, 10, 20, UInt64), expected);
  EXPECT_EQ(MarksOf<double>({9.999, 10, 15, 20, 20.001}, 10, 20, Flt64), expected);
  // Just outside the float bounds, and NaN, which lies nowhere.
  const float below = std::nextafter(10.0f, 0.0f), above = std::nextafter(20.0f, 99.0f);
  EXPECT_EQ(MarksOf<float>({below, 10, std::nanf(""), 20, above}, 10, 20, Flt32), expected);
}

// With crossed bounds, 20 is both above 10 and below 30 yet gets 0x08 alone, so the maximum takes
// precedence within one pass. In the second check the bytes start at 0x0D: the value 0 adds 0x10
// and gives 0x1D, while 15 and 30 leave 0x0D.
TEST(GetSegmentation, CrossedBoundsMarkEverythingAndBitsAreOnlyAdded) {
  // Minimum 30 above maximum 10: above the maximum is 0x08, every other value 0x10.
  EXPECT_EQ(MarksOf<float>({5, 10, 20, 30, 40}, 30, 10, Flt32),
            (std::vector<uint8_t>{kBelow, kBelow, kAbove, kAbove, kAbove}));
  // Conversion bits stay, and a pixel already marked the other way keeps that mark too.
  EXPECT_EQ(MarksOf<float>({0, 15, 30}, 10, 20, Flt32, 0x05 | kAbove),
            (std::vector<uint8_t>{0x05 | kAbove | kBelow, 0x05 | kAbove, 0x05 | kAbove}));
}

TEST(GetSegmentation, RefusesWhatItCannotReadOrWriteSafely) {
  // Zero status bytes make a stray write visible: with bounds 1 to 2, the float zeros would be
  // marked below and the 0xFF colour bytes above.
  std::vector<uint8_t> status(4, 0);
  std::vector<uint8_t> rgb(12, 0xFF);
  std::vector<float> values{0, 0, 0, 0};
  const TypedImageView s{UInt8, status.data(), 4, 1, 1, 4, 4};
  // Covers three of the four bytes in the same buffer, so the shortage lies in the view's sizes
  // alone.
  const TypedImageView shortStatus{UInt8, status.data(), 3, 1, 1, 3, 3};
  const TypedImageView f{Flt32, values.data(), 4, 1, 1, 16, 16};
  struct Case {
    const char* what;
    TypedImageView status, data;
  } cases[] = {
      {"colour data", s, {RGB24, rgb.data(), 4, 1, 1, 12, 12}},
      {"status shorter than the frame", shortStatus, f},
      {"status not bytes", {Flt32, values.data(), 4, 1, 1, 16, 16}, f},
      {"no status", {UInt8, nullptr, 4, 1, 1, 4, 4}, f},
      {"no data", s, {Flt32, nullptr, 4, 1, 1, 16, 16}},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(GetSegmentation(c.status, c.data, 1, 2)) << c.what;
    EXPECT_EQ(status, std::vector<uint8_t>(4, 0)) << c.what;
  }
}

TEST(SegmentationUpdater, UpdateMarksOnlyWhileEnabledAndFollowsTheOutputUnit) {
  SFrame frame({5, 10, 20, 25});
  CSegmentationUpdater seg(&frame.data);
  EXPECT_FALSE(seg.enabled());
  EXPECT_EQ(seg.currentUnit(), U::Counts);
  seg.SetForUnit(U::Counts, 10, 20);
  // Ranges for unrelated units exist side by side; setting the kelvin pair leaves the counts pair
  // in force.
  seg.SetForUnit(U::TemperatureK, 0, 100);
  seg.Update();
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frame.status(i), 0) << "disabled";

  seg.setEnabled(true);
  seg.Update();
  EXPECT_EQ(frame.status(0), kBelow);
  EXPECT_EQ(frame.status(3), kAbove);
  EXPECT_EQ(frame.status(1) | frame.status(2), 0);

  // In Celsius the Kelvin pair answers -273.15..-173.15: every pixel lies above it.
  std::memset(frame.data.status.data, 0, 4);
  // The status bytes had to be cleared first because marks are added and not removed: pixel 0
  // would otherwise keep 0x10 from the counts pass and read 0x18.
  frame.data.unit = TEMPERATURE_FACTORY;
  seg.Update();
  EXPECT_EQ(seg.currentUnit(), U::TemperatureC);
  // The Celsius end is computed from the stored kelvin 0, so it is compared with a tolerance for
  // rounding.
  EXPECT_NEAR(seg.minValue(), -273.15, 1e-9);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(frame.status(i), kAbove);
}

// The unit is recorded even though no buffer was allocated. With no image data at all there is no
// unit to read, and the initial Counts stays.
TEST(SegmentationUpdater, WithoutStatusBufferUpdateOnlyRecordsTheUnit) {
  SImageData empty;
  empty.unit = RADIANCE_USER;
  CSegmentationUpdater seg(&empty);
  seg.setEnabled(true);
  seg.Update();
  EXPECT_EQ(seg.currentUnit(), U::Radiance);
  CSegmentationUpdater detached(nullptr);
  detached.setEnabled(true);
  detached.Update();
  EXPECT_EQ(detached.currentUnit(), U::Counts);
}

TEST(SegmentationUpdater, EndSettersWorkInTheCurrentUnitAndInvalidateOthers) {
  SFrame frame({0}, TEMPERATURE_USER, Celsius);
  CSegmentationUpdater seg(&frame.data);
  seg.SetForUnit(U::Counts, 100, 200);
  // Without this call the current unit would still be Counts, and the two setters below would work
  // in counts.
  seg.Update();  // now in Celsius
  seg.setMinValue(20);
  seg.setMaxValue(30);
  EXPECT_FALSE(seg.IsSetForUnit(U::Counts));
  EXPECT_TRUE(seg.IsSetForCurrentUnit());
  EXPECT_EQ(seg.minValue(), 20);
  EXPECT_EQ(seg.maxValue(), 30);
  // The four temperature units are written (three converted from Celsius), nothing else.
  CXMLFile xml;
  ASSERT_TRUE(seg.SaveXml(xml));
  const std::string text = xml.SaveToString();
  for (const char* unit : {"TemperatureC", "TemperatureK", "TemperatureF", "TemperatureR"})
    EXPECT_NE(text.find(std::string("unit=\"") + unit + "\""), std::string::npos) << unit;
  EXPECT_EQ(text.find("Counts"), std::string::npos);
  // 20 and 30 Celsius in Fahrenheit: 20 * 1.8 + 32 = 68 and 30 * 1.8 + 32 = 86.
  EXPECT_NE(text.find("min=\"68\" max=\"86\""), std::string::npos) << text;
}

TEST(SegmentationUpdater, ImageRangeCallsLeaveAUnitWithoutRangeAlone) {
  SFrame frame({0});
  CSegmentationUpdater seg(&frame.data);
  // With no pair set there is nothing to scale, and the call must not create one.
  seg.SetImageRange(0, 100);
  EXPECT_FALSE(seg.IsSetForCurrentUnit());
  seg.SetForUnit(U::Counts, 25, 75);
  // Turns the pair into fractions of the image range: 25 / 100 = 0.25 and 75 / 100 = 0.75.
  seg.SetImageRange(0, 100);
  double smin = 0, smax = 0;
  seg.range()->GetScaled(smin, smax);
  EXPECT_DOUBLE_EQ(smin, 0.25);
  EXPECT_DOUBLE_EQ(smax, 0.75);
  // The opposite direction: the stored fractions give a new pair, 0.25 * 200 = 50 and 0.75 * 200 =
  // 150.
  seg.SetFromImageRange(0, 200);
  EXPECT_DOUBLE_EQ(seg.minValue(), 50);
  EXPECT_DOUBLE_EQ(seg.maxValue(), 150);
}

TEST(SegmentationUpdater, SavedSettingsLoadBackIntoAFreshUpdater) {
  CSegmentationUpdater seg(nullptr);
  seg.setEnabled(true);
  seg.SetForUnit(U::Counts, 1000.5, 3000.25);
  seg.SetForUnit(U::Radiance, 1e-5, 2.5e-3);
  seg.SetForUnit(U::TemperatureK, 250, 350);
  // Sets the fractions by themselves; they are unrelated to the pairs above, so the load must
  // restore both.
  seg.range()->SetScaled(0.125, 0.875);
  CXMLFile xml;
  ASSERT_TRUE(seg.SaveXml(xml));

  CSegmentationUpdater loaded(nullptr);
  loaded.SetForUnit(U::ObjectSignal, 1, 2);  // not in the stored form: must go
  ASSERT_TRUE(loaded.LoadXml(xml));
  EXPECT_EQ(xml.GetCurr()->name, "segmentation");  // the cursor stays
  EXPECT_TRUE(loaded.enabled());
  double a = 0, b = 0;
  loaded.range()->GetScaled(a, b);
  EXPECT_EQ(a, 0.125);
  EXPECT_EQ(b, 0.875);
  EXPECT_FALSE(loaded.IsSetForUnit(U::ObjectSignal));
  // TemperatureC and TemperatureR were not set directly; they answer by conversion from the kelvin
  // pair. The comparisons are exact, so the stored text must not lose digits.
  for (U u : {U::Counts, U::Radiance, U::TemperatureK, U::TemperatureC, U::TemperatureR}) {
    double x = 0, y = 0, e = 0, f = 0;
    EXPECT_TRUE(seg.range()->GetRange(u, x, y));
    EXPECT_TRUE(loaded.range()->GetRange(u, e, f)) << static_cast<int>(u);
    EXPECT_EQ(x, e);
    EXPECT_EQ(y, f);
  }
}

// Each document's root is the element under the cursor when LoadXml runs.
struct SLoadCase {
  const char* what;
  const char* xml;
  // What LoadXml returns; the fields after it describe the updater's state once the call is over.
  bool result;
  bool enabled;
  double scaledMin, scaledMax;
  // When false, no counts pair may remain and the two expected values below are not looked at.
  bool countsSet;
  double countsMin, countsMax;
};

TEST(SegmentationUpdater, LoadXmlTable) {
  const SLoadCase cases[] = {
      {"another element", "<levelAndSpan enabled=\"true\"/>", false, false, 0.1, 0.9, true, 1, 2},
      {"no attributes, no values", "<segmentation/>", true, false, 0.1, 0.9, false, 0, 0},
      {"later entry wins", "<segmentation enabled=\"yes\"><segmentationValues>"
       "<segmentationValue unit=\"Counts\" min=\"5\" max=\"6\"/>"
       "<segmentationValue unit=\"counts\" min=\"7\" max=\"8\"/></segmentationValues></segmentation>",
       true, true, 0.1, 0.9, true, 7, 8},
      {"unknown unit reads as counts", "<segmentation><segmentationValues>"
       "<segmentationValue unit=\"Furlongs\" min=\"3\" max=\"4\"/></segmentationValues></segmentation>",
       true, false, 0.1, 0.9, true, 3, 4},
      {"numbers that are not finite are not taken",
       "<segmentation scaledMin=\"nan\" scaledMax=\"inf\"><segmentationValues>"
       "<segmentationValue unit=\"Counts\" min=\"-inf\" max=\"4\"/></segmentationValues></segmentation>",
       true, false, 0.1, 0.9, false, 0, 0},
      {"text that is no number reads as 0", "<segmentation scaledMin=\"abc\" scaledMax=\"2\"><segmentationValues>"
       "<segmentationValue unit=\"Counts\" min=\"x\" max=\"9\"/></segmentationValues></segmentation>",
       true, false, 0, 2, true, 0, 9},
  };
  for (const SLoadCase& c : cases) {
    CSegmentationUpdater seg(nullptr);
    // Known values are in place before each load, so a row shows what survives. A wrong element
    // leaves them all; a bare segmentation element drops the counts pair but keeps the fractions
    // 0.1 and 0.9.
    seg.SetForUnit(U::Counts, 1, 2);
    seg.range()->SetScaled(0.1, 0.9);
    CXMLFile xml;
    ASSERT_TRUE(xml.LoadFromString(c.xml)) << c.what;
    xml.Root();
    EXPECT_EQ(seg.LoadXml(xml), c.result) << c.what;
    EXPECT_EQ(seg.enabled(), c.enabled) << c.what;
    double a = 0, b = 0;
    seg.range()->GetScaled(a, b);
    EXPECT_EQ(a, c.scaledMin) << c.what;
    EXPECT_EQ(b, c.scaledMax) << c.what;
    EXPECT_EQ(seg.range()->GetRange(U::Counts, a, b), c.countsSet) << c.what;
    if (c.countsSet) {
      EXPECT_EQ(a, c.countsMin) << c.what;
      EXPECT_EQ(b, c.countsMax) << c.what;
    }
  }
  // A document with nothing loaded has no element to read, so the load reports failure.
  CXMLFile none;
  CSegmentationUpdater seg(nullptr);
  EXPECT_FALSE(seg.LoadXml(none));
}

std::string SavedText(const CSegmentationUpdater& seg) {
  CXMLFile xml;
  EXPECT_TRUE(seg.SaveXml(xml));
  return xml.SaveToString();
}

// A stored range is taken when it is finite in every unit the range answers in, and then
// saves and loads back to the same text; one that is not is refused with a log line.
TEST(SegmentationUpdater, StoredRangesRoundTripExactlyOrAreRefusedWithALogLine) {
  // The limits come from the factor 1.8 between the scales: 1e308 * 1.8 exceeds the largest
  // double, about 1.797e308, while 1e307 * 1.8 still fits. A refused pair is dropped whole, so the
  // second row finds nothing even in kelvin, the unit it was given in.
  const struct {
    const char* what;
    const char* values;
    U unit;
    bool taken;
    double min, max;
  } cases[] = {
      {"1e308 Celsius is infinite in Fahrenheit", "<segmentationValue unit=\"TemperatureC\" min=\"1e308\" max=\"0\"/>",
       U::TemperatureF, false, 0, 0},
      {"-1e308 kelvin is infinite in Rankine", "<segmentationValue unit=\"TemperatureK\" min=\"-1e308\" max=\"0\"/>",
       U::TemperatureK, false, 0, 0},
      {"1e307 Celsius fits every scale", "<segmentationValue unit=\"TemperatureC\" min=\"0\" max=\"1e307\"/>",
       U::TemperatureC, true, 0, 1e307},
      {"1e308 counts answer in counts only", "<segmentationValue unit=\"Counts\" min=\"1e308\" max=\"1e308\"/>",
       U::Counts, true, 1e308, 1e308},
      {"0 to 0 is a range", "<segmentationValue unit=\"Radiance\" min=\"0\" max=\"0\"/>", U::Radiance, true, 0,
       0},
      {"0 to 1, then 0 to 0", "<segmentationValue min=\"0\" max=\"1\"/><segmentationValue min=\"\" max=\"\"/>",
       U::Counts, true, 0, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    CXMLFile xml;
    ASSERT_TRUE(xml.LoadFromString(std::string("<segmentation><segmentationValues>") + c.values +
                                   "</segmentationValues></segmentation>"));
    xml.Root();
    CSegmentationUpdater seg(nullptr);
    // Captures just what is logged during the load, so the next check can demand the refusal line
    // exactly when the range was not taken.
    const std::string log = zvk::test::LogDuring([&] { EXPECT_TRUE(seg.LoadXml(xml)); });
    EXPECT_EQ(log.find("Segmentation: the range") != std::string::npos, !c.taken) << log;
    double lo = 0, hi = 0;
    EXPECT_EQ(seg.range()->GetRange(c.unit, lo, hi), c.taken);
    EXPECT_EQ(lo, c.min);
    EXPECT_EQ(hi, c.max);
    for (uint32_t u = 0; u < 8; ++u)
      if (seg.range()->GetRange(static_cast<U>(u), lo, hi)) EXPECT_TRUE(std::isfinite(lo) && std::isfinite(hi));

    // Compares text with text after another load and save, which catches a number that changes
    // slightly on each trip.
    const std::string once = SavedText(seg);
    CXMLFile again;
    ASSERT_TRUE(again.LoadFromString(once));
    again.Root();
    CSegmentationUpdater reloaded(nullptr);
    ASSERT_TRUE(reloaded.LoadXml(again));
    EXPECT_EQ(SavedText(reloaded), once);
  }
}

TEST(SegmentationUpdater, SaveXmlFollowsTheCursorOrBecomesAFirstChild) {
  CSegmentationUpdater seg(nullptr);
  CXMLFile xml;
  ASSERT_TRUE(xml.LoadFromString("<workspaceFileSettings><palette/></workspaceFileSettings>"));
  xml.Root();
  ASSERT_TRUE(xml.Child(true));  // on <palette/>
  // The cursor is on an existing element, so the new one is added after it as a sibling and the
  // cursor moves there.
  ASSERT_TRUE(seg.SaveXml(xml));
  EXPECT_EQ(xml.GetCurr()->name, "segmentation");
  EXPECT_EQ(xml.GetCurr()->Prev()->name, "palette");
  EXPECT_EQ(xml.GetCurr()->GetAttribute("enabled"), "false");
  EXPECT_EQ(xml.GetCurr()->GetAttribute("scaledMin"), "0");
  EXPECT_EQ(xml.GetCurr()->GetAttribute("scaledMax"), "1");
  // The container element is written even when no unit has a range.
  ASSERT_NE(xml.GetCurr()->FindChild("segmentationValues"), nullptr);

  CXMLFile waiting;
  ASSERT_TRUE(waiting.LoadFromString("<workspaceFileSettings/>"));
  waiting.Root();
  // The root has no child to step onto, so the save fills the waiting place below the root instead
  // of adding a sibling.
  ASSERT_TRUE(waiting.Child(true));  // waits for a first child
  ASSERT_TRUE(seg.SaveXml(waiting));
  EXPECT_EQ(waiting.GetCurr()->Parent()->name, "workspaceFileSettings");
}

}  // namespace
}  // namespace zvk::ir
