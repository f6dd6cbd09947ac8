// The image view's geometry: orientation folding, fit, zoom, pan and the mappings between
// item and recording pixels under every quarter turn and mirror.
#include "imageview/RoiImageView.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

struct SOrientation {
    int angle;
    bool hFlip;
    bool vFlip;
};

// The four quarter turns with and without a horizontal mirror: every picture a view can
// show (a vertical mirror is a horizontal one turned by 180 degrees).
std::vector<SOrientation> AllOrientations()
{
    std::vector<SOrientation> all;
    for (int angle : {0, 90, 180, 270})
        for (bool flip : {false, true})
            all.push_back({angle, flip, false});
    return all;
}

struct SViewCase {
    const char* name;
    QSize image;
    QSize real;
    QSizeF item;
    double zoom;
    bool preserve;
    bool centre;
};

SImageViewGeometry MakeGeometry(const SViewCase& c, const SOrientation& o, QPointF pan = {})
{
    SImageViewGeometry g;
    g.imageSize = c.image;
    g.realSize = c.real;
    g.itemSize = c.item;
    g.zoom = c.zoom;
    g.preserveAspectRatio = c.preserve;
    g.centerWhenStretched = c.centre;
    FlipRotateToFlipSwap(o.hFlip, o.vFlip, o.angle, g.effectiveHFlip, g.effectiveVFlip, g.swapAxes);
    g.pan = g.BoundPan(pan);
    return g;
}

const SViewCase kViewCases[] = {
    {"fit centred", {200, 100}, {200, 100}, {400, 400}, 0.0, true, true},
    {"fit top-left", {200, 100}, {200, 100}, {400, 400}, 0.0, true, false},
    {"stretched", {200, 100}, {200, 100}, {300, 500}, 0.0, false, true},
    {"fit, real grid twice the picture", {160, 120}, {320, 240}, {500, 300}, 0.0, true, true},
    {"zoom 2 panned to the far bound", {200, 100}, {200, 100}, {300, 300}, 2.0, true, true},
    {"zoom 0.5 inside the item", {200, 100}, {200, 100}, {300, 300}, 0.5, true, true},
    {"zoom 3, real grid half the picture", {300, 200}, {150, 100}, {250, 250}, 3.0, true, true},
};

// Screen placement of a box handle: which corner or edge of the box it shows as.
int ScreenHandle(QPointF v, QPointF centre)
{
    using namespace RoiControlPoint;
    const double dx = v.x() - centre.x(), dy = v.y() - centre.y();
    const int sx = std::abs(dx) < 1e-9 ? 0 : (dx < 0 ? -1 : 1);
    const int sy = std::abs(dy) < 1e-9 ? 0 : (dy < 0 ? -1 : 1);
    if (sx < 0 && sy < 0) return kTopLeft;
    if (sx > 0 && sy < 0) return kTopRight;
    if (sx < 0 && sy > 0) return kBottomLeft;
    if (sx > 0 && sy > 0) return kBottomRight;
    if (sy < 0) return kTop;
    if (sy > 0) return kBottom;
    if (sx < 0) return kLeft;
    return kRight;
}

}  // namespace

TEST(RoiImageViewGeometry, FoldsRotationAndFlips)
{
    struct SCase {
        int angle;
        bool hFlip, vFlip;
        bool eh, ev, swap;
    } cases[] = {
        {0, false, false, false, false, false},   {0, true, true, true, true, false},
        {90, false, false, true, false, true},    {-270, false, true, true, true, true},
        {180, false, false, true, true, false},   {-180, true, false, false, true, false},
        {270, false, false, false, true, true},   {-90, true, false, true, true, true},
    };
    for (const SCase& c : cases) {
        bool eh = false, ev = false, swap = false;
        FlipRotateToFlipSwap(c.hFlip, c.vFlip, c.angle, eh, ev, swap);
        EXPECT_EQ(eh, c.eh) << c.angle;
        EXPECT_EQ(ev, c.ev) << c.angle;
        EXPECT_EQ(swap, c.swap) << c.angle;
    }
    const std::pair<int, int> angles[] = {{450, 90}, {100, 90}, {-100, -90}, {-450, -90}, {360, 0}, {-270, -270},
        {89, 0}, {719, 270}};
    for (const auto& [given, stored] : angles)
        EXPECT_EQ(NormalizeViewAngle(given), stored) << given;
}

