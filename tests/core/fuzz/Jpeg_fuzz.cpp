// Fuzz target of the JPEG decoders. Under libFuzzer (clang with -fsanitize=fuzzer and
// ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput; otherwise the shared
// replay main feeds it the files named on the command line, as ctest does with the seeds.

#include "FuzzReplayMain.h"
#include "zvk/Jpeg.h"
#include "zvk/MemFile.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

// Decodes the input every way the library offers; whatever decodes is encoded again with
// the payload it carried, so the encoder sees every picture the decoder can produce.
void Exercise(const uint8_t* data, size_t size) {
  zvk::CMemFile in;
  // The stream only reads, so it may look at the caller's bytes directly.
  in.Attach(const_cast<uint8_t*>(data), size, false);
  if (zvk::IsJPEG(&in)) {
    zvk::TypedImage image;
    zvk::CMemFile payload;
    if (zvk::LoadJPEG(&in, image, &payload) && image.width * image.height <= (1u << 20)) {
      zvk::CMemFile out;
      payload.SeekToBegin();
      zvk::SaveJPEG(image.view(), &out, &payload, {});
    }
  }
  in.SeekToBegin();
  zvk::CMemFile radiometric;
  zvk::RadiometricJPEG(&in, &radiometric);
  std::vector<uint8_t> rows(size_t(1) << 20);
  zvk::JpegDecode(rows.data(), rows.size(), data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(data, size);
  return 0;
}
