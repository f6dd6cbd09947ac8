// The playback bar in time: its unit chosen with the bar's own button, its three labels
// showing the player's relative and absolute times, which the harness also works out from
// the frame times the imager-file registry reads from the recording, and times typed into
// the labels' editors seeking there or, outside the range, refused. Run on the calibrated
// sample (one day of one year, starting in frame numbers) and on recordings that cross a
// year end, which the settings' default opens in absolute time with the year shown: a SEQ
// one whose frames carry their dates, and a PTW one make-sample writes, whose file holds
// one date and whose frames only their times of day, starting again after midnight.
#include "HarnessSupport.h"

#include "AppStart.h"
#include "Backend.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "modules/ImageryViewModule.h"
#include "settings/AppSettingsModel.h"

#include "zvk/File.h"
#include "zvk/PixelType.h"
#include "zvk/TypedData.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/files/SEQImagerFile.h"
#include "zvk/reduce/CyanelFactoryCalReduceObject.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/SourceInfoReduceObject.h"

#include <QColor>
#include <QDateTime>
#include <QProcess>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSettings>
#include <QTest>

#include <cstdio>
#include <functional>
#include <memory>
#include <vector>

namespace {

using namespace harness;

constexpr uint32_t kYearEndFrames = 12;
constexpr int64_t kYearEndTicksPerFrame = 500000;  // 50 ms
constexpr int64_t kTicksPerMicrosecond = 10;
// Filetime ticks (100 ns since 1601) at the Unix epoch.
constexpr int64_t kUnixEpochTicks = 116444736000000000LL;

// The frame times as the registry reads them from the file, one per frame; none when a
// frame has no time.
std::vector<int64_t> frameTicks(const QString& path)
{
    std::vector<int64_t> ticks;
    const auto file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path.toStdString(), 0);
    zvk::file::IImagerFileStream* stream = file ? file->stream(0) : nullptr;
    for (uint32_t f = 0; stream && f < stream->numFrames(); ++f) {
        zvk::reduce::CReduceObjectArray records;
        uint8_t preset = 0;
        const auto info = stream->GetReduceObjectsForFrame(f, preset, records)
            ? records.GetFrameInfoForStream(0, preset, false)
            : nullptr;
        if (!info)
            return {};
        ticks.push_back(info->time.asFiletime());
    }
    return ticks;
}

// A span of microseconds as days (from 0), hours, minutes, seconds and six fraction digits.
QString spanText(int64_t microseconds)
{
    const int64_t us = microseconds % 1000000;
    int64_t s = microseconds / 1000000;
    return QString::asprintf("%03lld:%02lld:%02lld:%02lld.%06lld", static_cast<long long>(s / 86400),
        static_cast<long long>(s / 3600 % 24), static_cast<long long>(s / 60 % 60), static_cast<long long>(s % 60),
        static_cast<long long>(us));
}

// A UTC instant as day of the year (from 1) and time of day, the year in front when asked.
QString instantText(int64_t ticks, bool withYear)
{
    const int64_t unixMicroseconds = (ticks - kUnixEpochTicks) / kTicksPerMicrosecond;
    const QDateTime t = QDateTime::fromMSecsSinceEpoch(unixMicroseconds / 1000, Qt::UTC);
    const QString text = QString::asprintf("%03d:%02d:%02d:%02d.%06lld", t.date().dayOfYear(), t.time().hour(),
        t.time().minute(), t.time().second(), static_cast<long long>(unixMicroseconds % 1000000));
    return withYear ? QString::asprintf("%04d:", t.date().year()) + text : text;
}

// What the bar's label shows.
QString shownText(QQuickItem* label)
{
    QQuickItem* text = findItem(label, [](QQuickItem* item) { return item->objectName() == "timeLabelText"; });
    return text ? text->property("text").toString() : QStringLiteral("<no text>");
}

