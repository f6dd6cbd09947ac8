#include "FilePlayerModel.h"

#include "DocumentModel.h"
#include "DocumentModelWorker.h"
#include "toolkit/DialogPaths.h"

#include "zvk/Path.h"

#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// A relative name, which only the command line gives, is left to the current folder.
QString LocalPath(const QString& text)
{
    const QString path = dialogpaths::localPath(text);
    return path.isEmpty() ? text : path;
}

int IntervalFor(float rate) { return static_cast<int>(std::roundf(1000.0f / rate)); }

// A parse that failed gives the empty time: system clock without a date.
bool Parsed(const zvk::CDateTime& time) { return time.clock() != zvk::CDateTime::System || time.ok(); }

}  // namespace

FilePlayerModel::FilePlayerModel(DocumentModel* document) : QObject(document), m_document(document)
{
    m_timer.setInterval(IntervalFor(m_targetDisplayRate));
    connect(&m_timer, &QTimer::timeout, this, &FilePlayerModel::timeoutTimer);
    DocumentModelWorker* w = worker();
    connect(w, &DocumentModelWorker::stopped, this, &FilePlayerModel::stoppedWorker);
    connect(w, &DocumentModelWorker::frameNumberChanged, this, &FilePlayerModel::frameNumberChangedWorker);
    connect(w, &DocumentModelWorker::frameTimeChanged, this, &FilePlayerModel::frameTimeChangedWorker);
    connect(w, &DocumentModelWorker::initPlayBounds, this, &FilePlayerModel::initPlayBoundsWorker);
    connect(w, &DocumentModelWorker::initPlayBoundsTime, this, &FilePlayerModel::initPlayBoundsTimeWorker);
    connect(w, &DocumentModelWorker::initFileTimeInfo, this, &FilePlayerModel::initFileTimeInfoWorker);
    connect(w, &DocumentModelWorker::opened, this, &FilePlayerModel::openedWorker);
    connect(w, &DocumentModelWorker::closed, this, &FilePlayerModel::closedWorker);
    connect(w, &DocumentModelWorker::openFailed, this, &FilePlayerModel::openFailedWorker);
}

FilePlayerModel::~FilePlayerModel() = default;

DocumentModel* FilePlayerModel::document() const { return m_document; }

DocumentModelWorker* FilePlayerModel::worker() const { return document()->worker(); }

uint FilePlayerModel::numFrames() const { return worker()->numFrames(); }

// ---- Speed and timer -----------------------------------------------------------------------

void FilePlayerModel::setPlaySpeed(int speed)
{
    if (speed == m_playSpeed)
        return;
    m_playSpeed = speed;
    emit playSpeedChanged();
    worker()->Play(speed);
    if (speed != 0)
        m_timer.start();
    else
        m_timer.stop();
}

void FilePlayerModel::timeoutTimer() { worker()->QueueTick(); }

void FilePlayerModel::stoppedWorker()
{
    if (m_playSpeed == 0)
        return;
    m_playSpeed = 0;
    emit playSpeedChanged();
    m_timer.stop();
}

void FilePlayerModel::setTargetDisplayRate(float rate)
{
    // The interface offers 0.01 to 60 frames per second; anything else (0, negative, NaN
    // from a script) would divide by zero or overflow the interval.
    if (!std::isfinite(rate))
        return;
    rate = std::clamp(rate, kMinDisplayRate, kMaxDisplayRate);
    if (rate == m_targetDisplayRate)
        return;
    m_targetDisplayRate = rate;
    m_timer.setInterval(IntervalFor(rate));
    emit targetDisplayRateChanged();
}

// ---- Navigation and bounds -------------------------------------------------------------------

void FilePlayerModel::step(int dir)
{
    m_timer.stop();
    worker()->Step(dir);
}

void FilePlayerModel::jumpTo(uint frame)
{
    m_timer.stop();
    worker()->JumpTo(frame);
}

