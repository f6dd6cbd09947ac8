#pragma once
// What the process's threads have cost, so that a benchmark can set the CPU that many
// threads spend beside what one spends on the same work.

#include <sys/resource.h>

namespace zvk::bench {

// User and system CPU seconds of all the process's threads so far.
inline double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + 1e-6 * t.tv_usec; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

}  // namespace zvk::bench
