// The ROI model over a worker on the test's thread: each setter changes, signals and posts
// once and only on a change, the worker applies the request in order, and nothing writes
// the worker's record before the request runs.

#include "document/WorkerFixture.h"
#include "document/models/RoiListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiNamePos;
using zvk::reduce::ERoiOnImageStatistic;
using zvk::reduce::ERoiType;
using zvk::reduce::SRoi;

// Slot of the record's per-unit isotherm bounds that these tests read, both after a frame has set
// the unit and on a list that has no worker.
constexpr auto kCounts = static_cast<uint32_t>(zvk::reduce::EIsothermUnit::Counts);

// Counts the ordered requests as the worker runs them.
class OrderedRequestCounter : public QObject {
public:
    bool eventFilter(QObject*, QEvent* e) override
    {
        // A filter sees an event when it is delivered, not when it is posted, so the count stays
        // at its old value until Drain runs the queue.
        if (e->type() == IInvokeEvent::OrderedType)
            ++count;
        // False lets the event go on to the worker; true would swallow the request, and the record
        // would not change.
        return false;
    }
    // Each test sets this back to 0 after a Drain, so that requests from its own preparation are
    // not counted.
    int count = 0;
};

// Builds the record's colour layout: red in the lowest byte, alpha in the highest. QColor(1, 2, 3)
// is opaque, so it gives 0xFF030201.
uint32_t packed(const QColor& c)
{
    return uint32_t(c.red()) | uint32_t(c.green()) << 8 | uint32_t(c.blue()) << 16 | uint32_t(c.alpha()) << 24;
}

// Holds one rectangle and one isotherm ROI in a list tied to the worker. Both pointers are
// borrowed from the list, and the tests look at the worker's side through ref().
class RoiModelTest : public WorkerTest {
protected:
    void SetUp() override
    {
        AddFakeRecording("roi.rec", 3);
        Open("roi.rec");
        // The first frame sets the unit; the list's first push must come before ROIs are
        // made here, or it would replace them.
        worker.Init();
        worker.JumpTo(0);
        Drain(&worker);
        rect = list.createRoi(RoiModel::RECT);
        iso = list.createRoi(RoiModel::ISOTHERM);
        // Runs the two creation requests before the filter goes in, so that a test starts with a
        // count of 0.
        Drain(&worker);
        worker.installEventFilter(&posts);
    }
    void TearDown() override
    {
        // The filter comes off first, so nothing the teardown delivers to the worker is counted.
        worker.removeEventFilter(&posts);
        // Deferred deletes otherwise wait for an event loop to take control again. Sending them
        // here destroys such objects while the worker and the list still exist.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WorkerTest::TearDown();
    }

    OrderedRequestCounter posts;
    // The base part of the fixture is built before this member and destroyed after it, so the
    // worker's address stays valid for the list's whole life.
    RoiListModel list{&worker, nullptr};
    RoiModel* rect = nullptr;
    RoiModel* iso = nullptr;
};

