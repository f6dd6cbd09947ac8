// A SAF header that outgrows its reserve in front of 1 GiB of data (ZVK_BENCH_SAF_MIB
// overrides the size): the in-place save moves the whole data section once. Beside it, a
// plain read-and-write copy of the same bytes with the same block size over an existing
// file, which is the least that moving them costs. The data file lives in a private temporary folder under
// /tmp, made at run time and removed at exit; the page cache holds it in both runs.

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

// One plain read-and-write copy of the data file over the bytes of an earlier copy, as
// the save writes over the file's own pages (a truncated target would time the file
// system's allocation instead).
bool PlainCopy(const SDataFile& d, std::vector<char>& buffer) {
  const int in = ::open(d.path.c_str(), O_RDONLY | O_CLOEXEC);
  const int out = ::open(d.copy.c_str(), O_WRONLY | O_CLOEXEC);
  bool ok = in >= 0 && out >= 0;
  for (ssize_t got; ok && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
    ok = ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
  if (in >= 0) ::close(in);
  if (out >= 0) ::close(out);
  return ok;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Each iteration adds tags past the 2048 spare bytes and saves (timed: the data moves back
// once), runs the plain copy beside it (timed apart, so that the machine's noise falls on
// both alike), then removes the tags and saves (untimed: the data moves forward again).
// x_copy is the save's time over the copy's.
void BM_SafHeaderOutgrowsReserve(benchmark::State& state) {
  SDataFile& d = Data();
  if (!d.ok) return state.SkipWithError("no data file");
  zvk::CSAFFile header;
  if (!header.Load(d.path)) return state.SkipWithError("no header");
  std::vector<char> buffer(kBlock);
  double save = 0;
  double copy = 0;
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) header.SetTagValue("Grow" + std::to_string(i), std::string(80, 'g'));
    const auto t0 = std::chrono::steady_clock::now();
    const bool grown = header.Save();
    const auto t1 = std::chrono::steady_clock::now();
    const bool copied = PlainCopy(d, buffer);
    const auto t2 = std::chrono::steady_clock::now();
    save += Seconds(t0, t1);
    copy += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
    for (int i = 0; i < 30; ++i) header.RemoveTag("Grow" + std::to_string(i));
    if (!grown || !copied || !header.Save()) return state.SkipWithError("save or copy failed");
  }
  state.SetBytesProcessed(state.iterations() * d.dataBytes * 2);  // read and written
  state.counters["copy_ms"] = 1000 * copy / static_cast<double>(state.iterations());
  state.counters["x_copy"] = save / copy;
}

BENCHMARK(BM_SafHeaderOutgrowsReserve)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(8);

}  // namespace
