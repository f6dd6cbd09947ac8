#pragma once
// The benchmarks' recording: uint16 frames of a warm spot on a gradient, in degrees Celsius
// (14-bit counts of 0.01 degrees), with a per-pixel gain/offset correction, held in memory
// and listed in the tests' fake catalogue under a key, so that the pipeline and a document
// open it as they would a file. The frames are copied from memory in bands on the
// scheduler's threads, as the movie readers read theirs from a file (the fake's per-pixel
// generator would cost more than the step being measured); beside it, the frame step of a
// document as its worker runs it. It holds 8 distinct frames, read in turn, so that each
// read copies a frame that is not the one in the buffers.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "FakeImagerFile.h"
#include "zvk/ParallelRanges.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/CorrectionReduceObject.h"

namespace zvk::bench {

constexpr uint32_t kDistinctFrames = 8;
constexpr size_t kReadBandBytes = 512 * 1024;
constexpr uint32_t kRecordingFrames = 1000;

// Degrees Celsius: 14-bit counts of 0.01 degrees under the correction's default clamp.
inline uint16_t Scene(uint32_t f, uint32_t x, uint32_t y, uint32_t w, uint32_t h) {
  const uint32_t noise = ((x + 31 * f) * 2654435761u ^ (y * 40503u)) >> 26;
  const int64_t dx = int64_t{x} - w * 2 / 3, dy = int64_t{y} - h / 3;
  const bool warm = dx * dx + dy * dy < int64_t{w / 8} * (w / 8);
  return static_cast<uint16_t>(2000 + 3000 * x / w + 1000 * y / h + noise + (warm ? 4000 : 0) + 10 * f);
}

// A stream that copies its frames from memory in bands, as a movie reader reads its file.
class CMemoryStream : public test::CFakeImagerStream {
 public:
  CMemoryStream(uint32_t width, uint32_t height) {
    w = width;
    h = height;
    base = TEMPERATURE_FACTORY;
    baseTemp = Celsius;
    adBits = 14;
    presets.assign(kRecordingFrames, 0);
    m_frames.resize(kDistinctFrames);
    for (uint32_t f = 0; f < kDistinctFrames; ++f) {
      m_frames[f].resize(size_t{w} * h);
      for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) m_frames[f][size_t{y} * w + x] = Scene(f, x, y, w, h);
    }
  }

  bool GetFrame(TypedImageView dst, unsigned frame, uint8_t& preset, reduce::CReduceObjectArray& records) override {
    file::IPendingFrameRead* pending = nullptr;
    return GetFrameDeferred(dst, frame, preset, records, pending) && pending->ReadAll();
  }

  // The rows are copied when asked for, as a movie reader reads them from its file.
  bool GetFrameDeferred(TypedImageView dst, unsigned frame, uint8_t& preset, reduce::CReduceObjectArray& records,
                        file::IPendingFrameRead*& pending) override {
    pending = nullptr;
    if (frame >= numFrames() || dst.data == nullptr || dst.type != UInt16 || dst.width != w || dst.height != h ||
        dst.rowStride < uint64_t{w} * 2)
      return false;
    preset = 0;
    if (auto info = records.GetFrameInfoForStream(recordStream, 0, true)) {
      info->time = timeAt(frame);
      info->frame = frame;
    }
    m_rows = CRows(dst, m_frames[frame % kDistinctFrames].data());
    pending = &m_rows;
    return true;
  }

 private:
  class CRows final : public file::IPendingFrameRead {
   public:
    CRows() = default;
    CRows(TypedImageView dst, const uint16_t* src) : m_dst(dst), m_src(src) {}
    bool ReadRows(unsigned firstRow, unsigned endRow) override {
      const size_t rowBytes = size_t{m_dst.width} * 2;
      for (size_t y = firstRow; y < std::min<size_t>(endRow, m_dst.height); ++y)
        std::memcpy(static_cast<uint8_t*>(m_dst.data) + y * m_dst.rowStride, m_src + y * m_dst.width, rowBytes);
      return true;
    }
    // In bands of rows on the scheduler's threads, as the movie readers read a frame from
    // their file in bands of about 512 KiB.
    bool ReadAll() override {
      const size_t rows = std::max<size_t>(1, kReadBandBytes / (size_t{m_dst.width} * 2));
      ForEachRangeIsolated(m_dst.height, rows, [&](size_t first, size_t end) {
        ReadRows(static_cast<unsigned>(first), static_cast<unsigned>(end));
      });
      return true;
    }

   private:
    TypedImageView m_dst;
    const uint16_t* m_src = nullptr;
  };
  CRows m_rows;

  std::vector<std::vector<uint16_t>> m_frames;
};

// Gains and offsets that vary per pixel, and one pixel in a thousand replaced by its
// neighbour.
inline void AddCorrection(reduce::CReduceObjectArray& records, uint32_t w, uint32_t h) {
  auto correction = records.GetCorrection(0, true);
  correction->Create(w, h, 0, reduce::CCorrectionReduceObject::TABLE_ALL);
  const uint32_t n = w * h;
  for (uint32_t i = 0; i < n; ++i) {
    correction->gains[i] = 0.97f + static_cast<float>(i % 61) * 0.001f;
    correction->offsets[i] = static_cast<int16_t>(static_cast<int>(i % 41) - 20);
  }
  for (uint32_t i = 1; i < n; i += 997) {
    correction->badPixelFlags[i] = 1;
    correction->badPixelMap[i] = i - 1;
  }
}

/// Lists a recording of w x h frames in the fake catalogue; the answer is its key.
inline std::string AddBenchRecording(uint32_t w, uint32_t h) {
  const std::string key = "bench-recording-" + std::to_string(w) + "x" + std::to_string(h);
  auto recording = std::make_shared<test::CFakeImagerFile>();
  recording->streams[0] = std::make_unique<CMemoryStream>(w, h);
  recording->addRecords = [w, h](reduce::CReduceObjectArray& records) { AddCorrection(records, w, h); };
  test::FakeCatalogue()[key] = recording;
  return key;
}

// One frame step after `current`, wrapping at the end; false where the owner would stop.
inline bool StepPipeline(ir::CPipeline& pipeline, uint32_t& current, TypedImage& rgb) {
  uint32_t frame = 0;
  bool outOfRange = false;
  const uint32_t last = pipeline.numFrames() - 1;
  if (!pipeline.NextFrame(current, -1, frame, outOfRange, 0, last, ir::CFilePlayer::kNoStepLimit, nullptr) &&
      !pipeline.FirstFrame(-1, frame, outOfRange, 0, last, ir::CFilePlayer::kNoStepLimit, nullptr))
    return false;
  current = frame;
  if (!pipeline.GetFrame(frame) || !pipeline.Reduce()) return false;
  pipeline.UpdateSegmentation();
  pipeline.UpdateStats();
  pipeline.UpdateScaledRanges();
  if (!pipeline.UpdateScale()) return false;
  pipeline.UpdateIsotherms(ir::CPipeline::UpdateScope::ScopeAll);
  return pipeline.RenderImage(rgb.view());
}

}  // namespace zvk::bench
