#pragma once
/// \file
/// `PaletteImageProvider`: the QML image provider "palettes", which draws a listed palette
/// as a strip of its 256 colours ("image://palettes/<palette name>").

#include <QImage>
#include <QQuickImageProvider>
#include <QSize>
#include <QString>

/// Stateless: each request looks the name up in `PaletteListModel::instance()` (exact,
/// case-sensitive palette names, not the readable names of the palette popup). The strip
/// runs bottom to top when the request is taller than wide, else left to right, and is
/// scaled to the requested size (1 x 256 when none is given, each side at most 8192) with nearest pixels. An
/// unknown name, or no palette list, gives a black image of that size. Called on the
/// thread the QML engine loads the image on; it only reads the list and the palette.
class PaletteImageProvider : public QQuickImageProvider {
public:
    PaletteImageProvider();

    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
