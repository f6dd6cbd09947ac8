// The PTW sample: 16-bit counts of the scene in one file.

#include <cstdio>
#include <vector>

#include "Sample.h"
#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/TypedData.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::tools::sample {

// Describes the stream, the camera and the frame in one record array, which Create and each
// PutFrame receive; frame times reach the writer through that array, not through an argument of
// their own.
int WritePTW(const SOptions& options) {
  reduce::CReduceObjectArray records;
  auto info = records.GetSourceInfoForStream(0, true);
  info->valid = true;
  info->dataType = UInt16;
  info->pixelType = pixelUInt16;
  info->imageWidth = info->frameWidth = info->packetWidth = kWidth;
  info->imageHeight = info->frameHeight = info->packetHeight = kHeight;
  info->presets[0].available = true;
  info->presets[0].frameRate = 30.0f;
  info->presets[0].intTime = 1.0;
  auto camera = std::make_shared<reduce::CLorvaneCameraInfoReduceObject>();
  camera->valid = true;
  // The array's own size bounds the copy: a longer name would be cut and still end in a null.
  std::snprintf(camera->CameraName, sizeof(camera->CameraName), "Velmora sample");
  records.Add(camera);
  auto frameInfo = records.GetFrameInfoForStream(0, 0, true);
  auto lorvane = records.GetObjectByTypeForStream<reduce::CLorvaneFrameInfoReduceObject>(0, 0, true);
  lorvane->valid = true;
  lorvane->IntegrationTime = 1000;
  file::CPTWImagerFile ptw;
  if (!ptw.Create(fileSystem(), options.output, records, 0)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", options.output.c_str());
    return 1;
  }
  std::vector<uint16_t> pixels(uint64_t{kWidth} * kHeight);
  // The view borrows the vector's memory, so the vector must not be resized while frames are
  // written. A row is 640 * 2 = 1280 bytes, the image 1280 * 512 = 655360.
  const TypedImageView view{UInt16, pixels.data(), kWidth, kHeight, 1, kWidth * 2, uint64_t{kWidth} * kHeight * 2};
  const CDateTime start(CDate(2024, 6, 1), CTime(12, 0, 0, 0, 0), CDateTime::Utc, std::nullopt);
  CNoise noise;
  for (uint32_t frame = 0; frame < options.frames; ++frame) {
    RenderCounts(pixels.data(), frame, options.frames, 0, noise);
    // Set before PutFrame, so that the records handed over hold this frame's time: frame 45 falls
    // 15000000 ticks, 1.5 s, after the start.
    frameInfo->time = FrameTime(options, start, frame);
    if (!ptw.PutFrame(view, 0, records)) {
      std::fprintf(stderr, "make-sample: writing frame %u of %s failed\n", frame, options.output.c_str());
      return 1;
    }
  }
  // A failed Finish gives status 1 even when PutFrame took every frame.
  if (!ptw.Finish()) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", options.output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zvk::tools::sample
