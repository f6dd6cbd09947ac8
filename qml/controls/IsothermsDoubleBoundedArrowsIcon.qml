import QtQuick
import "Icons.js" as Icons

// Two bounds with arrows: pointing into the band between them, or (inverted) away from it.
Item {
    id: icon
    property color iconColor: "#ffffff"
    property bool inverted: false
    width: 32
    height: 32

    // The band between the bounds.
    Rectangle {
        visible: !icon.inverted
        x: 3; y: 2; width: 26; height: 2
        color: icon.iconColor
    }
    Text {
        visible: !icon.inverted
        x: 3; y: 5
        text: Icons.arrowDown
        font.family: Icons.family
        font.pixelSize: 17
        color: icon.iconColor
    }
    Rectangle {
        visible: !icon.inverted
        x: 3; y: icon.height - 4; width: 26; height: 2
        color: icon.iconColor
    }
    Text {
        visible: !icon.inverted
        anchors { right: parent.right; rightMargin: 3; bottom: parent.bottom; bottomMargin: 5 }
        text: Icons.arrowUp
        font.family: Icons.family
        font.pixelSize: 17
        color: icon.iconColor
    }

    // Everything outside the bounds.
    Rectangle {
        id: upperBar
        visible: icon.inverted
        x: 3; y: icon.height / 2 - 2; width: 26; height: 1
        color: icon.iconColor
    }
    Rectangle {
        id: lowerBar
        visible: icon.inverted
        x: 3; y: icon.height / 2 + 2; width: 26; height: 1
        color: icon.iconColor
    }
    Text {
        visible: icon.inverted
        anchors { horizontalCenter: parent.horizontalCenter; bottom: upperBar.top }
        text: Icons.arrowUp
        font.family: Icons.family
        font.pixelSize: 14
        color: icon.iconColor
    }
    Text {
        visible: icon.inverted
        anchors { horizontalCenter: parent.horizontalCenter; top: lowerBar.bottom }
        text: Icons.arrowDown
        font.family: Icons.family
        font.pixelSize: 14
        color: icon.iconColor
    }
}
