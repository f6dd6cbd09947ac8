/*
 * Checks the list of ROI models that mirrors the ROI records of a worker. The first tests use a
 * list without a worker and call its worker-side methods directly, which shows how pushes are
 * matched to models and which signals follow. The middle group covers naming, colours, selection
 * and removal on such a list. The last group puts the list over a real worker, where changes made
 * on the list take effect on the records only once the queue is drained, and the final test
 * repeats this with a document whose worker has its own thread.
 */
#include "RowNotifications.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"
#include "document/models/RoiListModel.h"

#include <QElapsedTimer>

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>

namespace {

using zvk::test::WaitUntil;

using zvk::reduce::ERoiType;
using zvk::reduce::SRoi;

// A worker record and the copy pushed with it; the copy's isotherm bounds are set in the
// counts unit, which a list without a document shows.
RoiPair record(const char* name, ERoiType type = ERoiType::Rect, uint32_t color = 0x00FF8040,
    int32_t paletteIndex = -1)
{
    // The shared record is the identity of an ROI and the value copy carries what the list shows.
    // Each call makes a new record, so two calls with the same name still give two different ROIs.
    auto roi = std::make_shared<SRoi>();
    roi->name = name;
    roi->type = type;
    roi->color = color;
    roi->paletteIndex = paletteIndex;
    const auto counts = static_cast<uint32_t>(zvk::reduce::EIsothermUnit::Counts);
    roi->isothermMin[counts] = 10.0;
    roi->isothermMax[counts] = 20.0;
    // Copied after the fields are set, so both halves start equal. A test can then change the copy
    // alone to imitate a later push of the same record.
    return {roi, *roi};
}

// Reads the names through the models, so a comparison covers both the row order and what each
// model shows.
QStringList names(RoiListModel& list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.roiAt(i)->name());
    return result;
}

class RoiListModelTest : public testing::Test {
protected:
    // Models that leave the list are deleted later. Delivering those events here finishes them
    // while the fixture's list still exists.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    // There is no worker behind this list, so the tests act as the worker by calling the push
    // methods themselves.
    RoiListModel list{nullptr};
};

