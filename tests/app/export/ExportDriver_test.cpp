// The export run on the worker: the progress it reports, the frames and bounds it visits,
// stopping (which a later request never undoes), the messages of each outcome, the data
// formats it writes as outside readers see them (scaled samples clipped at both ends, CSV
// headers whose recording texts stay one field), and movies in AVI, MP4 and WebM read back
// by ffprobe.

#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"

#include "OstrixApplication.h"
#include "RunPython.h"
#include "document/WorkerFixture.h"

#include "../../core/FsTestSupport.h"
#include "zvk/Log.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using exporttest::python;
using M = ExportTypes;

// Runs exports on the worker and checks what comes out: the signals it emits, the messages it ends
// with and the files it leaves in a temporary folder. A test opens a fake recording, attaches its
// signal spies, queues requests with Export and then calls Drain, during which the queued work is
// carried out. Spies have to exist before the Drain whose signals they count, and files are looked
// at after it. The written files are judged by other programs, such as Python or ffprobe, so an
// error shared by writer and reader cannot hide.
class ExportDriverTest : public zvk::test::WorkerTest {
protected:
    // Leaves the worker with a recording of 64 by 48 pixels open and frame 0 current. The fake is
    // registered before Open, which asks for it by the same name, and the Drain finishes the
    // opening so that later spies don't record its signals.
    void OpenFrames(uint32_t frames)
    {
        recording = zvk::test::AddFakeRecording("scene.rec", frames, 64, 48);
        Open("scene.rec");
        worker.JumpTo(0);
        zvk::test::Drain(&worker);
    }

    // Gives the smallest valid request; tests change single fields on the copy they receive. With
    // the name "run", a sequence writes run_0.png, run_1.png and so on, while a single image or a
    // movie writes one file such as run.csv.
    ExportSettings settings(M::EEXPORT_MODE mode, M::EEXPORT_FORMAT format) const
    {
        ExportSettings s;
        s.exportMode = mode;
        s.exportFormat = format;
        s.outputDir = dir.path();
        s.outputName = "run";
        return s;
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

    // Kept so that a test can still change the fake after it is opened, for example to make one
    // frame unreadable between two exports.
    std::shared_ptr<zvk::test::CFakeImagerFile> recording;
    QTemporaryDir dir;
};

using Progress = std::tuple<uint32_t, uint32_t, bool>;

// Reduces each recorded signal to current, total and last. The arguments between them, among which
// are the pass and the number of passes, are dropped here, and the movie test reads those from the
// spy directly.
std::vector<Progress> progressOf(const QSignalSpy& spy)
{
    std::vector<Progress> out;
    for (const QList<QVariant>& args : spy)
        out.emplace_back(args[0].toUInt(), args[1].toUInt(), args[5].toBool());
    return out;
}

TEST_F(ExportDriverTest, ASequenceReportsEachFrameAndWritesOneFilePerFrame)
{
    OpenFrames(3);
    QSignalSpy progress(&worker, &DocumentModelWorker::exportProgress);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    QSignalSpy exporting(&worker, &DocumentModelWorker::isExportingChanged);
    ExportSettings s = settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG_DATA_COUNTS);
    s.exportStats = true;
    worker.Export(s);
    // Export only queues the work, but the state is already on when it returns; the run itself
    // happens in the Drain below.
    EXPECT_TRUE(worker.isExporting());
    zvk::test::Drain(&worker);

