// Reading every frame of a 1280 x 1024 uint16 FITS recording of 200 frames (stored as
// int16 with BZERO 32768, as the writer makes it) from a warm page cache, beside a plain
// read() of the same bytes in frame-sized pieces into a buffer of the same size. The
// reader swaps each piece of a frame right after reading it; the plain read is also
// measured followed by a memcpy of the frame on the task scheduler's threads.
// BM_FITSReadVsPlainRead alternates them within each iteration, so that its ratio
// counters compare them under the same load on the machine.
//
// The byte-swap kernel the reader runs is measured on its own too, on one thread: in place
// on one buffer of 256 KiB or of a frame, used again and again (hot: a core's cache or the
// last-level cache, as the frame just read is), and on frames rotating through 200 MiB
// (cold), beside a memcpy of the same bytes (a swap in place reads and writes each byte
// once, as a memcpy of that many bytes does) and OpenCV's mixChannels swapping the two
// bytes of each 16-bit element (the same permutation without the flip of the top bit).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <opencv2/core.hpp>
#include <tbb/blocked_range.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "ByteSwapKernels.h"
#include "zvk/ByteSwap.h"
#include "zvk/File.h"
#include "zvk/files/FITSImagerFile.h"

namespace {

constexpr uint32_t kWidth = 1280, kHeight = 1024, kFrames = 200;
constexpr size_t kFrameBytes = size_t{kWidth} * kHeight * 2;
constexpr off_t kDataStart = 2880;

// The recording, written once per process by the system's own writer and read once so
// that every benchmark starts from the page cache; removed when the process ends.
class CRecording {
 public:
  CRecording() {
    const std::string dir = zvk::fileSystem()->CreateTempDirectory();
    if (dir.empty()) return;
    m_dir = dir;
    const std::string file = dir + "/bench.fts";
    zvk::file::CFITSFile writer;
    std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
    if (!writer.Create(zvk::fileSystem(), file, kWidth, kHeight, zvk::UInt16)) return;
    bool ok = true;
    for (uint32_t f = 0; f < kFrames; ++f) {
      for (size_t i = 0; i < frame.size(); ++i) frame[i] = static_cast<uint16_t>(i * 7 + f);
      ok = writer.PutFrame({zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0}) && ok;
    }
    if (!writer.Close() || !ok) return;
    std::vector<char> sink(kFrameBytes);
    const int fd = open(file.c_str(), O_RDONLY);
    while (fd >= 0 && read(fd, sink.data(), sink.size()) > 0) {
    }
    if (fd >= 0) close(fd);
    m_path = file;
  }
  ~CRecording() {
    if (!m_dir.empty()) zvk::fileSystem()->RemoveDir(m_dir, true);
  }
  const std::string& path() const { return m_path; }

 private:
  std::string m_dir;
  std::string m_path;
};

const std::string& Recording() {
  static const CRecording recording;
  return recording.path();
}

// ---- Whole recordings --------------------------------------------------------------------

bool ReadAllFits(zvk::file::CFITSImagerFile& file, const zvk::TypedImageView& view,
                 zvk::file::CReduceObjectArray& records) {
  bool ok = true;
  for (uint32_t f = 0; f < kFrames; ++f) {
    uint8_t preset = 0;
    ok = file.GetFrame(view, f, preset, records) && ok;
  }
  benchmark::DoNotOptimize(view.data);
  benchmark::ClobberMemory();
  return ok;
}

bool ReadAllPlain(int fd, void* frame) {
  bool ok = true;
  for (uint32_t f = 0; f < kFrames; ++f)
    ok = pread(fd, frame, kFrameBytes, kDataStart + static_cast<off_t>(f) * static_cast<off_t>(kFrameBytes)) ==
             static_cast<ssize_t>(kFrameBytes) &&
         ok;
  benchmark::DoNotOptimize(frame);
  benchmark::ClobberMemory();
  return ok;
}

struct SFitsReader {
  zvk::file::CFITSImagerFile file;
  std::vector<uint16_t> frame = std::vector<uint16_t>(size_t{kWidth} * kHeight);
  zvk::file::CReduceObjectArray records;
  zvk::TypedImageView view{zvk::UInt16, frame.data(), kWidth, kHeight, 1, kWidth * 2, 0};
  bool Open() { return !Recording().empty() && file.Open(zvk::fileSystem(), Recording(), 0); }
};

// range(0): 1 with the vector kernel (where the processor has it), 0 with the portable loop.
void BM_FITSReadAllFrames(benchmark::State& state) {
  SFitsReader reader;
  if (!reader.Open()) {
    state.SkipWithError("no recording");
    return;
  }
  zvk::byteswap::UsePortableSwapOnly(state.range(0) == 0);
  for (auto _ : state)
    if (!ReadAllFits(reader.file, reader.view, reader.records)) state.SkipWithError("read failed");
  zvk::byteswap::UsePortableSwapOnly(false);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_FITSReadAllFrames)->ArgName("vector")->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond);