struct SBar {
    QQuickWindow* window = nullptr;
    QQuickItem* bar = nullptr;
    ImageryViewModule* module = nullptr;
    FilePlayerModel* player = nullptr;
    std::vector<int64_t> ticks;
    bool withYear = false;
    QString folder;
    // What the first and the last frame's absolute times begin with.
    QString firstPrefix = QStringLiteral("2024:366:23:59:59.8");
    QString lastPrefix = QStringLiteral("2025:001:00:00:00.3");

    QQuickItem* label(const char* name) const { return findNamed(bar, name); }
    QString relative(uint32_t frame, int64_t extraMicroseconds = 0) const
    {
        return spanText((ticks[frame] - ticks[0]) / kTicksPerMicrosecond + extraMicroseconds);
    }
    QString absolute(uint32_t frame, int64_t extraMicroseconds = 0) const
    {
        return instantText(ticks[frame] + extraMicroseconds * kTicksPerMicrosecond, withYear);
    }
};

// Chooses the unit through the bar's button and its menu.
void chooseUnit(const SBar& b, int unit, const QString& name)
{
    check(clickItem(b.window, findNamed(b.bar, "sliderDisplayUnitButton")), "the unit button is clicked for " + name);
    QQuickItem* choice = nullptr;
    check(waitUntil([&] {
        choice = findNamed(windowRoot(b.window), QString("sliderDisplayUnitChoice%1").arg(unit));
        return choice != nullptr;
    }, 3000), "the unit menu offers " + name);
    check(choice && choice->property("text").toString() == name, "the menu entry reads " + name);
    check(clickItem(b.window, choice), name + " is chosen");
    check(waitUntil([&] { return b.module->sliderDisplayUnit() == unit; }, 3000), "the view's unit becomes " + name);
    check(waitUntil([&] { return b.label("frameTimeLabel") != nullptr && b.label("frameNumberLabel") == nullptr; }, 3000),
        "the bar shows times in place of frame numbers");
}

// Opens the label's editor, types `text` with key clicks into its field and presses
// Return: the field.
QQuickItem* typeInto(const SBar& b, const char* labelName, const char* fieldName, const QString& text)
{
    QQuickItem* label = b.label(labelName);
    // The pointer rests on the label before the press, as a user's does; the tool tips of
    // the label it left and of this one come and go meanwhile.
    QTest::mouseMove(b.window, sceneRect(label).center().toPoint());
    settle(300);
    check(clickItem(b.window, label), QString("the %1 is clicked").arg(labelName));
    QQuickItem* field = nullptr;
    check(waitUntil([&] {
        field = findNamed(label, fieldName);
        return field && field->hasActiveFocus();
    }, 3000), QString("the %1 opens its editor with the focus").arg(labelName));
    if (!field) {
        const QRectF r = sceneRect(label);
        fprintf(stderr, "  the %s at %.0f,%.0f %.0fx%.0f, editing %d\n", labelName, r.x(), r.y(), r.width(), r.height(),
            label ? label->property("editing").toBool() : -1);
        return nullptr;
    }
    QTest::keyClick(b.window, Qt::Key_A, Qt::ControlModifier);
    for (const QChar c : text)
        QTest::keyClick(b.window, c.toLatin1());
    settle(50);
    QTest::keyClick(b.window, Qt::Key_Return);
    return field;
}

QQuickItem* typeTime(const SBar& b, const char* labelName, const QString& text)
{
    return typeInto(b, labelName, "timeField", text);
}

// A typed time inside the range: the editor closes and the player moves to `frame`.
void seeks(const SBar& b, const char* labelName, const QString& text, uint32_t frame,
    const std::function<uint32_t()>& value)
{
    typeTime(b, labelName, text);
    check(waitUntil([&] { return value() == frame && !findNamed(b.label(labelName), "timeField"); }, 5000),
        QString("%1 typed into the %2 moves to frame %3 (at %4)").arg(text, labelName).arg(frame).arg(value()));
}

// A typed time outside the range: the field says so, Return changes nothing, Escape closes.
// `screenshot` names a picture of the refused field, when given.
void refuses(const SBar& b, const char* labelName, const QString& text, const QString& screenshot = QString())
{
    const uint32_t frame = b.player->frameNumber();
    const uint32_t start = b.player->boundStart();
    const uint32_t end = b.player->boundEnd();
    QQuickItem* field = typeTime(b, labelName, text);
    settle(300);
    auto* background = field ? field->property("background").value<QQuickItem*>() : nullptr;
    check(field && field->isVisible() && !field->property("acceptableInput").toBool(),
        QString("%1 in the %2 is not acceptable and the editor stays open").arg(text, labelName));
    check(background && background->property("color").value<QColor>() == QColor("#660000"),
        QString("the field shows %1 as invalid").arg(text));
    if (!screenshot.isEmpty())
        b.window->grabWindow().save(screenshot);
    QQuickItem* apply = field ? findNamed(field->parentItem(), "applyTime") : nullptr;
    check(apply && !apply->isEnabled(), "Apply is disabled for " + text);
    QQuickItem* unitButton = findNamed(b.bar, "sliderDisplayUnitButton");
    check(unitButton && !unitButton->isEnabled(), "the unit cannot change while a value is edited");
    check(b.player->frameNumber() == frame && b.player->boundStart() == start && b.player->boundEnd() == end,
        "nothing moved for " + text);
    QTest::keyClick(b.window, Qt::Key_Escape);
    check(waitUntil([&] { return !findNamed(b.label(labelName), "timeField"); }, 3000), "Escape closes the editor");
    settle(200);
    check(b.player->frameNumber() == frame, "the cancelled edit leaves the frame where it was");
}

// The label's editor, opened, holds its whole text in view, the year first; Escape closes it.
void editorShowsWhole(const SBar& b, const char* labelName)
{
    QQuickItem* label = b.label(labelName);
    QTest::mouseMove(b.window, sceneRect(label).center().toPoint());
    settle(300);
    check(clickItem(b.window, label), QString("the %1 is clicked").arg(labelName));
    QQuickItem* field = nullptr;
    check(waitUntil([&] { return (field = findNamed(label, "timeField")) && field->hasActiveFocus(); }, 3000),
        QString("the %1 opens its editor").arg(labelName));
    settle(200);
    const QString text = field ? field->property("text").toString() : QString();
    const double room = field ? field->width() - field->property("leftPadding").toDouble()
            - field->property("rightPadding").toDouble() : 0;
    const double needed = field ? field->property("contentWidth").toDouble() : 0;
    check(field && text.size() == 24 && needed > 0 && needed <= room,
        QString("the %1's editor shows \"%2\" whole (%3 pixels in %4)").arg(labelName, text).arg(needed).arg(room));
    QTest::keyClick(b.window, Qt::Key_Escape);
    check(waitUntil([&] { return !findNamed(b.label(labelName), "timeField"); }, 3000), "Escape closes the editor");
}

// The three labels against the player's texts and the times worked out from the file.
void labelsShow(const SBar& b, bool relative, uint32_t frame, const QString& what)
{
    FilePlayerModel* p = b.player;
    const QString expectFrame = relative ? b.relative(frame) : b.absolute(frame);
    const QString expectStart = relative ? b.relative(p->boundStart()) : b.absolute(p->boundStart());
    const QString expectEnd = relative ? b.relative(p->boundEnd()) : b.absolute(p->boundEnd());
    check(waitUntil([&] { return shownText(b.label("frameTimeLabel")) == expectFrame; }, 3000),
        QString("%1: the current time shows %2 (%3)").arg(what, expectFrame, shownText(b.label("frameTimeLabel"))));
    const QString frameText = relative ? p->frameRelTimeDisplayString() : p->frameAbsTimeDisplayString();
    const QString startText = relative ? p->boundStartRelTimeDisplayString() : p->boundStartAbsTimeDisplayString();
    const QString endText = relative ? p->boundEndRelTimeDisplayString() : p->boundEndAbsTimeDisplayString();
    check(frameText == expectFrame, QString("%1: the player's current time is the file's (%2)").arg(what, frameText));
    check(shownText(b.label("boundStartTimeLabel")) == expectStart && startText == expectStart,
        QString("%1: the range start shows %2 (%3)").arg(what, expectStart, shownText(b.label("boundStartTimeLabel"))));
    check(shownText(b.label("boundEndTimeLabel")) == expectEnd && endText == expectEnd,
        QString("%1: the range end shows %2 (%3)").arg(what, expectEnd, shownText(b.label("boundEndTimeLabel"))));
}

