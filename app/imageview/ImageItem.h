#pragma once
/// \file
/// What the image items share: `ImageItem` holds one picture with its real size, flips,
/// quarter turn and fit, and the pixel under the pointer; `ZoomableImageItem` adds zoom and
/// pan. `SImageViewGeometry` is the value their mappings between item pixels ("visible") and
/// recording pixels ("real") are computed from.

#include <QImage>
#include <QList>
#include <QMetaObject>
#include <QPoint>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>

/// Everything the mappings between item pixels ("visible") and recording pixels ("real")
/// depend on. A plain value: the item builds one from its members on the GUI thread, and
/// the painting works on the copy it took then.
struct SImageViewGeometry {
    QSize imageSize;
    /// The recording's grid in its own orientation (equal to `imageSize` unless set).
    QSize realSize;
    QSizeF itemSize;
    double zoom = 0.0;
    QPointF pan;
    bool preserveAspectRatio = true;
    bool centerWhenStretched = true;
    bool effectiveHFlip = false;
    bool effectiveVFlip = false;
    bool swapAxes = false;

    QSize adjustedImageSize() const { return swapAxes ? imageSize.transposed() : imageSize; }
    QSize adjustedRealSize() const { return swapAxes ? realSize.transposed() : realSize; }

    /// Where the fitted image lies in the item in fit mode (offset and size).
    QRectF fitRect() const;
    /// `zoom`, or in fit mode the mean of the two fit scales (NaN for an empty image).
    double actualZoom() const;

    QPoint RotateFlip(QPoint p) const;
    QPointF RotateFlip(QPointF p) const;
    QPoint RotateFlipR(QPoint q) const;
    QPointF RotateFlipR(QPointF q) const;
    /// Visible pixels to real pixels of the oriented frame, before the flips and turn.
    QPointF VisibleToOrientedReal(QPointF p) const;
    QPointF VisibleToRealF(QPointF p) const;
    /// Whole real pixel under `p`; a position that maps to no finite number gives (-1, -1).
    QPoint VisibleToReal(QPointF p) const;
    QPointF RealToVisibleF(QPointF q) const;
    QPointF RealToVisible(QPoint q) const;
    /// Spans the visible corners of the first and the last pixel of `r`.
    QRectF RealToVisible(const QRect& r) const;
    QPointF BoundPan(QPointF p) const;
};

/// Folds the user's flips and quarter turn into two mirrors and an exchange of axes.
void FlipRotateToFlipSwap(bool hFlip, bool vFlip, int angle, bool& effectiveHFlip, bool& effectiveVFlip,
    bool& swapAxes);
/// `angle` reduced into (-360, 360) and truncated toward zero to a multiple of 90.
int NormalizeViewAngle(int angle);
/// Qt's fuzzy equality of doubles, also for zero (then within 1e-12).
bool FuzzyEqualCoordinate(double a, double b);

