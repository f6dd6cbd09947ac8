#pragma once
/// \file
/// Stand-in for the settings, hotkeys, updates and plug-in lists subsystem: the
/// application settings the shell reads at start and the models it registers and holds.
/// The settings screens, precisions, hotkeys, update check and cloud-sync detection come
/// with that subsystem.

#include <QObject>
#include <QString>
#include <QStringList>

class Backend;

/// The application settings over the platform settings store (organisation and
/// application name). Getters read the store each time with the documented default;
/// setters write it and always emit the change signal.
class AppSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int loadWhichWorkspaceWhenOpeningApp READ loadWhichWorkspaceWhenOpeningApp NOTIFY loadWhichWorkspaceWhenOpeningAppChanged)
    Q_PROPERTY(int saveWorkspaceWhenClosing READ saveWorkspaceWhenClosing NOTIFY saveWorkspaceWhenClosingChanged)
    Q_PROPERTY(QString workspaceFilename READ workspaceFilename WRITE setWorkspaceFilename NOTIFY workspaceFilenameChanged)
    Q_PROPERTY(bool drawRoiNames READ drawRoiNames WRITE setDrawRoiNames NOTIFY drawRoiNamesChanged)
    Q_PROPERTY(bool drawRoiMaxMin READ drawRoiMaxMin WRITE setDrawRoiMaxMin NOTIFY drawRoiMaxMinChanged)
    Q_PROPERTY(bool drawOnImageStat READ drawOnImageStat WRITE setDrawOnImageStat NOTIFY drawOnImageStatChanged)
    Q_PROPERTY(int defaultRoiLabelPosition READ defaultRoiLabelPosition WRITE setDefaultRoiLabelPosition NOTIFY
            defaultRoiLabelPositionChanged)
    Q_PROPERTY(int defaultRoiOnImageStat READ defaultRoiOnImageStat WRITE setDefaultRoiOnImageStat NOTIFY
            defaultRoiOnImageStatChanged)
    Q_PROPERTY(float roiLabelOpacity READ roiLabelOpacity WRITE setRoiLabelOpacity NOTIFY roiLabelOpacityChanged)
    Q_PROPERTY(uint roiLabelPixelSize READ roiLabelPixelSize WRITE setRoiLabelPixelSize NOTIFY roiLabelPixelSizeChanged)
    Q_PROPERTY(int saveSettingsToFiles READ saveSettingsToFiles WRITE setSaveSettingsToFiles NOTIFY saveSettingsToFilesChanged)
    Q_PROPERTY(int saveSettingsToCamerasLocally READ saveSettingsToCamerasLocally NOTIFY saveSettingsToCamerasLocallyChanged)
    Q_PROPERTY(QSettingPlaybackSliderDisplayUnit sliderDisplayUnitDefault READ sliderDisplayUnitDefault NOTIFY sliderDisplayUnitDefaultChanged)
    Q_PROPERTY(double recordMemoryLimit READ recordMemoryLimit NOTIFY recordMemoryLimitChanged)

