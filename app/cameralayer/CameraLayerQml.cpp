#include "CameraLayerQml.h"

#include "BatchExtractModel.h"
#include "RemoteStartModel.h"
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
}
