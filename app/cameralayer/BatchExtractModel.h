#pragma once
/// \file
/// The camera layer's recorder batch extraction as the batch extract dialog binds to it:
/// `BatchExtractModel` (the batch), `BatchExtractEntry` (one file of it) and
/// `WtrxFileBrowserModel` (the recorder file browser). Reading recorder files belongs to
/// the outside camera layer, which this program does not load: this stand-in takes any
/// recording the imager-file registry opens, and extracts each entry's range into a new
/// recording of the same format through the registry's extraction.

#include "toolkit/ObjectListModel.h"

#include <QFutureWatcher>
#include <QObject>
#include <QString>
#include <QUrl>

#include <atomic>
#include <string>

/// One recorder file of a batch. GUI thread only.
class BatchExtractEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(EStatus status READ status NOTIFY statusChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(QUrl file READ file CONSTANT)
    Q_PROPERTY(QString outFile READ outFile WRITE setOutFile NOTIFY outFileChanged)
    Q_PROPERTY(bool hasDuplicateOutputName READ hasDuplicateOutputName NOTIFY hasDuplicateOutputNameChanged)
    Q_PROPERTY(bool validTimeRange READ validTimeRange NOTIFY validityChanged)
    Q_PROPERTY(bool validAll READ validAll NOTIFY validityChanged)
    Q_PROPERTY(int totalFrames READ totalFrames CONSTANT)
    Q_PROPERTY(ERangeType rangeType READ rangeType WRITE setRangeType NOTIFY rangeChanged)
    Q_PROPERTY(int startFrame READ startFrame WRITE setStartFrame NOTIFY rangeChanged)
    Q_PROPERTY(int endFrame READ endFrame WRITE setEndFrame NOTIFY rangeChanged)
    Q_PROPERTY(QString startTimeString READ startTimeString WRITE setStartTimeString NOTIFY rangeChanged)
    Q_PROPERTY(QString endTimeString READ endTimeString WRITE setEndTimeString NOTIFY rangeChanged)

public:
    enum EStatus { STATUS_NOT_STARTED, STATUS_EXTRACTING, STATUS_FAILED, STATUS_SUCCEEDED };
    Q_ENUM(EStatus)
    enum ERangeType { RANGE_ENTIRE_FILE, RANGE_FRAMES, RANGE_IRIG };
    Q_ENUM(ERangeType)

    /// An entry for `file` of `totalFrames` frames (0: a file no format opens), whose output
    /// name is the file's base name and whose frame range is the whole file.
    explicit BatchExtractEntry(const QUrl& file = QUrl(), int totalFrames = 0, QObject* parent = nullptr);

    EStatus status() const { return m_status; }
    void setStatus(EStatus status);
    /// The part of the entry's range copied so far, 0 to 1.
    double progress() const { return m_progress; }
    void setProgress(double progress);
    QUrl file() const { return m_file; }
    QString outFile() const { return m_outFile; }
    void setOutFile(const QString& name);
    bool hasDuplicateOutputName() const { return m_duplicate; }
    void setHasDuplicateOutputName(bool duplicate);
    /// Frames: start < end <= `totalFrames` (the end is one past the last frame copied).
    /// Time: both texts read as IRIG times and the start is not after the end.
    bool validTimeRange() const;
    /// A readable file, a valid range, and an output name that begins with a non-blank
    /// character.
    bool validAll() const;
    int totalFrames() const { return m_totalFrames; }
    ERangeType rangeType() const { return m_rangeType; }
    void setRangeType(ERangeType type);
    int startFrame() const { return m_startFrame; }
    void setStartFrame(int frame);
    int endFrame() const { return m_endFrame; }
    void setEndFrame(int frame);
    QString startTimeString() const { return m_startTime; }
    void setStartTimeString(const QString& text);
    QString endTimeString() const { return m_endTime; }
    void setEndTimeString(const QString& text);

signals:
    void statusChanged();
    void progressChanged();
    void outFileChanged();
    void hasDuplicateOutputNameChanged();
    void validityChanged();
    void rangeChanged();

private:
    void rangeEdited();

    QUrl m_file;
    int m_totalFrames = 0;
    QString m_outFile;
    EStatus m_status = STATUS_NOT_STARTED;
    double m_progress = 0.0;
    ERangeType m_rangeType = RANGE_ENTIRE_FILE;
    int m_startFrame = 0;
    int m_endFrame = 0;
    QString m_startTime;
    QString m_endTime;
    bool m_duplicate = false;
};

