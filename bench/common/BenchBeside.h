#pragma once
// Like-for-like yardsticks for the kernel benchmarks. A kernel is timed beside the calls it
// is compared with (a memcpy of the same bytes, an OpenCV call), one call of each per
// iteration in turn, so that the noise of a shared machine falls on all of them alike; the
// ratios of their median times are printed as counters (x_memcpy = kernel time / memcpy
// time); each timed call follows an untimed one of its own (see RunBeside). Hot runs reuse one set of buffers, which stay in cache; cold runs rotate through
// sets whose total exceeds the last-level cache, so every call reads and writes memory.
//
//   CBufferSlots slots(cold, {srcBytes, dstBytes, copyBytes, copyBytes});
//   RunBeside(state, slots, kernel, {{"memcpy", memcpyOfTheSameBytes}});
//
// Register such benchmarks with ->UseManualTime(): the benchmark's own time is the kernel's.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include "zvk/ParallelRanges.h"

namespace zvk::bench {

/// Bytes that a cold run rotates through: twice the last-level cache the system reports,
/// at least 64 MiB and at most 1 GiB; ZVK_BENCH_COLD_MIB overrides it.
inline size_t ColdBytes() {
  if (const char* mib = std::getenv("ZVK_BENCH_COLD_MIB"); mib != nullptr && std::atol(mib) > 0)
    return size_t(std::atol(mib)) << 20;
  long llc = sysconf(_SC_LEVEL3_CACHE_SIZE);
  if (llc <= 0) llc = sysconf(_SC_LEVEL2_CACHE_SIZE);
  const size_t twice = llc > 0 ? 2 * size_t(llc) : 0;
  return std::clamp<size_t>(twice, size_t{64} << 20, size_t{1} << 30);
}

/// Sets of the arrays one call uses, as many as a hot run (one) or a cold run (enough to
/// exceed ColdBytes, at least two) needs. Every byte is written once at construction, so
/// no page fault lands in a timed call.
class CBufferSlots {
 public:
  CBufferSlots(bool cold, std::initializer_list<size_t> arrayBytes) {
    size_t offset = 0;
    for (size_t bytes : arrayBytes) {
      m_offsets.push_back(offset);
      offset += (bytes + 4095) / 4096 * 4096;  // page-aligned, so the arrays never share lines
    }
    m_slotBytes = std::max<size_t>(offset, 4096);
    m_count = cold ? std::max<size_t>(2, (ColdBytes() + m_slotBytes - 1) / m_slotBytes) : 1;
    m_storage.reset(static_cast<uint8_t*>(std::aligned_alloc(4096, m_slotBytes * m_count)));
    std::memset(m_storage.get(), 0, m_slotBytes * m_count);
  }

  size_t count() const { return m_count; }

  /// Array k of slot s.
  template <typename T = void>
  T* at(size_t s, size_t k) const {
    return reinterpret_cast<T*>(m_storage.get() + s * m_slotBytes + m_offsets[k]);
  }

  /// Copies `bytes` from `from` into array k of every slot.
  void Fill(size_t k, const void* from, size_t bytes) {
    for (size_t s = 0; s < m_count; ++s) std::memcpy(at(s, k), from, bytes);
  }

  template <typename T>
  void Fill(size_t k, const std::vector<T>& from) {
    Fill(k, from.data(), from.size() * sizeof(T));
  }

 private:
  struct SFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::vector<size_t> m_offsets;
  size_t m_slotBytes = 0;
  size_t m_count = 1;
  std::unique_ptr<uint8_t, SFree> m_storage;
};

/// The memcpy yardstick of a kernel over `elements` elements that reads and writes
/// 2 x `bytes` in all: `bytes` copied, cut into the kernel's ranges (`grain` elements on the
/// task scheduler, kPixelGrain as most kernels take) and so run on the same threads; on the
/// caller's thread alone where one range covers it, as the kernels do.
inline void SameBytesMemcpy(void* dst, const void* src, size_t bytes, size_t elements,
                            size_t grain = kPixelGrain) {
  if (elements <= grain) {
    std::memcpy(dst, src, bytes);
    return;
  }
  ForEachRangeParallel(elements, grain, [&](size_t begin, size_t end) {
    const size_t from = begin * bytes / elements;
    const size_t to = end * bytes / elements;
    std::memcpy(static_cast<uint8_t*>(dst) + from, static_cast<const uint8_t*>(src) + from,
                to - from);
  });
}

/// Bytes of a memcpy that moves what a kernel reads plus what it writes: half their sum,
/// as memcpy reads and writes each byte it copies.
inline size_t SameBytes(size_t readBytes, size_t writtenBytes) {
  return (readBytes + writtenBytes + 1) / 2;
}

/// One call timed beside the kernel: its name in the ratio counter and the call on slot s.
struct SBeside {
  std::string name;
  std::function<void(size_t slot)> call;
};

inline double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  const auto middle = v.begin() + std::ptrdiff_t(v.size() / 2);
  std::nth_element(v.begin(), middle, v.end());
  return *middle;
}

