/*
 * Checks the palette model's cursor, with a signal spy counting currentIndexChanged. Both tests
 * start from a fresh model, whose index is -1 and colour black until the first step or set.
 */
#include "toolkit/ColorBlindSafePaletteModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Lower case, as QColor::name() writes them; that name leaves out alpha, so the loop checks alpha
// separately.
const QStringList kColours = {"#006ddb", "#920000", "#490092", "#924900", "#b66dff", "#db6d00", "#6db6ff",
    "#24ff24", "#8fa9c4", "#ffb6db"};

TEST(ColorBlindSafePaletteModel, CursorStepsThroughTheTenColoursAndWraps)
{
    ColorBlindSafePaletteModel model;
    QSignalSpy index(&model, &ColorBlindSafePaletteModel::currentIndexChanged);
    ASSERT_EQ(model.colorList().size(), 10);
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(model.colorList().at(i).name(), kColours.at(i));
        EXPECT_EQ(model.colorList().at(i).alpha(), 255);
    }
    EXPECT_EQ(model.currentIndex(), -1);
    EXPECT_EQ(model.currentColor(), QColor(Qt::black));

    // The first step moves the cursor from -1 to 0 without a signal.
    EXPECT_EQ(model.getNextColor().name(), kColours.at(0));
    EXPECT_EQ(model.currentIndex(), 0);
    EXPECT_EQ(index.size(), 0);

    model.resetIndex();
    QStringList got;
    for (int i = 0; i < 11; ++i)
        got << model.getNextColor().name();
    EXPECT_EQ(got, kColours + QStringList{kColours.at(0)});
}

TEST(ColorBlindSafePaletteModel, IndexAccessWrapsAndResetAlwaysSignals)
{
    ColorBlindSafePaletteModel model;
    QSignalSpy index(&model, &ColorBlindSafePaletteModel::currentIndexChanged);
    // Reading by index wraps both ways, 23 to 3 and -1 to 9, and leaves the cursor at -1.
    EXPECT_EQ(model.getByWrappingIndex(10).name(), kColours.at(0));
    EXPECT_EQ(model.getByWrappingIndex(23).name(), kColours.at(3));
    EXPECT_EQ(model.getByWrappingIndex(-1).name(), kColours.at(9));
    EXPECT_EQ(model.currentIndex(), -1);

    model.setCurrentIndex(12);
    EXPECT_EQ(model.currentColor().name(), kColours.at(2));
    model.setCurrentIndex(12);
    EXPECT_EQ(index.size(), 1);

    // A reset signals even when the index is already reset: one signal from setCurrentIndex and
    // two from here make three.
    model.resetIndex();
    model.resetIndex();
    EXPECT_EQ(index.size(), 3);
}

}  // namespace