/// A batch of recorder files and its counts. GUI thread only; `start` runs the entries one
/// after another as one task on the global thread pool, which reports back to this model
/// by queued calls. The list cannot change while the batch extracts; the destructor
/// cancels a running batch and waits for it.
class BatchExtractModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QUrl outputDir READ outputDir WRITE setOutputDir NOTIFY outputDirChanged)
    Q_PROPERTY(ObjectListModel* entries READ entries CONSTANT)
    Q_PROPERTY(BatchExtractEntry* currentEntry READ currentEntry NOTIFY currentEntryChanged)
    Q_PROPERTY(bool extracting READ extracting NOTIFY extractingChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(int currentEntryFileNumber READ currentEntryFileNumber NOTIFY currentEntryChanged)
    Q_PROPERTY(int itemsSucceeded READ itemsSucceeded NOTIFY resultsChanged)
    Q_PROPERTY(int itemsFailed READ itemsFailed NOTIFY resultsChanged)
    Q_PROPERTY(int itemsNotStarted READ itemsNotStarted NOTIFY resultsChanged)

public:
    explicit BatchExtractModel(QObject* parent = nullptr);
    ~BatchExtractModel() override;

    QUrl outputDir() const { return m_outputDir; }
    void setOutputDir(const QUrl& folder);
    ObjectListModel* entries() { return &m_entries; }
    /// The entry being extracted; null while idle.
    BatchExtractEntry* currentEntry() const;
    bool extracting() const { return m_extracting; }
    /// The part of the batch done, 0 to 1, the current entry's progress included.
    double progress() const { return m_progress; }
    /// The current entry's number from 1; 0 while idle.
    int currentEntryFileNumber() const { return m_current + 1; }
    int itemsSucceeded() const { return m_succeeded; }
    int itemsFailed() const { return m_failed; }
    int itemsNotStarted() const { return m_notStarted; }

    /// Appends an entry for the file at `url` (a local file URL, or a local path); its
    /// output name is the file's base name, its range the whole file. Nothing while
    /// extracting.
    Q_INVOKABLE void add(const QUrl& url);
    Q_INVOKABLE void remove(BatchExtractEntry* entry);
    Q_INVOKABLE void removeAll();
    /// Marks every entry whose output name another entry shares; true when any does.
    Q_INVOKABLE bool checkAndSetDuplicateOutputs();
    /// Extracts every entry into the output folder, the output name plus the extension of
    /// the entry's format, and marks each succeeded or failed. Nothing without entries or
    /// while extracting.
    Q_INVOKABLE void start();
    /// Stops the entry being extracted before its next frame (it fails; the frames copied
    /// so far stay as a shorter recording); the entries behind it stay not started.
    Q_INVOKABLE void cancel();
    Q_INVOKABLE void resetAllStatusOnEntries();
    /// Counts the entries by status into the three result properties.
    Q_INVOKABLE void generateResultsForDisplay();

signals:
    void outputDirChanged();
    void currentEntryChanged();
    void extractingChanged();
    void progressChanged();
    void resultsChanged();

private:
    BatchExtractEntry* entryAt(int index) const;
    // Queued from the task: an entry starts, moves on, or ends.
    void entryStarted(int index);
    void entryProgress(int index, double part);
    void entryEnded(int index, bool succeeded);
    void batchEnded();
    void setProgress(double progress);

    QUrl m_outputDir;
    OwningObjectListModel m_entries;
    bool m_extracting = false;
    int m_current = -1;
    double m_progress = 0.0;
    std::atomic<bool> m_cancel {false};
    QFutureWatcher<void> m_watcher;
    int m_succeeded = 0;
    int m_failed = 0;
    int m_notStarted = 0;
};

/// The recorder file browser; without the camera layer it lists no recorder.
class WtrxFileBrowserModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(EMode mode READ mode WRITE setMode NOTIFY modeChanged)
    Q_PROPERTY(ObjectListModel* files READ files CONSTANT)

public:
    enum EMode { MODE_BROWSING, MODE_ADDING_FILES_TO_BATCH };
    Q_ENUM(EMode)

    explicit WtrxFileBrowserModel(QObject* parent = nullptr) : QObject(parent) {}
    EMode mode() const { return m_mode; }
    void setMode(EMode mode);
    ObjectListModel* files() { return &m_files; }

signals:
    void modeChanged();

private:
    EMode m_mode = MODE_BROWSING;
    NonOwningObjectListModel m_files;
};
