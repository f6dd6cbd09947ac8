#pragma once
/// \file
/// The root object of the user interface: documents, settings, the workspace with its
/// tabs, window geometry, start-up and the placement and moving of modules.

#include "ComplexSettingsSaveModel.h"
#include "InterfaceServices.h"
#include "layout/ModuleKind.h"
#include "layout/ModuleNamingUtility.h"
#include "layout/ModuleOptions.h"
#include "imageview/RoiImageView.h"
#include "imageview/GlobalRoiModel.h"
#include "imageview/PaletteCategory.h"
#include "imageview/PaletteRecentlyUsedModel.h"
#include "document/models/PaletteListModel.h"
#include "imageview/RoiFamilySelectorsModel.h"
#include "document/models/RoiModel.h"
#include "OstrixModel.h"
#include "settings/AppSettingsModel.h"
#include "settings/AppUpdateModel.h"
#include "settings/CindraSyncModel.h"
#include "HotkeyMediatorModel.h"
#include "toolkit/ObjectListModel.h"
#include "workspace/Workspace.h"
#include "workspace/WorkspaceHost.h"

#include <QDateTime>
#include <QImage>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QString>
#include <QStringList>
#include <QTime>
#include <QUrl>
#include <QVariantMap>

#include <vector>

class DocumentModel;
class Frame;
class MeasurementFunctionModel;
class Module;
class RoiModel;
class Tab;

/// The root object the main window creates (QML type "Backend" of "com.vyra" 1.0).
///
/// Every object it hands to QML stays owned by the native side. Setters store and
/// signal only on a change unless said otherwise. Runs invoke events (types 1000..2000)
/// posted to it. GUI thread only.
class Backend : public QObject, public WorkspaceHost {
    Q_OBJECT
    Q_MOC_INCLUDE("layout/Frame.h")
    Q_MOC_INCLUDE("layout/Module.h")
    Q_MOC_INCLUDE("layout/Tab.h")
    Q_MOC_INCLUDE("document/DocumentModel.h")
    Q_MOC_INCLUDE("functions/MeasurementFunctionModel.h")
    Q_PROPERTY(OstrixModel* ostrixModel READ ostrixModel CONSTANT)
    Q_PROPERTY(AppSettingsModel* appSettingsModel READ appSettingsModel CONSTANT)
    Q_PROPERTY(AppUpdateModel* appUpdateModel READ appUpdateModel CONSTANT)
    Q_PROPERTY(AppIntegrationModel* appIntegrationModel READ appIntegrationModel CONSTANT)
    Q_PROPERTY(HotkeyMediatorModel* hotkeyMediatorModel READ hotkeyMediatorModel CONSTANT)
    Q_PROPERTY(QString messageBoxTextToShowImmediately READ messageBoxTextToShowImmediately WRITE setMessageBoxTextToShowImmediately NOTIFY messageBoxTextToShowImmediatelyChanged)
    Q_PROPERTY(Workspace* workspace READ workspace CONSTANT)
    Q_PROPERTY(bool workspaceUntitled READ workspaceUntitled WRITE setWorkspaceUntitled NOTIFY workspaceUntitledChanged)
    Q_PROPERTY(bool workspaceDirty READ workspaceDirty WRITE setWorkspaceDirty NOTIFY workspaceDirtyChanged)
    Q_PROPERTY(int windowWidth READ windowWidth WRITE setWindowWidth NOTIFY windowWidthChanged)
    Q_PROPERTY(int windowHeight READ windowHeight WRITE setWindowHeight NOTIFY windowHeightChanged)
    Q_PROPERTY(bool isMaximized READ isMaximized WRITE setIsMaximized NOTIFY isMaximizedChanged)
    Q_PROPERTY(bool isFullScreen READ isFullScreen WRITE setIsFullScreen NOTIFY isFullScreenChanged)
    Q_PROPERTY(bool initialWindowSizingDone READ initialWindowSizingDone WRITE setInitialWindowSizingDone NOTIFY initialWindowSizingDoneChanged)
    Q_PROPERTY(int minimumWindowWidth READ minimumWindowWidth CONSTANT)
    Q_PROPERTY(int minimumWindowHeight READ minimumWindowHeight CONSTANT)
    Q_PROPERTY(ObjectListModel* paletteCategories READ paletteCategories CONSTANT)
    Q_PROPERTY(QStringList paletteCategoryStrings READ paletteCategoryStrings NOTIFY paletteCategoriesChanged)
    Q_PROPERTY(PaletteRecentlyUsedModel* paletteRecentlyUsedModel READ paletteRecentlyUsedModel CONSTANT)
    Q_PROPERTY(bool isPrerelease READ isPrerelease CONSTANT)
    Q_PROPERTY(QString prerelease READ prerelease CONSTANT)
    Q_PROPERTY(bool prereleaseNoticeAccepted READ prereleaseNoticeAccepted WRITE setPrereleaseNoticeAccepted NOTIFY prereleaseNoticeAcceptedChanged)
    Q_PROPERTY(bool showPrereleaseNotice READ showPrereleaseNotice NOTIFY showPrereleasedNoticeChanged)
    Q_PROPERTY(QString licenseText READ licenseText CONSTANT)
    Q_PROPERTY(bool showLicense READ showLicense NOTIFY showLicenseChanged)
    Q_PROPERTY(bool licenseAccepted READ licenseAccepted WRITE setLicenseAccepted NOTIFY licenseAcceptedChanged)
    Q_PROPERTY(bool fileDropAreaVisible READ fileDropAreaVisible WRITE setFileDropAreaVisible NOTIFY fileDropAreaVisibleChanged)
    Q_PROPERTY(bool isWindows READ isWindows CONSTANT)
    Q_PROPERTY(bool isMacOS READ isMacOS CONSTANT)
    Q_PROPERTY(bool isLinux READ isLinux CONSTANT)
    Q_PROPERTY(ObjectListModel* tabs READ tabs CONSTANT)
    Q_PROPERTY(int numberOfTabsOpen READ numberOfTabsOpen NOTIFY numberOfTabsOpenChanged)
    Q_PROPERTY(int selectedTabIndex READ selectedTabIndex WRITE setSelectedTabIndex NOTIFY selectedTabIndexChanged)
    Q_PROPERTY(int selectedTabLayoutType READ selectedTabLayoutType WRITE setSelectedTabLayoutType NOTIFY selectedTabLayoutTypeChanged)
    Q_PROPERTY(QString selectedTabTitle READ selectedTabTitle WRITE setSelectedTabTitle NOTIFY selectedTabTitleChanged)
    Q_PROPERTY(QString selectedTabDefaultTitle READ selectedTabDefaultTitle NOTIFY selectedTabTitleChanged)
    Q_PROPERTY(Module* newModuleWaitingToBeFramedByUser READ newModuleWaitingToBeFramedByUser WRITE setNewModuleWaitingToBeFramedByUser NOTIFY newModuleWaitingToBeFramedByUserChanged)
    Q_PROPERTY(Module* moduleToBeMovedByUser READ moduleToBeMovedByUser WRITE setModuleToBeMovedByUser NOTIFY moduleToBeMovedByUserChanged)
    Q_PROPERTY(bool originatingTabIsSameAsSelectedTab READ originatingTabIsSameAsSelectedTab NOTIFY originatingTabIsSameAsSelectedTabChanged)
    Q_PROPERTY(ModuleOptions* newModuleOptions READ newModuleOptions CONSTANT)
    Q_PROPERTY(bool moduleIsMoving READ moduleIsMoving NOTIFY moduleIsMovingChanged)
    Q_PROPERTY(bool newModuleFramingInProgress READ newModuleFramingInProgress NOTIFY newModuleFramingInProgressChanged)
    Q_PROPERTY(int tabIndexToHighlight READ tabIndexToHighlight NOTIFY tabIndexToHighlightChanged)
    Q_PROPERTY(RoiFamilySelectorsModel* roiFamilySelectorsModel READ roiFamilySelectorsModel CONSTANT)
    Q_PROPERTY(RoiImageView::EMODE roiMode READ roiMode WRITE setRoiMode NOTIFY roiModeChanged)
    Q_PROPERTY(ObjectListModel* globalRoiListModel READ globalRoiListModel CONSTANT)
    Q_PROPERTY(int selectedGlobalRoiModelIndex READ selectedGlobalRoiModelIndex WRITE setSelectedGlobalRoiModelIndex
            NOTIFY selectedGlobalRoiModelIndexChanged)
    Q_PROPERTY(bool showAllRois READ showAllRois WRITE setShowAllRois NOTIFY showAllRoisChanged)
    Q_PROPERTY(ComplexSettingsSaveModel* complexSettingsSaveModel READ complexSettingsSaveModel CONSTANT)
    Q_PROPERTY(ObjectListModel* openFilesOverviewListModel READ openFilesOverviewListModel CONSTANT)
    Q_PROPERTY(ObjectListModel* gatherInfoListModel READ gatherInfoListModel CONSTANT)
    Q_PROPERTY(FileDialogHelper* fileDialogHelper READ fileDialogHelper CONSTANT)
    Q_PROPERTY(QString previewTimeBlock READ previewTimeBlock CONSTANT)
    Q_PROPERTY(QImage dummyImage READ dummyImage CONSTANT)
    Q_PROPERTY(int numConnectedCameras READ numConnectedCameras NOTIFY numConnectedCamerasChanged)
    Q_PROPERTY(bool moduleWasClosedByDynamicFrame READ moduleWasClosedByDynamicFrame WRITE setModuleWasClosedByDynamicFrame NOTIFY moduleWasClosedByDynamicFrameChanged)

public:
    /// The application version the acceptance settings compare with.
    static constexpr const char* applicationVersion = "2024.7.1+11";

