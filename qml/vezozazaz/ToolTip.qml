import QtQuick
import QtQuick.Templates as T
import "Theme.js" as Theme

T.ToolTip {
    id: control
    // Above its item; below, right or left of it where the window has no room above or where
    // the tip would cover a popup that is open (most often the one its item has just opened).
    x: place.x
    y: place.y
    property point place: Qt.point(parent ? (parent.width - implicitWidth) / 2 : 0, -implicitHeight - 4)
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)
    // The one shared tool tip enters the overlay once and keeps its place there, so a popup
    // opened later would stack over it: tool tips stand above every popup.
    z: 1000
    margins: 6
    padding: 6
    delay: 600
    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent | T.Popup.CloseOnReleaseOutsideParent
    // Whether a modal popup has opened over `item`: Qt's dimming behind it, as large as the
    // overlay, stands above the overlay's child that holds the item (above everything, for an
    // item of the window's content). The item hears no hover then, so its binding cannot hide
    // the tip, nor does its leaving after the popup closes. With `fading`, a dimming still
    // fading in counts too.
    function coveredByModal(item, overlay, own, fading) {
        var holder = item
        while (holder && holder.parent !== overlay)
            holder = holder.parent
        var layers = overlay.children
        var held = -1
        for (var h = 0; holder && h < layers.length; ++h) {
            if (layers[h] === holder)
                held = h
        }
        for (var i = 0; i < layers.length; ++i) {
            var layer = layers[i]
            if (layer === own || !layer.visible || (layer.opacity <= 0 && !fading)
                    || layer.width < overlay.width || layer.height < overlay.height)
                continue
            if (!holder || layer.z > holder.z || (layer.z === holder.z && i > held))
                return true
        }
        return false
    }
    function choosePlace() {
        var item = control.parent
        // The tip's own item stands in the overlay from its first showing on.
        var own = control.contentItem ? control.contentItem.parent : null
        var overlay = own ? own.parent : null
        if (!item || !overlay)
            return
        shownIn = overlay
        if (coveredByModal(item, overlay, own))
            dismissedOn = item
        if (dismissedOn === item) {
            // Closed once the showing under way has finished.
            Qt.callLater(control.close)
            return
        }
        var w = control.implicitWidth, h = control.implicitHeight, gap = 4, m = control.margins
        var at = item.mapToItem(overlay, 0, 0)
        var fromX = Math.max(m, Math.min(at.x + (item.width - w) / 2, overlay.width - w - m))
        var fromY = Math.max(m, Math.min(at.y + (item.height - h) / 2, overlay.height - h - m))
        var sides = [Qt.rect(fromX, at.y - h - gap, w, h), Qt.rect(fromX, at.y + item.height + gap, w, h),
                     Qt.rect(at.x + item.width + gap, fromY, w, h), Qt.rect(at.x - w - gap, fromY, w, h)]
        // An item in a column of labelled controls (the colour bar's) puts its tip beside the
        // column, over neither its neighbours above nor below.
        if (item.toolTipBeside === true)
            sides = [sides[3], sides[2], sides[0], sides[1]]
        var popups = []
        for (var i = 0; i < overlay.children.length; ++i) {
            var child = overlay.children[i]
            // The dimming behind a modal popup fills the window; it is no popup's content.
            if (child !== own && child.visible && child.opacity > 0
                    && (child.width < overlay.width || child.height < overlay.height))
                popups.push(child.mapToItem(overlay, 0, 0, child.width, child.height))
        }
        function fits(r) {
            return r.x >= 0 && r.y >= 0 && r.x + r.width <= overlay.width && r.y + r.height <= overlay.height
        }
        function meets(a, b) {
            return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
        }
        var chosen = null
        for (var s = 0; s < sides.length && !chosen; ++s) {
            var clear = fits(sides[s])
            for (var p = 0; clear && p < popups.length; ++p)
                clear = !meets(sides[s], popups[p])
            if (clear)
                chosen = sides[s]
        }
        for (s = 0; s < sides.length && !chosen; ++s) {
            if (fits(sides[s]))
                chosen = sides[s]
        }
        if (!chosen)
            chosen = sides[0]
        var local = overlay.mapToItem(item, chosen.x, chosen.y)
        place = Qt.point(local.x, local.y)
    }
    onAboutToShow: choosePlace()
    onImplicitWidthChanged: if (visible) choosePlace()
    // A popup opened while the tip shows (a click on its item) takes the tip's place.
    // Held by a property, not as a child: a child enters the popup's content list while the
    // tip is being made, which makes Qt 6.4 start making its content item early and never
    // count that creation as finished, so the engine went with it "still being created".
    readonly property Timer placeTimer: Timer {
        interval: 150
        repeat: true
        running: control.visible
        onTriggered: control.choosePlace()
    }
    // An item that a modal popup covered keeps its tip away until the pointer has left it:
    // Qt lets the item hear a leave as the popup opens over it and an enter as it closes,
    // the pointer unmoved, and the tip would come back over the place the user has left.
    property Item dismissedOn: null
    // The overlay the tip was last shown in, and the item the pointer last left.
    property Item shownIn: null
    property Item leftItem: null
    // Held by properties, as the timer above is.
    readonly property Connections itemWatcher: Connections {
        target: control.parent
        ignoreUnknownSignals: true
        function onHoveredChanged() {
            if (control.parent && !control.parent.hovered) {
                control.leftItem = control.parent
                control.leaveTimer.restart()
            }
        }
    }
    // Judged a moment after the leave, once a dialog opened by a click has laid out its dimming.
    readonly property Timer leaveTimer: Timer {
        interval: 100
        onTriggered: {
            var item = control.leftItem
            var window = item ? item.Window.window : null
            var overlay = control.shownIn ? control.shownIn : (window && window.overlay ? window.overlay : null)
            if (!item || !overlay || item.hovered)
                return
            if (control.coveredByModal(item, overlay, null, true))
                control.dismissedOn = item
            else if (control.dismissedOn === item)
                control.dismissedOn = null
        }
    }
    contentItem: Text {
        text: control.text
        textFormat: Text.PlainText
        font.pixelSize: Theme.fontPixelSize - 1
        color: control.palette.toolTipText
        wrapMode: Text.Wrap
    }
    background: Rectangle {
        color: control.palette.toolTipBase
        border.color: Theme.border
        radius: Theme.radius
    }
}
