#pragma once
/// \file
/// Stand-in for the workspace and project files subsystem: the workspace object the root
/// object holds, its progress model and the quick collection. Workspace files can be
/// neither read nor written until that subsystem exists; emptying the workspace works.

#include <QObject>
#include <QString>
#include <QStringList>

class LayoutHost;

/// Progress of opening a workspace.
class WorkspaceProgressModel : public QObject {
    Q_OBJECT
public:
    explicit WorkspaceProgressModel(QObject* parent = nullptr) : QObject(parent) {}
};

/// The open workspace: its URL and the switch-in-progress flag.
///
/// `open` and `save` cannot work yet: each logs that workspace files are not available
/// and, while a switch is in progress (the way the interface wraps what the user asked
/// for), tells the user through the root object's message.
class Workspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString filenameOnly READ filenameOnly NOTIFY filenameOnlyChanged)
    Q_PROPERTY(QString nonUrlFullPathFilename READ nonUrlFullPathFilename NOTIFY nonUrlFullPathFilenameChanged)
    Q_PROPERTY(bool switchInProgress READ switchInProgress WRITE setSwitchInProgress NOTIFY switchInProgressChanged)
    Q_PROPERTY(WorkspaceProgressModel* progressModel READ progressModel CONSTANT)

public:
    explicit Workspace(QObject* parent = nullptr);

    /// Remembers the root object whose tab list the workspace fills and empties.
    void setupBackend(LayoutHost* backend) { m_backend = backend; }
    /// Removes every module, frame and tab of the root object; emits its
    /// `numberOfTabsOpenChanged`.
    Q_INVOKABLE void obliterate();

    QString url() const { return m_url; }
    void setUrl(const QString& url);
    QString filenameOnly() const;
    QString nonUrlFullPathFilename() const;
    bool switchInProgress() const { return m_switchInProgress; }
    void setSwitchInProgress(bool inProgress);
    WorkspaceProgressModel* progressModel() { return &m_progressModel; }

    /// Reads the workspace file at `url`; false, since workspace files cannot be read yet.
    Q_INVOKABLE bool open(const QString& url);
    /// Writes the workspace to `url`; nothing is written yet, so it answers false, as it
    /// does for an empty URL. A failed save leaves the dirty and untitled flags alone.
    Q_INVOKABLE bool save(const QString& url, bool saveFileAndCameraWorkspaces);
    Q_INVOKABLE bool save(const QString& url) { return save(url, true); }
    /// Whether the workspace file holds a tab; false while files cannot be read.
    Q_INVOKABLE bool workspaceFileHasAtLeastOneTab(const QString& url) const;

signals:
    void urlChanged();
    void filenameOnlyChanged();
    void nonUrlFullPathFilenameChanged();
    void switchInProgressChanged();

private:
    void reportUnavailable(const QString& what, const QString& url);

    LayoutHost* m_backend = nullptr;
    QString m_url;
    bool m_switchInProgress = false;
    WorkspaceProgressModel m_progressModel;
};

/// Recent files and watched folders. Recent items are kept for the session only until
/// the quick collection can store them.
class QuickCollectionModel : public QObject {
    Q_OBJECT
public:
    explicit QuickCollectionModel(QObject* parent = nullptr) : QObject(parent) {}
    /// Adds the URL text to the recent items; "wtrx://" and "mat://" addresses are skipped.
    Q_INVOKABLE void addRecentItem(const QString& url);
    QStringList recentItems() const { return m_recent; }

private:
    QStringList m_recent;
};
