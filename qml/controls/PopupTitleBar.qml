import QtQuick
import QtQuick.Controls

// The title line of the imagery view's popups: 16-pixel white text over a 1-pixel rule in
// the camera bar's colour.
Item {
    property alias text: title.text
    width: parent ? parent.width : 0
    height: 26
    Label {
        id: title
        anchors.verticalCenter: parent.verticalCenter
        color: "white"
        font.pixelSize: 16
    }
    Rectangle {
        anchors.bottom: parent.bottom
        width: parent.width
        height: 1
        color: "#272727"
    }
}
