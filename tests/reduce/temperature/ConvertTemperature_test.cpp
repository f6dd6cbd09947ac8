// Every member of both temperature families against the scalar reference, bit for bit, over
// every pair of scale codes, at odd lengths and long enough to be spread over threads; the
// refused pairs, the index check and conversion in place.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "KernelReference.h"
#include "PairTypes.h"
#include "TemperatureReference.h"
#include "temperature/ConvertTemperatureAvx2.h"
#include "zvk/reduce/ConvertTemperature.h"

namespace zvk {
namespace {

using test::SPair;
using test::STypedArray;

// A recognisable byte for destinations, so that a write past the end or after a refusal can be
// seen.
constexpr unsigned char kFill = 0xA5;

// Gives 23 pairs: codes 0 to 3 against each other, then seven pairs holding a code above 3. Among
// those, {4, 4} and {7, 7} check what happens when the codes are equal yet outside that range.
std::vector<std::pair<ETempType, ETempType>> ScalePairs() {
  std::vector<std::pair<ETempType, ETempType>> pairs;
  for (uint32_t f = 0; f < 4; ++f)
    for (uint32_t t = 0; t < 4; ++t) pairs.push_back({ETempType(f), ETempType(t)});
  const uint32_t odd[][2] = {{2, 4}, {4, 2}, {4, 4}, {7, 0}, {0, 7}, {7, 7}, {0xFFFFFFFF, 0xFFFFFFFF}};
  for (const auto& p : odd) pairs.push_back({ETempType(p[0]), ETempType(p[1])});
  return pairs;
}

// Tells whether v lies in the range of t. The 32-bit and 64-bit upper limits are exclusive powers
// of two, because the largest 64-bit integers have no exact double: 2^63 - 1 would round up to
// 2^63 and let that value in.
bool FitsType(EDataType t, double v) {
  switch (t) {
    case Int8: return v >= -128 && v <= 127;
    case UInt8: return v >= 0 && v <= 255;
    case Int16: return v >= -32768 && v <= 32767;
    case UInt16: return v >= 0 && v <= 65535;
    case Int32: return v >= -0x1p31 && v < 0x1p31;
    case UInt32: return v >= 0 && v < 0x1p32;
    case Int64: return v >= -0x1p63 && v < 0x1p63;
    case UInt64: return v >= 0 && v < 0x1p64;
    default: return true;
  }
}

// Edge values of the type, temperatures around the scales' landmarks and the limits where a
// formula's result leaves the type, then random bit patterns.
STypedArray Source(EDataType type, size_t n, uint64_t seed) {
  std::vector<double> values = test::EdgeValues(type);
  // Several numbers come in pairs around a limit: 18186 Celsius is 32766.8 Fahrenheit and fits
  // Int16, while 18187 is 32768.6 and does not. 36391 and 36392 do the same for UInt16. Values
  // outside the type are left out, and so are fractions when it is an integer type.
  for (double v : {-460.0, -459.67, -300.0, -273.15, -273.0, -40.0, -17.5, -1.0, 0.5, 25.0,
                   26.85, 37.0, 52.0, 53.0, 70.0, 71.0, 141.0, 142.0, 212.0, 273.0, 273.15,
                   274.0, 300.0, 491.67, 1000.0, 18186.0, 18187.0, 36391.0, 36392.0, 40000.0,
                   1193046452.0, 1193046453.0, 2386092670.0, 3e9, 9007199254740993.0})
    if (FitsType(type, v) && (type == Flt32 || type == Flt64 || v == static_cast<double>(static_cast<int64_t>(v))))
      values.push_back(v);
  STypedArray a(type, n);
  // The seed is fixed by the caller, so a failing element can be reproduced in the next run.
  std::mt19937_64 random(seed);
  for (size_t i = 0; i < n; ++i) {
    // The chosen values go in twice, so they stand at two different positions; random bits fill
    // what remains, which for floating types can include NaN and infinities.
    if (i < values.size() * 2)
      a.set(i, values[i % values.size()]);
    else
      a.setBits(i, random());
  }
  return a;
}

// The parameter is one pair of source and destination types; the suite is instantiated further
// down with the list from test::AllPairs().
class TemperaturePairs : public ::testing::TestWithParam<SPair> {};

// Both builds of the loops: AVX2 (where the processor has it) and the baseline.
struct SAvx2Loops {
  // The setting is shared by the whole process, so it is tied to a scope. The destructor turns the
  // AVX2 loops on again rather than restoring an earlier state, which keeps later tests from
  // running on the baseline by accident.
  explicit SAvx2Loops(bool enable) { reduce::temperature::EnableAvx2Loops(enable); }
  ~SAvx2Loops() { reduce::temperature::EnableAvx2Loops(true); }
};

// Compares the array function with the scalar reference for one pair of types, under whichever
// loops are enabled. Besides the values it checks that the source is unchanged, that a refusal
// writes nothing and that no element past n is touched.
void CheckTypedArrays(const SPair p) {
  // The array function has no member for UInt64 on either side, so such pairs must be refused for
  // any scales.
  const bool served = p.src != UInt64 && p.dst != UInt64;
  for (size_t n : {size_t{257}, size_t{40001}}) {
    const STypedArray src = Source(p.src, n, n * 131 + p.src * 10 + p.dst);
    for (const auto& [from, to] : ScalePairs()) {
      // The long array is meant for the threaded path, so it runs only one formula and one
      // conversion between equal scales.
      if (n > 257 && !(from == Celsius && to == Fahrenheit) && !(from == Kelvin && to == Kelvin))
        continue;
      // The extra element at position n is a guard; it must still hold the fill at the end.
      STypedArray dst(p.dst, n + 1, kFill);
      const STypedArray before = dst;
      STypedArray in = src;
      const bool ok = CMath::ConvertTemperature(dst.typed(), in.typed(), unsigned(n), from, to);
      // The first element is enough to learn whether the reference has a formula for these scales.
      // The assertion that follows also guarantees that the optional dereferenced in the loop
      // below has a value.
      const auto probe = test::TemperatureReference(p.dst, p.src, src.at(0), from, to);
      ASSERT_EQ(ok, served && probe.has_value()) << from << "->" << to;
      ASSERT_EQ(in.bytes, src.bytes);
      if (!ok) {
        ASSERT_EQ(dst.bytes, before.bytes) << "refused, yet written; " << from << "->" << to;
        continue;
      }
      for (size_t i = 0; i < n; ++i) {
        const uint64_t expected = *test::TemperatureReference(p.dst, p.src, src.at(i), from, to);
        // Compares bits, not values, so that NaN results can match and -0 is told from 0.
        ASSERT_EQ(dst.bits(i), expected)
            << "element " << i << " (source bits " << std::hex << src.bits(i) << std::dec
            << "), scales " << from << "->" << to << ", n " << n;
      }
      ASSERT_EQ(dst.bits(n), before.bits(n)) << "written past n";
    }
  }
}

TEST_P(TemperaturePairs, TypedArraysMatchTheReference) {
  // Both passes use the same inputs, since the seeds depend only on length and types; the two
  // builds are thereby held to the same bits.
  for (const bool avx2 : {true, false}) {
    SCOPED_TRACE(avx2 ? "AVX2 loops" : "baseline loops");
    const SAvx2Loops loops(avx2);
    CheckTypedArrays(GetParam());
  }
}

// Unlike the array function, the table entries must accept UInt64 and scale codes without a
// formula; the final true asks the reference for that behaviour.
TEST_P(TemperaturePairs, IndexListsMatchTheReference) {
  const SPair p = GetParam();
  // The longest list has 40001 indexes into 1001 elements, so indexes repeat many times.
  const size_t frame = 1001;
  const STypedArray src = Source(p.src, frame, 77 + p.src);
  std::mt19937 random(p.src * 10 + p.dst);
  for (size_t n : {size_t{0}, size_t{1}, size_t{333}, size_t{40001}}) {
    std::vector<unsigned int> idx(n);
    // Every third index follows its position, wrapped at the frame: i = 3 gives 3 and i = 1002
    // gives 1. The others are random but below the frame, so the whole list must be accepted.
    for (size_t i = 0; i < n; ++i) idx[i] = i % 3 == 0 ? unsigned(i % frame) : random() % frame;
    for (const auto& [from, to] : ScalePairs()) {
      if (n > 333 && !(from == Fahrenheit && to == Celsius)) continue;
      STypedArray dst(p.dst, n + 1, kFill);
      const bool ok = reduce::vecConvertTemperature[p.src * 10 + p.dst](
          src.data(), dst.data(), idx.data(), unsigned(n), from, to, frame);
      ASSERT_TRUE(ok);
      for (size_t i = 0; i < n; ++i) {
        const uint64_t expected =
            *test::TemperatureReference(p.dst, p.src, src.at(idx[i]), from, to, true);
        ASSERT_EQ(dst.bits(i), expected) << "element " << i << " from index " << idx[i]
                                         << ", scales " << from << "->" << to;
      }
      ASSERT_EQ(dst.bits(n), STypedArray(p.dst, 1, kFill).bits(0)) << "written past n";
    }
  }
}

// The frame has 16 elements, so 16 is the first invalid index; 0xFFFFFFFF would look like -1 if
// indexes were compared as signed numbers.
TEST_P(TemperaturePairs, IndexAtOrPastTheFrameIsRefused) {
  const SPair p = GetParam();
  const STypedArray src = Source(p.src, 16, 5);
  const auto entry = reduce::vecConvertTemperature[p.src * 10 + p.dst];
  for (unsigned int bad : {16u, 17u, 0xFFFFFFFFu}) {
    // The bad index comes after two good ones. The whole list must therefore be checked before the
    // first write, or the first two results would already stand in dst.
    const std::vector<unsigned int> idx = {0, 3, bad, 15};
    STypedArray dst(p.dst, 4, kFill);
    const STypedArray before = dst;
    EXPECT_FALSE(entry(src.data(), dst.data(), idx.data(), 4, Celsius, Kelvin, 16)) << bad;
    EXPECT_EQ(dst.bytes, before.bytes) << bad;
  }
  // 15 is the last valid index and may be repeated.
  STypedArray dst(p.dst, 4, kFill);
  const std::vector<unsigned int> idx = {15, 0, 15, 1};
  EXPECT_TRUE(entry(src.data(), dst.data(), idx.data(), 4, Celsius, Kelvin, 16));
  // A null index list is refused when there are elements to convert, but with a count of 0 null
  // pointers and an empty frame are accepted.
  EXPECT_FALSE(entry(src.data(), dst.data(), nullptr, 4, Celsius, Kelvin, 16));
  EXPECT_TRUE(entry(nullptr, nullptr, nullptr, 0, Celsius, Kelvin, 0));
}

// Same address: the result is what a separate destination receives; with equal scales and
// the same type nothing is written at all.
TEST_P(TemperaturePairs, InPlaceGivesTheSeparateResult) {
  const SPair p = GetParam();
  const size_t n = 20001;
  // The buffer holds first n sources and then n results, so it is sized for the wider type. From
  // Int8 to Flt64 each result covers eight sources, and a plain forward loop would overwrite
  // values it has not read yet.
  const size_t width = std::max(test::ElementSize(p.src), test::ElementSize(p.dst));
  if (p.src == UInt64 || p.dst == UInt64) {  // no member: refused, the buffer as it was
    std::vector<unsigned char> buffer(n * width, kFill);
    EXPECT_FALSE(CMath::ConvertTemperature({buffer.data(), p.dst}, {buffer.data(), p.src},
                                           unsigned(n), Celsius, Kelvin));
    EXPECT_TRUE(std::all_of(buffer.begin(), buffer.end(), [](unsigned char b) { return b == kFill; }));
    return;
  }
  const STypedArray src = Source(p.src, n, 9);
  // One pair needs a formula; the other has equal scales, so only the type changes, or nothing at
  // all.
  for (const auto& [from, to] : {std::pair{Celsius, Rankine}, std::pair{Kelvin, Kelvin}}) {
    STypedArray separate(p.dst, n);
    // STypedData takes a non-const pointer for sources too, hence the cast.
    ASSERT_TRUE(CMath::ConvertTemperature(separate.typed(), STypedData{const_cast<void*>(src.data()), p.src},
                                          unsigned(n), from, to));
    std::vector<unsigned char> buffer(n * width, kFill);
    // The sources are packed at the start of the buffer; when the destination is wider, the
    // remainder keeps the fill until results reach it.
    std::memcpy(buffer.data(), src.data(), src.bytes.size());
    const std::vector<unsigned char> original = buffer;
    ASSERT_TRUE(CMath::ConvertTemperature({buffer.data(), p.dst}, {buffer.data(), p.src},
                                          unsigned(n), from, to));
    if (from == to && p.src == p.dst) {
      EXPECT_EQ(buffer, original);
      continue;
    }
    const size_t bytes = n * test::ElementSize(p.dst);
    ASSERT_EQ(std::memcmp(buffer.data(), separate.data(), bytes), 0) << from << "->" << to;
    // With a narrower destination the results end early: from Flt64 to Int8 they take the first
    // 20001 bytes, and the old source bytes behind them must remain.
    EXPECT_TRUE(std::equal(buffer.begin() + bytes, buffer.end(), original.begin() + bytes));
  }
}

INSTANTIATE_TEST_SUITE_P(AllPairs, TemperaturePairs, ::testing::ValuesIn(test::AllPairs()),
                         test::PairName);

// Checks the overload that takes a plain pointer and converts within one type. T must be the C++
// type that matches the data type code, as the array is cast to it without a check.
template <typename T>
void InPlaceAgainstReference(EDataType type) {
  const size_t n = 3001;
  const STypedArray src = Source(type, n, 3);
  for (const auto& [from, to] : ScalePairs()) {
    STypedArray values = src;
    CMath::ConvertTemperature(static_cast<T*>(values.data()), unsigned(n), from, to);
    for (size_t i = 0; i < n; ++i) {
      const auto expected = test::TemperatureReference(type, type, src.at(i), from, to);
      // The values must stay as they were when the scales are equal or the reference has no
      // formula for them.
      const uint64_t bits = expected && from != to ? *expected : src.bits(i);
      ASSERT_EQ(values.bits(i), bits) << test::TypeName(type) << " element " << i << " scales "
                                      << from << "->" << to;
    }
  }
}

// UInt64 is converted here, although the typed-array function refuses it. The use of long for
// Int64 presumes a platform where long has 64 bits.
TEST(TemperatureInPlace, EveryTypeMatchesTheReference) {
  InPlaceAgainstReference<short>(Int16);
  InPlaceAgainstReference<unsigned short>(UInt16);
  InPlaceAgainstReference<int>(Int32);
  InPlaceAgainstReference<unsigned int>(UInt32);
  InPlaceAgainstReference<long>(Int64);
  InPlaceAgainstReference<unsigned long>(UInt64);
  InPlaceAgainstReference<float>(Flt32);
  InPlaceAgainstReference<double>(Flt64);
}

TEST(TemperatureDispatch, RefusedCodesAndPointersTouchNothing) {
  // 1 Celsius would become 274.15 Kelvin, so no conversion could leave the 7s in dst by chance.
  std::vector<double> src(4, 1.0), dst(4, 7.0);
  const std::vector<double> before = dst;
  const uint32_t refused[] = {UInt64, RGB24, RGB48, RGBA32, RGBA64, InvalidDataType, 0xFFFFFFFF};
  // Each code is tried first as the source and then as the destination, with Flt64 on the other
  // side, so the refusal can only come from that code.
  for (uint32_t code : refused) {
    EXPECT_FALSE(CMath::ConvertTemperature({dst.data(), Flt64}, {src.data(), EDataType(code)}, 4,
                                           Celsius, Kelvin))
        << code;
    EXPECT_FALSE(CMath::ConvertTemperature({dst.data(), EDataType(code)}, {src.data(), Flt64}, 4,
                                           Celsius, Kelvin))
        << code;
    EXPECT_EQ(dst, before);
  }
  // A null pointer on either side is refused while there are elements to convert.
  EXPECT_FALSE(CMath::ConvertTemperature({nullptr, Flt64}, {src.data(), Flt64}, 4, Celsius, Kelvin));
  EXPECT_FALSE(CMath::ConvertTemperature({dst.data(), Flt64}, {nullptr, Flt64}, 4, Celsius, Kelvin));
  // A pair of scale codes without formula writes nothing and says so.
  EXPECT_FALSE(CMath::ConvertTemperature({dst.data(), Flt64}, {src.data(), Flt64}, 4, Celsius,
                                         TempTypeNone));
  EXPECT_EQ(dst, before);
  // Nothing to convert: both arrays may be null.
  EXPECT_TRUE(CMath::ConvertTemperature({nullptr, Flt64}, {nullptr, Int16}, 0, Celsius, Kelvin));
}

}  // namespace
}  // namespace zvk
