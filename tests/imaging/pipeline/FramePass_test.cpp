// The reducer's frame pass against the stages measuring on their own: two pipelines over
// the same recording and settings, one with the pass and one without, must end every
// frame step with the same pixels, status bytes, statistics records, isotherm bitmasks and
// bands, bit for bit; the pass must serve where it applies and stand aside where it does
// not, and a change made between the reduction and the stages must never be answered from
// what the pass measured before it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeImagerFile.h"
#include "StatsCompare.h"
#include "zvk/PixelType.h"
#include "zvk/imaging/ImageFilter.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/Roi.h"

namespace zvk::ir::framepass_test {
namespace {

constexpr uint32_t kFrames = 4;

// Degrees Celsius with a hot corner, a ripple, NaNs scattered over the frame and a few
// values far outside any band.
double Scene(uint32_t f, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  if ((x * 13 + y * 7 + f) % 211 == 0) return NAN;
  if ((x * 5 + y * 11 + f) % 997 == 0) return 1.0e6;
  const bool hot = x > w * 2 / 3 && y < h / 3;
  return 20.0 + 40.0 * x / w + 25.0 * y / h + f + ((x * 7 + y * 3 + f) % 11) * 0.37 + (hot ? 30.0 : 0.0);
}

void AddCorrection(reduce::CReduceObjectArray& records, uint32_t w, uint32_t h) {
  const uint32_t n = w * h;
  auto correction = records.GetCorrection(0, true);
  correction->Create(w, h, 0, reduce::CCorrectionReduceObject::TABLE_ALL);
  for (uint32_t i = 0; i < n; ++i) {
    correction->gains[i] = 0.98f + static_cast<float>(i % 5) * 0.01f;
    correction->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 9) - 4);
  }
  for (uint32_t i = 1; i < n; i += 389) {
    correction->badPixelFlags[i] = 1;
    correction->badPixelMap[i] = i - 1;
  }
}

// Adds one to every value into a frame of its own.
class CPlusOne : public CImageFilterBase {
 public:
  std::string name() const override { return "PlusOne"; }
  TypedImageView Process(TypedImageView in, FrameInfoPtr) override {
    if (out.width != in.width || out.height != in.height) out.Allocate(Flt32, in.width, in.height);
    const size_t n = in.width * in.height;
    for (size_t i = 0; i < n; ++i) static_cast<float*>(out.data)[i] = static_cast<const float*>(in.data)[i] + 1.0f;
    return out.view();
  }
  float ProcessSingle(float v) override { return v + 1.0f; }
  float ReverseSingle(float v) override { return v - 1.0f; }
  TypedImage out;
};

struct SCase {
  const char* name;
  uint32_t w, h;
  bool correction;     // gain and offset tables with bad pixels
  ETempType scale;     // Kelvin converts; Celsius is the recording's own unit
  bool filter;         // an active filter
  bool segmentation;   // the segmentation on
  bool ownEmissivity;  // one ROI measured with its own emissivity
  bool served;         // whether the pass serves records
  EDataType type = Flt32;  // the recording's pixels
};

// 300 x 517 cuts into bands of 218 rows, the last one short; 1000 x 200 into bands of 65
// rows; 64 x 64 is one band.
const SCase kCases[] = {
    {"corrected_and_converted", 300, 517, true, Kelvin, false, false, false, true},
    {"converted_only", 300, 517, false, Kelvin, false, false, false, true},
    {"wide_frame", 1000, 200, true, Kelvin, false, false, false, true},
    {"own_emissivity", 300, 517, true, Kelvin, false, false, true, true},
    {"base_unit_not_converted", 300, 517, false, Celsius, false, false, false, false},
    {"filter_active", 300, 517, true, Kelvin, true, false, false, false},
    {"segmentation_on", 300, 517, true, Kelvin, false, true, false, false},
    {"one_band", 64, 64, true, Kelvin, false, false, false, false},
    {"corrected_base_unit", 300, 517, true, Celsius, false, false, false, true},
    {"uint16_corrected_base_unit", 300, 517, true, Celsius, false, false, false, true, UInt16},
    {"uint16_corrected_and_converted", 300, 517, true, Kelvin, false, false, false, true, UInt16},
    {"int16_converted_only", 300, 517, false, Kelvin, false, false, false, true, Int16},
};

