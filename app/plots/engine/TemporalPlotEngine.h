#pragma once
/// \file
/// The temporal-plot computations the document's worker runs: measuring the ROIs a list of
/// records plots on one frame, the value of a record (a ROI's statistic or a function's
/// result), and the samples a build or a live source appends, for one recording and for a
/// build across recordings. Plain functions over records, the pipeline and the formula
/// engine's data; the worker keeps the requests, the frame navigation and the posting.
///
/// A worker is named only to tell which entries of a function's documents are its own; it
/// is never called here.

#include "functions/engine/MeasFuncWorkerData.h"
#include "plots/engine/PlotData.h"

#include "zvk/DateTime.h"

#include <cstdint>

class DocumentModelWorker;

namespace zvk::ir {
class CPipeline;
}
namespace zvk::reduce {
struct CStats;
}

namespace plotengine {

/// The statistic's value; any statistic outside the four reads the mean. NaN (a gap) when the
/// record holds no valid pixel.
double StatValue(const zvk::reduce::CStats& stats, ETemporalPlotStat stat);

/// With the record's mutex held: the samples emptied (the base time stays).
void StartOver(TemporalPlotData& data);
/// With the record's mutex held: the record plots `stat` from now on, its samples and base
/// time gone and a build under way ended at its next step. False, changing nothing, when
/// it plots `stat` already.
bool ChangeStat(TemporalPlotData& data, ETemporalPlotStat stat);
/// With the record's mutex held: a new sample of frame `frameNumber` taken at FILETIME
/// `ticks`; the first sample sets the base time.
void AppendSample(TemporalPlotData& data, double value, uint64_t frameNumber, uint64_t ticks);
/// With the record's mutex held: a live source's sample, which replaces the last one when
/// the frame number repeats (the same frame measured again) and is appended otherwise.
void PutLiveSample(TemporalPlotData& data, double value, uint64_t frameNumber, uint64_t ticks);

/// On the pipeline's thread: reads `frame` (a superframe for filter -2) and measures, each
/// once and in one pass, the ROIs the records plot, a function's own ones only where
/// `worker` evaluates it, and the active ROI when a colour isotherm takes its scale from
/// it. False when the frame cannot be read or a plotted ROI left the list.
bool MeasureFrame(zvk::ir::CPipeline& pipeline, const QList<TemporalPlotDataPtr>& list,
    const DocumentModelWorker* worker, uint32_t frame, int8_t filter);
/// The current frame's number and FILETIME from its frame information; false without one.
bool FrameStamp(zvk::ir::CPipeline& pipeline, uint64_t& frameNumber, uint64_t& ticks);
/// The time of `frame` from its frame information, without reading its pixels.
bool FrameTime(zvk::ir::CPipeline& pipeline, uint32_t frame, zvk::CDateTime& time);

/// With the record's mutex held: the value to plot, a ROI's statistic or the function
/// evaluated on `worker`'s entry; NaN (a gap) where it has none. False when there is nothing
/// to plot: no entry of `worker`, or, `live`, a function that no longer compiles.
bool PlotValue(TemporalPlotData& data, const zvk::ir::CPipeline& pipeline, const DocumentModelWorker* worker,
    double& value, bool live);
bool FunctionValue(TemporalPlotData& data, const zvk::ir::CPipeline& pipeline, const DocumentModelWorker* worker,
    double& value, bool live);

// ---- Builds across recordings ------------------------------------------------------------

/// Runs `f` on every entry of the record's function data that `worker` serves.
template <typename F>
void ForOwnEntries(TemporalPlotData& data, const DocumentModelWorker* worker, F f)
{
    if (!data.func)
        return;
    for (zvk::SMeasFuncDocumentContextInfo& entry : data.func->documents) {
        if (entry.worker == worker)
            f(entry);
    }
}

/// FILETIME 0: a relative time is kept as its span added to it.
const zvk::CDateTime& RelativeZero();

/// With the record's mutex held: the samples emptied, building, and every live entry of its
/// function ready for a first phase.
void ResetForBuildAcross(TemporalPlotData& data);

/// Where the documents of a phase stand, read under the last record's mutex.
struct SPhase {
    bool allDone = true;   ///< every document finished its part
    bool allOk = true;     ///< every document read and measured its frame
    bool anyEnded = false; ///< a document has no further frame
    zvk::CDateTime nextAlign;  ///< the latest of their next aligned times
};
SPhase PhaseOf(const MeasFuncWorkerData& function);

/// Whether the recordings' spans of time, first to last frame, have a time in common.
bool TimesOverlap(const MeasFuncWorkerData& function);

/// With the record's mutex held, once a phase is complete: every document's context
/// evaluated and its next part opened.
void EvaluatePhase(MeasFuncWorkerData& function);
/// With the record's mutex held: the sample of the evaluated phase, at `sampleTime` (the
/// frame time of the first document, or the common aligned time) against `firstTime` (the
/// first document's first frame).
void AppendSampleAcross(TemporalPlotData& data, MeasFuncAlign align, const zvk::CDateTime& firstTime,
    const zvk::CDateTime& sampleTime);

}  // namespace plotengine
