/*
 * Keeps the display state of a measurement function and of its start and stop conditions, and
 * announces changes through Qt signals. Setters compare first, store next and emit last, so an
 * unchanged value causes no signal and a handler reads the new one. The two larger models bring
 * their condition state to its initial values from their constructors, while the two condition
 * models just keep what they are given.
 */
#include "functions/FunctionViewModel.h"

#include "document/DocumentModel.h"
#include "functions/MeasurementFunctionModel.h"

#include <QCoreApplication>

FunctionViewModel::FunctionViewModel(MeasurementFunctionModel* func, const QList<DocumentModel*>& documents,
    QObject* parent)
    : QObject(parent), m_conditionListModel(true, this), m_func(func)
{
    QList<DocumentModel*> live;
    for (DocumentModel* document : documents) {
        // The null test must come first, since isLive is called through the pointer.
        if (document && document->isLive())
            live.append(document);
    }
    updateConditions(live);
}

MeasurementFunctionModel* FunctionViewModel::func() const
{
    return m_func;
}

void FunctionViewModel::setFunc(MeasurementFunctionModel* func)
{
    // Pointers are compared, so setting the same function again emits nothing even if its contents
    // have changed.
    if (func == m_func)
        return;
    m_func = func;
    emit funcChanged();
}

void FunctionViewModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

void FunctionViewModel::updateConditions(const QList<DocumentModel*>&)
{
    // All condition state is reset before the first signal, so a handler of any of the three never
    // sees a mix of old and new values.
    m_usedAsStartCondition = false;
    m_usedAsStopCondition = false;
    m_conditionListModel.removeAll();
    m_dependentCamerasStringList.clear();
    emit usedAsStartConditionChanged();
    emit usedAsStopConditionChanged();
    emit dependentCamerasStringListChanged();
}

FunctionConditionsModel::FunctionConditionsModel(MeasurementFunctionModel* func,
    const QList<DocumentModel*>& documents, QObject* parent)
    : QObject(parent), m_conditionBreakoutListModel(true, this), m_func(func), m_documents(documents)
{
    updateFromDocModels();
}

void FunctionConditionsModel::setExpanded(bool expanded)
{
    if (expanded == m_expanded)
        return;
    m_expanded = expanded;
    emit expandedChanged();
}

void FunctionConditionsModel::updateFromDocModels()
{
    m_usedAsStartCondition = false;
    m_usedAsStopCondition = false;
}

FunctionConditionModel::FunctionConditionModel(const QString& cameraIdentity, bool isStart, bool isStop,
    bool inverted, QObject* parent)
    : QObject(parent), m_cameraIdentity(cameraIdentity), m_isStartCondition(isStart), m_isStopCondition(isStop),
      m_inverted(inverted)
{
}

FunctionConditionModelToo::FunctionConditionModelToo(DocumentModel* document, bool isStart, bool isStop,
    bool inverted, QObject* parent)
    : QObject(parent), m_docModel(document), m_isStartCondition(isStart), m_isStopCondition(isStop),
      m_inverted(inverted)
{
}

QString FunctionConditionModelToo::cameraIdentity()
{
    // The lookup runs on every call, so the word follows the translators installed at that moment.
    // The last argument tells translators what the word stands for.
    return QCoreApplication::translate("FunctionConditionModelToo", "Unknown", "Camera identity");
}

#include "moc_FunctionViewModel.cpp"
