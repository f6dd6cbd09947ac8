// Pictures on the worker: the pooled wrappers, re-rendering, and the scale, level and
// span, segmentation, palette and fusion requests with the state pushes that follow them.

#include "DocumentModelWorker.h"

#include "ImageQueue.h"
#include "formats/AlignmentFile.h"

#include "zvk/File.h"
#include "zvk/Log.h"
#include "zvk/reduce/Palette.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <cstring>

using zvk::ir::CPipeline;
using zvk::ir::EScaleMode;

namespace {

// True only if the buffer already holds memory laid out exactly like the view, down to row stride
// and total bytes. A buffer with no data yet never matches, so a fresh one goes through Reshape
// before anything is copied into it.
bool SameLayout(const ImageQueueImage& buffer, const zvk::TypedImageView& view, uint64_t bytes)
{
    return buffer.image.data && buffer.image.type == view.type && buffer.image.width == view.width
        && buffer.image.height == view.height && buffer.image.depth == view.depth
        && buffer.image.rowStride == view.rowStride && buffer.byteSize == bytes;
}

void LogNoMemory(const char* what)
{
    zvk::logger().WriteLine(std::string("Not enough memory for the ") + what + "; the picture is skipped");
}

}  // namespace

// ---- Pooled wrappers -------------------------------------------------------------------------

void DocumentModelWorker::GetBMPWrapper(QImage& image, zvk::TypedImageView& view)
{
    const zvk::SSize size = m_pipeline.renderedSize();
    view = zvk::TypedImageView{};
    if (size.width == 0 || size.height == 0) {
        image = QImage(static_cast<int>(size.width), static_cast<int>(size.height), QImage::Format_RGB888);
    } else if (ImageQueueImage* buffer = m_renderedPool->Get()) {
        // Rows are packed without padding: a width of 641 gives 1923 bytes. QImage would otherwise
        // expect rows aligned to four bytes, so this stride has to be passed on to Wrap. Starting
        // from a 64-bit 3 keeps the product from being computed in 32 bits.
        const uint64_t stride = uint64_t{3} * size.width;
        if (!buffer->Reshape(zvk::RGB24, size.width, size.height, 1, stride, stride * size.height)) {
            LogNoMemory("rendered picture");
            // No image has taken over the buffer at this point, so it has to be given back here by
            // hand.
            ImageQueue::Return(buffer);
            image = QImage();
        } else {
            // The view is taken before the buffer is passed to Wrap; afterwards the code no longer
            // touches the buffer pointer itself.
            view = buffer->image;
            image = ImageQueue::Wrap(buffer, static_cast<int>(size.width), static_cast<int>(size.height),
                static_cast<qsizetype>(stride), QImage::Format_RGB888);
            // A null image means nothing holds the buffer for display, so the view is cleared to
            // keep the renderer from writing into it.
            if (image.isNull())
                view = zvk::TypedImageView{};
        }
    } else {
        // The pool is shutting down: no picture, and the render is skipped.
        image = QImage();
    }
    // The announced size is the pipeline's own width and height, not the rendered size used above.
    // This part also runs when no buffer could be had, and it emits only when one of the two
    // numbers changed.
    const int width = m_pipeline.width(), height = m_pipeline.height();
    if (width != m_lastImageWidth || height != m_lastImageHeight) {
        m_lastImageWidth = width;
        m_lastImageHeight = height;
        emit imageSizeChanged(width, height);
    }
}

// Copies the pipeline's visible picture into a pooled buffer, so the image sent out does not point
// into the pipeline's memory. Only RGB24 and UInt8 are accepted. Every way of failing leaves a
// null QImage, since Qt also treats a 0 by 0 image as null, so receivers need one check only.
void DocumentModelWorker::GetVisibleWrapper(QImage& image)
{
    const zvk::TypedImageView visible = m_pipeline.visible();
    if (visible.width == 0 || visible.height == 0 || visible.depth == 0 || !visible.data
        || (visible.type != zvk::RGB24 && visible.type != zvk::UInt8)) {
        image = QImage(0, 0, QImage::Format_RGB888);
        return;
    }
    ImageQueueImage* buffer = m_visiblePool->Get();
    if (!buffer) {
        image = QImage();
        return;
    }
    // Counts whole rows with their padding: 100 rows of 1924 bytes at depth 1 make 192400 bytes,
    // even if only 1923 bytes of each row are pixels.
    const uint64_t bytes = visible.height * visible.depth * visible.rowStride;
    // The reshape is skipped when the buffer already fits, as it does while pictures of one format
    // follow each other.
    if (!SameLayout(*buffer, visible, bytes)
        && !buffer->Reshape(visible.type, visible.width, visible.height, visible.depth, visible.rowStride, bytes)) {
        LogNoMemory("visible picture");
        ImageQueue::Return(buffer);
        image = QImage();
        return;
    }
    // A single block copy is enough because both sides have the same row stride, either found by
    // SameLayout or just set by Reshape.
    std::memcpy(buffer->image.data, visible.data, static_cast<size_t>(bytes));
    image = ImageQueue::Wrap(buffer, static_cast<int>(visible.width), static_cast<int>(visible.height),
        static_cast<qsizetype>(visible.rowStride),
        visible.type == zvk::UInt8 ? QImage::Format_Grayscale8 : QImage::Format_RGB888);
}