std::function<uint32_t()> frameOf(FilePlayerModel* p) { return [p] { return p->frameNumber(); }; }
std::function<uint32_t()> startOf(FilePlayerModel* p) { return [p] { return p->boundStart(); }; }
std::function<uint32_t()> endOf(FilePlayerModel* p) { return [p] { return p->boundEnd(); }; }

// One day of 2024 at 30 frames a second: frame numbers first, then relative, then absolute.
void driveOneYear(SBar& b)
{
    FilePlayerModel* p = b.player;
    const uint32_t last = static_cast<uint32_t>(b.ticks.size()) - 1;
    check(b.module->sliderDisplayUnit() == AppSettingsModel::SLIDER_DISPLAY_FRAME && b.label("frameNumberLabel"),
        "the bar starts in frame numbers, the settings' default");
    // The frame form takes a typed 1-based frame number.
    typeInto(b, "frameNumberLabel", "frameNumberField", "21");
    check(waitUntil([&] { return p->frameNumber() == 20 && !findNamed(b.bar, "frameNumberField"); }, 5000),
        QString("21 typed into the frame number moves to frame 20 (at %1)").arg(p->frameNumber()));

    chooseUnit(b, AppSettingsModel::SLIDER_DISPLAY_REL_TIME, "Relative Time");
    labelsShow(b, true, 20, "relative at frame 20");
    check(shownText(b.label("boundStartTimeLabel")) == "000:00:00:00.000000", "the first frame is at zero");
    // 3 ms after frame 50, nearer to it than to frame 51.
    seeks(b, "frameTimeLabel", b.relative(50, 3000), 50, frameOf(p));
    labelsShow(b, true, 50, "relative at frame 50");
    refuses(b, "frameTimeLabel", b.relative(last, 1000000), b.folder + "/playtime_refused.png");
    seeks(b, "boundStartTimeLabel", b.relative(10), 10, startOf(p));
    seeks(b, "boundEndTimeLabel", b.relative(80), 80, endOf(p));
    labelsShow(b, true, 50, "relative within the range 10 to 80");
    // Inside the recording but past the range's end.
    refuses(b, "frameTimeLabel", b.relative(90));
    refuses(b, "boundStartTimeLabel", b.relative(81));

    chooseUnit(b, AppSettingsModel::SLIDER_DISPLAY_ABS_TIME, "Absolute Time");
    check(!p->yearRolloverExists(), "a recording within one year shows no year");
    labelsShow(b, false, 50, "absolute at frame 50");
    seeks(b, "frameTimeLabel", b.absolute(30, 3000), 30, frameOf(p));
    labelsShow(b, false, 30, "absolute at frame 30");
    refuses(b, "frameTimeLabel", b.absolute(0, -1000000));
    refuses(b, "boundEndTimeLabel", b.absolute(last, 1000000));
}

// Twelve frames across the end of 2024, opened in absolute time by the settings' default.
void driveYearEnd(SBar& b)
{
    FilePlayerModel* p = b.player;
    check(b.module->sliderDisplayUnit() == AppSettingsModel::SLIDER_DISPLAY_ABS_TIME && b.label("frameTimeLabel"),
        "the bar starts in absolute time, the settings' default");
    check(p->yearRolloverExists(), "the recording's times cross a year end");
    labelsShow(b, false, 0, "absolute with the year at frame 0");
    check(shownText(b.label("frameTimeLabel")).startsWith(b.firstPrefix), "the first frame is in 2024");
    check(shownText(b.label("boundEndTimeLabel")).startsWith(b.lastPrefix), "the last frame is in 2025");
    editorShowsWhole(b, "frameTimeLabel");
    const uint32_t last = static_cast<uint32_t>(b.ticks.size()) - 1;
    seeks(b, "frameTimeLabel", b.absolute(6, 3000), 6, frameOf(p));
    labelsShow(b, false, 6, "absolute with the year at frame 6");
    // The same day and time a year later is outside the range.
    refuses(b, "frameTimeLabel", QString(b.absolute(6)).replace(0, 4, "2026"));
    refuses(b, "frameTimeLabel", b.absolute(last, 1000000));

    chooseUnit(b, AppSettingsModel::SLIDER_DISPLAY_REL_TIME, "Relative Time");
    labelsShow(b, true, 6, "relative at frame 6");
    seeks(b, "frameTimeLabel", b.relative(3, 2000), 3, frameOf(p));
    refuses(b, "frameTimeLabel", b.relative(last, 1));
}

