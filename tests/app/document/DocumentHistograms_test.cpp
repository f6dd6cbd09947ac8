// The worker's histograms: a record computed from the current frame through the ROI's mask,
// from the ROI's own values, or left as it was when the mask selects nothing.

#include "WorkerFixture.h"

#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiType;

// The fixture leaves frame 0 of an 8 x 6 recording current. Tests hand a record to the worker,
// drain, and read the result from the same record, which the worker fills in place.
class WorkerHistogramTest : public WorkerTest {
protected:
    void SetUp() override
    {
        AddFakeRecording("histograms.rec", 3);
        Open("histograms.rec");
        worker.JumpTo(0);
        Drain(&worker);
    }

    // Counts and values start empty; a test that needs an earlier result writes it into the record
    // itself.
    HistogramDataPtr Histogram(const std::shared_ptr<zvk::reduce::SRoi>& roi, uint16_t classes)
    {
        HistogramDataPtr record(new HistogramData);
        record->roi = roi;
        record->numClasses = classes;
        return record;
    }

    // Builds the four corners in order around the rectangle. The drain lets the posted update
    // finish, so the ROI's mask can be read on return.
    std::shared_ptr<zvk::reduce::SRoi> Rect(QPointF from, QPointF to)
    {
        const auto roi = worker.CreateRoi(ERoiType::Rect);
        worker.UpdateRoi(roi, {from, QPointF(to.x(), from.y()), to, QPointF(from.x(), to.y())});
        Drain(&worker);
        return roi;
    }
};

TEST_F(WorkerHistogramTest, TheWholeImageAndAMaskedRoiOfTheCurrentFrame)
{
    QSignalSpy updated(&worker, &DocumentModelWorker::histogramUpdated);
    // Pixel (x, y) of frame 0 holds 100 + x + 10 y: 100..157 over two classes 28.5 wide.
    const auto image = (*worker.rois())[0];
    ASSERT_EQ(image->type, ERoiType::Image);
    const HistogramDataPtr whole = Histogram(image, 2);
    worker.AddHistogramData(whole);
    Drain(&worker);
    EXPECT_EQ(updated.count(), 1);
    // The class border is 100 + 28.5 = 128.5, so rows 0 to 2 (100..127) and rows 3 to 5 (130..157)
    // give 24 pixels each. The values are class centres: 100 + 14.25 and 128.5 + 14.25.
    EXPECT_EQ(whole->counts, (QList<uint32_t>{24, 24}));
    EXPECT_EQ(whole->values, (QList<float>{114.25f, 142.75f}));

    // One class of a ROI holds every pixel its mask selects, centred on their range.
    const auto rect = Rect(QPointF(1, 1), QPointF(4, 3));
    uint32_t selected = 0;
    float lo = 1e9f, hi = -1e9f;
    for (uint32_t y = 0; y < kFixtureHeight; ++y) {
        for (uint32_t x = 0; x < kFixtureWidth; ++x) {
            // The expected numbers come from the mask itself, so the test does not fix which edge
            // pixels belong to the ROI. Rows are bitmaskStride apart, which need not equal the
            // image width.
            if (!rect->bitmask[y * rect->bitmaskStride + x])
                continue;
            ++selected;
            lo = std::min(lo, float(100 + x + 10 * y));
            hi = std::max(hi, float(100 + x + 10 * y));
        }
    }
    ASSERT_GT(selected, 0u);
    const HistogramDataPtr masked = Histogram(rect, 1);
    worker.AddHistogramData(masked);
    Drain(&worker);
    EXPECT_EQ(masked->counts, (QList<uint32_t>{selected}));
    EXPECT_EQ(masked->values, (QList<float>{(lo + hi) / 2}));

    // The next frame moves every value by one.
    worker.Step(1);
    // The record stays registered: stepping to frame 1 computes it again without another
    // AddHistogramData.
    Drain(&worker);
    EXPECT_EQ(whole->values, (QList<float>{115.25f, 143.75f}));
}

TEST_F(WorkerHistogramTest, OwnValuesAreCountedInPlaceOfTheFrame)
{
    const auto rect = Rect(QPointF(1, 1), QPointF(4, 3));
    rect->useOwnValues = true;
    rect->values = {1.0f, 2.0f, 3.0f, 4.0f};
    const HistogramDataPtr record = Histogram(rect, 2);
    worker.AddHistogramData(record);
    Drain(&worker);
    // The values 1 to 4 span 3, so two classes are 1.5 wide with the border at 2.5 and centres at
    // 1.75 and 3.25.
    EXPECT_EQ(record->counts, (QList<uint32_t>{2, 2}));
    EXPECT_EQ(record->values, (QList<float>{1.75f, 3.25f}));
}

TEST_F(WorkerHistogramTest, AMaskSelectingNothingKeepsTheLastResultAndANewClassCountPadsIt)
{
    QSignalSpy updated(&worker, &DocumentModelWorker::histogramUpdated);
    // Lies wholly outside the 8 x 6 image, so no pixel is selected.
    const auto outside = Rect(QPointF(20, 20), QPointF(30, 30));
    const HistogramDataPtr record = Histogram(outside, 2);
    record->values = {5.0f, 6.0f};
    record->counts = {1, 2};
    worker.AddHistogramData(record);
    // Queued behind the first request without a drain between; each of the two announces an
    // update.
    worker.SetHistogramSettings(record, 3);
    Drain(&worker);
    EXPECT_EQ(updated.count(), 2) << "announced even when nothing was computed";
    EXPECT_EQ(record->values, (QList<float>{5.0f, 6.0f, 0.0f}));
    EXPECT_EQ(record->counts, (QList<uint32_t>{1, 2, 0}));
}

}  // namespace
}  // namespace zvk::test
