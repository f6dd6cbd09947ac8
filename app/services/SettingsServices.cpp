/*
 * Reads and writes application settings through QSettings and registers the settings, update,
 * hotkey and sync models for QML. The settings getters go to the store on each call and the model
 * caches none of those values, so several AppSettingsModel objects agree on them, but only the
 * object whose setter ran emits the change. Some setters write and emit unconditionally; those for
 * ROI label position, statistic, opacity and size go through `storeChange`, which drops unusable
 * or unchanged values.
 */
#include "SettingsServices.h"

#include <QSettings>
#include <QtQml>

#include <algorithm>

namespace {

// The `declareQML` functions here share this URI and version 1.0, so one QML import covers their
// types. They have to run before QML that uses those types is loaded.
constexpr const char* kUri = "com.vyra";

QVariant readSetting(const char* key, const QVariant& fallback)
{
    // A default-built QSettings finds its store by the organisation and application names, which
    // must be set before the first call. The fallback applies only when the key is missing, not
    // when the stored value fails to convert. Objects on the same store in one process see each
    // other's writes at once.
    return QSettings().value(QLatin1String(key), fallback);
}

void writeSetting(const char* key, const QVariant& value)
{
    QSettings().setValue(QLatin1String(key), value);
}

// A stored whole number inside 0..last, else 0.
int storedIndex(const char* key, int last)
{
    // `ok` separates a real 0 from text that is no number, though both end as 0. With `last` 7, a
    // stored 7 is kept and a stored 9 reads as 0.
    bool ok = false;
    const int value = readSetting(key, 0).toInt(&ok);
    return ok && value >= 0 && value <= last ? value : 0;
}

// Stores a value that is usable and differs from the one in force; true when it did.
bool storeChange(const char* key, const QVariant& value, bool usable, bool unchanged)
{
    // The caller works out both flags before the call, so `unchanged` compares with what the
    // getter reports, not with the raw stored value. With 9 stored as label position the getter
    // says 0, so setting 0 writes nothing and the position still reads as 0.
    if (!usable || unchanged)
        return false;
    writeSetting(key, value);
    return true;
}

} // namespace

const QString PluginManager::dylibPrefix = QStringLiteral("lib");
const QString PluginManager::dylibSuffix = QStringLiteral(".so");

AppSettingsModel::AppSettingsModel(QObject* parent) : QObject(parent) {}

void AppSettingsModel::saveRecentlyUsedPalettes(const QStringList& names)
{
    QSettings settings;
    // Giving the size up front stores it even for an empty list, and it hides leftovers: after 3
    // names are saved over 5, the reader stops at 3.
    settings.beginWriteArray(QStringLiteral("recentlyUsedPalettes"), static_cast<int>(names.size()));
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
    // A missing array gives 0 and so an empty list. A stored size of 5000 is cut to 1024, and a
    // negative one skips the loop.
    const int count = std::min(settings.beginReadArray(QStringLiteral("recentlyUsedPalettes")), kMostNames);
    QStringList names;
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        // An element without the key adds an empty string, so the result has `count` entries.
        names.append(settings.value(QStringLiteral("internalName")).toString());
    }
    settings.endArray();
    return names;
}

int AppSettingsModel::loadWhichWorkspaceWhenOpeningApp() const
{
    // The number is returned as stored, without a range check, so callers can meet values outside
    // the enumeration.
    return readSetting("loadWhichWorkspaceWhenOpeningApp", int(LOAD_PREVIOUS_WORKSPACE)).toInt();
}

int AppSettingsModel::saveWorkspaceWhenClosing() const
{
    // The default holds only while the key is missing; stored text that is no number converts to
    // 0, which is `ASK_TO_SAVE_WORKSPACE`.
    return readSetting("saveWorkspaceWhenClosing", int(ALWAYS_SAVE_WORKSPACE)).toInt();
}

QString AppSettingsModel::workspaceFilename() const
{
    return readSetting("workspaceFilename", QString()).toString();
}

