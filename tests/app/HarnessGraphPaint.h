// What one paint of a graph draws, read through a paint device of the harness's own: the
// texts with the boxes they take and the clip they are drawn under, and the points of the
// curves, all in the graph item's coordinates.
#pragma once

#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>

class GraphView;

namespace harness {

struct SGraphPaint {
    struct SText {
        QString text;
        /// The text's box from its baseline, ascent, descent and advance.
        QRectF box;
        /// The clip it is drawn under; null when there is none.
        QRectF clip;
        /// Drawn turned by a quarter, as the y-axis titles and the x labels are.
        bool turned = false;
        /// The pixel size of the font it is drawn in.
        int pixelSize = 0;
    };
    QList<SText> texts;
    /// The vertices of the curves' lines and the centres of their markers.
    QList<QPointF> curvePoints;
    /// The markers' rectangles.
    QList<QRectF> markers;
    /// The graph's item rectangle and its plot frame after the paint.
    QRectF bounds;
    QRectF plotRect;

};

/// Paints `graph` once, as the window does at a device pixel ratio of 1, and records it.
SGraphPaint recordGraphPaint(GraphView* graph);

/// Why a recorded text does not read whole (empty when it does): out of the item, or cut by
/// its clip.
QString cutOf(const SGraphPaint::SText& text, const QRectF& bounds);

}  // namespace harness
