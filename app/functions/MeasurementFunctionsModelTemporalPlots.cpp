// The temporal plots of functions as the registry places them: their worker data copied
// from the compiled functions, handed to the worker that evaluates them (or kept here when
// the GUI thread samples them), replaced when the function changes, and sampled.

#include "functions/MeasurementFunctionsModel.h"

#include "document/DocumentHost.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/engine/MeasFuncWorkerData.h"

#include "zvk/DateTime.h"

#include <algorithm>

namespace {

// The single document's worker evaluates the plot, or nobody holds it between builds
// (several recordings), or the registry samples it (no document, or a live one among several).
enum class EPlacement { Worker, Nobody, Registry };

EPlacement placementOf(const MeasFuncWorkerData& data)
{
    if (data.documents.size() == 1)
        return EPlacement::Worker;
    return data.allFiles ? EPlacement::Nobody : EPlacement::Registry;
}

QSharedPointer<MeasFuncWorkerData> workerDataOf(const TemporalPlotDataPtr& data)
{
    QMutexLocker lock(&data->mutex);
    return data->func;
}

}  // namespace

QSharedPointer<MeasFuncWorkerData> MeasurementFunctionsModel::CreateMeasFuncWorkerData(
    MeasurementFunctionModel* func, MeasFuncAlign align) const
{
    QSharedPointer<MeasFuncWorkerData> data(new MeasFuncWorkerData);
    data->align = align;
    data->function = func;
    if (!func)
        return data;
    CollectFunctions(data->functions, func->name(), data->circular);
    QStringList names;
    CollectDocuments(data->functions, names);
    data->enabled = true;
    data->allFiles = !names.isEmpty();
    for (const QString& name : names) {
        DocumentModel* document = m_documents ? m_documents->documentFromModuleName(name) : nullptr;
        if (!document)
            continue;
        // The worker's record array is only named here; it is read on the worker's thread.
        data->documents.emplace_back(
            document, document->worker(), data->functions, *document->reduceObjects());
        zvk::SMeasFuncDocumentContextInfo& entry = data->documents.back();
        if (!document->isFile())
            data->allFiles = false;
        for (const zvk::SFunction& record : data->functions) {
            for (const zvk::SSymbol& symbol : record.symbols) {
                if (symbol.type != zvk::SSymbol::RoiStatistic || symbol.doc != document || !symbol.roiData)
                    continue;
                if (std::find(entry.rois.cbegin(), entry.rois.cend(), symbol.roiData) == entry.rois.cend())
                    entry.rois.push_back(symbol.roiData);
            }
        }
    }
    for (zvk::SFunction& record : data->functions) {
        for (qsizetype i = 0; i < record.symbols.size(); ++i) {
            if (record.symbols.at(i).type != zvk::SSymbol::Function)
                continue;
            const QString& name = record.symbols.at(i).name;
            const auto found = std::find_if(data->functions.cbegin(), data->functions.cend(),
                [&name](const zvk::SFunction& f) { return f.name == name; });
            if (found != data->functions.cend())
                record.symbols[i].funcIndex = uint64_t(found - data->functions.cbegin());
        }
    }
    return data;
}

TemporalPlotDataPtr MeasurementFunctionsModel::CreateTemporalPlotData(MeasurementFunctionModel* func, MeasFuncAlign align)
{
    TemporalPlotDataPtr data(new TemporalPlotData);
    data->func = CreateMeasFuncWorkerData(func, align);
    data->stat = kTemporalMean;
    data->baseTime = 0;
    data->building = false;
    place(data, *data->func);
    m_functionPlots.removeIf([](const QWeakPointer<TemporalPlotData>& plot) { return plot.isNull(); });
    m_functionPlots.append(data.toWeakRef());
    return data;
}

void MeasurementFunctionsModel::place(const TemporalPlotDataPtr& data, const MeasFuncWorkerData& func)
{
    switch (placementOf(func)) {
    case EPlacement::Worker:
        if (DocumentModel* document = func.documents.front().document)
            document->AddTemporalPlotData(data);
        break;
    case EPlacement::Registry:
        m_liveTemporalPlots.append(data);
        break;
    case EPlacement::Nobody:
        break;
    }
}

void MeasurementFunctionsModel::unplace(const TemporalPlotDataPtr& data, const MeasFuncWorkerData& func)
{
    if (func.documents.size() == 1) {
        // A closed document's worker took its list of plots with it.
        if (DocumentModel* document = func.documents.front().document)
            document->RemoveTemporalPlotData(data);
    } else if (!func.allFiles) {
        m_liveTemporalPlots.removeAll(data);
        m_liveOrigins.remove(data.get());
    }
}

void MeasurementFunctionsModel::UpdateTemporalPlotData(
    const TemporalPlotDataPtr& data, MeasurementFunctionModel* func, MeasFuncAlign align)
{
    if (!data || !func || !func->valid())
        return;
    if (const QSharedPointer<MeasFuncWorkerData> old = workerDataOf(data))
        unplace(data, *old);
    QSharedPointer<MeasFuncWorkerData> fresh = CreateMeasFuncWorkerData(func, align);
    {
        // A worker evaluating the plot right now holds its own reference to the old data
        // and takes the new one at its next frame.
        QMutexLocker lock(&data->mutex);
        data->func = fresh;
    }
    place(data, *fresh);
}

