// Mode "open": "Open File..." of the main header, its dialog cancelled, then a FITS file
// astropy wrote typed into it and opened in a new imagery view. Opened twice more in that
// file's folder, the dialog shows each file's size and time as os.stat reads them, the second
// time after Python rewrote two of them in place with other sizes and times.
#include "HarnessSupport.h"
#include "HarnessTexts.h"

#include "AppStart.h"
#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/NameValuePairListModel.h"
#include "imageview/RoiImageView.h"
#include "layout/Frame.h"
#include "layout/Layout.h"
#include "layout/Module.h"
#include "layout/Tab.h"
#include "modules/ImageryViewModule.h"
#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/files/FITSImagerFile.h"
#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcess>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>
#include <cstdio>

using namespace harness;

namespace {

// What the user and the log were told of dialogs that could not be shown, for a failure's
// message.
QString dialogFailures(QQuickWindow* window)
{
    QStringList lines;
    for (QObject* child : window->findChildren<QObject*>()) {
        if (child->inherits("QQuickPopup") && child->property("visible").toBool())
            lines.append("shown: " + child->property("text").toString());
    }
    zvk::logger().Flush();
    QFile log(logFilePath());
    log.open(QIODevice::ReadOnly);
    for (const QByteArray& line : log.readAll().split('\n')) {
        if (line.contains("cannot be shown") || line.contains("is not installed"))
            lines.append("logged: " + QString::fromUtf8(line).trimmed());
    }
    return lines.join(QStringLiteral("\n"));
}

// What the Python `script` given `arguments` prints, or an empty string when it failed.
QString pythonAnswer(const char* script, const QStringList& arguments)
{
    QProcess python;
    python.start(QStringLiteral("/usr/bin/python3"), QStringList{QStringLiteral("-c"), QString::fromLatin1(script)} + arguments);
    if (!python.waitForFinished(60000) || python.exitCode() != 0) {
        fprintf(stderr, "%s\n", python.readAllStandardError().constData());
        return QString();
    }
    return QString::fromUtf8(python.readAllStandardOutput()).trimmed();
}

// Writes a 64 x 48 int16 FITS image with astropy and answers astropy's own reading of the
// pixel (x, y), or an empty string when Python or astropy failed.
QString writeFitsWithAstropy(const QString& path, int x, int y)
{
    static const char* script =
        "import sys\n"
        "import numpy as np\n"
        "from astropy.io import fits\n"
        "path, x, y = sys.argv[1], int(sys.argv[2]), int(sys.argv[3])\n"
        "rows, cols = np.mgrid[0:48, 0:64]\n"
        "data = (1000 + 37 * rows + 5 * cols + (rows * cols) % 11).astype(np.int16)\n"
        "fits.PrimaryHDU(data).writeto(path, overwrite=True)\n"
        "print(int(fits.getdata(path)[y, x]))\n";
    return pythonAnswer(script, {path, QString::number(x), QString::number(y)});
}

// The imagery view showing the file at `url`, anywhere on the first tab.
ImageryViewModule* imageryViewOf(Backend* backend, const QString& url)
{
    Tab* tab = backend->numberOfTabsOpen() > 0 ? backend->tabAt(0) : nullptr;
    for (int f = 0; tab && f < Layout::numberOfFramesInLayout(tab->layoutType()); ++f) {
        for (Module* module : tab->frameAt(f)->findChildren<Module*>()) {
            if (module->kind() != ModuleKind::IMAGERY_VIEW)
                continue;
            auto* view = static_cast<ImageryViewModule*>(module);
            if (view->documentModel() && view->documentModel()->filePlayer()->filename() == url)
                return view;
        }
    }
    return nullptr;
}

// Clicks "Open File..." of the main header; true once Qt's file dialog is shown.
bool openFileThroughHeader(QQuickWindow* window)
{
    if (!clickItem(window, visibleItem(window->contentItem(), QStringLiteral("openFileButton"))))
        return false;
    return waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000);
}

// Writes each file in place ("write": n thousand bytes for the n-th; "rewrite": other sizes,
// and times days apart in 2021) and prints what os.stat reads of it: its size and its
// modification time in milliseconds, a line each.
const char* const kFactsScript =
    "import os, sys\n"
    "mode, paths = sys.argv[1], sys.argv[2:]\n"
    "for n, path in enumerate(paths, 1):\n"
    "    with open(path, 'wb') as f:\n"
    "        f.write(bytes(1000 * n if mode == 'write' else 13767913 // n + 11))\n"
    "    if mode == 'rewrite':\n"
    "        t = 1614834367 + 86400 * 17 * n\n"
    "        os.utime(path, (t, t))\n"
    "    st = os.stat(path)\n"
    "    print(st.st_size, st.st_mtime_ns // 1000000)\n";

