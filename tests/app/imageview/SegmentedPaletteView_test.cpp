#include "document/DocumentModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/SegmentationModel.h"
#include "imageview/SegmentedPaletteView.h"
#include "zvk/reduce/Palette.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <array>

namespace {

using Flattened = std::array<zvk::SRGB, zvk::reduce::kFlattenedPaletteSize>;

QList<double> ScaleFrom(double first, double step)
{
    QList<double> scale;
    for (int k = 0; k <= 256; ++k)
        scale.append(first + step * k);
    return scale;
}

// The colour the bar shows for palette entry j in a picture `height` rows high of a bar
// whose entries each cover a whole number of rows.
QRgb EntryPixel(const QImage& image, int j)
{
    const int rowsPerEntry = image.height() / 256;
    return image.pixel(0, (255 - j) * rowsPerEntry);
}

QRgb Rgb(const zvk::SRGB& colour)
{
    return qRgb(colour.r, colour.g, colour.b);
}

// Renders the item the way the scene does, into a picture of its size.
QImage Painted(SegmentedPaletteView& view)
{
    QImage image(view.size().toSize(), QImage::Format_RGB32);
    image.fill(Qt::magenta);
    QPainter painter(&image);
    view.paint(&painter);
    return image;
}

TEST(SegmentedPaletteViewTest, EntriesWhollyOutsideTheRangeAreHalfBlendedWithTheSegmentationColours)
{
    Flattened palette;
    for (int j = 0; j < 256; ++j)
        palette[j] = {static_cast<uint8_t>(j), static_cast<uint8_t>(255 - j), 60};
    palette[50] = {200, 101, 0};
    palette[256] = {0, 0, 255};
    palette[257] = {255, 0, 0};
    // Entry j covers j to j + 1: 100 and 150 hold the bounds, so they stay as they are.
    const QImage bar = SegmentedPaletteView::RenderBar(palette.data(), true, ScaleFrom(0.0, 1.0), 100.5, 150.5, 4, 512);
    ASSERT_EQ(bar.size(), QSize(4, 512));
    EXPECT_EQ(EntryPixel(bar, 50), qRgb(100, 50, 127));
    EXPECT_EQ(EntryPixel(bar, 99), qRgb((99 + 0) / 2, (156 + 0) / 2, (60 + 255) / 2));
    EXPECT_EQ(EntryPixel(bar, 100), Rgb(palette[100]));
    EXPECT_EQ(EntryPixel(bar, 125), Rgb(palette[125]));
    EXPECT_EQ(EntryPixel(bar, 150), Rgb(palette[150]));
    EXPECT_EQ(EntryPixel(bar, 151), qRgb((151 + 255) / 2, (104 + 0) / 2, (60 + 0) / 2));
    EXPECT_EQ(EntryPixel(bar, 255), qRgb((255 + 255) / 2, 0, 30));

    // Cases in which every entry keeps its own colour.
    struct SPlain {
        const char* what;
        bool segmented;
        QList<double> scale;
        double minimum;
        double maximum;
    };
    const SPlain plain[] = {
        {"segmentation off", false, ScaleFrom(0.0, 1.0), 100.5, 150.5},
        {"range around every band", true, ScaleFrom(0.0, 1.0), -1.0, 1000.0},
        {"no scale table", true, {}, 100.5, 150.5},
        {"short scale table", true, {0.0, 1.0, 2.0}, 100.5, 150.5},
    };
    for (const SPlain& c : plain) {
        const QImage image = SegmentedPaletteView::RenderBar(palette.data(), c.segmented, c.scale, c.minimum,
            c.maximum, 1, 256);
        for (int j = 0; j < 256; ++j)
            ASSERT_EQ(EntryPixel(image, j), Rgb(palette[j])) << c.what << ", entry " << j;
    }
}

class SegmentedPaletteViewDocumentTest : public testing::Test {
protected:
    PaletteListModel palettes;
    DocumentModel document;
    SegmentedPaletteView view;
    Flattened flattened;

