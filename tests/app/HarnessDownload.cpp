// Mode "download": the Software Update dialog over the loopback HTTPS server (https_server.py)
// lists a newer version; its "Download QZR" button asks for a file in the download folder under
// the address's file name. Escape there closes the save dialog alone: the Software Update
// dialog stays with the version chosen, and nothing is downloaded. Asked again, the name is
// accepted while the list refreshes under the save dialog, the Download Progress popup
// follows the transfer to its check mark, cmp finds the file equal to the server's, and Close
// ends the download (download_*.png).
#include "HarnessDialogKeys.h"
#include "HarnessKeys.h"
#include "HarnessSupport.h"

#include "Backend.h"
#include "settings/AppUpdateModel.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QStandardPaths>
#include <QTcpServer>
#include <QUrl>

#include <memory>

using namespace harness;

namespace {

constexpr const char* kInstaller = "velmora_2024.10.2_amd64.deb";

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// A list of one newer version whose Linux installer the server holds, and that installer:
// 300 kB, so that the transfer takes more than one read.
bool serveNewerVersion(const QString& www, const QString& base)
{
    QByteArray installer;
    installer.reserve(300000);
    for (int i = 0; i < 300000; ++i)
        installer.append(char((i * 131 + i / 977) & 0xFF));
    const QString list = QStringLiteral("<versions><version year=\"2024\" month=\"10\" major=\"2024\" minor=\"10\" patch=\"2\""
                                        " build=\"5\" date=\"2024-11-04\"><file platform=\"linux\" url=\"%1%2\"/>"
                                        "</version></versions>")
                             .arg(base, QString::fromLatin1(kInstaller));
    return QDir().mkpath(www + QStringLiteral("/qzr")) && writeFile(www + u'/' + QString::fromLatin1(kInstaller), installer)
        && writeFile(www + QStringLiteral("/qzr/versions.xml"), list.toUtf8());
}

QQuickItem* shown(QQuickWindow* window, const QString& name, int timeoutMs = 10000)
{
    QQuickItem* item = nullptr;
    waitUntil([&] { return (item = visibleItem(windowRoot(window), name)) != nullptr; }, timeoutMs);
    return item;
}

// Accepts the shown Qt Quick save dialog as proposed; the path it saves to, or an empty text
// when the dialog does not show, does not open in `folder` or does not propose `name`.
QString acceptProposedName(QQuickWindow* window, const QString& folder, const QString& name)
{
    QObject* dialog = nullptr;
    check(waitUntil([&] { return (dialog = shownQuickDialog(window)) != nullptr; }, 10000), "the save dialog shows");
    auto* footer = dialog ? dialog->property("footer").value<QQuickItem*>() : nullptr;
    QQuickItem* field = footer ? footer->findChild<QQuickItem*>(QStringLiteral("fileNameTextField")) : nullptr;
    const QString opened = dialog ? QDir::cleanPath(dialog->property("currentFolder").toUrl().toLocalFile()) : QString();
    const QString proposed = field ? field->property("text").toString() : QString();
    check(opened == QDir::cleanPath(folder), "it opens in the download folder: " + opened);
    check(proposed == name, "it proposes the address's file name: " + proposed);
    QQuickItem* save = findItem(footer, [](QQuickItem* item) {
        return item->inherits("QQuickAbstractButton") && item->property("text").toString() == QLatin1String("Save");
    });
    if (opened != QDir::cleanPath(folder) || proposed != name || !clickItem(window, save))
        return {};
    return waitUntil([&] { return shownQuickDialog(window) == nullptr; }, 5000) ? folder + u'/' + name : QString();
}

bool filesEqual(const QString& a, const QString& b)
{
    return QProcess::execute(QStringLiteral("cmp"), {QStringLiteral("-s"), a, b}) == 0;
}

} // namespace