    EXPECT_FALSE(worker.isExporting());
    // Two changes, on and off: the state must not flicker between the frames of one run.
    EXPECT_EQ(exporting.size(), 2);
    // The run announces itself with 0 of 3 before the first frame reports 0 as well, so the pair
    // at the start is expected. The closing report is the one with current equal to total and the
    // last flag set, which makes five signals for three frames.
    EXPECT_EQ(progressOf(progress),
        (std::vector<Progress>{{0, 3, false}, {0, 3, false}, {1, 3, false}, {2, 3, false}, {3, 3, true}}));
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0][0].toBool());
    EXPECT_EQ(done[0][1].toString(), "Export is complete.\r\n" + dir.filePath("run_*.png"));
    // The listing is sorted by name, and a space sorts before a dot, so each statistics file comes
    // ahead of its picture.
    EXPECT_EQ(files(), (QStringList{"run_0 - Stats.txt", "run_0.png", "run_1 - Stats.txt", "run_1.png",
                           "run_2 - Stats.txt", "run_2.png"}));

    // Frame 1 holds 101 + x + 10 y.
    QProcess python;
    // The largest sample of this frame is 101 + 63 + 470 = 634, which does not fit in 8 bits, so a
    // picture reduced to display levels would fail the comparison. The samples are widened to
    // int64 to compare as plain integers.
    python.start("/usr/bin/python3", {"-c",
        "import sys,numpy as np\nfrom PIL import Image\n"
        "a=np.array(Image.open(sys.argv[1])).astype(np.int64)\n"
        "y,x=np.mgrid[0:48,0:64]\nprint(a.shape,(a==101+x+10*y).all())\n",
        dir.filePath("run_1.png")});
    ASSERT_TRUE(python.waitForFinished(60000));
    EXPECT_EQ(QString::fromUtf8(python.readAllStandardOutput()).trimmed(), "(48, 64) True")
        << python.readAllStandardError().toStdString();
}

TEST_F(ExportDriverTest, PlayBoundsLimitTheFramesAndCountFromTheFirstBound)
{
    OpenFrames(30);
    // Both bounds are inclusive: 10 to 19 is ten frames.
    worker.SetBounds(10, 19, false);
    zvk::test::Drain(&worker);
    QSignalSpy progress(&worker, &DocumentModelWorker::exportProgress);
    ExportSettings s = settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_CSV);
    s.restrictToBounds = true;
    worker.Export(s);
    zvk::test::Drain(&worker);
    const std::vector<Progress> seen = progressOf(progress);
    // One opening report, ten for the frames and one closing report. The size is asserted first
    // because the loop below indexes up to seen[10].
    ASSERT_EQ(seen.size(), 12u);
    for (uint32_t i = 0; i < 10; ++i)
        EXPECT_EQ(seen[i + 1], Progress(i, 10, false));
    EXPECT_EQ(seen.back(), Progress(10, 10, true));
    // Progress counts from 0 within the bounds, but file names keep the frame's index in the
    // recording: the first report is 0 of 10 and the first file is run_10.csv.
    QStringList expected;
    for (int f = 10; f < 20; ++f)
        expected << QString("run_%1.csv").arg(f);
    expected.sort();
    EXPECT_EQ(files(), expected);
}

TEST_F(ExportDriverTest, AStopEndsTheSequenceAndALaterRequestDoesNotUndoIt)
{
    OpenFrames(10);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    // Stop once the third frame is written; the stop comes while a second request waits.
    QObject::connect(&worker, &DocumentModelWorker::exportProgress, &worker,
        [this](uint32_t current, uint32_t, uint32_t, uint32_t, bool, bool last) {
            if (current == 2 && !last)
                worker.StopExport();
        });
    worker.Export(settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG_DATA_SCALED));
    zvk::test::Drain(&worker);
    // A stopped run still ends with exactly one exportDone, marked as not successful. The frame
    // that reported 2 is completed, so three whole files remain and nothing of the other seven.
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done[0][0].toBool());
    EXPECT_EQ(done[0][1].toString(), "Export aborted.\r\n" + dir.filePath("run_*.png"));
    EXPECT_EQ(files(), (QStringList{"run_0.png", "run_1.png", "run_2.png"}));

    // The worker is the context object of the lambda above, so naming it as receiver removes that
    // connection, and the stop can't fire again in the runs below.
    QObject::disconnect(&worker, &DocumentModelWorker::exportProgress, &worker, nullptr);
    // Clears the three pictures by removing the folder, then makes it again under the same path,
    // which QTemporaryDir still deletes at the end.
    QDir(dir.path()).removeRecursively();
    ASSERT_TRUE(QDir().mkpath(dir.path()));
    worker.Export(settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_CSV));
    // The stop arrives before the queued run has started, and then another request is queued
    // behind it. The stop must stick to the first request only: if a new Export cleared a shared
    // stop flag, the first run would go on and write all its files.
    worker.StopExport();
    ExportSettings second = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_CSV);
    second.outputName = "second";
    worker.Export(second);
    // True although the first request is already stopped, because the second one is still waiting.
    EXPECT_TRUE(worker.isExporting());
    zvk::test::Drain(&worker);
    // One result from the first part of the test plus one for each of the two requests here,
    // delivered in the order they were queued.
    ASSERT_EQ(done.size(), 3);
    EXPECT_EQ(done[1][1].toString(), "Export aborted.\r\n" + dir.filePath("run_*.csv"));
    EXPECT_TRUE(done[2][0].toBool());
    EXPECT_EQ(done[2][1].toString(), "Export is complete.\r\n" + dir.filePath("second.csv"));
    EXPECT_FALSE(worker.isExporting());
}

