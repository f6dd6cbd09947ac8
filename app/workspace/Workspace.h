#pragma once
/// \file
/// `Workspace`: the saving, opening and clearing of the user's arrangement of work (tabs,
/// frames, modules, recordings, functions) as a workspace file.

#include "WorkspaceHost.h"
#include "WorkspaceProgressModel.h"
#include "WorkspaceRecords.h"

#include <QDir>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <functional>

class DocumentModel;
class Frame;
class ImageryViewModule;
class MeasurementFunctionModel;
class Module;
class ModuleOptions;
class QXmlStreamReader;
class RoiModel;
class QXmlStreamWriter;

/// The workspace of the one root object. Opening runs in three phases: the file is read
/// and the tabs, documents and imagery views made (phase 1); the open waits until every
/// recording has opened with its view loaded, or failed (phase 2); then the analysis
/// modules are made and the error log written (phase 3). Saving writes the file at once
/// and asks each document's worker to store its settings, counting those requests until
/// the workers have carried them out. GUI thread only.
class Workspace : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString url READ url WRITE setUrl NOTIFY urlChanged)
    Q_PROPERTY(QString filenameOnly READ filenameOnly NOTIFY filenameOnlyChanged)
    Q_PROPERTY(QString nonUrlFullPathFilename READ nonUrlFullPathFilename NOTIFY nonUrlFullPathFilenameChanged)
    Q_PROPERTY(bool switchInProgress READ switchInProgress WRITE setSwitchInProgress NOTIFY switchInProgressChanged)
    Q_PROPERTY(WorkspaceProgressModel* progressModel READ progressModel CONSTANT)
    Q_PROPERTY(int settingsSavesPosted READ settingsSavesPosted NOTIFY settingsSavesChanged)
    Q_PROPERTY(int settingsSavesPending READ settingsSavesPending NOTIFY settingsSavesChanged)

public:
    explicit Workspace(QObject* parent = nullptr);

    /// Remembers the root object whose tabs the workspace fills, saves and empties.
    void setupBackend(WorkspaceHost* backend) { m_backend = backend; }

    QString url() const { return m_url; }
    /// On a change: stores and emits `urlChanged`, `filenameOnlyChanged`,
    /// `nonUrlFullPathFilenameChanged`.
    void setUrl(const QString& url);
    /// The file name (with extension) of the URL.
    QString filenameOnly() const;
    /// The URL as a local path; empty when it is not a "file:" URL.
    QString nonUrlFullPathFilename() const;
    bool switchInProgress() const { return m_switchInProgress; }
    void setSwitchInProgress(bool inProgress);
    WorkspaceProgressModel* progressModel() { return &m_progressModel; }

    /// Writes the workspace file at `path` (a "file:" URL) through a temporary file that
    /// replaces it only once complete. On success: the URL becomes `path`, the root
    /// object's dirty and untitled flags are cleared, the last-workspace setting stored
    /// and, with `saveDocumentSettings`, every imagery view's document asked to store its
    /// settings. On failure: false, a log line and a message to the user; the URL and
    /// flags stay as they were and the old file is untouched.
    Q_INVOKABLE bool save(const QString& path, bool saveDocumentSettings);
    Q_INVOKABLE bool save(const QString& path) { return save(path, true); }
    /// Opens the workspace file at `url`: true when it exists and could be read, whatever
    /// its content. Returns after phase 1 and the first readiness test.
    Q_INVOKABLE bool open(const QString& url);
    /// The file exists, can be read and has a `tab` in its `tabs`.
    Q_INVOKABLE bool workspaceFileHasAtLeastOneTab(const QString& url) const;
    /// Removes every module, frame and tab; documents are left to the caller.
    Q_INVOKABLE void obliterate();
    /// Brings the file and camera counts up to date; true once the open has ended.
    Q_INVOKABLE bool updateProgressModel();
    /// Resets the progress and lets no later event of the open start a phase.
    Q_INVOKABLE void abortWorkspaceOpen();

    /// Settings stores asked of documents since the count was last at zero, and those not
    /// yet done.
    int settingsSavesPosted() const { return m_settingsSavesPosted; }
    int settingsSavesPending() const { return m_settingsSavesPending; }

    /// The path rules of the file (see WorkspacePaths.h).
    static QString makePathRelativeIfPossible(const QDir& folder, const QString& path);
    static QString makePathAbsoluteIfNotAlready(const QDir& folder, const QString& workspacePath,
        const QString& storedPath);
    /// The first listed document whose worker is `worker`, or null.
    DocumentModel* findDocumentModelByWorker(const QObject* worker) const;
    /// The first listed file document whose player's file name is `filename` exactly.
    DocumentModel* findDocumentModelByFilename(const QString& filename) const;
    /// With `exact` an element equals `text`, else one contains it; case-sensitive.
    static bool stringExistsInList(const QStringList& list, const QString& text, bool exact);
    /// 0, 1 and 2 only.
    static bool temporalAlignmentValid(int alignment) { return alignment >= 0 && alignment <= 2; }
    /// Restores a spatial calibration read from a file onto the view's calibration model.
    static void setupSpatialCalOnIvm(ImageryViewModule* module, const SpatialCalMetadata& cal);
    /// The camera settings fragment from the reader's position to the end of `endTag`.
    static QString readCameraInfoTags(QXmlStreamReader& reader, const QString& endTag);
    /// Copies such a fragment into `writer`, up to the end of `endTag`.
    static void writeCameraInfoTags(const QString& fragment, QXmlStreamWriter& writer, const QString& endTag);

    /// The records of the open in progress (or the last one), for tests.
    const WorkspaceFileContent& openRecords() const { return m_open; }
    const QStringList& moduleProblems() const { return m_moduleProblems; }

    /// Tests only: called once the writer is half-way through the temporary file.
    static void setSaveHookForTests(std::function<void()> hook);

