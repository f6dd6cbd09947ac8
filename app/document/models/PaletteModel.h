#pragma once
/// \file
/// `PaletteModel`: one entry of the palette list as QML sees it.

#include <QColor>
#include <QList>
#include <QObject>
#include <QSharedPointer>
#include <QString>

#include "zvk/reduce/Palette.h"

/// A shared palette with its title and the colours it gives ROIs one after another.
/// Everything is read once at construction; the palette itself is shared with the palette
/// list and with the documents that render with it, so nobody may change it. GUI thread.
class PaletteModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QSharedPointer<zvk::reduce::CPalette> CPalette READ CPalette CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(bool hasRoiPalette READ hasRoiPalette CONSTANT)
    Q_PROPERTY(QList<QColor> roiPalette READ roiPalette CONSTANT)

public:
    /// No palette, no title, no ROI colours.
    explicit PaletteModel(QObject* parent = nullptr);
    /// The title is the palette's "title" tag, or `fallbackTitle` when the tag is missing
    /// or empty. A null `palette` gives the fallback title and no ROI colours.
    PaletteModel(QSharedPointer<zvk::reduce::CPalette> palette, const QString& fallbackTitle,
        QObject* parent = nullptr);

    /// A further reference to the same palette object, never a copy.
    QSharedPointer<zvk::reduce::CPalette> CPalette() const { return m_palette; }
    QString title() const { return m_title; }
    /// Whether the palette carries the special palette "roi".
    bool hasRoiPalette() const { return m_hasRoiPalette; }
    /// The opaque colours of the special palette "roi" in stored order; empty without one.
    QList<QColor> roiPalette() const { return m_roiPalette; }

private:
    QSharedPointer<zvk::reduce::CPalette> m_palette;
    QString m_title;
    bool m_hasRoiPalette = false;
    QList<QColor> m_roiPalette;
};
