#pragma once
/// \file
/// The cloud-sync client's state (`CindraSyncModel`) and its container for QML
/// (`AppIntegrationModel`). The client does not exist for this platform, and the model
/// says so without looking at the environment or the disk.

#include <QObject>
#include <QString>
#include <QUrl>

/// GUI thread only. Setters store and signal only on a change.
class CindraSyncModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(CindraSyncStateEnum state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString stateAsLongMessageTranslated READ stateAsLongMessageTranslated NOTIFY stateChanged)
    Q_PROPERTY(QString directoryPath READ directoryPath NOTIFY directoryPathChanged)
    Q_PROPERTY(QUrl directoryUrl READ directoryUrl NOTIFY directoryPathChanged)

public:
    enum CindraSyncStateEnum {
        VCSY_OS_NOT_SUPPORTED = 0,
        VCSY_NOT_INSTALLED = 2,
        VCSY_INSTALLED_BUT_NO_CONFIG = 3,
        VCSY_INSTALLED_AND_CONFIGURED = 4,
    };
    Q_ENUM(CindraSyncStateEnum)

    /// Names of the variables through which a platform with the client finds it; not read here.
    static constexpr const char* kPathVariable = "VYRA_CINDRA_SYNC_PATH";
    static constexpr const char* kRootFolderVariable = "VYRA_CINDRA_SYNC_ROOT_FOLDER_PATH";

    explicit CindraSyncModel(QObject* parent = nullptr);

    CindraSyncStateEnum state() const { return m_state; }
    void setState(CindraSyncStateEnum state);
    QString directoryPath() const { return m_directoryPath; }
    void setDirectoryPath(const QString& path);
    /// The folder's file URL while installed and configured; empty in every other state.
    QUrl directoryUrl() const;

    QString stateAsShortMessageInEnglish() const;
    QString stateAsShortMessageTranslated() const;
    QString stateAsLongMessageTranslated() const;

    static void declareQML();

signals:
    void stateChanged();
    void directoryPathChanged();

private:
    CindraSyncStateEnum m_state = VCSY_OS_NOT_SUPPORTED;
    QString m_directoryPath;
};

/// Integration with outside clients: holds the cloud-sync model.
class AppIntegrationModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(CindraSyncModel* cindraSyncModel READ cindraSyncModel CONSTANT)
public:
    explicit AppIntegrationModel(QObject* parent = nullptr) : QObject(parent) {}
    CindraSyncModel* cindraSyncModel() { return &m_cindraSync; }

private:
    CindraSyncModel m_cindraSync;
};
