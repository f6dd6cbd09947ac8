// The pipeline facade over in-memory recordings: the open state, whole frame steps in the
// owner's order, the object-parameter override, reopening, and the upkeep of the
// segmentation, level-and-span and fusion ranges.

#include "zvk/imaging/Pipeline.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FakeImagerFile.h"
#include "zvk/Guid.h"
#include "zvk/reduce/ConverterFactory.h"
#include "zvk/reduce/FusionReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::ir {
namespace {

using reduce::EIsothermUnit;
using test::CFakeImagerFile;
using test::FakeCatalogue;

// 48 pixels make a frame whose counts rise by 1 from each pixel to the next in memory order: frame
// 0 runs from 100 to 147 and frame 3 from 130 to 177. The expected numbers below rest on these
// sizes.
constexpr uint32_t kW = 8, kH = 6;
constexpr uint32_t kFrames = 4;
constexpr uint32_t kAll = CFilePlayer::kNoStepLimit;
constexpr EUnit kTempUnit = TEMPERATURE_FACTORY;

// The count of pixel (x, y) in frame f: every pixel differs, every frame is 10 higher.
double Count(uint32_t f, uint32_t x, uint32_t y) { return 100.0 + 10.0 * f + x + kW * y; }

// ---- A converter that behaves like a calibrated one ----------------------------------

// Counts to "temperature": count x e + c, with e the emissivity of the recording's object
// parameters as each frame's update finds it, and c a calibration constant taken once at
// set-up (the recording's AD bits), as a real converter caches its calibration.
struct SConverterControl {
  // Counts the calls of Init across all converter instances, so a test can tell a fresh set-up
  // from a reused converter.
  int inits = 0;
};
// Global because the factory creates the converters and the tests never hold one. SetUp resets it,
// so each test counts from zero.
SConverterControl g_control;

class CCalibratedConverter : public reduce::IConverter {
 public:
  // Registration and id() both take the identifier from here, so the two cannot drift apart.
  static SGuid Id() { return CGUID::Create(0x91BE0001, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10); }
  // Offers the temperature unit only for recordings stored in counts; with another base unit it
  // adds nothing and returns false.
  static bool Units(std::vector<EUnit>& units, EUnit base, reduce::CReduceObjectArray&) {
    if (base != COUNTS) return false;
    units.push_back(kTempUnit);
    return true;
  }

  std::string name() override { return "PipelineTestConverter"; }
  SGuid id() override { return Id(); }
  // Takes the constant once, before handing over to the base class. A converter kept across
  // recordings would therefore go on using the old AD bits, which is what the carry-over test
  // looks for.
  bool Init(EUnit base, ETempType baseTemp, reduce::CReduceObjectArray& objs, EUnit out, ETempType outTemp,
            unsigned int reserved) override {
    ++g_control.inits;
    // The false argument asks for the record without creating it, so the result may be null; the
    // constant is then 0.
    const auto info = objs.GetSourceInfo(false);
    m_constant = info ? static_cast<float>(info->adBits) : 0.0f;
    return IConverter::Init(base, baseTemp, objs, out, outTemp, reserved);
  }
  // Reads the emissivity anew on every call, unlike the constant, so a changed object-parameter
  // record shows in the next update without another Init. With no record the emissivity is 1.
  bool Update(reduce::CReduceObjectArray& objs, bool* presets, unsigned char count, unsigned int r) override {
    const auto p = objs.GetObjectParameters(false);
    m_emissivity = p ? p->emissivity : 1.0f;
    return IConverter::Update(objs, presets, count, r);
  }
  bool isReversable() override { return true; }
  // With emissivity 0.5 and 16 AD bits, count 100 becomes 100 x 0.5 + 16 = 66.
  bool BaseToOutput(float v, float& out, unsigned char& status, unsigned char) override {
    out = v * m_emissivity + m_constant;
    status = 0;
    return true;
  }
  // Exact inverse of the scalar conversion above: 80 goes back to (80 - 16) / 0.5 = 128. The
  // emissivity must not be 0; the recordings and overrides here use 0.25 to 0.8.
  bool OutputToBase(float v, float& out, unsigned char& status, unsigned char) override {
    out = (v - m_constant) / m_emissivity;
    status = 0;
    return true;
  }
  // Applies the same formula to n pixels (not bytes). The source is read as UInt16 when it says so
  // and as float otherwise, the destination must hold floats, and status may be null.
  bool BaseToOutput(STypedData src, STypedData dst, unsigned char* status, unsigned int n) override {
    for (unsigned i = 0; i < n; ++i) {
      const float v = src.type == UInt16 ? static_cast<const uint16_t*>(src.data)[i]
                                         : static_cast<const float*>(src.data)[i];
      static_cast<float*>(dst.data)[i] = v * m_emissivity + m_constant;
      if (status) status[i] = 0;
    }
    return true;
  }
  // Every frame made by AddRecording has preset 0, so this is the one possible answer.
  uint8_t GuessPresetFromOutput(float) override { return 0; }

