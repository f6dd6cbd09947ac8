/*
 * Makes the program's C++ classes known to the QML type system under three module names. The
 * "com.vyra" types are registered by direct calls, while the other two modules are driven by
 * tables whose rows pair a QML name with a pointer to a small registration helper. registerAll
 * walks such a table from top to bottom and calls each helper with the module's URI.
 * zvkirInitPlugin sets off the table-driven part: image providers first, then its own table, then
 * the toolkit module and the camera layer. Some classes, OstrixModel and DocumentModel among them,
 * are registered in both "com.vyra" and "com.vyra.zvkir", so a renamed class has to be changed in
 * both places.
 */
#include "QmlRegistration.h"

#include "alignment/AlignmentImageView.h"
#include "alignment/AlignmentModel.h"
#include "alignment/SpatialCalibrationModel.h"
#include "alignment/TimeAlignmentModel.h"

#include "cameralayer/CameraLayerQml.h"
#include "document/DocumentModel.h"
#include "document/FilePlayerModel.h"
#include "document/models/filters/FilterChainModel.h"
#include "document/models/filters/FilterModels.h"
#include "export/ExportModel.h"
#include "export/ExtractModel.h"
#include "functions/Utils.h"
#include "imageview/RoiImageView.h"
#include "modules/ImageryViewModule.h"
#include "imageview/ColorPickerPopupModel.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/IrigRangeValidator.h"
#include "imageview/IsothermsModel.h"
#include "imageview/RecordDestinationsModel.h"
#include "imageview/RoiFamilySelectorsModel.h"
#include "FilePreviewProbe.h"
#include "OstrixModel.h"
#include "document/models/FrameInfoModel.h"
#include "document/models/ImageEnhancementModel.h"
#include "imageview/ImageView.h"
#include "document/models/NameValuePairListModel.h"
#include "imageview/PaletteImageProvider.h"
#include "document/models/RoiListModel.h"
#include "document/models/RoiModel.h"
#include "imageview/SegmentedPaletteView.h"
#include "functions/FunctionViewModel.h"
#include "functions/MeasFuncVariablesTreeModel.h"
#include "functions/MeasurementFunctionModel.h"
#include "functions/MeasurementFunctionsModel.h"
#include "modules/InfoModules.h"
#include "modules/MeasurementFunctionsModule.h"
#include "modules/PlotModules.h"
#include "modules/StatsModule.h"
#include "plots/GraphView.h"
#include "plots/GraphViewItem.h"
#include "plots/HistogramItemModel.h"
#include "plots/HistogramModel.h"
#include "plots/LineProfileItemModel.h"
#include "plots/LineProfileModel.h"
#include "plots/TemporalPlotItemModel.h"
#include "plots/TemporalPlotModel.h"
#include "toolkit/DialogHelpers.h"
#include "toolkit/DialogPaths.h"
#include "toolkit/RangeSliderEx.h"
#include "toolkit/UnhandledKeys.h"
#include "toolkit/Validators.h"
#include "toolkit/ValueListModels.h"
#include "toolkit/WidgetFileDialog.h"
#include "usercal/FovCalculatorModel.h"
#include "usercal/UserBadPixelPickerModel.h"
#include "usercal/UserCalibrationBackgroundCorrectionModel.h"
#include "usercal/UserCalibrationBatchApplyModel.h"
#include "usercal/UserCalibrationGraph.h"
#include "usercal/UserCalibrationGraphItem.h"
#include "usercal/UserCalibrationMeasurementModel.h"
#include "usercal/UserCalibrationModel.h"
#include "usercal/UserCalibrationNucModel.h"
#include "usercal/UserCalibrationPageModel.h"
#include "usercal/UserCalibrationReflectedRadianceModel.h"
#include "usercal/UserCalibrationResponseModel.h"
#include "usercal/UserCalibrationRowModel.h"
#include "settings/AppSettingsModel.h"
#include "settings/AppUpdateModel.h"
#include "settings/CindraSyncModel.h"
#include "HotkeyMediatorModel.h"
#include "settings/PluginManager.h"
#include "usercal/UserCalibrationTagListModel.h"
#include "usercal/UserCalibrationWindowModel.h"
#include "usercal/UserCorrectionWindowModel.h"
#include "workspace/QuickCollectionModel.h"
#include "workspace/Workspace.h"

#include <QRegularExpressionValidator>
#include <QtQml/qqml.h>

