#pragma once
/// \file
/// Stand-in for the functions module's chip images: the image provider the shell
/// registers. The function registry and its functions live in `functions/`.

#include <QImage>
#include <QQuickImageProvider>

/// Draws function chips for "image://function_chip/..."; until the chips are drawn every
/// request gets a null image.
class FunctionChipImageProvider : public QQuickImageProvider {
public:
    FunctionChipImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString&, QSize* size, const QSize&) override
    {
        if (size)
            *size = QSize();
        return {};
    }
};
