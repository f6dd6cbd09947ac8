/*
 * Keeps the switches and actions the filter models share and routes filter changes by whether the
 * model has a parent. A setter stores and signals the new value first; a change for the filter
 * then goes to it directly or to the chain's worker. Moving and removing are left to the chain and
 * end without effect while there is none.
 */
#include "FilterModel.h"

#include "FilterChainModel.h"
#include "document/DocumentModelWorker.h"

#include <QLocale>

// The parameter has been moved from before the body runs, so the body reads m_filter. A null
// filter leaves an empty name and an inactive model.
FilterModel::FilterModel(FilterChainModel* parent, zvk::ir::IImageFilterPtr filter)
    : QObject(parent), m_chain(parent), m_filter(std::move(filter))
{
    if (m_filter) {
        m_name = QString::fromStdString(m_filter->name());
        m_active = m_filter->active();
    }
}

bool FilterModel::canConfigure() const { return false; }

QString FilterModel::configQml() const { return QString(); }

// The parent decides, not m_chain, because m_chain keeps its old value when the parent is cleared.
FilterChainModel* FilterModel::filterChain() const { return isDetached() ? nullptr : m_chain; }

void FilterModel::attachToChain(FilterChainModel* chain)
{
    m_chain = chain;
    setParent(chain);
}

DocumentModelWorker* FilterModel::worker() const
{
    FilterChainModel* chain = filterChain();
    return chain ? chain->worker() : nullptr;
}

void FilterModel::setActive(bool value)
{
    if (m_active == value)
        return;
    // Stored before the signal, so a handler that writes the same value back is stopped by the
    // check above.
    m_active = value;
    emit activeChanged();
    if (!m_filter)
        return;
    if (isDetached()) {
        m_filter->setActive(value);
        return;
    }
    // The chain's own flag follows at once; the worker's answer comes after its re-render.
    if (FilterChainModel* chain = filterChain())
        chain->updateAtLeastOneFilterInChainIsActive();
    if (DocumentModelWorker* w = worker())
        w->SetFilterActive(m_filter, value);
}

void FilterModel::setConfigVisible(bool value)
{
    if (m_configVisible == value)
        return;
    m_configVisible = value;
    emit configVisibleChanged();
}

void FilterModel::setCanMoveUp(bool value)
{
    if (m_canMoveUp == value)
        return;
    m_canMoveUp = value;
    emit canMoveUpChanged();
}

void FilterModel::setCanMoveDown(bool value)
{
    if (m_canMoveDown == value)
        return;
    m_canMoveDown = value;
    emit canMoveDownChanged();
}

void FilterModel::moveUp()
{
    if (FilterChainModel* chain = filterChain())
        chain->moveFilter(this, -1);
}

void FilterModel::moveDown()
{
    if (FilterChainModel* chain = filterChain())
        chain->moveFilter(this, +1);
}

void FilterModel::remove()
{
    if (FilterChainModel* chain = filterChain())
        chain->removeFilter(this);
}

void FilterModel::reset()
{
    if (!m_filter)
        return;
    // The call holds its own shared reference instead of this model, which may be deleted before
    // the worker runs it.
    zvk::ir::IImageFilterPtr filter = m_filter;
    runOnFilter([filter] { filter->Reset(); });
}

QString FilterModel::safeConvertFloatToLocaleString(double num, uint precision)
{
    QLocale locale = QLocale::system();
    // Without this option 1234.5 could come out as "1,234.5".
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    return locale.toString(num, 'f', static_cast<int>(precision));
}

void FilterModel::runOnFilter(zvk::delegate<void()> call)
{
    if (isDetached()) {
        call();
        return;
    }
    // Attached but without a worker, the call is dropped.
    if (DocumentModelWorker* w = worker())
        w->SetFilterSettings(std::move(call));
}

#include "moc_FilterModel.cpp"
