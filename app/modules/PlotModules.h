#pragma once
/// \file
/// The plot modules: each holds one plot model that the document registry creates when
/// the module is made and deletes when it dies.

#include "layout/DocumentRegistry.h"
#include "layout/Module.h"

class DocumentModel;
class LineProfileModel;
class MeasurementFunctionModel;
class RoiModel;
class TemporalPlotModel;

/// A line-profile plot of a ROI. Keeps the full name it is given (also with a "/").
class LineProfilePlotModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("plots/TemporalPlotModel.h")
    Q_PROPERTY(LineProfileModel* lineProfileModel READ lineProfileModel CONSTANT)
public:
    /// The plot model comes from `registry` (the document's, handed over by the module's
    /// creator) when there is a document; the thick profile defaults to vertical mean.
    LineProfilePlotModule(const QString& name, DocumentModel* document, RoiModel* roi, ModuleOptions* options,
        DocumentRegistry* registry = nullptr);
    /// For the workspace reader: an empty plot model of that registry.
    LineProfilePlotModule(const QString& name, DocumentRegistry* registry);
    ~LineProfilePlotModule() override;

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/LineProfilePlotModule.qml"); }
    LineProfileModel* lineProfileModel() const { return m_lineProfileModel; }
    DocumentRegistry* ostrixModel() const;

private:
    RegistryPointer m_registry;
    LineProfileModel* m_lineProfileModel = nullptr;
};

/// A temporal plot of ROIs of a document or of a measurement function.
class TemporalPlotModule : public Module {
    Q_OBJECT
    Q_MOC_INCLUDE("plots/TemporalPlotModel.h")
    Q_PROPERTY(TemporalPlotModel* temporalPlotModel READ temporalPlotModel CONSTANT)
public:
    /// The plot model comes from `registry` (handed over by the module's creator) when
    /// there is a document, or a function.
    TemporalPlotModule(const QString& name, DocumentModel* document, RoiModel* roi, ModuleOptions* options,
        DocumentRegistry* registry = nullptr);
    TemporalPlotModule(const QString& name, MeasurementFunctionModel* function, ModuleOptions* options,
        DocumentRegistry* registry = nullptr);
    /// For the workspace reader: an empty plot model of that registry.
    TemporalPlotModule(const QString& name, DocumentRegistry* registry);
    ~TemporalPlotModule() override;

    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/TemporalPlotModule.qml"); }
    TemporalPlotModel* temporalPlotModel() const { return m_temporalPlotModel; }
    DocumentRegistry* ostrixModel() const;

private:
    RegistryPointer m_registry;
    TemporalPlotModel* m_temporalPlotModel = nullptr;
};
