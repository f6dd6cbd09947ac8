// The camera plug-in and GenTL producer lists: which files count, the allow and deny
// patterns (checked against Python's fnmatch), the edits the switches make, and apply,
// revert and reset reaching the environment (as a child process sees it) and the store.

#include "settings/PluginManager.h"

#include "SettingsTestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QProcess>
#include <QTemporaryDir>

namespace {

// Cleared before and after each test: the environment belongs to the whole process, so a value
// left by one test would decide what the next manager loads. A test that sets another variable
// needs it added here.
const char* const kVariables[] = {"ZVKCAM_WHITELIST", "ZVKCAM_BLACKLIST", "ZVKCAM_GENTL_WHITELIST",
    "ZVKCAM_GENTL_BLACKLIST", "ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "GENICAM_GENTL64_PATH"};

// The three folders are members, so they exist before the constructor body fills them and are
// removed after the destructor body. No manager is built here, which leaves each test free to set
// the environment first.
class PluginManagerTest : public settingstest::EmptyStore {
protected:
    PluginManagerTest()
    {
        for (const char* variable : kVariables)
            qunsetenv(variable);
        // Seven of these twelve names should be listed. The other five each miss the rule in one
        // way: nothing after the prefix, the two "ui" names, a foreign name and a hidden file.
        for (const char* file : {"libzvkcamGEV.so", "libzvkcamUVC.so", "libzvkcamEuresysGenTL.so",
                 "libzvkcamEuresysMultiCam.so", "libzvkcamEuresysGrablink.so", "libzvkcamNew.so", "libzvkcam.so",
                 "libzvkcamui.so", "libzvkcamuiOvix.so", "LIBZVKCAMQVJ.SO", "libother.so", ".libzvkcamHidden.so"})
            touch(libraries.path(), file);
        // A folder whose name fits the plug-in rule, to show that the name alone is not enough.
        QDir().mkpath(libraries.path() + "/libzvkcamFolder.so");
        touch(a.path(), "grablink.cti");
        touch(a.path(), "mine.cti");
        // The same name as in the first folder but in capitals, because the built-in deny list
        // ignores case for it. "xgrablink.cti" below ends in the denied name and must still pass,
        // as the whole name has to match.
        touch(b.path(), "GRABLINK.CTI");
        touch(b.path(), "my_vyra_gentl_x.cti");
        touch(b.path(), "xgrablink.cti");
        touch(b.path(), "notes.txt");
    }
    ~PluginManagerTest() override
    {
        for (const char* variable : kVariables)
            qunsetenv(variable);
    }
    // Creates an empty file, as only names matter here. ASSERT_TRUE returns from this helper
    // alone, not from its caller, but a failure recorded during the constructor keeps GoogleTest
    // from running the test body.
    static void touch(const QString& folder, const char* name)
    {
        QFile file(folder + "/" + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    // The manager takes its lists from the environment while it is being built, so variables have
    // to be set before this call. After replacing a manager, look its entries up again instead of
    // using pointers from the old one.
    std::unique_ptr<PluginManager> manager()
    {
        return std::make_unique<PluginManager>(libraries.path(), nullptr);
    }
    // Finds the first entry with exactly this display name, or gives nullptr. Entry has to be the
    // type the list holds: PluginEntry for plugins(), GenTLCtiEntry for ctis().
    template <typename Entry>
    static Entry* entry(ObjectListModel* list, const QString& name)
    {
        for (Entry* e : list->toList<Entry>()) {
            if (e->name() == name)
                return e;
        }
        return nullptr;
    }
    QTemporaryDir libraries;
    QTemporaryDir a;
    QTemporaryDir b;
};

TEST_F(PluginManagerTest, OnlyPluginLibrariesAndProducersAreListed)
{
    // The double colon leaves an empty part between the two folders, which stands for the working
    // directory.
    qputenv("GENICAM_GENTL64_PATH", (a.path() + "::" + b.path()).toLocal8Bit());
    QTemporaryDir working;
    const QString previous = QDir::currentPath();
    // The empty part is resolved while the manager is built, so the working directory is switched
    // just around that call and put back before the temporary folder goes away.
    QDir::setCurrent(working.path());
    touch(working.path(), "here.cti");
    auto plugins = manager();
    QDir::setCurrent(previous);

    QStringList names;
    for (PluginEntry* e : plugins->plugins()->toList<PluginEntry>())
        names.append(e->name());
    // Sorting takes the folder's listing order out of the comparison. Capitals sort before small
    // letters, so "ZVKCAMQVJ" comes first; it also shows that "LIB" and ".SO" are stripped in
    // either case while the rest keeps its spelling.
    names.sort();
    EXPECT_EQ(names, QStringList({"ZVKCAMQVJ", "zvkcamEuresysGenTL", "zvkcamEuresysGrablink", "zvkcamEuresysMultiCam",
                         "zvkcamGEV", "zvkcamNew", "zvkcamUVC"}));
    PluginEntry* gev = entry<PluginEntry>(plugins->plugins(), "zvkcamGEV");
    ASSERT_NE(gev, nullptr);
    EXPECT_EQ(gev->type(), "Frame Grabber");
    EXPECT_EQ(gev->description(), "GigE Vision over Ethernet");
    EXPECT_TRUE(gev->enabled());
    // A library missing from the table of known plug-ins is still listed, with type "Unknown" and
    // no description.
    PluginEntry* unknown = entry<PluginEntry>(plugins->plugins(), "zvkcamNew");
    EXPECT_EQ(unknown->type(), "Unknown");
    EXPECT_EQ(unknown->description(), QString());

    // /a, then the working directory for the empty part, then /b, each unsorted within.
    QStringList folders;
    for (GenTLCtiEntry* e : plugins->ctis()->toList<GenTLCtiEntry>())
        folders.append(QFileInfo(e->path()).absolutePath());
    // Two from the first folder, "here.cti" and three from the second make six; "notes.txt" is
    // left out. The check is fatal because the lines below index into the list.
    ASSERT_EQ(folders.size(), 6);
    EXPECT_EQ(folders.mid(0, 2), QStringList({a.path(), a.path()}));
    // Canonical paths on both sides, since the working directory may be reported with symbolic
    // links resolved and then differ in text from the temporary folder's path.
    EXPECT_EQ(QFileInfo(folders[2]).canonicalFilePath(), QFileInfo(working.path()).canonicalFilePath());
    EXPECT_EQ(folders.mid(3), QStringList({b.path(), b.path(), b.path()}));
    for (GenTLCtiEntry* e : plugins->ctis()->toList<GenTLCtiEntry>()) {
        SCOPED_TRACE(e->name().toStdString());
        // Three of the six producers are denied: both spellings of "grablink.cti" and the vyra
        // one.
        const bool builtIn = e->name().compare("grablink.cti", Qt::CaseInsensitive) == 0
            || e->name() == "my_vyra_gentl_x.cti";
        EXPECT_EQ(e->blacklisted(), builtIn);
        EXPECT_EQ(e->enabled(), !builtIn);
    }
}

TEST_F(PluginManagerTest, PatternsMatchWholeNamesAsFnmatchDoes)
{
    // Only pattern and name are given; the expected answers come from Python. For example,
    // "grablink" fails on "grablink.cti" because the match covers the whole name, and
    // "lib[!z]vkcam*" fails because the fourth letter is z.
    struct Case {
        const char* pattern;
        const char* name;
    } const cases[] = {
        {"*", "libzvkcamGEV.so"}, {"", ""}, {"", "libzvkcamGEV.so"}, {"libzvkcamE*.so", "libzvkcamEuresysGenTL.so"},
        {"libzvkcamE*.so", "libzvkcamGEV.so"}, {"LIBZVKCAMGEV.SO", "libzvkcamGEV.so"}, {"lib?vkcam*", "libzvkcamUVC.so"},
        {"lib[xyz]vkcam*", "libzvkcamUVC.so"}, {"lib[!z]vkcam*", "libzvkcamUVC.so"}, {"*.cti", "grablink.cti"},
        {"grablink", "grablink.cti"}, {"*link.cti", "xgrablink.cti"}, {"libzvkcam[GU]*.so", "libzvkcamGEV.so"},
    };
    QJsonArray pairs;
    for (const Case& c : cases)
        pairs.append(QJsonArray{c.pattern, c.name});
    // The pairs travel as one compact JSON argument. fnmatchcase takes the name first and the
    // pattern second, the reverse of WildcardMatchSingle, and does not adapt letter case to the
    // platform.
    const QJsonArray python = settingstest::pythonJson(R"(
import fnmatch, json, sys
print(json.dumps([fnmatch.fnmatchcase(name, pattern) for pattern, name in json.loads(sys.argv[1])]))
)", {QString::fromUtf8(QJsonDocument(pairs).toJson(QJsonDocument::Compact))}).array();
    // A shorter answer would put python[i] out of range in the loop.
    ASSERT_EQ(python.size(), int(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(WildcardMatchSingle(cases[i].pattern, cases[i].name), python[int(i)].toBool())
            << cases[i].pattern << " ~ " << cases[i].name;
    // A list is split at each bar and one matching part is enough: here the parts are "a.so", an
    // empty one and the name itself.
    EXPECT_TRUE(WildcardMatch("a.so||libzvkcamGEV.so", "libzvkcamGEV.so"));
    EXPECT_TRUE(WildcardMatch("a.so|", "")) << "an empty part matches only an empty name";

    for (const char* yes : {"TRUE", "Yes", "t", "y", "7", "-1"})
        EXPECT_TRUE(qstrtob(yes)) << yes;
    // "99999999999" does not fit a 32-bit int and "1.5" is no whole number, so both read as false
    // although neither is zero.
    for (const char* no : {"off", "", "0", "N", "f", "99999999999", "1.5"})
        EXPECT_FALSE(qstrtob(no)) << no;
}

TEST_F(PluginManagerTest, SwitchesEditTheListsAndReevaluateEveryEntry)
{
    auto plugins = manager();
    PluginEntry* gev = entry<PluginEntry>(plugins->plugins(), "zvkcamGEV");
    PluginEntry* uvc = entry<PluginEntry>(plugins->plugins(), "zvkcamUVC");
    // The list receives the file name, "libzvkcamGEV.so", not the display name, and later names
    // are added after a bar.
    gev->setEnabled(false);
    EXPECT_EQ(plugins->blacklist(), "libzvkcamGEV.so");
    uvc->setEnabled(false);
    EXPECT_EQ(plugins->blacklist(), "libzvkcamGEV.so|libzvkcamUVC.so");
    gev->setEnabled(true);
    EXPECT_EQ(plugins->blacklist(), "libzvkcamUVC.so");
    EXPECT_EQ(plugins->whitelist(), "*");

    // A wildcard deny pattern goes whole when one of its files is switched on.
    qputenv("ZVKCAM_BLACKLIST", "libzvkcamE*.so");
    plugins = manager();
    for (const char* name : {"zvkcamEuresysGenTL", "zvkcamEuresysMultiCam", "zvkcamEuresysGrablink"})
        EXPECT_FALSE(entry<PluginEntry>(plugins->plugins(), name)->enabled()) << name;
    entry<PluginEntry>(plugins->plugins(), "zvkcamEuresysMultiCam")->setEnabled(true);
    EXPECT_EQ(plugins->blacklist(), QString());
    // The two siblings were never switched themselves; they come back because an edit re-evaluates
    // all three against the now empty list.
    for (const char* name : {"zvkcamEuresysGenTL", "zvkcamEuresysMultiCam", "zvkcamEuresysGrablink"})
        EXPECT_TRUE(entry<PluginEntry>(plugins->plugins(), name)->enabled()) << name;

    // Set but empty allows nothing; letter case counts in patterns.
    qputenv("ZVKCAM_WHITELIST", "");
    qputenv("ZVKCAM_BLACKLIST", "LIBZVKCAMGEV.SO");
    plugins = manager();
    // UVC is not on the deny list, so the empty allow list alone turns it off. Left unset, the
    // allow list would be "*".
    EXPECT_FALSE(plugins->isPluginEnabled("zvkcamUVC"));
    qputenv("ZVKCAM_WHITELIST", "*");
    EXPECT_TRUE(manager()->isPluginEnabled("zvkcamGEV"));
}

TEST_F(PluginManagerTest, ABuiltInDeniedProducerNeedsTheIgnoreBoxAndASecondSwitch)
{
    qputenv("GENICAM_GENTL64_PATH", a.path().toLocal8Bit());
    auto plugins = manager();
    GenTLCtiEntry* grablink = entry<GenTLCtiEntry>(plugins->ctis(), "grablink.cti");
    ASSERT_NE(grablink, nullptr);
    EXPECT_FALSE(grablink->enabled());
    // The refused switch still has an effect: the name ends up in the user's own deny list, which
    // the next steps depend on.
    grablink->setEnabled(true);
    EXPECT_FALSE(grablink->enabled()) << "the built-in list still blocks it";
    EXPECT_EQ(plugins->ctiBlacklist(), "grablink.cti");
    plugins->setSkipBuiltinCtiBlacklist(true);
    // Ignoring the built-in list lifts one block only; the user's list still holds "grablink.cti"
    // until the second switch removes it.
    EXPECT_FALSE(grablink->enabled());
    grablink->setEnabled(true);
    EXPECT_TRUE(grablink->enabled());
    EXPECT_EQ(plugins->ctiBlacklist(), QString());
}

TEST_F(PluginManagerTest, ApplyRevertAndResetMoveTheListsBetweenEnvironmentAndStore)
{
    auto plugins = manager();
    entry<PluginEntry>(plugins->plugins(), "zvkcamGEV")->setEnabled(false);
    plugins->setSkipBuiltinCtiBlacklist(true);
    plugins->apply();
    QProcess env;
    // A child process inherits the real environment, so its output proves that apply reached it.
    // The newline in each expected text pins the end of the value: an empty deny list must be
    // exported as set but empty.
    env.start("env", {});
    ASSERT_TRUE(env.waitForFinished(30000));
    const QByteArray seen = env.readAllStandardOutput();
    EXPECT_TRUE(seen.contains("ZVKCAM_BLACKLIST=libzvkcamGEV.so\n"));
    EXPECT_TRUE(seen.contains("ZVKCAM_WHITELIST=*\n"));
    EXPECT_TRUE(seen.contains("ZVKCAM_GENTL_BLACKLIST=\n"));
    EXPECT_TRUE(seen.contains("ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN=1\n"));
    QSettings store;
    EXPECT_EQ(store.value("zvkcamBlacklist").toString(), "libzvkcamGEV.so");
    EXPECT_EQ(store.value("zvkcamGenTLWhitelist").toString(), "*");
    EXPECT_TRUE(store.value("zvkcamGenTLBlacklistSkipBuiltin").toBool());

    // An edit not applied is undone by revert, from the environment.
    entry<PluginEntry>(plugins->plugins(), "zvkcamUVC")->setEnabled(false);
    plugins->revert();
    EXPECT_EQ(plugins->blacklist(), "libzvkcamGEV.so");
    EXPECT_TRUE(entry<PluginEntry>(plugins->plugins(), "zvkcamUVC")->enabled());

    // Reset writes to the environment and the store by itself, with no apply after it.
    plugins->reset();
    EXPECT_EQ(qgetenv("ZVKCAM_BLACKLIST"), QByteArray());
    EXPECT_EQ(qgetenv("ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN"), QByteArray("0"));
    EXPECT_EQ(QSettings().value("zvkcamBlacklist").toString(), QString());
    // Revert reloads from the environment, so GEV would be denied again here if reset had changed
    // only the lists in memory.
    plugins->revert();
    EXPECT_TRUE(entry<PluginEntry>(plugins->plugins(), "zvkcamGEV")->enabled()) << "revert finds the reset values";
}

} // namespace
