// The ROI overlay and the view's painting: label and grip placement, the ellipse outline,
// on-image numbers, a rendered view compared with its reference picture, and painting
// from the copied state only.
#include "RoiViewFixture.h"
#include "imageview/RoiImageView.h"

#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QQuickItem>
#include <QQuickWindow>
#include <QRawFont>
#include <QSGRendererInterface>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <span>

using namespace roifixture;

namespace {


zvk::reduce::CStats Stats(double mean, QPoint minPos, QPoint maxPos)
{
    zvk::reduce::CStats s;
    s.mean = mean;
    s.minValue = mean - 10.0;
    s.maxValue = mean + 12.5;
    s.minPosition = {minPos.x(), minPos.y()};
    s.maxPosition = {maxPos.x(), maxPos.y()};
    s.numPixels = 1;  // measured: a record without a valid pixel has no values to show
    return s;
}

// The scene of the reference picture: a rectangle (active: handles and grip), an ellipse,
// a polygon and a line with names, statistics and markers, over the synthetic frame shown
// at twice its size.
struct SScene {
    RoiImageView view;
    SRoiList rois{kFrameW, kFrameH};

    SScene()
    {
        auto add = [&](ERoiType type, std::vector<SPointF> points, const char* name, uint32_t color,
                       zvk::reduce::ERoiOnImageStatistic stat, zvk::reduce::ERoiNamePos pos) {
            auto record = MakeRecord(type, points, kFrameW, kFrameH, name);
            record->color = color;
            record->onImageStat = stat;
            record->namePos = pos;
            rois.Add(record);
        };
        using Stat = zvk::reduce::ERoiOnImageStatistic;
        using Pos = zvk::reduce::ERoiNamePos;
        add(ERoiType::Rect, Box(20, 20, 70, 55), "Rect", 0x0000FF00, Stat::Mean, Pos::TopLeft);
        add(ERoiType::Ellipse, Box(90, 15, 145, 50), "Ellipse", 0x00FFFF00, Stat::Maximum, Pos::Bottom);
        add(ERoiType::Polygon, {{25, 80}, {60, 70}, {75, 105}, {35, 112}}, "Poly", 0x0000FFFF, Stat::None,
            Pos::Bottom);
        add(ERoiType::Line, {{95, 75}, {150, 105}}, "Line", 0x00FF00FF, Stat::None, Pos::BottomRight);
        rois.Push(1);
        rois.list.statsUpdatedWorker({{rois.records[1], Stats(31.25, {22, 50}, {60, 25})},
            {rois.records[2], Stats(-4.5, {100, 30}, {130, 40})},
            {rois.records[3], Stats(7.0, {40, 100}, {55, 80})}});
        view.setSize(QSizeF(2 * kFrameW, 2 * kFrameH));
        view.setImage(SyntheticFrame());
        view.setRois(&rois.list);
        view.setDrawRoiNames(true);
        view.setDrawMinMaxMarkers(true);
        view.setTextOpacity(0.75f);
    }

    QImage Render()
    {
        view.SnapshotForPaint();
        return PaintCopied();
    }

