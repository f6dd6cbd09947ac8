// The version records' texts and order, a published version's lists and addresses, and the
// cloud-sync client's state on this platform.

#include "settings/AppVersionModels.h"
#include "settings/CindraSyncModel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// Covers both numbering styles. With year 2024 and month 7 the text is "2024.07.1", the month
// padded to two digits; with year and month 0 it is plain "1.2.3". The patch is never padded, and
// build 0 still gets a text.
TEST(AppVersionNumberModel, TextsFollowTheNumbering)
{
    struct Case {
        int year, month, major, minor, patch, build;
        const char* version;
        const char* build_text;
    } const cases[] = {
        {2024, 7, 2024, 7, 1, 11, "2024.07.1", "Build 11"},
        {0, 0, 1, 2, 3, 0, "1.2.3", "Build 0"},
        {2025, 12, 2025, 12, 0, 4, "2025.12.0", "Build 4"},
        {0, 0, 3, 4, 5, 6, "3.4.5", "Build 6"},
    };
    for (const Case& c : cases) {
        const AppVersionNumberModel number(c.year, c.month, c.major, c.minor, c.patch, c.build);
        EXPECT_EQ(number.versionText(), c.version);
        EXPECT_EQ(number.buildText(), c.build_text);
    }
    // A default-constructed record is all zeros and follows the plain style.
    const AppVersionNumberModel none;
    EXPECT_EQ(none.versionText(), "0.0.0");
    EXPECT_EQ(none.buildText(), "Build 0");
}

TEST(AppVersionNumberModel, ComparisonTakesMajorMinorPatchAndBuildOnly)
{
    // Every row below is compared with 2024.7.1 build 11. The parts count from major down to
    // build: patch 2 with build 0 is newer than patch 1 with build 11, and 2023.12.9 build 99 is
    // older because its major number is lower. The 1999 row differs only in year and month and
    // compares as equal.
    const AppVersionNumberModel installed(2024, 7, 2024, 7, 1, 11);
    struct Case {
        int year, month, major, minor, patch, build;
        int expected; // the installed version against this one
    } const cases[] = {
        {2024, 7, 2024, 7, 1, 12, -1},
        {2024, 7, 2024, 7, 1, 11, 0},
        {1999, 1, 2024, 7, 1, 11, 0},
        {2024, 7, 2024, 7, 1, 10, 1},
        {2024, 7, 2024, 7, 2, 0, -1},
        {2024, 10, 2024, 10, 0, 0, -1},
        {2023, 12, 2023, 12, 9, 99, 1},
    };
    for (const Case& c : cases) {
        const AppVersionNumberModel other(c.year, c.month, c.major, c.minor, c.patch, c.build);
        EXPECT_EQ(installed.compareTo(&other), c.expected) << other.versionText().toStdString();
        // Swapping the two sides must flip the sign, which is what keeps a sort by this comparison
        // consistent. Equal versions give 0 both ways.
        EXPECT_EQ(other.compareTo(&installed), -c.expected) << other.versionText().toStdString();
    }
}

TEST(AppVersionNumberModel, SettersSignalChangesAndTheBuildStaysOutOfTheText)
{
    AppVersionNumberModel number;
    QSignalSpy text(&number, &AppVersionNumberModel::versionTextChanged);
    QSignalSpy build(&number, &AppVersionNumberModel::buildNumChanged);
    number.setPatchNum(4);
    // Setting the same value again must stay silent, so the text spy counts one change for two
    // calls. The build number has its own signal and does not raise the text signal, as
    // versionText() leaves it out.
    number.setPatchNum(4);
    number.setBuildNum(9);
    EXPECT_EQ(text.count(), 1);
    EXPECT_EQ(build.count(), 1);
}

