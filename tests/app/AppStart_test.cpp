/*
 * Runs the start-up helpers against throwaway settings, and the built player as a child process.
 * The helper tests write INI files or paths in a temporary folder and compare the resulting
 * environment or returned text. The environment belongs to the whole process, so the camera
 * fixture unsets its variables before and after a test. The command-line tests go through
 * runPlayer, which strips the display variables, waits for the exit and hands back the exit code
 * and both output streams.
 */
#include "AppStart.h"
#include "OstrixApplication.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

const char* const kVariables[] = {"ZVKCAM_WHITELIST", "ZVKCAM_BLACKLIST", "ZVKCAM_GENTL_WHITELIST",
    "ZVKCAM_GENTL_BLACKLIST", "ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN"};

class CameraEnvironment : public testing::Test {
protected:
    // Unsets the variables rather than emptying them, because the tests tell an unset one from an
    // empty one. TearDown repeats the step so nothing reaches later tests or the child processes,
    // which inherit this environment.
    void SetUp() override
    {
        for (const char* variable : kVariables)
            qunsetenv(variable);
    }
    void TearDown() override { SetUp(); }
    QTemporaryDir folder;
};

TEST_F(CameraEnvironment, StoredListsBecomeVariablesAndMissingKeysLeaveThemAlone)
{
    qputenv("ZVKCAM_BLACKLIST", "set before");
    QSettings settings(folder.filePath("store.ini"), QSettings::IniFormat);
    settings.setValue("zvkcamWhitelist", "libzvkcamA.so;libzvkcamB.so");
    settings.setValue("zvkcamGenTLWhitelist", "/opt/cti/one.cti");
    // A key stored with an empty value still sets its variable, to empty, while the blacklist,
    // which has no key here, keeps its earlier value.
    settings.setValue("zvkcamGenTLBlacklist", "");
    applyCameraLayerEnvironment(settings);
    EXPECT_EQ(qgetenv("ZVKCAM_WHITELIST"), "libzvkcamA.so;libzvkcamB.so");
    EXPECT_EQ(qgetenv("ZVKCAM_BLACKLIST"), "set before");
    EXPECT_EQ(qgetenv("ZVKCAM_GENTL_WHITELIST"), "/opt/cti/one.cti");
    EXPECT_TRUE(qEnvironmentVariableIsSet("ZVKCAM_GENTL_BLACKLIST"));
    EXPECT_TRUE(qEnvironmentVariableIsEmpty("ZVKCAM_GENTL_BLACKLIST"));
    EXPECT_FALSE(qEnvironmentVariableIsSet("ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN"));
}

TEST_F(CameraEnvironment, TheSkipBuiltinFlagIsWrittenAsOneOrZero)
{
    struct Case {
        QVariant stored;
        const char* variable;
    };
    // Text forms stand beside real booleans because an INI file keeps values as text. The text
    // "false" has to give 0 although it is not empty.
    for (const Case& c : {Case{true, "1"}, Case{false, "0"}, Case{"true", "1"}, Case{"false", "0"}, Case{"0", "0"}, Case{1, "1"}}) {
        QSettings settings(folder.filePath("flag.ini"), QSettings::IniFormat);
        settings.setValue("zvkcamGenTLBlacklistSkipBuiltin", c.stored);
        applyCameraLayerEnvironment(settings);
        EXPECT_EQ(qgetenv("ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN"), c.variable) << c.stored.toString().toStdString();
    }
}

TEST(InterfaceLanguage, TheOverrideCountsOnlyWhenSwitchedOnAndNotEmpty)
{
    QTemporaryDir folder;
    struct Case {
        QVariant enabled;
        const char* code;
        bool overridden;
    };
    for (const Case& c : {Case{true, "de_DE", true}, Case{true, "", false}, Case{false, "de_DE", false},
             Case{QVariant(), "fr_FR", false}}) {
        QSettings settings(folder.filePath("language.ini"), QSettings::IniFormat);
        // The rows share one file, so without this the last row, which stores no switch, would
        // read the false left by the row before it.
        settings.clear();
        if (c.enabled.isValid())
            settings.setValue("overrideLanguage", c.enabled);
        settings.setValue("overrideLanguageTsFileCode", c.code);
        EXPECT_EQ(interfaceLanguageCode(settings), c.overridden ? QString(c.code) : QLocale::system().name());
    }
}

