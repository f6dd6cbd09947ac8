// The raw-frame loops and the filters as a filter program for filters_ref.py: the frame
// comes on standard input, the decoded bytes go to standard output; exit 1 when the call
// refuses.
//   adjust gray|rgb|yuy2 W H L T R B SHIFT MASK INTERLACED FLIPH FLIPV
//   yuy2 REVERSE | uyvy

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "zvk/PixelType.h"
#include "zvk/reduce/AdjustFrameData.h"
#include "zvk/reduce/YUVToRGB.h"

namespace {

std::vector<uint8_t> ReadAll() {
  std::vector<uint8_t> bytes;
  std::vector<char> chunk(1 << 20);
  size_t n;
  while ((n = std::fread(chunk.data(), 1, chunk.size(), stdin)) > 0) bytes.insert(bytes.end(), chunk.begin(), chunk.begin() + n);
  return bytes;
}

int Write(const std::vector<uint8_t>& bytes) {
  return std::fwrite(bytes.data(), 1, bytes.size(), stdout) == bytes.size() ? 0 : 2;
}

int Adjust(char** a) {
  const std::string kind = a[0];
  const zvk::SGuid type = kind == "gray" ? pixelGrayscale : kind == "rgb" ? pixelRGB : pixelYUV;
  const int w = std::atoi(a[1]), h = std::atoi(a[2]);
  const zvk::SRect margins{std::atoi(a[3]), std::atoi(a[4]), std::atoi(a[5]), std::atoi(a[6])};
  const std::vector<uint8_t> frame = ReadAll();
  std::vector<uint8_t> image(size_t(w) * h * (kind == "gray" ? 2 : 3), 0);
  if (!zvk::reduce::AdjustFrameData(image, frame, w, h, type, margins, std::atoi(a[7]), std::atoi(a[8]),
                                    a[9][0] == '1', a[10][0] == '1', a[11][0] == '1'))
    return 1;
  return Write(image);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) return 3;
  const std::string mode = argv[1];
  if (mode == "adjust" && argc == 14) return Adjust(argv + 2);
  if ((mode == "yuy2" && argc == 3) || mode == "uyvy") {
    const std::vector<uint8_t> frame = ReadAll();
    std::vector<uint8_t> rgb(frame.size() / 2 * 3, 0);
    const auto pixels = static_cast<int32_t>(frame.size() / 2);
    if (mode == "yuy2") {
      zvk::YUVToRGB(rgb.data(), frame.data(), pixels, argv[2][0] == '1');
    } else {
      zvk::UYVYToRGB(rgb.data(), frame.data(), pixels);
    }
    return Write(rgb);
  }
  return 3;
}