// The file's entry in the shown file dialog lists its size and time as `stat` ("size
// milliseconds", os.stat's) reads them, formatted as the dialog formats them; empty when it
// does, else what it shows.
QString factsFault(QQuickWindow* window, const QString& path, const QString& stat)
{
    QQuickItem* entry = findItem(window->contentItem(), [&](QQuickItem* item) {
        return item->inherits("QQuickFileDialogDelegate") && item->property("file").toUrl() == QUrl::fromLocalFile(path);
    });
    if (!entry)
        return QStringLiteral("no entry");
    const QStringList parts = stat.split(' ');
    const qint64 size = parts.value(0).toLongLong();
    const QDateTime time = QDateTime::fromMSecsSinceEpoch(parts.value(1).toLongLong());
    const QString sizeText = QLocale().formattedDataSize(size);
    const QString timeText = QLocale().toString(time, QLocale::ShortFormat);
    QStringList shown;
    for (QQuickItem* text : textsUnder(entry))
        shown << text->property("text").toString();
    if (entry->property("fileSize").toLongLong() == size && entry->property("fileModified").toDateTime() == time
        && shown.contains(sizeText) && shown.contains(timeText))
        return QString();
    return QString("shows \"%1\" (%2 bytes, %3) for %4 bytes at %5 (\"%6\", \"%7\")")
        .arg(shown.join("\", \""))
        .arg(entry->property("fileSize").toLongLong())
        .arg(entry->property("fileModified").toDateTime().toString(Qt::ISODateWithMs))
        .arg(size)
        .arg(time.toString(Qt::ISODateWithMs), sizeText, timeText);
}

// Opens the dialog through the header, checks every file's facts against `stats` (a line
// each) and cancels it.
void checkShownFacts(QQuickWindow* window, const QStringList& files, const QString& stats, const QString& when)
{
    check(openFileThroughHeader(window), "\"Open File...\" shows the dialog " + when);
    QObject* dialog = shownQuickDialog(window);
    if (!dialog)
        return;
    const QStringList lines = stats.split('\n');
    for (int i = 0; i < files.size(); ++i) {
        QString fault;
        waitUntil([&] { return (fault = factsFault(window, files[i], lines.value(i))).isEmpty(); }, 5000);
        check(fault.isEmpty(), QString("the entry of %1 lists its size and time as os.stat reads them %2%3")
                                   .arg(QFileInfo(files[i]).fileName(), when, fault.isEmpty() ? "" : ": " + fault));
    }
    check(clickItem(window, visibleItem(qobject_cast<QQuickItem*>(dialog->property("footer").value<QObject*>()),
              QStringLiteral("Cancel")))
            && waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000),
        "Cancel closes the dialog " + when);
}

// Two files beside the FITS file, in the folder the dialog opens in since the FITS file was
// opened from it: listed as written, and again after they were rewritten in place, the first
// of them no longer the folder's last entry.
void checkFreshFacts(QQuickWindow* window, const QString& home)
{
    const QStringList files{home + QStringLiteral("/facts one.fts"), home + QStringLiteral("/facts two.fts")};
    const QString written = pythonAnswer(kFactsScript, QStringList{"write"} + files);
    check(!written.isEmpty(), "Python writes two files beside the FITS file");
    checkShownFacts(window, files, written, "after they were written");
    const QString rewritten = pythonAnswer(kFactsScript, QStringList{"rewrite"} + files);
    check(!rewritten.isEmpty() && rewritten != written, "Python rewrites them in place: " + rewritten);
    checkShownFacts(window, files, rewritten, "after they were rewritten");
}

} // namespace

