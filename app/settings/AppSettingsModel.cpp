/*
 * Reads and writes the application's preferences in the platform settings store and tells QML
 * about changes through signals. Plain settings come from one macro and pass straight between the
 * store and the caller, while setters with further duties, such as passing the value to the logger
 * or the file factory, are written out by hand. The precision models work differently: they are
 * filled at construction, edited in memory, and saved, reloaded or reset as a group, with one
 * signal announcing the outcome. Label lists for selection boxes go by position, so their order is
 * tied to the numbers kept in the store.
 */
#include "AppSettingsModel.h"

#include "SettingsStore.h"
#include "zvk/Log.h"
#include "zvk/files/ImagerFileFactory.h"

#include <QCoreApplication>
#include <QFont>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>
#include <QtQml/qqml.h>

#include <algorithm>
#include <limits>

// Fills what is held in memory: the hotkey table, the precision models, the language lists and one
// cached flag. The plain settings need no step here because their getters go to the store when
// called.
AppSettingsModel::AppSettingsModel(QObject* parent)
    : QObject(parent), m_hotkeys(nullptr), m_countsPrecision(QStringLiteral("counts")),
      m_radiancePrecision(QStringLiteral("radiance")), m_temperaturePrecision(QStringLiteral("temperature"))
{
    setupHotkeys();
    setupPrecisionModels();
    setupLanguageSelections();
    // This flag is copied once, so a later change of the key that bypasses the setter goes
    // unnoticed until the next start.
    m_showManufacturingSettings = settingsstore::readBool(QStringLiteral("showManufacturingSettings"), false);
}

AppSettingsModel::~AppSettingsModel() = default;

// Qt returns an empty string when the platform has no such location, and callers then get that as
// their default.
QString AppSettingsModel::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// Gives the folder as a file URL, the form in which the video and snapshot directories have their
// default; wtrxOutputDirectory defaults to the plain path instead.
QString AppSettingsModel::documentsFolderUrl()
{
    return QUrl::fromLocalFile(documentsFolder()).toDisplayString();
}

// The settings kept in the store as they are: each getter reads its key through the store's
// reader (the default, and for numbers the range, follow the key), each setter writes the
// value back and signals, changed or not.
#define ZVK_STORED_SETTING(Type, Arg, reader, getter, setter, key, ...)                                               \
    Type AppSettingsModel::getter() const { return settingsstore::reader(QStringLiteral(key), __VA_ARGS__); }         \
    void AppSettingsModel::setter(Arg value)                                                                         \
    {                                                                                                                \
        settingsstore::write(QStringLiteral(key), value);                                                            \
        emit getter##Changed();                                                                                      \
    }
// The variadic part carries getter, setter, key and then the reader's remaining arguments: a
// default alone for booleans and texts, and default, lowest and highest value for numbers.
#define ZVK_STORED_BOOL(...) ZVK_STORED_SETTING(bool, bool, readBool, __VA_ARGS__)
#define ZVK_STORED_INT(...) ZVK_STORED_SETTING(int, int, readInt, __VA_ARGS__)
#define ZVK_STORED_UINT(...) ZVK_STORED_SETTING(uint, uint, readUInt, __VA_ARGS__)
#define ZVK_STORED_TEXT(...) ZVK_STORED_SETTING(QString, const QString&, readString, __VA_ARGS__)

// The key is spelled out because it can differ from the property name, as with roiLabelPixelSize
// under "roiDefaultLabelPixelSize"; changing a key makes the value users have already stored
// unreachable. Ranges must follow the lists they index: 0 to 7 covers the eight label positions
// and 0 to 14 the fifteen statistics, so a longer list needs a higher limit here, or its new
// entries read back as the default.
ZVK_STORED_BOOL(checkForNewVersions, setCheckForNewVersions, "checkForNewVersions", true)
ZVK_STORED_INT(saveSettingsToFiles, setSaveSettingsToFiles, "saveSettingsToFiles",
    ASK_TO_SAVE_SETTINGS_TO_FILES, 0, 2)
