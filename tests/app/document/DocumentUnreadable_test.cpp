// Frames the reader cannot deliver: playing over a gap of unreadable frames, the requests
// that would draw or measure such a frame again, and every format make-sample writes cut
// short, opened as a document and compared frame by frame with what its reader delivers.

#include "WorkerFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/ReduceObject.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace zvk::test {
namespace {

// Gathers what the worker emits for one step, so a test can ask "was anything drawn or measured?"
// in one call. The spies record from construction on, so create the object after the set-up has
// been drained; otherwise signals of the open or of an earlier jump are counted too.
struct SFrameSignals {
    explicit SFrameSignals(DocumentModelWorker& worker)
        : images(&worker, &DocumentModelWorker::renderedImage),
          unreadable(&worker, &DocumentModelWorker::frameUnreadableChanged),
          stats(&worker, &DocumentModelWorker::statsUpdated),
          scale(&worker, &DocumentModelWorker::scaleUpdated),
          cursor(&worker, &DocumentModelWorker::cursorValueChanged),
          range(&worker, &DocumentModelWorker::imageRangeUpdated),
          frames(&worker, &DocumentModelWorker::frameNumberChanged)
    {
    }
    // Called between steps so that each count stands for a single frame. A signal added to this
    // struct must join the list here as well, or its count runs on from step to step.
    void clear()
    {
        for (QSignalSpy* spy : {&images, &unreadable, &stats, &scale, &cursor, &range, &frames})
            spy->clear();
    }
    /// Nothing measured or drawn reached the interface.
    bool nothingOfTheFrame() const
    {
        // The frame number and the unreadable reports are left out of the test: a frame that fails
        // still moves the number and is still reported.
        return images.isEmpty() && stats.isEmpty() && scale.isEmpty() && cursor.isEmpty() && range.isEmpty();
    }
    /// The unreadable-frame reports, as the frames they name.
    std::vector<uint32_t> reported(bool unreadableState) const
    {
        // Argument 0 of the signal is the state and argument 1 the frame. After the calls (true,
        // 5) and (false, 10), reported(true) gives {5} and reported(false) gives {10}.
        std::vector<uint32_t> out;
        for (const QList<QVariant>& call : unreadable)
            if (call.at(0).toBool() == unreadableState)
                out.push_back(call.at(1).value<uint32_t>());
        return out;
    }

