// The plateau table's equalisation (one table through frames too), the colour pass that compares only the pixels of each
// colour's top level, and the merge of scale collectors, against plain readings of their
// contracts: odd level ranges and vector tails, clipped and wrapping sums, tables whose
// colours come back after other colours, and NaN and signed zeros in the merge.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "tonemap/Parallel.h"
#include "tonemap/PlateauTable.h"

namespace zvk::ir::detail {
namespace {

// The equalisation as its contract reads, one level at a time.
std::vector<uint8_t> PlainEqualise(const std::vector<uint32_t>& hist, uint32_t plateau, uint32_t colours,
                                   SBinRange used) {
  const auto levels = static_cast<uint32_t>(hist.size());
  const uint32_t top = levels - 1;
  std::vector<uint8_t> table(levels, 0);
  uint32_t below = 0;
  if (!used.empty())
    for (uint32_t i = used.first; i <= used.last && i < top; ++i) below += std::min(hist[i], plateau);
  if (below == 0) return table;
  const float q = static_cast<float>(colours) / static_cast<float>(below);
  uint32_t running = 0;
  for (uint32_t i = 0; i < levels; ++i) {
    const auto c = static_cast<uint32_t>(static_cast<float>(running) * q);
    table[i] = static_cast<uint8_t>(c < colours ? c : colours - 1);
    if (i >= used.first && i <= used.last) running += std::min(hist[i], plateau);
  }
  return table;
}

TEST(PlateauTable, EqualiseMatchesItsPlainReadingOverOddRangesPlateausAndColours) {
  std::mt19937 random(11);
  struct SCase {
    const char* name;
    uint32_t levels;
    SBinRange used;
  };
  const SCase cases[] = {
      {"nothing used", 256, {}},
      {"one level", 256, {7, 7}},
      {"the top level alone", 256, {255, 255}},
      {"a range ending on the top level", 256, {1, 255}},
      {"three levels, no whole vector", 1024, {5, 7}},
      {"a vector and a tail", 1024, {3, 12}},
      {"odd ends", 16384, {13, 9001}},
      {"every level", 16384, {0, 16383}},
  };
  for (const SCase& c : cases) {
    SCOPED_TRACE(c.name);
    for (const uint32_t plateau : {0u, 1u, 2u, 37u, UINT32_MAX})
      for (const uint32_t colours : {1u, 3u, 255u, 256u}) {
        SCOPED_TRACE(::testing::Message() << "plateau " << plateau << ", colours " << colours);
        CPlateauTable table;
        table.Allocate(c.levels);
        std::vector<uint32_t> hist(c.levels, 0);
        if (!c.used.empty())
          for (uint32_t i = c.used.first; i <= c.used.last; ++i)
            hist[i] = random() % 4 == 0 ? 0 : static_cast<uint32_t>(random() % 120);
        std::copy(hist.begin(), hist.end(), table.histogram());
        table.Equalise(plateau, colours, c.used);
        const std::vector<uint8_t> expected = PlainEqualise(hist, plateau, colours, c.used);
        ASSERT_EQ(0, std::memcmp(expected.data(), table.table(), c.levels));
      }
  }
}

TEST(PlateauTable, EqualiseOfSumsThatWrapTakesTheScalarRounding) {
  // Counts beyond 32 bits: the divisor wraps to a small number, so that the products of
  // the levels' sums run far past 2^31, where the vector conversion cannot follow.
  CPlateauTable table;
  table.Allocate(256);
  std::vector<uint32_t> hist(256, 0);
  hist[0] = 0xFFFFFFF0u, hist[1] = 0x20u;
  for (uint32_t i = 2; i < 40; ++i) hist[i] = i * 3;
  std::copy(hist.begin(), hist.end(), table.histogram());
  table.Equalise(UINT32_MAX, 256, {0, 39});
  const std::vector<uint8_t> expected = PlainEqualise(hist, UINT32_MAX, 256, {0, 39});
  EXPECT_EQ(0, std::memcmp(expected.data(), table.table(), 256));
}

TEST(PlateauTable, EqualiseAfterEqualiseRewritesWhatTheLastOneLeftElsewhere) {
  // One table through frames whose used levels move, shrink, grow and vanish, and whose
  // levels above the used ones change colour, as the previous equalisation left them.
  std::mt19937 random(7);
  CPlateauTable table;
  table.Allocate(1024);
  struct SFrame {
    SBinRange used;
    uint32_t colours;
    uint32_t plateau;
  };
  const SFrame frames[] = {{{100, 200}, 256, 2}, {{50, 300}, 256, 2},  {{150, 160}, 256, 2},
                           {{150, 160}, 7, 2},   {{}, 256, 2},         {{0, 1023}, 256, 5},
                           {{500, 600}, 256, 0}, {{500, 600}, 256, 3}, {{20, 1000}, 100, 3},
                           {{400, 401}, 100, 3}, {{1023, 1023}, 256, 3}, {{0, 0}, 256, 3}};
  for (const SFrame& f : frames) {
    SCOPED_TRACE(::testing::Message() << "levels " << f.used.first << ".." << f.used.last << ", colours "
                                    << f.colours << ", plateau " << f.plateau);
    table.ClearHistogram();
    std::vector<uint32_t> hist(1024, 0);
    if (!f.used.empty())
      for (uint32_t i = f.used.first; i <= f.used.last; ++i) hist[i] = static_cast<uint32_t>(random() % 50);
    std::copy(hist.begin(), hist.end(), table.histogram());
    table.Equalise(f.plateau, f.colours, f.used);
    const std::vector<uint8_t> expected = PlainEqualise(hist, f.plateau, f.colours, f.used);
    ASSERT_EQ(0, std::memcmp(expected.data(), table.table(), 1024));
  }
}

// The pass over every pixel gives the colours and the largest value of each: the pass over
// the top levels' pixels only must give the same, whatever the order of colours over levels.
TEST(PlateauTable, TopLevelColourPassMatchesThePassOverEveryPixel) {
  std::mt19937 random(5);
  constexpr uint32_t kLevels = 4096;
  struct STableCase {
    const char* name;
    bool rising;  // colours that never fall as the level rises, as equalisation gives
  };
  for (const STableCase t : {STableCase{"rising colours", true}, STableCase{"colours that come back", false}}) {
    SCOPED_TRACE(t.name);
    std::vector<uint8_t> table(kLevels);
    for (uint32_t l = 0; l < kLevels; ++l)
      table[l] = t.rising ? static_cast<uint8_t>(l / 17) : static_cast<uint8_t>((l / 9) * 37 % 251);
    constexpr size_t n = 640 * 480;
    std::vector<float> values(n);
    std::vector<uint16_t> levels(n);
    std::vector<uint32_t> hist(kLevels, 0);
    SBinRange used;
    for (size_t i = 0; i < n; ++i) {
      // Levels rise with the value; ties of equal values in several places.
      values[i] = static_cast<float>(random() % 300000) / 100.0f;
      levels[i] = static_cast<uint16_t>(std::min<uint32_t>(kLevels - 1, static_cast<uint32_t>(values[i]) + 200));
      ++hist[levels[i]];
      used.Add({levels[i], levels[i]});
    }
    std::vector<uint8_t> plain(n), fast(n);
    CScaleCollector plainCollector(-1.0, 5000.0), fastCollector(-1.0, 5000.0);
    const float* px = values.data();
    const uint16_t* lv = levels.data();
    const uint8_t* tb = table.data();
    ColourPassWithMaxima<double>(
        plain.data(), n, [tb, lv](size_t i) { return tb[lv[i]]; }, [px](size_t i) { return double{px[i]}; },
        [](double e) { return e; }, plainCollector);
    std::vector<uint16_t> marks(kLevels + 1);
    ASSERT_TRUE(ColourPassWithTopMaxima<float>(
        fast.data(), n, lv, tb, hist.data(), used, marks.data(), [px](size_t i) { return px[i]; },
        [](double e) { return static_cast<float>(e); }, fastCollector, SNoChunkWork{}, 640));
    ASSERT_EQ(plain, fast);
    double plainScale[257], fastScale[257];
    plainCollector.Finish(plainScale, true);
    fastCollector.Finish(fastScale, true);
    for (int k = 0; k < 257; ++k) EXPECT_EQ(plainScale[k], fastScale[k]) << "entry " << k;
  }
}

TEST(PlateauTable, CollectorMergeKeepsTheLargerEntryAsTheComparisonDoes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  struct SPair {
    double mine, other, merged;
  };
  // The other entry replaces this one only when it compares larger: NaN on either side and
  // zeros of the other sign leave this one as it is.
  const SPair pairs[] = {{1.0, 2.0, 2.0}, {2.0, 1.0, 2.0}, {nan, 3.0, nan},  {3.0, nan, 3.0},
                         {0.0, -0.0, 0.0}, {-0.0, 0.0, -0.0}, {-5.0, -4.0, -4.0}};
  CScaleCollector mine(-10.0, 10.0), other(-10.0, 10.0);
  for (int k = 0; k < 256; ++k) {
    const SPair& p = pairs[k % std::size(pairs)];
    mine.Entry(static_cast<uint8_t>(k)) = p.mine;
    // Some colours drawn only by the other collector, some by neither.
    if (k % 3 != 0) other.Entry(static_cast<uint8_t>(k)) = p.other;
  }
  mine.Merge(other);
  for (int k = 0; k < 256; ++k) {
    const SPair& p = pairs[k % std::size(pairs)];
    // An entry the other collector never drew keeps its start: the lower end, or the
    // upper one for the last colour's entry, which this one's entry is compared with too.
    const double expected = k % 3 != 0 ? p.merged : k == 255 ? 10.0 : p.mine;
    const double got = mine.Value(static_cast<uint8_t>(k));
    if (std::isnan(expected)) {
      EXPECT_TRUE(std::isnan(got)) << "colour " << k;
    } else {
      EXPECT_EQ(expected, got) << "colour " << k;
      EXPECT_EQ(std::signbit(expected), std::signbit(got)) << "colour " << k;
    }
  }
}

}  // namespace
}  // namespace zvk::ir::detail
