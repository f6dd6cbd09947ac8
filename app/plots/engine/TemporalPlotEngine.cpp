// Temporal-plot samples: what one frame step measures, the value it plots and how the
// sample joins the record, for a recording's own build, a live source and a build of
// function plots across recordings.
//
// Aligned times of a build across recordings are kept as date-times: absolute ones as they
// are, relative ones as the span since the recording's first frame added to FILETIME 0, so
// that one comparison serves both and a relative time's FILETIME count is its span in ticks.

#include "plots/engine/TemporalPlotEngine.h"

#include "zvk/imaging/Pipeline.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"
#include "zvk/reduce/Roi.h"
#include "zvk/reduce/RoiList.h"

#include <QMutexLocker>

#include <algorithm>
#include <limits>
#include <memory>
#include <shared_mutex>
#include <vector>

namespace {

using zvk::CDateTime;
using zvk::reduce::SRoi;

// Ticks after `base`, signed so that a frame stamped before the first (a clock that stepped
// back) gives 0 instead of wrapping to a time near the end of the scale.
uint64_t TicksAfter(uint64_t ticks, uint64_t base)
{
    return ticks > base ? ticks - base : 0;
}

uint64_t Filetime(const CDateTime& time)
{
    return uint64_t(std::max<int64_t>(time.asTimestampFiletime(), 0));
}

}  // namespace

namespace plotengine {

double StatValue(const zvk::reduce::CStats& stats, ETemporalPlotStat stat)
{
    // Over no valid pixel every plotted statistic is missing: a gap in the curve.
    if (!stats.HasValues())
        return std::numeric_limits<double>::quiet_NaN();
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

void StartOver(TemporalPlotData& data)
{
    data.values.clear();
    data.times.clear();
    data.frameNumbers.clear();
}

bool ChangeStat(TemporalPlotData& data, ETemporalPlotStat stat)
{
    if (data.stat == stat)
        return false;
    // Samples of another statistic would mislead: the plot starts over.
    data.stat = stat;
    StartOver(data);
    data.baseTime = 0;
    // A build under way would go on sampling the old statistic: it ends at its next step.
    data.building = false;
    return true;
}

void AppendSample(TemporalPlotData& data, double value, uint64_t frameNumber, uint64_t ticks)
{
    if (data.times.isEmpty())
        data.baseTime = ticks;
    data.values.append(TemporalSample(value));
    data.frameNumbers.append(frameNumber);
    data.times.append(TicksAfter(ticks, data.baseTime));
}

void PutLiveSample(TemporalPlotData& data, double value, uint64_t frameNumber, uint64_t ticks)
{
    if (data.frameNumbers.isEmpty() || data.frameNumbers.back() != frameNumber) {
        AppendSample(data, value, frameNumber, ticks);
        return;
    }
    if (!data.values.isEmpty())
        data.values.back() = TemporalSample(value);
}

bool MeasureFrame(zvk::ir::CPipeline& pipeline, const QList<TemporalPlotDataPtr>& list,
    const DocumentModelWorker* worker, uint32_t frame, int8_t filter)
{
    if (!(filter == -2 ? pipeline.GetSuperframe(frame) : pipeline.GetFrame(frame)))
        return false;
    bool ok = true;
    bool scaleNeeded = false;
    zvk::reduce::CRoiList& rois = pipeline.rois();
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
            ForOwnEntries(*data, worker, [&](const zvk::SMeasFuncDocumentContextInfo& entry) {
                own.insert(own.end(), entry.rois.cbegin(), entry.rois.cend());
            });
        }
        for (const std::shared_ptr<SRoi>& roi : own)
            collect(roi);
    }
    // A scale taken from the active ROI needs that ROI measured too.
    if (scaleNeeded && pipeline.levelAndSpan() == zvk::ir::ELevelAndSpan::FromActiveROI) {
        const uint32_t active = rois.activeRoiIndex();
        if (active < rois.size() && std::find(indices.cbegin(), indices.cend(), active) == indices.cend())
            indices.push_back(active);
    }
    // Each ROI once, all in one pass over the frame's rows: where regions overlap, their
    // rows are read from memory once. The reduction's own pass measures these and nothing
    // else, as no other record of this frame is read.
    std::vector<uint32_t> measured = indices;
    std::sort(measured.begin(), measured.end());
    measured.erase(std::unique(measured.begin(), measured.end()), measured.end());
    // The frame's rows may arrive only while it is reduced; rows that do not arrive make it
    // as unreadable as a failed read.
    if (!pipeline.ReduceImage(measured) && pipeline.frameReadFailed())
        return false;
    for (const uint32_t index : indices)
        pipeline.ReduceRoi(index);
    pipeline.UpdateSegmentation();
    pipeline.UpdateStats(measured);
    if (scaleNeeded)
        pipeline.UpdateScale();
    for (const uint32_t index : indices)
        pipeline.UpdateIsotherm(index);
    return ok;
}

