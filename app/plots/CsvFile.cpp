/*
 * Gives a CSV export its target path, unit token, quoting test and write step. WriteFile lets
 * OpenForReplacing choose between a plain QFile and a QSaveFile, writes through their common base
 * QFileDevice, and only at the end tells them apart, because a QSaveFile has to be committed and a
 * plain file flushed.
 */
#include "plots/CsvFile.h"

#include "document/DocumentModel.h"

#include "zvk/Format.h"
#include "zvk/Log.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include <memory>

namespace plotcsv {

namespace {

// A device or other special file (a pipe, /dev/full) has no copy to protect and no folder to
// hold a temporary file: it is written directly.
std::unique_ptr<QFileDevice> OpenForReplacing(const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile() && !info.isDir()) {
        auto file = std::make_unique<QFile>(path);
        if (!file->open(QIODevice::WriteOnly))
            return nullptr;
        return file;
    }
    auto file = std::make_unique<QSaveFile>(path);
    if (!file->open(QIODevice::WriteOnly))
        return nullptr;
    return file;
}

}  // namespace

QString SavePath(const QString& fname)
{
    QString path = QUrl(fname).toLocalFile();
    if (path.isEmpty())
        path = fname;
    if (!path.endsWith(QStringLiteral(".csv"), Qt::CaseInsensitive))
        path += QStringLiteral(".csv");
    return path;
}

std::string UnitToken(DocumentModel* doc)
{
    if (!doc)
        return {};
    switch (int(doc->unit())) {
    case 0:
        return "counts";
    case 1:
    case 4:
        return "radiance";
    case 3:
        return "objsignal";
    case 2:
    case 5:
        switch (int(doc->tempType())) {
        case 1:
            return "F";
        case 2:
            return "K";
        case 3:
            return "R";
        default:
            return "C";
        }
    default:
        return {};
    }
}

bool NeedsQuotes(const std::string& text)
{
    return text.find_first_of(":|,") != std::string::npos;
}

bool WriteFile(const QString& path, const std::string& text, const char* what)
{
    const std::unique_ptr<QFileDevice> file = OpenForReplacing(path);
    if (!file) {
        zvk::logger().WriteLine(zvk::Format("Cannot open \"{}\" to save {}.", path.toStdString(), what));
        return false;
    }
    bool ok = file->write(text.data(), qint64(text.size())) == qint64(text.size());
    // The commit or flush stands left of `&& ok` so that it runs even after a short write. A
    // QSaveFile that met a write error refuses the commit, which is what keeps the old file in
    // place.
    if (auto* save = dynamic_cast<QSaveFile*>(file.get()))
        ok = save->commit() && ok;
    else
        ok = file->flush() && ok;
    if (!ok)
        zvk::logger().WriteLine(zvk::Format("Cannot write {} to \"{}\".", what, path.toStdString()));
    return ok;
}

}  // namespace plotcsv
