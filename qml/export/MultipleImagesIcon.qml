import QtQuick

// A series of images: two overlapping file glyphs and an ellipsis. The back glyph's fill
// follows the hover state of the button that shows the icon.
Item {
    id: icon
    property color iconColor: "#cccccc"
    property bool hovered: false
    property color background: hovered ? "#3a3a3a" : "black"
    implicitWidth: 46
    implicitHeight: 40

    component FileGlyph: Item {
        width: 20
        height: 24
        Text {
            anchors.centerIn: parent
            text: "\uf15b"
            font.family: "FontAwesome"
            font.pixelSize: 22
            color: icon.background
        }
        Text {
            anchors.centerIn: parent
            text: "\uf016"
            font.family: "FontAwesome"
            font.pixelSize: 22
            color: icon.iconColor
        }
    }
    FileGlyph { x: 8; y: 2 }
    FileGlyph { x: 16; y: 8 }
    Text {
        anchors { right: parent.right; bottom: parent.bottom }
        text: "..."
        font.pixelSize: 12
        font.bold: true
        color: icon.iconColor
    }
}