bool FrameStamp(zvk::ir::CPipeline& pipeline, uint64_t& frameNumber, uint64_t& ticks)
{
    zvk::reduce::CReduceObjectArray& records = pipeline.reduceObjects();
    std::shared_lock lock(records.lock);
    const auto info = records.GetFrameInfo(pipeline.preset(), false);
    if (!info)
        return false;
    frameNumber = uint64_t(std::max<int64_t>(info->frame, 0));
    ticks = uint64_t(std::max<int64_t>(info->time.asTimestampFiletime(), 0));
    return true;
}

bool FrameTime(zvk::ir::CPipeline& pipeline, uint32_t frame, CDateTime& time)
{
    uint8_t preset = 0;
    if (!pipeline.filePlayer().GetReduceObjectsForFrame(frame, preset))
        return false;
    zvk::reduce::CReduceObjectArray& records = pipeline.reduceObjects();
    std::shared_lock lock(records.lock);
    const auto info = records.GetFrameInfo(preset, false);
    if (!info)
        return false;
    time = info->time;
    return true;
}

bool PlotValue(TemporalPlotData& data, const zvk::ir::CPipeline& pipeline, const DocumentModelWorker* worker,
    double& value, bool live)
{
    if (data.roi) {
        value = StatValue(data.roi->stats, data.stat);
        return true;
    }
    return FunctionValue(data, pipeline, worker, value, live);
}

bool FunctionValue(TemporalPlotData& data, const zvk::ir::CPipeline& pipeline, const DocumentModelWorker* worker,
    double& value, bool live)
{
    value = std::numeric_limits<double>::quiet_NaN();
    if (!data.func || (live && !data.func->enabled))
        return false;
    for (zvk::SMeasFuncDocumentContextInfo& entry : data.func->documents) {
        if (entry.worker != worker)
            continue;
        zvk::WorkerMeasFuncContext& context = entry.context;
        context.UpdateInfo(pipeline.preset(), pipeline.unit(), pipeline.temperatureType());
        context.GetValuesForDocument(entry.document);
        context.EvalAll();
        // A function without a value this frame (a symbol without one, a result that is not
        // finite) is a gap, built or live, as a ROI statistic over no pixel is.
        value = PlottedValue(context.value());
        return true;
    }
    return false;
}

// ---- Builds across recordings ------------------------------------------------------------

const CDateTime& RelativeZero()
{
    static const CDateTime zero(zvk::SFileTime{0});
    return zero;
}

void ResetForBuildAcross(TemporalPlotData& data)
{
    StartOver(data);
    data.building = true;
    if (!data.func)
        return;
    data.func->sampleCount = 0;
    for (zvk::SMeasFuncDocumentContextInfo& entry : data.func->documents) {
        if (entry.detached())
            continue;
        entry.frameOk = true;
        entry.ended = false;
        entry.stepDone = false;
    }
}

SPhase PhaseOf(const MeasFuncWorkerData& function)
{
    SPhase phase;
    for (const zvk::SMeasFuncDocumentContextInfo& entry : function.documents) {
        phase.allDone = phase.allDone && entry.stepDone;
        phase.allOk = phase.allOk && entry.frameOk;
        phase.anyEnded = phase.anyEnded || entry.ended;
        phase.nextAlign = std::max(phase.nextAlign, entry.nextTime);
    }
    return phase;
}

bool TimesOverlap(const MeasFuncWorkerData& function)
{
    CDateTime latestFirst, earliestLast;
    bool any = false;
    for (const zvk::SMeasFuncDocumentContextInfo& entry : function.documents) {
        latestFirst = any ? std::max(latestFirst, entry.firstTime) : entry.firstTime;
        earliestLast = any ? std::min(earliestLast, entry.lastTime) : entry.lastTime;
        any = true;
    }
    return !(latestFirst > earliestLast);
}

void EvaluatePhase(MeasFuncWorkerData& function)
{
    for (zvk::SMeasFuncDocumentContextInfo& entry : function.documents) {
        entry.context.EvalAll();
        entry.stepDone = false;
    }
}

void AppendSampleAcross(TemporalPlotData& data, MeasFuncAlign align, const CDateTime& firstTime,
    const CDateTime& sampleTime)
{
    MeasFuncWorkerData& function = *data.func;
    const double value = function.documents.empty() ? std::numeric_limits<double>::quiet_NaN()
                                                    : PlottedValue(function.documents.front().context.value());
    data.values.append(TemporalSample(value));
    data.frameNumbers.append(function.sampleCount++);
    if (data.times.isEmpty()) {
        data.baseTime = Filetime(align == kAlignRelativeTime ? firstTime : sampleTime);
        data.times.append(0);
    } else if (align == kAlignRelativeTime) {
        data.times.append(Filetime(sampleTime));
    } else {
        data.times.append(TicksAfter(Filetime(sampleTime), data.baseTime));
    }
}

}  // namespace plotengine