 private:
  float m_emissivity = 1.0f;
  float m_constant = 0.0f;
};

// Runs during static initialisation, before any test opens a recording. The result is kept so that
// SetUp can stop a test whose converter never got registered.
const bool g_registered = reduce::CConverterFactory::Register<CCalibratedConverter>(
    "PipelineTestConverter", CCalibratedConverter::Id(), &CCalibratedConverter::Units);

// ---- Fixture --------------------------------------------------------------------------

class PipelineTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_control = {};
    ASSERT_TRUE(g_registered);
  }
  // The catalogue outlives the fixture, so it is emptied here; otherwise a later test could open a
  // path that it did not add itself.
  void TearDown() override { FakeCatalogue().clear(); }

  // A recording the registry opens by `path`, whose object parameters are its own.
  static std::shared_ptr<CFakeImagerFile> AddRecording(const std::string& path, float emissivity = 0.5f,
                                                       int32_t adBits = 16) {
    auto rec = std::make_shared<CFakeImagerFile>();
    auto& s = rec->at(0);
    s.w = kW;
    s.h = kH;
    s.adBits = adBits;
    // One entry for each of the four frames, all with preset 0.
    s.presets = std::vector<int>(kFrames, 0);
    s.pixel = [](uint32_t f, uint32_t x, uint32_t y) { return Count(f, x, y); };
    // Captures the emissivity by value because the callback runs after AddRecording has returned.
    // It builds a new record on each call, so a test that edits a record does not alter what the
    // next open gets.
    rec->addRecords = [emissivity](reduce::CReduceObjectArray& records) {
      auto p = std::make_shared<reduce::CObjectParametersReduceObject>();
      p->emissivity = emissivity;
      p->source = true;
      records.Add(p);
    };
    // Adding a path a second time replaces the earlier recording. The catalogue shares ownership
    // with the caller, who may ignore the returned pointer.
    FakeCatalogue()[path] = rec;
    return rec;
  }

  // Frame step 2 onwards as the owner runs it; false where the owner would stop.
  bool Step(uint32_t frame) {
    // Short-circuits, so Reduce never works on a frame that could not be read. The stages after it
    // each build on the one before: segmentation precedes the statistics, which precede the ranges
    // and the scale.
    if (!pipeline.GetFrame(frame) || !pipeline.Reduce()) return false;
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats();
    pipeline.UpdateScaledRanges();
    if (!pipeline.UpdateScale()) return false;
    pipeline.UpdateIsotherms(CIsothermUpdater::ScopeAll);
    // The target must have the size the pipeline renders at, so it is allocated on the first step
    // and again only when that size changes; otherwise the picture is reused.
    const SSize size = pipeline.renderedSize();
    if (rgb.width != static_cast<uint64_t>(size.width) || rgb.height != static_cast<uint64_t>(size.height))
      rgb.Allocate(RGB24, size.width, size.height);
    return pipeline.RenderImage(rgb.view());
  }

  // Holds only while the final image is Flt32, as it is after conversion to the temperature unit.
  // The index is not range checked and must be below 48.
  float FinalAt(uint32_t i) const { return static_cast<const float*>(pipeline.final().data)[i]; }

  CPipeline pipeline;
  TypedImage rgb;
};

// ---- Open state -----------------------------------------------------------------------

TEST_F(PipelineTest, OnlyAnOpenPipelineReadsFramesAndOnlyTheFirstCloseActs) {
  AddRecording("fake/a.rec");
  EXPECT_FALSE(pipeline.isOpen());
  EXPECT_FALSE(pipeline.isConnected());
  EXPECT_FALSE(pipeline.GetFrame(0));
  EXPECT_FALSE(pipeline.GetSuperframe(0));
  double lo = 0.0, hi = 0.0;
  EXPECT_FALSE(pipeline.GetImageMinMax(lo, hi));

  // A path that is not in the catalogue makes Open fail and leaves the pipeline closed.
  EXPECT_FALSE(pipeline.Open("fake/missing.rec"));
  EXPECT_FALSE(pipeline.isOpen());

  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  EXPECT_TRUE(pipeline.isOpen());
  EXPECT_FALSE(pipeline.isConnected());
  EXPECT_EQ(pipeline.rois().imageWidth(), kW);
  EXPECT_EQ(pipeline.rois().imageHeight(), kH);
  EXPECT_EQ(pipeline.baseUnit(), COUNTS);
  EXPECT_FALSE(pipeline.kfxFusionSupported());
  // Only the read has run at this point, without Reduce or the statistics, and already the frame
  // number is set and the image range can be queried.
  ASSERT_TRUE(pipeline.GetFrame(1));
  EXPECT_EQ(pipeline.frameNumber(), 1u);
  EXPECT_TRUE(pipeline.GetImageMinMax(lo, hi));

  // Close drops the records and the frame but keeps the image buffers, so width() still answers 8
  // afterwards.
  pipeline.Close();
  EXPECT_FALSE(pipeline.isOpen());
  EXPECT_EQ(pipeline.reduceObjects().GetSize(), 0u);
  EXPECT_FALSE(pipeline.GetImageMinMax(lo, hi));
  EXPECT_FALSE(pipeline.GetFrame(1));
  EXPECT_EQ(pipeline.width(), kW) << "buffers survive a close";

  // A second close must not empty the record array again.
  pipeline.reduceObjects().GetSourceInfo(true);
  pipeline.Close();
  EXPECT_EQ(pipeline.reduceObjects().GetSize(), 1u);
  EXPECT_EQ(pipeline.baseUnit(), COUNTS);

  // A failed open of an open pipeline leaves it closed: the earlier recording is gone.
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  EXPECT_FALSE(pipeline.Open("fake/missing.rec"));
  EXPECT_FALSE(pipeline.isOpen());
  EXPECT_FALSE(pipeline.GetFrame(0));
}

