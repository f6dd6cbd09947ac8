import QtQuick
import "../controls"

// The state of one row of the workspace progress: a grey cross when the row has nothing
// to do, three squares lit in turn while it waits or works, a green check when done and a
// red exclamation when done with an error.
Item {
    id: icon
    property bool itemWillHaveAProgression: false
    property bool notStartedYet: true
    property bool inProgress: false
    property bool done: false
    property bool error: false
    readonly property string state_: !itemWillHaveAProgression ? "none"
                                    : done ? (error ? "error" : "done") : "progress"
    // Its size as a hint: a layout takes a plain width as the preferred one only if it asks
    // before anything else, and a row laid out earlier gave the icon no room.
    implicitWidth: 30
    implicitHeight: 30

    GlyphLabel {
        anchors.centerIn: parent
        visible: icon.state_ !== "progress"
        glyph: icon.state_ === "none" ? "\uf00d" : icon.state_ === "done" ? "\uf058" : "\uf06a"
        font.pixelSize: 26
        color: icon.state_ === "none" ? "grey" : icon.state_ === "done" ? "#3cb043" : "#d0312d"
    }
    Row {
        id: squares
        anchors.centerIn: parent
        spacing: 2
        visible: icon.state_ === "progress"
        property int lit: 0
        Repeater {
            model: 3
            GlyphLabel {
                glyph: "\uf0c8"
                font.pixelSize: 7
                color: index < squares.lit ? "#dddddd" : "black"
                Behavior on color { ColorAnimation { duration: 400; easing.type: Easing.InCubic } }
            }
        }
        Timer {
            running: squares.visible
            repeat: true
            interval: 500
            onTriggered: squares.lit = (squares.lit + 1) % 4
        }
    }
}
