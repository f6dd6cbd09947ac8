// Reading every frame of a 1280 x 1024 uint16 FITS recording of 200 frames from a warm
// page cache, beside a plain read() of the same bytes in the same frame-sized pieces.
// Both run on one thread and move the same bytes into a buffer of the same size.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/files/FITSImagerFile.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 1024, kFrames = 200;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;

// The recording, written once per process by the system's own writer and read once so
// that both benchmarks start from the page cache.
const std::string& Recording() {
  static const std::string path = [] {
    const std::string dir = zvk::fileSystem()->CreateTempDirectory();
    const std::string file = dir + "/bench.fts";
    zvk::file::CFITSFile writer;
    std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
    if (!writer.Create(zvk::fileSystem(), file, kWidth, kHeight, zvk::UInt16)) return std::string();
    for (uint32_t f = 0; f < kFrames; ++f) {
      for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 7 + f);
      writer.PutFrame({zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0});
    }
    writer.Close();
    std::vector<char> sink(kFrameBytes);
    const int fd = open(file.c_str(), O_RDONLY);
    while (read(fd, sink.data(), sink.size()) > 0) {
    }
    close(fd);
    std::atexit([] {
      std::remove(Recording().c_str());
      rmdir(Recording().substr(0, Recording().rfind('/')).c_str());
    });
    return file;
  }();
  return path;
}

void BM_FITSReadAllFrames(benchmark::State& state) {
  const std::string& path = Recording();
  zvk::file::CFITSImagerFile file;
  if (path.empty() || !file.Open(zvk::fileSystem(), path, 0)) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  zvk::file::CReduceObjectArray records;
  const zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  for (auto _ : state) {
    for (uint32_t f = 0; f < kFrames; ++f) {
      uint8_t preset = 0;
      if (!file.GetFrame(view, f, preset, records)) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_FITSReadAllFrames)->Unit(benchmark::kMillisecond);

void BM_PlainReadSameBytes(benchmark::State& state) {
  const std::string& path = Recording();
  const int fd = open(path.c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  for (auto _ : state) {
    for (uint32_t f = 0; f < kFrames; ++f) {
      if (pread(fd, frame.data(), kFrameBytes, 2880 + static_cast<off_t>(f) * kFrameBytes) !=
          static_cast<ssize_t>(kFrameBytes))
        state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(frame.data());
  }
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_PlainReadSameBytes)->Unit(benchmark::kMillisecond);

// The core's file stream reading the same pieces without converting them: the share of
// the difference that belongs to the stream rather than to the FITS conversion.
void BM_CoreFileReadSameBytes(benchmark::State& state) {
  const std::string& path = Recording();
  std::unique_ptr<zvk::IFile> file =
      zvk::fileSystem()->OpenFile(path, zvk::IFileSystem::kOpenExisting | zvk::IFileSystem::kRead);
  if (!file) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  for (auto _ : state) {
    for (uint32_t f = 0; f < kFrames; ++f) {
      file->Seek(2880 + static_cast<int64_t>(f) * kFrameBytes, 1);
      if (!file->ReadBytes(frame.data(), kFrameBytes)) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(frame.data());
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_CoreFileReadSameBytes)->Unit(benchmark::kMillisecond);

}  // namespace
