#pragma once
/// \file
/// Stand-ins for the module classes that fill frames: statistics, plots, metadata,
/// source and record information, and measurement functions. Each takes what its
/// constructor is given, sets the flags the layout code relies on and shows a view that
/// says the module is not available yet.

#include "layout/Module.h"
#include "modules/InfoModules.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"

class DocumentModel;
class MeasurementFunctionModel;
class RoiModel;

/// Base of the stand-ins: every one shows the same placeholder view.
class PendingModule : public Module {
    Q_OBJECT
public:
    using Module::Module;
    QString qmlSourceFile() const override { return QStringLiteral("qrc:/modules/PendingModule.qml"); }
};

/// The measurement-functions panel: accepts nothing merged into it, no hotkeys.
class MeasurementFunctionsModule : public PendingModule {
    Q_OBJECT
public:
    MeasurementFunctionsModule(const QString& name, ModuleOptions* options);
};
