/*
 * Makes the camera layer's types known to the QML engine under one module name and version. Types
 * that QML may construct are registered as creatable; the others are reached through an owning
 * object, so QML can name them but gets the given message when it tries to create one.
 */
#include "CameraLayerQml.h"

#include "BatchExtractModel.h"
#include "CameraRealtime.h"
#include "CameraRecord.h"
#include "RemoteStartModel.h"
#include "UserCorrectionModel.h"
#include "WindowEditor.h"

#include <QtQml/qqml.h>

void registerCameraLayerQmlTypes()
{
    constexpr const char* uri = "com.vyra.zvkcamui";
    qmlRegisterType<WindowEditor>(uri, 1, 0, "WindowEditor");
    qmlRegisterType<BatchExtractModel>(uri, 1, 0, "BatchExtractModel");
    qmlRegisterUncreatableType<BatchExtractEntry>(uri, 1, 0, "BatchExtractEntry",
        QStringLiteral("Must get from BatchExtractModel."));
    qmlRegisterType<WtrxFileBrowserModel>(uri, 1, 0, "WtrxFileBrowserModel");
    qmlRegisterUncreatableType<RemoteStartModel>(uri, 1, 0, "RemoteStartModel",
        QStringLiteral("Must get from OstrixModel."));
    // The stand-in of a live document's `realtime` object, creatable so that tests can make
    // a document live with one.
    qmlRegisterType<CameraRealtime>(uri, 1, 0, "CameraRealtime");
    qmlRegisterUncreatableType<CameraRecord>(uri, 1, 0, "CameraRecord",
        QStringLiteral("Must get from a live document's realtime object."));
    // Registered although QML cannot create it, so that QML can use its enum values by name, such
    // as CameraRecordSettings.START_MANUAL, when it compares startCondition.
    qmlRegisterUncreatableType<CameraRecordSettings>(uri, 1, 0, "CameraRecordSettings",
        QStringLiteral("Must get from a camera's record object."));
    qmlRegisterUncreatableType<CameraRecordStatus>(uri, 1, 0, "CameraRecordStatus",
        QStringLiteral("Must get from a camera's record object."));
    qmlRegisterUncreatableType<UserCorrectionModel>(uri, 1, 0, "UserCorrectionModel",
        QStringLiteral("Must get from a live document's realtime object."));
}
