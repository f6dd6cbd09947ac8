// The view's geometry: folding of rotation and flips, fit, zoom and pan, the mappings
// between item and recording pixels, and the control-point turns that go with them.
#include "RoiImageView.h"

#include <QtMath>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Truncation toward zero that stays defined for positions an empty or degenerate view
// produces (infinite or NaN): those land outside every recording.
int TruncateCoordinate(double value)
{
    if (!std::isfinite(value))
        return -1;
    // The bound of 2^30 keeps the cast to int defined for huge finite values and leaves headroom,
    // so a later mirror such as width - x does not overflow.
    constexpr double kLimit = 1 << 30;
    return static_cast<int>(std::clamp(value, -kLimit, kLimit));
}

}  // namespace

// Folds a quarter turn into the two flips plus an exchange of axes, so the mappings need no
// trigonometry. For 90 with no flips the result is a horizontal flip and a swap, which takes a
// view point (x, y) to (y, W - x): the view's top-left shows the recording's bottom-left, a
// clockwise turn.
void FlipRotateToFlipSwap(bool hFlip, bool vFlip, int angle, bool& effectiveHFlip, bool& effectiveVFlip,
    bool& swapAxes)
{
    switch (angle) {
    case 90:
    case -270:
        effectiveHFlip = !hFlip;
        effectiveVFlip = vFlip;
        swapAxes = true;
        break;
    case 180:
    case -180:
        effectiveHFlip = !hFlip;
        effectiveVFlip = !vFlip;
        swapAxes = false;
        break;
    case 270:
    case -90:
        effectiveHFlip = hFlip;
        effectiveVFlip = !vFlip;
        swapAxes = true;
        break;
    // Angles not listed count as no turn, even 450, so an angle has to go through
    // NormalizeViewAngle first to be folded correctly.
    default:
        effectiveHFlip = hFlip;
        effectiveVFlip = vFlip;
        swapAxes = false;
        break;
    }
}

int NormalizeViewAngle(int angle)
{
    // Integer division drops to the quarter turn nearer zero and keeps the sign: 359 gives 270,
    // -100 gives -90 and 450 gives 90. The results stay within -270 to 270, the values
    // FlipRotateToFlipSwap handles.
    return (angle % 360) / 90 * 90;
}

bool FuzzyEqualCoordinate(double a, double b)
{
    // A relative tolerance shrinks to nothing at zero, so a zero operand is compared absolutely.
    // Otherwise the difference may be one part in 10^12 of the smaller magnitude; NaN compares
    // unequal.
    if (a == 0.0 || b == 0.0)
        return std::abs(a - b) <= 1e-12;
    return std::abs(a - b) * 1e12 <= std::min(std::abs(a), std::abs(b));
}

QRectF SImageViewGeometry::fitRect() const
{
    const QSize image = adjustedImageSize();
    const double iw = image.width(), ih = image.height();
    const double w = itemSize.width(), h = itemSize.height();
    if (!preserveAspectRatio)
        return QRectF(0.0, 0.0, w, h);
    // Here a is the width at full item height and b the height at full item width. A 640 x 480
    // image in an 800 x 400 item gives a = 533.3, which fits, so the height is 400 and centring
    // puts 133.3 on each side. The min keeps rounding from pushing the height past the item.
    const double a = iw / ih * h;
    const double b = ih / iw * w;
    const QSizeF fitted = a > w ? QSizeF(w, b) : QSizeF(a, std::min(h, b));
    if (!centerWhenStretched)
        return QRectF(QPointF(0.0, 0.0), fitted);
    return QRectF(QPointF((w - fitted.width()) / 2.0, (h - fitted.height()) / 2.0), fitted);
}

double SImageViewGeometry::actualZoom() const
{
    // A zoom of zero means fit to the item, so the scale is derived from fitRect. A stretched
    // image has two scales and their mean is reported: 100 x 100 shown at 200 x 400 gives 3.
    if (zoom != 0.0)
        return zoom;
    const QSize image = adjustedImageSize();
    const QRectF fit = fitRect();
    const double sx = fit.width() / image.width();
    const double sy = fit.height() / image.height();
    return (sx + sy) / 2.0;
}

namespace {

// Real to adjusted (flip, then swap) and back (swap, then flip), for whole and fractional
// points alike.
template <typename P>
P RotateFlipPoint(P p, QSize real, bool hFlip, bool vFlip, bool swapAxes)
{
    auto x = hFlip ? real.width() - p.x() : p.x();
    auto y = vFlip ? real.height() - p.y() : p.y();
    if (swapAxes)
        std::swap(x, y);
    return P(x, y);
}

template <typename P>
P RotateFlipPointBack(P q, QSize real, bool hFlip, bool vFlip, bool swapAxes)
{
    // The inverse has to undo the swap before the flips, because the flips are measured along the
    // unswapped axes. With a 640 x 480 size, a horizontal flip and a swap, (10, 20) goes to (630,
    // 20) and then (20, 630); back, it becomes (630, 20) and then (10, 20).
    auto x = q.x(), y = q.y();
    if (swapAxes)
        std::swap(x, y);
    if (hFlip)
        x = real.width() - x;
    if (vFlip)
        y = real.height() - y;
    return P(x, y);
}

}  // namespace

