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

AppSettingsModel::AppSettingsModel(QObject* parent)
    : QObject(parent), m_hotkeys(nullptr), m_countsPrecision(QStringLiteral("counts")),
      m_radiancePrecision(QStringLiteral("radiance")), m_temperaturePrecision(QStringLiteral("temperature"))
{
    setupHotkeys();
    setupPrecisionModels();
    setupLanguageSelections();
    m_showManufacturingSettings = settingsstore::readBool(QStringLiteral("showManufacturingSettings"), false);
}

AppSettingsModel::~AppSettingsModel() = default;

QString AppSettingsModel::documentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString AppSettingsModel::documentsFolderUrl()
{
    return QUrl::fromLocalFile(documentsFolder()).toDisplayString();
}

bool AppSettingsModel::checkForNewVersions() const
{
    return settingsstore::readBool(QStringLiteral("checkForNewVersions"), true);
}

void AppSettingsModel::setCheckForNewVersions(bool value)
{
    settingsstore::write(QStringLiteral("checkForNewVersions"), value);
    emit checkForNewVersionsChanged();
}

int AppSettingsModel::saveSettingsToFiles() const
{
    return settingsstore::readInt(QStringLiteral("saveSettingsToFiles"), ASK_TO_SAVE_SETTINGS_TO_FILES, 0, 2);
}

void AppSettingsModel::setSaveSettingsToFiles(int value)
{
    settingsstore::write(QStringLiteral("saveSettingsToFiles"), value);
    emit saveSettingsToFilesChanged();
}

int AppSettingsModel::saveSettingsToCamerasLocally() const
{
    return settingsstore::readInt(QStringLiteral("saveSettingsToCamerasLocally"), ALWAYS_SAVE_SETTINGS_TO_CAMERAS_LOCALLY, 0, 2);
}

void AppSettingsModel::setSaveSettingsToCamerasLocally(int value)
{
    settingsstore::write(QStringLiteral("saveSettingsToCamerasLocally"), value);
    emit saveSettingsToCamerasLocallyChanged();
}

bool AppSettingsModel::preferAtsFormat() const
{
    return settingsstore::readBool(QStringLiteral("preferAtsFormat"), true);
}

void AppSettingsModel::setPreferAtsFormat(bool value)
{
    settingsstore::write(QStringLiteral("preferAtsFormat"), value);
    zvk::file::imagerFileFactory()->setPreferAtsFormat(value);
    emit preferAtsFormatChanged();
}

int AppSettingsModel::loadWhichWorkspaceWhenOpeningApp() const
{
    return settingsstore::readInt(QStringLiteral("loadWhichWorkspaceWhenOpeningApp"), LOAD_PREVIOUS_WORKSPACE, 0, 2);
}

void AppSettingsModel::setLoadWhichWorkspaceWhenOpeningApp(int value)
{
    settingsstore::write(QStringLiteral("loadWhichWorkspaceWhenOpeningApp"), value);
    emit loadWhichWorkspaceWhenOpeningAppChanged();
}

int AppSettingsModel::saveWorkspaceWhenClosing() const
{
    return settingsstore::readInt(QStringLiteral("saveWorkspaceWhenClosing"), ALWAYS_SAVE_WORKSPACE, 0, 2);
}

void AppSettingsModel::setSaveWorkspaceWhenClosing(int value)
{
    settingsstore::write(QStringLiteral("saveWorkspaceWhenClosing"), value);
    emit saveWorkspaceWhenClosingChanged();
}

QString AppSettingsModel::workspaceFilename() const
{
    return settingsstore::readString(QStringLiteral("workspaceFilename"), QString());
}

void AppSettingsModel::setWorkspaceFilename(const QString& value)
{
    settingsstore::write(QStringLiteral("workspaceFilename"), value);
    emit workspaceFilenameChanged();
}

bool AppSettingsModel::drawRoiNames() const
{
    return settingsstore::readBool(QStringLiteral("drawRoiNames"), true);
}

void AppSettingsModel::setDrawRoiNames(bool value)
{
    settingsstore::write(QStringLiteral("drawRoiNames"), value);
    emit drawRoiNamesChanged();
}

bool AppSettingsModel::drawRoiMaxMin() const
{
    return settingsstore::readBool(QStringLiteral("drawRoiMaxMin"), false);
}

void AppSettingsModel::setDrawRoiMaxMin(bool value)
{
    settingsstore::write(QStringLiteral("drawRoiMaxMin"), value);
    emit drawRoiMaxMinChanged();
}

