// The FITS sample: 16-bit counts of the scene.

#include <cstdio>

#include "Sample.h"
#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/FITSImagerFile.h"

namespace zvk::tools::sample {

// Each frame is rendered into the same image buffer and handed to the writer before the next one
// overwrites it, so one allocation serves the whole recording.
int WriteFITS(const SOptions& options) {
  TypedImage image;
  if (!image.Allocate(UInt16, kWidth, kHeight)) {
    std::fprintf(stderr, "make-sample: out of memory\n");
    return 1;
  }
  file::CFITSFile file;
  if (!file.Create(fileSystem(), options.output, kWidth, kHeight, UInt16)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", options.output.c_str());
    return 1;
  }
  // One generator serves the whole loop: its state carries over, so the noise differs between
  // frames yet repeats on each run.
  CNoise noise;
  for (uint32_t frame = 0; frame < options.frames; ++frame) {
    RenderCounts(static_cast<uint16_t*>(image.data), frame, options.frames, 0, noise);
    if (!file.PutFrame(image.view())) {
      std::fprintf(stderr, "make-sample: writing frame %u of %s failed\n", frame, options.output.c_str());
      file.Close();
      return 1;
    }
  }
  // Status 0 needs a successful close too.
  if (!file.Close()) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", options.output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zvk::tools::sample
