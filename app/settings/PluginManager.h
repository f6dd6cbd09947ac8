#pragma once
/// \file
/// The camera plug-in and GenTL producer lists of the "Plugins" settings page: which files
/// the camera layer would load, each switched on or off through allow and deny lists of
/// file-name patterns that reach the layer through environment variables and the store.

#include "toolkit/ObjectListModel.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <vector>

class PluginManager;

/// One camera plug-in library ("lib" + name + ".so"). Writing `enabled` asks the manager to
/// edit its lists. GUI thread only.
class PluginEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString type READ type CONSTANT)
    Q_PROPERTY(QString description READ description CONSTANT)

public:
    PluginEntry(bool enabled, const QString& name, const QString& type, const QString& description,
        PluginManager* manager);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    QString name() const { return m_name; }
    QString type() const { return m_type; }
    QString description() const { return m_description; }

signals:
    void enabledChanged();

private:
    PluginManager* m_manager;
    bool m_enabled;
    QString m_name;
    QString m_type;
    QString m_description;
};

/// One GenTL producer file. GUI thread only.
class GenTLCtiEntry : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool blacklisted READ blacklisted CONSTANT)
    Q_PROPERTY(QString name READ name CONSTANT)
    Q_PROPERTY(QString path READ path CONSTANT)

public:
    GenTLCtiEntry(bool enabled, bool blacklisted, const QString& path, PluginManager* manager);
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    /// On the built-in producer deny list.
    bool blacklisted() const { return m_blacklisted; }
    QString name() const { return m_name; }
    QString path() const { return m_path; }

signals:
    void enabledChanged();

private:
    PluginManager* m_manager;
    bool m_enabled;
    bool m_blacklisted;
    QString m_name;
    QString m_path;
};

/// The lists (QML "PluginManager" of "com.vyra.zvkir" 1.0). Each instance enumerates the
/// library folder and the producer folders again and starts from the environment; `apply`
/// writes the five values to the environment and the store. GUI thread only.
class PluginManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(ObjectListModel* plugins READ plugins CONSTANT)
    Q_PROPERTY(ObjectListModel* ctis READ ctis CONSTANT)
    Q_PROPERTY(bool skipBuiltinCtiBlacklist READ skipBuiltinCtiBlacklist WRITE setSkipBuiltinCtiBlacklist NOTIFY
            skipBuiltinCtiBlacklistChanged)

public:
    struct PluginInfo {
        QString name;
        QString type;
        QString description;
    };

    static const QString dylibPrefix;
    static const QString dylibSuffix;

    /// Lists the plug-ins of the library folder beside the application ("../lib").
    explicit PluginManager(QObject* parent = nullptr);
    /// Lists the plug-ins of `libraryFolder` instead.
    PluginManager(const QString& libraryFolder, QObject* parent);

    ObjectListModel* plugins() { return m_plugins; }
    ObjectListModel* ctis() { return m_ctis; }
    bool skipBuiltinCtiBlacklist() const { return m_skipBuiltin; }
    void setSkipBuiltinCtiBlacklist(bool skip);
    QString whitelist() const { return m_whitelist; }
    QString blacklist() const { return m_blacklist; }
    QString ctiWhitelist() const { return m_ctiWhitelist; }
    QString ctiBlacklist() const { return m_ctiBlacklist; }

    Q_INVOKABLE bool isPluginEnabled(const QString& name) const;
    Q_INVOKABLE void enablePlugin(const QString& name);
    Q_INVOKABLE void disablePlugin(const QString& name);
    Q_INVOKABLE void checkPluginsEnabled();
    Q_INVOKABLE bool isCtiEnabled(const QString& fileName) const;
    Q_INVOKABLE void enableCti(const QString& fileName);
    Q_INVOKABLE void disableCti(const QString& fileName);
    Q_INVOKABLE static bool isCtiBuiltinBlacklisted(const QString& fileName);
    Q_INVOKABLE void checkCtisEnabled();
    Q_INVOKABLE void apply();
    Q_INVOKABLE void revert();
    Q_INVOKABLE void reset();

    /// The application's library folder, "../lib" beside the program, normalised.
    static QString libraryFolder();
    /// The plug-in names of the libraries in `folder`, in listing order.
    static QStringList EnumPlugins(const QString& folder = libraryFolder());
    /// The absolute paths of the producers in the folders of `GENICAM_GENTL64_PATH`, in order.
    static QStringList EnumCtis();
    PluginInfo GetPluginInfo(const QString& name) const;

signals:
    void skipBuiltinCtiBlacklistChanged();

private:
    void readEnvironment();

    ObjectListModel* m_plugins;
    ObjectListModel* m_ctis;
    std::vector<PluginInfo> m_knownPlugins;
    QString m_whitelist;
    QString m_blacklist;
    QString m_ctiWhitelist;
    QString m_ctiBlacklist;
    bool m_skipBuiltin = false;
};

/// Whole-name glob match as Qt's wildcard conversion reads it; letter case counts.
bool WildcardMatchSingle(const QString& pattern, const QString& text);
/// Any of the "|"-separated patterns (empty ones kept) matches.
bool WildcardMatch(const QString& patterns, const QString& text);
/// true/yes/y/t and false/no/n/f (any case), else a base-10 32-bit integer not 0; anything else false.
bool qstrtob(const QString& text);
