/*
 * Filters a recording's listed files down to those whose canonical path lies directly in its own
 * folder, comparing resolved paths rather than the listed text.
 */
#include "export/engine/ExportPackage.h"

#include <zvk/Log.h>

#include <QDir>
#include <QFileInfo>

namespace exportengine {

std::vector<std::string> PackageFileSet(const std::vector<std::string>& fileSet, const std::string& recording)
{
    const QFileInfo own(QString::fromStdString(recording));
    const QString folder = own.absoluteDir().canonicalPath();
    const QString ownPath = own.canonicalFilePath();
    std::vector<std::string> kept;
    bool hasOwn = false;
    for (const std::string& member : fileSet) {
        const QFileInfo info(QString::fromStdString(member));
        const QString canonical = info.canonicalFilePath();
        // An empty folder (the recording's folder does not exist) rejects everything. A link in
        // the folder whose target lies in another one fails the last test.
        if (folder.isEmpty() || !info.isFile() || canonical.isEmpty() || QFileInfo(canonical).absolutePath() != folder) {
            zvk::logger().WriteLine("Export: " + member + " is not a file in the recording's folder; not packaged");
            continue;
        }
        // Canonical paths let a link to the recording count as the recording.
        hasOwn = hasOwn || canonical == ownPath;
        kept.push_back(member);
    }
    if (!hasOwn) {
        zvk::logger().WriteLine("Export: the file set of " + recording + " lacks the recording itself");
        return {};
    }
    return kept;
}

}  // namespace exportengine