public:
    enum QSettingSaveSettingsToFiles {
        ASK_TO_SAVE_SETTINGS_TO_FILES = 0,
        ALWAYS_SAVE_SETTINGS_TO_FILES = 1,
        NEVER_SAVE_SETTINGS_TO_FILES = 2,
    };
    Q_ENUM(QSettingSaveSettingsToFiles)
    enum QSettingSaveSettingsToCamerasLocally {
        ASK_TO_SAVE_SETTINGS_TO_CAMERAS_LOCALLY = 0,
        ALWAYS_SAVE_SETTINGS_TO_CAMERAS_LOCALLY = 1,
        NEVER_SAVE_SETTINGS_TO_CAMERAS_LOCALLY = 2,
    };
    Q_ENUM(QSettingSaveSettingsToCamerasLocally)
    enum QSettingLoadWhichWorkspace {
        LOAD_PREVIOUS_WORKSPACE = 0,
        LOAD_DEFAULT_WORKSPACE = 1,
        CREATE_NEW_WORKSPACE = 2,
    };
    Q_ENUM(QSettingLoadWhichWorkspace)
    enum QSettingSaveWorkspaceWhenClosing {
        ASK_TO_SAVE_WORKSPACE = 0,
        ALWAYS_SAVE_WORKSPACE = 1,
        NEVER_SAVE_WORKSPACE = 2,
    };
    Q_ENUM(QSettingSaveWorkspaceWhenClosing)
    enum QSettingPlaybackSliderDisplayUnit {
        SLIDER_DISPLAY_FRAME = 0,
        SLIDER_DISPLAY_REL_TIME = 1,
        SLIDER_DISPLAY_ABS_TIME = 2,
    };
    Q_ENUM(QSettingPlaybackSliderDisplayUnit)

    explicit AppSettingsModel(QObject* parent = nullptr);

    /// "loadWhichWorkspaceWhenOpeningApp", default `LOAD_PREVIOUS_WORKSPACE`.
    int loadWhichWorkspaceWhenOpeningApp() const;
    /// "saveWorkspaceWhenClosing", default `ALWAYS_SAVE_WORKSPACE`.
    int saveWorkspaceWhenClosing() const;
    /// "workspaceFilename": URL text of the workspace open when the application last closed.
    QString workspaceFilename() const;
    void setWorkspaceFilename(const QString& url);
    bool drawRoiNames() const;
    void setDrawRoiNames(bool draw);
    bool drawRoiMaxMin() const;
    void setDrawRoiMaxMin(bool draw);
    bool drawOnImageStat() const;
    void setDrawOnImageStat(bool draw);
    /// "roiDefaultLabelPosition": label position of new ROIs, 0 (top left) to 7; a stored
    /// value outside that reads as 0.
    int defaultRoiLabelPosition() const;
    void setDefaultRoiLabelPosition(int position);
    /// "roiDefaultOnImageStat": on-image statistic of new ROIs, 0 (none) to 14; a stored
    /// value outside that reads as 0.
    int defaultRoiOnImageStat() const;
    void setDefaultRoiOnImageStat(int statistic);
    /// "roiLabelOpacity", default 0.7; a stored value outside 0.1..1 or not a number reads
    /// as the default.
    float roiLabelOpacity() const;
    void setRoiLabelOpacity(float opacity);
    /// "roiDefaultLabelPixelSize", default 11; a stored value outside 1..200 or not a number
    /// reads as the default.
    uint roiLabelPixelSize() const;
    void setRoiLabelPixelSize(uint size);
    /// "saveSettingsToFiles", default `ASK_TO_SAVE_SETTINGS_TO_FILES`.
    int saveSettingsToFiles() const;
    void setSaveSettingsToFiles(int choice);
    /// "saveSettingsToCamerasLocally", default `ALWAYS_SAVE_SETTINGS_TO_CAMERAS_LOCALLY`.
    int saveSettingsToCamerasLocally() const;
    /// "ivmPlaybackSliderDisplayUnit", default `SLIDER_DISPLAY_FRAME`.
    QSettingPlaybackSliderDisplayUnit sliderDisplayUnitDefault() const;
    /// "ivmRecInfoShowWhenRecBegins", default true.
    bool recInfoShowWhenRecBegins() const;
    void setRecInfoShowWhenRecBegins(bool show);
    /// "ivmRecInfoHideWhenRecEnds", default true.
    bool recInfoHideWhenRecEnds() const;
    void setRecInfoHideWhenRecEnds(bool hide);
    /// Record memory limit in GiB of the running application; 0, never stored.
    double recordMemoryLimit() const { return m_recordMemoryLimit; }

    /// Digits after the point for a unit type and a precision field. The configured
    /// precisions come with the settings screens; until then every field shows 2.
    Q_INVOKABLE unsigned getPrecisionForUnitTypeAndField(unsigned unitType, unsigned field) const;

    /// Writes the array "recentlyUsedPalettes", one "internalName" per element in list order.
    void saveRecentlyUsedPalettes(const QStringList& names);
    /// The "internalName" texts of "recentlyUsedPalettes" in stored order; empty without it.
    Q_INVOKABLE QStringList loadRecentlyUsedPalettes() const;

    static void declareQML();

signals:
    void loadWhichWorkspaceWhenOpeningAppChanged();
    void saveWorkspaceWhenClosingChanged();
    void workspaceFilenameChanged();
    void drawRoiNamesChanged();
    void drawRoiMaxMinChanged();
    void drawOnImageStatChanged();
    void defaultRoiLabelPositionChanged();
    void defaultRoiOnImageStatChanged();
    void roiLabelOpacityChanged();
    void roiLabelPixelSizeChanged();
    void saveSettingsToFilesChanged();
    void saveSettingsToCamerasLocallyChanged();
    void sliderDisplayUnitDefaultChanged();
    void recInfoShowWhenRecBeginsChanged();
    void recInfoHideWhenRecEndsChanged();
    void recordMemoryLimitChanged();
    void precisionChanged();

