#include "RoiModel.h"

#include "RoiListModel.h"

#include <utility>

namespace {

// Packed colour words hold red in the lowest byte; the fourth byte is not an alpha the
// interface uses, so the colour is always opaque.
QColor unpackColor(uint32_t word)
{
    return QColor(word & 0xFFu, (word >> 8) & 0xFFu, (word >> 16) & 0xFFu);
}

// Doubles from the worker may be NaN; a NaN never equals the stored value.
bool differs(double a, double b)
{
    return !(a == b);
}

}  // namespace

RoiModel::RoiModel(RoiListModel* list) : QObject(list), m_list(list) {}

RoiModel::RoiModel(RoiListModel* list, std::shared_ptr<zvk::reduce::SRoi> record, const zvk::reduce::SRoi& copy)
    : QObject(list), m_list(list), m_record(std::move(record)), m_type(static_cast<ETYPE>(copy.type))
{
    m_name = QString::fromStdString(copy.name);
    m_paletteIndex = copy.paletteIndex;
    m_color = unpackColor(copy.color);
    const uint32_t unit = isothermUnitIndex();
    m_isothermMin = copy.isothermMin[unit];
    m_isothermMax = copy.isothermMax[unit];
}

uint32_t RoiModel::isothermUnitIndex() const
{
    const auto unit = static_cast<uint32_t>(m_list ? m_list->isothermUnit() : zvk::reduce::EIsothermUnit::Counts);
    // The per-unit arrays have eight entries; a unit outside them reads as counts.
    return unit < zvk::reduce::kIsothermUnitCount ? unit : static_cast<uint32_t>(zvk::reduce::EIsothermUnit::Counts);
}

void RoiModel::UpdateFromRecord(const zvk::reduce::SRoi& copy)
{
    const QString name = QString::fromStdString(copy.name);
    if (name != m_name) {
        m_name = name;
        emit nameChanged();
    }
    if (copy.paletteIndex != m_paletteIndex) {
        m_paletteIndex = copy.paletteIndex;
        emit paletteIndexChanged();
    }
    const QColor color = unpackColor(copy.color);
    if (color != m_color) {
        m_color = color;
        emit colorChanged();
    }
    const uint32_t unit = isothermUnitIndex();
    UpdateIsotherm(copy.isothermMin[unit], copy.isothermMax[unit]);
}

void RoiModel::UpdateStats(const zvk::reduce::CStats& stats)
{
    m_stats = stats;
    emit statsChanged();
}

void RoiModel::UpdateIsotherm(double minimum, double maximum)
{
    const bool minimumChanged = differs(minimum, m_isothermMin);
    const bool maximumChanged = differs(maximum, m_isothermMax);
    m_isothermMin = minimum;
    m_isothermMax = maximum;
    if (minimumChanged)
        emit isothermMinChanged();
    if (maximumChanged)
        emit isothermMaxChanged();
}

void RoiModel::setIsActiveImpl(bool active)
{
    if (active == m_isActive)
        return;
    m_isActive = active;
    emit isActiveChanged();
}

#include "moc_RoiModel.cpp"
