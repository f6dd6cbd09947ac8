// The source and frame information the worker sends for a fixed fake recording, with its
// times under fixed time zones (TZ set for the test and restored after it), and the
// document's time-zone properties reaching its information models.

#include "FakeImagerFile.h"
#include "WorkerFixture.h"
#include "document/DocumentModel.h"
#include "document/DocumentModelWorker.h"
#include "document/FilePlayerModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/NameValuePairListModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QSignalSpy>

#include "zvk/reduce/FOVReduceObject.h"

#include <ctime>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace zvk::test {
namespace {

using Rows = QList<StringPair>;
using Zone = CDateTime::ETimeZoneType;

constexpr const char* kUtcZone = "UTC";
// Fixed offsets without daylight saving, so every expected text holds on any date.
constexpr const char* kIndiaLikeZone = "XST-05:30";  // UTC+05:30
// POSIX zone texts count hours west of Greenwich as positive, so "+03" means three hours behind
// UTC and "-05:30" means ahead of it.
constexpr const char* kWestZone = "XWT+03";          // UTC-03:00

// Sets TZ for the lifetime of the guard and puts the previous value back.
class ScopedTimeZone {
public:
    // The previous value is read in the initialiser list, before the body overwrites it. Whether
    // TZ was set is kept apart, because qgetenv gives an empty array both for an unset and for an
    // empty variable.
    explicit ScopedTimeZone(const char* zone)
        : m_wasSet(qEnvironmentVariableIsSet("TZ")), m_previous(qgetenv("TZ"))
    {
        qputenv("TZ", zone);
        // The C library keeps its own copy of the zone rules; tzset makes it read TZ again.
        tzset();
    }
    ~ScopedTimeZone()
    {
        // An unset variable is removed again rather than set to empty, since the two can mean
        // different zones.
        if (m_wasSet)
            qputenv("TZ", m_previous);
        else
            qunsetenv("TZ");
        tzset();
    }
    // A copy would restore TZ a second time, at the end of its own lifetime.
    ScopedTimeZone(const ScopedTimeZone&) = delete;
    ScopedTimeZone& operator=(const ScopedTimeZone&) = delete;

private:
    bool m_wasSet;
    QByteArray m_previous;
};

// Serves the failure messages, where a whole list printed row by row is easier to compare.
std::string Describe(const Rows& rows)
{
    std::string text;
    for (const StringPair& row : rows)
        text += "  " + row.first.toStdString() + " = " + row.second.toStdString() + "\n";
    return text;
}

// Prints name, value, type and unit, the same order in which the expected items are written.
std::string Describe(const QList<FrameInfoItem>& items)
{
    std::string text;
    for (const FrameInfoItem& item : items)
        text += "  " + item.name.toStdString() + " | " + item.value.toStdString() + " | " + item.type.toStdString()
            + " | " + item.unit.toStdString() + "\n";
    return text;
}

// Source rows can be fetched in two ways: SourceRows asks for a push directly, while SetZones
// causes one through a posted request. A test that counts signals therefore has to place its spy
// with care.
class DocumentInfoTest : public WorkerTest {
protected:
    // The rows of the last `updateSourceInfo` after the worker pushed them.
    Rows SourceRows()
    {
        QSignalSpy spy(&worker, &DocumentModelWorker::updateSourceInfo);
        worker.PushSourceInfoUpdate();
        // A wrong number of pushes is returned as a row of its own, so the caller's comparison
        // fails and shows the count instead of reading a signal that is not there.
        if (spy.count() != 1)
            return {{"pushes", QString::number(spy.count())}};
        return spy.at(0).at(0).value<Rows>();
    }

