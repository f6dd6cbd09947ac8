/*
 * Pins down the statistics record of an image, a pixel list or a set of regions, first with small
 * inputs whose results can be worked out by hand. The calculator tests feed values one at a time
 * and fix the rules the rest relies on: which status bits exclude a value, which fields still
 * cover excluded values, and what an empty pass leaves behind. Random frames are then written to
 * disk and compared with a reference script, within tolerances for computed values and exactly for
 * extremes and indices. The last tests compare implementations with each other bit for bit: AVX2
 * loops against portable ones, switched through shared state that has to be turned back on, and
 * many regions in one pass against each region alone.
 */
#include "zvk/reduce/Stats.h"

#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <iterator>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace zvk::reduce {
namespace {

// ---- Calculator ----------------------------------------------------------------------

TEST(StatsCalculator, ValidValuesAndFirstOfEqualExtremes) {
  // The values add up to 24, so the mean is 6; their squares average 188 / 4 = 47, and 47 - 36
  // gives the variance 11, divided by the count and not by the count less one. Of the two nines
  // the earlier wins, as a later equal value does not replace an extreme.
  CStats s;
  CStatsCalculator calc(s);
  calc.Start();
  const double v[] = {5, 9, 9, 1};
  for (int i = 0; i < 4; ++i) calc.AddData(v[i], 0, i, 0);
  calc.Finish();
  EXPECT_EQ(s.maxIndex, 1);
  EXPECT_EQ(s.minIndex, 3);
  EXPECT_DOUBLE_EQ(s.mean, 6);
  EXPECT_DOUBLE_EQ(s.variance, 11);
  EXPECT_DOUBLE_EQ(s.standardDeviation, std::sqrt(11.0));
  EXPECT_EQ(s.numPixels, 4u);
}

// Bits 0x08 and 0x10 exclude a value from the count, mean, extremes and combined status, while
// 0x07 leaves it in. The raw extremes and the bounds take all three values.
TEST(StatsCalculator, StatusBitsExcludeButBoundsAndRawExtremesKeepAll) {
  CStats s;
  CStatsCalculator calc(s);
  calc.Start();
  calc.AddData(100, 0x08, 2, 7);
  calc.AddData(3, 0x07, 5, 3);
  calc.AddData(-50, 0x10, 4, 4);
  calc.Finish();
  EXPECT_EQ(s.numPixels, 1u);
  EXPECT_EQ(s.statusOr, 0x07);
  EXPECT_DOUBLE_EQ(s.mean, 3);
  EXPECT_EQ(s.variance, 0);
  EXPECT_EQ(s.minValue, 3);
  EXPECT_EQ(s.maxValue, 3);
  EXPECT_EQ(s.rawMaxValue, 100);
  EXPECT_EQ(s.rawMinValue, -50);
  // The index counts the calls of AddData, excluded ones included, so the third value has index 2.
  EXPECT_EQ(s.rawMinIndex, 2);
  // Bounds are inclusive: columns 2 to 5 make a width of 4, rows 3 to 7 a height of 5, and the
  // centre is the midpoint (3.5, 5).
  EXPECT_EQ(s.boundsMin, (SPoint{2, 3}));
  EXPECT_EQ(s.boundsMax, (SPoint{5, 7}));
  EXPECT_EQ(s.boundsWidth, 4);
  EXPECT_EQ(s.boundsHeight, 5);
  EXPECT_FLOAT_EQ(s.centerPosition.x, 3.5f);
  EXPECT_FLOAT_EQ(s.centerPosition.y, 5.0f);
}

// Without a valid value the mean and deviation become 0, but the minimum is not reset: 7 survives.
// Readers therefore have to check the count before they use the extremes.
TEST(StatsCalculator, PassWithoutValidValuesHasZeroMean) {
  CStats s;
  s.mean = 42;
  s.minValue = 7;
  CStatsCalculator calc(s);
  calc.Start();
  calc.Finish();
  EXPECT_EQ(s.numPixels, 0u);
  EXPECT_EQ(s.mean, 0);  // not the previous pass's mean
  EXPECT_EQ(s.standardDeviation, 0);
  EXPECT_EQ(s.rawMinIndex, -1);
  EXPECT_EQ(s.boundsWidth, 0);
  EXPECT_EQ(s.minValue, 7);

  // One excluded value still sets the raw extremes and the bounds, and so the centre, though the
  // mean stays 0.
  calc.Start();
  calc.AddData(1, 0x18, 3, 4);
  calc.Finish();
  EXPECT_EQ(s.mean, 0);
  EXPECT_EQ(s.rawMaxValue, 1);
  EXPECT_FLOAT_EQ(s.centerPosition.x, 3.0f);
}

TEST(StatsCalculator, OnlyAPassWithAValidValueHasValues) {
  // A later pass over no valid value leaves the earlier extremes and positions behind: the
  // record must say that they stand for nothing.
  CStats s;
  CStatsCalculator calc(s);
  calc.Start();
  calc.AddData(21.5, 0, 4, 6);
  calc.Finish();
  EXPECT_TRUE(s.HasValues());
  struct SCase {
    const char* what;
    std::vector<uint8_t> statuses;
    bool hasValues;
  };
  // The same record runs through the cases in order. The last one has its single valid value at
  // (1, 0), which is the position the final check still finds after a further pass without valid
  // values.
  for (const SCase& c : {SCase{"no value", {}, false}, SCase{"all segmented out", {0x08, 0x10, 0x18}, false},
           SCase{"one valid among excluded", {0x08, 0x04}, true}}) {
    calc.Start();
    for (size_t i = 0; i < c.statuses.size(); ++i) calc.AddData(10.0 + double(i), c.statuses[i], int32_t(i), 0);
    calc.Finish();
    EXPECT_EQ(s.HasValues(), c.hasValues) << c.what;
    EXPECT_EQ(s.numPixels, c.hasValues ? 1u : 0u) << c.what;
  }
  calc.Start();
  calc.AddData(3.0, 0x18, 1, 1);
  calc.Finish();
  EXPECT_EQ(s.minPosition, (SPoint{1, 0}));  // the last valid pass's, not this pass's
  EXPECT_FALSE(s.HasValues());
}

// The variance must not drop below zero, since its square root would then be NaN. A rounding error
// of about 1e-17 in the variance turns into about 3e-9 in the deviation, hence the bound of 1e-8.
TEST(StatsCalculator, ConstantRegionNeverGivesNaNDeviation) {
  // 0.1 repeated: the mean of the squares rounds below the square of the mean.
  CStats s;
  CStatsCalculator calc(s);
  calc.Start();
  for (int i = 0; i < 10; ++i) calc.AddData(0.1, 0, i, 0);
  calc.Finish();
  EXPECT_GE(s.variance, 0.0);
  EXPECT_FALSE(std::isnan(s.standardDeviation));
  EXPECT_NEAR(s.standardDeviation, 0.0, 1e-8);
}

// ---- Image and list statistics: fixed cases -------------------------------------------

TypedImageView View(EDataType t, const void* data, uint64_t w, uint64_t h, uint64_t stride) {
  // The stride is in bytes, so callers pass the width times the element size. The view holds a
  // pointer to non-const data, hence the cast.
  return {t, const_cast<void*>(data), w, h, 1, stride, stride * h};
}

TEST(ImageStats, WholeImageWithoutMaskOrStatus) {
  const int32_t img[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  CStats s;
  GetStats(s, View(Int32, img, 4, 3, 16), {}, {});
  EXPECT_EQ(s.numPixels, 12u);
  EXPECT_EQ(s.boundsMax, (SPoint{3, 2}));
  EXPECT_EQ(s.boundsWidth, 4);
  EXPECT_EQ(s.boundsHeight, 3);
  EXPECT_EQ(s.firstIndex, 0);
  EXPECT_EQ(s.lastIndex, 11);
  EXPECT_FLOAT_EQ(s.centerPosition.x, 1.5f);
  EXPECT_FLOAT_EQ(s.centerPosition.y, 1.0f);
  // With four columns and three rows the centre (1.5, 1) falls between two pixels of the middle
  // row, 6 and 7, and its value is their average.
  EXPECT_DOUBLE_EQ(s.centerValue, (6 + 7) / 2.0);
  EXPECT_EQ(s.rawMaxIndex, 11);
  EXPECT_EQ(s.statusOr, 0);
}

// The mask selects only the four corners, whose bounds still centre on the middle pixel. Its value
// is read although the mask leaves it out.
TEST(ImageStats, CentreValueIsReadWhateverTheMaskSelects) {
  const int32_t big = 2147483000;
  const int32_t img[9] = {0, 0, 0, 0, big, 0, 0, 0, 0};
  const uint8_t corners[9] = {1, 0, 1, 0, 0, 0, 1, 0, 1};
  CStats s;
  GetStats(s, View(Int32, img, 3, 3, 12), View(UInt8, corners, 3, 3, 3), {});
  EXPECT_EQ(s.numPixels, 4u);
  EXPECT_DOUBLE_EQ(s.centerValue, big);

  // Four int32 pixels near 2^31 around a centre between them: no overflow.
  const int32_t quad[4] = {2147483600, 2147483640, 2147483620, 2147483644};
  GetStats(s, View(Int32, quad, 2, 2, 8), {}, {});
  EXPECT_DOUBLE_EQ(s.centerValue, (2147483600.0 + 2147483640.0 + 2147483620.0 + 2147483644.0) / 4);
}

// A refused call returns without touching the record, which the planted count of 77 shows. Refused
// here are 64-bit unsigned elements, RGB pixels, a mask of another size than the image and an
// image without data.
TEST(ImageStats, RefusedInputsLeaveTheRecord) {
  const uint64_t u64[4] = {1, 2, 3, 4};
  const uint8_t rgb[12] = {};
  const float img[120] = {};
  const uint8_t mask[100] = {};
  CStats s;
  s.numPixels = 77;
  GetStats(s, View(UInt64, u64, 2, 2, 16), {}, {});
  GetStats(s, View(RGB24, rgb, 2, 2, 6), {}, {});
  GetStats(s, View(Flt32, img, 12, 10, 48), View(UInt8, mask, 10, 10, 10), {});
  GetStats(s, View(Flt32, nullptr, 12, 10, 48), {}, {});
  EXPECT_EQ(s.numPixels, 77u);
  // A mask without data means the whole image.
  GetStats(s, View(Flt32, img, 12, 10, 48), View(UInt8, nullptr, 12, 10, 12), {});
  EXPECT_EQ(s.numPixels, 120u);
}

TEST(ImageStats, EmptySelectionAndExcludedImage) {
  const uint16_t img[6] = {5, 1, 9, 3, 7, 2};
  const uint8_t none[6] = {};
  const uint8_t all[6] = {1, 1, 1, 1, 1, 1};
  const uint8_t excluded[6] = {8, 8, 8, 8, 8, 8};
  const uint8_t ok[6] = {};
  CStats s;
  // Earlier results are planted in the record to tell apart the fields that an empty selection
  // clears from those it leaves.
  s.mean = 3, s.rawMaxValue = 99, s.minValue = 4, s.boundsMin = {1, 1}, s.boundsMax = {2, 1};
  // A mask that selects nothing sets the minimum to 0 but keeps the raw maximum and the bounds.
  // The centre follows from those kept bounds: (1, 1) to (2, 1) gives (1.5, 1), between the values
  // 7 and 2.
  GetStats(s, View(UInt16, img, 3, 2, 6), View(UInt8, none, 3, 2, 3), View(UInt8, ok, 3, 2, 3));
  EXPECT_EQ(s.numPixels, 0u);
  EXPECT_EQ(s.mean, 0);
  EXPECT_EQ(s.sum, 0);
  EXPECT_EQ(s.minValue, 0);
  EXPECT_EQ(s.rawMaxValue, 99);
  EXPECT_EQ(s.boundsMax, (SPoint{2, 1}));
  EXPECT_DOUBLE_EQ(s.centerValue, (7.0 + 2.0) / 2);

  s.minValue = 4;
  // Here the mask selects pixels but the status excludes them all: the count is 0, yet the raw
  // extremes and the bounds are measured anew.
  GetStats(s, View(UInt16, img, 3, 2, 6), View(UInt8, all, 3, 2, 3), View(UInt8, excluded, 3, 2, 3));
  EXPECT_EQ(s.numPixels, 0u);
  EXPECT_EQ(s.rawMaxValue, 9);
  EXPECT_EQ(s.rawMinIndex, 1);
  EXPECT_EQ(s.boundsWidth, 3);

  s.minValue = 4;
  // Without a mask the minimum of 4 stays when the status excludes the whole image, unlike the
  // empty selection above, which sets it to 0.
  GetStats(s, View(UInt16, img, 3, 2, 6), {}, View(UInt8, excluded, 3, 2, 3));
  EXPECT_EQ(s.numPixels, 0u);
  EXPECT_EQ(s.minValue, 4);
  EXPECT_EQ(s.boundsWidth, 3);
  EXPECT_EQ(s.boundsHeight, 2);
  EXPECT_EQ(s.rawMinValue, 1);
  EXPECT_EQ(s.centerStatus, 8);
}

// The first value starts both extremes, and no comparison with NaN is true, so a NaN in that place
// is never replaced. A later NaN never wins a comparison either, so it spoils the sum but not the
// extremes.
TEST(ImageStats, ANaNFirstValueHoldsTheExtremes) {
  const float img[6] = {NAN, 1, 2, 3, -4, 5};
  CStats s;
  GetStats(s, View(Flt32, img, 3, 2, 12), {}, {});
  EXPECT_TRUE(std::isnan(s.minValue));
  EXPECT_TRUE(std::isnan(s.maxValue));
  EXPECT_EQ(s.minIndex, 0);
  EXPECT_EQ(s.numPixels, 6u);
  const float later[6] = {1, 2, NAN, 3, -4, 5};
  GetStats(s, View(Flt32, later, 3, 2, 12), {}, {});
  EXPECT_EQ(s.minValue, -4);
  EXPECT_EQ(s.maxIndex, 5);
  EXPECT_TRUE(std::isnan(s.sum));
}

// On a frame 4 wide, the indices 5, 6, 9 and 2 are the pixels (1, 1), (2, 1), (1, 2) and (2, 0).
// The status of the frame decides whether an entry counts; the entry's own byte is what gets
// recorded.
TEST(ListStats, FrameStatusDecidesAndEntryStatusIsRecorded) {
  const float values[4] = {3, 8, 8, 1};
  const uint8_t statuses[4] = {0, 0x04, 0, 0};
  const uint32_t indices[4] = {5, 6, 9, 2};
  uint8_t frame[12] = {};
  frame[2] = 0x10;  // excludes the entry of pixel 2 although its own byte is 0
  CStats s;
  GetStats(s, TypedDataSpan{Flt32, values, 4}, std::span<const uint8_t>(statuses),
           std::span<const uint32_t>(indices), View(UInt8, frame, 4, 3, 4), 4, 3);
  EXPECT_EQ(s.numPixels, 3u);
  EXPECT_EQ(s.statusOr, 0x04);
  // Extremes are indexed by place in the list and not by pixel. The first 8 is entry 1, whose
  // pixel 6 gives the position (2, 1).
  EXPECT_EQ(s.maxIndex, 1);
  EXPECT_EQ(s.maxPosition, (SPoint{2, 1}));
  EXPECT_EQ(s.maxStatus, 0x04);
  EXPECT_EQ(s.minValue, 3);
  // The entry with value 1 is excluded, so it appears only in the raw minimum and in the bounds.
  EXPECT_EQ(s.rawMinValue, 1);
  EXPECT_EQ(s.rawMinIndex, 3);
  EXPECT_EQ(s.rawMinPosition, (SPoint{2, 0}));
  EXPECT_EQ(s.boundsMin, (SPoint{1, 0}));
  EXPECT_EQ(s.boundsMax, (SPoint{2, 2}));
  // First and last index are the corners of the bounds as frame indices, 0 * 4 + 1 and 2 * 4 + 2;
  // neither pixel has to be in the list.
  EXPECT_EQ(s.firstIndex, 1);
  EXPECT_EQ(s.lastIndex, 10);
}

TEST(ListStats, EmptyListAndRefusals) {
  CStats s;
  s.mean = 5;
  s.minValue = 2;
  // An empty list is accepted, unlike the calls below. With nothing to bound, the index range and
  // the centre fall back to the whole 7 x 5 frame: the last index is 34, the centre (3, 2).
  GetStats(s, TypedDataSpan{Flt32, nullptr, 0}, {}, {}, TypedImageView{}, 7, 5);
  EXPECT_EQ(s.numPixels, 0u);
  EXPECT_EQ(s.mean, 0);
  EXPECT_EQ(s.minValue, 2);
  EXPECT_EQ(s.firstIndex, 0);
  EXPECT_EQ(s.lastIndex, 34);
  EXPECT_EQ(s.boundsWidth, 0);
  EXPECT_FLOAT_EQ(s.centerPosition.x, 3.0f);
  EXPECT_FLOAT_EQ(s.centerPosition.y, 2.0f);

  const uint64_t v64[1] = {1};
  const uint8_t st[1] = {0};
  const uint32_t idx[1] = {0};
  // An unsupported element type, a frame without width and a list with fewer values than indices
  // are each refused, and the count of 9 stays.
  s.numPixels = 9;
  const std::span<const uint8_t> sts(st);
  const std::span<const uint32_t> ids(idx);
  GetStats(s, TypedDataSpan{UInt64, v64, 1}, sts, ids, TypedImageView{}, 1, 1);
  GetStats(s, TypedDataSpan{Flt64, v64, 1}, sts, ids, TypedImageView{}, 0, 1);  // width 0
  GetStats(s, TypedDataSpan{Flt64, v64, 0}, sts, ids, TypedImageView{}, 1, 1);  // too few values
  EXPECT_EQ(s.numPixels, 9u);
}

// ---- Against numpy --------------------------------------------------------------------

std::map<std::string, std::string> RunReference(const std::string& dtype, int w, int h,
                                                const std::string& dir, bool mask, bool status) {
  // The script takes its arguments by position, so an omitted mask or status is passed as "-" to
  // hold its place.
  const std::string cmd = std::string(ZVK_PYTHON3) + " " + ZVK_SOURCE_DIR "/tests/reduce/roi/stats_reference.py " +
                          dtype + " " + std::to_string(w) + " " + std::to_string(h) + " " + dir + "/img " +
                          (mask ? dir + "/mask" : "-") + " " + (status ? dir + "/status" : "-");
  std::map<std::string, std::string> out;
  FILE* p = popen(cmd.c_str(), "r");
  // If the command cannot be started the map stays empty, which the caller treats as a failed run.
  if (!p) return out;
  char line[512];
  // Each output line is a key and a value split at white space, so a value must not contain any;
  // the bounds come as four numbers joined by commas for this reason.
  while (fgets(line, sizeof line, p)) {
    std::istringstream in(line);
    std::string key, value;
    in >> key >> value;
    out[key] = value;
  }
  pclose(p);
  return out;
}

// Gives a random frame with the same maximum and minimum planted at several places. The caller
// must pass enough pixels for the spacing n / (plantedMaxima + 1) to exceed 7, or the last minimum
// would fall outside the frame.
template <typename T>
std::vector<T> RandomFrame(std::mt19937_64& rng, size_t n, int plantedMaxima) {
  std::vector<T> v(n);
  if constexpr (std::is_floating_point_v<T>) {
    std::normal_distribution<T> d(T(300), T(25));
    for (T& x : v) x = d(rng);
  } else if constexpr (sizeof(T) == 8) {
    // Wide integers are drawn within 10^12 of zero; unsigned ones take the absolute value, so that
    // no negative draw wraps to a huge number.
    std::uniform_int_distribution<int64_t> d(-1000000000000, 1000000000000);
    for (T& x : v) x = static_cast<T>(std::is_signed_v<T> ? d(rng) : std::llabs(d(rng)));
  } else {
    // The draw is made in int64_t, because the standard distribution is not defined for 8-bit
    // types and because it holds the limits of all types that reach this branch.
    std::uniform_int_distribution<int64_t> d(std::numeric_limits<T>::lowest(), std::numeric_limits<T>::max());
    for (T& x : v) x = static_cast<T>(d(rng));
  }
  // Equal extremes far apart (in different bands of a large frame): the first must win.
  const T top = std::is_floating_point_v<T> ? T(1e6) : std::numeric_limits<T>::max();
  // Floating-point frames get a million either way instead of the type's limits, since the square
  // of the largest double would overflow and ruin the variance.
  const T bottom = std::is_floating_point_v<T> ? T(-1e6) : std::numeric_limits<T>::lowest();
  for (int k = 0; k < plantedMaxima; ++k) {
    // For 61 x 37 = 2257 pixels and three places the step is 564: maxima lie at 564, 1128 and
    // 1692, each minimum seven pixels later.
    v[(n / (plantedMaxima + 1)) * (k + 1)] = top;
    v[(n / (plantedMaxima + 1)) * (k + 1) + 7] = bottom;
  }
  return v;
}

void Write(const std::string& path, const void* data, size_t bytes) {
  // The stream is a temporary that closes at the end of the statement, so the file is complete
  // before the script opens it.
  std::ofstream(path, std::ios::binary).write(static_cast<const char*>(data), std::streamsize(bytes));
}

// A key missing from the output throws here and fails the test, rather than comparing against a
// default.
double Num(const std::map<std::string, std::string>& r, const char* key) { return std::stod(r.at(key)); }

// Checks one element type at one size against the script, with the mask and the status each on and
// off. The seed also names the temporary directory, so runs that may overlap in time need
// different seeds.
template <typename T>
void CompareWithNumpy(const char* dtype, int w, int h, uint64_t seed) {
  std::mt19937_64 rng(seed);
  const size_t n = size_t(w) * h;
  const std::vector<T> img = RandomFrame<T>(rng, n, 3);
  std::vector<uint8_t> mask(n), status(n);
  for (size_t i = 0; i < n; ++i) {
    const int x = int(i % w), y = int(i / w);
    // For 61 x 37 the disc has its centre at (30, 12) and a squared radius of 620, nearly 25
    // pixels, so the top edge of the frame cuts it.
    mask[i] = (x - w / 2) * (x - w / 2) + (y - h / 3) * (y - h / 3) < (w * w) / 6;  // a disc, clipped
    // About one pixel in five gets an excluding bit, half of them 0x08 and half 0x10. The others
    // take values from 0 to 7, which do not exclude but do show up in the combined status.
    status[i] = uint8_t(rng() % 5 == 0 ? (rng() % 2 ? 0x08 : 0x10) : rng() % 8);
  }
  // The planted extremes lie in the disc (or the test is about raw extremes).
  const auto dir = std::filesystem::temp_directory_path() / ("zvk_stats_" + std::to_string(seed));
  std::filesystem::create_directories(dir);
  Write(dir / "img", img.data(), n * sizeof(T));
  Write(dir / "mask", mask.data(), n);
  Write(dir / "status", status.data(), n);
  for (int mode = 0; mode < 4; ++mode) {
    // Bit 0 of the mode turns on the mask and bit 1 the status, so the modes 0 to 3 cover the four
    // combinations.
    const bool useMask = mode & 1, useStatus = mode & 2;
    SCOPED_TRACE(std::string(dtype) + " " + std::to_string(w) + "x" + std::to_string(h) + " mode " +
                 std::to_string(mode));
    const auto ref = RunReference(dtype, w, h, dir.string(), useMask, useStatus);
    ASSERT_FALSE(ref.empty()) << "reference did not run";
    CStats s;
    GetStats(s, View(kElementCode<T>, img.data(), w, h, w * sizeof(T)),
             useMask ? View(UInt8, mask.data(), w, h, w) : TypedImageView{},
             useStatus ? View(UInt8, status.data(), w, h, w) : TypedImageView{});
    // A different count means that different pixels were selected, and comparing the remaining
    // fields would say nothing, so the check stops here.
    ASSERT_EQ(s.numPixels, std::stoul(ref.at("numPixels")));
    // The tolerance grows with the mean but never falls below 1e-9, which a mean near zero would
    // otherwise demand.
    const double scale = std::max(1.0, std::fabs(Num(ref, "mean")));
    EXPECT_NEAR(s.mean, Num(ref, "mean"), 1e-9 * scale);
    EXPECT_NEAR(s.sum, Num(ref, "sum"), 1e-9 * std::fabs(Num(ref, "sum")) + 1e-6);
    const double var = Num(ref, "variance");
    // The variance is a small difference between larger numbers and loses digits, so its relative
    // bound is a thousand times wider than that of the mean.
    EXPECT_NEAR(s.variance, var, 1e-6 * var + 1e-9);
    // Extremes are picked from the pixels and not computed, so they and their indices must match
    // exactly. This is also where a wrong choice among the planted ties would show.
    EXPECT_EQ(s.minValue, Num(ref, "minValue"));
    EXPECT_EQ(s.maxValue, Num(ref, "maxValue"));
    EXPECT_EQ(s.minIndex, std::stoi(ref.at("minIndex")));
    EXPECT_EQ(s.maxIndex, std::stoi(ref.at("maxIndex")));
    EXPECT_EQ(s.minPosition, (SPoint{s.minIndex % w, s.minIndex / w}));
    EXPECT_EQ(s.rawMinValue, Num(ref, "rawMinValue"));
    EXPECT_EQ(s.rawMaxValue, Num(ref, "rawMaxValue"));
    EXPECT_EQ(s.rawMinIndex, std::stoi(ref.at("rawMinIndex")));
    EXPECT_EQ(s.rawMaxIndex, std::stoi(ref.at("rawMaxIndex")));
    const std::string bounds = std::to_string(s.boundsMin.x) + "," + std::to_string(s.boundsMin.y) + "," +
                               std::to_string(s.boundsMax.x) + "," + std::to_string(s.boundsMax.y);
    EXPECT_EQ(bounds, ref.at("bounds"));
    EXPECT_NEAR(s.centerValue, Num(ref, "centerValue"), 1e-9 * std::fabs(Num(ref, "centerValue")));
    if (useStatus) {
      EXPECT_EQ(s.statusOr, std::stoi(ref.at("statusOr")));
      EXPECT_EQ(s.minStatus, std::stoi(ref.at("minStatus")));
      EXPECT_EQ(s.maxStatus, std::stoi(ref.at("maxStatus")));
    }
  }
  std::filesystem::remove_all(dir);
}

// The odd width of 61 leaves a remainder in each row for loops that take pixels in groups.
// Unsigned 64-bit frames are absent because GetStats refuses them.
TEST(ImageStats, EveryElementTypeAgreesWithNumpy) {
  CompareWithNumpy<int8_t>("int8", 61, 37, 1);
  CompareWithNumpy<uint8_t>("uint8", 61, 37, 2);
  CompareWithNumpy<int16_t>("int16", 61, 37, 3);
  CompareWithNumpy<uint16_t>("uint16", 61, 37, 4);
  CompareWithNumpy<int32_t>("int32", 61, 37, 5);
  CompareWithNumpy<uint32_t>("uint32", 61, 37, 6);
  CompareWithNumpy<int64_t>("int64", 61, 37, 7);
  CompareWithNumpy<float>("float32", 61, 37, 8);
  CompareWithNumpy<double>("float64", 61, 37, 9);
}

// Frames of several bands, whose partial results are combined in row order.
TEST(ImageStats, LargeFramesAgreeWithNumpy) {
  CompareWithNumpy<uint16_t>("uint16", 523, 311, 10);
  CompareWithNumpy<float>("float32", 640, 512, 11);
  CompareWithNumpy<double>("float64", 1031, 97, 12);
}

// The AVX2 loops of float frames against the portable ones, bit for bit: regions that start
// and end at every offset within a lane group, status exclusions, ties, signed zeros and
// NaNs, over frames of one band and of several.
TEST(ImageStats, Avx2AndPortableFloatLoopsGiveTheSameRecord) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  std::mt19937 random(21);
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{37, 9}, {64, 5}, {1283, 211}}) {
    const size_t n = size_t{w} * h;
    std::vector<float> img(n);
    std::vector<uint8_t> mask(n), status(n);
    for (size_t i = 0; i < n; ++i) {
      // The values are quarter steps from -500 to 500, exact in a float. With only 4001 of them
      // the largest frame, 270713 pixels, repeats each about 67 times, so ties are common.
      img[i] = static_cast<float>(random() % 4001) * 0.25f - 500.0f;
      if (random() % 97 == 0) img[i] = -0.0f;
      status[i] = random() % 6 == 0 ? static_cast<uint8_t>(random() % 256) : 0;
      const uint32_t x = i % w, y = static_cast<uint32_t>(i / w);
      // The left edge moves through five columns and the right edge through seven from row to row,
      // which shifts where a run starts and ends within a lane group. One pixel in nine is also
      // dropped inside the run.
      mask[i] = (x >= 3 + y % 5 && x + y % 7 < w - 1 && random() % 9 != 0) ? 1 : 0;
    }
    // The case without NaN must come first: the NaN is written into the shared frame and stays
    // there.
    for (const bool nan : {false, true}) {
      if (nan) img[n / 2 + 1] = NAN;
      for (const bool useMask : {false, true}) {
        for (const bool useStatus : {false, true}) {
          const TypedImageView image = View(Flt32, img.data(), w, h, uint64_t{w} * 4);
          const TypedImageView m = useMask ? View(UInt8, mask.data(), w, h, w) : TypedImageView{};
          const TypedImageView st = useStatus ? View(UInt8, status.data(), w, h, w) : TypedImageView{};
          CStats vector, portable;
          GetStats(vector, image, m, st);
          // The switch outlives this call, so it is turned back on right after the portable run;
          // otherwise the next vector run would compare the portable loops with themselves.
          StatsAvx2().enable(false);
          GetStats(portable, image, m, st);
          StatsAvx2().enable(true);
          SCOPED_TRACE(testing::Message() << w << "x" << h << " nan " << nan << " mask " << useMask << " status "
                                          << useStatus);
          // Comparing bytes lets two NaN sums count as equal, which == would not, and tells -0.0
          // from 0.0, which == would not either.
          EXPECT_EQ(std::memcmp(&vector.sum, &portable.sum, sizeof(double)), 0);
          EXPECT_EQ(std::memcmp(&vector.variance, &portable.variance, sizeof(double)), 0);
          EXPECT_EQ(vector.numPixels, portable.numPixels);
          EXPECT_EQ(std::memcmp(&vector.minValue, &portable.minValue, sizeof(double)), 0);
          EXPECT_EQ(std::memcmp(&vector.maxValue, &portable.maxValue, sizeof(double)), 0);
          EXPECT_EQ(vector.minIndex, portable.minIndex);
          EXPECT_EQ(vector.maxIndex, portable.maxIndex);
          EXPECT_EQ(vector.rawMinIndex, portable.rawMinIndex);
          EXPECT_EQ(vector.rawMaxIndex, portable.rawMaxIndex);
          EXPECT_EQ(vector.statusOr, portable.statusOr);
          EXPECT_EQ(vector.minStatus, portable.minStatus);
          EXPECT_EQ(vector.maxStatus, portable.maxStatus);
          EXPECT_EQ(vector.boundsMin, portable.boundsMin);
          EXPECT_EQ(vector.boundsMax, portable.boundsMax);
        }
      }
    }
  }
}

