// Painting: the frame through the view's transform, then one overlay (bad-pixel picker,
// PIP editor or the ROIs) and the auto-focus rectangle. Reads only the copied drawing
// state, since it may run on the render thread.
#include "RoiImageView.h"

#include <QPainter>
#include <QTransform>

namespace {

// Draws in item coordinates; scale is the number of item pixels per image pixel, as
// ApplyImageTransform returned it.
void DrawPickerBox(QPainter* painter, const SRoiDrawState& state, double scale)
{
    const QPointF v = state.geometry.RealToVisible(state.badPixelCursor);
    const bool large = scale >= 1.5;
    // The enlarged box lies half a pixel outside the picture pixel, so that its line surrounds the
    // pixel without covering it: at scale 8 and v.x() = 100 it runs from 99.5 to 108.5. Below 1.5
    // a pixel is too small to frame, and a fixed box of 2 by 2 marks the spot.
    const QRectF box
        = large ? QRectF(v.x() - 0.5, v.y() - 0.5, scale + 1, scale + 1) : QRectF(v.x() - 1, v.y() - 1, 2, 2);
    painter->setRenderHint(QPainter::Antialiasing, large);
    painter->setPen(QPen(QColor(0, 0, 255), 1));
    painter->setBrush(Qt::NoBrush);
    painter->drawRect(box);
    const QPointF c = box.center();
    painter->drawLine(QPointF(c.x(), box.bottom()), QPointF(c.x(), box.bottom() + 3));
    painter->drawLine(QPointF(c.x(), box.top()), QPointF(c.x(), box.top() - 3));
    painter->drawLine(QPointF(box.right(), c.y()), QPointF(box.right() + 3, c.y()));
    painter->drawLine(QPointF(box.left(), c.y()), QPointF(box.left() - 3, c.y()));
    painter->setRenderHint(QPainter::Antialiasing, false);
}

void DrawPipEditor(QPainter* painter, const SRoiDrawState& state)
{
    using namespace RoiControlPoint;
    const QRect& pip = state.pipRoi;
    const SImageViewGeometry& g = state.geometry;
    // All four corners are mapped one by one, because a mirrored or turned view puts the picture's
    // top left corner elsewhere on the screen. The outline needs only the normalized rectangle,
    // but the grip below must light up at the corner its identifier names.
    const QPointF topLeft = g.RealToVisible(QPoint(pip.left(), pip.top()));
    const QPointF bottomRight = g.RealToVisible(QPoint(pip.right(), pip.bottom()));
    const QPointF topRight = g.RealToVisible(QPoint(pip.right(), pip.top()));
    const QPointF bottomLeft = g.RealToVisible(QPoint(pip.left(), pip.bottom()));
    const QRectF r = QRectF(topLeft, bottomRight).normalized();
    painter->setPen(QPen(QColor(255, 255, 255), 1));
    painter->setBrush(Qt::NoBrush);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->drawLine(QPointF(r.left() - 5, r.top()), QPointF(r.right() + 5, r.top()));
    painter->drawLine(QPointF(r.left() - 5, r.bottom()), QPointF(r.right() + 5, r.bottom()));
    painter->drawLine(QPointF(r.left(), r.top() - 5), QPointF(r.left(), r.bottom() + 5));
    painter->drawLine(QPointF(r.right(), r.top() - 5), QPointF(r.right(), r.bottom() + 5));
    painter->setRenderHint(QPainter::Antialiasing, false);

    // While dragging, the grabbed handle stays lit even if the pointer has left it.
    const int handle = state.editInProgress ? state.editControlPoint : state.hoveredControlPoint;
    painter->setPen(Qt::NoPen);
    painter->setBrush(QColor(255, 255, 255));
    painter->setOpacity(0.25);
    const QPointF* corner = nullptr;
    switch (handle) {
    case kTopLeft: corner = &topLeft; break;
    case kTopRight: corner = &topRight; break;
    case kBottomLeft: corner = &bottomLeft; break;
    case kBottomRight: corner = &bottomRight; break;
    default: break;
    }
    if (corner)
        painter->drawRect(QRectF(corner->x() - 5, corner->y() - 5, 10, 10));
    // An edit in progress fills the whole rectangle, also when a corner is being dragged, in
    // addition to that corner's square.
    if (state.editInProgress || handle == kMove)
        painter->drawRect(r);
    // The painter was restored before this call, so nothing later undoes the opacity: left at 0.25
    // it would also fade the auto-focus rectangle.
    painter->setOpacity(1.0);
    painter->setBrush(Qt::NoBrush);
}

}  // namespace

