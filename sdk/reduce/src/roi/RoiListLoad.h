#pragma once
// What the two ROI list readers share: the limit on ROIs per file and the renaming of
// loaded ROIs whose names clash with ROIs already in the list.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <string>

#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::reduce::roiload {

// Every loaded ROI gets a bitmask of the frame size, so a file's ROI count decides the
// memory a load takes. The binary form never held more than 256; the XML form gets room
// to spare without letting a hostile file allocate without bound.
inline constexpr size_t kMaxLoadedRois = 1024;

// Points further out than this lie far beyond any image, yet their spans, scaled by up to
// 65535 to the list's image, stay well inside the single precision the segment walk steps
// in (a span that overflows a float gives the walk a slope of inf / inf).
inline constexpr double kMaxLoadedCoordinate = 1 << 30;

// Whether every point of the ROI read as number `number` of its file is finite and within
// the limit above; otherwise the log says so, and the caller skips that ROI alone.
inline bool PointsUsable(const SRoi& roi, size_t number) {
  const bool usable = std::all_of(roi.points.begin(), roi.points.end(), [](const SPointF& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::fabs(p.x) <= kMaxLoadedCoordinate &&
           std::fabs(p.y) <= kMaxLoadedCoordinate;
  });
  if (!usable)
    logger().WriteLine(Format("ROI list: ROI {} (\"{}\") has a point that is not a number or lies beyond {} "
                              "pixels; the ROI is skipped",
                              number, roi.name, kMaxLoadedCoordinate));
  return usable;
}

// The first of base, "base (1)", "base (2)", ... that none of entries 1 to previousSize - 1
// (the ROIs in the list before this load) has; ROIs of the same file do not count.
inline std::string UniqueName(const CRoiList& list, const std::string& base, size_t previousSize) {
  std::string name = base;
  int counter = 1;
  for (bool changed = true; changed;) {
    changed = false;
    for (size_t i = 1; i < previousSize; ++i) {
      if (list[i]->name != name) continue;
      name = Format("{} ({})", base, counter++);
      changed = true;
    }
  }
  return name;
}

}  // namespace zvk::reduce::roiload
