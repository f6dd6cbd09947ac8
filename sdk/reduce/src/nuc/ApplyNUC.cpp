// The correction dispatchers: validate the element types, pick the member of the pair from a
// table indexed by destination code x 10 + source code, and call it.
#include "zvk/reduce/ApplyNUC.h"

#include <array>
#include <cstddef>
#include <utility>

#include "nuc/ApplyNUCAvx2.h"
#include "nuc/ApplyNUCMembers.h"
#include "nuc/ApplyNUCPixels.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace nuc {
namespace {

// Turns calls whose element types are known only at run time into calls of templates fixed at
// compile time. Three constant tables, one each for plain, per-preset and range corrections, hold
// a function pointer per destination and source pair, or null where Serves refuses the pair. A
// dispatcher looks up its entry, checks the pointers it was given and forwards the call; the entry
// casts the untyped buffers and calls the member that does the arithmetic. The only state that can
// change is the switch below, which the range loops consult to choose the AVX2 build.
CAvx2Switch g_avx2;

}  // namespace

// CorrectApartRange asks this once per range, not once per call, so a switch made while a frame is
// being corrected can leave its ranges to different builds.
bool Avx2LoopsEnabled() { return g_avx2.enabled(); }

// Reaches only the loops behind CorrectApartRange. Per-preset calls and overlapping arrays that
// must run in pixel order never consult the switch.
void EnableAvx2Loops(bool enable) { g_avx2.enable(enable); }

}  // namespace nuc

namespace {

using TPlainEntry = unsigned int (*)(void*, const void*, unsigned int, const float*, const short*,
                                     const unsigned int*, bool, double, double);
using TPresetEntry = unsigned int (*)(void*, const void*, const unsigned char*, unsigned int,
                                      const float* const*, const short* const*,
                                      const unsigned int* const*, bool, double, double,
                                      unsigned int);

template <EDataType D, EDataType S>
unsigned int PlainEntry(void* dst, const void* src, unsigned int n, const float* gain,
                        const short* offset, const unsigned int* map, bool clamp, double minValue,
                        double maxValue) {
  // The leading :: is needed: unqualified lookup would stop at the ApplyNUC overloads of this
  // namespace and never reach the global member templates.
  return ::ApplyNUC<TElement<D>, TElement<S>>(static_cast<TElement<D>*>(dst),
                                               static_cast<const TElement<S>*>(src), n, gain,
                                               offset, map, clamp, minValue, maxValue);
}

template <EDataType D, EDataType S>
unsigned int PresetEntry(void* dst, const void* src, const unsigned char* presetMap,
                         unsigned int n, const float* const* gain, const short* const* offset,
                         const unsigned int* const* map, bool clamp, double minValue,
                         double maxValue, unsigned int presetCount) {
  return ::ApplyNUC<TElement<D>, TElement<S>>(
      static_cast<TElement<D>*>(dst), static_cast<const TElement<S>*>(src), presetMap, n, gain,
      offset, map, clamp, minValue, maxValue, presetCount);
}

using TPixelsEntry = unsigned int (*)(void*, const void*, size_t, size_t, unsigned int,
                                      const float*, const short*, const unsigned int*, bool,
                                      double, double);

template <EDataType D, EDataType S>
unsigned int PixelsEntry(void* out, const void* src, size_t begin, size_t end, unsigned int n,
                         const float* gain, const short* offset, const unsigned int* map,
                         bool clamp, double minValue, double maxValue) {
  return nuc::CorrectPixels<TElement<D>, TElement<S>>(static_cast<TElement<D>*>(out),
                                                      static_cast<const TElement<S>*>(src),
                                                      begin, end, n, gain, offset, map, clamp,
                                                      minValue, maxValue);
}

// Inverse of the index formula in Lookup; both must change together. Index 34 gives destination
// code 3 and source code 4.
constexpr EDataType DstOf(size_t index) { return EDataType(index / kScalarTypeCount); }
constexpr EDataType SrcOf(size_t index) { return EDataType(index % kScalarTypeCount); }

// Refused pairs hold null, so their members are never named here.
template <size_t I>
constexpr TPlainEntry PlainAt() {
  // The discarded branch is not instantiated, so a refused pair creates no reference to a member
  // for the linker to resolve.
  if constexpr (nuc::Serves(DstOf(I), SrcOf(I)))
    return &PlainEntry<DstOf(I), SrcOf(I)>;
  else
    return nullptr;
}

template <size_t I>
constexpr TPresetEntry PresetAt() {
  if constexpr (nuc::Serves(DstOf(I), SrcOf(I)))
    return &PresetEntry<DstOf(I), SrcOf(I)>;
  else
    return nullptr;
}

template <size_t I>
constexpr TPixelsEntry PixelsAt() {
  if constexpr (nuc::Serves(DstOf(I), SrcOf(I)))
    return &PixelsEntry<DstOf(I), SrcOf(I)>;
  else
    return nullptr;
}

template <size_t... I>
constexpr std::array<TPlainEntry, sizeof...(I)> MakePlainTable(std::index_sequence<I...>) {
  return {PlainAt<I>()...};
}

template <size_t... I>
constexpr std::array<TPresetEntry, sizeof...(I)> MakePresetTable(std::index_sequence<I...>) {
  return {PresetAt<I>()...};
}

template <size_t... I>
constexpr std::array<TPixelsEntry, sizeof...(I)> MakePixelsTable(std::index_sequence<I...>) {
  return {PixelsAt<I>()...};
}

constexpr size_t kPairs = size_t{kScalarTypeCount} * kScalarTypeCount;
constexpr auto kPlainTable = MakePlainTable(std::make_index_sequence<kPairs>{});
constexpr auto kPresetTable = MakePresetTable(std::make_index_sequence<kPairs>{});
constexpr auto kPixelsTable = MakePixelsTable(std::make_index_sequence<kPairs>{});

// The member of the pair, or null for a refused pair or a code above 9.
template <typename TEntry>
TEntry Lookup(const std::array<TEntry, kPairs>& table, STypedData dst, STypedData src) {
  const auto d = static_cast<uint32_t>(dst.type);
  const auto s = static_cast<uint32_t>(src.type);
  // Both codes are tested before they are combined: destination 0 with source 12 would otherwise
  // land on index 12, the entry of pair (1, 2). The unsigned casts make a negative code fail the
  // same test.
  if (d >= kScalarTypeCount || s >= kScalarTypeCount) return nullptr;
  return table[size_t{d} * kScalarTypeCount + s];
}

}  // namespace