/// One picture and how it is oriented and fitted; GUI thread. Each setter stores a changed
/// value, emits its signal and schedules a polish and a repaint. How the picture is drawn
/// and how hovering sets `cursorPos` and `hoverPos` is each item's own.
class ImageItem : public QQuickPaintedItem {
    Q_OBJECT
    // A binding that has no picture to give (its source has gone) resets it to none.
    Q_PROPERTY(QImage image READ image WRITE setImage RESET resetImage)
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

public:
    explicit ImageItem(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    /// Also for the same image object: the item repaints.
    void setImage(const QImage& image);
    /// No picture: the item paints its background only.
    void resetImage() { setImage(QImage()); }
    QPoint cursorPos() const { return m_cursorPos; }
    QPointF hoverPos() const { return m_hoverPos; }
    bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    void setPreserveAspectRatio(bool value);
    bool hFlip() const { return m_hFlip; }
    void setHFlip(bool value);
    bool vFlip() const { return m_vFlip; }
    void setVFlip(bool value);
    int angle() const { return m_angle; }
    /// Takes the angle through `NormalizeViewAngle`.
    void setAngle(int value);
    QSize realSize() const { return m_realSizeSet ? m_realSize : m_image.size(); }
    /// From the first call on, the real size no longer follows the picture's.
    void setRealSize(const QSize& value);
    QSize imageSize() const { return m_image.size(); }
    QSize adjustedRealSize() const { return m_swapAxes ? realSize().transposed() : realSize(); }
    QSize adjustedImageSize() const { return m_swapAxes ? imageSize().transposed() : imageSize(); }
    bool effectiveHFlip() const { return m_effectiveHFlip; }
    bool effectiveVFlip() const { return m_effectiveVFlip; }
    bool swapAxes() const { return m_swapAxes; }

signals:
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
    void entered();
    void exited();

protected:
    /// Schedules a polish (where the items take what they draw) and a repaint.
    void repaint();
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void itemChange(ItemChange change, const ItemChangeData& value) override;
    /// After a new picture was stored and its size signals emitted, before the repaint.
    virtual void imageReplaced(bool resized) { Q_UNUSED(resized) }
    /// After a quarter turn was stored and signalled, before the repaint.
    virtual void orientationChanged() {}

    QImage m_image;
    QPoint m_cursorPos;
    QPointF m_hoverPos;
    bool m_preserveAspectRatio = true;
    QSize m_realSize;
    bool m_realSizeSet = false;
    bool m_hFlip = false;
    bool m_vFlip = false;
    int m_angle = 0;
    // The flips and turn folded by `FlipRotateToFlipSwap`, kept current by the setters.
    bool m_effectiveHFlip = false;
    bool m_effectiveVFlip = false;
    bool m_swapAxes = false;

private:
    void refold();
    /// Qt Quick gives a resting pointer its hover again only at the start of a frame, before
    /// that frame's layouts place the items, so an item they move or size (a layout change,
    /// a resized window) would not learn what now lies under the pointer until it moves.
    /// Once the item's place in the window has changed this asks for one frame more, whose
    /// hover finds the item where it now is.
    void followRestingPointer();
    /// Follows the moves of every item above this one, and of its new parents.
    void watchAncestors();

    QList<QMetaObject::Connection> m_ancestorMoves;
    bool m_restingPointerFramePending = false;
};

/// An image item with zoom and pan: zoom 0 is fit mode, any other zoom is clamped to
/// [0.1, 10] and shows the picture at that scale, moved by `pan` (item pixels, kept within
/// the picture by `BoundPan`).
class ZoomableImageItem : public ImageItem {
    Q_OBJECT
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(double actualZoom READ actualZoom NOTIFY actualZoomChanged)
    Q_PROPERTY(QPointF pan READ pan WRITE setPan NOTIFY panChanged)
    Q_PROPERTY(bool centerWhenStretched READ centerWhenStretched WRITE setCenterWhenStretched
            NOTIFY centerWhenStretchedChanged)

public:
    explicit ZoomableImageItem(QQuickItem* parent = nullptr);

    double zoom() const { return m_zoom; }
    /// Keeps the middle of the recording in place on screen; 0 returns to fit mode.
    void setZoom(double value);
    /// Clamps to [0.1, 10] (0 stays fit mode) and re-bounds the pan.
    void setZoomImpl(double value);
    double actualZoom() const { return geometry().actualZoom(); }
    QPointF pan() const { return m_pan; }
    void setPan(QPointF value);
    bool centerWhenStretched() const { return m_centerWhenStretched; }
    void setCenterWhenStretched(bool value);

    /// The current geometry as a value.
    SImageViewGeometry geometry() const;

signals:
    void zoomChanged();
    void actualZoomChanged();
    void panChanged();
    void centerWhenStretchedChanged();

protected:
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;
    void imageReplaced(bool resized) override;
    /// After a zoom change: the pointer shape may follow the mode (pan or not).
    virtual void zoomApplied() {}
    /// After the pan moved.
    virtual void panApplied() {}

    double m_zoom = 0.0;
    QPointF m_pan;
    bool m_centerWhenStretched = true;
};