// Every field of two records, the doubles bit for bit.
void ExpectSameRecord(const CStats& a, const CStats& b) {
  // The lists hold pointers to members, and one list can hold members of one type only, hence a
  // loop for each type. A field added to the record has to be added here too, or a difference in
  // it goes unnoticed.
  for (const auto field : {&CStats::mean, &CStats::sum, &CStats::variance, &CStats::standardDeviation,
                           &CStats::minValue, &CStats::maxValue, &CStats::rawMinValue, &CStats::rawMaxValue,
                           &CStats::centerValue})
    EXPECT_EQ(std::memcmp(&(a.*field), &(b.*field), sizeof(double)), 0) << a.*field << " against " << b.*field;
  for (const auto field : {&CStats::minIndex, &CStats::maxIndex, &CStats::rawMinIndex, &CStats::rawMaxIndex,
                           &CStats::firstIndex, &CStats::lastIndex, &CStats::boundsWidth, &CStats::boundsHeight})
    EXPECT_EQ(a.*field, b.*field);
  for (const auto field : {&CStats::minPosition, &CStats::maxPosition, &CStats::rawMinPosition,
                           &CStats::rawMaxPosition, &CStats::boundsMin, &CStats::boundsMax})
    EXPECT_EQ(a.*field, b.*field);
  for (const auto field : {&CStats::statusOr, &CStats::minStatus, &CStats::maxStatus, &CStats::centerStatus})
    EXPECT_EQ(a.*field, b.*field);
  EXPECT_EQ(a.numPixels, b.numPixels);
  EXPECT_EQ(a.centerPosition.x, b.centerPosition.x);
  EXPECT_EQ(a.centerPosition.y, b.centerPosition.y);
}

