import QtQuick
import QtQuick.Controls
import "../controls"
import "../controls/Icons.js" as Icons

// The view of a module whose subsystem is not built yet: it names the module and says so.
Rectangle {
    id: root
    property var model: null
    property var moduleModel: null
    property var backend: null
    property var ostrixModel: null

    color: "#202023"

    // The frame asks before closing; the frame deletes this module itself.
    function cleanUpBeforeClose() {
        return false
    }

    Column {
        anchors.centerIn: parent
        width: Math.min(parent.width - 32, 420)
        spacing: 10

        GlyphLabel {
            anchors.horizontalCenter: parent.horizontalCenter
            glyph: root.moduleModel ? Icons.moduleKind(root.moduleModel.kind) : ""
            font.pixelSize: 40
            color: "#5f6066"
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            text: root.moduleModel ? root.moduleModel.name : ""
            font.pixelSize: root.moduleModel ? root.moduleModel.pixelSize + 2 : 16
            elide: Text.ElideMiddle
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            color: "#a0a0a6"
            text: qsTr("This module is not available yet.")
            font.pixelSize: root.moduleModel ? root.moduleModel.pixelSize : 16
        }
    }

    // A transient message of the module, shown briefly and then cleared.
    Rectangle {
        id: messageOverlay
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.bottomMargin: 16
        visible: root.moduleModel !== null && root.moduleModel.displayMessage.length > 0
        width: messageText.implicitWidth + 24
        height: messageText.implicitHeight + 12
        radius: 3
        color: "#cc000000"
        Label {
            id: messageText
            anchors.centerIn: parent
            text: root.moduleModel ? root.moduleModel.displayMessage : ""
        }
        Timer {
            running: messageOverlay.visible
            interval: 2500
            onTriggered: root.moduleModel.displayMessage = ""
        }
    }
}
