#pragma once
// How the renderers spread their per-pixel passes over the task scheduler. Partial
// results (histograms, extremes, scale maxima) are kept per chunk and combined in chunk
// order, so the results never depend on how the scheduler split the work.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "tonemap/ColourLoops.h"
#include "tonemap/PlateauTable.h"
#include "zvk/ParallelRanges.h"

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
  ForEachRangeParallel(n, kPixelGrain, body);
}

/// Most chunks a pass is cut into.
inline constexpr size_t kMaxChunks = 32;

/// Number of chunks a pass over n pixels is cut into: one per 32k pixels, at most 32, so
/// that a core taken by other work holds up a small part of the pass only.
inline size_t ChunkCount(size_t n) { return std::clamp<size_t>(n / 32768, 1, kMaxChunks); }

/// Calls body(chunk, begin, end) for `chunks` equal parts of [0, n), in parallel.
template <typename Body>
void ForEachChunk(size_t n, size_t chunks, const Body& body) {
  if (chunks <= 1) {
    body(size_t{0}, size_t{0}, n);
    return;
  }
  ForEachRangeParallel(chunks, 1, [&](size_t first, size_t end) {
    for (size_t c = first; c < end; ++c) body(c, n * c / chunks, n * (c + 1) / chunks);
  });
}

/// Chunks of a pass over n pixels in rows of `width`: ChunkCount(n), but no more than the
/// rows, so that every chunk holds whole rows.
inline size_t RowChunkCount(size_t n, size_t width) {
  const size_t rows = width > 0 ? n / width : 0;
  return std::clamp<size_t>(std::min(ChunkCount(n), rows), 1, kMaxChunks);
}

/// ForEachChunk with every boundary on a multiple of `width` (n a multiple of it).
template <typename Body>
void ForEachRowChunk(size_t n, size_t width, size_t chunks, const Body& body) {
  if (width <= 1) return ForEachChunk(n, chunks, body);
  const size_t rows = n / width;
  ForEachChunk(rows, chunks, [&](size_t c, size_t first, size_t end) { body(c, first * width, end * width); });
}

/// Per-chunk work of a caller that a pass does nothing for: work(chunk, chunks, begin, end).
struct SNoChunkWork {
  void operator()(size_t, size_t, size_t, size_t) const {}
};

/// Counts binOf(i) for i in [begin, end) into hist; returns the bins it touched. The
/// functor is copied, so it should hold what it reads by value.
template <typename BinOf>
SBinRange CountBins(size_t begin, size_t end, const BinOf& binOf, uint32_t* hist) {
  const BinOf binAt = binOf;
  uint32_t lo = UINT32_MAX, hi = 0;
  for (size_t i = begin; i < end; ++i) {
    const uint32_t b = binAt(i);
    hist[b]++;
    lo = std::min(lo, b);
    hi = std::max(hi, b);
  }
  return {lo, hi};
}

/// The smallest and largest of n levels, apart from the count: kept beside each
/// increment, the two running extremes hold up every pixel's count, and a pass of their
/// own over levels still in the cache runs eight at a time.
inline SBinRange LevelRange(const uint16_t* levels, size_t n) {
  SBinRange range;
  if (n == 0) return range;
  uint32_t lo = levels[0], hi = levels[0];
  size_t i = 0;
#if defined(__SSE2__)
  // SSE2 compares 16-bit lanes as signed: flipping the top bit keeps the order.
  if (n >= 8) {
    const __m128i flip = _mm_set1_epi16(static_cast<short>(0x8000));
    __m128i vlo = _mm_set1_epi16(0x7fff), vhi = _mm_set1_epi16(static_cast<short>(0x8000));
    for (; i + 8 <= n; i += 8) {
      const __m128i v = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(levels + i)), flip);
      vlo = _mm_min_epi16(vlo, v);
      vhi = _mm_max_epi16(vhi, v);
    }
    alignas(16) uint16_t lanesLo[8], lanesHi[8];
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesLo), _mm_xor_si128(vlo, flip));
    _mm_store_si128(reinterpret_cast<__m128i*>(lanesHi), _mm_xor_si128(vhi, flip));
    for (int k = 0; k < 8; ++k) {
      lo = std::min<uint32_t>(lo, lanesLo[k]);
      hi = std::max<uint32_t>(hi, lanesHi[k]);
    }
  }