TEST_F(RoiModelTest, EverySetterPostsOnceOnAChangeAndOnlyTheWorkerWritesTheRecord)
{
    // One row of the table: a change to make, the signal it must emit, and a predicate that tells
    // from the worker's record whether the change has arrived.
    struct SSetter {
        const char* name;
        // Picks the ROI to change: the isotherm when true, the rectangle when false.
        bool isotherm;
        std::function<void(RoiModel&)> set;
        void (RoiModel::*signal)();
        // Must be false before the request runs and true after it, so each row needs a value that
        // differs from what the record holds when its turn comes.
        std::function<bool(const SRoi&)> stored;
    };
    const QList<QPointF> square{{1, 1}, {4, 1}, {4, 3}, {1, 3}};
    // The rows run in order on the same two ROIs, and their effects add up. The colour row leaves
    // the palette index at -1, and the next row then sets index 3, which also replaces the colour
    // with that palette entry, (128, 0, 0).
    const SSetter setters[] = {
        {"name", false, [](RoiModel& m) { m.setName("Spot"); }, &RoiModel::nameChanged,
            [](const SRoi& r) { return r.name == "Spot"; }},
        {"color", false, [](RoiModel& m) { m.setColor(QColor(1, 2, 3)); }, &RoiModel::colorChanged,
            [](const SRoi& r) { return r.color == packed(QColor(1, 2, 3)) && r.paletteIndex == -1; }},
        {"paletteIndex", false, [](RoiModel& m) { m.setPaletteIndex(3); }, &RoiModel::paletteIndexChanged,
            [](const SRoi& r) { return r.paletteIndex == 3 && r.color == packed(QColor(128, 0, 0)); }},
        {"points", false, [&](RoiModel& m) { m.setPoints(square); }, &RoiModel::pointsChanged,
            [](const SRoi& r) { return r.scaledPoints.size() == 4 && r.scaledPoints[2] == reduce::SPointF{4, 3}; }},
        {"emissivity", false, [](RoiModel& m) { m.setEmissivity(0.5); }, &RoiModel::emissivityChanged,
            [](const SRoi& r) { return r.emissivity == 0.5; }},
        {"useEmissivity", false, [](RoiModel& m) { m.setUseEmissivity(true); }, &RoiModel::useEmissivityChanged,
            [](const SRoi& r) { return r.useEmissivity; }},
        {"distance", false, [](RoiModel& m) { m.setDistance(3.0); }, &RoiModel::distanceChanged,
            [](const SRoi& r) { return r.distance == 3.0; }},
        {"useDistance", false, [](RoiModel& m) { m.setUseDistance(true); }, &RoiModel::useDistanceChanged,
            [](const SRoi& r) { return r.useDistance; }},
        {"drawName", false, [](RoiModel& m) { m.setDrawName(false); }, &RoiModel::drawNameChanged,
            [](const SRoi& r) { return !r.drawName; }},
        {"drawMinMaxMarkers", false, [](RoiModel& m) { m.setDrawMinMaxMarkers(false); },
            &RoiModel::drawMinMaxMarkersChanged, [](const SRoi& r) { return !r.drawMinMaxMarkers; }},
        {"onImageStat", false, [](RoiModel& m) { m.setOnImageStat(RoiModel::STAT_MEAN); },
            &RoiModel::onImageStatChanged, [](const SRoi& r) { return r.onImageStat == ERoiOnImageStatistic::Mean; }},
        {"namePos", false, [](RoiModel& m) { m.setNamePos(RoiModel::BOTTOM); }, &RoiModel::namePosChanged,
            [](const SRoi& r) { return r.namePos == ERoiNamePos::Bottom; }},
        {"isothermMin", true, [](RoiModel& m) { m.setIsothermMin(105.0); }, &RoiModel::isothermMinChanged,
            [](const SRoi& r) { return r.isothermMin[kCounts] == 105.0; }},
        {"isothermMax", true, [](RoiModel& m) { m.setIsothermMax(130.0); }, &RoiModel::isothermMaxChanged,
            [](const SRoi& r) { return r.isothermMax[kCounts] == 130.0; }},
        // Last: a type without a minimum lets the worker take the image's own minimum.
        {"isothermType", true, [](RoiModel& m) { m.setIsothermType(RoiModel::ISO_BELOW); },
            &RoiModel::isothermTypeChanged, [](const SRoi& r) { return !r.useMin && r.useMax && !r.invert; }},
    };
    for (const SSetter& s : setters) {
        SCOPED_TRACE(s.name);
        RoiModel& model = s.isotherm ? *iso : *rect;
        // A reference into the shared record, not a copy, so the checks below see the worker's
        // write as soon as Drain returns. Reading it here is no race, because the worker runs on
        // this thread.
        const SRoi& record = *model.ref();
        // If the record already held the value, the setter could rightly do nothing and the counts
        // below would prove nothing.
        ASSERT_FALSE(s.stored(record)) << "the case must change something";
        QSignalSpy changed(&model, s.signal);
        posts.count = 0;
        s.set(model);
        // The record still has the old value here, so this second call can be recognised as no
        // change only by comparing with the model's own value. One signal and one request for two
        // calls show that it is.
        s.set(model);
        EXPECT_EQ(changed.count(), 1);
        EXPECT_FALSE(s.stored(record)) << "the GUI thread wrote the worker's record";
        Drain(&worker);
        EXPECT_EQ(posts.count, 1);
        EXPECT_TRUE(s.stored(record));
    }
}

