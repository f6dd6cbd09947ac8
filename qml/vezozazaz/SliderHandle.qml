import QtQuick
import "Theme.js" as Theme

// The handle of the style's sliders and range sliders; its slider places it.
Rectangle {
    property Item slider: null
    property bool down: false
    implicitWidth: 28
    implicitHeight: 28
    radius: width / 2
    color: slider ? Theme.sliderHandleColor(slider, down) : Theme.textDisabled
    border.width: slider && slider.visualFocus ? 2 : 1
    border.color: slider && slider.visualFocus ? Theme.accent : slider && slider.enabled ? Theme.border : Theme.controlColor
}
