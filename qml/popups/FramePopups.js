.pragma library
// Popups of a module that open outside its frame where the tab's layout leaves room, and
// dim the tab's other frames while they are open. `frame` is the module's frame object.

function hasRoomAround(frame) {
    return !!frame && (frame.canDisplayPopupAboveFrame || frame.canDisplayPopupBelowFrame
                       || frame.canDisplayPopupToLeftOfFrame || frame.canDisplayPopupToRightOfFrame)
}

// The rectangle of `item` in the coordinates of `popup`'s parent.
function areaOf(item, popup) {
    var corner = item.mapToItem(popup.parent, 0, 0)
    return Qt.rect(corner.x, corner.y, item.width, item.height)
}

// The scene's root item above `item`, as large as the window.
function sceneRootOf(item) {
    while (item.parent)
        item = item.parent
    return item
}

// The gap a popup keeps from the edges of the area it is kept in, so that its border shows whole.
var edgeMargin = 6

// The window's area between its header and footer, where a module's popups belong: over the
// header they would hide the main tool bar and the tabs. The whole scene where the popup
// cannot tell its window.
function contentOf(popup) {
    var window = popup.keyWindow
    if (window && window.contentItem)
        return window.contentItem
    return popup.parent ? sceneRootOf(popup.parent) : null
}

// Where `popup` (in its parent's coordinates) lies just outside the frame, level with it:
// on the first side with room (right, left, below, above) where it fits inside `within` (an
// item; the window's area below its header when not given), aligned with the frame's bottom
// or right edge and moved along that edge only as far as staying inside `within` needs (one
// longer than `within` starts at its top or left edge). Null when it fits on no side, when
// there is no room or when the frame is not shown: a popup pushed back into the window from
// a side too narrow for it would cover its own frame's header and buttons.
function placeOutsideFrame(popup, frame, within) {
    var area = within ? within : contentOf(popup)
    if (!hasRoomAround(frame) || !frame.container || !popup.parent || !area)
        return null
    // The frame's whole item, its header with it, where the container names one.
    var box = areaOf(frame.container.frameItem ? frame.container.frameItem : frame.container, popup)
    var bounds = areaOf(area, popup)
    var gap = 4
    var top = bounds.y + edgeMargin, bottom = bounds.y + bounds.height - edgeMargin
    var leftEdge = bounds.x + edgeMargin, rightEdge = bounds.x + bounds.width - edgeMargin
    // One longer than the area starts at its top or left edge, clear of the header.
    var level = Math.max(top, Math.min(box.y + box.height, bottom) - popup.height)
    var aligned = Math.max(leftEdge, Math.min(box.x + box.width, rightEdge) - popup.width)
    var sides = []
    if (frame.canDisplayPopupToRightOfFrame) {
        var right = box.x + box.width + gap
        sides.push({at: Qt.point(right, level), fits: right + popup.width <= bounds.x + bounds.width})
    }
    if (frame.canDisplayPopupToLeftOfFrame) {
        var left = box.x - popup.width - gap
        sides.push({at: Qt.point(left, level), fits: left >= bounds.x})
    }
    if (frame.canDisplayPopupBelowFrame) {
        var below = box.y + box.height + gap
        sides.push({at: Qt.point(aligned, below), fits: below + popup.height <= bounds.y + bounds.height})
    }
    if (frame.canDisplayPopupAboveFrame) {
        var above = box.y - popup.height - gap
        sides.push({at: Qt.point(aligned, above), fits: above >= bounds.y})
    }
    for (var i = 0; i < sides.length; ++i) {
        if (sides[i].fits)
            return sides[i].at
    }
    return null
}

// `start` moved so that `length` from it lies between `low` and `high`; unmoved where it
// is longer than that.
function fitted(start, length, low, high) {
    return length > high - low ? start : Math.max(low, Math.min(start, high - length))
}

// `where` (a point for `popup`) moved along each axis on which the popup fits inside `item`,
// `margin` pixels from its edges, so that it lies inside; unmoved when `item` is null.
function keptInside(popup, where, item, margin) {
    if (!item)
        return where
    var area = areaOf(item, popup)
    return Qt.point(fitted(where.x, popup.width, area.x + margin, area.x + area.width - margin),
                    fitted(where.y, popup.height, area.y + margin, area.y + area.height - margin))
}

// `where` (a point for `popup`) moved off each of `controls` (items) that the popup would
// cover there: to the control's left where it stays right of `bounds`' left edge, else above
// the control where it stays below `bounds`' top.
function movedOffControls(popup, where, controls, bounds) {
    for (var i = 0; controls && i < controls.length; ++i) {
        var item = controls[i]
        if (!item || !item.visible)
            continue
        var area = areaOf(item, popup)
        var meets = where.x < area.x + area.width && area.x < where.x + popup.width
                    && where.y < area.y + area.height && area.y < where.y + popup.height
        if (!meets)
            continue
        var left = area.x - popup.width - 4, raised = area.y - popup.height - 4
        if (left >= bounds.x)
            where = Qt.point(left, where.y)
        else if (raised >= bounds.y)
            where = Qt.point(where.x, raised)
    }
    return where
}

// Places `popup`, opened from `button` of the module shown in `module` (an item) in `frame`:
// outside the frame on a side where it fits, or, when it fits on no side, above the button,
// `offset` pixels right of its left edge, inside the module and above the module's own
// `controls` (items; may be omitted) that it would cover. Either way it stays `margin`
// pixels inside `content` (the window's area below its header, which keeps the main tool
// bar free) where it fits there, and inside the popup's parent. Placed once the popup is
// shown, it uses the size the popup takes on showing.
function placeForButton(popup, frame, button, module, content, offset, margin, controls) {
    if (!popup.parent)
        return
    var where = placeOutsideFrame(popup, frame, content)
    if (!where) {
        var at = button.mapToItem(popup.parent, offset, 0)
        where = keptInside(popup, Qt.point(at.x, at.y - popup.height - 4), module, 0)
        where = movedOffControls(popup, where, controls, areaOf(module, popup))
    }
    where = keptInside(popup, keptInside(popup, where, content, margin), popup.parent, margin)
    popup.x = where.x
    popup.y = where.y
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

// Opens `popup` outside the frame, or else left of `button`, with its top at the button's,
// inside the popup's parent and below the window's header.
function openOutsideFrameOrLeftOf(popup, frame, button) {
    var where = placeOutsideFrame(popup, frame)
    if (!where && popup.parent) {
        var p = button.mapToItem(popup.parent, 0, 0)
        where = Qt.point(p.x - popup.width - 4, Math.max(0, Math.min(p.y, popup.parent.height - popup.height)))
        where = keptInside(popup, where, contentOf(popup), edgeMargin)
    }
    if (where) {
        popup.x = where.x
        popup.y = where.y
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
