// The histogram models over real documents, whose workers compute the histograms on their
// own threads: the class count handed down, one update per announcement, and the
// histograms and worker records dropped with their ROI, their document or their model.

#include "OstrixModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "plots/HistogramModel.h"
#include "plots/PlotDocuments.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <numeric>

namespace zvk::test {
namespace {

// Drives one HistogramModel over two open documents whose workers answer later, so checks on
// computed counts come after Settled(). Signal spies count the recomputations, and they are
// created once earlier requests have settled so that old answers do not add to the counts. Weak
// pointers taken from ref() show when the last owner of a record has let go. The tests that expect
// this settle the workers first and then deliver the DeferredDelete events, because the worker and
// the item can each keep a record alive.
class HistogramModelTest : public TwoDocumentsTest<HistogramModel> {
protected:
    void SetUp() override { Open("/fake/histograms/a.rec", "/fake/histograms/b.rec"); }

    // A failed ASSERT_TRUE returns from this helper only: the test is marked as failed, but its
    // body continues.
    void Settled()
    {
        ASSERT_TRUE(Settle(*a));
        ASSERT_TRUE(Settle(*b));
    }

    static RoiModel* Image(DocumentModel& document) { return document.rois()->roiAt(0); }

    // The expected 12 pixels follow from the differences of the corners, 5 - 1 = 4 columns by 4 -
    // 1 = 3 rows. Changing a corner changes the total checked for this rectangle.
    static RoiModel* Rect(DocumentModel& document)
    {
        RoiModel* roi = document.rois()->createRoi(RoiModel::RECT);
        roi->setPoints({QPointF(1, 1), QPointF(5, 1), QPointF(5, 4), QPointF(1, 4)});
        return roi;
    }

    static uint32_t Total(const HistogramItemModel& item)
    {
        const QList<uint32_t>& counts = item.countList();
        // The type of the start value decides the type of the sum, so 0u keeps it unsigned like
        // the counts.
        return std::accumulate(counts.cbegin(), counts.cend(), 0u);
    }

    // References, since a unique_ptr cannot be copied. They bind to members of the base, which is
    // constructed first, and they show whatever Open() stores there later.
    std::unique_ptr<DocumentModel>& a = first;
    std::unique_ptr<DocumentModel>& b = second;
};

TEST_F(HistogramModelTest, TheClassCountReachesEveryHistogramAndItsWorker)
{
    // Checks the list model's signals and indexes at every change; in Warning mode a violation is
    // logged and does not fail the test.
    QAbstractItemModelTester tester(model->items(), QAbstractItemModelTester::FailureReportingMode::Warning);
    EXPECT_EQ(model->numClasses(), 1024);
    EXPECT_EQ(model->addPlot(a.get(), nullptr), nullptr);
    HistogramItemModel* whole = model->addPlot(a.get(), Image(*a));
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->values()->size(), 0u) << "empty until the worker's first answer";
    Settled();
    EXPECT_EQ(whole->countList().size(), 1024);
    EXPECT_EQ(whole->values()->size(), 1024u);
    // Every pixel must land in a class, including the largest value, which lies on the upper edge
    // of the last one.
    EXPECT_EQ(Total(*whole), kFixtureWidth * kFixtureHeight);
    // Pixel (x, y) of frame 0 holds 100 + x + 10 y: the first class is centred just above 100.
    EXPECT_FLOAT_EQ(whole->valueList().front(), 100.0f + 57.0f / 2048.0f);

    QSignalSpy modelChanged(model.get(), &HistogramModel::numClassesChanged);
    QSignalSpy itemChanged(whole, &HistogramItemModel::numClassesChanged);
    model->setNumClasses(16);
    HistogramItemModel* later = model->addPlot(b.get(), Rect(*b));
    Settled();
    EXPECT_EQ(modelChanged.count(), 1);
    EXPECT_EQ(itemChanged.count(), 1);
    EXPECT_EQ(whole->countList().size(), 16);
    EXPECT_EQ(later->numClasses(), 16);
    EXPECT_EQ(later->countList().size(), 16);
    EXPECT_EQ(Total(*later), 12u) << "the 4 x 3 pixels inside the rectangle";

