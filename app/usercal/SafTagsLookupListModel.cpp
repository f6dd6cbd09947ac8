/*
 * Splits the dictionary into two lists of definitions and answers lookups by row in either of
 * them. Definitions are made once in the constructor; typing a filter only refills the two
 * borrowed lists with pointers to them. Concrete tag names go first through the dictionary's own
 * matching, and the definition found is then located by name, because the split gives rows that
 * differ from dictionary indices.
 */
#include "SafTagsLookupListModel.h"

#include "SafTagLookupModel.h"

SafTagsLookupListModel::SafTagsLookupListModel(QObject* parent)
    : QObject(parent),
      m_dictionary(*zvk::GetTagFile()),
      m_allPresets(new ObjectListModel(true, this)),
      m_specPreset(new ObjectListModel(true, this)),
      m_allFiltered(new ObjectListModel(false, this)),
      m_specFiltered(new ObjectListModel(false, this))
{
    // Both lists keep the dictionary's order among their own definitions.
    for (unsigned i = 0; i < m_dictionary.nTagEntries(); ++i) {
        auto* definition = new SafTagLookupModel(this, m_dictionary[i]);
        (definition->hasSubFrameParam() ? m_specPreset : m_allPresets)->append(definition);
    }
}

SafTagsLookupListModel::~SafTagsLookupListModel()
{
    // The filtered lists borrow; the definition lists delete, before the QObject children go.
    m_allFiltered->detachAll();
    m_specFiltered->detachAll();
    m_allPresets->removeAll();
    m_specPreset->removeAll();
}

void SafTagsLookupListModel::setFilterText(const QString& text)
{
    if (text == m_filterText)
        return;
    m_filterText = text;
    // Filtering comes before the signal, so a handler already finds the lists matching the new
    // text.
    filter();
    emit filterChanged();
}

void SafTagsLookupListModel::filter()
{
    // Detached rather than removed, since the definitions still belong to the unfiltered lists.
    m_allFiltered->detachAll();
    m_specFiltered->detachAll();
    if (m_filterText.isEmpty())
        return;
    const QString f = m_filterText.toLower();
    // With "ih" only name prefixes count; with "iho" a description containing those letters passes
    // too.
    const auto pass = [&f](ObjectListModel* from, ObjectListModel* to) {
        for (SafTagLookupModel* definition : from->toList<SafTagLookupModel>()) {
            if (definition->name().toLower().startsWith(f) ||
                (f.size() > 2 && definition->description().toLower().contains(f)))
                to->append(definition);
        }
    };
    pass(m_allPresets, m_allFiltered);
    pass(m_specPreset, m_specFiltered);
}

int SafTagsLookupListModel::findIndexByName(const QString& name, bool useAllPresetsTagList) const
{
    const ObjectListModel* list = useAllPresetsTagList ? m_allPresets : m_specPreset;
    for (int i = 0; i < list->size(); ++i)
        if (static_cast<SafTagLookupModel*>(list->at(i))->name() == name)
            return i;
    return -1;
}

int SafTagsLookupListModel::findTagIndexInBifurcatedList(const QString& bakedInTag, bool allPresets) const
{
    // Also -1 when the matched definition sits in the other list: one with a "Sub-Frame" parameter
    // is not found with allPresets true.
    unsigned index = 0;
    if (!m_dictionary.FindTag(bakedInTag.toStdString(), index))
        return -1;
    return findIndexByName(QString::fromStdString(m_dictionary[index].GetName()), allPresets);
}

QStringList SafTagsLookupListModel::getParamValuesInTag(const QString& bakedInTag) const
{
    const std::string name = bakedInTag.toStdString();
    unsigned index = 0;
    std::vector<int> values;
    // FindTag must run first, as it supplies the index GetVars needs; if either fails, the result
    // is empty.
    if (!m_dictionary.FindTag(name, index) || !m_dictionary.GetVars(name, index, values))
        return {};
    QStringList result;
    for (const int value : values)
        result.append(QString::number(value));
    return result;
}
