/*
 * Checks zvk::ConvertArray element by element against a second, independent statement of the
 * conversion rules. SourceValues supplies edge values, ConvertArray converts a buffer of them,
 * Reference computes what each element should be, and Same compares the two bit by bit. The typed
 * suite runs this for all pairs of nine element types. The plain tests add hand-computed results,
 * refused pairs, in-place conversion, unaligned buffers and large arrays. Since Reference decides
 * what counts as correct, a change in the conversion rules has to be made there and in the table
 * of stated examples.
 */
#include "zvk/ConvertArray.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <type_traits>
#include <vector>

namespace {

using zvk::EDataType;

// Maps an element type to its runtime code, so that a test names a type once and the code follows.
// Whatever is not listed ends up as Flt64, so a new element type needs its own branch here before
// it is used.
template <typename T>
constexpr EDataType kCode = [] {
  if constexpr (std::is_same_v<T, int8_t>) return zvk::Int8;
  else if constexpr (std::is_same_v<T, uint8_t>) return zvk::UInt8;
  else if constexpr (std::is_same_v<T, int16_t>) return zvk::Int16;
  else if constexpr (std::is_same_v<T, uint16_t>) return zvk::UInt16;
  else if constexpr (std::is_same_v<T, int32_t>) return zvk::Int32;
  else if constexpr (std::is_same_v<T, uint32_t>) return zvk::UInt32;
  else if constexpr (std::is_same_v<T, int64_t>) return zvk::Int64;
  else if constexpr (std::is_same_v<T, float>) return zvk::Flt32;
  else return zvk::Flt64;
}();

// The reference states the conversion arithmetically, without C++'s conversion rules:
// an integer result is the exact (truncated) value reduced modulo 2^bits into the type's
// range; NaN and infinities give 0, the documented choice for values without an integer.
template <typename D>
D WrapInto(unsigned __int128 valueModulo2To128) {
  // At most 64. The shifts below are done in 128 bits because shifting a 64-bit one by 64 would be
  // undefined.
  constexpr int bits = 8 * sizeof(D);
  // Keeps the low bits only: 300 into uint8_t gives 300 - 256 = 44.
  const unsigned __int128 low = valueModulo2To128 & ((static_cast<unsigned __int128>(1) << bits) - 1);
  // The upper half of the range stands for negative numbers: 200 into int8_t is at least 128, so
  // it becomes 200 - 256 = -56.
  if (std::is_signed_v<D> && low >= (static_cast<unsigned __int128>(1) << (bits - 1)))
    return static_cast<D>(static_cast<__int128>(low) - (static_cast<__int128>(1) << bits));
  return static_cast<D>(low);
}

// Works on the magnitude and puts the sign back at the end. For -2.9 into int8_t, t is -2, m is 2,
// 0 - m is 2^128 - 2, its low byte is 0xFE, and WrapInto returns -2.
template <typename D>
D IntegerOfTruncation(long double v) {
  // Has to come first: converting a NaN or an infinity to an integer type is undefined, and fmod
  // of an infinity is NaN.
  if (!std::isfinite(v)) return 0;
  const long double t = std::trunc(v);
  const long double magnitude = std::fabs(t);
  // Only the low 64 bits survive any integer type, so reduce huge values first (exactly).
  const long double reduced = magnitude < 0x1p127L ? magnitude : std::fmod(magnitude, 0x1p64L);
  // The value is now below 2^127, so this cast is in range. Dropping multiples of 2^64 cannot
  // change the result, since 2^64 is a multiple of 2^bits for each integer type used here.
  const auto m = static_cast<unsigned __int128>(reduced);
  // Unsigned subtraction wraps modulo 2^128, which leaves the two's complement pattern of the
  // negative value in the low bits.
  return WrapInto<D>(t < 0 ? 0 - m : m);
}

// Tests the destination first, so that a floating-point result is rounded rather than wrapped.
// Only integer destinations go on to the truncating or wrapping branches.
template <typename D, typename S>
D Reference(S s) {
  if constexpr (std::is_floating_point_v<D>) {
    // long double holds every 64-bit integer exactly, so this rounds only once.
    return static_cast<D>(static_cast<long double>(s));
  } else if constexpr (std::is_floating_point_v<S>) {
    return IntegerOfTruncation<D>(s);
  } else {
    // Going through the signed 128-bit type extends the sign: int8_t -1 becomes all ones and
    // therefore 65535 as uint16_t, not 255.
    return WrapInto<D>(static_cast<unsigned __int128>(static_cast<__int128>(s)));
  }
}

// Compares the stored bytes, so 0.0 and -0.0 count as different, which == would hide.
template <typename T>
::testing::AssertionResult Same(T expected, T actual) {
  if constexpr (std::is_floating_point_v<T>) {
    // Any NaN matches any other, because a conversion may change the sign or payload bits of a
    // NaN.
    if (std::isnan(expected) && std::isnan(actual)) return ::testing::AssertionSuccess();
  }
  if (std::memcmp(&expected, &actual, sizeof(T)) == 0) return ::testing::AssertionSuccess();
  // Unary plus promotes 8-bit types to int, so the message shows a number instead of a character.
  return ::testing::AssertionFailure() << "expected " << +expected << ", got " << +actual;
}

// Values next to the places where a result changes kind: the limits of each integer type, halves
// and fractions around them, and numbers that a float or double cannot hold exactly. It returns 58
// values for floating-point sources and 33 for integers, and the tests below rely on their counts
// being large enough to reach them all.
template <typename S>
std::vector<S> SourceValues() {
  std::vector<S> values;
  if constexpr (std::is_floating_point_v<S>) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double doubles[] = {
        0.0, -0.0, 0.1, 0.5, -0.5, 1.0, -1.0, 2.9, -2.9, 127.5, 128.0, -128.5, -129.0, 255.5,
        256.0, -1.5, 300.7, 32767.9, 32768.0, -32768.9, -32769.0, 65535.5, 65536.0, 70000.0,
        -70000.0, 16777217.0, 2147483647.0, 2147483647.5, 2147483648.0, -2147483648.0,
        -2147483648.9, -2147483649.0, 3e9, 4294967295.0, 4294967295.9, 4294967296.0, -3e9,
        1e15 + 0.5, 9007199254740993.0, 9.2e18, -9.2e18, 0x1p63, -0x1p63, 1e19, -1e19, 2e19, 1e30,
        -1e30, 1e-40, 1e300, -1e300, std::numeric_limits<double>::max(), inf, -inf,
        std::numeric_limits<double>::quiet_NaN()};
    // The cast to float moves some values across a limit: 2147483647.0 fits int32_t as a double
    // but becomes 2147483648 as a float.
    for (double v : doubles) values.push_back(static_cast<S>(v));
    // The limits of S itself. For double, max() repeats an entry above, which does no harm.
    values.push_back(std::numeric_limits<S>::max());
    values.push_back(std::numeric_limits<S>::lowest());
    values.push_back(std::numeric_limits<S>::denorm_min());
  } else {
    // The odd values just above a power of two test rounding: 16777217 is 2^24 + 1, which a float
    // has to round to 16777216, and 2^53 + 1 does the same to a double.
    const int64_t integers[] = {0, 1, -1, 2, 127, 128, -128, -129, 255, 256, 300, -300, 32767,
                                32768, -32768, -32769, 40000, 65535, 65536, 70000, 16777217,
                                2147483647, 2147483648, -2147483648LL, -2147483649LL,
                                4294967295LL, 4294967296LL, (int64_t{1} << 40) + 5,
                                (int64_t{1} << 53) + 1, (int64_t{1} << 62) + 1, 123456789};
    // Input values wrap into S, which does not matter: the reference reads what S holds.
    for (int64_t v : integers) values.push_back(static_cast<S>(v));
    values.push_back(std::numeric_limits<S>::max());
    values.push_back(std::numeric_limits<S>::lowest());
  }
  return values;
}

