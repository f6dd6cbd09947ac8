// The document worker's requests on a fake recording: ordering and coalescing, opening,
// playback, bounds, steps and jumps.

#include "WorkerFixture.h"

#include <QImage>
#include <QTimer>

#include "document/StepThreads.h"
#include "zvk/CoreC.h"

#include <string>
#include <vector>

namespace zvk::test {
namespace {

// Lists the frames a spy on frameNumberChanged has recorded, in the order shown. It reads argument
// 0 as the frame, so it does not suit signals that carry something else there.
std::vector<uint32_t> Frames(const QSignalSpy& spy)
{
    std::vector<uint32_t> frames;
    for (const QList<QVariant>& call : spy)
        frames.push_back(call.at(0).value<uint32_t>());
    return frames;
}

TEST_F(WorkerTest, OrderedRequestsRunInPostingOrderAndAnswerAfterTheWorkBeforeThem)
{
    AddFakeRecording("ordered.rec", 10);
    Open("ordered.rec");
    // One log for three signals, because separate spies would give the counts but not the order
    // between a frame number, its picture and a token.
    std::vector<std::string> log;
    QObject::connect(&worker, &DocumentModelWorker::frameNumberChanged, [&](uint32_t f) {
        log.push_back("frame " + std::to_string(f));
    });
    QObject::connect(&worker, &DocumentModelWorker::renderedImage, [&](const QImage&) { log.push_back("image"); });
    QObject::connect(&worker, &DocumentModelWorker::syncTokenOut, [&](qulonglong t) {
        log.push_back("token " + std::to_string(t));
    });

    // A token comes back when its turn is reached: 1 before the jump is carried out, 7 only after
    // the picture of frame 5. Tokens 7 and 8 wait side by side and both return, so they are not
    // merged.
    worker.SyncTokenIn(1);
    worker.JumpTo(5);
    worker.SyncTokenIn(7);
    worker.SyncTokenIn(8);
    Drain(&worker);

    EXPECT_EQ(log, (std::vector<std::string>{"token 1", "frame 5", "image", "token 7", "token 8"}));
}

TEST_F(WorkerTest, CoalescedRequestsPostedBeforeTheyRunRunOnce)
{
    auto recording = AddFakeRecording("ticks.rec", 30);
    Open("ticks.rec");
    worker.Play(1);
    Drain(&worker);
    QSignalSpy ticks(&worker, &DocumentModelWorker::tickChanged);
    QSignalSpy frames(&worker, &DocumentModelWorker::frameNumberChanged);

    // Ten ticks waiting together make one step, from frame 0 to 1. A worker that falls behind its
    // timer thus skips the backlog instead of working it off.
    for (int i = 0; i < 10; ++i)
        worker.QueueTick();
    Drain(&worker);
    EXPECT_EQ(ticks.count(), 1);
    EXPECT_EQ(Frames(frames), (std::vector<uint32_t>{1}));

    // Jumps share one kind: only the last of a burst moves.
    frames.clear();
    // Emptied so that the list of reads shows only what the burst of jumps caused.
    recording->at(0).reads.clear();
    // The three jumps aim at frames 5, 29 and 0. Only the last is carried out, and the single read
    // below shows that the others did not even load their frames.
    worker.JumpTo(5);
    worker.JumpToLast();
    worker.JumpToFirst();
    Drain(&worker);
    EXPECT_EQ(Frames(frames), (std::vector<uint32_t>{0}));
    EXPECT_EQ(recording->at(0).reads, (std::vector<unsigned>{0}));
}

// One tick of playback inside the bounds 0 to 24: the speed and its sign, the frame it starts
// from, and whether the tick lands on a frame or ends playback.
struct SPlayCase {
    const char* name;
    int32_t speed;
    uint32_t from;
    bool loop;
    uint32_t expectFrame;
    bool expectStopped;
};

TEST_F(WorkerTest, PlaybackMovesBySpeedWithinTheBoundsAndWrapsOnlyWhenLooping)
{
    // The bounds hold 25 frames. From 20, ten forward gives 30, and 30 - 25 = 5; from 0, one back
    // gives -1, and -1 + 25 = 24. Without looping, a step that leaves the bounds is not shortened
    // to the last frame but stops playback.
    const SPlayCase cases[] = {
        {"ten forward from 20 wraps once and ends on 5", 10, 20, true, 5, false},
        {"ten forward without loop stops and stays", 10, 20, false, 20, true},
        {"one back from the bound start continues at the bound end", -1, 0, true, 24, false},
        {"one back from the bound start without loop stops", -1, 0, false, 0, true},
        {"one forward inside the bounds", 1, 7, true, 8, false},
    };
    // Far longer than the bounds, so that a wrap at 24 can only come from the bounds and not from
    // the end of the recording.
    AddFakeRecording("play.rec", 100);
    Open("play.rec");
    for (const SPlayCase& c : cases) {
        SCOPED_TRACE(c.name);
        worker.SetBounds(0, 24, c.loop);
        // The jump has to come before Play, because a jump stops playback that is running.
        worker.JumpTo(c.from);
        worker.Play(c.speed);
        Drain(&worker);
        // Created after the drain, so that neither the jump nor the stop at the end of the
        // previous case is counted.
        QSignalSpy stopped(&worker, &DocumentModelWorker::stopped);
        QSignalSpy frames(&worker, &DocumentModelWorker::frameNumberChanged);
        QSignalSpy ticks(&worker, &DocumentModelWorker::tickChanged);
        worker.QueueTick();
        Drain(&worker);
        EXPECT_EQ(stopped.count(), c.expectStopped ? 1 : 0);
        if (c.expectStopped) {
            EXPECT_EQ(frames.count(), 0) << "a tick that cannot complete shows nothing";
            EXPECT_EQ(ticks.count(), 0);
        } else {
            EXPECT_EQ(Frames(frames), (std::vector<uint32_t>{c.expectFrame}));
            EXPECT_EQ(ticks.count(), 1);
        }
        // The next jump begins by stopping; a stopped worker stops nothing.
        worker.Play(0);
        Drain(&worker);
    }
}

TEST_F(WorkerTest, TimedPlaybackNarrowsItsThreadsAndStillShowsEveryFrameInTurn)
{
    AddFakeRecording("timed.rec", 30);
    Open("timed.rec");
    // Taken before playback starts, as the number the worker has to return to once it is stopped.
    const size_t all = worker.timedStepThreads();
    if (all == 1)
        GTEST_SKIP() << "the scheduler offers one thread: there is nothing to narrow";
    worker.Play(1);
    Drain(&worker);
    QSignalSpy frames(&worker, &DocumentModelWorker::frameNumberChanged);
    QSignalSpy ticks(&worker, &DocumentModelWorker::tickChanged);
    // Ticks at 50 Hz as the player's timer posts them; a frame this small steps far inside
    // the period, so the worker comes down to one thread.
    QTimer timer;
    // Qt's default coarse timer may shift its timeouts by some percent. The worker derives the
    // period from the ticks it gets, so they should come evenly.
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &worker, [&] { worker.QueueTick(); });
    timer.start(20);
    // Waits for the narrowing itself and not for a fixed number of ticks, since the time it takes
    // depends on the machine. The long limit only matters when it never happens.
    EXPECT_TRUE(WaitUntil([&] { return worker.timedStepThreads() == 1; }, 60000));
    // Stopped before the drain, so that no further tick arrives and the lists of frames and ticks
    // are complete when compared.
    timer.stop();
    Drain(&worker);
    const std::vector<uint32_t> shown = Frames(frames);
    // A window of ticks finds their period, a window of steps then decides.
    ASSERT_GE(shown.size(), 2 * CStepThreads::kWindow);
    EXPECT_EQ(shown.size(), static_cast<size_t>(ticks.count()));
    // Each frame follows the one before, with 29 followed by 0, as playback loops over the whole
    // recording here. A gap would mean that a frame was lost while the number of threads changed.
    for (size_t i = 1; i < shown.size(); ++i)
        ASSERT_EQ(shown[i], (shown[i - 1] + 1) % 30) << "frame " << i << " after the one before";

