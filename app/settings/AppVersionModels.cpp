#include "AppVersionModels.h"

#include "toolkit/StoreAndNotify.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLocale>
#include <QtQml/qqml.h>

AppVersionNumberModel::AppVersionNumberModel() : AppVersionNumberModel(0, 0, 0, 0, 0, 0) {}

AppVersionNumberModel::AppVersionNumberModel(
    int year, int month, int major, int minor, int patch, int build, QObject* parent)
    : QObject(parent), m_year(year), m_month(month), m_major(major), m_minor(minor), m_patch(patch), m_build(build)
{
    emit versionTextChanged();
}

void AppVersionNumberModel::storePart(int& field, int value, void (AppVersionNumberModel::*changed)())
{
    if (storeAndNotify(this, field, value, changed))
        emit versionTextChanged();
}

void AppVersionNumberModel::setYearNum(int value) { storePart(m_year, value, &AppVersionNumberModel::yearNumChanged); }
void AppVersionNumberModel::setMonthNum(int value) { storePart(m_month, value, &AppVersionNumberModel::monthNumChanged); }
void AppVersionNumberModel::setMajorNum(int value) { storePart(m_major, value, &AppVersionNumberModel::majorNumChanged); }
void AppVersionNumberModel::setMinorNum(int value) { storePart(m_minor, value, &AppVersionNumberModel::minorNumChanged); }
void AppVersionNumberModel::setPatchNum(int value) { storePart(m_patch, value, &AppVersionNumberModel::patchNumChanged); }

void AppVersionNumberModel::setBuildNum(int value)
{
    // The build number is no part of the version text.
    storeAndNotify(this, m_build, value, &AppVersionNumberModel::buildNumChanged);
}

QString AppVersionNumberModel::versionText() const
{
    if (m_year > 0)
        return QStringLiteral("%1.%2.%3").arg(m_year).arg(m_minor, 2, 10, QLatin1Char('0')).arg(m_patch);
    return QStringLiteral("%1.%2.%3").arg(m_major).arg(m_minor).arg(m_patch);
}

QString AppVersionNumberModel::buildText() const
{
    return tr("Build %1").arg(m_build);
}

int AppVersionNumberModel::compareTo(const AppVersionNumberModel* other) const
{
    if (!other)
        return 1;
    const int mine[] = {m_major, m_minor, m_patch, m_build};
    const int theirs[] = {other->m_major, other->m_minor, other->m_patch, other->m_build};
    for (int i = 0; i < 4; ++i) {
        if (mine[i] != theirs[i])
            return mine[i] > theirs[i] ? 1 : -1;
    }
    return 0;
}

void AppVersionInfoModel::setPublishDate(const QDate& date)
{
    m_publishDate = date;
    emit publishDateChanged();
}

QString AppVersionInfoModel::publishDateString() const
{
    return m_publishDate.isValid() ? QLocale().toString(m_publishDate, QLocale::ShortFormat) : QString();
}

void AppVersionInfoModel::setUrl(QUrl& field, const QUrl& url)
{
    field = url;
    emit fileUrlsChanged();
}

void AppVersionInfoModel::setWindowsFileUrl(const QUrl& url) { setUrl(m_windows, url); }
void AppVersionInfoModel::setLinuxFileUrl(const QUrl& url) { setUrl(m_linux, url); }
void AppVersionInfoModel::setMacOSFileUrl(const QUrl& url) { setUrl(m_macOS, url); }
void AppVersionInfoModel::setWindowsPlayerMsiFileUrl(const QUrl& url) { setUrl(m_windowsPlayerMsi, url); }
void AppVersionInfoModel::setWindowsPlayerExeFileUrl(const QUrl& url) { setUrl(m_windowsPlayerExe, url); }
void AppVersionInfoModel::setLinuxPlayerFileUrl(const QUrl& url) { setUrl(m_linuxPlayer, url); }
void AppVersionInfoModel::setMacOSPlayerFileUrl(const QUrl& url) { setUrl(m_macOSPlayer, url); }

void AppVersionInfoModel::addFeature(const QString& text)
{
    m_features.append(text);
    emit featureStringListChanged();
}

void AppVersionInfoModel::addBugFix(const QString& text)
{
    m_fixes.append(text);
    emit bugFixStringListChanged();
}

void AppVersionInfoModel::setMatchesInstalledVersion(bool value)
{
    storeAndNotify(this, m_matchesInstalled, value, &AppVersionInfoModel::matchesInstalledVersionChanged);
}

void AppVersionInfoModel::setIsLatestVersion(bool value)
{
    storeAndNotify(this, m_isLatest, value, &AppVersionInfoModel::isLatestVersionChanged);
}

void AppVersionInfoModel::setOlderThanInstalled(bool value)
{
    storeAndNotify(this, m_olderThanInstalled, value, &AppVersionInfoModel::olderThanInstalledChanged);
}

void copyUrlToClipboard(const QUrl& url)
{
    if (QClipboard* clipboard = QGuiApplication::clipboard())
        clipboard->setText(QString::fromLatin1(url.toEncoded(QUrl::FullyEncoded)));
}

void AppVersionInfoModel::copyCurrentOSFileUrlToClipboard() const { copyUrlToClipboard(currentOSFileUrl()); }
void AppVersionInfoModel::copyCurrentOSPlayerFileUrlToClipboard() const { copyUrlToClipboard(currentOSPlayerFileUrl()); }
void AppVersionInfoModel::copyCurrentOSPlayerInstallerFileUrlToClipboard() const
{
    copyUrlToClipboard(currentOSPlayerInstallerFileUrl());
}

void AppVersionInfoModel::declareQML()
{
    qmlRegisterType<AppVersionInfoModel>("com.vyra", 1, 0, "AppVersionInfoModel");
}

#include "moc_AppVersionModels.cpp"