TEST(FileToOpen, AddressesPassExistingPathsBecomeUrlsOthersAreDropped)
{
    QTemporaryDir folder;
    const QString existing = folder.filePath("clip 1.seq");
    QFile(existing).open(QIODevice::WriteOnly);
    QDir(folder.path()).mkdir("sub");
    // Relative arguments resolve against the current directory, so "clip 1.seq" and "./sub/../clip
    // 1.seq" both name the file made above; sub exists so that the second path can be walked.
    QDir::setCurrent(folder.path());
    struct Case {
        QString argument;
        QString expected;
    };
    const Case cases[] = {
        {"wtrx://camera/7", "wtrx://camera/7"},
        {"mat://store", "mat://store"},
        {"WTRX://camera/7", QString()},
        {existing, QUrl::fromLocalFile(existing).toString()},
        {"clip 1.seq", QUrl::fromLocalFile(existing).toString()},
        {"./sub/../clip 1.seq", QUrl::fromLocalFile(existing).toString()},
        {folder.path(), QUrl::fromLocalFile(folder.path()).toString()},
        {"missing.seq", QString()},
        {"", QString()},
    };
    for (const Case& c : cases) {
        const QString result = OstrixApplication::fileToOpenFromArgument(c.argument);
        EXPECT_EQ(result, c.expected) << c.argument.toStdString();
        // QString compares a null and an empty string as equal, so this second check is what pins
        // a dropped argument to a null result.
        EXPECT_EQ(result.isNull(), c.expected.isNull()) << c.argument.toStdString();
    }
}

// The program itself, started without any display: help, version and errors must not
// need one.
struct PlayerRun {
    int exitCode;
    QString out;
    QString err;
};

PlayerRun runPlayer(const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove("DISPLAY");
    environment.remove("WAYLAND_DISPLAY");
    // The test main may set this to offscreen, and the child would inherit it, hiding a need for a
    // display.
    environment.remove("QT_QPA_PLATFORM");
    process.setProcessEnvironment(environment);
    process.start(VELMORA_PLAYER, arguments);
    EXPECT_TRUE(process.waitForFinished(60000));
    return {process.exitCode(), QString::fromLocal8Bit(process.readAllStandardOutput()),
        QString::fromLocal8Bit(process.readAllStandardError())};
}

TEST(CommandLine, VersionPrintsTheIdentityInEveryForm)
{
    for (const char* option : {"--version", "-version", "--ver", "-ver"}) {
        const PlayerRun run = runPlayer({option});
        EXPECT_EQ(run.exitCode, 0) << option;
        EXPECT_EQ(run.out.toStdString(), "Velmora Player 2024.7.1+11\n") << option;
    }
}

TEST(CommandLine, HelpListsTheOptionsInTheirOrder)
{
    const PlayerRun run = runPlayer({"--help"});
    EXPECT_EQ(run.exitCode, 0);
    const QStringList expected = {"-v, --verbose", "Enable verbose logging.", "--reset", "Reset all settings.",
        "--emu, --enable-emulators", "Enable camera emulators.", "--wtrxemu, --enable-wtrx-emulator",
        "Enable WTRX emulator.", "--aut, --enable-automation", "Enable minimal automation interface", "-h, --help",
        "--ver, --version", "Displays version information.", "file", "File to open."};
    // Searching on from the end of the last match checks the order as well as the presence. A miss
    // leaves the position alone, so the later entries are still checked.
    qsizetype at = 0;
    for (const QString& piece : expected) {
        const qsizetype found = run.out.indexOf(piece, at);
        EXPECT_GE(found, 0) << piece.toStdString() << "\n" << run.out.toStdString();
        if (found >= 0)
            at = found + piece.size();
    }
}

TEST(CommandLine, AnUnknownOptionFailsWithAMessage)
{
    // The last one is a known option given a value it does not take.
    for (const char* option : {"--bogus", "-x", "--verbose=3"}) {
        const PlayerRun run = runPlayer({option});
        EXPECT_EQ(run.exitCode, 1) << option;
        EXPECT_FALSE(run.err.trimmed().isEmpty()) << option;
    }
}

} // namespace
