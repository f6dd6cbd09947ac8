#pragma once
/// \file
/// The painted x-y plot of the plot modules: curves on a left and a right y axis, with axis
/// titles, tick labels in the axes' number formats, zoom by the wheel and pan by dragging.

#include "plots/GraphViewItem.h"
#include "toolkit/ObjectListModel.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QQuickPaintedItem>
#include <QRectF>
#include <QString>

#include <memory>
#include <vector>

class QPainter;

/// The plot. Its curves read their buffers in place at paint time; axes that auto-scale take
/// the data range at every paint and write it back into their view bounds. GUI thread only.
class GraphView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(EPLOT_TYPE plotType READ plotType WRITE setPlotType NOTIFY plotTypeChanged)
    Q_PROPERTY(QString plotTitle READ plotTitle WRITE setPlotTitle NOTIFY plotTitleChanged)
    Q_PROPERTY(QString xAxisTitle READ xAxisTitle WRITE setXAxisTitle NOTIFY xAxisTitleChanged)
    Q_PROPERTY(QString yAxisLeftTitle READ yAxisLeftTitle WRITE setYAxisLeftTitle NOTIFY yAxisLeftTitleChanged)
    Q_PROPERTY(QString yAxisRightTitle READ yAxisRightTitle WRITE setYAxisRightTitle NOTIFY yAxisRightTitleChanged)
    Q_PROPERTY(bool showMarkers READ showMarkers WRITE setShowMarkers NOTIFY showMarkersChanged)
    Q_PROPERTY(ObjectListModel* items READ items CONSTANT)
    Q_PROPERTY(QString xAxisFormat READ xAxisFormat WRITE setXAxisFormat NOTIFY xAxisFormatChanged)
    Q_PROPERTY(QString yAxisLeftFormat READ yAxisLeftFormat WRITE setYAxisLeftFormat NOTIFY yAxisLeftFormatChanged)
    Q_PROPERTY(
        QString yAxisRightFormat READ yAxisRightFormat WRITE setYAxisRightFormat NOTIFY yAxisRightFormatChanged)
    Q_PROPERTY(bool autoScale READ autoScale WRITE setAutoScale NOTIFY autoScaleChanged)
    Q_PROPERTY(EXAXIS_MODE xAxisMode READ xAxisMode WRITE setXAxisMode NOTIFY xAxisModeChanged)
    Q_PROPERTY(bool xAutoScale READ xAutoScale WRITE setXAutoScale NOTIFY xAutoScaleChanged)
    Q_PROPERTY(bool yLeftAutoScale READ yLeftAutoScale WRITE setYLeftAutoScale NOTIFY yLeftAutoScaleChanged)
    Q_PROPERTY(bool yRightAutoScale READ yRightAutoScale WRITE setYRightAutoScale NOTIFY yRightAutoScaleChanged)
    Q_PROPERTY(double xViewMin READ xViewMin WRITE setXViewMin NOTIFY xViewMinChanged)
    Q_PROPERTY(double xViewMax READ xViewMax WRITE setXViewMax NOTIFY xViewMaxChanged)
    Q_PROPERTY(double yLeftViewMin READ yLeftViewMin WRITE setYLeftViewMin NOTIFY yLeftViewMinChanged)
    Q_PROPERTY(double yLeftViewMax READ yLeftViewMax WRITE setYLeftViewMax NOTIFY yLeftViewMaxChanged)
    Q_PROPERTY(double yRightViewMin READ yRightViewMin WRITE setYRightViewMin NOTIFY yRightViewMinChanged)
    Q_PROPERTY(double yRightViewMax READ yRightViewMax WRITE setYRightViewMax NOTIFY yRightViewMaxChanged)
    Q_PROPERTY(double refLinePos READ refLinePos WRITE setRefLinePos NOTIFY refLinePosChanged)
    Q_PROPERTY(QColor refLineColor READ refLineColor WRITE setRefLineColor NOTIFY refLineColorChanged)
    Q_PROPERTY(bool showRefLine READ showRefLine WRITE setShowRefLine NOTIFY showRefLineChanged)
    Q_PROPERTY(double xDisplayOffset READ xDisplayOffset WRITE setXDisplayOffset NOTIFY xDisplayOffsetChanged)
    Q_PROPERTY(double yAutoScaleMargin READ yAutoScaleMargin WRITE setYAutoScaleMargin NOTIFY yAutoScaleMarginChanged)
    Q_PROPERTY(double xInset READ xInset WRITE setXInset NOTIFY xInsetChanged)
    Q_PROPERTY(bool itemsPopulatedButNoneVisible READ itemsPopulatedButNoneVisible NOTIFY
            itemsPopulatedButNoneVisibleChanged)

