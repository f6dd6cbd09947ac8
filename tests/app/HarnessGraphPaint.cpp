/*
 * Paints a graph into memory, so that a check can ask where its texts and curves landed. A paint
 * device lends QPainter an engine that keeps texts, polygon vertices and ellipses and drops the
 * other primitives. Each kept shape is mapped by the painter's current transform into the
 * coordinates of the item. A separate check then holds one recorded text against the item's bounds
 * and its clip.
 */
#include "HarnessGraphPaint.h"

#include "plots/GraphView.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QScreen>

namespace harness {

namespace {

// Keeps what the painter hands it and draws nothing.
class CRecordingEngine : public QPaintEngine {
public:
    explicit CRecordingEngine(SGraphPaint& out) : QPaintEngine(QPaintEngine::AllFeatures), m_out(out) {}
    // QPainter becomes active only if this returns true.
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    // Nothing is stored here: the draw calls ask painter() for the transform and clip in force at
    // that moment.
    void updateState(const QPaintEngineState&) override {}
    Type type() const override { return QPaintEngine::User; }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawImage(const QRectF&, const QImage&, const QRectF&, Qt::ImageConversionFlags) override {}
    void drawPath(const QPainterPath&) override {}
    void drawRects(const QRectF*, int) override {}
    void drawLines(const QLineF*, int) override {}
    void drawPoints(const QPointF*, int) override {}

    void drawTextItem(const QPointF& p, const QTextItem& item) override
    {
        const QTransform t = painter()->transform();
        SGraphPaint::SText text;
        text.text = item.text();
        // `p` lies on the baseline, so the top is one ascent higher: p (10, 50), ascent 12,
        // descent 3 and width 40 give a box from (10, 38) to (50, 53) before mapping.
        text.box = t.mapRect(QRectF(p.x(), p.y() - item.ascent(), item.width(), item.ascent() + item.descent()));
        if (painter()->hasClipping())
            text.clip = t.mapRect(painter()->clipBoundingRect());
        // Moving and scaling leave m12 at 0; a quarter turn makes it 1 or -1.
        text.turned = t.m12() != 0.0;
        // -1 when the font's size was set in points.
        text.pixelSize = item.font().pixelSize();
        m_out.texts.append(text);
    }
    // The mode is ignored, so open polylines and filled polygons both add their vertices.
    void drawPolygon(const QPointF* points, int count, PolygonDrawMode) override
    {
        const QTransform t = painter()->transform();
        for (int i = 0; i < count; ++i)
            m_out.curvePoints.append(t.map(points[i]));
    }
    void drawEllipse(const QRectF& r) override
    {
        const QRectF mapped = painter()->transform().mapRect(r);
        m_out.markers.append(mapped);
        m_out.curvePoints.append(mapped.center());
    }

private:
    SGraphPaint& m_out;
};

class CRecordingDevice : public QPaintDevice {
public:
    CRecordingDevice(SGraphPaint& out, QSize size) : m_engine(out), m_size(size) {}
    QPaintEngine* paintEngine() const override { return &m_engine; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        const QScreen* screen = QGuiApplication::primaryScreen();
        const int dpi = screen ? qRound(screen->logicalDotsPerInch()) : 96;
        switch (m) {
        case PdmWidth: return m_size.width();
        case PdmHeight: return m_size.height();
        // Whole-number millimetres: 960 px at 96 dpi give 960 * 254 / 960 = 254.
        case PdmWidthMM: return m_size.width() * 254 / (10 * dpi);
        case PdmHeightMM: return m_size.height() * 254 / (10 * dpi);
        case PdmNumColors: return 0;
        case PdmDepth: return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY: return dpi;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return int(devicePixelRatioFScale());
        }
        return 0;
    }

private:
    // Mutable because the const paintEngine() hands out a non-const pointer.
    mutable CRecordingEngine m_engine;
    QSize m_size;
};

}  // namespace

// `graph` must not be null.
SGraphPaint recordGraphPaint(GraphView* graph)
{
    SGraphPaint out;
    out.bounds = QRectF(0, 0, graph->width(), graph->height());
    // The engine writes into `out` by reference, so `out` is declared first and outlives the
    // device.
    CRecordingDevice device(out, out.bounds.size().toSize());
    QPainter painter(&device);
    graph->paintAt(&painter, 1.0);
    painter.end();
    out.plotRect = graph->plotRect();
    return out;
}

QString cutOf(const SGraphPaint::SText& text, const QRectF& bounds)
{
    // Half a pixel for the rounding of the boxes.
    const QRectF box = text.box.adjusted(0.5, 0.5, -0.5, -0.5);
    // With bounds starting at 0, a box whose left is -0.4 shrinks to 0.1 and passes, while -0.6
    // shrinks to -0.1 and is reported.
    if (!bounds.contains(box))
        return QString("\"%1\" leaves the graph (%2, %3 to %4, %5)")
            .arg(text.text).arg(text.box.left()).arg(text.box.top()).arg(text.box.right()).arg(text.box.bottom());
    if (!text.clip.isNull() && !text.clip.contains(box))
        return QString("\"%1\" is cut by its clip (%2, %3 to %4, %5 in %6, %7 to %8, %9)")
            .arg(text.text).arg(text.box.left()).arg(text.box.top()).arg(text.box.right()).arg(text.box.bottom())
            .arg(text.clip.left()).arg(text.clip.top()).arg(text.clip.right()).arg(text.clip.bottom());
    return QString();
}

}  // namespace harness
