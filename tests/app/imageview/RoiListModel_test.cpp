/*
 * Tests how a RoiListModel turns pushes of worker records into RoiModel objects and keeps them up
 * to date. Each push is a list of pairs, a shared record and a copy of its values, plus the index
 * of the active ROI. The shared pointer identifies a model across pushes and also routes
 * statistics and isotherm bounds to it, while names and other values come from the copy. The
 * worker entry points are called directly on the test's thread, with no event loop, so models that
 * leave the list are deleted only when the tests flush deferred deletions. Palette lookups are
 * checked apart from the pushes.
 */
#include "imageview/RoiListModel.h"

#include <QCoreApplication>
#include <QPointer>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace {

using zvk::reduce::ERoiType;
using zvk::reduce::SRoi;

// A worker record and the copy pushed with it; the copy's isotherm bounds are set in the
// counts unit, which a list without a document shows.
RoiPair record(const char* name, ERoiType type = ERoiType::Rect, uint32_t color = 0x00FF8040,
    int32_t paletteIndex = -1)
{
    auto roi = std::make_shared<SRoi>();
    roi->name = name;
    roi->type = type;
    roi->color = color;
    roi->paletteIndex = paletteIndex;
    const auto counts = static_cast<uint32_t>(zvk::reduce::EIsothermUnit::Counts);
    roi->isothermMin[counts] = 10.0;
    roi->isothermMax[counts] = 20.0;
    // The second member is a copy by value, so a test can change it without touching the shared
    // record.
    return {roi, *roi};
}

QStringList names(RoiListModel& list)
{
    QStringList result;
    for (int i = 0; i < list.count(); ++i)
        result.append(list.roiAt(i)->name());
    return result;
}

class RoiListModelTest : public testing::Test {
protected:
    // Runs while the list still exists and deletes the models that pushes have dropped, which
    // would otherwise wait for an event loop.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }
    RoiListModel list{nullptr};
};

TEST_F(RoiListModelTest, AFullPushBuildsOneModelPerRecordInOrder)
{
    const RoiPair image = record("Image", ERoiType::Image, 0x80808080u, 0);
    const RoiPair rect = record("Rectangle 1", ERoiType::Rect, 0xFF0000FFu, -1);
    const RoiPair line = record("Line 1", ERoiType::Line, 0x00112233u, 3);
    QStringList order;
    // The three signals write into one list because their relative order matters: a listener to
    // the active ROI must find the new models and the image ROI already in place. Separate spies
    // would only count them.
    QObject::connect(&list, &RoiListModel::roisChanged, [&] { order << "rois"; });
    QObject::connect(&list, &RoiListModel::imageRoiChanged, [&] { order << "image"; });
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
    EXPECT_EQ(model->ref(), line.first);
    EXPECT_EQ(model->parent(), &list);
    EXPECT_EQ(model->type(), RoiModel::LINE);
    EXPECT_FALSE(model->isFilled());
    EXPECT_TRUE(list.roiAt(1)->isFilled());
    EXPECT_EQ(list.roiAt(0)->type(), RoiModel::IMAGE);
    // Red sits in the lowest byte; the top byte never makes the colour transparent.
    EXPECT_EQ(model->color(), QColor(0x33, 0x22, 0x11));
    EXPECT_EQ(list.roiAt(1)->color(), QColor(255, 0, 0));
    EXPECT_EQ(list.roiAt(1)->color().alpha(), 255);
    EXPECT_EQ(model->paletteIndex(), 3);
    EXPECT_EQ(model->isothermMin(), 10.0);
    EXPECT_EQ(model->isothermMax(), 20.0);
}

TEST_F(RoiListModelTest, ALaterPushKeepsListedModelsAndDropsTheRest)
{
    const RoiPair image = record("Image", ERoiType::Image);
    const RoiPair a = record("a");
    const RoiPair b = record("b");
    const RoiPair c = record("c");
    list.initRoisWorker({image, a, b, c}, 3);
    // A QPointer turns null when its model is deleted, so the end of the test can tell deleted
    // models from kept ones without touching freed memory.
    QPointer<RoiModel> imageModel = list.roiAt(0);
    QPointer<RoiModel> aModel = list.roiAt(1);
    QPointer<RoiModel> bModel = list.roiAt(2);
    QPointer<RoiModel> cModel = list.roiAt(3);
    QSignalSpy aRemoved(aModel.data(), &RoiModel::removed);
    QSignalSpy cRemoved(cModel.data(), &RoiModel::removed);
    QSignalSpy cActive(cModel.data(), &RoiModel::isActiveChanged);

    // b is renamed by the worker, c moves in front of b, a leaves, d is new.
    RoiPair renamed = b;
    // Only the copy is renamed; the shared record still says "b". The model is found by the record
    // and takes its new name from the copy.
    renamed.second.name = "b2";
    const RoiPair d = record("d");
    QSignalSpy bName(bModel.data(), &RoiModel::nameChanged);
    list.initRoisWorker({image, c, renamed, d}, 2);

    ASSERT_EQ(list.count(), 4);
    EXPECT_EQ(list.roiAt(0), imageModel);
    EXPECT_EQ(list.roiAt(1), cModel);
    EXPECT_EQ(list.roiAt(2), bModel);
    EXPECT_EQ(list.roiAt(3)->ref(), d.first);
    EXPECT_EQ(names(list), (QStringList{"Image", "c", "b2", "d"}));
    EXPECT_EQ(bName.count(), 1);
    ASSERT_EQ(aRemoved.count(), 1);
    // The signal's argument can still be used here, since the removed model is not deleted until
    // the flush below.
    EXPECT_EQ(aRemoved.at(0).at(0).value<RoiModel*>(), aModel.data());
    EXPECT_EQ(cRemoved.count(), 0);

    // The active ROI follows the pushed index, not the model: c was active at index 3, and index 2
    // of the new push is b. So c reports one change, although it stays listed.
    EXPECT_EQ(list.activeRoi(), bModel);
    EXPECT_TRUE(bModel->isActive());
    EXPECT_FALSE(cModel->isActive());
    EXPECT_EQ(cActive.count(), 1);

    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(aModel.isNull());
    EXPECT_FALSE(cModel.isNull());
}