void FilePlayerModel::jumpToFirst()
{
    m_timer.stop();
    worker()->JumpToFirst();
}

void FilePlayerModel::jumpToLast()
{
    m_timer.stop();
    worker()->JumpToLast();
}

void FilePlayerModel::setFrameTime(const zvk::CDateTime& time)
{
    // The mirror keeps the time of the frame shown until the worker reports the frame it
    // moved to: a typed time stored here would match that report when it is exactly a
    // frame's time, which then changes nothing and leaves the labels on the old frame.
    m_timer.stop();
    worker()->JumpToTime(time);
}

void FilePlayerModel::setBoundStart(uint frame)
{
    const uint32_t start = std::min<uint32_t>(frame, m_boundEnd);
    if (start == m_boundStart)
        return;
    m_boundStart = start;
    emit boundStartChanged();
    worker()->SetBounds(m_boundStart, m_boundEnd, m_loopPlayback);
}

void FilePlayerModel::setBoundEnd(uint frame)
{
    uint32_t end = std::max<uint32_t>(frame, m_boundStart);
    const uint32_t frames = numFrames();
    if (frames > 0 && end >= frames)
        end = frames - 1;
    if (end == m_boundEnd)
        return;
    m_boundEnd = end;
    emit boundEndChanged();
    worker()->SetBounds(m_boundStart, m_boundEnd, m_loopPlayback);
}

void FilePlayerModel::setLoopPlayback(bool loop)
{
    if (loop == m_loopPlayback)
        return;
    m_loopPlayback = loop;
    emit loopPlaybackChanged();
    worker()->SetBounds(m_boundStart, m_boundEnd, loop);
}

void FilePlayerModel::setBoundStartTime(const zvk::CDateTime& time)
{
    m_boundStartTime = time;
    emit boundStartTimeChanged();
    worker()->SetBoundsByTime(time, m_boundEndTime, m_loopPlayback);
}

void FilePlayerModel::setBoundEndTime(const zvk::CDateTime& time)
{
    m_boundEndTime = time;
    emit boundEndTimeChanged();
    worker()->SetBoundsByTime(m_boundStartTime, time, m_loopPlayback);
}

// ---- Time strings ----------------------------------------------------------------------------

QString FilePlayerModel::makeReadableIrigString(QString text)
{
    text.replace(QLatin1String(":"), QLatin1String(" : "));
    text.replace(QLatin1String("."), QLatin1String(" . "));
    return text;
}

QString FilePlayerModel::AbsEditString(const zvk::CDateTime& time) const
{
    return zvk::toqstr(time.ToIrigString(true, m_yearRolloverExists));
}

QString FilePlayerModel::AbsDisplayString(const zvk::CDateTime& time) const
{
    return zvk::toqstr(time.ToIrigString(m_showMicrosecondsInTimes, m_yearRolloverExists));
}

QString FilePlayerModel::RelString(const zvk::CDateTime& time, bool microseconds) const
{
    return zvk::toqstr(zvk::CDuration(time - m_fileFirstTime).ToIrigString(microseconds));
}

QString FilePlayerModel::fileFirstTimeString() const { return zvk::toqstr(m_fileFirstTime.ToIrigString(true, false)); }

QString FilePlayerModel::fileLastTimeString() const { return zvk::toqstr(m_fileLastTime.ToIrigString(true, false)); }

QString FilePlayerModel::fileDurationString() const { return zvk::toqstr(m_fileDuration.ToIrigString(true)); }

QString FilePlayerModel::fileFirstTimeReadableString() const
{
    const bool withYear = m_fileFirstTime.clock() == zvk::CDateTime::System;
    return makeReadableIrigString(zvk::toqstr(m_fileFirstTime.ToIrigString(true, withYear)));
}

QString FilePlayerModel::fileLastTimeReadableString() const
{
    const bool withYear = m_fileFirstTime.clock() == zvk::CDateTime::System;
    return makeReadableIrigString(zvk::toqstr(m_fileLastTime.ToIrigString(true, withYear)));
}

