import QtQuick

// Two bars across a square with a small black ring where they cross. The bars may run past
// the item when scaled up; a user that scales it clips it.
RoiShapeIcon {
    id: icon
    objectName: "CrosshairRoiShapeIcon"
    onPaint: {
        var ctx = begin()
        var s = height * 0.7 * sizeMultiplier
        var cx = width / 2, cy = height / 2
        ctx.fillRect(cx - 1, cy - s / 2, 2, s)
        ctx.fillRect(cx - s / 2, cy - 1, s, 2)
        ctx.beginPath()
        ctx.arc(cx, cy, 4, 0, 2 * Math.PI)
        ctx.fillStyle = "black"
        ctx.fill()
        ctx.lineWidth = 1
        ctx.stroke()
    }
}
