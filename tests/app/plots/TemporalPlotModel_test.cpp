// The temporal-plot models over real documents whose workers build the curves on their own
// threads: the build states, the copies from the records, the y-axis units and labels, and
// the removal of curves by every path.

#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/Utils.h"
#include "plots/PlotDocuments.h"
#include "plots/TemporalPlotModel.h"
#include "plots/engine/TemporalPlotEngine.h"
#include "zvk/reduce/Stats.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <iterator>

namespace zvk::test {
namespace {

class TemporalPlotModelTest : public TwoDocumentsTest<TemporalPlotModel> {
protected:
    void SetUp() override { Open("/fake/temporal/a.rec", "/fake/temporal/b.rec"); }

    static RoiModel* Rect(DocumentModel& document)
    {
        RoiModel* roi = document.rois()->createRoi(RoiModel::RECT);
        roi->setPoints({QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
        return roi;
    }

    void Settled()
    {
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
        QCoreApplication::processEvents();
    }

    std::unique_ptr<DocumentModel>& a = first;
    std::unique_ptr<DocumentModel>& b = second;
};

TEST(TemporalPlotSample, ARecordWithoutAValidPixelGivesAGapForEveryStatistic)
{
    // What an earlier frame left in the record is no sample of this one.
    zvk::reduce::CStats stats;
    stats.minValue = 18.0;
    stats.maxValue = 24.0;
    stats.mean = 21.0;
    stats.sum = 84.0;
    stats.numPixels = 4;
    const ETemporalPlotStat all[] = {
        kTemporalMin, kTemporalMax, kTemporalMean, kTemporalSum};
    const double values[] = {18.0, 24.0, 21.0, 84.0};
    for (size_t i = 0; i < std::size(all); ++i)
        EXPECT_EQ(plotengine::StatValue(stats, all[i]), values[i]) << i;
    stats.numPixels = 0;
    for (const ETemporalPlotStat stat : all)
        EXPECT_TRUE(std::isnan(plotengine::StatValue(stats, stat))) << stat;
}

TEST_F(TemporalPlotModelTest, AFileCurveIsBuildingWhenAddedAndADuplicateIsRefused)
{
    QAbstractItemModelTester tester(model->items());
    RoiModel* roi = Rect(*a);
    TemporalPlotItemModel* mean = model->addPlot(a.get(), roi, 7);
    ASSERT_NE(mean, nullptr);
    EXPECT_EQ(mean->stat(), TemporalPlotItemModel::STAT_MEAN) << "a statistic outside 0..3 is the mean";
    EXPECT_TRUE(mean->building());
    EXPECT_EQ(model->addPlot(a.get(), roi, TemporalPlotItemModel::STAT_MEAN), nullptr);
    TemporalPlotItemModel* max = model->addPlot(a.get(), roi, TemporalPlotItemModel::STAT_MAX);
    ASSERT_NE(max, nullptr);
    EXPECT_EQ(model->items()->size(), 2);
    EXPECT_TRUE(model->canBuildAll());
    EXPECT_FALSE(model->canClearLiveDataOnAll());

    ASSERT_TRUE(WaitUntil([&] { return !mean->building() && !max->building(); }));
    Settled();
    for (const TemporalPlotItemModel* item : {mean, max}) {
        EXPECT_FALSE(item->dirty()) << "a successful build leaves the curve current";
        ASSERT_EQ(item->valueList().size(), 3);
        EXPECT_EQ(item->frameNumberList(), (QList<uint64_t>{0, 1, 2}));
        EXPECT_EQ(item->timeList(), (QList<uint64_t>{0, uint64_t(kFakePeriodTicks), uint64_t(2 * kFakePeriodTicks)}));
        EXPECT_EQ(item->baseTime(), uint64_t(kFakeFirstTicks));
    }
    EXPECT_LT(mean->valueList()[0], max->valueList()[0]);
    EXPECT_EQ(model->xDataMin(), 0.0);
    EXPECT_EQ(model->xDataMax(), double(2 * kFakePeriodTicks));
    EXPECT_FALSE(model->dirty());

    // The statistic of a file's curve: the worker starts the record over and the curve is stale.
    QSignalSpy dirty(model.get(), &TemporalPlotModel::dirtyChanged);
    max->setStatIndex(TemporalPlotItemModel::STAT_SUM);
    ASSERT_TRUE(WaitUntil([&] { return max->dirty(); }));
    EXPECT_TRUE(model->dirty());
    EXPECT_GE(dirty.count(), 1);
    EXPECT_EQ(max->valueList().size(), 3) << "a file's old samples stay until the next build";
    model->buildAll();
    EXPECT_TRUE(max->building());
    EXPECT_TRUE(mean->building());
    ASSERT_TRUE(WaitUntil([&] { return !mean->building() && !max->building(); }));
    EXPECT_FALSE(max->dirty());
    EXPECT_EQ(max->valueList().size(), 3);
}

TEST_F(TemporalPlotModelTest, ACancelledBuildLeavesTheCurveStaleWithTheSamplesTaken)
{
    FakeCatalogue().clear();
    AddFakeRecording("/fake/temporal/long.rec", 4000);
    std::unique_ptr<DocumentModel> longer = OpenFakeDocument("/fake/temporal/long.rec");
    QSignalSpy samples(longer.get(), &DocumentModel::temporalPlotUpdated);
    TemporalPlotItemModel* item = model->addPlot(longer.get(), Rect(*longer), TemporalPlotItemModel::STAT_MIN);
    ASSERT_NE(item, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return samples.count() > 0; }));
    item->cancelBuild();
    EXPECT_TRUE(item->building()) << "the state follows the worker's report";
    ASSERT_TRUE(WaitUntil([&] { return !item->building(); }));
    EXPECT_TRUE(item->dirty());
    Settle(*longer);
    QCoreApplication::processEvents();
    EXPECT_GT(item->valueList().size(), 0);
    EXPECT_LT(item->valueList().size(), 4000);

