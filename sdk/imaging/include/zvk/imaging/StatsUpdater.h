#pragma once
/// \file
/// The statistics stage of a document's pipeline: measures every ROI on the current frame
/// and writes the statistics of all ROIs as a text table.

#include <span>
#include <string>
#include <vector>

#include "zvk/reduce/Stats.h"
#include "zvk/reduce/Units.h"

namespace zvk {
struct SImageData;
}  // namespace zvk

namespace zvk::reduce {
class CRoiList;
struct SRoi;
class CFOVReduceObject;
class CObjectParametersReduceObject;
}  // namespace zvk::reduce

namespace zvk::ir {

class CReducer;

/// A value as the statistics table shows it in `unit`: "{:0.4e}" for the radiances,
/// "{:0.2f}" for the temperatures and object signal, "{:0.1f}" for every other unit.
std::string FormatDouble(EUnit unit, double value);

/// Fills each ROI's statistics record from the final frame (or from the ROI's own values
/// when the reducer converted them with its own object parameters) and, when the
/// recording carries a valid field of view and object parameters, its pixel area, area,
/// length and intensity. A ROI that holds no pixel has no centre: its centre value is NaN.
/// Isotherm ROIs are the isotherm updater's and are left alone.
///
/// A ROI whose statistics the reducer's frame pass already gathered for the pixels,
/// status bytes and mask it now has (see `CFramePass`) takes the record from there: the
/// same record, without a pass of its own over the frame.
///
/// No pointer is owned. Worker thread only; allocates nothing per frame.
class CStatsUpdater {
 public:
  /// `reducer`, when given, is the one whose frame pass the records may come from.
  CStatsUpdater(SImageData* data, reduce::CRoiList* rois, CReducer* reducer = nullptr);

  /// Measures every ROI in list order, the whole image first. Nothing happens while the
  /// final frame has a zero extent.
  void Update();
  /// Measures the ROI at `index` alone; an index past the list does nothing.
  void Update(unsigned index);
  /// Measures the ROIs at `indices` (each once; indices past the list are skipped), the
  /// masked ones in one pass over the frame's rows, so that rows the regions share are read
  /// once. The records are those `Update(index)` gives one at a time.
  void Update(std::span<const uint32_t> indices);

  /// Writes the last stored statistics of all ROIs as an eight-line table, one column per
  /// ROI, to `path` on the local file system; an existing file is replaced only once the
  /// new one is complete. False, with a line in the process log, when the file cannot be
  /// created or written: the one place in the pipeline that logs, since no caller of it
  /// reports a failed export to the user otherwise.
  bool Dump(const std::string& path) const;

 private:
  bool HasFrame() const;
  void Measure(reduce::SRoi& roi, const reduce::CFOVReduceObject* fov,
               const reduce::CObjectParametersReduceObject* parameters) const;
  void MeasureGeometry(reduce::SRoi& roi, const reduce::CFOVReduceObject* fov,
                       const reduce::CObjectParametersReduceObject* parameters) const;

  SImageData* data_;
  reduce::CRoiList* rois_;
  CReducer* reducer_;
  // The regions of the last Update(indices), kept so that later frames reuse them.
  std::vector<reduce::SStatsRegion> regions_;
  std::vector<reduce::SRoi*> regionRois_;
  // Every index of the list, for Update().
  std::vector<uint32_t> allIndices_;
};

}  // namespace zvk::ir