template <typename D, typename S>
struct TPair {
  using Dst = D;
  using Src = S;
};

// A plain compile-time list, used to build up the pairs before they are handed to GoogleTest.
template <typename... Ts>
struct TList {};
// Joins two lists. It is declared without a body because it is used only inside decltype, where
// nothing is called.
template <typename... A, typename... B>
TList<A..., B...> operator+(TList<A...>, TList<B...>);
template <typename D, typename... S>
using TRowOf = TList<TPair<D, S>...>;
// The inner T... expands to the whole list while the fold walks the outer T, giving one row per
// destination. For two types A and B the pairs are (A,A), (A,B), (B,A), (B,B), so the nine types
// below give 81, same-type pairs included.
template <typename... T>
using TAllPairs = decltype((TRowOf<T, T...>{} + ...));
// Left undefined, so that anything but a TList fails to compile.
template <typename L>
struct TGtestTypes;
template <typename... Ts>
struct TGtestTypes<TList<Ts...>> {
  using type = ::testing::Types<Ts...>;
};

using TServedPairs = TGtestTypes<TAllPairs<int8_t, uint8_t, int16_t, uint16_t, int32_t,
                                           uint32_t, int64_t, float, double>>::type;

template <typename P>
class ConvertArrayPair : public ::testing::Test {};
TYPED_TEST_SUITE(ConvertArrayPair, TServedPairs);

