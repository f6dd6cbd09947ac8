// Mode "movie": the sample paused at its first frame, its export dialog opened from the
// imagery view's Export button and "Export Movie...", set to MP4 (no list offers it; a
// caller may choose it) and started with the dialog's own button: ffprobe reads an H.264
// movie of every frame. Then "Extract File..." opens the extract dialog, which copies the
// recording into a new one of as many frames.
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "export/ExportModel.h"
#include "export/ExtractModel.h"
#include "imageview/RoiImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>

#include "zvk/File.h"
#include "zvk/files/ImagerFileFactory.h"

namespace harness {

namespace {

// ffprobe's "codec,frames" of the movie's first video stream, or its complaint.
QString probe(const QString& movie)
{
    QProcess ffprobe;
    ffprobe.setProcessChannelMode(QProcess::MergedChannels);
    ffprobe.start(QStringLiteral("ffprobe"),
        {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-count_frames"), QStringLiteral("-select_streams"),
            QStringLiteral("v:0"), QStringLiteral("-show_entries"), QStringLiteral("stream=codec_name,nb_read_frames"),
            QStringLiteral("-of"), QStringLiteral("csv=p=0"), movie});
    if (!ffprobe.waitForFinished(60000))
        return QStringLiteral("ffprobe did not finish");
    return QString::fromUtf8(ffprobe.readAll()).trimmed();
}

// Chooses an entry of the imagery view's export list.
bool chooseExportEntry(QQuickWindow* window, QQuickItem* moduleView, const QString& name)
{
    if (!clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))))
        return false;
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = findNamed(window->contentItem(), name)) && entry->isVisible(); }, 10000);
    settle(300);
    return clickItem(window, entry);
}

}  // namespace

void driveMovie(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view)
        return;
    const QString target = folder + QStringLiteral("/movie");
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    const uint32_t frames = document->filePlayer()->numFrames();

    check(chooseExportEntry(window, moduleView, QStringLiteral("exportMovieButton")), "\"Export Movie...\" is chosen");
    QObject* dialog = openedPopup(moduleView, QStringLiteral("exportDialogLoader"));
    auto* model = dialog ? dialog->property("model").value<ExportModel*>() : nullptr;
    check(model && dialog->property("title").toString() == QStringLiteral("Export Movie"), "the movie dialog opens");
    if (!model) {
        QCoreApplication::quit();
        return;
    }
    model->setOutputDir(target);
    model->setOutputName(QStringLiteral("movie"));
    model->setExportFormat(ExportModel::FORMAT_MP4);
    model->setOriginalSize(true);
    check(model->exportFormat() == ExportModel::FORMAT_MP4, "MP4 is chosen");
    settle(500);
    window->grabWindow().save(folder + QStringLiteral("/movie_dialog.png"));
    QSignalSpy done(document, &DocumentModel::exportDone);
    check(clickItem(window, findNamed(window->contentItem(), QStringLiteral("startExportButton"))),
        "the dialog's Export is clicked");
    check(waitUntil([&] { return done.count() == 1; }, 240000), "the movie export ends");
    check(!done.isEmpty() && done[0][0].toBool(), "the movie is reported written: " +
        (done.isEmpty() ? QString() : done[0][1].toString()));
    const QString movie = target + QStringLiteral("/movie.mp4");
    const QString probed = probe(movie);
    check(probed == QStringLiteral("h264,") + QString::number(frames),
        QStringLiteral("ffprobe reads %1 H.264 frames: %2").arg(frames).arg(probed));

    check(chooseExportEntry(window, moduleView, QStringLiteral("extractFileButton")), "\"Extract File...\" is chosen");
    QObject* extract = openedPopup(moduleView, QStringLiteral("extractDialogLoader"));
    auto* extractModel = extract ? extract->property("model").value<ExtractModel*>() : nullptr;
    check(extractModel != nullptr, "the extract dialog opens");
    if (!extractModel) {
        QCoreApplication::quit();
        return;
    }
    extractModel->setOutputDir(target);
    extractModel->setOutputName(QStringLiteral("copy"));
    settle(500);
    window->grabWindow().save(folder + QStringLiteral("/extract_dialog.png"));
    QMetaObject::invokeMethod(extract, "extract");
    check(waitUntil([&] { return done.count() == 2; }, 120000), "the extraction ends");
    check(done.count() == 2 && done[1][0].toBool(), "the copy is reported written: " +
        (done.count() == 2 ? done[1][1].toString() : QString()));
    const QStringList copies = QDir(target).entryList({QStringLiteral("copy.*")}, QDir::Files);
    check(copies.size() == 1, "one copy is written: " + copies.join(u' '));
    if (copies.size() == 1) {
        auto copy = zvk::file::imagerFileFactory()->OpenImagerFile(
            zvk::fileSystem(), (target + u'/' + copies.first()).toStdString(), 0);
        const unsigned got = copy && copy->stream(0) ? copy->stream(0)->numFrames() : 0;
        check(got == frames, QStringLiteral("the copy reopens with %1 frames: %2").arg(frames).arg(got));
    }
    // The copy is as large as the sample; the movie and the screenshots stay for a look.
    for (const QString& name : copies)
        QFile::remove(target + u'/' + name);
    QCoreApplication::quit();
}

}  // namespace harness
