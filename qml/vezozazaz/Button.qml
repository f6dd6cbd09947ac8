import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Button {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 14
    rightPadding: 14
    font.pixelSize: Theme.fontPixelSize
    hoverEnabled: true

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
        implicitWidth: 90
        implicitHeight: Theme.controlHeight
        radius: Theme.radius
        color: Theme.buttonColor(control)
        border.color: control.visualFocus ? Theme.accent : (control.flat ? "transparent" : Theme.border)
        border.width: 1
    }
}
