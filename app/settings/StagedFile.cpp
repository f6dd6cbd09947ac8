/*
 * Fills a temporary file through a callback and moves it over the target as the last step, so a
 * failed stage leaves the old target in place and one log line behind.
 */
#include "StagedFile.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

#include <QSaveFile>

namespace stagedfile {

bool write(const QString& path, const char* what, const std::function<bool(QIODevice&)>& fill)
{
    QSaveFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::WriteOnly)) {
        zvk::logger().WriteLine(zvk::Format("Cannot open \"{}\" to save the {}: {}", path.toStdString(), what,
            file.errorString().toStdString()));
        return false;
    }
    // The error state is asked too, since `fill` can answer true after a failed write.
    if (!fill(file) || file.error() != QFileDevice::NoError) {
        zvk::logger().WriteLine(zvk::Format("Cannot write the {} to \"{}\": {}", what, path.toStdString(),
            file.errorString().toStdString()));
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        zvk::logger().WriteLine(zvk::Format("Cannot save the {} as \"{}\": {}", what, path.toStdString(),
            file.errorString().toStdString()));
        return false;
    }
    return true;
}

bool write(const QString& path, const char* what, const QByteArray& bytes)
{
    // A short write, or -1 for a failed one, differs from the size.
    return write(path, what, [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

} // namespace stagedfile
