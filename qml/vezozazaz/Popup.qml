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
    // The press that closes the popup reaches the window's overlay first and then the button
    // under it, in one delivery: the popup hid in the event being delivered until the event
    // loop next runs.
    property bool hidingInThisEvent: false
    property bool pressClosedPopup: false
    function endHidingEvent() { hidingInThisEvent = false }
    onAboutToHide: {
        hidingInThisEvent = true
        Qt.callLater(endHidingEvent)
    }
    property Connections toggleWatch: Connections {
        target: control.toggleButton
        ignoreUnknownSignals: true
        function onPressed() { control.pressClosedPopup = control.hidingInThisEvent }
    }
    // The toggle button's click: closes the popup, or opens it with `opener` (a function that
    // places and opens it; `open` when not given), unless the click's press has closed it.
    function toggle(opener) {
        var closedByPress = pressClosedPopup
        pressClosedPopup = false
        if (opened)
            close()
        else if (!closedByPress)
            opener ? opener() : open()
    }
    // Controls that keep the popup open while the pointer is on them (its button, the sliders
    // beside it), each through `holdOpen(holder, held)`: it closes on its own again once none
    // holds it. Each control holds apart: the pointer going from one to the next reports the
    // enter on the next before the leave of the first, and a single flag would then let go of
    // the popup while the pointer is still on a control that holds it.
    property var openHolders: []
    property int closePolicyBeforeHold: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside
    function holdOpen(holder, held) {
        // A holder deleted while holding reads as null.
        var holders = openHolders.filter(function(h) { return h && h !== holder })
        if (held && holder)
            holders.push(holder)
        var wasHeld = openHolders.length > 0
        openHolders = holders
        if (!wasHeld && holders.length > 0) {
            closePolicyBeforeHold = closePolicy
            closePolicy = T.Popup.NoAutoClose
        } else if (wasHeld && holders.length === 0) {
            closePolicy = closePolicyBeforeHold
        }
    }
    T.Overlay.modal: Rectangle { color: "#dd333333" }
    T.Overlay.modeless: Rectangle { color: "#dd333333" }
    // Escape reaches the popup through its window (the window's shortcut takes the key first).
    readonly property var keyWindow: T.ApplicationWindow.window
    PopupWindowKeys { popup: control; window: control.keyWindow }
}
