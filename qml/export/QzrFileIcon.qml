import QtQuick

// The player package: a file glyph with the letters "QZR" under it.
Item {
    id: icon
    property color iconColor: "#cccccc"
    implicitWidth: 46
    implicitHeight: 40

    Text {
        id: glyph
        anchors { horizontalCenter: parent.horizontalCenter; top: parent.top }
        text: "\uf016"
        font.family: "FontAwesome"
        font.pixelSize: 24
        color: icon.iconColor
    }
    Text {
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        text: "QZR"
        font.pixelSize: 10
        font.bold: true
        color: icon.iconColor
    }
}
