// The plain image item: a texture in an image node under a transform node, and the hover
// mapping from item pixels to the recording's pixels.
#include "ImageView.h"


#include <QHoverEvent>
#include <QQuickWindow>
#include <QSGImageNode>
#include <QSGTexture>
#include <QSGTransformNode>

#include <algorithm>
#include <cmath>

ImageView::ImageView(QQuickItem* parent) : ImageItem(parent)
{
    setAcceptHoverEvents(true);
    setFlag(ItemHasContents, true);
    // Takes no presses, so clicks go on to whatever lies beneath the picture.
    setAcceptedMouseButtons(Qt::NoButton);
}

void ImageView::setImageDocument(QObject* document)
{
    // The link passes pictures to the setImage callback it was built with, so a document's picture
    // takes the same path as one set directly.
    if (m_imageLink.setDocument(document, this))
        emit imageDocumentChanged();
}

void ImageView::imageReplaced(bool)
{
    // The size flag is ignored on purpose: a picture of equal size still has other pixels to
    // upload.
    m_textureDirty = true;
}

QRectF ImageView::ComputeDisplayRect(const QSizeF& item, const QSize& adjustedImage, bool preserveAspectRatio)
{
    const double w = item.width(), h = item.height();
    if (!preserveAspectRatio)
        return QRectF(0.0, 0.0, w, h);
    const double iw = adjustedImage.width(), ih = adjustedImage.height();
    // a is the width the picture needs at full item height, b the height it needs at full item
    // width. For an 800x400 picture in a 400x300 item, a is 600, too wide, so the width 400 is
    // taken with b = 200 and the result is centred at (0, 50). A 400x400 picture gives a = 300,
    // which fits, and becomes 300x300 at (50, 0).
    const double a = iw / ih * h, b = ih / iw * w;
    const QSizeF fitted = a > w ? QSizeF(w, b) : QSizeF(a, std::min(h, b));
    // An empty picture divides 0 by 0 and yields NaN, which would otherwise spread into the node's
    // rectangle and the bindings.
    if (!std::isfinite(fitted.width()) || !std::isfinite(fitted.height()))
        return QRectF(0.0, 0.0, 0.0, 0.0);
    return QRectF((w - fitted.width()) / 2.0, (h - fitted.height()) / 2.0, fitted.width(), fitted.height());
}

QRectF ImageView::ComputeNodeRect(const QSizeF& item, const QRectF& display, bool swapAxes)
{
    if (!swapAxes)
        return display;
    // Exchanges the sides about the item's middle, which is also the middle of display. In a
    // 400x300 item, a display of (0, 50, 400, 200) gives (100, -50, 200, 400), and the quarter
    // turn then lays that exactly over display.
    return QRectF((item.width() - display.height()) / 2.0, (item.height() - display.width()) / 2.0, display.height(),
        display.width());
}

QMatrix4x4 ImageView::ComputeTransform(const QRectF& display, bool effectiveHFlip, bool effectiveVFlip, bool swapAxes)
{
    QMatrix4x4 m;
    if (!effectiveHFlip && !effectiveVFlip && !swapAxes)
        return m;
    const QPointF centre = display.center();
    const float cx = float(centre.x()), cy = float(centre.y());
    // Each call multiplies on the right, so a vertex meets them in reverse: moved to the origin,
    // turned, mirrored, moved back. Mirrors thus act on the already turned picture.
    m.translate(cx, cy);
    if (!swapAxes) {
        m.scale(effectiveHFlip ? -1.0f : 1.0f, effectiveVFlip ? -1.0f : 1.0f);
    } else {
        // The turn alone sends an offset (10, 3) to (-3, 10). Mirroring x makes that (3, 10), the
        // plain exchange of axes, so x is mirrored when there is no horizontal flip and left alone
        // when there is one.
        const float fx = effectiveHFlip ? 1.0f : -1.0f, fy = effectiveVFlip ? -1.0f : 1.0f;
        if (fx != 1.0f || fy != 1.0f)
            m.scale(fx, fy);
        m.rotate(90.0f, 0.0f, 0.0f, 1.0f);
    }
    m.translate(-cx, -cy);
    return m;
}

void ImageView::updateDisplayRect()
{
    const QRectF rect = ComputeDisplayRect(size(), adjustedImageSize(), m_preserveAspectRatio);
    const bool same = FuzzyEqualCoordinate(rect.x(), m_displayRect.x())
        && FuzzyEqualCoordinate(rect.y(), m_displayRect.y())
        && FuzzyEqualCoordinate(rect.width(), m_displayRect.width())
        && FuzzyEqualCoordinate(rect.height(), m_displayRect.height());
    // Differences of mere rounding keep the old rectangle, so bindings are not woken for nothing.
    if (same)
        return;
    m_displayRect = rect;
    emit displayRectChanged();
}

