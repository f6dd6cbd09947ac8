#pragma once
/// \file
/// One curve of a `GraphView`: two typed buffers of x and y values owned by the caller, the
/// axis it belongs to, its colour and its data range.

#include <QColor>
#include <QObject>
#include <QPointer>

#include <cstdint>

#include "toolkit/QtTypedBuffer.h"

/// A curve of the graph. It reads its buffers in place and follows their `updated` signals;
/// it is drawable once `valid` is set and both buffers hold the same, non-zero number of
/// values. GUI thread only.
class GraphViewItem : public QObject {
    Q_OBJECT
    Q_PROPERTY(EAXIS axis READ axis WRITE setAxis NOTIFY axisChanged)
    Q_PROPERTY(QtTypedBuffer* xData READ xData WRITE setXData NOTIFY xDataChaged)
    Q_PROPERTY(QtTypedBuffer* yData READ yData WRITE setYData NOTIFY yDataChaged)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)
    Q_PROPERTY(double yMin READ yMin WRITE setYMin NOTIFY yMinChanged)
    Q_PROPERTY(double yMax READ yMax WRITE setYMax NOTIFY yMaxChanged)
    Q_PROPERTY(double xMin READ xMin WRITE setXMin NOTIFY xMinChanged)
    Q_PROPERTY(double xMax READ xMax WRITE setXMax NOTIFY xMaxChanged)
    Q_PROPERTY(bool autoMinMax READ autoMinMax WRITE setAutoMinMax NOTIFY autoMinMaxChanged)
    Q_PROPERTY(QObject* ref READ ref CONSTANT)
    Q_PROPERTY(bool valid READ valid WRITE setValid NOTIFY validChanged)
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool drawable READ drawable NOTIFY drawableChanged)
    Q_PROPERTY(quint64 baseTime READ baseTime WRITE setBaseTime NOTIFY baseTimeChanged)

public:
    enum EAXIS { AXIS_LEFT = 0, AXIS_RIGHT = 1 };
    Q_ENUM(EAXIS)

    explicit GraphViewItem(QObject* parent = nullptr);
    /// A curve standing for `ref`: it asks to be removed when `ref` is destroyed.
    GraphViewItem(QObject* ref, QObject* parent);

    EAXIS axis() const { return m_axis; }
    void setAxis(EAXIS axis);
    QtTypedBuffer* xData() const { return m_xData; }
    void setXData(QtTypedBuffer* buffer);
    QtTypedBuffer* yData() const { return m_yData; }
    void setYData(QtTypedBuffer* buffer);
    QColor color() const { return m_color; }
    void setColor(const QColor& color);
    /// The data range over the finite values; NaN at both ends when there is none (a curve of
    /// gaps only), which the graph's ranging passes over.
    double yMin() const { return m_yMin; }
    void setYMin(double v);
    double yMax() const { return m_yMax; }
    void setYMax(double v);
    double xMin() const { return m_xMin; }
    void setXMin(double v);
    double xMax() const { return m_xMax; }
    void setXMax(double v);
    bool autoMinMax() const { return m_autoMinMax; }
    void setAutoMinMax(bool on);
    QObject* ref() const { return m_ref; }
    bool valid() const { return m_valid; }
    void setValid(bool valid);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// Valid, both buffers set, of one non-zero length.
    bool drawable() const;
    /// Drawable and enabled.
    bool visible() const { return drawable() && m_enabled; }
    quint64 baseTime() const { return m_baseTime; }
    void setBaseTime(quint64 t);

    Q_INVOKABLE void calcMinMax();
    Q_INVOKABLE void calcMinMaxX();
    Q_INVOKABLE void calcMinMaxY();

    /// Written by painting: this curve's base time after the earliest visible one, and the
    /// index range in view (-1 when none).
    quint64 timeOffset = 0;
    int32_t firstVisible = -1;
    int32_t lastVisible = -1;

public slots:
    void xDataUpdated();
    void yDataUpdated();
    void refDestroyed();

signals:
    void axisChanged();
    void xDataChaged();
    void yDataChaged();
    void colorChanged();
    void yMinChanged();
    void yMaxChanged();
    void xMinChanged();
    void xMaxChanged();
    void autoMinMaxChanged();
    void validChanged();
    void enabledChanged();
    void drawableChanged();
    void baseTimeChanged();
    void updated(GraphViewItem* item);
    void requestRemove(GraphViewItem* item);

private:
    void announce();
    bool setBuffer(QPointer<QtTypedBuffer>& slot, QtTypedBuffer* buffer, void (GraphViewItem::*onUpdated)());
    bool setBound(double& slot, double v);

    EAXIS m_axis = AXIS_LEFT;
    QPointer<QtTypedBuffer> m_xData;
    QPointer<QtTypedBuffer> m_yData;
    QColor m_color;
    double m_xMin = 0.0, m_xMax = 0.0, m_yMin = 0.0, m_yMax = 0.0;
    bool m_autoMinMax = true;
    QObject* m_ref = nullptr;
    bool m_valid = false;
    bool m_enabled = true;
    quint64 m_baseTime = 0;
};
