#include "BatchExtractModel.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/StoreAndNotify.h"

#include "zvk/DateTime.h"
#include "zvk/File.h"
#include "zvk/Format.h"
#include "zvk/Log.h"
#include "zvk/Path.h"
#include "zvk/files/ImagerFile.h"
#include "zvk/files/ImagerFileFactory.h"
#include "zvk/reduce/ReduceObject.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QPromise>
#include <QThreadPool>

#include <algorithm>
#include <atomic>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

// One file of a batch as the batch's task runs it, apart from the QML models: the
// recording opened through the imager-file registry and the chosen range copied into a
// new recording of the same format by the registry's extraction. A namespace of its own,
// not a file-local one, as the library's units compile several to a batch.
namespace batchextract {

/// Which frames an entry copies (the numbering of `BatchExtractEntry::ERangeType`).
enum class ERange { EntireFile = 0, Frames = 1, Time = 2 };

/// Plain values only, so that the task shares nothing with the models.
struct SJob {
    std::string source;   ///< local path of the recording
    std::string target;   ///< local path of the new recording, without extension
    ERange range = ERange::EntireFile;
    uint32_t startFrame = 0; ///< Frames: the first frame
    uint32_t endFrame = 0;   ///< Frames: one past the last frame
    std::string startTime;   ///< Time: the IRIG time of the first frame
    std::string endTime;     ///< Time: the IRIG time of the last frame
};

constexpr int64_t kMicrosecondsPerDay = int64_t{86400} * 1000000;

// A time as the range compares it: the time of day in microseconds, behind the day in the
// year when `withDay`.
int64_t TimeKey(const zvk::CDateTime& t, bool withDay)
{
    const int64_t ofDay = ((int64_t{t.hour()} * 60 + t.minute()) * 60 + t.second()) * 1000000 +
        int64_t{t.millisecond()} * 1000 + t.microsecond();
    if (!withDay)
        return ofDay;
    const int day = t.dayInYear() != 0 ? t.dayInYear()
        : t.ok()                       ? zvk::CDateTime::GetDayInYear(t.year(), t.month(), t.day())
                                       : 0;
    return day * kMicrosecondsPerDay + ofDay;
}

// The two limits of a time range; false when either does not read as a time. The day in
// the year counts only when both texts give one.
bool TimeLimits(const std::string& start, const std::string& end, int64_t& first, int64_t& last, bool& withDay)
{
    const zvk::CDateTime from = zvk::CDateTime::ParseIrig(start);
    const zvk::CDateTime to = zvk::CDateTime::ParseIrig(end);
    if (from == zvk::CDateTime() || to == zvk::CDateTime())
        return false;
    withDay = from.dayInYear() != 0 && to.dayInYear() != 0;
    first = TimeKey(from, withDay);
    last = TimeKey(to, withDay);
    return true;
}

bool Fail(const SJob& job, const std::string& why)
{
    zvk::logger().WriteLine(zvk::Format("Batch extraction of \"{}\": {}", job.source, why));
    return false;
}

// The frames of the job's range, first and last inclusive; false when it holds none.
bool FrameRange(const SJob& job, zvk::file::IImagerFileStream& stream, uint32_t& first, uint32_t& last)
{
    const uint32_t frames = stream.numFrames();
    if (frames == 0)
        return Fail(job, "the recording holds no frame");
    switch (job.range) {
    case ERange::EntireFile:
        first = 0;
        last = frames - 1;
        return true;
    case ERange::Frames:
        if (job.startFrame >= job.endFrame || job.endFrame > frames)
            return Fail(job, zvk::Format("frames {} up to {} do not lie in its {} frames", int64_t{job.startFrame},
                                 int64_t{job.endFrame}, int64_t{frames}));
        first = job.startFrame;
        last = job.endFrame - 1;
        return true;
    case ERange::Time: {
        int64_t from = 0, to = 0;
        bool withDay = false;
        if (!TimeLimits(job.startTime, job.endTime, from, to, withDay) || from > to)
            return Fail(job, "\"" + job.startTime + "\" to \"" + job.endTime + "\" is no time range");
        bool found = false;
        for (uint32_t f = 0; f < frames; ++f) {
            const int64_t t = TimeKey(stream.GetTime(f), withDay);
            if (t < from || t > to)
                continue;
            if (!found)
                first = f;
            found = true;
            last = f;
        }
        if (!found)
            return Fail(job, "no frame lies between " + job.startTime + " and " + job.endTime);
        return true;
    }
    }
    return false;
}

// The number of frames of the recording at the local `path`; 0 when no format opens it.
uint32_t CountFrames(const std::string& path)
{
    const std::shared_ptr<zvk::file::IImagerFile> file =
        zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), path, 0);
    if (!file || file->numStreams() == 0 || file->stream(0) == nullptr)
        return 0;
    return file->stream(0)->numFrames();
}

