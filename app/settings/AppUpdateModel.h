#pragma once
/// \file
/// `AppUpdateModel`: the update check. It asks the maker's HTTPS server for the list of
/// published versions, offers them to the "Software Update" dialog, raises the new-version
/// banner, remembers the latest version the user chose to ignore and downloads a chosen
/// installer into a file the user picked. Installers are saved, never run.
///
/// The version list is our own XML (UTF-8, at most 4 MiB, at most 500 versions):
///
///     <versions>
///       <version year="2024" month="10" major="2024" minor="10" patch="2" build="5"
///                date="2024-11-04" kind="release">
///         <file platform="linux" url="https://..."/>
///         <file platform="linux-player" url="https://..."/>
///         <feature>One line of the features list</feature>
///         <fix>One line of the fixes list</fix>
///       </version>
///       ...
///     </versions>
///
/// The six numbers are whole numbers from 0 to 999999 (year and month may be 0 for a plain
/// numbered version); `date` is ISO 8601 and `kind` free text, both optional. The file
/// platforms are "windows", "linux", "macos", "windows-player-msi", "windows-player-exe",
/// "linux-player" and "macos-player"; every address must be https. Unknown elements and
/// attributes are skipped, so the format can grow. A list that breaks any of these rules
/// is refused as a whole (`cannotRefreshVersionListing`). Entries are listed newest first.

#include "AppVersionModels.h"
#include "toolkit/ObjectListModel.h"

#include <QNetworkAccessManager>
#include <QObject>
#include <QPointer>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <memory>

class QNetworkReply;
class QSaveFile;

/// Every member runs on the GUI thread; replies arrive through its event loop.
class AppUpdateModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool mfgMode READ mfgMode WRITE setMfgMode NOTIFY mfgModeChanged)
    Q_PROPERTY(bool useTestVersionsXml READ useTestVersionsXml WRITE setUseTestVersionsXml NOTIFY
            useTestVersionsXmlChanged)
    Q_PROPERTY(ObjectListModel* versionInfoListModel READ versionInfoListModel CONSTANT)
    Q_PROPERTY(int selectedVersionInfoIndex READ selectedVersionInfoIndex WRITE setSelectedVersionInfoIndex NOTIFY
            selectedVersionInfoIndexChanged)
    Q_PROPERTY(bool showBanner READ showBanner WRITE setShowBanner NOTIFY showBannerChanged)
    Q_PROPERTY(bool isRefreshingVersions READ isRefreshingVersions NOTIFY isRefreshingVersionsChanged)
    Q_PROPERTY(bool versionsHaveBeenUpdated READ versionsHaveBeenUpdated NOTIFY versionsHaveBeenUpdatedChanged)
    Q_PROPERTY(bool cannotRefreshVersionListing READ cannotRefreshVersionListing NOTIFY
            cannotRefreshVersionListingChanged)
    Q_PROPERTY(bool downloadingFile READ downloadingFile NOTIFY downloadingFileChanged)
    Q_PROPERTY(int downloadPercentage READ downloadPercentage NOTIFY downloadPercentageChanged)
    Q_PROPERTY(bool downloadSizeKnown READ downloadSizeKnown NOTIFY downloadSizeKnownChanged)
    Q_PROPERTY(QString targetLocalFile READ targetLocalFile WRITE setTargetLocalFile NOTIFY targetLocalFileChanged)
    Q_PROPERTY(bool errorOccurred READ errorOccurred NOTIFY errorItemsChanged)
    Q_PROPERTY(QString errorMessage READ errorMessage NOTIFY errorItemsChanged)
    Q_PROPERTY(AppVersionNumberModel* installedVersionNumberModel READ installedVersionNumberModel NOTIFY
            installedVersionNumberModelChanged)
    Q_PROPERTY(AppVersionNumberModel* latestVersionNumberModel READ latestVersionNumberModel NOTIFY
            latestVersionNumberModelChanged)
    Q_PROPERTY(AppVersionNumberModel* lastSeenLatestVersionNumberModel READ lastSeenLatestVersionNumberModel NOTIFY
            lastSeenLatestVersionNumberModelChanged)
    Q_PROPERTY(QString downloadPageUrlString READ downloadPageUrlString CONSTANT)

