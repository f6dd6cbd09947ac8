import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.RadioButton {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding,
                             implicitIndicatorHeight + topPadding + bottomPadding)
    padding: 4
    spacing: 8
    font.pixelSize: Theme.fontPixelSize
    // The chosen button of a group is marked in the accent, as a checked box or switch is: a
    // ring and a dot that the others lack. One that takes no input looks it, chosen or not.
    indicator: Rectangle {
        implicitWidth: 18
        implicitHeight: 18
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        radius: width / 2
        color: control.enabled ? Theme.window : Theme.surface
        border.width: control.checked || control.visualFocus ? 2 : 1
        border.color: !control.enabled ? (control.checked ? Theme.pressed : Theme.controlColor)
                                       : control.checked || control.visualFocus ? Theme.accent : Theme.border
        Rectangle {
            objectName: "radioMark"
            anchors.centerIn: parent
            width: 8
            height: 8
            radius: width / 2
            visible: control.checked
            color: control.enabled ? Theme.accent : Theme.pressed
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
