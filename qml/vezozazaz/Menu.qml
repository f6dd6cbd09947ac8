import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.Menu {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding, widestItem + leftPadding + rightPadding)
    // The entries' natural widths: a menu is as wide as its longest shown entry needs. While
    // the menu is closed no entry shows, and all count.
    readonly property real widestItem: {
        var widest = 0
        var entries = control.contentModel
        var shown = control.opened
        for (var i = 0; entries && i < entries.count; ++i) {
            var item = entries.get(i)
            if (item && (item.visible || !shown))
                widest = Math.max(widest, item.implicitWidth)
        }
        return widest
    }
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    padding: 4
    // Kept inside the window, as a Popup is.
    margins: 0
    delegate: MenuItem {}
    contentItem: ListView {
        implicitHeight: contentHeight
        model: control.contentModel
        interactive: Window.window ? contentHeight > Window.window.height : false
        clip: true
        currentIndex: control.currentIndex
    }
    background: Rectangle {
        implicitWidth: 200
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
    }
    // Escape reaches the popup through its window (the window's shortcut takes the key first).
    readonly property var keyWindow: T.ApplicationWindow.window
    PopupWindowKeys { popup: control; window: control.keyWindow }
}
