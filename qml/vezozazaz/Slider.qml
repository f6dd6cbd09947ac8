import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

// Basic's slider in this style's colours, drawn as one that takes no input while disabled:
// the palette gives Basic's drawing the same roles in every colour group, so a disabled slider
// looked exactly like one that moves.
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

    handle: Rectangle {
        x: control.leftPadding + (control.horizontal ? control.shownVisualPosition * (control.availableWidth - width)
                                                     : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2
                                                    : control.shownVisualPosition * (control.availableHeight - height))
        implicitWidth: 28
        implicitHeight: 28
        radius: width / 2
        color: !control.enabled ? Theme.window : control.pressed ? Theme.raised : Theme.surface
        border.width: control.visualFocus ? 2 : 1
        border.color: control.visualFocus ? Theme.accent : control.enabled ? Theme.border : Theme.controlColor
    }

    background: Rectangle {
        x: control.leftPadding + (control.horizontal ? 0 : (control.availableWidth - width) / 2)
        y: control.topPadding + (control.horizontal ? (control.availableHeight - height) / 2 : 0)
        implicitWidth: control.horizontal ? 200 : 6
        implicitHeight: control.horizontal ? 6 : 200
        width: control.horizontal ? control.availableWidth : implicitWidth
        height: control.horizontal ? implicitHeight : control.availableHeight
        radius: 3
        color: control.enabled ? Theme.hovered : Theme.surface
        scale: control.horizontal && control.mirrored ? -1 : 1

        Rectangle {
            y: control.horizontal ? 0 : control.shownVisualPosition * parent.height
            width: control.horizontal ? control.shownPosition * parent.width : 6
            height: control.horizontal ? 6 : control.shownPosition * parent.height
            radius: 3
            color: control.enabled ? Theme.border : Theme.controlColor
        }
    }
}