// Needs no engine, because the qmlRegister functions write to a registry shared by the whole
// process. It has to run before a QML document that imports "com.vyra" is loaded, or the names in
// that document cannot be resolved.
void registerQmlTypes()
{
    // The classes in this block register themselves through a static function of their own. No URI
    // or name is passed from here, so a change to either is made in the class and not in this
    // list.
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

    // From here on the types are registered under this URI, with version 1.0 written out in each
    // call.
    constexpr const char* uri = "com.vyra";
    qmlRegisterType<RoiImageView>(uri, 1, 0, "RoiImageView");
    qmlRegisterType<DocumentModel>(uri, 1, 0, "DocumentModel");
    // An uncreatable type can still be named in QML, for instance as a property type or to reach
    // its enumeration values, but writing FilePlayerModel { } is an error. The empty QString gives
    // that error no explanation of its own.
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
    // Creatable again: QML builds these objects itself, so each class needs a constructor that can
    // be called without arguments.
    qmlRegisterType<OstrixModel>(uri, 1, 0, "OstrixModel");
    qmlRegisterType<FilePreviewProbe>(uri, 1, 0, "FilePreviewProbe");
    qmlRegisterType<GlobalRoiModel>(uri, 1, 0, "GlobalRoiModel");
    qmlRegisterType<ColorPickerPopupModel>(uri, 1, 0, "ColorPickerPopupModel");
    qmlRegisterType<WorkspaceProgressModel>(uri, 1, 0, "WorkspaceProgressModel");
}

namespace {

// The helpers share one signature so that any of them, once instantiated, fits the registerType
// pointer of a table row. For example, creatable<GraphView> called with the name "GraphView" ends
// in qmlRegisterType<GraphView>(uri, 1, 0, "GraphView"). The third parameter is unnamed because a
// creatable type has no refusal text. A class without a default constructor fails to compile here,
// not at run time.
template <typename T>
void creatable(const char* uri, const char* name, const char*)
{
    qmlRegisterType<T>(uri, 1, 0, name);
}

// Makes the type nameable in QML while refusing to create it; the row's reason becomes the message
// a QML author sees on trying.
template <typename T>
void uncreatable(const char* uri, const char* name, const char* reason)
{
    qmlRegisterUncreatableType<T>(uri, 1, 0, name, QString::fromUtf8(reason));
}

// Without a creation function and without a reason: QML reaches it only through its
// attached properties.
template <typename T>
void attachedOnly(const char* uri, const char* name, const char*)
{
    qmlRegisterUncreatableType<T>(uri, 1, 0, name, QString());
}

// Leaves all three arguments unused: qRegisterMetaType takes the type's name from T itself, and a
// meta-type belongs to no QML module. The name in such a row therefore only labels it, and
// changing it does not change what is registered. The registration lets Qt look the type up by
// name at run time, as queued signal arguments may need.
template <typename T>
void metaType(const char*, const char*, const char*)
{
    qRegisterMetaType<T>();
}

// The standard units' enumeration, reached in QML as `Enums.StandardUnit.<name>`.
void unitEnums(const char* uri, const char* name, const char* reason)
{
    // A namespace cannot be a template argument, so the helpers above do not fit it. Its
    // meta-object is registered directly, and the row's name becomes the prefix under which QML
    // finds the enumerations.
    qmlRegisterUncreatableMetaObject(zvk::staticMetaObject, uri, 1, 0, name, QString::fromUtf8(reason));
}

void utilsSingleton(const char* uri, const char* name, const char*)
{
    // Only the factory function is stored at this point. The QML engine calls it when the
    // singleton is first used, and each engine gets its own instance.
    qmlRegisterSingletonType<Utils>(uri, 1, 0, name, &Utils::create);
}

using R = SQmlRegistration;

// The classes of the alignment, plot, export, measurement-function, user-calibration and
// plug-in parts that do not exist yet keep their place here without a registration.
constexpr const char* kParentModel = "Must create through parent model.";
// A separate text from the one above: this says "get" where the other says "create". The constant
// a row names decides which wording reaches the QML error message.
constexpr const char* kGetParentModel = "Must get through parent model";

}  // namespace

