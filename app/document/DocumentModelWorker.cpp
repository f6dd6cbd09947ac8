// The worker object itself: construction and destruction, event dispatch, and the
// posting half of every request. The bodies live in the DocumentWorker*.cpp units.

#include "DocumentModelWorker.h"

#include "ImageQueue.h"

#include <algorithm>
#include <chrono>

// TBB names a member "emit", which Qt defines as a macro.
#pragma push_macro("emit")
#undef emit
#include <tbb/task_arena.h>
#pragma pop_macro("emit")

DocumentModelWorker::DocumentModelWorker(QObject* parent) : QObject(parent)
{
    registerDocumentMetaTypes();
    qRegisterMetaType<QList<RoiMaskPair>>();
    m_renderedPool = new ImageQueue;
    m_visiblePool = new ImageQueue;
    m_irPool = new ImageQueue;
}

DocumentModelWorker::~DocumentModelWorker()
{
    if (m_pipeline.isOpen())
        CloseImpl();
    ImageQueue::Release(m_renderedPool);
    ImageQueue::Release(m_visiblePool);
    ImageQueue::Release(m_irPool);
    alignmentImageSink = {};
    // The members' images go after the pools were told: they may hand back the last
    // buffers of an orphaned pool, which then frees itself.
    m_irImage = QImage();
    m_visibleImage = QImage();
    m_renderedImage = QImage();
}

bool DocumentModelWorker::event(QEvent* e)
{
    // The stages spread a frame over the task scheduler's threads, which every document's
    // worker shares. Without isolation a worker waiting for its own ranges may pick up a
    // range of another document's frame and only return once that is done: one document's
    // step would then wait on another's.
    bool handled = false;
    tbb::this_task_arena::isolate([&] {
        // Every request but a walk's own next step works on the frame shown; a tick while
        // playing reads the next frame itself. The event is taken over from its poster before
        // it is read, as the dispatch below does, so the thread check sees the hand-over.
        markTakenOver(e);
        const int type = e->type();
        if (m_pipelineAwayFromShownFrame && IInvokeEvent::isInvokeType(type) && type != WalkStepRequest
            && !(type == TickRequest && m_playSpeed != 0))
            ReturnToShownFrame();
        handled = dispatchInvokeEvent(e);
    });
    if (handled)
        return true;
    return QObject::event(e);
}

void DocumentModelWorker::AbortRendering()
{
    m_renderedPool->Abort();
    m_visiblePool->Abort();
    m_irPool->Abort();
}

// ---- Opening, playback, closing ----------------------------------------------------------

void DocumentModelWorker::Init()
{
    post([this] { PushRois(); });
}

void DocumentModelWorker::Open(const QString& path) { OpenDual(path, QString()); }

void DocumentModelWorker::OpenDual(const QString& irPath, const QString& visiblePath)
{
    m_live.store(false);
    m_autoSaveWorkspace.store(false);
    emit isLiveChanged();
    emit autoSaveWorkspaceChanged(false);
    post([this, irPath, visiblePath] { OpenImpl(irPath, visiblePath); });
}

void DocumentModelWorker::Close()
{
    post([this] { CloseImpl(); });
}

void DocumentModelWorker::Play(int32_t speed)
{
    post([this, speed] {
        m_playSpeed = speed;
        ResetTimedSteps();
    });
}

void DocumentModelWorker::QueueTick()
{
    m_lastTickPostNs.store(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
            .count());
    m_ticksPosted.fetch_add(1);
    postCoalesced(TickRequest, [this] { TimedTick(); });
}

void DocumentModelWorker::Step(int32_t direction)
{
    if (direction != 1 && direction != -1)
        return;
    post([this, direction] { StepImpl(direction); });
}

void DocumentModelWorker::JumpTo(uint32_t frame)
{
    postCoalesced(JumpRequest, [this, frame] { JumpToImpl(frame); });
}

void DocumentModelWorker::JumpToTime(const zvk::CDateTime& time)
{
    postCoalesced(JumpRequest, [this, time] { JumpToImpl(m_pipeline.filePlayer().getFrameForTime(time)); });
}

void DocumentModelWorker::JumpToFirst()
{
    postCoalesced(JumpRequest, [this] { JumpToEndImpl(false); });
}

void DocumentModelWorker::JumpToLast()
{
    postCoalesced(JumpRequest, [this] { JumpToEndImpl(true); });
}

void DocumentModelWorker::SetBounds(uint32_t start, uint32_t end, bool loop)
{
    if (start > end)
        std::swap(start, end);
    postCoalesced(BoundsRequest, [this, start, end, loop] { SetBoundsImpl(start, end, loop, false); });
}

