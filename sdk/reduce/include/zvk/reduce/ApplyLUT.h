#pragma once
/// \file
/// Table mapping of typed pixels: each source value selects an entry of a value table (one
/// float per raw value) and of a parallel status table, whole frames or index lists, with one
/// pair of tables or one pair per preset.
///
/// Per element: the source value x, as a float (integers and doubles rounded to nearest),
/// selects index lo when x < lo, else hi when x > hi, else x rounded half away from zero; a
/// NaN selects index 0. The destination receives the table value truncated toward zero into
/// its element type through a signed 32-bit intermediate (64-bit for uint32, int64 and
/// uint64) whose low bits it keeps; a value the intermediate cannot hold, or NaN, becomes the
/// intermediate's most negative value first. The status element receives the status entry.
/// Every pair of the scalar codes 0 to 9 has a member in every form. Counts are taken as
/// signed 32-bit numbers: 0 and 2^31 or more process nothing.
///
/// Calls run on the caller's thread and spread large frames over the task scheduler; they
/// keep no state and only read the tables, so calls on distinct destinations may run at the
/// same time on the same tables.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "zvk/TypedData.h"
#include "zvk/reduce/ElementTypes.h"

/// Plain member: n consecutive source elements into n destination elements; the status
/// table is read only when `status` is not null.
template <typename TIn, typename TOut>
void ApplyLUT(const TIn* src, TOut* dst, unsigned char* status, unsigned int n,
              const float* table, const unsigned char* statusTable, unsigned short lo,
              unsigned short hi);

/// Index-list member: destination element i maps source element index[i].
template <typename TIn, typename TOut>
void ApplyLUTIdx(const TIn* src, TOut* dst, unsigned char* status, const unsigned int* index,
                 unsigned int n, const float* table, const unsigned char* statusTable,
                 unsigned short lo, unsigned short hi);

/// Per-preset member: element i maps through tables[p] and statusTables[p], p = presetMap[i].
/// `presetCount` is the number of entries of `tables` (and of `statusTables` when a status is
/// wanted). False, with nothing written, when a preset number of presetCount or more occurs
/// or a preset that occurs has a null value table (or a null status table when a status is
/// wanted); entries of presets that do not occur may be null.
template <typename TIn, typename TOut>
bool ApplyLUTPS(const TIn* src, const unsigned char* presetMap, TOut* dst, unsigned char* status,
                unsigned int n, const float* const* tables, const unsigned char* const* statusTables,
                unsigned short lo, unsigned short hi, unsigned int presetCount);

/// Per-preset index-list member: element i maps source element j = index[i] through the
/// tables of preset presetMap[j]. False, with nothing written, when a preset number read is
/// presetCount or more or lacks a table that the call reads.
template <typename TIn, typename TOut>
bool ApplyLUTPSIdx(const TIn* src, const unsigned char* presetMap, TOut* dst,
                   unsigned char* status, const unsigned int* index, unsigned int n,
                   const float* const* tables, const unsigned char* const* statusTables,
                   unsigned short lo, unsigned short hi, unsigned int presetCount);