void BM_PlainReadSameBytes(benchmark::State& state) {
  const int fd = Recording().empty() ? -1 : open(Recording().c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  for (auto _ : state)
    if (!ReadAllPlain(fd, frame.data())) state.SkipWithError("read failed");
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_PlainReadSameBytes)->Unit(benchmark::kMillisecond);

// The reader converts a frame on the task scheduler's threads in ranges of rows; this is
// the same split moving the same bytes with memcpy (a swap in place reads and writes each
// byte once), after a plain read of the frame.
constexpr uint32_t kGrainRows = 16384 / kWidth;

bool ReadAllPlainThenCopy(int fd, uint8_t* frame, uint8_t* copy) {
  bool ok = true;
  for (uint32_t f = 0; f < kFrames; ++f) {
    ok = pread(fd, frame, kFrameBytes, kDataStart + static_cast<off_t>(f) * static_cast<off_t>(kFrameBytes)) ==
             static_cast<ssize_t>(kFrameBytes) &&
         ok;
    tbb::parallel_for(tbb::blocked_range<uint32_t>(0, kHeight, kGrainRows), [&](const tbb::blocked_range<uint32_t>& r) {
      const size_t begin = size_t{r.begin()} * kWidth * 2;
      std::memcpy(copy + begin, frame + begin, size_t{r.end() - r.begin()} * kWidth * 2);
    });
  }
  benchmark::DoNotOptimize(copy);
  benchmark::ClobberMemory();
  return ok;
}

void BM_PlainReadThenParallelCopy(benchmark::State& state) {
  const int fd = Recording().empty() ? -1 : open(Recording().c_str(), O_RDONLY);
  if (fd < 0) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint8_t> frame(kFrameBytes), copy(kFrameBytes);
  for (auto _ : state)
    if (!ReadAllPlainThenCopy(fd, frame.data(), copy.data())) state.SkipWithError("read failed");
  close(fd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_PlainReadThenParallelCopy)->Unit(benchmark::kMillisecond);

// The three in turn within each iteration; the time is the FITS reader's, "x_read" its
// ratio to the plain read and "x_read_copy" to the read with the parallel copy, each over
// the whole run. range(0): the task scheduler's threads, 0 for its default; with 1 the
// reader and the copy run on the calling thread alone, as the plain read does.
void BM_FITSReadVsPlainRead(benchmark::State& state) {
  std::unique_ptr<tbb::global_control> limit;
  if (state.range(0) > 0)
    limit = std::make_unique<tbb::global_control>(tbb::global_control::max_allowed_parallelism,
                                                  static_cast<size_t>(state.range(0)));
  SFitsReader reader;
  const int fd = reader.Open() ? open(Recording().c_str(), O_RDONLY) : -1;
  if (fd < 0) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint8_t> plainFrame(kFrameBytes), copy(kFrameBytes);
  using Clock = std::chrono::steady_clock;
  double fitsSeconds = 0, plainSeconds = 0, copySeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    bool ok = ReadAllPlain(fd, plainFrame.data());
    const auto t1 = Clock::now();
    ok = ReadAllPlainThenCopy(fd, plainFrame.data(), copy.data()) && ok;
    const auto t2 = Clock::now();
    ok = ReadAllFits(reader.file, reader.view, reader.records) && ok;
    const auto t3 = Clock::now();
    if (!ok) state.SkipWithError("read failed");
    const double fits = std::chrono::duration<double>(t3 - t2).count();
    fitsSeconds += fits;
    plainSeconds += std::chrono::duration<double>(t1 - t0).count();
    copySeconds += std::chrono::duration<double>(t2 - t1).count();
    state.SetIterationTime(fits);
  }
  close(fd);
  const double n = static_cast<double>(state.iterations());
  state.counters["read_ms"] = plainSeconds / n * 1e3;
  state.counters["read_copy_ms"] = copySeconds / n * 1e3;
  state.counters["x_read"] = plainSeconds > 0 ? fitsSeconds / plainSeconds : 0;
  state.counters["x_read_copy"] = copySeconds > 0 ? fitsSeconds / copySeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_FITSReadVsPlainRead)->ArgName("threads")->Arg(0)->Arg(1)->UseManualTime()->Unit(benchmark::kMillisecond);

// The core's file stream reading the same pieces without converting them: the share of
// the difference that belongs to the stream rather than to the FITS conversion.
void BM_CoreFileReadSameBytes(benchmark::State& state) {
  std::unique_ptr<zvk::IFile> file =
      Recording().empty()
          ? nullptr
          : zvk::fileSystem()->OpenFile(Recording(), zvk::IFileSystem::kOpenExisting | zvk::IFileSystem::kRead);
  if (!file) {
    state.SkipWithError("no recording");
    return;
  }
  std::vector<uint16_t> frame(size_t{kWidth} * kHeight);
  for (auto _ : state) {
    for (uint32_t f = 0; f < kFrames; ++f) {
      file->Seek(kDataStart + static_cast<int64_t>(f) * kFrameBytes, 1);
      if (!file->ReadBytes(frame.data(), kFrameBytes)) state.SkipWithError("read failed");
    }
    benchmark::DoNotOptimize(frame.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kFrames * kFrameBytes);
}
BENCHMARK(BM_CoreFileReadSameBytes)->Unit(benchmark::kMillisecond);

// ---- The swap kernel ---------------------------------------------------------------------

constexpr size_t kPieceBytes = 256 * 1024;
constexpr size_t kColdFrames = 80;  // 200 MiB of frames, far past the last-level cache

// range(0) is the bytes of each buffer, range(1) 1 for cold: kColdFrames buffers in turn.
struct SBuffers {
  explicit SBuffers(const benchmark::State& state)
      : bytes(static_cast<size_t>(state.range(0))),
        count(state.range(1) != 0 ? kColdFrames : 1),
        memory((count + 1) * bytes) {
    for (size_t i = 0; i < memory.size(); ++i) memory[i] = static_cast<uint8_t>(i * 2654435761u >> 13);
  }
  uint8_t* at(size_t i) { return memory.data() + (i % count) * bytes; }
  size_t bytes, count;
  std::vector<uint8_t> memory;
};

void Sizes(benchmark::internal::Benchmark* b) {
  b->ArgNames({"bytes", "cold"});
  b->Args({kPieceBytes, 0})->Args({kFrameBytes, 0})->Args({kFrameBytes, 1});
}

// Bytes per second count what is read plus what is written.
void SetTraffic(benchmark::State& state, size_t bytes) {
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(2 * bytes));
}

void SwapBytes(benchmark::State& state, bool vector) {
  SBuffers buffers(state);
  zvk::byteswap::UsePortableSwapOnly(!vector);
  size_t i = 0;
  for (auto _ : state) {
    zvk::SwapBytesInPlace(buffers.at(i++), buffers.bytes / 2, 2, 0x8000);
    benchmark::ClobberMemory();
  }
  zvk::byteswap::UsePortableSwapOnly(false);
  SetTraffic(state, buffers.bytes);
}

void BM_SwapBytesInPlace(benchmark::State& state) { SwapBytes(state, true); }
void BM_SwapBytesInPlacePortable(benchmark::State& state) { SwapBytes(state, false); }

void BM_Memcpy(benchmark::State& state) {
  SBuffers buffers(state);
  // The copy goes to the buffer after the one it reads, so that cold copies read and
  // write memory outside the cache as the swap does.
  uint8_t* hotTarget = buffers.memory.data() + buffers.bytes;
  size_t i = 0;
  for (auto _ : state) {
    uint8_t* src = buffers.at(i++);
    std::memcpy(buffers.count == 1 ? hotTarget : buffers.at(i), src, buffers.bytes);
    benchmark::ClobberMemory();
  }
  SetTraffic(state, buffers.bytes);
}

// OpenCV with its default threads and with one.
void CvMixChannels(benchmark::State& state, int threads) {
  SBuffers buffers(state);
  const int previous = cv::getNumThreads();
  if (threads > 0) cv::setNumThreads(threads);
  const int swapBytes[] = {0, 1, 1, 0};
  size_t i = 0;
  for (auto _ : state) {
    cv::Mat pairs(1, static_cast<int>(buffers.bytes / 2), CV_8UC2, buffers.at(i++));
    cv::mixChannels(&pairs, 1, &pairs, 1, swapBytes, 2);
    benchmark::ClobberMemory();
  }
  cv::setNumThreads(previous);
  SetTraffic(state, buffers.bytes);
}

void BM_CvMixChannelsInPlace(benchmark::State& state) { CvMixChannels(state, 0); }
void BM_CvMixChannelsInPlaceOneThread(benchmark::State& state) { CvMixChannels(state, 1); }

BENCHMARK(BM_SwapBytesInPlace)->Apply(Sizes);
BENCHMARK(BM_SwapBytesInPlacePortable)->Apply(Sizes);
BENCHMARK(BM_Memcpy)->Apply(Sizes);
BENCHMARK(BM_CvMixChannelsInPlace)->Apply(Sizes);
BENCHMARK(BM_CvMixChannelsInPlaceOneThread)->Apply(Sizes);

}  // namespace
