#pragma once
/// \file
/// `ImageView`: a light item that shows a picture through the scene graph (a texture under
/// a transform), fitted or stretched, with the same flips and quarter turns as
/// `RoiImageView`, and reports the pixel under the hovering pointer. No zoom, pan or overlay.

#include <QImage>
#include <QMatrix4x4>
#include <QPoint>
#include <QPointF>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "imageview/DocumentImageLink.h"
#include "imageview/ImageItem.h"

/// Properties change on the GUI thread; `updatePaintNode` runs on the render thread while
/// the GUI thread waits. The display rectangle is computed on the GUI thread before each
/// scene-graph update (`updateDisplayRect`), so its signal reaches bindings in order.
class ImageView : public ImageItem {
    Q_OBJECT
    /// The document whose pictures the item shows, handed over in C++ (see
    /// DocumentImageLink); null keeps the last picture.
    Q_PROPERTY(QObject* imageDocument READ imageDocument WRITE setImageDocument NOTIFY imageDocumentChanged)
    Q_PROPERTY(QRectF displayRect READ displayRect NOTIFY displayRectChanged)

public:
    explicit ImageView(QQuickItem* parent = nullptr);

    QObject* imageDocument() const { return m_imageLink.document(); }
    void setImageDocument(QObject* document);
    QRectF displayRect() const { return m_displayRect; }
    bool textureDirty() const { return m_textureDirty; }

    /// Where a picture of `adjustedImage` shows in an item of `item` size: fitted and
    /// centred, or the whole item.
    static QRectF ComputeDisplayRect(const QSizeF& item, const QSize& adjustedImage, bool preserveAspectRatio);
    /// The image node's rectangle: `display` with its sides exchanged when the axes swap.
    static QRectF ComputeNodeRect(const QSizeF& item, const QRectF& display, bool swapAxes);
    /// The turn and mirrors about the middle of `display` that bring the node into place.
    static QMatrix4x4 ComputeTransform(const QRectF& display, bool effectiveHFlip, bool effectiveVFlip, bool swapAxes);

    /// Recomputes `displayRect` from the current size and orientation; emits its signal
    /// on a change. Runs before every scene-graph update.
    void updateDisplayRect();
    /// The hover step for an item position (what a hover enter or move does).
    void hoverAt(QPointF position);
    /// What leaving does: `exited` when the pointer was inside.
    void hoverLeft();

signals:
    void imageDocumentChanged();
    void displayRectChanged();

protected:
    /// A texture node of its own, not the painted item's: `paint` is never called.
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void paint(QPainter*) override {}
    /// Marks the texture stale, also for the same image object.
    void imageReplaced(bool resized) override;
    void updatePolish() override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    DocumentImageLink m_imageLink{[this](const QImage& image) { setImage(image); }};
    bool m_textureDirty = false;
    QRectF m_displayRect{0.0, 0.0, 0.0, 0.0};
    bool m_pointerInside = false;
};
