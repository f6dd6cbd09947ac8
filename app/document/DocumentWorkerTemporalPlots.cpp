// Temporal plots on the worker: the build of a recording's plots over every frame within
// the play bounds, one posted step per frame, and the live sample of the current frame. The
// measuring and the samples are the plot engine's; the worker navigates and posts.
//
// A step measures only what the plotted ROIs need and never renders, so playback keeps
// running between steps; it leaves the pipeline at the frame it measured, and the next
// request that is not a step of the walk brings the frame shown back first.

#include "DocumentModelWorker.h"

#include "plots/engine/TemporalPlotEngine.h"

#include <vector>

// ---- Requests ----------------------------------------------------------------------------

void DocumentModelWorker::BuildTemporalPlot(TemporalPlotDataPtr data)
{
    BuildTemporalPlots({data});
}

void DocumentModelWorker::BuildTemporalPlots(QList<TemporalPlotDataPtr> list)
{
    list.removeAll(TemporalPlotDataPtr());
    if (!list.isEmpty())
        post([this, list] { StartTemporalPlotBuild(list); });
}

// ---- Worker thread -----------------------------------------------------------------------

void DocumentModelWorker::StartTemporalPlotBuild(const QList<TemporalPlotDataPtr>& list)
{
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        plotengine::StartOver(*data);
        data->building = true;
    }
    uint32_t first = 0;
    if (!m_pipeline.isOpen() || !MoveFirst(first, nullptr, nullptr)) {
        EndTemporalPlotBuild(list, false);
        return;
    }
    BuildTemporalPlotFrame(list, first, m_activePreset);
}

bool DocumentModelWorker::MeasureTemporalFrame(const QList<TemporalPlotDataPtr>& list, uint32_t frame, int8_t filter)
{
    m_pipelineAwayFromShownFrame = true;
    return plotengine::MeasureFrame(m_pipeline, list, this, frame, filter);
}

bool DocumentModelWorker::CurrentFrameStamp(uint64_t& frameNumber, uint64_t& ticks)
{
    return plotengine::FrameStamp(m_pipeline, frameNumber, ticks);
}

bool DocumentModelWorker::TemporalPlotValue(TemporalPlotData& data, double& value, bool live)
{
    return plotengine::PlotValue(data, m_pipeline, this, value, live);
}

bool DocumentModelWorker::FunctionPlotValue(TemporalPlotData& data, double& value, bool live)
{
    return plotengine::FunctionValue(data, m_pipeline, this, value, live);
}

void DocumentModelWorker::BuildTemporalPlotFrame(const QList<TemporalPlotDataPtr>& list, uint32_t frame,
    int8_t filter)
{
    bool ok = MeasureTemporalFrame(list, frame, filter);
    uint64_t frameNumber = 0, ticks = 0;
    if (!CurrentFrameStamp(frameNumber, ticks))
        ok = false;
    std::vector<double> values(size_t(list.size()), 0.0);
    for (qsizetype i = 0; i < list.size(); ++i) {
        QMutexLocker lock(&list[i]->mutex);
        TemporalPlotValue(*list[i], values[size_t(i)], false);
    }
    uint32_t next = 0;
    bool outOfRange = false;
    const bool hasNext = m_pipeline.NextFrame(frame, filter, next, outOfRange, m_boundStart, m_boundEnd,
        kNoStepLimit, nullptr);

    bool cancelled = false;
    for (qsizetype i = 0; i < list.size(); ++i) {
        TemporalPlotData& data = *list[i];
        QMutexLocker lock(&data.mutex);
        if (!data.building) {
            cancelled = true;
            continue;
        }
        if (ok)
            plotengine::AppendSample(data, values[size_t(i)], frameNumber, ticks);
        if (!ok || !hasNext)
            data.building = false;
    }

    if (!ok || cancelled) {
        // The build is over for every record of the list, not only for a cancelled one.
        EndTemporalPlotBuild(list, false);
        return;
    }
    if (!hasNext) {
        EndTemporalPlotBuild(list, true);
        return;
    }
    for (const TemporalPlotDataPtr& data : list)
        emit temporalPlotUpdated(data);
    postWalkStep([this, list, next, filter] { BuildTemporalPlotFrame(list, next, filter); });
}

void DocumentModelWorker::UpdateTemporalPlotData(const TemporalPlotDataPtr& data)
{
    if (!data)
        return;
    uint64_t frameNumber = 0, ticks = 0;
    const bool stamped = CurrentFrameStamp(frameNumber, ticks);
    QMutexLocker lock(&data->mutex);
    double value = 0.0;
    if (!TemporalPlotValue(*data, value, true) || !stamped)
        return;
    plotengine::PutLiveSample(*data, value, frameNumber, ticks);
    emit temporalPlotUpdated(data);
}
