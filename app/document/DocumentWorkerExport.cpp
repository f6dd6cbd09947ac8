// The export run of the document's worker: the request posted from the GUI thread, the
// data frame loop over the range, the data writers per frame, the data TIFF movie, the ROI
// companions, the dispatch to the rendered exports (DocumentWorkerRender.cpp,
// DocumentWorkerRadiometric.cpp, DocumentWorkerMovies.cpp) and the one completion message.

#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "export/engine/DataFrames.h"
#include "export/engine/ExportOverlay.h"
#include "export/engine/RoiCsv.h"
#include "export/engine/RoiExports.h"

#include <zvk/CsvField.h>
#include <zvk/File.h>
#include <zvk/Format.h>
#include <zvk/Log.h>
#include <zvk/Path.h>
#include <zvk/StringUtils.h>
#include <zvk/Tiff.h>
#include <zvk/reduce/FrameInfoReduceObject.h>

#include <QElapsedTimer>

#include <atomic>

namespace {

using M = ExportTypes;

bool isDataImageFormat(M::EEXPORT_FORMAT format)
{
    return format == M::FORMAT_PNG_DATA_COUNTS || format == M::FORMAT_PNG_DATA_SCALED
        || format == M::FORMAT_TIFF_DATA_COUNTS || format == M::FORMAT_TIFF_DATA_SCALED
        || format == M::FORMAT_TIFF_DATA;
}

bool isTiffDataFormat(M::EEXPORT_FORMAT format)
{
    return format == M::FORMAT_TIFF_DATA_COUNTS || format == M::FORMAT_TIFF_DATA_SCALED
        || format == M::FORMAT_TIFF_DATA;
}

bool isStillImageFormat(M::EEXPORT_FORMAT format)
{
    return format == M::FORMAT_JPEG || format == M::FORMAT_PNG || format == M::FORMAT_TIFF || format == M::FORMAT_BMP;
}

// The combinations the export vocabulary knows but this build does not write yet.
}  // namespace

void DocumentModelWorker::Export(ExportSettings settings)
{
    const uint64_t request = ++m_requestedExports;
    m_stopExportRequested.store(false);
    ++m_exportRuns;
    emit isExportingChanged();
    post([this, settings = std::move(settings), request]() mutable { ExportRun(settings, request); });
}

bool DocumentModelWorker::ExportFrameRange(const ExportSettings& settings, uint32_t& first, uint32_t& last) const
{
    const uint32_t frames = m_pipeline.numFrames();
    first = settings.restrictToBounds ? m_boundStart : 0;
    last = settings.restrictToBounds ? m_boundEnd : frames - 1;
    // Refused before any loop, so no range arithmetic can wrap.
    return frames > 0 && first <= last && last < frames;
}

bool DocumentModelWorker::GetFrameForExport(const ExportSettings& settings, uint32_t frame, int8_t preset)
{
    // An unreadable frame would otherwise be written with the previous frame's pixels. Its
    // rows may fail to arrive only while it is reduced, which is the same failure.
    m_pipelineAwayFromShownFrame = true;
    const bool read = preset == -2 ? m_pipeline.GetSuperframe(frame) : m_pipeline.GetFrame(frame);
    const bool reduced = read && m_pipeline.ReduceImage();
    if (!read || (!reduced && m_pipeline.frameReadFailed())) {
        zvk::logger().WriteLine(zvk::Format("Export: frame {} of {} cannot be read", uint64_t{frame} + 1, m_openedPath));
        return false;
    }
    if (!reduced)
        return false;
    const bool allStats = settings.drawRoiSettings.drawOnImageStat;
    switch (m_pipeline.levelAndSpan()) {
    case zvk::ir::ELevelAndSpan::FromActiveROI: {
        const int32_t index = m_pipeline.rois().IndexOf(m_pipeline.rois().activeRoi());
        if (index >= 0)
            m_pipeline.ReduceRoi(uint32_t(index));
        m_pipeline.UpdateSegmentation();
        if (allStats)
            m_pipeline.UpdateStats();
        else if (index >= 0)
            m_pipeline.UpdateStats(uint32_t(index));
        break;
    }
    case zvk::ir::ELevelAndSpan::FromImage:
        m_pipeline.UpdateSegmentation();
        if (allStats)
            m_pipeline.UpdateStats();
        else
            m_pipeline.UpdateStats(0);
        break;
    default:
        m_pipeline.UpdateSegmentation();
        if (allStats)
            m_pipeline.UpdateStats();
        break;
    }
    m_pipeline.UpdateScale();
    m_pipeline.UpdateIsotherms(zvk::ir::CPipeline::UpdateScope::ScopeAll);
    return true;
}