    // Stopped, the worker's next steps have all threads again.
    worker.Play(0);
    Drain(&worker);
    EXPECT_EQ(worker.timedStepThreads(), all);
}

TEST_F(WorkerTest, StepsNeverWrapAndStopPlayback)
{
    AddFakeRecording("step.rec", 10);
    Open("step.rec");
    // The recording goes on after frame 4 and looping is on, so a step from 4 could wrongly reach
    // either 5 or 0. Neither may happen.
    worker.SetBounds(0, 4, true);
    worker.JumpTo(4);
    worker.Play(1);
    Drain(&worker);
    QSignalSpy stopped(&worker, &DocumentModelWorker::stopped);
    QSignalSpy frames(&worker, &DocumentModelWorker::frameNumberChanged);

    worker.Step(1);
    Drain(&worker);
    EXPECT_EQ(stopped.count(), 1) << "a step while playing stops playback";
    EXPECT_EQ(frames.count(), 0) << "no step past the last frame of the bounds, loop or not";

    // From 4 the first step reaches 3. The second would reach 5, beyond the bound 4, and is
    // dropped rather than cut to 4; the third does not move. Frame 3 appearing at all shows that
    // steps waiting together are carried out one by one.
    worker.Step(-1);
    worker.Step(2);
    worker.Step(0);
    Drain(&worker);
    EXPECT_EQ(Frames(frames), (std::vector<uint32_t>{3}));
    // Still the one stop from before: playback had already ended, so these steps have nothing to
    // stop.
    EXPECT_EQ(stopped.count(), 1);
}

TEST_F(WorkerTest, BoundsAreOrderedAndHeldInsideTheRecording)
{
    AddFakeRecording("bounds.rec", 100);
    Open("bounds.rec");
    QSignalSpy bounds(&worker, &DocumentModelWorker::initPlayBounds);
    QSignalSpy frames(&worker, &DocumentModelWorker::frameNumberChanged);

    // The end 1000 is held to 99, the last of 100 frames. The current frame 0 now lies before the
    // start and moves to 3.
    worker.SetBounds(3, 1000, true);
    Drain(&worker);
    ASSERT_EQ(bounds.count(), 1);
    EXPECT_EQ(bounds.at(0).at(0).value<uint32_t>(), 3u);
    EXPECT_EQ(bounds.at(0).at(1).value<uint32_t>(), 99u);
    EXPECT_EQ(Frames(frames), (std::vector<uint32_t>{3})) << "the frame before the new start moves to it";

    // Bounds given in reverse are swapped to 3 and 10, not refused.
    worker.SetBounds(10, 3, true);
    Drain(&worker);
    ASSERT_EQ(bounds.count(), 2);
    EXPECT_EQ(bounds.at(1).at(0).value<uint32_t>(), 3u);
    EXPECT_EQ(bounds.at(1).at(1).value<uint32_t>(), 10u);
}

TEST_F(WorkerTest, OpenPushesTheRecordingAndRendersOnlyASingleFrame)
{
    AddFakeRecording("many.rec", 25);
    AddFakeRecording("single.rec", 1);
    QSignalSpy opened(&worker, &DocumentModelWorker::opened);
    QSignalSpy bounds(&worker, &DocumentModelWorker::initPlayBounds);
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);
    QSignalSpy units(&worker, &DocumentModelWorker::availableUnitsChanged);
    QSignalSpy modes(&worker, &DocumentModelWorker::availableScaleModesChanged);

