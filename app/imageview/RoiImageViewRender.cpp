// Drawing a frame with its ROIs without a view: the snapshot of the view's drawing state, the
// mapping over it and the renderer that exported pictures use on a document's worker.
#include "RoiImageView.h"

#include "zvk/Log.h"
#include "zvk/reduce/RoiList.h"

#include <QPaintDevice>
#include <QPainter>
#include <QRawFont>

#include <algorithm>

namespace {

// Red is in the lowest byte: 0x336699 gives red 153, green 102 and blue 51. The top byte is
// ignored and the colour is opaque.
QColor UnpackRoiColor(uint32_t word)
{
    return QColor(int(word & 0xFFu), int((word >> 8) & 0xFFu), int((word >> 16) & 0xFFu));
}

// The view's geometry whose item is the picture: in picture pixels the overlay maps as the
// snapshot mapping does, so the overlay code of the view draws the picture unchanged.
SImageViewGeometry PictureGeometry(const RoiImageView::DrawRoiSettings& s)
{
    SImageViewGeometry g;
    g.imageSize = s.imageSize;
    g.realSize = s.realSize;
    // Only the size of the rectangle goes in, so whoever draws with this geometry has to move the
    // painter to the rectangle's corner first, as DrawRois does.
    g.itemSize = s.rect.size();
    g.zoom = s.zoom;
    g.pan = s.pan;
    g.preserveAspectRatio = s.preserveAspectRatio;
    g.centerWhenStretched = s.centerWhenStretched;
    g.effectiveHFlip = s.effectiveHFlip;
    g.effectiveVFlip = s.effectiveVFlip;
    g.swapAxes = s.swapAxes;
    return g;
}

// Builds the drawing state from ROI records instead of the view's models. The editing and hover
// fields are not set here and keep their defaults.
SRoiDrawState PictureState(const RoiImageView::DrawRoiSettings& s, const zvk::reduce::CRoiList& rois,
    zvk::EUnit unit)
{
    SRoiDrawState state;
    state.geometry = PictureGeometry(s);
    state.hasRoiList = true;
    state.showRois = s.showRois;
    state.drawRoiNames = s.drawRoiNames;
    state.drawOnImageStat = s.drawOnImageStat;
    state.drawMinMaxMarkers = s.drawMinMaxMarkers;
    state.statTemperaturePrecision = s.statTemperaturePrecision;
    state.statRadiancePrecision = s.statRadiancePrecision;
    state.statCountPrecision = s.statCountPrecision;
    state.textOpacity = s.textOpacity;
    state.textPixelSize = s.textPixelSize;
    state.smallMeasurementCursors = true;
    state.unit = unit;
    state.rois.reserve(qsizetype(rois.size()));
    for (const zvk::reduce::TRoiPtr& record : rois) {
        // Null records are left out, so an index into state.rois need not match the index in the
        // list.
        if (!record)
            continue;
        SRoiDrawItem item;
        item.type = int(record->type);
        // Scaled points take precedence when a record has them; otherwise the plain points are
        // used.
        const std::vector<zvk::reduce::SPointF>& points
            = record->scaledPoints.empty() ? record->points : record->scaledPoints;
        item.points.reserve(qsizetype(points.size()));
        for (const zvk::reduce::SPointF& p : points)
            item.points.append(QPointF(p.x, p.y));
        item.color = UnpackRoiColor(record->color);
        item.name = QString::fromStdString(record->name);
        item.drawName = record->drawName;
        item.namePos = int(record->namePos);
        item.onImageStat = int(record->onImageStat);
        item.drawMinMaxMarkers = record->drawMinMaxMarkers;
        item.fovValid = record->stats.areaValid;
        item.stats = record->stats;
        state.rois.append(std::move(item));
    }
    return state;
}

}  // namespace

// Takes the live members of the view, not the copy paint() reads. The resulting rectangle is the
// size of the exported picture, starting at (0, 0).
RoiImageView::DrawRoiSettings RoiImageView::drawRoiSettings() const
{
    DrawRoiSettings s;
    s.effectiveHFlip = m_effectiveHFlip;
    s.effectiveVFlip = m_effectiveVFlip;
    s.swapAxes = m_swapAxes;
    s.preserveAspectRatio = m_preserveAspectRatio;
    s.centerWhenStretched = m_centerWhenStretched;
    s.showRois = m_showRois;
    s.drawRoiNames = m_drawRoiNames;
    s.drawMinMaxMarkers = m_drawMinMaxMarkers;
    s.drawOnImageStat = m_drawOnImageStat;
    s.textOpacity = m_textOpacity;
    s.textPixelSize = m_textPixelSize;
    s.statTemperaturePrecision = m_statTemperaturePrecision;
    s.statRadiancePrecision = m_statRadiancePrecision;
    s.statCountPrecision = m_statCountPrecision;
    s.zoom = m_zoom;
    s.pan = m_pan;
    s.imageSize = m_image.size();
    s.realSize = realSize();
    s.rect = QRectF(0.0, 0.0, width(), height());
    const QSize adjusted = adjustedImageSize();
    const double iw = adjusted.width(), ih = adjusted.height();
    const double w = width(), h = height();
    if (s.zoom != 0.0) {
        // Along an axis where the zoomed image is smaller than the item the picture is the
        // whole image, without the margin around it.
        if (w >= iw * s.zoom) {
            s.rect.setLeft(0.0);
            s.rect.setWidth(iw * s.zoom);
            s.pan.setX(0.0);
        }
        if (h >= ih * s.zoom) {
            s.rect.setTop(0.0);
            s.rect.setHeight(ih * s.zoom);
            s.pan.setY(0.0);
        }
    } else if (s.preserveAspectRatio && iw > 0 && ih > 0) {
        // fw is the width when the full height is used, fh the height when the full width is. An
        // image of 640 by 480 in an item of 1000 by 600 gives fw = 800 and fh = 750; fh is too
        // tall, so the picture becomes 800 by 600.
        const double fw = iw / ih * h, fh = ih / iw * w;
        if (fw > w)
            s.rect = QRectF(0.0, 0.0, w, fh);
        else if (fh > h)
            s.rect = QRectF(0.0, 0.0, fw, h);
        else
            s.rect = QRectF(0.0, 0.0, fw, fh);
    }
    return s;
}