    void SetUp() override
    {
        ASSERT_EQ(PaletteListModel::instance(), &palettes);
        const int ironbow = palettes.indexOf(QStringLiteral("Ironbow"));
        ASSERT_GE(ironbow, 0);
        document.setPaletteIndex(ironbow);
        ASSERT_EQ(document.paletteIndex(), ironbow);
        ASSERT_TRUE(palettes.at(ironbow)->Flatten(flattened.data()));
        view.setSize(QSizeF(3.0, 512.0));
        view.setDocModel(&document);
    }
};

TEST_F(SegmentedPaletteViewDocumentTest, ThePaletteIsStretchedOverTheItemWithTheLastEntryOnTop)
{
    const QImage image = Painted(view);
    ASSERT_EQ(image.size(), QSize(3, 512));
    for (int j = 0; j < 256; ++j) {
        for (int x = 0; x < 3; ++x) {
            ASSERT_EQ(image.pixel(x, (255 - j) * 2), Rgb(flattened[j])) << "entry " << j;
            ASSERT_EQ(image.pixel(x, (255 - j) * 2 + 1), Rgb(flattened[j])) << "entry " << j;
        }
    }
    // A fractional size is truncated, and a height that does not divide into 256 still
    // ends with both extreme entries.
    view.setSize(QSizeF(2.7, 300.9));
    const QImage odd = view.barImage();
    ASSERT_EQ(odd.size(), QSize(2, 300));
    EXPECT_EQ(odd.pixel(0, 0), Rgb(flattened[255]));
    EXPECT_EQ(odd.pixel(1, 299), Rgb(flattened[0]));
}

TEST_F(SegmentedPaletteViewDocumentTest, TheDocumentsSegmentationAndScaleDecideTheBlending)
{
    document.imageEnhancement()->scaleUpdatedWorker(ScaleFrom(20.0, 0.5), QList<uint8_t>(257, 0));
    // Bands of entries 0..38 end below 40 (entry 39 ends at it); those from 217 on start
    // above 128 (entry 216 starts at it).
    document.segmentation()->initSegmentationWorker(true, 40.0, 128.0);
    const QImage image = Painted(view);
    const auto blended = [&](int j, const zvk::SRGB& with) {
        return qRgb((flattened[j].r + with.r) / 2, (flattened[j].g + with.g) / 2, (flattened[j].b + with.b) / 2);
    };
    EXPECT_EQ(EntryPixel(image, 0), blended(0, flattened[256]));
    EXPECT_EQ(EntryPixel(image, 38), blended(38, flattened[256]));
    EXPECT_EQ(EntryPixel(image, 39), Rgb(flattened[39]));
    EXPECT_EQ(EntryPixel(image, 216), Rgb(flattened[216]));
    EXPECT_EQ(EntryPixel(image, 217), blended(217, flattened[257]));

    document.segmentation()->initSegmentationWorker(false, 40.0, 128.0);
    EXPECT_EQ(EntryPixel(Painted(view), 0), Rgb(flattened[0]));
}

TEST(SegmentedPaletteViewBlackTest, WithoutADocumentOrAPaletteTheBarIsBlack)
{
    // Opened before any palette list exists, the document has no palette (index -1).
    DocumentModel document;
    PaletteListModel palettes;
    ASSERT_EQ(document.paletteIndex(), -1);
    ASSERT_GT(palettes.count(), 0);
    document.segmentation()->initSegmentationWorker(true, 40.0, 128.0);

    SegmentedPaletteView withDocument;
    withDocument.setDocModel(&document);
    SegmentedPaletteView detached;
    for (SegmentedPaletteView* view : {&withDocument, &detached}) {
        view->setSize(QSizeF(5.0, 40.0));
        const QImage image = Painted(*view);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                ASSERT_EQ(image.pixel(x, y), qRgb(0, 0, 0)) << x << "," << y;
    }
}

} // namespace
