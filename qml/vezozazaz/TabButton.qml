import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.TabButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    font.pixelSize: Theme.fontPixelSize
    hoverEnabled: true

    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.text : Theme.textDisabled
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitHeight: 32
        color: control.checked ? Theme.raised : control.hovered ? Theme.hovered : Theme.surface
        Rectangle {
            width: parent.width
            height: 2
            anchors.bottom: parent.bottom
            color: !control.checked ? "transparent" : control.enabled ? Theme.accent : Theme.textDisabled
        }
    }
}
