// The Cyanel model's typed dispatchers, each a table of its family's members indexed by
// destination code x 10 + source code, and the block stores every family shares.
#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "common/ElementConvert.h"
#include "converters/cyanel/CyaBulk_impl.h"
#include "zvk/reduce/CyaMeasConv.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace cyanel {

namespace {

// The one store loop behind all StoreBlock overloads; how a double becomes an Out is decided by
// StoreLowBits alone.
template <typename Out>
void StoreAll(Out* dst, const double* v, size_t n) {
  for (size_t i = 0; i < n; ++i) dst[i] = StoreLowBits<Out>(v[i]);
}

}  // namespace

// These are ordinary functions defined once here, so the generated units only call them and do not
// repeat the loop per source type. int and long need separate overloads even where they have the
// same size, because they are distinct types.
void StoreBlock(signed char* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(unsigned char* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(short* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(unsigned short* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(int* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(unsigned int* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(long* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(unsigned long* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(float* dst, const double* v, size_t n) { StoreAll(dst, v, n); }
void StoreBlock(double* dst, const double* v, size_t n) { StoreAll(dst, v, n); }

}  // namespace cyanel

namespace {

// Plain names run one model, LUT names read that model's tables, Map names pick a model per
// element, and List names do so through an index list. The values serve only as template
// arguments, so their order carries no meaning.
enum class EFamily { ObjSig, Rad, Temp, TempLUT, RadLUT, ObjSigLUT, ObjSigMap, RadMap, TempMap, ObjSigList, RadList, TempList };

// Every argument any family takes; each entry reads those of its own family.
struct SCall {
  // Set for the one-model and LUT families and null for the others. The dispatchers fill this
  // struct by position, so moving a field means changing every initialiser below.
  const CCyaMeasConv* model;
  // Array that the preset map's values index; used by the Map and List families.
  CCyaMeasConv* models;
  // Both data pointers are passed as null by the dispatchers and set in Dispatch, once the type
  // codes have been checked.
  void* dst;
  void* src;
  // Read by the List families only.
  const unsigned int* idx;
  const unsigned char* presetMap;
  // May be null, in which case no status bytes are written.
  unsigned char* flags;
  unsigned int n;
  // Matters to the temperature families only; the others pass Kelvin to fill the place.
  ETempType unit;
};

using TEntry = void (*)(const SCall&);

constexpr size_t kPairs = size_t{kScalarTypeCount} * kScalarTypeCount;

// One table entry: it recovers both element types from its index and casts the untyped pointers
// back. With ten types, index 37 means destination code 3 and source code 7.
template <EFamily Family, size_t I>
void Enter(const SCall& c) {
  using Out = TElement<EDataType(I / kScalarTypeCount)>;
  using In = TElement<EDataType(I % kScalarTypeCount)>;
  auto* d = static_cast<Out*>(c.dst);
  auto* s = static_cast<In*>(c.src);
  using M = CCyaMeasConv;
  // Since the condition depends on the template parameter, only the chosen family's member is
  // instantiated. Its definition comes from the generated units, so a pair that they do not
  // instantiate shows up as a link error.
  if constexpr (Family == EFamily::ObjSig) c.model->imgToObjectSignal<In, Out>(d, s, c.flags, c.n);
  if constexpr (Family == EFamily::Rad) c.model->imgToRad<In, Out>(d, s, c.flags, c.n);
  if constexpr (Family == EFamily::Temp) c.model->imgToTemp<In, Out>(d, s, c.flags, c.n, c.unit);
  if constexpr (Family == EFamily::TempLUT) c.model->imgToTempLUT<In, Out>(d, s, c.flags, c.n, c.unit);
  if constexpr (Family == EFamily::RadLUT) c.model->imgToRadLUT<In, Out>(d, s, c.flags, c.n);
  if constexpr (Family == EFamily::ObjSigLUT) c.model->imgToObjectSignalLUT<In, Out>(d, s, c.flags, c.n);
  if constexpr (Family == EFamily::ObjSigMap) M::imgToObjectSignal<In, Out>(c.models, d, s, c.presetMap, c.flags, c.n);
  if constexpr (Family == EFamily::RadMap) M::imgToRad<In, Out>(c.models, d, s, c.presetMap, c.flags, c.n);
  if constexpr (Family == EFamily::TempMap)
    M::imgToTemp<In, Out>(c.models, d, s, c.presetMap, c.flags, c.n, c.unit);
  if constexpr (Family == EFamily::ObjSigList)
    M::imgToObjectSignal<In, Out>(c.models, d, s, c.idx, c.presetMap, c.flags, c.n);
  if constexpr (Family == EFamily::RadList) M::imgToRad<In, Out>(c.models, d, s, c.idx, c.presetMap, c.flags, c.n);
  if constexpr (Family == EFamily::TempList)
    M::imgToTemp<In, Out>(c.models, d, s, c.idx, c.presetMap, c.flags, c.n, c.unit);
}

template <EFamily Family, size_t... I>
constexpr std::array<TEntry, kPairs> MakeTable(std::index_sequence<I...>) {
  return {&Enter<Family, I>...};
}

// Computed at compile time, so a dispatcher can be called during static initialisation too.
template <EFamily Family>
constexpr std::array<TEntry, kPairs> kTable = MakeTable<Family>(std::make_index_sequence<kPairs>{});

// Codes compared as unsigned values; the destination's picks the row.
template <EFamily Family>
void Dispatch(STypedData dst, STypedData src, SCall call) {
  // A negative code would turn into a very large unsigned number, so one upper bound catches both
  // ends. A code out of range returns silently, with destination and flags untouched.
  const auto d = static_cast<uint32_t>(dst.type);
  const auto s = static_cast<uint32_t>(src.type);
  if (d >= kScalarTypeCount || s >= kScalarTypeCount) return;
  call.dst = dst.data;
  call.src = src.data;
  // Must mirror the division and remainder in Enter; if the two disagreed, the data would be read
  // and written as the wrong types.
  kTable<Family>[size_t{d} * kScalarTypeCount + s](call);
}

}  // namespace

void CCyaMeasConv::imgToObjectSignal(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const {
  Dispatch<EFamily::ObjSig>(dst, src, {this, nullptr, nullptr, nullptr, nullptr, nullptr, flags, n, Kelvin});
}

void CCyaMeasConv::imgToRad(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const {
  Dispatch<EFamily::Rad>(dst, src, {this, nullptr, nullptr, nullptr, nullptr, nullptr, flags, n, Kelvin});
}

void CCyaMeasConv::imgToTemp(STypedData dst, STypedData src, unsigned char* flags, unsigned int n,
                             ETempType unit) const {
  Dispatch<EFamily::Temp>(dst, src, {this, nullptr, nullptr, nullptr, nullptr, nullptr, flags, n, unit});
}

// A unit that is none of the four scales leaves both destination and flags unwritten.
void CCyaMeasConv::imgToTempLUT(STypedData dst, STypedData src, unsigned char* flags, unsigned int n,
                                ETempType unit) const {
  Dispatch<EFamily::TempLUT>(dst, src, {this, nullptr, nullptr, nullptr, nullptr, nullptr, flags, n, unit});
}

void CCyaMeasConv::imgToRadLUT(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const {
  Dispatch<EFamily::RadLUT>(dst, src, {this, nullptr, nullptr, nullptr, nullptr, nullptr, flags, n, Kelvin});
}

void CCyaMeasConv::imgToObjectSignalLUT(STypedData dst, STypedData src, unsigned char* flags, unsigned int n) const {
  Dispatch<EFamily::ObjSigLUT>(dst, src, {this, nullptr, nullptr, nullptr, nullptr, nullptr, flags, n, Kelvin});
}

// Element i is converted by models[presetMap[i]], so the map needs n entries, each a valid index
// into models. Neither is checked here.
void CCyaMeasConv::imgToObjectSignal(CCyaMeasConv* models, STypedData dst, STypedData src,
                                     const unsigned char* presetMap, unsigned char* flags, unsigned int n) {
  Dispatch<EFamily::ObjSigMap>(dst, src, {nullptr, models, nullptr, nullptr, nullptr, presetMap, flags, n, Kelvin});
}

void CCyaMeasConv::imgToRad(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned char* presetMap,
                            unsigned char* flags, unsigned int n) {
  Dispatch<EFamily::RadMap>(dst, src, {nullptr, models, nullptr, nullptr, nullptr, presetMap, flags, n, Kelvin});
}

void CCyaMeasConv::imgToTemp(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned char* presetMap,
                             unsigned char* flags, unsigned int n, ETempType unit) {
  Dispatch<EFamily::TempMap>(dst, src, {nullptr, models, nullptr, nullptr, nullptr, presetMap, flags, n, unit});
}

// Source, destination and flags are compact, while the preset map is addressed through idx. If
// idx[0] is 500, src[0] is converted by models[presetMap[500]] and stored in dst[0].
void CCyaMeasConv::imgToObjectSignal(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned int* idx,
                                     const unsigned char* presetMap, unsigned char* flags, unsigned int n) {
  Dispatch<EFamily::ObjSigList>(dst, src, {nullptr, models, nullptr, nullptr, idx, presetMap, flags, n, Kelvin});
}

void CCyaMeasConv::imgToRad(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned int* idx,
                            const unsigned char* presetMap, unsigned char* flags, unsigned int n) {
  Dispatch<EFamily::RadList>(dst, src, {nullptr, models, nullptr, nullptr, idx, presetMap, flags, n, Kelvin});
}

void CCyaMeasConv::imgToTemp(CCyaMeasConv* models, STypedData dst, STypedData src, const unsigned int* idx,
                             const unsigned char* presetMap, unsigned char* flags, unsigned int n, ETempType unit) {
  Dispatch<EFamily::TempList>(dst, src, {nullptr, models, nullptr, nullptr, idx, presetMap, flags, n, unit});
}

}  // namespace zvk::reduce
