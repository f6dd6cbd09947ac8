// The ROI overlay: outlines, handles, rotate grips, labels and the minimum and maximum
// markers, drawn in item pixels from a copied drawing state.
#include "RoiImageView.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QGlyphRun>
#include <QLocale>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRawFont>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// These free functions have no tr() of their own, so the context is fixed here. The comment
// argument keeps equal source texts apart: "N/A" is looked up separately for a missing pixel
// value, an area and a length.
QString Tr(const char* text, const char* comment = nullptr)
{
    return QCoreApplication::translate("RoiImageView", text, comment);
}

// The points of these types name pixels, not corners of an area, so DrawRoiOverlay and DrawHandles
// add half a pixel before mapping them. Both must use the same test, or the handles would slip off
// the line they belong to.
bool IsLineType(int type)
{
    return type == RoiModel::LINE || type == RoiModel::MULTI_LINE;
}

// DrawRoiOverlay asks this before drawing handles and the rotate grip, so a type that falls to the
// default, such as a freehand shape or a cursor, gets neither.
bool HasHandles(int type)
{
    switch (type) {
    case RoiModel::RECT:
    case RoiModel::SQUARE:
    case RoiModel::POLYGON:
    case RoiModel::ELLIPSE:
    case RoiModel::CIRCLE:
    case RoiModel::LINE:
    case RoiModel::MULTI_LINE:
        return true;
    default:
        return false;
    }
}

// Restores pen, brush and opacity only. The antialiasing hint and the font are left as they are,
// so a helper that turns antialiasing on has to turn it off again itself.
void ResetPen(QPainter* painter, const QColor& color)
{
    painter->setPen(QPen(color, 1));
    painter->setBrush(Qt::NoBrush);
    painter->setOpacity(1.0);
}

// Pixel box of a one-point ROI, with its ticks or crosshair lines; returns the box, which
// stands in for the bounds when the label is placed.
QRectF DrawCursorShape(QPainter* painter, const SRoiDrawState& state, const SRoiDrawItem& roi, QPointF origin,
    double zoom)
{
    // The origin is the mapped position of the ROI's one point, which is the top left corner of
    // its pixel on screen.
    const double x = origin.x(), y = origin.y();
    if (roi.type == RoiModel::MEASUREMENT_CURSOR) {
        if (zoom >= 1.5 && !state.smallMeasurementCursors) {
            // The box spans three by three image pixels around the marked one. At zoom 4 and
            // origin (100, 100) it runs from 96 to 108, while the pixel itself covers 100 to 104;
            // the four ticks are one image pixel long and start at the middle of each side, here x
            // = 102.
            const QRectF box(x - zoom, y - zoom, 3 * zoom, 3 * zoom);
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->drawRect(box);
            const double bx = box.x(), by = box.y(), z = zoom;
            painter->drawLine(QPointF(bx + 1.5 * z, by), QPointF(bx + 1.5 * z, by - z));
            painter->drawLine(QPointF(bx + 1.5 * z, by + 3 * z), QPointF(bx + 1.5 * z, by + 4 * z));
            painter->drawLine(QPointF(bx - z, by + 1.5 * z), QPointF(bx, by + 1.5 * z));
            painter->drawLine(QPointF(bx + 3 * z, by + 1.5 * z), QPointF(bx + 4 * z, by + 1.5 * z));
            painter->setRenderHint(QPainter::Antialiasing, false);
            return box;
        }
        // Below zoom 1.5, or when small cursors are asked for, the mark has a fixed size in item
        // pixels and does not grow with the zoom. The ticks start one pixel away from the box.
        const QRectF box(x - 2, y - 2, 4, 4);
        painter->drawRect(box);
        painter->drawLine(QPointF(x, y + 3), QPointF(x, y + 4));
        painter->drawLine(QPointF(x, y - 3), QPointF(x, y - 4));
        painter->drawLine(QPointF(x + 3, y), QPointF(x + 4, y));
        painter->drawLine(QPointF(x - 3, y), QPointF(x - 4, y));
        return box;
    }
    const bool large = zoom >= 1.5;
    // When zoomed in, the frame lies half an item pixel outside the image pixel so that its colour
    // stays visible: zoom 4 at (100, 100) gives 99.5 to 104.5. Otherwise a two-pixel square is
    // centred on the origin.
    const QRectF box = large ? QRectF(x - 0.5, y - 0.5, zoom + 1, zoom + 1) : QRectF(x - 1, y - 1, 2, 2);
    // The half-pixel coordinates of the large box need antialiasing; the small box is drawn
    // without it.
    painter->setRenderHint(QPainter::Antialiasing, large);
    painter->drawRect(box);
    const QPointF c = box.center();
    if (roi.type == RoiModel::CURSOR) {
        painter->drawLine(QPointF(c.x(), box.bottom()), QPointF(c.x(), box.bottom() + 3));
        painter->drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.top() - 3));
        painter->drawLine(QPointF(box.right(), c.y()), QPointF(box.right() + 3, c.y()));
        painter->drawLine(QPointF(box.left(), c.y()), QPointF(box.left() - 3, c.y()));
    } else {
        // The crosshair lines run from the sides of the box to the borders of the picture, so the
        // pixel inside the box is not drawn over.
        const QSize real = state.geometry.realSize;
        // Zoomed in, the lines end at the far border of the last pixel, otherwise on the last
        // pixel itself: for a 640 by 480 picture that is (640, 480) or (639, 479).
        const QPoint far = large ? QPoint(real.width(), real.height()) : QPoint(real.width() - 1, real.height() - 1);
        const QPointF f = state.geometry.RealToVisible(far);
        const QPointF o = state.geometry.RealToVisible(QPoint(0, 0));
        painter->drawLine(QPointF(c.x(), box.bottom()), QPointF(c.x(), f.y()));
        painter->drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), o.y()));
        painter->drawLine(QPointF(box.right(), c.y()), QPointF(f.x(), c.y()));
        painter->drawLine(QPointF(box.left(), c.y()), QPointF(o.x(), c.y()));
    }
    painter->setRenderHint(QPainter::Antialiasing, false);
    return box;
}