// Values over the whole range of small integer types (the limits themselves planted, tied
// and far apart), a wide one of the others.
template <typename T>
std::vector<T> LimitFrame(std::mt19937& random, size_t n) {
  std::vector<T> img(n);
  using L = std::numeric_limits<T>;
  for (size_t i = 0; i < n; ++i) {
    // Types of one or two bytes use the number of their values as the modulus: for int8_t the
    // unsigned difference 127 - (-128) wraps to 255, plus 1 gives 256. Wider integers take the 32
    // random bits, shifted down by 2^31 when signed so that both signs occur.
    if constexpr (std::is_floating_point_v<T>)
      img[i] = static_cast<T>(random() % 4001) * T(0.25) - T(500);
    else if constexpr (sizeof(T) <= 2)
      img[i] = static_cast<T>(int64_t(L::lowest()) + int64_t(random() % (uint64_t(L::max()) - L::lowest() + 1)));
    else
      img[i] = static_cast<T>(int64_t(random()) - (std::is_signed_v<T> ? int64_t(1) << 31 : 0));
  }
  // In a frame of 333 pixels the step is 112: the maximum goes to 5, 117 and 229, the minimum
  // three pixels before each. The first of each must win.
  for (size_t i = 5; i < n; i += n / 3 + 1) img[i] = L::max(), img[i - 3] = L::lowest();
  return img;
}

