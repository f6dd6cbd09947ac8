/*
 * Holds the graph's settings, its curves and the visible ranges, and lets the mouse pan and zoom
 * those ranges. The setters share one pattern: store, return if nothing changed, signal, then ask
 * for a repaint where the picture depends on the value. `m_view` keeps six bounds as min/max pairs
 * for x, left y and right y, and all index arithmetic relies on that order. The mouse handlers
 * write `m_view` directly, then send the bound signals themselves, switch auto scaling off and
 * finish with `edited`, which the setters do not send.
 */
#include "plots/GraphView.h"

#include "plots/GraphFormats.h"

#include <QJSEngine>
#include <QMouseEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

// Returns true only for a real change. The setters stop on false, which keeps two properties bound
// to each other from signalling back and forth without end.
template <typename T>
bool Store(T& slot, const T& value)
{
    if (slot == value)
        return false;
    slot = value;
    return true;
}

int RoundHalfAway(double v) { return int(std::lround(v)); }

}  // namespace

GraphView::GraphView(QQuickItem* parent) : QQuickPaintedItem(parent), m_items(true, nullptr)
{
    // The list is a member of this object, so the QML engine must not take ownership of it and
    // delete it when a script gets hold of it.
    QJSEngine::setObjectOwnership(&m_items, QJSEngine::CppOwnership);
    setAcceptedMouseButtons(Qt::LeftButton | Qt::MiddleButton);
    setFocus(true);
}

GraphView::~GraphView() = default;

void GraphView::setPlotType(EPLOT_TYPE type)
{
    if (!Store(m_plotType, type))
        return;
    emit plotTypeChanged();
    repaint();
}

void GraphView::setXAxisMode(EXAXIS_MODE mode)
{
    if (!Store(m_xAxisMode, mode))
        return;
    emit xAxisModeChanged();
    repaint();
}

void GraphView::setShowMarkers(bool on)
{
    if (!Store(m_showMarkers, on))
        return;
    emit showMarkersChanged();
    repaint();
}

void GraphView::setShowRefLine(bool on)
{
    if (!Store(m_showRefLine, on))
        return;
    emit showRefLineChanged();
    repaint();
}

void GraphView::setPlotTitle(const QString& t)
{
    if (!Store(m_plotTitle, t))
        return;
    emit plotTitleChanged();
    repaint();
}

void GraphView::setXAxisTitle(const QString& t)
{
    if (!Store(m_xAxisTitle, t))
        return;
    emit xAxisTitleChanged();
    repaint();
}

void GraphView::setYAxisLeftTitle(const QString& t)
{
    if (!Store(m_yAxisLeftTitle, t))
        return;
    emit yAxisLeftTitleChanged();
    repaint();
}

void GraphView::setYAxisRightTitle(const QString& t)
{
    if (!Store(m_yAxisRightTitle, t))
        return;
    emit yAxisRightTitleChanged();
    repaint();
}

// Parses into a copy and assigns only on success, so a malformed text leaves the old format and
// its text in force. False means either unchanged or malformed, and the callers then send no
// signal.
bool GraphView::setFormat(SAxisFormat& format, const QString& text)
{
    if (text == format.text)
        return false;
    SAxisFormat parsed{text};
    if (!ParseFormat(text.toUtf8().constData(), parsed.style, parsed.precision, parsed.extra))
        return false;
    format = parsed;
    return true;
}

void GraphView::setXAxisFormat(const QString& f)
{
    if (!setFormat(m_xFormat, f))
        return;
    emit xAxisFormatChanged();
    repaint();
}

void GraphView::setYAxisLeftFormat(const QString& f)
{
    if (!setFormat(m_leftFormat, f))
        return;
    emit yAxisLeftFormatChanged();
    repaint();
}

void GraphView::setYAxisRightFormat(const QString& f)
{
    if (!setFormat(m_rightFormat, f))
        return;
    emit yAxisRightFormatChanged();
    repaint();
}

// Each single-axis setter also signals the combined `autoScale` property, since its value depends
// on all three axes.
void GraphView::setXAutoScale(bool on)
{
    if (!Store(m_xAutoScale, on))
        return;
    emit xAutoScaleChanged();
    emit autoScaleChanged();
    repaint();
}

void GraphView::setYLeftAutoScale(bool on)
{
    if (!Store(m_yLeftAutoScale, on))
        return;
    emit yLeftAutoScaleChanged();
    emit autoScaleChanged();
    repaint();
}

void GraphView::setYRightAutoScale(bool on)
{
    if (!Store(m_yRightAutoScale, on))
        return;
    emit yRightAutoScaleChanged();
    emit autoScaleChanged();
    repaint();
}

