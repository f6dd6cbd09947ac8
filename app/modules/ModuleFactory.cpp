/*
 * Turns a module kind into a newly built module by three routes, which differ in how the module is
 * named and in what is written into the options before its constructor runs. The restoring route
 * builds empty plots itself and passes the other cases on to one of the other two. Nothing is kept
 * between calls, and a kind without a branch gives null, so callers have to check the result.
 */
#include "ModuleFactory.h"

#include "layout/ModuleKind.h"
#include "layout/ModuleOptions.h"
#include "modules/ImageryViewModule.h"
#include "modules/InfoModules.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"

namespace {

// Writes into the caller's options object, so the change outlasts the call. It has to run before
// the module's constructor, which receives those options. With null options the settings are
// dropped and the module is still built.
void HandSettings(ModuleOptions* options, AppSettingsModel* settings)
{
    if (!options)
        return;
    options->setHasAppSettingsModel(true);
    options->setAppSettingsModel(settings);
}

}  // namespace

// `fileName` matters only to the imagery view; the other kinds take `name`. A temporal plot made
// here is a document plot, since no function can be passed in.
Module* ModuleFactory::createFrameModule(int kind, const QString& name, DocumentModel* document,
    const QString& fileName, RoiModel* roi, bool useAllRois, ModuleOptions* options, AppSettingsModel* settings,
    DocumentRegistry* registry)
{
    switch (kind) {
    case ModuleKind::IMAGERY_VIEW:
        HandSettings(options, settings);
        return new ImageryViewModule(document, fileName, options);
    case ModuleKind::METADATA:
        return new MetadataModule(name, document);
    case ModuleKind::STATS:
        return new StatsModule(name, document, roi, useAllRois, registry);
    case ModuleKind::TEMPORAL_PLOT:
        return new TemporalPlotModule(name, document, roi, options, registry);
    case ModuleKind::LINE_PROFILE_PLOT:
        return new LineProfilePlotModule(name, document, roi, options, registry);
    case ModuleKind::SOURCE_INFO:
        return new SourceInfoModule(name, document);
    case ModuleKind::RECORD_INFO:
        return new RecordInfoModule(document, name, options);
    case ModuleKind::MEASUREMENT_FUNCTIONS:
        return new MeasurementFunctionsModule(name, options);
    default:
        return nullptr;
    }
}

Module* ModuleFactory::createWaitingModule(int kind, DocumentModel* document, const QString& name,
    const QString& nextName, RoiModel* roi, MeasurementFunctionModel* function, bool useAllRois,
    ModuleOptions* options, AppSettingsModel* settings, DocumentRegistry* registry)
{
    switch (kind) {
    case ModuleKind::IMAGERY_VIEW:
        HandSettings(options, settings);
        return new ImageryViewModule(document, name, options);
    case ModuleKind::METADATA:
        return new MetadataModule(nextName, document);
    case ModuleKind::STATS:
        return new StatsModule(nextName, document, roi, useAllRois, registry);
    case ModuleKind::TEMPORAL_PLOT:
        // The document wins when both are given, and the function is then ignored. With neither
        // there is nothing to plot, so the result is null rather than an empty plot.
        if (document)
            return new TemporalPlotModule(nextName, document, roi, options, registry);
        if (function)
            return new TemporalPlotModule(nextName, function, options, registry);
        return nullptr;
    case ModuleKind::LINE_PROFILE_PLOT:
        return new LineProfilePlotModule(nextName, document, roi, options, registry);
    case ModuleKind::SOURCE_INFO:
        return new SourceInfoModule(nextName, document);
    case ModuleKind::RECORD_INFO:
        HandSettings(options, settings);
        // With `name` "A" and `nextName` "B" the module is called "A - B".
        return new RecordInfoModule(document, name + QStringLiteral(" - ") + nextName, options);
    case ModuleKind::MEASUREMENT_FUNCTIONS:
        HandSettings(options, settings);
        if (options) {
            options->setHasOstrixModel(true);
            options->setOstrixModel(registry);
        }
        return new MeasurementFunctionsModule(nextName, options);
    default:
        return nullptr;
    }
}

Module* ModuleFactory::createRestoredModule(int kind, const QString& name, DocumentModel* document, RoiModel* roi,
    MeasurementFunctionModel* function, ModuleOptions* options, AppSettingsModel* settings, DocumentRegistry* registry)
{
    // These two checks must come first: createWaitingModule answers null for a temporal plot
    // without a source, and the document constructors create no plot model without a document.
    if (kind == ModuleKind::TEMPORAL_PLOT && !document && !function)
        return new TemporalPlotModule(name, registry);
    if (kind == ModuleKind::LINE_PROFILE_PLOT && !document)
        return new LineProfilePlotModule(name, registry);
    // A temporal plot that gets here without a document is sure to have a function, as the first
    // check took the case with neither. `name` is passed twice, so either naming rule yields it.
    if (kind == ModuleKind::MEASUREMENT_FUNCTIONS || (kind == ModuleKind::TEMPORAL_PLOT && !document))
        return createWaitingModule(kind, document, name, name, roi, function, false, options, settings, registry);
    return createFrameModule(kind, name, document, name, roi, false, options, settings, registry);
}
