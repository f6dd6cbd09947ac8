/*
 * Fills the statistic precisions of a new `DrawRoiSettings` from the settings store and holds the
 * one process-wide ROI painter that `SetRoiPainter` replaces and `roiPainter` reads.
 */
#include "export/engine/DrawRoiSettings.h"

#include <QSettings>

#include <atomic>

namespace {

std::atomic<exportengine::RoiPainter> installedPainter{nullptr};

uint ReadPrecision(const QSettings& settings, const char* key, uint fallback)
{
    bool ok = false;
    const int value = settings.value(QLatin1String(key), int(fallback)).toInt(&ok);
    // A stored -1 or "abc" gives the fallback; cast to uint, -1 would become a huge precision.
    return ok && value >= 0 ? uint(value) : fallback;
}

}  // namespace

namespace exportengine {

DrawRoiSettings::DrawRoiSettings()
{
    const QSettings settings;
    statTemperaturePrecision = ReadPrecision(settings, "temperatureImgViewRoiOnImageStat", 2);
    statRadiancePrecision = ReadPrecision(settings, "radianceImgViewRoiOnImageStat", 3);
    statCountPrecision = ReadPrecision(settings, "countsImgViewRoiOnImageStat", 0);
}

void SetRoiPainter(RoiPainter painter) { installedPainter.store(painter); }

RoiPainter roiPainter() { return installedPainter.load(); }

}  // namespace exportengine