TEST_F(RoiListModelTest, AFullPushBuildsOneModelPerRecordInOrder)
{
    const RoiPair image = record("Image", ERoiType::Image, 0x80808080u, 0);
    // Read from the lowest byte, 0xFF112233 is red 0x33, green 0x22 and blue 0x11; the 0xFF on top
    // is not part of the colour.
    const RoiPair rect = record("Rectangle 1", ERoiType::Rect, 0xFF112233u, -1);
    const RoiPair line = record("Line 1", ERoiType::Line, 0x00112233u, 3);
    QStringList order;
    // All handlers write to one list, which shows the order between different signals; separate
    // spies would only give counts.
    QObject::connect(&list, &RoiListModel::roisChanged, [&] { order << "rois"; });
    QObject::connect(&list, &RoiListModel::imageRoiChanged, [&] { order << "image"; });
    // Reads the name straight from the argument, so it suits only pushes that leave an ROI active.
    QObject::connect(&list, &RoiListModel::activeRoiChanged, [&](RoiModel* roi) { order << "active " + roi->name(); });

    list.initRoisWorker({image, rect, line}, 1);

    EXPECT_EQ(order, (QStringList{"rois", "image", "active Rectangle 1"}));
    ASSERT_EQ(list.count(), 3);
    EXPECT_EQ(names(list), (QStringList{"Image", "Rectangle 1", "Line 1"}));
    EXPECT_EQ(list.imageRoi(), list.roiAt(0));
    EXPECT_EQ(list.activeRoi(), list.roiAt(1));
    EXPECT_EQ(list.activeIndex(), 1);
    EXPECT_FALSE(list.roiAt(0)->isActive());
    EXPECT_TRUE(list.roiAt(1)->isActive());

    RoiModel* model = list.roiAt(2);
    // The model refers to the worker's own record, not to the copy; later pushes are matched
    // through this pointer.
    EXPECT_EQ(model->ref(), line.first);
    EXPECT_EQ(model->parent(), &list);
    EXPECT_EQ(model->type(), RoiModel::LINE);
    EXPECT_FALSE(model->isFilled());
    EXPECT_TRUE(list.roiAt(1)->isFilled());
    EXPECT_EQ(list.roiAt(0)->type(), RoiModel::IMAGE);
    // Red sits in the lowest byte; the top byte never makes the colour transparent. A
    // palette-coloured ROI shows the palette's colour, not the pushed one.
    EXPECT_EQ(list.roiAt(1)->color(), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(list.roiAt(1)->color().alpha(), 255);
    // Index 3 decides here, so the pushed 0x00112233 is not shown.
    EXPECT_EQ(model->color(), QColor(128, 0, 0));
    EXPECT_EQ(model->paletteIndex(), 3);
    EXPECT_EQ(model->isothermMin(), 10.0);
    EXPECT_EQ(model->isothermMax(), 20.0);
}

// Models are matched to records by the shared pointer, neither by name nor by row. A model that is
// kept survives both a move and a rename, so pointers held elsewhere stay valid.
TEST_F(RoiListModelTest, ALaterPushKeepsListedModelsAndDropsTheRest)
{
    const RoiPair image = record("Image", ERoiType::Image);
    const RoiPair a = record("a");
    const RoiPair b = record("b");
    const RoiPair c = record("c");
    list.initRoisWorker({image, a, b, c}, 3);
    QPointer<RoiModel> imageModel = list.roiAt(0);
    QPointer<RoiModel> aModel = list.roiAt(1);
    QPointer<RoiModel> bModel = list.roiAt(2);
    QPointer<RoiModel> cModel = list.roiAt(3);
    QSignalSpy aRemoved(aModel.data(), &RoiModel::removed);
    QSignalSpy cRemoved(cModel.data(), &RoiModel::removed);
    QSignalSpy cActive(cModel.data(), &RoiModel::isActiveChanged);

    // b is renamed by the worker, c moves in front of b, a leaves, d is new.
    RoiPair renamed = b;
    // Only the copy gets the new name. The record is still that of b, so its model has to be kept
    // and renamed.
    renamed.second.name = "b2";
    const RoiPair d = record("d");
    QSignalSpy bName(bModel.data(), &RoiModel::nameChanged);
    // The active index counts in the new order: 2 is now b2, although c, active before at 3, is
    // still listed.
    list.initRoisWorker({image, c, renamed, d}, 2);

    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.roiAt(0), imageModel);
    EXPECT_EQ(list.roiAt(1), cModel);
    EXPECT_EQ(list.roiAt(2), bModel);
    EXPECT_EQ(list.roiAt(3)->ref(), d.first);
    EXPECT_EQ(names(list), (QStringList{"Image", "c", "b2", "d"}));
    EXPECT_EQ(bName.count(), 1);
    // Asserted because the next line reads the first recorded signal.
    ASSERT_EQ(aRemoved.count(), 1);
    EXPECT_EQ(aRemoved.at(0).at(0).value<RoiModel*>(), aModel.data());
    EXPECT_EQ(cRemoved.count(), 0);

    EXPECT_EQ(list.activeRoi(), bModel);
    EXPECT_TRUE(bModel->isActive());
    EXPECT_FALSE(cModel->isActive());
    // c loses its active state once; its move from row 3 to row 1 adds no further signal.
    EXPECT_EQ(cActive.count(), 1);

    // Only the model of a was scheduled for deletion. The kept models must come through this step.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aModel.isNull());
    EXPECT_FALSE(cModel.isNull());
}

TEST_F(RoiListModelTest, AnActiveIndexOutsideThePushLeavesNoActiveRoi)
{
    list.initRoisWorker({record("Image", ERoiType::Image), record("a")}, 1);
    RoiModel* previous = list.activeRoi();
    QSignalSpy active(&list, &RoiListModel::activeRoiChanged);
    // Both the index 7 and the records are new: record() makes a fresh one, so neither earlier
    // model is kept.
    list.initRoisWorker({record("Image", ERoiType::Image)}, 7);
    EXPECT_EQ(list.activeRoi(), nullptr);
    EXPECT_EQ(list.activeIndex(), -1);
    ASSERT_EQ(active.count(), 1);
    // The signal then carries a null pointer, which its receivers must be ready for.
    EXPECT_EQ(active.at(0).at(0).value<RoiModel*>(), nullptr);
    EXPECT_NE(list.imageRoi(), previous);

    // In an empty push index 0 is out of range as well, and the whole-image pointer has to be
    // cleared along with the rows.
    list.initRoisWorker({}, 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.imageRoi(), nullptr);
}