bool DocumentModelWorker::ExportLoop(const ExportSettings& settings, uint64_t request, uint32_t& visited,
    const std::function<bool(uint32_t)>& write)
{
    return ExportFrames(settings, request, visited, 1, 1, write);
}

bool DocumentModelWorker::ExportFrames(const ExportSettings& settings, uint64_t request, uint32_t& visited,
    uint32_t pass, uint32_t passes, const std::function<bool(uint32_t)>& write)
{
    uint32_t first = 0;
    uint32_t last = 0;
    if (!ExportFrameRange(settings, first, last))
        return false;
    const uint32_t total = last - first + 1;
    uint32_t frame = 0;
    bool ended = false;
    bool more = m_pipeline.FirstFrame(m_activePreset, frame, ended, first, last, kNoStepLimit, nullptr);
    emit exportProgress(0, total, pass, passes, true, false);
    while (more) {
        if (ExportStopped(request))
            return false;
        if (!GetFrameForExport(settings, frame, m_activePreset) || !write(frame))
            return false;
        ++visited;
        emit exportProgress(frame - first, total, pass, passes, true, false);
        if (ended)
            break;
        more = m_pipeline.NextFrame(frame, m_activePreset, frame, ended, first, last, kNoStepLimit, nullptr);
    }
    doTick(false);
    return true;
}

std::string DocumentModelWorker::ExportCsvHeader()
{
    // Each line is a record of one field; a name or value from the recording that holds a
    // comma, a quote or a line break is quoted so that it stays one field of one record.
    std::string text;
    if (m_pipeline.isOpen() && !m_pipeline.filePlayer().fileName().empty())
        text += zvk::CsvField(zvk::Format("Filename = {}", m_pipeline.filePlayer().fileName())) + "\r\n";
    text += exportengine::CsvUnitsLine(m_pipeline.unit(), m_pipeline.temperatureType());
    if (const auto info = m_pipeline.reduceObjects().GetFrameInfo(m_pipeline.preset(), false)) {
        for (uint32_t i = 0; i < info->NumEntries(); ++i) {
            const auto entry = info->GetAt(i);
            // Frame numbers in export texts count from 1.
            text += zvk::StrICmp(entry.name.c_str(), "FrameNumber") == 0
                ? zvk::Format("FrameNumber = {}\r\n", uint64_t(info->frame) + 1)
                : zvk::CsvField(zvk::Format("{} = {}", entry.name, entry.value)) + "\r\n";
        }
    }
    return text + "\r\n";
}

bool DocumentModelWorker::ExportStats(const std::string& path)
{
    return exportengine::WriteStatistics(
        zvk::fileSystem(), path, m_pipeline.rois(), m_pipeline.unit(), m_pipeline.temperatureType());
}

bool DocumentModelWorker::ExportRoiBitmasks(const std::string& path)
{
    return exportengine::WriteRoiBitmasks(path, m_pipeline.rois());
}

