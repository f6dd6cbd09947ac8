// The whole per-frame step of a document's pipeline on uint16 recordings of 640 x 512 and
// 1280 x 1024: navigation to the next frame, the read from a recording held in memory,
// gain/offset correction with bad-pixel replacement, conversion to Kelvin, the statistics
// of the whole image and of three rectangles, one isotherm band, the PE scale, and the
// render to RGB24 through a colour palette, in the order the pipeline's owner runs it.
//
// The recording stores temperatures in degrees Celsius, so that the conversion is done by
// the system's own temperature converter; the correction and the conversion then take the
// reducer's two-call path (correct into a float frame, convert that frame).
//
// Beside it, memcpy of the 16-bit frame, on one thread and over rows on the pipeline's
// threads, in the same run. Every case runs on the default threads (0) and on one thread.
// The recording holds 8 distinct frames, read in turn, so each read copies a frame that
// is not the one in the buffers; with the pipeline's own buffers (corrected and converted
// floats, status bytes, index image, picture) a 1280 x 1024 step walks about 25 MB.
// A third case times each stage of the step apart (milliseconds per frame as counters).
// There is no OpenCV counterpart of the whole step.
#include <benchmark/benchmark.h>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchRecording.h"
#include "BenchThreads.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/Isotherm.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/Roi.h"

namespace {

using namespace zvk;
using zvk::ir::CFilePlayer;
using zvk::ir::CPipeline;

// The recording the registry opens by `key`, with its correction and the document's
// settings: Kelvin, three rectangles, one isotherm band, PE and a colour palette.
bool OpenDocument(CPipeline& pipeline, uint32_t w, uint32_t h) {
  if (!pipeline.Open(bench::AddBenchRecording(w, h))) return false;
  pipeline.setUnit(TEMPERATURE_FACTORY);
  pipeline.setTemperatureType(Kelvin);
  const double fw = w, fh = h;
  for (const reduce::SRectF r : {reduce::SRectF{fh * 0.1, fw * 0.1, fh * 0.4, fw * 0.3},
                                 reduce::SRectF{fh * 0.2, fw * 0.5, fh * 0.6, fw * 0.9},
                                 reduce::SRectF{fh * 0.5, fw * 0.05, fh * 0.95, fw * 0.6}})
    pipeline.rois().add(reduce::CreateRectRoi(pipeline.rois().NewName(reduce::ERoiType::Rect), r));
  // The warm region and a little more: about a tenth of the frame.
  pipeline.rois().add(reduce::CreateIntervalIsothermRoi(pipeline.rois().NewName(reduce::ERoiType::Isotherm),
                                                        TEMPERATURE_FACTORY, Kelvin, 273.15 + 58.0,
                                                        273.15 + 120.0));
  pipeline.SetScaleOptions(ir::EScaleMode::PE, 2, 5, 0, false);
  reduce::CPalette palette;
  if (!reduce::LoadBuiltinPalette(palette, "Ironbow")) return false;
  pipeline.SetPalette(&palette);
  return true;
}

void BM_PipelineStep(benchmark::State& state) {
  const auto w = static_cast<uint32_t>(state.range(0));
  const auto h = static_cast<uint32_t>(state.range(1));
  CBenchThreads threads(state.range(2));
  CPipeline pipeline;
  TypedImage rgb;
  if (!OpenDocument(pipeline, w, h)) {
    state.SkipWithError("the recording does not open");
    return;
  }
  uint32_t current = 0;
  // The first step sizes the index image and the stages' lists; only later ones count.
  if (!rgb.Allocate(RGB24, pipeline.renderedSize().width, pipeline.renderedSize().height) ||
      !bench::StepPipeline(pipeline, current, rgb) || !bench::StepPipeline(pipeline, current, rgb)) {
    state.SkipWithError("the frame step fails");
    return;
  }
  for (auto _ : state) {
    if (!bench::StepPipeline(pipeline, current, rgb)) {
      state.SkipWithError("the frame step fails");
      break;
    }
    benchmark::DoNotOptimize(rgb.data);
  }
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  test::FakeCatalogue().clear();
}

// The same step with each stage timed on its own, its share shown as a counter of
// milliseconds per frame, so that a slow step shows where its time goes.
void BM_PipelineStages(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto w = static_cast<uint32_t>(state.range(0));
  const auto h = static_cast<uint32_t>(state.range(1));
  CBenchThreads threads(state.range(2));
  CPipeline pipeline;
  TypedImage rgb;
  uint32_t current = 0;
  if (!OpenDocument(pipeline, w, h) ||
      !rgb.Allocate(RGB24, pipeline.renderedSize().width, pipeline.renderedSize().height) ||
      !bench::StepPipeline(pipeline, current, rgb) || !bench::StepPipeline(pipeline, current, rgb)) {
    state.SkipWithError("the frame step fails");
    return;
  }
  const uint32_t last = pipeline.numFrames() - 1;
  const std::function<bool()> stages[] = {
      [&] {
        bool outOfRange = false;
        return pipeline.NextFrame(current, -1, current, outOfRange, 0, last, CFilePlayer::kNoStepLimit, nullptr) ||
               pipeline.FirstFrame(-1, current, outOfRange, 0, last, CFilePlayer::kNoStepLimit, nullptr);
      },
      [&] { return pipeline.GetFrame(current); },
      [&] { return pipeline.Reduce(); },
      [&] { return pipeline.UpdateSegmentation(), true; },
      [&] { return pipeline.UpdateStats(), true; },
      [&] { return pipeline.UpdateScaledRanges(), true; },
      [&] { return pipeline.UpdateScale(); },
      [&] { return pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll), true; },
      [&] { return pipeline.RenderImage(rgb.view()); },
  };
  const char* names[] = {"1_navigate", "2_read", "3_reduce", "4_segment", "5_stats",
                         "6_ranges",   "7_scale", "8_isotherms", "9_render"};
  double seconds[std::size(stages)] = {};
  for (auto _ : state) {
    for (size_t i = 0; i < std::size(stages); ++i) {
      const Clock::time_point start = Clock::now();
      const bool ok = stages[i]();
      seconds[i] += std::chrono::duration<double>(Clock::now() - start).count();
      if (!ok) {
        state.SkipWithError("the frame step fails");
        return;
      }
    }
  }
  const double frames = static_cast<double>(state.iterations());
  for (size_t i = 0; i < std::size(stages); ++i) state.counters[names[i]] = 1000.0 * seconds[i] / frames;
  test::FakeCatalogue().clear();
}

