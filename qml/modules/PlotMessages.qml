import QtQuick
import QtQuick.Controls

// Every message of a plot module, stacked one above the other in the middle of its plot area
// (the module left of its tool column while that shows): the plot's own state texts, given as
// children, and under them the timed message of the module's overlay. A stack rather than
// texts centred each on its own, so that no set of shown messages lies across another or
// under the tools.
Item {
    id: messages
    // The module object whose `displayMessage` the timed message shows (ModuleDisplayMessage).
    property var module: null
    // The module's tool column at its right edge, which the messages keep clear of while it shows.
    property Item toolColumn: null
    // The plot's state texts, each taking its place in the stack while it is visible.
    default property alias stateTexts: states.data
    // The timed message's overlay, with its `show(text, transparent)`.
    readonly property alias overlay: overlay
    readonly property real areaWidth: width - (toolColumn && toolColumn.visible ? toolColumn.width : 0)

    function show(text, transparent) {
        overlay.show(text, transparent)
    }

    ModuleDisplayMessage {
        id: overlay
        objectName: "message"
        anchors.fill: parent
        module: messages.module
    }
    Column {
        id: stack
        objectName: "messageStack"
        x: (messages.areaWidth - width) / 2
        y: Math.max(0, (messages.height - height) / 2)
        width: Math.max(0, messages.areaWidth - 32)
        spacing: 12
        Column {
            id: states
            width: parent.width
            spacing: 12
        }
        // On a panel of its own: the dimming alone leaves a light graph grey under the text.
        Label {
            objectName: "messageText"
            width: parent.width
            visible: overlay.visible
            opacity: overlay.opacity
            padding: 8
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.Wrap
            color: "#fafafa"
            font.pixelSize: 16
            text: overlay.message
            background: Rectangle { color: "#1b1b1b"; radius: 4 }
        }
    }
}