namespace harness {

void driveDownload(QQuickWindow* window, Backend* backend, const QString& serverScript, const QString& folder)
{
    check(waitUntil([&] { return window->isExposed(); }, 10000), "the main window is shown");
    // The user's download folder, where the save dialog starts.
    const QString downloads = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    QDir().mkpath(downloads);
    const QString serverFolder = folder + QStringLiteral("/download server");
    QDir(serverFolder).removeRecursively();
    auto python = std::make_unique<QProcess>();
    const int port = startHttpsServer(*python, serverScript, serverFolder);
    const QString base = QStringLiteral("https://127.0.0.1:%1/").arg(port);
    check(port > 0 && serveNewerVersion(serverFolder + QStringLiteral("/www"), base), "the loopback server offers a version");
    if (port == 0) {
        QCoreApplication::quit();
        return;
    }
    AppUpdateModel* updates = backend->appUpdateModel();
    updates->setVersionListUrls(QUrl(base + QStringLiteral("qzr/versions.xml")), QUrl());
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setCaCertificates(QSslCertificate::fromPath(serverFolder + QStringLiteral("/tls/ca.pem")));
    updates->setTlsConfiguration(tls);

    check(clickItem(window, shown(window, QStringLiteral("settingsMenuButton"))), "the header has the settings button");
    check(clickItem(window, shown(window, QStringLiteral("checkForUpdatesEntry"))), "the menu offers Check For Updates");
    check(shown(window, QStringLiteral("version_2024.10.2"), 60000) != nullptr, "the newer version is listed");
    // The dialog lays its details out again once the list is in.
    check(waitUntil([&] { return !updates->isRefreshingVersions(); }, 60000), "the list is read");
    settle(500);
    const QString unasked = downloads + u'/' + QString::fromLatin1(kInstaller);
    QFile::remove(unasked);
    check(clickItem(window, shown(window, QStringLiteral("version_2024.10.2"))), "the newer version is chosen");
    const int chosen = updates->selectedVersionInfoIndex();
    check(clickItem(window, shown(window, QStringLiteral("downloadQzrButton"))), "its installer can be downloaded");
    if (escapeQuickDialog(window, QStringLiteral("the save dialog"))) {
        settle(500);
        check(isOpen(namedPopup(window, QStringLiteral("softwareUpdateDialog"))),
            "the Software Update dialog stays open");
        QQuickItem* heading = shown(window, QStringLiteral("selectedVersionHeading"));
        check(chosen >= 0 && updates->selectedVersionInfoIndex() == chosen && heading
                && heading->property("text").toString().endsWith(QStringLiteral(" 2024.10.2")),
            "and keeps the version chosen");
        check(!updates->downloadingFile() && isGone(namedPopup(window, QStringLiteral("downloadProgressPopup")))
                && !QFileInfo::exists(unasked),
            "nothing is downloaded");
    }
    check(clickItem(window, shown(window, QStringLiteral("downloadQzrButton"))), "the installer is asked for again");
    check(waitUntil([&] { return shownQuickDialog(window) != nullptr; }, 10000), "the save dialog shows");
    // The list is asked for again while the save dialog is open, as the dialog does each time
    // it shows, of a server that takes the connection and says nothing: accepted during that
    // refresh, the download still takes the version chosen.
    QTcpServer silent;
    check(silent.listen(QHostAddress::LocalHost), "a silent server listens");
    updates->setVersionListUrls(QUrl(QStringLiteral("https://127.0.0.1:%1/qzr/versions.xml").arg(silent.serverPort())), QUrl());
    updates->beginUpdateVersionInfoListModel();
    check(updates->isRefreshingVersions() && updates->selectedVersionInfoIndex() < 0, "the list refreshes under the save dialog");
    const QString target = acceptProposedName(window, downloads, QString::fromLatin1(kInstaller));
    check(!target.isEmpty() && updates->isRefreshingVersions(), "the save dialog is accepted while the list refreshes");

    QQuickItem* title = shown(window, QStringLiteral("downloadProgressTitle"));
    check(title && title->property("text").toString() == QStringLiteral("Download Progress"), "the progress popup opens");
    check(shown(window, QStringLiteral("downloadDoneMark"), 60000) != nullptr, "the transfer ends with the check mark");
    QQuickItem* percent = shown(window, QStringLiteral("downloadPercentText"));
    check(percent && percent->property("text").toString() == QStringLiteral("100%"),
        "the popup reads 100%: " + (percent ? percent->property("text").toString() : QString()));
    settle(300);
    window->grabWindow().save(folder + QStringLiteral("/download_done.png"));
    check(filesEqual(target, serverFolder + QStringLiteral("/www/") + QString::fromLatin1(kInstaller)),
        "cmp finds the saved file equal to the server's");

    check(clickItem(window, shown(window, QStringLiteral("downloadCloseButton"))), "the popup's Close is clicked");
    check(waitUntil([&] { return !updates->downloadingFile(); }, 10000) && !title->isVisible(),
        "the download is over and the popup gone");
    python->kill();
    python->waitForFinished(10000);
    QCoreApplication::quit();
}

} // namespace harness
