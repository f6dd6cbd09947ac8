/*
 * Drives one SegmentationModel through its worker-side calls and checks that the absolute bounds
 * and their fractions of the image range are kept apart. The spies live through the whole test, so
 * every signal count includes the earlier steps.
 */
#include "imageview/SegmentationModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

TEST(SegmentationModelTest, BoundsAreAlsoKeptAsFractionsOfTheImageRange)
{
    QObject notADocument;
    SegmentationModel model(&notADocument);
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
    // (20 - 0) / 80 = 0.25 and (60 - 0) / 80 = 0.75.
    EXPECT_DOUBLE_EQ(model.minValueScaled(), 0.25);
    EXPECT_DOUBLE_EQ(model.maxValueScaled(), 0.75);
    EXPECT_EQ(model.imageMin(), 0.0);
    EXPECT_EQ(model.imageMax(), 80.0);
    // The bounds themselves never follow the image range.
    EXPECT_EQ(model.minValue(), 20.0);
    // The same range a second time must add no signal.
    model.imageRangeUpdatedWorker(0.0, 80.0);
    EXPECT_EQ(minScaled.count(), 1);
    EXPECT_EQ(maxScaled.count(), 1);

    // Outside the range the fractions leave 0..1 rather than being clamped.
    model.initSegmentationWorker(true, -40.0, 60.0);
    // (-40 - 0) / 80 = -0.5; the upper bound is unchanged and stays silent.
    EXPECT_DOUBLE_EQ(model.minValueScaled(), -0.5);
    EXPECT_EQ(enabled.count(), 1);
    EXPECT_EQ(minimum.count(), 2);
    EXPECT_EQ(maximum.count(), 1);
    EXPECT_EQ(maxScaled.count(), 1);

    const double nan = std::numeric_limits<double>::quiet_NaN();
    // NaN is unequal even to itself, so the repeated call counts as another change: 20, -40, NaN,
    // NaN make 4.
    model.initSegmentationWorker(true, nan, 60.0);
    model.initSegmentationWorker(true, nan, 60.0);
    EXPECT_EQ(minimum.count(), 4);
}

}  // namespace
