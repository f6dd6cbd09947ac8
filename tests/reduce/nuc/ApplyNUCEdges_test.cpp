// Worked values of the correction family: the working types, roundings, wraps and clamp
// order on values picked by hand, and what out-of-range results and bounds produce.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>

#include "KernelReference.h"
#include "PairTypes.h"
#include "zvk/reduce/ApplyNUC.h"

namespace {

using namespace zvk;
using namespace zvk::test;

// Corrects single pixels whose source, gain, offset and clamp bounds are chosen by hand, and
// compares what is stored with a worked result. A table row travels from CheckAll to CorrectOne,
// which runs reduce::ApplyNUC on one-element arrays, and ElementValue turns the stored bits back
// into a number. The rows share no state, so they can be reordered or extended freely. The last
// test works on three pixels instead, because a map needs other pixels to point at.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// This is 2^24, where float stops holding every integer: k24 + 1 rounds to k24. A row with source
// k24 + 1 therefore shows the working type: k24 comes back if the value passed through float, k24
// + 1 if it stayed an integer or a double.
constexpr double k24 = 16777216.0;

// Rows fill this aggregate by position, so the order of the fields is part of every table below.
// The destination type comes before the source type, as in the ApplyNUC call.
struct SEdge {
  const char* what;
  EDataType dst;
  EDataType src;
  // A double holds every integer up to 2^53 exactly, so the 32-bit sources and 4294967301 reach
  // the source array without rounding.
  double s;
  // An empty gain is not the same as a gain of 1. For a UInt32 source of k24 + 1 going into
  // UInt32, gain 1.0f gives k24, while no gain gives k24 + 1.
  std::optional<float> gain;
  std::optional<short> offset;
  // When this is false the bounds are ignored: the first row has bounds 0 and 0 and still expects
  // 1497.
  bool clamp;
  // The bounds are given as doubles and take on the type in which the clamp compares. A bound of
  // 10.9 becomes 10 in an integer clamp but stays fractional in a floating one.
  double lo;
  double hi;
  double want;  // NaN: the stored value is NaN
};

constexpr auto None = std::nullopt;

// Reads the raw bits of one stored element as the given type and widens them to double, so that
// one comparison serves all destinations. The cast to the element's own width settles the sign:
// the byte 200 reads as 200 for UInt8 and as -56 for Int8.
double ElementValue(EDataType type, uint64_t bits) {
  switch (type) {
    case Int8: return static_cast<int8_t>(bits);
    case UInt8: return static_cast<uint8_t>(bits);
    case Int16: return static_cast<int16_t>(bits);
    case UInt16: return static_cast<uint16_t>(bits);
    case Int32: return static_cast<int32_t>(bits);
    case UInt32: return static_cast<uint32_t>(bits);
    // Beyond 2^53 this conversion rounds. The largest int64, 2^63 - 1, reads back as 2^63, which
    // is why the saturating row for 1e20 expects 0x1p63.
    case Int64: return static_cast<double>(static_cast<int64_t>(bits));
    // The bits are copied, not converted, and the float then widens exactly. An expected value
    // must therefore be the rounded float, such as 0.1f rather than 0.1.
    case Flt32: { float f; const auto b = static_cast<uint32_t>(bits); std::memcpy(&f, &b, 4); return f; }
    case Flt64: { double d; std::memcpy(&d, &bits, 8); return d; }
    // NaN equals nothing, so a type without a case here fails any row that expects a number.
    default: return kNaN;
  }
}

// Sends one row through the public entry point with a pixel count of 1 and no map, so the pixel is
// its own source, and returns the stored value as a double.
double CorrectOne(const SEdge& e) {
  STypedArray src(e.src, 1);
  src.set(0, e.s);
  STypedArray dst(e.dst, 1);
  // The fallback 0 only gives the local a value. Whether a table is present is decided in the
  // call, which passes a null pointer for an empty optional, so this 0 never takes part in a
  // correction.
  const float gain = e.gain.value_or(0);
  const short offset = e.offset.value_or(0);
  reduce::ApplyNUC(dst.typed(), src.typed(), 1, e.gain ? &gain : nullptr,
                   e.offset ? &offset : nullptr, nullptr, e.clamp, e.lo, e.hi);
  return ElementValue(e.dst, dst.bits(0));
}

// Checks every row even after a failure, since the EXPECT macros do not end the test. The message
// names the row, both types and the source value, which is enough to find the row in its table.
void CheckAll(const std::vector<SEdge>& cases) {
  for (const SEdge& e : cases) {
    const double got = CorrectOne(e);
    const std::string where = std::string(e.what) + " (" + TypeName(e.dst) + " from " +
                              TypeName(e.src) + ", source " + std::to_string(e.s) + ")";
    // NaN compares unequal even to itself, so a row that expects NaN needs its own test. All other
    // values must match exactly, without a tolerance.
    if (std::isnan(e.want))
      EXPECT_TRUE(std::isnan(got)) << where << ": got " << got;
    else
      EXPECT_EQ(got, e.want) << where;
  }
}

// Shows which type the arithmetic runs in when the destination is wide. Without a gain, the offset
// is added in 32 bits: a UInt16 source of 3 with offset -5 gives -2 in int32, while a UInt32
// source wraps to 4294967294 and keeps that value when widened to int64.
TEST(ApplyNUCEdges, WorkingTypesOfTheWideDestinations) {
  // The inverted bounds 10 and 5 fix the clamp order: a value below min becomes min, and only
  // otherwise is it compared with max. So 3 and 7 both become 10, while 10 and 12 become 5. A NaN
  // fails both comparisons and passes through. The clamp precedes the store: 4 clamped to 2.9 in
  // float is then truncated to 2.
  CheckAll({
      {"gain and offset in float", Flt32, UInt16, 1000, 1.5f, -3, false, 0, 0, 1497},
      {"gain only, truncated into int64", Int64, Int16, -3, 0.5f, None, false, 0, 0, -1},
      {"offset sum in int32", Int64, UInt16, 3, None, -5, false, 0, 0, -2},
      {"offset sum wraps in uint32", Int64, UInt32, 3, None, -5, false, 0, 0, 4294967294.0},
      {"uint32 sum rounded to float", Flt32, UInt32, 0, None, -1, false, 0, 0, 4294967296.0},
      {"source rounded to float first", Flt32, Int32, k24 + 1, 1.0f, None, false, 0, 0, k24},
      {"background range clamp", Flt64, UInt16, 20000, 1.0f, None, true, 0, 16383, 16383},
      {"default configuration", UInt16, UInt16, 5, 1.0f, -10, true, 0, 16383, 0},
      {"int8 into int16 is served", Int16, Int8, -5, None, None, false, 0, 0, -5},
      {"inverted bounds, below min", Flt32, Flt32, 3, None, None, true, 10, 5, 10},
      {"inverted bounds, between", Flt32, Flt32, 7, None, None, true, 10, 5, 10},
      {"inverted bounds, at min", Flt32, Flt32, 10, None, None, true, 10, 5, 5},
      {"inverted bounds, above", Flt32, Flt32, 12, None, None, true, 10, 5, 5},
      {"NaN gain passes the clamp", Flt32, Flt32, 3, static_cast<float>(kNaN), None, true, 0, 10, kNaN},
      {"integer bounds truncate (min)", Int64, Int16, -1, None, None, true, -0.5, 10.9, 0},
      {"integer bounds truncate (max)", Int64, Int16, 11, None, None, true, -0.5, 10.9, 10},
      {"integer bounds truncate (at max)", Int64, Int16, 10, None, None, true, -0.5, 10.9, 10},
      {"float clamp then truncation", Int64, Int16, 4, 1.0f, None, true, 0, 2.9, 2},
      {"uint8 keeps the low bits", UInt8, Flt32, 300.7, None, None, false, 0, 0, 44},
      {"uint8 from -1.5", UInt8, Flt32, -1.5, None, None, false, 0, 0, 255},
      {"int8 from 200", Int8, Flt32, 200, None, None, false, 0, 0, -56},
      {"uint32 compare in uint8", UInt8, UInt32, 3, None, -5, true, 0, 255, 255},
      {"float clamp in double", Flt32, Flt64, 0.1, None, None, true, 0.1, 1, 0.1f},
  });
}

// Here the source type and the presence of a gain decide how a negative value compares. An Int16
// of -5 going into UInt32 is compared as 4294967291 and clamps to the max 16383. With gain 1.0f it
// is compared as float and clamps to 0, and an Int64 source is compared signed and also gives 0.
TEST(ApplyNUCEdges, IntoThirtyTwoBitPixels) {
  // Sums wrap before they are clamped: 4294967295 + 1 becomes 0, and bounds 10 and 20 then make it
  // 10. Bounds follow the working type too: a max of k24 + 1 rounds to k24 when a gain brings in
  // float, but stays exact in int32. A wide integer source keeps its low 32 bits, so 4294967301,
  // which is 2^32 + 5, is stored as 5.
  CheckAll({
      {"uint32 gain and offset", UInt32, UInt16, 1000, 1.5f, -20, false, 0, 0, 1480},
      {"uint32 source through float", UInt32, UInt32, k24 + 1, 1.0f, None, false, 0, 0, k24},
      {"uint32 source without gain", UInt32, UInt32, k24 + 1, None, 0, false, 0, 0, k24 + 1},
      {"double source keeps its bits", UInt32, Flt64, k24 + 1, 1.0f, None, false, 0, 0, k24 + 1},
      {"float add", UInt32, Flt32, k24, None, 1, false, 0, 0, k24},
      {"-1.5 wraps", UInt32, Flt32, -1.5, None, None, false, 0, 0, 4294967295.0},
      {"2.9 truncates", UInt32, Flt32, 2.9, None, None, false, 0, 0, 2},
      {"-0.9 truncates", UInt32, Flt32, -0.9, None, None, false, 0, 0, 0},
      {"int16 compares unsigned", UInt32, Int16, -5, None, None, true, 0, 16383, 16383},
      {"with a gain it compares as float", UInt32, Int16, -5, 1.0f, None, true, 0, 16383, 0},
      {"int64 compares signed", UInt32, Int64, -5, None, None, true, 0, 16383, 0},
      {"uint32 sum wraps", UInt32, UInt32, 4294967295.0, None, 1, false, 0, 0, 0},
      {"wrapped sum clamps", UInt32, UInt32, 4294967295.0, None, 1, true, 10, 20, 10},
      {"inverted, below", UInt32, UInt16, 70, None, None, true, 100, 50, 100},
      {"inverted, above", UInt32, UInt16, 200, None, None, true, 100, 50, 50},
      {"int32 halves toward zero", Int32, Int32, 7, 0.5f, None, false, 0, 0, 3},
      {"negative halves toward zero", Int32, Int32, -7, 0.5f, None, false, 0, 0, -3},
      {"int32 through float", Int32, Int32, k24 + 1, 1.0f, None, false, 0, 0, k24},
      {"int32 copy", Int32, Int32, k24 + 1, None, None, false, 0, 0, k24 + 1},
      {"int64 low bits", Int32, Int64, 4294967301.0, None, None, false, 0, 0, 5},
      {"int64 low bits with offset", Int32, Int64, 4294967301.0, None, 1, false, 0, 0, 6},
      {"uint32 bit pattern", Int32, UInt32, 4294967295.0, None, None, false, 0, 0, -1},
      {"uint32 top bit", Int32, UInt32, 2147483648.0, None, None, false, 0, 0, -2147483648.0},
      {"uint32 sum", Int32, UInt32, 5, None, -10, false, 0, 0, -5},
      {"uint32 sum clamps to max", Int32, UInt32, 5, None, -10, true, 0, 65535, 65535},
      {"int16 sum clamps to min", Int32, Int16, -5, None, -10, true, 0, 65535, 0},
      {"uint16 gain", Int32, UInt16, 101, 1.5f, None, false, 0, 0, 151},
      {"float truncates", Int32, Flt32, -2.9, None, None, false, 0, 0, -2},
      {"float clamp", Int32, Flt32, 255.9, None, None, true, 0, 255, 255},
      {"bound rounded to float", Int32, Int32, 2 * k24, 1.0f, None, true, 0, k24 + 1, k24},
      {"bound exact in int32", Int32, Int32, 2 * k24, None, None, true, 0, k24 + 1, k24 + 1},
      {"fractional bounds (min)", Int32, Int16, -3, None, None, true, -1.5, 100.9, -1},
      {"fractional bounds (max)", Int32, Int16, 101, None, None, true, -1.5, 100.9, 100},
  });
}

// Narrow stores keep the low 16 bits after truncation toward zero: 70000 becomes 70000 - 65536 =
// 4464, and -1.5 becomes -1 and then 65535 in UInt16. With a clamp, the comparison comes first, so
// 4 * -0.8 = -3.2 gives 0 instead of 65533.
TEST(ApplyNUCEdges, IntoSixteenBitPixels) {
  // Whether an offset sum wraps before the clamp depends on the source type. Into Int16, 32000 +
  // 1000 from an Int16 source wraps to -32536 and clamps to 0, while the same sum from UInt16
  // stays 33000 and clamps to 16383. Bounds wider than the destination do not prevent wrapping at
  // the store: 40000 passes a max of 65535 and is stored as -25536.
  CheckAll({
      {"int16 -1", UInt16, Int16, -1, None, None, false, 0, 0, 65535},
      {"int8 -1", UInt16, Int8, -1, None, None, false, 0, 0, 65535},
      {"int32 70000 wraps", UInt16, Int32, 70000, None, None, false, 0, 0, 4464},
      {"uint32 65536", UInt16, UInt32, 65536, None, None, false, 0, 0, 0},
      {"int64 -2", UInt16, Int64, -2, None, None, false, 0, 0, 65534},
      {"float 3.9", UInt16, Flt32, 3.9, None, None, false, 0, 0, 3},
      {"float -0.5", UInt16, Flt32, -0.5, None, None, false, 0, 0, 0},
      {"float -1.5", UInt16, Flt32, -1.5, None, None, false, 0, 0, 65535},
      {"double below 65536", UInt16, Flt64, 65535.999, None, None, false, 0, 0, 65535},
      {"double 65536", UInt16, Flt64, 65536, None, None, false, 0, 0, 0},
      {"gain and offset", UInt16, UInt16, 1000, 1.5f, -20, false, 0, 0, 1480},
      {"gain 0.5", UInt16, UInt16, 3, 0.5f, None, false, 0, 0, 1},
      {"gain -1", UInt16, UInt16, 2, -1.0f, None, false, 0, 0, 65534},
      {"int32 through float", UInt16, Int32, k24 + 1, 1.0f, None, false, 0, 0, 0},
      {"int32 copy", UInt16, Int32, k24 + 1, None, None, false, 0, 0, 1},
      {"double source", UInt16, Flt64, k24 + 1, 1.0f, None, false, 0, 0, 1},
      {"clamp 4095", UInt16, UInt16, 5000, None, None, true, 0, 4095, 4095},
      {"clamp int16", UInt16, Int16, -3, None, None, true, 0, 4095, 0},
      {"gain result -3.2 clamped", UInt16, UInt16, 4, -0.8f, None, true, 0, 4095, 0},
      {"gain result -3.2", UInt16, UInt16, 4, -0.8f, None, false, 0, 0, 65533},
      {"uint32 sum wraps", UInt16, UInt32, 5, None, -10, false, 0, 0, 65531},
      {"uint32 sum compares high", UInt16, UInt32, 5, None, -10, true, 0, 65535, 65535},
      {"int32 sum compares low", UInt16, Int32, 5, None, -10, true, 0, 65535, 0},
      {"uint32 max plus one", UInt16, UInt32, 4294967295.0, None, 1, true, 10, 20, 10},
      {"fractional bounds truncate", UInt16, Int16, -101, None, None, true, -100.5, 100.5, 65436},
      {"fractional bounds in float", UInt16, Flt32, 100.7, 1.0f, None, true, -100.5, 100.5, 100},
      {"inverted (5, 4)", UInt16, UInt16, 3, None, None, true, 5, 4, 5},
      {"int16 70000 wraps", Int16, Int32, 70000, None, None, false, 0, 0, 4464},
      {"int16 -70000 wraps", Int16, Int32, -70000, None, None, false, 0, 0, -4464},
      {"uint16 40000", Int16, UInt16, 40000, None, None, false, 0, 0, -25536},
      {"uint32 max", Int16, UInt32, 4294967295.0, None, None, false, 0, 0, -1},
      {"double 40000.5", Int16, Flt64, 40000.5, None, None, false, 0, 0, -25536},
      {"clamp wider than int16", Int16, Flt32, 40000, None, None, true, 0, 65535, -25536},
      {"int16 sum wraps", Int16, Int16, 32000, None, 1000, false, 0, 0, -32536},
      {"int16 sum wraps, then clamps", Int16, Int16, 32000, None, 1000, true, 0, 16383, 0},
      {"uint16 sum does not wrap", Int16, UInt16, 32000, None, 1000, true, 0, 16383, 16383},
      {"uint32 sum clamped", Int16, UInt32, 5, None, -10, true, 0, 16383, 16383},
      {"int32 sum clamped", Int16, Int32, 5, None, -10, true, 0, 16383, 0},
      {"gain bounds 0.5", Int16, Flt32, 0.2, 1.0f, None, true, 0.5, 100.7, 0},
      {"gain bounds 100.7", Int16, Flt32, 150, 1.0f, None, true, 0.5, 100.7, 100},
      {"int32 bounds truncate", Int16, Int32, -3, None, None, true, 0.5, 100.7, 0},
      {"int8 clamp", Int16, Int8, -100, None, None, true, 0, 255, 0},
      {"uint8 clamp", Int16, UInt8, 200, None, None, true, 0, 100, 100},
  });
}

// Sums and products are formed wider than a byte, and only the store cuts them down: 200 * 1.5 -
// 10 = 290 is stored as 290 - 256 = 34, or as 255 when clamped to 0..255.
TEST(ApplyNUCEdges, BetweenEightBitPixels) {
  // Bounds outside the byte range show that mixed signs and the offset form compare in int32. An
  // Int8 of -100 with min -1 becomes -1 and is stored in UInt8 as 255, while 250 + 10 = 260 lies
  // under max 300 and is stored as 4.
  CheckAll({
      {"290 wraps", UInt8, UInt8, 200, 1.5f, -10, false, 0, 0, 34},
      {"290 clamps", UInt8, UInt8, 200, 1.5f, -10, true, 0, 255, 255},
      {"255.99 into uint8", UInt8, Flt32, 255.99, None, None, false, 0, 0, 255},
      {"255.99 into int8", Int8, Flt32, 255.99, None, None, false, 0, 0, -1},
      {"256 into uint8", UInt8, Flt32, 256, None, None, false, 0, 0, 0},
      {"-1.5 into int8", Int8, Flt32, -1.5, None, None, false, 0, 0, -1},
      {"int8 offset", UInt8, Int8, -100, None, 50, false, 0, 0, 206},
      {"int8 offset clamped", UInt8, Int8, -100, None, 50, true, 0, 255, 0},
      {"uint8 offset", Int8, UInt8, 250, None, 10, false, 0, 0, 4},
      {"uint8 offset clamped", Int8, UInt8, 250, None, 10, true, -128, 127, 127},
      {"saturating conversion", Int8, UInt8, 200, None, None, true, -128, 127, 127},
      {"bit copy", Int8, UInt8, 200, None, None, false, 0, 0, -56},
      {"mixed compares in int32", UInt8, Int8, 5, None, None, true, -1, 300, 5},
      {"mixed compares in int32, low", UInt8, Int8, -100, None, None, true, -1, 300, 255},
      {"inverted, 20", UInt8, UInt8, 20, None, None, true, 100, 50, 100},
      {"inverted, 120", Int8, Int8, 120, None, None, true, 100, 50, 50},
      {"infinite gain clamps", UInt8, UInt8, 250, static_cast<float>(kInf), None, true, 0, 200, 200},
      {"NaN max limits nothing", UInt8, UInt8, 250, 1.0f, None, true, 0, kNaN, 250},
      {"offset form clamps in int32", UInt8, UInt8, 250, None, 10, true, -1, 300, 4},
  });
}

// Results that the rules leave open: floating results beyond the 32-bit (64-bit) store
// intermediate and NaN, and bounds outside an integer clamp type, saturate.
TEST(ApplyNUCEdges, OutOfRangeResultsAndBoundsSaturate) {
  // A bound saturates to its clamp type instead of wrapping: 70000 becomes 65535 for UInt16, so
  // 5000 passes, whereas a wrapped bound of 4464 would cut it. A NaN bound limits nothing, and a
  // NaN result is stored as 0 in integers. Saturation of results starts only beyond the store
  // intermediate: a double of 70000 into UInt16 still wraps to 4464, while 1e10 into Int16 gives
  // 32767.
  CheckAll({
      {"uint16 max bound 70000", UInt16, UInt16, 5000, None, None, true, 0, 70000, 5000},
      {"uint16 max bound 70000 at the top", UInt16, UInt16, 65535, None, None, true, 0, 70000, 65535},
      {"uint16 min bound -1", UInt16, UInt16, 0, None, None, true, -1, 16383, 0},
      {"uint16 bounds both above", UInt16, UInt16, 5, None, None, true, 70000, 80000, 65535},
      {"uint8 bounds -1 and 255", UInt8, UInt8, 10, None, None, true, -1, 255, 10},
      {"uint8 bounds 0 and 300", UInt8, UInt8, 250, None, None, true, 0, 300, 250},
      {"int8 max bound 255", Int8, Int8, 100, None, None, true, -128, 255, 100},
      {"int16 max bound 40000", Int16, Int16, 30000, None, None, true, 0, 40000, 30000},
      {"int16 offset form bound 65535", Int16, Int16, 30000, None, 5, true, 0, 65535, 30005},
      {"uint32 min bound -1", UInt32, UInt16, 5, None, None, true, -1, 100, 5},
      {"uint32 NaN min bound", UInt32, UInt16, 5, None, None, true, kNaN, 100, 5},
      {"int64 NaN min bound", Int64, Int16, 5, None, None, true, kNaN, 10, 5},
      {"int64 NaN max bound", Int64, Int16, 11, None, None, true, 0, kNaN, 11},
      {"int32 bound beyond its range", Int32, Int32, 2147483647.0, None, None, true, -3e9, 3e9, 2147483647.0},
      {"NaN into uint16", UInt16, Flt32, 1, static_cast<float>(kNaN), None, false, 0, 0, 0},
      {"NaN into int16", Int16, Flt64, kNaN, None, None, false, 0, 0, 0},
      {"NaN into int32", Int32, Flt32, kNaN, None, None, false, 0, 0, 0},
      {"NaN into uint32", UInt32, Flt32, kNaN, None, None, true, 0, 100, 0},
      {"NaN into int64", Int64, Flt64, kNaN, None, None, false, 0, 0, 0},
      {"NaN into int8", Int8, UInt8, 3, static_cast<float>(kNaN), None, false, 0, 0, 0},
      {"1e10 into uint16", UInt16, UInt16, 2, 1e10f, None, false, 0, 0, 65535},
      {"-1e10 into uint16", UInt16, Flt32, -1e10, None, None, false, 0, 0, 0},
      {"1e10 into int16", Int16, Flt64, 1e10, None, None, false, 0, 0, 32767},
      {"-1e10 into int16", Int16, Flt64, -1e10, None, None, false, 0, 0, -32768},
      {"3e9 into int32", Int32, Flt64, 3e9, None, None, false, 0, 0, 2147483647.0},
      {"-3e9 into int32", Int32, Flt32, -3e9, None, None, false, 0, 0, -2147483648.0},
      {"5e9 into uint32", UInt32, Flt64, 5e9, None, None, false, 0, 0, 4294967295.0},
      {"-3e9 into uint32", UInt32, Flt64, -3e9, None, None, false, 0, 0, 0},
      {"bound 2^32 in float", UInt32, UInt32, 4294967295.0, 1.0f, None, true, 0, 4294967295.0, 4294967295.0},
      {"1e20 into int64", Int64, Flt64, 1e20, None, None, false, 0, 0, 0x1p63},
      {"-inf into int64", Int64, Flt32, -kInf, None, None, false, 0, 0, -0x1p63},
      {"inf into int8", Int8, Flt32, kInf, None, None, false, 0, 0, 127},
      {"double to uint16 store 40000", UInt16, Flt64, 40000, None, None, false, 0, 0, 40000},
      {"double to uint16 store 70000 wraps", UInt16, Flt64, 70000, None, None, false, 0, 0, 4464},
  });
}

// A mapped pixel takes the gain and offset at the position of its source, not at its own. Pixel 0
// maps to 2 and gives 30 * 3 + 3 = 93; with its own tables it would give 30 * 1 + 1 = 31. Pixel 2
// maps to 0 and gives 10 * 1 + 1 = 11.
TEST(ApplyNUCEdges, AMapCarriesTheGainAndOffsetOfTheSourcePixel) {
  int16_t src[3] = {10, 20, 30};
  const float gain[3] = {1, 2, 3};
  const short offset[3] = {1, 2, 3};
  // Entry 2 appears twice, since several pixels may share one replacement.
  const unsigned int map[3] = {2, 2, 0};
  // The results are small integers that each of these types holds exactly, so the expected values
  // do not depend on the working type.
  for (EDataType dstType : {Int32, Int16, UInt16, Flt32, Int64}) {
    STypedArray dst(dstType, 3);
    reduce::ApplyNUC(dst.typed(), {src, Int16}, 3, gain, offset, map, false, 0, 0);
    EXPECT_EQ(ElementValue(dstType, dst.bits(0)), 93) << TypeName(dstType);
    EXPECT_EQ(ElementValue(dstType, dst.bits(1)), 93) << TypeName(dstType);
    EXPECT_EQ(ElementValue(dstType, dst.bits(2)), 11) << TypeName(dstType);
  }
}

}  // namespace
