// The rendered exports on the worker: still images and sequences as outside readers see
// them, the picture placed at the canvas's edge whatever the view's position, the rendered
// TIFF movie, the radiometric JPEG and its payload, the player package with what
// it may hold, and snapshots.

#include "export/engine/ExportSettings.h"
#include "imageview/RoiImageView.h"
#include "export/engine/ExportPackage.h"

#include "document/WorkerFixture.h"

#include <zvk/File.h>
#include <zvk/Jpeg.h>
#include <zvk/MemFile.h>
#include <zvk/RadiometricJpeg.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QUrl>

#include <cstring>

#include <gtest/gtest.h>

namespace {

using M = ExportTypes;

// Returns what the program printed, standard output before standard error, with outer white space
// trimmed, so a tool's complaint turns up in the failed comparison. The exit code is not looked
// at. A program that cannot be started also ends as "(timed out)", because waitForFinished returns
// false for it too.
QString run(const QString& program, const QStringList& args)
{
    QProcess process;
    process.start(program, args);
    if (!process.waitForFinished(60000))
        return "(timed out)";
    return QString::fromUtf8(process.readAllStandardOutput() + process.readAllStandardError()).trimmed();
}

// The tests ask the worker for exports, drain it, and then judge the files under the temporary
// folder with outside tools or with a second worker. Signal spies are set up before the request
// whose answer they count.
class ExportRenderedTest : public zvk::test::WorkerTest {
protected:
    // The program installs the view's painter at start; the worker's own exports use it.
    ExportRenderedTest() { exportengine::SetRoiPainter(&RoiImageView::DrawRois); }

    // Opens a generated 64 x 48 recording at frame 0. The drain lets the open and the jump finish,
    // so an export asked for next starts from a known frame.
    void OpenFrames(uint32_t frames)
    {
        zvk::test::AddFakeRecording("scene.rec", frames, 64, 48);
        Open("scene.rec");
        worker.JumpTo(0);
        zvk::test::Drain(&worker);
    }

    // A copy of a small real recording (4 x 3, three frames, presets 0 and 1).
    std::string OpenRealRecording()
    {
        // The copy gets a folder of its own, apart from "out", so exported files never lie beside
        // the recording that a package is built from.
        const QString copy = dir.filePath("rec/fixed.ats");
        EXPECT_TRUE(QDir().mkpath(dir.filePath("rec")));
        EXPECT_TRUE(QFile::copy(QStringLiteral(ZVK_TESTDATA_DIR "/files/ats/fixed.ats"), copy));
        Open(copy.toStdString());
        // Frame 1 is the middle one of three, so an export that took the first or the last frame
        // instead can be told apart.
        worker.JumpTo(1);
        zvk::test::Drain(&worker);
        return copy.toStdString();
    }

    // The base record that tests adjust: files named "run" in a folder "out" that nothing here
    // creates, so the export has to make it. With originalSize set, the picture has the
    // recording's own size and not that of a view.
    ExportSettings settings(M::EEXPORT_MODE mode, M::EEXPORT_FORMAT format) const
    {
        ExportSettings s;
        s.exportMode = mode;
        s.exportFormat = format;
        s.outputDir = dir.filePath("out");
        s.outputName = "run";
        s.originalSize = true;
        return s;
    }

    QStringList files() const { return QDir(dir.filePath("out")).entryList(QDir::Files, QDir::Name); }

