// Pictures drawn without a view: the snapshot's picture rectangle, its mapping, and frames
// with their ROIs rendered on another thread against the view's own painting.
#include "RoiViewFixture.h"
#include "imageview/RoiImageView.h"
#include "zvk/reduce/RoiList.h"

#include <QDir>
#include <QLocale>
#include <QPainter>
#include <QPicture>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

using namespace roifixture;

namespace {


// The extremes are derived from the mean, so a mean of 31.25 gives a minimum of 21.25 and a
// maximum of 43.75. The positions are passed in because the minimum and maximum markers need
// places on the image.
zvk::reduce::CStats Stats(double mean, zvk::SPoint minPos, zvk::SPoint maxPos)
{
    zvk::reduce::CStats s;
    s.mean = mean;
    s.minValue = mean - 10.0;
    s.maxValue = mean + 12.5;
    s.minPosition = minPos;
    s.maxPosition = maxPos;
    return s;
}

// The same ROIs twice: as the view's models and as the worker's list, with labels,
// statistics and markers (those of the whole-image ROI too). Nothing is active, since a
// picture has no handles.
struct SScene {
    // The view is given a pointer to models.list, so it has to stay declared after models: members
    // are destroyed in reverse order, and the view then goes first.
    SRoiList models{kFrameW, kFrameH};
    zvk::reduce::CRoiList list;
    RoiImageView view;

    SScene()
    {
        list.SetImageSize(kFrameW, kFrameH);
        using Stat = zvk::reduce::ERoiOnImageStatistic;
        using Pos = zvk::reduce::ERoiNamePos;
        // One shared record goes into both lists, so the view and the worker draw from the same
        // geometry, colour and label settings. models.Add comes last, when each field is already
        // filled in.
        auto add = [&](ERoiType type, std::vector<SPointF> points, const char* name, uint32_t color, Stat stat,
                       Pos pos, zvk::reduce::CStats stats) {
            auto record = MakeRecord(type, points, kFrameW, kFrameH, name);
            list.add(record);
            record->color = color;
            record->onImageStat = stat;
            record->namePos = pos;
            record->stats = stats;
            models.Add(record);
        };
        // Colours hold red in the lowest byte, so 0x0000FF00 is pure green.
        // WorkerPictureMatchesTheView looks for exactly this green on the right side of this box,
        // so its colour and corners can't change alone.
        add(ERoiType::Rect, Box(20, 20, 70, 55), "Rect", 0x0000FF00, Stat::Minimum, Pos::TopLeft,
            Stats(31.25, {22, 50}, {60, 25}));
        add(ERoiType::Ellipse, Box(90, 15, 145, 50), "Ellipse", 0x00FFFF00, Stat::Mean, Pos::Bottom,
            Stats(-4.5, {100, 30}, {130, 40}));
        add(ERoiType::Line, {{95, 75}, {150, 105}}, "Line", 0x00FF00FF, Stat::None, Pos::BottomRight,
            Stats(7.0, {120, 90}, {100, 78}));
        add(ERoiType::Crosshair, {{40, 90}}, "Cross", 0x0000FFFF, Stat::None, Pos::Right, Stats(1, {40, 90}, {40, 90}));
        // The worker list has a whole-image record of its own, separate from models.records[0]. It
        // is therefore copied by value, and before Push, so that both sides show the same
        // statistics and markers.
        const auto whole = list.imageRoi();
        whole->stats = Stats(12.0, {150, 110}, {10, 110});
        whole->drawMinMaxMarkers = true;
        *models.records[0] = *whole;
        models.Push(0);
        QList<StatPair> stats;
        for (const auto& record : models.records)
            stats.append({record, record->stats});
        // Statistics travel to the models as pairs of record and values, apart from the push.
        // Without this call the labels of the view could lack the numbers that the worker reads
        // straight from the records.
        models.list.statsUpdatedWorker(stats);
        view.setImage(SyntheticFrame());
        view.setRois(&models.list);
        view.setDrawRoiNames(true);
        view.setDrawMinMaxMarkers(true);
        view.setTextOpacity(0.75f);
    }