bool DocumentModelWorker::ExportDataFrame(const ExportSettings& settings, zvk::TypedImage& scratch, long frame)
{
    const std::string name = settings.GetFilenameForFrame(frame);
    zvk::TypedImageView samples;
    if (!exportengine::DataSamples(settings.exportFormat, m_pipeline.final(), settings.scaleFactor, scratch, samples))
        return false;
    const bool written = isTiffDataFormat(settings.exportFormat) ? exportengine::WriteDataTiff(name, samples)
                                                                 : exportengine::WriteDataPng(name, samples);
    if (!written)
        return false;
    return !settings.exportStats || ExportStats(zvk::path::ChangeExtension(name, " - Stats.txt"));
}

bool DocumentModelWorker::ExportFrameCsv(const ExportSettings& settings, long frame)
{
    const std::string name = settings.GetFilenameForFrame(frame);
    const std::string header = settings.includeHeader ? ExportCsvHeader() : std::string();
    if (!exportengine::WriteFrameCsv(name, header, m_pipeline.final()))
        return false;
    // The companion is a courtesy of the CSV frame: its failure is logged, the frame stands.
    if (settings.exportStats)
        ExportStats(zvk::path::ChangeExtension(name, " - Stats.txt"));
    return true;
}

bool DocumentModelWorker::ExportDataTiffMovie(const ExportSettings& settings, uint64_t request, uint32_t& visited)
{
    const zvk::EDataType type = settings.exportFormat == M::FORMAT_TIFF_DATA ? zvk::Flt32 : zvk::UInt16;
    zvk::CMultiPageTIFFFile tiff;
    // A file that did not open refuses every page, which fails the loop.
    tiff.Create(settings.GetFilenameForFrame(-1), m_pipeline.width(), m_pipeline.height(), type, true);
    zvk::TypedImage scratch;
    const bool looped = ExportLoop(settings, request, visited, [&](uint32_t) {
        zvk::TypedImageView samples;
        return exportengine::DataSamples(settings.exportFormat, m_pipeline.final(), settings.scaleFactor, scratch,
                   samples)
            && tiff.WriteImage(samples);
    });
    const bool closed = tiff.Close();
    return looped && closed;
}

