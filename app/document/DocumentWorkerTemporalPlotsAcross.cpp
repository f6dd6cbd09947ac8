// Builds of function plots over several recordings. Every worker involved prepares and
// measures its own recording and marks its part of the phase done under the mutex of the
// last record; the one that finds every part done evaluates the functions, appends the
// sample and posts the next phase to all of them. No worker ever waits for another, so
// each keeps serving its own playback between phases. The records' bookkeeping and the
// samples are the plot engine's.

#include "DocumentModelWorker.h"

#include "plots/engine/TemporalPlotEngine.h"

#include <algorithm>

namespace {

using zvk::CDateTime;
using plotengine::ForOwnEntries;
using plotengine::RelativeZero;

}  // namespace

// ---- Start (calling thread) --------------------------------------------------------------

void DocumentModelWorker::BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data)
{
    BuildTemporalPlotsMultiMeas({data});
}

void DocumentModelWorker::BuildTemporalPlotsMultiMeas(const QList<TemporalPlotDataPtr>& list)
{
    if (list.isEmpty() || list.contains(TemporalPlotDataPtr()))
        return;
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        plotengine::ResetForBuildAcross(*data);
    }
    QList<DocumentModelWorker*> workers;
    {
        const TemporalPlotDataPtr& last = list.last();
        QMutexLocker lock(&last->mutex);
        if (last->func) {
            for (const zvk::SMeasFuncDocumentContextInfo& entry : last->func->documents)
                workers.append(entry.worker);
        }
    }
    if (workers.isEmpty() || workers.contains(nullptr) || !list.first()->func) {
        EndTemporalPlotBuild(list, false);
        return;
    }
    for (DocumentModelWorker* worker : std::as_const(workers))
        worker->post([worker, list] { worker->PrepareTemporalPlotsMultiMeas(list); });
}

// ---- Worker threads ----------------------------------------------------------------------

void DocumentModelWorker::EndTemporalPlotBuild(const QList<TemporalPlotDataPtr>& list, bool success)
{
    for (const TemporalPlotDataPtr& data : list) {
        {
            QMutexLocker lock(&data->mutex);
            data->building = false;
        }
        if (success)
            emit temporalPlotUpdated(data);
        emit temporalPlotBuilt(data, success);
    }
}

bool DocumentModelWorker::FrameTime(uint32_t frame, CDateTime& time)
{
    return plotengine::FrameTime(m_pipeline, frame, time);
}

void DocumentModelWorker::PrepareTemporalPlotsMultiMeas(const QList<TemporalPlotDataPtr>& list)
{
    MeasFuncAlign align = kAlignFrame;
    {
        QMutexLocker lock(&list.first()->mutex);
        align = list.first()->func->align;
    }
    uint32_t first = 0, last = 0;
    CDateTime firstTime, lastTime;
    const bool ok = m_pipeline.isOpen() && MoveFirst(first, nullptr, nullptr) && FrameTime(first, firstTime)
        && MoveLast(last, nullptr, nullptr);
    if (ok && !FrameTime(last, lastTime))
        lastTime = firstTime;
    const CDateTime start = align == kAlignAbsoluteTime ? firstTime : RelativeZero();
    const auto prepare = [&](zvk::SMeasFuncDocumentContextInfo& entry) {
        entry.stepDone = true;
        entry.presetFilter = m_activePreset;
        if (!ok) {
            entry.ended = true;
            return;
        }
        entry.nextFrame = first;
        entry.firstTime = firstTime;
        entry.lastTime = lastTime;
        entry.nextTime = start;
    };
    for (qsizetype i = 0; i + 1 < list.size(); ++i) {
        QMutexLocker lock(&list[i]->mutex);
        ForOwnEntries(*list[i], this, prepare);
    }

    // Marking this worker's part and looking at everyone's is one section, so exactly one
    // worker sees the phase complete.
    bool ended = false;
    CDateTime startTime;
    {
        TemporalPlotData& lastRecord = *list.last();
        QMutexLocker lock(&lastRecord.mutex);
        ForOwnEntries(lastRecord, this, prepare);
        const plotengine::SPhase phase = plotengine::PhaseOf(*lastRecord.func);
        if (!phase.allDone)
            return;
        ended = phase.anyEnded;
        startTime = phase.nextAlign;
    }
    bool overlap = true;
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        data->func->alignTime = startTime;
        if (data == list.first())
            overlap = plotengine::TimesOverlap(*data->func);
    }
    if (ended || (align == kAlignAbsoluteTime && !overlap)) {
        EndTemporalPlotBuild(list, false);
        return;
    }
    PostTemporalPlotStepsMultiMeas(list);
}

