#pragma once
/// \file
/// Stand-in of the camera layer's `record` object of a live camera: the recorder's states
/// (prepared, armed, recording, stop and abort asked), its settings and its status. While it
/// records it makes frames of its own, a ramp that moves by one count per frame, and writes
/// them into a new recording through the format registry.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>
#include <memory>
#include <vector>

namespace zvk::file {
class IImagerFile;
}
namespace zvk::reduce {
class CReduceObjectArray;
}

/// What the record settings dialog edits besides the destinations.
class CameraRecordSettings : public QObject {
    Q_OBJECT
    /// `START_MANUAL`: the start button starts a recording; otherwise an armed recorder waits
    /// for the trigger.
    Q_PROPERTY(int startCondition MEMBER startCondition NOTIFY changed)
    /// The recorder goes on writing after a stop for the post-trigger frames.
    Q_PROPERTY(bool postTriggerEnabled MEMBER postTriggerEnabled NOTIFY changed)
public:
    enum EStartCondition { START_MANUAL = 0, START_REMOTE_TRIGGER = 1, START_SERIAL_TRIGGER = 2 };
    Q_ENUM(EStartCondition)
    explicit CameraRecordSettings(QObject* parent = nullptr) : QObject(parent) {}
    int startCondition = START_MANUAL;
    bool postTriggerEnabled = false;
signals:
    void changed();
};

/// The recorder's conditions, as the record information button and popup show them. The
/// stand-in sets `unableToWrite` and `framesWritten` itself; tests set the others.
class CameraRecordStatus : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool notEnoughMemory MEMBER notEnoughMemory NOTIFY changed)
    Q_PROPERTY(bool preTriggerMemoryLimitExceeded MEMBER preTriggerMemoryLimitExceeded NOTIFY changed)
    Q_PROPERTY(bool memoryLimitExceeded MEMBER memoryLimitExceeded NOTIFY changed)
    Q_PROPERTY(bool unableToWrite MEMBER unableToWrite NOTIFY changed)
    /// Frames dropped in the worst period; the largest unsigned 64-bit value means unknown.
    Q_PROPERTY(quint64 droppedFrames MEMBER droppedFrames NOTIFY changed)
    Q_PROPERTY(bool preTriggerFilling MEMBER preTriggerFilling NOTIFY changed)
    Q_PROPERTY(int framesWritten MEMBER framesWritten NOTIFY changed)
    /// The last recording's first file, empty before one.
    Q_PROPERTY(QString fileName MEMBER fileName NOTIFY changed)
public:
    explicit CameraRecordStatus(QObject* parent = nullptr) : QObject(parent) {}
    bool notEnoughMemory = false;
    bool preTriggerMemoryLimitExceeded = false;
    bool memoryLimitExceeded = false;
    bool unableToWrite = false;
    quint64 droppedFrames = 0;
    bool preTriggerFilling = false;
    int framesWritten = 0;
    QString fileName;
signals:
    void changed();
};

/// The recorder. `start()` creates "Recording_<time>" in `directoryUrl` (made when missing)
/// and writes one frame every `frameIntervalMs` until `stop()` or `abort()`; the recording
/// ends `finishDelayMs` after either (a recorder still writing its buffer), at once on a
/// second abort. A recording that cannot be created or written sets `unableToWrite`, logs
/// why and leaves no partial file. GUI-thread object.
class CameraRecord : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool prepared READ prepared NOTIFY stateChanged)
    Q_PROPERTY(bool armed READ armed NOTIFY stateChanged)
    Q_PROPERTY(bool recording READ recording NOTIFY stateChanged)
    Q_PROPERTY(bool stopCalled READ stopCalled NOTIFY stateChanged)
    Q_PROPERTY(bool abortCalled READ abortCalled NOTIFY stateChanged)
    Q_PROPERTY(CameraRecordSettings* settings READ settings CONSTANT)
    Q_PROPERTY(CameraRecordStatus* status READ status CONSTANT)
    /// The recording folder as a file URL; the imagery view sets it from its destinations.
    Q_PROPERTY(QString directoryUrl MEMBER m_directoryUrl NOTIFY directoryUrlChanged)
    Q_PROPERTY(int frameIntervalMs MEMBER m_frameIntervalMs NOTIFY timingChanged)
    Q_PROPERTY(int finishDelayMs MEMBER m_finishDelayMs NOTIFY timingChanged)

public:
    static constexpr unsigned kFrameWidth = 64;
    static constexpr unsigned kFrameHeight = 48;

    explicit CameraRecord(QObject* parent = nullptr);
    ~CameraRecord() override;

    bool prepared() const { return m_prepared; }
    bool armed() const { return m_armed; }
    bool recording() const { return m_recording; }
    bool stopCalled() const { return m_stopCalled; }
    bool abortCalled() const { return m_abortCalled; }
    CameraRecordSettings* settings() const { return m_settings; }
    CameraRecordStatus* status() const { return m_status; }

    Q_INVOKABLE void prepare();
    Q_INVOKABLE void unprepare();
    Q_INVOKABLE void arm();
    Q_INVOKABLE void disarm();
    Q_INVOKABLE void start();
    Q_INVOKABLE void stop();
    Q_INVOKABLE void abort();

    /// The pixels of frame `index` of a recording, row by row, `kFrameWidth` × `kFrameHeight`.
    static std::vector<uint16_t> MakeFrame(uint32_t index);

signals:
    void stateChanged();
    void directoryUrlChanged();
    void timingChanged();
    /// A recording has ended; `fileName` is its first file, empty when none was written.
    void recordingFinished(const QString& fileName);

private:
    bool createRecording();
    void writeFrame();
    void finish();
    void setState(bool& member, bool value);
    void cannotWrite(const std::string& why);

    CameraRecordSettings* m_settings;
    CameraRecordStatus* m_status;
    QString m_directoryUrl;
    int m_frameIntervalMs = 40;
    int m_finishDelayMs = 0;
    bool m_prepared = false;
    bool m_armed = false;
    bool m_recording = false;
    bool m_stopCalled = false;
    bool m_abortCalled = false;
    QTimer m_frameTimer;
    QTimer m_finishTimer;
    std::shared_ptr<zvk::file::IImagerFile> m_file;
    std::unique_ptr<zvk::reduce::CReduceObjectArray> m_records;
};
