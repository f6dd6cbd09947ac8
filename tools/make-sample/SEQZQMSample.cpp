// The sample as a SEQ-AFF-ZQM file: an AFF container with one image index of frame
// records, each a little-endian 568-byte header and the frame's pixels in whole rows.

#include <cstring>
#include <vector>

#include "SEQSamples.h"

namespace {

template <class T>
void Put(uint8_t* p, uint32_t at, T v) {
  std::memcpy(p + at, &v, sizeof v);
}

void PutBigEndian32(std::string& s, uint32_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) s[at + i] = static_cast<char>(v >> (24 - 8 * i));
}

}  // namespace

int WriteSEQZQMSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                      const std::function<void(uint16_t*, uint32_t)>& render,
                      const std::optional<zvk::CDateTime>& start) {
  const size_t record = 568 + size_t{width} * height * 2;
  // Header and one slot: type 1, subtype 3, version 100, every frame record behind it.
  std::string head(96, '\0');
  std::memcpy(head.data(), "AFF\0Velmora", 11);
  PutBigEndian32(head, 20, 100);
  PutBigEndian32(head, 24, 64);
  PutBigEndian32(head, 28, 1);
  PutBigEndian32(head, 32, 2);
  head[64 + 1] = 1;
  head[64 + 3] = 3;
  PutBigEndian32(head, 64 + 4, 100);
  PutBigEndian32(head, 64 + 8, 1);
  PutBigEndian32(head, 64 + 12, 96);
  PutBigEndian32(head, 64 + 16, static_cast<uint32_t>(record));
  PutBigEndian32(head, 64 + 24, frames);
  std::vector<uint16_t> pixels(size_t{width} * height);
  return WriteStagedRecords(output, head, frames, record, [&](uint8_t* r, uint32_t frame) {
    Put<uint16_t>(r, 0, 2);
    Put<uint16_t>(r, 2, static_cast<uint16_t>(width));
    Put<uint16_t>(r, 12, static_cast<uint16_t>(width - 1));
    Put<uint16_t>(r, 16, static_cast<uint16_t>(height - 1));
    const float objectValues[6] = {0.95f, 2.0f, 293.15f, 0.0f, 293.15f, 0.4f};
    std::memcpy(r + 44, objectValues, sizeof objectValues);
    // R, B and F of counts R / (exp(B / T) - F), the atmosphere transparent.
    const float constants[8] = {1.54e8f, 3000.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    std::memcpy(r + 68, constants, sizeof constants);
    Put<float>(r, 100, 400.0f);
    Put<float>(r, 104, 250.0f);
    std::memcpy(r + 112, "Velmora ZQM sample", 18);
    Put<float>(r, 272, 2.0f);  // adjustment gain 1 once halved
    Put<uint16_t>(r, 290, 65535);
    const SUnixTime t = UnixTime(start, frame, 1710504000u);
    Put<uint32_t>(r, 392, t.seconds);
    Put<uint32_t>(r, 396, t.milliseconds);
    Put<uint32_t>(r, 544, frame);
    render(pixels.data(), frame);
    std::memcpy(r + 568, pixels.data(), pixels.size() * 2);
  });
}