    Open("many.rec");
    ASSERT_EQ(opened.count(), 1);
    EXPECT_EQ(worker.numFrames(), 25u);
    ASSERT_EQ(bounds.count(), 1);
    EXPECT_EQ(bounds.at(0).at(1).value<uint32_t>(), 24u);
    EXPECT_EQ(images.count(), 0) << "a recording of several frames waits for the first step";
    EXPECT_EQ(units.count(), 1);
    ASSERT_EQ(modes.count(), 1);
    const auto offered = modes.at(0).at(0).value<QList<zvk::ir::EScaleMode>>();
    EXPECT_EQ(offered, (QList<zvk::ir::EScaleMode>{zvk::ir::EScaleMode::LDX, zvk::ir::EScaleMode::APE,
                           zvk::ir::EScaleMode::PE, zvk::ir::EScaleMode::Linear, zvk::ir::EScaleMode::Custom}));

    // Created between the two opens, so it counts only the size sent for the second one. The spies
    // above run on, which is why opened reaches 2.
    QSignalSpy sizes(&worker, &DocumentModelWorker::imageSizeChanged);
    Open("single.rec");
    EXPECT_EQ(opened.count(), 2);
    ASSERT_EQ(images.count(), 1) << "a single frame is rendered by the open itself";
    const QImage image = images.at(0).at(0).value<QImage>();
    EXPECT_EQ(image.size(), QSize(kFixtureWidth, kFixtureHeight));
    EXPECT_EQ(image.format(), QImage::Format_RGB888);
    EXPECT_EQ(sizes.count(), 1);
}

