#pragma once
/// \file
/// Segmentation: the value range outside which pixels are marked in the status bytes and
/// left out of the statistics, kept per isotherm unit, with its stored settings.

#include <cstdint>

#include "zvk/TypedData.h"
#include "zvk/imaging/DataRange.h"
#include "zvk/reduce/Roi.h"

namespace zvk {
class CXMLFile;
struct SImageData;
}  // namespace zvk

namespace zvk::ir {

using reduce::EIsothermUnit;

/// Status bit of a pixel above the segmentation range.
inline constexpr uint8_t kSegmentationAbove = 0x08;
/// Status bit of a pixel below the segmentation range.
inline constexpr uint8_t kSegmentationBelow = 0x10;

/// Marks the status byte of every value of `data` above `max` with 0x08 and of every other
/// value below `min` with 0x10; a value equal to a bound, or NaN, is not marked and no bit
/// is ever cleared. With `min` above `max` every number is marked one way or the other.
/// Element types int8 to double; any other type, a null view, or a status view that is not
/// uint8 or holds fewer bytes than `data` has values mark nothing and give false. The
/// views are taken as rows back to back (as every frame buffer is).
bool GetSegmentation(TypedImageView status, TypedImageView data, double min, double max);

/// The segmentation stage of one pipeline: the enabled flag and the range per isotherm
/// unit. The minimum and maximum accessors work in the unit of the last `Update`, which
/// follows the frame buffers' output unit. Worker thread only; no locks; nothing here
/// allocates once constructed.
class CSegmentationUpdater {
 public:
  /// The frame buffers are not owned and must outlive the updater; null is allowed
  /// (then `Update` only keeps its unit).
  explicit CSegmentationUpdater(SImageData* imageData);
  CSegmentationUpdater(const CSegmentationUpdater&) = delete;
  CSegmentationUpdater& operator=(const CSegmentationUpdater&) = delete;

  DataRange* range() { return &range_; }
  const DataRange* range() const { return &range_; }

  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);

  /// The range of the current unit as `DataRange::GetRange` gives it (also when the unit
  /// has none).
  double minValue() const;
  double maxValue() const;
  /// Replace one end for the current unit; every other unit loses its range.
  void setMinValue(double value);
  void setMaxValue(double value);
  /// Stores a pair for `unit`, other units untouched.
  void SetForUnit(EIsothermUnit unit, double min, double max);

  /// Recomputes the fractions from the current unit's range and an image range; a unit
  /// without a range leaves them, and itself, as they are.
  void SetImageRange(double lo, double hi);
  /// Gives the current unit the value that the fractions describe inside `lo`..`hi`.
  void SetFromImageRange(double lo, double hi);

  bool IsSetForUnit(EIsothermUnit unit) const { return range_.IsSet(unit); }
  bool IsSetForCurrentUnit() const { return range_.IsSet(unit_); }
  EIsothermUnit currentUnit() const { return unit_; }

  /// Takes the output unit of the frame buffers as the current unit and, while enabled and
  /// the status buffer exists, marks the final frame's pixels outside the unit's range.
  /// Marks are added, never cleared: a new conversion rewrites the status bytes.
  void Update();

  /// Reads the "segmentation" element under the document's cursor (the cursor stays):
  /// the flag, the fractions and the pair of each listed unit; units it does not list lose
  /// their range. False, changing nothing, when the cursor is not on such an element.
  /// Missing attributes keep their defaults; a fraction or bound that is not a finite
  /// number is not taken.
  bool LoadXml(CXMLFile& document);
  /// Inserts the "segmentation" element after the cursor (or as the first child of a
  /// cursor waiting for one) and moves the cursor to it; false when it cannot be inserted.
  bool SaveXml(CXMLFile& document) const;

 private:
  SImageData* data_;
  bool enabled_ = false;
  DataRange range_;
  EIsothermUnit unit_ = EIsothermUnit::Counts;
};

}  // namespace zvk::ir
