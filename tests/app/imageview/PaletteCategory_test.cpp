/*
 * Checks how a list of palette names becomes categorised wrappers and how the recently used
 * palettes are kept. PaletteHelper::buildCategories fills an ObjectListModel with categories,
 * whose wrappers tie a readable name to an internal name and to an index in the name list.
 * PaletteRecentlyUsedModel then works with wrappers found in those categories, so they are built
 * before it. Its order goes through AppSettingsModel into QSettings, a store that outlasts a
 * single test, which is why the fixture clears the key on both sides of each test.
 */
#include "imageview/PaletteCategory.h"
#include "imageview/PaletteRecentlyUsedModel.h"

#include "settings/AppSettingsModel.h"
#include "toolkit/ObjectListModel.h"

#include <QSettings>

#include <gtest/gtest.h>

namespace {

// The titles the palette list gives the 21 built-in palettes, in its order.
const QStringList kBuiltIn = {"1234", "12345", "Arctic", "BlackHot", "Blue Lila Flame", "Color Wheel 12",
    "Color Wheel 26", "Color Wheel 6", "Double Rainbow", "Fire and Ice", "Flames", "Grayscale", "Greyred",
    "Ironbow", "Lava", "Neon Sin", "QL Black Hot", "QL White Hot", "Rainbow HC", "Rainbow", "Triple Rainbow"};

// The cast is unchecked, so the list passed in must hold PaletteCategory objects. A null entry
// gives an empty list, which lets callers loop without testing for it.
QList<PaletteWrapper*> Wrappers(ObjectListModel& categories, int category)
{
    auto* c = static_cast<PaletteCategory*>(categories.at(category));
    return c ? c->paletteWrapperListModel()->toList<PaletteWrapper>() : QList<PaletteWrapper*>();
}

// Searches by readable name, not by the internal name that is stored, and returns the first match
// in category order.
PaletteWrapper* Find(ObjectListModel& categories, const QString& readableName)
{
    for (int i = 0; i < categories.size(); ++i) {
        for (PaletteWrapper* w : Wrappers(categories, i)) {
            if (w->readableName() == readableName)
                return w;
        }
    }
    return nullptr;
}

TEST(PaletteCategoryTest, TheBuiltInPalettesFillTheFixedCategoriesOnly)
{
    ObjectListModel categories;
    PaletteHelper::buildCategories(&categories, kBuiltIn);
    EXPECT_EQ(PaletteHelper::buildCategoryStringList(&categories),
        (QStringList{"All", "Standard - Recognizable Warm and Cold", "Rainbows - Boosts Contrast and Details",
            "Color Wheels - Boosts Contrast and Details", "Graded Fire - Focus on Warm Areas",
            "Desaturated - Keeps Contrast of Small Features"}));
    // "All" gets no wrappers of its own, so the count below starts at category 1.
    EXPECT_TRUE(Wrappers(categories, 0).isEmpty());
    int rows = 0;
    for (int i = 1; i < categories.size(); ++i) {
        for (const PaletteWrapper* w : Wrappers(categories, i)) {
            ++rows;
            EXPECT_EQ(w->originalIndex(), kBuiltIn.indexOf(w->internalName())) << w->internalName().toStdString();
            EXPECT_TRUE(w->deliveredWithApp());
        }
    }
    // The total catches a palette that was dropped or listed twice, which the checks on single
    // rows would let through.
    EXPECT_EQ(rows, 21);
    // Readable and internal names may differ, and the index belongs to the internal one:
    // "Grayscale (White Hot)" is "Grayscale", entry 11 of the list.
    EXPECT_EQ(Find(categories, "Rainbow High Contrast")->internalName(), "Rainbow HC");
    EXPECT_EQ(Find(categories, "Neon")->internalName(), "Neon Sin");
    EXPECT_EQ(Find(categories, "Grayscale (White Hot)")->originalIndex(), 11);

    // Building again replaces the categories rather than adding to them.
    PaletteHelper::buildCategories(&categories, kBuiltIn);
    EXPECT_EQ(categories.size(), 6);
}

TEST(PaletteCategoryTest, UserPalettesAndMissingBuiltInsKeepTheirPlaces)
{
    QStringList names = kBuiltIn;
    names.removeAll("Rainbow HC");
    // With "Rainbow HC" gone, 20 names remain at 0 to 19, so these three land at 20, 21 and 22.
    names << "Sunset" << "Rainbow" << "Sunset";
    ObjectListModel categories;
    PaletteHelper::buildCategories(&categories, names);
    ASSERT_EQ(categories.size(), 7);
    EXPECT_EQ(PaletteHelper::buildCategoryStringList(&categories).last(), "User Palettes");
    // A missing built-in still shows; a user palette named like a built-in maps to it.
    EXPECT_EQ(Find(categories, "Rainbow High Contrast")->originalIndex(), -1);
    // The first match counts: the built-in sits at 18 after the removal, and the added "Rainbow"
    // at 21 gets no row among the user palettes.
    EXPECT_EQ(Find(categories, "Rainbow")->originalIndex(), names.indexOf("Rainbow"));
    // The fixed categories take 0 to 5. Equal user names get a row each, yet both rows carry the
    // index of the first "Sunset", 20.
    const QList<PaletteWrapper*> user = Wrappers(categories, 6);
    ASSERT_EQ(user.size(), 2);
    for (const PaletteWrapper* w : user) {
        EXPECT_EQ(w->internalName(), "Sunset");
        EXPECT_EQ(w->originalIndex(), 20);
        EXPECT_TRUE(w->deliveredWithApp());
    }
}

// Gives each test an empty stored list and categories that include two user palettes of the same
// name. The members are initialised before the constructor body runs, so names already holds the
// built-ins when the body extends it and builds from it.
class PaletteRecentlyUsedModelTest : public testing::Test {
protected:
    PaletteRecentlyUsedModelTest()
    {
        QSettings().remove("recentlyUsedPalettes");
        names << "Sunset" << "Sunset";
        PaletteHelper::buildCategories(&categories, names);
    }
    ~PaletteRecentlyUsedModelTest() override { QSettings().remove("recentlyUsedPalettes"); }

