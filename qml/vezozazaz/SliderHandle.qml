import QtQuick
import "Theme.js" as Theme

// The handle of the style's sliders and range sliders, standing at `visualPosition` (0 to 1
// along its slider's groove, as the slider reports it).
Rectangle {
    property Item slider: null
    property bool down: false
    property real visualPosition: 0
    readonly property bool horizontal: !slider || slider.horizontal
    x: slider ? slider.leftPadding + (horizontal ? visualPosition * (slider.availableWidth - width)
                                                 : (slider.availableWidth - width) / 2) : 0
    y: slider ? slider.topPadding + (horizontal ? (slider.availableHeight - height) / 2
                                                : visualPosition * (slider.availableHeight - height)) : 0
    implicitWidth: 28
    implicitHeight: 28
    radius: width / 2
    color: slider ? Theme.sliderHandleColor(slider, down) : Theme.textDisabled
    border.width: slider && slider.visualFocus ? 2 : 1
    border.color: slider && slider.visualFocus ? Theme.accent : slider && slider.enabled ? Theme.border : Theme.controlColor
}
