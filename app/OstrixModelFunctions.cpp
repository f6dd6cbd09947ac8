// The rows of the functions module, one per measurement function, in the order the user
// arranged them.

#include "OstrixModel.h"

#include "document/DocumentModel.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasurementFunctionModel.h"

QList<DocumentModel*> OstrixModel::openDocuments() const
{
    return m_documents.toList<DocumentModel>();
}

FunctionViewModel* OstrixModel::createFunctionViewModelFromFunc(MeasurementFunctionModel* function)
{
    if (!function)
        return nullptr;
    // The row starts with the documents open at this moment and has no QObject parent.
    auto* row = new FunctionViewModel(function, openDocuments(), nullptr);
    m_functionViews.push_back(row);
    return row;
}

FunctionViewModel* OstrixModel::createFunctionViewModel(const QString& name, const QColor& colour,
    const QString& expression, zvk::StandardUnit unit)
{
    // A null from a refused name passes straight through, so no row is added for it.
    return createFunctionViewModelFromFunc(m_measurementFunctions->createFunction(name, colour, expression, unit));
}

void OstrixModel::removeFunctionViewModel(FunctionViewModel* row)
{
    if (!row || !m_functionViews.contains(row))
        return;
    // Read before the row is detached, because `setFunc(nullptr)` clears the link. The function
    // itself goes last, when the row no longer refers to it.
    MeasurementFunctionModel* function = row->func();
    row->setFunc(nullptr);
    row->conditionListModel()->removeAll();
    m_functionViews.remove(row);
    if (function)
        m_measurementFunctions->removeFunction(function);
}

void OstrixModel::removeAllFunctionViewModels()
{
    // Every row is detached and its conditions emptied before the list is cleared; the functions
    // go last, so no row still points to one being removed.
    for (auto* row : m_functionViews.toList<FunctionViewModel>()) {
        row->setFunc(nullptr);
        row->conditionListModel()->removeAll();
    }
    m_functionViews.removeAll();
    m_measurementFunctions->removeAllFunctions();
}
