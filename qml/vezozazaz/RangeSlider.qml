import QtQuick
import QtQuick.Templates as T

// Two handles on the style's slider groove, filled between them, dim while the slider takes no
// input as the style's slider is (Basic's range slider drew the same in both states).
T.RangeSlider {
    id: control

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            first.implicitHandleWidth + leftPadding + rightPadding,
                            second.implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             first.implicitHandleHeight + topPadding + bottomPadding,
                             second.implicitHandleHeight + topPadding + bottomPadding)

    padding: 6

    first.handle: SliderHandle {
        slider: control
        down: control.first.pressed
        visualPosition: control.first.visualPosition
    }
    second.handle: SliderHandle {
        slider: control
        down: control.second.pressed
        visualPosition: control.second.visualPosition
    }

    background: SliderGroove {
        slider: control
        fillFrom: control.horizontal ? control.first.position : control.second.visualPosition
        fillTo: control.horizontal ? control.second.position : control.first.visualPosition
    }
}