// Builds the infrared picture without the renderer: each byte of the scaled frame is an index into
// the current palette. It therefore depends on both scale and palette, and has to be rebuilt after
// either changes.
void DocumentModelWorker::GetIRWrapper(QImage& image)
{
    const zvk::TypedImageView scaled = m_pipeline.scaled();
    if (scaled.width == 0 || scaled.height == 0 || scaled.depth == 0 || !scaled.data) {
        image = QImage(0, 0, QImage::Format_RGB888);
        return;
    }
    ImageQueueImage* buffer = m_irPool->Get();
    if (!buffer) {
        image = QImage();
        return;
    }
    const uint64_t stride = uint64_t{3} * scaled.width;
    if (!buffer->Reshape(zvk::RGB24, scaled.width, scaled.height, 1, stride, stride * scaled.height)) {
        LogNoMemory("infrared picture");
        ImageQueue::Return(buffer);
        image = QImage();
        return;
    }
    // The index is an unchecked byte, so the table must have an entry for every value from 0 to
    // 255.
    const zvk::SRGB* colours = m_pipeline.palette().colors();
    for (uint64_t y = 0; y < scaled.height; ++y) {
        // The two sides step differently: input rows by a stride in bytes, which may include
        // padding, output rows by a count of three-byte colours. At width 640, row 2 starts 1280
        // colours, or 3840 bytes, into the buffer.
        const auto* in = static_cast<const uint8_t*>(scaled.data) + y * scaled.rowStride;
        auto* out = static_cast<zvk::SRGB*>(buffer->image.data) + y * scaled.width;
        for (uint64_t x = 0; x < scaled.width; ++x)
            out[x] = colours[in[x]];
    }
    image = ImageQueue::Wrap(buffer, static_cast<int>(scaled.width), static_cast<int>(scaled.height),
        static_cast<qsizetype>(stride), QImage::Format_RGB888);
}

// Draws the current frame into a newly fetched buffer and tells whether m_renderedImage may be
// emitted. Callers must test the result, because after a false return the member can be a null
// image.
bool DocumentModelWorker::RenderCurrent()
{
    // The buffers of a frame that could not be read hold no picture of it.
    if (m_frameUnreadable)
        return false;
    zvk::TypedImageView view;
    GetBMPWrapper(m_renderedImage, view);
    // Without a view there was either no buffer or nothing to draw. A rendered width of 0 counts
    // as success, so the empty image is still sent and replaces the old picture.
    if (!view.data)
        return !m_renderedImage.isNull() || m_pipeline.renderedSize().width == 0;
    return m_pipeline.RenderImage(view);
}

// Rebuilds the infrared picture after a scale, segmentation or palette change. The alignment sink
// gets it paired with the visible picture as last built, since none of these changes touch that
// one.
void DocumentModelWorker::RefreshIrAndAlignment()
{
    if (!m_wantIR || m_frameUnreadable)
        return;
    GetIRWrapper(m_irImage);
    emit irImage(m_irImage);
    if (m_wantVisible && alignmentImageSink)
        alignmentImageSink(m_irImage, m_visibleImage);
}

// ---- Picture switches ------------------------------------------------------------------------

void DocumentModelWorker::ShowBadPixelsImpl(bool show)
{
    m_pipeline.imageRenderer().setShowBadPixels(show);
    if (m_pipeline.hasFrame() && RenderCurrent())
        emit renderedImage(m_renderedImage);
}

