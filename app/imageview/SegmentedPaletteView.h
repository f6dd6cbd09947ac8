#pragma once
/// \file
/// `SegmentedPaletteView`: the document's palette painted as a vertical bar, with the
/// entries that segmentation leaves out shown half-blended with the palette's segmentation
/// colours.

#include <QImage>
#include <QList>
#include <QPointer>
#include <QQuickPaintedItem>

#include "zvk/TypedData.h"

class DocumentModel;

/// Repaints only on the document's palette and unit changes, its level-and-span changes and
/// its segmentation changes; a new scale table alone does not repaint it. GUI thread for
/// the properties; `paint` runs on the render thread while the GUI thread waits. Without a
/// document or a palette the bar is black.
class SegmentedPaletteView : public QQuickPaintedItem {
    Q_OBJECT
    Q_PROPERTY(DocumentModel* docModel READ docModel WRITE setDocModel)

public:
    explicit SegmentedPaletteView(QQuickItem* parent = nullptr);

    DocumentModel* docModel() const { return m_document; }
    /// Connects the repaint to the new document's signals; asks for no repaint itself.
    void setDocModel(DocumentModel* document);

    void paint(QPainter* painter) override;

    /// The bar `width` × `height` for a flattened palette of 261 entries (256 colours, then
    /// the below and above colours); `scale` holds the 257 band boundaries, entry j covering
    /// scale[j] to scale[j + 1]. With segmentation off, or with fewer than 257 boundaries,
    /// the plain palette. Entry 255 is at the top.
    static QImage RenderBar(const zvk::SRGB* flattened, bool segmented, const QList<double>& scale,
        double minimum, double maximum, int width, int height);
    /// The picture `paint` draws, at the item's size truncated to whole pixels.
    QImage barImage() const;

public slots:
    void updateImage();

private:
    QPointer<DocumentModel> m_document;
};
