import QtQuick

// Four bars around an empty centre: the one-pixel cursor.
RoiShapeIcon {
    id: icon
    objectName: "CursorRoiShapeIcon"
    onPaint: {
        var ctx = begin()
        var k = fittingScale(20, 1)
        var cx = width / 2, cy = height / 2
        var thick = 4 * k, gap = 2 * k, len = 6 * k
        ctx.fillRect(cx - thick / 2, cy - gap - len, thick, len)
        ctx.fillRect(cx - thick / 2, cy + gap, thick, len)
        ctx.fillRect(cx - gap - len, cy - thick / 2, len, thick)
        ctx.fillRect(cx + gap, cy - thick / 2, len, thick)
    }
}