public:
    enum EPLOT_TYPE { PLOT_LINE = 0, PLOT_BAR = 1 };
    Q_ENUM(EPLOT_TYPE)
    enum EXAXIS_MODE { XAXIS_NORMAL = 0, XAXIS_REL_TIME = 1, XAXIS_ABS_TIME = 2 };
    Q_ENUM(EXAXIS_MODE)

    explicit GraphView(QQuickItem* parent = nullptr);
    ~GraphView() override;

    EPLOT_TYPE plotType() const { return m_plotType; }
    void setPlotType(EPLOT_TYPE type);
    QString plotTitle() const { return m_plotTitle; }
    void setPlotTitle(const QString& t);
    QString xAxisTitle() const { return m_xAxisTitle; }
    void setXAxisTitle(const QString& t);
    QString yAxisLeftTitle() const { return m_yAxisLeftTitle; }
    void setYAxisLeftTitle(const QString& t);
    QString yAxisRightTitle() const { return m_yAxisRightTitle; }
    void setYAxisRightTitle(const QString& t);
    bool showMarkers() const { return m_showMarkers; }
    void setShowMarkers(bool on);
    ObjectListModel* items() { return &m_items; }

    /// An axis format and its parsed style and precision (see ParseFormat).
    struct SAxisFormat {
        QString text = QStringLiteral("%d");
        int style = 0;
        int precision = 4;
        int extra = 3;
    };
    QString xAxisFormat() const { return m_xFormat.text; }
    /// A format ParseFormat rejects is ignored: the last accepted one stays.
    void setXAxisFormat(const QString& f);
    QString yAxisLeftFormat() const { return m_leftFormat.text; }
    void setYAxisLeftFormat(const QString& f);
    QString yAxisRightFormat() const { return m_rightFormat.text; }
    void setYAxisRightFormat(const QString& f);

    bool autoScale() const { return m_xAutoScale && m_yLeftAutoScale && m_yRightAutoScale; }
    void setAutoScale(bool on);
    EXAXIS_MODE xAxisMode() const { return m_xAxisMode; }
    void setXAxisMode(EXAXIS_MODE mode);
    bool xAutoScale() const { return m_xAutoScale; }
    void setXAutoScale(bool on);
    bool yLeftAutoScale() const { return m_yLeftAutoScale; }
    void setYLeftAutoScale(bool on);
    bool yRightAutoScale() const { return m_yRightAutoScale; }
    void setYRightAutoScale(bool on);
    double xViewMin() const { return m_view[0]; }
    void setXViewMin(double v) { setViewBound(0, v); }
    double xViewMax() const { return m_view[1]; }
    void setXViewMax(double v) { setViewBound(1, v); }
    double yLeftViewMin() const { return m_view[2]; }
    void setYLeftViewMin(double v) { setViewBound(2, v); }
    double yLeftViewMax() const { return m_view[3]; }
    void setYLeftViewMax(double v) { setViewBound(3, v); }
    double yRightViewMin() const { return m_view[4]; }
    void setYRightViewMin(double v) { setViewBound(4, v); }
    double yRightViewMax() const { return m_view[5]; }
    void setYRightViewMax(double v) { setViewBound(5, v); }
    double refLinePos() const { return m_refLinePos; }
    void setRefLinePos(double v);
    QColor refLineColor() const { return m_refLineColor; }
    void setRefLineColor(const QColor& c);
    bool showRefLine() const { return m_showRefLine; }
    void setShowRefLine(bool on);
    double xDisplayOffset() const { return m_xDisplayOffset; }
    void setXDisplayOffset(double v);
    /// Pixels an auto-scaled y axis leaves between its highest and lowest values and the plot
    /// frame, so that those points and their markers show whole; 0 (the start) fits the data
    /// range to the frame. The bounds written back include the margin.
    double yAutoScaleMargin() const { return m_yAutoScaleMargin; }
    void setYAutoScaleMargin(double pixels);
    /// Pixels between the plot frame's left and right sides and the x view's ends, whatever
    /// sets the view, so that the first and last points and their markers show whole; 0 (the
    /// start) puts the view's ends on the frame. Ticks, grid, zero and reference lines, zoom
    /// and pan keep to the same scale.
    double xInset() const { return m_xInset; }
    void setXInset(double pixels);
    bool itemsPopulatedButNoneVisible() const;

    /// The plot frame inside its border, as the last paint that drew something left it.
    QRectF plotRect() const { return m_plotRect; }

    Q_INVOKABLE GraphViewItem* addLineItem(QObject* ref);
    Q_INVOKABLE GraphViewItem* itemWithRef(QObject* ref) const;
    Q_INVOKABLE void removeItem(GraphViewItem* item);
    Q_INVOKABLE void removeAllItems();

    /// Draws the plot; nothing at all when no curve is visible.
    void paint(QPainter* painter) override;
    /// `paint` at a given device pixel ratio (what decides the off-screen image).
    void paintAt(QPainter* painter, qreal devicePixelRatio);

