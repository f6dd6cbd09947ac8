import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.TextField {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding, 200)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 6
    leftPadding: 8
    color: enabled ? Theme.text : Theme.textDisabled
    selectionColor: Theme.accent
    selectedTextColor: Theme.accentText
    placeholderTextColor: Theme.textDim
    font.pixelSize: Theme.fontPixelSize
    verticalAlignment: TextInput.AlignVCenter
    background: Rectangle {
        implicitHeight: Theme.controlHeight
        color: Theme.window
        radius: Theme.radius
        border.color: control.activeFocus ? Theme.accent : control.acceptableInput ? Theme.border : Theme.danger
    }
}
