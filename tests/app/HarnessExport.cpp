// Mode "export": the sample paused at its first frame, its export dialog opened from the
// imagery view's Export button and "Export Multiple Images...", its folder chooser taken into
// a folder with a sub-folder and left with Open, which gives the dialog that folder, then a
// PNG series of the whole recording started with the dialog's own button. Python's PIL reads
// every file back at the size of the image the view shows.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "export/ExportModel.h"
#include "imageview/RoiImageView.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrl>

namespace harness {

namespace {

// The number of PNG files PIL reads as `size`, or its complaint.
QString pilReadsAll(const QString& folder, QSize size)
{
    QProcess python;
    python.setProcessChannelMode(QProcess::MergedChannels);
    python.start(QStringLiteral("/usr/bin/python3"), {QStringLiteral("-c"), QStringLiteral(R"(
import glob, sys
from PIL import Image
files = sorted(glob.glob(sys.argv[1] + "/series_*.png"))
sizes = {Image.open(f).size for f in files}
want = (int(sys.argv[2]), int(sys.argv[3]))
print(len(files) if sizes == {want} else "sizes %s, not %s" % (sizes, want))
)"),
        folder, QString::number(size.width()), QString::number(size.height())});
    if (!python.waitForFinished(60000))
        return QStringLiteral("python did not finish");
    return QString::fromUtf8(python.readAll()).trimmed();
}

}  // namespace

void driveExport(QQuickWindow* window, Backend* backend, const QString& folder)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    RoiImageView* view = pausedAtFirstFrame(window, backend, document, moduleView);
    if (!view)
        return;
    QQuickItem* root = window->contentItem();
    check(clickItem(window, findNamed(moduleView, QStringLiteral("exportButton"))), "the bar's Export button is clicked");
    QQuickItem* entry = nullptr;
    waitUntil([&] { return (entry = findNamed(root, QStringLiteral("exportMultipleImagesButton"))); }, 10000);
    settle(300);
    check(clickItem(window, entry), "\"Export Multiple Images...\" is chosen");
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("exportDialogLoader"));
    QObject* holder = loader ? loader->property("item").value<QObject*>() : nullptr;
    QObject* dialog = holder ? holder->property("popup").value<QObject*>() : nullptr;
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000), "the export dialog opens");
    if (!dialog) {
        QCoreApplication::quit();
        return;
    }
    check(dialog->property("title").toString() == QStringLiteral("Export Multiple Images"),
        "it is titled \"Export Multiple Images\"");
    auto* model = dialog->property("model").value<ExportModel*>();
    const QString recording = QUrl(document->filePlayer()->filename()).toLocalFile();
    const QString base = QFileInfo(recording.isEmpty() ? document->filePlayer()->filename() : recording).completeBaseName();
    check(model && model->outputName() == base, "the series is named after the recording: " + base);
    if (!model) {
        QCoreApplication::quit();
        return;
    }
    const QString target = folder + QStringLiteral("/export");
    QDir(target).removeRecursively();
    // The dialog's folder chooser takes the folder entered, not the first of its sub-folders.
    QDir().mkpath(target + QStringLiteral("/ci"));
    // Keys reach the chooser's location field only in the active window.
    check(activateForKeys(window), "the window is active for the keyboard");
    check(clickItem(window, findNamed(root, QStringLiteral("chooseFolderButton"))), "the dialog's folder button is clicked");
    if (openFolderShown(window, target, QStringLiteral("ci"), false)) {
        settle(300);
        check(QDir(model->outputDir()) == QDir(target), "the chooser gives the folder entered, " + target + ": "
                + model->outputDir());
    }
    model->setOutputDir(target);
    model->setOutputName(QStringLiteral("series"));
    model->setExportFormatIndex(static_cast<int>(model->availableExportFormats().indexOf(ExportModel::FORMAT_PNG)));
    model->setOriginalSize(true);
    check(model->exportFormat() == ExportModel::FORMAT_PNG, "PNG is chosen in the dialog");
    settle(500);
    window->grabWindow().save(folder + QStringLiteral("/export_dialog.png"));

    QSignalSpy done(document, &DocumentModel::exportDone);
    check(clickItem(window, findNamed(root, QStringLiteral("startExportButton"))), "the dialog's Export is clicked");
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000), "the dialog closes");
    check(waitUntil([&] { return done.count() == 1; }, 120000), "the export ends");
    const bool success = !done.isEmpty() && done[0][0].toBool();
    const QString message = done.isEmpty() ? QString() : done[0][1].toString();
    const uint32_t frames = document->filePlayer()->numFrames();
    check(success && message == QStringLiteral("Export is complete.\r\n") + target + QStringLiteral("/series_*.png"),
        "the series is reported complete: " + message);
    const QString read = pilReadsAll(target, document->imageSize());
    check(read == QString::number(frames),
        QStringLiteral("PIL reads %1 images at %2 x %3: %4")
            .arg(frames)
            .arg(document->imageSize().width())
            .arg(document->imageSize().height())
            .arg(read));
    settle(500);
    window->grabWindow().save(folder + QStringLiteral("/export_done.png"));
    QCoreApplication::quit();
}

}  // namespace harness
