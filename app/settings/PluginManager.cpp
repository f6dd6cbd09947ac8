/*
 * Decides which camera libraries and GenTL producers are switched on, using allow and deny lists
 * of file-name patterns. The constructor reads the lists from the environment, finds the files and
 * builds one entry for each. Switching an entry calls back into the manager, which edits the lists
 * and then re-evaluates all entries of that kind; this ends because an entry ignores a value it
 * already has. Edits stay in memory until apply() writes them to the environment and the store,
 * and revert() starts again from the environment.
 */
#include "PluginManager.h"

#include "SettingsStore.h"
#include "toolkit/StoreAndNotify.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

const QString PluginManager::dylibPrefix = QStringLiteral("lib");
const QString PluginManager::dylibSuffix = QStringLiteral(".so");

namespace {

// Ties together the store key, the environment variable and the text used when that variable is
// unset, so that reading and writing a setting use the same names.
struct SListSetting {
    const char* key;
    const char* variable;
    const char* fallback;
};

// In the order the values are applied and copied at start.
constexpr SListSetting kPluginWhitelist{"zvkcamWhitelist", "ZVKCAM_WHITELIST", "*"};
constexpr SListSetting kPluginBlacklist{"zvkcamBlacklist", "ZVKCAM_BLACKLIST", ""};
constexpr SListSetting kCtiWhitelist{"zvkcamGenTLWhitelist", "ZVKCAM_GENTL_WHITELIST", "*"};
constexpr SListSetting kCtiBlacklist{"zvkcamGenTLBlacklist", "ZVKCAM_GENTL_BLACKLIST", ""};
constexpr SListSetting kSkipBuiltin{"zvkcamGenTLBlacklistSkipBuiltin", "ZVKCAM_GENTL_BLACKLIST_SKIP_BUILTIN", "0"};

QString fromEnvironment(const SListSetting& setting)
{
    // Set but empty is an empty list; only an unset variable gives the default.
    if (!qEnvironmentVariableIsSet(setting.variable))
        return QString::fromLatin1(setting.fallback);
    // The local 8-bit decoding mirrors toLocal8Bit() in apply(), so a value written there reads
    // back the same here.
    return QString::fromLocal8Bit(qgetenv(setting.variable));
}

void appendPattern(QString& list, const QString& fileName)
{
    // An empty list takes the name alone, because a leading separator would add an empty pattern.
    // Otherwise "a.cti" and "b.cti" become "a.cti|b.cti".
    list = list.isEmpty() ? fileName : list + QLatin1Char('|') + fileName;
}

// Drops every part of the list that matches the file name.
QString withoutMatches(const QString& list, const QString& fileName)
{
    // A matching wildcard goes as a whole. With the deny list "libzvkcamG*.so|x.so", enabling
    // zvkcamGEV leaves "x.so", which also frees zvkcamGenTL; the re-evaluation after each edit
    // brings such other entries up to date.
    QStringList kept;
    for (const QString& part : list.split(QLatin1Char('|'))) {
        if (!WildcardMatchSingle(part, fileName))
            kept.append(part);
    }
    return kept.join(QLatin1Char('|'));
}

// Makes the file pass both lists with the least editing: the name is added only when no allow
// pattern covers it, and the deny list is rewritten only when it matches.
void allow(QString& allowList, QString& denyList, const QString& fileName)
{
    if (!WildcardMatch(allowList, fileName))
        appendPattern(allowList, fileName);
    if (WildcardMatch(denyList, fileName))
        denyList = withoutMatches(denyList, fileName);
}

// Leaves the allow list alone, since a match in the deny list outweighs it. A name already covered
// by a pattern is not added again, so repeated calls do not lengthen the list.
void deny(QString& denyList, const QString& fileName)
{
    if (!WildcardMatch(denyList, fileName))
        appendPattern(denyList, fileName);
}

QString libraryFileName(const QString& plugin)
{
    return PluginManager::dylibPrefix + plugin + PluginManager::dylibSuffix;
}

} // namespace

bool WildcardMatchSingle(const QString& pattern, const QString& text)
{
    // The conversion anchors the expression at both ends. A pattern that becomes an invalid
    // expression matches nothing.
    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(pattern)).match(text).hasMatch();
}

bool WildcardMatch(const QString& patterns, const QString& text)
{
    // An empty list splits into one empty part, which matches only an empty name, so an empty
    // allow list admits no file and an empty deny list blocks none.
    for (const QString& part : patterns.split(QLatin1Char('|'))) {
        if (WildcardMatchSingle(part, text))
            return true;
    }
    return false;
}

