// ROI operations on the worker. The interface names a ROI by its shared pointer; the index
// is looked up when the request runs, and a ROI that has left the list is left alone.

#include "DocumentModelWorker.h"

#include "zvk/MemFile.h"
#include "zvk/reduce/Isotherm.h"

#include <memory>

using zvk::ir::CPipeline;
using zvk::reduce::ERoiType;
using zvk::reduce::SRoi;

namespace {

bool IsIsotherm(const SRoi& roi) { return roi.type == ERoiType::Isotherm; }

// Isotherm masks are redrawn from the pixel values of every frame, and the interface never
// hit-tests them, so no copy of them travels.
RoiMaskPtr MaskCopy(const SRoi& roi) { return IsIsotherm(roi) ? nullptr : SnapshotRoiMask(roi); }

}  // namespace

// Takes a ROI into the list, sends its mask to the interface and saves the workspace. Nothing is
// measured or rendered here.
void DocumentModelWorker::AddRoiImpl(const std::shared_ptr<SRoi>& roi)
{
    // `add` gives the ROI its bitmask at the list's image size.
    m_pipeline.rois().add(roi);
    // The mask can go out only after the add, since the bitmask does not exist at the image's size
    // before it.
    PushRoiMask(roi);
    SaveWorkspaceToReduceObject();
}

