#pragma once
/// \file
/// `DocumentRegistry`: what the layout, the modules and the workspace ask of the registry
/// of open documents, and `RegistryPointer`, a registry held until its object goes.

#include "plots/TemporalPlotItemModel.h"

#include <QObject>
#include <QPointer>
#include <QString>

class DocumentModel;
class FunctionViewModel;
class LineProfileModel;
class MeasurementFunctionModel;
class MeasurementFunctionsModel;
class ObjectListModel;
class RoiModel;
class TemporalPlotModel;

/// The registry's side of the modules. Whoever creates a module hands it the registry, so
/// that the modules list documents, plots and functions without knowing the registry's
/// class. The registry implements it and declares it to Qt (`qobject_cast` finds it on the
/// registry's object). GUI thread only.
class DocumentRegistry {
public:
    virtual ~DocumentRegistry() = default;

    /// The registry as an object: the "ostrixModel" of every module's view.
    virtual QObject* registryObject() = 0;
    /// The open documents in opening order.
    virtual ObjectListModel* documents() = 0;
    /// A new listed document whose playback controller opens `fname` (URL or path).
    virtual DocumentModel* createDocument(const QString& fname) = 0;
    /// The measurement functions of every document; null when there are none.
    virtual MeasurementFunctionsModel* measurementFunctions() const = 0;
    /// The rows of the functions module, one per function shown.
    virtual ObjectListModel* functionViewListModel() = 0;
    /// A new row over `function`; null for a null function.
    virtual FunctionViewModel* createFunctionViewModelFromFunc(MeasurementFunctionModel* function) = 0;
    /// Removes every row, then every function.
    virtual void removeAllFunctionViewModels() = 0;
    /// A listed line-profile model; with a document and a ROI it holds their plot.
    virtual LineProfileModel* createLineProfile(DocumentModel* document, RoiModel* roi, int thickProfileType,
        int thickProfileStat) = 0;
    virtual bool deleteLineProfile(LineProfileModel* model) = 0;
    /// A listed temporal plot model, with a document and a ROI their plot.
    virtual TemporalPlotModel* createTemporalPlot(DocumentModel* document, RoiModel* roi, int statistic,
        int axisUnit) = 0;
    /// The same with one plot per ROI of the document, the whole-image ROI only on request.
    virtual TemporalPlotModel* createTemporalPlotsForAllRois(DocumentModel* document, bool includeImageRoi,
        int statistic, int axisUnit) = 0;
    virtual TemporalPlotModel* createTemporalPlotForFunction(MeasurementFunctionModel* function,
        TemporalPlotItemModel::EALIGN alignment) = 0;
    virtual bool deleteTemporalPlot(TemporalPlotModel* model) = 0;
};

Q_DECLARE_INTERFACE(DocumentRegistry, "com.vyra.DocumentRegistry")

/// A registry a module keeps: null once the registry's object is destroyed, as a module
/// may outlive the registry at exit.
class RegistryPointer {
public:
    RegistryPointer() = default;
    RegistryPointer(DocumentRegistry* registry)
        : m_registry(registry), m_object(registry ? registry->registryObject() : nullptr)
    {
    }

    DocumentRegistry* get() const { return m_object ? m_registry : nullptr; }
    DocumentRegistry* operator->() const { return get(); }
    explicit operator bool() const { return get() != nullptr; }

private:
    DocumentRegistry* m_registry = nullptr;
    QPointer<QObject> m_object;
};
