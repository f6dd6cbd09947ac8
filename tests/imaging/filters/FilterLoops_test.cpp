// The vector loops of the window kernels and the history filters against plain scalar
// definitions, bit for bit, in both builds (baseline and AVX2), over sizes that exercise
// the tile split, the vector tails and the reflected borders.

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

#include "FilterTestSupport.h"
#include "filters/FilterLoops.h"
#include "filters/MedianNetworks.h"
#include "zvk/imaging/FilterKernels.h"
#include "zvk/imaging/HistoryFilters.h"

namespace zvk::ir {
namespace {

// ---- Scalar definitions --------------------------------------------------------------

int Mirror(int m, int n) {
  // Reflection does not repeat the edge pixel: for n = 4, -1 becomes 1 and 4 becomes 2. One bounce
  // may not be enough on a frame smaller than the window, hence the loop: for n = 2, -3 goes to 3,
  // then -1, then 1. A single pixel needs this early return, since with n = 1 the loop would swing
  // between 1 and -1 forever.
  if (n <= 1) return 0;
  while (m < 0 || m >= n) m = m < 0 ? -m : 2 * n - 2 - m;
  return m;
}

// Float sums are stored as they are; integer sums saturate and then round, so for uint16_t 70000
// becomes 65535 and -200 becomes 0.
template <typename T>
T StoreReference(float sum) {
  if constexpr (std::is_same_v<T, float>) {
    return sum;
  } else {
    // NaN has to be caught first: it passes through std::clamp unchanged, and the result of lrint
    // on it is unspecified.
    if (std::isnan(sum)) return 0;
    const float lo = float(std::numeric_limits<T>::min()), hi = float(std::numeric_limits<T>::max());
    // lrint follows the current rounding mode, by default ties to even, so 2.5 is stored as 2 and
    // 3.5 as 4.
    return T(std::lrint(std::clamp(sum, lo, hi)));
  }
}

// The window is anchored at kw / 2 and kh / 2, so an even size reaches one pixel further to the
// left and up: kw = 4 covers offsets -2 to 1.
template <typename T>
std::vector<T> ConvolutionReference(int w, int h, const std::vector<T>& src, const float* kernel, int kw, int kh) {
  std::vector<T> out(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The sum stays in float and adds row by row, left to right. Float addition is not
      // associative, so another order or a wider type here would change the last bits that the
      // test compares.
      float sum = 0.0f;
      for (int ky = 0; ky < kh; ++ky)
        for (int kx = 0; kx < kw; ++kx)
          sum += float(src[size_t(Mirror(y - kh / 2 + ky, h) * w + Mirror(x - kw / 2 + kx, w))]) * kernel[ky * kw + kx];
      out[size_t(y * w + x)] = StoreReference<T>(sum);
    }
  return out;
}

// Insertion into an ascending buffer, duplicates after their equals, comparisons ordered.
template <typename T>
std::vector<T> MedianReference(int w, int h, const std::vector<T>& src, int kw, int kh) {
  std::vector<T> out(src.size());
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // The buffer is rebuilt for every pixel, in row order, because with NaN or zeros of both
      // signs the result depends on the order of arrival.
      std::vector<T> a;
      for (int ky = 0; ky < kh; ++ky)
        for (int kx = 0; kx < kw; ++kx) {
          const T v = src[size_t(Mirror(y - kh / 2 + ky, h) * w + Mirror(x - kw / 2 + kx, w))];
          size_t pos;
          // A NaN on either side makes both this test and the next one false, so such values go to
          // the binary search. A value equal to the largest is appended after it.
          if (a.empty() || v >= a.back()) {
            pos = a.size();
          } else if (a[0] >= v) {
            // A value equal to the smallest goes in front of it. This matters for zeros: 0.0 put
            // into {-0.0, 1} gives {0.0, -0.0, 1}.
            pos = 0;
          } else {
            // Example: 30 into {10, 20, 40} starts at mid 1, moves to 2, ends with mid 1, and
            // since 20 is not greater it lands at position 2. A NaN value fails both comparisons
            // at each step, so lo runs to the end and the NaN is appended.
            int lo = 0, hi = int(a.size()) - 1, mid = hi / 2, found = -1;
            while (hi >= lo) {
              if (a[size_t(mid)] == v) {
                found = mid;
                break;
              }
              if (a[size_t(mid)] > v) hi = mid - 1;
              else lo = mid + 1;
              mid = (lo + hi) / 2;
            }
            // An exact match found by the search places the new value ahead of the match, unlike
            // the append branch above.
            pos = size_t(found >= 0 ? found : (a[size_t(mid)] > v ? mid : mid + 1));
          }
          a.insert(a.begin() + std::ptrdiff_t(pos), v);
        }
      // For an even count this is the upper of the two middle values: index 2 of 4 in a 2x2
      // window.
      out[size_t(y * w + x)] = a[a.size() / 2];
    }
  return out;
}

// Same bits, except that any NaN matches any NaN (the payload of a NaN sum is not defined).
template <typename T>
::testing::AssertionResult SameValues(const std::vector<T>& expected, const std::vector<T>& actual) {
  for (size_t i = 0; i < expected.size(); ++i) {
    // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
    bool same = std::memcmp(&expected[i], &actual[i], sizeof(T)) == 0;
    if constexpr (std::is_same_v<T, float>) same = same || (std::isnan(expected[i]) && std::isnan(actual[i]));
    if (!same)
      return ::testing::AssertionFailure() << "pixel " << i << ": " << double(expected[i]) << " expected, "
                                           << double(actual[i]) << " computed";
  }
  return ::testing::AssertionSuccess();
}

// Random values; for float also NaN, both zeros and infinities now and then.
template <typename T>
std::vector<T> Frame(int w, int h, unsigned seed, bool special = false) {
  std::mt19937 rng(seed);
  // Float frames draw from the same whole numbers as uint16_t, 0 to 65535, all of which a float
  // holds exactly.
  std::uniform_int_distribution<int> value(std::is_same_v<T, int16_t> ? -32768 : 0, std::is_same_v<T, int16_t> ? 32767 : 65535);
  std::uniform_int_distribution<int> pick(0, 30);
  std::vector<T> v(size_t(w) * size_t(h));
  for (T& x : v) {
    x = T(value(rng));
    if constexpr (std::is_same_v<T, float>) {
      if (!special) continue;
      const float odd[] = {std::numeric_limits<float>::quiet_NaN(), -0.0f, 0.0f, std::numeric_limits<float>::infinity(),
                           -std::numeric_limits<float>::infinity(), x};
      // Picks 0 to 4 choose one of the five special values and 5 to 30 keep x, so about 5 pixels
      // in 31 are special.
      x = odd[std::min(pick(rng), 5)];
    }
  }
  return v;
}

// Runs the body with the baseline loops, then (where the processor has it) with AVX2.
template <typename Body>
void ForBothBuilds(const Body& body) {
  // A failed ASSERT in the body returns only from the function it stands in, so the second pass
  // and the final call that turns AVX2 back on for later tests still run.
  for (bool avx2 : {false, true}) {
    SCOPED_TRACE(avx2 ? "AVX2 loops" : "baseline loops");
    filters::EnableAvx2FilterLoops(avx2);
    body();
  }
  filters::EnableAvx2FilterLoops(true);
}

// The first sizes are smaller than the larger windows, so indices reflect more than once. Widths
// 9, 17 and 33 leave one pixel over after groups of 8 or 16, and 1100 gives a long row.
const std::pair<int, int> kSizes[] = {{1, 1}, {2, 7}, {7, 2}, {3, 3}, {4, 4}, {9, 1}, {17, 9}, {33, 6}, {1100, 13}};

// ---- Networks --------------------------------------------------------------------------

TEST(FilterLoops, SortingNetworksOnEveryZeroOneInput) {
  // 0-1 principle: a comparator network that sorts (selects) every 0-1 input does so for
  // every input.
  for (int bits = 0; bits < 32; ++bits) {
    // The three-element column uses the low three bits only, so each of its 8 patterns simply
    // comes up four times.
    int v[5], w[3];
    for (int i = 0; i < 5; ++i) v[i] = (bits >> i) & 1;
    for (int i = 0; i < 3; ++i) w[i] = (bits >> i) & 1;
    filters::SortColumn<5>(v);
    filters::SortColumn<3>(w);
    for (int i = 0; i < 4; ++i) ASSERT_LE(v[i], v[i + 1]) << bits;
    for (int i = 0; i < 2; ++i) ASSERT_LE(w[i], w[i + 1]) << bits;
  }
  // Sorted 0-1 columns are fixed by their count of zeros.
  for (int code = 0; code < 6 * 6 * 6 * 6 * 6; ++code) {
    // Each base-6 digit of code is the number of zeros in one column: digit 2 gives 0, 0, 1, 1, 1.
    // The columns are therefore already sorted, which is the only kind of input SelectMedian5 is
    // tested with.
    int c[5][5], ones = 0;
    for (int o = 0, z = code; o < 5; ++o, z /= 6)
      for (int r = 0; r < 5; ++r) ones += c[o][r] = r >= z % 6;
    // The median of 25 is the 13th smallest, so it is 1 exactly when at most 12 values are 0, that
    // is, with at least 13 ones.
    ASSERT_EQ(filters::SelectMedian5(c), ones >= 13 ? 1 : 0) << code;
  }
  for (int code = 0; code < 4 * 4 * 4; ++code) {
    // The same with base-4 digits, 0 to 3 zeros per column; the median of 9 is 1 from five ones
    // on.
    int c[3][3], ones = 0;
    for (int o = 0, z = code; o < 3; ++o, z /= 4)
      for (int r = 0; r < 3; ++r) ones += c[o][r] = r >= z % 4;
    ASSERT_EQ(filters::SelectMedian3(c), ones >= 5 ? 1 : 0) << code;
  }
}

// ---- Window kernels --------------------------------------------------------------------

template <typename T>
void CheckConvolution(unsigned seed, bool special) {
  std::mt19937 rng(seed);
  std::uniform_real_distribution<float> weight(-0.3f, 1.0f);
  for (auto [w, h] : kSizes) {
    const auto src = Frame<T>(w, h, seed + unsigned(w * 31 + h), special);
    // Even and non-square kernels are included. Weights are packed by kw, so a small kernel uses
    // only the front of the 36, but all 36 are drawn each time.
    for (int kh = 1; kh <= 6; ++kh)
      for (int kw = 1; kw <= 6; ++kw) {
        float kernel[36];
        for (float& k : kernel) k = weight(rng);
        const auto expected = ConvolutionReference(w, h, src, kernel, kw, kh);
        std::vector<T> out(src.size());
        Convolution(w, h, src.data(), out.data(), kernel, kw, kh);
        ASSERT_TRUE(SameValues(expected, out)) << w << "x" << h << " kernel " << kw << "x" << kh;
      }
  }
}

TEST(FilterLoops, ConvolutionMatchesTheScalarSumsBitForBit) {
  // Negative weights push integer sums past both ends of the range (saturation).
  ForBothBuilds([] {
    // Each check seeds its own generators, so the baseline and AVX2 passes see identical frames
    // and kernels.
    CheckConvolution<uint16_t>(1, false);
    CheckConvolution<int16_t>(2, false);
    CheckConvolution<float>(3, false);
    CheckConvolution<float>(4, true);
  });
}

template <typename T>
void CheckMedian(unsigned seed, bool special) {
  for (auto [w, h] : kSizes) {
    const auto src = Frame<T>(w, h, seed + unsigned(w * 31 + h), special);
    for (int kh = 1; kh <= 5; ++kh)
      for (int kw = 1; kw <= 5; ++kw) {
        const auto expected = MedianReference(w, h, src, kw, kh);
        std::vector<T> out(src.size());
        MedianFilter(w, h, src.data(), out.data(), kw, kh);
        ASSERT_TRUE(SameValues(expected, out)) << w << "x" << h << " window " << kw << "x" << kh;
      }
  }
}

TEST(FilterLoops, MedianMatchesInsertionBitForBit) {
  // With NaN and -0.0 in float windows the insertion order decides; those windows must
  // come out exactly as insertion gives them.
  ForBothBuilds([] {
    CheckMedian<uint16_t>(5, false);
    CheckMedian<float>(6, false);
    CheckMedian<float>(7, true);
  });
}

TEST(FilterLoops, MedianOfFewDistinctValuesAcrossTiles) {
  // Many ties: every window of a two-value image, on a frame wider than one tile.
  const int w = 1300, h = 11;
  std::vector<uint16_t> src(size_t(w * h));
  std::mt19937 rng(9);
  // The two extremes also test the signedness of comparisons: as a signed 16-bit value 65535 is
  // -1, and a signed compare would order the pair the wrong way round.
  for (auto& v : src) v = uint16_t(rng() % 2 ? 65535 : 0);
  ForBothBuilds([&] {
    for (int k : {3, 5}) {
      std::vector<uint16_t> out(src.size());
      MedianFilter(w, h, src.data(), out.data(), k, k);
      ASSERT_TRUE(SameValues(MedianReference(w, h, src, k, k), out)) << k;
    }
  });
}

// ---- History filters -------------------------------------------------------------------

// 37013 pixels: several parallel blocks and a tail shorter than a vector.
constexpr uint64_t kW = 1139, kH = 32 + 1;

template <typename T>
std::vector<std::vector<T>> Frames(int count, bool special) {
  std::vector<std::vector<T>> frames;
  // Seeds depend only on the frame index, so repeated calls give the same sequence.
  for (int i = 0; i < count; ++i) frames.push_back(Frame<T>(int(kW), int(kH), 100 + unsigned(i), special));
  return frames;
}

template <typename T>
std::vector<T> Pixels(const TypedImageView& v) {
  // Assumes packed rows and a view whose elements really are T. The copy keeps the values when a
  // later Process call writes to the filter's output again.
  const auto* p = static_cast<const T*>(v.data);
  return std::vector<T>(p, p + v.width * v.height);
}

template <typename T>
void CheckAverageAndSensitivity() {
  // Nine frames at depth 4 cover both the filling of the history and several steps of the full,
  // sliding window.
  const auto frames = Frames<T>(9, false);
  const int depth = 4;
  const float scale = 0.7f;
  CFrameAverageImageFilter average;
  CHighSensitivityModeImageFilter hsm;
  average.setDepth(depth);
  hsm.setDepth(depth);
  hsm.setScaleFactor(scale);
  for (size_t f = 0; f < frames.size(); ++f) {
    auto frame = frames[f];
    const std::vector<T> mean = Pixels<T>(average.Process(test::View(frame, kW, kH), nullptr));
    const std::vector<float> sensitive = Pixels<float>(hsm.Process(test::View(frame, kW, kH), nullptr));
    // The window of the average ends at this frame; that of the background just before it.
    const size_t first = f + 1 >= size_t(depth) ? f + 1 - size_t(depth) : 0;
    // For f = 5 and depth 4 the average covers frames 2 to 5 and the background 1 to 4. For f = 2
    // they cover 0 to 2 and 0 to 1.
    const size_t before = f >= size_t(depth) ? f - size_t(depth) : 0;
    for (size_t p = 0; p < frame.size(); ++p) {
      if constexpr (std::is_same_v<T, uint16_t>) {
        uint64_t sum = 0, past = 0;
        for (size_t k = first; k <= f; ++k) sum += frames[k][p];
        for (size_t k = before; k < f; ++k) past += frames[k][p];
        // Integer means truncate: a sum of 11 over 4 frames gives 2.
        ASSERT_EQ(mean[p], uint16_t(sum / (f + 1 - first))) << f << " " << p;
        // The first frame has no background; a count of 1 with a sum of 0 avoids a division by
        // zero and expects the frame itself back.
        const uint64_t held = f == 0 ? 1 : f - before;
        // The background mean is truncated to a whole number before it is scaled, and the rest is
        // float arithmetic.
        ASSERT_EQ(sensitive[p], float(frame[p]) - scale * float(past / held)) << f << " " << p;
      } else {
        // The running double sums, added and removed in the filters' order.
        double sum = 0.0, past = 0.0;
        for (size_t k = 0; k <= f; ++k) {
          // Taken before frame k is added, so after the loop past is the sum of the window that
          // ends at f - 1.
          past = sum;
          sum = k >= size_t(depth) ? (sum - double(frames[k - depth][p])) + double(frames[k][p]) : sum + double(frames[k][p]);
        }
        ASSERT_EQ(mean[p], float(sum / double(f + 1 - first))) << f << " " << p;
        const double held = f == 0 ? 1.0 : double(f - before);
        // Here everything is computed in double and rounded to float once at the end; the scale is
        // the float 0.7f widened, not the double 0.7.
        ASSERT_EQ(sensitive[p], float(double(frame[p]) - (past / held) * double(scale))) << f << " " << p;
      }
    }
  }
}

TEST(FilterLoops, FrameAverageAndSensitivityOnLargeFrames) {
  ForBothBuilds([] {
    CheckAverageAndSensitivity<uint16_t>();
    CheckAverageAndSensitivity<float>();
  });
}

TEST(FilterLoops, IntervalAndContinuousExtremesKeepNaNRules) {
  ForBothBuilds([] {
    // Seven frames at depth 3 overwrite slot 0 twice, at frames 3 and 6.
    const auto frames = Frames<float>(7, true);
    const int depth = 3;
    CMaxFrameIntervalImageFilter maxI;
    CMinFrameIntervalImageFilter minI;
    CMaxContinuousImageFilter maxC;
    maxI.setDepth(depth);
    minI.setDepth(depth);
    std::vector<float> running;
    for (size_t f = 0; f < frames.size(); ++f) {
      auto frame = frames[f];
      const auto hi = Pixels<float>(maxI.Process(test::View(frame, kW, kH), nullptr));
      const auto lo = Pixels<float>(minI.Process(test::View(frame, kW, kH), nullptr));
      const auto cont = Pixels<float>(maxC.Process(test::View(frame, kW, kH), nullptr));
      // The first frame is taken as it is. A NaN in it stays for good, because no value compares
      // greater than NaN, while a NaN in a later frame never enters.
      if (running.empty()) running = frame;
      else
        for (size_t p = 0; p < frame.size(); ++p)
          if (frame[p] > running[p]) running[p] = frame[p];
      ASSERT_TRUE(SameValues(running, cont)) << f;
      // Slot order: frame k sits in slot k % depth; slot 0 seeds the scan.
      std::vector<float> wantHi(frame.size()), wantLo(frame.size());
      const size_t held = std::min(f + 1, size_t(depth));
      for (size_t p = 0; p < frame.size(); ++p) {
        // Until the history is full, slot s holds frame s. Afterwards it holds the latest frame
        // with that remainder: for f = 4 and depth 3, slots 0, 1, 2 hold frames 3, 4, 2.
        auto slot = [&](size_t s) { return frames[f + 1 > size_t(depth) ? f - ((f - s) % depth) : s][p]; };
        // A NaN in slot 0 survives both scans and a NaN in another slot is skipped, so the outcome
        // depends on the slot and not on the age of the frame.
        float h = slot(0), l = slot(0);
        for (size_t s = 1; s < held; ++s) {
          if (slot(s) > h) h = slot(s);
          if (slot(s) < l) l = slot(s);
        }
        wantHi[p] = h;
        wantLo[p] = l;
      }
      ASSERT_TRUE(SameValues(wantHi, hi)) << f;
      ASSERT_TRUE(SameValues(wantLo, lo)) << f;
    }
  });
}

}  // namespace
}  // namespace zvk::ir
