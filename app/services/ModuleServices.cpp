/*
 * Builds the measurement-functions module: it sets the accept-nothing flag and then takes over the
 * caller's creation options.
 */
#include "ModuleServices.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/RoiModel.h"

#include <QtQml/qqml.h>

namespace {

void takeOptions(Module* module, ModuleOptions* options)
{
    // Without options the module keeps its own and `optionsChanged` is not emitted.
    if (!options)
        return;
    module->options()->copyFrom(options);
    // The settings flag and model are carried over explicitly after `copyFrom`, and the signal
    // comes last, so listeners see the complete options.
    module->options()->setHasAppSettingsModel(options->hasAppSettingsModel());
    module->options()->setAppSettingsModel(options->appSettingsModel());
    emit module->optionsChanged();
}

} // namespace

MeasurementFunctionsModule::MeasurementFunctionsModule(const QString& name, ModuleOptions* options)
    : PendingModule(ModuleKind::MEASUREMENT_FUNCTIONS, name)
{
    setAcceptsNothing(true);
    takeOptions(this, options);
}

#include "moc_ModuleServices.cpp"
