/*
 * Holds the state of one workspace opening as Qt properties, which the opening code writes and a
 * dialog can bind to. A write passes through a setter into one shared template, which compares,
 * stores and then signals. The model applies no rules between its values: counts, totals and flags
 * are independent, and keeping them consistent is the task of the code that sets them. Workspace
 * also reads some of the flags back to decide when its last phase may start, so they steer the
 * opening as well as display it.
 */
#pragma once
/// \file
/// `WorkspaceProgressModel`: how far the opening of a workspace file has come, for the
/// open-progress dialog.

#include <QObject>
#include <QString>

/// The counts, stage flags and error log of one workspace opening. Every setter stores and
/// emits the property's change signal only on a change. GUI thread only.
class WorkspaceProgressModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(bool xmlFileExists READ xmlFileExists WRITE setXmlFileExists NOTIFY xmlFileExistsChanged)
    Q_PROPERTY(bool tabsAndLayoutsCreated READ tabsAndLayoutsCreated WRITE setTabsAndLayoutsCreated NOTIFY tabsAndLayoutsCreatedChanged)
    Q_PROPERTY(int filesOpened READ filesOpened WRITE setFilesOpened NOTIFY filesOpenedChanged)
    Q_PROPERTY(int totalFilesToOpen READ totalFilesToOpen WRITE setTotalFilesToOpen NOTIFY totalFilesToOpenChanged)
    Q_PROPERTY(bool openingFiles READ openingFiles WRITE setOpeningFiles NOTIFY openingFilesChanged)
    Q_PROPERTY(bool doneOpeningFiles READ doneOpeningFiles WRITE setDoneOpeningFiles NOTIFY doneOpeningFilesChanged)
    Q_PROPERTY(bool errorOnFileOpen READ errorOnFileOpen WRITE setErrorOnFileOpen NOTIFY errorOnFileOpenChanged)
    Q_PROPERTY(int camerasConnected READ camerasConnected WRITE setCamerasConnected NOTIFY camerasConnectedChanged)
    Q_PROPERTY(int totalCamerasToConnect READ totalCamerasToConnect WRITE setTotalCamerasToConnect NOTIFY totalCamerasToConnectChanged)
    Q_PROPERTY(bool connectingToCameras READ connectingToCameras WRITE setConnectingToCameras NOTIFY connectingToCamerasChanged)
    Q_PROPERTY(bool doneConnectingToCameras READ doneConnectingToCameras WRITE setDoneConnectingToCameras NOTIFY doneConnectingToCamerasChanged)
    Q_PROPERTY(bool errorOnCameraConnect READ errorOnCameraConnect WRITE setErrorOnCameraConnect NOTIFY errorOnCameraConnectChanged)
    Q_PROPERTY(int analysisModulesCreated READ analysisModulesCreated WRITE setAnalysisModulesCreated NOTIFY analysisModulesCreatedChanged)
    Q_PROPERTY(int totalAnalysisModulesToCreate READ totalAnalysisModulesToCreate WRITE setTotalAnalysisModulesToCreate NOTIFY totalAnalysisModulesToCreateChanged)
    Q_PROPERTY(bool creatingAnalysisModules READ creatingAnalysisModules WRITE setCreatingAnalysisModules NOTIFY creatingAnalysisModulesChanged)
    Q_PROPERTY(bool doneCreatingAnalysisModules READ doneCreatingAnalysisModules WRITE setDoneCreatingAnalysisModules NOTIFY doneCreatingAnalysisModulesChanged)
    Q_PROPERTY(bool errorOnAnalysisModuleCreation READ errorOnAnalysisModuleCreation WRITE setErrorOnAnalysisModuleCreation NOTIFY errorOnAnalysisModuleCreationChanged)
    Q_PROPERTY(QString errorLog READ errorLog WRITE setErrorLog NOTIFY errorLogChanged)

