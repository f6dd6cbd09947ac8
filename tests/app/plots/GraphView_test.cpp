// The graph view: its curves' drawable state and signals, the formats it accepts, zoom and
// pan as tables of view ranges, and a few painted scenes compared with goldens by ImageMagick.

#include "HarnessGraphPaint.h"

#include "plots/GraphView.h"
#include "toolkit/QtTypedBuffer.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QLocale>
#include <QMouseEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <memory>

namespace {

// The view's event handlers, reachable from the tests.
class TestGraph : public GraphView {
public:
    using GraphView::mouseMoveEvent;
    using GraphView::mousePressEvent;
    using GraphView::mouseReleaseEvent;
    using GraphView::wheelEvent;
};

// The buffers are built from the addresses of this object's own lists, so a curve has to stay
// where it was created and outlive its use by a view. Tests change x and y directly; the buffers
// see the new contents, but listeners hear of them only when a test emits the buffer's updated
// signal.
struct SCurve {
    QList<float> x, y;
    QtTypedBuffer xs{&x}, ys{&y};
};

// Builds sample i as (i × step, f(i)), both narrowed to float, so expected values that are not
// exact in float have to take the same rounding. The heap object keeps its address when ownership
// passes to the caller, which the buffers' pointers depend on. f is a plain function pointer: only
// lambdas without captures fit.
std::unique_ptr<SCurve> Curve(int n, double (*f)(int), double step = 1.0)
{
    auto c = std::make_unique<SCurve>();
    for (int i = 0; i < n; ++i) {
        c->x.append(float(i * step));
        c->y.append(float(f(i)));
    }
    return c;
}

// Adds a curve with no data object behind it, which is why tests look it up or remove it with a
// null reference. The item gets pointers to c's buffers, so c stays with the caller. Both buffers,
// axis and colour are in place before setValid, so the item first becomes drawable in its final
// state.
GraphViewItem* Bind(GraphView& view, SCurve& c, GraphViewItem::EAXIS axis, QColor color)
{
    GraphViewItem* item = view.addLineItem(nullptr);
    item->setXData(&c.xs);
    item->setYData(&c.ys);
    item->setAxis(axis);
    item->setColor(color);
    item->setValid(true);
    return item;
}

// Painting is more than producing the image here: it also lays out the view and writes auto-scaled
// bounds back, so plotRect() and the view bounds are read after a call, and some tests call it for
// that alone. The dark fill is the colour an unpainted pixel keeps.
QImage Render(GraphView& view, QSize size = QSize(600, 400))
{
    view.setSize(size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(QColor(32, 32, 35));
    QPainter painter(&image);
    // A pinned font, so that the goldens do not follow the machine's default.
    QFont font(QStringLiteral("DejaVu Sans"));
    // Hinting would bend glyph outlines towards the pixel grid and change pixels in the exact
    // golden comparison.
    font.setHintingPreference(QFont::PreferNoHinting);
    painter.setFont(font);
    view.paintAt(&painter, 1.0);
    return image;
}

// Walks one item through its states in order: data without validity, valid, disabled, changed
// data, unequal lengths, no y buffer. The spies are connected before the first buffer is set, so
// signals sent too early would be counted as well.
TEST(GraphViewItem, DrawableOnceValidWithEqualNonEmptyBuffers)
{
    SCurve c;
    c.x = {0, 1, 2};
    c.y = {5, 7, 6};
    GraphViewItem item;
    QSignalSpy valid(&item, &GraphViewItem::validChanged);
    QSignalSpy drawable(&item, &GraphViewItem::drawableChanged);
    QSignalSpy updated(&item, &GraphViewItem::updated);
    item.setXData(&c.xs);
    item.setYData(&c.ys);
    EXPECT_FALSE(item.drawable());
    EXPECT_EQ(item.yMin(), 5.0);
    EXPECT_EQ(item.yMax(), 7.0);
    // Setting the buffers already computes the y range, 5 to 7, but an item that is not yet
    // drawable announces no update.
    EXPECT_EQ(updated.count(), 0);
    item.setValid(true);
    EXPECT_TRUE(item.drawable());
    EXPECT_EQ(valid.count(), 1);
    EXPECT_EQ(drawable.count(), 1);
    EXPECT_EQ(updated.count(), 1);
    item.setEnabled(false);
    EXPECT_TRUE(item.drawable()) << "enabled does not enter drawable";
    // The data changed: the range follows, then one more announcement.
    c.y[1] = 9;
    // The list was changed behind the buffer's back, so this signal is what tells the item to
    // measure its range again: the maximum goes from 7 to 9.
    emit c.ys.updated();
    EXPECT_EQ(item.yMax(), 9.0);
    // x now has four samples and y three. No updated signal follows, so drawable() has to compare
    // the lengths as they are at the call.
    c.x.append(3);
    EXPECT_FALSE(item.drawable()) << "buffers of different lengths";
    item.setYData(nullptr);
    EXPECT_FALSE(item.drawable());
}

// Four things in sequence on one view: the flag for curves that are all hidden, refused format
// texts, the combined auto-scale signal, and curves leaving with their data object. Later steps
// build on the state left by earlier ones, such as the disabled first curve.
TEST(GraphView, CurvesFormatsAndTheNoneVisibleFlag)
{
    GraphView view;
    // An empty view does not count as having hidden curves: the flag needs at least one item, and
    // none of them visible.
    EXPECT_FALSE(view.itemsPopulatedButNoneVisible());
    auto c = Curve(5, [](int i) { return double(i); });
    GraphViewItem* item = Bind(view, *c, GraphViewItem::AXIS_LEFT, Qt::red);
    EXPECT_EQ(view.itemWithRef(nullptr), item);
    EXPECT_FALSE(view.itemsPopulatedButNoneVisible());
    QSignalSpy noneVisible(&view, &GraphView::itemsPopulatedButNoneVisibleChanged);
    item->setEnabled(false);
    EXPECT_TRUE(view.itemsPopulatedButNoneVisible());
    EXPECT_EQ(noneVisible.count(), 1);

    QSignalSpy format(&view, &GraphView::yAxisLeftFormatChanged);
    view.setYAxisLeftFormat(QStringLiteral("%0.2:1e"));
    // The empty text and the one without a leading percent sign are both refused: the earlier
    // format stays and the signal count remains at one.
    view.setYAxisLeftFormat(QString());
    view.setYAxisLeftFormat(QStringLiteral("0.2f"));
    EXPECT_EQ(view.yAxisLeftFormat(), QStringLiteral("%0.2:1e"));
    EXPECT_EQ(format.count(), 1);

    // Writing autoScale false with only x auto-scaling: one combined change, from x's setter.
    view.setYLeftAutoScale(false);
    // With both y axes switched off beforehand, the combined flag is already false for the reader,
    // and the spies created below start counting after these two changes.
    view.setYRightAutoScale(false);
    QSignalSpy x(&view, &GraphView::xAutoScaleChanged);
    QSignalSpy all(&view, &GraphView::autoScaleChanged);
    view.setAutoScale(false);
    EXPECT_EQ(x.count(), 1);
    EXPECT_EQ(all.count(), 1);

    // A destroyed data object takes its curve with it.
    auto ref = std::make_unique<QObject>();
    // The second curve is tied to a live object, while the first has a null reference. Destroying
    // the object drops the count from two to one, and removeItem(nullptr) then addresses the
    // first.
    view.addLineItem(ref.get());
    EXPECT_EQ(view.items()->size(), 2);
    ref.reset();
    EXPECT_EQ(view.items()->size(), 1);
    view.removeItem(nullptr);
    view.removeAllItems();
    EXPECT_EQ(view.items()->size(), 0);
}

// A view that follows a model's flag writes its own change back to the model; each combined
// change must already hold for all three axes, or the half-written state goes back.
TEST(GraphView, CombinedAutoScaleSignalsOnlyAWholeState)
{
    // autoScale() is read inside the slot, so the list records what a listener would see at that
    // moment. Switching all three axes on one after another with a signal for each would add false
    // entries between the expected ones; the wanted trace has a single entry per call, including
    // the one where the right axis alone turns the combined flag off.
    GraphView view;
    QList<bool> seen;
    QObject::connect(&view, &GraphView::autoScaleChanged, [&] { seen.append(view.autoScale()); });
    view.setAutoScale(false);
    view.setAutoScale(true);
    view.setYRightAutoScale(false);
    view.setAutoScale(true);
    EXPECT_EQ(seen, (QList<bool>{false, true, false, true}));
}

// ---- Zoom and pan ---------------------------------------------------------------------------

struct SViewRanges {
    double xMin, xMax, leftMin, leftMax;
};

// Gives each test a view whose x and y ranges are 0 to 100, so that pixels convert to data by a
// simple ratio. Tests with several cases call SetUp again by hand to return to this state.
class GraphInteraction : public ::testing::Test {
protected:
    // When run again, removeAllItems has to come first: assigning curve frees the old samples, and
    // an item still in the view would keep pointers to their buffers. Settings that are not
    // touched here, such as an x inset, survive a second run.
    void SetUp() override
    {
        curve = Curve(101, [](int i) { return double(i); });
        Bind(view, *curve, GraphViewItem::AXIS_LEFT, Qt::blue);
        // The frame's rectangle is known only after a paint, and the tests need it to place the
        // pointer.
        Render(view);
        rect = view.plotRect();
        ASSERT_GT(rect.width(), 100);
        // Fixed, round ranges to compare against.
        view.setAutoScale(false);
        // Auto scale is off while the bounds are set and comes back on afterwards with no paint in
        // between. The bounds therefore stay at 0 and 100, and a test can tell from the flags
        // which axes an interaction took out of auto scale.
        view.setXViewMin(0);
        view.setXViewMax(100);
        view.setYLeftViewMin(0);
        view.setYLeftViewMax(100);
        view.setYRightViewMin(0);
        view.setYRightViewMax(100);
        view.setAutoScale(true);
    }
    SViewRanges Ranges() const { return {view.xViewMin(), view.xViewMax(), view.yLeftViewMin(), view.yLeftViewMax()}; }

    TestGraph view;
    std::unique_ptr<SCurve> curve;
    QRectF rect;
};

// One wheel notch changes a range by a tenth while the data under the pointer keeps its place.
// With the pointer at 25 on a range of 0 to 100, a delta of -120 gives the factor 1.1 and the
// range -2.5 to 107.5; a delta of 120 gives 0.9 and 2.5 to 92.5.
TEST_F(GraphInteraction, WheelZoomsAboutThePointer)
{
    struct Case {
        const char* name;
        int delta;
        Qt::KeyboardModifiers modifiers;
        bool x, y;
    };
    const Case cases[] = {
        {"towards the user", -120, Qt::NoModifier, true, true},
        {"away", 120, Qt::NoModifier, true, true},
        {"control: y only", -120, Qt::ControlModifier, false, true},
        {"shift: x only", -120, Qt::ShiftModifier, true, false},
        {"both: nothing", -120, Qt::ControlModifier | Qt::ShiftModifier, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.removeAllItems();
        SetUp();
        QSignalSpy edited(&view, &GraphView::edited);
        // The pointer where the data's 25 lies on both axes.
        const QPointF at(rect.x() + 0.25 * (rect.width() - 2), rect.y() + rect.height() - 0.25 * (rect.height() - 2));
        // The pixel delta is left null and the angle delta carries the turn; Qt reports 120 for
        // one notch of an ordinary wheel. In the position above, y is measured up from the frame's
        // bottom because pixel rows grow downwards.
        QWheelEvent wheel(at, at, QPoint(), QPoint(0, c.delta), Qt::NoButton, c.modifiers, Qt::NoScrollPhase, false);
        view.wheelEvent(&wheel);
        const double f = 1.0 - 0.1 * c.delta / 120.0;
        const SViewRanges r = Ranges();
        EXPECT_NEAR(r.xMin, c.x ? 25 - 25 * f : 0, 1e-9);
        EXPECT_NEAR(r.xMax, c.x ? 25 + 75 * f : 100, 1e-9);
        EXPECT_NEAR(r.leftMin, c.y ? 25 - 25 * f : 0, 1e-9);
        EXPECT_NEAR(r.leftMax, c.y ? 25 + 75 * f : 100, 1e-9);
        // Zooming an axis takes it out of auto scale, and an axis held still by a modifier keeps
        // its flag.
        EXPECT_EQ(view.xAutoScale(), !c.x);
        EXPECT_EQ(view.yLeftAutoScale(), !c.y);
        // The edit is announced once per wheel event, even with both modifiers held, when no range
        // changes.
        EXPECT_EQ(edited.count(), 1);
    }
    // Outside the frame nothing happens.
    view.removeAllItems();
    SetUp();
    // This point lies in the item's corner, left of and above the frame. Auto scale staying on for
    // the three axes shows that the event was ignored.
    const QPointF outside(1, 1);
    QWheelEvent wheel(outside, outside, QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    view.wheelEvent(&wheel);
    EXPECT_TRUE(view.autoScale());
}

// Content following the pointer means that the range moves the other way. In a frame 502 pixels
// wide, 20 pixels to the right are 20 × 100 / 500 = 4 units, so x becomes -4 to 96. Pixel rows
// grow downwards while y values grow upwards, so a drag down raises the y range.
TEST_F(GraphInteraction, DragMovesTheContentWithThePointer)
{
    struct Case {
        const char* name;
        Qt::KeyboardModifiers modifiers;
        bool inside;
        double x, y;  // whether the view moves along each axis
    };
    const Case cases[] = {
        {"right and down", Qt::NoModifier, true, 1, 1},
        {"control: y only", Qt::ControlModifier, true, 0, 1},
        {"shift: x only", Qt::ShiftModifier, true, 1, 0},
        {"outside the frame", Qt::NoModifier, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        view.removeAllItems();
        SetUp();
        // The pointer moves 20 pixels right and 10 down; the content follows it.
        const double px = 100.0 / (rect.width() - 2), py = 100.0 / (rect.height() - 2);
        // The 1 or 0 in the case multiplies the expected shift, so an axis that is held still
        // expects exactly its old bounds.
        const double dxData = -20 * px * c.x, dyData = 10 * py * c.y;
        const QPointF by(20, 10);
        QSignalSpy xMin(&view, &GraphView::xViewMinChanged);
        const QPointF start = c.inside ? rect.center() : QPointF(1, 1);
        // The centre can fall on half a pixel. Starting from a whole one keeps the step at exactly
        // 20 by 10 pixels, even for a handler that rounds positions.
        const QPointF from(std::round(start.x()), std::round(start.y()));
        // The press carries no modifier in any case: the keys held during the move decide which
        // axes follow.
        QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        view.mousePressEvent(&press);
        const QPointF to = from + by;
        // A move has no button of its own, so the first button argument is NoButton and the held
        // left button is in the second, as Qt delivers a drag.
        QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, c.modifiers);
        view.mouseMoveEvent(&move);
        QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        view.mouseReleaseEvent(&release);
        const SViewRanges r = Ranges();
        EXPECT_NEAR(r.xMin, dxData, 1e-9);
        EXPECT_NEAR(r.xMax, 100 + dxData, 1e-9);
        EXPECT_NEAR(r.leftMin, dyData, 1e-9);
        EXPECT_NEAR(r.leftMax, 100 + dyData, 1e-9);
        EXPECT_EQ(xMin.count(), c.inside ? 1 : 0) << "every bound is announced at each move";
        // The combined flag needs all three axes, so a drag that moves one axis alone is enough to
        // turn it off.
        EXPECT_EQ(view.autoScale(), !c.inside);
    }
}

// With an x inset the frame's sides stand that far beyond the view's ends: the wheel zooms
// about the data under the pointer and a drag moves the content with the pointer on the
// narrower scale.
TEST_F(GraphInteraction, WheelAndDragKeepTheInsetScale)
{
    const double inset = 20;
    view.setXInset(inset);
    // Auto scale is on, so this paint lays the view out with the inset and writes the curve's own
    // ends, 0 and 100, back as x bounds. The formulas below start from that range.
    Render(view);
    rect = view.plotRect();
    // The 100 data units now cover the frame's inner width less the inset on both sides. For a
    // frame 542 pixels wide that is 540 - 40 = 500 pixels.
    const double span = rect.width() - 2 - 2 * inset;
    // The pointer where the data's 25 lies.
    const QPointF at(rect.x() + inset + 0.25 * span, rect.center().y());
    QWheelEvent wheel(at, at, QPoint(), QPoint(0, -120), Qt::NoButton, Qt::ShiftModifier, Qt::NoScrollPhase, false);
    view.wheelEvent(&wheel);
    EXPECT_NEAR(view.xViewMin(), 25 - 25 * 1.1, 1e-9);
    EXPECT_NEAR(view.xViewMax(), 25 + 75 * 1.1, 1e-9);

    // Back to 0 to 100 for the drag, since the zoom changed the x range and switched its auto
    // scale off.
    view.removeAllItems();
    SetUp();
    view.setXInset(inset);
    Render(view);
    const QPointF from(std::round(rect.center().x()), std::round(rect.center().y()));
    const QPointF to = from + QPointF(20, 0);
    QMouseEvent press(QEvent::MouseButtonPress, from, from, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    view.mousePressEvent(&press);
    QMouseEvent move(QEvent::MouseMove, to, to, Qt::NoButton, Qt::LeftButton, Qt::ShiftModifier);
    view.mouseMoveEvent(&move);
    QMouseEvent release(QEvent::MouseButtonRelease, to, to, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    view.mouseReleaseEvent(&release);
    // In the 542-pixel frame, 20 pixels are 20 × 100 / 500 = 4 units. A drag that ignored the
    // inset would divide by 540 and move only about 3.7, leaving the content behind the pointer.
    EXPECT_NEAR(view.xViewMin(), -20 * 100.0 / span, 1e-9);
    EXPECT_NEAR(view.xViewMax(), 100 - 20 * 100.0 / span, 1e-9);
}

// ---- Painting ------------------------------------------------------------------------------

class GraphPainting : public ::testing::Test {
protected:
    // The scene against its golden; with ZVK_UPDATE_GOLDENS set the golden is written instead.
    void ExpectGolden(const QImage& image, const QString& name)
    {
        const QString golden = QStringLiteral(ZVK_TESTDATA_DIR "/app/plots/") + name + QStringLiteral(".png");
        // This returns before the comparison, so a run with the variable set checks only that the
        // golden could be written.
        if (qEnvironmentVariableIsSet("ZVK_UPDATE_GOLDENS")) {
            ASSERT_TRUE(image.save(golden));
            return;
        }
        ASSERT_TRUE(QFile::exists(golden)) << golden.toStdString();
        const QString out = dir.filePath(name + QStringLiteral(".png"));
        ASSERT_TRUE(image.save(out));
        // The AE metric is the count of pixels that differ. ImageMagick's compare prints it on
        // standard error, hence the redirection into the pipe, and "null:" discards the difference
        // picture. The text has to be exactly "0", so an error message from the tool or the shell
        // fails the test too.
        const std::string cmd = "compare -metric AE '" + golden.toStdString() + "' '" + out.toStdString() + "' null: 2>&1";
        FILE* p = popen(cmd.c_str(), "r");
        ASSERT_NE(p, nullptr);
        char buf[256] = {};
        // One byte is held back from the buffer's size, and n gives the string its length; the
        // count or the start of an error message is what the failure shows.
        const size_t n = fread(buf, 1, sizeof buf - 1, p);
        pclose(p);
        EXPECT_EQ(std::string(buf, n), "0") << name.toStdString() << ": pixels differ from the golden";
    }
    QTemporaryDir dir;
};

// The curves are far apart in size, about 10 to 30 on the left and 7000 to 8560 on the right, so
// drawing one on the other's axis or scale changes the picture.
TEST_F(GraphPainting, TwoAxesTitlesAndMarkers)
{
    GraphView view;
    view.setPlotTitle(QStringLiteral("Line profile"));
    view.setXAxisTitle(QStringLiteral("Pixel"));
    view.setYAxisLeftTitle(QStringLiteral("Temperature [ °C ]"));
    view.setYAxisRightTitle(QStringLiteral("Counts"));
    view.setYAxisLeftFormat(QStringLiteral("%0.2f"));
    auto a = Curve(40, [](int i) { return 20.0 + 10.0 * std::sin(i * 0.2); });
    auto b = Curve(40, [](int i) { return 7000.0 + 40.0 * i; });
    Bind(view, *a, GraphViewItem::AXIS_LEFT, QColor(255, 64, 64));
    Bind(view, *b, GraphViewItem::AXIS_RIGHT, QColor(64, 128, 255));
    ExpectGolden(Render(view), QStringLiteral("graph_two_axes"));
    EXPECT_DOUBLE_EQ(view.xViewMax(), 39.0) << "auto-scaled bounds are written back";
}

// 10,000 samples on at most 560 columns put more than 17 in each column, too many to tell apart.
// The remainder term runs through its 13 values every 13 samples, adding -6 to 6, so a column
// holds the full spread around the slow sine and the envelope has a visible thickness.
TEST_F(GraphPainting, DenseCurveAsAnEnvelopeWithAReferenceLine)
{
    GraphView view;
    view.setShowRefLine(true);
    view.setRefLinePos(2500);
    view.setRefLineColor(QColor(0, 160, 0));
    auto c = Curve(10000, [](int i) { return std::sin(i * 0.01) * 50.0 + ((i * 7919) % 13) - 6.0; });
    Bind(view, *c, GraphViewItem::AXIS_LEFT, QColor(200, 40, 200));
    ExpectGolden(Render(view, QSize(560, 320)), QStringLiteral("graph_envelope"));
}

TEST_F(GraphPainting, BarsOnTheRightAxisOnly)
{
    GraphView view;
    view.setPlotType(GraphView::PLOT_BAR);
    // The heights run 0, 4, 8, 1, 5, 9, 2, 6, 10, 3, 7, 0: neighbours differ, and the bars at both
    // ends have no height.
    auto c = Curve(12, [](int i) { return double((i * 37) % 11); });
    Bind(view, *c, GraphViewItem::AXIS_RIGHT, QColor(255, 160, 0));
    ExpectGolden(Render(view, QSize(400, 300)), QStringLiteral("graph_bars"));
}

TEST_F(GraphPainting, EmptyOrReversedRangesDrawOnlyTheFrame)
{
    GraphView view;
    auto c = Curve(1, [](int) { return 3.0; });  // one sample: an empty x range
    Bind(view, *c, GraphViewItem::AXIS_LEFT, Qt::red);
    ExpectGolden(Render(view, QSize(300, 200)), QStringLiteral("graph_frame_only"));
    auto d = Curve(5, [](int i) { return double(i); });
    GraphView reversed;
    Bind(reversed, *d, GraphViewItem::AXIS_LEFT, Qt::red);
    // x has to leave auto scale first, or the paint would replace the reversed bounds with the
    // data's 0 to 4.
    reversed.setXAutoScale(false);
    reversed.setXViewMin(4);
    reversed.setXViewMax(1);
    ExpectGolden(Render(reversed, QSize(300, 200)), QStringLiteral("graph_frame_only_reversed"));
    // The left axis is still on auto scale and its data reaches 4, so a maximum of 0 shows that
    // the paint stopped before writing any bounds, the valid y axis included.
    EXPECT_EQ(reversed.yLeftViewMax(), 0.0) << "a paint without a scale writes no bounds";

    // Values of no number break the line; the rest is drawn on the finite range.
    auto gaps = Curve(50, [](int i) { return i % 10 == 3 ? double(NAN) : double(i); });
    GraphView withGaps;
    Bind(withGaps, *gaps, GraphViewItem::AXIS_LEFT, Qt::red);
    Render(withGaps, QSize(300, 200));
    // The gaps are at 3, 13, 23, 33 and 43, so the largest value, 49 at the last sample, is still
    // there to be found.
    EXPECT_EQ(withGaps.yLeftViewMax(), 49.0);
    EXPECT_GT(withGaps.plotRect().width(), 100);

    // No visible curve: nothing at all.
    GraphView none;
    // The pixel near the corner keeps the fill colour of Render, and the frame's rectangle stays
    // null because no layout took place.
    const QImage blank = Render(none, QSize(50, 40));
    EXPECT_EQ(blank.pixelColor(4, 4), QColor(32, 32, 35));
    EXPECT_EQ(none.plotRect(), QRectF());
}

// An auto-scaled y axis with a margin keeps the curve's extremes that many pixels inside the
// frame: the bounds written back grow by the margin's share of the frame's height, on an axis
// that scales automatically only.
TEST_F(GraphPainting, AutoScaledYRangeLeavesItsMargin)
{
    // The third case has the margin but fixed bounds, which have to come back unchanged.
    struct SCase {
        double margin;
        bool autoScaled;
    };
    for (const SCase c : {SCase{0, true}, SCase{6, true}, SCase{6, false}}) {
        GraphView view;
        view.setYAutoScaleMargin(c.margin);
        auto curve = Curve(20, [](int i) { return 10.0 + i; });
        Bind(view, *curve, GraphViewItem::AXIS_LEFT, Qt::red);
        if (!c.autoScaled) {
            view.setYLeftAutoScale(false);
            view.setYLeftViewMin(10);
            view.setYLeftViewMax(29);
        }
        Render(view, QSize(400, 300));
        const double h = view.plotRect().height();
        // The data's 19 units cover the frame's height less a margin at top and bottom, so one
        // pixel is 19 / (h - 2 × margin) units. With a height of 202 and a margin of 6 the range
        // grows by 6 × 19 / 190 = 0.6 at each end, from 10 to 29 into 9.4 to 29.6.
        const double grow = c.autoScaled ? c.margin * 19.0 / (h - 2 * c.margin) : 0.0;
        EXPECT_NEAR(view.yLeftViewMin(), 10.0 - grow, 1e-9) << c.margin << " " << c.autoScaled;
        EXPECT_NEAR(view.yLeftViewMax(), 29.0 + grow, 1e-9) << c.margin << " " << c.autoScaled;
    }
}

// A curve of gaps only, or with infinities among its values, ranges an axis over the values
// that exist; an axis with no value at all takes the other's range, or a unit range.
TEST_F(GraphPainting, CurvesWithoutValuesGiveTheirAxisNoRange)
{
    // Being constexpr lets the lambda below read it without a capture, which Curve's function
    // pointer would not accept.
    constexpr double kInf = std::numeric_limits<double>::infinity();
    auto valued = Curve(30, [](int i) { return 33.6 + i * (58.8 - 33.6) / 29; });
    auto gaps = Curve(30, [](int) { return double(NAN); });
    // The infinities replace 44 at sample 4 and 49 at sample 9. Both values occur again ten
    // samples later, so the finite range is still 40 to 49.
    auto infinite = Curve(30, [](int i) { return i == 4 ? kInf : i == 9 ? -kInf : 40.0 + i % 10; });
    struct SCase {
        const char* what;
        std::vector<std::pair<SCurve*, GraphViewItem::EAXIS>> curves;
        double leftMin, leftMax, rightMin, rightMax;
    };
    // The samples are stored as float, and neither 33.6 nor 58.8 is exact there; the expected
    // bounds take the same rounding before they are compared as doubles.
    const double lo = double(float(33.6)), hi = double(float(58.8));
    const SCase cases[] = {
        {"gaps beside values", {{gaps.get(), GraphViewItem::AXIS_LEFT}, {valued.get(), GraphViewItem::AXIS_LEFT}},
            lo, hi, lo, hi},
        {"infinities", {{infinite.get(), GraphViewItem::AXIS_LEFT}}, 40, 49, 40, 49},
        {"gaps on the right", {{valued.get(), GraphViewItem::AXIS_LEFT}, {gaps.get(), GraphViewItem::AXIS_RIGHT}},
            lo, hi, lo, hi},
        {"gaps only", {{gaps.get(), GraphViewItem::AXIS_LEFT}}, 0, 1, 0, 1},
    };
    for (const SCase& c : cases) {
        GraphView view;
        for (const auto& [curve, axis] : c.curves)
            Bind(view, *curve, axis, Qt::red);
        Render(view, QSize(400, 300));
        EXPECT_DOUBLE_EQ(view.yLeftViewMin(), c.leftMin) << c.what;
        EXPECT_DOUBLE_EQ(view.yLeftViewMax(), c.leftMax) << c.what;
        // The right axis is compared when the case's last curve is bound to it, which is where a
        // curve of gaps has to take over the left axis's range.
        if (c.curves.back().second == GraphViewItem::AXIS_RIGHT) {
            EXPECT_DOUBLE_EQ(view.yRightViewMin(), c.rightMin) << c.what;
            EXPECT_DOUBLE_EQ(view.yRightViewMax(), c.rightMax) << c.what;
        }
        EXPECT_GT(view.plotRect().width(), 100) << c.what << ": the axes are drawn";
    }
}

// A curve varying by less than its format's smallest step still has labelled ticks, at least
// two, told apart by their decimals, on the range the axis shows.
TEST(GraphView, NarrowRangesHaveLabelsThatTellTheirTicksApart)
{
    struct SCase {
        double from, to;
        const char* format;
    };
    const SCase cases[] = {
        {31.003, 31.008, "%0.2f"},
        {7071.2, 7071.6, "%d"},
        {31.0, 31.000002, "%0.2f"},  // a float step: the axis widens to what labels resolve
        {0.0012, 0.00121, "%0.2:1e"},
    };
    for (const SCase& c : cases) {
        GraphView view;
        view.setYAxisLeftFormat(QString::fromLatin1(c.format));
        SCurve curve;
        for (int i = 0; i < 20; ++i) {
            curve.x.append(float(i));
            // 7 and 20 share no factor, so the 20 samples visit each step from 0 to 19 once, out
            // of order. Sample 0 gives the range's start and sample 17 its end (17 × 7 = 119,
            // remainder 19).
            curve.y.append(float(c.from + (c.to - c.from) * ((i * 7) % 20) / 19.0));
        }
        Bind(view, curve, GraphViewItem::AXIS_LEFT, Qt::red);
        view.setSize(QSizeF(400, 300));
        const harness::SGraphPaint paint = harness::recordGraphPaint(&view);
        QStringList labels;
        for (const harness::SGraphPaint::SText& text : paint.texts) {
            // Upright text that ends left of the frame is a label of the left axis; x labels reach
            // past that edge and turned text is an axis title.
            if (!text.turned && text.box.right() <= paint.plotRect.left())
                labels.append(text.text);
        }
        // Ticks whose labels round to the same text collapse into one here, so the count below is
        // of labels that differ.
        labels.removeDuplicates();
        EXPECT_GE(labels.size(), 2) << c.format << " " << c.from << ": " << labels.join(' ').toStdString();
        for (const QString& label : std::as_const(labels)) {
            bool ok = false;
            // Labels are written for the user's locale and may have a decimal comma, so they are
            // read back with the same locale.
            const double v = QLocale::system().toDouble(label, &ok);
            // A label is rounded to its decimals: it may stand a little beyond the range.
            const double slack = 0.1 * (view.yLeftViewMax() - view.yLeftViewMin());
            EXPECT_TRUE(ok && v >= view.yLeftViewMin() - slack && v <= view.yLeftViewMax() + slack)
                << label.toStdString() << " in " << view.yLeftViewMin() << " to " << view.yLeftViewMax();
        }
    }
}

// Values far beyond the fixed labels' digits, up to the float range, of either sign and as a
// single constant, draw their curve on either axis, alone or beside another axis's curve, with
// labels that fit beside the frame, read as numbers in the range shown and tell the ticks apart.
TEST(GraphView, HugeAndConstantValuesDrawOnEitherAxis)
{
    constexpr float kFloatMax = std::numeric_limits<float>::max();
    struct SCase {
        const char* what;
        float from, to;
        const char* format;
    };
    // The narrow case spans two float steps. Near 8.6e23 neighbouring floats are 2^56, about
    // 7.2e16, apart, so its range is some 1.4e17 wide and the labels need many digits to differ.
    const SCase cases[] = {
        {"a huge constant", 8.6e23f, 8.6e23f, "%0.2f"},
        {"a huge negative constant", -8.6e23f, -8.6e23f, "%0.2f"},
        {"the largest float, constant", kFloatMax, kFloatMax, "%d"},
        {"the whole float range", -kFloatMax, kFloatMax, "%0.2f"},
        {"a huge narrow range", 8.6e23f, std::nextafter(std::nextafter(8.6e23f, 1e30f), 1e30f), "%0.2f"},
        {"a small constant", 25.0f, 25.0f, "%0.2f"},
    };
    enum class EPlace { LeftAlone, RightAlone, RightBesideLeft };
    for (const SCase& c : cases) {
        for (const EPlace place : {EPlace::LeftAlone, EPlace::RightAlone, EPlace::RightBesideLeft}) {
            const std::string what = std::string(c.what) + (place == EPlace::LeftAlone ? " on the left"
                    : place == EPlace::RightAlone                                    ? " on the right"
                                                                                     : " on the right beside a left curve");
            GraphView view;
            view.setXAxisTitle(QStringLiteral("Frame"));
            view.setYAutoScaleMargin(8);
            const bool right = place != EPlace::LeftAlone;
            // The format under test goes to the axis that carries the huge curve. When that is the
            // right one, the left axis gets a plain format suited to the companion's values of 20
            // to 26.
            view.setYAxisLeftFormat(right ? QStringLiteral("%0.2f") : QString::fromLatin1(c.format));
            view.setYAxisRightFormat(QString::fromLatin1(c.format));
            SCurve huge;
            for (int i = 0; i < 30; ++i) {
                huge.x.append(float(i));
                // Ten samples take the lower value and twenty the upper, so a case with two
                // different values jumps across its whole range again and again.
                huge.y.append(i % 3 == 0 ? c.from : c.to);
            }
            auto companion = Curve(30, [](int i) { return 20.0 + i % 7; });
            if (place == EPlace::RightBesideLeft)
                Bind(view, *companion, GraphViewItem::AXIS_LEFT, Qt::green);
            Bind(view, huge, right ? GraphViewItem::AXIS_RIGHT : GraphViewItem::AXIS_LEFT, Qt::red);
            view.setSize(QSizeF(600, 400));
            const harness::SGraphPaint paint = harness::recordGraphPaint(&view);
            ASSERT_GT(paint.plotRect.width(), 300) << what << ": the frame keeps most of the width";
            ASSERT_GT(paint.plotRect.height(), 200) << what;
            // A point may lie on the frame's edge, so the frame is widened by one pixel before
            // points are counted. Each curve has 30 samples: 30 points are wanted for one curve
            // and 60 with the companion.
            const qsizetype onFrame = std::count_if(paint.curvePoints.cbegin(), paint.curvePoints.cend(),
                [&](const QPointF& pt) { return paint.plotRect.adjusted(-1, -1, 1, 1).contains(pt); });
            EXPECT_GE(onFrame, place == EPlace::RightBesideLeft ? 60 : 30) << what << ": every curve is drawn";
            const double lo = right ? view.yRightViewMin() : view.yLeftViewMin();
            const double hi = right ? view.yRightViewMax() : view.yLeftViewMax();
            // The shown range has to contain the data and also have a width, which for a constant
            // means widening around the single value.
            EXPECT_TRUE(lo <= double(c.from) && double(c.to) <= hi && lo < hi) << what << ": " << lo << " to " << hi;
            QStringList labels;
            bool title = false;
            for (const harness::SGraphPaint::SText& text : paint.texts) {
                EXPECT_EQ(harness::cutOf(text, paint.bounds), QString()) << what << ": " << text.text.toStdString();
                title = title || text.text == QStringLiteral("Frame");
                // The right axis has its labels to the right of the frame, the left axis to the
                // left; labels of a companion's axis are thereby kept out of the list.
                const bool beside = right ? text.box.left() >= paint.plotRect.right() : text.box.right() <= paint.plotRect.left();
                if (!text.turned && beside)
                    labels.append(text.text);
            }
            EXPECT_TRUE(title) << what << ": the x-axis title is drawn";
            labels.removeDuplicates();
            EXPECT_GE(labels.size(), 2) << what << ": " << labels.join(' ').toStdString();
            for (const QString& label : std::as_const(labels)) {
                bool ok = false;
                const double v = QLocale::system().toDouble(label, &ok);
                const double slack = 0.1 * (hi - lo);
                EXPECT_TRUE(ok && v >= lo - slack && v <= hi + slack)
                    << what << ": " << label.toStdString() << " in " << lo << " to " << hi;
                // Written out in fixed digits, 8.6e23 alone takes 24 characters, so this bound
                // holds only if such values turn to scientific notation.
                EXPECT_LE(label.size(), 16) << what << ": " << label.toStdString();
            }
        }
    }
}

// The first and last columns of the item that hold the curve's red, in the plot frame's rows.
std::pair<int, int> RedColumns(const QImage& image, const QRectF& frame)
{
    // Both stay at -1 when no column holds the colour.
    int first = -1, last = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = int(frame.top()); y <= int(frame.bottom()); ++y) {
            const QRgb p = image.pixel(x, y);
            // The limits accept the softened edge of a red marker. A grey cannot pass, as its red
            // and green are equal, and neither can the dark background.
            if (qRed(p) > 180 && qGreen(p) < 110 && qBlue(p) < 110) {
                // Columns are scanned from left to right: the first hit is kept, while the last
                // one moves on with each further column that has red.
                first = first < 0 ? x : first;
                last = x;
                break;
            }
        }
    }
    return {first, last};
}

// An x inset moves the view's ends that far in from the frame's sides, so that the first and
// last markers show whole, and leaves the auto-scaled x bounds on the data's ends.
TEST_F(GraphPainting, XInsetKeepsTheEndMarkersInsideTheFrame)
{
    for (const double inset : {0.0, 10.0}) {
        GraphView view;
        view.setXInset(inset);
        auto c = Curve(20, [](int i) { return double(i % 5); });
        Bind(view, *c, GraphViewItem::AXIS_LEFT, QColor(255, 0, 0));
        const QImage image = Render(view, QSize(400, 300));
        const QRectF frame = view.plotRect();
        const auto [first, last] = RedColumns(image, frame);
        if (inset == 0) {
            EXPECT_LE(first, frame.left() + 1) << "without an inset the first marker meets the frame";
        } else {
            // A marker reaches a few pixels left of its point, so red may begin up to 5 pixels
            // before the inset but not after it. With the frame at 50 and an inset of 10, the
            // first red column has to be within 55 to 60; the right side mirrors this.
            EXPECT_GE(first, frame.left() + inset - 5) << "the first marker stands whole inside the frame";
            EXPECT_LE(first, frame.left() + inset) << "the first point stands the inset in";
            EXPECT_LE(last, frame.right() - inset + 5) << "the last marker stands whole inside the frame";
            EXPECT_GE(last, frame.right() - inset) << "the last point stands the inset in";
        }
        // The inset is room on the screen, not data: the bounds stay at the first and last sample,
        // 0 and 19, for both insets.
        EXPECT_DOUBLE_EQ(view.xViewMin(), 0.0) << inset;
        EXPECT_DOUBLE_EQ(view.xViewMax(), 19.0) << inset;
    }
}

}  // namespace
