/*
 * Keeps a fixed colour list and a cursor that starts at -1, before the first entry; taking a
 * colour moves the cursor on, and the lookup wraps it into the list.
 */
#include "toolkit/ColorBlindSafePaletteModel.h"

#include "toolkit/StoreAndNotify.h"

ColorBlindSafePaletteModel::ColorBlindSafePaletteModel(QObject* parent) : QObject(parent)
{
    m_colors = {QColor(0, 109, 219), QColor(146, 0, 0), QColor(73, 0, 146), QColor(146, 73, 0),
        QColor(182, 109, 255), QColor(219, 109, 0), QColor(109, 182, 255), QColor(36, 255, 36),
        QColor(143, 169, 196), QColor(255, 182, 219)};
    emit colorListChanged();
}

void ColorBlindSafePaletteModel::setCurrentIndex(int index)
{
    storeAndNotify(this, m_currentIndex, index, &ColorBlindSafePaletteModel::currentIndexChanged);
}

QColor ColorBlindSafePaletteModel::currentColor() const
{
    return m_currentIndex < 0 ? QColor(Qt::black) : getByWrappingIndex(m_currentIndex);
}

QColor ColorBlindSafePaletteModel::getNextColor()
{
    ++m_currentIndex;
    return getByWrappingIndex(m_currentIndex);
}

QColor ColorBlindSafePaletteModel::getByWrappingIndex(int index) const
{
    const int count = static_cast<int>(m_colors.size());
    // The second modulo lifts a negative remainder into range: with 10 colours, 13 gives 3, and -1
    // gives (-1 + 10) % 10 = 9, the last.
    return m_colors.at(((index % count) + count) % count);
}

void ColorBlindSafePaletteModel::resetIndex()
{
    m_currentIndex = -1;
    emit currentIndexChanged();
}

#include "moc_ColorBlindSafePaletteModel.cpp"
