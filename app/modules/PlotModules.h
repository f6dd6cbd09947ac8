#pragma once
/// \file
/// The plot modules: each holds one plot model that the document registry creates when
/// the module is made and deletes when it dies.

#include "layout/Module.h"

#include <QPointer>

class DocumentModel;
class LineProfileModel;
class MeasurementFunctionModel;
class OstrixModel;
class RoiModel;
class TemporalPlotModel;

/// A line-profile plot of a ROI. Keeps the full name it is given (also with a "/").
class LineProfilePlotModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("plots/TemporalPlotModel.h")
    Q_PROPERTY(LineProfileModel* lineProfileModel READ lineProfileModel CONSTANT)
public:
    /// The registry is the document's parent; the thick profile defaults to vertical mean.
    LineProfilePlotModule(const QString& name, DocumentModel* document, RoiModel* roi, ModuleOptions* options);
    /// For the workspace reader: an empty plot model of that registry.
    LineProfilePlotModule(const QString& name, OstrixModel* registry);
    ~LineProfilePlotModule() override;

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/LineProfilePlotModule.qml"); }
    LineProfileModel* lineProfileModel() const { return m_lineProfileModel; }
    OstrixModel* ostrixModel() const;

private:
    QPointer<OstrixModel> m_registry;
    LineProfileModel* m_lineProfileModel = nullptr;
};

/// A temporal plot of ROIs of a document or of a measurement function.
class TemporalPlotModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("plots/TemporalPlotModel.h")
    Q_PROPERTY(TemporalPlotModel* temporalPlotModel READ temporalPlotModel CONSTANT)
public:
    TemporalPlotModule(const QString& name, DocumentModel* document, RoiModel* roi, ModuleOptions* options);
    TemporalPlotModule(const QString& name, MeasurementFunctionModel* function, ModuleOptions* options);
    /// For the workspace reader: an empty plot model of that registry.
    TemporalPlotModule(const QString& name, OstrixModel* registry);
    ~TemporalPlotModule() override;

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/TemporalPlotModule.qml"); }
    TemporalPlotModel* temporalPlotModel() const { return m_temporalPlotModel; }
    OstrixModel* ostrixModel() const;

private:
    QPointer<OstrixModel> m_registry;
    TemporalPlotModel* m_temporalPlotModel = nullptr;
};
