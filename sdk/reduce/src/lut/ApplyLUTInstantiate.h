#pragma once
// Definitions of the table-mapping members, included only by the generated per-source units:
// the count rule, the one-time choice of the loop with or without status (and of the AVX2
// loop where it serves the pair), the preset check
// of the per-preset forms, and the spread of one call over the task scheduler.

#include <atomic>
#include <cstddef>
#include <type_traits>

#include "common/Parallel.h"
#include "lut/ApplyLUTAvx2.h"
#include "lut/ApplyLUT_impl.h"
#include "zvk/reduce/ApplyLUT.h"

namespace zvk::reduce::lut {

// True when a preset's value table, or its status table when statuses are wanted, is null.
inline bool PresetLacksTables(unsigned int p, const float* const* tables,
                              const unsigned char* const* statusTables) {
  return !tables[p] || (statusTables && !statusTables[p]);
}

// True when every preset number that elements 0 .. n-1 read is below presetCount and has the
// tables the call reads (statusTables null when no status is wanted). Entries of presets that
// no element reads may be null, so only a null entry at or below the highest preset read makes
// the second pass find out which presets occur.
template <bool kIndexed>
bool PresetsReadable(const unsigned char* presetMap, const unsigned int* index, unsigned int n,
                     const float* const* tables, const unsigned char* const* statusTables,
                     unsigned int presetCount) {
  std::atomic<unsigned int> highest{0};
  ForEachRange(n, [&](size_t begin, size_t end) {
    const unsigned int h = HighestPreset<kIndexed>(presetMap, index, begin, end);
    unsigned int current = highest.load(std::memory_order_relaxed);
    while (h > current &&
           !highest.compare_exchange_weak(current, h, std::memory_order_relaxed)) {
    }
  });
  const unsigned int top = highest.load(std::memory_order_relaxed);
  if (top >= presetCount) return false;
  bool anyNull = false;
  for (unsigned int p = 0; p <= top; ++p) anyNull |= PresetLacksTables(p, tables, statusTables);
  if (!anyNull) return true;
  std::atomic<bool> lacking{false};
  ForEachRange(n, [&](size_t begin, size_t end) {
    bool seen[256] = {};
    MarkPresets<kIndexed>(presetMap, index, begin, end, seen);
    for (unsigned int p = 0; p <= top; ++p)
      if (seen[p] && PresetLacksTables(p, tables, statusTables))
        lacking.store(true, std::memory_order_relaxed);
  });
  return !lacking.load(std::memory_order_relaxed);
}

template <typename TIn, typename TOut, bool kIndexed>
void Map(const TIn* src, TOut* dst, unsigned char* status, const unsigned int* index,
         unsigned int n, const float* table, const unsigned char* statusTable, unsigned short lo,
         unsigned short hi) {
  if (CountProcessesNothing(n)) return;
  const SIndexRange range = MakeIndexRange(lo, hi);
  constexpr bool kVectorPair = !kIndexed && kAvx2Source<TIn> && std::is_same_v<TOut, float>;
  const bool avx2 = kVectorPair && Avx2LoopsEnabled();
  ForEachRange(n, [&](size_t begin, size_t end) {
    if constexpr (kVectorPair) {
      // The AVX2 loop takes the bulk of a range, the baseline loop the rest.
      if (avx2 && !status)
        begin += avx2::MapToFloat(src + begin, dst + begin, end - begin, table, lo, hi);
      else if (avx2)
        begin += avx2::MapToFloatWithStatus(src + begin, dst + begin, status + begin,
                                            end - begin, table, statusTable, lo, hi);
    }
    if (status)
      MapRange<TIn, TOut, true, kIndexed>(src, dst, status, index, begin, end, table,
                                          statusTable, range);
    else
      MapRange<TIn, TOut, false, kIndexed>(src, dst, status, index, begin, end, table,
                                           statusTable, range);
  });
}

template <typename TIn, typename TOut, bool kIndexed>
bool MapPerPreset(const TIn* src, const unsigned char* presetMap, TOut* dst,
                  unsigned char* status, const unsigned int* index, unsigned int n,
                  const float* const* tables, const unsigned char* const* statusTables,
                  unsigned short lo, unsigned short hi, unsigned int presetCount) {
  if (CountProcessesNothing(n)) return true;
  if (!PresetsReadable<kIndexed>(presetMap, index, n, tables, status ? statusTables : nullptr,
                                 presetCount))
    return false;
  const SIndexRange range = MakeIndexRange(lo, hi);
  ForEachRange(n, [&](size_t begin, size_t end) {
    if (status)
      MapPresetRange<TIn, TOut, true, kIndexed>(src, presetMap, dst, status, index, begin, end,
                                                tables, statusTables, range);
    else
      MapPresetRange<TIn, TOut, false, kIndexed>(src, presetMap, dst, status, index, begin,
                                                 end, tables, statusTables, range);
  });
  return true;
}

}  // namespace zvk::reduce::lut

