// The application settings over the store: their defaults, what a stored value of the wrong
// type or out of range reads as, that setters write and say so on every call, the INI file
// as Python reads it, and the maintenance actions (log copy, full reset).

#include "settings/AppSettingsModel.h"

#include "SettingsTestSupport.h"
#include "zvk/Log.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>
#include <QVariant>

#include <cmath>

namespace {

using settingstest::EmptyStore;
using AppSettingsModelTest = EmptyStore;

// Every getter's answer, as text, for comparing a model with the defaults.
QStringList storedSettings(const AppSettingsModel& m)
{
    // A position in this list is the number that a failed comparison reports, so both sides of a
    // comparison must come from this function. Flags become "0" or "1" and the opacity becomes
    // text such as "0.7"; a NaN that got through would show as "nan" and differ from the default.
    // A getter that is not listed here is not compared.
    return {QString::number(m.checkForNewVersions()), QString::number(m.saveSettingsToFiles()),
        QString::number(m.saveSettingsToCamerasLocally()), QString::number(m.preferAtsFormat()),
        QString::number(m.loadWhichWorkspaceWhenOpeningApp()), QString::number(m.saveWorkspaceWhenClosing()),
        m.workspaceFilename(), QString::number(m.drawRoiNames()), QString::number(m.drawRoiMaxMin()),
        QString::number(m.drawOnImageStat()), QString::number(m.serialTriggerEnabled()), m.serialTriggerPort(),
        m.wtrxOutputDirectory(), QString::number(m.sliderDisplayUnitDefault()),
        QString::number(m.recInfoShowWhenRecBegins()), QString::number(m.recInfoHideWhenRecEnds()),
        QString::number(m.userCalShowTutorial()), QString::number(m.roiLabelOpacity()),
        QString::number(m.roiLabelPixelSize()), QString::number(m.defaultRoiLabelPosition()),
        QString::number(m.defaultRoiOnImageStat()), QString::number(m.logVerbose()), m.videoRecordingDir(),
        m.snapshotRecordingDir(), QString::number(m.enableCameraEmulators()),
        QString::number(m.enableWtrxEmulator()), QString::number(m.crashDumpType()),
        QString::number(m.overrideLanguage()), m.overrideLanguageTsFileCode()};
}

TEST_F(AppSettingsModelTest, AnEmptyStoreGivesEveryDefault)
{
    const AppSettingsModel settings;
    // The documents folder depends on the machine and the user, so the expected paths are built
    // from it here instead of being spelled out.
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    EXPECT_TRUE(settings.checkForNewVersions());
    EXPECT_EQ(settings.saveSettingsToFiles(), AppSettingsModel::ASK_TO_SAVE_SETTINGS_TO_FILES);
    EXPECT_EQ(settings.saveSettingsToCamerasLocally(), 1);
    EXPECT_TRUE(settings.preferAtsFormat());
    EXPECT_EQ(settings.loadWhichWorkspaceWhenOpeningApp(), 0);
    EXPECT_EQ(settings.saveWorkspaceWhenClosing(), 1);
    EXPECT_EQ(settings.workspaceFilename(), QString());
    EXPECT_TRUE(settings.drawRoiNames());
    EXPECT_FALSE(settings.drawRoiMaxMin());
    EXPECT_TRUE(settings.drawOnImageStat());
    EXPECT_FALSE(settings.serialTriggerEnabled());
    EXPECT_EQ(settings.wtrxOutputDirectory(), documents);
    EXPECT_EQ(settings.sliderDisplayUnitDefault(), AppSettingsModel::SLIDER_DISPLAY_FRAME);
    EXPECT_TRUE(settings.recInfoShowWhenRecBegins());
    EXPECT_TRUE(settings.recInfoHideWhenRecEnds());
    EXPECT_TRUE(settings.userCalShowTutorial());
    EXPECT_FLOAT_EQ(settings.roiLabelOpacity(), 0.7f);
    EXPECT_EQ(settings.roiLabelPixelSize(), 11u);
    EXPECT_EQ(settings.defaultRoiLabelPosition(), 0);
    EXPECT_EQ(settings.defaultRoiOnImageStat(), 0);
    EXPECT_FALSE(settings.logVerbose());
    EXPECT_EQ(settings.videoRecordingDir(), QUrl::fromLocalFile(documents).toDisplayString());
    EXPECT_EQ(settings.snapshotRecordingDir(), settings.videoRecordingDir());
    EXPECT_FALSE(settings.enableCameraEmulators());
    EXPECT_FALSE(settings.enableWtrxEmulator());
    EXPECT_EQ(settings.crashDumpType(), 1);
    EXPECT_FALSE(settings.overrideLanguage());
    EXPECT_FALSE(settings.showManufacturingSettings());
    EXPECT_EQ(settings.recordMemoryLimit(), 0.0);
    EXPECT_FALSE(settings.isWindows());
    // The language count and the index of en_US are pinned. A language added ahead of en_US moves
    // it from 7 to 8, and both lines then need the new numbers.
    EXPECT_EQ(settings.languageNames().size(), 22);
    EXPECT_EQ(settings.languageTsFileCodes().indexOf("en_US"), 7);
    // An empty override code selects no language.
    EXPECT_EQ(settings.languageTsFileCodes().indexOf(settings.overrideLanguageTsFileCode()), -1);
    // Eight positions make 0 to 7 the valid stored values, which is why 8 and 9 serve as
    // out-of-range values in the tests below. For the on-image statistic, 14 is accepted and 15 is
    // not.
    EXPECT_EQ(settings.roiLabelPositionStringList().size(), 8);
    EXPECT_EQ(settings.roiOnImageStatStringList().value(14), "Bottom Right Value");
    // A default-constructed QSettings opens the store named by the application's identity, the
    // same one the model uses, so a getter that wrote its default back would leave a key here.
    EXPECT_TRUE(QSettings().allKeys().isEmpty()) << "reading writes nothing";
}

// Setters neither compare with the old value nor check the range. Validation belongs to the
// getters, so a bad value can sit in the store while readers see the default.
TEST_F(AppSettingsModelTest, SettersWriteAndSignalOnEveryCall)
{
    AppSettingsModel settings;
    QSignalSpy position(&settings, &AppSettingsModel::defaultRoiLabelPositionChanged);
    QSignalSpy names(&settings, &AppSettingsModel::drawRoiNamesChanged);
    QSignalSpy language(&settings, &AppSettingsModel::overrideLanguageChanged);
    QSignalSpy code(&settings, &AppSettingsModel::overrideLanguageTsFileCodeChanged);
    settings.setDefaultRoiLabelPosition(6);
    settings.setDefaultRoiLabelPosition(6);
    EXPECT_EQ(position.count(), 2);
    settings.setDrawRoiNames(true);
    EXPECT_EQ(names.count(), 1);
    EXPECT_TRUE(QSettings().contains("drawRoiNames")) << "a value equal to the default is written too";
    settings.setOverrideLanguage(true);
    // One call to setOverrideLanguage raises both signals, so whatever is bound to the language
    // code is refreshed when the override is switched on, although the code itself was not set.
    EXPECT_EQ(language.count(), 1);
    EXPECT_EQ(code.count(), 1);
    settings.setRoiLabelOpacity(0.4f);
    settings.setDefaultRoiOnImageStat(14);
    settings.setRoiLabelPixelSize(18);
    settings.setSliderDisplayUnitDefault(AppSettingsModel::SLIDER_DISPLAY_ABS_TIME);
    settings.setRecInfoShowWhenRecBegins(false);
    // The key differs from the getter's name. Renaming it would make existing stores fall back to
    // the default.
    EXPECT_EQ(QSettings().value("ivmRecInfoShowAsWhat").toInt(), 0);

    // Another instance reads them from the store.
    const AppSettingsModel again;
    // No sync is needed before this instance reads: QSettings objects on the same store within one
    // process see each other's changes at once.
    EXPECT_EQ(again.defaultRoiLabelPosition(), 6);
    EXPECT_EQ(again.defaultRoiOnImageStat(), 14);
    EXPECT_FLOAT_EQ(again.roiLabelOpacity(), 0.4f);
    EXPECT_EQ(again.roiLabelPixelSize(), 18u);
    EXPECT_EQ(again.sliderDisplayUnitDefault(), AppSettingsModel::SLIDER_DISPLAY_ABS_TIME);
    EXPECT_FALSE(again.recInfoShowWhenRecBegins());

    // A value out of range is written as asked, and reads as the default.
    settings.setDefaultRoiLabelPosition(9);
    // The two earlier calls and this one make three signals. The 9 lies beyond the last position,
    // 7, so the getter answers 0 and not the 6 stored before it.
    EXPECT_EQ(position.count(), 3);
    EXPECT_EQ(settings.defaultRoiLabelPosition(), 0);
}

TEST_F(AppSettingsModelTest, TheCachedFlagAndTheMemoryLimitSignalOnlyChanges)
{
    AppSettingsModel settings;
    QSignalSpy flag(&settings, &AppSettingsModel::showManufacturingSettingsChanged);
    // False is already the cached value, so this call neither signals nor creates a key, unlike
    // the setters of the previous test.
    settings.setShowManufacturingSettings(false);
    EXPECT_EQ(flag.count(), 0);
    EXPECT_FALSE(QSettings().contains("showManufacturingSettings"));
    settings.setShowManufacturingSettings(true);
    EXPECT_EQ(flag.count(), 1);
    // The temporary model starts with nothing cached, so its true can only have come from the
    // store.
    EXPECT_TRUE(AppSettingsModel().showManufacturingSettings());

    QSignalSpy limit(&settings, &AppSettingsModel::recordMemoryLimitChanged);
    settings.setRecordMemoryLimit(3.5);
    settings.setRecordMemoryLimit(3.5);
    settings.setRecordMemoryLimit(std::nan(""));
    settings.setRecordMemoryLimit(std::nan(""));
    // The limit starts at 0.0. Setting 3.5 is the first change, the second 3.5 is none, the NaN is
    // the second change and the repeated NaN the third, because NaN compares unequal even to
    // itself.
    EXPECT_EQ(limit.count(), 3) << "a NaN on either side is a change";
    EXPECT_FALSE(QSettings().contains("recordMemoryLimit"));
}

TEST_F(AppSettingsModelTest, StoredValuesOfTheWrongTypeOrOutOfRangeReadAsDefaults)
{
    // Files as a user's editor or a broken disk might leave them.
    const char* const corrupted[] = {
        "[General]\ndrawRoiNames=banana\ndrawRoiMaxMin=maybe\ndrawOnImageStat=@Invalid()\n",
        "[General]\ndrawRoiNames=\"a, b\"\ndrawRoiMaxMin=1, 2\nroiLabelOpacity=nan\nroiDefaultLabelPixelSize=-3\n",
        "[General]\nroiLabelOpacity=1.5\nroiDefaultLabelPixelSize=100000\nroiDefaultLabelPosition=8\n"
        "roiDefaultOnImageStat=15\n",
        "[General]\nroiLabelOpacity=inf\nroiDefaultLabelPosition=left\nroiDefaultOnImageStat=-1\n"
        "saveSettingsToFiles=7\nsaveSettingsToCamerasLocally=-1\n",
        "[General]\nloadWhichWorkspaceWhenOpeningApp=3\nsaveWorkspaceWhenClosing=2.5\n"
        "ivmPlaybackSliderDisplayUnit=99999999999999\ncrashDumpType=x\ncheckForNewVersions=no way\n",
        "[General]\nworkspaceFilename=a, b, c\nwtrxOutputDirectory=@ByteArray(\\0\\x1)\npreferAtsFormat=2x\n",
        "[General]\nlogVerbose=@Variant(\\0\\0\\0\\x7f\\0\\0\\0\\x1)\nuserCalShowTutorial=\n"
        "ivmRecInfoHideWhenRecEnds=0x1\n",
        "garbage without a section\n\x01\x02\xff\n=\n[General\ndrawRoiNames\n",
    };
    // The reference has to be taken while the store is still empty, before the loop writes its
    // first file.
    const QStringList defaults = storedSettings(AppSettingsModel());
    for (const char* text : corrupted) {
        SCOPED_TRACE(text);
        // The file must be in place before the model is constructed, since some values, such as
        // the manufacturing flag, are cached by the model.
        settingstest::writeStoreFile(text);
        const AppSettingsModel settings;
        // Plain QVariant conversion would not pass here. The text "maybe" converts to true, but
        // drawRoiMaxMin defaults to false, so unknown words have to be rejected. QSettings also
        // splits an unquoted "a, b, c" into a string list, which must read as the empty default
        // file name and not as its first part.
        const QStringList read = storedSettings(settings);
        for (int i = 0; i < defaults.size(); ++i)
            EXPECT_EQ(read.value(i), defaults.value(i)) << "getter " << i;
        // The palettes are an array in a group of their own, outside the compared list, so they
        // are checked separately.
        EXPECT_TRUE(settings.loadRecentlyUsedPalettes().isEmpty());
    }
    // What a stored 0 or false means is the same.
    for (const char* text : {"[General]\ndrawRoiNames=0\n", "[General]\ndrawRoiNames=false\n",
             "[General]\ndrawRoiNames=FALSE\n"}) {
        settingstest::writeStoreFile(text);
        // The default is true, so a false answer proves that the stored text was understood, in
        // capitals as well.
        EXPECT_FALSE(AppSettingsModel().drawRoiNames()) << text;
    }
}

TEST_F(AppSettingsModelTest, PythonReadsTheStoreTheModelWrote)
{
    AppSettingsModel settings;
    settings.setCheckForNewVersions(false);
    settings.setSaveSettingsToFiles(2);
    settings.setWorkspaceFilename("file:///home/user/a, b.qzrwsp");
    settings.setRoiLabelOpacity(0.5f);
    settings.setRoiLabelPixelSize(14);
    settings.saveRecentlyUsedPalettes({"Ironbow", "Lava", "Arctic"});
    // A precision at its default leaves no key; one that differs is written.
    settings.radiancePrecisionModel()->setStatsMean(3);
    settings.temperaturePrecisionModel()->setStatsMean(1);
    settings.commitPrecisionChanges();
    // Python is another process and sees only what is on disk. Syncing this instance also writes
    // out the model's pending changes, because QSettings objects on one file share them.
    QSettings().sync();

    // By default configparser lowers the case of keys and expands percent signs in values. Setting
    // optionxform to str and interpolation to None turns both off, so keys and values arrive as
    // they stand in the file.
    const QJsonObject ini = settingstest::pythonJson(R"(
import configparser, json, sys
parser = configparser.ConfigParser(interpolation=None)
parser.optionxform = str
parser.read(sys.argv[1], encoding="utf-8")
print(json.dumps({section: dict(parser[section]) for section in parser.sections()}))
)", {settingstest::storeFile()}).object();
    const QJsonObject general = ini.value("General").toObject();
    EXPECT_EQ(general.value("checkForNewVersions").toString(), "false");
    EXPECT_EQ(general.value("saveSettingsToFiles").toString(), "2");
    EXPECT_EQ(general.value("roiLabelOpacity").toString(), "0.5");
    EXPECT_EQ(general.value("roiDefaultLabelPixelSize").toString(), "14");
    EXPECT_EQ(general.value("temperatureStatsMean").toString(), "1");
    EXPECT_FALSE(general.contains("radianceStatsMean"));
    // QSettings puts quotes around a value that contains a comma, and configparser keeps them, so
    // the test looks for the name inside the value instead of comparing the whole.
    EXPECT_TRUE(general.value("workspaceFilename").toString().contains("a, b.qzrwsp"));
    // QSettings writes an array as a size key plus entries counted from 1, and turns the slash in
    // a key into a backslash. The third palette is therefore under 3\internalName.
    const QJsonObject palettes = ini.value("recentlyUsedPalettes").toObject();
    EXPECT_EQ(palettes.value("size").toString(), "3");
    EXPECT_EQ(palettes.value("1\\internalName").toString(), "Ironbow");
    EXPECT_EQ(palettes.value("3\\internalName").toString(), "Arctic");

    // A shorter list replaces the longer one whole.
    settings.saveRecentlyUsedPalettes({"Lava"});
    EXPECT_EQ(AppSettingsModel().loadRecentlyUsedPalettes(), QStringList{"Lava"});
    EXPECT_EQ(AppSettingsModel().workspaceFilename(), "file:///home/user/a, b.qzrwsp");
}

TEST_F(AppSettingsModelTest, SavingTheLogReplacesTheChosenFileOnlyWhenTheCopyIsComplete)
{
    QTemporaryDir folder;
    // The log is placed in the temporary folder too, so the file count at the end covers the
    // source as well as the target.
    ASSERT_TRUE(zvk::logger().SetFile((folder.path() + "/Ostrix.log").toStdString()));
    zvk::logger().WriteLine("a line of the log");
    const QString target = folder.path() + "/saved.log";
    QFile old(target);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly));
    old.write("what was there before");
    old.close();

    AppSettingsModel settings;
    EXPECT_TRUE(settings.saveLog(QUrl::fromLocalFile(target).toString()));
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_TRUE(saved.readAll().contains("a line of the log")) << "the confirmed overwrite replaces the file";

    // A folder that does not exist: refused, and nothing else is touched.
    EXPECT_FALSE(settings.saveLog(QUrl::fromLocalFile(folder.path() + "/no/such/folder/x.log").toString()));
    // The two files are Ostrix.log and saved.log. A partial copy or temporary file left behind by
    // either save would make it three.
    EXPECT_EQ(QDir(folder.path()).entryList(QDir::Files).size(), 2);
}

