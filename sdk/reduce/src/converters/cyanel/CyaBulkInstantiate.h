/*
 * Turns each typed bulk member into a loop over blocks of doubles, which are then stored in the
 * destination type. A member first wraps its models in a picker that names the model for element
 * i, or, for the table members, fixes the table and unit as template arguments. Convert or
 * ConvertByTable then tests the flags pointer once and hands RunBlocks a lambda that evaluates one
 * block. The macros at the end instantiate these members explicitly, and a unit must have TSource
 * defined where it expands them.
 */
#pragma once
// Definitions of the Cyanel model's bulk members, included only by the generated units (one
// per source type for every family): the one-time choice of the loop with or without status,
// and of the unit for the tables, then the blocks of CyaBulk_impl.h.

#include "converters/cyanel/CyaBulk_impl.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce::cyanel {

// Shared by the nine members that compute through the model; only Output and the picker differ.
// RunBlocks cuts the work into blocks of at most 256, so n = 600 gives 256, 256 and 88, and n = 0
// evaluates nothing.
template <EOutput Output, typename In, typename Out, typename Pick>
void Convert(const Pick& pick, Out* dst, const In* src, unsigned char* flags, unsigned int n, ETempType unit) {
  // Testing the pointer here makes status writing a compile-time choice, so the element loop has
  // no branch for it. In the other instance flags is null and is never dereferenced.
  if (flags)
    RunBlocks(dst, n, [&](size_t begin, size_t count, double* v) {
      EvalBlock<Output, true>(pick, src, flags, begin, count, unit, v);
    });
  else
    RunBlocks(dst, n, [&](size_t begin, size_t count, double* v) {
      EvalBlock<Output, false>(pick, src, flags, begin, count, unit, v);
    });
}

// The counterpart of Convert for one model's tables. The tables must have been filled beforehand,
// with entries 0 to 16383, since CountOf yields any index in that range and 0 stands for an
// invalid element.
template <ETable Table, ETempType Unit, typename In, typename Out>
void ConvertByTable(const CCyaMeasConv& m, Out* dst, const In* src, unsigned char* flags, unsigned int n) {
  if (flags)
    RunBlocks(dst, n, [&](size_t begin, size_t count, double* v) {
      EvalTableBlock<Table, Unit, true>(m, src, flags, begin, count, v);
    });
  else
    RunBlocks(dst, n, [&](size_t begin, size_t count, double* v) {
      EvalTableBlock<Table, Unit, false>(m, src, flags, begin, count, v);
    });
}

}  // namespace zvk::reduce::cyanel

