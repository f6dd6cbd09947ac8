import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.CheckBox {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 8
    font.pixelSize: Theme.fontPixelSize
    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: 2
        // A box that takes no input looks it, checked or not, as the switch does.
        color: !control.enabled ? (control.checked ? Theme.pressed : Theme.surface)
                                : control.checked ? Theme.accent : Theme.window
        border.color: control.visualFocus ? Theme.accent : control.enabled ? Theme.border : Theme.controlColor
        Text {
            anchors.centerIn: parent
            visible: control.checked
            text: "\u2713"
            color: control.enabled ? Theme.accentText : Theme.window
            font.pixelSize: 14
        }
    }
    contentItem: Text {
        leftPadding: control.indicator.width + control.spacing
        text: control.text
        textFormat: Text.PlainText
        font: control.font
        color: control.enabled ? Theme.text : Theme.textDisabled
        verticalAlignment: Text.AlignVCenter
        wrapMode: Text.WordWrap
    }
}
