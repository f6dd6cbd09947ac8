/*
 * Sorts the available palettes into named categories for display. A fixed table gives the built-in
 * categories and their readable names; palettes it does not mention are gathered in a user
 * category. Each palette is wrapped with its position in the given name list, which leads back
 * from a category entry to the original palette. The wrappers hold positions, so the categories
 * have to be built again when that list changes.
 */
#include "PaletteCategory.h"

#include "toolkit/ObjectListModel.h"

#include <QSet>

#include <initializer_list>

PaletteWrapper::PaletteWrapper(int originalIndex, const QString& internalName, const QString& readableName,
    bool deliveredWithApp, QObject* parent)
    : QObject(parent),
      m_originalIndex(originalIndex),
      m_internalName(internalName),
      m_readableName(readableName),
      m_deliveredWithApp(deliveredWithApp)
{
}

PaletteCategory::PaletteCategory(const QString& name, bool deliveredWithApp, QObject* parent)
    : QObject(parent), m_name(name), m_wrappers(new ObjectListModel(true, this)), m_deliveredWithApp(deliveredWithApp)
{
}

void PaletteCategory::setName(const QString& name)
{
    if (name == m_name)
        return;
    m_name = name;
    emit nameChanged();
}

namespace {

// The internal name has to match the palette name exactly, while the readable one is display text:
// "Neon Sin" is shown as "Neon". If the internal name no longer matches, the fixed row gets index
// -1 and the palette turns up among the user palettes.
struct SFixedRow {
    const char* internalName;
    const char* readableName;
};

// The initializer_list does not own its rows. They last here because the table is
// brace-initialized with static lifetime.
struct SFixedCategory {
    const char* title;
    std::initializer_list<SFixedRow> rows;
};

// Titles are marked here and translated where the categories are made.
const SFixedCategory kFixedCategories[] = {
    {QT_TRANSLATE_NOOP("PaletteHelper", "Standard - Recognizable Warm and Cold"),
        {{"1234", "1234"}, {"12345", "12345"}, {"Arctic", "Arctic"}, {"Flames", "Flames"}, {"Lava", "Lava"},
            {"Ironbow", "Ironbow"}, {"Blue Lila Flame", "Blue Lila Flame"}, {"Greyred", "Greyred"}}},
    {QT_TRANSLATE_NOOP("PaletteHelper", "Rainbows - Boosts Contrast and Details"),
        {{"Rainbow", "Rainbow"}, {"Rainbow HC", "Rainbow High Contrast"}, {"Double Rainbow", "Double Rainbow"},
            {"Triple Rainbow", "Triple Rainbow"}, {"Neon Sin", "Neon"}}},
    {QT_TRANSLATE_NOOP("PaletteHelper", "Color Wheels - Boosts Contrast and Details"),
        {{"Color Wheel 6", "Color Wheel 6"}, {"Color Wheel 12", "Color Wheel 12"},
            {"Color Wheel 26", "Color Wheel 26"}}},
    {QT_TRANSLATE_NOOP("PaletteHelper", "Graded Fire - Focus on Warm Areas"),
        {{"QL White Hot", "Graded Fire White Hot"}, {"QL Black Hot", "Graded Fire Black Hot"},
            {"Fire and Ice", "Fire and Ice"}}},
    {QT_TRANSLATE_NOOP("PaletteHelper", "Desaturated - Keeps Contrast of Small Features"),
        {{"Grayscale", "Grayscale (White Hot)"}, {"BlackHot", "Black Hot"}}},
};

// A palette missing from the list is still added, with original index -1, so users of the wrapper
// have to expect that value. For a repeated name the first position is taken.
void AddWrapper(PaletteCategory* category, const QStringList& paletteNames, const QString& internalName,
    const QString& readableName)
{
    const int index = static_cast<int>(paletteNames.indexOf(internalName));
    category->paletteWrapperListModel()->append(
        new PaletteWrapper(index, internalName, readableName, true, category->paletteWrapperListModel()));
}

}  // namespace

void PaletteHelper::buildCategories(ObjectListModel* categories, const QStringList& paletteNames)
{
    if (!categories)
        return;
    // Emptied first, so a repeated call replaces the categories instead of adding to them.
    categories->removeAll();
    QSet<QString> known;
    // This category gets no wrappers here; it holds the first place in the list with its name
    // alone.
    categories->append(new PaletteCategory(tr("All"), true, categories));
    for (const SFixedCategory& fixed : kFixedCategories) {
        // The titles are marked with the context PaletteHelper, so they have to be translated by
        // the tr of this class to be found.
        auto* category = new PaletteCategory(tr(fixed.title), true, categories);
        for (const SFixedRow& row : fixed.rows) {
            const QString internalName = QString::fromUtf8(row.internalName);
            AddWrapper(category, paletteNames, internalName, QString::fromUtf8(row.readableName));
            // Remembered even if the palette is absent; the set only keeps fixed names out of the
            // user category.
            known.insert(internalName);
        }
        // Appended once filled, so the list never shows a fixed category half built.
        categories->append(category);
    }
    PaletteCategory* user = nullptr;
    for (const QString& name : paletteNames) {
        if (known.contains(name))
            continue;
        // Made at the first unknown name, so without user palettes there is no empty category at
        // the end.
        if (!user)
            user = new PaletteCategory(tr("User Palettes"), true, categories);
        AddWrapper(user, paletteNames, name, name);
    }
    if (user)
        categories->append(user);
}

// Gives one name per category in list order, so a position here is also the position of the
// category. It is a snapshot: a later setName does not reach it. A null list gives an empty
// result.
QStringList PaletteHelper::buildCategoryStringList(ObjectListModel* categories)
{
    QStringList names;
    if (!categories)
        return names;
    for (const PaletteCategory* category : categories->toList<PaletteCategory>())
        names.append(category->name());
    return names;
}

#include "moc_PaletteCategory.cpp"
