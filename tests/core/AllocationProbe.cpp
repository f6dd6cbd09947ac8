// Replaces the global allocation functions of the test program; everything still goes
// through malloc and free, so the sanitizers keep watching every block.
#include "AllocationProbe.h"

#include <sched.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <new>
#include <thread>

#include "zvk/ParallelRanges.h"

namespace {

std::atomic<size_t> g_largestRequest{0};
std::atomic<size_t> g_allocations{0};

void* ProbeAllocate(size_t n) noexcept {
  g_allocations.fetch_add(1, std::memory_order_relaxed);
  size_t seen = g_largestRequest.load();
  while (n > seen && !g_largestRequest.compare_exchange_weak(seen, n)) {
  }
  return std::malloc(n ? n : 1);
}

}  // namespace

namespace zvk::test {

void ResetLargestAllocation() { g_largestRequest = 0; }
size_t LargestAllocation() { return g_largestRequest.load(); }
size_t AllocationCount() { return g_allocations.load(); }

void StartTaskSchedulerThreads() {
  // One range per processor, each holding its thread until every range has begun: they can
  // all begin only once every worker runs.
  cpu_set_t cpus;
  CPU_ZERO(&cpus);
  const int count = sched_getaffinity(0, sizeof cpus, &cpus) == 0 ? CPU_COUNT(&cpus) : 1;
  const size_t ranges = size_t(count > 0 ? count : 1);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(2);
  std::atomic<size_t> begun{0};
  ForEachRange(
      ranges,
      [&](size_t begin, size_t end) {
        begun += end - begin;
        while (begun.load() < ranges && std::chrono::steady_clock::now() < deadline)
          std::this_thread::yield();
      },
      1);
}

}  // namespace zvk::test

void* operator new(size_t n) {
  if (void* p = ProbeAllocate(n)) return p;
  throw std::bad_alloc();
}
void* operator new[](size_t n) { return operator new(n); }
void* operator new(size_t n, const std::nothrow_t&) noexcept { return ProbeAllocate(n); }
void* operator new[](size_t n, const std::nothrow_t&) noexcept { return ProbeAllocate(n); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }
void operator delete[](void* p, size_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