    QStringList Listed(const PaletteRecentlyUsedModel& model) const
    {
        QStringList result;
        for (const PaletteWrapper* w : model.lastFourPalettesListModel()->toList<PaletteWrapper>())
            result << w->readableName();
        return result;
    }

    AppSettingsModel settings;
    QStringList names = kBuiltIn;
    ObjectListModel categories;
};

TEST_F(PaletteRecentlyUsedModelTest, PicksKeepTheFourMostRecentAndSurviveARestart)
{
    {
        PaletteRecentlyUsedModel model(&settings, names, &categories, nullptr);
        EXPECT_EQ(model.lastFourPalettesListModel()->size(), 0);
        // Five picks into a list of four: the newest goes to the front and "Arctic", the oldest,
        // drops out.
        for (const char* name : {"Arctic", "Lava", "Neon", "Black Hot", "Flames"})
            model.addAsMostRecent(Find(categories, name));
        EXPECT_EQ(Listed(model), (QStringList{"Flames", "Black Hot", "Neon", "Lava"}));
        // Picking a listed palette moves it to the front without a second entry, so nothing drops
        // out here.
        model.addAsMostRecent(Find(categories, "Neon"));
        EXPECT_EQ(Listed(model), (QStringList{"Neon", "Flames", "Black Hot", "Lava"}));
        model.saveToAppSettings();
        // Taking wrappers out never deletes them: the categories still hold all of them.
        EXPECT_NE(Find(categories, "Arctic"), nullptr);
    }
    // Internal names are stored, so "Black Hot" is saved as "BlackHot" and turned back into its
    // wrapper on loading.
    EXPECT_EQ(settings.loadRecentlyUsedPalettes(), (QStringList{"Neon Sin", "Flames", "BlackHot", "Lava"}));
    PaletteRecentlyUsedModel restarted(&settings, names, &categories, nullptr);
    EXPECT_EQ(Listed(restarted), (QStringList{"Neon", "Flames", "Black Hot", "Lava"}));
}

TEST_F(PaletteRecentlyUsedModelTest, StoredNamesThatAreNoLongerPalettesAreSkipped)
{
    settings.saveRecentlyUsedPalettes({"Gone", "Lava", "", "Sunset", "Arctic", "Ironbow", "Flames", "Rainbow"});
    PaletteRecentlyUsedModel model(&settings, names, &categories, nullptr);
    // Both wrappers of the shared user name come in; a longer list is not trimmed.
    EXPECT_EQ(Listed(model), (QStringList{"Lava", "Sunset", "Sunset", "Arctic", "Ironbow", "Flames", "Rainbow"}));
    // Seven entries become eight: a pick does not cut an overlong list back to four.
    model.addAsMostRecent(Find(categories, "Neon"));
    EXPECT_EQ(model.lastFourPalettesListModel()->size(), 8);
    model.saveToAppSettings();
    EXPECT_EQ(settings.loadRecentlyUsedPalettes(),
        (QStringList{"Neon Sin", "Lava", "Sunset", "Sunset", "Arctic", "Ironbow", "Flames", "Rainbow"}));
}

TEST_F(PaletteRecentlyUsedModelTest, AMissingOrHugeStoredArrayGivesABoundedList)
{
    PaletteRecentlyUsedModel empty(&settings, names, &categories, nullptr);
    EXPECT_EQ(empty.lastFourPalettesListModel()->size(), 0);
    {
        QSettings raw;
        // QSettings keeps an array as a size key plus entries numbered from 1. This size claims
        // two billion entries while only the first exists, so the list must not grow to the
        // claimed length.
        raw.setValue("recentlyUsedPalettes/size", 2000000000);
        raw.setValue("recentlyUsedPalettes/1/internalName", "Lava");
    }
    PaletteRecentlyUsedModel damaged(&settings, names, &categories, nullptr);
    EXPECT_EQ(Listed(damaged), QStringList{"Lava"});
}

}  // namespace