QString FilePlayerModel::inputMaskForAbsTimeFields() const
{
    return m_yearRolloverExists ? QStringLiteral("9999:999:99:99:99.999999;_")
                                : QStringLiteral("999:99:99:99.999999;_");
}

QString FilePlayerModel::timeProblemDescription() const
{
    switch (m_timeProblem) {
    case None: return tr("No time issues with file.");
    case FirstTimeHasYearButLastTimeDoesNot:
        return tr("The first frame's time has a year, but the last frame's time does not.");
    case LastTimeHasYearButFirstTimeDoesNot:
        return tr("The last frame's time has a year, but the first frame's time does not.");
    case LastTimeEarlierThanFirstTime: return tr("The last frame contains a time earlier than the first frame.");
    default: return tr("There is an unknown issue with the times in this file.");
    }
}

QString FilePlayerModel::prependYearIfNeededForConversion(const QString& text, const zvk::CDateTime& reference) const
{
    if (reference.clock() == zvk::CDateTime::System && !m_yearRolloverExists)
        return QString::number(reference.year()) + QLatin1Char(':') + text;
    return text;
}

std::optional<zvk::CDateTime> FilePlayerModel::ParseAbsolute(const QString& text, const zvk::CDateTime& reference) const
{
    const QByteArray bytes = prependYearIfNeededForConversion(text, reference).toUtf8();
    const zvk::CDateTime time = zvk::CDateTime::ParseIrig(std::string_view(bytes.constData(), bytes.size()));
    if (!Parsed(time))
        return std::nullopt;
    return time;
}

std::optional<zvk::CDateTime> FilePlayerModel::relTimeStringToAbsTime(const QString& text) const
{
    const QByteArray bytes = text.toUtf8();
    const zvk::CDateTime time = zvk::CDateTime::ParseIrig(std::string_view(bytes.constData(), bytes.size()));
    if (!Parsed(time) || time.clock() != zvk::CDateTime::IrigNoYear)
        return std::nullopt;
    return m_fileFirstTime + time.asStdChronoMicroseconds();
}

// An edited text that does not parse is dropped: posting the parser's empty time would
// move the document to whatever frame lies nearest to it.
void FilePlayerModel::setFrameAbsTimeEditString(const QString& text)
{
    if (const auto time = ParseAbsolute(text, m_frameTime))
        setFrameTime(*time);
}

void FilePlayerModel::setBoundStartAbsTimeEditString(const QString& text)
{
    if (const auto time = ParseAbsolute(text, m_boundStartTime))
        setBoundStartTime(*time);
}

void FilePlayerModel::setBoundEndAbsTimeEditString(const QString& text)
{
    if (const auto time = ParseAbsolute(text, m_boundEndTime))
        setBoundEndTime(*time);
}

void FilePlayerModel::setFrameRelTimeEditString(const QString& text)
{
    if (const auto time = relTimeStringToAbsTime(text))
        setFrameTime(*time);
}

void FilePlayerModel::setBoundStartRelTimeEditString(const QString& text)
{
    if (const auto time = relTimeStringToAbsTime(text))
        setBoundStartTime(*time);
}

void FilePlayerModel::setBoundEndRelTimeEditString(const QString& text)
{
    if (const auto time = relTimeStringToAbsTime(text))
        setBoundEndTime(*time);
}

void FilePlayerModel::setShowMicrosecondsInTimes(bool show)
{
    if (show == m_showMicrosecondsInTimes)
        return;
    m_showMicrosecondsInTimes = show;
    emit showMicrosecondsInTimesChanged();
    emit frameTimeChanged();
    emit boundStartTimeChanged();
    emit boundEndTimeChanged();
}

// ---- Open, close and identity ----------------------------------------------------------------