    QTemporaryDir dir;
};

// Copies the bytes of the frame now in the pipeline, so the result outlives a later jump. The
// whole row stride is taken, padding included; two results are comparable as long as both frames
// have the same stride.
QByteArray rawFrame(DocumentModelWorker& w)
{
    const zvk::TypedImageView view = w.pipeline()->original();
    return QByteArray(static_cast<const char*>(view.data), qsizetype(view.rowStride * view.height));
}

// Frame `frame` of the recording at `path` as read raw, and its frame count.
QByteArray reopenedFrame(const QString& path, uint32_t frame, uint32_t& frames)
{
    // A second worker reads the file afresh, and the fixture's worker stays on its frame for the
    // comparison.
    DocumentModelWorker reopened;
    reopened.Open(path);
    zvk::test::Drain(&reopened);
    // The count is read after the drain, once the open has been carried out, and goes back to the
    // caller through the reference.
    frames = reopened.numFrames();
    reopened.JumpTo(frame);
    zvk::test::Drain(&reopened);
    return rawFrame(reopened);
}

// Four exports are requested in a row and carried out by one drain; their answers arrive in the
// order of the requests, which is why done[0] belongs to the PNG sequence.
TEST_F(ExportRenderedTest, StillImagesAndSequencesAreReadBackAtTheRenderedSize)
{
    OpenFrames(3);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    worker.Export(settings(M::MODE_MULTIPLE_IMAGES, M::FORMAT_PNG));
    ExportSettings jpeg = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_JPEG);
    // An ending that the format accepts is kept with its case, so the file is run.JPG and not
    // run.JPG.jpg.
    jpeg.outputExtension = ".JPG";
    worker.Export(jpeg);
    ExportSettings bmp = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_BMP);
    bmp.includeColorBar = true;
    bmp.colorBarLocation = M::COLORBAR_APPEND;
    worker.Export(bmp);
    worker.Export(settings(M::MODE_MOVIE, M::FORMAT_TIFF));
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 4);
    for (const QList<QVariant>& d : done)
        EXPECT_TRUE(d[0].toBool()) << d[1].toString().toStdString();
    // A sequence is reported by its pattern, with a star in place of the frame number, rather than
    // by a list of files.
    EXPECT_EQ(done[0][1].toString(), "Export is complete.\r\n" + dir.filePath("out/run_*.png"));
    // The sort is by name with case, so "run.JPG" comes before "run.bmp". The exact list also
    // shows that no temporary file stayed behind.
    EXPECT_EQ(files(), (QStringList{"run.JPG", "run.bmp", "run.tif", "run_0.png", "run_1.png", "run_2.png"}));

    // With -c, Python's argv[0] is "-c" itself, so the paths start at argv[1]. Mode RGB means that
    // the images carry no alpha channel.
    EXPECT_EQ(run("/usr/bin/python3", {"-c",
                  "import sys\nfrom PIL import Image\nfor p in sys.argv[1:]:\n"
                  " i=Image.open(p); print(i.format, i.mode, i.size)\n",
                  dir.filePath("out/run_2.png"), dir.filePath("out/run.JPG")}),
        "PNG RGB (64, 48)\nJPEG RGB (64, 48)");
    // The appended color bar widens the canvas and leaves its height alone: 152 = 64 columns of
    // picture + 88 for the bar.
    EXPECT_EQ(run("/usr/bin/identify", {"-format", "%m %wx%h\n", dir.filePath("out/run.bmp")}), "BMP3 152x48");
    const QString info = run("/usr/bin/tiffinfo", {dir.filePath("out/run.tif")});
    // A TIFF movie is one file with a directory for each frame, so three frames give three
    // directories, all of the same size.
    EXPECT_EQ(info.count("TIFF Directory"), 3) << info.toStdString();
    EXPECT_EQ(info.count("Image Width: 64 Image Length: 48"), 3) << info.toStdString();
    // Three samples per pixel mark rendered color; the raw counts would have one.
    EXPECT_EQ(info.count("Samples/Pixel: 3"), 3) << info.toStdString();
    QFile tif(dir.filePath("out/run.tif"));
    ASSERT_TRUE(tif.open(QIODevice::ReadOnly));
    // The length 4 is passed because the literal ends in a zero byte, where a plain C string would
    // stop. 0x2b is 43, the BigTIFF version number; classic TIFF has 42.
    EXPECT_EQ(tif.read(4), QByteArray("II\x2b\x00", 4));  // BigTIFF
}