// The AVX2 loops of 8- and 16-bit frames against the portable ones, bit for bit: odd widths,
// regions that start and end at every offset within a group of sixteen, status bytes with
// bit 3 or 4 set (and others), the type's limits tied at several places, frames of one band
// and of several.
template <typename T>
void CompareIntegerLoops() {
  // The size and the signedness both enter the seed, so the four types get different frames: 8 and
  // 7 for the 8-bit ones, 15 and 14 for the 16-bit ones.
  std::mt19937 random(sizeof(T) * 7 + std::is_signed_v<T>);
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{37, 9}, {64, 5}, {1283, 211}}) {
    const size_t n = size_t{w} * h;
    const std::vector<T> img = LimitFrame<T>(random, n);
    std::vector<uint8_t> mask(n), status(n);
    for (size_t i = 0; i < n; ++i) {
      // The first three patterns exclude a pixel. 0x04 and 0xE7 do not: 0xE7 has all bits set but
      // 3 and 4, so a loop that tests any other bit would drop pixels it should keep.
      const uint8_t bits[] = {0x08, 0x10, 0x18, 0x04, 0xE7};
      status[i] = random() % 4 == 0 ? bits[random() % 5] : 0;
      const uint32_t x = i % w, y = static_cast<uint32_t>(i / w);
      // The left edge runs through columns 0 to 16 over seventeen rows, one more than a group of
      // sixteen, so each offset occurs once there are enough rows. The right edge has a period of
      // 19, so the two edges do not move in step.
      mask[i] = (x >= y % 17 && x + y % 19 < w - 1 && random() % 9 != 0) ? 1 : 0;
    }
    for (const bool useMask : {false, true}) {
      for (const bool useStatus : {false, true}) {
        CStats vector, portable;
        for (CStats* record : {&vector, &portable}) {
          // The record being filled selects the loops: AVX2 for the first, portable for the
          // second.
          StatsAvx2().enable(record == &vector);
          GetStats(*record, View(kElementCode<T>, img.data(), w, h, uint64_t{w} * sizeof(T)),
                   useMask ? View(UInt8, mask.data(), w, h, w) : TypedImageView{},
                   useStatus ? View(UInt8, status.data(), w, h, w) : TypedImageView{});
        }
        // The portable run comes last and leaves the switch off, so it is restored before anything
        // else is measured.
        StatsAvx2().enable(true);
        SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes signed " << std::is_signed_v<T> << " " << w << "x"
                                        << h << " mask " << useMask << " status " << useStatus);
        // Two records of an empty selection would also agree, so the comparison counts only if
        // pixels were measured.
        EXPECT_GT(vector.numPixels, 0u);
        ExpectSameRecord(vector, portable);
      }
    }
  }
}

