#pragma once
/// \file
/// The one registry of measurement functions: it owns them in creation order, compiles
/// their formulas against the open documents, gives their symbols values from the live
/// document models, walks their references, and follows new documents so that functions
/// that failed to resolve compile once what they name exists. GUI thread only.

#include "plots/engine/PlotData.h"
#include "functions/engine/IMeasFuncContext.h"
#include "functions/engine/IMeasSymbolResolver.h"
#include "functions/engine/MeasFuncWorkerData.h"
#include "toolkit/ObjectListModel.h"

#include <QColor>
#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

#include <vector>

class DocumentHost;
class DocumentModel;
class MeasurementFunctionModel;

class MeasurementFunctionsModel : public QObject, public zvk::IMeasFuncContext, public zvk::IMeasSymbolResolver {
    Q_OBJECT
    Q_MOC_INCLUDE("functions/MeasurementFunctionModel.h")
    Q_PROPERTY(ObjectListModel* funcs READ funcs CONSTANT)
    Q_PROPERTY(QStringList boolFuncNames READ boolFuncNames NOTIFY boolFuncNamesChanged)

public:
    /// `documents` finds open documents by module name and gives the active one; it
    /// outlives the registry (usually it is also the parent).
    MeasurementFunctionsModel(DocumentHost* documents, QObject* parent);
    ~MeasurementFunctionsModel() override;

    /// The functions in creation order; the list owns them and deletes removed ones later.
    ObjectListModel* funcs() { return &m_funcs; }
    QList<MeasurementFunctionModel*> functions() const;
    QStringList boolFuncNames() const { return m_boolFuncNames; }
    DocumentHost* documents() const { return m_documents; }

    /// "Function 1", "Function 2" …: the first such name no function bears.
    Q_INVOKABLE QString newName() const;
    /// The first function named exactly `name`, else null.
    Q_INVOKABLE MeasurementFunctionModel* getByName(const QString& name) const;
    /// False when a function other than `func` bears exactly `name`.
    Q_INVOKABLE bool canRenameFunc(MeasurementFunctionModel* func, const QString& name) const;
    /// A new function compiled from `expression`; null, creating nothing, when the name is
    /// taken. `overrideUnit` `Error` (58) lets the compiler's unit stand.
    Q_INVOKABLE MeasurementFunctionModel* createFunction(const QString& name, const QColor& color,
        const QString& expression, zvk::StandardUnit overrideUnit);
    /// Dependents are invalidated through `removed`, not recompiled.
    Q_INVOKABLE void removeFunction(MeasurementFunctionModel* func);
    Q_INVOKABLE void removeAllFunctions();
    Q_INVOKABLE void forceRecompileAll();
    /// Rebuilds `boolFuncNames` and always announces it.
    void updateBoolFuncNames();
    /// Follows the names of a document the registry just listed and activated.
    void documentAdded(DocumentModel* document);

    // The formula language over the open documents and these functions.
    bool ParseSymbol(zvk::SSymbol& symbol, const QString& text, bool& isBoolean, zvk::StandardUnit& unit) override;
    /// True when `text` resolves as a symbol now.
    Q_INVOKABLE bool isValidSymbolName(const QString& text);
    bool Compile(QList<uint8_t>& code, QList<zvk::SSymbol>& symbols, QList<zvk::SMeasVar>& vars,
        const QString& text, bool& isBoolean, zvk::StandardUnit& unit);
    static bool Eval(const QList<uint8_t>& code, QList<zvk::SMeasVar>& vars, zvk::SMeasVar& result);
    /// Fills the symbols with the current GUI-side values, then runs the code.
    bool Eval(const QList<uint8_t>& code, QList<zvk::SSymbol>& symbols, QList<zvk::SMeasVar>& vars,
        zvk::SMeasVar& result);
    static bool Eval(const QList<uint8_t>& code, QList<zvk::SSymbol>& symbols, QList<zvk::SMeasVar>& vars,
        zvk::SMeasVar& result, zvk::IMeasFuncContext* context);
    /// Compiles `text` and evaluates it once; undefined and false when it does not compile.
    bool Eval(const QString& text, zvk::SMeasVar& result);
    Q_INVOKABLE bool expressionValid(const QString& text);
    /// "valid" (compiled and evaluated now), "isBoolean" and "unit" of `text`.
    Q_INVOKABLE QVariantMap validateExpression(const QString& text);

    /// A symbol's current value from the live document models. A function symbol whose
    /// function is stale evaluates that function first, unless it is being evaluated
    /// already (a cycle), so that a chain never shows an old value.
    bool GetValue(zvk::SSymbol& symbol, zvk::SMeasVar& slot) override;