/// Times kernel(slot) and each of `beside` in turn on the same slot, slot after slot (each
/// call going first in turn); the kernel's time is the benchmark's (manual) time, and
/// counter "x_<name>" is the kernel's median time over that call's. `trafficBytes` (read
/// plus written per call, 0 to leave out) gives the bytes/s counter.
///
/// Every timed call follows an untimed call of itself on the slot before, so that each
/// starts with the threads as its own last call left them. Without it a call pays for its
/// neighbour: OpenCV runs its loops in a task arena of its own, and whatever follows it waits
/// while the scheduler's threads come back, which fell on the kernel twice as often as on
/// the memcpy in a rotation of three.
inline void RunBeside(benchmark::State& state, const CBufferSlots& slots,
                      const std::function<void(size_t)>& kernel, std::vector<SBeside> beside,
                      size_t trafficBytes = 0) {
  using TClock = std::chrono::steady_clock;
  const auto timed = [&slots](const std::function<void(size_t)>& call, size_t slot) {
    call(slot == 0 ? slots.count() - 1 : slot - 1);
    const auto start = TClock::now();
    call(slot);
    benchmark::ClobberMemory();
    return std::chrono::duration<double>(TClock::now() - start).count();
  };
  // One untimed round, so that thread pools and lazily built tables are ready.
  kernel(0);
  for (const SBeside& b : beside) b.call(0);
  std::vector<double> own;
  std::vector<std::vector<double>> theirs(beside.size());
  size_t slot = 0, first = 0;
  for (auto _ : state) {
    // The calls take turns at going first, so that none always follows the same one (and
    // finds, say, the task scheduler's threads asleep after OpenCV's).
    for (size_t k = 0; k <= beside.size(); ++k) {
      const size_t call = (first + k) % (beside.size() + 1);
      if (call == 0) {
        const double t = timed(kernel, slot);
        state.SetIterationTime(t);
        own.push_back(t);
      } else {
        theirs[call - 1].push_back(timed(beside[call - 1].call, slot));
      }
    }
    first = (first + 1) % (beside.size() + 1);
    slot = slot + 1 < slots.count() ? slot + 1 : 0;
  }
  const double mine = Median(own);
  for (size_t k = 0; k < beside.size(); ++k) {
    const double other = Median(theirs[k]);
    state.counters["x_" + beside[k].name] = other > 0 ? mine / other : 0;
  }
  if (trafficBytes != 0) state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(trafficBytes));
}

/// The memcpy yardstick of a kernel over `elements` elements, by name: `bytes` copied from
/// array `from` of a slot to its array `to` (see SameBytesMemcpy).
inline SBeside MemcpyBeside(const CBufferSlots& slots, size_t from, size_t to, size_t bytes,
                            size_t elements, size_t grain = kPixelGrain) {
  return {"memcpy", [&slots, from, to, bytes, elements, grain](size_t s) {
            SameBytesMemcpy(slots.at(s, to), slots.at(s, from), bytes, elements, grain);
          }};
}

/// The frame the kernel benchmarks process: 1280 x 1024 pixels.
inline constexpr int kFrameWidth = 1280;
inline constexpr int kFrameHeight = 1024;
inline constexpr size_t kFramePixels = size_t{kFrameWidth} * kFrameHeight;

/// Arguments cold (0 hot, 1 cold) x threads (0 the defaults, 1 one thread), timed by
/// RunBeside (manual time) in microseconds.
inline void HotColdThreads(benchmark::internal::Benchmark* b) {
  b->ArgNames({"cold", "threads"});
  for (int cold : {0, 1})
    for (int threads : {0, 1}) b->Args({cold, threads});
  b->UseManualTime()->Unit(benchmark::kMicrosecond);
}

/// "hot" or "cold", and the thread count ("default" for 0), for the label.
inline std::string CacheAndThreads(bool cold, int64_t threads) {
  return std::string(cold ? "cold" : "hot") + " " +
         (threads > 0 ? std::to_string(threads) + "t" : std::string("default threads"));
}

}  // namespace zvk::bench