void DocumentModelWorker::ShowSaturationColorsImpl(bool show)
{
    m_pipeline.setShowSaturationColors(show);
    if (m_pipeline.hasFrame() && RenderCurrent())
        emit renderedImage(m_renderedImage);
    SaveWorkspaceToReduceObject();
}

// The picture is fetched only when the switch goes on; going off just stops further use of it. The
// sink needs both pictures, so with infrared off nothing reaches it here, and it is served once
// the second of the two switches is turned on.
void DocumentModelWorker::WantVisibleImpl(bool want)
{
    if (want == m_wantVisible)
        return;
    m_wantVisible = want;
    if (want) {
        GetVisibleWrapper(m_visibleImage);
        emit visibleImage(m_visibleImage);
    }
    if (m_wantIR && m_wantVisible && alignmentImageSink)
        alignmentImageSink(m_irImage, m_visibleImage);
}

// Mirror of WantVisibleImpl. The flag is set before the sink test, so turning infrared off also
// ends the pairing at once.
void DocumentModelWorker::WantIRImpl(bool want)
{
    if (want == m_wantIR)
        return;
    m_wantIR = want;
    if (want) {
        GetIRWrapper(m_irImage);
        emit irImage(m_irImage);
    }
    if (m_wantIR && m_wantVisible && alignmentImageSink)
        alignmentImageSink(m_irImage, m_visibleImage);
}

// ---- Scale, level and span -------------------------------------------------------------------

void DocumentModelWorker::RescaleByColourIsotherms()
{
    m_pipeline.UpdateScale();
    m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeByColor);
}

// Common tail of the scale, lock and level setters, to be called after the pipeline has its new
// setting. It recomputes, redraws and then pushes everything that depends on the scale.
void DocumentModelWorker::ScaleUpdated()
{
    RescaleByColourIsotherms();
    // The result is kept and not acted on yet, so the infrared picture goes out before the
    // rendered one.
    const bool rendered = RenderCurrent();
    RefreshIrAndAlignment();
    if (rendered)
        emit renderedImage(m_renderedImage);
    auto& list = m_pipeline.rois();
    // Only isotherms tracked by colour cover other pixels after a scale change. All other ROIs
    // keep their statistics and plots, so they are left out.
    for (uint32_t i = 0; i < list.size(); ++i) {
        const auto roi = list.at(i);
        if (roi && roi->type == zvk::reduce::ERoiType::Isotherm
            && roi->trackMode == zvk::reduce::EIsothermTrackMode::ByColor) {
            UpdatePlots(roi);
            PushStatsUpdate(roi);
        }
    }
    PushScaleUpdate();
    // A new mode or scale maps another pair (From Image after Manual): the colour bar's ends
    // show it now, not at the next frame.
    PushLevelAndSpanUpdate();
}

void DocumentModelWorker::SetScaleOptionsImpl(EScaleMode mode, uint32_t plateau, uint8_t sharpness,
    int32_t linearIgnore, bool useLog)
{
    m_pipeline.SetScaleOptions(mode, plateau, sharpness, linearIgnore, useLog);
    ScaleUpdated();
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::SetLockScaleImpl(bool locked)
{
    m_pipeline.SetLockScale(locked);
    ScaleUpdated();
    SaveWorkspaceToReduceObject();
}

// The pair pushed back through ScaleUpdated is read from the pipeline again, so listeners show
// what is in force and not simply what was asked for.
void DocumentModelWorker::SetLevelAndSpanImpl(zvk::ir::ELevelAndSpan mode, double minimum, double maximum)
{
    m_pipeline.SetLevelAndSpan(mode, minimum, maximum);
    ScaleUpdated();
    SaveWorkspaceToReduceObject();
}

// Segmentation decides which pixels are measured, so more is recomputed here than in ScaleUpdated:
// statistics, every isotherm and all plots. Moving the range from 10..50 to 20..50 marks recorded
// curves as outdated if segmentation is on, but not if it is off before and after.
void DocumentModelWorker::SetSegmentationImpl(bool enabled, double minimum, double maximum)
{
    bool wasEnabled = false;
    double oldMinimum = 0.0;
    double oldMaximum = 0.0;
    // Has to be read before SetSegmentation replaces the old values, or no change could be
    // detected.
    m_pipeline.GetSegmentation(wasEnabled, oldMinimum, oldMaximum);
    // A range moved while segmentation is off leaves every ROI's pixels as they were.
    const bool pixelsChanged = enabled != wasEnabled
        || (enabled && (!(minimum == oldMinimum) || !(maximum == oldMaximum)));
    m_pipeline.SetSegmentation(enabled, minimum, maximum);
    // From here each step uses the result of earlier ones: the old mask goes, the new one is
    // built, and statistics, scale and isotherms follow. ScopeAll is needed because isotherms not
    // tracked by colour are affected as well.
    m_pipeline.ClearSegmentation();
    m_pipeline.UpdateSegmentation();
    m_pipeline.UpdateStats();
    m_pipeline.UpdateScale();
    m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);
    UpdatePlots();
    const bool rendered = RenderCurrent();
    RefreshIrAndAlignment();
    PushStatsUpdate();
    if (rendered)
        emit renderedImage(m_renderedImage);
    PushLevelAndSpanUpdate();
    // The ROIs now measure other pixels, so a recording's built curves no longer match it;
    // they keep their samples until built again, while a live source refills them.
    if (pixelsChanged && !isLive())
        DirtyTemporalPlots();
    UpdateCursor();
    PushScaleUpdate();
    SaveWorkspaceToReduceObject();
}