    QImage PaintView()
    {
        // paint() is called by hand here, outside any window, so the state it draws from has to be
        // captured first.
        view.SnapshotForPaint();
        QImage out(int(view.width()), int(view.height()), QImage::Format_ARGB32_Premultiplied);
        // The same grey as in RenderOnWorker, so pixels that neither side paints compare as equal.
        out.fill(QColor(40, 40, 40));
        QPainter painter(&out);
        view.paint(&painter);
        return out;
    }
};

// DrawRois as the export calls it: on a thread of its own, into a picture of the snapshot's
// size, with antialiased text.
QImage RenderOnWorker(const RoiImageView::DrawRoiSettings& settings, const QImage& frame,
    const zvk::reduce::CRoiList& list, zvk::EUnit unit, bool& drawn)
{
    // The thread writes picture and drawn through references to this stack frame. That holds only
    // because wait() below returns after the thread has ended, which also makes both results
    // readable here.
    QImage picture;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        // The picture takes its size from the snapshot rectangle, rounded to whole pixels: a
        // height of 266.67 would become 267.
        picture = QImage(int(std::lround(settings.rect.width())), int(std::lround(settings.rect.height())),
            QImage::Format_ARGB32_Premultiplied);
        picture.fill(QColor(40, 40, 40));
        // The painter is declared after the picture has its size and is destroyed when the lambda
        // returns, so painting has finished before wait() lets the caller read the image.
        QPainter painter(&picture);
        painter.setRenderHint(QPainter::TextAntialiasing, true);
        QFont font = painter.font();
        font.setStyleStrategy(QFont::PreferAntialias);
        painter.setFont(font);
        drawn = RoiImageView::DrawRois(&painter, frame, settings, &list, unit);
    }));
    worker->start();
    worker->wait();
    return picture;
}

// Gives the share, from 0 to 1, of pixels whose most deviating colour channel is off by more than
// the tolerance; alpha is not compared. Channel differences of 10, 41 and 0 give 41, which counts
// at a tolerance of 40, while 40 itself does not. Images of different sizes count as wholly
// different, so a wrong picture size fails the comparison too.
double DifferingShare(const QImage& a, const QImage& b, int tolerance)
{
    if (a.size() != b.size())
        return 1.0;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    int64_t differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                std::abs(qBlue(p) - qBlue(q))});
            differing += d > tolerance;
        }
    }
    return double(differing) / (double(x.width()) * x.height());
}

class RoiImageViewRender : public roifixture::CLocaleTest {};

}  // namespace