TEST_F(PipelineTest, RightAfterOpenThereIsNoFrameToMeasureOrShow) {
  AddRecording("fake/a.rec");
  // A first recording, stepped through, then a second one opened into the same pipeline:
  // neither may show anything before its own first frame.
  for (int round = 0; round < 2; ++round) {
    ASSERT_TRUE(pipeline.Open("fake/a.rec")) << round;
    double lo = 0.0, hi = 0.0;
    EXPECT_FALSE(pipeline.GetImageMinMax(lo, hi)) << round;
    // Checked in the first round only, when this pipeline has not yet scaled anything. The view
    // then has no data but still reports UInt8 as its type.
    if (round == 0) {
      EXPECT_FALSE(pipeline.hasFrame());
      const TypedImageView scaled = pipeline.scaled();
      EXPECT_EQ(scaled.data, nullptr);
      EXPECT_EQ(scaled.type, UInt8);
    }
    pipeline.setUnit(COUNTS);
    ASSERT_TRUE(Step(0)) << round;
    EXPECT_TRUE(pipeline.hasFrame());
    pipeline.Close();
  }
}

TEST_F(PipelineTest, ViewsOutsideThePresetRangeAreEmpty) {
  AddRecording("fake/a.rec");
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  // Covers the first two indices past the presets and the largest value a uint8_t can hold. The
  // failure messages cast to int because a uint8_t would be streamed as a character.
  for (uint8_t i : {uint8_t{8}, uint8_t{9}, uint8_t{255}}) {
    EXPECT_EQ(pipeline.subframe(i).data, nullptr) << int(i);
    EXPECT_FALSE(pipeline.subframeValid(i)) << int(i);
  }
  ASSERT_TRUE(pipeline.GetFrame(2));
  const TypedImageView original = pipeline.original();
  ASSERT_EQ(original.type, UInt16);
  // Index kW + 1 = 9 is pixel (1, 1), so the expected count in frame 2 is 100 + 20 + 1 + 8 = 129.
  EXPECT_EQ(static_cast<const uint16_t*>(original.data)[kW + 1], static_cast<uint16_t>(Count(2, 1, 1)));
  EXPECT_EQ(pipeline.numPixels(), kW * kH);
  EXPECT_EQ(pipeline.dataType(), UInt16);
}

// ---- The frame step -------------------------------------------------------------------

