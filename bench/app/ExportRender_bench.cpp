// Rendered export speed on 1280 x 1024 frames: a document worker's export run of an
// eight-frame sequence (each frame read, corrected, converted, scaled, rendered through the
// palette, composed with a colour bar and timestamp, and written as BMP, PNG or JPEG, or as
// a page of a rendered TIFF movie), in frames per second. Beside it in the same run, per
// frame: the pipeline's own playback step on the same recording with the same settings
// (read to rendered picture, no composing or writing), memcpy of the composed picture's
// bytes, and OpenCV's colour mapping of an 8-bit image of the frame's size (the nearest call
// of the OpenCV modules the build has: the image codecs are not among them, so no OpenCV
// encoder stands beside the writers).
//
// The recording is the pipeline benchmark's (uint16 degrees Celsius with a gain/offset
// correction), shown in Kelvin through PE and the "Ironbow" palette.
#include <benchmark/benchmark.h>

#include <QCoreApplication>
#include <QImage>
#include <QSharedPointer>
#include <QTemporaryDir>

#include <opencv2/imgproc.hpp>

#include <chrono>
#include <cstring>
#include <memory>
#include <vector>

#include "BenchGui.h"
#include "BenchRecording.h"
#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"
#include "zvk/reduce/PaletteFile.h"

namespace {

using namespace zvk;
using Clock = std::chrono::steady_clock;
using M = ExportTypes;

constexpr uint32_t kFrames = 8;
constexpr int kWidth = 1280;
constexpr int kHeight = 1024;

double Since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

void Drain(QObject* receiver)
{
    for (int i = 0; i < 4; ++i)
        QCoreApplication::sendPostedEvents(receiver, 0);
}

// A worker on the benchmark's own thread over the bench recording, bounds on its first
// eight frames; its requests run when the benchmark drains them.
struct SExportDocument {
    SExportDocument()
    {
        palette = QSharedPointer<reduce::CPalette>::create();
        worker.Open(QString::fromStdString(bench::AddBenchRecording(kWidth, kHeight)));
        Drain(&worker);
        worker.SetUnit(TEMPERATURE_FACTORY, Kelvin);
        worker.SetScaleOptions(ir::EScaleMode::PE, 2, 5, 0, false);
        ok = reduce::LoadBuiltinPalette(*palette, "Ironbow") && worker.numFrames() >= kFrames;
        worker.SetPalette(palette);
        worker.SetBounds(0, kFrames - 1, false);
        worker.JumpTo(0);
        Drain(&worker);
        QObject::connect(&worker, &DocumentModelWorker::exportDone, &worker,
            [this](bool success, const QString&) { exported = success ? 1 : -1; });
    }

    // Seconds of one export run, negative when it failed.
    double Run(const ExportSettings& settings)
    {
        exported = 0;
        const Clock::time_point start = Clock::now();
        worker.Export(settings);
        Drain(&worker);
        const double seconds = Since(start);
        return exported > 0 ? seconds : -1.0;
    }

    DocumentModelWorker worker;
    QSharedPointer<reduce::CPalette> palette;
    QTemporaryDir dir;
    int exported = 0;
    bool ok = false;
};

// Made on first use; it goes before the application object does.
std::unique_ptr<SExportDocument>& DocumentSlot()
{
    static std::unique_ptr<SExportDocument> document;
    return document;
}

SExportDocument& Document()
{
    if (!DocumentSlot())
        DocumentSlot() = std::make_unique<SExportDocument>();
    return *DocumentSlot();
}

void BM_ExportRendered(benchmark::State& state, M::EEXPORT_MODE mode, M::EEXPORT_FORMAT format)
{
    SExportDocument& doc = Document();
    ir::CPipeline pipeline;
    reduce::CPalette palette;
    TypedImage rgb;
    uint32_t current = 0;
    if (!doc.ok || !pipeline.Open(bench::AddBenchRecording(kWidth, kHeight))
        || !reduce::LoadBuiltinPalette(palette, "Ironbow")) {
        state.SkipWithError("the recording does not open");
        return;
    }
    pipeline.setUnit(TEMPERATURE_FACTORY);
    pipeline.setTemperatureType(Kelvin);
    pipeline.SetScaleOptions(ir::EScaleMode::PE, 2, 5, 0, false);
    pipeline.SetPalette(&palette);
    if (!rgb.Allocate(RGB24, pipeline.renderedSize().width, pipeline.renderedSize().height)
        || !bench::StepPipeline(pipeline, current, rgb)) {
        state.SkipWithError("the frame step fails");
        return;
    }

    ExportSettings settings;
    settings.drawRois = &RoiImageView::DrawRois;
    settings.exportMode = mode;
    settings.exportFormat = format;
    settings.originalSize = true;
    settings.restrictToBounds = true;
    settings.includeColorBar = true;
    settings.colorBarLocation = M::COLORBAR_APPEND;
    settings.includeTimestamp = true;
    settings.timestampLocation = M::TIMESTAMP_APPEND;
    settings.outputDir = doc.dir.path();
    settings.outputName = "frame";
    const int w = kWidth + 88, h = kHeight + 20;
    cv::Mat index(kHeight, kWidth, CV_8UC1), mapped;
    cv::randu(index, 0, 255);
    std::vector<uint8_t> from(size_t(w) * h * 3, 0x5a), to(from.size());

    double exportTime = 0, playTime = 0, copyTime = 0, mapTime = 0;
    for (auto _ : state) {
        const double seconds = doc.Run(settings);
        if (seconds < 0) {
            state.SkipWithError("the export fails");
            return;
        }
        state.SetIterationTime(seconds);
        exportTime += seconds;
        Clock::time_point start = Clock::now();
        for (uint32_t i = 0; i < kFrames; ++i)
            bench::StepPipeline(pipeline, current, rgb);
        playTime += Since(start);
        start = Clock::now();
        for (uint32_t i = 0; i < kFrames; ++i) {
            std::memcpy(to.data(), from.data(), from.size());
            benchmark::ClobberMemory();
        }
        copyTime += Since(start);
        start = Clock::now();
        for (uint32_t i = 0; i < kFrames; ++i)
            cv::applyColorMap(index, mapped, cv::COLORMAP_INFERNO);
        mapTime += Since(start);
    }
    state.counters["fps"] = benchmark::Counter(double(kFrames) * double(state.iterations()) / exportTime);
    state.counters["x_playback"] = exportTime / playTime;
    state.counters["x_memcpy"] = exportTime / copyTime;
    state.counters["x_opencv"] = exportTime / mapTime;
}

BENCHMARK_CAPTURE(BM_ExportRendered, bmp, M::MODE_MULTIPLE_IMAGES, M::FORMAT_BMP)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportRendered, png, M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportRendered, jpeg, M::MODE_MULTIPLE_IMAGES, M::FORMAT_JPEG)
    ->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_ExportRendered, tiff_movie, M::MODE_MOVIE, M::FORMAT_TIFF)
    ->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    return zvk::bench::RunGuiBenchmarks(argc, argv, [] {
        DocumentSlot().reset();
        zvk::test::FakeCatalogue().clear();
    });
}
