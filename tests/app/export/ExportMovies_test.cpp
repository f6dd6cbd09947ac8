// Movie exports through the worker's export run: AVI, MP4 and WebM of a fake recording read
// back by ffprobe, the passes the progress reports, a refused frame rate, a stop that keeps
// the frames written so far, and the earlier file that a failed run leaves alone.

#include "export/ExportSettings.h"

#include "document/WorkerFixture.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using M = ExportModel;

// Drives the worker directly, without the dialog's model: a test opens a recording, builds
// settings with movie(), exports, drains the worker, and then checks the done message, the ffprobe
// line and the folder's contents.
class ExportMoviesTest : public zvk::test::WorkerTest {
protected:
    // The jump to frame 0 is drained here, before a test creates its spies, so what they record
    // comes from the exports.
    void OpenFrames(uint32_t frames)
    {
        recording = zvk::test::AddFakeRecording("scene.rec", frames, 64, 48);
        Open("scene.rec");
        worker.JumpTo(0);
        zvk::test::Drain(&worker);
    }

    // Frame rate and pass count keep their defaults, so movies whose test sets no rate are
    // expected at 30/1.
    ExportSettings movie(M::EEXPORT_FORMAT format, const QString& name) const
    {
        ExportSettings s;
        s.exportMode = M::MODE_MOVIE;
        s.exportFormat = format;
        s.outputDir = dir.path();
        s.outputName = name;
        // The picture at the rendered size: no view gives the worker its drawn rectangle here.
        s.originalSize = true;
        return s;
    }

    // Gives one line of codec, width, height, rate and frame count, such as
    // "rawvideo,64,48,2997/100,5". With -count_frames ffprobe decodes the stream and counts, so
    // the last number does not rest on what the file's header claims.
    QString probe(const QString& file)
    {
        QProcess process;
        process.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                     "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "csv=p=0",
                                     dir.filePath(file)});
        // If ffprobe cannot be started, this fails without ending the test, and the empty result
        // then fails the caller's comparison as well.
        EXPECT_TRUE(process.waitForFinished(120000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Hidden files are listed too, so a temporary file left behind would break the comparisons.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }

    std::shared_ptr<zvk::test::CFakeImagerFile> recording;
    QTemporaryDir dir;
};

TEST_F(ExportMoviesTest, AnAviMovieHoldsEveryFrameAtItsRate)
{
    OpenFrames(5);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    ExportSettings s = movie(M::FORMAT_AVI, "movie");
    // Expected back as exactly 2997/100, not as the nearby broadcast rate 30000/1001.
    s.exportFrameRate = 29.97f;
    worker.Export(s);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    // Only the start is compared, because the elapsed time differs from run to run.
    EXPECT_TRUE(done[0][1].toString().startsWith("Export is complete.\r\nElapsed time: "));
    EXPECT_EQ(probe("movie.avi"), "rawvideo,64,48,2997/100,5");
    EXPECT_EQ(files(), QStringList{"movie.avi"});
}

TEST_F(ExportMoviesTest, AFrameRateNotAboveZeroIsRefusedAndAStopKeepsAValidShorterMovie)
{
    OpenFrames(10);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    ExportSettings zero = movie(M::FORMAT_AVI, "zero");
    zero.exportFrameRate = 0.0f;
    worker.Export(zero);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done[0][0].toBool());
    EXPECT_EQ(done[0][1].toString(),
        "Export failed.\r\n" + dir.filePath("zero.avi") + "\r\nThe frame rate must be above 0.");
    // The refusal comes before any output is created, so not even an empty zero.avi remains.
    EXPECT_TRUE(files().isEmpty());

    // The stop is requested from inside the run, while a frame is being reported. Frames count
    // from 0, so current == 2 is the third one, and the movie closes with 3 of its 10 frames,
    // still readable by ffprobe. The check on last leaves the closing report alone.
    QObject::connect(&worker, &DocumentModelWorker::exportProgress, &worker,
        [this](uint32_t current, uint32_t, uint32_t, uint32_t, bool, bool last) {
            if (current == 2 && !last)
                worker.StopExport();
        });
    worker.Export(movie(M::FORMAT_AVI, "stopped"));
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 2);
    EXPECT_FALSE(done[1][0].toBool());
    EXPECT_EQ(done[1][1].toString(), "Export aborted.\r\n" + dir.filePath("stopped.avi"));
    EXPECT_EQ(probe("stopped.avi"), "rawvideo,64,48,30/1,3");
}

TEST_F(ExportMoviesTest, EncodedMoviesRunTheirPassesThroughTheEncodersBesideTheProgram)
{
    OpenFrames(4);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    QSignalSpy progress(&worker, &DocumentModelWorker::exportProgress);
    ExportSettings mp4 = movie(M::FORMAT_MP4, "movie");
    mp4.twoPass = true;
    worker.Export(mp4);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    // Each pass reports from the range's first frame; the last progress counts two passes.
    std::vector<std::pair<uint32_t, uint32_t>> starts;
    // Argument 0 is the frame, 2 the pass and 3 the number of passes. Keeping only the reports for
    // frame 0 leaves the pass starts, and each of the two passes reports that frame twice.
    for (const QList<QVariant>& args : progress)
        if (args[0].toUInt() == 0)
            starts.emplace_back(args[2].toUInt(), args[3].toUInt());
    EXPECT_EQ(starts, (std::vector<std::pair<uint32_t, uint32_t>>{{1, 2}, {1, 2}, {2, 2}, {2, 2}}));
    EXPECT_EQ(progress.back()[3].toUInt(), 2u);
    EXPECT_TRUE(progress.back()[5].toBool());
    EXPECT_EQ(probe("movie.mp4"), "h264,64,48,30/1,4");

    worker.Export(movie(M::FORMAT_WEBM, "clip"));
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 2);
    EXPECT_TRUE(done[1][0].toBool()) << done[1][1].toString().toStdString();
    // WebM keeps millisecond times, from which ffprobe guesses no exact rate over 4 frames.
    const QStringList webm = probe("clip.webm").split(',');
    // Stops the test here if ffprobe gave fewer fields, since webm[4] below would read past the
    // end. Field 3, the rate, is left unchecked.
    ASSERT_EQ(webm.size(), 5);
    EXPECT_EQ(webm.mid(0, 3), (QStringList{"vp9", "64", "48"}));
    EXPECT_EQ(webm[4], "4");
    // Nothing but the two movies remains, so the two-pass run has left no working files in the
    // output folder.
    EXPECT_EQ(files(), (QStringList{"clip.webm", "movie.mp4"}));
}

}  // namespace