// Every served pair against the reference, for counts around the block size, with guard
// elements behind the last one that must stay as they were.
TYPED_TEST(ConvertArrayPair, MatchesTheReferenceAndWritesNothingBeyondCount) {
  using D = typename TypeParam::Dst;
  using S = typename TypeParam::Src;
  // Reused cyclically below. A count of 1 tests the first value alone, while 64 and 200 run
  // through the whole list.
  const std::vector<S> values = SourceValues<S>();
  constexpr size_t kGuard = 8;
  for (const uint32_t count : {1u, 15u, 17u, 31u, 32u, 33u, 64u, 200u}) {
    std::vector<S> src(count);
    for (size_t i = 0; i < count; ++i) src[i] = values[i % values.size()];
    // Raw bytes instead of a vector of D, so that the guard has a known bit pattern for
    // floating-point types too.
    std::vector<unsigned char> dstBytes((count + kGuard) * sizeof(D), 0xA5);
    const std::vector<unsigned char> untouched = dstBytes;
    zvk::ConvertArray({dstBytes.data(), kCode<D>}, {src.data(), kCode<S>}, count);
    for (size_t i = 0; i < count; ++i) {
      D actual;
      // Copying the bytes out avoids reading a char buffer through a pointer to D.
      std::memcpy(&actual, dstBytes.data() + i * sizeof(D), sizeof(D));
      EXPECT_TRUE(Same(Reference<D>(src[i]), actual)) << "count " << count << ", element " << i
                                                       << ", source " << +src[i];
    }
    EXPECT_EQ(0, std::memcmp(dstBytes.data() + count * sizeof(D), untouched.data(), kGuard * sizeof(D)))
        << "count " << count;
  }
}

// A source value written as a double, which holds each number in the table exactly; the test turns
// it into the source type before converting.
struct SNumber {
  EDataType type;
  double value;
};

// bits may be written wider than the destination, because the test masks it to the element's
// width. That lets a negative result be given as its unsigned pattern.
struct SExample {
  SNumber from;
  EDataType into;
  uint64_t bits;  // the little-endian pattern of the stored element
};

// Yields the pattern of a floating-point result. A float's four bytes land in the low half and the
// upper half stays zero, which matches a destination that starts out as zero.
uint64_t BitsOf(double v, EDataType type) {
  switch (type) {
    case zvk::Flt32: {
      const float f = static_cast<float>(v);
      uint32_t b;
      std::memcpy(&b, &f, 4);
      return b;
    }
    case zvk::Flt64: {
      uint64_t b;
      std::memcpy(&b, &v, 8);
      return b;
    }
    default: return static_cast<uint64_t>(static_cast<int64_t>(v));
  }
}