TEST_F(ExportDriverTest, RunsThatWriteNothingFailWithTheirMessage)
{
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    QSignalSpy progress(&worker, &DocumentModelWorker::exportProgress);
    // Nothing open: no frame to visit.
    worker.Export(settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA));
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_FALSE(done[0][0].toBool());
    EXPECT_EQ(done[0][1].toString(), "Export failed.\r\n" + dir.filePath("run_*.tif"));

    OpenFrames(4);
    // Frame index 2 can't be read. The run ends there as failed and not as aborted, and the files
    // of frames 0 and 1 stay on disk.
    recording->at(0).faults.frameAt = 2;
    worker.Export(settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA));
    progress.clear();
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 2);
    EXPECT_EQ(done[1][1].toString(), "Export failed.\r\n" + dir.filePath("run_*.tif"));
    EXPECT_EQ(files(), (QStringList{"run_0.tif", "run_1.tif"}));

    // Empties the spy so that the check at the end covers the three refused requests alone.
    progress.clear();
    // Three requests whose mode and format don't go together: a movie in a still format, a still
    // in a movie format, and a value given by number. Each is refused before any progress is
    // reported, and the message carries no path.
    worker.Export(settings(M::MODE_MOVIE, M::FORMAT_BMP));
    worker.Export(settings(M::MODE_CURRENT_IMAGE, M::FORMAT_MP4));
    worker.Export(settings(M::MODE_CURRENT_IMAGE, static_cast<M::EEXPORT_FORMAT>(15)));
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 5);
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(done[i][1].toString(), "Export aborted, unrecognized format.");
    EXPECT_TRUE(progress.isEmpty());
}

// A frame whose rows, left to the reduction, never arrive ends the run as a frame that
// cannot be read does, with the frames before it written and its log line.
TEST_F(ExportDriverTest, AFrameWhoseRowsDoNotArriveFailsTheRunAsAnUnreadableOne)
{
    OpenFrames(4);
    recording->at(0).deferRows = true;
    // The predicate picks the frames whose rows fail to arrive, here index 2 alone, so that frames
    // 0 and 1 pass through the same deferred path and succeed.
    recording->at(0).faults.rowsIf = [](unsigned f) { return f == 2; };
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    zvk::logger().setPrintConsole(true);
    testing::internal::CaptureStdout();
    worker.Export(settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_TIFF_DATA));
    zvk::test::Drain(&worker);
    // Ends the capture before any assertion that could leave the test early, so the output of
    // later tests is not swallowed.
    const std::string log = testing::internal::GetCapturedStdout();
    zvk::logger().setPrintConsole(false);
    ASSERT_EQ(done.size(), 1);
    EXPECT_EQ(done[0][1].toString(), "Export failed.\r\n" + dir.filePath("run_*.tif"));
    EXPECT_EQ(files(), (QStringList{"run_0.tif", "run_1.tif"}));
    // The log counts frames from 1, so index 2 appears as frame 3, while the file names count from
    // 0.
    EXPECT_NE(log.find("Export: frame 3 of "), std::string::npos) << log;
}

