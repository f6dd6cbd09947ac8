/*
 * Answers the calls of a live document without a camera or file work. Each call is first noted in
 * m_calls; connect() and the calls ending in Then finish later from the event loop through a
 * zero-delay timer, with m_answer as the result. The sub-objects are created once as children of
 * this object, which deletes them.
 */
#include "CameraRealtime.h"

#include "CameraRecord.h"
#include "UserCorrectionModel.h"

#include <QPointer>
#include <QTimer>

CameraRealtime::CameraRealtime(QObject* parent)
    : QObject(parent),
      m_userCorrection(new UserCorrectionModel(this)),
      m_cameraInfo(new CameraRealtimeInfo(this)),
      m_cameraModel(new CameraRealtimeModel(this)),
      m_record(new CameraRecord(this))
{
}

// This name hides QObject::connect inside the class, so a signal connection made here must be
// written QObject::connect.
void CameraRealtime::connect(const QVariant& cameraInfo)
{
    noteCall(QStringLiteral("connect %1").arg(cameraInfo.toString()));
    m_connected = false;
    m_connecting = true;
    m_connectFailed = false;
    // Announced before the answer, so that bindings see the connecting state first.
    emit connectionChanged();
    QPointer<CameraRealtime> guard(this);
    QTimer::singleShot(0, this, [guard] {
        if (!guard)
            return;
        guard->m_connecting = false;
        // m_answer is read when the timer fires, so a change made after the call still counts.
        guard->m_connected = guard->m_answer;
        guard->m_connectFailed = !guard->m_answer;
        emit guard->connectionChanged();
    });
}

void CameraRealtime::noteCall(const QString& call)
{
    m_calls.append(call);
    emit callsChanged();
}

void CameraRealtime::answerLater(const QString& call, const QJSValue& callback)
{
    noteCall(call);
    // Later, as the layer's own completions arrive, and exactly once.
    QPointer<CameraRealtime> guard(this);
    // Taken at the time of the call, unlike in connect(): a later change of m_answer does not
    // alter an answer already queued.
    const bool answer = m_answer;
    QTimer::singleShot(0, this, [guard, callback, answer]() mutable {
        if (guard && callback.isCallable())
            callback.call({QJSValue(answer)});
    });
}

void CameraRealtime::clearCorrection(int preset)
{
    noteCall(QStringLiteral("clearCorrection %1").arg(preset));
}

void CameraRealtime::loadCorrectionThen(int preset, const QString& url, const QJSValue& callback)
{
    // The URL is filled in last, so a "%20" inside it is not taken for a place marker.
    answerLater(QStringLiteral("loadCorrection %1 %2").arg(preset).arg(url), callback);
}

void CameraRealtime::saveCorrectionThen(int preset, const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("saveCorrection %1 %2").arg(preset).arg(url), callback);
}

void CameraRealtime::loadCorrectionPackThen(const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("loadCorrectionPack %1").arg(url), callback);
}

void CameraRealtime::saveCorrectionPackThen(const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("saveCorrectionPack %1").arg(url), callback);
}

void CameraRealtime::loadCalibrationThen(const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("loadCalibration %1").arg(url), callback);
}

void CameraRealtime::saveCalibrationThen(const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("saveCalibration %1").arg(url), callback);
}

void CameraRealtime::loadCalibrationPackThen(const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("loadCalibrationPack %1").arg(url), callback);
}

void CameraRealtime::saveCalibrationPackThen(const QString& url, const QJSValue& callback)
{
    answerLater(QStringLiteral("saveCalibrationPack %1").arg(url), callback);
}

#include "moc_CameraRealtime.cpp"
