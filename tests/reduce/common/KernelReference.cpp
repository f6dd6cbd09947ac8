// Reference interpreter of the correction and table-mapping rules. Compiled without
// optimisation and without contraction, so that agreeing with the optimised kernels also
// shows that their results do not depend on the optimiser.
#include "KernelReference.h"

#include <cmath>
#include <limits>
#include <stdexcept>

namespace zvk::test {
namespace {

// The representation of a working value: the two floating kinds hold their own type, the
// integer kinds hold the exact value in `i`.
enum class EKind { F64, F32, I64, U32, I32, I16, U16, I8, U8 };

struct SNum {
  EKind kind = EKind::I32;
  double d = 0;
  float f = 0;
  int64_t i = 0;
};

bool IsFloating(EKind k) { return k == EKind::F64 || k == EKind::F32; }

EKind KindOf(EDataType t) {
  switch (t) {
    case Int8: return EKind::I8;
    case UInt8: return EKind::U8;
    case Int16: return EKind::I16;
    case UInt16: return EKind::U16;
    case Int32: return EKind::I32;
    case UInt32: return EKind::U32;
    case Int64: return EKind::I64;
    case Flt32: return EKind::F32;
    case Flt64: return EKind::F64;
    default: throw std::invalid_argument("no correction kind");
  }
}

// An integer reduced to the width and signedness of an integer kind (low bits kept).
int64_t Wrap(int64_t v, EKind k) {
  const auto u = static_cast<uint64_t>(v);
  switch (k) {
    case EKind::I64: return v;
    case EKind::U32: return static_cast<int64_t>(u & 0xFFFFFFFFu);
    case EKind::I32: return static_cast<int32_t>(static_cast<uint32_t>(u));
    case EKind::I16: return static_cast<int16_t>(static_cast<uint16_t>(u));
    case EKind::U16: return static_cast<int64_t>(u & 0xFFFFu);
    case EKind::I8: return static_cast<int8_t>(static_cast<uint8_t>(u));
    case EKind::U8: return static_cast<int64_t>(u & 0xFFu);
    default: throw std::invalid_argument("not an integer kind");
  }
}

SNum MakeInt(EKind k, int64_t v) { return {k, 0, 0, Wrap(v, k)}; }
SNum MakeF32(float f) { return {EKind::F32, 0, f, 0}; }
SNum MakeF64(double d) { return {EKind::F64, d, 0, 0}; }

// A value converted to another kind: integers sign- or zero-extended (their exact value
// carried) and reduced to the target's low bits, integers to floating rounded to nearest,
// float to double exact, double to float rounded to nearest.
SNum To(const SNum& v, EKind k) {
  if (k == EKind::F64) {
    if (v.kind == EKind::F64) return v;
    if (v.kind == EKind::F32) return MakeF64(static_cast<double>(v.f));
    return MakeF64(static_cast<double>(v.i));
  }
  if (k == EKind::F32) {
    if (v.kind == EKind::F32) return v;
    if (v.kind == EKind::F64) return MakeF32(static_cast<float>(v.d));
    return MakeF32(static_cast<float>(v.i));
  }
  if (IsFloating(v.kind)) throw std::invalid_argument("floating value into an integer kind");
  return MakeInt(k, v.i);
}

SNum ReadSource(EDataType t, const void* p) {
  switch (t) {
    case Int8: return MakeInt(EKind::I8, *static_cast<const int8_t*>(p));
    case UInt8: return MakeInt(EKind::U8, *static_cast<const uint8_t*>(p));
    case Int16: return MakeInt(EKind::I16, *static_cast<const int16_t*>(p));
    case UInt16: return MakeInt(EKind::U16, *static_cast<const uint16_t*>(p));
    case Int32: return MakeInt(EKind::I32, *static_cast<const int32_t*>(p));
    case UInt32: return MakeInt(EKind::U32, *static_cast<const uint32_t*>(p));
    case Int64: return MakeInt(EKind::I64, *static_cast<const int64_t*>(p));
    case Flt32: return MakeF32(*static_cast<const float*>(p));
    case Flt64: return MakeF64(*static_cast<const double*>(p));
    default: throw std::invalid_argument("no correction source");
  }
}

// The sum type of the offset-only form, by source type; int16 adds in int16 only into int16.
EKind SumKind(EDataType dst, EDataType src) {
  switch (src) {
    case Flt64: return EKind::F64;
    case Flt32: return EKind::F32;
    case Int64: return EKind::I64;
    case UInt32: return EKind::U32;
    case Int32: return EKind::I32;
    case Int16: return dst == Int16 ? EKind::I16 : EKind::I32;
    default: return EKind::I32;
  }
}

// The clamp type of the integer forms, as the table of the per-preset members lists it:
// rows int64, uint32, int32, uint16, int16, int8, uint8; columns double, float, int64,
// uint32, int32, uint16, int16, int8, uint8. 'p' marks the cells where the form without gain
// and offset clamps in the source type itself and the offset form in int32.
EKind IntegerClampKind(EDataType dst, EDataType src, bool offsetForm) {
  static const char* const kRows[] = {
      "DF6666666",  // int64
      "DF6555555",  // uint32
      "DF6544444",  // int32
      "DF654p444",  // uint16
      "DF6544s44",  // int16 (s: int16 in both forms)
      "DF65-44p4",  // int8
      "DF654444p",  // uint8
  };
  int row = -1;
  switch (src) {
    case Int64: row = 0; break;
    case UInt32: row = 1; break;
    case Int32: row = 2; break;
    case UInt16: row = 3; break;
    case Int16: row = 4; break;
    case Int8: row = 5; break;
    case UInt8: row = 6; break;
    default: throw std::invalid_argument("not an integer source");
  }
  int col = -1;
  switch (dst) {
    case Flt64: col = 0; break;
    case Flt32: col = 1; break;
    case Int64: col = 2; break;
    case UInt32: col = 3; break;
    case Int32: col = 4; break;
    case UInt16: col = 5; break;
    case Int16: col = 6; break;
    case Int8: col = 7; break;
    case UInt8: col = 8; break;
    default: throw std::invalid_argument("no correction destination");
  }
  switch (kRows[row][col]) {
    case 'D': return EKind::F64;
    case 'F': return EKind::F32;
    case '6': return EKind::I64;
    case '5': return EKind::U32;
    case '4': return EKind::I32;
    case 's': return EKind::I16;
    case 'p': return offsetForm ? EKind::I32 : KindOf(src);
    default: throw std::invalid_argument("pair without a member");
  }
}

EKind ClampKind(EDataType dst, EDataType src, bool gainForm, bool offsetForm) {
  if (gainForm || src == Flt32 || src == Flt64) {
    if (src == Flt64 || dst == Flt64) return EKind::F64;
    return EKind::F32;
  }
  return IntegerClampKind(dst, src, offsetForm);
}

int64_t KindLowest(EKind k) {
  switch (k) {
    case EKind::I64: return std::numeric_limits<int64_t>::lowest();
    case EKind::I32: return std::numeric_limits<int32_t>::lowest();
    case EKind::I16: return -32768;
    case EKind::I8: return -128;
    default: return 0;
  }
}

int64_t KindHighest(EKind k) {
  switch (k) {
    case EKind::I64: return std::numeric_limits<int64_t>::max();
    case EKind::U32: return 0xFFFFFFFFll;
    case EKind::I32: return std::numeric_limits<int32_t>::max();
    case EKind::I16: return 32767;
    case EKind::U16: return 65535;
    case EKind::I8: return 127;
    case EKind::U8: return 255;
    default: return 0;
  }
}

// A bound in the clamp type: floating kinds round; integer kinds truncate toward zero and
// saturate to their range; a NaN bound limits nothing.
SNum Bound(double b, EKind k, bool lower) {
  if (k == EKind::F64) return MakeF64(b);
  if (k == EKind::F32) return MakeF32(static_cast<float>(b));
  if (std::isnan(b)) return MakeInt(k, lower ? KindLowest(k) : KindHighest(k));
  const double t = std::trunc(b);
  if (t <= static_cast<double>(KindLowest(k))) return MakeInt(k, KindLowest(k));
  if (t >= static_cast<double>(KindHighest(k))) return MakeInt(k, KindHighest(k));
  return MakeInt(k, static_cast<int64_t>(t));
}

bool Less(const SNum& a, const SNum& b) {
  if (a.kind == EKind::F64) return a.d < b.d;
  if (a.kind == EKind::F32) return a.f < b.f;
  return a.i < b.i;
}

// A floating value into an integer destination: truncated toward zero; while the truncation
// fits the intermediate (-2^31 .. 2^31-1; -2^31 .. 2^32-1 for uint32; the int64 range for
// int64) its low bits are stored, beyond it the destination's extreme, and NaN stores 0.
int64_t StoreFromFloating(double x, EKind dst) {
  if (std::isnan(x)) return 0;
  const double t = std::trunc(x);
  double low = -2147483648.0;
  double high = 2147483647.0;
  if (dst == EKind::U32) high = 4294967295.0;
  if (dst == EKind::I64) {
    if (t < -0x1p63) return KindLowest(dst);
    if (t >= 0x1p63) return KindHighest(dst);
    return static_cast<int64_t>(t);
  }
  if (t < low) return KindLowest(dst);
  if (t > high) return KindHighest(dst);
  return Wrap(static_cast<int64_t>(t), dst);
}

uint64_t BitsOf(const SNum& v, EDataType dst) {
  if (dst == Flt64) {
    const double d = To(v, EKind::F64).d;
    uint64_t bits = 0;
    std::memcpy(&bits, &d, 8);
    return bits;
  }
  if (dst == Flt32) {
    const float f = To(v, EKind::F32).f;
    uint32_t bits = 0;
    std::memcpy(&bits, &f, 4);
    return bits;
  }
  const EKind k = KindOf(dst);
  int64_t stored = 0;
  if (v.kind == EKind::F64)
    stored = StoreFromFloating(v.d, k);
  else if (v.kind == EKind::F32)
    stored = StoreFromFloating(static_cast<double>(v.f), k);
  else
    stored = Wrap(v.i, k);
  const size_t width = ElementSize(dst);
  const uint64_t mask = width == 8 ? ~uint64_t{0} : ((uint64_t{1} << (8 * width)) - 1);
  return static_cast<uint64_t>(stored) & mask;
}

}  // namespace

size_t ElementSize(EDataType type) {
  static const size_t kSizes[] = {1, 1, 2, 2, 4, 4, 8, 8, 4, 8};
  if (static_cast<uint32_t>(type) > 9) return 1;
  return kSizes[type];
}

uint64_t ElementBits(EDataType type, const void* data, size_t i) {
  uint64_t bits = 0;
  std::memcpy(&bits, static_cast<const unsigned char*>(data) + i * ElementSize(type),
              ElementSize(type));
  return bits;
}

uint64_t NucReferencePixel(EDataType dst, EDataType src, const void* srcElement,
                           const float* gain, const short* offset, bool clamp, double minValue,
                           double maxValue) {
  const SNum s = ReadSource(src, srcElement);
  SNum v;
  if (gain) {
    // The product rounded to the gain type, then the offset added and rounded again.
    if (src == Flt64) {
      const double product = s.d * static_cast<double>(*gain);
      v = MakeF64(offset ? product + static_cast<double>(*offset) : product);
    } else {
      const float product = To(s, EKind::F32).f * *gain;
      v = MakeF32(offset ? product + static_cast<float>(*offset) : product);
    }
  } else if (offset) {
    const EKind sum = SumKind(dst, src);
    if (sum == EKind::F64)
      v = MakeF64(s.d + static_cast<double>(*offset));
    else if (sum == EKind::F32)
      v = MakeF32(s.f + static_cast<float>(*offset));
    else  // integer sums wrap to the sum type's width
      v = MakeInt(sum, static_cast<int64_t>(static_cast<uint64_t>(s.i) +
                                            static_cast<uint64_t>(int64_t{*offset})));
  } else {
    v = s;
  }
  const EKind k = ClampKind(dst, src, gain != nullptr, offset != nullptr);
  SNum c = To(v, k);
  if (clamp) {
    const SNum lo = Bound(minValue, k, true);
    const SNum hi = Bound(maxValue, k, false);
    if (Less(c, lo))
      c = lo;
    else if (Less(hi, c))
      c = hi;
  }
  return BitsOf(c, dst);
}

size_t LutReferenceIndex(EDataType src, const void* srcElement, unsigned short lo,
                         unsigned short hi) {
  float x = 0;
  switch (src) {
    case Int8: x = static_cast<float>(*static_cast<const int8_t*>(srcElement)); break;
    case UInt8: x = static_cast<float>(*static_cast<const uint8_t*>(srcElement)); break;
    case Int16: x = static_cast<float>(*static_cast<const int16_t*>(srcElement)); break;
    case UInt16: x = static_cast<float>(*static_cast<const uint16_t*>(srcElement)); break;
    case Int32: x = static_cast<float>(*static_cast<const int32_t*>(srcElement)); break;
    case UInt32: x = static_cast<float>(*static_cast<const uint32_t*>(srcElement)); break;
    case Int64: x = static_cast<float>(*static_cast<const int64_t*>(srcElement)); break;
    case UInt64: x = static_cast<float>(*static_cast<const uint64_t*>(srcElement)); break;
    case Flt32: x = *static_cast<const float*>(srcElement); break;
    case Flt64: x = static_cast<float>(*static_cast<const double*>(srcElement)); break;
    default: throw std::invalid_argument("no table source");
  }
  const float loF = lo;
  const float hiF = hi;
  if (x < loF) return lo;
  if (x > hiF) return hi;
  if (std::isnan(x)) return 0;
  const float t = std::trunc(x);
  return static_cast<size_t>(t) + (x - t >= 0.5f ? 1 : 0);
}

uint64_t LutReferenceStore(EDataType dst, float w) {
  const auto fits32 = [](float v) { return v >= -0x1p31f && v < 0x1p31f; };
  const auto fits64 = [](float v) { return v >= -0x1p63f && v < 0x1p63f; };
  const int64_t most32 = std::numeric_limits<int32_t>::lowest();
  const int64_t most64 = std::numeric_limits<int64_t>::lowest();
  switch (dst) {
    case Int8:
    case UInt8:
      return static_cast<uint64_t>(fits32(w) ? static_cast<int64_t>(w) : most32) & 0xFF;
    case Int16:
    case UInt16:
      return static_cast<uint64_t>(fits32(w) ? static_cast<int64_t>(w) : most32) & 0xFFFF;
    case Int32:
      return static_cast<uint64_t>(fits32(w) ? static_cast<int64_t>(w) : most32) & 0xFFFFFFFF;
    case UInt32:
      return static_cast<uint64_t>(fits64(w) ? static_cast<int64_t>(w) : most64) & 0xFFFFFFFF;
    case Int64:
      return static_cast<uint64_t>(fits64(w) ? static_cast<int64_t>(w) : most64);
    case UInt64:
      if (w >= 0x1p63f) {
        const float rest = w - 0x1p63f;
        return static_cast<uint64_t>(fits64(rest) ? static_cast<int64_t>(rest) : most64) +
               (uint64_t{1} << 63);
      }
      return static_cast<uint64_t>(fits64(w) ? static_cast<int64_t>(w) : most64);
    case Flt32: {
      uint32_t bits = 0;
      std::memcpy(&bits, &w, 4);
      return bits;
    }
    case Flt64: {
      const double d = w;
      uint64_t bits = 0;
      std::memcpy(&bits, &d, 8);
      return bits;
    }
    default: throw std::invalid_argument("no table destination");
  }
}

void STypedArray::set(size_t i, double v) {
  unsigned char* p = bytes.data() + i * ElementSize(type);
  switch (type) {
    case Int8: { const auto x = static_cast<int8_t>(v); std::memcpy(p, &x, 1); break; }
    case UInt8: { const auto x = static_cast<uint8_t>(v); std::memcpy(p, &x, 1); break; }
    case Int16: { const auto x = static_cast<int16_t>(v); std::memcpy(p, &x, 2); break; }
    case UInt16: { const auto x = static_cast<uint16_t>(v); std::memcpy(p, &x, 2); break; }
    case Int32: { const auto x = static_cast<int32_t>(v); std::memcpy(p, &x, 4); break; }
    case UInt32: { const auto x = static_cast<uint32_t>(v); std::memcpy(p, &x, 4); break; }
    case Int64: { const auto x = static_cast<int64_t>(v); std::memcpy(p, &x, 8); break; }
    case UInt64: { const auto x = static_cast<uint64_t>(v); std::memcpy(p, &x, 8); break; }
    case Flt32: { const auto x = static_cast<float>(v); std::memcpy(p, &x, 4); break; }
    case Flt64: std::memcpy(p, &v, 8); break;
    default: throw std::invalid_argument("no element type");
  }
}

std::vector<double> EdgeValues(EDataType type) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  switch (type) {
    case Int8: return {0, 1, -1, 5, -5, 100, -100, 127, -128, 44, 10, 20};
    case UInt8: return {0, 1, 5, 7, 44, 100, 127, 128, 200, 250, 255, 10};
    case Int16: return {0, 1, -1, -3, -5, 32767, -32768, 32000, 16383, 101, -101, 4095, 12};
    case UInt16: return {0, 1, 3, 5, 1000, 4095, 5000, 16383, 20000, 32000, 40000, 65535, 12};
    case Int32: return {0, 1, -1, 5, -7, 70000, -70000, 16777217, -16777217, 2147483647,
                        -2147483648.0, 65536, 33554432};
    case UInt32: return {0, 1, 5, 65536, 70000, 16777217, 2147483648.0, 4294967295.0,
                         4294967291.0, 33554432, 12};
    case Int64: return {0, 1, -2, -5, 4294967301.0, -4294967301.0, 16777217, 0x1p62, -0x1p63,
                        0x1p63 - 1024, 70000, 12};
    case UInt64: return {0, 1, 7, 65535, 65536, 0x1p40, 0x1p63, 0x1p64 - 0x1p12, 12};
    case Flt32: return {0, -0.0, 0.5, -0.5, 1.5, -1.5, 2.49, 2.5, 2.9, -2.9, 3.9, 255.9, 300.7,
                        16777216, 40000, 65535.9, 70000, -3, 1e5, 3e9, -3e9, 5e9, 1e20, inf,
                        -inf, nan};
    case Flt64: return {0, -0.5, 0.2, 1.5, -1.5, 2.4999999, 2.9, -2.9, 100.7, 16777217, 40000.5,
                        65535.999, 65536, 70000, 3e9, -3e9, 5e9, -5e9, 1e20, -1e20, 1e300, inf,
                        -inf, nan};
    default: return {};
  }
}

}  // namespace zvk::test
