#pragma once
/// \file
/// The plain records of a workspace file: what the writer gathers for the analysis
/// modules' plots, and what reading a file keeps until its modules can be made.

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

/// A spatial calibration as a workspace file stores it; all zero when the file has none.
struct SpatialCalMetadata {
    int method = 0;
    int horizontalFovUnitIndex = 0;
    unsigned fpaWidthInPixels = 0;
    double horizontalFov = 0;
    double pixelPitchInMicrons = 0;
    double focalLengthInMillimeters = 0;
    int manualFovUnitIndex = 0;
    double manualIhFov = 0;
    double manualIvFov = 0;
    int distanceUnitIndex = 0;
    int lineRoiLengthUnitIndex = 0;
    QString lineRoiName;
    double measuredDistance = 0;
    double measuredLineRoiLength = 0;
};

/// One ROI of a temporal plot.
struct RoiTemporalPlotItemSettings {
    int roiIndex = 0;
    int axis = 0;
    int statIndex = 0;
    bool visible = true;
};

/// One line ROI of a line-profile plot; a thin profile carries -1 for its thick settings.
struct RoiLineProfileItemSettings {
    int roiIndex = 0;
    int axis = 0;
    bool thick = false;
    int thickTypeIndex = -1;
    int thickStatIndex = -1;
    bool visible = true;
};

/// One measurement function of a temporal plot.
struct FunctionTemporalPlotItemSettings {
    QString functionName;
    int alignment = 1;
    int axis = 0;
    bool visible = true;
};

/// Source types of a data source.
enum EWorkspaceSourceType { SOURCE_OTHER = 0, SOURCE_FILE = 1, SOURCE_CAMERA = 2 };

/// One `document` of an analysis module: the source and what the module takes of it.
struct DataSourceMetadata {
    int sourceType = SOURCE_OTHER;
    QString identity;
    bool useAllRois = false;
    QList<int> trackedRoiIndexes;
    QList<RoiLineProfileItemSettings> lineProfileItems;
    QList<RoiTemporalPlotItemSettings> temporalItems;
    QStringList filterFields;
};

/// One difference of two ROIs in a statistics module, by full file names and ROI names.
struct DeltaMetadata {
    int firstSourceType = 0;
    int secondSourceType = 0;
    QString firstIdentity;
    QString secondIdentity;
    QString firstRoiName;
    QString secondRoiName;
    bool prefixSourceName = false;
};

/// Where a module sits: the tab's position in the root object's list, the frame index, and
/// the module's position among the frame's modules as the file lists them (-1 unknown).
struct ModulePlace {
    int tabIndex = 0;
    int frameIndex = 0;
    int position = -1;
};

/// One analysis module of kinds 2 to 7; each kind uses its own fields.
struct AnalysisModuleWorkspaceMetadata {
    ModulePlace place;
    QString moduleName;
    QString defaultName;
    QList<DataSourceMetadata> dataSources;
    QList<DeltaMetadata> deltas;
    QList<FunctionTemporalPlotItemSettings> plottedFunctions;
    QString cameraIdentityToReunite;
    int nameColumnWidth = 120;
    QStringList shownColumns;
    int lengthUnitIndex = 0;
    bool autoScale = true;
    int axisUnitIndex = 0;
    bool follow = true;
    double viewMinimum = 0;
    double viewMaximum = 0;
    unsigned textSize = 0;
};

/// One measurement-functions module.
struct FunctionsModuleWorkspaceMetadata {
    ModulePlace place;
    unsigned textSize = 0;
    int baseNameColumnWidth = 220;
    QString moduleName;
    QString defaultName;
};

/// One measurement function of the file's `functions`.
struct FunctionMetadata {
    QString name = QStringLiteral("No Name");
    QString color = QStringLiteral("#00ff00");
    QString expression = QStringLiteral("1");
    bool unitOverridden = false;
    unsigned overrideUnit = 0;
};

/// One recording an imagery view of the file shows, and how far its opening has come.
struct FileWorkspaceMetadata {
    ModulePlace place;
    bool exists = false;
    bool readable = false;
    QString fileUrl;
    QString moduleName;
    QString defaultName;
    bool opened = false;
    bool openFailed = false;
    bool viewLoaded = false;
    bool hasSpatialCalibration = false;
    SpatialCalMetadata spatialCalibration;
    unsigned sliderDisplayUnit = 0;
    unsigned fractionalSecondsPrecision = 6;

    /// Opened with its view shown, or failed.
    bool settled() const { return (opened && viewLoaded) || openFailed; }
};

/// One camera an imagery view of the file shows; the camera layer connects it.
struct CameraWorkspaceMetadata {
    ModulePlace place;
    QString texts[4];
    bool connected = false;
    bool connectFailed = false;
    bool viewLoaded = false;
    bool hasSpatialCalibration = false;
    SpatialCalMetadata spatialCalibration;
    unsigned videoDestinationIndex = 0;
    unsigned snapshotDestinationIndex = 0;
};

/// One frame of a tab as the file gives it.
struct WorkspaceFrameRecord {
    int index = 0;
    int selectedModuleIndex = 0;
    /// The name of the module at the selected position, for selecting it again.
    QString moduleNameToSelect;
    /// The frame's shares of the tab's width and height, when the file gives them.
    std::optional<double> percentageLayoutWidth;
    std::optional<double> percentageLayoutHeight;
};

/// One tab as the file gives it.
struct WorkspaceTabRecord {
    QString title = QStringLiteral("title unset");
    std::optional<int> layoutType;
    QList<WorkspaceFrameRecord> frames;
};

/// The module kinds that carry analysis records, in the order the lists are kept.
enum EAnalysisList {
    LIST_TEMPORAL_PLOT,
    LIST_LINE_PROFILE,
    LIST_STATS,
    LIST_METADATA,
    LIST_SOURCE_INFO,
    LIST_RECORD_INFO,
    ANALYSIS_LIST_COUNT
};

/// Everything read from one workspace file, in file order.
struct WorkspaceFileContent {
    bool hasDimensions = false;
    int width = 1200;
    int height = 800;
    std::optional<bool> maximized;
    std::optional<bool> fullScreen;
    QList<WorkspaceTabRecord> tabs;
    QList<FileWorkspaceMetadata> files;
    QList<CameraWorkspaceMetadata> cameras;
    std::array<QList<AnalysisModuleWorkspaceMetadata>, ANALYSIS_LIST_COUNT> analysis;
    QList<FunctionsModuleWorkspaceMetadata> functionsModules;
    QList<FunctionMetadata> functions;
    /// The last used module name suffixes, in the file's order of `lastusedsuffixes`.
    std::array<std::optional<int>, 7> suffixes;
    /// What could not be used (a damaged file, a module placed in no frame), one line each.
    QStringList problems;
    /// The XML was malformed: everything before the error was read.
    bool damaged = false;
};
