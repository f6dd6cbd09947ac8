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
    // The button whose clicks open and close the popup (through `toggle`). A press on it while
    // the popup is open closes the popup as a press outside; the click that the press begins
    // would then open it again at once, and the frames the popup dims would stay dimmed, so
    // that the next click on one of them is lost. That click leaves the popup closed.
    property Item toggleButton: null
    property double hidingSince: -1
    property double togglePressedAt: -2
    onAboutToHide: hidingSince = Date.now()
    property Connections toggleWatch: Connections {
        target: control.toggleButton
        ignoreUnknownSignals: true
        function onPressed() { control.togglePressedAt = Date.now() }
    }
    // Whether the press of the toggle button's current click is the one that closed the popup.
    function closedByTogglePress() {
        return togglePressedAt >= hidingSince && togglePressedAt - hidingSince < 100
    }
    // The toggle button's click: closes the popup, or opens it with `opener` (a function that
    // places and opens it; `open` when not given), unless the click's press has closed it.
    function toggle(opener) {
        if (opened)
            close()
        else if (!closedByTogglePress())
            opener ? opener() : open()
    }
    T.Overlay.modal: Rectangle { color: "#dd333333" }
    T.Overlay.modeless: Rectangle { color: "#dd333333" }
    // Escape reaches the popup through its window (the window's shortcut takes the key first).
    readonly property var keyWindow: T.ApplicationWindow.window
    PopupWindowKeys { popup: control; window: control.keyWindow }
}