// Visible -> real -> visible returns to the start, and real -> visible -> real too, for every
// orientation, in fit, stretched and zoomed views, with a real grid that may differ from
// the picture.
TEST(RoiImageViewGeometry, MappingsRoundTripInEveryOrientation)
{
    for (const SViewCase& c : kViewCases) {
        for (const SOrientation& o : AllOrientations()) {
            const SImageViewGeometry g = MakeGeometry(c, o, QPointF(1e6, -1e6));
            SCOPED_TRACE(testing::Message() << c.name << " angle " << o.angle << " hFlip " << o.hFlip);
            for (QPointF real : {QPointF(0, 0), QPointF(17.25, 3.5), QPointF(c.real.width(), c.real.height()),
                     QPointF(c.real.width() - 1.5, 0.75)}) {
                const QPointF back = g.VisibleToRealF(g.RealToVisibleF(real));
                EXPECT_NEAR(back.x(), real.x(), 1e-9);
                EXPECT_NEAR(back.y(), real.y(), 1e-9);
            }
            for (QPointF visible : {QPointF(0, 0), QPointF(123.5, 77.25), QPointF(c.item.width(), c.item.height())}) {
                const QPointF back = g.RealToVisibleF(g.VisibleToRealF(visible));
                EXPECT_NEAR(back.x(), visible.x(), 1e-9);
                EXPECT_NEAR(back.y(), visible.y(), 1e-9);
            }
            // The middle of a whole pixel maps back onto that pixel.
            for (QPoint pixel : {QPoint(0, 0), QPoint(5, 7), QPoint(c.real.width() - 1, c.real.height() - 1)}) {
                const QPointF middle = g.RealToVisibleF(QPointF(pixel) + QPointF(0.5, 0.5));
                const QPointF real = g.VisibleToRealF(middle);
                EXPECT_EQ(QPoint(int(std::floor(real.x())), int(std::floor(real.y()))), pixel);
            }
        }
    }
}

// The recording's corners land on the corners of the shown picture that its orientation
// puts them on: 90 degrees turns clockwise, a mirror swaps left and right.
TEST(RoiImageViewGeometry, OrientationPutsCornersWhereTheUserSeesThem)
{
    const SViewCase fit{"fit", {200, 100}, {200, 100}, {400, 400}, 0.0, true, true};
    const QPointF topLeft = QPointF(0, 0), farCorner = QPointF(200, 100);
    struct SCase {
        SOrientation o;
        QPointF origin;  // where the recording's (0, 0) shows
    } cases[] = {
        {{0, false, false}, {0, 100}},     // picture 400 x 200 centred vertically
        {{0, true, false}, {400, 100}},
        {{0, false, true}, {0, 300}},
        {{180, false, false}, {400, 300}},
        {{90, false, false}, {300, 0}},    // picture 200 x 400 centred horizontally
        {{270, false, false}, {100, 400}},
        {{90, true, false}, {100, 0}},
    };
    for (const SCase& c : cases) {
        const SImageViewGeometry g = MakeGeometry(fit, c.o);
        const QPointF v = g.RealToVisibleF(topLeft);
        EXPECT_NEAR(v.x(), c.origin.x(), 1e-9) << c.o.angle << c.o.hFlip << c.o.vFlip;
        EXPECT_NEAR(v.y(), c.origin.y(), 1e-9) << c.o.angle << c.o.hFlip << c.o.vFlip;
        const QPointF far = g.RealToVisibleF(farCorner);
        const QRectF shown = g.fitRect();
        // The opposite corner is the opposite corner of the shown picture.
        EXPECT_NEAR(far.x(), shown.left() + shown.right() - c.origin.x(), 1e-9);
        EXPECT_NEAR(far.y(), shown.top() + shown.bottom() - c.origin.y(), 1e-9);
    }
}

TEST(RoiImageViewGeometry, WholePixelsTruncateBeforeTheMirror)
{
    SViewCase zoom1{"zoom 1", {640, 480}, {640, 480}, {640, 480}, 1.0, true, true};
    const SImageViewGeometry plain = MakeGeometry(zoom1, {0, false, false});
    EXPECT_EQ(plain.VisibleToReal(QPointF(-0.5, -0.9)), QPoint(0, 0));
    EXPECT_EQ(plain.VisibleToReal(QPointF(10.99, 3.2)), QPoint(10, 3));
    const SImageViewGeometry mirrored = MakeGeometry(zoom1, {0, true, false});
    EXPECT_EQ(mirrored.RotateFlip(QPoint(0, 5)), QPoint(640, 5));
    EXPECT_EQ(mirrored.VisibleToReal(QPointF(0.5, 5.5)), QPoint(640, 5));
    // A view of no picture maps nowhere instead of into undefined integers.
    SViewCase empty{"empty", {0, 0}, {0, 0}, {100, 100}, 0.0, true, true};
    const SImageViewGeometry none = MakeGeometry(empty, {0, false, false});
    EXPECT_EQ(none.VisibleToReal(QPointF(50, 50)), QPoint(-1, -1));
    EXPECT_TRUE(std::isnan(none.actualZoom()));
}

