// A function's compilation, its evaluation, and the connections that keep it live: it
// goes stale, is invalidated or recompiles when what its symbols name changes.
#include "functions/MeasurementFunctionModel.h"

#include "document/DocumentHost.h"
#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/ObjectParametersModel.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "functions/engine/MeasFuncEvaluator.h"

using zvk::SMeasVar;
using zvk::SSymbol;

namespace {

// Two results without a value count as equal, since neither branch below finds a difference
// between them. A change of type alone is a change: Boolean false and Number 0 differ.
bool valueDiffers(const SMeasVar& a, const SMeasVar& b)
{
    if (a.type != b.type)
        return true;
    if (a.type == SMeasVar::Boolean)
        return a.boolValue != b.boolValue;
    return a.type == SMeasVar::Number && a.value != b.value;
}

// Clears a flag when it goes out of scope, whichever way the evaluation ends.
class CEvaluatingFlag {
public:
    explicit CEvaluatingFlag(bool& flag) : m_flag(flag) { m_flag = true; }
    ~CEvaluatingFlag() { m_flag = false; }
    // A copy would clear the flag when it died, while the evaluation still ran.
    CEvaluatingFlag(const CEvaluatingFlag&) = delete;
    CEvaluatingFlag& operator=(const CEvaluatingFlag&) = delete;

private:
    bool& m_flag;
};

}  // namespace

