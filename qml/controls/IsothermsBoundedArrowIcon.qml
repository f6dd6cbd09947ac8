import QtQuick
import "Icons.js" as Icons

// An arrow leaving a bound: up from a bar below it, or down from a bar above it.
Item {
    id: icon
    property color iconColor: "#ffffff"
    property bool showMinimumAndUpArrow: false
    property bool showMaximumAndDownArrow: false
    // Width of the bound's bar.
    property int containingRectWidth: 26
    width: 32
    height: 32

    Text {
        visible: icon.showMinimumAndUpArrow
        anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter;
                  verticalCenterOffset: -3 }
        text: Icons.arrowUp
        font.family: Icons.family
        font.pixelSize: 22
        color: icon.iconColor
    }
    Rectangle {
        visible: icon.showMinimumAndUpArrow
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: 3 }
        width: icon.containingRectWidth
        height: 4
        radius: 2
        color: icon.iconColor
    }
    Text {
        visible: icon.showMaximumAndDownArrow
        anchors { horizontalCenter: parent.horizontalCenter; verticalCenter: parent.verticalCenter;
                  verticalCenterOffset: 3 }
        text: Icons.arrowDown
        font.family: Icons.family
        font.pixelSize: 22
        color: icon.iconColor
    }
    Rectangle {
        visible: icon.showMaximumAndDownArrow
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top; topMargin: 3 }
        width: icon.containingRectWidth
        height: 4
        radius: 2
        color: icon.iconColor
    }
}
