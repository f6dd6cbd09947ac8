import QtQuick
import "../controls/Icons.js" as Icons

// The status of one batch entry: a filled circle while not started, three squares lighting
// up in turn while it is extracted, a check mark in a circle once it succeeded and an
// exclamation mark in a circle once it failed.
Item {
    id: icon
    // A BatchExtractEntry status number (0 not started, 1 extracting, 2 failed, 3 succeeded).
    property int status: 0
    // How much lighter the colours are drawn (1.8 on a black background).
    property real lighten: 1.0
    property color foreground: "#dddddd"

    readonly property color baseColor: !enabled ? "#333333"
                                       : status === 2 ? "#78281F"
                                       : status === 3 ? "#186A3B" : "#202020"
    readonly property color shownColor: lighten === 1.0 ? baseColor : Qt.lighter(baseColor, lighten)
    readonly property string shape: status === 1 ? "squares"
                                    : status === 3 ? "succeeded" : status === 2 ? "failed" : "notStarted"

    width: 30
    height: 30

    Rectangle {
        objectName: "notStartedCircle"
        visible: icon.shape === "notStarted"
        anchors.centerIn: parent
        width: 18
        height: 18
        radius: 9
        color: icon.shownColor
        border.color: "#555555"
    }

    // The font's circled check and circled exclamation mark.
    Text {
        objectName: "resultGlyph"
        visible: icon.shape === "succeeded" || icon.shape === "failed"
        anchors.centerIn: parent
        text: icon.shape === "succeeded" ? "\uf058" : "\uf06a"
        font.family: Icons.family
        font.pixelSize: 24
        color: icon.shownColor
    }

    Row {
        objectName: "extractingSquares"
        visible: icon.shape === "squares"
        anchors.centerIn: parent
        spacing: 3
        Rectangle { id: square0; width: 6; height: 6; color: "black" }
        Rectangle { id: square1; width: 6; height: 6; color: "black" }
        Rectangle { id: square2; width: 6; height: 6; color: "black" }
    }

    function darken() {
        square0.color = "black"
        square1.color = "black"
        square2.color = "black"
    }

    // Each square fades to the foreground colour in turn, the three wait, then all go dark.
    SequentialAnimation {
        running: icon.shape === "squares" && icon.visible
        loops: Animation.Infinite
        onStopped: icon.darken()
        ColorAnimation { target: square0; property: "color"; to: icon.foreground; duration: 400; easing.type: Easing.InCubic }
        ColorAnimation { target: square1; property: "color"; to: icon.foreground; duration: 400; easing.type: Easing.InCubic }
        ColorAnimation { target: square2; property: "color"; to: icon.foreground; duration: 400; easing.type: Easing.InCubic }
        PauseAnimation { duration: 500 }
        ScriptAction { script: icon.darken() }
    }
}