ZVK_STORED_INT(saveSettingsToCamerasLocally, setSaveSettingsToCamerasLocally, "saveSettingsToCamerasLocally",
    ALWAYS_SAVE_SETTINGS_TO_CAMERAS_LOCALLY, 0, 2)
ZVK_STORED_INT(loadWhichWorkspaceWhenOpeningApp, setLoadWhichWorkspaceWhenOpeningApp, "loadWhichWorkspaceWhenOpeningApp",
    LOAD_PREVIOUS_WORKSPACE, 0, 2)
ZVK_STORED_INT(saveWorkspaceWhenClosing, setSaveWorkspaceWhenClosing, "saveWorkspaceWhenClosing",
    ALWAYS_SAVE_WORKSPACE, 0, 2)
ZVK_STORED_TEXT(workspaceFilename, setWorkspaceFilename, "workspaceFilename", QString())
ZVK_STORED_BOOL(drawRoiNames, setDrawRoiNames, "drawRoiNames", true)
ZVK_STORED_BOOL(drawRoiMaxMin, setDrawRoiMaxMin, "drawRoiMaxMin", false)
ZVK_STORED_BOOL(drawOnImageStat, setDrawOnImageStat, "drawOnImageStat", true)
ZVK_STORED_BOOL(serialTriggerEnabled, setSerialTriggerEnabled, "serialTriggerEnabled", false)
ZVK_STORED_TEXT(serialTriggerPort, setSerialTriggerPort, "serialTriggerPort", QString())
ZVK_STORED_TEXT(wtrxOutputDirectory, setWtrxOutputDirectory, "wtrxOutputDirectory", documentsFolder())
ZVK_STORED_INT(recInfoShowAsWhat, setRecInfoShowAsWhat, "ivmRecInfoShowAsWhat",
    0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max())
ZVK_STORED_BOOL(recInfoHideWhenRecEnds, setRecInfoHideWhenRecEnds, "ivmRecInfoHideWhenRecEnds", true)
ZVK_STORED_BOOL(userCalShowTutorial, setUserCalShowTutorial, "userCalShowTutorial", true)
ZVK_STORED_UINT(roiLabelPixelSize, setRoiLabelPixelSize, "roiDefaultLabelPixelSize", 11u, 1u, 200u)
ZVK_STORED_INT(defaultRoiLabelPosition, setDefaultRoiLabelPosition, "roiDefaultLabelPosition", 0, 0, 7)
ZVK_STORED_INT(defaultRoiOnImageStat, setDefaultRoiOnImageStat, "roiDefaultOnImageStat", 0, 0, 14)
ZVK_STORED_TEXT(videoRecordingDir, setVideoRecordingDir, "dirVideoRecording", documentsFolderUrl())
ZVK_STORED_TEXT(snapshotRecordingDir, setSnapshotRecordingDir, "dirSnapshotRecording", documentsFolderUrl())
ZVK_STORED_BOOL(enableCameraEmulators, setEnableCameraEmulators, "enableCameraEmulators", false)
ZVK_STORED_BOOL(enableWtrxEmulator, setEnableWtrxEmulator, "enableWtrxEmulator", false)
ZVK_STORED_INT(crashDumpType, setCrashDumpType, "crashDumpType", 1, 0, 2)
ZVK_STORED_TEXT(overrideLanguageTsFileCode, setOverrideLanguageTsFileCode, "overrideLanguageTsFileCode", QString())

#undef ZVK_STORED_TEXT
#undef ZVK_STORED_UINT
#undef ZVK_STORED_INT
#undef ZVK_STORED_BOOL
#undef ZVK_STORED_SETTING

bool AppSettingsModel::preferAtsFormat() const
{
    return settingsstore::readBool(QStringLiteral("preferAtsFormat"), true);
}