    explicit Backend(QObject* parent = nullptr);
    ~Backend() override;

    OstrixModel* ostrixModel() { return &m_ostrixModel; }
    AppSettingsModel* appSettingsModel() override { return &m_appSettingsModel; }
    AppUpdateModel* appUpdateModel() { return &m_appUpdateModel; }
    AppIntegrationModel* appIntegrationModel() { return &m_appIntegrationModel; }
    HotkeyMediatorModel* hotkeyMediatorModel() const { return m_hotkeyMediatorModel; }
    Workspace* workspace() override { return &m_workspace; }
    ModuleNamingUtility* moduleNamingUtility() override { return &m_moduleNamingUtility; }
    RoiFamilySelectorsModel* roiFamilySelectorsModel() { return &m_roiFamilySelectorsModel; }
    ObjectListModel* paletteCategories() { return &m_paletteCategories; }
    QStringList paletteCategoryStrings() const { return m_paletteCategoryStrings; }
    PaletteRecentlyUsedModel* paletteRecentlyUsedModel() const { return m_paletteRecentlyUsedModel; }
    ObjectListModel* cameraOverviewListModel() { return &m_cameraOverviewListModel; }
    ObjectListModel* openFilesOverviewListModel() override { return &m_openFilesOverviewListModel; }
    ObjectListModel* gatherInfoListModel() { return &m_gatherInfoListModel; }
    ComplexSettingsSaveModel* complexSettingsSaveModel() const { return m_complexSettingsSaveModel; }
    FileDialogHelper* fileDialogHelper() const { return m_fileDialogHelper; }
    static QString previewTimeBlock();
    static QImage dummyImage() { return {}; }

