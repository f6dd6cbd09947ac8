import QtQuick

// An outlined square with a tick at the middle of each side: the 3 × 3 pixel cursor.
RoiShapeIcon {
    id: icon
    objectName: "MeasurementCursorRoiShapeIcon"
    onPaint: {
        var ctx = begin()
        var s = Math.floor(scaled(0.25))
        if (s % 2 === 0)
            s += 1
        var cx = Math.floor(width / 2), cy = Math.floor(height / 2)
        var left = cx - (s - 1) / 2, top = cy - (s - 1) / 2
        ctx.lineWidth = 2
        ctx.strokeRect(left, top, s, s)
        var tick = s / 2
        ctx.fillRect(cx, top - 1 - tick, 1, tick)
        ctx.fillRect(cx, top + s + 1, 1, tick)
        ctx.fillRect(left - 1 - tick, cy, tick, 1)
        ctx.fillRect(left + s + 1, cy, tick, 1)
    }
}
