// Mode "filefacts": a folder of five images that python writes with PIL (and a text file
// beside them), opened as a movie through the main menu's "Open Directory of Images As
// Video...", its parent folder typed into the folder dialog and its entry chosen there. The
// open-files popup shows its picture; the preview popup over its Recent Files thumbnail reads
// five frames, the images' total size (python sums the files) and no duration, since still
// images record no times.
#include "HarnessKeys.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "toolkit/ObjectListModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QUrl>

namespace harness {

namespace {

// The folder dialog shown, led to `parent` through its location field, the entry of `folder`
// chosen and opened.
bool chooseFolder(QQuickWindow* window, const QString& parent, const QString& folder)
{
    QObject* dialog = nullptr;
    if (!waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000))
        return false;
    const auto shown = [&] { return QDir::cleanPath(dialog->property("currentFolder").toUrl().toLocalFile()); };
    if (shown() != parent) {
        check(openLocationField(window, dialog), "Ctrl+L gives the folder dialog's location field the keyboard");
        typeAscii(window, parent);
        QTest::keyClick(window, Qt::Key_Return);
        check(waitUntil([&] { return shown() == parent; }, 5000), "the folder dialog shows " + parent);
    }
    // Qt's folder model fills the list from a thread of its own.
    QQuickItem* entry = nullptr;
    waitUntil([&] {
        entry = findItem(window->contentItem(), [&](QQuickItem* item) {
            return item->inherits("QQuickFileDialogDelegate") && item->property("file").toUrl() == QUrl::fromLocalFile(folder);
        });
        return entry != nullptr;
    }, 5000);
    settle(300);
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    QQuickItem* open = findItem(footer, [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("Open");
    });
    return clickItem(window, entry) && (settle(300), clickItem(window, open))
        && waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000);
}

QString rowText(QQuickWindow* window, const QString& name)
{
    QQuickItem* row = findNamed(windowRoot(window), name);
    return row ? row->property("text").toString() : QString();
}

// The open-files popup from the tool bar's button: the folder's entry shows the picture the
// program's preview makes of it.
void checkOpenFilesPicture(QQuickWindow* window, const QString& url)
{
    check(clickItem(window, findNamed(window->contentItem(), QStringLiteral("openFilesButton"))),
        "the open-files button is clicked");
    QQuickItem* preview = nullptr;
    // Image.Ready is 1.
    check(waitUntil([&] {
        QQuickItem* row = findNamed(windowRoot(window), QStringLiteral("openFilesEntry0"));
        preview = row ? findNamed(row, QStringLiteral("openFilesPreview")) : nullptr;
        return preview && preview->property("status").toInt() == 1;
    }, 20000), "the open-files popup shows the folder's picture");
    const QImage reference = OstrixModel::generateFilePreview(url);
    check(preview && !reference.isNull() && preview->property("sourceSize").toSize() == reference.size(),
        QString("the picture is the program's preview of the folder (%1 x %2)")
            .arg(reference.width()).arg(reference.height()));
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitGone(window, QStringLiteral("openFilesPopup")), "Escape closes the open-files popup");
}

void checkRecentPreview(QQuickWindow* window, const QString& folder, const QString& script, const QString& shots)
{
    check(clickItem(window, findNamed(windowRoot(window), QStringLiteral("collection_recentlyUsed"))), "Recent Files is chosen");
    const QString name = QFileInfo(folder).fileName();
    QQuickItem* thumbnail = nullptr;
    check(waitUntil([&] {
        thumbnail = findItem(windowRoot(window), [&](QQuickItem* item) {
            return item->objectName().startsWith("thumbnail_") && item->property("fileName").toString() == name;
        });
        return thumbnail != nullptr;
    }, 10000), "Recent Files shows a thumbnail of the folder");
    QObject* popup = window->property("thumbnailPreview").value<QObject*>();
    if (!thumbnail || !popup)
        return;
    settle(300);
    const QPoint centre = sceneRect(thumbnail).center().toPoint();
    QTest::mouseMove(window, centre - QPoint(10, 0));
    QTest::mouseMove(window, centre);
    check(waitUntil([&] { return popup->property("opened").toBool(); }, 5000),
        "resting the pointer on it opens its preview");
    check(waitUntil([&] { return rowText(window, "thumbnailPreviewSize") != "---"; }, 5000), "the preview reads the folder");
    window->grabWindow().save(shots + "/filefacts_recent_preview.png");
    check(rowText(window, "thumbnailPreviewPath") == folder, "its Path row names the folder");
    checkWithPython(script, {"check", folder, rowText(window, "thumbnailPreviewFrames"),
                                rowText(window, "thumbnailPreviewSize"), rowText(window, "thumbnailPreviewDuration")});
    QTest::keyClick(window, Qt::Key_Escape);
    check(waitUntil([&] { return !popup->property("opened").toBool(); }, 3000), "Escape closes the preview");
}

} // namespace

void driveFileFacts(QQuickWindow* window, Backend* backend, const QString& script, const QString& home,
    const QString& folder)
{
    const QString stills = QDir::cleanPath(home) + QStringLiteral("/stills");
    checkWithPython(script, {"make", stills});
    check(activateForKeys(window), "the main window is active for the keyboard");
    check(clickPath(window, {"mainMenuButton", "Open Directory of Images As Video..."})
            && chooseFolder(window, QDir::cleanPath(home), stills),
        "the image folder is chosen in the folder dialog");
    ObjectListModel* documents = backend->ostrixModel()->documents();
    DocumentModel* document = nullptr;
    check(waitUntil([&] {
        document = documents->size() == 1 ? qobject_cast<DocumentModel*>(documents->at(0)) : nullptr;
        return document && document->filePlayer()->opened();
    }, 20000), "the folder opens as a recording");
    check(document && document->filePlayer()->numFrames() == 5, "of its five images");
    settle(500);
    const QString url = QUrl::fromLocalFile(stills).toString();
    checkOpenFilesPicture(window, url);
    checkRecentPreview(window, stills, script, folder);
    QCoreApplication::quit();
}

} // namespace harness
