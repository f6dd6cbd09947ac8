// The sample as a little-endian SEQ-AIDI file ("DI01"): frame records of the four header
// blocks and the pixels, written through a staged file.

#include <cstring>
#include <vector>

#include "SEQSamples.h"

namespace {

template <class T>
void Put(uint8_t* p, uint32_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

}  // namespace

int WriteSEQAIDISample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                       const std::function<void(uint16_t*, uint32_t)>& render,
                       const std::optional<zvk::CDateTime>& start) {
  constexpr uint32_t kControl = 512, kSW = 4608, kHW = 5110, kPixels = 5120;
  const size_t record = kPixels + size_t{width} * height * 2;
  std::vector<uint16_t> pixels(size_t{width} * height);
  return WriteStagedRecords(output, std::string(), frames, record, [&](uint8_t* r, uint32_t frame) {
    std::memcpy(r, "DI01", 5);
    Put<uint32_t>(r, 10, kPixels);
    Put<uint32_t>(r, 14, kControl);
    Put<uint32_t>(r, 18, kSW);
    Put<uint32_t>(r, 22, kHW);
    Put<uint16_t>(r, 26, static_cast<uint16_t>(height));
    Put<uint16_t>(r, 28, static_cast<uint16_t>(width));
    std::memcpy(r + 30, "Velmora AIDI sample", 19);
    // R, B and F of counts R / (exp(B / T) - F), the atmosphere transparent; the camera
    // counts in 12 bits, so the scene is a quarter of the others' counts.
    Put<float>(r, 170, 3.85e7f);
    Put<float>(r, 174, 3000.0f);
    Put<float>(r, 178, 1.0f);
    Put<float>(r, 206, 1.0f);
    Put<float>(r, 210, 400.0f);
    Put<float>(r, 214, 250.0f);
    const double objectValues[6] = {293.15, 293.15, 0.95, 2.0, 1.0, 0.4};
    std::memcpy(r + kControl + 2024, objectValues, sizeof objectValues);
    // Seconds six hours ahead of UTC, as the format counts them.
    const SUnixTime t = UnixTime(start, frame, 1710504000u);
    Put<uint32_t>(r, kSW + 8, t.seconds + 21600u);
    Put<uint32_t>(r, kSW + 12, t.milliseconds);
    render(pixels.data(), frame);
    for (uint16_t& p : pixels) p = static_cast<uint16_t>(p >> 2);
    std::memcpy(r + kPixels, pixels.data(), pixels.size() * 2);
  });
}
