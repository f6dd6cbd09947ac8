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
        // A field that takes no input is drawn as a disabled button is, not as a field to type in.
        color: control.enabled ? Theme.window : Theme.surface
        radius: Theme.radius
        border.color: !control.enabled ? Theme.controlColor
                    : control.activeFocus ? Theme.accent : control.acceptableInput ? Theme.border : Theme.danger
    }
}