// Serves as the last step from view orientation to recording pixels; RotateFlipR is the first step
// of the opposite direction.
QPoint SImageViewGeometry::RotateFlip(QPoint p) const
{
    return RotateFlipPoint(p, adjustedRealSize(), effectiveHFlip, effectiveVFlip, swapAxes);
}

QPointF SImageViewGeometry::RotateFlip(QPointF p) const
{
    return RotateFlipPoint(p, adjustedRealSize(), effectiveHFlip, effectiveVFlip, swapAxes);
}

QPoint SImageViewGeometry::RotateFlipR(QPoint q) const
{
    return RotateFlipPointBack(q, adjustedRealSize(), effectiveHFlip, effectiveVFlip, swapAxes);
}

QPointF SImageViewGeometry::RotateFlipR(QPointF q) const
{
    return RotateFlipPointBack(q, adjustedRealSize(), effectiveHFlip, effectiveVFlip, swapAxes);
}

QPointF SImageViewGeometry::VisibleToOrientedReal(QPointF p) const
{
    const QSize image = adjustedImageSize();
    const QSize real = adjustedRealSize();
    double x, y;
    // Pan is held in item pixels, after scaling, so it is added before the division: at zoom 2
    // with pan 100, item x 50 lies at image x 75. In fit mode pan is ignored and the fitted
    // rectangle's origin is removed instead.
    if (zoom != 0.0) {
        x = (p.x() + pan.x()) / zoom;
        y = (p.y() + pan.y()) / zoom;
    } else {
        const QRectF fit = fitRect();
        x = image.width() * (p.x() - fit.x()) / fit.width();
        y = image.height() * (p.y() - fit.y()) / fit.height();
    }
    // The displayed image may differ in size from the recording, so the point is rescaled from
    // image pixels to recording pixels.
    if (real != image) {
        x = x * real.width() / image.width();
        y = y * real.height() / image.height();
    }
    return QPointF(x, y);
}

QPointF SImageViewGeometry::VisibleToRealF(QPointF p) const
{
    return RotateFlip(VisibleToOrientedReal(p));
}

QPoint SImageViewGeometry::VisibleToReal(QPointF p) const
{
    // Steps 1 and 2 of the double form, then truncation before the mirror, so that whole
    // pixels mirror as W' - x.
    const QPointF oriented = VisibleToOrientedReal(p);
    const double x = oriented.x(), y = oriented.y();
    // Tested before truncation and mirroring, so an undefined position gives the same outside
    // pixel whatever the flips are.
    if (!std::isfinite(x) || !std::isfinite(y))
        return QPoint(-1, -1);
    // With W' = 10, x = 2.7 truncates to 2 and mirrors to 8; mirroring first would give 7.3 and so
    // 7.
    return RotateFlip(QPoint(TruncateCoordinate(x), TruncateCoordinate(y)));
}

QPointF SImageViewGeometry::RealToVisibleF(QPointF q) const
{
    const QSize image = adjustedImageSize();
    const QSize real = adjustedRealSize();
    // The steps of VisibleToOrientedReal run in reverse here: orientation, recording to image
    // size, then zoom and pan or fit. A change to one method needs the matching change in the
    // other.
    QPointF p = RotateFlipR(q);
    double x = p.x(), y = p.y();
    if (real != image) {
        x = x * image.width() / real.width();
        y = y * image.height() / real.height();
    }
    if (zoom != 0.0)
        return QPointF(x * zoom - pan.x(), y * zoom - pan.y());
    if (preserveAspectRatio) {
        const QRectF fit = fitRect();
        return QPointF(x * fit.width() / image.width() + fit.x(), y * fit.height() / image.height() + fit.y());
    }
    // Without a preserved aspect ratio fitRect is the whole item at the origin, so this matches
    // the inverse mapping with no offset.
    return QPointF(x * itemSize.width() / image.width(), y * itemSize.height() / image.height());
}

QPointF SImageViewGeometry::RealToVisible(QPoint q) const
{
    return RealToVisibleF(QPointF(q));
}

QRectF SImageViewGeometry::RealToVisible(const QRect& r) const
{
    const QPointF a = RealToVisible(r.topLeft());
    // The far corner is the last pixel, not the edge beyond it, so a 10 pixel wide rectangle at
    // zoom 2 comes out 18 wide and a single pixel has no extent. Flips can exchange the corners,
    // hence the min and abs.
    const QPointF b = RealToVisible(QPoint(r.left() + r.width() - 1, r.top() + r.height() - 1));
    return QRectF(float(std::min(a.x(), b.x())), float(std::min(a.y(), b.y())), float(std::abs(a.x() - b.x())),
        float(std::abs(a.y() - b.y())));
}

