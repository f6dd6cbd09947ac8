// Loading a POD table of 1,000,000 rows x 12 columns (ZVK_BENCH_POD_ROWS overrides the
// count): the load reads the file once and records where each row lies, parsing no cell.
// Beside it, a memchr scan for the line ends of the same file in the same 512 KiB chunks,
// the least a load that must find every row costs; the time of destroying the table
// (closing its side files) counts with the load. The table is written at run time into
// a private temporary folder under /tmp and removed at exit; both runs read it from the
// page cache. One thread, as the load has.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "zvk/File.h"
#include "zvk/files/PODFile.h"

namespace {

using zvk::fileSystem;

struct STable {
  std::string dir = fileSystem()->CreateTempDirectory();
  std::string path = dir + "/table.pod";
  unsigned rows = 0;
  int64_t bytes = 0;

  STable() {
    const char* n = std::getenv("ZVK_BENCH_POD_ROWS");
    rows = n ? static_cast<unsigned>(std::atol(n)) : 1000000u;
    std::ofstream out(path, std::ios::binary);
    out << "HdSize auto\r\nKeyWrd POD\r\nNParam 12\r\nNumDPs auto\r\nPNSize 20\r\nDATA\r\n";
    for (int j = 0; j < 12; ++j) out << "col" << j << (j == 11 ? "\r\n" : "\t");
    std::string line;
    for (unsigned r = 0; r < rows; ++r) {
      line.clear();
      for (int j = 0; j < 12; ++j) {
        line += j % 3 == 2 ? "\"a " + std::to_string(r % 1000) + "\"" : std::to_string(r * 7 + static_cast<unsigned>(j));
        line += j == 11 ? "\r\n" : "\t";
      }
      out << line;
    }
    out.close();
    bytes = fileSystem()->GetInfo(path).size;
  }
  ~STable() {
    if (!dir.empty()) fileSystem()->RemoveDir(dir, true);
  }
};

STable& Table() {
  static STable table;
  return table;
}

size_t MemchrScan(const STable& t, std::vector<char>& chunk) {
  const int in = ::open(t.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (in < 0) return 0;
  size_t lines = 0;
  for (ssize_t got; (got = ::read(in, chunk.data(), chunk.size())) > 0;) {
    const char* p = chunk.data();
    const char* end = p + got;
    while (const void* hit = std::memchr(p, '\n', static_cast<size_t>(end - p))) {
      ++lines;
      p = static_cast<const char*>(hit) + 1;
    }
  }
  ::close(in);
  return lines;
}

double Seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

// Each iteration loads the table (timed) and scans it with memchr beside it (timed
// apart, so that the machine's noise falls on both alike); x_memchr is the load's time
// over the scan's.
void BM_PODLoad(benchmark::State& state) {
  STable& t = Table();
  std::vector<char> chunk(512 * 1024);
  double load = 0;
  double scan = 0;
  for (auto _ : state) {
    const auto t0 = std::chrono::steady_clock::now();
    {
      zvk::CPODFile table;
      if (!table.Load(fileSystem(), t.path, true) || table.nDPs() != t.rows) return state.SkipWithError("load failed");
      benchmark::DoNotOptimize(table.nDPs());
    }
    const auto t1 = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(MemchrScan(t, chunk));
    const auto t2 = std::chrono::steady_clock::now();
    load += Seconds(t0, t1);
    scan += Seconds(t1, t2);
    state.SetIterationTime(Seconds(t0, t1));
  }
  state.SetBytesProcessed(state.iterations() * t.bytes);
  state.counters["memchr_ms"] = 1000 * scan / static_cast<double>(state.iterations());
  state.counters["x_memchr"] = load / scan;
}

BENCHMARK(BM_PODLoad)->Unit(benchmark::kMillisecond)->UseManualTime()->MinTime(3);

}  // namespace
