// A SAF header that outgrows its reserve in front of 1 GiB of data (ZVK_BENCH_SAF_MIB
// overrides the size): the in-place save moves the whole data section once. Beside it, a
// plain read-and-write copy of the same bytes with the same block size, which is the
// least that moving them costs. The data file lives in a private temporary folder under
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
    ok = !out->flushFailed();
  }
  ~SDataFile() {
    if (!dir.empty()) fileSystem()->RemoveDir(dir, true);
  }
};

SDataFile& Data() {
  static SDataFile data;
  return data;
}

// Adds tags past the 2048 spare bytes and saves (timed: the data moves back once), then
// removes them and saves (untimed: the data moves forward again).
void BM_SafHeaderOutgrowsReserve(benchmark::State& state) {
  SDataFile& d = Data();
  if (!d.ok) return state.SkipWithError("no data file");
  zvk::CSAFFile header;
  if (!header.Load(d.path)) return state.SkipWithError("no header");
  for (auto _ : state) {
    for (int i = 0; i < 30; ++i) header.SetTagValue("Grow" + std::to_string(i), std::string(80, 'g'));
    const auto start = std::chrono::steady_clock::now();
    const bool grown = header.Save();
    const auto end = std::chrono::steady_clock::now();
    state.SetIterationTime(std::chrono::duration<double>(end - start).count());
    for (int i = 0; i < 30; ++i) header.RemoveTag("Grow" + std::to_string(i));
    if (!grown || !header.Save()) return state.SkipWithError("save failed");
  }
  state.SetBytesProcessed(state.iterations() * d.dataBytes * 2);  // read and written
}

void BM_PlainReadWriteCopy(benchmark::State& state) {
  SDataFile& d = Data();
  if (!d.ok) return state.SkipWithError("no data file");
  std::vector<char> buffer(kBlock);
  bool ok = true;
  for (auto _ : state) {
    const int in = ::open(d.path.c_str(), O_RDONLY | O_CLOEXEC);
    const int out = ::open(d.copy.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    ok &= in >= 0 && out >= 0;
    for (ssize_t got; ok && (got = ::read(in, buffer.data(), buffer.size())) > 0;)
      ok &= ::write(out, buffer.data(), static_cast<size_t>(got)) == got;
    if (in >= 0) ::close(in);
    if (out >= 0) ::close(out);
  }
  if (!ok) state.SkipWithError("copy failed");
  state.SetBytesProcessed(state.iterations() * d.dataBytes * 2);
}

BENCHMARK(BM_SafHeaderOutgrowsReserve)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);
BENCHMARK(BM_PlainReadWriteCopy)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace
