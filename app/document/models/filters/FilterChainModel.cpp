/*
 * Keeps the list of filter models in step with the filter chain that the worker runs. A user's
 * edit changes the list first, then posts the matching request, and then signals the change. The
 * restored chain comes the other way: the worker's report rebuilds the list and posts nothing.
 * Edits that add, remove or reorder rows also refresh the models' move flags where rows remain,
 * and those that change which filters are listed rescan for an active one.
 */
#include "FilterChainModel.h"

#include "FilterModels.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "zvk/Log.h"

#include <QJSEngine>

#include <string>
#include <vector>

using namespace zvk::ir;

FilterChainModel::FilterChainModel(DocumentModel* parent) : QObject(parent), m_document(parent), m_filters(this)
{
    if (DocumentModelWorker* w = worker()) {
        connect(w, &DocumentModelWorker::initFilterChain, this, &FilterChainModel::initFilterChainWorker);
        connect(w, &DocumentModelWorker::filtersActiveChanged, this, &FilterChainModel::filtersActiveChangedWorker);
    }

    std::vector<std::string> names;
    GetImageFilterNames(names);
    for (const std::string& name : names)
        m_filterNames.append(QString::fromStdString(name));
    emit filterNamesChanged();

    // The list is a member of this object, so the QML engine must never take it over and delete it
    // when collecting garbage.
    QJSEngine::setObjectOwnership(&m_filters, QJSEngine::CppOwnership);
}

// Looked up anew on each call, and null without a document; callers test the result before
// posting.
DocumentModelWorker* FilterChainModel::worker() const
{
    return m_document ? m_document->worker() : nullptr;
}

FilterModel* FilterChainModel::CreateFilterModelForFilter(IImageFilterPtr filter)
{
    return CreateFilterModel(std::move(filter));
}

FilterModel* FilterChainModel::createFilter(const QString& name)
{
    IImageFilterPtr filter = CreateImageFilterByName(name.toUtf8().constData());
    if (!filter)
        return nullptr;
    return CreateFilterModelForFilter(filter);
}

FilterModel* FilterChainModel::createFilterByIndex(int index)
{
    // The index may come straight from QML, and `at` requires one inside the list.
    if (index < 0 || index >= m_filterNames.size())
        return nullptr;
    return createFilter(m_filterNames.at(index));
}

void FilterChainModel::addFilter(FilterModel* model)
{
    if (!model)
        return;
    // A parent marks a model as already owned, so this check keeps one model from being listed,
    // and its filter from being posted, twice.
    if (model->parent()) {
        zvk::logger().WriteLine("Filter chain: refused to add a filter model that already has a parent");
        return;
    }
    // From here on the model belongs to the chain. Its own signal is emitted on its behalf, since
    // the caller may already show it as detached.
    model->attachToChain(this);
    emit model->isDetachedChanged();
    m_filters.append(model);
    refreshMoveFlags();
    if (DocumentModelWorker* w = worker())
        w->AddFilter(model->filter());
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();

    // Posted after the add, so the worker grabs from the filter once it is in the chain.
    auto* reference = qobject_cast<ReferenceFrameSubtractionFilterModel*>(model);
    // The request for an initial reference is used up here: clearing the flag after the grab keeps
    // it from being made a second time.
    if (reference && reference->grabInitialReference()) {
        reference->grabReference();
        reference->setGrabInitialReference(false);
    }
}

void FilterChainModel::removeFilter(FilterModel* model)
{
    const int index = model ? m_filters.indexOf(model) : -1;
    if (index < 0)
        return;
    // Takes a shared reference before the row goes, because removing the row gives up the model;
    // the request below then still has its filter.
    const IImageFilterPtr filter = model->filter();
    m_filters.removeAt(index);
    if (DocumentModelWorker* w = worker())
        w->RemoveFilter(filter);
    refreshMoveFlags();
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();
}

