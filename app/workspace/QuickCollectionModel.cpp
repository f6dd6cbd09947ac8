/*
 * Loads the recent list and the user's folder from the settings, then keeps each list in step with
 * its source. Recent entries change through the invokable methods, which write the settings after
 * a change; folder entries change through the setters and the watcher slots, which both end in
 * `updateItemsFromDirectory`. Muting holds back just the refresh that a watcher starts, and
 * `unmuteDirectory` makes up for it. `m_userDefinedDirectory` holds a URL that is converted at
 * each use, while `m_cindraSyncDirectory` is a plain path.
 */
#include "QuickCollectionModel.h"

#include "toolkit/DialogPaths.h"
#include "toolkit/InvokeEvent.h"

#include <QDir>
#include <QFileInfo>
#include <QJSEngine>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

namespace {

// Saved values are found under these names, so renaming one would leave what users have stored
// unread.
const QString filesKey = QStringLiteral("quickCollectionFiles");
const QString directoryKey = QStringLiteral("quickCollectionDirectory");

QString documentsUrl()
{
    return QUrl::fromLocalFile(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation)).toString();
}

} // namespace

QuickCollectionModel::QuickCollectionModel(QObject* parent) : QObject(parent)
{
    // The lists are members by value. A QObject without a parent can pass into the script engine's
    // ownership, and its garbage collector would then delete memory that lies inside this object.
    for (QObject* list : {static_cast<QObject*>(&m_recentItems), static_cast<QObject*>(&m_userDefinedDirectoryItems),
             static_cast<QObject*>(&m_cindraSyncDirectoryItems), static_cast<QObject*>(&m_wtrxItems)})
        QJSEngine::setObjectOwnership(list, QJSEngine::CppOwnership);
    connect(&m_userWatcher, &QFileSystemWatcher::directoryChanged, this,
        &QuickCollectionModel::userDefinedDirectoryChangedWatcher);
    connect(&m_cindraSyncWatcher, &QFileSystemWatcher::directoryChanged, this,
        &QuickCollectionModel::cindraSyncDirectoryChangedWatcher);
    // Settings made without arguments use QCoreApplication's organization and application names,
    // so those must be set before this object is constructed.
    QSettings settings;
    // The filtered list is not written back: entries whose files are missing stay in the settings
    // until the next add or removal stores the list.
    m_recentItems.setStringList(sanitizeQuickCollectionFiles(settings.value(filesKey, QStringList()).toStringList()));
    // Going through the setter also starts the watch, fills the list and stores the URL, so a
    // fallback to the documents folder replaces the stored one.
    setUserDefinedDirectory(sanitizeQuickCollectionDir(settings.value(directoryKey, documentsUrl()).toString()));
}

QStringList QuickCollectionModel::sanitizeQuickCollectionFiles(const QStringList& entries)
{
    QStringList kept;
    for (const QString& entry : entries) {
        const QString local = dialogpaths::localPath(entry);
        // The existence test needs the local path, but the entry is kept in its stored form. An
        // entry without a local path is dropped.
        if (!local.isEmpty() && QFileInfo::exists(local))
            kept.append(entry);
    }
    return kept;
}

QString QuickCollectionModel::sanitizeQuickCollectionDir(const QString& url)
{
    const QString local = dialogpaths::localPath(url);
    return !local.isEmpty() && QFileInfo::exists(local) ? url : documentsUrl();
}

void QuickCollectionModel::storeRecentItems() const
{
    QSettings().setValue(filesKey, m_recentItems.stringList());
}

void QuickCollectionModel::addRecentItem(const QString& url)
{
    if (url.startsWith(QLatin1String("wtrx://")) || url.startsWith(QLatin1String("mat://")))
        return;
    // A known URL keeps its row: with A, B in the list, adding B leaves A, B and writes nothing.
    if (m_recentItems.contains(url))
        return;
    m_recentItems.prepend(url);
    storeRecentItems();
}

void QuickCollectionModel::removeRecentItem(const QString& url)
{
    if (m_recentItems.remove(url))
        storeRecentItems();
}

void QuickCollectionModel::removeAllRecentItems()
{
    m_recentItems.removeAll();
    storeRecentItems();
}

void QuickCollectionModel::setUserDefinedDirectory(const QString& url)
{
    if (url == m_userDefinedDirectory)
        return;
    // Set before `watchUserDirectory`, which reads the member and not an argument.
    m_userDefinedDirectory = url;
    const QString local = dialogpaths::localPath(url);
    watchUserDirectory();
    QSettings().setValue(directoryKey, url);
    emit userDefinedDirectoryChanged();
    // Lists the new folder even while it is muted. `userDefinedDirectoryChanged` goes out before
    // the rows change and `directoryItemsChanged` after; refreshes by the watcher emit neither.
    updateItemsFromDirectory(local, m_userDefinedDirectoryItems);
    emit directoryItemsChanged();
}