public slots:
    void itemUpdated(GraphViewItem* item);
    void itemRequestRemove(GraphViewItem* item);

signals:
    void plotTypeChanged();
    void plotTitleChanged();
    void xAxisTitleChanged();
    void yAxisLeftTitleChanged();
    void yAxisRightTitleChanged();
    void showMarkersChanged();
    void xAxisFormatChanged();
    void yAxisLeftFormatChanged();
    void yAxisRightFormatChanged();
    void autoScaleChanged();
    void xAxisModeChanged();
    void xAutoScaleChanged();
    void yLeftAutoScaleChanged();
    void yRightAutoScaleChanged();
    void xViewMinChanged();
    void xViewMaxChanged();
    void yLeftViewMinChanged();
    void yLeftViewMaxChanged();
    void yRightViewMinChanged();
    void yRightViewMaxChanged();
    void refLinePosChanged();
    void refLineColorChanged();
    void showRefLineChanged();
    void xDisplayOffsetChanged();
    void yAutoScaleMarginChanged();
    void xInsetChanged();
    void itemsPopulatedButNoneVisibleChanged();
    void edited();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    struct SPaint;
    void repaint() { update(); }
    void setViewBound(int index, double v);
    void emitViewBound(int index);
    bool setFormat(SAxisFormat& format, const QString& text);
    QList<GraphViewItem*> curves() const { return m_items.toList<GraphViewItem>(); }

    // Painting steps (GraphViewPainting.cpp).
    bool ranges(SPaint& p);
    void layout(SPaint& p, QPainter* painter);
    void fitXLabels(SPaint& p);
    void fitTitles(SPaint& p);
    void ticks(SPaint& p);
    void titles(SPaint& p, QPainter* painter);
    void labels(SPaint& p, QPainter* painter);
    void bands(SPaint& p, QPainter* target);
    void lines(SPaint& p, QPainter* target);
    void lineCurve(SPaint& p, QPainter* target, GraphViewItem* curve);
    void bars(SPaint& p, QPainter* painter);
    void finish(SPaint& p);

    ObjectListModel m_items;
    EPLOT_TYPE m_plotType = PLOT_LINE;
    EXAXIS_MODE m_xAxisMode = XAXIS_NORMAL;
    QString m_plotTitle, m_xAxisTitle, m_yAxisLeftTitle, m_yAxisRightTitle;
    bool m_showMarkers = true;
    SAxisFormat m_xFormat, m_leftFormat, m_rightFormat;
    bool m_xAutoScale = true, m_yLeftAutoScale = true, m_yRightAutoScale = true;
    // x min, x max, left min, left max, right min, right max.
    double m_view[6] = {0, 0, 0, 0, 0, 0};
    bool m_showRefLine = false;
    double m_refLinePos = 0.0;
    QColor m_refLineColor = QColor(192, 192, 192);
    double m_xDisplayOffset = 0.0;
    double m_yAutoScaleMargin = 0.0;
    double m_xInset = 0.0;
    QRectF m_plotRect;
    // The x inset the last paint that drew something used, which zoom and pan scale by.
    double m_plotXInset = 0.0;
    bool m_dragging = false;
    int m_pressX = 0, m_pressY = 0;
    double m_pressView[6] = {0, 0, 0, 0, 0, 0};
    // Reused from paint to paint.
    std::vector<double> m_xGrid, m_yGrid;
    std::vector<QPointF> m_points;
    std::unique_ptr<QImage> m_image;
};
