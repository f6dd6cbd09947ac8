#pragma once
/// \file
/// Ten colours that stay distinguishable for colour-blind viewers, with a cursor.

#include <QColor>
#include <QList>
#include <QObject>

/// Hands out curve colours in a fixed order; each graph keeps its own instance and so its
/// own cursor. The list never changes after construction. GUI-thread object.
class ColorBlindSafePaletteModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QColor> colorList READ colorList NOTIFY colorListChanged)
    Q_PROPERTY(int currentIndex READ currentIndex WRITE setCurrentIndex NOTIFY currentIndexChanged)
    Q_PROPERTY(QColor currentColor READ currentColor NOTIFY currentIndexChanged)
public:
    explicit ColorBlindSafePaletteModel(QObject* parent = nullptr);

    QList<QColor> colorList() const { return m_colors; }
    int currentIndex() const { return m_currentIndex; }
    /// Any index is accepted; it wraps when a colour is taken from it.
    void setCurrentIndex(int index);
    /// Opaque black while the index is negative, else the colour at the index modulo 10.
    QColor currentColor() const;

    /// Advances the cursor (without `currentIndexChanged`) and returns its colour; the
    /// first call after construction or `resetIndex()` gives colour 0.
    Q_INVOKABLE QColor getNextColor();
    /// The colour at `index` modulo 10; a negative index counts from the end of the list.
    Q_INVOKABLE QColor getByWrappingIndex(int index) const;
    /// Puts the cursor before the first colour; always emits `currentIndexChanged`.
    Q_INVOKABLE void resetIndex();

signals:
    void colorListChanged();
    void currentIndexChanged();

private:
    QList<QColor> m_colors;
    int m_currentIndex = -1;
};
