import QtQuick
import QtQuick.Templates as T
import com.vyra.zvkui 1.0 as Ui
import "Theme.js" as Theme

// Every window of the program. Besides its look it hands Escape (from the main window's
// shortcut) to its open popups, which report their showing and hiding here (the style's
// Popup, Dialog and Menu), so that each popup and dialog takes it alike; a tool window's
// Escape and Return press its Cancel and OK as a dialog's do.
T.ApplicationWindow {
    id: window
    color: Theme.window
    font.pixelSize: Theme.fontPixelSize
    // The controls this style takes from the Basic style, and Qt's own Qt Quick dialogs, draw
    // with the palette: without these roles they draw Basic's light palette, dark text on a
    // light ground or the style's light text on it, under and beside the style's dark
    // controls. Tool tips keep Basic's colours.
    palette.window: Theme.surface
    palette.base: Theme.window
    palette.alternateBase: Theme.surface
    palette.placeholderText: Theme.textDim
    palette.button: Theme.controlColor
    palette.brightText: Theme.text
    palette.light: Theme.raised
    palette.midlight: Theme.hovered
    palette.mid: Theme.border
    palette.dark: Theme.border
    palette.shadow: "black"
    palette.highlight: Theme.accent
    // Basic draws a highlighted row on `light` and its text in `highlightedText`.
    palette.highlightedText: Theme.text
    palette.link: Theme.accent
    // The text roles by group, so that a disabled control's text is dimmed whatever order
    // the roles are set in.
    palette.active.windowText: Theme.text
    palette.active.text: Theme.text
    palette.active.buttonText: Theme.text
    palette.inactive.windowText: Theme.text
    palette.inactive.text: Theme.text
    palette.inactive.buttonText: Theme.text
    palette.disabled.windowText: Theme.textDisabled
    palette.disabled.text: Theme.textDisabled
    palette.disabled.buttonText: Theme.textDisabled

    // A tool window that Escape closes once none of its popups is open.
    property bool closesOnEscape: false
    // The button Escape presses, as a click does, once none of the window's popups takes the
    // key: the Cancel of a tool window whose closing should undo its edits. Before
    // `closesOnEscape`.
    property var escapeButton: null
    // The button Return and Enter press, as a click does, when no control of the window takes
    // the key: the OK of a tool window. A window without one leaves the keys alone.
    property var defaultButton: null
    // The active one of the windows whose transient parent this is (the main window's
    // alignment and calibration windows): the main window's application-wide Escape
    // shortcut, which Qt lets no other window's shortcut share, hands the key to it.
    property var activeToolWindow: null
    // Qt counts a window as active while its transient parent has the keyboard, so `active`
    // would hand the main window's own Escape to a tool window merely shown beside it: the
    // window with the keyboard is the one with an item that has it.
    readonly property bool hasKeyboard: visible && activeFocusItem !== null
    onHasKeyboardChanged: {
        var owner = transientParent
        if (!owner || owner.activeToolWindow === undefined)
            return
        if (hasKeyboard)
            owner.activeToolWindow = window
        else if (owner.activeToolWindow === window)
            owner.activeToolWindow = null
    }
    function escapePressed() {
        if (escapeTopPopup())
            return
        if (escapeButton) {
            if (escapeButton.enabled && escapeButton.visible)
                escapeButton.clicked()
        } else if (closesOnEscape) {
            close()
        }
    }
    // Watched only with a default button: the watch also takes Return from a closed combo box
    // (which would open its list), and a window without one keeps Qt's behaviour.
    Ui.UnhandledKeys {
        item: window.defaultButton ? window.contentItem : null
        onPressed: function(key) {
            var button = window.defaultButton
            if (key !== Qt.Key_Space && button && button.enabled && button.visible && window.visible)
                button.clicked()
        }
    }

    // The item that catches the hotkeys (the main window's header), which keeps the keyboard
    // outside popups, dialogs and text fields: a button takes the keyboard as it is pressed
    // (a field being edited finishes then) and hands it here once clicked, and the keyboard
    // that falls to the window's content as a popup, menu or dialog closes comes here too.
    // Without one, the window leaves the keyboard where Qt puts it.
    property Item hotkeyCatcher: null
    function outsidePopups(item) {
        for (; item; item = item.parent) {
            if (item === window.contentItem || item === window.header || item === window.footer
                    || item === window.menuBar)
                return true
        }
        return false
    }
    function takeKeyboardBack() {
        if (hotkeyCatcher && hotkeyCatcher.visible && window.activeFocusItem === window.contentItem)
            hotkeyCatcher.forceActiveFocus()
    }
    // The button a press gave the keyboard to, until its click ends. A button that got it
    // from the keys (Tab) keeps it, as does one whose click handed it on (to a popup or a field).
    property Item pressedButton: null
    onActiveFocusItemChanged: {
        var item = activeFocusItem
        pressedButton = hotkeyCatcher && item && item.focusReason === Qt.MouseFocusReason
                        && item instanceof T.AbstractButton && outsidePopups(item) ? item : null
        if (hotkeyCatcher && item === window.contentItem)
            Qt.callLater(takeKeyboardBack)
    }
    function buttonClickEnded() {
        var button = pressedButton
        if (button && button.activeFocus && !button.pressed && hotkeyCatcher && hotkeyCatcher.visible)
            hotkeyCatcher.forceActiveFocus()
    }
    Connections {
        target: window.pressedButton
        function onReleased() { Qt.callLater(window.buttonClickEnded) }
        function onCanceled() { Qt.callLater(window.buttonClickEnded) }
    }

    // The open popups, the most recently shown last.
    property var shownPopups: []

    function popupShown(popup) {
        popupHidden(popup)
        shownPopups.push(popup)
    }
    function popupHidden(popup) {
        var at = shownPopups.indexOf(popup)
        if (at >= 0)
            shownPopups.splice(at, 1)
    }
    function holdsActiveFocus(popup) {
        var popupItem = popup && popup.contentItem ? popup.contentItem.parent : null
        for (var item = window.activeFocusItem; item && popupItem; item = item.parent) {
            if (item === popupItem)
                return true
        }
        return false
    }
    // Escape: an open list of a combo box closes first; else the most recently shown popup
    // takes it: a question presses its button that changes nothing (its `escapeButton`), a
    // popup that lets Escape close it closes (a dialog is rejected, as by its Cancel), and a
    // modal one that closes only by its buttons stays and keeps the key from those below.
    // False when no popup took the key.
    function escapeTopPopup() {
        var focused = window.activeFocusItem
        if (focused && focused.popup && focused.popup.visible && typeof focused.popup.close === "function") {
            focused.popup.close()
            return true
        }
        for (var i = shownPopups.length - 1; i >= 0; --i) {
            var popup = shownPopups[i]
            if (!popup || !popup.visible)
                continue
            if (popup.escapeButton) {
                if (popup.escapeButton.enabled && popup.escapeButton.visible)
                    popup.escapeButton.clicked()
                return true
            }
            // Controls that act on a popup from outside hold it open while the pointer is on
            // them (its `defaultClosePolicy` is what it returns to): that is about presses, and
            // Escape still closes it.
            var policy = popup.defaultClosePolicy !== undefined ? popup.defaultClosePolicy : popup.closePolicy
            if (policy & T.Popup.CloseOnEscape) {
                if (typeof popup.reject === "function")
                    popup.reject()
                else
                    popup.close()
                return true
            }
            if (popup.modal)
                return true
        }
        return false
    }
}
