/*
 * Fills CStats records with extremes, positions, sums, moments and bounds. The three GetStats
 * overloads take an image with an optional mask, a batch of masked regions, or a list of pixel
 * values; each checks its input and switches on the element type to a typed pass, and input it
 * refuses leaves the record as it was. CStatsCalculator gathers its figures value by value: Start,
 * then AddData for each value, then Finish. Both routes let the variance field carry the sum of
 * squares until FinishMoments turns it into a variance.
 */
#include "zvk/reduce/Stats.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "roi/GetStats_impl.h"
#include "roi/KeptScratch.h"
#include "zvk/CpuFeatures.h"
#include "zvk/reduce/ElementTypes.h"

namespace zvk::reduce {

namespace stats {
// Defined in StatsTyped_impl.h, instantiated per element type in the generated units.
template <typename T>
void ImageStats(CStats& s, const T* image, size_t width, size_t height, const uint8_t* mask,
                size_t maskStride, const uint8_t* status);
template <typename T>
void RegionStats(const SRegionJob* jobs, size_t count, const T* image, size_t width, size_t height,
                 const uint8_t* status, SBand* parts);
template <typename T>
void ListStats(CStats& s, const T* values, const uint8_t* statuses, const uint32_t* indices,
               size_t count, const uint8_t* frameStatus, uint16_t width, uint16_t height);

// The population variance from the sums, never negative: rounding can make the mean of
// the squares fall just below the square of the mean for a constant region, and a
// negative variance would give a NaN deviation.
void FinishMoments(CStats& s, uint32_t n) {
  if (n == 0) {
    s.mean = 0.0;
    s.variance = 0.0;
    s.standardDeviation = 0.0;
    return;
  }
  // On entry variance holds the sum of squares, so this may run only once per record. For the
  // values 1 and 3 the sum is 4 and the squares add to 10: mean 2, variance 10 / 2 - 2 * 2 = 1,
  // deviation 1.
  s.mean = s.sum / n;
  if (n > 1) {
    const double v = s.variance / n - s.mean * s.mean;
    s.variance = v < 0.0 ? 0.0 : v;
    s.standardDeviation = std::sqrt(s.variance);
  } else {
    s.variance = 0.0;
    s.standardDeviation = 0.0;
  }
}

void SetCenterPosition(CStats& s) {
  s.centerPosition.x = static_cast<float>(s.boundsMin.x + s.boundsMax.x) * 0.5f;
  s.centerPosition.y = static_cast<float>(s.boundsMin.y + s.boundsMax.y) * 0.5f;
}
}  // namespace stats

CAvx2Switch& StatsAvx2() {
  static CAvx2Switch kSwitch;
  return kSwitch;
}

using stats::FinishMoments;
using stats::SetCenterPosition;

// The extremes and bounds need no reset, because AddData seeds them from the first value, or the
// first valid one.
void CStatsCalculator::Start() {
  m_stats.statusOr = m_stats.minStatus = m_stats.maxStatus = 0;
  m_stats.rawMinIndex = m_stats.rawMaxIndex = -1;
  m_stats.numPixels = 0;
  m_stats.sum = m_stats.variance = 0.0;
  m_count = 0;
}

// Raw extremes and bounds take in every value, while the plain extremes, sums and statusOr skip
// those with an excluded status. Indices count all values added: after 5, an excluded 9 and 7,
// rawMaxValue is 9 at index 1, maxValue is 7 at index 2, sum is 12 and numPixels is 2.
void CStatsCalculator::AddData(double value, uint8_t status, int32_t x, int32_t y) {
  CStats& s = m_stats;
  const int32_t n = m_count;
  if (n == 0) {
    s.rawMinValue = s.rawMaxValue = value;
    s.rawMinPosition = s.rawMaxPosition = s.boundsMin = s.boundsMax = {x, y};
    s.rawMinIndex = s.rawMaxIndex = 0;
  } else {
    // Strict comparisons keep the earliest of equal values, and a later NaN never displaces an
    // extreme.
    if (value > s.rawMaxValue) s.rawMaxValue = value, s.rawMaxPosition = {x, y}, s.rawMaxIndex = n;
    if (value < s.rawMinValue) s.rawMinValue = value, s.rawMinPosition = {x, y}, s.rawMinIndex = n;
    s.boundsMin = {std::min(s.boundsMin.x, x), std::min(s.boundsMin.y, y)};
    s.boundsMax = {std::max(s.boundsMax.x, x), std::max(s.boundsMax.y, y)};
  }
  if ((status & kStatsExcludedStatus) == 0) {
    s.statusOr |= status;
    // Tests the valid count, not n, since the values before this one may all have been excluded.
    if (s.numPixels == 0) {
      s.minValue = s.maxValue = value;
      s.minPosition = s.maxPosition = {x, y};
      s.minIndex = s.maxIndex = n;
      s.minStatus = s.maxStatus = status;
    } else {
      if (value > s.maxValue)
        s.maxValue = value, s.maxPosition = {x, y}, s.maxIndex = n, s.maxStatus = status;
      if (value < s.minValue)
        s.minValue = value, s.minPosition = {x, y}, s.minIndex = n, s.minStatus = status;
    }
    s.sum += value;
    s.variance += value * value;
    ++s.numPixels;
  }
  m_count = n + 1;
}

void CStatsCalculator::Finish() {
  CStats& s = m_stats;
  if (s.numPixels > 0) {
    s.boundsWidth = s.boundsMax.x - s.boundsMin.x + 1;
    s.boundsHeight = s.boundsMax.y - s.boundsMin.y + 1;
  } else {
    s.boundsWidth = s.boundsHeight = 0;
  }
  FinishMoments(s, s.numPixels);
  SetCenterPosition(s);
}

namespace {
// Pixel indices are stored as int32_t, so the pixel total is limited too, not just each side:
// 46340 x 46340 passes, 46341 x 46341 (2147488281) does not.
bool MeasurableImage(const TypedImageView& image) {
  return image.data && image.width != 0 && image.height != 0 && image.width <= INT32_MAX &&
         image.height <= INT32_MAX && image.width * image.height <= static_cast<uint64_t>(INT32_MAX);
}
}  // namespace

void GetStats(CStats& stats, const TypedImageView& image, const TypedImageView& mask,
              const TypedImageView& statusView) {
  // Sizes are compared only when the mask view has all its extents; whether the pass is masked
  // depends on the data pointer alone.
  if (mask.width != 0 && mask.height != 0 && mask.depth != 0 &&
      (mask.width != image.width || mask.height != image.height))
    return;
  if (!MeasurableImage(image)) return;
  const auto* maskData = static_cast<const uint8_t*>(mask.data);
  const auto* status = static_cast<const uint8_t*>(statusView.data);
  switch (image.type) {
// One case per element type. Code 7 gets an empty case, and as a discarded statement its call
// needs no instantiation of ImageStats.
#define ZVK_IMAGE_STATS_CASE(code, name, T)                                                  \
  case EDataType(code):                                                                      \
    if constexpr (code != 7)                                                                 \
      stats::ImageStats(stats, static_cast<const T*>(image.data), image.width, image.height,        \
                 maskData, mask.rowStride, status);                                          \
    break;
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_IMAGE_STATS_CASE)
#undef ZVK_IMAGE_STATS_CASE
    default:
      break;
  }
}