    // Texts, paths and files for the interface (the free functions of InterfaceServices.h
    // where they exist). URL texts are those QML file dialogs give.
    /// The part after the last separator, for paths and URL texts alike.
    Q_INVOKABLE static QString fileNameFromFullPath(const QString& path);
    /// The URL text without its file name, keeping the trailing "/".
    Q_INVOKABLE static QString directoryFromFullPath(const QString& path);
    /// The local path of a "file:" URL text; any other text unchanged.
    Q_INVOKABLE static QString localPathAndFileFromQmlPath(const QString& qmlPath);
    /// Something exists at the local path of the URL text (a plain path counts as nothing).
    Q_INVOKABLE static bool fileExists(const QString& qmlPath);
    Q_INVOKABLE static bool fileIsWritableOrDoesntExist(const QString& qmlPath);
    /// The text itself when something exists at its local path, else the documents folder.
    Q_INVOKABLE static QString replacePathForWritingIfDoesNotExist(const QString& suspectPath);
    Q_INVOKABLE static QString encodeUrl(const QUrl& url);
    Q_INVOKABLE static QVariantMap getFileInfo(const QString& qmlPath);
    Q_INVOKABLE static QString safeConvertFloatToLocaleString(double num, uint precision);
    Q_INVOKABLE static QString safeConvertFloatToLocaleExponentialString(double num, uint precision);
    Q_INVOKABLE static QString convertDateTimeToLocaleTimeString(const QDateTime& dateTime);
    Q_INVOKABLE static QString convertDateTimeToLocaleDateString(const QDateTime& dateTime);
    Q_INVOKABLE static QString convertTimeToFriendlyString(const QTime& time, bool showMsecIfAvailable);
    Q_INVOKABLE static QString sumIntervalDuration(const QTime& intervalDuration, uint numIntervals);
    Q_INVOKABLE static qulonglong secsSinceStartOfDay(const QTime& time);
    Q_INVOKABLE void addOpenFilesOverview(const QString& fileUrl, const QString& fileName, DocumentModel* document) override;
    /// Removes (and later deletes) the entry when it is in the overview.
    Q_INVOKABLE void removeOpenFilesOverview(OpenFilesOverviewModel* overview);
    Q_INVOKABLE static void copyToClipboard(const QString& value);
    /// A Quick item parent becomes the visual parent, a window gives its content item;
    /// any other parent changes nothing.
    Q_INVOKABLE static void reparentItem(QQuickItem* item, QObject* parent);
    Q_INVOKABLE static QString translateFromMetadataModuleContext(const QString& value);
    // Recording from live sources belongs to the camera layer: these answer empty texts.
    Q_INVOKABLE static QString nextVideoFileBaseNamePreview(DocumentModel*) { return {}; }
    Q_INVOKABLE static QString nextSnapshotFileBaseNamePreview(DocumentModel*) { return {}; }
    Q_INVOKABLE static QString nextFilenameMatchesAnotherCamera(const QString&, const QString&, const QString&, bool)
    {
        return {};
    }
    Q_INVOKABLE static void collapseAllFunctionConditionExpanders() {}

    // Gathered system information.
    /// Empties the list and fills it afresh.
    Q_INVOKABLE void gatherInformation();
    Q_INVOKABLE void clearGatheredInformation();
    /// Saves the rows to the local path of the URL text; false when it cannot be written.
    Q_INVOKABLE bool saveGatheredInformation(const QString& fname);

    QString messageBoxTextToShowImmediately() const { return m_messageBoxTextToShowImmediately; }
    void setMessageBoxTextToShowImmediately(const QString& text) override;
    bool workspaceUntitled() const { return m_workspaceUntitled; }
    void setWorkspaceUntitled(bool untitled) override;
    bool workspaceDirty() const { return m_workspaceDirty; }
    void setWorkspaceDirty(bool dirty) override;
    int windowWidth() const override { return m_windowWidth; }
    /// Ignored while maximised or full screen, so the last normal size is kept.
    void setWindowWidth(int width) override;
    int windowHeight() const override { return m_windowHeight; }
    void setWindowHeight(int height) override;
    bool isMaximized() const override { return m_isMaximized; }
    void setIsMaximized(bool maximized) override;
    bool isFullScreen() const override { return m_isFullScreen; }
    void setIsFullScreen(bool fullScreen) override;
    bool initialWindowSizingDone() const { return m_initialWindowSizingDone; }
    void setInitialWindowSizingDone(bool done) override;
    bool fileDropAreaVisible() const { return m_fileDropAreaVisible; }
    void setFileDropAreaVisible(bool visible);
    static constexpr bool isPrerelease() { return false; }
    static QString prerelease() { return {}; }
    static QString licenseText() { return {}; }
    static constexpr bool showLicense() { return false; }
    static constexpr bool isWindows() { return false; }
    static constexpr bool isMacOS() { return false; }
    static constexpr bool isLinux() { return true; }