// The table is a local static, built once on the first call, so the returned reference stays valid
// and later calls see the same rows. Since C++11 that first construction is also guarded against
// concurrent callers.
const std::vector<SQmlRegistration>& zvkirRegistrations()
{
    // The row order is the registration order, so a new row's position matters. Kind and helper
    // are written separately and nothing compares them: an Uncreatable row has to name
    // uncreatable<T>, and the class in the angle brackets has to be the one the name stands for.
    // TemporalPlotItemModel::EAXIS is the row without a helper; it holds its position in the table
    // but registers nothing. The rows with "::" in their names are meta-types, whose names never
    // become QML names.
    static const std::vector<SQmlRegistration> table = {
        {"OstrixModel", R::Creatable, "", creatable<OstrixModel>},
        {"DocumentModel", R::Creatable, "", creatable<DocumentModel>},
        {"AlignmentImageView", R::Creatable, "", creatable<AlignmentImageView>},
        {"AlignmentModel", R::Creatable, "", creatable<AlignmentModel>},
        {"TimeAlignmentModel", R::Creatable, "", creatable<TimeAlignmentModel>},
        {"ImageView", R::Creatable, "", creatable<ImageView>},
        {"RoiImageView", R::Creatable, "", creatable<RoiImageView>},
        {"GraphView", R::Creatable, "", creatable<GraphView>},
        {"GraphViewItem", R::Creatable, "", creatable<GraphViewItem>},
        {"RoiListModel", R::Creatable, "", creatable<RoiListModel>},
        {"RoiModel", R::Creatable, "", creatable<RoiModel>},
        {"LineProfileModel", R::Creatable, "", creatable<LineProfileModel>},
        {"LineProfileItemModel", R::Creatable, "", creatable<LineProfileItemModel>},
        {"TemporalPlotModel", R::Creatable, "", creatable<TemporalPlotModel>},
        {"TemporalPlotItemModel", R::Uncreatable, "Must create with TemporalPlotModel.",
            uncreatable<TemporalPlotItemModel>},
        {"TemporalPlotItemModel::EALIGN", R::MetaType, "", metaType<TemporalPlotItemModel::EALIGN>},
        {"TemporalPlotItemModel::ESTAT", R::MetaType, "", metaType<TemporalPlotItemModel::ESTAT>},
        {"TemporalPlotItemModel::EAXIS", R::MetaType, "", nullptr},
        {"TemporalPlotItemModel::EAXIS_UNIT", R::MetaType, "", metaType<TemporalPlotItemModel::EAXIS_UNIT>},
        {"HistogramModel", R::Creatable, "", creatable<HistogramModel>},
        {"HistogramItemModel", R::Creatable, "", creatable<HistogramItemModel>},
        {"ImageEnhancementModel", R::Creatable, "", creatable<ImageEnhancementModel>},
        {"SegmentedPaletteView", R::Creatable, "", creatable<SegmentedPaletteView>},
        {"NameValuePairListModel", R::Creatable, "", creatable<NameValuePairListModel>},
        {"NameValuePairListModelFilter", R::Creatable, "", creatable<NameValuePairListModelFilter>},
        {"QuickCollectionModel", R::Creatable, "", creatable<QuickCollectionModel>},
        {"FilterModel", R::Uncreatable, "Must create with filter chain.", uncreatable<FilterModel>},
        {"ExportModel", R::Creatable, "", creatable<ExportModel>},
        {"MeasurementFunctionModel", R::Uncreatable, "Must create through MeasurementFunctionsModel.",
            uncreatable<MeasurementFunctionModel>},
        {"MeasurementFunctionsModel", R::Uncreatable, "Must get from parent model.",
            uncreatable<MeasurementFunctionsModel>},
        {"MeasFuncVariablesNodeModel", R::Uncreatable, "Must get from MeasFuncVariablesTreeModel.",
            uncreatable<MeasFuncVariablesNodeModel>},
        {"MeasFuncVariablesTreeModel", R::Creatable, "", creatable<MeasFuncVariablesTreeModel>},
        {"FrameInfoModel", R::Creatable, "", creatable<FrameInfoModel>},
        {"FrameInfoModelFilter", R::Creatable, "", creatable<FrameInfoModelFilter>},
        {"UserBadPixelPickerModel", R::Creatable, "", creatable<UserBadPixelPickerModel>},
        {"UserCalibrationModel", R::Creatable, "", creatable<UserCalibrationModel>},
        {"FovCalculatorModel", R::Creatable, "", creatable<FovCalculatorModel>},
        {"UserCalibrationResponseModel", R::Uncreatable, kParentModel, uncreatable<UserCalibrationResponseModel>},
        {"UserCalibrationPageModel", R::Uncreatable, kParentModel, uncreatable<UserCalibrationPageModel>},
        {"UserCalibrationTagListModel", R::Uncreatable, kParentModel, uncreatable<UserCalibrationTagListModel>},
        {"UserCalibrationRowModel", R::Uncreatable, kParentModel, uncreatable<UserCalibrationRowModel>},
        {"UserCalibrationReflectedRadianceModel", R::Uncreatable, kParentModel,
            uncreatable<UserCalibrationReflectedRadianceModel>},
        {"UserCalibrationMeasurementModel", R::Uncreatable, kParentModel, uncreatable<UserCalibrationMeasurementModel>},
        {"UserCalibrationGraphItem", R::Uncreatable, kParentModel, uncreatable<UserCalibrationGraphItem>},
        {"UserCalibrationGraph", R::Creatable, "", creatable<UserCalibrationGraph>},
        {"UserCalibrationBackgroundCorrectionModel", R::Uncreatable, "Muset get through parent model.",
            uncreatable<UserCalibrationBackgroundCorrectionModel>},
        {"UserCalibrationNucModel", R::Uncreatable, kGetParentModel, uncreatable<UserCalibrationNucModel>},
        {"UserCalibrationBatchApplyModel", R::Uncreatable, kGetParentModel,
            uncreatable<UserCalibrationBatchApplyModel>},
        {"UserCalibrationBatchApplyEntry", R::Uncreatable, kGetParentModel,
            uncreatable<UserCalibrationBatchApplyEntry>},
        {"Enums", R::Namespace, "Namespace cannot be created.", unitEnums},
        {"PluginManager", R::Creatable, "", creatable<PluginManager>},
        {"Utils", R::Singleton, "", utilsSingleton},
        {"zvk::StandardUnit", R::MetaType, "", metaType<zvk::StandardUnit>},
    };
    return table;
}