TEST_F(PipelineTest, AFrameStepInTheOwnersOrderMeasuresScalesAndRendersTheFrame) {
  AddRecording("fake/a.rec", 0.5f, 16);
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  pipeline.setUnit(kTempUnit);
  pipeline.setTemperatureType(Celsius);
  // An inverted palette differs from a default one, so the render check further down also shows
  // that the palette that was set is the one in use.
  reduce::CPalette inverted;
  ASSERT_TRUE(inverted.Invert());
  pipeline.SetPalette(&inverted);
  SRGB colours[CImageRenderer::kPaletteSize];
  // Flattened from the pipeline's own palette, so that the expected colours are those the pipeline
  // holds.
  ASSERT_TRUE(pipeline.palette().Flatten(colours));

  // Start values that differ from the expected result: a FirstFrame that left the frame number
  // alone would fail the check for 0.
  uint32_t frame = 99;
  bool outOfRange = true, discarded = true;
  ASSERT_TRUE(pipeline.FirstFrame(-1, frame, outOfRange, 0, kFrames - 1, kAll, &discarded));
  ASSERT_EQ(frame, 0u);
  for (int step = 0; step < 2; ++step) {
    SCOPED_TRACE(step);
    ASSERT_TRUE(Step(frame));

    // Reduced: every count through the converter of the recording's emissivity.
    ASSERT_EQ(pipeline.final().type, Flt32);
    // Frame 0 runs from 66 to 89.5 in the output unit and frame 1 from 71 to 94.5, so results left
    // over from the first step would fail in the second.
    for (uint32_t i = 0; i < kW * kH; ++i)
      ASSERT_FLOAT_EQ(FinalAt(i), Count(frame, i % kW, i / kW) * 0.5 + 16.0) << i;

    // Measured: the image range is the frame's.
    double lo = 0.0, hi = 0.0;
    ASSERT_TRUE(pipeline.GetImageMinMax(lo, hi));
    EXPECT_DOUBLE_EQ(lo, Count(frame, 0, 0) * 0.5 + 16.0);
    EXPECT_DOUBLE_EQ(hi, Count(frame, kW - 1, kH - 1) * 0.5 + 16.0);

    // Scaled: one index per pixel, the coldest pixel at the bottom, the hottest at the top.
    const TypedImageView scaled = pipeline.scaled();
    ASSERT_NE(scaled.data, nullptr);
    ASSERT_EQ(scaled.width, kW);
    ASSERT_EQ(scaled.height, kH);
    EXPECT_EQ(scaled.rowStride, kW);
    const auto* index = static_cast<const uint8_t*>(scaled.data);
    // The strict comparison of the first and last pixel rules out a flat index image. Between
    // neighbours only "not lower" is required, since close values may share an index.
    EXPECT_LT(index[0], index[kW * kH - 1]);
    for (uint32_t i = 1; i < kW * kH; ++i) ASSERT_LE(index[i - 1], index[i]) << i;

    // Rendered through the pipeline's palette.
    const auto* out = static_cast<const uint8_t*>(rgb.data);
    // Reads the picture as packed RGB triples without row padding, and looks each colour up by the
    // index the scale stage gave that pixel.
    for (uint32_t i = 0; i < kW * kH; ++i) {
      const SRGB& c = colours[index[i]];
      ASSERT_EQ(out[3 * i], c.r) << i;
      ASSERT_EQ(out[3 * i + 1], c.g) << i;
      ASSERT_EQ(out[3 * i + 2], c.b) << i;
    }
    // Passes the same variable as the current frame and as the result, so the loop walks through
    // frames 0 and 1 and ends on 2.
    ASSERT_TRUE(pipeline.NextFrame(frame, -1, frame, outOfRange, 0, kFrames - 1, kAll, &discarded));
  }
  EXPECT_EQ(frame, 2u);
}

// The scale stage's colour pass waits for its first reader: through the facade, the index
// image and the scale read before the render, the render itself, and the next frame's
// read each find it done, for the frame it belongs to.
TEST_F(PipelineTest, TheScaleReadBeforeTheRenderOrAfterTheNextReadIsTheFramesOwn) {
  AddRecording("fake/a.rec", 0.5f, 16);
  CPipeline fused;
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  ASSERT_TRUE(fused.Open("fake/a.rec"));
  // Both pipelines get identical settings, so any difference between them can only come from when
  // the scale is read.
  for (CPipeline* p : {&pipeline, &fused}) {
    p->setUnit(kTempUnit);
    p->setTemperatureType(Celsius);
  }
  // Members are zero-initialised, so the memcmp calls over the whole arrays compare defined
  // contents.
  struct SScale {
    std::vector<uint8_t> index = std::vector<uint8_t>(kW * kH);
    double values[257] = {};
    uint8_t status[256] = {};
  };
  // Copies the index image out instead of keeping the view, because the view points into memory
  // owned by the pipeline that later frames may overwrite. Copying 48 bytes in one go relies on
  // rows without padding.
  const auto read = [](CPipeline& p, SScale& s) {
    const TypedImageView scaled = p.scaled();
    ASSERT_NE(scaled.data, nullptr);
    std::memcpy(s.index.data(), scaled.data, s.index.size());
    p.GetScale(s.values, s.status);
  };
  // The same stages as Step but without the render, which leaves each pipeline free to read the
  // scale before or after it.
  const auto measure = [](CPipeline& p, uint32_t frame) {
    ASSERT_TRUE(p.GetFrame(frame) && p.Reduce());
    p.UpdateSegmentation();
    p.UpdateStats();
    p.UpdateScaledRanges();
    ASSERT_TRUE(p.UpdateScale());
    p.UpdateIsotherms(CIsothermUpdater::ScopeAll);
  };
  TypedImage picture;
  picture.Allocate(RGB24, kW, kH);
  rgb.Allocate(RGB24, kW, kH);
  for (uint32_t frame = 0; frame < 2; ++frame) {
    SCOPED_TRACE(frame);
    SScale early, late;
    measure(pipeline, frame);
    read(pipeline, early);  // before the render
    measure(fused, frame);
    ASSERT_TRUE(fused.RenderImage(picture.view()));
    read(fused, late);
    EXPECT_EQ(early.index, late.index);
    EXPECT_EQ(0, std::memcmp(early.values, late.values, sizeof early.values));
    EXPECT_EQ(0, std::memcmp(early.status, late.status, sizeof early.status));
    // Rendering after the scale has been read must still give the same picture as rendering first.
    ASSERT_TRUE(pipeline.RenderImage(rgb.view()));
    EXPECT_EQ(0, std::memcmp(rgb.data, picture.data, size_t{3} * kW * kH));
  }
  // Scaled but never rendered, then the next frame read over the buffers: what the scale
  // shows is still the frame it was made of.
  SScale rendered, pending;
  // The two frames differ in their values: the coldest pixel is 120 x 0.5 + 16 = 76 in frame 2 and
  // 81 in frame 3. A scale computed from the newly read buffers would not match the one kept from
  // frame 2.
  measure(pipeline, 2);
  measure(fused, 2);
  ASSERT_TRUE(fused.RenderImage(picture.view()));
  read(fused, rendered);
  ASSERT_TRUE(pipeline.GetFrame(3) && pipeline.Reduce());
  read(pipeline, pending);
  EXPECT_EQ(pending.index, rendered.index);
  EXPECT_EQ(0, std::memcmp(pending.values, rendered.values, sizeof pending.values));
  EXPECT_EQ(0, std::memcmp(pending.status, rendered.status, sizeof pending.status));
}

