// The ROI CSV export of the document's worker: the target checked and staged, the header
// block from the recording and the current frame's information, then the active ROI's values.

#include "document/DocumentModelWorker.h"
#include "export/engine/RoiCsv.h"
#include "toolkit/DialogPaths.h"

#include <zvk/File.h>
#include <zvk/Log.h>
#include <zvk/StagedFile.h>

#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <atomic>
#include <mutex>
#include <shared_mutex>

void DocumentModelWorker::ExportRoiCSV(const QString& fileUrl, bool header)
{
    post([this, fileUrl, header] {
        // A text naming no local file stays empty, and the export then fails to open it.
        QString path = dialogpaths::localPath(fileUrl);
        if (!path.isEmpty() && !path.endsWith(QLatin1String(".csv"), Qt::CaseSensitive))
            path += QLatin1String(".csv");
        ExportRoiCsvNow(path, header);
    });
}

void DocumentModelWorker::ExportRoiCsvNow(QString path, bool header)
{
    m_stopExportRequested.store(false);
    std::atomic_thread_fence(std::memory_order_seq_cst);
    ++m_exportRuns;
    emit isExportingChanged();
    const auto finish = [this](bool success, const QString& message) {
        --m_exportRuns;
        emit isExportingChanged();
        emit exportDone(success, message);
    };
    const QString aborted = tr("ROI CSV Export aborted.") + "\r\n";

    // A target that did not exist is removed again when the export fails, so a failed
    // request leaves the folder as it was.
    const QFileInfo target(path);
    const bool existed = target.exists();
    if (!existed) {
        QFile probe(path);
        if (!probe.open(QIODevice::WriteOnly)) {
            finish(false, aborted + tr("Specified path+file could not be created.") + "\r\n" + path);
            return;
        }
        probe.close();
    } else if (!target.isWritable()) {
        finish(false, aborted + tr("Specified path+file is not writeable.") + "\r\n" + path);
        return;
    }
    if (!WriteRoiCsvFile(path.toStdString(), header)) {
        if (!existed)
            QFile::remove(path);
        finish(false, aborted + tr("The ROI data could not be written.") + "\r\n" + path);
        return;
    }
    finish(true, tr("ROI CSV Export is complete.") + "\r\n" + path);
}

bool DocumentModelWorker::WriteRoiCsvFile(const std::string& path, bool header)
{
    zvk::CStagedFile staged;
    std::unique_ptr<zvk::IFile> file =
        staged.Open(zvk::fileSystem(), path, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
    if (!file) {
        zvk::logger().WriteLine("ROI CSV export: cannot open " + path);
        return false;
    }
    std::shared_lock lock(m_pipeline.reduceObjects().lock);
    const std::shared_ptr<zvk::reduce::SRoi> roi = m_pipeline.rois().activeRoi();
    if (!roi) {
        zvk::logger().WriteLine("ROI CSV export: no ROI is active");
        staged.Discard(std::move(file));
        return false;
    }
    const bool written = (!header || file->WriteString(ExportCsvHeader()))
        && exportengine::WriteRoiCsvRows(*file, *roi, m_pipeline.final());
    if (!written) {
        staged.Discard(std::move(file));
        return false;
    }
    return staged.Commit(std::move(file));
}
