#pragma once
/// \file
/// The statistics record `CStats` of frames, ROIs and isotherm regions, the incremental
/// calculator that fills it one value at a time, and the batch statistics of an image (with
/// an optional mask and status bytes) or of a pixel list.
///
/// A value counts (is valid) when its status byte has neither bit 3 nor bit 4 set (status
/// AND 0x18 is 0). Count, sum, mean, variance, deviation and the extremes cover the valid
/// values; the raw extremes and the bounding box cover every value offered. Among equal
/// extremes the first one offered (row order, list order) wins.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "zvk/TypedData.h"
#include "zvk/Values.h"

namespace zvk {
class CAvx2Switch;
}  // namespace zvk

namespace zvk::reduce {

/// Status bits that leave a value out of the statistics.
inline constexpr uint8_t kStatsExcludedStatus = 0x18;

/// A point of two single-precision coordinates (the centre of a bounding box).
struct SPointF32 {
  float x = 0.0f;
  float y = 0.0f;
};

/// Result record of every statistics computation. A plain copyable record; a new one is
/// all zero. Each computation overwrites what it computes and leaves the rest as it was.
struct CStats {
  double mean = 0.0;
  double sum = 0.0;
  /// During a pass the running sum of squares; afterwards the population variance.
  double variance = 0.0;
  double standardDeviation = 0.0;
  double minValue = 0.0;
  double maxValue = 0.0;
  SPoint minPosition;
  SPoint maxPosition;
  int32_t minIndex = 0;
  int32_t maxIndex = 0;
  double rawMinValue = 0.0;
  double rawMaxValue = 0.0;
  SPoint rawMinPosition;
  SPoint rawMaxPosition;
  int32_t rawMinIndex = 0;
  int32_t rawMaxIndex = 0;
  uint32_t numPixels = 0;
  double area = 0.0;
  double length = 0.0;
  double intensity = 0.0;
  double centerValue = 0.0;
  bool areaValid = false;
  SPointF32 centerPosition;
  double pixelArea = 0.0;
  SPoint boundsMin;
  SPoint boundsMax;
  int32_t firstIndex = 0;
  int32_t lastIndex = 0;
  int32_t boundsWidth = 0;
  int32_t boundsHeight = 0;
  uint8_t statusOr = 0;
  uint8_t minStatus = 0;
  uint8_t maxStatus = 0;
  uint8_t centerStatus = 0;

  /// Whether the last pass found a valid value. Without one the count is 0 and the mean,
  /// deviation, sum, extremes and their positions stand for no value: some of them keep an
  /// earlier pass's numbers, the others are 0, and neither is a measurement, so a reader
  /// shows them as missing.
  bool HasValues() const { return numPixels > 0; }
  /// Whether `centerValue` and `centerPosition` stand for a centre. The kernels take the
  /// centre from a bounding box whether or not the pass found a pixel; the ROI statistics
  /// of a frame make the value NaN for a ROI that holds no pixel, whose box is then an
  /// earlier pass's or the frame's corner. A ROI whose pixels are all left out of the
  /// statistics keeps its box's centre.
  bool HasCenter() const { return !std::isnan(centerValue); }
};

/// Fills a `CStats` from a stream of values: `Start`, one `AddData` per value, `Finish`.
/// Indices of the extremes are positions in the stream. Keeps a reference to the record,
/// which must outlive it. One thread at a time; allocates nothing.
class CStatsCalculator {
 public:
  explicit CStatsCalculator(CStats& stats) : m_stats(stats) {}

  /// Opens a pass: resets the running values, counts and status fields.
  void Start();
  /// Adds one value with its status byte and pixel position.
  void AddData(double value, uint8_t status, int32_t x, int32_t y);
  /// Completes mean, variance (never negative), deviation, bounding box and centre. With
  /// no valid value the mean, variance and deviation are 0.
  void Finish();

