/*
 * Edits the list of selected names and has the derived filter republish its output after each
 * change. A pending flag, true at first, makes an input's first update select every row. Any
 * explicit edit clears it, so later updates only rebuild.
 */
#include "NameSelectionFilter.h"

void NameSelectionFilter::setFilter(const QStringList& names)
{
    m_filter = names;
    m_resetPending = false;
    Rebuild();
    emit filterChanged();
}

void NameSelectionFilter::resetFilter()
{
    // Checked first because selectAll without an input would empty the selection instead of
    // waiting.
    if (!hasInput()) {
        m_resetPending = true;
        return;
    }
    m_resetPending = false;
    selectAll();
}

void NameSelectionFilter::addToFilter(const QString& name)
{
    m_resetPending = false;
    if (m_filter.contains(name))
        return;
    m_filter.append(name);
    emit filterChanged();
    Rebuild();
}

void NameSelectionFilter::removeFromFilter(const QString& name)
{
    m_resetPending = false;
    // Drops one entry only: with A, B, A stored, removing A leaves B, A and the row named A still
    // shows.
    if (!m_filter.removeOne(name))
        return;
    emit filterChanged();
    Rebuild();
}

bool NameSelectionFilter::isInFilter(const QString& name) const
{
    return m_filter.contains(name);
}

void NameSelectionFilter::selectAll()
{
    m_resetPending = false;
    m_filter = hasInput() ? inputNames() : QStringList();
    emit filterChanged();
    Rebuild();
}

void NameSelectionFilter::unselectAll()
{
    m_resetPending = false;
    m_filter.clear();
    emit filterChanged();
    Rebuild();
}

void NameSelectionFilter::updatedInput()
{
    if (hasInput() && m_resetPending)
        resetFilter();
    else
        Rebuild();
}

void NameSelectionFilter::destroyedInput()
{
    // The input is going away: only forget it; the output keeps the rows it shows.
    ForgetInput();
    disconnect(m_updatedConnection);
    disconnect(m_destroyedConnection);
    emit inputChanged();
}

#include "moc_NameSelectionFilter.cpp"