// Both texts read as IRIG times (as `CDateTime::ParseIrig` takes them) and the first is
// not after the second.
bool ValidTimeRange(const std::string& start, const std::string& end)
{
    int64_t from = 0, to = 0;
    bool withDay = false;
    return TimeLimits(start, end, from, to, withDay) && from <= to;
}

// Copies `job` into a new recording; `progress` gets (frames done, frames in range) after
// every frame, and `abort` set by another thread stops before the next one. True when the
// whole range was copied, `written` then naming the new file. False, with a log line, when
// the recording cannot be opened, its range holds no frame, the new recording cannot be
// written, or on a stop (the frames copied by then stay as a shorter recording).
bool Run(const SJob& job, const std::atomic<bool>& abort, const std::function<void(unsigned, unsigned)>& progress,
    std::string& written)
{
    const std::shared_ptr<zvk::file::IImagerFile> source =
        zvk::file::imagerFileFactory()->OpenImagerFile(zvk::fileSystem(), job.source, 0);
    if (!source || source->numStreams() == 0 || source->stream(0) == nullptr)
        return Fail(job, "no format opens it");
    zvk::file::IImagerFile::SExtractOptions options;
    if (!FrameRange(job, *source->stream(0), options.startFrame, options.endFrame))
        return false;
    options.preferredFormat = source->GetName() != nullptr ? source->GetName() : "";
    options.progress = [&](unsigned done, unsigned all) {
        if (progress)
            progress(done, all);
        return abort.load();
    };
    // The extension the registry gives the new recording, as the document's extraction
    // finds it.
    std::string extension;
    zvk::reduce::CReduceObjectArray records;
    if (!source->GetReduceObjects(records) ||
        !zvk::file::imagerFileFactory()->GetDefaultExtension(extension, records, 0, options.preferredFormat.c_str()))
        extension = zvk::path::GetExtension(job.source);
    if (!zvk::file::IImagerFile::Extract(source.get(), zvk::fileSystem(), job.target, options))
        return Fail(job, "\"" + job.target + extension + "\" could not be written");
    if (abort.load())
        return Fail(job, "cancelled; the frames copied by then are kept in \"" + job.target + extension + "\"");
    written = job.target + extension;
    return true;
}

} // namespace batchextract

BatchExtractEntry::BatchExtractEntry(const QUrl& file, int totalFrames, QObject* parent)
    : QObject(parent), m_file(file), m_totalFrames(totalFrames), m_outFile(QFileInfo(file.path()).completeBaseName()),
      m_endFrame(totalFrames)
{
}

void BatchExtractEntry::setStatus(EStatus status)
{
    storeAndNotify(this, m_status, status, &BatchExtractEntry::statusChanged);
}

void BatchExtractEntry::setProgress(double progress)
{
    storeAndNotify(this, m_progress, progress, &BatchExtractEntry::progressChanged);
}

void BatchExtractEntry::setOutFile(const QString& name)
{
    if (!storeAndNotify(this, m_outFile, name, &BatchExtractEntry::outFileChanged))
        return;
    emit validityChanged();
}

void BatchExtractEntry::setHasDuplicateOutputName(bool duplicate)
{
    storeAndNotify(this, m_duplicate, duplicate, &BatchExtractEntry::hasDuplicateOutputNameChanged);
}

bool BatchExtractEntry::validTimeRange() const
{
    switch (m_rangeType) {
    case RANGE_FRAMES: return m_startFrame >= 0 && m_startFrame < m_endFrame && m_endFrame <= m_totalFrames;
    case RANGE_IRIG: return batchextract::ValidTimeRange(m_startTime.toStdString(), m_endTime.toStdString());
    default: return true;
    }
}