namespace zvk::reduce {

// SOneModel ignores the element index, so one model serves the whole array. Kelvin only fills the
// parameter: EvalBlock reads the unit for temperatures alone.
template <typename In, typename Out>
void CCyaMeasConv::imgToObjectSignal(Out* dst, In* src, unsigned char* flags, unsigned int n) const {
  cyanel::Convert<cyanel::EOutput::ObjSig>(cyanel::SOneModel{this}, dst, src, flags, n, Kelvin);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToRad(Out* dst, In* src, unsigned char* flags, unsigned int n) const {
  cyanel::Convert<cyanel::EOutput::Rad>(cyanel::SOneModel{this}, dst, src, flags, n, Kelvin);
}

// Here the unit is a run-time value that is passed down to each element's conversion from Kelvin,
// unlike in the table version below.
template <typename In, typename Out>
void CCyaMeasConv::imgToTemp(Out* dst, In* src, unsigned char* flags, unsigned int n, ETempType unit) const {
  cyanel::Convert<cyanel::EOutput::Temp>(cyanel::SOneModel{this}, dst, src, flags, n, unit);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToTempLUT(Out* dst, In* src, unsigned char* flags, unsigned int n, ETempType unit) const {
  using cyanel::ETable;
  // Turns the run-time unit into a template argument, so that the loop over the elements contains
  // no switch. The table holds Celsius: an entry of 25 comes out as 77 in Fahrenheit and 298.15 in
  // Kelvin.
  switch (unit) {
    case Celsius: return cyanel::ConvertByTable<ETable::Temp, Celsius>(*this, dst, src, flags, n);
    case Fahrenheit: return cyanel::ConvertByTable<ETable::Temp, Fahrenheit>(*this, dst, src, flags, n);
    case Kelvin: return cyanel::ConvertByTable<ETable::Temp, Kelvin>(*this, dst, src, flags, n);
    case Rankine: return cyanel::ConvertByTable<ETable::Temp, Rankine>(*this, dst, src, flags, n);
    default: return;  // no scale: nothing written
  }
}

// Celsius is a filler, because the radiance branch of EvalTableBlock never looks at Unit. Keeping
// to one value avoids identical instances of the loop.
template <typename In, typename Out>
void CCyaMeasConv::imgToRadLUT(Out* dst, In* src, unsigned char* flags, unsigned int n) const {
  cyanel::ConvertByTable<cyanel::ETable::Rad, Celsius>(*this, dst, src, flags, n);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToObjectSignalLUT(Out* dst, In* src, unsigned char* flags, unsigned int n) const {
  cyanel::ConvertByTable<cyanel::ETable::ObjSig, Celsius>(*this, dst, src, flags, n);
}

// The model is looked up again for each element, so neighbouring elements may belong to different
// presets.
template <typename In, typename Out>
void CCyaMeasConv::imgToObjectSignal(CCyaMeasConv* models, Out* dst, In* src, const unsigned char* presetMap,
                                     unsigned char* flags, unsigned int n) {
  cyanel::Convert<cyanel::EOutput::ObjSig>(cyanel::SPresetMap{models, presetMap}, dst, src, flags, n, Kelvin);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToRad(CCyaMeasConv* models, Out* dst, In* src, const unsigned char* presetMap,
                            unsigned char* flags, unsigned int n) {
  cyanel::Convert<cyanel::EOutput::Rad>(cyanel::SPresetMap{models, presetMap}, dst, src, flags, n, Kelvin);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToTemp(CCyaMeasConv* models, Out* dst, In* src, const unsigned char* presetMap,
                             unsigned char* flags, unsigned int n, ETempType unit) {
  cyanel::Convert<cyanel::EOutput::Temp>(cyanel::SPresetMap{models, presetMap}, dst, src, flags, n, unit);
}

// idx selects only the entry of the preset map; the source element and its status byte are still
// those at position i.
template <typename In, typename Out>
void CCyaMeasConv::imgToObjectSignal(CCyaMeasConv* models, Out* dst, In* src, const unsigned int* idx,
                                     const unsigned char* presetMap, unsigned char* flags, unsigned int n) {
  cyanel::Convert<cyanel::EOutput::ObjSig>(cyanel::SIndexList{models, idx, presetMap}, dst, src, flags, n, Kelvin);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToRad(CCyaMeasConv* models, Out* dst, In* src, const unsigned int* idx,
                            const unsigned char* presetMap, unsigned char* flags, unsigned int n) {
  cyanel::Convert<cyanel::EOutput::Rad>(cyanel::SIndexList{models, idx, presetMap}, dst, src, flags, n, Kelvin);
}

template <typename In, typename Out>
void CCyaMeasConv::imgToTemp(CCyaMeasConv* models, Out* dst, In* src, const unsigned int* idx,
                             const unsigned char* presetMap, unsigned char* flags, unsigned int n, ETempType unit) {
  cyanel::Convert<cyanel::EOutput::Temp>(cyanel::SIndexList{models, idx, presetMap}, dst, src, flags, n, unit);
}

}  // namespace zvk::reduce

// The members of one family for the unit's source type TSource, into every element type.
#define ZVK_CYANEL_ONE(name, TDst) \
  template void zvk::reduce::CCyaMeasConv::name<TSource, TDst>(TDst*, TSource*, unsigned char*, unsigned int) const;
// For the members that take a unit. The parameter list must match the declaration exactly, as it
// is what tells the overloads of one name apart.
#define ZVK_CYANEL_ONE_UNIT(name, TDst)                                                                           \
  template void zvk::reduce::CCyaMeasConv::name<TSource, TDst>(TDst*, TSource*, unsigned char*, unsigned int, \
                                                               zvk::ETempType) const;
// No const at the end, unlike the one-model macros: these members are static and get their models
// as the first argument.
#define ZVK_CYANEL_MAP(name, TDst)                                                                       \
  template void zvk::reduce::CCyaMeasConv::name<TSource, TDst>(zvk::reduce::CCyaMeasConv*, TDst*, TSource*, \
                                                               const unsigned char*, unsigned char*, unsigned int);
#define ZVK_CYANEL_MAP_UNIT(name, TDst)                                                                   \
  template void zvk::reduce::CCyaMeasConv::name<TSource, TDst>(zvk::reduce::CCyaMeasConv*, TDst*, TSource*,  \
                                                               const unsigned char*, unsigned char*, unsigned int, \
                                                               zvk::ETempType);
// Differs from the map form by the index pointer ahead of the preset map, which selects the list
// overload.
#define ZVK_CYANEL_LIST(name, TDst)                                                                      \
  template void zvk::reduce::CCyaMeasConv::name<TSource, TDst>(zvk::reduce::CCyaMeasConv*, TDst*, TSource*, \
                                                               const unsigned int*, const unsigned char*,     \
                                                               unsigned char*, unsigned int);
#define ZVK_CYANEL_LIST_UNIT(name, TDst)                                                                 \
  template void zvk::reduce::CCyaMeasConv::name<TSource, TDst>(zvk::reduce::CCyaMeasConv*, TDst*, TSource*, \
                                                               const unsigned int*, const unsigned char*,     \
                                                               unsigned char*, unsigned int, zvk::ETempType);

// One macro for each of the twelve families in the dispatch tables. All have the same three
// parameters and use only TDst, so that they can stand in for one another where the element types
// are listed. A new family needs its line here as well as its entry in the dispatcher.
#define ZVK_CYANEL_OBJSIG_INTO(code, name, TDst) ZVK_CYANEL_ONE(imgToObjectSignal, TDst)
#define ZVK_CYANEL_RAD_INTO(code, name, TDst) ZVK_CYANEL_ONE(imgToRad, TDst)
#define ZVK_CYANEL_TEMP_INTO(code, name, TDst) ZVK_CYANEL_ONE_UNIT(imgToTemp, TDst)
#define ZVK_CYANEL_TEMPLUT_INTO(code, name, TDst) ZVK_CYANEL_ONE_UNIT(imgToTempLUT, TDst)
#define ZVK_CYANEL_RADLUT_INTO(code, name, TDst) ZVK_CYANEL_ONE(imgToRadLUT, TDst)
#define ZVK_CYANEL_OBJSIGLUT_INTO(code, name, TDst) ZVK_CYANEL_ONE(imgToObjectSignalLUT, TDst)
#define ZVK_CYANEL_OBJSIG_MAP_INTO(code, name, TDst) ZVK_CYANEL_MAP(imgToObjectSignal, TDst)
#define ZVK_CYANEL_RAD_MAP_INTO(code, name, TDst) ZVK_CYANEL_MAP(imgToRad, TDst)
#define ZVK_CYANEL_TEMP_MAP_INTO(code, name, TDst) ZVK_CYANEL_MAP_UNIT(imgToTemp, TDst)
#define ZVK_CYANEL_OBJSIG_LIST_INTO(code, name, TDst) ZVK_CYANEL_LIST(imgToObjectSignal, TDst)
#define ZVK_CYANEL_RAD_LIST_INTO(code, name, TDst) ZVK_CYANEL_LIST(imgToRad, TDst)
#define ZVK_CYANEL_TEMP_LIST_INTO(code, name, TDst) ZVK_CYANEL_LIST_UNIT(imgToTemp, TDst)
