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

/// A stored setting's property `name` of type `Type`: declares `name()`, `setter(Arg)` and
/// the signal `nameChanged`; leaves the class in a private section.
#define ZVK_STORED_PROPERTY(Type, Arg, name, setter)                                                                 \
    Q_PROPERTY(Type name READ name WRITE setter NOTIFY name##Changed)                                                \
public:                                                                                                              \
    Type name() const;                                                                                               \
    void setter(Arg value);                                                                                          \
    Q_SIGNAL void name##Changed();                                                                                   \
                                                                                                                     \
private:

/// The one settings object (`Backend::appSettingsModel`).
///
/// Stored settings have no copy in memory: a getter reads the store (its default for a
/// missing key or for a value of the wrong type or out of range), a setter writes the key
/// and emits the change signal on every call, changed or not. Precisions and hotkeys are
/// edited in memory and reach the store through the commit operations. GUI thread only.
class AppSettingsModel : public QObject {
    Q_OBJECT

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

    // The properties, after the enumerations they use; a stored setting is one line, which
    // declares its getter, setter and signal too.
    ZVK_STORED_PROPERTY(bool, bool, checkForNewVersions, setCheckForNewVersions)
    ZVK_STORED_PROPERTY(int, int, saveSettingsToFiles, setSaveSettingsToFiles)
    ZVK_STORED_PROPERTY(int, int, saveSettingsToCamerasLocally, setSaveSettingsToCamerasLocally)
    ZVK_STORED_PROPERTY(bool, bool, preferAtsFormat, setPreferAtsFormat)
    ZVK_STORED_PROPERTY(int, int, loadWhichWorkspaceWhenOpeningApp, setLoadWhichWorkspaceWhenOpeningApp)
    ZVK_STORED_PROPERTY(int, int, saveWorkspaceWhenClosing, setSaveWorkspaceWhenClosing)
    ZVK_STORED_PROPERTY(QString, const QString&, workspaceFilename, setWorkspaceFilename)
    ZVK_STORED_PROPERTY(bool, bool, drawRoiNames, setDrawRoiNames)
    ZVK_STORED_PROPERTY(bool, bool, drawRoiMaxMin, setDrawRoiMaxMin)
    ZVK_STORED_PROPERTY(bool, bool, drawOnImageStat, setDrawOnImageStat)
    ZVK_STORED_PROPERTY(bool, bool, serialTriggerEnabled, setSerialTriggerEnabled)
    ZVK_STORED_PROPERTY(QString, const QString&, serialTriggerPort, setSerialTriggerPort)
    ZVK_STORED_PROPERTY(QString, const QString&, wtrxOutputDirectory, setWtrxOutputDirectory)
    ZVK_STORED_PROPERTY(QSettingPlaybackSliderDisplayUnit, QSettingPlaybackSliderDisplayUnit, sliderDisplayUnitDefault,
        setSliderDisplayUnitDefault)
    ZVK_STORED_PROPERTY(bool, bool, recInfoShowWhenRecBegins, setRecInfoShowWhenRecBegins)
    ZVK_STORED_PROPERTY(int, int, recInfoShowAsWhat, setRecInfoShowAsWhat)
    ZVK_STORED_PROPERTY(bool, bool, recInfoHideWhenRecEnds, setRecInfoHideWhenRecEnds)
    ZVK_STORED_PROPERTY(bool, bool, userCalShowTutorial, setUserCalShowTutorial)
    ZVK_STORED_PROPERTY(float, float, roiLabelOpacity, setRoiLabelOpacity)
    ZVK_STORED_PROPERTY(uint, uint, roiLabelPixelSize, setRoiLabelPixelSize)
    ZVK_STORED_PROPERTY(int, int, defaultRoiLabelPosition, setDefaultRoiLabelPosition)
    ZVK_STORED_PROPERTY(int, int, defaultRoiOnImageStat, setDefaultRoiOnImageStat)
    ZVK_STORED_PROPERTY(bool, bool, logVerbose, setLogVerbose)
    ZVK_STORED_PROPERTY(QString, const QString&, videoRecordingDir, setVideoRecordingDir)
    ZVK_STORED_PROPERTY(QString, const QString&, snapshotRecordingDir, setSnapshotRecordingDir)
    ZVK_STORED_PROPERTY(bool, bool, enableCameraEmulators, setEnableCameraEmulators)
    ZVK_STORED_PROPERTY(bool, bool, enableWtrxEmulator, setEnableWtrxEmulator)
    ZVK_STORED_PROPERTY(int, int, crashDumpType, setCrashDumpType)
    ZVK_STORED_PROPERTY(bool, bool, overrideLanguage, setOverrideLanguage)
    ZVK_STORED_PROPERTY(QString, const QString&, overrideLanguageTsFileCode, setOverrideLanguageTsFileCode)
    Q_PROPERTY(bool showManufacturingSettings READ showManufacturingSettings WRITE setShowManufacturingSettings NOTIFY
            showManufacturingSettingsChanged)
    Q_PROPERTY(double recordMemoryLimit READ recordMemoryLimit WRITE setRecordMemoryLimit NOTIFY recordMemoryLimitChanged)
    Q_PROPERTY(AppSettingsPrecisionModel* countsAndColorsPrecisionModel READ countsAndColorsPrecisionModel CONSTANT)
    Q_PROPERTY(AppSettingsPrecisionModel* radiancePrecisionModel READ radiancePrecisionModel CONSTANT)
    Q_PROPERTY(AppSettingsPrecisionModel* temperaturePrecisionModel READ temperaturePrecisionModel CONSTANT)
    Q_PROPERTY(AppSettingsFunctionPrecisionModel* functionPrecisionModel READ functionPrecisionModel CONSTANT)
    Q_PROPERTY(int precisionRevision READ precisionRevision NOTIFY precisionChanged)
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
    explicit AppSettingsModel(QObject* parent = nullptr);
    ~AppSettingsModel() override;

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
    /// Counts the emissions of `precisionChanged`. A QML binding cannot know that the digits
    /// `getPrecisionForUnitTypeAndField` returns depend on the settings; one that also reads
    /// this property is evaluated again whenever the precisions are saved, reverted or reset.
    int precisionRevision() const { return m_precisionRevision; }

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
    /// Bumps `precisionRevision`, then emits `precisionChanged`.
    void announcePrecisionChange();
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
    int m_precisionRevision = 0;
    bool m_showManufacturingSettings = false;
    QStringList m_languageNames;
    QStringList m_languageCodes;
};

#undef ZVK_STORED_PROPERTY

/// Removes `location` with everything in it, when it is an absolute path whose last part
/// is the application's name (and neither the root nor the home folder); true when it is
/// gone or was never there. Refusals and failures are logged.
bool removeApplicationDataFolder(const QString& location);