void AppSettingsModel::setWorkspaceFilename(const QString& url)
{
    // The write comes before the signal in this and the other setters, because a listener that
    // reads the property again goes to the store and must find the new value there.
    writeSetting("workspaceFilename", url);
    emit workspaceFilenameChanged();
}

bool AppSettingsModel::drawRoiNames() const
{
    // The numeric default 1 converts to true. A store that hands back text works too: "false", "0"
    // and an empty text convert to false, other text to true.
    return readSetting("drawRoiNames", 1).toBool();
}

void AppSettingsModel::setDrawRoiNames(bool draw)
{
    writeSetting("drawRoiNames", draw);
    emit drawRoiNamesChanged();
}

bool AppSettingsModel::drawRoiMaxMin() const
{
    return readSetting("drawRoiMaxMin", 0).toBool();
}

void AppSettingsModel::setDrawRoiMaxMin(bool draw)
{
    writeSetting("drawRoiMaxMin", draw);
    emit drawRoiMaxMinChanged();
}

bool AppSettingsModel::drawOnImageStat() const
{
    return readSetting("drawOnImageStat", 1).toBool();
}

void AppSettingsModel::setDrawOnImageStat(bool draw)
{
    writeSetting("drawOnImageStat", draw);
    emit drawOnImageStatChanged();
}

int AppSettingsModel::defaultRoiLabelPosition() const
{
    return storedIndex("roiDefaultLabelPosition", 7);
}

void AppSettingsModel::setDefaultRoiLabelPosition(int position)
{
    // These bounds must stay equal to the limit in the getter; a position accepted here but beyond
    // 7 there would read back as 0.
    if (storeChange("roiDefaultLabelPosition", position, position >= 0 && position <= 7,
            position == defaultRoiLabelPosition()))
        emit defaultRoiLabelPositionChanged();
}

int AppSettingsModel::defaultRoiOnImageStat() const
{
    return storedIndex("roiDefaultOnImageStat", 14);
}

void AppSettingsModel::setDefaultRoiOnImageStat(int statistic)
{
    // The same pairing as for the label position, with 14 as the shared upper limit.
    if (storeChange("roiDefaultOnImageStat", statistic, statistic >= 0 && statistic <= 14,
            statistic == defaultRoiOnImageStat()))
        emit defaultRoiOnImageStatChanged();
}

float AppSettingsModel::roiLabelOpacity() const
{
    bool ok = false;
    const float value = readSetting("roiLabelOpacity", 0.7).toFloat(&ok);
    // A stored NaN fails both comparisons and so also gives 0.7.
    return ok && value >= 0.1f && value <= 1.0f ? value : 0.7f;
}

void AppSettingsModel::setRoiLabelOpacity(float opacity)
{
    // An opacity outside the range, such as 1.5, is dropped without a signal and the former value
    // stays in force.
    if (storeChange("roiLabelOpacity", opacity, opacity >= 0.1f && opacity <= 1.0f, opacity == roiLabelOpacity()))
        emit roiLabelOpacityChanged();
}

uint AppSettingsModel::roiLabelPixelSize() const
{
    bool ok = false;
    const uint value = readSetting("roiDefaultLabelPixelSize", 11).toUInt(&ok);
    // 0 and 201 both read as 11, while 1 and 200 are kept. A negative number stored as text fails
    // the unsigned conversion and gives 11 too.
    return ok && value > 0 && value <= 200 ? value : 11u;
}

void AppSettingsModel::setRoiLabelPixelSize(uint size)
{
    if (storeChange("roiDefaultLabelPixelSize", size, size > 0 && size <= 200, size == roiLabelPixelSize()))
        emit roiLabelPixelSizeChanged();
}

int AppSettingsModel::saveSettingsToFiles() const
{
    return readSetting("saveSettingsToFiles", int(ASK_TO_SAVE_SETTINGS_TO_FILES)).toInt();
}

void AppSettingsModel::setSaveSettingsToFiles(int choice)
{
    // Stored without a range check and signalled even if the choice is the same as before.
    writeSetting("saveSettingsToFiles", choice);
    emit saveSettingsToFilesChanged();
}

