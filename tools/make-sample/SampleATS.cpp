// The ATS samples: one stream of fixed-size frames, two streams of variable records, an
// infrared stream with a visible picture beside it, or
// the calibrated scene whose counts come from known temperatures through a factory
// calibration that the records carry, with a user calibration that agrees with it.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <vector>

#include "Sample.h"
#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/TypedData.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/KeloReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"
#include "zvk/reduce/OmbrantConv.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::tools::sample {

namespace {

constexpr uint32_t kVisibleWidth = 2 * kWidth, kVisibleHeight = 2 * kHeight;

void DescribeStream(reduce::CReduceObjectArray& records, uint16_t stream, bool visible) {
  auto info = records.GetSourceInfoForStream(stream, true);
  info->valid = true;
  info->camera = "Velmora sample";
  info->dataType = visible ? RGB24 : UInt16;
  info->pixelType = visible ? pixelRGB24 : pixelUInt16;
  info->adBits = visible ? 8 : 16;
  info->imageWidth = info->frameWidth = info->packetWidth = visible ? kVisibleWidth : kWidth;
  info->imageHeight = info->frameHeight = info->packetHeight = visible ? kVisibleHeight : kHeight;
  info->numFramesPerPacket = 0;
  info->baseUnit = COUNTS;
  info->presets[0].available = true;
  info->presets[0].frameRate = 30.0f;
  info->presets[0].frameRateValid = true;
  records.GetFrameInfoForStream(stream, 0, true)->valid = true;
}

// A Lorvane model-2 calibration whose level window spans about -40 to 340 °C.
std::shared_ptr<reduce::CLorvaneFactoryCalReduceObject> FactoryCalibration() {
  auto r = std::make_shared<reduce::CLorvaneFactoryCalReduceObject>();
  r->preset = 0;
  r->valid = true;
  r->TypeID = 2;
  r->A = 0.01184f;
  r->B = -0.000568f;
  r->C = -500.0f;
  r->D = 2e-5f;
  r->E = 0.25f;
  r->F = 0.9f;
  r->Underflow = 1000;
  r->Overflow = 60000;
  r->TMin = 233.15f;
  r->TMax = 573.15f;
  r->CameraTemp = 305.0f;
  r->IntTime = 1000.0f;
  return r;
}

// Black-body viewing: the counts of a temperature need no object correction.
void NeutralObject(reduce::CObjectParametersReduceObject& o) {
  o.valid = true;
  o.emissivity = 1.0f;
  o.reflectedTemp = 293.15f;
  o.atmosphereTemp = 293.15f;
  o.estAtmosphericTransmission = 1.0f;
  o.extOpticsTransmission = 1.0f;
}

uint16_t CountsOf(const reduce::COmbrantConv& model, double celsius) {
  float level = 0.0f;
  uint8_t status = 0;
  model.TempToDL(static_cast<float>(celsius), level, status, Celsius, false);
  return static_cast<uint16_t>(level + 0.5f);
}

// The counts of the calibrated scene's temperatures, from a table of the factory model's
// counts every hundredth of a degree (the model per pixel would take minutes a movie).
class CCountsTable {
 public:
  void Fill(const reduce::COmbrantConv& model) {
    for (size_t i = 0; i < m_counts.size(); ++i) {
      float level = 0.0f;
      uint8_t status = 0;
      model.TempToDL(static_cast<float>(kLow + i * kStep), level, status, Celsius, false);
      m_counts[i] = level;
    }
  }
  uint16_t At(double celsius) const {
    const double at = std::clamp((celsius - kLow) / kStep, 0.0, double(m_counts.size() - 1));
    const size_t i = std::min(static_cast<size_t>(at), m_counts.size() - 2);
    const double level = m_counts[i] + (m_counts[i + 1] - m_counts[i]) * (at - double(i));
    return static_cast<uint16_t>(std::clamp(level + 0.5, 0.0, 65535.0));
  }

