// The setters the image items share: a picture, its orientation and fit, then zoom and pan.
#include "ImageItem.h"

#include <algorithm>

ImageItem::ImageItem(QQuickItem* parent) : QQuickPaintedItem(parent) {}

// Both requests are needed. An item such as ImageView computes its display rectangle in
// updatePolish and reads it back in updatePaintNode, so update() alone would draw with the old
// rectangle.
void ImageItem::repaint()
{
    polish();
    update();
}

void ImageItem::refold()
{
    FlipRotateToFlipSwap(m_hFlip, m_vFlip, m_angle, m_effectiveHFlip, m_effectiveVFlip, m_swapAxes);
}

void ImageItem::setImage(const QImage& image)
{
    // The size is compared before m_image is overwritten, and the signals go out after, so
    // handlers already read the new picture's size.
    const bool resized = image.size() != m_image.size();
    m_image = image;
    if (resized) {
        // realSize() falls back to the picture's size only while no real size was set. After
        // setRealSize a new picture leaves it alone, and its two signals stay quiet.
        if (!m_realSizeSet) {
            emit realSizeChanged();
            emit adjustedRealSizeChanged();
        }
        emit imageSizeChanged();
        emit adjustedImageSizeChanged();
    }
    imageReplaced(resized);
    repaint();
}

void ImageItem::setPreserveAspectRatio(bool value)
{
    if (m_preserveAspectRatio == value)
        return;
    m_preserveAspectRatio = value;
    emit preserveAspectRatioChanged();
    repaint();
}

void ImageItem::setHFlip(bool value)
{
    if (m_hFlip == value)
        return;
    m_hFlip = value;
    // Folding comes before the signal, so a handler of hFlipChanged that reads the effective flips
    // finds them matching the new value.
    refold();
    emit hFlipChanged();
    repaint();
}

void ImageItem::setVFlip(bool value)
{
    if (m_vFlip == value)
        return;
    m_vFlip = value;
    refold();
    emit vFlipChanged();
    repaint();
}

void ImageItem::setAngle(int value)
{
    // The comparison uses the normalized angle: 450 becomes 90, so setting it on an item already
    // at 90 does nothing. Angles of -90 and 270 stay distinct values.
    const int angle = NormalizeViewAngle(value);
    if (angle == m_angle)
        return;
    // Kept from before refold() because the adjusted sizes change only when the axes start or stop
    // being exchanged. A half turn from 0 to 180 leaves them as they were.
    const bool swapped = m_swapAxes;
    m_angle = angle;
    refold();
    emit angleChanged();
    if (swapped != m_swapAxes) {
        emit adjustedImageSizeChanged();
        emit adjustedRealSizeChanged();
    }
    orientationChanged();
    repaint();
}

void ImageItem::setRealSize(const QSize& value)
{
    m_realSizeSet = true;
    if (m_realSize == value)
        return;
    m_realSize = value;
    emit realSizeChanged();
    emit adjustedRealSizeChanged();
    repaint();
}

void ImageItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    QQuickPaintedItem::geometryChange(newGeometry, oldGeometry);
    // A pure move needs no new drawing, but it can still put another pixel under a pointer at
    // rest, so the call below runs in both cases.
    if (newGeometry.size() != oldGeometry.size())
        repaint();
    followRestingPointer();
}

void ImageItem::itemChange(ItemChange change, const ItemChangeData& value)
{
    QQuickPaintedItem::itemChange(change, value);
    // A new parent brings a new chain of ancestors to listen to. A new window matters too, since
    // followRestingPointer does nothing while the item has none.
    if (change == ItemParentHasChanged || change == ItemSceneChange) {
        watchAncestors();
        followRestingPointer();
    }
}

void ImageItem::watchAncestors()
{
    // The old connections go first. Otherwise items of a former chain would still trigger this
    // one, and ancestors kept in the new chain would be connected twice.
    for (const QMetaObject::Connection& c : std::as_const(m_ancestorMoves))
        disconnect(c);
    m_ancestorMoves.clear();
    for (QQuickItem* above = parentItem(); above; above = above->parentItem()) {
        m_ancestorMoves << connect(above, &QQuickItem::xChanged, this, &ImageItem::followRestingPointer)
                        << connect(above, &QQuickItem::yChanged, this, &ImageItem::followRestingPointer)
                        << connect(above, &QQuickItem::parentChanged, this, [this] {
                               watchAncestors();
                               followRestingPointer();
                           });
    }
}

