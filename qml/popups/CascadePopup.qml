import QtQuick
import QtQuick.Controls

// A level of a cascade of choosers, each opened from an entry of the one before. A level
// opens on the right of the level it came from, or on its left where the window has no room
// on the right: never over it, so that the entries that led to it stay readable.
Popup {
    id: level

    // Places this level beside `from` (the popup it came from, open), its top `dy` pixels
    // below the top of `anchor` (an item of `from`; `from` itself when null), inside the
    // popup's parent. Where neither side has room it keeps to the roomier side, inside.
    function placeBeside(from, anchor, dy) {
        var area = parent
        if (!area || !from || !from.parent)
            return
        var corner = from.parent.mapToItem(area, from.x, from.y)
        var right = corner.x + from.width, left = corner.x - width
        var x = right
        if (right + width > area.width)
            x = left >= 0 ? left : (area.width - right > corner.x ? area.width - width : 0)
        var top = anchor ? anchor.mapToItem(area, 0, 0).y : corner.y
        level.x = Math.max(0, x)
        level.y = Math.max(0, Math.min(top + dy, area.height - height))
    }
}