void MeasurementFunctionsModel::BuildTemporalPlot(const TemporalPlotDataPtr& data)
{
    const QSharedPointer<MeasFuncWorkerData> func = data ? workerDataOf(data) : nullptr;
    if (!func || func->documents.empty())
        return;
    const bool closed = std::any_of(func->documents.cbegin(), func->documents.cend(),
        [](const zvk::SMeasFuncDocumentContextInfo& entry) { return entry.detached(); });
    if (closed) {
        // No worker is left to end it: the curve would show building for ever.
        {
            QMutexLocker lock(&data->mutex);
            data->building = false;
        }
        emit temporalPlotBuilt(data, false);
        return;
    }
    if (func->documents.size() == 1) {
        func->documents.front().document->BuildTemporalPlot(data);
        return;
    }
    if (isLiveTemporalPlot(data))
        return;
    func->documents.front().document->BuildTemporalPlotMultiMeas(data);
}

void MeasurementFunctionsModel::RemoveTemporalPlotData(const TemporalPlotDataPtr& data)
{
    if (const QSharedPointer<MeasFuncWorkerData> func = data ? workerDataOf(data) : nullptr)
        unplace(data, *func);
}

bool MeasurementFunctionsModel::isLiveTemporalPlot(const TemporalPlotDataPtr& data) const
{
    return m_liveTemporalPlots.contains(data);
}

void MeasurementFunctionsModel::UpdateTemporalPlotData(MeasurementFunctionModel* func)
{
    if (!func)
        return;
    // The sample is the value the function has just taken from the document models, which
    // hold what the workers published: the workers' own records are never read here.
    const float sample = TemporalSample(PlottedValue(func->currentValue()));
    // A copy: a slot of the update signal may remove plots.
    const QList<TemporalPlotDataPtr> plots = m_liveTemporalPlots;
    for (const TemporalPlotDataPtr& data : plots) {
        const QSharedPointer<MeasFuncWorkerData> worker = workerDataOf(data);
        if (!worker || worker->function != func || worker->documents.empty())
            continue;
        bool advance = true;
        for (const zvk::SMeasFuncDocumentContextInfo& entry : worker->documents) {
            const FilePlayerModel* player = entry.document ? entry.document->filePlayer() : nullptr;
            if (player && player->playSpeed() != 0 && entry.nextFrame == player->frameNumber())
                advance = false;
        }
        if (advance) {
            for (zvk::SMeasFuncDocumentContextInfo& entry : worker->documents) {
                const FilePlayerModel* player = entry.document ? entry.document->filePlayer() : nullptr;
                entry.nextFrame = player ? player->frameNumber() : 0;
            }
        }
        {
            QMutexLocker lock(&data->mutex);
            if (data->values.isEmpty() || advance) {
                // Offsets come from a monotonic clock so that a step of the wall clock
                // never makes one negative; only the base is a calendar time.
                const int64_t now = m_sampleClock.nsecsElapsed();
                if (data->times.isEmpty()) {
                    m_liveOrigins.insert(data.get(), now);
                    data->baseTime = uint64_t(std::max<int64_t>(zvk::CDateTime::Now().asFiletime(), 0));
                }
                data->values.append(sample);
                data->frameNumbers.append(worker->sampleCount);
                data->times.append(uint64_t(std::max<int64_t>((now - m_liveOrigins.value(data.get(), now)) / 100, 0)));
                ++worker->sampleCount;
            } else {
                data->values.last() = sample;
            }
        }
        emit temporalPlotUpdated(data);
    }
}

void MeasurementFunctionsModel::detachDocument(DocumentModel* document)
{
    // The document and its worker are deleted only after this signal, so every pointer to
    // them is cleared while both still exist; the workers read the entries under the same
    // lock, so none of them reaches the worker afterwards. A copy: the signals' slots may
    // make plots.
    const QList<QWeakPointer<TemporalPlotData>> plots = m_functionPlots;
    for (const QWeakPointer<TemporalPlotData>& weak : plots) {
        const TemporalPlotDataPtr data = weak.toStrongRef();
        if (!data)
            continue;
        bool reads = false, wasBuilding = false;
        {
            QMutexLocker lock(&data->mutex);
            if (!data->func)
                continue;
            for (zvk::SMeasFuncDocumentContextInfo& entry : data->func->documents) {
                if (entry.document == document) {
                    entry.Detach();
                    reads = true;
                }
            }
            if (reads) {
                wasBuilding = data->building;
                data->building = false;
            }
        }
        if (!reads)
            continue;
        // A build across recordings whose other workers had done their part would wait for
        // this one for ever: it ends here, and the curve is marked to be rebuilt.
        if (wasBuilding)
            emit temporalPlotBuilt(data, false);
        emit temporalPlotDirty(data);
    }
}
