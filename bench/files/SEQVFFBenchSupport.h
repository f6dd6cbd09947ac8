#pragma once
// The raw 1280 x 1024 SEQ-VFF sequences the SEQ-VFF benchmarks read and change, written
// by the system's own writer with a Norrvik factory calibration.

#include <cstdint>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/files/SEQVFFImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/NorrvikReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace zvk::bench {

constexpr uint32_t kSeqWidth = 1280, kSeqHeight = 1024;
constexpr uint64_t kSeqFrameBytes = uint64_t{kSeqWidth} * kSeqHeight * 2;
/// Where the first frame's pixels start: behind the first record's header with its eight
/// slots and the basic data.
constexpr uint64_t kSeqFirstPixels = 320 + 2460;
/// The size of every later record (header with four slots, basic data, pixels).
constexpr uint64_t kSeqRecordBytes = kSeqFrameBytes + 192 + 2460;

/// Writes `frames` frames to `path`, pixel `i` of frame `f` being `pixel(i, f)`.
template <class Pixel>
bool WriteRawSequence(const std::string& path, uint32_t frames, Pixel pixel) {
  file::CReduceObjectArray records;
  auto source = records.GetSourceInfo(true);
  source->imageWidth = kSeqWidth;
  source->imageHeight = kSeqHeight;
  records.GetObjectByType<reduce::CNorrvikFactoryCalReduceObject>(0, true)->valid = true;
  records.GetObjectByType<reduce::CNorrvikCameraInfoReduceObject>(-1, true)->basicData.bytes[0] = 2;
  records.GetFrameInfo(0, true);
  file::CSEQVFFImagerFile writer;
  if (!writer.Create(fileSystem(), path, records, 0)) return false;
  std::vector<uint16_t> frame(size_t{kSeqWidth} * kSeqHeight);
  for (uint32_t f = 0; f < frames; ++f) {
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = pixel(i, f);
    if (!writer.PutFrame({UInt16, frame.data(), kSeqWidth, kSeqHeight, 1, kSeqWidth * 2, 0}, 0, records)) return false;
  }
  writer.Close();
  return fileSystem()->GetInfo(path).size ==
         static_cast<int64_t>(kSeqFirstPixels + kSeqFrameBytes + (frames - 1) * kSeqRecordBytes);
}

}  // namespace zvk::bench
