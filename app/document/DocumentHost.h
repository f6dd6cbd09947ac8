#pragma once
/// \file
/// `DocumentHost`: what a document asks of the registry that opened it.

#include <QList>
#include <QString>

#include <cstdint>

#include "plots/engine/PlotData.h"

class DocumentModel;
class MeasurementFunctionsModel;
class PaletteListModel;

/// The registry's side of a document. The registry hands itself to each document it
/// creates, so that the document reaches the application-wide lists without knowing the
/// registry or the subsystems behind them. A document without a host uses the process's
/// palette list and keeps its results to itself. GUI thread only.
class DocumentHost {
public:
    virtual ~DocumentHost() = default;

    /// The palette list the document picks its palette from.
    virtual PaletteListModel* palettes() const = 0;
    /// The measurement functions of every document; null when there are none.
    virtual MeasurementFunctionsModel* measurementFunctions() const = 0;
    /// The first open document, in opening order, whose module name is exactly `name`;
    /// null when none. The measurement functions find the documents they name this way.
    virtual DocumentModel* documentFromModuleName(const QString& name) const = 0;
    /// The active document; null when none.
    virtual DocumentModel* activeDocument() const = 0;
    /// The open documents in opening order; none for a host that lists none.
    virtual QList<DocumentModel*> openDocuments() const { return {}; }
    /// A recording the document wrote, as a "file:" URL text, for the recent items.
    virtual void documentRecordedFile(const QString& url) = 0;
    /// The worker's count of recordings, which numbers the next one of every document.
    virtual void someDocumentModelWorkerUpdatedTheGlobalRecordCount(uint value) = 0;
    /// A measurement function's temporal plot record changed, grew stale, or was rebuilt.
    virtual void functionTemporalPlotUpdated(TemporalPlotDataPtr data) = 0;
    virtual void functionTemporalPlotDirty(TemporalPlotDataPtr data) = 0;
    virtual void functionTemporalPlotBuilt(TemporalPlotDataPtr data, bool success) = 0;
};
