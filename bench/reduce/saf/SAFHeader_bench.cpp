// A SAF header that outgrows its reserve in front of 1 GiB of data (ZVK_BENCH_SAF_MIB
// overrides the size): the save writes the whole new file beside the old one, syncs it
// and renames it over the old one, so that the data move once and an interrupted save
// leaves the old file. Beside it, a plain read-and-write copy of the same bytes with the
// same block size over an existing file, which is the least that moving them costs, and
// the same copy into a new file that is synced and renamed, as the save must do. The data
// file lives in a private temporary folder under /tmp, made at run time and removed at
// exit; the page cache holds it in every run.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/reduce/SAFFile.h"

namespace {

using zvk::fileSystem;

constexpr size_t kBlock = 5 * 1024 * 1024;  // the block the stream layer moves data with

struct SDataFile {
  std::string dir = fileSystem()->CreateTempDirectory();
  std::string path = dir + "/movie.sfmov";
  std::string copy = dir + "/copy.bin";
  int64_t dataBytes = 0;
  bool ok = false;

  SDataFile() {
    const char* mib = std::getenv("ZVK_BENCH_SAF_MIB");
    dataBytes = int64_t{mib ? std::atoi(mib) : 1024} << 20;
    zvk::CSAFFile header;
    header.New(false);
    header.SetTagValue("KeyWrd", "IMG");
    if (dir.empty() || !header.Save(path, true)) return;
    auto out = fileSystem()->OpenFile(path, 0x22);
    if (!out) return;
    out->SeekToEnd();
    std::vector<char> block(kBlock);
    for (int64_t done = 0; done < dataBytes; done += kBlock) {
      block[0] = static_cast<char>(done >> 20);
      out->Write(block.data(), static_cast<uint32_t>(std::min<int64_t>(kBlock, dataBytes - done)));
    }
    out->Close();
    ok = !out->flushFailed() && CopyOnce();
  }
  // The copy's target exists from the start, so that no run times its allocation.
  bool CopyOnce() { return zvk::IFileSystem::Copy(fileSystem(), path, fileSystem(), copy, true); }
  ~SDataFile() {
    if (!dir.empty()) fileSystem()->RemoveDir(dir, true);
  }
};

SDataFile& Data() {
  static SDataFile data;
  return data;
}

// One plain read-and-write copy of the data file over the bytes of an earlier copy (a
// truncated target would time the file system's allocation), or, `durable`, into a new
// file that is synced and renamed over the earlier copy, as a staged save does.
bool PlainCopy(const SDataFile& d, std::vector<char>& buffer, bool durable) {
  const std::string target = durable ? d.copy + ".new" : d.copy;
  const int in = ::open(d.path.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | (durable ? O_CREAT | O_EXCL : 0), 0600);
  bool ok = in >= 0 && out >= 0;
  for (ssize_t got; ok && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
    ok = ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
  if (durable) ok = ok && ::fsync(out) == 0 && ::rename(target.c_str(), d.copy.c_str()) == 0;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  return ok;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Each iteration adds tags past the 2048 spare bytes and saves (timed: the data move back
// once), runs the two plain copies beside it (timed apart, so that the machine's noise
// falls on all alike), then removes the tags and saves (untimed: the data move forward
// again). x_copy is the save's time over the plain copy's, x_synced_copy over the synced
// and renamed copy's (below 1 / 0.7 = 1.43 means at least 0.7 times the copy's speed).
void BM_SafHeaderOutgrowsReserve(benchmark::State& state) {
  SDataFile& d = Data();
  if (!d.ok) return state.SkipWithError("no data file");
  zvk::CSAFFile header;
  if (!header.Load(d.path)) return state.SkipWithError("no header");
  std::vector<char> buffer(kBlock);
  double save = 0;
  double copy = 0;
  double synced = 0;
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) header.SetTagValue("Grow" + std::to_string(i), std::string(80, 'g'));
    const auto t0 = std::chrono::steady_clock::now();
    const bool grown = header.Save();
    const auto t1 = std::chrono::steady_clock::now();
    const bool copied = PlainCopy(d, buffer, false);
    const auto t2 = std::chrono::steady_clock::now();
    const bool syncedCopy = PlainCopy(d, buffer, true);
    const auto t3 = std::chrono::steady_clock::now();
    save += Seconds(t0, t1);
    copy += Seconds(t1, t2);
    synced += Seconds(t2, t3);
    state.SetIterationTime(Seconds(t0, t1));
    for (int i = 0; i < 30; ++i) header.RemoveTag("Grow" + std::to_string(i));
    if (!grown || !copied || !syncedCopy || !header.Save()) return state.SkipWithError("save or copy failed");
  }
  state.SetBytesProcessed(state.iterations() * d.dataBytes * 2);  // read and written
  state.counters["copy_ms"] = 1000 * copy / static_cast<double>(state.iterations());
  state.counters["x_copy"] = save / copy;
  state.counters["x_synced_copy"] = save / synced;
}

BENCHMARK(BM_SafHeaderOutgrowsReserve)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace
