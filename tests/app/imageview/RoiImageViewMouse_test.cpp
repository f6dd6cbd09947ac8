// The view driven by the mouse and the keyboard in a window, over a document worker: every
// check reads the points the worker received (its record of the ROI), so a change that
// stays in the GUI copy and never reaches the worker fails here.
#include "document/WorkerFixture.h"
#include "imageview/RoiImageView.h"
#include "document/models/RoiListModel.h"

#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace RoiControlPoint;

namespace {

constexpr int kW = 100;
constexpr int kH = 80;

QList<QPointF> Box(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

class RoiImageViewMouse : public zvk::test::WorkerTest {
protected:
    void SetUp() override
    {
        QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
        zvk::test::AddFakeRecording("mouse.rec", 1, kW, kH);
        Open("mouse.rec");
        worker.Init();
        worker.JumpTo(0);
        zvk::test::Drain(&worker);
        window.resize(kW, kH);
        view.setParentItem(window.contentItem());
        view.setSize(QSizeF(kW, kH));
        QImage frame(kW, kH, QImage::Format_RGB32);
        frame.fill(Qt::black);
        view.setImage(frame);
        view.setZoom(1.0);
        view.setRois(&list);
        window.show();
        window.requestActivate();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        view.forceActiveFocus();
    }

    void TearDown() override
    {
        view.setParentItem(nullptr);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WorkerTest::TearDown();
    }

    // The pointer goes there first, as a real one would, so that the view knows it is over
    // the recording before the press.
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseMove(&window, at);
        QTest::mousePress(&window, button, modifiers, at);
        settle();
    }
    void move(QPoint to, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::mouseEvent(QTest::MouseMove, &window, Qt::NoButton, modifiers, to);
        settle();
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        QTest::mouseRelease(&window, button, {}, at);
        settle();
    }
    void key(Qt::Key k, Qt::KeyboardModifiers modifiers = {})
    {
        QTest::keyClick(&window, k, modifiers);
        settle();
    }
    void wheel(QPointF at, int delta)
    {
        QWheelEvent event(at, window.mapToGlobal(at), QPoint(), QPoint(0, delta), Qt::NoButton, Qt::NoModifier,
            Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(&window, &event);
    }
    void settle() { zvk::test::Drain(&worker); }

    // A ROI the list creates and the worker measured, so that its mask copy is back.
    RoiModel* add(RoiModel::ETYPE type, const QList<QPointF>& points)
    {
        RoiModel* roi = list.createRoi(type);
        roi->setPoints(points);
        settle();
        return roi;
    }

    // What the worker holds for the ROI.
    static QList<QPointF> posted(const RoiModel* roi)
    {
        QList<QPointF> points;
        for (const auto& p : roi->ref()->points)
            points.append(QPointF(p.x, p.y));
        return points;
    }

    static void expectPoints(const QList<QPointF>& actual, const QList<QPointF>& expected, double tolerance = 1e-9)
    {
        ASSERT_EQ(actual.size(), expected.size()) << "points";
        for (qsizetype i = 0; i < actual.size(); ++i) {
            EXPECT_NEAR(actual[i].x(), expected[i].x(), tolerance) << "point " << i;
            EXPECT_NEAR(actual[i].y(), expected[i].y(), tolerance) << "point " << i;
        }
    }

    RoiModel* last() const { return list.roiAt(list.count() - 1); }

    QQuickWindow window;
    RoiImageView view;
    RoiListModel list{&worker, nullptr};
};

}  // namespace

// One press, two moves and a release per shape; the drawn ROI is active and selected, and
// the view is back in EDIT mode.
TEST_F(RoiImageViewMouse, DrawsEachSingleDragShape)
{
    const struct {
        RoiImageView::EMODE mode;
        RoiModel::ETYPE type;
        QList<QPointF> expected;
    } cases[] = {
        {RoiImageView::ADD_RECT, RoiModel::RECT, Box(20, 20, 40, 35)},
        {RoiImageView::ADD_ELLIPSE, RoiModel::ELLIPSE, Box(20, 20, 40, 35)},
        {RoiImageView::ADD_SQUARE, RoiModel::SQUARE, Box(20, 20, 37, 37)},
        {RoiImageView::ADD_CIRCLE, RoiModel::CIRCLE, Box(20, 20, 37, 37)},
        {RoiImageView::ADD_LINE, RoiModel::LINE, {{20, 20}, {40, 35}}},
        {RoiImageView::ADD_CURSOR, RoiModel::CURSOR, {{40, 35}}},
        {RoiImageView::ADD_MEASUREMENT_CURSOR, RoiModel::MEASUREMENT_CURSOR, {{40, 35}}},
        {RoiImageView::ADD_CROSSHAIR, RoiModel::CROSSHAIR, {{40, 35}}},
        {RoiImageView::ADD_FREEHAND, RoiModel::FREEHAND, {{20, 20}, {30, 25}, {40, 35}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        view.setMode(c.mode);
        const int before = list.count();
        press({20, 20});
        move({30, 25});
        move({40, 35});
        release({40, 35});
        ASSERT_EQ(list.count(), before + 1);
        RoiModel* roi = last();
        EXPECT_EQ(roi->type(), c.type);
        expectPoints(posted(roi), c.expected);
        EXPECT_EQ(list.activeRoi(), roi);
        EXPECT_EQ(list.selectedRois(), QList<RoiModel*>{roi});
        EXPECT_EQ(view.mode(), RoiImageView::EDIT);
        EXPECT_FALSE(view.editInProgress());
    }

    // A click without movement leaves a rectangle whose corners coincide; outside the
    // recording nothing is created.
    view.setMode(RoiImageView::ADD_RECT);
    press({60, 50});
    release({60, 50});
    expectPoints(posted(last()), Box(60, 50, 60, 50));
    view.setAutoEditAfterAdd(false);
    view.setMode(RoiImageView::ADD_RECT);
    view.setSize(QSizeF(kW + 20, kH));
    window.resize(kW + 20, kH);
    const int count = list.count();
    press({kW + 10, 10});
    release({kW + 10, 10});
    EXPECT_EQ(list.count(), count);
    EXPECT_EQ(view.mode(), RoiImageView::ADD_RECT);
}

// Press A, move, press B, move, press C, move to D, right press: the polygon is A, B, C.
// Polylines that end too short are removed, and so are freehand strokes over two pixels.
TEST_F(RoiImageViewMouse, BuildsPolygonsAndMultiLinesOverSeveralPresses)
{
    view.setMode(RoiImageView::ADD_POLYGON);
    press({20, 20});
    release({20, 20});
    move({50, 22});
    RoiModel* polygon = last();
    expectPoints(posted(polygon), {{20, 20}, {50, 22}});
    press({50, 20});
    release({50, 20});
    move({42, 60}, Qt::ShiftModifier);
    {
        SCOPED_TRACE("the trailing point snaps while moving");
        expectPoints(posted(polygon), {{20, 20}, {50, 20}, {50, 60}});
    }
    press({40, 60}, Qt::LeftButton, Qt::ShiftModifier);
    release({40, 60});
    move({10, 70});
    press({10, 70}, Qt::RightButton);
    release({10, 70}, Qt::RightButton);
    {
        SCOPED_TRACE("the polygon's press fixes the raw pixel");
        expectPoints(posted(polygon), {{20, 20}, {50, 20}, {40, 60}});
    }
    EXPECT_EQ(view.mode(), RoiImageView::EDIT);

    // A multi-line press keeps the snapped position.
    view.setMode(RoiImageView::ADD_MULTI_LINE);
    press({20, 20});
    release({20, 20});
    press({30, 60}, Qt::LeftButton, Qt::ShiftModifier);
    release({30, 60});
    RoiModel* multi = last();
    move({70, 60});
    press({70, 60}, Qt::RightButton);
    release({70, 60}, Qt::RightButton);
    expectPoints(posted(multi), {{20, 20}, {20, 60}});

    const int count = list.count();
    view.setMode(RoiImageView::ADD_POLYGON);
    press({20, 20});
    release({20, 20});
    press({40, 20});
    release({40, 20});
    press({40, 40}, Qt::RightButton);
    release({40, 40}, Qt::RightButton);
    EXPECT_EQ(list.count(), count) << "two vertices are no polygon";
    view.setMode(RoiImageView::ADD_MULTI_LINE);
    press({20, 20});
    release({20, 20});
    press({40, 40}, Qt::RightButton);
    release({40, 40}, Qt::RightButton);
    EXPECT_EQ(list.count(), count) << "one vertex is no line";

    view.setMode(RoiImageView::ADD_FREEHAND);
    press({20, 20});
    move({21, 20});
    release({21, 20});
    EXPECT_EQ(list.count(), count) << "A, B disappears";
    view.setMode(RoiImageView::ADD_FREEHAND);
    press({20, 20});
    move({21, 20});
    move({21, 20});
    move({20, 20});
    release({20, 20});
    ASSERT_EQ(list.count(), count + 1) << "A, B, A stays";
    expectPoints(posted(last()), {{20, 20}, {21, 20}, {20, 20}});
}

// A corner of a rotated box dragged with Shift slides along the diagonal: the box keeps its
// angle, its proportions and its corner order; Shift pressed and released without moving
// switches the constraint at once.
TEST_F(RoiImageViewMouse, ShiftDragOfARotatedBoxCornerKeepsItsShape)
{
    RoiModel* roi = add(RoiModel::RECT, {{50, 40}, {66, 52}, {60, 60}, {44, 48}});
    press({60, 60});
    EXPECT_TRUE(view.editInProgress());
    move({64, 63}, Qt::ShiftModifier);
    const QList<QPointF> proportional{{50, 40}, {69.2, 54.4}, {62, 64}, {42.8, 49.6}};
    expectPoints(posted(roi), proportional);
    QTest::keyRelease(&window, Qt::Key_Shift);
    settle();
    expectPoints(posted(roi), {{50, 40}, {70, 55}, {64, 63}, {44, 48}});
    QTest::keyPress(&window, Qt::Key_Shift, Qt::ShiftModifier);
    settle();
    expectPoints(posted(roi), proportional);
    QTest::keyRelease(&window, Qt::Key_Shift);
    release({64, 63});
    EXPECT_FALSE(view.editInProgress());
    EXPECT_EQ(list.activeRoi(), roi);
}

// The grip turns a ROI about the middle of its bounds: a quarter turn of the pointer is a
// quarter turn of the ROI, and the next grab starts from the new points. A press on the
// exact centre has no direction and changes nothing until the pointer leaves it.
TEST_F(RoiImageViewMouse, RotatesWithTheGripAndAboutTheCentre)
{
    RoiModel* roi = add(RoiModel::RECT, Box(40, 30, 60, 40));
    const QPointF centre(50, 35);
    QList<SControlPoint> controls;
    GetControlPoints(roi, controls);
    double left = 1e9, top = 1e9, right = -1e9, bottom = -1e9;
    for (const SControlPoint& c : controls) {
        const QPointF v = view.RealToVisibleF(c.position);
        left = std::min(left, v.x()), top = std::min(top, v.y());
        right = std::max(right, v.x()), bottom = std::max(bottom, v.y());
    }
    const QRectF grip = GetRotateGripRect(QRectF(left, top, right - left + 1, bottom - top + 1), roi->namePos());
    const QPoint g = grip.center().toPoint();
    RoiModel* hit = nullptr;
    int id = 0;
    ASSERT_TRUE(view.RoiHitTest(g, hit, id));
    ASSERT_EQ(id, kRotate);

    // A quarter turn clockwise of the grip about the centre.
    const QPoint turned(int(centre.x() - (g.y() - centre.y())), int(centre.y() + (g.x() - centre.x())));
    press(g);
    move(turned);
    release(turned);
    const QList<QPointF> quarter{{55, 25}, {55, 45}, {45, 45}, {45, 25}};
    expectPoints(posted(roi), quarter);

    // About an exact centre (20, 15): nothing until the pointer has a direction.
    RoiModel* other = add(RoiModel::RECT, Box(10, 10, 30, 20));
    view.setMode(RoiImageView::ROTATE);
    press({20, 15});
    EXPECT_EQ(list.activeRoi(), other);
    move({20, 15});
    move({30, 15});
    {
        SCOPED_TRACE("the first pixel off the centre only sets the start");
        expectPoints(posted(other), Box(10, 10, 30, 20));
    }
    move({20, 15});
    expectPoints(posted(other), Box(10, 10, 30, 20));
    move({20, 25});
    release({20, 25});
    const QList<QPointF> points = posted(other);
    for (const QPointF& p : points)
        ASSERT_TRUE(std::isfinite(p.x()) && std::isfinite(p.y()));
    expectPoints(points, {{25, 5}, {25, 25}, {15, 25}, {15, 5}});
    expectPoints(posted(roi), quarter);
}

// A press on a polygon's edge inserts a vertex there that the same drag moves; a press on a
// vertex removes it while more than three remain (two for a multi-line).
TEST_F(RoiImageViewMouse, AddsAndRemovesVertices)
{
    RoiModel* polygon = add(RoiModel::POLYGON, {{20, 20}, {60, 20}, {40, 60}});
    RoiModel* multi = add(RoiModel::MULTI_LINE, {{70, 10}, {90, 30}, {70, 50}});
    RoiModel* active = list.activeRoi();
    view.setMode(RoiImageView::ADD_REMOVE_POINT);

    press({20, 20});
    release({20, 20});
    {
        SCOPED_TRACE("a triangle keeps its vertices");
        expectPoints(posted(polygon), {{20, 20}, {60, 20}, {40, 60}});
    }

    press({40, 22});
    expectPoints(posted(polygon), {{20, 20}, {40, 22}, {60, 20}, {40, 60}});
    move({40, 5});
    release({40, 5});
    expectPoints(posted(polygon), {{20, 20}, {40, 5}, {60, 20}, {40, 60}});

    press({40, 5});
    release({40, 5});
    expectPoints(posted(polygon), {{20, 20}, {60, 20}, {40, 60}});

    press({90, 30});
    release({90, 30});
    expectPoints(posted(multi), {{70, 10}, {70, 50}});
    press({70, 10});
    release({70, 10});
    {
        SCOPED_TRACE("a multi-line keeps two vertices");
        expectPoints(posted(multi), {{70, 10}, {70, 50}});
    }
    EXPECT_EQ(list.activeRoi(), active) << "the active ROI is not changed";

    // Deleting the ROI under a vertex drag ends its part in the drag; the whole-image ROI
    // that takes its place never receives points.
    polygon->setIsSelected(true);
    press({40, 22});
    key(Qt::Key_Delete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    move({40, 12});
    release({40, 12});
    EXPECT_FALSE(list.rois()->contains(polygon));
    EXPECT_TRUE(list.imageRoi()->points().isEmpty());

    view.setMode(RoiImageView::ADD_POLYGON);
    press({20, 60});
    release({20, 60});
    key(Qt::Key_Delete);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    move({30, 70});
    press({30, 70});
    press({30, 70}, Qt::RightButton);
    release({30, 70}, Qt::RightButton);
    EXPECT_TRUE(list.imageRoi()->points().isEmpty());
    EXPECT_TRUE(posted(list.imageRoi()).empty());
}

// Arrow keys move every selected ROI by one pixel, also beyond the border; modified or
// keypad arrows and arrows during a drag do nothing.
TEST_F(RoiImageViewMouse, ArrowKeysNudgeTheSelection)
{
    RoiModel* roi = add(RoiModel::RECT, Box(0, 10, 20, 30));
    press({10, 20});
    release({10, 20});
    ASSERT_EQ(list.selectedRois(), QList<RoiModel*>{roi});
    key(Qt::Key_Left);
    key(Qt::Key_Left);
    key(Qt::Key_Down);
    expectPoints(posted(roi), Box(-2, 11, 18, 31));
    key(Qt::Key_Right, Qt::ShiftModifier);
    key(Qt::Key_Right, Qt::KeypadModifier);
    expectPoints(posted(roi), Box(-2, 11, 18, 31));

    press({10, 20});
    key(Qt::Key_Up);
    release({10, 20});
    expectPoints(posted(roi), Box(-2, 11, 18, 31));
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    expectPoints(posted(roi), Box(-1, 10, 19, 30));
}

// With Space held a left press pans instead of drawing; the pointer shows the open hand
// over a zoomed view and the closed hand during the drag.
TEST_F(RoiImageViewMouse, SpacePans)
{
    view.setZoom(2.0);
    ASSERT_EQ(view.pan(), QPointF(50, 40));
    view.setMode(RoiImageView::ADD_RECT);
    const int count = list.count();
    QTest::mouseMove(&window, {30, 30});
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_TRUE(view.panKeyHeld());
    press({30, 30});
    EXPECT_TRUE(view.panning());
    move({20, 25});
    EXPECT_EQ(view.pan(), QPointF(60, 45));
    release({20, 25});
    EXPECT_FALSE(view.panning());
    QTest::keyRelease(&window, Qt::Key_Space);
    EXPECT_FALSE(view.panKeyHeld());
    EXPECT_EQ(list.count(), count) << "nothing was drawn";

    // Over empty space in EDIT: the open hand at a fixed zoom, the closed hand while a press
    // on nothing pans.
    view.setMode(RoiImageView::EDIT);
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_EQ(view.cursor().shape(), Qt::OpenHandCursor);
    QTest::keyRelease(&window, Qt::Key_Space);
    press({20, 25});
    EXPECT_EQ(view.cursor().shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(list.activeRoi(), list.imageRoi());
    move({40, 35});
    EXPECT_EQ(view.pan(), QPointF(40, 35));
    release({40, 35});
    view.setZoom(0.0);
    QTest::keyPress(&window, Qt::Key_Space);
    EXPECT_EQ(view.cursor().shape(), Qt::ArrowCursor) << "fit mode keeps the default pointer";
    QTest::keyRelease(&window, Qt::Key_Space);
}

// The wheel zooms about the pointer in steps that grow with the zoom, within [0.1, 10]; a
// step the clamp swallows changes nothing, the pan included.
TEST_F(RoiImageViewMouse, WheelZoomsAboutThePointer)
{
    const struct {
        double from;
        int delta;
        double to;
    } steps[] = {{1.0, 120, 1.1}, {1.1, 120, 1.2}, {1.2, -120, 1.1}, {0.2, 120, 0.3}, {2.95, 120, 3.0},
        {3.0, 120, 3.2}, {4.9, 120, 5.0}, {5.0, 120, 5.5}, {5.0, -120, 4.5}, {4.5, -120, 4.3}, {9.5, 120, 10.0},
        {0.2, -120, 0.1}, {10.0, 120, 10.0}, {0.1, -120, 0.1}, {0.1, -240, 0.1}};
    const QPointF at(25.3, 30.7);
    for (const auto& s : steps) {
        SCOPED_TRACE(s.from);
        view.setZoomImpl(s.from);
        view.setPan(QPointF(3, 2));
        const QPointF pan = view.pan();
        wheel(at, s.delta);
        EXPECT_DOUBLE_EQ(view.zoom(), s.to);
        if (s.to == s.from) {
            EXPECT_EQ(view.pan(), pan);
            continue;
        }
    }
    // The pixel under the pointer stays under it.
    view.setZoomImpl(1.0);
    view.setPan(QPointF(0, 0));
    wheel(at, 120);
    EXPECT_DOUBLE_EQ(view.zoom(), 1.1);
    const QPointF v = view.RealToVisibleF(QPointF(25, 30));
    EXPECT_NEAR(v.x(), at.x(), 1e-9);
    EXPECT_NEAR(v.y(), at.y(), 1e-9);
}

// Hovering onto the recording's first pixel enters once; leaving it exits once and keeps
// the last inside positions. Over a handle of a box turned a quarter, the resize pointer
// turns with it.
TEST_F(RoiImageViewMouse, HoverEntersOnceAndPointerShapesTurnWithTheBox)
{
    view.setZoomImpl(0.5);
    view.setPan(QPointF(0, 0));
    QSignalSpy entered(&view, &RoiImageView::entered);
    QSignalSpy exited(&view, &RoiImageView::exited);
    // The window may have shown with the pointer over the recording; start from beside it.
    QTest::mouseMove(&window, {70, 60});
    entered.clear();
    exited.clear();
    QTest::mouseMove(&window, {74, 62});
    EXPECT_EQ(entered.count(), 0) << "the pointer is beside the recording";
    QTest::mouseMove(&window, {10, 10});
    QTest::mouseMove(&window, {12, 10});
    EXPECT_EQ(entered.count(), 1);
    EXPECT_EQ(view.cursorPos(), QPoint(24, 20));
    EXPECT_EQ(view.hoverPos(), QPointF(12, 10));
    QTest::mouseMove(&window, {70, 60});
    QTest::mouseMove(&window, {72, 60});
    EXPECT_EQ(exited.count(), 1);
    EXPECT_EQ(view.cursorPos(), QPoint(24, 20));
    EXPECT_EQ(view.hoverPos(), QPointF(12, 10));

    view.setZoomImpl(1.0);
    add(RoiModel::RECT, {{60, 20}, {60, 40}, {40, 40}, {40, 20}});
    QTest::mouseMove(&window, {60, 40});
    EXPECT_EQ(view.hoveredControlPoint(), kTopRight);
    EXPECT_EQ(view.cursor().shape(), Qt::SizeFDiagCursor);
    const QCursor rotate = CursorForControlPoint(kRotate);
    EXPECT_EQ(rotate.shape(), Qt::BitmapCursor) << "the glyph pointer, made from the icon font";
    EXPECT_EQ(rotate.pixmap().size(), QSize(16, 16));
}

// The picker cursor and the PIP rectangle move by keys, stopping at the recording's edges
// while the arrows stay accepted; the PIP rectangle narrows when dragged against a border.
TEST_F(RoiImageViewMouse, PickerAndPipEditorKeysAndDrags)
{
    view.setBadPixelPickerEnabled(true);
    ASSERT_EQ(view.badPixelCursor(), QPoint(50, 40));
    QSignalSpy toggles(&view, &RoiImageView::badPixelToggle);
    for (int i = 0; i < 60; ++i)
        key(Qt::Key_Right);
    key(Qt::Key_Up);
    EXPECT_EQ(view.badPixelCursor(), QPoint(kW - 1, 39));
    key(Qt::Key_Space);
    key(Qt::Key_Space);
    EXPECT_EQ(toggles.count(), 2);
    press({10, 12});
    move({14, 16});
    release({14, 16});
    EXPECT_EQ(view.badPixelCursor(), QPoint(14, 16));

    view.setPipRoiEditorEnabled(true);
    view.setPipRoi(QRect(QPoint(0, 10), QPoint(30, kH)));
    QSignalSpy changed(&view, &RoiImageView::pipRoiChanged);
    key(Qt::Key_Left);
    key(Qt::Key_Down);
    EXPECT_EQ(changed.count(), 0);
    key(Qt::Key_Up);
    key(Qt::Key_Right);
    EXPECT_EQ(view.pipRoi(), QRect(QPoint(1, 9), QPoint(31, kH - 1)));

    view.setPipRoi(QRect(QPoint(10, 10), QPoint(40, 40)));
    press({25, 25});
    move({5, 27});
    release({5, 27});
    EXPECT_EQ(view.pipRoi(), QRect(QPoint(0, 12), QPoint(20, 42)));
    EXPECT_TRUE(view.pipRoiEditorEnabled());
    press({90, 70});
    EXPECT_FALSE(view.pipRoiEditorEnabled()) << "a press beside the rectangle leaves the editor";
    release({90, 70});
}