// All three axes change before any signal goes out: a handler of the combined property that
// ran between the axes' setters would read a half-written state and write it back.
void GraphView::setAutoScale(bool on)
{
    // Three separate statements rather than one `||` chain: a chain would stop at the first axis
    // that changed and leave the others unset.
    const bool x = Store(m_xAutoScale, on), left = Store(m_yLeftAutoScale, on), right = Store(m_yRightAutoScale, on);
    if (!x && !left && !right)
        return;
    if (x)
        emit xAutoScaleChanged();
    if (left)
        emit yLeftAutoScaleChanged();
    if (right)
        emit yRightAutoScaleChanged();
    emit autoScaleChanged();
    repaint();
}

// Index 0 and 1 are the x minimum and maximum, 2 and 3 the left y pair, 4 and 5 the right y pair;
// anything else is signalled as the right maximum.
void GraphView::emitViewBound(int index)
{
    switch (index) {
    case 0:
        emit xViewMinChanged();
        break;
    case 1:
        emit xViewMaxChanged();
        break;
    case 2:
        emit yLeftViewMinChanged();
        break;
    case 3:
        emit yLeftViewMaxChanged();
        break;
    case 4:
        emit yRightViewMinChanged();
        break;
    default:
        emit yRightViewMaxChanged();
        break;
    }
}

// The index must be 0 to 5, as it is used on the array unchecked. Auto scaling is left as it is,
// unlike with a pan or zoom by mouse.
void GraphView::setViewBound(int index, double v)
{
    if (!Store(m_view[index], v))
        return;
    emitViewBound(index);
    repaint();
}

void GraphView::setRefLinePos(double v)
{
    if (!Store(m_refLinePos, v))
        return;
    emit refLinePosChanged();
    // A hidden line needs no repaint; setShowRefLine asks for one when the line is switched on.
    if (m_showRefLine)
        repaint();
}

void GraphView::setRefLineColor(const QColor& c)
{
    if (!Store(m_refLineColor, c))
        return;
    emit refLineColorChanged();
    if (m_showRefLine)
        repaint();
}

void GraphView::setXDisplayOffset(double v)
{
    if (!Store(m_xDisplayOffset, v))
        return;
    emit xDisplayOffsetChanged();
}

void GraphView::setYAutoScaleMargin(double pixels)
{
    // The value is clamped before the comparison, so setting -5 while the margin is 0 is no change
    // and sends nothing.
    if (!Store(m_yAutoScaleMargin, std::max(pixels, 0.0)))
        return;
    emit yAutoScaleMarginChanged();
    repaint();
}

void GraphView::setXInset(double pixels)
{
    if (!Store(m_xInset, std::max(pixels, 0.0)))
        return;
    emit xInsetChanged();
    repaint();
}

bool GraphView::itemsPopulatedButNoneVisible() const
{
    const QList<GraphViewItem*> all = curves();
    // none_of is true for an empty list, so the test for emptiness is what separates a graph
    // without curves from one whose curves are all hidden.
    return !all.isEmpty() && std::none_of(all.cbegin(), all.cend(), [](GraphViewItem* c) { return c->visible(); });
}

GraphViewItem* GraphView::addLineItem(QObject* ref)
{
    auto* item = new GraphViewItem(ref, nullptr);
    // Both connections are made before the item enters the list, so that no update or removal
    // request it sends from then on is missed.
    connect(item, &GraphViewItem::updated, this, &GraphView::itemUpdated);
    connect(item, &GraphViewItem::requestRemove, this, &GraphView::itemRequestRemove);
    m_items.push_back(item);
    return item;
}

// Gives the first curve made for `ref`, or null. Nothing prevents two curves with the same
// reference, as addLineItem does not look for one.
GraphViewItem* GraphView::itemWithRef(QObject* ref) const
{
    for (GraphViewItem* item : curves()) {
        if (item->ref() == ref)
            return item;
    }
    return nullptr;
}

void GraphView::removeItem(GraphViewItem* item)
{
    if (!item)
        return;
    m_items.remove(item);
    repaint();
}

void GraphView::removeAllItems()
{
    m_items.removeAll();
    repaint();
}

void GraphView::itemUpdated(GraphViewItem*)
{
    repaint();
    // An update may have changed the item's visibility, so the property is announced each time
    // without comparing it with its former value.
    emit itemsPopulatedButNoneVisibleChanged();
}

void GraphView::itemRequestRemove(GraphViewItem* item)
{
    m_items.remove(item);
    repaint();
    emit itemsPopulatedButNoneVisibleChanged();
}

// ---- Zoom and pan ----------------------------------------------------------------------------