TEST_F(PipelineTest, AUnitChangeCarriesTheSegmentationRangeThroughBaseUnits) {
  AddRecording("fake/a.rec", 0.5f, 16);
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  pipeline.setUnit(kTempUnit);
  ASSERT_TRUE(Step(0));
  // 80..90 in the output unit lies over counts 128..148 of frame 0 (100..147).
  pipeline.SetSegmentation(true, 80.0, 90.0);
  // Wipes the marks of the earlier step, so the ones checked below come from the next Step and the
  // new range.
  pipeline.ClearSegmentation();
  ASSERT_TRUE(Step(0));
  const auto* status = static_cast<const uint8_t*>(pipeline.imageData().status.data);
  // Pixel 0 is 66 in the output unit and lies below 80; the last pixel is 89.5 and stays just
  // inside the upper limit of 90.
  EXPECT_EQ(status[0], kSegmentationBelow);
  EXPECT_EQ(status[kW * kH - 1], 0);

  // The order matters: PreChangeUnit runs while the old unit is still in force, and PostChangeUnit
  // only once Reduce has produced the image in the new unit.
  pipeline.PreChangeUnit();
  pipeline.setUnit(COUNTS);
  ASSERT_TRUE(pipeline.Reduce());
  pipeline.PostChangeUnit();
  ASSERT_TRUE(Step(0));

  bool enabled = false;
  double min = 0.0, max = 0.0;
  pipeline.GetSegmentation(enabled, min, max);
  EXPECT_TRUE(enabled);
  // 80 and 90 become counts 128 and 148. The range thus keeps covering the same pixels although
  // its numbers change.
  EXPECT_DOUBLE_EQ(min, (80.0 - 16.0) / 0.5);
  EXPECT_DOUBLE_EQ(max, (90.0 - 16.0) / 0.5);
  EXPECT_EQ(status[0], kSegmentationBelow);
  // Pixel 28 has count 128, exactly the lower limit, and is not marked: the limit itself belongs
  // to the range.
  EXPECT_EQ(status[(128 - 100)], 0);
}

TEST_F(PipelineTest, ClearSegmentationClearsOnlyTheSegmentationBits) {
  AddRecording("fake/a.rec");
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  // The status buffer exists as soon as the recording is open, so the bytes can be filled by hand
  // without reading a frame.
  auto* status = static_cast<uint8_t*>(pipeline.imageData().status.data);
  ASSERT_NE(status, nullptr);
  // The segmentation bits are 0x08 and 0x10. 0xFF therefore becomes 0xE7, bytes with only these
  // bits become 0, and 0x07 and 0xE0 stay as they are.
  const uint8_t before[] = {0xFF, 0x18, 0x08, 0x10, 0x07, 0xE0};
  const uint8_t after[] = {0xE7, 0x00, 0x00, 0x00, 0x07, 0xE0};
  for (uint32_t i = 0; i < kW * kH; ++i) status[i] = before[i % 6];
  pipeline.ClearSegmentation();
  for (uint32_t i = 0; i < kW * kH; ++i) ASSERT_EQ(status[i], after[i % 6]) << i;
}

// ---- Object parameters and reopening -------------------------------------------------

