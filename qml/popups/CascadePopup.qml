import QtQuick
import QtQuick.Controls

// A level of a cascade of choosers, each opened from an entry of the one before. A level
// opens on the right of the level it came from, or on its left where the window has no room
// on the right: never over it, nor over a level before it, so that the entries that led to
// it stay readable.
Popup {
    id: level

    // The rectangle of `popup` in `area`'s coordinates.
    function areaOf(popup, area) {
        var corner = popup.parent.mapToItem(area, popup.x, popup.y)
        return Qt.rect(corner.x, corner.y, popup.width, popup.height)
    }
    function meets(a, b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height
    }

    // Places this level beside `from` (the popup it came from, open), its top `dy` pixels
    // below the top of `anchor` (an item of `from`; `from` itself when null), inside the
    // popup's parent. Beside `from` it is moved down or up off a level before `from` (the
    // popups named by each level's `parentPopup`) that it would cover. Where neither side has
    // room it keeps to the roomier side, inside.
    function placeBeside(from, anchor, dy) {
        var area = parent
        if (!area || !from || !from.parent)
            return
        var corner = from.parent.mapToItem(area, from.x, from.y)
        var right = corner.x + from.width, left = corner.x - width
        var top = anchor ? anchor.mapToItem(area, 0, 0).y : corner.y
        var y = Math.max(0, Math.min(top + dy, area.height - height))
        var before = []
        for (var earlier = from; earlier && earlier.parent && before.length < 8; earlier = earlier.parentPopup) {
            if (earlier === from || earlier.opened)
                before.push(areaOf(earlier, area))
        }
        var sides = []
        if (right + width <= area.width)
            sides.push(right)
        if (left >= 0)
            sides.push(left)
        // Off each earlier level, the nearest first.
        var gap = 2
        var tops = []
        for (var i = 0; i < before.length; ++i)
            tops.push(before[i].y + before[i].height + gap, before[i].y - height - gap)
        tops.sort(function(a, b) { return Math.abs(a - y) - Math.abs(b - y) })
        tops.unshift(y)
        for (var s = 0; s < sides.length; ++s) {
            for (var t = 0; t < tops.length; ++t) {
                if (tops[t] < 0 || tops[t] + height > area.height)
                    continue
                var spot = Qt.rect(sides[s], tops[t], width, height)
                var clear = true
                for (var b = 0; b < before.length && clear; ++b)
                    clear = !meets(spot, before[b])
                if (clear) {
                    level.x = spot.x
                    level.y = spot.y
                    return
                }
            }
        }
        var x = right
        if (right + width > area.width)
            x = left >= 0 ? left : (area.width - right > corner.x ? area.width - width : 0)
        level.x = Math.max(0, x)
        level.y = y
    }
}