    // The same statistic again changes nothing; a build of a building curve does nothing.
    item->setStat(TemporalPlotItemModel::STAT_MIN);
    item->build();
    EXPECT_TRUE(item->building());
    item->build();
    item->cancelBuild();
    ASSERT_TRUE(WaitUntil([&] { return !item->building(); }));
    model->removeAllPlots();
    Settle(*longer);
}

TEST_F(TemporalPlotModelTest, ABuildBesidePlaybackStillSamplesEveryFrameInOrder)
{
    FakeCatalogue().clear();
    AddFakeRecording("/fake/temporal/playing.rec", 300);
    std::unique_ptr<DocumentModel> playing = OpenFakeDocument("/fake/temporal/playing.rec");
    playing->filePlayer()->setPlaySpeed(1);
    TemporalPlotItemModel* item = model->addPlot(playing.get(), Rect(*playing), TemporalPlotItemModel::STAT_MAX);
    TemporalPlotItemModel* other = model->addPlot(playing.get(), Rect(*playing), TemporalPlotItemModel::STAT_MIN);
    // The GUI copies the records while the worker appends to them and plays.
    ASSERT_TRUE(WaitUntil([&] { return !item->building() && !other->building(); }));
    playing->filePlayer()->setPlaySpeed(0);
    Settle(*playing);
    QCoreApplication::processEvents();
    EXPECT_FALSE(item->dirty());
    ASSERT_EQ(item->frameNumberList().size(), 300);
    for (qsizetype f = 0; f < 300; ++f) {
        EXPECT_EQ(item->frameNumberList()[f], uint64_t(f));
        // Every pixel of frame f is f above frame 0's: the build measured its own frame
        // whatever frame the playback showed meanwhile.
        EXPECT_FLOAT_EQ(item->valueList()[f], item->valueList()[0] + float(f));
        EXPECT_FLOAT_EQ(other->valueList()[f], other->valueList()[0] + float(f));
    }
    model->removeAllPlots();
    Settle(*playing);
}

TEST_F(TemporalPlotModelTest, ACopyTakesTheNewSamplesAndTheLastOneAgain)
{
    TemporalPlotItemModel* item = model->addPlot(a.get(), Rect(*a), TemporalPlotItemModel::STAT_MEAN);
    ASSERT_TRUE(WaitUntil([&] { return !item->building(); }));
    Settled();
    const TemporalPlotDataPtr record = item->ref();
    item->reset();
    const auto fill = [&](QList<float> values) {
        QMutexLocker lock(&record->mutex);
        record->values = values;
        record->times.resize(values.size());
        record->frameNumbers.resize(values.size());
    };
    fill({1, 2, 3, 4, 5});
    item->Update();
    fill({1, 20, 30, 40, 50, 6});
    QSignalSpy copies(item, &TemporalPlotItemModel::updated);
    QSignalSpy values(item->values(), &QtTypedBuffer::updated);
    item->Update();
    // Index 4, copied before, is taken again (the worker replaces a repeated frame's sample).
    EXPECT_EQ(item->valueList(), (QList<float>{1, 2, 3, 4, 50, 6}));
    EXPECT_EQ(copies.count(), 1);
    EXPECT_EQ(values.count(), 1);

    // A record refilled shorter than the copy is copied whole.
    fill({7, 8});
    item->Update();
    EXPECT_EQ(item->valueList(), (QList<float>{7, 8}));
    EXPECT_EQ(item->timeList().size(), 2);

    item->reset();
    EXPECT_TRUE(item->valueList().isEmpty());
    QMutexLocker lock(&record->mutex);
    EXPECT_TRUE(record->values.isEmpty());
}

TEST_F(TemporalPlotModelTest, AxisUnitsConflictOnlyBetweenCurvesOfOneAxis)
{
    b->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    b->setTempType(DocumentModel::KELVIN);
    TemporalPlotItemModel* kelvin = model->addPlot(b.get(), Rect(*b), 2);
    TemporalPlotItemModel* counts = model->addPlot(a.get(), Rect(*a), 2);
    ASSERT_NE(kelvin, nullptr);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(model->leftUnit(), zvk::StandardUnit::Kelvin);
    EXPECT_TRUE(model->leftUnitConflict());
    EXPECT_EQ(model->leftAxisLabel(), QStringLiteral("Temperature [ K ] *"));
    EXPECT_EQ(model->leftNumberFormat(), QStringLiteral("%0.2f"));
    EXPECT_EQ(model->rightUnit(), zvk::StandardUnit::Error);

    QSignalSpy rightUnit(model.get(), &TemporalPlotModel::rightUnitChanged);
    counts->setAxis(TemporalPlotItemModel::AXIS_RIGHT);
    EXPECT_FALSE(model->leftUnitConflict());
    EXPECT_EQ(model->rightUnit(), zvk::StandardUnit::Counts);
    EXPECT_EQ(model->rightAxisLabel(), QStringLiteral("Counts"));
    EXPECT_EQ(model->rightNumberFormat(), QStringLiteral("%d"));
    EXPECT_EQ(rightUnit.count(), 1);

    struct Case {
        zvk::StandardUnit unit;
        bool conflict;
        const char* label;
    } const labels[] = {
        {zvk::StandardUnit::Celsius, false, "Temperature [ °C ]"},
        {zvk::StandardUnit::InBandRadiance, false, "Radiance [ W/(sr·cm²) ]"},
        {zvk::StandardUnit::Error, false, "Error"},
        {zvk::StandardUnit::Counts, true, "Counts *"},
    };
    for (const Case& c : labels)
        EXPECT_EQ(TemporalPlotModel::AxisLabel(c.unit, c.conflict), QString::fromUtf8(c.label));
    model->removeAllPlots();
    Settled();
}

// The label ends in " *" on a conflict: its notify fires when only the conflict comes or goes,
// so that a title bound to it follows.
TEST_F(TemporalPlotModelTest, TheLabelNotifiesWhenOnlyTheConflictChanges)
{
    b->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    b->setTempType(DocumentModel::KELVIN);
    TemporalPlotItemModel* kelvin = model->addPlot(b.get(), Rect(*b), 2);
    ASSERT_NE(kelvin, nullptr);
    QSignalSpy left(model.get(), &TemporalPlotModel::leftUnitChanged);
    TemporalPlotItemModel* counts = model->addPlot(a.get(), Rect(*a), 2);
    ASSERT_NE(counts, nullptr);
    EXPECT_EQ(model->leftUnit(), zvk::StandardUnit::Kelvin) << "the unit stays";
    EXPECT_EQ(left.count(), 1) << "the label gained its star";
    EXPECT_EQ(model->leftAxisLabel(), QStringLiteral("Temperature [ K ] *"));
    counts->setAxis(TemporalPlotItemModel::AXIS_RIGHT);
    EXPECT_EQ(left.count(), 2) << "the label lost its star";
    EXPECT_EQ(model->leftAxisLabel(), QStringLiteral("Temperature [ K ]"));
    model->removeAllPlots();
    Settled();
}

// A unit change makes a recording's curve stale; its samples, measured in the old unit, keep
// the axis in that unit until the build that replaces them. (The fake recording offers counts
// only: the worker soon answers the request with counts again, so the unit asked for is seen
// at once, before it answers.)
TEST_F(TemporalPlotModelTest, AUnitChangeLeavesTheStaleSamplesUnderTheirOwnUnitUntilRebuilt)
{
    TemporalPlotItemModel* curve = model->addPlot(a.get(), Rect(*a), 2);
    ASSERT_NE(curve, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !curve->building(); }));
    Settled();
    ASSERT_FALSE(curve->valueList().isEmpty());
    EXPECT_EQ(curve->unit(), zvk::StandardUnit::Counts);
    EXPECT_FALSE(model->dirty());

