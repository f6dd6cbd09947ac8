// Temporal plots on the worker: builds over every frame of a recording, their ends
// (complete, cancelled, failed), the statistic change and the live sample.

#include "WorkerFixture.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using zvk::reduce::ERoiType;

// 100 frames at 25 Hz.
constexpr uint32_t kBuildFrames = 100;
// One frame period in ticks: 1/25 s is 0.04 s, so 400000 ticks to a frame means 10 million ticks
// to the second, or 100 ns each.
constexpr int64_t k25HzTicks = 400000;

// Fixture with one open recording and one rectangular ROI. The tests start builds on the worker,
// pump its events through RunBuild and then judge the plots by their samples and by the two spies,
// which collect every announcement since the fixture was made or the spy was last cleared.
class TemporalBuildTest : public WorkerTest {
protected:
    void SetUp() override
    {
        // The recording is registered and its period set before Open, so the worker opens it with
        // the 25 Hz timing.
        recording = AddFakeRecording("temporal.rec", kBuildFrames);
        recording->at(0).periodTicks = k25HzTicks;
        Open("temporal.rec");
        roi = worker.CreateRoi(ERoiType::Rect);
        worker.UpdateRoi(roi, {QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
        // Handles the queued ROI requests now, so that a test starts with the ROI in place and its
        // own counts begin clean.
        Drain(&worker);
    }

    // Makes a plot record that no build has touched yet. Without `of` it measures the fixture's
    // ROI.
    TemporalPlotDataPtr Plot(ETemporalPlotStat stat, std::shared_ptr<zvk::reduce::SRoi> of = {})
    {
        TemporalPlotDataPtr plot(new TemporalPlotData);
        plot->roi = of ? of : roi;
        plot->stat = stat;
        return plot;
    }

    /// Runs the worker's events one round at a time until every record of the build got its
    /// end, calling `between` after each round with the steps announced so far.
    void RunBuild(qsizetype records, const std::function<void(qsizetype steps)>& between = {})
    {
        // The round limit turns a build that never ends into a failed assertion below instead of a
        // hang. Steps are derived from the announcements, one per record and step: with three
        // records, 60 announcements are 20 steps. Integer division keeps a half-announced step
        // from counting.
        for (int round = 0; round < 10000 && built.count() < records; ++round) {
            QCoreApplication::sendPostedEvents(&worker, 0);
            if (between)
                between(updated.count() / records);
        }
        // A fatal assertion leaves only this helper; the calling test goes on with its next line.
        ASSERT_EQ(built.count(), records);
    }

    std::shared_ptr<CFakeImagerFile> recording;
    std::shared_ptr<zvk::reduce::SRoi> roi;
    QSignalSpy updated{&worker, &DocumentModelWorker::temporalPlotUpdated};
    QSignalSpy built{&worker, &DocumentModelWorker::temporalPlotBuilt};
};

TEST_F(TemporalBuildTest, ThreePlotsOfOneRecordingReadEveryFrameOnceWithOneSamplePerFrame)
{
    // Both bounds are included: 10 to 59 are 50 frames.
    worker.SetBounds(10, 59, true);
    Drain(&worker);
    // Opening and setting bounds may have read frames too; from here on the list holds the reads
    // of the build alone.
    recording->at(0).reads.clear();
    const QList<TemporalPlotDataPtr> plots{Plot(kTemporalMin), Plot(kTemporalMean), Plot(kTemporalMax)};
    worker.BuildTemporalPlots(plots);
    RunBuild(3);

    // The comparison covers order as well as number: ascending, with no frame skipped or read
    // twice.
    std::vector<unsigned> expectedReads;
    for (unsigned f = 10; f <= 59; ++f)
        expectedReads.push_back(f);
    EXPECT_EQ(recording->at(0).reads, expectedReads) << "one pass over the bounds for all three";
    for (qsizetype i = 0; i < built.count(); ++i)
        EXPECT_TRUE(built.at(i).at(1).toBool());
    EXPECT_EQ(updated.count(), 3 * 50);

    for (const TemporalPlotDataPtr& plot : plots) {
        ASSERT_EQ(plot->values.size(), 50);
        ASSERT_EQ(plot->times.size(), 50);
        ASSERT_EQ(plot->frameNumbers.size(), 50);
        EXPECT_FALSE(plot->building);
        // The base is the absolute stamp of the first sample, here frame 10, and `times` holds
        // offsets from it. The last sample, frame 59, is thus at 49 * 400000 = 19600000.
        EXPECT_EQ(plot->baseTime, uint64_t(kFakeFirstTicks + 10 * k25HzTicks));
        for (qsizetype i = 0; i < 50; ++i) {
            EXPECT_EQ(plot->frameNumbers[i], uint64_t(10 + i)) << "frame numbers come from the frame information";
            EXPECT_EQ(plot->times[i], uint64_t(i * k25HzTicks));
            // Every pixel of frame f is f above its value in frame 0.
            EXPECT_FLOAT_EQ(plot->values[i], plot->values[0] + float(i));
        }
    }
    // Rows 1 and 2 (the ROI's rows), columns 1 to 3 or 4: minimum 10 + 1 + 1, and so on.
    EXPECT_LT(plots[0]->values[0], plots[1]->values[0]);
    EXPECT_LT(plots[1]->values[0], plots[2]->values[0]);
    // The smallest pixel is at column 1, row 1: 100, plus 10 for the frame, plus 1 for the column,
    // plus 10 for the row, which is 121.
    EXPECT_FLOAT_EQ(plots[0]->values[0], 100.0f + 10.0f + 1.0f + 10.0f);
}

TEST_F(TemporalBuildTest, CancellingOneEndsTheBuildForAllAndTheOthersKeepTheLastStep)
{
    const QList<TemporalPlotDataPtr> plots{Plot(kTemporalMin), Plot(kTemporalMean), Plot(kTemporalMax)};
    worker.BuildTemporalPlots(plots);
    bool cancelled = false;
    // Runs between rounds, when 20 steps are announced. The flag keeps the cancellation to one
    // time, since several rounds can pass with the same step count.
    RunBuild(3, [&](qsizetype steps) {
        if (steps == 20 && !cancelled) {
            QMutexLocker lock(&plots[1]->mutex);
            // Clearing `building` under the plot's mutex is the whole cancellation; no call to the
            // worker is made, which finds the flag at its next step.
            plots[1]->building = false;
            cancelled = true;
        }
    });
    for (qsizetype i = 0; i < built.count(); ++i)
        EXPECT_FALSE(built.at(i).at(1).toBool());
    EXPECT_EQ(plots[1]->values.size(), 20);
    // The step that found the cancellation still sampled the others.
    EXPECT_EQ(plots[0]->values.size(), 21);
    // Plot 1 stops at its 20 samples, while plots 0 and 2 get the 21st in the step that ends the
    // build for all three.
    EXPECT_EQ(plots[2]->values.size(), 21);
    EXPECT_FALSE(plots[0]->building);
    EXPECT_FALSE(plots[2]->building);
}

TEST_F(TemporalBuildTest, ARemovedRoiOrAStatisticChangeEndsTheBuildAtTheNextFrame)
{
    struct Case {
        const char* name;
        bool removeRoi;
    } const cases[] = {{"ROI removed", true}, {"statistic changed", false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both spies belong to the fixture and outlive a case. An old end in `built` would let
        // RunBuild return at once, and old entries in `updated` would shift the step count.
        built.clear();
        updated.clear();
        // Each case has a ROI of its own, so removing it leaves the fixture's ROI alone.
        const auto own = worker.CreateRoi(ERoiType::Rect);
        Drain(&worker);
        const TemporalPlotDataPtr plot = Plot(kTemporalMean, own);
        QSignalSpy dirty(&worker, &DocumentModelWorker::temporalPlotDirty);
        worker.BuildTemporalPlot(plot);
        bool changed = false;
        RunBuild(1, [&](qsizetype steps) {
            if (steps == 5 && !changed) {
                changed = true;
                if (c.removeRoi)
                    worker.RemoveRoi(own);
                else
                    worker.SetTemporalPlotSettings(plot, kTemporalSum);
            }
        });
        EXPECT_FALSE(built.at(0).at(1).toBool());
        EXPECT_FALSE(plot->building);
        if (c.removeRoi) {
            // The step queued before the removal samples; the frame after it, without the ROI,
            // adds nothing.
            EXPECT_EQ(plot->values.size(), 6);
        } else {
            EXPECT_TRUE(plot->values.isEmpty()) << "the samples of the old statistic are gone";
            EXPECT_EQ(plot->stat, kTemporalSum);
            EXPECT_EQ(dirty.count(), 1);
        }
    }
}

TEST_F(TemporalBuildTest, TheSameStatisticKeepsTheSamplesAndABuildWithoutFramesFails)
{
    const TemporalPlotDataPtr plot = Plot(kTemporalMax);
    worker.BuildTemporalPlot(plot);
    RunBuild(1);
    // No bounds were set, so the build covers all 100 frames.
    ASSERT_EQ(plot->values.size(), qsizetype(kBuildFrames));
    QSignalSpy dirty(&worker, &DocumentModelWorker::temporalPlotDirty);
    worker.SetTemporalPlotSettings(plot, kTemporalMax);
    Drain(&worker);
    EXPECT_EQ(dirty.count(), 0);
    EXPECT_EQ(plot->values.size(), qsizetype(kBuildFrames));

    // A worker without a recording has no first frame.
    DocumentModelWorker empty;
    QSignalSpy emptyBuilt(&empty, &DocumentModelWorker::temporalPlotBuilt);
    const TemporalPlotDataPtr orphan = Plot(kTemporalMean);
    // A leftover sample, there to show that a build that fails at its start still empties the
    // plot.
    orphan->values = {1.0f};
    empty.BuildTemporalPlot(orphan);
    Drain(&empty);
    ASSERT_EQ(emptyBuilt.count(), 1);
    EXPECT_FALSE(emptyBuilt.at(0).at(1).toBool());
    EXPECT_TRUE(orphan->values.isEmpty());
    EXPECT_FALSE(orphan->building);
}

TEST_F(TemporalBuildTest, ALiveSampleOfARepeatedFrameReplacesTheLastOne)
{
    const TemporalPlotDataPtr plot = Plot(kTemporalMean);
    worker.JumpTo(3);
    Drain(&worker);
    // The second call measures frame 3 again: two announcements, but one entry in each list.
    worker.UpdateTemporalPlotData(plot);
    worker.UpdateTemporalPlotData(plot);
    EXPECT_EQ(updated.count(), 2) << "each sample is announced";
    ASSERT_EQ(plot->values.size(), 1);
    EXPECT_EQ(plot->frameNumbers, QList<uint64_t>{3});
    EXPECT_EQ(plot->times, QList<uint64_t>{0});
    EXPECT_EQ(plot->baseTime, uint64_t(kFakeFirstTicks + 3 * k25HzTicks));
    const float atThree = plot->values[0];

    worker.Step(1);
    Drain(&worker);
    worker.UpdateTemporalPlotData(plot);
    EXPECT_EQ(plot->frameNumbers, (QList<uint64_t>{3, 4}));
    EXPECT_EQ(plot->times, (QList<uint64_t>{0, uint64_t(k25HzTicks)}));
    EXPECT_FLOAT_EQ(plot->values[1], atThree + 1.0f);

    // Back to frame 3: stamped before the first sample, its offset is 0, not a wrapped count.
    worker.JumpTo(3);
    Drain(&worker);
    worker.UpdateTemporalPlotData(plot);
    EXPECT_EQ(plot->times.back(), 0u);
    // The same frame measured again refreshes the last value in place.
    {
        QMutexLocker lock(&plot->mutex);
        // A value the fake pixels never have, so the check below can pass only if the sample was
        // really measured again.
        plot->values.back() = -1.0f;
    }
    worker.UpdateTemporalPlotData(plot);
    // Only a repeat of the last entry replaces it. The frames are now 3, 4, 3: the return to frame
    // 3 was added as a third sample, and measuring it once more left the size alone.
    EXPECT_EQ(plot->values.size(), 3);
    EXPECT_FLOAT_EQ(plot->values.back(), atThree);
}

}  // namespace
}  // namespace zvk::test
