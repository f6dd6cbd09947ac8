// The line-profile models over a real document, whose worker computes the profiles on its own
// thread: curves added, updated and removed, the axis units and their conflicts, the length
// units and the view mapping between them.

#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "plots/LineProfileModel.h"
#include "plots/PlotDocuments.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>

namespace zvk::test {
namespace {

class LineProfileModelTest : public TwoDocumentsTest<LineProfileModel> {
protected:
    void SetUp() override { Open("/fake/profiles/a.rec", "/fake/profiles/b.rec"); }

    static RoiModel* Line(DocumentModel& document, QList<QPointF> points)
    {
        RoiModel* roi = document.rois()->createRoi(RoiModel::LINE);
        roi->setPoints(points);
        return roi;
    }

    // Every request posted so far has run and its answers have arrived.
    void Settled()
    {
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
    }

    static LineProfileItemModel* ItemAt(LineProfileModel& m, int i)
    {
        return qobject_cast<LineProfileItemModel*>(m.items()->at(i));
    }

    std::unique_ptr<DocumentModel>& a = first;
    std::unique_ptr<DocumentModel>& b = second;
};

TEST_F(LineProfileModelTest, AnEmptyModelHasNoUnitsAndNoConflicts)
{
    EXPECT_EQ(model->leftUnit(), 12);
    EXPECT_EQ(model->rightUnit(), 12);
    EXPECT_EQ(model->leftTempType(), 0);
    EXPECT_FALSE(model->leftUnitConflict());
    EXPECT_FALSE(model->rightUnitConflict());
    EXPECT_FALSE(model->lengthValid());
    EXPECT_FALSE(model->lengthUnitConflict());
    EXPECT_EQ(model->lengthUnitStrings(),
        (QStringList{"Pixel", "Length (m)", "Length (cm)", "Length (ft)", "Length (in)"}));
    EXPECT_EQ(model->addPlot(a.get(), nullptr, 0, 0), nullptr);
}

TEST_F(LineProfileModelTest, CurvesFollowTheirRecordsAndNormaliseTheirSettings)
{
    QAbstractItemModelTester tester(model->items(), QAbstractItemModelTester::FailureReportingMode::Warning);
    RoiModel* line = Line(*a, {QPointF(1, 2), QPointF(6, 2)});
    QSignalSpy updated(model.get(), &LineProfileModel::updated);
    LineProfileItemModel* item = model->addPlot(a.get(), line, 5, 7);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->thickProfileType(), LineProfileItemModel::TYPE_VERT);
    EXPECT_EQ(item->thickProfileStat(), LineProfileItemModel::STAT_MEAN);
    EXPECT_FALSE(item->isThick());
    EXPECT_FALSE(item->nullableLengthValid().has_value());
    Settled();
    ASSERT_GE(updated.count(), 1);
    // Pixel (x, y) of frame 0 holds 100 + x + 10 y.
    EXPECT_EQ(item->valueList(), (QList<float>{121, 122, 123, 124, 125, 126}));
    EXPECT_EQ(item->positionList(), (QList<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(item->values()->size(), 6u);
    EXPECT_EQ(item->length()->getAt(5), 6.0);
    EXPECT_EQ(item->nullableLengthValid(), std::optional<bool>(false));

    // Stepping the document refreshes the copy.
    a->filePlayer()->step(1);
    Settled();
    ASSERT_TRUE(WaitUntil([&] { return item->valueList().value(0) == 122.0f; }));

    // A thick profile of the whole image, per column.
    RoiModel* image = a->rois()->roiAt(0);
    ASSERT_EQ(image->type(), RoiModel::IMAGE);
    LineProfileItemModel* thick = model->addPlot(a.get(), image, 0, LineProfileItemModel::STAT_MAX);
    EXPECT_TRUE(thick->isThick());
    Settled();
    ASSERT_EQ(thick->valueList().size(), int(kFixtureWidth));
    EXPECT_EQ(thick->valueList().front(), 151.0f);
    thick->setThickProfileType(LineProfileItemModel::TYPE_VERT);
    Settled();
    EXPECT_EQ(thick->valueList().size(), int(kFixtureHeight));

    // Removing a curve stops its worker computing it; the remaining one goes on.
    QSignalSpy removedAll(model.get(), &LineProfileModel::allPlotsRemoved);
    QWeakPointer<LineProfileData> record = thick->ref();
    model->removePlot(thick);
    model->removePlot(thick);  // not in the list any more: nothing
    Settled();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(model->items()->size(), 1);
    EXPECT_TRUE(record.isNull()) << "the worker let go of the record";
    EXPECT_EQ(removedAll.count(), 0);
}

TEST_F(LineProfileModelTest, RemovingTheRoiDropsItsCurvesAndTheWorkersRecords)
{
    RoiModel* line = Line(*a, {QPointF(0, 1), QPointF(7, 1)});
    LineProfileItemModel* first = model->addPlot(a.get(), line, 0, LineProfileItemModel::STAT_MIN);
    LineProfileItemModel* second = model->addPlot(a.get(), line, 0, LineProfileItemModel::STAT_MAX);
    Settled();
    QWeakPointer<LineProfileData> kept = second->ref();
    // Removing one of two curves of the ROI keeps the other tied to the ROI's removal.
    model->removePlot(first);
    QSignalSpy removedAll(model.get(), &LineProfileModel::allPlotsRemoved);
    a->rois()->removeRoi(line);
    Settled();
    EXPECT_EQ(model->items()->size(), 0);
    EXPECT_EQ(removedAll.count(), 1);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(kept.isNull()) << "the worker no longer holds the removed ROI's record";
}

TEST_F(LineProfileModelTest, ClosingADocumentRemovesOnlyItsCurves)
{
    model->addPlot(a.get(), Line(*a, {QPointF(0, 1), QPointF(7, 1)}), 0, 2);
    model->addPlot(b.get(), Line(*b, {QPointF(0, 1), QPointF(7, 1)}), 0, 2);
    QSignalSpy removedAll(model.get(), &LineProfileModel::allPlotsRemoved);
    model->documentClosed(a.get());
    ASSERT_EQ(model->items()->size(), 1);
    EXPECT_EQ(ItemAt(*model, 0)->document(), b.get());
    EXPECT_EQ(removedAll.count(), 0);
    model->documentClosed(b.get());
    EXPECT_EQ(removedAll.count(), 1);
}

TEST_F(LineProfileModelTest, AxisUnitsConflictOnlyBetweenCurvesOfOneAxis)
{
    // The curves take the unit the document shows; the worker's answer to a unit the fake
    // recording cannot give comes only after the events run.
    b->setUnit(DocumentModel::TEMPERATURE_FACTORY);
    ASSERT_NE(a->unit(), b->unit());
    LineProfileItemModel* first = model->addPlot(a.get(), Line(*a, {QPointF(0, 1), QPointF(7, 1)}), 0, 2);
    LineProfileItemModel* second = model->addPlot(b.get(), Line(*b, {QPointF(0, 1), QPointF(7, 1)}), 0, 2);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(model->leftUnit(), int(a->unit()));
    EXPECT_TRUE(model->leftUnitConflict());
    model->setAutoScale(false);
    second->setAxis(LineProfileItemModel::AXIS_RIGHT);
    EXPECT_FALSE(model->leftUnitConflict());
    EXPECT_EQ(model->rightUnit(), int(b->unit()));
    EXPECT_TRUE(model->autoScale()) << "each recomputation switches automatic scaling back on";
}

TEST_F(LineProfileModelTest, LengthUnitsConvertPositionsAndMapTheView)
{
    // Document a has a field of view and an object distance: 1000 microradians at 5 m
    // make 0.5 cm a pixel; document b has none.
    (void)a->worker()->run([w = a->worker()] {
        const auto fov = w->reduceObjects()->GetFOV(true);
        fov->ihFov = fov->ivFov = 1000.0;
        fov->valid = true;
        const auto parameters = w->reduceObjects()->GetObjectParameters(true);
        parameters->distance = 5.0f;
        parameters->valid = true;
    });
    LineProfileItemModel* calibrated = model->addPlot(a.get(), Line(*a, {QPointF(0, 1), QPointF(7, 1)}), 0, 2);
    Settled();
    ASSERT_TRUE(calibrated->lengthValid());
    EXPECT_TRUE(model->lengthValid());
    // In pixels, the point numbers.
    EXPECT_EQ(calibrated->positionList(), (QList<float>{1, 2, 3, 4, 5, 6, 7, 8}));
    model->setLengthUnit(LineProfileItemModel::LENGTH_CENTIMETERS);
    EXPECT_FLOAT_EQ(calibrated->positionList().back(), 3.5f);
    model->setLengthUnit(LineProfileItemModel::LENGTH_METERS);
    EXPECT_FLOAT_EQ(calibrated->positionList().back(), 0.035f);
    model->setLengthUnitIndex(LineProfileItemModel::LENGTH_INCHES);
    EXPECT_FLOAT_EQ(calibrated->positionList().back(), 3.5f / 2.54f);
    EXPECT_FALSE(model->lengthUnitConflict());

    // The view over the 8 points (1..8) is the line's 3.5 cm, and back.
    const QPointF cm = model->rescaleView(LineProfileItemModel::LENGTH_PIXEL, QPointF(1, 8),
        LineProfileItemModel::LENGTH_CENTIMETERS);
    EXPECT_DOUBLE_EQ(cm.x(), 0.0);
    EXPECT_DOUBLE_EQ(cm.y(), 3.5);
    const QPointF px = model->rescaleView(LineProfileItemModel::LENGTH_CENTIMETERS, cm,
        LineProfileItemModel::LENGTH_PIXEL);
    EXPECT_DOUBLE_EQ(px.x(), 1.0);
    EXPECT_DOUBLE_EQ(px.y(), 8.0);

    // A curve without lengths beside it: a conflict in lengths, none in pixels.
    model->setLengthUnit(LineProfileItemModel::LENGTH_CENTIMETERS);
    model->addPlot(b.get(), Line(*b, {QPointF(0, 1), QPointF(7, 1)}), 0, 2);
    Settled();
    ASSERT_TRUE(WaitUntil([&] { return model->lengthUnitConflict(); }));
    model->setLengthUnit(LineProfileItemModel::LENGTH_PIXEL);
    EXPECT_FALSE(model->lengthUnitConflict());
}

TEST_F(LineProfileModelTest, ViewMappingWithoutExtentKeepsTheView)
{
    const QPointF view(3, 9);
    EXPECT_EQ(model->rescaleView(LineProfileItemModel::LENGTH_PIXEL, view, LineProfileItemModel::LENGTH_FEET), view);
    // One point: no extent in pixels either.
    model->addPlot(a.get(), Line(*a, {QPointF(2, 2), QPointF(2, 2)}), 0, 2);
    Settled();
    EXPECT_EQ(model->rescaleView(LineProfileItemModel::LENGTH_PIXEL, view, LineProfileItemModel::LENGTH_METERS), view);
}

// The GUI thread copies while the worker writes: with the thread sanitizer this shows that
// every copy happens under the record's mutex.
TEST_F(LineProfileModelTest, CopiesRaceNothingWhileTheWorkerPlays)
{
    LineProfileItemModel* item = model->addPlot(a.get(), a->rois()->roiAt(0), 0, 2);
    Settled();
    for (int i = 0; i < 30; ++i) {
        a->filePlayer()->step(1);
        item->Update();
        QCoreApplication::processEvents();
    }
    Settled();
    EXPECT_EQ(item->valueList().size(), int(kFixtureWidth));
}

}  // namespace
}  // namespace zvk::test
