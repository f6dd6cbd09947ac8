/*
 * Turns mouse and hover events into values for two handles and a draggable gutter, and signals
 * each change for QML to redraw. Press and hover both go through `HitTest`, which picks one
 * picture; a press also stores the pointer position and both values. Each later move computes its
 * result from that stored state, not from the previous move, so limiting and snapping errors do
 * not build up. Positions are not stored: they are worked out from value, `from` and `to` on
 * request, so a change to one of these must also emit the position signals.
 */
#include "toolkit/RangeSliderEx.h"

#include "toolkit/StoreAndNotify.h"

#include <QHoverEvent>
#include <QLocale>
#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// A handle without a picture counts as zero wide, so the drag length in `mouseMoveEvent` is still
// defined.
double itemWidth(const RangeSliderExHandle* handle)
{
    return handle->handle() ? handle->handle()->width() : 0.0;
}

double itemHeight(const RangeSliderExHandle* handle)
{
    return handle->handle() ? handle->handle()->height() : 0.0;
}

}  // namespace

// ---- handle ---------------------------------------------------------------------------------

RangeSliderExHandle::RangeSliderExHandle(QObject* parent) : QObject(parent) {}

void RangeSliderExHandle::setValue(double value)
{
    if (!storeAndNotify(this, m_value, value, &RangeSliderExHandle::valueChanged))
        return;
    emit positionChanged();
    emit visualPositionChanged();
}

void RangeSliderExHandle::setHandle(QQuickItem* item)
{
    // Without this return, setting the same picture again would hide it and take it off the
    // slider.
    if (item == m_handle)
        return;
    if (m_handle) {
        m_handle->setVisible(false);
        m_handle->setParentItem(nullptr);
    }
    m_handle = item;
    // Listeners run before the new picture is reparented, so they may still see it under its old
    // parent.
    emit handleChanged();
    if (item && slider())
        item->setParentItem(slider());
}

void RangeSliderExHandle::setPressed(bool pressed)
{
    storeAndNotify(this, m_pressed, pressed, &RangeSliderExHandle::pressedChanged);
}

void RangeSliderExHandle::setHovered(bool hovered)
{
    storeAndNotify(this, m_hovered, hovered, &RangeSliderExHandle::hoveredChanged);
}

RangeSliderEx* RangeSliderExHandle::slider() const
{
    return qobject_cast<RangeSliderEx*>(parent());
}

double RangeSliderExHandle::position() const
{
    const RangeSliderEx* owner = slider();
    if (!owner)
        return 0.0;
    // An inverted range needs no special case, since both differences change sign: from 10, to 0
    // and value 7 give -3 / -10 = 0.3.
    const double position = (m_value - owner->from()) / (owner->to() - owner->from());
    // Written as a negated test so that NaN, which 0 / 0 gives when `from`, `to` and the value are
    // equal, also ends at 0.
    if (!(position > 0.0))
        return 0.0;
    return position > 1.0 ? 1.0 : position;
}

double RangeSliderExHandle::visualPosition() const
{
    const RangeSliderEx* owner = slider();
    if (!owner)
        return 0.0;
    // Item y grows downwards, so a vertical slider has to be reversed to put `from` at the bottom.
    // The two conditions are joined by "or": a vertical slider under a right-to-left locale is
    // reversed once, not twice.
    const bool mirrored = owner->vertical() || QLocale::system().textDirection() == Qt::RightToLeft;
    return mirrored ? 1.0 - position() : position();
}

void RangeSliderExHandle::step(double direction)
{
    const RangeSliderEx* owner = slider();
    if (!owner)
        return;
    // The limit is applied after the step, so a value stored outside the range comes back to it: 5
    // in a range of 0 to 1 becomes 1 on an increase. In an inverted range an increase still adds,
    // which moves the handle towards `from`.
    setValue(owner->limit(m_value + direction * owner->effectiveStep()));
}

void RangeSliderExHandle::increase()
{
    step(1.0);
}

void RangeSliderExHandle::decrease()
{
    step(-1.0);
}

// ---- slider ---------------------------------------------------------------------------------

RangeSliderEx::RangeSliderEx(QQuickItem* parent) : QQuickItem(parent)
{
    // The handles find their slider through their QObject parent, so `this` is needed here for
    // positions and stepping, besides deleting them with the slider.
    m_first = new RangeSliderExHandle(this);
    m_second = new RangeSliderExHandle(this);
    setAcceptHoverEvents(true);
    setAcceptedMouseButtons(Qt::LeftButton);
}

