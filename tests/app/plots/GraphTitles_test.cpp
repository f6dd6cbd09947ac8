// How a y-axis title is fitted to a plot's height: the size and lines chosen for a table of
// rooms, measured with the same fonts, and the x labels shrunk to leave the titles their room.

#include "plots/GraphTitles.h"

#include <QFont>
#include <QFontMetricsF>

#include <gtest/gtest.h>

namespace {

QFont TitleFontOf(int pixels)
{
    QFont font;
    font.setWeight(QFont::DemiBold);
    font.setPixelSize(pixels);
    return font;
}

double AdvanceOf(int pixels, const QString& text)
{
    return QFontMetricsF(TitleFontOf(pixels)).horizontalAdvance(text);
}

TEST(GraphTitles, TitleTakesTheLargestSizeOnOneLineThenOnTwo)
{
    const QString title = QStringLiteral("Temperature [ °C ]");
    // Broken at the space nearest the middle.
    const QStringList two{QStringLiteral("Temperature"), QStringLiteral("[ °C ]")};
    struct Case {
        const char* name;
        double room;
        int pixels;
        QStringList lines;
    };
    const Case cases[] = {
        {"room to spare", AdvanceOf(14, title) + 20, 14, {title}},
        {"just the room at 12", AdvanceOf(12, title) + 0.01, 12, {title}},
        {"just the room at the smallest size", AdvanceOf(11, title) + 0.01, 11, {title}},
        {"too short for one line: two at the largest size", AdvanceOf(14, two.first()) + 0.01, 14, two},
        {"two lines at 12", AdvanceOf(12, two.first()) + 0.01, 12, two},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SAxisTitleFit fit = FitAxisTitle(TitleFontOf(14), title, c.room);
        EXPECT_EQ(fit.font.pixelSize(), c.pixels);
        EXPECT_EQ(fit.lines, c.lines);
        EXPECT_DOUBLE_EQ(fit.extraWidth, (c.lines.size() - 1) * QFontMetricsF(fit.font).lineSpacing());
    }
    // A font set below the smallest size is raised to it.
    EXPECT_EQ(FitAxisTitle(TitleFontOf(9), title, 1000).font.pixelSize(), kSmallestAxisTextPixels);
    // The room a plot needs for the title is that of its shorter form at the smallest size.
    EXPECT_DOUBLE_EQ(AxisTitleNeed(TitleFontOf(14), title), AdvanceOf(11, two.first()));
    EXPECT_DOUBLE_EQ(AxisTitleNeed(TitleFontOf(14), QStringLiteral("Counts")), AdvanceOf(11, QStringLiteral("Counts")));
}

TEST(GraphTitles, TitleTooLongEvenOnTwoLinesIsElidedAtTheSmallestSize)
{
    struct Case {
        const char* name;
        QString title;
        double room;
        int lines;
    };
    const Case cases[] = {
        {"with a space", QStringLiteral("Radiance [ W/(m² sr) ]"), 30, 2},
        {"without a space", QStringLiteral("Temperature"), 30, 1},
        {"no room", QStringLiteral("Temperature [ °C ]"), 0, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const SAxisTitleFit fit = FitAxisTitle(TitleFontOf(14), c.title, c.room);
        EXPECT_EQ(fit.font.pixelSize(), kSmallestAxisTextPixels);
        ASSERT_EQ(fit.lines.size(), c.lines);
        for (const QString& line : fit.lines) {
            EXPECT_LE(QFontMetricsF(fit.font).horizontalAdvance(line), c.room + 0.01) << line.toStdString();
            EXPECT_NE(line, c.title);
        }
    }
}

TEST(GraphTitles, XLabelsShrinkOnlyAsFarAsTheTitlesNeedAndTheSmallestSize)
{
    // A label 3 pixels long per pixel of font size, under a plot 100 pixels high before it.
    const auto width = [](const QFont& font, const QString&) { return 3.0 * font.pixelSize(); };
    struct Case {
        double need;
        int pixels;
    };
    // 100 - (3 × size + 8) pixels stay for the plot.
    const Case cases[] = {{0, 16}, {44, 16}, {50, 14}, {59, 11}, {80, kSmallestXLabelPixels}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.need);
        QFont font = TitleFontOf(16);
        EXPECT_EQ(XLabelFontFor(font, QStringLiteral("12:00:00"), 100, c.need, width).pixelSize(), c.pixels);
    }
}

}  // namespace