// Expects the pen and the empty brush that ResetPen leaves, so only the contour shows. Types
// without a case draw nothing here; the cursor types go through DrawCursorShape instead.
void DrawOutline(QPainter* painter, const SRoiDrawItem& roi, const QPolygonF& mapped)
{
    switch (roi.type) {
    case RoiModel::RECT:
    case RoiModel::POLYGON:
    case RoiModel::FREEHAND:
    case RoiModel::SQUARE:
        // drawPolygon joins the last point to the first, whereas the line types below use
        // drawPolyline and stay open.
        painter->drawPolygon(mapped, Qt::OddEvenFill);
        break;
    case RoiModel::ELLIPSE:
    case RoiModel::CIRCLE: {
        QPainterPath path;
        // An ellipse with a side of zero length has no path and is skipped, which happens at the
        // start of a drag when the four corners coincide.
        if (CalcEllipsePath(mapped, path)) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->drawPath(path);
            painter->setRenderHint(QPainter::Antialiasing, false);
        }
        break;
    }
    case RoiModel::LINE:
    case RoiModel::MULTI_LINE:
        painter->setRenderHint(QPainter::Antialiasing, true);
        painter->drawPolyline(mapped);
        painter->setRenderHint(QPainter::Antialiasing, false);
        break;
    default:
        break;
    }
}

