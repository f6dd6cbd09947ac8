#pragma once
/// \file
/// Stand-ins for the module classes that fill frames: statistics, plots, metadata,
/// source and record information, and measurement functions. Each takes what its
/// constructor is given, sets the flags the layout code relies on and shows a view that
/// says the module is not available yet.

#include "layout/Module.h"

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

class StatsModule : public PendingModule {
    Q_OBJECT
public:
    StatsModule(const QString& name, DocumentModel* document, RoiModel* roi, bool useAllRois);
};

class TemporalPlotModule : public PendingModule {
    Q_OBJECT
public:
    TemporalPlotModule(const QString& name, DocumentModel* document, RoiModel* roi, ModuleOptions* options);
    TemporalPlotModule(const QString& name, MeasurementFunctionModel* function, ModuleOptions* options);
};

class LineProfilePlotModule : public PendingModule {
    Q_OBJECT
public:
    LineProfilePlotModule(const QString& name, DocumentModel* document, RoiModel* roi, ModuleOptions* options);
};

class MetadataModule : public PendingModule {
    Q_OBJECT
public:
    MetadataModule(const QString& name, DocumentModel* document);
};

class SourceInfoModule : public PendingModule {
    Q_OBJECT
public:
    SourceInfoModule(const QString& name, DocumentModel* document);
};

class RecordInfoModule : public PendingModule {
    Q_OBJECT
public:
    RecordInfoModule(DocumentModel* document, const QString& identity, ModuleOptions* options);
};

/// The measurement-functions panel: accepts nothing merged into it, no hotkeys.
class MeasurementFunctionsModule : public PendingModule {
    Q_OBJECT
public:
    MeasurementFunctionsModule(const QString& name, ModuleOptions* options);
};