QString FilePlayerModel::StartOpen(const QString& fname)
{
    m_filename = fname;
    m_opening = true;
    emit openingChanged();
    if (fname.startsWith(QLatin1String("wtrx://")) || fname.startsWith(QLatin1String("mat://")))
        return fname;
    return LocalPath(fname);
}

void FilePlayerModel::open(const QString& fname)
{
    const QString path = StartOpen(fname);
    worker()->Open(path);
    const QByteArray utf8 = path.toUtf8();
    document()->setUuid(QUuid::createUuidV5(DocumentModel::uuidNamespace, utf8));
    document()->setModuleName(zvk::toqstr(zvk::path::GetFilename(utf8.toStdString())));
    emit document()->nameChanged();
}

void FilePlayerModel::openDual(const QString& irFname, const QString& visibleFname)
{
    const QString path = StartOpen(irFname);
    const QString visible = LocalPath(visibleFname);
    worker()->OpenDual(path, visible);
    const QByteArray utf8 = path.toUtf8();
    document()->setUuid(QUuid::createUuidV5(DocumentModel::uuidNamespace, utf8));
    document()->setModuleName(zvk::toqstr(zvk::path::GetFilename(utf8.toStdString())));
    emit document()->nameChanged();
    document()->setIsDual();
}

void FilePlayerModel::close() { worker()->Close(); }

void FilePlayerModel::openedWorker()
{
    setPlaySpeed(numFrames() > 1 ? 1 : 0);
    m_opening = false;
    m_opened = true;
    emit openingChanged();
    emit openedChanged();
}

void FilePlayerModel::openFailedWorker()
{
    m_opening = false;
    emit openingChanged();
    emit openFailed();
}

void FilePlayerModel::closedWorker()
{
    m_opened = false;
    emit openedChanged();
}

// ---- Reports from the worker -----------------------------------------------------------------

void FilePlayerModel::frameNumberChangedWorker(uint32_t value)
{
    if (value == m_frameNumber)
        return;
    m_frameNumber = value;
    emit frameNumberChanged();
}

void FilePlayerModel::frameTimeChangedWorker(zvk::CDateTime value)
{
    if (value == m_frameTime)
        return;
    m_frameTime = value;
    emit frameTimeChanged();
}

void FilePlayerModel::initPlayBoundsWorker(uint32_t start, uint32_t end)
{
    emit numFramesChanged();
    if (start != m_boundStart) {
        m_boundStart = start;
        emit boundStartChanged();
    }
    if (end != m_boundEnd) {
        m_boundEnd = end;
        emit boundEndChanged();
    }
}

void FilePlayerModel::initPlayBoundsTimeWorker(zvk::CDateTime start, zvk::CDateTime end)
{
    if (!(start == m_boundStartTime)) {
        m_boundStartTime = start;
        emit boundStartTimeChanged();
    }
    if (!(end == m_boundEndTime)) {
        m_boundEndTime = end;
        emit boundEndTimeChanged();
    }
}

void FilePlayerModel::initFileTimeInfoWorker(zvk::CDateTime first, zvk::CDateTime last, zvk::CDuration duration)
{
    m_fileFirstTime = first;
    m_fileLastTime = last;
    m_fileDuration = duration;
    const bool firstYear = first.clock() == zvk::CDateTime::System;
    const bool lastYear = last.clock() == zvk::CDateTime::System;
    m_yearAvailable = firstYear && lastYear;
    m_yearRolloverExists = m_yearAvailable && first.year() < last.year();
    if (firstYear && !lastYear)
        m_timeProblem = FirstTimeHasYearButLastTimeDoesNot;
    else if (lastYear && !firstYear)
        m_timeProblem = LastTimeHasYearButFirstTimeDoesNot;
    else if (last < first)
        m_timeProblem = LastTimeEarlierThanFirstTime;
    else
        m_timeProblem = None;
    emit fileTimeInfoChanged();
}

#include "moc_FilePlayerModel.cpp"