// The stated results of each kind of conversion, and what this implementation stores for
// floating-point values that have no integer in range.
TEST(ConvertArray, StatedExamplesAndValuesWithoutAnIntegerInRange) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  // Some of the arithmetic: 70000 - 65536 = 4464. 3e9 - 45776 * 65536 = 24064. -1e19 + 2^64 =
  // 8446744073709551616.
  const SExample examples[] = {
      {{zvk::Int8, -1}, zvk::UInt16, 65535},           {{zvk::Int8, -1}, zvk::UInt32, 4294967295u},
      {{zvk::Int16, -1}, zvk::UInt16, 65535},          {{zvk::UInt32, 4294967295.0}, zvk::Int32, 0xFFFFFFFFu},
      {{zvk::Int32, 300}, zvk::UInt8, 44},             {{zvk::Int16, -1}, zvk::UInt8, 255},
      {{zvk::UInt16, 40000}, zvk::Int16, 40000},       {{zvk::Int32, 16777217}, zvk::Flt32, BitsOf(16777216, zvk::Flt32)},
      {{zvk::Flt64, 0.1}, zvk::Flt32, BitsOf(0.1, zvk::Flt32)}, {{zvk::Flt64, 1e300}, zvk::Flt32, BitsOf(inf, zvk::Flt32)},
      {{zvk::Flt64, 2.9}, zvk::Int8, 2},               {{zvk::Flt64, -2.9}, zvk::Int8, 0xFE},
      {{zvk::Flt64, 300.7}, zvk::UInt8, 44},           {{zvk::Flt64, -1.5}, zvk::UInt8, 255},
      {{zvk::Flt64, 70000.0}, zvk::UInt16, 4464},      {{zvk::Flt64, -1.0}, zvk::UInt32, 4294967295u},
      {{zvk::Flt64, 3000000000.0}, zvk::UInt32, 3000000000u},
      {{zvk::Flt32, 255.5}, zvk::UInt8, 255},          {{zvk::Flt32, 256.0}, zvk::UInt8, 0},
      {{zvk::Flt64, -70000.0}, zvk::Int16, static_cast<uint16_t>(-4464)},
      {{zvk::Int64, 0x1p40 + 5}, zvk::Int32, 5},       {{zvk::Int64, 0x1p40 + 5}, zvk::Flt64, BitsOf(1099511627781.0, zvk::Flt64)},
      {{zvk::UInt32, 4294967295.0}, zvk::Flt32, BitsOf(4294967296.0, zvk::Flt32)},
      {{zvk::UInt32, 4294967295.0}, zvk::Int64, 4294967295u},
      // No integer in range: NaN and infinities give 0; finite values keep the low bits of
      // their integer value modulo 2^64, as the typed buffers' setAt stores them.
      {{zvk::Flt32, nan}, zvk::Int32, 0},              {{zvk::Flt64, inf}, zvk::UInt16, 0},
      {{zvk::Flt64, -inf}, zvk::Int64, 0},             {{zvk::Flt32, nan}, zvk::UInt32, 0},
      {{zvk::Flt64, 3e9}, zvk::UInt16, 24064},         {{zvk::Flt64, 3e9}, zvk::Int32, 3000000000u},
      {{zvk::Flt64, 1e19}, zvk::Int64, 10000000000000000000u},
      {{zvk::Flt64, -1e19}, zvk::Int64, 8446744073709551616u},
      {{zvk::Flt64, 1e19}, zvk::UInt32, 2313682944u},  {{zvk::Flt32, 1e30f}, zvk::UInt8, 0},
  };
  for (const SExample& e : examples) {
    unsigned char src[8] = {};
    // Writes the value at the front of src in its own width, as an array of one element would hold
    // it.
    switch (e.from.type) {
      case zvk::Int8: src[0] = static_cast<uint8_t>(static_cast<int8_t>(e.from.value)); break;
      case zvk::Int16: { const auto v = static_cast<int16_t>(e.from.value); std::memcpy(src, &v, 2); break; }
      case zvk::UInt16: { const auto v = static_cast<uint16_t>(e.from.value); std::memcpy(src, &v, 2); break; }
      case zvk::Int32: { const auto v = static_cast<int32_t>(e.from.value); std::memcpy(src, &v, 4); break; }
      case zvk::UInt32: { const auto v = static_cast<uint32_t>(e.from.value); std::memcpy(src, &v, 4); break; }
      case zvk::Int64: { const auto v = static_cast<int64_t>(e.from.value); std::memcpy(src, &v, 8); break; }
      case zvk::Flt32: { const auto v = static_cast<float>(e.from.value); std::memcpy(src, &v, 4); break; }
      // Of the source types in the table only Flt64 arrives here, and value already is a double.
      // Another source type needs a case of its own above.
      default: std::memcpy(src, &e.from.value, 8); break;
    }
    // Zeroed across all eight bytes and compared as a whole, so a write beyond a narrow element
    // also fails the test.
    uint64_t dst = 0;
    zvk::ConvertArray({&dst, e.into}, {src, e.from.type}, 1);
    const uint32_t width = zvk::DataTypeWidth(e.into);
    // Width 8 is handled apart because shifting a 64-bit value by 64 is undefined. Width 2 gives
    // 0xFFFF.
    const uint64_t mask = width == 8 ? ~uint64_t{0} : (uint64_t{1} << (8 * width)) - 1;
    EXPECT_EQ(e.bits & mask, dst) << e.from.value << " from type " << e.from.type << " into " << e.into;
  }
}

