import QtQuick
import QtQuick.Controls
import "../controls"

// The bottom tool bar of an imagery view: export and playback at the left, the perception
// buttons at the right. The buttons only ask the module to open its popups or set the
// player; where a subsystem is not there yet the module says so.
Rectangle {
    id: bar
    // The imagery view module item: it opens the popups and shows messages.
    property var module: null
    property var document: null
    readonly property var player: document ? document.filePlayer : null
    readonly property bool multiFrame: player !== null && player.numFrames > 1
    // Below this width the object-parameter and filter buttons go to "More Actions".
    property int minimumFrameWidth: typeof app !== "undefined" && app && app.minimumFrameWidth ? app.minimumFrameWidth : 590
    readonly property bool narrow: width <= minimumFrameWidth + 2 * 28
    readonly property color foreground: "#cccccc"
    readonly property color accentBlue: "#18aae2"
    readonly property color accentGreen: "#00ff00"

    signal popupRequested(string which, var button)

    height: 34
    color: "#272727"

    function unitName() {
        if (!document)
            return ""
        switch (document.unit) {
        case 2: case 5:
            return [qsTr("Celsius"), qsTr("Fahrenheit"), qsTr("Kelvin"), qsTr("Rankine")][document.tempType] || qsTr("Invalid Unit")
        case 0: return qsTr("Counts")
        case 1: case 4: return qsTr("Radiance")
        case 3: return qsTr("Object Signal")
        case 11: return qsTr("RGB Average")
        case 8: return qsTr("Red Channel")
        case 9: return qsTr("Green Channel")
        case 10: return qsTr("Blue Channel")
        default: return qsTr("Invalid Unit")
        }
    }
    function unitIcon() {
        if (!document)
            return ""
        switch (document.unit) {
        case 4: case 5: return "\uf275"  // industry: factory calibration
        case 1: case 2: return "\uf007"  // user: user calibration
        case 0: case 3: case 8: case 9: case 10: case 11: return "\uf05e"  // not calibrated
        default: return "\uf071"
        }
    }
    // Draws the eye to the enhancement button after the enhancement changed elsewhere.
    function blinkEnhancement() {
        blink.restart()
    }
    function notAvailable(what) {
        if (module)
            module.showMessage(qsTr("%1 is not available yet.").arg(what), 3000)
    }

    component BarButton: IconButton {
        implicitWidth: 28
        implicitHeight: 34
        glyphPixelSize: 18
        glyphColor: enabled ? "#cccccc" : "#6c6c72"
    }

    Row {
        id: left
        anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
        BarButton {
            objectName: "exportButton"
            glyph: "\uf1e0"
            toolTipText: qsTr("Export")
            onClicked: bar.notAvailable(qsTr("Export"))
        }
    }

    Row {
        id: playback
        objectName: "playbackButtons"
        visible: bar.multiFrame
        // Centred in the room between the export and perception buttons, 15 pixels clear of
        // the perception buttons when that room is too narrow.
        x: Math.min(left.x + left.width + (perception.x - left.x - left.width - width) / 2, perception.x - 15 - width)
        anchors.verticalCenter: parent.verticalCenter
        Repeater {
            model: [
                {glyph: "\uf048", tip: qsTr("Go to first frame"), speed: NaN, jump: "first"},
                {glyph: "\uf049", tip: qsTr("Fast play reverse (10x)"), speed: -10},
                {glyph: "\uf04a", tip: qsTr("Play reverse"), speed: -1},
                {glyph: "\uf04d", tip: qsTr("Stop"), speed: 0},
                {glyph: "\uf04b", tip: qsTr("Play forward"), speed: 1},
                {glyph: "\uf050", tip: qsTr("Fast play forward (10x)"), speed: 10},
                {glyph: "\uf051", tip: qsTr("Go to the last frame"), speed: NaN, jump: "last"}
            ]
            delegate: BarButton {
                glyph: modelData.glyph
                toolTipText: modelData.tip
                glyphColor: (modelData.jump ? pressed : bar.player && bar.player.playSpeed === modelData.speed)
                            ? bar.accentBlue : bar.foreground
                onClicked: {
                    if (!bar.player)
                        return
                    if (modelData.jump === "first")
                        bar.player.jumpToFirst()
                    else if (modelData.jump === "last")
                        bar.player.jumpToLast()
                    else
                        bar.player.playSpeed = modelData.speed
                }
            }
        }
    }

    Row {
        id: perception
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        BarButton {
            id: objectParametersButton
            objectName: "objectParametersButton"
            visible: !bar.narrow
            glyph: "\uf2c9"
            glyphColor: bar.module && bar.module.popupOpen("objectParameters") ? bar.accentBlue
                        : bar.document && bar.document.objectParameters.override ? bar.accentGreen : bar.foreground
            toolTipText: qsTr("Object Parameters")
            onClicked: bar.popupRequested("objectParameters", objectParametersButton)
        }
        BarButton {
            id: filtersButton
            objectName: "filtersButton"
            visible: !bar.narrow
            glyph: "\uf0b0"
            glyphColor: bar.module && bar.module.popupOpen("filters") ? bar.accentBlue
                        : bar.document && bar.document.filterChain.filtersActive ? bar.accentGreen : bar.foreground
            toolTipText: qsTr("Manage Filters")
            onClicked: bar.popupRequested("filters", filtersButton)
        }
        BarButton {
            id: enhancementButton
            objectName: "enhancementButton"
            property color blinkColor: bar.foreground
            glyph: "\uf042"
            glyphColor: bar.module && bar.module.popupOpen("enhancement") ? bar.accentBlue
                        : blink.running ? blinkColor : bar.foreground
            SequentialAnimation {
                id: blink
                loops: 6
                ColorAnimation {
                    target: enhancementButton
                    property: "blinkColor"
                    from: bar.accentBlue
                    to: bar.foreground
                    duration: 1000
                }
            }
            toolTipText: qsTr("Image Enhancement")
            onClicked: bar.popupRequested("enhancement", enhancementButton)
        }
        BarButton {
            objectName: "spatialCalibrationButton"
            glyph: "\uf125"
            glyphColor: bar.document && bar.document.fovModel.valid ? bar.accentGreen : bar.foreground
            toolTipText: qsTr("Spatial Calibration")
            onClicked: bar.notAvailable(qsTr("Spatial calibration"))
        }
        ToolButton {
            id: paletteButton
            objectName: "paletteButton"
            implicitWidth: 28
            implicitHeight: 34
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Palettes")
            onClicked: bar.popupRequested("palette", paletteButton)
            contentItem: Item {
                Image {
                    anchors.centerIn: parent
                    width: 10
                    height: 24
                    sourceSize: Qt.size(1, 256)
                    source: bar.document ? bar.document.paletteSource : ""
                    cache: false
                }
            }
        }
        BarButton {
            objectName: "tableModulesButton"
            glyph: "\uf0ce"
            toolTipText: qsTr("Table-based Modules")
            onClicked: bar.notAvailable(qsTr("Table-based modules"))
        }
        BarButton {
            objectName: "plotModulesButton"
            glyph: "\uf080"
            toolTipText: qsTr("Plot-based Modules")
            onClicked: bar.notAvailable(qsTr("Plot-based modules"))
        }
        BarButton {
            id: moreButton
            objectName: "moreActionsButton"
            visible: bar.narrow
            glyph: "\uf142"
            toolTipText: qsTr("More Actions")
            onClicked: overflow.opened ? overflow.close() : overflow.open()
            Menu {
                id: overflow
                x: moreButton.width
                y: moreButton.height - height
                MenuItem {
                    text: qsTr("Object Parameters")
                    onTriggered: bar.popupRequested("objectParameters", moreButton)
                }
                MenuItem {
                    text: qsTr("Manage Filters")
                    onTriggered: bar.popupRequested("filters", moreButton)
                }
            }
        }
        ToolButton {
            id: unitsButton
            objectName: "unitsButton"
            implicitHeight: 34
            hoverEnabled: true
            ToolTip.visible: hovered
            ToolTip.text: qsTr("Units")
            onClicked: bar.popupRequested("units", unitsButton)
            contentItem: Row {
                spacing: 4
                Label {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.unitName()
                    color: bar.module && bar.module.popupOpen("units") ? bar.accentBlue : bar.foreground
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: bar.unitIcon()
                    font.family: "FontAwesome"
                    font.pixelSize: 12
                    color: bar.foreground
                }
            }
        }
    }
}
