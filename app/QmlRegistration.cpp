#include "QmlRegistration.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include "services/ImageViewServices.h"
#include "services/ModuleServices.h"
#include "OstrixModel.h"
#include "services/SettingsServices.h"
#include "services/ToolServices.h"
#include "services/WorkspaceServices.h"

#include <QtQml>

void registerQmlTypes()
{
    ModuleKind::declareQML();
    TextSize::declareQML();
    PlacementDirection::declareQML();
    AppSettingsModel::declareQML();
    AppSettingsPrecisionModel::declareQML();
    AppUpdateModel::declareQML();
    AppVersionInfoModel::declareQML();
    AppSettingsFunctionPrecisionModel::declareQMLForContainedClasses();
    HotkeyModel::declareQML();
    HotkeyMediatorModel::declareQML();
    IsothermsModel::declareQML();
    RoiFamilySelectorsModel::declareQML();
    SpatialCalibrationModel::declareQML();
    UserCorrectionWindowModel::declareQML();
    UserCalibrationWindowModel::declareQML();
    CindraSyncModel::declareQML();
    RecordDestinationsModel::declareQML();
    ImageryViewModule::declareQML();
    IrigRangeValidator::declareQML();

    constexpr const char* uri = "com.vyra";
    qmlRegisterType<RoiImageView>(uri, 1, 0, "RoiImageView");
    qmlRegisterType<DocumentModel>(uri, 1, 0, "DocumentModel");
    qmlRegisterUncreatableType<FilePlayerModel>(uri, 1, 0, "FilePlayerModel", QString());
    qmlRegisterType<OstrixModel>(uri, 1, 0, "OstrixModel");
    qmlRegisterType<GlobalRoiModel>(uri, 1, 0, "GlobalRoiModel");
    qmlRegisterType<ColorPickerPopupModel>(uri, 1, 0, "ColorPickerPopupModel");
    qmlRegisterType<WorkspaceProgressModel>(uri, 1, 0, "WorkspaceProgressModel");
}