QPointF SImageViewGeometry::BoundPan(QPointF p) const
{
    if (zoom == 0.0)
        return p;
    const QSize image = adjustedImageSize();
    auto bound = [](double value, double extent, double item) {
        // A larger image may be panned only until its far edge meets the item's; a smaller one may
        // move within the item through a negative pan. An 800 wide item allows 0 to 480 for an
        // extent of 1280, and -160 to 0 for 640. Choosing by size keeps the clamp's bounds in
        // order.
        return extent > item ? std::clamp(value, 0.0, extent - item) : std::clamp(value, extent - item, 0.0);
    };
    return QPointF(bound(p.x(), image.width() * zoom, itemSize.width()),
        bound(p.y(), image.height() * zoom, itemSize.height()));
}

int RoiImageView::RotateFlipControlPoint(int id) const
{
    return RotateFlipControlPoint(id, m_effectiveHFlip, m_effectiveVFlip, m_swapAxes);
}

int RoiImageView::RotateFlipControlPoint(int id, bool effectiveHFlip, bool effectiveVFlip, bool swapAxes)
{
    using namespace RoiControlPoint;
    // Vertex indices, which are zero or above, and other identifiers outside the eight box handles
    // have no orientation and pass unchanged.
    if (id > kTop || id < kBottomRight)
        return id;
    // Columns: exchange of axes, horizontal mirror, vertical mirror; rows from -2 to -9.
    static constexpr int kTable[8][3] = {
        {kLeft, kTop, kBottom},                    // -2 top
        {kTop, kRight, kLeft},                     // -3 left
        {kRight, kBottom, kTop},                   // -4 bottom
        {kBottom, kLeft, kRight},                  // -5 right
        {kTopLeft, kTopRight, kBottomLeft},        // -6 top-left
        {kBottomLeft, kTopLeft, kBottomRight},     // -7 top-right
        {kTopRight, kBottomRight, kTopLeft},       // -8 bottom-left
        {kBottomRight, kBottomLeft, kTopRight},    // -9 bottom-right
    };
    auto apply = [](int value, int column) { return kTable[kTop - value][column]; };
    // The order follows RotateFlipPointBack, from recording to view. For a 90 degree view, top
    // becomes left by the swap and right by the flip, the same answer as RotateControlPointBy90.
    if (swapAxes)
        id = apply(id, 0);
    if (effectiveHFlip)
        id = apply(id, 1);
    if (effectiveVFlip)
        id = apply(id, 2);
    return id;
}

int RoiImageView::RotateControlPointBy90(int id)
{
    using namespace RoiControlPoint;
    switch (id) {
    case kTopLeft: return kTopRight;
    case kTop: return kRight;
    case kTopRight: return kBottomRight;
    case kRight: return kBottom;
    case kBottomRight: return kBottomLeft;
    case kBottom: return kLeft;
    case kBottomLeft: return kTopLeft;
    case kLeft: return kTop;
    default: return id;
    }
}

// One step clockwise round the eight handles; two steps equal RotateControlPointBy90.
int RoiImageView::RotateControlPointBy45(int id)
{
    using namespace RoiControlPoint;
    switch (id) {
    case kTopLeft: return kTop;
    case kTop: return kTopRight;
    case kTopRight: return kRight;
    case kRight: return kBottomRight;
    case kBottomRight: return kBottom;
    case kBottom: return kBottomLeft;
    case kBottomLeft: return kLeft;
    case kLeft: return kTopLeft;
    default: return id;
    }
}

QPointF UnitVector(QPointF v)
{
    const double length = std::hypot(v.x(), v.y());
    // The negated comparison also catches a NaN length. Callers get a zero vector, not a unit one,
    // when there is no usable direction.
    if (!(length > 0.0) || !std::isfinite(length))
        return QPointF(0.0, 0.0);
    return v / length;
}

double AngleAbout(QPointF centre, QPointF p)
{
    const QPointF d = p - centre;
    // Without this test, atan2 could return pi for zeros of differing sign; a point on the centre
    // has angle zero.
    if (d.x() == 0.0 && d.y() == 0.0)
        return 0.0;
    const double angle = std::atan2(d.y(), d.x());
    return std::isfinite(angle) ? angle : 0.0;
}

QList<QPointF> RotatePointsAbout(const QList<QPointF>& points, QPointF centre, double radians)
{
    // A non-finite angle would turn every coordinate into NaN, so the points are returned
    // unturned.
    if (!std::isfinite(radians))
        return points;
    const double c = std::cos(radians), s = std::sin(radians);
    QList<QPointF> turned;
    turned.reserve(points.size());
    for (const QPointF& p : points) {
        const QPointF d = p - centre;
        // Turns in the sense AngleAbout measures: a quarter turn takes (1, 0) to (0, 1), which is
        // clockwise where y grows downward. Order and count of the points are kept.
        turned.append(centre + QPointF(d.x() * c - d.y() * s, d.x() * s + d.y() * c));
    }
    return turned;
}