// Follows the running signal counts through both groups. The spies are not reset between steps, so
// each expected number includes the earlier calls.
TEST_F(RoiModelTest, ObjectParameterAndIsothermSettersAnnounceTheirGroup)
{
    QSignalSpy objPar(rect, &RoiModel::objParChanged);
    QSignalSpy isotherm(iso, &RoiModel::isothermChanged);
    QSignalSpy redraw(&list, &RoiListModel::redrawRois);
    rect->setEmissivity(0.9);
    rect->setUseDistance(true);
    // One count each for setEmissivity and setUseDistance; both also ask the list for a redraw.
    EXPECT_EQ(objPar.count(), 2);
    EXPECT_EQ(redraw.count(), 2);
    iso->setIsothermMax(200.0);
    iso->setIsothermType(RoiModel::ISO_ABOVE);
    EXPECT_EQ(isotherm.count(), 2);
    EXPECT_EQ(redraw.count(), 2) << "isotherm changes ask for no redraw";
    rect->setPoints({{1, 1}, {2, 2}});
    EXPECT_EQ(redraw.count(), 2) << "nor do shape changes";
    // The name position changes what is drawn on the image, so the redraw count goes from 2 to 3,
    // unlike after the shape change above.
    rect->setNamePos(RoiModel::RIGHT);
    EXPECT_EQ(redraw.count(), 3);

    // A NaN never equals the stored value, so it is posted every time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The setters above have posted requests that are still queued. Without this Drain they would
    // be delivered after the reset and counted along with the two NaN requests.
    Drain(&worker);
    posts.count = 0;
    iso->setIsothermMin(nan);
    iso->setIsothermMin(nan);
    Drain(&worker);
    EXPECT_EQ(posts.count, 2);
}

