// The four table-mapping dispatchers: validate the element types and the pointers the call
// will read, then call entry [source code x 10 + destination code] of the form's table.
#include "zvk/reduce/ApplyLUT.h"

#include "lut/ApplyLUTAvx2.h"
#include "zvk/CpuFeatures.h"

namespace zvk::reduce {

namespace lut {
namespace {

CAvx2Switch g_avx2;

}  // namespace

bool Avx2LoopsEnabled() { return g_avx2.enabled(); }

void EnableAvx2Loops(bool enable) { g_avx2.enable(enable); }

}  // namespace lut

namespace {

// The table entry of the pair, or false for a code above 9 on either side.
bool PairIndex(STypedData src, STypedData dst, size_t& index) {
  const auto s = static_cast<uint32_t>(src.type);
  const auto d = static_cast<uint32_t>(dst.type);
  if (s >= kScalarTypeCount || d >= kScalarTypeCount) return false;
  index = size_t{s} * kScalarTypeCount + d;
  return true;
}

// Whether the pointers that a call of n elements reads are there; a count that processes
// nothing reads none of them.
bool ArraysGiven(unsigned int n, STypedData src, STypedData dst, const void* table,
                 const unsigned char* status, const void* statusTable) {
  if (static_cast<int32_t>(n) <= 0) return true;
  return src.data && dst.data && table && (!status || statusTable);
}

}  // namespace

bool ApplyLUT(STypedData src, STypedData dst, unsigned char* status, unsigned int n,
              const float* table, const unsigned char* statusTable, unsigned short lo,
              unsigned short hi) {
  size_t pair = 0;
  if (!PairIndex(src, dst, pair) || !ArraysGiven(n, src, dst, table, status, statusTable))
    return false;
  vecApplyLUT[pair](src.data, dst.data, status, n, table, statusTable, lo, hi);
  return true;
}

bool ApplyLUT(STypedData src, STypedData dst, unsigned char* status, const unsigned int* index,
              unsigned int n, const float* table, const unsigned char* statusTable,
              unsigned short lo, unsigned short hi) {
  size_t pair = 0;
  if (!PairIndex(src, dst, pair) || !ArraysGiven(n, src, dst, table, status, statusTable))
    return false;
  if (static_cast<int32_t>(n) > 0 && !index) return false;
  vecApplyLUTIdx[pair](src.data, dst.data, status, index, n, table, statusTable, lo, hi);
  return true;
}

bool ApplyLUT(STypedData src, const unsigned char* presetMap, STypedData dst,
              unsigned char* status, unsigned int n, const float* const* tables,
              const unsigned char* const* statusTables, unsigned short lo, unsigned short hi,
              unsigned int presetCount) {
  size_t pair = 0;
  if (!PairIndex(src, dst, pair) || !ArraysGiven(n, src, dst, tables, status, statusTables))
    return false;
  if (static_cast<int32_t>(n) > 0 && !presetMap) return false;
  return vecApplyLUTPS[pair](src.data, presetMap, dst.data, status, n, tables, statusTables, lo,
                             hi, presetCount);
}

bool ApplyLUT(STypedData src, const unsigned char* presetMap, STypedData dst,
              unsigned char* status, const unsigned int* index, unsigned int n,
              const float* const* tables, const unsigned char* const* statusTables,
              unsigned short lo, unsigned short hi, unsigned int presetCount) {
  size_t pair = 0;
  if (!PairIndex(src, dst, pair) || !ArraysGiven(n, src, dst, tables, status, statusTables))
    return false;
  if (static_cast<int32_t>(n) > 0 && (!presetMap || !index)) return false;
  return vecApplyLUTPSIdx[pair](src.data, presetMap, dst.data, status, index, n, tables,
                                statusTables, lo, hi, presetCount);
}

}  // namespace zvk::reduce