    /// Whether start-up opens a workspace (so the main window shows the progress first).
    Q_INVOKABLE bool defaultOrPreviousWorkspaceShouldBeOpened() const;
    /// Opens the default or previous workspace, or a one-file workspace for the file named
    /// on the command line; leaves the workspace clean.
    Q_INVOKABLE void setupWorkspaceAccordingToAppSettings();
    Q_INVOKABLE bool workspaceNeedsConfirmationToSave() const;
    Q_INVOKABLE bool workspaceShouldSaveWhenClosing() const;
    Q_INVOKABLE void stopMovieExports();
    Q_INVOKABLE void closeAllOpenFiles();
    /// Opens the user manual of the interface language (or the English one).
    Q_INVOKABLE void openUsersManual();
    /// Starts the calibration tool beside the program, detached; nothing when it is missing.
    Q_INVOKABLE void openKeloTool();
    Q_INVOKABLE void triggerWindowIsNoLongerMaximized(int width, int height);
    Q_INVOKABLE bool prereleaseNoticeAccepted() const;
    Q_INVOKABLE void setPrereleaseNoticeAccepted(bool accepted);
    Q_INVOKABLE bool showPrereleaseNotice() const;
    Q_INVOKABLE bool licenseAccepted() const;
    Q_INVOKABLE void setLicenseAccepted(bool accepted);
    /// Live cameras belong to the outside camera layer, which connects none here: always 0.
    static constexpr int numConnectedCameras() { return 0; }
    /// The application object's file to open; null when there is none.
    QString fileToOpen() const;
    void configureOstrixModelWithAppSettings();

    // Tabs.
    ObjectListModel* tabs() override { return &m_tabs; }
    int numberOfTabsOpen() const { return m_tabs.size(); }
    Tab* tabAt(int index) const override;
    Q_INVOKABLE int findTabIndex(Tab* tab) const;
    Q_INVOKABLE void addTab();
    Q_INVOKABLE void removeTab(int index);
    /// The selected tab; each read also emits `selectedTabLayoutTypeChanged`.
    int selectedTabIndex() const;
    void setSelectedTabIndex(int index) override;
    int selectedTabLayoutType() const;
    void setSelectedTabLayoutType(int type);
    QString selectedTabTitle() const;
    QString selectedTabDefaultTitle() const;
    void setSelectedTabTitle(const QString& title);
    Q_INVOKABLE void addFirstTabWithFirstFile(DocumentModel* document, const QString& fileName);
    Q_INVOKABLE bool thereAreChangesInTheWorkspaceFilesOrCameras() const;
    Q_INVOKABLE bool atLeastOneTabHasAModuleThatNeedsConfirmationToSave() const;
    Q_INVOKABLE bool atLeastOneTabHasFileOperationInProgress();