bool qstrtob(const QString& text)
{
    for (const char* yes : {"true", "yes", "y", "t"}) {
        if (text.compare(QLatin1String(yes), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* no : {"false", "no", "n", "f"}) {
        if (text.compare(QLatin1String(no), Qt::CaseInsensitive) == 0)
            return false;
    }
    // Words are tried before numbers. "2" gives true, while "on" and the overflowing "3000000000"
    // fail the conversion and give false.
    bool ok = false;
    const int number = text.toInt(&ok, 10);
    return ok && number != 0;
}

// The manager must not be null, because setEnabled() calls it without a check. The initial state
// is taken as given and edits no list.
PluginEntry::PluginEntry(
    bool enabled, const QString& name, const QString& type, const QString& description, PluginManager* manager)
    : QObject(manager), m_manager(manager), m_enabled(enabled), m_name(name), m_type(type), m_description(description)
{
}

void PluginEntry::setEnabled(bool enabled)
{
    // The value is stored before the manager is called. Its re-evaluation comes back to this
    // method with the same value, and this early return then stops the recursion.
    if (!storeAndNotify(this, m_enabled, enabled, &PluginEntry::enabledChanged))
        return;
    if (enabled)
        m_manager->enablePlugin(m_name);
    else
        m_manager->disablePlugin(m_name);
}

// The bare file name is kept for matching against the producer lists, while the path is only
// converted to native separators. The blacklisted flag is fixed here and does not follow the skip
// setting.
GenTLCtiEntry::GenTLCtiEntry(bool enabled, bool blacklisted, const QString& path, PluginManager* manager)
    : QObject(manager), m_manager(manager), m_enabled(enabled), m_blacklisted(blacklisted),
      m_name(QFileInfo(path).fileName()), m_path(QDir::toNativeSeparators(path))
{
}

void GenTLCtiEntry::setEnabled(bool enabled)
{
    // Works as in PluginEntry: an unchanged value must return here, or checkCtisEnabled() and this
    // method would call each other without end.
    if (!storeAndNotify(this, m_enabled, enabled, &GenTLCtiEntry::enabledChanged))
        return;
    if (enabled)
        m_manager->enableCti(m_name);
    else
        m_manager->disableCti(m_name);
}

PluginManager::PluginManager(QObject* parent) : PluginManager(libraryFolder(), parent) {}

PluginManager::PluginManager(const QString& libraryFolder, QObject* parent)
    : QObject(parent), m_plugins(new OwningObjectListModel(this)), m_ctis(new OwningObjectListModel(this))
{
    // The lists must be read first, since the state of each entry created below is computed from
    // them.
    readEnvironment();
    const QStringList pluginNames = EnumPlugins(libraryFolder);
    const QStringList ctiPaths = EnumCtis();
    static constexpr struct {
        const char* name;
        const char* type;
        const char* description;
    } known[] = {
        {"zvkcamActiveSilicon", "Frame Grabber", "Active Silicon CameraLink frame grabbers"},
        {"zvkcamBitFlow", "Frame Grabber", "BitFlow CoaXPress frame grabbers"},
        {"zvkcamHalvane", "Frame Grabber", "Carrowind Brennic CameraLink frame grabbers"},
        {"zvkcamEuresysGenTL", "Frame Grabber", "Euresys CoaXPress frame grabbers"},
        {"zvkcamEuresysMultiCam", "Frame Grabber", "Euresys CameraLink (MultiCam) frame grabbers"},
        {"zvkcamEuresysGrablink", "Frame Grabber", "Euresys CameraLink (GenTL) frame grabbers"},
        {"zvkcamVYRARNDIS", "Frame Grabber", "Ethernet or Ethernet over USB (Control Only)"},
        {"zvkcamVYRARTSP", "Frame Grabber", "Real Time Streaming Protocol over Ethernet"},
        {"zvkcamVYRAUSB", "Frame Grabber", "USB Video Class for VYRA cameras"},
        {"zvkcamGenTL", "Frame Grabber",
            "Carrowind Brennic CoaXPress or other generic GenTL compatible frame grabbers"},
        {"zvkcamGEV", "Frame Grabber", "GigE Vision over Ethernet"},
        {"zvkcamWtrx", "Frame Grabber", "CamerLink or CoaXPress through a pWTRX"},
        {"zvkcamImperx", "Frame Grabber", "Imperx CameraLink frame grabbers"},
        {"zvkcamMatrox", "Frame Grabber", "Matrox CameraLink and CoaXPress frame grabbers"},
        {"zvkcamQmtGenTL", "Frame Grabber", "GigE Vision over Ethernet"},
        {"zvkcamSerial", "Frame Grabber", "Serial RS-232 (Control Only)"},
        {"zvkcamSiSo", "Frame Grabber", "Silicon Software CameraLink frame grabbers"},
        {"zvkcamTcpSerial", "Frame Grabber", "Serial over TCP/IP (Control Only)"},
        {"zvkcamUVC", "Frame Grabber", "Generic USB Video Class"},
        {"zvkcamOvix", "Camera Control", "KV9 cameras"},
        {"zvkcamMerrowin", "Camera Control", "Handheld and automation cameras"},
        {"zvkcamQVJ", "Camera Control", "Science cameras"},
        {"zvkcamShadlow", "Camera Control", "Visible cameras"},
        {"zvkcamTobrin", "Camera Control", "Tobrin camera core"},
        {"zvkcamQuarnel", "Camera Control", "Fixed mount gas finding and automation cameras"},
        {"zvkcamVentar", "Camera Control", "Legacy science cameras"},
    };
    // Has to be filled before the entries are created, because GetPluginInfo() searches it for
    // their type and description.
    for (const auto& plugin : known)
        m_knownPlugins.push_back({QString::fromLatin1(plugin.name), tr(plugin.type), tr(plugin.description)});
    for (const QString& name : pluginNames) {
        const PluginInfo info = GetPluginInfo(name);
        // The state goes in through the constructor and not through setEnabled(), so building the
        // entries leaves the lists as they were read.
        m_plugins->append(new PluginEntry(isPluginEnabled(name), name, info.type, info.description, this));
    }
    for (const QString& path : ctiPaths) {
        const QString fileName = QFileInfo(path).fileName();
        m_ctis->append(new GenTLCtiEntry(isCtiEnabled(fileName), isCtiBuiltinBlacklisted(fileName), path, this));
    }
}

void PluginManager::readEnvironment()
{
    m_whitelist = fromEnvironment(kPluginWhitelist);
    m_blacklist = fromEnvironment(kPluginBlacklist);
    m_ctiWhitelist = fromEnvironment(kCtiWhitelist);
    m_ctiBlacklist = fromEnvironment(kCtiBlacklist);
    m_skipBuiltin = qstrtob(fromEnvironment(kSkipBuiltin));
}

QString PluginManager::libraryFolder()
{
    // A program in /opt/app/bin gives /opt/app/lib. The application object must exist by then, as
    // its directory is asked for.
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QStringLiteral("/../lib"));
}

QStringList PluginManager::EnumPlugins(const QString& folder)
{
    QStringList names;
    const QStringList files = QDir(folder).entryList({QStringLiteral("libzvkcam*.so")}, QDir::Files, QDir::NoSort);
    for (const QString& file : files) {
        // These libraries share the name prefix but are left out of the plug-in list.
        if (WildcardMatchSingle(QStringLiteral("libzvkcamui*.so"), file) || file == QLatin1String("libzvkcam.so"))
            continue;
        // "libzvkcamGEV.so" is cut at the first dot and loses the three characters of dylibPrefix,
        // giving "zvkcamGEV"; libraryFileName() builds the file name again from that.
        names.append(file.section(QLatin1Char('.'), 0, 0).mid(3));
    }
    return names;
}

QStringList PluginManager::EnumCtis()
{
    QStringList paths;
    // An empty part, as between two adjacent colons, stands for the current directory. A folder
    // named twice has its producers listed twice.
    for (const QString& part : qEnvironmentVariable("GENICAM_GENTL64_PATH").split(QLatin1Char(':'))) {
        const QDir folder(part.isEmpty() ? QDir::currentPath() : part);
        const QFileInfoList files = folder.entryInfoList({QStringLiteral("*.cti")}, QDir::Files, QDir::NoSort);
        for (const QFileInfo& file : files)
            paths.append(file.absoluteFilePath());
    }
    return paths;
}

PluginManager::PluginInfo PluginManager::GetPluginInfo(const QString& name) const
{
    for (const PluginInfo& info : m_knownPlugins) {
        if (info.name == name)
            return info;
    }
    // A library outside the table is still listed, under its own name and with an empty
    // description.
    return {name, tr("Unknown"), QString()};
}

bool PluginManager::isPluginEnabled(const QString& name) const
{
    // The lists hold patterns for file names, so "zvkcamGEV" is tested as "libzvkcamGEV.so". A
    // file needs an allow match and no deny match.
    const QString file = libraryFileName(name);
    return WildcardMatch(m_whitelist, file) && !WildcardMatch(m_blacklist, file);
}

void PluginManager::enablePlugin(const QString& name)
{
    allow(m_whitelist, m_blacklist, libraryFileName(name));
    checkPluginsEnabled();
}

void PluginManager::disablePlugin(const QString& name)
{
    deny(m_blacklist, libraryFileName(name));
    checkPluginsEnabled();
}

void PluginManager::checkPluginsEnabled()
{
    // A copy: an entry whose state changes edits the lists and re-evaluates in turn.
    const QList<PluginEntry*> entries = m_plugins->toList<PluginEntry>();
    // Each state is computed when its entry's turn comes, so it takes in list edits caused by the
    // entries before it.
    for (PluginEntry* entry : entries)
        entry->setEnabled(isPluginEnabled(entry->name()));
}

bool PluginManager::isCtiEnabled(const QString& fileName) const
{
    if (!WildcardMatch(m_ctiWhitelist, fileName) || WildcardMatch(m_ctiBlacklist, fileName))
        return false;
    // The skip setting lifts only the built-in list; a producer refused by the editable lists has
    // already been turned down above.
    return m_skipBuiltin || !isCtiBuiltinBlacklisted(fileName);
}

void PluginManager::enableCti(const QString& fileName)
{
    allow(m_ctiWhitelist, m_ctiBlacklist, fileName);
    checkCtisEnabled();
}

void PluginManager::disableCti(const QString& fileName)
{
    deny(m_ctiBlacklist, fileName);
    checkCtisEnabled();
}

bool PluginManager::isCtiBuiltinBlacklisted(const QString& fileName)
{
    // These names and the last one must match as a whole, the two in between anywhere in the name,
    // all without regard to case. So "IOGTL.CTI" is caught, but "my_iogtl.cti" is not.
    for (const char* equal : {"coaxlink.cti", "gigelink.cti", "grablink.cti"}) {
        if (fileName.compare(QLatin1String(equal), Qt::CaseInsensitive) == 0)
            return true;
    }
    for (const char* part : {"VYRA_GenTL", "Gyrex"}) {
        if (fileName.contains(QLatin1String(part), Qt::CaseInsensitive))
            return true;
    }
    return fileName.compare(QLatin1String("iogtl.cti"), Qt::CaseInsensitive) == 0;
}

void PluginManager::checkCtisEnabled()
{
    // Works on a copy of the list for the same reason as checkPluginsEnabled().
    const QList<GenTLCtiEntry*> entries = m_ctis->toList<GenTLCtiEntry>();
    for (GenTLCtiEntry* entry : entries)
        entry->setEnabled(isCtiEnabled(entry->name()));
}

void PluginManager::setSkipBuiltinCtiBlacklist(bool skip)
{
    // Camera plug-ins do not depend on this setting, so only the producers are re-evaluated, and
    // only on a change.
    if (!storeAndNotify(this, m_skipBuiltin, skip, &PluginManager::skipBuiltinCtiBlacklistChanged))
        return;
    checkCtisEnabled();
}

void PluginManager::apply()
{
    // The environment is updated as well as the store because fromEnvironment() reads only the
    // former: a later revert() or a new manager starts from the values applied here.
    qputenv(kPluginWhitelist.variable, m_whitelist.toLocal8Bit());
    qputenv(kPluginBlacklist.variable, m_blacklist.toLocal8Bit());
    qputenv(kCtiWhitelist.variable, m_ctiWhitelist.toLocal8Bit());
    qputenv(kCtiBlacklist.variable, m_ctiBlacklist.toLocal8Bit());
    qputenv(kSkipBuiltin.variable, m_skipBuiltin ? "1" : "0");
    settingsstore::write(QLatin1String(kPluginWhitelist.key), m_whitelist);
    settingsstore::write(QLatin1String(kPluginBlacklist.key), m_blacklist);
    settingsstore::write(QLatin1String(kCtiWhitelist.key), m_ctiWhitelist);
    settingsstore::write(QLatin1String(kCtiBlacklist.key), m_ctiBlacklist);
    settingsstore::write(QLatin1String(kSkipBuiltin.key), m_skipBuiltin);
}

void PluginManager::revert()
{
    m_whitelist = fromEnvironment(kPluginWhitelist);
    m_blacklist = fromEnvironment(kPluginBlacklist);
    m_ctiWhitelist = fromEnvironment(kCtiWhitelist);
    m_ctiBlacklist = fromEnvironment(kCtiBlacklist);
    // The setter is used here, unlike in readEnvironment(), so that QML hears of a change. The
    // lists are assigned first because the setter re-evaluates the producers against them.
    setSkipBuiltinCtiBlacklist(qstrtob(fromEnvironment(kSkipBuiltin)));
    // Both calls are needed: the setter does not look at the plug-ins, and it skips the producers
    // when the setting is unchanged.
    checkPluginsEnabled();
    checkCtisEnabled();
}

void PluginManager::reset()
{
    m_whitelist = QStringLiteral("*");
    m_blacklist.clear();
    m_ctiWhitelist = QStringLiteral("*");
    m_ctiBlacklist.clear();
    setSkipBuiltinCtiBlacklist(false);
    checkPluginsEnabled();
    checkCtisEnabled();
    // Comes last, because the re-evaluation can still edit the lists through the entries. Unlike
    // revert(), a reset therefore takes effect in the environment and the store at once.
    apply();
}

#include "moc_PluginManager.cpp"