std::string Name(const ::testing::TestParamInfo<SCase>& info) { return info.param.name; }

// A pipeline over the case's recording with the document's kind of settings: overlapping
// rectangles and an ellipse whose edges are not band edges, a band isotherm of the output
// unit, one whose upper end follows the image, and a colour isotherm.
struct SDocument {
  CPipeline pipeline;

  test::CFakeImagerStream* stream = nullptr;

  // `deferRows`: the stream leaves each frame's rows to be read later, as the movie readers do.
  bool Open(const SCase& c, const std::string& key, bool deferRows = false) {
    auto recording = std::make_shared<test::CFakeImagerFile>();
    test::CFakeImagerStream& s = recording->at(0);
    s.deferRows = deferRows;
    stream = &s;
    s.w = c.w;
    s.h = c.h;
    s.type = c.type;
    s.pixelType = c.type == Flt32 ? pixelFlt32 : (c.type == UInt16 ? pixelUInt16 : pixelInt16);
    s.base = TEMPERATURE_FACTORY;
    s.baseTemp = Celsius;
    s.presets.assign(kFrames, 0);
    const uint32_t w = c.w, h = c.h;
    if (c.type == Flt32)
      s.pixel = [w, h](uint32_t f, uint32_t x, uint32_t y) { return Scene(f, x, y, w, h); };
    else
      // Whole degrees, NaNs and the far values kept inside the integers' range.
      s.pixel = [w, h](uint32_t f, uint32_t x, uint32_t y) {
        const double v = Scene(f, x, y, w, h);
        return std::isnan(v) ? 0.0 : std::min(v, 30000.0);
      };
    if (c.correction)
      recording->addRecords = [w, h](reduce::CReduceObjectArray& records) { AddCorrection(records, w, h); };
    test::FakeCatalogue()[key] = recording;
    if (!pipeline.Open(key)) return false;
    pipeline.setUnit(TEMPERATURE_FACTORY);
    pipeline.setTemperatureType(c.scale);
    auto& rois = pipeline.rois();
    const double fw = c.w, fh = c.h;
    for (const reduce::SRectF r : {reduce::SRectF{fh * 0.13, fw * 0.1, fh * 0.47, fw * 0.61},
                                   reduce::SRectF{fh * 0.31, fw * 0.4, fh * 0.93, fw * 0.97},
                                   reduce::SRectF{fh * 0.02, fw * 0.03, fh * 0.99, fw * 0.52}})
      rois.add(reduce::CreateRectRoi(rois.NewName(reduce::ERoiType::Rect), r));
    rois.add(reduce::CreateEllipseRoi(rois.NewName(reduce::ERoiType::Ellipse),
                                      reduce::SRectF{fh * 0.2, fw * 0.25, fh * 0.8, fw * 0.75}));
    if (c.ownEmissivity) {
      rois.at(2)->useEmissivity = true;
      rois.at(2)->emissivity = 0.8;
    }
    const double k = c.scale == Kelvin ? 273.15 : 0.0;
    rois.add(reduce::CreateIntervalIsothermRoi(rois.NewName(reduce::ERoiType::Isotherm), TEMPERATURE_FACTORY,
                                               c.scale, k + 45.0, k + 70.0));
    rois.add(reduce::CreateAboveIsothermRoi(rois.NewName(reduce::ERoiType::Isotherm), TEMPERATURE_FACTORY, c.scale,
                                            k + 60.0));
    auto byColour = reduce::CreateAboveIsothermRoi(rois.NewName(reduce::ERoiType::Isotherm), TEMPERATURE_FACTORY,
                                                   c.scale, k + 50.0);
    byColour->trackMode = reduce::EIsothermTrackMode::ByColor;
    rois.add(byColour);
    if (c.filter) pipeline.AddFilter(std::make_shared<CPlusOne>());
    if (c.segmentation) pipeline.SetSegmentation(true, k + 30.0, k + 80.0);
    return true;
  }

