// The sample as an SFMOV movie: one SAF header and the raw little-endian frames after it,
// written aside and put in place only once complete.

#include "SFMOVSample.h"

#include <cstdio>
#include <vector>

#include "zvk/File.h"
#include "zvk/StagedFile.h"
#include "zvk/reduce/SAFFile.h"

int WriteSFMOVSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                     const std::function<void(uint16_t*, uint32_t)>& render) {
  zvk::CSAFFile header;
  header.New(false);
  header.SetTagValue("KeyWrd", "IMG");
  header.SetTagValue("xPixls", std::to_string(width));
  header.SetTagValue("yPixls", std::to_string(height));
  header.SetTagValue("DaType", "UInt16");
  header.SetTagValue("BytOrd", "LH");
  header.SetTagValue("SUBFRAME", "0");
  header.SetTagValue("NumDPs", std::to_string(frames));
  header.SetTagValue("zqxCameraName", "Velmora sample");
  header.SetTagValue("FRate", "30");

  zvk::CStagedFile staging;
  std::unique_ptr<zvk::IFile> file = staging.Open(zvk::fileSystem(), output, 0x38);
  if (!file) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", output.c_str());
    return 1;
  }
  unsigned dataPosition = 0;
  bool ok = header.SaveTo(file.get(), dataPosition, false);
  ok = ok && file->Seek(dataPosition, 1) == static_cast<int64_t>(dataPosition);
  std::vector<uint16_t> pixels(size_t{width} * height);
  for (uint32_t frame = 0; ok && frame < frames; ++frame) {
    render(pixels.data(), frame);
    ok = file->WriteBytes(pixels.data(), static_cast<uint32_t>(pixels.size() * 2));
  }
  if (!ok) {
    staging.Discard(std::move(file));
    std::fprintf(stderr, "make-sample: writing %s failed\n", output.c_str());
    return 1;
  }
  if (!staging.Commit(std::move(file))) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", output.c_str());
    return 1;
  }
  std::printf("%s: %u frames of %u x %u\n", output.c_str(), frames, width, height);
  return 0;
}