// Changes the painter so that image pixels can be drawn directly, and returns the item pixels per
// image pixel. The caller saves and restores the painter, and makes sure the image is not empty,
// since fit mode divides by its size.
double RoiImageView::ApplyImageTransform(QPainter* painter, const SImageViewGeometry& g)
{
    const QSize image = g.adjustedImageSize();
    double scale;
    if (g.zoom != 0.0) {
        // The translation comes before the scale, which keeps the pan in item pixels whatever the
        // zoom.
        painter->translate(-g.pan.x(), -g.pan.y());
        painter->scale(g.zoom, g.zoom);
        scale = g.zoom;
    } else {
        const QRectF fit = g.fitRect();
        const double sx = fit.width() / image.width(), sy = fit.height() / image.height();
        if (g.preserveAspectRatio && g.centerWhenStretched)
            painter->translate(fit.x(), fit.y());
        painter->scale(sx, sy);
        // A stretched picture may have a different scale along each axis; the mean serves as the
        // single figure for the overlays.
        scale = (sx + sy) / 2.0;
    }
    if (g.effectiveHFlip || g.effectiveVFlip || g.swapAxes) {
        // Painter calls act on a point in reverse order: move the stored image's centre to the
        // origin, turn, mirror, then move to the centre of the image as shown. The two sizes
        // differ when the axes are swapped.
        painter->translate(image.width() / 2.0, image.height() / 2.0);
        if (!g.swapAxes) {
            painter->scale(g.effectiveHFlip ? -1.0 : 1.0, g.effectiveVFlip ? -1.0 : 1.0);
        } else {
            // rotate(90) takes (x, y) to (-y, x), so a plain swap of the axes needs x mirrored
            // once more. That is why the sign for a horizontal flip is the reverse of the one
            // above. A 4 by 2 image shown as 2 by 4 without flips: (1, 0) is (-1, -1) from the
            // centre, turns to (1, -1), mirrors to (-1, -1) and lands at (0, 1).
            const double fx = g.effectiveHFlip ? 1.0 : -1.0, fy = g.effectiveVFlip ? -1.0 : 1.0;
            if (fx != 1.0 || fy != 1.0)
                painter->scale(fx, fy);
            painter->rotate(90.0);
        }
        painter->translate(-g.imageSize.width() / 2.0, -g.imageSize.height() / 2.0);
    }
    return scale;
}

void RoiImageView::paint(QPainter* painter)
{
    const SRoiDrawState& state = m_drawState;
    const SImageViewGeometry& g = state.geometry;
    const QSize image = g.adjustedImageSize();
    if (image.width() == 0 || image.height() == 0 || state.image.isNull())
        return;
    painter->save();
    const double scale = ApplyImageTransform(painter, g);
    // The picker needs to show single pixels with hard edges, so smoothing is off for it.
    painter->setRenderHint(QPainter::SmoothPixmapTransform, !state.badPixelPickerEnabled);
    painter->drawImage(QPointF(0.0, 0.0), state.image);
    painter->setRenderHint(QPainter::SmoothPixmapTransform, false);

    if (state.badPixelPickerEnabled) {
        const QSize real = g.realSize;
        if (!state.badPixelOverlay.isNull() && !real.isEmpty()) {
            // The overlay is in real pixels while the painter works in image pixels; an image 640
            // wide for a real width of 1280 gives a factor of 0.5.
            painter->scale(double(g.imageSize.width()) / real.width(), double(g.imageSize.height()) / real.height());
            painter->drawImage(QPointF(0.0, 0.0), state.badPixelOverlay);
        }
        // Each branch restores once and before its overlay, so that line widths and grips are in
        // item pixels and don't grow with the zoom.
        painter->restore();
        DrawPickerBox(painter, state, scale);
    } else if (state.pipRoiEditorEnabled) {
        painter->restore();
        DrawPipEditor(painter, state);
    } else if (state.hasRoiList && state.showRois) {
        painter->restore();
        drawROIs(painter, scale);
    } else {
        painter->restore();
    }

    // Drawn whichever overlay was chosen, and last, so it lies on top.
    if (state.autoFocusRoiVisible) {
        painter->setPen(QPen(QColor(255, 242, 0), 1));
        painter->setBrush(Qt::NoBrush);
        painter->drawRect(g.RealToVisible(state.autoFocusRoi));
    }
}
