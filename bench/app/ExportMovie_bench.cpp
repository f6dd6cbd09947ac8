// The movie exports' per-frame work on one thread, at 640 x 480 and 1920 x 1080: the I420
// conversion fed to the encoders (RGBToYUV420p) beside cv::cvtColor(COLOR_RGB2YUV_I420),
// which rounds its own way and needs even sizes, and the AVI writer's bottom-up BGR copy
// (FlipRgbToBgr) beside cv::flip followed by cv::cvtColor(COLOR_RGB2BGR), each beside a
// memcpy of the bytes they read and write. The conversion writes into the one buffer the
// encoder run reuses, so cold runs rotate its input only.
#include <benchmark/benchmark.h>

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <vector>

// Before any Qt header, whose "slots" keyword would rewrite the yardsticks' parameter.
#include "BenchBeside.h"
#include "BenchThreads.h"

#include <QImage>

#include "export/engine/MovieFrames.h"

namespace {

using namespace zvk::bench;

struct SSize {
    int width;
    int height;
};
constexpr SSize kSizes[] = {{640, 480}, {1920, 1080}};

void fillPicture(CBufferSlots& buffers, size_t k, size_t bytes)
{
    std::vector<uint8_t> picture(bytes);
    for (size_t i = 0; i < bytes; ++i)
        picture[i] = uint8_t(i * 7 + i / 1920);
    buffers.Fill(k, picture);
}

void BM_RGBToYUV420p(benchmark::State& state)
{
    CBenchThreads threads(1);
    const SSize size = kSizes[state.range(1)];
    const size_t pixels = size_t(size.width) * size_t(size.height);
    const size_t copy = SameBytes(pixels * 3, pixels * 3 / 2);
    CBufferSlots buffers(state.range(0) != 0, {pixels * 3, pixels * 3 / 2, copy, copy});
    fillPicture(buffers, 0, pixels * 3);
    std::vector<unsigned char> yuv;
    const auto kernel = [&](size_t s) {
        const QImage image(buffers.at<uchar>(s, 0), size.width, size.height, size.width * 3, QImage::Format_RGB888);
        exportengine::RGBToYUV420p(image, yuv);
        benchmark::DoNotOptimize(yuv.data());
    };
    const SBeside opencv{"opencv", [&](size_t s) {
                             const cv::Mat in(size.height, size.width, CV_8UC3, buffers.at(s, 0));
                             cv::Mat out(size.height * 3 / 2, size.width, CV_8UC1, buffers.at(s, 1));
                             cv::cvtColor(in, out, cv::COLOR_RGB2YUV_I420);
                         }};
    state.SetLabel(CacheAndThreads(state.range(0) != 0, 1) + " " + std::to_string(size.width) + "x"
        + std::to_string(size.height));
    RunBeside(state, buffers, kernel, {MemcpyBeside(buffers, 2, 3, copy, pixels), opencv}, pixels * 9 / 2);
}

void BM_AviRowFlip(benchmark::State& state)
{
    CBenchThreads threads(1);
    const SSize size = kSizes[state.range(1)];
    const size_t pixels = size_t(size.width) * size_t(size.height);
    const size_t copy = SameBytes(pixels * 3, pixels * 3);
    CBufferSlots buffers(state.range(0) != 0, {pixels * 3, pixels * 3, pixels * 3, copy, copy});
    fillPicture(buffers, 0, pixels * 3);
    const size_t row = size_t(size.width) * 3;  // both sizes need no padding
    const auto kernel = [&](size_t s) {
        exportengine::FlipRgbToBgr(buffers.at<uint8_t>(s, 0), row, uint32_t(size.width), uint32_t(size.height),
            buffers.at<uint8_t>(s, 1), row);
    };
    const SBeside opencv{"opencv", [&](size_t s) {
                             const cv::Mat in(size.height, size.width, CV_8UC3, buffers.at(s, 0));
                             cv::Mat flipped(size.height, size.width, CV_8UC3, buffers.at(s, 2));
                             cv::Mat out(size.height, size.width, CV_8UC3, buffers.at(s, 1));
                             cv::flip(in, flipped, 0);
                             cv::cvtColor(flipped, out, cv::COLOR_RGB2BGR);
                         }};
    state.SetLabel(CacheAndThreads(state.range(0) != 0, 1) + " " + std::to_string(size.width) + "x"
        + std::to_string(size.height));
    RunBeside(state, buffers, kernel, {MemcpyBeside(buffers, 3, 4, copy, pixels), opencv}, pixels * 6);
}

void HotColdSizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"cold", "size"});
    for (int cold : {0, 1})
        for (int size : {0, 1})
            b->Args({cold, size});
    b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_RGBToYUV420p)->Apply(HotColdSizes);
BENCHMARK(BM_AviRowFlip)->Apply(HotColdSizes);

}  // namespace