namespace harness {

void driveOpenDialog(QQuickWindow* window, Backend* backend, const QString& home, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    DocumentModel* sample = nullptr;
    check(waitUntil([&] {
        sample = backend->ostrixModel()->activeDocument();
        return sample && sample->filePlayer()->opened() && loadedView(firstImageryView(backend));
    }, 20000), "the sample recording opens in an imagery view");
    const int pixelX = 23;
    const int pixelY = 17;
    const QString fits = home + QStringLiteral("/astropy frame.fts");
    const QString expected = writeFitsWithAstropy(fits, pixelX, pixelY);
    check(!expected.isEmpty(), "astropy wrote " + fits + " and reads " + expected + " at its pixel");
    if (!sample || expected.isEmpty()) {
        QCoreApplication::quit();
        return;
    }

    // First look, then Cancel: the dialog goes and the sample plays on.
    const bool shown = openFileThroughHeader(window);
    check(shown, "\"Open File...\" shows the file dialog" + (shown ? QString() : "\n" + dialogFailures(window)));
    if (!shown) {
        QCoreApplication::quit();
        return;
    }
    QObject* dialog = shownQuickDialog(window);
    window->grabWindow().save(folder + "/open_file_dialog.png");
    check(dialog->property("title").toString() == "Open File", "the dialog is titled Open File");
    const QStringList filters = dialog->property("nameFilters").toStringList();
    check(filters.size() == 2 && filters.value(0).startsWith("Supported Files (*.sfmov ")
              && filters.value(0).contains(" *.fts ") && filters.value(1) == "All Files (*)",
        "it offers Supported Files and All Files: " + filters.join(" | "));
    check(clickItem(window, visibleItem(qobject_cast<QQuickItem*>(dialog->property("footer").value<QObject*>()),
              QStringLiteral("Cancel"))),
        "the dialog has a Cancel button");
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "Cancel closes the dialog");
    const uint frame = sample->filePlayer()->frameNumber();
    check(waitUntil([&] { return sample->filePlayer()->frameNumber() != frame; }, 10000), "the sample plays on");
    check(backend->ostrixModel()->documents()->size() == 1, "Cancel opens nothing");

    // Again, and the path typed into the dialog's location field (Ctrl+L).
    check(openFileThroughHeader(window), "\"Open File...\" shows the dialog again");
    // Keys reach shortcuts only in the active window, which no window manager sets here.
    check(activateForKeys(window), "the window is active for the keyboard");
    QTest::keyClick(window, Qt::Key_L, Qt::ControlModifier);
    settle(200);
    // QTest types into widgets only; the path is plain ASCII.
    for (const QChar c : fits)
        QTest::keyClick(window, c.toLatin1());
    QTest::keyClick(window, Qt::Key_Return);
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), "the typed path closes the dialog");
    // With a tab open the new view waits for the user to choose its frame.
    QQuickItem* place = nullptr;
    check(waitUntil([&] { return (place = visibleItem(window->contentItem(), "Place In This Frame")) != nullptr; },
              10000),
        "the new imagery view waits to be placed");
    window->grabWindow().save(folder + "/open_file_placement.png");
    clickItem(window, place);
    const QString url = QUrl::fromLocalFile(fits).toString();
    ImageryViewModule* module = nullptr;
    QQuickItem* moduleView = nullptr;
    check(waitUntil([&] {
        module = imageryViewOf(backend, url);
        moduleView = loadedView(module);
        return moduleView && module->documentModel()->filePlayer()->opened();
    }, 20000), "the FITS file opens in a new imagery view");
    check(backend->ostrixModel()->documents()->size() == 2, "beside the sample");
    auto* painted = moduleView ? qobject_cast<RoiImageView*>(moduleView->property("view").value<QQuickItem*>())
                               : nullptr;
    check(painted != nullptr, "the new view paints the image");
    if (!painted) {
        QCoreApplication::quit();
        return;
    }
    check(waitUntil([&] { return painted->drawState().geometry.imageSize == QSize(64, 48); }, 10000),
        "the view shows the 64 x 48 image");
    settle(500);

    // The pointer over the pixel: the spot meter shows astropy's value and the pixel.
    DocumentModel* document = module->documentModel();
    const QPointF centre = painted->mapToScene(
        painted->drawState().geometry.RealToVisibleF(QPointF(pixelX + 0.5, pixelY + 0.5)));
    QTest::mouseMove(window, centre.toPoint());
    QQuickItem* meterText = nullptr;
    const QString pixel = QString("(%1, %2)").arg(pixelX).arg(pixelY);
    waitUntil([&] {
        meterText = visibleItem(moduleView, QStringLiteral("spotMeterText"));
        return meterText && meterText->property("text").toString().contains(pixel)
            && document->cursorValue() == expected.toDouble();
    }, 10000);
    const QString meter = meterText ? meterText->property("text").toString() : QString();
    check(meterText != nullptr, "the spot meter is shown under the pointer");
    check(meter.contains(pixel), "it names the pixel " + pixel + ": " + QString(meter).replace('\n', ' '));
    bool number = false;
    const double shownValue = meter.split('\n').value(0).trimmed().toDouble(&number);
    check(number && shownValue == expected.toDouble(),
        "it shows astropy's value " + expected + ": " + meter.split('\n').value(0));
    check(document->cursorValue() == expected.toDouble(), "the document's value under the pointer is astropy's");
    window->grabWindow().save(folder + "/open_file_spot_meter.png");
    checkFreshFacts(window, home);
    QCoreApplication::quit();
}

} // namespace harness
