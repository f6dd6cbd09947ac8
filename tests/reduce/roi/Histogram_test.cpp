/*
 * Checks UpdateHistogram, which sorts samples into classes of equal width, over a range that is
 * given or found from the samples, and returns a count and a centre for each class. Typed tests
 * compare it with a Python script that gets the same frame and mask through temporary files. Small
 * handmade frames then settle the edge cases, and the last test runs the AVX2 and the portable
 * loop on equal input by switching between them. Output lists mostly start with marker values, so
 * that a refused call which writes, or a class left unwritten, is noticed.
 */
#include "zvk/reduce/Histogram.h"

#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"
#include "zvk/reduce/Stats.h"

#include "NumpyReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <unistd.h>

namespace zvk::reduce {
namespace {

constexpr float kNaNSample = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfSample = std::numeric_limits<float>::infinity();

// ---- Every element type against numpy -------------------------------------------------

struct SHistogramReference {
  bool written = false;
  std::vector<uint32_t> counts;
  std::vector<float> centres;
};
// Keyed by (masked, fixed range, class count).
using HistogramReferences = std::map<std::tuple<int, int, int>, SHistogramReference>;

HistogramReferences RunHistogramReference(const char* dtype, int w, int h, const std::filesystem::path& dir, double lo, double hi) {
  std::ostringstream cmd;
  // 17 significant digits carry a double through text unchanged, so the script works with exactly
  // the same range.
  cmd.precision(17);
  cmd << ZVK_PYTHON3 << " " ZVK_SOURCE_DIR "/tests/reduce/roi/histogram_reference.py " << dtype << " " << w << " "
      << h << " " << (dir / "img").string() << " " << (dir / "mask").string() << " " << lo << " " << hi;
  HistogramReferences out;
  std::istringstream lines(test::CommandOutput(cmd.str()));
  std::string line;
  while (std::getline(lines, line)) {
    // A line holds the three key numbers, a bar, the counts, a second bar and the centres. For
    // example, "0 1 2 | 3 4 | 0.5 1.5" is an unmasked frame with a fixed range and two classes,
    // with counts 3 and 4 and centres 0.5 and 1.5.
    std::istringstream in(line);
    int masked = 0, fixed = 0, n = 0;
    std::string bar, field;
    in >> masked >> fixed >> n >> bar;
    SHistogramReference& ref = out[{masked, fixed, n}];
    while (in >> field && field != "|") {
      if (field == "none") break;
      ref.written = true;
      ref.counts.push_back(uint32_t(std::stoul(field)));
    }
    while (in >> field) ref.centres.push_back(std::stof(field));
  }
  return out;
}

// Samples over the whole range of small integer types and a wide one of the others;
// floating-point frames also hold NaN (the first sample among them) and values far
// outside any fixed range.
template <typename T>
std::vector<T> HistogramFrame(std::mt19937_64& rng, size_t n) {
  // The frame needs at least 12 samples in the floating-point case, as places 7 and 11 are written
  // directly.
  std::vector<T> v(n);
  if constexpr (std::is_floating_point_v<T>) {
    std::normal_distribution<double> d(300.0, 400.0);
    for (T& x : v) x = static_cast<T>(d(rng));
    for (size_t i = 0; i < n; i += 53) v[i] = std::numeric_limits<T>::quiet_NaN();
    v[7] = T(1e30);
    v[11] = T(-1e30);
  } else {
    // Eight-byte integers stay within 3e12 either way, which a double holds exactly. An int64_t
    // can hold the limits of each smaller type, and the standard does not allow this distribution
    // for the char types themselves.
    const int64_t lo = sizeof(T) == 8 ? -3000000000000 : int64_t(std::numeric_limits<T>::lowest());
    const int64_t hi = sizeof(T) == 8 ? 3000000000000 : int64_t(std::numeric_limits<T>::max());
    std::uniform_int_distribution<int64_t> d(lo, hi);
    for (T& x : v) x = static_cast<T>(d(rng));
  }
  return v;
}

template <typename T>
class HistogramNumpy : public ::testing::Test {};
using HistogramElementTypes = ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int, long,
                                      unsigned long, float, double>;
TYPED_TEST_SUITE(HistogramNumpy, HistogramElementTypes);

TYPED_TEST(HistogramNumpy, MaskOrNoneFixedOrAutomaticRangeOneSevenAnd1024Classes) {
  using T = TypeParam;
  constexpr EDataType code = kElementCode<T>;
  // A frame of one band, and one of several bands run in parallel.
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{640, 200}}) {
    SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h));
    // The seed comes from the width and the element code alone, so a failure repeats with the same
    // samples.
    std::mt19937_64 rng(uint64_t(w) * 977 + code);
    const size_t n = size_t(w) * h;
    const std::vector<T> img = HistogramFrame<T>(rng, n);
    // A diagonal band in rows of a stride wider than the frame, with junk past each row's end.
    const uint32_t stride = (w + 3) / 4 * 4 + 4;
    // The bytes past each row's end keep 0xFF and would count as selected if rows were stepped
    // wrongly. For width 37 the stride is 40 + 4 = 44. The script gets the packed copy, which has
    // no such bytes.
    std::vector<uint8_t> mask(size_t(stride) * h, 0xFF), packed(n);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) packed[size_t(y) * w + x] = mask[size_t(y) * stride + x] = (x + 2 * y) % 5 < 2;
    // Signed types get a range that starts below zero; unsigned ones start at 10, so they too have
    // samples below the range.
    const double lo = std::is_signed_v<T> ? -50.5 : 10.0, hi = 1000.25;
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zvk_histogram_" + std::to_string(code) + "_" + std::to_string(w) + "_" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // Both unnamed streams close at the end of their statements, so the files are complete before
    // the script runs.
    std::ofstream(dir / "img", std::ios::binary).write(reinterpret_cast<const char*>(img.data()), n * sizeof(T));
    std::ofstream(dir / "mask", std::ios::binary).write(reinterpret_cast<const char*>(packed.data()), n);
    const HistogramReferences refs = RunHistogramReference(test::NumpyDtype(code), w, h, dir, lo, hi);
    // Removed before the assertion, which would leave the function and the files behind.
    std::filesystem::remove_all(dir);
    // Twelve is two mask choices times two range choices times the three class counts.
    ASSERT_EQ(refs.size(), 12u) << "reference did not run";
    for (const auto& [key, ref] : refs) {
      const auto [masked, fixed, classes] = key;
      SCOPED_TRACE("masked " + std::to_string(masked) + " fixed " + std::to_string(fixed) + " classes " +
                   std::to_string(classes));
      // Marker values, by which the type without a member shows that nothing was written.
      std::vector<uint32_t> counts(classes, 12345);
      std::vector<float> centres(classes, -7.0f);
      const bool written = UpdateHistogram({const_cast<T*>(img.data()), code}, w, h, masked ? mask.data() : nullptr,
                                           stride, counts.data(), centres.data(), fixed != 0, lo, hi,
                                           uint16_t(classes));
      if (code == UInt64) {
        // No member: the lists are left as they were.
        EXPECT_FALSE(written);
        EXPECT_EQ(counts, std::vector<uint32_t>(classes, 12345));
        EXPECT_EQ(centres, std::vector<float>(classes, -7.0f));
        continue;
      }
      ASSERT_TRUE(written);
      EXPECT_EQ(counts, ref.counts);
      ASSERT_EQ(centres.size(), ref.centres.size());
      for (int i = 0; i < classes; ++i) EXPECT_EQ(centres[i], ref.centres[i]) << "class " << i;
    }
  }
}

