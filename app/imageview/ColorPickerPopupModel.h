#pragma once
/// \file
/// `ColorPickerPopupModel`: the swatches a colour picker popup offers, the one chosen and
/// the user's own colour. GUI thread only.

#include <QColor>
#include <QList>
#include <QObject>

class ColorPickerPopupModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<QColor> colors READ colors NOTIFY colorsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY selectedIndexChanged)
    Q_PROPERTY(QColor selectedColor READ selectedColor NOTIFY selectedColorChanged)
    Q_PROPERTY(QColor userDefinedRgbColor READ userDefinedRgbColor WRITE setUserDefinedRgbColor
            NOTIFY userDefinedRgbColorChanged)
    Q_PROPERTY(QColor initialColorToSetIndexFrom READ initialColorToSetIndexFrom WRITE setInitialColorToSetIndexFrom
            NOTIFY initialColorToSetIndexFromChanged)

public:
    /// The 40 built-in swatches, eight to a row.
    static const QList<QColor>& DefaultColors();

    explicit ColorPickerPopupModel(QObject* parent = nullptr);

    QList<QColor> colors() const { return m_colors; }
    int selectedIndex() const { return m_selectedIndex; }
    /// Stored without a bounds check; a different value emits `selectedIndexChanged`, then
    /// `selectedColorChanged`.
    void setSelectedIndex(int index);
    /// The colour at `selectedIndex`, with `getColor`'s fallback.
    QColor selectedColor() const { return getColor(m_selectedIndex); }
    QColor userDefinedRgbColor() const { return m_userDefinedRgbColor; }
    void setUserDefinedRgbColor(const QColor& color);
    QColor initialColorToSetIndexFrom() const { return m_initialColorToSetIndexFrom; }
    void setInitialColorToSetIndexFrom(const QColor& color);

    /// Empties the list (always signalled); the selected index stays.
    Q_INVOKABLE void clearColors();
    Q_INVOKABLE void addColors(const QList<QColor>& colors);
    Q_INVOKABLE int numberOfColors() const { return static_cast<int>(m_colors.size()); }
    /// The built-in swatches, with swatch 0 selected.
    Q_INVOKABLE void loadDefaultColors();
    /// Opaque red outside the list.
    Q_INVOKABLE QColor getColor(int index) const;
    /// The first swatch equal to `color` (alpha included); -1 when there is none.
    Q_INVOKABLE int findIndexByColor(const QColor& color) const;

signals:
    void colorsChanged();
    void selectedIndexChanged();
    void selectedColorChanged();
    void userDefinedRgbColorChanged();
    void initialColorToSetIndexFromChanged();

private:
    void announceSelection();

    QList<QColor> m_colors;
    int m_selectedIndex = -1;
    QColor m_userDefinedRgbColor = QColor(255, 0, 0);
    QColor m_initialColorToSetIndexFrom = QColor(255, 0, 0);
};