namespace zvk::reduce {

/// Entry types of the dispatch tables: the members with both data pointers untyped.
using TApplyLUTFn = void (*)(const void* src, void* dst, unsigned char* status, unsigned int n,
                             const float* table, const unsigned char* statusTable,
                             unsigned short lo, unsigned short hi);
using TApplyLUTIdxFn = void (*)(const void* src, void* dst, unsigned char* status,
                                const unsigned int* index, unsigned int n, const float* table,
                                const unsigned char* statusTable, unsigned short lo,
                                unsigned short hi);
using TApplyLUTPSFn = bool (*)(const void* src, const unsigned char* presetMap, void* dst,
                               unsigned char* status, unsigned int n, const float* const* tables,
                               const unsigned char* const* statusTables, unsigned short lo,
                               unsigned short hi, unsigned int presetCount);
using TApplyLUTPSIdxFn = bool (*)(const void* src, const unsigned char* presetMap, void* dst,
                                  unsigned char* status, const unsigned int* index,
                                  unsigned int n, const float* const* tables,
                                  const unsigned char* const* statusTables, unsigned short lo,
                                  unsigned short hi, unsigned int presetCount);

namespace lut_tables {

inline constexpr size_t kPairs = size_t{kScalarTypeCount} * kScalarTypeCount;

template <size_t I>
using TSrc = TElement<EDataType(I / kScalarTypeCount)>;
template <size_t I>
using TDst = TElement<EDataType(I % kScalarTypeCount)>;

template <size_t I>
void Plain(const void* src, void* dst, unsigned char* status, unsigned int n, const float* table,
           const unsigned char* statusTable, unsigned short lo, unsigned short hi) {
  ::ApplyLUT(static_cast<const TSrc<I>*>(src), static_cast<TDst<I>*>(dst), status, n, table,
             statusTable, lo, hi);
}

template <size_t I>
void Indexed(const void* src, void* dst, unsigned char* status, const unsigned int* index,
             unsigned int n, const float* table, const unsigned char* statusTable,
             unsigned short lo, unsigned short hi) {
  ::ApplyLUTIdx(static_cast<const TSrc<I>*>(src), static_cast<TDst<I>*>(dst), status, index, n,
                table, statusTable, lo, hi);
}

template <size_t I>
bool Preset(const void* src, const unsigned char* presetMap, void* dst, unsigned char* status,
            unsigned int n, const float* const* tables, const unsigned char* const* statusTables,
            unsigned short lo, unsigned short hi, unsigned int presetCount) {
  return ::ApplyLUTPS(static_cast<const TSrc<I>*>(src), presetMap, static_cast<TDst<I>*>(dst),
                      status, n, tables, statusTables, lo, hi, presetCount);
}

template <size_t I>
bool PresetIndexed(const void* src, const unsigned char* presetMap, void* dst,
                   unsigned char* status, const unsigned int* index, unsigned int n,
                   const float* const* tables, const unsigned char* const* statusTables,
                   unsigned short lo, unsigned short hi, unsigned int presetCount) {
  return ::ApplyLUTPSIdx(static_cast<const TSrc<I>*>(src), presetMap,
                         static_cast<TDst<I>*>(dst), status, index, n, tables, statusTables, lo,
                         hi, presetCount);
}

template <size_t... I>
constexpr std::array<TApplyLUTFn, kPairs> MakePlain(std::index_sequence<I...>) {
  return {&Plain<I>...};
}
template <size_t... I>
constexpr std::array<TApplyLUTIdxFn, kPairs> MakeIndexed(std::index_sequence<I...>) {
  return {&Indexed<I>...};
}
template <size_t... I>
constexpr std::array<TApplyLUTPSFn, kPairs> MakePreset(std::index_sequence<I...>) {
  return {&Preset<I>...};
}
template <size_t... I>
constexpr std::array<TApplyLUTPSIdxFn, kPairs> MakePresetIndexed(std::index_sequence<I...>) {
  return {&PresetIndexed<I>...};
}

}  // namespace lut_tables

/// The members of the four forms, entry [source code x 10 + destination code]; all 100
/// entries of each table are filled. Calling an entry directly skips the dispatchers' checks
/// of the type codes and pointers.
inline constexpr std::array<TApplyLUTFn, lut_tables::kPairs> vecApplyLUT =
    lut_tables::MakePlain(std::make_index_sequence<lut_tables::kPairs>{});
inline constexpr std::array<TApplyLUTIdxFn, lut_tables::kPairs> vecApplyLUTIdx =
    lut_tables::MakeIndexed(std::make_index_sequence<lut_tables::kPairs>{});
inline constexpr std::array<TApplyLUTPSFn, lut_tables::kPairs> vecApplyLUTPS =
    lut_tables::MakePreset(std::make_index_sequence<lut_tables::kPairs>{});
inline constexpr std::array<TApplyLUTPSIdxFn, lut_tables::kPairs> vecApplyLUTPSIdx =
    lut_tables::MakePresetIndexed(std::make_index_sequence<lut_tables::kPairs>{});

/// Maps n source elements through `table` into `dst`, and through `statusTable` into
/// `status` when `status` is not null (the status table may then be null). The value table
/// holds at least max(lo, hi) + 1 entries, as does the status table when it is read.
/// False, with nothing written, for a type code above 9 on either side or, when the count
/// processes pixels, a null source, destination or table; true otherwise, also for n = 0.
bool ApplyLUT(STypedData src, STypedData dst, unsigned char* status, unsigned int n,
              const float* table, const unsigned char* statusTable, unsigned short lo,
              unsigned short hi);

/// As the plain form, but destination and status element i map source element index[i];
/// every index names an element of `src`. False also for a null index list.
bool ApplyLUT(STypedData src, STypedData dst, unsigned char* status, const unsigned int* index,
              unsigned int n, const float* table, const unsigned char* statusTable,
              unsigned short lo, unsigned short hi);

/// Per preset: element i maps through tables[p] and statusTables[p], p = presetMap[i]; each
/// occurring preset's tables are valid. `presetCount` is the number of entries of `tables`
/// (and of `statusTables` when a status is wanted). False, with nothing written, for a type
/// code above 9, a null argument that the call would read (the tables of a preset that occurs
/// included), or a preset number of presetCount or more in the map.
bool ApplyLUT(STypedData src, const unsigned char* presetMap, STypedData dst,
              unsigned char* status, unsigned int n, const float* const* tables,
              const unsigned char* const* statusTables, unsigned short lo, unsigned short hi,
              unsigned int presetCount);

/// Per preset with an index list: element i maps source element j = index[i] through the
/// tables of preset presetMap[j]. Fails as the per-preset form does, and for a null index
/// list.
bool ApplyLUT(STypedData src, const unsigned char* presetMap, STypedData dst,
              unsigned char* status, const unsigned int* index, unsigned int n,
              const float* const* tables, const unsigned char* const* statusTables,
              unsigned short lo, unsigned short hi, unsigned int presetCount);

}  // namespace zvk::reduce