TEST_F(WorkerTest, ARecordingThatCannotBeShownFailsToOpen)
{
    AddFakeRecording("empty.rec", 0);
    QSignalSpy failed(&worker, &DocumentModelWorker::openFailed);
    QSignalSpy opened(&worker, &DocumentModelWorker::opened);
    QSignalSpy bounds(&worker, &DocumentModelWorker::initPlayBounds);

    // Two different failures: a recording that exists but has no frames, and a name that is not
    // known. Each is announced once, and the worker is left without a recording.
    Open("empty.rec");
    Open("no-such-recording.rec");
    EXPECT_EQ(failed.count(), 2);
    EXPECT_EQ(opened.count(), 0);
    EXPECT_EQ(bounds.count(), 0) << "no state is pushed for a failed open";
    EXPECT_EQ(worker.numFrames(), 0u);

    // A tick without a recording does nothing.
    QSignalSpy images(&worker, &DocumentModelWorker::renderedImage);
    worker.Play(1);
    worker.QueueTick();
    Drain(&worker);
    EXPECT_EQ(images.count(), 0);
}

TEST_F(WorkerTest, CloseForgetsTheRecording)
{
    AddFakeRecording("close.rec", 5);
    Open("close.rec");
    QSignalSpy closed(&worker, &DocumentModelWorker::closed);
    worker.Close();
    Drain(&worker);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_EQ(worker.numFrames(), 0u);
}

TEST_F(WorkerTest, TheCursorReportsTheFinalFramesValueInsideTheFrameOnly)
{
    AddFakeRecording("cursor.rec", 5);
    Open("cursor.rec");
    worker.JumpTo(2);
    Drain(&worker);
    QSignalSpy values(&worker, &DocumentModelWorker::cursorValueChanged);
    // Only (3, 4) lies inside the frame. Columns and rows count from 0, so a row equal to the
    // height is the first one outside. The requests outside give no value at all, and they do not
    // displace the valid one waiting before them.
    worker.SetCursor(3, 4);
    worker.SetCursor(-1, 0);
    worker.SetCursor(0, kFixtureHeight);
    Drain(&worker);
    ASSERT_EQ(values.count(), 1);
    // The fake pixel is 100 + frame + x + 10 * y, here 100 + 2 + 3 + 40 = 145.
    EXPECT_DOUBLE_EQ(values.at(0).at(0).toDouble(), 100.0 + 2 + 3 + 40);
}

TEST_F(WorkerTest, ExtractionIsAnnouncedAsNotDone)
{
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    worker.Extract(QStringLiteral("/tmp/out.seq"), -1, 0, 1);
    EXPECT_EQ(done.count(), 0) << "the request runs on the worker, not on the caller";
    Drain(&worker);
    ASSERT_EQ(done.count(), 1);
    // The result is a refusal with a text, so whoever asked for the extraction is told and does
    // not wait for an answer.
    EXPECT_FALSE(done.at(0).at(0).toBool());
    EXPECT_FALSE(done.at(0).at(1).toString().isEmpty());
}

TEST_F(WorkerTest, GrabCopiesTheFinalFrame)
{
    AddFakeRecording("grab.rec", 3);
    Open("grab.rec");
    worker.JumpTo(1);
    Drain(&worker);
    QSignalSpy grabs(&worker, &DocumentModelWorker::imageGrabbed);
    worker.GrabImage();
    Drain(&worker);
    ASSERT_EQ(grabs.count(), 1);
    const auto grab = grabs.at(0).at(0).value<GrabbedImage>();
    ASSERT_NE(grab.data, nullptr);
    EXPECT_EQ(grab.width, static_cast<int32_t>(kFixtureWidth));
    EXPECT_EQ(grab.height, static_cast<int32_t>(kFixtureHeight));
    // A view into the pipeline's own image and not a copy, so it is used only while no request is
    // waiting that could change the frame.
    const zvk::TypedImageView final = worker.pipeline()->final();
    ASSERT_EQ(grab.type, static_cast<int32_t>(final.type));
    // Rows of the grabbed copy follow each other without padding, while those of the pipeline are
    // rowStride apart. Comparing row by row leaves any padding out.
    const uint64_t row = final.width * zvk::DataTypeWidth(final.type);
    for (uint64_t y = 0; y < final.height; ++y)
        EXPECT_EQ(std::memcmp(static_cast<const uint8_t*>(grab.data) + y * row,
                      static_cast<const uint8_t*>(final.data) + y * final.rowStride, row),
            0);
    // The signal hands over a raw buffer that the receiver owns, so it has to be released here
    // with the library's own Free.
    zvk::Free(grab.data);
}

}  // namespace
}  // namespace zvk::test