// Takes a ROI off the list and, where its type calls for it, draws the current picture again
// without it.
void DocumentModelWorker::RemoveRoiImpl(const std::shared_ptr<SRoi>& roi)
{
    m_pipeline.rois().remove(roi);
    // Of the ROI types only an isotherm calls for a new picture when it goes, so the others skip
    // the render. The type can still be read after the removal because the shared pointer keeps
    // the ROI alive, and the signal is held back when the render fails.
    if (roi && IsIsotherm(*roi) && m_pipeline.hasFrame() && RenderCurrent())
        emit renderedImage(m_renderedImage);
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::RenameRoiImpl(const std::shared_ptr<SRoi>& roi, const QString& name)
{
    if (m_pipeline.rois().IndexOf(roi) < 0)
        return;
    // toStdString yields UTF-8, so names outside ASCII survive the conversion.
    roi->name = name.toStdString();
    SaveWorkspaceToReduceObject();
}

// Writes the two fields and saves the workspace. Unlike the shape and isotherm updates it does not
// go through RoiUpdated, so no measuring or statistics push follows.
void DocumentModelWorker::UpdateRoiInfoImpl(const std::shared_ptr<SRoi>& roi, const QColor& color, int paletteIndex)
{
    if (m_pipeline.rois().IndexOf(roi) < 0)
        return;
    // Red goes into the lowest byte and alpha into the highest: red 255, green 128, blue 0, alpha
    // 255 gives 0xFF0080FF. This is not the byte order of Qt's QRgb, so the two cannot be
    // exchanged. The casts come before the shifts so that an alpha of 128 or more does not shift
    // into the sign bit of an int.
    roi->color = static_cast<uint32_t>(color.red()) | static_cast<uint32_t>(color.green()) << 8
        | static_cast<uint32_t>(color.blue()) << 16 | static_cast<uint32_t>(color.alpha()) << 24;
    roi->paletteIndex = paletteIndex;
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::UpdateRoiOptionsImpl(const std::shared_ptr<SRoi>& roi, bool drawName, bool drawMinMax)
{
    if (m_pipeline.rois().IndexOf(roi) < 0)
        return;
    roi->drawName = drawName;
    roi->drawMinMaxMarkers = drawMinMax;
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::UpdateRoiLabelImpl(const std::shared_ptr<SRoi>& roi, zvk::reduce::ERoiNamePos namePos,
    zvk::reduce::ERoiOnImageStatistic onImageStat)
{
    if (m_pipeline.rois().IndexOf(roi) < 0)
        return;
    roi->namePos = namePos;
    roi->onImageStat = onImageStat;
    SaveWorkspaceToReduceObject();
}

// Replaces the outline of a ROI, rebuilds its mask and measures it again. The points must be in
// pixels of the bitmask.
void DocumentModelWorker::UpdateRoiImpl(const std::shared_ptr<SRoi>& roi, const QList<QPointF>& points)
{
    const int32_t index = m_pipeline.rois().IndexOf(roi);
    if (index < 0)
        return;
    roi->scaledPoints.clear();
    roi->scaledPoints.reserve(static_cast<size_t>(points.size()));
    for (const QPointF& p : points)
        roi->scaledPoints.push_back({p.x(), p.y()});
    // Both point lists hold the same coordinates, and the sizes set next all equal the bitmask's,
    // so the scale between them is one to one.
    roi->points = roi->scaledPoints;
    roi->scaledWidth = roi->imageWidth = roi->bitmaskWidth;
    roi->scaledHeight = roi->imageHeight = roi->bitmaskHeight;
    // The mask is drawn from the points and sizes set above, so it has to come after them. It is
    // then pushed before RoiUpdated, so that the interface has the new outline before the
    // statistics measured with it.
    roi->UpdateBitmask();
    PushRoiMask(roi);
    RoiUpdated(static_cast<uint32_t>(index));
    SaveWorkspaceToReduceObject();
}

// The shape stays as it is, so no mask is rebuilt or pushed; only the measured values have to be
// brought up to date.
void DocumentModelWorker::UpdateRoiObjParImpl(const std::shared_ptr<SRoi>& roi, bool useEmissivity,
    double emissivity, bool useDistance, double distance)
{
    const int32_t index = m_pipeline.rois().IndexOf(roi);
    if (index < 0)
        return;
    roi->useEmissivity = useEmissivity;
    roi->emissivity = emissivity;
    roi->useDistance = useDistance;
    roi->distance = distance;
    RoiUpdated(static_cast<uint32_t>(index));
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::UpdateIsothermImpl(const std::shared_ptr<SRoi>& roi, bool useMin, double minimum,
    bool useMax, double maximum, bool invert)
{
    const int32_t index = m_pipeline.rois().IndexOf(roi);
    if (index < 0)
        return;
    const zvk::reduce::EIsothermUnit unit = CurrentIsothermUnit();
    const auto u = static_cast<uint32_t>(unit);
    // The limits are kept once per unit, and the numbers given here hold for the current unit
    // alone. The other units are marked first, then this unit's own flag is cleared below.
    roi->MarkAllAsDityExcept(unit);
    roi->useMin = useMin;
    roi->useMax = useMax;
    roi->invert = invert;
    // A unit beyond the arrays stores no limits, which keeps the writes in bounds. The use and
    // invert flags are still taken over and the ROI is still updated.
    if (u < zvk::reduce::kIsothermUnitCount) {
        roi->isothermMin[u] = minimum;
        roi->isothermMax[u] = maximum;
        roi->dirty[u] = false;
    }
    RoiUpdated(static_cast<uint32_t>(index));
    SaveWorkspaceToReduceObject();
}

// The common end of the shape, object parameter and isotherm updates: it measures the ROI again,
// decides what the picture needs and informs the plots and the interface. The index must have been
// looked up in the same request, since a removal can shift it.
void DocumentModelWorker::RoiUpdated(uint32_t index)
{
    m_pipeline.ReduceRoi(index);
    m_pipeline.UpdateIsotherm(index);
    m_pipeline.UpdateStats(index);
    const auto roi = m_pipeline.rois().at(index);
    if (!roi)
        return;
    // When the active ROI sets the level and span, changing it alters the scale of the whole
    // picture, so a rescale is requested even if that ROI is an isotherm. Any other isotherm needs
    // just a repaint, and any other ROI leaves the picture alone.
    const bool fromActive = m_pipeline.levelAndSpan() == zvk::ir::ELevelAndSpan::FromActiveROI;
    if (fromActive && m_pipeline.rois().activeRoiIndex() == index)
        PostRoiRescale();
    else if (IsIsotherm(*roi))
        PostRoiRepaint();
    UpdatePlots(roi);
    PushStatsUpdate(roi);
    DirtyTemporalPlots(roi);
}

void DocumentModelWorker::RoiRescaleImpl()
{
    // This comes before the statistics and the render because it moves the limits of isotherms
    // that follow the colours. Only those isotherms have their statistics sent again below.
    RescaleByColourIsotherms();
    auto& list = m_pipeline.rois();
    for (uint32_t i = 0; i < list.size(); ++i) {
        const auto roi = list.at(i);
        if (roi && IsIsotherm(*roi) && roi->trackMode == zvk::reduce::EIsothermTrackMode::ByColor)
            PushStatsUpdate(roi);
    }
    // The result is kept so that the refresh runs before the picture is announced. A failed render
    // withholds only the picture; the cursor, scale and level updates still go out.
    const bool rendered = RenderCurrent();
    RefreshIrAndAlignment();
    if (rendered)
        emit renderedImage(m_renderedImage);
    UpdateCursor();
    PushScaleUpdate();
    PushLevelAndSpanUpdate();
}

void DocumentModelWorker::RoiRepaintImpl()
{
    if (m_pipeline.hasFrame() && RenderCurrent())
        emit renderedImage(m_renderedImage);
}

void DocumentModelWorker::SetActiveRoiImpl(const std::shared_ptr<SRoi>& roi)
{
    m_pipeline.rois().setActiveRoi(roi);
    // The choice of active ROI affects the picture only in this mode. In the others it is merely
    // stored and saved with the workspace.
    if (m_pipeline.levelAndSpan() == zvk::ir::ELevelAndSpan::FromActiveROI) {
        RescaleByColourIsotherms();
        if (RenderCurrent())
            emit renderedImage(m_renderedImage);
        RefreshIrAndAlignment();
        PushLevelAndSpanUpdate();
        PushScaleUpdate();
    }
    SaveWorkspaceToReduceObject();
}

void DocumentModelWorker::StashRoiImpl(const std::shared_ptr<SRoi>& roi)
{
    // A ROI that has gone has nothing to copy: writing index -1 would copy every ROI.
    const int32_t index = m_pipeline.rois().IndexOf(roi);
    if (index < 0)
        return;
    auto file = zvk::CMemFile::Create();
    if (!m_pipeline.rois().Save(file.get(), static_cast<uint32_t>(index)))
        return;
    const int64_t size = file->GetSize();
    std::string text(static_cast<size_t>(size), '\0');
    file->Seek(0, 1);
    // A short read sends nothing rather than a truncated ROI. A size of zero skips the read and
    // sends an empty text.
    if (size > 0 && file->Read(text.data(), static_cast<uint32_t>(size)) != static_cast<uint32_t>(size))
        return;
    emit roiStashed(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
}

void DocumentModelWorker::SaveRoiImpl(const std::shared_ptr<SRoi>& roi, const QString& path)
{
    // As for the stash: a late request for a removed ROI must not write every ROI.
    const int32_t index = m_pipeline.rois().IndexOf(roi);
    if (index < 0)
        return;
    m_pipeline.rois().Save(zvk::topath(path), static_cast<uint32_t>(index));
}

void DocumentModelWorker::LoadRoisImpl(const QString& path, bool replace, bool report)
{
    bool loaded = false;
    if (replace) {
        // Load beside the present list first: a file that does not load must not cost the
        // user the ROIs they have.
        zvk::reduce::CRoiList candidate;
        auto& list = m_pipeline.rois();
        // The candidate gets the present list's image size before it loads, so its ROIs are set up
        // for the picture they will join.
        candidate.SetImageSize(static_cast<uint16_t>(list.imageWidth()), static_cast<uint16_t>(list.imageHeight()));
        if (candidate.Load(zvk::topath(path))) {
            list.removeAll();
            // Index 0 is left out because it belongs to the whole-image ROI, of which the present
            // list has its own; just its colour and palette index are carried over below. A
            // candidate of 4 entries thus adds those at 1, 2 and 3.
            for (uint32_t i = 1; i < candidate.size(); ++i)
                list.add(candidate.at(i));
            if (const auto image = candidate.imageRoi(), whole = list.imageRoi(); image && whole) {
                whole->color = image->color;
                whole->paletteIndex = image->paletteIndex;
            }
            // The ROIs were added in the candidate's order, so its active index names the same ROI
            // here. This has to wait until the adds are done.
            list.setActiveRoi(list.at(candidate.activeRoiIndex()));
            loaded = true;
        }
    } else {
        loaded = m_pipeline.rois().Load(zvk::topath(path));
    }
    // The list is sent after a failed load too, so the interface shows what the worker really
    // holds.
    PushRois();
    doTick(false);
    SaveWorkspaceToReduceObject();
    if (report)
        emit loadRoisResults(loaded, loaded ? tr("ROIs loaded successfully.") : tr("ROIs failed to load."));
}

void DocumentModelWorker::SaveRoisImpl(const QString& path, bool report)
{
    // This value in place of an index asks for the whole list. It is also what -1 becomes as a
    // uint32_t, hence the early returns in the single ROI saves.
    const bool saved = m_pipeline.rois().Save(zvk::topath(path), 0xFFFFFFFFu);
    if (report)
        emit saveRoisResults(saved, saved ? tr("ROIs saved successfully.") : tr("ROIs failed to save."));
}

// ---- Pushes ----------------------------------------------------------------------------------

void DocumentModelWorker::PushStatsUpdate(const std::shared_ptr<SRoi>& roi)
{
    if (!roi || m_frameUnreadable)
        return;
    emit statsUpdated(QList<StatPair>{StatPair(roi, roi->stats)});
}

void DocumentModelWorker::PushStatsUpdate()
{
    // Returning before the size check also puts off the masks. The recorded size stays old, so the
    // next push with a readable frame still notices the difference.
    if (m_frameUnreadable)
        return;
    auto& list = m_pipeline.rois();
    // Opening a recording of another size rebuilt every mask; the frame step that follows
    // ends here, so the copies go out before the statistics measured with the new masks.
    if (list.imageWidth() != m_maskedImageWidth || list.imageHeight() != m_maskedImageHeight)
        PushRoiMasks();
    QList<StatPair> values;
    values.reserve(static_cast<qsizetype>(list.size()));
    for (uint32_t i = 0; i < list.size(); ++i)
        if (const auto roi = list.at(i))
            values.append(StatPair(roi, roi->stats));
    emit statsUpdated(values);
}

void DocumentModelWorker::PushIsothermUpdate()
{
    const auto u = static_cast<uint32_t>(CurrentIsothermUnit());
    QList<RoiIsoPair> values;
    auto& list = m_pipeline.rois();
    for (uint32_t i = 0; i < list.size(); ++i) {
        const auto roi = list.at(i);
        if (!roi || !IsIsotherm(*roi))
            continue;
        // An isotherm is listed even when the unit has no limits of its own, with 0.0 for both.
        const bool known = u < zvk::reduce::kIsothermUnitCount;
        values.append(RoiIsoPair(
            roi, std::pair<double, double>(known ? roi->isothermMin[u] : 0.0, known ? roi->isothermMax[u] : 0.0)));
    }
    emit isothermsUpdated(values);
}

void DocumentModelWorker::PushRois()
{
    QList<RoiPair> values;
    auto& list = m_pipeline.rois();
    for (uint32_t i = 0; i < list.size(); ++i)
        if (const auto roi = list.at(i))
            values.append(RoiPair(roi, *roi));
    // With no active ROI in the list the lookup is negative, and index 0 is reported instead.
    const int32_t active = list.IndexOf(list.activeRoi());
    emit initRois(values, active < 0 ? 0u : static_cast<uint32_t>(active));
    PushRoiMasks();
}

void DocumentModelWorker::PushRoiMask(const std::shared_ptr<SRoi>& roi)
{
    if (!roi)
        return;
    emit roiMasksUpdated(QList<RoiMaskPair>{RoiMaskPair(roi, MaskCopy(*roi))});
}

void DocumentModelWorker::PushRoiMasks()
{
    auto& list = m_pipeline.rois();
    // The size is recorded with each full push, so PushStatsUpdate sends the masks again only
    // after the list's image size has changed, for example from 640 x 480 to 320 x 240.
    m_maskedImageWidth = list.imageWidth();
    m_maskedImageHeight = list.imageHeight();
    QList<RoiMaskPair> values;
    values.reserve(static_cast<qsizetype>(list.size()));
    for (uint32_t i = 0; i < list.size(); ++i)
        if (const auto roi = list.at(i))
            values.append(RoiMaskPair(roi, MaskCopy(*roi)));
    emit roiMasksUpdated(values);
}