    // Placement of a new module.
    Q_INVOKABLE void beginNewModuleInsertOnAllTabs(int kind, DocumentModel* document, const QString& name,
        RoiModel* roi, MeasurementFunctionModel* function, bool useAllRois = true);
    Q_INVOKABLE void insertNewModuleOnTab(Tab* tab, int frameIndex);
    Q_INVOKABLE void mergeNewModuleAndRoi(Tab* tab, int frameIndex);
    Q_INVOKABLE void splitFrameAndPlaceModule(Tab* tab, Frame* frame, int direction, bool isNew);
    Q_INVOKABLE void completeNewModuleInsertOnAllTabs();
    Q_INVOKABLE void cancelNewModuleInsertOnAllTabs();
    Q_INVOKABLE bool newModuleIsWaiting() const { return m_newModuleWaitingToBeFramedByUser != nullptr; }
    bool newModuleFramingInProgress() const { return newModuleIsWaiting(); }
    ModuleOptions* newModuleOptions() override { return &m_newModuleOptions; }
    Module* newModuleWaitingToBeFramedByUser() const { return m_newModuleWaitingToBeFramedByUser; }
    void setNewModuleWaitingToBeFramedByUser(Module* module);
    Module* moduleToBeMovedByUser() const { return m_moduleToBeMovedByUser; }
    void setModuleToBeMovedByUser(Module* module);
    bool originatingTabIsSameAsSelectedTab() const { return m_originatingTabIndex == m_selectedTabIndex; }

    // Moving a module.
    Q_INVOKABLE void beginModuleMoveOnAllTabs(int tabIndex, int frameIndex, Module* module);
    Q_INVOKABLE void completeModuleMoveOnAllTabs(int tabIndex, int frameIndex);
    Q_INVOKABLE void cancelModuleMoveOnAllTabs();
    Q_INVOKABLE void completeFrameSplit();
    Q_INVOKABLE bool moduleIsMoving() const { return m_moduleIsMoving; }

    // Removal and queries over all modules.
    Q_INVOKABLE void removeImageryViewModule(DocumentModel* document);
    Q_INVOKABLE void removeAllRecordInfoModules();
    Q_INVOKABLE void removeAllMeasurementFunctionsModules();
    Q_INVOKABLE void reuniteRecordInfoModulesWithNewlyConnectedCameras() {}
    Q_INVOKABLE void setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults() override;
    Q_INVOKABLE int numMeasFuncModules() const;
    Q_INVOKABLE bool recInfoModuleExists(const QString& text) const;
    Q_INVOKABLE void highlightImageryViewModule(DocumentModel* document);
    /// The imagery views of the tab whose recordings close with it: one per recording, none
    /// for a recording that a view of another tab also shows; empty for an index outside the list.
    Q_INVOKABLE QList<QObject*> imageryViewsClosingWithTab(int index) const;

    // Active frame.
    Q_INVOKABLE void setActiveFrame(int tabIndex, int frameIndex);
    Q_INVOKABLE void setTheBestChoiceForTheActiveFrame();

    int tabIndexToHighlight() const { return m_tabIndexToHighlight; }
    bool moduleWasClosedByDynamicFrame() const { return m_moduleWasClosedByDynamicFrame; }
    void setModuleWasClosedByDynamicFrame(bool closed);

    // Module names.
    Q_INVOKABLE QString getNextModuleName(int kind) const;
    Q_INVOKABLE void incrementModuleNameSuffix(int kind);
    Q_INVOKABLE void resetModuleNumbering();

    Q_INVOKABLE void dumpCameraOverviewListModel() const;

    // ---- The global ROI list: every ROI of every document an imagery view shows ------------

