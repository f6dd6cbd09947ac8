#include "AppUpdateModel.h"

#include "SettingsStore.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/StoreAndNotify.h"
#include "zvk/Format.h"
#include "zvk/Log.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// The build's own server; the host is the build's choice, the paths are fixed.
const char* const kVersionListUrl = "https://downloads.vyra.example/qzr/versions.xml";
const char* const kTestVersionListUrl = "https://downloads.vyra.example/qzr/test_versions.xml";
const char* const kDownloadPageUrl =
    "https://www.vyra.example/SwDownload/app/RssSWDownload.aspx?ID=qzr&pn=VYRA+Velmora&vn=2024.07.1";
constexpr int kTransferTimeoutMs = 5000;
constexpr qint64 kMostListBytes = 4 << 20;

const char* const kLastSeenKeys[] = {"lastSeenLatestVersionYear", "lastSeenLatestVersionMonth",
    "lastSeenLatestVersionMajor", "lastSeenLatestVersionMinor", "lastSeenLatestVersionPatch",
    "lastSeenLatestVersionBuild"};

bool isHttps(const QUrl& url)
{
    return url.isValid() && url.scheme() == QLatin1String("https") && !url.host().isEmpty();
}

} // namespace

AppUpdateModel::AppUpdateModel(QObject* parent)
    : QObject(parent), m_listUrl(QString::fromLatin1(kVersionListUrl)),
      m_testListUrl(QString::fromLatin1(kTestVersionListUrl)), m_network(new QNetworkAccessManager(this)),
      m_tls(QSslConfiguration::defaultConfiguration()), m_installed(2024, 7, 2024, 7, 1, 11)
{
    if (settingsstore::readBool(QStringLiteral("checkForNewVersions"), true))
        requestVersionList();
    emit installedVersionNumberModelChanged();
    emit latestVersionNumberModelChanged();
    int numbers[6] = {};
    for (int i = 0; i < 6; ++i)
        numbers[i] = settingsstore::readInt(QLatin1String(kLastSeenKeys[i]), 0, 0, std::numeric_limits<int>::max());
    setLastSeenLatestVersion(numbers[0], numbers[1], numbers[2], numbers[3], numbers[4], numbers[5]);
}

AppUpdateModel::~AppUpdateModel()
{
    // A download still running leaves the target as it was.
    if (m_download)
        m_download->disconnect(this);
    if (m_staged)
        m_staged->cancelWriting();
}

bool AppUpdateModel::mfgMode() const
{
    return settingsstore::readBool(QStringLiteral("AppUpdateMfgMode"), false);
}

void AppUpdateModel::setMfgMode(bool mode)
{
    if (mode == mfgMode())
        return;
    settingsstore::write(QStringLiteral("AppUpdateMfgMode"), mode);
    emit mfgModeChanged();
}

bool AppUpdateModel::useTestVersionsXml() const
{
    return settingsstore::readBool(QStringLiteral("useTestVersionsXml"), false);
}

void AppUpdateModel::setUseTestVersionsXml(bool use)
{
    settingsstore::write(QStringLiteral("useTestVersionsXml"), use);
    emit useTestVersionsXmlChanged();
}

AppVersionInfoModel* AppUpdateModel::selectedVersion() const
{
    return qobject_cast<AppVersionInfoModel*>(m_versions.at(m_selected));
}

void AppUpdateModel::setSelectedVersionInfoIndex(int index)
{
    storeAndNotify(this, m_selected, index, &AppUpdateModel::selectedVersionInfoIndexChanged);
}

void AppUpdateModel::setShowBanner(bool show)
{
    storeAndNotify(this, m_showBanner, show, &AppUpdateModel::showBannerChanged);
}

void AppUpdateModel::setRefreshing(bool refreshing)
{
    storeAndNotify(this, m_refreshing, refreshing, &AppUpdateModel::isRefreshingVersionsChanged);
}

void AppUpdateModel::setCannotRefresh(bool cannot)
{
    storeAndNotify(this, m_cannotRefresh, cannot, &AppUpdateModel::cannotRefreshVersionListingChanged);
}

void AppUpdateModel::setUpdated(bool updated)
{
    storeAndNotify(this, m_updated, updated, &AppUpdateModel::versionsHaveBeenUpdatedChanged);
}

void AppUpdateModel::setDownloadingFile(bool downloading)
{
    if (downloading != m_downloading) {
        m_downloading = downloading;
        emit downloadingFileChanged();
    }
    if (!downloading)
        setPercentage(0);
}

void AppUpdateModel::setPercentage(int percentage)
{
    storeAndNotify(this, m_percentage, percentage, &AppUpdateModel::downloadPercentageChanged);
}

void AppUpdateModel::setSizeKnown(bool known)
{
    storeAndNotify(this, m_sizeKnown, known, &AppUpdateModel::downloadSizeKnownChanged);
}

