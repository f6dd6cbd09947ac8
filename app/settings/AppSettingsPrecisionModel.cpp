#include "AppSettingsPrecisionModel.h"

#include "SettingsStore.h"

#include <QtQml/qqml.h>

namespace {

// Key suffixes in member order.
constexpr const char* kSuffixes[AppSettingsPrecisionModel::kFieldCount] = {
    "PrecisionBaseUnit",
    "ImgViewGeneral",
    "ImgViewColorBar",
    "ImgViewRoiOnImageStat",
    "StatsMean",
    "StatsStdDev",
    "StatsMinimum",
    "StatsMaximum",
    "StatsCenter",
    "StatsNumPixels",
    "StatsPixelArea",
    "StatsArea",
    "StatsLength",
    "StatsEmissivity",
    "StatsDistance",
    "StatsSum",
    "StatsIntensity",
};

// The member index of each `PrecisionFields` number.
constexpr int kMemberOfField[AppSettingsPrecisionModel::kFieldCount] = {
    0, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 1, 2, 3, 15, 16};

} // namespace

AppSettingsPrecisionModel::AppSettingsPrecisionModel(const QString& prefix, QObject* parent)
    : QObject(parent), m_prefix(prefix)
{
    setDefaultPrecisions({2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 4, 2, 2, 2, 2, 2, 4});
    m_values = m_defaults;
}

void AppSettingsPrecisionModel::setDefaultPrecisions(const std::array<unsigned, kFieldCount>& defaults)
{
    m_defaults = defaults;
}

unsigned AppSettingsPrecisionModel::valueOfField(unsigned field) const
{
    return field < unsigned(kFieldCount) ? m_values[kMemberOfField[field]] : 2u;
}

void AppSettingsPrecisionModel::setField(int index, unsigned value)
{
    if (m_values[index] == value)
        return;
    m_values[index] = value;
    emitField(index);
}

void AppSettingsPrecisionModel::emitField(int index)
{
    switch (index) {
    case 0: emit precisionBaseChanged(); break;
    case 1: emit imgViewGeneralChanged(); break;
    case 2: emit imgViewColorBarChanged(); break;
    case 3: emit imgViewRoiOnImageStatChanged(); break;
    case 4: emit statsMeanChanged(); break;
    case 5: emit statsStdDevChanged(); break;
    case 6: emit statsMinimumChanged(); break;
    case 7: emit statsMaximumChanged(); break;
    case 8: emit statsCenterChanged(); break;
    case 9: emit statsNumPixelsChanged(); break;
    case 10: emit statsPixelAreaChanged(); break;
    case 11: emit statsAreaChanged(); break;
    case 12: emit statsLengthChanged(); break;
    case 13: emit statsEmissivityChanged(); break;
    case 14: emit statsDistanceChanged(); break;
    case 15: emit statsSumChanged(); break;
    case 16: emit statsIntensityChanged(); break;
    default: break;
    }
}

void AppSettingsPrecisionModel::load()
{
    for (int i = 0; i < kFieldCount; ++i) {
        m_values[i] = settingsstore::readUInt(m_prefix + QLatin1String(kSuffixes[i]), m_defaults[i], 0, kMostDigits);
        emitField(i);
    }
}

void AppSettingsPrecisionModel::saveValueIfNotDefault(const QString& suffix, unsigned value, unsigned defaultValue)
{
    const QString key = m_prefix + suffix;
    if (value == defaultValue)
        settingsstore::remove(key);
    else
        settingsstore::write(key, value);
}

void AppSettingsPrecisionModel::save()
{
    for (int i = 0; i < kFieldCount; ++i)
        saveValueIfNotDefault(QLatin1String(kSuffixes[i]), m_values[i], m_defaults[i]);
}

void AppSettingsPrecisionModel::resetToDefaults()
{
    for (const char* suffix : kSuffixes)
        settingsstore::remove(m_prefix + QLatin1String(suffix));
}

void AppSettingsPrecisionModel::declareQML()
{
    qmlRegisterType<AppSettingsPrecisionModel>("com.vyra", 1, 0, "AppSettingsPrecisionModel");
}

#include "moc_AppSettingsPrecisionModel.cpp"