// The mark of one box handle, from the four mapped corners. Unit vectors of a collapsed
// box are zero, so a degenerate box draws its marks on the corners instead of at NaN.
void DrawBoxMark(QPainter* painter, int identifier, const QPolygonF& p)
{
    using namespace RoiControlPoint;
    // Draws an L around the corner, five pixels outside it and with arms of ten pixels. For a
    // corner at (0, 0) with neighbours at (10, 0) and (0, 10), u is (-1, 0) and w is (0, -1), and
    // the points are (5, -5), (-5, -5) and (-5, 5). The vectors come from the sides, so the mark
    // turns with a rotated box.
    auto bracket = [&](QPointF corner, QPointF fromA, QPointF fromB) {
        const QPointF u = UnitVector(corner - fromA), w = UnitVector(corner - fromB);
        const QPointF line[3] = {corner + 5 * w - 5 * u, corner + 5 * w + 5 * u, corner + 5 * u - 5 * w};
        painter->drawPolyline(line, 3);
    };
    // Draws a ten-pixel bar parallel to the side a-b, moved five pixels outward from its middle. A
    // top side from (0, 0) to (40, 0) with the outward vector (0, -20) gives a bar from (15, -5)
    // to (25, -5).
    auto bar = [&](QPointF a, QPointF b, QPointF outward) {
        const QPointF centre = (a + b) / 2.0 + 5 * UnitVector(outward);
        const QPointF e = UnitVector(b - a);
        painter->drawLine(centre - 5 * e, centre + 5 * e);
    };
    // The corners must come in the order top left, top right, bottom right, bottom left. Another
    // order would put the marks on the wrong sides of the box.
    switch (identifier) {
    case kTopLeft: bracket(p[0], p[1], p[3]); break;
    case kTopRight: bracket(p[1], p[0], p[2]); break;
    case kBottomRight: bracket(p[2], p[3], p[1]); break;
    case kBottomLeft: bracket(p[3], p[2], p[0]); break;
    case kTop: bar(p[0], p[1], p[0] - p[3]); break;
    case kRight: bar(p[1], p[2], p[1] - p[0]); break;
    case kBottom: bar(p[2], p[3], p[3] - p[0]); break;
    case kLeft: bar(p[3], p[0], p[3] - p[2]); break;
    default: break;
    }
}

// Draws one mark per control point. Positions come from the ROI's own points, while box marks are
// built from the mapped corners, so both must describe the same shape.
void DrawHandles(QPainter* painter, const SRoiDrawState& state, const SRoiDrawItem& roi, const QPolygonF& mapped)
{
    QList<SControlPoint> controls;
    GetControlPoints(roi.type, roi.points, controls);
    const bool line = IsLineType(roi.type);
    // Box marks need four corners. Polygons and lines have a handle on each point instead and use
    // the plain square or circle below.
    const bool box = !line && roi.type != RoiModel::POLYGON && mapped.size() >= 4;
    ResetPen(painter, roi.color);
    painter->setRenderHint(QPainter::Antialiasing, false);
    for (const SControlPoint& control : controls) {
        // The same half-pixel shift as for the outline puts the handle on the middle of the line's
        // pixel.
        const QPointF position = line ? control.position + QPointF(0.5, 0.5) : control.position;
        const QPointF v = state.geometry.RealToVisibleF(position);
        // Eleven pixels leave five on each side of the pixel that holds the position, so the
        // handle has a true centre pixel.
        const QRectF r(v.x() - 5, v.y() - 5, 11, 11);
        // The first point of a line is a circle and the others are squares, so the two ends can be
        // told apart.
        const bool circular = line && control.identifier == 0;
        // The hovered handle gets a translucent patch first and its mark on top. The move handle
        // is left out, so hovering over it shows no patch.
        if (roi.hovered && control.identifier == state.hoveredControlPoint
            && control.identifier != RoiControlPoint::kMove) {
            painter->setPen(Qt::NoPen);
            painter->setBrush(roi.color);
            painter->setOpacity(0.25);
            if (circular) {
                painter->setRenderHint(QPainter::Antialiasing, true);
                painter->drawEllipse(r);
                painter->setRenderHint(QPainter::Antialiasing, false);
            } else {
                painter->drawRect(r);
            }
            // The patch changed pen, brush and opacity; without this reset the mark itself would
            // be drawn without a pen and at a quarter opacity.
            ResetPen(painter, roi.color);
        }
        // This comparison relies on the identifiers of the box's sides and corners lying below
        // kMove.
        if (box && control.identifier < RoiControlPoint::kMove) {
            DrawBoxMark(painter, control.identifier, mapped);
        } else if (control.identifier == RoiControlPoint::kMove) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->drawLine(QPointF(r.x() + 5.5, r.y()), QPointF(r.x() + 5.5, r.y() + 11));
            painter->drawLine(QPointF(r.x(), r.y() + 5.5), QPointF(r.x() + 11, r.y() + 5.5));
            painter->setRenderHint(QPainter::Antialiasing, false);
        } else if (circular) {
            painter->setRenderHint(QPainter::Antialiasing, true);
            painter->drawEllipse(r);
            painter->setRenderHint(QPainter::Antialiasing, false);
        } else {
            painter->drawRect(r);
        }
    }
}