// ---- Edge cases ------------------------------------------------------------------------

struct SCounted {
  bool written;
  std::vector<uint32_t> counts;
  std::vector<float> centres;
};

// Runs the samples as a frame of one row. The lists start at 9, which a refused call must leave in
// place. A mask needs one byte per sample, since the number of samples also serves as its stride.
SCounted Count(const std::vector<float>& samples, uint16_t classes, bool fixed = false, double lo = 0,
            double hi = 0, const std::vector<uint8_t>* mask = nullptr) {
  SCounted r{false, std::vector<uint32_t>(classes, 9), std::vector<float>(classes, 9.0f)};
  r.written = UpdateHistogram({const_cast<float*>(samples.data()), Flt32}, uint32_t(samples.size()), 1,
                              mask ? mask->data() : nullptr, uint32_t(samples.size()), r.counts.data(),
                              r.centres.data(), fixed, lo, hi, classes);
  return r;
}

TEST(Histogram, EqualSamplesAllLandInTheFirstClassAtTheirValue) {
  // The found range has no width here, so there is no class width to divide by. The second list
  // has four samples but counts three, as NaN is left out.
  for (const std::vector<float>& samples : {std::vector<float>{4.5f}, std::vector<float>{4.5f, kNaNSample, 4.5f, 4.5f}}) {
    const SCounted r = Count(samples, 5);
    ASSERT_TRUE(r.written);
    EXPECT_EQ(r.counts, (std::vector<uint32_t>{samples.size() == 1 ? 1u : 3u, 0, 0, 0, 0}));
    EXPECT_EQ(r.centres, std::vector<float>(5, 4.5f));
  }
  // A fixed range of zero width likewise.
  const SCounted r = Count({-3.0f, 1.0f, 8.0f}, 3, true, 2.0, 2.0);
  // All three samples count in the first class, although none of them equals 2.
  EXPECT_EQ(r.counts, (std::vector<uint32_t>{3, 0, 0}));
  EXPECT_EQ(r.centres, std::vector<float>(3, 2.0f));
}

TEST(Histogram, TheRangeEndsFallIntoTheFirstAndLastClass) {
  // The classes are 2.5 wide, so 2.5 starts class 1 and 7.5 starts class 3. The sample 10 gives
  // quotient 4, one past the end, and is held in class 3 beside 7.5 and 9.99.
  const SCounted r = Count({0.0f, 2.5f, 7.5f, 10.0f, 9.99f}, 4);
  EXPECT_EQ(r.counts, (std::vector<uint32_t>{1, 1, 0, 3}));
  EXPECT_EQ(r.centres, (std::vector<float>{1.25f, 3.75f, 6.25f, 8.75f}));
}

TEST(Histogram, SamplesFarOutsideAFixedRangeAreHeldInTheEndClasses) {
  // Quotients far beyond any integer, and infinite ones, still count at the ends.
  const SCounted r = Count({1e30f, -1e30f, kInfSample, -kInfSample, 0.5e-30f, kNaNSample}, 3, true, 0.0, 1e-30);
  ASSERT_TRUE(r.written);
  // The classes are a third of 1e-30 wide, so 1e30 gives a quotient near 3e60. The two low samples
  // go to class 0 and the two high ones to class 2; 0.5e-30 has quotient 1.5 and takes class 1,
  // and NaN is not counted.
  EXPECT_EQ(r.counts, (std::vector<uint32_t>{2, 1, 2}));
}

TEST(Histogram, NaNSamplesNeitherSetTheRangeNorCount) {
  // The range found is 1 to 3 with classes 1 wide. Sample 2 starts the second class, and 3, the
  // upper end, is held in it.
  const SCounted r = Count({kNaNSample, 1.0f, kNaNSample, 3.0f, 2.0f}, 2);
  EXPECT_EQ(r.counts, (std::vector<uint32_t>{1, 2}));
  EXPECT_EQ(r.centres, (std::vector<float>{1.5f, 2.5f}));
  // Nothing but NaN (or nothing at all) gives no range: empty classes.
  for (const std::vector<float>& samples : {std::vector<float>{kNaNSample, kNaNSample}, std::vector<float>{}}) {
    const SCounted none = Count(samples, 2);
    // Having no usable sample is still a success: the lists are overwritten with zeros and do not
    // keep their 9.
    EXPECT_TRUE(none.written);
    EXPECT_EQ(none.counts, (std::vector<uint32_t>{0, 0}));
    EXPECT_EQ(none.centres, (std::vector<float>{0.0f, 0.0f}));
  }
}

TEST(Histogram, RefusedCallsWriteNothing) {
  const std::vector<float> samples{1.0f, 2.0f, 3.0f};
  // A mask that selects nothing is refused with either kind of range, unlike a frame of nothing
  // but NaN, which gives empty classes.
  const std::vector<uint8_t> none(3, 0);
  const std::vector<SCounted> refused = {Count(samples, 2, false, 0, 0, &none), Count(samples, 2, true, 0, 5, &none)};
  for (const SCounted& r : refused) {
    EXPECT_FALSE(r.written);
    EXPECT_EQ(r.counts, (std::vector<uint32_t>{9, 9}));
    EXPECT_EQ(r.centres, (std::vector<float>{9.0f, 9.0f}));
  }
  // Shared by the four calls below, so a single check at the end covers them all.
  uint32_t count = 9;
  float centre = 9.0f;
  EXPECT_FALSE(UpdateHistogram({const_cast<float*>(samples.data()), Flt32}, 3, 1, nullptr, 0, &count, &centre, false,
                               0, 0, 0))
      << "no classes";
  EXPECT_FALSE(UpdateHistogram({const_cast<float*>(samples.data()), RGB24}, 1, 1, nullptr, 0, &count, &centre, false,
                               0, 0, 1));
  EXPECT_FALSE(UpdateHistogram({nullptr, Flt32}, 3, 1, nullptr, 0, &count, &centre, false, 0, 0, 1));
  EXPECT_FALSE(UpdateHistogram({const_cast<float*>(samples.data()), Flt32}, 3, 1, none.data(), 2, &count, &centre,
                               false, 0, 0, 1))
      << "a mask row shorter than the frame's";
  EXPECT_EQ(count, 9u);
  EXPECT_EQ(centre, 9.0f);
}

