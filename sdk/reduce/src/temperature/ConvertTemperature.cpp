// The temperature dispatchers: the typed-array entry picks its member from a table indexed
// by source code x 10 + destination code, and the indexed table serves all 100 pairs.
#include "zvk/reduce/ConvertTemperature.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "temperature/ConvertTemperatureAvx2.h"
#include "temperature/ConvertTemperature_impl.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace temperature {
namespace {

CAvx2Switch g_avx2;

}  // namespace

bool Avx2LoopsEnabled() { return g_avx2.enabled(); }

void EnableAvx2Loops(bool enable) { g_avx2.enable(enable); }

}  // namespace temperature

namespace {

using TPairEntry = void (*)(void* dst, const void* src, unsigned int n, ETempType from,
                            ETempType to);

constexpr size_t kPairs = size_t{kScalarTypeCount} * kScalarTypeCount;
// Undoes the table index: with ten scalar types, 37 is source 3 and destination 7.
constexpr EDataType SrcOf(size_t index) { return EDataType(index / kScalarTypeCount); }
constexpr EDataType DstOf(size_t index) { return EDataType(index % kScalarTypeCount); }

// uint64 takes no part in the typed-array conversion.
constexpr bool ServesArrays(EDataType dst, EDataType src) { return dst != UInt64 && src != UInt64; }

// One function for each type pair behind one common signature. The void pointers are cast back to
// the types the index names, so the buffers must really hold those.
template <size_t I>
void PairEntry(void* dst, const void* src, unsigned int n, ETempType from, ETempType to) {
  using S = TElement<SrcOf(I)>;
  using D = TElement<DstOf(I)>;
  CMath::ConvertTemperature<S, D>(static_cast<D*>(dst), static_cast<const S*>(src), n, from, to);
}

// Refused pairs hold null, so their members are never named here.
template <size_t I>
constexpr TPairEntry PairAt() {
  if constexpr (ServesArrays(DstOf(I), SrcOf(I)))
    return &PairEntry<I>;
  else
    return nullptr;
}

template <size_t I>
bool IndexedEntry(const void* src, void* dst, const unsigned int* idx, unsigned int n,
                  ETempType from, ETempType to, size_t srcCount) {
  using S = TElement<SrcOf(I)>;
  using D = TElement<DstOf(I)>;
  // Here the source comes before the destination, the other way round from PairEntry.
  return ConvertTemperature<S, D>(static_cast<const S*>(src), static_cast<D*>(dst), idx, n,
                                  from, to, srcCount);
}

template <size_t... I>
constexpr std::array<TPairEntry, sizeof...(I)> MakePairTable(std::index_sequence<I...>) {
  return {PairAt<I>()...};
}

template <size_t... I>
constexpr std::array<TConvertTemperatureIdxFn, sizeof...(I)> MakeIndexedTable(
    std::index_sequence<I...>) {
  return {&IndexedEntry<I>...};
}

constexpr auto kPairTable = MakePairTable(std::make_index_sequence<kPairs>{});

}  // namespace

// Built at compile time, so it is ready before any dynamic initializer runs. The fixed 100 must
// equal the number of pairs, otherwise the array types differ and this does not compile.
constinit const std::array<TConvertTemperatureIdxFn, 100> vecConvertTemperature =
    MakeIndexedTable(std::make_index_sequence<kPairs>{});

}  // namespace zvk::reduce

bool zvk::CMath::ConvertTemperature(STypedData dst, STypedData src, unsigned int n,
                                    ETempType from, ETempType to) {
  using namespace zvk::reduce;
  // Unsigned, so a negative type turns into a large number and the one upper test refuses it.
  const auto d = static_cast<uint32_t>(dst.type);
  const auto s = static_cast<uint32_t>(src.type);
  if (d >= kScalarTypeCount || s >= kScalarTypeCount) return false;
  // Source 2 and destination 5 lead to slot 25; the slot is null if either type is uint64.
  const TPairEntry member = kPairTable[size_t{s} * kScalarTypeCount + d];
  if (!member) return false;
  // The types and the scale pair are judged before the count, so an unsupported request is false
  // even with nothing to convert. A supported one with a count of zero succeeds even with null
  // pointers.
  if (temperature::FormulaOf(from, to).shape == temperature::EShape::None) return false;
  if (n == 0) return true;
  if (!dst.data || !src.data) return false;
  member(dst.data, src.data, n, from, to);
  return true;
}