// UInt64 on either side, the RGB types and any invalid code: refused, nothing written.
TEST(ConvertArray, RefusedPairsAndEmptyCallsLeaveTheDestinationUntouched) {
  // Room for 16 elements of eight bytes. The varying content makes a stray copy stand out against
  // the 0x5A fill.
  unsigned char src[128];
  for (int i = 0; i < 128; ++i) src[i] = static_cast<unsigned char>(i * 7 + 1);
  for (uint32_t d = 0; d < 16; ++d) {
    for (uint32_t s = 0; s < 16; ++s) {
      // Both sides have to be served: one refused code is enough to refuse the pair.
      const bool served = d <= 9 && s <= 9 && d != zvk::UInt64 && s != zvk::UInt64;
      if (served) continue;
      unsigned char dst[128];
      std::memset(dst, 0x5A, sizeof dst);
      zvk::ConvertArray({dst, EDataType(d)}, {src, EDataType(s)}, 16);
      // ASSERT stops at the first changed byte instead of reporting up to 128 of them.
      for (unsigned char b : dst) ASSERT_EQ(0x5A, b) << "dst " << d << ", src " << s;
    }
  }
  unsigned char dst[16];
  std::memset(dst, 0x5A, sizeof dst);
  // Three calls with nothing to do: no elements, no source, no destination. The last one passes by
  // not crashing.
  zvk::ConvertArray({dst, zvk::Int32}, {src, zvk::Int8}, 0);
  zvk::ConvertArray({dst, zvk::Int32}, {nullptr, zvk::Int8}, 4);
  zvk::ConvertArray({nullptr, zvk::Int32}, {src, zvk::Int8}, 4);
  for (unsigned char b : dst) EXPECT_EQ(0x5A, b);
}

// Source and destination share one start address. With D no wider than S, element i is written at
// or before the place it was read from, so going forward destroys no unread source. A wider D
// would overwrite element 1 while storing element 0.
template <typename D, typename S>
void ExpectInPlaceIsElementWise() {
  static_assert(sizeof(D) <= sizeof(S));
  const std::vector<S> values = SourceValues<S>();
  constexpr uint32_t kCount = 203;  // several blocks and a remainder
  std::vector<S> original(kCount);
  // Steps of 5 share no factor with 58 or 33, so the 203 elements still reach each source value,
  // in an order unlike that of the other tests.
  for (size_t i = 0; i < kCount; ++i) original[i] = values[(i * 5) % values.size()];
  // The conversion overwrites its input, so the reference needs this second copy.
  std::vector<S> buffer = original;
  zvk::ConvertArray({buffer.data(), kCode<D>}, {buffer.data(), kCode<S>}, kCount);
  // The results lie packed at the front, sizeof(D) apart, not at the old element positions.
  const auto* converted = reinterpret_cast<const unsigned char*>(buffer.data());
  for (size_t i = 0; i < kCount; ++i) {
    D actual;
    std::memcpy(&actual, converted + i * sizeof(D), sizeof(D));
    EXPECT_TRUE(Same(Reference<D>(original[i]), actual)) << "element " << i;
  }
}

