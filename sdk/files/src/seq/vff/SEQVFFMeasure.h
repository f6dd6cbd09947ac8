#pragma once
// The measurement objects of a SEQ-VFF record (entry 33) as ROIs.

#include <cstdint>
#include <vector>

#include "zvk/reduce/RoiList.h"

namespace zvk::file::priv {

/// The most bytes of a measurement block that are read: every position in it is 16-bit,
/// so nothing further than this can be reached.
inline constexpr int64_t kMaxMeasureBlock = 1 << 20;
/// The most items read from one block.
inline constexpr int kMaxMeasureItems = 4096;

/// Appends the ROIs of the block's items to `rois` (frame size `width` x `height`);
/// unknown kinds and damaged items are skipped, and the walk stops where an item's
/// position does not move forward or leaves the block.
void ReadMeasureRois(const std::vector<uint8_t>& block, uint32_t width, uint32_t height, reduce::CRoiList& rois);

}  // namespace zvk::file::priv
