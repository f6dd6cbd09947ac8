// The source information and the frame information on the worker: the two name/value lists
// the interface shows about the recording and its current frame, and the time-zone settings
// their times are shown in.

#include "DocumentModelWorker.h"

#include "zvk/reduce/FOVReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <cmath>
#include <cstring>
#include <mutex>
#include <shared_mutex>

using zvk::CDateTime;

namespace {

// Record texts are byte strings that may carry padding after a terminator.
QString RecordText(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(strnlen(text.data(), text.size())));
}

// The time as it is to be shown: an unzoned time takes the zone the user says such times
// are in, then the result moves into the display zone. A conversion the C library cannot
// make leaves the time as it was rather than showing the empty value.
CDateTime ShownTime(CDateTime time, CDateTime::ETimeZoneType treatUnknownAs, CDateTime::ETimeZoneType display)
{
    if (time.timeZoneType() == CDateTime::Unknown) {
        if (treatUnknownAs == CDateTime::Utc) {
            time.setTimeZoneType(CDateTime::Utc);
        } else if (treatUnknownAs == CDateTime::Local) {
            time.setTimeZoneType(CDateTime::Local);
            time.setTimeZoneBias(CDateTime::systemTimeZoneBias());
        }
    }
    CDateTime converted = time;
    if (display == CDateTime::Utc && time.timeZoneType() == CDateTime::Local)
        converted = time.ToUtc();
    else if (display == CDateTime::Local && time.timeZoneType() == CDateTime::Utc)
        converted = time.ToLocalTime();
    // Both conversions label their result; a failed one returns the unlabelled empty value.
    return converted.timeZoneType() == CDateTime::Unknown ? time : converted;
}

// Format codes of the zone suffix that belongs to a shown time.
const char* ZoneSuffix(const CDateTime& time)
{
    if (time.timeZoneType() == CDateTime::Utc)
        return " UTC";
    if (time.timeZoneType() == CDateTime::Local && time.timeZoneBias())
        return " %(z:)";
    return "";
}

QString FormatTime(const CDateTime& time, const char* pattern)
{
    return QString::fromStdString(time.Format(std::string(pattern) + ZoneSuffix(time)));
}

// Signed degrees as sign, whole degrees, whole minutes and seconds with two decimals. The
// parts are written as floating-point numbers so that a damaged GPS block (huge or not a
// number) still formats instead of overflowing an integer conversion.
QString Coordinate(double degrees)
{
    const QChar sign = degrees < 0.0 ? QLatin1Char('-') : QLatin1Char('+');
    const double magnitude = std::fabs(degrees);
    const double whole = std::floor(magnitude);
    const double minutes = (magnitude - whole) * 60.0;
    const double wholeMinutes = std::floor(minutes);
    const float seconds = static_cast<float>(minutes - wholeMinutes) * 60.0f;
    return QStringLiteral("%1%2\u00B0 %3' %4\"")
        .arg(sign)
        .arg(QString::number(whole, 'f', 0))
        .arg(QString::number(wholeMinutes, 'f', 0))
        .arg(static_cast<double>(seconds), 0, 'f', 2);
}

// A coordinate stored as a magnitude with a hemisphere letter.
double Signed(double degrees, char hemisphere, char negativeLetter)
{
    const bool negative = hemisphere == negativeLetter || hemisphere == negativeLetter - 'A' + 'a';
    return negative && degrees > 0.0 ? -degrees : degrees;
}

}  // namespace

void DocumentModelWorker::setTimezoneHandling(CDateTime::ETimeZoneType treatUnknownAs, CDateTime::ETimeZoneType display)
{
    post([this, treatUnknownAs, display] {
        m_treatUnknownTimezoneAs = treatUnknownAs;
        m_displayTimezone = display;
        PushSourceInfoUpdate();
        PushFrameInfoUpdate();
    });
}

