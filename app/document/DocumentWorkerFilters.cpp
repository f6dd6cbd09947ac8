// The image-filter chain on the worker: the seven filter requests, the busy count that
// shows the interface that some are still pending, and the re-render after each of them.

#include "DocumentModelWorker.h"

using zvk::ir::CPipeline;

// ---- Requests (GUI thread) ---------------------------------------------------------------

void DocumentModelWorker::SetFiltersEnabled(bool enabled)
{
    // The count goes up on the calling thread, before the post, so the busy status already shows
    // while the request waits in the worker's queue. The matching pop is the last act of the
    // posted task.
    FiltersPushBusy();
    post([this, enabled] {
        // Setting the switch to the value it has costs no re-render, but the pop below runs on
        // both paths, so pushes and pops stay paired.
        if (m_pipeline.filtersEnabled() != enabled) {
            m_pipeline.setFiltersEnabled(enabled);
            FiltersUpdated();
        }
        FiltersPopBusy();
    });
}

void DocumentModelWorker::AddFilter(std::shared_ptr<zvk::ir::IImageFilter> filter)
{
    FiltersPushBusy();
    post([this, filter = std::move(filter)] {
        // The chain is changed and rerun within one posted task, so the pop reports a status that
        // includes the new filter.
        m_pipeline.AddFilter(filter);
        FiltersUpdated();
        FiltersPopBusy();
    });
}

void DocumentModelWorker::RemoveFilter(std::shared_ptr<zvk::ir::IImageFilter> filter)
{
    FiltersPushBusy();
    post([this, filter = std::move(filter)] {
        m_pipeline.RemoveFilter(filter);
        FiltersUpdated();
        FiltersPopBusy();
    });
}

void DocumentModelWorker::MoveFilter(std::shared_ptr<zvk::ir::IImageFilter> filter, int dir)
{
    FiltersPushBusy();
    post([this, filter = std::move(filter), dir] {
        m_pipeline.MoveFilter(filter, dir);
        FiltersUpdated();
        FiltersPopBusy();
    });
}

void DocumentModelWorker::MoveFilterByIndex(int fromIndex, int toIndex)
{
    FiltersPushBusy();
    post([this, fromIndex, toIndex] {
        m_pipeline.MoveFilterByIndex(fromIndex, toIndex);
        FiltersUpdated();
        FiltersPopBusy();
    });
}

void DocumentModelWorker::SetFilterActive(std::shared_ptr<zvk::ir::IImageFilter> filter, bool active)
{
    FiltersPushBusy();
    post([this, filter = std::move(filter), active] {
        // A null filter, or one already in the wanted state, changes nothing and skips the
        // re-render.
        if (filter && filter->active() != active) {
            filter->setActive(active);
            FiltersUpdated();
        }
        FiltersPopBusy();
    });
}

void DocumentModelWorker::SetFilterSettings(zvk::delegate<void()> call)
{
    FiltersPushBusy();
    post([this, call = std::move(call)] {
        // A bare delegate does not tell whether it changed a setting, so the chain is rerun after
        // each call.
        call();
        FiltersUpdated();
        FiltersPopBusy();
    });
}

// ---- Busy protocol -----------------------------------------------------------------------

void DocumentModelWorker::FiltersPushBusy()
{
    // fetch_add returns the count before the addition, so the signal goes out on the step from 0
    // to 1: three requests in a row announce busy once.
    if (m_filterBusy.fetch_add(1) == 0)
        emit filterStatusChanged(zvk::ir::kFilterBusy);
}

void DocumentModelWorker::FiltersPopBusy()
{
    // An old value of 1 marks the last pending request. With three requests the pops see 3, 2 and
    // 1, and the third announces the stored status.
    if (m_filterBusy.fetch_sub(1) == 1)
        emit filterStatusChanged(m_filterStatus);
}

// ---- Worker thread -----------------------------------------------------------------------

void DocumentModelWorker::FiltersUpdated()
{
    // Before the first frame there is nothing to filter: the change is only stored, and the
    // first step runs the chain as it then stands.
    if (m_pipeline.isOpen() && !m_firstTickPending) {
        // The stages after the ROI reduction come in the order a tick uses; the frame itself is
        // not read again.
        m_pipeline.RunFilterChain();
        m_pipeline.ReduceRois();
        m_pipeline.UpdateSegmentation();
        m_pipeline.UpdateStats();
        m_pipeline.UpdateScaledRanges();
        m_pipeline.UpdateScale();
        m_pipeline.UpdateIsotherms(CPipeline::UpdateScope::ScopeAll);

        const bool rendered = RenderCurrent();
        RefreshIrAndAlignment();
        UpdatePlots();
        PushImageRangeUpdate();
        PushStatsUpdate();
        if (rendered)
            emit renderedImage(m_renderedImage);
        if (auto parameters = m_pipeline.reduceObjects().GetObjectParameters(false))
            emit updateImageObjectParameters(*parameters);
        PushLevelAndSpanUpdate();
        if (!isLive())
            DirtyTemporalPlots();
        UpdateCursor();
        PushScaleUpdate();
    }
    // This part stands outside the condition, so a change made before the first frame is saved and
    // announced too.
    SaveWorkspaceToReduceObject();
    PushFiltersActive();
    PushFilterStatusUpdate();
}

void DocumentModelWorker::PushFiltersActive()
{
    const bool active = m_pipeline.filtersActive();
    if (active == m_filtersActive)
        return;
    m_filtersActive = active;
    emit filtersActiveChanged(active);
}

// Sends the whole chain in its running order, index 0 first, together with the switch.
void DocumentModelWorker::PushFilterChain()
{
    QList<zvk::ir::IImageFilterPtr> filters;
    for (uint32_t i = 0; i < m_pipeline.numFilters(); ++i)
        filters.append(m_pipeline.filterAt(i));
    emit initFilterChain(m_pipeline.filtersEnabled(), filters);
}
