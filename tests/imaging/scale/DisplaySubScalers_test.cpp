/*
 * Pins down how four sub-scalers turn 16-bit pixels into 8-bit colour indexes. A scaler takes its
 * options first, then builds its map in UpdateColorMap, and is then read through ToIndexed, scale,
 * colorMap or tileMap. Small frames have results worked out by hand, while the last test writes a
 * larger frame to disk, lets a Python script compute the indexes and compares them pixel by pixel.
 * Other cases cover locked maps, empty and tiny frames, and output sizes that differ from the
 * frame the map was built on.
 */
#include "zvk/imaging/DisplaySubScalers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

namespace zvk::reduce {
namespace {

std::vector<uint8_t> Indexes(const CLinearScaler& s, const std::vector<uint16_t>& v) {
  std::vector<uint8_t> out(v.size());
  s.ToIndexed(v.data(), v.size(), out.data());
  return out;
}

TEST(CLinearScaler, WorkedExamples) {
  CLinearScaler s;
  const std::vector<uint16_t> v{1000, 1500, 1999, 500, 2000, 3000};
  // With explicit limits 1000..2000 the index is 256 * (v - 1000) / 1000, rounded down: 1500 gives
  // 128 and 1999 gives 255. Values outside clamp, so 500 gives 0 and 3000 gives 255.
  s.UpdateColorMap(v.data(), 6, 1, true, 1000, 2000);
  EXPECT_EQ(Indexes(s, v), (std::vector<uint8_t>{0, 128, 255, 0, 255, 255}));

  // A constant frame makes both automatic limits 1000. The span is then 0, and the map must still
  // be defined: every pixel gets index 0.
  const std::vector<uint16_t> flat(12, 1000);
  s.UpdateColorMap(flat.data(), 4, 3, false, 0, 0);
  EXPECT_EQ(s.scale()[0], 1000);
  EXPECT_EQ(s.scale()[256], 1000);
  EXPECT_EQ(Indexes(s, flat), std::vector<uint8_t>(12, 0));

  const std::vector<uint16_t> four{10, 20, 30, 40};
  // One pixel is dropped at each end, so 10 and 40 no longer count and the ramp runs from 20 to
  // 30. Entry 128 is its middle, 25.
  s.setIgnorePixels(1);
  s.UpdateColorMap(four.data(), 2, 2, false, 0, 0);
  EXPECT_EQ(s.scale()[0], 20);
  EXPECT_EQ(s.scale()[256], 30);
  EXPECT_EQ(s.scale()[128], 25);
}

// Ignoring more values than lie between the extremes once crossed the limits and ran
// the ramp backwards: the hottest pixels then showed the coldest colour.
TEST(CLinearScaler, LargeIgnoreCountNeverInvertsTheRamp) {
  CLinearScaler s;
  const std::vector<uint16_t> four{10, 20, 30, 40};
  // Dropping two values from each end of 10, 20, 30, 40 would put the lower limit on 30 and the
  // upper on 20, and 100 is more than the frame holds.
  for (uint32_t ignore : {2u, 3u, 4u, 100u}) {
    s.setIgnorePixels(ignore);
    s.UpdateColorMap(four.data(), 4, 1, false, 0, 0);
    EXPECT_LE(s.scale()[0], s.scale()[256]) << ignore;
    const auto idx = Indexes(s, four);
    for (size_t i = 1; i < idx.size(); ++i) EXPECT_LE(idx[i - 1], idx[i]) << ignore;
  }
}

TEST(CLinearScaler, LockKeepsTheMap) {
  CLinearScaler s;
  const std::vector<uint16_t> v{0, 100};
  s.UpdateColorMap(v.data(), 2, 1, true, 0, 100);
  s.setLockScale(true);
  // The new limits must be ignored. Only the scale entry tells the maps apart, because 0 and 100
  // would clamp to 0 and 255 under 50..60 as well.
  s.UpdateColorMap(v.data(), 2, 1, true, 50, 60);
  EXPECT_EQ(s.scale()[256], 100);
  EXPECT_EQ(Indexes(s, v), (std::vector<uint8_t>{0, 255}));
}

TEST(CClheScaler, WorkedExamples) {
  CClheScaler pe;
  const std::vector<uint16_t> two{100, 200, 100, 200};
  // The index of a value is 256 times the share of counts below it: nothing lies below 100, and
  // half of the pixels lie below 200, hence 128.
  pe.UpdateColorMap(two.data(), 2, 2, 0, 65535);
  std::vector<uint8_t> out(4);
  pe.ToIndexed(two.data(), 4, out.data());
  EXPECT_EQ(out, (std::vector<uint8_t>{0, 128, 0, 128}));
  EXPECT_EQ(pe.scale()[0], 100);
  EXPECT_EQ(pe.scale()[256], 200);

  // Limit 1: counts do not matter, only the rank of each occupied value.
  pe.setContrastLimit(1);
  // With raw counts, 9 would land near 256 * 6 / 9 = 170, since six of nine pixels are 5. Clipped
  // to one count each, the four occupied values are 64 indexes apart.
  const std::vector<uint16_t> skew{5, 5, 5, 5, 5, 5, 9, 30, 31};
  pe.UpdateColorMap(skew.data(), 9, 1, 0, 65535);
  const uint16_t ranked[] = {5, 9, 30, 31};
  const uint8_t expected[] = {0, 64, 128, 192};
  for (int i = 0; i < 4; ++i) EXPECT_EQ(pe.colorMap()[ranked[i]], expected[i]);
}

TEST(CClheScaler, EmptyFrameGivesZeroMap) {
  CClheScaler pe;
  // Width 0 with height 7 makes a frame of no pixels, so the null pointer must not be read and
  // there is no total to divide by.
  pe.UpdateColorMap(nullptr, 0, 7, 0, 65535);
  for (uint32_t v : {0u, 1000u, 65535u}) EXPECT_EQ(pe.colorMap()[v], 0);
}

TEST(CLdxScaler, SharpnessZeroIsPlateauOfBase) {
  CLdxScaler ldx;
  ldx.setSharpness(0);
  std::vector<uint16_t> v(6 * 100);
  // 37 and 500 share no factor, so the 600 pixels run through all 500 values from 1000 to 1499 and
  // neighbours always differ. Any smoothing left in the base image would therefore show.
  for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint16_t>(1000 + (i * 37) % 500);
  ldx.UpdateColorMap(v.data(), 6, 100, 0, 65535);
  const auto* base = static_cast<const uint16_t*>(ldx.baseImage().data);
  ASSERT_NE(base, nullptr);
  EXPECT_TRUE(std::equal(v.begin(), v.end(), base));
  std::vector<uint8_t> out(v.size());
  ldx.ToIndexed(v.data(), v.size(), out.data());
  for (size_t i = 0; i < v.size(); ++i) ASSERT_EQ(out[i], ldx.colorMap()[v[i]]);
}

TEST(CLdxScaler, OutputsOfAnotherFrameSizeStayInBounds) {
  CLdxScaler ldx;
  const std::vector<uint16_t> small{1, 2, 3, 4};
  ldx.UpdateColorMap(small.data(), 2, 2, 0, 65535);
  // The base image holds only four pixels. Pixels beyond it have no base to take detail from and
  // must come out as the plain colour map entry.
  const std::vector<uint16_t> large(64, 3);
  std::vector<uint8_t> out(64);
  ldx.ToIndexed(large.data(), 64, out.data());  // ASan catches a read past the base image
  EXPECT_EQ(out[63], ldx.colorMap()[3]);
}

TEST(CClaheScaler, WorkedExample64x64) {
  CClaheScaler ape;
  std::vector<uint16_t> v(64 * 64);
  std::mt19937 rng(7);
  for (auto& x : v) x = static_cast<uint16_t>(rng() % 2000);
  ape.UpdateColorMap(v.data(), 64, 64, 0, 65535);
  // The tile maps form an 8 x 8 grid stored row by row, so tile (r, c) has number r * 8 + c.
  const auto m = [&](int r, int c, uint16_t value) { return ape.tileMap(r * 8 + c)[value]; };
  const uint16_t p00 = v[0], p44 = v[4 * 64 + 4], p84 = v[4 * 64 + 8];
  // Tiles are 8 pixels wide here, with centres at 4, 12 and so on. Pixel (0, 0) lies outside the
  // first centre and (4, 4) on it, so both use one tile. Pixel (8, 4) is halfway between the
  // centres at 4 and 12 and gets the mean of two maps, rounded down.
  EXPECT_EQ(ape.IndexAt(p00, 0, 0, 64, 64), m(0, 0, p00));
  EXPECT_EQ(ape.IndexAt(p44, 4, 4, 64, 64), m(0, 0, p44));
  EXPECT_EQ(ape.IndexAt(p84, 8, 4, 64, 64), (m(0, 0, p84) + m(0, 1, p84)) / 2);
}

// The tile tables come with the first update; before it (and while locked before it) every
// pixel shows index 0, as it did when the tables were cleared at construction.
TEST(CClaheScaler, BeforeTheFirstUpdateEveryPixelShowsIndexZero) {
  const std::vector<uint16_t> v{0, 900, 65535, 3, 40000, 7, 12, 512, 9};
  for (bool locked : {false, true}) {
    CClaheScaler ape;
    ape.setLockScale(locked);
    if (locked) ape.UpdateColorMap(v.data(), 3, 3, 0, 65535);  // locked: nothing is built
    // The fill of 7 shows that the zeros are really written and not just left over.
    std::vector<uint8_t> out(v.size(), 7);
    ape.ToIndexed(v.data(), 3, 3, 3, out.data());
    EXPECT_EQ(out, std::vector<uint8_t>(v.size(), 0)) << locked;
    for (int tile : {0, 63}) EXPECT_EQ(ape.tileMap(tile)[65535], 0) << locked;
    ape.setLockScale(false);
    ape.UpdateColorMap(v.data(), 3, 3, 0, 65535);
    ape.ToIndexed(v.data(), 3, 3, 3, out.data());
    // Pixel 2 holds 65535, the largest value of the frame, so a map that has been built must lift
    // it above 0.
    EXPECT_GT(out[2], 0) << locked;
  }
}

// Frames below 8 pixels wide or high give tiles of width 0; the outputs divided by it.
TEST(CClaheScaler, TinyFramesUseTheLastTile) {
  CClaheScaler ape;
  // The tile size is the frame size divided by 8 and rounded down, so 3 x 5 and 7 x 7 give 0 both
  // ways, 1 x 40 only across and 40 x 2 only down.
  for (auto [w, h] : {std::pair{3u, 5u}, std::pair{1u, 40u}, std::pair{40u, 2u}, std::pair{7u, 7u}}) {
    std::vector<uint16_t> v(w * h);
    // Values rise with position, so the first pixel is the smallest and must get 0, and the last
    // is the largest and must get more.
    for (size_t i = 0; i < v.size(); ++i) v[i] = static_cast<uint16_t>(i * 11);
    ape.UpdateColorMap(v.data(), w, h, 0, 65535);
    std::vector<uint8_t> out(v.size());
    ape.ToIndexed(v.data(), w, h, w, out.data());
    EXPECT_EQ(out.front(), 0) << w << "x" << h;
    EXPECT_GT(out.back(), 0) << w << "x" << h;
  }
}

TEST(ScaleToColorMap, WorkedExampleAndReversedBands) {
  std::vector<uint16_t> scale(kScaleEntries);
  // Band k runs from scale[k] up to, but not including, scale[k + 1]. So 65279 is the last value
  // of band 254 and 65280 the first of band 255.
  for (int k = 0; k <= 255; ++k) scale[k] = static_cast<uint16_t>(256 * k);
  scale[256] = 65535;
  std::vector<uint8_t> map(65536, 7);
  ScaleToColorMap(scale.data(), map.data());
  for (uint32_t v : {0u, 255u, 256u, 511u, 65279u, 65280u, 65535u})
    EXPECT_EQ(map[v], v >= 65280 ? 255 : v / 256) << v;

  std::fill(scale.begin(), scale.end(), 100);
  // Bands are written in rising order, so a later one wins. Band 0 covers 50..99, band 4 falls
  // from 100 to 40 and is empty, and band 5 covers 40..99. Values from the top entry on get 255.
  scale[0] = 50;
  scale[5] = 40;  // bands 4 and 5 are reversed and write nothing
  ScaleToColorMap(scale.data(), map.data());
  EXPECT_EQ(map[39], 0);
  EXPECT_EQ(map[40], 5);  // band 5 (40..100) overwrites band 0 (50..100)
  EXPECT_EQ(map[99], 5);
  EXPECT_EQ(map[100], 255);
}

// Every sub-scaler on a small synthetic frame against the numpy computation. 37 x 29 is
// no multiple of 8, so APE extrapolates past the last tile centres and must saturate.
TEST(DisplaySubScalers, MatchNumpyReference) {
  constexpr uint32_t kW = 37, kH = 29;
  std::vector<uint16_t> v(kW * kH);
  std::mt19937 rng(11);
  // A slope with noise and a step of 4000 from column 21 on. The largest possible value is 9439,
  // so nothing wraps in 16 bits.
  for (uint32_t y = 0; y < kH; ++y)
    for (uint32_t x = 0; x < kW; ++x)
      v[y * kW + x] = static_cast<uint16_t>(3000 + 40 * x + 25 * y + rng() % 300 + ((x > 20) ? 4000 : 0));
  // The same three numbers go to the script on its command line, so both sides must use them
  // unchanged.
  const uint32_t ignore = 5, limit = 3;
  const uint8_t sharp = 3;
  CLinearScaler lin;
  lin.setIgnorePixels(ignore);
  lin.UpdateColorMap(v.data(), kW, kH, false, 0, 0);
  CClheScaler pe;
  pe.setContrastLimit(limit);
  pe.UpdateColorMap(v.data(), kW, kH, 0, 65535);
  CLdxScaler ldx;
  ldx.setContrastLimit(limit);
  ldx.setSharpness(sharp);
  ldx.UpdateColorMap(v.data(), kW, kH, 0, 65535);
  CClaheScaler ape;
  ape.setContrastLimit(limit);
  ape.UpdateColorMap(v.data(), kW, kH, 0, 65535);

  // Four index planes one after another, in the order of `names` below; the script's output is
  // compared in that same layout.
  std::vector<uint8_t> got(4 * v.size());
  lin.ToIndexed(v.data(), kW, kH, kW, got.data());
  pe.ToIndexed(v.data(), kW, kH, kW, got.data() + v.size());
  ldx.ToIndexed(v.data(), kW, kH, kW, got.data() + 2 * v.size());
  ape.ToIndexed(v.data(), kW, kH, kW, got.data() + 3 * v.size());

  const std::string in = testing::TempDir() + "subscaler_in.bin";
  const std::string outPath = testing::TempDir() + "subscaler_out.bin";
  {
    // The enclosing block closes the stream, so the data are on disk before the script starts. The
    // layout is width and height as 32-bit numbers, the frame, then the LDX base image, both as
    // 16-bit pixels.
    std::ofstream f(in, std::ios::binary);
    const uint32_t dims[2] = {kW, kH};
    f.write(reinterpret_cast<const char*>(dims), sizeof dims);
    f.write(reinterpret_cast<const char*>(v.data()), v.size() * 2);
    f.write(static_cast<const char*>(ldx.baseImage().data), v.size() * 2);
  }
  const std::string cmd = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR +
                          "/tests/imaging/scale/subscaler_reference.py " + in + " " + outPath + " " +
                          std::to_string(ignore) + " " + std::to_string(limit) + " " + std::to_string(sharp);
  ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
  std::ifstream f(outPath, std::ios::binary);
  const std::vector<uint8_t> want{std::istreambuf_iterator<char>(f), {}};
  // The size must match first, because the loop below indexes `want` by the size of the frame.
  ASSERT_EQ(want.size(), got.size());
  const char* names[] = {"Linear", "PE", "LDX", "APE"};
  for (int s = 0; s < 4; ++s) {
    int mismatches = 0;
    for (size_t i = 0; i < v.size(); ++i) mismatches += got[s * v.size() + i] != want[s * v.size() + i];
    EXPECT_EQ(mismatches, 0) << names[s];
  }
  // The LDX detail must actually move indexes, or the check above proves little.
  EXPECT_FALSE(std::equal(got.begin() + v.size(), got.begin() + 2 * v.size(), got.begin() + 2 * v.size()));
  std::remove(in.c_str());
  std::remove(outPath.c_str());
}

}  // namespace
}  // namespace zvk::reduce
