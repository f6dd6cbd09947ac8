// Analysts compare recordings side by side: four documents playing at once, each with its
// own worker, as the program runs them, beside one document alone in the same run, and
// eight large ones at once to see where the machine's share runs out. The
// imagery views' paint is replaced by taking the picture on the GUI thread (its first
// pixel is read, and the picture let go at once, so the worker's pool never runs dry
// because of the benchmark).
//
// Each document's playback is driven as the player model drives it, by ticks posted to its
// worker, here from one precise GUI-thread timer on a steady-clock schedule of the target
// rate, so that 60 Hz is 60 Hz rather than an interval rounded to whole milliseconds.
// Counters, over the measured time (30 s unless ZVK_BENCH_PLAY_SECONDS says otherwise):
// - pictures_per_s: pictures per second per document, the mean over the documents,
//   pictures_per_s_min the slowest document's, and pictures_per_s_<k> document k's;
// - late_share: of the frames due in that time (rate x seconds x documents), the share
//   whose picture did not arrive within one period of the tick that asked for it, whether
//   it came later or never (a tick that found the previous one still queued is merged
//   with it by the worker, and its frame never comes);
// - step_threads: the threads a document's frame steps had come to use by the end, the
//   mean over the documents (a playing document takes as few as keep its step well
//   inside the period);
// - cpu_ms_per_picture: the CPU time of all the process's threads over the measured time
//   for each picture that arrived. The same cases run on the scheduler's default threads
//   (threads:0) and on one (threads:1), so that what the idle threads of the scheduler cost
//   between frames shows beside the work itself, at the rate a user plays at.
//
// Recordings, written into a temporary folder on first use and shown in degrees Celsius
// through PE and the "Ironbow" palette:
// - 640 x 512 at 100 Hz: the build's calibrated sample (ATS), one or four documents on it;
// - 1280 x 1024 at 60 Hz: an ATS recording and an SFMOV movie of the sample's scene at
//   twice its size, taken in turn by the documents (four or eight), the ATS one with the
//   sample's records (its factory and user calibration), the SFMOV one as the SFMOV writer
//   writes counts. A recording the documents cannot show in temperature plays in its base
//   unit; the "celsius" counter says how many of the documents showed temperatures.
#include <benchmark/benchmark.h>

#include <QElapsedTimer>
#include <QImage>
#include <QSharedPointer>
#include <QTimer>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "BenchCpu.h"
#include "BenchGui.h"
#include "BenchThreads.h"
#include "SFMOVSample.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "zvk/File.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/PaletteFile.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using namespace zvk;
using Clock = std::chrono::steady_clock;

constexpr int kTimeoutMs = 60000;
constexpr uint32_t kLargeFrames = 300;

double PlaySeconds()
{
    const char* text = std::getenv("ZVK_BENCH_PLAY_SECONDS");
    const double seconds = text ? std::atof(text) : 0.0;
    return seconds > 0.0 ? seconds : 30.0;
}

bool WaitUntil(const std::function<bool()>& done) { return bench::WaitUntil(done, kTimeoutMs); }

// The temporary folder of the large recordings, removed when the process ends.
struct SRecordings {
    std::string folder;
    std::string ats, sfmov;
    bool made = false;

    ~SRecordings()
    {
        if (!folder.empty())
            fileSystem()->RemoveDir(folder, true);
    }

    // The sample's frame `f`, each pixel repeated over two by two.
    static void Doubled(const std::vector<uint16_t>& small, uint32_t w, uint32_t h, uint16_t* out)
    {
        for (uint32_t y = 0; y < 2 * h; ++y)
            for (uint32_t x = 0; x < 2 * w; ++x)
                out[size_t{y} * 2 * w + x] = small[size_t{y / 2} * w + x / 2];
    }

