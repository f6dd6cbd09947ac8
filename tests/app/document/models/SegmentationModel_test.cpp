/*
 * Checks a pair of segmentation bounds that is held twice, as values and as fractions of the
 * current image range, and what reaches the worker's pipeline when a user changes either form.
 * Calls ending in Worker bring values in from the worker's side, while the setters stand for the
 * user and post requests. One test opens a recording in a full document and reads the pipeline
 * back on the worker; the others use a model without a worker.
 */
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/WorkerFixture.h"
#include "document/models/SegmentationModel.h"

#include <QFutureWatcher>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <tuple>

namespace {

TEST(SegmentationModelTest, BoundsAreAlsoKeptAsFractionsOfTheImageRange)
{
    SegmentationModel model(nullptr);
    QSignalSpy enabled(&model, &SegmentationModel::enabledChanged);
    QSignalSpy minimum(&model, &SegmentationModel::minValueChanged);
    QSignalSpy maximum(&model, &SegmentationModel::maxValueChanged);
    QSignalSpy minScaled(&model, &SegmentationModel::minValueScaledChanged);
    QSignalSpy maxScaled(&model, &SegmentationModel::maxValueScaledChanged);

    // An empty image range gives the whole bar.
    model.initSegmentationWorker(true, 20.0, 60.0);
    EXPECT_TRUE(model.enabled());
    EXPECT_EQ(model.minValueScaled(), 0.0);
    EXPECT_EQ(model.maxValueScaled(), 1.0);
    EXPECT_EQ(minScaled.count(), 0);

    model.imageRangeUpdatedWorker(0.0, 80.0);
    // 20 of 80 is 0.25 and 60 of 80 is 0.75.
    EXPECT_DOUBLE_EQ(model.minValueScaled(), 0.25);
    EXPECT_DOUBLE_EQ(model.maxValueScaled(), 0.75);
    EXPECT_EQ(model.imageMin(), 0.0);
    EXPECT_EQ(model.imageMax(), 80.0);
    // The bounds themselves never follow the image range.
    EXPECT_EQ(model.minValue(), 20.0);
    // The same range again leaves both fractions equal, so neither is announced a second time.
    model.imageRangeUpdatedWorker(0.0, 80.0);
    EXPECT_EQ(minScaled.count(), 1);
    EXPECT_EQ(maxScaled.count(), 1);

    // Outside the range the fractions leave 0..1 rather than being clamped.
    model.initSegmentationWorker(true, -40.0, 60.0);
    EXPECT_DOUBLE_EQ(model.minValueScaled(), -0.5);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(minimum.count(), 2);
    EXPECT_EQ(maximum.count(), 1);
    EXPECT_EQ(maxScaled.count(), 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    model.initSegmentationWorker(true, nan, 60.0);
    model.initSegmentationWorker(true, nan, 60.0);
    // Two changes so far, and two more because a NaN differs even from itself.
    EXPECT_EQ(minimum.count(), 4);
}

// What the worker's pipeline holds once every request posted so far has run.
std::tuple<bool, double, double> PipelineSegmentation(DocumentModel& document)
{
    DocumentModelWorker* worker = document.worker();
    // Runs on the worker behind the requests already posted, and returns the values by copy, so
    // this thread does not touch the pipeline.
    QFuture<std::tuple<bool, double, double>> future = worker->run([worker] {
        bool enabled = false;
        double minimum = 0.0, maximum = 0.0;
        worker->pipeline()->GetSegmentation(enabled, minimum, maximum);
        return std::tuple(enabled, minimum, maximum);
    });
    EXPECT_TRUE(zvk::test::WaitUntil([&] { return future.isFinished(); }));
    // A timed-out or cancelled run gives bounds of -1, which no expectation in this file uses, so
    // the comparison fails instead of blocking in result().
    return future.isFinished() && !future.isCanceled() ? future.result() : std::tuple(false, -1.0, -1.0);
}

TEST(SegmentationModelTest, UserChangesReachTheWorkerAndScaledBoundsMoveTheBounds)
{
    zvk::test::AddFakeRecording("segmentation.rec", 3);
    DocumentModel document;
    document.filePlayer()->open(QStringLiteral("segmentation.rec"));
    ASSERT_TRUE(zvk::test::WaitUntil([&] { return document.filePlayer()->opened(); }));
    SegmentationModel& model = *document.segmentation();
    ASSERT_TRUE(zvk::test::WaitUntil([&] { return model.imageMax() > model.imageMin(); }));
    // Paused, no frame brings a new image range; the worker answers a token after everything
    // before it, its first segmentation report included: from then on only this test
    // changes the bounds.
    document.filePlayer()->setPlaySpeed(0);
    bool synced = false;
    QObject::connect(&document, &DocumentModel::syncTokenOut, &document, [&](qulonglong token) { synced = token == 7; });
    document.syncTokenIn(7);
    ASSERT_TRUE(zvk::test::WaitUntil([&] { return synced; }));
    // Set by hand to make the fractions exact: with 20 to 40, a bound of 25 is 0.25 and 50 is 1.5.
    model.imageRangeUpdatedWorker(20.0, 40.0);

    model.setMinValue(25.0);
    model.setMaxValue(50.0);
    model.setEnabled(true);
    EXPECT_DOUBLE_EQ(model.minValueScaled(), 0.25);
    EXPECT_DOUBLE_EQ(model.maxValueScaled(), 1.5);
    EXPECT_EQ(PipelineSegmentation(document), std::tuple(true, 25.0, 50.0));

    QSignalSpy maximum(&model, &SegmentationModel::maxValueChanged);
    // Maps back through the range: 20 + 0.5 * 20 = 30, and this bound is what the pipeline gets.
    model.setMaxValueScaled(0.5);
    EXPECT_EQ(model.maxValue(), 30.0);
    EXPECT_EQ(maximum.count(), 1);
    EXPECT_EQ(PipelineSegmentation(document), std::tuple(true, 25.0, 30.0));

    // A fraction that maps back onto the bound moves nothing and posts nothing.
    QSignalSpy minimum(&model, &SegmentationModel::minValueChanged);
    QSignalSpy minScaled(&model, &SegmentationModel::minValueScaledChanged);
    // The next double above 0.25 maps to less than half a rounding step above 25, so the bound
    // comes out as exactly 25. The fraction itself did change and is announced.
    model.setMinValueScaled(std::nextafter(0.25, 1.0));
    EXPECT_EQ(model.minValue(), 25.0);
    EXPECT_EQ(minimum.count(), 0);
    EXPECT_EQ(minScaled.count(), 1);
    model.setMinValue(25.0);
    EXPECT_EQ(minimum.count(), 0) << "an equal bound is no change";

    model.setEnabled(false);
    EXPECT_EQ(PipelineSegmentation(document), std::tuple(false, 25.0, 30.0));
    // The catalogue outlives this test, so the fake recording is taken out again.
    zvk::test::FakeCatalogue().clear();
}

TEST(SegmentationModelTest, BeforeAnyImageRangeTheFractionsStayWhole)
{
    SegmentationModel model(nullptr);
    // Equal bounds with no image range: a division would be 0 by 0, and the fractions stay at 0
    // and 1 instead.
    model.setMinValue(5.0);
    model.setMaxValue(5.0);
    EXPECT_EQ(model.minValueScaled(), 0.0);
    EXPECT_EQ(model.maxValueScaled(), 1.0);
}

}  // namespace