// The picture rectangle: the fitted image without its margins, the visible part of a zoomed
// image, or the whole zoomed image along an axis where it is smaller than the item.
TEST_F(RoiImageViewRender, SnapshotRectangle)
{
    // The rectangles follow from the 160 by 120 frame. At zoom 0 the smaller ratio wins: 400 by
    // 240 allows 2.5 and 2, so the picture is 320 by 240. Turned by 90 degrees the frame is 120 by
    // 160, and 200 by 300 allows 1.667 and 1.875, giving 200 by 266.67. At zoom 1.5 the image is
    // 240 by 180, so an item of 300 by 100 shows its full width but only 100 of its height.
    struct SCase {
        QSizeF item;
        double zoom;
        int angle;
        bool preserve;
        QRectF rect;
        bool panXZero, panYZero;
    } cases[] = {
        {{400, 240}, 0.0, 0, true, {0, 0, 320, 240}, false, false},
        {{200, 300}, 0.0, 0, true, {0, 0, 200, 150}, false, false},
        {{200, 300}, 0.0, 90, true, {0, 0, 200, 266.6666666667}, false, false},
        {{400, 240}, 0.0, 0, false, {0, 0, 400, 240}, false, false},
        {{300, 100}, 1.5, 0, true, {0, 0, 240, 100}, true, false},
        {{100, 300}, 2.0, 0, true, {0, 0, 100, 240}, false, true},
        {{100, 300}, 2.0, 90, true, {0, 0, 100, 300}, false, false},
        {{1000, 1000}, 2.0, 0, true, {0, 0, 320, 240}, true, true},
    };
    for (const SCase& c : cases) {
        RoiImageView view;
        view.setSize(c.item);
        view.setImage(SyntheticFrame());
        view.setAngle(c.angle);
        view.setPreserveAspectRatio(c.preserve);
        view.setZoom(c.zoom);
        view.setPan(QPointF(50, 50));
        const RoiImageView::DrawRoiSettings s = view.drawRoiSettings();
        EXPECT_NEAR(s.rect.x(), c.rect.x(), 1e-6) << c.item.width() << " zoom " << c.zoom;
        EXPECT_NEAR(s.rect.y(), c.rect.y(), 1e-6);
        EXPECT_NEAR(s.rect.width(), c.rect.width(), 1e-6) << c.item.width() << " zoom " << c.zoom;
        EXPECT_NEAR(s.rect.height(), c.rect.height(), 1e-6) << c.item.width() << " zoom " << c.zoom;
        // An axis on which the zoomed image is smaller than the item has nothing to scroll, so its
        // pan must be zero in the snapshot. Otherwise the value is compared with what the view
        // reports, not with the 50 set above, since the view may have adjusted it.
        if (c.panXZero)
            EXPECT_EQ(s.pan.x(), 0.0);
        else
            EXPECT_EQ(s.pan.x(), view.pan().x());
        if (c.panYZero)
            EXPECT_EQ(s.pan.y(), 0.0);
        else
            EXPECT_EQ(s.pan.y(), view.pan().y());
        // Sizes stay in the frame's own orientation even at 90 degrees; swapAxes alone tells that
        // width and height trade places.
        EXPECT_EQ(s.imageSize, QSize(kFrameW, kFrameH));
        EXPECT_EQ(s.realSize, QSize(kFrameW, kFrameH));
        EXPECT_EQ(s.swapAxes, c.angle == 90);
    }
}

// The snapshot copies the view's drawing options, not the record's own defaults.
TEST_F(RoiImageViewRender, SnapshotCopiesTheViewsOptions)
{
    RoiImageView view;
    view.setSize(QSizeF(100, 100));
    view.setImage(SyntheticFrame());
    view.setRealSize(QSize(320, 240));
    view.setHFlip(true);
    view.setShowRois(false);
    view.setTextPixelSize(17);
    view.setStatCountPrecision(5);
    const RoiImageView::DrawRoiSettings s = view.drawRoiSettings();
    // The real size set after the image replaces the one the view takes from the frame, which
    // SnapshotRectangle sees when no real size is set.
    EXPECT_EQ(s.realSize, QSize(320, 240));
    EXPECT_TRUE(s.effectiveHFlip);
    EXPECT_FALSE(s.showRois);
    // Names, markers and the radiance precision are not set above, so these expectations pin the
    // defaults of the view. Changing a default there has to be matched here.
    EXPECT_FALSE(s.drawRoiNames);
    EXPECT_FALSE(s.drawMinMaxMarkers);
    EXPECT_EQ(s.textPixelSize, 17u);
    EXPECT_EQ(s.statCountPrecision, 5u);
    EXPECT_EQ(s.statRadiancePrecision, 4u);
}

