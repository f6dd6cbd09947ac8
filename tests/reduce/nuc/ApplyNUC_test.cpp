#include "zvk/reduce/ApplyNUC.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "KernelReference.h"
#include "NucFrames.h"
#include "PairTypes.h"

namespace {

using namespace zvk;
using namespace zvk::test;

class NucPairs : public ::testing::TestWithParam<SPair> {};
INSTANTIATE_TEST_SUITE_P(EveryPair, NucPairs, ::testing::ValuesIn(AllPairs()), PairName);

// One call of the plain dispatcher with the arrays that the flags select, compared with
// the reference element by element, and its count with the map entries outside the frame.
void CheckPlain(EDataType dstType, const SNucFrame& f, bool gain, bool offset, bool map,
                const SClampCase& c) {
  const size_t n = f.src.size();
  STypedArray dst(dstType, n);
  STypedArray src = f.src;
  const unsigned int outside = reduce::ApplyNUC(
      dst.typed(), src.typed(), static_cast<unsigned int>(n), gain ? f.gain.data() : nullptr,
      offset ? f.offset.data() : nullptr, map ? f.map.data() : nullptr, c.on, c.lo, c.hi);
  std::vector<uint64_t> want(n);
  unsigned int wantOutside = 0;
  for (size_t i = 0; i < n; ++i) {
    size_t j = i;
    if (map && f.map[i] < n)
      j = f.map[i];
    else if (map)
      ++wantOutside;
    want[i] = NucExpected(dstType, f, j, gain, offset, c);
  }
  EXPECT_EQ(FirstDifference(dst, want), "")
      << "n " << n << (gain ? " gain" : "") << (offset ? " offset" : "") << (map ? " map" : "")
      << (c.on ? " clamp [" + std::to_string(c.lo) + ", " + std::to_string(c.hi) + "]" : "");
  EXPECT_EQ(outside, wantOutside);
  EXPECT_EQ(src.bytes, f.src.bytes) << "the source is only read";
}

// A refused pair returns 0 and leaves the destination's bytes as they were.
void CheckRefused(EDataType dstType, EDataType srcType) {
  const size_t n = 37;
  SNucFrame f = MakeNucFrame(srcType == UInt64 ? UInt32 : srcType, n);
  f.src.type = srcType;
  f.src.bytes.resize(n * ElementSize(srcType), 0x11);
  STypedArray dst(dstType, n, 0x5A);
  const std::vector<unsigned char> before = dst.bytes;
  EXPECT_EQ(reduce::ApplyNUC(dst.typed(), f.src.typed(), n, f.gain.data(), f.offset.data(),
                             f.map.data(), true, 0, 100),
            0u);
  EXPECT_EQ(dst.bytes, before);
  const unsigned char presets[37] = {};
  const float* gains[] = {f.gain.data()};
  const short* offsets[] = {f.offset.data()};
  const unsigned int* maps[] = {f.map.data()};
  EXPECT_EQ(reduce::ApplyNUC(dst.typed(), f.src.typed(), presets, n, gains, offsets, maps, true,
                             0, 100, 1),
            0u);
  EXPECT_EQ(dst.bytes, before);
}

TEST_P(NucPairs, MatchesTheReferenceInEveryFormOrIsRefused) {
  const EDataType kDst = GetParam().dst;
  const EDataType kSrc = GetParam().src;
  if (!NucServes(kDst, kSrc)) {
    CheckRefused(kDst, kSrc);
    return;
  }
  const std::vector<SClampCase> clamps = ClampCases();
  // A small frame of odd width (37 x 3) under every clamp setting, and one that spans
  // several tasks with its remainder under two of them.
  const SNucFrame small = MakeNucFrame(kSrc, 37 * 3);
  const SNucFrame large = MakeNucFrame(kSrc, 2 * 16384 + 37, 5);
  for (int form = 0; form < 8; ++form) {
    const bool gain = form & 4, offset = form & 2, map = form & 1;
    for (const SClampCase& c : clamps) CheckPlain(kDst, small, gain, offset, map, c);
    CheckPlain(kDst, large, gain, offset, map, clamps[0]);
    CheckPlain(kDst, large, gain, offset, map, clamps[2]);
  }
}

TEST(ApplyNUC, CodesAboveNineAreRefusedOnEitherSide) {
  STypedArray src(UInt16, 8, 0x01);
  STypedArray dst(UInt16, 8, 0x77);
  const std::vector<unsigned char> before = dst.bytes;
  for (uint32_t code : {10u, 11u, 13u, 14u, 0xFFFFFFFFu}) {
    EXPECT_EQ(reduce::ApplyNUC({dst.data(), EDataType(code)}, src.typed(), 8, nullptr, nullptr,
                               nullptr, false, 0, 0),
              0u);
    EXPECT_EQ(reduce::ApplyNUC(dst.typed(), {src.data(), EDataType(code)}, 8, nullptr, nullptr,
                               nullptr, false, 0, 0),
              0u);
  }
  EXPECT_EQ(dst.bytes, before);
}

TEST(ApplyNUC, CountsOfZeroAndOfTwoToThe31AndMoreWriteNothing) {
  STypedArray src(UInt16, 4, 0x01);
  STypedArray dst(UInt16, 4, 0x77);
  const std::vector<unsigned char> before = dst.bytes;
  for (unsigned int n : {0u, 0x80000000u, 0xFFFFFFFFu}) {
    reduce::ApplyNUC(dst.typed(), src.typed(), n, nullptr, nullptr, nullptr, true, 0, 10);
    const unsigned char presets[4] = {};
    const float* gains[] = {nullptr};
    const short* offsets[] = {nullptr};
    const unsigned int* maps[] = {nullptr};
    reduce::ApplyNUC(dst.typed(), src.typed(), presets, n, gains, offsets, maps, true, 0, 10, 1);
  }
  EXPECT_EQ(dst.bytes, before);
}

TEST(ApplyNUC, NullDataIsRefused) {
  STypedArray dst(UInt16, 4, 0x77);
  EXPECT_EQ(reduce::ApplyNUC(dst.typed(), {nullptr, UInt16}, 4, nullptr, nullptr, nullptr, false,
                             0, 0),
            0u);
  EXPECT_EQ(dst.bytes, std::vector<unsigned char>(8, 0x77));
}

TEST(ApplyNUC, MapEntriesOutsideTheFrameAreCorrectedInPlaceAndCounted) {
  // A map that sends pixel 1 to a position past the frame must not read there: the pixel
  // is corrected from its own position with its own gain and offset.
  const uint16_t src[4] = {100, 200, 300, 400};
  const float gain[4] = {1.0f, 2.0f, 3.0f, 4.0f};
  const short offset[4] = {1, 2, 3, 4};
  const unsigned int map[4] = {3, 4, 0xFFFFFFFFu, 0};
  uint16_t dst[4] = {};
  EXPECT_EQ(reduce::ApplyNUC({dst, UInt16}, {const_cast<uint16_t*>(src), UInt16}, 4, gain,
                             offset, map, false, 0, 0),
            2u);
  EXPECT_EQ(dst[0], 1604);  // from pixel 3: 400 x 4 + 4
  EXPECT_EQ(dst[1], 402);   // its own: 200 x 2 + 2
  EXPECT_EQ(dst[2], 903);   // its own: 300 x 3 + 3
  EXPECT_EQ(dst[3], 101);   // from pixel 0
}

// In place, the pixels come out as if processed one by one in increasing order: without a
// map each from itself; with a map, a pixel naming an earlier position reads its result.
TEST(ApplyNUC, InPlaceGivesTheResultsOfIncreasingOrder) {
  for (size_t n : {size_t{11}, size_t{3 * 16384 + 5}}) {
    SNucFrame f = MakeNucFrame(UInt16, n);
    for (size_t i = 0; i < n; ++i) f.map[i] = static_cast<unsigned int>(i == 0 ? 0 : i - 1);
    for (bool map : {false, true}) {
      STypedArray frame = f.src;
      std::vector<uint64_t> want(n);
      STypedArray sequential = f.src;
      for (size_t i = 0; i < n; ++i) {
        const size_t j = map ? f.map[i] : i;
        const uint64_t bits = NucReferencePixel(UInt16, UInt16, sequential.at(j), &f.gain[j],
                                                &f.offset[j], true, 0, 16383);
        sequential.setBits(i, bits);
        want[i] = bits;
      }
      reduce::ApplyNUC(frame.typed(), frame.typed(), static_cast<unsigned int>(n),
                       f.gain.data(), f.offset.data(), map ? f.map.data() : nullptr, true, 0,
                       16383);
      EXPECT_EQ(FirstDifference(frame, want), "") << "n " << n << (map ? " with map" : "");
    }
  }
}

}  // namespace
