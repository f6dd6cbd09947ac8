#pragma once
/// \file
/// Statistics through a value table: each source value selects a table index exactly as
/// the table mapping does (lo below the range, hi above it, else rounded half away from
/// zero; NaN selects 0), and the entry's value and status byte go with the pixel's column
/// and row into a `CStatsCalculator` instead of a destination. Whole images (width x
/// height, row-major), index lists (column = index mod width, row = index div width),
/// and both with a per-pixel preset map choosing the tables. Each call starts the record
/// afresh. The caller guarantees tables of at least max(lo, hi) + 1 entries, valid indices
/// and presets that have tables. Runs on the caller's thread, reads only.

#include "zvk/TypedData.h"
#include "zvk/reduce/Stats.h"

/// Plain member.
template <typename T>
void GetStatsLUT(const T* src, zvk::reduce::CStats& stats, unsigned short width, unsigned short height,
                 const float* table, const unsigned char* statusTable, unsigned short lo, unsigned short hi);
/// Index-list member; n is taken as a signed 32-bit count (0 or 2^31 and more: no pixel).
template <typename T>
void GetStatsLUTIdx(const T* src, zvk::reduce::CStats& stats, unsigned short width, unsigned short height,
                    const unsigned int* index, unsigned int n, const float* table,
                    const unsigned char* statusTable, unsigned short lo, unsigned short hi);
/// Per-preset member: pixel j uses tables[presetMap[j]] and statusTables[presetMap[j]].
template <typename T>
void GetStatsLUTPS(const T* src, const unsigned char* presetMap, zvk::reduce::CStats& stats,
                   unsigned short width, unsigned short height, float** tables,
                   unsigned char** statusTables, unsigned short lo, unsigned short hi);
template <typename T>
void GetStatsLUTPSIdx(const T* src, const unsigned char* presetMap, zvk::reduce::CStats& stats,
                      unsigned short width, unsigned short height, const unsigned int* index,
                      unsigned int n, float** tables, unsigned char** statusTables, unsigned short lo,
                      unsigned short hi);

namespace zvk::reduce {

/// Dispatchers: false, with the record untouched, for a type code above 9 (colour and
/// invalid types); otherwise the member of the source type runs and the result is true.
/// An index list with a width of 0 is refused too (no column and row can be formed).
bool GetStatsLUT(STypedData source, CStats& stats, unsigned short width, unsigned short height,
                 float* table, unsigned char* statusTable, unsigned short lo, unsigned short hi);
bool GetStatsLUT(STypedData source, CStats& stats, unsigned short width, unsigned short height,
                 const unsigned int* index, unsigned int n, float* table, unsigned char* statusTable,
                 unsigned short lo, unsigned short hi);
bool GetStatsLUT(STypedData source, const unsigned char* presetMap, CStats& stats, unsigned short width,
                 unsigned short height, float** tables, unsigned char** statusTables, unsigned short lo,
                 unsigned short hi);
bool GetStatsLUT(STypedData source, const unsigned char* presetMap, CStats& stats, unsigned short width,
                 unsigned short height, const unsigned int* index, unsigned int n, float** tables,
                 unsigned char** statusTables, unsigned short lo, unsigned short hi);

}  // namespace zvk::reduce
