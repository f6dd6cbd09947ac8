// One drag step on a ROI over a 100 x 80 recording: the limits that keep a ROI findable,
// the axis locks, the proportional constraint of boxes and the snapping of line points, the
// rotated-box rules that keep edge directions and corner order, and the degenerate inputs
// that must leave the points finite.
#include "imageview/RoiEditGeometry.h"
#include "imageview/RoiImageView.h"
#include "document/models/RoiModel.h"

#include <QList>
#include <QPointF>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

using namespace RoiControlPoint;

namespace {

// With this size, a limit of 5 from the far edge means column 95 and row 75.
const QSize kReal(100, 80);

// Corners run clockwise on screen from the top left, and the box handles rely on this order. Right
// and bottom lie one past the last pixel: Box(20, 20, 40, 30) covers columns 20 to 39 and rows 20
// to 29.
QList<QPointF> Box(double left, double top, double right, double bottom)
{
    return {{left, top}, {right, top}, {right, bottom}, {left, bottom}};
}

// A 20 x 10 rectangle whose top edge runs along (4, 3): exact corners at every step.
const QList<QPointF> kTurned{{50, 40}, {66, 52}, {60, 60}, {44, 48}};

// Compares point by point in order, so a box with the right outline but its corners in another
// order fails. A NaN fails as well, since it is near nothing.
void ExpectPoints(const QList<QPointF>& actual, const QList<QPointF>& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (qsizetype i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(actual[i].x(), expected[i].x(), 1e-9) << "point " << i;
        EXPECT_NEAR(actual[i].y(), expected[i].y(), 1e-9) << "point " << i;
    }
}

// One drag: the ROI as it was when pressed, the grip, the pixel reached and the points that must
// result. id is either a named grip such as kMove or kTop, or the index of a single point. real
// comes last with a default so that most rows can leave it out.
struct SDragCase {
    const char* what;
    int type;
    QList<QPointF> points;
    QPoint press;
    int id;
    bool drawing;
    QPoint pixel;
    Qt::KeyboardModifiers modifiers;
    QList<QPointF> expected;
    QSize real = kReal;
};

// Builds the state a press would leave behind. The bounds are derived from the same points,
// because the limits on moves are measured from the bounds at the press.
SRoiDragStart StartOf(const SDragCase& c)
{
    SRoiDragStart s;
    s.type = c.type;
    s.points = c.points;
    s.pressPoint = c.press;
    s.boundsAtPress = RoiPointBounds(c.points);
    s.controlPoint = c.id;
    s.drawing = c.drawing;
    s.realSize = c.real;
    return s;
}

const Qt::KeyboardModifiers kNone = Qt::NoModifier;
const Qt::KeyboardModifiers kShift = Qt::ShiftModifier;

}  // namespace