bool BatchExtractEntry::validAll() const
{
    return m_totalFrames > 0 && validTimeRange() && !m_outFile.isEmpty() && !m_outFile.front().isSpace();
}

void BatchExtractEntry::rangeEdited()
{
    emit rangeChanged();
    emit validityChanged();
}

void BatchExtractEntry::setRangeType(ERangeType type)
{
    if (type == m_rangeType)
        return;
    m_rangeType = type;
    rangeEdited();
}

void BatchExtractEntry::setStartFrame(int frame)
{
    if (frame == m_startFrame)
        return;
    m_startFrame = frame;
    rangeEdited();
}

void BatchExtractEntry::setEndFrame(int frame)
{
    if (frame == m_endFrame)
        return;
    m_endFrame = frame;
    rangeEdited();
}

void BatchExtractEntry::setStartTimeString(const QString& text)
{
    if (text == m_startTime)
        return;
    m_startTime = text;
    rangeEdited();
}

void BatchExtractEntry::setEndTimeString(const QString& text)
{
    if (text == m_endTime)
        return;
    m_endTime = text;
    rangeEdited();
}

BatchExtractModel::BatchExtractModel(QObject* parent) : QObject(parent)
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &BatchExtractModel::batchEnded);
}

BatchExtractModel::~BatchExtractModel()
{
    // The task reports to this model: it must end first.
    m_cancel = true;
    m_watcher.future().waitForFinished();
}

BatchExtractEntry* BatchExtractModel::entryAt(int index) const
{
    return index >= 0 && index < m_entries.size() ? static_cast<BatchExtractEntry*>(m_entries.at(index)) : nullptr;
}

BatchExtractEntry* BatchExtractModel::currentEntry() const
{
    return entryAt(m_current);
}

void BatchExtractModel::setOutputDir(const QUrl& folder)
{
    storeAndNotify(this, m_outputDir, folder, &BatchExtractModel::outputDirChanged);
}

void BatchExtractModel::add(const QUrl& url)
{
    if (m_extracting)
        return;
    const QString path = dialogpaths::localPath(url);
    const int frames = path.isEmpty() ? 0 : static_cast<int>(std::min<uint32_t>(
        batchextract::CountFrames(path.toStdString()), static_cast<uint32_t>(std::numeric_limits<int>::max())));
    if (frames == 0)
        zvk::logger().WriteLine("Batch extraction: no format opens \"" + url.toString().toStdString() + "\"");
    m_entries.append(new BatchExtractEntry(path.isEmpty() ? url : QUrl::fromLocalFile(path), frames));
}

void BatchExtractModel::remove(BatchExtractEntry* entry)
{
    if (!m_extracting)
        m_entries.remove(entry);
}

void BatchExtractModel::removeAll()
{
    if (!m_extracting)
        m_entries.removeAll();
}

bool BatchExtractModel::checkAndSetDuplicateOutputs()
{
    QHash<QString, int> uses;
    for (int i = 0; i < m_entries.size(); ++i)
        ++uses[entryAt(i)->outFile()];
    bool any = false;
    for (int i = 0; i < m_entries.size(); ++i) {
        BatchExtractEntry* entry = entryAt(i);
        const bool duplicate = uses.value(entry->outFile()) > 1;
        entry->setHasDuplicateOutputName(duplicate);
        any = any || duplicate;
    }
    return any;
}

