#pragma once
/// \file
/// The chips of formula symbols: "image://function_chip/<chip id>" painted as a small
/// rounded label that names the symbol's document, ROI and field.

#include <QImage>
#include <QQuickImageProvider>

/// Holds no state and paints a new image on every call, so the engine may call it from any
/// thread.
class FunctionChipImageProvider : public QQuickImageProvider {
public:
    FunctionChipImageProvider() : QQuickImageProvider(QQuickImageProvider::Image) {}

    /// The text a chip shows for a percent-encoded chip id: "DOC: " when the id names a
    /// document, then "ROI.FIELD" for a ROI statistic or the field for the other kinds.
    static QString chipText(const QString& id);
    /// At least 24 x 20 (or the requested size) and the text's advance plus 14 wide.
    QImage requestImage(const QString& id, QSize* size, const QSize& requestedSize) override;
};
