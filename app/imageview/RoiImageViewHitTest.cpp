// ROI handles and the lookups of what lies under a real pixel. The bodies are tested
// against the published mask copies (`RoiModel::mask()`), never the worker's record,
// which the worker frees and rebuilds whenever a ROI changes.
#include "RoiImageView.h"
#include "imageview/RoiEditGeometry.h"

#include "document/models/RoiListModel.h"

#include <QRectF>

#include <cmath>
#include <limits>

namespace {

bool IsCursorType(int type)
{
    return type == RoiModel::CURSOR || type == RoiModel::CROSSHAIR || type == RoiModel::MEASUREMENT_CURSOR;
}

// These types are passed over in each stage of RoiHitTestShapes: handles, grip, body and near
// band.
bool SkippedByHitTests(int type)
{
    return type == RoiModel::ISOTHERM || type == RoiModel::IMAGE;
}

QPointF Middle(QPointF a, QPointF b)
{
    return (a + b) / 2.0;
}

// The 11 x 11 handle box around a control point, taken back into real pixels. The spanned
// rectangle may come out reversed under a turned or mirrored view; a zero extent in either
// direction holds nothing, which is why a handle at very high zoom cannot be hit.
bool HandleHit(const SImageViewGeometry& geometry, QPointF visible, QPoint pixel)
{
    // At zoom 4 without pan or flips, a handle at item x 400 spans 395 to 406, which truncates to
    // recording pixels 98 to 101, both ends included.
    const QPoint a = geometry.VisibleToReal(QPointF(visible.x() - 5.0, visible.y() - 5.0));
    const QPoint b = geometry.VisibleToReal(QPointF(visible.x() + 6.0, visible.y() + 6.0));
    if (a.x() == b.x() || a.y() == b.y())
        return false;
    const int left = std::min(a.x(), b.x()), right = std::max(a.x(), b.x());
    const int top = std::min(a.y(), b.y()), bottom = std::max(a.y(), b.y());
    return pixel.x() >= left && pixel.x() <= right && pixel.y() >= top && pixel.y() <= bottom;
}

bool InsideRecording(const SImageViewGeometry& geometry, QPoint pixel)
{
    // The far bounds are exclusive, so a pixel equal to the width, as a mirrored zero gives, is
    // outside, and so is the (-1, -1) that VisibleToReal returns for undefined positions.
    return pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < geometry.realSize.width()
        && pixel.y() < geometry.realSize.height();
}

bool MaskContains(const RoiMaskPtr& mask, QPoint pixel)
{
    // A ROI without a mask has no body to hit, though its handles can still be found.
    return mask && mask->contains(pixel.x(), pixel.y());
}

bool MaskNear(const RoiMaskPtr& mask, QPoint pixel, int band)
{
    return mask && mask->anyWithin(pixel.x(), pixel.y(), band);
}

}  // namespace

void GetControlPoints(int type, const QList<QPointF>& points, QList<SControlPoint>& list)
{
    using namespace RoiControlPoint;
    list.clear();
    if (IsBoxType(type)) {
        // A box with fewer than four points yields no handles, because the cleared list is
        // returned as it is.
        if (points.size() < 4)
            return;
        const QPointF p0 = points[0], p1 = points[1], p2 = points[2], p3 = points[3];
        // The points run clockwise from the top-left in the box's own frame. Order matters: the
        // hit test takes the first match, so on a small box the corners win over the edges and the
        // centre comes last.
        list = {{kTopLeft, p0}, {kTopRight, p1}, {kBottomRight, p2}, {kBottomLeft, p3}, {kTop, Middle(p0, p1)},
            {kLeft, Middle(p0, p3)}, {kBottom, Middle(p2, p3)}, {kRight, Middle(p1, p2)},
            {kMove, Middle(Middle(p0, p3), Middle(p1, p2))}};
        return;
    }
    // Without control points a freehand ROI also gets no rotate grip and can be hit only through
    // its mask.
    if (type == RoiModel::FREEHAND)
        return;
    list.reserve(points.size());
    // Here the identifier is the point's own index, which lets AddRemovePointHitTestShapes return
    // it directly as the vertex.
    for (int i = 0; i < points.size(); ++i)
        list.append({i, points[i]});
}