// Within one push a model serves one row only. If the second entry reused the first model, two
// rows would share it, and the shorter push that follows could not drop one row and keep the
// other.
TEST_F(RoiListModelTest, ARecordPushedTwiceGetsTwoModels)
{
    const RoiPair a = record("a");
    list.initRoisWorker({a, a}, 0);
    ASSERT_EQ(list.count(), 2);
    EXPECT_NE(list.roiAt(0), list.roiAt(1));
    list.initRoisWorker({a}, 0);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(RoiListModelTest, StatisticsAndIsothermBoundsReachTheModelOfTheirRecord)
{
    const RoiPair a = record("a");
    const RoiPair b = record("b");
    list.initRoisWorker({a, b}, 0);
    QSignalSpy aStats(list.roiAt(0), &RoiModel::statsChanged);
    QSignalSpy bStats(list.roiAt(1), &RoiModel::statsChanged);

    zvk::reduce::CStats stats;
    stats.mean = 42.5;
    stats.numPixels = 9;
    const auto unknown = std::make_shared<SRoi>();
    QSignalSpy redraws(&list, &RoiListModel::redrawRois);
    // The record is not in the list, so its numbers reach no model and ask for no redraw.
    list.statsUpdatedWorker({{unknown, stats}});
    EXPECT_EQ(redraws.count(), 0) << "nothing listed changed";
    // Entries with an unlisted or null record are skipped without stopping the batch, and the
    // whole batch asks for one redraw.
    list.statsUpdatedWorker({{unknown, stats}, {b.first, stats}, {nullptr, stats}});
    EXPECT_EQ(redraws.count(), 1) << "the labels show the new numbers even while paused";
    EXPECT_EQ(aStats.count(), 0);
    EXPECT_EQ(bStats.count(), 1);
    EXPECT_EQ(list.roiAt(1)->stats().mean, 42.5);
    EXPECT_EQ(list.roiAt(1)->stats().numPixels, 9u);
    EXPECT_EQ(list.roiAt(0)->stats().mean, 0.0);

    RoiModel* model = list.roiAt(0);
    QSignalSpy minChanged(model, &RoiModel::isothermMinChanged);
    QSignalSpy maxChanged(model, &RoiModel::isothermMaxChanged);
    // The lower bound is already 10 and stays silent; only the upper one moves, from 20 to 25.
    list.isothermsUpdatedWorker({{a.first, {10.0, 25.0}}, {unknown, {1.0, 2.0}}});
    EXPECT_EQ(minChanged.count(), 0);
    EXPECT_EQ(maxChanged.count(), 1);
    EXPECT_EQ(model->isothermMax(), 25.0);
    // A NaN bound never equals the stored one, so it is announced every time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    list.isothermsUpdatedWorker({{a.first, {nan, nan}}});
    list.isothermsUpdatedWorker({{a.first, {nan, nan}}});
    // Two pushes of NaN add two signals to each bound: the minimum goes from 0 to 2 and the
    // maximum from 1 to 3.
    EXPECT_EQ(minChanged.count(), 2);
    EXPECT_EQ(maxChanged.count(), 3);
    EXPECT_TRUE(std::isnan(model->isothermMin()));
    EXPECT_EQ(list.roiAt(1)->isothermMax(), 20.0);
}

TEST_F(RoiListModelTest, PaletteLookupsWrapOverTheDrawnRoiColours)
{
    // Entry 0 colours the whole image, and the other 16 are shared out among the drawn ROIs.
    EXPECT_EQ(list.palette().size(), 17);
    EXPECT_EQ(list.imageRoiColor(), QColor(128, 128, 128));
    EXPECT_EQ(list.getRoiColorCount(), 16);
    // An index wraps modulo 16 over the drawn colours: 16 gives the colour of 0 and 17 that of 1.
    // A negative index does not wrap, since -1 gives red and not the colour of 15.
    const struct {
        int index;
        QColor color;
    } cases[] = {{0, {255, 0, 0}}, {1, {0, 128, 0}}, {15, {255, 0, 255}}, {16, {255, 0, 0}}, {17, {0, 128, 0}},
        {-1, {255, 0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(list.getRoiColor(c.index), c.color) << c.index;

    QSignalSpy changed(&list, &RoiListModel::paletteChanged);
    // Pushing the palette that is already set must stay silent.
    list.initRoiPaletteWorker(list.palette());
    EXPECT_EQ(changed.count(), 0);
    // One entry leaves a whole-image colour but no drawn ones. The lookup then falls back to red,
    // as there is no count to wrap over.
    list.initRoiPaletteWorker({QColor(1, 2, 3)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list.imageRoiColor(), QColor(1, 2, 3));
    EXPECT_EQ(list.getRoiColorCount(), 0);
    EXPECT_EQ(list.getRoiColor(0), QColor(255, 0, 0));
    // With no entries at all the whole image goes back to its default grey.
    list.initRoiPaletteWorker({});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(list.imageRoiColor(), QColor(128, 128, 128));
}

// ---- Naming, colours and counts ------------------------------------------------------------

// A list holding the whole-image ROI and drawn ROIs of the given names, types and palette
// indexes.
struct SDrawn {
    const char* name;
    ERoiType type = ERoiType::Rect;
    // With -1 the ROI keeps the colour pushed with it instead of taking one from the palette.
    int32_t paletteIndex = -1;
};

// Replaces the whole content through a push with new records, so models from an earlier call are
// dropped. The whole image takes row 0 and is active; the drawn ROIs follow from row 1.
void fill(RoiListModel& list, std::initializer_list<SDrawn> drawn)
{
    QList<RoiPair> values{record("Image", ERoiType::Image, 0, 0)};
    for (const SDrawn& d : drawn)
        values.append(record(d.name, d.type, 0x000000FF, d.paletteIndex));
    list.initRoisWorker(values, 0);
}

TEST_F(RoiListModelTest, NewNamesTakeTheFirstFreeNumberOfTheirPattern)
{
    fill(list, {{"Rectangle 1"}, {"Rectangle 3"}, {"line 1"}});
    // Numbers 1 and 3 are taken, so the gap at 2 is filled before 4 is used.
    EXPECT_EQ(list.NewName(RoiModel::RECT), "Rectangle 2");
    EXPECT_EQ(list.NewName(RoiModel::LINE), "Line 1") << "a name differing only in case blocks nothing";
    const struct {
        RoiModel::ETYPE type;
        const char* name;
    } patterns[] = {{RoiModel::ELLIPSE, "Ellipse 7"}, {RoiModel::CURSOR, "Cursor 7"},
        {RoiModel::MULTI_LINE, "Multi Line 7"}, {RoiModel::POLYGON, "Polygon 7"}, {RoiModel::FREEHAND, "Freehand 7"},
        {RoiModel::ISOTHERM, "Isotherm 7"}, {RoiModel::MEASUREMENT_CURSOR, "Measurement Cursor 7"},
        {RoiModel::SQUARE, "Square 7"}, {RoiModel::CIRCLE, "Circle 7"}, {RoiModel::CROSSHAIR, "Crosshair 7"},
        {RoiModel::IMAGE, "ROI 7"}};
    for (const auto& p : patterns)
        EXPECT_EQ(RoiListModel::MakeName(p.type, 7), p.name);

    RoiModel* three = list.getByName("Rectangle 3");
    ASSERT_NE(three, nullptr);
    EXPECT_EQ(list.getByName("rectangle 3"), nullptr);
    // A name is refused when another ROI has it, the whole image included. The comparison is
    // exact, so a different case is accepted.
    EXPECT_FALSE(list.CanRenameRoi(three, "Image"));
    EXPECT_FALSE(list.CanRenameRoi(three, "Rectangle 1"));
    EXPECT_TRUE(list.CanRenameRoi(three, "Rectangle 3")) << "its own name";
    EXPECT_TRUE(list.CanRenameRoi(three, "image"));
}

TEST_F(RoiListModelTest, TheNextPaletteIndexIsTheLeastUsedColour)
{
    // 17 wraps onto the colour of index 1; the whole-image ROI does not count.
    fill(list, {{"a", ERoiType::Rect, 0}, {"b", ERoiType::Rect, 0}, {"c", ERoiType::Rect, 1},
                   {"d", ERoiType::Rect, 17}, {"own", ERoiType::Rect, -1}});
    // Index 0 is used twice and so is index 1, through 1 and 17. The ROI with -1 counts for no
    // colour, so 2 is the lowest unused index.
    EXPECT_EQ(list.NextPaletteIndex(), 2);
    RoiModel* created = list.createRoi(RoiModel::ELLIPSE);
    EXPECT_EQ(created->paletteIndex(), 2);
    EXPECT_EQ(created->color(), QColor(0, 0, 255));
    EXPECT_EQ(created->name(), "Ellipse 1");
    // A new ROI goes to the end of the list and is neither active nor selected, so creating one
    // leaves the current state alone.
    EXPECT_EQ(list.roiAt(list.count() - 1), created);
    EXPECT_FALSE(created->isActive());
    EXPECT_FALSE(created->isSelected());

    // This palette has a whole-image colour only. With no drawn colour to hand out, the next index
    // is -1 and the new ROI gets the red fallback.
    list.initRoiPaletteWorker({QColor(9, 9, 9)});
    EXPECT_EQ(list.NextPaletteIndex(), -1);
    RoiModel* red = list.createRoi(RoiModel::RECT);
    EXPECT_EQ(red->paletteIndex(), -1);
    EXPECT_EQ(red->color(), QColor(255, 0, 0));
}

TEST_F(RoiListModelTest, PushesAndPaletteChangesRecolourPaletteRoisOnly)
{
    // The pushed colours are stale; the list's palette decides.
    list.initRoisWorker({record("Image", ERoiType::Image, 0x00010101, 0), record("p", ERoiType::Rect, 0x00010101, 2),
                            record("own", ERoiType::Rect, 0x00010101, -1)},
        0);
    // Index 0 on the whole image means palette entry 0, whereas index 0 on a drawn ROI means entry
    // 1.
    EXPECT_EQ(list.roiAt(0)->color(), QColor(128, 128, 128));
    EXPECT_EQ(list.roiAt(1)->color(), QColor(0, 0, 255));
    EXPECT_EQ(list.roiAt(2)->color(), QColor(1, 1, 1));

    QSignalSpy paletteChanged(&list, &RoiListModel::paletteChanged);
    QSignalSpy colour(list.roiAt(1), &RoiModel::colorChanged);
    // An equal palette must not recolour anything, so both spies have to stay at zero.
    list.initRoiPaletteWorker(list.palette());
    EXPECT_EQ(paletteChanged.count(), 0);
    EXPECT_EQ(colour.count(), 0);
    // Entry 0 is for the whole image, which leaves two drawn colours; index 2 modulo 2 is 0, the
    // first of them.
    list.initRoiPaletteWorker({QColor(7, 7, 7), QColor(10, 0, 0), QColor(20, 0, 0)});
    EXPECT_EQ(paletteChanged.count(), 1);
    EXPECT_EQ(list.roiAt(0)->color(), QColor(7, 7, 7));
    EXPECT_EQ(list.roiAt(1)->color(), QColor(10, 0, 0)) << "index 2 wraps over two colours";
    EXPECT_EQ(list.roiAt(2)->color(), QColor(1, 1, 1));
    EXPECT_EQ(colour.count(), 1);
}

TEST_F(RoiListModelTest, MultiPixelRoisAreAllButCursorsAndCrosshairs)
{
    fill(list, {{"c", ERoiType::Cursor}, {"r", ERoiType::Rect}});
    // The whole image and the rectangle count, the cursor does not.
    EXPECT_EQ(list.multiPixelRoisCount(), 2);
    fill(list, {{"c", ERoiType::Cursor}, {"x", ERoiType::Crosshair}, {"m", ERoiType::MeasurementCursor},
                   {"i", ERoiType::Isotherm}});
    // A measurement cursor counts as a multi-pixel ROI, unlike a plain cursor: whole image,
    // measurement cursor and isotherm make three.
    EXPECT_EQ(list.multiPixelRoisCount(), 3);
}

TEST_F(RoiListModelTest, AnIsothermRoiTakesItsBoundsNameAndColour)
{
    fill(list, {{"Isotherm 1", ERoiType::Isotherm}});
    // An empty name asks for the next free one, and Isotherm 1 is taken. The flag is false, so the
    // given colour is used and the palette index 0 is ignored.
    RoiModel* a = list.createIsothermRoi("", RoiModel::ISO_BELOW, 5.0, 9.0, false, 0, QColor(1, 2, 3));
    EXPECT_EQ(a->type(), RoiModel::ISOTHERM);
    EXPECT_EQ(a->name(), "Isotherm 2");
    EXPECT_EQ(a->isothermType(), RoiModel::ISO_BELOW);
    EXPECT_EQ(a->isothermMin(), 5.0);
    EXPECT_EQ(a->isothermMax(), 9.0);
    EXPECT_EQ(a->paletteIndex(), -1);
    EXPECT_EQ(a->color(), QColor(1, 2, 3));

    // With the flag true the palette index decides and the invalid colour is ignored. The name
    // belongs to the whole image, so it is refused.
    RoiModel* b = list.createIsothermRoi("Image", RoiModel::ISO_ABOVE, 1.0, 2.0, true, 4, QColor());
    EXPECT_EQ(b->name(), "ROI") << "a refused name leaves the record's";
    EXPECT_EQ(b->paletteIndex(), 4);
    EXPECT_EQ(b->color(), list.getRoiColor(4));
    EXPECT_EQ(list.count(), 4);
}

// ---- Selection, activation, removal -------------------------------------------------------

TEST_F(RoiListModelTest, RemovingTheActiveRoiHandsActivityToTheWholeImageFirst)
{
    fill(list, {{"a"}, {"b"}, {"c"}});
    // Records row changes as text with the first and last row, which tells single removals from a
    // reset of the list.
    RowNotifications rows(*list.rois());
    RoiModel* image = list.imageRoi();
    RoiModel* b = list.roiAt(2);
    list.setActiveRoi(b);
    QStringList order;
    QObject::connect(&list, &RoiListModel::activeRoiChanged, [&](RoiModel* r) { order << "active " + r->name(); });
    QObject::connect(b, &RoiModel::removed, [&] { order << "removed"; });
    QObject::connect(&list, &RoiListModel::roisChanged, [&] { order << "rois"; });
    list.removeRoi(b);
    // Activity moves before the model announces its removal, so a listener to either signal finds
    // an active ROI that is still in the list.
    EXPECT_EQ(order, (QStringList{"active Image", "removed", "rois"}));
    EXPECT_EQ(rows.events, (QStringList{"remove 2 2"}));
    EXPECT_EQ(names(list), (QStringList{"Image", "a", "c"}));
    EXPECT_TRUE(image->isActive());

    list.removeRoi(image);
    // The deletion of b is still pending, as no deferred events have been delivered, so its
    // pointer can be passed in once more.
    list.removeRoi(b);
    EXPECT_EQ(list.count(), 3) << "neither the whole image nor a model that has gone";

    list.setActiveRoi(list.roiAt(2));
    list.removeAllRois();
    EXPECT_EQ(names(list), (QStringList{"Image"}));
    // Rows 1 and 2 leave in a single notification, and views can keep the whole image's row as it
    // is.
    EXPECT_EQ(rows.events, (QStringList{"remove 2 2", "remove 1 2"})) << "the whole image stays in its row";
    EXPECT_EQ(list.activeRoi(), image);
    EXPECT_TRUE(image->isActive());

    RoiListModel empty{nullptr};
    QSignalSpy changed(&empty, &RoiListModel::roisChanged);
    // An empty list has nothing to remove and must not announce a change.
    empty.removeAllRois();
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(RoiListModelTest, RemovingTheSelectionKeepsTheWholeImageAndMakesItActive)
{
    fill(list, {{"a"}, {"b"}, {"c"}});
    RoiModel* image = list.imageRoi();
    RoiModel* a = list.roiAt(1);
    RoiModel* c = list.roiAt(3);
    list.setActiveRoi(a);
    list.singleSelectRoi(c);
    a->setIsSelected(true);
    image->setIsSelected(true);
    // The ROIs were selected in the order c, a, image, so this order can only come from the list.
    EXPECT_EQ(list.selectedRois(), (QList<RoiModel*>{image, a, c})) << "in list order";
    list.singleSelectRoi(c);
    EXPECT_EQ(list.selectedRois(), (QList<RoiModel*>{c}));
    EXPECT_EQ(list.activeRoi(), a) << "selecting does not activate";

    a->setIsSelected(true);
    image->setIsSelected(true);
    QSignalSpy changed(&list, &RoiListModel::roisChanged);
    // The whole image is selected too but cannot be removed. a was active, so activity passes to
    // the whole image, and the two removals are announced once.
    list.removeSelectedRois();
    EXPECT_EQ(names(list), (QStringList{"Image", "b"}));
    EXPECT_EQ(list.activeRoi(), image);
    EXPECT_EQ(changed.count(), 1);
    list.removeRois({image});
    EXPECT_EQ(changed.count(), 1) << "nothing removed, nothing announced";
}

// ---- The list over a worker ----------------------------------------------------------------

class RoiListWorkerTest : public zvk::test::WorkerTest {
protected:
    void SetUp() override
    {
        // Registers the fake recording before Open asks for it by name.
        zvk::test::AddFakeRecording("scene.rec", 3);
        Open("scene.rec");
        worker.Init();
        worker.JumpTo(0);
        // Runs what is queued, so that every test starts with the whole-image ROI already in the
        // list.
        zvk::test::Drain(&worker);
    }
    // Deferred deletions are delivered first, while the worker is still up, and the base class is
    // torn down after that.
    void TearDown() override
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        WorkerTest::TearDown();
    }

    // Draws a rectangle over pixels x 1..3, y 1..2 of the 8 x 6 frame.
    RoiModel* drawRect()
    {
        RoiModel* roi = list.createRoi(RoiModel::RECT);
        // The corners lie on pixel edges, so the right and lower limits are left out: x from 1 to
        // 4 and y from 1 to 3 cover 3 x 2 = 6 pixels.
        roi->setPoints({{1, 1}, {4, 1}, {4, 3}, {1, 3}});
        zvk::test::Drain(&worker);
        return roi;
    }

    // The worker belongs to the base class, so it is built before this list and destroyed after
    // it, and the pointer stays valid for the list's whole life.
    RoiListModel list{&worker, nullptr};
};

// Compares a model's mask with the record it was copied from. The record is read directly, so the
// worker's queue has to be drained first.
void expectMaskOf(const RoiMaskPtr& mask, const SRoi& record)
{
    ASSERT_NE(mask, nullptr);
    ASSERT_TRUE(record.bitmask);
    EXPECT_EQ(mask->width, record.bitmaskWidth);
    EXPECT_EQ(mask->height, record.bitmaskHeight);
    EXPECT_EQ(mask->stride, record.bitmaskStride);
    const uint8_t* begin = record.bitmask.get();
    // The record holds a bare pointer without a length. The size is the stride, not the width,
    // times the height, computed in size_t.
    const std::vector<uint8_t> bytes(begin, begin + size_t(record.bitmaskStride) * record.bitmaskHeight);
    EXPECT_EQ(mask->bytes, bytes);
}

TEST_F(RoiListWorkerTest, ADrawnRoiIsMeasuredOnTheFrameAndItsMaskArrives)
{
    // The whole-image ROI came from the worker; the test has pushed nothing.
    ASSERT_EQ(list.count(), 1);
    EXPECT_EQ(list.imageRoi()->type(), RoiModel::IMAGE);
    EXPECT_EQ(list.imageRoi()->mask(), nullptr) << "the whole image has no mask";

    RoiModel* roi = list.createRoi(RoiModel::RECT);
    // Attached before the queue is drained, so it catches both the mask sent for the new ROI and
    // the one sent for its points.
    QSignalSpy masks(roi, &RoiModel::maskChanged);
    roi->setPoints({{1, 1}, {4, 1}, {4, 3}, {1, 3}});
    zvk::test::Drain(&worker);

    // Frame 0 holds 100 + x + 10 y: the six pixels average 100 + 2 + 15.
    EXPECT_EQ(roi->numPixels(), 6u);
    EXPECT_DOUBLE_EQ(roi->mean(), 117.0);
    // The values rise to the right and downwards, so the minimum is 100 + 1 + 10 = 111 at the
    // first pixel and the maximum 100 + 3 + 20 = 123 at the last.
    EXPECT_EQ(roi->minPos(), QPoint(1, 1));
    EXPECT_EQ(roi->maxPos(), QPoint(3, 2));
    EXPECT_EQ(masks.count(), 2) << "one copy when the ROI joined the list, one after its points";
    const RoiMaskPtr mask = roi->mask();
    expectMaskOf(mask, *roi->ref());
    // Checks the edges: (1, 1) and (3, 2) are the outermost pixels, while column 4 and row 3 are
    // already outside.
    EXPECT_TRUE(mask->contains(1, 1));
    EXPECT_TRUE(mask->contains(3, 2));
    EXPECT_FALSE(mask->contains(4, 1));
    EXPECT_FALSE(mask->contains(1, 3));

    const SRoi& r = *roi->ref();
    EXPECT_EQ(r.name, "Rectangle 1");
    EXPECT_EQ(r.paletteIndex, 0);
    RoiModel* second = list.createRoi(RoiModel::RECT);
    zvk::test::Drain(&worker);
    // The worker's record has to take the name and palette index chosen by the list, so the record
    // is checked here, not the model.
    EXPECT_EQ(second->ref()->name, "Rectangle 2");
    EXPECT_EQ(second->ref()->paletteIndex, 1);
    EXPECT_EQ(second->ref()->color, 0xFF008000u) << "palette colour 1, green 128, packed red lowest";
    EXPECT_EQ(worker.rois()->size(), 3u);

    // The copy is a snapshot: the worker's next rebuild does not touch it.
    const std::vector<uint8_t> before = mask->bytes;
    // The new square covers columns 5 and 6 and rows 3 and 4, so it shares no pixel with the old
    // shape, and a mask that was not replaced would show.
    roi->setPoints({{5, 3}, {7, 3}, {7, 5}, {5, 5}});
    zvk::test::Drain(&worker);
    EXPECT_EQ(mask->bytes, before);
    EXPECT_NE(roi->mask(), mask);
    EXPECT_TRUE(roi->mask()->contains(6, 4));
    EXPECT_FALSE(roi->mask()->contains(1, 1));
}

TEST_F(RoiListWorkerTest, ARemovedRoiIgnoresTheWorkersLatePushes)
{
    RoiModel* roi = drawRect();
    list.setActiveRoi(roi);
    zvk::test::Drain(&worker);
    ASSERT_EQ(worker.rois()->activeRoiIndex(), 1u);
    // The last values before the removal. The model has to keep them, whatever the worker still
    // sends.
    const RoiMaskPtr mask = roi->mask();
    const double mean = roi->mean();
    // Keeps the record itself, so the worker's list can be searched for it after the removal.
    const auto record = roi->ref();
    QSignalSpy masks(roi, &RoiModel::maskChanged);
    QSignalSpy stats(roi, &RoiModel::statsChanged);

    // The new shape is measured and pushed before the removal runs on the worker.
    roi->setPoints({{0, 0}, {8, 0}, {8, 6}, {0, 6}});
    // Both calls are queued before the worker runs either. The list, however, lets go of the ROI
    // and moves the activity at once, without waiting for the drain.
    list.removeRoi(roi);
    EXPECT_EQ(list.activeRoi(), list.imageRoi());
    zvk::test::Drain(&worker);
    EXPECT_EQ(masks.count(), 0);
    EXPECT_EQ(stats.count(), 0);
    // The model can still be read because its deletion is deferred.
    EXPECT_EQ(roi->mask(), mask);
    EXPECT_EQ(roi->mean(), mean);
    EXPECT_EQ(worker.rois()->IndexOf(record), -1);
    EXPECT_EQ(worker.rois()->activeRoiIndex(), 0u);
    EXPECT_EQ(list.count(), 1);
}

TEST_F(RoiListWorkerTest, LoadedRoisArriveWithTheirMasksAndALargerRecordingRebuildsThem)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("rois.xml");
    RoiModel* drawn = drawRect();
    drawn->setName("Saved");
    // Holding the old record keeps its address in use, so the check that loading made a new record
    // cannot be misled by a reused address.
    const auto drawnRecord = drawn->ref();
    // Called before the removal, so the file describes the ROI that is then taken out of the list.
    list.save(QUrl::fromLocalFile(path).toString());
    list.removeAllRois();
    zvk::test::Drain(&worker);
    // Only the whole image is left, so the ROI seen after loading must come from the file.
    ASSERT_EQ(worker.rois()->size(), 1u);

    QSignalSpy pushed(&list, &RoiListModel::roisChanged);
    list.load(QUrl::fromLocalFile(path).toString());
    zvk::test::Drain(&worker);
    ASSERT_GE(pushed.count(), 1);
    // Asserted because the next line takes row 1.
    ASSERT_EQ(names(list), (QStringList{"Image", "Saved"}));
    RoiModel* loaded = list.roiAt(1);
    EXPECT_NE(loaded->ref(), drawnRecord);
    EXPECT_EQ(loaded->points(), (QList<QPointF>{{1, 1}, {4, 1}, {4, 3}, {1, 3}}));
    expectMaskOf(loaded->mask(), *loaded->ref());
    EXPECT_EQ(loaded->numPixels(), 6u) << "the load steps the frame, which measures the new ROIs";

    // Twice the size: the shape scales with the image and so does its mask, whose copy
    // comes with the first frame's statistics.
    zvk::test::AddFakeRecording("large.rec", 2, 16, 12);
    Open("large.rec");
    worker.JumpTo(0);
    zvk::test::Drain(&worker);
    // Read through the same model as before, so the model must also stay listed when another
    // recording is opened.
    const RoiMaskPtr mask = loaded->mask();
    ASSERT_NE(mask, nullptr);
    EXPECT_EQ(mask->width, 16u);
    EXPECT_EQ(mask->height, 12u);
    expectMaskOf(mask, *loaded->ref());
    // Doubled, the rectangle runs from x 2 to 8 and y 2 to 6, so (7, 5) is the last pixel inside
    // and (8, 6) the first one outside.
    EXPECT_TRUE(mask->contains(7, 5));
    EXPECT_FALSE(mask->contains(8, 6));
}

TEST(RoiListOfADocument, ReceivesStatisticsAndMasksQueuedFromTheWorkersThread)
{
    zvk::test::AddFakeRecording("threaded.rec", 1);
    DocumentModel document;
    RoiListModel* list = document.rois();
    document.filePlayer()->open(QStringLiteral("threaded.rec"));
    // Opening finishes on another thread. The whole-image ROI may arrive apart from the opened
    // flag, so the test waits for both before it adds an ROI.
    ASSERT_TRUE(WaitUntil([&] { return document.filePlayer()->opened() && list->count() == 1; }));
    RoiModel* roi = list->createRoi(RoiModel::RECT);
    roi->setPoints({{1, 1}, {4, 1}, {4, 3}, {1, 3}});
    // The mask and the statistics come in separate pushes, so waiting for one would not ensure the
    // other. The pixel count of 6 marks the finished measurement.
    ASSERT_TRUE(WaitUntil([&] { return roi->mask() && roi->numPixels() == 6; }));
    EXPECT_DOUBLE_EQ(roi->mean(), 117.0);
    EXPECT_TRUE(roi->mask()->contains(3, 2));
    EXPECT_EQ(roi->mask()->width, zvk::test::kFixtureWidth);
    // A plain test has no fixture to tidy up, so it empties the shared catalogue itself; otherwise
    // later tests would still find this recording.
    zvk::test::FakeCatalogue().clear();
}

}  // namespace