void BatchExtractModel::start()
{
    if (m_extracting || m_entries.size() == 0)
        return;
    const QString folder = dialogpaths::localPath(m_outputDir);
    std::vector<batchextract::SJob> jobs;
    for (int i = 0; i < m_entries.size(); ++i) {
        BatchExtractEntry* entry = entryAt(i);
        entry->setStatus(BatchExtractEntry::STATUS_NOT_STARTED);
        entry->setProgress(0.0);
        batchextract::SJob job;
        job.source = dialogpaths::localPath(entry->file()).toStdString();
        // An output name is a name, never a way into another folder.
        const QString name = entry->outFile();
        const bool plain = !name.contains(QLatin1Char('/')) && name != QLatin1String("..") && name != QLatin1String(".");
        job.target = folder.isEmpty() || !plain ? std::string() : QDir(folder).filePath(name).toStdString();
        job.range = static_cast<batchextract::ERange>(entry->rangeType());
        job.startFrame = static_cast<uint32_t>(std::max(entry->startFrame(), 0));
        job.endFrame = static_cast<uint32_t>(std::max(entry->endFrame(), 0));
        job.startTime = entry->startTimeString().toStdString();
        job.endTime = entry->endTimeString().toStdString();
        jobs.push_back(std::move(job));
    }
    m_cancel = false;
    m_succeeded = m_failed = m_notStarted = 0;
    m_extracting = true;
    setProgress(0.0);
    emit extractingChanged();

    // The pool takes copyable callables only: the promise is shared with the task.
    auto promise = std::make_shared<QPromise<void>>();
    m_watcher.setFuture(promise->future());
    promise->start();
    std::function<void()> task = [this, jobs = std::move(jobs), promise] {
        const int count = static_cast<int>(jobs.size());
        for (int i = 0; i < count && !m_cancel.load(); ++i) {
            QMetaObject::invokeMethod(this, [this, i] { entryStarted(i); }, Qt::QueuedConnection);
            std::string written;
            bool ok = false;
            if (jobs[i].target.empty()) {
                zvk::logger().WriteLine("Batch extraction of \"" + jobs[i].source +
                    "\": no output folder is set, or the output name is not a plain file name");
            } else {
                ok = batchextract::Run(jobs[i], m_cancel, [this, i](unsigned done, unsigned all) {
                    const double part = all == 0 ? 0.0 : static_cast<double>(done) / all;
                    QMetaObject::invokeMethod(this, [this, i, part] { entryProgress(i, part); }, Qt::QueuedConnection);
                }, written);
            }
            QMetaObject::invokeMethod(this, [this, i, ok] { entryEnded(i, ok); }, Qt::QueuedConnection);
        }
        promise->finish();
    };
    QThreadPool::globalInstance()->start(std::move(task));
}

void BatchExtractModel::cancel()
{
    if (m_extracting)
        m_cancel = true;
}

void BatchExtractModel::setProgress(double progress)
{
    storeAndNotify(this, m_progress, progress, &BatchExtractModel::progressChanged);
}

void BatchExtractModel::entryStarted(int index)
{
    if (BatchExtractEntry* entry = entryAt(index))
        entry->setStatus(BatchExtractEntry::STATUS_EXTRACTING);
    m_current = index;
    emit currentEntryChanged();
    setProgress(static_cast<double>(index) / m_entries.size());
}

void BatchExtractModel::entryProgress(int index, double part)
{
    if (BatchExtractEntry* entry = entryAt(index))
        entry->setProgress(part);
    setProgress((index + part) / m_entries.size());
}

void BatchExtractModel::entryEnded(int index, bool succeeded)
{
    if (BatchExtractEntry* entry = entryAt(index)) {
        entry->setProgress(succeeded ? 1.0 : entry->progress());
        entry->setStatus(succeeded ? BatchExtractEntry::STATUS_SUCCEEDED : BatchExtractEntry::STATUS_FAILED);
    }
    setProgress(static_cast<double>(index + 1) / m_entries.size());
}

void BatchExtractModel::batchEnded()
{
    // Every queued report of the task was posted before its future finished, so the
    // entries hold their outcome by now.
    m_current = -1;
    emit currentEntryChanged();
    m_extracting = false;
    emit extractingChanged();
}

void BatchExtractModel::resetAllStatusOnEntries()
{
    for (int i = 0; i < m_entries.size(); ++i) {
        entryAt(i)->setStatus(BatchExtractEntry::STATUS_NOT_STARTED);
        entryAt(i)->setProgress(0.0);
    }
}

void BatchExtractModel::generateResultsForDisplay()
{
    m_succeeded = m_failed = m_notStarted = 0;
    for (int i = 0; i < m_entries.size(); ++i) {
        switch (entryAt(i)->status()) {
        case BatchExtractEntry::STATUS_SUCCEEDED:
            ++m_succeeded;
            break;
        case BatchExtractEntry::STATUS_FAILED:
            ++m_failed;
            break;
        default:
            ++m_notStarted;
            break;
        }
    }
    emit resultsChanged();
}

void WtrxFileBrowserModel::setMode(EMode mode)
{
    storeAndNotify(this, m_mode, mode, &WtrxFileBrowserModel::modeChanged);
}

#include "moc_BatchExtractModel.cpp"
