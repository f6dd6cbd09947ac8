#pragma once
/// \file
/// The painted item on which the alignment wizard's points are marked: one image with zoom,
/// pan, flips and quarter turns, the points as coloured crosses that the mouse drags (all
/// of them with Ctrl), Tab selects and the arrow keys nudge.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QSize>

#include "imageview/RoiImageView.h"

/// GUI thread only. Points are in real pixels (the unrotated source image, `realSize`).
class AlignmentImageView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(QImage image READ image WRITE setImage)
    Q_PROPERTY(QPoint cursorPos READ cursorPos NOTIFY cursorPosChanged)
    Q_PROPERTY(QPointF hoverPos READ hoverPos NOTIFY hoverPosChanged)
    Q_PROPERTY(bool preserveAspectRatio READ preserveAspectRatio WRITE setPreserveAspectRatio NOTIFY
            preserveAspectRatioChanged)
    Q_PROPERTY(double zoom READ zoom WRITE setZoom NOTIFY zoomChanged)
    Q_PROPERTY(double actualZoom READ actualZoom NOTIFY actualZoomChanged)
    Q_PROPERTY(QPointF pan READ pan WRITE setPan NOTIFY panChanged)
    Q_PROPERTY(bool centerWhenStretched READ centerWhenStretched WRITE setCenterWhenStretched NOTIFY
            centerWhenStretchedChanged)
    Q_PROPERTY(bool hFlip READ hFlip WRITE setHFlip NOTIFY hFlipChanged)
    Q_PROPERTY(bool vFlip READ vFlip WRITE setVFlip NOTIFY vFlipChanged)
    Q_PROPERTY(int angle READ angle WRITE setAngle NOTIFY angleChanged)
    Q_PROPERTY(QSize realSize READ realSize WRITE setRealSize NOTIFY realSizeChanged)
    Q_PROPERTY(QSize imageSize READ imageSize NOTIFY imageSizeChanged)
    Q_PROPERTY(QSize adjustedRealSize READ adjustedRealSize NOTIFY adjustedRealSizeChanged)
    Q_PROPERTY(QSize adjustedImageSize READ adjustedImageSize NOTIFY adjustedImageSizeChanged)
    Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY pointsChanged)

public:
    explicit AlignmentImageView(QQuickItem* parent = nullptr);

    QImage image() const { return m_image; }
    void setImage(const QImage& image);
    QPoint cursorPos() const { return m_cursorPos; }
    QPointF hoverPos() const { return m_hoverPos; }
    bool preserveAspectRatio() const { return m_preserveAspectRatio; }
    void setPreserveAspectRatio(bool value);
    double zoom() const { return m_zoom; }
    void setZoom(double zoom);
    double actualZoom() const;
    QPointF pan() const { return m_pan; }
    void setPan(QPointF pan);
    bool centerWhenStretched() const { return m_centerWhenStretched; }
    void setCenterWhenStretched(bool value);
    bool hFlip() const { return m_hFlip; }
    void setHFlip(bool value);
    bool vFlip() const { return m_vFlip; }
    void setVFlip(bool value);
    int angle() const { return m_angle; }
    void setAngle(int angle);
    QSize realSize() const { return m_realSizeSet ? m_realSize : m_image.size(); }
    void setRealSize(QSize size);
    QSize imageSize() const { return m_image.size(); }
    QSize adjustedRealSize() const { return Geometry().adjustedRealSize(); }
    QSize adjustedImageSize() const { return Geometry().adjustedImageSize(); }
    QList<QPointF> points() const { return m_points; }
    void setPoints(const QList<QPointF>& points);

    Q_INVOKABLE void selectNext();
    Q_INVOKABLE void nudge(int dx, int dy);
    Q_INVOKABLE void nudgeLeft() { nudge(-1, 0); }
    Q_INVOKABLE void nudgeRight() { nudge(1, 0); }
    Q_INVOKABLE void nudgeUp() { nudge(0, -1); }
    Q_INVOKABLE void nudgeDown() { nudge(0, 1); }

    /// The index of the first point within the hit radius of real pixel `real`, or -1.
    int PointHitTest(QPoint real) const;
    /// The colour of point `index`: red, green, blue and violet, repeating past the fourth.
    static QColor PointColour(int index);
    /// The zoom one wheel notch up (`up`) or down leads to from `zoom`.
    static double WheelZoom(double zoom, double notches);
    SImageViewGeometry Geometry() const;

    void paint(QPainter* painter) override;

signals:
    void cursorPosChanged();
    void hoverPosChanged();
    void preserveAspectRatioChanged();
    void zoomChanged();
    void actualZoomChanged();
    void panChanged();
    void centerWhenStretchedChanged();
    void hFlipChanged();
    void vFlipChanged();
    void angleChanged();
    void realSizeChanged();
    void imageSizeChanged();
    void adjustedRealSizeChanged();
    void adjustedImageSizeChanged();
    void pointsChanged();
    void entered();
    void exited();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void geometryChange(const QRectF& newGeometry, const QRectF& oldGeometry) override;

private:
    void setZoomImpl(double zoom);
    void DoHoverMove(QPointF position);
    bool InsideReal(QPointF position) const;
    void StartPan(QPoint position);
    void UpdateCursor();

    QImage m_image;
    QSize m_realSize{-1, -1};
    bool m_realSizeSet = false;
    QList<QPointF> m_points;
    QList<QPointF> m_dragCopy;
    QList<QPointF> m_pressPoints;
    double m_zoom = 0.0;
    QPointF m_pan;
    bool m_preserveAspectRatio = true;
    bool m_centerWhenStretched = true;
    bool m_hFlip = false;
    bool m_vFlip = false;
    int m_angle = 0;
    bool m_hovered = false;
    QPointF m_hoverPos;
    QPoint m_cursorPos;
    int m_selected = -1;
    int m_hoveredPoint = -1;
    int m_grabbed = -1;
    bool m_dragging = false;
    bool m_panning = false;
    QPoint m_pressPosition;
    QPointF m_panAtPress;
};
