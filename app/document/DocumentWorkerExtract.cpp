// Frame extraction on the document's worker: a range of the open recording, one preset or
// all, copied into a new recording by the imager-file registry, run and reported like an
// export so that the export's stop, progress and completion serve it.

#include "document/DocumentModelWorker.h"
#include "toolkit/DialogPaths.h"

#include <zvk/File.h>
#include <zvk/Format.h>
#include <zvk/Log.h>
#include <zvk/Path.h>
#include <zvk/files/ImagerFile.h>
#include <zvk/files/ImagerFileFactory.h>

#include <QUrl>

#include <cerrno>
#include <cstring>
#include <unistd.h>

namespace {

// A URL names a local file; anything else is taken as a path already.
std::string localPathOf(const QString& fileUrl)
{
    return zvk::topath(dialogpaths::localPath(fileUrl));
}

}  // namespace

void DocumentModelWorker::CacheExtractExtension()
{
    bool open = false;
    std::string extension;
    const std::shared_ptr<zvk::file::IImagerFile> file = m_pipeline.filePlayer().file();
    if (m_pipeline.isOpen() && file) {
        open = true;
        const char* name = file->GetName();
        // Flags 0, as the question is asked before any choice of frames is known.
        if (!zvk::file::imagerFileFactory()->GetDefaultExtension(
                extension, m_pipeline.reduceObjects(), 0, name != nullptr ? name : ""))
            extension = zvk::path::GetExtension(m_pipeline.filePlayer().fileName());
    }
    const std::lock_guard lock(m_extractMutex);
    m_extractOpen = open;
    m_extractExtension = std::move(extension);
}

QString DocumentModelWorker::PrepareOutputFolder(const std::string& folder)
{
    if (folder.empty())
        return QString();
    if (!zvk::fileSystem()->IsDirectory(folder) && !zvk::fileSystem()->MakeDir(folder, true)) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        zvk::logger().WriteLine("The folder " + folder + " cannot be created: " + why.toStdString());
        return tr("The folder %1 cannot be created: %2.").arg(zvk::toqstr(folder), why);
    }
    if (::access(folder.c_str(), W_OK | X_OK) != 0) {
        const QString why = QString::fromLocal8Bit(std::strerror(errno));
        zvk::logger().WriteLine("The folder " + folder + " cannot be written into: " + why.toStdString());
        return tr("The folder %1 cannot be written into: %2.").arg(zvk::toqstr(folder), why);
    }
    return QString();
}

bool DocumentModelWorker::ExtractOverwriteCheck(const QString& fileUrl) const
{
    std::string extension;
    {
        const std::lock_guard lock(m_extractMutex);
        if (!m_extractOpen)
            return false;
        extension = m_extractExtension;
    }
    return zvk::fileSystem()->FileExists(localPathOf(fileUrl) + extension);
}

void DocumentModelWorker::Extract(const QString& fileUrl, int preset, int range, int decimation)
{
    const uint64_t request = ++m_requestedExports;
    m_stopExportRequested.store(false);
    ++m_exportRuns;
    emit isExportingChanged();
    post([this, fileUrl, preset, range, decimation, request] {
        ExtractRun(fileUrl, preset, range, decimation, request);
    });
}

void DocumentModelWorker::ExtractRun(const QString& fileUrl, int preset, int range, int decimation, uint64_t request)
{
    const std::string base = localPathOf(fileUrl);
    std::string extension;
    {
        const std::lock_guard lock(m_extractMutex);
        extension = m_extractExtension;
    }
    const QString target = zvk::toqstr(base + extension);
    const std::shared_ptr<zvk::file::IImagerFile> source = m_pipeline.filePlayer().file();
    const uint32_t frames = m_pipeline.numFrames();

    bool success = false;
    QString message;
    if (!m_pipeline.isOpen() || !source || frames == 0 || base.empty()) {
        zvk::logger().WriteLine("Extract: no recording is open");
        message = tr("Extraction failed.\r\n%1").arg(target);
    } else if ((preset != -1 && preset != -3) || (range != 0 && range != 1) || decimation < 1) {
        zvk::logger().WriteLine(zvk::Format("Extract: preset {}, range {} or decimation {} cannot be extracted",
            int64_t{preset}, int64_t{range}, int64_t{decimation}));
        message = tr("Extraction failed.\r\n%1").arg(target);
    } else if (ExportStopped(request)) {
        // Stopped before it began: no empty recording is left behind.
        message = tr("Extraction aborted.\r\n%1").arg(target);
    } else if (const QString why = PrepareOutputFolder(zvk::path::GetDirectory(base)); !why.isEmpty()) {
        message = tr("Extraction failed.\r\n%1").arg(target) + QStringLiteral("\r\n") + why;
    } else {
        zvk::file::IImagerFile::SExtractOptions options;
        // The active selection of a superframing recording (-2) is every preset.
        options.preset = preset == -1 || m_activePreset < 0 ? -1 : m_activePreset;
        options.startFrame = range == 1 ? m_boundStart : 0;
        options.endFrame = range == 1 ? m_boundEnd : frames - 1;
        options.decimation = static_cast<uint32_t>(decimation);
        options.preferredFormat = source->GetName() != nullptr ? source->GetName() : "";
        const uint32_t total = options.endFrame - options.startFrame + 1;
        options.progress = [this, request](unsigned done, unsigned all) {
            emit exportProgress(done, all, 1, 1, true, false);
            return ExportStopped(request);
        };
        emit exportProgress(0, total, 1, 1, true, false);
        const bool copied = zvk::file::IImagerFile::Extract(source.get(), zvk::fileSystem(), base, options);
        emit exportProgress(total, total, 1, 1, true, true);
        // A stop keeps the frames copied so far as a complete, shorter recording.
        if (copied && ExportStopped(request)) {
            message = tr("Extraction aborted.\r\n%1").arg(target);
        } else if (copied) {
            success = true;
            message = tr("Extraction is complete.\r\n%1").arg(target);
        } else {
            // The copy's own log lines say which frame or file failed; a file already at
            // the target is left as it was.
            zvk::logger().WriteLine("Extract: " + base + extension + " could not be written");
            message = tr("Extraction failed.\r\n%1").arg(target) + QStringLiteral("\r\n")
                + tr("The file was not written; the log says more.");
        }
    }
    --m_exportRuns;
    emit isExportingChanged();
    emit exportDone(success, message);
}
