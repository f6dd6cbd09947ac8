// The colour loops' baseline and AVX2 builds against a plain reading of their contract and
// against each other: block tails, the extreme levels, no flag and every flag, and rows
// that end on every width; the PE renderer's golden images with either build.

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "tonemap/ColourLoops.h"
#include "zvk/CpuFeatures.h"
#include "zvk/imaging.h"

namespace zvk::ir {
namespace {

using namespace colourloops;

template <typename Body>
void ForBothColourBuilds(const Body& body) {
  if (!ProcessorHasAvx2()) std::printf("This processor lacks AVX2: both runs take the baseline loops.\n");
  for (bool avx2 : {false, true}) {
    SCOPED_TRACE(avx2 ? "AVX2 loops" : "baseline loops");
    EnableAvx2ColourLoops(avx2);
    body(ColourLoops());
  }
  EnableAvx2ColourLoops(true);
}

TEST(ColourLoopsBuilds, ColoursAndTopsFollowTheMarksForEveryTailAndFlagDensity) {
  std::mt19937 random(3);
  // The whole level range, so that the top level's mark is read with the one past it.
  std::vector<uint16_t> marks(65537);
  struct SDensity {
    const char* name;
    unsigned every;  // one level in `every` flagged; 0 none, 1 all
  };
  for (const SDensity d : {SDensity{"no flag", 0}, SDensity{"every flag", 1}, SDensity{"one in three", 3}}) {
    SCOPED_TRACE(d.name);
    for (size_t l = 0; l < marks.size(); ++l)
      marks[l] = static_cast<uint16_t>((l * 37) % 256 | (d.every != 0 && l % d.every == 0 ? kTopMark : 0));
    ForBothColourBuilds([&](const SColourLoops& loops) {
      for (size_t n : {size_t{0}, size_t{1}, size_t{7}, size_t{8}, size_t{9}, size_t{15}, size_t{16}, size_t{17},
                       size_t{63}, size_t{2048}}) {
        SCOPED_TRACE(n);
        std::vector<uint16_t> levels(n + 3);
        for (size_t i = 0; i < levels.size(); ++i) {
          const uint32_t r = random();
          levels[i] = static_cast<uint16_t>(r % 5 == 0 ? 65535 : r % 5 == 1 ? 0 : r);
        }
        // From an odd offset, so that no load is aligned.
        const uint16_t* in = levels.data() + 3;
        std::vector<uint8_t> out(n + 1, 0xAB);
        std::vector<uint32_t> tops(n + 8, 0);
        const size_t count = loops.coloursAndTops(out.data(), in, marks.data(), n, tops.data());
        std::vector<uint32_t> expected;
        for (size_t i = 0; i < n; ++i) {
          ASSERT_EQ(out[i], static_cast<uint8_t>(marks[in[i]])) << i;
          if (marks[in[i]] & kTopMark) expected.push_back(static_cast<uint32_t>(i));
        }
        EXPECT_EQ(out[n], 0xAB);  // nothing past the pixels
        ASSERT_EQ(count, expected.size());
        for (size_t t = 0; t < count; ++t) EXPECT_EQ(tops[t], expected[t]) << t;
      }
    });
  }
}

TEST(ColourLoopsBuilds, PaletteRowsWriteEachPixelsThreeBytesAndNothingPastTheRow) {
  std::vector<uint32_t> packed(256);
  // The fourth byte set too: it must never reach the picture.
  for (uint32_t k = 0; k < 256; ++k) packed[k] = k | (255 - k) << 8 | (k * 7 % 256) << 16 | 0xEE000000u;
  ForBothColourBuilds([&](const SColourLoops& loops) {
    for (uint32_t w = 0; w <= 41; ++w) {
      SCOPED_TRACE(w);
      std::vector<uint8_t> index(w);
      for (uint32_t c = 0; c < w; ++c) index[c] = static_cast<uint8_t>(c * 53 + 11);
      std::vector<uint8_t> row(size_t{3} * w + 8, 0x5A);
      loops.paletteRow(row.data(), index.data(), packed.data(), w);
      for (uint32_t c = 0; c < w; ++c) {
        const uint32_t p = packed[index[c]];
        ASSERT_EQ(row[3 * c], static_cast<uint8_t>(p)) << c;
        ASSERT_EQ(row[3 * c + 1], static_cast<uint8_t>(p >> 8)) << c;
        ASSERT_EQ(row[3 * c + 2], static_cast<uint8_t>(p >> 16)) << c;
      }
      for (size_t b = size_t{3} * w; b < row.size(); ++b) ASSERT_EQ(row[b], 0x5A) << b;
    }
  });
}

TEST(ColourLoopsBuilds, GoldenImagesOfThePERenderer) {
  ForBothColourBuilds([](const SColourLoops&) {
    for (const golden::SType& t : golden::kTypes) {
      SCOPED_TRACE(golden::GoldenName("pe", t.name));
      std::vector<uint8_t> want;
      ASSERT_TRUE(golden::ReadPgm(std::string(ZVK_TESTDATA_DIR) + "/imaging/tonemap/golden/" +
                                      golden::GoldenName("pe", t.name),
                                  want));
      EXPECT_EQ(golden::Render("pe", t.type), want);
    }
  });
}

}  // namespace
}  // namespace zvk::ir
