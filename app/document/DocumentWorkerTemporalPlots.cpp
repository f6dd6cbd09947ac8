// Temporal plots on the worker: the build of a recording's plots over every frame within
// the play bounds, one posted step per frame, and the live sample of the current frame.
//
// A step measures only what the plotted ROIs need and never renders, so playback keeps
// running between steps; it leaves the pipeline at the frame it measured, which the next
// frame request of the document processes again.

#include "DocumentModelWorker.h"

#include "functions/engine/MeasFuncWorkerData.h"
#include "zvk/ParallelRanges.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"

#include <algorithm>
#include <mutex>
#include <shared_mutex>
#include <vector>

namespace {

using zvk::reduce::SRoi;

double StatValue(const zvk::reduce::CStats& stats, ETemporalPlotStat stat)
{
    switch (stat) {
    case kTemporalMin:
        return stats.minValue;
    case kTemporalMax:
        return stats.maxValue;
    case kTemporalSum:
        return stats.sum;
    default:
        return stats.mean;
    }
}

// Ticks after `base`, signed so that a frame stamped before the first (a clock that stepped
// back) gives 0 instead of wrapping to a time near the end of the scale.
uint64_t TicksAfter(uint64_t ticks, uint64_t base)
{
    return ticks > base ? ticks - base : 0;
}

void StartOver(TemporalPlotData& data)
{
    data.values.clear();
    data.times.clear();
    data.frameNumbers.clear();
}

}  // namespace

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
        StartOver(*data);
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
    if (!(filter == -2 ? m_pipeline.GetSuperframe(frame) : m_pipeline.GetFrame(frame)))
        return false;
    bool ok = true;
    bool scaleNeeded = false;
    zvk::reduce::CRoiList& rois = m_pipeline.rois();
    std::vector<uint32_t> indices;
    const auto collect = [&](const std::shared_ptr<SRoi>& roi) {
        const int32_t index = roi ? rois.IndexOf(roi) : -1;
        if (index < 0) {
            ok = false;
            return;
        }
        indices.push_back(uint32_t(index));
        if (roi->type == zvk::reduce::ERoiType::Isotherm && roi->trackMode == zvk::reduce::EIsothermTrackMode::ByColor)
            scaleNeeded = true;
    };
    for (const TemporalPlotDataPtr& data : list) {
        if (data->roi) {
            collect(data->roi);
            continue;
        }
        // Under the lock: a closing document clears its entry's worker from the GUI thread.
        std::vector<std::shared_ptr<SRoi>> own;
        {
            QMutexLocker lock(&data->mutex);
            if (data->func) {
                for (const zvk::SMeasFuncDocumentContextInfo& entry : data->func->documents) {
                    if (entry.worker == this)
                        own.insert(own.end(), entry.rois.cbegin(), entry.rois.cend());
                }
            }
        }
        for (const std::shared_ptr<SRoi>& roi : own)
            collect(roi);
    }
    // A scale taken from the active ROI needs that ROI measured too.
    if (scaleNeeded && m_pipeline.levelAndSpan() == zvk::ir::ELevelAndSpan::FromActiveROI) {
        const uint32_t active = rois.activeRoiIndex();
        if (active < rois.size() && std::find(indices.cbegin(), indices.cend(), active) == indices.cend())
            indices.push_back(active);
    }
    m_pipeline.ReduceImage();
    for (const uint32_t index : indices)
        m_pipeline.ReduceRoi(index);
    m_pipeline.UpdateSegmentation();
    // Each ROI writes only its own statistics, so the ROIs are measured side by side (once
    // each), as the pipeline measures its whole list: small regions alone keep few threads
    // busy.
    std::vector<uint32_t> measured = indices;
    std::sort(measured.begin(), measured.end());
    measured.erase(std::unique(measured.begin(), measured.end()), measured.end());
    zvk::ForEachRange(
        measured.size(),
        [&](size_t begin, size_t end) {
            for (size_t i = begin; i < end; ++i)
                m_pipeline.UpdateStats(measured[i]);
        },
        1);
    if (scaleNeeded)
        m_pipeline.UpdateScale();
    for (const uint32_t index : indices)
        m_pipeline.UpdateIsotherm(index);
    return ok;
}

bool DocumentModelWorker::CurrentFrameStamp(uint64_t& frameNumber, uint64_t& ticks)
{
    zvk::reduce::CReduceObjectArray& records = m_pipeline.reduceObjects();
    std::shared_lock lock(records.lock);
    const auto info = records.GetFrameInfo(m_pipeline.preset(), false);
    if (!info)
        return false;
    frameNumber = uint64_t(std::max<int64_t>(info->frame, 0));
    ticks = uint64_t(std::max<int64_t>(info->time.asTimestampFiletime(), 0));
    return true;
}

bool DocumentModelWorker::TemporalPlotValue(TemporalPlotData& data, double& value, bool live)
{
    if (data.roi) {
        value = StatValue(data.roi->stats, data.stat);
        return true;
    }
    return FunctionPlotValue(data, value, live);
}

bool DocumentModelWorker::FunctionPlotValue(TemporalPlotData& data, double& value, bool live)
{
    value = 0.0;
    if (!data.func || (live && !data.func->enabled))
        return false;
    for (zvk::SMeasFuncDocumentContextInfo& entry : data.func->documents) {
        if (entry.worker != this)
            continue;
        zvk::WorkerMeasFuncContext& context = entry.context;
        context.UpdateInfo(m_pipeline.preset(), m_pipeline.unit(), m_pipeline.temperatureType());
        const bool read = context.GetValuesForDocument(entry.document);
        const bool evaluated = context.EvalAll();
        value = PlottedValue(context.value());
        // A build plots whatever the evaluation left; a live sample only a good one.
        return !live || (read && evaluated);
    }
    return false;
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
        if (ok) {
            if (data.times.isEmpty())
                data.baseTime = ticks;
            data.values.append(float(values[size_t(i)]));
            data.frameNumbers.append(frameNumber);
            data.times.append(TicksAfter(ticks, data.baseTime));
        }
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
    post([this, list, next, filter] { BuildTemporalPlotFrame(list, next, filter); });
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
    if (!data->frameNumbers.isEmpty() && data->frameNumbers.back() == frameNumber) {
        // The same frame measured again: its sample is refreshed, not repeated.
        if (!data->values.isEmpty())
            data->values.back() = float(value);
    } else {
        if (data->times.isEmpty())
            data->baseTime = ticks;
        data->values.append(float(value));
        data->frameNumbers.append(frameNumber);
        data->times.append(TicksAfter(ticks, data->baseTime));
    }
    emit temporalPlotUpdated(data);
}
