#pragma once
/// \file
/// `ImageView`: a light item that shows a picture through the scene graph (a texture under
/// a transform), fitted or stretched, with the same flips and quarter turns as
/// `RoiImageView`, and reports the pixel under the hovering pointer. No zoom, pan or overlay.

#include <QImage>
#include <QMatrix4x4>
#include <QPoint>
#include <QPointF>
#include <QQuickItem>
#include <QRectF>
#include <QSize>
#include <QSizeF>

#include "imageview/DocumentImageLink.h"

/// Properties change on the GUI thread; `updatePaintNode` runs on the render thread while
/// the GUI thread waits. The display rectangle is computed on the GUI thread before each
/// scene-graph update (`updateDisplayRect`), so its signal reaches bindings in order.
class ImageView : public QQuickItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage)
    /// The document whose pictures the item shows, handed over in C++ (see
    /// DocumentImageLink); null keeps the last picture.
    Q_PROPERTY(QObject* imageDocument READ imageDocument WRITE setImageDocument NOTIFY imageDocumentChanged)
    Q_PROPERTY(QPoint cursorPos READ cursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(QPointF hoverPos READ hoverPos NOTIFY hoverPosChanged)
    Q_PROPERTY(bool preserveAspectRatio READ preserveAspectRatio WRITE setPreserveAspectRatio
            NOTIFY preserveAspectRatioChanged)
    Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)
    Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
    Q_PROPERTY(int angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QSize realSize READ realSize WRITE setRealSize NOTIFY realSizeChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSize adjustedRealSize READ adjustedRealSize NOTIFY adjustedRealSizeChanged)
    Q_PROPERTY(QSize adjustedImageSize READ adjustedImageSize NOTIFY adjustedImageSizeChanged)
    Q_PROPERTY(QRectF displayRect READ displayRect NOTIFY displayRectChanged)

public:
    explicit ImageView(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    /// Always marks the texture stale, also for the same image object.
    void setImage(const QImage& image);
    QObject* imageDocument() const { return m_imageLink.document(); }
    void setImageDocument(QObject* document);
    QPoint cursorPos() const { return m_cursorPos; }
    QPointF hoverPos() const { return m_hoverPos; }
    bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    void setPreserveAspectRatio(bool value);
    bool hFlip() const { return m_hFlip; }
    void setHFlip(bool value);
    bool vFlip() const { return m_vFlip; }
    void setVFlip(bool value);
    int angle() const { return m_angle; }
    void setAngle(int value);
    QSize realSize() const { return m_realSizeSet ? m_realSize : m_image.size(); }
    void setRealSize(const QSize& value);
    QSize imageSize() const { return m_image.size(); }
    QSize adjustedRealSize() const { return m_swapAxes ? realSize().transposed() : realSize(); }
    QSize adjustedImageSize() const { return m_swapAxes ? imageSize().transposed() : imageSize(); }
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
    void cursorPosChanged();
    void hoverPosChanged();
    void preserveAspectRatioChanged();
    void hFlipChanged();
    void vFlipChanged();
    void angleChanged();
    void realSizeChanged();
    void imageSizeChanged();
    void adjustedRealSizeChanged();
    void adjustedImageSizeChanged();
    void displayRectChanged();
    void entered();
    void exited();

protected:
    QSGNode* updatePaintNode(QSGNode* oldNode, UpdatePaintNodeData* data) override;
    void updatePolish() override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;

private:
    void refold();
    void scheduleUpdate();

    QImage m_image;
    DocumentImageLink m_imageLink{[this](const QImage& image) { setImage(image); }};
    QPoint m_cursorPos;
    QPointF m_hoverPos;
    bool m_textureDirty = false;
    bool m_preserveAspectRatio = true;
    bool m_effectiveHFlip = false;
    bool m_effectiveVFlip = false;
    bool m_swapAxes = false;
    QSize m_realSize;
    bool m_realSizeSet = false;
    bool m_hFlip = false;
    bool m_vFlip = false;
    int m_angle = 0;
    QRectF m_displayRect{0.0, 0.0, 0.0, 0.0};
    bool m_pointerInside = false;
};
