#include "toolkit/DialogPaths.h"

#include "toolkit/WidgetFileDialog.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace {

bool isFileUrl(const QString& text)
{
    // Case-sensitive, as everywhere in the application: "FILE:x" is a name.
    return text.startsWith(QLatin1String("file:"));
}

// "scheme://..." of any scheme but file: a dialog never answers so for a local file, and a
// typed name with "://" in it is far less likely than a pasted address.
bool isOtherUrl(const QString& text)
{
    static const QRegularExpression anyScheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]+://"));
    return !isFileUrl(text) && anyScheme.match(text).hasMatch();
}

QString cleaned(const QString& absolute)
{
    // cleanPath drops a final slash and collapses "." and "..", keeping "/" itself.
    return QDir::cleanPath(absolute);
}

// The absolute folder path a dialog's folder names, empty when it names none.
QString folderPath(const QString& folder)
{
    if (folder.isEmpty() || isOtherUrl(folder))
        return QString();
    if (isFileUrl(folder)) {
        const QUrl url(folder);
        return url.isLocalFile() ? cleaned(url.toLocalFile()) : QString();
    }
    return QDir::isAbsolutePath(folder) ? cleaned(folder) : QString();
}

} // namespace

namespace dialogpaths {

QString localPath(const QString& answer, const QString& folder)
{
    if (answer.isEmpty() || isOtherUrl(answer))
        return QString();
    if (isFileUrl(answer)) {
        const QUrl url(answer);
        const QString path = url.isLocalFile() ? url.toLocalFile() : QString();
        return QDir::isAbsolutePath(path) ? cleaned(path) : QString();
    }
    // A path is taken as typed: a '#' or '%' in it is part of the name, not URL syntax.
    if (QDir::isAbsolutePath(answer))
        return cleaned(answer);
    const QString base = folderPath(folder);
    return base.isEmpty() ? QString() : cleaned(base + QLatin1Char('/') + answer);
}

QString localPath(const QUrl& answer)
{
    // The decoded text keeps a path's '#' (which QUrl took for a fragment) and leaves a file
    // URL's "%23" encoded, so both come back as they were given.
    return localPath(answer.toString());
}

QUrl fileUrl(const QString& answer, const QString& folder)
{
    const QString path = localPath(answer, folder);
    return path.isEmpty() ? QUrl() : QUrl::fromLocalFile(path);
}

QUrl folderUrl(const QString& answer, const QString& folder)
{
    const QString path = localPath(answer, folder);
    if (path.isEmpty())
        return QUrl();
    const QString parent = path == QLatin1String("/") ? path : QFileInfo(path).path();
    return QUrl::fromLocalFile(parent);
}

QUrl existingFolderUrl(const QString& answer)
{
    QString path = localPath(answer);
    if (path.isEmpty())
        return QUrl();
    // An absolute, cleaned path reaches "/" in a bounded number of steps.
    while (!QFileInfo(path).isDir() && path != QLatin1String("/"))
        path = QFileInfo(path).path();
    return QUrl::fromLocalFile(path);
}

QUrl savedFileUrl(const QString& answer, const QString& folder, const QString& nameFilter,
    const QString& defaultSuffix)
{
    const QUrl url = fileUrl(answer, folder);
    return url.isEmpty() ? url : completeSaveFileUrl(url, nameFilter, defaultSuffix);
}

qsizetype proposedStemLength(const QString& name)
{
    const qsizetype last = name.lastIndexOf(QLatin1Char('/')) + 1;
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot that starts the last name (a hidden file's) or ends it opens no extension.
    return dot > last && dot + 1 < name.size() ? dot : name.size();
}

} // namespace dialogpaths

DialogPaths::DialogPaths(QObject* parent) : QObject(parent) {}

DialogPaths* DialogPaths::create(QQmlEngine*, QJSEngine*)
{
    return new DialogPaths;
}

QString DialogPaths::localPath(const QString& answer, const QString& folder) const
{
    return dialogpaths::localPath(answer, folder);
}

QUrl DialogPaths::fileUrl(const QString& answer, const QString& folder) const
{
    return dialogpaths::fileUrl(answer, folder);
}

QUrl DialogPaths::folderUrl(const QString& answer, const QString& folder) const
{
    return dialogpaths::folderUrl(answer, folder);
}

QUrl DialogPaths::existingFolderUrl(const QString& answer) const
{
    return dialogpaths::existingFolderUrl(answer);
}

QUrl DialogPaths::savedFile(QObject* dialog) const
{
    if (!dialog)
        return QUrl();
    const QUrl chosen = dialog->property("selectedFile").toUrl();
    // QtQuick.Dialogs' FileDialog.SaveFile.
    constexpr int kSaveFile = 2;
    if (dialog->property("fileMode").toInt() != kSaveFile || chosen.isEmpty())
        return chosen;
    const QObject* filter = dialog->property("selectedNameFilter").value<QObject*>();
    const int index = filter ? filter->property("index").toInt() : -1;
    const QString nameFilter = dialog->property("nameFilters").toStringList().value(index);
    return dialogpaths::savedFileUrl(chosen.toString(), dialog->property("currentFolder").toUrl().toString(),
        nameFilter, dialog->property("defaultSuffix").toString());
}

#include "moc_DialogPaths.cpp"