    // Stores both zone settings through the posted request and drains it.
    void SetZones(Zone treatUnknownAs, Zone display)
    {
        // The request is queued, so the new zones take effect during the drain.
        worker.setTimezoneHandling(treatUnknownAs, display);
        Drain(&worker);
    }
};

// ---- Source information --------------------------------------------------------------------

// A recording with every source-information row the worker knows.
void FillSourceInfo(reduce::CReduceObjectArray& records)
{
    // The values are chosen so that each row has one exact text. Longitude 117.2575 is 117 degrees
    // and 15.45 minutes, which gives 15' 27.00"; the letters s and W make both coordinates
    // negative.
    auto info = records.GetSourceInfo(false);
    info->timeValid = true;
    info->time = CDateTime(CDate(2024, 3, 5), CTime(14, 7, 9, 0, 0), CDateTime::Unknown, std::nullopt);
    info->camera = "X-Series";
    info->cameraModel = "X6580";
    info->cameraSerial = "SN 0042";
    info->lens = "25 mm";
    info->filter = "ND 2";
    info->lensFilter = "Cold";
    info->gps.setValidity(1);
    info->gps.setLatitude(33.5);
    info->gps.setLatitudeRef('s');
    info->gps.setLongitude(117.2575);
    info->gps.setLongitudeRef('W');
    // With sequencing on, the details of each listed preset follow a "Preset" row with its number.
    info->presetSequencing = true;
    info->presets[0].frameRate = 30.0f;
    info->presets[0].frameRateValid = true;
    info->presets[0].intTime = 1.25;
    info->presets[0].intTimeValid = true;
    info->presets[0].calibrated = true;
    // Stored in kelvin and shown in Celsius: 273.15 to 373.15 becomes "0 - 100 C".
    info->presets[0].minTemp = 273.15;
    info->presets[0].maxTemp = 373.15;
    // Preset 2 has neither a valid frame rate nor a calibration, so it adds just its number and
    // integration time. Preset 1 is left out because it is not available.
    info->presets[2].available = true;
    info->presets[2].intTime = 0.0625;
    info->presets[2].intTimeValid = true;
    auto fov = records.GetFOV(true);
    fov->valid = true;
    fov->ihFov = 0.5;
    fov->ivFov = 0.6;
}

// Date and time are the parts that vary between the cases. The lists are compared as a whole, so
// the order of the rows counts too, and so do the repeated "Preset" and "Integration Time" names.
Rows FullRows(const QString& date, const QString& time)
{
    return {
        {"Type", "File Playback"},
        {"Date", date},
        {"Time", time},
        {"Image Size", "8x6"},
        {"Latitude", QString::fromUtf8("-33\u00B0 30' 0.00\"")},
        {"Longitude", QString::fromUtf8("-117\u00B0 15' 27.00\"")},
        {"Camera Type", "X-Series"},
        {"Camera Model", "X6580"},
        {"Camera Serial", "SN 0042"},
        {"Lens Name", "25 mm"},
        {"Lens Filter Name", "Cold"},
        {"Filter Name", "ND 2"},
        {"IHFOV", "0.5000"},
        {"IVFOV", "0.6000"},
        {"Preset", "0"},
        {"Frame Rate", "30.0 Hz"},
        {"Integration Time", "1.2500 ms"},
        {"Range", "0 - 100 C"},
        {"Preset", "2"},
        {"Integration Time", "0.0625 ms"},
    };
}

// One recorded clock time seen under a process zone, a zone label and the two user settings. The
// first setting gives a zone to a time that has none; the second converts a time whose zone is
// known.
struct SSourceTimeCase {
    const char* label;
    const char* zone;
    // The recorded time's own zone label.
    Zone recorded;
    // Has no effect on a time that already has a zone, as the -03:00 case with a UTC stamp shows.
    Zone treatUnknownAs;
    Zone display;
    const char* date;
    const char* time;
};

// A display zone alone cannot convert an unzoned time, so it stays 2:07:09 pm without a label.
// Once it is taken as local in +05:30, showing it in UTC subtracts the offset: 14:07:09 - 5:30 =
// 8:37:09 am.
TEST_F(DocumentInfoTest, SourceInformationListsTheRecordingWithItsTimeInTheChosenZone)
{
    // The recording's time is 2024-03-05 14:07:09 with the zone label of each case.
    const SSourceTimeCase cases[] = {
        {"unzoned, nothing chosen", kUtcZone, CDateTime::Unknown, CDateTime::Unknown, CDateTime::Unknown,
            "3/05/2024", "2:07:09 pm"},
        {"unzoned taken as UTC", kUtcZone, CDateTime::Unknown, CDateTime::Utc, CDateTime::Unknown, "3/05/2024",
            "2:07:09 pm UTC"},
        {"unzoned shown in UTC stays unzoned", kUtcZone, CDateTime::Unknown, CDateTime::Unknown, CDateTime::Utc,
            "3/05/2024", "2:07:09 pm"},
        {"unzoned in +05:30, nothing chosen", kIndiaLikeZone, CDateTime::Unknown, CDateTime::Unknown,
            CDateTime::Unknown, "3/05/2024", "2:07:09 pm"},
        {"unzoned taken as local in +05:30", kIndiaLikeZone, CDateTime::Unknown, CDateTime::Local,
            CDateTime::Unknown, "3/05/2024", "2:07:09 pm +05:30"},
        {"unzoned taken as local, shown in UTC", kIndiaLikeZone, CDateTime::Unknown, CDateTime::Local,
            CDateTime::Utc, "3/05/2024", "8:37:09 am UTC"},
        {"UTC shown in local +05:30", kIndiaLikeZone, CDateTime::Utc, CDateTime::Unknown, CDateTime::Local,
            "3/05/2024", "7:37:09 pm +05:30"},
        {"UTC shown in local -03:00", kWestZone, CDateTime::Utc, CDateTime::Local, CDateTime::Local, "3/05/2024",
            "11:07:09 am -03:00"},
        {"UTC shown in local under TZ=UTC", kUtcZone, CDateTime::Utc, CDateTime::Unknown, CDateTime::Local,
            "3/05/2024", "2:07:09 pm +00:00"},
        {"UTC with nothing chosen keeps its label", kWestZone, CDateTime::Utc, CDateTime::Unknown,
            CDateTime::Unknown, "3/05/2024", "2:07:09 pm UTC"},
    };
    for (const SSourceTimeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Created inside the loop, so TZ is put back before the next case sets its own.
        ScopedTimeZone zone(c.zone);
        auto recording = AddFakeRecording("source.rec", 4);
        // Copied into a local and captured by value, so the callback does not depend on the case
        // or the loop variable.
        const Zone recorded = c.recorded;
        recording->addRecords = [recorded](reduce::CReduceObjectArray& records) {
            FillSourceInfo(records);
            records.GetSourceInfo(false)->time.setTimeZoneType(recorded);
        };
        Open("source.rec");
        // Connected after opening, so a push made while opening does not disturb the count of one.
        QSignalSpy spy(&worker, &DocumentModelWorker::updateSourceInfo);
        SetZones(c.treatUnknownAs, c.display);
        ASSERT_EQ(spy.count(), 1) << "the zone request pushes the source information once";
        const Rows rows = spy.at(0).at(0).value<Rows>();
        const Rows expected = FullRows(c.date, c.time);
        EXPECT_EQ(rows, expected) << "got\n" << Describe(rows) << "expected\n" << Describe(expected);
        // The same worker serves all cases; clearing the settings lets the next recording open
        // with nothing chosen.
        SetZones(CDateTime::Unknown, CDateTime::Unknown);
    }
}

// 22:00 UTC on 31 December plus 5:30 is 3:30 on 1 January, so day, month and year all change. The
// date row must come from the converted time, not from the recorded one.
TEST_F(DocumentInfoTest, AShownTimeCanMoveToAnotherDay)
{
    ScopedTimeZone zone(kIndiaLikeZone);
    auto recording = AddFakeRecording("midnight.rec", 2);
    recording->addRecords = [](reduce::CReduceObjectArray& records) {
        auto info = records.GetSourceInfo(false);
        info->timeValid = true;
        info->time = CDateTime(CDate(2024, 12, 31), CTime(22, 0, 0, 0, 0), CDateTime::Utc, std::nullopt);
    };
    Open("midnight.rec");
    SetZones(CDateTime::Unknown, CDateTime::Local);
    const Rows rows = SourceRows();
    // Fatal when rows are missing, because the next lines read positions 1 and 2.
    ASSERT_GE(rows.size(), 3);
    EXPECT_EQ(rows.at(1), StringPair("Date", "1/01/2025"));
    EXPECT_EQ(rows.at(2), StringPair("Time", "3:30:00 am +05:30"));
}

// The setup changes one or a few fields of an otherwise bare record, and the expected list holds
// the base rows plus what these fields add.
struct SSourceRowsCase {
    const char* label;
    // Takes the whole record array besides the source information, since the field of view is a
    // record of its own.
    std::function<void(reduce::CSourceInfoReduceObject&, reduce::CReduceObjectArray&)> setup;
    Rows expected;
};

// The cases fix when a row is left out and which of two related fields wins. Texts with zero bytes
// inside are built with an explicit length; a plain literal would end at the first zero and not
// reach the code that cuts it.
TEST_F(DocumentInfoTest, SourceInformationRowsAppearOnlyForWhatTheRecordHolds)
{
    // Each case starts from a record without time, camera texts, GPS, field of view or
    // preset details: only "Type" and "Image Size" are left.
    const Rows base{{"Type", "File Playback"}, {"Image Size", "8x6"}};
    const QString deg = QString::fromUtf8("\u00B0");
    const SSourceRowsCase cases[] = {
        {"the bare record", [](auto&, auto&) {}, base},
        {"camera type equal to the model shows the model only",
            [](auto& info, auto&) { info.camera = info.cameraModel = "X"; }, base + Rows{{"Camera Model", "X"}}},
        {"an empty type beside a model shows an empty type",
            [](auto& info, auto&) { info.cameraModel = "M"; }, base + Rows{{"Camera Type", ""}, {"Camera Model", "M"}}},
        {"a type without a model",
            [](auto& info, auto&) { info.camera = "T"; }, base + Rows{{"Camera Type", "T"}}},
        {"texts end at their first zero byte",
            [](auto& info, auto&) { info.cameraModel = std::string("AB\0junk", 7); info.lens = std::string("\0x", 2); },
            base + Rows{{"Camera Type", ""}, {"Camera Model", "AB"}}},
        {"only a lens filter is shown as the filter",
            [](auto& info, auto&) { info.lensFilter = "LF"; }, base + Rows{{"Filter Name", "LF"}}},
        {"only a filter", [](auto& info, auto&) { info.filter = "F"; }, base + Rows{{"Filter Name", "F"}}},
        {"fields of view within a millionth collapse",
            [](auto&, auto& records) {
                auto fov = records.GetFOV(true);
                fov->valid = true;
                // The two angles differ by 0.0000005, less than a millionth, so a single "IFOV"
                // row replaces the pair; 1.23456 is rounded to 1.2346.
                fov->ihFov = 1.23456;
                fov->ivFov = 1.2345605;
            },
            base + Rows{{"IFOV", "1.2346"}}},
        {"an invalid field of view shows nothing",
            [](auto&, auto& records) {
                auto fov = records.GetFOV(true);
                // The flag decides, not the numbers: both angles are usable values and are still
                // not shown.
                fov->valid = false;
                fov->ihFov = fov->ivFov = 0.5;
            },
            base},
        {"a southern latitude in lower case and a negative stored one",
            [](auto& info, auto&) {
                info.gps.setValidity(1);
                info.gps.setLatitude(33.5);
                info.gps.setLatitudeRef('s');
                // A coordinate of -0.5 has 0 whole degrees, and an integer zero has no sign. The
                // expected "-0" shows that the sign is kept apart from the degrees.
                info.gps.setLongitude(-0.5);
                info.gps.setLongitudeRef('E');
            },
            base + Rows{{"Latitude", "-33" + deg + " 30' 0.00\""}, {"Longitude", "-0" + deg + " 30' 0.00\""}}},
        {"northern and eastern coordinates carry a plus sign; a west letter never flips a negative",
            [](auto& info, auto&) {
                info.gps.setValidity(1);
                info.gps.setLatitude(0.25);
                info.gps.setLatitudeRef('N');
                // The value is negative already, so the west letter changes nothing and the result
                // is not turned into +10.
                info.gps.setLongitude(-10.0);
                info.gps.setLongitudeRef('w');
            },
            base + Rows{{"Latitude", "+0" + deg + " 15' 0.00\""}, {"Longitude", "-10" + deg + " 0' 0.00\""}}},
        {"an invalid GPS block shows no coordinates",
            [](auto& info, auto&) { info.gps.setLatitude(12.0); }, base},
        {"presets without sequencing have no preset rows",
            [](auto& info, auto&) {
                // Without sequencing, the details of the presets follow one another with no number
                // before them: the frame rate comes from preset 0, the range from preset 3. 59.94
                // is shown with one decimal as 59.9.
                info.presets[0].frameRate = 59.94f;
                info.presets[0].frameRateValid = true;
                info.presets[3].available = true;
                info.presets[3].calibrated = true;
                // 233.15 K is -40 and 1773.15 K is 1500 degrees Celsius, so a negative lower limit
                // is covered as well.
                info.presets[3].minTemp = 233.15;
                info.presets[3].maxTemp = 1773.15;
            },
            base + Rows{{"Frame Rate", "59.9 Hz"}, {"Range", "-40 - 1500 C"}}},
        {"a calibrated preset whose range was left empty or reversed shows no range",
            [](auto& info, auto&) {
                // Preset 0 is marked calibrated but its limits are left as they were; preset 1 has
                // them reversed, 100 down to 0 degrees. Neither gives a "Range" row.
                info.presets[0].calibrated = true;
                info.presets[1].available = true;
                info.presets[1].calibrated = true;
                info.presets[1].minTemp = 373.15;
                info.presets[1].maxTemp = 273.15;
            },
            base},
        {"an unavailable preset shows nothing",
            [](auto& info, auto&) {
                info.presetSequencing = true;
                // Preset 0 has to be switched off by hand, as it counts as available by default.
                // Preset 1 has a valid frame rate but is not available, so that rate is not shown,
                // and sequencing adds no "Preset" row either.
                info.presets[0].available = false;
                info.presets[1].frameRateValid = true;
            },
            base},
    };
    for (const SSourceRowsCase& c : cases) {
        SCOPED_TRACE(c.label);
        auto recording = AddFakeRecording("rows.rec", 2);
        // Capturing the case by reference works because the array outlives the loop and the
        // recording is opened within the same iteration.
        recording->addRecords = [&c](reduce::CReduceObjectArray& records) {
            auto info = records.GetSourceInfo(false);
            // The fake's record comes with a camera text, which would add a row to each case that
            // does not set one.
            info->camera.clear();
            c.setup(*info, records);
        };
        Open("rows.rec");
        const Rows rows = SourceRows();
        EXPECT_EQ(rows, c.expected) << "got\n" << Describe(rows) << "expected\n" << Describe(c.expected);
    }
}

TEST_F(DocumentInfoTest, ADamagedGpsBlockStillGivesItsTwoRows)
{
    // The block is copied from the recording byte for byte: what huge or non-numeric
    // coordinates format to is not specified, only that they format (the sanitizers of the
    // test build catch an overflowing conversion).
    auto recording = AddFakeRecording("gps.rec", 2);
    recording->addRecords = [](reduce::CReduceObjectArray& records) {
        auto info = records.GetSourceInfo(false);
        // Without the validity mark the block would give no coordinate rows, and the formatting
        // would not be reached.
        info->gps.setValidity(1);
        info->gps.setLatitude(1e300);
        info->gps.setLongitude(std::numeric_limits<double>::quiet_NaN());
    };
    Open("gps.rec");
    const Rows rows = SourceRows();
    // No time is set here, so the rows begin with type and image size, and the coordinates follow
    // at positions 2 and 3.
    ASSERT_GE(rows.size(), 4) << Describe(rows);
    EXPECT_EQ(rows.at(2).first, "Latitude");
    EXPECT_EQ(rows.at(3).first, "Longitude");
}

TEST_F(DocumentInfoTest, ARecordingWithoutSourceInformationShowsOnlyItsType)
{
    auto recording = AddFakeRecording("bare.rec", 2);
    // The image size goes away together with the record, although the recording still has frames
    // of a known size.
    recording->hasSourceInfo = false;
    Open("bare.rec");
    EXPECT_EQ(SourceRows(), (Rows{{"Type", "File Playback"}}));
}

// ---- Frame information ---------------------------------------------------------------------

struct SFrameTimeCase {
    // Each case is run twice, once with the recording's UTC stamps and once with a stamp without
    // zone and year, so it carries two expected texts.
    const char* label;
    const char* zone;
    Zone treatUnknownAs;
    Zone display;
    const char* utcFrameTime;      // frame 3 of a recording stamped in UTC
    const char* unzonedFrameTime;  // the same frame stamped 045:10:00:00 without a zone or year
};

// Day 1 at 00:00:00.03 UTC shown three hours behind becomes day 365 at 21:00, the last day of the
// year before. The unzoned stamp moves only when the first setting gives it a zone: 10:00 taken as
// local in +05:30 is 04:30 UTC.
TEST_F(DocumentInfoTest, FrameInformationListsEveryEntryWithTheFrameTimeInTheChosenZone)
{
    const SFrameTimeCase cases[] = {
        {"nothing chosen under UTC", kUtcZone, CDateTime::Unknown, CDateTime::Unknown,
            "001:00:00:00.030000 UTC", "045:10:00:00.000000"},
        {"shown in local time under UTC", kUtcZone, CDateTime::Unknown, CDateTime::Local,
            "001:00:00:00.030000 +00:00", "045:10:00:00.000000"},
        {"nothing chosen in +05:30", kIndiaLikeZone, CDateTime::Unknown, CDateTime::Unknown,
            "001:00:00:00.030000 UTC", "045:10:00:00.000000"},
        {"shown in local +05:30", kIndiaLikeZone, CDateTime::Unknown, CDateTime::Local,
            "001:05:30:00.030000 +05:30", "045:10:00:00.000000"},
        {"unzoned taken as local, shown in UTC", kIndiaLikeZone, CDateTime::Local, CDateTime::Utc,
            "001:00:00:00.030000 UTC", "045:04:30:00.000000 UTC"},
        {"unzoned taken as UTC, shown in local -03:00", kWestZone, CDateTime::Utc, CDateTime::Local,
            "365:21:00:00.030000 -03:00", "045:07:00:00.000000 -03:00"},
    };
    // File times count steps of 100 nanoseconds. Three periods make the 0.03 seconds of the
    // expected text, so one period is 10 milliseconds.
    const int64_t frame3Ticks = kFakeFirstTicks + 3 * kFakePeriodTicks;
    for (const SFrameTimeCase& c : cases) {
        for (const bool unzoned : {false, true}) {
            SCOPED_TRACE(std::string(c.label) + (unzoned ? ", unzoned stamp" : ", UTC stamp"));
            ScopedTimeZone zone(c.zone);
            auto recording = AddFakeRecording("frames.rec", 6);
            // Day 45 without a year: the text needs no year, but such a time has no fixed place on
            // the calendar.
            const CDateTime unzonedTime(CIrigDate(std::nullopt, 45), CTime(10, 0, 0, 0, 0), CDateTime::Unknown,
                std::nullopt);
            // One stamp for each of the six frames, all equal, so the time shown does not depend
            // on the frame that is current.
            if (unzoned)
                recording->at(0).times = std::vector<CDateTime>(6, unzonedTime);
            recording->addRecords = [](reduce::CReduceObjectArray& records) {
                auto info = records.GetFrameInfoForStream(0, 0, true);
                info->timeSource = reduce::TIME_SOURCE_IRIG;
                // Add takes the unit before the type, whereas the item sent to the interface has
                // the type before the unit. That is why "C" and "float" change places in the
                // expected list.
                info->extra.Add("Lens Temp", "21.5", "C", "float");
                // An entry with nothing but a name is still listed.
                info->extra.Add("Gain", "", "", "");
            };
            Open("frames.rec");
            worker.JumpTo(3);
            Drain(&worker);

            // Both spies start after the jump, which may send frame information of its own; what
            // they count comes from the zone request.
            QSignalSpy frames(&worker, &DocumentModelWorker::updateFrameInfo);
            QSignalSpy times(&worker, &DocumentModelWorker::frameTimeChanged);
            SetZones(c.treatUnknownAs, c.display);
            ASSERT_EQ(frames.count(), 1);
            const auto items = frames.at(0).at(0).value<QList<FrameInfoItem>>();
            // The fixed entries come first and the record's extra ones follow in the order they
            // were added.
            const QList<FrameInfoItem> expected{
                {"Time", unzoned ? c.unzonedFrameTime : c.utcFrameTime, "ascii", "IRIG"},
                {"FrameNumber", "3", "int", ""},
                {"Preset", "0", "int", ""},
                {"TimeSource", "IRIG", "ascii", ""},
                {"Lens Temp", "21.5", "float", "C"},
                {"Gain", "", "", ""},
            };
            EXPECT_EQ(items, expected) << "got\n" << Describe(items) << "expected\n" << Describe(expected);
            // Besides the items the signal carries the frame number, the time stamp in ticks and
            // the preset.
            EXPECT_EQ(frames.at(0).at(1).value<quint64>(), 3u);
            const CDateTime recordedTime = unzoned ? unzonedTime : CDateTime(SFileTime{frame3Ticks});
            // The stamp is the time as recorded, whatever the zone settings.
            const int64_t ticks = recordedTime.asFiletime();
            // The ticks are unsigned in the signal. A time before the start of the file-time count
            // would turn into a huge number, so a negative value is sent as 0.
            EXPECT_EQ(frames.at(0).at(2).value<quint64>(), static_cast<quint64>(ticks < 0 ? 0 : ticks));
            EXPECT_EQ(frames.at(0).at(3).value<quint8>(), 0u);
            ASSERT_EQ(times.count(), 1);
            // The time in this signal is the recorded one as well; the zone settings change the
            // texts alone.
            EXPECT_EQ(times.at(0).at(0).value<CDateTime>(), recordedTime);
            // Puts the shared worker back to nothing chosen before the next recording is opened.
            SetZones(CDateTime::Unknown, CDateTime::Unknown);
        }
    }
}

// A record for a second stream is enough to bring in the prefixes; with a single stream the names
// stay plain. Extra entries get the prefix too.
TEST_F(DocumentInfoTest, SeveralStreamsPrefixEveryRowWithTheirNumber)
{
    auto recording = AddFakeRecording("streams.rec", 3);
    recording->addRecords = [](reduce::CReduceObjectArray& records) {
        auto second = records.GetFrameInfoForStream(1, 0, true);
        // 12345670 steps of 100 nanoseconds are 1.234567 seconds, which fills all six decimals
        // shown.
        second->time = CDateTime(SFileTime{kFakeFirstTicks + 12345670});
        // Differs from the current frame 1, so the scalars checked at the end cannot come from
        // this stream unnoticed.
        second->frame = 7;
        second->extra.Add("Exposure", "2", "ms", "int");
    };
    Open("streams.rec");
    worker.JumpTo(1);
    Drain(&worker);

    QSignalSpy frames(&worker, &DocumentModelWorker::updateFrameInfo);
    // A direct call: the signal has been recorded when it returns, without a drain.
    worker.PushFrameInfoUpdate();
    ASSERT_EQ(frames.count(), 1);
    const auto items = frames.at(0).at(0).value<QList<FrameInfoItem>>();
    // No time source is set on either record, so "TimeSource" reads "Unknown", while the unit of
    // the time entry stays "IRIG".
    const QList<FrameInfoItem> expected{
        {"S0.Time", "001:00:00:00.010000 UTC", "ascii", "IRIG"},
        {"S0.FrameNumber", "1", "int", ""},
        {"S0.Preset", "0", "int", ""},
        {"S0.TimeSource", "Unknown", "ascii", ""},
        {"S1.Time", "001:00:00:01.234567 UTC", "ascii", "IRIG"},
        {"S1.FrameNumber", "7", "int", ""},
        {"S1.Preset", "0", "int", ""},
        {"S1.TimeSource", "Unknown", "ascii", ""},
        {"S1.Exposure", "2", "int", "ms"},
    };
    EXPECT_EQ(items, expected) << "got\n" << Describe(items) << "expected\n" << Describe(expected);
    EXPECT_EQ(frames.at(0).at(1).value<quint64>(), 1u) << "the scalars come from stream 0";
}

// Stream 0 supplies the scalars of the signal, so without its record there is nothing to send,
// whatever other streams hold.
TEST_F(DocumentInfoTest, WithoutFrameInformationOfStreamZeroNothingIsSent)
{
    auto recording = AddFakeRecording("noinfo.rec", 3);
    recording->at(0).frameInfo = false;
    // A second stream's record alone does not make a push.
    recording->addRecords = [](reduce::CReduceObjectArray& records) {
        records.GetFrameInfoForStream(1, 0, true)->time = CDateTime(SFileTime{kFakeFirstTicks});
    };
    Open("noinfo.rec");
    worker.JumpTo(2);
    Drain(&worker);
    QSignalSpy frames(&worker, &DocumentModelWorker::updateFrameInfo);
    QSignalSpy times(&worker, &DocumentModelWorker::frameTimeChanged);
    worker.PushFrameInfoUpdate();
    // A change of zones normally pushes the frame information again; here that way has to stay
    // silent as well.
    SetZones(CDateTime::Utc, CDateTime::Local);
    EXPECT_EQ(frames.count(), 0);
    EXPECT_EQ(times.count(), 0);
}

// ---- The document's properties -------------------------------------------------------------

TEST(DocumentInfoModels, TheDocumentZonePropertiesRefillItsInformationModels)
{
    // Declared before the document, so TZ is put back only after the document has been destroyed.
    ScopedTimeZone zone(kIndiaLikeZone);
    auto recording = AddFakeRecording("document.rec", 1);
    recording->addRecords = [](reduce::CReduceObjectArray& records) {
        auto info = records.GetSourceInfo(false);
        info->timeValid = true;
        info->time = CDateTime(CDate(2024, 3, 5), CTime(14, 7, 9, 0, 0), CDateTime::Utc, std::nullopt);
    };
    {
        // Lives in a block of its own, so the document is gone before the catalogue is cleared at
        // the end.
        DocumentModel document;
        document.filePlayer()->open(QStringLiteral("document.rec"));
        ASSERT_TRUE(WaitUntil([&] { return document.filePlayer()->opened(); }));

        document.setDisplayTimezone(DocumentModel::TIMEZONE_LOCAL);
        // The setter returns before the new texts have reached the model, so the test polls for
        // them. 14:07:09 UTC plus 5:30 is 7:37:09 pm.
        EXPECT_TRUE(WaitUntil([&] { return document.sourceInfo()->valueByName("Time") == "7:37:09 pm +05:30"; }))
            << document.sourceInfo()->valueByName("Time").toStdString();
        // The one setting reaches both models: frame 0, stamped at midnight UTC, reads 05:30 in
        // the local zone.
        EXPECT_TRUE(
            WaitUntil([&] { return document.frameInfo()->valueByName("Time") == "001:05:30:00.000000 +05:30"; }))
            << document.frameInfo()->valueByName("Time").toStdString();

        // Connected after the accepted change, so a signal counted here would come from one of the
        // refused values.
        QSignalSpy changed(&document, &DocumentModel::displayTimezoneChanged);
        // 7 and -1 lie outside the zone choices. They are refused without a signal, and the
        // properties keep what they had: local, set above, and unknown, which was not changed
        // before.
        document.setDisplayTimezone(7);
        document.setTreatUnknownTimezoneAs(-1);
        EXPECT_EQ(document.displayTimezone(), DocumentModel::TIMEZONE_LOCAL);
        EXPECT_EQ(document.treatUnknownTimezoneAs(), DocumentModel::TIMEZONE_UNKNOWN);
        EXPECT_EQ(changed.count(), 0);

        // A valid value is still accepted after the refused ones, and the model shows the recorded
        // 2:07:09 pm again.
        document.setDisplayTimezone(DocumentModel::TIMEZONE_UTC);
        EXPECT_TRUE(WaitUntil([&] { return document.sourceInfo()->valueByName("Time") == "2:07:09 pm UTC"; }))
            << document.sourceInfo()->valueByName("Time").toStdString();
    }
    FakeCatalogue().clear();
}

}  // namespace
}  // namespace zvk::test