double RangeSliderEx::limit(double value) const
{
    const double lo = std::min(m_from, m_to);
    const double hi = std::max(m_from, m_to);
    // The argument order matters for NaN: `std::max(lo, value)` returns `lo` when the comparison
    // fails, so NaN becomes the lower bound instead of passing through.
    return std::min(hi, std::max(lo, value));
}

void RangeSliderEx::emitPositionsChanged()
{
    emit m_first->positionChanged();
    emit m_first->visualPositionChanged();
    emit m_second->positionChanged();
    emit m_second->visualPositionChanged();
}

void RangeSliderEx::setFrom(double from)
{
    if (storeAndNotify(this, m_from, from, &RangeSliderEx::fromChanged))
        emitPositionsChanged();
}

void RangeSliderEx::setTo(double to)
{
    if (storeAndNotify(this, m_to, to, &RangeSliderEx::toChanged))
        emitPositionsChanged();
}

void RangeSliderEx::setOrientation(Qt::Orientation orientation)
{
    storeAndNotify(this, m_orientation, orientation, &RangeSliderEx::orientationChanged);
}

void RangeSliderEx::setBackground(QQuickItem* item)
{
    if (!storeAndNotify(this, m_background, item, &RangeSliderEx::backgroundChanged) || !item)
        return;
    item->setParentItem(this);
    // A negative z draws the background beneath the slider itself and its other children.
    item->setZ(-1);
}

void RangeSliderEx::setGutter(QQuickItem* item)
{
    if (storeAndNotify(this, m_gutter, item, &RangeSliderEx::gutterChanged) && item)
        item->setParentItem(this);
}

void RangeSliderEx::setPadding(double padding)
{
    if (m_leftPadding == padding && m_rightPadding == padding && m_topPadding == padding
        && m_bottomPadding == padding)
        return;
    // All four sides are stored before the first signal, so a listener never sees a half-applied
    // padding.
    m_leftPadding = m_rightPadding = m_topPadding = m_bottomPadding = padding;
    emit paddingChanged();
    emit leftPaddingChanged();
    emit rightPaddingChanged();
    emit topPaddingChanged();
    emit bottomPaddingChanged();
    emit availableWidthChanged();
    emit availableHeightChanged();
}

void RangeSliderEx::setLeftPadding(double padding)
{
    if (!storeAndNotify(this, m_leftPadding, padding, &RangeSliderEx::leftPaddingChanged))
        return;
    // `padding` is the mean of the four sides, so changing one side changes it too.
    emit paddingChanged();
    emit availableWidthChanged();
}

void RangeSliderEx::setRightPadding(double padding)
{
    if (!storeAndNotify(this, m_rightPadding, padding, &RangeSliderEx::rightPaddingChanged))
        return;
    emit paddingChanged();
    emit availableWidthChanged();
}

void RangeSliderEx::setTopPadding(double padding)
{
    if (!storeAndNotify(this, m_topPadding, padding, &RangeSliderEx::topPaddingChanged))
        return;
    emit paddingChanged();
    emit availableHeightChanged();
}

void RangeSliderEx::setBottomPadding(double padding)
{
    if (!storeAndNotify(this, m_bottomPadding, padding, &RangeSliderEx::bottomPaddingChanged))
        return;
    emit paddingChanged();
    emit availableHeightChanged();
}

void RangeSliderEx::setSnapMode(ESNAP_MODE mode)
{
    storeAndNotify(this, m_snapMode, mode, &RangeSliderEx::snapModeChanged);
}

void RangeSliderEx::setStepSize(double stepSize)
{
    storeAndNotify(this, m_stepSize, stepSize, &RangeSliderEx::stepSizeChanged);
}

void RangeSliderEx::setHovered(bool hovered)
{
    storeAndNotify(this, m_hovered, hovered, &RangeSliderEx::hoveredChanged);
}

void RangeSliderEx::setGutterHovered(bool hovered)
{
    storeAndNotify(this, m_gutterHovered, hovered, &RangeSliderEx::gutterHoveredChanged);
}

void RangeSliderEx::setGutterPressed(bool pressed)
{
    storeAndNotify(this, m_gutterPressed, pressed, &RangeSliderEx::gutterPressedChanged);
}

void RangeSliderEx::setValues(double firstValue, double secondValue)
{
    // The first handle signals its change before the second is stored; a listener reading both at
    // that moment sees the old second value.
    m_first->setValue(limit(firstValue));
    m_second->setValue(limit(secondValue));
}

bool RangeSliderEx::itemContains(const QQuickItem* item, QPointF point) const
{
    // `contains` expects the item's own coordinates, hence the mapping, which also takes account
    // of scaling or rotation of the picture.
    return item && item->isEnabled() && item->contains(mapToItem(item, point));
}

