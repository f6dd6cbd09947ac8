// The worker's line profiles: thin and thick profiles of the current frame, with and without
// the spatial calibration of the field of view and the object distance.

#include "WorkerFixture.h"

#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/ObjectParametersReduceObject.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiType;

class WorkerLineProfileTest : public WorkerTest {
protected:
    void SetUp() override
    {
        AddFakeRecording("profiles.rec", 3);
        Open("profiles.rec");
        worker.JumpTo(0);
        Drain(&worker);
    }

    LineProfileDataPtr Profile(const std::shared_ptr<zvk::reduce::SRoi>& roi)
    {
        LineProfileDataPtr record(new LineProfileData);
        record->roi = roi;
        worker.AddLineProfileData(record);
        Drain(&worker);
        return record;
    }

    // 1000 and 2000 microradians a pixel at 2 m: 0.2 cm a column, 0.4 cm a row.
    void Calibrate()
    {
        const auto fov = worker.reduceObjects()->GetFOV(true);
        fov->ihFov = 1000.0;
        fov->ivFov = 2000.0;
        fov->valid = true;
        const auto parameters = worker.reduceObjects()->GetObjectParameters(true);
        parameters->distance = 2.0f;
        parameters->valid = true;
    }
};

TEST_F(WorkerLineProfileTest, ThinProfileFollowsTheLineInEitherDirection)
{
    const auto line = worker.CreateRoi(ERoiType::Line);
    worker.UpdateRoi(line, {QPointF(1, 2), QPointF(6, 2)});
    Drain(&worker);
    const auto profile = Profile(line);
    // Pixel (x, y) of frame 0 holds 100 + x + 10 y.
    EXPECT_EQ(profile->values, (QList<float>{121, 122, 123, 124, 125, 126}));
    EXPECT_EQ(profile->length, (QList<float>{1, 2, 3, 4, 5, 6}));
    EXPECT_FALSE(profile->lengthValid);

    Calibrate();
    worker.SetLineProfileSettings(profile, kThickProfileHorizontal, kThickProfileMean);
    Drain(&worker);
    EXPECT_TRUE(profile->lengthValid);
    const QList<float> forward = profile->length;
    ASSERT_EQ(forward.size(), 6);
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(forward[i], 0.2 * i, 1e-6) << i;

    worker.UpdateRoi(line, {QPointF(6, 2), QPointF(1, 2)});
    Drain(&worker);
    EXPECT_EQ(profile->values, (QList<float>{126, 125, 124, 123, 122, 121}));
    EXPECT_EQ(profile->length, forward) << "a leftward line is as long as a rightward one";

    // The next frame moves every value by one.
    worker.Step(1);
    Drain(&worker);
    EXPECT_EQ(profile->values.front(), 127.0f);
}

TEST_F(WorkerLineProfileTest, ThickProfilesTakeTheStatisticPerColumnOrRow)
{
    const auto image = worker.rois()->at(0);
    const auto profile = Profile(image);
    // The whole image, per column: the mean over rows 0..5 of 100 + x + 10 y.
    ASSERT_EQ(profile->values.size(), int(kFixtureWidth));
    for (int x = 0; x < int(kFixtureWidth); ++x)
        EXPECT_FLOAT_EQ(profile->values[x], 125.0f + x);
    EXPECT_EQ(profile->length.front(), 1.0f);
    EXPECT_EQ(profile->length.back(), float(kFixtureWidth));

    worker.SetLineProfileSettings(profile, kThickProfileVertical, kThickProfileMax);
    Drain(&worker);
    ASSERT_EQ(profile->values.size(), int(kFixtureHeight));
    EXPECT_EQ(profile->values.front(), 107.0f);
    EXPECT_EQ(profile->values.back(), 157.0f);

    // Calibrated, the rows spread over n x D x pitch = 6 x 200 cm x 0.002 = 2.4 cm.
    Calibrate();
    worker.SetLineProfileSettings(profile, kThickProfileVertical, kThickProfileSum);
    Drain(&worker);
    EXPECT_TRUE(profile->lengthValid);
    EXPECT_EQ(profile->length.front(), 0.0f);
    EXPECT_FLOAT_EQ(profile->length.back(), 2.4f);
    EXPECT_FLOAT_EQ(profile->values.front(), 8 * 100 + 28);

    // A statistic the profiles do not know leaves nothing to show.
    worker.SetLineProfileSettings(profile, kThickProfileVertical, EThickProfileStat(7));
    Drain(&worker);
    EXPECT_TRUE(profile->values.isEmpty());
}

}  // namespace
}  // namespace zvk::test
