/*
 * Keeps the list of measurement functions and gives their formulas a single place to be compiled
 * and evaluated. `Compile` and `Eval` pass the work to the compiler and evaluator in `zvk`, with
 * the registry itself as the resolver of symbols and the source of their values. Whenever a
 * function, document or ROI appears or changes its name, `reResolveMissingSymbols` gives the
 * invalid functions another try. Removal goes the other way: `removed` is sent while the function
 * is still listed, and its dependents invalidate themselves.
 */
#include "functions/MeasurementFunctionsModel.h"

#include "document/DocumentModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/RoiListModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/engine/MeasFuncCompiler.h"
#include "functions/engine/MeasFuncEvaluator.h"

#include <QJSEngine>

MeasurementFunctionsModel::MeasurementFunctionsModel(DocumentHost* documents, QObject* parent)
    : QObject(parent), m_documents(documents), m_funcs(true, nullptr)
{
    // The list is a member and not a heap object of its own, so the JavaScript garbage collector
    // must not delete it.
    QJSEngine::setObjectOwnership(&m_funcs, QJSEngine::CppOwnership);
    m_sampleClock.start();
}

// The functions go while the registry they call is still whole, rather than with the
// QObject children after this body.
MeasurementFunctionsModel::~MeasurementFunctionsModel()
{
    // The pointers are copied out before the list lets go of them. Each function is also a QObject
    // child of the registry and leaves the children as it is deleted, so it is not deleted twice.
    const QList<MeasurementFunctionModel*> list = functions();
    m_funcs.detachAll();
    qDeleteAll(list);
}

QList<MeasurementFunctionModel*> MeasurementFunctionsModel::functions() const
{
    return m_funcs.toList<MeasurementFunctionModel>();
}

// Fills gaps: with "Function 1" and "Function 3" taken it gives "Function 2". The text is
// translated, so the names depend on the interface language.
QString MeasurementFunctionsModel::newName() const
{
    for (int n = 1;; ++n) {
        const QString candidate = tr("Function %1").arg(n);
        if (!getByName(candidate))
            return candidate;
    }
}

MeasurementFunctionModel* MeasurementFunctionsModel::getByName(const QString& name) const
{
    for (MeasurementFunctionModel* func : functions()) {
        if (func->name() == name)
            return func;
    }
    return nullptr;
}

bool MeasurementFunctionsModel::canRenameFunc(MeasurementFunctionModel* func, const QString& name) const
{
    for (MeasurementFunctionModel* other : functions()) {
        if (other != func && other->name() == name)
            return false;
    }
    return true;
}

MeasurementFunctionModel* MeasurementFunctionsModel::createFunction(const QString& name, const QColor& color,
    const QString& expression, zvk::StandardUnit overrideUnit)
{
    if (getByName(name))
        return nullptr;
    auto* func = new MeasurementFunctionModel(this);
    func->setName(name);
    func->setColor(color);
    func->setOverrideUnit(overrideUnit);
    // Set last because it compiles at once. The function is not in the list yet, so `getByName`
    // does not find it during this first compilation.
    func->setExpression(expression);
    m_funcs.append(func);
    // Connected after `setName`, so that only later renames start a new resolution.
    connect(func, &MeasurementFunctionModel::nameChanged, this, &MeasurementFunctionsModel::reResolveMissingSymbols);
    // The new name may be the one that functions compiled earlier were waiting for.
    reResolveMissingSymbols();
    // The rebuild made while compiling ran before the function was listed and missed it.
    updateBoolFuncNames();
    return func;
}

void MeasurementFunctionsModel::removeFunction(MeasurementFunctionModel* func)
{
    // A function that has left the list already is ignored, so removing it twice does no harm.
    if (!func || !m_funcs.contains(func))
        return;
    if (func->isBoolean()) {
        m_boolFuncNames.removeAll(func->name());
        emit boolFuncNamesChanged();
    }
    // Sent before the list drops the function, so that dependents handle the signal while the
    // pointer is still good.
    emit func->removed(func);
    m_funcs.remove(func);
    emit availableVariableNamesChanged();
}

void MeasurementFunctionsModel::removeAllFunctions()
{
    for (MeasurementFunctionModel* func : functions())
        emit func->removed(func);
    m_boolFuncNames.clear();
    emit boolFuncNamesChanged();
    m_funcs.removeAll();
    emit availableVariableNamesChanged();
}

// Includes the valid functions. One that uses another may compile more than once, since a valid
// function makes its dependents recompile too.
void MeasurementFunctionsModel::forceRecompileAll()
{
    for (MeasurementFunctionModel* func : functions())
        func->recompile();
    emit availableVariableNamesChanged();
}

void MeasurementFunctionsModel::reResolveMissingSymbols()
{
    for (MeasurementFunctionModel* func : functions()) {
        if (!func->valid())
            func->recompile();
    }
    // Announced even when nothing was recompiled, as the callers come here because a name appeared
    // or changed.
    emit availableVariableNamesChanged();
}

