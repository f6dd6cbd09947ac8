#pragma once
/// \file
/// A plotted measurement function as the threads that evaluate it hold it: the function and
/// everything it uses, copied in evaluation order, with one evaluation context per document
/// the functions read. It travels inside the plot's shared record; the fields a build across
/// recordings writes are guarded by the mutex of the record being built.

#include "functions/engine/MeasFuncRecords.h"
#include "functions/engine/WorkerMeasFuncContext.h"

#include "zvk/DateTime.h"

#include <QList>

#include <cstdint>
#include <memory>
#include <vector>

class DocumentModel;
class DocumentModelWorker;
class MeasurementFunctionModel;

namespace zvk::reduce {
struct SRoi;
}

/// How the documents of a function over several recordings are lined up; numbered as the
/// temporal item model's alignment.
enum MeasFuncAlign : int32_t { kAlignFrame = 0, kAlignRelativeTime = 1, kAlignAbsoluteTime = 2 };

/// One document of a plotted function. `document` and `worker` are identities only: code off
/// the GUI thread compares them and never calls through them.
struct SMeasFuncDocumentContextInfo {
    SMeasFuncDocumentContextInfo(DocumentModel* document, DocumentModelWorker* worker,
        std::vector<zvk::SFunction>& functions, zvk::reduce::CReduceObjectArray& reduceObjects)
        : document(document), worker(worker), context(functions, reduceObjects)
    {
    }

    DocumentModel* document = nullptr;
    DocumentModelWorker* worker = nullptr;
    // State of a build across recordings.
    /// The document's frame of the current step was read and measured.
    bool frameOk = false;
    /// The document has no further frame, or its preparation failed.
    bool ended = false;
    /// The document's worker has done its part of the current phase.
    bool stepDone = false;
    /// The ROI records of this document that the functions read.
    QList<std::shared_ptr<zvk::reduce::SRoi>> rois;
    zvk::WorkerMeasFuncContext context;
    /// The frame at which the document's next step of a build across recordings starts; the
    /// document's frame at the last sample of a plot sampled on the GUI thread.
    uint64_t frameNumber = 0;
    /// Time of the first and the last frame within the play bounds.
    zvk::CDateTime firstTime;
    zvk::CDateTime lastTime;
    /// Aligned time of the next frame (after preparation: the start time).
    zvk::CDateTime nextTime;
    /// The preset filter the document's worker navigates with through the whole build: its
    /// own active one when the build started.
    int8_t presetFilter = -1;
};

/// The number a plot shows for a function's value: booleans as 1 and 0, no value as 0.
inline double PlottedValue(const zvk::SMeasVar& value)
{
    if (value.type == zvk::SMeasVar::Number)
        return value.value;
    return value.type == zvk::SMeasVar::Boolean && value.boolValue ? 1.0 : 0.0;
}

/// Never copied or moved once made: each context refers to `functions`.
struct MeasFuncWorkerData {
    MeasFuncWorkerData() = default;
    MeasFuncWorkerData(const MeasFuncWorkerData&) = delete;
    MeasFuncWorkerData& operator=(const MeasFuncWorkerData&) = delete;

    /// In evaluation order; the last is the plotted function.
    std::vector<zvk::SFunction> functions;
    /// One per document the functions read, in order of first use.
    std::vector<SMeasFuncDocumentContextInfo> documents;
    bool circular = false;
    MeasurementFunctionModel* function = nullptr;
    /// Samples taken by the current build across recordings.
    uint64_t sampleCount = 0;
    MeasFuncAlign align = kAlignFrame;
    /// The common time of the next sample of a build across recordings.
    zvk::CDateTime alignTime;
    /// At least one document, and every one a recording.
    bool allFiles = false;
    /// Cleared when the function stops compiling: no worker evaluates it any more.
    bool enabled = true;
};
