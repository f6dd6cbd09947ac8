// Once a document is running, a frame step allocates nothing: after two steps that size
// the buffers and the stages' lists, further steps (navigation, read, reduction, every
// update and the render into the caller's picture) make no call of operator new. The
// allocations are counted per stage, so that a failure names the stage that allocates.

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../../core/AllocationProbe.h"
#include "../../core/FsTestSupport.h"
#include "FakeImagerFile.h"
#include "zvk/files/FITSImagerFile.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/CorrectionReduceObject.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/Roi.h"

namespace zvk::ir {
namespace {

// Large enough that the renderers split their passes into several chunks.
constexpr uint32_t kW = 512, kH = 320, kN = kW * kH;
constexpr uint32_t kFrames = 12;
constexpr uint32_t kWarmSteps = 2;
constexpr uint32_t kCountedSteps = 8;

// A 14-bit scene that changes from frame to frame, so every step has new extremes.
double Scene(uint32_t f, uint32_t x, uint32_t y) {
  const bool warm = x > kW * 2 / 3 && y < kH / 3;
  return 2000.0 + 4000.0 * x / kW + 1500.0 * y / kH + 37.0 * f + ((x * 7 + y * 3 + f) % 11) * 5.0 + (warm ? 3000 : 0);
}

struct SCase {
  const char* name;
  EScaleMode scaleMode;
  bool fits;  // a FITS file on disk in counts; otherwise the in-memory recording below
};

// The in-memory recording stores Celsius with gain/offset tables and bad pixels, shown in
// Kelvin: correction and conversion both run. The FITS one goes through a real reader.
const SCase kCases[] = {
    {"pe_corrected_kelvin", EScaleMode::PE, false},
    {"pe_fits_counts", EScaleMode::PE, true},
    {"ape_corrected_kelvin", EScaleMode::APE, false},
    {"ldx_corrected_kelvin", EScaleMode::LDX, false},
    {"ldx_fits_counts", EScaleMode::LDX, true},
    {"linear_corrected_kelvin", EScaleMode::Linear, false},
};

void AddCorrection(reduce::CReduceObjectArray& records) {
  auto correction = records.GetCorrection(0, true);
  correction->Create(kW, kH, 0, reduce::CCorrectionReduceObject::TABLE_ALL);
  for (uint32_t i = 0; i < kN; ++i) {
    correction->gains[i] = 0.98f + static_cast<float>(i % 5) * 0.01f;
    correction->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 9) - 4);
  }
  for (uint32_t i = 1; i < kN; i += 997) {
    correction->badPixelFlags[i] = 1;
    correction->badPixelMap[i] = i - 1;
  }
}

bool WriteFits(const std::string& path) {
  file::CFITSFile writer;
  if (!writer.Create(fileSystem(), path, kW, kH, UInt16)) return false;
  std::vector<uint16_t> pixels(kN);
  for (uint32_t f = 0; f < kFrames; ++f) {
    for (uint32_t y = 0; y < kH; ++y)
      for (uint32_t x = 0; x < kW; ++x) pixels[y * kW + x] = static_cast<uint16_t>(Scene(f, x, y));
    const TypedImageView view{UInt16, pixels.data(), kW, kH, 1, kW * 2u, uint64_t{kN} * 2};
    if (!writer.PutFrame(view)) return false;
  }
  return writer.Close();
}

class PipelineAllocationTest : public ::testing::TestWithParam<SCase> {
 protected:
  void TearDown() override { test::FakeCatalogue().clear(); }

  bool OpenRecording(const SCase& c) {
    if (c.fits) {
      const std::string path = m_scratch / "scene.fits";
      if (!WriteFits(path) || !pipeline.Open(path)) return false;
      pipeline.setUnit(COUNTS);
      return true;
    }
    auto recording = std::make_shared<test::CFakeImagerFile>();
    test::CFakeImagerStream& s = recording->at(0);
    s.w = kW;
    s.h = kH;
    s.adBits = 14;
    s.base = TEMPERATURE_FACTORY;
    s.baseTemp = Celsius;
    s.presets.assign(kFrames, 0);
    s.pixel = [](uint32_t f, uint32_t x, uint32_t y) { return Scene(f, x, y) / 100.0; };
    // The fake logs every read; its log must not be what allocates.
    s.reads.reserve(1024);
    recording->addRecords = [](reduce::CReduceObjectArray& records) { AddCorrection(records); };
    test::FakeCatalogue()["fake/scene.rec"] = recording;
    if (!pipeline.Open("fake/scene.rec")) return false;
    pipeline.setUnit(TEMPERATURE_FACTORY);
    pipeline.setTemperatureType(Kelvin);
    return true;
  }

