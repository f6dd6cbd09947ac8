import QtQuick
import QtQuick.Controls
import "../controls"

// The playback scrub bar of a recording: the unit choice, the first frame of the playback
// range, the slider over the recording, the current frame and the last frame of the range,
// each editable. The three values show as frame numbers or as the player's relative or
// absolute times, in the unit of the view's module.
Rectangle {
    id: bar
    property var player: null
    // The view's module object, which holds the unit; null shows frame numbers.
    property var module: null
    // The unit names, indexed by unit: frame, relative time, absolute time.
    property var unitNames: []
    readonly property int numFrames: player ? player.numFrames : 0
    readonly property int displayUnit: module ? module.sliderDisplayUnit : 0
    readonly property bool showsFrames: displayUnit !== 1 && displayUnit !== 2
    readonly property bool editing: startLabel.editing || frameLabel.editing || endLabel.editing
                                    || startTime.editing || frameTime.editing || endTime.editing

    height: 36
    color: "#272727"

    IconButton {
        id: unitButton
        objectName: "sliderDisplayUnitButton"
        anchors { left: parent.left; leftMargin: 2; verticalCenter: parent.verticalCenter }
        width: 28
        // A switch while a value is edited would hide the open editor.
        enabled: !bar.editing
        glyph: bar.showsFrames ? "#" : "\uf017"
        checked: unitMenu.visible
        toolTipText: qsTr("Playback Bar Unit: %1").arg(bar.unitNames[bar.displayUnit] || "")
        onClicked: unitMenu.visible ? unitMenu.close() : unitMenu.open()
        Menu {
            id: unitMenu
            objectName: "sliderDisplayUnitMenu"
            // Bound, not set at opening: the menu's height is known only once it shows, and a
            // menu placed by the height it had before covered its own button.
            y: -height
            Repeater {
                model: bar.unitNames
                MenuItem {
                    objectName: "sliderDisplayUnitChoice" + index
                    text: modelData
                    checkable: true
                    checked: bar.displayUnit === index
                    onTriggered: if (bar.module) bar.module.sliderDisplayUnit = index
                }
            }
        }
    }
    Row {
        id: startCell
        anchors { left: unitButton.right; leftMargin: 2; verticalCenter: parent.verticalCenter }
        CountsClickToEditLabel {
            id: startLabel
            objectName: "boundStartLabel"
            visible: bar.showsFrames
            valueKind: CountsClickToEditLabel.ValueKind.BoundStart
            filePlayer: bar.player
            playbackSlider: slider
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
        TimeClickToEditLabel {
            id: startTime
            objectName: "boundStartTimeLabel"
            visible: !bar.showsFrames
            valueKind: TimeClickToEditLabel.ValueKind.BoundStart
            relative: bar.displayUnit === 1
            filePlayer: bar.player
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
    }
    Slider {
        id: slider
        objectName: "scrubSlider"
        // The frame last shown while the user was not dragging.
        property int lastActiveFrameNumber: bar.player ? bar.player.frameNumber : 0
        readonly property bool active: pressed
        anchors { left: startCell.right; right: frameCell.left; verticalCenter: parent.verticalCenter; margins: 4 }
        from: 0
        to: Math.max(0, bar.numFrames - 1)
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: bar.player ? bar.player.frameNumber : 0
        onMoved: if (bar.player) bar.player.jumpTo(Math.round(value))
    }
    Row {
        id: frameCell
        anchors { right: endCell.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
        CountsClickToEditLabel {
            id: frameLabel
            objectName: "frameNumberLabel"
            visible: bar.showsFrames
            filePlayer: bar.player
            playbackSlider: slider
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
        TimeClickToEditLabel {
            id: frameTime
            objectName: "frameTimeLabel"
            visible: !bar.showsFrames
            relative: bar.displayUnit === 1
            filePlayer: bar.player
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
    }
    Row {
        id: endCell
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        CountsClickToEditLabel {
            id: endLabel
            objectName: "boundEndLabel"
            visible: bar.showsFrames
            valueKind: CountsClickToEditLabel.ValueKind.BoundEnd
            filePlayer: bar.player
            playbackSlider: slider
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
        TimeClickToEditLabel {
            id: endTime
            objectName: "boundEndTimeLabel"
            visible: !bar.showsFrames
            valueKind: TimeClickToEditLabel.ValueKind.BoundEnd
            relative: bar.displayUnit === 1
            filePlayer: bar.player
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
    }
}
