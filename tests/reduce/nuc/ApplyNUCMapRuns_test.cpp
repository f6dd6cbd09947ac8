// Bad-pixel maps as recordings have them: entries that name their own pixel almost
// everywhere, with a few replacements and entries past the frame among them. The map form
// runs such stretches through the contiguous loop; each pixel must still get the value of
// the one-by-one rule, in the AVX2 build of the loops and in the baseline one.
#include "zvk/reduce/ApplyNUC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <numeric>
#include <vector>

#include "KernelReference.h"
#include "NucFrames.h"
#include "PairTypes.h"
#include "nuc/ApplyNUCAvx2.h"

namespace {

using namespace zvk;
using namespace zvk::test;

// A frame over several tasks whose map names each pixel itself but at block edges (first
// and last pixel of a 16-pixel block, two neighbouring blocks, a lone entry in a long run),
// one run of replaced pixels, entries past the frame, the last pixel and, every 997 pixels,
// a replacement by the right-hand neighbour; the part block at the end has one too.
SNucFrame MostlyItselfFrame(EDataType srcType) {
  const size_t n = 16384 + 16 * 40 + 7;
  SNucFrame f = MakeNucFrame(srcType, n);
  std::iota(f.map.begin(), f.map.end(), 0u);
  for (size_t i = 500; i < n; i += 997) f.map[i] = static_cast<unsigned int>(i + 1);
  const auto u = [](size_t v) { return static_cast<unsigned int>(v); };
  f.map[0] = 5;
  f.map[15] = 16;
  f.map[16] = 15;
  f.map[47] = u(n);
  f.map[48] = 0xFFFFFFFFu;
  for (size_t i = 4000; i < 4040; ++i) f.map[i] = u(n - 1 - i);
  f.map[8191] = u(n + 1);
  f.map[8192] = 3;
  f.map[n - 3] = u(n - 1);
  f.map[n - 1] = 0;
  return f;
}

// Runs the loops of one build for its lifetime (the AVX2 build only where there is AVX2).
struct SAvx2Loops {
  explicit SAvx2Loops(bool enable) { reduce::nuc::EnableAvx2Loops(enable); }
  ~SAvx2Loops() { reduce::nuc::EnableAvx2Loops(true); }
};

class NucMapRuns : public ::testing::TestWithParam<SPair> {};
INSTANTIATE_TEST_SUITE_P(EveryPair, NucMapRuns, ::testing::ValuesIn(AllPairs()), PairName);

// Every form, the map forms with the map above and the others as the contiguous loop of
// each build, under the clamp off, the live bounds, inverted bounds and a NaN bound (the last
// two keep the general clamp in floating clamp types).
TEST_P(NucMapRuns, MatchTheReferenceInBothBuilds) {
  const EDataType kDst = GetParam().dst;
  const EDataType kSrc = GetParam().src;
  if (!NucServes(kDst, kSrc)) GTEST_SKIP() << "pair without a member";
  const SNucFrame f = MostlyItselfFrame(kSrc);
  const size_t n = f.src.size();
  const std::vector<SClampCase> all = ClampCases();
  const SClampCase clamps[] = {all[0], all[1], all[3], all[6]};
  for (int form = 0; form < 8; ++form) {
    const bool gain = form & 4, offset = form & 2, map = form & 1;
    for (const SClampCase& c : clamps) {
      std::vector<uint64_t> want(n);
      unsigned int wantOutside = 0;
      for (size_t i = 0; i < n; ++i) {
        const bool inside = !map || f.map[i] < n;
        wantOutside += inside ? 0 : 1;
        want[i] = NucExpected(kDst, f, map && inside ? f.map[i] : i, gain, offset, c);
      }
      for (const bool avx2 : {true, false}) {
        const SAvx2Loops loops(avx2);
        STypedArray dst(kDst, n);
        STypedArray src = f.src;
        const unsigned int outside = reduce::ApplyNUC(
            dst.typed(), src.typed(), static_cast<unsigned int>(n), gain ? f.gain.data() : nullptr,
            offset ? f.offset.data() : nullptr, map ? f.map.data() : nullptr, c.on, c.lo, c.hi);
        EXPECT_EQ(FirstDifference(dst, want), "")
            << (avx2 ? "AVX2 " : "baseline ") << (gain ? "gain " : "") << (offset ? "offset " : "")
            << (map ? "map " : "") << "clamp " << c.on << " [" << c.lo << ", " << c.hi << "]";
        EXPECT_EQ(outside, wantOutside);
      }
    }
  }
}

}  // namespace