// Written by hand because the file factory keeps its own preference. It is updated before the
// signal, so a listener that uses the factory already meets the new choice.
void AppSettingsModel::setPreferAtsFormat(bool value)
{
    settingsstore::write(QStringLiteral("preferAtsFormat"), value);
    zvk::file::imagerFileFactory()->setPreferAtsFormat(value);
    emit preferAtsFormatChanged();
}

AppSettingsModel::QSettingPlaybackSliderDisplayUnit AppSettingsModel::sliderDisplayUnitDefault() const
{
    // The range limits the cast to the three enumerators: a stored 3 reads as
    // SLIDER_DISPLAY_FRAME, not as an unnamed value.
    return static_cast<QSettingPlaybackSliderDisplayUnit>(settingsstore::readInt(QStringLiteral("ivmPlaybackSliderDisplayUnit"), SLIDER_DISPLAY_FRAME, 0, 2));
}

void AppSettingsModel::setSliderDisplayUnitDefault(QSettingPlaybackSliderDisplayUnit value)
{
    settingsstore::write(QStringLiteral("ivmPlaybackSliderDisplayUnit"), int(value));
    emit sliderDisplayUnitDefaultChanged();
}

bool AppSettingsModel::recInfoShowWhenRecBegins() const
{
    return settingsstore::readBool(QStringLiteral("ivmRecInfoShowWhenRecBegins"), true);
}

void AppSettingsModel::setRecInfoShowWhenRecBegins(bool value)
{
    settingsstore::write(QStringLiteral("ivmRecInfoShowWhenRecBegins"), value);
    // Either value of the switch also returns the separate recInfoShowAsWhat setting to 0, so a
    // choice stored there earlier does not survive this call.
    settingsstore::write(QStringLiteral("ivmRecInfoShowAsWhat"), 0);
    emit recInfoShowWhenRecBeginsChanged();
}

// Out of range means the default, not the nearest limit: a stored 0.05 reads as 0.7, not 0.1.
float AppSettingsModel::roiLabelOpacity() const
{
    return settingsstore::readFloat(QStringLiteral("roiLabelOpacity"), 0.7f, 0.1f, 1.0f);
}

void AppSettingsModel::setRoiLabelOpacity(float value)
{
    // As a double: the INI form keeps a float only as a binary variant, which other readers cannot read.
    settingsstore::write(QStringLiteral("roiLabelOpacity"), double(value));
    emit roiLabelOpacityChanged();
}

bool AppSettingsModel::logVerbose() const
{
    return settingsstore::readBool(QStringLiteral("logVerbose"), false);
}

// The running logger gets the value at once, ahead of the signal, so the change does not wait for
// a restart.
void AppSettingsModel::setLogVerbose(bool value)
{
    settingsstore::write(QStringLiteral("logVerbose"), value);
    zvk::logger().setVerbose(value);
    emit logVerboseChanged();
}

bool AppSettingsModel::overrideLanguage() const
{
    return settingsstore::readBool(QStringLiteral("overrideLanguage"), false);
}

void AppSettingsModel::setOverrideLanguage(bool value)
{
    settingsstore::write(QStringLiteral("overrideLanguage"), value);
    emit overrideLanguageChanged();
    // The file code itself is not written here, but bindings on it are evaluated again, since
    // whether the code applies depends on this switch.
    emit overrideLanguageTsFileCodeChanged();
}

// Unlike the macro setters, this one stops on an equal value, which also ends a binding loop
// between the property and a control that writes it back.
void AppSettingsModel::setShowManufacturingSettings(bool show)
{
    if (show == m_showManufacturingSettings)
        return;
    m_showManufacturingSettings = show;
    settingsstore::write(QStringLiteral("showManufacturingSettings"), show);
    emit showManufacturingSettingsChanged();
}

void AppSettingsModel::setRecordMemoryLimit(double gib)
{
    // Equal NaNs compare unequal, so a NaN on either side counts as a change.
    if (gib == m_recordMemoryLimit)
        return;
    m_recordMemoryLimit = gib;
    emit recordMemoryLimitChanged();
}

