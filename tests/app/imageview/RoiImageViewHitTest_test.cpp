// What lies under a real pixel: handles and grips before bodies, exact body hits before
// the tolerance band, and the band's half-open box in real pixels. The view reads the
// mask copies the worker publishes, never the worker's record.
#include "RoiViewFixture.h"
#include "imageview/RoiImageView.h"

#include <gtest/gtest.h>

using namespace roifixture;

namespace {

constexpr uint32_t kW = 200, kH = 100;

// A view showing a 200 x 100 recording one item pixel per real pixel.
struct SView {
    RoiImageView view;
    SRoiList rois{kW, kH};

    SView()
    {
        view.setSize(QSizeF(kW, kH));
        view.setImage(QImage(int(kW), int(kH), QImage::Format_RGB32));
        view.setRois(&rois.list);
    }

    // The model at list `index` hit with `identifier`, or -1/-1 for a miss, as a pair.
    std::pair<int, int> Hit(QPoint pixel)
    {
        RoiModel* roi = nullptr;
        int identifier = 0;
        if (!view.RoiHitTest(pixel, roi, identifier)) {
            EXPECT_EQ(roi, nullptr);
            EXPECT_EQ(identifier, -1);
            return {-1, -1};
        }
        return {int(rois.list.rois()->indexOf(roi)), identifier};
    }
};

const std::vector<SPointF> kRect = Box(40, 20, 120, 70);

}  // namespace

