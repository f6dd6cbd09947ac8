// The exports of the document's worker that carry the recording itself: the radiometric
// JPEG (the rendered picture with a one-frame recording of the frame inside), the player
// package (the recording's files with the view settings), the snapshot (the current frame
// as a new recording) and the radiometric JPEG shortcut of the document.

#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "export/engine/ExportOverlay.h"
#include "export/engine/ExportPackage.h"
#include "toolkit/DialogPaths.h"

#include <zvk/File.h>
#include <zvk/Jpeg.h>
#include <zvk/Format.h>
#include <zvk/Log.h>
#include <zvk/MemFile.h>
#include <zvk/Path.h>
#include <zvk/PropertyArray.h>
#include <zvk/StagedFile.h>
#include <zvk/files/ImagerFileFactory.h>
#include <zvk/reduce/SourceInfoReduceObject.h>
#include <zvk/reduce/VisualPixelDataReduceObject.h>
#include <zvk/reduce/WorkspaceReduceObject.h>

#include <QFileInfo>
#include <QUrl>

#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>

namespace {

// Creation flags of the registry: one frame, copied from an open recording (a snapshot);
// one frame on a caller's stream, to be embedded in a picture (a live radiometric JPEG).
constexpr unsigned kSnapshotCreateFlags = 144;
constexpr unsigned kEmbeddedCreateFlags = 2688;
// Open flags of the file-set lister: a recording's sibling preset files together.
constexpr unsigned kFileSetOpenFlags = 2;

}  // namespace

bool DocumentModelWorker::PutCurrentFrame(zvk::file::IImagerFileStream* stream, uint8_t preset,
    zvk::reduce::CReduceObjectArray& records)
{
    if (!stream)
        return false;
    if (!m_pipeline.isSuperframe())
        return stream->PutFrame(m_pipeline.original(), preset, records);
    bool written = false;
    for (uint8_t i = 0; i < 8; ++i) {
        if (!m_pipeline.subframeValid(i))
            continue;
        if (!stream->PutFrame(m_pipeline.subframe(i), i, records))
            return false;
        written = true;
    }
    return written;
}

bool DocumentModelWorker::BuildRadiometricPayload(std::unique_ptr<zvk::IFile>& payload)
{
    const uint8_t preset = m_pipeline.preset();
    auto& shared = m_pipeline.reduceObjects();
    std::shared_lock lock(shared.lock);
    zvk::reduce::CReduceObjectArray records;
    shared.Duplicate(records);
    zvk::file::CImagerFileFactory* registry = zvk::file::imagerFileFactory();

    if (m_pipeline.isConnected()) {
        // A live frame is in no file: it is written as a new one-frame recording.
        const zvk::TypedImageView visible = m_pipeline.visible();
        auto visual = records.GetObjectByType<zvk::reduce::CVisualPixelDataReduceObject>(0xFF, false);
        if (visible.data && visual && visible.type == zvk::RGB24 && visual->image.Allocate(visible.type, visible.width,
                visible.height)) {
            for (uint64_t y = 0; y < visible.height; ++y)
                std::memcpy(static_cast<uint8_t*>(visual->image.data) + y * visual->image.rowStride,
                    static_cast<const uint8_t*>(visible.data) + y * visible.rowStride, visual->image.rowStride);
        }
        if (auto source = records.GetSourceInfo(false)) {
            source->time = zvk::CDateTime::Now();
            source->timeValid = true;
        }
        auto file = registry->CreateImagerFile(std::move(payload), records, kEmbeddedCreateFlags, nullptr);
        if (!file || !PutCurrentFrame(file->stream(0), preset, records)) {
            zvk::logger().WriteLine("Export: the live frame cannot be written as a recording");
            return false;
        }
        payload = file->ReleaseFile();
        return payload != nullptr;
    }

    std::shared_ptr<zvk::file::IImagerFile> source = m_pipeline.filePlayer().file();
    if (!source)
        return false;
    zvk::file::IImagerFile::SExtractOptions options;
    options.startFrame = uint32_t(m_pipeline.frameNumber());
    options.endFrame = options.startFrame;
    if (m_pipeline.isSuperframe() && source->stream(0)) {
        unsigned numbers[8] = {};
        uint8_t count = 0;
        if (source->stream(0)->GetSubframeNumbers(options.startFrame, numbers, count, false) && count > 0)
            options.endFrame = options.startFrame + std::min<uint8_t>(count, 8) - 1;
    }
    options.preset = -1;
    options.decimation = 0;
    if (!zvk::file::IImagerFile::Extract(source.get(), payload.get(), options)) {
        zvk::logger().WriteLine("Export: the frame cannot be extracted for a radiometric JPEG");
        return false;
    }
    if (auto workspace = records.GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false)) {
        // The embedded recording carries the document's view settings.
        payload->SeekToBegin();
        std::shared_ptr<zvk::file::IImagerFile> embedded = registry->OpenImagerFile(std::move(payload), 0);
        if (!embedded) {
            zvk::logger().WriteLine("Export: the extracted frame does not open as a recording");
            return false;
        }
        embedded->UpdateReduceObject(workspace);
        payload = embedded->ReleaseFile();
    }
    return payload != nullptr;
}