// Position equals the enumerator's number, so entry 1, "Relative Time", labels
// SLIDER_DISPLAY_REL_TIME.
QStringList AppSettingsModel::sliderDisplayUnitStringList() const
{
    return {tr("Frame"), tr("Relative Time"), tr("Absolute Time")};
}

QStringList AppSettingsModel::roiLabelPositionStringList() const
{
    // Passed to tr() as the disambiguation, which is part of the lookup: changing this text
    // detaches the existing translations of these words.
    const char* context = "ROI label position";
    return {tr("Top Left", context), tr("Top", context), tr("Top Right", context), tr("Left", context),
        tr("Right", context), tr("Bottom Left", context), tr("Bottom", context), tr("Bottom Right", context)};
}

// The position in this list is the number stored for defaultRoiOnImageStat. Inserting or
// reordering entries would give stored choices another meaning; a new one belongs at the end.
QStringList AppSettingsModel::roiOnImageStatStringList() const
{
    const char* context = "ROI on-image statistic";
    return {tr("None", context), tr("Mean", context), tr("Minimum", context), tr("Maximum", context),
        tr("Sum", context), tr("Std. Dev.", context), tr("Num Pixels", context), tr("Area", context),
        tr("Single Pixel Area", context), tr("Length", context), tr("Center Value", context),
        tr("Top Left Value", context), tr("Top Right Value", context), tr("Bottom Left Value", context),
        tr("Bottom Right Value", context)};
}

QStringList AppSettingsModel::roiOnImageValueStringList() const
{
    // The same disambiguation as in the full statistics list, so "None" shares one translation.
    const char* context = "ROI on-image statistic";
    return {tr("None", context), tr("Value", context)};
}

// Names and codes are appended in step, so one index serves both lists: index 5 gives "German" and
// "de_DE". The names stay in English, as they do not pass through tr().
void AppSettingsModel::setupLanguageSelections()
{
    static constexpr struct {
        const char* name;
        const char* code;
    } languages[] = {
        {"Chinese (Simplified)", "zh_CN"}, {"Chinese (Traditional)", "zh_TW"}, {"Czech", "cs_CZ"},
        {"Danish", "da_DK"}, {"Dutch", "nl_NL"}, {"German", "de_DE"}, {"Greek", "el_GR"}, {"English", "en_US"},
        {"Estonian", "et_EE"}, {"Finnish", "fi_FI"}, {"French", "fr_FR"}, {"Hungarian", "hu_HU"},
        {"Italian", "it_IT"}, {"Japanese", "ja_JP"}, {"Korean", "ko_KR"}, {"Norwegian", "nb_NO"},
        {"Polish", "pl_PL"}, {"Portuguese", "pt_PT"}, {"Russian", "ru_RU"}, {"Spanish", "es_ES"},
        {"Swedish", "sv_SE"}, {"Turkish", "tr_TR"},
    };
    m_languageNames.clear();
    m_languageCodes.clear();
    for (const auto& language : languages) {
        m_languageNames.append(QString::fromLatin1(language.name));
        m_languageCodes.append(QString::fromLatin1(language.code));
    }
}

QString AppSettingsModel::qpainterDefaultFontFamily()
{
    return QFont().family();
}

// Defaults go in before load(), which falls back on them where the store has no value. The three
// lists have 17 entries each and differ only in the first nine; the last eight are the same in
// every family.
void AppSettingsModel::setupPrecisionModels()
{
    m_countsPrecision.setDefaultPrecisions({0, 0, 0, 0, 2, 2, 2, 2, 2, 0, 4, 2, 2, 2, 2, 2, 4});
    m_countsPrecision.load();
    m_radiancePrecision.setDefaultPrecisions({3, 3, 3, 3, 3, 3, 3, 3, 3, 0, 4, 2, 2, 2, 2, 2, 4});
    m_radiancePrecision.load();
    m_temperaturePrecision.setDefaultPrecisions({2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 4, 2, 2, 2, 2, 2, 4});
    m_temperaturePrecision.load();
    m_functionPrecision.setupFromStandardUnitsAndLoad();
}