void MeasurementFunctionsModel::updateBoolFuncNames()
{
    m_boolFuncNames.clear();
    for (MeasurementFunctionModel* func : functions()) {
        if (func->isBoolean())
            m_boolFuncNames.append(func->name());
    }
    emit boolFuncNamesChanged();
}

// To be called once per document, since a second call would double the connections.
void MeasurementFunctionsModel::documentAdded(DocumentModel* document)
{
    if (!document)
        return;
    connect(document, &DocumentModel::moduleNameChanged, this, &MeasurementFunctionsModel::reResolveMissingSymbols);
    connect(document->frameInfo(), &FrameInfoModel::namesChanged, this,
        &MeasurementFunctionsModel::reResolveMissingSymbols);
    ObjectListModel* rois = document->rois()->rois();
    connect(rois, &QAbstractItemModel::rowsInserted, this, [this, rois](const QModelIndex&, int first, int last) {
        // Both ends are included: three ROIs inserted at row 2 arrive as 2 to 4. Each is followed
        // for renames, because a later name may be the one a formula waits for.
        for (int row = first; row <= last; ++row) {
            if (QObject* roi = rois->at(row))
                connect(static_cast<RoiModel*>(roi), &RoiModel::nameChanged, this,
                    &MeasurementFunctionsModel::reResolveMissingSymbols);
        }
        reResolveMissingSymbols();
    });
    connect(rois, &QAbstractItemModel::rowsRemoved, this, &MeasurementFunctionsModel::availableVariableNamesChanged);
    // Slots run in the order they were connected, so the plots let go of the document before the
    // names are announced.
    connect(document, &DocumentModel::closed, this, &MeasurementFunctionsModel::detachDocument);
    connect(document, &DocumentModel::closed, this, &MeasurementFunctionsModel::availableVariableNamesChanged);
    reResolveMissingSymbols();
}

bool MeasurementFunctionsModel::Compile(QList<uint8_t>& code, QList<zvk::SSymbol>& symbols,
    QList<zvk::SMeasVar>& vars, const QString& text, bool& isBoolean, zvk::StandardUnit& unit)
{
    return zvk::MeasFuncCompiler::Compile(code, symbols, vars, text, isBoolean, unit, *this);
}

// Takes no symbols and no context, so `vars` must already hold the values.
bool MeasurementFunctionsModel::Eval(const QList<uint8_t>& code, QList<zvk::SMeasVar>& vars, zvk::SMeasVar& result)
{
    return zvk::MeasFuncEvaluator::Eval(code, vars, result);
}

bool MeasurementFunctionsModel::Eval(const QList<uint8_t>& code, QList<zvk::SSymbol>& symbols,
    QList<zvk::SMeasVar>& vars, zvk::SMeasVar& result)
{
    return zvk::MeasFuncEvaluator::Eval(code, symbols, vars, result, this);
}

bool MeasurementFunctionsModel::Eval(const QList<uint8_t>& code, QList<zvk::SSymbol>& symbols,
    QList<zvk::SMeasVar>& vars, zvk::SMeasVar& result, zvk::IMeasFuncContext* context)
{
    return zvk::MeasFuncEvaluator::Eval(code, symbols, vars, result, context);
}

bool MeasurementFunctionsModel::Eval(const QString& text, zvk::SMeasVar& result)
{
    QList<uint8_t> code;
    QList<zvk::SSymbol> symbols;
    QList<zvk::SMeasVar> vars;
    bool isBoolean = false;
    zvk::StandardUnit unit = zvk::StandardUnit::None;
    if (!Compile(code, symbols, vars, text, isBoolean, unit)) {
        // Resets the result, so that the caller does not keep a value from an earlier text.
        result = zvk::SMeasVar();
        return false;
    }
    return Eval(code, symbols, vars, result);
}

// Also false for a text that compiles but cannot be evaluated at the moment.
bool MeasurementFunctionsModel::expressionValid(const QString& text)
{
    zvk::SMeasVar result;
    return Eval(text, result);
}

QVariantMap MeasurementFunctionsModel::validateExpression(const QString& text)
{
    QList<uint8_t> code;
    QList<zvk::SSymbol> symbols;
    QList<zvk::SMeasVar> vars;
    bool isBoolean = false;
    zvk::StandardUnit unit = zvk::StandardUnit::None;
    zvk::SMeasVar result;
    // The evaluation is skipped when compiling fails. `isBoolean` and `unit` come from `Compile`
    // alone, so they are returned whether or not the evaluation succeeds.
    const bool valid = Compile(code, symbols, vars, text, isBoolean, unit) && Eval(code, symbols, vars, result);
    return {{QStringLiteral("valid"), valid}, {QStringLiteral("isBoolean"), isBoolean},
        {QStringLiteral("unit"), QVariant::fromValue(unit)}};
}

bool MeasurementFunctionsModel::isValidSymbolName(const QString& text)
{
    zvk::SSymbol symbol;
    bool isBoolean = false;
    zvk::StandardUnit unit = zvk::StandardUnit::None;
    return ParseSymbol(symbol, text, isBoolean, unit);
}

#include "moc_MeasurementFunctionsModel.cpp"