TEST(RoiImageViewGeometry, FitAndPanBounds)
{
    const SViewCase centred{"fit", {200, 100}, {200, 100}, {400, 400}, 0.0, true, true};
    const SImageViewGeometry g = MakeGeometry(centred, {0, false, false});
    EXPECT_EQ(g.fitRect(), QRectF(0, 100, 400, 200));
    EXPECT_DOUBLE_EQ(g.actualZoom(), 2.0);
    SViewCase notCentred = centred;
    notCentred.centre = false;
    EXPECT_EQ(MakeGeometry(notCentred, {0, false, false}).fitRect(), QRectF(0, 0, 400, 200));
    EXPECT_DOUBLE_EQ(MakeGeometry(notCentred, {0, false, false}).actualZoom(), 2.0);

    const SViewCase zoomed{"zoom", {200, 100}, {200, 100}, {300, 300}, 2.0, true, true};
    const SImageViewGeometry z = MakeGeometry(zoomed, {0, false, false});
    EXPECT_EQ(z.BoundPan(QPointF(-50, -500)), QPointF(0, -100));
    EXPECT_EQ(z.BoundPan(QPointF(500, 50)), QPointF(100, 0));
    EXPECT_EQ(z.BoundPan(QPointF(40, -30)), QPointF(40, -30));
    // Under a quarter turn the bounds follow the turned picture (100 x 200 zoomed).
    const SImageViewGeometry turned = MakeGeometry(zoomed, {90, false, false});
    EXPECT_EQ(turned.BoundPan(QPointF(500, 500)), QPointF(0, 100));
    // Fit mode keeps any pan.
    EXPECT_EQ(g.BoundPan(QPointF(1e9, -1e9)), QPointF(1e9, -1e9));
}

TEST(RoiImageViewGeometry, ItemZoomPanAndAngle)
{
    RoiImageView view;
    view.setSize(QSizeF(300, 300));
    view.setImage(QImage(200, 100, QImage::Format_RGB32));
    QSignalSpy zoomSpy(&view, &RoiImageView::zoomChanged);
    QSignalSpy panSpy(&view, &RoiImageView::panChanged);
    QSignalSpy initSpy(&view, &RoiImageView::panAndZoomInitializedChanged);

    view.setZoom(20);
    EXPECT_EQ(view.zoom(), 10.0);
    view.setZoom(0.05);
    EXPECT_EQ(view.zoom(), 0.1);
    view.setZoom(2);
    // The middle of the recording stays where it was on screen: (100, 50) at zoom 2 shows
    // at (200, 100) - pan; it was at (150, 150) in fit mode.
    const QPointF middle = view.RealToVisibleF(QPointF(100, 50));
    EXPECT_NEAR(middle.x(), 150.0, 1e-9);
    EXPECT_NEAR(middle.y(), 150.0, 1e-9);
    EXPECT_TRUE(view.panAndZoomInitialized());
    const QPointF pan = view.pan();
    view.setZoom(0);
    EXPECT_EQ(view.zoom(), 0.0);
    EXPECT_EQ(view.pan(), pan);

    panSpy.clear();
    initSpy.clear();
    view.setPan(pan + QPointF(0, 1e-13 * std::abs(pan.y())));
    EXPECT_EQ(panSpy.count(), 0);
    RoiImageView fresh;
    QSignalSpy freshPan(&fresh, &RoiImageView::panChanged);
    fresh.setPan(QPointF(1e-13, 0));
    EXPECT_EQ(freshPan.count(), 0);
    EXPECT_FALSE(fresh.panAndZoomInitialized());

    QSignalSpy adjusted(&view, &RoiImageView::adjustedImageSizeChanged);
    view.setAngle(450);
    EXPECT_EQ(view.angle(), 90);
    EXPECT_EQ(view.adjustedImageSize(), QSize(100, 200));
    EXPECT_EQ(adjusted.count(), 1);
    view.setAngle(-270);
    EXPECT_EQ(view.angle(), -270);
    EXPECT_EQ(adjusted.count(), 1);
    view.setAngle(-90);
    EXPECT_FALSE(view.effectiveHFlip());
    EXPECT_TRUE(view.effectiveVFlip());
    EXPECT_TRUE(view.swapAxes());
}

