// The mean of a background frame (1280 x 1024, uint16 and float), which a calibration page
// takes as its background value, in blocks of 65536 elements on the task scheduler. Beside
// it in the same run: cv::mean of the same frame (with OpenCV's default threads, or one
// thread), and a memcpy of the bytes the mean moves (it reads the frame and writes nothing,
// so half the frame's bytes, as memcpy reads and writes each byte) in the same blocks on
// the same threads.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

#include "BenchBeside.h"
#include "usercal/BackgroundMean.h"
#include "zvk/TypedBuffer.h"

namespace {

using zvk::bench::kFrameHeight;
using zvk::bench::kFramePixels;
using zvk::bench::kFrameWidth;

// A typed-buffer view of one slot's frame, so that the mean reads the slot's memory.
class CSlotView : public zvk::ITypedBuffer {
public:
    CSlotView(zvk::EDataType type, void* data) : m_type(type), m_data(data) {}
    zvk::EDataType type() const override { return m_type; }
    void* data() const override { return m_data; }
    uint32_t size() const override { return static_cast<uint32_t>(kFramePixels); }

private:
    zvk::EDataType m_type;
    void* m_data;
};

template <typename T>
void fillFrame(zvk::bench::CBufferSlots& slots)
{
    std::vector<T> frame(kFramePixels);
    for (size_t i = 0; i < kFramePixels; ++i)
        frame[i] = static_cast<T>(1000 + (i * 7919) % 3001);
    slots.Fill(0, frame);
}

template <typename T>
void BM_BackgroundMean(benchmark::State& state, zvk::EDataType type, int cvType)
{
    const bool cold = state.range(0) != 0;
    const int threads = static_cast<int>(state.range(1));
    const size_t frameBytes = kFramePixels * sizeof(T);
    const size_t copyBytes = zvk::bench::SameBytes(frameBytes, 0);
    zvk::bench::CBufferSlots slots(cold, {frameBytes, copyBytes});
    fillFrame<T>(slots);
    const int cvThreads = cv::getNumThreads();
    cv::setNumThreads(threads > 0 ? threads : cvThreads);
    double sink = 0;
    const auto kernel = [&](size_t s) {
        const CSlotView view(type, slots.at(s, 0));
        sink += backgroundMean(view);
    };
    const zvk::bench::SBeside opencv{"cv_mean", [&](size_t s) {
        const cv::Mat frame(kFrameHeight, kFrameWidth, cvType, slots.at(s, 0));
        sink += cv::mean(frame)[0];
    }};
    // The mean's blocks of 65536 elements, over the same threads.
    const zvk::bench::SBeside copy = zvk::bench::MemcpyBeside(slots, 0, 1, copyBytes, kFramePixels, 65536);
    zvk::bench::RunBeside(state, slots, kernel, {opencv, copy}, frameBytes);
    benchmark::DoNotOptimize(sink);
    cv::setNumThreads(cvThreads);
    state.SetLabel(zvk::bench::CacheAndThreads(cold, threads) + " (of cv::mean; the mean takes the scheduler's)");
}

void BM_BackgroundMeanUInt16(benchmark::State& state)
{
    BM_BackgroundMean<uint16_t>(state, zvk::UInt16, CV_16UC1);
}

void BM_BackgroundMeanFloat(benchmark::State& state)
{
    BM_BackgroundMean<float>(state, zvk::Flt32, CV_32FC1);
}

}  // namespace

BENCHMARK(BM_BackgroundMeanUInt16)->Apply(zvk::bench::HotColdThreads);
BENCHMARK(BM_BackgroundMeanFloat)->Apply(zvk::bench::HotColdThreads);
