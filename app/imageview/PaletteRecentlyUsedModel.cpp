/*
 * Keeps a short list of wrappers borrowed from the palette categories. Stored names are resolved
 * to wrappers at construction, so the categories must be filled before that. Picks then reorder
 * the list, and saving turns the wrappers back into names.
 */
#include "PaletteRecentlyUsedModel.h"

#include "imageview/PaletteCategory.h"
#include "settings/AppSettingsModel.h"
#include "toolkit/ObjectListModel.h"

PaletteRecentlyUsedModel::PaletteRecentlyUsedModel(QObject* parent)
    : PaletteRecentlyUsedModel(nullptr, QStringList(), nullptr, parent)
{
}

PaletteRecentlyUsedModel::PaletteRecentlyUsedModel(AppSettingsModel* settings, const QStringList& paletteNames,
    ObjectListModel* categories, QObject* parent)
    : QObject(parent), m_settings(settings), m_list(new NonOwningObjectListModel(this))
{
    Load(paletteNames, categories);
}

void PaletteRecentlyUsedModel::Load(const QStringList& paletteNames, ObjectListModel* categories)
{
    if (!m_settings || !categories)
        return;
    for (const QString& name : m_settings->loadRecentlyUsedPalettes()) {
        // The position links a name to its wrappers, so `paletteNames` must have the order the
        // categories were built from. Wrappers with index -1 never match, as negative positions
        // are skipped here.
        const int index = static_cast<int>(paletteNames.indexOf(name));
        if (index < 0)
            continue;
        // Every wrapper of that palette comes in: two user palettes of one name share it.
        for (const PaletteCategory* category : categories->toList<PaletteCategory>()) {
            for (PaletteWrapper* wrapper : category->paletteWrapperListModel()->toList<PaletteWrapper>()) {
                if (wrapper->originalIndex() == index)
                    m_list->append(wrapper);
            }
        }
    }
}

void PaletteRecentlyUsedModel::addAsMostRecent(PaletteWrapper* pw)
{
    if (!pw)
        return;
    const int at = m_list->indexOf(pw);
    if (at >= 0) {
        m_list->move(at, 0);
        return;
    }
    // With A, B, C, D listed, picking E detaches D at position 3 and leaves E, A, B, C. Detaching
    // comes first, so the list does not grow to five.
    if (m_list->size() == 4)
        m_list->detachAt(3);
    m_list->prepend(pw);
}

void PaletteRecentlyUsedModel::saveToAppSettings()
{
    if (!m_settings)
        return;
    QStringList names;
    for (const PaletteWrapper* wrapper : m_list->toList<PaletteWrapper>()) {
        if (wrapper && !wrapper->internalName().isEmpty())
            names.append(wrapper->internalName());
    }
    m_settings->saveRecentlyUsedPalettes(names);
}

#include "moc_PaletteRecentlyUsedModel.cpp"
