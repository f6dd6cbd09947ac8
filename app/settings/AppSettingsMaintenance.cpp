// The maintenance actions of `AppSettingsModel`: the process log, the full reset and the
// SAF tag dictionary export.
#include "AppSettingsModel.h"

#include "StagedFile.h"
#include "toolkit/DialogPaths.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/MemFile.h"
#include "zvk/reduce/TagFile.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

void AppSettingsModel::clearLog()
{
    zvk::logger().Clear();
}

namespace {

QString logPath()
{
    return QString::fromStdString(zvk::logger().filename());
}

} // namespace

void AppSettingsModel::showLog()
{
    QDesktopServices::openUrl(QUrl::fromLocalFile(logPath()));
}

void AppSettingsModel::showLogFolder()
{
    const QString path = logPath();
    QDesktopServices::openUrl(QUrl::fromLocalFile(path.left(path.lastIndexOf(QLatin1Char('/')))));
}

bool AppSettingsModel::saveLog(const QString& url)
{
    zvk::logger().Flush();
    QFile log(logPath());
    if (!log.open(QIODevice::ReadOnly)) {
        zvk::logger().WriteLine(zvk::Format("Cannot read the log \"{}\" to save it", logPath().toStdString()));
        return false;
    }
    return stagedfile::write(dialogpaths::localPath(url), "log", [&](QIODevice& target) {
        // In blocks: a long session's log need not fit in memory twice.
        QByteArray block;
        while (!(block = log.read(1 << 20)).isEmpty()) {
            if (target.write(block) != block.size())
                return false;
        }
        return log.error() == QFileDevice::NoError;
    });
}

bool removeApplicationDataFolder(const QString& location)
{
    // An empty or relative location would name the working directory or a folder below it,
    // and anything but the application's own folder may hold the user's other files.
    const QFileInfo folder(location);
    const QString own = QCoreApplication::applicationName();
    if (location.isEmpty() || folder.isRelative() || own.isEmpty() || folder.fileName() != own
        || QDir(location).isRoot() || QDir(location) == QDir::home()) {
        zvk::logger().WriteLine(zvk::Format(
            "Not removing the application data folder \"{}\": it is not the application's own folder",
            location.toStdString()));
        return false;
    }
    if (!folder.exists())
        return true;
    if (!QDir(location).removeRecursively()) {
        zvk::logger().WriteLine(zvk::Format("Cannot remove all of the application data folder \"{}\"",
            location.toStdString()));
        return false;
    }
    return true;
}

bool AppSettingsModel::resetAllSettings()
{
    QSettings().clear();
    return removeApplicationDataFolder(QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation));
}

bool AppSettingsModel::generateSafTagsXMLFile(const QString& fileWithPath)
{
    zvk::CTagFile copy = *zvk::GetTagFile();
    zvk::CMemFile xml;
    if (!copy.SaveXML(&xml)) {
        zvk::logger().WriteLine("Cannot write the SAF tag dictionary as XML");
        return false;
    }
    return stagedfile::write(fileWithPath, "SAF tag dictionary",
        QByteArray(reinterpret_cast<const char*>(xml.data()), static_cast<qsizetype>(xml.size())));
}

