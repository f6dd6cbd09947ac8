#pragma once
/// \file
/// `QuickCollectionModel`: the file lists of the collections bar at the foot of the main
/// window: recent recordings, the packages of the user's folder and of the cloud-sync
/// folder, and the recorder's files.

#include "toolkit/ValueListModels.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QString>
#include <QStringList>

/// The lists as string models for QML. The recent list and the user's folder are kept in
/// the settings store ("quickCollectionFiles", "quickCollectionDirectory"); both folders are
/// watched, and their lists follow the disk row by row so that views keep the thumbnails
/// that did not change. The recorder's list and flags belong to the recorder layer and stay
/// empty here. Runs invoke events (types 1000..2000) posted to it. GUI thread only.
class QuickCollectionModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(StringListModel* recentItems READ recentItems CONSTANT)
    Q_PROPERTY(StringListModel* userDefinedDirectoryItems READ userDefinedDirectoryItems NOTIFY directoryItemsChanged)
    Q_PROPERTY(QString userDefinedDirectory READ userDefinedDirectory WRITE setUserDefinedDirectory NOTIFY
            userDefinedDirectoryChanged)
    Q_PROPERTY(StringListModel* cindraSyncDirectoryItems READ cindraSyncDirectoryItems NOTIFY
            cindraSyncDirectoryItemsChanged)
    Q_PROPERTY(QString cindraSyncDirectory READ cindraSyncDirectory WRITE setCindraSyncDirectory NOTIFY
            cindraSyncDirectoryChanged)
    Q_PROPERTY(StringListModel* wtrxItems READ wtrxItems CONSTANT)
    Q_PROPERTY(bool wtrxPresent READ wtrxPresent NOTIFY wtrxPresentChanged)
    Q_PROPERTY(bool ssdPresent READ ssdPresent NOTIFY ssdPresentChanged)
    Q_PROPERTY(bool wtrxEnabled READ wtrxEnabled WRITE setWtrxEnabled NOTIFY wtrxEnabledChanged)

public:
    explicit QuickCollectionModel(QObject* parent = nullptr);

    StringListModel* recentItems() { return &m_recentItems; }
    StringListModel* userDefinedDirectoryItems() { return &m_userDefinedDirectoryItems; }
    QString userDefinedDirectory() const { return m_userDefinedDirectory; }
    /// A local file URL; stored, watched and listed on a change.
    void setUserDefinedDirectory(const QString& url);
    StringListModel* cindraSyncDirectoryItems() { return &m_cindraSyncDirectoryItems; }
    QString cindraSyncDirectory() const { return m_cindraSyncDirectory; }
    /// A plain local path; watched and listed on a change, not stored.
    void setCindraSyncDirectory(const QString& path);
    StringListModel* wtrxItems() { return &m_wtrxItems; }
    bool wtrxPresent() const { return false; }
    bool ssdPresent() const { return false; }
    bool wtrxEnabled() const { return m_wtrxEnabled; }
    void setWtrxEnabled(bool enabled);

    /// Puts the URL first, unless it is there already or a "wtrx://" or "mat://" address.
    Q_INVOKABLE void addRecentItem(const QString& url);
    Q_INVOKABLE void removeRecentItem(const QString& url);
    Q_INVOKABLE void removeAllRecentItems();
    /// Recorder files are the recorder layer's: always false.
    Q_INVOKABLE bool removeWtrxItem(const QString&) { return false; }
    /// Suspends the refresh of the user's folder while a folder equal to it is muted.
    Q_INVOKABLE void muteDirectory(const QString& directory) { m_muted.append(directory); }
    Q_INVOKABLE void unmuteDirectory(const QString& directory);

    /// The recorder layer's hooks; empty here.
    void DeviceListChanged() {}
    void FileListChanged() {}
    void RefreshWtrxFileList() {}

    /// The recent entries whose local files exist.
    static QStringList sanitizeQuickCollectionFiles(const QStringList& entries);
    /// The stored folder when its local path exists, else the documents folder's URL.
    static QString sanitizeQuickCollectionDir(const QString& url);
    /// Applies the listing of `directory` ("*.qzr", names compared without case) to `list`
    /// row by row.
    static void updateItemsFromDirectory(const QString& directory, StringListModel& list);

    bool event(QEvent* event) override;

public slots:
    void userDefinedDirectoryChangedWatcher(const QString& path);
    void cindraSyncDirectoryChangedWatcher(const QString& path);

signals:
    void userDefinedDirectoryChanged();
    void cindraSyncDirectoryChanged();
    void wtrxPresentChanged();
    void directoryItemsChanged();
    void cindraSyncDirectoryItemsChanged();
    void ssdPresentChanged();
    void wtrxEnabledChanged();

private:
    bool userDirectoryMuted() const { return m_muted.contains(m_userDefinedDirectory); }
    /// Watches the user's folder, or while it does not exist the nearest folder above it
    /// that does, so that the folder's list follows it once it is made.
    void watchUserDirectory();
    void storeRecentItems() const;

    StringListModel m_recentItems;
    StringListModel m_userDefinedDirectoryItems;
    StringListModel m_cindraSyncDirectoryItems;
    StringListModel m_wtrxItems;
    QString m_userDefinedDirectory;
    QString m_cindraSyncDirectory;
    bool m_wtrxEnabled = true;
    QFileSystemWatcher m_userWatcher;
    QFileSystemWatcher m_cindraSyncWatcher;
    QStringList m_muted;
};