TEST_F(PipelineTest, TheObjectParameterOverrideHoldsForEveryFrameUntilDefaulted) {
  AddRecording("fake/a.rec", 0.5f, 16);
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  pipeline.setUnit(kTempUnit);
  reduce::CObjectParametersReduceObject p;
  p.emissivity = 0.8f;
  p.distance = 7.0f;
  pipeline.SetObjectParameters(p);
  EXPECT_TRUE(pipeline.ObjectParametersOverridden());

  struct SCase {
    uint32_t frame;
    bool recordReloaded;  // the recording's own record is back, as a read may bring it
    bool defaultFirst;
    double emissivity;
  };
  // The rows run in order on one pipeline and build on each other. The override holds in the first
  // three, out of frame order too; the fourth drops it, and the fifth shows that it does not come
  // back. Pixel 0 is 110 x 0.8 + 16 = 104 in frame 1 and 120 x 0.5 + 16 = 76 in frame 2.
  const SCase cases[] = {{0, false, false, 0.8}, {1, true, false, 0.8}, {3, false, false, 0.8},
                         {2, false, true, 0.5},  {0, false, false, 0.5}};
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.frame);
    if (c.recordReloaded) {
      // Edits the live record in place, so the next step succeeds only if the override is applied
      // again for each frame and not just when it is set.
      const auto record = pipeline.reduceObjects().GetObjectParameters(false);
      ASSERT_TRUE(record);
      record->emissivity = 0.5f;
      record->distance = 2.0f;
      record->source = true;
    }
    if (c.defaultFirst) pipeline.DefaultObjectParameters();
    ASSERT_TRUE(Step(c.frame));
    EXPECT_FLOAT_EQ(FinalAt(0), Count(c.frame, 0, 0) * c.emissivity + 16.0);
  }
  EXPECT_FALSE(pipeline.ObjectParametersOverridden());
  // Defaulting must bring back the whole record, not just the emissivity: the distance is 2 again,
  // not the override's 7, and the source flag is set.
  const auto own = pipeline.reduceObjects().GetObjectParameters(false);
  ASSERT_TRUE(own);
  EXPECT_FLOAT_EQ(own->emissivity, 0.5f);
  EXPECT_FLOAT_EQ(own->distance, 2.0f);
  EXPECT_TRUE(own->source);
}

TEST_F(PipelineTest, TheOverrideAndTheUnitCarryOverToTheNextRecording) {
  AddRecording("fake/a.rec", 0.5f, 16);
  // Differs from the first recording in both emissivity and AD bits, so the results show which
  // recording each of the two came from.
  AddRecording("fake/b.rec", 0.25f, 12);
  ASSERT_TRUE(pipeline.Open("fake/a.rec"));
  pipeline.setUnit(kTempUnit);
  ASSERT_TRUE(Step(0));
  EXPECT_EQ(g_control.inits, 1);
  reduce::CObjectParametersReduceObject p;
  p.emissivity = 0.75f;
  pipeline.SetObjectParameters(p);
  pipeline.Close();

  // The converter must be set up with the second recording's calibration (12), and the
  // override must apply to its first frame.
  ASSERT_TRUE(pipeline.Open("fake/b.rec"));
  // No unit is set after this open; the step converts because the unit chosen for the first
  // recording is still in force.
  ASSERT_TRUE(Step(1));
  EXPECT_EQ(g_control.inits, 2);
  // 110 x 0.75 + 12 = 94.5. With the first recording's constant of 16 it would be 98.5, and with
  // the second's own emissivity 39.5.
  EXPECT_FLOAT_EQ(FinalAt(0), Count(1, 0, 0) * 0.75 + 12.0);
  pipeline.DefaultObjectParameters();
  ASSERT_TRUE(Step(1));
  EXPECT_FLOAT_EQ(FinalAt(0), Count(1, 0, 0) * 0.25 + 12.0);
}

// ---- Ranges ---------------------------------------------------------------------------

