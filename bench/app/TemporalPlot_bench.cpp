// One step of a temporal-plot build: ten ROI plots of a 1280 x 1024 recording of 1000
// frames measured together on the document's worker (read the frame, convert it, reduce and
// measure the ten ROIs, append a sample to each record), called directly on the benchmark's
// thread as the worker runs it. Beside it, in the same run and on the same frames: reading
// and converting the frame alone (the part no build can skip), a memcpy of the frame's
// converted bytes, and OpenCV's nearest equivalent of the measurement, cv::meanStdDev and
// cv::minMaxLoc over ten masks of a float image of the frame's size.
//
// The ratio against reading and converting alone (x_read_convert) is the build's overhead;
// the target is 1.3 or less.
#include <benchmark/benchmark.h>

// TBB before Qt: its headers name a member `emit`, which is a macro of Qt's.
#include "BenchBeside.h"

#include <QCoreApplication>

#include <opencv2/core.hpp>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

#include "BenchRecording.h"
#include "document/DocumentModelWorker.h"
#include "zvk/reduce/Roi.h"

namespace {

using namespace zvk;

constexpr int kRois = 10;

struct SRect {
    int x, y, w, h;
};

// Ten ROIs over the frame: of sizes from 64 x 48 to 397 x 300 (37 % of the frame's pixels
// in all), or ten of 100 x 100 (7.6 %).
SRect RoiRect(int i, int w, int h, bool small)
{
    const int rw = small ? 100 : 64 + 37 * i, rh = small ? 100 : 48 + 28 * i;
    return {(i * 211) % (w - rw), (i * 97) % (h - rh), rw, rh};
}

class CBuildFixture {
public:
    CBuildFixture(uint32_t w, uint32_t h, bool small)
    {
        worker.Open(QString::fromStdString(bench::AddBenchRecording(w, h)));
        Drain();
        if (!worker.pipeline()->isOpen())
            return;
        for (int i = 0; i < kRois; ++i) {
            const SRect r = RoiRect(i, int(w), int(h), small);
            auto roi = worker.CreateRoi(reduce::ERoiType::Rect);
            worker.UpdateRoi(roi, {QPointF(r.x, r.y), QPointF(r.x + r.w, r.y), QPointF(r.x + r.w, r.y + r.h),
                                      QPointF(r.x, r.y + r.h)});
            TemporalPlotDataPtr plot(new TemporalPlotData);
            plot->roi = roi;
            plot->stat = ETemporalPlotStat(i % 4);
            plot->building = true;
            plots.append(plot);
        }
        Drain();
        ok = true;
    }

    void Drain()
    {
        for (int i = 0; i < 100; ++i)
            QCoreApplication::sendPostedEvents(&worker, 0);
    }

    // One step of the build at frame f; the step it posts for the next frame is dropped, the
    // benchmark calls each step itself.
    void Step(uint32_t f)
    {
        if (++sinceClear == bench::kRecordingFrames) {
            for (const TemporalPlotDataPtr& plot : plots) {
                plot->values.clear();
                plot->times.clear();
                plot->frameNumbers.clear();
                plot->building = true;
            }
            sinceClear = 0;
        }
        worker.BuildTemporalPlotFrame(plots, f, -1);
        QCoreApplication::removePostedEvents(&worker, DocumentModelWorker::OrderedRequest);
    }

    // The reducer's frame pass off: its reduction also measures the ROIs, which is the
    // build's work and not the yardstick's.
    void ReadAndConvert(uint32_t f)
    {
        ir::CPipeline& pipeline = *worker.pipeline();
        ir::CFramePass& pass = pipeline.reducer().framePass();
        pass.setEnabled(false);
        pipeline.GetFrame(f);
        pipeline.ReduceImage();
        pass.setEnabled(true);
    }

    DocumentModelWorker worker;
    QList<TemporalPlotDataPtr> plots;
    uint32_t sinceClear = 0;
    bool ok = false;
};

void BM_TemporalPlotStep(benchmark::State& state)
{
    const auto w = uint32_t(bench::kFrameWidth), h = uint32_t(bench::kFrameHeight);
    const bool small = state.range(0) != 0;
    CBuildFixture fixture(w, h, small);
    if (!fixture.ok) {
        state.SkipWithError("the recording does not open");
        return;
    }
    // OpenCV's side: the converted frame as floats and the ten masks.
    cv::Mat frame(int(h), int(w), CV_32FC1);
    cv::randu(frame, 0.0f, 400.0f);
    std::vector<cv::Mat> masks;
    for (int i = 0; i < kRois; ++i) {
        const SRect r = RoiRect(i, int(w), int(h), small);
        cv::Mat mask = cv::Mat::zeros(int(h), int(w), CV_8UC1);
        mask(cv::Rect(r.x, r.y, r.w, r.h)).setTo(255);
        masks.push_back(mask);
    }
    const size_t frameBytes = size_t(w) * h * sizeof(float);
    bench::CBufferSlots buffers(false, {frameBytes, frameBytes});
    uint32_t next = 0, nextRead = 0;
    bench::RunBeside(
        state, buffers, [&](size_t) { fixture.Step(next++ % bench::kRecordingFrames); },
        {{"read_convert", [&](size_t) { fixture.ReadAndConvert(nextRead++ % bench::kRecordingFrames); }},
            bench::MemcpyBeside(buffers, 0, 1, frameBytes, size_t(w) * h),
            {"opencv",
                [&](size_t) {
                    for (const cv::Mat& mask : masks) {
                        cv::Scalar mean, deviation;
                        double lo = 0, hi = 0;
                        cv::meanStdDev(frame, mean, deviation, mask);
                        cv::minMaxLoc(frame, &lo, &hi, nullptr, nullptr, mask);
                        benchmark::DoNotOptimize(mean);
                        benchmark::DoNotOptimize(hi);
                    }
                }}});
    // Records the steps took from the reducer's frame pass, per step: 0 where it stood aside.
    state.counters["served/step"] = double(fixture.worker.pipeline()->reducer().framePass().served()) /
        double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.SetLabel(small ? "10 ROIs of 100 x 100, default threads" : "10 ROIs, 37 % of the frame, default threads");
}

BENCHMARK(BM_TemporalPlotStep)->ArgName("small")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(1000);

}  // namespace

// The worker needs an application object for its posted events.
int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    QCoreApplication application(argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    test::FakeCatalogue().clear();
    benchmark::Shutdown();
    return 0;
}
