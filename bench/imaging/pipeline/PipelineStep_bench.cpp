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
// Beside it, in the same run and on the same threads (TBB's and OpenCV's default, 0, and
// one thread): memcpy of the 16-bit frame, and memcpy of the bytes the step walks (about
// 36 bytes a pixel read plus written: the frame read from the recording and copied, the
// correction from 16 bits to float with its status bytes, the conversion float to float,
// the statistics, isotherm and scale reading the floats, the index image written and
// read, and the RGB24 picture; halved, 18 bytes a pixel), each over row ranges of about
// 16k pixels, hot (the same buffers each time) and cold (rotating through buffers beyond
// the last-level cache). At 1280 x 1024 the walk's two hot buffers hold 47 MB, more than
// a last-level cache of 32 MB, so its hot copy too comes largely from memory. The
// step itself reads a frame it has not read before each time, but its own buffers stay
// in the cache between frames.
// The recording holds 8 distinct frames, read in turn, so each read copies a frame that
// is not the one in the buffers; with the pipeline's own buffers (corrected and converted
// floats, status bytes, index image, picture) a 1280 x 1024 step walks about 25 MB.
// A third case times each stage of the step apart (microseconds per frame as counters: in
// milliseconds the stages of a few microseconds printed as "1.35m", easily read as 1.35 ms).
// The Staged cases run the same step with the reducer's frame pass off, so that each stage
// measures on its own as before the pass gathered the statistics and the isotherm in the
// correction's bands.
// There is no OpenCV counterpart of the whole step.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "../BenchRatios.h"
#include "../BenchYardsticks.h"
#include "BenchCpu.h"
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

// kStaged: the reducer's frame pass off, each stage measuring on its own (the step as it
// was before the pass measured in the correction's bands), for comparison in the same run.
template <bool kStaged>
void BM_PipelineStep(benchmark::State& state) {
  const auto w = static_cast<uint32_t>(state.range(0));
  const auto h = static_cast<uint32_t>(state.range(1));
  CBenchThreads threads(state.range(2));
  CPipeline pipeline;
  pipeline.reducer().framePass().setEnabled(!kStaged);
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
  const double cpuBefore = zvk::bench::ProcessCpuSeconds();
  for (auto _ : state) {
    if (!bench::StepPipeline(pipeline, current, rgb)) {
      state.SkipWithError("the frame step fails");
      break;
    }
    benchmark::DoNotOptimize(rgb.data);
  }
  const double frames = static_cast<double>(std::max<benchmark::IterationCount>(state.iterations(), 1));
  state.counters["frames/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  // Every thread's CPU time, the workers' waits at joins included: what eight threads cost
  // beside one for the same frames.
  state.counters["cpu_ms/frame"] = 1e3 * (zvk::bench::ProcessCpuSeconds() - cpuBefore) / frames;
  test::FakeCatalogue().clear();
}

// The same step with each stage timed on its own, its share shown as a counter of
// microseconds per frame, so that a slow step shows where its time goes.
template <bool kStaged>
void BM_PipelineStages(benchmark::State& state) {
  using Clock = std::chrono::steady_clock;
  const auto w = static_cast<uint32_t>(state.range(0));
  const auto h = static_cast<uint32_t>(state.range(1));
  CBenchThreads threads(state.range(2));
  CPipeline pipeline;
  pipeline.reducer().framePass().setEnabled(!kStaged);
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
  for (size_t i = 0; i < std::size(stages); ++i) state.counters[names[i]] = 1e6 * seconds[i] / frames;
  test::FakeCatalogue().clear();
}

// memcpy of `bytes` per pixel over row ranges of about 16k pixels on the benchmark's
// threads; range(3): bytes per pixel, range(4): 1 for cold.
void BM_Memcpy(benchmark::State& state) {
  const auto w = static_cast<size_t>(state.range(0));
  const auto h = static_cast<size_t>(state.range(1));
  CBenchThreads threads(state.range(2));
  const size_t bytes = w * h * size_t(state.range(3));
  const size_t count = state.range(4) ? zvk::bench::kColdBytes / (2 * bytes) + 1 : 1;
  // Blocks this large come from their own pages at the same offset in the page, so a
  // destination's stores would share the low 12 address bits with the source's loads and
  // stall them as if they overlapped (hot copies ran four times slower than cold ones).
  // Each destination starts half a page further on.
  constexpr size_t kShift = 2048;
  std::vector<std::vector<uint8_t>> src(count, std::vector<uint8_t>(bytes, 0x34)),
      dst(count, std::vector<uint8_t>(bytes + kShift));
  const size_t grain = std::max<size_t>(1, 16384 / w) * w * size_t(state.range(3));
  size_t i = 0;
  for (auto _ : state) {
    zvk::bench::ParallelCopy(dst[i].data() + kShift, src[i].data(), bytes, grain);
    benchmark::DoNotOptimize(dst[i].data());
    benchmark::ClobberMemory();
    i = (i + 1) % count;
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(2 * bytes));
}

const int64_t kSizes[][2] = {{640, 512}, {1280, 1024}};
// Bytes per pixel of the two memcpy yardsticks: the 16-bit frame, and the step's walk.
constexpr int64_t kFrameBytes = 2, kWalkBytes = 18;

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "threads"});
  for (const int64_t threads : {0, 1})
    for (const auto& size : kSizes) b->Args({size[0], size[1], threads});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

void MemcpySizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"w", "h", "threads", "bytes", "cold"});
  for (const int64_t threads : {0, 1})
    for (const auto& size : kSizes)
      for (const int64_t bytes : {kFrameBytes, kWalkBytes})
        for (const int64_t cold : {0, 1}) b->Args({size[0], size[1], threads, bytes, cold});
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}

BENCHMARK(BM_Memcpy)->Apply(MemcpySizes);
BENCHMARK_TEMPLATE(BM_PipelineStep, false)->Name("BM_PipelineStep")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_PipelineStep, true)->Name("BM_PipelineStepStaged")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_PipelineStages, false)->Name("BM_PipelineStages")->Apply(Sizes);
BENCHMARK_TEMPLATE(BM_PipelineStages, true)->Name("BM_PipelineStagesStaged")->Apply(Sizes);

std::vector<zvk::bench::SRatioTable> Tables() {
  zvk::bench::SRatioTable table{"The frame step: time and ratios to memcpy of the frame and of the step's walk, "
                                "hot and cold, on the same threads",
                                {"/frame hot", "/frame cold", "/walk hot", "/walk cold"},
                                {}};
  for (const int64_t threads : {0, 1})
    for (const auto& size : kSizes) {
      const std::string at = "/w:" + std::to_string(size[0]) + "/h:" + std::to_string(size[1]) +
                             "/threads:" + std::to_string(threads);
      auto memcpy = [&](int64_t bytes, int cold) {
        return "BM_Memcpy" + at + "/bytes:" + std::to_string(bytes) + "/cold:" + std::to_string(cold) + "/real_time";
      };
      table.rows.push_back({"BM_PipelineStep" + at + "/real_time",
                            {memcpy(kFrameBytes, 0), memcpy(kFrameBytes, 1), memcpy(kWalkBytes, 0),
                             memcpy(kWalkBytes, 1)}});
    }
  return {table};
}

}  // namespace

int main(int argc, char** argv) { return zvk::bench::RunWithRatios(argc, argv, Tables()); }
