import QtQuick
import QtQuick.Templates as T
import com.vyra.zvkui 1.0 as Ui
import "Theme.js" as Theme

T.Dialog {
    id: control
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding,
                            implicitHeaderWidth, implicitFooterWidth)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding
                             + (implicitHeaderHeight > 0 ? implicitHeaderHeight + spacing : 0)
                             + (implicitFooterHeight > 0 ? implicitFooterHeight + spacing : 0))
    padding: 16
    // Kept inside the window, as a Popup is.
    margins: 0
    anchors.centerIn: T.Overlay.overlay
    modal: true
    // Keys reach the dialog: Return presses its default button, Escape closes it when its
    // close policy lets it.
    focus: true

    // The button that Return, Enter and Space press when no control of the dialog takes the
    // key. Unset, it is the dialog's highlighted button (footer first), else the OK, Yes,
    // Save or Close of its standard buttons; a dialog without one ignores the keys.
    property var defaultButton: undefined
    function pressDefaultButton() {
        var button = defaultButton !== undefined ? defaultButton
                                                 : (highlightedButton(footer) || highlightedButton(contentItem))
        if (!button) {
            for (var kind of [T.Dialog.Ok, T.Dialog.Yes, T.Dialog.Save, T.Dialog.Close]) {
                if (standardButtons & kind) {
                    button = standardButton(kind)
                    break
                }
            }
        }
        // As a click does; the button box's roles and every onClicked follow the signal.
        if (button && button.enabled && button.visible)
            button.clicked()
    }
    function highlightedButton(item) {
        if (!item || !item.visible)
            return null
        if (item.highlighted === true && typeof item.clicked === "function")
            return item
        for (var i = 0; i < item.children.length; ++i) {
            var found = highlightedButton(item.children[i])
            if (found)
                return found
        }
        return null
    }

    // The button Escape presses, as a click does: in a question, the answer that changes
    // nothing ("No", "Don't Close"). Unset, Escape follows the dialog's close policy.
    property var escapeButton: null

    // Opened centred, a dialog keeps the top-left corner it was first shown at while it grows
    // or shrinks with what it shows (another format's options), and opens at that corner again
    // the next time, as a desktop dialog does: centred again for another size, the control
    // under the pointer would move away before the next click. The corner is taken once the
    // dialog is drawn, laid out whole; one that would reach past the window's edge moves just
    // inside it and keeps its corner there. A new size or place of what centres it centres it
    // again.
    //
    // A dialog whose content grows with what is chosen in it says how tall its content can
    // become: shown, it is placed so that at that height it would still fit below its corner
    // inside the window, centred as it is when there is room, and raised only as far as the
    // tallest needs; no choice made in it then moves it. 0: no more than it shows.
    property real tallestContentHeight: 0
    // The height of the header, footer and padding around the content. Before the dialog
    // shows, Qt counts neither header nor footer, which show only with it: each that has a
    // height counts then.
    function heightAroundContent() {
        var around = topPadding + bottomPadding
        for (var part of [header, footer]) {
            if (part && part.implicitHeight > 0 && (part.visible || !opened))
                around += part.implicitHeight + spacing
        }
        return around
    }
    property point shownCorner: Qt.point(0, 0)
    property bool cornerShown: false
    property bool cornerPending: false
    // What centred the dialog while its corner is held, and where it was in the scene then.
    property var centredIn: null
    property rect centreArea: Qt.rect(0, 0, 0, 0)
    function sceneArea(item) {
        var at = item.mapToItem(null, 0, 0)
        return Qt.rect(at.x, at.y, item.width, item.height)
    }
    function sameArea(a, b) {
        return a.x === b.x && a.y === b.y && a.width === b.width && a.height === b.height
    }
    function takeCorner() {
        cornerPending = false
        var frame = contentItem ? contentItem.parent : null
        var centre = centredIn ? centredIn : anchors.centerIn
        if (!visible || !frame || !centre)
            return
        shownCorner = frame.mapToItem(null, 0, 0)
        centreArea = sceneArea(centre)
        cornerShown = true
    }
    // `room`: the height to keep inside the window below the corner (the dialog's own unless
    // given).
    function keepCorner(room) {
        var centre = centredIn ? centredIn : anchors.centerIn
        var overlay = T.Overlay.overlay
        if (!cornerShown || !parent || !centre || !overlay)
            return
        var below = room !== undefined ? room : height
        var inWindow = overlay.mapFromItem(null, shownCorner.x, shownCorner.y)
        shownCorner = overlay.mapToItem(null, Math.max(0, Math.min(inWindow.x, overlay.width - width)),
                                        Math.max(0, Math.min(inWindow.y, overlay.height - below)))
        // Held in the scene: Qt gives a dialog centred in the overlay its `x` and `y` in the
        // window's coordinates, but places one by `x` and `y` in its parent's.
        var at = parent.mapFromItem(null, shownCorner.x, shownCorner.y)
        x = at.x
        y = at.y
        if (!centredIn) {
            centredIn = centre
            anchors.centerIn = undefined
        }
    }
    function centreAgain() {
        cornerPending = false
        cornerShown = false
        if (centredIn)
            anchors.centerIn = centredIn
        centredIn = null
    }
    // Laid out now, from the leaves up: a layout reckons its size only before the next frame,
    // and a dialog about to show is placed by the size of what it is to show.
    function layOutNow(item) {
        if (!item)
            return
        for (var i = 0; i < item.children.length; ++i)
            layOutNow(item.children[i])
        item.ensurePolished()
    }
    // Before it shows: at its corner, unless what centres it moved or changed its size since;
    // with room below for its tallest.
    function placeForShowing() {
        var centre = centredIn ? centredIn : anchors.centerIn
        if (!centre)
            return
        if (cornerShown && !sameArea(sceneArea(centre), centreArea))
            centreAgain()
        var grows = tallestContentHeight > 0
        if (grows)
            layOutNow(contentItem)
        if (!cornerShown && grows) {
            var area = sceneArea(centre)
            var shown = heightAroundContent() + contentHeight
            shownCorner = Qt.point(area.x + (area.width - width) / 2, area.y + (area.height - shown) / 2)
            centreArea = area
            cornerShown = true
        }
        if (cornerShown)
            keepCorner(grows ? heightAroundContent() + Math.max(tallestContentHeight, contentHeight) : undefined)
    }
    // Centred again while shown (its window took another size).
    function placeShown() {
        if (!visible)
            return
        placeForShowing()
        cornerPending = true
    }
    onOpened: cornerPending = true
    onWidthChanged: if (visible) keepCorner()
    onHeightChanged: if (visible) keepCorner()
    Connections {
        target: control.cornerPending ? control.keyWindow : null
        function onAfterAnimating() { control.takeCorner() }
    }
    Connections {
        target: control.centredIn ? control.centredIn : control.cornerShown ? control.anchors.centerIn : null
        function onWidthChanged() { control.centreAgain(); control.placeShown() }
        function onHeightChanged() { control.centreAgain(); control.placeShown() }
    }

    // The keyboard goes back where it was when the dialog opened (Qt gives it to the
    // window's content, away from the header that takes the hotkeys).
    property var focusBeforeOpening: null
    onAboutToShow: {
        placeForShowing()
        hiding = false
        focusBeforeOpening = keyWindow ? keyWindow.activeFocusItem : null
    }
    // From the start of the closing: a key that closed the dialog from a control inside
    // (Return in a name field that accepts it) presses nothing more on its way out.
    property bool hiding: false
    onAboutToHide: hiding = true
    // Only where Qt left it (the window's content) or nowhere: a handler of the closing
    // that gave the keyboard to a control keeps that.
    onClosed: {
        var item = focusBeforeOpening
        focusBeforeOpening = null
        var now = keyWindow ? keyWindow.activeFocusItem : null
        if (item && item.visible && (!now || now === keyWindow.contentItem))
            item.forceActiveFocus()
    }

    background: Rectangle {
        color: Theme.raised
        border.color: Theme.border
        radius: Theme.radius
    }
    header: Text {
        text: control.title
        textFormat: Text.PlainText
        visible: control.title.length > 0
        color: Theme.text
        font.pixelSize: Theme.fontPixelSize + 2
        font.bold: true
        elide: Text.ElideRight
        padding: 16
        bottomPadding: 0
    }
    footer: DialogButtonBox {
        visible: count > 0
    }
    T.Overlay.modal: Rectangle { color: "#dd333333" }
    T.Overlay.modeless: Rectangle { color: "#dd333333" }
    // Keys that no control took reach the dialog's own item, which would take them all.
    Ui.UnhandledKeys {
        item: control.contentItem ? control.contentItem.parent : null
        onPressed: if (control.visible && !control.hiding) control.pressDefaultButton()
    }
    // Escape reaches the dialog through its window (the window's shortcut takes the key first).
    readonly property var keyWindow: T.ApplicationWindow.window
    PopupWindowKeys { popup: control; window: control.keyWindow }
}