#endif
  for (; i < n; ++i) {
    lo = std::min<uint32_t>(lo, levels[i]);
    hi = std::max<uint32_t>(hi, levels[i]);
  }
  range.first = lo;
  range.last = hi;
  return range;
}

/// Below this many additions (bins reached times slots) a merge runs on the caller's thread.
/// bench/imaging/tonemap/HistogramMerge_bench.cpp times the merge both ways, with the slots'
/// tables last written on other cores as after a count. In three runs on eight pinned cores
/// of a loaded machine the parallel merge took 0.90-1.72 times the caller's thread's time at
/// 9000 bins of 8 slots and below, 0.76-1.11 at 12288, and 0.35-0.53 at 16384 in two runs
/// of three: under the cut-off its threads add only their wake-up and their wait.
inline constexpr size_t kParallelMergeAdditions = 12288 * 8;

/// hist[b] += local(slot)[b] for every slot's bins in used[slot] within `all`, clearing
/// what it adds; over bin ranges on the scheduler's threads from `parallelFrom` additions.
template <typename Local>
void MergeSlotHistograms(uint32_t* hist, SBinRange all, const SBinRange* used, size_t slots, const Local& local,
                         size_t parallelFrom = kParallelMergeAdditions) {
  const auto mergeBins = [&](size_t b0, size_t b1) {
    for (size_t slot = 0; slot < slots; ++slot) {
      if (used[slot].empty()) continue;
      uint32_t* counts = local(slot);
      const size_t begin = std::max<size_t>(all.first + b0, used[slot].first);
      const size_t end = std::min<size_t>(all.first + b1, size_t{used[slot].last} + 1);
      for (size_t b = begin; b < end; ++b) {
        hist[b] += counts[b];
        counts[b] = 0;
      }
    }
  };
  const size_t bins = size_t{all.last} - all.first + 1;
  if (bins * slots < parallelFrom) {
    mergeBins(0, bins);
    return;
  }
  // Each bin takes one addition per slot: ranges of about kPixelGrain additions.
  zvk::ForEachRange(bins, mergeBins, std::max<size_t>(64, kPixelGrain / slots));
}

/// Adds the bins of n pixels into hist[first .. last] and returns the bins that received
/// counts: countChunk(begin, end, local) adds the pixels [begin, end) into `local`
/// (indexed like hist, bins in [first, last]) and returns the bins it touched.
///
/// Each thread counts its chunks into a histogram of its own in `scratch` (the sums are
/// the same whichever thread counts a chunk), which stays in that thread's cache from one
/// chunk to the next; a scheduler with more threads than chunks gives each chunk its own.
/// `scratch` holds only zeros between calls: the merge clears what it adds, so no pass
/// clears or adds the bins a frame never reaches.
///
/// before(chunk, chunks, begin, end) runs on each chunk just ahead of its count, on the
/// thread that counts it, so a caller's own pass over the same pixels finds them in the cache.
template <typename CountChunk, typename BeforeChunk = SNoChunkWork>
SBinRange ParallelHistogramBy(size_t n, uint32_t first, uint32_t last, const CountChunk& countChunk, uint32_t* hist,
                              std::vector<uint32_t>& scratch, const BeforeChunk& before = {}) {
  const size_t chunks = ChunkCount(n);
  if (chunks <= 1) {
    if (n == 0) return SBinRange{};
    before(size_t{0}, size_t{1}, size_t{0}, n);
    return countChunk(size_t{0}, n, hist);
  }
  const size_t threads = ThreadSlots();
  const bool perThread = threads <= chunks;
  const size_t slots = perThread ? threads : chunks;
  const size_t span = size_t{last} - first + 1;
  if (scratch.size() < slots * span) scratch.resize(slots * span, 0);
  auto local = [&](size_t slot) { return scratch.data() + slot * span - first; };
  SBinRange used[kMaxChunks];
  ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    // A thread runs its chunks one after another, so its slot is never counted into twice
    // at once.
    const size_t slot = perThread ? std::min(CurrentThreadSlot(), slots - 1) : c;
    before(c, chunks, begin, end);
    used[slot].Add(countChunk(begin, end, local(slot)));
  });
  SBinRange all;
  for (size_t slot = 0; slot < slots; ++slot) all.Add(used[slot]);
  if (!all.empty()) MergeSlotHistograms(hist, all, used, slots, local);
  return all;
}

