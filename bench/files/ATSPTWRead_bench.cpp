// ATS and PTW movies of 1280 x 1024 uint16 frames, 1000 frames each (ZVK_BENCH_MOVIE_FRAMES
// overrides the count), written by the project's writers into a temporary folder when a
// benchmark first needs them, read once so that they sit in the page cache, and removed
// when the next movie is made or the process ends; only one movie is on disk at a time.
//
// - BM_MovieReadVsPlainRead: every frame through the reader, beside a plain pread() of as
//   many bytes in frame-sized pieces of the same file, in turn within each iteration;
//   "x_read" is the reader's frames per second over the plain read's (1 = as fast).
// - BM_FirstReadOfFrame: one frame read by a reader just opened on the movie, frame 0 and
//   the last frame, each first in turn (opening untimed); "x_first" is the last frame's
//   time over frame 0's (1 = as fast).
// - BM_ExtractVsCopy: the ATS extraction of the whole movie into a new file beside a copy of
//   the file by read() and write() in frame-sized pieces, each output removed after it;
//   "x_copy" is the copy's time over the extraction's (1 = as fast).
//
// range(0) picks the movie: 0 ATS of one stream of fixed-size frames, 1 ATS of two streams
// of variable records (half the frames each), 2 PTW (whose reader masks every pixel).
// BM_MovieReadVsPlainRead's range(1) "cold" 1 drops the movie from the page cache
// (posix_fadvise DONTNEED) before the reader's and the plain read's turns, which then read
// from the disk.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "BenchPageCache.h"
#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/files/ATSImagerFile.h"
#include "zvk/files/PTWImagerFile.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/LorvaneReduceObjects.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

namespace {

using Clock = std::chrono::steady_clock;
using zvk::file::CReduceObjectArray;

constexpr uint32_t kWidth = 1280, kHeight = 1024;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;
constexpr int64_t kTicksPerFrame = 200000;  // 50 frames a second

enum EMovie { kATSFixed = 0, kATSVariable = 1, kPTW = 2 };

uint32_t Frames() {
  static const uint32_t frames = [] {
    const char* text = std::getenv("ZVK_BENCH_MOVIE_FRAMES");
    const long n = text ? std::atol(text) : 0;
    return n >= 2 ? static_cast<uint32_t>(n) : 1000u;
  }();
  return frames;
}

uint16_t Streams(int kind) { return kind == kATSVariable ? 2 : 1; }
// Frames of each stream: the variable movie shares the frames between its two streams.
uint32_t FramesPerStream(int kind) { return Frames() / Streams(kind); }

void Describe(CReduceObjectArray& records, int kind) {
  for (uint16_t s = 0; s < Streams(kind); ++s) {
    auto info = records.GetSourceInfoForStream(s, true);
    info->valid = true;
    info->dataType = zvk::UInt16;
    info->pixelType = pixelUInt16;
    info->imageWidth = info->frameWidth = info->packetWidth = kWidth;
    info->imageHeight = info->frameHeight = info->packetHeight = kHeight;
    info->numFramesPerPacket = 0;
    info->presets[0].available = true;
    info->presets[0].frameRate = 50.0f;
    info->presets[0].frameRateValid = true;
    records.GetFrameInfoForStream(s, 0, true)->valid = true;
  }
  if (kind == kPTW) {
    auto lfi = records.GetObjectByTypeForStream<zvk::reduce::CLorvaneFrameInfoReduceObject>(0, 0, true);
    lfi->valid = true;
    lfi->IntegrationTime = 1000;
    auto camera = std::make_shared<zvk::reduce::CLorvaneCameraInfoReduceObject>();
    camera->valid = true;
    records.Add(camera);
  }
}

bool WriteMovie(const std::string& path, int kind) {
  CReduceObjectArray records;
  Describe(records, kind);
  std::vector<uint16_t> pixels(size_t{kWidth} * kHeight);
  const zvk::TypedImageView view{zvk::UInt16, pixels.data(), kWidth, kHeight, 1, kWidth * 2, kFrameBytes};
  const int64_t start =
      zvk::CDateTime(zvk::CDate(2024, 6, 1), zvk::CTime(12, 0, 0, 0, 0), zvk::CDateTime::Utc, std::nullopt)
          .asFiletime();
  zvk::file::CATSImagerFile ats;
  zvk::file::CPTWImagerFile ptw;
  const bool created = kind == kPTW ? ptw.Create(zvk::fileSystem(), path, records, 0)
                                    : ats.Create(zvk::fileSystem(), path, records, zvk::file::kCreateByCopy);
  if (!created) return false;
  bool ok = true;
  for (uint32_t f = 0; f < FramesPerStream(kind) && ok; ++f) {
    for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint16_t>((i * 7 + f * 11) & 0x3FFF);
    for (uint16_t s = 0; s < Streams(kind) && ok; ++s) {
      records.GetFrameInfoForStream(s, 0, false)->time = zvk::CDateTime::FromTimestampFiletime(
          start + int64_t{f} * kTicksPerFrame + s, zvk::CDateTime::Utc, std::nullopt);
      ok = kind == kPTW ? ptw.PutFrame(view, 0, records) : ats.stream(s)->PutFrame(view, 0, records);
    }
  }
  if (kind == kPTW) return ptw.Finish() && ok;
  ats.Close();
  return ok;
}

// The one movie on disk: made on demand, replaced by the next kind asked for.
class CMovie {
 public:
  // The file system is made first, so that it outlives the movie's removal at exit.
  CMovie() { zvk::fileSystem(); }
  ~CMovie() { Remove(); }
  const std::string& Get(int kind) {
    if (kind == m_kind) return m_path;
    Remove();
    m_dir = zvk::fileSystem()->CreateTempDirectory();
    const std::string path = m_dir + (kind == kPTW ? "/bench.ptw" : "/bench.ats");
    if (!m_dir.empty() && WriteMovie(path, kind)) {
      std::vector<char> sink(kFrameBytes);
      const int fd = open(path.c_str(), O_RDONLY);
      while (fd >= 0 && read(fd, sink.data(), sink.size()) > 0) {
      }
      if (fd >= 0) close(fd);
      m_path = path;
      m_kind = kind;
    }
    return m_path;
  }
  const std::string& dir() const { return m_dir; }