void GraphView::mousePressEvent(QMouseEvent* event)
{
    event->accept();
    forceActiveFocus(Qt::MouseFocusReason);
    const int x = RoundHalfAway(event->position().x()), y = RoundHalfAway(event->position().y());
    // A press outside the plot frame still takes the keyboard focus but starts no drag.
    if (!m_plotRect.contains(QPointF(x, y)))
        return;
    m_dragging = true;
    m_pressX = x;
    m_pressY = y;
    // The bounds at the press are kept because every move is computed from them, not from the
    // previous move; rounding therefore does not add up over a long drag.
    std::copy(std::begin(m_view), std::end(m_view), std::begin(m_pressView));
}

void GraphView::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
    m_dragging = false;
}

void GraphView::mouseMoveEvent(QMouseEvent* event)
{
    event->accept();
    // A frame of 2 pixels or less has no scale to pan by.
    if (!m_dragging || m_plotRect.width() <= 2 || m_plotRect.height() <= 2)
        return;
    const int x = RoundHalfAway(event->position().x()), y = RoundHalfAway(event->position().y());
    // Control holds x still and Shift holds y, matching the axes the wheel zooms with the same
    // keys.
    const double dx = (event->modifiers() & Qt::ControlModifier) ? 0.0 : double(m_pressX - x);
    const double dy = (event->modifiers() & Qt::ShiftModifier) ? 0.0 : double(m_pressY - y);
    // The scale leaves out 2 pixels for the frame and, across, the inset on both sides.
    const double w = m_plotRect.width() - 2 - 2 * m_plotXInset, h = m_plotRect.height() - 2;
    // Data units per pixel. The current spans serve as well as those at the press, since a pan
    // shifts both ends of a range equally. With 200 usable pixels over 0 to 100 a pixel is 0.5, so
    // a drag of 20 to the right gives dx = -20 and the view -10 to 90: the curve follows the
    // pointer.
    const double sx = (m_view[1] - m_view[0]) / w, sL = (m_view[3] - m_view[2]) / h, sR = (m_view[5] - m_view[4]) / h;
    m_view[0] = m_pressView[0] + sx * dx;
    m_view[1] = m_pressView[1] + sx * dx;
    // The sign is opposite to that of x because pixel rows count downward while values grow
    // upward.
    m_view[2] = m_pressView[2] - sL * dy;
    m_view[3] = m_pressView[3] - sL * dy;
    m_view[4] = m_pressView[4] - sR * dy;
    m_view[5] = m_pressView[5] - sR * dy;
    // Signals wait until all six bounds are written, so a handler reading several of them sees one
    // consistent view.
    for (int i = 0; i < 6; ++i)
        emitViewBound(i);
    // All three axes leave auto scaling here, even one that a modifier holds still; the wheel
    // switches off only the axes it zooms.
    setAutoScale(false);
    emit edited();
    repaint();
}

void GraphView::wheelEvent(QWheelEvent* event)
{
    event->accept();
    const QPointF at = event->position();
    if (!m_plotRect.contains(at) || m_plotRect.width() <= 2 || m_plotRect.height() <= 2)
        return;
    // One notch of a usual wheel is 120 units: turned away from the user it gives 0.9 and narrows
    // the range, turned back 1.1 and widens it.
    const double f = 1.0 - 0.1 * event->angleDelta().y() / 120.0;
    const bool control = event->modifiers() & Qt::ControlModifier, shift = event->modifiers() & Qt::ShiftModifier;
    // No modifier zooms both, Control only y, Shift only x, both nothing.
    const bool zoomX = !control, zoomY = !shift;
    const double rx = m_plotRect.x(), ry = m_plotRect.y(), w = m_plotRect.width(), h = m_plotRect.height();
    // Scales both ends about `a`, which keeps its place on screen: 0 to 100 about 25 with 0.9
    // becomes 2.5 to 92.5. `a` is passed by value, so it is fixed before `lo` and `hi` change.
    auto zoom = [f](double& lo, double& hi, double a) {
        lo = a + (lo - a) * f;
        hi = a + (hi - a) * f;
    };
    if (zoomX)
        zoom(m_view[0], m_view[1],
            m_view[0] + (at.x() - rx - m_plotXInset) * (m_view[1] - m_view[0]) / (w - 2 - 2 * m_plotXInset));
    if (zoomY) {
        // Both y axes zoom about the same pixel height, each in its own units. The height is
        // measured from the plot's lower edge, as pixel rows count downward.
        for (int k : {2, 4})
            zoom(m_view[k], m_view[k + 1], m_view[k] + (ry + h - at.y()) * (m_view[k + 1] - m_view[k]) / (h - 2));
    }
    if (zoomX) {
        setXAutoScale(false);
        emitViewBound(0);
        emitViewBound(1);
    }
    if (zoomY) {
        setYLeftAutoScale(false);
        emitViewBound(2);
        emitViewBound(3);
        setYRightAutoScale(false);
        emitViewBound(4);
        emitViewBound(5);
    }
    emit edited();
    repaint();
}

#include "moc_GraphView.cpp"
