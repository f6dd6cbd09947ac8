import QtQuick

// Tells `window` (the style's ApplicationWindow the popup shows in) when `popup` shows and
// hides, so that the window hands it Escape. A window of another
// kind (none in the program; a Qt Quick test's) is told nothing.
QtObject {
    id: keys
    property var popup: null
    property var window: null
    // The window told of the showing, which is told of the hiding whatever `window` is then.
    property var toldWindow: null

    property Connections watch: Connections {
        target: keys.popup
        function onAboutToShow() {
            if (keys.window && typeof keys.window.popupShown === "function") {
                keys.toldWindow = keys.window
                keys.window.popupShown(keys.popup)
            }
        }
        function onAboutToHide() {
            if (keys.toldWindow)
                keys.toldWindow.popupHidden(keys.popup)
            keys.toldWindow = null
        }
    }
    Component.onDestruction: if (toldWindow) toldWindow.popupHidden(popup)
}
