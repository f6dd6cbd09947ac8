/*
 * Builds the two plot modules and ties the life of a plot model to each. A constructor sets the
 * names, notes which sources are to be added, asks the registry for a model and copies the options
 * last. The registry is kept only when there is something to plot, or when an empty plot is asked
 * for by the constructors that take just a name and a registry. The destructors hand the model
 * back to that same registry, so a module without a registry has neither a model nor anything to
 * delete.
 */
#include "modules/PlotModules.h"

#include "document/DocumentModel.h"
#include "layout/DocumentRegistry.h"
#include "functions/MeasurementFunctionModel.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotModel.h"

namespace {

// Fills the options object the module already has instead of adopting the caller's. The signal is
// emitted here by hand, once the copy is complete. Null options leave the module's own as they
// were and emit nothing.
void takeOptions(Module* module, ModuleOptions* options)
{
    if (!options)
        return;
    module->options()->copyFrom(options);
    emit module->optionsChanged();
}

// Module's constructor keeps only the last path segment; plot modules keep the whole name.
void keepFullName(Module* module, const QString& name)
{
    module->setName(name);
    module->setDefaultName(name);
}

}  // namespace

LineProfilePlotModule::LineProfilePlotModule(const QString& name, DocumentModel* document, RoiModel* roi,
    ModuleOptions* options, DocumentRegistry* registry)
    : Module(ModuleKind::LINE_PROFILE_PLOT, name)
{
    // Type and statistic fall back separately: options that set only the statistic still get the
    // vertical type.
    const int type = options && options->hasThickProfileType() ? int(options->thickProfileType())
                                                              : int(LineProfileItemModel::TYPE_VERT);
    const int stat = options && options->hasThickProfileStatistic() ? int(options->thickProfileStatistic())
                                                                    : int(LineProfileItemModel::STAT_MEAN);
    keepFullName(this, name);
    // The document is announced only together with a ROI. A document without one still gets a plot
    // model below, created with a null ROI.
    if (roi) {
        setRoiModelToBeAdded(roi);
        if (document)
            setDocumentModelToBeAdded(document);
    }
    setRoiAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    // Without a document the registry is forgotten even if one was passed, so the model stays null
    // and ostrixModel() returns null too.
    m_registry = document ? registry : nullptr;
    if (m_registry)
        m_lineProfileModel = m_registry->createLineProfile(document, roi, type, stat);
    takeOptions(this, options);
}

LineProfilePlotModule::LineProfilePlotModule(const QString& name, DocumentRegistry* registry)
    : Module(ModuleKind::LINE_PROFILE_PLOT, name), m_registry(registry)
{
    keepFullName(this, name);
    setRoiAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    if (m_registry)
        m_lineProfileModel = m_registry->createLineProfile(nullptr, nullptr, 0, 0);
}

DocumentRegistry* LineProfilePlotModule::ostrixModel() const
{
    return m_registry.get();
}

// The model is deleted through the registry that created it, never directly. If the registry
// pointer is null by now, the model is left alone.
LineProfilePlotModule::~LineProfilePlotModule()
{
    if (m_registry && m_lineProfileModel)
        m_registry->deleteLineProfile(m_lineProfileModel);
}

TemporalPlotModule::TemporalPlotModule(const QString& name, DocumentModel* document, RoiModel* roi,
    ModuleOptions* options, DocumentRegistry* registry)
    : Module(ModuleKind::TEMPORAL_PLOT, name)
{
    keepFullName(this, name);
    if (document)
        setDocumentModelToBeAdded(document);
    if (roi)
        setRoiModelToBeAdded(roi);
    setRoiAnalysisCanBeAdded(true);
    setFunctionAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    m_registry = document ? registry : nullptr;
    if (m_registry) {
        // The unit and the statistic are passed on as plain ints; -1 goes to the registry when the
        // options name no slider display unit.
        const int axisUnit = options && options->hasSliderDisplayUnit() ? int(options->sliderDisplayUnit()) : -1;
        const int stat = options && options->hasStatistic() ? int(options->statistic())
                                                            : int(TemporalPlotItemModel::STAT_MEAN);
        // When all ROIs are to be plotted, `roi` plays no part in creating the model, although it
        // was still announced above. Both conditions are needed: plotAllRois() is read only if the
        // plot options are present.
        if (options && options->hasPlotOptions() && options->plotAllRois())
            m_temporalPlotModel = m_registry->createTemporalPlotsForAllRois(document,
                options->plotAllRoisIncludesImageRoi(), stat, axisUnit);
        else
            m_temporalPlotModel = m_registry->createTemporalPlot(document, roi, stat, axisUnit);
    }
    takeOptions(this, options);
}

TemporalPlotModule::TemporalPlotModule(const QString& name, MeasurementFunctionModel* function,
    ModuleOptions* options, DocumentRegistry* registry)
    : Module(ModuleKind::TEMPORAL_PLOT, name)
{
    keepFullName(this, name);
    if (function)
        setFunctionModelToBeAdded(function);
    setRoiAnalysisCanBeAdded(true);
    setFunctionAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    // Here the function decides whether the registry is kept, as the document does in the
    // constructor above.
    m_registry = function ? registry : nullptr;
    if (m_registry) {
        const auto alignment = options && options->hasTemporalAlignment()
            ? TemporalPlotItemModel::EALIGN(options->temporalAlignment())
            : TemporalPlotItemModel::ALIGN_REL_TIME;
        m_temporalPlotModel = m_registry->createTemporalPlotForFunction(function, alignment);
        // The axis shows relative time unless a file function over several documents is aligned by
        // frame or by absolute time. A single-document function aligned by frame thus still gets
        // AXIS_REL_TIME. In the exceptional case the alignment's number is used as the axis unit,
        // so EALIGN and EAXIS_UNIT must keep equal numbers for these two entries.
        auto axis = TemporalPlotItemModel::AXIS_REL_TIME;
        if (function->isFile() && function->isMultiDocument()
            && (alignment == TemporalPlotItemModel::ALIGN_FRAME || alignment == TemporalPlotItemModel::ALIGN_ABS_TIME))
            axis = TemporalPlotItemModel::EAXIS_UNIT(int(alignment));
        m_temporalPlotModel->setAxisUnit(axis);
    }
    takeOptions(this, options);
}

TemporalPlotModule::TemporalPlotModule(const QString& name, DocumentRegistry* registry)
    : Module(ModuleKind::TEMPORAL_PLOT, name), m_registry(registry)
{
    keepFullName(this, name);
    setRoiAnalysisCanBeAdded(true);
    setFunctionAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(false);
    // The model has no document or ROI yet; 0 and -1 are passed for the statistic and the axis
    // unit.
    if (m_registry)
        m_temporalPlotModel = m_registry->createTemporalPlot(nullptr, nullptr, 0, -1);
}

DocumentRegistry* TemporalPlotModule::ostrixModel() const
{
    return m_registry.get();
}

TemporalPlotModule::~TemporalPlotModule()
{
    if (m_registry && m_temporalPlotModel)
        m_registry->deleteTemporalPlot(m_temporalPlotModel);
}

#include "moc_PlotModules.cpp"
