// How long a user waits for a changed picture: a request posted on the GUI thread to a
// paused document, until the worker's rendered picture arrives back on the GUI thread.
// Two requests: a level-and-span change (the worker re-scales and re-renders the frame it
// holds) and a step to the next frame (read, correct, convert, scale, render). Beside
// them, in the same run: the pipeline's own frame step on the same recording with the
// same settings, called directly on the benchmark's thread; memcpy of the rendered
// picture's bytes; and OpenCV's colour mapping of an 8-bit image of the frame's size, the
// nearest library call to the palette render that a level-and-span change ends in.
//
// The recording is the pipeline benchmark's (uint16 degrees Celsius with a gain/offset
// correction); the documents show it in Kelvin through PE and the "Ironbow" palette.
// Each iteration's time is measured from the post to the arrival of the picture.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QSharedPointer>
#include <QTimer>

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <memory>
#include <utility>
#include <vector>

#include "BenchGui.h"
#include "BenchRecording.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "zvk/reduce/PaletteFile.h"

namespace {

using namespace zvk;
using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 30000;

bool WaitUntil(const std::function<bool()>& done) { return bench::WaitUntil(done, kTimeoutMs); }

// One paused document of the bench recording, with a count of the pictures that reached
// the GUI thread.
class CBenchDocument {
public:
    CBenchDocument(uint32_t w, uint32_t h)
    {
        QObject::connect(document.worker(), &DocumentModelWorker::renderedImage, &receiver,
            [this](const QImage&) { ++renders; });
        // The measurements want a still picture.
        ok = bench::OpenPaused(document, bench::AddBenchRecording(w, h), Kelvin, kTimeoutMs) && Settle();
    }

    /// Waits until no picture has arrived for 200 ms: ticks of the playback that the pause
    /// stopped and the renders of the settings are then all in.
    bool Settle()
    {
        QElapsedTimer quiet;
        quiet.start();
        int seen = renders;
        return WaitUntil([&] {
            if (renders != seen) {
                seen = renders;
                quiet.restart();
            }
            return quiet.elapsed() >= 200;
        });
    }

    /// Seconds from `post()` to the next picture on the GUI thread; negative after the time-out.
    double Answer(const std::function<void()>& post)
    {
        const int before = renders;
        const Clock::time_point start = Clock::now();
        post();
        if (!WaitUntil([&] { return renders != before; }))
            return -1.0;
        return std::chrono::duration<double>(Clock::now() - start).count();
    }

