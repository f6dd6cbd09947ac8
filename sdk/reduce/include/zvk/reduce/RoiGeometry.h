#pragma once
/// \file
/// The real-world size of a ROI's pixels at the object distance: pixel area, area,
/// intensity and, for lines, length, from the recording's instantaneous fields of view.
/// Shared by the image pipeline and the imager-file facade, which call it after the
/// statistics of a frame.

#include "zvk/reduce/Roi.h"

namespace zvk::reduce {

/// Fills `stats.pixelArea`, `area` (pixelArea x numPixels), `intensity` (pixelArea x sum),
/// `length` and `areaValid` (true) for `roi` at `distance` metres with the horizontal and
/// vertical instantaneous fields of view in microradians. Sizes are in centimetres: spans
/// along x use the horizontal field of view, spans along y the vertical one. A Line's
/// length comes from the statistics' bounding box, a MultiLine's from its segments (each
/// counted by absolute extent, whichever way it was drawn); other types have length 0.
void UpdateRoiGeometry(CStats& stats, const SRoi& roi, double distance, double ihFov, double ivFov);

/// The geometry of a recording without a field of view or object distance: all zero and
/// `areaValid` false.
void ClearRoiGeometry(CStats& stats);

}  // namespace zvk::reduce