// The font is loaded on the first call and stored through the reference, so the caller's pointer
// owns it and later calls reuse it. A font that fails to load is stored as well, so the load is
// not tried again at each repaint and the grip is just not drawn.
void DrawGrip(QPainter* painter, const SRoiDrawItem& roi, const QRectF& bounds, QRawFont*& labelFont)
{
    if (!labelFont)
        labelFont = new QRawFont(QStringLiteral(":/fonts/fontawesome-webfont.ttf"), 16, QFont::PreferDefaultHinting);
    if (!labelFont->isValid())
        return;
    const QList<quint32> glyphs = labelFont->glyphIndexesForString(QString(QChar(0xF01E)));
    // Glyph index 0 is the font's placeholder for a missing character, which should not appear as
    // a grip.
    if (glyphs.isEmpty() || glyphs.first() == 0)
        return;
    const QRectF glyphBox = labelFont->boundingRect(glyphs.first());
    // The grip takes the side away from the label, so the label position is needed here too.
    const QRectF grip = GetRotateGripRect(bounds, roi.namePos);
    QGlyphRun run;
    run.setRawFont(*labelFont);
    run.setGlyphIndexes({glyphs.first()});
    run.setPositions({QPointF(0.0, 0.0)});
    // Half of the spare room goes to each side of the 16-pixel square. The ascent is added because
    // a glyph run is placed by its baseline: a 14 by 14 glyph with an ascent of 14 is offset by
    // (1, 15).
    const QPointF at = grip.topLeft()
        + QPointF((16 - glyphBox.width()) / 2.0, (16 - glyphBox.height()) / 2.0 + labelFont->ascent());
    ResetPen(painter, roi.color);
    painter->drawGlyphRun(at, run);
}