void QuickCollectionModel::setCindraSyncDirectory(const QString& path)
{
    if (path == m_cindraSyncDirectory)
        return;
    // The old folder is released first, so that its changes no longer cause a relisting of the new
    // one.
    if (!m_cindraSyncDirectory.isEmpty())
        m_cindraSyncWatcher.removePath(m_cindraSyncDirectory);
    m_cindraSyncDirectory = path;
    if (!path.isEmpty())
        m_cindraSyncWatcher.addPath(path);
    emit cindraSyncDirectoryChanged();
    updateItemsFromDirectory(path, m_cindraSyncDirectoryItems);
    emit cindraSyncDirectoryItemsChanged();
}

void QuickCollectionModel::setWtrxEnabled(bool enabled)
{
    if (enabled == m_wtrxEnabled)
        return;
    m_wtrxEnabled = enabled;
    RefreshWtrxFileList();
    emit wtrxEnabledChanged();
}

// Drops rows that are gone, then inserts the missing ones, leaving the others untouched. With a, c
// in the list and a, b, d on disk, the first pass leaves a; then b goes in after a and d after b.
// An empty or missing directory gives an empty listing, which clears the list.
void QuickCollectionModel::updateItemsFromDirectory(const QString& directory, StringListModel& list)
{
    QStringList listing;
    if (!directory.isEmpty()) {
        QDir folder(directory);
        folder.setNameFilters({QStringLiteral("*.qzr")});
        folder.setSorting(QDir::Name | QDir::IgnoreCase);
        for (const QFileInfo& entry : folder.entryInfoList())
            listing.append(QUrl::fromLocalFile(entry.canonicalFilePath()).toString());
    }
    // The row advances just when it is kept, since after a removal the next entry has moved into
    // the same row.
    for (int row = 0; row < list.size();) {
        if (listing.contains(list.at(row)))
            ++row;
        else
            list.removeAt(row);
    }
    for (int i = 0; i < listing.size(); ++i) {
        if (list.contains(listing.at(i)))
            continue;
        if (i == 0) {
            list.insertAt(0, listing.at(i));
            continue;
        }
        // The entry before this one was found or inserted on an earlier turn, so its row gives the
        // place for this one.
        const int previous = list.indexOf(listing.at(i - 1));
        if (previous >= 0)
            list.insertAt(previous + 1, listing.at(i));
    }
}

void QuickCollectionModel::watchUserDirectory()
{
    const QString local = dialogpaths::localPath(m_userDefinedDirectory);
    const QString watched = local.isEmpty() ? QString() : dialogpaths::localPath(dialogpaths::existingFolderUrl(local));
    // A watcher drops a folder that has been deleted, so this may be empty although a folder was
    // added earlier. Both guards below keep empty arguments from QFileSystemWatcher, which warns
    // about them.
    const QStringList before = m_userWatcher.directories();
    if (before == QStringList{watched})
        return;
    if (!before.isEmpty())
        m_userWatcher.removePaths(before);
    if (!watched.isEmpty())
        m_userWatcher.addPath(watched);
}

void QuickCollectionModel::userDefinedDirectoryChangedWatcher(const QString&)
{
    // The folder may have been made below the folder watched in its place, or removed.
    watchUserDirectory();
    // Tested after the watch has been moved, so that later changes are still noticed in the right
    // folder when the muting ends.
    if (userDirectoryMuted())
        return;
    updateItemsFromDirectory(dialogpaths::localPath(m_userDefinedDirectory), m_userDefinedDirectoryItems);
}

void QuickCollectionModel::cindraSyncDirectoryChangedWatcher(const QString&)
{
    updateItemsFromDirectory(m_cindraSyncDirectory, m_cindraSyncDirectoryItems);
}

// Mutes are counted by repetition: a folder muted twice stays muted until it is unmuted twice, as
// one entry goes at a time. The list is refreshed once, when the last matching entry goes. The
// text must equal the stored URL exactly to have an effect.
void QuickCollectionModel::unmuteDirectory(const QString& directory)
{
    const bool wasMuted = userDirectoryMuted();
    m_muted.removeOne(directory);
    if (wasMuted && !userDirectoryMuted())
        userDefinedDirectoryChangedWatcher(m_userDefinedDirectory);
}

bool QuickCollectionModel::event(QEvent* event)
{
    if (dispatchInvokeEvent(event))
        return true;
    // QObject needs the remaining events, among them queued signal calls and deferred deletion.
    return QObject::event(event);
}

#include "moc_QuickCollectionModel.cpp"
