// The dispatchers of the user-calibration chain: each looks its member up in a constant table
// indexed by the element codes, counts tables at source code x 2 + (destination code - 8),
// radiance tables at (source code - 8) x 2 + (destination code - 8).
#include "zvk/reduce/UserCalibration.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <utility>

#include "converters/usercal/UserCalChain.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace usercal {
namespace {

// One object serves the whole program, so a change through EnableAvx2Loops is what every later
// Avx2LoopsEnabled call sees.
CAvx2Switch g_avx2;

}  // namespace

bool Avx2LoopsEnabled() { return g_avx2.enabled(); }

void EnableAvx2Loops(bool enable) { g_avx2.enable(enable); }

}  // namespace usercal

namespace {

using SRad = SRadianceParams;
using STemp = STemperatureParams;
using SCom = SCommonParams;
using TMap = const unsigned char*;
using TIdx = const unsigned int*;

// The two types that radiance and temperature may have; counts can have any scalar type.
bool FloatingCode(EDataType t) { return t == Flt32 || t == Flt64; }

// Turns a pair of types into a table index and leaves slot alone when it refuses. The cast to
// unsigned makes a negative code large, so a single comparison rejects both ends of the range.
bool CountsSlot(STypedData src, STypedData dst, size_t& slot) {
  if (static_cast<uint32_t>(src.type) >= kScalarTypeCount || !FloatingCode(dst.type)) return false;
  // Even slots have a float destination and odd ones a double, which TTable::At has to mirror.
  // Source code 2 with a double destination gives 2 * 2 + 1 = 5.
  slot = size_t{static_cast<uint32_t>(src.type)} * 2 + (dst.type - Flt32);
  return true;
}

// Sources are counted from Flt32 here, so there are four slots: float to float 0, float to double
// 1, double to float 2 and double to double 3.
bool RadianceSlot(STypedData src, STypedData dst, size_t& slot) {
  if (!FloatingCode(src.type) || !FloatingCode(dst.type)) return false;
  slot = size_t{src.type - Flt32} * 2 + (dst.type - Flt32);
  return true;
}

// A member as an entry taking untyped pointers.
template <auto Member, typename In, typename Out, typename... Args>
void Entry(const void* src, void* dst, Args... args) {
  // The casts are right only because the slot that selected this entry was computed from the same
  // two types. Args is spelled out by TTable rather than deduced, so the parameter blocks declared
  // as references are passed on without a copy.
  Member(static_cast<const In*>(src), static_cast<Out*>(dst), args...);
}

// With the element types erased, the entries of a family share one pointer type and fit in one
// array.
template <typename... Args>
using TEntry = void (*)(const void*, void*, Args...);

// Builds the table of one family: `Pick<In, Out>` names the member of a pair.
template <template <typename, typename> class Pick, size_t kSources, EDataType kFirst,
          typename... Args>
struct TTable {
  // Decodes a slot back into its types, the inverse of CountsSlot and RadianceSlot: I / 2 steps
  // through the sources from kFirst and I % 2 picks the destination. With kFirst = Flt32, slot 1
  // is float to double. A change to the numbering must be made on both sides.
  template <size_t I>
  static constexpr TEntry<Args...> At() {
    using In = TElement<EDataType(I / 2 + kFirst)>;
    using Out = std::conditional_t<I % 2 == 0, float, double>;
    // Taking the address instantiates the entry, and with it the member, for this pair, so every
    // family needs its member for each source type it lists.
    return &Entry<Pick<In, Out>::kMember, In, Out, Args...>;
  }
  template <size_t... I>
  static constexpr std::array<TEntry<Args...>, sizeof...(I)> Make(std::index_sequence<I...>) {
    return {At<I>()...};
  }
  // Being constexpr, the array is complete before any code runs, so a dispatcher can be called
  // even while other static objects are being initialised.
  static constexpr auto kTable = Make(std::make_index_sequence<kSources * 2>{});
};

// A function template cannot be a template argument, but a class template can, so each member is
// wrapped in a struct whose kMember is the address for one pair. The leading :: takes the member
// from the global namespace, not from zvk::reduce.
#define ZVK_USERCAL_PICK(Name, Member)                  \
  template <typename In, typename Out>                  \
  struct Name {                                         \
    static constexpr auto kMember = &::Member<In, Out>; \
  };
// Naming follows the form: Img walks a whole array, Idx takes an index list, and a closing PS adds
// a preset map.
ZVK_USERCAL_PICK(PCtTImg, CountsToTemperatureImg)
ZVK_USERCAL_PICK(PCtRImg, CountsToRadianceImg)
ZVK_USERCAL_PICK(PRtTImg, RadianceToTemperatureImg)
ZVK_USERCAL_PICK(PCtTIdx, CountsToTemperatureIdx)
ZVK_USERCAL_PICK(PCtRIdx, CountsToRadianceIdx)
ZVK_USERCAL_PICK(PRtTIdx, RadianceToTemperatureIdx)
ZVK_USERCAL_PICK(PCtTImgPS, CountsToTemperatureImgPS)
ZVK_USERCAL_PICK(PCtRImgPS, CountsToRadianceImgPS)
ZVK_USERCAL_PICK(PRtTImgPS, RadianceToTemperatureImgPS)
ZVK_USERCAL_PICK(PCtTIdxPS, CountsToTemperatureIdxPS)
ZVK_USERCAL_PICK(PCtRIdxPS, CountsToRadianceIdxPS)
ZVK_USERCAL_PICK(PRtTIdxPS, RadianceToTemperatureIdxPS)
#undef ZVK_USERCAL_PICK

constexpr auto& vecCountsToTemperatureImg = TTable<PCtTImg, kScalarTypeCount, Int8, unsigned,
                                                   const SRad&, const STemp&, const SCom&>::kTable;
// Going only as far as radiance, this family has no temperature parameters in its signature.
constexpr auto& vecCountsToRadianceImg =
    TTable<PCtRImg, kScalarTypeCount, Int8, unsigned, const SRad&, const SCom&>::kTable;
// Two sources starting at Flt32 cover float and double, which relies on Flt64 being the next code
// after Flt32.
constexpr auto& vecRadianceToTemperatureImg =
    TTable<PRtTImg, 2, Flt32, unsigned, const STemp&, const SCom&>::kTable;
// The index list comes directly before the count. The argument types listed here must agree with
// the member's parameters, since Entry passes them on in this order.
constexpr auto& vecCountsToTemperatureIdx = TTable<PCtTIdx, kScalarTypeCount, Int8, TIdx, unsigned,
                                                   const SRad&, const STemp&, const SCom&>::kTable;
constexpr auto& vecCountsToRadianceIdx =
    TTable<PCtRIdx, kScalarTypeCount, Int8, TIdx, unsigned, const SRad&, const SCom&>::kTable;
constexpr auto& vecRadianceToTemperatureIdx =
    TTable<PRtTIdx, 2, Flt32, TIdx, unsigned, const STemp&, const SCom&>::kTable;
// The preset families start with the map and take the validity flags and the parameter blocks as
// pointers, where the plain ones take a single block by reference. The common block stays a single
// reference in both.
constexpr auto& vecCountsToTemperatureImgPS =
    TTable<PCtTImgPS, kScalarTypeCount, Int8, TMap, unsigned, const bool*, const SRad*,
           const STemp*, const SCom&>::kTable;
constexpr auto& vecCountsToRadianceImgPS = TTable<PCtRImgPS, kScalarTypeCount, Int8, TMap, unsigned,
                                                  const bool*, const SRad*, const SCom&>::kTable;
constexpr auto& vecRadianceToTemperatureImgPS =
    TTable<PRtTImgPS, 2, Flt32, TMap, unsigned, const bool*, const STemp*, const SCom&>::kTable;
constexpr auto& vecCountsToTemperatureIdxPS =
    TTable<PCtTIdxPS, kScalarTypeCount, Int8, TMap, TIdx, unsigned, const bool*, const SRad*,
           const STemp*, const SCom&>::kTable;
constexpr auto& vecCountsToRadianceIdxPS =
    TTable<PCtRIdxPS, kScalarTypeCount, Int8, TMap, TIdx, unsigned, const bool*, const SRad*,
           const SCom&>::kTable;
// With both a map and an index list, the map comes first, and the dispatcher has to keep that
// order.
constexpr auto& vecRadianceToTemperatureIdxPS =
    TTable<PRtTIdxPS, 2, Flt32, TMap, TIdx, unsigned, const bool*, const STemp*,
           const SCom&>::kTable;

// The result says only whether the pair of types is supported: an entry returns nothing, so
// whatever happens inside the member is not reported. On false no member has run and dst is
// untouched.
template <typename TTableRef, typename... Args>
bool RunCounts(const TTableRef& table, STypedData src, STypedData dst, Args&&... args) {
  size_t slot = 0;
  if (!CountsSlot(src, dst, slot)) return false;
  // CountsSlot bounds the index: the largest is (kScalarTypeCount - 1) * 2 + 1, the last element
  // of a counts table.
  table[slot](src.data, dst.data, std::forward<Args>(args)...);
  return true;
}

// Must be given a radiance table, which has four entries. A counts table is numbered from another
// first source, so the same slot would select a member for other element types.
template <typename TTableRef, typename... Args>
bool RunRadiance(const TTableRef& table, STypedData src, STypedData dst, Args&&... args) {
  size_t slot = 0;
  if (!RadianceSlot(src, dst, slot)) return false;
  table[slot](src.data, dst.data, std::forward<Args>(args)...);
  return true;
}

}  // namespace