void GetControlPoints(RoiModel* roi, QList<SControlPoint>& list)
{
    if (!roi) {
        list.clear();
        return;
    }
    GetControlPoints(roi->type(), roi->points(), list);
}

int NearestLine(int type, const QList<QPointF>& points, QPoint pixel)
{
    const qsizetype n = points.size();
    if (n < 2)
        return 0;
    // A polygon has a closing segment from the last point to the first, reached through the modulo
    // below. Four points give segments 0 to 3 for a polygon and 0 to 2 for an open line.
    const qsizetype segments = type == RoiModel::POLYGON ? n : n - 1;
    int best = 0;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (qsizetype k = 0; k < segments; ++k) {
        // Distance is measured to the segment's middle, not to its closest point. On a tie the
        // lower index stays, since the comparison is strict.
        const QPointF middle = Middle(points[k], points[(k + 1) % n]);
        const double distance = std::hypot(middle.x() - pixel.x(), middle.y() - pixel.y());
        if (distance < bestDistance) {
            bestDistance = distance;
            best = static_cast<int>(k);
        }
    }
    return best;
}

int NearestLine(RoiModel* roi, QPoint pixel)
{
    return roi ? NearestLine(roi->type(), roi->points(), pixel) : 0;
}

// Searches in three passes: handles and rotate grips, then bodies, then a band around the bodies.
// A handle of a later shape thus beats the body of an earlier one, and a direct body hit beats a
// near miss; within a pass the first shape in the list wins.
bool RoiImageView::RoiHitTestShapes(const SImageViewGeometry& geometry, const QList<SRoiHitShape>& shapes,
    QPoint pixel, int& index, int& identifier)
{
    index = -1;
    // The later passes leave this value alone, so a hit on a body or near it is reported as a
    // move.
    identifier = RoiControlPoint::kMove;
    QList<SControlPoint> controls;
    for (int i = 0; i < shapes.size(); ++i) {
        const SRoiHitShape& shape = shapes[i];
        if (SkippedByHitTests(shape.type))
            continue;
        GetControlPoints(shape.type, shape.points, controls);
        // The bounds gather the handles in item pixels, because the grip is placed in the view and
        // not in the recording.
        double minX = std::numeric_limits<double>::infinity(), minY = minX;
        double maxX = -minX, maxY = -minX;
        for (const SControlPoint& control : controls) {
            const QPointF v = geometry.RealToVisibleF(control.position);
            if (HandleHit(geometry, v, pixel)) {
                index = i;
                identifier = control.identifier;
                return true;
            }
            minX = std::min(minX, v.x());
            minY = std::min(minY, v.y());
            maxX = std::max(maxX, v.x());
            maxY = std::max(maxY, v.y());
        }
        // With no controls the bounds would still be infinite, so no grip can be placed. Cursor
        // types have handles but no grip.
        if (controls.isEmpty() || IsCursorType(shape.type))
            continue;
        const QRectF grip
            = GetRotateGripRect(QRectF(minX, minY, maxX - minX + 1.0, maxY - minY + 1.0), shape.namePos);
        // The pixel is taken back to item coordinates to be compared with the grip, while the
        // handle test above works in recording pixels.
        const QPointF visible = geometry.RealToVisible(pixel);
        if (visible.x() >= grip.left() && visible.x() <= grip.right() && visible.y() >= grip.top()
            && visible.y() <= grip.bottom()) {
            index = i;
            identifier = RoiControlPoint::kRotate;
            return true;
        }
    }
    if (InsideRecording(geometry, pixel)) {
        for (int i = 0; i < shapes.size(); ++i) {
            if (!SkippedByHitTests(shapes[i].type) && MaskContains(shapes[i].mask, pixel)) {
                index = i;
                return true;
            }
        }
    }
    // This pass has no check against the recording's bounds, so a ROI at the border can be picked
    // up from just outside it. The band is counted in recording pixels and is wider for a line.
    for (int i = 0; i < shapes.size(); ++i) {
        const int band = shapes[i].type == RoiModel::LINE ? 10 : 5;
        if (!SkippedByHitTests(shapes[i].type) && MaskNear(shapes[i].mask, pixel, band)) {
            index = i;
            return true;
        }
    }
    return false;
}

