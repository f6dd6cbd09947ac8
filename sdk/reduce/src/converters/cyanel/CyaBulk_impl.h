#pragma once
// Arithmetic of the Cyanel model's bulk conversions: the count of one source element, the
// chain from a count to the object signal with its status byte, the three outputs, and the
// loops that evaluate a block of elements into doubles. The blocks are then stored by the
// destination type's loop (StoreBlock), so that the chain is built once per source type and
// the store once per destination type, however many pairs use them. No validation,
// allocation or threading here.

#include <cmath>
#include <cstddef>
#include <type_traits>

#include "converters/cyanel/CyanelScales.h"
#include "zvk/reduce/CyaMeasConv.h"

namespace zvk::reduce::cyanel {

/// Elements evaluated into one block of doubles before the block is stored.
inline constexpr size_t kBlock = 256;

/// The count 1..16383 of a source element, or 0 for an invalid one. Comparisons run in the
/// element's own type: an element is valid exactly when it is at least 1 (NaN is not), and
/// its count is its truncation capped at 16383. The same number is the table index.
template <typename In>
inline unsigned CountOf(In x) {
  if constexpr (std::is_floating_point_v<In>) {
    if (!(x >= In(1))) return 0;
    return x >= In(16383) ? 16383u : static_cast<unsigned>(x);
  } else {
    if constexpr (std::is_signed_v<In>) {
      if (x <= 0) return 0;
    } else {
      if (x == 0) return 0;
    }
    if constexpr (sizeof(In) > 1) {
      if (x >= In(16383)) return 16383u;
    }
    return static_cast<unsigned>(x);
  }
}

/// The object signal of a count (0 invalid: signal -1, no corrections) through the model's
/// corrections and clip rule, each operation rounded on its own; `status` gets 0 or 32 plus
/// 1, 2 or 4 when the clip window applies.
inline double ObjSigOfCount(const CCyaMeasConv& m, unsigned count, unsigned char& status) {
  double s = -1.0;
  unsigned char base = 32;
  if (count != 0) {
    base = 0;
    s = static_cast<double>(count);
    if (m.driftPar.driftMode == 1) s = s * m.driftGain + m.driftOffset;
    if (m.adjustPar.adjustMode == 2)
      s = (s - static_cast<double>(m.adjustPar.adjustOffset)) * static_cast<double>(m.adjustPar.adjustGain);
  }
  status = base;
  // NaN compares false everywhere: a NaN signal never enters the window.
  if (m.clipOn && (s <= m.lowerWindowEdge || s >= m.upperWindowEdge)) {
    if (s > m.overflowLimit) {
      s = m.overflowLimit;
      status = static_cast<unsigned char>(base + 4);
    } else if (s < m.underflowLimit) {
      s = m.underflowLimit;
      status = static_cast<unsigned char>(base + 2);
    } else {
      status = static_cast<unsigned char>(base + 1);
    }
  }
  return s * m.K1 - m.K2;
}

/// Radiance of an object signal: (c2 S) S + (c1 S + c0), in this grouping.
inline double RadianceOf(const CCyaMeasConv& m, double S) {
  const double a = m.radCoeffs[2] * S;
  const double b = m.radCoeffs[1] * S + m.radCoeffs[0];
  return S * a + b;
}

/// Kelvin of an object signal; 0 for S not above 0 (NaN included).
inline double KelvinOf(const CCyaMeasConv& m, double S) {
  if (!(S > 0.0)) return 0.0;
  const double F = m.calPar.F;
  const double guard = m.calPar.F <= 1.0f ? 1.0002 : F * 1.0002;
  const double x = static_cast<double>(m.calPar.R) / S + F;
  return static_cast<double>(m.calPar.B) / std::log(guard > x ? guard : x);
}

// ---- Which model serves element i -----------------------------------------------------------

struct SOneModel {
  const CCyaMeasConv* model;
  const CCyaMeasConv& operator()(size_t) const { return *model; }
};

struct SPresetMap {
  const CCyaMeasConv* models;
  const unsigned char* presetMap;
  const CCyaMeasConv& operator()(size_t i) const { return models[presetMap[i]]; }
};

struct SIndexList {
  const CCyaMeasConv* models;
  const unsigned int* idx;
  const unsigned char* presetMap;
  const CCyaMeasConv& operator()(size_t i) const { return models[presetMap[idx[i]]]; }
};

enum class EOutput { ObjSig, Rad, Temp };

/// Elements [begin, begin + count) through the chain into out[0 .. count), the status bytes
/// into flags[begin ..] when kStatus. One instance per source type and form serves every
/// destination type, hence not inlined into each pair.
template <EOutput Output, bool kStatus, typename In, typename Pick>
[[gnu::noinline]] void EvalBlock(const Pick& pick, const In* src, unsigned char* flags, size_t begin,
                                 size_t count, ETempType unit, double* out) {
  for (size_t j = 0; j < count; ++j) {
    const size_t i = begin + j;
    const CCyaMeasConv& m = pick(i);
    unsigned char status = 0;
    const double S = ObjSigOfCount(m, CountOf(src[i]), status);
    if constexpr (Output == EOutput::ObjSig)
      out[j] = S;
    else if constexpr (Output == EOutput::Rad)
      out[j] = RadianceOf(m, S);
    else
      out[j] = priv::CyanelFromKelvin(KelvinOf(m, S), unit);
    if constexpr (kStatus) flags[i] = status;
  }
}

// ---- Tables -------------------------------------------------------------------------------

enum class ETable { Temp, Rad, ObjSig };

/// The unit step of a Celsius table entry, rounded to float (no step for Celsius).
template <ETempType Unit>
inline float CelsiusEntryInUnit(float e) {
  const double d = e;
  if constexpr (Unit == Celsius)
    return e;
  else if constexpr (Unit == Fahrenheit)
    return static_cast<float>(d * 1.8 + 32.0);
  else if constexpr (Unit == Kelvin)
    return static_cast<float>(d + 273.15);
  else
    return static_cast<float>((d + 273.15) * 1.8);
}

/// Elements [begin, begin + count) through the model's tables into out[0 .. count).
template <ETable Table, ETempType Unit, bool kStatus, typename In>
[[gnu::noinline]] void EvalTableBlock(const CCyaMeasConv& m, const In* src, unsigned char* flags, size_t begin,
                                      size_t count, double* out) {
  for (size_t j = 0; j < count; ++j) {
    const size_t i = begin + j;
    const unsigned k = CountOf(src[i]);
    if constexpr (Table == ETable::Temp)
      out[j] = CelsiusEntryInUnit<Unit>(m.tempLUT[k]);
    else if constexpr (Table == ETable::Rad)
      out[j] = m.radLUT[k];
    else
      out[j] = m.objSigLUT[k];
    if constexpr (kStatus) flags[i] = m.flagLUT[k];
  }
}

// ---- Stores ---------------------------------------------------------------------------------

/// v[0 .. n) into dst[0 .. n) by StoreLowBits; one loop per destination type (CyaBulk.cpp).
void StoreBlock(signed char* dst, const double* v, size_t n);
void StoreBlock(unsigned char* dst, const double* v, size_t n);
void StoreBlock(short* dst, const double* v, size_t n);
void StoreBlock(unsigned short* dst, const double* v, size_t n);
void StoreBlock(int* dst, const double* v, size_t n);
void StoreBlock(unsigned int* dst, const double* v, size_t n);
void StoreBlock(long* dst, const double* v, size_t n);
void StoreBlock(unsigned long* dst, const double* v, size_t n);
void StoreBlock(float* dst, const double* v, size_t n);
void StoreBlock(double* dst, const double* v, size_t n);

/// n elements block by block: eval(begin, count, out) then the store of the block, so that
/// an element is read before its own result is written (the destination may be the source).
template <typename Out, typename Eval>
inline void RunBlocks(Out* dst, unsigned int n, const Eval& eval) {
  double v[kBlock];
  for (size_t begin = 0; begin < n; begin += kBlock) {
    const size_t count = n - begin < kBlock ? n - begin : kBlock;
    eval(begin, count, v);
    StoreBlock(dst + begin, v, count);
  }
}

}  // namespace zvk::reduce::cyanel