// Built once and returned by reference, like the table above. RegularExpressionValidator is Qt's
// own QRegularExpressionValidator under a name without the Q, so QML code using it gets the Qt
// class unchanged. DialogWindowResizer is the row that uses attachedOnly, which ignores the reason
// and passes an empty text.
const std::vector<SQmlRegistration>& zvkuiRegistrations()
{
    static const std::vector<SQmlRegistration> table = {
        {"WidgetFileDialog", R::Creatable, "", creatable<WidgetFileDialog>},
        {"StringListModel", R::Creatable, "", creatable<StringListModel>},
        {"DialogButtonBoxHelper", R::Creatable, "", creatable<DialogButtonBoxHelper>},
        {"RegularExpressionValidator", R::Creatable, "", creatable<QRegularExpressionValidator>},
        {"RangeSliderEx", R::Creatable, "", creatable<RangeSliderEx>},
        {"RangeSliderExHandle", R::Creatable, "", creatable<RangeSliderExHandle>},
        {"IntValidatorEx", R::Creatable, "", creatable<IntValidatorEx>},
        {"DoubleValidatorEx", R::Creatable, "", creatable<DoubleValidatorEx>},
        {"DialogWindowResizer", R::AttachedOnly, "", attachedOnly<DialogWindowResizer>},
    };
    return table;
}

namespace {
// The URI comes from the caller and not from the rows, so a table can be written without knowing
// its module. The entry's kind is not read here; the function pointer alone decides what kind of
// registration is made.
void registerAll(const char* uri, const std::vector<SQmlRegistration>& table)
{
    for (const SQmlRegistration& entry : table) {
        // Calling through a null pointer would be undefined behaviour, so a row without a helper
        // is passed over and the rows after it are registered as usual.
        if (entry.registerType)
            entry.registerType(uri, entry.name, entry.reason);
    }
}
}  // namespace

// The engine is needed for the image providers alone. Type registration is independent of it, so a
// call with a null engine still makes every registration below, but QML then finds no "palettes"
// or "preview" images.
void zvkirInitPlugin(QQmlEngine* engine)
{
    // The engine owns its image providers from here on.
    if (engine) {
        engine->addImageProvider(QStringLiteral("palettes"), new PaletteImageProvider);
        engine->addImageProvider(QStringLiteral("preview"), new PreviewImageProvider);
    }
    // The URI repeated in the ExtractModel call below has to match this one, or that type would
    // land in a different module.
    registerAll("com.vyra.zvkir", zvkirRegistrations());
    // Beside the export model, outside the table whose order the interface fixes.
    qmlRegisterType<ExtractModel>("com.vyra.zvkir", 1, 0, "ExtractModel");
    // The toolkit module is registered as part of this call, so code that runs zvkirInitPlugin has
    // no need to call zvkuiInitPlugin itself.
    zvkuiInitPlugin();
    registerCameraLayerQmlTypes();
}

// Takes no engine because it adds no image provider, so it can also serve a program part that uses
// the toolkit module alone.
void zvkuiInitPlugin()
{
    registerAll("com.vyra.zvkui", zvkuiRegistrations());
    // Beside the table, whose entries and order the interface fixes.
    qmlRegisterSingletonType<DialogPaths>("com.vyra.zvkui", 1, 0, "DialogPaths", &DialogPaths::create);
    // Like DialogPaths, this is a singleton: QML uses the type name directly and the engine
    // obtains the object from the create function on first use.
    qmlRegisterSingletonType<DialogWindows>("com.vyra.zvkui", 1, 0, "DialogWindows", &DialogWindows::create);
    // Creatable, unlike the two singletons before it, so each use in QML makes a separate object.
    qmlRegisterType<UnhandledKeys>("com.vyra.zvkui", 1, 0, "UnhandledKeys");
}
