#include "QmlRegistration.h"

#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "filters/FilterChainModel.h"
#include "filters/FilterModels.h"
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
    UserBadPixelPickerModel::declareQML();

    constexpr const char* uri = "com.vyra";
    qmlRegisterType<RoiImageView>(uri, 1, 0, "RoiImageView");
    qmlRegisterType<DocumentModel>(uri, 1, 0, "DocumentModel");
    qmlRegisterUncreatableType<FilePlayerModel>(uri, 1, 0, "FilePlayerModel", QString());
    qmlRegisterUncreatableType<FilterChainModel>(uri, 1, 0, "FilterChainModel", QString());
    qmlRegisterUncreatableType<FilterModel>(uri, 1, 0, "FilterModel", QString());
    qmlRegisterUncreatableType<GainFilterModel>(uri, 1, 0, "GainFilterModel", QString());
    qmlRegisterUncreatableType<OffsetFilterModel>(uri, 1, 0, "OffsetFilterModel", QString());
    qmlRegisterUncreatableType<PowerFilterModel>(uri, 1, 0, "PowerFilterModel", QString());
    qmlRegisterUncreatableType<GaussianFilterModel>(uri, 1, 0, "GaussianFilterModel", QString());
    qmlRegisterUncreatableType<WindowAverageFilterModel>(uri, 1, 0, "WindowAverageFilterModel", QString());
    qmlRegisterUncreatableType<MedianFilterModel>(uri, 1, 0, "MedianFilterModel", QString());
    qmlRegisterUncreatableType<ResetableFilterModel>(uri, 1, 0, "ResetableFilterModel", QString());
    qmlRegisterUncreatableType<FrameAverageFilterModel>(uri, 1, 0, "FrameAverageFilterModel", QString());
    qmlRegisterUncreatableType<MinFrameIntervalFilterModel>(uri, 1, 0, "MinFrameIntervalFilterModel", QString());
    qmlRegisterUncreatableType<MaxFrameIntervalFilterModel>(uri, 1, 0, "MaxFrameIntervalFilterModel", QString());
    qmlRegisterUncreatableType<SlidingSubtractionFilterModel>(uri, 1, 0, "SlidingSubtractionFilterModel", QString());
    qmlRegisterUncreatableType<FileSubtractionFilterModel>(uri, 1, 0, "FileSubtractionFilterModel", QString());
    qmlRegisterUncreatableType<ReferenceFrameSubtractionFilterModel>(uri, 1, 0,
        "ReferenceFrameSubtractionFilterModel", QString());
    qmlRegisterUncreatableType<HighSensitivityModeFilterModel>(uri, 1, 0, "HighSensitivityModeFilterModel",
        QString());
    qmlRegisterType<OstrixModel>(uri, 1, 0, "OstrixModel");
    qmlRegisterType<GlobalRoiModel>(uri, 1, 0, "GlobalRoiModel");
    qmlRegisterType<ColorPickerPopupModel>(uri, 1, 0, "ColorPickerPopupModel");
    qmlRegisterType<WorkspaceProgressModel>(uri, 1, 0, "WorkspaceProgressModel");
}