    QSignalSpy images, unreadable, stats, scale, cursor, range, frames;
};

// The gap is either frames whose read fails, or frames whose read succeeds but whose rows,
// left to the reduction, never arrive (a file cut short after the frame was begun): the
// user sees the same in both.
TEST_F(WorkerTest, PlayingOverUnreadableFramesShowsOnlyTheFramesReadAndReportsTheOthers)
{
    for (const bool rowsLater : {false, true}) {
        SCOPED_TRACE(rowsLater ? "rows that do not arrive" : "reads that fail");
        const std::string name = rowsLater ? "rowgap.rec" : "gap.rec";
        auto recording = AddFakeRecording(name, 20);
        // Both ends belong to the gap, so 5 of the 20 frames fail and 15 remain. Frames 0 and 19
        // stay readable; a recording that can deliver neither its first nor its last frame would
        // be refused at the open.
        const auto gap = [](unsigned f) { return f >= 5 && f <= 9; };
        if (rowsLater) {
            recording->at(0).deferRows = true;
            recording->at(0).faults.rowsIf = gap;
        } else {
            recording->at(0).faults.framesIf = gap;
        }
        Open(name);
        // Without looping, the inclusive end 19 is the last frame playback can reach, so the run
        // below covers each frame once and does not wrap.
        worker.SetBounds(0, 19, false);
        Drain(&worker);

        // The log lines are checked through standard output, so console printing has to be on
        // while the capture runs. It is switched off again after the capture to keep the other
        // tests quiet.
        zvk::logger().setPrintConsole(true);
        testing::internal::CaptureStdout();
        // Made before the jump to the first frame, because the signals of that jump are what step
        // 0 checks.
        SFrameSignals seen(worker);
        QSignalSpy ticks(&worker, &DocumentModelWorker::tickChanged);
        QSignalSpy stopped(&worker, &DocumentModelWorker::stopped);
        int pictures = 0;
        std::vector<uint32_t> shown;
        worker.JumpToFirst();
        Drain(&worker);
        worker.Play(1);
        // Step 0 looks at the frame shown by the jump, and steps 1 to 19 each post one tick. That
        // makes 20 frames but 19 ticks, the number expected after the loop.
        for (uint32_t step = 0; step < 20; ++step) {
            if (step > 0) {
                // Each tick is drained before the next is posted. Ticks that wait together are
                // merged into one, and frames would then be missing from the sequence.
                worker.QueueTick();
                Drain(&worker);
            }
            const uint32_t frame = step;
            SCOPED_TRACE(frame);
            ASSERT_EQ(seen.frames.count(), 1);
            shown.push_back(seen.frames.at(0).at(0).value<uint32_t>());
            const bool gap = frame >= 5 && frame <= 9;
            // Every frame of the gap is reported by its own number, not just the first one, so the
            // interface can name the frame it stands on.
            EXPECT_EQ(seen.reported(true), gap ? std::vector<uint32_t>{frame} : std::vector<uint32_t>{});
            if (gap) {
                EXPECT_TRUE(seen.nothingOfTheFrame()) << "an unreadable frame is neither measured nor drawn";
            } else {
                EXPECT_EQ(seen.images.count(), 1);
                EXPECT_FALSE(seen.stats.isEmpty());
                // The readable state is announced only where it changes. Frame 10 follows the
                // failed frame 9 and is reported; frames 11 to 19 follow a good frame and are not.
                EXPECT_EQ(seen.reported(false), frame == 10 ? std::vector<uint32_t>{10} : std::vector<uint32_t>{})
                    << "the first frame read after the gap ends it";
            }
            pictures += static_cast<int>(seen.images.count());
            seen.clear();
        }
        const std::string log = testing::internal::GetCapturedStdout();
        zvk::logger().setPrintConsole(false);
        EXPECT_EQ(pictures, 15);
        EXPECT_EQ(shown, (std::vector<uint32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19}))
            << "the frame number shown is the one read or the one that failed";
        EXPECT_EQ(ticks.count(), 19) << "playback steps on over the frames it cannot show";
        // The 19 ticks lead from frame 0 exactly to the bound 19. Only a further tick would have
        // no frame to go to and would stop playback.
        EXPECT_EQ(stopped.count(), 0);
        for (uint32_t f = 5; f <= 9; ++f) {
            // Numbered from 1, as the playback bar shows frames.
            const std::string line = "Frame " + std::to_string(f + 1) + " of " + name + " cannot be read";
            // For f = 5 in the first pass the text searched for is "Frame 6 of gap.rec cannot be
            // read".
            const size_t first = log.find(line);
            EXPECT_NE(first, std::string::npos) << log;
            // Searching on from the character after the first hit finds a second copy of the line.
            // If there was no first hit, npos + 1 wraps to 0 and the whole log is searched again
            // without result, so only the check above fails.
            EXPECT_EQ(log.find(line, first + 1), std::string::npos) << "logged once: " << log;
        }
        // The same worker opens the next recording in the second pass, so playback is ended first.
        worker.Play(0);
        Drain(&worker);
    }
}

TEST_F(WorkerTest, AnUnreadableCurrentFrameIsNeitherRedrawnMeasuredNorCopied)
{
    auto recording = AddFakeRecording("redraw.rec", 10);
    // Only frame 6 fails. Frame 2 is shown first, which gives the worker a good picture and good
    // values that a later request could wrongly bring back for frame 6.
    recording->at(0).faults.frameAt = 6;
    Open("redraw.rec");
    worker.JumpTo(2);
    Drain(&worker);
    QSignalSpy grabs(&worker, &DocumentModelWorker::imageGrabbed);
    auto profile = LineProfileDataPtr::create();
    worker.AddLineProfileData(profile);
    Drain(&worker);
    // The profile is shared with the worker. Filling it by hand with two values makes the later
    // check meaningful: the list can only be empty if the failed frame cleared it.
    profile->values = {1.0f, 2.0f};
    QSignalSpy profiles(&worker, &DocumentModelWorker::lineProfileUpdated);
    worker.JumpTo(6);
    Drain(&worker);
    // The update is still sent once for the failed frame; without it a plot would go on showing
    // the values of the frame before.
    EXPECT_EQ(profiles.count(), 1);
    EXPECT_TRUE(profile->values.isEmpty()) << "a plot of the frame has no values";

    // Created after the jump to frame 6, so that only the answers to the requests below are
    // counted.
    SFrameSignals seen(worker);
    // On a readable frame these requests redraw, measure or copy. They are posted in one go and
    // drained once, and the checks that follow cover them together.
    worker.setShowSaturationColors(false);
    worker.SetCursor(1, 1);
    worker.SetLevelAndSpan(zvk::ir::ELevelAndSpan::Manual, 100.0, 200.0);
    worker.SetUnit(zvk::COUNTS, zvk::Celsius);
    worker.GrabImage();
    worker.Play(0);
    worker.QueueTick();
    Drain(&worker);
    EXPECT_TRUE(seen.nothingOfTheFrame());
    EXPECT_EQ(grabs.count(), 0) << "no copy of a frame that is not there";

    // A recording opened after the failure starts without it.
    AddFakeRecording("next.rec", 3);
    Open("next.rec");
    // The open itself withdraws the unreadable state and names frame 0. The spies were not cleared
    // since the failure, so this also shows that none of the requests above withdrew it.
    EXPECT_EQ(seen.reported(false), (std::vector<uint32_t>{0}));
    worker.JumpTo(1);
    Drain(&worker);
    EXPECT_EQ(seen.images.count(), 1);
}

