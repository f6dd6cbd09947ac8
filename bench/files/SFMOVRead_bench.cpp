// Reading a 1280 x 1024 UInt16 SFMOV movie of 1000 frames from a warm page cache, little-
// and big-endian, beside a plain pread() of the same bytes into a buffer of the same size,
// and beside that read followed by a memcpy of the frame on the same thread (the reader's
// big-endian path reverses every element in place after its read, which reads and writes
// each byte once, as the copy does). There is no OpenCV call that reads raw frames from a
// file; OpenCV's byte swap of 16-bit elements is measured beside the swap kernel in
// FITSRead_bench.cpp.
//
// BM_SFMOVReadVsPlainRead alternates reader and plain read within each iteration; its
// counter "x_read" is the reader's speed as a share of the plain read's (1 = as fast). With
// "cold" 1 the movie is dropped from the page cache (posix_fadvise DONTNEED) before each of
// the three timed reads, which then take the first 200 frames from the disk.
// BM_SFMOVJustOpened opens the movie and reads one frame per iteration: frame 999 needs the
// superframe map up to it, frame 0 does not. BM_SFMOVAbatedVsPlainRead reads abated frames
// with their mask (a second file of one byte per pixel) beside a plain read of the frame and
// its mask bytes.
//
// The movies (about 5.5 GB) are written into a temporary folder on first use, read once so
// that the runs start from the page cache, and removed when the program ends.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "BenchPageCache.h"
#include "zvk/File.h"
#include "zvk/files/SFMOVImagerFile.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 1024, kFrames = 1000, kAbatedFrames = 100;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;
constexpr size_t kMaskBytes = size_t{kWidth} * kHeight;

// The mask: one byte per pixel; with "SubframeCount" 2 the bytes 2, 3 and 4 are codes.
const std::string kMaskHeader =
    "HdSize auto\r\nKeyWrd IMG\r\nxPixls 1280\r\nyPixls 1024\r\nDaType Int8\r\n"
    "SubframesUsed 0,1\r\nSubframeCount 2\r\nDATA\r\n";

std::string Header(const std::string& extra) {
  return "HdSize auto\r\nKeyWrd IMG\r\nxPixls 1280\r\nyPixls 1024\r\nDaType UInt16\r\n" + extra + "DATA\r\n";
}

// Writes `header` and `frames` frames of `frameBytes` bytes; the data position or 0.
size_t WriteMovie(const std::string& path, const std::string& header, uint32_t frames, size_t frameBytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(header.data(), static_cast<std::streamsize>(header.size()));
  std::vector<uint8_t> frame(frameBytes);
  for (uint32_t f = 0; f < frames; ++f) {
    for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint8_t>(i * 7 + f);
    out.write(reinterpret_cast<const char*>(frame.data()), static_cast<std::streamsize>(frame.size()));
  }
  return out ? header.size() : 0;
}

void WarmUp(const std::string& path) {
  std::vector<char> sink(kFrameBytes);
  const int fd = open(path.c_str(), O_RDONLY);
  while (fd >= 0 && read(fd, sink.data(), sink.size()) > 0) {
  }
  if (fd >= 0) close(fd);
}

class CMovies {
 public:
  CMovies() : m_dir(zvk::fileSystem()->CreateTempDirectory()) {}
  ~CMovies() {
    if (!m_dir.empty()) zvk::fileSystem()->RemoveDir(m_dir, true);
  }
  // The movie of `kind` ("le", "be" or "ab"), written on first use; empty when it cannot be.
  const std::string& Movie(const std::string& kind) {
    std::string& path = kind == "le" ? m_le : kind == "be" ? m_be : m_ab;
    if (!path.empty() || m_dir.empty()) return path;
    const std::string file = m_dir + "/" + kind + ".sfmov";
    size_t start = 0;
    if (kind == "ab") {
      start = WriteMovie(file, Header("MSKFile ab.msk\r\n"), kAbatedFrames, kFrameBytes);
      if (WriteMovie(m_dir + "/ab.msk", kMaskHeader, kAbatedFrames, kMaskBytes) == 0) start = 0;
      WarmUp(m_dir + "/ab.msk");
    } else {
      start = WriteMovie(file, Header(kind == "be" ? "BytOrd HL\r\n" : ""), kFrames, kFrameBytes);
    }
    if (start == 0) return path;
    WarmUp(file);
    path = file;
    return path;
  }
  // Where the frames of the movie of `kind` start: right after its header.
  static size_t dataStart(const std::string& kind) {
    return Header(kind == "be" ? "BytOrd HL\r\n" : kind == "ab" ? "MSKFile ab.msk\r\n" : "").size();
  }

 private:
  std::string m_dir, m_le, m_be, m_ab;
};

CMovies& Movies() {
  static CMovies movies;
  return movies;
}

const char* Kind(int64_t bigEndian) { return bigEndian ? "be" : "le"; }

using Clock = std::chrono::steady_clock;

double Seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

bool PlainFrame(int fd, size_t start, uint32_t f, void* frame) {
  return pread(fd, frame, kFrameBytes, static_cast<off_t>(start + size_t{f} * kFrameBytes)) ==
         static_cast<ssize_t>(kFrameBytes);
}

