// The scene every sample shows: an object travelling one turn of an ellipse over the
// recording, so the last frame leads back to the first.

#include <cmath>

#include "Sample.h"

namespace zvk::tools::sample {

namespace {

constexpr double kPi = 3.14159265358979323846;
// Counts: a background near 7000 with a gentle slope, an object about 6000 above it at its
// centre, and a few counts of noise.
constexpr double kBackground = 7000.0;
constexpr double kSlope = 900.0;
constexpr double kObjectPeak = 6000.0;
constexpr double kObjectRadius = 38.0;
constexpr double kNoise = 40.0;

}  // namespace

void ObjectCentre(uint32_t frame, uint32_t count, uint32_t stream, double& x, double& y) {
  const double t = 2.0 * kPi * frame / count * (stream == 1 ? -1.0 : 1.0);
  x = kWidth / 2.0 + 0.33 * kWidth * std::cos(t);
  y = kHeight / 2.0 + 0.28 * kHeight * std::sin(t);
}

void RenderCounts(uint16_t* pixels, uint32_t frame, uint32_t count, uint32_t stream, CNoise& noise) {
  double cx = 0.0, cy = 0.0;
  ObjectCentre(frame, count, stream, cx, cy);
  for (uint32_t y = 0; y < kHeight; ++y) {
    // Cooler at the top, as a sky over ground would be.
    const double row = kBackground + kSlope * y / kHeight;
    for (uint32_t x = 0; x < kWidth; ++x) {
      const double dx = x - cx, dy = y - cy;
      const double object = kObjectPeak * std::exp(-(dx * dx + dy * dy) / (2.0 * kObjectRadius * kObjectRadius));
      const double value = row + object + kNoise * noise.Next();
      pixels[uint64_t{y} * kWidth + x] = static_cast<uint16_t>(std::lround(value));
    }
  }
}

double CalibratedCelsius(uint32_t x, uint32_t y, uint32_t frame, uint32_t count) {
  // A gentle gradient, warmer to the right and a little towards the bottom, which blends
  // into a flat patch at the background's nominal temperature.
  const double across = (0.8 * x / (kWidth - 1.0) + 0.2 * y / (kHeight - 1.0));
  double background = kBackgroundLowCelsius + (kBackgroundHighCelsius - kBackgroundLowCelsius) * across;
  const double patch = std::hypot(x - kBackgroundPatchX, y - kBackgroundPatchY);
  if (patch <= kBackgroundPatchRadius) {
    background = kBackgroundCelsius;
  } else if (patch < 2.0 * kBackgroundPatchRadius) {
    const double t = (patch - kBackgroundPatchRadius) / kBackgroundPatchRadius;
    const double s = t * t * (3.0 - 2.0 * t);
    background = kBackgroundCelsius + (background - kBackgroundCelsius) * s;
  }
  double cx = 0.0, cy = 0.0;
  ObjectCentre(frame, count, 0, cx, cy);
  const double r = std::hypot(x - cx, y - cy);
  if (r <= kCalibratedRadius) return kObjectCelsius;
  if (r >= kCalibratedRadius + kCalibratedRim) return background;
  // A smooth step from the core to the background: flat at both ends, as a warm object's rim
  // blurred by the optics is.
  const double t = (r - kCalibratedRadius) / kCalibratedRim;
  const double s = t * t * (3.0 - 2.0 * t);
  return kObjectCelsius + (background - kObjectCelsius) * s;
}

CDateTime FrameTime(const SOptions& options, const CDateTime& ownStart, uint32_t frame) {
  const CDateTime& start = options.start ? *options.start : ownStart;
  return CDateTime::FromTimestampFiletime(start.asFiletime() + FrameTicks(frame), CDateTime::Utc,
                                          std::nullopt);
}

}  // namespace zvk::tools::sample
