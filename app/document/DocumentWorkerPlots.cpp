// Plot records on the worker: the three lists, the ordered requests that change them, and
// the refresh and invalidation entry points the frame processing calls.
//
// The computations that fill a record's results belong to the plots themselves (line
// profiles: DocumentWorkerLineProfiles.cpp; histograms: the reduce library's kernel, called
// below); until a record kind has one, its refresh announces the record as it stands, so
// the plot models and the routing through the document already work on every trigger.

#include "DocumentModelWorker.h"

#include "zvk/reduce/Histogram.h"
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
            if (data->stat == stat)
                return;
            // Samples of another statistic would mislead: the plot starts over.
            data->stat = stat;
            data->values.clear();
            data->times.clear();
            data->frameNumbers.clear();
            data->baseTime = 0;
            // A build under way would go on sampling the old statistic: it ends at its next step.
            data->building = false;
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
    const auto profile = [](LineProfileData& data) { data.values.clear(); data.length.clear(); };
    ClearEach(m_lineProfiles, profile, [this](const LineProfileDataPtr& data) { emit lineProfileUpdated(data); });
    const auto histogram = [](HistogramData& data) { data.values.clear(); data.counts.clear(); };
    ClearEach(m_histograms, histogram, [this](const HistogramDataPtr& data) { emit histogramUpdated(data); });
    emit plotsUpdated();
}

void DocumentModelWorker::DirtyTemporalPlots()
{
    for (const TemporalPlotDataPtr& data : std::as_const(m_temporalPlots))
        emit temporalPlotDirty(data);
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

void DocumentModelWorker::UpdateHistogramData(const HistogramDataPtr& data)
{
    if (!data)
        return;
    // Held until the announcement has gone out: a copy on the GUI thread never sees a
    // half-written histogram.
    QMutexLocker lock(&data->mutex);
    const std::shared_ptr<zvk::reduce::SRoi> roi = data->roi;
    const uint16_t classes = data->numClasses;
    // Existing entries keep their contents where the kernel writes nothing.
    data->values.resize(classes);
    data->counts.resize(classes);
    if (roi && classes > 0) {
        if (roi->useOwnValues) {
            zvk::reduce::UpdateHistogram({roi->values.data(), zvk::Flt32}, uint32_t(roi->values.size()), 1, nullptr,
                0, data->counts.data(), data->values.data(), false, 0.0, 0.0, classes);
        } else {
            const zvk::TypedImageView frame = m_pipeline.final();
            const uint32_t width = m_pipeline.width(), height = m_pipeline.height();
            const uint8_t* mask = roi->bitmask.get();
            // A frame or mask smaller than the pipeline's size would be read past its end.
            const bool frameFits = frame.width >= width && frame.height >= height;
            const bool maskFits = !mask || (roi->bitmaskWidth >= width && roi->bitmaskHeight >= height);
            if (frameFits && maskFits) {
                zvk::reduce::UpdateHistogram({frame.data, frame.type}, width, height, mask, roi->bitmaskStride,
                    data->counts.data(), data->values.data(), false, 0.0, 0.0, classes);
            }
        }
    }
    emit histogramUpdated(data);
}
