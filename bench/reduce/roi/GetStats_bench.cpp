// Masked statistics of a 1280 x 1024 frame (uint16 counts and float temperatures): the
// image form of GetStats, which gives mean, deviation, extremes with positions and the
// bounding box in one pass, beside OpenCV's meanStdDev followed by minMaxLoc with the same
// mask (two passes; OpenCV gives no bounding box, raw extremes or status exclusion), and
// memcpy of half the bytes the statistics read (frame plus mask). Each on the default
// threads and on one thread; hot (one frame reused) and cold (frames rotating through more
// memory than the last-level cache holds).
#include <benchmark/benchmark.h>

#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <vector>

#include <opencv2/core.hpp>

#include "zvk/reduce/Stats.h"

namespace {

constexpr int kWidth = 1280, kHeight = 1024;
constexpr size_t kPixels = size_t(kWidth) * kHeight;
constexpr int kColdFrames = 24;  // 24 x (2.6 or 5.2 MB frame + 1.3 MB mask): beyond the LLC

template <typename T>
struct SFrames {
  std::vector<std::vector<T>> images;
  std::vector<std::vector<uint8_t>> masks;
  explicit SFrames(int count) {
    for (int f = 0; f < count; ++f) {
      std::vector<T> img(kPixels);
      std::vector<uint8_t> mask(kPixels);
      for (size_t i = 0; i < kPixels; ++i) {
        const int x = int(i % kWidth), y = int(i / kWidth);
        const unsigned noise = unsigned((x * 2654435761u) ^ (y * 40503u) ^ unsigned(f * 977)) >> 26;
        img[i] = static_cast<T>(6000 + (x * 3000) / kWidth + (y * 1000) / kHeight + noise);
        // An ellipse ROI over most of the frame.
        const double dx = (x - 640.0) / 560.0, dy = (y - 512.0) / 450.0;
        mask[i] = dx * dx + dy * dy <= 1.0;
      }
      images.push_back(std::move(img));
      masks.push_back(std::move(mask));
    }
  }
};

template <typename T>
const SFrames<T>& Frames(bool cold) {
  static const SFrames<T> hot(1), many(kColdFrames);
  return cold ? many : hot;
}

template <typename T>
constexpr zvk::EDataType kType = std::is_same_v<T, float> ? zvk::Flt32 : zvk::UInt16;

std::unique_ptr<tbb::global_control> Threads(bool one) {
  if (!one) return nullptr;
  return std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism, 1);
}

void Label(benchmark::State& state, size_t bytesPerPixel) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(kPixels * (bytesPerPixel + 1)));
}

// range(0): 1 = one thread; range(1): 1 = cold.
template <typename T>
void BM_GetStats(benchmark::State& state) {
  const auto threads = Threads(state.range(0) == 1);
  const SFrames<T>& frames = Frames<T>(state.range(1) == 1);
  size_t f = 0;
  zvk::reduce::CStats stats;
  for (auto _ : state) {
    const auto& img = frames.images[f];
    const auto& mask = frames.masks[f];
    f = (f + 1) % frames.images.size();
    zvk::reduce::GetStats(stats,
                          {kType<T>, const_cast<T*>(img.data()), kWidth, kHeight, 1, kWidth * sizeof(T),
                           kPixels * sizeof(T)},
                          {zvk::UInt8, const_cast<uint8_t*>(mask.data()), kWidth, kHeight, 1, kWidth, kPixels},
                          {});
    benchmark::DoNotOptimize(stats);
  }
  Label(state, sizeof(T));
}

template <typename T>
void BM_OpenCV_MeanStdDevMinMaxLoc(benchmark::State& state) {
  const int previous = cv::getNumThreads();
  cv::setNumThreads(state.range(0) == 1 ? 1 : -1);
  const SFrames<T>& frames = Frames<T>(state.range(1) == 1);
  const int cvType = std::is_same_v<T, float> ? CV_32F : CV_16U;
  size_t f = 0;
  for (auto _ : state) {
    const cv::Mat img(kHeight, kWidth, cvType, const_cast<T*>(frames.images[f].data()));
    const cv::Mat mask(kHeight, kWidth, CV_8U, const_cast<uint8_t*>(frames.masks[f].data()));
    f = (f + 1) % frames.images.size();
    cv::Scalar mean, dev;
    double lo = 0, hi = 0;
    cv::Point loAt, hiAt;
    cv::meanStdDev(img, mean, dev, mask);
    cv::minMaxLoc(img, &lo, &hi, &loAt, &hiAt, mask);
    benchmark::DoNotOptimize(mean);
    benchmark::DoNotOptimize(hi);
  }
  cv::setNumThreads(previous);
  Label(state, sizeof(T));
}

// The same bytes moved as the statistics read, halved (memcpy reads and writes), over the
// same ranges and threads.
template <typename T>
void BM_Memcpy(benchmark::State& state) {
  const auto threads = Threads(state.range(0) == 1);
  const size_t bytes = kPixels * (sizeof(T) + 1) / 2;
  const int count = state.range(1) == 1 ? kColdFrames : 1;
  std::vector<std::vector<uint8_t>> src(count, std::vector<uint8_t>(bytes, 1)), dst(count, std::vector<uint8_t>(bytes));
  size_t f = 0;
  for (auto _ : state) {
    uint8_t* d = dst[f].data();
    const uint8_t* s = src[f].data();
    f = (f + 1) % src.size();
    tbb::parallel_for(tbb::blocked_range<size_t>(0, bytes, 65536 * (sizeof(T) + 1) / 2),
                      [&](const tbb::blocked_range<size_t>& r) { std::memcpy(d + r.begin(), s + r.begin(), r.size()); });
    benchmark::ClobberMemory();
  }
  Label(state, sizeof(T));
}

void Modes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"one_thread", "cold"});
  for (int cold : {0, 1})
    for (int one : {0, 1}) b->Args({one, cold});
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_GetStats<uint16_t>)->Apply(Modes);
BENCHMARK(BM_OpenCV_MeanStdDevMinMaxLoc<uint16_t>)->Apply(Modes);
BENCHMARK(BM_Memcpy<uint16_t>)->Apply(Modes);
BENCHMARK(BM_GetStats<float>)->Apply(Modes);
BENCHMARK(BM_OpenCV_MeanStdDevMinMaxLoc<float>)->Apply(Modes);
BENCHMARK(BM_Memcpy<float>)->Apply(Modes);

}  // namespace
