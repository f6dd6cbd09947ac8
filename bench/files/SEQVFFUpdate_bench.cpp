// Changing a SEQ-VFF sequence where the change moves its frames.
//
// BM_SeqVffUpdateVsTailCopy: a correction record with a 1280 x 1024 gain table (5 MiB)
// stored in the first record of a 2 GB raw sequence of 1280 x 1024 frames, which moves
// every byte behind that record (the update writes the whole new file beside the old one,
// syncs it and renames it over it), beside a plain read()/write() copy of the same number
// of tail bytes into a second file in 4 MiB steps. Both files live in the temporary folder;
// the sequence is written once per process by the system's writer, and both are removed
// at exit. The correction is removed again after each iteration, untimed, so every
// iteration moves the same tail. "x_copy" is copy time / update time, so the update's
// speed over the copy's; "x_memcpy" update time over a memcpy of the tail's bytes in the
// same 4 MiB steps. OpenCV has nothing that moves bytes inside a file to set beside it. The size is ZVK_BENCH_UPDATE_MB (2048 by default), cut to a
// sixteenth of the free space of the temporary folder when that is smaller than 15 GB
// ("size_mb" says what was measured).

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "SEQVFFBenchSupport.h"
#include "zvk/reduce/CorrectionReduceObject.h"

namespace {

using Clock = std::chrono::steady_clock;
using zvk::file::CSEQVFFImagerFile;
using zvk::reduce::CCorrectionReduceObject;

constexpr uint32_t kWidth = zvk::bench::kSeqWidth, kHeight = zvk::bench::kSeqHeight;
constexpr uint64_t kFirstRecordBytes = zvk::bench::kSeqFirstPixels + zvk::bench::kSeqFrameBytes;
constexpr uint64_t kMiB = 1024 * 1024;

uint64_t WantedBytes(const std::string& dir) {
  const char* mb = std::getenv("ZVK_BENCH_UPDATE_MB");
  uint64_t bytes = (mb != nullptr && std::atoi(mb) > 0 ? static_cast<uint64_t>(std::atoi(mb)) : 2048) * kMiB;
  struct statvfs fs {};
  if (statvfs(dir.c_str(), &fs) == 0) {
    const uint64_t free = uint64_t{fs.f_bavail} * fs.f_frsize;
    if (free < 15 * 1024 * kMiB) bytes = std::min(bytes, free / 16);
  }
  return bytes;
}

class CBigSequence {
 public:
  CBigSequence() {
    m_dir = zvk::fileSystem()->CreateTempDirectory();
    if (m_dir.empty()) return;
    const std::string path = m_dir + "/big.seq";
    m_copy = m_dir + "/tail.copy";
    const auto frames = static_cast<uint32_t>(std::max<uint64_t>(2, WantedBytes(m_dir) / zvk::bench::kSeqRecordBytes));
    if (!zvk::bench::WriteRawSequence(path, frames, [](size_t i, uint32_t f) {
          return static_cast<uint16_t>(8000 + (i + f) % 4096);
        }))
      return;
    m_size = zvk::fileSystem()->GetInfo(path).size;
    m_path = path;
  }
  ~CBigSequence() {
    if (!m_dir.empty()) zvk::fileSystem()->RemoveDir(m_dir, true);
  }
  const std::string& path() const { return m_path; }
  const std::string& copyPath() const { return m_copy; }
  uint64_t size() const { return m_size; }

 private:
  std::string m_dir, m_path, m_copy;
  uint64_t m_size = 0;
};

// read()/write() of `bytes` bytes from `offset` of `from` into a fresh `to`.
bool CopyTail(const std::string& from, const std::string& to, uint64_t offset, uint64_t bytes) {
  const int in = open(from.c_str(), O_RDONLY);
  const int out = open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  std::vector<char> buffer(4 * kMiB);
  bool ok = in >= 0 && out >= 0 && lseek(in, static_cast<off_t>(offset), SEEK_SET) == static_cast<off_t>(offset);
  while (ok && bytes > 0) {
    const size_t n = static_cast<size_t>(std::min<uint64_t>(bytes, buffer.size()));
    ok = read(in, buffer.data(), n) == static_cast<ssize_t>(n) && write(out, buffer.data(), n) == static_cast<ssize_t>(n);
    bytes -= n;
  }
  if (in >= 0) close(in);
  if (out >= 0) close(out);
  return ok;
}

void BM_SeqVffUpdateVsTailCopy(benchmark::State& state) {
  static const CBigSequence seq;
  CSEQVFFImagerFile file;
  if (seq.path().empty() || !file.Open(zvk::fileSystem(), seq.path(), 0)) {
    state.SkipWithError("no recording");
    return;
  }
  auto gains = std::make_shared<CCorrectionReduceObject>();
  gains->preset = 0;
  gains->Create(kWidth, kHeight, 0, CCorrectionReduceObject::TABLE_GAINS);
  const uint64_t tail = seq.size() - kFirstRecordBytes;
  std::vector<char> from(4 * kMiB, 1), to(4 * kMiB);
  double updateSeconds = 0, copySeconds = 0, memcpySeconds = 0;
  for (auto _ : state) {
    const auto t0 = Clock::now();
    const bool copied = CopyTail(seq.path(), seq.copyPath(), kFirstRecordBytes, tail);
    const auto t1 = Clock::now();
    const bool updated = file.UpdateReduceObject(gains);
    const auto t2 = Clock::now();
    for (uint64_t left = tail; left > 0;) {
      const size_t n = static_cast<size_t>(std::min<uint64_t>(left, from.size()));
      std::memcpy(to.data(), from.data(), n);
      benchmark::ClobberMemory();
      left -= n;
    }
    const auto t3 = Clock::now();
    state.PauseTiming();
    const bool removed = file.RemoveReduceObject(0, CCorrectionReduceObject::classTypeID(), 0);
    zvk::fileSystem()->RemoveFile(seq.copyPath());
    state.ResumeTiming();
    if (!copied || !updated || !removed) state.SkipWithError("update or copy failed");
    const double u = std::chrono::duration<double>(t2 - t1).count();
    updateSeconds += u;
    copySeconds += std::chrono::duration<double>(t1 - t0).count();
    memcpySeconds += std::chrono::duration<double>(t3 - t2).count();
    state.SetIterationTime(u);
  }
  state.counters["size_mb"] = static_cast<double>(seq.size()) / kMiB;
  state.counters["x_copy"] = updateSeconds > 0 ? copySeconds / updateSeconds : 0;
  state.counters["x_memcpy"] = memcpySeconds > 0 ? updateSeconds / memcpySeconds : 0;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * tail));
}
BENCHMARK(BM_SeqVffUpdateVsTailCopy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(4);

}  // namespace