TEST_F(AppSettingsModelTest, ResettingRemovesTheStoreAndOnlyTheApplicationsOwnFolder)
{
    const QString own = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    // A file inside a subfolder makes the removal recursive: a plain rmdir fails on a folder that
    // is not empty.
    ASSERT_TRUE(QDir().mkpath(own + "/corrections"));
    QFile kept(own + "/corrections/user.cal");
    ASSERT_TRUE(kept.open(QIODevice::WriteOnly));
    kept.close();
    AppSettingsModel settings;
    settings.setShowManufacturingSettings(true);
    settings.setDrawRoiMaxMin(true);
    EXPECT_TRUE(settings.resetAllSettings());
    EXPECT_TRUE(QSettings().allKeys().isEmpty());
    EXPECT_FALSE(QFileInfo::exists(own));
    // The store is empty by now, so this true comes from the model's memory. A model constructed
    // after the reset would start from the default.
    EXPECT_TRUE(settings.showManufacturingSettings()) << "the running model keeps its cached flag";

    // Locations that are not the application's own folder are refused and left alone.
    QTemporaryDir other;
    ASSERT_TRUE(QDir().mkpath(other.path() + "/keep"));
    const QString parent = QFileInfo(own).absolutePath();
    // The relative path ends in the application's name, so a matching last part alone must not be
    // enough. The parent is the nearest miss, one level above the accepted folder. Home and the
    // root are real paths on the machine that runs the test, so a loosened check in
    // removeApplicationDataFolder would act on them.
    for (const QString& location : {QString(), QStringLiteral("relative/") + QCoreApplication::applicationName(),
             other.path(), QDir::homePath(), QStringLiteral("/"), parent}) {
        SCOPED_TRACE(location.toStdString());
        EXPECT_FALSE(removeApplicationDataFolder(location));
    }
    EXPECT_TRUE(QFileInfo::exists(other.path() + "/keep"));
    // Qt takes an empty path as the current directory, so the empty location must be refused
    // before a QDir is built from it and removed.
    EXPECT_TRUE(QDir::current().exists());
}

} // namespace