// memcpy of one 16-bit frame into another buffer, on one thread, or over row ranges of
// about 16k pixels on the benchmark's threads.
void BM_MemcpyFrame16(benchmark::State& state) {
  const auto w = static_cast<uint32_t>(state.range(0));
  const auto h = static_cast<uint32_t>(state.range(1));
  CBenchThreads threads(state.range(2));
  const size_t row = size_t{w} * 2;
  std::vector<uint16_t> src(size_t{w} * h, 0x1234), dst(size_t{w} * h);
  const size_t grain = std::max<size_t>(1, 16384 / w);
  for (auto _ : state) {
    if (state.range(2) == 1) {
      std::memcpy(dst.data(), src.data(), row * h);
    } else {
      tbb::parallel_for(tbb::blocked_range<size_t>(0, h, grain), [&](const tbb::blocked_range<size_t>& r) {
        std::memcpy(dst.data() + r.begin() * w, src.data() + r.begin() * w, row * r.size());
      });
    }
    benchmark::DoNotOptimize(dst.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(row * h));
}

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "threads"});
  for (const int64_t threads : {0, 1}) {
    b->Args({640, 512, threads});
    b->Args({1280, 1024, threads});
  }
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_MemcpyFrame16)->Apply(Sizes);
BENCHMARK(BM_PipelineStep)->Apply(Sizes);
BENCHMARK(BM_PipelineStages)->Apply(Sizes);

}  // namespace