TEST_F(ExportRenderedTest, TheViewsPictureGoesToTheCanvasEdgeBelowTheBanner)
{
    OpenFrames(1);
    // The view showed its 32 x 24 picture 120, 50 from its corner.
    ExportSettings plain = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_PNG);
    // Without originalSize the view's rectangle sets the canvas: 32 x 24 here, although the
    // recording is 64 x 48.
    plain.originalSize = false;
    plain.drawRoiSettings.rect = QRectF(120, 50, 32, 24);
    plain.outputName = "plain";
    // Copied after plain is complete, so the two exports differ in the name and the classification
    // and nothing else.
    ExportSettings banner = plain;
    banner.outputName = "banner";
    banner.includeClassification = true;
    banner.classification = "X";
    worker.Export(plain);
    worker.Export(banner);
    zvk::test::Drain(&worker);
    const QImage a(dir.filePath("out/plain.png"));
    const QImage b(dir.filePath("out/banner.png"));
    ASSERT_EQ(a.size(), QSize(32, 24));
    // The classification adds a strip of 20 rows above and one below: 20 + 24 + 20 = 64. The width
    // does not change.
    ASSERT_EQ(b.size(), QSize(32, 64));
    // Drawn at the view's offset of 120, 50, the picture would lie wholly outside a 32 x 24
    // canvas. A far corner that is not black shows that it was moved to the edge and fills the
    // canvas.
    EXPECT_NE(a.pixel(31, 23), qRgb(0, 0, 0));
    // Rows 20 to 43 of the taller image must equal the plain export pixel for pixel, so the banner
    // neither covers nor scales the picture.
    EXPECT_EQ(b.copy(0, 20, 32, 24), a);
    // The first and the last pixel of the image lie in the upper and the lower strip and show the
    // strips' background.
    EXPECT_EQ(b.pixel(0, 0), qRgb(17, 17, 17));
    EXPECT_EQ(b.pixel(31, 63), qRgb(17, 17, 17));
}

TEST_F(ExportRenderedTest, ARadiometricJpegCarriesTheFrameAsAOneFrameRecording)
{
    OpenRealRecording();
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    // This export takes its target as a file URL and not through ExportSettings.
    worker.ExportRadiometricJpeg(QUrl::fromLocalFile(dir.filePath("out/shot.jpg")).toString());
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    ASSERT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    const std::string jpeg = dir.filePath("out/shot.jpg").toStdString();
    // To a reader that knows nothing of the payload, the file is an ordinary JPEG of the frame's
    // size.
    EXPECT_EQ(run("/usr/bin/identify", {"-format", "%m %wx%h", QString::fromStdString(jpeg)}), "JPEG 4x3");
    const QString segments = run("/usr/bin/exiftool", {"-v", QString::fromStdString(jpeg)});
    EXPECT_TRUE(segments.contains("APP1")) << segments.toStdString();

    // The payload is unpacked into memory and then written to a file of its own, because the
    // worker opens recordings by path.
    zvk::CMemFile payload;
    ASSERT_TRUE(zvk::ExtractRadiometricJpeg(zvk::fileSystem(), jpeg, &payload));
    QFile out(dir.filePath("payload.ats"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(payload.data()), qint64(payload.size()));
    // Closing flushes QFile's buffer; without it the reopened recording could be cut short.
    out.close();
    uint32_t frames = 0;
    // Frame 0 of the payload is compared with frame 1 of the source, where the fixture's worker
    // still stands.
    EXPECT_EQ(reopenedFrame(dir.filePath("payload.ats"), 0, frames), rawFrame(worker));
    EXPECT_EQ(frames, 1u);
}

// A plot build walks the recording through the same pipeline the exports read. The CSV, the
// radiometric JPEG and the snapshot made afterwards must still hold the frame that was shown
// before the build.
TEST_F(ExportRenderedTest, ExportsAfterAPlotsBuildWriteTheFrameShownNotTheLastOneWalked)
{
    OpenRealRecording();
    const QByteArray shown = rawFrame(worker);
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    ExportSettings before = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_CSV);
    before.outputName = "before";
    worker.Export(before);
    const auto roi = worker.CreateRoi(zvk::reduce::ERoiType::Rect);
    // The corners span the whole 4 x 3 frame, x from 0 to 3 and y from 0 to 2.
    worker.UpdateRoi(roi, {QPointF(0, 0), QPointF(3, 0), QPointF(3, 2), QPointF(0, 2)});
    TemporalPlotDataPtr plot(new TemporalPlotData);
    plot->roi = roi;
    worker.BuildTemporalPlot(plot);
    zvk::test::Drain(&worker);
    ASSERT_FALSE(plot->building);
    ASSERT_GT(plot->values.size(), 1);
    // This is the premise of the test: if the build had left the pipeline at the shown frame, the
    // comparisons below would pass without proving anything.
    ASSERT_NE(rawFrame(worker), shown) << "the build left the pipeline at another frame";

    ExportSettings after = settings(M::MODE_CURRENT_IMAGE, M::FORMAT_CSV);
    after.outputName = "after";
    worker.Export(after);
    worker.ExportRadiometricJpeg(QUrl::fromLocalFile(dir.filePath("out/shot.jpg")).toString());
    worker.Snapshot(dir.filePath("snap/shot"));
    zvk::test::Drain(&worker);
    // The two CSV exports and the JPEG make three answers; a snapshot reports through its own
    // signals and adds none here.
    ASSERT_EQ(done.size(), 3);
    for (const QList<QVariant>& d : done)
        EXPECT_TRUE(d[0].toBool()) << d[1].toString().toStdString();

    QFile csvBefore(dir.filePath("out/before.csv"));
    QFile csvAfter(dir.filePath("out/after.csv"));
    ASSERT_TRUE(csvBefore.open(QIODevice::ReadOnly) && csvAfter.open(QIODevice::ReadOnly));
    // Both files come from the same settings apart from the name, so their whole text must agree.
    EXPECT_EQ(csvAfter.readAll(), csvBefore.readAll());

    zvk::CMemFile payload;
    ASSERT_TRUE(zvk::ExtractRadiometricJpeg(zvk::fileSystem(), dir.filePath("out/shot.jpg").toStdString(), &payload));
    QFile out(dir.filePath("payload.ats"));
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(reinterpret_cast<const char*>(payload.data()), qint64(payload.size()));
    out.close();
    uint32_t frames = 0;
    EXPECT_EQ(reopenedFrame(dir.filePath("payload.ats"), 0, frames), shown);

    const QStringList snapshots = QDir(dir.filePath("snap")).entryList(QDir::Files);
    // The snapshot was asked for without an extension, so its file is found by listing the folder,
    // which must hold just that one.
    ASSERT_EQ(snapshots.size(), 1) << snapshots.join(",").toStdString();
    EXPECT_EQ(reopenedFrame(dir.filePath("snap/" + snapshots[0]), 0, frames), shown);
}