void RangeSliderEx::HitTest(QPointF point, bool& firstHit, bool& secondHit, bool& gutterHit) const
{
    firstHit = itemContains(m_first->handle(), point);
    secondHit = itemContains(m_second->handle(), point);
    gutterHit = false;
    // With both handles at `from`, the first has no room to move, so the second is taken; with
    // both at `to`, the first is taken. Otherwise, the distances below decide.
    if (firstHit && secondHit) {
        const bool inverted = m_from > m_to;
        const bool firstAtStart = inverted ? m_first->value() >= m_from : m_first->value() <= m_from;
        const bool secondAtEnd = inverted ? m_second->value() <= m_to : m_second->value() >= m_to;
        const QQuickItem* firstItem = m_first->handle();
        const QQuickItem* secondItem = m_second->handle();
        if (secondAtEnd && !firstAtStart) {
            secondHit = false;
        } else if (firstAtStart && !secondAtEnd) {
            firstHit = false;
        } else if (horizontal()) {
            // Item positions compare directly with `point` because the pictures are children of
            // the slider. With 10-wide pictures at x 40 and 44, a point at 46 is 6 from the
            // first's left edge and 8 from the second's right edge, so the first is taken. A tie
            // goes to the second.
            const double d1 = std::abs(point.x() - firstItem->x());
            const double d2 = std::abs(point.x() - (secondItem->x() + secondItem->width()));
            if (d2 > d1)
                secondHit = false;
            else
                firstHit = false;
        } else {
            // Here the first handle lies towards the bottom, so its outer edge is the lower one
            // and the second's is the upper one. A tie goes to the first.
            const double ds = std::abs(point.y() - secondItem->y());
            const double d1 = std::abs(point.y() - (firstItem->y() + firstItem->height()));
            if (d1 > ds)
                firstHit = false;
            else
                secondHit = false;
        }
    }
    if (!firstHit && !secondHit)
        gutterHit = itemContains(m_gutter, point);
}

void RangeSliderEx::lapHandles(RangeSliderExHandle* upper, RangeSliderExHandle* lower)
{
    // Both levels lie above the default z of 0, so the handles stay over a gutter that keeps that
    // default.
    if (upper->handle())
        upper->handle()->setZ(2);
    if (lower->handle())
        lower->handle()->setZ(1);
}

RangeSliderExHandle* RangeSliderEx::topHandle() const
{
    const double firstZ = m_first->handle() ? m_first->handle()->z() : 0.0;
    const double secondZ = m_second->handle() ? m_second->handle()->z() : 0.0;
    // On equal z, as when neither has a picture, the second handle counts as the top one.
    return firstZ > secondZ ? m_first : m_second;
}

RangeSliderExHandle* RangeSliderEx::bottomHandle() const
{
    return topHandle() == m_first ? m_second : m_first;
}

void RangeSliderEx::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    if (newGeometry.width() != oldGeometry.width())
        emit availableWidthChanged();
    if (newGeometry.height() != oldGeometry.height())
        emit availableHeightChanged();
}

void RangeSliderEx::mousePressEvent(QMouseEvent* event)
{
    bool firstHit = false;
    bool secondHit = false;
    bool gutterHit = false;
    HitTest(event->position(), firstHit, secondHit, gutterHit);
    m_first->setPressed(firstHit);
    m_second->setPressed(secondHit);
    setGutterPressed(gutterHit);
    if (firstHit)
        lapHandles(m_first, m_second);
    else if (secondHit)
        lapHandles(m_second, m_first);
    m_pressPosition = event->position();
    // Handles may hold values outside the range, so the starting values are limited here;
    // `dragGutter` relies on this for a span that fits the range.
    m_pressFirstValue = limit(m_first->value());
    m_pressSecondValue = limit(m_second->value());
    // A press on the bare track holds the mouse too; the moves that follow change nothing.
    setKeepMouseGrab(true);
    event->accept();
}

double RangeSliderEx::snapped(double value) const
{
    if (m_snapMode != SnapAlways)
        return value;
    const double step = effectiveStep();
    // Multiples of the step are counted from zero, not from `from`: with a step of 0.25, 0.6
    // becomes round(2.4) * 0.25 = 0.5.
    return std::round(value / step) * step;
}