 private:
  static constexpr double kLow = 10.0, kStep = 0.01;
  std::array<float, 7001> m_counts{};  // 10 to 80 degrees
};

// A user calibration through the two temperatures of the scene, at the counts the factory
// calibration gives them, so that both read the scene alike.
std::shared_ptr<reduce::CKeloReduceObject> UserCalibration(uint16_t background, uint16_t object) {
  auto record = std::make_shared<reduce::CKeloReduceObject>();
  record->cal.SetSpectralResponseTophat(3.0, 5.0, 0.01);
  auto page = record->cal.AddPage();
  page->AddPoint(kBackgroundCelsius, 1.0, background, true);
  page->AddPoint(kObjectCelsius, 1.0, object, true);
  page->SetLookup(-20.0, 150.0, 0.1, 1.0);
  record->valid = true;
  return record;
}

// The visible camera's picture of the scene: each infrared pixel a 2 x 2 block, its counts
// as a warm colour ramp, with a one-pixel grid every 32 pixels for the eye to align.
void RenderVisible(const std::vector<uint16_t>& counts, std::vector<uint8_t>& colour) {
  const auto [low, high] = std::minmax_element(counts.begin(), counts.end());
  const double span = std::max(1.0, double(*high) - double(*low));
  for (uint32_t y = 0; y < kVisibleHeight; ++y)
    for (uint32_t x = 0; x < kVisibleWidth; ++x) {
      const double v = (counts[uint64_t{y / 2} * kWidth + x / 2] - *low) / span;
      uint8_t* p = colour.data() + (uint64_t{y} * kVisibleWidth + x) * 3;
      const bool grid = x % 32 == 0 || y % 32 == 0;
      p[0] = grid ? 255 : static_cast<uint8_t>(255 * v);
      p[1] = grid ? 255 : static_cast<uint8_t>(200 * v * v);
      p[2] = grid ? 255 : static_cast<uint8_t>(80 * (1 - v));
    }
}

}  // namespace

int WriteATS(const SOptions& options, std::vector<std::string>& written) {
  reduce::CReduceObjectArray records;
  for (uint16_t s = 0; s < options.streams; ++s) DescribeStream(records, s, options.visible && s == 1);
  uint16_t objectCounts = 0, backgroundCounts = 0;
  CCountsTable counts;
  if (options.calibrated) {
    auto cal = FactoryCalibration();
    auto objectParameters = records.GetObjectParameters(true);
    NeutralObject(*objectParameters);
    reduce::COmbrantConv model;
    model.SetOmbrant(*cal);
    model.SetObjectParameters(*objectParameters);
    objectCounts = CountsOf(model, kObjectCelsius);
    backgroundCounts = CountsOf(model, kBackgroundCelsius);
    counts.Fill(model);
    records.Add(cal);
    records.Add(UserCalibration(backgroundCounts, objectCounts));
    // The preset's range is the one its factory calibration covers.
    auto info = records.GetSourceInfoForStream(0, false);
    info->presets[0].calibrated = true;
    info->presets[0].minTemp = cal->TMin;
    info->presets[0].maxTemp = cal->TMax;
  }
  file::CATSImagerFile ats;
  if (!ats.Create(fileSystem(), options.output, records, file::kCreateByCopy)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", options.output.c_str());
    return 1;
  }
  std::vector<uint16_t> pixels(uint64_t{kWidth} * kHeight);
  const TypedImageView view{UInt16, pixels.data(), kWidth, kHeight, 1, kWidth * 2, uint64_t{kWidth} * kHeight * 2};
  std::vector<uint8_t> colour(options.visible ? uint64_t{kVisibleWidth} * kVisibleHeight * 3 : 0);
  const TypedImageView visibleView{RGB24, colour.data(), kVisibleWidth, kVisibleHeight, 1, kVisibleWidth * 3,
                                   colour.size()};
  const CDateTime start(CDate(2024, 6, 1), CTime(12, 0, 0, 0, 0), CDateTime::Utc, std::nullopt);
  CNoise noise;
  for (uint32_t frame = 0; frame < options.frames; ++frame) {
    for (uint16_t s = 0; s < options.streams; ++s) {
      if (options.calibrated) {
        for (uint32_t y = 0; y < kHeight; ++y)
          for (uint32_t x = 0; x < kWidth; ++x) {
            // Uniform noise of the given deviation: sqrt(12) x deviation wide.
            const double celsius = CalibratedCelsius(x, y, frame, options.frames) +
                                   std::sqrt(12.0) * kCalibratedNoise * noise.Next();
            pixels[uint64_t{y} * kWidth + x] = counts.At(celsius);
          }
      } else {
        RenderCounts(pixels.data(), frame, options.frames, s == 1 && options.visible ? 0 : s, noise);
      }
      if (s == 1 && options.visible) RenderVisible(pixels, colour);
      auto info = records.GetFrameInfoForStream(s, 0, false);
      info->time = FrameTime(options, start, frame);
      if (!ats.stream(s)->PutFrame(s == 1 && options.visible ? visibleView : view, 0, records)) {
        std::fprintf(stderr, "make-sample: writing frame %u of %s failed\n", frame, options.output.c_str());
        return 1;
      }
    }
  }
  const std::string path = ats.GetFilename(0);
  ats.Close();
  // Close puts the file in place only once it is complete.
  if (!fileSystem()->IsFile(path)) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", options.output.c_str());
    return 1;
  }
  // The writer gives the file its own suffix when the name lacks it: the user is told that name.
  written = {path};
  return 0;
}

}  // namespace zvk::tools::sample