void DocumentModelWorker::ExportRun(ExportSettings& settings, uint64_t request)
{
    QElapsedTimer clock;
    clock.start();

    // Sizes the ROI drawing needs are the worker's, so they are taken here, not on the
    // GUI thread that made the request.
    exportengine::DrawRoiSettings& draw = settings.drawRoiSettings;
    draw.imageSize = m_renderedImage.size();
    draw.realSize = QSize(m_pipeline.width(), m_pipeline.height());
    const double pictureTop = settings.includeClassification ? exportengine::kBannerHeight : 0;
    if (settings.originalSize) {
        draw.effectiveHFlip = false;
        draw.effectiveVFlip = false;
        draw.swapAxes = false;
        draw.zoom = 0.0;
        draw.rect = QRectF(0, pictureTop, m_renderedImage.width(), m_renderedImage.height());
    } else {
        // The canvas is the size of the view's picture: the picture goes to its left edge,
        // below the top banner, wherever the view showed it on screen.
        draw.rect.moveTopLeft(QPointF(0, pictureTop));
    }

    // A folder that cannot be made or written into is the likeliest reason a write fails.
    const QString folderProblem = PrepareOutputFolder(zvk::topath(settings.outputDir));

    const M::EEXPORT_MODE mode = settings.exportMode;
    const M::EEXPORT_FORMAT format = settings.exportFormat;
    const bool data = isDataImageFormat(format) || format == M::FORMAT_CSV;
    const bool radiometric = format == M::FORMAT_RADIOMETRIC_JPEG;
    bool success = false;
    bool progressed = false;
    bool companions = true;
    uint32_t visited = 0;
    uint32_t passes = 1;
    QString message;
    // A movie writer's reason for a failure, added below the failure's first lines.
    QString detail;
    zvk::TypedImage scratch;
    if (mode == M::MODE_CURRENT_IMAGE && data) {
        success = format == M::FORMAT_CSV ? ExportFrameCsv(settings, -1) : ExportDataFrame(settings, scratch, -1);
        visited = 1;
    } else if (mode == M::MODE_CURRENT_IMAGE && (isStillImageFormat(format) || radiometric)) {
        success = ExportCurrentImage(settings, radiometric);
        visited = 1;
    } else if (mode == M::MODE_MULTIPLE_IMAGES && data) {
        progressed = true;
        success = ExportLoop(settings, request, visited, [&](uint32_t frame) {
            return format == M::FORMAT_CSV ? ExportFrameCsv(settings, frame) : ExportDataFrame(settings, scratch, frame);
        });
    } else if (mode == M::MODE_MULTIPLE_IMAGES && (isStillImageFormat(format) || radiometric)) {
        progressed = true;
        QImage composed;
        QImage rendered;
        // The radiometric payload carries the view settings stored for the output folder.
        if (radiometric)
            SaveWorkspaceToReduceObject(zvk::path::GetDirectory(settings.GetFilenameForFrame(-1)), true);
        success = ExportRenderedLoop(settings, request, visited, composed, rendered, 1, 1, [&](uint32_t frame) {
            return radiometric ? ExportFrameRadiometic(settings, composed, frame)
                               : ExportFrameImage(settings, composed, frame);
        });
        if (radiometric)
            SaveWorkspaceToReduceObject();
    } else if (mode == M::MODE_MOVIE && format == M::FORMAT_TIFF) {
        progressed = true;
        success = ExportRenderedTiffMovie(settings, request, visited);
    } else if (mode == M::MODE_MOVIE && isTiffDataFormat(format)) {
        progressed = true;
        success = ExportDataTiffMovie(settings, request, visited);
    } else if (mode == M::MODE_QZR_PLAYER) {
        // The package reports its own progress and writes no companions.
        companions = false;
        success = ExportPlayerPackage(settings, request);
        visited = success ? 1 : 0;
    } else if (mode == M::MODE_MOVIE && format == M::FORMAT_AVI) {
        progressed = true;
        success = ExportMovieAvi(settings, request, visited, detail);
    } else if (mode == M::MODE_MOVIE && (format == M::FORMAT_MP4 || format == M::FORMAT_WEBM)) {
        progressed = true;
        passes = settings.twoPass ? 2 : 1;
        success = ExportMovieEncoded(settings, request, visited, detail);
    } else {
        message = tr("Export aborted, unrecognized format.");
    }

    if (message.isEmpty()) {
        if (companions && settings.exportRoiBitmasks)
            ExportRoiBitmasks(settings.GetFilenameForFrame(-1));
        if (progressed) {
            uint32_t first = 0;
            uint32_t last = 0;
            const uint32_t total = ExportFrameRange(settings, first, last) ? last - first + 1 : 0;
            emit exportProgress(total, total, passes, passes, true, true);
        }
        // A run that wrote no frame did not export anything.
        success = success && visited > 0;
        const QString target = zvk::toqstr(mode == M::MODE_MULTIPLE_IMAGES ? settings.GetMultipleFilenamePatternForDisplay()
                                                                      : settings.GetFilenameForFrame(-1));
        if (success && (mode == M::MODE_MOVIE || mode == M::MODE_QZR_PLAYER))
            message = tr("Export is complete.\r\nElapsed time: %1 seconds.\r\n%2").arg(clock.elapsed() / 1000).arg(target);
        else if (success)
            message = tr("Export is complete.\r\n%1").arg(target);
        else if (ExportStopped(request))
            message = tr("Export aborted.\r\n%1").arg(target);
        else
            message = tr("Export failed.\r\n%1").arg(target);
        if (!success && !detail.isEmpty())
            message += QStringLiteral("\r\n") + detail;
        else if (!success && !ExportStopped(request) && !folderProblem.isEmpty())
            message += QStringLiteral("\r\n") + folderProblem;
    }

    scratch.Reset();
    --m_exportRuns;
    emit isExportingChanged();
    emit exportDone(success, message);
    if (success && settings.snapshot)
        emit snapshotSaved(zvk::toqstr(settings.GetFilenameForFrame(-1)));
}
