/*
 * Keeps a list of records obtained from documents, sets the statistic each is to collect, and
 * hands them back to the workers when the plots are removed or the model is destroyed.
 */
#include "plots/PlotModels.h"

#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/models/RoiModel.h"

#include "zvk/Log.h"

#include <utility>

TemporalPlotModel::TemporalPlotModel(QObject* parent) : QObject(parent) {}

TemporalPlotModel::~TemporalPlotModel()
{
    removeAllPlots();
}

void TemporalPlotModel::addPlot(DocumentModel* document, RoiModel* roi, int stat)
{
    if (!document || !roi || !document->worker())
        return;
    const TemporalPlotDataPtr data = document->CreateTemporalPlotData(roi->ref());
    {
        QMutexLocker lock(&data->mutex);
        // A value outside 0 to 3 falls back to the mean, so -1 and 4 both do; the mutex is held
        // because the worker shares the record.
        data->stat = stat >= 0 && stat < 4 ? ETemporalPlotStat(stat) : kTemporalMean;
    }
    m_plots.append({document, data});
    emit plotsChanged();
}

void TemporalPlotModel::addPlotForFunction(MeasurementFunctionModel* function, TemporalPlotItemModel::EALIGN)
{
    if (function)
        zvk::logger().WriteLine("Temporal plots of measurement functions are not available yet.");
}

void TemporalPlotModel::removeAllPlots()
{
    if (m_plots.isEmpty())
        return;
    // A document that has been deleted reads as null here, and its plot is simply dropped.
    for (const Plot& plot : std::as_const(m_plots)) {
        if (plot.document && plot.document->worker())
            plot.document->worker()->RemoveTemporalPlotData(plot.data);
    }
    m_plots.clear();
    emit plotsChanged();
}

void TemporalPlotModel::setAxisUnit(TemporalPlotItemModel::EAXIS_UNIT unit)
{
    if (unit == m_axisUnit)
        return;
    m_axisUnit = unit;
    emit axisUnitChanged();
}

#include "moc_PlotModels.cpp"