TEST_F(ExportRenderedTest, ARadiometricJpegTargetNamingNoFileIsRefused)
{
    OpenRealRecording();
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    const QString before = QDir::currentPath();
    // The working folder is moved into the temporary one, so a target wrongly taken as a relative
    // path would leave its file where the last check looks.
    QDir::setCurrent(dir.path());
    // One target has no scheme, one has a scheme other than file, and one is a local folder,
    // ending in a slash, with no file name.
    for (const QString& target : {QStringLiteral("not a url"), QStringLiteral("https://example.invalid/x.jpg"),
             QUrl::fromLocalFile(dir.path() + QStringLiteral("/")).toString()})
        worker.ExportRadiometricJpeg(target);
    zvk::test::Drain(&worker);
    // The working folder belongs to the whole process and is put back before the first ASSERT,
    // which could leave the test early.
    QDir::setCurrent(before);
    ASSERT_EQ(done.size(), 3);
    for (const QList<QVariant>& answer : done)
        EXPECT_FALSE(answer[0].toBool()) << answer[1].toString().toStdString();
    // An empty name plus the default extension gives ".jpg", the file that a refused target would
    // otherwise have turned into.
    EXPECT_FALSE(QFile::exists(dir.filePath(".jpg"))) << "nothing is written into the working folder";
}

