import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

// A slider that takes no input shows it at a glance, as a switch does: its handle is dim
// rather than light and its groove dark rather than filled in the accent (near-black parts
// on the popups' black left a disabled slider looking like one that moves).
// The handle and the filled track stand where the value is: a slider whose range is empty
// (`from` equal to `to`, such as a limit of nothing) has only one value, and its handle stays at
// its start however far the pointer drags it (Qt moves the position with the pointer there).
T.Slider {
    id: control
    readonly property bool emptyRange: from === to
    readonly property real shownPosition: emptyRange ? 0 : position
    readonly property real shownVisualPosition: !emptyRange ? visualPosition
                                                : horizontal && !mirrored ? 0 : 1

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitHandleWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitHandleHeight + topPadding + bottomPadding)

    padding: 6

    handle: SliderHandle {
        slider: control
        down: control.pressed
        visualPosition: control.shownVisualPosition
    }

    background: SliderGroove {
        slider: control
        fillFrom: control.horizontal ? 0 : control.shownVisualPosition
        fillTo: control.horizontal ? control.shownPosition : 1
    }
}