bool DocumentModelWorker::ExportFrameRadiometic(const ExportSettings& settings, QImage& rendered, long frame)
{
    const std::string name = settings.GetFilenameForFrame(frame);
    std::unique_ptr<zvk::IFile> payload = std::make_unique<zvk::CMemFile>();
    if (!BuildRadiometricPayload(payload))
        return false;
    payload->SeekToBegin();
    zvk::CStagedFile staged;
    std::unique_ptr<zvk::IFile> out
        = staged.Open(zvk::fileSystem(), name, zvk::IFileSystem::kCreateAlways | zvk::IFileSystem::kWrite);
    if (!out) {
        zvk::logger().WriteLine("Export: cannot create " + name);
        return false;
    }
    zvk::CPropertyArray properties;
    properties["quality"] = double(std::lround(settings.exportQuality));
    if (!zvk::SaveJPEG(exportengine::RgbView(rendered), out.get(), payload.get(), properties)) {
        zvk::logger().WriteLine("Export: cannot write " + name);
        staged.Discard(std::move(out));
        return false;
    }
    if (!staged.Commit(std::move(out))) {
        zvk::logger().WriteLine("Export: cannot put " + name + " in place");
        return false;
    }
    if (settings.exportStats)
        ExportStats(zvk::path::ChangeExtension(name, " - Stats.txt"));
    return true;
}

bool DocumentModelWorker::ExportPlayerPackage(const ExportSettings& settings, uint64_t request)
{
    const std::string target = settings.GetFilenameForFrame(-1);
    SaveWorkspaceToReduceObject(zvk::path::GetDirectory(target), settings.includeRois);
    std::string text;
    {
        auto& records = m_pipeline.reduceObjects();
        std::shared_lock lock(records.lock);
        if (auto workspace = records.GetObjectByType<zvk::reduce::CWorkspaceReduceObject>(0xFF, false))
            text = workspace->xml;
    }
    const std::string recording = m_pipeline.filePlayer().fileName();
    std::vector<std::string> listed;
    bool written = false;
    if (m_pipeline.isOpen() && !recording.empty()
        && zvk::file::imagerFileFactory()->GetFileSet(listed, zvk::fileSystem(), recording, kFileSetOpenFlags)) {
        const std::vector<std::string> files = exportengine::PackageFileSet(listed, recording);
        if (!files.empty()) {
            written = CQZRFileSystem::Create(target, files, zvk::path::GetFilename(recording),
                reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()),
                [this, request](int64_t done, int64_t total) {
                    emit exportProgress(uint32_t(done / 1024), uint32_t(total / 1024), 1, 1, false, false);
                    return ExportStopped(request);
                });
        }
    } else {
        zvk::logger().WriteLine("Export: no file set of the open recording to package");
    }
    emit exportProgress(1, 1, 1, 1, false, true);
    SaveWorkspaceToReduceObject();
    return written;
}

void DocumentModelWorker::Snapshot(const QString& path)
{
    post([this, path] { SnapshotImpl(path); });
}

void DocumentModelWorker::SnapshotImpl(const QString& path)
{
    const uint8_t preset = m_pipeline.preset();
    const std::string target = zvk::topath(path);
    const std::string folder = zvk::path::GetDirectory(target);
    if (!folder.empty())
        zvk::fileSystem()->MakeDir(folder, true);
    SaveWorkspaceToReduceObject(folder, true);
    bool saved = false;
    if (m_pipeline.hasFrame() && !m_frameUnreadable) {
        auto& records = m_pipeline.reduceObjects();
        std::shared_lock lock(records.lock);
        auto file = zvk::file::imagerFileFactory()->CreateImagerFile(
            zvk::fileSystem(), target, records, kSnapshotCreateFlags, nullptr);
        if (file) {
            saved = PutCurrentFrame(file->stream(0), preset, records);
            const std::string written = file->GetFilename(0);
            file->Close();
            // A snapshot that lacks its frame is no snapshot: nothing half written stays.
            if (!saved && !written.empty())
                zvk::fileSystem()->RemoveFile(written);
        }
    }
    if (!saved)
        zvk::logger().WriteLine("Snapshot: the current frame cannot be written to " + target);
    SaveWorkspaceToReduceObject();
    if (saved)
        emit snapshotSaved(path);
    else
        emit snapshotFailed();
}

void DocumentModelWorker::ExportRadiometricJpeg(const QString& fileUrl)
{
    // A text that names no local file would leave an empty path, and the export would write
    // ".jpg" into whatever folder the program runs in.
    // A folder (a final slash, or an existing folder) is no file name either.
    const QString local = dialogpaths::localPath(fileUrl);
    if (local.isEmpty() || fileUrl.endsWith(QLatin1Char('/')) || QFileInfo(local).isDir()) {
        zvk::logger().WriteLine(zvk::Format("ExportRadiometricJpeg: \"{}\" names no file.", fileUrl.toStdString()));
        emit exportDone(false, tr("Export failed.\r\n%1").arg(fileUrl));
        return;
    }
    const std::string path = zvk::topath(local);
    ExportSettings settings;
    settings.exportMode = ExportTypes::MODE_CURRENT_IMAGE;
    settings.exportFormat = ExportTypes::FORMAT_RADIOMETRIC_JPEG;
    settings.originalSize = true;
    settings.outputDir = zvk::toqstr(zvk::path::GetDirectory(path));
    settings.outputName = zvk::toqstr(zvk::path::RemoveExtension(zvk::path::GetFilename(path)));
    settings.outputExtension = zvk::toqstr(zvk::path::GetExtension(path));
    Export(settings);
}
