// The mouse buttons of the view: drawing ROIs of every shape, selecting, dragging,
// rotating and reshaping them, the pan drag, the picker cursor and the PIP rectangle, and
// the key nudges. Every change of a ROI's shape goes through `RoiModel::setPoints`, once per
// pointer move, which sends the whole point list to the worker.
#include "RoiImageView.h"

#include "imageview/RoiEditGeometry.h"
#include "document/models/RoiListModel.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

using namespace RoiControlPoint;

// Halves away from zero, as the pointer positions of the ROI logic are rounded.
QPoint RoundedPosition(QPointF position)
{
    // A NaN or infinite coordinate becomes 0, and the limits keep the cast within the range of
    // int. Halves give 2.5 to 3 and -2.5 to -3.
    auto round = [](double v) {
        if (!std::isfinite(v))
            return 0;
        return int(std::clamp(std::round(v), double(-(1 << 30)), double(1 << 30)));
    };
    return QPoint(round(position.x()), round(position.y()));
}

// The ROI type a creating press makes in each drawing mode; -1 for the other modes.
int CreatedType(RoiImageView::EMODE mode)
{
    switch (mode) {
    case RoiImageView::ADD_RECT: return RoiModel::RECT;
    case RoiImageView::ADD_SQUARE: return RoiModel::SQUARE;
    case RoiImageView::ADD_ELLIPSE: return RoiModel::ELLIPSE;
    case RoiImageView::ADD_CIRCLE: return RoiModel::CIRCLE;
    case RoiImageView::ADD_LINE: return RoiModel::LINE;
    case RoiImageView::ADD_CURSOR: return RoiModel::CURSOR;
    case RoiImageView::ADD_MEASUREMENT_CURSOR: return RoiModel::MEASUREMENT_CURSOR;
    case RoiImageView::ADD_CROSSHAIR: return RoiModel::CROSSHAIR;
    case RoiImageView::ADD_FREEHAND: return RoiModel::FREEHAND;
    case RoiImageView::ADD_MULTI_LINE: return RoiModel::MULTI_LINE;
    case RoiImageView::ADD_POLYGON: return RoiModel::POLYGON;
    default: return -1;
    }
}

// Lists the modes whose shape is complete when the button is released. A freehand stroke also ends
// there but needs its own length check, while multi-lines and polygons go on until a right press.
bool IsSingleDragDrawing(RoiImageView::EMODE mode)
{
    switch (mode) {
    case RoiImageView::ADD_RECT:
    case RoiImageView::ADD_SQUARE:
    case RoiImageView::ADD_ELLIPSE:
    case RoiImageView::ADD_CIRCLE:
    case RoiImageView::ADD_LINE:
    case RoiImageView::ADD_CURSOR:
    case RoiImageView::ADD_MEASUREMENT_CURSOR:
    case RoiImageView::ADD_CROSSHAIR: return true;
    default: return false;
    }
}

// With Shift the point snaps to the horizontal or vertical through `r`, whichever is nearer;
// a tie snaps horizontally.
QPointF Snapped(QPointF q, QPointF r)
{
    // With the reference at (10, 10), a point at (13, 20) is nearer to the vertical and becomes
    // (10, 20); a point at (15, 15) is a tie and becomes (15, 10).
    if (std::abs(q.x() - r.x()) < std::abs(q.y() - r.y()))
        return QPointF(r.x(), q.y());
    return QPointF(q.x(), r.y());
}

}  // namespace

// Looks up the active ROI anew at each use instead of keeping a pointer through a drag. The result
// can be null, so callers must test it before drawing into it.
RoiModel* RoiImageView::editTarget() const
{
    // The whole-image ROI takes the active place when the edited ROI is deleted mid-drag;
    // it never takes drawn points.
    RoiModel* active = m_rois ? m_rois->activeRoi() : nullptr;
    return active && active->type() != RoiModel::IMAGE ? active : nullptr;
}

// The position is rounded in item pixels before it is mapped, so the press and the moves of a drag
// agree on the image pixel.
QPoint RoiImageView::eventPixel(const QMouseEvent* event) const
{
    return VisibleToReal(QPointF(RoundedPosition(event->position())));
}

