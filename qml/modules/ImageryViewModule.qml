import QtQuick
import QtQuick.Controls
import com.vyra 1.0
import "../controls"
import "../popups"
import "../dialogs"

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
    property bool cleanedUp: false
    // Set by the scrub bar while its frame number is being edited.
    property bool scrubBarEditInProgress: false
    readonly property bool badPixelPickerOn: view !== null && view.badPixelPickerEnabled
    readonly property var moduleFrame: model ? model.frame : null

    readonly property color barBackground: "#272727"
    readonly property color barForeground: "#cccccc"
    readonly property color sideBarBackground: "#111111"
    readonly property color accentBlue: "#18aae2"
    readonly property color accentOrange: "#ff6a00"
    readonly property color accentGreen: "#00ff00"
    readonly property color accentRed: "#ff0000"

    color: "black"

    // The frame calls this before closing the module; the module and its document are
    // removed by the main window, so the frame has nothing left to delete.
    function cleanUp() {
        if (cleanedUp)
            return true
        cleanedUp = true
        if (document && document.isExporting)
            document.stopExport()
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
    }
    function retry() {
        fileOpenFailed = false
        cameraConnectFailed = false
        if (player && !isLive)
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
        function onDisconnectAndCleanup() {
            root.model.attemptToCloseMe = true
        }
        function onFocusOnMe() {
            if (root.view)
                root.view.forceActiveFocus()
        }
    }

    // The strip left of the image: the minimap.
    Rectangle {
        id: sideBar
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 68
        color: root.sideBarBackground
        // The zoom is undefined only when fitting without an image; asking the view itself
        // would tie the strip's visibility to the width it gives the view.
        visible: root.view !== null && root.document !== null && root.document.imageSize.width > 0
        enabled: root.allButtonsEnabled

        Loader {
            id: minimapLoader
            anchors { top: parent.top; topMargin: 4; horizontalCenter: parent.horizontalCenter }
            width: 60
            height: 54
            active: root.document !== null && root.view !== null
            Component.onCompleted: setSource("ImageryViewMinimap.qml", {"document": root.document})
            onLoaded: item.roiImageView = Qt.binding(function() { return root.view })
        }
        // Here rather than over the image, which is left to the picture alone.
        IconButton {
            id: filtersButton
            anchors { top: minimapLoader.bottom; topMargin: 6; horizontalCenter: parent.horizontalCenter }
            glyph: "\uf0b0"
            glyphColor: !enabled ? "#6c6c72"
                                 : root.document && root.document.filterChain.filtersActive ? root.accentBlue
                                                                                              : root.barForeground
            toolTipText: qsTr("Filters")
            onClicked: filtersPopup.open()
        }
        IconButton {
            id: roiFilesButton
            objectName: "roiFilesButton"
            anchors { top: filtersButton.bottom; topMargin: 6; horizontalCenter: parent.horizontalCenter }
            contentItem: RoiImportExportActionsIcon {
                iconColor: roiFilesPopup.opened ? root.accentBlue : root.barForeground
            }
            toolTipText: qsTr("ROI Import and Export Actions")
            onClicked: roiFilesPopup.opened ? roiFilesPopup.close() : roiFilesPopup.open()
            onHoveredChanged: roiFilesPopup.closePolicy = hovered ? Popup.NoAutoClose : roiFilesPopup.defaultClosePolicy
        }
        ImageryViewRoiImportExportPopup {
            id: roiFilesPopup
            objectName: "roiFilesPopup"
            x: roiFilesButton.x + roiFilesButton.width
            y: roiFilesButton.y
            documentModel: root.document
            backend: root.backend
            window: typeof app !== "undefined" ? app : null
            moduleFrame: root.moduleFrame
        }
        ManageFiltersPopup {
            id: filtersPopup
            documentModel: root.document
            backend: root.backend
            x: sideBar.width + 4
            y: filtersButton.y
        }
    }

    // The image, or the failure panel in its place.
    Item {
        id: imageArea
        anchors { left: sideBar.visible ? sideBar.right : parent.left; right: colourBarColumn.left;
                  top: parent.top; bottom: parent.bottom }
        clip: true

        Loader {
            id: imageLoader
            anchors.fill: parent
            visible: !root.failed
            enabled: root.allButtonsEnabled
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
                    var refresh = function() { root.backend.updateGlobalRoiModel(view.rois, root.document, false) }
                    view.rois.roisChanged.connect(refresh)
                    refresh()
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
            property bool shown: false
            function follow(p) {
                var left = p.x + 16 + width > imageArea.width ? p.x - 2 - width : p.x + 16
                var top = p.y > imageArea.height - 48 ? p.y - 2 - height : p.y + 16
                x = left
                y = top
            }
            visible: shown && root.view !== null && !root.failed
            z: 5
            width: spotText.implicitWidth + 12
            height: spotText.implicitHeight + 8
            radius: 2
            color: "#22222B"
            Label {
                id: spotText
                anchors.centerIn: parent
                color: "#FAFAFA"
                text: {
                    if (!root.document || !root.view || typeof app === "undefined")
                        return ""
                    var value = app.precisionByUnitTypeAndField(root.document.unit, 12, root.document.cursorValue)
                    return value + "\n(" + root.view.cursorPos.x + ", " + root.view.cursorPos.y + ")"
                }
            }
        }

        FailurePanel {
            id: failurePanel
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
        anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
        width: 96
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
            segmentationPopup: segmentationPopup
            isothermsPopup: isothermsPopup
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
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Segmentation")
                contentItem: SegmentationIcon {
                    iconColor: segmentationPopup.opened ? root.accentBlue
                               : (root.document && root.document.segmentation.enabled ? root.accentGreen
                                                                                       : root.barForeground)
                }
                onClicked: segmentationPopup.opened ? segmentationPopup.close() : segmentationPopup.open()
                onHoveredChanged: segmentationPopup.closePolicy = hovered ? Popup.NoAutoClose
                                                                          : segmentationPopup.defaultClosePolicy
            }
            ToolButton {
                id: isothermsButton
                objectName: "isothermsButton"
                width: 40
                height: 40
                readonly property int count: root.model && root.model.isothermsModel
                                             ? root.model.isothermsModel.isothermStringList.length : 0
                ToolTip.visible: hovered
                ToolTip.text: qsTr("Isotherm ROIs")
                contentItem: IsothermsIcon {
                    numIsotherms: isothermsButton.count
                    iconColor: isothermsPopup.opened ? root.accentBlue
                               : (isothermsButton.count > 0 ? root.accentGreen : root.barForeground)
                }
                onClicked: isothermsPopup.opened ? isothermsPopup.close() : isothermsPopup.open()
                onHoveredChanged: isothermsPopup.closePolicy = hovered ? Popup.NoAutoClose
                                                                       : isothermsPopup.defaultClosePolicy
            }
        }

        ImageryViewSegmentationPopup {
            id: segmentationPopup
            objectName: "segmentationPopup"
            documentModel: root.document
            imageryViewModuleModel: root.model
            moduleFrame: root.moduleFrame
        }
        ImageryViewIsothermsPopup {
            id: isothermsPopup
            objectName: "isothermsPopup"
            documentModel: root.document
            imageryViewModuleModel: root.model
            moduleFrame: root.moduleFrame
            addIsothermDialog: addIsothermDialog
        }
        AddIsothermRoiDialog {
            id: addIsothermDialog
            objectName: "addIsothermDialog"
            parent: Overlay.overlay
            documentModel: root.document
            imageryViewModuleModel: root.model
            backend: root.backend
        }
        Connections {
            target: root.model ? root.model.isothermsModel : null
            function onPopupVisibleChanged() {
                if (root.model.isothermsModel.popupVisible && !isothermsPopup.opened)
                    isothermsPopup.open()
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

    // Covers the module while the recording opens.
    Rectangle {
        id: loadingOverlay
        anchors.fill: parent
        z: 20
        color: "#cc000000"
        visible: !root.failed && root.document !== null && !root.isLive && root.player !== null
                 && (root.player.opening || !root.player.opened)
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