    QSignalSpy label(model.get(), &TemporalPlotModel::leftUnitChanged);
    a->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    a->setTempType(DocumentModel::KELVIN);
    ASSERT_EQ(DocUnitToStandardUnit(a->unit(), a->tempType()), zvk::StandardUnit::Kelvin);
    EXPECT_EQ(curve->unit(), zvk::StandardUnit::Counts) << "the samples held are counts";
    EXPECT_EQ(model->leftUnit(), zvk::StandardUnit::Counts) << "counts are not drawn under a Kelvin axis";
    EXPECT_EQ(model->leftAxisLabel(), QStringLiteral("Counts"));
    EXPECT_EQ(label.count(), 0);
    ASSERT_TRUE(WaitUntil([&] { return model->dirty(); })) << "the unit change makes the plot stale";
    EXPECT_FALSE(curve->valueList().isEmpty()) << "a recording's samples stay until the next build";
    Settled();

    // A build makes it current again, in the unit the recording answered with.
    model->buildAll();
    ASSERT_TRUE(WaitUntil([&] { return !curve->building(); }));
    Settled();
    EXPECT_FALSE(model->dirty());
    EXPECT_EQ(model->leftUnit(), DocUnitToStandardUnit(a->unit(), a->tempType()));
    model->removeAllPlots();
    Settled();
}