void AppSettingsModel::commitPrecisionChanges()
{
    m_countsPrecision.save();
    m_radiancePrecision.save();
    m_temperaturePrecision.save();
    m_functionPrecision.save();
    announcePrecisionChange();
}

// Drops edits not yet committed by reading the stored values over them. The signal follows the
// last load, so listeners never see a mix of old and new families.
void AppSettingsModel::revertPrecisionChanges()
{
    m_countsPrecision.load();
    m_radiancePrecision.load();
    m_temperaturePrecision.load();
    m_functionPrecision.load();
    announcePrecisionChange();
}

// Acts on the store at once: the keys are removed, and load() then finds only defaults. A later
// revert therefore cannot bring the former values back.
void AppSettingsModel::resetAllPrecisionToFactoryDefaults()
{
    // Pointers, so that the members themselves are reset and not copies. The function precisions
    // are of another type and follow separately.
    for (AppSettingsPrecisionModel* family : {&m_countsPrecision, &m_radiancePrecision, &m_temperaturePrecision}) {
        family->resetToDefaults();
        family->load();
    }
    m_functionPrecision.resetToDefaults();
    m_functionPrecision.load();
    announcePrecisionChange();
}

void AppSettingsModel::announcePrecisionChange()
{
    // Raised before the signal, so a binding that reads the revision in response sees a new number
    // and fetches its digits again.
    ++m_precisionRevision;
    emit precisionChanged();
}

// Several units share a family: 8 to 11 use the counts digits like unit 0, and 3 and 5 use the
// temperature digits like unit 2. Units outside the cases, such as 6, 7 or 12, return 2 without
// consulting a model, so family is set whenever the switch is left by a break.
uint AppSettingsModel::getPrecisionForUnitTypeAndField(uint docModelUnitInt, uint precisionFieldInt) const
{
    const AppSettingsPrecisionModel* family = nullptr;
    switch (docModelUnitInt) {
    case 0:
    case 8:
    case 9:
    case 10:
    case 11:
        family = &m_countsPrecision;
        break;
    case 1:
    case 4:
        family = &m_radiancePrecision;
        break;
    case 2:
    case 3:
    case 5:
        family = &m_temperaturePrecision;
        break;
    default:
        return 2;
    }
    return family->valueOfField(precisionFieldInt);
}

void AppSettingsModel::saveRecentlyUsedPalettes(const QStringList& names)
{
    QSettings settings;
    // Without a size argument, QSettings derives it from the highest index set. After three names
    // the size is 3, and leftovers of a longer earlier list lie beyond it and are not read back.
    settings.beginWriteArray(QStringLiteral("recentlyUsedPalettes"));
    for (qsizetype i = 0; i < names.size(); ++i) {
        settings.setArrayIndex(static_cast<int>(i));
        settings.setValue(QStringLiteral("internalName"), names.at(i));
    }
    settings.endArray();
}

QStringList AppSettingsModel::loadRecentlyUsedPalettes() const
{
    QSettings settings;
    // The stored size is outside input: a damaged settings file must not make this loop
    // for ever, and nobody keeps more than a few hundred palettes.
    constexpr int kMostNames = 1024;
    // A stored size of -3 becomes 0 and one of 5000 becomes 1024.
    const int count = std::clamp(settings.beginReadArray(QStringLiteral("recentlyUsedPalettes")), 0, kMostNames);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QVariant name = settings.value(QStringLiteral("internalName"));
        // A missing entry or one of another type is skipped, not added as empty text, so the
        // result can be shorter than count.
        if (name.typeId() == QMetaType::QString)
            names.append(name.toString());
    }
    settings.endArray();
    return names;
}

// Has to run before the QML engine loads a document that imports this module.
void AppSettingsModel::declareQML()
{
    qmlRegisterType<AppSettingsModel>("com.vyra", 1, 0, "AppSettingsModel");
}

#include "moc_AppSettingsModel.cpp"
