#pragma once
/// \file
/// Whole-file writes of the settings subsystem's outputs (log copy, cheat sheet, tag
/// dictionary): a file at the target is replaced only once the new one is complete.

#include <QByteArray>
#include <QIODevice>
#include <QString>

#include <functional>

namespace stagedfile {

/// Writes what `fill` puts into the staged file to `path`, committing only when `fill`
/// answers true and every write succeeded. False, with a line in the process log naming
/// `what`, on failure; the target is then untouched.
bool write(const QString& path, const char* what, const std::function<bool(QIODevice&)>& fill);
/// `write` of one block of bytes.
bool write(const QString& path, const char* what, const QByteArray& bytes);

} // namespace stagedfile
