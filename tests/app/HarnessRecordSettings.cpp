// Mode "recordsettings": the sample made live with the camera layer's stand-in, its Record
// Settings dialog showing the folder each destination leads to as the destinations change,
// the folder popup copying a folder to the clipboard (read by Python as a paste would), and
// the recording memory shown without a total (record_settings_*.png).
#include "HarnessSupport.h"

#include "Backend.h"
#include "cameralayer/CameraRealtime.h"
#include "document/DocumentModel.h"
#include "settings/AppSettingsModel.h"
#include "workspace/QuickCollectionModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QUrl>

using namespace harness;

namespace {

// Gives an empty string both for an item that isn't found and for one without text. Since the
// callers compare against non-empty texts, a missing item fails their checks instead of passing
// unnoticed.
QString textOf(QQuickItem* root, const char* name)
{
    QQuickItem* item = findNamed(root, QString::fromLatin1(name));
    return item ? item->property("text").toString() : QString();
}

// Polls for up to five seconds and looks the item up afresh on each try, so a label that is
// created or updated late still counts.
bool shownText(QQuickItem* root, const char* name, const QString& expected)
{
    return waitUntil([&] { return textOf(root, name) == expected; }, 5000);
}

// Python reads the clipboard while this program, which owns it, keeps answering.
void checkClipboard(const QString& script, const QString& expected)
{
    QProcess python;
    // The arguments go as a list, without a shell, so the spaces in a folder such as "record
    // settings snapshots" don't split it into several arguments.
    python.start(QStringLiteral("/usr/bin/python3"), {script, expected});
    // A process that failed to start also counts as not running. It leaves no output, so the
    // comparison with "ok" below still fails the check.
    const bool ran = waitUntil([&] { return python.state() == QProcess::NotRunning; }, 60000);
    // Error output is joined to the answer, so a Python traceback both spoils the match with "ok"
    // and shows up in the check's message.
    const QString answer = QString::fromLocal8Bit(python.readAllStandardOutput() + python.readAllStandardError()).trimmed();
    if (!ran)
        python.kill();
    check(ran && python.exitCode() == 0 && answer == QLatin1String("ok"), "Python pastes the folder: " + answer);
}

// Sets the index directly, without opening the box's list. The result is false when the box isn't
// found, so a caller's && then skips its wait for the folder text.
bool chooseDestination(QQuickItem* root, const char* box, int index)
{
    QQuickItem* combo = findNamed(root, QString::fromLatin1(box));
    return combo && combo->setProperty("currentIndex", index);
}

} // namespace