private:
    double m_recordMemoryLimit = 0.0;
};

/// Display precisions of one unit group; the fields index the statistics and view texts.
class AppSettingsPrecisionModel : public QObject {
    Q_OBJECT
public:
    enum PrecisionFields {
        BASE = 0, STATS_MEAN = 1, STATS_STDDEV = 2, STATS_MIN = 3, STATS_MAX = 4, STATS_CENTER = 5,
        STATS_NUM_PIXELS = 6, STATS_PIXEL_AREA = 7, STATS_AREA = 8, STATS_LENGTH = 9,
        STATS_EMISSIVITY = 10, STATS_DISTANCE = 11, IMG_VIEW_GENERAL = 12, IMG_VIEW_COLOR_BAR = 13,
        IMG_VIEW_ROI_ON_IMAGE_STAT = 14, STATS_SUM = 15, STATS_INTENSITY = 16,
    };
    Q_ENUM(PrecisionFields)
    explicit AppSettingsPrecisionModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

/// One function result precision; only named to QML.
class FunctionResultPrecisionModel : public QObject {
    Q_OBJECT
public:
    explicit FunctionResultPrecisionModel(QObject* parent) : QObject(parent) {}
};

/// The function result precisions.
class AppSettingsFunctionPrecisionModel : public QObject {
    Q_OBJECT
public:
    explicit AppSettingsFunctionPrecisionModel(QObject* parent = nullptr) : QObject(parent) {}
    /// Registers this class (creatable) and `FunctionResultPrecisionModel` (named only).
    static void declareQMLForContainedClasses();
};

/// The update check; it makes no request until the subsystem exists.
class AppUpdateModel : public QObject {
    Q_OBJECT
public:
    explicit AppUpdateModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

class AppVersionInfoModel : public QObject {
    Q_OBJECT
public:
    explicit AppVersionInfoModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

class HotkeyModel : public QObject {
    Q_OBJECT
public:
    explicit HotkeyModel(QObject* parent = nullptr) : QObject(parent) {}
    static void declareQML();
};

/// The hotkey dispatcher bound to the root object. No hotkey is bound yet, so every key
/// is left to the interface.
class HotkeyMediatorModel : public QObject {
    Q_OBJECT
public:
    explicit HotkeyMediatorModel(Backend* backend = nullptr, QObject* parent = nullptr)
        : QObject(parent), m_backend(backend)
    {
    }
    /// Runs the action bound to the key; answers whether one was run (never, yet).
    Q_INVOKABLE bool handleHotkey(unsigned modifiers, unsigned keycode);
    static void declareQML();

signals:
    void exportNonradioImageHotkeyPressed();
    void openRecordSettingsHotkeyPressed();

private:
    Backend* m_backend;
};

/// The cloud-sync client detection. Nothing detects the client yet, so the state stays
/// at its first value and the interface says the feature is not available.
class CindraSyncModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(int state READ state NOTIFY stateChanged)
public:
    enum State {
        VCSY_OS_NOT_SUPPORTED = 0,
        VCSY_PLAYER_NOT_SUPPORTED = 1,
        VCSY_NOT_INSTALLED = 2,
        VCSY_INSTALLED_BUT_NO_CONFIG = 3,
        VCSY_INSTALLED_AND_CONFIGURED = 4,
    };
    Q_ENUM(State)
    explicit CindraSyncModel(QObject* parent = nullptr) : QObject(parent) {}
    int state() const { return VCSY_OS_NOT_SUPPORTED; }
    static void declareQML();

signals:
    void stateChanged();
};

/// Integration with outside clients: holds the cloud-sync model.
class AppIntegrationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(CindraSyncModel* cindraSyncModel READ cindraSyncModel CONSTANT)
public:
    explicit AppIntegrationModel(QObject* parent = nullptr) : QObject(parent), m_cindraSync(this) {}
    CindraSyncModel* cindraSyncModel() { return &m_cindraSync; }

private:
    CindraSyncModel m_cindraSync;
};

/// The camera plug-in list: only the library name parts the shell sets before `main`.
struct PluginManager {
    static const QString dylibPrefix;
    static const QString dylibSuffix;
};
