#pragma once
// Arithmetic of the table-mapping family: the table index of one source value, the store of
// one table value, and the loops over a range of elements. No validation, allocation or
// threading here.

#include <cstddef>
#include <cstdint>
#include <limits>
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

// A table value into the destination type: truncated toward zero into a signed 32-bit
// intermediate (64-bit for uint32, int64 and uint64) whose low bits are kept; a value the
// intermediate cannot hold, and NaN, give its most negative value.
template <typename TOut>
inline TOut StoreTableValue(float w) {
  if constexpr (std::is_floating_point_v<TOut>) {
    return static_cast<TOut>(w);
  } else if constexpr (sizeof(TOut) <= 4 && !std::is_same_v<TOut, unsigned int>) {
    const int32_t t = TruncationFitsInt32(w) ? static_cast<int32_t>(w)
                                             : std::numeric_limits<int32_t>::lowest();
    return static_cast<TOut>(t);
  } else if constexpr (!std::is_same_v<TOut, unsigned long>) {
    const int64_t t = TruncationFitsInt64(w) ? static_cast<int64_t>(w)
                                             : std::numeric_limits<int64_t>::lowest();
    return static_cast<TOut>(t);
  } else {
    // uint64: values from 2^63 on are taken relative to 2^63 so that they stay positive.
    const bool high = w >= 0x1p63f;
    const float rest = high ? w - 0x1p63f : w;
    const int64_t t = TruncationFitsInt64(rest) ? static_cast<int64_t>(rest)
                                                : std::numeric_limits<int64_t>::lowest();
    return static_cast<unsigned long>(t) + (high ? (1ul << 63) : 0ul);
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
    dst[i] = StoreTableValue<TOut>(table[k]);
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
    dst[i] = StoreTableValue<TOut>(tables[p][k]);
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