void DocumentModelWorker::SetBoundsByTime(zvk::CDateTime start, zvk::CDateTime end, bool loop)
{
    if (end < start)
        std::swap(start, end);
    postCoalesced(BoundsRequest, [this, start, end, loop] {
        auto& player = m_pipeline.filePlayer();
        const uint32_t a = player.getFrameForTime(start);
        const uint32_t b = player.getFrameForTime(end);
        SetBoundsImpl(std::min(a, b), std::max(a, b), loop, true);
    });
}

void DocumentModelWorker::SetActivePreset(int32_t preset)
{
    post([this, preset] { SetActivePresetImpl(preset); });
}

void DocumentModelWorker::SetDiscardIncompleteSuperframes(bool discard)
{
    post([this, discard] { SetDiscardIncompleteSuperframesImpl(discard); });
}

void DocumentModelWorker::SetOkToDiscardFirstAndLastSuperframe(bool ok)
{
    post([this, ok] { m_pipeline.filePlayer().setOkToDiscardFirstAndLastSuperframe(ok); });
}

void DocumentModelWorker::SetCursor(int32_t x, int32_t y)
{
    post([this, x, y] { SetCursorImpl(x, y); });
}

void DocumentModelWorker::SyncTokenIn(quint64 token)
{
    post([this, token] { emit syncTokenOut(token); });
}

void DocumentModelWorker::GrabImage()
{
    post([this] { GrabImageImpl(); });
}

void DocumentModelWorker::SaveWorkspace()
{
    m_saveRequested.store(true);
    post([this] {
        m_saveRequested.store(false);
        SaveWorkspaceImpl();
    });
}

void DocumentModelWorker::setAutoSaveWorkspace(bool autoSave)
{
    // Taken at once rather than in turn: a document deleted right after its close drops the
    // requests still queued, and the close its worker then makes on the way out must follow
    // the user's last choice, not one made before it.
    m_autoSaveWorkspace.store(autoSave);
    post([this, autoSave] { emit autoSaveWorkspaceChanged(autoSave); });
}

void DocumentModelWorker::setImageViewSettings(double zoom, QPointF pan, bool hFlip, bool vFlip, int32_t angle)
{
    post([this, zoom, pan, hFlip, vFlip, angle] {
        // Unchanged view settings leave the stored settings (and their dirty state) alone.
        if (zoom == m_imageViewZoom && pan == m_imageViewPan && hFlip == m_imageViewHFlip
            && vFlip == m_imageViewVFlip && angle == m_imageViewAngle)
            return;
        m_imageViewZoom = zoom;
        m_imageViewPan = pan;
        m_imageViewHFlip = hFlip;
        m_imageViewVFlip = vFlip;
        m_imageViewAngle = angle;
        SaveWorkspaceToReduceObject();
    });
}

// ---- Units and corrections ---------------------------------------------------------------

void DocumentModelWorker::SetUnit(zvk::EUnit unit, zvk::ETempType tempType)
{
    post([this, unit, tempType] { SetUnitImpl(unit, tempType); });
}

void DocumentModelWorker::SetNucConfig(bool applyNuc, bool applyBP)
{
    post([this, applyNuc, applyBP] { SetNucConfigImpl(applyNuc, applyBP); });
}

// ---- Pictures ----------------------------------------------------------------------------

void DocumentModelWorker::setShowBadPixels(bool show)
{
    post([this, show] { ShowBadPixelsImpl(show); });
}

void DocumentModelWorker::setShowSaturationColors(bool show)
{
    post([this, show] { ShowSaturationColorsImpl(show); });
}

void DocumentModelWorker::setWantVisible(bool want)
{
    post([this, want] { WantVisibleImpl(want); });
}

void DocumentModelWorker::setWantIR(bool want)
{
    post([this, want] { WantIRImpl(want); });
}

// ---- Scale, level and span, segmentation, palette ----------------------------------------

void DocumentModelWorker::SetLevelAndSpan(zvk::ir::ELevelAndSpan mode, double minimum, double maximum)
{
    postCoalesced(LevelAndSpanRequest,
        [this, mode, minimum, maximum] { SetLevelAndSpanImpl(mode, minimum, maximum); });
}

void DocumentModelWorker::SetScaleOptions(zvk::ir::EScaleMode mode, uint32_t plateau, uint8_t sharpness,
    int32_t linearIgnore, bool useLog)
{
    postCoalesced(ScaleOptionsRequest, [this, mode, plateau, sharpness, linearIgnore, useLog] {
        SetScaleOptionsImpl(mode, plateau, sharpness, linearIgnore, useLog);
    });
}

