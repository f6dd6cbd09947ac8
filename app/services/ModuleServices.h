#pragma once
/// \file
/// Stand-ins for the module classes that fill frames: the imagery view, statistics,
/// plots, metadata, source and record information, and measurement functions. Each
/// takes what its constructor is given, sets the flags the layout code relies on and
/// shows a view that says the module is not available yet.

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

/// The imagery view of one document.
class ImageryViewModule : public PendingModule {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* document READ document CONSTANT)
public:
    /// `identity` is the document's file path or URL (or a camera identity).
    ImageryViewModule(DocumentModel* document, const QString& identity, ModuleOptions* options);
    DocumentModel* document() const { return m_document; }
    /// Registers the class as the named-only type "ImageryViewModule" of "com.vyra" 1.0.
    static void declareQML();

private:
    DocumentModel* m_document;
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