unsigned int ApplyNUC(STypedData dst, STypedData src, unsigned int n, const float* gain,
                      const short* offset, const unsigned int* map, bool clamp, double min,
                      double max) {
  const TPlainEntry member = Lookup(kPlainTable, dst, src);
  // A null gain, offset or map is valid and means that step is left out. The count is left to the
  // member, which returns 0 for one it refuses, so 0 means either a refusal or no map entry
  // outside the frame.
  if (!member || !dst.data || !src.data) return 0;
  return member(dst.data, src.data, n, gain, offset, map, clamp, min, max);
}

unsigned int ApplyNUC(STypedData dst, STypedData src, const unsigned char* presetMap,
                      unsigned int n, const float* const* gain, const short* const* offset,
                      const unsigned int* const* map, bool clamp, double min, double max,
                      unsigned int presetCount) {
  const TPresetEntry member = Lookup(kPresetTable, dst, src);
  if (!member || !dst.data || !src.data || !presetMap) return 0;
  // With a presetCount of 0 the table arrays are never read, so they may be null: each pixel then
  // gets its own plain value, clamped if asked, and is counted, giving n. Single entries within
  // the arrays may also be null, which drops that step for the preset.
  if (presetCount > 0 && (!gain || !offset || !map)) return 0;
  return member(dst.data, src.data, presetMap, n, gain, offset, map, clamp, min, max,
                presetCount);
}

namespace nuc {

unsigned int ApplyNUCPixels(STypedData out, STypedData src, size_t begin, size_t end,
                            unsigned int n, const float* gain, const short* offset,
                            const unsigned int* map, bool clamp, double min, double max) {
  const TPixelsEntry member = Lookup(kPixelsTable, out, src);
  // The range itself is checked in CorrectPixels. The source and tables are passed from the start
  // of the frame, not from begin, because map entries name frame positions; only the output is
  // relative, so pixel 100 of range [100, 150) goes to element 0.
  if (!member || !out.data || !src.data) return 0;
  return member(out.data, src.data, begin, end, n, gain, offset, map, clamp, min, max);
}

}  // namespace nuc
}  // namespace zvk::reduce
