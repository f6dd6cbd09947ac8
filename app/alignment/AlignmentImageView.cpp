// The alignment image view: its mappings come from the imagery view's geometry, so both
// items place an image and a point alike.

#include "alignment/AlignmentImageView.h"

#include "alignment/AlignmentPreview.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Item positions are taken to whole pixels, halves away from zero.
QPoint Rounded(QPointF p)
{
    return QPoint(static_cast<int>(std::round(p.x())), static_cast<int>(std::round(p.y())));
}

}  // namespace

AlignmentImageView::AlignmentImageView(QQuickItem* parent) : ZoomableImageItem(parent)
{
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::RightButton | Qt::MiddleButton);
    setFlag(ItemIsFocusScope, true);
    setActiveFocusOnTab(true);
}

// ---- Points -----------------------------------------------------------------------------

void AlignmentImageView::setPoints(const QList<QPointF>& points)
{
    // An equal list emits nothing, so a two-way binding on this property settles instead of going
    // round again.
    if (SameAlignmentPoints(points, m_points))
        return;
    m_points = points;
    emit pointsChanged();
    update();
}

QColor AlignmentImageView::PointColour(int index)
{
    static const QColor colours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(128, 0, 255)};
    // The second remainder keeps negative indices in range: -1 % 4 is -1 in C++, and (-1 + 4) % 4
    // gives 3, violet.
    return colours[((index % 4) + 4) % 4];
}

int AlignmentImageView::PointHitTest(QPoint real) const
{
    // The radius is in real pixels: at zoom 0.1 it is 50 of them, still 5 on screen, while at zoom
    // 4 it stays at 5, which is 20 on screen. The reach is a square, and where points overlap the
    // lowest index wins.
    const double radius = std::max(5.0, 5.0 / actualZoom());
    for (qsizetype i = 0; i < m_points.size(); ++i) {
        const float dx = static_cast<float>(m_points[i].x()) - static_cast<float>(real.x());
        const float dy = static_cast<float>(m_points[i].y()) - static_cast<float>(real.y());
        if (std::abs(dx) < radius && std::abs(dy) < radius)
            return static_cast<int>(i);
    }
    return -1;
}

void AlignmentImageView::selectNext()
{
    // From -1, nothing selected, the first call selects point 0. An empty list also ends at 0,
    // which is why nudge checks the index against the size.
    ++m_selected;
    if (m_selected >= m_points.size())
        m_selected = 0;
    update();
}

void AlignmentImageView::nudge(int dx, int dy)
{
    // A nudge during a drag would be lost, because the release writes m_dragCopy over m_points.
    // The index check also covers a list that has become shorter, since setPoints leaves
    // m_selected alone.
    if (m_dragging || m_selected < 0 || m_selected >= m_points.size())
        return;
    m_points[m_selected] += QPointF(dx, dy);
    emit pointsChanged();
    update();
}

// ---- Input ------------------------------------------------------------------------------

double AlignmentImageView::WheelZoom(double z, double notches)
{
    const double step = z < 3.0 ? 0.1 : z < 5.0 ? 0.2 : 0.5;
    const double t = (notches * step + z) * 10.0;
    // Zooming out cuts to a tenth: one notch from 1.25 gives 1.15, then 1.1. Zooming in rounds up
    // instead, 1.35 to 1.4.
    if (notches <= 0.0)
        return std::floor(t) / 10.0;
    double next = std::ceil(t) / 10.0;
    // From 3 to 5 the way up keeps to even tenths: 3.05 plus 0.2 rounds up to 3.3 and is brought
    // back to about 3.2. Above 5 it keeps to halves, so 5.2 leads to 5.7 and then 5.5.
    if (next >= 3.0 && next < 5.0 && static_cast<long long>(next * 10.0) % 2 != 0)
        next -= 0.1;
    if (next > 5.0 && static_cast<long long>(next * 10.0) % 5 != 0)
        next = std::floor(next * 2.0) / 2.0;
    return next;
}

