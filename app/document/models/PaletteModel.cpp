/*
 * Copies the title and the ROI colours out of the shared palette once, in the constructor, which
 * returns as soon as something is missing and leaves the later members at their defaults.
 */
#include "PaletteModel.h"

#include <string>
#include <utility>
#include <vector>

PaletteModel::PaletteModel(QObject* parent) : QObject(parent) {}

PaletteModel::PaletteModel(QSharedPointer<zvk::reduce::CPalette> palette, const QString& fallbackTitle,
    QObject* parent)
    : QObject(parent), m_palette(std::move(palette)), m_title(fallbackTitle)
{
    if (!m_palette)
        return;
    std::string title;
    if (m_palette->GetTag("title", title) && !title.empty())
        m_title = QString::fromStdString(title);

    m_hasRoiPalette = m_palette->HasSpecialPalette(zvk::reduce::cSP_ROI);
    uint32_t size = 0;
    if (!m_hasRoiPalette || !m_palette->GetSpecialPaletteSize(zvk::reduce::cSP_ROI, size) || size == 0)
        return;
    std::vector<zvk::SRGB> colours(size);
    // Passed in as the buffer's capacity; the loop below then runs to the number the call leaves
    // in it.
    uint32_t count = size;
    if (!m_palette->GetSpecialPalette(zvk::reduce::cSP_ROI, colours.data(), count))
        return;
    for (uint32_t i = 0; i < count; ++i)
        m_roiPalette.append(QColor(colours[i].r, colours[i].g, colours[i].b));
}

#include "moc_PaletteModel.cpp"