  // The document's settings: three rectangles, a band isotherm in the output unit, a
  // colour-band isotherm, the scale mode and a colour palette.
  void Configure(const SCase& c) {
    const double lo = c.fits ? 4000.0 : 273.15 + 40.0, hi = c.fits ? 6000.0 : 273.15 + 60.0;
    const EUnit unit = c.fits ? COUNTS : TEMPERATURE_FACTORY;
    const ETempType scale = c.fits ? Celsius : Kelvin;
    auto& rois = pipeline.rois();
    const double w = kW, h = kH;
    for (const reduce::SRectF r : {reduce::SRectF{h * 0.1, w * 0.1, h * 0.4, w * 0.5},
                                   reduce::SRectF{h * 0.2, w * 0.5, h * 0.9, w * 0.95},
                                   reduce::SRectF{0, 0, h, w}})
      rois.add(reduce::CreateRectRoi(rois.NewName(reduce::ERoiType::Rect), r));
    rois.add(reduce::CreateIntervalIsothermRoi(rois.NewName(reduce::ERoiType::Isotherm), unit, scale, lo, hi));
    auto byColour = reduce::CreateAboveIsothermRoi(rois.NewName(reduce::ERoiType::Isotherm), unit, scale, hi);
    byColour->trackMode = reduce::EIsothermTrackMode::ByColor;
    rois.add(byColour);
    pipeline.SetScaleOptions(c.scaleMode, 2, 5, 3, false);
    reduce::CPalette palette;
    ASSERT_TRUE(reduce::LoadBuiltinPalette(palette, "Ironbow"));
    pipeline.SetPalette(&palette);
  }

  // One frame step in the owner's order; each stage adds what it allocated to its count.
  void Step(std::vector<size_t>& counts) {
    const std::function<bool()> stages[] = {
        [&] {
          bool outOfRange = false;
          return pipeline.NextFrame(m_frame, -1, m_frame, outOfRange, 0, kFrames - 1, CFilePlayer::kNoStepLimit,
                                    nullptr) ||
                 pipeline.FirstFrame(-1, m_frame, outOfRange, 0, kFrames - 1, CFilePlayer::kNoStepLimit, nullptr);
        },
        [&] { return pipeline.GetFrame(m_frame); },
        [&] { return pipeline.Reduce(); },
        [&] { return pipeline.UpdateSegmentation(), true; },
        [&] { return pipeline.UpdateStats(), true; },
        [&] { return pipeline.UpdateScaledRanges(), true; },
        [&] { return pipeline.UpdateScale(); },
        [&] { return pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll), true; },
        [&] { return pipeline.RenderImage(m_rgb.view()); },
    };
    counts.assign(std::size(stages), 0);
    for (size_t i = 0; i < std::size(stages); ++i) {
      const size_t before = test::AllocationCount();
      const bool ok = stages[i]();
      counts[i] += test::AllocationCount() - before;
      ASSERT_TRUE(ok) << kStageNames[i] << " failed at frame " << m_frame;
    }
  }

  static constexpr const char* kStageNames[] = {"navigation",        "GetFrame",    "Reduce",
                                                "UpdateSegmentation", "UpdateStats", "UpdateScaledRanges",
                                                "UpdateScale",        "UpdateIsotherms", "RenderImage"};

  CPipeline pipeline;
  TypedImage m_rgb;
  uint32_t m_frame = 0;
  zvk::test::CScratchDir m_scratch;
};

TEST_P(PipelineAllocationTest, RunningFrameStepsAllocateNothing) {
  const SCase& c = GetParam();
  ASSERT_TRUE(OpenRecording(c));
  Configure(c);
  ASSERT_TRUE(m_rgb.Allocate(RGB24, pipeline.renderedSize().width, pipeline.renderedSize().height));
  std::vector<size_t> counts;
  for (uint32_t i = 0; i < kWarmSteps; ++i) {
    Step(counts);
    if (HasFatalFailure()) return;
  }
  test::StartTaskSchedulerThreads();
  // Segmentation as a user sets it, in the unit the frames are shown in.
  const bool fits = c.fits;
  pipeline.SetSegmentation(true, fits ? 3000.0 : 273.15 + 30.0, fits ? 9000.0 : 273.15 + 90.0);
  std::vector<size_t> total(std::size(kStageNames), 0);
  // More steps than frames, so that navigation wraps round to the first frame as well.
  for (uint32_t i = 0; i < kCountedSteps + kFrames; ++i) {
    Step(counts);
    if (HasFatalFailure()) return;
    for (size_t s = 0; s < counts.size(); ++s) total[s] += counts[s];
  }
  for (size_t s = 0; s < total.size(); ++s) EXPECT_EQ(total[s], 0u) << kStageNames[s] << " allocates per frame";

  // The steps did real work: the picture is coloured, the isotherm found pixels and the
  // segmentation left some out of the whole image's statistics.
  const auto* rgb = static_cast<const uint8_t*>(m_rgb.data);
  bool coloured = false;
  for (uint32_t i = 0; i < kN && !coloured; ++i) coloured = rgb[3 * i] != rgb[3 * i + 1];
  EXPECT_TRUE(coloured);
  const reduce::TRoiPtr band = pipeline.rois().at(static_cast<uint32_t>(pipeline.rois().size() - 2));
  EXPECT_GT(band->stats.numPixels, 0u);
  const uint32_t kept = pipeline.rois().at(0)->stats.numPixels;
  EXPECT_TRUE(kept > 0 && kept < kN) << kept << " pixels measured inside the segmentation band";
}

INSTANTIATE_TEST_SUITE_P(Cases, PipelineAllocationTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<SCase>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace zvk::ir