TEST_F(RoiModelTest, TheIsothermTypeTravelsAsTheRecordsThreeFlagsAndBack)
{
    // Both interval types use both bounds and differ only in invert; ISO_BELOW needs just the
    // maximum and ISO_ABOVE just the minimum.
    const struct {
        RoiModel::EISOTHERM_TYPE type;
        bool useMin, useMax, invert;
    } cases[] = {
        {RoiModel::ISO_BELOW, false, true, false},
        {RoiModel::ISO_INVERTED_INTERVAL, true, true, true},
        {RoiModel::ISO_ABOVE, true, false, false},
        {RoiModel::ISO_INTERVAL, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        iso->setIsothermType(c.type);
        Drain(&worker);
        const SRoi& r = *iso->ref();
        EXPECT_EQ(r.useMin, c.useMin);
        EXPECT_EQ(r.useMax, c.useMax);
        EXPECT_EQ(r.invert, c.invert);
        // The way back: a new model works out the type from the flags in the record copy, its
        // third argument. The second argument is the handle that ref() returns.
        const RoiModel rebuilt(&list, iso->ref(), r);
        EXPECT_EQ(rebuilt.isothermType(), c.type);
    }
    SRoi neither;
    neither.useMin = neither.useMax = false;
    // With neither bound in use no type matches the flags, and the model falls back to ISO_ABOVE.
    // The invert flag alone does not make it an inverted interval.
    neither.invert = true;
    EXPECT_EQ(RoiModel(&list, std::make_shared<SRoi>(), neither).isothermType(), RoiModel::ISO_ABOVE);
}

// A palette index of 0 or more ties the colour to the palette, and -1 means that the colour is the
// ROI's own. The request count runs through the whole test: 1 after the first colour, still 1
// after the repeats, 3 after the two index changes.
TEST_F(RoiModelTest, ColourAndPaletteIndexSwitchBetweenPaletteAndOwnColour)
{
    ASSERT_EQ(rect->paletteIndex(), 0) << "a new ROI takes the least-used palette colour";
    ASSERT_EQ(rect->color(), QColor(255, 0, 0));
    QSignalSpy index(rect, &RoiModel::paletteIndexChanged);
    QSignalSpy colour(rect, &RoiModel::colorChanged);

    // The palette's own colour still makes it the ROI's own.
    rect->setColor(QColor(255, 0, 0));
    Drain(&worker);
    // Only the index moves, from 0 to -1. The colour is red before and after, so colorChanged
    // stays silent, yet the worker still needs one request to learn the new index.
    EXPECT_EQ(index.count(), 1);
    EXPECT_EQ(colour.count(), 0);
    EXPECT_EQ(rect->paletteIndex(), -1);
    EXPECT_EQ(rect->ref()->paletteIndex, -1);
    EXPECT_EQ(posts.count, 1);

    // Neither call finds a difference: the ROI already has red as its own colour and its index is
    // already -1.
    rect->setColor(QColor(255, 0, 0));
    rect->setPaletteIndex(-1);
    Drain(&worker);
    EXPECT_EQ(posts.count, 1) << "the same own colour again changes nothing";

    rect->setPaletteIndex(2);
    // The model takes the palette's colour at once, before the worker has run the request.
    EXPECT_EQ(rect->color(), QColor(0, 0, 255));
    rect->setPaletteIndex(-1);
    Drain(&worker);
    EXPECT_EQ(rect->color(), QColor(0, 0, 255)) << "a negative index keeps the colour as the ROI's own";
    EXPECT_EQ(rect->ref()->paletteIndex, -1);
    // The record gets the colour along with the index: blue sits in the third byte and alpha in
    // the fourth, which gives 0xFFFF0000.
    EXPECT_EQ(rect->ref()->color, packed(QColor(0, 0, 255)));
    EXPECT_EQ(posts.count, 3);

    // The whole-image ROI takes palette entry 0 whatever its index.
    RoiModel* image = list.imageRoi();
    ASSERT_NE(image, nullptr);
    image->setPaletteIndex(5);
    EXPECT_EQ(image->color(), QColor(128, 128, 128));
}

// Names must be unique within the list, and the comparison respects letter case.
TEST_F(RoiModelTest, ARefusedRenameChangesAndPostsNothing)
{
    ASSERT_EQ(rect->name(), "Rectangle 1");
    RoiModel* other = list.createRoi(RoiModel::RECT);
    ASSERT_EQ(other->name(), "Rectangle 2");
    Drain(&worker);
    posts.count = 0;
    QSignalSpy renamed(other, &RoiModel::nameChanged);
    // The first two names belong to other ROIs, the whole-image one included; the third is this
    // ROI's own name and so no change.
    for (const char* refused : {"Rectangle 1", "Image", "Rectangle 2"})
        other->setName(refused);
    EXPECT_EQ(renamed.count(), 0);
    // Both names differ from taken ones in letter case alone, and both are accepted. The two
    // requests run in order, so the record ends with the second name.
    other->setName("image");
    other->setName("rectangle 1");
    Drain(&worker);
    EXPECT_EQ(renamed.count(), 2);
    EXPECT_EQ(posts.count, 2);
    EXPECT_EQ(other->ref()->name, "rectangle 1");
}

// A ROI asks for activation through its own setter, but the list keeps track of the active one and
// turns the previous one off.
TEST_F(RoiModelTest, OnlyTheListMakesARoiActiveAndItTellsTheWorker)
{
    rect->setIsActive(true);
    EXPECT_TRUE(rect->isActive());
    EXPECT_EQ(list.activeRoi(), rect);
    Drain(&worker);
    // The worker knows the active ROI by its index, so the test looks up the position of this
    // ROI's record in the worker's own list.
    EXPECT_EQ(worker.rois()->activeRoiIndex(), uint32_t(worker.rois()->IndexOf(rect->ref())));

    posts.count = 0;
    QSignalSpy active(rect, &RoiModel::isActiveChanged);
    // Switching off is ignored, so the ROI is still active at the next line and that call changes
    // nothing either. A ROI loses the state here when another one takes it, as iso does below.
    rect->setIsActive(false);
    rect->setIsActive(true);
    Drain(&worker);
    EXPECT_TRUE(rect->isActive());
    EXPECT_EQ(active.count(), 0);
    EXPECT_EQ(posts.count, 0);

    iso->setIsActive(true);
    EXPECT_FALSE(rect->isActive());
    EXPECT_TRUE(iso->isActive());
}

TEST_F(RoiModelTest, SaveWritesThisRoiAlone)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("one.xml");
    // This rename is still queued when save is called, so finding "Kept" in the file shows that
    // the saved data includes the earlier request.
    rect->setName("Kept");
    rect->save(QUrl::fromLocalFile(path).toString());
    Drain(&worker);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray text = file.readAll();
    EXPECT_TRUE(text.contains("Kept"));
    // The isotherm is in the same list under its default name; its absence shows that the other
    // ROIs are left out.
    EXPECT_FALSE(text.contains("Isotherm 1"));
}