 private:
  CStats& m_stats;
  int32_t m_count = 0;
};

/// Image statistics: the whole frame, or the pixels a mask selects (non-zero byte, rows at
/// the mask's own stride), each judged by its status byte (rows of `width` bytes). A null
/// mask or status pointer means none. The image is read as packed rows of `width`
/// elements. Element types int8 to int64, float and double; other types, an empty or null
/// image, more than 2^31 pixels and a mask of non-zero extents whose size differs from the
/// image's leave the record untouched. Also gives the value at the box centre.
void GetStats(CStats& stats, const TypedImageView& image, const TypedImageView& mask,
              const TypedImageView& statusView);

/// One region of a frame for the statistics of several regions: its record, its mask (the
/// frame's size, as for `GetStats`) and the rectangle [left, right) x [top, bottom) of the
/// mask outside which no byte is set.
struct SStatsRegion {
  CStats* stats = nullptr;
  TypedImageView mask;
  uint32_t left = 0, top = 0, right = 0, bottom = 0;
};

/// The image statistics of several regions of one frame, each record exactly what
/// `GetStats(*region.stats, image, region.mask, statusView)` gives, in one pass over the
/// frame's row bands: a band is read once for all the regions that cover it. A region with
/// a null record or mask, or a mask of another size, is left untouched; a rectangle past the
/// frame is clipped to it. Allocates nothing once a thread has measured as many regions.
void GetStats(std::span<const SStatsRegion> regions, const TypedImageView& image,
              const TypedImageView& statusView);

/// The image statistics of several regions of a frame, gathered band by band inside
/// a caller's own pass over the frame's rows (one that writes each band just before it is
/// measured, while it is still in the core's cache). The bands are those `GetStats` cuts a
/// frame into and are combined in the same order, so `Finish` gives exactly the record
/// `GetStats` gives for the same pixels, mask and status bytes.
///
/// `Begin` sizes the partial results for a frame and a number of regions (the storage is
/// kept, so later frames of no more regions allocate nothing); `SetRegion` names each
/// region; `MeasureBand` may then run for different bands at the same time on different
/// threads, each band once per region; `Finish` combines them. A region with a null mask is
/// the whole frame without a mask.
class CBandedStats {
 public:
  /// A mask row within its region's rectangle: the columns [begin, end) from its first to
  /// its last selected byte (begin == end: none) and whether every byte between them is
  /// selected. Kept for a mask that stays the same frame after frame, they spare each
  /// band the reading of its mask rows.
  struct SMaskRow {
    uint32_t begin = 0, end = 0;
    bool full = false;
  };
  /// A region of `SStatsRegion`'s form: a mask of the frame's size (null: none) with rows
  /// at `stride` bytes, and the rectangle outside which none of its bytes is set; `rows`,
  /// when given, holds one `SMaskRow` per frame row as `MaskRows` gives them for this mask
  /// and rectangle, and the mask is then read only where a row is not `full`.
  struct SRegion {
    const uint8_t* mask = nullptr;
    size_t stride = 0;
    uint32_t left = 0, top = 0, right = 0, bottom = 0;
    const SMaskRow* rows = nullptr;
  };
  /// `rows` as `SRegion::rows` for `region` (its `rows` ignored) over a frame of
  /// `height` rows of `width` pixels: `height` entries, those outside its rectangle empty.
  static void MaskRows(const SRegion& region, uint32_t width, uint32_t height, std::vector<SMaskRow>& rows);

  CBandedStats();
  ~CBandedStats();
  CBandedStats(const CBandedStats&) = delete;
  CBandedStats& operator=(const CBandedStats&) = delete;

  /// The rows of each band and the number of bands of a frame of this size: band k holds
  /// rows [k x rowsPerBand, min(height, (k + 1) x rowsPerBand)).
  static void Layout(uint32_t width, uint32_t height, size_t& rowsPerBand, size_t& bands);

  /// Whether frames of this element type are served: float, int16 and uint16.
  static bool Measures(EDataType type);
  /// Starts a frame of this size and element type with `regions` regions, every partial
  /// empty. False for a frame `GetStats` does not measure (empty, or more than 2^31
  /// pixels) and a type `Measures` refuses.
  bool Begin(uint32_t width, uint32_t height, EDataType type, size_t regions);
  /// Region `r`; its rectangle is clipped to the frame.
  void SetRegion(size_t r, const SRegion& region);
  /// Region `r`'s share of band `band` of `image` (packed rows of the frame's width),
  /// judged by `status` (one byte per pixel; null: none).
  void MeasureBand(size_t r, size_t band, const void* image, const uint8_t* status);
  /// Region `r`'s record from its bands, as `GetStats` writes it (the centre value read from
  /// `image` and `status`, which must still hold the pixels measured).
  void Finish(size_t r, CStats& stats, const void* image, const uint8_t* status) const;

 private:
  struct SImpl;
  std::unique_ptr<SImpl> m_impl;
};

/// The switch of the ROI kernels' AVX2 loops (the image statistics of float and of 8- and
/// 16-bit integer frames, and the histograms' classes); they give the same records and
/// counts as the portable ones, bit for bit.
CAvx2Switch& StatsAvx2();

/// List statistics: entry i is value `values[i]` with status `statuses[i]` of pixel
/// `indices[i]` (y x width + x); an entry counts when the frame's status byte at that pixel
/// (`statusImage`, one byte per pixel; null: every entry counts) is valid. Indices of the
/// extremes are list positions. Types as for the image form; `values` or `statuses`
/// shorter than `indices`, and a width of 0 with a non-empty list, are refused. The centre
/// value is the caller's.
void GetStats(CStats& stats, const TypedDataSpan& values, std::span<const uint8_t> statuses,
              std::span<const uint32_t> indices, const TypedImageView& statusImage,
              uint16_t width, uint16_t height);

}  // namespace zvk::reduce