template <typename TIn, typename TOut>
void ApplyLUT(const TIn* src, TOut* dst, unsigned char* status, unsigned int n,
              const float* table, const unsigned char* statusTable, unsigned short lo,
              unsigned short hi) {
  zvk::reduce::lut::Map<TIn, TOut, false>(src, dst, status, nullptr, n, table, statusTable, lo,
                                          hi);
}

template <typename TIn, typename TOut>
void ApplyLUTIdx(const TIn* src, TOut* dst, unsigned char* status, const unsigned int* index,
                 unsigned int n, const float* table, const unsigned char* statusTable,
                 unsigned short lo, unsigned short hi) {
  zvk::reduce::lut::Map<TIn, TOut, true>(src, dst, status, index, n, table, statusTable, lo, hi);
}

template <typename TIn, typename TOut>
bool ApplyLUTPS(const TIn* src, const unsigned char* presetMap, TOut* dst, unsigned char* status,
                unsigned int n, const float* const* tables, const unsigned char* const* statusTables,
                unsigned short lo, unsigned short hi, unsigned int presetCount) {
  return zvk::reduce::lut::MapPerPreset<TIn, TOut, false>(src, presetMap, dst, status, nullptr, n,
                                                          tables, statusTables, lo, hi,
                                                          presetCount);
}

template <typename TIn, typename TOut>
bool ApplyLUTPSIdx(const TIn* src, const unsigned char* presetMap, TOut* dst,
                   unsigned char* status, const unsigned int* index, unsigned int n,
                   const float* const* tables, const unsigned char* const* statusTables,
                   unsigned short lo, unsigned short hi, unsigned int presetCount) {
  return zvk::reduce::lut::MapPerPreset<TIn, TOut, true>(src, presetMap, dst, status, index, n,
                                                         tables, statusTables, lo, hi,
                                                         presetCount);
}

// Explicit instantiation of the members of the pair (TSource, TOut): the plain and index-list
// members, and the per-preset ones in units of their own. A generated unit defines TSource
// and applies one of these to every element type of the list.
#define ZVK_LUT_INSTANTIATE_INTO(code, name, TOut)                                                 \
  template void ApplyLUT<TSource, TOut>(const TSource*, TOut*, unsigned char*, unsigned int,       \
                                        const float*, const unsigned char*, unsigned short,        \
                                        unsigned short);                                           \
  template void ApplyLUTIdx<TSource, TOut>(const TSource*, TOut*, unsigned char*,                  \
                                           const unsigned int*, unsigned int, const float*,        \
                                           const unsigned char*, unsigned short, unsigned short);

#define ZVK_LUT_PRESET_INSTANTIATE_INTO(code, name, TOut)                                          \
  template bool ApplyLUTPS<TSource, TOut>(const TSource*, const unsigned char*, TOut*,             \
                                          unsigned char*, unsigned int, const float* const*,       \
                                          const unsigned char* const*, unsigned short,             \
                                          unsigned short, unsigned int);                           \
  template bool ApplyLUTPSIdx<TSource, TOut>(                                                      \
      const TSource*, const unsigned char*, TOut*, unsigned char*, const unsigned int*,            \
      unsigned int, const float* const*, const unsigned char* const*, unsigned short,              \
      unsigned short, unsigned int);