void AlignmentImageView::wheelEvent(QWheelEvent* event)
{
    const QPointF cursor = event->position();
    // The real pixel under the cursor has to be read before the zoom changes, as the mapping
    // depends on it.
    const QPoint real = Geometry().VisibleToReal(cursor);
    const double next = WheelZoom(actualZoom(), event->angleDelta().y() / 120.0);
    event->accept();
    // A zoom of 0 means fit to the item (see paint), so a step that ends there is dropped rather
    // than switching mode.
    if (next == 0.0)
        return;
    setZoomImpl(next);
    // Geometry is taken afresh with the new zoom. If the pixel now falls at x = 300 and the cursor
    // is at 200, the pan grows by 100, which draws the pixel back under the cursor.
    setPan(Geometry().RealToVisible(real) - cursor + m_pan);
}

bool AlignmentImageView::InsideReal(QPointF position) const
{
    // The fractional mapping matters at the edges: a position at -0.3 is outside, but could become
    // pixel 0 once made whole.
    const QPointF real = Geometry().VisibleToRealF(position);
    const QSize size = realSize();
    return real.x() >= 0 && real.y() >= 0 && real.x() < size.width() && real.y() < size.height();
}

void AlignmentImageView::StartPan(QPoint position)
{
    // For a pan m_pressPosition holds item pixels; for a point drag mousePressEvent stores real
    // pixels in it.
    m_panning = true;
    m_panAtPress = m_pan;
    m_pressPosition = position;
}

void AlignmentImageView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    forceActiveFocus();
    const QPoint position = Rounded(event->position());
    if (event->button() == Qt::LeftButton) {
        const QPoint real = Geometry().VisibleToReal(position);
        const int hit = PointHitTest(real);
        if (hit >= 0) {
            m_grabbed = m_selected = hit;
            // The drag works on a copy, so m_points and its listeners see a single change at the
            // release. m_pressPoints stays fixed as the base for each move.
            m_dragCopy = m_pressPoints = m_points;
            m_pressPosition = real;
            m_dragging = true;
            update();
        } else if (m_zoom != 0.0 && InsideReal(position)) {
            StartPan(position);
        }
    } else if (event->button() == Qt::MiddleButton) {
        StartPan(position);
    }
    UpdateCursor();
}

void AlignmentImageView::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint position = Rounded(event->position());
    if (m_panning) {
        // Measured from the press, not from the last move, so no error builds up: pressed at 100
        // with pan 50, a move to 80 gives pan 70. The hover update comes afterwards because it
        // maps through the new pan.
        setPan(QPointF(m_pressPosition - position) + m_panAtPress);
        DoHoverMove(position);
        return;
    }
    DoHoverMove(position);
    if (!m_dragging)
        return;
    const QPoint delta = Geometry().VisibleToReal(position) - m_pressPosition;
    for (qsizetype i = 0; i < m_dragCopy.size(); ++i)
        if ((event->modifiers() & Qt::ControlModifier) || i == m_grabbed)
            m_dragCopy[i] = m_pressPoints[i] + QPointF(delta);
    update();
}

void AlignmentImageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton) {
        m_panning = false;
        if (m_dragging) {
            m_dragging = false;
            // setPoints compares with the untouched m_points, so a click that moved nothing emits
            // no change.
            setPoints(m_dragCopy);
            m_dragCopy.clear();
            update();
        }
    } else if (event->button() == Qt::MiddleButton) {
        m_panning = false;
    }
    UpdateCursor();
}

void AlignmentImageView::DoHoverMove(QPointF position)
{
    if (InsideReal(position)) {
        if (!m_hovered) {
            m_hovered = true;
            emit entered();
            UpdateCursor();
        }
        if (!(position == m_hoverPos)) {
            m_hoverPos = position;
            emit hoverPosChanged();
        }
        const QPoint real = Geometry().VisibleToReal(position);
        if (real != m_cursorPos) {
            m_cursorPos = real;
            emit cursorPosChanged();
        }
    } else if (m_hovered) {
        m_hovered = false;
        emit exited();
        UpdateCursor();
    }
    // During a drag the hovered point is frozen, as m_points still holds the old positions. The
    // test also runs outside the image, where a point near the edge can still be reached.
    if (!m_dragging) {
        const int hit = PointHitTest(Geometry().VisibleToReal(position));
        if (hit != m_hoveredPoint) {
            m_hoveredPoint = hit;
            UpdateCursor();
            update();
        }
    }
}

