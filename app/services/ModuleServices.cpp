#include "ModuleServices.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "FunctionServices.h"
#include "ImageViewServices.h"

#include <QtQml>

namespace {

void takeOptions(Module* module, ModuleOptions* options)
{
    if (!options)
        return;
    module->options()->copyFrom(options);
    module->options()->setHasAppSettingsModel(options->hasAppSettingsModel());
    module->options()->setAppSettingsModel(options->appSettingsModel());
    emit module->optionsChanged();
}

} // namespace

StatsModule::StatsModule(const QString& name, DocumentModel* document, RoiModel* roi, bool)
    : PendingModule(ModuleKind::STATS, name)
{
    setDocumentModelToBeAdded(document);
    setRoiModelToBeAdded(roi);
    setRoiAnalysisCanBeAdded(true);
}

TemporalPlotModule::TemporalPlotModule(const QString& name, DocumentModel* document, RoiModel* roi,
    ModuleOptions* options)
    : PendingModule(ModuleKind::TEMPORAL_PLOT, name)
{
    setRoiModelToBeAdded(roi);
    if (roi)
        setDocumentModelToBeAdded(document);
    setRoiAnalysisCanBeAdded(true);
    setFunctionAnalysisCanBeAdded(true);
    takeOptions(this, options);
}

TemporalPlotModule::TemporalPlotModule(const QString& name, MeasurementFunctionModel* function,
    ModuleOptions* options)
    : PendingModule(ModuleKind::TEMPORAL_PLOT, name)
{
    setFunctionModelToBeAdded(function);
    setRoiAnalysisCanBeAdded(true);
    setFunctionAnalysisCanBeAdded(true);
    takeOptions(this, options);
}

LineProfilePlotModule::LineProfilePlotModule(const QString& name, DocumentModel* document, RoiModel* roi,
    ModuleOptions* options)
    : PendingModule(ModuleKind::LINE_PROFILE_PLOT, name)
{
    setRoiModelToBeAdded(roi);
    if (roi)
        setDocumentModelToBeAdded(document);
    setRoiAnalysisCanBeAdded(true);
    takeOptions(this, options);
}

MetadataModule::MetadataModule(const QString& name, DocumentModel* document)
    : PendingModule(ModuleKind::METADATA, name)
{
    setDocumentModelToBeAdded(document);
    setRoiAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(true);
}

SourceInfoModule::SourceInfoModule(const QString& name, DocumentModel* document)
    : PendingModule(ModuleKind::SOURCE_INFO, name)
{
    setDocumentModelToBeAdded(document);
    setRoiAnalysisCanBeAdded(true);
    setAnalysisOnlyAcceptsDocsAndNoRois(true);
}

RecordInfoModule::RecordInfoModule(DocumentModel* document, const QString& identity, ModuleOptions* options)
    : PendingModule(ModuleKind::RECORD_INFO, identity)
{
    setDocumentModelToBeAdded(document);
    takeOptions(this, options);
}

MeasurementFunctionsModule::MeasurementFunctionsModule(const QString& name, ModuleOptions* options)
    : PendingModule(ModuleKind::MEASUREMENT_FUNCTIONS, name)
{
    setAcceptsNothing(true);
    takeOptions(this, options);
}