 private:
  void Remove() {
    if (!m_dir.empty()) zvk::fileSystem()->RemoveDir(m_dir, true);
    m_dir.clear();
    m_path.clear();
    m_kind = -1;
  }
  int m_kind = -1;
  std::string m_dir, m_path;
};

CMovie& Movie() {
  static CMovie movie;
  return movie;
}

// A reader of either format: its file and its streams.
struct SReader {
  std::unique_ptr<zvk::file::IImagerFile> file;
  std::vector<uint16_t> frame = std::vector<uint16_t>(size_t{kWidth} * kHeight);
  zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, kFrameBytes};
  CReduceObjectArray records;

  bool Open(int kind, const std::string& path) {
    if (kind == kPTW)
      file = std::make_unique<zvk::file::CPTWImagerFile>();
    else
      file = std::make_unique<zvk::file::CATSImagerFile>();
    return !path.empty() && file->Open(zvk::fileSystem(), path, 0) && file->numStreams() == Streams(kind);
  }
  bool Read(uint16_t stream, uint32_t f) {
    uint8_t preset = 0;
    return file->stream(stream)->GetFrame(view, f, preset, records);
  }
  bool ReadAll(int kind) {
    bool ok = true;
    for (uint32_t f = 0; f < FramesPerStream(kind); ++f)
      for (uint16_t s = 0; s < Streams(kind); ++s) ok = Read(s, f) && ok;
    benchmark::DoNotOptimize(view.data);
    benchmark::ClobberMemory();
    return ok;
  }
};

// Where the plain read takes frame f's bytes: a PTW frame's pixels, after the header sizes
// its main header gives (at bytes 11, 15 and 19); for ATS frame-sized pieces from the start
// of the file, which sit on page boundaries as the frames in the file do not.
struct SPlainLayout {
  off_t first = 0, step = static_cast<off_t>(kFrameBytes);
};

