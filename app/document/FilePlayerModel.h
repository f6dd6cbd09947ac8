/*
 * Serves QML's reads from cached members and carries its wishes the other way, through property
 * setters and invokable methods. Private slots with names ending in Worker take what the worker
 * reports, and argument-less signals tell bindings to read the getters again. A member must
 * therefore hold its new value before its signal is emitted. Time texts are not stored but
 * formatted from the cached times on each read, and typed text comes back through setters that
 * take strings.
 */
#pragma once
/// \file
/// `FilePlayerModel`: the playback controller of one document as QML sees it. It mirrors
/// the worker's frame, bounds and times, owns the playback timer whose ticks post frame
/// steps to the worker, starts the open of a recording and gives the document its identity.

#include <QObject>
#include <QString>
#include <QTimer>

#include <cstdint>

#include "DocumentTypes.h"

class DocumentModel;
class DocumentModelWorker;

// A QML binding learns of a new property value from its NOTIFY signal, and several properties
// share one. frameTimeChanged, for example, serves the time and its four texts, so one emission
// refreshes all five. The relative display texts also depend on the microseconds switch, yet they
// listen to the time signals, so a change of the switch reaches them through those. filename
// shares openedChanged and has no signal of its own.
class FilePlayerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(uint frameNumber READ frameNumber WRITE setFrameNumber NOTIFY frameNumberChanged)
    Q_PROPERTY(uint boundStart READ boundStart WRITE setBoundStart NOTIFY boundStartChanged)
    Q_PROPERTY(uint boundEnd READ boundEnd WRITE setBoundEnd NOTIFY boundEndChanged)
    Q_PROPERTY(uint numFrames READ numFrames NOTIFY numFramesChanged)
    Q_PROPERTY(int playSpeed READ playSpeed WRITE setPlaySpeed NOTIFY playSpeedChanged)
    Q_PROPERTY(bool loopPlayback READ loopPlayback WRITE setLoopPlayback NOTIFY loopPlaybackChanged)
    Q_PROPERTY(float targetDisplayRate READ targetDisplayRate WRITE setTargetDisplayRate NOTIFY
            targetDisplayRateChanged)
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
    Q_PROPERTY(QString filename READ filename NOTIFY openedChanged)
    Q_PROPERTY(bool opening READ opening NOTIFY openingChanged)
    Q_PROPERTY(bool showMicrosecondsInTimes READ showMicrosecondsInTimes WRITE setShowMicrosecondsInTimes NOTIFY
            showMicrosecondsInTimesChanged)
    Q_PROPERTY(zvk::CDateTime frameTime READ frameTime WRITE setFrameTime NOTIFY frameTimeChanged)
    Q_PROPERTY(zvk::CDateTime boundStartTime READ boundStartTime WRITE setBoundStartTime NOTIFY boundStartTimeChanged)
    Q_PROPERTY(zvk::CDateTime boundEndTime READ boundEndTime WRITE setBoundEndTime NOTIFY boundEndTimeChanged)
    Q_PROPERTY(zvk::CDateTime fileFirstTime READ fileFirstTime NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(zvk::CDateTime fileLastTime READ fileLastTime NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString frameAbsTimeEditString READ frameAbsTimeEditString WRITE setFrameAbsTimeEditString NOTIFY
            frameTimeChanged)
    Q_PROPERTY(QString boundStartAbsTimeEditString READ boundStartAbsTimeEditString WRITE
            setBoundStartAbsTimeEditString NOTIFY boundStartTimeChanged)
    Q_PROPERTY(QString boundEndAbsTimeEditString READ boundEndAbsTimeEditString WRITE setBoundEndAbsTimeEditString
            NOTIFY boundEndTimeChanged)
    Q_PROPERTY(QString frameAbsTimeDisplayString READ frameAbsTimeDisplayString NOTIFY frameTimeChanged)
    Q_PROPERTY(QString boundStartAbsTimeDisplayString READ boundStartAbsTimeDisplayString NOTIFY
            boundStartTimeChanged)
    Q_PROPERTY(QString boundEndAbsTimeDisplayString READ boundEndAbsTimeDisplayString NOTIFY boundEndTimeChanged)
    Q_PROPERTY(QString frameRelTimeEditString READ frameRelTimeEditString WRITE setFrameRelTimeEditString NOTIFY
            frameTimeChanged)
    Q_PROPERTY(QString boundStartRelTimeEditString READ boundStartRelTimeEditString WRITE
            setBoundStartRelTimeEditString NOTIFY boundStartTimeChanged)
    Q_PROPERTY(QString boundEndRelTimeEditString READ boundEndRelTimeEditString WRITE setBoundEndRelTimeEditString
            NOTIFY boundEndTimeChanged)
    Q_PROPERTY(QString frameRelTimeDisplayString READ frameRelTimeDisplayString NOTIFY frameTimeChanged)
    Q_PROPERTY(QString boundStartRelTimeDisplayString READ boundStartRelTimeDisplayString NOTIFY
            boundStartTimeChanged)
    Q_PROPERTY(QString boundEndRelTimeDisplayString READ boundEndRelTimeDisplayString NOTIFY boundEndTimeChanged)
    Q_PROPERTY(QString fileFirstTimeString READ fileFirstTimeString NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString fileLastTimeString READ fileLastTimeString NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString fileDurationString READ fileDurationString NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString fileFirstTimeReadableString READ fileFirstTimeReadableString NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString fileLastTimeReadableString READ fileLastTimeReadableString NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString fileDurationReadableString READ fileDurationReadableString NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(bool yearAvailable READ yearAvailable NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(bool yearRolloverExists READ yearRolloverExists NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(ETimeProblem timeProblem READ timeProblem NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(bool timeProblemExists READ timeProblemExists NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString timeProblemDescription READ timeProblemDescription NOTIFY fileTimeInfoChanged)
    Q_PROPERTY(QString inputMaskForAbsTimeFields READ inputMaskForAbsTimeFields NOTIFY
            showMicrosecondsInTimesChanged)
    Q_PROPERTY(QString inputMaskForRelTimeFields READ inputMaskForRelTimeFields NOTIFY
            showMicrosecondsInTimesChanged)

public:
    // Unscoped, so the values are members of the class and code here can write plain None. Zero is
    // the one value that means no problem, and timeProblemExists relies on that.
    enum ETimeProblem {
        None = 0,
        FirstTimeHasYearButLastTimeDoesNot = 1,
        LastTimeHasYearButFirstTimeDoesNot = 2,
        LastTimeEarlierThanFirstTime = 3,
        UnknownTimeProblem = 4,
    };
    Q_ENUM(ETimeProblem)

    /// The display rates the controller accepts; outside them the timer interval would be
    /// meaningless (a rate of 0 or below divides by zero).
    static constexpr float kMinDisplayRate = 0.01f;
    // At 60 pictures a second one period is about 16.7 ms, and at the lower limit of 0.01 it is
    // 100 seconds, or 100000 ms, which still fits easily in the timer's int interval.
    static constexpr float kMaxDisplayRate = 60.0f;

    /// `document` is the parent and the owner the player drives; its worker must exist.
    explicit FilePlayerModel(DocumentModel* document);
    // If the parent deletes the player as one of its QObject children, the parent's DocumentModel
    // part has already been destroyed by then, so clean-up here must not reach through the
    // document pointer in that case.
    ~FilePlayerModel() override;

    uint frameNumber() const { return m_frameNumber; }
    // Stores nothing itself: assigning the property and calling jumpTo follow one path, so both
    // obey the same rules.
    void setFrameNumber(uint frame) { jumpTo(frame); }
    uint boundStart() const { return m_boundStart; }
    void setBoundStart(uint frame);
    uint boundEnd() const { return m_boundEnd; }
    void setBoundEnd(uint frame);
    // Has no mirrored member, unlike the frame number and the bounds, so the count is obtained on
    // each call.
    uint numFrames() const;
    int playSpeed() const { return m_playSpeed; }
    void setPlaySpeed(int speed);
    bool loopPlayback() const { return m_loopPlayback; }
    void setLoopPlayback(bool loop);
    float targetDisplayRate() const { return m_targetDisplayRate; }
    void setTargetDisplayRate(float rate);
    /// The timer's interval in milliseconds.
    int timerInterval() const { return m_timer.interval(); }
    bool timerActive() const { return m_timer.isActive(); }
    bool opened() const { return m_opened; }
    QString filename() const { return m_filename; }
    bool opening() const { return m_opening; }
    bool showMicrosecondsInTimes() const { return m_showMicrosecondsInTimes; }
    void setShowMicrosecondsInTimes(bool show);

    zvk::CDateTime frameTime() const { return m_frameTime; }
    void setFrameTime(const zvk::CDateTime& time);
    zvk::CDateTime boundStartTime() const { return m_boundStartTime; }
    void setBoundStartTime(const zvk::CDateTime& time);
    zvk::CDateTime boundEndTime() const { return m_boundEndTime; }
    void setBoundEndTime(const zvk::CDateTime& time);
    zvk::CDateTime fileFirstTime() const { return m_fileFirstTime; }
    zvk::CDateTime fileLastTime() const { return m_fileLastTime; }

    QString frameAbsTimeEditString() const { return AbsEditString(m_frameTime); }
    void setFrameAbsTimeEditString(const QString& text);
    QString boundStartAbsTimeEditString() const { return AbsEditString(m_boundStartTime); }
    void setBoundStartAbsTimeEditString(const QString& text);
    QString boundEndAbsTimeEditString() const { return AbsEditString(m_boundEndTime); }
    void setBoundEndAbsTimeEditString(const QString& text);
    QString frameAbsTimeDisplayString() const { return AbsDisplayString(m_frameTime); }
    QString boundStartAbsTimeDisplayString() const { return AbsDisplayString(m_boundStartTime); }
    QString boundEndAbsTimeDisplayString() const { return AbsDisplayString(m_boundEndTime); }
    // Edit texts pass true and so ask for microseconds whatever the switch says, because the
    // relative input mask has a fixed place for six fraction digits. The display variants pass the
    // switch instead.
    QString frameRelTimeEditString() const { return RelString(m_frameTime, true); }
    void setFrameRelTimeEditString(const QString& text);
    QString boundStartRelTimeEditString() const { return RelString(m_boundStartTime, true); }
    void setBoundStartRelTimeEditString(const QString& text);
    QString boundEndRelTimeEditString() const { return RelString(m_boundEndTime, true); }
    void setBoundEndRelTimeEditString(const QString& text);
    QString frameRelTimeDisplayString() const { return RelString(m_frameTime, m_showMicrosecondsInTimes); }
    QString boundStartRelTimeDisplayString() const { return RelString(m_boundStartTime, m_showMicrosecondsInTimes); }
    QString boundEndRelTimeDisplayString() const { return RelString(m_boundEndTime, m_showMicrosecondsInTimes); }
    QString fileFirstTimeString() const;
    QString fileLastTimeString() const;
    QString fileDurationString() const;
    QString fileFirstTimeReadableString() const;
    QString fileLastTimeReadableString() const;
    QString fileDurationReadableString() const { return makeReadableIrigString(fileDurationString()); }
    bool yearAvailable() const { return m_yearAvailable; }
    bool yearRolloverExists() const { return m_yearRolloverExists; }
    ETimeProblem timeProblem() const { return m_timeProblem; }
    // Derived from the stored problem on each call; there is no separate flag that could disagree
    // with it.
    bool timeProblemExists() const { return m_timeProblem != None; }
    QString timeProblemDescription() const;
    QString inputMaskForAbsTimeFields() const;
    // In a Qt input mask each 9 demands a digit, and the character after the semicolon is shown
    // for blanks. The field therefore takes three digits, three pairs and a six-digit fraction, as
    // in 001:02:03:04.500000. The text is constant, although the property is announced by the
    // signal of the microseconds switch.
    QString inputMaskForRelTimeFields() const { return QStringLiteral("999:99:99:99.999999;_"); }

    /// Every ":" and "." between two spaces.
    static QString makeReadableIrigString(QString text);
    /// The reference's year and ":" in front of `text` when the reference carries a year
    /// and the edit strings do not show one.
    QString prependYearIfNeededForConversion(const QString& text, const zvk::CDateTime& reference) const;
    /// The first frame's time plus the duration the text gives; no value when it does not
    /// parse.
    std::optional<zvk::CDateTime> relTimeStringToAbsTime(const QString& text) const;

    // Q_INVOKABLE makes these callable from QML by name. They return nothing, so a caller sees the
    // result only in the properties and signals.
    Q_INVOKABLE void step(int dir);
    Q_INVOKABLE void jumpTo(uint frame);
    Q_INVOKABLE void jumpToFirst();
    Q_INVOKABLE void jumpToLast();
    Q_INVOKABLE void open(const QString& fname);
    Q_INVOKABLE void openDual(const QString& irFname, const QString& visibleFname);
    Q_INVOKABLE void close();

signals:
    void frameNumberChanged();
    void boundStartChanged();
    void boundEndChanged();
    void numFramesChanged();
    void playSpeedChanged();
    void loopPlaybackChanged();
    void targetDisplayRateChanged();
    void openedChanged();
    void openingChanged();
    void showMicrosecondsInTimesChanged();
    void frameTimeChanged();
    void boundStartTimeChanged();
    void boundEndTimeChanged();
    void fileTimeInfoChanged();
    // The only signal here that no property names as its NOTIFY, so QML needs an explicit handler
    // to hear it.
    void openFailed();

private slots:
    // The slots below take their values by copy, which suits a queued connection between threads:
    // Qt keeps copies of the arguments until the receiver's event loop runs. Types passed that way
    // have to be known to Qt's meta-type system.
    void openedWorker();
    void closedWorker();
    void stoppedWorker();
    // Number and time come in separate calls, so between the two the mirrored pair may describe
    // different frames.
    void frameNumberChangedWorker(uint32_t value);
    void frameTimeChangedWorker(zvk::CDateTime value);
    void initPlayBoundsWorker(uint32_t start, uint32_t end);
    void initPlayBoundsTimeWorker(zvk::CDateTime start, zvk::CDateTime end);
    void initFileTimeInfoWorker(zvk::CDateTime first, zvk::CDateTime last, zvk::CDuration duration);
    void openFailedWorker();
    void timeoutTimer();

private:
    DocumentModel* document() const;
    DocumentModelWorker* worker() const;
    QString AbsEditString(const zvk::CDateTime& time) const;
    QString AbsDisplayString(const zvk::CDateTime& time) const;
    QString RelString(const zvk::CDateTime& time, bool microseconds) const;
    // An empty optional keeps text that gives no time apart from a real time, so test it before
    // using the value.
    std::optional<zvk::CDateTime> ParseAbsolute(const QString& text, const zvk::CDateTime& reference) const;
    QString StartOpen(const QString& fname);

    int32_t m_playSpeed = 0;
    uint32_t m_frameNumber = 0;
    uint32_t m_boundStart = 0;
    uint32_t m_boundEnd = 0;
    // Not owned: the document is this object's parent. It has no default value, so the constructor
    // has to set it before a method follows it.
    DocumentModel* m_document;
    zvk::CDateTime m_frameTime;
    zvk::CDateTime m_boundStartTime;
    zvk::CDateTime m_boundEndTime;
    zvk::CDateTime m_fileFirstTime;
    zvk::CDateTime m_fileLastTime;
    zvk::CDuration m_fileDuration;
    bool m_loopPlayback = true;
    // Held by value, so it is destroyed before the QObject base and cannot tick into a player that
    // no longer exists.
    QTimer m_timer;
    // 16 pictures a second makes a period of 62.5 ms and lies within the accepted limits.
    float m_targetDisplayRate = 16.0f;
    bool m_opened = false;
    QString m_filename;
    bool m_opening = false;
    // While this is true the relative edit and display texts are identical, since both call
    // RelString with the same arguments.
    bool m_showMicrosecondsInTimes = true;
    bool m_yearAvailable = false;
    bool m_yearRolloverExists = false;
    ETimeProblem m_timeProblem = None;
};
