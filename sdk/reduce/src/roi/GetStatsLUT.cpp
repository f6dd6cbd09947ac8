/*
 * Gathers statistics of an image whose pixels are first turned into values and status bytes by
 * lookup tables, over the whole frame or a list of pixel indices, with one table pair or one pair
 * per preset. The public overloads at the end check the element type code and use it to pick a
 * function pointer from one of four constant arrays. That pointer leads to a thunk, which restores
 * the element type and calls the matching template. The template feeds one pixel after another to
 * a CStatsCalculator bound to the caller's record. A refused call returns false before the record
 * is touched.
 */
#include "zvk/reduce/GetStatsLUT.h"

#include "common/Parallel.h"
#include "lut/ApplyLUT_impl.h"
#include "zvk/reduce/ElementTypes.h"

using zvk::reduce::CStats;
using zvk::reduce::CStatsCalculator;
using zvk::reduce::lut::MakeIndexRange;
using zvk::reduce::lut::TableIndex;

// Visits the frame in row order. Rows are packed, with width elements from one row to the next, so
// at width 640 the pixel x = 5, y = 2 is src[1285].
template <typename T>
void GetStatsLUT(const T* src, CStats& stats, unsigned short width, unsigned short height,
                 const float* table, const unsigned char* statusTable, unsigned short lo, unsigned short hi) {
  CStatsCalculator calc(stats);
  // Start precedes the first AddData and Finish follows the last; both also run when width or
  // height is 0 and no pixel is fed.
  calc.Start();
  const auto range = MakeIndexRange(lo, hi);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      // The unsigned short result caps the table position at 65535 for every element type.
      const unsigned short k = TableIndex(src[size_t{y} * width + x], range);
      // One k reads both tables, so value and status belong together, and both tables must cover
      // every position TableIndex can return for this range.
      calc.AddData(table[k], statusTable[k], static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  calc.Finish();
}

// Feeds pixels in the order of the list, and a repeated index is fed again each time. The height
// is not consulted, so the caller must keep each index inside the image.
template <typename T>
void GetStatsLUTIdx(const T* src, CStats& stats, unsigned short width, unsigned short /*height*/,
                    const unsigned int* index, unsigned int n, const float* table,
                    const unsigned char* statusTable, unsigned short lo, unsigned short hi) {
  CStatsCalculator calc(stats);
  calc.Start();
  const auto range = MakeIndexRange(lo, hi);
  // The public overload puts the same question before it accepts a zero width, so the divisions
  // below are never reached with width 0.
  if (!zvk::reduce::CountProcessesNothing(n)) {
    for (unsigned int i = 0; i < n; ++i) {
      const unsigned int j = index[i];
      const unsigned short k = TableIndex(src[j], range);
      // Recovers the coordinates from the packed index: with width 640, index 1285 gives x = 5 and
      // y = 2.
      calc.AddData(table[k], statusTable[k], static_cast<int32_t>(j % width), static_cast<int32_t>(j / width));
    }
  }
  calc.Finish();
}

// The preset map holds one byte per pixel, packed like the image, and that byte chooses the table
// pair. Both pointer arrays need a valid entry for every preset number that occurs in the map.
template <typename T>
void GetStatsLUTPS(const T* src, const unsigned char* presetMap, CStats& stats, unsigned short width,
                   unsigned short height, float** tables, unsigned char** statusTables, unsigned short lo,
                   unsigned short hi) {
  CStatsCalculator calc(stats);
  calc.Start();
  const auto range = MakeIndexRange(lo, hi);
  for (unsigned y = 0; y < height; ++y)
    for (unsigned x = 0; x < width; ++x) {
      const size_t j = size_t{y} * width + x;
      const unsigned char p = presetMap[j];
      const unsigned short k = TableIndex(src[j], range);
      // A pixel with preset 2 and table position 100 takes its value from tables[2][100] and its
      // status from statusTables[2][100].
      calc.AddData(tables[p][k], statusTables[p][k], static_cast<int32_t>(x), static_cast<int32_t>(y));
    }
  calc.Finish();
}

template <typename T>
void GetStatsLUTPSIdx(const T* src, const unsigned char* presetMap, CStats& stats, unsigned short width,
                      unsigned short /*height*/, const unsigned int* index, unsigned int n, float** tables,
                      unsigned char** statusTables, unsigned short lo, unsigned short hi) {
  CStatsCalculator calc(stats);
  calc.Start();
  const auto range = MakeIndexRange(lo, hi);
  if (!zvk::reduce::CountProcessesNothing(n)) {
    for (unsigned int i = 0; i < n; ++i) {
      const unsigned int j = index[i];
      // The map is read at the image position j, not at the list position i: it describes the full
      // frame even when few pixels are listed.
      const unsigned char p = presetMap[j];
      const unsigned short k = TableIndex(src[j], range);
      calc.AddData(tables[p][k], statusTables[p][k], static_cast<int32_t>(j % width),
                   static_cast<int32_t>(j / width));
    }
  }
  calc.Finish();
}

#define ZVK_INSTANTIATE_STATS_LUT(code, name, T)                                                        \
  template void GetStatsLUT<T>(const T*, CStats&, unsigned short, unsigned short, const float*,          \
                               const unsigned char*, unsigned short, unsigned short);                    \
  template void GetStatsLUTIdx<T>(const T*, CStats&, unsigned short, unsigned short, const unsigned int*, \
                                  unsigned int, const float*, const unsigned char*, unsigned short,      \
                                  unsigned short);                                                       \
  template void GetStatsLUTPS<T>(const T*, const unsigned char*, CStats&, unsigned short, unsigned short, \
                                 float**, unsigned char**, unsigned short, unsigned short);              \
  template void GetStatsLUTPSIdx<T>(const T*, const unsigned char*, CStats&, unsigned short,             \
                                    unsigned short, const unsigned int*, unsigned int, float**,          \
                                    unsigned char**, unsigned short, unsigned short);
// The templates are defined in this source file, so other translation units can link only against
// the element types instantiated here.
ZVK_SCALAR_ELEMENT_TYPES(ZVK_INSTANTIATE_STATS_LUT)
#undef ZVK_INSTANTIATE_STATS_LUT

namespace zvk::reduce {

namespace {

using TPlain = void (*)(const void*, CStats&, unsigned short, unsigned short, const float*,
                        const unsigned char*, unsigned short, unsigned short);
using TIdx = void (*)(const void*, CStats&, unsigned short, unsigned short, const unsigned int*,
                      unsigned int, const float*, const unsigned char*, unsigned short, unsigned short);
using TPS = void (*)(const void*, const unsigned char*, CStats&, unsigned short, unsigned short,
                     float**, unsigned char**, unsigned short, unsigned short);
using TPSIdx = void (*)(const void*, const unsigned char*, CStats&, unsigned short, unsigned short,
                        const unsigned int*, unsigned int, float**, unsigned char**, unsigned short,
                        unsigned short);

// Thunks give every member the same signature (the source as void), so that one table
// type serves every element type; entry c holds the member of source type code c.
template <typename T>
void PlainThunk(const void* s, CStats& st, unsigned short w, unsigned short h, const float* t,
                const unsigned char* ts, unsigned short lo, unsigned short hi) {
  ::GetStatsLUT<T>(static_cast<const T*>(s), st, w, h, t, ts, lo, hi);
}
template <typename T>
void IdxThunk(const void* s, CStats& st, unsigned short w, unsigned short h, const unsigned int* i,
              unsigned int n, const float* t, const unsigned char* ts, unsigned short lo, unsigned short hi) {
  ::GetStatsLUTIdx<T>(static_cast<const T*>(s), st, w, h, i, n, t, ts, lo, hi);
}
template <typename T>
void PSThunk(const void* s, const unsigned char* pm, CStats& st, unsigned short w, unsigned short h,
             float** t, unsigned char** ts, unsigned short lo, unsigned short hi) {
  ::GetStatsLUTPS<T>(static_cast<const T*>(s), pm, st, w, h, t, ts, lo, hi);
}
template <typename T>
void PSIdxThunk(const void* s, const unsigned char* pm, CStats& st, unsigned short w, unsigned short h,
                const unsigned int* i, unsigned int n, float** t, unsigned char** ts, unsigned short lo,
                unsigned short hi) {
  ::GetStatsLUTPSIdx<T>(static_cast<const T*>(s), pm, st, w, h, i, n, t, ts, lo, hi);
}
// The code argument is dropped, so a thunk's place in its array comes from the order of the type
// list alone. That list must run in ascending code order from 0 without gaps.
#define ZVK_PLAIN(code, name, T) &PlainThunk<T>,
#define ZVK_IDX(code, name, T) &IdxThunk<T>,
#define ZVK_PS(code, name, T) &PSThunk<T>,
#define ZVK_PSIDX(code, name, T) &PSIdxThunk<T>,
// A type list longer than kScalarTypeCount fails to compile, but a shorter one would leave null
// pointers at the end that Refused lets through.
constexpr TPlain vecGetStatsLUT[kScalarTypeCount] = {ZVK_SCALAR_ELEMENT_TYPES(ZVK_PLAIN)};
constexpr TIdx vecGetStatsLUTIdx[kScalarTypeCount] = {ZVK_SCALAR_ELEMENT_TYPES(ZVK_IDX)};
constexpr TPS vecGetStatsLUTPS[kScalarTypeCount] = {ZVK_SCALAR_ELEMENT_TYPES(ZVK_PS)};
constexpr TPSIdx vecGetStatsLUTPSIdx[kScalarTypeCount] = {ZVK_SCALAR_ELEMENT_TYPES(ZVK_PSIDX)};
#undef ZVK_PLAIN
#undef ZVK_IDX
#undef ZVK_PS
#undef ZVK_PSIDX

// The unsigned cast lets one comparison cover both ends of the range: a code of -1 becomes
// 4294967295 and is refused. Only the type code is examined, not the data pointer.
bool Refused(STypedData source) { return static_cast<uint32_t>(source.type) >= kScalarTypeCount; }

}  // namespace

bool GetStatsLUT(STypedData source, CStats& stats, unsigned short width, unsigned short height,
                 float* table, unsigned char* statusTable, unsigned short lo, unsigned short hi) {
  // Must come before the array access, which has no bounds check of its own. A zero width needs no
  // refusal here, because the full-frame loops never divide by it.
  if (Refused(source)) return false;
  vecGetStatsLUT[source.type](source.data, stats, width, height, table, statusTable, lo, hi);
  return true;
}

bool GetStatsLUT(STypedData source, CStats& stats, unsigned short width, unsigned short height,
                 const unsigned int* index, unsigned int n, float* table, unsigned char* statusTable,
                 unsigned short lo, unsigned short hi) {
  // The indexed loop computes j % width and j / width, so a zero width is refused unless the count
  // means that no pixel will be processed; in that case the call succeeds.
  if (Refused(source) || (width == 0 && !CountProcessesNothing(n))) return false;
  vecGetStatsLUTIdx[source.type](source.data, stats, width, height, index, n, table, statusTable, lo, hi);
  return true;
}

// The type of the second argument, a preset map instead of the record, selects this overload.
bool GetStatsLUT(STypedData source, const unsigned char* presetMap, CStats& stats, unsigned short width,
                 unsigned short height, float** tables, unsigned char** statusTables, unsigned short lo,
                 unsigned short hi) {
  if (Refused(source)) return false;
  vecGetStatsLUTPS[source.type](source.data, presetMap, stats, width, height, tables, statusTables, lo, hi);
  return true;
}

bool GetStatsLUT(STypedData source, const unsigned char* presetMap, CStats& stats, unsigned short width,
                 unsigned short height, const unsigned int* index, unsigned int n, float** tables,
                 unsigned char** statusTables, unsigned short lo, unsigned short hi) {
  // Same zero-width rule as the indexed overload without presets, since this loop derives its
  // coordinates by the same division.
  if (Refused(source) || (width == 0 && !CountProcessesNothing(n))) return false;
  vecGetStatsLUTPSIdx[source.type](source.data, presetMap, stats, width, height, index, n, tables,
                                   statusTables, lo, hi);
  return true;
}

}  // namespace zvk::reduce
