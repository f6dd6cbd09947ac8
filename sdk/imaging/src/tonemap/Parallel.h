#pragma once
// How the renderers spread their per-pixel passes over the task scheduler. Partial
// results (histograms, scale maxima) are kept per chunk and combined in chunk order, so
// the results never depend on how the scheduler split the work.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include "tonemap/PlateauTable.h"

namespace zvk::ir::detail {

/// Pixels per task, as the project's other kernel families use.
inline constexpr size_t kPixelGrain = 16384;

/// Calls body(begin, end) over [0, n) in ranges of about kPixelGrain, on the caller's
/// thread alone when one range covers it; returns when all have run.
template <typename Body>
void ForEachRange(size_t n, const Body& body) {
  if (n <= kPixelGrain) {
    if (n > 0) body(size_t{0}, n);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<size_t>(0, n, kPixelGrain),
                    [&](const tbb::blocked_range<size_t>& r) { body(r.begin(), r.end()); });
}

/// Number of chunks a pass over n pixels is cut into: one per 64k pixels, at most 8.
inline size_t ChunkCount(size_t n) { return std::clamp<size_t>(n / 65536, 1, 8); }

/// Calls body(chunk, begin, end) for `chunks` equal parts of [0, n), in parallel.
template <typename Body>
void ForEachChunk(size_t n, size_t chunks, const Body& body) {
  if (chunks <= 1) {
    body(size_t{0}, size_t{0}, n);
    return;
  }
  tbb::parallel_for(tbb::blocked_range<size_t>(0, chunks, 1), [&](const tbb::blocked_range<size_t>& r) {
    for (size_t c = r.begin(); c < r.end(); ++c) body(c, n * c / chunks, n * (c + 1) / chunks);
  });
}

/// Adds the bins of n pixels into hist[first .. last] (hist cleared by the caller):
/// binOf(i) must lie in [first, last]. `scratch` is reused between calls.
template <typename BinOf>
void ParallelHistogram(size_t n, uint32_t first, uint32_t last, const BinOf& binOf, uint32_t* hist,
                       std::vector<uint32_t>& scratch) {
  const size_t chunks = ChunkCount(n);
  if (chunks <= 1) {
    for (size_t i = 0; i < n; ++i) hist[binOf(i)]++;
    return;
  }
  const size_t span = size_t{last} - first + 1;
  if (scratch.size() < chunks * span) scratch.resize(chunks * span);
  ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    uint32_t* local = scratch.data() + c * span - first;
    std::memset(local + first, 0, span * sizeof(uint32_t));
    for (size_t i = begin; i < end; ++i) local[binOf(i)]++;
  });
  ForEachRange(span, [&](size_t b0, size_t b1) {
    for (size_t c = 0; c < chunks; ++c) {
      const uint32_t* local = scratch.data() + c * span;
      for (size_t b = b0; b < b1; ++b) hist[first + b] += local[b];
    }
  });
}

/// Writes out[i] = colourOf(i) over n pixels and, with a collector, gathers the scale
/// entries through add(collector, i, colour) in per-chunk collectors merged in order.
template <typename ColourOf, typename Add>
void ColourPass(uint8_t* out, size_t n, const ColourOf& colourOf, CScaleCollector* collector, const Add& add) {
  if (!collector) {
    ForEachRange(n, [&](size_t begin, size_t end) {
      for (size_t i = begin; i < end; ++i) out[i] = colourOf(i);
    });
    return;
  }
  const size_t chunks = ChunkCount(n);
  std::vector<CScaleCollector> parts(chunks, *collector);
  ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    CScaleCollector& part = parts[c];
    for (size_t i = begin; i < end; ++i) {
      out[i] = colourOf(i);
      add(part, i, out[i]);
    }
  });
  for (const CScaleCollector& part : parts) collector->Merge(part);
}

}  // namespace zvk::ir::detail