    bool Make()
    {
        if (made)
            return true;
        file::CATSImagerFile sample;
        if (!sample.Open(fileSystem(), VELMORA_CALIBRATED_SAMPLE, 0) || sample.numStreams() == 0)
            return false;
        file::IImagerFileStream* in = sample.stream(0);
        const uint32_t w = in->width(), h = in->height(), count = in->numFrames();
        if (w == 0 || h == 0 || count == 0)
            return false;
        std::vector<std::vector<uint16_t>> frames(std::min(count, kLargeFrames), std::vector<uint16_t>(size_t{w} * h));
        reduce::CReduceObjectArray records;
        if (!sample.GetReduceObjects(records))
            return false;
        for (uint32_t f = 0; f < frames.size(); ++f) {
            uint8_t preset = 0;
            const TypedImageView view{UInt16, frames[f].data(), w, h, 1, uint64_t{w} * 2, uint64_t{w} * h * 2};
            if (!in->GetFrame(view, f, preset, records))
                return false;
        }
        folder = fileSystem()->CreateTempDirectory();
        ats = folder + "/large.ats";
        sfmov = folder + "/large.sfmov";
        auto info = records.GetSourceInfoForStream(0, false);
        if (!info)
            return false;
        info->imageWidth = info->frameWidth = info->packetWidth = static_cast<uint16_t>(2 * w);
        info->imageHeight = info->frameHeight = info->packetHeight = static_cast<uint16_t>(2 * h);
        file::CATSImagerFile out;
        if (!out.Create(fileSystem(), ats, records, file::kCreateByCopy))
            return false;
        std::vector<uint16_t> large(size_t{4} * w * h);
        const TypedImageView view{UInt16, large.data(), 2 * w, 2 * h, 1, uint64_t{w} * 4, uint64_t{w} * h * 8};
        for (uint32_t f = 0; f < frames.size(); ++f) {
            Doubled(frames[f], w, h, large.data());
            if (!out.stream(0)->PutFrame(view, 0, records))
                return false;
        }
        out.Close();
        const auto rendered = [&](uint16_t* pixels, uint32_t f) { Doubled(frames[f], w, h, pixels); };
        std::vector<std::string> written;
        made = fileSystem()->IsFile(ats) &&
               WriteSFMOVSample(sfmov, static_cast<uint32_t>(frames.size()), 1, 2 * w, 2 * h, rendered, written) == 0;
        return made;
    }
};

SRecordings& Recordings()
{
    static SRecordings recordings;
    return recordings;
}

// One playing document and the arrival times of its pictures.
class CPlayingDocument {
public:
    explicit CPlayingDocument(const std::string& path)
    {
        QObject::connect(document.worker(), &DocumentModelWorker::renderedImage, &receiver, [this](const QImage& picture) {
            // Taking the picture as a view would: its pixels are read on this thread.
            if (!picture.isNull())
                benchmark::DoNotOptimize(picture.constBits()[0]);
            arrivals.push_back(Clock::now());
        });
        QObject::connect(document.worker(), &DocumentModelWorker::initUnit, &receiver,
            [this](EUnit unit, ETempType) { celsius = unit == TEMPERATURE_FACTORY || unit == TEMPERATURE_USER; });
        // The benchmark ticks the worker itself.
        ok = bench::OpenPaused(document, path, Celsius, kTimeoutMs);
    }

    DocumentModel document;
    QObject receiver;
    std::vector<Clock::time_point> arrivals;
    bool celsius = false;
    bool ok = false;
    // The threads its worker's steps had come to by the end.
    size_t stepThreads = 0;
};

// Ticks `documents` at `rate` for `seconds`; the pictures of each arrive in its list.
void Play(std::vector<std::unique_ptr<CPlayingDocument>>& documents, double rate, double seconds,
    std::vector<Clock::time_point>& ticks)
{
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    for (auto& d : documents)
        d->document.worker()->Play(1);
    // The pictures already on their way belong to no tick.
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 200)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    for (auto& d : documents)
        d->arrivals.clear();
    const Clock::time_point start = Clock::now();
    const auto total = static_cast<size_t>(rate * seconds);
    ticks.clear();
    QTimer timer;
    timer.setTimerType(Qt::PreciseTimer);
    timer.setSingleShot(true);
    std::function<void()> tick = [&] {
        const Clock::time_point now = Clock::now();
        while (ticks.size() < total && start + period * static_cast<int64_t>(ticks.size()) <= now) {
            ticks.push_back(start + period * static_cast<int64_t>(ticks.size()));
            for (auto& d : documents)
                d->document.worker()->QueueTick();
        }
        if (ticks.size() < total) {
            const auto wait = start + period * static_cast<int64_t>(ticks.size()) - Clock::now();
            timer.start(static_cast<int>(std::max<int64_t>(0, std::chrono::duration_cast<std::chrono::milliseconds>(wait).count())));
        }
    };
    QObject::connect(&timer, &QTimer::timeout, tick);
    tick();
    const Clock::time_point end = start + period * static_cast<int64_t>(total) + period;
    WaitUntil([&] { return Clock::now() >= end; });
    timer.stop();
    for (auto& d : documents) {
        d->stepThreads = d->document.worker()->timedStepThreads();
        d->document.worker()->Play(0);
    }
}

