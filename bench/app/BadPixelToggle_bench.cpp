// One toggle of the bad-pixel picker at 1280 x 1024 with eight presets: a flag written per
// preset and each preset's whole replacement map rebuilt (what the document's worker does
// for one Space key). Beside it in the same run, on the same single thread: a memset of
// the bytes it writes (the eight maps), a memcpy of half of what it reads plus writes
// (eight flag arrays and eight maps), and OpenCV's nearest call, cv::Mat::setTo over the
// eight maps as one 32-bit image. The toggle must stay within 20 ms.
#include <benchmark/benchmark.h>
#include <opencv2/core.hpp>

#include <cstring>
#include <vector>

#include "BenchBeside.h"
#include "usercal/BadPixelRecords.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using zvk::bench::kFrameHeight;
using zvk::bench::kFramePixels;
using zvk::bench::kFrameWidth;
using zvk::reduce::CCorrectionReduceObject;

constexpr int kPresets = 8;

void BM_BadPixelToggle(benchmark::State& state)
{
    const bool cold = state.range(0) != 0;
    zvk::reduce::CReduceObjectArray records;
    auto info = std::make_shared<zvk::reduce::CSourceInfoReduceObject>();
    info->imageWidth = kFrameWidth;
    info->imageHeight = kFrameHeight;
    records.Add(info);
    // One bad pixel in a thousand, scattered, so that the map search has work as on a
    // real sensor.
    for (int p = 0; p < kPresets; ++p) {
        auto record = std::make_shared<CCorrectionReduceObject>();
        record->Create(kFrameWidth, kFrameHeight, p, CCorrectionReduceObject::TABLE_BADPIXELS);
        for (size_t i = p; i < kFramePixels; i += 997)
            record->badPixelFlags[i] = 1;
        record->valid = true;
        records.Add(record);
    }
    std::vector<int> presets;
    for (int p = 0; p < kPresets; ++p)
        presets.push_back(p);

    const size_t mapBytes = kPresets * kFramePixels * sizeof(uint32_t);
    const size_t flagBytes = kPresets * kFramePixels;
    const size_t copyBytes = zvk::bench::SameBytes(flagBytes + mapBytes, mapBytes);
    zvk::bench::CBufferSlots slots(cold, {mapBytes, copyBytes, copyBytes});
    bool bad = true;
    const auto kernel = [&](size_t) {
        usercal::ToggleBadPixel(records, presets, 640, 512, bad);
        bad = !bad;
    };
    const zvk::bench::SBeside memset{"memset", [&](size_t s) { std::memset(slots.at(s, 0), 0, mapBytes); }};
    const zvk::bench::SBeside memcpy{"memcpy", [&](size_t s) {
        std::memcpy(slots.at(s, 2), slots.at(s, 1), copyBytes);
    }};
    const zvk::bench::SBeside opencv{"cv_setTo", [&](size_t s) {
        cv::Mat maps(kPresets * kFrameHeight, kFrameWidth, CV_32SC1, slots.at(s, 0));
        maps.setTo(cv::Scalar(7));
    }};
    const int cvThreads = cv::getNumThreads();
    cv::setNumThreads(1);
    zvk::bench::RunBeside(state, slots, kernel, {memset, memcpy, opencv}, flagBytes + mapBytes);
    cv::setNumThreads(cvThreads);
    state.SetLabel(std::string(cold ? "cold" : "hot") + " yardsticks, one thread (the worker's); the toggle's 42 MB of records are the same in both");
}

}  // namespace

BENCHMARK(BM_BadPixelToggle)->ArgNames({"cold"})->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);