namespace harness {

void driveRecordSettings(QQuickWindow* window, Backend* backend, const QString& script, const QString& folder)
{
    // Three different folders, so that the path shown in the dialog tells which setting it was
    // taken from.
    const QString videos = folder + "/record settings videos";
    const QString snapshots = folder + "/record settings snapshots";
    const QString quick = folder + "/record settings quick";
    for (const QString& path : {videos, snapshots, quick})
        QDir().mkpath(path);
    // The settings are given file URLs, while the dialog's texts are compared with the plain local
    // paths.
    backend->appSettingsModel()->setVideoRecordingDir(QUrl::fromLocalFile(videos).toString());
    backend->appSettingsModel()->setSnapshotRecordingDir(QUrl::fromLocalFile(snapshots).toString());
    backend->ostrixModel()->quickCollection()->setUserDefinedDirectory(QUrl::fromLocalFile(quick).toString());

    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    document->attachRealtimeForTest(new CameraRealtime(document));
    QQuickItem* bar = findNamed(moduleView, "imageryToolBar");
    QQuickItem* button = nullptr;
    // The button is looked up again on each try, as it may not exist or be enabled until the
    // document is live.
    check(waitUntil([&] {
        button = findNamed(bar, QStringLiteral("recordSettingsButton"));
        return document->isLive() && button && button->isVisible() && button->isEnabled();
    }, 10000), "the live sample offers Record Settings");
    // The dialog is made in the background once the document is live.
    QQuickItem* loader = findNamed(moduleView, QStringLiteral("recordSettingsDialogLoader"));
    // Loader.Ready is 1.
    check(waitUntil([&] { return loader && loader->property("status").toInt() == 1; }, 10000),
        "the record settings dialog is made");
    check(clickItem(window, button), "Record Settings is clicked");
    QQuickItem* root = windowRoot(window);
    check(waitUntil([&] { return findNamed(root, QStringLiteral("videoFolderText")) != nullptr; }, 10000),
        "the dialog shows the video folder");

    // Custom Directory and Same as Video Destination at first.
    check(shownText(root, "videoFolderText", videos), "the video folder setting: " + textOf(root, "videoFolderText"));
    check(shownText(root, "snapshotFolderText", videos), "snapshots beside the videos: " + textOf(root, "snapshotFolderText"));
    check(chooseDestination(root, "videoDestinationBox", 1) && shownText(root, "videoFolderText", quick),
        "Quick Collection leads to its folder: " + textOf(root, "videoFolderText"));
    // The snapshot box hasn't been touched yet, so its folder must move from videos to quick along
    // with the video destination.
    check(shownText(root, "snapshotFolderText", quick), "and the snapshots follow: " + textOf(root, "snapshotFolderText"));
    // Index 1 means Custom Directory in this box, but Quick Collection in the video box above.
    check(chooseDestination(root, "snapshotDestinationBox", 1) && shownText(root, "snapshotFolderText", snapshots),
        "Custom Directory leads to the snapshot folder setting: " + textOf(root, "snapshotFolderText"));

    // No total from the layer: nothing usable, and no share computed from it.
    QQuickItem* bar0 = findNamed(root, QStringLiteral("usableMemoryBar"));
    // A share divided by a zero total would be NaN, which also fails this comparison.
    check(bar0 && bar0->property("value").toDouble() == 0.0, "the memory bar stands at nothing");
    check(textOf(root, "usableMemoryText") == QStringLiteral("Usable 0.0 GB of 0.0 GB (0.0 GB reserved)"),
        "the memory figures: " + textOf(root, "usableMemoryText"));
    QQuickItem* warning = findNamed(root, QStringLiteral("recordMemoryWarning"));
    // A warning item that was never created counts as hidden.
    check(!warning || !warning->isVisible(), "every camera can record");
    settle(300);
    window->grabWindow().save(folder + "/record_settings_dialog.png");

    check(clickItem(window, findNamed(root, QStringLiteral("snapshotFolderButton"))), "the snapshot folder's button is clicked");
    QQuickItem* copy = nullptr;
    check(waitUntil([&] { return (copy = visibleItem(root, QStringLiteral("Copy To Clipboard"))) != nullptr; }, 5000)
              && visibleItem(root, QStringLiteral("Open Folder")) != nullptr,
        "its popup offers Copy To Clipboard and Open Folder");
    settle(300);
    window->grabWindow().save(folder + "/record_settings_folder_popup.png");
    check(clickItem(window, copy), "Copy To Clipboard is clicked");
    // The snapshot box still stands at Custom Directory, so the copied folder must be snapshots,
    // not quick.
    checkClipboard(script, snapshots);

    // Cancel keeps the destinations as they were.
    check(clickItem(window, visibleItem(root, QStringLiteral("Cancel"))), "Cancel is clicked");
    // The dialog last showed quick for videos and snapshots for snapshots, so still finding videos
    // here proves that neither choice reached the document. Comparing as QDir ignores differences
    // in spelling such as a trailing slash.
    check(waitUntil([&] { return QDir(document->snapshotDirectory()) == QDir(videos); }, 5000),
        "the snapshots still go beside the videos: " + document->snapshotDirectory());
    QCoreApplication::quit();
}

} // namespace harness