    // Walks over the functions' references (by exact name).
    /// Appends the module names of the documents `func` reads, itself or through the
    /// functions it uses; false when a used function does not exist.
    bool CollectDocuments(MeasurementFunctionModel* func, QStringList& documents, bool& circular) const;
    static void CollectDocuments(const std::vector<zvk::SFunction>& records, QStringList& documents);
    /// The functions `func` uses, in evaluation order when `recursive`; cycles are cut.
    bool CollectReferencedFunctions(QList<MeasurementFunctionModel*>& list, MeasurementFunctionModel* func,
        bool ignoreMissing, bool includeSelf, bool recursive) const;
    /// Copies of the function `name` and everything it uses, each after what it uses, with
    /// each copy's unit the effective one; false when a used function does not exist.
    bool CollectFunctions(std::vector<zvk::SFunction>& records, const QString& name, bool& circular) const;
    /// Names of the functions that use `func`, in list order.
    QStringList GetFunctionDependenciesNames(MeasurementFunctionModel* func, bool all) const;

    // Temporal plots of functions. A plot over one document lives on that document's
    // worker; one over several recordings is held by nobody and built by the first
    // document's worker; one over no document, or over a live source among others, is kept
    // here and sampled at each evaluation.
    /// The function and everything it uses, copied for evaluation off the GUI thread.
    QSharedPointer<MeasFuncWorkerData> CreateMeasFuncWorkerData(MeasurementFunctionModel* func, MeasFuncAlign align) const;
    /// A new plot of `func`, already handed to whoever evaluates it.
    TemporalPlotDataPtr CreateTemporalPlotData(MeasurementFunctionModel* func, MeasFuncAlign align);
    /// New worker data for a changed function, moving the plot to its new place; nothing
    /// when `func` does not compile.
    void UpdateTemporalPlotData(const TemporalPlotDataPtr& data, MeasurementFunctionModel* func, MeasFuncAlign align);
    /// A full build where one is made; plots sampled here only grow.
    void BuildTemporalPlot(const TemporalPlotDataPtr& data);
    /// Takes the plot from whoever holds it, so that nobody grows it any more.
    void RemoveTemporalPlotData(const TemporalPlotDataPtr& data);
    /// Samples the plots of `func` kept here, after an evaluation of `func`.
    void UpdateTemporalPlotData(MeasurementFunctionModel* func);
    bool isLiveTemporalPlot(const TemporalPlotDataPtr& data) const;
    QList<TemporalPlotDataPtr> liveTemporalPlots() const { return m_liveTemporalPlots; }

public slots:
    /// Recompiles every function that is not valid.
    void reResolveMissingSymbols();

signals:
    // The temporal plots of functions, passed on by the document whose worker fills them.
    void temporalPlotUpdated(TemporalPlotDataPtr data);
    void temporalPlotDirty(TemporalPlotDataPtr data);
    void temporalPlotBuilt(TemporalPlotDataPtr data, bool success);
    void boolFuncNamesChanged();
    /// Functions, documents or ROIs that formulas can name came or went.
    void availableVariableNamesChanged();

private:
    bool documentValue(zvk::SSymbol& symbol, zvk::SMeasVar& slot);
    static bool roiValue(const zvk::SSymbol& symbol, DocumentModel* document, zvk::SMeasVar& slot);
    bool collectDocuments(MeasurementFunctionModel* func, QStringList& documents, bool& circular,
        QStringList& visiting, QStringList& finished) const;
    bool collectReferenced(QList<MeasurementFunctionModel*>& list, MeasurementFunctionModel* func,
        bool ignoreMissing, bool includeSelf, bool recursive, QStringList& visiting) const;
    bool collectFunctions(std::vector<zvk::SFunction>& records, const QString& name, bool& circular,
        QStringList& visiting) const;

    void place(const TemporalPlotDataPtr& data, const MeasFuncWorkerData& func);
    void unplace(const TemporalPlotDataPtr& data, const MeasFuncWorkerData& func);
    /// Every function plot lets go of `document` before it and its worker are deleted; a
    /// build that reads it ends as failed, and each such plot is marked stale.
    void detachDocument(DocumentModel* document);

    DocumentHost* m_documents;
    ObjectListModel m_funcs;
    QList<TemporalPlotDataPtr> m_liveTemporalPlots;
    /// Every function plot made here, wherever it is placed, while someone holds it.
    QList<QWeakPointer<TemporalPlotData>> m_functionPlots;
    /// Monotonic time of each kept plot's first sample, in the clock's nanoseconds.
    QHash<const TemporalPlotData*, int64_t> m_liveOrigins;
    QElapsedTimer m_sampleClock;
    QStringList m_boolFuncNames;
};