SPlainLayout PlainLayout(int fd, int kind) {
  SPlainLayout layout;
  uint32_t sizes[3] = {};
  if (kind == kPTW && pread(fd, sizes, sizeof sizes, 11) == static_cast<ssize_t>(sizeof sizes)) {
    layout.first = static_cast<off_t>(sizes[0]) + static_cast<off_t>(sizes[1]);
    layout.step = static_cast<off_t>(sizes[2]) * 2;
  }
  return layout;
}

// As many bytes as the frames hold, in frame-sized pieces.
bool PlainRead(int fd, int kind, const SPlainLayout& layout, void* frame) {
  bool ok = true;
  const uint32_t frames = FramesPerStream(kind) * Streams(kind);
  for (uint32_t f = 0; f < frames; ++f)
    ok = pread(fd, frame, kFrameBytes, layout.first + static_cast<off_t>(f) * layout.step) ==
             static_cast<ssize_t>(kFrameBytes) &&
         ok;
  benchmark::DoNotOptimize(frame);
  benchmark::ClobberMemory();
  return ok;
}

double Seconds(Clock::time_point from, Clock::time_point to) { return std::chrono::duration<double>(to - from).count(); }

void BM_MovieReadVsPlainRead(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string& path = Movie().Get(kind);
  SReader reader;
  const int fd = reader.Open(kind, path) ? open(path.c_str(), O_RDONLY) : -1;
  if (fd < 0) {
    state.SkipWithError("no movie");
    return;
  }
  const SPlainLayout layout = PlainLayout(fd, kind);
  std::vector<uint8_t> plain(kFrameBytes);
  double readerSeconds = 0, plainSeconds = 0;
  const bool cold = state.range(1) != 0;
  for (auto _ : state) {
    if (cold) zvk::bench::DropFromPageCache(path);
    const auto t0 = Clock::now();
    bool ok = PlainRead(fd, kind, layout, plain.data());
    const auto t1 = Clock::now();
    if (cold) zvk::bench::DropFromPageCache(path);
    const auto t1r = Clock::now();
    ok = reader.ReadAll(kind) && ok;
    const auto t2 = Clock::now();
    if (!ok) state.SkipWithError("read failed");
    plainSeconds += Seconds(t0, t1);
    readerSeconds += Seconds(t1r, t2);
    state.SetIterationTime(Seconds(t1r, t2));
  }
  close(fd);
  const double frames = static_cast<double>(state.iterations()) * FramesPerStream(kind) * Streams(kind);
  state.counters["frames_per_s"] = readerSeconds > 0 ? frames / readerSeconds : 0;
  state.counters["read_frames_per_s"] = plainSeconds > 0 ? frames / plainSeconds : 0;
  state.counters["x_read"] = readerSeconds > 0 ? plainSeconds / readerSeconds : 0;
}