/// ParallelHistogram with binOf(i) in [first, last] giving each pixel's bin.
template <typename BinOf>
SBinRange ParallelHistogram(size_t n, uint32_t first, uint32_t last, const BinOf& binOf, uint32_t* hist,
                            std::vector<uint32_t>& scratch) {
  return ParallelHistogramBy(
      n, first, last, [&](size_t begin, size_t end, uint32_t* h) { return CountBins(begin, end, binOf, h); }, hist,
      scratch);
}

/// Rescales `n` pixels into their levels and counts the levels into the table's
/// histogram; the bins touched. The levels of a block are counted while the block is
/// still in the cache.
template <typename T, typename BeforeChunk = SNoChunkWork>
SBinRange CountRescaledLevels(const SRescaler<T>& rescale, const T* px, size_t n, uint16_t* levels,
                              CPlateauTable& tables, std::vector<uint32_t>& scratch, const BeforeChunk& before = {}) {
  return ParallelHistogramBy(
      n, 0, tables.top(),
      [&](size_t begin, size_t end, uint32_t* hist) {
        constexpr size_t kBlock = 1024;
        SBinRange touched;
        for (size_t b = begin; b < end; b += kBlock) {
          const size_t e = std::min(end, b + kBlock);
          rescale.Levels(px + b, e - b, levels + b);
          for (size_t i = b; i < e; ++i) hist[levels[i]]++;
          touched.Add(LevelRange(levels + b, e - b));
        }
        return touched;
      },
      tables.histogram(), scratch, before);
}

/// Smallest and largest pixel of `n` values; NaN pixels never win, and of equal values
/// the first wins. False when no pixel is a number (or n is 0), leaving lo and hi as they
/// are.
template <typename T>
bool FindExtremes(const T* px, uint64_t n, T& lo, T& hi) {
  struct SPart {
    bool any = false;
    T a{}, b{};
  };
  const size_t chunks = ChunkCount(n);
  SPart parts[kMaxChunks];
  ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    size_t i = begin;
    while (i < end && !(px[i] == px[i])) ++i;
    if (i == end) return;
    T a = px[i], b = px[i];
    for (; i < end; ++i) {
      const T v = px[i];
      a = v < a ? v : a;
      b = v > b ? v : b;
    }
    parts[c] = {true, a, b};
  });
  bool any = false;
  T a{}, b{};
  for (size_t c = 0; c < chunks; ++c) {
    const SPart& p = parts[c];
    if (!p.any) continue;
    if (!any || p.a < a) a = p.a;
    if (!any || p.b > b) b = p.b;
    any = true;
  }
  if (!any) return false;
  lo = a;
  hi = b;
  return true;
}

/// Writes out[i] = colourAt(i) for i in [begin, end), in pixel order.
template <typename ColourAt>
void WriteColours(uint8_t* out, size_t begin, size_t end, const ColourAt& colourAt) {
  size_t i = begin;
  // Table lookups gain nothing from vector registers; eight of them share one store.
  for (; i + 8 <= end; i += 8) {
    uint64_t word = 0;
    for (unsigned k = 0; k < 8; ++k) word |= uint64_t{colourAt(i + k)} << (8 * k);
    std::memcpy(out + i, &word, sizeof(word));
  }
  for (; i < end; ++i) out[i] = colourAt(i);
}

/// Writes out[i] = colourOf(i) over n pixels. The functor is copied, so it should hold
/// what it reads by value.
template <typename ColourOf>
void ColourPass(uint8_t* out, size_t n, const ColourOf& colourOf) {
  ForEachRange(n, [&](size_t begin, size_t end) {
    const ColourOf colourAt = colourOf;
    WriteColours(out, begin, end, colourAt);
  });
}

