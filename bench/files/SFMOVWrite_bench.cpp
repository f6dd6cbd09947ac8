// Writing a 1280 x 1024 UInt16 SFMOV movie of 100 frames through `PutFrame`, each frame
// with its frame-information record and so a POD row, beside a plain write() of the same
// frame bytes into a new file, and beside that write preceded by a memcpy of the frame on
// the same thread. All go to the page cache of the same folder, in an order that
// alternates from one iteration to the next; the files are removed after every iteration,
// so that each starts from an empty folder. No OpenCV call writes
// raw frames to a file.
//
// Its counter "x_write" is the writer's speed as a share of the plain write's (1 = as
// fast), from the median times of the iterations, the writer's time taken from Create to
// Close; "x_putframe" the same with the PutFrame calls alone; "x_copy_write" the whole
// movie against the copy and write. "frames_share" and "close_share" say how the writer's
// time divides.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/files/SFMOVImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 1024, kFrames = 100;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

double Median(std::vector<double> values) {
  if (values.empty()) return 0;
  std::nth_element(values.begin(), values.begin() + values.size() / 2, values.end());
  return values[values.size() / 2];
}

bool PlainWrite(const std::string& path, const std::vector<uint16_t>& frame, std::vector<uint16_t>* copy) {
  const int fd = open(path.c_str(), O_CREAT | O_TRUNC | O_WRONLY, 0644);
  if (fd < 0) return false;
  bool ok = true;
  for (uint32_t f = 0; f < kFrames; ++f) {
    const void* bytes = frame.data();
    if (copy != nullptr) {
      std::memcpy(copy->data(), frame.data(), kFrameBytes);
      bytes = copy->data();
    }
    ok = write(fd, bytes, kFrameBytes) == static_cast<ssize_t>(kFrameBytes) && ok;
  }
  return close(fd) == 0 && ok;
}

void BM_SFMOVPutFrameVsPlainWrite(benchmark::State& state) {
  const std::string dir = zvk::fileSystem()->CreateTempDirectory();
  if (dir.empty()) {
    state.SkipWithError("no folder");
    return;
  }
  zvk::file::CReduceObjectArray records;
  auto source = std::make_shared<zvk::reduce::CSourceInfoReduceObject>();
  source->dataType = zvk::UInt16;
  source->imageWidth = kWidth;
  source->imageHeight = kHeight;
  records.Add(source);
  auto info = std::make_shared<zvk::reduce::CFrameInfoReduceObject>();
  info->preset = 0xFF;
  info->extra.Add("Sensor", "21.5", "deg C", "float");
  records.Add(info);
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight), copy(frame.size());
  for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 7);
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  const zvk::CDateTime start = zvk::CDateTime::ParseIrig("100:10:00:00.000000");
  double writer = 0, plain = 0, copyWrite = 0, framesOnly = 0, closeOnly = 0;
  // Per-iteration times: the page cache's writeback makes single runs noisy, so the ratios
  // are taken of the medians.
  std::vector<double> writerRuns, framesRuns, plainRuns, copyRuns;
  bool ok = true;
  bool writerFirst = true;
  for (auto _ : state) {
    const auto writeMovie = [&] {
      const auto t = Clock::now();
      zvk::file::CSFMOVImagerFile movie;
      ok = movie.Create(zvk::fileSystem(), dir + "/bench.sfmov", records, 0) && ok;
      const auto framesStart = Clock::now();
      for (uint32_t f = 0; f < kFrames; ++f) {
        info->time = start + std::chrono::microseconds(f * 33333);
        ok = movie.PutFrame(view, 0, records) && ok;
      }
      framesRuns.push_back(Seconds(framesStart));
      framesOnly += framesRuns.back();
      const auto closeStart = Clock::now();
      movie.Close();
      closeOnly += Seconds(closeStart);
      writerRuns.push_back(Seconds(t));
      writer += writerRuns.back();
    };
    // The order alternates, so that neither side always meets the other's dirty pages.
    if (writerFirst) writeMovie();
    auto t = Clock::now();
    ok = PlainWrite(dir + "/plain.raw", frame, nullptr) && ok;
    plainRuns.push_back(Seconds(t));
    plain += plainRuns.back();
    t = Clock::now();
    ok = PlainWrite(dir + "/copy.raw", frame, &copy) && ok;
    copyRuns.push_back(Seconds(t));
    copyWrite += copyRuns.back();
    if (!writerFirst) writeMovie();
    writerFirst = !writerFirst;
    state.PauseTiming();
    for (const char* name : {"bench.sfmov", "bench.pod", "bench.inc", "plain.raw", "copy.raw"})
      zvk::fileSystem()->RemoveFile(dir + "/" + name);
    state.ResumeTiming();
  }
  zvk::fileSystem()->RemoveDir(dir, true);
  if (!ok) state.SkipWithError("a write failed");
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes * 3);
  const double medianWriter = Median(writerRuns);
  state.counters["x_write"] = medianWriter > 0 ? Median(plainRuns) / medianWriter : 0;
  state.counters["x_copy_write"] = medianWriter > 0 ? Median(copyRuns) / medianWriter : 0;
  const double medianFrames = Median(framesRuns);
  state.counters["x_putframe"] = medianFrames > 0 ? Median(plainRuns) / medianFrames : 0;
  state.counters["close_share"] = writer > 0 ? closeOnly / writer : 0;
  state.counters["frames_share"] = writer > 0 ? framesOnly / writer : 0;
  state.counters["writer_GBps"] = writer > 0 ? state.iterations() * double(kFrames * kFrameBytes) / writer / 1e9 : 0;
  state.counters["plain_GBps"] = plain > 0 ? state.iterations() * double(kFrames * kFrameBytes) / plain / 1e9 : 0;
}
BENCHMARK(BM_SFMOVPutFrameVsPlainWrite)->Unit(benchmark::kMillisecond)->Iterations(20)->UseRealTime();

}  // namespace
