#include "UserCalibrationBatchApplyModel.h"

#include "UserCalibrationModel.h"
#include "toolkit/InvokeEvent.h"
#include "toolkit/ObjectListModel.h"

#include <QPromise>
#include <QThreadPool>

#include <functional>
#include <memory>

namespace {

// The pool hands a task to its thread, and the future its end back, through Qt's own locks,
// which ThreadSanitizer cannot see in a Qt built without it: the task's captures, the
// calibration it reads and the model it reports to would look raced. Both hand-overs are
// marked here (released by the side that hands over, acquired by the side that takes
// over); the real ordering comes from the pool and the future.
char g_handOver;

}  // namespace

UserCalibrationBatchApplyEntry::UserCalibrationBatchApplyEntry(const QString& file, QObject* parent)
    : QObject(parent), m_file(file)
{
}

void UserCalibrationBatchApplyEntry::setStatus(ESTATUS status)
{
    if (m_status == status)
        return;
    m_status = status;
    emit statusChanged();
}

UserCalibrationBatchApplyModel::UserCalibrationBatchApplyModel(UserCalibrationModel* calibration)
    : QObject(calibration), m_calibration(calibration), m_entries(new ObjectListModel(true, this))
{
    connect(&m_watcher, &QFutureWatcher<void>::finished, this, &UserCalibrationBatchApplyModel::finishedWatcher);
    connect(m_entries, &ObjectListModel::sizeChanged, this, &UserCalibrationBatchApplyModel::resetReporting);
}

UserCalibrationBatchApplyModel::~UserCalibrationBatchApplyModel()
{
    cancelAndWait();
}

void UserCalibrationBatchApplyModel::cancel()
{
    if (m_applying)
        m_cancel = true;
}

void UserCalibrationBatchApplyModel::cancelAndWait()
{
    if (!m_applying)
        return;
    m_cancel = true;
    m_watcher.future().waitForFinished();
    markTakenOver(&g_handOver);
}

UserCalibrationBatchApplyEntry* UserCalibrationBatchApplyModel::add(const QString& file)
{
    if (m_applying)
        return nullptr;
    auto* entry = new UserCalibrationBatchApplyEntry(file, this);
    m_entries->append(entry);
    return entry;
}

void UserCalibrationBatchApplyModel::addMultiple(const QStringList& fileList)
{
    if (m_applying)
        return;
    for (const QString& file : fileList)
        add(file);
}

void UserCalibrationBatchApplyModel::remove(int index)
{
    if (m_applying || index < 0 || index >= m_entries->size())
        return;
    m_entries->removeAt(index);
}

void UserCalibrationBatchApplyModel::removeAll()
{
    if (!m_applying)
        m_entries->removeAll();
}

void UserCalibrationBatchApplyModel::resetReporting()
{
    m_numNotStarted = m_entries->size();
    m_numFailed = m_numSucceeded = m_numAttempted = 0;
    m_progress = 0.0;
    emit reportingChanged();
}

void UserCalibrationBatchApplyModel::start()
{
    if (m_applying || m_entries->size() == 0)
        return;
    m_numNotStarted = m_numFailed = m_numSucceeded = 0;
    if (m_progress != 0.0) {
        m_progress = 0.0;
        emit reportingChanged();
    }
    m_applying = true;
    emit applyingChanged();
    m_cancel = false;
    QStringList files;
    for (auto* entry : m_entries->toList<UserCalibrationBatchApplyEntry>()) {
        entry->setStatus(UserCalibrationBatchApplyEntry::STATUS_NOT_STARTED);
        files.append(entry->file());
    }
    // The pool takes copyable callables only: the promise is shared with the task.
    auto promise = std::make_shared<QPromise<void>>();
    m_watcher.setFuture(promise->future());
    promise->start();
    std::function<void()> task = [this, files, promise] {
        markTakenOver(&g_handOver);
        try {
            runTask(files);
        } catch (...) {
            promise->setException(std::current_exception());
        }
        markHandedOver(&g_handOver);
        promise->finish();
    };
    markHandedOver(&g_handOver);
    QThreadPool::globalInstance()->start(std::move(task));
}

void UserCalibrationBatchApplyModel::runTask(const QStringList& files)
{
    SStep step;
    const int n = static_cast<int>(files.size());
    step.numNotStarted = n;
    step.index = -1;
    publish(step);
    for (int i = 0; i < n; ++i) {
        step.index = i;
        step.status = UserCalibrationBatchApplyEntry::STATUS_APPLYING;
        publish(step);
        const bool ok = m_calibration->applyToImagerFile(files[i]);
        step.status = ok ? UserCalibrationBatchApplyEntry::STATUS_SUCCEEDED : UserCalibrationBatchApplyEntry::STATUS_FAILED;
        ++(ok ? step.numSucceeded : step.numFailed);
        --step.numNotStarted;
        ++step.numAttempted;
        step.progress = static_cast<double>(step.numAttempted) / n;
        publish(step);
        if (m_cancel)
            break;
    }
}

void UserCalibrationBatchApplyModel::publish(const SStep& step)
{
    // Queued onto the GUI thread, ahead of the watcher's end of the run; the model outlives
    // its task, and a step still queued when it goes is dropped with it.
    postInvoke(this, [this, step] {
            if (step.index >= 0 && step.index < m_entries->size())
                if (auto* entry = qobject_cast<UserCalibrationBatchApplyEntry*>(m_entries->at(step.index)))
                    entry->setStatus(step.status);
            if (step.status == UserCalibrationBatchApplyEntry::STATUS_APPLYING)
                return;
            m_numNotStarted = step.numNotStarted;
            m_numFailed = step.numFailed;
            m_numSucceeded = step.numSucceeded;
            m_numAttempted = step.numAttempted;
            m_progress = step.progress;
            emit reportingChanged();
        });
}

bool UserCalibrationBatchApplyModel::event(QEvent* event)
{
    return dispatchInvokeEvent(event) || QObject::event(event);
}

void UserCalibrationBatchApplyModel::finishedWatcher()
{
    markTakenOver(&g_handOver);
    if (!m_applying)
        return;
    m_applying = false;
    emit applyingChanged();
}

#include "moc_UserCalibrationBatchApplyModel.cpp"