// Runs one step for each row. Moves are limited through the bounds: the rectangle covers columns
// 20 to 39, so going left it stops after 34, with column 39 at 5 and its right side at 6. Going
// right it stops after 75, with column 20 at 95. On a 2 x 2 recording the limits cross: the left
// one asks for a shift of 5, the right one for -3, and -3 wins.
TEST(RoiEditGeometry, DragTable)
{
    const QList<QPointF> rect = Box(20, 20, 40, 30);  // bounds 20..39 x 20..29
    // A box just started has all four corners on the pressed pixel.
    const QList<QPointF> newBox = Box(10, 10, 10, 10);
    // Shift measures from the other point: at (40, 22) the second point is 30 across and 12 down
    // from (10, 10), so it snaps to the row and becomes (40, 10).
    const QList<QPointF> line{{10, 10}, {30, 20}};
    // A drawn square moves its corner by the mean of both movements, cut towards zero: (-11, -20)
    // gives -15. On an existing box, Shift projects the movement onto the diagonal: (10, 0) on a
    // 20 x 10 box gives (8, 4), hence 28 x 14. A turned box is measured along its own edges: (64,
    // 63) is (14, 23) from the first corner, which is 25 along (0.8, 0.6) and 10 across, so the
    // box becomes 25 x 10.
    const SDragCase cases[] = {
        // Whole-ROI moves keep 5 (cursors: 1) columns and rows of the bounds over the recording.
        {"rect far left stops at column 5", RoiModel::RECT, rect, {30, 25}, kMove, false, {-100, 25}, kNone,
            Box(-14, 20, 6, 30)},
        {"rect far right stops at W - 5", RoiModel::RECT, rect, {30, 25}, kMove, false, {500, 25}, kNone,
            Box(95, 20, 115, 30)},
        {"rect far up stops at row 5", RoiModel::RECT, rect, {30, 25}, kMove, false, {30, -100}, kNone,
            Box(20, -4, 40, 6)},
        {"rect far down stops at H - 5", RoiModel::RECT, rect, {30, 25}, kMove, false, {30, 900}, kNone,
            Box(20, 75, 40, 85)},
        {"cursor body left stops at column 2", RoiModel::CURSOR, {{50, 40}}, {50, 40}, kMove, false, {-50, 40},
            kNone, {{2, 40}}},
        {"cursor body right stops at W - 1", RoiModel::CURSOR, {{50, 40}}, {50, 40}, kMove, false, {150, 200},
            kNone, {{99, 79}}},
        {"cursor point goes 1 pixel outside", RoiModel::CURSOR, {{50, 40}}, {50, 40}, 0, false, {-50, -50}, kNone,
            {{-1, -1}}},
        {"measurement cursor body stops at 6 and W - 5", RoiModel::MEASUREMENT_CURSOR, {{50, 40}}, {50, 40}, kMove,
            false, {-50, 400}, kNone, {{6, 75}}},
        {"empty range: the upper limit wins", RoiModel::RECT, Box(0, 0, 1, 1), {0, 0}, kMove, false, {1, 1}, kNone,
            Box(-3, -3, -2, -2), QSize(2, 2)},
        // Axis locks.
        {"ctrl keeps the row", RoiModel::RECT, rect, {30, 25}, kMove, false, {37, 34}, Qt::ControlModifier,
            Box(27, 20, 47, 30)},
        {"alt keeps the column", RoiModel::RECT, rect, {30, 25}, kMove, false, {37, 34}, Qt::AltModifier,
            Box(20, 29, 40, 39)},
        {"ctrl and alt hold it still", RoiModel::RECT, rect, {30, 25}, kMove, false, {37, 34},
            Qt::ControlModifier | Qt::AltModifier, rect},
        // A new box is drawn by its bottom-right corner.
        {"new rect corner stops 5 outside", RoiModel::RECT, newBox, {10, 10}, kBottomRight, true, {200, 200}, kNone,
            Box(10, 10, 105, 85)},
        {"new rect with shift is square", RoiModel::RECT, newBox, {10, 10}, kBottomRight, true, {20, 30}, kShift,
            Box(10, 10, 25, 25)},
        {"square (10, 20) gives (15, 15)", RoiModel::SQUARE, Box(50, 40, 50, 40), {50, 40}, kBottomRight, true,
            {60, 60}, kNone, Box(50, 40, 65, 55)},
        {"square (-10, 20) gives (5, 5)", RoiModel::SQUARE, Box(50, 40, 50, 40), {50, 40}, kBottomRight, true,
            {40, 60}, kNone, Box(50, 40, 55, 45)},
        {"circle (-11, -20) truncates to -15 and reorders", RoiModel::CIRCLE, Box(50, 40, 50, 40), {50, 40},
            kBottomRight, true, {39, 20}, kNone, Box(35, 25, 50, 40)},
        {"drawn top edge", RoiModel::RECT, rect, {30, 20}, kTop, true, {33, 12}, kNone, Box(20, 12, 40, 30)},
        // Existing boxes.
        {"bottom-right dragged past top-left flips back", RoiModel::RECT, rect, {40, 30}, kBottomRight, false,
            {10, 5}, kNone, Box(10, 5, 20, 20)},
        {"shift corner keeps 2 : 1", RoiModel::RECT, rect, {40, 30}, kBottomRight, false, {50, 30}, kShift,
            Box(20, 20, 48, 34)},
        {"shift top edge up 4 widens by 2 each side", RoiModel::RECT, rect, {30, 20}, kTop, false, {30, 16}, kShift,
            Box(18, 16, 42, 30)},
        {"plain left edge follows x only", RoiModel::RECT, rect, {20, 25}, kLeft, false, {14, 40}, kNone,
            Box(14, 20, 40, 30)},
        {"turned box corner keeps its edge directions", RoiModel::RECT, kTurned, {60, 60}, kBottomRight, false,
            {64, 63}, kNone, {{50, 40}, {70, 55}, {64, 63}, {44, 48}}},
        {"turned box corner with shift scales about p0", RoiModel::RECT, kTurned, {60, 60}, kBottomRight, false,
            {64, 63}, kShift, {{50, 40}, {69.2, 54.4}, {62, 64}, {42.8, 49.6}}},
        {"turned box edge ignores movement along it", RoiModel::RECT, kTurned, {63, 56}, kRight, false, {60, 60},
            kNone, kTurned},
        {"turned box edge follows its own axis", RoiModel::RECT, kTurned, {63, 56}, kRight, false, {67, 59}, kNone,
            {{50, 40}, {70, 55}, {64, 63}, {44, 48}}},
        // Line points.
        {"line point with shift snaps horizontally", RoiModel::LINE, line, {30, 20}, 1, false, {40, 22}, kShift,
            {{10, 10}, {40, 10}}},
        {"line point with shift snaps vertically", RoiModel::LINE, line, {30, 20}, 1, false, {32, 50}, kShift,
            {{10, 10}, {10, 50}}},
        {"line point tie snaps horizontally", RoiModel::LINE, line, {30, 20}, 1, false, {20, 20}, kShift,
            {{10, 10}, {20, 10}}},
        {"first point snaps to the second", RoiModel::MULTI_LINE, line, {10, 10}, 0, false, {12, 40}, kShift,
            {{30, 40}, {30, 20}}},
        {"polygon point never snaps", RoiModel::POLYGON, line, {30, 20}, 1, false, {40, 22}, kShift,
            {{10, 10}, {40, 22}}},
    };
    for (const SDragCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectPoints(RoiDragPoints(StartOf(c), c.pixel, c.modifiers), c.expected);
    }
}