TEST_F(ExportRenderedTest, APlayerPackageHoldsTheRecordingAndItsViewSettings)
{
    OpenRealRecording();
    QSignalSpy done(&worker, &DocumentModelWorker::exportDone);
    QSignalSpy progress(&worker, &DocumentModelWorker::exportProgress);
    ExportSettings s = settings(M::MODE_QZR_PLAYER, M::FORMAT_QZR);
    s.includeRois = true;
    worker.Export(s);
    zvk::test::Drain(&worker);
    ASSERT_EQ(done.size(), 1);
    ASSERT_TRUE(done[0][0].toBool()) << done[0][1].toString().toStdString();
    EXPECT_TRUE(done[0][1].toString().startsWith("Export is complete.\r\nElapsed time: "));
    // The elapsed time varies from run to run, so only the text before it and the path at the end
    // are compared.
    EXPECT_TRUE(done[0][1].toString().endsWith(dir.filePath("out/run.qzr")));
    ASSERT_FALSE(progress.isEmpty());
    // The closing report has current equal to total in both pairs and sets the final flag, the
    // sixth value.
    EXPECT_EQ(progress.last(), (QList<QVariant>{1u, 1u, 1u, 1u, false, true}));
    EXPECT_FALSE(progress.first()[4].toBool());  // KiB, not frames

    CQZRFileSystem package;
    ASSERT_TRUE(package.Open(zvk::fileSystem(), dir.filePath("out/run.qzr").toStdString()));
    auto stream = package.OpenSettings();
    ASSERT_TRUE(stream);
    // The buffer is sized from the stream first, since ReadBytes fills a given number of bytes.
    std::string text(size_t(stream->GetSize()), '\0');
    ASSERT_TRUE(stream->ReadBytes(text.data(), uint32_t(text.size())));
    EXPECT_NE(text.find("workspaceFileSettings"), std::string::npos) << text;
    package.Close();

    uint32_t frames = 0;
    // The package itself opens as a recording. It keeps the three source frames, so frame 1 is
    // compared with frame 1, unlike the one-frame payloads above.
    EXPECT_EQ(reopenedFrame(dir.filePath("out/run.qzr"), 1, frames), rawFrame(worker));
    EXPECT_EQ(frames, 3u);
}

TEST(ExportPackageTest, OnlyRegularFilesOfTheRecordingsFolderArePackaged)
{
    QTemporaryDir dir;
    ASSERT_TRUE(QDir().mkpath(dir.filePath("rec/sub")));
    for (const char* name : {"rec/a.seq", "rec/a.001", "outside.txt", "rec/sub/deep.txt"}) {
        QFile f(dir.filePath(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    // The link lies in the recording's folder but points out of it, so checking the link's own
    // path would not be enough.
    ASSERT_TRUE(QFile::link(dir.filePath("outside.txt"), dir.filePath("rec/link.txt")));
    const auto p = [&](const char* name) { return dir.filePath(name).toStdString(); };
    // Besides the two good files the list has a file outside, the same file reached through "..",
    // one in a subfolder, the subfolder itself, the link, a name that does not exist and an
    // absolute system path.
    const std::vector<std::string> listed = {p("rec/a.seq"), p("rec/a.001"), p("outside.txt"), p("rec/../outside.txt"),
        p("rec/sub/deep.txt"), p("rec/sub"), p("rec/link.txt"), p("rec/missing.002"), "/etc/passwd"};
    // Just the two regular files directly in the recording's folder remain, in the order in which
    // they were listed.
    EXPECT_EQ(exportengine::PackageFileSet(listed, p("rec/a.seq")), (std::vector<std::string>{p("rec/a.seq"), p("rec/a.001")}));
    // A set that lacks the recording packages nothing.
    EXPECT_TRUE(exportengine::PackageFileSet({p("rec/a.001")}, p("rec/a.seq")).empty());
}

TEST_F(ExportRenderedTest, ASnapshotIsANewOneFrameRecordingInAFolderMadeForIt)
{
    QSignalSpy saved(&worker, &DocumentModelWorker::snapshotSaved);
    QSignalSpy failed(&worker, &DocumentModelWorker::snapshotFailed);
    worker.Snapshot(dir.filePath("none/shot"));
    zvk::test::Drain(&worker);
    EXPECT_EQ(failed.size(), 1);  // nothing open

    OpenRealRecording();
    // Neither folder level exists yet, and one name has a space in it.
    const QString path = dir.filePath("snaps/day 1/shot");
    worker.Snapshot(path);
    zvk::test::Drain(&worker);
    ASSERT_EQ(saved.size(), 1);
    // The signal returns the path as it was asked for, without the extension that the written file
    // has.
    EXPECT_EQ(saved[0][0].toString(), path);
    const QStringList written = QDir(dir.filePath("snaps/day 1")).entryList(QDir::Files);
    ASSERT_EQ(written.size(), 1) << written.join(",").toStdString();
    EXPECT_TRUE(written[0].startsWith("shot."));

    uint32_t frames = 0;
    EXPECT_EQ(reopenedFrame(dir.filePath("snaps/day 1/" + written[0]), 0, frames), rawFrame(worker));
    EXPECT_EQ(frames, 1u);
}

}  // namespace