// Source comes before destination here, the reverse of the model functions such as
// ToTemperatureCoeffs, and both have type STypedData, so a swapped call still compiles.
bool CountsToTemperature(STypedData src, STypedData dst, unsigned int n, const SRad& rad,
                         const STemp& temp, const SCom& common) {
  return RunCounts(vecCountsToTemperatureImg, src, dst, n, rad, temp, common);
}

bool CountsToRadiance(STypedData src, STypedData dst, unsigned int n, const SRad& rad,
                      const SCom& common) {
  return RunCounts(vecCountsToRadianceImg, src, dst, n, rad, common);
}

// Integer sources are refused, because radiance is held as float or double.
bool RadianceToTemperature(STypedData src, STypedData dst, unsigned int n, const STemp& temp,
                           const SCom& common) {
  return RunRadiance(vecRadianceToTemperatureImg, src, dst, n, temp, common);
}

// This overload differs from the whole-array one by the pointer before n, which selects the Idx
// table.
bool CountsToTemperature(STypedData src, STypedData dst, const unsigned int* idx, unsigned int n,
                         const SRad& rad, const STemp& temp, const SCom& common) {
  return RunCounts(vecCountsToTemperatureIdx, src, dst, idx, n, rad, temp, common);
}

bool CountsToRadiance(STypedData src, STypedData dst, const unsigned int* idx, unsigned int n,
                      const SRad& rad, const SCom& common) {
  return RunCounts(vecCountsToRadianceIdx, src, dst, idx, n, rad, common);
}