TEST_F(WorkerTest, ARecordingWhoseFirstAndLastFramesCannotBeReadIsRefused)
{
    struct SCase {
        const char* name;
        std::function<bool(unsigned)> unreadable;
        bool opens;
    };
    // With 8 frames the ends are 0 and 7. In the second case frames 1 to 6 would read well and the
    // recording is refused all the same: the two ends decide, and one readable end is enough.
    const SCase cases[] = {
        {"every frame", [](unsigned) { return true; }, false},
        {"only the first and the last", [](unsigned f) { return f == 0 || f == 7; }, false},
        {"the first: the last still reads", [](unsigned f) { return f == 0; }, true},
        {"the last: the first still reads", [](unsigned f) { return f == 7; }, true},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto recording = AddFakeRecording("refuse.rec", 8);
        // Set before the open, because the open already tries to read frames.
        recording->at(0).faults.framesIf = c.unreadable;
        // New spies for each case start at zero, although the worker is the same throughout.
        QSignalSpy failed(&worker, &DocumentModelWorker::openFailed);
        QSignalSpy opened(&worker, &DocumentModelWorker::opened);
        QSignalSpy bounds(&worker, &DocumentModelWorker::initPlayBounds);
        Open("refuse.rec");
        EXPECT_EQ(opened.count(), c.opens ? 1 : 0);
        EXPECT_EQ(failed.count(), c.opens ? 0 : 1);
        EXPECT_EQ(bounds.count(), c.opens ? 1 : 0) << "a refused recording pushes no state";
        EXPECT_EQ(worker.numFrames(), c.opens ? 8u : 0u);
    }
}

// ---- Every format make-sample writes, cut short ---------------------------------------------

constexpr int kSampleFrames = 3;
// 655360 bytes, for 640 by 512 pixels of two bytes. The places where the samples are cut are
// derived from it.
constexpr qint64 kFrameBytes = 640 * 512 * 2;

// The name serves both as the format argument of the sample program and as the folder of the
// sample. Several formats share the suffix "seq", so only the folder keeps their files apart.
struct SFormat {
    const char* name;
    const char* suffix;
};

// What the format's own reader answers for each frame of `path`: an empty list when it
// does not open.
std::vector<bool> ReaderDelivers(const std::string& path)
{
    std::vector<bool> delivered;
    // Opened with the flags of the pipeline, so that this answer and the document's rest on the
    // same way of reading the file.
    auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path, zvk::ir::CPipeline::kOpenFlags);
    zvk::file::IImagerFileStream* stream = file ? file->stream(0) : nullptr;
    if (!stream)
        return delivered;
    zvk::TypedImage image;
    // One buffer serves all frames, since only the success of the read matters here. A failed
    // allocation gives an empty list too, which the caller takes as "no readable frame".
    if (!image.Allocate(stream->dataType(), stream->width(), stream->height()))
        return delivered;
    // The count is the one the reader states for the cut file. Frames it counts but cannot deliver
    // get a false entry, so the list is as long as that count.
    for (unsigned f = 0; f < stream->numFrames(); ++f) {
        uint8_t preset = 0;
        zvk::reduce::CReduceObjectArray records;
        delivered.push_back(stream->GetFrame(image.view(), f, preset, records));
    }
    return delivered;
}

