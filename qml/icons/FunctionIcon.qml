import QtQuick
import QtQuick.Controls

// The f(x) mark of measurement functions.
Item {
    id: icon
    property color color: "#ffffff"
    width: 28
    height: 24

    Rectangle {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: 2
        radius: 4
        color: "transparent"
        border.width: 1
        border.color: icon.color
        Label {
            anchors.centerIn: parent
            text: "f(x)"
            color: icon.color
            font.bold: true
            font.pixelSize: 13
        }
    }
}