// A null palette is ignored and the current one stays. A palette without a title tag leaves the
// name empty, so the previous palette's name does not linger.
void DocumentModelWorker::SetPaletteImpl(const QSharedPointer<zvk::reduce::CPalette>& palette)
{
    if (!palette)
        return;
    std::string title;
    m_paletteName = palette->GetTag("title", title) ? title : std::string();
    m_pipeline.SetPalette(palette.data());
    // Until the first tick there is no drawing, but the palette is already set and the ROI colours
    // are still pushed below.
    if (!m_firstTickPending) {
        if (RenderCurrent())
            emit renderedImage(m_renderedImage);
        RefreshIrAndAlignment();
    }
    PushRoiPalette(palette.data());
    SaveWorkspaceToReduceObject();
}

// ---- Visible/infrared fusion -----------------------------------------------------------------

void DocumentModelWorker::SetKfxFusionOptions(zvk::ir::EKfxFusionMode mode, double blend, double hcfAlpha)
{
    // The three values are captured together, so they are applied in one go and drawn once, not
    // with one redraw for each.
    postCoalesced(FusionOptionsRequest, [this, mode, blend, hcfAlpha] {
        m_pipeline.SetKfxFusionMode(mode);
        m_pipeline.SetKfxFusionBlend(blend);
        m_pipeline.SetKfxFusionHcfAlpha(hcfAlpha);
        KfxFusionUpdated();
    });
}

void DocumentModelWorker::SetKfxFusionPipWindow(QRect window)
{
    postCoalesced(FusionPipRequest, [this, window] {
        // Position and size become edges: a window at 10,20 of 100 by 50 gives 10, 20, 110, 70.
        // QRect::right() would give 109, because it names the last column inside the rectangle.
        m_pipeline.SetKfxFusionPIPWindow(
            zvk::SRect(window.x(), window.y(), window.x() + window.width(), window.y() + window.height()));
        KfxFusionUpdated();
    });
}

void DocumentModelWorker::SetKfxFusionLevelAndSpan(double minimum, double maximum)
{
    postCoalesced(FusionLevelAndSpanRequest, [this, minimum, maximum] {
        m_pipeline.SetKfxFusionLevelAndSpan(minimum, maximum);
        KfxFusionUpdated();
    });
}

void DocumentModelWorker::QueueUpdateAlignmentPreview()
{
    postCoalesced(AlignmentPreviewRequest, [this] { UpdateAlignmentPreview(); });
}

// The list of modes is emitted before the availability flag, so a listener that reacts to true
// already has it. Absent source information counts as unsupported and still emits false.
void DocumentModelWorker::PushAvailableKfxFusionModes()
{
    const auto info = m_pipeline.reduceObjects().GetSourceInfo(false);
    const bool supported = info && info->kfxFusionSupported;
    if (supported) {
        using zvk::ir::EKfxFusionMode;
        emit availableKFXFusionModesChanged({EKfxFusionMode::Thermal, EKfxFusionMode::Blending,
            EKfxFusionMode::Fusion, EKfxFusionMode::PIP, EKfxFusionMode::KFX, EKfxFusionMode::Visible});
    }
    emit kfxFusionAvailableChanged(supported);
}

