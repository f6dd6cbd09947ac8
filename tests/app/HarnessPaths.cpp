// Mode "paths": where the program takes and puts files on a fresh home, as a user meets it.
// The program is started from the sample's folder with the file's bare name; the home has
// no documents folder. Extract File writes into the documents folder it proposes, which
// does not exist yet, and the quick collection, which shows that folder, lists a package
// written into it afterwards. The first Open File, Open Workspace and Save Workspace As
// dialogs then open in the documents folder, every save dialog takes a whole path typed
// into its name field (checkTypedSavePaths), and the next Open File starts in the folder the
// last typed path saved into.
#include "HarnessDialogs.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "OstrixModel.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "formats/QZRFileSystem.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/ValueListModels.h"
#include "workspace/QuickCollectionModel.h"
#include "zvk/File.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QUrl>

namespace harness {

namespace {

// Clicks the visible control named `name`, waiting for it to show (popups fade in).
bool clickNamed(QQuickWindow* window, const QString& name)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) != nullptr && item->isEnabled(); }, 10000);
    settle(250);
    const bool clicked = clickItem(window, item);
    check(clicked, name + " is clicked");
    return clicked;
}

// The recording's frames as the registry reads them; 0 when it does not open.
uint32_t framesIn(const QString& path)
{
    const auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
    zvk::file::IImagerFileStream* stream = file ? file->stream(0) : nullptr;
    return stream ? stream->numFrames() : 0;
}

// Extract File from the view's export actions into the folder it proposes, the documents
// folder a fresh home does not hold: the recording is written there and the view says so.
void extractIntoMissingFolder(QQuickWindow* window, DocumentModel* document, const QString& documents)
{
    check(!QFileInfo::exists(documents), "the fresh home has no documents folder: " + documents);
    QSignalSpy done(document, &DocumentModel::exportDone);
    QQuickItem* bar = findNamed(windowRoot(window), QStringLiteral("imageryToolBar"));
    check(clickItem(window, bar ? findNamed(bar, QStringLiteral("exportButton")) : nullptr),
        "the view's export button is clicked");
    clickNamed(window, QStringLiteral("extractFileButton"));
    QQuickItem* field = nullptr;
    check(waitUntil([&] { return (field = visibleItem(windowRoot(window), QStringLiteral("outputFolder"))) != nullptr; },
              10000),
        "the extract dialog shows its output folder");
    check(field && QDir::cleanPath(field->property("text").toString()) == documents,
        "it proposes the documents folder: " + (field ? field->property("text").toString() : QString()));
    clickNamed(window, QStringLiteral("extractButton"));
    check(waitUntil([&] { return done.count() > 0; }, 120000), "the extraction ends");
    const QList<QVariant> outcome = done.value(0);
    const QString message = outcome.value(1).toString();
    check(outcome.value(0).toBool() && message.startsWith(QLatin1String("Extraction is complete.")),
        "the extraction reports success: " + message);
    const QStringList written = QDir(documents).entryList(QDir::Files);
    const uint32_t frames = document->filePlayer()->numFrames();
    check(written.size() == 1 && framesIn(documents + u'/' + written.value(0)) == frames,
        QString("the documents folder is made and holds the extracted recording of %1 frames: %2")
            .arg(frames).arg(written.join(", ")));
    // The view's message names the file.
    check(waitUntil([&] { return visibleItem(windowRoot(window), message) != nullptr; }, 5000),
        "the view shows the message " + message);
}

// The quick collection shows the documents folder; a package written into it once it exists
// is listed, and the footer counts it.
void quickCollectionFollows(QQuickWindow* window, Backend* backend, const QString& documents, const QString& recording)
{
    QuickCollectionModel* quick = backend->ostrixModel()->quickCollection();
    check(dialogpaths::localPath(quick->userDefinedDirectory()) == documents,
        "the quick collection shows the documents folder: " + quick->userDefinedDirectory());
    const QString package = documents + QStringLiteral("/collected.qzr");
    check(CQZRFileSystem::Create(package.toStdString(), {recording.toStdString()},
              QFileInfo(recording).fileName().toStdString(), nullptr, 0, {}),
        "a package is written into the documents folder");
    const QString url = QUrl::fromLocalFile(QFileInfo(package).canonicalFilePath()).toString();
    check(waitUntil([&] { return quick->userDefinedDirectoryItems()->contains(url); }, 10000),
        "the quick collection lists it: " + quick->userDefinedDirectoryItems()->stringList().join(", "));
    QQuickItem* status = findNamed(windowRoot(window), QStringLiteral("collectionStatus"));
    check(waitUntil([&] { return status && status->property("text").toString().endsWith(QLatin1String(" 1 file")); },
              5000),
        "the footer counts one file: " + (status ? status->property("text").toString() : QString()));
}

// The main menu's entry `entry` opens its file dialog in `expected` (`what` names it);
// Cancel closes it.
void dialogOpensIn(QQuickWindow* window, const QString& entry, const QString& expected, const QString& what)
{
    clickNamed(window, QStringLiteral("mainMenuButton"));
    clickNamed(window, entry);
    // Opening a workspace first asks about the changed one and the recording's settings.
    answerIfAsked(window, QStringLiteral("Don't Save"), 1500);
    answerIfAsked(window, QStringLiteral("saveNoneButton"), 1500);
    QObject* dialog = nullptr;
    check(waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000), entry + " shows a dialog");
    if (!dialog)
        return;
    const QString shown = QDir::cleanPath(dialog->property("currentFolder").toUrl().toLocalFile());
    check(shown == expected, entry + ": the dialog opens in " + what + ": " + shown);
    auto* footer = dialog->property("footer").value<QQuickItem*>();
    check(clickItem(window, visibleItem(footer, QStringLiteral("Cancel"))), entry + ": Cancel is clicked");
    check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), entry + ": the dialog closes");
    settle(300);
}

// Each save dialog opened twice while the home has no documents folder, the folder every
// dialog starts in: both times it shows the home, the nearest folder above, and its name
// field never proposes the missing folder's name.
void saveDialogsTwiceWithoutDocuments(QQuickWindow* window, const QString& home, const QString& documents)
{
    struct Opening {
        QString what;
        QStringList clicks;
        QStringList closing;  // what closes the dialog's caller afterwards
    };
    const Opening openings[] = {
        {"Save Workspace As", {"mainMenuButton", "saveWorkspaceAsEntry"}, {}},
        {"the export dialog's file", {"imageryToolBar/exportButton", "exportCurrentImageButton", "chooseFileButton"},
            {"cancelButton"}},
        {"the hotkeys cheat sheet", {"settingsMenuButton", "applicationSettingsEntry", "Hotkeys", "cheatsheetButton"},
            {"Cancel"}},
    };
    for (const Opening& opening : openings) {
        for (int time = 1; time <= 2; ++time) {
            for (const QString& path : opening.clicks) {
                QQuickItem* scope = windowRoot(window);
                const QStringList parts = path.split(u'/');
                for (int i = 0; i + 1 < parts.size() && scope; ++i)
                    waitUntil([&] { return (scope = findNamed(scope, parts[i])) != nullptr; }, 10000);
                if (scope && parts.size() > 1) {
                    check(clickItem(window, findNamed(scope, parts.last())), opening.what + ": " + path + " is clicked");
                    continue;
                }
                clickNamed(window, path);
            }
            QObject* dialog = nullptr;
            const QString which = QString("%1, opening %2").arg(opening.what).arg(time);
            check(waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000), which + ": it shows");
            if (!dialog)
                return;
            settle(300);
            const QString shown = QDir::cleanPath(dialog->property("currentFolder").toUrl().toLocalFile());
            auto* footer = dialog->property("footer").value<QQuickItem*>();
            QQuickItem* field = footer ? footer->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")) : nullptr;
            const QString name = field ? field->property("text").toString() : QStringLiteral("(no name field)");
            check(shown == QDir::cleanPath(home) && name != QFileInfo(documents).fileName() && field,
                which + ": it shows the home, with no name of the missing folder: " + shown + ", \"" + name + "\"");
            check(clickItem(window, visibleItem(footer, QStringLiteral("Cancel"))), which + ": Cancel is clicked");
            check(waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000), which + ": the dialog closes");
            for (const QString& name : opening.closing)
                clickNamed(window, name);
            settle(300);
        }
    }
}

} // namespace

void drivePaths(QQuickWindow* window, Backend* backend, const QString& recording, const QString& script,
    const QString& home, const QString& folder)
{
    // Started with the bare name from the recording's folder: the document holds its whole URL.
    check(backend->fileToOpen() == QUrl::fromLocalFile(recording).toString(),
        "the bare name on the command line names the file in the working folder: " + backend->fileToOpen());
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    check(!moduleView->property("fileOpenFailed").toBool(), "the recording opens");
    check(activateForKeys(window), "the window is active for the keyboard");

    const QString documents = QDir::cleanPath(home + QStringLiteral("/Documents"));
    saveDialogsTwiceWithoutDocuments(window, home, documents);
    extractIntoMissingFolder(window, document, documents);
    quickCollectionFollows(window, backend, documents, recording);
    for (const QString& entry : {QStringLiteral("Open File..."), QStringLiteral("openWorkspaceEntry"),
             QStringLiteral("saveWorkspaceAsEntry")})
        dialogOpensIn(window, entry, documents, QStringLiteral("the documents folder, at first"));
    window->grabWindow().save(folder + QStringLiteral("/paths_first_dialogs.png"));

    checkTypedSavePaths(window, backend, document, script, home, folder);
    // The last row saved the workspace through a path typed from "~".
    dialogOpensIn(window, QStringLiteral("Open File..."), QDir::cleanPath(home + QStringLiteral("/typed tilde")),
        QStringLiteral("the folder a typed path saved into last"));
    QCoreApplication::quit();
}

} // namespace harness
