import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Popup {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 12
    // Qt leaves a popup wherever its x and y put it unless it has margins: with them it is
    // moved back inside the window, and one taller than the window is cut to fit.
    margins: 0
    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
    }
    // The button whose clicks open and close the popup. A press on it while the popup is open
    // is the button's: were it a press outside, it would close the popup, and the click that
    // ends it would open it again at once (and the frames the popup dims would stay dimmed,
    // so that the next click on one of them is lost). While the pointer is over the button the
    // popup closes only as `outsideClosePolicy` allows without presses outside.
    property Item toggleButton: null
    property int outsideClosePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    closePolicy: toggleButton && toggleButton.hovered
                 ? outsideClosePolicy & ~(T.Popup.CloseOnPressOutside | T.Popup.CloseOnPressOutsideParent)
                 : outsideClosePolicy
    T.Overlay.modal: Rectangle { color: "#dd333333" }
    T.Overlay.modeless: Rectangle { color: "#dd333333" }
    // Escape reaches the popup through its window (the window's shortcut takes the key first).
    readonly property var keyWindow: T.ApplicationWindow.window
    PopupWindowKeys { popup: control; window: control.keyWindow }
}
