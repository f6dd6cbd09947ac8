// The alignment image view under QTest events in an offscreen window: the hit radius at two
// zooms, a Ctrl drag that moves every point and reports once, the wheel's zoom steps, the
// angle's normalisation, and the real-to-visible mapping round trip in all eight
// orientations.

#include <gtest/gtest.h>

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "alignment/AlignmentImageView.h"

namespace {

class AlignmentImageViewTest : public ::testing::Test {
protected:
    AlignmentImageViewTest()
    {
        window.resize(200, 150);
        view = new AlignmentImageView(window.contentItem());
        view->setSize(QSizeF(200, 150));
        QImage image(100, 75, QImage::Format_RGB888);
        image.fill(Qt::darkGray);
        view->setImage(image);
        window.show();
    }

    QQuickWindow window;
    AlignmentImageView* view = nullptr;
};

TEST_F(AlignmentImageViewTest, HitRadiusIsFiveItemPixelsOrFiveRealPixels)
{
    view->setPoints({{10.5, 10.5}});
    view->setZoom(2.0);
    EXPECT_EQ(view->PointHitTest(QPoint(15, 15)), 0);
    EXPECT_EQ(view->PointHitTest(QPoint(16, 10)), -1);
    view->setZoom(0.5);
    EXPECT_EQ(view->PointHitTest(QPoint(20, 20)), 0);
    EXPECT_EQ(view->PointHitTest(QPoint(21, 10)), -1);
    // Two points within the radius: the earlier one is hit.
    view->setPoints({{30, 30}, {31, 31}});
    EXPECT_EQ(view->PointHitTest(QPoint(31, 31)), 0);
}

TEST_F(AlignmentImageViewTest, CtrlDragMovesEveryPointByWholePixelsAndReportsOnce)
{
    // Fit mode: 100 x 75 fills 200 x 150, two item pixels to a real one.
    view->setPoints({{10, 10}, {50, 40}, {80, 20}});
    QSignalSpy changed(view, &AlignmentImageView::pointsChanged);
    QTest::mousePress(&window, Qt::LeftButton, Qt::ControlModifier, QPoint(20, 20));
    QTest::mouseEvent(QTest::MouseMove, &window, Qt::NoButton, Qt::ControlModifier, QPoint(30, 26));
    QTest::mouseEvent(QTest::MouseMove, &window, Qt::NoButton, Qt::ControlModifier, QPoint(40, 30));
    EXPECT_EQ(changed.count(), 0) << "nothing is reported during the drag";
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::ControlModifier, QPoint(40, 30));
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(view->points(), (QList<QPointF>{{20, 15}, {60, 45}, {90, 25}}));

    // Without Ctrl only the grabbed point moves; beside the points in fit mode nothing starts.
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    QTest::mouseMove(&window, QPoint(124, 94));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(124, 94));
    EXPECT_EQ(view->points(), (QList<QPointF>{{20, 15}, {62, 47}, {90, 25}}));
    QTest::mousePress(&window, Qt::LeftButton, Qt::NoModifier, QPoint(150, 140));
    QTest::mouseMove(&window, QPoint(170, 145));
    QTest::mouseRelease(&window, Qt::LeftButton, Qt::NoModifier, QPoint(170, 145));
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(view->pan(), QPointF(0, 0));

    // Tab from the last point wraps to the first; arrows nudge it; Shift+arrow is ignored.
    view->selectNext();
    view->selectNext();
    view->selectNext();  // the grabbed point (1) was selected: 2, then 0, then 1
    QTest::keyClick(&window, Qt::Key_Tab);
    QTest::keyClick(&window, Qt::Key_Right);
    QTest::keyClick(&window, Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(view->points()[2], QPointF(91, 25));
}

TEST_F(AlignmentImageViewTest, WheelStepsAndZoomLimits)
{
    struct SCase {
        double from, notches, to;
    };
    const SCase cases[] = {
        {2.0, 1, 2.1}, {2.0, -1, 1.9}, {3.0, 1, 3.2}, {4.9, 1, 5.0}, {5.0, 1, 5.5}, {9.5, 1, 10.0}, {5.0, -1, 4.5},
        {0.1, -1, 0.0},
    };
    for (const SCase& c : cases)
        EXPECT_NEAR(AlignmentImageView::WheelZoom(c.from, c.notches), c.to, 1e-9) << c.from << " " << c.notches;

    // Through the item: one notch up from zoom 2 under the cursor.
    view->setZoom(2.0);
    QWheelEvent wheel(QPointF(50, 40), window.mapToGlobal(QPointF(50, 40)), QPoint(), QPoint(0, 120), Qt::NoButton,
        Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(view, &wheel);
    EXPECT_NEAR(view->zoom(), 2.1, 1e-9);
    view->setZoom(20);
    EXPECT_EQ(view->zoom(), 10.0);
    view->setZoom(0.01);
    EXPECT_EQ(view->zoom(), 0.1);
    view->setZoom(0);
    EXPECT_EQ(view->zoom(), 0.0);
    EXPECT_NEAR(view->actualZoom(), 2.0, 1e-9);
}

TEST_F(AlignmentImageViewTest, AnglesNormaliseAndEveryOrientationRoundTrips)
{
    const std::pair<int, int> angles[] = {{450, 90}, {135, 90}, {-90, -90}, {370, 0}, {-180, -180}};
    for (const auto& [set, stored] : angles) {
        view->setAngle(set);
        EXPECT_EQ(view->angle(), stored) << set;
    }
    view->setAngle(90);
    const SImageViewGeometry turned = view->Geometry();
    EXPECT_EQ(turned.RotateFlipR(QPointF(10, 20)), QPointF(75 - 20, 10));
    view->setZoom(1.5);
    for (int angle : {0, 90, 180, 270})
        for (bool flip : {false, true}) {
            view->setAngle(angle);
            view->setHFlip(flip);
            const SImageViewGeometry g = view->Geometry();
            for (QPointF real : {QPointF(0, 0), QPointF(12.5, 40), QPointF(99, 74)}) {
                const QPointF back = g.VisibleToRealF(g.RealToVisibleF(real));
                EXPECT_NEAR(back.x(), real.x(), 1e-9) << angle << flip;
                EXPECT_NEAR(back.y(), real.y(), 1e-9) << angle << flip;
            }
        }
    EXPECT_EQ(AlignmentImageView::PointColour(4), AlignmentImageView::PointColour(0));
    EXPECT_EQ(AlignmentImageView::PointColour(7), QColor(128, 0, 255));
}

}  // namespace
