#pragma once
/// \file
/// The painted item on which the alignment wizard's points are marked: one image with zoom,
/// pan, flips and quarter turns, the points as coloured crosses that the mouse drags (all
/// of them with Ctrl), Tab selects and the arrow keys nudge.

#include <QImage>
#include <QList>
#include <QPointF>
#include <QSize>

#include "imageview/ImageItem.h"

/// GUI thread only. Points are in real pixels (the unrotated source image, `realSize`).
class AlignmentImageView : public ZoomableImageItem {
    Q_OBJECT
    Q_PROPERTY(QList<QPointF> points READ points WRITE setPoints NOTIFY pointsChanged)

public:
    explicit AlignmentImageView(QQuickItem* parent = nullptr);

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
    SImageViewGeometry Geometry() const { return geometry(); }

    void paint(QPainter* painter) override;

signals:
    void pointsChanged();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void hoverEnterEvent(QHoverEvent* event) override;
    void hoverMoveEvent(QHoverEvent* event) override;
    void hoverLeaveEvent(QHoverEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void zoomApplied() override { UpdateCursor(); }

private:
    void DoHoverMove(QPointF position);
    bool InsideReal(QPointF position) const;
    void StartPan(QPoint position);
    void UpdateCursor();

    QList<QPointF> m_points;
    QList<QPointF> m_dragCopy;
    QList<QPointF> m_pressPoints;
    bool m_hovered = false;
    int m_selected = -1;
    int m_hoveredPoint = -1;
    int m_grabbed = -1;
    bool m_dragging = false;
    bool m_panning = false;
    QPoint m_pressPosition;
    QPointF m_panAtPress;
};
