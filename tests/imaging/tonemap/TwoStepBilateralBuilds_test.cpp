// The bilateral's baseline and AVX2 loops against each other, bit for bit, and the
// renderers built on it against their golden images with either loops.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "GoldenFrames.h"
#include "tonemap/TwoStepBilateralLoops.h"
#include "zvk/CpuFeatures.h"
#include "zvk/imaging.h"

namespace zvk::ir {
namespace {

// Runs the body with the baseline loops, then (where the processor has it) with AVX2.
template <typename Body>
void ForBothBuilds(const Body& body) {
  if (!ProcessorHasAvx2()) std::printf("This processor lacks AVX2: both runs take the baseline loops.\n");
  for (bool avx2 : {false, true}) {
    SCOPED_TRACE(avx2 ? "AVX2 loops" : "baseline loops");
    bilateral::EnableAvx2BilateralLoops(avx2);
    body();
  }
  bilateral::EnableAvx2BilateralLoops(true);
}

// Clustered values, so that some of each window qualifies and some does not, with the
// extremes of the type now and then; floating types also carry NaN, infinities, both
// zeros, subnormals and values that differ only in their last bits.
template <typename T>
std::vector<T> Frame(int W, int H, unsigned seed) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<double> unit(0, 1);
  std::uniform_int_distribution<int> pick(0, 40);
  using L = std::numeric_limits<T>;
  const double lo = std::is_integral_v<T> ? double(L::lowest()) : -1e6, hi = std::is_integral_v<T> ? double(L::max()) : 1e6;
  std::vector<T> v(size_t(W) * H);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      const double centre = std::is_integral_v<T> ? lo + (hi - lo) * (0.3 + 0.4 * x / W) : 20 + 0.01 * x;
      T value = T(std::clamp(centre + (unit(rng) - 0.5) * 8, lo, hi));
      switch (pick(rng)) {
        case 0: value = L::lowest(); break;
        case 1: value = L::max(); break;
        case 2: if constexpr (!std::is_integral_v<T>) value = L::quiet_NaN(); break;
        case 3: if constexpr (!std::is_integral_v<T>) value = pick(rng) % 2 ? L::infinity() : -L::infinity(); break;
        case 4: if constexpr (!std::is_integral_v<T>) value = pick(rng) % 2 ? T(0) : -T(0); break;
        case 5: if constexpr (!std::is_integral_v<T>) value = L::denorm_min(); break;
        case 6: if constexpr (!std::is_integral_v<T>) value = std::nextafter(T(20), T(21)); break;
        default: break;
      }
      v[size_t(y) * W + x] = value;
    }
  return v;
}

template <typename T>
class TwoStepBilateralBuilds : public ::testing::Test {};
using Types = ::testing::Types<int8_t, uint8_t, int16_t, uint16_t, int32_t, uint32_t, int64_t, float, double>;
TYPED_TEST_SUITE(TwoStepBilateralBuilds, Types);

TYPED_TEST(TwoStepBilateralBuilds, BothLoopsGiveTheSameBits) {
  using T = TypeParam;
  struct SCase {
    int w, h, r;
  };
  // Widths that leave every vector tail in one pass or the other, several bands, and
  // windows from a single value to the largest.
  const SCase cases[] = {{1280, 40, 3}, {45, 70, 8}, {23, 19, 1}, {24, 20, 3}, {37, 17, 0}, {17, 17, 8}, {33, 33, 2}};
  const double ranges[] = {0, 0.5, 3.5, 40, 1000, 70000, 1e12, std::numeric_limits<double>::quiet_NaN()};
  unsigned seed = 1;
  for (const SCase& c : cases) {
    const std::vector<T> src = Frame<T>(c.w, c.h, seed++);
    for (double range : ranges) {
      SCOPED_TRACE(::testing::Message() << c.w << "x" << c.h << " r" << c.r << " range " << range);
      std::vector<T> want;
      ForBothBuilds([&] {
        std::vector<T> dst(src.size(), T(7));
        ASSERT_TRUE(TwoStepBilateral<T>(dst.data(), src.data(), uint16_t(c.w), uint16_t(c.h), range, uint16_t(c.r)));
        if (want.empty()) {
          want = dst;
          return;
        }
        for (size_t i = 0; i < dst.size(); ++i)
          ASSERT_EQ(std::memcmp(&want[i], &dst[i], sizeof(T)), 0)
              << "element " << i << ": " << double(want[i]) << " from the baseline loops, " << double(dst[i]);
      });
    }
  }
}

// The renderers that smooth with the bilateral, on the golden frame, whichever loops run.
TEST(TwoStepBilateralBuilds, GoldenImagesOfTheSmoothingRenderers) {
  ForBothBuilds([] {
    for (const char* mode : {"ldx", "ape"})
      for (const golden::SType& t : golden::kTypes) {
        SCOPED_TRACE(golden::GoldenName(mode, t.name));
        std::vector<uint8_t> want;
        ASSERT_TRUE(golden::ReadPgm(std::string(ZVK_TESTDATA_DIR) + "/imaging/tonemap/golden/" +
                                        golden::GoldenName(mode, t.name),
                                    want));
        EXPECT_EQ(golden::Render(mode, t.type), want);
      }
  });
}

// A full-size frame through LDX, as the player renders it: indexes, bin colours and scale.
TEST(TwoStepBilateralBuilds, LdxFramesMatchAcrossLoops) {
  const int W = 640, H = 480;
  auto run = [&]<typename T>(EDataType type, double lo, double hi, uint8_t sharpness) {
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> noise(-1, 1);
    std::vector<T> px(size_t(W) * H);
    for (int y = 0; y < H; ++y)
      for (int x = 0; x < W; ++x) {
        double v = lo + (hi - lo) * (0.2 + 0.5 * x / W + 0.2 * y / H) + noise(rng) * (hi - lo) * 0.01;
        if ((x / 40 + y / 40) % 5 == 0) v += (hi - lo) * 0.3;
        px[size_t(y) * W + x] = static_cast<T>(v);
      }
    std::vector<std::vector<uint8_t>> outs, colours;
    std::vector<std::vector<double>> scales;
    ForBothBuilds([&] {
      CLDXRenderer r;
      r.Init();
      r.setS(sharpness);
      std::vector<uint8_t> out(px.size(), 0), binColours;
      std::vector<float> bins = {float(lo), float((lo + hi) / 2), float(hi)};
      std::vector<double> scale(257);
      r.BuildPaletteIndexes(out.data(), {px.data(), type}, W, H, bins, binColours, true, lo, hi, scale.data(), COUNTS);
      outs.push_back(out);
      colours.push_back(binColours);
      scales.push_back(scale);
    });
    ASSERT_EQ(outs.size(), 2u);
    EXPECT_EQ(outs[0], outs[1]);
    EXPECT_EQ(colours[0], colours[1]);
    EXPECT_EQ(std::memcmp(scales[0].data(), scales[1].data(), 257 * sizeof(double)), 0);
  };
  run.operator()<float>(Flt32, 20.0, 48.0, 5);
  run.operator()<uint16_t>(UInt16, 6000.0, 11000.0, 5);
  run.operator()<uint16_t>(UInt16, 6000.0, 11000.0, 7);
}

}  // namespace
}  // namespace zvk::ir
