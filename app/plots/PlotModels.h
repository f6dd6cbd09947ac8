#pragma once
/// \file
/// The temporal plot model as far as the plot modules and the document registry need it:
/// it holds one plot record per document and ROI, which the document's worker fills, and
/// gives them back. Drawing, axes and CSV files come with the plot views.

#include "document/PlotData.h"
#include "services/PlotServices.h"

#include <QList>
#include <QObject>
#include <QPointer>

class DocumentModel;
class MeasurementFunctionModel;
class RoiModel;

/// The temporal plots of one plot module: one per document and ROI, or one per
/// measurement function, over a shared x-axis unit. GUI thread only.
class TemporalPlotModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int plotCount READ plotCount NOTIFY plotsChanged)
    Q_PROPERTY(int axisUnit READ axisUnit NOTIFY axisUnitChanged)
public:
    explicit TemporalPlotModel(QObject* parent = nullptr);
    ~TemporalPlotModel() override;

    /// A plot of the ROI's statistic (`TemporalPlotItemModel::ESTAT`) over the document's
    /// frames; needs both.
    void addPlot(DocumentModel* document, RoiModel* roi, int stat);
    /// A plot of the function; the functions' evaluation comes with them, so nothing is
    /// plotted yet and the request is logged.
    void addPlotForFunction(MeasurementFunctionModel* function, TemporalPlotItemModel::EALIGN alignment);
    Q_INVOKABLE void removeAllPlots();
    int plotCount() const { return static_cast<int>(m_plots.size()); }
    TemporalPlotDataPtr plotAt(int index) const { return m_plots.at(index).data; }
    int axisUnit() const { return m_axisUnit; }
    /// Applies a different unit and emits `axisUnitChanged`.
    void setAxisUnit(TemporalPlotItemModel::EAXIS_UNIT unit);

signals:
    void plotsChanged();
    void axisUnitChanged();

private:
    struct Plot {
        QPointer<DocumentModel> document;
        TemporalPlotDataPtr data;
    };
    QList<Plot> m_plots;
    int m_axisUnit = TemporalPlotItemModel::AXIS_FRAME;
};
