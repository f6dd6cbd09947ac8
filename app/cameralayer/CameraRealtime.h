#pragma once
/// \file
/// Stand-in of the camera layer's `realtime` object of a live document: its user-correction
/// model, camera information, and the loading, saving and clearing of corrections and
/// calibrations, each answered once with a success flag that a test chooses.

#include <QJSValue>
#include <QObject>
#include <QString>
#include <QStringList>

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

/// The presets that carry the camera's own correction (bit n = preset n).
class CameraRealtimeModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int hasNucMask MEMBER hasNucMask NOTIFY changed)
public:
    explicit CameraRealtimeModel(QObject* parent = nullptr) : QObject(parent) {}
    int hasNucMask = 0;
signals:
    void changed();
};

/// What a live document exposes as `realtime`. The file operations do no file work: each
/// records its call in `calls` ("loadCorrection 2 file:///x.xnuc") and calls its callback
/// once, as a later event, with `answer`. GUI-thread object.
class CameraRealtime : public QObject {
    Q_OBJECT
    Q_PROPERTY(UserCorrectionModel* userCorrection READ userCorrection CONSTANT)
    Q_PROPERTY(CameraRealtimeInfo* cameraInfo READ cameraInfo CONSTANT)
    Q_PROPERTY(CameraRealtimeModel* cameraModel READ cameraModel CONSTANT)
    Q_PROPERTY(bool answer MEMBER m_answer NOTIFY answerChanged)
    Q_PROPERTY(QStringList calls READ calls NOTIFY callsChanged)

public:
    explicit CameraRealtime(QObject* parent = nullptr);

    UserCorrectionModel* userCorrection() const { return m_userCorrection; }
    CameraRealtimeInfo* cameraInfo() const { return m_cameraInfo; }
    CameraRealtimeModel* cameraModel() const { return m_cameraModel; }
    QStringList calls() const { return m_calls; }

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
    void answerChanged();
    void callsChanged();

private:
    void record(const QString& call);
    void answerLater(const QString& call, const QJSValue& callback);

    UserCorrectionModel* m_userCorrection;
    CameraRealtimeInfo* m_cameraInfo;
    CameraRealtimeModel* m_cameraModel;
    bool m_answer = true;
    QStringList m_calls;
};