public:
    // The parent, if given, deletes the model in the usual QObject way; without one the owner has
    // to.
    explicit WorkspaceProgressModel(QObject* parent = nullptr) : QObject(parent) {}

    bool xmlFileExists() const { return m_xmlFileExists; }
    bool tabsAndLayoutsCreated() const { return m_tabsAndLayoutsCreated; }
    // Nothing limits this to totalFilesToOpen, and reaching the total does not raise
    // doneOpeningFiles; the flag is set separately.
    int filesOpened() const { return m_filesOpened; }
    int totalFilesToOpen() const { return m_totalFilesToOpen; }
    bool openingFiles() const { return m_openingFiles; }
    // Workspace starts phase 3 only when this is true, so setting it early would create analysis
    // modules before the recordings have settled.
    bool doneOpeningFiles() const { return m_doneOpeningFiles; }
    bool errorOnFileOpen() const { return m_errorOnFileOpen; }
    int camerasConnected() const { return m_camerasConnected; }
    int totalCamerasToConnect() const { return m_totalCamerasToConnect; }
    bool connectingToCameras() const { return m_connectingToCameras; }
    bool doneConnectingToCameras() const { return m_doneConnectingToCameras; }
    bool errorOnCameraConnect() const { return m_errorOnCameraConnect; }
    int analysisModulesCreated() const { return m_analysisModulesCreated; }
    int totalAnalysisModulesToCreate() const { return m_totalAnalysisModulesToCreate; }
    // While this or doneCreatingAnalysisModules is true, Workspace does not start phase 3, which
    // is how repeated events lead to a single run.
    bool creatingAnalysisModules() const { return m_creatingAnalysisModules; }
    bool doneCreatingAnalysisModules() const { return m_doneCreatingAnalysisModules; }
    bool errorOnAnalysisModuleCreation() const { return m_errorOnAnalysisModuleCreation; }
    QString errorLog() const { return m_errorLog; }

    /// Every counter and flag back to 0 or false in table order, then the log emptied.
    Q_INVOKABLE void reset();
    /// Appends `text` as it is (callers end their own lines); signals every time.
    Q_INVOKABLE void appendToErrorLog(const QString& text);
    /// Puts the log on the system clipboard.
    Q_INVOKABLE void copyErrorLogToClipboard() const;
    /// Writes the counts and flags to the debug log, for diagnosis.
    void dumpDebugState() const;

public slots:
    // These are slots as well as property writers, so they can be connected to signals or called
    // from QML. Each names its own field and signal, and the two must belong together: with a
    // wrong signal, bindings on the changed property would not update.
    void setXmlFileExists(bool value) { store(m_xmlFileExists, value, &WorkspaceProgressModel::xmlFileExistsChanged); }
    void setTabsAndLayoutsCreated(bool value) { store(m_tabsAndLayoutsCreated, value, &WorkspaceProgressModel::tabsAndLayoutsCreatedChanged); }
    // Setting 2, 2 and 3 in turn on a fresh model emits twice, since the second call changes
    // nothing.
    void setFilesOpened(int value) { store(m_filesOpened, value, &WorkspaceProgressModel::filesOpenedChanged); }
    void setTotalFilesToOpen(int value) { store(m_totalFilesToOpen, value, &WorkspaceProgressModel::totalFilesToOpenChanged); }
    void setOpeningFiles(bool value) { store(m_openingFiles, value, &WorkspaceProgressModel::openingFilesChanged); }
    void setDoneOpeningFiles(bool value) { store(m_doneOpeningFiles, value, &WorkspaceProgressModel::doneOpeningFilesChanged); }
    void setErrorOnFileOpen(bool value) { store(m_errorOnFileOpen, value, &WorkspaceProgressModel::errorOnFileOpenChanged); }
    void setCamerasConnected(int value) { store(m_camerasConnected, value, &WorkspaceProgressModel::camerasConnectedChanged); }
    void setTotalCamerasToConnect(int value) { store(m_totalCamerasToConnect, value, &WorkspaceProgressModel::totalCamerasToConnectChanged); }
    void setConnectingToCameras(bool value) { store(m_connectingToCameras, value, &WorkspaceProgressModel::connectingToCamerasChanged); }
    void setDoneConnectingToCameras(bool value) { store(m_doneConnectingToCameras, value, &WorkspaceProgressModel::doneConnectingToCamerasChanged); }
    void setErrorOnCameraConnect(bool value) { store(m_errorOnCameraConnect, value, &WorkspaceProgressModel::errorOnCameraConnectChanged); }
    void setAnalysisModulesCreated(int value) { store(m_analysisModulesCreated, value, &WorkspaceProgressModel::analysisModulesCreatedChanged); }
    void setTotalAnalysisModulesToCreate(int value) { store(m_totalAnalysisModulesToCreate, value, &WorkspaceProgressModel::totalAnalysisModulesToCreateChanged); }
    void setCreatingAnalysisModules(bool value) { store(m_creatingAnalysisModules, value, &WorkspaceProgressModel::creatingAnalysisModulesChanged); }
    void setDoneCreatingAnalysisModules(bool value) { store(m_doneCreatingAnalysisModules, value, &WorkspaceProgressModel::doneCreatingAnalysisModulesChanged); }
    void setErrorOnAnalysisModuleCreation(bool value) { store(m_errorOnAnalysisModuleCreation, value, &WorkspaceProgressModel::errorOnAnalysisModuleCreationChanged); }
    // Replaces the whole log, whereas appendToErrorLog adds to it. Setting the same text again is
    // silent.
    void setErrorLog(const QString& value) { store(m_errorLog, value, &WorkspaceProgressModel::errorLogChanged); }

