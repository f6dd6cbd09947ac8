#pragma once
/// \file
/// The version records of the update check: `AppVersionNumberModel` (one version number,
/// its texts and its order) and `AppVersionInfoModel` (one published version).

#include <QDate>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

/// Setters store and signal only on a change; every one but `setBuildNum` also signals
/// `versionTextChanged`. GUI thread only.
class AppVersionNumberModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int yearNum READ yearNum NOTIFY yearNumChanged)
    Q_PROPERTY(int monthNum READ monthNum NOTIFY monthNumChanged)
    Q_PROPERTY(int majorNum READ majorNum NOTIFY majorNumChanged)
    Q_PROPERTY(int minorNum READ minorNum NOTIFY minorNumChanged)
    Q_PROPERTY(int patchNum READ patchNum NOTIFY patchNumChanged)
    Q_PROPERTY(int buildNum READ buildNum NOTIFY buildNumChanged)
    Q_PROPERTY(QString versionText READ versionText NOTIFY versionTextChanged)
    Q_PROPERTY(QString buildText READ buildText NOTIFY buildNumChanged)

public:
    AppVersionNumberModel();
    AppVersionNumberModel(int year, int month, int major, int minor, int patch, int build, QObject* parent = nullptr);

    int yearNum() const { return m_year; }
    int monthNum() const { return m_month; }
    int majorNum() const { return m_major; }
    int minorNum() const { return m_minor; }
    int patchNum() const { return m_patch; }
    int buildNum() const { return m_build; }
    void setYearNum(int value);
    void setMonthNum(int value);
    void setMajorNum(int value);
    void setMinorNum(int value);
    void setPatchNum(int value);
    void setBuildNum(int value);

    /// "2024.07.1" when a year is set (the minor number two digits wide), else "3.4.5".
    QString versionText() const;
    /// "Build 11".
    QString buildText() const;
    /// 1, 0 or -1 by major, minor, patch and build in that order; year and month take no part.
    Q_INVOKABLE int compareTo(const AppVersionNumberModel* other) const;

signals:
    void yearNumChanged();
    void monthNumChanged();
    void majorNumChanged();
    void minorNumChanged();
    void patchNumChanged();
    void buildNumChanged();
    void versionTextChanged();

private:
    /// Stores a part of the version text and signals it and the text on a change.
    void storePart(int& field, int value, void (AppVersionNumberModel::*changed)());

    int m_year = 0;
    int m_month = 0;
    int m_major = 0;
    int m_minor = 0;
    int m_patch = 0;
    int m_build = 0;
};

/// One published version of the version list. GUI thread only.
class AppVersionInfoModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(AppVersionNumberModel* versionNumberModel READ versionNumberModel CONSTANT)
    Q_PROPERTY(QDate publishDate READ publishDate WRITE setPublishDate NOTIFY publishDateChanged)
    Q_PROPERTY(QString publishDateString READ publishDateString NOTIFY publishDateChanged)
    Q_PROPERTY(QUrl currentOSFileUrl READ currentOSFileUrl NOTIFY fileUrlsChanged)
    Q_PROPERTY(QUrl currentOSPlayerFileUrl READ currentOSPlayerFileUrl NOTIFY fileUrlsChanged)
    Q_PROPERTY(QUrl currentOSPlayerInstallerFileUrl READ currentOSPlayerInstallerFileUrl NOTIFY fileUrlsChanged)
    Q_PROPERTY(bool playerHasBothInstallAndExeOptions READ playerHasBothInstallAndExeOptions NOTIFY fileUrlsChanged)
    Q_PROPERTY(QStringList featureStringList READ featureStringList NOTIFY featureStringListChanged)
    Q_PROPERTY(QStringList bugFixStringList READ bugFixStringList NOTIFY bugFixStringListChanged)
    Q_PROPERTY(bool matchesInstalledVersion READ matchesInstalledVersion NOTIFY matchesInstalledVersionChanged)
    Q_PROPERTY(bool isLatestVersion READ isLatestVersion NOTIFY isLatestVersionChanged)
    Q_PROPERTY(bool olderThanInstalled READ olderThanInstalled NOTIFY olderThanInstalledChanged)

public:
    explicit AppVersionInfoModel(QObject* parent = nullptr) : QObject(parent) {}

    /// Not owned; setting it signals nothing.
    AppVersionNumberModel* versionNumberModel() const { return m_number; }
    void setVersionNumberModel(AppVersionNumberModel* number) { m_number = number; }
    QDate publishDate() const { return m_publishDate; }
    /// Stores and signals every time.
    void setPublishDate(const QDate& date);
    /// The date in the default locale's short format; empty for an invalid date.
    QString publishDateString() const;
    QString publishKind() const { return m_publishKind; }
    void setPublishKind(const QString& kind) { m_publishKind = kind; }

    void setWindowsFileUrl(const QUrl& url);
    void setLinuxFileUrl(const QUrl& url);
    void setMacOSFileUrl(const QUrl& url);
    void setWindowsPlayerMsiFileUrl(const QUrl& url);
    void setWindowsPlayerExeFileUrl(const QUrl& url);
    void setLinuxPlayerFileUrl(const QUrl& url);
    void setMacOSPlayerFileUrl(const QUrl& url);
    /// This platform's installer and player addresses; no player installer package here.
    QUrl currentOSFileUrl() const { return m_linux; }
    QUrl currentOSPlayerFileUrl() const { return m_linuxPlayer; }
    QUrl currentOSPlayerInstallerFileUrl() const { return QUrl(); }
    bool playerHasBothInstallAndExeOptions() const { return false; }

    QStringList featureStringList() const { return m_features; }
    QStringList bugFixStringList() const { return m_fixes; }
    Q_INVOKABLE void addFeature(const QString& text);
    Q_INVOKABLE void addBugFix(const QString& text);

    bool matchesInstalledVersion() const { return m_matchesInstalled; }
    void setMatchesInstalledVersion(bool value);
    bool isLatestVersion() const { return m_isLatest; }
    void setIsLatestVersion(bool value);
    bool olderThanInstalled() const { return m_olderThanInstalled; }
    void setOlderThanInstalled(bool value);

    /// The address, fully percent-encoded, as the clipboard's text.
    Q_INVOKABLE void copyCurrentOSFileUrlToClipboard() const;
    Q_INVOKABLE void copyCurrentOSPlayerFileUrlToClipboard() const;
    Q_INVOKABLE void copyCurrentOSPlayerInstallerFileUrlToClipboard() const;

    static void declareQML();

signals:
    void publishDateChanged();
    void fileUrlsChanged();
    void featureStringListChanged();
    void bugFixStringListChanged();
    void matchesInstalledVersionChanged();
    void isLatestVersionChanged();
    void olderThanInstalledChanged();

private:
    void setUrl(QUrl& field, const QUrl& url);

    AppVersionNumberModel* m_number = nullptr;
    QDate m_publishDate;
    QString m_publishKind;
    QUrl m_windows;
    QUrl m_linux;
    QUrl m_macOS;
    QUrl m_windowsPlayerMsi;
    QUrl m_windowsPlayerExe;
    QUrl m_linuxPlayer;
    QUrl m_macOSPlayer;
    QStringList m_features;
    QStringList m_fixes;
    bool m_matchesInstalled = false;
    bool m_isLatest = false;
    bool m_olderThanInstalled = false;
};

/// Puts the address on the clipboard as fully percent-encoded text.
void copyUrlToClipboard(const QUrl& url);
