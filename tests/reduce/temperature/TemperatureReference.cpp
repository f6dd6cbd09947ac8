// Reference interpreter of the temperature rules. Compiled without optimisation and without
// contraction, so that agreeing with the optimised kernels also shows that their results do
// not depend on the optimiser. Integer values are held exactly in 128 bits.
#include "TemperatureReference.h"

#include <cmath>
#include <cstring>
#include <stdexcept>

namespace zvk::test {
namespace {

using Int128 = __int128;

bool IsFloatingType(EDataType t) { return t == Flt32 || t == Flt64; }

int Bits(EDataType t) {
  switch (t) {
    case Int8: case UInt8: return 8;
    case Int16: case UInt16: return 16;
    case Int32: case UInt32: case Flt32: return 32;
    case Int64: case UInt64: case Flt64: return 64;
    default: throw std::invalid_argument("no scalar type");
  }
}

bool IsSigned(EDataType t) { return t == Int8 || t == Int16 || t == Int32 || t == Int64; }

Int128 Lowest(EDataType t) { return IsSigned(t) ? -(Int128(1) << (Bits(t) - 1)) : 0; }
Int128 Highest(EDataType t) {
  return IsSigned(t) ? (Int128(1) << (Bits(t) - 1)) - 1 : (Int128(1) << Bits(t)) - 1;
}

// A source element: its exact integer value, or its floating value.
struct SValue {
  bool floating = false;
  Int128 i = 0;
  double d = 0;  // the value of a floating element (a float widened exactly)
};

SValue Load(EDataType t, const void* p) {
  SValue v;
  switch (t) {
    case Int8: v.i = *static_cast<const int8_t*>(p); break;
    case UInt8: v.i = *static_cast<const uint8_t*>(p); break;
    case Int16: v.i = *static_cast<const int16_t*>(p); break;
    case UInt16: v.i = *static_cast<const uint16_t*>(p); break;
    case Int32: v.i = *static_cast<const int32_t*>(p); break;
    case UInt32: v.i = *static_cast<const uint32_t*>(p); break;
    case Int64: v.i = *static_cast<const int64_t*>(p); break;
    case UInt64: v.i = *static_cast<const uint64_t*>(p); break;
    case Flt32: v.floating = true; v.d = *static_cast<const float*>(p); break;
    case Flt64: v.floating = true; v.d = *static_cast<const double*>(p); break;
    default: throw std::invalid_argument("no scalar type");
  }
  return v;
}

// The element as a double: integers rounded to nearest (only 64-bit ones can round).
double Widen(EDataType t, const SValue& v) {
  if (v.floating) return v.d;
  if (t == UInt64) return static_cast<double>(static_cast<uint64_t>(v.i));
  return static_cast<double>(static_cast<int64_t>(v.i));
}

// The twelve formulas, each written as stated.
double Formula(ETempType from, ETempType to, double x) {
  switch (from * 4 + to) {
    case 0 * 4 + 1: return x * 1.8 + 32;
    case 0 * 4 + 2: return x + 273.15;
    case 0 * 4 + 3: return (x + 273.15) * 1.8;
    case 1 * 4 + 0: return (x - 32) / 1.8;
    case 1 * 4 + 2: return (x + 459.67) / 1.8;
    case 1 * 4 + 3: return x + 459.67;
    case 2 * 4 + 0: return x - 273.15;
    case 2 * 4 + 1: return x * 1.8 - 459.67;
    case 2 * 4 + 3: return x * 1.8;
    case 3 * 4 + 0: return x / 1.8 - 273.15;
    case 3 * 4 + 1: return x - 459.67;
    case 3 * 4 + 2: return x / 1.8;
    default: throw std::invalid_argument("no formula");
  }
}

uint64_t LowBits(Int128 v, EDataType t) {
  const int bits = Bits(t);
  const auto u = static_cast<unsigned __int128>(v);
  return bits == 64 ? static_cast<uint64_t>(u) : static_cast<uint64_t>(u & ((uint64_t{1} << bits) - 1));
}

uint64_t FloatingBits(double v, EDataType dst) {
  uint64_t bits = 0;
  if (dst == Flt32) {
    const float f = static_cast<float>(v);
    std::memcpy(&bits, &f, 4);
  } else {
    std::memcpy(&bits, &v, 8);
  }
  return bits;
}

// An exact integer into a floating type: rounded once, to nearest.
double IntegerAsDouble(Int128 v, EDataType dst) {
  if (dst == Flt32) {
    const float f = v < 0 ? static_cast<float>(static_cast<int64_t>(v))
                          : static_cast<float>(static_cast<uint64_t>(v));
    return f;
  }
  return v < 0 ? static_cast<double>(static_cast<int64_t>(v))
               : static_cast<double>(static_cast<uint64_t>(v));
}

uint64_t Saturated(Int128 v, EDataType dst) {
  if (v < Lowest(dst)) return LowBits(Lowest(dst), dst);
  if (v > Highest(dst)) return LowBits(Highest(dst), dst);
  return LowBits(v, dst);
}

// A floating value into an integer type: truncated; the low bits while the truncation lies
// in the intermediate (int32 up to 32-bit types, int64 for uint32 and int64, uint64 for
// uint64); beyond it saturated; NaN gives 0.
uint64_t FloatingIntoInteger(double v, EDataType dst) {
  if (std::isnan(v)) return 0;
  const double t = std::trunc(v);
  double lo = -0x1p31, hi = 0x1p31;
  if (dst == UInt32 || dst == Int64) lo = -0x1p63, hi = 0x1p63;
  if (dst == UInt64) lo = 0, hi = 0x1p64;
  if (t < lo || t >= hi) return t < 0 ? LowBits(Lowest(dst), dst) : LowBits(Highest(dst), dst);
  Int128 exact = t < 0 ? Int128(static_cast<int64_t>(t)) : Int128(static_cast<uint64_t>(t));
  return LowBits(exact, dst);
}

uint64_t StoreFloatingValue(double v, EDataType dst) {
  if (IsFloatingType(dst)) return FloatingBits(v, dst);
  return FloatingIntoInteger(v, dst);
}

// An integer value of the source type into dst: low bits, or rounded into a floating type.
uint64_t StoreIntegerValue(Int128 v, EDataType dst) {
  if (IsFloatingType(dst)) return FloatingBits(IntegerAsDouble(v, dst), dst);
  return LowBits(v, dst);
}

}  // namespace

std::optional<uint64_t> TemperatureReference(EDataType dst, EDataType src,
                                             const void* srcElement, ETempType from,
                                             ETempType to, bool indexed) {
  const SValue s = Load(src, srcElement);
  const bool scales = static_cast<uint32_t>(from) <= 3 && static_cast<uint32_t>(to) <= 3;
  if (from == to || !scales) {
    if (from != to && !indexed) return std::nullopt;
    // The copy: the source value itself (a float into float keeps its bits, signalling NaNs
    // included).
    if (src == Flt32 && dst == Flt32) {
      uint32_t bits = 0;
      std::memcpy(&bits, srcElement, 4);
      return bits;
    }
    if (s.floating) return StoreFloatingValue(src == Flt32 ? double(float(s.d)) : s.d, dst);
    return StoreIntegerValue(s.i, dst);
  }
  const double y = Formula(from, to, Widen(src, s));
  if (src == Flt32) return StoreFloatingValue(static_cast<float>(y), dst);
  if (src == Flt64) return StoreFloatingValue(y, dst);
  // An integer source: the truncated result, as a source value while the source type holds
  // it, else unnarrowed into dst (saturated into an integer type).
  const double t = std::trunc(y);
  if (std::fabs(t) >= 0x1p100) {  // far beyond every type (only 64-bit sources get here)
    if (IsFloatingType(dst)) return FloatingBits(t, dst);
    return t < 0 ? Saturated(Lowest(dst) - 1, dst) : Saturated(Highest(dst) + 1, dst);
  }
  const Int128 exact = t < 0 ? -Int128(static_cast<unsigned __int128>(-t))
                             : Int128(static_cast<unsigned __int128>(t));
  if (exact >= Lowest(src) && exact <= Highest(src)) return StoreIntegerValue(exact, dst);
  if (IsFloatingType(dst)) return FloatingBits(t, dst);
  return Saturated(exact, dst);
}

}  // namespace zvk::test
