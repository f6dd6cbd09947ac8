/*
 * Holds one measurement function's record and hands out its value on demand. `update()` only marks
 * the value stale and announces it; the next getter that needs the value evaluates it. Whatever
 * concerns other functions, such as name checks, references and plot data, goes to the registry,
 * which is also the QObject parent and must not be null.
 */
#include "functions/MeasurementFunctionModel.h"

#include "functions/MeasurementFunctionsModel.h"

#include <cmath>

using zvk::SMeasVar;
using zvk::StandardUnit;

MeasurementFunctionModel::MeasurementFunctionModel(MeasurementFunctionsModel* registry)
    : QObject(registry), m_registry(registry)
{
}

MeasurementFunctionModel::~MeasurementFunctionModel() = default;

void MeasurementFunctionModel::setName(const QString& name)
{
    // A name the registry refuses is dropped silently: the old one stays and no signal is sent.
    if (name == m_record.name || !m_registry->canRenameFunc(this, name))
        return;
    m_record.name = name;
    if (m_record.isBoolean)
        m_registry->updateBoolFuncNames();
    emit nameChanged();
}

void MeasurementFunctionModel::setColor(const QColor& color)
{
    if (color == m_record.color)
        return;
    m_record.color = color;
    emit colorChanged();
}

void MeasurementFunctionModel::setExpression(const QString& expression)
{
    if (expression == m_record.expression)
        return;
    m_record.expression = expression;
    // Directly connected handlers run before the recompile, so they see the new text together with
    // the previous compile result.
    emit expressionChanged();
    recompile();
}

StandardUnit MeasurementFunctionModel::unit() const
{
    return unitOverridden() ? m_overrideUnit : m_record.unit;
}

QString MeasurementFunctionModel::unitString() const { return ::StandardUnitToString(unit()); }

void MeasurementFunctionModel::setOverrideUnit(StandardUnit unit)
{
    if (unit == m_overrideUnit)
        return;
    m_overrideUnit = unit;
    emit overrideUnitChanged();
    emit unitChanged();
}

QString MeasurementFunctionModel::value()
{
    if (m_valueStale)
        evaluate();
    switch (m_record.value.type) {
    case SMeasVar::Boolean: return m_record.value.boolValue ? tr("True") : tr("False");
    // Six significant digits, with an exponent where that is shorter: 1234567 reads "1.23457e+06".
    case SMeasVar::Number: return QStringLiteral("%1").arg(m_record.value.value, 0, 'g', 6);
    default: return tr("Undefined");
    }
}

bool MeasurementFunctionModel::boolValue()
{
    if (m_valueStale)
        evaluate();
    switch (m_record.value.type) {
    case SMeasVar::Boolean: return m_record.value.boolValue != 0;
    // Any number not practically zero is true, negative ones included; NaN fails the comparison
    // and reads false.
    case SMeasVar::Number: return std::fabs(m_record.value.value) > 1e-100;
    default: return false;
    }
}

bool MeasurementFunctionModel::hasValue()
{
    if (m_valueStale)
        evaluate();
    return m_record.value.type != SMeasVar::Undefined;
}

double MeasurementFunctionModel::doubleValue()
{
    if (m_valueStale)
        evaluate();
    switch (m_record.value.type) {
    case SMeasVar::Boolean: return m_record.value.boolValue ? 1.0 : 0.0;
    case SMeasVar::Number: return m_record.value.value;
    // An undefined value reads the same as a real zero; `hasValue()` tells them apart.
    default: return 0.0;
    }
}

void MeasurementFunctionModel::update()
{
    // Several changes in a row give one signal: while the flag is set, further calls return here.
    if (m_valueStale)
        return;
    m_valueStale = true;
    emit valueChanged();
}

void MeasurementFunctionModel::invalidate()
{
    if (!m_record.valid)
        return;
    // Cleared before the signals, so a handler that calls back in returns at the check above. The
    // old value is still in place during the first two signals.
    m_record.valid = false;
    emit validChanged();
    emit invalidated();
    if (m_record.value.type != SMeasVar::Undefined) {
        m_record.value = SMeasVar();
        emit valueChanged();
    }
}

bool MeasurementFunctionModel::GetAllReferencedFuncs(QList<MeasurementFunctionModel*>& list)
{
    return m_registry->CollectReferencedFunctions(list, this, true, false, true);
}

bool MeasurementFunctionModel::GetDirectReferencedFuncs(QList<MeasurementFunctionModel*>& list)
{
    return m_registry->CollectReferencedFunctions(list, this, true, false, false);
}

QVariantList MeasurementFunctionModel::getReferencedFuncs()
{
    QList<MeasurementFunctionModel*> list;
    QVariantList result;
    // A failed collection gives an empty list, even if some functions had been gathered, so
    // callers cannot tell it from having no references.
    if (!GetAllReferencedFuncs(list))
        return result;
    for (MeasurementFunctionModel* func : list)
        result.append(QVariant::fromValue(func));
    return result;
}

QStringList MeasurementFunctionModel::getFunctionDependenciesNames(bool all)
{
    return m_registry->GetFunctionDependenciesNames(this, all);
}

TemporalPlotDataPtr MeasurementFunctionModel::CreateTemporalPlotData(MeasFuncAlign align)
{
    return m_registry->CreateTemporalPlotData(this, align);
}

#include "moc_MeasurementFunctionModel.cpp"
