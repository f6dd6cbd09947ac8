#pragma once
/// \file
/// One document of a function plot that reads several documents: the document, its worker,
/// the ROI records the functions read there, and a worker context over the plot's function
/// list and the document's records. The build fields belong to the plot's build across
/// recordings, which alone writes them under the plot's lock.

#include "functions/engine/WorkerMeasFuncContext.h"

#include "zvk/DateTime.h"

#include <memory>
#include <vector>

class DocumentModelWorker;

namespace zvk::reduce {
struct SRoi;
}

namespace zvk {

struct SMeasFuncDocumentContextInfo {
    /// `worker` is the document's worker and `reduceObjects` its record array; `functions`
    /// is the plot's list, shared by every document of the plot.
    SMeasFuncDocumentContextInfo(DocumentModel* document, DocumentModelWorker* worker,
        std::vector<SFunction>& functions, reduce::CReduceObjectArray& reduceObjects)
        : document(document), worker(worker), context(functions, reduceObjects)
    {
    }

    /// Called on the GUI thread, under the plot's lock, when the document closes and
    /// before it and its worker are deleted: the entry keeps neither, and stands in every
    /// phase of a build as done, failed and ended, so that the build ends instead of
    /// waiting for a worker that is gone. Its context is never run again: no worker owns it.
    void Detach()
    {
        document = nullptr;
        worker = nullptr;
        frameOk = false;
        ended = true;
        stepDone = true;
    }
    bool detached() const { return !worker; }

    /// Both null once the document has closed (`Detach`); read them under the plot's lock
    /// off the GUI thread.
    DocumentModel* document;
    DocumentModelWorker* worker;
    bool frameOk = false;   ///< the document's frame of the current step was read and measured
    bool ended = false;     ///< the document has no further frame, or its preparation failed
    bool stepDone = false;  ///< the document's worker finished its part of the current phase
    std::vector<std::shared_ptr<reduce::SRoi>> rois;
    WorkerMeasFuncContext context;
    uint64_t nextFrame = 0;  ///< the frame at which the document's next step starts
    CDateTime firstTime;     ///< the time of its first frame within its play bounds
    CDateTime lastTime;      ///< the time of its last frame within its play bounds
    CDateTime nextTime;      ///< the aligned time of its next frame
    /// The preset filter the document's worker navigates with through the whole build: its
    /// own active one when the build started.
    int8_t presetFilter = -1;
};

}  // namespace zvk
