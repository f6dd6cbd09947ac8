import QtQuick

// A zigzag of three segments: the multi-segment line.
RoiShapeIcon {
    id: icon
    objectName: "MultiLineRoiShapeIcon"
    onPaint: {
        var ctx = begin()
        var s = scaled(0.6) - 4
        var left = (width - s) / 2, top = (height - s) / 2
        ctx.lineWidth = 2
        ctx.lineJoin = "round"
        ctx.beginPath()
        ctx.moveTo(left, top + s)
        ctx.lineTo(left + s / 3, top + s / 2)
        ctx.lineTo(left + 2 * s / 3, top + s)
        ctx.lineTo(left + s, top)
        ctx.stroke()
    }
}