constexpr uint32_t kPtwFrames = 20;
// make-sample's 30 frames a second: frame f at f / 30 s after the first, cut to the 100 ns tick.
constexpr int64_t ptwTicksAfterFirst(uint32_t f) { return int64_t{f} * 10000000 / 30; }
const char* const kPtwStart = "2024:366:23:59:59.700000";

// The PTW recording across the year end: the times the registry reads are those make-sample
// wrote, the range's end shows the last one, first in absolute and then in relative time,
// and typed times past midnight, with the year or relative, seek to their frames.
void drivePtwYearEnd(SBar& b)
{
    FilePlayerModel* p = b.player;
    const int64_t first = zvk::CDateTime::ParseIrig(kPtwStart).asFiletime();
    bool written = b.ticks.size() == kPtwFrames;
    for (uint32_t f = 0; written && f < kPtwFrames; ++f)
        written = b.ticks[f] / kTicksPerMicrosecond == (first + ptwTicksAfterFirst(f)) / kTicksPerMicrosecond;
    // The bar's checks below stand on their own: they show a wrong reading as the user sees it.
    check(written, "every frame reads back at the time make-sample wrote, the later ones in 2025");
    b.firstPrefix = QStringLiteral("2024:366:23:59:59.700000");
    b.lastPrefix = QStringLiteral("2025:001:00:00:00.333333");
    // The last frame's time, at the range's end, from the first frame's one in the bar's forms.
    check(waitUntil([&] { return shownText(b.label("boundEndTimeLabel")) == b.lastPrefix; }, 3000),
        "the range's end shows the last frame's time with its year (" + shownText(b.label("boundEndTimeLabel")) + ")");
    check(p->boundEndAbsTimeDisplayString() == b.lastPrefix, "the player's end time is the last frame's");
    driveYearEnd(b);
    check(waitUntil([&] { return shownText(b.label("boundEndTimeLabel")) == "000:00:00:00.633333"; }, 3000),
        "in relative time the range's end is 0.633333 s after the first frame ("
            + shownText(b.label("boundEndTimeLabel")) + ")");
    // Past midnight, in 2025.
    seeks(b, "frameTimeLabel", b.relative(15), 15, frameOf(p));
    chooseUnit(b, AppSettingsModel::SLIDER_DISPLAY_ABS_TIME, "Absolute Time");
    seeks(b, "frameTimeLabel", "2025:001:00:00:00.100000", 12, frameOf(p));
    labelsShow(b, false, 12, "absolute with the year at frame 12");
    seeks(b, "frameTimeLabel", "2024:366:23:59:59.766666", 2, frameOf(p));
}

} // namespace

