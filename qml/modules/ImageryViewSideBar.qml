import QtQuick
import QtQuick.Controls
import "../controls"

// The strip left of the image: the minimap, the zoom box, flips, looping, rotation and the
// ROI file actions. Sections that do not fit the module's height move into "More Actions".
Rectangle {
    id: bar
    property var module: null
    property var document: null
    property var view: null
    property int moduleHeight: 0
    property bool isLive: false
    property bool scrubBarShown: true
    readonly property var player: document ? document.filePlayer : null
    readonly property bool multiFrame: !isLive && player !== null && player.numFrames > 1
    readonly property real actualZoom: view ? view.actualZoom : NaN
    readonly property color accentBlue: "#18aae2"
    readonly property color foreground: "#cccccc"

    // The zoom field: open while the user types a percentage.
    property bool editInProgress: false
    property real originalZoom: 1
    signal toggleScrubBar()
    signal roiFileActionsRequested(var button)

    // Room for the optional sections, and what each needs counted from the top.
    readonly property int space: document === null ? -1
        : moduleHeight - 263 + (isLive ? 72 : 0) + (!isLive && !scrubBarShown ? 36 : 0)
    readonly property bool loopingCounted: multiFrame && scrubBarShown
    readonly property int loopingNeed: 96
    readonly property int afterLooping: loopingCounted ? loopingNeed : 60
    readonly property bool showFit: space >= 30
    readonly property bool showFlips: space >= 60
    readonly property bool showLooping: multiFrame && (!loopingCounted || space >= loopingNeed)
    readonly property bool showRotation: space >= afterLooping + 36
    readonly property bool showRoiFiles: space >= afterLooping + 36
    readonly property int hiddenCount: (showFit ? 0 : 1) + (showRotation ? 0 : 1) + (showRoiFiles ? 0 : 1)
                                       + (loopingCounted && !showLooping ? 1 : 0)
    readonly property bool showMore: document !== null && hiddenCount >= 2

    width: 68
    color: "#111111"

    function zoomStep(zoom) {
        return zoom >= 5 ? 0.5 : zoom >= 3 ? 0.2 : 0.1
    }
    // Tenths, with a little slack so that 2.3 · 10 counts as 23.
    function tenths(value) {
        return Math.floor(value * 10 + 1e-9)
    }
    function zoomIn() {
        if (!document || !(actualZoom < 10))
            return
        document.imageViewZoom = (tenths(actualZoom) + tenths(zoomStep(actualZoom))) / 10
        refreshZoomField()
    }
    function zoomOut() {
        if (!document || !(actualZoom > 0.1))
            return
        var v = (tenths(actualZoom) - tenths(zoomStep(actualZoom))) / 10
        if (v >= 0.1)
            document.imageViewZoom = v
        refreshZoomField()
    }
    function zoomToFit() {
        if (document)
            document.imageViewZoom = 0
        refreshZoomField()
    }
    function zoomText() {
        return isNaN(actualZoom) ? "" : Math.round(actualZoom * 100) + "%"
    }
    function refreshZoomField() {
        if (editInProgress && !isNaN(actualZoom))
            zoomField.text = String(Math.round(actualZoom * 100))
    }
    function openZoomField() {
        if (!document)
            return
        originalZoom = document.imageViewZoom
        zoomField.text = String(Math.round(actualZoom * 100))
        editInProgress = true
        if (module)
            module.allButtonsEnabled = false
        zoomField.forceActiveFocus()
    }
    function closeZoomField() {
        editInProgress = false
        if (module)
            module.allButtonsEnabled = true
    }
    function cancelZoomField() {
        if (document)
            document.imageViewZoom = originalZoom
        closeZoomField()
    }
    function toggleVFlip() { if (document) document.imageViewVFlip = !document.imageViewVFlip }
    function toggleHFlip() { if (document) document.imageViewHFlip = !document.imageViewHFlip }
    function toggleLooping() { if (player) player.loopPlayback = !player.loopPlayback }
    function rotate() {
        if (document)
            document.imageViewAngle = document.imageViewAngle <= -270 ? 0 : document.imageViewAngle - 90
    }
    function rotationText() {
        return (document ? -document.imageViewAngle : 0) + "\u00b0"
    }

    component SideButton: IconButton {
        implicitWidth: 30
        implicitHeight: 30
        glyphPixelSize: 20
    }

    Column {
        anchors { top: parent.top; topMargin: 4; horizontalCenter: parent.horizontalCenter }
        spacing: 6

        Loader {
            id: minimapLoader
            width: 60
            height: 54
            active: bar.document !== null && bar.view !== null
            Component.onCompleted: setSource("ImageryViewMinimap.qml", {"document": bar.document})
            onLoaded: item.roiImageView = Qt.binding(function() { return bar.view })
        }

        // The zoom box.
        Item {
            width: 60
            height: 60
            Label {
                id: zoomReadout
                objectName: "zoomReadout"
                visible: !bar.editInProgress
                anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
                text: bar.zoomText()
                color: bar.foreground
                ClickArea {
                    anchors.fill: parent
                    hoverEnabled: true
                    onClicked: bar.openZoomField()
                    ToolTip.visible: containsMouse
                    ToolTip.text: qsTr("Edit Zoom Percentage (10% - 1000%)")
                }
            }
            Row {
                visible: bar.editInProgress
                anchors { top: parent.top; horizontalCenter: parent.horizontalCenter }
                TextField {
                    id: zoomField
                    objectName: "zoomField"
                    width: 44
                    height: 24
                    font.pixelSize: 11
                    validator: IntValidator { bottom: 10; top: 1000 }
                    background: Rectangle {
                        color: "black"
                        border.width: 1
                        border.color: zoomField.acceptableInput ? "#555859" : "red"
                    }
                    color: "white"
                    // Every acceptable text applies at once.
                    onTextChanged: if (acceptableInput && bar.document && bar.editInProgress)
                                       bar.document.imageViewZoom = parseInt(text, 10) / 100
                    Keys.onReturnPressed: if (acceptableInput) bar.closeZoomField()
                    Keys.onEnterPressed: if (acceptableInput) bar.closeZoomField()
                }
                Label { text: "%"; color: bar.foreground; anchors.verticalCenter: parent.verticalCenter }
            }
            Row {
                anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
                visible: !bar.editInProgress
                SideButton {
                    glyph: "\uf00e"
                    glyphPixelSize: 14
                    implicitWidth: 28
                    enabled: bar.actualZoom < 10
                    toolTipText: qsTr("Zoom In")
                    onClicked: bar.zoomIn()
                }
                SideButton {
                    glyph: "\uf010"
                    glyphPixelSize: 14
                    implicitWidth: 28
                    enabled: bar.actualZoom > 0.1
                    toolTipText: qsTr("Zoom Out")
                    onClicked: bar.zoomOut()
                }
            }
            Row {
                anchors { bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
                visible: bar.editInProgress
                SideButton {
                    glyph: "\uf00c"
                    glyphPixelSize: 14
                    implicitWidth: 28
                    enabled: zoomField.acceptableInput
                    onClicked: bar.closeZoomField()
                }
                SideButton {
                    glyph: "\uf00d"
                    glyphPixelSize: 14
                    implicitWidth: 28
                    onClicked: bar.cancelZoomField()
                }
            }
        }

        SideButton {
            objectName: "zoomToFitButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.showFit
            glyph: "\uf066"
            glyphColor: bar.document && bar.document.imageViewZoom === 0 ? bar.accentBlue : bar.foreground
            toolTipText: qsTr("Zoom to Fit")
            onClicked: bar.zoomToFit()
        }
        Row {
            objectName: "flipButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.showFlips
            SideButton {
                glyph: "\uf07d"
                glyphColor: bar.document && bar.document.imageViewVFlip ? bar.accentBlue : bar.foreground
                toolTipText: qsTr("Invert")
                onClicked: bar.toggleVFlip()
            }
            SideButton {
                glyph: "\uf07e"
                glyphColor: bar.document && bar.document.imageViewHFlip ? bar.accentBlue : bar.foreground
                toolTipText: qsTr("Revert")
                onClicked: bar.toggleHFlip()
            }
        }
        Row {
            objectName: "loopingButtons"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.showLooping
            SideButton {
                glyph: "\uf1de"
                glyphColor: bar.scrubBarShown ? bar.accentBlue : bar.foreground
                toolTipText: qsTr("Toggle Slider Bar")
                onClicked: bar.toggleScrubBar()
            }
            SideButton {
                glyph: "\uf01e"
                glyphColor: bar.player && bar.player.loopPlayback ? bar.accentBlue : bar.foreground
                toolTipText: qsTr("Toggle Looping")
                onClicked: bar.toggleLooping()
            }
        }
        ToolButton {
            objectName: "rotateButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.showRotation
            implicitHeight: 30
            text: bar.rotationText()
            onClicked: bar.rotate()
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Rotate Image Counter-clockwise")
        }
        SideButton {
            id: roiFilesButton
            objectName: "roiFilesButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.showRoiFiles
            // The icon is wider than a glyph: the button takes its width.
            implicitWidth: Math.max(30, implicitContentWidth + leftPadding + rightPadding)
            contentItem: RoiImportExportActionsIcon {
                iconColor: roiFilesButton.enabled ? "#cccccc" : "#6c6c72"
            }
            toolTipText: qsTr("ROI Import and Export Actions")
            onClicked: bar.roiFileActionsRequested(roiFilesButton)
        }
        SideButton {
            id: moreButton
            objectName: "sideMoreActionsButton"
            anchors.horizontalCenter: parent.horizontalCenter
            visible: bar.showMore
            glyph: "\uf141"
            toolTipText: qsTr("More Actions")
            onClicked: overflow.opened ? overflow.close() : overflow.open()
            Menu {
                id: overflow
                objectName: "sideOverflowMenu"
                x: moreButton.width
                closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
                MenuItem {
                    text: qsTr("Zoom to Fit")
                    visible: !bar.showFit
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.zoomToFit()
                }
                MenuItem {
                    text: qsTr("Invert")
                    visible: !bar.showFlips
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.toggleVFlip()
                }
                MenuItem {
                    text: qsTr("Revert")
                    visible: !bar.showFlips
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.toggleHFlip()
                }
                // The looping pair moves here whole: both of its buttons.
                MenuItem {
                    objectName: "sideSliderBarEntry"
                    text: qsTr("Toggle Slider Bar")
                    visible: bar.multiFrame && !bar.showLooping
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.toggleScrubBar()
                }
                MenuItem {
                    objectName: "sideLoopingEntry"
                    text: qsTr("Toggle Looping")
                    visible: bar.multiFrame && !bar.showLooping
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.toggleLooping()
                }
                MenuItem {
                    objectName: "sideRotateEntry"
                    text: qsTr("Rotate Image Counter-clockwise") + " (" + bar.rotationText() + ")"
                    visible: !bar.showRotation
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.rotate()
                }
                MenuItem {
                    text: qsTr("ROI Import and Export Actions")
                    visible: !bar.showRoiFiles
                    height: visible ? implicitHeight : 0
                    onTriggered: bar.roiFileActionsRequested(moreButton)
                }
            }
        }
    }
}
