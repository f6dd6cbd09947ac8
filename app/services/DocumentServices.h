#pragma once
/// \file
/// Stand-in for the document engine: the open document as the shell sees it. No
/// document can be opened until the engine exists, so the registry never makes one; the
/// class is here so that modules, frames and QML can name it and ask the questions the
/// shell asks.

#include <QObject>
#include <QString>

/// Playback controller of a file document.
class FilePlayerModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString filename READ filename CONSTANT)
    Q_PROPERTY(bool opened READ opened NOTIFY openedChanged)
public:
    explicit FilePlayerModel(QObject* parent) : QObject(parent) {}
    /// The path or URL text the player was opened with.
    QString filename() const { return {}; }
    /// True while the player has its file open.
    bool opened() const { return false; }
    Q_INVOKABLE void close() {}

signals:
    void openedChanged();
    void closed();
};

/// One open document (a recording or a live source).
class DocumentModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString name READ name NOTIFY nameChanged)
    Q_PROPERTY(FilePlayerModel* filePlayer READ filePlayer CONSTANT)
    Q_PROPERTY(bool isLive READ isLive CONSTANT)
    Q_PROPERTY(bool isFile READ isFile CONSTANT)
    Q_PROPERTY(bool isExporting READ isExporting NOTIFY isExportingChanged)
    Q_PROPERTY(bool workspaceDirty READ workspaceDirty NOTIFY workspaceDirtyChanged)
    Q_PROPERTY(bool autoSaveWorkspace READ autoSaveWorkspace WRITE setAutoSaveWorkspace NOTIFY autoSaveWorkspaceChanged)
    Q_PROPERTY(QString moduleName READ moduleName WRITE setModuleName NOTIFY moduleNameChanged)
    Q_PROPERTY(int paletteIndex READ paletteIndex WRITE setPaletteIndex NOTIFY paletteIndexChanged)

public:
    explicit DocumentModel(QObject* parent = nullptr) : QObject(parent) {}

    /// The file-name part of the player's file name, else "Untitled".
    QString name() const { return tr("Untitled"); }
    /// The playback controller; null for a live source.
    FilePlayerModel* filePlayer() const { return nullptr; }
    bool isLive() const { return false; }
    bool isFile() const { return !isLive(); }
    bool isExporting() const { return false; }
    Q_INVOKABLE void stopExport() {}
    /// The stored view settings changed since they were last written.
    bool workspaceDirty() const { return false; }
    bool autoSaveWorkspace() const { return m_autoSaveWorkspace; }
    void setAutoSaveWorkspace(bool autoSave);
    QString moduleName() const { return m_moduleName; }
    void setModuleName(const QString& name);
    int paletteIndex() const { return m_paletteIndex; }
    /// Only an index the palette list holds is taken; there is no palette list yet.
    void setPaletteIndex(int) {}

signals:
    void closed(DocumentModel* document);
    void nameChanged();
    void isExportingChanged();
    void workspaceDirtyChanged();
    void autoSaveWorkspaceChanged();
    void moduleNameChanged();
    void paletteIndexChanged();
    void unitChanged();
    void isSuperframingChanged();
    void isSequencingChanged();
    void availablePresetsChanged();
    void activePresetChanged();

private:
    bool m_autoSaveWorkspace = false;
    QString m_moduleName;
    int m_paletteIndex = 0;
};

inline void DocumentModel::setAutoSaveWorkspace(bool autoSave)
{
    if (autoSave == m_autoSaveWorkspace)
        return;
    m_autoSaveWorkspace = autoSave;
    emit autoSaveWorkspaceChanged();
}

inline void DocumentModel::setModuleName(const QString& name)
{
    if (name == m_moduleName)
        return;
    m_moduleName = name;
    emit moduleNameChanged();
}