TEST(ConvertArray, OntoItselfGivesTheElementWiseResult) {
  ExpectInPlaceIsElementWise<float, int32_t>();
  ExpectInPlaceIsElementWise<int32_t, float>();  // out-of-range values take the careful path
  ExpectInPlaceIsElementWise<uint16_t, int16_t>();
  ExpectInPlaceIsElementWise<int16_t, int32_t>();
  ExpectInPlaceIsElementWise<float, double>();
  ExpectInPlaceIsElementWise<int8_t, double>();
  ExpectInPlaceIsElementWise<uint8_t, int64_t>();
  ExpectInPlaceIsElementWise<double, double>();
}

// Views into packed file buffers need not be aligned for their element type.
TEST(ConvertArray, UnalignedArrays) {
  constexpr uint32_t kCount = 77;
  // The array start is aligned on purpose: only then is it certain that offset 3 is misaligned for
  // a float, and offset 1 below for a uint16_t.
  alignas(16) unsigned char srcBytes[kCount * 4 + 3];
  alignas(16) unsigned char dstBytes[kCount * 2 + 1];
  for (uint32_t i = 0; i < kCount; ++i) {
    // Runs from -7000.25 to 69037.75, so both ends leave the uint16_t range and wrap: the last one
    // gives 69037 - 65536 = 3501.
    const float v = static_cast<float>(i) * 1000.5f - 7000.25f;
    std::memcpy(srcBytes + 3 + i * 4, &v, 4);
  }
  zvk::ConvertArray({dstBytes + 1, zvk::UInt16}, {srcBytes + 3, zvk::Flt32}, kCount);
  for (uint32_t i = 0; i < kCount; ++i) {
    float v;
    uint16_t actual;
    std::memcpy(&v, srcBytes + 3 + i * 4, 4);
    std::memcpy(&actual, dstBytes + 1 + i * 2, 2);
    EXPECT_EQ(Reference<uint16_t>(v), actual) << i;
  }
}

// Whole frames: spread over several threads, the float-to-16-bit conversions through their
// vector groups of 16, each group with a value that needs the exact rule (a NaN, a value
// beyond int32, -2^31 itself) taking that rule while the groups around it stay fast.
template <typename D, typename S>
void ExpectFrameMatchesTheReference() {
  // 49189 elements. The 37 at the end are two groups of 16 and a remainder of 5.
  constexpr uint32_t kCount = 3 * 16384 + 37;
  std::vector<S> src(kCount);
  // Used for floating-point sources only. The integer alternatives are there so that the
  // initialisers also compile and stay in range for an integer S.
  const S specials[] = {std::numeric_limits<S>::has_quiet_NaN ? std::numeric_limits<S>::quiet_NaN() : S(0),
                        static_cast<S>(std::is_floating_point_v<S> ? 3e9 : 1),
                        static_cast<S>(std::is_floating_point_v<S> ? -2147483648.0 : 2)};
  // Specials sit at 5, 1002, 1999 and so on, taking turns. The other floating-point values climb
  // from -20000.5 to about 47387, which leaves the int16_t range above and the uint16_t range
  // below. For uint16_t sources the odd factor gives each element a different value.
  for (uint32_t i = 0; i < kCount; ++i) {
    if constexpr (std::is_floating_point_v<S>)
      src[i] = i % 997 == 5 ? specials[i / 997 % 3] : static_cast<S>(i % 70001) * S(1.37) - S(20000.5);
    else
      src[i] = static_cast<S>(i * 40503u);
  }
  // One extra element serves as the guard checked at the end.
  std::vector<D> dst(kCount + 1, D(0x5A));
  zvk::ConvertArray({dst.data(), kCode<D>}, {src.data(), kCode<S>}, kCount);
  for (uint32_t i = 0; i < kCount; ++i)
    ASSERT_TRUE(Same(Reference<D>(src[i]), dst[i])) << "element " << i;
  EXPECT_EQ(dst[kCount], D(0x5A));
}

TEST(ConvertArray, WholeFramesMatchTheReference) {
  ExpectFrameMatchesTheReference<uint16_t, float>();
  ExpectFrameMatchesTheReference<int16_t, float>();
  ExpectFrameMatchesTheReference<float, uint16_t>();
  ExpectFrameMatchesTheReference<uint8_t, double>();
}

}  // namespace