void DocumentModelWorker::PostTemporalPlotStepsMultiMeas(const QList<TemporalPlotDataPtr>& list)
{
    // A closed document's entry stays done (and failed), so the remaining workers' step
    // completes and ends the build.
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        for (zvk::SMeasFuncDocumentContextInfo& entry : data->func->documents) {
            if (!entry.detached())
                entry.stepDone = false;
        }
    }
    // Posted under the lock: the GUI thread clears a closing document's worker under it
    // before that worker is deleted, so a worker read here is still alive while it is
    // posted to. Each worker navigates with its own filter at every step, not with the one
    // of the worker that happened to complete the phase.
    QMutexLocker lock(&list.last()->mutex);
    for (const zvk::SMeasFuncDocumentContextInfo& entry : list.last()->func->documents) {
        DocumentModelWorker* worker = entry.worker;
        const int8_t filter = entry.presetFilter;
        if (worker)
            worker->postWalkStep([worker, list, filter] { worker->BuildTemporalPlotFrameMultiMeas(list, filter); });
    }
}

void DocumentModelWorker::BuildTemporalPlotFrameMultiMeas(const QList<TemporalPlotDataPtr>& list, int8_t filter)
{
    MeasFuncAlign align = kAlignFrame;
    CDateTime target, firstTime;
    uint64_t current = 0;
    {
        QMutexLocker lock(&list.first()->mutex);
        align = list.first()->func->align;
    }
    {
        TemporalPlotData& last = *list.last();
        QMutexLocker lock(&last.mutex);
        target = last.func->alignTime;
        ForOwnEntries(last, this, [&](zvk::SMeasFuncDocumentContextInfo& entry) {
            current = entry.nextFrame;
            firstTime = entry.firstTime;
        });
    }

    bool frameOk = true, ended = false;
    uint64_t nextFrame = current;
    CDateTime nextTime;
    uint32_t frame = uint32_t(current), next = 0;
    bool outOfRange = false;
    if (align == kAlignFrame) {
        frameOk = MeasureTemporalFrame(list, frame, filter);
        uint64_t number = 0, ticks = 0;
        if (!CurrentFrameStamp(number, ticks))
            frameOk = false;
        nextTime = CDateTime(zvk::SFileTime{int64_t(ticks)});
        ended = !m_pipeline.NextFrame(frame, filter, next, outOfRange, m_boundStart, m_boundEnd, kNoStepLimit,
            nullptr);
        nextFrame = next;
    } else {
        const auto aligned = [&](uint32_t f, CDateTime& time) {
            CDateTime at;
            if (!FrameTime(f, at))
                return false;
            time = align == kAlignAbsoluteTime ? at : RelativeZero() + (at - firstTime);
            return true;
        };
        uint32_t measured = frame;
        CDateTime time;
        frameOk = aligned(frame, time);
        while (frameOk && time <= target) {
            measured = frame;
            if (!m_pipeline.NextFrame(frame, filter, next, outOfRange, m_boundStart, m_boundEnd, kNoStepLimit,
                    nullptr)) {
                ended = true;
                break;
            }
            frame = next;
            frameOk = aligned(frame, time);
        }
        nextFrame = frame;
        nextTime = time;
        frameOk = MeasureTemporalFrame(list, measured, filter) && frameOk;
    }

    // This worker's variables go into the shared functions, and its part is marked done.
    plotengine::SPhase phase;
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        ForOwnEntries(*data, this, [&](zvk::SMeasFuncDocumentContextInfo& entry) {
            entry.context.UpdateInfo(m_pipeline.preset(), m_pipeline.unit(), m_pipeline.temperatureType());
            entry.context.GetValuesForDocument(entry.document);
            entry.frameOk = frameOk;
            entry.ended = ended;
            entry.nextTime = nextTime;
            entry.nextFrame = nextFrame;
            entry.stepDone = true;
        });
        if (data == list.last())
            phase = plotengine::PhaseOf(*data->func);
    }
    if (!phase.allDone)
        return;
    if (!phase.allOk) {
        EndTemporalPlotBuild(list, false);
        return;
    }
    SampleTemporalPlotsMultiMeas(list, phase.nextAlign, phase.anyEnded);
}

void DocumentModelWorker::SampleTemporalPlotsMultiMeas(const QList<TemporalPlotDataPtr>& list,
    const CDateTime& nextAlign, bool ended)
{
    MeasFuncAlign align = kAlignFrame;
    CDateTime sampleTime, firstTime;
    {
        TemporalPlotData& first = *list.first();
        QMutexLocker lock(&first.mutex);
        align = first.func->align;
        if (!first.func->documents.empty()) {
            firstTime = first.func->documents.front().firstTime;
            sampleTime = first.func->documents.front().nextTime;
        }
    }
    if (align != kAlignFrame) {
        QMutexLocker lock(&list.last()->mutex);
        sampleTime = list.last()->func->alignTime;
    }

    bool cancelled = false;
    for (const TemporalPlotDataPtr& data : list) {
        QMutexLocker lock(&data->mutex);
        data->func->alignTime = nextAlign;
        plotengine::EvaluatePhase(*data->func);
        if (!data->building) {
            cancelled = true;
            continue;
        }
        plotengine::AppendSampleAcross(*data, align, firstTime, sampleTime);
        if (ended)
            data->building = false;
    }
    if (cancelled) {
        EndTemporalPlotBuild(list, false);
        return;
    }
    if (ended) {
        EndTemporalPlotBuild(list, true);
        return;
    }
    for (const TemporalPlotDataPtr& data : list)
        emit temporalPlotUpdated(data);
    PostTemporalPlotStepsMultiMeas(list);
}