    RoiImageView::EMODE roiMode() const { return m_roiMode; }
    void setRoiMode(RoiImageView::EMODE mode);
    ObjectListModel* globalRoiListModel() { return &m_globalRoiListModel; }
    int selectedGlobalRoiModelIndex() const { return m_selectedGlobalRoiModelIndex; }
    void setSelectedGlobalRoiModelIndex(int index);
    bool showAllRois() const { return m_ostrixModel.showAllRois(); }
    void setShowAllRois(bool show) { m_ostrixModel.setShowAllRois(show); }
    /// Selects the first entry of `roi`; nothing when it has none.
    Q_INVOKABLE void setSelectedGlobalRoiModelIndexByLocalRoiModel(RoiModel* roi);
    /// Brings `document`'s entries in line with `rois`: stale ones of that document go, new
    /// ROIs join at their sorted place; other documents' entries stay.
    Q_INVOKABLE void updateGlobalRoiModel(RoiListModel* rois, DocumentModel* document, bool selectActive);
    /// Removes the document's entries; with `keepImageRoi` its whole-image entry stays and
    /// becomes the active ROI.
    Q_INVOKABLE void clearRoisForCamera(DocumentModel* document, bool keepImageRoi);
    Q_INVOKABLE void cleanGlobalRoiListModel();
    /// The entry at the selected index; null when the index is outside the list.
    GlobalRoiModel* selectedGlobalRoiEntry() const;
    /// The frame of the selected tab whose imagery view the ROI tool bar names: the active
    /// frame when it is on that tab and shows an imagery view, else the tab's first frame
    /// that shows one; null when the tab shows none.
    Q_INVOKABLE Frame* roiToolBarFrame() const;
    /// The imagery view whose document lists `roi`; null when none.
    Q_INVOKABLE Module* findModelOfImageryViewFromRoi(RoiModel* roi) const;
    Q_INVOKABLE QString findDefaultNameOfImageryViewFromRoi(RoiModel* roi) const;
    /// False when another ROI of the document than `except` has the name, letter case aside.
    Q_INVOKABLE bool isRoiNameUniqueWithinSource(const QString& name, DocumentModel* document, RoiModel* except) const;
    /// Segmentation off and every isotherm ROI removed.
    Q_INVOKABLE void cleanIsothermsAndSegmentation(DocumentModel* document);
    void dumpVisualFrameworkTree() const;

    bool event(QEvent* event) override;

    // What the layout asks of the root object.
    QObject* hostObject() override { return this; }
    DocumentRegistry* documentRegistry() override { return &m_ostrixModel; }
    bool asksToSaveSettingsToFiles() override;
    void notifyNumberOfTabsOpenChanged() override;
    Module* createFrameModule(int kind, const QString& name, DocumentModel* document, const QString& fileName,
        RoiModel* roi, bool useAllRois, ModuleOptions* options) override;
    void moduleViewCreated(QQuickItem* view) override;
    void moduleViewDestroyed(QQuickItem* view) override;

signals:
    void messageBoxTextToShowImmediatelyChanged();
    void workspaceUntitledChanged();
    void workspaceDirtyChanged();
    void windowWidthChanged();
    void windowHeightChanged();
    void isMaximizedChanged();
    void isFullScreenChanged();
    void initialWindowSizingDoneChanged();
    void paletteCategoriesChanged();
    void prereleaseNoticeAcceptedChanged();
    void showPrereleasedNoticeChanged();
    void showLicenseChanged();
    void licenseAcceptedChanged();
    void fileDropAreaVisibleChanged();
    void showAllRoisChanged();
    void roiModeChanged();
    void selectedGlobalRoiModelIndexChanged();
    void windowIsNoLongerMaximized(int unmaxedWidth, int unmaxedHeight);
    void viewCreated(QQuickItem* view);
    void destroyView(QQuickItem* view);
    void selectedTabIndexChanged();
    void numberOfTabsOpenChanged();
    void selectedTabLayoutTypeChanged();
    void selectedTabTitleChanged();
    void newModuleWaitingToBeFramedByUserChanged();
    void newModuleFramingInProgressChanged();
    void moduleToBeMovedByUserChanged();
    void moduleIsMovingChanged();
    void originatingTabIsSameAsSelectedTabChanged();
    void tabIndexToHighlightChanged();
    void moduleWasClosedByDynamicFrameChanged();
    void numConnectedCamerasChanged();
    /// A file named on the command line (URL text) for the main window to open.
    void openFileRequested(QString url);

private:
    /// Every attached module in tab, frame and module order.
    struct ModuleRef {
        int tab;
        int frameIndex;
        int moduleIndex;
        Frame* frame;
        Module* module;
    };
    std::vector<ModuleRef> allModules() const;
    void openWorkspaceFrom(const QString& url);
    void openOneFileWorkspace(const QString& fileToOpen);
    void finishPlacementCleanUp();
    Frame* roiToolBarFrameWithout(DocumentModel* leaving) const;
    /// Selects the active ROI of the view in `roiToolBarFrame`, a view of `leaving` counted as
    /// gone; false, selecting nothing, when the selected tab shows no other imagery view or
    /// that view's ROIs are not listed.
    bool nameRoiToolBarView(DocumentModel* leaving);
    /// Gives a file document automatic saving of its settings exactly when
    /// "saveSettingsToFiles" is 1, a live document when "saveSettingsToCamerasLocally" is 1.
    void giveAutoSaveWorkspaceDefault(DocumentModel* document);
    void endModuleMove(bool markDirty);
    /// Ends the placement of `module` when its document closes or its ROI is removed first.
    void followWaitingModuleSources(Module* module, DocumentModel* document, RoiModel* roi);
    Module* createWaitingModule(int kind, DocumentModel* document, const QString& name, RoiModel* roi,
        MeasurementFunctionModel* function, bool useAllRois);
    /// The registry's documents from `first` to `last` are about to leave it.
    void noteDocumentsLeaving(int first, int last);
    /// Removes the global ROI entries of the documents that left.
    void clearRoisOfDocumentsLeft();

