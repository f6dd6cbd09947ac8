// The worked examples of the counts-to-radiance rule, its clip rule and the table builder as
// tables of cases, the index-list and per-preset examples, and the refusals of the typed-array
// entry points.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "zvk/reduce/ToRadiance.h"

namespace zvk {
namespace {

using reduce::ToRadiance;

// Serves both as input and as expected result, so results are compared with SameValue and not with
// ==.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// One element through the constant-offset form (window given: the clipping form).
struct SExample {
  // Shown by SCOPED_TRACE when a case fails, as all the cases run through one loop.
  const char* what;
  EDataType srcType;
  double x;  // the source element (int64 sources: see xi)
  int order;
  // An empty list is passed on as a null pointer, so such a case also shows that its order reads
  // no coefficients.
  std::vector<double> c;
  double offset, scale;
  EDataType dstType;
  bool clip;
  double lo, hi, loFill, hiFill;
  // The status byte before the call. Clipping ORs its bit into it, so wantFlag contains these bits
  // too.
  unsigned char flagIn;
  // Held as a double even for a Flt32 destination, where it must equal the stored float widened
  // back.
  double want;
  unsigned char wantFlag;
  int64_t xi = 0;
};

// Stores x in the first bytes of buf as one element of type t, going through memcpy so that buf
// can be plain bytes. x must fit the type, because an out-of-range conversion from double to an
// integer is undefined. Int64 takes xi instead, since a double cannot hold a number such as 2^53 +
// 1.
void WriteSource(unsigned char* buf, EDataType t, double x, int64_t xi) {
  switch (t) {
    case UInt16: { const auto v = static_cast<unsigned short>(x); std::memcpy(buf, &v, 2); break; }
    case Int32: { const auto v = static_cast<int>(x); std::memcpy(buf, &v, 4); break; }
    case UInt32: { const auto v = static_cast<unsigned int>(x); std::memcpy(buf, &v, 4); break; }
    case Int8: { const auto v = static_cast<signed char>(x); std::memcpy(buf, &v, 1); break; }
    case Int64: std::memcpy(buf, &xi, 8); break;
    case Flt32: { const auto v = static_cast<float>(x); std::memcpy(buf, &v, 4); break; }
    default: std::memcpy(buf, &x, 8); break;
  }
}

double ReadDest(const unsigned char* buf, EDataType t) {
  if (t == Flt32) {
    float f;
    std::memcpy(&f, buf, 4);
    return f;
  }
  double d;
  std::memcpy(&d, buf, 8);
  return d;
}

// Takes the array by reference so that its length is deduced, which lets a test compare a whole
// result at once and print both sides on failure.
template <typename T, size_t N>
std::vector<T> Values(const T (&a)[N]) {
  return std::vector<T>(a, a + N);
}

// NaN is unequal to itself under ==, so two NaNs are matched explicitly. Infinities of the same
// sign already compare equal.
bool SameValue(double a, double b) { return (std::isnan(a) && std::isnan(b)) || a == b; }

// Order -1 gives c0 + c1 (x - offset) s, so the scale misses c0: 10 + 1 x (5 - 1) x 2 = 18. Order
// -2 scales the whole sum: (10 + 4) x 2 = 28. Orders from 1 up evaluate the polynomial in x times
// s without the offset: (1 + 3 x 10) x 2 = 62. Order 0 is just x times s. The squares of 65535 and
// -50000 exceed a signed 32-bit integer, so they come out right only if the arithmetic is done in
// double.
TEST(ToRadianceExamples, OneElementCases) {
  // Far below the spacing of floats at 1, which is 2^-23, yet exact in a double. The same input
  // therefore falls on the window edge as a float and inside the window as a double.
  const double p30 = std::ldexp(1.0, -30);
  // The clipping cases fix an order of tests on the value as stored in the destination type.
  // Strictly between lo and hi it stays and sets no bit, even when it lies beyond a fill.
  // Otherwise a value above hiFill becomes hiFill with bit 4, then one below loFill becomes loFill
  // with bit 2, and what remains keeps its value with bit 1. With window 0..100 and fills
  // -50..150, 120 stays with 1, 160 becomes 150 with 4 and -60 becomes -50 with 2.
  const std::vector<SExample> cases = {
      {"order -1, c0 unscaled", Flt64, 5, -1, {10, 1}, 1, 2, Flt64, false, 0, 0, 0, 0, 0, 18, 0},
      {"order -2", Flt64, 5, -2, {10, 1}, 1, 2, Flt64, false, 0, 0, 0, 0, 0, 28, 0},
      {"order -1 of x 10", Flt64, 10, -1, {1, 3}, 2, 2, Flt64, false, 0, 0, 0, 0, 0, 49, 0},
      {"order -2 of x 10", Flt64, 10, -2, {1, 3}, 2, 2, Flt64, false, 0, 0, 0, 0, 0, 50, 0},
      {"order 1 ignores the offset", Flt64, 10, 1, {1, 3}, 2, 2, Flt64, false, 0, 0, 0, 0, 0, 62, 0},
      {"order 5 at x 2", Flt64, 2, 5, {1, 1, 1, 1, 1, 1}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, 63, 0},
      {"order 5 at x 0 is c0 s", Flt64, 0, 5, {3, 1, 1, 1, 1, 1}, 0, 2, Flt64, false, 0, 0, 0, 0, 0, 6, 0},
      {"order 2 at x 3", Flt64, 3, 2, {1, 2, 3}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, 34, 0},
      {"order 0 reads no coefficient", Flt64, 7, 0, {}, 0, 3, Flt64, false, 0, 0, 0, 0, 0, 21, 0},
      {"uint16 65535 squared", UInt16, 65535, 2, {0, 0, 1}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, 4294836225.0, 0},
      {"int32 -50000 squared", Int32, -50000, 2, {0, 0, 1}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, 2.5e9, 0},
      {"uint32 max is never -1", UInt32, 4294967295.0, 0, {}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, 4294967295.0, 0},
      {"int8 -128", Int8, -128, 1, {0, 1}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, -128, 0},
      {"int64 2^53 + 1 used as 2^53", Int64, 0, 0, {}, 0, 1, Flt64, false, 0, 0, 0, 0, 0, 9007199254740992.0, 0,
       (int64_t{1} << 53) + 1},
      {"float destination overflows to +inf", Flt64, 1, 0, {}, 0, 1e300, Flt32, false, 0, 0, 0, 0, 0,
       std::numeric_limits<double>::infinity(), 0},
      // Clip rule: window 0..100.
      {"75 inside the window stays, no bit", Flt64, 75, 0, {}, 0, 1, Flt64, true, 0, 100, 10, 50, 0, 75, 0},
      {"120 outside within the fills: bit 1", Flt64, 120, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 0, 120, 1},
      {"160 above the high fill: 150, bit 4", Flt64, 160, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 0, 150, 4},
      {"-60 below the low fill: -50, bit 2", Flt64, -60, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 0, -50, 2},
      {"equal to lo is outside", Flt64, 0, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 0, 0, 1},
      {"equal to hi is outside", Flt64, 100, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 0, 100, 1},
      {"high fill first when it lies below the low fill", Flt64, 120, 0, {}, 0, 1, Flt64, true, 0, 100, 200, 110, 0, 110, 4},
      {"1 + 2^-30 stored as float 1 is outside", Flt64, 1 + p30, 0, {}, 0, 1, Flt32, true, 1, 100, 0, 10, 0, 1, 1},
      {"double 1 + 2^-30 is inside", Flt64, 1 + p30, 0, {}, 0, 1, Flt64, true, 1, 100, 0, 10, 0, 1 + p30, 0},
      {"float 0.1 lies above the double 0.1: bit 4", Flt64, 0.1, 0, {}, 0, 1, Flt32, true, -1, 0.05, -5, 0.1, 0,
       double(0.1f), 4},
      {"double 0.1 keeps its value: bit 1", Flt64, 0.1, 0, {}, 0, 1, Flt64, true, -1, 0.05, -5, 0.1, 0, 0.1, 1},
      {"a float beyond its range is +inf, then the high fill", Flt64, 1e300, 0, {}, 0, 1, Flt32, true, 0, 100, -50, 150, 0, 150, 4},
      {"bits only ORed: 2 then 4 gives 6", Flt64, 160, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 2, 150, 6},
      {"8 and then 2 gives 10", Flt64, -60, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 8, -50, 10},
      {"inside keeps an earlier 4", Flt64, 50, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 4, 50, 4},
      {"NaN stays with no bit", Flt64, kNaN, 0, {}, 0, 1, Flt64, true, 0, 100, -50, 150, 0, kNaN, 0},
      {"lo not below hi puts every value outside", Flt64, 50, 0, {}, 0, 1, Flt64, true, 100, 0, -50, 150, 0, 50, 1},
  };
  for (const SExample& e : cases) {
    SCOPED_TRACE(e.what);
    // Eight bytes hold the widest element type used in the table.
    unsigned char src[8] = {}, dst[8] = {};
    WriteSource(src, e.srcType, e.x, e.xi);
    // A copy, because the cases are const and the clipping form writes to the byte. The other form
    // never receives it, so there wantFlag simply equals flagIn.
    unsigned char flag = e.flagIn;
    const STypedData d{dst, e.dstType}, s{src, e.srcType};
    const double* c = e.c.empty() ? nullptr : e.c.data();
    // The overload is chosen by the arguments: a status byte pointer after the source, with the
    // window and fills after the count, selects clipping.
    const bool ok = e.clip ? ToRadiance(d, s, &flag, 1, e.lo, e.hi, e.loFill, e.hiFill, c, e.order,
                                        e.offset, e.scale)
                           : ToRadiance(d, s, 1, c, e.order, e.offset, e.scale);
    ASSERT_TRUE(ok);
    EXPECT_TRUE(SameValue(ReadDest(dst, e.dstType), e.want)) << ReadDest(dst, e.dstType);
    EXPECT_EQ(flag, e.wantFlag);
    // The single value gives the same double before any rounding into float.
    if (e.srcType == Flt64 && !e.clip && e.dstType == Flt64) {
      EXPECT_TRUE(SameValue(ToRadiance(e.x, c, e.order, e.offset, e.scale), e.want));
    }
  }
}

// With nothing to leave in place, the single-value form returns 0 for these orders, whereas the
// array forms keep the destination element. The null coefficients show that they are not read, and
// INT_MIN covers the far end of the range.
TEST(ToRadianceExamples, SingleValueBelowOrderMinusTwoIsZero) {
  for (int order : {-3, -100, INT_MIN}) EXPECT_EQ(ToRadiance(5.0, nullptr, order, 1.0, 2.0), 0.0);
  const double c[] = {10, 1};
  // 1 x 5 x 2 + 10 = 20 here, against (10 + 5) x 2 = 30 for order -2 on the next line.
  EXPECT_EQ(ToRadiance(5.0, c, -1, 0.0, 2.0), 20.0);  // offset 0: c1 x s + c0
  EXPECT_EQ(ToRadiance(5.0, c, -2, 0.0, 2.0), 30.0);  // offset 0: (c0 + c1 x) s
  const double square[] = {0, 0, 1};
  EXPECT_EQ(ToRadiance(5e4, square, 2, 0.0, 1.0), 2.5e9);
}

TEST(ToRadianceExamples, IndexListSevenSevenTwoReadsItsSourcesAndOffsets) {
  std::vector<double> src(10), offsets(10);
  for (int i = 0; i < 10; ++i) {
    // Source and offset rise together, so their difference is 100 at every index. An offset taken
    // by list position instead of by source index would show at once: the first result would be
    // 107 - 0 = 107.
    src[size_t(i)] = 100.0 + i;
    offsets[size_t(i)] = i;
  }
  const unsigned idx[] = {7, 7, 2};
  const double c[] = {0, 1};
  double dst[3] = {};
  // The 8 in the middle is an earlier bit that must survive. The array has one byte per list
  // position, so a byte looked up by source index 7 would lie outside it.
  unsigned char flags[3] = {0, 8, 0};
  ASSERT_TRUE(ToRadiance(STypedData{dst, Flt64}, STypedData{src.data(), Flt64}, idx, 3, c, -2,
                         offsets.data(), 1.0));
  EXPECT_EQ(Values(dst), (std::vector<double>{100, 100, 100}));
  // Clipping: each list position has its own status byte.
  ASSERT_TRUE(ToRadiance(STypedData{dst, Flt64}, STypedData{src.data(), Flt64}, flags, idx, 3,
                         0.0, 105.0, 0.0, 106.0, c, 1, offsets.data(), 1.0));
  // Order 1 ignores the offsets, so the values are 107, 107 and 102. 107 is past the window's 105
  // and above the high fill, so it becomes 106 with bit 4, which joins the earlier 8 to make 12.
  // 102 is inside and sets nothing. The repeated index is converted once for each position.
  EXPECT_EQ(Values(dst), (std::vector<double>{106, 106, 102}));
  EXPECT_EQ(Values(flags), (std::vector<unsigned char>{4, 12, 0}));
}

TEST(ToRadianceExamples, PresetsTakeTheirOwnRulesAndOrderMinusThreeKeepsTheElement) {
  const short src[] = {10, 10, 10};
  const unsigned char map[] = {0, 1, 2};
  const double c0[] = {0, 1};
  // Null tables are fine for presets 1 and 2, because neither order 0 nor an order below -2 reads
  // coefficients.
  const double* coeffs[] = {c0, nullptr, nullptr};
  const int orders[] = {1, 0, -3};
  const double scales[] = {2, 3, 4};
  const double offsets[] = {0, 0, 0};
  float dst[3] = {-1, -1, -1};
  ASSERT_TRUE(ToRadiance(STypedData{dst, Flt32}, STypedData{const_cast<short*>(src), Int16}, map,
                         3, coeffs, orders, offsets, scales, 3));
  // Preset 0 gives 10 x 2 = 20, preset 1 gives 10 x 3 = 30, and preset 2 with order -3 leaves the
  // -1 that was there.
  EXPECT_EQ(Values(dst), (std::vector<float>{20, 30, -1}));

  // Through an index list: idx 5 with presetMap[5] = 2 takes preset 2.
  const short wide[6] = {0, 0, 0, 0, 0, 7};
  // The map is read at the source index, not at the list position: entry 5 holds 1, so scale 3
  // applies and 7 x 3 = 21 goes to dst[0]. Entry 0 would have picked scale 2 and given 14.
  const unsigned char wideMap[6] = {0, 0, 0, 0, 0, 1};
  const unsigned idx[] = {5};
  ASSERT_TRUE(ToRadiance(STypedData{dst, Flt32}, STypedData{const_cast<short*>(wide), Int16}, idx,
                         wideMap, 1, coeffs, orders, offsets, scales, 3));
  EXPECT_EQ(dst[0], 21.0f);

  // Clipping per preset: a preset below order -2 leaves a value outside its window, and its
  // status byte, as they were (the clipping Parts hold over the summary that would test it).
  const double lo[] = {0, 0, 0}, hi[] = {50, 500, 1}, loFill[] = {-1, -1, -1}, hiFill[] = {15, 15, 0.5};
  double out[3] = {0, 0, 99};
  unsigned char flags[3] = {0, 0, 0};
  ASSERT_TRUE(ToRadiance(STypedData{out, Flt64}, STypedData{const_cast<short*>(src), Int16}, flags,
                         map, 3, lo, hi, loFill, hiFill, coeffs, orders, offsets, scales, 3));
  EXPECT_EQ(Values(out), (std::vector<double>{20, 30, 99}));
  EXPECT_EQ(Values(flags), (std::vector<unsigned char>{0, 0, 0}));
}

TEST(ToRadianceExamples, OrdersBelowMinusTwoTouchNothingEvenWithNullArrays) {
  for (int order : {-3, -100, INT_MIN}) {
    float dst[4] = {1, 2, 3, 4};
    unsigned char flags[4] = {9, 9, 9, 9};
    // The source is null although the count is 4, so the call must return before it reads an
    // element. The typed null selects the form with an array of offsets; the clipping call below
    // uses the constant offset.
    EXPECT_TRUE(ToRadiance(STypedData{dst, Flt32}, STypedData{nullptr, UInt16}, 4, nullptr, order,
                           static_cast<const double*>(nullptr), 1.0));
    EXPECT_TRUE(ToRadiance(STypedData{dst, Flt32}, STypedData{nullptr, UInt16}, flags, 4, 0, 1, 0, 1,
                           nullptr, order, 0.0, 1.0));
    EXPECT_EQ(dst[0], 1.0f);
    EXPECT_EQ(dst[3], 4.0f);
    EXPECT_EQ(flags[0], 9);
  }
}

TEST(ToRadianceExamples, NullOffsetsEqualZeroOffsetsAndScaleZero) {
  const unsigned short src[] = {0, 3, 65535};
  const double zeros[] = {0, 0, 0};
  const double c[] = {5, 2};
  // Only these two orders use the offset, so only they can tell a null array from an array of
  // zeros.
  for (int order : {-1, -2}) {
    double a[3], b[3];
    ASSERT_TRUE(ToRadiance(STypedData{a, Flt64}, STypedData{const_cast<unsigned short*>(src), UInt16},
                           3, c, order, static_cast<const double*>(nullptr), 1.5));
    ASSERT_TRUE(ToRadiance(STypedData{b, Flt64}, STypedData{const_cast<unsigned short*>(src), UInt16},
                           3, c, order, zeros, 1.5));
    // Compares the bits, which is stricter than ==. For the count 3 both arrays hold 5 + 2 x 3 x
    // 1.5 = 14 at order -1 and (5 + 6) x 1.5 = 16.5 at order -2.
    EXPECT_EQ(std::memcmp(a, b, sizeof a), 0);
    ASSERT_TRUE(ToRadiance(STypedData{a, Flt64}, STypedData{const_cast<unsigned short*>(src), UInt16},
                           3, c, order, 0.0, 0.0));
    // A zero scale removes only what it multiplies: order -1 keeps c0 = 5, while order -2 drops to
    // 0.
    for (double v : a) EXPECT_EQ(v, order == -1 ? 5.0 : 0.0);
  }
}

// The arguments of every form; the per-preset tables have presetCount entries.
struct SFormArgs {
  // The tests fill this struct by position, so moving or inserting a member shifts their
  // arguments, and neighbours of the same pointer type would still compile. With the defaults
  // alone there is nothing to convert and no table to read.
  unsigned n = 0;
  const double* coeffs = nullptr;
  const double* const* presetCoeffs = nullptr;
  const int* orders = nullptr;
  const double* offsets = nullptr;          // one calibration's array, or the per-preset values
  const double* const* presetArrays = nullptr;
  const double* scales = nullptr;
  const double* window = nullptr;           // per-preset bounds (all four the same table)
  const unsigned* idx = nullptr;
  const unsigned char* map = nullptr;
  unsigned char* flags = nullptr;
  unsigned presetCount = 0;
  // Last, so that the positional lists can leave it out. The default 1 is a plain polynomial; a
  // test that wants the one-calibration forms to write nothing sets it below -2.
  int order = 1;  // of the one-calibration forms
};

// The results of the sixteen forms, in their order.
std::vector<bool> CallEveryForm(STypedData d, STypedData s, const SFormArgs& a) {
  const double* w = a.window;
  const unsigned n = a.n, pc = a.presetCount;
  const int o = a.order;
  return {
      ToRadiance(d, s, n, a.coeffs, o, a.offsets, 1.0),
      ToRadiance(d, s, n, a.coeffs, o, 0.0, 1.0),
      ToRadiance(d, s, a.map, n, a.presetCoeffs, a.orders, a.presetArrays, a.scales, pc),
      ToRadiance(d, s, a.map, n, a.presetCoeffs, a.orders, a.offsets, a.scales, pc),
      ToRadiance(d, s, a.idx, n, a.coeffs, o, a.offsets, 1.0),
      ToRadiance(d, s, a.idx, n, a.coeffs, o, 0.0, 1.0),
      ToRadiance(d, s, a.idx, a.map, n, a.presetCoeffs, a.orders, a.presetArrays, a.scales, pc),
      ToRadiance(d, s, a.idx, a.map, n, a.presetCoeffs, a.orders, a.offsets, a.scales, pc),
      ToRadiance(d, s, a.flags, n, 0, 1, 0, 1, a.coeffs, o, a.offsets, 1.0),
      ToRadiance(d, s, a.flags, n, 0, 1, 0, 1, a.coeffs, o, 0.0, 1.0),
      ToRadiance(d, s, a.flags, a.map, n, w, w, w, w, a.presetCoeffs, a.orders, a.presetArrays,
                 a.scales, pc),
      ToRadiance(d, s, a.flags, a.map, n, w, w, w, w, a.presetCoeffs, a.orders, a.offsets,
                 a.scales, pc),
      ToRadiance(d, s, a.flags, a.idx, n, 0, 1, 0, 1, a.coeffs, o, a.offsets, 1.0),
      ToRadiance(d, s, a.flags, a.idx, n, 0, 1, 0, 1, a.coeffs, o, 0.0, 1.0),
      ToRadiance(d, s, a.flags, a.idx, a.map, n, w, w, w, w, a.presetCoeffs, a.orders,
                 a.presetArrays, a.scales, pc),
      ToRadiance(d, s, a.flags, a.idx, a.map, n, w, w, w, w, a.presetCoeffs, a.orders, a.offsets,
                 a.scales, pc),
  };
}

// Every form with a supported pair and n = 0, all pointers null: true, nothing touched.
TEST(ToRadianceRefusals, NothingToConvertWithNullPointersIsTrue) {
  // The count is 0 in every form, so even order 1 with null coefficients and a preset count of 0
  // has nothing to look up.
  for (bool ok : CallEveryForm(STypedData{nullptr, Flt32}, STypedData{nullptr, UInt16}, {}))
    EXPECT_TRUE(ok);
}

// Every form refuses an unsupported pair before reading or writing anything.
TEST(ToRadianceRefusals, UnsupportedPairsLeaveACanaryUntouched) {
  struct SPairCase {
    EDataType dst, src;
  };
  std::vector<SPairCase> pairs;
  // An integer destination is refused with each of these source types. The next loop takes 7, 10
  // and 14 again to show that those are refused with a float or double destination as well.
  for (uint32_t s : {0u, 1u, 3u, 7u, 8u, 9u, 10u, 14u}) pairs.push_back({UInt16, EDataType(s)});
  for (uint32_t s : {7u, 10u, 14u})
    for (EDataType d : {Flt32, Flt64}) pairs.push_back({d, EDataType(s)});
  pairs.push_back({InvalidDataType, Flt64});
  pairs.push_back({EDataType(0xFFFFFFFF), Flt64});
  // From here on the arguments are made plausible, with a count of 4 and a map that stays within
  // its one preset, so that the type pair is the reason for the refusal.
  const double c[] = {1, 2, 3, 4, 5, 6};
  const double* coeffs[] = {c};
  const int orders[] = {1};
  const double scales[] = {1}, values[] = {0};
  const double* arrays[] = {nullptr};
  const unsigned idx[] = {0, 1, 2, 3};
  const unsigned char map[] = {0, 0, 0, 0};
  for (const SPairCase& p : pairs) {
    SCOPED_TRACE(std::to_string(p.dst) + " from " + std::to_string(p.src));
    // Four doubles, so the canary covers four elements of either floating type. Its first and last
    // entries are checked after all sixteen calls.
    double canary[4] = {1, 2, 3, 4};
    unsigned char flags[4] = {7, 7, 7, 7};
    double src[4] = {5, 6, 7, 8};
    // values doubles as the offsets and as all four window tables, which is enough because nothing
    // may be read before the refusal.
    const SFormArgs a{4, c, coeffs, orders, values, arrays, scales, values, idx, map, flags, 1};
    for (bool ok : CallEveryForm(STypedData{canary, p.dst}, STypedData{src, p.src}, a))
      EXPECT_FALSE(ok);
    EXPECT_EQ(canary[0], 1);
    EXPECT_EQ(canary[3], 4);
    EXPECT_EQ(flags[0], 7);
  }
}

// A preset number past the tables is refused before anything is written, in the forms with
// and without an index list.
TEST(ToRadianceRefusals, PresetNumbersPastTheTablesAreRefused) {
  const float src[] = {1, 2, 3};
  // The last entry names preset 2 while the tables hold only 0 and 1. The first two elements could
  // be converted, so an unchanged dst[0] shows that the whole map is checked before the first
  // write.
  const unsigned char map[] = {0, 1, 2};
  const double c[] = {0, 1};
  const double* coeffs[] = {c, c};
  const int orders[] = {1, 1};
  const double scales[] = {1, 1}, values[] = {0, 0};
  const double* arrays[] = {nullptr, nullptr};
  float dst[3] = {9, 9, 9};
  unsigned char flags[3] = {5, 5, 5};
  const STypedData d{dst, Flt32}, s{const_cast<float*>(src), Flt32};
  const unsigned all[] = {0, 1, 2}, firstTwo[] = {0, 1};
  // The one-calibration forms run with an order that writes nothing.
  SFormArgs a{3, c, coeffs, orders, values, arrays, scales, values, all, map, flags, 2};
  // These forms ignore the map and return true. At order 1 they would fill dst and hide whether a
  // per-preset form had written to it.
  a.order = -3;
  const std::vector<bool> results = CallEveryForm(d, s, a);
  for (size_t form = 1; form <= 16; ++form)
    EXPECT_EQ(results[form - 1], ((form - 1) & 2) == 0) << form;
  EXPECT_EQ(dst[0], 9.0f);
  EXPECT_EQ(dst[2], 9.0f);
  EXPECT_EQ(flags[0], 5);
  // The index list reads only presets 0 and 1 of the map.
  EXPECT_TRUE(ToRadiance(d, s, firstTwo, map, 2, coeffs, orders, arrays, scales, 2));
  // Elements 0 and 1 convert to 1 and 2. The bad map entry belongs to element 2, which the list
  // does not name, so it does not cause a refusal.
  EXPECT_EQ(Values(dst), (std::vector<float>{1, 2, 9}));
}

// The table builder: its range edges, order below -2 with and without clipping, and every
// entry equal to the single value rounded to float.
TEST(CountsToRadiance, RangesAndOrdersBelowMinusTwo) {
  // Both ends of the range are included, so counts 0 to 65535 need 65536 entries. The -7 and the 9
  // are marks that show which entries were written.
  std::vector<float> lut(65536, -7.0f);
  std::vector<unsigned char> flags(65536, 9);
  const double c[] = {0.5, 0.001, 1e-9};
  ASSERT_TRUE(reduce::CountsToRadiance(0, 65535, lut.data(), flags.data(), false, 0, 0, 0, 0, c,
                                       2, 0, 1.25));
  // The counter is 32 bits wide because a 16-bit one would wrap before reaching 65536. ASSERT
  // stops at the first wrong entry instead of reporting thousands.
  for (uint32_t i = 0; i < 65536; ++i)
    ASSERT_EQ(lut[i], static_cast<float>(ToRadiance(double(i), c, 2, 0, 1.25))) << i;
  // Without clipping the builder still writes the flags, clearing each to 0.
  for (unsigned char f : flags) ASSERT_EQ(f, 0);

  // first 100, last 99: empty, true, nothing written.
  std::vector<float> probe(4, -7.0f);
  std::vector<unsigned char> probeFlags(4, 9);
  EXPECT_TRUE(reduce::CountsToRadiance(100, 99, probe.data(), probeFlags.data(), false, 0, 0, 0, 0,
                                       c, 2, 0, 1));
  EXPECT_TRUE(reduce::CountsToRadiance(65535, 0, probe.data(), probeFlags.data(), true, 0, 1, 0, 1,
                                       c, 2, 0, 1));
  EXPECT_EQ(probe[0], -7.0f);
  EXPECT_EQ(probeFlags[0], 9);

  // Order below -2: without clipping the table stays and the flags are cleared; with
  // clipping both stay.
  EXPECT_TRUE(reduce::CountsToRadiance(10, 13, probe.data(), probeFlags.data(), false, 0, 0, 0, 0,
                                       nullptr, -3, 0, 1));
  EXPECT_EQ(probe[3], -7.0f);
  EXPECT_EQ(probeFlags[3], 0);
  // The call before cleared these bytes, so they are marked again before the clipping call.
  probeFlags.assign(4, 9);
  EXPECT_TRUE(reduce::CountsToRadiance(10, 13, probe.data(), probeFlags.data(), true, 0, 100, 0,
                                       100, nullptr, -3, 0, 1));
  EXPECT_EQ(probe[3], -7.0f);
  EXPECT_EQ(probeFlags[3], 9);

  // A single count, with a one-entry table and flag.
  float one = 0;
  unsigned char oneFlag = 3;
  const double example[] = {10, 1};
  EXPECT_TRUE(reduce::CountsToRadiance(5, 5, &one, &oneFlag, false, 0, 0, 0, 0, example, -2, 1, 2));
  // (10 + 1 x (5 - 1)) x 2 = 28, the same numbers as the order -2 example of the array form. The
  // flag's earlier 3 is replaced by 0.
  EXPECT_EQ(one, 28.0f);
  EXPECT_EQ(oneFlag, 0);
}

TEST(CountsToRadiance, ClippingSetsEachFlagFromTheStoredFloat) {
  // Order 0, scale 1: entry i holds the count first + i; window (2, 6), fills 1 and 7.
  std::vector<float> lut(9, -1.0f);
  // Every bit starts set, so the exact values expected below show that the builder assigns its
  // flags, whereas the array forms OR into theirs.
  std::vector<unsigned char> flags(9, 0xFF);
  ASSERT_TRUE(reduce::CountsToRadiance(0, 8, lut.data(), flags.data(), true, 2, 6, 1, 7, nullptr,
                                       0, 0, 1));
  const float wantValue[] = {1, 1, 2, 3, 4, 5, 6, 7, 7};
  // Count 0 is below the low fill, so it becomes 1 with bit 2. Count 1 equals that fill and keeps
  // its value with bit 1, as do the window edges 2 and 6 and the high fill 7. Count 8 is above it
  // and becomes 7 with bit 4. Only 3, 4 and 5 are strictly inside.
  const unsigned char wantFlag[] = {2, 1, 1, 0, 0, 0, 1, 1, 4};
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(lut[i], wantValue[i]) << i;
    EXPECT_EQ(flags[i], wantFlag[i]) << i;
  }
  // A double just below hi whose float rounds to hi lies outside.
  float v = 0;
  unsigned char f = 0;
  // Floats just below 1 are 2^-24 apart, so 1 - 2^-40 rounds to 1.0f. Used as the scale of count 1
  // at order 0, it makes the double product fall inside the window and the stored float land on
  // hi, which gives bit 1.
  const double justBelow = 1.0 - std::ldexp(1.0, -40);
  ASSERT_TRUE(reduce::CountsToRadiance(1, 1, &v, &f, true, 0, 1, -5, 5, nullptr, 0, 0, justBelow));
  EXPECT_EQ(v, 1.0f);
  EXPECT_EQ(f, 1);
}

}  // namespace
}  // namespace zvk
