#pragma once
// A console reporter that, once every benchmark has run, prints tables of each kernel's
// real time beside its yardsticks as ratios (kernel time over yardstick time), so that a
// comparison is read off one run on one machine state. With repetitions each time is the
// median of its repetitions. A run left out by a filter shows as "-".

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace zvk::bench {

/// One line of a table: a run and the runs it is measured against, by their names as the
/// console prints them (without an aggregate's suffix).
struct SRatioRow {
  std::string run;
  std::vector<std::string> yardsticks;
};

/// A table: its title, a heading per yardstick column, and its lines.
struct SRatioTable {
  std::string title;
  std::vector<std::string> columns;
  std::vector<SRatioRow> rows;
};

class CRatioReporter : public benchmark::ConsoleReporter {
 public:
  explicit CRatioReporter(std::vector<SRatioTable> tables) : m_tables(std::move(tables)) {}

  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    // Repetitions reach the reporter one by one, or only as aggregates where those alone
    // are reported; a median aggregate then stands for its repetitions.
    for (const Run& r : runs) {
      if (r.error_occurred || r.iterations <= 0) continue;
      const double seconds = r.GetAdjustedRealTime() / benchmark::GetTimeUnitMultiplier(r.time_unit);
      if (r.run_type == Run::RT_Iteration) m_seconds[r.run_name.str()].push_back(seconds);
      else if (r.aggregate_name == "median") m_medians[r.run_name.str()] = seconds;
    }
  }

  void Finalize() override {
    ConsoleReporter::Finalize();
    for (const SRatioTable& table : m_tables) {
      int width = 3;
      for (const SRatioRow& row : table.rows) width = std::max(width, static_cast<int>(row.run.size()));
      std::printf("\n%s\n%-*s %10s", table.title.c_str(), width, "run", "ms");
      for (const std::string& c : table.columns) std::printf(" %14s", c.c_str());
      std::printf("\n");
      for (const SRatioRow& row : table.rows) {
        const double t = Median(row.run);
        if (t <= 0) continue;
        std::printf("%-*s %10.3f", width, row.run.c_str(), t * 1e3);
        for (const std::string& y : row.yardsticks) {
          const double u = Median(y);
          if (u > 0) std::printf(" %14.2f", t / u);
          else std::printf(" %14s", "-");
        }
        std::printf("\n");
      }
    }
    std::fflush(stdout);
  }

 private:
  // Seconds per iteration, or 0 where the run did not take place.
  double Median(const std::string& name) const {
    if (const auto m = m_medians.find(name); m != m_medians.end()) return m->second;
    const auto it = m_seconds.find(name);
    if (it == m_seconds.end() || it->second.empty()) return 0;
    std::vector<double> v = it->second;
    std::sort(v.begin(), v.end());
    const size_t m = v.size() / 2;
    return v.size() % 2 ? v[m] : (v[m - 1] + v[m]) / 2;
  }

  std::vector<SRatioTable> m_tables;
  std::map<std::string, std::vector<double>> m_seconds;
  std::map<std::string, double> m_medians;
};

/// The body of a benchmark program's main: runs the selected benchmarks through the
/// reporter above.
inline int RunWithRatios(int argc, char** argv, std::vector<SRatioTable> tables) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  CRatioReporter reporter(std::move(tables));
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}

}  // namespace zvk::bench
