/*
 * Draws a window of the sensor over a preview image and lets the mouse move or resize it. Windows
 * and limits are in sensor units, the mouse and the painter in item units; toSensor and toItem
 * scale between them, with the maximum size spanning the whole item. Each change of the edited
 * window, whether from QML, a limit or a drag, goes through setWindow, which snaps it and signals
 * only a real difference. A drag keeps its starting point and window from the press and works out
 * each new window from those.
 */
#include "WindowEditor.h"

#include "toolkit/StoreAndNotify.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPen>

#include <algorithm>
#include <cmath>

namespace {

// The multiple of `step` nearest to `value` inside [low, high]; the bound itself when no
// multiple lies inside.
int snapInto(int value, int step, int low, int high)
{
    // With step 8, low 10 and high 30, first is 16 and last is 24; a value of 29 rounds to 32 and
    // is clamped to 24.
    const int first = (low + step - 1) / step * step;
    const int last = high / step * step;
    // With step 8, low 10 and high 15, first is 16 and last is 8, bounds that std::clamp must not
    // be given.
    if (first > last)
        return std::clamp(value, low, high);
    const int nearest = static_cast<int>(std::lround(static_cast<double>(value) / step)) * step;
    return std::clamp(nearest, first, last);
}

QSize atLeastOne(QSize size)
{
    return {std::max(size.width(), 1), std::max(size.height(), 1)};
}

constexpr double kCornerGrip = 12.0;

} // namespace

WindowEditor::WindowEditor(QQuickItem* parent) : QQuickPaintedItem(parent)
{
    setAcceptedMouseButtons(Qt::LeftButton);
}

void WindowEditor::setImage(const QImage& image)
{
    m_image = image;
    emit imageChanged();
    update();
}

QRect WindowEditor::constrained(const QRect& window) const
{
    const int width = snapInto(window.width(), m_increment.x(), m_minimumSize.width(), m_maximumSize.width());
    const int height = snapInto(window.height(), m_increment.y(), m_minimumSize.height(), m_maximumSize.height());
    // The size is settled first because it limits the position: a maximum of 100, a width of 40
    // and a step of 8 let x go up to 56.
    const int x = snapInto(window.x(), m_increment.x(), 0, m_maximumSize.width() - width);
    const int y = snapInto(window.y(), m_increment.y(), 0, m_maximumSize.height() - height);
    return {x, y, width, height};
}

void WindowEditor::setWindow(const QRect& window)
{
    const QRect next = constrained(window);
    if (next == m_window)
        return;
    m_window = next;
    emit windowChanged();
    update();
}

void WindowEditor::setCurrentWindow(const QRect& window)
{
    if (!storeAndNotify(this, m_currentWindow, window, &WindowEditor::currentWindowChanged))
        return;
    update();
}

void WindowEditor::setMinimumSize(const QSize& size)
{
    m_minimumSize = atLeastOne(size);
    limitsEdited();
}

void WindowEditor::setMaximumSize(const QSize& size)
{
    m_maximumSize = atLeastOne(size);
    limitsEdited();
}

void WindowEditor::setIncrement(const QPoint& increment)
{
    m_increment = {std::max(increment.x(), 1), std::max(increment.y(), 1)};
    limitsEdited();
}

void WindowEditor::limitsEdited()
{
    // Has to precede setWindow, whose clamping needs ordered bounds. Raising the maximum later
    // does not bring a lowered minimum back.
    m_minimumSize = m_minimumSize.boundedTo(m_maximumSize);
    emit limitsChanged();
    // A held null window stays null until someone edits it: it means "not chosen yet".
    if (!m_window.isNull())
        setWindow(m_window);
    update();
}

QPointF WindowEditor::toSensor(QPointF itemPoint) const
{
    if (width() <= 0 || height() <= 0)
        return {};
    return {itemPoint.x() * m_maximumSize.width() / width(), itemPoint.y() * m_maximumSize.height() / height()};
}

QRectF WindowEditor::toItem(const QRect& sensorRect) const
{
    const double sx = width() / m_maximumSize.width();
    const double sy = height() / m_maximumSize.height();
    return {sensorRect.x() * sx, sensorRect.y() * sy, sensorRect.width() * sx, sensorRect.height() * sy};
}

void WindowEditor::paint(QPainter* painter)
{
    const QRectF whole(0, 0, width(), height());
    if (m_image.isNull())
        painter->fillRect(whole, Qt::black);
    else
        painter->drawImage(whole, m_image);
    if (!m_currentWindow.isNull()) {
        painter->setPen(QPen(QColor(255, 255, 255, 160), 1, Qt::DashLine));
        painter->drawRect(toItem(m_currentWindow).adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (!m_window.isNull()) {
        const QRectF edited = toItem(m_window);
        painter->setPen(QPen(QColor(0x17, 0x80, 0xEC), 2));
        painter->drawRect(edited.adjusted(1, 1, -1, -1));
        painter->fillRect(QRectF(edited.bottomRight() - QPointF(kCornerGrip / 2, kCornerGrip / 2),
                              QSizeF(kCornerGrip / 2, kCornerGrip / 2)),
            QColor(0x17, 0x80, 0xEC));
    }
}

void WindowEditor::mousePressEvent(QMouseEvent* event)
{
    const QRectF edited = toItem(m_window);
    const QPointF at = event->position();
    // The corner is tested before the inside, since the two overlap and a press just inside the
    // corner would otherwise start a move.
    if (!m_window.isNull() && QLineF(at, edited.bottomRight()).length() <= kCornerGrip)
        m_drag = EDrag::Resize;
    else if (!m_window.isNull() && edited.contains(at))
        m_drag = EDrag::Move;
    else {
        m_drag = EDrag::None;
        event->ignore();
        return;
    }
    m_dragStart = toSensor(at);
    m_dragWindow = m_window;
    event->accept();
}

void WindowEditor::mouseMoveEvent(QMouseEvent* event)
{
    if (m_drag == EDrag::None)
        return;
    // Measured from the press rather than the previous event, so small steps add up instead of
    // being lost to snapping.
    const QPointF delta = toSensor(event->position()) - m_dragStart;
    const QPoint step(static_cast<int>(std::lround(delta.x())), static_cast<int>(std::lround(delta.y())));
    // A resize dragged past the top-left corner gives a negative size, which constrained raises to
    // the minimum. One that outgrows the space to the right or below shifts the window's position
    // instead of stopping.
    if (m_drag == EDrag::Move)
        setWindow(m_dragWindow.translated(step));
    else
        setWindow(QRect(m_dragWindow.topLeft(), m_dragWindow.size() + QSize(step.x(), step.y())));
}

void WindowEditor::mouseReleaseEvent(QMouseEvent*)
{
    m_drag = EDrag::None;
}

#include "moc_WindowEditor.cpp"
