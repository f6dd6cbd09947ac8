import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.MenuItem {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    padding: 6
    // A checkable entry keeps a column at its left for the check mark, so that the texts of
    // a menu of choices stand level whichever is checked.
    leftPadding: control.checkable ? 8 + control.indicator.width + 6 : 12
    font.pixelSize: Theme.fontPixelSize
    hoverEnabled: true
    indicator: Text {
        x: 8
        y: control.topPadding + (control.availableHeight - height) / 2
        width: 16
        visible: control.checkable && control.checked
        text: "\u2713"
        textFormat: Text.PlainText
        horizontalAlignment: Text.AlignHCenter
        font: control.font
        color: control.enabled ? Theme.accent : Theme.textDisabled
    }
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.text : Theme.textDisabled
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }
    background: Rectangle {
        implicitWidth: 200
        implicitHeight: Theme.controlHeight
        color: control.down ? Theme.pressed : control.highlighted || control.hovered ? Theme.hovered : "transparent"
    }
}