// In picture pixels the snapshot maps every real point where the view maps it, less the
// picture's place in the item; a real grid coarser than the frame scales into it.
TEST_F(RoiImageViewRender, MappingFollowsTheView)
{
    struct SCase {
        QSizeF item;
        double zoom;
        int angle;
        bool hFlip, vFlip, preserve, centre;
        QSize real;
    } cases[] = {
        {{400, 240}, 0.0, 0, false, false, true, true, {}},
        {{200, 300}, 0.0, 90, true, false, true, true, {}},
        {{200, 300}, 0.0, 270, false, true, true, false, {}},
        {{410, 250}, 0.0, 180, false, false, false, true, {}},
        {{300, 100}, 1.5, 0, false, false, true, true, {}},
        {{150, 150}, 2.0, 90, false, true, true, true, {}},
        {{400, 240}, 0.0, 0, true, false, true, true, {80, 60}},
    };
    for (const SCase& c : cases) {
        RoiImageView view;
        view.setSize(c.item);
        view.setImage(SyntheticFrame());
        // An empty brace in the table makes an invalid QSize, which leaves the real size as
        // setImage chose it. The 80 by 60 row is half the frame on both axes, so one real pixel
        // spans two frame pixels.
        if (c.real.isValid())
            view.setRealSize(c.real);
        view.setAngle(c.angle);
        view.setHFlip(c.hFlip);
        view.setVFlip(c.vFlip);
        view.setPreserveAspectRatio(c.preserve);
        view.setCenterWhenStretched(c.centre);
        view.setZoom(c.zoom);
        view.setPan(QPointF(10, 12));
        const RoiImageView::DrawRoiSettings s = view.drawRoiSettings();
        // The offset is taken from one point and must then hold for the others. A difference in
        // scale, turn or flip would make it vary from point to point, so a plain shift is the only
        // disagreement that passes.
        const QPointF origin = view.RealToVisibleF(QPointF(0, 0)) - RoiImageView::RealToVisibleF(QPointF(0, 0), s);
        // The points lie within 80 by 60, the smallest real grid in the table, so they are on the
        // image in each case.
        for (QPointF p : {QPointF(3.5, 7.25), QPointF(40, 30), QPointF(17, 55.5)}) {
            const QPointF expected = view.RealToVisibleF(p) - origin;
            const QPointF got = RoiImageView::RealToVisibleF(p, s);
            EXPECT_NEAR(got.x(), expected.x(), 1e-3) << "angle " << c.angle << " zoom " << c.zoom;
            EXPECT_NEAR(got.y(), expected.y(), 1e-3) << "angle " << c.angle << " zoom " << c.zoom;
        }
        EXPECT_EQ(RoiImageView::RealToVisible(QPoint(17, 9), s), RoiImageView::RealToVisibleF(QPointF(17, 9), s));
        // The origin is where the picture sits in the item: inside it.
        EXPECT_GE(origin.x(), -c.item.width());
        EXPECT_LE(origin.x(), c.item.width());
    }
}

