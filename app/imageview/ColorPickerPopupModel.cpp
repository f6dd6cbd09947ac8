/*
 * Keeps a list of swatches, a selected index into it and two separate colours, and signals changes
 * to bound views. The selected colour is not stored but looked up from the index on each read, so
 * both are announced together. Setters ignore an equal value, whereas clearing, adding and loading
 * signal without comparing.
 */
#include "ColorPickerPopupModel.h"

const QList<QColor>& ColorPickerPopupModel::DefaultColors()
{
    // Built once, on the first call, and shared by all instances afterwards.
    static const QList<QColor> colors = [] {
        static const char* const names[] = {
            "#000000", "#993300", "#333300", "#003300", "#003366", "#000080", "#333399", "#333333",
            "#800000", "#ff6600", "#808000", "#008000", "#008080", "#0000ff", "#666699", "#808080",
            "#ff0000", "#ff9900", "#99cc00", "#339966", "#33cccc", "#3366ff", "#800080", "#999999",
            "#ff00ff", "#ffcc00", "#ffff00", "#00ff00", "#00ffff", "#00ccff", "#993366", "#c0c0c0",
            "#ff99cc", "#ffcc99", "#ffff99", "#ffccff", "#ccffff", "#99ccff", "#cc99ff", "#ffffff",
        };
        QList<QColor> list;
        for (const char* name : names)
            list.append(QColor(QLatin1String(name)));
        return list;
    }();
    return colors;
}

ColorPickerPopupModel::ColorPickerPopupModel(QObject* parent) : QObject(parent) {}

void ColorPickerPopupModel::setSelectedIndex(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    announceSelection();
}

void ColorPickerPopupModel::setUserDefinedRgbColor(const QColor& color)
{
    if (color == m_userDefinedRgbColor)
        return;
    m_userDefinedRgbColor = color;
    emit userDefinedRgbColorChanged();
}

void ColorPickerPopupModel::setInitialColorToSetIndexFrom(const QColor& color)
{
    if (color == m_initialColorToSetIndexFrom)
        return;
    m_initialColorToSetIndexFrom = color;
    emit initialColorToSetIndexFromChanged();
}

void ColorPickerPopupModel::clearColors()
{
    m_colors.clear();
    emit colorsChanged();
}

void ColorPickerPopupModel::addColors(const QList<QColor>& colors)
{
    m_colors.append(colors);
    emit colorsChanged();
}

void ColorPickerPopupModel::loadDefaultColors()
{
    // Announced as unselected first, so a view bound to the old list never shows the new
    // list with the old index.
    m_selectedIndex = -1;
    announceSelection();
    m_colors = DefaultColors();
    emit colorsChanged();
    m_selectedIndex = 0;
    announceSelection();
}

QColor ColorPickerPopupModel::getColor(int index) const
{
    // The fallback is also a real swatch, so red does not prove that the index was valid.
    if (index < 0 || index >= m_colors.size())
        return QColor(255, 0, 0);
    return m_colors.at(index);
}

int ColorPickerPopupModel::findIndexByColor(const QColor& color) const
{
    // With the default list, QColor(255, 0, 0) gives 16, the first swatch of the third row.
    return static_cast<int>(m_colors.indexOf(color));
}

void ColorPickerPopupModel::announceSelection()
{
    // Call this after m_selectedIndex is stored, because handlers read it back.
    emit selectedIndexChanged();
    emit selectedColorChanged();
}

#include "moc_ColorPickerPopupModel.cpp"