// For a pan, m_pressPoint holds item pixels, while the ROI drags store image pixels in it. The pan
// at the press is kept so that each move is computed from the start of the drag.
void RoiImageView::startPan(const QMouseEvent* event)
{
    m_panning = true;
    m_panAtPress = m_pan;
    m_pressPoint = RoundedPosition(event->position());
}

// Without the automatic switch the drawing mode stays on, and the next press starts another ROI.
void RoiImageView::finishDrawing()
{
    m_editInProgress = false;
    if (m_autoEditAfterAdd)
        setMode(EDIT);
}

// Needs a ROI list; leftPress has checked for one before any path leads here.
void RoiImageView::pickRoi(RoiModel* roi)
{
    m_rois->setActiveRoi(roi);
    m_rois->singleSelectRoi(roi);
    // The document's active ROI may not change (it was this one already) while the tool
    // bar shows another document's ROI: the pick must reach it either way.
    emit roiPicked(roi);
}

// Records what DoRotateMove needs: the centre, the starting angle and the unrotated points. In the
// edit mode the caller must also set m_editControlPoint to kRotate, since mouseMoveEvent uses it
// to tell a rotation from a reshaping.
void RoiImageView::startRotation(RoiModel* roi, QPoint pixel)
{
    pickRoi(roi);
    const QRect b = roi->bounds();
    // The right and bottom of a QRect name the last pixel, hence the added one: a box from 10 to
    // 19 has its centre at 15.
    m_rotationCentre = QPointF(float(b.left()) + float(b.right() - b.left() + 1) * 0.5f,
        float(b.top()) + float(b.bottom() - b.top() + 1) * 0.5f);
    m_rotationStartValid = RoiDragAngle(m_rotationCentre, QPointF(pixel), m_rotationStartAngle);
    m_pressPoint = pixel;
    m_boundsAtPress = b;
    m_editInProgress = true;
    // These points stay as they were at the press. Each move rotates them afresh, so rounding
    // errors do not build up over a long drag.
    m_newPoints = roi->points();
    repaint();
}

void RoiImageView::DoRotateMove(QPoint pixel)
{
    RoiModel* roi = editTarget();
    if (!roi)
        return;
    // A press on the centre itself had no direction: the first pixel off it starts the turn.
    if (!m_rotationStartValid) {
        m_rotationStartValid = RoiDragAngle(m_rotationCentre, QPointF(pixel), m_rotationStartAngle);
        return;
    }
    double angle = 0.0;
    // The angle itself is not used here; the call only tells whether the pointer has a direction
    // from the centre. On the centre the ROI keeps its last shape.
    if (!RoiDragAngle(m_rotationCentre, QPointF(pixel), angle))
        return;
    roi->setPoints(RoiRotatedPoints(m_newPoints, m_rotationCentre, m_rotationStartAngle, QPointF(pixel)));
    repaint();
}

// Hands the state saved at the press to RoiDragPoints and computes the shape anew from it at each
// move, so the result does not depend on the path the pointer took.
void RoiImageView::DoEditMove(QPoint pixel, Qt::KeyboardModifiers modifiers)
{
    m_lastEditPos = pixel;
    RoiModel* roi = editTarget();
    if (!roi)
        return;
    SRoiDragStart start;
    start.type = roi->type();
    start.points = m_newPoints;
    start.pressPoint = m_pressPoint;
    start.boundsAtPress = m_boundsAtPress;
    start.controlPoint = m_editControlPoint;
    // Any mode other than EDIT that gets here is creating a new shape rather than changing a
    // finished one.
    start.drawing = m_mode != EDIT;
    start.realSize = realSize();
    roi->setPoints(RoiDragPoints(start, pixel, modifiers));
    repaint();
}

// Moves each selected ROI by whole image pixels. During a drag it does nothing, because the next
// pointer move would set the points from the state saved at the press and undo the nudge.
void RoiImageView::nudgeRoi(int dx, int dy)
{
    if (!m_rois || m_editInProgress)
        return;
    const QPointF d(dx, dy);
    for (RoiModel* roi : m_rois->selectedRois()) {
        QList<QPointF> points = roi->points();
        for (QPointF& point : points)
            point += d;
        roi->setPoints(points);
    }
    repaint();
}

