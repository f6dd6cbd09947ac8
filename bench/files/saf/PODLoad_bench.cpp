// Loading a POD table of 1,000,000 rows x 12 columns (ZVK_BENCH_POD_ROWS overrides the
// count): the load reads the file once and records where each row lies, parsing no cell.
// Beside it, a memchr scan for the line ends of the same file in the same 512 KiB chunks,
// the least a load that must find every row costs. The table is written at run time into
// a private temporary folder under /tmp and removed at exit; both runs read it from the
// page cache. One thread, as the load has.

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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

void BM_PODLoad(benchmark::State& state) {
  STable& t = Table();
  for (auto _ : state) {
    zvk::CPODFile table;
    if (!table.Load(fileSystem(), t.path, true) || table.nDPs() != t.rows) return state.SkipWithError("load failed");
    benchmark::DoNotOptimize(table.nDPs());
  }
  state.SetBytesProcessed(state.iterations() * t.bytes);
}

void BM_MemchrScan(benchmark::State& state) {
  STable& t = Table();
  std::vector<char> chunk(512 * 1024);
  for (auto _ : state) {
    const int in = ::open(t.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return state.SkipWithError("open failed");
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
    benchmark::DoNotOptimize(lines);
  }
  state.SetBytesProcessed(state.iterations() * t.bytes);
}

BENCHMARK(BM_PODLoad)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(BM_MemchrScan)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);

}  // namespace
