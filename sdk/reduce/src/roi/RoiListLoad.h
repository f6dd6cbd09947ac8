#pragma once
// What the two ROI list readers share: the limit on ROIs per file and the renaming of
// loaded ROIs whose names clash with ROIs already in the list.

#include <cstddef>
#include <string>

#include "zvk/Format.h"
#include "zvk/reduce/RoiList.h"

namespace zvk::reduce::roiload {

// Every loaded ROI gets a bitmask of the frame size, so a file's ROI count decides the
// memory a load takes. The binary form never held more than 256; the XML form gets room
// to spare without letting a hostile file allocate without bound.
inline constexpr size_t kMaxLoadedRois = 1024;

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