void ImageView::updatePolish()
{
    updateDisplayRect();
}

QSGNode* ImageView::updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData*)
{
    QQuickWindow* w = window();
    if (!w || m_image.isNull()) {
        // Deleting the transform takes its image node and texture along. The flag is raised
        // because the next node will start without a texture.
        delete oldNode;
        m_textureDirty = true;
        return nullptr;
    }
    auto* transform = static_cast<QSGTransformNode*>(oldNode);
    QSGImageNode* imageNode = nullptr;
    if (!transform) {
        transform = new QSGTransformNode;
        imageNode = w->createImageNode();
        imageNode->setOwnsTexture(true);
        transform->appendChildNode(imageNode);
        m_textureDirty = true;
    } else {
        // Relies on the image node being the first child, as it was appended when the transform
        // was made.
        imageNode = static_cast<QSGImageNode*>(transform->firstChild());
    }
    if (m_textureDirty) {
        // The node owns the texture: setting a new one frees the previous.
        imageNode->setTexture(w->createTextureFromImage(m_image));
        m_textureDirty = false;
    }
    imageNode->setFiltering(QSGTexture::Linear);
    // Set on every pass, since a resize, flip or turn moves the picture without needing a new
    // texture.
    imageNode->setRect(ComputeNodeRect(size(), m_displayRect, m_swapAxes));
    transform->setMatrix(ComputeTransform(m_displayRect, m_effectiveHFlip, m_effectiveVFlip, m_swapAxes));
    return transform;
}

void ImageView::hoverAt(QPointF p)
{
    const QSize real = adjustedRealSize();
    const QRectF& d = m_displayRect;
    // Scales an offset in the display rectangle to pixels: 150 of 400 with 800 pixels gives 300. A
    // zero extent gives infinity or NaN, caught before the cast to int, which would be undefined
    // for it. A negative size is raised to 0 because std::clamp needs its lower bound not above
    // its upper.
    auto axis = [](double offset, float extent, int size) {
        const double value = offset / double(extent) * size;
        if (!std::isfinite(value))
            return 0;
        return int(std::clamp(std::trunc(value), 0.0, double(std::max(size, 0))));
    };
    int x = axis(p.x() - d.x(), float(d.width()), real.width());
    int y = axis(p.y() - d.y(), float(d.height()), real.height());
    if (m_effectiveHFlip)
        x = real.width() - x;
    if (m_effectiveVFlip)
        y = real.height() - y;
    // The exchange comes last: until here x and y belong to the turned frame whose sides `real`
    // holds, while the cursor position is in the recording's own axes.
    if (m_swapAxes)
        std::swap(x, y);
    const bool inside = d.width() > 0.0 && d.height() > 0.0 && p.x() >= d.left() && p.x() <= d.right()
        && p.y() >= d.top() && p.y() <= d.bottom();
    // The bands beside a fitted picture count as outside, although the pointer is still over the
    // item. The last hover and cursor positions are kept.
    if (!inside) {
        hoverLeft();
        return;
    }
    if (!m_pointerInside) {
        m_pointerInside = true;
        emit entered();
    }
    if (!FuzzyEqualCoordinate(p.x(), m_hoverPos.x()) || !FuzzyEqualCoordinate(p.y(), m_hoverPos.y())) {
        m_hoverPos = p;
        emit hoverPosChanged();
    }
    // Small moves within one recording pixel change only the hover position.
    if (QPoint(x, y) != m_cursorPos) {
        m_cursorPos = QPoint(x, y);
        emit cursorPosChanged();
    }
}

void ImageView::hoverLeft()
{
    // Keeps entered and exited paired: a leave event after the pointer already went into a band
    // emits nothing more.
    if (!m_pointerInside)
        return;
    m_pointerInside = false;
    emit exited();
}

void ImageView::hoverEnterEvent(QHoverEvent* event)
{
    event->accept();
    hoverAt(event->position());
}

void ImageView::hoverMoveEvent(QHoverEvent* event)
{
    // A move does the same work as an enter, because the pointer may enter the item over a band
    // and reach the picture only later.
    event->accept();
    hoverAt(event->position());
}

void ImageView::hoverLeaveEvent(QHoverEvent* event)
{
    event->accept();
    hoverLeft();
}

#include "moc_ImageView.cpp"