// Handles the modes that change single points of m_newPoints, and returns true only when it has
// changed a ROI. The index is tested against the list before each write.
bool RoiImageView::followPointer(QPoint pixel, Qt::KeyboardModifiers modifiers)
{
    if (!m_editInProgress)
        return false;
    RoiModel* active = editTarget();
    const int i = m_editControlPoint;
    // A ROI removed from the list during the drag is about to be deleted.
    if (m_pointEditRoi && (!m_rois || !m_rois->rois()->contains(m_pointEditRoi)))
        m_pointEditRoi = nullptr;
    switch (m_mode) {
    case ADD_MULTI_LINE:
    case ADD_POLYGON: {
        if (!active || i < 0 || i >= m_newPoints.size())
            return false;
        QPointF q(pixel);
        // Snapping is measured from the point before the dragged one; the first point has none
        // before it and uses the second.
        const int reference = i == 0 ? 1 : i - 1;
        if (modifiers.testFlag(Qt::ShiftModifier) && reference < m_newPoints.size())
            q = Snapped(q, m_newPoints[reference]);
        m_newPoints[i] = q;
        active->setPoints(m_newPoints);
        break;
    }
    case ADD_FREEHAND:
        // A stroke gains a point only when the pointer reaches another pixel. m_pressPoint serves
        // here as the last pixel added.
        if (!active || pixel == m_pressPoint)
            return false;
        m_pressPoint = pixel;
        m_newPoints.append(QPointF(pixel));
        active->setPoints(m_newPoints);
        break;
    case ADD_REMOVE_POINT:
        // Point editing works on its own ROI pointer because the press does not make that ROI the
        // active one.
        if (!m_pointEditRoi || i < 0 || i >= m_newPoints.size())
            return false;
        m_newPoints[i] = QPointF(pixel);
        m_pointEditRoi->setPoints(m_newPoints);
        break;
    default: return false;
    }
    repaint();
    return true;
}

// ---- Presses -------------------------------------------------------------------------------

void RoiImageView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    // Takes the keyboard focus, so that key presses reach the view after a click.
    forceActiveFocus(Qt::MouseFocusReason);
    switch (event->button()) {
    case Qt::LeftButton: leftPress(event, eventPixel(event)); break;
    case Qt::RightButton: rightPress(); break;
    case Qt::MiddleButton:
        // The middle button pans in each mode, ahead of the checks that leftPress makes.
        startPan(event);
        UpdateCursor();
        break;
    default: break;
    }
}

// The tools are asked in a fixed order: the bad-pixel picker, the PIP rectangle, panning, and then
// the ROI mode. The first that applies takes the press, so the ROIs do not react while a tool is
// on.
void RoiImageView::leftPress(const QMouseEvent* event, QPoint pixel)
{
    if (m_badPixelPickerEnabled) {
        if (!m_pointerInside)
            return;
        if (pixel != m_badPixelCursor) {
            m_badPixelCursor = pixel;
            emit badPixelCursorChanged();
            repaint();
        }
        // Marks the button as held, which lets mouseMoveEvent drag the picker's cursor until the
        // release.
        m_editInProgress = true;
        return;
    }
    if (m_pipRoiEditorEnabled) {
        if (!m_pointerInside)
            return;
        int handle = 0;
        if (PipRoiHitTest(pixel, handle)) {
            m_editControlPoint = handle;
            m_pressPoint = pixel;
            m_editInProgress = true;
            // The moves are computed from this copy, since m_pipRoi itself changes during the
            // drag.
            m_pipRoiAtPress = m_pipRoi;
            repaint();
        } else if (m_panKeyHeld) {
            startPan(event);
        } else {
            // A press beside the rectangle closes the editor unless the pan key is held.
            setPipRoiEditorEnabled(false);
        }
        return;
    }
    // With the ROIs hidden or no list set, the left button can only pan. From here on m_rois is
    // not null, which leftPressInMode and its helpers rely on.
    if (!m_showRois || !m_rois || m_panKeyHeld) {
        startPan(event);
        return;
    }
    leftPressInMode(event, pixel);
    UpdateCursor();
}

void RoiImageView::leftPressInMode(const QMouseEvent* event, QPoint pixel)
{
    RoiModel* roi = nullptr;
    int identifier = kMove;
    switch (m_mode) {
    case EDIT:
        if (m_editInProgress)
            return;
        if (!RoiHitTest(pixel, roi, identifier)) {
            // A press on empty ground makes the whole-image ROI the active one and then pans, so a
            // drag there moves the picture.
            pickRoi(m_rois->imageRoi());
            startPan(event);
        } else if (identifier == kRotate) {
            m_editControlPoint = kRotate;
            startRotation(roi, pixel);
        } else {
            pickRoi(roi);
            m_lastEditPos = m_pressPoint = pixel;
            // Bounds and points are saved as they are at the press, because DoEditMove starts from
            // them at each move.
            m_boundsAtPress = roi->bounds();
            m_editInProgress = true;
            m_editControlPoint = identifier;
            m_newPoints = roi->points();
            repaint();
        }
        return;
    case ROTATE:
        if (RoiHitTest(pixel, roi, identifier))
            startRotation(roi, pixel);
        return;
    case ADD_REMOVE_POINT: {
        int index = 0;
        bool onSegment = false;
        if (!AddRemovePointHitTest(pixel, roi, index, onSegment) || !roi)
            return;
        QList<QPointF> points = roi->points();
        if (onSegment && index >= 0 && index < points.size()) {
            m_pointEditRoi = roi;
            m_pressPoint = pixel;
            m_boundsAtPress = roi->bounds();
            m_editInProgress = true;
            // The index names the first end of the segment, so the new point goes right after it:
            // on the segment from point 2 to 3 it becomes point 3 and the old one moves to 4. For
            // a polygon's closing segment that is the end of the list. The new point is then
            // dragged by followPointer.
            m_editControlPoint = index + 1;
            points.insert(index + 1, QPointF(pixel));
            m_newPoints = points;
            roi->setPoints(m_newPoints);
        } else if (!onSegment && index >= 0 && index < points.size()) {
            // A polygon keeps at least three vertices, a multi-line at least two.
            const qsizetype n = points.size();
            // A polygon of four points may lose one and a triangle may not; a multi-line of three
            // may, and one of two may not. A removal starts no drag.
            if (n > 3 || (roi->type() == RoiModel::MULTI_LINE && n > 2)) {
                points.removeAt(index);
                roi->setPoints(points);
            }
        }
        repaint();
        return;
    }
    case SELECT: return;
    default: break;
    }

    RoiModel* active = editTarget();
    const int i = m_editControlPoint;
    // The last point follows the pointer until a press fixes it and appends a new one. Starting
    // from {A, A} with index 1, a press at B gives {A, B, B} with index 2.
    if (m_mode == ADD_POLYGON && m_editInProgress) {
        if (!active || i < 0 || i >= m_newPoints.size())
            return;
        m_newPoints[i] = QPointF(pixel);
        m_newPoints.append(QPointF(pixel));
        active->setPoints(m_newPoints);
        m_lastEditPos = m_pressPoint = pixel;
        m_editControlPoint += 1;
        repaint();
        return;
    }
    if (m_mode == ADD_MULTI_LINE && m_editInProgress) {
        if (!m_pointerInside || !active || i < 0 || i >= m_newPoints.size())
            return;
        QPointF q(pixel);
        const int reference = i == 0 ? 1 : i - 1;
        // The press snaps in the same way as the moves in followPointer, so the point is fixed
        // where the line was last shown.
        if (event->modifiers().testFlag(Qt::ShiftModifier) && reference < m_newPoints.size())
            q = Snapped(q, m_newPoints[reference]);
        m_newPoints[i] = q;
        m_newPoints.append(q);
        active->setPoints(m_newPoints);
        m_lastEditPos = m_pressPoint = pixel;
        m_editControlPoint += 1;
        repaint();
        return;
    }

    // A mode that creates no ROI gives -1 and ends here, before anything is added to the list.
    const int type = CreatedType(m_mode);
    if (type < 0 || !m_pointerInside)
        return;
    roi = m_rois->createRoi(RoiModel::ETYPE(type));
    setDefaultsOnRoi(roi);
    const QPointF p(pixel);
    int identifierAtPress = m_editControlPoint;
    switch (type) {
    case RoiModel::RECT:
    case RoiModel::SQUARE:
    case RoiModel::ELLIPSE:
    case RoiModel::CIRCLE:
        // The four corners start on one pixel, and the drag then holds the bottom right one, which
        // opens the box from the press point.
        m_newPoints = {p, p, p, p};
        identifierAtPress = kBottomRight;
        break;
    case RoiModel::LINE:
    case RoiModel::MULTI_LINE:
    case RoiModel::POLYGON:
        // The first point stays at the press and the second one, index 1, follows the pointer.
        m_newPoints = {p, p};
        identifierAtPress = 1;
        break;
    case RoiModel::FREEHAND: m_newPoints = {p}; break;
    default:
        m_newPoints = {p};
        // A one-point ROI has no corner to pull, so a drag moves it as a whole.
        identifierAtPress = kMove;
        break;
    }
    roi->setPoints(m_newPoints);
    m_rois->setActiveRoi(roi);
    m_rois->singleSelectRoi(roi);
    m_editInProgress = true;
    m_editControlPoint = identifierAtPress;
    m_lastEditPos = m_pressPoint = pixel;
    // The bounds must be read after setPoints, when the ROI already has its shape.
    m_boundsAtPress = roi->bounds();
    repaint();
}

// Ends a multi-line or polygon that is being drawn. In other modes it only refreshes the cursor.
void RoiImageView::rightPress()
{
    if (m_badPixelPickerEnabled || !m_pointerInside)
        return;
    // The mode is copied because setMode below changes it, while the least number of points
    // depends on the mode in which the shape was drawn.
    const EMODE mode = m_mode;
    if ((mode == ADD_MULTI_LINE || mode == ADD_POLYGON) && m_editInProgress) {
        if (m_autoEditAfterAdd)
            setMode(EDIT);
        m_editInProgress = false;
        // The trailing point follows the pointer; the right press's own pixel is not kept.
        if (!m_newPoints.isEmpty())
            m_newPoints.removeLast();
        RoiModel* active = editTarget();
        // Counted without the trailing point. A multi-line with a single press holds {A, A'}, is
        // cut to {A} and is removed; a polygon needs three fixed points to stay.
        const qsizetype least = mode == ADD_MULTI_LINE ? 2 : 3;
        if (active) {
            if (m_newPoints.size() < least)
                m_rois->removeRoi(active);
            else
                active->setPoints(m_newPoints);
        }
        repaint();
    }
    UpdateCursor();
}

// ---- Moves ---------------------------------------------------------------------------------

void RoiImageView::pipDragMove(QPoint pixel)
{
    if (!m_editInProgress)
        return;
    const QPoint d = pixel - m_pressPoint;
    QRect r = m_pipRoiAtPress;
    switch (m_editControlPoint) {
    case kMove: r.translate(d); break;
    case kTop: r.setTop(r.top() + d.y()); break;
    case kLeft: r.setLeft(r.left() + d.x()); break;
    case kBottom: r.setBottom(r.bottom() + d.y()); break;
    case kRight: r.setRight(r.right() + d.x()); break;
    case kTopLeft: r.setTopLeft(r.topLeft() + d); break;
    case kTopRight: r.setTopRight(r.topRight() + d); break;
    case kBottomLeft: r.setBottomLeft(r.bottomLeft() + d); break;
    case kBottomRight: r.setBottomRight(r.bottomRight() + d); break;
    default: r = m_pipRoi; break;
    }
    // Edge by edge, so that a move against a border narrows the rectangle.
    const QSize real = realSize();
    // The near edges are held at 0 and the far ones at the picture's size, and then each is held
    // at the opposite limit, so a rectangle dragged fully outside ends on the border. In a picture
    // 640 wide, edges at 600 and 700 become 600 and 640.
    r.setLeft(std::max(0, r.left()));
    r.setTop(std::max(0, r.top()));
    r.setRight(std::min(real.width(), r.right()));
    r.setBottom(std::min(real.height(), r.bottom()));
    r.setRight(std::max(0, r.right()));
    r.setBottom(std::max(0, r.bottom()));
    r.setLeft(std::min(real.width(), r.left()));
    r.setTop(std::min(real.height(), r.top()));
    // The signal goes out only for a real change, so a drag against a border does not repeat it.
    if (r != m_pipRoi) {
        m_pipRoi = r;
        emit pipRoiChanged();
    }
    repaint();
}

void RoiImageView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    const QPointF position = event->position();
    if (m_panning) {
        // The distance is taken in item pixels from press to pointer, so moving the pointer 10 to
        // the left raises the pan by 10.
        setPan(m_panAtPress + QPointF(m_pressPoint - RoundedPosition(position)));
        // The pixel is mapped after the pan has changed, so hovering is judged in the shifted
        // view.
        DoHoverMove(position, eventPixel(event));
        return;
    }
    const QPoint pixel = eventPixel(event);
    // Hovering is updated before the tools and modes are asked, so it keeps working when no button
    // is held.
    DoHoverMove(position, pixel);
    if (m_badPixelPickerEnabled) {
        if (m_pointerInside && m_editInProgress && pixel != m_badPixelCursor) {
            m_badPixelCursor = pixel;
            emit badPixelCursorChanged();
            repaint();
        }
        return;
    }
    if (m_pipRoiEditorEnabled) {
        pipDragMove(pixel);
        return;
    }
    switch (m_mode) {
    case SELECT: return;
    case ADD_MULTI_LINE:
    case ADD_POLYGON:
    case ADD_FREEHAND:
    case ADD_REMOVE_POINT: followPointer(pixel, event->modifiers()); return;
    case ROTATE:
        if (m_editInProgress)
            DoRotateMove(pixel);
        return;
    // The edit mode and the modes that draw with a single drag share this branch.
    default:
        if (!m_editInProgress)
            return;
        if (m_editControlPoint == kRotate)
            DoRotateMove(pixel);
        else
            DoEditMove(pixel, event->modifiers());
        return;
    }
}

// ---- Releases ------------------------------------------------------------------------------

void RoiImageView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    switch (event->button()) {
    case Qt::LeftButton: leftRelease(); break;
    case Qt::MiddleButton:
        m_panning = false;
        UpdateCursor();
        break;
    default: UpdateCursor(); break;
    }
}

void RoiImageView::leftRelease()
{
    // Cleared before the checks below, because a pan can be started under a tool or with the ROIs
    // hidden, and those cases return early.
    m_panning = false;
    if (m_badPixelPickerEnabled) {
        m_editInProgress = false;
        return;
    }
    if (m_pipRoiEditorEnabled) {
        if (m_editInProgress) {
            // An edge dragged past its opposite leaves a rectangle of negative size during the
            // drag; it is put in order only at the end, so that the handle keeps its edge until
            // then.
            m_pipRoi = m_pipRoi.normalized();
            m_editInProgress = false;
            repaint();
        }
        return;
    }
    if (!m_showRois || !m_rois)
        return;
    switch (m_mode) {
    case EDIT:
        m_editInProgress = false;
        repaint();
        break;
    case ADD_FREEHAND:
        if (m_editInProgress) {
            // A stroke over at most two pixels is no area.
            RoiModel* active = editTarget();
            if (m_newPoints.size() <= 2 && active)
                m_rois->removeRoi(active);
            // Comes after the length check, because it may switch to the edit mode and the stroke
            // should be kept or removed first.
            finishDrawing();
            repaint();
        }
        break;
    case ADD_REMOVE_POINT:
    case ROTATE:
        if (m_editInProgress) {
            m_editInProgress = false;
            repaint();
        }
        break;
    default:
        // Multi-lines and polygons fail this test, so a release leaves them in progress and the
        // next press adds a point.
        if (IsSingleDragDrawing(m_mode) && m_editInProgress)
            finishDrawing();
        break;
    }
    UpdateCursor();
}
