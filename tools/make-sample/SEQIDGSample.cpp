// The sample as a SEQ-IDG recording, written by the format's writer: one 16-bit stream in
// counts with a Cyanel factory calibration whose range covers the scene.

#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

#include "SEQSamples.h"
#include "Sample.h"
#include "zvk/File.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

// Fills a set of description records, creates the file from them, then renders and puts one frame
// at a time. One pixel buffer serves the whole run, and the frame information stays in the record
// set, so setting its time before each put stamps that frame. The recording counts as written only
// once Finish succeeds; a failure at any stage prints a message and returns 1.
int WriteSEQIDGSample(const std::string& output, uint32_t frames, uint32_t width, uint32_t height,
                      const std::function<void(uint16_t*, uint32_t)>& render,
                      const std::optional<zvk::CDateTime>& start) {
  zvk::file::CReduceObjectArray records;
  auto source = records.GetSourceInfo(true);
  source->dataType = zvk::UInt16;
  source->pixelType = ::pixelUInt16;
  source->baseUnit = zvk::COUNTS;
  // The record keeps the size in 16 bits, so width and height must not exceed 65535.
  source->imageWidth = static_cast<uint16_t>(width);
  source->imageHeight = static_cast<uint16_t>(height);
  source->presets[0].available = true;
  source->presets[0].frameRate = 30.0f;
  source->presets[0].intTime = 1000.0;
  // Counts R / (exp(B / T) - F): about 7000 at 300 K and 17000 at 330 K.
  auto cal = std::make_shared<zvk::reduce::CCyanelFactoryCalReduceObject>();
  cal->preset = 0;
  cal->valid = true;
  cal->R = 1.54e8f;
  cal->B = 3000.0f;
  cal->F = 1.0f;
  cal->RBFGain = 1.0f;
  cal->AtmX = 1.0f;
  cal->GLens = 1.0f;
  // The warning and clip limits step outwards from the calibrated range by 5 K each: 250, 245, 240
  // at the cold end and 400, 405, 410 at the hot end.
  cal->TMin = 250.0f;
  cal->TMinWarn = 245.0f;
  cal->TMinClip = 240.0f;
  cal->TMax = 400.0f;
  cal->TMaxWarn = 405.0f;
  cal->TMaxClip = 410.0f;
  cal->TSTemp0 = cal->TSTemp1 = 303.15f;
  cal->TSTemp2 = 77.0f;
  std::strcpy(cal->spareText32, "Velmora sample");
  records.Add(cal);
  auto info = records.GetFrameInfo(0, true);

  zvk::file::CSEQImagerFile file;
  if (!file.Create(zvk::fileSystem(), output, records, 0)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", output.c_str());
    return 1;
  }
  std::vector<uint16_t> pixels(size_t{width} * height);
  // The view points into the buffer, so the vector must not be resized after this. Rows are
  // packed: a width of 640 gives 1280 bytes a row.
  const zvk::TypedImageView view{zvk::UInt16, pixels.data(), width, height, 1, uint64_t{width} * 2, 0};
  const zvk::CDateTime first =
      start.value_or(zvk::CDateTime(zvk::CDate(2024, 3, 15), zvk::CTime(12, 0, 0, 0, 0), zvk::CDateTime::Utc, std::nullopt));
  for (uint32_t frame = 0; frame < frames; ++frame) {
    render(pixels.data(), frame);
    // 30 frames a second from the start.
    info->time = zvk::CDateTime::FromTimestampFiletime(first.asFiletime() + zvk::tools::sample::FrameTicks(frame),
                                                       zvk::CDateTime::Utc, std::nullopt);
    if (!file.PutFrame(view, 0, records)) {
      std::fprintf(stderr, "make-sample: writing frame %u of %s failed\n", frame, output.c_str());
      return 1;  // the unfinished file is thrown away with the writer
    }
  }
  if (!file.Finish()) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", output.c_str());
    return 1;
  }
  file.Close();
  return 0;
}