public slots:
    /// A document's worker reports its opening (the sender is the worker). Opening itself
    /// follows each document's player, which relays the worker's answer.
    void fileOpened();
    void fileOpenFailed();
    void setQmlLoaderDoneOnFileMetaAndCheckToRunOpenPhase3();
    /// The camera layer's counterparts; nothing here connects them.
    void cameraConnected();
    void cameraConnectFailed();
    void setQmlLoaderDoneOnCameraMetaAndCheckToRunOpenPhase3();

signals:
    void urlChanged();
    void filenameOnlyChanged();
    void nonUrlFullPathFilenameChanged();
    void switchInProgressChanged();
    void settingsSavesChanged();

private:
    // Saving (WorkspaceWriter.cpp).
    bool writeFile(const QString& localFile, const QDir& folder, bool saveDocumentSettings);
    void postSettingsSave(DocumentModel* document);
    // Opening (WorkspaceOpen.cpp).
    bool openPhase1_ReadAndCreateDocModels(const QString& url);
    void openPhase2_CheckForAllDocModelsReady();
    void dropRecordsPlacedNowhere();
    void createTabs();
    void createDocuments();
    /// Marks every file record of `document` opened or failed and tests readiness.
    void fileSettled(DocumentModel* document, bool opened);
    // Phase 3 (WorkspaceModules.cpp).
    void openPhase3_CreateAnalysisModules();
    /// A module of `kind` a record restores, made by the module factory.
    Module* restoreModule(int kind, const QString& name, DocumentModel* document, RoiModel* roi,
        MeasurementFunctionModel* function, ModuleOptions* options);
    /// Attaches the module to the frame of `place`; false (and the module deleted) when
    /// there is no such frame.
    bool placeModule(Module* module, const ModulePlace& place);
    /// Puts a restored module into `frame` before the first module that the file lists
    /// after it, since the kinds are restored one after another and not in file order.
    void attachAtSavedPosition(Frame* frame, Module* module, int position);
    /// The same after giving the module the record's text size.
    bool placeWithTextSize(Module* module, unsigned textSize, const ModulePlace& place);
    /// Counts a module that follows documents, notes it when fewer than its record's
    /// sources were attached, and makes its view.
    void finishTracker(Module* module, const AnalysisModuleWorkspaceMetadata& record, int attached);
    void countModule();
    void noteProblem(const QString& entry);
    /// The plot's document of `source`, or null with the problem noted.
    /// The open document a module record's data source names; null for none.
    DocumentModel* sourceDocument(const DataSourceMetadata& source) const;
    DocumentModel* plotSource(const AnalysisModuleWorkspaceMetadata& record, const DataSourceMetadata& source);
    /// A plot made empty is reported when it had sources.
    void noteEmptyPlot(const AnalysisModuleWorkspaceMetadata& record);
    void createFunctions();
    void createTemporalPlots();
    void createLineProfiles();
    void createStatsModules();
    void createTrackerModules();
    void createRecordInfoModules();
    void writeErrorLog();
    void restoreSelectedModules();

    WorkspaceHost* m_backend = nullptr;
    QString m_url;
    bool m_switchInProgress = false;
    WorkspaceProgressModel m_progressModel;
    WorkspaceFileContent m_open;
    // The document each file record opens, so records settle by document (two records may
    // name the same file).
    QList<QPointer<DocumentModel>> m_fileDocuments;
    // The position in its frame each module restored by this open had in the file.
    QList<QPair<QPointer<Module>, int>> m_savedPositions;
    QStringList m_moduleProblems;
    bool m_abortRequested = false;
    int m_settingsSavesPosted = 0;
    int m_settingsSavesPending = 0;
};
