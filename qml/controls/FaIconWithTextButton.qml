import QtQuick
import QtQuick.Controls
import "Icons.js" as Icons

// A flat button with a glyph of the icon font before its text, the popups' menu entry.
Button {
    id: control
    property string faIconText: ""
    property string translatableText: ""
    property int designedWidth: 240
    property int designedHeight: 40
    property color foreground: !enabled ? "#6c6c72" : "white"

    implicitWidth: designedWidth
    implicitHeight: designedHeight
    flat: true
    text: translatableText
    Accessible.name: translatableText
    contentItem: Row {
        spacing: 10
        Text {
            width: 20
            anchors.verticalCenter: parent.verticalCenter
            horizontalAlignment: Text.AlignHCenter
            text: control.faIconText
            font.family: Icons.family
            font.pixelSize: 16
            color: control.foreground
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.translatableText
            font.pixelSize: 13
            color: control.foreground
        }
    }
}