// A picture rendered on a worker thread looks like the part of the view it covers: frame,
// outlines, labels and markers, under fit, zoom, turns and flips, and the frame alone
// without ROIs.
TEST_F(RoiImageViewRender, WorkerPictureMatchesTheView)
{
    // The item sizes are picked to put the picture at whole pixels. The fit case leaves 400 - 320
    // = 80 across, so a centred picture starts at 40; the turned one is 240 by 320 in a height of
    // 480 and starts at 80 down.
    struct SCase {
        const char* name;
        QSizeF item;
        double zoom;
        QPointF pan;
        int angle;
        bool hFlip;
        bool preserve;
        bool showRois;
    } cases[] = {
        {"fit", {400, 240}, 0.0, {}, 0, false, true, true},
        {"fit turned and mirrored", {240, 480}, 0.0, {}, 90, true, true, true},
        {"stretched", {320, 360}, 0.0, {}, 180, false, false, true},
        {"zoomed inside", {200, 150}, 2.0, {40, 30}, 0, false, true, true},
        {"zoomed narrower than the item", {300, 120}, 1.0, {0, 20}, 0, true, true, true},
        {"no ROIs", {400, 240}, 0.0, {}, 0, false, true, false},
    };
    for (const SCase& c : cases) {
        SScene scene;
        scene.view.setSize(c.item);
        scene.view.setAngle(c.angle);
        scene.view.setHFlip(c.hFlip);
        scene.view.setPreserveAspectRatio(c.preserve);
        scene.view.setShowRois(c.showRois);
        scene.view.setZoom(c.zoom);
        if (c.zoom != 0.0)
            scene.view.setPan(c.pan);
        const QImage whole = scene.PaintView();
        const RoiImageView::DrawRoiSettings settings = scene.view.drawRoiSettings();
        bool drawn = false;
        // The view without a document shows counts.
        const QImage picture = RenderOnWorker(settings, scene.view.image(), scene.list, zvk::EUnit(0), drawn);
        ASSERT_TRUE(drawn) << c.name;
        const QPointF origin = scene.view.RealToVisibleF(QPointF(0, 0))
            - RoiImageView::RealToVisibleF(QPointF(0, 0), settings);
        // The crop below can only start at a whole pixel. With a fractional origin the two
        // paintings would be sampled differently, and their edges would differ for that reason
        // alone.
        ASSERT_NEAR(origin.x(), std::round(origin.x()), 1e-6) << c.name;
        ASSERT_NEAR(origin.y(), std::round(origin.y()), 1e-6) << c.name;
        const QImage covered
            = whole.copy(QRect(QPoint(int(std::round(origin.x())), int(std::round(origin.y()))), picture.size()));
        // Small rasterising differences are tolerated twice, by 40 levels per channel and by 0.4
        // percent of the pixels. For a picture of 320 by 240 that is about 307 of 76800 pixels.
        const double share = DifferingShare(picture, covered, 40);
        if (share > 0.004) {
            // Both images are kept in the temporary directory on a mismatch. Spaces in the case
            // name become underscores, as in roi_render_fit_turned_and_mirrored_view.png.
            const QString tag = QString::fromLatin1(c.name).replace(u' ', u'_');
            const QString base = QDir::temp().filePath(QStringLiteral("roi_render_%1_").arg(tag));
            picture.save(base + QStringLiteral("picture.png"));
            covered.save(base + QStringLiteral("view.png"));
            ADD_FAILURE() << c.name << ": " << share * 100 << "% of pixels differ; pictures in "
                          << base.toStdString() << "*.png";
        }
        // The outline of the rectangle is where the mapping puts it, in its own colour.
        const QPointF edge = RoiImageView::RealToVisibleF(QPointF(70, 40), settings);
        const QColor atEdge(picture.pixel(int(edge.x()), int(edge.y())));
        if (c.showRois)
            EXPECT_EQ(atEdge, QColor(0, 255, 0)) << c.name;
        else
            EXPECT_NE(atEdge, QColor(0, 255, 0)) << c.name;
    }
}

// Without a picture to paint on, or with nothing to frame, nothing is drawn.
TEST_F(RoiImageViewRender, RefusedTargetsAndEmptyInput)
{
    SScene scene;
    scene.view.setSize(QSizeF(400, 240));
    const RoiImageView::DrawRoiSettings settings = scene.view.drawRoiSettings();
    const QImage frame = scene.view.image();

    QPicture empty, recording;
    // A painter begun and ended without drawing gives the size of a blank recording, the baseline
    // for the refused call below.
    QPainter(&empty).end();
    QPainter onRecording(&recording);
    EXPECT_FALSE(RoiImageView::DrawRois(&onRecording, frame, settings, &scene.list, zvk::EUnit(2)));
    // The recording is closed before its size is read, so the comparison sees its final contents.
    onRecording.end();
    EXPECT_EQ(recording.size(), empty.size()) << "nothing recorded";
    EXPECT_FALSE(RoiImageView::DrawRois(nullptr, frame, settings, &scene.list, zvk::EUnit(2)));

    QImage picture(320, 240, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::black);
    // QImage shares its pixels until one copy is written to, so painting on picture leaves this
    // one black.
    const QImage untouched = picture;
    QPainter painter(&picture);
    EXPECT_FALSE(RoiImageView::DrawRois(&painter, QImage(), settings, &scene.list, zvk::EUnit(2)));
    EXPECT_FALSE(RoiImageView::DrawRois(&painter, frame, RoiImageView::DrawRoiSettings(), &scene.list,
        zvk::EUnit(2)));
    // No list draws the frame alone.
    EXPECT_TRUE(RoiImageView::DrawRois(&painter, frame, settings, nullptr, zvk::EUnit(2)));
    painter.end();
    EXPECT_NE(picture, untouched);
}