/// Writes out[i] = colourOf(i) over n pixels and raises the collector's entry of each
/// colour drawn to the largest valueOf(i) drawn with it, compared in V: each chunk starts
/// from the collector's entries put through toValue, keeps the larger value (the earlier
/// of equal ones), stores its result back as a double and is merged in chunk order. That
/// is CScaleCollector::Add pixel by pixel where V is double and toValue leaves the entry
/// as it is. The functors are copied, so they should hold what they read by value.
template <typename V, typename ColourOf, typename ValueOf, typename ToValue>
void ColourPassWithMaxima(uint8_t* out, size_t n, const ColourOf& colourOf, const ValueOf& valueOf,
                          const ToValue& toValue, CScaleCollector& collector) {
  // Four sets of maxima, taken by pixel position in turn, so that a run of one colour
  // does not wait on its own last store; equal values are the same value whichever set
  // holds them, except zeros of both signs, for which the chunk is gone through again.
  constexpr size_t kSets = 4;
  const size_t chunks = ChunkCount(n);
  // On the stack: this pass runs for every frame, which must not allocate.
  std::optional<CScaleCollector> parts[kMaxChunks];
  for (size_t c = 0; c < chunks; ++c) parts[c].emplace(collector);
  ForEachChunk(n, chunks, [&](size_t c, size_t begin, size_t end) {
    const ColourOf colourAt = colourOf;
    const ValueOf valueAt = valueOf;
    CScaleCollector& part = *parts[c];
    V start[256];
    for (int k = 0; k < 256; ++k) start[k] = toValue(part.Value(static_cast<uint8_t>(k)));
    V largest[kSets][256];
    for (size_t s = 0; s < kSets; ++s) std::memcpy(largest[s], start, sizeof(start));
    bool drawn[256] = {};
    auto step = [&](V* set, size_t i) {
      const uint8_t colour = colourAt(i);
      out[i] = colour;
      const V v = valueAt(i);
      const V held = set[colour];
      set[colour] = v > held ? v : held;
      drawn[colour] = true;
    };
    size_t i = begin;
    for (; i + kSets <= end; i += kSets)
      for (size_t s = 0; s < kSets; ++s) step(largest[s], i + s);
    for (; i < end; ++i) step(largest[0], i);
    bool again = false;
    for (int k = 0; k < 256; ++k) {
      if (!drawn[k]) continue;
      V best = largest[0][k];
      for (size_t s = 1; s < kSets; ++s) {
        const V v = largest[s][k];
        if (v > best) best = v;
        else if constexpr (std::is_floating_point_v<V>)
          again = again || (v == best && std::signbit(v) != std::signbit(best));
      }
      part.Entry(static_cast<uint8_t>(k)) = static_cast<double>(best);
    }
    if (!again) return;
    V* set = largest[0];
    std::memcpy(set, start, sizeof(start));
    for (size_t j = begin; j < end; ++j) {
      const V v = valueAt(j), held = set[out[j]];
      set[out[j]] = v > held ? v : held;
    }
    for (int k = 0; k < 256; ++k)
      if (drawn[k]) part.Entry(static_cast<uint8_t>(k)) = static_cast<double>(set[k]);
  });
  for (size_t c = 0; c < chunks; ++c) collector.Merge(*parts[c]);
}

