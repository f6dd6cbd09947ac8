#pragma once
// make-sample's scene and options, shared by the one source file per written format.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "zvk/DateTime.h"

namespace zvk::tools::sample {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 512;
constexpr uint32_t kMaxFrames = 10000;

/// The command line: OUTPUT [--frames N] [--format F] [--streams 2] [--calibrated] [--presets P]
/// [--start T].
struct SOptions {
  std::string output;
  uint32_t frames = 100;
  /// From OUTPUT's suffix unless --format says otherwise.
  std::string format;
  /// --start: the first frame's time; each writer has its own fixed start without it.
  std::optional<CDateTime> start;
  uint32_t streams = 1;
  /// ATS only: stream 1 is a visible picture of twice the infrared size (RGB24).
  bool visible = false;
  bool calibrated = false;
  /// SFMOV only: a "-PS<p>" set of this many presets fed in turn.
  uint32_t presets = 1;
};

/// Temperatures of the calibrated scene, degrees Celsius.
constexpr double kObjectCelsius = 60.0;
constexpr double kBackgroundCelsius = 20.0;

/// A small linear congruential generator: the same numbers on every platform.
struct CNoise {
  uint32_t state = 12345u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
  }
};

/// Counts of frame `frame` of `count`: a warm object moving over a cooler, slightly uneven
/// background, with a few counts of noise. `stream` 1 moves the object the other way round.
void RenderCounts(uint16_t* pixels, uint32_t frame, uint32_t count, uint32_t stream, CNoise& noise);

/// Centre of the object in frame `frame` of `count`.
void ObjectCentre(uint32_t frame, uint32_t count, uint32_t stream, double& x, double& y);
/// Radius of the calibrated scene's object: inside it every pixel is `kObjectCelsius` (with
/// the sensor's noise); its rim falls smoothly to the background over `kCalibratedRim` pixels.
constexpr double kCalibratedRadius = 40.0;
constexpr double kCalibratedRim = 40.0;
/// The calibrated scene's background runs from 18 to 24 °C across the image, but for a flat
/// `kBackgroundCelsius` patch of this radius around `kBackgroundPatchX`, `kBackgroundPatchY`.
constexpr double kBackgroundLowCelsius = 18.0;
constexpr double kBackgroundHighCelsius = 24.0;
constexpr double kBackgroundPatchX = 120.0;
constexpr double kBackgroundPatchY = 100.0;
constexpr double kBackgroundPatchRadius = 30.0;
/// Standard deviation of the calibrated scene's noise, kelvin (uniform, so never above
/// 0.087 K from the scene).
constexpr double kCalibratedNoise = 0.05;
/// Temperature (degrees Celsius) of pixel (x, y) of the calibrated scene in that frame,
/// noise left out.
double CalibratedCelsius(uint32_t x, uint32_t y, uint32_t frame, uint32_t count);

/// 30 frames a second: the FILETIME ticks (100 ns) from the first frame to frame `frame`, cut
/// to the tick. Taken from the index rather than summed from a rounded step, so that frame 30k
/// falls on a whole second.
constexpr int64_t FrameTicks(uint32_t frame) { return int64_t{frame} * 10000000 / 30; }
/// The time of frame `frame`: from --start when given, else from the writer's own start.
CDateTime FrameTime(const SOptions& options, const CDateTime& ownStart, uint32_t frame);

// One writer per format; each returns the exit status (0 written, 1 not). Those that take
// `written` set it to the paths they wrote; the others write OUTPUT itself.
int WriteFITS(const SOptions& options);
int WriteATS(const SOptions& options, std::vector<std::string>& written);
int WritePTW(const SOptions& options);

}  // namespace zvk::tools::sample