void DocumentModelWorker::SetLockScale(bool locked)
{
    post([this, locked] { SetLockScaleImpl(locked); });
}

void DocumentModelWorker::SetSegmentation(bool enabled, double minimum, double maximum)
{
    postCoalesced(SegmentationRequest,
        [this, enabled, minimum, maximum] { SetSegmentationImpl(enabled, minimum, maximum); });
}

void DocumentModelWorker::SetPalette(QSharedPointer<zvk::reduce::CPalette> palette)
{
    postCoalesced(PaletteRequest, [this, palette] { SetPaletteImpl(palette); });
}

// ---- ROIs --------------------------------------------------------------------------------

std::shared_ptr<zvk::reduce::SRoi> DocumentModelWorker::CreateRoi(zvk::reduce::ERoiType type)
{
    auto roi = std::make_shared<zvk::reduce::SRoi>();
    roi->type = type;
    post([this, roi] { AddRoiImpl(roi); });
    return roi;
}

void DocumentModelWorker::RemoveRoi(std::shared_ptr<zvk::reduce::SRoi> roi)
{
    post([this, roi] { RemoveRoiImpl(roi); });
}

void DocumentModelWorker::SetActiveRoi(std::shared_ptr<zvk::reduce::SRoi> roi)
{
    post([this, roi] { SetActiveRoiImpl(roi); });
}

void DocumentModelWorker::StashRoi(std::shared_ptr<zvk::reduce::SRoi> roi)
{
    post([this, roi] { StashRoiImpl(roi); });
}

void DocumentModelWorker::RenameRoi(std::shared_ptr<zvk::reduce::SRoi> roi, const QString& name)
{
    post([this, roi, name] { RenameRoiImpl(roi, name); });
}

void DocumentModelWorker::UpdateRoi(std::shared_ptr<zvk::reduce::SRoi> roi, const QList<QPointF>& points)
{
    post([this, roi, points] { UpdateRoiImpl(roi, points); });
}

void DocumentModelWorker::UpdateRoiInfo(std::shared_ptr<zvk::reduce::SRoi> roi, const QColor& color, int paletteIndex)
{
    post([this, roi, color, paletteIndex] { UpdateRoiInfoImpl(roi, color, paletteIndex); });
}

void DocumentModelWorker::UpdateRoiOptions(std::shared_ptr<zvk::reduce::SRoi> roi, bool drawName,
    bool drawMinMaxMarkers)
{
    post([this, roi, drawName, drawMinMaxMarkers] { UpdateRoiOptionsImpl(roi, drawName, drawMinMaxMarkers); });
}

void DocumentModelWorker::UpdateRoiLabel(std::shared_ptr<zvk::reduce::SRoi> roi, zvk::reduce::ERoiNamePos namePos,
    zvk::reduce::ERoiOnImageStatistic onImageStat)
{
    post([this, roi, namePos, onImageStat] { UpdateRoiLabelImpl(roi, namePos, onImageStat); });
}

void DocumentModelWorker::UpdateRoiObjPar(std::shared_ptr<zvk::reduce::SRoi> roi, bool useEmissivity,
    double emissivity, bool useDistance, double distance)
{
    post([this, roi, useEmissivity, emissivity, useDistance, distance] {
        UpdateRoiObjParImpl(roi, useEmissivity, emissivity, useDistance, distance);
    });
}

void DocumentModelWorker::UpdateIsotherm(std::shared_ptr<zvk::reduce::SRoi> roi, bool useMin, double minimum,
    bool useMax, double maximum, bool invert)
{
    post([this, roi, useMin, minimum, useMax, maximum, invert] {
        UpdateIsothermImpl(roi, useMin, minimum, useMax, maximum, invert);
    });
}

void DocumentModelWorker::SaveRoi(std::shared_ptr<zvk::reduce::SRoi> roi, const QString& path)
{
    post([this, roi, path] { SaveRoiImpl(roi, path); });
}

void DocumentModelWorker::LoadRois(const QString& path, bool replace, bool report)
{
    post([this, path, replace, report] { LoadRoisImpl(path, replace, report); });
}

void DocumentModelWorker::SaveRois(const QString& path, bool report)
{
    post([this, path, report] { SaveRoisImpl(path, report); });
}

void DocumentModelWorker::PostRoiRescale()
{
    postCoalesced(RoiChangedRequest, [this] { RoiRescaleImpl(); });
}

void DocumentModelWorker::PostRoiRepaint()
{
    postCoalesced(RoiChangedRequest, [this] { RoiRepaintImpl(); });
}

#include "moc_DocumentModelWorker.cpp"