void DocumentModelWorker::PushSourceInfoUpdate()
{
    zvk::reduce::CReduceObjectArray& records = m_pipeline.reduceObjects();
    std::shared_lock lock(records.lock);

    QList<StringPair> rows;
    rows.append({tr("Type"), m_live.load() ? tr("Realtime") : tr("File Playback")});
    const auto info = records.GetSourceInfo(false);
    if (!info) {
        emit updateSourceInfo(rows);
        return;
    }

    if (info->timeValid) {
        const CDateTime time = ShownTime(info->time, m_treatUnknownTimezoneAs, m_displayTimezone);
        rows.append({tr("Date"), QString::fromStdString(time.Format("%n/%D/%Y"))});
        rows.append({tr("Time"), FormatTime(time, "%i:%M:%S %p")});
    }
    rows.append({tr("Image Size"), QStringLiteral("%1x%2").arg(info->imageWidth).arg(info->imageHeight)});

    const zvk::SGPSData& gps = info->gps;
    if (gps.isValid()) {
        rows.append({tr("Latitude"), Coordinate(Signed(gps.latitude(), gps.latitudeRef(), 'S'))});
        rows.append({tr("Longitude"), Coordinate(Signed(gps.longitude(), gps.longitudeRef(), 'W'))});
    }

    const QString cameraType = RecordText(info->camera);
    const QString cameraModel = RecordText(info->cameraModel);
    if (cameraType != cameraModel)
        rows.append({tr("Camera Type"), cameraType});
    if (!cameraModel.isEmpty())
        rows.append({tr("Camera Model"), cameraModel});
    if (const QString serial = RecordText(info->cameraSerial); !serial.isEmpty())
        rows.append({tr("Camera Serial"), serial});
    if (const QString lens = RecordText(info->lens); !lens.isEmpty())
        rows.append({tr("Lens Name"), lens});

    const QString filter = RecordText(info->filter);
    const QString lensFilter = RecordText(info->lensFilter);
    if (!filter.isEmpty() && !lensFilter.isEmpty()) {
        rows.append({tr("Lens Filter Name"), lensFilter});
        rows.append({tr("Filter Name"), filter});
    } else if (!filter.isEmpty() || !lensFilter.isEmpty()) {
        rows.append({tr("Filter Name"), filter.isEmpty() ? lensFilter : filter});
    }

    if (const auto fov = records.GetFOV(false); fov && fov->valid) {
        if (std::fabs(fov->ihFov - fov->ivFov) < 1e-6) {
            rows.append({tr("IFOV"), QString::number(fov->ihFov, 'f', 4)});
        } else {
            rows.append({tr("IHFOV"), QString::number(fov->ihFov, 'f', 4)});
            rows.append({tr("IVFOV"), QString::number(fov->ivFov, 'f', 4)});
        }
    }

    constexpr double kZeroCelsius = 273.15;
    for (int p = 0; p < zvk::reduce::CSourceInfoReduceObject::kMaxPresets; ++p) {
        const auto& preset = info->presets[p];
        if (!preset.available)
            continue;
        if (info->presetSequencing)
            rows.append({tr("Preset"), QString::number(p)});
        if (preset.frameRateValid)
            rows.append(
                {tr("Frame Rate"), QStringLiteral("%1 Hz").arg(static_cast<double>(preset.frameRate), 0, 'f', 1)});
        if (preset.intTimeValid)
            rows.append({tr("Integration Time"), QStringLiteral("%1 ms").arg(preset.intTime, 0, 'f', 4)});
        // A calibrated preset whose record left its range empty (0 to 0 K) has no range to show.
        if (preset.calibrated && preset.minTemp >= 0.0 && preset.maxTemp > preset.minTemp)
            rows.append({tr("Range"), QStringLiteral("%1 - %2 C")
                                          .arg(QString::number(preset.minTemp - kZeroCelsius))
                                          .arg(QString::number(preset.maxTemp - kZeroCelsius))});
    }
    emit updateSourceInfo(rows);
}

void DocumentModelWorker::PushFrameInfoUpdate()
{
    zvk::reduce::CReduceObjectArray& records = m_pipeline.reduceObjects();
    std::shared_lock lock(records.lock);

    const uint8_t currentPreset = m_pipeline.preset();
    const auto primary = records.GetFrameInfo(currentPreset, false);
    if (!primary)
        return;

    const int streams = records.numStreams();
    QList<FrameInfoItem> items;
    for (int s = 0; s < streams; ++s) {
        const auto info = records.GetFrameInfoForStream(static_cast<uint16_t>(s), s == 0 ? currentPreset : 0, false);
        if (!info)
            continue;
        const uint32_t entries = info->NumEntries();
        for (uint32_t i = 0; i < entries; ++i) {
            const zvk::reduce::CFrameInfoReduceObject::SEntry entry = info->GetAt(i);
            FrameInfoItem item;
            item.name = streams == 1 ? RecordText(entry.name)
                                     : QStringLiteral("S%1.%2").arg(s).arg(RecordText(entry.name));
            item.value = i == 0 ? FormatTime(ShownTime(info->time, m_treatUnknownTimezoneAs, m_displayTimezone),
                                      "%j:%(irig)")
                                : RecordText(entry.value);
            item.type = RecordText(entry.type);
            item.unit = RecordText(entry.unit);
            items.append(item);
        }
    }

    // A time without a FILETIME count reports -1, which no reader of the stamp expects.
    const int64_t ticks = primary->time.asFiletime();
    emit updateFrameInfo(items, static_cast<quint64>(primary->frame), ticks < 0 ? 0 : static_cast<quint64>(ticks),
        primary->preset);
    m_frameTime = primary->time;
    lock.unlock();
    emit frameTimeChanged(m_frameTime);
}
