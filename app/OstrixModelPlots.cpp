// The registry's plot models: created for the plot modules, listed, and deleted with them.

#include "OstrixModel.h"

#include "document/DocumentModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "plots/HistogramModel.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotModel.h"

// Hands back a listed model even when document or roi is null; it then starts without a plot and
// both thick-profile arguments go unused. The caller can pass the returned pointer to
// deleteLineProfile either way.
LineProfileModel* OstrixModel::createLineProfile(DocumentModel* document, RoiModel* roi, int thickProfileType,
    int thickProfileStat)
{
    auto* model = new LineProfileModel(this);
    if (document && roi)
        model->addPlot(document, roi, thickProfileType, thickProfileStat);
    m_lineProfiles.append(model);
    return model;
}

bool OstrixModel::deleteLineProfile(LineProfileModel* model)
{
    // Membership is checked before the pointer is used, so null or a model that is not listed
    // gives false and nothing is called on it.
    if (!model || !m_lineProfiles.contains(model))
        return false;
    model->removeAllPlots();
    return m_lineProfiles.remove(model);
}

HistogramModel* OstrixModel::createHistogram(DocumentModel* document, RoiModel* roi)
{
    auto* model = new HistogramModel(this);
    if (document && roi)
        model->addPlot(document, roi);
    m_histograms.append(model);
    return model;
}

bool OstrixModel::deleteHistogram(HistogramModel* model)
{
    if (!model || !m_histograms.contains(model))
        return false;
    model->removeAllPlots();
    return m_histograms.remove(model);
}

namespace {

// The plot's reference line and following window go to the current frame of whichever of
// its documents becomes the active one.
TemporalPlotModel* newTemporalPlot(OstrixModel* registry, int axisUnit)
{
    auto* model = new TemporalPlotModel(registry);
    // Naming the model as receiver lets Qt drop the connection when either object is destroyed.
    QObject::connect(registry, &OstrixModel::activeDocumentChanged, model, &TemporalPlotModel::updatedFrameInfo);
    // A value outside 0 to 2 is never cast to the enumeration; the model keeps the unit it was
    // constructed with.
    if (axisUnit >= 0 && axisUnit <= 2)
        model->setAxisUnit(static_cast<TemporalPlotItemModel::EAXIS_UNIT>(axisUnit));
    return model;
}

}  // namespace

TemporalPlotModel* OstrixModel::createTemporalPlot(DocumentModel* document, RoiModel* roi, int statistic, int axisUnit)
{
    TemporalPlotModel* model = newTemporalPlot(this, axisUnit);
    if (document && roi)
        model->addPlot(document, roi, statistic);
    m_temporalPlots.append(model);
    return model;
}

// Collects the plots in one model rather than creating a model per ROI. With four ROIs, one of
// them of type IMAGE, includeImageRoi false gives three addPlot calls and true gives four. A null
// document or ROI list still yields a listed, empty model.
TemporalPlotModel* OstrixModel::createTemporalPlotsForAllRois(DocumentModel* document, bool includeImageRoi,
    int statistic, int axisUnit)
{
    TemporalPlotModel* model = newTemporalPlot(this, axisUnit);
    if (document && document->rois()) {
        for (RoiModel* roi : document->rois()->rois()->toList<RoiModel>()) {
            if (includeImageRoi || roi->type() != RoiModel::IMAGE)
                model->addPlot(document, roi, statistic);
        }
    }
    m_temporalPlots.append(model);
    return model;
}

TemporalPlotModel* OstrixModel::createTemporalPlotForFunction(MeasurementFunctionModel* function,
    TemporalPlotItemModel::EALIGN alignment)
{
    // -1 falls outside the accepted 0 to 2 and so leaves the axis unit alone.
    TemporalPlotModel* model = newTemporalPlot(this, -1);
    if (function)
        model->addPlotForFunction(function, alignment);
    m_temporalPlots.append(model);
    return model;
}

bool OstrixModel::deleteTemporalPlot(TemporalPlotModel* model)
{
    if (!model || !m_temporalPlots.contains(model))
        return false;
    model->removeAllPlots();
    return m_temporalPlots.remove(model);
}
