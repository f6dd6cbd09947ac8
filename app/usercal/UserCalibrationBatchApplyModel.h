#pragma once
/// \file
/// Writing the calibration under edit into a queue of imagery files, one task on the global
/// thread pool.

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

#include <atomic>

class ObjectListModel;
class UserCalibrationModel;

/// One file of the queue. GUI-thread object: its status changes only there.
class UserCalibrationBatchApplyEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString file READ file CONSTANT)
    Q_PROPERTY(ESTATUS status READ status NOTIFY statusChanged)

public:
    enum ESTATUS { STATUS_NOT_STARTED = 0, STATUS_APPLYING = 1, STATUS_FAILED = 2, STATUS_SUCCEEDED = 3 };
    Q_ENUM(ESTATUS)

    UserCalibrationBatchApplyEntry(const QString& file, QObject* parent);

    /// The URL text as it was queued.
    QString file() const { return m_file; }
    ESTATUS status() const { return m_status; }
    void setStatus(ESTATUS status);

signals:
    void statusChanged();

private:
    const QString m_file;
    ESTATUS m_status = STATUS_NOT_STARTED;
};

/// The queue of files that receive the calibration of the `UserCalibrationModel` that is
/// this model's QObject parent (`UserCalibrationModel::applyToImagerFile` per file).
///
/// GUI-thread object. A run is one task on the global thread pool; the task never writes
/// this object: every status, count and progress step is handed to the GUI thread as a
/// queued call, so QML reads only GUI-thread state. While `applying` is true the queue
/// cannot be edited and the calibration must not change. Destroying the model cancels a
/// running task after its current file and waits for it.
class UserCalibrationBatchApplyModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* entries READ entries CONSTANT)
    Q_PROPERTY(bool applying READ applying NOTIFY applyingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY reportingChanged)
    Q_PROPERTY(int numNotStarted READ numNotStarted NOTIFY reportingChanged)
    Q_PROPERTY(int numFailed READ numFailed NOTIFY reportingChanged)
    Q_PROPERTY(int numSucceeded READ numSucceeded NOTIFY reportingChanged)
    Q_PROPERTY(int numAttempted READ numAttempted NOTIFY reportingChanged)

public:
    explicit UserCalibrationBatchApplyModel(UserCalibrationModel* calibration);
    ~UserCalibrationBatchApplyModel() override;

    ObjectListModel* entries() const { return m_entries; }
    bool applying() const { return m_applying; }
    /// The fraction of the run's files handled, 0..1.
    double progress() const { return m_progress; }
    int numNotStarted() const { return m_numNotStarted; }
    int numFailed() const { return m_numFailed; }
    int numSucceeded() const { return m_numSucceeded; }
    int numAttempted() const { return m_numAttempted; }

    /// Null, nothing added, while applying.
    Q_INVOKABLE UserCalibrationBatchApplyEntry* add(const QString& file);
    Q_INVOKABLE void addMultiple(const QStringList& fileList);
    /// Out-of-range indexes are ignored.
    Q_INVOKABLE void remove(int index);
    Q_INVOKABLE void removeAll();
    /// Nothing while applying or with an empty queue.
    Q_INVOKABLE void start();
    /// Stops a run after the file being written; nothing when idle.
    Q_INVOKABLE void cancel();
    /// Cancels a run and blocks until its task has ended.
    void cancelAndWait();

    bool event(QEvent* event) override;

public slots:
    void resetReporting();
    void finishedWatcher();

signals:
    void applyingChanged();
    void reportingChanged();

private:
    // One file handled (or begun) by the task, as the GUI thread takes it over.
    struct SStep {
        int index = 0;
        UserCalibrationBatchApplyEntry::ESTATUS status = UserCalibrationBatchApplyEntry::STATUS_NOT_STARTED;
        int numNotStarted = 0;
        int numFailed = 0;
        int numSucceeded = 0;
        int numAttempted = 0;
        double progress = 0.0;
    };
    void runTask(const QStringList& files);
    void publish(const SStep& step);

    UserCalibrationModel* const m_calibration;
    ObjectListModel* const m_entries;
    bool m_applying = false;
    double m_progress = 0.0;
    // Written by the GUI thread, read by the task after each file.
    std::atomic<bool> m_cancel{false};
    int m_numNotStarted = 0;
    int m_numFailed = 0;
    int m_numSucceeded = 0;
    int m_numAttempted = 0;
    QFutureWatcher<void> m_watcher;
};
