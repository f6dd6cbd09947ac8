#pragma once
/// \file
/// Stand-in of the camera layer's `realtime` object of a live document: its connection, pause
/// and recorder, its user-correction model, camera information and controller page, and the
/// loading, saving and clearing of corrections and calibrations, each answered once with a
/// success flag that a test chooses.

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

class CameraRecord;
class UserCorrectionModel;

/// The camera's identity as the correction window's title shows it.
class CameraRealtimeInfo : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString identity MEMBER identity NOTIFY changed)
public:
    explicit CameraRealtimeInfo(QObject* parent = nullptr) : QObject(parent) {}
    QString identity;
signals:
    void changed();
};

/// The presets that carry the camera's own correction (bit n = preset n), and whether the
/// camera lets its controller page be closed now.
class CameraRealtimeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hasNucMask MEMBER hasNucMask NOTIFY changed)
    Q_PROPERTY(bool controllerCloseForbidden MEMBER controllerCloseForbidden NOTIFY changed)
public:
    explicit CameraRealtimeModel(QObject* parent = nullptr) : QObject(parent) {}
    int hasNucMask = 0;
    bool controllerCloseForbidden = false;
signals:
    void changed();
};

/// What a live document exposes as `realtime`. It starts connected; `connect` connects again
/// and answers, as a later event, with `answer` (connected, or `connectFailed`). The file
/// operations do no file work: each records its call in `calls` ("loadCorrection 2
/// file:///x.xnuc") and calls its callback once, as a later event, with `answer`. An empty
/// `controllerQml` means the camera offers no controller page. GUI-thread object.
class CameraRealtime : public QObject {
    Q_OBJECT
    Q_PROPERTY(UserCorrectionModel* userCorrection READ userCorrection CONSTANT)
    Q_PROPERTY(CameraRealtimeInfo* cameraInfo READ cameraInfo CONSTANT)
    Q_PROPERTY(CameraRealtimeModel* cameraModel READ cameraModel CONSTANT)
    Q_PROPERTY(CameraRecord* record READ record CONSTANT)
    Q_PROPERTY(bool connected READ connected NOTIFY connectionChanged)
    Q_PROPERTY(bool connecting READ connecting NOTIFY connectionChanged)
    Q_PROPERTY(bool connectFailed READ connectFailed NOTIFY connectionChanged)
    Q_PROPERTY(bool isPaused MEMBER m_paused NOTIFY isPausedChanged)
    Q_PROPERTY(QString controllerQml MEMBER m_controllerQml NOTIFY controllerQmlChanged)
    Q_PROPERTY(bool answer MEMBER m_answer NOTIFY answerChanged)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    explicit CameraRealtime(QObject* parent = nullptr);

    UserCorrectionModel* userCorrection() const { return m_userCorrection; }
    CameraRealtimeInfo* cameraInfo() const { return m_cameraInfo; }
    CameraRealtimeModel* cameraModel() const { return m_cameraModel; }
    QStringList calls() const { return m_calls; }
    CameraRecord* record() const { return m_record; }
    bool connected() const { return m_connected; }
    bool connecting() const { return m_connecting; }
    bool connectFailed() const { return m_connectFailed; }

    /// Connects to the camera `cameraInfo` names again (the stand-in has one camera).
    Q_INVOKABLE void connect(const QVariant& cameraInfo);

    Q_INVOKABLE void clearCorrection(int preset);
    Q_INVOKABLE void loadCorrectionThen(int preset, const QString& url, const QJSValue& callback);
    Q_INVOKABLE void saveCorrectionThen(int preset, const QString& url, const QJSValue& callback);
    Q_INVOKABLE void loadCorrectionPackThen(const QString& url, const QJSValue& callback);
    Q_INVOKABLE void saveCorrectionPackThen(const QString& url, const QJSValue& callback);
    Q_INVOKABLE void loadCalibrationThen(const QString& url, const QJSValue& callback);
    Q_INVOKABLE void saveCalibrationThen(const QString& url, const QJSValue& callback);
    Q_INVOKABLE void loadCalibrationPackThen(const QString& url, const QJSValue& callback);
    Q_INVOKABLE void saveCalibrationPackThen(const QString& url, const QJSValue& callback);

signals:
    void connectionChanged();
    void isPausedChanged();
    void controllerQmlChanged();
    void answerChanged();
    void callsChanged();

private:
    void noteCall(const QString& call);
    void answerLater(const QString& call, const QJSValue& callback);

    UserCorrectionModel* m_userCorrection;
    CameraRealtimeInfo* m_cameraInfo;
    CameraRealtimeModel* m_cameraModel;
    CameraRecord* m_record;
    bool m_connected = true;
    bool m_connecting = false;
    bool m_connectFailed = false;
    bool m_paused = false;
    QString m_controllerQml;
    bool m_answer = true;
    QStringList m_calls;
};