void AppUpdateModel::setTargetLocalFile(const QString& url)
{
    storeAndNotify(this, m_target, url, &AppUpdateModel::targetLocalFileChanged);
}

QString AppUpdateModel::downloadPageUrlString()
{
    return QString::fromLatin1(kDownloadPageUrl);
}

void AppUpdateModel::setVersionListUrls(const QUrl& list, const QUrl& testList)
{
    m_listUrl = list;
    m_testListUrl = testList;
}

void AppUpdateModel::setTlsConfiguration(const QSslConfiguration& configuration)
{
    m_tls = configuration;
}

QNetworkReply* AppUpdateModel::get(const QUrl& url)
{
    QNetworkRequest request(url);
    request.setTransferTimeout(kTransferTimeoutMs);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("VYRA Velmora"));
    request.setSslConfiguration(m_tls);
    // Redirects only to https, never from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    return m_network->get(request);
}

void AppUpdateModel::requestVersionList()
{
    setRefreshing(true);
    const QUrl url = useTestVersionsXml() ? m_testListUrl : m_listUrl;
    if (!isHttps(url)) {
        zvk::logger().WriteLine(zvk::Format("Not asking for the version list at \"{}\": not an https address",
            url.toString().toStdString()));
        setRefreshing(false);
        setCannotRefresh(true);
        return;
    }
    // Only the newest request counts: an older one finishing late must not overwrite it.
    const QList<QNetworkReply*> older = m_network->findChildren<QNetworkReply*>(QStringLiteral("versionList"));
    for (QNetworkReply* reply : older) {
        reply->disconnect(this);
        reply->abort();
        reply->deleteLater();
    }
    QNetworkReply* reply = get(url);
    reply->setObjectName(QStringLiteral("versionList"));
    connect(reply, &QNetworkReply::finished, this, &AppUpdateModel::versionsXmlFinished);
    connect(reply, &QNetworkReply::errorOccurred, this, &AppUpdateModel::versionsXmlErrorOccurred);
}

void AppUpdateModel::beginUpdateVersionInfoListModel()
{
    setSelectedVersionInfoIndex(-1);
    m_versions.removeAll();
    setRefreshing(true);
    setCannotRefresh(false);
    setUpdated(false);
    requestVersionList();
}

void AppUpdateModel::versionsXmlErrorOccurred()
{
    setRefreshing(false);
    setCannotRefresh(true);
}

void AppUpdateModel::versionsXmlFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply)
        reply->deleteLater();
    if (m_cannotRefresh)
        return;
    setRefreshing(false);
    if (!reply) {
        setCannotRefresh(true);
    } else {
        // The body is outside input: a list larger than any real one is refused unread.
        const QByteArray body = reply->read(kMostListBytes + 1);
        if (body.isEmpty() || body.size() > kMostListBytes || !parseXmlAndUpdateVersions(QString::fromUtf8(body)))
            setCannotRefresh(true);
    }
    setSelectedVersionInfoIndex(m_versions.size() > 0 ? 0 : -1);
}

void AppUpdateModel::updateErrorItems(bool occurred, const QString& message)
{
    if (occurred == m_errorOccurred && message == m_errorMessage)
        return;
    m_errorOccurred = occurred;
    m_errorMessage = message;
    if (occurred) {
        zvk::logger().WriteLine(zvk::Format("Error during installer download: {}", message.toStdString()));
        zvk::logger().Flush();
    }
    emit errorItemsChanged();
}

void AppUpdateModel::beginDownloadOfSelectedVersion(bool usePlayerUrl, bool useWindowsPlayerMsiUrl)
{
    const AppVersionInfoModel* version = selectedVersion();
    if (!version) {
        setDownloadingFile(true);
        updateErrorItems(false, QString());
        setSizeKnown(true);
        updateErrorItems(true, tr("Unable to download the file"));
        return;
    }
    beginDownloadOf(!usePlayerUrl ? version->currentOSFileUrl()
            : useWindowsPlayerMsiUrl ? version->currentOSPlayerInstallerFileUrl()
                                     : version->currentOSPlayerFileUrl());
}

void AppUpdateModel::beginDownloadOf(const QUrl& url)
{
    setDownloadingFile(true);
    updateErrorItems(false, QString());
    setSizeKnown(true);
    if (m_download) {
        updateErrorItems(true, tr("Unable to download the file"));
        return;
    }
    if (!isHttps(url)) {
        zvk::logger().WriteLine(
            zvk::Format("Not downloading \"{}\": not an https address", url.toString().toStdString()));
        updateErrorItems(true, tr("Unable to download file from the network."));
        return;
    }
    // The installer goes straight into a staged copy of the target, which replaces the
    // target only when the whole reply has arrived.
    m_staged = std::make_unique<QSaveFile>(dialogpaths::localPath(m_target));
    if (m_staged->fileName().isEmpty() || !m_staged->open(QIODevice::WriteOnly)) {
        updateErrorItems(true, m_staged->errorString());
        m_staged.reset();
        return;
    }
    m_aborted = false;
    // Until a reply states its length the progress is indeterminate: a chunked reply may
    // report no total before its last bytes, and a fast one none at all.
    setSizeKnown(false);
    m_download = get(url);
    connect(m_download, &QNetworkReply::readyRead, this, &AppUpdateModel::writeArrivedBytes);
    connect(m_download, &QNetworkReply::downloadProgress, this, &AppUpdateModel::selectedVersionDownloadProgress);
    connect(m_download, &QNetworkReply::errorOccurred, this, &AppUpdateModel::selectedVersionDownloadErrorOccurred);
    connect(m_download, &QNetworkReply::finished, this, &AppUpdateModel::selectedVersionDownloadFinished);
}

