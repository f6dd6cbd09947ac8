#include "zvk/ConvertArray.h"

#include <array>

#include "ConvertArrayAvx2.h"
#include "ConvertArrayMembers.h"
#include "zvk/CpuFeatures.h"
#include "zvk/ParallelRanges.h"

namespace zvk {

namespace convert {
namespace {

CAvx2Switch g_avx2;

}  // namespace

bool Avx2LoopsEnabled() { return g_avx2.enabled(); }

void EnableAvx2Loops(bool enable) { g_avx2.enable(enable); }

}  // namespace convert

namespace {

using convert::FConvertRun;
using convert::kConvertCodeLimit;
using TRow = std::array<FConvertRun, kConvertCodeLimit>;

// One destination's members, indexed by source code; unlisted codes stay empty.
template <typename D>
constexpr TRow MakeRow() {
  TRow row{};
#define ZVK_CONVERT_SLOT(code, S) row[code] = &convert::ConvertRun<D, S>;
  ZVK_CONVERT_ELEMENT_TYPES(ZVK_CONVERT_SLOT)
#undef ZVK_CONVERT_SLOT
  return row;
}

constexpr std::array<TRow, kConvertCodeLimit> MakeTable() {
  std::array<TRow, kConvertCodeLimit> table{};
#define ZVK_CONVERT_ROW(code, D) table[code] = MakeRow<D>();
  ZVK_CONVERT_ELEMENT_TYPES(ZVK_CONVERT_ROW)
#undef ZVK_CONVERT_ROW
  return table;
}

// Destination code first, source code second; an empty slot is a refused pair.
constexpr std::array<TRow, kConvertCodeLimit> kMembers = MakeTable();

static_assert(kMembers[UInt64][Int8] == nullptr && kMembers[Int8][UInt64] == nullptr);

}  // namespace

void ConvertArray(STypedData dst, STypedData src, uint32_t count) {
  const auto dstCode = static_cast<uint32_t>(dst.type);
  const auto srcCode = static_cast<uint32_t>(src.type);
  if (count == 0 || dst.data == nullptr || src.data == nullptr) return;
  if (dstCode >= kConvertCodeLimit || srcCode >= kConvertCodeLimit) return;
  const FConvertRun member = kMembers[dstCode][srcCode];
  if (member == nullptr) return;
  const size_t dstWidth = DataTypeWidth(dst.type), srcWidth = DataTypeWidth(src.type);
  auto* d = static_cast<unsigned char*>(dst.data);
  const auto* s = static_cast<const unsigned char*>(src.data);
  if (convert::Overlaps(d, count * dstWidth, s, count * srcWidth)) {
    // Element by element in order: ranges side by side could overwrite values still to be read.
    member(d, s, count);
    return;
  }
  ForEachRange(count, [&](size_t begin, size_t end) {
    member(d + begin * dstWidth, s + begin * srcWidth, end - begin);
  });
}

}  // namespace zvk