bool AppSettingsModel::drawOnImageStat() const
{
    return settingsstore::readBool(QStringLiteral("drawOnImageStat"), true);
}

void AppSettingsModel::setDrawOnImageStat(bool value)
{
    settingsstore::write(QStringLiteral("drawOnImageStat"), value);
    emit drawOnImageStatChanged();
}

bool AppSettingsModel::serialTriggerEnabled() const
{
    return settingsstore::readBool(QStringLiteral("serialTriggerEnabled"), false);
}

void AppSettingsModel::setSerialTriggerEnabled(bool value)
{
    settingsstore::write(QStringLiteral("serialTriggerEnabled"), value);
    emit serialTriggerEnabledChanged();
}

QString AppSettingsModel::serialTriggerPort() const
{
    return settingsstore::readString(QStringLiteral("serialTriggerPort"), QString());
}

void AppSettingsModel::setSerialTriggerPort(const QString& value)
{
    settingsstore::write(QStringLiteral("serialTriggerPort"), value);
    emit serialTriggerPortChanged();
}

QString AppSettingsModel::wtrxOutputDirectory() const
{
    return settingsstore::readString(QStringLiteral("wtrxOutputDirectory"), documentsFolder());
}

void AppSettingsModel::setWtrxOutputDirectory(const QString& value)
{
    settingsstore::write(QStringLiteral("wtrxOutputDirectory"), value);
    emit wtrxOutputDirectoryChanged();
}

AppSettingsModel::QSettingPlaybackSliderDisplayUnit AppSettingsModel::sliderDisplayUnitDefault() const
{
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
    settingsstore::write(QStringLiteral("ivmRecInfoShowAsWhat"), 0);
    emit recInfoShowWhenRecBeginsChanged();
}

