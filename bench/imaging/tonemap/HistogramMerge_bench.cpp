// The merge of the histogram renderers' per-thread counts, on the caller's thread and over
// bin ranges on the scheduler's threads, for the bin counts a frame reaches (a narrow
// scene to the whole 16-bit table), so that the size from which the parallel merge pays
// for its threads is read from one run: its wall time beside the caller's-thread merge,
// and the CPU time of all threads per merge (the workers' wake-up and their waits at the
// join included). Before each merge the slots' tables are written on the scheduler's
// threads, as the count leaves them in other cores' caches.
// Beside it, on the same threads: memcpy of the same bytes (every slot's bins read and
// cleared, the sums read and written, halved), and OpenCV's nearest calls, cv::add of each
// slot's row into the sums (cv::reduce takes no 32-bit integer sums; cv::add clears
// nothing, and goes over the sums once per slot).
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "../BenchRatios.h"
#include "../BenchYardsticks.h"
#include "BenchCpu.h"
#include "BenchThreads.h"
#include "tonemap/Parallel.h"
#include "zvk/ParallelRanges.h"

namespace {

using zvk::ir::detail::MergeSlotHistograms;
using zvk::ir::detail::SBinRange;

// Slots' tables of `bins` counts each, all bins reached, as the count leaves them.
struct SSlots {
  size_t slots, bins;
  std::vector<uint32_t> tables, hist;
  std::vector<SBinRange> used;
  SSlots(size_t s, size_t b) : slots(s), bins(b), tables(s * b), hist(b), used(s, SBinRange{0, uint32_t(b - 1)}) {}
  uint32_t* local(size_t slot) { return tables.data() + slot * bins; }
  void Count() {
    zvk::ForEachRangeParallel(slots, 1, [&](size_t first, size_t end) {
      for (size_t s = first; s < end; ++s)
        for (size_t b = 0; b < bins; ++b) local(s)[b] = uint32_t(b + s);
    });
  }
};

// range(0): bins, range(1): threads (0 the default), range(2): 1 on the caller's thread.
void BM_Merge(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  SSlots s(zvk::ThreadSlots(), size_t(state.range(0)));
  const size_t parallelFrom = state.range(2) ? SIZE_MAX : 0;
  double cpu = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    s.Count();
    const double before = zvk::bench::ProcessCpuSeconds();
    state.ResumeTiming();
    MergeSlotHistograms(s.hist.data(), SBinRange{0, uint32_t(s.bins - 1)}, s.used.data(), s.slots,
                        [&](size_t slot) { return s.local(slot); }, parallelFrom);
    benchmark::DoNotOptimize(s.hist.data());
    state.PauseTiming();
    cpu += zvk::bench::ProcessCpuSeconds() - before;
    state.ResumeTiming();
  }
  state.counters["slots"] = double(s.slots);
  state.counters["cpu_us/merge"] = 1e6 * cpu / double(std::max<benchmark::IterationCount>(state.iterations(), 1));
}

void BM_MemcpySameBytes(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  const size_t bytes = (zvk::ThreadSlots() + 1) * size_t(state.range(0)) * sizeof(uint32_t);
  std::vector<uint8_t> src(bytes, 1), dst(bytes + 2048);
  for (auto _ : state) {
    zvk::bench::ParallelCopy(dst.data() + 2048, src.data(), bytes, 16384 * sizeof(uint32_t));
    benchmark::DoNotOptimize(dst.data());
  }
}

void BM_OpenCV_Add(benchmark::State& state) {
  CBenchThreads threads(state.range(1));
  SSlots s(zvk::ThreadSlots(), size_t(state.range(0)));
  cv::Mat table(int(s.slots), int(s.bins), CV_32S, s.tables.data());
  cv::Mat sums(1, int(s.bins), CV_32S, s.hist.data());
  for (auto _ : state) {
    state.PauseTiming();
    s.Count();
    state.ResumeTiming();
    for (int slot = 0; slot < table.rows; ++slot) cv::add(sums, table.row(slot), sums);
    benchmark::DoNotOptimize(sums.data);
  }
}

constexpr int64_t kBins[] = {256, 1024, 4096, 9000, 12288, 16384, 65535};

void Args(benchmark::internal::Benchmark* b, bool ways) {
  b->ArgNames({"bins", "threads", "caller"});
  for (const int64_t threads : {0, 1})
    for (const int64_t bins : kBins)
      for (const int64_t caller : {0, 1})
        if (ways || caller == 0) b->Args({bins, threads, caller});
  b->UseRealTime()->Unit(benchmark::kMicrosecond);
}

BENCHMARK(BM_Merge)->Apply([](benchmark::internal::Benchmark* b) { Args(b, true); });
BENCHMARK(BM_MemcpySameBytes)->Apply([](benchmark::internal::Benchmark* b) { Args(b, false); });
BENCHMARK(BM_OpenCV_Add)->Apply([](benchmark::internal::Benchmark* b) { Args(b, false); });

std::vector<zvk::bench::SRatioTable> Tables() {
  zvk::bench::SRatioTable table{"The histogram merge: time and ratios to the merge on the caller's thread, to memcpy "
                                "of the same bytes and to cv::add, on the same threads",
                                {"/caller's thread", "/memcpy", "/cv::add"},
                                {}};
  for (const int64_t threads : {0, 1})
    for (const int64_t bins : kBins) {
      const std::string at = "/bins:" + std::to_string(bins) + "/threads:" + std::to_string(threads);
      const std::string same = at + "/caller:0/real_time";
      table.rows.push_back({"BM_Merge" + same,
                            {"BM_Merge" + at + "/caller:1/real_time", "BM_MemcpySameBytes" + same,
                             "BM_OpenCV_Add" + same}});
    }
  return {table};
}

}  // namespace

int main(int argc, char** argv) { return zvk::bench::RunWithRatios(argc, argv, Tables()); }
