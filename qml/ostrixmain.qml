import QtCore
import QtQuick
import QtQuick.Controls
import QtQuick.Window
import com.vyra 1.0
import "controls"
import "controls/Icons.js" as Icons
import "controls/Units.js" as Units
import "dialogs"
import "layouts"
import "popups"
import "settings"
import "windows"
import "workspace"

// The main window: header with menu, tools and tab bar; the tab area with one layout
// container per tab; the footer; drops; and the application-wide dialogs.
ApplicationWindow {
    id: app

    property color greetingScreenColor: "#171717"
    property color cameraBarBackgroundColor: "#272727"
    property color cameraBarForegroundColor: "#cccccc"
    property color cameraButtonHoveredColor: "#222222"
    property color fileBarBaseForegroundColor: cameraBarForegroundColor
    property color fileBarSelectedForegroundColor: Qt.lighter(fileBarBaseForegroundColor, 1.3)
    property color fileBarHoveredForegroundColor: Qt.lighter(fileBarBaseForegroundColor, 1.5)
    property color fileBarBaseBackgroundColor: cameraBarBackgroundColor
    property color fileBarSelectedBackgroundColor: Qt.lighter(fileBarBaseBackgroundColor, 1.3)
    property color fileBarHoveredBackgroundColor: Qt.lighter(fileBarBaseBackgroundColor, 1.5)
    property color vyraBlue: "#002f86"
    property color vyraSecondaryCoolGray: "#555859"
    property color vyraSecondaryGold: "#ffa300"
    property color vyraAccentBlue: "#18aae2"
    property color vyraAccentOrange: "#ff6a00"
    property color vyraAccentGreen: "#8dc63f"
    property color vyraAccentCoolGray: "#d2cfcd"
    property color vyraAccentRed: "#ff6666"
    property color ostrixAccentGreen: "#00ff00"
    property color ostrixAccentRed: "#ff0000"
    property color ostrixAccentDestructiveButtonBackground: "#ff6666"
    property color tabAndFrameHeaderBackgroundColor: vyraSecondaryCoolGray
    property color tabAndFrameHeaderForegroundColor: cameraBarForegroundColor
    property color tabAndFrameHeaderBorderColor: "#666666"
    property int thumbnailBarOpenHeight: 115
    property int thumbnailBarCollapsedHeight: 17
    property int thumbnailBarContentHeight: thumbnailBarOpenHeight - thumbnailBarCollapsedHeight
    property int minimumFrameWidth: 590
    property int minimumFrameHeight: 290
    property int cameraFinderItemHeight: 60
    property int cameraFinderItemListViewSpacing: 14
    property int submenuFontPixelSize: 14
    property var ostrixModel: backend.ostrixModel
    property string defaultWorkspaceUrl: backend.ostrixModel.configDir + "/default.qzrwsp"
    // Where every file dialog starts: the documents folder until a dialog is accepted (its
    // nearest existing folder above while a fresh home has none, see QuickDialogs.open).
    property url lastDirectoryOpened: StandardPaths.writableLocation(StandardPaths.DocumentsLocation)
    property bool cleanUpAppDoneAndSafeToClose: false
    property bool dragIsOver: false
    property int dragUrlCount: 0
    // Read once here: every read of the backend's selected index also refreshes its layout.
    property int currentTabIndex: backend.selectedTabIndex
    property var views: []
    // The preview popup the footer's thumbnails open.
    readonly property alias thumbnailPreview: thumbnailPreviewPopup
    property Backend backend: Backend {}

    signal removeImageryModuleAndDeleteDocumentSignal(var document)
    signal filteredEscapeWasPressedSignal()

    title: "Vyra Velmora" + (backend.isPrerelease ? " " + backend.prerelease : "")
    visible: true
    minimumWidth: backend.minimumWindowWidth
    minimumHeight: backend.minimumWindowHeight
    width: backend.windowWidth
    height: backend.windowHeight
    color: dragIsOver ? "black" : greetingScreenColor

    onWidthChanged: {
        backend.windowWidth = width
        backend.triggerWindowIsNoLongerMaximized(tabArea.width, tabArea.height)
    }
    onHeightChanged: {
        backend.windowHeight = height
        backend.triggerWindowIsNoLongerMaximized(tabArea.width, tabArea.height)
    }
    onVisibilityChanged: function(visibility) {
        if (visibility === Window.Windowed) {
            backend.isMaximized = false
            backend.isFullScreen = false
            backend.windowWidth = width
            backend.windowHeight = height
            centreOnScreen()
            backend.triggerWindowIsNoLongerMaximized(tabArea.width, tabArea.height)
        } else if (visibility === Window.Maximized) {
            backend.isMaximized = true
        } else if (visibility === Window.FullScreen) {
            backend.isFullScreen = true
        }
        if (visibility !== Window.Maximized)
            backend.isMaximized = false
        if (visibility !== Window.FullScreen)
            backend.isFullScreen = false
    }

    function centreOnScreen() {
        x = Screen.width / 2 - width / 2
        y = Screen.height / 2 - height / 2
    }

    function finishWindowSetup() {
        if (!backend.initialWindowSizingDone)
            return
        if (backend.isMaximized)
            showLater.start(Window.Maximized)
        else if (backend.isFullScreen)
            showLater.start(Window.FullScreen)
        else
            centreOnScreen()
    }

    Timer {
        id: showLater
        property int target: Window.Windowed
        interval: 1000
        function start(visibility) {
            target = visibility
            restart()
        }
        onTriggered: target === Window.Maximized ? app.showMaximized() : app.showFullScreen()
    }

    // Messages and questions.
    function showMessage(text) {
        genericMessageDialog.show(text)
    }
    // `what` names the feature, singular or plural: the modal verb reads with either.
    function notAvailableYet(what) {
        showMessage(qsTr("%1 cannot be used yet.").arg(what))
    }
    function askConfirmation(title, text, confirmText, denyText, onAccept, onReject) {
        confirmationDialog.ask(title, text, confirmText, denyText, onAccept, onReject)
    }
    function askToSaveFileSettings(name, onAnswer) {
        threeButtonDialog.ask(qsTr("Save File Settings?"),
                              qsTr("The ROIs and settings loaded from %1 have been modified. Save them to the file?").arg(name),
                              true, onAnswer, null)
    }
    function showMessageFromBackend() {
        if (backend.messageBoxTextToShowImmediately.length === 0)
            return
        showMessage(backend.messageBoxTextToShowImmediately)
        backend.messageBoxTextToShowImmediately = ""
    }
    function openRenameModuleDialog(module) {
        if (!module)
            return
        renameDialog.maximumLength = 261
        renameDialog.ask(qsTr("Rename"), module.name, module.defaultName, function(name) {
            module.name = name
            backend.workspaceDirty = true
        })
    }
    function editSelectedTabTitle() {
        renameDialog.maximumLength = 30
        renameDialog.ask(qsTr("Edit Tab Title"), backend.selectedTabTitle, backend.selectedTabDefaultTitle,
                         function(title) { backend.selectedTabTitle = title })
    }
    function changeSelectedTabLayout() {
        if (backend.moduleIsMoving || backend.newModuleFramingInProgress)
            return
        layoutDialog.ask(backend.selectedTabLayoutType, function(layout) { backend.selectedTabLayoutType = layout })
    }

    // Display helpers shared by the modules. Unit numbers are those of the document unit.
    function safeConvertFloatToLocaleString(value, precision) {
        return Units.fixed(Qt.locale(), value, precision)
    }
    // The digits of a unit and precision field. The call alone does not tell a binding that
    // they depend on the settings; reading the revision does, so every view that prints
    // through here follows a saved, reverted or reset precision at once.
    function displayPrecision(unit, field) {
        var settings = backend.appSettingsModel
        return settings.precisionRevision >= 0 ? settings.getPrecisionForUnitTypeAndField(unit, field) : 2
    }
    function precisionByUnitTypeAndField(unit, field, value) {
        if (field === undefined || field === null || value === undefined || value === null)
            return qsTr("Undefined")
        var text = Units.formatValue(Qt.locale(), unit, field, value, displayPrecision(unit, field))
        return text === null ? qsTr("Unit error") : text
    }
    function unitNameFromUnitType(unit, showCalibrationSource) {
        switch (unit) {
        case 0: return qsTr("Counts")
        case 3: return qsTr("Object Signal")
        case 11: return qsTr("RGB Average")
        case 8: return qsTr("Red Channel")
        case 9: return qsTr("Green Channel")
        case 10: return qsTr("Blue Channel")
        case 5: return showCalibrationSource ? qsTr("Temperature (Factory)") : qsTr("Temperature")
        case 2: return showCalibrationSource ? qsTr("Temperature (User)") : qsTr("Temperature")
        case 4: return showCalibrationSource ? qsTr("Radiance (Factory)") : qsTr("Radiance")
        case 1: return showCalibrationSource ? qsTr("Radiance (User)") : qsTr("Radiance")
        default: return qsTr("Unit error")
        }
    }
    function unitSuffixFromUnitType(unit, subUnit) {
        return Units.suffix(unit, subUnit)
    }
    function unitNameAndSuffixFromUnitAndSubUnit(unit, subUnit, showCalibrationSource) {
        var name = unitNameFromUnitType(unit, showCalibrationSource)
        var suffix = unitSuffixFromUnitType(unit, subUnit)
        return suffix.length === 0 ? name : name + " [ " + suffix + " ]"
    }

    // Popup placement: window coordinates of a button, kept inside the window.
    function keepInside(point, popup) {
        var px = Math.max(0, Math.min(point.x, width - popup.width))
        var py = Math.max(0, Math.min(point.y, height - popup.height))
        return Qt.point(px, py)
    }
    function findRelativeCoordsFromPopupToApp(item, offsetX, offsetY) {
        return item.mapToItem(contentItem, offsetX, offsetY)
    }
    function findXYToPlacePopupLeftOfButton(button, popup, offsetX, offsetY) {
        var p = findRelativeCoordsFromPopupToApp(button, 0, 0)
        return keepInside(Qt.point(p.x - popup.width + offsetX, p.y + offsetY), popup)
    }
    function findXYToPlacePopupRightOfButton(button, popup, offsetX, offsetY) {
        var p = findRelativeCoordsFromPopupToApp(button, button.width, 0)
        return keepInside(Qt.point(p.x + offsetX, p.y + offsetY), popup)
    }
    function findXYToPlacePopupRelativeToButton(button, popup, offsetX, offsetY) {
        var p = findRelativeCoordsFromPopupToApp(button, 0, button.height)
        return keepInside(Qt.point(p.x + offsetX, p.y + offsetY), popup)
    }
    function findXYToPlacePopupOutsideOfModule(module, popup, offsetX, offsetY) {
        var p = findRelativeCoordsFromPopupToApp(module, module.width, 0)
        return keepInside(Qt.point(p.x + offsetX, p.y + offsetY), popup)
    }

    // The ROI properties dialog for the ROI chosen in the ROI selection tool bar.
    function openEditRoiPropertiesWithSelectedRoi() {
        var index = backend.selectedGlobalRoiModelIndex
        var entry = index >= 0 ? backend.globalRoiListModel.at(index) : null
        if (!entry)
            return
        editRoiPropertiesDialog.globalRoiModel = entry
        editRoiPropertiesDialog.open()
    }

    // Workspace.
    function workspaceDisplayName() {
        if (backend.workspaceUntitled)
            return qsTr("Untitled Workspace")
        if (backend.workspace.url === defaultWorkspaceUrl)
            return qsTr("Default Workspace")
        return backend.workspace.filenameOnly
    }
    function workspaceProgressDialogShouldBeOpened(url) {
        return backend.workspace.workspaceFileHasAtLeastOneTab(url)
    }
    function reportThatWorkspaceIsEmpty() {
        showMessage(qsTr("The workspace was loaded, but it is empty.\n\n%1").arg(backend.workspace.nonUrlFullPathFilename))
    }
    function wipeWorkspace() {
        backend.stopMovieExports()
        backend.removeAllRecordInfoModules()
        backend.removeAllMeasurementFunctionsModules()
        disconnectCamerasAndCloseFilesInWorkspace()
        backend.workspace.obliterate()
        backend.workspaceUntitled = true
        backend.workspaceDirty = false
        backend.workspace.url = ""
    }
    // The "Save Settings?" question over every tab, or over `tab` alone when given; the
    // workspace's own switch shows only for a titled, changed workspace when every tab is
    // covered. `onDone` runs once the answer is carried out, `onRefuse` on the don't-close
    // button.
    function askSaveSettings(tab, dontCloseText, onDone, onRefuse) {
        var model = backend.complexSettingsSaveModel
        if (tab)
            model.populateListsWithSingleTab(tab)
        else
            model.populateListsWithAllTabs(backend.tabs)
        askFilledSaveSettings(!tab, dontCloseText, onDone, onRefuse)
    }
    // The question over what the save-on-close model holds; `allTabs` when it covers them.
    function askFilledSaveSettings(allTabs, dontCloseText, onDone, onRefuse) {
        var model = backend.complexSettingsSaveModel
        saveSettingsDialog.ask(dontCloseText, allTabs && !backend.workspaceUntitled && backend.workspaceDirty,
                               backend.workspace.filenameOnly,
                               function() { model.clean(); if (onDone) onDone() },
                               function() { model.clean(); if (onRefuse) onRefuse() })
    }
    // Nobody was asked about the closing recording: a changed one saves as the application
    // settings say.
    function saveAsSettingsSay(document) {
        if (document.isFile && document.workspaceDirty && document.settingsStorable)
            document.autoSaveWorkspace = backend.appSettingsModel.saveSettingsToFiles
                                         === AppSettingsModel.ALWAYS_SAVE_SETTINGS_TO_FILES
    }
    // "Save" takes the workspace through "Save Workspace As" and then runs `then`, "Don't
    // Save" sets its changes aside and runs `then`, "Don't Close" does nothing. Changes set
    // aside count again when the question that follows keeps the workspace
    // (`keepUntitledChanges`).
    property bool untitledChangesSetAside: false
    function askToSaveUntitledWorkspace(then) {
        threeButtonDialog.ask(qsTr("Warning"), qsTr("This untitled workspace has not been saved."), false,
                              function(save) {
                                  if (save) {
                                      saveWorkspaceAs(then)
                                  } else {
                                      untitledChangesSetAside = true
                                      backend.workspaceDirty = false
                                      then()
                                  }
                              }, null)
    }
    // The workspace stays: changes set aside by "Don't Save" are its changes again.
    function keepUntitledChanges() {
        if (untitledChangesSetAside && backend.workspaceUntitled)
            backend.workspaceDirty = true
        untitledChangesSetAside = false
    }
    // Before another workspace takes this one's place: an untitled, changed workspace is
    // offered its own save first, as closing the window does; then the changed workspace
    // and recordings are asked about. Without a question each recording saves as the
    // application settings say. `proceed` runs unless the user keeps the workspace.
    function saveChangesThen(proceed) {
        if (backend.workspaceUntitled && backend.workspaceDirty) {
            askToSaveUntitledWorkspace(function() { saveChangesThen(proceed) })
        } else if (backend.thereAreChangesInTheWorkspaceFilesOrCameras()) {
            askSaveSettings(null, qsTr("Don't Close Workspace"),
                            function() { untitledChangesSetAside = false; proceed() }, keepUntitledChanges)
        } else {
            untitledChangesSetAside = false
            backend.setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults()
            proceed()
        }
    }
    function newWorkspace() {
        saveChangesThen(wipeWorkspace)
    }
    function openWorkspaceFile(url) {
        var showProgress = workspaceProgressDialogShouldBeOpened(url)
        if (showProgress)
            workspaceProgressDialog.open()
        // A damaged file turns the workspace untitled again while it opens.
        backend.workspaceUntitled = false
        backend.workspace.switchInProgress = true
        var opened = backend.workspace.open(url)
        backend.workspace.switchInProgress = false
        backend.workspaceDirty = false
        if (opened && backend.numberOfTabsOpen === 0)
            reportThatWorkspaceIsEmpty()
    }
    // The current workspace goes only once the new one is known: Cancel in the dialog keeps it.
    function switchToWorkspace(url) {
        wipeWorkspace()
        openWorkspaceFile(url)
    }
    function openWorkspace(url) {
        var proceed = function() {
            if (url.length > 0)
                switchToWorkspace(url)
            else
                fileDialogs.show(fileDialogs.workspaceOpen)
        }
        if (backend.numberOfTabsOpen > 0)
            saveChangesThen(proceed)
        else
            proceed()
    }
    // The workspace's URL and flags change only when the file was written.
    function saveWorkspaceTo(url) {
        backend.workspace.switchInProgress = true
        var saved = backend.workspace.save(url)
        backend.workspace.switchInProgress = false
        return saved
    }
    function saveWorkspaceAs(then) {
        fileDialogs.workspaceSave.then = then
        // Nothing was saved when the dialog could not be shown: what was to follow waits.
        if (!fileDialogs.show(fileDialogs.workspaceSave))
            fileDialogs.workspaceSave.then = null
    }

    // Files.
    function openFileDialog() {
        fileDialogs.show(fileDialogs.fileOpen)
    }
    function openFolderDialog() {
        fileDialogs.show(fileDialogs.folderOpen)
    }
    // Entries compare by local path, so that a URL and a path, or two spellings of one URL,
    // name the same file.
    function openFilesOverviewEntry(url) {
        var path = backend.localPathAndFileFromQmlPath(url)
        var entries = backend.openFilesOverviewListModel
        for (var i = 0; i < entries.size; ++i) {
            if (backend.localPathAndFileFromQmlPath(entries.at(i).fileUrl) === path)
                return entries.at(i)
        }
        return null
    }
    function openFile(url) {
        url = url.toString()
        if (openFilesOverviewEntry(url) !== null) {
            showMessage(qsTr("This file is already open."))
            return
        }
        // The recording saves nothing on its own until it is shown: where it is shown, it is
        // given automatic saving as the application settings say.
        var document = backend.ostrixModel.createDocument(url)
        if (!document)
            return
        var fileName = backend.fileNameFromFullPath(url)
        backend.addOpenFilesOverview(url, fileName, document)
        if (backend.numberOfTabsOpen === 0)
            backend.addFirstTabWithFirstFile(document, fileName)
        else
            backend.beginNewModuleInsertOnAllTabs(ModuleKind.IMAGERY_VIEW, document, fileName, null, null)
        backend.ostrixModel.quickCollection.addRecentItem(url)
        header.showThatANewFileIsOpen()
    }
    function showOpenFiles() {
        header.showOpenFiles()
    }
    // A recording's close: its entry of the open-files overview leaves with the registry's
    // delete.
    function closeDocument(document) {
        document.filePlayer.close()
        backend.clearRoisForCamera(document, false)
        backend.removeImageryViewModule(document)
        backend.ostrixModel.deleteDocument(document)
    }
    function closeOpenFile(entry) {
        closeOpenFiles([entry])
    }
    function closeAllOpenFilesOfTheOverview() {
        var listed = backend.openFilesOverviewListModel
        var entries = []
        for (var i = listed.size - 1; i >= 0; --i)
            entries.push(listed.at(i))
        closeOpenFiles(entries)
    }
    // Recordings closed from the open-files list are asked about as a tab's are: the changed
    // ones are listed when the settings say to ask, and "Don't Close" keeps every one.
    function closeOpenFiles(entries) {
        var documents = []
        for (var i = 0; i < entries.length; ++i) {
            if (entries[i].document)
                documents.push(entries[i].document)
        }
        var model = backend.complexSettingsSaveModel
        if (backend.appSettingsModel.saveSettingsToFiles === AppSettingsModel.ASK_TO_SAVE_SETTINGS_TO_FILES
                && model.populateListsWithDocuments(documents) > 0) {
            askFilledSaveSettings(false, qsTr("Don't Close"), function() { removeOpenFiles(entries, false) }, null)
            return
        }
        model.clean()
        removeOpenFiles(entries, true)
    }
    function removeOpenFiles(entries, asSettingsSay) {
        for (var i = 0; i < entries.length; ++i) {
            var entry = entries[i]
            if (entry.document) {
                if (asSettingsSay)
                    saveAsSettingsSay(entry.document)
                closeDocument(entry.document)
            }
            backend.removeOpenFilesOverview(entry)
        }
    }
    function removeImageryModuleAndDeleteDocument(document) {
        backend.removeImageryViewModule(document)
        backend.ostrixModel.deleteDocument(document)
    }
    function disconnectCamerasAndCloseFilesInWorkspace() {
        backend.stopMovieExports()
        var documents = backend.ostrixModel.documents
        while (documents.size > 0) {
            closeDocument(documents.at(0))
        }
        backend.closeAllOpenFiles()
    }
    function cleanUpApp() {
        backend.stopMovieExports()
        backend.removeAllRecordInfoModules()
        backend.removeAllMeasurementFunctionsModules()
        disconnectCamerasAndCloseFilesInWorkspace()
        backend.workspace.obliterate()
        backend.closeAllOpenFiles()
        // The recordings' settings a save asked for are stored before the program ends.
        if (backend.workspace.settingsSavesPending > 0) {
            settingsSavesWait.enabled = true
            return
        }
        cleanUpAppDoneAndSafeToClose = true
        // Closed again once the current close event is over; this time it quits.
        Qt.callLater(app.close)
    }
    Connections {
        id: settingsSavesWait
        target: app.backend.workspace
        enabled: false
        function onSettingsSavesChanged() {
            if (app.backend.workspace.settingsSavesPending > 0)
                return
            settingsSavesWait.enabled = false
            app.cleanUpAppDoneAndSafeToClose = true
            Qt.callLater(app.close)
        }
    }
    function closeTab(index) {
        var tab = backend.tabs.at(index)
        if (!tab)
            return
        var closeIt = function() {
            if (tab.atLeastOneModuleNeedsConfirmationToSave())
                askSaveSettings(tab, qsTr("Don't Close Tab"), function() { removeTabWithRecordings(tab, false) }, null)
            else
                removeTabWithRecordings(tab, true)
        }
        if (tab.atLeastOneFrameHasFileOperationInProgress()) {
            askConfirmation(qsTr("Warning"), qsTr("This tab contains at least one module performing a file operation."),
                            qsTr("Stop Operations & Close"), qsTr("Don't Close"),
                            function() { backend.stopMovieExports(); closeIt() },
                            function() {
                                tab.frames.at(tab.frameIndexToHighlight).selectedModuleIndex = tab.moduleIndexToHighlight
                                tab.selectModuleAndHighlightFrame()
                            })
            return
        }
        closeIt()
    }
    // The recordings that only this tab's imagery views show close with it, each as its
    // view's own close does; `asSettingsSay`: nobody was asked, so a changed recording
    // saves as the application settings say, as a frame's close without a question does.
    function removeTabWithRecordings(tab, asSettingsSay) {
        var views = backend.imageryViewsClosingWithTab(backend.findTabIndex(tab))
        for (var i = 0; i < views.length; ++i) {
            if (asSettingsSay)
                saveAsSettingsSay(views[i].documentModel)
            closeImageryView(views[i])
        }
        backend.removeTab(backend.findTabIndex(tab))
    }
    function closeImageryView(module) {
        var view = module.qmlLoaderDone ? module.view : null
        if (view && typeof view.cleanUpBeforeClose === "function" && view.cleanUpBeforeClose())
            return
        // A view never shown holds nothing of its recording: the recording closes alone.
        backend.clearRoisForCamera(module.documentModel, false)
        removeImageryModuleAndDeleteDocument(module.documentModel)
    }

    onClosing: function(close) {
        backend.appSettingsModel.workspaceFilename = backend.workspaceUntitled ? "" : backend.workspace.url
        if (cleanUpAppDoneAndSafeToClose) {
            close.accepted = true
            Qt.quit()
            return
        }
        close.accepted = false
        if (backend.atLeastOneTabHasFileOperationInProgress()) {
            askConfirmation(qsTr("Warning"), qsTr("One or more modules have file operations in progress."),
                            qsTr("Stop Operations & Exit"), qsTr("Don't Exit"),
                            function() { cleanUpApp() },
                            function() {
                                keepUntitledChanges()
                                backend.selectedTabIndex = backend.tabIndexToHighlight
                                var tab = backend.tabs.at(backend.tabIndexToHighlight)
                                if (tab)
                                    tab.selectModuleAndHighlightFrame()
                            })
        } else if (backend.workspaceUntitled && backend.workspaceDirty) {
            askToSaveUntitledWorkspace(function() { app.close() })
        } else if (backend.atLeastOneTabHasAModuleThatNeedsConfirmationToSave()
                   || backend.workspaceNeedsConfirmationToSave()) {
            askSaveSettings(null, qsTr("Don't Close"), function() { untitledChangesSetAside = false; cleanUpApp() },
                            keepUntitledChanges)
        } else {
            untitledChangesSetAside = false
            if (backend.workspaceShouldSaveWhenClosing())
                saveWorkspaceTo(backend.workspace.url)
            // Nobody was asked: each changed recording saves as the application settings say.
            backend.setAllImageryViewModuleDocModelsAutoSaveWorkspaceDefaults()
            cleanUpApp()
        }
    }

    Component.onCompleted: {
        footerBar.collection = "userDefined"
        footerBar.open = true
        footerBar.visible = true
        backend.initialWindowSizingDoneChanged.connect(finishWindowSetup)
        removeImageryModuleAndDeleteDocumentSignal.connect(removeImageryModuleAndDeleteDocument)
        backend.messageBoxTextToShowImmediatelyChanged.connect(showMessageFromBackend)
        backend.setupWorkspaceAccordingToAppSettings()
        header.forceActiveFocus()
    }
    Component.onDestruction: {
        backend.paletteRecentlyUsedModel.saveToAppSettings()
        backend.initialWindowSizingDoneChanged.disconnect(finishWindowSetup)
        removeImageryModuleAndDeleteDocumentSignal.disconnect(removeImageryModuleAndDeleteDocument)
        backend.messageBoxTextToShowImmediatelyChanged.disconnect(showMessageFromBackend)
    }

    // Module views live as long as this list holds them; the backend tells of their end and
    // deletes them itself.
    Connections {
        target: app.backend
        function onViewCreated(view) {
            app.views.push(view)
        }
        function onDestroyView(view) {
            var index = app.views.indexOf(view)
            if (index >= 0)
                app.views.splice(index, 1)
            view.visible = false
        }
    }

    // A recording named on the command line opens as File > Open opens it.
    Connections {
        target: app.backend
        function onOpenFileRequested(url) {
            app.openFile(url)
        }
    }

    Shortcut {
        sequence: "Escape"
        context: Qt.ApplicationShortcut
        onActivated: {
            if (app.activeToolWindow) {
                app.activeToolWindow.escapePressed()
            } else if (app.backend.moduleIsMoving) {
                app.backend.cancelModuleMoveOnAllTabs()
            } else if (app.backend.newModuleFramingInProgress) {
                var waiting = app.backend.newModuleWaitingToBeFramedByUser
                if (waiting && waiting.kind === ModuleKind.IMAGERY_VIEW && waiting.documentModel) {
                    waiting.documentModel.filePlayer.close()
                    app.backend.ostrixModel.deleteDocument(waiting.documentModel)
                }
                app.backend.cancelNewModuleInsertOnAllTabs()
            } else if (!app.escapeTopPopup()) {
                // Only the top layer takes the key: a question over a popup answers it and
                // the popup stays, so the signal goes out only when no popup took it.
                app.filteredEscapeWasPressedSignal()
            }
        }
    }

    // The settings menu under its button, and what it opens.
    function openSettingsMenu(button) {
        var at = button.mapToItem(app.contentItem, 0, button.height)
        settingsMenu.x = Math.min(at.x, app.width - settingsMenu.width - 8)
        settingsMenu.y = at.y
        settingsMenu.open()
    }
    function openApplicationSettings() {
        appSettingsDialog.open()
    }
    function openSoftwareUpdate() {
        softwareUpdateDialog.open()
    }
    function openCindraSyncDialog() {
        cindraSyncDialog.open()
    }

    // The general hotkey "Open File" opens the file dialog.
    Connections {
        id: hotkeyMediatorHelper
        target: app.backend.hotkeyMediatorModel
        function onOpenFile() {
            app.openFileDialog()
        }
    }

    function handleKey(event) {
        event.accepted = backend.hotkeyMediatorModel.handleHotkey(event.modifiers, event.key)
    }

    menuBar: NewVersionBanner {
        updates: app.backend.appUpdateModel
        onViewDetails: app.openSoftwareUpdate()
    }

    hotkeyCatcher: header
    header: MainHeader {
        id: header
        window: app
        opacity: app.dragIsOver ? 0.2 : 1.0
        focus: true
        Keys.onPressed: function(event) { app.handleKey(event) }
        onMainMenuRequested: function(button) {
            mainMenu.x = 8
            mainMenu.y = 4
            mainMenu.open()
        }
    }

    Item {
        id: tabArea
        anchors.fill: parent
        Keys.onPressed: function(event) { app.handleKey(event) }

        Repeater {
            model: app.backend.tabs
            delegate: LayoutContainer {
                required property var item
                required property int index
                anchors.fill: parent
                anchors.margins: 2
                tabModel: item
                tabIndex: index
                visible: index === app.currentTabIndex
            }
        }

        // The empty workspace: the maker's mark on an empty page.
        Column {
            anchors.centerIn: parent
            visible: app.backend.numberOfTabsOpen === 0
            spacing: 18
            Image {
                anchors.horizontalCenter: parent.horizontalCenter
                source: "qrc:/images/Ostrix_256x256.png"
                width: 160
                height: 160
                smooth: true
                opacity: 0.85
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: "Vyra Velmora"
                font.pixelSize: 26
                color: "#8a8a90"
            }
            Label {
                anchors.horizontalCenter: parent.horizontalCenter
                text: qsTr("Open a file or drop one here to begin.")
                color: "#6c6c72"
            }
        }
    }

    footer: FooterBar {
        id: footerBar
        window: app
        opacity: app.dragIsOver ? 0.2 : 1.0
        Keys.onPressed: function(event) { app.handleKey(event) }
    }

    DropArea {
        id: dropArea
        anchors.fill: parent
        enabled: app.backend.fileDropAreaVisible
        onEntered: function(drag) {
            app.dragIsOver = true
            app.dragUrlCount = drag.urls.length
        }
        onExited: app.dragIsOver = false
        onDropped: function(drop) {
            app.dragIsOver = false
            var urls = drop.urls
            if (urls.length !== 1 || app.anyDialogOpen() || app.backend.moduleIsMoving
                    || app.backend.newModuleFramingInProgress || app.backend.workspace.switchInProgress)
                return
            app.handleDrop(urls[0].toString())
        }
    }
    Rectangle {
        anchors.centerIn: parent
        visible: app.dragIsOver
        width: 640
        height: 340
        color: "#cc1b1b1d"
        border.width: 2
        border.color: app.dragUrlCount > 1 ? app.vyraAccentOrange : "white"
        Label {
            anchors.fill: parent
            anchors.margins: 24
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            wrapMode: Text.Wrap
            font.pixelSize: 18
            text: app.dragUrlCount > 1
                  ? qsTr("Warning:\n\n You may only drag a single image, video, workspace, or folder of images.")
                  : qsTr("Dragging item...")
        }
    }

    function anyDialogOpen() {
        return genericMessageDialog.opened || confirmationDialog.opened || threeButtonDialog.opened || renameDialog.opened
               || saveSettingsDialog.opened
               || layoutDialog.opened || mainMenu.opened || editRoiPropertiesDialog.opened
    }
    function handleDrop(url) {
        if (!url.endsWith(".qzrwsp")) {
            openFile(url)
            return
        }
        var sameWorkspace = !backend.workspaceUntitled && url === backend.workspace.url
        if (sameWorkspace && backend.workspaceDirty) {
            askConfirmation(qsTr("Warning"),
                            qsTr("This workspace is already open but contains unsaved changes.\n\nReload this workspace and lose any changes?"),
                            qsTr("Reload Workspace"), qsTr("Don't Reload"),
                            function() { switchToWorkspace(url) }, null)
        } else if (sameWorkspace) {
            showMessage(qsTr("This workspace is already open and has not been changed."))
        } else {
            askConfirmation(qsTr("Warning"), qsTr("Close the current workspace and open %1?").arg(url.split("/").pop()),
                            qsTr("Switch Workspaces"), qsTr("Keep Current Workspace Open"),
                            function() { openWorkspace(url) }, null)
        }
    }

    MainMenu {
        id: mainMenu
        objectName: "mainMenu"
        window: app
    }
    ThumbnailPreviewPopup {
        id: thumbnailPreviewPopup
        objectName: "thumbnailPreviewPopup"
        window: app
        footerHeight: footerBar.height
    }
    MessageDialog {
        id: genericMessageDialog
        objectName: "genericMessageDialog"
    }
    // The settings stores a workspace save asked of the recordings, counted as the
    // recordings' workers carry them out.
    Rectangle {
        objectName: "settingsSavesProgress"
        parent: Overlay.overlay
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 8 }
        visible: app.backend.workspace.settingsSavesPending > 0
        width: settingsSavesLabel.implicitWidth + 24
        height: settingsSavesLabel.implicitHeight + 12
        radius: 4
        color: "#303034"
        Label {
            id: settingsSavesLabel
            anchors.centerIn: parent
            text: qsTr("Saving recording settings (%1 / %2)")
                  .arg(app.backend.workspace.settingsSavesPosted - app.backend.workspace.settingsSavesPending)
                  .arg(app.backend.workspace.settingsSavesPosted)
        }
    }
    WorkspaceProgressDialog {
        id: workspaceProgressDialog
        objectName: "workspaceProgressDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        workspace: app.backend.workspace
        clearWorkspace: function() {
            app.wipeWorkspace()
            app.showMessage(qsTr("An untitled workspace has been created."))
        }
        onClosed: app.backend.setTheBestChoiceForTheActiveFrame()
    }
    SettingsMenu {
        id: settingsMenu
        objectName: "settingsMenu"
        window: app
        backend: app.backend
        onApplicationSettingsRequested: app.openApplicationSettings()
        onCheckForUpdatesRequested: app.openSoftwareUpdate()
        onGatherInformationRequested: gatherInformationDialog.open()
    }
    GatherInformationDialog {
        id: gatherInformationDialog
        objectName: "gatherInformationDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        backend: app.backend
        window: app
    }
    AppSettingsDialog {
        id: appSettingsDialog
        objectName: "appSettingsDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        backend: app.backend
        window: app
    }
    CindraSyncDialog {
        id: cindraSyncDialog
        objectName: "cindraSyncDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        sync: app.backend.appIntegrationModel.cindraSyncModel
    }
    SoftwareUpdateDialog {
        id: softwareUpdateDialog
        objectName: "softwareUpdateDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        backend: app.backend
    }
    EditRoiPropertiesDialog {
        id: editRoiPropertiesDialog
        objectName: "editRoiPropertiesDialog"
        parent: Overlay.overlay
        backend: app.backend
        showMessage: app.showMessage
    }
    ConfirmationDialog {
        id: confirmationDialog
        objectName: "confirmationDialog"
    }
    ThreeButtonDialog {
        id: threeButtonDialog
        objectName: "threeButtonDialog"
    }
    ConfirmationComplexSettingsSaveDialog {
        id: saveSettingsDialog
        model: app.backend.complexSettingsSaveModel
    }
    TextEntryDialog {
        id: renameDialog
        objectName: "renameDialog"
    }
    LayoutDialog {
        id: layoutDialog
        objectName: "layoutDialog"
    }
    AcceptanceDialog {
        title: qsTr("Pre-release Version")
        visible: app.backend.showPrereleaseNotice
        text: qsTr("This version is a pre-release. It is not supported through the normal support channels. "
                   + "Please send your feedback through your sales representative.")
        onAcceptedByUser: app.backend.prereleaseNoticeAccepted = true
    }
    AcceptanceDialog {
        title: qsTr("End User License Agreement")
        visible: app.backend.showLicense
        richText: true
        text: app.backend.licenseText
        onAcceptedByUser: app.backend.licenseAccepted = true
    }

    FileDialogs {
        id: fileDialogs
        window: app
    }
}
