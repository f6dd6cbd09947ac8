// Fuzz target of the radiometric JPEG scanners. Under libFuzzer (clang with
// -fsanitize=fuzzer and ZVK_LIBFUZZER defined) the engine calls LLVMFuzzerTestOneInput;
// otherwise the shared replay main feeds it the files named on the command line, as
// ctest does with the seeds.

#include "FuzzReplayMain.h"
#include "zvk/MemFile.h"
#include "zvk/RadiometricJpeg.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Runs every scanner; when a payload could be embedded, extracting it from the result
// must give it back byte for byte, whatever else the input held.
void Exercise(const uint8_t* data, size_t size) {
  zvk::CMemFile in;
  // The stream only reads, so it may look at the caller's bytes directly.
  in.Attach(const_cast<uint8_t*>(data), size, false);
  zvk::IsRadiometricJpeg(&in);
  in.SeekToBegin();
  zvk::RadiometricJpegType(&in);
  in.SeekToBegin();
  zvk::CMemFile extracted;
  zvk::ExtractRadiometricJpeg(&in, &extracted);

  static const char kPayload[] = "VFF\0fuzzing payload";
  zvk::CMemFile payload;
  payload.Write(kPayload, sizeof kPayload);
  payload.SeekToBegin();
  in.SeekToBegin();
  zvk::CMemFile embedded;
  if (!zvk::EmbedRadiometricJpeg(&payload, &in, &embedded)) return;
  embedded.SeekToBegin();
  zvk::CMemFile again;
  if (!zvk::ExtractRadiometricJpeg(&embedded, &again) || again.size() != sizeof kPayload ||
      std::memcmp(again.data(), kPayload, sizeof kPayload) != 0) {
    std::fprintf(stderr, "embedded payload does not come back\n");
    std::abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Exercise(data, size);
  return 0;
}
