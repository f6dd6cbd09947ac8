#include "InterfaceServices.h"

#include "document/DocumentModel.h"  // a property type, complete for the moc output below
#include "document/DocumentTypes.h"
#include "toolkit/DialogPaths.h"
#include "formats/QZRFileSystem.h"

#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/files/FolderImagerFile.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/FrameInfoReduceObject.h"
#include "zvk/reduce/ReduceObject.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <array>
#include <memory>

namespace {

QString translatedBytes()
{
    return QCoreApplication::translate("Backend", "bytes");
}

QString padded(qint64 value, int digits)
{
    return QStringLiteral("%1").arg(value, digits, 10, QLatin1Char('0'));
}

// "DDD : HH : MM : SS : mmmuuu", the layout of IRIG times and of spans between them.
QString irigText(qint64 days, qint64 hours, qint64 minutes, qint64 seconds, qint64 ms, qint64 us)
{
    return QStringLiteral("%1 : %2 : %3 : %4 : %5%6")
        .arg(padded(days, 3), padded(hours, 2), padded(minutes, 2), padded(seconds, 2), padded(ms, 3), padded(us, 3));
}

QString localPathOf(const QString& qmlPath)
{
    return dialogpaths::localPath(qmlPath);
}

std::shared_ptr<zvk::reduce::CFrameInfoReduceObject> frameInfo(zvk::file::IImagerFileStream* stream, unsigned frame)
{
    uint8_t preset = 0;
    zvk::reduce::CReduceObjectArray records;
    if (!stream->GetReduceObjectsForFrame(frame, preset, records))
        return {};
    return records.GetFrameInfo(preset, false);
}

void addDuration(zvk::file::IImagerFileStream* stream, unsigned frames, QVariantMap& info)
{
    if (frames == 1) {
        info.insert(QStringLiteral("duration"), QCoreApplication::translate("Backend", "None"));
        return;
    }
    QString duration;
    // Formats without recorded times (still images, and so folders of them; FITS) stamp a
    // frame with the moment it is read: a time from within this reading is no recording's,
    // and the span between two such stamps is how fast they were read.
    const zvk::CDateTime readingStarted = zvk::CDateTime::Now();
    const auto first = frameInfo(stream, 0);
    if (first) {
        info.insert(QStringLiteral("irigFirstFrame"), FormatDateTimeAsIrig(first->time));
        if (const auto last = frameInfo(stream, frames - 1)) {
            const zvk::CDateTime readingEnded = zvk::CDateTime::Now();
            const auto stamped = [&](const zvk::CDateTime& time) {
                return readingStarted <= time && time <= readingEnded;
            };
            info.insert(QStringLiteral("irigLastFrame"), FormatDateTimeAsIrig(last->time));
            const zvk::CDuration span(last->time - first->time);
            info.insert(QStringLiteral("irigRelativeLastFrame"),
                irigText(span.days(), span.hours(), span.minutes(), span.seconds(), span.milliseconds(),
                    span.microseconds()));
            if (!stamped(first->time) && !stamped(last->time))
                duration = friendlyDurationText(span);
        }
    }
    info.insert(QStringLiteral("duration"),
        duration.isEmpty() ? QCoreApplication::translate("Backend", "Unknown") : duration);
}

// A folder of images stands for its frame files; the folder's own entry is no part of it.
qint64 recordingSize(const QString& localPath, zvk::file::IImagerFile* file)
{
    const auto* folder = dynamic_cast<const zvk::file::CFolderImagerFile*>(file);
    if (!folder)
        return QFileInfo(localPath).size();
    qint64 total = 0;
    for (const std::string& frame : folder->frameFiles())
        total += QFileInfo(QString::fromStdString(frame)).size();
    return total;
}

}  // namespace

QString friendlyDurationText(const zvk::CDuration& span)
{
    const std::array<qint64, 5> parts = {span.days(), span.hours(), span.minutes(), span.seconds(), span.milliseconds()};
    static const std::array<const char*, 5> units = {"d   ", "h   ", "min   ", "s   ", "ms   "};
    QString text;
    size_t first = 0;
    while (first < parts.size() && parts[first] == 0)
        ++first;
    for (size_t i = first; i < parts.size(); ++i)
        text += QString::number(parts[i]) + QLatin1String(units[i]);
    if (span.microseconds() > 0)
        text += QString::number(span.microseconds()) + QStringLiteral("μs");
    return text.trimmed();
}

QString convertBytesToHumanReadable(qint64 bytes)
{
    double value = static_cast<double>(bytes);
    QString unit = translatedBytes();
    if (value >= 1024) {
        for (const char* larger : {"KB", "MB", "GB", "TB"}) {
            unit = QLatin1String(larger);
            value *= 1.0 / 1024;
            if (value < 1024)
                break;
        }
    }
    return QString::number(value, 'f', 2) + QLatin1Char(' ') + unit;
}

