#pragma once
/// \file
/// `AppSettingsModel`: the application-wide preferences over the platform settings store,
/// the display and function result precisions, the hotkey table with its editor and cheat
/// sheet, and the maintenance actions of the log, the tag dictionary and a full reset.

#include "AppSettingsFunctionPrecisionModel.h"
#include "AppSettingsPrecisionModel.h"
#include "HotkeyModel.h"
#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

/// The one settings object (`Backend::appSettingsModel`).
///
/// Stored settings have no copy in memory: a getter reads the store (its default for a
/// missing key or for a value of the wrong type or out of range), a setter writes the key
/// and emits the change signal on every call, changed or not. Precisions and hotkeys are
/// edited in memory and reach the store through the commit operations. GUI thread only.
class AppSettingsModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool checkForNewVersions READ checkForNewVersions WRITE setCheckForNewVersions NOTIFY checkForNewVersionsChanged)
    Q_PROPERTY(int saveSettingsToFiles READ saveSettingsToFiles WRITE setSaveSettingsToFiles NOTIFY saveSettingsToFilesChanged)
    Q_PROPERTY(int saveSettingsToCamerasLocally READ saveSettingsToCamerasLocally WRITE setSaveSettingsToCamerasLocally NOTIFY saveSettingsToCamerasLocallyChanged)
    Q_PROPERTY(bool preferAtsFormat READ preferAtsFormat WRITE setPreferAtsFormat NOTIFY preferAtsFormatChanged)
    Q_PROPERTY(int loadWhichWorkspaceWhenOpeningApp READ loadWhichWorkspaceWhenOpeningApp WRITE setLoadWhichWorkspaceWhenOpeningApp NOTIFY loadWhichWorkspaceWhenOpeningAppChanged)
    Q_PROPERTY(int saveWorkspaceWhenClosing READ saveWorkspaceWhenClosing WRITE setSaveWorkspaceWhenClosing NOTIFY saveWorkspaceWhenClosingChanged)
    Q_PROPERTY(QString workspaceFilename READ workspaceFilename WRITE setWorkspaceFilename NOTIFY workspaceFilenameChanged)
    Q_PROPERTY(bool drawRoiNames READ drawRoiNames WRITE setDrawRoiNames NOTIFY drawRoiNamesChanged)
    Q_PROPERTY(bool drawRoiMaxMin READ drawRoiMaxMin WRITE setDrawRoiMaxMin NOTIFY drawRoiMaxMinChanged)
    Q_PROPERTY(bool drawOnImageStat READ drawOnImageStat WRITE setDrawOnImageStat NOTIFY drawOnImageStatChanged)
    Q_PROPERTY(bool serialTriggerEnabled READ serialTriggerEnabled WRITE setSerialTriggerEnabled NOTIFY serialTriggerEnabledChanged)
    Q_PROPERTY(QString serialTriggerPort READ serialTriggerPort WRITE setSerialTriggerPort NOTIFY serialTriggerPortChanged)
    Q_PROPERTY(QString wtrxOutputDirectory READ wtrxOutputDirectory WRITE setWtrxOutputDirectory NOTIFY wtrxOutputDirectoryChanged)
    Q_PROPERTY(QSettingPlaybackSliderDisplayUnit sliderDisplayUnitDefault READ sliderDisplayUnitDefault WRITE setSliderDisplayUnitDefault NOTIFY sliderDisplayUnitDefaultChanged)
    Q_PROPERTY(bool recInfoShowWhenRecBegins READ recInfoShowWhenRecBegins WRITE setRecInfoShowWhenRecBegins NOTIFY recInfoShowWhenRecBeginsChanged)
    Q_PROPERTY(int recInfoShowAsWhat READ recInfoShowAsWhat WRITE setRecInfoShowAsWhat NOTIFY recInfoShowAsWhatChanged)
    Q_PROPERTY(bool recInfoHideWhenRecEnds READ recInfoHideWhenRecEnds WRITE setRecInfoHideWhenRecEnds NOTIFY recInfoHideWhenRecEndsChanged)
    Q_PROPERTY(bool userCalShowTutorial READ userCalShowTutorial WRITE setUserCalShowTutorial NOTIFY userCalShowTutorialChanged)
    Q_PROPERTY(float roiLabelOpacity READ roiLabelOpacity WRITE setRoiLabelOpacity NOTIFY roiLabelOpacityChanged)
    Q_PROPERTY(uint roiLabelPixelSize READ roiLabelPixelSize WRITE setRoiLabelPixelSize NOTIFY roiLabelPixelSizeChanged)
    Q_PROPERTY(int defaultRoiLabelPosition READ defaultRoiLabelPosition WRITE setDefaultRoiLabelPosition NOTIFY defaultRoiLabelPositionChanged)
    Q_PROPERTY(int defaultRoiOnImageStat READ defaultRoiOnImageStat WRITE setDefaultRoiOnImageStat NOTIFY defaultRoiOnImageStatChanged)
    Q_PROPERTY(bool logVerbose READ logVerbose WRITE setLogVerbose NOTIFY logVerboseChanged)
    Q_PROPERTY(QString videoRecordingDir READ videoRecordingDir WRITE setVideoRecordingDir NOTIFY videoRecordingDirChanged)
    Q_PROPERTY(QString snapshotRecordingDir READ snapshotRecordingDir WRITE setSnapshotRecordingDir NOTIFY snapshotRecordingDirChanged)
    Q_PROPERTY(bool enableCameraEmulators READ enableCameraEmulators WRITE setEnableCameraEmulators NOTIFY enableCameraEmulatorsChanged)
    Q_PROPERTY(bool enableWtrxEmulator READ enableWtrxEmulator WRITE setEnableWtrxEmulator NOTIFY enableWtrxEmulatorChanged)
    Q_PROPERTY(int crashDumpType READ crashDumpType WRITE setCrashDumpType NOTIFY crashDumpTypeChanged)
    Q_PROPERTY(bool overrideLanguage READ overrideLanguage WRITE setOverrideLanguage NOTIFY overrideLanguageChanged)
    Q_PROPERTY(QString overrideLanguageTsFileCode READ overrideLanguageTsFileCode WRITE setOverrideLanguageTsFileCode NOTIFY overrideLanguageTsFileCodeChanged)
    Q_PROPERTY(bool showManufacturingSettings READ showManufacturingSettings WRITE setShowManufacturingSettings NOTIFY
            showManufacturingSettingsChanged)
    Q_PROPERTY(double recordMemoryLimit READ recordMemoryLimit WRITE setRecordMemoryLimit NOTIFY recordMemoryLimitChanged)
    Q_PROPERTY(AppSettingsPrecisionModel* countsAndColorsPrecisionModel READ countsAndColorsPrecisionModel CONSTANT)
    Q_PROPERTY(AppSettingsPrecisionModel* radiancePrecisionModel READ radiancePrecisionModel CONSTANT)
    Q_PROPERTY(AppSettingsPrecisionModel* temperaturePrecisionModel READ temperaturePrecisionModel CONSTANT)
    Q_PROPERTY(AppSettingsFunctionPrecisionModel* functionPrecisionModel READ functionPrecisionModel CONSTANT)
    Q_PROPERTY(QStringList sliderDisplayUnitStringList READ sliderDisplayUnitStringList CONSTANT)
    Q_PROPERTY(QStringList roiLabelPositionStringList READ roiLabelPositionStringList CONSTANT)
    Q_PROPERTY(QStringList roiOnImageStatStringList READ roiOnImageStatStringList CONSTANT)
    Q_PROPERTY(QStringList roiOnImageValueStringList READ roiOnImageValueStringList CONSTANT)
    Q_PROPERTY(QStringList languageNames READ languageNames CONSTANT)
    Q_PROPERTY(QStringList languageTsFileCodes READ languageTsFileCodes CONSTANT)
    Q_PROPERTY(QString qpainterDefaultFontFamily READ qpainterDefaultFontFamily CONSTANT)
    Q_PROPERTY(bool isWindows READ isWindows CONSTANT)
    Q_PROPERTY(ObjectListModel* hotkeyListModel READ hotkeyListModel CONSTANT)
    Q_PROPERTY(uint hotkeyEditorModifiers READ hotkeyEditorModifiers WRITE setHotkeyEditorModifiers NOTIFY
            hotkeyEditorModifiersChanged)
    Q_PROPERTY(uint hotkeyEditorKeycode READ hotkeyEditorKeycode WRITE setHotkeyEditorKeycode NOTIFY
            hotkeyEditorKeycodeChanged)
    Q_PROPERTY(QString hotkeyEditorKeycodeHumanReadable READ hotkeyEditorKeycodeHumanReadable NOTIFY
            hotkeyEditorKeycodeChanged)
    Q_PROPERTY(QString hotkeyEditorActionName READ hotkeyEditorActionName NOTIFY hotkeyEditorActionNameChanged)
    Q_PROPERTY(bool keyAndModifiersAreAcceptable READ keyAndModifiersAreAcceptable NOTIFY hotkeyEditorKeycodeChanged)
    Q_PROPERTY(bool keyAndModifiersAlreadyInUse READ keyAndModifiersAlreadyInUse NOTIFY
            keyAndModifiersAlreadyInUseChanged)
    Q_PROPERTY(QString actionNameOfKeycodeAlreadyInUse READ actionNameOfKeycodeAlreadyInUse NOTIFY
            keyAndModifiersAlreadyInUseChanged)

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
    enum QSettingDrawRoiNames { DO_NOT_DRAW_ROI_NAMES = 0, DRAW_ROI_NAMES = 1 };
    Q_ENUM(QSettingDrawRoiNames)
    enum QSettingsDrawRoiMaxMin { DO_NOT_DRAW_ROI_MAX_MIN = 0, DRAW_ROI_MAX_MIN = 1 };
    Q_ENUM(QSettingsDrawRoiMaxMin)
    enum QSettingPlaybackSliderDisplayUnit {
        SLIDER_DISPLAY_FRAME = 0,
        SLIDER_DISPLAY_REL_TIME = 1,
        SLIDER_DISPLAY_ABS_TIME = 2,
    };
    Q_ENUM(QSettingPlaybackSliderDisplayUnit)

    explicit AppSettingsModel(QObject* parent = nullptr);
    ~AppSettingsModel() override;

    bool checkForNewVersions() const;
    void setCheckForNewVersions(bool value);
    int saveSettingsToFiles() const;
    void setSaveSettingsToFiles(int value);
    int saveSettingsToCamerasLocally() const;
    void setSaveSettingsToCamerasLocally(int value);
    bool preferAtsFormat() const;
    void setPreferAtsFormat(bool value);
    int loadWhichWorkspaceWhenOpeningApp() const;
    void setLoadWhichWorkspaceWhenOpeningApp(int value);
    int saveWorkspaceWhenClosing() const;
    void setSaveWorkspaceWhenClosing(int value);
    QString workspaceFilename() const;
    void setWorkspaceFilename(const QString& value);
    bool drawRoiNames() const;
    void setDrawRoiNames(bool value);
    bool drawRoiMaxMin() const;
    void setDrawRoiMaxMin(bool value);
    bool drawOnImageStat() const;
    void setDrawOnImageStat(bool value);
    bool serialTriggerEnabled() const;
    void setSerialTriggerEnabled(bool value);
    QString serialTriggerPort() const;
    void setSerialTriggerPort(const QString& value);
    QString wtrxOutputDirectory() const;
    void setWtrxOutputDirectory(const QString& value);
    QSettingPlaybackSliderDisplayUnit sliderDisplayUnitDefault() const;
    void setSliderDisplayUnitDefault(QSettingPlaybackSliderDisplayUnit value);
    bool recInfoShowWhenRecBegins() const;
    void setRecInfoShowWhenRecBegins(bool value);
    int recInfoShowAsWhat() const;
    void setRecInfoShowAsWhat(int value);
    bool recInfoHideWhenRecEnds() const;
    void setRecInfoHideWhenRecEnds(bool value);
    bool userCalShowTutorial() const;
    void setUserCalShowTutorial(bool value);
    float roiLabelOpacity() const;
    void setRoiLabelOpacity(float value);
    uint roiLabelPixelSize() const;
    void setRoiLabelPixelSize(uint value);
    int defaultRoiLabelPosition() const;
    void setDefaultRoiLabelPosition(int value);
    int defaultRoiOnImageStat() const;
    void setDefaultRoiOnImageStat(int value);
    bool logVerbose() const;
    void setLogVerbose(bool value);
    QString videoRecordingDir() const;
    void setVideoRecordingDir(const QString& value);
    QString snapshotRecordingDir() const;
    void setSnapshotRecordingDir(const QString& value);
    bool enableCameraEmulators() const;
    void setEnableCameraEmulators(bool value);
    bool enableWtrxEmulator() const;
    void setEnableWtrxEmulator(bool value);
    int crashDumpType() const;
    void setCrashDumpType(int value);
    bool overrideLanguage() const;
    void setOverrideLanguage(bool value);
    QString overrideLanguageTsFileCode() const;
    void setOverrideLanguageTsFileCode(const QString& value);

    /// Cached at construction; a write of the cached value neither writes nor signals.
    bool showManufacturingSettings() const { return m_showManufacturingSettings; }
    void setShowManufacturingSettings(bool show);
    /// The record memory limit in GiB of this run (never stored); signals on a change, a NaN
    /// on either side counting as one.
    double recordMemoryLimit() const { return m_recordMemoryLimit; }
    void setRecordMemoryLimit(double gib);

    AppSettingsPrecisionModel* countsAndColorsPrecisionModel() { return &m_countsPrecision; }
    AppSettingsPrecisionModel* radiancePrecisionModel() { return &m_radiancePrecision; }
    AppSettingsPrecisionModel* temperaturePrecisionModel() { return &m_temperaturePrecision; }
    AppSettingsFunctionPrecisionModel* functionPrecisionModel() { return &m_functionPrecision; }

    QStringList sliderDisplayUnitStringList() const;
    QStringList roiLabelPositionStringList() const;
    QStringList roiOnImageStatStringList() const;
    QStringList roiOnImageValueStringList() const;
    QStringList languageNames() const { return m_languageNames; }
    QStringList languageTsFileCodes() const { return m_languageCodes; }
    static QString qpainterDefaultFontFamily();
    static bool isWindows() { return false; }

    /// Empties the process log and its file; logging goes on into the same file.
    Q_INVOKABLE void clearLog();
    /// Opens the log file, or its folder, with the desktop's default application.
    Q_INVOKABLE void showLog();
    Q_INVOKABLE void showLogFolder();
    /// Copies the log to the local file of `url`, replacing a file there (the dialog asked)
    /// only once the copy is complete; false, with a line in the log, when it fails.
    Q_INVOKABLE bool saveLog(const QString& url);
    /// No crash reporter on this platform: does nothing.
    Q_INVOKABLE void showCrashDumpFolder() {}
    /// Removes every key of the store and the application's own data folder (the log and
    /// the locally kept corrections and calibrations). A data location that is empty,
    /// relative or not the application's own folder is refused with a line in the log.
    Q_INVOKABLE bool resetAllSettings();
    /// Writes the process-wide SAF tag dictionary as XML; the file is replaced only once
    /// complete. False, logged, when it cannot be written.
    Q_INVOKABLE bool generateSafTagsXMLFile(const QString& fileWithPath);

    /// Saves the three families and the function precisions, then emits `precisionChanged`.
    Q_INVOKABLE void commitPrecisionChanges();
    /// Loads them all from the store again, then emits `precisionChanged`.
    Q_INVOKABLE void revertPrecisionChanges();
    /// Removes every precision key, loads the defaults, then emits `precisionChanged`.
    Q_INVOKABLE void resetAllPrecisionToFactoryDefaults();
    /// Digits for a document unit (`DocumentModel::EUNIT` numbers) and a `PrecisionFields`
    /// number, from the current (uncommitted) values; 2 for any other unit or field.
    Q_INVOKABLE uint getPrecisionForUnitTypeAndField(uint docModelUnitInt, uint precisionFieldInt) const;

    /// Writes the array "recentlyUsedPalettes", one "internalName" per entry in list order.
    void saveRecentlyUsedPalettes(const QStringList& names);
    /// The "internalName" texts of "recentlyUsedPalettes" in stored order; empty without it.
    Q_INVOKABLE QStringList loadRecentlyUsedPalettes() const;

    // Hotkeys.
    ObjectListModel* hotkeyListModel() { return &m_hotkeys; }
    /// The row at `index`, or null.
    HotkeyModel* hotkeyAt(int index) const;
    unsigned hotkeyEditorModifiers() const { return m_editorModifiers; }
    void setHotkeyEditorModifiers(unsigned modifiers);
    unsigned hotkeyEditorKeycode() const { return m_editorKeycode; }
    /// A raw key different from the held code is combined with the editor modifiers and
    /// stored (which also sets the acceptable flag); an equal one changes nothing.
    void setHotkeyEditorKeycode(unsigned key);
    QString hotkeyEditorKeycodeHumanReadable() const;
    QString hotkeyEditorActionName() const;
    bool keyAndModifiersAreAcceptable() const { return m_editorAcceptable; }
    bool keyAndModifiersAlreadyInUse() const { return m_editorInUse; }
    QString actionNameOfKeycodeAlreadyInUse() const { return m_editorInUseName; }

    /// The key code of `key` with the Ctrl, Alt, Shift and Meta bits of `modifiers`; a bare
    /// modifier key gives key part 0.
    Q_INVOKABLE static uint integrateModifiersIntoKey(uint modifiers, uint key);
    /// The binding of "Refresh Camera Controller" (the last row with that key), or 0.
    Q_INVOKABLE uint getCameraControllerRefreshHotkey() const;
    Q_INVOKABLE void prepHotkeyEditor(int index);
    Q_INVOKABLE void setHotkeyAndMarkAsModified();
    Q_INVOKABLE void commitHotkeyChanges();
    Q_INVOKABLE void revertHotkeyChanges();
    Q_INVOKABLE void resetAllHotkeysToFactoryDefaults();
    Q_INVOKABLE void checkIfPotentialKeycodeIsAlreadyInUse();
    /// Writes the HTML cheat sheet to the local file of a file URL or to a plain path,
    /// ".html" appended unless it ends so (any case); replaced only once complete. False,
    /// logged, when it cannot be written.
    Q_INVOKABLE bool generateHotkeysCheatsheet(const QString& fileWithPath);
    Q_INVOKABLE QString convertHotkeyContextToHumanReadable(uint contextInt) const;

    static void declareQML();

