import QtQuick
import QtQuick.Controls

// One choice of the preset popup: a flat button whose blue bottom bar marks the preset in
// force.
ToolButton {
    id: control

    implicitHeight: 40
    opacity: enabled ? 1.0 : 0.5
    hoverEnabled: true
    font.pixelSize: 13
    background: Rectangle {
        color: control.pressed ? "#171720" : control.hovered ? "#2F2F37" : "#22222B"
        Rectangle {
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: 4
            color: "#18aae2"
            visible: control.highlighted || control.checked
        }
    }
    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
}
