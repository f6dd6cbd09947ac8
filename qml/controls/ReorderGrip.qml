import QtQuick

// A row's grip in a list whose rows are reordered by dragging. Once the row is held the press
// stays the row's: the list around it would otherwise take the moving pointer for a flick,
// scroll away under it, spring back and cancel the press, so that the release never reached
// the row. Held near the list's top or bottom edge (or past it), the pointer scrolls the list
// on, so that every row of a list longer than its room can be reached. Where the row would
// drop is the row under the pointer; above the first row it is the first, below the last
// the last, and over the gap between two rows the slot stays where it was.
MouseArea {
    id: grip
    // The list the row belongs to, and the row's index in it.
    property ListView view: null
    property int rowIndex: -1
    // Whether rows can be picked up now (the grip may hold the row's other controls).
    property bool reordering: true
    // A press picks the row up at once; otherwise a press and hold does.
    property bool pickUpOnPress: true
    // How near the list's edge the held pointer scrolls it, and how far it scrolls it at most
    // in a tick of 20 ms.
    property real edgeBand: 24
    property real maxScrollStep: 8

    readonly property bool held: heldFrom >= 0
    // The index the row was picked up from, and the one it would drop on; -1 while not held.
    property int heldFrom: -1
    property int dropIndex: -1

    /// The row has been picked up.
    signal pickedUp()
    /// Released: the row moves from `from` to `to` (the two may be equal).
    signal dropped(int from, int to)
    /// The row is no longer held, dropped or not (a press that was taken away drops nothing).
    signal putDown()

    // The pointer in the list's coordinates while the row is held.
    property real pointerY: 0
    // The list's cache, widened while a row is held so that scrolling does not destroy the held
    // row's delegate (and this grip with it) while it has the press.
    property int keptCacheBuffer: 0

    // Known at the press, when the area decides whether it lets the press go: a row picked up
    // by a hold is moved by a drag target, whose drag takes the press for itself, and then
    // needs its list not to flick while rows are reordered.
    preventStealing: reordering && pickUpOnPress

    function pickUp(mouse) {
        if (held || !view || !reordering)
            return
        keptCacheBuffer = view.cacheBuffer
        view.cacheBuffer = Math.max(keptCacheBuffer, Math.ceil(view.contentHeight))
        heldFrom = rowIndex
        dropIndex = rowIndex
        pickedUp()
        follow(mouse)
    }
    function follow(mouse) {
        pointerY = mapToItem(view, mouse.x, mouse.y).y
        updateDropIndex()
    }
    function updateDropIndex() {
        // Inside the list's room: what lies beyond its edges is scrolled into it instead.
        var y = Math.max(0, Math.min(view.height - 1, pointerY))
        var at = view.mapToItem(view.contentItem, view.width / 2, y)
        var to = view.indexAt(at.x, at.y)
        if (to >= 0)
            dropIndex = to
        else if (at.y < view.originY)
            dropIndex = 0
        else if (at.y >= view.originY + view.contentHeight)
            dropIndex = view.count - 1
    }
    // Pixels to scroll by in this tick: towards the edge the pointer is near, faster the
    // nearer it is (and beyond the edge, at the most).
    function scrollStep() {
        var band = Math.min(edgeBand, view.height / 4)
        if (band <= 0)
            return 0
        var depth = pointerY < band ? pointerY - band : pointerY > view.height - band ? pointerY - (view.height - band) : 0
        return Math.max(-1, Math.min(1, depth / band)) * maxScrollStep
    }
    function scrollTick() {
        var step = scrollStep()
        var top = view.originY - view.topMargin
        var bottom = view.originY + view.contentHeight + view.bottomMargin - view.height
        if (step === 0 || bottom <= top)
            return
        var next = Math.max(top, Math.min(bottom, view.contentY + step))
        if (next === view.contentY)
            return
        view.contentY = next
        updateDropIndex()
    }
    function end(drop) {
        if (!held)
            return
        var from = heldFrom
        var to = dropIndex
        heldFrom = -1
        dropIndex = -1
        if (view)
            view.cacheBuffer = keptCacheBuffer
        if (drop) {
            dropped(from, to)
            // The list keeps the rows in sight where they stand when rows above them move
            // away, which would leave the dropped row past the edge it was released at.
            if (view && to >= 0 && to < view.count) {
                view.forceLayout()
                view.positionViewAtIndex(to, ListView.Contain)
            }
        }
        putDown()
    }

    onPressed: function(mouse) {
        if (pickUpOnPress)
            pickUp(mouse)
    }
    onPressAndHold: function(mouse) {
        if (!pickUpOnPress)
            pickUp(mouse)
    }
    onPositionChanged: function(mouse) {
        if (held)
            follow(mouse)
    }
    onReleased: function(mouse) {
        if (!held)
            return
        follow(mouse)
        end(true)
    }
    onCanceled: end(false)
    Component.onDestruction: end(false)

    Timer {
        interval: 20
        repeat: true
        running: grip.held
        onTriggered: grip.scrollTick()
    }
}