void AlignmentImageView::hoverEnterEvent(QHoverEvent* event)
{
    if (!m_hovered && InsideReal(event->position())) {
        m_hovered = true;
        emit entered();
    }
    UpdateCursor();
}

void AlignmentImageView::hoverMoveEvent(QHoverEvent* event)
{
    DoHoverMove(event->position());
}

void AlignmentImageView::hoverLeaveEvent(QHoverEvent*)
{
    if (m_hovered) {
        m_hovered = false;
        emit exited();
    }
    UpdateCursor();
}

void AlignmentImageView::keyPressEvent(QKeyEvent* event)
{
    // Combinations such as Shift+Tab or Ctrl with an arrow are left to other handlers.
    if (event->modifiers() != Qt::NoModifier) {
        event->ignore();
        return;
    }
    switch (event->key()) {
    case Qt::Key_Tab: selectNext(); break;
    case Qt::Key_Left: nudge(-1, 0); break;
    case Qt::Key_Up: nudge(0, -1); break;
    case Qt::Key_Right: nudge(1, 0); break;
    case Qt::Key_Down: nudge(0, 1); break;
    default: event->ignore(); return;
    }
    event->accept();
}

void AlignmentImageView::UpdateCursor()
{
    // A point under the cursor or in hand takes precedence over panning. In fit mode the left
    // button does not pan, so no hand is shown.
    if (m_dragging || m_hoveredPoint >= 0)
        setCursor(Qt::CrossCursor);
    else if (m_zoom == 0.0)
        unsetCursor();
    else
        setCursor(m_panning ? Qt::ClosedHandCursor : Qt::OpenHandCursor);
}

// ---- Painting ---------------------------------------------------------------------------

void AlignmentImageView::paint(QPainter* painter)
{
    const SImageViewGeometry g = Geometry();
    const QSize adjusted = g.adjustedImageSize();
    if (adjusted.width() == 0 || adjusted.height() == 0)
        return;
    painter->save();
    if (m_zoom != 0.0) {
        // Together these place an adjusted pixel at zoom times its position minus the pan, so the
        // pan is in item pixels.
        painter->translate(-m_pan);
        painter->scale(m_zoom, m_zoom);
    } else {
        const QRectF fit = g.fitRect();
        painter->translate(fit.topLeft());
        painter->scale(fit.width() / adjusted.width(), fit.height() / adjusted.height());
    }
    if (g.effectiveHFlip || g.effectiveVFlip || g.swapAxes) {
        // Each image pixel lands where the real-to-adjusted mapping puts it: the exchange of
        // axes is the reflection about the diagonal, the flips reflections about the centre.
        QTransform t;
        if (g.effectiveHFlip)
            t = t * QTransform(-1, 0, 0, 1, adjusted.width(), 0);
        if (g.effectiveVFlip)
            t = t * QTransform(1, 0, 0, -1, 0, adjusted.height());
        // QTransform products apply the left factor first, so the axes are exchanged before the
        // flips, which use the adjusted size. With an adjusted width of 480, pixel (10, 20)
        // becomes (20, 10) and a horizontal flip then gives (460, 10).
        if (g.swapAxes)
            t = QTransform(0, 1, 1, 0, 0, 0) * t;
        painter->setTransform(t, true);
    }
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(QPointF(0, 0), QSizeF(m_image.size())), m_image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->restore();

    painter->setRenderHint(QPainter::Antialiasing, true);
    // The crosses are drawn after restore, in item pixels, so their arms stay 4 pixels long at any
    // zoom.
    const QList<QPointF>& points = m_dragging ? m_dragCopy : m_points;
    for (qsizetype i = 0; i < points.size(); ++i) {
        QColor colour = PointColour(static_cast<int>(i));
        if (i == m_selected || i == m_hoveredPoint)
            colour = colour.lighter(150);
        painter->setPen(QPen(colour, 1.0));
        const QPointF c = g.RealToVisibleF(points[i]);
        painter->drawLine(c - QPointF(4, 0), c + QPointF(4, 0));
        painter->drawLine(c - QPointF(0, 4), c + QPointF(0, 4));
    }
}