  // One frame step in the document's order; `between` runs after the reduction, which
  // gathers only what the ROIs `asked` take when that is given.
  bool Step(uint32_t frame, const std::function<void(CPipeline&)>& between = {},
            const std::vector<uint32_t>* asked = nullptr) {
    if (!pipeline.GetFrame(frame)) return false;
    if (asked == nullptr ? !pipeline.Reduce() : !pipeline.ReduceImage(*asked)) return false;
    if (asked != nullptr) pipeline.ReduceRois();
    if (between) between(pipeline);
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats();
    pipeline.UpdateScaledRanges();
    if (!pipeline.UpdateScale()) return false;
    pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
    return true;
  }

  uint64_t served() { return pipeline.reducer().framePass().served(); }
};

// Pixels, status bytes, every ROI's record and every isotherm's bitmask and band.
void ExpectSameResults(CPipeline& a, CPipeline& b, const std::string& where) {
  const TypedImageView fa = a.final(), fb = b.final();
  ASSERT_EQ(fa.type, fb.type) << where;
  ASSERT_EQ(fa.width * fa.height, fb.width * fb.height) << where;
  const size_t n = a.numPixels();
  EXPECT_EQ(std::memcmp(fa.data, fb.data, n * DataTypeWidth(fa.type)), 0) << where << " final frame";
  EXPECT_EQ(std::memcmp(a.imageData().status.data, b.imageData().status.data, n), 0) << where << " status";
  ASSERT_EQ(a.rois().size(), b.rois().size()) << where;
  for (uint32_t i = 0; i < a.rois().size(); ++i) {
    const reduce::SRoi& ra = *a.rois().at(i);
    const reduce::SRoi& rb = *b.rois().at(i);
    const std::string at = where + " roi " + std::to_string(i);
    test::ExpectSameStats(ra.stats, rb.stats, at);
    if (ra.type != reduce::ERoiType::Isotherm) continue;
    ASSERT_TRUE(ra.bitmask && rb.bitmask) << at;
    for (uint32_t y = 0; y < a.height(); ++y)
      ASSERT_EQ(std::memcmp(ra.bitmask.get() + size_t{y} * ra.bitmaskStride,
                            rb.bitmask.get() + size_t{y} * rb.bitmaskStride, a.width()),
                0)
          << at << " bitmask row " << y;
    for (uint32_t u = 0; u < reduce::kIsothermUnitCount; ++u) {
      EXPECT_EQ(test::Bits(ra.isothermMin[u]), test::Bits(rb.isothermMin[u])) << at << " unit " << u;
      EXPECT_EQ(test::Bits(ra.isothermMax[u]), test::Bits(rb.isothermMax[u])) << at << " unit " << u;
      EXPECT_EQ(ra.dirty[u], rb.dirty[u]) << at << " unit " << u;
    }
    EXPECT_EQ(test::Bits(ra.minValueScaled), test::Bits(rb.minValueScaled)) << at;
    EXPECT_EQ(test::Bits(ra.maxValueScaled), test::Bits(rb.maxValueScaled)) << at;
  }
}

class FramePassTest : public ::testing::TestWithParam<SCase> {
 protected:
  void TearDown() override { test::FakeCatalogue().clear(); }
};