TEST(AppVersionInfoModel, ListsKeepOrderAndAddressesAreThoseOfThisPlatform)
{
    AppVersionInfoModel version;
    version.addFeature("Faster");
    // The repeated text is deliberate: the list must hold it twice and not treat its entries as a
    // set.
    version.addFeature("Faster");
    version.addBugFix("Fixed");
    EXPECT_EQ(version.featureStringList(), QStringList({"Faster", "Faster"}));
    EXPECT_EQ(version.bugFixStringList(), QStringList{"Fixed"});
    EXPECT_EQ(version.publishDateString(), QString());
    QSignalSpy date(&version, &AppVersionInfoModel::publishDateChanged);
    version.setPublishDate(QDate(2024, 11, 4));
    version.setPublishDate(QDate(2024, 11, 4));
    // Unlike the number setters, setPublishDate() signals on each call, even when the date is the
    // same.
    EXPECT_EQ(date.count(), 2);
    EXPECT_FALSE(version.publishDateString().isEmpty());

    version.setWindowsFileUrl(QUrl("https://example.invalid/a.exe"));
    // The space in the name matters for the clipboard check further down, where it must come out
    // encoded.
    version.setLinuxFileUrl(QUrl("https://example.invalid/a b.deb"));
    version.setLinuxPlayerFileUrl(QUrl("https://example.invalid/player.deb"));
    version.setWindowsPlayerMsiFileUrl(QUrl("https://example.invalid/p.msi"));
    EXPECT_EQ(version.currentOSFileUrl(), QUrl("https://example.invalid/a b.deb"));
    EXPECT_EQ(version.currentOSPlayerFileUrl(), QUrl("https://example.invalid/player.deb"));
    // Only a Windows player installer was set. On Linux it must not be offered, so the address
    // stays empty and there is no choice between two kinds of player download.
    EXPECT_TRUE(version.currentOSPlayerInstallerFileUrl().isEmpty());
    EXPECT_FALSE(version.playerHasBothInstallAndExeOptions());

    QClipboard* clipboard = QGuiApplication::clipboard();
    version.copyCurrentOSFileUrlToClipboard();
    // The address is copied in its encoded form, "a%20b.deb", so it pastes as one unbroken
    // address.
    EXPECT_EQ(clipboard->text(), "https://example.invalid/a%20b.deb");
    version.copyCurrentOSPlayerInstallerFileUrlToClipboard();
    // The clipboard still held the previous address, so the empty text shows that copying an empty
    // address overwrites the content and does not leave the old one.
    EXPECT_EQ(clipboard->text(), QString());
}

TEST(CindraSyncModel, TheClientIsNotAvailableHereWhateverTheEnvironmentSays)
{
    // Both variables are set before the model is made, so a constructor that acted on them would
    // show it in the checks below.
    qputenv(CindraSyncModel::kPathVariable, "/opt/sync");
    qputenv(CindraSyncModel::kRootFolderVariable, "/home/user/Sync");
    CindraSyncModel sync;
    EXPECT_EQ(sync.state(), CindraSyncModel::VCSY_OS_NOT_SUPPORTED);
    EXPECT_EQ(sync.stateAsLongMessageTranslated(), "VYRA Cindra Sync is currently only available for Windows");
    EXPECT_EQ(sync.stateAsShortMessageInEnglish(), "Operating System Not Supported");
    EXPECT_TRUE(sync.directoryPath().isEmpty());
    EXPECT_TRUE(sync.directoryUrl().isEmpty());
    // The environment belongs to the whole process; left set, the variables would reach tests that
    // run later.
    qunsetenv(CindraSyncModel::kPathVariable);
    qunsetenv(CindraSyncModel::kRootFolderVariable);

    QSignalSpy state(&sync, &CindraSyncModel::stateChanged);
    // The model is already in this state, so setting it again emits nothing.
    sync.setState(CindraSyncModel::VCSY_OS_NOT_SUPPORTED);
    EXPECT_EQ(state.count(), 0);
    // The path is stored at once, but directoryUrl() stays empty until the state is
    // VCSY_INSTALLED_AND_CONFIGURED. Both the path and that state are needed for an address.
    sync.setDirectoryPath("/home/user/Sync");
    sync.setState(CindraSyncModel::VCSY_INSTALLED_BUT_NO_CONFIG);
    EXPECT_TRUE(sync.directoryUrl().isEmpty()) << "a folder counts only when configured";
    sync.setState(CindraSyncModel::VCSY_INSTALLED_AND_CONFIGURED);
    EXPECT_EQ(sync.directoryUrl(), QUrl::fromLocalFile("/home/user/Sync"));
    // The cast passes the bare number 1 as a state. Its message must be the unknown-status text
    // and not an empty one.
    sync.setState(static_cast<CindraSyncModel::CindraSyncStateEnum>(1));
    EXPECT_EQ(sync.stateAsShortMessageInEnglish(), "VYRA Cindra Sync status is unknown");
}

} // namespace