    QImage PaintCopied()
    {
        QImage out(int(view.width()), int(view.height()), QImage::Format_ARGB32_Premultiplied);
        out.fill(QColor(40, 40, 40));
        QPainter painter(&out);
        view.paint(&painter);
        painter.end();
        return out;
    }
};

// Share of pixels whose channels differ by more than `tolerance`.
double DifferingShare(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int64_t differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const QRgb* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const QRgb* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            const int d = std::max({std::abs(qRed(p[col]) - qRed(q[col])), std::abs(qGreen(p[col]) - qGreen(q[col])),
                std::abs(qBlue(p[col]) - qBlue(q[col]))});
            differing += d > tolerance;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

QString ReferencePath()
{
    return QStringLiteral(ZVK_TESTDATA_DIR "/app/imageview/roi_view_reference.png");
}

class RoiImageViewDraw : public roifixture::CLocaleTest {};

}  // namespace

TEST_F(RoiImageViewDraw, LabelAndGripPlacement)
{
    const QRectF bounds(10.5, 20.25, 30, 40);
    const QSizeF text(20, 9);  // box 32 x 13
    struct SCase {
        int namePos;
        QRectF label;
        QPointF grip;
    } cases[] = {
        {RoiModel::TOP_LEFT, {10, 5, 32, 13}, {17.5, 70.25}},
        {RoiModel::TOP, {9, 5, 32, 13}, {17.5, 70.25}},
        {RoiModel::TOP_RIGHT, {9, 5, 32, 13}, {17.5, 70.25}},
        {RoiModel::LEFT, {-24, 33, 32, 13}, {50.5, 32.25}},
        {RoiModel::RIGHT, {43, 33, 32, 13}, {-15.5, 32.25}},
        {RoiModel::BOTTOM_LEFT, {10, 63, 32, 13}, {17.5, -5.75}},
        {RoiModel::BOTTOM, {9, 63, 32, 13}, {17.5, -5.75}},
        {RoiModel::BOTTOM_RIGHT, {9, 63, 32, 13}, {17.5, -5.75}},
        {42, {10, 5, 32, 13}, {17.5, 70.25}},
        {-1, {10, 5, 32, 13}, {17.5, 70.25}},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(GetTextRect(bounds, text, c.namePos), c.label) << c.namePos;
        EXPECT_EQ(GetRotateGripRect(bounds, c.namePos), QRectF(c.grip, QSizeF(16, 16))) << c.namePos;
    }
    // An empty label (both lines missing) is still an 11 x 2 box.
    EXPECT_EQ(GetTextRect(bounds, QSizeF(-1, -2), RoiModel::TOP_LEFT).size(), QSizeF(11, 2));
}

// A label the view would cut is pushed in from the edge; one that fits, or belongs to a ROI
// out of sight, stays where it was.
TEST_F(RoiImageViewDraw, LabelKeptInView)
{
    const QRectF view(0, 0, 200, 100);
    struct SCase {
        const char* what;
        QRectF label, bounds, placed;
    } cases[] = {
        {"fits", {20, 10, 40, 13}, {20, 25, 50, 30}, {20, 10, 40, 13}},
        {"cut at the top", {20, -12, 40, 13}, {20, 3, 50, 30}, {20, 0, 40, 13}},
        {"cut at the bottom", {20, 92, 40, 13}, {20, 60, 50, 30}, {20, 87, 40, 13}},
        {"cut at the right", {180, 40, 40, 13}, {150, 10, 50, 28}, {160, 40, 40, 13}},
        {"cut at the left", {-24, 40, 32, 13}, {10, 35, 50, 20}, {0, 40, 32, 13}},
        {"cut at a corner", {180, -8, 40, 13}, {150, 3, 50, 30}, {160, 0, 40, 13}},
        {"ROI out of sight", {20, -40, 40, 13}, {20, -25, 50, 20}, {20, -40, 40, 13}},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(KeepLabelInView(c.label, c.bounds, view), c.placed) << c.what;
    EXPECT_EQ(KeepLabelInView(QRectF(5, -5, 10, 10), QRectF(0, 0, 20, 20), QRectF()), QRectF(5, -5, 10, 10))
        << "an empty view moves nothing";
}

TEST_F(RoiImageViewDraw, EllipseOutline)
{
    QPainterPath path;
    ASSERT_TRUE(CalcEllipsePath({{0, 0}, {40, 0}, {40, 20}, {0, 20}}, path));
    const QRectF box = path.boundingRect();
    EXPECT_NEAR(box.left(), 0.0, 1e-9);
    EXPECT_NEAR(box.right(), 40.0, 1e-9);
    EXPECT_NEAR(box.top(), 0.0, 1e-9);
    EXPECT_NEAR(box.bottom(), 20.0, 1e-9);
    // It touches each edge at its middle and passes near the inscribed ellipse at 45 degrees.
    EXPECT_TRUE(path.contains(QPointF(20, 10)));
    EXPECT_FALSE(path.contains(QPointF(2, 2)));
    const QPointF onEllipse(20 + 20 * std::cos(M_PI / 4), 10 + 10 * std::sin(M_PI / 4));
    EXPECT_TRUE(path.contains(onEllipse - QPointF(0.3, 0.3)));
    EXPECT_FALSE(path.contains(onEllipse + QPointF(0.3, 0.3)));

    for (const QList<QPointF>& degenerate : {QList<QPointF>{{5, 5}, {5, 5}, {5, 9}, {5, 9}},
             QList<QPointF>{{0, 0}, {4, 0}, {4, 0}, {0, 0}}, QList<QPointF>{{0, 0}, {4, 0}, {4, 4}}}) {
        QPainterPath untouched;
        EXPECT_FALSE(CalcEllipsePath(degenerate, untouched));
        EXPECT_TRUE(untouched.isEmpty());
    }
}

TEST_F(RoiImageViewDraw, OnImageNumbers)
{
    struct SCase {
        uint32_t unit;
        double value;
        const char* text;
    } cases[] = {
        {2, 21.456, "21.5"}, {5, -3.0, "-3.0"}, {3, 0.04, "0.0"},
        {1, 123.456, "1.235E+02"}, {4, 0.000123456, "1.235E-04"},
        {0, 1234.6, "1235"}, {11, 7.4, "7"},
    };
    for (const SCase& c : cases)
        EXPECT_EQ(RoiImageView::FormatStatDouble(zvk::EUnit(c.unit), c.value, 1, 3, 0), QString(c.text)) << c.unit;

    SRoiDrawState state;
    state.unit = zvk::EUnit(2);
    state.statTemperaturePrecision = 2;
    SRoiDrawItem roi;
    roi.stats = Stats(20.0, {3, 4}, {5, 6});
    roi.stats.numPixels = 4000000000u;
    roi.stats.area = 12.345;
    roi.stats.length = 3.26;
    roi.stats.centerValue = 1.5;
    roi.stats.centerPosition = {2.3f, 7.5f};
    roi.stats.boundsMin = {1, 2};
    roi.stats.boundsMax = {8, 9};
    struct SStat {
        int type;
        int stat;
        bool fovValid;
        const char* text;
    } stats[] = {
        {RoiModel::RECT, RoiModel::STAT_NONE, true, ""},
        {RoiModel::RECT, RoiModel::STAT_MEAN, true, "Mean: 20.00"},
        {RoiModel::RECT, RoiModel::STAT_MINIMUM, true, "Min: 10.00 (3, 4)"},
        {RoiModel::RECT, RoiModel::STAT_MAXIMUM, true, "Max: 32.50 (5, 6)"},
        {RoiModel::RECT, RoiModel::STAT_NUM_PIXELS, true, "Num Pixels: 4000000000"},
        {RoiModel::RECT, RoiModel::STAT_AREA, true, "Area: 12.3"},
        {RoiModel::RECT, RoiModel::STAT_AREA, false, "Area: N/A"},
        {RoiModel::RECT, RoiModel::STAT_LENGTH, true, "Length: N/A"},
        {RoiModel::LINE, RoiModel::STAT_LENGTH, true, "Length: 3.3"},
        {RoiModel::RECT, RoiModel::STAT_CENTER, true, "Center: 1.50 (2.3, 7.5)"},
        {RoiModel::RECT, RoiModel::STAT_TOP_RIGHT, true, "Top Right: (8, 2)"},
        {RoiModel::RECT, RoiModel::STAT_BOTTOM_LEFT, true, "Bottom Left: (1, 9)"},
        {RoiModel::CURSOR, RoiModel::STAT_MAXIMUM, true, "Value: 20.00 (3, 4)"},
        {RoiModel::CROSSHAIR, RoiModel::STAT_NONE, true, ""},
    };
    const auto expectTexts = [&](std::span<const SStat> rows) {
        for (const SStat& s : rows) {
            roi.type = s.type;
            roi.onImageStat = s.stat;
            roi.fovValid = s.fovValid;
            EXPECT_EQ(RoiImageView::StatisticText(roi, state), QString(s.text)) << s.text;
        }
    };
    expectTexts(stats);

    // Every pixel segmented out: the numbers and positions an earlier frame left are none.
    roi.stats.numPixels = 0;
    const SStat empty[] = {
        {RoiModel::RECT, RoiModel::STAT_MEAN, true, "Mean: N/A"},
        {RoiModel::RECT, RoiModel::STAT_MINIMUM, true, "Min: N/A"},
        {RoiModel::RECT, RoiModel::STAT_MAXIMUM, true, "Max: N/A"},
        {RoiModel::RECT, RoiModel::STAT_SUM, true, "Sum: N/A"},
        {RoiModel::RECT, RoiModel::STAT_STD_DEV, true, "Std. Dev.: N/A"},
        {RoiModel::RECT, RoiModel::STAT_NUM_PIXELS, true, "Num Pixels: 0"},
        {RoiModel::RECT, RoiModel::STAT_CENTER, true, "Center: 1.50 (2.3, 7.5)"},
        {RoiModel::RECT, RoiModel::STAT_AREA, true, "Area: 12.3"},
        {RoiModel::CURSOR, RoiModel::STAT_MEAN, true, "Value: N/A"},
    };
    expectTexts(empty);
    // A ROI that holds no pixel (a rectangle made by a click) has no centre either.
    roi.stats.centerValue = std::nan("");
    const SStat none[] = {{RoiModel::RECT, RoiModel::STAT_CENTER, true, "Center: N/A"}};
    expectTexts(none);
}

// A ROI without a valid pixel keeps the extremes' positions of an earlier frame; no marker
// points at them.
TEST_F(RoiImageViewDraw, NoMarkersOverARoiWithoutAValidPixel)
{
    SScene scene;
    const QImage marked = scene.Render();
    scene.view.setDrawMinMaxMarkers(false);
    ASSERT_NE(scene.Render(), marked);  // the measured ROIs show their markers
    const auto empty = [](zvk::reduce::CStats s) {
        s.numPixels = 0;
        return s;
    };
    scene.rois.list.statsUpdatedWorker({{scene.rois.records[1], empty(Stats(31.25, {22, 50}, {60, 25}))},
        {scene.rois.records[2], empty(Stats(-4.5, {100, 30}, {130, 40}))},
        {scene.rois.records[3], empty(Stats(7.0, {40, 100}, {55, 80}))}});
    const QImage unmarked = scene.Render();
    scene.view.setDrawMinMaxMarkers(true);
    EXPECT_EQ(scene.Render(), unmarked);
}

// The view with four ROI shapes, labels and markers, against the reference picture. Text
// is rasterised by the platform's fonts, so a small share of pixels may differ. Set
// VELMORA_UPDATE_REFERENCES=1 to write the reference again.
TEST_F(RoiImageViewDraw, RenderedViewMatchesReference)
{
    SScene scene;
    const QImage rendered = scene.Render();
    if (qEnvironmentVariableIsSet("VELMORA_UPDATE_REFERENCES")) {
        ASSERT_TRUE(rendered.save(ReferencePath()));
        GTEST_SKIP() << "reference written to " << ReferencePath().toStdString();
    }
    const QImage reference(ReferencePath());
    ASSERT_FALSE(reference.isNull()) << ReferencePath().toStdString();
    const double share = DifferingShare(rendered, reference, 40);
    if (share > 0.004) {
        const QString failed = QDir::temp().filePath(QStringLiteral("roi_view_rendered.png"));
        rendered.save(failed);
        ADD_FAILURE() << share * 100 << "% of pixels differ; rendered picture in " << failed.toStdString();
    }
    // Sanity beyond the reference: the ROI outlines are where the mapping puts them.
    const QPointF corner = scene.view.RealToVisibleF(QPointF(70, 40));
    EXPECT_EQ(QColor(rendered.pixel(int(corner.x()), int(corner.y()))), QColor(0, 255, 0));
}

// Orientation of the drawn frame matches the mappings: a marked pixel of the recording is
// painted where RealToVisible says, under every quarter turn and mirror.
TEST_F(RoiImageViewDraw, PaintedFrameFollowsTheMapping)
{
    QImage frame(40, 20, QImage::Format_RGB32);
    frame.fill(Qt::black);
    frame.setPixel(3, 2, qRgb(255, 255, 255));
    for (int angle : {0, 90, 180, 270}) {
        for (bool flip : {false, true}) {
            RoiImageView view;
            view.setSize(QSizeF(200, 200));
            view.setImage(frame);
            view.setAngle(angle);
            view.setHFlip(flip);
            view.setBadPixelPickerEnabled(true);  // hard pixels, no smoothing
            view.SnapshotForPaint();
            QImage out(200, 200, QImage::Format_ARGB32_Premultiplied);
            out.fill(Qt::darkGray);
            QPainter painter(&out);
            view.paint(&painter);
            painter.end();
            const QPointF centre = view.RealToVisibleF(QPointF(3.5, 2.5));
            EXPECT_EQ(QColor(out.pixel(int(centre.x()), int(centre.y()))), QColor(Qt::white))
                << "angle " << angle << " flip " << flip;
            const QPointF elsewhere = view.RealToVisibleF(QPointF(30.5, 15.5));
            EXPECT_EQ(QColor(out.pixel(int(elsewhere.x()), int(elsewhere.y()))), QColor(Qt::black));
        }
    }
}

// paint reads only the state copied on the GUI thread: changing and then deleting the live
// models after the copy changes nothing in the picture, and the next copy follows them.
TEST_F(RoiImageViewDraw, PaintUsesTheCopiedStateOnly)
{
    auto scene = std::make_unique<SScene>();
    const QImage before = scene->Render();
    scene->rois.model(1)->setPoints({{100, 100}, {110, 100}, {110, 110}, {100, 110}});
    scene->rois.model(2)->setDrawName(false);
    scene->view.setDrawRoiNames(false);
    EXPECT_EQ(scene->PaintCopied(), before);
    auto* list = new RoiListModel(nullptr);
    scene->view.setRois(list);
    delete list;
    EXPECT_EQ(scene->view.rois(), nullptr);
    EXPECT_EQ(scene->PaintCopied(), before);
    EXPECT_NE(scene->Render(), before);
}

// A box collapsed onto one point, active so that its handles are drawn, paints without
// NaN positions: the centre cross still lands on the point.
TEST_F(RoiImageViewDraw, DegenerateBoxDrawsAtItsPoint)
{
    RoiImageView view;
    SRoiList rois{100, 100};
    rois.Add(MakeRecord(ERoiType::Rect, Box(50, 50, 50, 50), 100, 100));
    rois.Add(MakeRecord(ERoiType::Ellipse, Box(20, 20, 20, 40), 100, 100));
    rois.records[1]->color = 0x0000FF00;
    rois.Push(1);
    view.setSize(QSizeF(100, 100));
    view.setImage(QImage(100, 100, QImage::Format_RGB32));
    view.setRois(&rois.list);
    view.setHoveredRoi(rois.model(2), RoiControlPoint::kTopLeft);
    view.SnapshotForPaint();
    QImage out(100, 100, QImage::Format_ARGB32_Premultiplied);
    out.fill(Qt::black);
    QPainter painter(&out);
    view.paint(&painter);
    painter.end();
    int green = 0;
    for (int y = 44; y <= 56; ++y)
        for (int x = 44; x <= 56; ++x)
            green += qGreen(out.pixel(x, y)) > 100;
    EXPECT_GT(green, 10);
}

// The item in a real window: the copy is taken in the polish step before each frame, so
// the ROIs appear without any call from outside.
TEST_F(RoiImageViewDraw, WindowRendersThroughThePolishStep)
{
    QQuickWindow::setGraphicsApi(QSGRendererInterface::Software);
    QQuickWindow window;
    window.resize(2 * kFrameW, 2 * kFrameH);
    SScene scene;
    scene.view.setParentItem(window.contentItem());
    window.show();
    const QImage grabbed = window.grabWindow();
    ASSERT_FALSE(grabbed.isNull());
    const QPointF corner = scene.view.RealToVisibleF(QPointF(70, 40));
    EXPECT_EQ(QColor(grabbed.pixel(int(corner.x()), int(corner.y()))), QColor(0, 255, 0));
    scene.view.setParentItem(nullptr);
}

// Hovering a corner fills its 11 x 11 handle box at a quarter opacity; hovering the centre
// handle highlights nothing.
TEST_F(RoiImageViewDraw, HoverHighlightsCornerHandlesOnly)
{
    RoiImageView view;
    SRoiList rois{100, 100};
    auto record = MakeRecord(ERoiType::Rect, Box(20, 20, 60, 60), 100, 100);
    record->color = 0x0000FF00;
    rois.Add(record);
    rois.Push(1);
    view.setSize(QSizeF(100, 100));
    QImage frame(100, 100, QImage::Format_RGB32);
    frame.fill(Qt::black);
    view.setImage(frame);
    view.setRois(&rois.list);
    auto paint = [&] {
        view.SnapshotForPaint();
        QImage out(100, 100, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&out);
        view.paint(&painter);
        painter.end();
        return out;
    };
    // Inside the top-left handle box, off the bracket and the outline.
    const QPoint insideCorner(17, 23), insideCentre(37, 37);
    view.setHoveredRoi(rois.model(1), RoiControlPoint::kTopLeft);
    const QImage corner = paint();
    EXPECT_NEAR(qGreen(corner.pixel(insideCorner)), 64, 2);
    EXPECT_EQ(qGreen(corner.pixel(insideCentre)), 0);
    view.setHoveredRoi(rois.model(1), RoiControlPoint::kMove);
    const QImage centre = paint();
    EXPECT_EQ(qGreen(centre.pixel(insideCorner)), 0);
    EXPECT_EQ(qGreen(centre.pixel(insideCentre)), 0);
}

// A cursor's pixel box takes its large, antialiased form from a drawing scale of 1.5 on.
TEST_F(RoiImageViewDraw, CursorBoxFormChangesAtOneAndAHalf)
{
    for (const auto& [scale, antialiased] : {std::pair{1.49, false}, {1.5, true}}) {
        RoiImageView view;
        SRoiList rois{100, 100};
        auto record = MakeRecord(ERoiType::Cursor, {{40, 40}}, 100, 100);
        record->color = 0x0000FF00;
        rois.Add(record);
        rois.Push();
        view.setSize(QSizeF(100 * scale, 100 * scale));
        view.setImage(QImage(100, 100, QImage::Format_RGB32));
        view.setRois(&rois.list);
        view.SnapshotForPaint();
        const SRoiDrawState& state = view.drawState();
        QImage out(int(view.width()) + 1, int(view.height()) + 1, QImage::Format_ARGB32_Premultiplied);
        out.fill(Qt::black);
        QPainter painter(&out);
        QRawFont* font = nullptr;
        RoiImageView::DrawRoiOverlay(&painter, state, scale, font);
        painter.end();
        delete font;
        int partial = 0, full = 0;
        for (int y = 0; y < out.height(); ++y) {
            for (int x = 0; x < out.width(); ++x) {
                const int g = qGreen(out.pixel(x, y));
                full += g == 255;
                partial += g > 0 && g < 255;
            }
        }
        EXPECT_GT(full + partial, 8) << scale;
        EXPECT_EQ(partial > 0, antialiased) << scale;
    }
}