public:
    /// Reads "checkForNewVersions" and, when true, requests the list at once.
    explicit AppUpdateModel(QObject* parent = nullptr);
    ~AppUpdateModel() override;

    bool mfgMode() const;
    void setMfgMode(bool mode);
    bool useTestVersionsXml() const;
    void setUseTestVersionsXml(bool use);
    ObjectListModel* versionInfoListModel() { return &m_versions; }
    AppVersionInfoModel* selectedVersion() const;
    int selectedVersionInfoIndex() const { return m_selected; }
    void setSelectedVersionInfoIndex(int index);
    bool showBanner() const { return m_showBanner; }
    void setShowBanner(bool show);
    bool isRefreshingVersions() const { return m_refreshing; }
    bool versionsHaveBeenUpdated() const { return m_updated; }
    bool cannotRefreshVersionListing() const { return m_cannotRefresh; }
    bool downloadingFile() const { return m_downloading; }
    /// Setting false also sets the percentage to 0.
    void setDownloadingFile(bool downloading);
    int downloadPercentage() const { return m_percentage; }
    /// False while the server has not announced the installer's size: the progress is
    /// then indeterminate, which is no error.
    bool downloadSizeKnown() const { return m_sizeKnown; }
    QString targetLocalFile() const { return m_target; }
    void setTargetLocalFile(const QString& url);
    bool errorOccurred() const { return m_errorOccurred; }
    QString errorMessage() const { return m_errorMessage; }
    AppVersionNumberModel* installedVersionNumberModel() { return &m_installed; }
    AppVersionNumberModel* latestVersionNumberModel() { return &m_latest; }
    AppVersionNumberModel* lastSeenLatestVersionNumberModel() { return &m_lastSeen; }
    static QString downloadPageUrlString();

    /// The address of the version list (and of the test list beside it); must be https.
    /// The build's own server by default; tests point it at their own.
    void setVersionListUrls(const QUrl& list, const QUrl& testList);
    /// The TLS configuration of every request; the system's by default. Certificate
    /// errors are never ignored.
    void setTlsConfiguration(const QSslConfiguration& configuration);

    Q_INVOKABLE void beginUpdateVersionInfoListModel();
    Q_INVOKABLE void cancelUpdateVersionInfoListModel() {}
    /// Downloads the selected version's installer (or player) into `targetLocalFile`; the
    /// file is replaced only by a complete 2xx reply. Needs a selection and an https address.
    Q_INVOKABLE void beginDownloadOfSelectedVersion(bool usePlayerUrl, bool useWindowsPlayerMsiUrl);
    /// Downloads `url`, an address the user chose from a listed version, as
    /// `beginDownloadOfSelectedVersion` does: the list may have been refreshed since the
    /// choice, which takes the selection away. Needs an https address.
    Q_INVOKABLE void beginDownloadOf(const QUrl& url);
    /// Aborts the download, leaving the target untouched.
    Q_INVOKABLE void cancelDownloadOfSelectedVersion();
    Q_INVOKABLE void userDoneWithDownloadOfSelectedVersion();
    Q_INVOKABLE void copyDownloadPageToClipboard() const;
    Q_INVOKABLE void setLastSeenLatestVersion(int year, int month, int major, int minor, int patch, int build);
    Q_INVOKABLE void updateLastSeenLatestVersionWithLatest();

    /// Turns a version list into entries (format above); false, leaving the list empty,
    /// when the text cannot be read.
    bool parseXmlAndUpdateVersions(const QString& text);

    static void declareQML();

signals:
    void mfgModeChanged();
    void useTestVersionsXmlChanged();
    void selectedVersionInfoIndexChanged();
    void showBannerChanged();
    void isRefreshingVersionsChanged();
    void versionsHaveBeenUpdatedChanged();
    void cannotRefreshVersionListingChanged();
    void downloadingFileChanged();
    void downloadPercentageChanged();
    void downloadSizeKnownChanged();
    void targetLocalFileChanged();
    void errorItemsChanged();
    void installedVersionNumberModelChanged();
    void latestVersionNumberModelChanged();
    void lastSeenLatestVersionNumberModelChanged();

private slots:
    void versionsXmlFinished();
    void versionsXmlErrorOccurred();
    void selectedVersionDownloadProgress(qint64 received, qint64 total);
    void selectedVersionDownloadErrorOccurred();
    void selectedVersionDownloadFinished();

private:
    void requestVersionList();
    QNetworkReply* get(const QUrl& url);
    void updateErrorItems(bool occurred, const QString& message);
    void setRefreshing(bool refreshing);
    void setCannotRefresh(bool cannot);
    void setUpdated(bool updated);
    void setPercentage(int percentage);
    void setSizeKnown(bool known);
    void stopListeningToDownload();
    void writeArrivedBytes();

    OwningObjectListModel m_versions;
    int m_selected = -1;
    QUrl m_listUrl;
    QUrl m_testListUrl;
    bool m_showBanner = false;
    bool m_refreshing = false;
    bool m_cannotRefresh = false;
    bool m_updated = false;
    QPointer<QNetworkReply> m_download;
    std::unique_ptr<QSaveFile> m_staged;
    bool m_aborted = false;
    bool m_downloading = false;
    int m_percentage = 0;
    bool m_sizeKnown = true;
    QString m_target;
    bool m_errorOccurred = false;
    QString m_errorMessage;
    QNetworkAccessManager* m_network;
    QSslConfiguration m_tls;
    AppVersionNumberModel m_installed;
    AppVersionNumberModel m_latest;
    AppVersionNumberModel m_lastSeen;
};