void DocumentModelWorker::PushInitialKfxFusionOptions()
{
    if (!m_pipeline.kfxFusionSupported())
        return;
    emit kfxFusionModeChanged(m_pipeline.kfxFusionMode());
    emit kfxFusionBlendChanged(m_pipeline.kfxFusionBlend());
    emit kfxFusionHcfAlphaChanged(m_pipeline.kfxFusionHcfAlpha());
    // With no window set yet, a default is derived from the source's image size and stored in the
    // pipeline. It is then read back below, so the window announced is the one the pipeline holds.
    if (!m_pipeline.kfxFusionPip()) {
        const auto info = m_pipeline.reduceObjects().GetSourceInfo(false);
        const int width = info ? static_cast<int>(info->imageWidth) : 0;
        const int height = info ? static_cast<int>(info->imageHeight) : 0;
        m_pipeline.SetKfxFusionPIPWindow(zvk::ir::DefaultKfxFusionPipWindow(width, height));
    }
    if (const auto pip = m_pipeline.kfxFusionPip())
        emit kfxFusionPIPWindowChanged(PipRect(*pip));
}

void DocumentModelWorker::PushKfxFusionLevelAndSpanUpdate()
{
    double minimum = 0.0, maximum = 0.0;
    m_pipeline.GetKfxFusionLevelAndSpan(minimum, maximum);
    emit kfxFusionLevelAndSpanUpdated(minimum, maximum);
}

// Unlike the other calls to the sink, this one passes deep copies, which share no memory with the
// pooled buffers behind the two members.
void DocumentModelWorker::UpdateAlignmentPreview()
{
    if (m_wantIR && m_wantVisible && alignmentImageSink)
        alignmentImageSink(m_irImage.copy(), m_visibleImage.copy());
}

// The renderer gets the alignment before any file is written, so a failed save costs only the
// stored copy; the picture still uses the new alignment.
void DocumentModelWorker::setAlignment(zvk::ir::AlignmentData alignment)
{
    m_pipeline.imageRenderer().setAlignment(alignment);
    if (m_pipeline.isOpen()) {
        const std::string path = AlignmentFileName();
        // The writer logs its own failure; only a name that cannot be made is logged here.
        if (path.empty())
            zvk::logger().WriteLine("No alignment file can be named for " + m_pipeline.filePlayer().fileName());
        // An empty path stops the test before the save is tried. Both failures lead to the same
        // message, which shows the recording's name when there is no path to show.
        if (path.empty() || !SaveAlignmentFile(alignment, QString::fromStdString(path))) {
            const std::string shown = path.empty() ? m_pipeline.filePlayer().fileName() : path;
            emit workspaceMessage(tr("The alignment could not be saved beside the recording (%1).")
                                      .arg(QString::fromStdString(shown)));
        }
    }
    if (!m_firstTickPending && RenderCurrent())
        emit renderedImage(m_renderedImage);
}

std::string DocumentModelWorker::AlignmentFileName()
{
    // The name inside a package was written by whoever made the package: the file goes
    // beside the package itself, and never outside the folder of what was opened.
    const std::string packagePath = m_container.isOpen() ? m_openedPath : std::string();
    return zvk::ir::AlignmentFilePath(m_pipeline.filePlayer().fileName(), packagePath);
}

// A missing file is the ordinary case of a recording never aligned and is passed over silently.
// The record goes straight to the renderer and not through setAlignment, which would write the
// file just read again.
void DocumentModelWorker::RestoreAlignment()
{
    const std::string path = AlignmentFileName();
    if (path.empty() || !zvk::fileSystem()->FileExists(path))
        return;
    zvk::ir::AlignmentData alignment;
    if (!LoadAlignmentFile(alignment, QString::fromStdString(path)))
        return;
    // Apply never writes an unusable record: such a file was damaged or edited by hand.
    if (!AlignmentUsable(alignment)) {
        zvk::logger().WriteLine("The alignment file " + path + " holds no usable alignment; it is not restored");
        return;
    }
    m_pipeline.imageRenderer().setAlignment(alignment);
    emit initAlignment(alignment);
}

// The options are saved even when drawing is skipped before the first tick or fails.
void DocumentModelWorker::KfxFusionUpdated()
{
    // Fusion changes only how the frame is drawn: the scale stays and nothing else is pushed.
    if (!m_firstTickPending && RenderCurrent())
        emit renderedImage(m_renderedImage);
    SaveWorkspaceToReduceObject();
}

