// The rendered exports of the document's worker: the export picture's size, the frame
// rendered through the palette and composed with its overlays, the rendered frame loop,
// still images of the current frame or of each frame, and the rendered TIFF movie.

#include "document/DocumentModelWorker.h"
#include "export/engine/ExportSettings.h"
#include "export/engine/ExportOverlay.h"

#include <zvk/File.h>
#include <zvk/Log.h>
#include <zvk/Path.h>
#include <zvk/PropertyArray.h>
#include <zvk/StillImage.h>
#include <zvk/Tiff.h>
#include <zvk/reduce/FrameInfoReduceObject.h>

#include <array>
#include <cmath>

QSize DocumentModelWorker::GetExportRenderSize(const ExportSettings& settings) const
{
    const zvk::SSize rendered = m_pipeline.renderedSize();
    return exportengine::ExportCanvasSize(settings, QSize(int(rendered.width), int(rendered.height)));
}

bool DocumentModelWorker::RenderOverlay(QImage& canvas, const QImage& rendered, const ExportSettings& settings)
{
    exportengine::SOverlayInputs inputs;
    inputs.rois = &m_pipeline.rois();
    inputs.unit = m_pipeline.unit();
    if (settings.includeTimestamp) {
        const auto info = m_pipeline.reduceObjects().GetFrameInfo(m_pipeline.preset(), false);
        inputs.timeText = info ? exportengine::ExportTimeText(info->time) : tr("No Time");
    }
    std::array<double, 257> scale{};
    std::array<uint8_t, 256> status{};
    if (settings.includeColorBar) {
        m_pipeline.GetLevelAndSpan(inputs.levelMin, inputs.levelMax);
        m_pipeline.GetScale(scale.data(), status.data());
        m_pipeline.GetSegmentation(inputs.segmentation, inputs.segmentationMin, inputs.segmentationMax);
        inputs.scale = scale.data();
        inputs.palette = m_pipeline.imageRenderer().palette();
    }
    return exportengine::ComposeExportFrame(canvas, rendered, settings, inputs);
}

bool DocumentModelWorker::RenderFrame(QImage& canvas, QImage& rendered, const ExportSettings& settings)
{
    // A frame the renderer refuses would otherwise be written with the previous picture.
    if (!m_pipeline.RenderImage(exportengine::RgbView(rendered))) {
        zvk::logger().WriteLine("Export: the frame cannot be rendered");
        return false;
    }
    return RenderOverlay(canvas, rendered, settings);
}

bool DocumentModelWorker::ExportRenderedLoop(const ExportSettings& settings, uint64_t request, uint32_t& visited,
    QImage& composed, QImage& rendered, uint32_t pass, uint32_t passes, const std::function<bool(uint32_t)>& write)
{
    const zvk::SSize size = m_pipeline.renderedSize();
    composed = QImage(GetExportRenderSize(settings), QImage::Format_RGB888);
    rendered = QImage(int(size.width), int(size.height), QImage::Format_RGB888);
    if (composed.isNull() || rendered.isNull()) {
        zvk::logger().WriteLine("Export: no picture to render the frames into");
        return false;
    }
    composed.fill(Qt::black);
    return ExportFrames(settings, request, visited, pass, passes,
        [&](uint32_t frame) { return RenderFrame(composed, rendered, settings) && write(frame); });
}

bool DocumentModelWorker::ExportCurrentImage(const ExportSettings& settings, bool radiometric)
{
    // The frame the view shows now: nothing is fetched or stepped.
    QImage canvas(GetExportRenderSize(settings), QImage::Format_RGB888);
    if (canvas.isNull() || m_renderedImage.isNull()) {
        zvk::logger().WriteLine("Export: no current picture to export");
        return false;
    }
    canvas.fill(Qt::black);
    if (!RenderOverlay(canvas, m_renderedImage, settings))
        return false;
    if (!radiometric)
        return ExportFrameImage(settings, canvas, -1);
    SaveWorkspaceToReduceObject(zvk::path::GetDirectory(settings.GetFilenameForFrame(-1)), true);
    const bool written = ExportFrameRadiometic(settings, canvas, -1);
    SaveWorkspaceToReduceObject();
    return written;
}

bool DocumentModelWorker::ExportFrameImage(const ExportSettings& settings, QImage& rendered, long frame)
{
    const std::string name = settings.GetFilenameForFrame(frame);
    zvk::CPropertyArray properties;
    // The JPEG encoder takes a whole quality.
    properties["quality"] = double(std::lround(settings.exportQuality));
    if (!zvk::SaveBitmapFile(exportengine::RgbView(rendered), zvk::fileSystem(), name, properties)) {
        zvk::logger().WriteLine("Export: cannot write " + name);
        return false;
    }
    // The companion is a courtesy of the picture: its failure is logged, the frame stands.
    if (settings.exportStats)
        ExportStats(zvk::path::ChangeExtension(name, " - Stats.txt"));
    return true;
}

bool DocumentModelWorker::ExportRenderedTiffMovie(const ExportSettings& settings, uint64_t request, uint32_t& visited)
{
    const QSize size = GetExportRenderSize(settings);
    zvk::CMultiPageTIFFFile tiff;
    // A file that did not open refuses every page, which fails the loop.
    tiff.Create(settings.GetFilenameForFrame(-1), unsigned(std::max(size.width(), 0)),
        unsigned(std::max(size.height(), 0)), zvk::RGB24, true);
    QImage composed;
    QImage rendered;
    const bool looped = ExportRenderedLoop(settings, request, visited, composed, rendered, 1, 1,
        [&](uint32_t) { return tiff.WriteImage(exportengine::RgbView(composed)); });
    const bool closed = tiff.Close();
    return looped && closed;
}