// Builds a label of up to two lines, the name above the statistic, and sizes the box from the
// measured text before anything is painted. It leaves the painter with its own font, which the
// next label sizes again.
void DrawLabel(QPainter* painter, const SRoiDrawState& state, const SRoiDrawItem& roi, const QRectF& bounds)
{
    // The name needs both the view's switch and the ROI's own one. The statistic is decided
    // separately, so either line can appear alone.
    const bool showName = state.drawRoiNames && roi.drawName;
    if (!showName && !(state.drawOnImageStat && roi.onImageStat != RoiModel::STAT_NONE))
        return;
    QFont font = painter->font();
    // The upper limit is applied while the value is still unsigned, so a huge setting cannot turn
    // negative in the cast; the lower limit keeps the size positive, as setPixelSize requires.
    font.setPixelSize(std::max<int>(1, int(std::min<uint32_t>(state.textPixelSize, 4096))));
    painter->setFont(font);
    const QFontMetrics metrics(font);
    const QString name = showName ? roi.name : QString();
    const QString statistic = state.drawOnImageStat ? RoiImageView::StatisticText(roi, state) : QString();
    auto lineSize = [&](const QString& text) {
        // An empty line measures -1 by -1, so it cannot set the width and takes one pixel off the
        // height. A name of 60 by 14 without a statistic gives a content of 60 by 13, which
        // GetTextRect pads to a box of 72 by 17.
        if (text.isEmpty())
            return QSize(-1, -1);
        const QRect r = metrics.boundingRect(text);
        return QSize(r.width(), r.height());
    };
    const QSize nameSize = lineSize(name), statSize = lineSize(statistic);
    const QSizeF content(std::max(nameSize.width(), statSize.width()), nameSize.height() + statSize.height());
    // The picture's part of the item: the view and the worker's export, whose canvas is that
    // part, then place a label alike.
    const SImageViewGeometry& g = state.geometry;
    const QRectF picture = QRectF(g.RealToVisibleF(QPointF(0, 0)),
        g.RealToVisibleF(QPointF(g.realSize.width(), g.realSize.height()))).normalized();
    // Only the part of the picture that lies within the item counts as the view, so a label is not
    // pushed onto a spot that is scrolled away.
    const QRectF box = KeepLabelInView(GetTextRect(bounds, content, roi.namePos), bounds,
        picture.intersected(QRectF(QPointF(0, 0), g.itemSize)));

    // The text fades less than its background: an opacity of 0 still leaves alpha 100, 0.5 gives
    // 177 and 1 gives 255.
    const float alpha = 155.0f * state.textOpacity + 100.0f;
    const QColor textColor(255, 255, 255, std::clamp(int(alpha), 0, 255));
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(QPen(textColor, 1));
    painter->setBrush(QColor(0, 0, 0));
    // This opacity applies to the box and its frame. It goes back to 1 before the text is drawn,
    // otherwise the text would be faded twice.
    painter->setOpacity(std::clamp(double(state.textOpacity), 0.0, 1.0));
    painter->drawRoundedRect(box, 4, 4, Qt::AbsoluteSize);
    painter->setOpacity(1.0);
    painter->setBrush(Qt::NoBrush);
    // The padding is six pixels on the left, three on the right and two above and below. A
    // 72-pixel box leaves 63 pixels for a 60-pixel text, a little more than measured.
    const QRectF area(box.x() + 6, box.y() + 2, box.width() - 9, box.height() - 4);
    if (!name.isEmpty())
        painter->drawText(area, Qt::AlignLeft | Qt::AlignTop, name);
    // The statistic moves down by the height of the name. Without a name that height is -1, so the
    // statistic takes the first line.
    if (!statistic.isEmpty())
        painter->drawText(area.translated(0, nameSize.height()), Qt::AlignLeft | Qt::AlignTop, statistic);
    ResetPen(painter, roi.color);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// Runs after the loop over the ROIs, so the markers lie above the outlines and labels. The
// whole-image ROI is not skipped here, so it can show its extremes although it has no outline.
void DrawMinMaxMarkers(QPainter* painter, const SRoiDrawState& state)
{
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setOpacity(0.75);
    painter->setPen(QPen(QColor(255, 255, 255), 1));
    for (const SRoiDrawItem& roi : state.rois) {
        // Without a valid pixel there is no extreme to mark.
        if (!roi.drawMinMaxMarkers || roi.type == RoiModel::CURSOR || roi.type == RoiModel::CROSSHAIR
            || !roi.stats.HasValues())
            continue;
        const QPointF high = state.geometry.RealToVisible(QPoint(roi.stats.maxPosition.x, roi.stats.maxPosition.y));
        const QPointF low = state.geometry.RealToVisible(QPoint(roi.stats.minPosition.x, roi.stats.minPosition.y));
        painter->setBrush(QColor(255, 0, 0));
        // The tip of the triangle touches the pixel and the body lies above it: a maximum at (50,
        // 50) gives (50, 50), (46, 42) and (54, 42). The minimum's triangle hangs below its pixel,
        // so the two do not cover each other when both extremes fall on one pixel.
        painter->drawPolygon(QPolygonF({high, high + QPointF(-4, -8), high + QPointF(4, -8)}));
        painter->setBrush(QColor(0, 0, 255));
        painter->drawPolygon(QPolygonF({low, low + QPointF(-4, 8), low + QPointF(4, 8)}));
    }
    painter->setBrush(Qt::NoBrush);
    painter->setOpacity(1.0);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

}  // namespace

// Moves the label without resizing it. When the ROI itself is out of view the label stays put, so
// it leaves the view together with its ROI instead of sticking to the border.
QRectF KeepLabelInView(const QRectF& label, const QRectF& bounds, const QRectF& view)
{
    if (view.isEmpty() || !view.intersects(bounds) || view.contains(label))
        return label;
    // Pushed in from the edges, over the ROI's own edge if need be: the ROI's other side holds
    // its rotate grip.
    QRectF box = label;
    // The inner max keeps the upper limit from falling below the lower one, which std::clamp
    // requires. In a view from 0 to 100, a label 30 wide at 85 moves to 70; one 120 wide starts at
    // 0 and is cut off on the right.
    box.moveLeft(std::clamp(box.left(), view.left(), std::max(view.left(), view.right() - box.width())));
    box.moveTop(std::clamp(box.top(), view.top(), std::max(view.top(), view.bottom() - box.height())));
    return box;
}

// Turns the size of the text into the label's box beside the ROI. The result may lie outside the
// view; KeepLabelInView deals with that afterwards.
QRectF GetTextRect(const QRectF& bounds, const QSizeF& textSize, int namePos)
{
    const double w = textSize.width() + 12, h = textSize.height() + 4;
    const double x = bounds.x(), y = bounds.y(), bw = bounds.width(), bh = bounds.height();
    // The gap is two pixels, and rounding goes away from the ROI so that it does not shrink. With
    // y = 50.5, a height of 20 and a label 18 high, the label's top is at 30 above the ROI or at
    // 73 below it.
    const double above = std::floor(y - h - 2), below = std::ceil(y + bh + 2);
    const double middleY = std::floor(y + bh / 2 - h / 2), middleX = std::floor(x + bw / 2 - w / 2);
    switch (namePos) {
    case RoiModel::TOP: return QRectF(middleX, above, w, h);
    case RoiModel::TOP_RIGHT: return QRectF(std::ceil(x + bw - w), above, w, h);
    case RoiModel::LEFT: return QRectF(std::floor(x - w - 2), middleY, w, h);
    case RoiModel::RIGHT: return QRectF(std::ceil(x + bw + 2), middleY, w, h);
    case RoiModel::BOTTOM_LEFT: return QRectF(std::floor(x), below, w, h);
    case RoiModel::BOTTOM: return QRectF(middleX, below, w, h);
    case RoiModel::BOTTOM_RIGHT: return QRectF(std::ceil(x + bw - w), below, w, h);
    // An unknown position is treated like the top left one.
    default: return QRectF(std::floor(x), above, w, h);
    }
}

// Places the 16-pixel grip ten pixels off the side opposite the label, so 26 is the gap plus the
// grip. Bounds of (100, 100, 40, 20) with the label on top give a grip at (112, 130).
QRectF GetRotateGripRect(const QRectF& bounds, int namePos)
{
    const double x = bounds.x(), y = bounds.y(), w = bounds.width(), h = bounds.height();
    switch (namePos) {
    case RoiModel::BOTTOM_LEFT:
    case RoiModel::BOTTOM:
    case RoiModel::BOTTOM_RIGHT:
        return QRectF(x + w / 2 - 8, y - 26, 16, 16);
    case RoiModel::LEFT:
        return QRectF(x + w + 10, y + h / 2 - 8, 16, 16);
    case RoiModel::RIGHT:
        return QRectF(x - 26, y + h / 2 - 8, 16, 16);
    default:
        return QRectF(x + w / 2 - 8, y + h + 10, 16, 16);
    }
}

// Builds the ellipse from four curves that touch the middles of the box's sides, so it also
// follows a rotated box. The path is left untouched when the result is false. Only two side
// lengths are measured, so opposite sides must be equally long.
bool CalcEllipsePath(const QList<QPointF>& corners, QPainterPath& path)
{
    if (corners.size() < 4)
        return false;
    const QPointF p0 = corners[0], p1 = corners[1], p2 = corners[2], p3 = corners[3];
    const double a = std::hypot(p1.x() - p0.x(), p1.y() - p0.y());
    const double b = std::hypot(p2.x() - p1.x(), p2.y() - p1.y());
    // Written as a negated comparison so that a NaN length is rejected along with zero.
    if (!(a > 0.0) || !(b > 0.0))
        return false;
    // The factor applies to the whole side, not to half of it: a side of 100 pixels puts the
    // control points 27.6 pixels from its middle.
    constexpr double k = 0.2761423749154;
    const QPointF m01 = (p0 + p1) / 2, m12 = (p1 + p2) / 2, m23 = (p2 + p3) / 2, m30 = (p3 + p0) / 2;
    path.moveTo(m30);
    // Each curve leaves and reaches a middle point parallel to the side it touches, so
    // neighbouring curves join without a kink.
    path.cubicTo(m30 + k * b * UnitVector(p0 - p3), m01 + k * a * UnitVector(p0 - p1), m01);
    path.cubicTo(m01 + k * a * UnitVector(p1 - p0), m12 + k * b * UnitVector(p1 - p2), m12);
    path.cubicTo(m12 + k * b * UnitVector(p2 - p1), m23 + k * a * UnitVector(p2 - p3), m23);
    path.cubicTo(m23 + k * a * UnitVector(p3 - p2), m30 + k * b * UnitVector(p3 - p0), m30);
    path.closeSubpath();
    return true;
}

// The unit selects both the notation and which of the three precisions counts; an unlisted unit
// falls back to the precision for counts. Decimal separators follow the default locale.
QString RoiImageView::FormatStatDouble(zvk::EUnit unit, double value, uint temperaturePrecision,
    uint radiancePrecision, uint countsPrecision)
{
    // Precisions come from settings; more digits than a double holds say nothing.
    auto digits = [](uint precision) { return int(std::min<uint>(precision, 17)); };
    const QLocale locale;
    switch (uint32_t(unit)) {
    case 2:
    case 3:
    case 5:
        return locale.toString(value, 'f', digits(temperaturePrecision));
    case 1:
    case 4:
        return locale.toString(value, 'E', digits(radiancePrecision));
    default:
        return locale.toString(value, 'f', digits(countsPrecision));
    }
}

// Returns the text for the label's second line, or an empty string when there is nothing to show.
// DrawLabel takes an empty string to mean that the line is absent.
QString RoiImageView::StatisticText(const SRoiDrawItem& roi, const SRoiDrawState& state)
{
    const zvk::reduce::CStats& s = roi.stats;
    auto format = [&](double value) {
        return FormatStatDouble(state.unit, value, state.statTemperaturePrecision, state.statRadiancePrecision,
            state.statCountPrecision);
    };
    // QString::number ignores the locale, so these lengths, areas and positions have a decimal
    // point even where the measured values show a comma.
    auto oneDecimal = [](double value) { return QString::number(value, 'f', 1); };
    auto position = [](const zvk::SPoint& p, const QString& text) { return text.arg(p.x).arg(p.y); };
    // Over no valid pixel the pixel statistics are missing, and so are the extremes' positions.
    const bool values = s.HasValues();
    const QString none = Tr("N/A", "no valid pixel");
    auto measured = [&](double value) { return values ? format(value) : none; };
    // A single pixel has one value, so whichever statistic is chosen, the mean is shown as that
    // value and the minimum's position as its place.
    if (roi.type == RoiModel::CURSOR || roi.type == RoiModel::CROSSHAIR) {
        if (roi.onImageStat == RoiModel::STAT_NONE)
            return {};
        if (!values)
            return Tr("Value: %1").arg(none);
        return Tr("Value: %1 (%2, %3)").arg(format(s.mean)).arg(s.minPosition.x).arg(s.minPosition.y);
    }
    switch (roi.onImageStat) {
    case RoiModel::STAT_MEAN: return Tr("Mean: %1").arg(measured(s.mean));
    case RoiModel::STAT_MINIMUM:
        if (!values)
            return Tr("Min: %1").arg(none);
        return Tr("Min: %1 (%2, %3)").arg(format(s.minValue)).arg(s.minPosition.x).arg(s.minPosition.y);
    case RoiModel::STAT_MAXIMUM:
        if (!values)
            return Tr("Max: %1").arg(none);
        return Tr("Max: %1 (%2, %3)").arg(format(s.maxValue)).arg(s.maxPosition.x).arg(s.maxPosition.y);
    case RoiModel::STAT_SUM: return Tr("Sum: %1").arg(measured(s.sum));
    case RoiModel::STAT_STD_DEV: return Tr("Std. Dev.: %1").arg(measured(s.standardDeviation));
    // The count is shown as it is, even when no pixel is valid, unlike the measured values.
    case RoiModel::STAT_NUM_PIXELS: return Tr("Num Pixels: %1").arg(s.numPixels);
    // Areas and lengths depend on fovValid and not on valid pixel values, so they can be shown
    // over a region without any.
    case RoiModel::STAT_AREA:
        return Tr("Area: %1").arg(roi.fovValid ? oneDecimal(s.area) : Tr("N/A", "physical area"));
    case RoiModel::STAT_SINGLE_PIXEL_AREA:
        return Tr("Pixel Area: %1").arg(roi.fovValid ? oneDecimal(s.pixelArea) : Tr("N/A", "pixel area"));
    case RoiModel::STAT_LENGTH: {
        // A length is given only for the two line types; a closed shape shows N/A.
        const bool filled = roi.type != RoiModel::LINE && roi.type != RoiModel::MULTI_LINE;
        return Tr("Length: %1").arg(roi.fovValid && !filled ? oneDecimal(s.length) : Tr("N/A", "length"));
    }
    case RoiModel::STAT_CENTER:
        // The centre has its own validity test, because the centre can lack a value while other
        // pixels of the ROI have one.
        if (!s.HasCenter())
            return Tr("Center: %1").arg(none);
        return Tr("Center: %1 (%2, %3)")
            .arg(format(s.centerValue), oneDecimal(s.centerPosition.x), oneDecimal(s.centerPosition.y));
    case RoiModel::STAT_TOP_LEFT: return position(s.boundsMin, Tr("Top Left: (%1, %2)"));
    // The corners are those of the upright bounding box, also for a rotated ROI. Bounds from (10,
    // 20) to (50, 60) give (50, 20) as the top right.
    case RoiModel::STAT_TOP_RIGHT: return position({s.boundsMax.x, s.boundsMin.y}, Tr("Top Right: (%1, %2)"));
    case RoiModel::STAT_BOTTOM_LEFT:
        return position({s.boundsMin.x, s.boundsMax.y}, Tr("Bottom Left: (%1, %2)"));
    case RoiModel::STAT_BOTTOM_RIGHT: return position(s.boundsMax, Tr("Bottom Right: (%1, %2)"));
    default: return {};
    }
}

// Works from its arguments alone. For each ROI it maps the points once and hands the mapped points
// and their bounds to the helpers, drawing outline, handles, grip and label in that order, so a
// later ROI covers an earlier one.
void RoiImageView::DrawRoiOverlay(QPainter* painter, const SRoiDrawState& state, double zoom, QRawFont*& labelFont)
{
    // The grip is hidden during a rotation, whether it began in the rotate mode or on the grip in
    // the edit mode.
    const bool rotating = state.editInProgress
        && (state.mode == ROTATE || (state.mode == EDIT && state.editControlPoint == RoiControlPoint::kRotate));
    for (const SRoiDrawItem& roi : state.rois) {
        // An ROI without points would leave the bounds below at infinity.
        if (roi.type == RoiModel::IMAGE || roi.points.isEmpty())
            continue;
        const bool line = IsLineType(roi.type);
        QPolygonF mapped;
        mapped.reserve(roi.points.size());
        double minX = std::numeric_limits<double>::infinity(), minY = minX, maxX = -minX, maxY = -minX;
        for (const QPointF& point : roi.points) {
            const QPointF v = state.geometry.RealToVisibleF(line ? point + QPointF(0.5, 0.5) : point);
            mapped.append(v);
            minX = std::min(minX, v.x());
            minY = std::min(minY, v.y());
            maxX = std::max(maxX, v.x());
            maxY = std::max(maxY, v.y());
        }
        // The extra pixel counts the last one in: mapped points from 10 to 30 give a width of 21.
        // It also keeps the bounds of a single point from being empty, which the intersection test
        // in KeepLabelInView needs.
        QRectF bounds(minX, minY, maxX - minX + 1, maxY - minY + 1);
        ResetPen(painter, roi.color);
        if (roi.type == RoiModel::CURSOR || roi.type == RoiModel::CROSSHAIR || roi.type == RoiModel::MEASUREMENT_CURSOR)
            bounds = DrawCursorShape(painter, state, roi, bounds.topLeft(), zoom);
        else
            DrawOutline(painter, roi, mapped);
        if ((roi.active || roi.hovered) && HasHandles(roi.type)) {
            DrawHandles(painter, state, roi, mapped);
            if (!rotating)
                DrawGrip(painter, roi, bounds, labelFont);
        }
        DrawLabel(painter, state, roi, bounds);
        ResetPen(painter, roi.color);
    }
    if (state.drawMinMaxMarkers)
        DrawMinMaxMarkers(painter, state);
}

// Passing the member by reference lets DrawGrip keep the loaded font in the view between repaints.
void RoiImageView::drawROIs(QPainter* painter, double zoom)
{
    DrawRoiOverlay(painter, m_drawState, zoom, m_labelFont);
}
