// The document's requests for plot records and for edits of the worker's records: each
// posts through the worker, which the models above the document never reach themselves.

#include "DocumentModel.h"

#include "DocumentModelWorker.h"

#include <mutex>

void DocumentModel::AddTemporalPlotData(TemporalPlotDataPtr data)
{
    m_worker->AddTemporalPlotData(std::move(data));
}

void DocumentModel::RemoveLineProfileData(LineProfileDataPtr data)
{
    m_worker->RemoveLineProfileData(std::move(data));
}

void DocumentModel::SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type, EThickProfileStat stat)
{
    m_worker->SetLineProfileSettings(std::move(data), type, stat);
}

void DocumentModel::RemoveHistogramData(HistogramDataPtr data)
{
    m_worker->RemoveHistogramData(std::move(data));
}

void DocumentModel::SetHistogramSettings(HistogramDataPtr data, uint16_t numClasses)
{
    m_worker->SetHistogramSettings(std::move(data), numClasses);
}

void DocumentModel::RemoveTemporalPlotData(TemporalPlotDataPtr data)
{
    m_worker->RemoveTemporalPlotData(std::move(data));
}

void DocumentModel::SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat)
{
    m_worker->SetTemporalPlotSettings(std::move(data), stat);
}

void DocumentModel::BuildTemporalPlot(TemporalPlotDataPtr data)
{
    m_worker->BuildTemporalPlot(std::move(data));
}

void DocumentModel::BuildTemporalPlots(QList<TemporalPlotDataPtr> list)
{
    m_worker->BuildTemporalPlots(std::move(list));
}

void DocumentModel::BuildTemporalPlotMultiMeas(TemporalPlotDataPtr data)
{
    m_worker->BuildTemporalPlotMultiMeas(std::move(data));
}

// The pointer is read from the worker directly, with no request posted and no lock taken here,
// whereas EditRecords reaches the same array inside a request and under records.lock.
zvk::reduce::CReduceObjectArray* DocumentModel::reduceObjects() const
{
    return m_worker->reduceObjects();
}

// Queues the edit as a worker request; the returned future finishes once the edit and the optional
// mask update are done. The edit runs later on the worker's thread, so anything it captures by
// reference must live until then.
QFuture<void> DocumentModel::EditRecords(std::function<void(zvk::reduce::CReduceObjectArray&)> edit,
    bool masksChanged)
{
    DocumentModelWorker* worker = m_worker;
    return worker->run([worker, edit = std::move(edit), masksChanged] {
        zvk::reduce::CReduceObjectArray& records = *worker->reduceObjects();
        {
            // The inner block ends the lock before the mask update below, so PushNucMaskUpdate is
            // not called while this request still holds records.lock.
            std::unique_lock lock(records.lock);
            edit(records);
        }
        // The edit returns nothing, so the caller has to say through masksChanged whether it
        // touched masks; with false no update is pushed.
        if (masksChanged)
            worker->PushNucMaskUpdate();
    });
}