/// ColourPassWithMaxima for colours table[levels[i]] where a pixel's level never falls as
/// its value rises (NaN aside), with the gain that only a few pixels are compared: all
/// values of a level lie above those of every lower level, so a colour's largest value is
/// among the pixels of the highest counted level of that colour. `hist` holds the counts
/// of the levels in `used`, which every pixel's level lies in; `marks` has room for the
/// levels up to used.last and one more, and is written over. after(chunk, chunks, begin,
/// end) runs on each chunk once its colours are written, on the thread that wrote them;
/// false when no pixel was coloured (the levels reached no bin), so `after` never ran. With a `width`
/// above 1 (n a multiple of it) every chunk is made of whole rows of that width, so that
/// `after` can go on with those rows; the results are the same for any cut, since each
/// colour keeps the first of its equal largest values in pixel order either way.
template <typename V, typename ValueOf, typename ToValue, typename AfterChunk = SNoChunkWork>
bool ColourPassWithTopMaxima(uint8_t* out, size_t n, const uint16_t* levels, const uint8_t* table,
                             const uint32_t* hist, SBinRange used, uint16_t* marks, const ValueOf& valueOf,
                             const ToValue& toValue, CScaleCollector& collector, const AfterChunk& after = {},
                             size_t width = 1) {
  if (used.empty()) return false;
  // The top counted level of each colour, -1 for a colour without one. This runs on the
  // caller's thread while the workers wait, once per frame over thousands of levels: a
  // table gives one colour to runs of neighbouring levels, so the top of a run is kept in
  // a register and stored once the run ends (the larger of the stored one and it, since a
  // colour may come back in a later run).
  int32_t topOf[256];
  std::fill(topOf, topOf + 256, -1);
  {
    uint8_t run = table[used.first];
    int32_t runTop = -1;
    for (uint32_t l = used.first; l <= used.last; ++l) {
      const uint8_t colour = table[l];
      if (colour != run) {
        topOf[run] = std::max(topOf[run], runTop);
        run = colour;
        runTop = -1;
      }
      runTop = hist[l] > 0 ? static_cast<int32_t>(l) : runTop;
    }
    topOf[run] = std::max(topOf[run], runTop);
  }
  bool drawn[256];
  for (int k = 0; k < 256; ++k) drawn[k] = topOf[k] >= 0;
  // Each level's colour with a flag above it where the level is its colour's top one, so
  // that a pixel costs one lookup: the colours widened, then the flags of the tops.
  constexpr uint16_t kTop = colourloops::kTopMark;
  {
    uint32_t l = used.first;
#if defined(__SSE2__)
    for (; l + 16 <= used.last + 1; l += 16) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(table + l));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(marks + l), _mm_unpacklo_epi8(bytes, _mm_setzero_si128()));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(marks + l + 8), _mm_unpackhi_epi8(bytes, _mm_setzero_si128()));
    }
#endif
    for (; l <= used.last; ++l) marks[l] = table[l];
  }
  for (int k = 0; k < 256; ++k)
    if (topOf[k] >= 0) marks[topOf[k]] = static_cast<uint16_t>(k | kTop);
  const size_t chunks = width > 1 ? RowChunkCount(n, width) : ChunkCount(n);
  // On the stack: this pass runs for every frame, which must not allocate. Each chunk
  // copies the collector into its part on its own thread.
  std::optional<CScaleCollector> parts[kMaxChunks];
  const colourloops::SColourLoops& loops = colourloops::ColourLoops();
  ForEachRowChunk(n, width, chunks, [&](size_t c, size_t begin, size_t end) {
    const ValueOf valueAt = valueOf;
    CScaleCollector& part = parts[c].emplace(collector);
    V best[256];
    for (int k = 0; k < 256; ++k) best[k] = toValue(part.Value(static_cast<uint8_t>(k)));
    // The colours of a block first, then its pixels of top levels in pixel order, while
    // the block is in the cache: the first of equal largest values still wins.
    constexpr size_t kBlock = 2048;
    uint32_t tops[kBlock + 8];
    for (size_t b = begin; b < end; b += kBlock) {
      const size_t count = loops.coloursAndTops(out + b, levels + b, marks, std::min(kBlock, end - b), tops);
      for (size_t t = 0; t < count; ++t) {
        const size_t i = b + tops[t];
        const uint8_t colour = out[i];
        const V v = valueAt(i);
        if (v > best[colour]) best[colour] = v;
      }
    }
    after(c, chunks, begin, end);
    // Every colour drawn anywhere: a chunk without pixels of one keeps its start, which
    // the merge takes only where no chunk has a larger value.
    for (int k = 0; k < 256; ++k)
      if (drawn[k]) part.Entry(static_cast<uint8_t>(k)) = static_cast<double>(best[k]);
  });
  for (size_t c = 0; c < chunks; ++c) collector.Merge(*parts[c]);
  return true;
}

}  // namespace zvk::ir::detail