// Pressing or releasing Shift mid-drag reruns the step from the press with the same pixel.
TEST(RoiEditGeometry, StepsRestartFromThePressPoints)
{
    SDragCase c{"", RoiModel::RECT, Box(20, 20, 40, 30), {40, 30}, kBottomRight, false, {50, 30}, kNone, {}};
    // One start serves all four steps below. Each result depends only on it, the pixel and the
    // modifiers, never on the step before.
    const SRoiDragStart start = StartOf(c);
    ExpectPoints(RoiDragPoints(start, {50, 30}, kNone), Box(20, 20, 50, 30));
    // The same 28 x 14 box as in the table, although the previous step had made it 30 x 10.
    ExpectPoints(RoiDragPoints(start, {50, 30}, kShift), Box(20, 20, 48, 34));
    ExpectPoints(RoiDragPoints(start, {50, 30}, kNone), Box(20, 20, 50, 30));
    // Back on the pressed pixel the original points return, so no error builds up during a drag.
    ExpectPoints(RoiDragPoints(start, {40, 30}, kNone), start.points);
}

// Boxes without edge directions are resized as axis-aligned ones, and nothing that cannot be
// computed ever comes back as a coordinate.
TEST(RoiEditGeometry, DegenerateInputsStayFinite)
{
    // All corners coincide, so no edge has a direction to resize along.
    const QList<QPointF> point = Box(30, 30, 30, 30);
    // 20 wide and 0 high: the top edge has a direction, the sides have none.
    const QList<QPointF> flat{{30, 30}, {50, 30}, {50, 30}, {30, 30}};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Without a usable diagonal, Shift takes the mean of the movements: (10, 5) gives 7 each way.
    // For the flat box (6, 0) gives 3, which puts the top right corner at (53, 33), below the
    // opposite corner at (30, 30), so the corners are put back in order. Requests that do not fit
    // the ROI, such as point 2 of a two-point line or a box handle on a line, return the points
    // unchanged.
    const SDragCase cases[] = {
        {"zero-size box corner", RoiModel::RECT, point, {30, 30}, kBottomRight, false, {40, 35}, kNone,
            Box(30, 30, 40, 35)},
        {"zero-size box corner with shift", RoiModel::RECT, point, {30, 30}, kBottomRight, false, {40, 35}, kShift,
            Box(30, 30, 37, 37)},
        {"zero-size square edge", RoiModel::SQUARE, point, {30, 30}, kTop, false, {30, 26}, kNone,
            {{30, 28}, {30, 28}, {30, 30}, {30, 30}}},
        {"zero-height box bottom edge", RoiModel::ELLIPSE, flat, {40, 30}, kBottom, false, {40, 36}, kNone,
            Box(30, 30, 50, 36)},
        {"zero-height box corner with shift", RoiModel::RECT, flat, {50, 30}, kTopRight, false, {56, 30}, kShift,
            Box(30, 30, 53, 33)},
        {"no movement", RoiModel::RECT, point, {30, 30}, kTopLeft, false, {30, 30}, kShift, point},
        {"rotate grip is not a drag", RoiModel::RECT, point, {30, 30}, kRotate, false, {40, 40}, kNone, point},
        {"point index beyond the ROI", RoiModel::LINE, {{1, 1}, {2, 2}}, {2, 2}, 2, false, {9, 9}, kNone,
            {{1, 1}, {2, 2}}},
        {"box handle on a line", RoiModel::LINE, {{1, 1}, {2, 2}}, {2, 2}, kBottomRight, false, {9, 9}, kNone,
            {{1, 1}, {2, 2}}},
        {"box with three points", RoiModel::RECT, {{1, 1}, {2, 1}, {2, 2}}, {2, 2}, kBottomRight, false, {9, 9},
            kNone, {{1, 1}, {2, 1}, {2, 2}}},
        {"no points", RoiModel::POLYGON, {}, {2, 2}, kMove, false, {9, 9}, kNone, {}},
    };
    for (const SDragCase& c : cases) {
        SCOPED_TRACE(c.what);
        ExpectPoints(RoiDragPoints(StartOf(c), c.pixel, c.modifiers), c.expected);
    }

    // A point that is already not a number is handed back as it came, never spread.
    SDragCase bad{"", RoiModel::POLYGON, {{nan, 1}, {2, 2}, {3, 1}}, {2, 2}, kMove, false, {9, 9}, kNone, {}};
    // The move of (7, 7) would be fine for the two good points, but the whole polygon stays put,
    // so (2, 2) does not become (9, 9).
    const QList<QPointF> out = RoiDragPoints(StartOf(bad), bad.pixel, kNone);
    ASSERT_EQ(out.size(), 3);
    // Checked by hand because ExpectPoints cannot match a NaN.
    EXPECT_TRUE(std::isnan(out[0].x()));
    EXPECT_EQ(out[1], QPointF(2, 2));
}

