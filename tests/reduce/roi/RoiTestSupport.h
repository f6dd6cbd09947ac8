#pragma once
// Helpers of the ROI tests: ROIs rasterised on a bitmask of a given size, and the pixels
// a bitmask sets, in row order.

#include <vector>

#include "zvk/reduce/Roi.h"

namespace zvk::reduce::test {

struct SPx {
  int x, y;
  friend bool operator==(const SPx&, const SPx&) = default;
  friend bool operator<(const SPx& a, const SPx& b) { return a.y != b.y ? a.y < b.y : a.x < b.x; }
};

inline TRoiPtr Rasterised(ERoiType type, std::vector<SPointF> points, uint32_t w = 100, uint32_t h = 100) {
  TRoiPtr roi = CreateRoi("r", type, points);
  roi->CreateBitmask(w, h);
  roi->UpdateBitmask();
  return roi;
}

inline std::vector<SPx> SetPixels(const SRoi& roi) {
  std::vector<SPx> out;
  for (uint32_t y = 0; y < roi.bitmaskHeight; ++y)
    for (uint32_t x = 0; x < roi.bitmaskWidth; ++x)
      if (roi.bitmask[y * roi.bitmaskStride + x]) out.push_back({int(x), int(y)});
  return out;
}

// Every pixel of columns x0..x1 and rows y0..y1 (inclusive), in row order.
inline std::vector<SPx> Block(int x0, int y0, int x1, int y1) {
  std::vector<SPx> out;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) out.push_back({x, y});
  return out;
}

}  // namespace zvk::reduce::test
