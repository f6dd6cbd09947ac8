#pragma once
/// \file
/// What a file dialog answers, turned into the local path a save or load uses and into the
/// folder URL the next dialog opens in.
///
/// A dialog answers in one of three forms: a `file:` URL (a picked entry); a plain absolute
/// path (Qt 6.4's own Qt Quick dialog gives back a name typed in save mode so, without the
/// scheme); or a name relative to the folder the dialog showed. Every save and load of the
/// application goes through `localPath`, and every remembered folder through `folderUrl`.

#include <QObject>
#include <QString>
#include <QUrl>

class QJSEngine;
class QQmlEngine;

namespace dialogpaths {

/// The cleaned absolute local path `answer` names, without a final slash (except "/").
/// `answer` is a `file:` URL, an absolute path, or a relative name inside `folder` (itself a
/// `file:` URL or an absolute path). Empty when it names no local file: an empty answer, a
/// URL of another scheme, or a relative name without a usable folder.
QString localPath(const QString& answer, const QString& folder = QString());

/// The same for an answer held as a URL (a `file:` one, or one without a scheme whose text
/// is a path).
QString localPath(const QUrl& answer);

/// `localPath` as a `file:` URL; an empty URL when it names no local file.
QUrl fileUrl(const QString& answer, const QString& folder = QString());

/// The `file:` URL of the folder holding the file `answer` names (for a dialog's next
/// start folder); an empty URL when it names no local file.
QUrl folderUrl(const QString& answer, const QString& folder = QString());

/// The `file:` URL of the folder `answer` names when it exists, otherwise of the nearest
/// folder above it that exists (a stored folder since removed, or a standard folder the
/// home does not hold yet); an empty URL when it names no local path.
/// A Qt Quick dialog is given its start folder through this: Qt 6.4's own dialog, told a
/// missing folder and then the folder above it, selects the missing one as the folder the
/// user came up from, and a save dialog then proposes its name as the file's.
QUrl existingFolderUrl(const QString& answer);

/// The file a save dialog's `answer` names, as `fileUrl` gives it, completed with the
/// extension of `nameFilter` (the filter the dialog shows) or with `defaultSuffix` unless
/// it ends with one already, as the widget dialogs complete theirs (`completeSaveFileUrl`).
/// An empty URL when it names no local file.
QUrl savedFileUrl(const QString& answer, const QString& folder, const QString& nameFilter,
    const QString& defaultSuffix = QString());

/// How much of `name`, a save dialog's proposed file name, a save dialog selects so that a
/// name typed over it replaces it: its stem, everything before the extension that follows
/// its last name's last dot. The whole name where that name has no extension ("notes",
/// ".hidden", "name.").
qsizetype proposedStemLength(const QString& name);

} // namespace dialogpaths

/// The functions above for QML: the singleton `DialogPaths` of "com.vyra.zvkui". QML hands
/// a dialog's `selectedFile` (or `fileUrl`) and `currentFolder` (or `folder`) as they are.
/// GUI thread only, like every QML object; holds no state.
class DialogPaths : public QObject {
    Q_OBJECT
public:
    explicit DialogPaths(QObject* parent = nullptr);

    static DialogPaths* create(QQmlEngine* engine, QJSEngine* scriptEngine);

    Q_INVOKABLE QString localPath(const QString& answer, const QString& folder = QString()) const;
    Q_INVOKABLE QUrl fileUrl(const QString& answer, const QString& folder = QString()) const;
    Q_INVOKABLE QUrl folderUrl(const QString& answer, const QString& folder = QString()) const;
    Q_INVOKABLE QUrl existingFolderUrl(const QString& answer) const;
    /// What the Qt Quick file dialog `dialog` chose: for a save dialog (`fileMode` SaveFile)
    /// its `selectedFile` in its `currentFolder`, completed by `savedFileUrl` with the
    /// extension of its selected name filter or its `defaultSuffix`, so that a name typed
    /// without its extension gets it; for any other dialog `selectedFile` unchanged.
    Q_INVOKABLE QUrl savedFile(QObject* dialog) const;
};
