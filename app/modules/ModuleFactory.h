#pragma once
/// \file
/// `ModuleFactory`: the one place that knows every module class and builds a module of a
/// kind, so that the layout places modules without knowing what they are.

#include <QString>

class AppSettingsModel;
class DocumentModel;
class DocumentRegistry;
class MeasurementFunctionModel;
class Module;
class ModuleOptions;
class RoiModel;

/// Builds modules by `ModuleKind` value. Each call returns a new module the caller owns,
/// or null for a kind it cannot build. The options are those the module is made with; the
/// imagery view, the record information and the measurement-functions modules are handed
/// the settings through them first. Every module that lists documents, plots or functions
/// is handed the registry here. GUI thread only.
class ModuleFactory {
public:
    /// A module as a frame adds it: named `name`, an imagery view named after `fileName`.
    static Module* createFrameModule(int kind, const QString& name, DocumentModel* document,
        const QString& fileName, RoiModel* roi, bool useAllRois, ModuleOptions* options, AppSettingsModel* settings,
        DocumentRegistry* registry);
    /// A module the user places: named `nextName` (an imagery view `name`, record
    /// information "`name` - `nextName`"); a temporal plot of a function when there is no
    /// document, and the measurement-functions module also handed the registry.
    static Module* createWaitingModule(int kind, DocumentModel* document, const QString& name,
        const QString& nextName, RoiModel* roi, MeasurementFunctionModel* function, bool useAllRois,
        ModuleOptions* options, AppSettingsModel* settings, DocumentRegistry* registry);
    /// A module the workspace reader restores, named `name` (an imagery view of `document`
    /// named after it): as a frame adds it, except that the measurement-functions module and
    /// a function's temporal plot are made as the user places them, and a plot module with
    /// nothing to plot gets an empty plot model of the registry, which the reader fills.
    static Module* createRestoredModule(int kind, const QString& name, DocumentModel* document, RoiModel* roi,
        MeasurementFunctionModel* function, ModuleOptions* options, AppSettingsModel* settings,
        DocumentRegistry* registry);
};
