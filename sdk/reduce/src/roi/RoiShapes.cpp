// Creation and editing of ROI shapes.

#include "zvk/reduce/Roi.h"

namespace zvk::reduce {

namespace {

// Builds ROIs from points, rectangles or a centre with half extents, and replaces the shape of
// existing ones. Rectangles and ellipses share one corner order, round the shape from left-top,
// which the ellipse fill relies on to find its axes. The Create functions only store the points,
// whereas the Edit functions go through Reshape, which also redraws the mask if the ROI has one.
std::vector<SPointF> Corners(const SRectF& r) {
  return {{r.left, r.top}, {r.right, r.top}, {r.right, r.bottom}, {r.left, r.bottom}};
}

// The initialiser takes the vertical edge before the horizontal one. Both extents are half sizes:
// centre x 10 with horizontal 3 spans 7 to 13.
SRectF AroundCenter(SPointF c, double horizontal, double vertical) {
  return {c.y - vertical, c.x - horizontal, c.y + vertical, c.x + horizontal};
}

void Reshape(const TRoiPtr& roi, ERoiType type, std::vector<SPointF> points) {
  if (!roi) return;
  // The new points are in the current image, so the stored definition now refers to it.
  roi->imageWidth = roi->scaledWidth;
  roi->imageHeight = roi->scaledHeight;
  roi->type = type;
  roi->scaledPoints = std::move(points);
  // Copied from the member, as the parameter has just been moved from. UpdateBitmask must follow,
  // since it draws from scaledPoints and type.
  roi->points = roi->scaledPoints;
  roi->UpdateBitmask();
}

}  // namespace

TRoiPtr CreateRoi(const std::string& name, ERoiType type, const std::vector<SPointF>& points) {
  auto roi = std::make_shared<SRoi>();
  roi->name = name;
  roi->type = type;
  roi->scaledPoints = points;
  roi->points = points;
  return roi;
}

TRoiPtr CreateCursorRoi(const std::string& name, SPointF point) {
  return CreateRoi(name, ERoiType::Cursor, {point});
}

TRoiPtr CreateLineRoi(const std::string& name, SPointF first, SPointF second) {
  return CreateRoi(name, ERoiType::Line, {first, second});
}

TRoiPtr CreateRectRoi(const std::string& name, SRectF rect) {
  return CreateRoi(name, ERoiType::Rect, Corners(rect));
}

TRoiPtr CreateEllipseRoi(const std::string& name, SRectF rect) {
  return CreateRoi(name, ERoiType::Ellipse, Corners(rect));
}

TRoiPtr CreateEllipseRoi(const std::string& name, SPointF center, SSizeF size) {
  return CreateEllipseRoi(name, AroundCenter(center, size.horizontal, size.vertical));
}

// The result has type Ellipse, not Circle; both are filled alike.
TRoiPtr CreateCircleRoi(const std::string& name, SPointF center, float radius) {
  const double r = radius;
  return CreateEllipseRoi(name, AroundCenter(center, r, r));
}

void EditRoiPoints(const TRoiPtr& roi, const std::vector<SPointF>& points) {
  // Checked here too because roi->type is read before Reshape can test the pointer.
  if (roi) Reshape(roi, roi->type, points);
}

void EditCursorRoi(const TRoiPtr& roi, SPointF point) { Reshape(roi, ERoiType::Cursor, {point}); }

void EditLineRoi(const TRoiPtr& roi, SPointF first, SPointF second) {
  Reshape(roi, ERoiType::Line, {first, second});
}

void EditRectRoi(const TRoiPtr& roi, SRectF rect) { Reshape(roi, ERoiType::Rect, Corners(rect)); }

void EditEllipseRoi(const TRoiPtr& roi, SRectF rect) {
  Reshape(roi, ERoiType::Ellipse, Corners(rect));
}

void EditEllipseRoi(const TRoiPtr& roi, SPointF center, SSizeF size) {
  EditEllipseRoi(roi, AroundCenter(center, size.horizontal, size.vertical));
}

void EditCircleRoi(const TRoiPtr& roi, SPointF center, float radius) {
  const double r = radius;
  EditEllipseRoi(roi, AroundCenter(center, r, r));
}

}  // namespace zvk::reduce
