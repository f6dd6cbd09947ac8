/*
 * Checks that PaletteListModel offers the built-in palettes by position and by exact name, and
 * that instance() follows the lists that are alive. Constructing a list registers it and
 * destroying it may clear that registration, so each test keeps its lists local.
 */
#include "imageview/PaletteListModel.h"

#include "zvk/reduce/Palette.h"
#include "zvk/reduce/PaletteFile.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Reads the table up to the entry whose name is null, which marks its end.
QStringList builtinNames()
{
    QStringList names;
    for (const zvk::reduce::SBuiltinPalette* entry = zvk::reduce::builtinPalettes(); entry->name; ++entry)
        names.append(QString::fromUtf8(entry->name));
    return names;
}

TEST(PaletteListModelTest, HoldsEveryBuiltinPaletteInTableOrderTitledByName)
{
    PaletteListModel list;
    const QStringList expected = builtinNames();
    ASSERT_EQ(expected.size(), 21);
    EXPECT_EQ(list.paletteNames(), expected);
    ASSERT_EQ(list.count(), 21);
    for (int i = 0; i < list.count(); ++i) {
        const auto palette = list.at(i);
        ASSERT_TRUE(palette) << i;
        EXPECT_EQ(QString::fromStdString(palette->title()), expected.at(i)) << i;
    }
}

TEST(PaletteListModelTest, LooksUpByExactName)
{
    PaletteListModel list;
    const int grayscale = list.indexOf(QStringLiteral("Grayscale"));
    ASSERT_GE(grayscale, 0);
    EXPECT_EQ(list.paletteNames().at(grayscale), QStringLiteral("Grayscale"));
    EXPECT_EQ(list.at(grayscale)->title(), "Grayscale");
    // The title tag differs from the file's name for this one.
    EXPECT_GE(list.indexOf(QStringLiteral("Rainbow HC")), 0);

    // Case, a trailing space and the readable name all matter: nothing is trimmed, folded or
    // translated.
    for (const char* name : {"grayscale", "GRAYSCALE", "Grayscale ", "", "Rainbow High Contrast"})
        EXPECT_EQ(list.indexOf(QString::fromUtf8(name)), -1) << name;
}

TEST(PaletteListModelTest, OutOfRangeIndexesGiveNoPalette)
{
    PaletteListModel list;
    // Indexes run from 0 to count() - 1, so count() itself is the first one past the end.
    for (int index : {-1, -1000, list.count(), list.count() + 1})
        EXPECT_FALSE(list.at(index)) << index;
}

TEST(PaletteListModelTest, HandsOutTheListsOwnPaletteNotACopy)
{
    PaletteListModel list;
    const auto first = list.at(3);
    const auto second = list.at(3);
    EXPECT_EQ(first.data(), second.data());
    // Without this check, a list that returned one and the same palette for every index would
    // pass.
    EXPECT_NE(list.at(3).data(), list.at(4).data());
}

TEST(PaletteListModelTest, InstanceIsTheLatestLiveList)
{
    EXPECT_EQ(PaletteListModel::instance(), nullptr);
    {
        PaletteListModel first;
        EXPECT_EQ(PaletteListModel::instance(), &first);
        auto second = std::make_unique<PaletteListModel>();
        EXPECT_EQ(PaletteListModel::instance(), second.get());
        second.reset();
        // Destroying the registered list leaves no instance, even though first is still alive:
        // there is no fallback to an older list.
        EXPECT_EQ(PaletteListModel::instance(), nullptr);
    }
    {
        auto first = std::make_unique<PaletteListModel>();
        PaletteListModel second;
        // Destroying an older list leaves the newer one registered.
        first.reset();
        EXPECT_EQ(PaletteListModel::instance(), &second);
    }
    EXPECT_EQ(PaletteListModel::instance(), nullptr);
}

}  // namespace