// How many of `ticks` got a picture within one period: each picture answers the latest tick
// before it that has no picture yet.
size_t OnTime(const std::vector<Clock::time_point>& ticks, const std::vector<Clock::time_point>& arrivals,
    Clock::duration period)
{
    size_t onTime = 0, t = 0;
    for (const Clock::time_point a : arrivals) {
        while (t + 1 < ticks.size() && ticks[t + 1] <= a)
            ++t;
        if (t < ticks.size() && ticks[t] <= a && a - ticks[t] <= period) {
            ++onTime;
            ++t;
        }
    }
    return onTime;
}

// range(0), range(1): frame size; range(2): documents playing; range(3): rate in Hz;
// range(4): threads of the scheduler, 0 for its default.
void BM_DocumentsPlaying(benchmark::State& state)
{
    CBenchThreads threads(state.range(4));
    const auto w = static_cast<uint32_t>(state.range(0));
    const int count = static_cast<int>(state.range(2));
    const double rate = static_cast<double>(state.range(3));
    std::vector<std::string> paths;
    if (w == 640) {
        paths.assign(size_t(count), VELMORA_CALIBRATED_SAMPLE);
    } else {
        if (!Recordings().Make()) {
            state.SkipWithError("the large recordings cannot be written");
            return;
        }
        for (int i = 0; i < count; ++i)
            paths.push_back(i % 2 == 0 ? Recordings().ats : Recordings().sfmov);
    }
    std::vector<std::unique_ptr<CPlayingDocument>> documents;
    for (int i = 0; i < count; ++i) {
        documents.push_back(std::make_unique<CPlayingDocument>(paths[size_t(i)]));
        if (!documents.back()->ok) {
            state.SkipWithError("a recording does not open in a document");
            return;
        }
    }
    const double seconds = PlaySeconds();
    const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / rate));
    std::vector<Clock::time_point> ticks;
    double cpu = 0;
    for (auto _ : state) {
        const double before = bench::ProcessCpuSeconds();
        Play(documents, rate, seconds, ticks);
        cpu += bench::ProcessCpuSeconds() - before;
        state.SetIterationTime(seconds);
    }
    double pictures = 0, slowest = 1e300, late = 0, stepThreads = 0;
    int celsius = 0;
    for (size_t k = 0; k < documents.size(); ++k) {
        const auto& d = documents[k];
        const double perSecond = static_cast<double>(d->arrivals.size()) / seconds;
        if (count > 1)
            state.counters["pictures_per_s_" + std::to_string(k)] = perSecond;
        pictures += perSecond;
        slowest = std::min(slowest, perSecond);
        late += static_cast<double>(ticks.size() - OnTime(ticks, d->arrivals, period));
        celsius += d->celsius ? 1 : 0;
        stepThreads += static_cast<double>(d->stepThreads);
    }
    state.counters["pictures_per_s"] = pictures / count;
    state.counters["pictures_per_s_min"] = slowest;
    state.counters["late_share"] = late / (static_cast<double>(ticks.size()) * count);
    state.counters["celsius"] = celsius;
    state.counters["step_threads"] = stepThreads / count;
    state.counters["cpu_ms_per_picture"] = pictures > 0 ? 1e3 * cpu / (pictures * seconds * double(state.iterations())) : 0.0;
}

void Cases(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"w", "h", "documents", "hz", "threads"});
    for (const int64_t threads : {0, 1}) {
        for (const int64_t documents : {1, 4}) {
            b->Args({640, 512, documents, 100, threads});
            b->Args({1280, 1024, documents, 60, threads});
        }
    }
    b->Args({1280, 1024, 8, 60, 0});
    b->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);
}

BENCHMARK(BM_DocumentsPlaying)->Apply(Cases);

}  // namespace

// The documents need a GUI application object and its event loop on this thread.
int main(int argc, char** argv) { return zvk::bench::RunGuiBenchmarks(argc, argv); }