// An encoder process connected to the worker's two slots: a program that cannot start and
// one that ends with code 3 each give their line in the process log, through the
// application's message handler.
TEST_F(ExportDriverTest, TheEncoderSlotsLogTheProcessNotifications)
{
    // Installing a handler returns the previous one, so this pair of calls reads the current
    // handler and puts it straight back. It is restored after the run, since the handler is global
    // to the process.
    const QtMessageHandler before = qInstallMessageHandler(nullptr);
    qInstallMessageHandler(before);
    installMessageHandler();
    const std::string log = zvk::test::LogDuring([&] {
        QProcess missing;
        QObject::connect(&missing, &QProcess::errorOccurred, &worker, &DocumentModelWorker::exportError);
        missing.start(dir.filePath("no-such-encoder"), {});
        EXPECT_FALSE(missing.waitForStarted(30000));
        QProcess failing;
        QObject::connect(&failing, &QProcess::finished, &worker, &DocumentModelWorker::exportExit);
        failing.start("/bin/sh", {"-c", "exit 3"});
        EXPECT_TRUE(failing.waitForFinished(30000));
    });
    qInstallMessageHandler(before);
    EXPECT_NE(log.find("Movie Export >> QProcess::errorOccurred( QProcess::FailedToStart )"), std::string::npos)
        << log;
    // A nonzero code still counts as NormalExit, because the shell ended by itself; CrashExit is
    // for a process that was killed or crashed. The code is therefore the only sign of failure in
    // this line.
    EXPECT_NE(log.find("Movie Export >> QProcess::finished( 3 , QProcess::NormalExit )"), std::string::npos) << log;
}

TEST_F(ExportDriverTest, TheCurrentImageAndADataMovieAreWrittenWhole)
{
    OpenFrames(3);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    ExportSettings csv = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_CSV);
    csv.includeHeader = true;
    // Neither folder exists yet; the run has to create the whole path.
    csv.outputDir = dir.filePath("new/folder");
    worker.Export(csv);
    ExportSettings movie = settings(M::MODE_MOVIE, M::FORMAT_TIFF_DATA_COUNTS);
    movie.snapshot = true;
    // Attached after the CSV request is queued but before the Drain. The single entry expected
    // below comes from the movie, the only request with snapshot set.
    QSignalSpy snapshot(&worker, &DocumentModelWorker::snapshotSaved);
    worker.Export(movie);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 2);
    EXPECT_EQ(done[0][1].toString(), "Export is complete.\r\n" + dir.filePath("new/folder/run.csv"));
    QFile text(dir.filePath("new/folder/run.csv"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    const QByteArray body = text.readAll();
    EXPECT_TRUE(body.startsWith("Filename = scene.rec\r\nUnits = Counts\r\n")) << body.toStdString();
    // An empty line parts the header from the data. Frame 0 starts with 100 at x = 0 and 101 at x
    // = 1, written with six decimals.
    EXPECT_TRUE(body.contains("\r\n\r\n1.000000e+02,1.010000e+02,"));

    EXPECT_TRUE(done[1][0].toBool());
    // The elapsed time differs from run to run, so only the text before and after it is compared.
    EXPECT_TRUE(done[1][1].toString().startsWith("Export is complete.\r\nElapsed time: "));
    EXPECT_TRUE(done[1][1].toString().endsWith(" seconds.\r\n" + dir.filePath("run.tif")));
    ASSERT_EQ(snapshot.size(), 1);
    EXPECT_EQ(snapshot[0][0].toString(), dir.filePath("run.tif"));
    QFile tif(dir.filePath("run.tif"));
    ASSERT_TRUE(tif.open(QIODevice::ReadOnly));
    // The length is given because the fourth byte is zero; without it the expected array would
    // stop after three bytes.
    EXPECT_EQ(tif.read(4), QByteArray("II\x2b\x00", 4));  // BigTIFF
    QProcess info;
    info.start("/usr/bin/tiffinfo", {dir.filePath("run.tif")});
    ASSERT_TRUE(info.waitForFinished(60000));
    const QString pages = QString::fromUtf8(info.readAllStandardOutput());
    // tiffinfo prints one directory per page, so the three frames are pages of a single file, each
    // with 16-bit samples.
    EXPECT_EQ(pages.count("TIFF Directory"), 3) << pages.toStdString();
    EXPECT_EQ(pages.count("Bits/Sample: 16"), 3) << pages.toStdString();
}

TEST_F(ExportDriverTest, RecordingTextsInACsvHeaderStayOneFieldOfOneRow)
{
    // A file name with a comma and quotes, and a frame-information value that adds a line break.
    const std::string name = "scene, \"take 2\".rec";
    recording = zvk::test::AddFakeRecording(name, 2, 6, 4);
    recording->at(0).frameInfoExtras = {{"Operator", "Ann \"Lee\", North\r\nBay 2"}, {"Lens", "25 mm"}};
    Open(name);
    worker.JumpTo(1);
    zvk::test::Drain(&worker);
    ExportSettings frame = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_CSV);
    frame.includeHeader = true;
    worker.Export(frame);
    const auto roi = worker.CreateRoi(zvk::reduce::ERoiType::Rect);
    // The corners span x from 1 to 4 and y from 1 to 3 with the far edges left out: columns 1 to 3
    // and rows 1 to 2. The values run from 101 + 1 + 10 = 112 to 101 + 3 + 20 = 124, in 2 rows of
    // 3.
    worker.UpdateRoi(roi, {QPointF(1, 1), QPointF(4, 1), QPointF(4, 3), QPointF(1, 3)});
    // ExportRoiCSV is given no region, so the one it should write has to be made active first.
    worker.SetActiveRoi(roi);
    worker.ExportRoiCSV(dir.filePath("roi.csv"), true);
    zvk::test::Drain(&worker);

    // Python's csv module: every header line one row of one field, the texts whole, then an
    // empty row and the data rows (frame 1 holds 101 + x + 10 y).
    const QString script = QStringLiteral(
        "import csv,sys\n"
        "rows=list(csv.reader(open(sys.argv[1],newline='',encoding='utf-8')))\n"
        "end=rows.index([])\n"
        "head,data=rows[:end],rows[end+1:]\n"
        "assert all(len(r)==1 for r in head),head\n"
        "fields=[r[0] for r in head]\n"
        "assert fields[0]=='Filename = scene, \"take 2\".rec',fields\n"
        "assert fields[1]=='Units = Counts',fields\n"
        "assert 'FrameNumber = 2' in fields,fields\n"
        "assert fields[-2:]==['Operator = Ann \"Lee\", North\\r\\nBay 2','Lens = 25 mm'],fields\n"
        "print(len(head),len(data),len(data[0]),data[0][0],data[-1][-1])\n");
    // Eight header rows, then the whole frame in 4 rows of 6, from 101 to 101 + 5 + 30 = 136. The
    // count of header rows would rise if the line break in the operator's text split its row.
    EXPECT_EQ(python(script, {dir.filePath("run.csv")}).toStdString(), "8 4 6 1.010000e+02 1.360000e+02");
    EXPECT_EQ(python(script, {dir.filePath("roi.csv")}).toStdString(), "8 2 3 1.120000e+02 1.240000e+02");
}

