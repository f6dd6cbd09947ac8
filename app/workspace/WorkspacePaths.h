#pragma once
/// \file
/// The path rules of workspace files: recordings are stored relative to the workspace's
/// folder where they can be, and resolved against the reading workspace's folder.

#include <QDir>
#include <QString>

namespace workspacepaths {

/// The local path of a text that begins "file:"; any other text unchanged.
QString localPath(const QString& qmlPath);
/// The URL text without its file name, keeping the trailing "/".
QString directoryOf(const QString& url);
/// `path` (a "file:" URL or a local path) relative to `folder` when that is a relative
/// path, else `path` unchanged.
QString makeRelativeIfPossible(const QDir& folder, const QString& path);
/// A stored path whose local form is relative, resolved against the folder of
/// `workspaceUrl` as a URL reference ("." and ".." resolved), in URL text form; an absolute
/// one unchanged.
QString makeAbsoluteIfNotAlready(const QString& workspaceUrl, const QString& storedPath);

} // namespace workspacepaths