    // One item directly: that item only. Equal counts and 0 change nothing and post nothing.
    later->setNumClasses(4);
    // Watches whole and not later, whose change from 16 to 4 classes does cause a recomputation.
    QSignalSpy updates(whole, &HistogramItemModel::updated);
    for (uint16_t same : {uint16_t(16), uint16_t(0)}) {
        model->setNumClasses(same);
        whole->setNumClasses(same);
    }
    Settled();
    // Still 4 although the model was set to 16 again: its own count was already 16, so nothing was
    // handed down. An item may therefore differ from its model.
    EXPECT_EQ(later->countList().size(), 4);
    EXPECT_EQ(whole->numClasses(), 16);
    EXPECT_EQ(model->numClasses(), 16);
    EXPECT_EQ(modelChanged.count(), 1);
    EXPECT_EQ(itemChanged.count(), 1);
    EXPECT_EQ(updates.count(), 0) << "no recomputation was asked for";
}

TEST_F(HistogramModelTest, EachAnnouncementUpdatesItsOwnHistogramOnce)
{
    RoiModel* rect = Rect(*a);
    HistogramItemModel* first = model->addPlot(a.get(), rect);
    // Two plots of the same ROI do not share a record; each has its own and is announced
    // separately.
    HistogramItemModel* second = model->addPlot(a.get(), rect);
    HistogramModel other;
    HistogramItemModel* foreign = other.addPlot(a.get(), Image(*a));
    Settled();
    // All three items belong to document a, so both models hear all three announcements. Each must
    // pick out its own: two for model, one for other.
    QSignalSpy announced(a.get(), &DocumentModel::histogramUpdated);
    QSignalSpy updated(model.get(), &HistogramModel::updated);
    QSignalSpy firstUpdated(first, &HistogramItemModel::updated);
    QSignalSpy secondUpdated(second, &HistogramItemModel::updated);
    QSignalSpy foreignUpdated(foreign, &HistogramItemModel::updated);
    a->filePlayer()->step(1);
    Settled();
    ASSERT_TRUE(WaitUntil([&] { return foreignUpdated.count() >= 1; }));
    EXPECT_EQ(announced.count(), 3) << "three records, one announcement each";
    EXPECT_EQ(updated.count(), 2) << "one per announcement of this model's records";
    EXPECT_EQ(firstUpdated.count(), 1);
    EXPECT_EQ(secondUpdated.count(), 1);
    EXPECT_EQ(foreignUpdated.count(), 1) << "the other model updates its own item only";
}

TEST_F(HistogramModelTest, RemovingARoiOrClosingADocumentReleasesTheWorkersRecords)
{
    RoiModel* rect = Rect(*a);
    HistogramItemModel* ofRect = model->addPlot(a.get(), rect);
    HistogramItemModel* ofImage = model->addPlot(a.get(), Image(*a));
    HistogramItemModel* ofB = model->addPlot(b.get(), Image(*b));
    Settled();
    // Weak pointers, because a strong one held here would keep the records alive and the isNull()
    // checks could never succeed.
    QWeakPointer<HistogramData> rectRecord = ofRect->ref(), imageRecord = ofImage->ref();
    QSignalSpy removedAll(model.get(), &HistogramModel::allPlotsRemoved);

    a->rois()->removeRoi(rect);
    Settled();
    // Processing events outside a running event loop leaves deferred deletions pending, so they
    // are delivered explicitly. Until then a removed item could still hold its record.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(model->items()->size(), 2);
    EXPECT_TRUE(rectRecord.isNull()) << "the worker no longer computes the removed ROI's histogram";
    EXPECT_FALSE(imageRecord.isNull());

    // Only tells the model; the fixture keeps the document itself alive, which is why Settled()
    // can still wait for its worker.
    model->documentClosed(a.get());
    Settled();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_EQ(model->items()->size(), 1);
    EXPECT_EQ(model->items()->at(0), ofB);
    EXPECT_TRUE(imageRecord.isNull());
    EXPECT_EQ(removedAll.count(), 0);
    model->documentClosed(b.get());
    EXPECT_EQ(removedAll.count(), 1);

    // Removing by hand never says all plots were removed.
    model->addPlot(b.get(), Image(*b));
    model->removeAllPlots();
    EXPECT_EQ(model->items()->size(), 0);
    EXPECT_EQ(removedAll.count(), 1);
}

TEST_F(HistogramModelTest, TheRegistryListsItsHistogramModelsUntilDeleted)
{
    OstrixModel registry;
    HistogramModel* empty = registry.createHistogram(nullptr, nullptr);
    HistogramModel* held = registry.createHistogram(a.get(), Image(*a));
    EXPECT_EQ(empty->items()->size(), 0);
    ASSERT_EQ(held->items()->size(), 1);
    EXPECT_EQ(held->parent(), &registry);
    EXPECT_EQ(registry.histograms()->size(), 2);
    Settled();
    QWeakPointer<HistogramData> record = qobject_cast<HistogramItemModel*>(held->items()->at(0))->ref();
    EXPECT_TRUE(registry.deleteHistogram(held));
    // The first call took held off the registry's list, so the second finds nothing to delete and
    // reports false.
    EXPECT_FALSE(registry.deleteHistogram(held));
    Settled();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(registry.histograms()->size(), 1);
    EXPECT_TRUE(record.isNull());
}

}  // namespace
}  // namespace zvk::test