TEST_F(ExportDriverTest, ScaledSixteenBitFilesClipBelowZeroAndAboveTheRange)
{
    // A float recording in degrees Celsius around both ends of the range at a factor of 100.
    const float celsius[] = {-0.5f, 0.0f, 655.35f, 655.36f, -300.0f, 1e9f};
    recording = zvk::test::AddFakeRecording("hot.rec", 1, 6, 1, zvk::Flt32);
    recording->at(0).base = zvk::TEMPERATURE_FACTORY;
    // The recording is 6 by 1, so x indexes the six values directly and each output sample matches
    // one entry of the array.
    recording->at(0).pixel = [&](uint32_t, uint32_t x, uint32_t) { return double(celsius[x]); };
    Open("hot.rec");
    worker.JumpTo(0);
    zvk::test::Drain(&worker);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    // Both files are called "run" and differ only in extension, as does the CSV below, so none
    // overwrites another.
    for (const M::EEXPORT_FORMAT format : {M::FORMAT_PNG_DATA_SCALED, M::FORMAT_TIFF_DATA_SCALED}) {
        ExportSettings s = settings(M::MODE_CURRENT_IMAGE, format);
        s.scaleFactor = 100.0f;
        worker.Export(s);
    }
    ExportSettings csv = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_CSV);
    csv.includeHeader = true;
    worker.Export(csv);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 3);
    QFile text(dir.filePath("run.csv"));
    ASSERT_TRUE(text.open(QIODevice::ReadOnly));
    EXPECT_TRUE(text.readAll().contains("\r\nUnits = Temperature (C)\r\n"));

    // PIL reads the samples back: below zero gives 0, above 65535 gives 65535. 655.35 is held
    // as the float just below it, so its product truncates to 65534.
    const QString script = QStringLiteral(
        "import sys,numpy as np\nfrom PIL import Image\n"
        "for f in sys.argv[1:]:\n"
        "    print(np.array(Image.open(f)).astype(np.int64).ravel().tolist())\n");
    // At a factor of 100, -0.5 becomes -50 and -300 becomes -30000. Cut to 16 bits without
    // clipping they would wrap to 65486 and 35536; clipped, both are 0. 1e9 becomes 1e11, beyond
    // even 32 bits, so the limit has to be applied before the conversion to an integer.
    EXPECT_EQ(python(script, {dir.filePath("run.png"), dir.filePath("run.tif")}).toStdString(),
        "[0, 0, 65534, 65535, 0, 65535]\n[0, 0, 65534, 65535, 0, 65535]");
}

