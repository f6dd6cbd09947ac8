/*
 * Checks the strips that PaletteImageProvider draws for a palette name: their size, direction and
 * colours, and what comes back when the name or the list is missing. The provider is given no
 * list; it finds the palettes through PaletteListModel::instance(), so a test that wants colours
 * keeps a PaletteListModel alive while it requests images.
 */
#include "imageview/PaletteImageProvider.h"
#include "document/models/PaletteListModel.h"

#include "zvk/reduce/Palette.h"

#include <QCoreApplication>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// An image without pixels also counts as black, so callers assert the size first.
bool AllBlack(const QImage& image)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(0, 0, 0))
                return false;
    return true;
}

class PaletteImageProviderTest : public testing::Test {
protected:
    // Carries out pending deleteLater calls, as no event loop runs here to do so. Lists local to a
    // test body are already destroyed by then.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    PaletteImageProvider provider;
};

TEST_F(PaletteImageProviderTest, AKnownNameGivesItsStripInTheRequestedShape)
{
    // Not used by name again, but constructing it registers the instance that the provider
    // searches.
    PaletteListModel list;
    const struct {
        const char* name;
        QSize requested;
        QSize size;
        QPoint black;  // where colour 0 lands
        QPoint white;  // where colour 255 lands
    } cases[] = {
        {"no size: vertical, bottom to top", QSize(), QSize(1, 256), {0, 255}, {0, 0}},
        {"1 x 256", QSize(1, 256), QSize(1, 256), {0, 255}, {0, 0}},
        {"256 x 1: horizontal, unscaled", QSize(256, 1), QSize(256, 1), {0, 0}, {255, 0}},
        {"square: horizontal, stretched", QSize(512, 512), QSize(512, 512), {0, 511}, {511, 0}},
        {"width only: 300 x 256 is wider than tall", QSize(300, 0), QSize(300, 256), {0, 255}, {299, 0}},
        {"taller than wide", QSize(22, 512), QSize(22, 512), {21, 511}, {0, 0}},
    };
    // Black and white lie in opposite corners, which shows both the direction and that the strip
    // fills the whole image. For 300 x 0 the missing height becomes 256, and as 300 is more than
    // 256 the strip runs left to right.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QSize reported;
        const QImage image = provider.requestImage(QStringLiteral("Grayscale"), &reported, c.requested);
        EXPECT_EQ(reported, c.size);
        ASSERT_EQ(image.size(), c.size);
        EXPECT_EQ(image.format(), QImage::Format_RGB32);
        EXPECT_EQ(image.pixel(c.black), qRgb(0, 0, 0));
        EXPECT_EQ(image.pixel(c.white), qRgb(255, 255, 255));
    }

    // Colour i is drawn exactly, nearest pixel, no smoothing.
    const QImage strip = provider.requestImage(QStringLiteral("Grayscale"), nullptr, QSize(1, 256));
    // Row 255 holds colour 0, so colour 10 is in row 245.
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(strip.pixel(0, 255 - i), qRgb(i, i, i)) << i;
}

TEST_F(PaletteImageProviderTest, DrawsThePalettesColoursNotItsSpecialSlots)
{
    PaletteListModel list;
    const auto palette = list.paletteByName(QStringLiteral("Ironbow"));
    ASSERT_TRUE(palette);
    // At 256 x 1 nothing is scaled, so column i must equal flattened entry i.
    const QImage image = provider.requestImage(QStringLiteral("Ironbow"), nullptr, QSize(256, 1));
    ASSERT_EQ(image.size(), QSize(256, 1));
    zvk::SRGB flattened[zvk::reduce::kFlattenedPaletteSize];
    ASSERT_TRUE(palette->Flatten(flattened));
    for (int i = 0; i < 256; ++i)
        ASSERT_EQ(image.pixel(i, 0), qRgb(flattened[i].r, flattened[i].g, flattened[i].b)) << i;
}

TEST_F(PaletteImageProviderTest, AnUnknownNameOrNoListGivesABlackImageOfTheRequestedSize)
{
    {
        PaletteListModel list;
        // Wrong case, a readable name in place of the title, and an empty name all count as
        // unknown.
        for (const char* name : {"No Such Palette", "grayscale", "Grayscale (White Hot)", ""}) {
            SCOPED_TRACE(name);
            QSize reported;
            const QImage image = provider.requestImage(QString::fromUtf8(name), &reported, QSize(30, 12));
            EXPECT_EQ(reported, QSize(30, 12));
            ASSERT_EQ(image.size(), QSize(30, 12));
            EXPECT_TRUE(AllBlack(image));
        }
    }
    // The list went out of scope with the block above, so even a valid name has nowhere to be
    // found. The invalid QSize() still falls back to 1 x 256.
    ASSERT_EQ(PaletteListModel::instance(), nullptr);
    const QImage image = provider.requestImage(QStringLiteral("Grayscale"), nullptr, QSize());
    ASSERT_EQ(image.size(), QSize(1, 256));
    EXPECT_TRUE(AllBlack(image));
}

TEST_F(PaletteImageProviderTest, AHugeRequestIsCutRatherThanAllocated)
{
    PaletteListModel list;
    QSize reported;
    // 1 << 30 rows would take 4 GiB at four bytes a pixel. The height is cut to 8192, and the
    // reported size is the cut one.
    const QImage image = provider.requestImage(QStringLiteral("Grayscale"), &reported, QSize(1, 1 << 30));
    EXPECT_EQ(reported, QSize(1, 8192));
    EXPECT_EQ(image.size(), QSize(1, 8192));
}

}  // namespace