// Does for a point what ApplyImageTransform does for the painter, so both have to change together
// or the ROIs drift off the frame. The settings must have non-empty sizes, as they are divisors
// here.
QPointF RoiImageView::RealToVisibleF(QPointF q, const DrawRoiSettings& s)
{
    double a = q.x(), b = q.y();
    double ra = s.realSize.width(), rb = s.realSize.height();
    double ia = s.imageSize.width(), ib = s.imageSize.height();
    // The swap comes first, because the flips below refer to the axes as shown, after the swap.
    if (s.swapAxes) {
        std::swap(a, b);
        std::swap(ra, rb);
        std::swap(ia, ib);
    }
    if (s.effectiveHFlip)
        a = ra - a;
    if (s.effectiveVFlip)
        b = rb - b;
    // Real pixels become image pixels after the flip, which was taken in real size. With a real
    // width of 640, an image width of 320, a horizontal flip, zoom 2 and no pan, x = 100 becomes
    // 540, then 270, and ends at 540.
    if (s.realSize != s.imageSize) {
        a = a * ia / ra;
        b = b * ib / rb;
    }
    if (s.zoom != 0.0)
        return QPointF(a * s.zoom - s.pan.x(), b * s.zoom - s.pan.y());
    const double w = s.rect.width(), h = s.rect.height();
    if (!s.preserveAspectRatio)
        return QPointF(a * float(w) / float(ia), b * float(h) / float(ib));
    // The image is made as large as fits without distortion. When the rectangle comes from
    // drawRoiSettings it already has the image's proportions, so the centring offset below comes
    // to about zero.
    double fw = ia / ib * h, fh = ib / ia * w;
    if (fw > w)
        fw = w;
    else
        fh = std::min(h, fh);
    QPointF result(a * fw / ia, b * fh / ib);
    if (s.centerWhenStretched)
        result += QPointF((w - fw) / 2.0, (h - fh) / 2.0);
    return result;
}

QPointF RoiImageView::RealToVisible(QPoint q, const DrawRoiSettings& settings)
{
    return RealToVisibleF(QPointF(q), settings);
}

// Paints the frame and, if wanted, its ROIs at the settings' rectangle, and leaves the painter's
// state as it found it. Returns false, with a line in the log, when nothing was drawn. A null rois
// is allowed and gives the frame alone.
bool RoiImageView::DrawRois(QPainter* painter, const QImage& image, const DrawRoiSettings& settings,
    const zvk::reduce::CRoiList* rois, zvk::EUnit unit)
{
    // Only raster images may be painted away from the GUI thread; a window or pixmap target
    // would need it.
    if (!painter || !painter->isActive() || !painter->device()
        || painter->device()->devType() != QInternal::Image) {
        zvk::logger().WriteLine("ROIs are drawn into pictures only; the painter paints on no picture.");
        return false;
    }
    // Empty sizes are turned away here because the transform and the point mapping divide by them.
    const QSize oriented = settings.swapAxes ? settings.imageSize.transposed() : settings.imageSize;
    if (image.isNull() || oriented.isEmpty() || settings.rect.isEmpty() || settings.realSize.isEmpty()) {
        zvk::logger().WriteLine("ROIs cannot be drawn: the frame or the view's snapshot is empty.");
        return false;
    }
    painter->save();
    painter->translate(settings.rect.topLeft());
    // Two levels of saving: the outer one holds the shift to the rectangle, which frame and
    // overlay share, the inner one the image transform. The inner one is undone before the
    // overlay, whose points are mapped to picture pixels already.
    painter->save();
    const SImageViewGeometry geometry = PictureGeometry(settings);
    const double zoom = RoiImageView::ApplyImageTransform(painter, geometry);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter->drawImage(QRectF(0.0, 0.0, image.width(), image.height()), image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);
    painter->restore();
    if (settings.showRois && rois) {
        const SRoiDrawState state = PictureState(settings, *rois, unit);
        // Nothing is active or hovered, so no grip needs the glyph cache; it is still the
        // caller's to free if one was made.
        QRawFont* glyphs = nullptr;
        DrawRoiOverlay(painter, state, zoom, glyphs);
        delete glyphs;
    }
    painter->restore();
    return true;
}
