// The data formats' per-frame work on a 1280 x 1024 frame: scaling float temperatures to
// 16 bits (ScaleArray) and clamping them to 16-bit counts (the counts formats' path for
// float frames), each beside a memcpy of the same bytes on the same threads and
// cv::Mat::convertTo to CV_16U (which saturates and rounds, where the export truncates);
// and the CSV text of a frame beside fmt::format_to of the same values into one string.
#include <benchmark/benchmark.h>

#include <fmt/format.h>
#include <opencv2/core.hpp>

#include <vector>

#include "BenchBeside.h"
#include "BenchThreads.h"
#include "export/engine/DataFrames.h"
#include "export/engine/RoiCsv.h"
#include "zvk/MemFile.h"

namespace {

using namespace zvk::bench;

std::vector<float> temperatures()
{
    std::vector<float> v(kFramePixels);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = 290.0f + float(i % 4096) / 100.0f;
    return v;
}

void scaledBeside(benchmark::State& state, bool counts)
{
    CBenchThreads threads(state.range(1));
    const size_t copy = SameBytes(kFramePixels * 4, kFramePixels * 2);
    CBufferSlots buffers(state.range(0) != 0, {kFramePixels * 4, kFramePixels * 2, copy, copy});
    buffers.Fill(0, temperatures());
    // The counts path writes into the run's one scratch image, allocated before timing, as
    // an export allocates it on its first frame only.
    zvk::TypedImage scratch;
    scratch.Allocate(zvk::UInt16, kFrameWidth, kFrameHeight);
    const auto kernel = [&](size_t s) {
        if (counts) {
            const zvk::TypedImageView frame{zvk::Flt32, buffers.at(s, 0), kFrameWidth, kFrameHeight, 1,
                kFrameWidth * 4, kFramePixels * 4};
            zvk::TypedImageView samples;
            exportengine::DataSamples(ExportTypes::FORMAT_PNG_DATA_COUNTS, frame, 1.0f, scratch, samples);
        } else {
            exportengine::ScaleArray(buffers.at<uint16_t>(s, 1), {buffers.at(s, 0), zvk::Flt32}, unsigned(kFramePixels), 100.0f);
        }
    };
    const SBeside opencv{"opencv", [&](size_t s) {
                             const cv::Mat in(kFrameHeight, kFrameWidth, CV_32F, buffers.at(s, 0));
                             cv::Mat out(kFrameHeight, kFrameWidth, CV_16U, buffers.at(s, 1));
                             in.convertTo(out, CV_16U, counts ? 1.0 : 100.0);
                         }};
    RunBeside(state, buffers, kernel, {MemcpyBeside(buffers, 2, 3, copy, kFramePixels), opencv},
        kFramePixels * 6);
}

void BM_ScaleArrayFloat(benchmark::State& state) { scaledBeside(state, false); }
void BM_CountsFromFloat(benchmark::State& state) { scaledBeside(state, true); }
BENCHMARK(BM_ScaleArrayFloat)->Apply(HotColdThreads);
BENCHMARK(BM_CountsFromFloat)->Apply(HotColdThreads);

void BM_FrameCsv(benchmark::State& state)
{
    const std::vector<float> values = temperatures();
    CBufferSlots buffers(false, {1});
    const zvk::TypedImageView frame{zvk::Flt32, const_cast<float*>(values.data()), kFrameWidth, kFrameHeight, 1,
        kFrameWidth * 4, kFramePixels * 4};
    zvk::CMemFile file;
    std::string text;
    const auto kernel = [&](size_t) {
        file.clear();
        file.SeekToBegin();
        exportengine::WriteFrameCsvRows(file, frame);
    };
    const SBeside plain{"fmt", [&](size_t) {
                            text.clear();
                            auto out = std::back_inserter(text);
                            for (int y = 0; y < kFrameHeight; ++y) {
                                for (int x = 0; x < kFrameWidth; ++x) {
                                    if (x != 0)
                                        text += ',';
                                    fmt::format_to(out, "{:e}", double(values[size_t(y) * kFrameWidth + x]));
                                }
                                text += "\r\n";
                            }
                            benchmark::DoNotOptimize(text.data());
                        }};
    RunBeside(state, buffers, kernel, {plain});
}
BENCHMARK(BM_FrameCsv)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace
