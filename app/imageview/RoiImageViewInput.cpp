// The view's input apart from the mouse buttons: hovering with its hit tests, the pointer
// shapes, the wheel zoom about the pointer and the keys of the picker, the PIP editor and
// the ROI editing.
#include "RoiImageView.h"
#include "imageview/RoiEditGeometry.h"

#include "document/models/RoiListModel.h"

#include <QFocusEvent>
#include <QHoverEvent>
#include <QImage>
#include <QKeyEvent>
#include <QRawFont>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

using namespace RoiControlPoint;

// Arrow keys from the numeric keypad carry KeypadModifier in Qt, so they don't count as plain
// either.
bool IsPlain(const QKeyEvent* event)
{
    return event->modifiers() == Qt::NoModifier;
}

// The alpha of a glyph map, whichever of the two formats the raster engine hands out.
int GlyphAlpha(const QImage& map, int x, int y)
{
    // In an indexed map the index itself is the coverage, so it is read without going through the
    // colour table; only the fallback looks at a real alpha channel.
    if (map.format() == QImage::Format_Indexed8)
        return map.pixelIndex(x, y);
    if (map.format() == QImage::Format_Alpha8 || map.format() == QImage::Format_Grayscale8)
        return map.constScanLine(y)[x];
    return qAlpha(map.pixel(x, y));
}

// A box handle turned with the box, so that the resize pointer follows its edges: one step
// of 45 degrees per eighth of a turn of its top edge.
int TurnWithBox(int handle, const QList<QPointF>& points)
{
    const QPointF top = points[1] - points[0];
    const double a = std::atan2(top.y(), top.x());
    constexpr double e = std::numbers::pi / 8.0;
    // Four steps, half a turn, is what remains when no branch matches: angles beyond 7e on either
    // side, where atan2 jumps from pi to -pi. A single range test could not cover both sides of
    // that jump.
    int steps = 4;
    if (std::abs(a) <= e)
        steps = 0;
    else if (a > e && a <= 3 * e)
        steps = 1;
    else if (a > 3 * e && a <= 5 * e)
        steps = 2;
    else if (a > 5 * e && a <= 7 * e)
        steps = 3;
    else if (a >= -3 * e && a < -e)
        steps = 7;
    else if (a >= -5 * e && a < -3 * e)
        steps = 6;
    else if (a >= -7 * e && a < -5 * e)
        steps = 5;
    // Pairs of steps go through the 90 degree table and an odd one through the 45 degree table. A
    // top edge running straight down has the angle pi/2 = 4e, which gives steps = 2 and one
    // quarter turn; steps = 3 gives one quarter turn and one eighth.
    for (int i = 0; i < steps / 2; ++i)
        handle = RoiImageView::RotateControlPointBy90(handle);
    if (steps % 2)
        handle = RoiImageView::RotateControlPointBy45(handle);
    return handle;
}

}  // namespace

// Draws a glyph of the icon font as a dark shape with a white halo, so that the pointer shows on
// dark and bright pictures alike. A null pixmap means that the font or the glyph could not be had;
// CursorForControlPoint then falls back to a cross.
QPixmap RotateCursorPixmap()
{
    constexpr int kSize = 16;
    const QRawFont font(QStringLiteral(":/fonts/fontawesome-webfont.ttf"), kSize);
    if (!font.isValid())
        return QPixmap();
    const QList<quint32> glyphs = font.glyphIndexesForString(QString(QChar(0xF01E)));
    // Glyph index 0 is the font's "missing character" glyph, so it counts as not found.
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return QPixmap();
    const QImage glyph = font.alphaMapForGlyph(glyphs.first(), QRawFont::PixelAntialiasing);
    const int g = glyph.width(), k = glyph.height();
    if (g <= 0 || k <= 0)
        return QPixmap();
    QImage picture(kSize, kSize, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // The halo makes the picture two pixels larger than the glyph each way. For a glyph of 12 by
    // 12 the origin is (16 - 14) / 2 = 1. A larger glyph can make it negative, which is why put()
    // drops pixels outside the picture.
    const int left = (kSize - (g + 2)) / 2, top = (kSize - (k + 2)) / 2;
    auto put = [&](int x, int y, QRgb colour) {
        if (x >= 0 && y >= 0 && x < kSize && y < kSize)
            picture.setPixel(x, y, colour);
    };
    // The halo grows the glyph by one pixel on every side.
    for (int hy = 0; hy < k + 2; ++hy) {
        for (int hx = 0; hx < g + 2; ++hx) {
            int alpha = 0;
            // Halo pixel hx lies over glyph column hx - 1, so columns hx - 2 to hx are its
            // neighbours, cut off at the glyph's edges. The strongest alpha of this 3 by 3 block
            // becomes the halo's alpha.
            for (int y = std::max(0, hy - 2); y <= std::min(k - 1, hy); ++y)
                for (int x = std::max(0, hx - 2); x <= std::min(g - 1, hx); ++x)
                    alpha = std::max(alpha, GlyphAlpha(glyph, x, y));
            if (alpha > 0)
                put(left + hx, top + hy, qRgba(255, 255, 255, alpha));
        }
    }
    // The glyph goes on after the halo and replaces its pixels. Coverage becomes a shade of grey
    // instead of transparency: alpha 255 gives black, alpha 64 gives an opaque light grey of 191,
    // which blends into the white around it.
    for (int y = 0; y < k; ++y) {
        for (int x = 0; x < g; ++x) {
            const int alpha = GlyphAlpha(glyph, x, y);
            if (alpha > 0)
                put(left + x + 1, top + y + 1, qRgba(255 - alpha, 255 - alpha, 255 - alpha, 255));
        }
    }
    return QPixmap::fromImage(picture);
}

// Expects an identifier already turned and mirrored to what is on the screen, as UpdateCursor
// passes it. Opposite handles share a shape because the resize pointers have two heads.
QCursor CursorForControlPoint(int identifier)
{
    switch (identifier) {
    case kRotate: {
        // Made once and kept for the process: every view shares it.
        static const QCursor* rotate = [] {
            const QPixmap pixmap = RotateCursorPixmap();
            // The hot spot (8, 8) is the middle of the 16 pixel picture.
            return pixmap.isNull() ? new QCursor(Qt::CrossCursor) : new QCursor(pixmap, 8, 8);
        }();
        return *rotate;
    }
    case kTopLeft:
    case kBottomRight: return QCursor(Qt::SizeFDiagCursor);
    case kTopRight:
    case kBottomLeft: return QCursor(Qt::SizeBDiagCursor);
    case kLeft:
    case kRight: return QCursor(Qt::SizeHorCursor);
    case kTop:
    case kBottom: return QCursor(Qt::SizeVerCursor);
    case kMove: return QCursor(Qt::SizeAllCursor);
    default: return QCursor(Qt::CrossCursor);
    }
}

// Picks the pointer by priority: bad-pixel picker, PIP editor, then ROI editing. It reads only
// members, so it has to be called again after a change to the hover, edit, pan or mode state.
void RoiImageView::UpdateCursor()
{
    auto handOrDefault = [this] {
        // Zoom 0.0 is the fit mode, where the whole picture is in view and there is nothing to
        // pan, so no hand is offered.
        if (m_zoom == 0.0)
            unsetCursor();
        else
            setCursor(m_panning ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
    };
    if (m_badPixelPickerEnabled) {
        if (m_pointerInside)
            setCursor(Qt::CrossCursor);
        else
            unsetCursor();
        return;
    }
    if (m_pipRoiEditorEnabled) {
        // During a drag the grabbed handle decides, not the hovered one, since the pointer may run
        // ahead of the handle or off it.
        if (m_editInProgress)
            setCursor(CursorForControlPoint(RotateFlipControlPoint(m_editControlPoint)));
        else if (m_hoveredControlPoint != 0)
            setCursor(CursorForControlPoint(RotateFlipControlPoint(m_hoveredControlPoint)));
        else if (!m_panKeyHeld)
            unsetCursor();
        else
            handOrDefault();
        return;
    }
    RoiModel* roi = nullptr;
    int handle = 0;
    if (m_editInProgress) {
        roi = m_rois ? m_rois->activeRoi() : nullptr;
        handle = m_editControlPoint;
    } else if (m_mode != EDIT) {
        setCursor(Qt::CrossCursor);
        return;
    } else if (!m_hoveredRoi || m_panKeyHeld) {
        handOrDefault();
        return;
    } else {
        roi = m_hoveredRoi;
        handle = m_hoveredControlPoint;
    }
    // The box's own rotation is applied first, in picture terms; RotateFlipControlPoint then
    // accounts for the view's orientation. The size check also covers the two points TurnWithBox
    // reads.
    if (roi && IsBoxType(roi->type()) && roi->points().size() >= 4)
        handle = TurnWithBox(handle, roi->points());
    setCursor(CursorForControlPoint(RotateFlipControlPoint(handle)));
}

// Works in real pixels, so the grip areas grow and shrink on the screen with the zoom. On a miss
// handle keeps the caller's value, and DoHoverMove relies on this by passing in 0 for "nothing
// hovered".
bool RoiImageView::PipRoiHitTest(QPoint pixel, int& handle) const
{
    const QRect& r = m_pipRoi;
    const struct {
        QPoint corner;
        int id;
    } corners[] = {{{r.left(), r.top()}, kTopLeft}, {{r.right(), r.top()}, kTopRight},
        {{r.left(), r.bottom()}, kBottomLeft}, {{r.right(), r.bottom()}, kBottomRight}};
    // Corners go before the body, as their grip areas reach into it and would otherwise be hidden
    // by kMove. A corner at x = 100 is hit from 95 to 106. In a very small rectangle the areas
    // overlap and the first in the table wins.
    for (const auto& c : corners) {
        if (pixel.x() >= c.corner.x() - 5 && pixel.x() <= c.corner.x() + 6 && pixel.y() >= c.corner.y() - 5
            && pixel.y() <= c.corner.y() + 6) {
            handle = c.id;
            return true;
        }
    }
    if (r.normalized().contains(pixel)) {
        handle = kMove;
        return true;
    }
    return false;
}

// Takes the same pointer position twice: pos in item coordinates, pixel in real picture pixels.
// First it settles whether the pointer is on the picture and which position is published, then
// runs the hit test of the current mode.
void RoiImageView::DoHoverMove(QPointF pos, QPoint pixel)
{
    const QSize real = realSize();
    const bool inside = pixel.x() >= 0 && pixel.y() >= 0 && pixel.x() < real.width() && pixel.y() < real.height();
    // The position members change only while the pointer is on the picture; outside it they keep
    // the last values inside.
    if (inside) {
        if (!m_pointerInside) {
            m_pointerInside = true;
            emit entered();
            UpdateCursor();
        }
        if (!FuzzyEqualCoordinate(pos.x(), m_hoverPos.x()) || !FuzzyEqualCoordinate(pos.y(), m_hoverPos.y())) {
            m_hoverPos = pos;
            emit hoverPosChanged();
        }
        if (pixel != m_cursorPos) {
            m_cursorPos = pixel;
            emit cursorPosChanged();
        }
    } else if (m_pointerInside) {
        m_pointerInside = false;
        emit exited();
        UpdateCursor();
    }

    bool changed = false;
    if (m_pipRoiEditorEnabled) {
        int handle = 0;
        PipRoiHitTest(pixel, handle);
        changed = handle != m_hoveredControlPoint;
        m_hoveredControlPoint = handle;
    } else if (m_mode == ADD_REMOVE_POINT) {
        // In this mode m_hoveredControlPoint holds a point index, in the others a handle
        // identifier, so its value means something only together with the mode.
        RoiModel* roi = nullptr;
        int index = 0;
        bool onSegment = false;
        AddRemovePointHitTest(pixel, roi, index, onSegment);
        changed = roi != m_hoveredRoi || index != m_hoveredControlPoint || onSegment != m_hoveredAddPoint;
        m_hoveredRoi = roi;
        m_hoveredControlPoint = index;
        m_hoveredAddPoint = onSegment;
    } else {
        RoiModel* roi = nullptr;
        int identifier = kMove;
        RoiHitTest(pixel, roi, identifier);
        changed = roi != m_hoveredRoi || identifier != m_hoveredControlPoint;
        m_hoveredRoi = roi;
        m_hoveredControlPoint = identifier;
    }
    // Repainting only on a change spares a redraw for each pointer movement within the same
    // handle.
    if (changed) {
        repaint();
        UpdateCursor();
    }
}

void RoiImageView::hoverEnterEvent(QHoverEvent* event)
{
    event->accept();
    // An enter may come with no move after it: the view laid out anew, or a dialog gone,
    // under a resting pointer. What follows the pointer must start from where it is, not
    // from where the last move inside left it.
    DoHoverMove(event->position(), VisibleToReal(event->position()));
    UpdateCursor();
}

void RoiImageView::hoverMoveEvent(QHoverEvent* event)
{
    event->accept();
    const QPoint pixel = VisibleToReal(event->position());
    // The hover state is brought up to date first, even while panning or in a special editor; only
    // the dragging of a ROI below is limited to an edit in progress.
    DoHoverMove(event->position(), pixel);
    if (m_panning || m_badPixelPickerEnabled || m_pipRoiEditorEnabled || !m_editInProgress)
        return;
    followPointer(pixel, event->modifiers());
}

void RoiImageView::hoverLeaveEvent(QHoverEvent* event)
{
    event->accept();
    // DoHoverMove may already have reported the exit when the pointer went from the picture onto
    // the margin, so the flag keeps exited() from being sent twice.
    if (m_pointerInside) {
        m_pointerInside = false;
        emit exited();
    }
    UpdateCursor();
}

// Zooms in steps of whole tenths and then shifts the pan so that the picture point under the
// pointer stays there.
void RoiImageView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPointF position = event->position();
    // The anchor has to be taken before the zoom changes, since the mapping from the item to the
    // picture depends on it.
    const QPoint anchor = VisibleToReal(position);
    const double a = actualZoom();
    const int d = event->angleDelta().y();
    // An empty picture in fit mode has no scale to start from.
    if (!std::isfinite(a))
        return;
    const double step = a >= 5.0 ? 0.5 : (a >= 3.0 ? 0.2 : 0.1);
    // The target is counted in tenths: from 1.0 one notch of 120 up gives (0.1 + 1.0) · 10 = 11,
    // thus 1.1. The clamp keeps the value within what the later conversion to int64_t can hold.
    double t = std::clamp((d / 120.0 * step + a) * 10.0, -1e6, 1e6);
    // Whole tenths must stay whole (1.1 · 10 is a hair above 11 in binary).
    t = std::round(t * 1e6) / 1e6;
    int64_t tenths;
    if (d > 0) {
        // Rounding away from the present zoom lets a small delta of a fine wheel still make a
        // step: 15 units at zoom 1.0 give 10.125, which becomes 11.
        tenths = int64_t(std::ceil(t));
        // Even tenths between 3 and 5, halves above 5.
        if (tenths >= 30 && tenths < 50 && tenths % 2 != 0)
            tenths -= 1;
        // From 5.2 one notch gives 57, cut down to 55, so the zoom joins the grid of halves at
        // 5.5.
        if (tenths > 50 && tenths % 5 != 0)
            tenths -= tenths % 5;
    } else {
        tenths = int64_t(std::floor(t));
    }
    // A zoom of 0.0 would switch to fit mode instead of zooming out further.
    if (tenths == 0)
        return;
    const double before = m_zoom;
    setZoomImpl(double(tenths) / 10.0);
    // A step the clamp swallowed leaves the view as it was, pan included.
    if (m_zoom == before)
        return;
    // After the zoom the anchor is drawn at v. If the pointer is at 300 and v at 330, the pan
    // grows by 30 and the anchor moves back under the pointer.
    const QPointF v = RealToVisibleF(QPointF(anchor));
    setPan(m_pan + (v - position));
}

// Returns whether the key was used, which keyPressEvent turns into accepting the event. An arrow
// at the picture's edge counts as used though the cursor stays, so it does not travel on to a
// parent and move something there.
bool RoiImageView::pickerKeyPress(QKeyEvent* event)
{
    if (!IsPlain(event))
        return false;
    const QSize real = realSize();
    QPoint cursor = m_badPixelCursor;
    switch (event->key()) {
    case Qt::Key_Left:
        if (cursor.x() > 0)
            cursor.rx() -= 1;
        break;
    case Qt::Key_Right:
        if (cursor.x() < real.width() - 1)
            cursor.rx() += 1;
        break;
    case Qt::Key_Up:
        if (cursor.y() > 0)
            cursor.ry() -= 1;
        break;
    case Qt::Key_Down:
        if (cursor.y() < real.height() - 1)
            cursor.ry() += 1;
        break;
    case Qt::Key_Space:
        emit badPixelToggle();
        return true;
    default:
        return false;
    }
    if (cursor != m_badPixelCursor) {
        m_badPixelCursor = cursor;
        emit badPixelCursorChanged();
        repaint();
    }
    return true;
}

// Like pickerKeyPress, reports an arrow as used even when the rectangle does not move. It is
// shifted as a whole, so its size is kept.
bool RoiImageView::pipKeyPress(QKeyEvent* event)
{
    if (!IsPlain(event))
        return false;
    const QSize real = realSize();
    QRect r = m_pipRoi;
    switch (event->key()) {
    case Qt::Key_Left:
        if (r.left() != 0)
            r.translate(-1, 0);
        break;
    case Qt::Key_Right:
        if (r.right() < real.width())
            r.translate(1, 0);
        break;
    case Qt::Key_Up:
        if (r.top() != 0)
            r.translate(0, -1);
        break;
    case Qt::Key_Down:
        if (r.bottom() < real.height())
            r.translate(0, 1);
        break;
    default:
        return false;
    }
    if (r != m_pipRoi) {
        m_pipRoi = r;
        emit pipRoiChanged();
        repaint();
    }
    return true;
}

// Runs the last edit step again with the new modifiers, so that pressing or releasing Shift
// reshapes the ROI at once, without waiting for the pointer to move. Rotation and the modes not
// listed are left alone.
void RoiImageView::replayShift(Qt::KeyboardModifiers modifiers)
{
    if (!m_editInProgress || m_editControlPoint == kRotate)
        return;
    switch (m_mode) {
    case EDIT:
    case ADD_RECT:
    case ADD_ELLIPSE:
    case ADD_LINE:
    case ADD_CURSOR:
    case ADD_MEASUREMENT_CURSOR:
    case ADD_SQUARE:
    case ADD_CIRCLE:
    case ADD_CROSSHAIR: DoEditMove(m_lastEditPos, modifiers); break;
    default: break;
    }
}

// An event left unaccepted travels on to the item's parents.
void RoiImageView::keyPressEvent(QKeyEvent* event)
{
    event->ignore();
    // The picker and the PIP editor take the keyboard for themselves: a key they don't use goes to
    // the parents and never reaches the ROI commands below.
    if (m_badPixelPickerEnabled) {
        if (pickerKeyPress(event))
            event->accept();
        return;
    }
    if (m_pipRoiEditorEnabled) {
        if (pipKeyPress(event))
            event->accept();
        return;
    }
    // Platforms differ in whether a modifier key's own event carries its flag; the press
    // of Shift means the constraint is on, its release that it is off.
    if (event->key() == Qt::Key_Shift) {
        replayShift(event->modifiers() | Qt::ShiftModifier);
        return;
    }
    if (!IsPlain(event))
        return;
    switch (event->key()) {
    case Qt::Key_Delete: deleteSelectedRois(); break;
    case Qt::Key_Tab: selectNextRoi(); break;
    case Qt::Key_Left: nudgeRoiLeft(); break;
    case Qt::Key_Right: nudgeRoiRight(); break;
    case Qt::Key_Up: nudgeRoiUp(); break;
    case Qt::Key_Down: nudgeRoiDown(); break;
    case Qt::Key_Space:
        m_panKeyHeld = true;
        UpdateCursor();
        return;
    default: return;
    }
    event->accept();
}

void RoiImageView::keyReleaseEvent(QKeyEvent* event)
{
    event->ignore();
    // Handled in every mode, unlike the press: if the picker or the PIP editor is switched on
    // while Space is held, the flag is still cleared.
    if (event->key() == Qt::Key_Space) {
        event->accept();
        m_panKeyHeld = false;
        UpdateCursor();
    } else if (event->key() == Qt::Key_Shift && !m_badPixelPickerEnabled && !m_pipRoiEditorEnabled) {
        replayShift(event->modifiers() & ~Qt::ShiftModifier);
    }
}

void RoiImageView::focusInEvent(QFocusEvent* event)
{
    event->accept();
}

void RoiImageView::mouseUngrabEvent() {}

// The base class ignores a double click, which would pass it on to items beneath; this override
// leaves the event's accepted state as it is.
void RoiImageView::mouseDoubleClickEvent(QMouseEvent*) {}