void ImageItem::followRestingPointer()
{
    // One pending request serves any number of moves: if five ancestors shift in one layout pass,
    // a single extra update is queued.
    if (m_restingPointerFramePending || !window())
        return;
    m_restingPointerFramePending = true;
    // Queued, so that the frame asked for comes after the one whose layouts are placing the
    // item now.
    QMetaObject::invokeMethod(this, [this] {
        // Cleared before update(), so a move that happens after this point can queue a frame of
        // its own.
        m_restingPointerFramePending = false;
        update();
    }, Qt::QueuedConnection);
}

// ---- Zoom and pan ----------------------------------------------------------------------------

ZoomableImageItem::ZoomableImageItem(QQuickItem* parent) : ImageItem(parent) {}

SImageViewGeometry ZoomableImageItem::geometry() const
{
    SImageViewGeometry g;
    g.imageSize = m_image.size();
    // Taken through realSize() and not m_realSize, so the picture's own size stands in until a
    // real size is set.
    g.realSize = realSize();
    g.itemSize = QSizeF(width(), height());
    g.zoom = m_zoom;
    g.pan = m_pan;
    g.preserveAspectRatio = m_preserveAspectRatio;
    g.centerWhenStretched = m_centerWhenStretched;
    g.effectiveHFlip = m_effectiveHFlip;
    g.effectiveVFlip = m_effectiveVFlip;
    g.swapAxes = m_swapAxes;
    return g;
}

void ZoomableImageItem::setZoomImpl(double value)
{
    // Zero is kept apart from the clamp because it means fit mode. Thus 0.05 gives 0.1 and 25
    // gives 10, and asking for 25 when the zoom is already 10 returns below without a signal.
    const double zoom = value != 0.0 ? std::clamp(value, 0.1, 10.0) : 0.0;
    if (zoom == m_zoom)
        return;
    m_zoom = zoom;
    emit zoomChanged();
    emit actualZoomChanged();
    // geometry() reads m_zoom, so the pan can be bounded for the new scale only after the zoom is
    // stored. The pan is written directly here, without the panApplied() hook that setPan calls.
    const QPointF bounded = geometry().BoundPan(m_pan);
    if (!FuzzyEqualCoordinate(bounded.x(), m_pan.x()) || !FuzzyEqualCoordinate(bounded.y(), m_pan.y())) {
        m_pan = bounded;
        emit panChanged();
    }
    repaint();
    zoomApplied();
}

void ZoomableImageItem::setZoom(double value)
{
    const QSize real = realSize();
    const QPointF middle(float(real.width() * 0.5), float(real.height() * 0.5));
    // Measured at the old zoom, so it must precede setZoomImpl. If the middle lay at x = 200 and
    // lands at 260 afterwards, before - after is -60 and the pan grows by 60 to bring it back.
    // setPan still bounds the result, so near an edge the middle may shift.
    const QPointF before = geometry().RealToVisibleF(middle);
    setZoomImpl(value);
    if (value != 0.0) {
        const QPointF after = geometry().RealToVisibleF(middle);
        setPan(m_pan - (before - after));
    }
}

void ZoomableImageItem::setPan(QPointF value)
{
    const QPointF bounded = geometry().BoundPan(value);
    // The bounded value is what gets compared, so dragging on past the limit neither emits nor
    // repaints.
    if (FuzzyEqualCoordinate(bounded.x(), m_pan.x()) && FuzzyEqualCoordinate(bounded.y(), m_pan.y()))
        return;
    m_pan = bounded;
    emit panChanged();
    // In fit mode the pan is stored and signalled but needs no repaint.
    if (m_zoom != 0.0)
        repaint();
    panApplied();
}

void ZoomableImageItem::setCenterWhenStretched(bool value)
{
    if (m_centerWhenStretched == value)
        return;
    m_centerWhenStretched = value;
    emit centerWhenStretchedChanged();
    if (m_zoom == 0.0)
        repaint();
}

void ZoomableImageItem::imageReplaced(bool resized)
{
    // In fit mode the actual zoom follows from the picture's size, so a picture of another size
    // changes it although m_zoom stays.
    if (resized)
        emit actualZoomChanged();
}

void ZoomableImageItem::geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry)
{
    ImageItem::geometryChange(newGeometry, oldGeometry);
    // The range allowed for the pan depends on the item's size, which is already the new one here,
    // so a pan that was valid before may have to be pulled in.
    setPan(geometry().BoundPan(m_pan));
    if (m_zoom == 0.0)
        emit actualZoomChanged();
    // The geometry an item copies for its paint must follow the item's size first.
    repaint();
}

#include "moc_ImageItem.cpp"
