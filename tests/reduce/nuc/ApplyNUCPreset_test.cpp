// The per-preset correction: every pixel corrected with its own preset's tables.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KernelReference.h"
#include "NucFrames.h"
#include "PairTypes.h"
#include "zvk/reduce/ApplyNUC.h"

namespace {

using namespace zvk;
using namespace zvk::test;

// Checks the ApplyNUC overload in which each pixel's preset index selects the gain, offset and map
// tables. MakeSetup builds the tables and the index map, and CheckPresets works out each pixel and
// the returned count independently, then compares both with the call. The parameterised test does
// this for the served type pairs, and the plain tests use small frames to fix agreement with the
// single-table form, mapped pixels, indices beyond the tables and refused arguments.
class NucPresetPairs : public ::testing::TestWithParam<SPair> {};
INSTANTIATE_TEST_SUITE_P(EveryPair, NucPresetPairs, ::testing::ValuesIn(AllPairs()), PairName);

// Five presets with every mix of tables: 0 gain, offset and map; 1 gain; 2 offset and map;
// 3 none; 4 gain and offset. The preset map also names presets 5 and 6, beyond the tables.
struct SPresetSetup {
  // Owns the data that the pointers in gains, offsets and maps refer to. Moving the setup keeps
  // them valid, but a copy would still point into the original's tables.
  std::vector<SNucFrame> tables;
  std::vector<const float*> gains;
  std::vector<const short*> offsets;
  std::vector<const unsigned int*> maps;
  std::vector<unsigned char> presetMap;
};

SPresetSetup MakeSetup(EDataType srcType, size_t n) {
  SPresetSetup s;
  for (size_t p = 0; p < 5; ++p) s.tables.push_back(MakeNucFrame(srcType, n, 3 * p));
  const bool hasGain[] = {true, true, false, false, true};
  const bool hasOffset[] = {true, false, true, false, true};
  const bool hasMap[] = {true, false, true, false, false};
  // Exactly presetCount entries on the heap, so that a read past them is caught.
  for (size_t p = 0; p < 5; ++p) {
    s.gains.push_back(hasGain[p] ? s.tables[p].gain.data() : nullptr);
    s.offsets.push_back(hasOffset[p] ? s.tables[p].offset.data() : nullptr);
    s.maps.push_back(hasMap[p] ? s.tables[p].map.data() : nullptr);
  }
  s.presetMap.resize(n);
  // Every run of seven pixels names each index from 0 to 6 once, because 5 and 7 share no factor,
  // and i / 7 shifts the order from run to run. Pixels 0 to 6 get 0, 5, 3, 1, 6, 4, 2, and pixel 7
  // gets 1.
  for (size_t i = 0; i < n; ++i) s.presetMap[i] = static_cast<unsigned char>((i * 5 + i / 7) % 7);
  return s;
}

void CheckPresets(EDataType dstType, const SPresetSetup& s, const SClampCase& c) {
  // All presets correct this one source frame; the other frames contribute only their tables.
  const STypedArray& srcArray = s.tables[0].src;
  const size_t n = srcArray.size();
  const unsigned int count = static_cast<unsigned int>(s.gains.size());
  STypedArray dst(dstType, n);
  STypedArray src = srcArray;
  const unsigned int outside =
      reduce::ApplyNUC(dst.typed(), src.typed(), s.presetMap.data(), static_cast<unsigned int>(n),
                       s.gains.data(), s.offsets.data(), s.maps.data(), c.on, c.lo, c.hi, count);
  std::vector<uint64_t> want(n);
  unsigned int wantOutside = 0;
  for (size_t i = 0; i < n; ++i) {
    const unsigned int p = s.presetMap[i];
    const float* g = nullptr;
    const short* o = nullptr;
    const unsigned int* m = nullptr;
    // An index beyond the tables leaves all three pointers null, so the pixel keeps its own value,
    // still subject to the clamp, and counts once.
    if (p < count) {
      g = s.gains[p];
      o = s.offsets[p];
      m = s.maps[p];
    } else {
      ++wantOutside;
    }
    // A map entry past the frame falls back to the pixel itself and is counted, but the preset's
    // gain and offset still apply.
    size_t j = i;
    if (m && m[i] < n)
      j = m[i];
    else if (m)
      ++wantOutside;
    // The tables are those of the destination pixel's preset, read at the source position j.
    want[i] = NucReferencePixel(dstType, srcArray.type, srcArray.at(j), g ? g + j : nullptr,
                                o ? o + j : nullptr, c.on, c.lo, c.hi);
  }
  EXPECT_EQ(FirstDifference(dst, want), "")
      << "n " << n << (c.on ? " clamp [" + std::to_string(c.lo) + ", " + std::to_string(c.hi) + "]" : "");
  EXPECT_EQ(outside, wantOutside);
}

TEST_P(NucPresetPairs, EachPixelTakesItsPresetsTables) {
  const EDataType kDst = GetParam().dst;
  const EDataType kSrc = GetParam().src;
  if (!NucServes(kDst, kSrc)) return;  // refusal is checked with the plain pairs
  const std::vector<SClampCase> clamps = ClampCases();
  // The small frame of 111 pixels runs under every clamp case, the large one of 32805 under the
  // first two only.
  const SPresetSetup small = MakeSetup(kSrc, 37 * 3);
  for (const SClampCase& c : clamps) CheckPresets(kDst, small, c);
  const SPresetSetup large = MakeSetup(kSrc, 2 * 16384 + 37);
  CheckPresets(kDst, large, clamps[0]);
  CheckPresets(kDst, large, clamps[1]);
}

// With every index 0 and a preset count of 1, the call must match the plain overload in every
// stored byte and in the returned count.
TEST(ApplyNUCPreset, OnePresetEqualsThePlainCorrection) {
  const size_t n = 101;
  const SNucFrame f = MakeNucFrame(UInt16, n);
  const std::vector<unsigned char> presets(n, 0);
  const float* gains[] = {f.gain.data()};
  const short* offsets[] = {f.offset.data()};
  const unsigned int* maps[] = {f.map.data()};
  STypedArray src = f.src;
  STypedArray perPreset(UInt16, n);
  STypedArray plain(UInt16, n);
  const unsigned int a = reduce::ApplyNUC(perPreset.typed(), src.typed(), presets.data(), n,
                                          gains, offsets, maps, true, 0, 16383, 1);
  const unsigned int b = reduce::ApplyNUC(plain.typed(), src.typed(), n, f.gain.data(),
                                          f.offset.data(), f.map.data(), true, 0, 16383);
  EXPECT_EQ(perPreset.bytes, plain.bytes);
  EXPECT_EQ(a, b);
}

TEST(ApplyNUCPreset, TheDestinationPixelsPresetCorrectsAMappedPixel) {
  // Pixel 0 (preset 0) takes source pixel 1, which belongs to preset 1, and is corrected
  // with preset 0's gain at position 1.
  float src[2] = {10.0f, 20.0f};
  const float gain0[2] = {2.0f, 3.0f};
  const float gain1[2] = {5.0f, 7.0f};
  const unsigned int map0[2] = {1, 1};
  const unsigned char presets[2] = {0, 1};
  const float* gains[] = {gain0, gain1};
  const short* offsets[] = {nullptr, nullptr};
  const unsigned int* maps[] = {map0, nullptr};
  float dst[2] = {};
  // Pixel 0 gives 20 * 3 = 60. Preset 1's gain would give 140, and preset 0's gain at position 0
  // would give 40. Pixel 1 has no map and gives 20 * 7 = 140.
  EXPECT_EQ(reduce::ApplyNUC({dst, Flt32}, {src, Flt32}, presets, 2, gains, offsets, maps, false,
                             0, 0, 2),
            0u);
  EXPECT_EQ(dst[0], 60.0f);
  EXPECT_EQ(dst[1], 140.0f);
}

TEST(ApplyNUCPreset, PresetsBeyondTheTablesAreLeftUncorrectedAndCounted) {
  uint16_t src[3] = {500, 600, 20000};
  const float gain0[3] = {2.0f, 2.0f, 2.0f};
  const unsigned char presets[3] = {0, 1, 200};
  const float* gains[] = {gain0};
  const short* offsets[] = {nullptr};
  const unsigned int* maps[] = {nullptr};
  uint16_t dst[3] = {};
  // With a preset count of 1, indices 1 and 200 both lie beyond the tables, hence the count of 2.
  EXPECT_EQ(reduce::ApplyNUC({dst, UInt16}, {src, UInt16}, presets, 3, gains, offsets, maps, true,
                             0, 16383, 1),
            2u);
  EXPECT_EQ(dst[0], 1000);
  EXPECT_EQ(dst[1], 600);    // no tables for preset 1: its own value
  EXPECT_EQ(dst[2], 16383);  // still clamped
}

// A null entry inside a pointer array just means that the preset lacks that table, but a null
// array refuses the whole call.
TEST(ApplyNUCPreset, MissingPresetArraysAreRefused) {
  uint16_t src[2] = {1, 2};
  // The return value 0 also occurs on success, so only the untouched 7s prove the refusal; an
  // uncorrected copy would leave 1 and 2.
  uint16_t dst[2] = {7, 7};
  const unsigned char presets[2] = {0, 0};
  const float* gains[] = {nullptr};
  EXPECT_EQ(reduce::ApplyNUC({dst, UInt16}, {src, UInt16}, presets, 2, gains, nullptr, nullptr,
                             false, 0, 0, 1),
            0u);
  EXPECT_EQ(reduce::ApplyNUC({dst, UInt16}, {src, UInt16}, nullptr, 2, gains, nullptr, nullptr,
                             false, 0, 0, 0),
            0u);
  EXPECT_EQ(dst[0], 7);
  EXPECT_EQ(dst[1], 7);
}

}  // namespace