// range(0): 1 big-endian ("BytOrd" "HL"), 0 little-endian; range(1): 1 cold, 0 warm.
void BM_SFMOVReadVsPlainRead(benchmark::State& state) {
  const std::string kind = Kind(state.range(0));
  const std::string& path = Movies().Movie(kind);
  const bool cold = state.range(1) != 0;
  const uint32_t frames = cold ? 200 : kFrames;
  // Untimed: the next read comes from the disk.
  const auto chill = [&] {
    if (!cold) return;
    state.PauseTiming();
    zvk::bench::DropFromPageCache(path);
    state.ResumeTiming();
  };
  zvk::file::CSFMOVImagerFile movie;
  const int fd = !path.empty() && movie.Open(zvk::fileSystem(), path, 0) ? open(path.c_str(), O_RDONLY) : -1;
  if (fd < 0 || movie.numFrames() != kFrames) {
    state.SkipWithError("no movie");
    return;
  }
  const size_t start = Movies().dataStart(kind);
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight), plain(frame.size()), copy(frame.size());
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  zvk::file::CReduceObjectArray records;
  double reader = 0, read = 0, readCopy = 0;
  for (auto _ : state) {
    chill();
    auto t = Clock::now();
    bool ok = true;
    for (uint32_t f = 0; f < frames; ++f) {
      uint8_t preset = 0;
      ok = movie.GetFrame(view, f, preset, records) && ok;
    }
    benchmark::DoNotOptimize(frame.data());
    reader += Seconds(t);
    chill();
    t = Clock::now();
    for (uint32_t f = 0; f < frames; ++f) ok = PlainFrame(fd, start, f, plain.data()) && ok;
    benchmark::DoNotOptimize(plain.data());
    read += Seconds(t);
    chill();
    t = Clock::now();
    for (uint32_t f = 0; f < frames; ++f) {
      ok = PlainFrame(fd, start, f, plain.data()) && ok;
      std::memcpy(copy.data(), plain.data(), kFrameBytes);
    }
    benchmark::DoNotOptimize(copy.data());
    benchmark::ClobberMemory();
    readCopy += Seconds(t);
    if (!ok) state.SkipWithError("read failed");
  }
  close(fd);
  state.counters["x_read"] = read / reader;
  state.counters["x_read_copy"] = readCopy / reader;
  state.counters["reader_frames_per_s"] = state.iterations() * static_cast<double>(frames) / reader;
  state.counters["read_frames_per_s"] = state.iterations() * static_cast<double>(frames) / read;
}
BENCHMARK(BM_SFMOVReadVsPlainRead)
    ->ArgNames({"bigEndian", "cold"})
    ->ArgsProduct({{0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// range(0): the frame read right after opening.
void BM_SFMOVJustOpened(benchmark::State& state) {
  const std::string& path = Movies().Movie("le");
  if (path.empty()) {
    state.SkipWithError("no movie");
    return;
  }
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  for (auto _ : state) {
    zvk::file::CSFMOVImagerFile movie;
    zvk::file::CReduceObjectArray records;
    uint8_t preset = 0;
    if (!movie.Open(zvk::fileSystem(), path, 0) ||
        !movie.GetFrame(view, static_cast<unsigned>(state.range(0)), preset, records))
      state.SkipWithError("read failed");
    benchmark::DoNotOptimize(frame.data());
  }
}
BENCHMARK(BM_SFMOVJustOpened)->ArgName("frame")->Arg(0)->Arg(999)->Unit(benchmark::kMicrosecond);

void BM_SFMOVAbatedVsPlainRead(benchmark::State& state) {
  const std::string& path = Movies().Movie("ab");
  zvk::file::CSFMOVImagerFile movie;
  const int fd = !path.empty() && movie.Open(zvk::fileSystem(), path, 0) ? open(path.c_str(), O_RDONLY) : -1;
  if (fd < 0 || !movie.IsAbated()) {
    state.SkipWithError("no abated movie");
    return;
  }
  const size_t start = Movies().dataStart("ab");
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight), plain(frame.size());
  std::vector<uint8_t> map(kMaskBytes), plainMask(kMaskBytes);
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  const zvk::TypedImageView mapView{zvk::UInt8, map.data(), kWidth, kHeight, 1, kWidth, 0};
  zvk::file::CReduceObjectArray records;
  const int maskFd = open((path.substr(0, path.size() - 5) + "msk").c_str(), O_RDONLY);
  const size_t maskStart = kMaskHeader.size();
  double abated = 0, read = 0;
  uint32_t f = 0;
  for (auto _ : state) {
    auto t = Clock::now();
    bool ok = movie.GetAbatedFrame(view, f, mapView, records);
    benchmark::DoNotOptimize(map.data());
    abated += Seconds(t);
    // The same bytes read plainly: the frame and its mask.
    t = Clock::now();
    ok = PlainFrame(fd, start, f, plain.data()) && ok;
    ok = pread(maskFd, plainMask.data(), kMaskBytes, static_cast<off_t>(maskStart + size_t{f} * kMaskBytes)) ==
             static_cast<ssize_t>(kMaskBytes) && ok;
    benchmark::DoNotOptimize(plain.data());
    benchmark::DoNotOptimize(plainMask.data());
    read += Seconds(t);
    if (!ok) state.SkipWithError("read failed");
    f = (f + 1) % kAbatedFrames;
  }
  close(fd);
  if (maskFd >= 0) close(maskFd);
  state.counters["abated_over_read"] = abated / read;
}
BENCHMARK(BM_SFMOVAbatedVsPlainRead)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace
