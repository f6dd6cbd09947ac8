/*
 * Checks thick profiles, which reduce each row or column of a region to one statistic, and thin
 * profiles, which read values and distances along a line. Thick results are compared with a numpy
 * script run as a child process on frames written to temporary files, with a plain summing loop,
 * and between the image form and the pixel-list form. Thin results are compared with hand-worked
 * values. Several tests also fix what the output lists hold after a refusal, since that differs
 * between the forms. RandomFrame and DiscMask supply the shared input, with fixed seeds so that a
 * failure can be repeated.
 */
#include "zvk/reduce/LineProfile.h"

#include "zvk/reduce/ElementTypes.h"

#include "NumpyReference.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <random>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zvk::reduce {
namespace {

TypedImageView View(EDataType t, const void* data, uint64_t w, uint64_t h) {
  return {t, const_cast<void*>(data), w, h, 1, w * 8, w * h * 8};
}

// ---- Thick profiles against numpy -------------------------------------------------------

using Reference = std::map<std::pair<int, int>, std::vector<double>>;

// Runs the script and reads one line per result: direction, statistic, then the profile's values.
// Nothing is checked here; a script that fails yields too few entries, which the caller catches by
// counting them.
Reference RunReference(const std::string& dtype, int w, int h, const std::string& image, const std::string& mask) {
  const std::string cmd = std::string(ZVK_PYTHON3) + " " ZVK_SOURCE_DIR "/tests/reduce/roi/profile_reference.py " +
                          dtype + " " + std::to_string(w) + " " + std::to_string(h) + " " + image + " " + mask;
  Reference out;
  std::istringstream lines(test::CommandOutput(cmd));
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream in(line);
    int direction = 0, statistic = 0;
    in >> direction >> statistic;
    std::vector<double>& v = out[{direction, statistic}];
    // Fields go through std::stod because it accepts "nan", which the script's output may hold,
    // while extracting a double straight from a stream does not.
    std::string field;
    while (in >> field) v.push_back(std::stod(field));
  }
  return out;
}

void Write(const std::filesystem::path& path, const void* data, size_t bytes) {
  // The temporary stream closes at the end of this statement, so the bytes are on file before the
  // script is started.
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(bytes));
}

// Floating-point frames cluster around 300 and integer frames span their type's whole range, so
// negative and extreme values occur. The same generator state gives the same frame.
template <typename T>
std::vector<T> RandomFrame(std::mt19937_64& rng, size_t n) {
  std::vector<T> v(n);
  if constexpr (std::is_floating_point_v<T>) {
    std::normal_distribution<double> d(300.0, 25.0);
    for (T& x : v) x = static_cast<T>(d(rng));
  } else {
    // Eight-byte integers are held to 1e12 in size. A line of 480 such pixels sums to at most
    // 4.8e14, below 2^53, so a double still holds the sum exactly.
    const int64_t lo = sizeof(T) == 8 ? -1000000000000 : int64_t(std::numeric_limits<T>::lowest());
    const int64_t hi = sizeof(T) == 8 ? 1000000000000 : int64_t(std::numeric_limits<T>::max());
    // Values are drawn as int64_t and then cast, because the standard distribution is not defined
    // for character-sized types.
    std::uniform_int_distribution<int64_t> d(lo, hi);
    for (T& x : v) x = static_cast<T>(d(rng));
  }
  return v;
}

// A clipped disc and a lone pixel at the left of the bottom row (column 0 holds only it), in rows of
// a stride wider than the frame (as a ROI's bitmask has).
std::vector<uint8_t> DiscMask(int w, int h, int stride) {
  std::vector<uint8_t> mask(size_t(stride) * h, 0);
  // The radius exceeds the distance to the top and bottom edges, which clips the disc. At 37 x 23
  // the centre is x = 20.35 and the radius 13.8, so columns 1 to 6 and 35 to 36 hold no pixels and
  // must drop out of the profile.
  const double cx = w * 0.55, cy = h * 0.45, r = std::min(w, h) * 0.6;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) mask[size_t(y) * stride + x] = std::hypot(x - cx, y - cy) < r;
  // This gives a column with a single pixel at 37 x 23, where the sample deviation is undefined
  // and the profile must hold NaN.
  mask[size_t(h - 1) * stride + 0] = 1;
  return mask;
}

// Compares one profile with its reference, point by point. Positions must run 1, 2, 3 without gaps
// even where empty columns were dropped. A size mismatch returns from this helper before any
// indexing, but the calling test goes on.
void ExpectProfile(const std::vector<float>& got, const std::vector<float>& positions,
                   const std::vector<double>& want, int statistic) {
  ASSERT_EQ(got.size(), want.size());
  ASSERT_EQ(positions.size(), want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    EXPECT_EQ(positions[i], float(i + 1));
    // NaN never equals itself, so it needs its own check ahead of the comparisons.
    if (std::isnan(want[i])) {
      EXPECT_TRUE(std::isnan(got[i])) << "point " << i;
    } else if (statistic <= kProfileMax) {
      EXPECT_EQ(got[i], float(want[i])) << "point " << i;
    } else {
      // Summation orders differ (numpy sums pairwise): a few float steps apart at most.
      EXPECT_NEAR(got[i], want[i], std::abs(want[i]) * 4e-7 + 1e-30) << "point " << i;
    }
  }
}

template <typename T>
class ThickProfileNumpy : public ::testing::Test {};
using ProfileTypes = ::testing::Types<signed char, unsigned char, short, unsigned short, int, unsigned int, long,
                                      float, double>;
// Unsigned 64-bit is absent because GetThickProfileData refuses such frames, as a later test
// shows.
TYPED_TEST_SUITE(ThickProfileNumpy, ProfileTypes);

// For each element type, writes a frame and its mask to files, has the script compute every
// direction and statistic, and compares each with GetThickProfileData.
TYPED_TEST(ThickProfileNumpy, EveryStatisticBothDirectionsWithAndWithoutMask) {
  using T = TypeParam;
  constexpr EDataType code = kElementCode<T>;
  // A small frame, and one tall enough for several row bands.
  for (const auto& [w, h] : {std::pair{37, 23}, std::pair{300, 480}}) {
    std::mt19937_64 rng(uint64_t(w) * 131 + code);
    const size_t n = size_t(w) * h;
    const std::vector<T> img = RandomFrame<T>(rng, n);
    // Rounds the mask's row length up to a multiple of 4: 37 becomes 40, which leaves three
    // padding bytes a row, while 300 stays 300.
    const int stride = (w + 3) / 4 * 4;
    const std::vector<uint8_t> mask = DiscMask(w, h, stride);
    // The script is given only width and height, so its copy of the mask has the padding removed.
    std::vector<uint8_t> packedMask(n);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) packedMask[size_t(y) * w + x] = mask[size_t(y) * stride + x];
    // Element code, width and process id go into the name so that test processes running side by
    // side do not overwrite each other's files.
    const auto dir = std::filesystem::temp_directory_path() /
                     ("zvk_profile_" + std::to_string(code) + "_" + std::to_string(w) + "_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    Write(dir / "img", img.data(), n * sizeof(T));
    Write(dir / "mask", packedMask.data(), n);
    for (const bool masked : {false, true}) {
      const Reference ref = RunReference(test::NumpyDtype(code), w, h, (dir / "img").string(),
                                         masked ? (dir / "mask").string() : "-");
      // Two directions times five statistics make ten entries. Checking this first keeps ref.at
      // below from throwing when the script did not run.
      ASSERT_EQ(ref.size(), 10u) << "reference did not run";
      for (int direction = 0; direction < 2; ++direction) {
        for (int statistic = 0; statistic < 5; ++statistic) {
          SCOPED_TRACE(std::to_string(w) + "x" + std::to_string(h) + (masked ? " masked" : "") + " direction " +
                       std::to_string(direction) + " statistic " + std::to_string(statistic));
          // The old contents must be replaced, not appended to; a leftover 99 would break the size
          // check.
          std::vector<float> values{99.0f}, positions{99.0f};
          ASSERT_TRUE(GetThickProfileData(View(code, img.data(), w, h),
                                          masked ? std::span<const uint8_t>(mask) : std::span<const uint8_t>(),
                                          stride, values, positions, direction, statistic));
          ExpectProfile(values, positions, ref.at({direction, statistic}), statistic);
        }
      }
    }
    std::filesystem::remove_all(dir);
  }
}

// The pixel-list form gives the profile of the same pixels as the masked image form.
TEST(ThickProfile, PixelListMatchesMaskedImage) {
  constexpr int w = 41, h = 29, stride = 44;
  std::mt19937_64 rng(7);
  const std::vector<float> img = RandomFrame<float>(rng, size_t(w) * h);
  const std::vector<uint8_t> mask = DiscMask(w, h, stride);
  std::vector<float> listValues;
  // Each index is the pixel's row-major place in the frame, y * w + x, without the mask's padding.
  std::vector<uint32_t> indices;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (mask[size_t(y) * stride + x]) {
        indices.push_back(uint32_t(y * w + x));
        listValues.push_back(img[size_t(y) * w + x]);
      }
  // The first index past the frame is 41 * 29 = 1189. Its huge value would swamp a sum or maximum
  // if it were used.
  indices.push_back(uint32_t(w * h));  // outside the frame: left out
  listValues.push_back(1e30f);
  for (int direction = 0; direction < 2; ++direction)
    for (int statistic = 0; statistic < 5; ++statistic) {
      SCOPED_TRACE("direction " + std::to_string(direction) + " statistic " + std::to_string(statistic));
      std::vector<float> a, pa, b, pb;
      ASSERT_TRUE(GetThickProfileData(View(Flt32, img.data(), w, h), mask, stride, a, pa, direction, statistic));
      ASSERT_TRUE(GetThickProfileData(listValues, indices, w, h, b, pb, direction, statistic));
      EXPECT_EQ(pa, pb);
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        if (std::isnan(a[i]))
          EXPECT_TRUE(std::isnan(b[i]));
        else
          EXPECT_FLOAT_EQ(a[i], b[i]);
      }
    }
}

// Fixes what each refusal does to the output lists. The image form empties them for an unknown
// statistic but keeps them for an element type it cannot read; the list form keeps them in both
// cases tried here. Callers that display the previous profile depend on the difference.
TEST(ThickProfile, RefusalsAndTheListsTheyLeave) {
  const float img[6] = {1, 2, 3, 4, 5, 6};
  const uint64_t wide[6] = {1, 2, 3, 4, 5, 6};
  // Two rows at a stride of 4: column 0 holds both of its pixels, column 1 only the lower one and
  // column 2 none.
  const uint8_t mask[8] = {1, 0, 0, 0, 1, 1, 0, 0};
  std::vector<float> values{7.0f}, positions{8.0f};
  // Statistic 7: nothing computed, both lists empty.
  EXPECT_FALSE(GetThickProfileData(View(Flt32, img, 3, 2), {}, 0, values, positions, 0, 7));
  EXPECT_TRUE(values.empty());
  EXPECT_TRUE(positions.empty());
  // An unsigned 64-bit frame leaves the previous profile in place.
  values = {7.0f};
  positions = {8.0f};
  EXPECT_FALSE(GetThickProfileData(View(UInt64, wide, 3, 2), {}, 0, values, positions, 0, kProfileMean));
  EXPECT_EQ(values, std::vector<float>{7.0f});
  EXPECT_EQ(positions, std::vector<float>{8.0f});
  // A mask of rows narrower than the frame, or of too few rows, is refused.
  EXPECT_FALSE(GetThickProfileData(View(Flt32, img, 3, 2), mask, 2, values, positions, 0, kProfileMean));
  // Two rows of three at a stride of 4 reach byte 4 + 3 = 7, so a span of 6 is too short.
  EXPECT_FALSE(GetThickProfileData(View(Flt32, img, 3, 2), std::span(mask, 6), 4, values, positions, 0, 2));
  // The list form keeps its lists for a bad statistic and too few values.
  values = {7.0f};
  const float lv[1] = {1};
  const uint32_t li[2] = {0, 1};
  EXPECT_FALSE(GetThickProfileData(lv, std::span(li, 1), 3, 2, values, positions, 0, 7));
  // Two indices come with a single value, so the second index has nothing to read.
  EXPECT_FALSE(GetThickProfileData(lv, li, 3, 2, values, positions, 0, kProfileMean));
  EXPECT_EQ(values, std::vector<float>{7.0f});
  // Columns without pixels are skipped; one pixel has no sample deviation.
  ASSERT_TRUE(GetThickProfileData(View(Flt32, img, 3, 2), std::span(mask, 8), 4, values, positions, 0,
                                  kProfileStdDev));
  ASSERT_EQ(values.size(), 2u);
  // Column 1 has only the pixel 5, and a sample deviation divides by n - 1, here 0.
  EXPECT_TRUE(std::isnan(values[1]));
  EXPECT_EQ(positions, (std::vector<float>{1, 2}));
  ASSERT_TRUE(GetThickProfileData(View(Flt32, img, 3, 2), std::span(mask, 8), 4, values, positions, 0, kProfileMin));
  // Column 0 takes the smaller of 1 and 4, and column 1 has only 5.
  EXPECT_EQ(values, (std::vector<float>{1, 5}));
}

TEST(ThickProfile, SpreadPositions) {
  std::vector<float> p{1, 2, 3, 4, 5};
  // The five points span the whole length, both ends included: step i lies at i / (5 - 1) of 5 *
  // 200 * 0.001 = 1.
  SpreadThickProfilePositions(p, 200.0, 0.001);  // n x D x pitch = 1 cm
  EXPECT_EQ(p, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f}));
  std::vector<float> one{1};
  // A single point would make the divisor n - 1 zero, so it is placed at 0.
  SpreadThickProfilePositions(one, 200.0, 0.001);
  EXPECT_EQ(one, std::vector<float>{0.0f});
  std::vector<float> none;
  SpreadThickProfilePositions(none, 200.0, 0.001);
  EXPECT_TRUE(none.empty());
}

// ---- Thin profiles ----------------------------------------------------------------------

std::vector<SPoint> Segment(SPoint from, SPoint to) {
  std::vector<SPoint> out;
  // One point per step along the longer axis, both ends included: from (0, 0) to (9, 9) gives n =
  // 9 and ten points.
  const int n = std::max(std::abs(to.x - from.x), std::abs(to.y - from.y));
  // std::max(n, 1) avoids a division by zero when both ends are the same point.
  for (int i = 0; i <= n; ++i)
    out.push_back({from.x + (to.x - from.x) * i / std::max(n, 1), from.y + (to.y - from.y) * i / std::max(n, 1)});
  return out;
}

TEST(ThinProfile, LengthsDoNotDependOnDirection) {
  const SProfileScale scale{true, 0.001, 0.002, 300.0};  // 0.3 cm per column, 0.6 cm per row
  struct Case {
    const char* name;
    SPoint from, to;
    double length;
  };
  // Length counts the pixels covered, not the steps between them: columns 2 to 11 are 10 pixels,
  // so 3 cm. The diagonal covers 10 columns and 10 rows, so 3 cm by 6 cm.
  const Case cases[] = {
      {"rightwards", {2, 5}, {11, 5}, 10 * 0.3},
      {"leftwards", {11, 5}, {2, 5}, 10 * 0.3},
      {"downwards", {4, 1}, {4, 8}, 8 * 0.6},
      {"upwards", {4, 8}, {4, 1}, 8 * 0.6},
      {"diagonal", {0, 0}, {9, 9}, std::sqrt(3.0 * 3.0 + 6.0 * 6.0)},
      {"diagonal back", {9, 9}, {0, 0}, std::sqrt(3.0 * 3.0 + 6.0 * 6.0)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<SPoint> points = Segment(c.from, c.to);
    const uint32_t counts[1] = {uint32_t(points.size())};
    std::vector<float> positions;
    LineProfilePositions(points, counts, points.size(), scale, positions);
    ASSERT_EQ(positions.size(), points.size());
    // The length is shared out evenly over the points, starting at 0. Rightwards the step is 3 /
    // 10 = 0.3, so the last point is at 2.7, one step short of the full length.
    for (size_t i = 0; i < points.size(); ++i)
      EXPECT_FLOAT_EQ(positions[i], float(c.length / points.size() * i)) << i;
  }
}

TEST(ThinProfile, SegmentsContinueAndEmptyOnesAreSkipped) {
  const SProfileScale scale{true, 0.001, 0.001, 100.0};  // 0.1 cm a pixel
  // Two horizontal segments: 10 pixels, then 5 more after the shared vertex.
  std::vector<SPoint> points = Segment({0, 3}, {9, 3});
  // The vertex at x = 9 belongs to the first segment and is not repeated, so the second starts at
  // x = 10 and its distances go on from 1.0.
  for (int x = 10; x <= 14; ++x) points.push_back({x, 3});
  std::vector<float> positions;
  // A count of zero must neither use up a point nor add length, or each later position would
  // shift.
  const uint32_t counts[3] = {0, 10, 5};  // a first segment wholly outside the frame
  LineProfilePositions(points, counts, points.size(), scale, positions);
  ASSERT_EQ(positions.size(), 15u);
  for (size_t i = 0; i < 15; ++i) EXPECT_NEAR(positions[i], 0.1 * i, 1e-6) << i;
  // Without calibration the point numbers.
  LineProfilePositions(points, counts, points.size(), SProfileScale{}, positions);
  EXPECT_EQ(positions.front(), 1.0f);
  EXPECT_EQ(positions.back(), 15.0f);
  // Counts past the points end the walk without reading beyond them.
  const uint32_t tooMany[1] = {40};
  LineProfilePositions(points, tooMany, points.size(), scale, positions);
  // The positions left by the previous call are cleared too, so a caller must be ready for an
  // empty list here.
  EXPECT_TRUE(positions.empty());
}

TEST(ThinProfile, ValuesAlongTheLine) {
  const int img[12] = {0, 1, 2, 3, 10, 11, 12, 13, 20, 21, 22, 23};
  // Pixel values are 10 * y + x, so each result names its pixel. The last two points lie outside
  // the 4 x 3 frame and read as 0; taken as a flat index, (4, 2) would be 12, past the end of the
  // array.
  const std::vector<SPoint> points = {{0, 1}, {1, 1}, {2, 2}, {4, 2}, {-1, 0}};
  const uint32_t counts[1] = {5};
  std::vector<float> values, positions{42.0f};
  ASSERT_TRUE(GetLineProfileData(View(Int32, img, 4, 3), points, counts, values, positions, SProfileScale{}));
  EXPECT_EQ(values, (std::vector<float>{10, 11, 22, 0, 0}));
  EXPECT_EQ(positions, (std::vector<float>{1, 2, 3, 4, 5}));
  // No points: empty values, positions as they were.
  ASSERT_TRUE(GetLineProfileData(View(Int32, img, 4, 3), {}, {}, values, positions, SProfileScale{}));
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(positions.size(), 5u);
  // Unsigned 64-bit: both untouched.
  values = {3.0f};
  // A width of 2 keeps the view within the buffer: 2 * 3 eight-byte pixels take the same 48 bytes
  // as the twelve ints.
  EXPECT_FALSE(GetLineProfileData(View(UInt64, img, 2, 3), points, counts, values, positions, SProfileScale{}));
  EXPECT_EQ(values, std::vector<float>{3.0f});
  // Own values: the value of the pixel's first entry, 0 for a pixel not listed.
  const float own[4] = {5, 6, 7, 8};
  // Indices are y * 4 + x, so (0, 1) is 4, (1, 1) is 5 and (2, 2) is 10. Index 5 is listed twice,
  // with 6 and then 8, and the first one counts.
  const uint32_t idx[4] = {4, 5, 10, 5};
  GetLineProfileData(own, idx, 4, points, counts, values, positions, SProfileScale{});
  EXPECT_EQ(values, (std::vector<float>{5, 6, 7, 0, 0}));
  // The lookup must not rely on ascending indices: 4 now finds 7, and 5 still finds its first
  // value, 6.
  const uint32_t unsortedIdx[4] = {10, 5, 4, 5};
  GetLineProfileData(own, unsortedIdx, 4, points, counts, values, positions, SProfileScale{});
  EXPECT_EQ(values, (std::vector<float>{7, 6, 5, 0, 0}));
  // No segment: values emptied, positions kept.
  positions = {9.0f};
  GetLineProfileData(own, idx, 4, points, {}, values, positions, SProfileScale{});
  EXPECT_TRUE(values.empty());
  EXPECT_EQ(positions, std::vector<float>{9.0f});
}

// The vector and side-by-side loops of the sums and means add each row's and each column's
// pixels in the order a plain loop does, so the profiles equal that loop's bit for bit: odd
// sizes (rows left over beside groups of eight, columns beside groups of vector lanes), a
// mask of a wider stride, one band of rows.
template <typename T>
void CompareSumsWithPlainLoop() {
  std::mt19937_64 rng(40 + sizeof(T));
  // 1283 is 160 * 8 + 3 and 29 is 3 * 8 + 5, so both directions leave a remainder beside groups of
  // eight.
  constexpr int w = 1283, h = 29, stride = 1290;
  const std::vector<T> img = RandomFrame<T>(rng, size_t(w) * h);
  const std::vector<uint8_t> mask = DiscMask(w, h, stride);
  const TypedImageView image{kElementCode<T>, const_cast<T*>(img.data()), w, h, 1, w * sizeof(T), w * h * sizeof(T)};
  for (const bool masked : {false, true}) {
    for (const int direction : {kProfileHorizontal, kProfileVertical}) {
      for (const int statistic : {kProfileMean, kProfileSum}) {
        // A vertical profile has one point per row and adds across the columns; a horizontal one
        // has one point per column and adds down the rows.
        const int points = direction == kProfileVertical ? h : w, across = direction == kProfileVertical ? w : h;
        std::vector<float> want;
        for (int p = 0; p < points; ++p) {
          double e = 0.0;
          uint32_t n = 0;
          for (int q = 0; q < across; ++q) {
            const int x = direction == kProfileVertical ? q : p, y = direction == kProfileVertical ? p : q;
            if (masked && !mask[size_t(y) * stride + x]) continue;
            // Adding one pixel at a time in double, in ascending order, defines the expected
            // rounding; regrouping the terms could change the last bits.
            e += static_cast<double>(img[size_t(y) * w + x]);
            ++n;
          }
          // Lines without pixels give no point. With the mask, the horizontal profile shrinks from
          // 1283 columns to 36: column 0 and columns 689 to 723.
          if (n) want.push_back(static_cast<float>(statistic == kProfileMean ? e / n : e));
        }
        std::vector<float> got, positions;
        ASSERT_TRUE(GetThickProfileData(image, masked ? std::span<const uint8_t>(mask) : std::span<const uint8_t>(),
                                        stride, got, positions, direction, statistic));
        SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes mask " << masked << " direction " << direction
                                        << " statistic " << statistic);
        // Exact equality works on whole vectors because the frames are finite and empty lines are
        // skipped, so no NaN occurs.
        EXPECT_EQ(got, want);
      }
    }
  }
}

// Integer sums are exact in double whatever the order: 1283 pixels of up to 2^31 stay near 2.8e12,
// below 2^53. Rounding, and with it the order of adding, can show only in the floating-point
// frames.
TEST(ThickProfile, SumsAndMeansAddInThePlainLoopsOrder) {
  CompareSumsWithPlainLoop<int8_t>();
  CompareSumsWithPlainLoop<uint8_t>();
  CompareSumsWithPlainLoop<int16_t>();
  CompareSumsWithPlainLoop<uint16_t>();
  CompareSumsWithPlainLoop<int32_t>();
  CompareSumsWithPlainLoop<float>();
  CompareSumsWithPlainLoop<double>();
}

}  // namespace
}  // namespace zvk::reduce
