// Fuzz target of the PNG readers: the picture decoder, with and without a background
// option, and the 16-bit sample reader with the buffer sizes it accepts.

#include "FuzzReplayMain.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/Png.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  zvk::CMemFile file;
  file.Attach(const_cast<unsigned char*>(data), size, false);
  zvk::IsPNG(&file);
  for (bool background : {false, true}) {
    zvk::CPropertyArray options;
    if (background) options["BackgroundColor"] = 0x102030;
    zvk::TypedImage image;
    zvk::LoadPNG(&file, options, image);
  }
  unsigned width = 0, height = 0;
  const bool sixteen = zvk::GetPNG16Info(&file, width, height);
  // The caller's buffer is sized from the header, as the single-image format does,
  // within what a fuzz input may ask for.
  const uint64_t pixels = uint64_t(width) * height;
  if (sixteen && pixels > 0 && pixels <= (1u << 20)) {
    std::vector<uint16_t> samples(4 * pixels);
    zvk::LoadPNG16(&file, samples.data(), unsigned(pixels));
    zvk::LoadPNG16(&file, samples.data(), unsigned(4 * pixels));
  }
  file.Detach();
  zvk::logger().Clear();
  return 0;
}