void BM_FirstReadOfFrame(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string& path = Movie().Get(kind);
  const uint32_t last = FramesPerStream(kind) - 1;
  double firstSeconds = 0, lastSeconds = 0;
  bool firstGoesFirst = true;
  for (auto _ : state) {
    SReader a, b;
    if (!a.Open(kind, path) || !b.Open(kind, path)) {
      state.SkipWithError("no movie");
      return;
    }
    // Each goes first in turn, so that neither pays more often for what the other leaves.
    bool ok = true;
    double first = 0, lastFrame = 0;
    for (int k = 0; k < 2; ++k) {
      const bool readFirst = (k == 0) == firstGoesFirst;
      const auto t0 = Clock::now();
      ok = (readFirst ? a.Read(0, 0) : b.Read(0, last)) && ok;
      (readFirst ? first : lastFrame) = Seconds(t0, Clock::now());
    }
    firstGoesFirst = !firstGoesFirst;
    if (!ok) state.SkipWithError("read failed");
    firstSeconds += first;
    lastSeconds += lastFrame;
    state.SetIterationTime(lastFrame);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["frame_0_us"] = firstSeconds / n * 1e6;
  state.counters["last_frame_us"] = lastSeconds / n * 1e6;
  state.counters["x_first"] = firstSeconds > 0 ? lastSeconds / firstSeconds : 0;
}

// A copy by read() and write() in frame-sized pieces.
bool PlainCopy(const std::string& from, const std::string& to, std::vector<uint8_t>& buffer) {
  const int in = open(from.c_str(), O_RDONLY);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
  bool ok = in >= 0 && out >= 0;
  while (ok) {
    const ssize_t n = read(in, buffer.data(), buffer.size());
    if (n <= 0) {
      ok = n == 0;
      break;
    }
    ok = write(out, buffer.data(), static_cast<size_t>(n)) == n;
  }
  if (in >= 0) close(in);
  if (out >= 0) ok = close(out) == 0 && ok;
  return ok;
}

void BM_ExtractVsCopy(benchmark::State& state) {
  const int kind = static_cast<int>(state.range(0));
  const std::string& path = Movie().Get(kind);
  zvk::file::CATSImagerFile source;
  if (path.empty() || !source.Open(zvk::fileSystem(), path, 0)) {
    state.SkipWithError("no movie");
    return;
  }
  const std::string copy = Movie().dir() + "/copy.ats", extract = Movie().dir() + "/extract.ats";
  std::vector<uint8_t> buffer(kFrameBytes);
  double copySeconds = 0, extractSeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bool ok = PlainCopy(path, copy, buffer);
    const auto t1 = Clock::now();
    zvk::file::IImagerFile::SExtractOptions options;
    ok = source.Extract(zvk::fileSystem(), extract, options) && options.finished && ok;
    const auto t2 = Clock::now();
    if (!ok) state.SkipWithError("copy or extraction failed");
    zvk::fileSystem()->RemoveFile(copy);
    zvk::fileSystem()->RemoveFile(extract);
    copySeconds += Seconds(t0, t1);
    extractSeconds += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t1, t2));
  }
  state.counters["copy_ms"] = copySeconds / static_cast<double>(state.iterations()) * 1e3;
  state.counters["x_copy"] = extractSeconds > 0 ? copySeconds / extractSeconds : 0;
}
// Grouped by movie, so that each movie is written once.
void OnMovie(benchmark::internal::Benchmark* b, int kind, int iterations) {
  b->ArgName("movie")->Arg(kind)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
}
// The read against a plain read, warm and cold.
void ReadOnMovie(benchmark::internal::Benchmark* b, int kind, int iterations) {
  b->ArgNames({"movie", "cold"})->Args({kind, 0})->Args({kind, 1});
  b->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(iterations);
}
BENCHMARK(BM_MovieReadVsPlainRead)->Apply([](benchmark::internal::Benchmark* b) { ReadOnMovie(b, kATSFixed, 5); });
BENCHMARK(BM_FirstReadOfFrame)->Apply([](benchmark::internal::Benchmark* b) { OnMovie(b, kATSFixed, 200); });
BENCHMARK(BM_ExtractVsCopy)->Apply([](benchmark::internal::Benchmark* b) { OnMovie(b, kATSFixed, 3); });
BENCHMARK(BM_MovieReadVsPlainRead)->Apply([](benchmark::internal::Benchmark* b) { ReadOnMovie(b, kATSVariable, 5); });
BENCHMARK(BM_FirstReadOfFrame)->Apply([](benchmark::internal::Benchmark* b) { OnMovie(b, kATSVariable, 200); });
BENCHMARK(BM_ExtractVsCopy)->Apply([](benchmark::internal::Benchmark* b) { OnMovie(b, kATSVariable, 3); });
BENCHMARK(BM_MovieReadVsPlainRead)->Apply([](benchmark::internal::Benchmark* b) { ReadOnMovie(b, kPTW, 5); });
BENCHMARK(BM_FirstReadOfFrame)->Apply([](benchmark::internal::Benchmark* b) { OnMovie(b, kPTW, 200); });

}  // namespace
