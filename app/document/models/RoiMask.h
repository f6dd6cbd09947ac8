#pragma once
/// \file
/// `SRoiMask`: an immutable copy of one ROI's bitmask, made on the document's worker
/// thread right after the worker rebuilt the mask and carried to the GUI thread in the
/// worker's pushes. The GUI's hit tests read only such copies: the worker's own record is
/// rebuilt (freed and reallocated) whenever the ROI changes, so reading it from the GUI
/// thread would race with the rebuild.

#include <algorithm>
#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "zvk/reduce/Roi.h"

struct SRoiMask {
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t stride = 0;
    /// One byte per pixel (non-zero inside), `height` rows of `stride` bytes.
    std::vector<uint8_t> bytes;

    bool empty() const { return bytes.empty(); }

    /// True when (x, y) lies in the mask and its byte is set.
    bool contains(int64_t x, int64_t y) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && bytes[size_t(y) * stride + size_t(x)] != 0;
    }

    /// True when a byte is set in the half-open box of rows max(0, y - r) to min(y + r,
    /// height) and columns max(0, x - r) to min(x + r, width).
    bool anyWithin(int64_t x, int64_t y, int64_t r) const
    {
        const int64_t y0 = std::max<int64_t>(0, y - r), y1 = std::min<int64_t>(y + r, height);
        const int64_t x0 = std::max<int64_t>(0, x - r), x1 = std::min<int64_t>(x + r, width);
        for (int64_t row = y0; row < y1; ++row) {
            const uint8_t* line = bytes.data() + size_t(row) * stride;
            for (int64_t col = x0; col < x1; ++col) {
                if (line[col] != 0)
                    return true;
            }
        }
        return false;
    }
};

using RoiMaskPtr = std::shared_ptr<const SRoiMask>;

/// A ROI and the copy of its bitmask made right after the worker rebuilt it; a null copy
/// when the ROI has no mask the interface may hit-test (the whole-image ROI, isotherms,
/// whose masks follow the pixel values of every frame, and ROIs not yet rasterised).
using RoiMaskPair = std::pair<std::shared_ptr<zvk::reduce::SRoi>, RoiMaskPtr>;

/// The copy of `roi`'s bitmask; null when the record has none. Worker thread.
inline RoiMaskPtr SnapshotRoiMask(const zvk::reduce::SRoi& roi)
{
    if (!roi.bitmask || roi.bitmaskWidth == 0 || roi.bitmaskHeight == 0 || roi.bitmaskStride < roi.bitmaskWidth)
        return nullptr;
    auto mask = std::make_shared<SRoiMask>();
    mask->width = roi.bitmaskWidth;
    mask->height = roi.bitmaskHeight;
    mask->stride = roi.bitmaskStride;
    const size_t size = size_t(roi.bitmaskStride) * roi.bitmaskHeight;
    mask->bytes.assign(roi.bitmask.get(), roi.bitmask.get() + size);
    return mask;
}
