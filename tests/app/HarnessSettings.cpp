// Mode "settings": the settings dialog opened from the settings menu, on its Hotkeys page,
// then the Software Update dialog listing the versions of a loopback HTTPS server started
// here (https_server.py, its throwaway authority trusted only through the update model).
#include "HarnessSupport.h"

#include "Backend.h"
#include "settings/AppUpdateModel.h"
#include "settings/HotkeyModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslCertificate>

#include <memory>

using namespace harness;

namespace {

// The window's root item, above the content and the popups' overlay.
QQuickItem* rootItem(QQuickWindow* window)
{
    // The climb ends at the first item without a parent, so a search from there also covers popups
    // that are not children of the content. A null content item comes back as null.
    QQuickItem* item = window->contentItem();
    while (item && item->parentItem())
        item = item->parentItem();
    return item;
}

bool clickNamed(QQuickWindow* window, const QString& name)
{
    // The lambda stores the result of each poll here, so the click goes to the item found by the
    // last one. After 10 seconds without a match, null is passed on to clickItem, whose answer is
    // the result.
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(rootItem(window), name)) != nullptr; }, 10000);
    return clickItem(window, item);
}

} // namespace

namespace harness {

void driveSettings(QQuickWindow* window, Backend* backend, const QString& serverScript, const QString& home,
    const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    const QString serverFolder = home + QStringLiteral("/https");
    // Creates the missing parents too, so the server's folder exists before the server starts and
    // the version list can be written below it.
    QDir().mkpath(serverFolder + QStringLiteral("/www/qzr"));
    // Owned here so that the early return also ends the server: destroying a QProcess kills a
    // process that still runs.
    auto python = std::make_unique<QProcess>();
    const int port = startHttpsServer(*python, serverScript, serverFolder);
    check(port > 0, "the loopback HTTPS server listens");
    // Without a port there is no address to build, so the mode ends the event loop here instead of
    // leaving the application running.
    if (port == 0) {
        QCoreApplication::quit();
        return;
    }
    const QString base = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    QFile list(serverFolder + QStringLiteral("/www/qzr/versions.xml"));
    list.open(QIODevice::WriteOnly);
    // The second version has month 7, which its row name below shows padded, as 2024.07.1. It has
    // no file, feature or fix, so an entry without children is listed too.
    list.write(QStringLiteral("<versions>"
                              "<version year=\"2024\" month=\"10\" major=\"2024\" minor=\"10\" patch=\"2\" build=\"5\""
                              " date=\"2024-11-04\"><file platform=\"linux\" url=\"%1velmora.deb\"/>"
                              "<feature>Faster exports</feature><fix>Fixed the banner</fix></version>"
                              "<version year=\"2024\" month=\"7\" major=\"2024\" minor=\"7\" patch=\"1\" build=\"11\""
                              " date=\"2024-08-09\"/></versions>")
                   .arg(base)
                   .toUtf8());
    // Flushes the list to disk before the update check can request it.
    list.close();
    AppUpdateModel* updates = backend->appUpdateModel();
    updates->setVersionListUrls(QUrl(base + QStringLiteral("qzr/versions.xml")), QUrl());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Replaces the whole authority list in this copy of the default configuration. The model then
    // accepts only certificates issued under the server's own authority, and other connections
    // keep the default. The server must have been started first, as the file is read from its
    // folder.
    tls.setCaCertificates(QSslCertificate::fromPath(serverFolder + QStringLiteral("/tls/ca.pem")));
    updates->setTlsConfiguration(tls);

    // The settings menu, its first entry, then the Hotkeys page.
    check(clickNamed(window, QStringLiteral("settingsMenuButton")), "the header has the settings button");
    check(clickNamed(window, QStringLiteral("applicationSettingsEntry")), "the menu offers Application Settings");
    QObject* dialog = window->findChild<QObject*>(QStringLiteral("appSettingsDialog"));
    // A popup's "opened" turns true only when its enter transition has ended, so the clicks that
    // follow do not meet a moving dialog.
    check(dialog && waitUntil([&] { return dialog->property("opened").toBool(); }, 10000),
        "the Application Settings dialog opens");
    check(clickNamed(window, QStringLiteral("Hotkeys")), "it lists the Hotkeys page");
    QQuickItem* space = nullptr;
    check(waitUntil([&] {
        space = visibleItem(rootItem(window), QStringLiteral("hotkeyText_hotkeyActiveStartStop"));
        return space != nullptr;
    }, 10000), "the Hotkeys page shows the playback key");
    check(space && space->property("text").toString() == QStringLiteral("Space"),
        "bound to Space: " + (space ? space->property("text").toString() : QString()));
    check(visibleItem(rootItem(window), QStringLiteral("editHotkey_hotkeyAppwideOpenFile")) != nullptr,
        "an editable row has its edit button");
    check(visibleItem(rootItem(window), QStringLiteral("General Hotkeys")) != nullptr, "the sections are titled");
    settle(300);
    const QImage hotkeys = window->grabWindow();
    hotkeys.save(folder + QStringLiteral("/settings_hotkeys.png"));
    check(!hotkeys.isNull(), "the hotkeys page is drawn");
    check(clickNamed(window, QStringLiteral("Cancel")), "Cancel closes the dialog");
    // Waits on "visible" because "opened" already turns false when closing starts. The dialog
    // could still cover the settings button during its exit transition.
    check(waitUntil([&] { return !dialog->property("visible").toBool(); }, 10000), "the dialog is gone");

    // "Check For Updates": the server's versions, newest first and selected, and the banner.
    check(clickNamed(window, QStringLiteral("settingsMenuButton")), "the settings menu opens again");
    check(clickNamed(window, QStringLiteral("checkForUpdatesEntry")), "the menu offers Check For Updates");
    QQuickItem* newest = nullptr;
    // Both rows must be visible in the same poll. The longer limit leaves time for the TLS
    // connection and the download.
    check(waitUntil([&] {
        newest = visibleItem(rootItem(window), QStringLiteral("version_2024.10.2"));
        return newest && visibleItem(rootItem(window), QStringLiteral("version_2024.07.1"));
    }, 60000), "the update dialog lists the server's two versions");
    check(!updates->cannotRefreshVersionListing(), "the list was read");
    QQuickItem* heading = visibleItem(rootItem(window), QStringLiteral("selectedVersionHeading"));
    // Only the end is compared, since the heading may put other text before the number.
    check(heading && heading->property("text").toString().endsWith(QStringLiteral("2024.10.2")),
        "the newest version is selected: " + (heading ? heading->property("text").toString() : QString()));
    check(updates->showBanner(), "a newer version raises the banner");
    settle(300);
    const QImage versions = window->grabWindow();
    versions.save(folder + QStringLiteral("/settings_update.png"));
    check(!versions.isNull(), "the update dialog is drawn");
    // Stopped only now, as the dialog reads from the server until here. Waiting lets the process
    // finish before its QProcess is destroyed.
    python->kill();
    python->waitForFinished(10000);
    QCoreApplication::quit();
}

} // namespace harness