TEST_F(RoiListModelTest, AnActiveIndexOutsideThePushLeavesNoActiveRoi)
{
    list.initRoisWorker({record("Image", ERoiType::Image), record("a")}, 1);
    RoiModel* previous = list.activeRoi();
    QSignalSpy active(&list, &RoiListModel::activeRoiChanged);
    // This "Image" is a new record with another pointer, so an equal name doesn't keep the old
    // model. Index 7 lies past the single entry and counts as no active ROI, which is announced
    // with a null pointer.
    list.initRoisWorker({record("Image", ERoiType::Image)}, 7);
    EXPECT_EQ(list.activeRoi(), nullptr);
    EXPECT_EQ(list.activeIndex(), -1);
    ASSERT_EQ(active.count(), 1);
    EXPECT_EQ(active.at(0).at(0).value<RoiModel*>(), nullptr);
    EXPECT_NE(list.imageRoi(), previous);

    list.initRoisWorker({}, 0);
    EXPECT_EQ(list.count(), 0);
    EXPECT_EQ(list.imageRoi(), nullptr);
}

TEST_F(RoiListModelTest, ARecordPushedTwiceGetsTwoModels)
{
    const RoiPair a = record("a");
    // Matching by record must not put one model in two places, so each entry gets its own. The
    // shorter push then drops the spare one.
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
    // Entries for a record that was never pushed, or for a null one, are skipped without stopping
    // the update of b between them.
    list.statsUpdatedWorker({{unknown, stats}, {b.first, stats}, {nullptr, stats}});
    EXPECT_EQ(aStats.count(), 0);
    EXPECT_EQ(bStats.count(), 1);
    EXPECT_EQ(list.roiAt(1)->stats().mean, 42.5);
    EXPECT_EQ(list.roiAt(1)->stats().numPixels, 9u);
    EXPECT_EQ(list.roiAt(0)->stats().mean, 0.0);

    RoiModel* model = list.roiAt(0);
    QSignalSpy minChanged(model, &RoiModel::isothermMinChanged);
    QSignalSpy maxChanged(model, &RoiModel::isothermMaxChanged);
    // Each bound is compared on its own: 10 equals the stored minimum and stays silent, while the
    // maximum goes from 20 to 25 and is announced.
    list.isothermsUpdatedWorker({{a.first, {10.0, 25.0}}, {unknown, {1.0, 2.0}}});
    EXPECT_EQ(minChanged.count(), 0);
    EXPECT_EQ(maxChanged.count(), 1);
    EXPECT_EQ(model->isothermMax(), 25.0);
    // A NaN bound never equals the stored one, so it is announced every time.
    const double nan = std::numeric_limits<double>::quiet_NaN();
    list.isothermsUpdatedWorker({{a.first, {nan, nan}}});
    list.isothermsUpdatedWorker({{a.first, {nan, nan}}});
    // Two NaN updates add two signals to each count, so the minimum goes from 0 to 2 and the
    // maximum from 1 to 3.
    EXPECT_EQ(minChanged.count(), 2);
    EXPECT_EQ(maxChanged.count(), 3);
    EXPECT_TRUE(std::isnan(model->isothermMin()));
    EXPECT_EQ(list.roiAt(1)->isothermMax(), 20.0);
}

TEST_F(RoiListModelTest, PaletteLookupsWrapOverTheDrawnRoiColours)
{
    // Entry 0 belongs to the whole-image ROI, which leaves 16 of the 17 colours for drawn ROIs.
    // Lookups count from the entry after it and wrap, so 16 gives colour 0 again and 17 gives
    // colour 1; -1 gives red as well.
    EXPECT_EQ(list.palette().size(), 17);
    EXPECT_EQ(list.imageRoiColor(), QColor(128, 128, 128));
    EXPECT_EQ(list.getRoiColorCount(), 16);
    const struct {
        int index;
        QColor color;
    } cases[] = {{0, {255, 0, 0}}, {1, {0, 128, 0}}, {15, {255, 0, 255}}, {16, {255, 0, 0}}, {17, {0, 128, 0}},
        {-1, {255, 0, 0}}};
    for (const auto& c : cases)
        EXPECT_EQ(list.getRoiColor(c.index), c.color) << c.index;

    QSignalSpy changed(&list, &RoiListModel::paletteChanged);
    // Pushing an equal palette is no change and sends no signal.
    list.initRoiPaletteWorker(list.palette());
    EXPECT_EQ(changed.count(), 0);
    // A single entry serves the image ROI and leaves no drawn colours. The lookup then has nothing
    // to wrap over and falls back to red; with an empty palette the image ROI falls back to grey.
    list.initRoiPaletteWorker({QColor(1, 2, 3)});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_EQ(list.imageRoiColor(), QColor(1, 2, 3));
    EXPECT_EQ(list.getRoiColorCount(), 0);
    EXPECT_EQ(list.getRoiColor(0), QColor(255, 0, 0));
    list.initRoiPaletteWorker({});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(list.imageRoiColor(), QColor(128, 128, 128));
}

}  // namespace