    OstrixModel m_ostrixModel;
    AppSettingsModel m_appSettingsModel;
    AppUpdateModel m_appUpdateModel;
    AppIntegrationModel m_appIntegrationModel;
    QString m_messageBoxTextToShowImmediately;
    Workspace m_workspace;
    bool m_workspaceUntitled = true;
    bool m_workspaceDirty = false;
    int m_windowWidth = minimumWindowWidth();
    int m_windowHeight = minimumWindowHeight();
    bool m_isMaximized = false;
    bool m_isFullScreen = false;
    ObjectListModel m_tabs;
    int m_selectedTabIndex = -1;
    Module* m_newModuleWaitingToBeFramedByUser = nullptr;
    // The waiting module's document and ROI closing or going away end its placement.
    QMetaObject::Connection m_waitingDocumentClosed;
    QMetaObject::Connection m_waitingRoiRemoved;
    Module* m_moduleToBeMovedByUser = nullptr;
    ModuleOptions m_newModuleOptions;
    bool m_moduleIsMoving = false;
    QString m_movingModuleName;
    int m_movingSourceFrameIndex = -1;
    int m_movingSourceTabIndex = -1;
    int m_originatingTabIndex = -1;
    int m_tabIndexToHighlight = -1;
    ModuleKind::ModuleKindEnum m_placedModuleKind = ModuleKind::IMAGERY_VIEW;
    bool m_newModulePlaced = false;
    RoiImageView::EMODE m_roiMode = RoiImageView::EDIT;
    ObjectListModel m_globalRoiListModel;
    int m_selectedGlobalRoiModelIndex = -1;
    QList<QPointer<DocumentModel>> m_documentsLeaving;
    ObjectListModel m_cameraOverviewListModel;
    ObjectListModel m_openFilesOverviewListModel;
    ObjectListModel m_gatherInfoListModel;
    FileDialogHelper* m_fileDialogHelper = nullptr;
    ComplexSettingsSaveModel* m_complexSettingsSaveModel = nullptr;
    ObjectListModel m_paletteCategories;
    QStringList m_paletteCategoryStrings;
    RoiFamilySelectorsModel m_roiFamilySelectorsModel;
    ModuleNamingUtility m_moduleNamingUtility;
    HotkeyMediatorModel* m_hotkeyMediatorModel = nullptr;
    PaletteRecentlyUsedModel* m_paletteRecentlyUsedModel = nullptr;
    bool m_initialWindowSizingDone = false;
    bool m_fileDropAreaVisible = true;
    bool m_moduleWasClosedByDynamicFrame = false;
};
