#include "zvk/reduce/RoiGeometry.h"

#include <cmath>

namespace zvk::reduce {

namespace {

// A span of whole pixels: a segment covering pixels a..b spans |b - a| + 1 of them; a
// span of one pixel (or less) is a point across that axis and adds nothing.
double PixelSpan(double delta) {
  const float span = static_cast<float>(std::fabs(delta) + 1.0);
  return span > 1.0001f ? span : 0.0;
}

}  // namespace

void UpdateRoiGeometry(CStats& stats, const SRoi& roi, double distance, double ihFov, double ivFov) {
  const double d = distance * 100.0;  // centimetres
  const double sx = d * (ihFov / 1000000.0);
  const double sy = d * (ivFov / 1000000.0);
  stats.pixelArea = sx * sy;
  stats.area = stats.pixelArea * stats.numPixels;
  stats.intensity = stats.pixelArea * stats.sum;
  stats.length = 0.0;
  if (roi.type == ERoiType::Line) {
    const double w = stats.boundsWidth == 1 ? 0.0 : stats.boundsWidth;
    const double h = stats.boundsHeight == 1 ? 0.0 : stats.boundsHeight;
    stats.length = std::sqrt((sx * w) * (sx * w) + (sy * h) * (sy * h));
  } else if (roi.type == ERoiType::MultiLine) {
    const std::vector<SPointF>& p = roi.scaledPoints;
    for (size_t k = 1; k < p.size(); ++k) {
      const double x = sx * PixelSpan(p[k].x - p[k - 1].x);
      const double y = sy * PixelSpan(p[k].y - p[k - 1].y);
      stats.length += std::sqrt(x * x + y * y);
    }
  }
  stats.areaValid = true;
}

void ClearRoiGeometry(CStats& stats) {
  stats.pixelArea = stats.area = stats.intensity = stats.length = 0.0;
  stats.areaValid = false;
}

}  // namespace zvk::reduce