// Angles grow counterclockwise on screen although y points down, and start at 0 to the right of
// the centre: straight above is a quarter turn. They are not negative, so below right gives 7/4 pi
// and not -1/4 pi.
TEST(RoiEditGeometry, RotationAnglesAndTurns)
{
    const QPointF c(50, 35);
    // Not an angle the function returns, so a write on the failing call would show.
    double angle = -1.0;
    EXPECT_FALSE(RoiDragAngle(c, c, angle));
    EXPECT_EQ(angle, -1.0) << "untouched without a direction";
    const struct {
        QPointF p;
        double angle;
    } angles[] = {{{60, 35}, 0.0}, {{50, 25}, std::numbers::pi / 2}, {{40, 35}, std::numbers::pi},
        {{50, 45}, 3 * std::numbers::pi / 2}, {{60, 45}, 7 * std::numbers::pi / 4}};
    for (const auto& a : angles) {
        ASSERT_TRUE(RoiDragAngle(c, a.p, angle));
        EXPECT_NEAR(angle, a.angle, 1e-12) << a.p.x() << ", " << a.p.y();
    }

    // From the right of the centre to below it is a quarter turn clockwise on screen.
    const QList<QPointF> box = Box(40, 30, 60, 40);
    // The turn is the pointer's present angle minus the start angle, here 0. The first corner is
    // (-10, -5) from the centre and goes to (5, -10), which is (55, 25). Each corner keeps its
    // place in the list, so the first is now at the top right.
    ExpectPoints(RoiRotatedPoints(box, c, 0.0, {50, 45}), {{55, 25}, {55, 45}, {45, 45}, {45, 25}});
    // A half turn puts each corner where its opposite was.
    ExpectPoints(RoiRotatedPoints(box, c, 0.0, {40, 35}), {{60, 40}, {40, 40}, {40, 30}, {60, 30}});
    // The centre itself, or a start that is not a number, keep the points.
    ExpectPoints(RoiRotatedPoints(box, c, 0.0, {50, 35}), box);
    ExpectPoints(RoiRotatedPoints(box, c, std::numeric_limits<double>::quiet_NaN(), {50, 45}), box);
}
