import QtQuick
import QtQuick.Controls

// What the imagery view shows in place of its image when its source cannot be opened:
// what failed, which source, and the two ways on; without the buttons, what it shows over
// a frame that cannot be read.
Rectangle {
    id: root
    property string title: ""
    property string detail: ""
    property color accentColour: "#ff6a00"
    property bool showButtons: true
    signal retryClicked()
    signal closeClicked()

    width: Math.min(parent ? parent.width - 24 : 420, 460)
    height: content.implicitHeight + 32
    color: "black"
    border.width: 2
    border.color: accentColour
    radius: 3

    Column {
        id: content
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
        spacing: 12
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.pixelSize: 16
            color: root.accentColour
            text: root.title
        }
        Label {
            width: parent.width
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WrapAnywhere
            color: "#cccccc"
            text: root.detail
        }
        Row {
            visible: root.showButtons
            anchors.horizontalCenter: parent.horizontalCenter
            spacing: 10
            Button {
                text: qsTr("Retry")
                onClicked: root.retryClicked()
            }
            Button {
                text: qsTr("Ignore and Close Module")
                onClicked: root.closeClicked()
            }
        }
    }
}
