import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ToolButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 4
    leftPadding: 8
    rightPadding: 8
    font.pixelSize: Theme.fontPixelSize
    hoverEnabled: true
    flat: true

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: Theme.buttonTextColor(control)
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: Theme.controlHeight
        implicitHeight: Theme.controlHeight
        radius: Theme.radius
        // Checked but taking no input, it keeps its mark without the accent of one that does.
        color: control.down ? Theme.pressed
             : control.checked ? (control.enabled ? Theme.accent : Theme.controlColor)
             : control.hovered && control.enabled ? Theme.hovered : "transparent"
        border.color: control.visualFocus ? Theme.accent : "transparent"
    }
}
