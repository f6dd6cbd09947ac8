#include "WorkspacePaths.h"

#include <QUrl>

namespace workspacepaths {

QString localPath(const QString& qmlPath)
{
    return qmlPath.startsWith(QLatin1String("file:")) ? QUrl(qmlPath).toLocalFile() : qmlPath;
}

QString directoryOf(const QString& url)
{
    return QUrl(url).adjusted(QUrl::RemoveFilename).toDisplayString();
}

QString makeRelativeIfPossible(const QDir& folder, const QString& path)
{
    const QString relative = folder.relativeFilePath(localPath(path));
    return QDir::isRelativePath(relative) ? relative : path;
}

QString makeAbsoluteIfNotAlready(const QString& workspaceUrl, const QString& storedPath)
{
    const QString local = localPath(storedPath);
    if (!QDir::isRelativePath(local))
        return storedPath;
    // The path goes in as a path alone, so that "#" or "?" in a file name stays part of it.
    QUrl reference;
    reference.setPath(local, QUrl::DecodedMode);
    return QUrl(directoryOf(workspaceUrl)).resolved(reference).toString();
}

} // namespace workspacepaths