    DocumentModel document;
    QObject receiver;
    int renders = 0;
    bool ok = false;
};

std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<CBenchDocument>>& Documents()
{
    static std::map<std::pair<uint32_t, uint32_t>, std::unique_ptr<CBenchDocument>> documents;
    return documents;
}

// The open document of the benchmark's size; benchmark calls each case several times,
// and an open of a 1280 x 1024 recording with its correction is not what is measured.
CBenchDocument* DocumentFor(benchmark::State& state)
{
    const auto size = std::make_pair(static_cast<uint32_t>(state.range(0)), static_cast<uint32_t>(state.range(1)));
    auto& slot = Documents()[size];
    if (!slot)
        slot = std::make_unique<CBenchDocument>(size.first, size.second);
    if (!slot->ok) {
        state.SkipWithError("the recording does not open in a document");
        return nullptr;
    }
    return slot.get();
}

void BM_LevelAndSpanToPicture(benchmark::State& state)
{
    CBenchDocument* doc = DocumentFor(state);
    if (!doc)
        return;
    DocumentModelWorker* worker = doc->document.worker();
    int64_t i = 0;
    for (auto _ : state) {
        // Alternate spans, so that each request changes the scale.
        const double span = 60.0 + static_cast<double>(i++ & 1);
        const double seconds = doc->Answer(
            [&] { worker->SetLevelAndSpan(ir::ELevelAndSpan::Manual, 273.15 + 20.0, 273.15 + 20.0 + span); });
        if (seconds < 0) {
            state.SkipWithError("no picture arrived");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_DocumentStepToPicture(benchmark::State& state)
{
    CBenchDocument* doc = DocumentFor(state);
    if (!doc)
        return;
    DocumentModelWorker* worker = doc->document.worker();
    FilePlayerModel* player = doc->document.filePlayer();
    for (auto _ : state) {
        // A step at the last frame of bounds without loop would not render; start over
        // before it, outside the measured time.
        if (player->frameNumber() + 2 >= player->numFrames()) {
            if (doc->Answer([&] { worker->JumpToFirst(); }) < 0) {
                state.SkipWithError("no picture arrived");
                return;
            }
        }
        const double seconds = doc->Answer([&] { worker->Step(1); });
        if (seconds < 0) {
            state.SkipWithError("no picture arrived");
            return;
        }
        state.SetIterationTime(seconds);
    }
}

// The pipeline's own step, without a worker or a thread hop, with the documents' settings.
void BM_PipelineStep(benchmark::State& state)
{
    const auto w = static_cast<uint32_t>(state.range(0));
    const auto h = static_cast<uint32_t>(state.range(1));
    ir::CPipeline pipeline;
    reduce::CPalette palette;
    TypedImage rgb;
    uint32_t current = 0;
    if (!pipeline.Open(bench::AddBenchRecording(w, h)) || !reduce::LoadBuiltinPalette(palette, "Ironbow")) {
        state.SkipWithError("the recording does not open");
        return;
    }
    pipeline.setUnit(TEMPERATURE_FACTORY);
    pipeline.setTemperatureType(Kelvin);
    pipeline.SetScaleOptions(ir::EScaleMode::PE, 2, 5, 0, false);
    pipeline.SetPalette(&palette);
    if (!rgb.Allocate(RGB24, pipeline.renderedSize().width, pipeline.renderedSize().height) ||
        !bench::StepPipeline(pipeline, current, rgb) || !bench::StepPipeline(pipeline, current, rgb)) {
        state.SkipWithError("the frame step fails");
        return;
    }
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        if (!bench::StepPipeline(pipeline, current, rgb)) {
            state.SkipWithError("the frame step fails");
            return;
        }
        benchmark::DoNotOptimize(rgb.data);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

// memcpy of the rendered picture's bytes (RGB, 3 bytes a pixel).
void BM_MemcpyPicture(benchmark::State& state)
{
    const size_t bytes = static_cast<size_t>(state.range(0)) * static_cast<size_t>(state.range(1)) * 3;
    std::vector<uint8_t> src(bytes, 0x5a), dst(bytes);
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}

// OpenCV's palette render of an 8-bit image to RGB.
void BM_OpenCvApplyColorMap(benchmark::State& state)
{
    const int w = static_cast<int>(state.range(0)), h = static_cast<int>(state.range(1));
    cv::Mat index(h, w, CV_8UC1), rgb;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            index.at<uint8_t>(y, x) = static_cast<uint8_t>((x * 255) / w ^ (y & 7));
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        cv::applyColorMap(index, rgb, cv::COLORMAP_INFERNO);
        benchmark::DoNotOptimize(rgb.data);
        state.SetIterationTime(std::chrono::duration<double>(Clock::now() - start).count());
    }
}

void Sizes(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h"});
    b->Args({640, 512});
    b->Args({1280, 1024});
    b->Unit(benchmark::kMillisecond)->UseManualTime();
}

BENCHMARK(BM_MemcpyPicture)->Apply(Sizes);
BENCHMARK(BM_OpenCvApplyColorMap)->Apply(Sizes);
BENCHMARK(BM_PipelineStep)->Apply(Sizes);
BENCHMARK(BM_DocumentStepToPicture)->Apply(Sizes);
BENCHMARK(BM_LevelAndSpanToPicture)->Apply(Sizes);

}  // namespace

// The documents need a GUI application object and its event loop on this thread.
int main(int argc, char** argv)
{
    return zvk::bench::RunGuiBenchmarks(argc, argv, [] {
        Documents().clear();
        zvk::test::FakeCatalogue().clear();
    });
}