bool RadianceToTemperature(STypedData src, STypedData dst, const unsigned int* idx, unsigned int n,
                           const STemp& temp, const SCom& common) {
  return RunRadiance(vecRadianceToTemperatureIdx, src, dst, idx, n, temp, common);
}

// The type of the pointer after dst separates this from the index-list overload: unsigned char
// means a preset map, unsigned int an index list. The arrays are handed on as they are, without
// being read here.
bool CountsToTemperature(STypedData src, STypedData dst, const unsigned char* map, unsigned int n,
                         const bool* valid, const SRad* rad, const STemp* temp,
                         const SCom& common) {
  return RunCounts(vecCountsToTemperatureImgPS, src, dst, map, n, valid, rad, temp, common);
}

bool CountsToRadiance(STypedData src, STypedData dst, const unsigned char* map, unsigned int n,
                      const bool* valid, const SRad* rad, const SCom& common) {
  return RunCounts(vecCountsToRadianceImgPS, src, dst, map, n, valid, rad, common);
}

bool RadianceToTemperature(STypedData src, STypedData dst, const unsigned char* map, unsigned int n,
                           const bool* valid, const STemp* temp, const SCom& common) {
  return RunRadiance(vecRadianceToTemperatureImgPS, src, dst, map, n, valid, temp, common);
}

// The arguments follow the order of the table signature: map, list, count, flags, then parameters.
bool CountsToTemperature(STypedData src, STypedData dst, const unsigned char* map,
                         const unsigned int* idx, unsigned int n, const bool* valid,
                         const SRad* rad, const STemp* temp, const SCom& common) {
  return RunCounts(vecCountsToTemperatureIdxPS, src, dst, map, idx, n, valid, rad, temp, common);
}

bool CountsToRadiance(STypedData src, STypedData dst, const unsigned char* map,
                      const unsigned int* idx, unsigned int n, const bool* valid, const SRad* rad,
                      const SCom& common) {
  return RunCounts(vecCountsToRadianceIdxPS, src, dst, map, idx, n, valid, rad, common);
}

// The radiance source leaves out the SRadianceParams array; the validity flags are still passed
// on.
bool RadianceToTemperature(STypedData src, STypedData dst, const unsigned char* map,
                           const unsigned int* idx, unsigned int n, const bool* valid,
                           const STemp* temp, const SCom& common) {
  return RunRadiance(vecRadianceToTemperatureIdxPS, src, dst, map, idx, n, valid, temp, common);
}

}  // namespace zvk::reduce
