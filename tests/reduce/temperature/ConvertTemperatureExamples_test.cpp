// The worked examples of the temperature conversions as one table of cases: typed arrays,
// index lists and in place, with the values that the mends change noted beside them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "KernelReference.h"
#include "PairTypes.h"
#include "zvk/reduce/ConvertTemperature.h"

namespace zvk {
namespace {

using test::STypedArray;

// Selects the entry point of a case: Array calls CMath::ConvertTemperature on typed arrays,
// Indexed calls the function table with an index list.
enum class EFamily { Array, Indexed };

// Stores v as element i in the array's own type. The value travels as long double so that, where
// that type has a 64-bit mantissa, large integers such as 2^53 + 1 arrive unrounded; a double
// would turn it into 2^53. v must lie in the range of the element type, since converting an
// out-of-range floating value to an integer is undefined.
void SetExact(STypedArray& a, size_t i, long double v) {
  unsigned char* p = static_cast<unsigned char*>(a.data()) + i * test::ElementSize(a.type);
  // Copies bytes because the array is raw storage addressed by a computed offset; memcpy needs
  // neither alignment nor a matching pointer type.
  auto put = [p](auto x) { std::memcpy(p, &x, sizeof(x)); };
  switch (a.type) {
    case Int8: put(static_cast<int8_t>(v)); break;
    case UInt8: put(static_cast<uint8_t>(v)); break;
    case Int16: put(static_cast<int16_t>(v)); break;
    case UInt16: put(static_cast<uint16_t>(v)); break;
    case Int32: put(static_cast<int32_t>(v)); break;
    case UInt32: put(static_cast<uint32_t>(v)); break;
    case Int64: put(static_cast<int64_t>(v)); break;
    case UInt64: put(static_cast<uint64_t>(v)); break;
    case Flt32: put(static_cast<float>(v)); break;
    case Flt64: put(static_cast<double>(v)); break;
    default: FAIL();
  }
}

// Reads element i back and widens it to long double, so that one comparison serves all ten element
// types.
long double GetExact(const STypedArray& a, size_t i) {
  const unsigned char* p = static_cast<const unsigned char*>(a.data()) + i * test::ElementSize(a.type);
  // The argument only selects the type to read; its value is overwritten by the copy.
  auto get = [p](auto x) {
    std::memcpy(&x, p, sizeof(x));
    return static_cast<long double>(x);
  };
  switch (a.type) {
    case Int8: return get(int8_t{});
    case UInt8: return get(uint8_t{});
    case Int16: return get(int16_t{});
    case UInt16: return get(uint16_t{});
    case Int32: return get(int32_t{});
    case UInt32: return get(uint32_t{});
    case Int64: return get(int64_t{});
    case UInt64: return get(uint64_t{});
    case Flt32: return get(float{});
    case Flt64: return get(double{});
    // FAIL() cannot be used here as in SetExact, because it returns without a value.
    default: return 0;
  }
}

// One conversion of a single element. The result is compared exactly, so expected must already be
// rounded as the destination stores it, for example 373.15f for Flt32. Integer sources give whole
// results even in a floating destination: 37 Celsius is 98.6 Fahrenheit and is expected as 98.
// Fractions are cut towards zero, so 0 Fahrenheit gives -17 from -17.78.
struct SExample {
  EFamily family;
  EDataType src, dst;
  ETempType from, to;
  // For integer sources, a result that the source type can hold keeps its low bits in a narrower
  // destination: Int16 0 Kelvin is -273, and as UInt8 that is -273 + 512 = 239. A result that
  // neither type holds saturates: UInt8 to UInt8 gives 0. Floating sources wrap into 8 and 16 bits
  // while the result fits int32 and saturate beyond: 40000.0 becomes -25536 as Int16, but
  // 3000000000.0 becomes 32767. NaN becomes 0 in the integer rows.
  long double in, expected;
};

// Used to write wrapped 32-bit results: -40.5 Celsius is -40.9 Fahrenheit, cut to -40, which as
// UInt32 is 2^32 - 40.
constexpr long double k2p32 = 4294967296.0L;
// From here on a double no longer holds each whole number. 2^53 + 1 is rounded to 2^53 before a
// formula is applied, so both inputs give 2^53 - 273 from Kelvin to Celsius. Towards Kelvin the
// doubles are two apart, so adding 273.15 gives 2^53 + 274, and the low 32 bits are 274. With
// equal scales no formula runs and the odd 1 is kept.
constexpr long double k2p53 = 9007199254740992.0L;
constexpr long double kInf = std::numeric_limits<long double>::infinity();
// A NaN in the expected column needs the separate test in the loop below, since NaN never equals
// itself.
constexpr long double kNaN = std::numeric_limits<long double>::quiet_NaN();
// Rows from K to K or N to N apply no formula and so test the change of type alone. The type of
// the source also decides the rounding: 26.849998474121094 Celsius is about 299.999998 Kelvin,
// which a Flt32 source rounds to 300 before the cut, while a Flt64 source is cut to 299.
constexpr ETempType C = Celsius, F = Fahrenheit, K = Kelvin, R = Rankine, N = TempTypeNone;
constexpr EFamily A = EFamily::Array, I = EFamily::Indexed;

// "was" notes the value stated before the mends, where they change it.
const SExample kExamples[] = {
    // Typed arrays, general rule.
    {A, Int16, UInt8, K, K, -5, 251},
    {A, Flt32, Int32, N, N, 3.9f, 3},
    {A, Int16, Flt32, K, C, 300, 26},
    {A, Flt32, Flt32, K, C, 300, static_cast<float>(300.0 - 273.15)},
    {A, Int8, Flt64, C, K, 25, 298},  // was 42 (298 wrapped in int8)
    {A, Flt64, Int32, K, K, 26.85, 26},
    {A, Flt64, Int32, C, K, 26.85, 300},
    // Into float.
    {A, Int32, Flt32, C, F, 37, 98},
    {A, Flt64, Flt32, N, N, 1.1, 1.1f},
    {A, Int8, Flt32, C, F, -40, -40},
    {A, Int16, Flt32, C, F, -40, -40},
    {A, Int32, Flt32, C, F, -40, -40},
    {A, Int64, Flt32, C, F, -40, -40},
    {A, Flt64, Flt32, C, F, -40, -40},
    {A, Int16, Flt32, C, K, 100, 373},
    {A, UInt16, Flt32, C, K, 100, 373},
    {A, Int32, Flt32, C, K, 100, 373},
    {A, UInt32, Flt32, C, K, 100, 373},
    {A, Int64, Flt32, C, K, 100, 373},
    {A, Flt64, Flt32, C, K, 100, 373.15f},
    {A, Int8, Flt32, F, C, 0, -17},
    {A, Int16, Flt32, F, C, 0, -17},
    {A, Int32, Flt32, F, C, 0, -17},
    {A, Int64, Flt32, F, C, 0, -17},
    {A, Flt64, Flt32, F, C, 0, static_cast<float>((0.0 - 32) / 1.8)},
    {A, Int32, Flt32, K, K, 16777217, 16777216},
    {A, Flt64, Flt32, K, K, 1e39, kInf},
    {A, Flt64, Flt32, K, K, kNaN, kNaN},
    {A, UInt8, Flt32, C, F, 200, 392},  // left open before: the source type cannot hold 392
    // Into int64.
    {A, Flt32, Int64, N, N, 2.5, 2},
    {A, Flt32, Int64, N, N, -2.5, -2},
    {A, Flt32, Int64, N, N, -0.5, 0},
    {A, Flt32, Int64, C, K, 2.85f, 276},
    {A, Flt32, Int64, R, K, 1.8f, 1},
    {A, Int32, Int64, F, C, 0, -17},
    {A, Int32, Int64, F, C, -460, -273},
    {A, UInt16, Int64, K, C, 300, 26},
    {A, UInt16, Int64, K, C, 273, 0},
    {A, Int16, Int64, C, F, 37, 98},
    {A, Int16, Int64, C, F, -40, -40},
    {A, Int8, Int64, F, C, 100, 37},
    {A, Int8, Int64, F, C, -128, -88},
    {A, UInt8, Int64, R, K, 255, 141},
    {A, UInt32, Int64, K, C, k2p32 - 1, k2p32 - 275},
    {A, Int64, Int64, K, C, k2p53 + 1, k2p53 - 273},
    {A, Int64, Int64, K, C, k2p53, k2p53 - 273},
    {A, UInt32, Int64, K, K, k2p32 - 1, k2p32 - 1},
    {A, Int8, Int64, K, K, -1, -1},
    {A, Int32, Int64, K, K, -2147483648.0L, -2147483648.0L},
    {A, UInt16, Int64, K, C, 0, -273},  // left open before
    // Into uint32.
    {A, UInt32, UInt32, K, C, 273, 0},
    {A, Flt64, UInt32, C, F, -40.5, k2p32 - 40},
    {A, Flt64, UInt32, C, F, -0.5, 31},
    {A, Int8, UInt32, K, K, -1, k2p32 - 1},
    {A, UInt8, UInt32, K, K, 255, 255},
    {A, Int32, UInt32, K, R, 1e9, 1.8e9},
    {A, Int64, UInt32, K, K, k2p53 + 1, 1},
    {A, Int64, UInt32, C, K, k2p53 + 1, 274},
    {A, Int32, UInt32, F, C, 0, k2p32 - 17},
    {A, UInt32, UInt32, K, C, 0, 0},  // left open before: -273 saturates
    // Into int32.
    {A, Flt64, Int32, C, F, 36.6, 97},
    {A, Flt64, Int32, F, C, 0, -17},
    {A, Flt64, Int32, K, C, 373.15, 100},
    {A, Flt64, Int32, C, R, 0, 491},
    {A, Flt64, Int32, K, K, 70000.75, 70000},
    {A, Flt64, Int32, K, K, -0.5, 0},
    {A, Flt64, Int32, K, K, -1.5, -1},
    {A, Flt32, Int32, C, K, 2.85f, 276},
    {A, Flt32, Int32, R, K, 1.8f, 1},
    {A, Flt32, Int32, C, K, 1e9, 1000000256},
    {A, Int64, Int32, K, K, k2p32 + 5, 5},
    {A, Int64, Int32, C, K, k2p32 + 5, 278},
    {A, Int64, Int32, C, K, 3e9, 3000000273.0L - k2p32},
    {A, UInt32, Int32, K, K, k2p32 - 1, -1},
    {A, UInt32, Int32, K, K, 3e9, 3e9 - k2p32},
    {A, UInt32, Int32, K, C, 0, -273},
    {A, Int32, Int32, F, C, -40, -40},
    {A, Int32, Int32, C, F, 100, 212},
    {A, UInt16, Int32, K, C, 0, -273},     // was 65263
    {A, UInt16, Int32, K, C, 300, 26},
    {A, UInt16, Int32, C, F, 40000, 72032},  // was 6496
    {A, Int16, Int32, C, K, 32767, 33040},   // was 32767 + 273 - 65536
    {A, Int16, Int32, K, C, -300, -573},
    {A, Int8, Int32, C, F, 100, 212},  // was -44
    {A, Int8, Int32, C, F, 127, 260},  // was 4
    {A, Int8, Int32, C, F, -40, -40},
    {A, Int8, Int32, C, K, 25, 298},     // was 42
    {A, UInt8, Int32, K, C, 0, -273},    // was 239
    {A, UInt8, Int32, K, C, 255, -18},   // was 238
    {A, UInt8, Int32, C, F, 200, 392},   // was 136
    {A, Int32, Int32, C, F, 2000000000, 2147483647},  // left open before: saturates
    {A, Flt64, Int32, K, K, kNaN, 0},
    {A, Flt64, Int32, K, K, kInf, 2147483647},
    // Into uint16.
    {A, Flt64, UInt16, C, F, 36.6, 97},
    {A, Flt64, UInt16, K, C, 0, 65263},
    {A, Flt64, UInt16, K, K, 70000.5, 4464},
    {A, Flt64, UInt16, K, K, -0.5, 0},
    {A, Flt64, UInt16, K, K, -1.5, 65535},
    {A, Flt32, UInt16, R, K, 1.8f, 1},
    {A, Flt32, UInt16, F, K, 1.13f, 256},
    {A, UInt16, UInt16, C, F, 40000, 65535},  // was 6496
    {A, UInt16, UInt16, F, C, 0, 0},          // was 65519
    {A, Int8, UInt16, C, K, 25, 298},         // was 42
    // Into int16.
    {A, Flt64, Int16, K, K, 36.6, 36},
    {A, Flt64, Int16, K, K, -36.6, -36},
    {A, Flt64, Int16, K, K, 40000.0, -25536},
    {A, Flt64, Int16, K, K, 3000000000.0, 32767},  // was 0
    {A, Flt64, Int16, K, K, kNaN, 0},
    {A, Flt64, Int16, K, K, -kInf, -32768},  // was 0
    {A, Flt32, Int16, K, K, 40000.0, -25536},
    {A, UInt16, Int16, K, K, 40000, -25536},
    {A, UInt32, Int16, K, K, 70000, 4464},
    {A, Int32, Int16, K, K, -70000, -4464},
    {A, Int64, Int16, K, K, 3000000000.0L, 24064},
    {A, Int8, Int16, K, K, -128, -128},
    {A, UInt8, Int16, K, K, 200, 200},
    {A, Flt64, Int16, C, K, 0, 273},
    {A, Flt64, Int16, K, R, 300, 540},
    {A, Flt64, Int16, R, K, 540, 300},
    {A, Flt64, Int16, F, R, 32, 491},
    {A, Flt64, Int16, C, R, 25, 536},
    {A, Flt64, Int16, K, C, 273.15, 0},
    {A, Flt32, Int16, C, K, 26.849998474121094, 300},
    {A, Flt64, Int16, C, K, 26.849998474121094, 299},
    {A, Int16, Int16, C, F, 32767, 32767},  // was -6524
    {A, Int32, Int16, K, C, 40000, -25810},
    {A, UInt16, Int16, K, C, 65535, -275},
    {A, UInt32, Int16, K, C, 0, -273},
    {A, Int8, Int16, C, F, 127, 260},   // was 4
    {A, Int8, Int16, K, C, 0, -273},    // was -17
    {A, UInt8, Int16, C, F, 255, 491},  // was 235
    {A, Int32, Int16, C, F, 2000000000, 32767},  // was 0
    {A, Int64, Int16, C, F, 2000000000, -23520},
    {A, Flt32, Int16, C, F, 3e38, 32767},  // was 0
    // Into int8.
    {A, Int16, Int8, K, K, 300, 44},
    {A, Int16, Int8, K, K, -129, 127},
    {A, UInt16, Int8, K, K, 200, -56},
    {A, Int32, Int8, K, K, 65535, -1},
    {A, Int64, Int8, K, K, 1099511627781.0L, 5},
    {A, Flt64, Int8, K, K, 127.9, 127},
    {A, Flt64, Int8, K, K, -128.5, -128},
    {A, Flt64, Int8, K, K, -0.999, 0},
    {A, Flt64, Int8, K, K, 255.0, -1},
    {A, Flt64, Int8, K, K, 2147483647.0, -1},
    {A, Flt64, Int8, K, K, 2147483648.0, 127},  // was 0
    {A, Int16, Int8, C, F, 100, -44},
    {A, Int16, Int8, K, C, 0, -17},  // int16 holds -273: its low 8 bits
    {A, UInt16, Int8, K, C, 0, -128},  // was -17: uint16 cannot hold -273
    {A, Int16, Int8, K, C, 100, 83},
    {A, Flt64, Int8, F, C, 212.0, 100},
    {A, Flt64, Int8, C, F, 50.5, 122},
    {A, Flt64, Int8, C, F, kInf, 127},   // was 0
    {A, Int32, Int8, K, R, 2147483647, 127},  // was 0
    {A, Int64, Int8, K, R, 2147483648.0L, 102},
    {A, UInt32, Int8, K, R, 2147483648.0L, 102},
    // Into uint8.
    {A, Int16, UInt8, K, K, -1, 255},
    {A, Int16, UInt8, K, K, 256, 0},
    {A, Int16, UInt8, K, K, 300, 44},
    {A, Int16, UInt8, K, K, -32768, 0},
    {A, Int16, UInt8, K, K, 32767, 255},
    {A, UInt32, UInt8, K, K, k2p32 - 1, 255},
    {A, Int64, UInt8, K, K, 1099511627783.0L, 7},
    {A, Flt32, UInt8, K, K, 255.9, 255},
    {A, Flt32, UInt8, K, K, 256.0, 0},
    {A, Flt32, UInt8, K, K, 300.7, 44},
    {A, Flt32, UInt8, K, K, -0.5, 0},
    {A, Flt32, UInt8, K, K, -1.5, 255},
    {A, Flt32, UInt8, K, K, 2147483520.0, 128},
    {A, Flt32, UInt8, K, K, 3e38, 255},  // was 0
    {A, Int16, UInt8, K, C, 0, 239},
    {A, Int32, UInt8, K, C, 0, 239},
    {A, Flt64, UInt8, K, C, 0, 239},
    {A, UInt8, UInt8, K, C, 0, 0},    // was 239: uint8 cannot hold -273
    {A, Int8, UInt8, K, C, 0, 0},     // was 239
    {A, Int16, UInt8, C, F, -40, 216},
    {A, Flt32, UInt8, F, C, 0, 239},
    {A, Flt32, UInt8, C, F, 4.9999995f, 41},
    {A, Int32, UInt8, K, R, 2147483647, 255},  // was 0
    {A, UInt32, UInt8, K, R, 2147483648.0L, 102},
    // Index lists (one element at index 0; the table below covers the gather itself).
    {I, UInt8, Flt64, C, K, 25, 298},       // was 42
    {I, UInt16, Int32, F, C, 0, -17},       // was 65519
    {I, Flt32, Flt64, K, C, 300, 26.850000381469727},
    {I, Int8, Int32, C, F, 100, 212},       // was -44
    {I, UInt8, Int32, K, C, 200, -73},      // was 183
    {I, Flt64, Int32, F, C, 0, -17},
    {I, Flt64, Int32, F, C, -40, -40},
    {I, Flt64, Int64, K, R, 300, 540},
    {I, Flt64, Int64, R, K, 540, 300},
    {I, Flt64, Flt64, K, N, 1.25, 1.25},    // no formula: copied
    {I, UInt64, Flt32, C, F, 100, 212},
    {I, Flt32, UInt64, K, K, -5.0f, 0},     // a negative float into uint64 saturates
    {I, Flt64, UInt64, K, K, 1e30, 18446744073709551615.0L},
    {I, UInt64, UInt64, K, C, 0, 0},        // saturates, never wraps
};

// Runs each row on fresh one-element arrays through the entry point its family names. EXPECT is
// used for the value, so a wrong row is reported and the remaining rows still run; a refused
// conversion ends the test.
TEST(ConvertTemperatureExamples, TableOfCases) {
  for (const SExample& e : kExamples) {
    STypedArray src(e.src, 1), dst(e.dst, 1);
    SetExact(src, 0, e.in);
    if (e.family == EFamily::Array) {
      // This call takes the destination first, while the table function below takes the source
      // first.
      ASSERT_TRUE(CMath::ConvertTemperature(dst.typed(), src.typed(), 1, e.from, e.to));
    } else {
      const unsigned int idx = 0;
      // The table is laid out by source type, ten destinations to a row, hence source * 10 +
      // destination. The last argument is the number of source elements that indexes are checked
      // against, here 1, so index 0 is the only valid one.
      ASSERT_TRUE(reduce::vecConvertTemperature[e.src * 10 + e.dst](src.data(), dst.data(), &idx,
                                                                    1, e.from, e.to, 1));
    }
    const long double got = GetExact(dst, 0);
    // The comparison is exact, with no tolerance, because the rounding is part of what the rows
    // fix. It does not tell -0 from 0, which is why -0.5 cut to zero can be listed simply as 0.
    const bool same = std::isnan(e.expected) ? std::isnan(got) : got == e.expected;
    // The casts to double serve the message only, so a very large value may be printed rounded
    // although it was compared exactly.
    EXPECT_TRUE(same) << (e.family == EFamily::Array ? "array " : "indexed ")
                      << test::TypeName(e.src) << "->" << test::TypeName(e.dst) << " scales "
                      << e.from << "->" << e.to << " of " << static_cast<double>(e.in)
                      << ": got " << static_cast<double>(got) << ", expected "
                      << static_cast<double>(e.expected);
  }
}

// Checks the gather itself, with an index list that is out of order and names one element twice.
TEST(ConvertTemperatureExamples, IndexListGathersInAnyOrder) {
  // The elements that are not listed hold -1, which would come out as about 30.2 Fahrenheit, so
  // reading a wrong position cannot pass for 32 or 212.
  std::vector<double> src(6, -1.0);
  src[0] = 0.0;
  src[5] = 100.0;
  const unsigned int idx[] = {5, 0, 5};
  // The destination is as long as the index list, not the source: three results are taken from six
  // elements.
  std::vector<double> dst(3, 0.0);
  // 3 is the number of indexes and 6 the number of source elements; swapping them would make index
  // 5 out of range.
  ASSERT_TRUE(reduce::vecConvertTemperature[Flt64 * 10 + Flt64](src.data(), dst.data(), idx, 3,
                                                                 Celsius, Fahrenheit, 6));
  // Results stand in the order of the list: element 5 (100 Celsius) gives 212, element 0 gives 32,
  // then element 5 again.
  EXPECT_EQ(dst, (std::vector<double>{212, 32, 212}));
}

}  // namespace
}  // namespace zvk
