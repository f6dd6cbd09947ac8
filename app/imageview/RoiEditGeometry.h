#pragma once
/// \file
/// The geometry of one step of a mouse drag on a ROI in the image view: moving the whole
/// ROI, dragging one of its points, and resizing the four box shapes by a corner or an
/// edge, both while a new box is drawn and when an existing, possibly rotated one is
/// edited. Plain values in, plain points out, so that every case runs without an item.

#include <QList>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QSize>

/// What a drag step starts from; every step starts again from these, so that steps never
/// accumulate rounding.
struct SRoiDragStart {
    /// `RoiModel::ETYPE` of the dragged ROI.
    int type = 0;
    /// The ROI's points at the press (for a new ROI, its initial points).
    QList<QPointF> points;
    /// Real pixel of the press; the displacement is measured from it.
    QPoint pressPoint;
    /// The ROI's `bounds` at the press; limits the moves of the whole ROI.
    QRect boundsAtPress;
    /// The identifier being dragged (`RoiControlPoint`): a point index, the whole ROI or a
    /// box handle. The rotate grip is not a drag of this kind.
    int controlPoint = 0;
    /// True while a new box is drawn (it is axis-aligned); false when an existing ROI is
    /// edited.
    bool drawing = false;
    /// The recording's grid, real pixels.
    QSize realSize;
};

/// The points of the dragged ROI for the pointer at the real pixel `pixel` with the keyboard
/// `modifiers` (Ctrl keeps rows, Alt keeps columns, Shift keeps proportions or snaps a line
/// point to the horizontal or vertical through its neighbour). The displacement is limited
/// so that the ROI keeps a margin of overlap with the recording (the whole-ROI move) or the
/// press pixel stays near it (every other drag). Box shapes come back with p0 top-left to
/// p3 bottom-left. A box without edge directions (coinciding corners, parallel sides) is
/// resized as an axis-aligned one. Every result is finite: an identifier the ROI does not
/// have, too few points or non-finite input give `start.points` unchanged.
QList<QPointF> RoiDragPoints(const SRoiDragStart& start, QPoint pixel, Qt::KeyboardModifiers modifiers);

/// True for the four box shapes (`RoiModel::ETYPE` rectangle, ellipse, square, circle),
/// which have corner and edge handles.
bool IsBoxType(int type);

/// The margin in real pixels that limits the drags of a ROI of `type`.
int RoiDragMargin(int type);

/// Angle of `p` about `centre` in [0, 2π), from the +x axis with y pointing up on screen.
/// False (and `angle` untouched) when `p` is the centre, which has no direction.
bool RoiDragAngle(QPointF centre, QPointF p, double& angle);

/// `points` turned about `centre` by `startAngle` minus the angle of `p` (a rotation drag
/// from the press angle to the pointer at `p`). `points` unchanged when `p` has no direction
/// about the centre or the result would not be finite.
QList<QPointF> RoiRotatedPoints(const QList<QPointF>& points, QPointF centre, double startAngle, QPointF p);