void GetStats(std::span<const SStatsRegion> regions, const TypedImageView& image,
              const TypedImageView& statusView) {
  if (!MeasurableImage(image)) return;
  struct SLists {
    std::vector<stats::SRegionJob> jobs;
    std::vector<stats::SBand> parts;
  };
  // The scratch may still hold an earlier call's contents, hence the clear here and the assign
  // that resets parts below.
  CKeptScratch<SLists> kept;
  std::vector<stats::SRegionJob>& jobs = kept->jobs;
  std::vector<stats::SBand>& parts = kept->parts;
  jobs.clear();
  // Sized for every region offered, measured or not, so that a caller whose regions are
  // skipped on some frames (null records) allocates nothing when they are measured again.
  jobs.reserve(regions.size());
  parts.reserve(regions.size() * stats::kMaxBands);
  for (const SStatsRegion& r : regions) {
    // Skipped regions take no job, so jobs stays dense and their records are not written.
    if (!r.stats || !r.mask.data || r.mask.width != image.width || r.mask.height != image.height) continue;
    stats::SRegionJob& job = jobs.emplace_back();
    job.stats = r.stats;
    job.mask = static_cast<const uint8_t*>(r.mask.data);
    job.stride = r.mask.rowStride;
    // The right and bottom edges are exclusive. In a frame 640 wide, 10 to 5000 becomes 10 to 640,
    // and a region wholly to the right becomes 640 to 640, which is empty.
    job.left = std::min<size_t>(r.left, image.width), job.right = std::min<size_t>(r.right, image.width);
    job.top = std::min<size_t>(r.top, image.height), job.bottom = std::min<size_t>(r.bottom, image.height);
  }
  if (jobs.empty()) return;
  // Bands that a region does not reach are never written, yet they are combined with the rest, so
  // every slot must start as a default SBand.
  parts.assign(jobs.size() * stats::kMaxBands, stats::SBand{});
  const auto* status = static_cast<const uint8_t*>(statusView.data);
  switch (image.type) {
#define ZVK_REGION_STATS_CASE(code, name, T)                                                              \
  case EDataType(code):                                                                                   \
    if constexpr (code != 7)                                                                              \
      stats::RegionStats(jobs.data(), jobs.size(), static_cast<const T*>(image.data), image.width,          \
                         image.height, status, parts.data());                                             \
    break;
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_REGION_STATS_CASE)
#undef ZVK_REGION_STATS_CASE
    default:
      break;
  }
}

// values[i] and statuses[i] describe the pixel indices[i], while the status image is looked up by
// the pixel index itself.
void GetStats(CStats& stats, const TypedDataSpan& values, std::span<const uint8_t> statuses,
              std::span<const uint32_t> indices, const TypedImageView& statusImage,
              uint16_t width, uint16_t height) {
  const size_t count = indices.size();
  // ListStats divides each index by the width, so zero is refused unless the list is empty. An
  // empty list goes through and still gets its record written.
  if (values.size < count || statuses.size() < count || (count > 0 && width == 0)) return;
  if (count > 0 && !values.data) return;
  const auto* frameStatus = static_cast<const uint8_t*>(statusImage.data);
  switch (values.type) {
#define ZVK_LIST_STATS_CASE(code, name, T)                                                   \
  case EDataType(code):                                                                      \
    if constexpr (code != 7)                                                                 \
      stats::ListStats(stats, static_cast<const T*>(values.data), statuses.data(), indices.data(),  \
                count, frameStatus, width, height);                                          \
    break;
    ZVK_SCALAR_ELEMENT_TYPES(ZVK_LIST_STATS_CASE)
#undef ZVK_LIST_STATS_CASE
    default:
      break;
  }
}

}  // namespace zvk::reduce
