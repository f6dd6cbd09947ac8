// The requests of the alignment wizard and the spatial calibration: each goes to the worker
// as an ordered request, so the subsystems above never hold the worker themselves.

#include "DocumentModel.h"

#include "DocumentModelWorker.h"

void DocumentModel::setAlignmentImageSink(zvk::delegate<void(QImage, QImage)> sink)
{
    DocumentModelWorker* w = m_worker;
    w->run([w, sink = std::move(sink)] { w->alignmentImageSink = sink; });
}

void DocumentModel::clearAlignmentImageSink()
{
    DocumentModelWorker* w = m_worker;
    if (w->thread() && w->thread()->isRunning())
        w->run([w] { w->alignmentImageSink = {}; }).waitForFinished();
}

void DocumentModel::postAlignmentStep(std::function<void()> step, bool thenPreview)
{
    DocumentModelWorker* w = m_worker;
    w->run([w, thenPreview, step = std::move(step)] {
        step();
        if (thenPreview)
            w->UpdateAlignmentPreview();
    });
}

void DocumentModel::queueAlignmentPreview()
{
    m_worker->QueueUpdateAlignmentPreview();
}

void DocumentModel::applyAlignmentFrom(std::function<std::optional<zvk::ir::AlignmentData>()> record)
{
    DocumentModelWorker* w = m_worker;
    w->run([w, record = std::move(record)] {
        if (std::optional<zvk::ir::AlignmentData> alignment = record())
            w->setAlignment(*alignment);
    });
}

void DocumentModel::setFov(zvk::reduce::CFOVReduceObject fov)
{
    m_worker->SetFov(fov);
}