// Movies through the run: the AVI writer and the encoders beside the program.
class ExportMovieTest : public ExportDriverTest {
protected:
    ExportSettings movie(M::EEXPORT_FORMAT format, const QString& name) const
    {
        ExportSettings s = settings(M::MODE_MOVIE, format);
        s.outputName = name;
        // The picture at the rendered size: no view gives the worker its drawn rectangle here.
        s.originalSize = true;
        s.drawRois = &RoiImageView::DrawRois;
        return s;
    }

    // Returns one line with codec, width, height, rate and frame count. With -count_frames ffprobe
    // reads the stream through, so the last field is the number of frames really found and not a
    // figure taken from the file's header.
    QString probe(const QString& file)
    {
        QProcess process;
        process.start("ffprobe", {"-v", "error", "-count_frames", "-select_streams", "v:0", "-show_entries",
                                     "stream=codec_name,width,height,r_frame_rate,nb_read_frames", "-of", "csv=p=0",
                                     dir.filePath(file)});
        EXPECT_TRUE(process.waitForFinished(120000));
        return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
    }

    // Hidden files are listed too, so a temporary file left behind under a dotted name would also
    // fail the comparison.
    QStringList allFiles() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden, QDir::Name); }
};

TEST_F(ExportMovieTest, AnAviMovieHoldsEveryFrameAtItsRate)
{
    OpenFrames(5);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    ExportSettings s = movie(M::FORMAT_AVI, "movie");
    s.exportFrameRate = 29.97f;
    worker.Export(s);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    EXPECT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    EXPECT_TRUE(done[0][1].toString().startsWith("Export is complete.\r\nElapsed time: "));
    // The rate 29.97 has to be stored as the fraction 2997/100, not rounded to 30; the 5 is the
    // count of frames read back.
    EXPECT_EQ(probe("movie.avi"), "rawvideo,64,48,2997/100,5");
    EXPECT_EQ(allFiles(), QStringList{"movie.avi"});
}

TEST_F(ExportMovieTest, AFrameRateNotAboveZeroIsRefusedAndAStopKeepsAValidShorterMovie)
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
    // The refusal comes without leaving an empty or partial movie behind.
    EXPECT_TRUE(allFiles().isEmpty());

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
    // Frames 0, 1 and 2 were added before the stop took effect. That ffprobe opens the file and
    // counts three shows that the movie was closed properly and not just cut off.
    EXPECT_EQ(probe("stopped.avi"), "rawvideo,64,48,30/1,3");
}

TEST_F(ExportMovieTest, EncodedMoviesRunTheirPassesThroughTheEncodersBesideTheProgram)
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
    for (const QList<QVariant>& args : progress)
        if (args[0].toUInt() == 0)
            starts.emplace_back(args[2].toUInt(), args[3].toUInt());
    // Passes count from 1. Each one reports 0 twice, first its opening and then its first frame,
    // as a sequence of pictures does.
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
    // Asserted before the fields are indexed, since a failed probe gives fewer parts. Field 3, the
    // rate, is left unchecked.
    ASSERT_EQ(webm.size(), 5);
    EXPECT_EQ(webm.mid(0, 3), (QStringList{"vp9", "64", "48"}));
    EXPECT_EQ(webm[4], "4");
    // Only the two movies remain: whatever the two passes of the MP4 needed in between is gone
    // from the output folder.
    EXPECT_EQ(allFiles(), (QStringList{"clip.webm", "movie.mp4"}));
}

}  // namespace
