// The sample recording as a SEQ-VFF sequence, written through the format's own writer.
// Its calibration maps the scene's counts (about 7000 to 13000) onto roughly 27 to 72 °C.

#include "SeqVffSample.h"

#include <cstdio>
#include <cstring>

#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/TypedData.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::tools::sample {

namespace {

using namespace reduce;

// Copies the raw bytes of `v` to byte offset `at`, in the machine's byte order and with no check
// against the buffer's size. T decides how many bytes are written, so an integer literal needs its
// type spelled out: Put(b, 0, 2) would write an int, usually four bytes, where Put<uint16_t>
// writes two.
template <class T>
void Put(SBasicData& b, size_t at, T v) {
  std::memcpy(b.bytes + at, &v, sizeof v);
}

// Fills the records that Create needs, or gives false when one of them cannot be had. The
// calibration record is set first and its constants are copied from there into the basic data, so
// a value changed once changes in both places.
bool DescribeRecording(CReduceObjectArray& records, uint32_t width, uint32_t height) {
  auto source = records.GetSourceInfo(true);
  auto cal = records.GetObjectByType<CNorrvikFactoryCalReduceObject>(0, true);
  auto camera = records.GetObjectByType<CNorrvikCameraInfoReduceObject>(-1, true);
  if (!source || !cal || !camera) return false;
  source->dataType = UInt16;
  source->imageWidth = static_cast<uint16_t>(width);
  source->imageHeight = static_cast<uint16_t>(height);
  source->camera = "K415";
  cal->offset = 0;
  cal->gain = 1.0f;
  cal->minCounts = 1;
  cal->maxCounts = 65534;
  cal->R = 737800.0f;
  cal->B = 1400.0f;
  cal->F = 1.0f;
  cal->atmAlpha1 = cal->atmAlpha2 = 0.01f;
  cal->atmBeta1 = cal->atmBeta2 = -0.002f;
  cal->atmX = 1.0f;
  // Kelvin: 150 °C at the top and -40 °C at the bottom, hard and soft limits alike.
  cal->hardUpperLimit = cal->softUpperLimit = 423.15f;
  cal->hardLowerLimit = cal->softLowerLimit = 233.15f;
  cal->valid = true;
  // The camera information carries the same constants in the basic data, where the
  // reader finds them again.
  SBasicData& b = camera->basicData;
  Put<uint16_t>(b, 0, 2);
  const float objectParams[] = {1.0f, 2.0f, 293.15f, 293.15f, 293.15f, 1.0f, 1.0f, 0.5f};
  // The floats lie four bytes apart: the first at 32, the eighth at 32 + 4 * 7 = 60, so the block
  // ends before byte 64.
  for (size_t i = 0; i < std::size(objectParams); ++i) Put(b, 32 + 4 * i, objectParams[i]);
  Put(b, 88, cal->R);
  Put(b, 92, cal->B);
  Put(b, 96, cal->F);
  const float atmosphere[] = {cal->atmAlpha1, cal->atmAlpha2, cal->atmBeta1, cal->atmBeta2, cal->atmX};
  for (size_t i = 0; i < std::size(atmosphere); ++i) Put(b, 112 + 4 * i, atmosphere[i]);
  Put(b, 144, cal->hardUpperLimit);  // the calibrated range
  Put(b, 148, cal->hardLowerLimit);
  Put(b, 152, cal->hardUpperLimit);
  Put(b, 156, cal->hardLowerLimit);
  Put(b, 160, cal->softUpperLimit);
  Put(b, 164, cal->softLowerLimit);
  // Four characters without a terminating null, the same name as in the source record.
  std::memcpy(b.bytes + 212, "K415", 4);
  Put(b, 776, cal->offset);
  Put(b, 780, cal->gain);
  // Two bytes each, whatever type the members have: a wider value at 784 would run into the one at
  // 786.
  Put<uint16_t>(b, 784, cal->minCounts);
  Put<uint16_t>(b, 786, cal->maxCounts);
  Put<uint16_t>(b, 1124, 30);
  camera->valid = true;
  return true;
}

}  // namespace

int WriteSEQVFF(const SOptions& options) {
  const std::string& output = options.output;
  const uint32_t width = kWidth, height = kHeight;
  CReduceObjectArray records;
  TypedImage image;
  if (!DescribeRecording(records, width, height) || !image.Allocate(UInt16, width, height)) {
    std::fprintf(stderr, "make-sample: out of memory\n");
    return 1;
  }
  file::CSEQVFFImagerFile seq;
  if (!seq.Create(fileSystem(), output, records, 0)) {
    std::fprintf(stderr, "make-sample: cannot create %s\n", output.c_str());
    return 1;
  }
  auto info = records.GetFrameInfo(0, true);
  // A fixed start, so that the file is the same on every run; frames 1/30 s apart.
  const CDateTime start(CDate(2026, 1, 15), CTime(12, 0, 0, 0, 0), CDateTime::Utc, std::nullopt);
  CNoise noise;
  for (uint32_t frame = 0; frame < options.frames; ++frame) {
    RenderCounts(static_cast<uint16_t*>(image.data), frame, options.frames, 0, noise);
    // PutFrame takes the time from `records`, so it has to be in place before the call. Frame 1 is
    // 333333 ticks after the start, the fraction cut off, and frame 30 exactly one second.
    info->time = FrameTime(options, start, frame);
    if (!seq.PutFrame(image.view(), 0, records)) {
      std::fprintf(stderr, "make-sample: writing frame %u of %s failed\n", frame, output.c_str());
      return 1;
    }
  }
  if (!seq.Finish()) {
    std::fprintf(stderr, "make-sample: %s could not be completed\n", output.c_str());
    return 1;
  }
  return 0;
}

}  // namespace zvk::tools::sample