TEST_P(FramePassTest, GivesTheStagesOwnRecordsAndServesOnlyWhereItApplies) {
  const SCase& c = GetParam();
  SDocument fused, staged;
  ASSERT_TRUE(fused.Open(c, "fake/fused.rec"));
  ASSERT_TRUE(staged.Open(c, "fake/staged.rec"));
  staged.pipeline.reducer().framePass().setEnabled(false);
  for (uint32_t f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(fused.Step(f)) << f;
    ASSERT_TRUE(staged.Step(f)) << f;
    ExpectSameResults(fused.pipeline, staged.pipeline, std::string(c.name) + " frame " + std::to_string(f));
    if (HasFatalFailure()) return;
  }
  // The statistics and the isotherm found pixels.
  EXPECT_GT(fused.pipeline.rois().at(0)->stats.numPixels, 0u);
  if (!c.segmentation) EXPECT_GT(fused.pipeline.rois().at(5)->stats.numPixels, 0u);
  EXPECT_EQ(staged.served(), 0u);
  if (c.served) {
    // Per frame: the whole image, the masked ROIs the pass measured and the band isotherm.
    const uint64_t perFrame = 1 + (c.ownEmissivity ? 3 : 4) + 1;
    EXPECT_EQ(fused.served(), perFrame * kFrames);
  } else {
    EXPECT_EQ(fused.served(), 0u);
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePassTest, ::testing::ValuesIn(kCases), Name);

// A reduction told which ROIs its step measures gathers those alone; the stages still
// measure every ROI, the others on their own, and every record is the staged one.
TEST(FramePassAskedTest, ServesTheAskedRoisAndLeavesTheRestToTheStages) {
  struct SAsked {
    const char* name;
    std::vector<uint32_t> rois;
    uint64_t servedPerFrame;
  };
  // ROIs: 0 the whole image, 1-3 rectangles, 4 an ellipse, 5 the band isotherm, 6 the
  // isotherm that follows the image, 7 the colour isotherm.
  const SAsked askeds[] = {
      {"two_masked_and_the_band_isotherm", {1, 4, 5}, 3},
      {"the_whole_image_alone", {0}, 1},
      {"none", {}, 0},
      {"isotherms_the_pass_leaves", {6, 7}, 0},
      {"every_roi", {0, 1, 2, 3, 4, 5, 6, 7}, 6},
      {"past_the_list", {3, 40}, 1},
  };
  for (const SCase& c : {kCases[0], kCases[9]}) {
    for (const SAsked& asked : askeds) {
      const std::string where = std::string(c.name) + " " + asked.name;
      SDocument fused, staged;
      ASSERT_TRUE(fused.Open(c, "fake/fused.rec"));
      ASSERT_TRUE(staged.Open(c, "fake/staged.rec"));
      staged.pipeline.reducer().framePass().setEnabled(false);
      for (uint32_t f = 0; f < kFrames; ++f) {
        ASSERT_TRUE(fused.Step(f, {}, &asked.rois)) << where << " frame " << f;
        ASSERT_TRUE(staged.Step(f)) << where << " frame " << f;
        ExpectSameResults(fused.pipeline, staged.pipeline, where + " frame " + std::to_string(f));
        if (HasFatalFailure()) return;
      }
      EXPECT_EQ(fused.served(), asked.servedPerFrame * kFrames) << where;
      // The next plain reduction gathers for every ROI again.
      const uint64_t before = fused.served();
      ASSERT_TRUE(fused.Step(0));
      EXPECT_EQ(fused.served() - before, 6u) << where;
      test::FakeCatalogue().clear();
    }
  }
}

// A change between the reduction and the stages: the stages must measure what is there now.
struct SChange {
  const char* name;
  std::function<void(CPipeline&)> change;
};

TEST(FramePassStaleTest, AChangeAfterTheReductionIsNeverAnsweredFromThePass) {
  const SCase c = kCases[0];
  const SChange changes[] = {
      {"nothing", [](CPipeline&) {}},
      {"roi_moved",
       [](CPipeline& p) { reduce::EditRectRoi(p.rois().at(1), reduce::SRectF{40.0, 20.0, 300.0, 250.0}); }},
      {"roi_added",
       [](CPipeline& p) {
         p.rois().add(reduce::CreateRectRoi(p.rois().NewName(reduce::ERoiType::Rect),
                                            reduce::SRectF{100.0, 10.0, 450.0, 200.0}));
       }},
      {"roi_redrawn_in_place", [](CPipeline& p) { p.rois().at(3)->UpdateBitmask(); }},
      {"own_emissivity_set",
       [](CPipeline& p) {
         p.rois().at(1)->useEmissivity = true;
         p.rois().at(1)->emissivity = 0.7;
         p.ReduceRoi(1);
       }},
      {"isotherm_band_edited",
       [](CPipeline& p) {
         reduce::EditIntervalIsothermRoi(p.rois().at(5), TEMPERATURE_FACTORY, Kelvin, 273.15 + 50.0, 273.15 + 75.0);
       }},
      {"isotherm_inverted", [](CPipeline& p) { p.rois().at(5)->invert = true; }},
      {"segmentation_switched_on", [](CPipeline& p) { p.SetSegmentation(true, 273.15 + 30.0, 273.15 + 70.0); }},
      {"segmentation_cleared", [](CPipeline& p) { p.ClearSegmentation(); }},
      {"filter_run",
       [](CPipeline& p) {
         p.AddFilter(std::make_shared<CPlusOne>());
         p.RunFilterChain();
       }},
      {"unit_changed_and_reduced",
       [](CPipeline& p) {
         p.PreChangeUnit();
         p.setTemperatureType(Celsius);
         p.Reduce();
         p.PostChangeUnit();
       }},
  };
  for (const SChange& change : changes) {
    SDocument fused, staged;
    ASSERT_TRUE(fused.Open(c, "fake/fused.rec"));
    ASSERT_TRUE(staged.Open(c, "fake/staged.rec"));
    staged.pipeline.reducer().framePass().setEnabled(false);
    for (SDocument* d : {&fused, &staged}) {
      ASSERT_TRUE(d->Step(0));
      ASSERT_TRUE(d->Step(1, change.change)) << change.name;
    }
    EXPECT_GT(fused.served(), 0u) << change.name;
    ExpectSameResults(fused.pipeline, staged.pipeline, std::string(change.name) + " at the change");
    for (SDocument* d : {&fused, &staged}) ASSERT_TRUE(d->Step(2)) << change.name;
    ExpectSameResults(fused.pipeline, staged.pipeline, std::string(change.name) + " after it");
    test::FakeCatalogue().clear();
    if (HasFatalFailure()) return;
  }
}

// The frame's rows read by the pass band by band give what a whole read before it gives;
// where the pass does not run, the rows are read whole first, once a frame.
class FramePassReadTest : public FramePassTest {};

TEST_P(FramePassReadTest, RowsReadBandByBandGiveTheResultsOfAWholeRead) {
  const SCase& c = GetParam();
  SDocument deferred, whole;
  ASSERT_TRUE(deferred.Open(c, "fake/deferred.rec", true));
  ASSERT_TRUE(whole.Open(c, "fake/whole.rec"));
  whole.pipeline.reducer().framePass().setEnabled(false);
  for (uint32_t f = 0; f < kFrames; ++f) {
    ASSERT_TRUE(deferred.Step(f)) << f;
    ASSERT_TRUE(whole.Step(f)) << f;
    ExpectSameResults(deferred.pipeline, whole.pipeline, std::string(c.name) + " frame " + std::to_string(f));
    const TypedImageView a = deferred.pipeline.original(), b = whole.pipeline.original();
    EXPECT_EQ(std::memcmp(a.data, b.data, size_t{c.w} * c.h * DataTypeWidth(c.type)), 0) << c.name << " frame " << f;
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(deferred.stream->rowsRead, uint64_t{c.h} * kFrames) << "every row read once";
  EXPECT_EQ(deferred.stream->readAlls, c.served ? 0u : kFrames) << "rows read in the pass, else whole first";
}

INSTANTIATE_TEST_SUITE_P(Cases, FramePassReadTest, ::testing::ValuesIn(kCases), Name);

// Everything that reads the frame's pixels before the reduction finds the whole new frame
// there, never the rows of the frame before.
TEST(FramePassReadersTest, EveryReaderBeforeTheReductionFindsTheWholeFrame) {
  const SCase c = kCases[0];
  struct SReader {
    const char* name;
    std::function<void(CPipeline&)> read;
  };
  const SReader readers[] = {
      {"original", [](CPipeline& p) { (void)p.original(); }},
      {"image_data", [](CPipeline& p) { (void)p.imageData(); }},
      {"file_player", [](CPipeline& p) { (void)p.filePlayer(); }},
      {"reducer", [](CPipeline& p) { (void)p.reducer(); }},
      {"segmentation", [](CPipeline& p) { (void)p.segmentation(); }},
      {"image_renderer", [](CPipeline& p) { (void)p.imageRenderer(); }},
      {"update_segmentation", [](CPipeline& p) { p.UpdateSegmentation(); }},
      {"update_stats", [](CPipeline& p) { p.UpdateStats(); }},
      {"update_scale", [](CPipeline& p) { p.UpdateScale(); }},
      {"update_isotherms", [](CPipeline& p) { p.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll); }},
      {"render", [](CPipeline& p) {
         TypedImage rgb;
         rgb.Allocate(RGB24, p.renderedSize().width, p.renderedSize().height);
         p.RenderImage(rgb.view());
       }},
      {"filter_chain", [](CPipeline& p) { p.RunFilterChain(); }},
      {"reduce_rois", [](CPipeline& p) { p.ReduceRois(); }},
      {"emissivity", [](CPipeline& p) {
         float e = 0.0f, t = 0.0f;
         p.CalcEmissivity(1, 300.0f, e, t);
       }},
      {"staged_reduction", [](CPipeline& p) {
         p.reducer().framePass().setEnabled(false);
         p.Reduce();
       }},
      {"superframe_read", [](CPipeline& p) { p.GetSuperframe(2); }},
      {"close", [](CPipeline& p) { p.Close(); }},
  };
  for (const SReader& reader : readers) {
    SDocument deferred, whole;
    ASSERT_TRUE(deferred.Open(c, "fake/deferred.rec", true));
    ASSERT_TRUE(whole.Open(c, "fake/whole.rec"));
    ASSERT_TRUE(deferred.Step(0) && whole.Step(0) && whole.pipeline.GetFrame(1));
    // Taken before the read: the accessors themselves read pending rows.
    const uint8_t* pixels = static_cast<const uint8_t*>(deferred.pipeline.imageData().original.data);
    const uint8_t* expected = static_cast<const uint8_t*>(whole.pipeline.original().data);
    ASSERT_TRUE(deferred.pipeline.GetFrame(1));
    ASSERT_NE(std::memcmp(pixels, expected, size_t{c.w} * c.h * 4), 0) << "the rows are still to come";
    reader.read(deferred.pipeline);
    EXPECT_EQ(std::memcmp(pixels, expected, size_t{c.w} * c.h * 4), 0) << reader.name;
    EXPECT_EQ(deferred.stream->readAlls, 1u) << reader.name;
    test::FakeCatalogue().clear();
  }
}

// Rows that never arrive fail the reduction, however the frame is reduced, until the next
// read; the frame is never measured or drawn as if it were whole.
TEST(FramePassReadersTest, RowsThatDoNotArriveFailTheFrameUntilTheNextRead) {
  for (const SCase& c : {kCases[0], kCases[5], kCases[4]}) {
    SCOPED_TRACE(c.name);
    SDocument d;
    ASSERT_TRUE(d.Open(c, "fake/cut.rec", true));
    d.stream->faults.rowsIf = [](unsigned f) { return f == 1; };
    ASSERT_TRUE(d.Step(0));
    const uint64_t served = d.served();
    ASSERT_TRUE(d.pipeline.GetFrame(1)) << "the frame lies within the file when it is begun";
    EXPECT_FALSE(d.pipeline.frameReadFailed());
    EXPECT_FALSE(d.pipeline.Reduce());
    EXPECT_TRUE(d.pipeline.frameReadFailed());
    EXPECT_FALSE(d.pipeline.Reduce()) << "the frame stays failed";
    d.pipeline.UpdateStats();
    EXPECT_EQ(d.served(), served) << "nothing measured in the failed pass is served";
    ASSERT_TRUE(d.Step(2)) << "the next read starts afresh";
    EXPECT_FALSE(d.pipeline.frameReadFailed());
    test::FakeCatalogue().clear();
  }
}

}  // namespace
}  // namespace zvk::ir::framepass_test
