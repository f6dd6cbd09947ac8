import QtQuick
import QtQuick.Controls
import com.vyra.zvkui 1.0
import "../controls"

// The playback scrub bar of a recording: the unit choice, the first frame of the playback
// range, the sliders of the current frame and of the range over the recording, the current
// frame and the last frame of the range, each editable. The three values show as frame
// numbers or as the player's relative or absolute times, in the unit of the view's module.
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

    readonly property color accentBlue: "#18aae2"
    // The least the slider keeps beside the three values, and the bar's fixed margins and
    // unit button.
    readonly property int minimumTrackWidth: 100
    readonly property int fixedWidth: 48
    // The width of the time editor that is open, 0 while none is.
    readonly property real timeEditorWidth: startTime.editing ? startTime.editorWidth
                                            : frameTime.editing ? frameTime.editorWidth
                                            : endTime.editing ? endTime.editorWidth : 0
    // What each time label may take: a third of what the slider's least width leaves, or,
    // while a time is edited, half of what its editor leaves for the other two.
    readonly property real timeLabelRoom: timeEditorWidth > 0
        ? (width - fixedWidth - minimumTrackWidth - timeEditorWidth) / 2
        : (width - fixedWidth - minimumTrackWidth) / 3
    // Narrower than this, the times not being edited give way to the editor.
    readonly property bool timesGiveWay: timeEditorWidth > 0 && timeLabelRoom < 90

    // Moves the playback range to [start, end] (0-based) keeping it in order on the way: the
    // player holds a new start at or before the old end, and a new end at or after the old
    // start.
    function moveBounds(start, end) {
        if (!player)
            return
        if (start > player.boundEnd) {
            player.boundEnd = end
            player.boundStart = start
        } else {
            player.boundStart = start
            player.boundEnd = end
        }
    }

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
        // Exclusive, so that choosing the unit already marked keeps its mark.
        ButtonGroup {
            id: unitChoices
        }
        Menu {
            id: unitMenu
            objectName: "sliderDisplayUnitMenu"
            // Bound, not set at opening: the menu's height is known only once it shows, and a
            // menu placed by the height it had before covered its own button.
            y: -height
            // Entries made by an instantiator and handed to the menu, which keeps them in its
            // own list: a repeater stacks each entry it makes beside the others, and entries
            // made out of order while the view is built in steps are no longer its siblings.
            Instantiator {
                model: bar.unitNames
                delegate: MenuItem {
                    objectName: "sliderDisplayUnitChoice" + index
                    text: modelData
                    checkable: true
                    checked: bar.displayUnit === index
                    ButtonGroup.group: unitChoices
                    onTriggered: if (bar.module) bar.module.sliderDisplayUnit = index
                }
                onObjectAdded: (index, entry) => unitMenu.insertItem(index, entry)
                onObjectRemoved: (index, entry) => unitMenu.removeItem(entry)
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
            visible: !bar.showsFrames && (editing || !bar.timesGiveWay)
            maxWidth: bar.timeLabelRoom
            valueKind: TimeClickToEditLabel.ValueKind.BoundStart
            relative: bar.displayUnit === 1
            filePlayer: bar.player
            frameNumber: bar.player ? bar.player.frameNumber : 0
            numFrames: bar.numFrames
            boundStart: bar.player ? bar.player.boundStart : 0
            boundEnd: bar.player ? bar.player.boundEnd : 0
        }
    }
    // The recording from its first frame to its last: above, the current frame's handle on
    // the track; below, the two handles of the playback range and the band between them,
    // which moves both. The two sliders share their width and the width of their handles,
    // so that a frame has the same place on either.
    Item {
        id: track
        objectName: "scrubTrack"
        readonly property int handleWidth: 10
        anchors { left: startCell.right; right: frameCell.left; top: parent.top; bottom: parent.bottom
                  leftMargin: 4; rightMargin: 4 }

        Slider {
            id: slider
            objectName: "scrubSlider"
            // The frame last shown while the user was not dragging.
            property int lastActiveFrameNumber: bar.player ? bar.player.frameNumber : 0
            readonly property bool active: pressed
            // Not bound to the player's frame: a drag moves the handle itself, and a binding
            // would then leave it where the drag let go while the player stays on one frame.
            function follow() {
                if (!pressed)
                    value = bar.player ? bar.player.frameNumber : 0
            }
            anchors { left: parent.left; right: parent.right; top: parent.top; topMargin: 2 }
            height: 20
            padding: 0
            from: 0
            to: Math.max(0, bar.numFrames - 1)
            stepSize: 1
            snapMode: Slider.SnapAlways
            Component.onCompleted: follow()
            onToChanged: follow()
            onPressedChanged: follow()
            // The current frame stays inside the playback range, the handle with it.
            onMoved: {
                if (!bar.player)
                    return
                var frame = Math.max(bar.player.boundStart, Math.min(bar.player.boundEnd, Math.round(value)))
                if (value !== frame)
                    value = frame
                bar.player.jumpTo(frame)
            }
            Connections {
                target: bar.player
                function onFrameNumberChanged() { slider.follow() }
            }
            background: Item {
                Rectangle {
                    x: track.handleWidth / 2
                    y: (slider.height - height) / 2
                    width: slider.width - track.handleWidth
                    height: 4
                    radius: 2
                    color: "#111111"
                }
                // The playback range on the track.
                Rectangle {
                    x: bounds.first.handle.x + track.handleWidth / 2
                    y: (slider.height - height) / 2
                    width: bounds.second.handle.x - bounds.first.handle.x
                    height: 4
                    color: "#6c6c72"
                }
            }
            handle: Rectangle {
                x: slider.leftPadding + slider.visualPosition * (slider.availableWidth - width)
                y: (slider.height - height) / 2
                width: track.handleWidth
                height: 16
                radius: 3
                color: slider.pressed ? "#ffffff" : bar.accentBlue
            }
        }

        RangeSliderEx {
            id: bounds
            objectName: "playbackBoundsSlider"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom; bottomMargin: 2 }
            height: 12
            from: 1
            to: Math.max(1, bar.numFrames)
            stepSize: 1
            snapMode: RangeSliderEx.NoSnap
            first.value: bar.player ? bar.player.boundStart + 1 : 1
            second.value: bar.player ? bar.player.boundEnd + 1 : 1
            first.onMoved: if (bar.player) bar.player.boundStart = Math.round(first.value) - 1
            second.onMoved: if (bar.player) bar.player.boundEnd = Math.round(second.value) - 1
            onGutterMoved: (firstValue, secondValue) => bar.moveBounds(Math.round(firstValue) - 1,
                                                                       Math.round(secondValue) - 1)
            // A drag leaves the handles between frames; once let go they sit on the frames of
            // the range the player holds.
            function settleOnBounds() {
                if (bar.player && !first.pressed && !second.pressed && !gutterPressed)
                    setValues(bar.player.boundStart + 1, bar.player.boundEnd + 1)
            }
            first.onPressedChanged: settleOnBounds()
            second.onPressedChanged: settleOnBounds()
            onGutterPressedChanged: settleOnBounds()
            gutter: Rectangle {
                x: bounds.first.handle.x + track.handleWidth / 2
                y: (bounds.height - height) / 2
                width: bounds.second.handle.x - bounds.first.handle.x
                height: 6
                color: bounds.gutterHovered || bounds.gutterPressed ? "#8a8a92" : "#6c6c72"
            }
            first.handle: Rectangle {
                objectName: "boundStartHandle"
                x: bounds.leftPadding + bounds.first.visualPosition * (bounds.availableWidth - width)
                width: track.handleWidth
                height: bounds.height
                radius: 2
                color: bounds.first.pressed ? bar.accentBlue : bounds.first.hovered ? "#ffffff" : "#cccccc"
            }
            second.handle: Rectangle {
                objectName: "boundEndHandle"
                x: bounds.leftPadding + bounds.second.visualPosition * (bounds.availableWidth - width)
                width: track.handleWidth
                height: bounds.height
                radius: 2
                color: bounds.second.pressed ? bar.accentBlue : bounds.second.hovered ? "#ffffff" : "#cccccc"
            }
        }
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
            visible: !bar.showsFrames && (editing || !bar.timesGiveWay)
            maxWidth: bar.timeLabelRoom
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
            visible: !bar.showsFrames && (editing || !bar.timesGiveWay)
            maxWidth: bar.timeLabelRoom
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