// Compiles the expression into the record, announces what changed, evaluates once and connects to
// the symbols found. Dependents reach this slot through `dependenciesChanged` and `unitChanged`,
// so one recompilation travels up a chain of functions.
void MeasurementFunctionModel::recompile()
{
    // The symbols may name other objects after compiling, and connecting again on top of the old
    // connections would run each slot twice per signal.
    for (const QMetaObject::Connection& connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();

    // `Compile` writes into the record itself, so the old state is kept here for the comparisons
    // below.
    const bool wasValid = m_record.valid;
    const bool wasBoolean = m_record.isBoolean;
    const zvk::StandardUnit wasUnit = m_record.unit;
    m_record.valid = m_registry->Compile(m_record.code, m_record.symbols, m_record.vars, m_record.expression,
        m_record.isBoolean, m_record.unit);
    if (m_record.valid != wasValid) {
        emit validChanged();
        // Only the step from valid to invalid is passed on. Dependents answer it with
        // `invalidate`, while a function that was invalid already has nothing to withdraw.
        if (wasValid)
            emit invalidated();
    }
    if (m_record.isBoolean != wasBoolean) {
        // The name list is rebuilt before the signal, so that listeners to `isBooleanChanged` find
        // it up to date.
        m_registry->updateBoolFuncNames();
        emit isBooleanChanged();
    }
    if (m_record.unit != wasUnit) {
        emit detectedUnitChanged();
        // With an override the effective unit stays as it was, so dependents, which recompile on
        // `unitChanged`, are left alone.
        if (!unitOverridden())
            emit unitChanged();
    }
    evaluate();
    // An invalid function keeps its earlier flags and sends no `dependenciesChanged`. This has to
    // come before `connectSymbols`, because `connectRoiSymbol` reads `m_isFile`.
    if (m_record.valid)
        updateDependencyFlags();
    // Dependents reconnect above through `dependenciesChanged` while this function holds
    // no connections yet, so two functions that name each other recompile once each.
    connectSymbols();
    emit dirtyPlots();
}

void MeasurementFunctionModel::updateDependencyFlags()
{
    const bool wasCircular = m_isCircular;
    const bool wasConstant = m_isConstant;
    const bool wasMultiDocument = m_isMultiDocument;
    const bool wasFile = m_isFile;
    QStringList documents;
    bool circular = false;
    // A walk that stops at a missing function still gives the documents found so far.
    m_registry->CollectDocuments(this, documents, circular);
    // No document makes the function constant, one makes it single-document and two or more make
    // it multi-document.
    m_isCircular = circular;
    m_isConstant = documents.isEmpty();
    m_isMultiDocument = documents.size() > 1;
    // Holds until an open document that is not a file is found. A constant function therefore
    // counts as a file, and a name without an open document changes nothing.
    m_isFile = true;
    if (DocumentHost* host = m_registry->documents()) {
        for (const QString& name : std::as_const(documents)) {
            const DocumentModel* document = host->documentFromModuleName(name);
            if (document && !document->isFile())
                m_isFile = false;
        }
    }
    if (m_isCircular != wasCircular)
        emit isCircularChanged();
    if (m_isConstant != wasConstant)
        emit isConstantChanged();
    if (m_isMultiDocument != wasMultiDocument)
        emit isMultiDocumentChanged();
    // The single-document state is derived from the two flags, so a change of either announces it,
    // even where the result is the same: going from no document to two leaves it false both times.
    if (m_isConstant != wasConstant || m_isMultiDocument != wasMultiDocument)
        emit isSingleDocumentChanged();
    if (m_isFile != wasFile)
        emit isFileChanged();
    // Sent after each successful compilation, also when no flag changed, since dependents rely on
    // it to recompile.
    emit dependenciesChanged();
}

void MeasurementFunctionModel::connectSymbols()
{
    QList<DocumentModel*> documents;
    for (const SSymbol& symbol : std::as_const(m_record.symbols)) {
        if (symbol.type == SSymbol::Function) {
            // A function that names itself is not connected to itself, or its own `valueChanged`
            // would mark it stale right after evaluating.
            if (symbol.func && symbol.func != this)
                connectFunction(symbol.func);
            continue;
        }
        if (!symbol.doc)
            continue;
        // Several symbols may name one document. It is connected once, so that a unit change does
        // not recompile the function once per symbol.
        if (!documents.contains(symbol.doc)) {
            documents.append(symbol.doc);
            connectDocument(symbol.doc);
        }
        switch (symbol.type) {
        case SSymbol::RoiStatistic:
            // Followed even when the symbol holds no ROI. Only the signals of the ROI itself need
            // the pointer.
            m_connections << connect(symbol.doc->rois(), &RoiListModel::roisChanged, this,
                &MeasurementFunctionModel::recompile);
            if (symbol.roi)
                connectRoiSymbol(symbol);
            break;
        case SSymbol::ObjectParameter:
            connectObjectParameter(symbol);
            break;
        case SSymbol::FrameInfo:
            m_connections << connect(symbol.doc->frameInfo(), &FrameInfoModel::updated, this,
                &MeasurementFunctionModel::update);
            break;
        default:
            break;
        }
    }
}

// Closing or renaming the document withdraws the compilation. A change of its unit needs a new
// one, because the detected unit is a result of compiling.
void MeasurementFunctionModel::connectDocument(DocumentModel* document)
{
    m_connections << connect(document, &DocumentModel::closed, this, &MeasurementFunctionModel::documentClosed);
    m_connections << connect(document, &DocumentModel::moduleNameChanged, this, &MeasurementFunctionModel::invalidate);
    m_connections << connect(document, &DocumentModel::unitChanged, this, &MeasurementFunctionModel::recompile);
}

// New statistics only make the value stale, as the compiled code still fits. The connections to
// `dirtyPlots` join signal to signal, so they neither evaluate nor recompile.
void MeasurementFunctionModel::connectRoiSymbol(const SSymbol& symbol)
{
    RoiModel* roi = symbol.roi;
    m_connections << connect(roi, &RoiModel::statsChanged, this, &MeasurementFunctionModel::update);
    if (m_isFile)
        m_connections << connect(roi, &RoiModel::pointsChanged, this, &MeasurementFunctionModel::dirtyPlots);
    m_connections << connect(roi, &RoiModel::objParChanged, this, &MeasurementFunctionModel::dirtyPlots);
    m_connections << connect(roi, &RoiModel::isothermChanged, this, &MeasurementFunctionModel::dirtyPlots);
    m_connections << connect(roi, &RoiModel::removed, this, &MeasurementFunctionModel::roiRemoved);
    m_connections << connect(roi, &RoiModel::nameChanged, this, &MeasurementFunctionModel::invalidate);
}

void MeasurementFunctionModel::connectObjectParameter(const SSymbol& symbol)
{
    using Signal = void (ObjectParametersModel::*)();
    // Indexed by `symbol.param`, so the order must match the numbering of the parameters: 0
    // follows the emissivity, 1 the distance and 7 the relative humidity. A number of 8 or more is
    // left unconnected.
    static constexpr Signal changeSignals[] = {&ObjectParametersModel::emissivityChanged,
        &ObjectParametersModel::distanceChanged, &ObjectParametersModel::reflectedTempChanged,
        &ObjectParametersModel::atmosphereTempChanged, &ObjectParametersModel::externalOpticsTempChanged,
        &ObjectParametersModel::externalOpticsTransmissionChanged,
        &ObjectParametersModel::atmosphericTransmissionChanged, &ObjectParametersModel::relativeHumidityChanged};
    if (symbol.param >= std::size(changeSignals))
        return;
    m_connections << connect(symbol.doc->objectParameters(), changeSignals[symbol.param], this,
        &MeasurementFunctionModel::update);
}

// A new value travels lazily: `update` marks the dependent stale and sends its own `valueChanged`,
// which does the same one level up, and the formulas run when someone reads them.
void MeasurementFunctionModel::connectFunction(MeasurementFunctionModel* func)
{
    m_connections << connect(func, &MeasurementFunctionModel::valueChanged, this, &MeasurementFunctionModel::update);
    m_connections << connect(func, &MeasurementFunctionModel::nameChanged, this, &MeasurementFunctionModel::invalidate);
    m_connections << connect(func, &MeasurementFunctionModel::removed, this, &MeasurementFunctionModel::funcRemoved);
    m_connections << connect(func, &MeasurementFunctionModel::invalidated, this,
        &MeasurementFunctionModel::invalidate);
    m_connections << connect(func, &MeasurementFunctionModel::dependenciesChanged, this,
        &MeasurementFunctionModel::recompile);
    m_connections << connect(func, &MeasurementFunctionModel::unitChanged, this, &MeasurementFunctionModel::recompile);
}

bool MeasurementFunctionModel::evaluate()
{
    const bool wasStale = m_valueStale;
    // Cleared before the validity test, so an invalid function does not stay stale and later reads
    // do not try it again.
    m_valueStale = false;
    if (!m_record.valid)
        return false;
    // Stays set until the function returns, thus also while `valueChanged` is sent and the plots
    // are sampled.
    CEvaluatingFlag evaluating(m_evaluating);
    const SMeasVar previous = m_record.value;
    const bool ran = m_registry->Eval(m_record.code, m_record.symbols, m_record.vars, m_record.value);
    // A symbol without a value (a ROI with no valid pixel, a function without one) gives the
    // function none either, as does a result that is not finite (a division by 0): the 0 the
    // evaluator leaves, or an infinity, would read as a measurement.
    const bool hasValue = zvk::MeasFuncEvaluator::KeepValue(ran, m_record.symbols, m_record.vars, m_record.value);
    // A stale function announced its change when it went stale.
    if (!wasStale && valueDiffers(previous, m_record.value))
        emit valueChanged();
    // The plots sampled here take a gap where the function has no value.
    m_registry->UpdateTemporalPlotData(this);
    return hasValue;
}
