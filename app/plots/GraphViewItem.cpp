/*
 * Keeps one curve's buffers, colour, flags and data range, and turns each change into signals for
 * the graph that shows it. A setter leaves at once on an equal value; otherwise it stores, emits
 * its own change signal and ends in `announce`, which passes `updated` on only while the curve can
 * be drawn. A buffer's `updated` signal arrives in `xDataUpdated` or `yDataUpdated`, which take
 * the range anew when `autoMinMax` is on and then announce. The buffers are held through QPointer,
 * so one destroyed elsewhere reads as null here.
 */
#include "plots/GraphViewItem.h"

#include "toolkit/QtTypedBuffer.h"

#include "zvk/Extremes.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The smallest and largest finite value of a buffer; false for an empty one (the range
// stays). Gaps and infinities are no values to range over: a buffer of nothing else gives NaN
// for both ends, which the graph passes over.
bool RangeOf(QtTypedBuffer* buffer, double& lo, double& hi)
{
    const uint32_t n = buffer->size();
    if (n == 0)
        return false;
    constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
    lo = hi = kNone;
    zvk::MinMax(buffer->typedData(), n, lo, hi);
    // One infinity at either end hides the finite range, so a second pass counts finite values
    // only: 1, inf, 3 gives 1 to 3.
    if (std::isinf(lo) || std::isinf(hi)) {
        lo = std::numeric_limits<double>::infinity();
        hi = -lo;
        for (uint32_t i = 0; i < n; ++i) {
            const double v = buffer->getAt(i);
            if (std::isfinite(v)) {
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        }
        // Still crossed from the start values (+inf, -inf): no finite value was met.
        if (lo > hi)
            lo = hi = kNone;
    }
    return true;
}

}  // namespace

GraphViewItem::GraphViewItem(QObject* parent) : QObject(parent) {}

GraphViewItem::GraphViewItem(QObject* ref, QObject* parent) : QObject(parent), m_ref(ref)
{
    if (ref)
        connect(ref, &QObject::destroyed, this, &GraphViewItem::refDestroyed);
}

bool GraphViewItem::drawable() const
{
    return m_valid && m_xData && m_yData && m_xData->size() == m_yData->size() && m_xData->size() != 0;
}

void GraphViewItem::announce()
{
    if (drawable())
        emit updated(this);
}

void GraphViewItem::setAxis(EAXIS axis)
{
    if (axis == m_axis)
        return;
    m_axis = axis;
    emit axisChanged();
    announce();
}

// Returns true only when an empty slot was filled, which the callers use to decide whether
// `drawableChanged` may be due. The old buffer is disconnected before the slot is overwritten;
// otherwise its updates would go on triggering this curve.
bool GraphViewItem::setBuffer(QPointer<QtTypedBuffer>& slot, QtTypedBuffer* buffer,
    void (GraphViewItem::*onUpdated)())
{
    if (buffer == slot)
        return false;
    if (slot)
        disconnect(slot, &QtTypedBuffer::updated, this, onUpdated);
    const bool hadNone = !slot;
    slot = buffer;
    if (buffer)
        connect(buffer, &QtTypedBuffer::updated, this, onUpdated);
    return hadNone;
}

void GraphViewItem::setXData(QtTypedBuffer* buffer)
{
    if (buffer == m_xData)
        return;
    const bool hadNone = setBuffer(m_xData, buffer, &GraphViewItem::xDataUpdated);
    emit xDataChaged();
    if (hadNone && drawable())
        emit drawableChanged();
    // The range is taken before the final `announce`, so a graph that repaints on it finds bounds
    // that match the new buffer.
    if (m_xData && m_autoMinMax)
        calcMinMaxX();
    announce();
}

void GraphViewItem::setYData(QtTypedBuffer* buffer)
{
    if (buffer == m_yData)
        return;
    const bool hadNone = setBuffer(m_yData, buffer, &GraphViewItem::yDataUpdated);
    emit yDataChaged();
    if (hadNone && drawable())
        emit drawableChanged();
    if (m_yData && m_autoMinMax)
        calcMinMaxY();
    announce();
}

void GraphViewItem::setColor(const QColor& color)
{
    if (color == m_color)
        return;
    m_color = color;
    emit colorChanged();
    announce();
}

bool GraphViewItem::setBound(double& slot, double v)
{
    // NaN equals nothing, itself included, so storing NaN over NaN counts as a change and signals
    // again.
    if (v == slot)
        return false;
    slot = v;
    return true;
}

void GraphViewItem::setYMin(double v)
{
    if (!setBound(m_yMin, v))
        return;
    emit yMinChanged();
    announce();
}

void GraphViewItem::setYMax(double v)
{
    if (!setBound(m_yMax, v))
        return;
    emit yMaxChanged();
    announce();
}

void GraphViewItem::setXMin(double v)
{
    if (!setBound(m_xMin, v))
        return;
    emit xMinChanged();
    announce();
}

void GraphViewItem::setXMax(double v)
{
    if (!setBound(m_xMax, v))
        return;
    emit xMaxChanged();
    announce();
}

void GraphViewItem::setAutoMinMax(bool on)
{
    if (on == m_autoMinMax)
        return;
    // Only switches what later buffer changes do; the stored range stays until the next one or a
    // direct `calcMinMax`.
    m_autoMinMax = on;
    emit autoMinMaxChanged();
    announce();
}

void GraphViewItem::setValid(bool valid)
{
    if (valid == m_valid)
        return;
    m_valid = valid;
    emit validChanged();
    if (drawable())
        emit drawableChanged();
    announce();
}

void GraphViewItem::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    emit enabledChanged();
    if (drawable())
        emit drawableChanged();
    announce();
}

void GraphViewItem::setBaseTime(quint64 t)
{
    if (t == m_baseTime)
        return;
    m_baseTime = t;
    emit baseTimeChanged();
    announce();
}

void GraphViewItem::calcMinMax()
{
    calcMinMaxX();
    calcMinMaxY();
}

void GraphViewItem::calcMinMaxX()
{
    double lo = 0.0, hi = 0.0;
    // With no buffer or an empty one the previous range is kept. The setters are used so that the
    // change signals go out.
    if (m_xData && RangeOf(m_xData, lo, hi)) {
        setXMin(lo);
        setXMax(hi);
    }
}

void GraphViewItem::calcMinMaxY()
{
    double lo = 0.0, hi = 0.0;
    if (m_yData && RangeOf(m_yData, lo, hi)) {
        setYMin(lo);
        setYMax(hi);
    }
}

void GraphViewItem::xDataUpdated()
{
    if (m_xData && m_autoMinMax)
        calcMinMaxX();
    announce();
}

void GraphViewItem::yDataUpdated()
{
    if (m_yData && m_autoMinMax)
        calcMinMaxY();
    announce();
}

void GraphViewItem::refDestroyed()
{
    // The curve only asks; it neither deletes itself nor leaves the graph on its own.
    emit requestRemove(this);
}

#include "moc_GraphViewItem.cpp"