void AppUpdateModel::writeArrivedBytes()
{
    if (!m_download || !m_staged)
        return;
    const QByteArray bytes = m_download->readAll();
    if (!bytes.isEmpty() && m_staged->write(bytes) != bytes.size() && !m_errorOccurred)
        updateErrorItems(true, m_staged->errorString());
}

void AppUpdateModel::selectedVersionDownloadProgress(qint64 received, qint64 total)
{
    // Without a Content-Length (chunked replies) the size is unknown until the end: the
    // progress is indeterminate, not an error.
    if (total <= 0) {
        setSizeKnown(false);
        return;
    }
    setSizeKnown(true);
    const double percentage = std::floor(static_cast<double>(received) / static_cast<double>(total) * 100.0);
    if (percentage > 0)
        setPercentage(static_cast<int>(std::min(percentage, 100.0)));
}

void AppUpdateModel::selectedVersionDownloadErrorOccurred()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (reply && reply->error() != QNetworkReply::NoError)
        updateErrorItems(true, reply->errorString());
}

void AppUpdateModel::stopListeningToDownload()
{
    if (m_download)
        m_download->disconnect(this);
}

void AppUpdateModel::selectedVersionDownloadFinished()
{
    auto* reply = qobject_cast<QNetworkReply*>(sender());
    if (!reply || reply != m_download) {
        if (reply)
            reply->deleteLater();
        if (!m_errorOccurred)
            updateErrorItems(true, tr("Unable to download the file"));
        return;
    }
    writeArrivedBytes();
    stopListeningToDownload();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const bool complete = reply->error() == QNetworkReply::NoError && !m_aborted && status >= 200 && status < 300;
    if (complete && !m_errorOccurred && m_staged) {
        if (!m_staged->commit())
            updateErrorItems(true, m_staged->errorString());
        else
            setPercentage(100);
    } else {
        if (m_staged)
            m_staged->cancelWriting();
        if (!m_errorOccurred)
            updateErrorItems(true, tr("Unable to download the file"));
    }
    m_staged.reset();
    reply->deleteLater();
    m_download = nullptr;
}

void AppUpdateModel::cancelDownloadOfSelectedVersion()
{
    m_aborted = true;
    if (m_download) {
        stopListeningToDownload();
        m_download->abort();
        m_download->deleteLater();
        m_download = nullptr;
    }
    if (m_staged) {
        m_staged->cancelWriting();
        m_staged.reset();
    }
    userDoneWithDownloadOfSelectedVersion();
    updateErrorItems(false, QString());
}

void AppUpdateModel::userDoneWithDownloadOfSelectedVersion()
{
    // A download still running when the user is done ends here, the target untouched.
    if (m_download) {
        stopListeningToDownload();
        m_download->abort();
        m_download->deleteLater();
        m_download = nullptr;
        if (m_staged)
            m_staged->cancelWriting();
        m_staged.reset();
    }
    setPercentage(0);
    setDownloadingFile(false);
}

void AppUpdateModel::copyDownloadPageToClipboard() const
{
    copyUrlToClipboard(QUrl(downloadPageUrlString()));
}

void AppUpdateModel::setLastSeenLatestVersion(int year, int month, int major, int minor, int patch, int build)
{
    const int numbers[] = {year, month, major, minor, patch, build};
    for (int i = 0; i < 6; ++i)
        settingsstore::write(QLatin1String(kLastSeenKeys[i]), numbers[i]);
    m_lastSeen.setMajorNum(major);
    m_lastSeen.setMinorNum(minor);
    m_lastSeen.setPatchNum(patch);
    m_lastSeen.setBuildNum(build);
    emit lastSeenLatestVersionNumberModelChanged();
}

void AppUpdateModel::updateLastSeenLatestVersionWithLatest()
{
    setLastSeenLatestVersion(m_latest.yearNum(), m_latest.monthNum(), m_latest.majorNum(), m_latest.minorNum(),
        m_latest.patchNum(), m_latest.buildNum());
}

void AppUpdateModel::declareQML()
{
    qmlRegisterType<AppUpdateModel>("com.vyra", 1, 0, "AppUpdateModel");
}

#include "moc_AppUpdateModel.cpp"
