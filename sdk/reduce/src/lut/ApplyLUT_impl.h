#pragma once
// Arithmetic of the table-mapping family: the table index of one source value, the store of
// one table value, and the loops over a range of elements. No validation, allocation or
// threading here.

#include <cstddef>
#include <cstdint>
#include <type_traits>

#include "common/ElementConvert.h"

namespace zvk::reduce::lut {

// The caller's index range, also as floats for the bound tests.
struct SIndexRange {
  float loF;
  float hiF;
  unsigned short lo;
  unsigned short hi;
};

inline SIndexRange MakeIndexRange(unsigned short lo, unsigned short hi) {
  return {static_cast<float>(lo), static_cast<float>(hi), lo, hi};
}

// The table index of one source value: lo below the range, hi above it, else the value
// rounded half away from zero; NaN selects 0.
template <typename TIn>
inline unsigned short TableIndex(TIn v, const SIndexRange& r) {
  if constexpr (std::is_integral_v<TIn> && sizeof(TIn) <= 2) {
    // Exact as floats, so the float tests are integer tests and the rounding keeps the value.
    const int x = v;
    return x < r.lo ? r.lo : (x > r.hi ? r.hi : static_cast<unsigned short>(x));
  } else {
    const float x = static_cast<float>(v);
    if (x < r.loF) return r.lo;
    if (x > r.hiF) return r.hi;
    if constexpr (std::is_integral_v<TIn>) {
      // An integer rounded to float is a whole number, here within [lo, hi].
      return static_cast<unsigned short>(static_cast<int>(x));
    } else {
      if (x != x) return 0;
      const int t = static_cast<int>(x);  // x lies within [lo, hi] here
      return static_cast<unsigned short>(x - static_cast<float>(t) >= 0.5f ? t + 1 : t);
    }
  }
}

// Elements [begin, end): destination and status at i, source at i or index[i].
template <typename TIn, typename TOut, bool kStatus, bool kIndexed>
void MapRange(const TIn* src, TOut* dst, unsigned char* status, const unsigned int* index,
              size_t begin, size_t end, const float* table, const unsigned char* statusTable,
              const SIndexRange& range) {
  // A local copy: the byte stores of the status could alias the caller's range.
  const SIndexRange r = range;
  for (size_t i = begin; i < end; ++i) {
    size_t j = i;
    if constexpr (kIndexed) j = index[i];
    const unsigned short k = TableIndex(src[j], r);
    dst[i] = StoreLowBits<TOut>(table[k]);
    if constexpr (kStatus) status[i] = statusTable[k];
  }
}

// As MapRange, with the tables of the preset that the map gives at the source position.
template <typename TIn, typename TOut, bool kStatus, bool kIndexed>
void MapPresetRange(const TIn* src, const unsigned char* presetMap, TOut* dst,
                    unsigned char* status, const unsigned int* index, size_t begin, size_t end,
                    const float* const* tables, const unsigned char* const* statusTables,
                    const SIndexRange& range) {
  const SIndexRange r = range;
  for (size_t i = begin; i < end; ++i) {
    size_t j = i;
    if constexpr (kIndexed) j = index[i];
    const unsigned short k = TableIndex(src[j], r);
    const unsigned int p = presetMap[j];
    dst[i] = StoreLowBits<TOut>(tables[p][k]);
    if constexpr (kStatus) status[i] = statusTables[p][k];
  }
}

// The highest preset number read by elements [begin, end).
template <bool kIndexed>
unsigned int HighestPreset(const unsigned char* presetMap, const unsigned int* index,
                           size_t begin, size_t end) {
  unsigned char highest = 0;
  for (size_t i = begin; i < end; ++i) {
    size_t j = i;
    if constexpr (kIndexed) j = index[i];
    highest = presetMap[j] > highest ? presetMap[j] : highest;
  }
  return highest;
}

// Sets seen[p] for every preset number p that elements [begin, end) read.
template <bool kIndexed>
void MarkPresets(const unsigned char* presetMap, const unsigned int* index, size_t begin,
                 size_t end, bool (&seen)[256]) {
  for (size_t i = begin; i < end; ++i) {
    size_t j = i;
    if constexpr (kIndexed) j = index[i];
    seen[presetMap[j]] = true;
  }
}

}  // namespace zvk::reduce::lut