TEST_F(PipelineTest, FusionLevelAndSpanComesFromTheStoredRangeTheRecordOrTheImage) {
  struct SCase {
    const char* name;
    EUnit unit;
    bool stored;        // a fusion range set for the unit beforehand
    bool record;        // a fusion record with this level and span
    // The window is centred on the level: level 5000 and span 2001 reach 1000 to either side,
    // giving 4000 to 6000 in counts, or 2016 to 3016 once converted. The level is read as
    // unsigned, so -2 stands for 4294967294.
    int32_t level;
    uint32_t span;
    // Expected limits in the case's unit, clamped to what 32 unsigned bits can hold: level 500
    // would start at -500 and starts at 0, and a window reaching past the top ends at 4294967295.
    double min, max;
  };
  // The output unit maps count c to 0.5 c + 16.
  const SCase cases[] = {
      {"record, base unit", COUNTS, false, true, 5000, 2001, 4000.0, 6000.0},
      {"record, converted", kTempUnit, false, true, 5000, 2001, 2016.0, 3016.0},
      {"record, window below 0", COUNTS, false, true, 500, 2001, 0.0, 1500.0},
      {"record, window above 2^32", COUNTS, false, true, -2, 10, 4294967289.0, 4294967295.0},
      {"stored range wins", COUNTS, true, true, 5000, 2001, 1.0, 2.0},
      {"image range", COUNTS, false, false, 0, 0, 100.0, 147.0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    FakeCatalogue().clear();
    // A new pipeline for each case, because the first query stores its answer and would decide the
    // following cases.
    CPipeline p;
    AddRecording("fake/a.rec", 0.5f, 16);
    ASSERT_TRUE(p.Open("fake/a.rec"));
    p.setUnit(c.unit);
    ASSERT_TRUE(p.GetFrame(0));
    ASSERT_TRUE(p.Reduce());
    p.UpdateStats();
    if (c.record) {
      auto fusion = std::make_shared<reduce::CFusionReduceObject>();
      fusion->setLevel(c.level);
      fusion->setSpan(c.span);
      ASSERT_TRUE(p.reduceObjects().Add(fusion));
    }
    // Set while a record is present as well, to show that the stored range takes precedence over
    // it.
    if (c.stored) p.SetKfxFusionLevelAndSpan(1.0, 2.0);

    double min = 0.0, max = 0.0;
    p.GetKfxFusionLevelAndSpan(min, max);
    EXPECT_FLOAT_EQ(min, c.min);
    EXPECT_FLOAT_EQ(max, c.max);
    // The answer is kept for the unit: a second call gives it even without the record.
    p.reduceObjects().RemoveAllObjectsOfType(reduce::CFusionReduceObject::classTypeID());
    // With the record gone, GetRange can succeed only if the first query stored its result under
    // this unit.
    double again = 0.0, againMax = 0.0;
    EXPECT_TRUE(p.kfxFusionLevelAndSpanRange().GetRange(reduce::DataUnitToIsothermUnit(c.unit, Celsius), again,
                                                        againMax));
    EXPECT_DOUBLE_EQ(again, min);
    EXPECT_DOUBLE_EQ(againMax, max);
  }
}

TEST_F(PipelineTest, UpdateScaledRangesMovesOnlyTheRangesThatFollowTheImage) {
  pipeline.setUnit(COUNTS);
  const EIsothermUnit u = EIsothermUnit::Counts;
  // No recording is open in this test; the statistics of the first region are written by hand and
  // serve as an image range of 0 to 200.
  pipeline.rois()[0]->stats.minValue = 0.0;
  pipeline.rois()[0]->stats.maxValue = 200.0;

  struct SCase {
    // In Manual mode the range 50 to 150 keeps its values and becomes the fractions 50 / 200 =
    // 0.25 and 150 / 200 = 0.75. The other modes end up spanning the full 0 to 1.
    ELevelAndSpan mode;
    bool fusionSet;
    double lsMin, lsMax;          // level-and-span fractions afterwards
    double fusionMin, fusionMax;  // fusion fractions afterwards
  };
  const SCase cases[] = {
      {ELevelAndSpan::Manual, true, 0.25, 0.75, 0.5, 1.0},
      {ELevelAndSpan::FromImage, true, 0.0, 1.0, 0.5, 1.0},
      {ELevelAndSpan::FromActiveROI, true, 0.0, 1.0, 0.5, 1.0},
      {ELevelAndSpan::FromSegmentation, false, 0.0, 1.0, 0.0, 1.0},
      {ELevelAndSpan::Manual, false, 0.25, 0.75, 0.0, 1.0},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.mode));
    // All three ranges are reset because the cases share one pipeline; otherwise a fusion range
    // set by one case would still be set in the cases that expect none.
    pipeline.levelAndSpanRange().Reset();
    pipeline.kfxFusionLevelAndSpanRange().Reset();
    pipeline.segmentation()->range()->Reset();
    // Normally the result of reducing a frame; set by hand here so that the ranges are looked up
    // in counts.
    pipeline.imageData().unit = COUNTS;
    pipeline.SetLevelAndSpan(c.mode, 50.0, 150.0);
    pipeline.segmentation()->range()->SetRange(u, 20.0, 40.0, true);
    if (c.fusionSet) pipeline.kfxFusionLevelAndSpanRange().SetRange(u, 100.0, 200.0, true);

    pipeline.UpdateScaledRanges();
    double lo = 0.0, hi = 0.0;
    pipeline.levelAndSpanRange().GetScaled(lo, hi);
    EXPECT_DOUBLE_EQ(lo, c.lsMin);
    EXPECT_DOUBLE_EQ(hi, c.lsMax);
    pipeline.kfxFusionLevelAndSpanRange().GetScaled(lo, hi);
    EXPECT_DOUBLE_EQ(lo, c.fusionMin);
    EXPECT_DOUBLE_EQ(hi, c.fusionMax);
    EXPECT_EQ(pipeline.kfxFusionLevelAndSpanRange().IsSet(u), c.fusionSet) << "an unset range stays unset";
    pipeline.segmentation()->range()->GetScaled(lo, hi);
    // 20 / 200 and 40 / 200: the segmentation keeps its own limits in every mode.
    EXPECT_DOUBLE_EQ(lo, 0.1);
    EXPECT_DOUBLE_EQ(hi, 0.2);
  }
}

