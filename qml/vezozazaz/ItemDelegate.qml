import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ItemDelegate {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 8
    leftPadding: 12
    font.pixelSize: Theme.fontPixelSize
    hoverEnabled: true
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.text : Theme.textDisabled
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: Theme.controlHeight + 4
        color: control.down ? Theme.pressed
             : control.highlighted ? Theme.controlColor
             : control.hovered ? Theme.hovered : "transparent"
    }
}
