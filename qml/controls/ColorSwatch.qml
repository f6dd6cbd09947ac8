import QtQuick
import QtQuick.Controls
import "Icons.js" as Icons

// One swatch of the colour pickers: three nested frames in the colour, outlined black and
// white while hovered or selected, with a check mark on the selected one.
AbstractButton {
    id: swatch
    property color swatchColor: "black"
    property bool selected: false

    width: 40
    height: 40
    hoverEnabled: true

    background: Rectangle {
        color: swatch.swatchColor
        border.width: 1
        border.color: swatch.hovered || swatch.selected ? "black" : swatch.swatchColor
        Rectangle {
            anchors.fill: parent
            anchors.margins: 1
            color: "transparent"
            border.width: 1
            border.color: swatch.hovered || swatch.selected ? "white" : swatch.swatchColor
            Rectangle {
                anchors.fill: parent
                anchors.margins: 1
                color: swatch.swatchColor
                border.width: 1
                border.color: swatch.hovered ? "black" : swatch.swatchColor
            }
        }
    }
    contentItem: Item {
        Rectangle {
            visible: swatch.selected
            anchors.centerIn: parent
            width: 22
            height: 22
            radius: 5
            color: "black"
            Text {
                anchors.centerIn: parent
                text: Icons.checkSquare
                font.family: Icons.family
                font.pixelSize: 20
                color: "white"
            }
        }
    }
}