void RangeSliderEx::mouseMoveEvent(QMouseEvent* event)
{
    const QPointF p = event->position();
    double delta = 0;
    double length = 0;
    if (horizontal()) {
        delta = p.x() - m_pressPosition.x();
        length = availableWidth() - 0.5 * itemWidth(m_first) - 0.5 * itemWidth(m_second);
    } else {
        // Moving up goes towards `to`.
        delta = m_pressPosition.y() - p.y();
        length = availableHeight() - 0.5 * itemHeight(m_first) - 0.5 * itemHeight(m_second);
    }
    // A track without room to drag along moves nothing rather than dividing by zero.
    if (!(length > 0))
        return;
    // An available width of 220 with two 20-wide handles leaves a length of 200, so dragging 50 to
    // the right over a range of 0 to 10 adds 2.5. Over 10 to 0 the factor is negative and the same
    // drag subtracts 2.5.
    const double dv = delta / length * (m_to - m_from);
    const bool inverted = m_from > m_to;
    const double nf = snapped(limit(m_pressFirstValue + dv));
    const double ns = snapped(limit(m_pressSecondValue + dv));

    if (m_first->pressed()) {
        // The stop at the other handle's press value comes after snapping, so rounding cannot
        // carry the first past the second: with the second at 0.5, a snapped 0.75 is held at 0.5.
        // In an inverted range the first is the larger value, hence `max`.
        const double t = inverted ? std::max(m_pressSecondValue, nf) : std::min(m_pressSecondValue, nf);
        if (t != m_first->value()) {
            m_first->setValue(t);
            lapHandles(m_first, m_second);
            emit m_first->moved();
        }
    }
    if (m_second->pressed()) {
        const double t = inverted ? std::min(m_pressFirstValue, ns) : std::max(m_pressFirstValue, ns);
        if (t != m_second->value()) {
            m_second->setValue(t);
            lapHandles(m_second, m_first);
            emit m_second->moved();
        }
    }
    // The gutter gets the raw value change, so panning does not snap.
    if (m_gutterPressed)
        dragGutter(dv);
    event->accept();
}

// Moves both values by the same amount and, at a range end, shifts the pair back rather than
// shrinking it. In 0 to 10 with 2 and 5 pressed, a change of 7 gives 9 and 12, which becomes 7 and
// 10.
void RangeSliderEx::dragGutter(double dv)
{
    const double span = std::abs(m_pressSecondValue - m_pressFirstValue);
    const double base = m_pressFirstValue + dv;
    double a = 0;
    double b = 0;
    if (m_from <= m_to) {
        a = std::max(m_from, base);
        b = a + span;
        if (b > m_to) {
            a = m_to - span;
            b = m_to;
        }
    } else {
        // The inverted case mirrors this: in 10 to 0 with 8 and 5 pressed, a change of -7 gives 1
        // and -2, which becomes 3 and 0.
        a = std::min(m_from, base);
        b = a - span;
        if (b < m_to) {
            b = m_to;
            a = m_to + span;
        }
    }
    if (a != m_first->value() || b != m_second->value()) {
        // The values are stored before `gutterMoved`, so its listeners can read the handles as
        // well as the arguments.
        setValues(a, b);
        emit gutterMoved(a, b);
    }
}

void RangeSliderEx::mouseReleaseEvent(QMouseEvent* event)
{
    m_first->setPressed(false);
    m_second->setPressed(false);
    setGutterPressed(false);
    // Lets a parent item, such as a Flickable, take over the mouse again.
    setKeepMouseGrab(false);
    event->accept();
}

void RangeSliderEx::hoverEnterEvent(QHoverEvent* event)
{
    setHovered(true);
    // The pointer may enter directly over a handle, so its flags are set now instead of at the
    // next move.
    hoverMoveEvent(event);
}

void RangeSliderEx::hoverMoveEvent(QHoverEvent* event)
{
    bool firstHit = false;
    bool secondHit = false;
    bool gutterHit = false;
    HitTest(event->position(), firstHit, secondHit, gutterHit);
    m_first->setHovered(firstHit);
    m_second->setHovered(secondHit);
    setGutterHovered(gutterHit);
    // Raises the handle that a press at this point would take, so the picture on top matches it.
    // Away from both handles, the last order stays.
    if (firstHit)
        lapHandles(m_first, m_second);
    else if (secondHit)
        lapHandles(m_second, m_first);
}

void RangeSliderEx::hoverLeaveEvent(QHoverEvent* event)
{
    Q_UNUSED(event);
    // No hover moves arrive once the pointer has left, so the picture flags have to be cleared
    // here.
    m_first->setHovered(false);
    m_second->setHovered(false);
    setGutterHovered(false);
    setHovered(false);
}

#include "moc_RangeSliderEx.cpp"