TEST(Histogram, DoubleSamplesAreClassedOnTheirOwnValue) {
  // Just below 1 and 3, each rounds up to that float, the lower bound of the next class of
  // the unit-wide classes over [0, 4]; its double quotient keeps it in the class below.
  const double below = std::ldexp(1.0, -30);
  const std::vector<double> samples{1.0 - below, 3.0 - below};
  std::vector<uint32_t> counts(4);
  std::vector<float> centres(4);
  ASSERT_TRUE(UpdateHistogram({const_cast<double*>(samples.data()), Flt64}, 2, 1, nullptr, 0, counts.data(),
                              centres.data(), true, 0.0, 4.0, 4));
  EXPECT_EQ(counts, (std::vector<uint32_t>{1, 0, 1, 0}));
  EXPECT_EQ(centres, (std::vector<float>{0.5f, 1.5f, 2.5f, 3.5f}));
}

// The AVX2 class loop against the portable one, count for count: odd widths (chunks that end
// inside a group of eight), masks, NaN, infinite and far-out samples, class counts that
// take interleaved tables and one that does not, a fixed and a found range, frames of one
// band and of several.
template <typename T>
void CompareClassLoops() {
  std::mt19937_64 rng(sizeof(T) * 3 + std::is_signed_v<T>);
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{37, 3}, {1283, 97}}) {
    const size_t n = size_t{w} * h;
    std::vector<T> img = HistogramFrame<T>(rng, n);
    // Makes the found range infinite as well, while the fixed range has to hold this sample in its
    // last class.
    if constexpr (std::is_floating_point_v<T>) img[n / 2] = std::numeric_limits<T>::infinity();
    std::vector<uint8_t> mask(n);
    for (uint8_t& m : mask) m = rng() % 3 != 0;
    for (const uint16_t classes : {uint16_t(7), uint16_t(1024), uint16_t(65535)}) {
      for (const bool fixed : {false, true}) {
        for (const bool masked : {false, true}) {
          // The two lists start with different values, so a class that neither loop writes makes
          // them unequal.
          std::vector<uint32_t> vector(classes, 9), portable(classes, 7);
          std::vector<float> vectorCentres(classes), portableCentres(classes);
          const STypedData samples{img.data(), kElementCode<T>};
          const uint8_t* m = masked ? mask.data() : nullptr;
          ASSERT_TRUE(UpdateHistogram(samples, w, h, m, w, vector.data(), vectorCentres.data(), fixed, -50.0, 400.0,
                                      classes));
          // Only the second call runs the portable loop. The switch outlives the call, so it goes
          // back on straight away; otherwise the next round would compare the portable loop with
          // itself.
          StatsAvx2().enable(false);
          ASSERT_TRUE(UpdateHistogram(samples, w, h, m, w, portable.data(), portableCentres.data(), fixed, -50.0,
                                      400.0, classes));
          StatsAvx2().enable(true);
          SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes " << w << "x" << h << " classes " << classes
                                          << " fixed " << fixed << " mask " << masked);
          EXPECT_EQ(vector, portable);
          // Bit for bit: an infinite sample gives a found range of NaN centres.
          EXPECT_EQ(std::memcmp(vectorCentres.data(), portableCentres.data(), classes * sizeof(float)), 0);
        }
      }
    }
  }
}

TEST(Histogram, Avx2AndPortableClassLoopsGiveTheSameCounts) {
  // Without AVX2 both calls would take the portable loop and the comparison would prove nothing.
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  CompareClassLoops<int8_t>();
  CompareClassLoops<uint8_t>();
  CompareClassLoops<int16_t>();
  CompareClassLoops<uint16_t>();
  CompareClassLoops<int32_t>();
  CompareClassLoops<float>();
}

}  // namespace
}  // namespace zvk::reduce
