// One drag step on a ROI: limits, axis locks, the proportional constraint, and the box
// rules that keep a rotated box rotated and its corners in order.
#include "RoiEditGeometry.h"

#include "imageview/RoiImageView.h"
#include "document/models/RoiModel.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

bool IsBoxType(int type)
{
    return type == RoiModel::RECT || type == RoiModel::ELLIPSE || type == RoiModel::SQUARE || type == RoiModel::CIRCLE;
}

namespace {

using namespace RoiControlPoint;

bool IsBoxHandle(int id)
{
    return id <= kTop && id >= kBottomRight;
}

bool AllFinite(const QList<QPointF>& points)
{
    return std::all_of(points.begin(), points.end(),
        [](const QPointF& p) { return std::isfinite(p.x()) && std::isfinite(p.y()); });
}

double Dot(QPointF a, QPointF b)
{
    return a.x() * b.x() + a.y() * b.y();
}

double Cross(QPointF a, QPointF b)
{
    return a.x() * b.y() - a.y() * b.x();
}

// Directions closer to parallel than this have no usable intersection.
constexpr double kParallel = 1e-9;

// Where the line through `p` along `u` meets the line through `q` along `v`.
std::optional<QPointF> Meet(QPointF p, QPointF u, QPointF q, QPointF v)
{
    const double denominator = Cross(u, v);
    if (!(std::abs(denominator) > kParallel))
        return std::nullopt;
    const double t = Cross(q - p, v) / denominator;
    const QPointF m = p + t * u;
    if (!std::isfinite(m.x()) || !std::isfinite(m.y()))
        return std::nullopt;
    return m;
}

// A box whose four sides have a length and whose neighbouring sides cross has the edge
// directions the rotated-box rules need; anything else is resized as an axis-aligned box.
bool HasEdgeDirections(const QList<QPointF>& p)
{
    QPointF sides[4];
    for (int i = 0; i < 4; ++i) {
        sides[i] = UnitVector(p[(i + 1) % 4] - p[i]);
        if (sides[i].isNull())
            return false;
    }
    for (int i = 0; i < 4; ++i) {
        if (!(std::abs(Cross(sides[i], sides[(i + 1) % 4])) > kParallel))
            return false;
    }
    return true;
}

// The axis-aligned rules of a box being drawn; `d` is already the displacement to use.
void DragAxisAlignedBox(QList<QPointF>& out, const QList<QPointF>& p, int id, QPoint d)
{
    switch (id) {
    case kBottomRight:
        out[2] = p[2] + d;
        out[1].setX(out[2].x());
        out[3].setY(out[2].y());
        break;
    case kTopLeft:
        out[0] = p[0] + d;
        out[1].setY(out[0].y());
        out[3].setX(out[0].x());
        break;
    case kTopRight:
        out[1] = p[1] + d;
        out[0].setY(out[1].y());
        out[2].setX(out[1].x());
        break;
    case kBottomLeft:
        out[3] = p[3] + d;
        out[2].setY(out[3].y());
        out[0].setX(out[3].x());
        break;
    case kTop:
        out[0].setY(p[0].y() + d.y());
        out[1].setY(out[0].y());
        break;
    case kBottom:
        out[2].setY(p[2].y() + d.y());
        out[3].setY(out[2].y());
        break;
    case kLeft:
        out[0].setX(p[0].x() + d.x());
        out[3].setX(out[0].x());
        break;
    case kRight:
        out[1].setX(p[1].x() + d.x());
        out[2].setX(out[1].x());
        break;
    default:
        break;
    }
}

int CornerIndex(int id)
{
    switch (id) {
    case kTopLeft: return 0;
    case kTopRight: return 1;
    case kBottomRight: return 2;
    case kBottomLeft: return 3;
    default: return -1;
    }
}

// The dragged corner C moves (along the diagonal with `keep`), its opposite stays, and the
// two others sit where the sides through them, kept in direction, cross.
bool DragRotatedCorner(QList<QPointF>& out, const QList<QPointF>& p, int corner, QPointF d, bool keep)
{
    const int opposite = (corner + 2) % 4;
    const QPointF c = p[corner], o = p[opposite];
    QPointF moved = c + d;
    if (keep) {
        const QPointF u = UnitVector(c - o);
        moved = o + Dot(c + d - o, u) * u;
    }
    out[corner] = moved;
    for (const int n : {(corner + 1) % 4, (corner + 3) % 4}) {
        const auto m = Meet(moved, UnitVector(p[n] - c), o, UnitVector(p[n] - o));
        if (!m)
            return false;
        out[n] = *m;
    }
    return true;
}

// The dragged edge follows the part of the displacement along the box's own axis; with
// `keep` the two sides beside it move apart (or together) by half as much each.
bool DragRotatedEdge(QList<QPointF>& out, const QList<QPointF>& p, int id, QPointF d, bool keep)
{
    int a, b, aFar, bFar;
    switch (id) {
    case kTop: a = 0, b = 1, aFar = 3, bFar = 2; break;
    case kLeft: a = 0, b = 3, aFar = 1, bFar = 2; break;
    case kBottom: a = 3, b = 2, aFar = 0, bFar = 1; break;
    case kRight: a = 1, b = 2, aFar = 0, bFar = 3; break;
    default: return false;
    }
    const QPointF middle = (p[a] + p[b]) / 2.0, oppositeMiddle = (p[aFar] + p[bFar]) / 2.0;
    const QPointF n = UnitVector(oppositeMiddle - middle);
    if (n.isNull())
        return false;
    const double s = Dot(d, n);
    const QPointF movedMiddle = middle + s * n;
    const QPointF edge = UnitVector(p[b] - p[a]), oppositeEdge = UnitVector(p[bFar] - p[aFar]);
    const QPointF sideA = UnitVector(p[a] - p[aFar]), sideB = UnitVector(p[b] - p[bFar]);
    QPointF throughA = p[aFar], throughB = p[bFar];
    if (keep) {
        // Towards a's side; growing along the axis (s < 0) pushes the sides outwards.
        QPointF w(-n.y(), n.x());
        if (Dot(w, p[a] - p[b]) < 0.0)
            w = -w;
        throughA = (p[a] + p[aFar]) / 2.0 - s / 2.0 * w;
        throughB = (p[b] + p[bFar]) / 2.0 + s / 2.0 * w;
    }
    const auto newA = Meet(movedMiddle, edge, throughA, sideA);
    const auto newB = Meet(movedMiddle, edge, throughB, sideB);
    if (!newA || !newB)
        return false;
    out[a] = *newA;
    out[b] = *newB;
    if (keep) {
        const auto newAFar = Meet(oppositeMiddle, oppositeEdge, throughA, sideA);
        const auto newBFar = Meet(oppositeMiddle, oppositeEdge, throughB, sideB);
        if (!newAFar || !newBFar)
            return false;
        out[aFar] = *newAFar;
        out[bFar] = *newBFar;
    }
    return true;
}

// A box dragged over its opposite side flips back so that p0 is the top-left corner.
void RestoreCornerOrder(QList<QPointF>& out)
{
    if (out[3].y() < out[0].y()) {
        std::swap(out[0], out[3]);
        std::swap(out[1], out[2]);
    }
    if (out[1].x() < out[0].x()) {
        std::swap(out[0], out[1]);
        std::swap(out[3], out[2]);
    }
}

int Limit(int64_t value, int64_t lower, int64_t upper)
{
    // An empty range lets the upper limit win.
    return int(std::min(upper, std::max(lower, value)));
}

}  // namespace

int RoiDragMargin(int type)
{
    return type == RoiModel::CURSOR || type == RoiModel::CROSSHAIR ? 1 : 5;
}

QList<QPointF> RoiDragPoints(const SRoiDragStart& start, QPoint pixel, Qt::KeyboardModifiers modifiers)
{
    const QList<QPointF>& p = start.points;
    const int id = start.controlPoint;
    const bool boxHandle = IsBoxHandle(id);
    if (!AllFinite(p) || p.isEmpty() || id < kBottomRight || id >= p.size()
        || (boxHandle && (!IsBoxType(start.type) || p.size() < 4)))
        return p;

    const int64_t m = RoiDragMargin(start.type);
    const int64_t w = start.realSize.width(), h = start.realSize.height();
    const int64_t rx = int64_t(pixel.x()) - start.pressPoint.x(), ry = int64_t(pixel.y()) - start.pressPoint.y();
    int dx, dy;
    if (id == kMove) {
        const QRect& b = start.boundsAtPress;
        dx = Limit(rx, m - b.right(), w - m - b.left());
        dy = Limit(ry, m - b.bottom(), h - m - b.top());
    } else {
        dx = Limit(rx, -m - start.pressPoint.x(), w + m - start.pressPoint.x());
        dy = Limit(ry, -m - start.pressPoint.y(), h + m - start.pressPoint.y());
    }
    if (modifiers.testFlag(Qt::ControlModifier))
        dy = 0;
    if (modifiers.testFlag(Qt::AltModifier))
        dx = 0;
    const bool keep
        = start.type == RoiModel::SQUARE || start.type == RoiModel::CIRCLE || modifiers.testFlag(Qt::ShiftModifier);
    const QPoint d(dx, dy);

    QList<QPointF> out = p;
    if (id >= 0) {
        const QPointF moved = p[id] + d;
        const bool line = start.type == RoiModel::LINE || start.type == RoiModel::MULTI_LINE;
        if (line && keep && p.size() > 1) {
            const QPointF r = p[id == 0 ? 1 : id - 1];
            if (std::abs(moved.x() - r.x()) < std::abs(moved.y() - r.y()))
                out[id] = QPointF(r.x(), moved.y());
            else
                out[id] = QPointF(moved.x(), r.y());
        } else {
            out[id] = moved;
        }
    } else if (id == kMove) {
        for (QPointF& point : out)
            point += d;
    } else {
        bool done = false;
        if (!start.drawing && HasEdgeDirections(p)) {
            const int corner = CornerIndex(id);
            done = corner >= 0 ? DragRotatedCorner(out, p, corner, d, keep) : DragRotatedEdge(out, p, id, d, keep);
        }
        if (!done) {
            out = p;
            const int mean = (dx + dy) / 2;
            DragAxisAlignedBox(out, p, id, keep ? QPoint(mean, mean) : d);
        }
        RestoreCornerOrder(out);
    }
    return AllFinite(out) ? out : p;
}

bool RoiDragAngle(QPointF centre, QPointF p, double& angle)
{
    const double dx = p.x() - centre.x(), dy = p.y() - centre.y();
    if ((dx == 0.0 && dy == 0.0) || !std::isfinite(dx) || !std::isfinite(dy))
        return false;
    double a = std::atan2(-dy, dx);
    if (a < 0.0)
        a += 2.0 * std::numbers::pi;
    angle = a;
    return true;
}

QList<QPointF> RoiRotatedPoints(const QList<QPointF>& points, QPointF centre, double startAngle, QPointF p)
{
    double angle = 0.0;
    if (!std::isfinite(startAngle) || !RoiDragAngle(centre, p, angle))
        return points;
    const QList<QPointF> turned = RotatePointsAbout(points, centre, startAngle - angle);
    return AllFinite(turned) ? turned : points;
}