// Copies the first `bytes` of `sample` to `cut`, with the side files that share the
// sample's stem copied whole beside it under the cut's stem.
bool CutSample(const QString& sample, const QString& cut, qint64 bytes)
{
    QFile in(sample);
    QFile out(cut);
    // A sample shorter than the requested length yields fewer bytes than asked for, and the
    // comparison then fails instead of passing an uncut copy off as a cut one.
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::WriteOnly) || out.write(in.read(bytes)) != bytes)
        return false;
    const QFileInfo from(sample), to(cut);
    const QStringList siblings = from.dir().entryList({from.completeBaseName() + ".*"}, QDir::Files);
    for (const QString& name : siblings) {
        // The sample matches its own pattern. Its target name would be that of the cut file, which
        // exists by now, and QFile::copy does not overwrite: the whole function would fail.
        if (name == from.fileName())
            continue;
        const QString target = to.dir().filePath(to.completeBaseName() + "." + QFileInfo(name).suffix());
        if (!QFile::copy(from.dir().filePath(name), target))
            return false;
    }
    return true;
}

TEST_F(WorkerTest, EveryWrittenFormatCutShortOpensWithOnlyItsReadableFramesOrNotAtAll)
{
    const SFormat formats[] = {{"FITS", "fts"}, {"ATS", "ats"}, {"PTW", "ptw"}, {"SEQ-IDG", "seq"},
        {"SEQ-AFF-ZQM", "seq"}, {"SEQ-AIDI", "seq"}, {"SEQ-VFF", "seq"}, {"SFMOV", "sfmov"}};
    // In bytes: 3000, 327680 and 983040. Counted in plain pixel data, the first ends early in
    // frame 0, the second halfway through frame 0 and the third halfway through frame 1.
    const qint64 cuts[] = {3000, kFrameBytes / 2, kFrameBytes * 3 / 2};
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    // Eight formats with three cuts make 24 documents. The two counters keep the test from passing
    // when every one of them is simply refused.
    int opened = 0;
    int unreadableSeen = 0;
    for (const SFormat& format : formats) {
        const QString stem = QString::fromLatin1(format.name);
        const QString sample = folder.filePath(stem + "/sample." + format.suffix);
        ASSERT_TRUE(QDir(folder.path()).mkpath(stem));
        // The call waits for the program to end. A program that cannot be started or that crashes
        // gives a negative result, so 0 stands for a finished sample.
        ASSERT_EQ(QProcess::execute(QStringLiteral(ZVK_MAKE_SAMPLE),
                      {sample, "--format", stem, "--frames", QString::number(kSampleFrames)}),
            0)
            << format.name;
        for (const qint64 bytes : cuts) {
            const QString cut = folder.filePath(stem + QString("/cut%1.").arg(bytes) + format.suffix);
            const std::string where = std::string(format.name) + " cut at " + std::to_string(bytes) + " bytes";
            SCOPED_TRACE(where);
            ASSERT_TRUE(CutSample(sample, cut, bytes));
            // The expected outcome is taken from the reader before the document opens the same
            // file, so no frame list has to be written down for each format.
            const std::vector<bool> delivered = ReaderDelivers(cut.toStdString());

            QSignalSpy failed(&worker, &DocumentModelWorker::openFailed);
            Open(cut.toStdString());
            const bool anyReadable = std::find(delivered.begin(), delivered.end(), true) != delivered.end();
            if (!anyReadable) {
                EXPECT_EQ(failed.count(), 1) << "a recording without a readable frame is refused";
                continue;
            }
            ASSERT_EQ(failed.count(), 0);
            ++opened;
            // Frames that the reader counts but refuses stay part of the document; they are
            // reported when reached and not dropped from the count.
            EXPECT_EQ(worker.numFrames(), delivered.size());
            EXPECT_LE(delivered.size(), static_cast<size_t>(kSampleFrames));
            worker.Play(0);
            for (uint32_t f = 0; f < delivered.size(); ++f) {
                SCOPED_TRACE(f);
                // From another frame, so that every jump reads.
                worker.JumpTo(f == 0 ? 1 : 0);
                // Drained before the jump under test: two jumps waiting together are merged, and
                // the jump away would be lost.
                Drain(&worker);
                SFrameSignals seen(worker);
                worker.JumpTo(f);
                Drain(&worker);
                if (delivered[f]) {
                    EXPECT_EQ(seen.images.count(), 1) << "a frame read is drawn";
                    EXPECT_TRUE(seen.reported(true).empty());
                } else {
                    ++unreadableSeen;
                    EXPECT_EQ(seen.reported(true), std::vector<uint32_t>{f});
                    EXPECT_TRUE(seen.nothingOfTheFrame()) << "never a picture for a frame the reader refused";
                }
            }
        }
    }
    // The table holds both outcomes: documents that open on a part of their frames, and
    // frames inside them that the reader refuses.
    EXPECT_GE(opened, 4);
    EXPECT_GE(unreadableSeen, 1);
}

}  // namespace
}  // namespace zvk::test