QString convertTimeToFriendlyString(const QTime& time, bool showMsecIfAvailable)
{
    const int hours = time.hour();
    const int minutes = time.minute();
    const int seconds = time.second();
    const int ms = time.msec();
    const QString minutePiece = QStringLiteral(" %1 min").arg(padded(minutes, 2));
    const QString secondPiece = QStringLiteral(" %1 s").arg(padded(seconds, 2));
    const QString msPiece = showMsecIfAvailable ? QStringLiteral(" %1 msec").arg(padded(ms, 3)) : QString();
    if (hours > 0)
        return QStringLiteral("%1 h").arg(padded(hours, 2)) + minutePiece + secondPiece + msPiece;
    if (minutes > 0)
        return minutePiece + secondPiece + msPiece;
    if (seconds > 0)
        return secondPiece + msPiece;
    if (showMsecIfAvailable && ms > 0)
        return msPiece;
    return {};
}

QString sumIntervalDuration(const QTime& intervalDuration, uint numIntervals)
{
    const qint64 interval = intervalDuration.isValid() ? intervalDuration.msecsSinceStartOfDay() : 0;
    const qint64 total = interval * static_cast<qint64>(numIntervals);
    const qint64 days = total / 86400000;
    const qint64 rest = total / 1000 - days * 86400;
    const qint64 hours = rest / 3600;
    const qint64 minutes = (rest % 3600) / 60;
    const qint64 seconds = rest % 60;
    if (days > 0)
        return QStringLiteral("%1:%2:%3:%4").arg(days).arg(padded(hours, 2), padded(minutes, 2), padded(seconds, 2));
    return QStringLiteral("%1:%2:%3").arg(padded(hours, 2), padded(minutes, 2), padded(seconds, 2));
}

qulonglong secsSinceStartOfDay(const QTime& time)
{
    return time.isValid() ? static_cast<qulonglong>(time.msecsSinceStartOfDay() / 1000) : 0;
}

QString FormatDateTimeAsIrig(const zvk::CDateTime& dateTime)
{
    return irigText(dateTime.dayInYear(), dateTime.hour(), dateTime.minute(), dateTime.second(),
        dateTime.millisecond(), dateTime.microsecond());
}

bool fileIsWritableOrDoesntExist(const QString& qmlPath)
{
    const QString path = dialogpaths::localPath(qmlPath);
    if (path.isEmpty() || !QFileInfo::exists(path))
        return true;
    // Appending nothing neither truncates nor changes the file; a folder cannot be opened.
    QFile probe(path);
    const bool writable = probe.open(QIODevice::WriteOnly | QIODevice::Append);
    probe.close();
    return writable;
}

QVariantMap getFileInfo(const QString& qmlPath)
{
    const QString localPath = localPathOf(qmlPath);
    const std::string path = zvk::topath(localPath);
    CQZRFileSystem container;
    std::shared_ptr<zvk::file::IImagerFile> file;
    if (CQZRFileSystem::IsQZRFile(path)) {
        if (container.Open(zvk::fileSystem(), path))
            file = zvk::file::imagerFileFactory()->OpenImagerFile(&container, container.defaultFile(), 2);
    } else {
        file = zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path, 2);
    }
    if (!file)
        return {};
    QVariantMap info;
    if (zvk::file::IImagerFileStream* stream = file->numStreams() > 0 ? file->stream(0) : nullptr) {
        const unsigned frames = stream->numFrames();
        info.insert(QStringLiteral("frameCount"), frames);
        info.insert(QStringLiteral("xPixels"), stream->width());
        info.insert(QStringLiteral("yPixels"), stream->height());
        if (frames > 0)
            addDuration(stream, frames, info);
    }
    const qint64 size = recordingSize(localPath, file.get());
    info.insert(QStringLiteral("size"),
        convertBytesToHumanReadable(size) + QStringLiteral("  (") + QString::number(size) + QLatin1Char(' ')
            + translatedBytes() + QLatin1Char(')'));
    file->Close();
    return info;
}

OpenFilesOverviewModel::OpenFilesOverviewModel(QObject* parent) : QObject(parent) {}

OpenFilesOverviewModel::OpenFilesOverviewModel(const QString& fileUrl, const QString& fileName, DocumentModel* document)
    : m_fileUrl(fileUrl), m_fileName(fileName), m_document(document)
{
}

void OpenFilesOverviewModel::setFileUrl(const QString& fileUrl)
{
    if (fileUrl == m_fileUrl)
        return;
    m_fileUrl = fileUrl;
    emit fileUrlChanged();
}

void OpenFilesOverviewModel::setFileName(const QString& fileName)
{
    if (fileName == m_fileName)
        return;
    m_fileName = fileName;
    emit fileNameChanged();
}

void OpenFilesOverviewModel::setDocument(DocumentModel* document)
{
    if (document == m_document)
        return;
    m_document = document;
    emit documentChanged();
}

#include "moc_InterfaceServices.cpp"
