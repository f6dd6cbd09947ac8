import QtQuick
import QtQuick.Controls

// A module's timed message over a dimmed background: fades in over 400 ms, stays 2 s and
// fades out over 400 ms, then runs the callbacks given to complete() and says completed().
Rectangle {
    id: overlay
    property string message: ""
    readonly property color designedDimmedBackgroundColor: "#88000000"
    property color dimmedBackgroundColor: designedDimmedBackgroundColor
    property var callbacks: []
    signal completed()

    color: dimmedBackgroundColor
    opacity: 0
    visible: opacity > 0

    function start() {
        sequence.restart()
    }
    function complete(callback) {
        callbacks.push(callback)
    }
    function finish() {
        var pending = callbacks
        callbacks = []
        for (var i = 0; i < pending.length; ++i)
            pending[i]()
        completed()
    }

    MouseArea { anchors.fill: parent; enabled: overlay.visible }
    Label {
        anchors.centerIn: parent
        width: parent.width - 32
        horizontalAlignment: Text.AlignHCenter
        wrapMode: Text.WordWrap
        color: "#fafafa"
        font.pixelSize: 16
        text: overlay.message
    }
    SequentialAnimation {
        id: sequence
        NumberAnimation { target: overlay; property: "opacity"; from: 0; to: 1; duration: 400 }
        PauseAnimation { duration: 2000 }
        NumberAnimation { target: overlay; property: "opacity"; to: 0; duration: 400 }
        ScriptAction { script: overlay.finish() }
    }
}
