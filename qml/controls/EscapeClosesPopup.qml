import QtQuick

// Lets the main window's filtered Escape close `popup`. The window's application-wide Escape
// shortcut takes the key before a popup without the focus sees it, so the popup's own
// close-on-Escape never runs; the window instead closes the most recently opened of the
// popups marked so, one per press, as a cascade of menus closes from its innermost level.
// Outside the main window (Qt Quick tests) it does nothing.
QtObject {
    id: closer
    property var popup: null
    readonly property var window: typeof app !== "undefined" && app && app.escapeClosablePopupShown !== undefined
                                  ? app : null

    property Connections watch: Connections {
        target: closer.popup
        function onAboutToShow() {
            if (closer.window)
                closer.window.escapeClosablePopupShown(closer.popup)
        }
        function onAboutToHide() {
            if (closer.window)
                closer.window.escapeClosablePopupHidden(closer.popup)
        }
    }
    Component.onDestruction: if (window && popup) window.escapeClosablePopupHidden(popup)
}
