.pragma library
// Popups of a module that open outside its frame where the tab's layout leaves room, and
// dim the tab's other frames while they are open. `frame` is the module's frame object.

function hasRoomAround(frame) {
    return !!frame && (frame.canDisplayPopupAboveFrame || frame.canDisplayPopupBelowFrame
                       || frame.canDisplayPopupToLeftOfFrame || frame.canDisplayPopupToRightOfFrame)
}

// Where `popup` (in its parent's coordinates) lies just outside the frame on the first side
// with room (right, left, below, above), aligned with the frame's bottom or right edge;
// null when there is no room or the frame is not shown.
function placeOutsideFrame(popup, frame) {
    if (!hasRoomAround(frame) || !frame.container || !popup.parent)
        return null
    var box = frame.container
    var corner = box.mapToItem(popup.parent, 0, 0)
    var gap = 4
    if (frame.canDisplayPopupToRightOfFrame)
        return Qt.point(corner.x + box.width + gap, corner.y + box.height - popup.height)
    if (frame.canDisplayPopupToLeftOfFrame)
        return Qt.point(corner.x - popup.width - gap, corner.y + box.height - popup.height)
    if (frame.canDisplayPopupBelowFrame)
        return Qt.point(corner.x + box.width - popup.width, corner.y + box.height + gap)
    return Qt.point(corner.x + box.width - popup.width, corner.y - popup.height - gap)
}

// Places `popup` outside the frame, or else left of its parent (the buttons that open it),
// bottom-aligned, and dims the frame's neighbours.
function openBesideFrame(popup, frame) {
    var outside = placeOutsideFrame(popup, frame)
    if (outside) {
        popup.x = outside.x
        popup.y = outside.y
    } else {
        popup.x = Qt.binding(function() { return -popup.width - 4 })
        popup.y = Qt.binding(function() { return popup.parent ? popup.parent.height - popup.height - 4 : 0 })
    }
    dimOtherFrames(frame)
}

// Opens `popup` outside the frame, or else left of `button`, with its top at the button's
// and inside the popup's parent.
function openOutsideFrameOrLeftOf(popup, frame, button) {
    var outside = placeOutsideFrame(popup, frame)
    if (outside) {
        popup.x = outside.x
        popup.y = outside.y
    } else if (popup.parent) {
        var p = button.mapToItem(popup.parent, 0, 0)
        popup.x = p.x - popup.width - 4
        popup.y = Math.max(0, Math.min(p.y, popup.parent.height - popup.height))
    }
    popup.open()
}

function dimOtherFrames(frame) {
    if (frame && frame.tab)
        frame.tab.dimAllFramesExcept(frame)
}

function clearDimming(frame) {
    if (frame && frame.tab)
        frame.tab.clearDimmingOnAllFrames()
}
