#include "PaletteImageProvider.h"

#include "document/models/PaletteListModel.h"

#include "zvk/reduce/Palette.h"

#include <QColor>

namespace {

// Swatches are a few hundred pixels at most; a larger request is cut to this rather than
// allocating whatever a source size asks for.
constexpr int kMaxSide = 8192;

int side(int requested, int fallback)
{
    return requested > 0 ? qMin(requested, kMaxSide) : fallback;
}

}  // namespace

PaletteImageProvider::PaletteImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

QImage PaletteImageProvider::requestImage(const QString& id, QSize* size, const QSize& requestedSize)
{
    const int width = side(requestedSize.width(), 1);
    const int height = side(requestedSize.height(), 256);
    if (size)
        *size = QSize(width, height);

    const PaletteListModel* list = PaletteListModel::instance();
    const auto palette = list ? list->at(list->indexOf(id)) : nullptr;
    zvk::SRGB colours[zvk::reduce::kFlattenedPaletteSize];
    if (!palette || !palette->Flatten(colours)) {
        QImage black(width, height, QImage::Format_RGB32);
        black.fill(Qt::black);
        return black;
    }

    // Only the 256 palette colours are drawn; the special colours after them are not.
    const bool vertical = height > width;
    QImage strip(vertical ? 1 : 256, vertical ? 256 : 1, QImage::Format_RGB32);
    for (int i = 0; i < 256; ++i) {
        const QRgb rgb = qRgb(colours[i].r, colours[i].g, colours[i].b);
        if (vertical)
            strip.setPixel(0, 255 - i, rgb);
        else
            strip.setPixel(i, 0, rgb);
    }
    return strip.scaled(width, height, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}
