#pragma once
// The typed passes of the histograms: the range scan and the class count, instantiated
// once per element type beside the batch statistics in the generated Stats_<type>.cpp
// units (from Stats_source.cpp.in), so the family adds no unit of its own.

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "roi/KeptScratch.h"
#include "zvk/ParallelRanges.h"

namespace zvk::reduce::histogram {

/// The selected samples and the least and greatest of them that are not NaN, in float;
/// min > max when there is none.
struct SRangeScan {
  uint64_t selected = 0;
  float min = std::numeric_limits<float>::infinity();
  float max = -std::numeric_limits<float>::infinity();
};

// The class quotient is taken in double for double samples only.
template <typename T>
using TQuotient = std::conditional_t<std::is_same_v<T, double>, double, float>;

// Bands of whole rows of about 16k samples. The class pass gives each band its own counts,
// so their number is held to what the counts' zeroing and summing repay.
struct SBands {
  size_t rows = 1;
  size_t count = 0;
};

inline SBands BandsFor(size_t width, size_t height, size_t bytesPerBand) {
  constexpr size_t kGrain = 16384, kMaxBands = 64;
  const size_t pixels = width * height;
  const size_t affordable = std::clamp<size_t>(bytesPerBand ? pixels / bytesPerBand : kMaxBands, 1, kMaxBands);
  SBands b;
  b.rows = std::max<size_t>(1, kGrain / std::max<size_t>(width, 1));
  b.count = (height + b.rows - 1) / b.rows;
  if (b.count > affordable) {
    b.rows = (height + affordable - 1) / affordable;
    b.count = (height + b.rows - 1) / b.rows;
  }
  return b;
}

template <typename Body>
void RunBands(const SBands& b, size_t height, Body body) {
  auto band = [&](size_t k) { body(k, k * b.rows, std::min(height, (k + 1) * b.rows)); };
  if (b.count == 1) {
    band(0);
  } else if (b.count > 1) {
    tbb::parallel_for(tbb::blocked_range<size_t>(0, b.count, 1), [&](const tbb::blocked_range<size_t>& r) {
      for (size_t k = r.begin(); k != r.end(); ++k) band(k);
    });
  }
}

template <typename T, bool kMask>
void ScanRows(const T* samples, size_t width, size_t r0, size_t r1, const uint8_t* mask, size_t maskStride,
              SRangeScan& out) {
  float lo = out.min, hi = out.max;
  uint64_t selected = 0;
  for (size_t r = r0; r < r1; ++r) {
    const T* row = samples + r * width;
    if constexpr (kMask) {
      const uint8_t* m = mask + r * maskStride;
      for (size_t c = 0; c < width; ++c) {
        const float v = static_cast<float>(row[c]);
        const bool on = m[c] != 0;
        selected += on;
        // A NaN compares false, so it never moves the range.
        lo = (on && v < lo) ? v : lo;
        hi = (on && v > hi) ? v : hi;
      }
    } else {
      for (size_t c = 0; c < width; ++c) {
        const float v = static_cast<float>(row[c]);
        lo = v < lo ? v : lo;
        hi = v > hi ? v : hi;
      }
      selected += width;
    }
  }
  out.min = lo;
  out.max = hi;
  out.selected = selected;
}

template <typename T>
SRangeScan ScanRange(const T* samples, size_t width, size_t height, const uint8_t* mask, size_t maskStride) {
  const SBands bands = BandsFor(width, height, 0);
  std::array<SRangeScan, 64> parts;
  RunBands(bands, height, [&](size_t k, size_t r0, size_t r1) {
    if (mask)
      ScanRows<T, true>(samples, width, r0, r1, mask, maskStride, parts[k]);
    else
      ScanRows<T, false>(samples, width, r0, r1, nullptr, 0, parts[k]);
  });
  SRangeScan total;
  for (size_t k = 0; k < bands.count; ++k) {
    total.selected += parts[k].selected;
    total.min = std::min(total.min, parts[k].min);
    total.max = std::max(total.max, parts[k].max);
  }
  return total;
}

#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
#define ZVK_HISTOGRAM_AVX2 1
namespace avx2 {
// HistogramAvx2.cpp: the classes of the first len - len % 8 samples of a chunk, as
// ClassesOf gives them; returns how many it did.
template <typename T, bool kMask>
size_t Classes(const T* row, const uint8_t* maskRow, size_t len, float m, float w, float last, uint32_t spare,
               uint32_t* classes);
}  // namespace avx2
#else
#define ZVK_HISTOGRAM_AVX2 0
#endif

// Whether the AVX2 class loop serves samples of type T.
template <typename T>
constexpr bool kAvx2Classes = ZVK_HISTOGRAM_AVX2 && (std::is_same_v<T, float> || std::is_same_v<T, int32_t> ||
                                                     (std::is_integral_v<T> && sizeof(T) <= 2));

// Classes of samples [from, len) of a chunk. NaN and unselected samples get the spare slot
// past the classes, so the counting loop only adds.
template <typename T, bool kMask>
void ClassesOf(const T* row, const uint8_t* maskRow, size_t from, size_t len, TQuotient<T> m, TQuotient<T> w,
               TQuotient<T> last, uint32_t spare, uint32_t* classes) {
  using Q = TQuotient<T>;
  for (size_t j = from; j < len; ++j) {
    const Q q = (static_cast<Q>(row[j]) - m) / w;
    // Held within the classes while still floating point: a huge or infinite quotient
    // has no integer to truncate to.
    Q held = q > Q(0) ? q : Q(0);
    held = held < last ? held : last;
    uint32_t k = static_cast<uint32_t>(static_cast<int32_t>(held));
    k = q == q ? k : spare;
    if constexpr (kMask) k = maskRow[j] != 0 ? k : spare;
    classes[j] = k;
  }
}

// The classes of a chunk of samples, in AVX2 where it serves T.
template <typename T, bool kMask>
void ChunkClasses(const T* row, const uint8_t* maskRow, size_t len, TQuotient<T> m, TQuotient<T> w, TQuotient<T> last,
                  uint32_t spare, uint32_t* classes, bool avx2) {
  size_t done = 0;
#if ZVK_HISTOGRAM_AVX2
  if constexpr (kAvx2Classes<T>)
    if (avx2) done = avx2::Classes<T, kMask>(row, maskRow, len, m, w, last, spare, classes);
#endif
  ClassesOf<T, kMask>(row, maskRow, done, len, m, w, last, spare, classes);
  (void)avx2;
}

// Counts rows r0..r1 into `tables`, `ways` interleaved tables of `slots` counts each: a
// run of equal neighbours (most frames) then adds to several counters in turn rather than
// waiting on one.
template <typename T, bool kMask>
void CountRows(const T* samples, size_t width, size_t r0, size_t r1, const uint8_t* mask, size_t maskStride,
               TQuotient<T> m, TQuotient<T> w, TQuotient<T> last, uint32_t spare, uint32_t* tables, size_t slots,
               size_t ways, bool avx2) {
  constexpr size_t kChunk = 256;
  uint32_t classes[kChunk];
  for (size_t r = r0; r < r1; ++r) {
    const T* row = samples + r * width;
    const uint8_t* maskRow = kMask ? mask + r * maskStride : nullptr;
    for (size_t c0 = 0; c0 < width; c0 += kChunk) {
      const size_t len = std::min(kChunk, width - c0);
      ChunkClasses<T, kMask>(row + c0, kMask ? maskRow + c0 : nullptr, len, m, w, last, spare, classes, avx2);
      size_t j = 0;
      if (ways == 4) {
        uint32_t* t1 = tables + slots;
        uint32_t* t2 = t1 + slots;
        uint32_t* t3 = t2 + slots;
        for (; j + 4 <= len; j += 4) {
          ++tables[classes[j]];
          ++t1[classes[j + 1]];
          ++t2[classes[j + 2]];
          ++t3[classes[j + 3]];
        }
      }
      for (; j < len; ++j) ++tables[classes[j]];
    }
  }
}

// The counts of one call, one set per thread slot of the scheduler, kept for later calls on
// the same thread.
struct SCountScratch {
  std::vector<uint32_t> tables;
  std::vector<uint8_t> used;
};

bool HistogramAvx2Enabled();

template <typename T>
void CountClasses(const T* samples, size_t width, size_t height, const uint8_t* mask, size_t maskStride, float m,
                  float w, uint16_t numClasses, uint32_t* counts) {
  using Q = TQuotient<T>;
  const size_t slots = size_t(numClasses) + 1;
  // A zero width puts every counted sample into the first class: a unit width with no
  // class past the first gives exactly that.
  const Q step = w == 0.0f ? Q(1) : Q(w);
  const Q last = w == 0.0f ? Q(0) : Q(numClasses - 1);
  // Interleaved tables pay while they stay in the core's first cache; past that their
  // summing would cost more than the waits they save.
  const size_t ways = slots <= 4096 ? 4 : 1;
  const size_t span = ways * slots;
  const SBands bands = BandsFor(width, height, 0);
  const size_t threads = bands.count > 1 ? ThreadSlots() : 1;
  CKeptScratch<SCountScratch> kept;
  SCountScratch& scratch = *kept;
  if (scratch.tables.size() < threads * span) scratch.tables.resize(threads * span);
  scratch.used.assign(threads, 0);
  uint8_t* used = scratch.used.data();
  const bool avx2 = HistogramAvx2Enabled();
  RunBands(bands, height, [&](size_t, size_t r0, size_t r1) {
    // A thread runs its bands one after another, so its tables are never counted into twice
    // at once; it clears them when it first takes a band.
    const size_t slot = bands.count == 1 ? 0 : std::min(CurrentThreadSlot(), threads - 1);
    uint32_t* tables = scratch.tables.data() + slot * span;
    if (!used[slot]) {
      std::fill(tables, tables + span, 0u);
      used[slot] = 1;
    }
    if (mask)
      CountRows<T, true>(samples, width, r0, r1, mask, maskStride, Q(m), step, last, numClasses, tables, slots,
                         ways, avx2);
    else
      CountRows<T, false>(samples, width, r0, r1, nullptr, 0, Q(m), step, last, numClasses, tables, slots, ways,
                          avx2);
  });
  std::fill(counts, counts + numClasses, 0u);
  for (size_t slot = 0; slot < threads; ++slot) {
    if (!used[slot]) continue;
    for (size_t k = 0; k < ways; ++k) {
      const uint32_t* local = scratch.tables.data() + slot * span + k * slots;
      for (size_t i = 0; i < numClasses; ++i) counts[i] += local[i];
    }
  }
}

}  // namespace zvk::reduce::histogram