signals:
    // The change signals carry no value, so a receiver reads the getter. They also have to stay
    // without parameters to fit the member pointer type that store takes.
    void xmlFileExistsChanged();
    void tabsAndLayoutsCreatedChanged();
    void filesOpenedChanged();
    void totalFilesToOpenChanged();
    void openingFilesChanged();
    void doneOpeningFilesChanged();
    void errorOnFileOpenChanged();
    void camerasConnectedChanged();
    void totalCamerasToConnectChanged();
    void connectingToCamerasChanged();
    void doneConnectingToCamerasChanged();
    void errorOnCameraConnectChanged();
    void analysisModulesCreatedChanged();
    void totalAnalysisModulesToCreateChanged();
    void creatingAnalysisModulesChanged();
    void doneCreatingAnalysisModulesChanged();
    void errorOnAnalysisModuleCreationChanged();
    void errorLogChanged();

private:
    // T is deduced from the field and from the value, so both must have the same type; passing an
    // int for a bool field does not compile. The signal comes in as a member pointer, which lets
    // one body serve the bool, int and QString properties alike.
    template <typename T>
    void store(T& field, const T& value, void (WorkspaceProgressModel::*signal)())
    {
        // Leaving early on an equal value also ends binding loops: a handler that writes the same
        // value back causes no second signal.
        if (field == value)
            return;
        // Stored before the signal, because directly connected handlers run inside the emit and
        // read the getter there. The other order would show them the old value.
        field = value;
        // `emit` is only a marker; the call through the member pointer is what raises the signal.
        // A handler may set the property again, so the field need not still equal `value`
        // afterwards.
        emit(this->*signal)();
    }

    // The initial values are the same as those reset() restores, so resetting a fresh model emits
    // no signals. A new field needs its default here and a matching line in reset(), or its value
    // would carry over into the next opening.
    bool m_xmlFileExists = false;
    bool m_tabsAndLayoutsCreated = false;
    int m_filesOpened = 0;
    int m_totalFilesToOpen = 0;
    bool m_openingFiles = false;
    bool m_doneOpeningFiles = false;
    // Separate from the log: appendToErrorLog does not raise this flag or the other two error
    // flags.
    bool m_errorOnFileOpen = false;
    int m_camerasConnected = 0;
    int m_totalCamerasToConnect = 0;
    bool m_connectingToCameras = false;
    // Workspace sets this to true at the end of phase 1, unlike the flag for files, which is still
    // false at that point.
    bool m_doneConnectingToCameras = false;
    bool m_errorOnCameraConnect = false;
    int m_analysisModulesCreated = 0;
    // Workspace fills this with the functions modules plus all analysis lists, counted after
    // records without a valid place have been dropped.
    int m_totalAnalysisModulesToCreate = 0;
    bool m_creatingAnalysisModules = false;
    bool m_doneCreatingAnalysisModules = false;
    bool m_errorOnAnalysisModuleCreation = false;
    // Grows with each append, without a limit, until it is replaced or the model is reset.
    QString m_errorLog;
};
