/*
 * Checks ApplyLUT, which turns each source element into a table index clamped to a range and
 * stores that entry converted to the destination type, with an optional status byte from a
 * parallel table. CheckCall drives the four call forms over pairs of types and compares each
 * element with LutReferenceIndex and LutReferenceStore, on data from MakeTables, MakeSource and
 * MakeIndex. Other tests use hand-worked values for rounding, wrapping, short tables and index
 * lists. The rest cover refusals: a refused call must leave destination and status untouched, so
 * validation has to come before the first write.
 */
#include "zvk/reduce/ApplyLUT.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "KernelReference.h"
#include "PairTypes.h"

namespace {

using namespace zvk;
using namespace zvk::test;

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// A value table whose entries reach every store case (fractions, negatives, values beyond
// each intermediate, infinities, NaN) and a status table of distinct bytes.
struct STables {
  // Both tables have 65536 entries, one for each value an unsigned short bound can take, so no
  // range can index past them.
  std::vector<float> values;
  std::vector<unsigned char> status;
};

// Every third entry is a special value and the others grow with the index, positive at odd and
// negative at even positions. With salt 0, entry 0 is 300.7, entry 1 is 1.25, entry 2 is -1.5 and
// entry 3 is the second special, -1.5. The salt shifts the whole pattern, so tables for different
// presets disagree at the same index and a mixed-up preset shows.
STables MakeTables(size_t salt) {
  const float specials[] = {300.7f, -1.5f,  2.9f,   -2.9f,  1e10f,  -1e10f, 3e9f,
                            kNaN,   kInf,   -kInf,  0x1p63f, 0x1p64f, 1e20f, 65535.5f,
                            0.5f,   -0.5f,  40000.0f, -40000.0f, 0x1p31f, -0x1p31f, 5e9f};
  STables t{std::vector<float>(65536), std::vector<unsigned char>(65536)};
  for (size_t k = 0; k < t.values.size(); ++k) {
    const size_t m = k + salt;
    t.values[k] = (m % 3 == 0) ? specials[(m / 3) % std::size(specials)]
                               : static_cast<float>(m) * (m % 2 ? 1.25f : -0.75f);
    // 31 is odd, so 256 neighbouring entries get 256 different bytes before the pattern repeats; a
    // status read from a nearby wrong index is noticed.
    t.status[k] = static_cast<unsigned char>(m * 31 + 7);
  }
  return t;
}

// Clamping bounds for the table index. lo may be greater than hi, and the result is still defined;
// the worked cases further down show how.
struct SRange {
  unsigned short lo;
  unsigned short hi;
};

// The full range, two narrower ones, a reversed one and one that sends every element to entry 0.
const SRange kRanges[] = {{0, 65535}, {0, 16383}, {10, 200}, {5, 2}, {0, 0}};

STypedArray MakeSource(EDataType type, size_t n) {
  const std::vector<double> values = EdgeValues(type);
  STypedArray src(type, n);
  // The stride of 7 mixes the edge values instead of repeating them in order. It reaches all of
  // them only when their number is not a multiple of 7 and n is large enough.
  for (size_t i = 0; i < n; ++i) src.set(i, values[(i * 7) % values.size()]);
  return src;
}

std::vector<unsigned int> MakeIndex(size_t n) {
  std::vector<unsigned int> index(n);
  // Distinct positions result as long as n is not a multiple of 13, which holds for the 111 and
  // 32805 elements used below. For 111 the list starts 5, 18, 31. With n = 0 the loop does not
  // run, so there is no modulo by zero.
  for (size_t i = 0; i < n; ++i) index[i] = static_cast<unsigned int>((i * 13 + 5) % n);
  return index;
}

// Two independent choices: whether an index list picks the source elements, and whether each
// element picks its own table through a preset map.
enum class EForm { Plain, Indexed, Preset, PresetIndexed };

struct SCall {
  EForm form;
  bool status;
  SRange range;
};

// Runs one dispatcher call over the source and compares destination and status with the
// reference, element by element.
void CheckCall(EDataType dstType, const STypedArray& srcIn, const std::vector<STables>& tables,
               const SCall& call) {
  const size_t n = srcIn.size();
  STypedArray src = srcIn;
  STypedArray dst(dstType, n);
  // The fill byte lets the comparison detect a status write that was not asked for.
  std::vector<unsigned char> status(n, 0xEE);
  const std::vector<unsigned int> index = MakeIndex(n);
  std::vector<unsigned char> presetMap(n);
  // The i / 3 term breaks the period of three: the map starts 0, 2, 1, 1, 0, 2, 2. Values go up to
  // 2, so the preset forms need three tables.
  for (size_t i = 0; i < n; ++i) presetMap[i] = static_cast<unsigned char>((i * 5 + i / 3) % 3);
  std::vector<const float*> valuePtrs;
  std::vector<const unsigned char*> statusPtrs;
  for (const STables& t : tables) {
    valuePtrs.push_back(t.values.data());
    statusPtrs.push_back(t.status.data());
  }
  // Status array and status table become null together, because a status array without a table is
  // refused.
  unsigned char* statusOut = call.status ? status.data() : nullptr;
  const unsigned char* statusTable = call.status ? tables[0].status.data() : nullptr;
  const auto count = static_cast<unsigned int>(n);
  const auto presets = static_cast<unsigned int>(tables.size());
  bool ok = false;
  switch (call.form) {
    case EForm::Plain:
      ok = reduce::ApplyLUT(src.typed(), dst.typed(), statusOut, count, tables[0].values.data(),
                            statusTable, call.range.lo, call.range.hi);
      break;
    case EForm::Indexed:
      ok = reduce::ApplyLUT(src.typed(), dst.typed(), statusOut, index.data(), count,
                            tables[0].values.data(), statusTable, call.range.lo, call.range.hi);
      break;
    case EForm::Preset:
      ok = reduce::ApplyLUT(src.typed(), presetMap.data(), dst.typed(), statusOut, count,
                            valuePtrs.data(), call.status ? statusPtrs.data() : nullptr,
                            call.range.lo, call.range.hi, presets);
      break;
    case EForm::PresetIndexed:
      ok = reduce::ApplyLUT(src.typed(), presetMap.data(), dst.typed(), statusOut, index.data(),
                            count, valuePtrs.data(), call.status ? statusPtrs.data() : nullptr,
                            call.range.lo, call.range.hi, presets);
      break;
  }
  // A failed assertion leaves only this helper, so the caller goes on to its next combination.
  ASSERT_TRUE(ok);
  const bool indexed = call.form == EForm::Indexed || call.form == EForm::PresetIndexed;
  const bool perPreset = call.form == EForm::Preset || call.form == EForm::PresetIndexed;
  for (size_t i = 0; i < n; ++i) {
    // The index list applies to reading alone: the source value and its preset are both taken at
    // j, while destination and status are written at i. Reading the preset map at i instead would
    // pair elements with the wrong tables.
    const size_t j = indexed ? index[i] : i;
    const size_t p = perPreset ? presetMap[j] : 0;
    const size_t k = LutReferenceIndex(src.type, src.at(j), call.range.lo, call.range.hi);
    const uint64_t want = LutReferenceStore(dstType, tables[p].values[k]);
    const unsigned char wantStatus = call.status ? tables[p].status[k] : 0xEE;
    // Stored bits are compared, not numbers, because a NaN in a floating destination would never
    // equal itself.
    if (dst.bits(i) != want || status[i] != wantStatus) {
      ADD_FAILURE() << "form " << static_cast<int>(call.form) << " range [" << call.range.lo
                    << ", " << call.range.hi << "] n " << n << " index " << i << ": got bits "
                    << dst.bits(i) << " status " << int(status[i]) << ", want " << want
                    << " status " << int(wantStatus);
      // One report per call is enough; a systematic error would otherwise print a line for every
      // element.
      return;
    }
  }
}

// Parameters name the pair destination first, as everywhere in these tests.
class LutPairs : public ::testing::TestWithParam<SPair> {};
INSTANTIATE_TEST_SUITE_P(EveryPair, LutPairs, ::testing::ValuesIn(AllPairs()), PairName);

TEST_P(LutPairs, EveryFormMatchesTheReference) {
  const EDataType kSrc = GetParam().src;
  const EDataType kDst = GetParam().dst;
  const std::vector<STables> tables = {MakeTables(0), MakeTables(11), MakeTables(23)};
  // 111 elements leave a remainder after any vector width of two or more lanes that is a power of
  // two, so the tail of a loop runs too. The large source below goes past two multiples of 16384
  // and has 37 elements left over.
  const STypedArray small = MakeSource(kSrc, 37 * 3);
  const STypedArray large = MakeSource(kSrc, 2 * 16384 + 37);
  for (EForm form : {EForm::Plain, EForm::Indexed, EForm::Preset, EForm::PresetIndexed}) {
    for (bool status : {false, true}) {
      for (const SRange& range : kRanges) CheckCall(kDst, small, tables, {form, status, range});
    }
    CheckCall(kDst, large, tables, {form, true, kRanges[0]});
  }
}

TEST_P(LutPairs, TheTablesHoldTheMembersThatTheDispatchersCall) {
  const EDataType kSrc = GetParam().src;
  const EDataType kDst = GetParam().dst;
  const STables t = MakeTables(3);
  STypedArray src = MakeSource(kSrc, 29);
  STypedArray viaTable(kDst, 29);
  STypedArray viaDispatcher(kDst, 29);
  // The function table is indexed with the source type as tens and the destination type as units,
  // so source 3 and destination 4 would use entry 34. Renumbering EDataType or swapping the two
  // would call a function for another pair.
  reduce::vecApplyLUT[kSrc * 10 + kDst](src.data(), viaTable.data(), nullptr, 29,
                                        t.values.data(), nullptr, 0, 65535);
  ASSERT_TRUE(reduce::ApplyLUT(src.typed(), viaDispatcher.typed(), nullptr, 29, t.values.data(),
                               nullptr, 0, 65535));
  EXPECT_EQ(viaTable.bytes, viaDispatcher.bytes);
}

// Worked values: index selection of floating sources and the store of table values.
TEST(ApplyLUT, SelectsAndStoresAsTheRulesSay) {
  // Each entry holds its own index, so the value that comes out tells which entry was selected.
  std::vector<float> table(65536);
  for (size_t k = 0; k < table.size(); ++k) table[k] = static_cast<float>(k);
  struct SIndexCase {
    double x;
    unsigned short lo, hi;
    float want;
  };
  // Floating sources round to nearest with halves going up, then clamp. 2.4999999 selects 3
  // because selection works in float precision, where that number becomes 2.5. NaN selects entry 0
  // even when lo is 9. The lower bound is tested first, which settles the reversed range 5 to 2: 1
  // and 3 are below 5 and give 5, while 5 and 100 are not below 5 but above 2 and give 2.
  const SIndexCase indexCases[] = {
      {2.5, 0, 65535, 3},       {2.49, 0, 65535, 2},     {-3.0, 0, 65535, 0},
      {1e5, 0, 65535, 65535},   {kInf, 0, 100, 100},     {-kInf, 7, 100, 7},
      {kNaN, 9, 100, 0},        {1, 5, 2, 5},            {3, 5, 2, 5},
      {5, 5, 2, 2},             {100, 5, 2, 2},          {2.4999999, 0, 65535, 3},
  };
  for (const SIndexCase& c : indexCases) {
    double x = c.x;
    float out = -1;
    ASSERT_TRUE(reduce::ApplyLUT({&x, Flt64}, {&out, Flt32}, nullptr, 1, table.data(), nullptr,
                                 c.lo, c.hi));
    EXPECT_EQ(out, c.want) << "source " << c.x << " range [" << c.lo << ", " << c.hi << "]";
  }
  uint8_t seven = 7;
  float out = -1;
  // Integer sources are clamped as well: 7 lies below lo and reads entry 10.
  reduce::ApplyLUT({&seven, UInt8}, {&out, Flt32}, nullptr, 1, table.data(), nullptr, 10, 20);
  EXPECT_EQ(out, 10.0f);

  struct SStoreCase {
    EDataType dst;
    float w;
    uint64_t want;
  };
  // Table values are cut toward zero, unlike the rounding of sources, and integers then wrap to
  // the destination width: 300.7 becomes 300 and 300 - 256 = 44, and -1.5 becomes -1, stored as
  // 255. NaN gives 0 in Int16 but the top bit alone in UInt64, and 2^64 gives 0 there. These
  // results are fixed here because a plain C++ cast leaves out-of-range floats undefined.
  const SStoreCase storeCases[] = {
      {UInt8, 300.7f, 44},          {UInt8, -1.5f, 255},
      {Int8, -1.5f, 0xFF},          {Int32, 0x1p31f, 0x80000000u},
      {UInt32, -1.0f, 0xFFFFFFFFu}, {UInt64, -1.0f, ~uint64_t{0}},
      {Int16, kNaN, 0},             {Int16, 2.9f, 2},
      {Int64, -2.9f, ~uint64_t{1}}, {UInt64, 0x1p64f, 0},
      {UInt64, kNaN, uint64_t{1} << 63}, {UInt64, 0x1p63f, uint64_t{1} << 63},
  };
  for (const SStoreCase& c : storeCases) {
    // A single entry is enough, since source 0 and the range 0 to 0 can only select entry 0.
    const float entry[1] = {c.w};
    uint16_t zero = 0;
    STypedArray dst(c.dst, 1);
    reduce::ApplyLUT({&zero, UInt16}, dst.typed(), nullptr, 1, entry, nullptr, 0, 0);
    EXPECT_EQ(dst.bits(0), c.want) << TypeName(c.dst) << " from " << c.w;
  }
}

TEST(ApplyLUT, AnIndexListReadsTheSourceAndWritesPacked) {
  const uint16_t src[5] = {0, 1, 2, 3, 4};
  const float table[5] = {10, 11, 12, 13, 14};
  const unsigned char status[5] = {20, 21, 22, 23, 24};
  // Position 4 occurs twice and three positions are left out, so the output follows the list's
  // length and order, not those of the source.
  const unsigned int index[3] = {4, 0, 4};
  float dst[3] = {};
  unsigned char st[3] = {};
  ASSERT_TRUE(reduce::ApplyLUT({const_cast<uint16_t*>(src), UInt16}, {dst, Flt32}, st, index, 3,
                               table, status, 0, 4));
  EXPECT_EQ(dst[0], 14);
  EXPECT_EQ(dst[1], 10);
  EXPECT_EQ(dst[2], 14);
  EXPECT_EQ(st[0], 24);
  EXPECT_EQ(st[1], 20);
}

// Tables only max(lo, hi) + 1 entries long, each in an allocation of its own so that the
// address sanitizer catches any read past it: the vector loop reads whole words of the
// status table, which must stay inside it. Sources reach below lo and above hi.
TEST(ApplyLUT, ReadsShortTablesOnlyWithinThem) {
  constexpr size_t n = 2 * 16384 + 37;
  for (const SRange range : {SRange{10, 200}, SRange{200, 10}, SRange{0, 3}, SRange{1, 2}, SRange{0, 0}}) {
    // The larger bound decides the size, because a reversed range can select either end: 200 to 10
    // needs 201 entries just like 10 to 200.
    const size_t entries = size_t{std::max(range.lo, range.hi)} + 1;
    std::vector<float> table(entries);
    std::vector<unsigned char> statusTable(entries);
    for (size_t k = 0; k < entries; ++k) {
      table[k] = static_cast<float>(k) * 0.5f - 3.0f;
      statusTable[k] = static_cast<unsigned char>(k * 37 + 1);
    }
    for (const EDataType type : {UInt16, Int16, UInt8, Int8}) {
      STypedArray src(type, n);
      // The values run from -20 to 279. The cast to int comes before the subtraction, since in
      // size_t the small values would wrap to huge ones. What a narrow type makes of them does not
      // matter, because the expected index is taken from the stored element.
      for (size_t i = 0; i < n; ++i) src.set(i, static_cast<double>(static_cast<int>(i * 7 % 300) - 20));
      std::vector<float> dst(n);
      std::vector<unsigned char> status(n);
      ASSERT_TRUE(reduce::ApplyLUT(src.typed(), {dst.data(), Flt32}, status.data(),
                                   static_cast<unsigned int>(n), table.data(), statusTable.data(),
                                   range.lo, range.hi));
      for (size_t i = 0; i < n; ++i) {
        const size_t k = LutReferenceIndex(type, src.at(i), range.lo, range.hi);
        ASSERT_EQ(dst[i], table[k]) << "type " << type << " range " << range.lo << "-" << range.hi << " at " << i;
        ASSERT_EQ(status[i], statusTable[k]) << "type " << type << " range " << range.lo << "-" << range.hi << " at " << i;
      }
    }
  }
}

TEST(ApplyLUT, RefusedCallsReturnFalseAndWriteNothing) {
  uint16_t src[4] = {1, 2, 3, 4};
  const float table[8] = {};
  const float* tables[] = {table};
  const unsigned char presets[4] = {0, 0, 0, 0};
  const unsigned int index[4] = {0, 1, 2, 3};
  float dst[4] = {5, 5, 5, 5};
  // Type numbers from 10 up are refused as source or destination, in each of the four forms,
  // before any lookup by type takes place.
  EXPECT_FALSE(reduce::ApplyLUT({src, EDataType(10)}, {dst, Flt32}, nullptr, 4, table, nullptr, 0, 7));
  EXPECT_FALSE(reduce::ApplyLUT({src, UInt16}, {dst, EDataType(14)}, nullptr, index, 4, table,
                                nullptr, 0, 7));
  EXPECT_FALSE(reduce::ApplyLUT({src, EDataType(12)}, presets, {dst, Flt32}, nullptr, 4, tables,
                                nullptr, 0, 7, 1));
  EXPECT_FALSE(reduce::ApplyLUT({src, UInt16}, presets, {dst, EDataType(99)}, nullptr, index, 4,
                                tables, nullptr, 0, 7, 1));
  unsigned char status[4] = {};
  EXPECT_FALSE(reduce::ApplyLUT({src, UInt16}, {dst, Flt32}, status, 4, table, nullptr, 0, 7))
      << "a status array needs a status table";
  // The second null pointer is the index list; the indexed form cannot run without one when the
  // count is not 0.
  EXPECT_FALSE(reduce::ApplyLUT({src, UInt16}, {dst, Flt32}, nullptr, nullptr, 4, table, nullptr,
                                0, 7));
  EXPECT_EQ(dst[0], 5);
  EXPECT_EQ(dst[3], 5);
  EXPECT_TRUE(reduce::ApplyLUT({src, UInt16}, {dst, Flt32}, nullptr, 0, nullptr, nullptr, 0, 7))
      << "a count of 0 reads nothing and succeeds";
  // As a signed int this count would be negative. The call reports success and touches nothing,
  // and only for that reason are four-element arrays enough here.
  EXPECT_TRUE(reduce::ApplyLUT({src, UInt16}, {dst, Flt32}, nullptr, 0x80000000u, table, nullptr,
                               0, 7));
  EXPECT_EQ(dst[0], 5);
}

TEST(ApplyLUTPreset, APresetBeyondTheTablesRefusesTheCall) {
  std::vector<uint16_t> src(40000, 3);
  std::vector<unsigned char> presets(src.size(), 1);
  // The bad preset sits past two multiples of 16384. If presets were checked while elements were
  // being processed, earlier ones would already be written, so the map has to be checked in full
  // beforehand.
  presets[39999] = 2;  // the last element names a preset with no table
  const std::vector<float> table0(8, 1.0f), table1(8, 2.0f);
  const std::vector<unsigned char> status0(8, 0), status1(8, 1);
  const std::vector<const float*> tables = {table0.data(), table1.data()};
  const std::vector<const unsigned char*> statusTables = {status0.data(), status1.data()};
  std::vector<float> dst(src.size(), -7.0f);
  std::vector<unsigned char> status(src.size(), 9);
  std::vector<unsigned int> index(src.size());
  // The reversed list moves the bad preset to the first output element, so the refusal is tested
  // with it at both ends.
  for (size_t i = 0; i < index.size(); ++i) index[i] = static_cast<unsigned int>(index.size() - 1 - i);
  const auto n = static_cast<unsigned int>(src.size());
  EXPECT_FALSE(reduce::ApplyLUT({src.data(), UInt16}, presets.data(), {dst.data(), Flt32},
                                status.data(), n, tables.data(), statusTables.data(), 0, 7, 2));
  EXPECT_FALSE(reduce::ApplyLUT({src.data(), UInt16}, presets.data(), {dst.data(), Flt32},
                                status.data(), index.data(), n, tables.data(), statusTables.data(),
                                0, 7, 2));
  EXPECT_EQ(dst, std::vector<float>(src.size(), -7.0f));
  EXPECT_EQ(status, std::vector<unsigned char>(src.size(), 9));
  // Through an index list that never reaches the last element, the same map is fine.
  for (auto& i : index)
    if (i == index.size() - 1) i = 0;
  // Only index[0] named the last element and now reads position 0, whose preset is 1. The expected
  // value 2.0 and status 1 therefore come from the second pair of tables.
  EXPECT_TRUE(reduce::ApplyLUT({src.data(), UInt16}, presets.data(), {dst.data(), Flt32},
                               status.data(), index.data(), n, tables.data(), statusTables.data(),
                               0, 7, 2));
  EXPECT_EQ(dst[0], 2.0f);
  EXPECT_EQ(status[5], 1);
}

// A null table is refused only when a preset that the call reads has it; presets that no
// element reads may leave their entries null. Large enough to span several tasks.
TEST(ApplyLUTPreset, ANullTableOfAPresetThatOccursRefusesTheCall) {
  const size_t n = 3 * 16384 + 11;
  std::vector<uint16_t> src(n, 3);
  std::vector<unsigned char> presets(n, 0);
  // Only the last element uses preset 2, so finding it takes a scan of the whole map, and the
  // reversed index list makes it the first element read.
  presets[n - 1] = 2;  // preset 1 never occurs
  const std::vector<float> t0(8, 1.0f), t2(8, 3.0f);
  const std::vector<unsigned char> s0(8, 10), s2(8, 30);
  std::vector<unsigned int> index(n);
  for (size_t i = 0; i < n; ++i) index[i] = static_cast<unsigned int>(n - 1 - i);
  const auto count = static_cast<unsigned int>(n);
  struct SCase {
    const char* what;
    std::vector<const float*> tables;
    std::vector<const unsigned char*> statusTables;
    bool withStatus;
    bool ok;
  };
  // The first and last rows must succeed: a null entry is allowed for a preset that no element
  // uses, and a missing status table when no status is requested. The two middle rows lack a table
  // that the last element needs.
  const SCase cases[] = {
      {"unread preset without tables", {t0.data(), nullptr, t2.data()},
       {s0.data(), nullptr, s2.data()}, true, true},
      {"read preset without a value table", {t0.data(), nullptr, nullptr},
       {s0.data(), nullptr, s2.data()}, true, false},
      {"read preset without a status table", {t0.data(), nullptr, t2.data()},
       {s0.data(), nullptr, nullptr}, true, false},
      {"status table not needed without a status", {t0.data(), nullptr, t2.data()},
       {s0.data(), nullptr, nullptr}, false, true},
  };
  for (const SCase& c : cases) {
    for (bool indexed : {false, true}) {
      std::vector<float> dst(n, -7.0f);
      std::vector<unsigned char> status(n, 9);
      unsigned char* st = c.withStatus ? status.data() : nullptr;
      const bool ok =
          indexed ? reduce::ApplyLUT({src.data(), UInt16}, presets.data(), {dst.data(), Flt32},
                                     st, index.data(), count, c.tables.data(),
                                     c.statusTables.data(), 0, 7, 3)
                  : reduce::ApplyLUT({src.data(), UInt16}, presets.data(), {dst.data(), Flt32},
                                     st, count, c.tables.data(), c.statusTables.data(), 0, 7, 3);
      EXPECT_EQ(ok, c.ok) << c.what << (indexed ? ", index list" : "");
      const size_t last = indexed ? 0 : n - 1;  // the element that reads preset 2
      EXPECT_EQ(dst[last], c.ok ? 3.0f : -7.0f) << c.what;
      // n is odd, so the middle element maps to itself in the reversed list and reads preset 0 in
      // both forms. It shows that a refusal also holds back elements whose own tables are present.
      EXPECT_EQ(dst[n / 2], c.ok ? 1.0f : -7.0f) << c.what;
      if (c.withStatus) {
        EXPECT_EQ(status[last], c.ok ? 30 : 9) << c.what;
      }
    }
  }
}

TEST(ApplyLUTPreset, WithoutStatusTheStatusTablesAreNotNeeded) {
  const uint16_t src[2] = {12, 12};
  const unsigned char presets[2] = {0, 1};
  std::vector<float> t0(16384, 0.0f), t1(16384, 0.0f);
  t0[12] = 120.0f;
  t1[12] = 121.0f;
  const float* tables[] = {t0.data(), t1.data()};
  float dst[2] = {};
  // Here the whole array of status tables is null, not just an entry, which is allowed because the
  // status output is null too.
  ASSERT_TRUE(reduce::ApplyLUT({const_cast<uint16_t*>(src), UInt16}, presets, {dst, Flt32},
                               nullptr, 2, tables, nullptr, 0, 16383, 2));
  // Both sources are 12, so only the preset can make the two results differ.
  EXPECT_EQ(dst[0], 120.0f);
  EXPECT_EQ(dst[1], 121.0f);
}

}  // namespace
