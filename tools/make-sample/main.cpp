// make-sample: writes the synthetic recording the program opens by default: a warm object
// moving over a cooler, slightly uneven background, as 16-bit counts in a FITS file.
//
//   make-sample OUTPUT [--frames N] [--format FITS|SEQ-IDG|SEQ-AFF-ZQM|SEQ-AIDI|SEQ-VFF]
//
// OUTPUT is the file to write (".fts" is the extension the registry gives FITS, ".seq" the
// SEQ kinds); N is the number of 640 x 512 frames, 100 by default, 1 to 10000. The scene is the same on every
// run: the noise comes from a fixed-seed generator, so the file is reproducible byte for
// byte. Exit status: 0 written; 1 the file cannot be written; 2 the command line is wrong.

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <string_view>

#include "CommandLine.h"
#include "SEQSamples.h"
#include "SeqVffSample.h"
#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"

namespace {

constexpr uint32_t kWidth = 640;
constexpr uint32_t kHeight = 512;
constexpr uint32_t kMaxFrames = 10000;
constexpr double kPi = 3.14159265358979323846;

// Counts of the scene: a background near 7000 with a gentle slope, an object about 6000
// above it at its centre, and a few counts of noise.
constexpr double kBackground = 7000.0;
constexpr double kSlope = 900.0;
constexpr double kObjectPeak = 6000.0;
constexpr double kObjectRadius = 38.0;
constexpr double kNoise = 40.0;

// A small linear congruential generator: the same numbers on every platform.
struct CNoise {
  uint32_t state = 12345u;
  double Next() {
    state = state * 1664525u + 1013904223u;
    return static_cast<double>(state >> 8) / static_cast<double>(1u << 24) - 0.5;
  }
};

// Centre of the object in frame `frame` of `count`: one turn of an ellipse over the
// recording, so the last frame leads back to the first.
void ObjectCentre(uint32_t frame, uint32_t count, double& x, double& y) {
  const double t = 2.0 * kPi * frame / count;
  x = kWidth / 2.0 + 0.33 * kWidth * std::cos(t);
  y = kHeight / 2.0 + 0.28 * kHeight * std::sin(t);
}

void RenderFrame(uint16_t* pixels, uint32_t frame, uint32_t count, CNoise& noise) {
  double cx = 0.0, cy = 0.0;
  ObjectCentre(frame, count, cx, cy);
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

int Usage() {
  std::fprintf(stderr,
               "usage: make-sample OUTPUT [--frames N] [--format FITS|SEQ-IDG|SEQ-AFF-ZQM|SEQ-AIDI|SEQ-VFF]   (N from 1 to %u, "
               "100 by default)\n",
               kMaxFrames);
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) return Usage();
  const std::string output = argv[1];
  uint32_t frames = 100;
  std::string_view format = "FITS";
  for (int i = 2; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    if (option == "--frames") {
      if (!zvk::tools::ParseNumber(argv[i + 1], frames)) return Usage();
    } else if (option == "--format") {
      format = argv[i + 1];
    } else {
      return Usage();
    }
  }
  using TWriter = int (*)(const std::string&, uint32_t, uint32_t, uint32_t, const std::function<void(uint16_t*, uint32_t)>&);
  TWriter writer = nullptr;
  if (format == "SEQ-IDG") writer = &WriteSEQIDGSample;
  if (format == "SEQ-AFF-ZQM") writer = &WriteSEQZQMSample;
  if (format == "SEQ-AIDI") writer = &WriteSEQAIDISample;
  if (format == "SEQ-VFF") writer = &zvk::tools::WriteSeqVffSample;
  if (output.empty() || frames == 0 || frames > kMaxFrames || (format != "FITS" && writer == nullptr)) return Usage();
  if (writer != nullptr) {
    CNoise noise;
    return writer(output, frames, kWidth, kHeight,
                  [&](uint16_t* pixels, uint32_t frame) { RenderFrame(pixels, frame, frames, noise); });
  }

  zvk::TypedImage image;
  if (!image.Allocate(zvk::UInt16, kWidth, kHeight)) {
    std::fprintf(stderr, "make-sample: out of memory\n");
    return 1;
  }
  zvk::file::CFITSFile file;
  if (!file.Create(zvk::fileSystem(), output, kWidth, kHeight, zvk::UInt16)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", output.c_str());
    return 1;
  }
  CNoise noise;
  for (uint32_t frame = 0; frame < frames; ++frame) {
    RenderFrame(static_cast<uint16_t*>(image.data), frame, frames, noise);
    if (!file.PutFrame(image.view())) {
      std::fprintf(stderr, "make-sample: writing frame %u of %s failed\n", frame, output.c_str());
      file.Close();
      return 1;
    }
  }
  if (!file.Close()) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", output.c_str());
    return 1;
  }
  std::printf("%s: %u frames of %u x %u\n", output.c_str(), frames, kWidth, kHeight);
  return 0;
}