namespace harness {

QString prepareYearEndRecording(const QString& home)
{
    constexpr uint32_t width = 64;
    constexpr uint32_t height = 48;
    zvk::file::CReduceObjectArray records;
    auto source = records.GetSourceInfo(true);
    source->dataType = zvk::UInt16;
    source->pixelType = ::pixelUInt16;
    source->baseUnit = zvk::COUNTS;
    source->imageWidth = width;
    source->imageHeight = height;
    source->presets[0].available = true;
    source->presets[0].frameRate = 20.0f;
    source->presets[0].intTime = 1000.0;
    // The format's writer takes only a recording with its factory calibration.
    auto cal = std::make_shared<zvk::reduce::CCyanelFactoryCalReduceObject>();
    cal->preset = 0;
    cal->valid = true;
    cal->R = 1.54e8f;
    cal->B = 3000.0f;
    cal->F = cal->RBFGain = cal->AtmX = cal->GLens = 1.0f;
    records.Add(cal);
    auto frameInfo = records.GetFrameInfo(0, true);
    const QString path = home + "/year-end.seq";
    zvk::file::CSEQImagerFile seq;
    if (!seq.Create(zvk::fileSystem(), path.toStdString(), records, 0)) {
        fprintf(stderr, "the year-end recording cannot be created: %s\n", qPrintable(path));
        return QString();
    }
    std::vector<uint16_t> pixels(uint64_t{width} * height);
    const zvk::TypedImageView view{zvk::UInt16, pixels.data(), width, height, 1, width * 2, pixels.size() * 2};
    const zvk::CDateTime start(
        zvk::CDate(2024, 12, 31), zvk::CTime(23, 59, 59, 800, 0), zvk::CDateTime::Utc, std::nullopt);
    for (uint32_t frame = 0; frame < kYearEndFrames; ++frame) {
        for (uint32_t i = 0; i < pixels.size(); ++i)
            pixels[i] = static_cast<uint16_t>(1000 + (i % width) * 10 + frame * 50);
        frameInfo->time = zvk::CDateTime::FromTimestampFiletime(
            start.asFiletime() + int64_t{frame} * kYearEndTicksPerFrame, zvk::CDateTime::Utc, std::nullopt);
        if (!seq.PutFrame(view, 0, records)) {
            fprintf(stderr, "frame %u of the year-end recording cannot be written\n", frame);
            return QString();
        }
    }
    if (!seq.Finish()) {
        fprintf(stderr, "the year-end recording cannot be completed\n");
        return QString();
    }
    seq.Close();
    // A new file's playback bar starts in absolute time.
    setApplicationIdentity();
    QSettings settings;
    settings.setValue("ivmPlaybackSliderDisplayUnit", int(AppSettingsModel::SLIDER_DISPLAY_ABS_TIME));
    settings.sync();
    return path;
}

QString prepareYearEndPtw(const QString& makeSample, const QString& home)
{
    const QString path = home + "/year-end.ptw";
    const int status = QProcess::execute(makeSample, {path, "--frames", QString::number(kPtwFrames), "--start", kPtwStart});
    if (status != 0) {
        fprintf(stderr, "make-sample (%s) cannot write the PTW recording: %d\n", qPrintable(makeSample), status);
        return QString();
    }
    setApplicationIdentity();
    QSettings settings;
    settings.setValue("ivmPlaybackSliderDisplayUnit", int(AppSettingsModel::SLIDER_DISPLAY_ABS_TIME));
    settings.sync();
    return path;
}

void drivePlayTime(QQuickWindow* window, Backend* backend, const QString& recording, bool yearEnd,
    const QString& folder, bool ptw)
{
    DocumentModel* document = nullptr;
    QQuickItem* moduleView = nullptr;
    if (!pausedAtFirstFrame(window, backend, document, moduleView))
        return;
    SBar b;
    b.window = window;
    b.bar = findNamed(moduleView, "scrubBar");
    b.module = firstImageryView(backend);
    b.player = document->filePlayer();
    b.ticks = frameTicks(recording);
    b.withYear = yearEnd;
    b.folder = folder;
    check(b.bar && b.module, "the scrub bar is shown");
    check(b.ticks.size() == b.player->numFrames() && b.ticks.size() > 1,
        QString("the registry reads the frame times of all %1 frames").arg(b.player->numFrames()));
    if (b.bar && b.module && b.ticks.size() == b.player->numFrames() && b.ticks.size() > 1) {
        if (ptw)
            drivePtwYearEnd(b);
        else if (yearEnd)
            driveYearEnd(b);
        else
            driveOneYear(b);
        window->grabWindow().save(
            folder + (ptw ? "/playtime_ptw_year_end.png" : yearEnd ? "/playtime_year_end.png" : "/playtime_one_year.png"));
    }
    QCoreApplication::quit();
}

} // namespace harness
