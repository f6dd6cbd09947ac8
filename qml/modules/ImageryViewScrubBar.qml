import QtQuick
import QtQuick.Controls
import "../controls"

// The playback scrub bar of a recording: the first frame of the playback range, the slider
// over the recording, the current frame and the last frame of the range, each editable.
Rectangle {
    id: bar
    property var player: null
    readonly property int numFrames: player ? player.numFrames : 0
    readonly property bool editing: startLabel.editing || frameLabel.editing || endLabel.editing

    height: 36
    color: "#272727"

    CountsClickToEditLabel {
        id: startLabel
        objectName: "boundStartLabel"
        anchors { left: parent.left; leftMargin: 4; verticalCenter: parent.verticalCenter }
        valueKind: CountsClickToEditLabel.ValueKind.BoundStart
        filePlayer: bar.player
        playbackSlider: slider
        frameNumber: bar.player ? bar.player.frameNumber : 0
        numFrames: bar.numFrames
        boundStart: bar.player ? bar.player.boundStart : 0
        boundEnd: bar.player ? bar.player.boundEnd : 0
    }
    Slider {
        id: slider
        objectName: "scrubSlider"
        // The frame last shown while the user was not dragging.
        property int lastActiveFrameNumber: bar.player ? bar.player.frameNumber : 0
        readonly property bool active: pressed
        anchors { left: startLabel.right; right: frameLabel.left; verticalCenter: parent.verticalCenter; margins: 4 }
        from: 0
        to: Math.max(0, bar.numFrames - 1)
        stepSize: 1
        snapMode: Slider.SnapAlways
        value: bar.player ? bar.player.frameNumber : 0
        onMoved: if (bar.player) bar.player.jumpTo(Math.round(value))
    }
    CountsClickToEditLabel {
        id: frameLabel
        objectName: "frameNumberLabel"
        anchors { right: endLabel.left; rightMargin: 4; verticalCenter: parent.verticalCenter }
        filePlayer: bar.player
        playbackSlider: slider
        frameNumber: bar.player ? bar.player.frameNumber : 0
        numFrames: bar.numFrames
        boundStart: bar.player ? bar.player.boundStart : 0
        boundEnd: bar.player ? bar.player.boundEnd : 0
    }
    CountsClickToEditLabel {
        id: endLabel
        objectName: "boundEndLabel"
        anchors { right: parent.right; rightMargin: 4; verticalCenter: parent.verticalCenter }
        valueKind: CountsClickToEditLabel.ValueKind.BoundEnd
        filePlayer: bar.player
        playbackSlider: slider
        frameNumber: bar.player ? bar.player.frameNumber : 0
        numFrames: bar.numFrames
        boundStart: bar.player ? bar.player.boundStart : 0
        boundEnd: bar.player ? bar.player.boundEnd : 0
    }
}
