import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import com.vyra.zvkir 1.0 as Zvkir
import "../controls"
import "../popups"
import "../dialogs"
import "../alignment"
import "../export"
import "../usercal"
import "../popups/FramePopups.js" as FramePopups

// The imagery view of one document: the image between the minimap strip and the colour
// bar column, messages at the top right, a loading overlay while the recording opens and
// a failure panel in place of the image when it cannot be opened.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var parentDynamicFrame: null
    property var backend: null
    property var ostrixModel: null

    readonly property var document: model ? model.documentModel : null
    readonly property var player: document ? document.filePlayer : null
    readonly property bool isLive: document !== null && document.isLive
    // The painted image; null while it is loading or where it cannot be made.
    readonly property var view: imageLoader.status === Loader.Ready ? imageLoader.item : null
    property bool allButtonsEnabled: false
    property bool fileOpenFailed: false
    property bool cameraConnectFailed: false
    readonly property bool failed: fileOpenFailed || cameraConnectFailed
    // The reader could not deliver the current frame: nothing of it is shown.
    readonly property bool frameUnreadable: document !== null && document.frameUnreadable === true && !failed
    property bool cleanedUp: false
    // True while one of the scrub bar's numbers is being edited.
    property bool scrubBarEditInProgress: scrubBar.editing
    readonly property bool badPixelPickerOn: view !== null && view.badPixelPickerEnabled
    readonly property var moduleFrame: model ? model.frame : null
    // The colour bar column's popups, null until first opened.
    readonly property var segmentationPopup: madePopup(segmentationPopupLoader)
    readonly property var isothermsPopup: madePopup(isothermsPopupLoader)
    readonly property bool segmentationPopupOpen: segmentationPopup !== null && segmentationPopup.opened
    readonly property bool isothermsPopupOpen: isothermsPopup !== null && isothermsPopup.opened

    readonly property color barBackground: "#272727"
    readonly property color barForeground: "#cccccc"
    readonly property color sideBarBackground: "#111111"
    readonly property color accentBlue: "#18aae2"
    readonly property color accentOrange: "#ff6a00"
    readonly property color accentGreen: "#00ff00"
    readonly property color accentRed: "#ff0000"

    color: "black"

    // The ROI tool bar acts on the document of the selected tab's active view (the backend's
    // `roiToolBarFrame`): a view shown in a frame just made active, made in the frame that is
    // (a recording opened into it), or on a tab just selected names its document there
    // without waiting for a click in it.
    function nameDocumentInToolBarIfActive() {
        var frame = root.moduleFrame
        var view = imageLoader.item
        if (root.failed || !root.backend || !frame || frame.selectedModule !== root.model || !view || !view.rois
                || frame !== root.backend.roiToolBarFrame())
            return
        root.backend.setSelectedGlobalRoiModelIndexByLocalRoiModel(view.rois.activeRoi)
    }
    Connections {
        target: root.moduleFrame
        // A frame left for another one is not asked: the frame now active answers.
        function onIsActiveChanged() {
            if (root.moduleFrame.isActive)
                root.nameDocumentInToolBarIfActive()
        }
        function onSelectedModuleChanged() { root.nameDocumentInToolBarIfActive() }
    }
    Connections {
        target: root.backend
        ignoreUnknownSignals: true
        function onSelectedTabIndexChanged() { root.nameDocumentInToolBarIfActive() }
    }

    // The frame calls this before closing the module; the module and its document are
    // removed by the main window, so the frame has nothing left to delete.
    function cleanUp() {
        if (cleanedUp)
            return true
        cleanedUp = true
        if (document && document.isExporting)
            document.stopExport()
        progressPopup.close()
        if (view) {
            view.showRois = false
            view.rois = null
        }
        // The global ROI list must not outlive the ROIs of a view that goes.
        if (backend && document)
            backend.clearRoisForCamera(document, false)
        var closing = document
        if (typeof app !== "undefined" && closing)
            app.removeImageryModuleAndDeleteDocumentSignal(closing)
        return true
    }
    function cleanUpBeforeClose() {
        return cleanUp()
    }

    function showMessageEx(message, interval, colour) {
        if (!message || message.length === 0)
            return
        messageText.text = message
        messageBox.color = colour ? colour : barBackground
        messageTimer.interval = interval ? interval : 5000
        messageTimer.restart()
    }
    function showMessage(message, interval) {
        showMessageEx(message, interval, barBackground)
    }
    function showImageEnhancementChangedIndicator() {
        toolBar.blinkEnhancement()
    }
    function isMultipleFrameFile() {
        return !isLive && player !== null && player.numFrames > 1
    }
    function getUnitName() {
        if (!document || typeof app === "undefined")
            return ""
        return app.unitNameAndSuffixFromUnitAndSubUnit(document.unit, document.tempType, false)
    }
    function patchExtension(fname, ext) {
        var name = fname.toString()
        var lower = name.toLowerCase()
        return lower.endsWith(ext.toLowerCase()) ? name : name + ext
    }

    // The popup (or dialog) a loader holds once made; null before.
    function madePopup(loader) {
        return loader.item ? loader.item.popup : null
    }
    // The popup a loader holds, made now if it was not yet; null, with a message to the
    // user, when it could not be made (the loader has logged why, once).
    function lazyPopup(loader) {
        loader.active = true
        var popup = madePopup(loader)
        if (!popup)
            showMessage(qsTr("This window could not be shown; the log says why."))
        return popup
    }
    function toggleLazyPopup(loader) {
        var popup = lazyPopup(loader)
        if (!popup)
            return
        if (popup.opened)
            popup.close()
        else
            popup.open()
    }

    // A press on a popup's own button while the popup is open must toggle it, rather than
    // close it as a press outside and open it again at once.
    function holdOpenWhileHovered(popup, button, hovered) {
        if (popup)
            popup.holdOpen(button, hovered)
    }

    // The tool bar's popups by name, each made on first use.
    function popupLoader(which) {
        return {"palette": palettePopupLoader, "enhancement": enhancementPopupLoader,
                "objectParameters": objectParametersPopupLoader, "units": unitsPopupLoader,
                "presets": presetPopupLoader, "filters": filtersPopupLoader,
                "tabular": tabularPopupLoader, "plots": plotActionsPopupLoader, "userCorrection": userCorrectionPopupLoader,
                "cameraController": cameraControllerPopupLoader, "noController": noControllerPopupLoader,
                "recordInfo": recordInfoPopupLoader}[which]
    }
    function popupNamed(which, create) {
        var loader = popupLoader(which)
        if (!loader)
            return null
        return create ? lazyPopup(loader) : madePopup(loader)
    }
    function popupOpen(which) {
        var popup = popupNamed(which, false)
        return popup !== null && popup.opened
    }
    // Where a popup opened from `button` goes: outside the module's frame on a side that has
    // room, or, when the frame has room on no side, next to the button inside the module.
    // Always kept below the window's header and inside the window; inside the module, clear
    // of the colour bar's buttons too.
    function placePopup(popup, button) {
        FramePopups.placeForButton(popup, root.moduleFrame, button, root, ApplicationWindow.contentItem, 30, popupMargin,
                                   [popupButtons])
    }
    // The gap a popup keeps from the window's edges, so that its border shows whole.
    readonly property int popupMargin: 6
    // Opens the popup or closes it when it is open.
    function togglePopup(which, button) {
        if (which === "recordSettings") {
            openRecordSettings()
            return
        }
        if (which === "recordInfo") {
            toggleRecordInfo()
            return
        }
        if (which === "cameraController") {
            var controller = realtime && realtime.controllerQml.length > 0 ? lazyPopup(cameraControllerPopupLoader) : null
            if (controller && controller.windowOpen) {
                controller.raiseWindow()
                return
            }
            which = controller ? "cameraController" : "noController"
            // The pointer is on the button already when the popup is first made.
            var shown = popupNamed(which, true)
            if (shown && button)
                shown.heldOpen = button.hovered
        }
        if (which === "spatialCalibration") {
            spatialCalibrationWindowLoader.toggle()
            return
        }
        if (which === "export") {
            var actions = lazyPopup(exportActionsPopupLoader)
            if (!actions)
                return
            if (actions.opened) {
                actions.close()
                return
            }
            placePopupAboveButton(actions, button)
            actions.open()
            return
        }
        var popup = popupNamed(which, true)
        if (!popup)
            return
        if (popup.opened) {
            popup.close()
            return
        }
        if (which === "tabular" || which === "plots") {
            placePopupAboveButton(popup, button)
            popup.open()
        } else {
            // Placed once shown, with the size the popup takes on showing.
            popup.open()
            placePopup(popup, button)
        }
        FramePopups.dimOtherFrames(root.moduleFrame)
    }
    // The small popups of the bar open at their button, above it, inside the window, and
    // inside the view where it is wide enough for them: not over a neighbouring frame.
    function placePopupAboveButton(popup, button) {
        var overlay = Overlay.overlay
        var p = button.mapToItem(overlay, 0, 0)
        var view = root.mapToItem(overlay, 0, 0)
        var x = popup.width + 2 * popupMargin <= root.width
                ? Math.max(view.x + popupMargin, Math.min(p.x, view.x + root.width - popup.width - popupMargin)) : p.x
        popup.x = Math.max(popupMargin, Math.min(x, overlay.width - popup.width - popupMargin))
        popup.y = Math.max(popupMargin, Math.min(p.y - popup.height - 4, overlay.height - popup.height - popupMargin))
    }
    function clearDimming() {
        FramePopups.clearDimming(root.moduleFrame)
    }

    // The export dialog in `mode` (an `ExportModel.EEXPORT_MODE`), unless it is open already.
    function openExtractDialog() {
        var dialog = lazyPopup(extractDialogLoader)
        if (dialog && !dialog.opened)
            dialog.open()
    }

    function openExportDialog(mode) {
        var dialog = lazyPopup(exportDialogLoader)
        if (!dialog || dialog.opened)
            return
        dialog.model.exportMode = mode
        dialog.open()
    }

    // A movie export of a recording: the controls rest until the last frame is written.
    function exportProgress(current, total, pass, passes, useFrameNumbers, done) {
        if (!isMultipleFrameFile())
            return
        allButtonsEnabled = current === total
        progressPopup.title = passes > 1 ? qsTr("Exporting file pass %1 of %2").arg(pass).arg(passes)
                                         : qsTr("Exporting file")
        if (done) {
            progressPopup.detail = qsTr("Done.")
            progressPopup.close()
            return
        }
        if (current < total)
            progressPopup.detail = useFrameNumbers ? qsTr("Writing frame %1...").arg(current) : qsTr("Writing file...")
        else
            progressPopup.detail = qsTr("Encoding and packaging images...")
        if (!progressPopup.opened)
            progressPopup.open()
    }

    // ---- The live camera (the camera layer's objects; null for a recording) ----------------
    readonly property var realtime: isLive && document.realtime !== undefined ? document.realtime : null
    readonly property var record: realtime !== null && realtime.record !== undefined ? realtime.record : null
    readonly property var appSettings: backend && backend.appSettingsModel ? backend.appSettingsModel : null
    readonly property var recordDestinations: model ? model.recordDestinationsModel : null
    readonly property var quickCollection: ostrixModel ? ostrixModel.quickCollection : null

    // The folder of a video destination (`RecordDestinationsModel.VDEST_*`), as a file URL.
    function videoFolder(index) {
        if (index === RecordDestinationsModel.VDEST_QUICK_COLLECTION && quickCollection)
            return quickCollection.userDefinedDirectory
        if (index === RecordDestinationsModel.VDEST_CINDRA_DIR && quickCollection)
            return quickCollection.cindraSyncDirectory
        return appSettings ? appSettings.videoRecordingDir : ""
    }
    // The folder of a snapshot destination (`RecordDestinationsModel.SDEST_*`) beside the
    // video destination `videoIndex`, as a file URL.
    function snapshotFolder(index, videoIndex) {
        switch (index) {
        case RecordDestinationsModel.SDEST_CUSTOM_DIR:
            return appSettings ? appSettings.snapshotRecordingDir : videoFolder(videoIndex)
        case RecordDestinationsModel.SDEST_QUICK_COLLECTION:
            return videoFolder(RecordDestinationsModel.VDEST_QUICK_COLLECTION)
        case RecordDestinationsModel.SDEST_CINDRA_DIR:
            return videoFolder(RecordDestinationsModel.VDEST_CINDRA_DIR)
        }
        return videoFolder(videoIndex)
    }
    // Sets the recording and snapshot folders from the destinations chosen.
    function applyRecordDestinations() {
        if (!record || !recordDestinations)
            return
        record.directoryUrl = videoFolder(recordDestinations.videoDestinationIndex)
        document.snapshotDirectoryUrl = snapshotFolder(recordDestinations.snapshotDestinationIndex,
                                                       recordDestinations.videoDestinationIndex)
    }
    function connectionChanged() {
        if (!realtime)
            return
        if (realtime.connectFailed) {
            cameraConnectFailed = true
            allButtonsEnabled = false
            return
        }
        if (realtime.connected) {
            loadingVisibilityChanged()
            if (ostrixModel && ostrixModel.measurementFunctions)
                ostrixModel.measurementFunctions.forceRecompileAll()
        }
    }
    function openRecordSettings() {
        var dialog = madePopup(recordSettingsDialogLoader)
        if (!dialog) {
            showMessage(qsTr("This window could not be shown; the log says why."))
            return
        }
        if (!dialog.opened)
            dialog.open()
    }
    function showRecordInfo(show) {
        var popup = madePopup(recordInfoPopupLoader)
        if (!popup || popup.opened === show)
            return
        if (!show) {
            popup.close()
            return
        }
        var outside = FramePopups.placeOutsideFrame(popup, root.moduleFrame)
        if (outside) {
            popup.x = outside.x
            popup.y = outside.y
        } else {
            var centre = root.mapToItem(Overlay.overlay, (root.width - popup.width) / 2, (root.height - popup.height) / 2)
            popup.x = centre.x
            popup.y = centre.y
        }
        popup.open()
    }
    function toggleRecordInfo() {
        var popup = madePopup(recordInfoPopupLoader)
        showRecordInfo(!(popup && popup.opened))
    }
    // While the pointer is on the controller button its press toggles the controller popups.
    function holdControllerPopupsOpen(hovered) {
        for (var loader of [cameraControllerPopupLoader, noControllerPopupLoader]) {
            var popup = madePopup(loader)
            if (popup)
                popup.heldOpen = hovered
        }
    }
    function askToTerminate() {
        terminateDialog.ask(qsTr("Confirm"),
            qsTr("Are you sure you want to terminate the recording? Any data not written to disk will be lost."),
            qsTr("Terminate"), qsTr("Don't Terminate"),
            function() { if (root.record) root.record.abort() }, null)
    }

    function failureTitle() {
        if (fileOpenFailed)
            return qsTr("File open failed or unrecognized format")
        if (cameraConnectFailed)
            return qsTr("Connection failed")
        return qsTr("Unknown error when opening module")
    }
    function failureDetail() {
        // Read while the module closes too, when its objects may already be gone.
        var identity = model && model.sourceCameraIdentity ? model.sourceCameraIdentity : ""
        if (isLive)
            return identity
        var name = player && player.filename ? player.filename : identity
        try {
            return decodeURIComponent(name.replace(/^file:\/\//, ""))
        } catch (error) {
            return name
        }
    }
    function openFailed() {
        fileOpenFailed = true
        allButtonsEnabled = false
        // Nothing of a recording that did not open is shown: the ROI tool bar names none of it.
        if (backend && document)
            backend.clearRoisForCamera(document, false)
    }
    function retry() {
        fileOpenFailed = false
        cameraConnectFailed = false
        if (realtime)
            realtime.connect(realtime.cameraInfo)
        else if (player && !isLive)
            player.open(player.filename)
    }
    function ignoreAndClose() {
        // Closed through the frame's own close path, after this click has been handled.
        Qt.callLater(function() {
            if (root.model)
                root.model.attemptToCloseMe = true
        })
    }
    function loadingVisibilityChanged() {
        allButtonsEnabled = failed ? false : !loadingOverlay.visible
    }

    Component.onCompleted: {
        if (document && !isLive && player && !player.opening && !player.opened)
            openFailed()
        loadingVisibilityChanged()
        startCamera()
    }
    // A document becomes live after its module is made where a test attaches the stand-in.
    onRealtimeChanged: connectionChanged()
    onRecordChanged: applyRecordDestinations()
    function startCamera() {
        applyRecordDestinations()
        connectionChanged()
    }
    Connections {
        target: root.realtime
        function onConnectionChanged() { root.connectionChanged() }
    }
    Connections {
        target: root.record ? root.record.settings : null
        function onChanged() { root.applyRecordDestinations() }
    }
    Connections {
        target: root.realtime ? root.recordDestinations : null
        function onVideoDestinationIndexChanged() { root.applyRecordDestinations() }
        function onSnapshotDestinationIndexChanged() { root.applyRecordDestinations() }
    }
    Connections {
        target: root.realtime ? root.appSettings : null
        function onVideoRecordingDirChanged() { root.applyRecordDestinations() }
        function onSnapshotRecordingDirChanged() { root.applyRecordDestinations() }
    }
    Connections {
        target: root.realtime ? root.model : null
        function onOpenRecordSettingsHotkeyPressed() { root.openRecordSettings() }
        function onShowRecInfoPopup() { root.showRecordInfo(true) }
        function onHideRecInfoPopup() { root.showRecordInfo(false) }
    }

    Connections {
        target: root.player
        function onOpenFailed() { root.openFailed() }
    }
    Connections {
        target: root.document
        function onSendMessageToUser(success, message) {
            root.showMessageEx(message, 3000, success ? root.accentBlue : root.accentRed)
        }
        function onExportProgress(current, total, pass, passes, useFrameNumbers, done) {
            root.exportProgress(current, total, pass, passes, useFrameNumbers, done)
        }
        function onExportDone(success, message) {
            root.showMessageEx(message, root.isMultipleFrameFile() ? 10000 : 5000,
                               success ? root.accentBlue : root.accentRed)
        }
        function onShowAutoFocusRoi(x, y, width, height) {
            if (root.view)
                root.view.showAutoFocusRoi(x, y, width, height)
        }
        function onHideAutoFocusRoi() {
            if (root.view)
                root.view.hideAutoFocusRoi()
        }
        function onImageViewZoomChanged() {
            if (root.view && root.view.zoom !== root.document.imageViewZoom)
                root.view.zoom = root.document.imageViewZoom
        }
        function onImageViewPanChanged() {
            if (root.view && root.view.pan !== root.document.imageViewPan)
                root.view.pan = root.document.imageViewPan
        }
    }
    Connections {
        target: root.model
        function onExportNonradioImageHotkeyPressed() {
            root.openExportDialog(Zvkir.ExportModel.MODE_CURRENT_IMAGE)
        }
        function onDisconnectAndCleanup() {
            root.model.attemptToCloseMe = true
        }
        function onFocusOnMe() {
            if (root.view)
                root.view.forceActiveFocus()
        }
    }

    property bool scrubBarShown: true
    readonly property bool scrubBarVisible: scrubBarShown && isMultipleFrameFile() && player.opened

    // The strip left of the image.
    ImageryViewSideBar {
        id: sideBar
        objectName: "imagerySideBar"
        anchors { left: parent.left; top: parent.top; bottom: scrubBar.visible ? scrubBar.top : toolBar.top }
        // The zoom is undefined only when fitting without an image; asking the view itself
        // would tie the strip's visibility to the width it gives the view.
        visible: root.view !== null && root.document !== null && root.document.imageSize.width > 0
        enabled: root.allButtonsEnabled || editInProgress
        module: root
        document: root.document
        view: root.view
        moduleHeight: root.height
        isLive: root.isLive
        scrubBarShown: root.scrubBarShown
        onToggleScrubBar: root.scrubBarShown = !root.scrubBarShown
        onRoiFileActionsRequested: function(button) {
            var roiFilesPopup = root.lazyPopup(roiFilesPopupLoader)
            if (!roiFilesPopup)
                return
            if (roiFilesPopup.opened) {
                roiFilesPopup.close()
                return
            }
            // To the right of the button that asked, kept inside the window.
            var overlay = Overlay.overlay
            var p = button.mapToItem(overlay, button.width, 0)
            roiFilesPopup.x = Math.max(0, Math.min(p.x, overlay.width - roiFilesPopup.width))
            roiFilesPopup.y = Math.max(0, Math.min(p.y, overlay.height - roiFilesPopup.height))
            roiFilesPopup.open()
        }
    }
    Loader {
        id: roiFilesPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewRoiImportExportPopup {
                id: thePopup
                objectName: "roiFilesPopup"
                parent: Overlay.overlay
                documentModel: root.document
                backend: root.backend
                window: typeof app !== "undefined" ? app : null
                moduleFrame: root.moduleFrame
            }
        }
    }

    // The image, or the failure panel in its place.
    Item {
        id: imageArea
        anchors { left: sideBar.visible ? sideBar.right : parent.left; right: colourBarColumn.left;
                  top: parent.top; bottom: scrubBar.visible ? scrubBar.top : toolBar.top }
        clip: true

        Loader {
            id: imageLoader
            anchors.fill: parent
            visible: !root.failed
            // The image rests, greyed, while a colour-bar limit or a scrub-bar number is typed.
            readonly property bool valueEditInProgress: colorBar.maxOrMinEditInProgress || root.scrubBarEditInProgress
            enabled: root.allButtonsEnabled && !valueEditInProgress
            opacity: valueEditInProgress ? 0.4 : 1.0
            active: root.document !== null
            Component.onCompleted: {
                if (root.document)
                    setSource("ImageryViewImage.qml",
                              {"document": root.document, "module": root.model, "backend": root.backend})
            }
            onLoaded: {
                var view = item
                // The stored zoom and pan win over the item's start-up values.
                view.zoom = root.document.imageViewZoom
                view.pan = root.document.imageViewPan
                view.zoomChanged.connect(function() {
                    if (view.panAndZoomInitialized && view.zoom !== root.document.imageViewZoom)
                        root.document.imageViewZoom = view.zoom
                })
                view.panChanged.connect(function() {
                    if (view.panAndZoomInitialized && view.pan !== root.document.imageViewPan)
                        root.document.imageViewPan = view.pan
                })
                view.cursorPosChanged.connect(function() { root.document.cursorPos = view.cursorPos })
                view.entered.connect(function() { spotMeter.shown = true })
                view.exited.connect(function() { spotMeter.shown = false })
                view.hoverPosChanged.connect(function() { spotMeter.follow(view.hoverPos) })
                if (root.backend && root.backend.roiMode !== undefined) {
                    root.backend.roiMode = RoiImageView.EDIT
                    view.mode = Qt.binding(function() { return root.backend.roiMode })
                    view.modeChanged.connect(function() { root.backend.roiMode = view.mode })
                }
                if (root.backend && typeof root.backend.updateGlobalRoiModel === "function" && view.rois) {
                    var refresh = function() {
                        if (!root.failed)
                            root.backend.updateGlobalRoiModel(view.rois, root.document, false)
                    }
                    view.rois.roisChanged.connect(refresh)
                    refresh()
                    root.nameDocumentInToolBarIfActive()
                    view.rois.activeRoiChanged.connect(function(roi) {
                        root.backend.setSelectedGlobalRoiModelIndexByLocalRoiModel(roi)
                    })
                    // A ROI clicked in the view that was its document's active ROI already
                    // changes nothing above, yet the tool bar may show another one.
                    view.roiPicked.connect(function(roi) {
                        root.backend.setSelectedGlobalRoiModelIndexByLocalRoiModel(roi)
                    })
                }
            }
        }

        Rectangle {
            anchors.fill: parent
            visible: imageLoader.status === Loader.Error && !root.failed
            color: "#202023"
            Label {
                anchors.centerIn: parent
                width: parent.width - 32
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.WordWrap
                color: "#a0a0a6"
                text: qsTr("The image view is not available yet.")
            }
        }

        // The spot meter: the value under the pointer and the pixel.
        Rectangle {
            id: spotMeter
            objectName: "spotMeter"
            property bool shown: false
            // The pointer it follows. Its place is bound to its size, which the readout sets
            // only once the value of the new pixel arrives: placed by the old size, a wider
            // readout near the right edge reached under the colour bar.
            property point pointer: Qt.point(0, 0)
            function follow(p) { pointer = p }
            // Beside the pointer where it has room, else on the pointer's other side; the
            // bottom is judged by the readout's own height, two lines or more, which a fixed
            // band above the edge did not always hold. Held inside the view either way.
            x: Math.max(0, Math.min(imageArea.width - width,
                                    pointer.x + 16 + width > imageArea.width ? pointer.x - 2 - width : pointer.x + 16))
            y: Math.max(0, Math.min(imageArea.height - height,
                                    pointer.y + 16 + height > imageArea.height ? pointer.y - 2 - height : pointer.y + 16))
            visible: shown && root.view !== null && !root.failed
            z: 5
            width: spotText.implicitWidth + 12
            height: spotText.implicitHeight + 8
            radius: 2
            color: "#22222B"
            Label {
                id: spotText
                objectName: "spotMeterText"
                anchors.centerIn: parent
                color: "#FAFAFA"
                text: {
                    if (!root.document || !root.view || typeof app === "undefined")
                        return ""
                    var value = root.frameUnreadable
                        ? "\u2014" : app.precisionByUnitTypeAndField(root.document.unit, 12, root.document.cursorValue)
                    return value + "\n(" + root.view.cursorPos.x + ", " + root.view.cursorPos.y + ")"
                }
            }
        }

        // Covers what the view last drew, which is no picture of the current frame.
        Rectangle {
            id: unreadableFrameCover
            objectName: "unreadableFrameCover"
            anchors.fill: parent
            z: 4
            visible: root.frameUnreadable
            color: "black"
            FailurePanel {
                objectName: "unreadableFramePanel"
                anchors.centerIn: parent
                showButtons: false
                // Numbered from 1, as the playback bar shows frames.
                title: root.document ? qsTr("Frame %1 cannot be read").arg(root.document.unreadableFrame + 1) : ""
                detail: root.failureDetail()
                accentColour: root.accentOrange
            }
        }

        FailurePanel {
            id: failurePanel
            objectName: "failurePanel"
            anchors.centerIn: parent
            visible: root.failed
            title: root.failureTitle()
            detail: root.failureDetail()
            accentColour: root.accentOrange
            onRetryClicked: root.retry()
            onCloseClicked: root.ignoreAndClose()
        }
    }

    // The colour bar column: the colour bar, and below it the buttons of the segmentation
    // and isotherm popups.
    Rectangle {
        id: colourBarColumn
        objectName: "colourBarColumn"
        anchors { right: parent.right; top: parent.top; bottom: scrubBar.visible ? scrubBar.top : toolBar.top }
        // Room for the slider that an open segmentation or isotherm popup adds to the colour
        // bar, and for the isotherm buttons beside it.
        width: {
            if (root.segmentationPopupOpen && root.document && root.document.segmentation.enabled)
                return 126
            var isotherms = root.model ? root.model.isothermsModel : null
            if (!isotherms)
                return 96
            var slider = root.isothermsPopupOpen && isotherms.isothermStringList.length > 0
                         && isotherms.selectedIsotherm ? 30 : 0
            return 96 + slider + 10 * isotherms.colorBarIsoButtonColumns.size
        }
        color: root.sideBarBackground

        ColorBar {
            id: colorBar
            objectName: "colorBar"
            anchors { left: parent.left; right: parent.right; top: parent.top; bottom: popupButtons.top }
            enabled: (root.allButtonsEnabled || maxOrMinEditInProgress) && !root.scrubBarEditInProgress
                     && !root.badPixelPickerOn
            frameNumberEditorVisible: root.scrubBarEditInProgress
            document: root.document
            isothermsModel: root.model ? root.model.isothermsModel : null
            imageryViewModuleModel: root.model
            paletteNamesQStringList: root.document && root.document.palettes ? root.document.palettes.paletteNames : []
            moduleItem: root
            segmentationPopup: root.segmentationPopup
            isothermsPopup: root.isothermsPopup
        }
        Row {
            id: popupButtons
            anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter; bottomMargin: 4 }
            spacing: 4
            enabled: root.allButtonsEnabled
            ToolButton {
                id: segmentationButton
                objectName: "segmentationButton"
                width: 40
                height: 40
                readonly property bool toolTipBeside: true
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Segmentation")
                contentItem: SegmentationIcon {
                    iconColor: root.segmentationPopupOpen ? root.accentBlue
                               : (root.document && root.document.segmentation.enabled ? root.accentGreen
                                                                                       : root.barForeground)
                }
                onClicked: {
                    root.toggleLazyPopup(segmentationPopupLoader)
                    root.holdOpenWhileHovered(root.segmentationPopup, segmentationButton, hovered)
                }
                onHoveredChanged: root.holdOpenWhileHovered(root.segmentationPopup, segmentationButton, hovered)
            }
            ToolButton {
                id: isothermsButton
                objectName: "isothermsButton"
                width: 40
                height: 40
                readonly property bool toolTipBeside: true
                readonly property int count: root.model && root.model.isothermsModel
                                             ? root.model.isothermsModel.isothermStringList.length : 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Isotherm ROIs")
                contentItem: IsothermsIcon {
                    numIsotherms: isothermsButton.count
                    iconColor: root.isothermsPopupOpen ? root.accentBlue
                               : (isothermsButton.count > 0 ? root.accentGreen : root.barForeground)
                }
                onClicked: {
                    root.toggleLazyPopup(isothermsPopupLoader)
                    root.holdOpenWhileHovered(root.isothermsPopup, isothermsButton, hovered)
                }
                onHoveredChanged: root.holdOpenWhileHovered(root.isothermsPopup, isothermsButton, hovered)
            }
        }

        // The two popups and the dialog are made when first opened. The popups belong to the
        // row of their buttons: where the frame has no room around it, they place themselves
        // beside it.
        Loader {
            id: segmentationPopupLoader
            active: false
            sourceComponent: Item {
                readonly property var popup: thePopup
                ImageryViewSegmentationPopup {
                    id: thePopup
                    objectName: "segmentationPopup"
                    parent: popupButtons
                    documentModel: root.document
                    imageryViewModuleModel: root.model
                    moduleFrame: root.moduleFrame
                }
            }
        }
        Loader {
            id: isothermsPopupLoader
            active: false
            sourceComponent: Item {
                readonly property var popup: thePopup
                ImageryViewIsothermsPopup {
                    id: thePopup
                    objectName: "isothermsPopup"
                    parent: popupButtons
                    documentModel: root.document
                    imageryViewModuleModel: root.model
                    moduleFrame: root.moduleFrame
                    Component.onCompleted: addIsothermDialog = root.lazyPopup(addIsothermDialogLoader)
                }
            }
        }
        Loader {
            id: addIsothermDialogLoader
            active: false
            sourceComponent: Item {
                readonly property var popup: theDialog
                AddIsothermRoiDialog {
                    id: theDialog
                    objectName: "addIsothermDialog"
                    parent: Overlay.overlay
                    documentModel: root.document
                    imageryViewModuleModel: root.model
                    backend: root.backend
                }
            }
        }
        Connections {
            target: root.model ? root.model.isothermsModel : null
            function onPopupVisibleChanged() {
                if (!root.model.isothermsModel.popupVisible || root.isothermsPopupOpen)
                    return
                var popup = root.lazyPopup(isothermsPopupLoader)
                if (popup)
                    popup.open()
            }
        }
    }

    ImageryViewScrubBar {
        id: scrubBar
        objectName: "scrubBar"
        anchors { left: parent.left; right: parent.right; bottom: toolBar.top }
        visible: root.scrubBarVisible
        enabled: root.allButtonsEnabled
        player: root.player
        module: root.model
        unitNames: root.backend && root.backend.appSettingsModel ? root.backend.appSettingsModel.sliderDisplayUnitStringList : []
    }
    ImageryViewToolBar {
        id: toolBar
        objectName: "imageryToolBar"
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        enabled: root.allButtonsEnabled
        module: root
        document: root.document
        badPixelPickerOn: root.badPixelPickerOn
        onPopupRequested: function(which, button) { root.togglePopup(which, button) }
        onRecordInfoShowRequested: root.showRecordInfo(true)
        onTerminateRequested: root.askToTerminate()
        onBadPixelEditingFinished: function(accept) {
            if (accept) {
                badPixelPicker.accept()
                root.showMessage(qsTr("Bad pixels selections saved."), 3000)
            } else {
                badPixelPicker.discard()
                root.showMessage(qsTr("Bad pixel changes cancelled."), 3000)
            }
            root.restorePaletteAfterPicking()
        }
    }
    // Marks single pixels of a live camera's correction records bad or good.
    UserBadPixelPickerModel {
        id: badPixelPicker
        objectName: "badPixelPicker"
        roiImageView: root.view
        documentModel: root.document
    }
    // The palette shown before the picker switched to "Grayscale"; -1 when it did not.
    property int paletteBeforePicking: -1
    function startBadPixelPicking() {
        var palettes = root.document ? root.document.palettes : null
        var gray = palettes ? palettes.paletteNames.indexOf("Grayscale") : -1
        if (gray > 0 && root.document.paletteIndex !== gray) {
            paletteBeforePicking = root.document.paletteIndex
            root.document.paletteIndex = gray
        }
        badPixelPicker.enabled = true
    }
    function restorePaletteAfterPicking() {
        if (paletteBeforePicking >= 0 && root.document)
            root.document.paletteIndex = paletteBeforePicking
        paletteBeforePicking = -1
    }

    Loader {
        id: palettePopupLoader
        active: false
        // A popup is no item: an item holds it, so the loader can make it.
        sourceComponent: Item {
            readonly property var popup: thePopup
            PalettePopup {
                objectName: "palettePopup"
                id: thePopup
                parent: Overlay.overlay
                imageryModel: root.document
                backend: root.backend
                ostrixModel: root.ostrixModel
                onAboutToHide: root.clearDimming()
            }
        }
    }
    Loader {
        id: enhancementPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageEnhancementPopup {
                objectName: "enhancementPopup"
                id: thePopup
                parent: Overlay.overlay
                documentModel: root.document
                roiImageView: root.view
                onAboutToHide: root.clearDimming()
                onAlignmentRequested: alignmentWindowLoader.open()
            }
        }
    }
    // The document's alignment wizard, made when first asked for.
    Loader {
        id: alignmentWindowLoader
        objectName: "alignmentWindowLoader"
        active: false
        function open() {
            active = true
            item.show()
            item.raise()
        }
        sourceComponent: AlignmentWindow { documentModel: root.document }
    }
    // The spatial calibration window, made when first asked for and shown while its model
    // says so.
    Loader {
        id: spatialCalibrationWindowLoader
        objectName: "spatialCalibrationWindowLoader"
        active: false
        readonly property var calibration: root.model ? root.model.spatialCalibrationModel : null
        function toggle() {
            if (!calibration)
                return
            active = true
            calibration.windowVisible = !calibration.windowVisible
            if (calibration.windowVisible)
                item.raise()
        }
        sourceComponent: SpatialCalibrationWindow {
            model: spatialCalibrationWindowLoader.calibration
            documentModel: root.document
            backend: root.backend
        }
    }
    Loader {
        id: userCorrectionPopupLoader
        objectName: "userCorrectionPopupLoader"
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            UserCorrectionCalibrationPopup {
                id: thePopup
                objectName: "userCorrectionPopup"
                parent: Overlay.overlay
                module: root
                moduleModel: root.model
                documentModel: root.document
                calibrationWindow: userCalibrationWindowLoader.item
                onAboutToHide: root.clearDimming()
            }
        }
    }
    // The user calibration window of a live camera, kept while the camera is.
    Loader {
        id: userCalibrationWindowLoader
        objectName: "userCalibrationWindowLoader"
        active: root.isLive && root.model !== null
        sourceComponent: UserCalibrationWindow {
            imageryViewModuleModel: root.model
            documentModel: root.document
            backend: root.backend
        }
    }
    // The user correction window of a live camera.
    Loader {
        id: userCorrectionWindowLoader
        objectName: "userCorrectionWindowLoader"
        active: root.isLive && root.model !== null
        sourceComponent: UserCorrectionWindow {
            imageryViewModuleModel: root.model
            documentModel: root.document
        }
    }
    Loader {
        id: objectParametersPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewObjectParametersPopup {
                objectName: "objectParametersPopup"
                id: thePopup
                parent: Overlay.overlay
                documentModel: root.document
                onAboutToHide: root.clearDimming()
            }
        }
    }
    Loader {
        id: presetPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewPresetPopup {
                objectName: "presetPopup"
                id: thePopup
                parent: Overlay.overlay
                documentModel: root.document
                onAboutToHide: root.clearDimming()
            }
        }
    }
    Loader {
        id: filtersPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ManageFiltersPopup {
                objectName: "filtersPopup"
                id: thePopup
                parent: Overlay.overlay
                documentModel: root.document
                backend: root.backend
                onAboutToHide: root.clearDimming()
            }
        }
    }
    Loader {
        id: tabularPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewTabularActionsPopup {
                id: thePopup
                objectName: "tabularActionsPopup"
                parent: Overlay.overlay
                documentModel: root.document
                roiListModel: root.model ? root.model.roiListModel : null
                backend: root.backend
                roiChooser: root.lazyPopup(roiChooserLoader)
                onAboutToHide: root.clearDimming()
            }
        }
    }
    Loader {
        id: plotActionsPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewPlotActionsPopup {
                id: thePopup
                objectName: "plotActionsPopup"
                parent: Overlay.overlay
                documentModel: root.document
                roiListModel: root.model ? root.model.roiListModel : null
                backend: root.backend
                multipleFrameFile: root.isMultipleFrameFile()
                roiChooser: root.lazyPopup(roiChooserLoader)
                statisticPopup: root.lazyPopup(plotStatisticPopupLoader)
                onAboutToHide: root.clearDimming()
            }
        }
    }
    // The ROI chooser that the table-based and the plot-based modules share.
    Loader {
        id: roiChooserLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewGenericPlotRoisPopup {
                id: thePopup
                objectName: "roiChooserPopup"
                parent: Overlay.overlay
                documentModel: root.document
                roiListModel: root.model ? root.model.roiListModel : null
                backend: root.backend
                imageryViewModuleModel: root.model
                otherPopupsToClose: [root.madePopup(tabularPopupLoader), root.madePopup(plotActionsPopupLoader)]
            }
        }
    }
    Loader {
        id: plotStatisticPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewGenericPlotRoisStatPopup {
                id: thePopup
                objectName: "plotStatisticPopup"
                parent: Overlay.overlay
                backend: root.backend
            }
        }
    }
    Loader {
        id: unitsPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewUnitsTemperaturePopup {
                objectName: "unitsPopup"
                id: thePopup
                parent: Overlay.overlay
                documentModel: root.document
                onAboutToHide: root.clearDimming()
            }
        }
    }

    // Messages at the top right.
    Rectangle {
        id: messageBox
        anchors { top: parent.top; right: parent.right; margins: 10 }
        z: 10
        visible: messageTimer.running && messageText.text.length > 0
        width: Math.min(messageText.implicitWidth + 20, root.width - 20)
        height: messageText.implicitHeight + 12
        radius: 3
        color: root.barBackground
        Label {
            id: messageText
            objectName: "moduleMessage"
            anchors.centerIn: parent
            width: parent.width - 20
            wrapMode: Text.WordWrap
            color: "white"
        }
        Timer {
            id: messageTimer
            onTriggered: messageText.text = ""
        }
    }

    // The exports of the recording: the list of them, and the dialog that sets one up.
    Loader {
        id: exportActionsPopupLoader
        objectName: "exportActionsPopupLoader"
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ExportActionsPopup {
                id: thePopup
                objectName: "exportActionsPopup"
                parent: Overlay.overlay
                documentModel: root.document
                singleFrame: !root.player || root.player.numFrames <= 1
                onExportRequested: function(mode) { root.openExportDialog(mode) }
                onExtractRequested: root.openExtractDialog()
            }
        }
    }
    Loader {
        id: exportDialogLoader
        objectName: "exportDialogLoader"
        active: false
        sourceComponent: Item {
            readonly property var popup: theDialog
            ExportDialog {
                id: theDialog
                objectName: "exportDialog"
                parent: Overlay.overlay
                documentModel: root.document
                roiImageView: root.view
                backend: root.backend
                window: typeof app !== "undefined" ? app : null
            }
        }
    }

    Loader {
        id: extractDialogLoader
        objectName: "extractDialogLoader"
        active: false
        sourceComponent: Item {
            readonly property var popup: theExtractDialog
            ExtractDialog {
                id: theExtractDialog
                objectName: "extractDialog"
                parent: Overlay.overlay
                anchors.centerIn: parent
                document: root.document
            }
        }
    }

    // The live camera's dialogs and popups, made in the background once a document is live.
    Loader {
        id: recordSettingsDialogLoader
        objectName: "recordSettingsDialogLoader"
        active: root.record !== null
        asynchronous: true
        sourceComponent: Item {
            readonly property var popup: theDialog
            ImageryViewRecordSettingsDialog {
                id: theDialog
                objectName: "recordSettingsDialog"
                parent: Overlay.overlay
                anchors.centerIn: parent
                destinations: root.recordDestinations
                record: root.record
                appSettings: root.appSettings
                backend: root.backend
                folders: root
                memory: root.ostrixModel ? root.ostrixModel.recordMemoryLimit : null
            }
        }
    }
    Loader {
        id: recordInfoPopupLoader
        objectName: "recordInfoPopupLoader"
        active: root.record !== null
        asynchronous: true
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewRecordInfoPopup {
                id: thePopup
                objectName: "recordInfoPopup"
                parent: Overlay.overlay
                record: root.record
                memory: root.ostrixModel ? root.ostrixModel.recordMemoryLimit : null
            }
        }
    }
    Loader {
        id: cameraControllerPopupLoader
        objectName: "cameraControllerPopupLoader"
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            ImageryViewCameraControllerPopup {
                id: thePopup
                objectName: "cameraControllerPopup"
                parent: Overlay.overlay
                realtime: root.realtime
                appSettings: root.appSettings
                onAboutToHide: root.clearDimming()
            }
        }
    }
    Loader {
        id: noControllerPopupLoader
        active: false
        sourceComponent: Item {
            readonly property var popup: thePopup
            Popup {
                id: thePopup
                objectName: "noControllerPopup"
                parent: Overlay.overlay
                property bool heldOpen: false
                readonly property int defaultClosePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                closePolicy: heldOpen ? Popup.NoAutoClose : defaultClosePolicy
                padding: 12
                onAboutToHide: root.clearDimming()
                Label { text: qsTr("No controller available for this camera") }
            }
        }
    }
    ConfirmationDialog {
        id: terminateDialog
        objectName: "terminateRecordingDialog"
        parent: Overlay.overlay
        anchors.centerIn: parent
        modal: true
    }

    ModuleProgressPopup {
        id: progressPopup
        objectName: "exportProgressPopup"
        onAbortClicked: if (root.document) root.document.stopExport()
    }

    // Covers the module while the recording opens or the camera connects.
    Rectangle {
        id: loadingOverlay
        anchors.fill: parent
        z: 20
        color: "#cc000000"
        // Covers it too while a camera connects.
        visible: !root.failed && root.document !== null
                 && (root.isLive ? root.realtime !== null && root.realtime.connecting
                                 : root.player !== null && (root.player.opening || !root.player.opened))
        onVisibleChanged: root.loadingVisibilityChanged()
        BusyIndicator {
            anchors.centerIn: parent
            running: loadingOverlay.visible
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
        }
    }
}