// A handle keeps its screen meaning: after the orientation's table the identifier names
// the corner or edge of the box where the handle shows.
TEST(RoiImageViewGeometry, ControlPointsFollowTheOrientation)
{
    const SViewCase fit{"fit", {200, 100}, {200, 100}, {400, 400}, 0.0, true, true};
    const QList<QPointF> box = {{20, 10}, {80, 10}, {80, 40}, {20, 40}};
    QList<SControlPoint> controls;
    GetControlPoints(RoiModel::RECT, box, controls);
    ASSERT_EQ(controls.size(), 9);
    for (const SOrientation& o : AllOrientations()) {
        for (bool vFlip : {false, true}) {
            SOrientation oriented = o;
            oriented.vFlip = vFlip;
            const SImageViewGeometry g = MakeGeometry(fit, oriented);
            const QPointF centre = g.RealToVisibleF(QPointF(50, 25));
            for (const SControlPoint& control : controls) {
                if (control.identifier == RoiControlPoint::kMove)
                    continue;
                const int shown = RoiImageView::RotateFlipControlPoint(control.identifier, g.effectiveHFlip,
                    g.effectiveVFlip, g.swapAxes);
                EXPECT_EQ(shown, ScreenHandle(g.RealToVisibleF(control.position), centre))
                    << "angle " << o.angle << " h " << o.hFlip << " v " << vFlip << " id " << control.identifier;
            }
        }
    }
    RoiImageView view;
    view.setAngle(90);
    EXPECT_EQ(view.RotateFlipControlPoint(RoiControlPoint::kTopLeft), RoiControlPoint::kTopRight);
    for (int id : {5, 0, RoiControlPoint::kMove, RoiControlPoint::kRotate})
        EXPECT_EQ(view.RotateFlipControlPoint(id), id);

    // Eight steps of 45 degrees, or four of 90, go once around.
    for (int id = RoiControlPoint::kBottomRight; id <= RoiControlPoint::kTop; ++id) {
        int by45 = id, by90 = id;
        for (int i = 0; i < 8; ++i)
            by45 = RoiImageView::RotateControlPointBy45(by45);
        for (int i = 0; i < 4; ++i)
            by90 = RoiImageView::RotateControlPointBy90(by90);
        EXPECT_EQ(by45, id);
        EXPECT_EQ(by90, id);
        EXPECT_EQ(RoiImageView::RotateControlPointBy90(id),
            RoiImageView::RotateControlPointBy45(RoiImageView::RotateControlPointBy45(id)));
    }
    EXPECT_EQ(RoiImageView::RotateControlPointBy90(RoiControlPoint::kTopLeft), RoiControlPoint::kTopRight);
    EXPECT_EQ(RoiImageView::RotateControlPointBy45(RoiControlPoint::kLeft), RoiControlPoint::kTopLeft);
    EXPECT_EQ(RoiImageView::RotateControlPointBy45(3), 3);
}

// Turning about a centre never produces NaN: a point on the centre stays there, and its
// angle is 0.
TEST(RoiImageViewGeometry, RotationAboutACentreStaysFinite)
{
    const QPointF centre(10, 10);
    EXPECT_EQ(AngleAbout(centre, centre), 0.0);
    EXPECT_NEAR(AngleAbout(centre, QPointF(10, 20)), M_PI / 2, 1e-12);
    const QList<QPointF> turned = RotatePointsAbout({centre, QPointF(20, 10)}, centre, M_PI / 2);
    EXPECT_EQ(turned[0], centre);
    EXPECT_NEAR(turned[1].x(), 10.0, 1e-12);
    EXPECT_NEAR(turned[1].y(), 20.0, 1e-12);
    const QList<QPointF> unchanged = RotatePointsAbout({QPointF(1, 2)}, centre, std::nan(""));
    EXPECT_EQ(unchanged[0], QPointF(1, 2));
    EXPECT_EQ(UnitVector(QPointF(0, 0)), QPointF(0, 0));
    EXPECT_EQ(UnitVector(QPointF(3, 4)), QPointF(0.6, 0.8));
}