TEST(RoiModelValues, BoundsTruncateTheSmallestCoordinatesAndRoundTheExtentsUp)
{
    // The extent comes from the unrounded coordinates. From 1.5 to 4.1 is 2.6, so the width is 3
    // with the left edge at 1; from -2.7 to 3.0 is 5.7, so the width is 6 with the left edge at
    // -2.
    const struct {
        const char* name;
        QList<QPointF> points;
        QRect bounds;
    } cases[] = {
        {"none", {}, QRect()},
        {"one point: zero size at its pixel", {{3.7, 2.2}}, QRect(3, 2, 0, 0)},
        {"all at one pixel", {{5, 5}, {5, 5}}, QRect(5, 5, 0, 0)},
        {"fractional extents round up", {{1.5, 1.2}, {4.1, 3.2}}, QRect(1, 1, 3, 2)},
        {"negatives truncate toward zero", {{-2.7, -0.5}, {3.0, 4.0}}, QRect(-2, 0, 6, 5)},
        // A NaN reads as 0 and a huge extent is held to half the int range, so the
        // conversions never overflow.
        {"NaN and huge values", {{std::nan(""), 1e300}, {0.0, 0.0}},
            QRect(0, 0, 0, std::numeric_limits<int>::max() / 2)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RoiPointBounds(c.points), c.bounds) << c.name;

    // A model without a list or a worker still takes points and derives its bounds from them.
    RoiModel model;
    model.setPoints({{1.5, 1.2}, {4.1, 3.2}});
    EXPECT_EQ(model.bounds(), QRect(1, 1, 3, 2));
    // QRect::right() is left + width - 1, here 1 + 3 - 1 = 3, one less than the sum of position
    // and width.
    EXPECT_EQ(model.bounds().right(), 3);
}

TEST(RoiModelValues, AModelTakesEveryValueOfTheRecordCopy)
{
    SRoi copy;
    copy.name = "Hot spot";
    copy.type = ERoiType::Polygon;
    // The lowest byte is red, so this reads as red 0x33, green 0x22 and blue 0x11. The alpha byte
    // 0x7F is dropped and the model's colour is opaque.
    copy.color = 0x7F112233u;
    copy.paletteIndex = -1;
    copy.emissivity = 0.8;
    copy.useEmissivity = true;
    copy.distance = 2.5;
    copy.useDistance = true;
    copy.drawName = false;
    copy.drawMinMaxMarkers = false;
    copy.namePos = ERoiNamePos::BottomRight;
    copy.onImageStat = ERoiOnImageStatistic::StdDev;
    copy.isothermMin[kCounts] = 3.0;
    copy.isothermMax[kCounts] = 4.0;
    // Set to a different shape from scaledPoints, so the check on points() fails if the model
    // takes the wrong one of the two.
    copy.points = {{9, 9}};
    copy.scaledPoints = {{1, 2}, {5, 2}, {3, 6}};
    const auto record = std::make_shared<SRoi>(copy);
    RoiListModel list{nullptr};
    const RoiModel model(&list, record, copy);

    EXPECT_EQ(model.ref(), record);
    EXPECT_EQ(model.name(), "Hot spot");
    EXPECT_EQ(model.type(), RoiModel::POLYGON);
    EXPECT_EQ(model.color(), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(model.color().alpha(), 255);
    EXPECT_EQ(model.emissivity(), 0.8);
    EXPECT_TRUE(model.useEmissivity());
    EXPECT_EQ(model.distance(), 2.5);
    EXPECT_TRUE(model.useDistance());
    EXPECT_FALSE(model.drawName());
    EXPECT_FALSE(model.drawMinMaxMarkers());
    EXPECT_EQ(model.namePos(), RoiModel::BOTTOM_RIGHT);
    EXPECT_EQ(model.onImageStat(), RoiModel::STAT_STD_DEV);
    EXPECT_EQ(model.isothermMin(), 3.0);
    EXPECT_EQ(model.isothermMax(), 4.0);
    EXPECT_EQ(model.points(), (QList<QPointF>{{1, 2}, {5, 2}, {3, 6}})) << "the shape in the current image";
    // Derived at construction from the scaled points: x runs from 1 to 5 and y from 2 to 6, so
    // both extents are 4.
    EXPECT_EQ(model.bounds(), QRect(1, 2, 4, 4));
    EXPECT_FALSE(model.isActive());
    EXPECT_FALSE(model.isSelected());
    EXPECT_EQ(model.mask(), nullptr);

    // A default model has no record behind it, and its getters still answer: an empty name, an
    // invalid colour and a null rectangle.
    const RoiModel bare;
    EXPECT_EQ(bare.ref(), nullptr);
    EXPECT_TRUE(bare.name().isEmpty());
    EXPECT_FALSE(bare.color().isValid());
    EXPECT_TRUE(bare.bounds().isNull());
}

TEST(RoiModelValues, StatisticsPropertiesReadTheLastRecord)
{
    RoiModel model;
    QSignalSpy stats(&model, &RoiModel::statsChanged);
    QSignalSpy fov(&model, &RoiModel::fovValidChanged);
    zvk::reduce::CStats s;
    s.mean = 12.5;
    s.standardDeviation = 2.0;
    s.numPixels = 7;
    s.minPosition = {1, 2};
    s.maxPosition = {3, 4};
    s.boundsMin = {1, 2};
    // The far corner is passed on as it stands, without taking one off: with 1, 2 and 6, 8 the top
    // right is (6, 2) and the bottom left (1, 8).
    s.boundsMax = {6, 8};
    s.centerPosition = {3.5f, 5.0f};
    s.areaValid = true;
    s.area = 9.0;
    model.UpdateStats(s);
    // An equal record is announced again, since statsChanged follows each update without a
    // comparison, while fovValidChanged waits for a flip.
    model.UpdateStats(s);
    EXPECT_EQ(stats.count(), 2);
    EXPECT_EQ(fov.count(), 1) << "announced only when the validity flips";
    EXPECT_EQ(model.mean(), 12.5);
    EXPECT_EQ(model.stdDev(), 2.0);
    EXPECT_EQ(model.numPixels(), 7u);
    EXPECT_EQ(model.minPos(), QPoint(1, 2));
    EXPECT_EQ(model.maxPos(), QPoint(3, 4));
    EXPECT_EQ(model.topLeft(), QPoint(1, 2));
    EXPECT_EQ(model.topRight(), QPoint(6, 2));
    EXPECT_EQ(model.bottomLeft(), QPoint(1, 8));
    EXPECT_EQ(model.bottomRight(), QPoint(6, 8));
    EXPECT_EQ(model.centerPos(), QPointF(3.5, 5.0));
    EXPECT_TRUE(model.fovValid());
    EXPECT_EQ(model.area(), 9.0);
    // A default record has areaValid unset, so the validity flips back and is announced for the
    // second time.
    model.UpdateStats({});
    EXPECT_EQ(fov.count(), 2);
    EXPECT_FALSE(model.fovValid());
}

TEST(RoiModelValues, AMaskIsAnnouncedOncePerCopy)
{
    RoiModel model;
    QSignalSpy changed(&model, &RoiModel::maskChanged);
    auto mask = std::make_shared<SRoiMask>();
    model.UpdateMask(mask);
    // The same pointer again is no change. Passing null then clears the mask, which counts as the
    // second change.
    model.UpdateMask(mask);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(model.mask(), mask);
    model.UpdateMask(nullptr);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(model.mask(), nullptr);
}

}  // namespace
}  // namespace zvk::test
