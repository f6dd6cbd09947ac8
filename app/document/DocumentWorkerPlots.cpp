// Plot records on the worker: the three lists, the ordered requests that change them, and
// the refresh and invalidation entry points the frame processing calls. What fills a
// record's results is the plot engine's (plots/engine/); the worker runs it on its
// pipeline and announces the record.

#include "DocumentModelWorker.h"

#include "plots/engine/ProfileEngine.h"
#include "plots/engine/TemporalPlotEngine.h"

#include "zvk/reduce/Roi.h"

namespace {

template <typename Ptr>
void RemoveEvery(QList<Ptr>& list, const Ptr& data)
{
    list.removeIf([&](const Ptr& entry) { return entry == data; });
}

// Empties every record of `list` with `clear` under the record's lock, then announces it
// unlocked: a receiver on this thread reads the record at once.
template <typename Ptr, typename Clear, typename Announce>
void ClearEach(const QList<Ptr>& list, Clear clear, Announce announce)
{
    for (const Ptr& data : list) {
        if (!data)
            continue;
        {
            QMutexLocker lock(&data->mutex);
            clear(*data);
        }
        announce(data);
    }
}

// Fills the record under its lock, held until the announcement has gone out: a copy on the
// GUI thread never sees a half-written record.
template <typename Ptr, typename Compute, typename Announce>
void ComputeAndAnnounce(const Ptr& data, Compute compute, Announce announce)
{
    if (!data)
        return;
    QMutexLocker lock(&data->mutex);
    compute(*data);
    announce(data);
}

}  // namespace

// ---- Requests (GUI thread) ---------------------------------------------------------------

void DocumentModelWorker::AddLineProfileData(LineProfileDataPtr data)
{
    post([this, data] {
        m_lineProfiles.append(data);
        UpdateLineProfileData(data);
    });
}

void DocumentModelWorker::RemoveLineProfileData(LineProfileDataPtr data)
{
    post([this, data] { RemoveEvery(m_lineProfiles, data); });
}

void DocumentModelWorker::SetLineProfileSettings(LineProfileDataPtr data, EThickProfileType type,
    EThickProfileStat stat)
{
    post([this, data, type, stat] {
        if (!data)
            return;
        data->thickProfileType = type;
        data->thickProfileStat = stat;
        UpdateLineProfileData(data);
    });
}

void DocumentModelWorker::AddHistogramData(HistogramDataPtr data)
{
    post([this, data] {
        m_histograms.append(data);
        UpdateHistogramData(data);
    });
}

void DocumentModelWorker::RemoveHistogramData(HistogramDataPtr data)
{
    post([this, data] { RemoveEvery(m_histograms, data); });
}

void DocumentModelWorker::SetHistogramSettings(HistogramDataPtr data, uint16_t numClasses)
{
    post([this, data, numClasses] {
        if (!data)
            return;
        data->numClasses = numClasses;
        UpdateHistogramData(data);
    });
}

void DocumentModelWorker::AddTemporalPlotData(TemporalPlotDataPtr data)
{
    // A recording's temporal plot is filled only by a build: nothing to compute yet.
    post([this, data] { m_temporalPlots.append(data); });
}

void DocumentModelWorker::RemoveTemporalPlotData(TemporalPlotDataPtr data)
{
    post([this, data] { RemoveEvery(m_temporalPlots, data); });
}

QFuture<bool> DocumentModelWorker::HoldsTemporalPlotData(TemporalPlotDataPtr data)
{
    return run([this, data] { return m_temporalPlots.contains(data); });
}

void DocumentModelWorker::SetTemporalPlotSettings(TemporalPlotDataPtr data, ETemporalPlotStat stat)
{
    post([this, data, stat] {
        if (!data)
            return;
        {
            QMutexLocker lock(&data->mutex);
            if (!plotengine::ChangeStat(*data, stat))
                return;
        }
        emit temporalPlotDirty(data);
        if (m_pipeline.isConnected())
            UpdateTemporalPlotData(data);
    });
}

// ---- Worker thread -----------------------------------------------------------------------

void DocumentModelWorker::UpdatePlots()
{
    if (m_frameUnreadable)
        return;
    for (const LineProfileDataPtr& data : std::as_const(m_lineProfiles))
        UpdateLineProfileData(data);
    for (const HistogramDataPtr& data : std::as_const(m_histograms))
        UpdateHistogramData(data);
    if (m_pipeline.isConnected()) {
        for (const TemporalPlotDataPtr& data : std::as_const(m_temporalPlots))
            UpdateTemporalPlotData(data);
    }
    emit plotsUpdated();
}

void DocumentModelWorker::UpdatePlots(const std::shared_ptr<zvk::reduce::SRoi>& roi)
{
    if (!roi || m_frameUnreadable)
        return;
    for (const LineProfileDataPtr& data : std::as_const(m_lineProfiles)) {
        if (data && data->roi == roi)
            UpdateLineProfileData(data);
    }
    for (const HistogramDataPtr& data : std::as_const(m_histograms)) {
        if (data && data->roi == roi)
            UpdateHistogramData(data);
    }
    if (m_pipeline.isConnected()) {
        for (const TemporalPlotDataPtr& data : std::as_const(m_temporalPlots)) {
            if (data && data->roi == roi)
                UpdateTemporalPlotData(data);
        }
    }
}

void DocumentModelWorker::ClearPlots()
{
    const auto profile = [](LineProfileData& data) { plotengine::ClearResults(data); };
    ClearEach(m_lineProfiles, profile, [this](const LineProfileDataPtr& data) { emit lineProfileUpdated(data); });
    const auto histogram = [](HistogramData& data) { plotengine::ClearResults(data); };
    ClearEach(m_histograms, histogram, [this](const HistogramDataPtr& data) { emit histogramUpdated(data); });
    emit plotsUpdated();
}

void DocumentModelWorker::DirtyTemporalPlots()
{
    for (const TemporalPlotDataPtr& data : std::as_const(m_temporalPlots))
        emit temporalPlotDirty(data);
}

void DocumentModelWorker::InvalidateTemporalPlots()
{
    const bool live = isLive();
    for (const TemporalPlotDataPtr& data : std::as_const(m_temporalPlots)) {
        if (!data)
            continue;
        {
            QMutexLocker lock(&data->mutex);
            if (live) {
                data->values.clear();
                data->times.clear();
                data->frameNumbers.clear();
            } else {
                // The rest of a running build would add samples of the new meaning to those of
                // the old: it stops, and the curve stays stale until built again.
                data->building = false;
            }
        }
        emit temporalPlotDirty(data);
    }
}

void DocumentModelWorker::DirtyTemporalPlots(const std::shared_ptr<zvk::reduce::SRoi>& roi)
{
    if (isLive() || !roi)
        return;
    for (const TemporalPlotDataPtr& data : std::as_const(m_temporalPlots)) {
        if (data && data->roi == roi)
            emit temporalPlotDirty(data);
    }
}

void DocumentModelWorker::UpdateLineProfileData(const LineProfileDataPtr& data)
{
    ComputeAndAnnounce(data, [this](LineProfileData& record) { plotengine::ComputeLineProfile(record, m_pipeline); },
        [this](const LineProfileDataPtr& record) { emit lineProfileUpdated(record); });
}

void DocumentModelWorker::UpdateHistogramData(const HistogramDataPtr& data)
{
    ComputeAndAnnounce(data, [this](HistogramData& record) { plotengine::ComputeHistogram(record, m_pipeline); },
        [this](const HistogramDataPtr& record) { emit histogramUpdated(record); });
}
