// The PE colour pass's and the palette render's per-pixel loops on one thread over a
// 1280 x 1024 frame, in their baseline and AVX2 builds, beside memcpy of the bytes they read
// and the nearest OpenCV calls (cv::LUT for a table lookup per pixel, cv::applyColorMap for
// indexes to colours).

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include "../BenchRatios.h"
#include "tonemap/ColourLoops.h"

namespace {

using namespace zvk::ir::colourloops;

constexpr int kW = 1280, kH = 1024;
// 1,310,720 pixels, exactly 640 blocks of 2048; the block loop in BM_ColoursAndTops has no tail
// case and relies on this.
constexpr size_t kN = size_t{kW} * kH;

// Levels over about 5000 of the 65536, as a float frame's PE rescaling gives them, with
// one level in twenty flagged as its colour's top one.
struct SFrame {
  std::vector<uint16_t> levels = std::vector<uint16_t>(kN);
  // A 16-bit level reaches only the first 65536 entries.
  std::vector<uint16_t> marks = std::vector<uint16_t>(65537);
  std::vector<uint8_t> index = std::vector<uint8_t>(kN);
  // Three bytes a pixel for the palette render; the one-byte outputs use the first third.
  std::vector<uint8_t> out = std::vector<uint8_t>(size_t{3} * kN);
  std::vector<uint32_t> packed = std::vector<uint32_t>(256);
  std::vector<uint32_t> tops = std::vector<uint32_t>(kN + 8);
  SFrame() {
    // The fixed seed gives each run of the same build the same frame.
    std::mt19937 random(7);
    std::normal_distribution<double> spread(30000.0, 900.0);
    for (size_t i = 0; i < kN; ++i) {
      const double l = spread(random);
      // Clamped before the cast, since converting a double outside the 16-bit range is undefined.
      levels[i] = static_cast<uint16_t>(l < 0 ? 0 : l > 65535 ? 65535 : l);
    }
    // Twenty neighbouring levels share a colour, and the colours repeat every 5120 levels. Levels
    // 30000 to 30019 give 1500 % 256 = 220, and only 30019 (remainder 19) also carries kTopMark.
    for (size_t l = 0; l < marks.size(); ++l)
      marks[l] = static_cast<uint16_t>((l / 20) % 256 | (l % 20 == 19 ? kTopMark : 0));
    // Keeps the low eight bits of each pixel's mark, so levels and marks must be filled first.
    for (size_t i = 0; i < kN; ++i) index[i] = static_cast<uint8_t>(marks[levels[i]]);
    // Three bytes from the lowest up: k = 100 packs 100, 155 and 700 % 256 = 188, the same triple
    // BM_OpenCV_ApplyColorMap puts in its map.
    for (uint32_t k = 0; k < 256; ++k) packed[k] = k | (255 - k) << 8 | (k * 7 % 256) << 16;
  }
};

// Built on the first call, which each benchmark makes before its timed loop. The benchmarks share
// the one frame and overwrite out, but leave levels, marks and index as built.
SFrame& Frame() {
  static SFrame frame;
  return frame;
}

// Sets the choice on every call, before fetching the loops, so that a run does not depend on the
// argument of the run before it.
const SColourLoops& Build(int64_t avx2) {
  EnableAvx2ColourLoops(avx2 != 0);
  return ColourLoops();
}

void BM_ColoursAndTops(benchmark::State& state) {
  SFrame& f = Frame();
  const SColourLoops& loops = Build(state.range(0));
  for (auto _ : state) {
    size_t tops = 0;
    // Each block passes the start of tops again, so the list is reused while the returned counts
    // add up over the frame.
    for (size_t b = 0; b < kN; b += 2048)
      tops += loops.coloursAndTops(f.out.data() + b, f.levels.data() + b, f.marks.data(), 2048, f.tops.data());
    benchmark::DoNotOptimize(tops);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kN * 2));
}

void BM_PaletteRows(benchmark::State& state) {
  SFrame& f = Frame();
  const SColourLoops& loops = Build(state.range(0));
  for (auto _ : state) {
    for (int r = 0; r < kH; ++r)
      loops.paletteRow(f.out.data() + size_t{3} * kW * r, f.index.data() + size_t{kW} * r, f.packed.data(), kW);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * kN * 3));
}