TEST(ImageStats, Avx2AndPortableIntegerLoopsGiveTheSameRecord) {
  if (!ProcessorHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  CompareIntegerLoops<int8_t>();
  CompareIntegerLoops<uint8_t>();
  CompareIntegerLoops<int16_t>();
  CompareIntegerLoops<uint16_t>();
}

// Several regions measured in one pass give each the record it has on its own: regions that
// overlap, share rows with others or none, cover one pixel or a whole band's rows, touch the
// frame's edges, a rectangle given past the frame, a region whose mask sets nothing, with
// and without status bytes, over every element type, on frames of one band and of several.
template <typename T>
void CompareRegionsWithSingleRegions() {
  std::mt19937 random(77 + sizeof(T));
  for (const auto& [w, h] : {std::pair<uint32_t, uint32_t>{29, 13}, {1283, 211}}) {
    const size_t n = size_t{w} * h;
    const std::vector<T> img = LimitFrame<T>(random, n);
    std::vector<uint8_t> status(n);
    for (uint8_t& b : status) b = random() % 5 == 0 ? uint8_t(random() % 256) : 0;
    struct SShape {
      uint32_t left, top, right, bottom;
      bool disc;
    };
    // Right and bottom are exclusive: {w - 1, h - 1, w, h} is the single corner pixel and {5, 5,
    // 5, 5} holds nothing. The discs fill only part of their rectangles, and the column seven
    // pixels wide runs through all rows.
    const SShape shapes[] = {{0, 0, w, h, true},          {3, 2, w / 2 + 3, h / 2 + 2, false},
                             {w / 3, h / 4, w - 1, h, true}, {w - 1, h - 1, w, h, false},
                             {1, h / 2, 2, h / 2 + 1, false}, {w / 2, 0, w / 2 + 7, h, false},
                             {5, 5, 5, 5, false}};
    std::vector<std::vector<uint8_t>> masks;
    std::vector<SStatsRegion> regions;
    // Sized up front and never grown, because the regions keep pointers to these records. The
    // extra one belongs to the region whose mask has the wrong size.
    std::vector<CStats> together(std::size(shapes) + 1), alone(std::size(shapes));
    for (size_t k = 0; k < std::size(shapes); ++k) {
      const SShape& r = shapes[k];
      // The view made below points into this mask. It stays valid when the outer vector grows,
      // since the inner vectors are moved and keep their buffers.
      std::vector<uint8_t>& mask = masks.emplace_back(n, 0);
      const double cx = (r.left + r.right) / 2.0, cy = (r.top + r.bottom) / 2.0;
      const double rx = (r.right - r.left) / 2.0, ry = (r.bottom - r.top) / 2.0;
      for (uint32_t y = r.top; y < r.bottom; ++y)
        for (uint32_t x = r.left; x < r.right; ++x) {
          // Distances run from the pixel's centre, in units of the half axes. The empty shape has
          // half axes of 0, but its loops do not run, so nothing is divided by them.
          const double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
          mask[size_t{y} * w + x] = !r.disc || dx * dx + dy * dy <= 1.0;
        }
      // The first region's rectangle reaches past the frame, as a caller's may.
      regions.push_back({&together[k], View(UInt8, mask.data(), w, h, w), r.left, r.top,
                         k == 0 ? w + 40 : r.right, k == 0 ? h + 9 : r.bottom});
    }
    // A mask of another size leaves its record alone, as the single form does.
    std::vector<uint8_t> small(16, 1);
    together.back().mean = -3.0;
    regions.push_back({&together.back(), View(UInt8, small.data(), 4, 4, 4), 0, 0, 4, 4});
    // An entry without a record must be passed over without disturbing the other regions of the
    // same pass.
    regions.push_back({nullptr, View(UInt8, masks[0].data(), w, h, w), 0, 0, w, h});
    for (const bool useStatus : {false, true}) {
      SCOPED_TRACE(testing::Message() << sizeof(T) << " bytes " << w << "x" << h << " status " << useStatus);
      const TypedImageView image = View(kElementCode<T>, img.data(), w, h, uint64_t{w} * sizeof(T));
      const TypedImageView st = useStatus ? View(UInt8, status.data(), w, h, w) : TypedImageView{};
      // The records are reused for the second round with status bytes. Both sets have been through
      // the same calls, so fields that an empty region leaves untouched still agree.
      GetStats(regions, image, st);
      for (size_t k = 0; k < std::size(shapes); ++k) {
        SCOPED_TRACE(k);
        // The single form gets the mask without the rectangle. Equal records show that the
        // rectangle only narrows the search; it has to enclose all pixels the mask sets, as it
        // does for these shapes.
        GetStats(alone[k], image, regions[k].mask, st);
        ExpectSameRecord(together[k], alone[k]);
      }
      // The value planted before the pass is still there and the count is still its default, so
      // the region with the 4 x 4 mask was left alone.
      EXPECT_EQ(together.back().mean, -3.0);
      EXPECT_EQ(together.back().numPixels, 0u);
    }
  }
}

// Covers the nine element types that the comparison with numpy covers, so both the integer and the
// floating-point paths are measured with several regions at once.
TEST(ImageStats, RegionsMeasuredTogetherGiveEachItsOwnRecord) {
  CompareRegionsWithSingleRegions<int8_t>();
  CompareRegionsWithSingleRegions<uint8_t>();
  CompareRegionsWithSingleRegions<int16_t>();
  CompareRegionsWithSingleRegions<uint16_t>();
  CompareRegionsWithSingleRegions<int32_t>();
  CompareRegionsWithSingleRegions<uint32_t>();
  CompareRegionsWithSingleRegions<int64_t>();
  CompareRegionsWithSingleRegions<float>();
  CompareRegionsWithSingleRegions<double>();
}

}  // namespace
}  // namespace zvk::reduce
