/*
 * Draws the document's flattened palette as a vertical bar, tinting the entries whose value band
 * falls outside the segmentation limits. A change signal from the document, its enhancement model
 * or its segmentation model reaches `updateImage`, which only schedules a repaint. The work
 * happens in `paint`: `barImage` reads the current state afresh, `RenderBar` tints the entries and
 * `StretchedColumn` scales them to the item. No picture is cached, so there is none to invalidate.
 */
#include "SegmentedPaletteView.h"

#include "document/DocumentModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "document/models/PaletteListModel.h"
#include "document/models/SegmentationModel.h"
#include "zvk/reduce/Palette.h"

#include <QPainter>

#include <array>

namespace {

constexpr int kEntries = 256;
// These two index the flattened table just past its colours; they are out of range for the
// 256-entry array that `RenderBar` copies out.
constexpr int kBelowSlot = 256;
constexpr int kAboveSlot = 257;

// Builds a column one pixel wide and lets the scaling widen it. The fast transformation picks
// nearest pixels, so band edges stay sharp and no colours appear that the entries do not hold.
QImage StretchedColumn(const std::array<zvk::SRGB, kEntries>& entries, int width, int height)
{
    QImage column(1, kEntries, QImage::Format_RGB888);
    // Row 0 is the top of the bar, where the highest entry belongs.
    for (int j = 0; j < kEntries; ++j) {
        uchar* row = column.scanLine(kEntries - 1 - j);
        row[0] = entries[j].r;
        row[1] = entries[j].g;
        row[2] = entries[j].b;
    }
    // An item without area still gets a valid image, the unscaled 1 × 256 column.
    if (width <= 0 || height <= 0)
        return column;
    return column.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

// Averages each channel, rounding down: 200 with 101 gives 150. The sum is formed in `int`, so 255
// + 255 does not wrap before the division.
zvk::SRGB Blend(const zvk::SRGB& colour, const zvk::SRGB& with)
{
    return {static_cast<uint8_t>((colour.r + with.r) / 2), static_cast<uint8_t>((colour.g + with.g) / 2),
        static_cast<uint8_t>((colour.b + with.b) / 2)};
}

} // namespace

SegmentedPaletteView::SegmentedPaletteView(QQuickItem* parent)
    : QQuickPaintedItem(parent)
{
}

void SegmentedPaletteView::setDocModel(DocumentModel* document)
{
    if (document == m_document)
        return;
    if (m_document)
        disconnect(m_document, nullptr, this, nullptr);
    // The enhancement and segmentation models are senders of their own, so disconnecting the
    // document does not cover them. They are reached through the old document, hence before
    // `m_document` is overwritten.
    if (m_document && m_document->imageEnhancement())
        disconnect(m_document->imageEnhancement(), nullptr, this, nullptr);
    if (m_document && m_document->segmentation())
        disconnect(m_document->segmentation(), nullptr, this, nullptr);
    m_document = document;
    if (!document)
        return;
    connect(document, &DocumentModel::paletteIndexChanged, this, &SegmentedPaletteView::updateImage);
    connect(document, &DocumentModel::unitChanged, this, &SegmentedPaletteView::updateImage);
    if (ImageEnhancementModel* enhancement = document->imageEnhancement()) {
        connect(enhancement, &ImageEnhancementModel::levelAndSpanChanged, this, &SegmentedPaletteView::updateImage);
        connect(enhancement, &ImageEnhancementModel::levelAndSpanMinChanged, this,
            &SegmentedPaletteView::updateImage);
        connect(enhancement, &ImageEnhancementModel::levelAndSpanMaxChanged, this,
            &SegmentedPaletteView::updateImage);
    }
    if (SegmentationModel* segmentation = document->segmentation()) {
        connect(segmentation, &SegmentationModel::enabledChanged, this, &SegmentedPaletteView::updateImage);
        connect(segmentation, &SegmentationModel::minValueChanged, this, &SegmentedPaletteView::updateImage);
        connect(segmentation, &SegmentationModel::maxValueChanged, this, &SegmentedPaletteView::updateImage);
    }
}

void SegmentedPaletteView::updateImage()
{
    update();
}

QImage SegmentedPaletteView::RenderBar(const zvk::SRGB* flattened, bool segmented, const QList<double>& scale,
    double minimum, double maximum, int width, int height)
{
    std::array<zvk::SRGB, kEntries> entries;
    std::copy(flattened, flattened + kEntries, entries.begin());
    // A table shorter than the 257 boundaries cannot say where a band lies; the bar then
    // stays plain rather than reading past it.
    if (segmented && scale.size() > kEntries) {
        for (int j = kEntries - 1; j >= 0; --j) {
            // A band is tinted only when it lies wholly outside the limits. With scale[j] = j and
            // limits 10 to 20, entry 8 (8 to 9) is tinted as below, entries 9 to 20 stay plain
            // because they touch the range, and entry 21 is tinted as above.
            if (minimum > scale[j + 1])
                entries[j] = Blend(entries[j], flattened[kBelowSlot]);
            else if (scale[j] > maximum)
                entries[j] = Blend(entries[j], flattened[kAboveSlot]);
        }
    }
    return StretchedColumn(entries, width, height);
}

QImage SegmentedPaletteView::barImage() const
{
    const int w = static_cast<int>(width());
    const int h = static_cast<int>(height());
    PaletteListModel* list = PaletteListModel::instance();
    const QSharedPointer<zvk::reduce::CPalette> palette =
        m_document && list && m_document->paletteIndex() != -1 ? list->at(m_document->paletteIndex()) : nullptr;
    std::array<zvk::SRGB, zvk::reduce::kFlattenedPaletteSize> flattened;
    // `flattened` is uninitialised until `Flatten` succeeds, so nothing may read it before this
    // test. Past it `m_document` is known to be set, since a palette is looked up only with a
    // document.
    if (!palette || !palette->Flatten(flattened.data())) {
        QImage black(1, kEntries, QImage::Format_RGB888);
        black.fill(Qt::black);
        return black;
    }
    SegmentationModel* segmentation = m_document->segmentation();
    ImageEnhancementModel* enhancement = m_document->imageEnhancement();
    const bool segmented = segmentation && segmentation->enabled();
    return RenderBar(flattened.data(), segmented, enhancement ? enhancement->scaleValues() : QList<double>(),
        segmented ? segmentation->minValue() : 0.0, segmented ? segmentation->maxValue() : 0.0, w, h);
}

void SegmentedPaletteView::paint(QPainter* painter)
{
    const QImage image = barImage();
    // Maps the whole image onto the item's exact size, which also stretches the one-pixel-wide
    // black fallback and makes up for fractions lost in truncation.
    painter->drawImage(QRectF(0.0, 0.0, width(), height()), image, QRectF(image.rect()));
}

#include "moc_SegmentedPaletteView.cpp"
