// Replaces the global allocation functions of the test program; everything still goes
// through malloc and free, so the sanitizers keep watching every block.
#include "AllocationProbe.h"

#include <atomic>
#include <cstdlib>
#include <new>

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
