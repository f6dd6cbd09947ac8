import QtQuick

// A module's timed message over a dimmed background: fades in over 400 ms, stays 2 s and
// fades out over 400 ms, then runs the callbacks given to complete() and says completed().
// It dims and times; PlotMessages lays its text out beside the module's other messages.
Rectangle {
    id: overlay
    property string message: ""
    readonly property color designedDimmedBackgroundColor: "#88000000"
    property color dimmedBackgroundColor: designedDimmedBackgroundColor
    property var callbacks: []
    // The module object whose `displayMessage` the overlay shows whenever it is set, from
    // the view or from elsewhere; the overlay clears it when the message has gone. Null: the
    // view starts each message itself.
    property var module: null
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
    // Shows `text` through the module's `displayMessage`, over a clear background when
    // `transparent`, for this one message.
    function show(text, transparent) {
        dimmedBackgroundColor = transparent ? "transparent" : designedDimmedBackgroundColor
        if (module)
            module.displayMessage = text
        else
            showNow(text)
    }
    function showNow(text) {
        message = text
        complete(function () {
            if (overlay.module)
                overlay.module.displayMessage = ""
            overlay.dimmedBackgroundColor = overlay.designedDimmedBackgroundColor
        })
        start()
    }
    function finish() {
        var pending = callbacks
        callbacks = []
        for (var i = 0; i < pending.length; ++i)
            pending[i]()
        completed()
    }

    Connections {
        target: overlay.module
        ignoreUnknownSignals: true
        function onDisplayMessageChanged() {
            if (overlay.module.displayMessage.length > 0)
                overlay.showNow(overlay.module.displayMessage)
        }
    }
    MouseArea { anchors.fill: parent; enabled: overlay.visible }
    SequentialAnimation {
        id: sequence
        NumberAnimation { target: overlay; property: "opacity"; from: 0; to: 1; duration: 400 }
        PauseAnimation { duration: 2000 }
        NumberAnimation { target: overlay; property: "opacity"; to: 0; duration: 400 }
        ScriptAction { script: overlay.finish() }
    }
}