TEST_F(PipelineTest, RangeSettersStoreAtOnceAndFollowTheImageOnlyOnceAFrameIsLoaded) {
  AddRecording("fake/a.rec", 0.5f, 16);
  struct SCase {
    const char* name;
    std::function<void(CPipeline&)> set;
    // Returns a reference so that Reset acts on the pipeline's own range. The lambdas below spell
    // out the return type because deduction would drop the reference.
    std::function<DataRange&(CPipeline&)> range;
  };
  const SCase cases[] = {
      {"level and span", [](CPipeline& p) { p.SetLevelAndSpan(ELevelAndSpan::Manual, 110.0, 130.0); },
       [](CPipeline& p) -> DataRange& { return p.levelAndSpanRange(); }},
      {"segmentation", [](CPipeline& p) { p.SetSegmentation(false, 110.0, 130.0); },
       [](CPipeline& p) -> DataRange& { return *p.segmentation()->range(); }},
      {"fusion", [](CPipeline& p) { p.SetKfxFusionLevelAndSpan(110.0, 130.0); },
       [](CPipeline& p) -> DataRange& { return p.kfxFusionLevelAndSpanRange(); }},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    CPipeline p;
    ASSERT_TRUE(p.Open("fake/a.rec"));
    p.setUnit(COUNTS);
    p.imageData().unit = COUNTS;  // as the stages would see it once reduced
    // Statistics of an earlier recording are no image range for this one.
    p.rois()[0]->stats.minValue = 0.0;
    p.rois()[0]->stats.maxValue = 200.0;

    c.set(p);  // no frame yet: stored, fractions kept
    double lo = 0.0, hi = 0.0;
    ASSERT_TRUE(c.range(p).GetRange(EIsothermUnit::Counts, lo, hi));
    EXPECT_DOUBLE_EQ(lo, 110.0);
    EXPECT_DOUBLE_EQ(hi, 130.0);
    // Measured against the planted range of 0 to 200 the fractions would be 0.55 and 0.65; staying
    // at 0 and 1 shows that these statistics were not used.
    c.range(p).GetScaled(lo, hi);
    EXPECT_DOUBLE_EQ(lo, 0.0);
    EXPECT_DOUBLE_EQ(hi, 1.0);

    ASSERT_TRUE(p.GetFrame(0));  // counts 100..147
    ASSERT_TRUE(p.Reduce());
    // Replaces the planted statistics with those of frame 0, which the fractions below depend on.
    p.UpdateStats();
    // Back to the unset state, so the fractions checked next come from the second call of the
    // setter alone.
    c.range(p).Reset();
    c.set(p);
    c.range(p).GetScaled(lo, hi);
    // (110 - 100) / (147 - 100) = 10 / 47, and likewise 30 / 47 for 130.
    EXPECT_DOUBLE_EQ(lo, 10.0 / 47.0);
    EXPECT_DOUBLE_EQ(hi, 30.0 / 47.0);
  }
}

// ---- Settings handed to the stages ----------------------------------------------------

TEST_F(PipelineTest, ScaleOptionsReadBackAsTheyWereSet) {
  pipeline.SetScaleOptions(EScaleMode::LDX, 7, 3, 4, true);
  // Each local starts with a value other than the one set, so a getter that skips an output is
  // noticed; 7, 3 and 4 differ so that swapped arguments are too.
  EScaleMode mode = EScaleMode::PE;
  uint32_t plateau = 0;
  uint8_t sharpness = 0;
  int32_t ignore = 0;
  bool useLog = false;
  pipeline.GetScaleOptions(mode, plateau, sharpness, ignore, useLog);
  EXPECT_EQ(mode, EScaleMode::LDX);
  EXPECT_EQ(plateau, 7u);
  EXPECT_EQ(sharpness, 3);
  EXPECT_EQ(ignore, 4);
  EXPECT_TRUE(useLog);
}

TEST_F(PipelineTest, ThePictureInPictureWindowIsHandedOverWithOrderedCorners) {
  EXPECT_FALSE(pipeline.kfxFusionPip().has_value());
  // The same rectangle given from each of its four corners; all must read back with the smaller
  // coordinates first.
  const SRect windows[] = {{10, 20, 110, 220}, {110, 20, 10, 220}, {10, 220, 110, 20}, {110, 220, 10, 20}};
  for (const SRect& w : windows) {
    pipeline.SetKfxFusionPIPWindow(w);
    ASSERT_TRUE(pipeline.kfxFusionPip().has_value());
    EXPECT_EQ(*pipeline.kfxFusionPip(), SRect(10, 20, 110, 220));
  }
}

}  // namespace
}  // namespace zvk::ir