int AppSettingsModel::saveSettingsToCamerasLocally() const
{
    return readSetting("saveSettingsToCamerasLocally", int(ALWAYS_SAVE_SETTINGS_TO_CAMERAS_LOCALLY)).toInt();
}

AppSettingsModel::QSettingPlaybackSliderDisplayUnit AppSettingsModel::sliderDisplayUnitDefault() const
{
    // Only 1 and 2 are cast; 0 and every other number, such as 7, take the last branch, so the
    // result is always a declared enumerator.
    const int unit = readSetting("ivmPlaybackSliderDisplayUnit", int(SLIDER_DISPLAY_FRAME)).toInt();
    return unit == SLIDER_DISPLAY_REL_TIME || unit == SLIDER_DISPLAY_ABS_TIME
        ? static_cast<QSettingPlaybackSliderDisplayUnit>(unit)
        : SLIDER_DISPLAY_FRAME;
}

bool AppSettingsModel::recInfoShowWhenRecBegins() const
{
    return readSetting("ivmRecInfoShowWhenRecBegins", true).toBool();
}

bool AppSettingsModel::recInfoHideWhenRecEnds() const
{
    return readSetting("ivmRecInfoHideWhenRecEnds", true).toBool();
}

void AppSettingsModel::setRecInfoShowWhenRecBegins(bool show)
{
    writeSetting("ivmRecInfoShowWhenRecBegins", show);
    emit recInfoShowWhenRecBeginsChanged();
}

void AppSettingsModel::setRecInfoHideWhenRecEnds(bool hide)
{
    writeSetting("ivmRecInfoHideWhenRecEnds", hide);
    emit recInfoHideWhenRecEndsChanged();
}

unsigned AppSettingsModel::getPrecisionForUnitTypeAndField(unsigned, unsigned) const
{
    // Both arguments are ignored, so the answer does not depend on the unit type or field.
    return 2;
}

void AppSettingsModel::declareQML()
{
    qmlRegisterType<AppSettingsModel>(kUri, 1, 0, "AppSettingsModel");
}

void AppSettingsPrecisionModel::declareQML()
{
    qmlRegisterType<AppSettingsPrecisionModel>(kUri, 1, 0, "AppSettingsPrecisionModel");
}

void AppSettingsFunctionPrecisionModel::declareQMLForContainedClasses()
{
    qmlRegisterType<AppSettingsFunctionPrecisionModel>(kUri, 1, 0, "AppSettingsFunctionPrecisionModel");
    // This type has no constructor callable without arguments, which `qmlRegisterType` would
    // require, so it can only be registered as uncreatable.
    qmlRegisterUncreatableType<FunctionResultPrecisionModel>(kUri, 1, 0, "FunctionResultPrecisionModel", QString());
}

void AppUpdateModel::declareQML()
{
    qmlRegisterType<AppUpdateModel>(kUri, 1, 0, "AppUpdateModel");
}

void AppVersionInfoModel::declareQML()
{
    qmlRegisterType<AppVersionInfoModel>(kUri, 1, 0, "AppVersionInfoModel");
}

void HotkeyModel::declareQML()
{
    qmlRegisterType<HotkeyModel>(kUri, 1, 0, "HotkeyModel");
}

bool HotkeyMediatorModel::handleHotkey(unsigned, unsigned)
{
    // False tells the caller that the key was not consumed; neither argument nor the backend
    // pointer is looked at.
    return false;
}

void HotkeyMediatorModel::declareQML()
{
    qmlRegisterType<HotkeyMediatorModel>(kUri, 1, 0, "HotkeyMediatorModel");
}

void CindraSyncModel::declareQML()
{
    // Registration also makes the `State` names reachable from QML, so `state` can be compared by
    // name instead of by number.
    qmlRegisterType<CindraSyncModel>(kUri, 1, 0, "CindraSyncModel");
}

#include "moc_SettingsServices.cpp"