// memcpy of `bytes per pixel` x the frame's pixels.
void BM_Memcpy(benchmark::State& state) {
  const size_t bytes = kN * static_cast<size_t>(state.range(0));
  std::vector<uint8_t> src(bytes, 1), dst(bytes);
  for (auto _ : state) {
    std::memcpy(dst.data(), src.data(), bytes);
    benchmark::ClobberMemory();
  }
}

void BM_OpenCV_LUT(benchmark::State& state) {
  SFrame& f = Frame();
  // This setting is process-wide; it keeps OpenCV on one thread like the loops it is compared
  // with.
  cv::setNumThreads(1);
  const cv::Mat src(kH, kW, CV_8U, f.index.data());
  // dst wraps the frame's buffer; as its size and type already match the result, OpenCV writes
  // there and allocates nothing in the timed loop.
  cv::Mat lut(1, 256, CV_8U), dst(kH, kW, CV_8U, f.out.data());
  for (int k = 0; k < 256; ++k) lut.at<uint8_t>(k) = static_cast<uint8_t>(255 - k);
  for (auto _ : state) {
    cv::LUT(src, lut, dst);
    benchmark::ClobberMemory();
  }
}

void BM_OpenCV_ApplyColorMap(benchmark::State& state) {
  SFrame& f = Frame();
  cv::setNumThreads(1);
  const cv::Mat src(kH, kW, CV_8U, f.index.data());
  cv::Mat map(256, 1, CV_8UC3), dst(kH, kW, CV_8UC3, f.out.data());
  for (int k = 0; k < 256; ++k) map.at<cv::Vec3b>(k) = cv::Vec3b(k, 255 - k, k * 7 % 256);
  for (auto _ : state) {
    cv::applyColorMap(src, dst, map);
    benchmark::ClobberMemory();
  }
}

// UseRealTime also appends "/real_time" to the benchmark names, which the names in Tables must
// repeat.
void Units(benchmark::internal::Benchmark* b) { b->UseRealTime()->Unit(benchmark::kMicrosecond); }

BENCHMARK(BM_ColoursAndTops)->ArgName("avx2")->Arg(0)->Arg(1)->Apply(Units);
BENCHMARK(BM_PaletteRows)->ArgName("avx2")->Arg(0)->Arg(1)->Apply(Units);
BENCHMARK(BM_Memcpy)->ArgName("bytes")->Arg(2)->Arg(3)->Apply(Units);
BENCHMARK(BM_OpenCV_LUT)->Apply(Units);
BENCHMARK(BM_OpenCV_ApplyColorMap)->Apply(Units);

std::vector<zvk::bench::SRatioTable> Tables() {
  zvk::bench::SRatioTable table{"The colour loops on one thread: time and ratios to memcpy of the bytes they read "
                                "or write and to the nearest OpenCV call",
                                {"/memcpy", "/OpenCV", "/baseline"},
                                {}};
  for (const char* avx2 : {"0", "1"}) {
    const std::string a = avx2;
    // These strings must match the registered names exactly, argument names included. In the
    // avx2:0 row the last reference is the row itself, so its ratio is 1.
    table.rows.push_back({"BM_ColoursAndTops/avx2:" + a + "/real_time",
                          {"BM_Memcpy/bytes:2/real_time", "BM_OpenCV_LUT/real_time",
                           "BM_ColoursAndTops/avx2:0/real_time"}});
    // Set against three bytes a pixel, the picture written, where the row above takes the two
    // bytes of each level read.
    table.rows.push_back({"BM_PaletteRows/avx2:" + a + "/real_time",
                          {"BM_Memcpy/bytes:3/real_time", "BM_OpenCV_ApplyColorMap/real_time",
                           "BM_PaletteRows/avx2:0/real_time"}});
  }
  return {table};
}

}  // namespace

int main(int argc, char** argv) { return zvk::bench::RunWithRatios(argc, argv, Tables()); }