// ---- Pushes ----------------------------------------------------------------------------------

void DocumentModelWorker::PushScaleUpdate()
{
    if (m_frameUnreadable)
        return;
    // GetScale fills both lists through raw pointers, so they must have their full size
    // beforehand: 257 values but 256 status entries.
    QList<double> values(257, 0.0);
    QList<uint8_t> status(256, 0);
    m_pipeline.GetScale(values.data(), status.data());
    emit scaleUpdated(values, status);
}

void DocumentModelWorker::PushLevelAndSpanUpdate()
{
    double minimum = 0.0, maximum = 0.0;
    m_pipeline.GetLevelAndSpan(minimum, maximum);
    emit levelAndSpanUpdated(minimum, maximum);
}

// Emits only when the pipeline can supply a range, so the zeros set here are never sent as if they
// were measured.
void DocumentModelWorker::PushImageRangeUpdate()
{
    if (m_frameUnreadable)
        return;
    double minimum = 0.0, maximum = 0.0;
    if (m_pipeline.GetImageMinMax(minimum, maximum))
        emit imageRangeUpdated(minimum, maximum);
}

// Five modes are offered for every source; RGB24 and RGB48 add four for nine in all, and UInt8
// adds one for six. Without source information nothing is emitted and listeners keep the list they
// had.
void DocumentModelWorker::PushAvailableScaleModes()
{
    auto info = m_pipeline.reduceObjects().GetSourceInfo(false);
    if (!info)
        return;
    QList<EScaleMode> modes{EScaleMode::LDX, EScaleMode::APE, EScaleMode::PE, EScaleMode::Linear, EScaleMode::Custom};
    if (info->dataType == zvk::RGB24 || info->dataType == zvk::RGB48)
        modes << EScaleMode::Red << EScaleMode::Green << EScaleMode::Blue << EScaleMode::RGB;
    if (info->dataType == zvk::UInt8)
        modes << EScaleMode::None;
    emit availableScaleModesChanged(modes);
}

// The position in the list carries meaning: the first colour is for the image ROI, the rest are
// for the other ROIs. With a null palette the list is grey followed by the sixteen defaults, 17
// colours in all.
void DocumentModelWorker::PushRoiPalette(const zvk::reduce::CPalette* palette)
{
    auto colour = [](uint8_t r, uint8_t g, uint8_t b) { return QColor::fromRgb(r, g, b); };
    QList<QColor> colours;
    uint32_t packed = 0;
    // Red sits in the lowest byte: 0x00FF8040 unpacks to red 64, green 128 and blue 255.
    if (palette && palette->GetSpecialColor(zvk::reduce::cSC_ImageROI, packed))
        colours << colour(packed & 0xFF, (packed >> 8) & 0xFF, (packed >> 16) & 0xFF);
    else
        colours << colour(128, 128, 128);
    uint32_t size = 0;
    // Asked only to learn whether the palette has its own ROI colours; the size itself is not
    // used.
    if (palette && palette->GetSpecialPaletteSize(zvk::reduce::cSP_ROI, size)) {
        zvk::SRGB entries[16];
        // Passed in as the capacity of the array and possibly changed by the call, which is why
        // the loop checks against 16 as well.
        uint32_t count = 16;
        if (palette->GetSpecialPalette(zvk::reduce::cSP_ROI, entries, count))
            for (uint32_t i = 0; i < count && i < 16; ++i)
                colours << colour(entries[i].r, entries[i].g, entries[i].b);
    } else {
        static constexpr uint8_t kDefaults[16][3] = {{255, 0, 0}, {0, 128, 0}, {0, 0, 255}, {128, 0, 0},
            {0, 255, 0}, {0, 0, 128}, {128, 64, 64}, {64, 128, 64}, {64, 64, 128}, {0, 64, 0}, {0, 0, 64},
            {64, 0, 64}, {128, 0, 128}, {128, 0, 255}, {64, 0, 128}, {255, 0, 255}};
        for (const auto& c : kDefaults)
            colours << colour(c[0], c[1], c[2]);
    }
    emit initRoiPalette(colours);
}

void DocumentModelWorker::PushFilterStatusUpdate()
{
    const int status = m_pipeline.filterStatus();
    if (status == m_filterStatus)
        return;
    // Stored before the signal, so a slot that leads back here finds the status unchanged and does
    // not emit it again.
    m_filterStatus = status;
    emit filterStatusChanged(status);
}