void FilterChainModel::removeAllFilters()
{
    DocumentModelWorker* w = worker();
    // Walks from the back so that removing a row never shifts the ones still to be visited. No
    // move flags need refreshing, as no row is left.
    for (int index = m_filters.size() - 1; index >= 0; --index) {
        // Posted before the row is removed, while the model can still be asked for its filter.
        if (FilterModel* model = modelAt(index); model && w)
            w->RemoveFilter(model->filter());
        m_filters.removeAt(index);
    }
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();
}

void FilterChainModel::moveFilter(FilterModel* model, int dir)
{
    const int index = model ? m_filters.indexOf(model) : -1;
    if (index < 0 || (dir != -1 && dir != 1))
        return;
    // In a chain of three, moving index 0 by -1 or index 2 by +1 would leave the list, so both
    // stop here before anything is changed or posted.
    if ((index == 0 && dir == -1) || (index == m_filters.size() - 1 && dir == 1))
        return;
    m_filters.move(index, index + dir);
    refreshMoveFlags();
    if (DocumentModelWorker* w = worker())
        w->MoveFilter(model->filter(), dir);
    emit filtersChanged();
}

void FilterChainModel::moveFilterByIndex(int fromIndex, int toIndex)
{
    const int size = m_filters.size();
    if (fromIndex < 0 || toIndex < 0 || fromIndex >= size || toIndex >= size || fromIndex == toIndex)
        return;
    // Moving 0 to 2 in A, B, C, D gives B, C, A, D: `toIndex` is the final row of the moved model.
    // The request carries positions instead of a filter, so it relies on the worker's chain having
    // the same order as this list had before the move.
    m_filters.move(fromIndex, toIndex);
    refreshMoveFlags();
    if (DocumentModelWorker* w = worker())
        w->MoveFilterByIndex(fromIndex, toIndex);
    emit filtersChanged();
}

void FilterChainModel::setEnabled(bool value)
{
    if (m_enabled == value)
        return;
    m_enabled = value;
    emit enabledChanged();
    if (DocumentModelWorker* w = worker())
        w->SetFiltersEnabled(value);
}

void FilterChainModel::initFilterChainWorker(bool enabled, QList<IImageFilterPtr> filters)
{
    // Stored directly and not through `setEnabled`, which would post the worker's own state back
    // to it.
    if (m_enabled != enabled) {
        m_enabled = enabled;
        emit enabledChanged();
    }
    m_filters.removeAll();
    for (const IImageFilterPtr& filter : filters) {
        if (!filter) {
            zvk::logger().WriteLine("Filter chain: the restored chain holds an empty filter; skipped");
            continue;
        }
        FilterModel* model = CreateFilterModelForFilter(filter);
        // Attached before being listed, as in `addFilter`, so every listed model already belongs
        // to this chain.
        model->attachToChain(this);
        m_filters.append(model);
    }
    refreshMoveFlags();
    emit filtersChanged();
    updateAtLeastOneFilterInChainIsActive();
}

void FilterChainModel::filtersActiveChangedWorker(bool value)
{
    if (m_filtersActive == value)
        return;
    m_filtersActive = value;
    emit filtersActiveChanged();
}

void FilterChainModel::updateAtLeastOneFilterInChainIsActive()
{
    bool found = false;
    // Stops at the first active model; an empty list leaves the flag false.
    for (int index = 0; index < m_filters.size() && !found; ++index) {
        FilterModel* model = modelAt(index);
        found = model && model->active();
    }
    m_atLeastOneFilterInChainIsActive = found;
    emit atLeastOneFilterInChainIsActiveChanged();
}

void FilterChainModel::refreshMoveFlags()
{
    const int last = m_filters.size() - 1;
    // With three rows the first can only move down, the middle one both ways and the last only up;
    // a single row gets neither flag. For an empty list `last` is -1 and the loop does not run.
    for (int index = 0; index <= last; ++index) {
        if (FilterModel* model = modelAt(index)) {
            model->setCanMoveUp(index > 0);
            model->setCanMoveDown(index < last);
        }
    }
}

FilterModel* FilterChainModel::modelAt(int index) const
{
    // The index must be a valid row. The cast gives null for an object that is no `FilterModel`,
    // which is why callers test the result.
    return qobject_cast<FilterModel*>(m_filters.at(index));
}

#include "moc_FilterChainModel.cpp"