// The edge cases of grabbing a ROI, each with the list it is made of.
TEST(RoiImageViewHitTest, HandlesGripsBodiesAndBand)
{
    using namespace RoiControlPoint;
    struct SCase {
        const char* what;
        std::vector<std::pair<ERoiType, std::vector<SPointF>>> rois;
        zvk::reduce::ERoiNamePos namePos;
        QPoint pixel;
        std::pair<int, int> expected;
    };
    const auto rect = std::make_pair(ERoiType::Rect, kRect);
    const auto pos = zvk::reduce::ERoiNamePos::TopLeft;
    const SCase cases[] = {
        {"corner handle", {rect}, pos, {118, 22}, {1, kTopRight}},
        {"edge handle", {rect}, pos, {35, 45}, {1, kLeft}},
        {"centre handle moves like the body", {rect}, pos, {80, 45}, {1, kMove}},
        {"body", {rect}, pos, {60, 30}, {1, kMove}},
        {"grip of an inactive ROI, below by default", {rect}, pos, {80, 85}, {1, kRotate}},
        {"grip above for a label below", {rect}, zvk::reduce::ERoiNamePos::Bottom, {80, 0}, {1, kRotate}},
        {"no grip below for a label below", {rect}, zvk::reduce::ERoiNamePos::Bottom, {80, 85}, {-1, -1}},
        {"freehand: corner is body, not a handle", {{ERoiType::Freehand, kRect}}, pos, {40, 20}, {1, kMove}},
        {"freehand has no grip", {{ERoiType::Freehand, kRect}}, pos, {80, 85}, {-1, -1}},
        {"cursor handle", {{ERoiType::Cursor, {{100, 50}}}}, pos, {103, 52}, {1, 0}},
        {"cursor has no grip", {{ERoiType::Cursor, {{100, 50}}}}, pos, {100, 65}, {-1, -1}},
        {"crosshair handle", {{ERoiType::Crosshair, {{100, 50}}}}, pos, {100, 50}, {1, 0}},
        {"later ROI's corner beats earlier body", {rect, {ERoiType::Rect, Box(100, 40, 180, 90)}}, pos, {100, 40},
            {2, kTopLeft}},
        {"inside both bodies: the earlier wins", {rect, {ERoiType::Rect, Box(100, 40, 180, 90)}}, pos, {110, 60},
            {1, kMove}},
        {"exact hit in a later ROI beats a near hit in an earlier",
            {rect, {ERoiType::Rect, Box(100, 40, 180, 90)}}, pos, {150, 72}, {2, kMove}},
        {"nothing", {rect}, pos, {170, 10}, {-1, -1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        SView v;
        for (const auto& [type, points] : c.rois) {
            auto record = MakeRecord(type, points, kW, kH);
            record->namePos = c.namePos;
            v.rois.Add(record);
        }
        v.rois.Push();
        EXPECT_EQ(v.Hit(c.pixel), c.expected);
    }
}

// The band is a half-open box of 5 real pixels (10 for lines) around the pressed pixel:
// 5 beyond the right or bottom of the mask still hits, 5 beyond the left or top does not.
TEST(RoiImageViewHitTest, ToleranceBandInRealPixels)
{
    struct SCase {
        const char* what;
        int dx, dy;  // from the mask's right (dx > 0), left (dx < 0), bottom or top edge
        bool hit;
    };
    const SCase rectCases[] = {
        {"4 right", 4, 0, true}, {"5 right", 5, 0, true}, {"6 right", 6, 0, false},
        {"4 left", -4, 0, true}, {"5 left", -5, 0, false}, {"6 left", -6, 0, false},
        {"4 below", 0, 4, true}, {"5 below", 0, 5, true}, {"6 below", 0, 6, false},
        {"4 above", 0, -4, true}, {"5 above", 0, -5, false},
    };
    for (double zoom : {0.0, 4.0}) {
        SView v;
        v.rois.Add(MakeRecord(ERoiType::Rect, kRect, kW, kH));
        v.rois.Push();
        v.view.setZoom(zoom);
        const SMaskExtent e = Extent(*v.rois.model(1)->mask());
        for (const SCase& c : rectCases) {
            SCOPED_TRACE(testing::Message() << c.what << " at zoom " << zoom);
            // Beside the sides away from the handles (rows 32, columns 60).
            QPoint pixel = c.dx > 0 ? QPoint(e.right + c.dx, 32) : c.dx < 0 ? QPoint(e.left + c.dx, 32)
                         : c.dy > 0 ? QPoint(60, e.bottom + c.dy) : QPoint(60, e.top + c.dy);
            EXPECT_EQ(v.Hit(pixel).first, c.hit ? 1 : -1);
        }
    }
    // Outside the recording only the band answers: a ROI at the right border is grabbed 4
    // pixels beyond the picture, not 6.
    {
        SView v;
        v.rois.Add(MakeRecord(ERoiType::Rect, Box(150, 20, 200, 80), kW, kH));
        v.rois.Push();
        const SMaskExtent e = Extent(*v.rois.model(1)->mask());
        ASSERT_EQ(e.right, int(kW) - 1);
        EXPECT_EQ(v.Hit(QPoint(e.right + 4, 35)), std::make_pair(1, -1));
        EXPECT_EQ(v.Hit(QPoint(e.right + 6, 35)).first, -1);
    }
    // Lines have a band of 10.
    {
        SView v;
        v.rois.Add(MakeRecord(ERoiType::Line, {{20, 50}, {180, 50}}, kW, kH));
        v.rois.Push();
        const SMaskExtent e = Extent(*v.rois.model(1)->mask());
        EXPECT_EQ(v.Hit(QPoint(40, e.bottom + 9)), std::make_pair(1, -1));
        EXPECT_EQ(v.Hit(QPoint(40, e.bottom + 11)).first, -1);
        EXPECT_EQ(v.Hit(QPoint(40, e.top - 9)), std::make_pair(1, -1));
    }
}

// Above 11 item pixels per real pixel a handle box can fall inside one real column, and
// then the handle cannot be hit: the press reaches the body instead.
TEST(RoiImageViewHitTest, HandleInsideOnePixelAtHighMagnification)
{
    for (const auto& [zoom, expected] : {std::pair{0.0, RoiControlPoint::kTopLeft}, {4.0, RoiControlPoint::kMove}}) {
        RoiImageView view;
        SRoiList rois{100, 50};
        rois.Add(MakeRecord(ERoiType::Rect, Box(20.5, 10.5, 60.5, 40.5), 100, 50));
        rois.Push();
        // A 400 x 200 picture of a 100 x 50 grid: 4 item pixels per real pixel in fit mode,
        // 16 at zoom 4.
        view.setSize(QSizeF(400, 200));
        view.setImage(QImage(400, 200, QImage::Format_RGB32));
        view.setRealSize(QSize(100, 50));
        view.setRois(&rois.list);
        view.setZoom(zoom);
        RoiModel* roi = nullptr;
        int identifier = 0;
        ASSERT_TRUE(view.RoiHitTest(QPoint(20, 10), roi, identifier)) << zoom;
        EXPECT_EQ(roi, rois.model(1));
        EXPECT_EQ(identifier, expected) << zoom;
    }
}

// The body tests read the published copy only: a model without one has no body even when
// the record has a bitmask, and a record whose mask the worker is rebuilding (freed here)
// does not disturb the copy.
TEST(RoiImageViewHitTest, BodiesComeFromTheMaskCopy)
{
    SView v;
    auto record = MakeRecord(ERoiType::Rect, kRect, kW, kH);
    v.rois.Add(record);
    v.rois.Push(0, false);
    EXPECT_EQ(v.Hit(QPoint(60, 30)).first, -1);
    v.rois.Push();
    record->DestroyBitmask();
    EXPECT_EQ(v.Hit(QPoint(60, 30)), std::make_pair(1, -1));
}

TEST(RoiImageViewHitTest, WithoutAListNothingIsHit)
{
    RoiImageView view;
    RoiModel* roi = reinterpret_cast<RoiModel*>(&view);
    int identifier = 7;
    EXPECT_FALSE(view.RoiHitTest(QPoint(0, 0), roi, identifier));
    EXPECT_EQ(roi, nullptr);
    EXPECT_EQ(identifier, -1);
    int index = 3;
    bool onSegment = true;
    roi = reinterpret_cast<RoiModel*>(&view);
    EXPECT_FALSE(view.AddRemovePointHitTest(QPoint(0, 0), roi, index, onSegment));
    EXPECT_EQ(roi, reinterpret_cast<RoiModel*>(&view));
    EXPECT_EQ(index, 3);
    EXPECT_TRUE(onSegment);
}

TEST(RoiImageViewHitTest, AddRemovePoint)
{
    SView v;
    v.rois.Add(MakeRecord(ERoiType::Rect, Box(10, 10, 50, 50), kW, kH));
    v.rois.Add(MakeRecord(ERoiType::Polygon, {{60, 10}, {140, 10}, {140, 90}, {60, 90}}, kW, kH));
    // Its first vertex lies inside the polygon before it.
    v.rois.Add(MakeRecord(ERoiType::Polygon, {{100, 50}, {190, 20}, {190, 90}}, kW, kH));
    v.rois.Add(MakeRecord(ERoiType::MultiLine, {{10, 70}, {30, 95}, {50, 70}}, kW, kH));
    v.rois.Push();
    struct SCase {
        const char* what;
        QPoint pixel;
        bool hit;
        int roi, index;
        bool onSegment;
    } cases[] = {
        {"rectangles are not edited by points", {30, 30}, false, -1, 0, false},
        {"vertex inside another polygon", {101, 51}, true, 3, 0, false},
        {"inside: nearest segment middle (the closing one)", {65, 50}, true, 2, 3, true},
        {"inside: nearest segment middle", {100, 15}, true, 2, 0, true},
        {"beside a multi-line", {40, 80}, true, 4, 1, true},
        {"nothing", {170, 5}, false, -1, 0, false},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        RoiModel* roi = nullptr;
        int index = -5;
        bool onSegment = true;
        EXPECT_EQ(v.view.AddRemovePointHitTest(c.pixel, roi, index, onSegment), c.hit);
        EXPECT_EQ(roi, c.roi < 0 ? nullptr : v.rois.model(c.roi));
        EXPECT_EQ(index, c.index);
        EXPECT_EQ(onSegment, c.onSegment);
    }
}

TEST(RoiImageViewHitTest, NearestLine)
{
    const QList<QPointF> square = {{0, 0}, {10, 0}, {10, 10}, {0, 10}};
    EXPECT_EQ(NearestLine(RoiModel::POLYGON, square, QPoint(0, 5)), 3);
    // Without the closing segment, segments 0 and 2 tie there and the lower one wins.
    EXPECT_EQ(NearestLine(RoiModel::MULTI_LINE, square, QPoint(0, 5)), 0);
    EXPECT_EQ(NearestLine(RoiModel::MULTI_LINE, square, QPoint(2, 8)), 2);
    // Two points: both segments join them; the lower index wins the tie.
    EXPECT_EQ(NearestLine(RoiModel::POLYGON, {{0, 0}, {10, 0}}, QPoint(5, 5)), 0);
    EXPECT_EQ(NearestLine(RoiModel::POLYGON, {{0, 0}}, QPoint(5, 5)), 0);
    EXPECT_EQ(NearestLine(nullptr, QPoint(5, 5)), 0);

    QList<SControlPoint> controls;
    GetControlPoints(RoiModel::ELLIPSE, {{0, 0}, {10, 0}}, controls);
    EXPECT_TRUE(controls.isEmpty());
    GetControlPoints(RoiModel::LINE, {{1, 2}, {3, 4}}, controls);
    ASSERT_EQ(controls.size(), 2);
    EXPECT_EQ(controls[1].identifier, 1);
    EXPECT_EQ(controls[1].position, QPointF(3, 4));
    GetControlPoints(RoiModel::SQUARE, square, controls);
    ASSERT_EQ(controls.size(), 9);
    const int order[] = {-6, -7, -9, -8, -2, -3, -4, -5, -1};
    for (int i = 0; i < 9; ++i)
        EXPECT_EQ(controls[i].identifier, order[i]);
    EXPECT_EQ(controls[8].position, QPointF(5, 5));
    EXPECT_EQ(controls[6].position, QPointF(5, 10));
}