// A build after a unit change empties every curve before it refills them in the new unit:
// the axis is judged once all are emptied, so the first curve emptied, already in the new
// unit, never conflicts with the others still holding samples in the old one.
TEST_F(TemporalPlotModelTest, ABuildAfterAUnitChangeNeverConflictsOnItsWay)
{
    RoiModel* roi = Rect(*a);
    TemporalPlotItemModel* mean = model->addPlot(a.get(), roi, 2);
    TemporalPlotItemModel* max = model->addPlot(a.get(), roi, 1);
    ASSERT_NE(mean, nullptr);
    ASSERT_NE(max, nullptr);
    ASSERT_TRUE(WaitUntil([&] { return !mean->building() && !max->building(); }));
    Settled();
    ASSERT_FALSE(mean->valueList().isEmpty());
    ASSERT_FALSE(max->valueList().isEmpty());

    QSignalSpy conflict(model.get(), &TemporalPlotModel::leftUnitConflictChanged);
    a->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    a->setTempType(DocumentModel::KELVIN);
    EXPECT_EQ(model->leftUnit(), zvk::StandardUnit::Counts) << "both curves hold counts";
    model->buildAll();
    EXPECT_EQ(conflict.count(), 0) << "no curve in Kelvin stood beside one in counts";
    EXPECT_FALSE(model->leftUnitConflict());
    EXPECT_EQ(model->leftUnit(), zvk::StandardUnit::Kelvin) << "the emptied curves wait for Kelvin";
    ASSERT_TRUE(WaitUntil([&] { return !mean->building() && !max->building(); }));
    Settled();
    model->removeAllPlots();
    Settled();
}

TEST_F(TemporalPlotModelTest, EveryWayTheLastCurveGoesLeavesAnEmptyFollowingPlot)
{
    enum class EPath { RemovePlot, RoiRemoved, DocumentClosed };
    for (const EPath path : {EPath::RemovePlot, EPath::RoiRemoved, EPath::DocumentClosed}) {
        SCOPED_TRACE(int(path));
        model = std::make_unique<TemporalPlotModel>();
        std::unique_ptr<DocumentModel> doc = OpenFakeDocument("/fake/temporal/a.rec");
        RoiModel* roi = Rect(*doc);
        TemporalPlotItemModel* one = model->addPlot(doc.get(), roi, 0);
        TemporalPlotItemModel* two = model->addPlot(doc.get(), roi, 1);
        ASSERT_TRUE(WaitUntil([&] { return !one->building() && !two->building(); }));
        Settle(*doc);
        model->setFollow(false);
        two->setAxis(TemporalPlotItemModel::AXIS_RIGHT);
        QWeakPointer<TemporalPlotData> record = one->ref();

        QSignalSpy removed(model.get(), &TemporalPlotModel::allPlotsRemoved);
        QSignalSpy canBuild(model.get(), &TemporalPlotModel::canBuildAllChanged);
        switch (path) {
        case EPath::RemovePlot:
            model->removePlot(one);
            model->removePlot(one);  // no longer a curve: nothing
            model->removePlot(two);
            break;
        case EPath::RoiRemoved:
            doc->rois()->removeRoi(roi);
            break;
        case EPath::DocumentClosed:
            emit doc->closed(doc.get());
            break;
        }
        EXPECT_EQ(model->items()->size(), 0);
        EXPECT_EQ(removed.count(), 1);
        EXPECT_EQ(canBuild.count(), path == EPath::RemovePlot ? 2 : 1) << "one notice per removal";
        EXPECT_TRUE(model->follow());
        EXPECT_EQ(model->leftUnit(), zvk::StandardUnit::Error);
        EXPECT_EQ(model->rightUnit(), zvk::StandardUnit::Error);
        EXPECT_FALSE(model->leftUnitConflict());
        EXPECT_FALSE(model->rightUnitConflict());
        if (path != EPath::DocumentClosed) {
            // The worker lets the record go: nothing keeps it growing.
            Settle(*doc);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            EXPECT_TRUE(record.isNull());
        }
        model.reset();
        doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

}  // namespace
}  // namespace zvk::test