// Follows the pass order of RoiHitTestShapes for multi-lines and polygons only, without rotate
// grips. When onSegment is false vertexOrSegment names a point; when it is true it names the
// segment starting at that point.
bool RoiImageView::AddRemovePointHitTestShapes(const SImageViewGeometry& geometry,
    const QList<SRoiHitShape>& shapes, QPoint pixel, int& index, int& vertexOrSegment, bool& onSegment)
{
    index = -1;
    vertexOrSegment = 0;
    onSegment = false;
    auto editable = [](int type) { return type == RoiModel::MULTI_LINE || type == RoiModel::POLYGON; };
    QList<SControlPoint> controls;
    for (int i = 0; i < shapes.size(); ++i) {
        if (!editable(shapes[i].type))
            continue;
        GetControlPoints(shapes[i].type, shapes[i].points, controls);
        for (const SControlPoint& control : controls) {
            if (HandleHit(geometry, geometry.RealToVisibleF(control.position), pixel)) {
                index = i;
                vertexOrSegment = control.identifier;
                return true;
            }
        }
    }
    // Fills all three outputs for a hit on or near a body and returns true, so both passes can
    // return its result directly.
    auto segmentHit = [&](int i) {
        index = i;
        vertexOrSegment = NearestLine(shapes[i].type, shapes[i].points, pixel);
        onSegment = true;
        return true;
    };
    if (InsideRecording(geometry, pixel)) {
        for (int i = 0; i < shapes.size(); ++i) {
            if (editable(shapes[i].type) && MaskContains(shapes[i].mask, pixel))
                return segmentHit(i);
        }
    }
    for (int i = 0; i < shapes.size(); ++i) {
        if (editable(shapes[i].type) && MaskNear(shapes[i].mask, pixel, 5))
            return segmentHit(i);
    }
    return false;
}

QList<SRoiHitShape> RoiImageView::hitShapes() const
{
    QList<SRoiHitShape> shapes;
    if (!m_rois)
        return shapes;
    const QList<RoiModel*> models = m_rois->rois()->toList<RoiModel>();
    shapes.reserve(models.size());
    for (RoiModel* roi : models) {
        // Null entries are dropped, so an index into this list may differ from the one in the
        // model list. Each shape therefore carries its ROI pointer, which the callers use to get
        // back to the model.
        if (roi)
            shapes.append({roi, roi->type(), roi->points(), roi->namePos(), roi->mask()});
    }
    return shapes;
}

bool RoiImageView::RoiHitTest(QPoint pixel, RoiModel*& roi, int& identifier) const
{
    roi = nullptr;
    identifier = RoiControlPoint::kMove;
    if (!m_rois)
        return false;
    // The list is built once and used for both the test and the lookup, so the index refers to the
    // same shapes.
    const QList<SRoiHitShape> shapes = hitShapes();
    int index = -1;
    if (!RoiHitTestShapes(geometry(), shapes, pixel, index, identifier))
        return false;
    roi = shapes[index].roi;
    return true;
}

bool RoiImageView::AddRemovePointHitTest(QPoint pixel, RoiModel*& roi, int& index, bool& onSegment) const
{
    // Without a ROI list the outputs keep the caller's values, whereas RoiHitTest resets its own
    // first.
    if (!m_rois)
        return false;
    const QList<SRoiHitShape> shapes = hitShapes();
    int shapeIndex = -1;
    const bool hit = AddRemovePointHitTestShapes(geometry(), shapes, pixel, shapeIndex, index, onSegment);
    // On a miss shapeIndex is still -1, so the list may be indexed only after a hit.
    roi = hit ? shapes[shapeIndex].roi : nullptr;
    return hit;
}