int AppSettingsModel::recInfoShowAsWhat() const
{
    return settingsstore::readInt(QStringLiteral("ivmRecInfoShowAsWhat"), 0, std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
}

void AppSettingsModel::setRecInfoShowAsWhat(int value)
{
    settingsstore::write(QStringLiteral("ivmRecInfoShowAsWhat"), value);
    emit recInfoShowAsWhatChanged();
}

bool AppSettingsModel::recInfoHideWhenRecEnds() const
{
    return settingsstore::readBool(QStringLiteral("ivmRecInfoHideWhenRecEnds"), true);
}

void AppSettingsModel::setRecInfoHideWhenRecEnds(bool value)
{
    settingsstore::write(QStringLiteral("ivmRecInfoHideWhenRecEnds"), value);
    emit recInfoHideWhenRecEndsChanged();
}

bool AppSettingsModel::userCalShowTutorial() const
{
    return settingsstore::readBool(QStringLiteral("userCalShowTutorial"), true);
}

void AppSettingsModel::setUserCalShowTutorial(bool value)
{
    settingsstore::write(QStringLiteral("userCalShowTutorial"), value);
    emit userCalShowTutorialChanged();
}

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

uint AppSettingsModel::roiLabelPixelSize() const
{
    return settingsstore::readUInt(QStringLiteral("roiDefaultLabelPixelSize"), 11u, 1u, 200u);
}

void AppSettingsModel::setRoiLabelPixelSize(uint value)
{
    settingsstore::write(QStringLiteral("roiDefaultLabelPixelSize"), value);
    emit roiLabelPixelSizeChanged();
}

int AppSettingsModel::defaultRoiLabelPosition() const
{
    return settingsstore::readInt(QStringLiteral("roiDefaultLabelPosition"), 0, 0, 7);
}

void AppSettingsModel::setDefaultRoiLabelPosition(int value)
{
    settingsstore::write(QStringLiteral("roiDefaultLabelPosition"), value);
    emit defaultRoiLabelPositionChanged();
}

int AppSettingsModel::defaultRoiOnImageStat() const
{
    return settingsstore::readInt(QStringLiteral("roiDefaultOnImageStat"), 0, 0, 14);
}

void AppSettingsModel::setDefaultRoiOnImageStat(int value)
{
    settingsstore::write(QStringLiteral("roiDefaultOnImageStat"), value);
    emit defaultRoiOnImageStatChanged();
}

bool AppSettingsModel::logVerbose() const
{
    return settingsstore::readBool(QStringLiteral("logVerbose"), false);
}

void AppSettingsModel::setLogVerbose(bool value)
{
    settingsstore::write(QStringLiteral("logVerbose"), value);
    zvk::logger().setVerbose(value);
    emit logVerboseChanged();
}

QString AppSettingsModel::videoRecordingDir() const
{
    return settingsstore::readString(QStringLiteral("dirVideoRecording"), documentsFolderUrl());
}

void AppSettingsModel::setVideoRecordingDir(const QString& value)
{
    settingsstore::write(QStringLiteral("dirVideoRecording"), value);
    emit videoRecordingDirChanged();
}

QString AppSettingsModel::snapshotRecordingDir() const
{
    return settingsstore::readString(QStringLiteral("dirSnapshotRecording"), documentsFolderUrl());
}

void AppSettingsModel::setSnapshotRecordingDir(const QString& value)
{
    settingsstore::write(QStringLiteral("dirSnapshotRecording"), value);
    emit snapshotRecordingDirChanged();
}

bool AppSettingsModel::enableCameraEmulators() const
{
    return settingsstore::readBool(QStringLiteral("enableCameraEmulators"), false);
}

void AppSettingsModel::setEnableCameraEmulators(bool value)
{
    settingsstore::write(QStringLiteral("enableCameraEmulators"), value);
    emit enableCameraEmulatorsChanged();
}

bool AppSettingsModel::enableWtrxEmulator() const
{
    return settingsstore::readBool(QStringLiteral("enableWtrxEmulator"), false);
}

void AppSettingsModel::setEnableWtrxEmulator(bool value)
{
    settingsstore::write(QStringLiteral("enableWtrxEmulator"), value);
    emit enableWtrxEmulatorChanged();
}

int AppSettingsModel::crashDumpType() const
{
    return settingsstore::readInt(QStringLiteral("crashDumpType"), 1, 0, 2);
}

void AppSettingsModel::setCrashDumpType(int value)
{
    settingsstore::write(QStringLiteral("crashDumpType"), value);
    emit crashDumpTypeChanged();
}

bool AppSettingsModel::overrideLanguage() const
{
    return settingsstore::readBool(QStringLiteral("overrideLanguage"), false);
}

void AppSettingsModel::setOverrideLanguage(bool value)
{
    settingsstore::write(QStringLiteral("overrideLanguage"), value);
    emit overrideLanguageChanged();
    emit overrideLanguageTsFileCodeChanged();
}

QString AppSettingsModel::overrideLanguageTsFileCode() const
{
    return settingsstore::readString(QStringLiteral("overrideLanguageTsFileCode"), QString());
}

void AppSettingsModel::setOverrideLanguageTsFileCode(const QString& value)
{
    settingsstore::write(QStringLiteral("overrideLanguageTsFileCode"), value);
    emit overrideLanguageTsFileCodeChanged();
}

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

QStringList AppSettingsModel::sliderDisplayUnitStringList() const
{
    return {tr("Frame"), tr("Relative Time"), tr("Absolute Time")};
}

QStringList AppSettingsModel::roiLabelPositionStringList() const
{
    const char* context = "ROI label position";
    return {tr("Top Left", context), tr("Top", context), tr("Top Right", context), tr("Left", context),
        tr("Right", context), tr("Bottom Left", context), tr("Bottom", context), tr("Bottom Right", context)};
}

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
    const char* context = "ROI on-image statistic";
    return {tr("None", context), tr("Value", context)};
}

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
    emit precisionChanged();
}

void AppSettingsModel::revertPrecisionChanges()
{
    m_countsPrecision.load();
    m_radiancePrecision.load();
    m_temperaturePrecision.load();
    m_functionPrecision.load();
    emit precisionChanged();
}

void AppSettingsModel::resetAllPrecisionToFactoryDefaults()
{
    for (AppSettingsPrecisionModel* family : {&m_countsPrecision, &m_radiancePrecision, &m_temperaturePrecision}) {
        family->resetToDefaults();
        family->load();
    }
    m_functionPrecision.resetToDefaults();
    m_functionPrecision.load();
    emit precisionChanged();
}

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
    const int count = std::clamp(settings.beginReadArray(QStringLiteral("recentlyUsedPalettes")), 0, kMostNames);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QVariant name = settings.value(QStringLiteral("internalName"));
        if (name.typeId() == QMetaType::QString)
            names.append(name.toString());
    }
    settings.endArray();
    return names;
}

void AppSettingsModel::declareQML()
{
    qmlRegisterType<AppSettingsModel>("com.vyra", 1, 0, "AppSettingsModel");
}

#include "moc_AppSettingsModel.cpp"