signals:
    void checkForNewVersionsChanged();
    void saveSettingsToFilesChanged();
    void saveSettingsToCamerasLocallyChanged();
    void preferAtsFormatChanged();
    void loadWhichWorkspaceWhenOpeningAppChanged();
    void saveWorkspaceWhenClosingChanged();
    void workspaceFilenameChanged();
    void drawRoiNamesChanged();
    void drawRoiMaxMinChanged();
    void drawOnImageStatChanged();
    void serialTriggerEnabledChanged();
    void serialTriggerPortChanged();
    void wtrxOutputDirectoryChanged();
    void sliderDisplayUnitDefaultChanged();
    void recInfoShowWhenRecBeginsChanged();
    void recInfoShowAsWhatChanged();
    void recInfoHideWhenRecEndsChanged();
    void userCalShowTutorialChanged();
    void roiLabelOpacityChanged();
    void roiLabelPixelSizeChanged();
    void defaultRoiLabelPositionChanged();
    void defaultRoiOnImageStatChanged();
    void logVerboseChanged();
    void videoRecordingDirChanged();
    void snapshotRecordingDirChanged();
    void enableCameraEmulatorsChanged();
    void enableWtrxEmulatorChanged();
    void crashDumpTypeChanged();
    void overrideLanguageChanged();
    void overrideLanguageTsFileCodeChanged();
    void showManufacturingSettingsChanged();
    void recordMemoryLimitChanged();
    void precisionChanged();
    void hotkeyEditorModifiersChanged();
    void hotkeyEditorKeycodeChanged();
    void hotkeyEditorActionNameChanged();
    void keyAndModifiersAlreadyInUseChanged();

private:
    void setupHotkeys();
    void setupPrecisionModels();
    void setupLanguageSelections();
    unsigned integrateModifiersIntoKeyAndCheck(unsigned modifiers, unsigned key);
    static QString documentsFolder();
    static QString documentsFolderUrl();

    OwningObjectListModel m_hotkeys;
    unsigned m_editorModifiers = 0;
    unsigned m_editorKeycode = 0;
    int m_editorRow = -1;
    bool m_editorAcceptable = false;
    bool m_editorInUse = false;
    QString m_editorInUseName;
    AppSettingsPrecisionModel m_countsPrecision;
    AppSettingsPrecisionModel m_radiancePrecision;
    AppSettingsPrecisionModel m_temperaturePrecision;
    AppSettingsFunctionPrecisionModel m_functionPrecision;
    double m_recordMemoryLimit = 0.0;
    bool m_showManufacturingSettings = false;
    QStringList m_languageNames;
    QStringList m_languageCodes;
};

/// Removes `location` with everything in it, when it is an absolute path whose last part
/// is the application's name (and neither the root nor the home folder); true when it is
/// gone or was never there. Refusals and failures are logged.
bool removeApplicationDataFolder(const QString& location);
